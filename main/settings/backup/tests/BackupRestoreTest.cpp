// Backup and restore on a real database file: the round trip, the clean-up after a restore,
// every refused set leaving the database as it was, the automatic backup at program end, the
// clean-up of an interrupted operation, and kill -9 trials at random instants.

#include "BackupTestSupport.h"
#include "BackupVolumes.h"
#include "CBackupRestore.h"
#include "CMain.h"
#include "CMainComponent.h"
#include "CaseBlindDisk.h"
#include "CommonDialog.h"
#include "ConvertText.h"
#include "DbResources.h"
#include "DiskNames.h"
#include "FifoWatchdog.h"
#include "FileConditions.h"
#include "FileLock.h"
#include "FileSizeLimit.h"
#include "FillerDatabase.h"
#include "JetDatabase.h"
#include "JetEngine.h"
#include "JetRecordset.h"
#include "KilledChild.h"
#include "MLog.h"
#include "MQLFile.h"
#include "OldDatabaseBuilder.h"
#include "PullableExt4Disk.h"
#include "RegistryHive.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "SmallDisk.h"
#include "TestDatabase.h"
#include "UnixSocketFile.h"
#include "UserFileWriter.h"
#include "WriteConditions.h"
#include "clsDatabase.h"
#include "frmSelectClient.h"
#include "modGlobal.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace BackupVolumes;

namespace {

// The file dialog answered with a given path (or Cancel), remembering how it was set up.
class ScriptedDialog : public CommonDialog {
public:
    QString answer;
    bool cancel = false;
    int shown = 0;
    bool lastWasSave = false;
    CommonDialog asShown;

protected:
    bool choose(QWidget*, bool save) override {
        ++shown;
        lastWasSave = save;
        asShown = *this;
        if (cancel)
            return false;
        FileName = answer;
        return true;
    }
};

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Files of the folder that a backup or restore may leave: beside the database (its name
// without the extension), sets and parts of sets. The database and its lock are not listed.
QStringList strayFiles(const QString& database) {
    const QFileInfo info(database);
    QStringList out;
    for (const QString& name : QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden)) {
        if (name == info.fileName() || name == info.fileName() + QStringLiteral(".lock"))
            continue;
        if (name.startsWith(info.completeBaseName()) || name.endsWith(QStringLiteral(".part")) ||
            name.endsWith(QStringLiteral(".ql9")))
            out << name;
    }
    return out;
}

// Answers the next client choice as it shows.
void answerClientChoice(std::function<void(frmSelectClient*)> answer) {
    ShownWindows::next<frmSelectClient>(std::move(answer));
}

// While it lives, answers a client choice that should not come (a refused set has nothing to
// choose from) and notes that it came, so that a wrongly accepted set fails the test instead
// of waiting for the user.
class UnexpectedClientChoice {
public:
    UnexpectedClientChoice()
        : m_shown([this](QWidget* w) {
              if (auto* choice = qobject_cast<frmSelectClient*>(w)) {
                  shown = true;
                  choice->cmdOK_Click();
              }
          }) {}
    bool shown = false;

private:
    ShownWindows m_shown;
};

// A set file holding the given payload bytes under the given set header.
QByteArray setOf(const QByteArray& payload, const QByteArray& setHeader = kSetHeader) {
    return header(setHeader, 1, qint32(payload.size())) + payload;
}

// A message of the string table with its %1, %2, ... filled in.
QString resText(int number, const QStringList& args = {}) {
    QString text = modResourceString::GetResText(int16_t(number));
    for (int i = 0; i < args.size(); ++i)
        text.replace(QStringLiteral("%") + QString::number(i + 1), args[i]);
    return text;
}

// The one message that ends a failed restore: why, then that it was aborted and the database
// left as it was.
QString abortedBecause(const QString& why) {
    return why + QStringLiteral("\n\n") + modResourceString::GetResText(1652) +
           QStringLiteral("\n") + modResourceString::GetResText(22164);
}

const char* const kRestoreFixture = R"sql(
INSERT INTO Clients (CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId) VALUES
    (3, 'Dritt AG', 'Zweiter Mandant', 1);
INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_BankId, DEB_AccountNr, DEB_Description1, DEB_Name,
                      DEB_CurrencyCode) VALUES (5, 3, 1, 'CH5600700110099999999', 'Konto Dritt',
                      'Dritt AG', 'CHF');
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_Type, PAY_SubType, PAY_State,
                      PAY_DueDate, PAY_AmountCHF, PAY_CurrencyCode, PAY_UUID) VALUES
    (8, 5, 2, 7, 207, 2, '2024-05-01 00:00:00', 10, 'CHF', 'U8'),
    (9, 5, 2, 7, 207, 3, '2024-05-02 00:00:00', 11, 'CHF', 'U9'),
    (10, 1, 1, 5, 105, 2, '2024-05-03 00:00:00', 12, 'CHF', 'U10');
INSERT INTO PmntTemplates (PTM_Id, PTM_ClientId, PTM_CreditorId, PTM_Type, PTM_SubType) VALUES
    (1, 1, 1, 5, 105), (2, 3, 2, 7, 207);
INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_State, ORD_Type) VALUES
    (2, 3, 'Importiert', 1, 8), (3, 3, 'Importiert 9', 1, 9), (4, 3, 'Eigener', 1, 7);
)sql";

class BackupRestoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_language = modResourceString::GetLanguage();
        modResourceString::SetLanguage(modResourceString::LanguageEnglish);
        modGlobal::ResetSession();
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastErrorDescription().toStdString();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modGlobal::SetCurrentUserId(1);
    }
    void TearDown() override {
        db.CloseDataBase();
        modGlobal::SetDatabase(nullptr);
        modGlobal::ResetSession();
        // The next test (of any fixture) finds the language as this one found it.
        modResourceString::SetLanguage(m_language);
    }
    QString home(const QString& name) const {
        return QFileInfo(testDb.path()).absoluteDir().filePath(name);
    }
    QString one(const char* sql) const { return queryOne(testDb.path(), sql); }
    bool exec(const QString& sql) { return db.Execute(sql, Variant(128)); }

    // A backup to the home folder, answered as a user would.
    QString backup(const QString& name = QStringLiteral("set.ql9")) {
        ScriptedDialog dialog;
        dialog.answer = home(name);
        ScopedMessageAnswers answers;
        CBackupRestore operation;
        operation.Backup(dialog, false);
        EXPECT_TRUE(operation.Succeeded());
        EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1563));
        return dialog.answer;
    }

    // A backup from the dialog to the given path that must not complete; the prompts it shows.
    QStringList failingBackupTo(const QString& path) {
        ScriptedDialog dialog;
        dialog.answer = path;
        ScopedMessageAnswers answers;
        CBackupRestore operation;
        operation.Backup(dialog, false);
        EXPECT_FALSE(operation.Succeeded());
        QStringList prompts;
        for (const MQLGlobal::MessageRequest& r : answers.requests())
            prompts << r.prompt;
        return prompts;
    }
    // The automatic backup at program end, due now, to the given path; the prompts it shows.
    QStringList autobackupTo(const QString& path) {
        modRegistryApp::SetRegLong(QStringLiteral("Options"), QStringLiteral("Autobackup"), -1);
        modRegistryApp::SetRegLong(QStringLiteral("Options"), QStringLiteral("AutobackupInterval"),
                                   0);
        modRegistryApp::SetRegString(QStringLiteral("Options"), QStringLiteral("AutobackupPath"),
                                     path);
        ScriptedDialog dialog;
        dialog.cancel = true;
        ScopedMessageAnswers answers;
        CBackupRestore::RunAutobackupAtProgramEnd(dialog, nullptr);
        EXPECT_EQ(dialog.shown, 0);
        QStringList prompts;
        for (const MQLGlobal::MessageRequest& r : answers.requests())
            prompts << r.prompt;
        return prompts;
    }
    QByteArray databaseBytes() {
        db.CloseDataBase();
        const QByteArray bytes = fileBytes(testDb.path());
        EXPECT_TRUE(db.OpenDatabase(true, false, true));
        return bytes;
    }

    // What the steps on a database reached by a name of its own expect.
    struct NamedSteps {
        QString set;         // the set the restore takes
        QString payments;    // the payments the database holds
        const char* suffix;  // the working name it carries
        bool link;           // the name is a link to the file
        bool backupRefused;  // the backup needs that name
        bool restoreRefused; // the restore needs that name
    };
    bool stepsKeepTheDatabase(const QString& name, const NamedSteps& steps);

    TestDatabase testDb{TestDatabase::basicFixture() + QString::fromUtf8(kRestoreFixture)};
    clsDatabase db;
    int16_t m_language = modResourceString::LanguageGerman;
};

} // namespace

TEST_F(BackupRestoreTest, BackupWritesASetOfAConsistentSnapshotAndRestoreBringsItBack) {
    ScriptedDialog dialog;
    dialog.answer = home(QStringLiteral("Sicherung.ql9"));
    {
        ScopedMessageAnswers answers;
        CBackupRestore operation;
        operation.Backup(dialog, false);
        EXPECT_TRUE(operation.Succeeded());
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().title, modResourceString::GetResText(240));
        EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1563));
    }
    // The dialog as the backup sets it up.
    EXPECT_TRUE(dialog.lastWasSave);
    EXPECT_EQ(dialog.asShown.FileName, QStringLiteral("Quillora.ql9"));
    EXPECT_EQ(dialog.asShown.DefaultExt, QStringLiteral("ql9"));
    EXPECT_EQ(dialog.asShown.Flags, 0x804);
    EXPECT_TRUE(
        dialog.asShown.Filter.startsWith(QStringLiteral("QUILLORA Backup files (*.ql9)|*.ql9")));
    ASSERT_TRUE(db.Database() && db.Database()->IsOpen());
    EXPECT_EQ(strayFiles(testDb.path()), QStringList{QStringLiteral("Sicherung.ql9")});

    // The set holds a whole SQLite database with the data of the moment.
    const QByteArray set = fileBytes(dialog.answer);
    Header head;
    ASSERT_TRUE(parseHeader(set, head));
    EXPECT_EQ(head.set, QByteArray(kSetHeader));
    EXPECT_EQ(head.volume, 1);
    ASSERT_TRUE(head.hasDigest);
    EXPECT_EQ(head.length, set.size() - kHeaderLength - kDigestLength);
    // SHA-256 over the set header, the length field and the database bytes.
    EXPECT_EQ(head.digest, QCryptographicHash::hash(set.left(11) + set.mid(14, 4) + set.mid(50),
                                                    QCryptographicHash::Sha256));
    const QString payload = home(QStringLiteral("payload.db"));
    writeFile(payload, set.mid(kHeaderLength + kDigestLength));
    EXPECT_EQ(queryOne(payload, "PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_EQ(queryOne(payload, "SELECT COUNT(*) FROM Payments"), QStringLiteral("10"));
    EXPECT_EQ(QFileInfo(dialog.answer).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());

    // Changes after the backup are gone after the restore.
    ASSERT_TRUE(exec(QStringLiteral("DELETE FROM Payments WHERE PAY_Id = 3")));
    ASSERT_TRUE(exec(QStringLiteral("UPDATE Clients SET CLI_Name = 'Geändert' WHERE CLI_Id = 1")));
    ScriptedDialog open;
    open.answer = dialog.answer;
    ScopedMessageAnswers answers;
    CBackupRestore restore;
    // The client choice comes up (three clients): the current one is taken.
    answerClientChoice([](frmSelectClient* choice) { choice->cmdOK_Click(); });
    EXPECT_TRUE(restore.Restore(open));
    EXPECT_FALSE(open.lastWasSave);
    EXPECT_EQ(open.asShown.Flags, 0x1804);
    EXPECT_EQ(open.asShown.FileName, QStringLiteral("*.ql9"));
    ASSERT_GE(answers.count(), 2);
    EXPECT_EQ(answers.requests()[0].prompt, modResourceString::GetResText(1657));
    EXPECT_EQ(answers.requests()[1].prompt, modResourceString::GetResText(1653));
    ASSERT_TRUE(db.Database() && db.Database()->IsOpen());
    EXPECT_EQ(one("SELECT CLI_Name FROM Clients WHERE CLI_Id = 1"), QStringLiteral("Muster AG"));
    EXPECT_EQ(one("SELECT COUNT(*) FROM Payments WHERE PAY_Id = 3"), QStringLiteral("1"));
    EXPECT_EQ(one("PRAGMA integrity_check"), QStringLiteral("ok"));
    // The replaced database goes on a second thread; until then it is the safety copy.
    CBackupRestore::WaitForBackgroundWork();
    EXPECT_EQ(strayFiles(testDb.path()), QStringList{QStringLiteral("Sicherung.ql9")});
}

TEST_F(BackupRestoreTest, TheRestoreDialogOpensWhereTheLastBackupWasWritten) {
    // Before any backup, in the database's folder.
    ScriptedDialog first;
    first.cancel = true;
    EXPECT_FALSE(CBackupRestore().Restore(first));
    EXPECT_EQ(first.asShown.InitDir, modRegistryApp::GetDatabaseDirectory());
    // After backups into two folders, in the last one's.
    for (const char* folder : {"usb", "sets"}) {
        ASSERT_TRUE(QDir().mkpath(home(QString::fromLatin1(folder))));
        ScriptedDialog save;
        save.answer = home(QString::fromLatin1(folder) + QStringLiteral("/Quillora.ql9"));
        ScopedMessageAnswers answers;
        CBackupRestore operation;
        operation.Backup(save, false);
        ASSERT_TRUE(operation.Succeeded());
    }
    ScriptedDialog open;
    open.cancel = true;
    EXPECT_FALSE(CBackupRestore().Restore(open));
    EXPECT_EQ(QDir(open.asShown.InitDir).canonicalPath(), QDir(home("sets")).canonicalPath());
}

TEST_F(BackupRestoreTest, RestoreCleansUpAsTheSetComesFromAnotherInstallation) {
    const QString set = backup();
    modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
    ScriptedDialog open;
    open.answer = set;
    ScopedMessageAnswers answers;
    // The client choice lists every client of the bookkeeping; the user takes "Dritt AG".
    bool chosen = false;
    answerClientChoice([&](frmSelectClient* choice) {
        EXPECT_FALSE(choice->cmdCancel()->isVisible());
        for (int row = 0; row < choice->grdsClients()->model()->rowCount(); ++row) {
            const QModelIndex index = choice->grdsClients()->model()->index(row, 0);
            if (index.data().toString() == QStringLiteral("Dritt AG")) {
                choice->grdsClients()->setCurrentIndex(index);
                chosen = true;
            }
        }
        choice->cmdOK_Click();
    });
    CBackupRestore restore;
    ASSERT_TRUE(restore.Restore(open));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(modGlobal::CurrentClientId(), 3);
    EXPECT_EQ(modGlobal::CurrentUserId(), 0);
    struct Expect {
        const char* sql;
        const char* value;
    };
    const Expect expects[] = {
        {"SELECT COUNT(*) FROM Signatures", "0"},
        {"SELECT COUNT(*) FROM Users", "0"},
        {"SELECT COUNT(*) FROM Payments WHERE PAY_State = 2", "0"},
        {"SELECT COUNT(*) FROM Orders WHERE ORD_Type >= 8", "0"},
        {"SELECT group_concat(ORD_Id) FROM Orders WHERE ORD_ClientId = 3", "4"},
        {"SELECT group_concat(CLI_Id) FROM Clients", "3"},
        {"SELECT group_concat(DEB_Id) FROM Debitors", "5"},
        {"SELECT group_concat(PAY_Id || ':' || PAY_State) FROM (SELECT * FROM Payments ORDER BY "
         "PAY_Id)",
         "8:1,9:3"},
        {"SELECT group_concat(PTM_Id) FROM PmntTemplates", "2"},
        {"PRAGMA integrity_check", "ok"},
        {"PRAGMA foreign_key_check", "<none>"},
    };
    for (const Expect& e : expects)
        EXPECT_EQ(one(e.sql), QString::fromUtf8(e.value)) << e.sql;
}

// The restore in every condition a user's folder puts the database in (WriteConditions.h): on
// a full disk the database stays whole and the file is named; otherwise the restored database
// takes the place of the file the database's name leads to, with its mode and ACL, a link
// stays a link and a second name keeps the earlier database. (A restore always replaces a
// database, and the database is never a small file: those rows do not apply.)
class RestoreOutcomes : public BackupRestoreTest,
                        public ::testing::WithParamInterface<write_conditions::Condition> {};

TEST_P(RestoreOutcomes, TheDatabaseIsReplacedWholeOrLeftAsItWas) {
    using namespace write_conditions;
    const QString set = backup(QStringLiteral("before.ql9"));
    db.CloseDataBase();
    Scene scene(GetParam(), home(QStringLiteral("scene")), QStringLiteral("quillora.db"),
                fileBytes(testDb.path()));
    if (!scene.prepare())
        GTEST_SKIP() << scene.skip().toStdString();
    // The database the program works on, by the name the scene gives.
    ASSERT_TRUE(
        db.Initialize(scene.target(), QString(), QStringLiteral("admin"), QString(), true, false));
    ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastErrorDescription().toStdString();
    scene.alsoThere({QStringLiteral("quillora.db.lock")});
    scene.fill();
    ScriptedDialog open;
    open.answer = set;
    ScopedMessageAnswers answers;
    answerClientChoice([](frmSelectClient* choice) { choice->cmdOK_Click(); });
    const bool restored = CBackupRestore().Restore(open);
    // The safety copy of the replaced database goes on a thread of its own.
    CBackupRestore::WaitForBackgroundWork();
    QStringList shown;
    for (const MQLGlobal::MessageRequest& r : answers.requests())
        shown << r.prompt;
    db.CloseDataBase();
    scene.expect(restored, shown.join(u'\n'), false, [](const QString& file) {
        EXPECT_EQ(queryOne(file, "PRAGMA integrity_check"), QStringLiteral("ok"));
        // The set's database, kept to the current client as every restore does.
        EXPECT_EQ(queryOne(file, "SELECT COUNT(*) FROM Clients"), QStringLiteral("1"));
    });
}

INSTANTIATE_TEST_SUITE_P(Condition, RestoreOutcomes,
                         ::testing::Values(write_conditions::Condition::FullDiskLarge,
                                           write_conditions::Condition::Acl0640,
                                           write_conditions::Condition::LinkToFile,
                                           write_conditions::Condition::HardLink),
                         [](const ::testing::TestParamInfo<write_conditions::Condition>& info) {
                             return std::string(write_conditions::conditionName(info.param));
                         });

// A database shared with the group (or kept private) keeps its mode through a restore.
// Past the limit of the file size (ulimit -f) the set cannot be written: told naming the set,
// an earlier set of that name whole and nothing else left beside it. Runs as any user.
TEST_F(BackupRestoreTest, AFileSizeLimitEndsTheBackupInWordsWithNothingLeft) {
    const QString folder = home(QStringLiteral("limited"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/set.ql9");
    writeFile(target, "an earlier set");
    QStringList prompts;
    {
        FileSizeLimit limit(64 * 1024);
        prompts = failingBackupTo(target);
    }
    EXPECT_TRUE(prompts.join(u'\n').contains(target)) << prompts.join(u'\n').toStdString();
    EXPECT_EQ(fileBytes(target), QByteArray("an earlier set"));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("set.ql9")});
}

TEST_F(BackupRestoreTest, ARestoredDatabaseKeepsItsMode) {
    const QString set = backup(QStringLiteral("before.ql9"));
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664)}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(testDb.path()).constData(), mode), 0);
        ScriptedDialog open;
        open.answer = set;
        ScopedMessageAnswers answers;
        answerClientChoice([](frmSelectClient* choice) { choice->cmdOK_Click(); });
        ASSERT_TRUE(CBackupRestore().Restore(open));
        EXPECT_EQ(file_conditions::modeOf(testDb.path()), mode)
            << std::oct << file_conditions::modeOf(testDb.path());
    }
}

TEST_F(BackupRestoreTest, ARestoreThatCannotCompleteLeavesTheDatabaseAsItWas) {
    const QString good = backup();
    const QByteArray goodSet = fileBytes(good);
    const QByteArray payload = goodSet.mid(kHeaderLength + kDigestLength);
    QByteArray damaged = payload;
    for (int i = 4096 * 3; i < 4096 * 3 + 200 && i < damaged.size(); ++i)
        damaged[i] = char(0x5a);
    QByteArray secondVolume = goodSet;
    secondVolume.replace(11, 3, "002");

    struct Case {
        const char* name;
        QByteArray set;
        int message; // the message that says why, before 1652
    };
    const Case cases[] = {
        {"a set that ends early", goodSet.left(goodSet.size() / 2), 22174},
        {"a set cut by one byte", goodSet.chopped(1), 22174},
        {"a file that is no set", QByteArray("not a backup at all, just text"), 1649},
        {"a set whose database is damaged", setOf(damaged), 22162},
        // Checked in the copy, not where it lies in the set: the file is more than one volume.
        {"a damaged set with bytes after its end", setOf(damaged) + "tail", 22162},
        {"a lone second volume", secondVolume, 22161},
        {"a set of another kind of file", setOf(QByteArray(5000, 'x')), 1649},
        // A set of this version ends where its length says; whatever follows is damage.
        {"a set followed by one NUL", goodSet + QByteArray(1, '\0'), 22165},
        {"a set followed by 700 bytes of text", goodSet + QByteArray(700, 't'), 22165},
        {"a set written twice", goodSet + goodSet, 22165},
        {"a set followed by 4 KiB of zeros", goodSet + QByteArray(4096, '\0'), 22165},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home(QStringLiteral("bad.ql9"));
        writeFile(path, c.set);
        ASSERT_TRUE(
            exec(QStringLiteral("UPDATE Clients SET CLI_Name = 'Vorher' WHERE CLI_Id = 1")));
        db.CloseDataBase();
        const QByteArray before = fileBytes(testDb.path());
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        ScriptedDialog open;
        open.answer = path;
        ScopedMessageAnswers answers;
        UnexpectedClientChoice choice;
        CBackupRestore restore;
        EXPECT_FALSE(restore.Restore(open));
        EXPECT_FALSE(choice.shown);
        CBackupRestore::WaitForBackgroundWork();
        // Told once: the question, then why, in the message that ends the restore.
        ASSERT_EQ(answers.count(), 2);
        QString why = answers.requests()[1].prompt;
        EXPECT_TRUE(why.startsWith(modResourceString::GetResText(int16_t(c.message)).left(20)))
            << why.toStdString();
        EXPECT_TRUE(why.endsWith(abortedBecause(QString()))) << why.toStdString();
        ASSERT_TRUE(db.Database() && db.Database()->IsOpen());
        db.CloseDataBase();
        EXPECT_EQ(fileBytes(testDb.path()), before);
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        EXPECT_EQ(one("SELECT CLI_Name FROM Clients WHERE CLI_Id = 1"), QStringLiteral("Vorher"));
        EXPECT_EQ(one("SELECT COUNT(*) FROM Users"), QStringLiteral("3"));
        QFile::remove(path);
        EXPECT_EQ(strayFiles(testDb.path()), QStringList{QStringLiteral("set.ql9")});
    }
}

