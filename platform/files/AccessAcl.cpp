#include "AccessAcl.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/xattr.h>

namespace {

const char kAclAttribute[] = "system.posix_acl_access";

// The layout the kernel gives the attribute: a version, then entries of a tag, the rights and
// an id, little-endian.
constexpr std::uint32_t kAclVersion = 2;
constexpr std::size_t kAclHead = 4;
constexpr std::size_t kAclEntry = 8;
constexpr std::uint16_t kAclGroupObject = 0x04;
constexpr std::uint16_t kAclOther = 0x20;

std::uint16_t aclWord(const QByteArray& acl, std::size_t at) {
    return std::uint16_t(std::uint8_t(acl[at]) | (std::uint8_t(acl[at + 1]) << 8));
}

void setAclWord(QByteArray& acl, std::size_t at, std::uint16_t value) {
    acl[at] = char(value & 0xff);
    acl[at + 1] = char(value >> 8);
}

bool aclWellFormed(const QByteArray& acl) {
    if (acl.size() < qsizetype(kAclHead) || (acl.size() - kAclHead) % kAclEntry != 0)
        return false;
    std::uint32_t version = 0;
    for (int i = 3; i >= 0; --i)
        version = (version << 8) | std::uint8_t(acl[i]);
    return version == kAclVersion;
}

} // namespace

bool AccessAcl::read(const QByteArray& path, QByteArray* racl) {
    racl->clear();
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::getxattr(path.constData(), kAclAttribute, nullptr, 0);
        if (size < 0)
            return errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP;
        racl->resize(size);
        const ssize_t n = ::getxattr(path.constData(), kAclAttribute, racl->data(), size_t(size));
        if (n >= 0) {
            racl->resize(n);
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    errno = ERANGE;
    return false;
}

bool AccessAcl::give(int fd, QByteArray acl, bool groupKept, bool readWhereWrite) {
    if (!aclWellFormed(acl)) {
        errno = EINVAL;
        return false;
    }
    std::uint16_t everyone = 0;
    for (std::size_t at = kAclHead; at < std::size_t(acl.size()); at += kAclEntry)
        if (aclWord(acl, at) == kAclOther)
            everyone = aclWord(acl, at + 2);
    for (std::size_t at = kAclHead; at < std::size_t(acl.size()); at += kAclEntry) {
        std::uint16_t rights = aclWord(acl, at + 2);
        if (!groupKept && aclWord(acl, at) == kAclGroupObject)
            rights &= everyone;
        if (readWhereWrite && (rights & 2))
            rights |= 4;
        setAclWord(acl, at + 2, rights);
    }
    return ::fsetxattr(fd, kAclAttribute, acl.constData(), size_t(acl.size()), 0) == 0;
}

void AccessAcl::drop(int fd) {
    ::fremovexattr(fd, kAclAttribute);
}

int AccessAcl::giveOf(int fd, const QByteArray& model, bool groupKept, bool readWhereWrite) {
    QByteArray acl;
    if (!read(model, &acl))
        return -1;
    if (acl.isEmpty())
        return 0;
    return give(fd, acl, groupKept, readWhereWrite) ? 1 : -1;
}
