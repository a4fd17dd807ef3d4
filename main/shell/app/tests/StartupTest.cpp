// The program's start: log lines in order, first window, open mode, missing client, compaction
// when due, data version and the shut-down's settings.

#include "AppTestSupport.h"
#include "AtomicFileWriter.h"
#include "CaseBlindDisk.h"
#include "FileConditions.h"
#include "HomeFolderSetup.h"
#include "IniFile.h"
#include "JetDatabase.h"
#include "JetEngine.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "OrderFileHandOver.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "SmallDisk.h"
#include "SystemErrorText.h"
#include "TestDatabase.h"
#include "UserFileWriter.h"
#include "WorkFiles.h"
#include "WorkgroupFile.h"
#include "clsDatabase.h"
#include "clsEncryption.h"
#include "clsRegistry.h"
#include "frmLogin.h"
#include "frmSelectClient.h"
#include "modGlobalDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool indexOrdered(const QStringList& lines, const QStringList& expected, QString* missing) {
    qsizetype from = 0;
    for (const QString& line : expected) {
        const qsizetype at = lines.indexOf(line, from);
        if (at < 0) {
            *missing = line;
            return false;
        }
        from = at + 1;
    }
    return true;
}

} // namespace

TEST(Startup, LogsEachStepInOrderShowsTheMainWindowAndSavesTheClientAtTheEnd) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(modGlobal::SplashLoaded());
    EXPECT_FALSE(main->UsersEnabled());
    EXPECT_TRUE(modGlobal::CurrentUserIsAdministrator());
    EXPECT_EQ(modGlobal::ClientCount(), 1);
    EXPECT_GT(modGlobal::CurrentClientId(), 0);

    main->close();
    EXPECT_EQ(modMain::ExitCode(), 0);
    const QStringList lines = home.logLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("Logging activated"));
    QString missing;
    EXPECT_TRUE(indexOrdered(lines,
                             {"Logging activated", "Loading startup form", "Loading main window",
                              "Initializing Database...", "Database opened", "Main window loaded",
                              "Show main window", "Unload Main Window"},
                             &missing))
        << "missing or out of order: " << missing.toStdString() << "\n"
        << lines.join('\n').toStdString();
    EXPECT_EQ(modRegistryApp::GetLastUsedClient().value_or(-1), modGlobal::CurrentClientId());
    EXPECT_EQ(modRegistryApp::GetProgramCalls().value_or(-1), 1);
}

