#pragma once
// A small disk as a USB stick carries it: exFAT or FAT, which compare names without regard to
// case, or NTFS (ntfs-3g, which keeps hard links but renames over a file in several disk
// writes). Made by mkfs on an image file in a folder of the test's and mounted on a new folder
// beside it while the object lives, always through FUSE (exfat-fuse, fusefat, ntfs-3g), even
// where the kernel has a driver of its own: only a server of its own can be cut off, pulled
// or cut in the middle of a rename. Needs a machine that mounts (CanMount.h) and the tools
// (exfatprogs, exfat-fuse, dosfstools, fusefat, ntfs-3g); elsewhere available() is false and why()
// says what is missing. The mount goes with the object, and with the test's process where that is
// killed (MountWatch.h).

#include "CanMount.h"
#include "MountWatch.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace stick_support {

// Runs a system tool and waits for it; false with *why set when it is missing or fails. A FUSE
// server stays in the background; its start ends at once.
inline bool runTool(const char* name, const QStringList& args, QString* why,
                    QString* output = nullptr) {
    const QString program = QStandardPaths::findExecutable(
        QLatin1String(name), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                              QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    if (program.isEmpty()) {
        *why = QLatin1String(name) + QStringLiteral(" is not installed");
        return false;
    }
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        *why = QLatin1String(name) + QStringLiteral(": ") +
               QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return true;
}

// The FUSE server that serves the folder: the process whose arguments end in it; -1 for none.
inline pid_t fuseServerOf(const QString& folder) {
    const QByteArray mount = QFile::encodeName(folder);
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        const QByteArray program = args.value(0);
        if ((program.endsWith("mount.exfat-fuse") || program.endsWith("fusefat") ||
             program.endsWith("ntfs-3g")) &&
            args.contains(mount))
            return pid;
    }
    return -1;
}

} // namespace stick_support

class CaseBlindDisk {
public:
    enum class Kind { Exfat, Vfat, Ntfs };

    // label: the volume's name, as a desktop names the folder it mounts it on (none where
    // empty); two sticks may carry the same one, each file system gives every new volume a
    // serial of its own. fusefat lists a FAT stick's label as a file in its top folder.
    // bytes: the image's size (a real stick's for a benchmark).
    CaseBlindDisk(const QString& folder, Kind kind, const QString& label = QString(),
                  qint64 bytes = 32 << 20)
        : m_image(folder + QStringLiteral("/disk.img")), m_mount(folder + QStringLiteral("/disk")),
          m_kind(kind), m_label(label) {
        m_why = can_mount::whyNoStick();
        if (!m_why.isEmpty())
            return;
        QDir().mkpath(m_mount);
        QFile image(m_image);
        if (!image.open(QIODevice::WriteOnly) || !image.resize(bytes)) {
            m_why = QStringLiteral("no image file: ") + image.errorString();
            return;
        }
        image.close();
        const auto named = [&label](const char* option, QStringList args) {
            if (!label.isEmpty())
                args = QStringList{QLatin1String(option), label} + args;
            return args;
        };
        const bool made =
            kind == Kind::Exfat  ? tool("mkfs.exfat", named("-L", {m_image}))
            : kind == Kind::Vfat ? tool("mkfs.vfat", named("-n", {m_image}))
                                 : tool("mkntfs", named("-L", {QStringLiteral("-F"),
                                                               QStringLiteral("-Q"), m_image})) &&
                                       // mkntfs draws the serial from the clock's second.
                                       tool("ntfslabel", {QStringLiteral("--new-serial=") +
                                                              QString::number(serial(), 16),
                                                          m_image});
        if (!made)
            return;
        m_outside = folder;
        mount();
    }
    ~CaseBlindDisk() {
        cutInARename();
        if (m_mounted) {
            const QByteArray mount = QFile::encodeName(m_mount);
            if (::umount2(mount.constData(), 0) != 0)
                ::umount2(mount.constData(), MNT_DETACH);
        }
        if (!m_loop.isEmpty())
            tool("losetup", {QStringLiteral("-d"), m_loop});
    }
    CaseBlindDisk(const CaseBlindDisk&) = delete;
    CaseBlindDisk& operator=(const CaseBlindDisk&) = delete;

