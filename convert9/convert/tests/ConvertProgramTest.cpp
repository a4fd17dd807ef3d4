// The conversion program: the proposed file, the file dialog's start, the version read from
// the old database, the refusals, the question about a filled new database, the hand-over to
// the conversion, and its window in German and French.

#include "CMainComponent.h"
#include "ConvertText.h"
#include "JetReadProcess.h"
#include "DbResources.h"
#include "FMain.h"
#include "OldDatabaseBuilder.h"
#include "ReadWindowWatch.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "TestDatabase.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include "ComRuntime.h"

#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

const QString MachineRoot = QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\");

QByteArray digest(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// The window with its file dialog answered: the folder and name it was opened with are
// recorded, and the answer is the given path (empty: Cancel).
class TestFMain : public FMain {
public:
    QString answer, folderSeen, nameSeen, program;
    int dialogs = 0;

protected:
    bool chooseFile(const QString& folder, const QString& name, const QString&,
                    QString& chosen) override {
        ++dialogs;
        folderSeen = folder;
        nameSeen = name;
        if (answer.isEmpty())
            return false;
        chosen = answer;
        return true;
    }
    QString programFolder() const override { return program; }
};

class ConvertProgramTest : public testing::Test {
protected:
    void SetUp() override {
        modResourceString::SetLanguage(9);
        modRegistryApp::SetLanguageSetting(9);
        modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"),
                                     current.path(), MachineRoot, HKEY_LOCAL_MACHINE);
        ConvertQL9::RegisterComponent();
    }
    QString oldDatabase(const QString& version, const QString& name = {}) {
        const QString path =
            current.home().file(name.isEmpty() ? QStringLiteral("OLD%1.db").arg(++m_count) : name);
        QString error;
        EXPECT_TRUE(OldDatabaseBuilder::Build(path, version, {}, &error)) << error.toStdString();
        return path;
    }
    TestDatabase current;
    int m_count = 0;
};

TEST_F(ConvertProgramTest, TheProposalTakesNamesBeforeFolders) {
    QTemporaryDir a, b;
    const QString programDatabase = a.path() + QStringLiteral("/Database/");
    struct Case {
        QStringList inA, inB;
        QString expected; // "A/name", "B/name" or "*.mdb"
    };
    const QList<Case> cases = {
        {{"QUILLY80.MDB"}, {"QUILLY80.MDB", "QUILLY81.MDB"}, "B/QUILLY81.MDB"},
        {{"QUILLY80.MDB"}, {"QUILLY80.MDB"}, "A/QUILLY80.MDB"},
        {{"QUILLORA.MDB"}, {"QUILLY75.MDB"}, "B/QUILLY75.MDB"},
        {{}, {"quilly76.mdb"}, "B/quilly76.mdb"},
        {{"other.mdb"}, {}, "*.mdb"},
        {{}, {"QUILLORA.MDB"}, "*.mdb"},
    };
    // The current database under an old name is never proposed.
    const QString currentUnderOldName = b.path() + QStringLiteral("/QUILLORA.MDB");
    modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"),
                                 currentUnderOldName, MachineRoot, HKEY_LOCAL_MACHINE);
    for (const auto& c : cases) {
        QDir(a.path()).removeRecursively();
        QDir(b.path()).removeRecursively();
        QDir().mkpath(programDatabase);
        QDir().mkpath(b.path());
        for (const QString& n : c.inA)
            touch(programDatabase + n);
        for (const QString& n : c.inB)
            touch(b.path() + u'/' + n);
        // Only the leading "A/" or "B/" stands for a folder: a temporary folder's own name may
        // end in either letter.
        QString expected = c.expected;
        if (expected.startsWith(QLatin1String("A/")))
            expected = programDatabase + expected.mid(2);
        else if (expected.startsWith(QLatin1String("B/")))
            expected = b.path() + u'/' + expected.mid(2);
        EXPECT_EQ(FMain::FindOldDatabase(a.path(), b.path()), expected);
    }
}

