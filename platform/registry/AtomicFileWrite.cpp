#include "AtomicFileWrite.h"

#include "UserFileWriter.h"

int writeFileAtomically(const QString& path, const QByteArray& bytes, mode_t newMode) {
    // Through the one way of writing a user's file: a hive or an INI file named through a link
    // stays a link, and one a user shares with an ACL keeps it.
    UserFileWriter file;
    const auto access =
        (newMode & 077) == 0 ? UserFileWriter::Access::Private : UserFileWriter::Access::Ordinary;
    if (file.open(path, access) && file.write(bytes) && file.commit())
        return 0;
    return file.error();
}