    bool available() const { return m_mounted; }
    Kind kind() const { return m_kind; }
    const char* kindName() const {
        return m_kind == Kind::Exfat ? "exfat" : m_kind == Kind::Vfat ? "vfat" : "ntfs";
    }
    const QString& label() const { return m_label; }
    // The stick cut off while in use, still mounted, as a system leaves it until the desktop
    // takes the mount away: where FUSE serves it, its server is killed (what was written and
    // not yet on the image is lost; what the system keeps of names it looked up lately still
    // answers, everything else fails).
    bool cutOff() {
        if (!m_mounted)
            return false;
        const pid_t server = fuseServer();
        if (server <= 0 || ::kill(server, SIGKILL) != 0)
            return false;
        // Reaped by its parent (init): gone once its /proc entry is.
        while (QFileInfo::exists(QStringLiteral("/proc/%1").arg(server)) &&
               !isZombie(server)) {
            ::usleep(1000);
        }
        m_cut = true;
        return true;
    }
    // Whether cutInTheNextRename() can watch a server here; else why not.
    static QString whyNoWatchOfRenames() {
#if defined(__x86_64__)
        QFile scope(QStringLiteral("/proc/sys/kernel/yama/ptrace_scope"));
        if (scope.open(QIODevice::ReadOnly) && scope.readAll().trimmed() == "3")
            return QStringLiteral("the system lets no process follow another (ptrace_scope 3)");
        return QString();
#else
        return QStringLiteral("the server's calls are read on x86-64 only");
#endif
    }
    // The stick cut off in the middle of the next rename it serves (to the name given, when one
    // is): its server is killed when it is about to make the disk write after the first
    // `writesLetThrough` ones for that rename (0: before its first, which on exFAT erases the
    // name the rename replaces; 1: after it, the old name erased next; 2: after the second, the
    // new name not yet written). When the rename needs fewer writes, the server is killed as it
    // is about to answer: the rename is on the disk, its caller is never told. Returns once it
    // watches; the rename's caller waits on the server, so the watch runs in a thread of its
    // own. False where the server cannot be watched (no x86-64). On NTFS a rename over a file
    // is several writes: the old file linked to `<name>.ntfs-3g-0000000001`, the name removed,
    // the new one linked. A name that ends in "*" stands for every name that begins with what
    // is before it (a kept file's, whose end is random).
    bool cutInTheNextRename(const QByteArray& toName = QByteArray(), int writesLetThrough = 0) {
#if defined(__x86_64__)
        if (!m_mounted || m_cut || m_watch.joinable())
            return false;
        const pid_t server = fuseServer();
        if (server <= 0)
            return false;
        std::promise<bool> watching;
        std::future<bool> started = watching.get_future();
        m_cutInARename = false;
        const bool byOldName = std::exchange(m_byOldName, false);
        const bool creates = m_creates;
        const bool anyRequest = m_anyRequest;
        m_watch = std::thread(
            [this, server, toName, writesLetThrough, byOldName, creates, anyRequest, &watching] {
                watchRenames(server, toName, writesLetThrough, byOldName, watching, creates,
                             anyRequest);
            });
        if (!started.get()) {
            m_watch.join();
            return false;
        }
        return true;
#else
        return false;
#endif
    }
    // The stick cut off after the next `writesLetThrough` disk writes its server makes from now,
    // whatever request they serve: killed at the entry of the one after them. cutInARename()
    // tells whether it came.
    bool cutAfterDiskWrites(int writesLetThrough) {
        m_anyRequest = true;
        const bool watching = cutInTheNextRename(QByteArray(), writesLetThrough);
        m_anyRequest = false;
        return watching;
    }
    // The same for the next rename of the name given (the name the file is renamed away from).
    bool cutInTheNextRenameOf(const QByteArray& fromName, int writesLetThrough = 0) {
        m_byOldName = true;
        const bool watching = cutInTheNextRename(fromName, writesLetThrough);
        m_byOldName = false;
        return watching;
    }
    // The same for the next file made under the name given (a create or mknod request): cut
    // off after `writesLetThrough` disk writes of it, or as the server is about to answer.
    bool cutInTheNextCreate(const QByteArray& name, int writesLetThrough = 0) {
        m_creates = true;
        const bool watching = cutInTheNextRename(name, writesLetThrough);
        m_creates = false;
        return watching;
    }
    // Whether the watched rename came and the stick was cut off in its middle; a watch still
    // waiting ends, and the stick is cut off all the same.
    bool cutInARename() {
        if (m_watch.joinable()) {
            if (const pid_t server = fuseServer(); server > 0 && !m_cutInARename)
                ::kill(server, SIGKILL);
            m_watch.join();
            m_cut = true;
        }
        return m_cutInARename;
    }
    // The stick pulled while in use: cut off, and the mount taken away.
    bool pull() {
        cutInARename();
        if (!m_mounted || (!m_cut && !cutOff()))
            return false;
        ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH);
        m_mounted = false;
        // A desktop removes the mount folder with the stick: a program that goes on writing by
        // its path meets no folder, not the bare one beneath (which a new mount would refuse).
        const QString gone = m_mount + QStringLiteral(".pulled");
        QDir(gone).removeRecursively();
        ::rename(QFile::encodeName(m_mount).constData(), QFile::encodeName(gone).constData());
        return true;
    }
    // The stick put back: mounted again on a new folder of the same name.
    bool plugIn() {
        if (m_mounted)
            return true;
        QDir(m_mount + QStringLiteral(".pulled")).removeRecursively();
        QDir().mkpath(m_mount);
        mount();
        return m_mounted;
    }
    // The stick put back on another folder, as a desktop mounts it under a new name while the
    // old one is taken: from then on that is its folder.
    bool plugInAt(const QString& folder) {
        if (m_mounted)
            return false;
        QDir(m_mount + QStringLiteral(".pulled")).removeRecursively();
        m_mount = folder;
        QDir().mkpath(m_mount);
        mount();
        return m_mounted;
    }
    const QString& why() const { return m_why; }
    // The disk's top folder.
    const QString& folder() const { return m_mount; }

