/*
 * Reads a file's POSIX access ACL as the raw bytes of its extended attribute and gives such an ACL
 * to another open file. On the way to the new file the bytes are checked and the entries are
 * adapted: where owner or group differ, the earlier ones get named entries, and the group's rights
 * may be narrowed. giveOf joins reading and giving for a model file; both forms of give start from
 * bytes the caller holds.
 */
#include "AccessAcl.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/xattr.h>

#include <algorithm>
#include <vector>

namespace {

const char kAclAttribute[] = "system.posix_acl_access";

// The layout the kernel gives the attribute: a version, then entries of a tag, the rights and
// an id, little-endian.
constexpr std::uint32_t kAclVersion = 2;
constexpr std::size_t kAclHead = 4;
constexpr std::size_t kAclEntry = 8;
constexpr std::uint16_t kAclUserObject = 0x01;
constexpr std::uint16_t kAclUser = 0x02;
constexpr std::uint16_t kAclGroupObject = 0x04;
constexpr std::uint16_t kAclGroup = 0x08;
constexpr std::uint16_t kAclMask = 0x10;
constexpr std::uint16_t kAclOther = 0x20;

// Goes through unsigned bytes, since a plain char of 0x80 or more could be negative and spoil the
// upper bits.
std::uint16_t aclWord(const QByteArray& acl, std::size_t at) {
    return std::uint16_t(std::uint8_t(acl[at]) | (std::uint8_t(acl[at + 1]) << 8));
}

void setAclWord(QByteArray& acl, std::size_t at, std::uint16_t value) {
    acl[at] = char(value & 0xff);
    acl[at + 1] = char(value >> 8);
}

// The size must be the head plus whole entries, for instance 4 + 3 * 8 = 28 bytes. The loops below
// read full entries and rely on this.
bool aclWellFormed(const QByteArray& acl) {
    if (acl.size() < qsizetype(kAclHead) || (acl.size() - kAclHead) % kAclEntry != 0)
        return false;
    std::uint32_t version = 0;
    // Runs from the last byte to the first because the number is little-endian: 02 00 00 00 gives
    // 2.
    for (int i = 3; i >= 0; --i)
        version = (version << 8) | std::uint8_t(acl[i]);
    return version == kAclVersion;
}

struct AclEntry {
    std::uint16_t tag;
    std::uint16_t rights;
    std::uint32_t id;
};

std::vector<AclEntry> entriesOf(const QByteArray& acl) {
    std::vector<AclEntry> entries;
    for (std::size_t at = kAclHead; at < std::size_t(acl.size()); at += kAclEntry)
        entries.push_back({aclWord(acl, at), aclWord(acl, at + 2),
                           std::uint32_t(aclWord(acl, at + 4)) |
                               (std::uint32_t(aclWord(acl, at + 6)) << 16)});
    return entries;
}

// The system takes the entries ordered by tag and, among named ones, by id.
QByteArray aclOf(std::vector<AclEntry> entries, const QByteArray& head) {
    std::sort(entries.begin(), entries.end(), [](const AclEntry& a, const AclEntry& b) {
        return a.tag != b.tag ? a.tag < b.tag : a.id < b.id;
    });
    QByteArray acl = head.left(kAclHead);
    acl.resize(qsizetype(kAclHead + kAclEntry * entries.size()));
    std::size_t at = kAclHead;
    for (const AclEntry& entry : entries) {
        setAclWord(acl, at, entry.tag);
        setAclWord(acl, at + 2, entry.rights);
        setAclWord(acl, at + 4, std::uint16_t(entry.id & 0xffff));
        setAclWord(acl, at + 6, std::uint16_t(entry.id >> 16));
        at += kAclEntry;
    }
    return acl;
}

// The ACL with a named entry for earlier's owner (and group) where the file has another one,
// with the rights the owner's (the group's) entry gave. The mask opens as far as that entry
// needs; every other entry it bounds is cut to what the earlier mask let it have, so that
// nobody else gains anything.
QByteArray namingEarlier(const QByteArray& acl, const struct stat& earlier, const struct stat& own) {
    const bool ownerChanged = own.st_uid != earlier.st_uid;
    const bool groupChanged = own.st_gid != earlier.st_gid;
    if (!ownerChanged && !groupChanged)
        return acl;
    std::vector<AclEntry> entries = entriesOf(acl);
    std::uint16_t ownerRights = 0;
    std::uint16_t groupRights = 0;
    // Seven lets all three rights through, so without a mask entry the cut below changes nothing.
    std::uint16_t oldMask = 7;
    bool masked = false;
    for (const AclEntry& entry : entries) {
        if (entry.tag == kAclUserObject)
            ownerRights = entry.rights;
        else if (entry.tag == kAclGroupObject)
            groupRights = entry.rights;
        else if (entry.tag == kAclMask) {
            oldMask = entry.rights;
            masked = true;
        }
    }
    // What each entry of the group class could do under the earlier mask.
    for (AclEntry& entry : entries)
        if (entry.tag == kAclUser || entry.tag == kAclGroup || entry.tag == kAclGroupObject)
            entry.rights &= oldMask;
    // The earlier group gets what it could really do, not what its entry said before the mask. The
    // owner's rights are not cut, since the mask does not bound the owner.
    groupRights &= oldMask;
    // Adds to an entry that already names this id, because the system refuses two entries with the
    // same tag and id.
    const auto name = [&entries](std::uint16_t tag, std::uint32_t id, std::uint16_t rights) {
        for (AclEntry& entry : entries)
            if (entry.tag == tag && entry.id == id) {
                entry.rights |= rights;
                return;
            }
        entries.push_back({tag, rights, id});
    };
    if (ownerChanged)
        name(kAclUser, std::uint32_t(earlier.st_uid), ownerRights);
    if (groupChanged)
        name(kAclGroup, std::uint32_t(earlier.st_gid), groupRights);
    // Example: with mask 4, owner 6 and a named user with 6, that user is cut to 4 and the earlier
    // owner is named with 6. The mask becomes 4 | 6 = 6, and the named user still has only 4.
    std::uint16_t mask = masked ? oldMask : 0;
    for (const AclEntry& entry : entries)
        if (entry.tag == kAclUser || entry.tag == kAclGroup || entry.tag == kAclGroupObject)
            mask |= entry.rights;
    if (masked) {
        for (AclEntry& entry : entries)
            if (entry.tag == kAclMask)
                entry.rights = mask;
    } else {
        // An ACL with named entries must have a mask, so one is added that covers exactly the
        // rights in use.
        entries.push_back({kAclMask, mask, 0xffffffffu});
    }
    return aclOf(std::move(entries), acl);
}

// Adapts the ACL and sets it on the open file; false with errno set on failure. A null earlier
// means that no entries are added for a former owner or group.
bool giveAcl(int fd, QByteArray acl, bool groupKept, bool readWhereWrite,
             const struct stat* earlier) {
    if (!aclWellFormed(acl)) {
        errno = EINVAL;
        return false;
    }
    struct stat own {};
    // Comes before the group's entry is narrowed below, so that the earlier group is named with
    // the rights it had. If fstat fails, the ACL goes on without named entries.
    if (earlier && ::fstat(fd, &own) == 0)
        acl = namingEarlier(acl, *earlier, own);
    std::uint16_t everyone = 0;
    for (std::size_t at = kAclHead; at < std::size_t(acl.size()); at += kAclEntry)
        if (aclWord(acl, at) == kAclOther)
            everyone = aclWord(acl, at + 2);
    for (std::size_t at = kAclHead; at < std::size_t(acl.size()); at += kAclEntry) {
        std::uint16_t rights = aclWord(acl, at + 2);
        // The owning group is now a different one, so it gets no more than everyone has: 6 & 4 =
        // 4.
        if (!groupKept && aclWord(acl, at) == kAclGroupObject)
            rights &= everyone;
        // Write without read becomes both, 2 | 4 = 6; entries without write are left as they are.
        // This applies to the mask too.
        if (readWhereWrite && (rights & 2))
            rights |= 4;
        setAclWord(acl, at + 2, rights);
    }
    return ::fsetxattr(fd, kAclAttribute, acl.constData(), size_t(acl.size()), 0) == 0;
}

} // namespace

