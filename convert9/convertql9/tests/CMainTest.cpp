// The conversion entry: versions, the databases it opens (the current one through a working
// copy, the old one read-only), its failure messages and the question about open payments.

#include "CMain.h"
#include "AppError.h"
#include "ConversionError.h"
#include "ConversionTestSupport.h"
#include "ConvertText.h"
#include "DbResources.h"
#include "FifoWatchdog.h"
#include "FileSizeLimit.h"
#include "JetDatabase.h"
#include "JetEngine.h"
#include "JetError.h"
#include "JetReadProcess.h"
#include "JetRecordset.h"
#include "JetSqlFunctions.h"
#include "MLog.h"
#include "MQLFileData.h"
#include "OldDatabaseBuilder.h"
#include "ReadWindowWatch.h"
#include "ScopedMessageAnswers.h"
#include "SmallDisk.h"
#include "SqliteStatement.h"
#include "WorkgroupFile.h"
#include "WriteConditions.h"
#include "clsDatabase.h"
#include "clsEncryption.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <dirent.h>

#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <mutex>
#include <new>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const QString MachineRoot = QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\");

// The processor time of the children this process has waited for.
qint64 childrenProcessorMs() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

class CMainTest : public testing::Test {
protected:
    void SetUp() override {
        modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"),
                                     current.path(), MachineRoot, HKEY_LOCAL_MACHINE);
        // The texts are German, whatever language an earlier test of the program left.
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        // Temporary files are looked for in a folder of the test's own: other test programs
        // running beside it make theirs in the system's.
        m_previousTemp = qgetenv("TMPDIR");
        m_hadTemp = qEnvironmentVariableIsSet("TMPDIR");
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
    }
    void TearDown() override {
        if (m_hadTemp)
            qputenv("TMPDIR", m_previousTemp);
        else
            qunsetenv("TMPDIR");
    }
    QString oldDatabase(const QString& version, const QStringList& scenarios = {}) {
        const QString path = current.home().file(QStringLiteral("OLD%1.db").arg(++m_count));
        QString error;
        EXPECT_TRUE(OldDatabaseBuilder::Build(path, version, scenarios, &error))
            << error.toStdString();
        return path;
    }
    // The ways to name an old file: by its name, through a link in another folder, through a
    // relative link to that link, and through a linked folder.
    QStringList namesOf(const QString& file) {
        const QString elsewhere = current.home().file(QStringLiteral("links%1").arg(++m_count));
        EXPECT_TRUE(QDir().mkpath(elsewhere));
        const QString name = QFileInfo(file).fileName();
        const QString link = elsewhere + QStringLiteral("/chosen.db");
        const QString linkToLink = elsewhere + QStringLiteral("/again.db");
        const QString folder = elsewhere + QStringLiteral("/folder");
        EXPECT_TRUE(QFile::link(file, link));
        EXPECT_EQ(::symlink("chosen.db", QFile::encodeName(linkToLink).constData()), 0);
        EXPECT_TRUE(QFile::link(QFileInfo(file).absolutePath(), folder));
        return {file, link, linkToLink, folder + QLatin1Char('/') + name};
    }
    QStringList leftovers() {
        return QDir(current.home().path())
            .entryList({QStringLiteral("*.converting*"), QStringLiteral("*.tmp.*")}, QDir::Files);
    }
    QTemporaryDir m_temp;
    QByteArray m_previousTemp;
    bool m_hadTemp = false;
    TestDatabase current;
    int m_count = 0;
};

// A run that adds a bank to the new database and ends with the given result.
CMain::Run addingBank(int result, int* calls = nullptr) {
    return [=](ConversionState& state, bool) {
        if (calls)
            ++*calls;
        state.newDatabase->Execute(
            QStringLiteral(
                "INSERT INTO Banks (BNK_ClearingNr, BNK_Name) VALUES ('77777', 'Converted')"),
            Variant(int64_t(128)));
        return result;
    };
}

long convertedBanks(const QString& path) {
    clsDatabase db;
    db.Initialize(path, QString(), QString(), QString(), false, true);
    if (!db.OpenDatabase(false, true, false))
        return -1;
    std::shared_ptr<JetRecordset> rs;
    db.OpenRecordset(
        rs, QStringLiteral("SELECT Count(*) AS N FROM Banks WHERE BNK_ClearingNr = '77777'"), 4);
    const long n = long(rs->Value(0).toLong());
    rs->Close();
    db.CloseDataBase();
    return n;
}