TEST(Startup, TheFirstStartGivesTheHomeItsFolderForOrderFilesAndItsAddressFiles) {
    {
        AppHome home;
        ASSERT_TRUE(AppHome::start());
        ASSERT_NE(modMain::MainWindow(), nullptr);
        EXPECT_TRUE(QFileInfo(home.path() + QStringLiteral("/Data")).isDir());
        // Every language's section with the keys the program reads; no address is made up.
        const IniFile post(home.path() + QStringLiteral("/URLPOST.INI"));
        for (const char* section : {"7URL", "12URL", "16URL", "9URL"}) {
            EXPECT_EQ(post.keyNames(QLatin1String(section)),
                      (QStringList{QStringLiteral("LIGHT"), QStringLiteral("PROFESSIONAL")}))
                << section;
            EXPECT_EQ(post.readString(QLatin1String(section), QStringLiteral("LIGHT"),
                                      QStringLiteral("none")),
                      QString());
        }
        const IniFile list(home.path() + QStringLiteral("/URLLIST.INI"));
        EXPECT_EQ(list.sectionNames(),
                  (QStringList{QStringLiteral("7URL"), QStringLiteral("12URL"),
                               QStringLiteral("16URL"), QStringLiteral("9URL")}));
        EXPECT_TRUE(list.keyNames(QStringLiteral("7URL")).isEmpty());
    }
    {
        // What a home already holds stays as it is; what cannot be made is logged, and the
        // start goes on.
        AppHome home;
        const QByteArray own = "[12URL]\nLIGHT=https://post.example\n";
        for (const char* name : {"URLPOST.INI", "URLLIST.INI", "Data"}) {
            QFile file(home.path() + u'/' + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(own);
        }
        ASSERT_TRUE(AppHome::start());
        ASSERT_NE(modMain::MainWindow(), nullptr);
        for (const char* name : {"URLPOST.INI", "URLLIST.INI", "Data"}) {
            QFile file(home.path() + u'/' + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
            EXPECT_EQ(file.readAll(), own) << name;
        }
        EXPECT_TRUE(home.logLines().contains(QStringLiteral("Cannot create the folder ") +
                                             home.path() + QStringLiteral("/Data")))
            << home.logLines().join(u'\n').toStdString();
    }
}

TEST(Startup, WithoutTheLogSwitchNoLogFileIsWritten) {
    AppHome home(DatabaseKind::Demo, false);
    ASSERT_TRUE(AppHome::start());
    ASSERT_NE(modMain::MainWindow(), nullptr);
    EXPECT_FALSE(QFile::exists(MLog::logFilePath()));
}

TEST(Startup, DbShareAnywhereInAnyCaseOpensShared) {
    struct Case {
        QStringList args;
        bool shared;
    };
    const Case cases[] = {
        {{"Quillora"}, false},
        {{"Quillora", "-dbshare"}, true},
        {{"Quillora", "/x", "-DbShare"}, true},
        {{"Quillora", "x-DBSHAREy"}, true},
        {{"Quillora", "-DB", "SHARE"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frmMain::IsSharedOpenRequested(c.args), c.shared)
            << c.args.join(' ').toStdString();

    for (bool shared : {false, true}) {
        AppHome home;
        frmMain::setCommandLine(shared ? QStringList{"Quillora", "-dbshare"}
                                       : QStringList{"Quillora"});
        ASSERT_TRUE(AppHome::start());
        ASSERT_NE(modMain::MainWindow(), nullptr);
        // A second program gets in only when the first opened shared.
        clsDatabase other;
        ASSERT_TRUE(
            other.Initialize(home.database(), QString(), QString(), QString(), false, false));
        EXPECT_EQ(other.OpenDatabase(false, false, true), shared);
        if (!shared) {
            EXPECT_EQ(other.LastError(), 3356);
        }
        other.CloseDataBase();
        modMain::Shutdown();
    }
}

TEST(Startup, NoInstalledClientEndsTheProgramWithTheMessageAndAnErrorCode) {
    AppHome home(DatabaseKind::Empty, true);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLORA_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUILLORA_TEST_MODE"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QL_QUILLORA_PATH), {});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("QUILLORA konnte keinen Mandanten laden")))
        << err.toStdString();
    const QStringList lines = home.logLines(home.path() + QStringLiteral("/Quillora.log"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Unload Main Window")))
        << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("Main window loaded")));
    // A start that never finished neither counts nor backs up.
    EXPECT_FALSE(modRegistryApp::GetProgramCalls().has_value());
}

// Under a limit of the file size (ulimit -f) a write past it fails: the program goes on and
// ends as it would, not killed by the signal that the limit sends by default.
TEST(Startup, AFileSizeLimitEndsNoWriteWithoutAWord) {
    AppHome home(DatabaseKind::Empty, true);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLORA_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUILLORA_TEST_MODE"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    // The signal as a shell leaves it, and a limit the log and the settings soon reach.
    program.setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    program.start(QStringLiteral(QL_QUILLORA_PATH), {});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_NE(program.exitCode(), 0);
}

// The address files the first start makes in the home folder: under umask 077 they are the
// user's alone; on a full disk none is left empty (a later start would take an empty one for
// the user's), and what failed is named.
TEST(Startup, TheHomeFolderFilesAreMadeWholeOrNotAtAll) {
    const QByteArray home = qgetenv("QUILLORA_HOME");
    QTemporaryDir dir;
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full disk" : "umask 077");
        const QString folder = dir.filePath(full ? QStringLiteral("full") : QStringLiteral("new"));
        std::optional<SmallDisk> disk;
        std::optional<file_conditions::ScopedUmask> mask;
        if (full) {
            disk.emplace(folder, 64 * 1024);
            if (!disk->available())
                continue; // mounting a small disk needs root
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Data")));
            ASSERT_TRUE(disk->fill(QStringLiteral("filler")));
        } else {
            mask.emplace(077);
        }
        qputenv("QUILLORA_HOME", QFile::encodeName(folder));
        const QStringList problems = HomeFolderSetup::PrepareHomeFolder();
        qputenv("QUILLORA_HOME", home);
        mask.reset();
        for (const char* name : {"URLPOST.INI", "URLLIST.INI"}) {
            const QString file = folder + u'/' + QLatin1String(name);
            if (full) {
                EXPECT_FALSE(QFileInfo::exists(file)) << name;
                EXPECT_TRUE(problems.join(u'\n').contains(file))
                    << problems.join(u'\n').toStdString();
            } else {
                EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
                EXPECT_TRUE(file_conditions::readBytes(file).contains("[7URL]")) << name;
                EXPECT_EQ(file_conditions::modeOf(file), mode_t(0600)) << name;
            }
        }
    }
}

TEST(Startup, MissingDatabaseFileShowsTheInitialisationErrorAndEnds) {
    AppHome home;
    AppHome::setMachine(QStringLiteral("NAME"), home.path() + QStringLiteral("/none/missing.db"));
    ScopedMessageAnswers answers;
    ASSERT_TRUE(AppHome::start());
    EXPECT_EQ(modMain::MainWindow(), nullptr);
    EXPECT_EQ(modMain::ExitCode(), 1);
    ASSERT_GE(answers.count(), 1);
    EXPECT_TRUE(answers.last().style & MQLGlobal::vbCritical);
}

struct CompactionCase {
    const char* name;
    const char* lastCompact; // nullptr: missing
    int interval;            // -1: missing
    QDate today;
    bool due;
    const char* lastCompactAfter; // what the check leaves in the setting
};

TEST(Startup, CompactionIsDueAfterTheIntervalOnly) {
    const CompactionCase cases[] = {
        {"interval reached", "01/03/2024", 30, QDate(2024, 3, 31), true, "01/03/2024"},
        {"one day short", "01/03/2024", 30, QDate(2024, 3, 30), false, "01/03/2024"},
        {"interval 0", "13/12/2026", 0, QDate(2026, 12, 13), true, "13/12/2026"},
        {"last compact missing", nullptr, 30, QDate(2024, 5, 2), false, "02/05/2024"},
        {"not a date", "gestern", 30, QDate(2024, 5, 2), false, "02/05/2024"},
        {"interval missing: 30", "01/01/2024", -1, QDate(2024, 1, 31), true, "01/01/2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppHome home;
        if (c.lastCompact)
            AppHome::setMachine(QStringLiteral("Last Compact"), QString::fromLatin1(c.lastCompact));
        if (c.interval >= 0)
            AppHome::setMachineLong(QStringLiteral("Compact Interval [d]"), c.interval);
        EXPECT_EQ(frmMain::IsCompactionDue(c.today), c.due);
        EXPECT_EQ(AppHome::machine(QStringLiteral("Last Compact")),
                  QString::fromLatin1(c.lastCompactAfter));
        if (c.interval < 0) {
            EXPECT_EQ(modRegistryApp::GetCompactInterval(), 30);
        }
    }
}

TEST(Startup, TheStartCompactsWhenDueAndNotOtherwise) {
    for (bool due : {true, false}) {
        SCOPED_TRACE(due ? "due" : "not due");
        AppHome home;
        const QDate today(2025, 6, 15);
        frmMain::setTodaySource([today] { return today; });
        AppHome::setMachine(QStringLiteral("Last Compact"),
                            due ? QStringLiteral("01/05/2025") : QStringLiteral("01/06/2025"));
        ASSERT_TRUE(AppHome::start());
        ASSERT_NE(modMain::MainWindow(), nullptr);
        EXPECT_EQ(home.logLines().contains(QStringLiteral("Database compacted")), due);
        EXPECT_EQ(AppHome::machine(QStringLiteral("Last Compact")),
                  due ? QStringLiteral("15/06/2025") : QStringLiteral("01/06/2025"));
        modMain::Shutdown();
    }
}

TEST(Startup, CompactionOfAFileHeldElsewhereIsPassedOverSilently) {
    AppHome home;
    frmMain::setTodaySource([] { return QDate(2025, 6, 15); });
    AppHome::setMachine(QStringLiteral("Last Compact"), QStringLiteral("01/01/2025"));
    frmMain::setCommandLine({"Quillora", "-dbshare"});
    clsDatabase other;
    ASSERT_TRUE(other.Initialize(home.database(), QString(), QString(), QString(), false, false));
    ASSERT_TRUE(other.OpenDatabase(false, false, true));
    ScopedMessageAnswers answers;
    ASSERT_TRUE(AppHome::start());
    ASSERT_NE(modMain::MainWindow(), nullptr);
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(AppHome::machine(QStringLiteral("Last Compact")), QStringLiteral("01/01/2025"));
}

// Bob's start on Ann's database in an office folder that keeps each user's files to their owner
// (mode 3775), with a compaction due: the compaction his rights cannot make is passed over as
// one of a database in use, logged with its reason, "Last Compact" keeps its value, and the start
// goes on to the main window with Ann's database as it was. The program runs as Bob.
TEST(Startup, ACompactionTheUsersRightsCannotMakeIsPassedOverAndTheStartGoesOn) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "two real users need root";
    constexpr gid_t office = 64100;
    constexpr uid_t ann = 64101;
    constexpr uid_t bob = 64102;
    AppHome home; // Bob's: his settings and his log
    const QString folder = home.path() + QStringLiteral("/Buero");
    const QString database = folder + QStringLiteral("/quillora.db");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(home.database(), database));
    AppHome::setMachine(QStringLiteral("NAME"), database);
    AppHome::setMachine(QStringLiteral("Last Compact"), QStringLiteral("01/01/2020"));
    const auto give = [](const QString& path, uid_t owner, mode_t mode) {
        const QByteArray name = QFile::encodeName(path);
        return ::chown(name.constData(), owner, office) == 0 &&
               ::chmod(name.constData(), mode) == 0;
    };
    for (const QString& name : QDir(home.path()).entryList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(give(home.path() + u'/' + name, bob, 0600)) << name.toStdString();
    ASSERT_TRUE(give(home.path(), bob, 0755));
    ASSERT_TRUE(give(folder, 0, 03775));
    ASSERT_TRUE(give(database, ann, 0660));
    // Read as another program would, without a lock file of its own in the folder.
    const auto payments = [&] {
        sqlite3* reader = nullptr;
        sqlite3_stmt* st = nullptr;
        QString text = QStringLiteral("<not read>");
        if (sqlite3_open_v2(QFile::encodeName(database).constData(), &reader, SQLITE_OPEN_READONLY,
                            nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(reader, "SELECT COUNT(*) FROM Payments", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            text = QString::number(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(reader);
        return text;
    };
    const QString before = payments();
    struct stat was {};
    ASSERT_EQ(::stat(QFile::encodeName(database).constData(), &was), 0);

    // Bob's runtime folder his own, as his desktop gives it: none left in the temporary folder.
    const QString runtime = home.path() + QStringLiteral("/runtime");
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(give(runtime, bob, 0700));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLORA_HOME"), home.path());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUILLORA_TEST_MODE"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.setChildProcessModifier([] {
        const gid_t groups[] = {office};
        if (::setgroups(1, groups) != 0 || ::setgid(office) != 0 || ::setuid(bob) != 0)
            ::_exit(99);
    });
    const QString log = home.path() + QStringLiteral("/Quillora.log");
    const auto loaded = [&] {
        return home.logLines(log).contains(QStringLiteral("Main window loaded"));
    };
    program.start(QStringLiteral(QL_QUILLORA_PATH), {});
    // Until the main window is there, or the program ended; the limit only keeps a broken
    // start from holding the test.
    QTest::qWaitFor([&] { return loaded() || program.state() == QProcess::NotRunning; }, 60000);
    const bool started = loaded();
    program.kill();
    program.waitForFinished(20000);
    EXPECT_TRUE(started) << QString::fromUtf8(program.readAllStandardError()).toStdString();
    const QStringList lines = home.logLines(log);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
        return line.startsWith(QStringLiteral("Database not compacted: ")) && line.contains(folder);
    })) << lines.join(u'\n').toStdString();
    EXPECT_EQ(AppHome::machine(QStringLiteral("Last Compact")), QStringLiteral("01/01/2020"));
    struct stat is {};
    ASSERT_EQ(::stat(QFile::encodeName(database).constData(), &is), 0);
    EXPECT_EQ(is.st_ino, was.st_ino);
    EXPECT_EQ(is.st_uid, ann);
    EXPECT_EQ(payments(), before);
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.tmp.*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

// Fills a disk up with one file of that name, to its last byte.
static void fillDisk(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    for (const qint64 size : {qint64(1) << 20, qint64(4096), qint64(1)}) {
        const QByteArray block(size, 'x');
        while (file.write(block) == block.size())
            ;
    }
}

// A full disk with a compaction due: the small local disk and the sticks a desktop mounts.
// The start tells that the disk is full in the user's words, with what the compaction needs and
// what the disk has, keeps "Last Compact", logs the compaction as not made and goes on to the
// main window; File > Compact tells the same; the database stays as it was, whole, and nothing
// of the compaction is left on the disk.
TEST(Startup, AFullDiskPassesTheCompactionOverTellingWhyAndTheStartGoesOn) {
    QL_SKIP_WITHOUT_MOUNTS();
    enum class Disk { Small, Exfat, Vfat };
    const std::pair<const char*, Disk> rows[] = {
        {"small local disk", Disk::Small}, {"exFAT stick", Disk::Exfat}, {"FAT stick", Disk::Vfat}};
    for (const auto& [name, kind] : rows) {
        SCOPED_TRACE(name);
        AppHome home;
        std::optional<SmallDisk> small;
        std::optional<CaseBlindDisk> stick;
        QString folder;
        if (kind == Disk::Small) {
            small.emplace(home.path() + QStringLiteral("/disk"), 8 << 20);
            if (!small->available()) {
                std::printf("%s: passed over: %s\n", name, qPrintable(small->why()));
                continue;
            }
            folder = small->folder();
        } else {
            stick.emplace(home.path(), kind == Disk::Exfat ? CaseBlindDisk::Kind::Exfat
                                                           : CaseBlindDisk::Kind::Vfat);
            if (!stick->available()) {
                std::printf("%s: passed over: %s\n", name, qPrintable(stick->why()));
                continue;
            }
            folder = stick->folder();
        }
        const QString database = folder + QStringLiteral("/Firma.mdb");
        ASSERT_TRUE(QFile::copy(home.database(), database));
        {
            // Its last use left the lock file beside it, as every open does.
            clsDatabase earlier;
            ASSERT_TRUE(
                earlier.Initialize(database, QString(), QString(), QString(), false, false));
            ASSERT_TRUE(earlier.OpenDatabase(true, false, true))
                << earlier.LastErrorDescription().toStdString();
        }
        fillDisk(folder + QStringLiteral("/filler"));
        const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        const QByteArray bytes = [&] {
            QFile file(database);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        ASSERT_FALSE(bytes.isEmpty());
        struct statvfs disk {};
        ASSERT_EQ(::statvfs(QFile::encodeName(folder).constData(), &disk), 0);
        // What it needs (the database's size: the most its copy can take) and what the disk has.
        const QString figures = UserFileWriter::roomWords(
            database, bytes.size(), qint64(disk.f_bavail) * qint64(disk.f_frsize));
        AppHome::setMachine(QStringLiteral("NAME"), database);
        AppHome::setMachine(QStringLiteral("Last Compact"), QStringLiteral("01/01/2025"));
        frmMain::setTodaySource([] { return QDate(2025, 6, 15); });
        const QString full =
            modResourceString::GetResText(20411).replace(QStringLiteral("%1"), database);
        const QString notMade =
            modResourceString::GetResText(20981).section(QStringLiteral("%1"), 0, 0);
        ScopedMessageAnswers answers;
        ASSERT_TRUE(AppHome::start());
        frmMain* main = modMain::MainWindow();
        if (!main) {
            ADD_FAILURE()
                << "the start ended: "
                << (answers.count()
                        ? (answers.last().title + u' ' + answers.last().prompt).toStdString()
                        : "");
            modMain::Shutdown();
            continue;
        }
        ASSERT_EQ(answers.count(), 1);
        EXPECT_TRUE(answers.last().prompt.startsWith(notMade) &&
                    answers.last().prompt.contains(full) &&
                    answers.last().prompt.contains(figures))
            << answers.last().prompt.toStdString();
        const QStringList lines = home.logLines();
        EXPECT_FALSE(lines.contains(QStringLiteral("Database compacted")));
        EXPECT_TRUE(lines.contains(QStringLiteral("Main window loaded")))
            << lines.join(u'\n').toStdString();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
            return line.startsWith(QStringLiteral("Database not compacted: "));
        })) << lines.join(u'\n').toStdString();
        main->CompactDatabase();
        ASSERT_EQ(answers.count(), 2);
        EXPECT_TRUE(answers.last().prompt.startsWith(notMade) &&
                    answers.last().prompt.contains(full) &&
                    answers.last().prompt.contains(figures))
            << answers.last().prompt.toStdString();
        EXPECT_FALSE(main->IsUnloaded());
        EXPECT_EQ(AppHome::machine(QStringLiteral("Last Compact")), QStringLiteral("01/01/2025"));
        modMain::Shutdown();
        QFile after(database);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_TRUE(after.readAll() == bytes) << "the database changed";
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), entries);
    }
}

// A lock file beside the database that is a link, with a compaction due: the compaction is
// passed over and the open tells what it tells without one due, naming the lock file and the
// cause; nothing is logged as compacted, and the database stays as it was.
TEST(Startup, ALinkUnderTheLockFilesNameIsToldByTheOpenAsWithoutACompaction) {
    for (const bool due : {false, true}) {
        SCOPED_TRACE(due ? "compaction due" : "no compaction due");
        AppHome home;
        const QString lock = home.database() + QStringLiteral(".lock");
        ASSERT_TRUE(QFile::link(home.path() + QStringLiteral("/elsewhere"), lock));
        QFile file(home.database());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        frmMain::setTodaySource([] { return QDate(2025, 6, 15); });
        AppHome::setMachine(QStringLiteral("Last Compact"),
                            due ? QStringLiteral("01/01/2025") : QStringLiteral("14/06/2025"));
        ScopedMessageAnswers answers;
        ASSERT_TRUE(AppHome::start());
        EXPECT_EQ(modMain::MainWindow(), nullptr);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().title.toStdString(),
                  modResourceString::GetResTextArgs(1350, {{QStringLiteral("%1"), Variant(3050)}})
                      .toStdString());
        EXPECT_TRUE(answers.last().prompt.contains(lock) &&
                    answers.last().prompt.contains(systemErrorText(ELOOP)))
            << answers.last().prompt.toStdString();
        EXPECT_FALSE(home.logLines().contains(QStringLiteral("Database compacted")));
        EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/elsewhere")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == before);
        modMain::Shutdown();
    }
}

