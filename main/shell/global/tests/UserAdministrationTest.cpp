/*
 * Checks user maintenance from both sides: through UserAdministration on an open connection, and
 * through the command line tools run as separate processes. What is written is then verified with
 * LoginCheck, so a password counts as stored correctly when a login accepts it. The tool needs the
 * database for itself, so the tests connect only when it should be refused or has ended. The last
 * tests look at exit codes, help text and error messages and need no database.
 */
#include "SessionTestSupport.h"

#include "LoginCheck.h"
#include "PasswordHash.h"
#include "UserAdministration.h"
#include "modGlobalSession.h"

#include <QProcess>

namespace {

class UserAdministrationTest : public SessionTest {
protected:
    QString storedPassword(const QString& shortName) {
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(db.OpenRecordset(rs,
                                     QStringLiteral("SELECT USR_Password FROM Users WHERE "
                                                    "USR_ShortName='") +
                                         shortName + QStringLiteral("'"),
                                     Jet::dbOpenSnapshot));
        return rs && !rs->IsEOF() ? rs->Value(0).toString() : QStringLiteral("<none>");
    }
    // Finds the id by logging in with an empty password. It therefore works only for users whose
    // stored password is empty; an unknown user gives 0, and so does a wrong password.
    long idOf(const QString& shortName) {
        return LoginCheck::check(db, shortName, QString(), false).userId;
    }
};

TEST_F(UserAdministrationTest, UsersAddedHereLogInAndSeeTheirAccounts) {
    UserAdministration admin(db);
    admin.setHashIterations(1000);
    // The spaces are trimmed and the letters raised, so " neu " is stored as "NEU".
    ASSERT_TRUE(admin.AddUser(QStringLiteral(" neu "), QStringLiteral("D'Arc"),
                              QStringLiteral("Jeanne"), {}))
        << admin.LastErrorDescription().toStdString();
    EXPECT_EQ(storedPassword(QStringLiteral("NEU")), QString()); // kept in capitals, no password
    // Three refusals: a short name already taken, one of 7 characters where the login box takes 6,
    // and one that is empty after trimming.
    EXPECT_FALSE(admin.AddUser(QStringLiteral("NEU"), QString(), QString(), {}));
    EXPECT_FALSE(admin.AddUser(QStringLiteral("SIEBENX"), QString(), QString(), {}));
    EXPECT_FALSE(admin.AddUser(QStringLiteral("  "), QString(), QString(), {}));
    ASSERT_TRUE(admin.AddUser(QStringLiteral("O'K"), QString(), QString(), {}));
    EXPECT_GT(idOf(QStringLiteral("O'K")), 0);

    // Typed in lower case, stored for the capitals the login types.
    ASSERT_TRUE(admin.SetPassword(QStringLiteral("neu"), QStringLiteral("geheim")));
    const QString stored = storedPassword(QStringLiteral("NEU"));
    // The stored text has to be the hash and must not contain the password itself.
    EXPECT_TRUE(PasswordHash::IsHashedForm(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("GEHEIM")));
    EXPECT_TRUE(
        LoginCheck::check(db, QStringLiteral("NEU"), QStringLiteral("GEHEIM"), false).valid);
    EXPECT_FALSE(
        LoginCheck::check(db, QStringLiteral("NEU"), QStringLiteral("geheim"), false).valid);
    // 25 characters is one more than the login's password box accepts, so such a password could
    // never be typed.
    EXPECT_FALSE(admin.SetPassword(QStringLiteral("NEU"), QString(25, QLatin1Char('X'))));
    EXPECT_FALSE(admin.SetPassword(QStringLiteral("NIEMAND"), QStringLiteral("X")));
    // An empty password is stored as empty text and not as the hash of nothing. It also makes
    // idOf() usable again for this user.
    ASSERT_TRUE(admin.SetPassword(QStringLiteral("NEU"), QString()));
    EXPECT_EQ(storedPassword(QStringLiteral("NEU")), QString());

    // Kept now because the name no longer leads to an id once the user is removed, and the
    // authorisations are counted by id further down.
    const long id = idOf(QStringLiteral("NEU"));
    // Rights 0 to 3 are accepted, 4 and -1 are not, and neither is the unknown account 99. Account
    // 3 is granted 3, then 1, then 0.
    struct Grant {
        long debitor;
        int right;
        bool ok;
    } grants[] = {{2, 2, true},  {3, 3, true},   {3, 1, true},  {3, 0, true},
                  {2, 4, false}, {99, 1, false}, {4, -1, false}};
    for (const Grant& g : grants)
        EXPECT_EQ(admin.Grant(QStringLiteral("NEU"), g.debitor, g.right), g.ok)
            << g.debitor << "/" << g.right;
    ASSERT_TRUE(modGlobal::RebuildUserDebitors(id));
    // A later grant replaces the earlier one and right 0 takes the account away, so account 3 is
    // gone. Account 2 keeps right 2 because the attempt to give it 4 was refused.
    EXPECT_EQ(userDebitors(db), (QMap<long, long>{{2, 2}}));

    QStringList lines;
    ASSERT_TRUE(admin.ListUsers(lines));
    // A line holds short name, last name, first name and an administrator mark, separated by tabs.
    // The tabs stay when a field is empty, as for the missing first name of ADMIN.
    EXPECT_TRUE(lines.contains(QStringLiteral("NEU\tD'Arc\tJeanne\t")));
    EXPECT_TRUE(lines.contains(QStringLiteral("ADMIN\tAdministrator\t\tA")));

    ASSERT_TRUE(admin.RemoveUser(QStringLiteral("NEU")));
    EXPECT_EQ(idOf(QStringLiteral("NEU")), 0);
    std::shared_ptr<JetRecordset> rs;
    // Removing a user has to take the authorisations along; rows left behind would still carry the
    // old id.
    ASSERT_TRUE(
        db.OpenRecordset(rs,
                         QStringLiteral("SELECT Count(*) FROM Authorisations WHERE AUT_UserId=") +
                             QString::number(id),
                         Jet::dbOpenSnapshot));
    EXPECT_EQ(rs->Value(0).toLong(), 0);
    EXPECT_FALSE(admin.RemoveUser(QStringLiteral("NEU")));
}

// Keeps the tool waiting at its password prompt and tries to open the same file meanwhile. The
// order matters: connecting before the prompt appears could get in ahead of the tool.
TEST(UserAdministrationTool, HoldsTheDatabaseExclusivelyWhileItRuns) {
    TestDatabase testDb{TestDatabase::basicFixture()};
    QProcess tool;
    tool.start(QStringLiteral(QL_USERADMIN_PATH),
               {QStringLiteral("--database"), testDb.path(), QStringLiteral("password"),
                QStringLiteral("hmu")});
    ASSERT_TRUE(tool.waitForStarted(60000));
    // waitForReadyRead() reports data of the current read channel only, and the prompt is written
    // to standard error.
    tool.setReadChannel(QProcess::StandardError);
    // The prompt comes once the database is open.
    QByteArray prompt;
    // The prompt may arrive in pieces, so they are collected until it is complete. The loop also
    // ends when the tool stops or stays silent for 60 seconds, and the check below then fails.
    while (!prompt.contains("Password:") && tool.waitForReadyRead(60000))
        prompt += tool.readAllStandardError();
    ASSERT_TRUE(prompt.contains("Password:")) << prompt.constData();
    // Neither a shared nor an exclusive opening may succeed while the tool holds the file.
    for (bool exclusive : {false, true}) {
        clsDatabase other;
        ASSERT_TRUE(other.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                     exclusive, false));
        EXPECT_FALSE(other.OpenDatabase(exclusive, false, true));
        EXPECT_EQ(other.LastError(), 3356);
    }
    // The line break completes the password and closing the channel tells the tool that no more
    // input follows.
    tool.write("neu 1\n");
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();

