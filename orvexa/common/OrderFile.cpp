/*
 * Opens a payment file through the shared regular-file open and turns each way it can be unfit
 * into a text from the caller's string table. Both functions return that text, and an empty string
 * means no objection. Read goes on to load the content and hands it over once every check has
 * passed; RefuseUnfit looks at the size and closes the file again.
 */
#include "OrderFile.h"

#include "MQLFile.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace OrderFile {

namespace {

constexpr int16_t kNotRegular = 20081;
constexpr int16_t kNotReadable = 20091;
constexpr int16_t kEmpty = 20211;

QString refusal(const std::function<QString(int16_t)>& text, int16_t number, const QString& path,
                const QString& reason = QString()) {
    return text(number).replace(QStringLiteral("%1"), path).replace(QStringLiteral("%2"), reason);
}

} // namespace

QString Read(const QString& vstrPath, QByteArray& rbytContent,
             const std::function<QString(int16_t)>& text) {
    rbytContent.clear();
    MQLFile::PathKind kind = MQLFile::PathKind::Unknown;
    const int fd = MQLFile::OpenRegularFile(vstrPath, &kind);
    if (fd < 0) {
        // Copied at once, because building the refusal text may run calls that overwrite errno.
        const int error = errno;
        if (kind == MQLFile::PathKind::NotRegular)
            return refusal(text, kNotRegular, vstrPath);
        return refusal(text, kNotReadable, vstrPath, qt_error_string(error));
    }
    QFile file;
    // Once this open succeeds, file owns the descriptor and closes it on each later return; until
    // then it must be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refusal(text, kNotReadable, vstrPath, file.errorString());
    }
    QByteArray content = file.readAll();
    // Asked before the emptiness test, since a read that fails at the first byte also yields no
    // content and would be told as an empty file.
    if (file.error() != QFileDevice::NoError)
        return refusal(text, kNotReadable, vstrPath, file.errorString());
    if (content.isEmpty())
        return refusal(text, kEmpty, vstrPath);
    rbytContent = std::move(content);
    return QString();
}

QString RefuseUnfit(const QString& vstrPath, const std::function<QString(int16_t)>& text) {
    MQLFile::PathKind kind = MQLFile::PathKind::Unknown;
    const int fd = MQLFile::OpenRegularFile(vstrPath, &kind);
    if (fd < 0)
        return kind == MQLFile::PathKind::NotRegular ? refusal(text, kNotRegular, vstrPath)
                                                     : QString();
    struct stat status {};
    // A failed fstat counts as not empty, so it gives no refusal.
    const bool empty = ::fstat(fd, &status) == 0 && status.st_size == 0;
    ::close(fd);
    return empty ? refusal(text, kEmpty, vstrPath) : QString();
}

} // namespace OrderFile