private:
    void mount() {
        // Through FUSE even where the kernel could serve it: cutOff(), pull() and
        // cutInTheNextRename() act on the server.
        m_cut = false;
        m_cutInARename = false;
        mount_watch::mounted(m_mount);
        if (m_kind == Kind::Exfat) {
            // exfat-fuse serves block devices only.
            QString device;
            if (m_loop.isEmpty() &&
                tool("losetup", {QStringLiteral("-f"), QStringLiteral("--show"), m_image},
                     &device)) {
                m_loop = device.trimmed();
                mount_watch::looped(m_loop, m_image);
            }
            m_mounted = !m_loop.isEmpty() && tool("mount.exfat-fuse", {m_loop, m_mount});
        } else if (m_kind == Kind::Vfat) {
            // Named by its image, as a desktop's mount names the stick's device. One thread, as
            // the other servers serve: the one that cutInTheNextRename() follows.
            m_mounted = tool("fusefat", {QStringLiteral("-s"), QStringLiteral("-o"),
                                         QStringLiteral("rw+,subtype=fusefat,fsname=") + m_image,
                                         m_image, m_mount});
        } else {
            // As a desktop mounts it: no names Windows could not read.
            m_mounted = tool("ntfs-3g", {QStringLiteral("-o"), QStringLiteral("windows_names"),
                                         m_image, m_mount});
        }
        struct stat disk {};
        struct stat outside {};
        if (m_mounted && (::stat(QFile::encodeName(m_mount).constData(), &disk) != 0 ||
                          ::stat(QFile::encodeName(m_outside).constData(), &outside) != 0 ||
                          disk.st_dev == outside.st_dev)) {
            m_why = QStringLiteral("the disk did not mount on ") + m_mount;
            m_mounted = false;
        }
        // The stick is in once its top folder can be read: on a busy machine the server just
        // started may not serve it yet, and a test that went on would meet a cut connection.
        if (m_mounted && !readable()) {
            m_why = QStringLiteral("the disk mounted on %1 cannot be read: %2")
                        .arg(m_mount, QString::fromLocal8Bit(std::strerror(errno)));
            m_mounted = false;
        }
        if (m_mounted)
            m_why.clear();
    }

    // Whether the top folder can be listed; waits while the disk is not yet connected (a
    // minute at most, only so that a broken server does not hold the test for ever).
    bool readable() const {
        const QByteArray mount = QFile::encodeName(m_mount);
        for (int attempt = 0; attempt < 6000; ++attempt) {
            if (DIR* dir = ::opendir(mount.constData())) {
                errno = 0;
                const bool read = ::readdir(dir) != nullptr || errno == 0;
                const int error = errno;
                ::closedir(dir);
                errno = error;
                if (read)
                    return true;
            }
            if (errno != ENOTCONN && errno != EAGAIN && errno != EINTR && errno != EIO)
                return false;
            ::usleep(10000);
        }
        return false;
    }