TEST_F(ConvertProgramTest, TheWindowProposesAndTheDialogStartsWhereTheTextSays) {
    QTemporaryDir program;
    touch(QFileInfo(current.path()).absolutePath() + QStringLiteral("/QUILLY81.MDB"));
    TestFMain w;
    w.program = program.path();
    w.Execute();
    EXPECT_EQ(w.txtFile->text(),
              QFileInfo(current.path()).absolutePath() + QStringLiteral("/QUILLY81.MDB"));
    // A bare name: the dialog starts in the current database's folder; Cancel keeps the text.
    w.txtFile->setText(QStringLiteral("typed.mdb"));
    w.cmdBrowse->click();
    EXPECT_EQ(w.folderSeen, QFileInfo(current.path()).absolutePath());
    EXPECT_EQ(w.nameSeen, QStringLiteral("typed.mdb"));
    EXPECT_EQ(w.txtFile->text(), QStringLiteral("typed.mdb"));
    w.txtFile->setText(QStringLiteral("/srv/old/"));
    w.answer = QStringLiteral("/srv/old/QUILLY80.MDB");
    w.cmdBrowse->click();
    EXPECT_EQ(w.folderSeen, QStringLiteral("/srv/old"));
    EXPECT_EQ(w.nameSeen, QStringLiteral("*.mdb"));
    EXPECT_EQ(w.txtFile->text(), QStringLiteral("/srv/old/QUILLY80.MDB"));
    w.close();
}

TEST_F(ConvertProgramTest, TheVersionIsReadConfirmedOrRefused) {
    struct Case {
        QString dataVersion; // written into KR_QLVersion; "-" removes the property
        QString expected;    // the version text handed on, empty when refused
        int message; // the text shown (38 asks to confirm, 107 tells the version taken first)
    };
    const QList<Case> cases = {
        {"080100", "8.1", 38},
        {"070500", "7.5", 38},
        {"070000", "7.0", 38},
        {"-", "7.0", 38},
        {"", "7.0", 38},
        {"090000", "", 67},
        // 8.0 is not 8.1 (their currencies are converted differently); the last two digits
        // do not count.
        {"080000", "8.0", 38},
        {"080099", "8.0", 38},
        {"070600", "7.6", 38},
        // Read by value: none of these is 7.0, nor any version the conversion knows.
        {"170000", "", 106},
        {"060000", "", 106},
        {"100000", "", 106},
        {"090100", "", 106},
        {"8.1", "", 106},
        {"0801000", "", 106},
        // Between two known versions: converted as the one below, and the user told so.
        {"080500", "8.1", 107},
        {"070200", "7.0", 107},
        {"070700", "7.6", 107},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataVersion.toStdString());
        const QString old = oldDatabase(QStringLiteral("8.1"));
        sqlite3* db = nullptr;
        sqlite3_open(old.toUtf8().constData(), &db);
        registerDatabaseFunctions(db);
        const QString sql = c.dataVersion == u"-"
                                ? QStringLiteral("DELETE FROM QL_DatabaseProperties")
                                : QStringLiteral("UPDATE QL_DatabaseProperties SET Value = '%1'")
                                      .arg(c.dataVersion);
        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ScopedMessageAnswers answers;
        TestFMain w;
        w.txtFile->setText(old);
        EXPECT_EQ(w.GetDatabaseVersion(), c.expected);
        ASSERT_EQ(answers.count(), 1);
        const QString confirm = ConvertText::GetText(38)
                                    .replace(QStringLiteral("%1"), c.expected)
                                    .replace(QStringLiteral("%2"), old);
        if (c.message == 38)
            EXPECT_EQ(answers.last().prompt, confirm);
        else if (c.message == 107)
            EXPECT_EQ(answers.last().prompt,
                      ConvertText::GetText(107).arg(old, c.dataVersion, c.expected) +
                          QStringLiteral("\n\n") + confirm);
        else if (c.message == 106)
            EXPECT_EQ(answers.last().prompt, ConvertText::GetText(106).arg(old, c.dataVersion));
        else
            EXPECT_EQ(answers.last().prompt, ConvertText::GetText(c.message));
    }
    // Cancel at the question: nothing to convert.
    ScopedMessageAnswers cancel({MQLGlobal::vbCancel});
    TestFMain w;
    w.txtFile->setText(oldDatabase(QStringLiteral("7.6")));
    EXPECT_EQ(w.GetDatabaseVersion(), QString());
    // The proposal "*.mdb" cannot be opened.
    ScopedMessageAnswers missing;
    w.txtFile->setText(QStringLiteral("*.mdb"));
    EXPECT_EQ(w.GetDatabaseVersion(), QString());
    EXPECT_EQ(missing.last().prompt,
              ConvertText::GetText(105).replace(QStringLiteral("%1"), QStringLiteral("*.mdb")));
}