TEST_F(CMainTest, ACompletedRunReplacesTheCurrentDatabaseAnyOtherEndingLeavesIt) {
    const QString old = oldDatabase(QStringLiteral("8.0"));
    const QByteArray oldBefore = fileDigest(old);
    for (int result : {2, 3}) {
        const QByteArray before = fileDigest(current.path());
        CMain main(addingBank(result));
        EXPECT_EQ(main.Execute(QStringLiteral("8.0"), old), result);
        EXPECT_EQ(fileDigest(current.path()), before) << result;
        EXPECT_TRUE(leftovers().isEmpty());
    }
    int calls = 0;
    CMain main(addingBank(1, &calls));
    EXPECT_EQ(main.Execute(QStringLiteral("8.0"), old), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(convertedBanks(current.path()), 1);
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_EQ(fileDigest(old), oldBefore); // the old database is never written
}

// Whatever a run throws, Execute gives a result and a message, and the current database
// stays as it was.
TEST_F(CMainTest, AnErrorOutOfTheRunLeavesTheCurrentDatabaseAndGivesAResult) {
    const QString old = oldDatabase(QStringLiteral("8.1"));
    const QByteArray before = fileDigest(current.path());
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* told;
    } cases[] = {
        {"program error", [] { throw AppError(3, QStringLiteral("stopped")); }, "stopped"},
        {"engine error", [] { throw JetError(3078, {QStringLiteral("Nowhere")}); }, "3078"},
        {"out of memory", [] { throw std::bad_alloc(); }, ""},
        {"anything else", [] { throw 42; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedMessageAnswers answers;
        CMain main([&](ConversionState& state, bool) -> int {
            state.newDatabase->Execute(QStringLiteral("DELETE FROM Countries"),
                                       Variant(int64_t(128)));
            c.fail();
            return 1;
        });
        int result = 0;
        EXPECT_NO_THROW(result = main.Execute(QStringLiteral("8.1"), old));
        EXPECT_EQ(result, 3);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().title, ConvertText::GetText(30));
        EXPECT_TRUE(answers.last().prompt.startsWith(ConvertText::GetText(7)));
        EXPECT_TRUE(answers.last().prompt.contains(QString::fromUtf8(c.told)));
        EXPECT_EQ(answers.last().style & 0xF0, int(MQLGlobal::vbCritical));
        EXPECT_EQ(fileDigest(current.path()), before);
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

TEST_F(CMainTest, TheRunSeesBothDatabasesAndNobodyElseOpensTheCurrentOne) {
    const QString old = oldDatabase(QStringLiteral("7.6"));
    bool checked = false;
    CMain main([&](ConversionState& state, bool) {
        EXPECT_EQ(state.versionTag, VersionTag::V76);
        EXPECT_TRUE(state.oldDatabase->Database()->ReadOnly());
        clsDatabase other;
        other.Initialize(current.path(), QString(), QString(), QString(), true, false);
        EXPECT_FALSE(other.OpenDatabase(true, false, false)); // held exclusively
        // The old tables are there to read through the new database's connection.
        SqliteStatement st(state.newDatabase->Database()->handle(),
                           QStringLiteral("SELECT COUNT(*) FROM old.Clients"));
        EXPECT_TRUE(st.step());
        checked = true;
        return 2;
    });
    EXPECT_EQ(main.Execute(QStringLiteral("7.6"), old), 2);
    EXPECT_TRUE(checked);
}

TEST_F(CMainTest, DatabasesThatCannotBeOpenedEndWithTheirMessageAndResult10) {
    const QString old = oldDatabase(QStringLiteral("8.0"));
    const QString notADatabase = current.home().file(QStringLiteral("text.mdb"));
    {
        QFile f(notADatabase);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    struct Case {
        const char* name;
        QString databaseName; // the setting NAME
        QString oldPath;
        int message;
    } cases[] = {
        {"no current database set", QString(), old, 41},
        {"blank setting", QStringLiteral("   "), old, 41},
        {"current database missing", current.home().file(QStringLiteral("missing.mdb")), old, 111},
        {"old database missing", current.path(), current.home().file(QStringLiteral("gone.mdb")),
         105},
        {"old file no database", current.path(), notADatabase, 105},
    };
    const QByteArray before = fileDigest(current.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"),
                                     c.databaseName, MachineRoot, HKEY_LOCAL_MACHINE);
        ScopedMessageAnswers answers;
        int calls = 0;
        CMain main(addingBank(1, &calls));
        EXPECT_EQ(main.Execute(QStringLiteral("8.0"), c.oldPath), 10);
        EXPECT_EQ(calls, 0);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().title, QStringLiteral("Datenbankfehler"));
        if (c.message == 111) {
            // The database named, with what failed.
            const QString text = ConvertText::GetText(111);
            EXPECT_TRUE(answers.last().prompt.startsWith(
                text.left(text.indexOf(QStringLiteral("%1"))) + c.databaseName +
                text.mid(text.indexOf(QStringLiteral("%1")) + 2,
                         text.indexOf(QStringLiteral("%2")) - text.indexOf(QStringLiteral("%1")) -
                             2)))
                << answers.last().prompt.toStdString();
        } else {
            EXPECT_EQ(answers.last().prompt,
                      ConvertText::GetText(c.message).replace(QStringLiteral("%1"), c.oldPath));
        }
        EXPECT_EQ(answers.last().style & 0xF0, int(MQLGlobal::vbCritical));
        EXPECT_TRUE(leftovers().isEmpty());
    }
    EXPECT_EQ(fileDigest(current.path()), before);
    // Nothing held: the current database opens again exclusively.
    clsDatabase again;
    again.Initialize(current.path(), QString(), QString(), QString(), true, false);
    EXPECT_TRUE(again.OpenDatabase(true, false, false));
}

// An old database that another program holds (its lock, or a write in progress on it) is told
// as in use, not as a file that cannot be opened; once it is free it converts.
TEST_F(CMainTest, AnOldDatabaseInUseByAnotherProgramIsToldSo) {
    const QString old = oldDatabase(QStringLiteral("8.0"));
    const QByteArray before = fileDigest(current.path());
    struct Holder {
        const char* name;
        std::function<std::function<void()>()> hold; // gives what releases it
    } holders[] = {
        {"the lock beside it",
         [&] {
             const int fd = ::open(QFile::encodeName(old + QStringLiteral(".lock")).constData(),
                                   O_RDWR | O_CREAT | O_CLOEXEC, 0600);
             EXPECT_GE(fd, 0);
             EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
             return std::function<void()>([fd, lock = old + QStringLiteral(".lock")] {
                 ::close(fd);
                 QFile::remove(lock);
             });
         }},
        {"a write in progress",
         [&] {
             sqlite3* db = nullptr;
             EXPECT_EQ(sqlite3_open(QFile::encodeName(old).constData(), &db), SQLITE_OK);
             EXPECT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
             return std::function<void()>([db] {
                 sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                 sqlite3_close(db);
             });
         }},
    };
    for (const auto& h : holders) {
        SCOPED_TRACE(h.name);
        const auto release = h.hold();
        {
            ScopedMessageAnswers answers;
            int calls = 0;
            CMain main(addingBank(1, &calls));
            EXPECT_EQ(main.Execute(QStringLiteral("8.0"), old), 10);
            EXPECT_EQ(calls, 0);
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().prompt,
                      ConvertText::GetText(108).replace(QStringLiteral("%1"), old));
            EXPECT_EQ(answers.last().style & 0xF0, int(MQLGlobal::vbCritical));
        }
        EXPECT_EQ(fileDigest(current.path()), before);
        EXPECT_TRUE(leftovers().isEmpty());
        release();
        CMain main(addingBank(2));
        EXPECT_EQ(main.Execute(QStringLiteral("8.0"), old), 2);
    }
    // In each of the conversion's languages.
    const char* texts[] = {"von einem anderen Programm verwendet", "utilisé par un autre programme",
                           "utilizzato da un altro programma", "in use by another program"};
    int i = 0;
    for (int language : {7, 12, 16, 9}) {
        modResourceString::SetLanguage(language);
        EXPECT_TRUE(ConvertText::GetText(108).contains(QString::fromUtf8(texts[i++])));
    }
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

// Whoever calls the conversion, a data version it does not know is refused naming it, and one
// between two known ones is converted as the one below it, in restore mode with a word.
TEST_F(CMainTest, AnUnknownDataVersionIsRefusedAndOneBetweenIsTold) {
    const auto withVersion = [&](const QString& dataVersion) {
        const QString path = oldDatabase(QStringLiteral("8.1"));
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        registerJetFunctions(db); // the old schema's texts carry the Jet collation
        const QString sql = QStringLiteral("UPDATE QL_DatabaseProperties SET Value = '%1' WHERE "
                                           "Name = 'KR_QLVersion'")
                                .arg(dataVersion);
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        return path;
    };
    const QByteArray before = fileDigest(current.path());
    for (const char* version : {"170000", "060000", "100000", "090100", "0801", "8.1"}) {
        SCOPED_TRACE(version);
        const QString old = withVersion(QString::fromUtf8(version));
        for (const char* text : {"8.1", "RESTORE8.1"}) {
            ScopedMessageAnswers answers;
            int calls = 0;
            CMain main(addingBank(1, &calls));
            EXPECT_EQ(main.Execute(QString::fromUtf8(text), old), 10);
            EXPECT_EQ(calls, 0);
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().prompt,
                      ConvertText::GetText(106).arg(old, QString::fromUtf8(version)));
        }
    }
    EXPECT_EQ(fileDigest(current.path()), before);
    const QString between = withVersion(QStringLiteral("080500"));
    {
        ScopedMessageAnswers answers;
        CMain main(addingBank(2));
        EXPECT_EQ(main.Execute(QStringLiteral("RESTORE8.1"), between), 2);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt,
                  ConvertText::GetText(107).arg(between, QStringLiteral("080500"),
                                                QStringLiteral("8.1")));
        EXPECT_EQ(answers.last().style & 0xF0, int(MQLGlobal::vbInformation));
    }
    {
        ScopedMessageAnswers answers; // the conversion program told it before it called
        CMain main(addingBank(2));
        EXPECT_EQ(main.Execute(QStringLiteral("8.1"), between), 2);
        EXPECT_EQ(answers.count(), 0);
    }
}

