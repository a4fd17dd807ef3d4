#include "OrderFileHandOver.h"

#include "JetDatabase.h"
#include "JetError.h"
#include "MLog.h"
#include "SqliteStatement.h"
#include "SystemErrorText.h"
#include "UserFileWriter.h"
#include "WriterTexts.h"
#include "clsDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <unistd.h>
#include <vector>

namespace {

void (*g_stepHook)(OrderFileHandOver::Step) = nullptr;

// OFH_Disk: the disk the folder lay on when the write began (FolderIdentity::toRecord()), Null
// where it could not be told; an earlier version made the table without it.
const QString kCreateTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS OrderFileHandOvers (OFH_Id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "OFH_OrderId LONG NOT NULL, OFH_FileName LONGTEXT NOT NULL, "
    "OFH_Written BIT NOT NULL DEFAULT 0, OFH_Disk LONGTEXT)");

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

bool hasDiskColumn(sqlite3* handle) {
    SqliteStatement st(handle,
                       QStringLiteral("SELECT 1 FROM pragma_table_info('OrderFileHandOvers') "
                                      "WHERE name = 'OFH_Disk'"));
    return st.step();
}

// A journal an earlier version made gets the column; another program may add it at the same
// time.
void addDiskColumn(sqlite3* handle) {
    if (hasDiskColumn(handle))
        return;
    try {
        execSql(handle,
                QStringLiteral("ALTER TABLE OrderFileHandOvers ADD COLUMN OFH_Disk LONGTEXT"));
    } catch (const std::exception&) {
        if (!hasDiskColumn(handle))
            throw;
    }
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
    try {
        const auto database = m_db.Database();
        database->prepareForWrite();
        sqlite3* handle = database->handle();
        execSql(handle, kCreateTable);
        addDiskColumn(handle);
        SqliteStatement st(handle,
                           QStringLiteral("INSERT INTO OrderFileHandOvers (OFH_OrderId, "
                                          "OFH_FileName, OFH_Written, OFH_Disk) VALUES (?1, ?2, "
                                          "0, ?3)"));
        st.bind(1, Variant(int64_t(vlOrderId)));
        st.bindText(2, m_target);
        if (m_disk.isEmpty())
            st.bind(3, Variant());
        else
            st.bindText(3, m_disk.toRecord());
        st.step();
        m_id = sqlite3_last_insert_rowid(handle);
        return true;
    } catch (const std::exception& e) {
        m_error = writerText(20008, "The writing of the order file could not be recorded: %1",
                             {describe(e)});
        return false;
    }
}

bool OrderFileHandOver::MarkWritten() {
    try {
        const auto database = m_db.Database();
        database->prepareForWrite();
        sqlite3* handle = database->handle();
        SqliteStatement st(handle, QStringLiteral("UPDATE OrderFileHandOvers SET OFH_Written = 1 "
                                                  "WHERE OFH_Id = ?1"));
        st.bind(1, Variant(m_id));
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
    if (!m_disk.isEmpty() && FolderIdentity::of(QFileInfo(m_target).absolutePath()) != m_disk)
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

bool OrderFileHandOver::Recover(clsDatabase& db, QString* rstrError) {
    QStringList problems;
    try {
        const auto database = db.Database();
        if (!database || !database->IsOpen())
            return true;
        sqlite3* handle = database->handle();
        if (sqlite3_db_readonly(handle, "main") == 1 || !tableExists(handle))
            return true;
        struct Entry {
            int64_t id;
            QString target;
            bool written;
            FolderIdentity disk; // empty: not recorded
        };
        std::vector<Entry> entries;
        {
            // An earlier version's journal has no disk: its entries are taken as before.
            SqliteStatement st(handle,
                               QStringLiteral("SELECT OFH_Id, OFH_FileName, OFH_Written, %1 FROM "
                                              "OrderFileHandOvers ORDER BY OFH_Id")
                                   .arg(hasDiskColumn(handle) ? QStringLiteral("OFH_Disk")
                                                              : QStringLiteral("NULL")));
            const auto textOf = [&st](int column) {
                const auto* text =
                    reinterpret_cast<const char*>(sqlite3_column_text(st.get(), column));
                return QString::fromUtf8(text ? text : "");
            };
            while (st.step())
                entries.push_back({sqlite3_column_int64(st.get(), 0), textOf(1),
                                   sqlite3_column_int64(st.get(), 2) != 0,
                                   FolderIdentity::fromRecord(textOf(3))});
        }
        if (entries.empty())
            return true;
        database->prepareForWrite();
        for (const Entry& entry : entries) {
            // A folder that is not there now (an unmounted drive) may hold a file that must
            // still be put in place: the entry waits for a later run.
            if (!QFileInfo(entry.target).dir().exists()) {
                problems << writerText(20001, "The folder %1 does not exist.",
                                       {QFileInfo(entry.target).absolutePath()});
                continue;
            }
            // The folder on another disk than when the write began (the disk taken away, its
            // mount folder left on the disk beneath): what lies on that disk cannot be seen, so
            // the entry waits for it.
            if (!entry.disk.isEmpty()) {
                const QString folder = QFileInfo(entry.target).absolutePath();
                int error = 0;
                const FolderIdentity now = FolderIdentity::of(folder, &error);
                if (now.isEmpty()) {
                    problems << writerText(20029, "The folder %1 cannot be read: %2",
                                           {folder, systemErrorText(error)});
                    continue;
                }
                if (now != entry.disk) {
                    problems << writerText(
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
                        {entry.target, folder, entry.disk.mountPoint, entry.disk.type,
                         now.mountPoint, now.type});
                    continue;
                }
            }
            bool inUse = false;
            // Beside the file the name leads to, as the writer put them, by their bytes.
            UserFileWriter::Leftovers left = UserFileWriter::leftovers(entry.target, &inUse);
            // A folder that could not be read whole (a stick pulled) may hold the file; one the
            // user may not list (a drop folder) showed its pending file by name.
            if (left.unseen()) {
                problems << writerText(
                    20029, "The folder %1 cannot be read: %2",
                    {QFileInfo(entry.target).absolutePath(), systemErrorText(left.error)});
                continue;
            }
            // A living writer (another instance of the program) finishes its own hand-over.
            if (inUse)
                continue;
            if (entry.written && !left.pending.isEmpty()) {
                if (const int error = UserFileWriter::publishPending(entry.target); error != 0) {
                    problems << writerText(20007, "Cannot create %1: %2",
                                           {entry.target, systemErrorText(error)});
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
            for (const QByteArray& file : files)
                if (::unlink(file.constData()) != 0 && errno != ENOENT)
                    kept << QFile::decodeName(file);
            if (!kept.isEmpty()) {
                problems << writerText(20009, "%1 could not be removed.", {kept.join(u", ")});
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