// An old database whose lock another program holds is told as in use, in the window too.
TEST_F(ConvertProgramTest, AnOldDatabaseInUseIsToldSo) {
    const QString old = oldDatabase(QStringLiteral("8.0"));
    const int fd = ::open(QFile::encodeName(old + QStringLiteral(".lock")).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    {
        ScopedMessageAnswers answers;
        TestFMain w;
        w.txtFile->setText(old);
        EXPECT_EQ(w.GetDatabaseVersion(), QString());
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt,
                  ConvertText::GetText(108).replace(QStringLiteral("%1"), old));
    }
    ::close(fd);
    ScopedMessageAnswers answers;
    TestFMain w;
    w.txtFile->setText(old);
    EXPECT_EQ(w.GetDatabaseVersion(), QStringLiteral("8.0"));
}

// A temporary folder that takes no working copy of the old file is told in words, naming it,
// in the window too; a file chosen through a link is read as the file it leads to.
TEST_F(ConvertProgramTest, ATemporaryFolderThatTakesNoWorkingCopyIsToldInWords) {
    const QString old = oldDatabase(QStringLiteral("8.0"));
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString link = elsewhere.filePath(QStringLiteral("chosen.db"));
    ASSERT_TRUE(QFile::link(old, link));
    const QString missing = elsewhere.filePath(QStringLiteral("missing"));
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray previousTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(missing));
    QString version;
    {
        ScopedMessageAnswers answers;
        TestFMain w;
        w.txtFile->setText(link);
        version = w.GetDatabaseVersion();
        EXPECT_EQ(answers.count(), 1);
        if (answers.count() == 1) {
            EXPECT_EQ(answers.last().prompt.toStdString(),
                      ConvertText::GetText(110)
                          .arg(link, missing, QString::fromLocal8Bit(std::strerror(ENOENT)))
                          .toStdString());
        }
    }
    if (hadTemp)
        qputenv("TMPDIR", previousTemp);
    else
        qunsetenv("TMPDIR");
    EXPECT_EQ(version, QString());
    ScopedMessageAnswers answers;
    TestFMain w;
    w.txtFile->setText(link);
    EXPECT_EQ(w.GetDatabaseVersion(), QStringLiteral("8.0"));
}