// A second program's start on the shared database while the first compacts it: its due
// compaction finds the database in use and leaves the first's copy, the start tells that the
// database could not be opened, and the first's compaction ends as it would alone.
TEST(Startup, ASecondProgramsStartDuringTheFirstsCompactionLeavesItsCopy) {
    using Step = JetEngine::CompactStep;
    for (const Step holdAt : {Step::CopyWritten, Step::BeforeReplace}) {
        SCOPED_TRACE(holdAt == Step::CopyWritten ? "copy written" : "before replace");
        AppHome home;
        frmMain::setTodaySource([] { return QDate(2025, 6, 15); });
        AppHome::setMachine(QStringLiteral("Last Compact"), QStringLiteral("01/01/2025"));
        frmMain::setCommandLine({"Quillora", "-dbshare"});
        const QString database = home.database();
        // The first's copy: a working name of its own beside the database.
        const auto copies = [&] {
            const QFileInfo info(database);
            return info.absoluteDir().entryList({info.fileName() + QStringLiteral(".tmp.*")},
                                                QDir::Files | QDir::Hidden);
        };
        int events[2], orders[2];
        ASSERT_EQ(::pipe(events), 0);
        ASSERT_EQ(::pipe(orders), 0);
        // The first program, compacting from its menu.
        const pid_t first = ::fork();
        if (first == 0) {
            ::close(events[0]);
            ::close(orders[1]);
            JetEngine::instance().setCompactFaultHook([&](Step step) {
                if (step == holdAt) {
                    char c = 'h';
                    (void)!::write(events[1], &c, 1);
                    (void)!::read(orders[0], &c, 1);
                }
            });
            clsDatabase db;
            const char c = db.Compact(Variant(database)) ? 'd' : 'f';
            (void)!::write(events[1], &c, 1);
            ::_exit(0);
        }
        ::close(events[1]);
        ::close(orders[0]);
        char c = 0;
        ASSERT_EQ(::read(events[0], &c, 1), 1);
        ASSERT_EQ(c, 'h');
        ScopedMessageAnswers answers;
        ASSERT_TRUE(AppHome::start());
        EXPECT_EQ(modMain::MainWindow(), nullptr);
        EXPECT_EQ(copies().size(), 1) << "the first's copy was removed";
        ASSERT_GE(answers.count(), 1);
        EXPECT_TRUE(answers.last().prompt.startsWith(modResourceString::GetResText(1521)))
            << answers.last().prompt.toStdString();
        EXPECT_EQ(AppHome::machine(QStringLiteral("Last Compact")), QStringLiteral("01/01/2025"));
        (void)!::write(orders[1], "g", 1);
        c = 0;
        EXPECT_EQ(::read(events[0], &c, 1), 1);
        EXPECT_EQ(c, 'd') << "the first's compaction failed";
        ::close(orders[1]);
        ::close(events[0]);
        ::waitpid(first, nullptr, 0);
        EXPECT_EQ(copies(), QStringList());
        clsDatabase after;
        ASSERT_TRUE(after.Initialize(database, QString(), QString(), QString(), false, false));
        ASSERT_TRUE(after.OpenDatabase(false, true, true));
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(after.Database()->handle(), "PRAGMA integrity_check", -1, &st,
                                     nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
        sqlite3_finalize(st);
        after.CloseDataBase();
    }
}

// Every row of every table of a database as one text, each table's rows sorted (a compaction
// may number rows anew); read as SQLite reads it, with its journal.
static QString everyRowOf(const QString& database) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("<cannot be opened>");
    }
    const auto rowsOf = [db](const QByteArray& sql) {
        QStringList rows;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return QStringList{QStringLiteral("<cannot be read>")};
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList values;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                values << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            rows << values.join(u'|');
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            rows << QStringLiteral("<cut short>");
        return rows;
    };
    QStringList text;
    for (const QString& table :
         rowsOf("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name")) {
        QStringList rows = rowsOf("SELECT * FROM \"" + table.toUtf8().replace('"', "\"\"") + '"');
        rows.sort();
        text << table + QStringLiteral(": ") + rows.join(u'\n');
    }
    sqlite3_close(db);
    return text.join(u'\n');
}

