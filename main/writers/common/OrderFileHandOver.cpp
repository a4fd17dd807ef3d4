#include "OrderFileHandOver.h"

#include "JetDatabase.h"
#include "JetError.h"
#include "MLog.h"
#include "SqliteStatement.h"
#include "SystemErrorText.h"
#include "UserFileWriter.h"
#include "WriterTexts.h"
#include "clsDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void (*g_stepHook)(OrderFileHandOver::Step) = nullptr;

// OFH_Disk: the disk the folder lay on when the write began (FolderIdentity::toRecord()), Null
// where it could not be told; OFH_Volume: that disk's own identity (volumeRecord()).
// OFH_Earlier: the fingerprint of the file under the name when the write began, "none" where
// there was none, "?" where it could not be read; OFH_New: the complete pending file's, set with
// the mark "written". Earlier versions made the table without the last four (Null in their
// entries): each is added where it is missing.
const QString kCreateTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS OrderFileHandOvers (OFH_Id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "OFH_OrderId LONG NOT NULL, OFH_FileName LONGTEXT NOT NULL, "
    "OFH_Written BIT NOT NULL DEFAULT 0, OFH_Disk LONGTEXT, OFH_Volume LONGTEXT, "
    "OFH_Earlier LONGTEXT, OFH_New LONGTEXT)");
const char* const kAddedColumns[] = {"OFH_Disk", "OFH_Volume", "OFH_Earlier", "OFH_New"};

QString describe(const std::exception& e) {
    if (const auto* jet = dynamic_cast<const JetError*>(&e))
        return QStringLiteral("%1 %2").arg(jet->Number).arg(jet->Description);
    return QString::fromLocal8Bit(e.what());
}

bool tableExists(sqlite3* handle) {
    SqliteStatement st(handle,
                       QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                      "name = 'OrderFileHandOvers'"));
    return st.step();
}

bool hasColumn(sqlite3* handle, const char* column) {
    SqliteStatement st(handle,
                       QStringLiteral("SELECT 1 FROM pragma_table_info('OrderFileHandOvers') "
                                      "WHERE name = ?1"));
    st.bindText(1, QString::fromLatin1(column));
    return st.step();
}

// A journal an earlier version made gets the columns; another program may add them at the same
// time.
void addColumns(sqlite3* handle) {
    for (const char* column : kAddedColumns) {
        if (hasColumn(handle, column))
            continue;
        try {
            execSql(handle, QStringLiteral("ALTER TABLE OrderFileHandOvers ADD COLUMN %1 LONGTEXT")
                                .arg(QLatin1String(column)));
        } catch (const std::exception&) {
            if (!hasColumn(handle, column))
                throw;
        }
    }
}

const QString kNoFile = QStringLiteral("none");
const QString kUnread = QStringLiteral("?");

// "<size> <SHA-256>" of the file a path leads to (links followed, as the writer follows them);
// kNoFile where nothing is there; empty with *rerror where it cannot be read or is no regular
// file (EISDIR, EINVAL).
QString fingerprintOf(const QByteArray& path, int* rerror = nullptr) {
    int error = 0;
    int* err = rerror ? rerror : &error;
    *err = 0;
    const QByteArray file = DiskNames::resolve(path);
    struct stat st {};
    if (::lstat(file.constData(), &st) != 0) {
        if (errno == ENOENT)
            return kNoFile;
        *err = errno;
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        *err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return {};
    }
    const int fd =
        ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *err = errno == ENOENT ? 0 : errno;
        return *err == 0 ? kNoFile : QString();
    }
    DiskNames::Fingerprint print;
    const bool read = DiskNames::fingerprintOf(fd, &print, err);
    ::close(fd);
    if (!read)
        return {};
    return QString::fromLatin1(DiskNames::textOf(print));
}

QString fingerprintOf(const QString& path, int* rerror = nullptr) {
    return fingerprintOf(QFile::encodeName(path), rerror);
}

// The disk as the words name it: its type, and its identity where it showed one or could not
// be read.
QString diskWords(const FolderIdentity& disk) {
    if (!disk.volumeLookedFor || (disk.volume.isEmpty() && !disk.volumeUnreadable))
        return disk.type;
    return disk.type + u' ' +
           (disk.volume.isEmpty() ? writerText(21512, "its identity cannot be read") : disk.volume);
}

