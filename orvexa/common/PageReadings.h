#pragma once
// What the bytes of a bank's page may say, however its head labels them: a head may name a
// charset the page is not written in (UTF-16 over an ASCII page), or none over a page in UTF-16
// behind its byte order mark. A reader that looks for the bank's own ASCII words (a status
// comment) looks in every reading, so that no label can hide them.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace PageReadings {

// The page as a person reads it: by its byte order mark (UTF-8, UTF-16, UTF-32) when it has one,
// else as UTF-8 where every byte forms it and as Windows-1252 otherwise.
QString Text(const QByteArray& bytes);
// Every reading in which ASCII words of the page can stand: Text first; then, when the bytes
// hold a zero byte, UTF-16 and UTF-32 in either byte order.
QStringList All(const QByteArray& bytes);

// What a message box shows of a page: the page itself when it is short; else its beginning
// (about 2,000 characters or 30 lines, ended where a word ends), "[…]" and cutNote (the
// plug-in's words saying that only the beginning is shown). A page of megabytes would hold the
// box for minutes and fill the screen without saying more.
QString Excerpt(const QString& page, const QString& cutNote);

} // namespace PageReadings
