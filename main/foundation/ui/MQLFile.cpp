#include "MQLFile.h"

#include "DiskNames.h"
#include "SystemErrorText.h"
#include "UserFileWriter.h"

#include "AppError.h"
#include "FileLock.h"
#include "HomeFolder.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "RegistryHive.h"
#include "clsDatabase.h"
#include "clsRegistry.h"
#include "modGlobal.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace MQLFile {

QString ReverseText(const QString& vstrText) {
    QString result;
    result.reserve(vstrText.size());
    qsizetype i = vstrText.size();
    while (i > 0) {
        --i;
        if (i > 0 && vstrText.at(i).isLowSurrogate() && vstrText.at(i - 1).isHighSurrogate()) {
            result.append(vstrText.at(i - 1));
            result.append(vstrText.at(i));
            --i;
        } else {
            result.append(vstrText.at(i));
        }
    }
    return result;
}

bool SplitPath(const QString& vstrPath, QString& rstrFolder, QString& rstrFile) {
    const qsizetype slash =
        qMax(vstrPath.lastIndexOf(QLatin1Char('/')), vstrPath.lastIndexOf(QLatin1Char('\\')));
    if (slash < 0) {
        rstrFile = vstrPath;
        return false;
    }
    if (!vstrPath.contains(QLatin1Char('.'))) {
        rstrFolder = vstrPath;
        rstrFile.clear();
        return true;
    }
    rstrFolder = vstrPath.left(slash);
    rstrFile = vstrPath.mid(slash + 1);
    return true;
}

namespace {

QString readFirstLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readLine()).trimmed();
}

} // namespace

bool isRemovableBlockDevice(const QString& vstrDevice, const QString& vstrSysRoot) {
    const QString name = QFileInfo(vstrDevice).fileName();
    if (!vstrDevice.startsWith(QLatin1String("/dev/")) || name.isEmpty())
        return false;
    const QString entry = vstrSysRoot + QStringLiteral("/class/block/") + name;
    const QString real = QFileInfo(entry).canonicalFilePath();
    if (real.isEmpty())
        return false;
    // A partition has no "removable" of its own: its disk is the folder above it.
    const QString disk = QFileInfo::exists(real + QStringLiteral("/partition"))
                             ? QFileInfo(real).absolutePath()
                             : real;
    return readFirstLine(disk + QStringLiteral("/removable")) == QLatin1String("1");
}

bool IsRemovableDrive(const QString& vstrPath) {
    // Drive letters and "\\server" paths do not exist here; "//server" is a network path.
    if (!vstrPath.startsWith(QLatin1Char('/')) || vstrPath.startsWith(QLatin1String("//")))
        return false;
    // The path itself need not exist yet: its nearest existing folder decides.
    QString existing = vstrPath;
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/"))
        existing = QFileInfo(existing).absolutePath();
    const QStorageInfo storage(existing);
    if (!storage.isValid())
        return false;
    return isRemovableBlockDevice(QString::fromLocal8Bit(storage.device()));
}

int16_t ConfirmOverwrite(const QString& vstrPath) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(vstrPath);
    if (vstrPath.isEmpty() || ::stat(native.constData(), &st) != 0) {
        const int err = vstrPath.isEmpty() ? ENOENT : errno;
        if (err == ENOENT || err == ENOTDIR)
            return MQLGlobal::vbYes;
        throw AppError(
            75,
            QStringLiteral("Path/File access error: %1 (%2)").arg(vstrPath, systemErrorText(err)));
    }
    if (S_ISDIR(st.st_mode))
        return MQLGlobal::vbYes;
    // Hidden files are asked about too: overwriting one unasked would lose its content.
    const QString prompt =
        modResourceString::GetResTextArgs(1556, {{QStringLiteral("%1"), Variant(vstrPath)}});
    return int16_t(MQLGlobal::ShowMessage(modResourceString::GetResText(1395), prompt,
                                          MQLGlobal::vbQuestion, MQLGlobal::vbYesNo));
}

