#pragma once
// What a test needs to put a writer's target in a condition a user's folder can be in (an
// access ACL, a link, a second name, a umask) and to read back what the writer left. ACLs
// are set and read with the system's own tools (setfacl, getfacl), not with the program's code.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace file_conditions {

// The process's umask while the object lives.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_previous;
};

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

inline bool isLink(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

inline nlink_t linksOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_nlink : 0;
}

// Runs a tool; its standard output, or "<failed: ...>".
inline QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// "user::rw-\nuser:nobody:r--\n..." as getfacl prints it, without the file's name.
inline QString aclOf(const QString& path) {
    return run(QStringLiteral("getfacl"), {QStringLiteral("-c"), QStringLiteral("-p"), path});
}

inline bool setAcl(const QString& path, const QString& spec) {
    return !run(QStringLiteral("setfacl"), {QStringLiteral("-m"), spec, path})
                .startsWith(QLatin1String("<failed"));
}

// The names in a folder, hidden ones included.
inline QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What a cut rename leaves on an NTFS stick that no run may remove: ntfs-3g's own file of it (the
// earlier file linked aside), a second name of the file's own file that the disk counts once
// (removing it removes the file), and, where the folder lists the file's name twice (its index
// damaged), names it lists but cannot find and a pending copy of the same bytes.
inline QStringList withoutNtfsLeftovers(QStringList entries, const QString& folder,
                                        const QString& file) {
    const QString name = QFileInfo(file).fileName();
    struct stat target {};
    const bool there = ::stat(QFile::encodeName(file).constData(), &target) == 0;
    const bool listedTwice = entries.count(name) > 1;
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    entries.removeIf([&](const QString& entry) {
        const QString path = folder + u'/' + entry;
        struct stat st {};
        if (entry.startsWith(name + QStringLiteral(".ntfs-3g-")))
            return true;
        if (entry != name && there && ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
            st.st_ino == target.st_ino && st.st_nlink < 2)
            return true;
        if (!listedTwice)
            return false;
        // Listed but not found by its name: what only a disk check takes away.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return true;
        return entry == name + QStringLiteral(".pending") && bytes(path) == bytes(file);
    });
    entries.removeDuplicates();
    return entries;
}

} // namespace file_conditions
