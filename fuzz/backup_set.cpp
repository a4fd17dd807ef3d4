// Backup sets restored over a real database file, as the Restore command does. The first byte
// chooses the set: 0 the rest of the input is the set file itself; 1 and 2 the rest is a list
// of changes (a four-byte position and a byte to mix in) to a set that a backup of this
// version wrote (1) or to the same database under an older set's header without a digest (2);
// the bytes after the last whole change are added to the set's end.
// A set is restored exactly, or it is refused and the database is byte for byte as it was.

#include "BackupVolumes.h"
#include "CBackupRestore.h"
#include "CommonDialog.h"
#include "DbResources.h"
#include "JetDatabase.h"
#include "MQLGlobal.h"
#include "SqliteStatement.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// One client only: a restored set with several asks the user for one.
const char* const kFixture =
    "INSERT INTO Clients (CLI_Id, CLI_Name, CLI_BookkeepingId) VALUES (1, 'Muster & Co', 1);"
    "INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_Name, CRE_Address1, CRE_City) VALUES "
    "(1, 1, 'Lieferant AG', 'Bahnhofstrasse 9', 'Zürich');";

class GivenFile : public CommonDialog {
public:
    QString path;

protected:
    bool choose(QWidget*, bool) override {
        FileName = path;
        return true;
    }
};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// What the restore leaves of a database, read back through SQLite: the rows of the tables a
// restore does not clean up.
QByteArray contentsOf(const QString& path) {
    sqlite3* db = nullptr;
    QByteArray out;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        registerDatabaseFunctions(db);
        for (const char* sql : {"PRAGMA integrity_check", "SELECT * FROM Clients",
                                "SELECT * FROM Creditors", "SELECT * FROM Banks"}) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
                out += "error\n";
                continue;
            }
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const auto* t = sqlite3_column_text(st, i);
                    out += t ? reinterpret_cast<const char*>(t) : "<null>";
                    out += '|';
                }
                out += '\n';
            }
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return out;
}

struct Home {
    TestDatabase file{QString::fromUtf8(kFixture)};
    clsDatabase db;
    QString setPath;
    QByteArray original; // the database file before every input
    QByteArray currentSet; // written by a backup of this version
    QByteArray olderSet;   // the same database under the header of a set without a digest
    QByteArray restored;   // the contents after a restore of the unchanged set

    Home() {
        MQLGlobal::setMessageHandler([](const MQLGlobal::MessageRequest& r) {
            return MQLGlobal::buttonsOfStyle(r.style).value(0, MQLGlobal::vbOK);
        });
        if (!db.Initialize(file.path(), QString(), QStringLiteral("admin"), QString(), true,
                           false) ||
            !db.OpenDatabase(true, false, true))
            fail("the database does not open");
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster & Co"));
        setPath = QFileInfo(file.path()).absoluteDir().filePath(QStringLiteral("fuzz.ql9"));
        GivenFile dialog;
        dialog.path = setPath;
        CBackupRestore backup;
        backup.Backup(dialog, false);
        if (!backup.Succeeded())
            fail("no backup to start from");
        currentSet = readAll(setPath);
        BackupVolumes::Header head;
        BackupVolumes::parseHeader(currentSet, head);
        const QByteArray payload = currentSet.mid(head.Length());
        olderSet = BackupVolumes::header("QUILLORA9.0", 1, qint32(payload.size())) + payload;
        db.CloseDataBase();
        original = readAll(file.path());
        if (!db.OpenDatabase(true, false, true))
            fail("the database does not open again");
        if (!restore(currentSet))
            fail("the unchanged set is not restored");
        restored = contentsOf(file.path());
        putBack();
    }
    bool restore(const QByteArray& set) {
        if (!writeAll(setPath, set))
            fail("the set cannot be written");
        GivenFile dialog;
        dialog.path = setPath;
        CBackupRestore operation;
        const bool ok = operation.Restore(dialog);
        CBackupRestore::WaitForBackgroundWork();
        return ok;
    }
    // The database as it was before the input.
    void putBack() {
        db.CloseDataBase();
        if (!writeAll(file.path(), original) || !db.OpenDatabase(true, false, true))
            fail("the database cannot be put back");
    }
};

Home& home() {
    static Home value;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    Home& h = home();
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const int mode = data[0] % 3;
    QByteArray set;
    bool changed = false;
    if (mode == 0) {
        set = input;
    } else {
        set = mode == 1 ? h.currentSet : h.olderSet;
        for (qsizetype i = 0; i + 5 <= input.size(); i += 5) {
            quint32 at = 0;
            for (int k = 0; k < 4; ++k)
                at |= quint32(quint8(input[i + k])) << (8 * k);
            const char mix = input[i + 4];
            if (mix == 0)
                continue;
            set[qsizetype(at % quint32(set.size()))] ^= mix;
        }
        set += input.right(input.size() % 5);
        changed = set != (mode == 1 ? h.currentSet : h.olderSet);
    }
    const bool ok = h.restore(set);
    h.db.CloseDataBase();
    const QByteArray after = readAll(h.file.path());
    if (!h.db.OpenDatabase(true, false, true))
        fail("the database does not open after the restore");
    if (!ok) {
        if (after != h.original)
            fail("a refused set changed the database");
        if (mode != 0 && !changed)
            fail("an unchanged set was refused");
    } else {
        // A set of this version with a changed byte never passes its digest.
        if (mode == 1 && changed)
            fail("a changed set of this version was restored");
        const QByteArray contents = contentsOf(h.file.path());
        if (!contents.startsWith("ok|\n"))
            fail(("a restored database is not sound: " + contents.left(200)).constData());
        if (mode != 0 && !changed && contents != h.restored)
            fail("an unchanged set was not restored exactly");
        h.putBack();
    }
    return 0;
}
