#pragma once
// The one way a connector reads the order's payment file: through the program's open of a
// regular file, whole, before the login. A FIFO, a device or a folder is refused at once (its
// open would wait or deliver endless or no bytes), and so are a file that cannot be read and an
// empty one (an order file always holds records: one without any is damaged), in words.

#include <QByteArray>
#include <QString>
#include <functional>

namespace OrderFile {

// The file's bytes in rbytContent; the refusal in the user's language ("" when read).
// text: the plug-in's string table by German number.
QString Read(const QString& vstrPath, QByteArray& rbytContent,
             const std::function<QString(int16_t)>& text);

// For a connector that hands the path to the bank's own program, which reads it: the refusal of
// anything but a regular file, and of an empty one ("" for a regular file with content, or a
// missing one, which that program reports).
QString RefuseUnfit(const QString& vstrPath, const std::function<QString(int16_t)>& text);

} // namespace OrderFile
