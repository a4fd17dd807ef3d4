/*
 * Checks the settings module against registry hives kept as text files. Most tests create a
 * TempHome, write user.reg, machine.reg or classes.reg into it, call the module's getters or
 * setters, and compare the results or the hive text afterwards. Tables pair stored text with the
 * expected value, so a new edge case usually needs just one more row. The remembered database path
 * outlives a single test, so GetDatabaseName has to run before GetDatabaseDirectory, and one check
 * runs in a process of its own.
 */
#include "modRegistryApp.h"
#include "AppError.h"
#include "HiveFixture.h"
#include "QStringPrinter.h"
#include "clsRegistry.h"

#include <QLocale>
#include <functional>
#include <sys/stat.h>

using namespace modRegistryApp;

namespace {

// Section headers that open a hive text. Value lines appended after one belong to its key until
// the next bracketed header, so a test can build a hive by plain concatenation.
const QByteArray userHeader = "[Software\\vandel\\Quillora\\9.0\\Options]\n";
const QByteArray machineHeader = "[SOFTWARE\\vandel\\Quillora\\9.0\\Main]\n";

// Turns a raised AppError into its number so that calls can be compared in a table; 0 stands for a
// call that returned normally. An exception of another type is not caught and fails the test.
long errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const AppError& e) {
        return e.Number;
    }
    return 0;
}

TEST(modRegistryApp, GetRegistryRoot) {
    // Only an empty root is replaced by the default. A given root comes back unchanged, including
    // its upper or lower case and its closing backslash.
    EXPECT_EQ(GetRegistryRoot(QString()), QStringLiteral("Software\\vandel\\Quillora\\9.0\\"));
    EXPECT_EQ(GetRegistryRoot(QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\")),
              QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\"));
    EXPECT_EQ(GetRegistryRoot(QStringLiteral("Other\\")), QStringLiteral("Other\\"));
}

TEST(modRegistryApp, RegProceduresRaiseTheirNumbers) {
    TempHome home;
    writeHive(home, "user.reg", userHeader + "\"Text\"=\"abc\"\n\"Number\"=dword:00000007\n");
    QString text;
    qint32 number = 0;
    const auto options = QStringLiteral("Options");
    EXPECT_EQ(errorOf([&] { GetRegString(options, QStringLiteral("Text"), text); }), 0);
    EXPECT_EQ(text, QStringLiteral("abc"));
    EXPECT_EQ(errorOf([&] { GetRegLong(options, QStringLiteral("Number"), number); }), 0);
    EXPECT_EQ(number, 7);
    // The lambdas capture text and number by reference, so the rows share these variables and the
    // key that a row writes stays in the hive for the checks below. A missing value and a value of
    // the wrong type both give 23001, while a key name holding a line break gives 23000 for
    // reading and writing alike.
    const struct {
        const char* what;
        std::function<void()> call;
        long error;
    } cases[] = {
        {"missing text", [&] { GetRegString(options, QStringLiteral("None"), text); }, 23001},
        {"number as text", [&] { GetRegString(options, QStringLiteral("Number"), text); }, 23001},
        {"text as number", [&] { GetRegLong(options, QStringLiteral("Text"), number); }, 23001},
        {"missing number", [&] { GetRegLong(options, QStringLiteral("None"), number); }, 23001},
        {"unusable key", [&] { GetRegLong(QStringLiteral("Bad\nKey"), QString(), number); }, 23000},
        {"unusable key on write",
         [&] { SetRegString(QStringLiteral("Bad\nKey"), QString(), text); }, 23000},
        {"write", [&] { SetRegLong(QStringLiteral("New"), QStringLiteral("N"), 5); }, 0},
    };
    // The rows run in table order, and the label names the failing row, since a bare number
    // mismatch would not tell which call raised it.
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.call), c.error) << c.what;
    // The text is still the one from the first successful read: the failed GetRegString calls in
    // the table must leave the caller's variable untouched.
    EXPECT_EQ(text, QStringLiteral("abc"));
    // Reading through the module creates a missing key, as the original did.
    clsRegistry reg;
    // Here the key New comes from the SetRegLong row of the table, so this check depends on the
    // loop having run first.
    EXPECT_TRUE(
        reg.RegOpen(HKEY_CURRENT_USER, QStringLiteral("Software\\vandel\\Quillora\\9.0\\New")));

    // A hive that cannot be written: 23000 for a missing key, 23002 for a write.
    writeHive(home, "machine.reg", machineHeader);
    // Asserted rather than expected, because the two checks below mean nothing if the hive file is
    // still writable.
    ASSERT_EQ(
        ::chmod(QFile::encodeName(home.file(QStringLiteral("machine.reg"))).constData(), 0444), 0);
    // The key Missing is not in the hive, so opening it would need a write. The failure therefore
    // shows up at the key, before any value is looked for.
    EXPECT_EQ(errorOf([&] {
                  GetRegLong(QStringLiteral("Missing"), QStringLiteral("N"), number, QString(),
                             HKEY_LOCAL_MACHINE);
              }),
              23000);
    // Main is already in the hive through machineHeader, so the key opens and the failure comes
    // only when the value is stored.
    EXPECT_EQ(errorOf([&] {
                  SetRegLong(QStringLiteral("Main"), QStringLiteral("N"), 1, QString(),
                             HKEY_LOCAL_MACHINE);
              }),
              23002);
}