// Open postal telebanking payments of older versions: counted (only those in an order) and
// asked about, or only announced in restore mode.
TEST_F(CMainTest, OpenPostalPaymentsAreCountedAndAskedAbout) {
    struct Case {
        const char* name;
        const char* version;
        QStringList scenarios;
        bool migrate;
        QString prompt; // empty: nothing asked
        int style;
        int answer;
        int result;
    } cases[] = {
        {"7.5, one payment, Yes",
         "7.5",
         {QStringLiteral("open-postal-payment")},
         true,
         ConvertText::GetText(61),
         MQLGlobal::vbYesNo,
         MQLGlobal::vbYes,
         1},
        {"7.5, two payments, No",
         "7.5",
         {QStringLiteral("open-postal-payments")},
         true,
         ConvertText::GetText(62).replace(QStringLiteral("%1"), QStringLiteral("2")),
         MQLGlobal::vbYesNo,
         MQLGlobal::vbNo,
         10},
        {"7.0 restore, two payments",
         "RESTORE 7.0",
         {QStringLiteral("open-postal-payments")},
         true,
         ConvertText::GetText(63).replace(QStringLiteral("%1"), QStringLiteral("2")),
         MQLGlobal::vbOKOnly,
         MQLGlobal::vbOK,
         1},
        {"7.0 restore, one payment",
         "RESTORE 7.0",
         {QStringLiteral("open-postal-payment")},
         true,
         ConvertText::GetText(64),
         MQLGlobal::vbOKOnly,
         MQLGlobal::vbOK,
         1},
        {"7.5 without open payments", "7.5", {}, true, QString(), 0, 0, 1},
        {"7.6 with a videotex payment",
         "7.6",
         {QStringLiteral("videotex")},
         true,
         ConvertText::GetText(61),
         MQLGlobal::vbYesNo,
         MQLGlobal::vbYes,
         1},
        {"7.6 without videotex contracts", "7.6", {}, false, QString(), 0, 0, 1},
        {"8.0 never asks", "8.0", {}, false, QString(), 0, 0, 1},
        {"8.1 never asks", "8.1", {}, false, QString(), 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString version = QString::fromUtf8(c.version);
        const QString old = oldDatabase(version.right(3), c.scenarios);
        ScopedMessageAnswers answers({c.answer});
        bool migrateFlag = !c.migrate;
        CMain main([&](ConversionState&, bool migrate) {
            migrateFlag = migrate;
            return 1;
        });
        EXPECT_EQ(main.Execute(version, old), c.result);
        EXPECT_EQ(main.MigrateToCitronia(), c.migrate);
        if (c.result == 1) {
            EXPECT_EQ(migrateFlag, c.migrate);
        }
        if (c.prompt.isEmpty()) {
            EXPECT_EQ(answers.count(), 0);
        } else {
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().prompt, c.prompt);
            EXPECT_EQ(answers.last().title, QStringLiteral("Warnung"));
            EXPECT_EQ(answers.last().style & 0x0F, c.style);
            EXPECT_EQ(answers.last().style & 0xF0, int(MQLGlobal::vbExclamation));
        }
    }
}

TEST_F(CMainTest, RestoreModeAndVersionComeFromTheVersionText) {
    struct Case {
        const char* text;
        bool restore;
        const QString& tag;
        const char* oldVersion;
    } cases[] = {
        {"RESTORE 8.0", true, VersionTag::V80, "8.0"},
        {"restore 8.0", false, VersionTag::V80, "8.0"}, // lower case is no restore
        {"Version 3.0", false, VersionTag::V70, "7.0"},
        {"8.1", false, VersionTag::V81, "8.1"},
    };
    for (const auto& c : cases) {
        CMain main([](ConversionState&, bool) { return 2; });
        main.Execute(QString::fromUtf8(c.text), oldDatabase(QString::fromUtf8(c.oldVersion)));
        EXPECT_EQ(main.RestoreMode(), c.restore) << c.text;
        EXPECT_EQ(main.VersionTag(), c.tag) << c.text;
    }
}

// The count of open payments cannot be made (an old file of another schema than its version
// says): the conversion does not start, the error is told, and nothing is left open or
// changed.
TEST_F(CMainTest, ACountThatCannotBeMadeIsToldAndEndsWith10) {
    const QString old = oldDatabase(QStringLiteral("8.1"));
    const QByteArray before = fileDigest(current.path());
    ScopedMessageAnswers answers;
    int calls = 0;
    CMain main([&](ConversionState&, bool) { return ++calls; });
    int result = 0;
    EXPECT_NO_THROW(result = main.Execute(QStringLiteral("7.5"), old));
    EXPECT_EQ(result, 10);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(answers.count(), 1);
    const QString start = ConvertText::GetText(101);
    EXPECT_TRUE(answers.last().prompt.startsWith(start.left(start.indexOf(u'%'))));
    EXPECT_TRUE(answers.last().prompt.contains(QStringLiteral("GetOpenVirentalPaymentsCount")));
    EXPECT_EQ(fileDigest(current.path()), before);
    EXPECT_TRUE(leftovers().isEmpty());
    clsDatabase again;
    again.Initialize(current.path(), QString(), QString(), QString(), true, false);
    EXPECT_TRUE(again.OpenDatabase(true, false, false));
}

// Under a workgroup account the working copy is opened with the account of the current
// database: without it no conversion could run where a workgroup file is set.
TEST_F(CMainTest, AWorkgroupAccountOpensTheCopyAsWellAndAWrongOneGives41) {
    const QString workgroup = current.home().file(QStringLiteral("system.mdw"));
    QString error;
    ASSERT_TRUE(WorkgroupFile::create(workgroup, &error)) << error.toStdString();
    ASSERT_TRUE(WorkgroupFile::addAccount(workgroup, QStringLiteral("quillora"),
                                          QStringLiteral("geheim"), &error));
    modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("SystemDB"), workgroup,
                                 MachineRoot, HKEY_LOCAL_MACHINE);
    auto credentials = [&](const QString& plain) {
        // Two forms with keys from the code page's upper half (their characters differ
        // from the same codes read as Latin-1): whichever is drawn opens the workgroup.
        QStringList forms;
        for (int key : {0x80, 0x9C}) {
            clsEncryption scrambler;
            scrambler.Key(int16_t(key));
            QString hex;
            for (QChar c : scrambler.StoredForm(plain))
                hex += QStringLiteral("%1")
                           .arg(clsEncryption::ansiCode(c), 2, 16, QChar(u'0'))
                           .toUpper();
            forms << hex;
        }
        const QString hex = forms.join(u';');
        modRegistryApp::SetRegString(QStringLiteral("Database"),
                                     QStringLiteral("Workspace Credentials"), hex, MachineRoot,
                                     HKEY_LOCAL_MACHINE);
    };
    const QString old = oldDatabase(QStringLiteral("8.1"));
    credentials(QStringLiteral("quillorageheim"));
    {
        ScopedMessageAnswers answers;
        CMain main(addingBank(1));
        EXPECT_EQ(main.Execute(QStringLiteral("8.1"), old), 1);
        EXPECT_EQ(answers.count(), 0) << answers.last().prompt.toStdString();
        EXPECT_EQ(convertedBanks(current.path()), 1);
    }
    credentials(QStringLiteral("quillorafalsch"));
    ScopedMessageAnswers answers;
    CMain main(addingBank(1));
    EXPECT_EQ(main.Execute(QStringLiteral("8.1"), old), 10);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, ConvertText::GetText(41));
    modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("SystemDB"), QString(),
                                 MachineRoot, HKEY_LOCAL_MACHINE);
}