    clsDatabase db;
    openShared(db, testDb.path());
    // The user given as "hmu" was found as HMU, and "neu 1" was stored in capitals with its inner
    // space kept.
    EXPECT_TRUE(LoginCheck::check(db, QStringLiteral("HMU"), QStringLiteral("NEU 1"), false).valid);

    // A refused command says why and fails.
    QProcess bad;
    bad.start(QStringLiteral(QL_USERADMIN_PATH),
              {QStringLiteral("--database"), testDb.path(), QStringLiteral("grant"),
               QStringLiteral("HMU"), QStringLiteral("2"), QStringLiteral("9")});
    ASSERT_TRUE(bad.waitForFinished(60000));
    // The database is held by this test's shared connection, so the tool cannot open it.
    EXPECT_NE(bad.exitCode(), 0);
    EXPECT_TRUE(bad.readAllStandardError().contains("3356"));
}

} // namespace

namespace {

struct ToolRun {
    int exitCode;
    QString out;
    QString err;
};

// Runs a tool to its end and collects its output. Standard input is closed at once, so a tool that
// reads from it meets the end of input instead of waiting. A tool that does not start or takes
// over 20 seconds gives exit code -1, which matches none of the codes expected below.
ToolRun runTool(const char* program, const QStringList& arguments) {
    QProcess tool;
    tool.start(QLatin1String(program), arguments);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(20000))
        return {-1, {}, {}};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

} // namespace