// A set on three disks: the user is asked for each disk after the first. Bytes after the end
// of the last disk, or a disk of another set of the same size, refuse the set before anything
// is replaced, each with its own message; the sound set restores.
TEST_F(BackupRestoreTest, ASetOnThreeDisksIsRestoredOnlyWhole) {
    const QByteArray payload = fileBytes(backup()).mid(kHeaderLength + kDigestLength);
    auto threeVolumes = [](const QByteArray& bytes) {
        MemoryPayload source(bytes);
        QList<QByteArray> volumes;
        SetWriter writer;
        const int written = writer.Write(source, bytes.size(), [&](int) {
            volumes.append(QByteArray());
            return std::make_unique<MemoryVolume>(volumes.last(), bytes.size() / 3 + 4096);
        });
        EXPECT_EQ(written, 0);
        return volumes;
    };
    const QList<QByteArray> volumes = threeVolumes(payload);
    ASSERT_EQ(volumes.size(), 3);
    // Another database of the same size: one byte of free space changed.
    QByteArray otherPayload = payload;
    otherPayload[otherPayload.size() - 1] = char(otherPayload[otherPayload.size() - 1] ^ 0x01);
    const QList<QByteArray> other = threeVolumes(otherPayload);
    ASSERT_EQ(other.size(), 3);

    const QString floppy = home(QStringLiteral("floppy"));
    ASSERT_TRUE(QDir().mkpath(floppy));
    modRegistryApp::SetRegString(QStringLiteral("Drives"), QStringLiteral("A"), floppy, QString(),
                                 HKEY_LOCAL_MACHINE);
    const QString onDisk = QDir(floppy).filePath(QStringLiteral("Quillora.ql9"));
    struct Case {
        const char* name;
        QList<QByteArray> disks;
        int message; // the message that says why, 0 when the set restores
    };
    const Case cases[] = {
        {"one NUL after the last disk",
         {volumes[0], volumes[1], volumes[2] + QByteArray(1, '\0')},
         22165},
        {"700 bytes of text after the last disk",
         {volumes[0], volumes[1], volumes[2] + QByteArray(700, 't')},
         22165},
        {"the last disk's set twice", {volumes[0], volumes[1], volumes[2] + volumes[2]}, 22165},
        {"4 KiB of zeros after the last disk",
         {volumes[0], volumes[1], volumes[2] + QByteArray(4096, '\0')},
         22165},
        {"a second disk of another set of the same size",
         {volumes[0], other[1], volumes[2]},
         22166},
        // The set ends early: disk 4 is asked for, and the user has none.
        {"the last disk cut by one byte", {volumes[0], volumes[1], volumes[2].chopped(1)}, 22179},
        {"the whole set", volumes, 0},
    };
    ASSERT_TRUE(exec(QStringLiteral("UPDATE Clients SET CLI_Name = 'Vorher' WHERE CLI_Id = 1")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.CloseDataBase();
        const QByteArray before = fileBytes(testDb.path());
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        writeFile(onDisk, c.disks[0]);
        // The user puts in the disk asked for and says OK.
        QStringList prompts;
        const auto previous = MQLGlobal::setMessageHandler([&](const MQLGlobal::MessageRequest& r) {
            prompts << r.prompt;
            for (int disk = 2; disk <= c.disks.size(); ++disk)
                if (r.prompt == modResourceString::GetResText(1569).replace(QStringLiteral("%1"),
                                                                            QString::number(disk)))
                    writeFile(onDisk, c.disks[disk - 1]);
            if (r.prompt == resText(1569, {QString::number(c.disks.size() + 1)}))
                return int(MQLGlobal::vbCancel);
            return MQLGlobal::defaultButtonOfStyle(r.style);
        });
        UnexpectedClientChoice choice;
        ScriptedDialog open;
        open.answer = QStringLiteral("A:\\Quillora.ql9");
        CBackupRestore restore;
        const bool restored = restore.Restore(open);
        MQLGlobal::setMessageHandler(previous);
        CBackupRestore::WaitForBackgroundWork();
        EXPECT_EQ(restored, c.message == 0);
        EXPECT_EQ(choice.shown, c.message == 0);
        const QString asked = modResourceString::GetResText(1569);
        EXPECT_TRUE(
            prompts.contains(QString(asked).replace(QStringLiteral("%1"), QStringLiteral("2"))))
            << prompts.join(u'|').toStdString();
        ASSERT_TRUE(db.Database() && db.Database()->IsOpen());
        if (c.message == 0) {
            EXPECT_EQ(prompts.last(), modResourceString::GetResText(1653));
            EXPECT_EQ(one("SELECT CLI_Name FROM Clients WHERE CLI_Id = 1"),
                      QStringLiteral("Muster AG"));
            continue;
        }
        const QString why =
            c.message == 22179
                ? resText(22179, {QStringLiteral("3"), QString::number(payload.size() - 1),
                                  QString::number(payload.size()), QStringLiteral("4")})
                : resText(c.message, {QStringLiteral("2")});
        EXPECT_EQ(prompts.last(), abortedBecause(why)) << prompts.join(u'|').toStdString();
        EXPECT_EQ(prompts.count(abortedBecause(why)), 1);
        db.CloseDataBase();
        EXPECT_EQ(fileBytes(testDb.path()), before);
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        EXPECT_EQ(one("SELECT CLI_Name FROM Clients WHERE CLI_Id = 1"), QStringLiteral("Vorher"));
    }
}

// One changed byte in a set's database, inside a text, an amount or a key as much as in the
// file's structure, is found before anything is replaced: the set is refused as damaged and
// the database stays byte for byte as it was.
TEST_F(BackupRestoreTest, ASetWithOneChangedByteIsRefusedAsDamaged) {
    const double amount = 98765.43;
    ASSERT_TRUE(exec(QStringLiteral("UPDATE Payments SET PAY_AmountCHF = 98765.43, PAY_UUID = "
                                    "'{6F9619FF-8B86-D011-B42D-00C04FC964FF}' WHERE PAY_Id = 10")));
    const QByteArray set = fileBytes(backup());
    const qint64 payloadAt = kHeaderLength + kDigestLength;
    const QByteArray payload = set.mid(payloadAt);
    // The amount as SQLite keeps a real value: eight bytes, most significant first.
    QByteArray real(8, '\0');
    quint64 bits = 0;
    std::memcpy(&bits, &amount, 8);
    for (int i = 0; i < 8; ++i)
        real[i] = char(bits >> (56 - 8 * i));
    struct Place {
        QString what;
        qint64 at; // within the payload
    };
    QList<Place> places = {
        {QStringLiteral("a bank's address"), payload.indexOf("Bahnhofstrasse 9") + 10},
        {QStringLiteral("a client's name"), payload.indexOf("Dritt AG") + 1},
        {QStringLiteral("an amount"), payload.indexOf(real) + 6},
        {QStringLiteral("a key"), payload.indexOf("6F9619FF-8B86-D011") + 4},
        {QStringLiteral("the file header"), 20},
        {QStringLiteral("the last byte"), payload.size() - 1},
    };
    for (const Place& p : places)
        ASSERT_GE(p.at, 0) << p.what.toStdString();
    // And places spread over the whole file, free space included.
    for (int i = 1; i < 24; ++i)
        places.append({QStringLiteral("spread %1").arg(i), payload.size() * i / 24 + i});

    db.CloseDataBase();
    const QByteArray before = fileBytes(testDb.path());
    ASSERT_TRUE(db.OpenDatabase(true, false, true));
    const QString path = home(QStringLiteral("damaged.ql9"));
    for (const Place& p : places) {
        SCOPED_TRACE(p.what.toStdString());
        QByteArray damaged = set;
        damaged[payloadAt + p.at] = char(damaged[payloadAt + p.at] ^ 0x04);
        writeFile(path, damaged);
        ScriptedDialog open;
        open.answer = path;
        ScopedMessageAnswers answers;
        CBackupRestore restore;
        EXPECT_FALSE(restore.Restore(open));
        ASSERT_EQ(answers.count(), 2);
        EXPECT_EQ(answers.requests()[1].prompt,
                  abortedBecause(modResourceString::GetResText(22165)));
        ASSERT_TRUE(db.Database() && db.Database()->IsOpen());
        db.CloseDataBase();
        EXPECT_EQ(fileBytes(testDb.path()), before);
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
    }
    QFile::remove(path);
    EXPECT_EQ(strayFiles(testDb.path()), QStringList{QStringLiteral("set.ql9")});
    // The set itself restores.
    ScriptedDialog open;
    open.answer = home(QStringLiteral("set.ql9"));
    ScopedMessageAnswers answers;
    answerClientChoice([](frmSelectClient* choice) { choice->cmdOK_Click(); });
    CBackupRestore restore;
    EXPECT_TRUE(restore.Restore(open));
    EXPECT_EQ(one("SELECT PAY_AmountCHF FROM Payments WHERE PAY_Id = 10"),
              QStringLiteral("98765.43"));
    CBackupRestore::WaitForBackgroundWork();
}

namespace {

// The database a conversion put in place, damaged behind the conversion's back as a disk that
// loses writes damages it: its last page overwritten.
QByteArray g_damagedByTheDisk;

void damageLastPage() {
    const int fd = ::open(g_damagedByTheDisk.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    unsigned char header[18] = {};
    ASSERT_EQ(::pread(fd, header, sizeof header, 0), ssize_t(sizeof header));
    const int raw = header[16] << 8 | header[17];
    const off_t page = raw == 1 ? 65536 : raw;
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    ASSERT_GT(st.st_size, page);
    const QByteArray garbage(int(page), 'Z');
    EXPECT_EQ(::pwrite(fd, garbage.constData(), size_t(page), st.st_size - page), ssize_t(page));
    ::close(fd);
}

} // namespace

// Sets of an earlier version and sets of the Windows program go through the conversion in
// restore mode: a completed conversion is the restored database; a refused or failed one
// leaves the database byte for byte as it was, and nothing of the set stays beside it.
TEST_F(BackupRestoreTest, OlderSetsAreRestoredThroughTheConversion) {
    ConvertQL9::RegisterComponent();
    modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"), testDb.path(),
                                 QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\"),
                                 HKEY_LOCAL_MACHINE);
    modRegistryApp::SetLanguageSetting(9);
    const QString old80 = home(QStringLiteral("old80.source"));
    QString error;
    ASSERT_TRUE(OldDatabaseBuilder::Build(old80, QStringLiteral("8.0"), {}, &error))
        << error.toStdString();
    QByteArray fakeJet(4096, '\0');
    fakeJet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20).left(19));
    struct Case {
        const char* name;
        QByteArray set;
        bool restored;
        QString why; // the conversion's message before 1652
        bool damagedByTheDisk = false;
    };
    const QList<Case> cases = {
        {"a set of the Windows program that is no database", setOf(fakeJet, "QUILLORA7.5"), false,
         ConvertText::GetText(102)},
        {"a set holding a Jet file of another program",
         setOf(fileBytes(QStringLiteral(QL_JETDATA_DIR "/nwind.mdb"))), false,
         ConvertText::GetText(100)},
        {"a set of version 8.0", setOf(fileBytes(old80), "QUILLORA8.0"), true, QString()},
        {"a set of version 8.0 whose converted database the disk damaged",
         setOf(fileBytes(old80), "QUILLORA8.0"), false, QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home(QStringLiteral("old.ql8"));
        writeFile(path, c.set);
        db.CloseDataBase();
        const QByteArray before = fileBytes(testDb.path());
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        ScriptedDialog open;
        open.answer = path;
        ScopedMessageAnswers answers;
        // The conversion's success window, answered when it shows.
        ShownWindows success([](QWidget* m) {
            if (m->inherits("ConvertQL9::frmSuccess"))
                static_cast<QDialog*>(m)->accept();
        });
        g_damagedByTheDisk = QFile::encodeName(testDb.path());
        if (c.damagedByTheDisk)
            CMain::SetStepHookForTesting(+[](CMain::Step step) {
                if (step == CMain::Step::Replaced)
                    damageLastPage();
            });
        CBackupRestore restore;
        EXPECT_EQ(restore.Restore(open), c.restored);
        CMain::SetStepHookForTesting(nullptr);
        if (c.damagedByTheDisk) {
            // Told as a restored database that failed its check, the earlier one put back.
            const QString check = modResourceString::GetResText(22162);
            EXPECT_TRUE(answers.last().prompt.startsWith(check.left(check.indexOf(u'%'))) &&
                        answers.last().prompt.endsWith(abortedBecause(QString())))
                << answers.last().prompt.toStdString();
            db.CloseDataBase();
            EXPECT_EQ(fileBytes(testDb.path()), before);
            ASSERT_TRUE(db.OpenDatabase(true, false, true));
        } else if (c.restored) {
            EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1653));
            EXPECT_EQ(one("SELECT COUNT(*) FROM Payments"), QStringLiteral("2"));
            EXPECT_EQ(one("SELECT CLI_Name FROM Clients"), QStringLiteral("QUILLORA"));
            EXPECT_EQ(one("SELECT Value FROM QL_DatabaseProperties WHERE Name = 'KR_QLVersion'"),
                      QStringLiteral("090000"));
        } else {
            ASSERT_GE(answers.count(), 3);
            EXPECT_EQ(answers.requests()[1].prompt,
                      QString(c.why).replace(
                          QStringLiteral("%1"),
                          CBackupRestore::SideFile(testDb.path(), QStringLiteral("OLD"))));
            EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1652) +
                                                 QStringLiteral("\n") +
                                                 modResourceString::GetResText(22164));
            db.CloseDataBase();
            EXPECT_EQ(fileBytes(testDb.path()), before);
            ASSERT_TRUE(db.OpenDatabase(true, false, true));
        }
        ASSERT_TRUE(db.Database() && db.Database()->IsOpen());
        QFile::remove(path);
        CBackupRestore::WaitForBackgroundWork();
        EXPECT_EQ(strayFiles(testDb.path()), QStringList());
    }
    modRegistryApp::SetLanguageSetting(7);
}

// A restore of an older set speaks the program's language from its question to its last word,
// the conversion's window included, whatever language the user setting names meanwhile (a
// second program of the user's may have changed it); the program's language stays.
TEST_F(BackupRestoreTest, ARestoreThroughTheConversionSpeaksTheProgramsLanguage) {
    ConvertQL9::RegisterComponent();
    modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"), testDb.path(),
                                 QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\"),
                                 HKEY_LOCAL_MACHINE);
    const QString old80 = home(QStringLiteral("old80.source"));
    QString error;
    ASSERT_TRUE(OldDatabaseBuilder::Build(old80, QStringLiteral("8.0"), {}, &error))
        << error.toStdString();
    const QString path = home(QStringLiteral("Sicherung 2019.ql8"));
    writeFile(path, setOf(fileBytes(old80), "QUILLORA8.0"));
    using namespace modResourceString;
    const int16_t languages[] = {LanguageGerman, LanguageFrench, LanguageItalian, LanguageEnglish};
    for (size_t i = 0; i < std::size(languages); ++i) {
        const int16_t program = languages[i];
        // The setting names another language than the one the program speaks.
        const int16_t setting = languages[(i + 1) % std::size(languages)];
        SCOPED_TRACE("program " + std::to_string(program) + ", setting " + std::to_string(setting));
        SetLanguage(program);
        modRegistryApp::SetLanguageSetting(setting);
        // The words as the program's language has them.
        const QString title = GetResText(646) + QStringLiteral(": ");
        const QString question = title + GetResText(1657);
        const QString done = title + GetResText(1653);
        const QString successTitle = ConvertText::GetText(23);
        const QString successMessage = ConvertText::GetText(28);
        ScriptedDialog open;
        open.answer = path;
        ScopedMessageAnswers answers;
        QString windowTitle;
        QString windowMessage;
        ShownWindows success([&](QWidget* m) {
            if (m->inherits("ConvertQL9::frmSuccess")) {
                windowTitle = m->windowTitle();
                if (auto* label = m->findChild<QLabel*>(QStringLiteral("lblMessage")))
                    windowMessage = label->text();
                static_cast<QDialog*>(m)->accept();
            }
        });
        CBackupRestore restore;
        EXPECT_TRUE(restore.Restore(open));
        EXPECT_EQ(GetLanguage(), program);
        QStringList prompts;
        for (const MQLGlobal::MessageRequest& r : answers.requests())
            prompts << r.title + QStringLiteral(": ") + r.prompt;
        EXPECT_EQ(prompts.value(0), question);
        EXPECT_EQ(prompts.value(prompts.size() - 1), done) << prompts.join(u'|').toStdString();
        EXPECT_EQ(windowTitle, successTitle);
        EXPECT_EQ(windowMessage, successMessage);
        EXPECT_EQ(one("SELECT CLI_Name FROM Clients"), QStringLiteral("QUILLORA"));
        CBackupRestore::WaitForBackgroundWork();
    }
    SetLanguage(LanguageEnglish);
    modRegistryApp::SetLanguageSetting(7);
}

// Every step that replaces the database, in the places users keep it: a database shared with
// its group, one with an ACL naming a colleague, one in a folder reached through a link, and one
// named through a link into another file system. Whether the step runs alone or inside another
// (the conversion compacts its copy, a restore of an older set converts), the file it leaves
// has the mode, group and ACL the user gave it, the links stay links, nothing is left beside
// it, and it holds the step's data whole.
TEST_F(BackupRestoreTest, EveryStepThatReplacesTheDatabaseLeavesItAsTheUserKeepsIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a database of another group needs root to be made";
    using namespace file_conditions;
    ConvertQL9::RegisterComponent();
    const QString machineRoot = QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\");
    const QString set = backup(QStringLiteral("current.ql9"));
    const QString old80 = home(QStringLiteral("old80.source"));
    QString error;
    ASSERT_TRUE(OldDatabaseBuilder::Build(old80, QStringLiteral("8.0"), {}, &error))
        << error.toStdString();
    const QString olderSet = home(QStringLiteral("older.ql8"));
    writeFile(olderSet, setOf(fileBytes(old80), "QUILLORA8.0"));
    db.CloseDataBase();
    const QByteArray database = fileBytes(testDb.path());
    const QString payments = queryOne(testDb.path(), "SELECT COUNT(*) FROM Payments");

    enum class Step { Conversion, Restore, RestoreOfOlderSet, Compaction };
    enum class Place { Group0660, Acl0640, LinkedFolder, LinkIntoOtherFileSystem };
    const std::pair<Step, const char*> steps[] = {{Step::Conversion, "conversion"},
                                                  {Step::Restore, "restore"},
                                                  {Step::RestoreOfOlderSet, "older set"},
                                                  {Step::Compaction, "compaction"}};
    const std::pair<Place, const char*> places[] = {
        {Place::Group0660, "0660 for its group"},
        {Place::Acl0640, "0640 with a colleague's ACL"},
        {Place::LinkedFolder, "in a linked folder"},
        {Place::LinkIntoOtherFileSystem, "linked into another file system"}};
    int row = 0;
    QStringList failedRows;
    for (const auto& [step, stepName] : steps) {
        for (const auto& [place, placeName] : places) {
            const std::string name = std::string(stepName) + ", " + placeName;
            SCOPED_TRACE(name);
            const QString folder = home(QStringLiteral("row%1").arg(++row));
            ASSERT_TRUE(QDir().mkpath(folder));
            // The file and the name the program is given for it.
            QString file = folder + QStringLiteral("/quillora.db");
            QString target = file;
            QString link; // a link on the way, which must stay one
            std::optional<QTemporaryDir> other;
            switch (place) {
            case Place::Group0660:
            case Place::Acl0640:
                break;
            case Place::LinkedFolder:
                ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/disk")));
                link = folder + QStringLiteral("/Documents");
                ASSERT_EQ(::symlink("disk", QFile::encodeName(link).constData()), 0);
                file = folder + QStringLiteral("/disk/quillora.db");
                target = link + QStringLiteral("/quillora.db");
                break;
            case Place::LinkIntoOtherFileSystem:
                other.emplace(QStringLiteral("/dev/shm/quillora-steps-XXXXXX"));
                ASSERT_TRUE(other->isValid());
                file = other->filePath(QStringLiteral("quillora.db"));
                link = target;
                ASSERT_TRUE(QFile::link(file, link));
                break;
            }
            writeFile(file, database);
            const QByteArray real = QFile::encodeName(file);
            switch (place) {
            case Place::Group0660:
                ASSERT_EQ(::chmod(real.constData(), 0660), 0);
                ASSERT_EQ(::chown(real.constData(), uid_t(-1), gid_t(65534)), 0);
                break;
            case Place::Acl0640:
                ASSERT_EQ(::chmod(real.constData(), 0640), 0);
                ASSERT_TRUE(setAcl(file, QStringLiteral("u:nobody:r--")));
                break;
            default:
                ASSERT_EQ(::chmod(real.constData(), 0644), 0);
                break;
            }
            struct stat before {};
            ASSERT_EQ(::stat(real.constData(), &before), 0);
            const QString aclBefore = aclOf(file);
            if (place == Place::Acl0640)
                ASSERT_TRUE(aclBefore.contains(QLatin1String("user:nobody:r--")));

            modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"), target,
                                         machineRoot, HKEY_LOCAL_MACHINE);
            ASSERT_TRUE(
                db.Initialize(target, QString(), QStringLiteral("admin"), QString(), true, false));
            ASSERT_TRUE(db.OpenDatabase(true, false, true))
                << db.LastErrorDescription().toStdString();
            ScopedMessageAnswers answers;
            ShownWindows success([](QWidget* m) {
                if (m->inherits("ConvertQL9::frmSuccess"))
                    static_cast<QDialog*>(m)->accept();
            });
            bool done = false;
            switch (step) {
            case Step::Conversion: {
                db.CloseDataBase();
                CMainComponent conversion;
                done = conversion.Execute(QStringLiteral("8.0"), old80) == 1;
                break;
            }
            case Step::Restore: {
                ScriptedDialog open;
                open.answer = set;
                answerClientChoice([](frmSelectClient* choice) { choice->cmdOK_Click(); });
                done = CBackupRestore().Restore(open);
                break;
            }
            case Step::RestoreOfOlderSet: {
                ScriptedDialog open;
                open.answer = olderSet;
                done = CBackupRestore().Restore(open);
                break;
            }
            case Step::Compaction:
                // As the program compacts: the database closed, then compacted by its name.
                db.CloseDataBase();
                done = db.Compact();
                break;
            }
            CBackupRestore::WaitForBackgroundWork();
            db.CloseDataBase();
            QStringList shown;
            for (const MQLGlobal::MessageRequest& r : answers.requests())
                shown << r.prompt;
            QStringList faults;
            const auto check = [&](bool ok, const QString& what) {
                if (!ok)
                    faults << what;
            };
            check(done,
                  QStringLiteral("not done: ") + shown.join(u'\n') + db.LastErrorDescription());
            // The links are still links, the name leads to the file.
            if (!link.isEmpty())
                check(isLink(link), QStringLiteral("the link became a file or a folder"));
            check(QFileInfo(file).isFile() && !isLink(file), QStringLiteral("no file"));
            struct stat named {};
            struct stat after {};
            check(::stat(QFile::encodeName(target).constData(), &named) == 0 &&
                      ::lstat(real.constData(), &after) == 0 && named.st_ino == after.st_ino,
                  QStringLiteral("the name does not lead to the file"));
            check((after.st_mode & 07777) == (before.st_mode & 07777),
                  QStringLiteral("mode %1, was %2")
                      .arg(after.st_mode & 07777, 0, 8)
                      .arg(before.st_mode & 07777, 0, 8));
            check(after.st_gid == before.st_gid, QStringLiteral("group %1").arg(after.st_gid));
            const QString aclAfter = aclOf(file);
            check(aclAfter == aclBefore, QStringLiteral("ACL ") + aclAfter);
            // Nothing but the database and its lock is left, beside the file and the name.
            for (const QString& there : {QFileInfo(file).absolutePath(), folder}) {
                QStringList names = namesIn(there);
                for (const char* kept : {"quillora.db", "quillora.db.lock", "disk", "Documents"})
                    names.removeAll(QLatin1String(kept));
                check(names.isEmpty(),
                      QStringLiteral("left in %1: %2").arg(there, names.join(u' ')));
            }
            // The step's data, whole.
            const auto value = [&](const char* sql) { return queryOne(file, sql); };
            check(value("PRAGMA integrity_check") == QStringLiteral("ok"),
                  QStringLiteral("integrity ") + value("PRAGMA integrity_check"));
            switch (step) {
            case Step::Compaction:
                check(value("SELECT COUNT(*) FROM Payments") == payments,
                      QStringLiteral("payments ") + value("SELECT COUNT(*) FROM Payments"));
                break;
            case Step::Restore:
                check(value("SELECT COUNT(*) FROM Clients") == QStringLiteral("1"),
                      QStringLiteral("clients ") + value("SELECT COUNT(*) FROM Clients"));
                break;
            case Step::Conversion:
            case Step::RestoreOfOlderSet:
                check(value("SELECT COUNT(*) FROM Payments") == QStringLiteral("2") &&
                          value("SELECT group_concat(CLI_Name) FROM Clients") ==
                              QStringLiteral("QUILLORA"),
                      QStringLiteral("not the converted data"));
                check(value("SELECT Value FROM QL_DatabaseProperties WHERE Name = "
                            "'KR_QLVersion'") == QStringLiteral("090000"),
                      QStringLiteral("data version"));
                break;
            }
            if (!faults.isEmpty())
                failedRows << QString::fromStdString(name) + QStringLiteral(": ") +
                                  faults.join(QStringLiteral("; "));
        }
    }
    std::printf("%lld of %d rows failed\n", qlonglong(failedRows.size()), row);
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
    // The fixture's database again, for the tear-down.
    ASSERT_TRUE(
        db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(), true, false));
}

// A step that cannot write beside the database (a full disk, a write-protected medium) says
// what failed in the user's language, naming the database or its folder, and leaves the
// database as it was.
TEST_F(BackupRestoreTest, AStepThatCannotWriteBesideTheDatabaseSaysSoNamingIt) {
    ConvertQL9::RegisterComponent();
    const QString machineRoot = QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\");
    const QString set = backup(QStringLiteral("current.ql9"));
    const QString old80 = home(QStringLiteral("old80.source"));
    QString error;
    ASSERT_TRUE(OldDatabaseBuilder::Build(old80, QStringLiteral("8.0"), {}, &error))
        << error.toStdString();
    db.CloseDataBase();
    const QByteArray database = fileBytes(testDb.path());
    enum class Step { Conversion, Restore };
    struct Row {
        const char* name;
        Step step;
        bool readOnly; // else full
        bool opened;   // the database was opened there before: its lock file is there
    };
    const Row rows[] = {
        {"a conversion on a full disk", Step::Conversion, false, true},
        {"a conversion on a write-protected medium", Step::Conversion, true, true},
        {"a conversion on a write-protected medium, never opened there", Step::Conversion, true,
         false},
        {"a restore on a write-protected medium", Step::Restore, true, true},
        {"a restore on a write-protected medium, never opened there", Step::Restore, true, false},
    };
    int n = 0;
    QStringList failedRows;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SmallDisk disk(home(QStringLiteral("disk%1").arg(++n)),
                       row.readOnly ? 16 * 1024 * 1024 : database.size() + 256 * 1024);
        if (!disk.available())
            GTEST_SKIP() << disk.why().toStdString();
        const QString file = disk.folder() + QStringLiteral("/quillora.db");
        writeFile(file, database);
        if (row.opened) {
            ASSERT_TRUE(
                db.Initialize(file, QString(), QStringLiteral("admin"), QString(), true, false));
            ASSERT_TRUE(db.OpenDatabase(true, false, true));
            db.CloseDataBase();
        }
        if (row.readOnly)
            ASSERT_TRUE(disk.makeReadOnly());
        else
            ASSERT_TRUE(disk.fill(QStringLiteral("filler")));
        modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"), file,
                                     machineRoot, HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(
            db.Initialize(file, QString(), QStringLiteral("admin"), QString(), true, false));
        ScopedMessageAnswers answers;
        bool done = false;
        if (row.step == Step::Conversion) {
            CMainComponent conversion;
            done = conversion.Execute(QStringLiteral("8.0"), old80) == 1;
        } else {
            ScriptedDialog open;
            open.answer = set;
            done = CBackupRestore().Restore(open);
        }
        CBackupRestore::WaitForBackgroundWork();
        QStringList shown;
        for (const MQLGlobal::MessageRequest& r : answers.requests())
            shown << r.prompt;
        const QString words = shown.join(u'\n');
        QStringList faults;
        if (done)
            faults << QStringLiteral("reported done");
        if (fileBytes(file) != database)
            faults << QStringLiteral("the database changed");
        const QString named = row.readOnly && row.step == Step::Restore ? disk.folder() : file;
        if (!words.contains(named))
            faults << QStringLiteral("not named");
        if (shown.contains(ConvertText::GetText(42)))
            faults << QStringLiteral("only text 42");
        if (words.contains(resText(1654, {QString()}).left(40)))
            faults << QStringLiteral("asks for free bytes");
        if (words.contains(resText(22163)))
            faults << QStringLiteral("blames another program");
        if (!faults.isEmpty())
            failedRows << QString::fromLatin1(row.name) + QStringLiteral(": ") +
                              faults.join(QStringLiteral("; ")) + QStringLiteral(" | ") + words;
    }
    std::printf("%lld of %d rows failed\n", qlonglong(failedRows.size()), n);
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
    ASSERT_TRUE(
        db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(), true, false));
}

TEST_F(BackupRestoreTest, ARestoreWaitsForNoOneAndCancelChangesNothing) {
    const QString set = backup();
    // Cancel in the file dialog, then Cancel at the question.
    for (int step = 0; step < 2; ++step) {
        ScriptedDialog open;
        open.answer = set;
        open.cancel = step == 0;
        ScopedMessageAnswers answers({MQLGlobal::vbCancel});
        CBackupRestore restore;
        EXPECT_FALSE(restore.Restore(open));
        EXPECT_EQ(answers.count(), step == 0 ? 0 : 1);
        EXPECT_TRUE(db.Database() && db.Database()->IsOpen());
    }
    // Another program holds the database.
    ASSERT_TRUE(exec(QStringLiteral("UPDATE Clients SET CLI_Name = 'Vorher' WHERE CLI_Id = 1")));
    FileLock other;
    CBackupRestore::SetDatabaseHolders(
        {[&] {
             db.CloseDataBase();
             ASSERT_TRUE(other.tryLock(testDb.path(), FileLock::Mode::Shared));
         },
         [&] {
             other.unlock();
             return db.OpenDatabase(true, false, true);
         }});
    ScriptedDialog open;
    open.answer = set;
    ScopedMessageAnswers answers;
    CBackupRestore restore;
    EXPECT_FALSE(restore.Restore(open));
    CBackupRestore::SetDatabaseHolders({});
    ASSERT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.requests()[1].prompt, abortedBecause(modResourceString::GetResText(22163)));
    EXPECT_EQ(one("SELECT CLI_Name FROM Clients WHERE CLI_Id = 1"), QStringLiteral("Vorher"));
}