// A Jet file of another program is refused before anything is imported or touched.
TEST_F(CMainTest, AJetFileOfAnotherProgramIsRefused) {
    const QString jet = current.home().file(QStringLiteral("nwind.mdb"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QL_JETDATA_DIR "/nwind.mdb"), jet));
    const QByteArray before = fileDigest(jet), currentBefore = fileDigest(current.path());
    const QStringList tempBefore = QDir::temp().entryList({QStringLiteral("QL*")}, QDir::Files);
    ScopedMessageAnswers answers;
    int calls = 0;
    CMain main(addingBank(1, &calls));
    EXPECT_EQ(main.Execute(QStringLiteral("8.1"), jet), 10);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, ConvertText::GetText(100).replace(QStringLiteral("%1"), jet));
    EXPECT_EQ(fileDigest(jet), before);
    EXPECT_EQ(fileDigest(current.path()), currentBefore);
    EXPECT_EQ(QDir::temp().entryList({QStringLiteral("QL*")}, QDir::Files), tempBefore);
    EXPECT_TRUE(leftovers().isEmpty());
}

// A database the engine takes, but whose working copy's longer name it would not: the
// conversion says the path is too long, naming the database, in the user's language, and
// changes nothing.
TEST_F(CMainTest, ADatabasePathTooLongForTheWorkingCopyIsToldAsSuch) {
    const QString old = oldDatabase(QStringLiteral("8.0"));
    // A path of JetEngine::PathLimit() - 4 bytes, in folders of ordinary names.
    const qsizetype bytes = JetEngine::PathLimit() - 4;
    QString folder = QFileInfo(current.home().path()).canonicalFilePath();
    const QString deep = QStringLiteral("Buchhaltung Verein Quartier ").repeated(7);
    while (folder.toUtf8().size() + deep.size() + 40 < bytes)
        folder += QLatin1Char('/') + deep;
    folder += QLatin1Char('/') + QString(bytes - folder.toUtf8().size() - 2 - 11, QLatin1Char('J'));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/quillora.db");
    ASSERT_EQ(path.toUtf8().size(), bytes);
    ASSERT_TRUE(QFile::copy(current.path(), path));
    modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"), path,
                                 MachineRoot, HKEY_LOCAL_MACHINE);
    const QByteArray before = fileDigest(path);
    for (const int16_t language :
         {modResourceString::LanguageGerman, modResourceString::LanguageFrench,
          modResourceString::LanguageItalian, modResourceString::LanguageEnglish}) {
        SCOPED_TRACE("language " + std::to_string(language));
        modResourceString::SetLanguage(language);
        ScopedMessageAnswers answers;
        int calls = 0;
        CMain main(addingBank(1, &calls));
        EXPECT_NE(main.Execute(QStringLiteral("8.0"), old), 1);
        EXPECT_EQ(calls, 0);
        const QString text = modResourceString::GetResText(20973);
        ASSERT_FALSE(text.isEmpty());
        const QString named = text.left(text.indexOf(QStringLiteral("%1"))) + path;
        ASSERT_GE(answers.count(), 1);
        EXPECT_TRUE(answers.last().prompt.contains(named)) << answers.last().prompt.toStdString();
        EXPECT_EQ(fileDigest(path), before);
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.tmp.*")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

// The conversion speaks the language of the program that runs it, whatever the setting says
// meanwhile, and leaves that language as it found it.
TEST_F(CMainTest, MessagesInTheUsersLanguage) {
    modResourceString::SetLanguage(modResourceString::LanguageFrench);
    modRegistryApp::SetLanguageSetting(16);
    modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"), QString(),
                                 MachineRoot, HKEY_LOCAL_MACHINE);
    ScopedMessageAnswers answers;
    CMain main;
    EXPECT_EQ(main.Execute(QStringLiteral("8.0"), oldDatabase(QStringLiteral("8.0"))), 10);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().title, QStringLiteral("Erreur dans la banque de données"));
    EXPECT_EQ(modResourceString::GetLanguage(), modResourceString::LanguageFrench);
    modRegistryApp::SetLanguageSetting(7);
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

TEST_F(CMainTest, TheLogSwitchIsTheMachineSettingLog) {
    const QString old = oldDatabase(QStringLiteral("8.1"));
    QFile::remove(MLog::logFilePath());
    {
        CMain main;
        main.Execute(QStringLiteral("8.1"), old);
        EXPECT_FALSE(QFile::exists(MLog::logFilePath())); // no setting: nothing written
    }
    modRegistryApp::SetRegLong(QStringLiteral("Main"), QStringLiteral("Log"), 1, MachineRoot,
                               HKEY_LOCAL_MACHINE);
    {
        CMain main;
        main.Execute(QStringLiteral("8.1"), old);
        QFile log(MLog::logFilePath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(log.readAll().contains("Logging activated"));
    }
    modRegistryApp::SetRegLong(QStringLiteral("Main"), QStringLiteral("Log"), 0, MachineRoot,
                               HKEY_LOCAL_MACHINE);
    QFile::remove(MLog::logFilePath());
    {
        CMain main;
        main.Execute(QStringLiteral("8.1"), old);
        EXPECT_FALSE(QFile::exists(MLog::logFilePath()));
    }
    MLog::SetLogging(false);
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The converted database is readable by no more users than the one it replaces, and so is
// the working copy while the run fills it.
TEST_F(CMainTest, TheConvertedDatabaseKeepsTheCurrentFilesPermissions) {
    const QString old = oldDatabase(QStringLiteral("8.1"));
    long converted = 0;
    for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0644)}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(current.path()).constData(), mode), 0);
        mode_t whileRunning = 0;
        CMain main([&](ConversionState& state, bool migrate) {
            whileRunning = modeOf(state.newDatabase->DatabaseName());
            return addingBank(1)(state, migrate);
        });
        EXPECT_EQ(main.Execute(QStringLiteral("8.1"), old), 1);
        // No more open than the current file, whatever it is (owner-only while it is written).
        EXPECT_EQ(whileRunning & ~mode, mode_t(0)) << std::oct << whileRunning;
        EXPECT_EQ(modeOf(current.path()), mode);
        EXPECT_EQ(convertedBanks(current.path()), ++converted);
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

// The conversion in every condition a user's folder puts the current database in
// (WriteConditions.h): on a full disk the current database stays whole and the file is named;
// otherwise the converted database takes the place of the file the database's name leads to,
// with its mode and ACL, a link stays a link and a second name keeps the earlier database.
// (The conversion always replaces a database, never a small file: those rows do not apply.)
class ConversionOutcomes : public CMainTest,
                           public ::testing::WithParamInterface<write_conditions::Condition> {};