namespace {

int32_t errorNumberOf(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return 76; // Path not found
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ENXIO:
    case ELOOP:
        return 75; // Path/File access error
    case ETXTBSY:
    case EBUSY:
        return 70; // Permission denied
    case ENAMETOOLONG:
    case EINVAL:
        return 52; // Bad file name or number
    case ENOSPC:
    case EDQUOT:
        return 61; // Disk full
    case EMFILE:
    case ENFILE:
        return 67; // Too many files
    default:
        return 75;
    }
}

} // namespace

int32_t TestWritable(const QString& vstrPath) {
    if (vstrPath.isEmpty())
        return 52;
    const QByteArray native = QFile::encodeName(vstrPath);
    // Append mode and no O_TRUNC: the test must never touch what is in the file. O_NONBLOCK
    // keeps a named pipe without a reader from hanging the program.
    const int fd = ::open(native.constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return errorNumberOf(errno);
    ::close(fd);
    return 0;
}

PathKind KindOfPath(const QString& vstrPath) {
    return KindOfPath(QFile::encodeName(vstrPath));
}

PathKind KindOfPath(const QByteArray& vNative) {
    struct stat st {};
    if (vNative.isEmpty())
        return PathKind::Missing;
    if (::stat(vNative.constData(), &st) != 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
            return PathKind::Missing;
        case ELOOP:
            return PathKind::NotRegular;
        default:
            return PathKind::Unknown;
        }
    }
    return S_ISREG(st.st_mode) ? PathKind::RegularFile : PathKind::NotRegular;
}

int OpenRegularFile(const QString& vstrPath, PathKind* rKind) {
    return OpenRegularFile(QFile::encodeName(vstrPath), rKind);
}

int OpenRegularFile(const QByteArray& vNative, PathKind* rKind) {
    PathKind kind = KindOfPath(vNative);
    int fd = -1;
    int error = EINVAL;
    if (kind != PathKind::NotRegular) {
        // O_NONBLOCK: should the name have become a FIFO since its status was read, the open
        // still returns at once, and the status of what was opened refuses it.
        fd = ::open(vNative.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        error = errno;
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            kind = PathKind::RegularFile;
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        } else if (fd >= 0) {
            ::close(fd);
            fd = -1;
            kind = PathKind::NotRegular;
            error = EINVAL;
        } else {
            kind = error == ENOENT || error == ENOTDIR ? PathKind::Missing
                   : error == ELOOP || error == ENXIO  ? PathKind::NotRegular
                                                       : PathKind::Unknown;
        }
    }
    if (rKind)
        *rKind = kind;
    if (fd < 0)
        errno = error;
    return fd;
}

QString NotRegularText(const QString& vstrPath) {
    const QList<std::pair<QString, Variant>> path{{QStringLiteral("%1"), Variant(vstrPath)}};
    struct stat st {};
    int16_t text = 22173; // told apart no more (it changed meanwhile): all it may be
    if (::stat(QFile::encodeName(vstrPath).constData(), &st) != 0) {
        if (errno == ELOOP)
            text = 22104;
    } else if (S_ISDIR(st.st_mode)) {
        text = 22100;
    } else if (S_ISFIFO(st.st_mode)) {
        text = 22101;
    } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        text = 22102;
    } else if (S_ISSOCK(st.st_mode)) {
        text = 22103;
    } else if (S_ISREG(st.st_mode)) {
        return QString();
    }
    return modResourceString::GetResTextArgs(text, path);
}

QString OpenRefusalText(const QString& vstrPath, PathKind vKind, int vintError) {
    const QList<std::pair<QString, Variant>> path{{QStringLiteral("%1"), Variant(vstrPath)}};
    if (vKind == PathKind::NotRegular)
        return NotRegularText(vstrPath);
    if (vKind == PathKind::Missing)
        return modResourceString::GetResTextArgs(20930, path);
    if (vintError == EACCES || vintError == EPERM)
        return modResourceString::GetResTextArgs(20931, path);
    return QString();
}

namespace {

// A machine setting read without creating its key: asking the rule or a drive letter writes
// no settings (a new key would rewrite the machine's hive under another inode).
QString machineSetting(const QString& key, const QString& name) {
    clsRegistry registry;
    QString value;
    if (!registry.RegOpen(HKEY_LOCAL_MACHINE, modRegistryApp::GetRegistryRoot() + key) ||
        !registry.GetString(name, value))
        return QString();
    return value;
}

} // namespace

