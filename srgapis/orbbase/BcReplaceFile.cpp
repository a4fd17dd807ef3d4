/*
 * Replaces a file by way of a temporary one in the same folder. The content is written, flushed,
 * synced and closed before the rename, and the folder is synced after it. A failure before the
 * rename removes the temporary file and leaves the destination alone.
 */
#include "BcReplaceFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

BcReplaceResult writeInPlace(const char* destination, const std::function<bool(std::FILE*)>& write,
                             int& error) {
    std::FILE* out = std::fopen(destination, "wbe");
    if (!out) {
        error = errno;
        return BcReplaceResult::CANNOT_CREATE;
    }
    bool ok = write(out) && std::fflush(out) == 0;
    // Taken before fclose, which may change errno. It is set on success too, so error has meaning
    // only when the result is a failure.
    error = errno;
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    return ok ? BcReplaceResult::WRITTEN : BcReplaceResult::CANNOT_WRITE;
}

// The rename is on the disk only once the folder is.
void syncFolder(const std::string& path) {
    std::size_t slash = path.rfind('/');
    // "a.txt" gives ".", "/a.txt" gives "/" and "/var/a.txt" gives "/var".
    std::string folder = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

BcReplaceResult bc_replace_file(const char* destination,
                                const std::function<bool(std::FILE*)>& write, int& error) {
    error = 0;
    if (!destination || !*destination) {
        error = EINVAL;
        return BcReplaceResult::CANNOT_CREATE;
    }
    std::string target = destination;
    struct stat existing {};
    bool exists = ::stat(destination, &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return writeInPlace(destination, write, error);
    struct stat link {};
    if (exists && ::lstat(destination, &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        // The temporary file must lie beside the real target, since rename cannot cross file
        // systems.
        if (::realpath(destination, resolved))
            target = resolved;
    }

    std::string temporary = target + ".XXXXXX";
    // Replaces the six X in the string itself, so temporary then holds the real name.
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return BcReplaceResult::CANNOT_CREATE;
    }
    if (exists) {
        ::fchmod(fd, existing.st_mode & 07777);
    } else {
        // The mask can be read only by setting it, so it is put back at once. mkostemp creates
        // files as 0600; with mask 022 the new file becomes 0644 instead.
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    // From here the stream owns the descriptor and fclose closes it; only a failed fdopen leaves
    // that to this function.
    std::FILE* out = ::fdopen(fd, "wb");
    if (!out) {
        error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return BcReplaceResult::CANNOT_CREATE;
    }
    // fflush must precede fsync, which knows nothing of bytes still in the stream's buffer.
    bool ok = write(out) && std::fflush(out) == 0 && ::fsync(fd) == 0;
    if (!ok)
        error = errno;
    // A close failure counts only if nothing failed earlier, so the first error is the one
    // reported.
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return BcReplaceResult::CANNOT_WRITE;
    }
    syncFolder(target);
    return BcReplaceResult::WRITTEN;
}