TEST_P(ConversionOutcomes, TheCurrentDatabaseIsReplacedWholeOrLeftAsItWas) {
    using namespace write_conditions;
    const QString old = oldDatabase(QStringLiteral("8.1"));
    QFile currentFile(current.path());
    ASSERT_TRUE(currentFile.open(QIODevice::ReadOnly));
    Scene scene(GetParam(), current.home().file(QStringLiteral("scene")),
                QStringLiteral("quillora.db"), currentFile.readAll());
    if (!scene.prepare())
        GTEST_SKIP() << scene.skip().toStdString();
    modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"), scene.target(),
                                 MachineRoot, HKEY_LOCAL_MACHINE);
    // The current database's lock file, which its open makes beside its name.
    scene.alsoThere({QStringLiteral("quillora.db.lock")});
    scene.fill();
    ScopedMessageAnswers answers;
    CMain main(addingBank(1));
    const bool converted = main.Execute(QStringLiteral("8.1"), old) == 1;
    QStringList shown;
    for (const auto& request : answers.requests())
        shown << request.prompt;
    scene.expect(converted, shown.join(u'\n'), false,
                 [](const QString& file) { EXPECT_EQ(convertedBanks(file), 1); });
}

INSTANTIATE_TEST_SUITE_P(Condition, ConversionOutcomes,
                         ::testing::Values(write_conditions::Condition::FullDiskLarge,
                                           write_conditions::Condition::Acl0640,
                                           write_conditions::Condition::LinkToFile,
                                           write_conditions::Condition::HardLink),
                         [](const ::testing::TestParamInfo<write_conditions::Condition>& info) {
                             return std::string(write_conditions::conditionName(info.param));
                         });

// A converted copy that cannot take the current database's place is told as such, never as
// a success, and the current database stays as it was.
TEST_F(CMainTest, AReplacementThatFailsIsToldAndLeavesTheCurrentDatabase) {
    const QString old = oldDatabase(QStringLiteral("8.1"));
    const QByteArray before = fileDigest(current.path());
    ScopedMessageAnswers answers;
    CMain main([](ConversionState& state, bool migrate) {
        addingBank(1)(state, migrate);
        // As a removed folder or a failing disk leaves it: the copy is not there to rename.
        QFile::remove(state.newDatabase->DatabaseName());
        return 1;
    });
    EXPECT_EQ(main.Execute(QStringLiteral("8.1"), old), 3);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt,
              ConvertText::GetText(103).replace(QStringLiteral("%1"), current.path()));
    EXPECT_EQ(answers.last().style & 0xF0, int(MQLGlobal::vbCritical));
    EXPECT_EQ(fileDigest(current.path()), before);
    EXPECT_TRUE(leftovers().isEmpty());
}

// The old database's lock file goes with the run whatever its ending; one that was there
// before (another program's) is not ours to remove.
TEST_F(CMainTest, NoLockFileStaysBesideTheOldDatabase) {
    const QString old = oldDatabase(QStringLiteral("8.0"));
    const QString lock = old + QStringLiteral(".lock");
    for (int result : {1, 2, 3}) {
        CMain main(addingBank(result));
        EXPECT_EQ(main.Execute(QStringLiteral("8.0"), old), result);
        EXPECT_FALSE(QFile::exists(lock)) << result;
    }
    {
        ScopedMessageAnswers answers;
        CMain main([](ConversionState&, bool) -> int { throw AppError(5, QStringLiteral("x")); });
        EXPECT_EQ(main.Execute(QStringLiteral("8.0"), old), 3);
        EXPECT_FALSE(QFile::exists(lock));
    }
    {
        const QString declined = oldDatabase(QStringLiteral("7.5"), {"open-postal-payment"});
        ScopedMessageAnswers answers({MQLGlobal::vbNo});
        CMain main(addingBank(1));
        EXPECT_EQ(main.Execute(QStringLiteral("7.5"), declined), 10);
        EXPECT_FALSE(QFile::exists(declined + QStringLiteral(".lock")));
    }
    QFile other(lock);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    CMain main(addingBank(1));
    EXPECT_EQ(main.Execute(QStringLiteral("8.0"), old), 1);
    EXPECT_TRUE(QFile::exists(lock));
}

// A link of the lock's name beside the old database is not the run's: it is never followed
// (one leading nowhere would have its target made wherever it points) and never removed.
TEST_F(CMainTest, ALinkOfTheLocksNameIsNeitherFollowedNorRemoved) {
    const struct {
        const char* name;
        bool targetThere;
    } cases[] = {{"a link that leads nowhere", false}, {"a link to a file", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString old = oldDatabase(QStringLiteral("8.0"));
        const QString lock = old + QStringLiteral(".lock");
        const QString target = current.home().file(QStringLiteral("planted%1").arg(m_count));
        if (c.targetThere) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("mine\n");
        }
        ASSERT_TRUE(QFile::link(target, lock));
        ScopedMessageAnswers answers;
        CMain main(addingBank(1));
        EXPECT_EQ(main.Execute(QStringLiteral("8.0"), old), 1);
        EXPECT_EQ(answers.count(), 0);
        EXPECT_EQ(QFileInfo(lock).symLinkTarget(), target);
        EXPECT_EQ(QFileInfo::exists(target), c.targetThere);
        if (c.targetThere) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("mine\n"));
        }
    }
}

QByteArray jetFile(const char* name) {
    QFile f(QStringLiteral(QL_JETDATA_DIR "/") + QString::fromUtf8(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Damaged copies of a real Jet file are refused within seconds of processor time with a message
// that names the file; the current database is unchanged, and while the child reads, the program
// goes on handling its events and shows what it reads.
TEST_F(CMainTest, DamagedJetCopiesAreRefusedWithinSecondsAndTheProgramStaysResponsive) {
    const QByteArray whole = jetFile("nwind.mdb");
    ASSERT_EQ(whole.size(), 3002368);
    QByteArray padded = whole.left(1500000);
    padded.append(QByteArray(2048 - 1500000 % 2048, '\0'));
    QByteArray noCatalogue = whole;
    noCatalogue.replace(2 * 2048, 2048, QByteArray(2048, '\0'));
    // The database's properties (where the version is) with a name one byte shorter: their
    // long value whole, their block not.
    QByteArray properties = whole;
    properties[598 * 2048 + 0x719 + 10] = '\x08';
    struct Case {
        const char* name;
        QByteArray bytes;
        bool slow; // libmdb loops on it: stopped at the limit
    } cases[] = {
        {"cut inside a page at 1.6 MB", whole.left(1600000), false},
        {"cut at 1.5 MB and padded to whole pages", padded, true},
        {"catalogue page zeroed", noCatalogue, false},
        {"block of the properties changed inside", properties, false},
    };
    const QStringList tempBefore = QDir::temp().entryList({QStringLiteral("QL*")}, QDir::Files);
    const QByteArray before = fileDigest(current.path());
    // The log says why, naming the file the user chose.
    QFile::remove(MLog::logFilePath());
    modRegistryApp::SetRegLong(QStringLiteral("Main"), QStringLiteral("Log"), 1, MachineRoot,
                               HKEY_LOCAL_MACHINE);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString copy = current.home().file(QStringLiteral("QUILLY8%1.MDB").arg(++n));
        {
            QFile f(copy);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        ScopedMessageAnswers answers;
        ReadWindowWatch reading;
        int calls = 0;
        CMain main(addingBank(1, &calls));
        const qint64 workedBefore = childrenProcessorMs();
        EXPECT_EQ(main.Execute(QStringLiteral("8.1"), copy), 10);
        const qint64 worked = childrenProcessorMs() - workedBefore;
        EXPECT_EQ(calls, 0);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt,
                  ConvertText::GetText(102).replace(QStringLiteral("%1"), copy));
        // The check and the import read in a child each, stopped at the read's limit of work
        // (the system's processor limit, a few seconds above it, ends a child this side missed).
        EXPECT_LE(worked, 2 * (JetReadProcess::LimitsFor(copy).cpuMilliseconds + 5000));
        EXPECT_EQ(fileDigest(current.path()), before);
        EXPECT_EQ(fileDigest(copy), QCryptographicHash::hash(c.bytes, QCryptographicHash::Sha256));
        EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".lock")));
        EXPECT_TRUE(leftovers().isEmpty());
        if (c.slow) {
            EXPECT_TRUE(reading.shown);
            EXPECT_TRUE(reading.handledWhileShown);
        }
        QFile log(MLog::logFilePath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        EXPECT_TRUE(
            logged.contains("\"" + QFile::encodeName(QFileInfo(copy).canonicalFilePath()) + "\""))
            << logged.toStdString();
        EXPECT_FALSE(logged.contains("/proc/self/fd/")) << logged.toStdString();
    }
    modRegistryApp::SetRegLong(QStringLiteral("Main"), QStringLiteral("Log"), 0, MachineRoot,
                               HKEY_LOCAL_MACHINE);
    MLog::SetLogging(false);
    EXPECT_EQ(QDir::temp().entryList({QStringLiteral("QL*")}, QDir::Files), tempBefore);
    clsDatabase again;
    again.Initialize(current.path(), QString(), QString(), QString(), true, false);
    EXPECT_TRUE(again.OpenDatabase(true, false, false));
}