#if defined(__x86_64__)
    // Whether the server's descriptor is its channel to the kernel (where answers go), not the
    // disk.
    static bool isFuseChannel(pid_t server, unsigned long long fd) {
        char link[64] = {};
        const QByteArray path = QStringLiteral("/proc/%1/fd/%2").arg(server).arg(fd).toLatin1();
        const ssize_t n = ::readlink(path.constData(), link, sizeof link - 1);
        return n > 0 && std::strcmp(link, "/dev/fuse") == 0;
    }
    // Follows the server's system calls: after it read a rename request from the kernel, it is
    // killed at the entry of the disk write after the ones let through, or of its answer.
    void watchRenames(pid_t server, const QByteArray& toName, int writesLetThrough, bool byOldName,
                      std::promise<bool>& watching, bool creates = false,
                      bool anyRequest = false) {
        const auto named = [&toName](const QByteArray& name) {
            return toName.endsWith('*') ? name.startsWith(toName.chopped(1)) : name == toName;
        };
        int status = 0;
        if (::ptrace(PTRACE_SEIZE, server, nullptr, PTRACE_O_TRACESYSGOOD) != 0 ||
            ::ptrace(PTRACE_INTERRUPT, server, nullptr, nullptr) != 0 ||
            ::waitpid(server, &status, __WALL) != server) {
            watching.set_value(false);
            return;
        }
        watching.set_value(true);
        bool inRename = anyRequest;
        int writesThrough = 0;
        int signal = 0;
        for (;;) {
            if (::ptrace(PTRACE_SYSCALL, server, nullptr, signal) != 0 ||
                ::waitpid(server, &status, __WALL) != server || !WIFSTOPPED(status))
                return;
            signal = 0;
            if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
                // Its own signals go on to it; the stop of the interrupt does not.
                if (status >> 16 == 0 && WSTOPSIG(status) != SIGTRAP)
                    signal = WSTOPSIG(status);
                continue;
            }
            user_regs_struct regs{};
            if (::ptrace(PTRACE_GETREGS, server, nullptr, &regs) != 0)
                return;
            // At a call's entry the kernel shows -ENOSYS as its result. A request is read at
            // the exit of its read; a write is stopped at its entry, before it is made.
            const bool entry = regs.rax == static_cast<unsigned long long>(-ENOSYS);
            if (!entry && regs.orig_rax == SYS_read && !inRename &&
                static_cast<long long>(regs.rax) >= 8) {
                // A request: its length and operation (12 rename, 45 rename2), the rest of its
                // 40-byte head, the new folder (and rename2's flags), the old name and the new.
                char request[1024] = {};
                const iovec local{request, std::min<size_t>(sizeof request - 1, regs.rax)};
                const iovec remote{reinterpret_cast<void*>(regs.rsi), local.iov_len};
                if (::process_vm_readv(server, &local, 1, &remote, 1, 0) < 8)
                    continue;
                std::uint32_t operation = 0;
                std::memcpy(&operation, request + 4, sizeof operation);
                if (creates) {
                    // 35 create, 8 mknod: their head, a few numbers, the new name last.
                    const qsizetype length = qsizetype(local.iov_len);
                    inRename = (operation == 35 || operation == 8) && length > 40 &&
                               QByteArray(request + 40, length - 40).endsWith(toName + '\0');
                    continue;
                }
                if (operation != 12 && operation != 45)
                    continue;
                const char* names = request + 40 + (operation == 12 ? 8 : 16);
                const QByteArray newName(names + std::strlen(names) + 1);
                inRename = toName.isEmpty() || named(byOldName ? QByteArray(names) : newName);
            } else if (entry && inRename &&
                       (regs.orig_rax == SYS_pwrite64 || regs.orig_rax == SYS_write ||
                                    regs.orig_rax == SYS_pwritev || regs.orig_rax == SYS_writev)) {
                const bool answer = isFuseChannel(server, regs.rdi);
                if (!answer && writesThrough < writesLetThrough) {
                    ++writesThrough;
                    continue;
                }
                if (answer && (writesThrough == 0 || anyRequest))
                    continue; // an answer to something before the rename's first write
                m_cutInARename = true;
                ::kill(server, SIGKILL);
                while (::waitpid(server, &status, __WALL) == server && !WIFEXITED(status) &&
                       !WIFSIGNALED(status)) {
                }
                return;
            }
        }
    }