// A start's compaction of a database on an exFAT stick, cut off in the middle of the rename that
// puts its copy in place (before the rename's first disk write, after its first, after its
// second, as the server answers) or once its copy is written, with and without a closed
// database of the user's called TMP.MDB beside it: the stick is put back, and the next start
// opens the database whole with every row; nothing of the compaction is left, and TMP.MDB is
// kept byte for byte.
TEST(Startup, AStartsCompactionCutOnAStickIsFinishedByTheNextStart) {
    QL_SKIP_WITHOUT_STICKS();
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    struct Row {
        int writes;     // -1: cut once the copy is written
        bool neighbour; // a database of the user's called TMP.MDB lies beside it
    };
    QList<Row> rows;
    for (const bool neighbour : {false, true})
        for (const int writes : {-1, 0, 1, 2, 9})
            rows.append({writes, neighbour});
    QStringList failedRows;
    for (const Row& row : rows) {
        const QString name =
            (row.writes < 0 ? QStringLiteral("cut once the copy is written")
                            : QStringLiteral("cut in the rename, writes %1").arg(row.writes)) +
            (row.neighbour ? QStringLiteral(", beside TMP.MDB") : QString());
        SCOPED_TRACE(name.toStdString());
        AppHome home;
        CaseBlindDisk stick(home.path(), CaseBlindDisk::Kind::Exfat);
        if (!stick.available())
            GTEST_SKIP() << stick.why().toStdString();
        const QString folder = stick.folder();
        const QString database = folder + QStringLiteral("/Firma.mdb");
        const QString neighbour = folder + QStringLiteral("/TMP.MDB");
        ASSERT_TRUE(QFile::copy(home.database(), database));
        if (row.neighbour) {
            ASSERT_TRUE(QFile::copy(home.database(), neighbour));
        }
        const QByteArray neighbourBytes = file_conditions::readBytes(neighbour);
        const QString before = everyRowOf(database);
        ASSERT_TRUE(before.size() > 100) << before.toStdString();
        AppHome::setMachine(QStringLiteral("NAME"), database);
        AppHome::setMachine(QStringLiteral("Last Compact"), QStringLiteral("01/01/2025"));
        frmMain::setTodaySource([] { return QDate(2025, 6, 15); });
        QStringList faults;
        if (row.writes < 0) {
            JetEngine::instance().setCompactFaultHook([&](JetEngine::CompactStep step) {
                if (step == JetEngine::CompactStep::CopyWritten)
                    stick.cutOff();
            });
        } else {
            ASSERT_TRUE(stick.cutInTheNextRename("Firma.mdb", row.writes));
        }
        {
            ScopedMessageAnswers answers;
            ASSERT_TRUE(AppHome::start());
            modMain::Shutdown();
        }
        JetEngine::instance().setCompactFaultHook({});
        if (row.writes >= 0 && !stick.cutInARename())
            faults << QStringLiteral("the compaction renamed nothing to Firma.mdb");
        ASSERT_TRUE(stick.pull());
        ASSERT_TRUE(stick.plugIn());
        {
            ScopedMessageAnswers answers;
            ASSERT_TRUE(AppHome::start());
            if (!modMain::MainWindow())
                faults << QStringLiteral("the next start ended: ") +
                              (answers.count() ? answers.last().title + u' ' + answers.last().prompt
                                               : home.logLines().join(u' ').right(300));
            modMain::Shutdown();
        }
        if (everyRowOf(database) != before)
            faults << QStringLiteral("the database is not whole: ") + everyRowOf(database).left(80);
        if (row.neighbour && file_conditions::readBytes(neighbour) != neighbourBytes)
            faults << QStringLiteral("TMP.MDB is gone or changed");
        QStringList expected{QStringLiteral("Firma.mdb"), QStringLiteral("Firma.mdb.lock")};
        if (row.neighbour)
            expected << QStringLiteral("TMP.MDB") << QStringLiteral("TMP.MDB.lock");
        QStringList left = file_conditions::namesIn(folder);
        for (const QString& kept : expected)
            left.removeAll(kept);
        if (!left.isEmpty())
            faults << QStringLiteral("left: ") + left.join(u' ');
        if (!faults.isEmpty())
            failedRows << name + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
    }
    std::printf("%lld of %lld rows failed\n", qlonglong(failedRows.size()), qlonglong(rows.size()));
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
}