// Another program that reaches the database by another name (a link, a linked folder, ".."
// in the path) holds it as well: the restore is refused as in use, whichever of the two names
// the restoring program has, and the other program's next write succeeds.
TEST_F(BackupRestoreTest, ARestoreUnderAProgramReachingTheDatabaseByAnotherNameIsRefused) {
    const QString set = backup();
    const QByteArray database = databaseBytes();
    db.CloseDataBase();
    const QString machineRoot = QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\");
    struct Naming {
        const char* name;
        QString (*make)(const QString& folder);
    };
    const Naming namings[] = {
        {"a link to the file",
         [](const QString& f) {
             const QString o = f + QStringLiteral("/Quillora.db");
             return QFile::link(f + QStringLiteral("/real/quillora.db"), o) ? o : QString();
         }},
        {"a linked folder",
         [](const QString& f) {
             return ::symlink("real",
                              QFile::encodeName(f + QStringLiteral("/Documents")).constData()) == 0
                        ? f + QStringLiteral("/Documents/quillora.db")
                        : QString();
         }},
        {"'..' in the path",
         [](const QString& f) { return f + QStringLiteral("/real/../real/quillora.db"); }},
    };
    int n = 0;
    QStringList failedRows;
    for (const Naming& naming : namings) {
        for (const bool restoreByOtherName : {false, true}) {
            const std::string rowName =
                std::string(naming.name) +
                (restoreByOtherName ? ", the restore by it" : ", the other program by it");
            SCOPED_TRACE(rowName);
            const QString folder = home(QStringLiteral("twonames%1").arg(++n));
            const QString real = folder + QStringLiteral("/real/quillora.db");
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/real")));
            writeFile(real, database);
            const QString other = naming.make(folder);
            ASSERT_FALSE(other.isEmpty());
            const QString restoresName = restoreByOtherName ? other : real;
            const QString othersName = restoreByOtherName ? real : other;
            int events[2], orders[2];
            ASSERT_EQ(::pipe(events), 0);
            ASSERT_EQ(::pipe(orders), 0);
            // The other program: the database open shared (-dbshare), then one write.
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(events[0]);
                ::close(orders[1]);
                clsDatabase mine;
                char c = 'x';
                if (mine.Initialize(othersName, QString(), QStringLiteral("admin"), QString(),
                                    false, false) &&
                    mine.OpenDatabase(false, false, true))
                    c = 'o';
                (void)!::write(events[1], &c, 1);
                (void)!::read(orders[0], &c, 1);
                c = mine.Execute(QStringLiteral("UPDATE Clients SET CLI_Name = 'Nachher' "
                                                "WHERE CLI_Id = 1"),
                                 Variant(128)) &&
                            mine.Database()->RecordsAffected() == 1
                        ? 'w'
                        : 'f';
                mine.CloseDataBase();
                (void)!::write(events[1], &c, 1);
                ::_exit(0);
            }
            ::close(events[1]);
            ::close(orders[0]);
            char c = 0;
            ASSERT_EQ(::read(events[0], &c, 1), 1);
            ASSERT_EQ(c, 'o');
            modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"),
                                         restoresName, machineRoot, HKEY_LOCAL_MACHINE);
            ASSERT_TRUE(db.Initialize(restoresName, QString(), QStringLiteral("admin"), QString(),
                                      false, false));
            ASSERT_TRUE(db.OpenDatabase(false, false, true));
            CBackupRestore::SetDatabaseHolders(
                {[&] { db.CloseDataBase(); }, [&] { return db.OpenDatabase(false, false, true); }});
            answerClientChoice([](frmSelectClient* choice) { choice->cmdOK_Click(); });
            ScriptedDialog open;
            open.answer = set;
            ScopedMessageAnswers answers;
            const bool restored = CBackupRestore().Restore(open);
            CBackupRestore::WaitForBackgroundWork();
            CBackupRestore::SetDatabaseHolders({});
            db.CloseDataBase();
            QStringList shown;
            for (const MQLGlobal::MessageRequest& r : answers.requests())
                shown << r.prompt;
            QStringList faults;
            if (restored)
                faults << QStringLiteral("restored under the other program");
            if (!shown.contains(abortedBecause(modResourceString::GetResText(22163))))
                faults << QStringLiteral("not told in use: ") + shown.join(u'|');
            (void)!::write(orders[1], "w", 1);
            c = 0;
            if (::read(events[0], &c, 1) != 1 || c != 'w')
                faults << QStringLiteral("the other program's write failed");
            ::close(orders[1]);
            ::close(events[0]);
            ::waitpid(pid, nullptr, 0);
            if (queryOne(real, "SELECT CLI_Name FROM Clients WHERE CLI_Id = 1") !=
                QLatin1String("Nachher"))
                faults << QStringLiteral("the other program's row is not there");
            if (queryOne(real, "PRAGMA integrity_check") != QLatin1String("ok"))
                faults << QStringLiteral("damaged");
            if (!faults.isEmpty())
                failedRows << QString::fromStdString(rowName) + QStringLiteral(": ") +
                                  faults.join(QStringLiteral("; "));
        }
    }
    std::printf("%lld of %d rows failed\n", qlonglong(failedRows.size()), n);
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
    ASSERT_TRUE(
        db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(), true, false));
    ASSERT_TRUE(db.OpenDatabase(true, false, true));
}

TEST_F(BackupRestoreTest, AnExistingSetIsReplacedOnlyWhenTheUserSaysSoAndOnlyWhole) {
    const QString target = home(QStringLiteral("set.ql9"));
    writeFile(target, QByteArray("QUILLORA9.0 an older set"));
    struct Case {
        int answer;
        bool replaced;
    };
    for (const Case& c : {Case{MQLGlobal::vbNo, false}, Case{MQLGlobal::vbCancel, false},
                          Case{MQLGlobal::vbYes, true}}) {
        ScriptedDialog dialog;
        dialog.answer = target;
        ScopedMessageAnswers answers({c.answer});
        CBackupRestore operation;
        operation.Backup(dialog, false);
        EXPECT_EQ(operation.Succeeded(), c.replaced);
        ASSERT_EQ(answers.count(), 2);
        EXPECT_EQ(answers.requests()[0].prompt, modResourceString::GetResText(1573));
        EXPECT_EQ(answers.requests()[1].prompt,
                  modResourceString::GetResText(c.replaced ? 1563 : 1562));
        EXPECT_EQ(fileBytes(target).startsWith("QUILLORA9.0 an older set"), !c.replaced);
        EXPECT_EQ(strayFiles(testDb.path()), QStringList{QStringLiteral("set.ql9")});
        EXPECT_TRUE(db.Database() && db.Database()->IsOpen());
    }
}

// A backup never goes over a file the program keeps: the database by any of its names, its
// journal, lock and side files, the log, the settings, or any file the program holds open.
// The dialog's backup and the automatic one refuse it by name, and nothing is written.
TEST_F(BackupRestoreTest, ABackupNeverGoesOverAFileTheProgramKeeps) {
    const QString database = testDb.path();
    const QFileInfo info(database);
    const QString symbolic = home(QStringLiteral("Quillora-link.ql9"));
    ASSERT_TRUE(QFile::link(database, symbolic));
    const QString hard = home(QStringLiteral("Quillora-hard.ql9"));
    ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(hard).constData()),
              0);
    ASSERT_TRUE(QDir().mkpath(home(QStringLiteral("sub"))));
    const QString held = home(QStringLiteral("held.txt"));
    writeFile(held, "kept open\n");
    QFile holder(held);
    ASSERT_TRUE(holder.open(QIODevice::ReadOnly));
    const QString print = info.absolutePath() + QStringLiteral("/print90.db");
    writeFile(print, "SQLite format 3");
    // The refusal names what the file is (the text of the kind of kept file).
    constexpr int database_ = 22111, side = 22112, printDb = 22113, settings = 22114, log = 22115,
                  open = 22116;
    struct Case {
        const char* name;
        QString target;
        int what;
    };
    const Case cases[] = {
        {"the database", database, database_},
        {"the database spelled with ./ and ..",
         info.absolutePath() + QStringLiteral("/./sub/../") + info.fileName(), database_},
        {"a symbolic link to the database", symbolic, database_},
        {"a hard link to the database", hard, database_},
        {"the database's journal", database + QStringLiteral("-journal"), side},
        {"the database's write-ahead log", database + QStringLiteral("-wal"), side},
        {"the database's lock file", FileLock::lockPathFor(database), side},
        {"a restore's safety copy", CBackupRestore::SideFile(database, QStringLiteral("TMP")),
         side},
        {"a backup's snapshot", CBackupRestore::SideFile(database, QStringLiteral("SNP")), side},
        {"the log", MLog::logFilePath(), log},
        {"the user's settings", RegistryHives::filePath(HKEY_CURRENT_USER), settings},
        {"the machine's settings", RegistryHives::filePath(HKEY_LOCAL_MACHINE), settings},
        {"the lock file of the machine's settings",
         RegistryHives::filePath(HKEY_LOCAL_MACHINE) + QStringLiteral(".lock"), settings},
        {"a file the program holds open", held, open},
        {"the print database beside the database", print, printDb},
        {"the print database's journal", print + QStringLiteral("-journal"), printDb},
    };
    const QByteArray before = databaseBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool existed = QFileInfo::exists(c.target);
        const QByteArray targetBefore = fileBytes(c.target);
        const QString why = resText(22172, {c.target, modResourceString::GetResText(c.what)});
        // The refusal says which of the program's files it is (print90.db is no working file
        // of the database, nor are the settings).
        EXPECT_TRUE(why.contains(modResourceString::GetResText(c.what))) << why.toStdString();
        EXPECT_EQ(failingBackupTo(c.target), QStringList{why});
        EXPECT_EQ(fileBytes(c.target), targetBefore);
        // (The automatic backup's settings go into the settings hive.)
        EXPECT_EQ(autobackupTo(c.target), QStringList{why});
        EXPECT_FALSE(fileBytes(c.target).startsWith(kSetHeader));
        ASSERT_TRUE(db.Database() && db.Database()->IsOpen());
        EXPECT_EQ(databaseBytes(), before);
        EXPECT_EQ(QFileInfo::exists(c.target), existed);
    }
    // Any other name in the same folder is taken.
    const QString beside = info.absolutePath() + QStringLiteral("/./sub/../Quillora-beside.ql9");
    EXPECT_EQ(autobackupTo(beside), QStringList());
    EXPECT_TRUE(fileBytes(beside).startsWith(kSetHeader));
}

// Every working file beside the database (the restore's safety copy, the backup's note and
// snapshot) is made new under a name nothing holds: whatever anyone left under its usual name
// stays as it is, never followed (a link's target stays as it was) and never waited on (a
// FIFO). The backup and the restore go through and the database stays a file.
TEST_F(BackupRestoreTest, TheWorkingFilesBesideTheDatabaseAreMadeNew) {
    const QString database = testDb.path();
    const QString users = home(QStringLiteral("letter.txt"));
    enum class Left { Fifo, LinkToUsersFile, DanglingLink };
    enum class Run { Backup, BackupOfWalDatabase, Restore };
    struct Case {
        const char* name;
        const char* suffix;
        Left left;
        Run run;
    };
    const Case cases[] = {
        {"the restore's new file, a FIFO", "NEW", Left::Fifo, Run::Restore},
        {"the restore's new file, a link to the user's file", "NEW", Left::LinkToUsersFile,
         Run::Restore},
        {"the restore's new file, a link that leads nowhere", "NEW", Left::DanglingLink,
         Run::Restore},
        {"the restore's note, a link to the user's file", "OPS", Left::LinkToUsersFile,
         Run::Restore},
        {"the restore's safety copy, a link to the user's file", "TMP", Left::LinkToUsersFile,
         Run::Restore},
        {"the backup's note, a link to the user's file", "OPS", Left::LinkToUsersFile, Run::Backup},
        {"the backup's note, a FIFO", "OPS", Left::Fifo, Run::Backup},
        {"the backup's snapshot, a link to the user's file", "SNP", Left::LinkToUsersFile,
         Run::BackupOfWalDatabase},
        {"the backup's snapshot, a FIFO", "SNP", Left::Fifo, Run::BackupOfWalDatabase},
    };
    const QString set = backup(QStringLiteral("before.ql9"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(users, "the user's letter");
        const QString name = CBackupRestore::SideFile(database, QLatin1String(c.suffix));
        QFile::remove(name);
        switch (c.left) {
        case Left::Fifo:
            ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
            break;
        case Left::LinkToUsersFile:
            ASSERT_TRUE(QFile::link(users, name));
            break;
        case Left::DanglingLink:
            ASSERT_TRUE(QFile::link(home(QStringLiteral("elsewhere")), name));
            break;
        }
        // A database in WAL mode is copied through a snapshot.
        const auto journalMode = [&](const char* pragma) {
            db.CloseDataBase();
            sqlite3* handle = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &handle), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(handle, pragma, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(handle);
            ASSERT_TRUE(db.OpenDatabase(true, false, true));
        };
        if (c.run == Run::BackupOfWalDatabase) {
            ASSERT_NO_FATAL_FAILURE(journalMode("PRAGMA journal_mode=WAL"));
            ASSERT_EQ(one("PRAGMA journal_mode"), QStringLiteral("wal"));
        }
        {
            FifoWatchdog watchdog(name);
            if (c.run == Run::Restore) {
                ScriptedDialog open;
                open.answer = set;
                ScopedMessageAnswers answers;
                answerClientChoice([](frmSelectClient* choice) { choice->cmdOK_Click(); });
                CBackupRestore restore;
                EXPECT_TRUE(restore.Restore(open));
                EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1653));
            } else {
                backup(QStringLiteral("after.ql9"));
            }
            EXPECT_FALSE(watchdog.stop()) << "the FIFO was opened";
        }
        if (c.run == Run::BackupOfWalDatabase)
            ASSERT_NO_FATAL_FAILURE(journalMode("PRAGMA journal_mode=DELETE"));
        CBackupRestore::WaitForBackgroundWork();
        EXPECT_EQ(fileBytes(users), QByteArray("the user's letter"));
        EXPECT_FALSE(QFileInfo::exists(home(QStringLiteral("elsewhere"))));
        EXPECT_TRUE(QFileInfo(database).isFile() && !QFileInfo(database).isSymLink());
        // Not the program's: it stays as it was, the step's file taking another name.
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(name).constData(), &st), 0) << "removed";
        EXPECT_EQ(st.st_mode & S_IFMT, c.left == Left::Fifo ? S_IFIFO : S_IFLNK) << "replaced";
        ASSERT_TRUE(db.Database() && db.Database()->IsOpen());
        EXPECT_EQ(one("PRAGMA integrity_check"), QStringLiteral("ok"));
        EXPECT_EQ(one("SELECT COUNT(*) FROM Clients"), QStringLiteral("1")) << "not restored";
    }
}

// Anything that is not a regular file, as the set to restore or as the backup's target, is
// refused at once and by name, before it is opened: a FIFO's open would wait for ever.
TEST_F(BackupRestoreTest, WhatIsNoRegularFileIsRefusedAtOnceAndByName) {
    const QString fifo = home(QStringLiteral("fifo.ql9"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = home(QStringLiteral("folder.ql9"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString loop = home(QStringLiteral("loop.ql9"));
    ASSERT_TRUE(QFile::link(home(QStringLiteral("loop2.ql9")), loop));
    ASSERT_TRUE(QFile::link(loop, home(QStringLiteral("loop2.ql9"))));
    const QString socketPath = home(QStringLiteral("socket.ql9"));
    const UnixSocketFile socketFile(socketPath);
    ASSERT_TRUE(socketFile.bound());
    auto kind = [](const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & S_IFMT)
                                                                      : -1;
    };
    struct Case {
        const char* name;
        QString path;
        bool asTarget; // a device is never offered as a target: as root it could be replaced
        int16_t text;  // what it is, in words
    };
    const Case cases[] = {
        {"FIFO", fifo, true, 22101},
        {"folder", folder, true, 22100},
        {"socket", socketPath, true, 22103},
        {"link loop", loop, true, 22104},
        {"device", QStringLiteral("/dev/zero"), false, 22102},
    };
    const QByteArray before = databaseBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int kindBefore = kind(c.path);
        const QString why = resText(c.text, {c.path});
        {
            FifoWatchdog watchdog(fifo);
            ScriptedDialog open;
            open.answer = c.path;
            ScopedMessageAnswers answers;
            UnexpectedClientChoice choice;
            CBackupRestore restore;
            EXPECT_FALSE(restore.Restore(open));
            EXPECT_FALSE(watchdog.stop());
            EXPECT_FALSE(choice.shown);
            // Refused before the question whether to replace the database.
            ASSERT_GE(answers.count(), 1);
            EXPECT_EQ(answers.requests()[0].prompt, why);
            EXPECT_EQ(answers.count(), 1);
        }
        if (c.asTarget) {
            FifoWatchdog watchdog(fifo);
            EXPECT_EQ(failingBackupTo(c.path), QStringList{why});
            EXPECT_FALSE(watchdog.stop());
            FifoWatchdog automatic(fifo);
            EXPECT_EQ(autobackupTo(c.path), QStringList{why});
            EXPECT_FALSE(automatic.stop());
        }
        EXPECT_EQ(kind(c.path), kindBefore);
        EXPECT_FALSE(QFileInfo::exists(c.path + QStringLiteral(".part")));
        ASSERT_TRUE(db.Database() && db.Database()->IsOpen());
        EXPECT_EQ(databaseBytes(), before);
    }
}

// With a diskette drive configured, only a target on the drive (by its letter or inside its
// folder) asks about the data on the disk; a backup to the hard disk leaves the disk alone.
TEST_F(BackupRestoreTest, OnlyATargetOnTheDisketteAsksToClearIt) {
    const QString floppy = home(QStringLiteral("floppy"));
    ASSERT_TRUE(QDir().mkpath(floppy));
    ASSERT_TRUE(QDir().mkpath(home(QStringLiteral("hd"))));
    modRegistryApp::SetRegString(QStringLiteral("Drives"), QStringLiteral("A"), floppy, QString(),
                                 HKEY_LOCAL_MACHINE);
    const QString letter = QDir(floppy).filePath(QStringLiteral("Brief.txt"));
    const QString onDisk = QDir(floppy).filePath(QStringLiteral("Quillora.ql9"));
    struct Case {
        const char* name;
        QString answer;
        QString written;
        int clear; // the answer to the question whether to clear the disk; 0: not asked
    };
    const Case cases[] = {
        {"a file on the hard disk", home(QStringLiteral("hd/Quillora.ql9")),
         home(QStringLiteral("hd/Quillora.ql9")), 0},
        {"the diskette by its letter, kept", QStringLiteral("A:\\Quillora.ql9"), onDisk,
         MQLGlobal::vbNo},
        {"the diskette by its letter, cleared", QStringLiteral("A:\\Quillora.ql9"), onDisk,
         MQLGlobal::vbYes},
        {"a file in the diskette's folder, cleared", onDisk, onDisk, MQLGlobal::vbYes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(letter, "a letter of the user");
        QFile::remove(c.written);
        ScriptedDialog dialog;
        dialog.answer = c.answer;
        QStringList prompts;
        const auto previous = MQLGlobal::setMessageHandler([&](const MQLGlobal::MessageRequest& r) {
            prompts << r.prompt;
            if (r.prompt == modResourceString::GetResText(1572))
                return c.clear;
            return MQLGlobal::defaultButtonOfStyle(r.style);
        });
        CBackupRestore operation;
        operation.Backup(dialog, false);
        MQLGlobal::setMessageHandler(previous);
        EXPECT_TRUE(operation.Succeeded());
        EXPECT_EQ(prompts.contains(modResourceString::GetResText(1572)), c.clear != 0)
            << prompts.join(u'|').toStdString();
        EXPECT_EQ(QFileInfo::exists(letter), c.clear != MQLGlobal::vbYes);
        EXPECT_TRUE(fileBytes(c.written).startsWith(kSetHeader));
        ASSERT_FALSE(prompts.isEmpty());
        EXPECT_EQ(prompts.last(), modResourceString::GetResText(1563));
    }
}

// Clearing the diskette ("The disk contains data. Overwrite?" Yes) never removes a file the
// program keeps: the backup is refused by name before anything is removed. Nothing of the
// user's is removed unless the set is then written, and a target in a folder of the disk keeps
// the folders on its way.
TEST_F(BackupRestoreTest, ClearingTheDisketteRemovesNothingTheProgramKeepsNorInVain) {
    const QString homeFolder = QFileInfo(testDb.path()).absolutePath();
    const QString stick = home(QStringLiteral("stick"));
    const QString floppy = home(QStringLiteral("floppy"));
    const QString held = QDir(floppy).filePath(QStringLiteral("held.txt"));
    const QString clients = one("SELECT COUNT(*) FROM Clients");
    struct Case {
        const char* name;
        QString drive;         // the folder mapped to A:
        QString answer;        // the target chosen in the dialog
        bool databaseOnDisk;   // the database lives in the drive's folder
        bool holdOpen;         // the program holds a file of the disk open
        QStringList userFiles; // on the disk before the backup
        QString written;       // the set when it is written, null when the backup fails
        QStringList refusalOf; // the refusal names one of these; empty: none
        QStringList diskAfter; // what the disk holds after a written set ("/" ends a folder)
    };
    const QString movedDatabase = QDir(stick).filePath(QStringLiteral("Quillora.mdb"));
    // The database, its lock and the files beside it a backup makes.
    auto keptBeside = [](const QString& database) {
        QStringList out = {database, FileLock::lockPathFor(database)};
        for (const char* side : {"SNP", "OPS"})
            out << CBackupRestore::SideFile(database, QLatin1String(side));
        return out;
    };
    QStringList keptAtHome = keptBeside(testDb.path()) << MLog::logFilePath();
    for (const RegistryHive hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT})
        keptAtHome << RegistryHives::filePath(hive)
                   << RegistryHives::filePath(hive) + QStringLiteral(".lock");
    const Case cases[] = {
        {"a file the program holds open on the disk",
         floppy,
         QStringLiteral("A:\\Quillora.ql9"),
         false,
         true,
         {QStringLiteral("Brief.txt")},
         QString(),
         {held},
         {}},
        {"a set into a folder of the disk",
         floppy,
         QDir(floppy).filePath("sub/Quillora.ql9"),
         false,
         false,
         {QStringLiteral("Brief.txt"), QStringLiteral("sub/Alt.txt")},
         QDir(floppy).filePath("sub/Quillora.ql9"),
         {},
         {QStringLiteral("sub/"), QStringLiteral("sub/Quillora.ql9")}},
        {"a set into a folder the disk does not have",
         floppy,
         QStringLiteral("A:\\fehlt\\Quillora.ql9"),
         false,
         false,
         {QStringLiteral("Brief.txt"), QStringLiteral("sub/Alt.txt")},
         QString(),
         {},
         {}},
        {"A: mapped to the home folder",
         homeFolder,
         QStringLiteral("A:\\Quillora.ql9"),
         false,
         false,
         {QStringLiteral("Brief.txt")},
         QString(),
         keptAtHome,
         {}},
        {"the stick that carries the database",
         stick,
         QStringLiteral("A:\\Quillora.ql9"),
         true,
         false,
         {QStringLiteral("Brief.txt")},
         QString(),
         keptBeside(movedDatabase),
         {}},
    };
    // What a folder holds, files and folders ("/" ending a folder), sorted.
    const std::function<QStringList(const QString&, const QString&)> contents =
        [&](const QString& folder, const QString& prefix) {
            QStringList out;
            for (const QFileInfo& e : QDir(folder).entryInfoList(
                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                     QDir::Name)) {
                if (e.isDir() && !e.isSymLink()) {
                    out << prefix + e.fileName() + QStringLiteral("/");
                    out << contents(e.absoluteFilePath(), prefix + e.fileName() + u'/');
                } else {
                    out << prefix + e.fileName();
                }
            }
            return out;
        };
    auto reopenAt = [&](const QString& path) {
        db.CloseDataBase();
        ASSERT_TRUE(
            db.Initialize(path, QString(), QStringLiteral("admin"), QString(), true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastErrorDescription().toStdString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(c.drive));
        modRegistryApp::SetRegString(QStringLiteral("Drives"), QStringLiteral("A"), c.drive,
                                     QString(), HKEY_LOCAL_MACHINE);
        for (const QString& file : c.userFiles) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(QDir(c.drive).filePath(file)).absolutePath()));
            writeFile(QDir(c.drive).filePath(file), "a letter of the user");
        }
        QString database = testDb.path();
        if (c.databaseOnDisk) {
            db.CloseDataBase();
            ASSERT_TRUE(QFile::rename(testDb.path(), movedDatabase));
            database = movedDatabase;
            reopenAt(database);
        }
        QFile holder(held);
        if (c.holdOpen) {
            writeFile(held, "kept open\n");
            ASSERT_TRUE(holder.open(QIODevice::ReadOnly));
        }
        const QStringList diskBefore = contents(c.drive, QString());
        ScriptedDialog dialog;
        dialog.answer = c.answer;
        QStringList prompts;
        const auto previous = MQLGlobal::setMessageHandler([&](const MQLGlobal::MessageRequest& r) {
            prompts << r.prompt;
            if (r.prompt == modResourceString::GetResText(1572))
                return int(MQLGlobal::vbYes);
            return MQLGlobal::defaultButtonOfStyle(r.style);
        });
        CBackupRestore operation;
        operation.Backup(dialog, false);
        MQLGlobal::setMessageHandler(previous);
        // The refusal names the file and what it is to the program.
        bool named = false;
        for (const QString& kept : c.refusalOf)
            named = named || prompts.contains(resText(
                                 22061, {kept, MQLFile::KeptFileText(MQLFile::KeptFileOf(kept))}));
        holder.close();
        const QString all = prompts.join(u'|');
        // Asked unless the target is refused at once (a folder the disk does not have).
        const bool folderThere =
            QFileInfo(QFileInfo(CBackupRestore::MapDrivePath(c.answer)).absolutePath()).isDir();
        EXPECT_EQ(prompts.contains(modResourceString::GetResText(1572)), folderThere)
            << all.toStdString();
        // The database is where it was and opens with what it held.
        EXPECT_EQ(queryOne(database, "SELECT COUNT(*) FROM Clients"), clients);
        EXPECT_TRUE(db.Database() && db.Database()->IsOpen());
        // Success is reported only for a set that was written.
        EXPECT_EQ(operation.Succeeded(), !c.written.isNull());
        ASSERT_FALSE(prompts.isEmpty());
        EXPECT_EQ(prompts.contains(modResourceString::GetResText(1563)), !c.written.isNull());
        if (c.written.isNull()) {
            // Nothing of the disk was removed, and no set or part of one was left.
            EXPECT_EQ(contents(c.drive, QString()), diskBefore);
        } else {
            EXPECT_TRUE(fileBytes(c.written).startsWith(kSetHeader));
            EXPECT_EQ(contents(c.drive, QString()), c.diskAfter);
        }
        EXPECT_EQ(named, !c.refusalOf.isEmpty()) << all.toStdString();
        if (c.databaseOnDisk) {
            db.CloseDataBase();
            ASSERT_TRUE(QFile::rename(movedDatabase, testDb.path()));
            reopenAt(testDb.path());
        }
        for (const QString& file : c.userFiles)
            QFile::remove(QDir(c.drive).filePath(file));
        QFile::remove(held);
    }
}

