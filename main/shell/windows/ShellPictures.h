#pragma once
// The program's pictures (":/pictures/<name>"), built into this library.

#include <QPixmap>
#include <QString>

namespace ShellPictures {

// Makes the pictures available; safe to call any number of times.
void ensureLoaded();
// The picture of that name; a null pixmap when there is none.
QPixmap picture(const QString& name);

} // namespace ShellPictures