void dropEntry(sqlite3* handle, int64_t id) {
    SqliteStatement st(handle, QStringLiteral("DELETE FROM OrderFileHandOvers WHERE OFH_Id = ?1"));
    st.bind(1, Variant(id));
    st.step();
}

} // namespace

OrderFileHandOver::OrderFileHandOver(clsDatabase& db) : m_db(db) {}

void OrderFileHandOver::reached(Step step) {
    if (g_stepHook)
        g_stepHook(step);
}

void OrderFileHandOver::setStepHookForTesting(void (*hook)(Step)) {
    g_stepHook = hook;
}

bool OrderFileHandOver::Begin(int32_t vlOrderId, const QString& rstrTarget) {
    m_error.clear();
    m_id = 0;
    // Absolute, so that a recovery started from another folder finds the same file.
    m_target = QFileInfo(rstrTarget).absoluteFilePath();
    m_folderWasThere = QFileInfo(rstrTarget).dir().exists();
    m_disk = m_folderWasThere ? FolderIdentity::of(QFileInfo(m_target).absolutePath())
                              : FolderIdentity();
    // The order keeps the name in a column of 255 characters: a longer one is refused here,
    // before anything is written, not by the database in the middle of the writer's
    // transaction.
    if (rstrTarget.size() > kLongestFileName) {
        m_error = writerText(20049,
                             "The name %1 is longer than the 255 characters an order keeps of its "
                             "file. Choose a shorter name; no file was written.",
                             {rstrTarget});
        return false;
    }
    // A complete order file a recovery kept under the pending name (not the program's any more)
    // is never taken for this write's.
    const QByteArray pending = UserFileWriter::pendingName(m_target);
    if (struct stat st{}; ::lstat(pending.constData(), &st) == 0 &&
                          DiskNames::probeWorkFile(pending) != DiskNames::WorkFile::Dead) {
        m_error = writerText(21511,
                             "The file %1 lies under the name under which the new order file "
                             "waits before it is put in place. Move or rename it; no file was "
                             "written.",
                             {QFile::decodeName(pending)});
        return false;
    }
    if (m_earlier = fingerprintOf(m_target); m_earlier.isEmpty())
        m_earlier = kUnread;
    try {
        const auto database = m_db.Database();
        database->prepareForWrite();
        sqlite3* handle = database->handle();
        execSql(handle, kCreateTable);
        addColumns(handle);
        SqliteStatement st(handle,
                           QStringLiteral("INSERT INTO OrderFileHandOvers (OFH_OrderId, "
                                          "OFH_FileName, OFH_Written, OFH_Disk, OFH_Volume, "
                                          "OFH_Earlier) VALUES (?1, ?2, 0, ?3, ?4, ?5)"));
        st.bind(1, Variant(int64_t(vlOrderId)));
        st.bindText(2, m_target);
        if (m_disk.isEmpty()) {
            st.bind(3, Variant());
            st.bind(4, Variant());
        } else {
            st.bindText(3, m_disk.toRecord());
            st.bindText(4, m_disk.volumeRecord());
        }
        st.bindText(5, m_earlier);
        st.step();
        m_id = sqlite3_last_insert_rowid(handle);
        return true;
    } catch (const std::exception& e) {
        m_error = writerText(20008, "The writing of the order file could not be recorded: %1",
                             {describe(e)});
        return false;
    }
}

bool OrderFileHandOver::HoldsWritten(const QString& target,
                                     const DiskNames::Fingerprint& complete) {
    DiskNames::Fingerprint now;
    return !complete.none() && DiskNames::fingerprintOf(DiskNames::resolve(target), &now) &&
           now == complete;
}