TEST_F(BackupRestoreTest, TheAutomaticBackupRunsEveryNthProgramEnd) {
    struct Case {
        const char* name;
        qint32 autobackup;
        qint32 interval;
        std::optional<qint32> callsBefore;
        bool runs;
        qint32 callsAfter;
    };
    const Case cases[] = {
        {"off", 0, 0, 4, false, 5},
        {"interval 0: every end", -1, 0, 7, true, 0},
        {"interval 1: every end", -1, 1, 0, true, 0},
        {"interval 3, second end", -1, 3, 1, false, 2},
        {"interval 3, third end", -1, 3, 2, true, 0},
        {"no counter yet, interval 2", -1, 2, std::nullopt, false, 1},
    };
    const QString target = home(QStringLiteral("auto.ql9"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target);
        modRegistryApp::SetRegLong(QStringLiteral("Options"), QStringLiteral("Autobackup"),
                                   c.autobackup);
        modRegistryApp::SetRegLong(QStringLiteral("Options"), QStringLiteral("AutobackupInterval"),
                                   c.interval);
        modRegistryApp::SetRegString(QStringLiteral("Options"), QStringLiteral("AutobackupPath"),
                                     target);
        if (c.callsBefore)
            modRegistryApp::SetProgramCalls(*c.callsBefore);
        else
            modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("ProgramCalls"),
                                         QStringLiteral("kaputt"), QString(), HKEY_LOCAL_MACHINE);
        ScriptedDialog dialog;
        ScopedMessageAnswers answers;
        int before = 0;
        EXPECT_EQ(CBackupRestore::RunAutobackupAtProgramEnd(dialog, nullptr, [&] { ++before; }),
                  c.runs);
        EXPECT_EQ(before, c.runs ? 1 : 0);
        EXPECT_EQ(modRegistryApp::GetProgramCalls().value_or(-1), c.callsAfter);
        // A backup to a hard-disk path asks nothing and says nothing.
        EXPECT_EQ(dialog.shown, 0);
        EXPECT_EQ(answers.count(), 0);
        EXPECT_EQ(QFileInfo::exists(target), c.runs);
    }
    // Without a path the automatic backup asks for one, as a manual one does.
    modRegistryApp::SetRegString(QStringLiteral("Options"), QStringLiteral("AutobackupPath"),
                                 QString());
    modRegistryApp::SetRegLong(QStringLiteral("Options"), QStringLiteral("AutobackupInterval"), 0);
    modRegistryApp::SetProgramCalls(0);
    ScriptedDialog dialog;
    dialog.answer = home(QStringLiteral("chosen.ql9"));
    ScopedMessageAnswers answers;
    EXPECT_TRUE(CBackupRestore::RunAutobackupAtProgramEnd(dialog, nullptr));
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_TRUE(QFileInfo::exists(dialog.answer));
    EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1563));
}

// The start after an interrupted step removes what the step made, known by the note it left,
// and nothing else: the user's files under the working names, under the note's name (a FIFO
// there is not opened) and a set a note of an earlier version names stay.
TEST_F(BackupRestoreTest, TheStartRemovesWhatAnInterruptedOperationLeft) {
    ConvertQL9::RegisterComponent();
    modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"), testDb.path(),
                                 QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\"),
                                 HKEY_LOCAL_MACHINE);
    const QString database = testDb.path();
    const QString part = home(QStringLiteral("elsewhere.ql9.part"));
    writeFile(part, "a set of the user");
    writeFile(home(QStringLiteral("keep.ql9")), "a set of the user");
    for (const char* suffix : {"NEW", "SNP", "TMP", "OLD"})
        writeFile(CBackupRestore::SideFile(database, QLatin1String(suffix)), "the user's");
    const QString note = CBackupRestore::SideFile(database, QStringLiteral("OPS"));
    // What an earlier version's note held: the set its backup wrote.
    writeFile(note, QFile::encodeName(part));
    QStringList users = strayFiles(database);
    ASSERT_EQ(users.size(), 7);
    // What a restore of an older set has made while the conversion runs, caught there as a
    // kill would leave it.
    const QString old80 = home(QStringLiteral("old80.source"));
    QString error;
    ASSERT_TRUE(OldDatabaseBuilder::Build(old80, QStringLiteral("8.0"), {}, &error))
        << error.toStdString();
    const QString olderSet = home(QStringLiteral("old.ql8"));
    writeFile(olderSet, setOf(fileBytes(old80), "QUILLORA8.0"));
    users = strayFiles(database);
    QDir caught(home(QStringLiteral("caught")));
    ASSERT_TRUE(caught.mkpath(QStringLiteral(".")));
    {
        ScriptedDialog open;
        open.answer = olderSet;
        ScopedMessageAnswers answers;
        ShownWindows success([&](QWidget* m) {
            if (!m->inherits("ConvertQL9::frmSuccess"))
                return;
            const QRegularExpression working(
                QStringLiteral("\\.(OLD|TMP|OPS|OPS\\.EARLIER|OLD\\.lock)$"));
            for (const QString& name : strayFiles(database))
                if (!users.contains(name) && working.match(name).hasMatch())
                    EXPECT_TRUE(QFile::copy(home(name), caught.filePath(name)))
                        << name.toStdString();
            static_cast<QDialog*>(m)->accept();
        });
        CBackupRestore restore;
        EXPECT_TRUE(restore.Restore(open));
        EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1653));
        CBackupRestore::WaitForBackgroundWork();
    }
    EXPECT_EQ(strayFiles(database), users);
    const QStringList made = caught.entryList(QDir::Files);
    // Its note with the record of the database it replaces, its safety copy and the older
    // set's file with the lock the conversion takes.
    EXPECT_EQ(made.size(), 5) << made.join(QStringLiteral(", ")).toStdString();
    for (const QString& name : made)
        ASSERT_TRUE(QFile::copy(caught.filePath(name), home(name)));
    // Not while the database is open (here: by this program).
    CBackupRestore::CleanUpInterrupted(database);
    EXPECT_EQ(strayFiles(database).size(), users.size() + made.size());
    db.CloseDataBase();
    {
        // The database is not what the note recorded: the conversion's, put in place while
        // the note had no line for it yet, and told done since. It stays as it is, and so does
        // the copy of the earlier one, told by both names.
        ScopedMessageAnswers answers;
        CBackupRestore::CleanUpInterrupted(database);
        QString safety;
        for (const QString& name : made)
            if (name.endsWith(QStringLiteral(".TMP")))
                safety = home(name);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt,
                  resText(21409, {QFile::decodeName(DiskNames::resolve(database)), safety}));
        EXPECT_TRUE(QFile::remove(safety));
    }
    EXPECT_EQ(strayFiles(database), users);
    for (const char* suffix : {"NEW", "SNP", "TMP", "OLD"})
        EXPECT_EQ(fileBytes(CBackupRestore::SideFile(database, QLatin1String(suffix))),
                  QByteArray("the user's"));
    EXPECT_EQ(fileBytes(part), QByteArray("a set of the user"));
    ASSERT_TRUE(QFile::remove(note));
    ASSERT_EQ(::mkfifo(QFile::encodeName(note).constData(), 0600), 0);
    {
        FifoWatchdog watchdog(note);
        CBackupRestore::CleanUpInterrupted(database);
        EXPECT_FALSE(watchdog.stop()) << "the FIFO was opened";
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(note).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    users.removeOne(QFileInfo(note).fileName());
    EXPECT_EQ(strayFiles(database), users);
    ASSERT_TRUE(db.OpenDatabase(true, false, true));
}

// The start after a killed step, a backup and a restore of the database the program reaches
// by name (the file, or a link to it; the program's database set to it while they run): each
// leaves it whole, and a step that needs a working name it carries refuses in words naming
// suffix. False when it did not open after a step (told as a failure).
bool BackupRestoreTest::stepsKeepTheDatabase(const QString& name, const NamedSteps& steps) {
    const auto whole = [&](const char* step) {
        EXPECT_TRUE(QFileInfo(name).isFile()) << step;
        EXPECT_EQ(QFileInfo(name).isSymLink(), steps.link) << step;
        EXPECT_EQ(queryOne(name, "PRAGMA integrity_check"), QStringLiteral("ok")) << step;
        EXPECT_EQ(queryOne(name, "SELECT COUNT(*) FROM Payments"), steps.payments) << step;
    };
    // The start after a step that was killed: its note says so.
    const QString note = CBackupRestore::SideFile(name, QStringLiteral("OPS"));
    if (!QFileInfo::exists(note))
        writeFile(note, QByteArray());
    CBackupRestore::CleanUpInterrupted(name);
    whole("start");
    const QString refusal = resText(20972, {name, QString::fromLatin1(steps.suffix)});
    clsDatabase named;
    if (!named.Initialize(name, QString(), QStringLiteral("admin"), QString(), true, false) ||
        !named.OpenDatabase(true, false, true)) {
        ADD_FAILURE() << "the database does not open after the start";
        return false;
    }
    modGlobal::SetDatabase(&named);
    {
        ScriptedDialog dialog;
        dialog.answer = home(QStringLiteral("named.ql9"));
        ScopedMessageAnswers answers;
        CBackupRestore operation;
        operation.Backup(dialog, false);
        EXPECT_EQ(operation.Succeeded(), !steps.backupRefused);
        EXPECT_GE(answers.count(), 1);
        if (answers.count() >= 1)
            EXPECT_EQ(answers.last().prompt,
                      steps.backupRefused ? refusal : modResourceString::GetResText(1563));
        QFile::remove(dialog.answer);
    }
    named.CloseDataBase();
    whole("backup");
    if (!named.OpenDatabase(true, false, true)) {
        ADD_FAILURE() << "the database does not open after the backup";
        modGlobal::SetDatabase(&db);
        return false;
    }
    {
        ScriptedDialog open;
        open.answer = steps.set;
        ScopedMessageAnswers answers;
        std::optional<UnexpectedClientChoice> unexpected;
        if (steps.restoreRefused)
            unexpected.emplace();
        else
            answerClientChoice([](frmSelectClient* choice) { choice->cmdOK_Click(); });
        CBackupRestore restore;
        EXPECT_EQ(restore.Restore(open), !steps.restoreRefused);
        EXPECT_FALSE(unexpected && unexpected->shown) << "a refused restore went on";
        EXPECT_GE(answers.count(), 1);
        if (answers.count() >= 1)
            EXPECT_EQ(answers.last().prompt,
                      steps.restoreRefused ? refusal : modResourceString::GetResText(1653));
        CBackupRestore::WaitForBackgroundWork();
    }
    named.CloseDataBase();
    modGlobal::SetDatabase(&db);
    if (steps.restoreRefused)
        whole("restore");
    else
        EXPECT_EQ(queryOne(name, "PRAGMA integrity_check"), QStringLiteral("ok"));
    // The next start finds nothing to take.
    CBackupRestore::CleanUpInterrupted(name);
    EXPECT_TRUE(QFileInfo(name).isFile());
    return true;
}

// A database whose own name is one the backup and the restore give their working files beside
// it ("Firma.OLD" is its own older set's file), or that is reached through a link of such a
// name, is never taken for a working file: the start after an interrupted step leaves it and
// its link whole, and a backup and a restore work, their working files taking other names.
TEST_F(BackupRestoreTest, ADatabaseNamedLikeAWorkingFileIsNeverRemovedAsOne) {
    const QString set = backup();
    db.CloseDataBase();
    const QString payments = one("SELECT COUNT(*) FROM Payments");
    struct Case {
        const char* file;    // the database file, in the home folder
        const char* link;    // the name the program is given, a link to the file; or none
        const char* suffix;  // the working name it carries
        bool backupRefused;  // the backup needs that name
        bool restoreRefused; // the restore needs that name
    };
    const Case cases[] = {
        {"KasseTMP", nullptr, "TMP", false, false},
        {"Firma.OLD", nullptr, "OLD", false, false},
        {"VereinNEW", nullptr, "NEW", false, false},
        {"Anna.SNP", nullptr, "SNP", false, false},
        {"B\u00fcro d\u2019Anna.OPS", nullptr, "OPS", false, false},
        {"Daten/Firma.OLD", "Firma.mdb", "OLD", false, false},
        // The link's own name is the one the start takes: the restore works beside the file.
        {"Daten/quillora.db", "Archiv.OLD", "OLD", false, false},
    };
    for (const Case& c : cases) {
        const QString file = home(QString::fromUtf8(c.file));
        const QString name = c.link ? home(QString::fromUtf8(c.link)) : file;
        SCOPED_TRACE(name.toStdString());
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_TRUE(QFile::copy(testDb.path(), file));
        if (c.link)
            ASSERT_TRUE(QFile::link(file, name));
        stepsKeepTheDatabase(
            name, {set, payments, c.suffix, c.link != nullptr, c.backupRefused, c.restoreRefused});
        QFile::remove(name);
        QFile::remove(file);
        QFile::remove(CBackupRestore::SideFile(name, QStringLiteral("OPS")));
        QFile::remove(name + QStringLiteral(".lock"));
    }
    ASSERT_TRUE(db.OpenDatabase(true, false, true));
}

// On a disk that compares names without regard to case (a stick's exFAT or FAT), a database
// whose name differs from a working name only in case is that working name: the start after an
// interrupted step leaves it whole and the files of the user's under the other working names
// too, a backup and a restore work as on the local disk, and its compaction keeps it (one named
// like the compaction's copy is compacted through a copy of another name).
TEST_F(BackupRestoreTest, OnADiskBlindToCaseADatabaseNamedLikeAWorkingFileIsNeverRemovedAsOne) {
    const QString set = backup();
    db.CloseDataBase();
    const QString payments = one("SELECT COUNT(*) FROM Payments");
    struct Case {
        const char* file;
        const char* suffix;
        bool backupRefused;
        bool restoreRefused;
        long compaction; // 0: done, else the number it is passed over with
    };
    const Case cases[] = {
        {"Firma.old", "OLD", false, false, 0}, {"Verein.new", "NEW", false, false, 0},
        {"Kasse.tmp", "TMP", false, false, 0}, {"Anna.snp", "SNP", false, false, 0},
        {"Buero.ops", "OPS", false, false, 0}, {"tmp.mdb", "", false, false, 0},
    };
    const QStringList skipped = onEachStick([&](CaseBlindDisk& disk) {
        for (const Case& c : cases) {
            const QString name = disk.folder() + QLatin1Char('/') + QLatin1String(c.file);
            SCOPED_TRACE(c.file);
            ASSERT_TRUE(QFile::copy(testDb.path(), name));
            // What killed steps left under the working names that are not the database's.
            QStringList left;
            for (const char* suffix : {"NEW", "SNP", "TMP", "OLD"}) {
                const QString side = CBackupRestore::SideFile(name, QLatin1String(suffix));
                if (side.compare(name, Qt::CaseInsensitive) != 0) {
                    writeFile(side, "left over");
                    left << side;
                }
            }
            const auto clear = [&] {
                for (const QString& file :
                     QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden))
                    QFile::remove(disk.folder() + QLatin1Char('/') + file);
            };
            if (!stepsKeepTheDatabase(
                    name, {set, payments, c.suffix, false, c.backupRefused, c.restoreRefused})) {
                clear();
                continue;
            }
            // No step of ours made them: they are the user's and stay.
            for (const QString& side : left)
                EXPECT_EQ(fileBytes(side), QByteArray("left over")) << side.toStdString();
            clsDatabase compacted;
            ASSERT_TRUE(compacted.Initialize(name, QString(), QStringLiteral("admin"), QString(),
                                             true, false));
            const QString before = queryOne(name, "SELECT COUNT(*) FROM Payments");
            EXPECT_EQ(compacted.Compact(), c.compaction == 0)
                << compacted.LastErrorDescription().toStdString();
            if (c.compaction != 0) {
                EXPECT_EQ(compacted.LastError(), c.compaction);
                EXPECT_TRUE(clsDatabase::CompactionPassedOver(compacted.LastError()));
            }
            EXPECT_EQ(queryOne(name, "PRAGMA integrity_check"), QStringLiteral("ok"));
            EXPECT_EQ(queryOne(name, "SELECT COUNT(*) FROM Payments"), before);
            // Only the database, its lock and the user's files stay on the disk (among them
            // what stands under the note's name where it is not the database).
            QStringList expected{QLatin1String(c.file), QLatin1String(c.file) + ".lock"};
            for (const QString& side : left)
                expected << QFileInfo(side).fileName();
            if (const QString note = CBackupRestore::SideFile(name, QStringLiteral("OPS"));
                note.compare(name, Qt::CaseInsensitive) != 0)
                expected << QFileInfo(note).fileName();
            QStringList listed;
            for (const QString& entry : QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden))
                if (!entry.startsWith(QStringLiteral(".fuse_hidden")))
                    listed << entry;
            expected.sort();
            listed.sort();
            EXPECT_EQ(listed.join(QStringLiteral(", ")).toStdString(),
                      expected.join(QStringLiteral(", ")).toStdString())
                << "after " << c.file;
            clear();
        }
    });
    if (skipped.size() == 2)
        GTEST_SKIP() << skipped.join(QStringLiteral("; ")).toStdString();
    ASSERT_TRUE(db.OpenDatabase(true, false, true));
}

// The user's own files beside the database under the names of the backup's and the restore's
// working files ("Firma.old", last year's copy, say) are his: the start, a backup and restores
// of a current and of an older set keep them, on the local disk as on a stick that compares
// names without regard to case, where they are the very working names; each step still works.
namespace {

// Whether a file in folder reads back as it was written the way a database is written (a page
// rewritten behind the end while the file grows). FAT through FUSE (fusefat) loses such writes.
bool keepsWritesOutOfOrder(const QString& folder) {
    const QString path = folder + QStringLiteral("/probe.bin");
    QByteArray expected;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return false;
        for (int page = 0; page < 300; ++page) {
            const QByteArray bytes = QByteArray::number(page).rightJustified(4096, '.');
            file.seek(qint64(page) * 4096);
            file.write(bytes);
            expected += bytes;
            if (page % 50 == 0) {
                file.seek(0);
                file.write(QByteArray(4096, 'H'));
                expected.replace(0, 4096, QByteArray(4096, 'H'));
            }
        }
    }
    const bool kept = fileBytes(path) == expected;
    QFile::remove(path);
    return kept;
}

} // namespace

TEST_F(BackupRestoreTest, TheUsersFilesUnderWorkingNamesOutliveTheStartABackupAndARestore) {
    ConvertQL9::RegisterComponent();
    const QString set = backup();
    const QString old80 = home(QStringLiteral("old80.source"));
    QString error;
    ASSERT_TRUE(OldDatabaseBuilder::Build(old80, QStringLiteral("8.0"), {}, &error))
        << error.toStdString();
    const QString olderSet = home(QStringLiteral("old.ql8"));
    writeFile(olderSet, setOf(fileBytes(old80), "QUILLORA8.0"));
    db.CloseDataBase();
    // On the local disk the working names' own spellings are files of the user's too.
    const QStringList small{QStringLiteral("Firma.old"), QStringLiteral("Firma.tmp"),
                            QStringLiteral("Firma.new"), QStringLiteral("Firma.snp"),
                            QStringLiteral("Firma.ops")};
    const QStringList capital{QStringLiteral("Firma.OLD"), QStringLiteral("Firma.TMP"),
                              QStringLiteral("Firma.NEW"), QStringLiteral("Firma.SNP"),
                              QStringLiteral("Firma.OPS")};
    QStringList skipped;
    for (const int place : {0, 1, 2}) {
        const char* placeName = place == 0 ? "local disk" : place == 1 ? "exfat" : "vfat";
        SCOPED_TRACE(placeName);
        QTemporaryDir dir;
        std::optional<CaseBlindDisk> disk;
        QString folder = home(QStringLiteral("Buchhaltung"));
        if (place != 0) {
            disk.emplace(dir.path(),
                         place == 1 ? CaseBlindDisk::Kind::Exfat : CaseBlindDisk::Kind::Vfat);
            if (!disk->available()) {
                skipped << QLatin1String(placeName) + QStringLiteral(": ") + disk->why();
                continue;
            }
            folder = disk->folder();
        }
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString database = folder + QStringLiteral("/Firma.mdb");
        ASSERT_TRUE(QFile::copy(testDb.path(), database));
        const QStringList users = place == 0 ? small + capital : small;
        QStringList expected{QStringLiteral("Firma.mdb"), QStringLiteral("Firma.mdb.lock")};
        for (const QString& user : users) {
            writeFile(folder + QLatin1Char('/') + user, "the user's " + user.toUtf8());
            expected << user;
        }
        expected.sort();
        const auto usersFilesKept = [&](const char* step) {
            for (const QString& user : users)
                EXPECT_EQ(fileBytes(folder + QLatin1Char('/') + user),
                          "the user's " + user.toUtf8())
                    << step;
            QStringList listed;
            // A FUSE disk keeps a file removed while its last close is still on the way under
            // a hidden name of its own until then.
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                if (!name.startsWith(QStringLiteral(".fuse_hidden")))
                    listed << name;
            listed.sort();
            EXPECT_EQ(listed.join(QStringLiteral(", ")).toStdString(),
                      expected.join(QStringLiteral(", ")).toStdString())
                << step;
        };
        // The conversion of the older set fills the database the settings name.
        modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"), database,
                                     QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\"),
                                     HKEY_LOCAL_MACHINE);
        CBackupRestore::CleanUpInterrupted(database);
        usersFilesKept("start");
        clsDatabase named;
        ASSERT_TRUE(
            named.Initialize(database, QString(), QStringLiteral("admin"), QString(), true, false));
        ASSERT_TRUE(named.OpenDatabase(true, false, true));
        modGlobal::SetDatabase(&named);
        {
            ScriptedDialog dialog;
            dialog.answer = home(QStringLiteral("firma.ql9"));
            ScopedMessageAnswers answers;
            CBackupRestore operation;
            operation.Backup(dialog, false);
            EXPECT_TRUE(operation.Succeeded());
            EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1563));
            QFile::remove(dialog.answer);
        }
        usersFilesKept("backup");
        // Where the disk loses writes out of order, the conversion's database is damaged
        // there: the restore says so and the database stays as the first restore left it.
        const bool converts = keepsWritesOutOfOrder(folder);
        QByteArray beforeConversion;
        for (const QString& restored : {set, olderSet}) {
            SCOPED_TRACE(restored.toStdString());
            const bool succeeds = restored == set || converts;
            if (restored == olderSet)
                beforeConversion = fileBytes(database);
            ScriptedDialog open;
            open.answer = restored;
            ScopedMessageAnswers answers;
            answerClientChoice([](frmSelectClient* choice) { choice->cmdOK_Click(); });
            ShownWindows success([](QWidget* m) {
                if (m->inherits("ConvertQL9::frmSuccess"))
                    static_cast<QDialog*>(m)->accept();
            });
            CBackupRestore restore;
            EXPECT_EQ(restore.Restore(open), succeeds);
            const QString told = answers.last().prompt;
            if (succeeds) {
                EXPECT_EQ(told.toStdString(), modResourceString::GetResText(1653).toStdString());
            } else {
                const QString check = modResourceString::GetResText(22162);
                EXPECT_TRUE(told.contains(check.left(check.indexOf(QStringLiteral("%1")))) &&
                            told.contains(modResourceString::GetResText(22164)))
                    << told.toStdString();
            }
            CBackupRestore::WaitForBackgroundWork();
            usersFilesKept("restore");
        }
        if (converts)
            EXPECT_EQ(queryOne(database, "SELECT CLI_Name FROM Clients").toStdString(), "QUILLORA");
        else
            EXPECT_TRUE(fileBytes(database) == beforeConversion);
        named.CloseDataBase();
        modGlobal::SetDatabase(&db);
        CBackupRestore::CleanUpInterrupted(database);
        usersFilesKept("the next start");
        EXPECT_EQ(queryOne(database, "PRAGMA integrity_check"), QStringLiteral("ok"));
    }
    modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"), testDb.path(),
                                 QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\"),
                                 HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(db.OpenDatabase(true, false, true));
    if (skipped.size() == 2)
        GTEST_SKIP() << skipped.join(QStringLiteral("; ")).toStdString();
}

namespace {

// A path of exactly the given number of bytes ending in name, in folders made under base (a
// folder without links on its way).
QString pathOfLength(const QString& base, qsizetype bytes, const QString& name) {
    QString folder = base;
    const QString deep = QStringLiteral("Buchhaltung Verein Quartier ").repeated(7);
    while (folder.toUtf8().size() + 2 + deep.size() + name.toUtf8().size() + 8 < bytes)
        folder += QLatin1Char('/') + deep;
    const qsizetype last = bytes - folder.toUtf8().size() - 2 - name.toUtf8().size();
    folder += QLatin1Char('/') + QString(last, QLatin1Char('J'));
    EXPECT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + name;
    EXPECT_EQ(path.toUtf8().size(), bytes);
    return path;
}

} // namespace

// A database whose path is longer than the database engine takes is told as such, naming it,
// in the user's language: where the program opens it, and where a restore or a backup needs a
// working file beside it whose longer name the engine would not take. The database stays as
// it was.
TEST_F(BackupRestoreTest, APathLongerThanTheEngineTakesIsToldAsSuch) {
    const QString set = backup();
    db.CloseDataBase();
    const QString base = QFileInfo(home(QString())).canonicalFilePath();
    const qsizetype limit = JetEngine::PathLimit();
    using namespace modResourceString;
    for (const int16_t language :
         {LanguageGerman, LanguageFrench, LanguageItalian, LanguageEnglish}) {
        SetLanguage(language);
        SCOPED_TRACE("language " + std::to_string(language));
        const auto place = [&](const char* folder, qsizetype bytes, const char* name) {
            const QString path = pathOfLength(base + QLatin1Char('/') + QLatin1String(folder),
                                              bytes, QString::fromLatin1(name));
            QFile::remove(path);
            EXPECT_TRUE(QFile::copy(testDb.path(), path));
            return path;
        };
        const auto told = [&](const QStringList& prompts, const QString& path) {
            const QString text = GetResText(20973);
            EXPECT_FALSE(text.isEmpty());
            const QString start = text.left(text.indexOf(QStringLiteral("%1")));
            bool found = false;
            for (const QString& prompt : prompts)
                found = found ||
                        (prompt.contains(start + path) && !prompt.contains(QStringLiteral("3024")));
            EXPECT_TRUE(found) << prompts.join(u'|').toStdString();
        };
        {
            // The program: one byte over the limit.
            const QString path = place("program", limit + 1, "quillora.db");
            clsDatabase tooLong;
            ASSERT_TRUE(tooLong.Initialize(path, QString(), QStringLiteral("admin"), QString(),
                                           true, false));
            EXPECT_FALSE(tooLong.OpenDatabase(true, false, true));
            EXPECT_EQ(tooLong.LastError(), 3044);
            told({tooLong.LastErrorDescription()}, path);
            EXPECT_TRUE(QFileInfo(path).isFile());
        }
        {
            // A restore: the database opens, the restored file's working name is too long.
            const QString path = place("restore", limit - 4, "quillora.db");
            const QByteArray before = fileBytes(path);
            clsDatabase named;
            ASSERT_TRUE(
                named.Initialize(path, QString(), QStringLiteral("admin"), QString(), true, false));
            ASSERT_TRUE(named.OpenDatabase(true, false, true))
                << named.LastErrorDescription().toStdString();
            modGlobal::SetDatabase(&named);
            ScriptedDialog open;
            open.answer = set;
            ScopedMessageAnswers answers;
            UnexpectedClientChoice unexpected;
            CBackupRestore restore;
            EXPECT_FALSE(restore.Restore(open));
            EXPECT_FALSE(unexpected.shown);
            QStringList prompts;
            for (const MQLGlobal::MessageRequest& r : answers.requests())
                prompts << r.prompt;
            told(prompts, path);
            CBackupRestore::WaitForBackgroundWork();
            named.CloseDataBase();
            modGlobal::SetDatabase(&db);
            EXPECT_EQ(fileBytes(path), before);
        }
    }
    SetLanguage(LanguageEnglish);
    ASSERT_TRUE(db.OpenDatabase(true, false, true));
}