// Whatever the caller hands over, Execute ends with a result and leaves the current database
// as it was when that result is not 1.
TEST_F(CMainTest, EveryInputEndsWithAResult) {
    const QString folder = current.home().file(QStringLiteral("folder.mdb"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = current.home().file(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    QByteArray jetHeader(2048, '\0');
    jetHeader.replace(4, 15, "Standard Jet DB");
    QByteArray sqliteHeader("SQLite format 3", 16);
    sqliteHeader.append(QByteArray(4080, '\x5a'));
    const QStringList paths = {QString(),
                               folder,
                               write("empty.mdb", {}),
                               write("header.mdb", jetHeader),
                               write("sqlite.db", sqliteHeader),
                               current.path(),
                               oldDatabase(QStringLiteral("8.1"))};
    const QStringList versions = {QString(), QStringLiteral("x"), QStringLiteral("RESTORE"),
                                  QStringLiteral("7.0"), QStringLiteral("8.1")};
    const QByteArray before = fileDigest(current.path());
    for (const QString& path : paths) {
        for (const QString& version : versions) {
            SCOPED_TRACE((path + QStringLiteral(" / ") + version).toStdString());
            ScopedMessageAnswers answers({MQLGlobal::vbNo});
            CMain main([](ConversionState&, bool) { return 2; });
            int result = 0;
            EXPECT_NO_THROW(result = main.Execute(version, path));
            EXPECT_TRUE(result == 2 || result == 3 || result == 10) << result;
            EXPECT_EQ(fileDigest(current.path()), before);
            EXPECT_TRUE(leftovers().isEmpty());
        }
    }
}

// Whatever is given as the old database, its refusal names it; what is not a regular file is
// refused at once, without waiting on it (a FIFO's open waits for a writer for ever).
TEST_F(CMainTest, OddFilesAreRefusedAtOnceAndByName) {
    const auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = current.home().file(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QString folder = current.home().file(QStringLiteral("folder.mdb"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fifo = current.home().file(QStringLiteral("fifo.mdb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString loop = current.home().file(QStringLiteral("loop.mdb"));
    const QString loopBack = current.home().file(QStringLiteral("loop2.mdb"));
    ASSERT_TRUE(QFile::link(loopBack, loop));
    ASSERT_TRUE(QFile::link(loop, loopBack));
    QByteArray random(8192, '\0');
    QRandomGenerator bytes(20261215);
    for (char& c : random)
        c = char(bytes.bounded(256));
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"zero-length file", write("empty.mdb", {})},
        {"folder", folder},
        {"FIFO", fifo},
        {"device", QStringLiteral("/dev/zero")},
        {"symbolic-link loop", loop},
        {"empty path", QString()},
        {"missing file", current.home().file(QStringLiteral("missing.mdb"))},
        {"random bytes", write("random.mdb", random)},
    };
    const QByteArray before = fileDigest(current.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Should the open wait after all, a writer comes after a minute and ends the wait.
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false, waited = false;
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> lock(mutex);
            if (ended.wait_for(lock, std::chrono::seconds(60), [&] { return done; }))
                return;
            waited = true;
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
        ScopedMessageAnswers answers;
        int calls = 0;
        CMain main(addingBank(1, &calls));
        const int result = main.Execute(QStringLiteral("8.1"), c.path);
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        ended.notify_all();
        watchdog.join();
        EXPECT_FALSE(waited);
        EXPECT_EQ(result, 10);
        EXPECT_EQ(calls, 0);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt,
                  ConvertText::GetText(105).replace(QStringLiteral("%1"), c.path));
        EXPECT_EQ(answers.last().style & 0xF0, int(MQLGlobal::vbCritical));
        EXPECT_EQ(fileDigest(current.path()), before);
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

void execOn(sqlite3* db, const char* sql) {
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "") << " in: " << sql;
    sqlite3_free(message);
}

void copyFileTo(const QString& from, const QString& to) {
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(from, to)) << from.toStdString();
}

// The payments as a reader sees them: their number and the sum of their keys.
QPair<qint64, double> paymentsSeen(sqlite3* db, const char* table = "Payments") {
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QByteArray("SELECT count(*), total(PAY_Id) FROM ") + table;
    QPair<qint64, double> seen{-1, -1};
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        seen = {sqlite3_column_int64(st, 0), sqlite3_column_double(st, 1)};
    sqlite3_finalize(st);
    return seen;
}

QPair<qint64, double> paymentsSeen(const QString& path, bool immutable) {
    sqlite3* db = nullptr;
    const QByteArray uri = "file:" + QUrl::fromLocalFile(path).path(QUrl::FullyEncoded).toUtf8() +
                           (immutable ? "?immutable=1" : "");
    QPair<qint64, double> seen{-1, -1};
    if (sqlite3_open_v2(uri.constData(), &db,
                        SQLITE_OPEN_URI |
                            (immutable ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE),
                        nullptr) == SQLITE_OK)
        seen = paymentsSeen(db);
    sqlite3_close(db);
    return seen;
}

const char* const SideSuffixes[] = {"-journal", "-wal", "-shm"};

// An old SQLite file is converted as SQLite reads it: a writer killed mid-transaction left a hot
// journal that rolls its changes back, a log holds committed changes not yet in the file, or
// the file is in write-ahead-log mode at all. The user's files stay as they are.
// A folder named in Latin-1 bytes (an older system's "Büro"), reached through a link: the
// name the system resolved goes back to it as the same bytes, so the old file is found, read
// and left with nothing beside it, as sqlite3 itself reads it through the link.
TEST_F(CMainTest, AnOldFileInAFolderNamedInOtherBytesIsReadThroughALink) {
    const QString built = oldDatabase(QStringLiteral("8.1"));
    const QByteArray folder = QFile::encodeName(current.home().path()) + "/B\xfcro";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QByteArray real = folder + "/old.db";
    ASSERT_EQ(::rename(QFile::encodeName(built).constData(), real.constData()), 0);
    const QString link = current.home().file(QStringLiteral("chosen.db"));
    ASSERT_EQ(::symlink(real.constData(), QFile::encodeName(link).constData()), 0);
    CMain main(addingBank(1));
    EXPECT_EQ(main.Execute(QStringLiteral("8.1"), link), 1);
    EXPECT_EQ(convertedBanks(current.path()), 1);
    // Only the old file is left in its folder: no lock file, no copy.
    DIR* dir = ::opendir(folder.constData());
    ASSERT_NE(dir, nullptr);
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.')
            names << QByteArray(entry->d_name);
    ::closedir(dir);
    EXPECT_EQ(names, QList<QByteArray>{"old.db"});
    // What the temporary folder cannot remove by its decoded name.
    ::unlink(real.constData());
    ::rmdir(folder.constData());
}

TEST_F(CMainTest, AnOldSqliteFileIsReadWithItsJournalOrLog) {
    const struct {
        const char* name;
        // The changes of a writer on the open connection, and whether the file and its side
        // files are copied before the writer commits (mid-transaction) or after.
        const char* changes;
        bool copiedMidTransaction;
        bool torn; // read without its side file, the file gives other payments
    } cases[] = {
        {"hot journal of a writer stopped mid-transaction",
         "PRAGMA cache_size = 10; BEGIN; DELETE FROM Payments WHERE PAY_Id % 3 = 0;"
         "UPDATE Payments SET PAY_Id = PAY_Id + 100000 WHERE PAY_Id % 3 = 1;",
         true, true},
        {"write-ahead log with frames not yet in the file",
         "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
         "DELETE FROM Payments WHERE PAY_Id % 3 = 0;",
         true, true},
        {"write-ahead-log mode, closed cleanly",
         "PRAGMA journal_mode = WAL; DELETE FROM Payments WHERE PAY_Id % 3 = 0;", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = oldDatabase(QStringLiteral("8.1"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(base).constData(), &db), SQLITE_OK);
        registerDatabaseFunctions(db);
        execOn(db, "CREATE TEMP TABLE one AS SELECT * FROM Payments LIMIT 1;"
                   "UPDATE one SET PAY_Id = NULL;"
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000)"
                   " INSERT INTO Payments SELECT one.* FROM one, n;");
        execOn(db, c.changes);
        // A copy of the file with its side files, as a backup taken while it was written.
        const QString old = base + QStringLiteral(".copy.db");
        if (c.copiedMidTransaction) {
            copyFileTo(base, old);
            for (const char* side : SideSuffixes)
                if (QFile::exists(base + QLatin1String(side)) && QByteArray(side) != "-shm")
                    copyFileTo(base + QLatin1String(side), old + QLatin1String(side));
        }
        sqlite3_close(db);
        if (!c.copiedMidTransaction)
            copyFileTo(base, old);
        ASSERT_TRUE(QFile::exists(old));

        // What SQLite itself reads, on a copy of its own.
        const QString reference = base + QStringLiteral(".reference.db");
        copyFileTo(old, reference);
        QMap<QString, QByteArray> digests{{old, fileDigest(old)}};
        for (const char* side : SideSuffixes)
            if (QFile::exists(old + QLatin1String(side))) {
                copyFileTo(old + QLatin1String(side), reference + QLatin1String(side));
                digests.insert(old + QLatin1String(side), fileDigest(old + QLatin1String(side)));
            }
        const auto expected = paymentsSeen(reference, false);
        ASSERT_GT(expected.first, 4000);
        if (c.torn) {
            ASSERT_NE(paymentsSeen(old, true), expected) << "the copy is not torn";
        }

        // Chosen by its name, or through links elsewhere: SQLite takes the side files beside
        // the file the links lead to, and so does the conversion.
        for (const QString& chosen : namesOf(old)) {
            SCOPED_TRACE(chosen.toStdString());
            ScopedMessageAnswers answers;
            QPair<qint64, double> seen{-1, -1};
            CMain main([&](ConversionState& state, bool) {
                seen = paymentsSeen(state.newDatabase->Database()->handle(), "old.Payments");
                return 2;
            });
            EXPECT_EQ(main.Execute(QStringLiteral("8.1"), chosen), 2);
            EXPECT_EQ(answers.count(), 0);
            EXPECT_EQ(seen, expected);
            for (auto it = digests.begin(); it != digests.end(); ++it)
                EXPECT_EQ(fileDigest(it.key()), it.value()) << it.key().toStdString();
            EXPECT_FALSE(QFile::exists(old + QStringLiteral("-shm")));
            EXPECT_FALSE(QFile::exists(old + QStringLiteral(".lock")));
            EXPECT_FALSE(QFile::exists(chosen + QStringLiteral(".lock")));
            EXPECT_TRUE(leftovers().isEmpty());
            EXPECT_TRUE(QDir(m_temp.path()).isEmpty());
        }
    }
}

// A side file that SQLite would not take as one (a FIFO, a link, a folder) is refused at once,
// and so is a file another program holds open in write-ahead-log mode.
TEST_F(CMainTest, AnOldSqliteFileWithOddSideFilesOrOpenElsewhereIsRefused) {
    const struct {
        const char* name;
        const char* suffix;
        int message;
    } cases[] = {
        {"journal is a FIFO", "-journal", 105},
        {"journal is a link to a journal", "-journal", 105},
        {"log is a folder", "-wal", 105},
        {"open in write-ahead-log mode by another program", "-wal", 108},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString old = oldDatabase(QStringLiteral("8.1"));
        const QString side = old + QLatin1String(c.suffix);
        sqlite3* holder = nullptr;
        const QByteArray name(c.name);
        if (name.contains("FIFO")) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(side).constData(), 0600), 0);
        } else if (name.contains("link")) {
            const QString elsewhere = current.home().file(QStringLiteral("elsewhere-journal"));
            QFile f(elsewhere);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(512, '\x11'));
            f.close();
            ASSERT_TRUE(QFile::link(elsewhere, side));
        } else if (name.contains("folder")) {
            ASSERT_TRUE(QDir().mkpath(side));
        }
        // By its name or through links elsewhere: the side files are those beside the file.
        for (const QString& chosen : namesOf(old)) {
            SCOPED_TRACE(chosen.toStdString());
            // The holder stands for another program: opened anew for each run, as the run's
            // close of its own descriptor of the shared memory drops the locks this process
            // holds there (another program's stay).
            if (c.message == 108) {
                ASSERT_EQ(sqlite3_open(QFile::encodeName(old).constData(), &holder), SQLITE_OK);
                execOn(holder, "PRAGMA journal_mode = WAL; SELECT count(*) FROM Payments;");
            }
            FifoWatchdog watchdog(side);
            ScopedMessageAnswers answers;
            int calls = 0;
            CMain main(addingBank(1, &calls));
            EXPECT_EQ(main.Execute(QStringLiteral("8.1"), chosen), 10);
            EXPECT_FALSE(watchdog.stop());
            EXPECT_EQ(calls, 0);
            EXPECT_EQ(answers.count(), 1);
            if (answers.count() == 1) {
                EXPECT_EQ(answers.last().prompt,
                          ConvertText::GetText(c.message).replace(QStringLiteral("%1"), chosen));
            }
            EXPECT_TRUE(leftovers().isEmpty());
            EXPECT_TRUE(QDir(m_temp.path()).isEmpty());
            sqlite3_close(holder);
            holder = nullptr;
        }
    }
}

// A temporary folder that takes no working copy of the old file (full, too small a limit on
// file sizes, not there) is told as what it is, naming the file and the folder; nothing stays.
TEST_F(CMainTest, ATemporaryFolderThatTakesNoWorkingCopyIsToldInWords) {
    const QString old = oldDatabase(QStringLiteral("8.1"));
    const qint64 size = QFileInfo(old).size();
    ASSERT_GT(size, 16 * 1024);
    const QString small = m_temp.path() + QStringLiteral("/small");
    SmallDisk disk(small, 8 * 1024);
    const QString missing = m_temp.path() + QStringLiteral("/missing");
    const struct {
        const char* name;
        QString folder;
        rlim_t sizeLimit; // 0: none
        QString message;
    } cases[] = {
        {"a full folder", small, 0,
         ConvertText::GetText(109).arg(old, QDir::toNativeSeparators(small))},
        {"files limited in size", m_temp.path(), rlim_t(size / 2),
         ConvertText::GetText(110).arg(old, QDir::toNativeSeparators(m_temp.path()),
                                       QString::fromLocal8Bit(std::strerror(EFBIG)))},
        {"a folder that is not there", missing, 0,
         ConvertText::GetText(110).arg(old, QDir::toNativeSeparators(missing),
                                       QString::fromLocal8Bit(std::strerror(ENOENT)))},
    };
    const QByteArray before = fileDigest(current.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder == small && !disk.available()) {
            std::cout << "[ SKIPPED  ] " << c.name << ": " << disk.why().toStdString() << "\n";
            continue;
        }
        qputenv("TMPDIR", QFile::encodeName(c.folder));
        ScopedMessageAnswers answers;
        int calls = 0;
        int result = 0;
        {
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit != 0)
                limit.emplace(c.sizeLimit);
            CMain main(addingBank(1, &calls));
            result = main.Execute(QStringLiteral("8.1"), old);
        }
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        EXPECT_EQ(result, 10);
        EXPECT_EQ(calls, 0);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt.toStdString(), c.message.toStdString());
        EXPECT_EQ(answers.last().style & 0xF0, int(MQLGlobal::vbCritical));
        EXPECT_EQ(fileDigest(current.path()), before);
        EXPECT_TRUE(leftovers().isEmpty());
        EXPECT_TRUE(QDir(c.folder).entryList({QStringLiteral("QL*")}, QDir::AllEntries).isEmpty());
    }
}