#endif

    // The FUSE server this object started for its mount: the process whose arguments end in
    // the mount's folder.
    pid_t fuseServer() const { return stick_support::fuseServerOf(m_mount); }
    static bool isZombie(pid_t pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        return close < 0 || text.mid(close + 2, 1) == "Z";
    }

    // Runs a system tool; false with why() set when it is missing or fails.
    bool tool(const char* name, const QStringList& args, QString* output = nullptr) {
        return stick_support::runTool(name, args, &m_why, output);
    }

    QString m_image;
    QString m_mount;
    QString m_outside;
    Kind m_kind;
    QString m_label;
    QString m_loop;
    QString m_why;
    bool m_mounted = false;
    bool m_cut = false; // its FUSE server killed, the mount still there
    std::thread m_watch;
    std::atomic<bool> m_cutInARename{false};
    bool m_byOldName = false; // the next watch matches the name renamed away from
    bool m_creates = false;    // the next watch is of a file made
    bool m_anyRequest = false; // the next watch counts the disk writes of every request

public:
    // The stick pulled while in use where its mount folder stays (a mount point of the
    // system's table, a share's folder): cut off and the mount taken away; the folder is left,
    // empty, on the disk beneath. plugIn() mounts the stick there again.
    bool pullKeepingItsFolder() {
        cutInARename();
        if (!m_mounted || (!m_cut && !cutOff()))
            return false;
        ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH);
        m_mounted = false;
        return QFileInfo(m_mount).isDir();
    }
    // The stick taken out as the desktop's eject does: all written, the mount and its folder
    // gone. plugIn() or plugInAt() put it back.
    bool eject() {
        cutInARename();
        if (!m_mounted || m_cut)
            return false;
        const pid_t server = fuseServer();
        if (::umount2(QFile::encodeName(m_mount).constData(), 0) != 0)
            return false;
        m_mounted = false;
        // The server writes what it still holds as it ends; the stick is out once it is gone.
        while (server > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(server)) &&
               !isZombie(server)) {
            ::usleep(1000);
        }
        QDir().rmdir(m_mount);
        return true;
    }
    // This stick put in where `other` was, as a desktop mounts a stick of the same label on the
    // same folder: other pulled where it is still in, this one ejected from its own folder.
    bool takePlaceOf(CaseBlindDisk& other) {
        if (other.available() && !other.pull())
            return false;
        if (m_mounted && !eject())
            return false;
        return plugInAt(other.folder());
    }
    // Bytes free on the stick (what a file of the user's may still take); -1 where unknown.
    qint64 freeBytes() const {
        struct statvfs disk {};
        if (!m_mounted || ::statvfs(QFile::encodeName(m_mount).constData(), &disk) != 0)
            return -1;
        return static_cast<qint64>(disk.f_bavail) * static_cast<qint64>(disk.f_frsize);
    }
    // Fills the stick with two files, `name` and `name.2` (made anew where they are there),
    // until `free` bytes are free, or as few more as the disk's allocation unit lets come
    // closest. Returns the bytes free then; -1 where the stick has not that many.
    qint64 fillTo(qint64 free, const QString& name = QStringLiteral("filler")) {
        const QString bulk = QDir(m_mount).filePath(name);
        const QString fine = bulk + QStringLiteral(".2");
        QFile::remove(bulk);
        QFile::remove(fine);
        const qint64 now = freeBytes();
        if (now < free)
            return -1;
        // Most of it in one file; the rest by halves in a small one, written anew each time
        // (fusefat does not always give back what a shrunk file took).
        constexpr qint64 margin = 256 * 1024;
        if (now - free > margin && !writeNew(bulk, now - free - margin))
            return -1;
        qint64 enough = 0;
        // Past what is free, and past the unused end of the file's last allocation unit.
        qint64 tooMuch = (freeBytes() - free) + 64 * 1024 + 1;
        while (tooMuch - enough > 1) {
            const qint64 middle = enough + (tooMuch - enough) / 2;
            // A disk that is full before the middle is past it.
            if (writeNew(fine, middle) && freeBytes() >= free)
                enough = middle;
            else
                tooMuch = middle;
        }
        if (!writeNew(fine, enough) || freeBytes() < free)
            return -1;
        return freeBytes();
    }

