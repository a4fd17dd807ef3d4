#include "FolderIdentity.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// The system's table spells a space, tab, newline and backslash in a path as \ooo.
QByteArray unescape(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && code > 0 && code < 256) {
                out += char(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

struct Mount {
    QByteArray id;
    dev_t device = 0;
    QByteArray point;
    QByteArray type;
};

QList<Mount> mounts(int* rerror) {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly)) {
        *rerror = ENOENT;
        return {};
    }
    QList<Mount> out;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 5 || dash < 5 || dash + 1 >= fields.size())
            continue;
        const QList<QByteArray> device = fields[2].split(':');
        if (device.size() != 2)
            continue;
        out.append({fields[0], makedev(device[0].toUInt(), device[1].toUInt()), unescape(fields[4]),
                    fields[dash + 1]});
    }
    return out;
}

bool contains(const QByteArray& point, const QByteArray& path) {
    if (point == "/")
        return path.startsWith('/');
    return path == point || (path.startsWith(point) && path.at(point.size()) == '/');
}

} // namespace

FolderIdentity FolderIdentity::of(const QString& folder, int* rerror) {
    int error = 0;
    int* err = rerror ? rerror : &error;
    *err = 0;
    const QByteArray path = QFile::encodeName(folder);
    struct statx sx {};
    if (::statx(AT_FDCWD, path.constData(), 0, STATX_MNT_ID, &sx) != 0) {
        *err = errno;
        return {};
    }
    const QList<Mount> table = mounts(err);
    const Mount* found = nullptr;
    if (sx.stx_mask & STATX_MNT_ID) {
        const QByteArray id = QByteArray::number(quint64(sx.stx_mnt_id));
        for (const Mount& mount : table)
            if (mount.id == id)
                found = &mount;
    } else {
        // An older system: the mount of the longest folder that holds the path, of the
        // folder's device where one of them is (a later mount over an earlier one wins).
        char resolved[PATH_MAX];
        if (!::realpath(path.constData(), resolved)) {
            *err = errno;
            return {};
        }
        const QByteArray real(resolved);
        const dev_t device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
        for (const bool sameDevice : {true, false}) {
            for (const Mount& mount : table)
                if ((!sameDevice || mount.device == device) && contains(mount.point, real) &&
                    (!found || mount.point.size() >= found->point.size()))
                    found = &mount;
            if (found)
                break;
        }
    }
    if (!found) {
        if (*err == 0)
            *err = ENOENT;
        return {};
    }
    return {QString::fromUtf8(found->type), QFile::decodeName(found->point)};
}

QString FolderIdentity::toRecord() const {
    return isEmpty() ? QString() : type + u' ' + mountPoint;
}

FolderIdentity FolderIdentity::fromRecord(const QString& record) {
    const qsizetype space = record.indexOf(u' ');
    if (space <= 0 || space + 1 >= record.size())
        return {};
    return {record.left(space), record.mid(space + 1)};
}