TEST(modRegistryApp, GetLanguageSetting) {
    // The stored 32-bit number is read as signed and accepted only if it fits in 16 bits. Thus
    // 7fff gives 32767 and ffffffff gives -1, but 8000 is 32768 and ffff7fff is -32769, one step
    // outside either end, so both give the default 7. Text is not converted, even when it holds
    // digits.
    const struct {
        QByteArray stored;
        qint16 expected;
    } cases[] = {
        {"", 7},
        {"\"Language\"=dword:0000000c\n", 12},
        {"\"Language\"=dword:00007fff\n", 32767},
        {"\"Language\"=dword:00008000\n", 7},
        {"\"Language\"=dword:ffffffff\n", -1},
        {"\"Language\"=dword:ffff7fff\n", 7},
        {"\"Language\"=\"12\"\n", 7},
    };
    for (const auto& c : cases) {
        // A new home for each row keeps a value stored for one row from answering the next.
        TempHome home;
        writeHive(home, "user.reg", userHeader + c.stored);
        EXPECT_EQ(GetLanguageSetting(7), c.expected) << c.stored.toStdString();
    }
    // This home starts without a user.reg written by the test, so the setter has to bring the key
    // and the value into being itself.
    TempHome home;
    SetLanguageSetting(16);
    EXPECT_EQ(GetLanguageSetting(7), 16);
}

TEST(modRegistryApp, GetInstallDirectory) {
    // The stored path is trimmed and gets a closing slash unless it already ends in a slash or
    // backslash. A blank text counts as stored and gives an empty result; only a missing value or
    // one that is not text gives the default. The C++ literal doubles the backslashes already
    // doubled in the hive, so four in the source are one in the path.
    const struct {
        QByteArray stored;
        const char* expected;
    } cases[] = {
        {"\"Install Directory\"=\"  /opt/quillora  \"\n", "/opt/quillora/"},
        {"\"Install Directory\"=\"/opt/quillora/\"\n", "/opt/quillora/"},
        {"\"Install Directory\"=\"C:\\\\Quillora\\\\\"\n", "C:\\Quillora\\"},
        {"\"Install Directory\"=\"   \"\n", ""},
        {"\"Install Directory\"=\"\"\n", ""},
        {"\"Install Directory\"=dword:00000001\n", "<default>"},
        {"", "<default>"},
    };
    for (const auto& c : cases) {
        TempHome home;
        writeHive(home, "machine.reg", machineHeader + c.stored);
        EXPECT_EQ(GetInstallDirectory(QStringLiteral("<default>")), QString::fromLatin1(c.expected))
            << c.stored.toStdString();
    }
}