// What the step hook puts in the old file's place, and when.
QByteArray g_swapFrom;
QByteArray g_swapTo;
CMain::Step g_swapAt = CMain::Step::OldChecked;

// The old file is read as it was checked: whatever takes its name later in the run (here a
// FIFO, whose open waits for a writer for ever) is never opened, and the run converts the
// file that was checked.
TEST_F(CMainTest, TheOldFileCheckedIsTheFileReadWhateverTakesItsNameLater) {
    const struct {
        const char* name;
        CMain::Step at;
    } cases[] = {
        {"once the old file is checked", CMain::Step::OldChecked},
        {"once the converted database is in place", CMain::Step::Replaced},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString old = oldDatabase(QStringLiteral("8.0"));
        const QString fifo = old + QStringLiteral(".fifo");
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        g_swapFrom = QFile::encodeName(fifo);
        g_swapTo = QFile::encodeName(old);
        g_swapAt = c.at;
        CMain::SetStepHookForTesting(+[](CMain::Step step) {
            if (step == g_swapAt)
                ::rename(g_swapFrom.constData(), g_swapTo.constData());
        });
        const QByteArray before = fileDigest(current.path());
        FifoWatchdog watchdog(old);
        ScopedMessageAnswers answers;
        int calls = 0;
        CMain main(addingBank(1, &calls));
        const int result = main.Execute(QStringLiteral("8.0"), old);
        CMain::SetStepHookForTesting(nullptr);
        EXPECT_FALSE(watchdog.stop());
        EXPECT_EQ(result, 1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(answers.count(), 0);
        EXPECT_NE(fileDigest(current.path()), before);
        struct stat st {};
        ASSERT_EQ(::lstat(g_swapTo.constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_TRUE(leftovers().isEmpty());
        QFile::remove(old);
    }
}

// The child of the crash tests below: a conversion, or the read of a Jet file as the conversion
// makes it, that kills itself with SIGKILL halfway.
TEST(CMainKilledRun, DISABLED_Child) {
    const QByteArray what = qgetenv("QL_CONVERT_CHILD");
    if (what == "run") {
        CMain main([](ConversionState&, bool) -> int {
            ::raise(SIGKILL);
            return 2;
        });
        main.Execute(QStringLiteral("8.0"), qEnvironmentVariable("QL_CONVERT_OLD"));
    } else if (what == "jet-read") {
        const QString folder = MQLFile::NewTempFolder();
        const QString target = folder + QStringLiteral("/import.db");
        JetReadProcess::ImportDatabase(QStringLiteral(QL_JETDATA_DIR "/nwind.mdb"), target,
                                       [](const QString& table) {
                                           if (!table.isEmpty())
                                               ::raise(SIGKILL); // while its child reads
                                       });
    }
    ADD_FAILURE() << "not killed";
}

// A run killed with SIGKILL leaves the lock file beside the old database and its files in the
// temporary folder; the next run removes them, and nothing that is not a killed run's.
TEST_F(CMainTest, WhatAKilledRunLeftIsRemovedByTheNextRunAndNothingElse) {
    const QString old = oldDatabase(QStringLiteral("8.0"));
    const QString lock = old + QStringLiteral(".lock");
    const auto inTemp = [&] {
        QStringList names =
            QDir(m_temp.path())
                .entryList({QStringLiteral("QL*"), QStringLiteral("other*")},
                           QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    };
    const TestChildEnd run =
        runTestChild("CMainKilledRun.DISABLED_Child",
                     {{"QL_CONVERT_CHILD", "run"}, {"QL_CONVERT_OLD", QFile::encodeName(old)}});
    ASSERT_TRUE(run.killed) << run.exitCode;
    ASSERT_TRUE(QFile::exists(lock));
    const TestChildEnd read =
        runTestChild("CMainKilledRun.DISABLED_Child", {{"QL_CONVERT_CHILD", "jet-read"}});
    ASSERT_TRUE(read.killed) << read.exitCode;
    ASSERT_FALSE(inTemp().isEmpty()); // the folder the Jet file was being read into
    // Not a killed run's: files of a running process (pid 1), of other names, and files of
    // the user's that only look like an ended run's (no run made them).
    const QStringList others = {QStringLiteral("QL1-abcdef"),         QStringLiteral("QL1-abcdef.lock"),
                                QStringLiteral("QL999999999-Januar"), QStringLiteral("QL999999999-Januar.lock"),
                                QStringLiteral("QLabcdef"),           QStringLiteral("other.txt")};
    for (const QString& name : others) {
        QFile f(QDir(m_temp.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QByteArray before = fileDigest(current.path());

    CMain next(addingBank(2));
    EXPECT_EQ(next.Execute(QStringLiteral("8.0"), old), 2);
    EXPECT_FALSE(QFile::exists(lock));
    EXPECT_EQ(inTemp(), others);
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_EQ(fileDigest(current.path()), before);

    // A lock file of a run that still goes on (here: of process 1) stays.
    {
        QFile f(lock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("convert 1\n");
    }
    CMain another(addingBank(2));
    EXPECT_EQ(another.Execute(QStringLiteral("8.0"), old), 2);
    QFile kept(lock);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("convert 1\n"));
}

} // namespace