// Paths a few bytes under the engine's limit: the compaction and the restore of the database
// run, or are told before anything is touched where the limit is met, never as a missing file:
// the compaction naming the database with the bytes its path may have there (its copy's name
// is the database's and 17 bytes), the restore naming its working file with its bytes and the
// engine's limit; a compaction that cannot be made there is passed over at the start.
TEST_F(BackupRestoreTest, PathsJustUnderTheLimitAreToldWhereTheLimitIsMet) {
    const QString set = backup();
    db.CloseDataBase();
    const QString base = QFileInfo(home(QString())).canonicalFilePath();
    const qsizetype limit = JetEngine::PathLimit();
    const QString tooLong = modResourceString::GetResText(20973);
    const QString start = tooLong.left(tooLong.indexOf(QStringLiteral("%1")));
    // The working names of the compaction's copy and of the restored file: the database's and
    // ".tmp.XXXXXXTTTTTT".
    const qsizetype copyExtra = 17;
    const qsizetype restoredExtra = 17;
    for (const qsizetype under : {20, 17, 16, 12, 10, 7, 4, 0}) {
        for (const char* name : {"quillora.db", "q.db"}) {
            const QString path =
                pathOfLength(base + QStringLiteral("/near") + QString::number(under), limit - under,
                             QString::fromLatin1(name));
            const qsizetype bytes = path.toUtf8().size();
            SCOPED_TRACE(std::to_string(bytes) + " bytes, " + name);
            QFile::remove(path);
            ASSERT_TRUE(QFile::copy(testDb.path(), path));
            const qsizetype copyBytes = bytes + copyExtra;
            clsDatabase named;
            ASSERT_TRUE(
                named.Initialize(path, QString(), QStringLiteral("admin"), QString(), true, false));
            const QByteArray before = fileBytes(path);
            const bool compacted = named.Compact();
            EXPECT_EQ(compacted, copyBytes <= limit) << named.LastErrorDescription().toStdString();
            if (!compacted) {
                EXPECT_EQ(named.LastError(), 3044);
                EXPECT_TRUE(clsDatabase::CompactionPassedOver(named.LastError()));
                EXPECT_EQ(named.LastErrorDescription(),
                          tooLong.arg(path).arg(bytes).arg(limit - copyExtra));
                EXPECT_EQ(fileBytes(path), before);
                EXPECT_TRUE(QFileInfo(path)
                                .dir()
                                .entryList({QStringLiteral("*.tmp.*")}, QDir::Files | QDir::Hidden)
                                .isEmpty());
            }
            ASSERT_TRUE(named.OpenDatabase(true, false, true))
                << named.LastErrorDescription().toStdString();
            modGlobal::SetDatabase(&named);
            const bool restoreRefused = bytes + restoredExtra > limit;
            {
                ScriptedDialog open;
                open.answer = set;
                ScopedMessageAnswers answers;
                std::optional<UnexpectedClientChoice> unexpected;
                if (restoreRefused)
                    unexpected.emplace();
                else
                    answerClientChoice([](frmSelectClient* choice) { choice->cmdOK_Click(); });
                CBackupRestore restore;
                EXPECT_EQ(restore.Restore(open), !restoreRefused);
                EXPECT_FALSE(unexpected && unexpected->shown) << "a refused restore went on";
                ASSERT_GE(answers.count(), 1);
                const QString prompt = answers.requests().first().prompt;
                if (restoreRefused) {
                    // Told before the question whether to overwrite the database.
                    EXPECT_TRUE(prompt.startsWith(start + path + QStringLiteral(".tmp.")) &&
                                prompt.contains(QString::number(bytes + restoredExtra)) &&
                                prompt.contains(QString::number(limit)))
                        << prompt.toStdString();
                } else {
                    EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1653));
                }
                for (const MQLGlobal::MessageRequest& r : answers.requests())
                    EXPECT_FALSE(r.prompt.contains(QStringLiteral("No such file")))
                        << r.prompt.toStdString();
                CBackupRestore::WaitForBackgroundWork();
            }
            named.CloseDataBase();
            modGlobal::SetDatabase(&db);
            EXPECT_EQ(queryOne(path, "PRAGMA integrity_check"), QStringLiteral("ok"));
        }
    }
    ASSERT_TRUE(db.OpenDatabase(true, false, true));
}

TEST(BackupDrives, DriveLettersStandForTheirMappedFolders) {
    TempHome home;
    modRegistryApp::SetRegString(QStringLiteral("Drives"), QStringLiteral("A"),
                                 home.file(QStringLiteral("floppy")), QString(),
                                 HKEY_LOCAL_MACHINE);
    struct Case {
        const char* path;
        QString mapped;
    };
    const Case cases[] = {
        {"A:\\Quillora.ql9", home.file(QStringLiteral("floppy/Quillora.ql9"))},
        {"a:/sub/Quillora.ql9", home.file(QStringLiteral("floppy/sub/Quillora.ql9"))},
        {"B:\\Quillora.ql9", QStringLiteral("B:\\Quillora.ql9")},
        {"/home/user/Quillora.ql9", QStringLiteral("/home/user/Quillora.ql9")},
        {"C:\\Quillora.ql9", QStringLiteral("C:\\Quillora.ql9")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBackupRestore::MapDrivePath(QString::fromLatin1(c.path)), c.mapped) << c.path;
}

namespace {

using TrialRun = killed_child::End;

// Runs the trial program and kills it at the instant given of its work.
TrialRun runTrial(const QStringList& args, const killed_child::Instant& kill,
                  rlim_t fileSizeLimit = 0, const std::vector<std::string>& env = {},
                  const std::function<void()>& instead = {}) {
    killed_child::Child c;
    c.env = env;
    c.program = QL_BACKUP_TRIAL;
    for (const QString& a : args)
        c.args.push_back(a.toStdString());
    c.readyVariable = "QL_TRIAL_READY";
    // A disk that holds no more than this per file: writes past it fail (EFBIG).
    c.fileSizeLimit = fileSizeLimit;
    return killed_child::Run(c, kill, instead);
}

// A database of a little over a megabyte, whose one client carries the given name: some forty
// chunks of a set, so that kills fall within the copying as well as between the steps, and a
// trial stays short on a busy machine.
void makeTrialDatabase(const QString& path, const char* client) {
    QString error;
    ASSERT_TRUE(createDatabaseFile(path, fillerDatabaseSql(client, 300), &error))
        << error.toStdString();
}

int trials() {
    const int asked = qEnvironmentVariableIntValue("QL_BACKUP_TRIALS");
    return asked > 0 ? asked : 8;
}

// Trial trial of count kills at a random instant of its own part of the operation as a
// reference run did it, and a fifth past it, so that some kills come after its end: the
// instants fall across the whole operation, its start and its end as much as its middle,
// however few, and at any load.
killed_child::Instant killInstant(QRandomGenerator& random, const TrialRun& reference, int trial,
                                  int count) {
    return {1.2 * (trial + random.generateDouble()) / count, reference.work};
}

// Where the kills landed, each in percent of the reference run's work.
struct Landings {
    QStringList percents;
    void add(const TrialRun& run) {
        percents << (run.killed && run.killedAt >= 0 ? QString::number(qRound(run.killedAt * 100))
                                                     : QStringLiteral("end"));
    }
    std::string text(const TrialRun& reference) const {
        return QStringLiteral("kills at %1 % of the operation's progress (processor time %2 ms, "
                              "%3 bytes written)")
            .arg(percents.join(u' '))
            .arg(double(reference.work.cpuNanos) / 1e6, 0, 'f', 1)
            .arg(reference.work.written)
            .toStdString();
    }
};

quint32 trialSeed() {
    const QByteArray given = qgetenv("QL_BACKUP_SEED");
    return given.isEmpty() ? 20261214u : given.toUInt();
}

class BackupCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_language = modResourceString::GetLanguage();
        pristine = dir.filePath(QStringLiteral("old.db"));
        makeTrialDatabase(pristine, "ALT");
        const QString source = dir.filePath(QStringLiteral("src/new.db"));
        QDir().mkpath(dir.filePath(QStringLiteral("src")));
        makeTrialDatabase(source, "NEU");
        set = dir.filePath(QStringLiteral("new.ql9"));
        ASSERT_EQ(runTrial({QStringLiteral("backup"), source, set}, {}).exitCode, 0);
        QDir().mkpath(dir.filePath(QStringLiteral("trial")));
        trialDb = dir.filePath(QStringLiteral("trial/quillora.db"));
    }
    void TearDown() override { modResourceString::SetLanguage(m_language); }
    void freshTrial() {
        QDir(dir.filePath(QStringLiteral("trial"))).removeRecursively();
        QDir().mkpath(dir.filePath(QStringLiteral("trial")));
        ASSERT_TRUE(QFile::copy(pristine, trialDb));
    }
    // What the program finds when it starts again: the database whole, and nothing left over.
    QString afterRestart(const char* trial) {
        EXPECT_EQ(runTrial({QStringLiteral("cleanup"), trialDb}, {}).exitCode, 0);
        EXPECT_EQ(queryOne(trialDb, "PRAGMA integrity_check"), QStringLiteral("ok")) << trial;
        const QStringList left = QDir(dir.filePath(QStringLiteral("trial")))
                                     .entryList(QDir::Files | QDir::Hidden | QDir::System);
        QStringList stray;
        for (const QString& name : left)
            if (name != QStringLiteral("quillora.db") &&
                name != QStringLiteral("quillora.db.lock") && name != QStringLiteral("backup.ql9"))
                stray << name;
        EXPECT_EQ(stray, QStringList()) << trial;
        return queryOne(trialDb, "SELECT CLI_Name FROM Clients");
    }

    // The environment of a trial run that writes what it shows to messagesFile().
    std::vector<std::string> telling() const {
        QFile::remove(messagesFile());
        return {"QL_TRIAL_MESSAGES=" + messagesFile().toStdString()};
    }
    QString messagesFile() const { return dir.filePath(QStringLiteral("messages.txt")); }
    // What the last telling run showed, one message each.
    QStringList shown() const {
        return QString::fromUtf8(fileBytes(messagesFile())).split(u'\n', Qt::SkipEmptyParts);
    }
    // The client a set file holds, read back whole; "<damaged>" when it does not read whole.
    QString clientOfSet(const QString& path) {
        const QString copy = dir.filePath(QStringLiteral("check.db"));
        QFile::remove(copy);
        int result = -1;
        {
            FilePayload out(copy, true);
            SetReader reader;
            result =
                reader.Read([&](int) { return std::make_unique<FileVolumeSource>(path); }, out);
        }
        if (result != 0 || queryOne(copy, "PRAGMA integrity_check") != QStringLiteral("ok"))
            return QStringLiteral("<damaged>");
        return queryOne(copy, "SELECT CLI_Name FROM Clients");
    }

    QTemporaryDir dir;
    QString pristine;
    QString set;
    QString trialDb;
    int16_t m_language = modResourceString::LanguageGerman;
};

// The files of a folder (hidden ones too), sorted.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A message in German, as the trial program shows it, with its %1, %2, ... filled in.
QString germanText(int number, const QStringList& args = {}) {
    const int16_t before = modResourceString::GetLanguage();
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    const QString text = resText(number, args);
    modResourceString::SetLanguage(before);
    return text;
}

} // namespace

TEST_F(BackupCrashTest, KillsDuringARestoreLeaveTheOldOrTheRestoredDatabase) {
    freshTrial();
    const TrialRun reference = runTrial({QStringLiteral("restore"), trialDb, set}, {});
    ASSERT_EQ(reference.exitCode, 0);
    ASSERT_EQ(afterRestart("reference"), QStringLiteral("NEU"));
    EXPECT_EQ(queryOne(trialDb, "SELECT COUNT(*) FROM Users"), QStringLiteral("0"));
    QRandomGenerator random(trialSeed());
    int oldOnes = 0;
    int restored = 0;
    Landings landings;
    const auto killAt = [&](const killed_child::Instant& instant, const QString& which) {
        freshTrial();
        landings.add(runTrial({QStringLiteral("restore"), trialDb, set}, instant));
        const std::string name =
            QStringLiteral("%1 (seed %2), kill at %3 % of the %4")
                .arg(which)
                .arg(trialSeed())
                .arg(instant.at * 100, 0, 'f', 1)
                .arg(instant.byBytes ? QStringLiteral("bytes written") : QStringLiteral("work"))
                .toStdString();
        const QString client = afterRestart(name.c_str());
        if (client == QStringLiteral("ALT")) {
            ++oldOnes;
            EXPECT_EQ(queryOne(trialDb, "SELECT COUNT(*) FROM Users"), QStringLiteral("1")) << name;
        } else if (client == QStringLiteral("NEU")) {
            ++restored;
            // The restored database is the cleaned one, never the set's raw copy.
            EXPECT_EQ(queryOne(trialDb, "SELECT COUNT(*) FROM Users"), QStringLiteral("0")) << name;
        } else {
            ADD_FAILURE() << name << ": " << client.toStdString();
        }
    };
    for (int trial = 0; trial < trials() && !HasFailure(); ++trial)
        killAt(killInstant(random, reference, trial, trials()),
               QStringLiteral("trial %1").arg(trial));
    // Kills paced by the bytes the restore writes, closer together than half the database:
    // wherever the restore writes as much as the database holds (a copy of it, in place or
    // not), at least one kill falls inside, however little processor time the copy takes.
    const qint64 spacing = std::max<qint64>(QFileInfo(pristine).size() / 2, 4096);
    const qint64 whole = std::max<qint64>(reference.work.written, 1);
    for (qint64 at = qint64(random.generateDouble() * double(spacing)); at < whole && !HasFailure();
         at += spacing)
        killAt({double(at) / double(whole), reference.work, true},
               QStringLiteral("byte %1 of %2").arg(at).arg(whole));
    std::printf("restore kills: %d old, %d restored; %s\n", oldOnes, restored,
                landings.text(reference).c_str());
}

TEST_F(BackupCrashTest, KillsDuringABackupLeaveTheDatabaseAndNoHalfSet) {
    freshTrial();
    const QString target = dir.filePath(QStringLiteral("trial/backup.ql9"));
    const TrialRun reference = runTrial({QStringLiteral("backup"), trialDb, target}, {});
    ASSERT_EQ(reference.exitCode, 0);
    QRandomGenerator random(trialSeed() + 1);
    int complete = 0;
    int none = 0;
    Landings landings;
    for (int trial = 0; trial < trials(); ++trial) {
        freshTrial();
        const killed_child::Instant instant = killInstant(random, reference, trial, trials());
        landings.add(runTrial({QStringLiteral("backup"), trialDb, target}, instant));
        const std::string name = QStringLiteral("trial %1 (seed %2), kill at %3 % of the work")
                                     .arg(trial)
                                     .arg(trialSeed() + 1)
                                     .arg(instant.at * 100, 0, 'f', 1)
                                     .toStdString();
        EXPECT_EQ(afterRestart(name.c_str()), QStringLiteral("ALT")) << name;
        if (QFileInfo::exists(target)) {
            // A set that is there is whole: it reads back to a sound copy of the database.
            ++complete;
            const QString copy = dir.filePath(QStringLiteral("check.db"));
            QFile::remove(copy);
            FilePayload out(copy, true);
            SetReader reader;
            EXPECT_EQ(
                reader.Read([&](int) { return std::make_unique<FileVolumeSource>(target); }, out),
                0)
                << name;
            EXPECT_EQ(queryOne(copy, "PRAGMA integrity_check"), QStringLiteral("ok")) << name;
            EXPECT_EQ(queryOne(copy, "SELECT CLI_Name FROM Clients"), QStringLiteral("ALT"))
                << name;
        } else {
            ++none;
        }
        if (HasFailure())
            break;
    }
    std::printf("backup kills: %d complete sets, %d without a set; %s\n", complete, none,
                landings.text(reference).c_str());
}

// A set the user keeps, whatever its name, outlives a later backup to it that was killed: the
// start after the kill removes only what the killed writer left, and the set under the name is
// the earlier one or the new one whole.
TEST_F(BackupCrashTest, AnEarlierSetOutlivesAKilledBackupToItWhateverItsName) {
    freshTrial();
    const QString sets = dir.filePath(QStringLiteral("Sicherungen"));
    QDir().mkpath(sets);
    const QString timing = sets + QStringLiteral("/timing.ql9");
    const TrialRun reference = runTrial({QStringLiteral("backup"), trialDb, timing}, {});
    ASSERT_EQ(reference.exitCode, 0);
    QFile::remove(timing);
    const char* const names[] = {
        "Sicherung.part",
        "Sicherung.ql9",
        "Sicherung.ql9.part",
        "B\u00fcro d\u2019Anna.part",
    };
    struct Point {
        const char* name;
        int percent; // of a whole backup's work; -1: when it asks to overwrite the set
    };
    const Point points[] = {{"at the overwrite question", -1}, {"early", 10}, {"late", 90}};
    const QString copy = dir.filePath(QStringLiteral("check.db"));
    for (const char* name : names) {
        for (const Point& point : points) {
            const QString setName = QString::fromUtf8(name);
            const QString earlier = sets + QLatin1Char('/') + setName;
            const std::string row =
                (setName + QStringLiteral(", killed ") + QString::fromLatin1(point.name))
                    .toStdString();
            SCOPED_TRACE(row);
            QFile::remove(earlier);
            ASSERT_TRUE(QFile::copy(set, earlier));
            freshTrial();
            if (point.percent < 0)
                runTrial({QStringLiteral("backup"), trialDb, earlier}, {}, 0,
                         {"QL_TRIAL_KILL_AT_QUESTION=1"});
            else
                runTrial({QStringLiteral("backup"), trialDb, earlier},
                         {point.percent / 100.0, reference.work});
            // The start: the database as it was, nothing of the killed run left beside it.
            EXPECT_EQ(afterRestart(row.c_str()), QStringLiteral("ALT"));
            EXPECT_EQ(QDir(sets).entryList(QDir::Files | QDir::Hidden | QDir::System),
                      QStringList{setName});
            if (!QFileInfo::exists(earlier)) {
                ADD_FAILURE() << "the set was removed";
                continue;
            }
            // What is under the set's name reads back whole: the earlier set (NEU), or the new
            // one (ALT).
            QFile::remove(copy);
            {
                FilePayload out(copy, true);
                SetReader reader;
                EXPECT_EQ(
                    reader.Read([&](int) { return std::make_unique<FileVolumeSource>(earlier); },
                                out),
                    0);
            }
            EXPECT_EQ(queryOne(copy, "PRAGMA integrity_check"), QStringLiteral("ok"));
            const QString client = queryOne(copy, "SELECT CLI_Name FROM Clients");
            if (point.percent < 0)
                EXPECT_EQ(client, QStringLiteral("NEU"));
            else
                EXPECT_TRUE(client == QStringLiteral("NEU") || client == QStringLiteral("ALT"))
                    << client.toStdString();
            QFile::remove(earlier);
        }
    }
}

TEST_F(BackupCrashTest, AFullHardDiskEndsTheBackupWithoutAHalfSet) {
    // A set on a hard disk is one file: a full disk fails the backup instead of starting a
    // second volume under the same name, and an existing set of that name stays as it was.
    freshTrial();
    const QString target = dir.filePath(QStringLiteral("trial/backup.ql9"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older set");
    old.close();
    const TrialRun run = runTrial({QStringLiteral("backup"), trialDb, target}, {}, 1 << 20);
    EXPECT_EQ(run.exitCode, 1);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("an older set"));
    kept.close();
    QFile::remove(target);
    EXPECT_EQ(afterRestart("full disk"), QStringLiteral("ALT"));
}

// A restore on a stick cut off in the middle of the rename that puts the restored database in
// place (exFAT: the old name is taken away before the new one is written, so the stick may hold
// no database at all), or right after it as the server is about to answer (the restored file is
// in place, the restore never told): the restore says that the disk stopped answering and that
// the next start tells which database it holds, and the next start puts the earlier database
// back from the restore's safety copy, whole, says so, and leaves nothing else of the restore.
TEST_F(BackupCrashTest, ARestoreCutInTheRenameOfTheDatabaseLeavesTheEarlierOneToTheNextStart) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString aborted = germanText(22164);
    const QString notKnown = germanText(21417);
    // The disk writes let through before the cut; 9: more than the rename needs, so the cut
    // comes as the server is about to answer.
    for (const int writes : {0, 1, 2, 9}) {
        SCOPED_TRACE(writes == 9 ? std::string("cut at the answer")
                                 : "cut after " + std::to_string(writes) + " disk writes");
        QTemporaryDir place;
        CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Exfat);
        if (!disk.available())
            GTEST_SKIP() << disk.why().toStdString();
        const QString stickDb = disk.folder() + QStringLiteral("/quillora.db");
        ASSERT_TRUE(QFile::copy(pristine, stickDb));
        ASSERT_TRUE(disk.cutInTheNextRename("quillora.db", writes));
        EXPECT_NE(runTrial({QStringLiteral("restore"), stickDb, set}, {}, 0, telling()).exitCode,
                  0);
        ASSERT_TRUE(disk.cutInARename());
        // Told that the disk stopped answering and that the next start tells which database
        // it holds, naming the safety copy; never that it is unchanged.
        const QString safety = CBackupRestore::SideFile(stickDb, QStringLiteral("TMP"));
        EXPECT_TRUE(shown().join(u' ').contains(notKnown.arg(stickDb, safety)))
            << shown().join(u'|').toStdString();
        EXPECT_FALSE(shown().join(u' ').contains(aborted)) << shown().join(u'|').toStdString();
        ASSERT_TRUE(disk.pull());
        ASSERT_TRUE(disk.plugIn()) << disk.why().toStdString();
        EXPECT_EQ(runTrial({QStringLiteral("cleanup"), stickDb}, {}, 0, telling()).exitCode, 0);
        EXPECT_EQ(shown(), QStringList{germanText(21401, {stickDb})});
        EXPECT_EQ(queryOne(stickDb, "PRAGMA integrity_check").toStdString(), "ok");
        EXPECT_EQ(queryOne(stickDb, "SELECT CLI_Name FROM Clients").toStdString(), "ALT");
        QStringList stray = filesIn(disk.folder());
        stray.removeAll(QStringLiteral("quillora.db"));
        stray.removeAll(QStringLiteral("quillora.db.lock"));
        EXPECT_EQ(stray.join(u' ').toStdString(), "");
    }
}

// On a stick (exFAT or FAT through FUSE, as a desktop mounts one: no unnamed temporary, no
// marks on files) a backup to it or a restore of a database on it, killed at any point of its
// work, may leave its working file there: the next start takes it. Cut by the stick pulled
// while it writes (exFAT), the step cannot remove what it made: the next start, and the next
// backup to the stick, take it. Nothing of the user's whose name only looks like one goes.
// One stick, one step and one way of ending it per row, so that the rows run side by side
// and each stays short on a busy machine.
namespace {

struct StickStep {
    CaseBlindDisk::Kind kind;
    bool restore;
    // The kill trials in parts (their instants ordered over the work), this row the part'th
    // of them; 0 parts: the stick pulled at points of the step's work.
    int part;
    int parts;
    std::string name() const {
        return std::string(kind == CaseBlindDisk::Kind::Exfat ? "exfat_" : "vfat_") +
               (restore ? "restore_" : "backup_") +
               (parts == 0 ? std::string("pulled")
                           : "killed_" + std::to_string(part) + "_of_" + std::to_string(parts));
    }
};

void PrintTo(const StickStep& step, std::ostream* os) {
    *os << step.name();
}

class BackupStickCrashTest : public BackupCrashTest,
                             public ::testing::WithParamInterface<StickStep> {};

} // namespace