// The module remembers the last database path for the whole process, so this runs in a
// fresh process of its own.
TEST(modRegistryApp, GetDatabaseDirectoryBeforeAnyGetDatabaseNameIsEmpty) {
    // The threadsafe style starts the test program anew for the child instead of just forking, so
    // no path remembered by an earlier test is carried over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The hive does hold a NAME, so an empty result proves that GetDatabaseDirectory does not read
    // it by itself. The inner block ends the TempHome before std::exit, which does not destroy
    // local objects, and the exit code carries the result back to the parent.
    EXPECT_EXIT(
        {
            bool empty = false;
            {
                TempHome home;
                writeHive(home, "machine.reg",
                          "[SOFTWARE\\vandel\\Quillora\\9.0\\Database]\n\"NAME\"=\"/data/q.db\"\n");
                empty = GetDatabaseDirectory().isEmpty();
            }
            std::exit(empty ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(modRegistryApp, DatabaseGettersOpenWithoutCreating) {
    TempHome home;
    // With no machine hive at all, the defaults come back, and fallback.db has no folder part to
    // report.
    EXPECT_EQ(GetDatabaseName(QStringLiteral("fallback.db")), QStringLiteral("fallback.db"));
    EXPECT_EQ(GetDatabaseDirectory(), QString());
    EXPECT_EQ(GetSystemDatabase(QStringLiteral("sys")), QStringLiteral("sys"));
    // Unlike a read through GetRegLong, which creates a missing key, these getters must leave no
    // hive file behind.
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("machine.reg"))));
    // The folder is what stands before the last separator, whichever kind that is: the mixed path
    // is cut at its final slash and keeps its backslash. A bare file name gives an empty folder.
    const struct {
        const char* name;
        const char* directory;
    } cases[] = {
        {"/home/anna/.local/share/quillora/Quillora.db", "/home/anna/.local/share/quillora"},
        {"C:\\Programme\\Quillora\\Quillora.mdb", "C:\\Programme\\Quillora"},
        {"/data\\mixed/q.db", "/data\\mixed"},
        {"Quillora.db", ""},
    };
    for (const auto& c : cases) {
        // Each pass replaces the machine hive. Backslashes in the path are doubled because the
        // hive text uses them as its escape character.
        writeHive(home, "machine.reg",
                  QByteArray("[SOFTWARE\\vandel\\Quillora\\9.0\\Database]\n\"NAME\"=\"") +
                      QByteArray(c.name).replace("\\", "\\\\") +
                      "\"\n\"SystemDB\"=\"/data/system.mdw\"\n");
        // This call must come before GetDatabaseDirectory, which answers from the path remembered
        // here, not from the new hive.
        EXPECT_EQ(GetDatabaseName(QString(), QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\"),
                                  HKEY_LOCAL_MACHINE),
                  QString::fromLatin1(c.name));
        EXPECT_EQ(GetDatabaseDirectory(), QString::fromLatin1(c.directory)) << c.name;
        EXPECT_EQ(GetSystemDatabase(), QStringLiteral("/data/system.mdw"));
    }
}

TEST(modRegistryApp, NamedGettersFallBackToTheirDefaults) {
    TempHome home;
    // The folder expected from the DTA and EZAG getters when nothing is stored.
    const QString data = home.file(QStringLiteral("Data"));
    EXPECT_EQ(GetReportPath(QStringLiteral("/reports")), QStringLiteral("/reports"));
    EXPECT_FALSE(GetOpticalReader());
    EXPECT_FALSE(GetProcessEvents());
    EXPECT_FALSE(GetStartFormPayment());
    EXPECT_TRUE(GetRemindPayments());
    EXPECT_EQ(GetRemindPaymentsInterval(), 1);
    EXPECT_TRUE(GetShowClientSelection());
    // An empty optional tells a value that was never stored from a stored 0, which the getters
    // with a plain number as default cannot do.
    EXPECT_EQ(GetLastUsedClient(), std::nullopt);
    EXPECT_FALSE(GetAutobackup());
    EXPECT_EQ(GetAutobackupInterval(), 0);
    EXPECT_EQ(GetAutobackupPath(), QString());
    EXPECT_EQ(GetWindowState(), 0);
    EXPECT_EQ(GetWindowLeft(), std::nullopt);
    EXPECT_EQ(GetWindowTop(), std::nullopt);
    EXPECT_EQ(GetWindowWidth(), 598);
    EXPECT_EQ(GetWindowHeight(), 448);
    EXPECT_EQ(GetDTADirectory(), data);
    EXPECT_EQ(GetEZAGDirectory(), data);
    EXPECT_EQ(GetDefaultDueDateRule(), std::nullopt);
    EXPECT_EQ(GetDefaultDueDateDaysOffset(), 0);
    EXPECT_EQ(GetReportsToWindow(), std::nullopt);
    EXPECT_EQ(GetProgramCalls(), std::nullopt);
    EXPECT_FALSE(GetLogEnabled());
    EXPECT_EQ(GetURLPrefix(), QString());
    EXPECT_EQ(GetBrowserDirectory(), QString());
    EXPECT_EQ(GetMSInfoPath(), QString());
    EXPECT_FALSE(GetMoneyAvailable());
    // The machine defaults marked "written" are stored on the first read.
    EXPECT_EQ(GetCompactInterval(), 30);
    EXPECT_EQ(GetPurgeSADArchiveInterval(), 40);
    // Read only after both getters have run, since they put the values there: 30 is hex 1e and 40
    // is hex 28.
    const QByteArray machine = readHive(home, "machine.reg");
    EXPECT_TRUE(machine.contains("\"Compact Interval [d]\"=dword:0000001e\n"));
    EXPECT_TRUE(machine.contains("\"Purge SAD Archive Interval [d]\"=dword:00000028\n"));
}

TEST(modRegistryApp, NamedGettersReadStoredValues) {
    TempHome home;
    // Numbers are stored as 32-bit hex in two's complement: fffffff6 is -10 and fffffffe is -2.
    // The switches hold 1, 2 and ffffffff on purpose, because any of these must read as true.
    writeHive(home, "user.reg",
              userHeader +
                  "\"Optical Reader\"=dword:00000001\n\"ProcessEvents\"=dword:ffffffff\n"
                  "\"StartFormPayment\"=dword:00000002\n\"RemindPayments\"=dword:00000000\n"
                  "\"RemindPaymentsInterval\"=dword:00000005\n"
                  "\"ShowClientSelection\"=dword:00000000\n\"LastUsedClient\"=dword:00000003\n"
                  "\"Autobackup\"=dword:00000001\n\"AutobackupInterval\"=dword:00000003\n"
                  "\"AutobackupPath\"=\"/backup/q.bak\"\n\"Window State\"=dword:00000002\n"
                  "\"Window Left\"=dword:fffffff6\n\"Window Top\"=dword:00000014\n"
                  "\"Window Width\"=dword:00000000\n\"Window Height\"=dword:ffffffff\n"
                  "\"DTA Directory\"=\"   \"\n\"EZAG Directory\"=\" /ezag \"\n"
                  "\"DefaultDueDate\"=dword:00000003\n"
                  "\"DefaultDueDateDaysOffset\"=dword:fffffffe\n"
                  "[Software\\vandel\\Quillora\\9.0\\Reports]\n\"ToWindow\"=dword:00000002\n");
    writeHive(home, "machine.reg",
              "[SOFTWARE\\vandel\\Quillora\\9.0\\Database]\n"
              "\"Compact Interval [d]\"=dword:00000000\n"
              "\"Purge SAD Archive Interval [d]\"=dword:fffffff6\n"
              "\"ProgramCalls\"=dword:00000002\n" +
                  machineHeader +
                  "\"Log\"=dword:00000001\n"
                  "[SOFTWARE\\vandel\\Quillora\\9.0\\Reports]\n\"Path\"=\"/reports/\"\n"
                  "[SOFTWARE\\vandel\\Quillora\\9.0\\Options]\n"
                  "\"URL Prefix\"=\"--new-window\"\n\"Browser Directory\"=\"/usr/bin/firefox\"\n"
                  "[SOFTWARE\\Microsoft\\Shared Tools\\MSInfo]\n\"Path\"=\"/usr/bin/hardinfo\"\n");
    // The at sign sets the unnamed default value of the key, here the command that
    // GetMoneyAvailable needs to find.
    writeHive(home, "classes.reg", "[ofc.Document\\shell\\Open\\Command]\n@=\"money %1\"\n");
    EXPECT_TRUE(GetOpticalReader());
    EXPECT_TRUE(GetProcessEvents());
    EXPECT_TRUE(GetStartFormPayment());
    EXPECT_FALSE(GetRemindPayments());
    EXPECT_EQ(GetRemindPaymentsInterval(), 5);
    EXPECT_FALSE(GetShowClientSelection());
    EXPECT_EQ(GetLastUsedClient(), 3);
    EXPECT_TRUE(GetAutobackup());
    EXPECT_EQ(GetAutobackupInterval(), 3);
    EXPECT_EQ(GetAutobackupPath(), QStringLiteral("/backup/q.bak"));
    EXPECT_EQ(GetWindowState(), 2);
    EXPECT_EQ(GetWindowLeft(), -10);
    EXPECT_EQ(GetWindowTop(), 20);
    // The stored width 0 and height -1 are no usable sizes, so the defaults return, whereas the
    // negative left position above is kept.
    EXPECT_EQ(GetWindowWidth(), 598);
    EXPECT_EQ(GetWindowHeight(), 448);
    // A stored blank gives an empty path here and not the Data folder, which stands in only when
    // nothing is stored.
    EXPECT_EQ(GetDTADirectory(), QString());
    EXPECT_EQ(GetEZAGDirectory(), QStringLiteral("/ezag"));
    EXPECT_EQ(GetDefaultDueDateRule(), 3);
    EXPECT_EQ(GetDefaultDueDateDaysOffset(), -2);
    EXPECT_EQ(GetReportsToWindow(), 2);
    // A stored 0 is a value of its own and is not replaced by the default 30; the negative purge
    // interval is passed on unchanged as well.
    EXPECT_EQ(GetCompactInterval(), 0);
    EXPECT_EQ(GetPurgeSADArchiveInterval(), -10);
    EXPECT_EQ(GetProgramCalls(), 2);
    EXPECT_TRUE(GetLogEnabled());
    EXPECT_EQ(GetReportPath(), QStringLiteral("/reports/"));
    EXPECT_EQ(GetURLPrefix(), QStringLiteral("--new-window"));
    EXPECT_EQ(GetBrowserDirectory(), QStringLiteral("/usr/bin/firefox"));
    EXPECT_EQ(GetMSInfoPath(), QStringLiteral("/usr/bin/hardinfo"));
    EXPECT_TRUE(GetMoneyAvailable());

    // Window state values other than 0 to 2 count as 0.
    ASSERT_TRUE(SetWindowPlacement(3, 1, 2, 800, 600));
    EXPECT_EQ(GetWindowState(), 0);
    // An invalid window state does not spoil the rest of the placement: the size stored with it is
    // still used.
    EXPECT_EQ(GetWindowWidth(), 800);
    EXPECT_EQ(GetWindowHeight(), 600);
    ASSERT_TRUE(SetLastUsedClient(9));
    EXPECT_EQ(GetLastUsedClient(), 9);
    ASSERT_TRUE(SetProgramCalls(0));
    // The result is 0 and not an empty optional, so storing zero differs from never having stored
    // anything.
    EXPECT_EQ(GetProgramCalls(), 0);
    ASSERT_TRUE(SetDTADirectory(QStringLiteral("/dta")));
    EXPECT_EQ(GetDTADirectory(), QStringLiteral("/dta"));
}

TEST(modRegistryApp, LastCompactIsDayMonthYearInEveryLocale) {
    const QDate today = QDate::currentDate();
    // Only two-digit day, two-digit month and four-digit year with slashes are accepted, so
    // 03/04/2021 is 3 April. A day that does not exist, such as 29/02/2023, missing zeros, other
    // separators or a number all give today.
    const struct {
        QByteArray stored;
        QDate expected;
        bool rewritten;
    } cases[] = {
        {"\"Last Compact\"=\"03/04/2021\"\n", QDate(2021, 4, 3), false},
        {"\"Last Compact\"=\"31/12/1999\"\n", QDate(1999, 12, 31), false},
        {"\"Last Compact\"=\"29/02/2024\"\n", QDate(2024, 2, 29), false},
        {"\"Last Compact\"=\"29/02/2023\"\n", today, true},
        {"\"Last Compact\"=\"13/13/2021\"\n", today, true},
        {"\"Last Compact\"=\"2021-04-03\"\n", today, true},
        {"\"Last Compact\"=\"3/4/2021\"\n", today, true},
        {"\"Last Compact\"=\"03.04.2021\"\n", today, true},
        {"\"Last Compact\"=\"no date\"\n", today, true},
        {"\"Last Compact\"=dword:00000001\n", today, true},
        {"", today, true},
    };
    // A default-constructed QLocale takes the current default, which is put back at the end
    // because the setting holds for the whole process.
    const QLocale previous;
    for (const char* locale : {"en_US", "de_CH", "fr_CH"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const auto& c : cases) {
            TempHome home;
            writeHive(home, "machine.reg",
                      "[SOFTWARE\\vandel\\Quillora\\9.0\\Database]\n" + c.stored);
            EXPECT_EQ(GetLastCompact(), c.expected) << locale << " " << c.stored.toStdString();
            // A rejected or missing date is also replaced in the hive, so the next read finds
            // today's date as valid text.
            if (c.rewritten) {
                QString text;
                GetRegString(QStringLiteral("Database"), QStringLiteral("Last Compact"), text,
                             QString(), HKEY_LOCAL_MACHINE);
                EXPECT_EQ(text, today.toString(QStringLiteral("dd/MM/yyyy")));
            }
        }
        TempHome home;
        ASSERT_TRUE(SetLastCompact(QDate(2005, 1, 2)));
        // Day and month differ, so a swapped order would show here in the stored text and not
        // cancel out between setter and getter.
        EXPECT_TRUE(readHive(home, "machine.reg").contains("\"Last Compact\"=\"02/01/2005\""));
        EXPECT_EQ(GetLastCompact(), QDate(2005, 1, 2));
    }
    QLocale::setDefault(previous);
}

} // namespace
