#include "MQLFileData.h"

#include "AppError.h"
#include "UserData.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <unistd.h>

namespace MQLFile {

QByteArray LoadUserData(long id) {
    QByteArray data = UserData::bytes(id);
    if (data.isEmpty())
        throw AppError(326, QStringLiteral("Resource with identifier '%1' not found").arg(id));
    return data;
}

QString NewTempFileName() {
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || !QDir(folder).exists())
        return {};
    QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral("QLXXXXXX")));
    const int fd = ::mkstemp(name.data()); // creates the file, so the name is ours
    if (fd < 0)
        return {};
    ::close(fd);
    return QFile::decodeName(name);
}

} // namespace MQLFile