// Whatever file is chosen, its refusal names it; what is not a regular file is refused at
// once, without waiting on it (a FIFO's open would wait for a writer for ever).
TEST_F(ConvertProgramTest, OddFilesAreRefusedAtOnceAndByName) {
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
    ASSERT_TRUE(QFile::link(current.home().file(QStringLiteral("loop2.mdb")), loop));
    ASSERT_TRUE(QFile::link(loop, current.home().file(QStringLiteral("loop2.mdb"))));
    QByteArray random(8192, '\0');
    QRandomGenerator bytes(20261215);
    for (char& c : random)
        c = char(bytes.bounded(256));
    const QStringList paths = {write("empty.mdb", {}),
                               folder,
                               fifo,
                               QStringLiteral("/dev/zero"),
                               loop,
                               QString(),
                               current.home().file(QStringLiteral("missing.mdb")),
                               write("random.mdb", random)};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        // Should the open wait after all, a writer comes after a minute and ends the wait.
        std::atomic<bool> done{false}, waited{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 6000 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (done)
                return;
            waited = true;
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
        ScopedMessageAnswers answers;
        TestFMain w;
        w.txtFile->setText(path);
        const QString version = w.GetDatabaseVersion();
        done = true;
        watchdog.join();
        EXPECT_FALSE(waited);
        EXPECT_EQ(version, QString());
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt,
                  ConvertText::GetText(105).replace(QStringLiteral("%1"), path));
    }
}

TEST_F(ConvertProgramTest, RealJetFilesOfOtherProgramsAreRefusedAndNothingIsWritten) {
    for (const char* name : {"nwind.mdb", "DateTestDatabase.mdb"}) {
        SCOPED_TRACE(name);
        const QString jet = QStringLiteral(QL_JETDATA_DIR "/") + QString::fromLatin1(name);
        ASSERT_TRUE(QFile::exists(jet));
        const QByteArray jetBefore = digest(jet), currentBefore = digest(current.path());
        ScopedMessageAnswers answers;
        TestFMain w;
        w.txtFile->setText(jet);
        w.Start();
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt,
                  ConvertText::GetText(100).replace(QStringLiteral("%1"), jet));
        EXPECT_TRUE(answers.last().prompt.contains(
            QStringLiteral("is not a database of an earlier QUILLORA version")));
        EXPECT_TRUE(w.cmdStart->isEnabled());
        EXPECT_EQ(digest(jet), jetBefore);
        EXPECT_EQ(digest(current.path()), currentBefore);
        // The library refuses it as well, before it touches anything.
        ScopedMessageAnswers library;
        std::unique_ptr<QObject> c(ComRuntime::CreateObject(ConvertQL9::ProgId));
        EXPECT_EQ(ComRuntime::CallByName(c.get(), QStringLiteral("Execute"),
                                         ComRuntime::CallType::Method, {QStringLiteral("7.0"), jet})
                      .toInt(),
                  10);
        EXPECT_EQ(library.last().prompt, answers.last().prompt);
        EXPECT_EQ(digest(current.path()), currentBefore);
    }
}

// A damaged copy of a real Jet file (cut short, or cut and padded so that libmdb loops on
// it): Start refuses it by name within seconds, the window keeps handling its events while
// the file is read, and nothing is written.
TEST_F(ConvertProgramTest, DamagedJetCopiesAreRefusedByNameAndTheWindowStaysResponsive) {
    QFile source(QStringLiteral(QL_JETDATA_DIR "/nwind.mdb"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    QByteArray padded = whole.left(1500000);
    padded.append(QByteArray(2048 - 1500000 % 2048, '\0'));
    const QByteArray cases[] = {whole.left(1600000), padded};
    QTemporaryDir dir;
    int n = 0;
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(n);
        const QString copy = dir.filePath(QStringLiteral("QUILLY8%1.MDB").arg(++n));
        {
            QFile f(copy);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const QByteArray currentBefore = digest(current.path());
        ScopedMessageAnswers answers;
        TestFMain w;
        w.show();
        w.txtFile->setText(copy);
        ReadWindowWatch reading;
        QElapsedTimer clock;
        clock.start();
        w.Start();
        const qint64 took = clock.elapsed();
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt,
                  ConvertText::GetText(102).replace(QStringLiteral("%1"), copy));
        // Stopped by the work it did, however busy the machine, not at the clock's backstop.
        EXPECT_LT(took, JetReadProcess::LimitsFor(copy).milliseconds);
        if (n == 2) { // libmdb loops on it: the read is stopped at its limit
            EXPECT_TRUE(reading.shown);
            EXPECT_TRUE(reading.handledWhileShown); // the event loop ran while the child read
        }
        EXPECT_TRUE(w.cmdStart->isEnabled());
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(digest(current.path()), currentBefore);
        EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".lock")));
    }
}

