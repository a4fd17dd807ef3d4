#pragma once
// The program's pictures. The large ones (splash "QuillyP01", main window background
// "QuillyP02", about box "QuillyP03", click pictures "Click<window><language letter>") and
// the navigation bar's and hint's small ones are drawn here at the screen's pixel density, so
// they stay sharp at any DPI; the window icons come from the resources (":/pictures/<name>").

#include <QPixmap>
#include <QSize>
#include <QString>

namespace ShellPictures {

// Makes the resource pictures available; safe to call any number of times.
void ensureLoaded();
// The picture of that name at its design size (splash 500 x 300, about box 592 x 360, click
// pictures 200 x 45, background 592 x 404 logical pixels); a null pixmap when there is none.
// A device pixel ratio of 0 takes the application's.
QPixmap picture(const QString& name, qreal devicePixelRatio = 0);
// A drawn picture at another logical size (the background fills the main window's inner area).
QPixmap picture(const QString& name, const QSize& logicalSize, qreal devicePixelRatio = 0);
// Design size of a drawn picture; an empty size for the resource pictures.
QSize designSize(const QString& name);

} // namespace ShellPictures
