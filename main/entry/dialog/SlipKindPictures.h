#pragma once

#include <QPixmap>
#include <QString>

// The pictures of the entry dialog's toolbar: one small drawing of each slip kind, of the
// coding-line reader and of the templates, so that the buttons need no words.
namespace SlipKindPictures {

// vstrTag is a kind tag ("ESR", "ES", "ZA", "AUS", "BANK", "BAC", "IPI"), "OCR" or "PTM";
// an unknown tag gives a null pixmap.
QPixmap Picture(const QString& vstrTag, const QSize& size, qreal devicePixelRatio = 1.0);

} // namespace SlipKindPictures