TEST(CommandLineTools, HelpListsEveryCommandWithArgumentsAndAnExample) {
    const ToolRun admin = runTool(QL_USERADMIN_PATH, {QStringLiteral("--help")});
    EXPECT_EQ(admin.exitCode, 0);
    // The line break at the end of some entries makes sure that nothing follows the listed
    // arguments.
    for (const char* line :
         {"  list\n", "  add SHORT [--name TEXT]", "  remove SHORT\n", "  password SHORT\n",
          "  grant SHORT DEBITOR_ID RIGHT\n", "example: ql-useradmin grant HMU 2 3",
          "example: ql-useradmin add HMU", "--database FILE"})
        EXPECT_TRUE(admin.out.contains(QLatin1String(line))) << line << "\n"
                                                             << admin.out.toStdString();
    // One example for each of the five commands list, add, remove, password and grant.
    EXPECT_EQ(admin.out.count(QLatin1String("example: ")), 5);

    const ToolRun shell = runTool(QL_DBSHELL_PATH, {QStringLiteral("--help")});
    EXPECT_EQ(shell.exitCode, 0);
    for (const char* line : {"ql-dbshell FILE\n", "ql-dbshell FILE SQL...", "-DBSHARE",
                             "example: ql-dbshell quillora.db \"SELECT"})
        EXPECT_TRUE(shell.out.contains(QLatin1String(line))) << line << "\n"
                                                             << shell.out.toStdString();
}

TEST(CommandLineTools, AMissingArgumentIsNamed) {
    // The first argument not given is the one named: "grant HMU" complains about DEBITOR_ID,
    // "grant HMU 2" about RIGHT. No case names a database, so the arguments have to be checked
    // before one is needed.
    const struct {
        const char* program;
        QStringList arguments;
        const char* message;
    } cases[] = {
        {QL_USERADMIN_PATH, {}, "missing COMMAND"},
        {QL_USERADMIN_PATH, {QStringLiteral("add")}, "add: missing argument SHORT"},
        {QL_USERADMIN_PATH,
         {QStringLiteral("grant"), QStringLiteral("HMU")},
         "grant: missing argument DEBITOR_ID"},
        {QL_USERADMIN_PATH,
         {QStringLiteral("grant"), QStringLiteral("HMU"), QStringLiteral("2")},
         "grant: missing argument RIGHT"},
        {QL_USERADMIN_PATH,
         {QStringLiteral("remove"), QStringLiteral("A"), QStringLiteral("B")},
         "too many arguments ('B'"},
        {QL_USERADMIN_PATH, {QStringLiteral("drop")}, "unknown command 'drop'"},
        {QL_DBSHELL_PATH, {}, "missing argument FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ToolRun run = runTool(c.program, c.arguments);
        // Exit code 2 stands for a mistake in the command line.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
    }
}