TEST_F(ConvertProgramTest, AFilledNewDatabaseAsksOnceAndAFailedCountAsksToo) {
    {
        ScopedMessageAnswers answers;
        TestFMain w;
        EXPECT_TRUE(w.CountRecords()); // nothing in the counted tables
        EXPECT_EQ(answers.count(), 0);
    }
    TestDatabase filled(TestDatabase::basicFixture());
    modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"), filled.path(),
                                 MachineRoot, HKEY_LOCAL_MACHINE);
    for (int answer : {MQLGlobal::vbOK, MQLGlobal::vbCancel}) {
        ScopedMessageAnswers answers({answer});
        TestFMain w;
        EXPECT_EQ(w.CountRecords(), answer == MQLGlobal::vbOK);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt, ConvertText::GetText(40));
        EXPECT_EQ(answers.last().style & MQLGlobal::vbDefaultButton2,
                  int(MQLGlobal::vbDefaultButton2));
    }
    // A table that cannot be counted: asked as for a filled one.
    sqlite3* db = current.openConnection();
    sqlite3_exec(db, "DROP TABLE SADArchive", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    modRegistryApp::SetRegString(QStringLiteral("Database"), QStringLiteral("NAME"), current.path(),
                                 MachineRoot, HKEY_LOCAL_MACHINE);
    ScopedMessageAnswers answers({MQLGlobal::vbCancel});
    TestFMain w;
    EXPECT_FALSE(w.CountRecords());
    EXPECT_EQ(answers.count(), 1);
}

TEST_F(ConvertProgramTest, StartHandsTheFileToTheConversionAndCloses) {
    const QString old = oldDatabase(QStringLiteral("8.1"));
    ScopedMessageAnswers answers;
    TestFMain w;
    w.Execute();
    w.txtFile->setText(old);
    // The conversion's success window is answered as it shows.
    ShownWindows success([](QWidget* m) {
        if (m->inherits("ConvertQL9::frmSuccess"))
            static_cast<QDialog*>(m)->accept();
    });
    w.cmdStart->click();
    EXPECT_FALSE(w.isVisible());
    sqlite3* db = current.openConnection();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Payments", -1, &st, nullptr);
    sqlite3_step(st);
    EXPECT_EQ(sqlite3_column_int(st, 0), 2);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(ConvertProgramTest, WithoutTheConversionComponentTheWindowSaysSoAndStays) {
    ComRuntime::unregisterFactory(ConvertQL9::ProgId);
    const QString old = oldDatabase(QStringLiteral("8.1"));
    const QByteArray before = digest(current.path());
    ScopedMessageAnswers answers;
    TestFMain w;
    w.Execute();
    w.txtFile->setText(old);
    w.cmdStart->click();
    ASSERT_EQ(answers.count(), 2); // the confirmation, then why nothing happened
    EXPECT_TRUE(answers.last().prompt.startsWith(
        ConvertText::GetText(101).left(ConvertText::GetText(101).indexOf(u'('))));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.cmdStart->isEnabled());
    EXPECT_TRUE(w.cmdAbort->isEnabled());
    EXPECT_EQ(digest(current.path()), before);
    w.close();
    ConvertQL9::RegisterComponent();
}

TEST_F(ConvertProgramTest, ScreenshotsInGermanAndFrench) {
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    for (int language : {7, 12}) {
        modResourceString::SetLanguage(language);
        TestFMain w;
        w.program = QStringLiteral("/nonexistent");
        w.Execute();
        w.adjustSize();
        EXPECT_TRUE(
            w.grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/FMain_%1.png")
                              .arg(language == 7 ? QStringLiteral("de") : QStringLiteral("fr"))));
        w.close();
    }
}

} // namespace