TEST_P(BackupStickCrashTest, WhatAKilledOrCutStepLeftIsTakenByTheNextRun) {
    const StickStep& row = GetParam();
    QTemporaryDir place;
    CaseBlindDisk disk(place.path(), row.kind);
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    const QString stick = disk.folder();
    const QString stickSet = stick + QStringLiteral("/Sicherung.ql9");
    const QString stickDb = stick + QStringLiteral("/quillora.db");
    const QStringList users = work_files::lookalikesOf(QStringLiteral("Sicherung.ql9")) +
                              work_files::lookalikesOf(QStringLiteral("quillora.db"));
    // The stick as the user keeps it: his files of like names, and for a restore the database.
    const auto freshStick = [&] {
        for (const QString& name : QDir(stick).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(stick + u'/' + name);
        for (const QString& name : users)
            writeFile(stick + u'/' + name, "the user's own");
        if (row.restore)
            ASSERT_TRUE(QFile::copy(pristine, stickDb));
    };
    const QStringList args = row.restore ? QStringList{QStringLiteral("restore"), stickDb, set}
                                         : QStringList{QStringLiteral("backup"), trialDb, stickSet};
    // The database the start cleans up after, and what may stay on the stick.
    const QString database = row.restore ? stickDb : trialDb;
    const QStringList kept =
        row.restore ? QStringList{QStringLiteral("quillora.db"), QStringLiteral("quillora.db.lock")}
                    : QStringList{QStringLiteral("Sicherung.ql9")};
    const char* const stepName = row.restore ? "restore" : "backup";
    const auto fresh = [&] {
        freshTrial();
        freshStick();
    };
    // The next run's start: the database whole; on the stick nothing beside the user's files
    // (unchanged) and the names the step keeps.
    const auto nextStart = [&](const std::string& trial) {
        EXPECT_EQ(runTrial({QStringLiteral("cleanup"), database}, {}).exitCode, 0) << trial;
        EXPECT_EQ(queryOne(database, "PRAGMA integrity_check"), QStringLiteral("ok")) << trial;
        QStringList stray;
        for (const QString& name : QDir(stick).entryList(QDir::Files | QDir::Hidden))
            if (!users.contains(name) && !kept.contains(name))
                stray << name;
        for (const QString& name : users)
            EXPECT_EQ(fileBytes(stick + u'/' + name), QByteArray("the user's own"))
                << name.toStdString();
        EXPECT_EQ(stray.join(u' ').toStdString(), "") << trial;
    };
    fresh();
    const TrialRun reference = runTrial(args, {});
    ASSERT_EQ(reference.exitCode, 0);
    if (row.parts > 0) {
        QRandomGenerator random(trialSeed() + 7);
        Landings landings;
        for (int trial = 0; trial < trials(); ++trial) {
            // Drawn for every trial, so that each part kills where the whole run would.
            const killed_child::Instant instant = killInstant(random, reference, trial, trials());
            if (trial * row.parts / trials() != row.part - 1)
                continue;
            fresh();
            landings.add(runTrial(args, instant));
            nextStart(QStringLiteral("trial %1, kill at %2 % of the work")
                          .arg(trial)
                          .arg(instant.at * 100, 0, 'f', 1)
                          .toStdString());
            if (HasFailure())
                break;
        }
        std::printf("%s: %s\n", row.name().c_str(), landings.text(reference).c_str());
        return;
    }
    // The stick pulled at points of the step's work: the step fails, and what it could not
    // remove any more stays on the stick. The next run takes it: the start, and the next backup
    // to the stick.
    for (const double at : {0.3, 0.6, 0.9}) {
        fresh();
        bool pulled = false;
        runTrial(args, {at, reference.work}, 0, {}, [&] { pulled = disk.pull(); });
        ASSERT_TRUE(disk.plugIn()) << disk.why().toStdString();
        std::printf("%s %s cut at %.0f %%: %s\n", disk.kindName(), stepName, at * 100,
                    pulled ? "the stick pulled" : "the step ended before");
        if (!row.restore)
            EXPECT_EQ(runTrial(args, {}).exitCode, 0);
        nextStart(
            QStringLiteral("the stick pulled at %1 % of the work").arg(at * 100).toStdString());
        if (HasFailure())
            break;
    }
}

// Killed on exFAT and FAT; pulled on exFAT only (the FAT server, killed, leaves its folders
// damaged). A restore through the FAT server takes twice as long as the others: in quarters.
INSTANTIATE_TEST_SUITE_P(OnAStick, BackupStickCrashTest,
                         ::testing::Values(StickStep{CaseBlindDisk::Kind::Exfat, false, 1, 2},
                                           StickStep{CaseBlindDisk::Kind::Exfat, false, 2, 2},
                                           StickStep{CaseBlindDisk::Kind::Exfat, false, 0, 0},
                                           StickStep{CaseBlindDisk::Kind::Exfat, true, 1, 2},
                                           StickStep{CaseBlindDisk::Kind::Exfat, true, 2, 2},
                                           StickStep{CaseBlindDisk::Kind::Exfat, true, 0, 0},
                                           StickStep{CaseBlindDisk::Kind::Vfat, false, 1, 2},
                                           StickStep{CaseBlindDisk::Kind::Vfat, false, 2, 2},
                                           StickStep{CaseBlindDisk::Kind::Vfat, true, 1, 4},
                                           StickStep{CaseBlindDisk::Kind::Vfat, true, 2, 4},
                                           StickStep{CaseBlindDisk::Kind::Vfat, true, 3, 4},
                                           StickStep{CaseBlindDisk::Kind::Vfat, true, 4, 4}),
                         [](const ::testing::TestParamInfo<StickStep>& info) {
                             return info.param.name();
                         });

// A backup over an earlier set of the same name on a stick whose rename is two steps (exFAT:
// the old name erased first, the new one written after), cut in the middle of a rename of its
// commit: the first it makes, or the one onto the set's name, before its first disk write, after
// its first or second, or as the server is about to answer. After the next run (the start, or a
// backup under another name) one whole set lies under the name, the earlier one or the new one,
// with nothing of the backup beside it, and what the failed backup said is true: a backup that
// said the earlier set is unchanged left it so.
TEST_F(BackupCrashTest, ABackupOverASetCutInItsRenameLeavesOneWholeSetAndTrueWords) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString unchanged = [] {
        const QString text = germanText(22106);
        return text.mid(text.indexOf(QStringLiteral("). ")) + 3);
    }();
    const QString notComplete = germanText(1562);
    const QString complete = germanText(1563);
    struct Row {
        const char* rename;  // "": the first rename of the commit
        int writes;          // 9: at the answer
        bool nextIsBackup;   // the next run: a backup under another name, else the start
        bool earlier = true; // an earlier set under the name
    };
    const Row rows[] = {
        {"", 0, false},
        {"", 1, false},
        {"", 2, false},
        {"", 9, false},
        {"Sicherung.ql9", 0, false},
        {"Sicherung.ql9", 1, false},
        {"Sicherung.ql9", 2, false},
        {"Sicherung.ql9", 9, false},
        {"Sicherung.ql9", 1, true},
        {"Sicherung.ql9", 9, true},
        {"Sicherung.ql9", 1, false, false},
        {"Sicherung.ql9", 2, false, false},
        {"Sicherung.ql9", 9, false, false},
    };
    QTemporaryDir place;
    CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Exfat);
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    for (const Row& row : rows) {
        const std::string name =
            QStringLiteral("the rename %1, cut %2, then %3")
                .arg(*row.rename ? QLatin1String(row.rename) : QLatin1String("first"),
                     row.writes == 9 ? QStringLiteral("at the answer")
                                     : QStringLiteral("after %1 writes").arg(row.writes),
                     row.nextIsBackup ? QStringLiteral("a backup") : QStringLiteral("the start"))
                .toStdString() +
            (row.earlier ? "" : ", no earlier set");
        SCOPED_TRACE(name);
        const QString stickSet = disk.folder() + QStringLiteral("/Sicherung.ql9");
        const QString other = disk.folder() + QStringLiteral("/Andere.ql9");
        for (const QString& file : filesIn(disk.folder()))
            QFile::remove(disk.folder() + u'/' + file);
        freshTrial();
        // The earlier set (NEU) under the name; the database (ALT) on the local disk.
        if (row.earlier)
            ASSERT_TRUE(QFile::copy(set, stickSet));
        ASSERT_TRUE(disk.cutInTheNextRename(row.rename, row.writes));
        const int exitCode =
            runTrial({QStringLiteral("backup"), trialDb, stickSet}, {}, 0, telling()).exitCode;
        EXPECT_TRUE(disk.cutInARename());
        // Told either way (a cut the server makes after it answered ends no step of the
        // backup's).
        const QString words = shown().join(u'|');
        EXPECT_TRUE(words.contains(exitCode == 0 ? complete : notComplete)) << words.toStdString();
        ASSERT_TRUE(disk.pull());
        ASSERT_TRUE(disk.plugIn()) << disk.why().toStdString();
        if (row.nextIsBackup)
            EXPECT_EQ(runTrial({QStringLiteral("backup"), trialDb, other}, {}).exitCode, 0);
        EXPECT_EQ(afterRestart(name.c_str()), QStringLiteral("ALT"));
        const QString client =
            QFileInfo::exists(stickSet) ? clientOfSet(stickSet) : QStringLiteral("<no set>");
        if (!row.earlier) {
            // No word of an earlier set where there was none; a set there is whole.
            EXPECT_FALSE(words.contains(unchanged)) << words.toStdString();
            EXPECT_TRUE(client == QStringLiteral("ALT") || client == QStringLiteral("<no set>"))
                << client.toStdString();
            continue;
        }
        EXPECT_EQ(filesIn(disk.folder()).join(u' ').toStdString(),
                  row.nextIsBackup ? "Andere.ql9 Sicherung.ql9" : "Sicherung.ql9");
        if (exitCode == 0)
            EXPECT_EQ(client.toStdString(), "ALT") << "told done: " << words.toStdString();
        else if (words.contains(unchanged))
            EXPECT_EQ(client.toStdString(), "NEU") << "told unchanged: " << words.toStdString();
        else
            EXPECT_TRUE(client == QStringLiteral("NEU") || client == QStringLiteral("ALT"))
                << client.toStdString();
        if (HasFatalFailure())
            return;
    }
}

// A backup over a set on an exFAT stick with little room beside it (a 64 MB stick, 46 MB free
// beside a 15 MB set, and 31 MB free, scaled to this stick), cut after the second disk write of
// its last rename, the one onto the set's name: the earlier name erased, the copy's erased, the
// new one not yet written, and what the two held not given back until a disk check. The cut
// backup promises the kept set at the next start; the next start puts it under the set's name
// however little room is left, and nothing untrue is said then or by the next backup over it,
// which works once the user has made room where the disk lacks it.
TEST_F(BackupCrashTest, ABackupCutInItsLastRenameOnAStickWithLittleRoomIsSettledByTheNextStart) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir place;
    CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Exfat);
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    const QString unchanged = [] {
        const QString text = germanText(22106);
        return text.mid(text.indexOf(QStringLiteral("). ")) + 3);
    }();
    const QString stickSet = disk.folder() + QStringLiteral("/Sicherung.ql9");
    const qint64 setSize = QFileInfo(set).size();
    QStringList faults;
    for (const qint64 freeMegabytes : {46, 31}) {
        const QString row = QStringLiteral("%1 MB free beside a 15 MB set").arg(freeMegabytes);
        for (const QString& file : filesIn(disk.folder()))
            QFile::remove(disk.folder() + u'/' + file);
        freshTrial();
        ASSERT_TRUE(QFile::copy(set, stickSet));
        ASSERT_GT(disk.fillTo(setSize * freeMegabytes / 15), 0);
        ASSERT_TRUE(disk.cutInTheNextRename("Sicherung.ql9", 2));
        EXPECT_NE(
            runTrial({QStringLiteral("backup"), trialDb, stickSet}, {}, 0, telling()).exitCode, 0);
        EXPECT_TRUE(disk.cutInARename());
        const QString cutWords = shown().join(u'|');
        ASSERT_TRUE(disk.pull());
        ASSERT_TRUE(disk.plugIn()) << disk.why().toStdString();
        const QStringList afterCut = filesIn(disk.folder());
        EXPECT_EQ(runTrial({QStringLiteral("cleanup"), trialDb}, {}, 0, telling()).exitCode, 0);
        const QString startWords = shown().join(u'|');
        const QString afterStart =
            QFileInfo::exists(stickSet) ? clientOfSet(stickSet) : QStringLiteral("<no set>");
        if (afterStart != QStringLiteral("ALT"))
            faults << row + QStringLiteral(": after the next start the set holds %1 (told at the "
                                           "cut: \"%2\"; at the start: \"%3\"; on the stick "
                                           "after the cut: %4; now: %5)")
                                .arg(afterStart, cutWords, startWords, afterCut.join(u' '),
                                     filesIn(disk.folder()).join(u' '));
        // The next backup over it: done, or refused in true words.
        const bool setBefore = QFileInfo::exists(stickSet);
        const int second =
            runTrial({QStringLiteral("backup"), trialDb, stickSet}, {}, 0, telling()).exitCode;
        const QString secondWords = shown().join(u'|');
        const QString afterSecond =
            QFileInfo::exists(stickSet) ? clientOfSet(stickSet) : QStringLiteral("<no set>");
        if (second == 0
                ? afterSecond != QStringLiteral("ALT")
                : secondWords.contains(unchanged) && (!setBefore || afterSecond != afterStart))
            faults << row + QStringLiteral(": the next backup: exit %1, \"%2\", the set holds %3")
                                .arg(second)
                                .arg(secondWords, afterSecond);
        if (second != 0) {
            // The room made: the backup works.
            QFile::remove(disk.folder() + QStringLiteral("/filler"));
            QFile::remove(disk.folder() + QStringLiteral("/filler.2"));
            const int third =
                runTrial({QStringLiteral("backup"), trialDb, stickSet}, {}, 0, telling()).exitCode;
            if (third != 0 || clientOfSet(stickSet) != QStringLiteral("ALT"))
                faults << row + QStringLiteral(": a backup once the room is made: exit %1, \"%2\"")
                                    .arg(third)
                                    .arg(shown().join(u'|'));
        }
        if (startWords.contains(unchanged))
            faults << row + QStringLiteral(": the start told: ") + startWords;
        QStringList left = filesIn(disk.folder());
        for (const char* known : {"Sicherung.ql9", "filler", "filler.2"})
            left.removeAll(QLatin1String(known));
        if (!left.isEmpty())
            faults << row + QStringLiteral(": left: ") + left.join(u' ');
    }
    EXPECT_EQ(faults.join(u'\n').toStdString(), "");
}

// A backup over a set on an exFAT stick cut once its new set is kept (the stick cut off as it
// answers the rename of the new set to its kept name), the stick put back, and then a newer set
// copied onto the stick under the set's name (from a PC), or the set left as it was: the next
// start keeps a set copied there since, leaves the kept set under its name and tells the user
// in words naming both; a set left as it was gets the new one, nothing left beside it.
TEST_F(BackupCrashTest, AKeptSetNeverGoesOverASetCopiedThereSince) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir place;
    CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Exfat);
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    // A set of another database, as one copied from a PC.
    const QString pcDatabase = dir.filePath(QStringLiteral("pc/pc.db"));
    QDir().mkpath(dir.filePath(QStringLiteral("pc")));
    makeTrialDatabase(pcDatabase, "PC");
    const QString pcSet = dir.filePath(QStringLiteral("pc/pc.ql9"));
    ASSERT_EQ(runTrial({QStringLiteral("backup"), pcDatabase, pcSet}, {}).exitCode, 0);
    QStringList failed;
    for (const bool copiedSince : {true, false}) {
        const QString row = copiedSince ? QStringLiteral("a newer set copied there since")
                                        : QStringLiteral("the set left as it was");
        SCOPED_TRACE(row.toStdString());
        for (const QString& file : filesIn(disk.folder()))
            QFile::remove(disk.folder() + u'/' + file);
        freshTrial();
        const QString stickSet = disk.folder() + QStringLiteral("/Sicherung.ql9");
        // The earlier set (NEU) under the name; the database (ALT) on the local disk.
        ASSERT_TRUE(QFile::copy(set, stickSet));
        ASSERT_TRUE(disk.cutInTheNextRename(QByteArray(), 9));
        EXPECT_NE(runTrial({QStringLiteral("backup"), trialDb, stickSet}, {}).exitCode, 0);
        ASSERT_TRUE(disk.cutInARename());
        ASSERT_TRUE(disk.pull());
        ASSERT_TRUE(disk.plugIn()) << disk.why().toStdString();
        QString kept;
        for (const QString& name : filesIn(disk.folder()))
            if (name.startsWith(QLatin1String("Sicherung.ql9.kept.")) &&
                !name.endsWith(QLatin1String(".rec")))
                kept = name;
        ASSERT_FALSE(kept.isEmpty()) << filesIn(disk.folder()).join(u' ').toStdString();
        if (copiedSince) {
            ASSERT_TRUE(QFile::remove(stickSet));
            ASSERT_TRUE(QFile::copy(pcSet, stickSet));
        }
        EXPECT_EQ(runTrial({QStringLiteral("cleanup"), trialDb}, {}, 0, telling()).exitCode, 0);
        const QString words = shown().join(u'|');
        QStringList faults;
        const QString client = clientOfSet(stickSet);
        if (client != (copiedSince ? QStringLiteral("PC") : QStringLiteral("ALT")))
            faults << QStringLiteral("the set holds ") + client;
        const bool keptStands = QFileInfo::exists(disk.folder() + u'/' + kept);
        if (keptStands != copiedSince)
            faults << (keptStands ? QStringLiteral("the kept set is left")
                                  : QStringLiteral("the kept set is gone"));
        if (copiedSince != (words.contains(stickSet) && words.contains(kept)))
            faults << QStringLiteral("told: \"%1\"").arg(words);
        if (!copiedSince && filesIn(disk.folder()) != QStringList{QStringLiteral("Sicherung.ql9")})
            faults << QStringLiteral("left: ") + filesIn(disk.folder()).join(u' ');
        if (!faults.isEmpty())
            failed << row + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
    }
    std::printf("%lld of 2 rows failed\n", qlonglong(failed.size()));
    EXPECT_EQ(failed.join(u'\n').toStdString(), "");
}

// A backup over an earlier set on an NTFS stick (ntfs-3g, which keeps hard links and renames
// over a file in several disk writes), cut after each disk write of the rename onto the set's
// name or as the server answers; the stick is put back and the program started. One whole set
// lies under the name, the earlier one or the new one, the next backup over it is written, and
// what the cut backup said is true: where it said the earlier set is unchanged, it is.
// The cuts in rows of nine disk writes each (the last also past the rename's end), so that each
// row runs in seconds.
class BackupNtfsCutTest : public BackupCrashTest, public ::testing::WithParamInterface<int> {
protected:
    QList<int> cuts() const {
        QList<int> writes;
        for (int w = GetParam() * 9; w < GetParam() * 9 + 9; ++w)
            writes << w;
        if (GetParam() == 2)
            writes << 40;
        return writes;
    }
};

TEST_P(BackupNtfsCutTest, ABackupOverASetCutInItsRenameLeavesOneWholeSet) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir place;
    CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Ntfs);
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    const QString unchanged = [] {
        const QString text = germanText(22106);
        return text.mid(text.indexOf(QStringLiteral("). ")) + 3);
    }();
    QStringList failed;
    // The rename takes about twenty writes; past them it is whole.
    const QList<int> cuts = this->cuts();
    for (const int writes : cuts) {
        const QString row = QStringLiteral("cut after %1 writes").arg(writes);
        SCOPED_TRACE(row.toStdString());
        const QString folder = disk.folder() + QStringLiteral("/row%1").arg(writes);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString stickSet = folder + QStringLiteral("/Sicherung.ql9");
        freshTrial();
        // The earlier set (NEU) under the name; the database (ALT) on the local disk.
        ASSERT_TRUE(QFile::copy(set, stickSet));
        ASSERT_TRUE(disk.cutInTheNextRename("Sicherung.ql9", writes));
        const int exitCode =
            runTrial({QStringLiteral("backup"), trialDb, stickSet}, {}, 0, telling()).exitCode;
        disk.cutInARename();
        const QString words = shown().join(u'|');
        ASSERT_TRUE(disk.pull());
        ASSERT_TRUE(disk.plugIn()) << disk.why().toStdString();
        EXPECT_EQ(runTrial({QStringLiteral("cleanup"), trialDb}, {}).exitCode, 0);
        QStringList faults;
        const QString client =
            QFileInfo::exists(stickSet) ? clientOfSet(stickSet) : QStringLiteral("<no set>");
        if (client != QStringLiteral("NEU") && client != QStringLiteral("ALT"))
            faults << QStringLiteral("the set: ") + client;
        if (exitCode != 0 && words.contains(unchanged) && client != QStringLiteral("NEU"))
            faults << QStringLiteral("told unchanged, and the set holds ") + client;
        if (runTrial({QStringLiteral("backup"), trialDb, stickSet}, {}, 0, telling()).exitCode != 0)
            faults << QStringLiteral("the next backup over the set failed: ") + shown().join(u'|');
        else if (clientOfSet(stickSet) != QStringLiteral("ALT"))
            faults << QStringLiteral("after the next backup: ") + clientOfSet(stickSet);
        // What a cut rename leaves that no run may remove stays.
        QStringList left = file_conditions::withoutNtfsLeftovers(filesIn(folder), folder, stickSet);
        left.removeAll(QStringLiteral("Sicherung.ql9"));
        if (!left.isEmpty())
            faults << QStringLiteral("left: ") + left.join(u' ');
        if (!faults.isEmpty())
            failed << row + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
        // The small stick keeps room for the next row.
        QDir(folder).removeRecursively();
    }
    std::printf("%lld of %lld rows failed\n", qlonglong(failed.size()), qlonglong(cuts.size()));
    EXPECT_EQ(failed.join(u'\n').toStdString(), "");
}

// A restore killed once its safety copy is made, or cut in the rename that puts the restored
// database in place (the database's name lost), and the next start through another path to the
// same folder: a link to the folder (either way round, on the local disk), the stick mounted
// again under another folder. The start takes the step's files as the ones beside the database
// it finds: the database is whole, the earlier one, and nothing of the restore is left.
TEST_F(BackupCrashTest, TheStartThroughAnotherPathToTheFolderFinishesAnInterruptedRestore) {
    struct Row {
        const char* name;
        bool stick;
        bool restoreThroughLink; // on the local disk: which path the restore took
        int cutWrites;           // on the stick: -1 killed at the safety copy, else a rename cut
    };
    const Row rows[] = {
        {"local, restored through the folder, started through a link", false, false, -1},
        {"local, restored through a link, started through the folder", false, true, -1},
        {"stick killed at the safety copy, mounted again elsewhere", true, false, -1},
        {"stick cut in the rename, mounted again elsewhere", true, false, 1},
    };
    const std::vector<std::string> killAtSafety{"QL_TRIAL_KILL_AT_SAFETY_COPY=1"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.stick) {
            freshTrial();
            const QString link = dir.filePath(QStringLiteral("link"));
            QFile::remove(link);
            ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("trial")), link));
            const QString viaLink = link + QStringLiteral("/quillora.db");
            const TrialRun run = runTrial(
                {QStringLiteral("restore"), row.restoreThroughLink ? viaLink : trialDb, set}, {}, 0,
                killAtSafety);
            EXPECT_TRUE(run.killed);
            EXPECT_GT(filesIn(dir.filePath(QStringLiteral("trial"))).size(), 2);
            EXPECT_EQ(
                runTrial({QStringLiteral("cleanup"), row.restoreThroughLink ? trialDb : viaLink},
                         {})
                    .exitCode,
                0);
            QFile::remove(link);
            EXPECT_EQ(afterRestart(row.name), QStringLiteral("ALT"));
            continue;
        }
        if (row.cutWrites >= 0)
            if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty()) {
                std::printf("%s: skipped, %s\n", row.name, qPrintable(why));
                continue;
            }
        QTemporaryDir place;
        CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Exfat);
        if (!disk.available()) {
            std::printf("%s: skipped, %s\n", row.name, qPrintable(disk.why()));
            continue;
        }
        const QString stickDb = disk.folder() + QStringLiteral("/quillora.db");
        ASSERT_TRUE(QFile::copy(pristine, stickDb));
        if (row.cutWrites >= 0) {
            ASSERT_TRUE(disk.cutInTheNextRename("quillora.db", row.cutWrites));
            EXPECT_NE(runTrial({QStringLiteral("restore"), stickDb, set}, {}).exitCode, 0);
            ASSERT_TRUE(disk.cutInARename());
        } else {
            EXPECT_TRUE(
                runTrial({QStringLiteral("restore"), stickDb, set}, {}, 0, killAtSafety).killed);
        }
        ASSERT_TRUE(disk.pull());
        const QString elsewhere = place.path() + QStringLiteral("/STICK1");
        ASSERT_TRUE(disk.plugInAt(elsewhere)) << disk.why().toStdString();
        const QString movedDb = elsewhere + QStringLiteral("/quillora.db");
        EXPECT_EQ(runTrial({QStringLiteral("cleanup"), movedDb}, {}).exitCode, 0);
        EXPECT_EQ(queryOne(movedDb, "PRAGMA integrity_check").toStdString(), "ok");
        EXPECT_EQ(queryOne(movedDb, "SELECT CLI_Name FROM Clients").toStdString(), "ALT");
        QStringList stray = filesIn(elsewhere);
        stray.removeAll(QStringLiteral("quillora.db"));
        stray.removeAll(QStringLiteral("quillora.db.lock"));
        EXPECT_EQ(stray.join(u' ').toStdString(), "");
    }
}

// A backup of a database on the local disk to a stick (exFAT) that is pulled while the set is
// written, and put back: the backup fails and cannot remove its working file on the stick. The
// next start takes it, and so does a later backup under any name, to the stick or elsewhere.
TEST_F(BackupCrashTest, ABackupFailedOnAPulledStickLeavesItsWorkingFileToTheNextRun) {
    QTemporaryDir place;
    CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Exfat);
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    const QString stickSet = disk.folder() + QStringLiteral("/Sicherung.ql9");
    freshTrial();
    const TrialRun reference = runTrial({QStringLiteral("backup"), trialDb, stickSet}, {});
    ASSERT_EQ(reference.exitCode, 0);
    enum class Next { Start, BackupToTheStick, BackupElsewhere };
    struct Row {
        const char* name;
        double at;
        Next next;
    };
    const Row rows[] = {
        {"pulled at 30 %, then the start", 0.3, Next::Start},
        {"pulled at 60 %, then the start", 0.6, Next::Start},
        {"pulled at 30 %, then a dated backup to the stick", 0.3, Next::BackupToTheStick},
        {"pulled at 30 %, then a backup to the local disk", 0.3, Next::BackupElsewhere},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const QString& file : filesIn(disk.folder()))
            QFile::remove(disk.folder() + u'/' + file);
        freshTrial();
        bool pulled = false;
        const TrialRun run =
            runTrial({QStringLiteral("backup"), trialDb, stickSet}, {row.at, reference.work}, 0, {},
                     [&] { pulled = disk.pull(); });
        ASSERT_TRUE(disk.plugIn()) << disk.why().toStdString();
        if (!pulled || run.exitCode == 0) {
            std::printf("%s: the backup ended before the pull\n", row.name);
            continue;
        }
        // What the failed backup could not remove (a pull before the stick got its name
        // leaves nothing).
        std::printf("%s: left on the stick: %s\n", row.name,
                    qPrintable(filesIn(disk.folder()).join(u' ')));
        QString kept;
        switch (row.next) {
        case Next::Start:
            EXPECT_EQ(runTrial({QStringLiteral("cleanup"), trialDb}, {}).exitCode, 0);
            break;
        case Next::BackupToTheStick:
            kept = QStringLiteral("Sicherung-2024-12-01.ql9");
            EXPECT_EQ(runTrial({QStringLiteral("backup"), trialDb, disk.folder() + u'/' + kept}, {})
                          .exitCode,
                      0);
            break;
        case Next::BackupElsewhere:
            EXPECT_EQ(runTrial({QStringLiteral("backup"), trialDb,
                                dir.filePath(QStringLiteral("trial/backup.ql9"))},
                               {})
                          .exitCode,
                      0);
            break;
        }
        EXPECT_EQ(filesIn(disk.folder()).join(u' '), kept);
        EXPECT_EQ(afterRestart(row.name), QStringLiteral("ALT"));
        QFile::remove(dir.filePath(QStringLiteral("trial/backup.ql9")));
    }
}

// A note of an interrupted restore that was changed by hand (one line), or cut short, is not
// trusted: the start removes nothing it names nor the note itself, leaves the database as it
// is, and says so once, naming the note.
TEST_F(BackupCrashTest, ANoteTheStartCannotTrustIsKeptWithItsFilesAndTold) {
    struct Row {
        const char* name;
        std::function<QByteArray(const QByteArray&)> change;
    };
    const Row rows[] = {
        {"the safety copy's line names another working name",
         [](const QByteArray& note) {
             QByteArray changed = note;
             return changed.replace("quillora.db.TMP", "quillora.db.2.TMP");
         }},
        {"the older set's line names the safety copy",
         [](const QByteArray& note) {
             QByteArray changed = note;
             return changed.replace("quillora.db.OLD", "quillora.db.TMP");
         }},
        {"cut short", [](const QByteArray& note) { return note.left(note.size() - 5); }},
        {"a line of an unknown kind",
         [](const QByteArray& note) {
             QByteArray changed = note;
             return changed.replace("FILE OLD", "FILE XYZ");
         }},
    };
    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshTrial();
        EXPECT_TRUE(runTrial({QStringLiteral("restore"), trialDb, set}, {}, 0,
                             {"QL_TRIAL_KILL_AT_SAFETY_COPY=1"})
                        .killed);
        const QString note = CBackupRestore::SideFile(trialDb, QStringLiteral("OPS"));
        const QString safety = CBackupRestore::SideFile(trialDb, QStringLiteral("TMP"));
        ASSERT_TRUE(QFileInfo::exists(note));
        ASSERT_TRUE(QFileInfo::exists(safety));
        const QByteArray changed = row.change(fileBytes(note));
        ASSERT_NE(changed, fileBytes(note));
        writeFile(note, changed);
        const QByteArray database = fileBytes(trialDb);
        const QStringList before = filesIn(dir.filePath(QStringLiteral("trial")));
        for (int start = 0; start < 2; ++start) {
            ScopedMessageAnswers answers;
            CBackupRestore::CleanUpInterrupted(trialDb);
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().prompt,
                      resText(22086, {note, QFileInfo(trialDb).absolutePath()}));
            EXPECT_EQ(filesIn(dir.filePath(QStringLiteral("trial"))), before);
            EXPECT_EQ(fileBytes(note), changed);
            EXPECT_EQ(fileBytes(trialDb), database);
        }
        EXPECT_EQ(queryOne(trialDb, "SELECT CLI_Name FROM Clients"), QStringLiteral("ALT"));
    }
}