bool OrderFileHandOver::MarkWritten(const DiskNames::Fingerprint* written) {
    // What the recovery puts in place, and only while the target shows what it recorded.
    int error = 0;
    const QString complete = written && !written->none() && !written->sampled()
                                 ? QString::fromLatin1(DiskNames::textOf(*written))
                                 : fingerprintOf(UserFileWriter::pendingName(m_target), &error);
    if (complete.isEmpty() || complete == kNoFile) {
        m_error = writerText(20008, "The writing of the order file could not be recorded: %1",
                             {QFile::decodeName(UserFileWriter::pendingName(m_target)) +
                              QStringLiteral(": ") + systemErrorText(error != 0 ? error : ENOENT)});
        return false;
    }
    try {
        const auto database = m_db.Database();
        database->prepareForWrite();
        sqlite3* handle = database->handle();
        SqliteStatement st(handle, QStringLiteral("UPDATE OrderFileHandOvers SET OFH_Written = 1, "
                                                  "OFH_New = ?2 WHERE OFH_Id = ?1"));
        st.bind(1, Variant(m_id));
        st.bindText(2, complete);
        st.step();
        // Gone when a recovery elsewhere took this write for a dead one: then it must not count.
        if (sqlite3_changes(handle) == 1)
            return true;
        m_error = writerText(20008, "The writing of the order file could not be recorded: %1",
                             {QStringLiteral("OFH_Id %1").arg(m_id)});
    } catch (const std::exception& e) {
        m_error = writerText(20008, "The writing of the order file could not be recorded: %1",
                             {describe(e)});
    }
    return false;
}

bool OrderFileHandOver::nothingLeft(bool pendingToo) const {
    // On another disk now (its own taken away, the mount folder left): what the write left lies
    // where it cannot be seen.
    if (!m_disk.isEmpty() &&
        !m_disk.sameDisk(FolderIdentity::of(QFileInfo(m_target).absolutePath())))
        return false;
    const UserFileWriter::Leftovers left = UserFileWriter::leftovers(m_target);
    const bool unseen = left.unseen() && m_folderWasThere;
    return !unseen && left.temporaries.isEmpty() && (!pendingToo || left.pending.isEmpty());
}

void OrderFileHandOver::keepForRecovery(const char* why) {
    MLog::WriteLog(QStringLiteral("Order file hand-over %1 left for recovery: %2")
                       .arg(m_id)
                       .arg(QLatin1String(why)));
    m_id = 0;
}

void OrderFileHandOver::Abandon(bool filesRemoved) {
    if (m_id == 0)
        return;
    if (!filesRemoved || !nothingLeft(false))
        return keepForRecovery("the files of the abandoned write could not be removed");
    dropOwnEntry();
}

void OrderFileHandOver::End() {
    if (m_id == 0)
        return;
    // The file in place, the pending one may still stand beside it (a stick pulled before it
    // was removed).
    if (!nothingLeft(true))
        return keepForRecovery("its folder still holds the pending file or cannot be read");
    dropOwnEntry();
}

void OrderFileHandOver::dropOwnEntry() {
    try {
        const auto database = m_db.Database();
        database->prepareForWrite();
        dropEntry(database->handle(), m_id);
    } catch (const std::exception& e) {
        MLog::WriteLog(QStringLiteral("Order file hand-over %1 left for recovery: %2")
                           .arg(m_id)
                           .arg(describe(e)));
    }
    m_id = 0;
}

namespace {

struct Entry {
    int64_t id = 0;
    int32_t orderId = 0;
    QString target;
    bool written = false;
    FolderIdentity disk; // empty: not recorded
    QString earlier;     // empty: not recorded (an earlier version's entry)
    QString complete;    // the pending file's, empty: not recorded
};

std::vector<Entry> readEntries(sqlite3* handle, const QString& where = QString()) {
    // An earlier version's journal lacks columns: its entries are taken as before.
    QStringList columns;
    for (const char* column : kAddedColumns)
        columns << (hasColumn(handle, column) ? QLatin1String(column) : QStringLiteral("NULL"));
    SqliteStatement st(handle, QStringLiteral("SELECT OFH_Id, OFH_OrderId, OFH_FileName, "
                                              "OFH_Written, %1 FROM OrderFileHandOvers %2 ORDER "
                                              "BY OFH_Id")
                                   .arg(columns.join(u", "), where));
    const auto textOf = [&st](int column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), column));
        return QString::fromUtf8(text ? text : "");
    };
    std::vector<Entry> entries;
    while (st.step())
        entries.push_back({sqlite3_column_int64(st.get(), 0),
                           int32_t(sqlite3_column_int64(st.get(), 1)), textOf(2),
                           sqlite3_column_int64(st.get(), 3) != 0,
                           FolderIdentity::fromRecord(textOf(4), textOf(5)), textOf(6), textOf(7)});
    return entries;
}