// A start's compaction on an exFAT stick cut once its copy is kept (the stick cut off as it
// answers the rename of the copy to its kept name), the stick put back, and then the database
// written by something that knows no kept files (an earlier version of the program adds rows),
// or left as it was with the setting spelling the database FIRMA.MDB where the stick lists
// Firma.mdb. The next start, with no compaction due, keeps a database written since, leaves the
// kept copy under its name and tells the user in words naming both; a database left as it was gets
// its copy under any spelling, nothing left beside it. What the cut compaction said is wholly in
// German, the user's language here.
TEST(Startup, AKeptCopyOfTheDatabaseNeverGoesOverOneWrittenSince) {
    QL_SKIP_WITHOUT_STICKS();
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const struct Row {
        const char* name;
        bool writtenSince;
        const char* setting; // how the setting spells the database
    } rows[] = {
        {"written since by an earlier version", true, "Firma.mdb"},
        {"left as it was, the setting spelling FIRMA.MDB", false, "FIRMA.MDB"},
        {"written since, the setting spelling FIRMA.MDB", true, "FIRMA.MDB"},
    };
    QStringList failedRows;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppHome home;
        CaseBlindDisk stick(home.path(), CaseBlindDisk::Kind::Exfat);
        if (!stick.available())
            GTEST_SKIP() << stick.why().toStdString();
        const QString folder = stick.folder();
        const QString database = folder + QStringLiteral("/Firma.mdb");
        const QString setting = folder + u'/' + QLatin1String(row.setting);
        ASSERT_TRUE(QFile::copy(home.database(), database));
        AppHome::setMachine(QStringLiteral("NAME"), setting);
        AppHome::setMachine(QStringLiteral("Last Compact"), QStringLiteral("01/01/2025"));
        frmMain::setTodaySource([] { return QDate(2025, 6, 15); });
        // The first rename once the copy is written is the one to its kept name.
        JetEngine::instance().setCompactFaultHook([&](JetEngine::CompactStep step) {
            if (step == JetEngine::CompactStep::CopyWritten)
                stick.cutInTheNextRename(QByteArray(), 9);
        });
        // What the cut compaction says is wholly in the user's language (German here): the
        // cause, where the new file is kept, and that the earlier one may be unchanged.
        QString cutWords;
        {
            ScopedMessageAnswers answers;
            ASSERT_TRUE(AppHome::start());
            modMain::Shutdown();
            cutWords = answers.count() ? answers.last().prompt : QString();
        }
        JetEngine::instance().setCompactFaultHook({});
        ASSERT_TRUE(stick.cutInARename());
        ASSERT_TRUE(stick.pull());
        ASSERT_TRUE(stick.plugIn());
        QStringList faults;
        if (!cutWords.contains(QStringLiteral(" kann nicht ersetzt werden: ")) ||
            cutWords.contains(QStringLiteral("Cannot")) ||
            cutWords.contains(QStringLiteral("The new file")))
            faults << QStringLiteral("the cut was told: ") + cutWords;
        QString kept;
        for (const QString& name : file_conditions::namesIn(folder))
            if (name.startsWith(QLatin1String("Firma.mdb.kept.")) &&
                !name.endsWith(QLatin1String(".rec")))
                kept = name;
        ASSERT_FALSE(kept.isEmpty()) << file_conditions::namesIn(folder).join(u' ').toStdString();
        if (row.writtenSince) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(database).constData(), &db,
                                      SQLITE_OPEN_READWRITE, nullptr),
                      SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db,
                                   "CREATE TABLE Seither (Nr INTEGER);"
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                   "FROM n WHERE i < 25) INSERT INTO Seither SELECT i FROM n;",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
        }
        const QString expected = everyRowOf(database);
        // No compaction due: the start's finish alone meets the kept copy.
        AppHome::setMachine(QStringLiteral("Last Compact"), QStringLiteral("15/06/2025"));
        {
            ScopedMessageAnswers answers;
            ASSERT_TRUE(AppHome::start());
            if (!modMain::MainWindow())
                faults << QStringLiteral("the next start ended: ") +
                              (answers.count() ? answers.last().title + u' ' + answers.last().prompt
                                               : home.logLines().join(u' ').right(300));
            modMain::Shutdown();
            bool told = false;
            for (int i = 0; i < answers.count(); ++i) {
                const bool ofTheKeptCopy = answers.requests().at(i).prompt.contains(database) &&
                                           answers.requests().at(i).prompt.contains(kept);
                told = told || ofTheKeptCopy;
                // A newer database kept is no error: its box is not titled as one.
                if (ofTheKeptCopy &&
                    answers.requests().at(i).title == modResourceString::GetResText(1065))
                    faults << QStringLiteral("the box is titled ") +
                                  answers.requests().at(i).title;
            }
            if (told != row.writtenSince)
                faults << QStringLiteral("told: ") +
                              (answers.count() ? answers.last().prompt : QStringLiteral("nothing"));
        }
        if (everyRowOf(database) != expected)
            faults << QStringLiteral("the database is not the one written since: ") +
                          everyRowOf(database).left(80);
        QStringList left = file_conditions::namesIn(folder);
        left.removeAll(QStringLiteral("Firma.mdb"));
        left.removeAll(QStringLiteral("Firma.mdb.lock"));
        if (row.writtenSince != left.contains(kept))
            faults << QStringLiteral("the kept copy ") + (row.writtenSince
                                                              ? QStringLiteral("is gone")
                                                              : QStringLiteral("is left"));
        if (!row.writtenSince && !left.isEmpty())
            faults << QStringLiteral("left: ") + left.join(u' ');
        if (!faults.isEmpty())
            failedRows << QLatin1String(row.name) + QStringLiteral(": ") +
                              faults.join(QStringLiteral("; "));
    }
    std::printf("%lld of %lld rows failed\n", qlonglong(failedRows.size()),
                qlonglong(std::size(rows)));
    EXPECT_EQ(failedRows.join(u'\n').toStdString(), "");
}

// What a cut rename on an NTFS stick (ntfs-3g) left beside the database that only a disk check
// takes away: names of the program's working files that the disk lists but cannot read, and a
// second name of the database's own file that the disk counts once (removing it removes the
// database).
static QStringList whatNeedsADiskCheck(const QString& folder, const QString& database) {
    QStringList found;
    struct stat db {};
    const bool there = ::stat(QFile::encodeName(database).constData(), &db) == 0;
    // As the folder lists them: a listing that looks at each name leaves out what it cannot.
    QStringList listed;
    if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = ::readdir(dir))
            listed << QFile::decodeName(entry->d_name);
        ::closedir(dir);
    }
    for (const QString& name : listed) {
        if (!name.startsWith(QStringLiteral("Firma.mdb.")) ||
            name == QStringLiteral("Firma.mdb.lock"))
            continue;
        const QByteArray path = QFile::encodeName(folder + u'/' + name);
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) {
            if (errno == EIO)
                found << name;
            continue;
        }
        if (there && st.st_dev == db.st_dev && st.st_ino == db.st_ino && st.st_nlink < 2) {
            found << name;
            continue;
        }
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        char byte = 0;
        if (fd < 0 ? errno == EIO : ::pread(fd, &byte, 1, 0) < 0 && errno == EIO)
            found << name;
        if (fd >= 0)
            ::close(fd);
    }
    return found;
}

// One row: the rename (a name ending in "*" for every name that begins so) and the disk writes
// let through before the cut.
struct NtfsCut {
    const char* rename;
    int writes;
};

class StartupNtfsCut : public ::testing::TestWithParam<NtfsCut> {};