QString DriveFolder(QChar vchrDrive) {
    return modRegistryApp::TrimBlanks(
        machineSetting(QStringLiteral("Drives"), QString(vchrDrive.toUpper())));
}

QString MapDrivePath(const QString& vstrPath) {
    if (vstrPath.size() < 2 || vstrPath[1] != QLatin1Char(':'))
        return vstrPath;
    const QChar drive = vstrPath[0].toUpper();
    if (drive != QLatin1Char('A') && drive != QLatin1Char('B'))
        return vstrPath;
    const QString folder = DriveFolder(drive);
    if (folder.isEmpty())
        return vstrPath;
    QString rest = vstrPath.mid(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    return QDir(folder).filePath(rest);
}

QChar DriveOf(const QString& vstrPath) {
    const QString upper = vstrPath.left(2).toUpper();
    if (upper == QStringLiteral("A:") || upper == QStringLiteral("B:"))
        return upper[0];
    const QString folder = QFileInfo(QFileInfo(vstrPath).absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return QChar();
    for (const QChar drive : {QLatin1Char('A'), QLatin1Char('B')}) {
        const QString mapped = DriveFolder(drive);
        const QString disk = mapped.isEmpty() ? QString() : QFileInfo(mapped).canonicalFilePath();
        if (!disk.isEmpty() && (folder == disk || folder.startsWith(disk + QLatin1Char('/'))))
            return drive;
    }
    return QChar();
}

namespace {

using Identity = std::pair<dev_t, ino_t>;

// The file a path names (links followed), if there is one.
std::optional<Identity> fileIdentity(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return Identity(st.st_dev, st.st_ino);
}

// Where a name stands, with its folder spelled canonically ("" when the folder is not there):
// two spellings of one name that is not there yet end alike.
QString placeOf(const QString& path) {
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() || info.fileName().isEmpty()
               ? QString()
               : folder + QLatin1Char('/') + info.fileName();
}

// Whether a file the program holds open right now is the one the identity names.
bool heldOpen(const Identity& id) {
    DIR* descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return false;
    bool held = false;
    while (const dirent* entry = ::readdir(descriptors)) {
        struct stat st {};
        if (entry->d_name[0] != '.' &&
            ::fstatat(::dirfd(descriptors), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode) &&
            st.st_dev == id.first && st.st_ino == id.second)
            held = true;
    }
    ::closedir(descriptors);
    return held;
}

// The database the program works on: the open one, else the one the settings name.
QStringList databasePaths() {
    QStringList paths;
    if (clsDatabase* db = modGlobal::Database(); db && !db->DatabaseName().isEmpty())
        paths << db->DatabaseName();
    // Read without GetDatabaseName, which would also move the remembered database folder.
    const QString named = machineSetting(QStringLiteral("Database"), QStringLiteral("NAME"));
    if (!named.isEmpty() && !paths.contains(named))
        paths << named;
    return paths;
}

// The connectors' folder of the logins they remember, in the home folder.
const QString kUserData = QStringLiteral("UserData");

// What a file of that name directly in the home folder is to the program: the connectors and
// the HTTP client keep their settings ("XRBLink.ini", "QLCltNet.ini", ...) and logs there.
KeptFile homeFileKind(const QString& name) {
    if (name.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
        return KeptFile::Settings;
    if (name.endsWith(QLatin1String(".log"), Qt::CaseInsensitive))
        return KeptFile::Log;
    return KeptFile::None;
}

QList<std::pair<QString, KeptFile>> keptFiles() {
    QList<std::pair<QString, KeptFile>> kept;
    const QString print = QStringLiteral("print90.db");
    for (const QString& database : databasePaths()) {
        kept.append({database, KeptFile::Database});
        // Beside the file the name leads to, and beside a link of its name.
        kept.append({FileLock::lockPathFor(database), KeptFile::DatabaseSide});
        kept.append({database + QStringLiteral(".lock"), KeptFile::DatabaseSide});
        // SQLite keeps them beside the file the name leads to, links followed.
        const QString real = QFileInfo(database).canonicalFilePath();
        for (const QString& name : {database, real})
            for (const char* companion : {"-journal", "-wal", "-shm"})
                if (!name.isEmpty())
                    kept.append({name + QLatin1String(companion), KeptFile::DatabaseSide});
        // The backup's and the restore's files beside the database ("x.db" -> "x.db.TMP"; an
        // earlier version's "x.TMP").
        for (const char* side : {"TMP", "NEW", "OLD", "SNP", "OPS"}) {
            kept.append(
                {database.left(database.size() - 3) + QLatin1String(side), KeptFile::DatabaseSide});
            kept.append({database + QLatin1Char('.') + QLatin1String(side), KeptFile::DatabaseSide});
            if (!real.isEmpty() && real != database)
                kept.append({real + QLatin1Char('.') + QLatin1String(side), KeptFile::DatabaseSide});
        }
        // The compaction's copy beside the database, and the restore's files and the
        // compaction's copy beside the file a link of its name leads to.
        for (const char* copy : {"TMP.MDB", "TMP.MDB.lock", "TMP2.MDB", "TMP2.MDB.lock"})
            kept.append({QDir(HomeFolder::folderOf(database)).filePath(QLatin1String(copy)),
                         KeptFile::DatabaseSide});
        if (!real.isEmpty() && real != database) {
            for (const char* side : {"TMP", "OLD"})
                kept.append(
                    {real.left(real.size() - 3) + QLatin1String(side), KeptFile::DatabaseSide});
            for (const char* copy : {"TMP.MDB", "TMP.MDB.lock", "TMP2.MDB", "TMP2.MDB.lock"})
                kept.append(
                    {QFileInfo(real).dir().filePath(QLatin1String(copy)), KeptFile::DatabaseSide});
        }
        kept.append(
            {QDir(HomeFolder::folderOf(database)).filePath(print), KeptFile::PrintDatabase});
    }
    const QString homePrint = HomeFolder::file(print);
    kept.append({homePrint, KeptFile::PrintDatabase});
    for (const char* companion : {"-journal", "-wal", "-shm"})
        kept.append({homePrint + QLatin1String(companion), KeptFile::PrintDatabase});
    for (const RegistryHive hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT}) {
        kept.append({RegistryHives::filePath(hive), KeptFile::Settings});
        kept.append({RegistryHives::filePath(hive) + QStringLiteral(".lock"), KeptFile::Settings});
    }
    kept.append({MLog::logFilePath(), KeptFile::Log});
    // The settings, logs and user data of the connectors and of the HTTP client, in the home
    // folder, by any name they have now.
    const QDir home(HomeFolder::path());
    for (const QFileInfo& file :
         home.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive))
        if (const KeptFile kind = homeFileKind(file.fileName()); kind != KeptFile::None)
            kept.append({file.filePath(), kind});
    for (const QFileInfo& file :
         QDir(home.filePath(kUserData)).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        kept.append({file.filePath(), KeptFile::ConnectorData});
    return kept;
}

// A name not there yet that the program would take for its own.
KeptFile keptPlace(const QString& place) {
    const QFileInfo info(place);
    const QString home = QFileInfo(HomeFolder::path()).canonicalFilePath();
    if (home.isEmpty())
        return KeptFile::None;
    const QString folder = info.path();
    if (folder == home)
        return homeFileKind(info.fileName());
    if (folder == home + QLatin1Char('/') + kUserData)
        return KeptFile::ConnectorData;
    return KeptFile::None;
}

} // namespace

KeptFile KeptFileOf(const QString& vstrPath) {
    if (vstrPath.isEmpty())
        return KeptFile::None;
    // The same file by any name (links, "./" and ".." spellings) when it is there; the same
    // place in the same folder when it is not there yet.
    const auto id = fileIdentity(vstrPath);
    const QString place = placeOf(vstrPath);
    for (const auto& [file, kind] : keptFiles()) {
        const auto other = fileIdentity(file);
        if (id && other ? *id == *other : !id && !place.isEmpty() && place == placeOf(file))
            return kind;
    }
    if (!id && !place.isEmpty())
        if (const KeptFile kind = keptPlace(place); kind != KeptFile::None)
            return kind;
    return id && heldOpen(*id) ? KeptFile::HeldOpen : KeptFile::None;
}

QString KeptFileText(KeptFile vKind) {
    switch (vKind) {
    case KeptFile::None:
        break;
    case KeptFile::Database:
        return modResourceString::GetResText(22111);
    case KeptFile::DatabaseSide:
        return modResourceString::GetResText(22112);
    case KeptFile::PrintDatabase:
        return modResourceString::GetResText(22113);
    case KeptFile::Settings:
        return modResourceString::GetResText(22114);
    case KeptFile::Log:
        return modResourceString::GetResText(22115);
    case KeptFile::HeldOpen:
        return modResourceString::GetResText(22116);
    case KeptFile::ConnectorData:
        return modResourceString::GetResText(22095);
    }
    return QString();
}

namespace {

// A path written with the letter of a diskette drive ("A:x") that no folder stands for.
bool unmappedDriveLetter(const QString& path) {
    return path.size() >= 2 && path[1] == QLatin1Char(':') &&
           (path[0].toUpper() == QLatin1Char('A') || path[0].toUpper() == QLatin1Char('B'));
}

} // namespace

QString TargetRefusal(const QString& vstrPath, int16_t vintKeptMessage) {
    const QString path = MapDrivePath(vstrPath);
    const auto args = [&path](const QString& what) {
        return QList<std::pair<QString, Variant>>{{QStringLiteral("%1"), Variant(path)},
                                                  {QStringLiteral("%2"), Variant(what)}};
    };
    if (path.isEmpty())
        return modResourceString::GetResTextArgs(22117, args(QString()));
    struct stat own {};
    const QByteArray native = QFile::encodeName(path);
    const bool seen = ::lstat(native.constData(), &own) == 0;
    // A name longer than the file system takes would end the write, not be refused by name.
    if (!seen && errno == ENAMETOOLONG)
        return modResourceString::GetResTextArgs(22105, args(QString()));
    const bool link = seen && S_ISLNK(own.st_mode);
    const PathKind kind = KindOfPath(path);
    if (kind == PathKind::NotRegular)
        return NotRegularText(path);
    // A link that leads nowhere would have the new file made wherever it points.
    if (link && kind == PathKind::Missing)
        return modResourceString::GetResTextArgs(22091, args(QString()));
    if (const KeptFile kept = KeptFileOf(path); kept != KeptFile::None)
        return modResourceString::GetResTextArgs(vintKeptMessage, args(KeptFileText(kept)));
    if (kind == PathKind::Missing &&
        (unmappedDriveLetter(path) || !QFileInfo(QFileInfo(path).absolutePath()).isDir()))
        return modResourceString::GetResTextArgs(22117, args(QString()));
    return QString();
}

namespace {

// A name as a message shows it: control characters spelled as their code.
QString shownName(const QString& name) {
    QString shown;
    for (const QChar c : name)
        shown += c.category() == QChar::Other_Control
                     ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                     : QString(c);
    return shown;
}

} // namespace

QString WriteFailureText(const UserFileWriter& vWriter) {
    const QString path = vWriter.target();
    const int error = vWriter.error();
    const auto file = [&path] {
        return QList<std::pair<QString, Variant>>{{QStringLiteral("%1"), Variant(path)}};
    };
    if (vWriter.failure() != UserFileWriter::Failure::None && !vWriter.keptAs().isEmpty()) {
        // A replace cut part way on a disk whose rename is two steps: the earlier file may be
        // gone, and the new one is kept whole under a name the next run knows.
        return modResourceString::GetResTextArgs(
            22084, {{QStringLiteral("%1"), Variant(path)},
                    {QStringLiteral("%2"), Variant(systemErrorText(error))},
                    {QStringLiteral("%3"), Variant(QFile::decodeName(vWriter.keptAs()))}});
    }
    // Refused before anything was touched, for the room a safe replace needs on that disk: the
    // writer's words give what it needs and what the disk has (the disk need not be full).
    if (vWriter.refusedForRoom())
        return vWriter.errorString();
    switch (vWriter.failure()) {
    case UserFileWriter::Failure::None:
        return QString();
    case UserFileWriter::Failure::DanglingLink:
        return modResourceString::GetResTextArgs(22091, file());
    case UserFileWriter::Failure::NoFolder:
        return modResourceString::GetResTextArgs(22117, file());
    case UserFileWriter::Failure::NotRegular:
        if (const QString what = NotRegularText(path); !what.isEmpty())
            return what;
        break;
    default:
        break;
    }
    return WriteFailureText(path, error);
}

QString WriteFailureText(const QString& vstrPath, int vintError) {
    const QList<std::pair<QString, Variant>> file{{QStringLiteral("%1"), Variant(vstrPath)}};
    if (vintError == ENAMETOOLONG)
        return modResourceString::GetResTextArgs(22105, file);
    if (vintError == ENOSPC || vintError == EDQUOT)
        return modResourceString::GetResTextArgs(22107, file);
    return modResourceString::GetResTextArgs(
        22106, {{QStringLiteral("%1"), Variant(vstrPath)},
                {QStringLiteral("%2"), Variant(systemErrorText(vintError))}});
}

QString OutsideNameRefusal(const QString& vstrFolder, const QString& vstrName) {
    bool plain = !vstrName.isEmpty() && vstrName != QLatin1String(".") &&
                 vstrName != QLatin1String("..") && !vstrName.contains(QLatin1Char('/')) &&
                 !vstrName.contains(QLatin1Char('\\')) && !vstrName.contains(QChar(0));
    for (const QChar c : vstrName)
        plain = plain && c.category() != QChar::Other_Control;
    if (!plain)
        return modResourceString::GetResTextArgs(
            22093, {{QStringLiteral("%1"), Variant(shownName(vstrName))}});
    QString folder = MapDrivePath(vstrFolder);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // A link of that name is a target like any other: the file it names is replaced and the
    // link stays, as for a name the user typed.
    return TargetRefusal(folder + vstrName);
}

bool RefuseTarget(const QString& vstrPath, const QString& vstrTitle) {
    const QString why = TargetRefusal(vstrPath);
    if (why.isEmpty())
        return false;
    MLog::WriteLog(vstrTitle + QStringLiteral(" refused: ") + vstrPath);
    MQLGlobal::ShowMessage(vstrTitle, why, MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
    return true;
}

namespace {

// Whether the name itself (not what a link of it leads to) is one the program keeps for
// anything but the database's working files.
bool keptForOtherThanWork(const QString& path) {
    const QString place = placeOf(path);
    if (place.isEmpty())
        return false;
    for (const auto& [file, kind] : keptFiles())
        if (kind != KeptFile::DatabaseSide && place == placeOf(file))
            return true;
    return keptPlace(place) != KeptFile::None;
}

} // namespace

int CreateNewFile(const QString& vstrPath, mode_t vMode, Leftover vLeftover) {
    const QByteArray native = QFile::encodeName(vstrPath);
    constexpr int flags =
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(native.constData(), flags, vMode);
    if (fd < 0 && errno == EEXIST) {
        struct stat st {};
        const bool there = ::lstat(native.constData(), &st) == 0;
        // Beside a user's target only what an earlier run of ours made and no run holds goes
        // (its mark says so, never its name); a link, a FIFO, a device, a file of the user's
        // or a file the program keeps stays as it is. A working name of the database's is the
        // program's alone: whatever is left under it goes (its name only, a link is never
        // followed), a folder and a name the program keeps otherwise excepted.
        const bool removable =
            there && (vLeftover == Leftover::DatabaseWorkFile
                          ? !S_ISDIR(st.st_mode) && !keptForOtherThanWork(vstrPath)
                          : S_ISREG(st.st_mode) && KeptFileOf(vstrPath) == KeptFile::None &&
                                DiskNames::probeWorkFile(native) == DiskNames::WorkFile::Dead);
        if (!removable) {
            errno = EEXIST;
            return -1;
        }
        if (::unlink(native.constData()) != 0)
            return -1;
        fd = ::open(native.constData(), flags, vMode);
    }
    if (fd >= 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // Beside a user's target: held while open and marked as ours, so that a later run
        // takes it only once dead.
        if (vLeftover == Leftover::PlainFileOnly) {
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
            DiskNames::markWorkFile(fd, native);
        }
    }
    return fd;
}

} // namespace MQLFile