// The order as the words name it: its name, else its number.
QString orderName(sqlite3* handle, int32_t orderId) {
    try {
        SqliteStatement st(handle,
                           QStringLiteral("SELECT ORD_Description FROM Orders WHERE ORD_Id = ?1"));
        st.bind(1, Variant(int64_t(orderId)));
        if (st.step()) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
            if (text && *text)
                return QString::fromUtf8(text);
        }
    } catch (const std::exception&) {
    }
    return QString::number(orderId);
}

// The words of one entry, naming its order.
QString aboutOrder(sqlite3* handle, const Entry& entry, const QString& words) {
    return writerText(21510, "Order %1: %2", {orderName(handle, entry.orderId), words});
}

// A complete order file the recovery keeps under its pending name for the user: no longer
// marked as the program's, so that no later write takes it.
void keepForTheUser(const QByteArray& pending) {
    DiskNames::unmarkWorkFile(pending);
}

bool removeAll(const QList<QByteArray>& files, QStringList* rkept) {
    for (const QByteArray& file : files)
        if (::unlink(file.constData()) != 0 && errno != ENOENT)
            *rkept << QFile::decodeName(file);
    return rkept->isEmpty();
}

} // namespace

bool OrderFileHandOver::Recover(clsDatabase& db, QString* rstrError, QList<Waiting>* rwaiting) {
    QStringList problems;
    if (rwaiting)
        rwaiting->clear();
    try {
        const auto database = db.Database();
        if (!database || !database->IsOpen())
            return true;
        sqlite3* handle = database->handle();
        if (sqlite3_db_readonly(handle, "main") == 1 || !tableExists(handle))
            return true;
        const std::vector<Entry> entries = readEntries(handle);
        if (entries.empty())
            return true;
        database->prepareForWrite();
        for (const Entry& entry : entries) {
            const QString folder = QFileInfo(entry.target).absolutePath();
            // The entry stays for a later run; the user is told why and may let it go.
            const auto wait = [&](const QString& words) {
                problems << aboutOrder(handle, entry, words);
                if (rwaiting)
                    rwaiting->append({entry.id, entry.orderId, entry.target, entry.written});
            };
            // A folder that is not there now (an unmounted drive) may hold a file that must
            // still be put in place: the entry waits for a later run.
            if (!QFileInfo(entry.target).dir().exists()) {
                wait(entry.written
                         ? writerText(21518,
                                      "The order is recorded as written, but its file %1 is not "
                                      "in place yet: the folder %2 does not exist (is its disk "
                                      "not mounted?). The file is put in place once the folder "
                                      "is there again.",
                                      {entry.target, folder})
                         : writerText(21520,
                                      "The write of its file %1 was interrupted, and the folder "
                                      "%2 does not exist now (is its disk not mounted?). What "
                                      "the write left there is removed once the folder is there "
                                      "again; the order stays recorded as unwritten.",
                                      {entry.target, folder}));
                continue;
            }
            // The folder on another disk than when the write began (the disk taken away, its
            // mount folder left on the disk beneath, or another stick mounted there): what lies
            // on that disk cannot be seen, so the entry waits for it.
            if (!entry.disk.isEmpty()) {
                int error = 0;
                const FolderIdentity now = FolderIdentity::of(folder, &error);
                if (now.isEmpty()) {
                    wait(writerText(20029, "The folder %1 cannot be read: %2",
                                    {folder, systemErrorText(error)}));
                    continue;
                }
                if (!entry.disk.sameDisk(now)) {
                    wait(writerText(
                        entry.written ? 20050 : 20052,
                        entry.written
                            ? "When the order file %1 was written, the folder %2 lay on the disk "
                              "mounted at %3 (%4); now it lies on the disk mounted at %5 (%6). "
                              "The file is put in place once that disk is mounted at %3 again."
                            : "When the write of the order file %1 began, the folder %2 lay on "
                              "the disk mounted at %3 (%4); now it lies on the disk mounted at "
                              "%5 (%6). What the interrupted write left there is removed once "
                              "that disk is mounted at %3 again; the order stays recorded as "
                              "unwritten.",
                        {entry.target, folder, entry.disk.mountPoint, diskWords(entry.disk),
                         now.mountPoint, diskWords(now)}));
                    continue;
                }
            }
            bool inUse = false;
            // Beside the file the name leads to, as the writer put them, by their bytes.
            UserFileWriter::Leftovers left = UserFileWriter::leftovers(entry.target, &inUse);
            // A folder that could not be read whole (a stick pulled) may hold the file; one the
            // user may not list (a drop folder) showed its pending file by name.
            if (left.unseen()) {
                wait(writerText(20029, "The folder %1 cannot be read: %2",
                                {folder, systemErrorText(left.error)}));
                continue;
            }
            // A living writer (another instance of the program) finishes its own hand-over.
            if (inUse)
                continue;
            const QByteArray pendingName = UserFileWriter::pendingName(entry.target);
            // A copy of the write's that the disk lists but cannot read (ntfs-3g after a cut)
            // is no writer's: the write is finished all the same, and the user told.
            for (const QByteArray& name : left.unreadable)
                problems << aboutOrder(
                    handle, entry,
                    !entry.written
                        ? writerText(21450,
                                     "Beside the file %1 the disk lists the file %2, which an "
                                     "interrupted step left, but cannot read it. The disk needs "
                                     "a check (a disk check, chkdsk on Windows): only that "
                                     "removes %2. Keep %1; the program leaves %2 as it is.",
                                     {entry.target, QFile::decodeName(name)})
                        : writerText(
                              21454,
                              "Beside its file %1 the disk lists the file %2, which an "
                              "interrupted write of it left, but cannot read it. The disk needs "
                              "a check (a disk check, chkdsk on Windows): only that removes %2, "
                              "which the program leaves as it is. Keep %1, and %3 while it is "
                              "there: it holds the complete order file until that is in place.",
                              {entry.target, QFile::decodeName(name),
                               QFile::decodeName(pendingName)}));
            if (entry.written && !entry.complete.isEmpty()) {
                // What the disk shows now, against what the entry recorded.
                int error = 0;
                QString target = fingerprintOf(entry.target, &error);
                if (target.isEmpty() && error != EISDIR && error != EINVAL) {
                    wait(writerText(20007, "Cannot create %1: %2",
                                    {entry.target, systemErrorText(error)}));
                    continue;
                }
                int pendingError = 0;
                const QString pending =
                    left.pending.isEmpty() ? QString() : fingerprintOf(left.pending, &pendingError);
                if (!left.pending.isEmpty() && pending.isEmpty()) {
                    wait(writerText(20007, "Cannot create %1: %2",
                                    {entry.target, systemErrorText(pendingError)}));
                    continue;
                }
                const bool earlierThere =
                    target == kNoFile || (target == entry.earlier && entry.earlier != kUnread);
                if (target != entry.complete && earlierThere && pending == entry.complete) {
                    // The earlier file, still the recorded one, is superseded: a disk that
                    // cannot rename over its name (ntfs-3g, after a cut rename) takes the new
                    // file once that name has gone, or into the file under it.
                    DiskNames::Fingerprint earlier;
                    const bool known =
                        target != kNoFile &&
                        DiskNames::fingerprintOf(DiskNames::resolve(entry.target), &earlier);
                    const int placed =
                        UserFileWriter::publishPending(entry.target, known ? &earlier : nullptr);
                    if (placed != 0) {
                        wait(writerText(20007, "Cannot create %1: %2",
                                        {entry.target, systemErrorText(placed)}));
                        continue;
                    }
                    left.pending.clear();
                    target = entry.complete;
                    MLog::WriteLog(QStringLiteral("Order file put in place after an "
                                                  "interruption: ") +
                                   entry.target);
                }
                if (target != entry.complete) {
                    // Changed since, or the complete file not there: nothing is touched, and
                    // the user is told once; a pending file stays under its name, the user's.
                    if (!left.pending.isEmpty()) {
                        keepForTheUser(left.pending);
                        problems << aboutOrder(
                            handle, entry,
                            writerText(21522,
                                       "The order is recorded as written, but neither its file "
                                       "%1 nor %2 holds what was recorded (a file was written "
                                       "there since). Nothing was replaced: %1 stays as it is, "
                                       "and %2 is kept under its name.",
                                       {entry.target, QFile::decodeName(left.pending)}));
                        left.pending.clear();
                    } else {
                        problems << aboutOrder(
                            handle, entry,
                            writerText(21524,
                                       "The order is recorded as written, but its file %1 does "
                                       "not hold it, and its complete copy %2 is not there. %1 "
                                       "stays as it is; write the order again.",
                                       {entry.target, QFile::decodeName(pendingName)}));
                    }
                } else if (!left.pending.isEmpty() && pending != entry.complete) {
                    // The file in place; beside it something else under the pending name.
                    keepForTheUser(left.pending);
                    left.pending.clear();
                }
            } else if (entry.written && !left.pending.isEmpty()) {
                // An earlier version's entry: as it did.
                if (const int error = UserFileWriter::publishPending(entry.target); error != 0) {
                    wait(writerText(20007, "Cannot create %1: %2",
                                    {entry.target, systemErrorText(error)}));
                    continue;
                }
                left.pending.clear();
                MLog::WriteLog(QStringLiteral("Order file put in place after an interruption: ") +
                               entry.target);
            }
            QList<QByteArray> files = left.temporaries;
            if (!left.pending.isEmpty())
                files << left.pending;
            QStringList kept;
            if (!removeAll(files, &kept)) {
                wait(writerText(20009, "%1 could not be removed.", {kept.join(u", ")}));
                continue;
            }
            dropEntry(handle, entry.id);
        }
    } catch (const std::exception& e) {
        problems << describe(e);
    }
    if (problems.isEmpty())
        return true;
    const QString text = problems.join(u'\n');
    MLog::WriteLog(QStringLiteral("Order file recovery: ") + text);
    if (rstrError)
        *rstrError = text;
    return false;
}