namespace {

// The cue points of a trial run (QL_TRIAL_CUES): two FIFOs in the test's folder. The run
// stops at each point until the test answers; the run itself goes on a thread of its own.
class CuedTrial {
public:
    CuedTrial(const QString& prefix, const QStringList& args, std::vector<std::string> env)
        : m_out(QFile::encodeName(prefix) + ".out"), m_in(QFile::encodeName(prefix) + ".in") {
        ::unlink(m_out.constData());
        ::unlink(m_in.constData());
        m_ready = ::mkfifo(m_out.constData(), 0600) == 0 && ::mkfifo(m_in.constData(), 0600) == 0;
        // Opened before the run starts, so that its first point never meets a FIFO without a
        // reader; kept open for reading without blocking.
        m_reader = ::open(m_out.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        env.push_back("QL_TRIAL_CUES=" + prefix.toStdString());
        m_thread = std::thread([this, args, env] {
            m_run = runTrial(args, {}, 0, env);
            m_ended = true;
        });
    }
    ~CuedTrial() { end(); }
    // The next point the run reached; "" when it ended first.
    QByteArray next() {
        for (;;) {
            char bytes[256];
            const ssize_t n = m_reader >= 0 ? ::read(m_reader, bytes, sizeof bytes) : -1;
            if (n > 0) {
                m_pending.append(bytes, n);
                if (const qsizetype end = m_pending.indexOf('\n'); end >= 0) {
                    const QByteArray point = m_pending.left(end);
                    m_pending.remove(0, end + 1);
                    return point;
                }
                continue;
            }
            if (m_ended)
                return QByteArray();
            pollfd wait{m_reader, POLLIN, 0};
            ::poll(&wait, 1, 50);
        }
    }
    // Lets the run go on from its point.
    void answer() {
        for (;;) {
            const int fd = ::open(m_in.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                EXPECT_EQ(::write(fd, "g", 1), 1);
                ::close(fd);
                return;
            }
            if (m_ended)
                return;
            ::usleep(2000);
        }
    }
    // The run's end.
    const TrialRun& end() {
        if (m_thread.joinable())
            m_thread.join();
        if (m_reader >= 0)
            ::close(m_reader);
        m_reader = -1;
        ::unlink(m_out.constData());
        ::unlink(m_in.constData());
        return m_run;
    }
    bool ready() const { return m_ready && m_reader >= 0; }

private:
    QByteArray m_out;
    QByteArray m_in;
    bool m_ready = false;
    int m_reader = -1;
    QByteArray m_pending;
    std::thread m_thread;
    std::atomic<bool> m_ended{false};
    TrialRun m_run;
};

} // namespace

// A restore of a database on a stick whose stick is pulled once its safety copy is made fails;
// the stick put back, the same program restores again and says it succeeded. The next start
// keeps what the second restore put there: nothing of the first one's is put back over it.
TEST_F(BackupCrashTest, ARestoreDoneAgainAfterOneFailedOnAPulledStickIsKeptByTheNextStart) {
    QTemporaryDir place;
    CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Exfat);
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    const QString stickDb = disk.folder() + QStringLiteral("/Firma.mdb");
    ASSERT_TRUE(QFile::copy(pristine, stickDb));
    std::vector<std::string> env = telling();
    env.push_back("QL_TRIAL_CUE_AT_SAFETY_COPY=1");
    CuedTrial run(dir.filePath(QStringLiteral("cues")),
                  {QStringLiteral("restore-again"), stickDb, set}, env);
    ASSERT_TRUE(run.ready());
    ASSERT_EQ(run.next(), QByteArray("safety copy"));
    ASSERT_TRUE(disk.pull());
    run.answer();
    ASSERT_EQ(run.next(), QByteArray("again"));
    ASSERT_TRUE(disk.plugIn()) << disk.why().toStdString();
    run.answer();
    const TrialRun& second = run.end();
    const QStringList words = shown();
    EXPECT_EQ(second.exitCode, 0) << words.join(u'|').toStdString();
    ASSERT_TRUE(words.contains(germanText(1653))) << words.join(u'|').toStdString();
    // The next start: the second restore's database, nothing of either restore beside it.
    EXPECT_EQ(runTrial({QStringLiteral("cleanup"), stickDb}, {}).exitCode, 0);
    EXPECT_EQ(queryOne(stickDb, "PRAGMA integrity_check").toStdString(), "ok");
    EXPECT_EQ(queryOne(stickDb, "SELECT CLI_Name FROM Clients").toStdString(), "NEU");
    QStringList stray = filesIn(disk.folder());
    stray.removeAll(QStringLiteral("Firma.mdb"));
    stray.removeAll(QStringLiteral("Firma.mdb.lock"));
    EXPECT_EQ(stray.join(u' ').toStdString(), "");
}

// A stick with the database cut off (its server gone, the mount left, every name answering
// ENOTCONN) right after a restore or the start's clean-up took the database, as a stick pulled
// right after the user answers the restore's question: the disk is told once as gone, and no
// file is told as one the disk lists and cannot read. Put back, the next start finds the earlier
// database whole and nothing of the step beside it.
TEST_F(BackupCrashTest, AStickPulledAsTheRestoreOrTheStartBeginsIsToldOnceAsGone) {
    const QString unreadable =
        germanText(21475).section(QStringLiteral("(%2)"), 0, 0).section(QStringLiteral("%3"), 1);
    const QString gone = germanText(21484).section(QStringLiteral("%1"), 0, 0);
    ASSERT_FALSE(unreadable.trimmed().isEmpty());
    ASSERT_FALSE(gone.trimmed().isEmpty());
    for (const bool restore : {true, false}) {
        const char* row = restore ? "the restore" : "the start's clean-up";
        SCOPED_TRACE(row);
        QTemporaryDir place;
        CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Exfat);
        if (!disk.available())
            GTEST_SKIP() << disk.why().toStdString();
        const QString stickDb = disk.folder() + QStringLiteral("/Firma.mdb");
        ASSERT_TRUE(QFile::copy(pristine, stickDb));
        std::vector<std::string> env = telling();
        env.push_back("QL_TRIAL_CUE_AT_LOCKED=1");
        CuedTrial run(dir.filePath(QStringLiteral("cues")),
                      restore ? QStringList{QStringLiteral("restore"), stickDb, set}
                              : QStringList{QStringLiteral("cleanup"), stickDb},
                      env);
        ASSERT_TRUE(run.ready());
        ASSERT_EQ(run.next(), QByteArray("locked"));
        ASSERT_TRUE(disk.cutOff());
        run.answer();
        const TrialRun& ended = run.end();
        const QStringList words = shown();
        const auto count = [&words](const QString& piece) {
            return std::count_if(words.cbegin(), words.cend(),
                                 [&piece](const QString& one) { return one.contains(piece); });
        };
        EXPECT_EQ(count(unreadable.simplified()), 0) << words.join(u'|').toStdString();
        EXPECT_EQ(count(gone.simplified()), 1) << words.join(u'|').toStdString();
        if (restore)
            EXPECT_NE(ended.exitCode, 0);
        ASSERT_TRUE(disk.pull());
        ASSERT_TRUE(disk.plugIn()) << disk.why().toStdString();
        EXPECT_EQ(runTrial({QStringLiteral("cleanup"), stickDb}, {}).exitCode, 0);
        EXPECT_EQ(queryOne(stickDb, "SELECT CLI_Name FROM Clients").toStdString(), "ALT");
        QStringList stray = filesIn(disk.folder());
        stray.removeAll(QStringLiteral("Firma.mdb"));
        stray.removeAll(QStringLiteral("Firma.mdb.lock"));
        EXPECT_EQ(stray.join(u' ').toStdString(), "");
    }
}

// Two databases of one folder whose names differ in their last three characters only
// ("Firma.mdb", "Firma.alt"): a restore of the one killed once its safety copy is made, or cut
// in the rename that puts the restored database in place on a stick. The start of the other
// leaves it and everything the restore left alone; the start of the restored one finishes it.
TEST_F(BackupCrashTest, ARestoreOfOneDatabaseIsLeftAloneByTheStartOfAnotherInItsFolder) {
    struct Row {
        const char* name;
        bool stick;
        int cutWrites; // -1: killed once the safety copy is made
    };
    const Row rows[] = {
        {"local disk, killed at the safety copy", false, -1},
        {"exFAT stick, killed at the safety copy", true, -1},
        {"exFAT stick, cut in the rename after one write", true, 1},
    };
    const QString other = dir.filePath(QStringLiteral("other.db"));
    makeTrialDatabase(other, "ANDERE");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::optional<QTemporaryDir> place;
        std::optional<CaseBlindDisk> disk;
        QString folder = dir.filePath(QStringLiteral("trial"));
        if (row.stick) {
            if (row.cutWrites >= 0 && !CaseBlindDisk::whyNoWatchOfRenames().isEmpty())
                continue;
            place.emplace();
            disk.emplace(place->path(), CaseBlindDisk::Kind::Exfat);
            if (!disk->available()) {
                std::printf("%s: skipped, %s\n", row.name, qPrintable(disk->why()));
                continue;
            }
            folder = disk->folder();
        } else {
            folder = dir.filePath(QStringLiteral("two"));
            QDir(folder).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        const QString firma = folder + QStringLiteral("/Firma.mdb");
        const QString alt = folder + QStringLiteral("/Firma.alt");
        QFile::remove(firma);
        QFile::remove(alt);
        ASSERT_TRUE(QFile::copy(pristine, firma));
        ASSERT_TRUE(QFile::copy(other, alt));
        if (row.cutWrites >= 0) {
            ASSERT_TRUE(disk->cutInTheNextRename("Firma.mdb", row.cutWrites));
            EXPECT_NE(runTrial({QStringLiteral("restore"), firma, set}, {}).exitCode, 0);
            ASSERT_TRUE(disk->cutInARename());
            ASSERT_TRUE(disk->pull());
            ASSERT_TRUE(disk->plugIn()) << disk->why().toStdString();
        } else {
            EXPECT_TRUE(runTrial({QStringLiteral("restore"), firma, set}, {}, 0,
                                 {"QL_TRIAL_KILL_AT_SAFETY_COPY=1"})
                            .killed);
        }
        const QStringList left = filesIn(folder);
        QHash<QString, QByteArray> before;
        for (const QString& name : left)
            if (name != QStringLiteral("Firma.alt") && name != QStringLiteral("Firma.alt.lock"))
                before.insert(name, fileBytes(folder + u'/' + name));
        // The other database's start.
        EXPECT_EQ(runTrial({QStringLiteral("cleanup"), alt}, {}).exitCode, 0);
        EXPECT_EQ(queryOne(alt, "PRAGMA integrity_check").toStdString(), "ok");
        EXPECT_EQ(queryOne(alt, "SELECT CLI_Name FROM Clients").toStdString(), "ANDERE");
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(fileBytes(folder + u'/' + it.key()), it.value())
                << it.key().toStdString() << " changed or gone";
        // The restored one's start puts its earlier database back and leaves nothing.
        EXPECT_EQ(runTrial({QStringLiteral("cleanup"), firma}, {}).exitCode, 0);
        EXPECT_EQ(queryOne(firma, "PRAGMA integrity_check").toStdString(), "ok");
        EXPECT_EQ(queryOne(firma, "SELECT CLI_Name FROM Clients").toStdString(), "ALT");
        EXPECT_EQ(queryOne(alt, "SELECT CLI_Name FROM Clients").toStdString(), "ANDERE");
        QStringList stray = filesIn(folder);
        for (const char* kept : {"Firma.mdb", "Firma.mdb.lock", "Firma.alt", "Firma.alt.lock"})
            stray.removeAll(QLatin1String(kept));
        EXPECT_EQ(stray.join(u' ').toStdString(), "");
        if (HasFatalFailure())
            return;
    }
}

// A restore on an exFAT stick cut while it lets go of its safety copy, once the restored
// database is in place: an earlier version renamed the copy away, a rename the cut left with
// neither name on the disk. What the restore says and what the database holds after the next
// start agree, and the current rows are never lost: the database holds them, or the user was
// told that the restored set replaced them.
TEST_F(BackupCrashTest, ARestoreCutWhileItLetsGoOfItsSafetyCopyLosesNoRowsAndTellsTheTruth) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString done = germanText(1653);
    const QString unchanged = germanText(22164);
    const QString notKnown = germanText(21417).left(40);
    // The disk writes let through before the cut; 9: as the server is about to answer.
    for (const int writes : {0, 1, 2, 9}) {
        SCOPED_TRACE("cut after " + std::to_string(writes) + " disk writes");
        QTemporaryDir place;
        CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Exfat);
        if (!disk.available())
            GTEST_SKIP() << disk.why().toStdString();
        const QString stickDb = disk.folder() + QStringLiteral("/Firma.mdb");
        ASSERT_TRUE(QFile::copy(pristine, stickDb));
        const QByteArray safety = QFile::encodeName(
            QFileInfo(CBackupRestore::SideFile(stickDb, QStringLiteral("TMP"))).fileName());
        ASSERT_TRUE(disk.cutInTheNextRenameOf(safety, writes));
        const int exitCode =
            runTrial({QStringLiteral("restore"), stickDb, set}, {}, 0, telling()).exitCode;
        const bool cut = disk.cutInARename();
        const QString words = shown().join(u'|');
        std::printf("cut after %d writes: %s; exit %d\n", writes,
                    cut ? "cut in the rename" : "no such rename", exitCode);
        ASSERT_TRUE(disk.pull());
        ASSERT_TRUE(disk.plugIn()) << disk.why().toStdString();
        // The next start, telling.
        EXPECT_EQ(runTrial({QStringLiteral("cleanup"), stickDb}, {}, 0, telling()).exitCode, 0);
        const QString startWords = shown().join(u'|');
        EXPECT_EQ(queryOne(stickDb, "PRAGMA integrity_check").toStdString(), "ok");
        const std::string client = queryOne(stickDb, "SELECT CLI_Name FROM Clients").toStdString();
        if (exitCode == 0) {
            EXPECT_TRUE(words.contains(done)) << words.toStdString();
            EXPECT_EQ(client, "NEU") << "told done: " << words.toStdString();
        } else if (words.contains(unchanged)) {
            EXPECT_EQ(client, "ALT") << "told unchanged: " << words.toStdString();
        } else {
            // Told that the next start finds out: it says which, and that is what it holds.
            EXPECT_TRUE(words.contains(notKnown)) << words.toStdString();
            EXPECT_TRUE(client == "ALT" || client == "NEU") << client;
            EXPECT_TRUE(startWords.contains(germanText(client == "ALT" ? 21401 : 21405, {stickDb})))
                << startWords.toStdString();
        }
        QStringList stray = filesIn(disk.folder());
        stray.removeAll(QStringLiteral("Firma.mdb"));
        stray.removeAll(QStringLiteral("Firma.mdb.lock"));
        EXPECT_EQ(stray.join(u' ').toStdString(), "");
        if (HasFatalFailure())
            return;
    }
    // The stick pulled once the restored database is in place, before the restore lets go of
    // anything: the restore cannot know which database the name will hold and says so, never
    // that it is unchanged. The next start settles it and says which database the name holds.
    const qint64 earlier = QFileInfo(pristine).size();
    const qint64 restored = QFileInfo(dir.filePath(QStringLiteral("src/new.db"))).size();
    for (const bool littleRoom : {false, true}) {
        SCOPED_TRACE(littleRoom ? "1.15 times the room the restore asks for" : "ample room");
        QTemporaryDir place;
        CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Exfat, QString(), 64 << 20);
        ASSERT_TRUE(disk.available()) << disk.why().toStdString();
        const QString stickDb = disk.folder() + QStringLiteral("/Firma.mdb");
        ASSERT_TRUE(QFile::copy(pristine, stickDb));
        if (littleRoom)
            ASSERT_GE(disk.fillTo(qint64(1.15 * double(earlier + restored))), 0);
        std::vector<std::string> env = telling();
        env.push_back("QL_TRIAL_CUE_AT_RESTORED=1");
        CuedTrial run(dir.filePath(QStringLiteral("cues")),
                      {QStringLiteral("restore"), stickDb, set}, env);
        ASSERT_TRUE(run.ready());
        ASSERT_EQ(run.next(), QByteArray("restored"));
        ASSERT_TRUE(disk.pull());
        run.answer();
        EXPECT_NE(run.end().exitCode, 0);
        const QString words = shown().join(u'|');
        const QString safety = CBackupRestore::SideFile(stickDb, QStringLiteral("TMP"));
        EXPECT_FALSE(words.contains(unchanged)) << words.toStdString();
        EXPECT_TRUE(words.contains(germanText(21417, {stickDb, safety}))) << words.toStdString();
        ASSERT_TRUE(disk.plugIn()) << disk.why().toStdString();
        EXPECT_EQ(runTrial({QStringLiteral("cleanup"), stickDb}, {}, 0, telling()).exitCode, 0);
        const QString startWords = shown().join(u'|');
        EXPECT_EQ(queryOne(stickDb, "PRAGMA integrity_check").toStdString(), "ok");
        const std::string client = queryOne(stickDb, "SELECT CLI_Name FROM Clients").toStdString();
        // With room the earlier database goes back; with too little the start may keep the
        // restored one. Either way its words say which.
        if (!littleRoom)
            EXPECT_EQ(client, "ALT");
        ASSERT_TRUE(client == "ALT" || client == "NEU") << client;
        EXPECT_TRUE(startWords.contains(
            germanText(client == "NEU" ? 21405 : 21401, {stickDb})))
            << startWords.toStdString();
        QStringList stray = filesIn(disk.folder());
        stray.removeAll(QStringLiteral("Firma.mdb"));
        stray.removeAll(QStringLiteral("Firma.mdb.lock"));
        stray.removeAll(QStringLiteral("filler"));
        stray.removeAll(QStringLiteral("filler.2"));
        EXPECT_EQ(stray.join(u' ').toStdString(), "");
        if (HasFatalFailure())
            return;
    }
}

// On an NTFS stick (ntfs-3g, which keeps hard links and renames over a file in about twenty
// disk writes) a restore cut after each disk write of the rename that puts the restored
// database in place: the next start leaves one whole database and nothing of the restore, and
// the compactions of later starts work, also where the cut left the database's name to a file
// that ntfs-3g neither renames over nor removes.
TEST_P(BackupNtfsCutTest, ACutRestoreLeavesCompactionsThatWork) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    for (const int writes : cuts()) {
        SCOPED_TRACE("cut after " + std::to_string(writes) + " disk writes");
        QTemporaryDir place;
        CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Ntfs);
        if (!disk.available())
            GTEST_SKIP() << disk.why().toStdString();
        const QString stickDb = disk.folder() + QStringLiteral("/Firma.mdb");
        ASSERT_TRUE(QFile::copy(pristine, stickDb));
        ASSERT_TRUE(disk.cutInTheNextRename("Firma.mdb", writes));
        const int exitCode =
            runTrial({QStringLiteral("restore"), stickDb, set}, {}, 0, telling()).exitCode;
        const QString words = shown().join(u'|');
        disk.cutInARename();
        ASSERT_TRUE(disk.pull());
        ASSERT_TRUE(disk.plugIn()) << disk.why().toStdString();
        EXPECT_EQ(runTrial({QStringLiteral("cleanup"), stickDb}, {}).exitCode, 0);
        for (int start = 0; start < 2; ++start) {
            QProcess program;
            program.setProcessChannelMode(QProcess::MergedChannels);
            program.start(QStringLiteral(QL_BACKUP_TRIAL), {QStringLiteral("start"), stickDb});
            ASSERT_TRUE(program.waitForFinished(-1));
            EXPECT_EQ(program.exitCode(), 0)
                << "start " << start << ": " << program.readAll().toStdString()
                << filesIn(disk.folder()).join(u' ').toStdString();
        }
        EXPECT_EQ(queryOne(stickDb, "PRAGMA integrity_check").toStdString(), "ok");
        const std::string client = queryOne(stickDb, "SELECT CLI_Name FROM Clients").toStdString();
        EXPECT_EQ(client, exitCode == 0 ? "NEU" : "ALT") << words.toStdString();
        // What a cut rename leaves that no run may remove stays.
        QStringList stray =
            file_conditions::withoutNtfsLeftovers(filesIn(disk.folder()), disk.folder(), stickDb);
        stray.removeAll(QStringLiteral("Firma.mdb"));
        stray.removeAll(QStringLiteral("Firma.mdb.lock"));
        // What FUSE kept of a file removed while open, when its server was cut off.
        stray.removeIf([](const QString& name) { return name.startsWith(u".fuse_hidden"); });
        EXPECT_EQ(stray.join(u' ').toStdString(), "");
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(OnAnNtfsStick, BackupNtfsCutTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "writes_" + std::to_string(info.param * 9) + "_to_" +
                                    std::to_string(info.param * 9 + 8);
                         });

// A restore whose stick is pulled at points of its work, the database on the stick (its safety
// copy, the restored file written and checked beside it) or the set (read, and checked where it
// lies): the restore ends in words, never by a signal, and the next start leaves the earlier
// database and says that the restore did not happen where it finds the restore's safety copy.
TEST_F(BackupCrashTest, ARestoreWhoseStickIsPulledEndsInWordsAndTheStartTellsIt) {
    QTemporaryDir place;
    CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Exfat);
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    const QString aborted = germanText(1652);
    for (const bool databaseOnTheStick : {true, false}) {
        SCOPED_TRACE(databaseOnTheStick ? "the database on the stick" : "the set on the stick");
        const QString database =
            databaseOnTheStick ? disk.folder() + QStringLiteral("/Firma.mdb") : trialDb;
        const QString setFile =
            databaseOnTheStick ? set : disk.folder() + QStringLiteral("/Sicherung.ql9");
        const auto fresh = [&] {
            for (const QString& name : filesIn(disk.folder()))
                QFile::remove(disk.folder() + u'/' + name);
            freshTrial();
            if (databaseOnTheStick)
                ASSERT_TRUE(QFile::copy(pristine, database));
            else
                ASSERT_TRUE(QFile::copy(set, setFile));
        };
        fresh();
        const TrialRun reference = runTrial({QStringLiteral("restore"), database, setFile}, {});
        ASSERT_EQ(reference.exitCode, 0);
        const QString safety = CBackupRestore::SideFile(database, QStringLiteral("TMP"));
        int pulls = 0;
        for (const double at : {0.2, 0.3, 0.5, 0.7, 0.8, 0.9, 0.95}) {
            SCOPED_TRACE("pulled at " + std::to_string(int(at * 100)) + " % of the work");
            fresh();
            bool pulled = false;
            const TrialRun run =
                runTrial({QStringLiteral("restore"), database, setFile}, {at, reference.work}, 0,
                         telling(), [&] { pulled = disk.pull(); });
            const QString words = shown().join(u'|');
            ASSERT_TRUE(disk.plugIn()) << disk.why().toStdString();
            if (!pulled)
                continue;
            ++pulls;
            // Ended by itself (a set read whole before the pull is restored), in words.
            EXPECT_FALSE(run.killed);
            EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1)
                << "ended by a signal: " << words.toStdString();
            const bool done = run.exitCode == 0;
            // Pulled as the restore records that it is done: the next start finds out and says.
            const bool notKnown = words.contains(germanText(21417).left(40));
            if (!notKnown)
                EXPECT_TRUE(words.contains(done ? germanText(1653) : aborted))
                    << words.toStdString();
            const bool copyLeft = QFileInfo::exists(safety);
            EXPECT_EQ(runTrial({QStringLiteral("cleanup"), database}, {}, 0, telling()).exitCode,
                      0);
            const QString startWords = shown().join(u'|');
            EXPECT_EQ(queryOne(database, "PRAGMA integrity_check").toStdString(), "ok");
            const std::string client =
                queryOne(database, "SELECT CLI_Name FROM Clients").toStdString();
            if (notKnown)
                EXPECT_TRUE(
                    startWords.contains(germanText(client == "NEU" ? 21405 : 21401, {database})))
                    << client << ": " << startWords.toStdString();
            else
                EXPECT_EQ(client, done ? "NEU" : "ALT");
            if (copyLeft && !done && !notKnown)
                EXPECT_TRUE(startWords.contains(germanText(21401, {database})))
                    << startWords.toStdString();
            QStringList stray = filesIn(QFileInfo(database).absolutePath());
            stray.removeAll(QFileInfo(database).fileName());
            stray.removeAll(QFileInfo(database).fileName() + QStringLiteral(".lock"));
            stray.removeAll(QFileInfo(setFile).fileName());
            stray.removeIf([](const QString& name) { return name.startsWith(u".fuse_hidden"); });
            EXPECT_EQ(stray.join(u' ').toStdString(), "");
            if (HasFatalFailure())
                return;
        }
        std::printf("%s: the stick pulled in %d of 7 restores\n",
                    databaseOnTheStick ? "database on the stick" : "set on the stick", pulls);
    }
}

// A restore whose set lies on a disk the kernel serves itself (a USB disk formatted ext4),
// beside a database on the local disk, where the set is checked as it is read: the set's disk
// pulled, or the set cut short by another program, at points of the restore's work. The restore
// ends in words, never by a signal: done, or not done and why; the database is the earlier one
// or the restored one, whole, and the next start finds nothing left of the restore.
TEST_F(BackupCrashTest, ARestoreWhoseSetGoesAwayWhileItIsReadEndsInWords) {
    // A set of some megabytes, so that the points fall within its reading and its check.
    const QString largeSource = dir.filePath(QStringLiteral("src/large.db"));
    QString error;
    ASSERT_TRUE(createDatabaseFile(largeSource, fillerDatabaseSql("NEU", 3000), &error))
        << error.toStdString();
    const QString largeSet = dir.filePath(QStringLiteral("large.ql9"));
    ASSERT_EQ(runTrial({QStringLiteral("backup"), largeSource, largeSet}, {}).exitCode, 0);
    const QString done = germanText(1653);
    const QString aborted = germanText(1652);
    for (const bool pulled : {true, false}) {
        SCOPED_TRACE(pulled ? "the set's ext4 disk pulled" : "the set cut short");
        // A pulled disk is a new one for every run.
        std::optional<QTemporaryDir> place;
        std::optional<PullableExt4Disk> disk;
        QString setFile = dir.filePath(QStringLiteral("cut.ql9"));
        const auto fresh = [&] {
            freshTrial();
            if (pulled) {
                disk.reset();
                place.emplace();
                disk.emplace(place->path());
                if (!disk->available())
                    return;
                setFile = disk->folder() + QStringLiteral("/Sicherung.ql9");
            }
            QFile::remove(setFile);
            ASSERT_TRUE(QFile::copy(largeSet, setFile));
            if (disk)
                ASSERT_TRUE(disk->dropCached(setFile));
        };
        fresh();
        if (disk && !disk->available()) {
            std::printf("the set's ext4 disk pulled: skipped, %s\n", qPrintable(disk->why()));
            continue;
        }
        const TrialRun reference = runTrial({QStringLiteral("restore"), trialDb, setFile}, {});
        ASSERT_EQ(reference.exitCode, 0);
        for (const double at : {0.1, 0.2, 0.3, 0.45, 0.6, 0.75, 0.9}) {
            SCOPED_TRACE("at " + std::to_string(int(at * 100)) + " % of the work");
            fresh();
            const TrialRun run = runTrial(
                {QStringLiteral("restore"), trialDb, setFile}, {at, reference.work}, 0, telling(),
                [&] {
                    if (disk)
                        disk->pull();
                    else
                        ::truncate(QFile::encodeName(setFile).constData(), 64 * 1024);
                });
            const QString words = shown().join(u'|');
            EXPECT_FALSE(run.killed);
            if (run.exitCode != 0 && run.exitCode != 1) {
                ADD_FAILURE() << "ended by a signal: " << words.toStdString();
                continue;
            }
            EXPECT_TRUE(words.contains(run.exitCode == 0 ? done : aborted)) << words.toStdString();
            EXPECT_EQ(runTrial({QStringLiteral("cleanup"), trialDb}, {}).exitCode, 0);
            EXPECT_EQ(queryOne(trialDb, "PRAGMA integrity_check").toStdString(), "ok");
            EXPECT_EQ(queryOne(trialDb, "SELECT CLI_Name FROM Clients").toStdString(),
                      run.exitCode == 0 ? "NEU" : "ALT");
            QStringList stray = filesIn(dir.filePath(QStringLiteral("trial")));
            stray.removeAll(QStringLiteral("quillora.db"));
            stray.removeAll(QStringLiteral("quillora.db.lock"));
            EXPECT_EQ(stray.join(u' ').toStdString(), "");
            if (HasFatalFailure())
                return;
        }
    }
}