// True with empty bytes means that the file has no ACL or its file system keeps none; false is a
// real error, with errno set.
bool AccessAcl::read(const QByteArray& path, QByteArray* racl) {
    racl->clear();
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Asks for the size first. The ACL may grow before the second call, which then fails with
        // ERANGE, so the pair is tried up to four times.
        const ssize_t size = ::getxattr(path.constData(), kAclAttribute, nullptr, 0);
        if (size < 0)
            return errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP;
        racl->resize(size);
        const ssize_t n = ::getxattr(path.constData(), kAclAttribute, racl->data(), size_t(size));
        if (n >= 0) {
            // The ACL may also have shrunk in between, so the size is cut to what was read.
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
    return giveAcl(fd, std::move(acl), groupKept, readWhereWrite, nullptr);
}

// Compares the file's present group with the earlier one to decide whether the group's entry keeps
// its rights. Unlike the shared helper, it fails when the file's owner and group cannot be read.
bool AccessAcl::give(int fd, QByteArray acl, const struct stat& earlier, bool readWhereWrite) {
    struct stat own {};
    if (::fstat(fd, &own) != 0)
        return false;
    return giveAcl(fd, std::move(acl), own.st_gid == earlier.st_gid, readWhereWrite, &earlier);
}

void AccessAcl::drop(int fd) {
    ::fremovexattr(fd, kAclAttribute);
}

// Gives 1 when the ACL was set, 0 when the model has none and the file was left untouched, and -1
// on failure.
int AccessAcl::giveOf(int fd, const QByteArray& model, bool groupKept, bool readWhereWrite) {
    QByteArray acl;
    if (!read(model, &acl))
        return -1;
    if (acl.isEmpty())
        return 0;
    struct stat earlier {};
    // When the model's owner cannot be read, the ACL is still given, only without named entries
    // for the earlier owner and group.
    const bool known = ::stat(model.constData(), &earlier) == 0;
    return giveAcl(fd, acl, groupKept, readWhereWrite, known ? &earlier : nullptr) ? 1 : -1;
}