private:
    static quint64 serial() {
        return QRandomGenerator::system()->generate64() | 1;
    }
    static bool writeNew(const QString& path, qint64 size) {
        QFile::remove(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        static const QByteArray block(1 << 20, '\x5a');
        for (qint64 left = size; left > 0;) {
            const qint64 part = std::min<qint64>(left, block.size());
            if (file.write(block.constData(), part) != part)
                return false;
            left -= part;
        }
        return true;
    }
};

// Runs body on a new stick of each kind this machine can mount (exFAT, then FAT), under a trace
// naming the kind; a fatal failure ends the round. Returns the kinds that could not be mounted,
// with why, for the caller's skip when none could.
inline QStringList onEachStick(const std::function<void(CaseBlindDisk&)>& body) {
    QStringList skipped;
    for (const auto kind : {CaseBlindDisk::Kind::Exfat, CaseBlindDisk::Kind::Vfat}) {
        const char* kindName = kind == CaseBlindDisk::Kind::Exfat ? "exfat" : "vfat";
        SCOPED_TRACE(kindName);
        QTemporaryDir place;
        CaseBlindDisk disk(place.path(), kind);
        if (!disk.available()) {
            skipped << QLatin1String(kindName) + QStringLiteral(": ") + disk.why();
            continue;
        }
        body(disk);
        if (::testing::Test::HasFatalFailure())
            break;
    }
    return skipped;
}