namespace {

// What is left on a stick beside the database after a restore: the user's filler, the
// database's lock and what ntfs-3g lists of a cut rename left aside.
QStringList strayBeside(const CaseBlindDisk& disk, const QString& database) {
    QStringList stray =
        file_conditions::withoutNtfsLeftovers(filesIn(disk.folder()), disk.folder(), database);
    const QString name = QFileInfo(database).fileName();
    for (const QString& kept : {name, name + QStringLiteral(".lock"), QStringLiteral("filler"),
                                QStringLiteral("filler.2")})
        stray.removeAll(kept);
    stray.removeIf([](const QString& entry) { return entry.startsWith(u".fuse_hidden"); });
    return stray;
}

// A size the words give before the text that follows it ("... braucht 2,26 MB freien Platz"),
// in bytes, as far as its decimals tell: -1 where there is none.
qint64 sizeBefore(const QString& words, const QString& after) {
    const QRegularExpression size(QStringLiteral("(\\d+)(?:[.,](\\d+))? (KB|MB|GB) ") +
                                  QRegularExpression::escape(after));
    const QRegularExpressionMatch match = size.match(words);
    if (!match.hasMatch())
        return -1;
    const double unit = match.captured(3) == QLatin1String("KB")   ? 1e3
                        : match.captured(3) == QLatin1String("MB") ? 1e6
                                                                   : 1e9;
    const double value = (match.captured(1) + u'.' +
                          (match.captured(2).isEmpty() ? QStringLiteral("0") : match.captured(2)))
                             .toDouble();
    return qint64(value * unit);
}

} // namespace

// A restore of a database on a stick needs room for the restored file and its safety copy, no
// more: with 1.15 times that free it is done, on an exFAT and on an NTFS stick. With less room
// than the restored file alone takes it is refused before anything is made, in words that say
// how much it needs and how much the disk has, and the database stays as it was.
TEST_F(BackupCrashTest, ARestoreOnAStickNeedsRoomForTheRestoredFileAndItsSafetyCopyOnly) {
    struct Row {
        const char* name;
        CaseBlindDisk::Kind kind;
        double free; // times the restored file and the safety copy
        bool done;
    };
    const Row rows[] = {
        {"exFAT, 1.15 times free", CaseBlindDisk::Kind::Exfat, 1.15, true},
        {"NTFS, 1.15 times free", CaseBlindDisk::Kind::Ntfs, 1.15, true},
        {"exFAT, a quarter free", CaseBlindDisk::Kind::Exfat, 0.25, false},
        {"NTFS, a quarter free", CaseBlindDisk::Kind::Ntfs, 0.25, false},
    };
    const qint64 earlier = QFileInfo(pristine).size();
    const qint64 restored = QFileInfo(dir.filePath(QStringLiteral("src/new.db"))).size();
    const QString needs = [] {
        const QString text = germanText(21470);
        return text.left(text.indexOf(QStringLiteral("%1")));
    }();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir place;
        CaseBlindDisk disk(place.path(), row.kind);
        if (!disk.available()) {
            std::printf("%s: skipped, %s\n", row.name, qPrintable(disk.why()));
            continue;
        }
        const QString stickDb = disk.folder() + QStringLiteral("/Firma.mdb");
        ASSERT_TRUE(QFile::copy(pristine, stickDb));
        const qint64 free = disk.fillTo(qint64(row.free * double(earlier + restored)));
        ASSERT_GE(free, 0);
        const TrialRun run = runTrial({QStringLiteral("restore"), stickDb, set}, {}, 0, telling());
        // What it says after its question.
        const QString words = shown().mid(1).join(u'|');
        std::printf("%s: %lld bytes free for %lld + %lld; %s\n", row.name, qlonglong(free),
                    qlonglong(restored), qlonglong(earlier), qPrintable(words.left(200)));
        EXPECT_EQ(run.exitCode, row.done ? 0 : 1) << words.toStdString();
        if (row.done) {
            EXPECT_TRUE(words.contains(germanText(1653))) << words.toStdString();
        } else {
            EXPECT_TRUE(words.startsWith(needs)) << words.toStdString();
            EXPECT_TRUE(words.contains(germanText(22164))) << words.toStdString();
            // In megabytes with two decimals, as the backup's words give them: within 10 KB.
            const qint64 needed = sizeBefore(words, QStringLiteral("freien Platz"));
            const qint64 has = sizeBefore(words, QStringLiteral("frei."));
            EXPECT_GE(needed + 10000, restored) << words.toStdString();
            EXPECT_GE(has, 0) << words.toStdString();
            EXPECT_LT(has, needed) << words.toStdString();
            EXPECT_LE(has, free + 10000) << words.toStdString();
        }
        EXPECT_EQ(runTrial({QStringLiteral("cleanup"), stickDb}, {}).exitCode, 0);
        EXPECT_EQ(queryOne(stickDb, "PRAGMA integrity_check").toStdString(), "ok");
        EXPECT_EQ(queryOne(stickDb, "SELECT CLI_Name FROM Clients").toStdString(),
                  row.done ? "NEU" : "ALT");
        CBackupRestore::WaitForBackgroundWork();
        EXPECT_EQ(strayBeside(disk, stickDb).join(u' ').toStdString(), "");
        if (HasFatalFailure())
            return;
    }
}

// A restore cut in the rename that puts the restored database in place, on a 64 MB exFAT stick
// with 1.15 times the room the restore asks for (the restored file and the safety copy), where the next start has no room for a second copy of
// either database: cut after 2 disk writes (the name erased, the new one not yet written) and
// after 3 (the restored file in place, the restore never told). The restore says it cannot tell
// which database the name holds, never that it is unchanged. After the next start one whole
// database is under its name and opens, the start's words say which, and nothing of the restore
// is left; or, where the cut left no file under the name and the earlier database cannot go back
// without a second copy, the start's words name the file that holds it, whole.
TEST_F(BackupCrashTest, ARestoreCutInItsRenameOnANearlyFullStickLeavesTheDatabaseUnderItsNameOrSaysWhereItIs) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const qint64 earlier = QFileInfo(pristine).size();
    const qint64 restored = QFileInfo(dir.filePath(QStringLiteral("src/new.db"))).size();
    const QString unchanged = germanText(22164);
    const QString earlierUnchanged = QStringLiteral("Eine frühere Datei dieses Namens ist unverändert");
    for (const int writes : {2, 3}) {
        SCOPED_TRACE("cut after " + std::to_string(writes) + " disk writes");
        QTemporaryDir place;
        CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Exfat, QString(), 64 << 20);
        if (!disk.available())
            GTEST_SKIP() << disk.why().toStdString();
        const QString stickDb = disk.folder() + QStringLiteral("/Firma.mdb");
        ASSERT_TRUE(QFile::copy(pristine, stickDb));
        ASSERT_GE(disk.fillTo(qint64(1.15 * double(earlier + restored))), 0);
        ASSERT_TRUE(disk.cutInTheNextRename("Firma.mdb", writes));
        runTrial({QStringLiteral("restore"), stickDb, set}, {}, 0, telling());
        ASSERT_TRUE(disk.cutInARename());
        const QString restoreWords = shown().mid(1).join(u'|');
        ASSERT_TRUE(disk.pull());
        ASSERT_TRUE(disk.plugIn()) << disk.why().toStdString();
        EXPECT_EQ(runTrial({QStringLiteral("cleanup"), stickDb}, {}, 0, telling()).exitCode, 0);
        const QString startWords = shown().join(u'|');
        SCOPED_TRACE("the restore said: " + restoreWords.toStdString() +
                     "\nthe start said: " + startWords.toStdString());
        EXPECT_FALSE(restoreWords.contains(unchanged));
        EXPECT_FALSE(restoreWords.contains(earlierUnchanged));
        if (!QFileInfo::exists(stickDb)) {
            // No file under the name and no room for a second copy, which alone puts the
            // earlier database back safely there: the words name where it lies, whole.
            const QString safety = CBackupRestore::SideFile(stickDb, QStringLiteral("TMP"));
            EXPECT_TRUE(startWords.contains(germanText(21419, {stickDb, safety})));
            EXPECT_EQ(queryOne(safety, "PRAGMA integrity_check").toStdString(), "ok");
            EXPECT_EQ(queryOne(safety, "SELECT CLI_Name FROM Clients").toStdString(), "ALT");
            continue;
        }
        EXPECT_EQ(queryOne(stickDb, "PRAGMA integrity_check").toStdString(), "ok");
        EXPECT_EQ(runTrial({QStringLiteral("open"), stickDb}, {}).exitCode, 0);
        const std::string client = queryOne(stickDb, "SELECT CLI_Name FROM Clients").toStdString();
        ASSERT_TRUE(client == "ALT" || client == "NEU") << client;
        if (client == "NEU") {
            // The restored data: the start says it holds them.
            EXPECT_TRUE(startWords.contains(germanText(21405, {stickDb})));
        } else {
            EXPECT_FALSE(restoreWords.contains(germanText(1653)));
        }
        EXPECT_EQ(strayBeside(disk, stickDb).join(u' ').toStdString(), "");
        // A second start finds nothing more to say.
        EXPECT_EQ(runTrial({QStringLiteral("cleanup"), stickDb}, {}, 0, telling()).exitCode, 0);
        EXPECT_EQ(shown().join(u'|').toStdString(), "");
    }
}

namespace {

// Cuts the stick after a number of disk writes from the moment a replace starts writing the new
// file's bytes into the earlier file's own file.
struct CutInTheTarget {
    CaseBlindDisk* disk;
    int writes;
    bool watching = false;
    static void start(void* context) {
        auto* self = static_cast<CutInTheTarget*>(context);
        DiskNames::setIntoTargetHookForTesting(nullptr, nullptr);
        self->watching = self->disk->cutAfterDiskWrites(self->writes);
    }
};

} // namespace

// A backup over a set on an exFAT stick with 1.1 times the new set free, cut while it writes the
// new set's bytes into the earlier set's own file: the name holds half of each, the whole new
// set lies beside it under its kept name with its record. A restore from that stick on another
// computer (a database of its own, no note of the backup) restores the new set.
TEST_F(BackupCrashTest, ASetCutWhileItsBytesGoIntoTheEarlierSetIsRestoredWholeOnAnotherComputer) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir place;
    CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Exfat, QString(), 64 << 20);
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    const QString earlierSet = dir.filePath(QStringLiteral("earlier.ql9"));
    ASSERT_EQ(runTrial({QStringLiteral("backup"), pristine, earlierSet}, {}).exitCode, 0);
    const QByteArray earlier = fileBytes(earlierSet);
    const QByteArray next = fileBytes(set);
    const QString stickSet = disk.folder() + QStringLiteral("/Sicherung.ql9");
    writeFile(stickSet, earlier);
    ASSERT_GE(disk.fillTo(next.size() * 11 / 10), 0);
    {
        UserFileWriter writer;
        ASSERT_TRUE(writer.open(stickSet, UserFileWriter::Access::OwnerOnly) &&
                    writer.write(next));
        CutInTheTarget cut{&disk, 10}; // past the mark's own writes
        DiskNames::setIntoTargetHookForTesting(&CutInTheTarget::start, &cut);
        EXPECT_FALSE(writer.commit());
        DiskNames::setIntoTargetHookForTesting(nullptr, nullptr);
        ASSERT_TRUE(cut.watching) << "the bytes did not go into the earlier set's file";
    }
    ASSERT_TRUE(disk.cutInARename());
    ASSERT_TRUE(disk.pull());
    ASSERT_TRUE(disk.plugIn()) << disk.why().toStdString();
    const QByteArray half = fileBytes(stickSet);
    ASSERT_NE(half, earlier);
    ASSERT_NE(half, next);
    // Another computer: its own database, which knows nothing of the backup.
    freshTrial();
    const TrialRun run =
        runTrial({QStringLiteral("restore"), trialDb, stickSet}, {}, 0, telling());
    EXPECT_EQ(run.exitCode, 0) << shown().join(u'|').toStdString();
    EXPECT_EQ(queryOne(trialDb, "PRAGMA integrity_check").toStdString(), "ok");
    EXPECT_EQ(queryOne(trialDb, "SELECT CLI_Name FROM Clients").toStdString(), "NEU");
    // The new set in place under its name, nothing of the backup beside it.
    EXPECT_TRUE(fileBytes(stickSet) == next);
    QStringList stray = filesIn(disk.folder());
    stray.removeAll(QStringLiteral("Sicherung.ql9"));
    stray.removeAll(QStringLiteral("filler"));
    stray.removeAll(QStringLiteral("filler.2"));
    EXPECT_EQ(stray.join(u' ').toStdString(), "");
}

// A restore reads the set and the database once each: on the local disk and on an exFAT and an
// NTFS stick, the bytes it reads (the process's own count, which counts reads through FUSE)
// stay below the set and the database read once and a little for what else it opens.
TEST_F(BackupCrashTest, ARestoreReadsTheSetAndTheDatabaseOnce) {
    const qint64 earlier = QFileInfo(pristine).size();
    const qint64 setSize = QFileInfo(set).size();
    // The note, the set's header, the restored database's schema read as it opens again.
    const qint64 besides = 256 * 1024;
    const QString counted = dir.filePath(QStringLiteral("read.txt"));
    for (const int place : {0, 1, 2}) {
        const char* name = place == 0 ? "local disk" : place == 1 ? "exFAT stick" : "NTFS stick";
        SCOPED_TRACE(name);
        std::optional<QTemporaryDir> room;
        std::optional<CaseBlindDisk> disk;
        QString database = trialDb;
        freshTrial();
        if (place > 0) {
            room.emplace();
            disk.emplace(room->path(),
                         place == 1 ? CaseBlindDisk::Kind::Exfat : CaseBlindDisk::Kind::Ntfs);
            if (!disk->available()) {
                std::printf("%s: skipped, %s\n", name, qPrintable(disk->why()));
                continue;
            }
            database = disk->folder() + QStringLiteral("/Firma.mdb");
            ASSERT_TRUE(QFile::copy(pristine, database));
        }
        QFile::remove(counted);
        std::vector<std::string> env = telling();
        env.push_back("QL_TRIAL_READ_BYTES=" + counted.toStdString());
        const TrialRun run = runTrial({QStringLiteral("restore"), database, set}, {}, 0, env);
        ASSERT_EQ(run.exitCode, 0) << shown().join(u'|').toStdString();
        const qint64 read = fileBytes(counted).toLongLong();
        std::printf("%s: %lld bytes read for a set of %lld and a database of %lld\n", name,
                    qlonglong(read), qlonglong(setSize), qlonglong(earlier));
        EXPECT_GT(read, setSize);
        // On the local disk the database is not read (its safety copy is a second name, told
        // by a sample of eight 16 KiB blocks) and the set is read a second time by its check
        // where it lies, from the system's cache, beside the copy.
        EXPECT_LE(read, (place == 0 ? 2 * setSize + 8 * 16 * 1024 : setSize + earlier) + besides);
        EXPECT_EQ(queryOne(database, "SELECT CLI_Name FROM Clients").toStdString(), "NEU");
    }
}

// A restore of a database on a stick that is pulled while the restore copies it (its note
// written, its safety copy being made) says first that the restore did not happen, and why,
// before the database fails to open again; the next start says so too, and leaves the earlier
// database and nothing of the restore.
TEST_F(BackupCrashTest, ARestoreWhoseStickIsPulledWhileItCopiesSaysItDidNotHappen) {
    QTemporaryDir place;
    CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Exfat);
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    const QString stickDb = disk.folder() + QStringLiteral("/Firma.mdb");
    ASSERT_TRUE(QFile::copy(pristine, stickDb));
    std::vector<std::string> env = telling();
    env.push_back("QL_TRIAL_CUE_AT_NOTE=1");
    CuedTrial run(dir.filePath(QStringLiteral("cues")), {QStringLiteral("restore"), stickDb, set},
                  env);
    ASSERT_TRUE(run.ready());
    ASSERT_EQ(run.next(), QByteArray("note"));
    ASSERT_TRUE(disk.pull());
    run.answer();
    EXPECT_EQ(run.end().exitCode, 1);
    // What it says after its question.
    const QStringList words = shown().mid(1);
    ASSERT_FALSE(words.isEmpty());
    // The first words say it did not happen, with its cause before.
    EXPECT_TRUE(words.first().contains(germanText(1652))) << words.join(u'|').toStdString();
    EXPECT_TRUE(words.first().contains(germanText(22164))) << words.join(u'|').toStdString();
    EXPECT_TRUE(words.first().startsWith(germanText(1567))) << words.join(u'|').toStdString();
    ASSERT_TRUE(disk.plugIn()) << disk.why().toStdString();
    EXPECT_EQ(runTrial({QStringLiteral("cleanup"), stickDb}, {}, 0, telling()).exitCode, 0);
    EXPECT_EQ(shown(), QStringList{germanText(21401, {stickDb})});
    EXPECT_EQ(queryOne(stickDb, "PRAGMA integrity_check").toStdString(), "ok");
    EXPECT_EQ(queryOne(stickDb, "SELECT CLI_Name FROM Clients").toStdString(), "ALT");
    EXPECT_EQ(strayBeside(disk, stickDb).join(u' ').toStdString(), "");
}

// A restore killed once the restored database is in place, on a stick blind to case whose
// database the settings spell otherwise than its folder lists it ("FIRMA.MDB" for the listed
// "Firma.mdb"), or name by a path relative to the working folder: the next start finds the
// restore's note and files under the listed spelling and puts the earlier database back, with
// no words of a note changed, and the start after it says nothing.
TEST_F(BackupCrashTest, ARestoreCutOnAStickBlindToCaseIsSettledWhateverTheSpellingOfItsDatabase) {
    struct Row {
        const char* name;
        const char* spelled;
        bool relative;
    };
    const Row rows[] = {
        {"spelled in capitals", "FIRMA.MDB", false},
        {"a relative path in capitals", "FIRMA.MDB", true},
        {"a relative path", "Firma.mdb", true},
    };
    const QString before = QDir::currentPath();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir place;
        CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Exfat);
        if (!disk.available())
            GTEST_SKIP() << disk.why().toStdString();
        ASSERT_TRUE(QFile::copy(pristine, disk.folder() + QStringLiteral("/Firma.mdb")));
        const QString database = row.relative
                                     ? QString::fromLatin1(row.spelled)
                                     : disk.folder() + u'/' + QString::fromLatin1(row.spelled);
        ASSERT_TRUE(QDir::setCurrent(row.relative ? disk.folder() : before));
        EXPECT_TRUE(runTrial({QStringLiteral("restore"), database, set}, {}, 0,
                             {"QL_TRIAL_KILL_AT_RESTORED=1"})
                        .killed);
        const QString listed = disk.folder() + QStringLiteral("/Firma.mdb");
        EXPECT_EQ(queryOne(listed, "SELECT CLI_Name FROM Clients").toStdString(), "NEU");
        for (int start = 0; start < 2; ++start) {
            EXPECT_EQ(runTrial({QStringLiteral("cleanup"), database}, {}, 0, telling()).exitCode,
                      0);
            const QStringList words = shown();
            if (start == 0) {
                ASSERT_EQ(words.size(), 1) << words.join(u'|').toStdString();
                EXPECT_TRUE(words.first().startsWith(germanText(21401).left(30)))
                    << words.first().toStdString();
            } else {
                EXPECT_EQ(words.join(u'|').toStdString(), "");
            }
        }
        ASSERT_TRUE(QDir::setCurrent(before));
        EXPECT_EQ(queryOne(listed, "PRAGMA integrity_check").toStdString(), "ok");
        EXPECT_EQ(queryOne(listed, "SELECT CLI_Name FROM Clients").toStdString(), "ALT");
        EXPECT_EQ(strayBeside(disk, listed).join(u' ').toStdString(), "");
        if (HasFatalFailure())
            return;
    }
}

// A restore cut right after it made a later line of its note, where the disk lists the line's
// file and cannot read it (ntfs-3g after a cut, here a name the disk holds no file under): the
// next start neither finishes nor drops that restore's files, and says which file cannot be
// read, that the disk needs a check and what to keep; a later restore of the database works.
TEST_F(BackupCrashTest, ANoteLineTheDiskListsAndCannotReadIsToldAndLaterRestoresWork) {
    for (const char* line : {"NEW", "DONE"}) {
        SCOPED_TRACE(line);
        freshTrial();
        EXPECT_TRUE(runTrial({QStringLiteral("restore"), trialDb, set}, {}, 0,
                             {"QL_TRIAL_KILL_AT_RESTORED=1"})
                        .killed);
        const QString note = CBackupRestore::SideFile(trialDb, QStringLiteral("OPS"));
        const QString unreadable = note + u'.' + QLatin1String(line);
        QFile::remove(unreadable);
        ASSERT_TRUE(QDir().mkdir(unreadable));
        const QStringList left = filesIn(dir.filePath(QStringLiteral("trial")));
        EXPECT_EQ(runTrial({QStringLiteral("cleanup"), trialDb}, {}, 0, telling()).exitCode, 0);
        QStringList words = shown();
        ASSERT_EQ(words.size(), 1) << words.join(u'|').toStdString();
        EXPECT_TRUE(words.first().startsWith(germanText(21475).left(10) + unreadable))
            << words.first().toStdString();
        EXPECT_TRUE(words.first().contains(QStringLiteral("chkdsk")));
        // Nothing of it touched: the database as the restore left it.
        EXPECT_EQ(filesIn(dir.filePath(QStringLiteral("trial"))), left);
        EXPECT_EQ(queryOne(trialDb, "SELECT CLI_Name FROM Clients").toStdString(), "NEU");
        // A later restore works, and tells the kept note once more.
        const QString older = dir.filePath(QStringLiteral("old.ql9"));
        if (!QFileInfo::exists(older))
            ASSERT_EQ(runTrial({QStringLiteral("backup"), pristine, older}, {}).exitCode, 0);
        EXPECT_EQ(runTrial({QStringLiteral("restore"), trialDb, older}, {}, 0, telling()).exitCode,
                  0)
            << shown().join(u'|').toStdString();
        words = shown();
        EXPECT_TRUE(words.contains(germanText(1653))) << words.join(u'|').toStdString();
        CBackupRestore::WaitForBackgroundWork();
        EXPECT_EQ(runTrial({QStringLiteral("cleanup"), trialDb}, {}).exitCode, 0);
        EXPECT_EQ(queryOne(trialDb, "PRAGMA integrity_check").toStdString(), "ok");
        EXPECT_EQ(queryOne(trialDb, "SELECT CLI_Name FROM Clients").toStdString(), "ALT");
        if (HasFatalFailure())
            return;
    }
}

// On an NTFS stick (ntfs-3g), a restore cut after each disk write of the file it makes for a
// later line of its note (NEW before it puts the restored database in place, DONE once it did),
// which may leave that name listed and unreadable: the next start opens the database whole, and
// a later restore of it works, or says which file cannot be read and that the disk needs a check.
// The cuts in rows of one line and three or four disk writes each, so that each row runs in
// seconds.
namespace {

struct NoteCut {
    const char* line;
    int from;
    int to;
};

void PrintTo(const NoteCut& cut, std::ostream* os) {
    *os << cut.line << " cut after " << cut.from << " to " << cut.to << " disk writes";
}

class NtfsNoteCutTest : public BackupCrashTest, public ::testing::WithParamInterface<NoteCut> {};

} // namespace

TEST_P(NtfsNoteCutTest, ARestoreAfterOneCutInItsNoteWorksOrSaysWhy) {
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString older = dir.filePath(QStringLiteral("old.ql9"));
    ASSERT_EQ(runTrial({QStringLiteral("backup"), pristine, older}, {}).exitCode, 0);
    const QString needsCheck = germanText(21475).left(10);
    QStringList failed;
    int unreadableLeft = 0;
    {
        const char* line = GetParam().line;
        for (int writes = GetParam().from; writes <= GetParam().to; ++writes) {
            const std::string row =
                std::string(line) + ", cut after " + std::to_string(writes) + " disk writes";
            SCOPED_TRACE(row);
            QTemporaryDir place;
            CaseBlindDisk disk(place.path(), CaseBlindDisk::Kind::Ntfs);
            if (!disk.available())
                GTEST_SKIP() << disk.why().toStdString();
            const QString stickDb = disk.folder() + QStringLiteral("/Firma.mdb");
            ASSERT_TRUE(QFile::copy(pristine, stickDb));
            ASSERT_TRUE(disk.cutInTheNextCreate(
                QByteArrayLiteral("Firma.mdb.OPS.") + QByteArray(line), writes));
            runTrial({QStringLiteral("restore"), stickDb, set}, {}, 0, telling());
            const bool cut = disk.cutInARename();
            ASSERT_TRUE(disk.pull());
            if (!disk.plugIn()) {
                // ntfs-3g mounts it no more ($MFTMirr): only a disk check brings it back.
                std::printf("%s: the stick does not mount again\n", row.c_str());
                continue;
            }
            for (const QString& name : filesIn(disk.folder())) {
                QFile file(disk.folder() + u'/' + name);
                if (!file.open(QIODevice::ReadOnly) || (file.size() > 0 && file.read(1).isEmpty()))
                    ++unreadableLeft;
            }
            QStringList faults;
            if (runTrial({QStringLiteral("cleanup"), stickDb}, {}, 0, telling()).exitCode != 0)
                faults << QStringLiteral("the start failed");
            const QString startWords = shown().join(u'|');
            if (queryOne(stickDb, "PRAGMA integrity_check") != QStringLiteral("ok"))
                faults << QStringLiteral("the database is not whole after the start: ") +
                              startWords;
            const int exitCode =
                runTrial({QStringLiteral("restore"), stickDb, older}, {}, 0, telling()).exitCode;
            const QString words = shown().join(u'|');
            if (exitCode == 0) {
                CBackupRestore::WaitForBackgroundWork();
                if (queryOne(stickDb, "SELECT CLI_Name FROM Clients") != QStringLiteral("ALT"))
                    faults << QStringLiteral("a later restore said done, the database holds ") +
                                  queryOne(stickDb, "SELECT CLI_Name FROM Clients");
            } else if (!words.contains(needsCheck) || !words.contains(QStringLiteral("chkdsk"))) {
                faults << QStringLiteral("a later restore failed without its cause: ") + words;
            }
            std::printf("%s: %s; the later restore %s\n", row.c_str(),
                        cut ? "cut" : "no such write", exitCode == 0 ? "done" : "told why");
            if (!faults.isEmpty())
                failed << QString::fromStdString(row) + QStringLiteral(": ") +
                              faults.join(QStringLiteral("; "));
        }
    }
    std::printf("%lld rows failed; names listed and unreadable after a cut: %d\n",
                qlonglong(failed.size()), unreadableLeft);
    EXPECT_EQ(failed.join(u'\n').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(OnAnNtfsStick, NtfsNoteCutTest,
                         ::testing::Values(NoteCut{"NEW", 0, 3}, NoteCut{"NEW", 4, 6},
                                           NoteCut{"NEW", 7, 9}, NoteCut{"NEW", 10, 12},
                                           NoteCut{"DONE", 0, 3}, NoteCut{"DONE", 4, 6},
                                           NoteCut{"DONE", 7, 9}, NoteCut{"DONE", 10, 12}),
                         [](const ::testing::TestParamInfo<NoteCut>& info) {
                             return std::string(info.param.line) + "_writes_" +
                                    std::to_string(info.param.from) + "_to_" +
                                    std::to_string(info.param.to);
                         });