// A start's compaction of a database on an NTFS stick cut in a rename: in the one of its copy to
// the kept name (after some of its first disk writes), or in the one onto the database late,
// after 12 to 16 writes, where ntfs-3g leaves the copy's name as a second name of the database's
// file. The stick put back, each of three later starts with a compaction due opens the database
// whole with every row, and tells what stands on the disk that only a disk check takes away,
// naming it.
TEST_P(StartupNtfsCut, AStartsCompactionCutOnAnNtfsStickLeavesEveryLaterStartOpenAndTold) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a disk needs root";
    if (const QString why = CaseBlindDisk::whyNoWatchOfRenames(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const NtfsCut row = GetParam();
    QTemporaryDir place;
    CaseBlindDisk stick(place.path(), CaseBlindDisk::Kind::Ntfs);
    if (!stick.available())
        GTEST_SKIP() << stick.why().toStdString();
    AppHome home;
    const QString folder = stick.folder() + QStringLiteral("/row");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString database = folder + QStringLiteral("/Firma.mdb");
    ASSERT_TRUE(QFile::copy(home.database(), database));
    const QString before = everyRowOf(database);
    AppHome::setMachine(QStringLiteral("NAME"), database);
    AppHome::setMachine(QStringLiteral("Last Compact"), QStringLiteral("01/01/2025"));
    frmMain::setTodaySource([] { return QDate(2025, 6, 15); });
    ASSERT_TRUE(stick.cutInTheNextRename(row.rename, row.writes));
    {
        ScopedMessageAnswers answers;
        ASSERT_TRUE(AppHome::start());
        modMain::Shutdown();
    }
    QStringList faults;
    if (!stick.cutInARename())
        faults << QStringLiteral("not cut");
    ASSERT_TRUE(stick.pull());
    ASSERT_TRUE(stick.plugIn());
    QStringList left;
    for (int start = 1; start <= 3; ++start) {
        // What the disk shows now that only a disk check takes away: told by this start.
        const QStringList odd = whatNeedsADiskCheck(folder, database);
        for (const QString& one : odd)
            if (!left.contains(one))
                left << one;
        AppHome::setMachine(QStringLiteral("Last Compact"), QStringLiteral("01/01/2025"));
        ScopedMessageAnswers answers;
        ASSERT_TRUE(AppHome::start());
        QString said;
        for (int i = 0; i < answers.count(); ++i)
            said += answers.requests().at(i).prompt + u'|';
        if (!modMain::MainWindow())
            faults << QStringLiteral("start %1 ended: %2").arg(start).arg(said);
        modMain::Shutdown();
        for (const QString& stray : odd)
            if (!said.contains(folder + u'/' + stray) || !said.contains(QStringLiteral("chkdsk")))
                faults << QStringLiteral("start %1 did not tell of %2: %3")
                              .arg(start)
                              .arg(stray, said);
        if (everyRowOf(database) != before)
            faults << QStringLiteral("after start %1 the database is not whole: %2")
                          .arg(start)
                          .arg(everyRowOf(database).left(80));
    }
    std::printf("left what needs a disk check: %s\n", qPrintable(left.join(u' ')));
    EXPECT_EQ(faults.join(u'\n').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    OnAnNtfsStick, StartupNtfsCut,
    ::testing::Values(NtfsCut{"Firma.mdb.kept.*", 1}, NtfsCut{"Firma.mdb.kept.*", 3},
                      NtfsCut{"Firma.mdb.kept.*", 5}, NtfsCut{"Firma.mdb.kept.*", 7},
                      NtfsCut{"Firma.mdb", 12}, NtfsCut{"Firma.mdb", 14}, NtfsCut{"Firma.mdb", 16}),
    [](const ::testing::TestParamInfo<NtfsCut>& info) {
        return std::string(info.param.rename[9] == 0 ? "OntoTheDatabase" : "ToTheKeptName") +
               "CutAfter" + std::to_string(info.param.writes) + "Writes";
    });

// A start beside a database called TMP.MDB that another program holds open, with a compaction
// due: the database is compacted without waiting for the other program's file, which stays
// as it was.
TEST(Startup, AStartBesideAnOpenTmpMdbCompactsWithoutWaiting) {
    AppHome home;
    const QString neighbour =
        QFileInfo(home.database()).absoluteDir().filePath(QStringLiteral("TMP.MDB"));
    ASSERT_TRUE(QFile::copy(home.database(), neighbour));
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        clsDatabase held;
        char c = held.Initialize(neighbour, QString(), QString(), QString(), true, false) &&
                         held.OpenDatabase(true, false, true)
                     ? 'o'
                     : 'x';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'o');
    const QByteArray neighbourBytes = file_conditions::readBytes(neighbour);
    frmMain::setTodaySource([] { return QDate(2025, 6, 15); });
    AppHome::setMachine(QStringLiteral("Last Compact"), QStringLiteral("01/01/2025"));
    bool waited = false;
    // A start that would wait is stopped there and fails the test, rather than hanging it.
    JetEngine::instance().setCompactFaultHook([&](JetEngine::CompactStep step) {
        if (step == JetEngine::CompactStep::WaitingForCopy) {
            waited = true;
            throw JetError(3043, QStringLiteral("waits for another program's database"));
        }
    });
    {
        ScopedMessageAnswers answers;
        ASSERT_TRUE(AppHome::start());
        EXPECT_NE(modMain::MainWindow(), nullptr);
        EXPECT_TRUE(home.logLines().contains(QStringLiteral("Database compacted")))
            << home.logLines().join(u'\n').toStdString();
        if (modMain::MainWindow())
            modMain::Shutdown();
    }
    JetEngine::instance().setCompactFaultHook({});
    EXPECT_FALSE(waited);
    EXPECT_EQ(AppHome::machine(QStringLiteral("Last Compact")), QStringLiteral("15/06/2025"));
    (void)!::write(release[1], "g", 1);
    ::close(release[1]);
    ::close(ready[0]);
    ::waitpid(other, nullptr, 0);
    EXPECT_TRUE(file_conditions::readBytes(neighbour) == neighbourBytes)
        << "another program's database changed";
}

TEST(Startup, AnOldDataVersionIsReportedAndTheStartGoesOn) {
    const struct {
        const char* version;
        bool box;
    } cases[] = {{"070500", true}, {"080000", false}, {"090000", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        AppHome home;
        {
            clsDatabase db;
            ASSERT_TRUE(
                db.Initialize(home.database(), QString(), QString(), QString(), true, false));
            ASSERT_TRUE(db.OpenDatabase(true, false, true));
            db.SetUserDefined(QStringLiteral("KR_QLVersion"), QString::fromLatin1(c.version));
            ASSERT_EQ(db.UserDefined(QStringLiteral("KR_QLVersion")),
                      QString::fromLatin1(c.version));
        }
        ScopedMessageAnswers answers;
        ASSERT_TRUE(AppHome::start());
        ASSERT_NE(modMain::MainWindow(), nullptr);
        ASSERT_EQ(answers.count(), c.box ? 1 : 0);
        if (c.box) {
            EXPECT_EQ(answers.last().prompt, QStringLiteral("Invalid Version of Date Base: ") +
                                                 QString::fromLatin1(c.version));
        }
        modMain::Shutdown();
    }
}

TEST(Startup, ALastUsedClientThatIsGoneFallsBackToTheFirstAndOffersTheChoice) {
    AppHome home;
    AppHome::setUser(QStringLiteral("LastUsedClient"), 99999);
    AppHome::setUser(QStringLiteral("ShowClientSelection"), 0);
    frmMain window;
    ASSERT_TRUE(window.Load());
    EXPECT_NE(modGlobal::CurrentClientId(), 99999);
    EXPECT_FALSE(modGlobal::CurrentClientName().isEmpty());
    EXPECT_TRUE(modGlobal::ClientSelectionDue());
}

TEST(Startup, SADPurgeDateUsesTheAbsoluteIntervalAndWritesTheDefault) {
    AppHome home;
    AppHome::setMachineLong(QStringLiteral("Purge SAD Archive Interval [d]"), -10);
    const QDate today(2025, 6, 15);
    EXPECT_EQ(frmMain::GetSADPurgeDate(today), QDate(2025, 6, 5));
    AppHome fresh;
    EXPECT_EQ(frmMain::GetSADPurgeDate(today), QDate(2025, 5, 6));
    EXPECT_EQ(modRegistryApp::GetPurgeSADArchiveInterval(), 40);
}

TEST(Startup, CancelledLoginEndsTheProgramWithoutCountingIt) {
    AppHome home(TestDatabase::basicFixture(), true);
    bool loginShown = false;
    bool adminCheck = true;
    // Answer the modal login window the start opens: cancel it.
    ShownWindows answer([&](QWidget* window) {
        if (auto* login = qobject_cast<frmLogin*>(window)) {
            loginShown = true;
            adminCheck = login->AdminCheck();
            login->reject();
        }
    });
    ASSERT_TRUE(AppHome::start());
    EXPECT_TRUE(loginShown);
    EXPECT_FALSE(adminCheck);
    EXPECT_EQ(modMain::MainWindow(), nullptr);
    EXPECT_EQ(modMain::ExitCode(), 0);
    EXPECT_FALSE(modRegistryApp::GetProgramCalls().has_value());
    const QStringList lines = home.logLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Unload Main Window")));
    EXPECT_FALSE(lines.contains(QStringLiteral("Show main window")));
}

namespace {

// The stored form of workspace credentials under one key, as hexadecimal digits.
QString storedCredentials(int key, const QString& text) {
    clsEncryption scrambler;
    scrambler.Key(int16_t(key));
    QString hex;
    for (QChar c : scrambler.StoredForm(text))
        hex +=
            QStringLiteral("%1").arg(clsEncryption::ansiCode(c), 2, 16, QLatin1Char('0')).toUpper();
    return hex;
}

} // namespace

TEST(Startup, WorkspaceCredentialsComeFromTheMachineSettingAndAreCheckedAgainstTheWorkgroup) {
    const struct {
        const char* name;
        QString storedText;
        bool opens;
    } cases[] = {
        {"right account", QStringLiteral("qlworkspSecret-Pass13"), true},
        {"wrong password", QStringLiteral("qlworkspSecret-Pass99"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppHome home;
        const QString workgroup = home.path() + QStringLiteral("/system.mdw");
        QString error;
        ASSERT_TRUE(WorkgroupFile::create(workgroup, &error)) << error.toStdString();
        ASSERT_TRUE(WorkgroupFile::addAccount(workgroup, QStringLiteral("qlworksp"),
                                              QStringLiteral("Secret-Pass13"), &error));
        AppHome::setMachine(QStringLiteral("SystemDB"), workgroup);
        // Every stored form unscrambles to the same account, whichever is drawn.
        const QString forms = storedCredentials(17, c.storedText) + QStringLiteral(";") +
                              storedCredentials(200, c.storedText);
        ASSERT_EQ(forms.size(), 44 * 2 + 1);
        AppHome::setMachine(QStringLiteral("Workspace Credentials"), forms);
        ScopedMessageAnswers answers;
        ASSERT_TRUE(AppHome::start());
        EXPECT_EQ(modMain::MainWindow() != nullptr, c.opens);
        EXPECT_EQ(answers.count(), c.opens ? 0 : 1);
        EXPECT_EQ(modMain::ExitCode(), c.opens ? 0 : 1);
        bool logged = false;
        for (const QString& line : home.logLines())
            logged |= line.startsWith(QStringLiteral("Database could not be initialized! "));
        EXPECT_EQ(logged, !c.opens);
        modMain::Shutdown();
    }
}

TEST(Startup, TheStartPurgesOnlySADRowsOlderThanTheInterval) {
    AppHome home;
    AppHome::setMachineLong(QStringLiteral("Purge SAD Archive Interval [d]"), -10);
    frmMain::setTodaySource([] { return QDate(2025, 6, 15); });
    {
        clsDatabase db;
        ASSERT_TRUE(db.Initialize(home.database(), QString(), QString(), QString(), true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        for (const char* day : {"#5/1/2025#", "#6/4/2025#", "#6/5/2025#", "#6/20/2025#"})
            ASSERT_TRUE(db.Execute(
                QStringLiteral("INSERT INTO SADArchive (SAD_ContractId, SAD_DueDate) VALUES (1, ") +
                QString::fromLatin1(day) + QStringLiteral(");")));
    }
    ASSERT_TRUE(AppHome::start());
    ASSERT_NE(modMain::MainWindow(), nullptr);
    std::shared_ptr<JetRecordset> rs;
    ASSERT_TRUE(modGlobal::Database()->OpenRecordset(
        rs, QStringLiteral("SELECT SAD_DueDate FROM SADArchive ORDER BY SAD_DueDate;"), 4));
    QStringList left;
    for (; !rs->IsEOF(); rs->MoveNext())
        left << rs->Fields(QStringLiteral("SAD_DueDate"))
                    .Value()
                    .toDate()
                    .date()
                    .toString(Qt::ISODate);
    EXPECT_EQ(left, (QStringList{"2025-06-05", "2025-06-20"}));
}

TEST(Startup, TheStartFinishesOrderFileHandOversACrashInterrupted) {
    AppHome home;
    const QString folder = QFileInfo(home.database()).absolutePath() + QStringLiteral("/orders");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString written = folder + QStringLiteral("/written.dta");
    const QString unwritten = folder + QStringLiteral("/unwritten.dta");
    auto put = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    {
        clsDatabase db;
        ASSERT_TRUE(db.Initialize(home.database(), QString(), QString(), QString(), true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        // Killed after the commit of one order and before the commit of another; the pending
        // files and the temporary as the writer leaves them (marked as its own).
        const auto leavePending = [](const QString& target) {
            UserFileWriter writer;
            ASSERT_TRUE(writer.open(target) && writer.write("complete") && writer.commitPending());
            writer.keepPending();
        };
        OrderFileHandOver done(db);
        ASSERT_TRUE(done.Begin(1, written));
        leavePending(written);
        ASSERT_TRUE(db.BeginTrans());
        ASSERT_TRUE(done.MarkWritten());
        ASSERT_TRUE(db.CommitTrans());
        OrderFileHandOver lost(db);
        ASSERT_TRUE(lost.Begin(2, unwritten));
        leavePending(unwritten);
        ASSERT_FALSE(work_files::leaveKilledTemporary(unwritten).isEmpty());
        // A file of the user's whose name only looks like the writer's stays.
        put(unwritten + QStringLiteral(".tmp.x1Y2z3"), "mine");
    }
    ASSERT_TRUE(AppHome::start());
    ASSERT_NE(modMain::MainWindow(), nullptr);
    EXPECT_EQ(
        QDir(folder).entryList(QDir::Files | QDir::Hidden),
        (QStringList{QStringLiteral("unwritten.dta.tmp.x1Y2z3"), QStringLiteral("written.dta")}));
}

// An order marked written whose folder lies on another disk than the one the write began on
// (its stick taken away, the mount folder left): the start keeps the entry and tells the user,
// who would otherwise send nothing and not know why.
TEST(Startup, TheStartTellsOfAnOrderFileThatWaitsForItsDisk) {
    AppHome home;
    const QString folder = QFileInfo(home.database()).absolutePath() + QStringLiteral("/orders");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString written = folder + QStringLiteral("/written.dta");
    {
        clsDatabase db;
        ASSERT_TRUE(db.Initialize(home.database(), QString(), QString(), QString(), true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        OrderFileHandOver done(db);
        ASSERT_TRUE(done.Begin(1, written));
        UserFileWriter writer;
        ASSERT_TRUE(writer.open(written) && writer.write("complete") && writer.commitPending());
        writer.keepPending();
        ASSERT_TRUE(db.BeginTrans());
        ASSERT_TRUE(done.MarkWritten());
        ASSERT_TRUE(db.CommitTrans());
        // As recorded on a stick mounted at a folder that now holds the disk beneath.
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE OrderFileHandOvers SET OFH_Disk = "
                                              "'exfat /media/stick';")));
    }
    ScopedMessageAnswers answers;
    ASSERT_TRUE(AppHome::start());
    ASSERT_NE(modMain::MainWindow(), nullptr);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().style & MQLGlobal::vbExclamation);
    EXPECT_TRUE(answers.last().prompt.contains(QStringLiteral("/media/stick")))
        << answers.last().prompt.toStdString();
    // Nothing is put in place on the disk beneath: the pending file waits for its own.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("written.dta.pending")});
}

// The box of an order that waits for its disk names the order and its file, in the usual case
// (the desktop took the mount folder away with the stick) as where the mount folder stays or
// another disk is there. No (the default) keeps it waiting, asked again at the next start; Yes
// lets it go: the entry is dropped, the order stays recorded as written (it can be written
// again), the complete file on the disk the program cannot see is left as it is, and the next
// start asks nothing.
TEST(Startup, TheBoxOfAnOrderThatWaitsForItsDiskNamesItAndLetsItGo) {
    const struct {
        const char* name;
        bool folderGone; // else the folder lies on another disk than recorded
        bool letGo;
    } cases[] = {
        {"the folder gone with the stick, kept waiting", true, false},
        {"the folder gone with the stick, let go", true, true},
        {"another disk at the folder, kept waiting", false, false},
        {"another disk at the folder, let go", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppHome home;
        const QString folder =
            QFileInfo(home.database()).absolutePath() + QStringLiteral("/orders");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString written = folder + QStringLiteral("/written.dta");
        const auto journal = [&home] {
            clsDatabase db;
            EXPECT_TRUE(
                db.Initialize(home.database(), QString(), QString(), QString(), true, false));
            EXPECT_TRUE(db.OpenDatabase(false, false, true));
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db.Database()->handle(), "SELECT COUNT(*) FROM OrderFileHandOvers",
                               -1, &st, nullptr);
            int entries = -1;
            if (st && sqlite3_step(st) == SQLITE_ROW)
                entries = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
            return entries;
        };
        {
            clsDatabase db;
            ASSERT_TRUE(
                db.Initialize(home.database(), QString(), QString(), QString(), true, false));
            ASSERT_TRUE(db.OpenDatabase(true, false, true));
            ASSERT_TRUE(db.Execute(QStringLiteral(
                "INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, ORD_State, ORD_Type) "
                "VALUES (4711, 1, '24031299', 1, 0);")));
            OrderFileHandOver done(db);
            ASSERT_TRUE(done.Begin(4711, written));
            UserFileWriter writer;
            ASSERT_TRUE(writer.open(written) && writer.write("complete") && writer.commitPending());
            writer.keepPending();
            ASSERT_TRUE(db.BeginTrans());
            ASSERT_TRUE(done.MarkWritten());
            ASSERT_TRUE(db.CommitTrans());
            if (!c.folderGone) {
                ASSERT_TRUE(db.Execute(QStringLiteral(
                    "UPDATE OrderFileHandOvers SET OFH_Disk = 'exfat /media/stick';")));
            }
        }
        const QString away = folder + QStringLiteral(".pulled");
        if (c.folderGone) {
            ASSERT_TRUE(QDir().rename(folder, away));
        }
        {
            ScopedMessageAnswers answers({c.letGo ? MQLGlobal::vbYes : MQLGlobal::vbNo});
            ASSERT_TRUE(AppHome::start());
            ASSERT_NE(modMain::MainWindow(), nullptr);
            ASSERT_EQ(answers.count(), c.letGo ? 2 : 1);
            const MQLGlobal::MessageRequest& box = answers.requests().first();
            EXPECT_TRUE(box.style & MQLGlobal::vbExclamation);
            EXPECT_EQ(box.style & 7, MQLGlobal::vbYesNo);
            EXPECT_TRUE(box.style & MQLGlobal::vbDefaultButton2);
            EXPECT_TRUE(box.prompt.contains(written)) << box.prompt.toStdString();
            EXPECT_TRUE(box.prompt.contains(QStringLiteral("24031299")))
                << box.prompt.toStdString();
            if (c.letGo) {
                EXPECT_TRUE(answers.last().prompt.contains(written))
                    << answers.last().prompt.toStdString();
            }
            modMain::Shutdown();
        }
        EXPECT_EQ(journal(), c.letGo ? 0 : 1);
        // The complete file where the program could not see it: as it was.
        EXPECT_EQ(QDir(c.folderGone ? away : folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("written.dta.pending")});
        ScopedMessageAnswers again;
        ASSERT_TRUE(AppHome::start());
        ASSERT_NE(modMain::MainWindow(), nullptr);
        EXPECT_EQ(again.count(), c.letGo ? 0 : 1);
        if (HasFatalFailure())
            return;
    }
}

TEST(Startup, MoneyIsAvailableWhenTheOfcCommandCanBeRead) {
    const struct {
        const char* name;
        bool key;
        bool value;
        bool available;
        bool logged;
    } cases[] = {
        {"no key", false, false, false, false},
        {"key without command", true, false, false, true},
        {"key with command", true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppHome home;
        if (c.key) {
            clsRegistry key;
            ASSERT_TRUE(key.Initialize(HKEY_CLASSES_ROOT,
                                       QStringLiteral("ofc.Document\\shell\\Open\\Command")));
            if (c.value) {
                ASSERT_TRUE(key.SetString(QString(), QStringLiteral("money \"%1\"")));
            }
        }
        modGlobal::SetMoneyAvailable(!c.available);
        ASSERT_TRUE(AppHome::start());
        ASSERT_NE(modMain::MainWindow(), nullptr);
        EXPECT_EQ(modGlobal::MoneyAvailable(), c.available);
        EXPECT_EQ(home.logLines().contains(QStringLiteral("MS Money available")), c.logged);
        modMain::Shutdown();
    }
}

TEST(Startup, LoginAsAUserWithoutTheLastClientMakesHisFirstClientCurrent) {
    const struct {
        const char* user;
        long client;
        const char* description;
        long clientCount;
        bool middlePicture;
    } cases[] = {
        {"RBE", 3, "Dritter Mandant", 1, true}, // authorised only on client 3
        {"ADMIN", 1, "Hauptmandant", 2, true},  // the last client stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        AppHome home(TestDatabase::basicFixture(), true);
        {
            clsDatabase db;
            ASSERT_TRUE(
                db.Initialize(home.database(), QString(), QString(), QString(), true, false));
            ASSERT_TRUE(db.OpenDatabase(true, false, true));
            for (const char* sql :
                 {"INSERT INTO Clients (CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId) "
                  "VALUES (3, 'Dritt AG', 'Dritter Mandant', 1);",
                  "INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_AccountNr, DEB_CurrencyCode) "
                  "VALUES (9, 3, '80-2-5', 'CHF');",
                  "DELETE FROM Authorisations WHERE AUT_UserId = 3;",
                  "INSERT INTO Authorisations (AUT_UserId, AUT_DebitorId, AUT_Right) "
                  "VALUES (3, 9, 1);"})
                ASSERT_TRUE(db.Execute(QString::fromLatin1(sql))) << sql;
        }
        AppHome::setUser(QStringLiteral("LastUsedClient"), 1);
        AppHome::setUser(QStringLiteral("ShowClientSelection"), 0);
        ShownWindows answer([&](QWidget* modal) {
            if (auto* login = qobject_cast<frmLogin*>(modal)) {
                login->txtUSR_ShortName()->setText(QString::fromLatin1(c.user));
                login->cmdConfirm_Click();
            } else if (auto* choice = qobject_cast<frmSelectClient*>(modal)) {
                choice->cmdCancel_Click(); // not expected: shows as a failed start
            }
        });
        ASSERT_TRUE(AppHome::start());
        frmMain* main = modMain::MainWindow();
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(modGlobal::CurrentClientId(), c.client);
        EXPECT_EQ(modGlobal::CurrentClientDescription(), QString::fromLatin1(c.description));
        EXPECT_EQ(modGlobal::ClientCount(), c.clientCount);
        EXPECT_EQ(main->findChild<QLabel*>(QStringLiteral("imgPreparePayments"))->isVisible(),
                  c.middlePicture);
        modMain::Shutdown();
    }
}