bool OrderFileHandOver::LetGo(clsDatabase& db, const QList<Waiting>& waiting, QString* rstrDone) {
    QStringList said;
    bool ok = true;
    try {
        const auto database = db.Database();
        if (!database || !database->IsOpen())
            return false;
        sqlite3* handle = database->handle();
        if (sqlite3_db_readonly(handle, "main") == 1 || !tableExists(handle))
            return false;
        database->prepareForWrite();
        for (const Waiting& one : waiting) {
            // Only the entry the user was shown, as it was shown.
            const std::vector<Entry> entries =
                readEntries(handle, QStringLiteral("WHERE OFH_Id = %1").arg(one.entry));
            if (entries.empty() || entries.front().target != one.target ||
                entries.front().written != one.written)
                continue;
            const Entry& entry = entries.front();
            // What the program can see of the write where the folder is the recorded disk's.
            const QString folder = QFileInfo(entry.target).absolutePath();
            const bool seen =
                QFileInfo(folder).isDir() &&
                (entry.disk.isEmpty() || entry.disk.sameDisk(FolderIdentity::of(folder)));
            QString kept;
            if (seen) {
                bool inUse = false;
                const UserFileWriter::Leftovers left =
                    UserFileWriter::leftovers(entry.target, &inUse);
                if (inUse)
                    continue;
                QList<QByteArray> files = left.temporaries;
                if (!left.pending.isEmpty()) {
                    // The complete file of an order recorded as written is the user's now.
                    if (entry.written) {
                        keepForTheUser(left.pending);
                        kept = QFile::decodeName(left.pending);
                    } else {
                        files << left.pending;
                    }
                }
                QStringList notRemoved;
                removeAll(files, &notRemoved);
            }
            dropEntry(handle, entry.id);
            MLog::WriteLog(QStringLiteral("Order file hand-over %1 let go by the user: %2")
                               .arg(entry.id)
                               .arg(entry.target));
            said << aboutOrder(
                handle, entry,
                kept.isEmpty()
                    ? writerText(21526, "It no longer waits for its file %1.", {entry.target})
                    : writerText(21527,
                                 "It no longer waits for its file %1; its "
                                 "complete file is kept under the name %2.",
                                 {entry.target, kept}));
        }
    } catch (const std::exception& e) {
        said << describe(e);
        ok = false;
    }
    if (rstrDone)
        *rstrDone = said.join(u'\n');
    return ok;
}
