/*
 * Lets SQLite open a file through the name of a descriptor. On its first call descriptorPath makes
 * a copy of the default VFS the new default; the copy returns such names unchanged as full paths,
 * and a replaced open call lets their link be followed. shownPath goes the other way, from the
 * descriptor's name to a file name for messages.
 */
#include "DescriptorPath.h"

#include <QFile>

#include <sqlite3.h>

#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

constexpr char kPrefix[] = "/proc/self/fd/";

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_wrapped{};
int (*g_open)(const char*, int, int) = nullptr;

bool isDescriptorPath(const char* name) {
    return name && std::strncmp(name, kPrefix, sizeof kPrefix - 1) == 0;
}

// SQLite opens a database without following links; the name of a descriptor is one, and is
// followed to the open file itself.
int openCall(const char* name, int flags, int mode) {
    if (isDescriptorPath(name))
        flags &= ~O_NOFOLLOW;
    return g_open(name, flags, mode);
}

int fullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    if (!isDescriptorPath(name))
        return g_base->xFullPathname(g_base, name, size, out);
    const size_t length = std::strlen(name);
    // The extra byte is the closing zero, which memcpy copies too.
    if (length + 1 > size_t(size))
        return SQLITE_CANTOPEN;
    std::memcpy(out, name, length + 1);
    return SQLITE_OK;
}

void wrapDefaultVfs() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sqlite3_initialize() != SQLITE_OK)
            return;
        g_base = sqlite3_vfs_find(nullptr);
        if (!g_base)
            return;
        if (g_base->iVersion >= 3 && g_base->xGetSystemCall && g_base->xSetSystemCall) {
            // The former open is fetched before the exchange because openCall ends in it; fetched
            // afterwards it would be openCall itself, without end.
            g_open = reinterpret_cast<int (*)(const char*, int, int)>(
                g_base->xGetSystemCall(g_base, "open"));
            if (g_open)
                g_base->xSetSystemCall(g_base, "open",
                                       reinterpret_cast<sqlite3_syscall_ptr>(openCall));
        }
        g_wrapped = *g_base;
        g_wrapped.zName = "quillora-descriptors";
        g_wrapped.xFullPathname = fullPathname;
        sqlite3_vfs_register(&g_wrapped, 1);
    });
}

} // namespace

QString descriptorPath(int fd) {
    wrapDefaultVfs();
    return QString::fromLatin1(kPrefix) + QString::number(fd);
}

QString shownPath(const QString& path) {
    const QByteArray name = path.toLocal8Bit();
    if (!isDescriptorPath(name.constData()))
        return path;
    char target[4096];
    // readlink writes no closing zero and cuts a long name silently, so a full buffer counts as
    // cut.
    const ssize_t n = ::readlink(name.constData(), target, sizeof target);
    // A file's name starts at the root; a pipe's or a socket's is no name at all.
    if (n <= 0 || size_t(n) >= sizeof target || target[0] != '/')
        return path;
    return QFile::decodeName(QByteArray(target, int(n)));
}
