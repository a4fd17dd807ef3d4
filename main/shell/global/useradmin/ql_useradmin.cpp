// ql-useradmin: the user administration on the command line. It holds the database
// exclusively while it runs, so the program cannot open it meanwhile.
//
// The commands and their arguments are listed by "ql-useradmin --help".
//
// The database defaults to the machine setting Database\NAME; the workgroup file to
// Database\SystemDB; the workspace password comes from QUILLORA_WORKSPACE_PASSWORD.

#include "UserAdministration.h"
#include "clsDatabase.h"
#include "modRegistryApp.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Returns the exit code so that main can report and leave in one statement. Code 2 is used for
// mistakes on the command line, the default 1 for a database that is missing or cannot be opened
// and for a command that fails.
int failWith(const QString& text, int code = 1) {
    std::fprintf(stderr, "ql-useradmin: %s\n", text.toLocal8Bit().constData());
    return code;
}

// One line from standard input, without echo when it is a terminal.
QString readPassword() {
    // The prompt goes to standard error, which keeps it out of redirected output.
    std::fprintf(stderr, "Password: ");
    std::fflush(stderr);
    termios saved{};
    // Both tests must succeed, because without the saved settings the echo could not be restored.
    // Piped input fails the first one and is read as it comes.
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios quiet = saved;
        // Clears the echo bit alone; line editing stays on, so the user can still correct the
        // entry before pressing Enter.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // The user's Enter was not echoed either, so the line break is written here.
        std::fprintf(stderr, "\n");
    }
    // The bytes are taken as UTF-8, and trimming also removes the carriage return of a piped line
    // that ends in CR LF.
    return QString::fromUtf8(line.c_str()).trimmed();
}

// One entry serves both the help text and the argument check in main, so the two cannot drift
// apart.
struct Command {
    const char* name;
    // The size of this list is the exact number of arguments main accepts after the command.
    QStringList arguments; // in order, all required
    // Empty when the command has no options, but never null, since usage reads its first
    // character.
    const char* options;
    const char* what;
    const char* example;
};

// Built on the first call and kept until the program ends, so main can hold a pointer into it. A
// new command needs an entry here and its own branch in main, where the last else treats whatever
// is left as grant.
const QList<Command>& commands() {
    static const QList<Command> list{
        {"list",
         {},
         "",
         "lists the users: short name, name, first name, A for administrators",
         "ql-useradmin list"},
        {"add",
         {QStringLiteral("SHORT")},
         "[--name TEXT] [--first-name TEXT] [--admin] [--banks] [--creditors] [--countries] "
         "[--archive]",
         "adds a user without a password; the options give his name and what he may do",
         "ql-useradmin add HMU --name Muster --first-name Hans --banks"},
        {"remove",
         {QStringLiteral("SHORT")},
         "",
         "removes the user and his rights",
         "ql-useradmin remove HMU"},
        {"password",
         {QStringLiteral("SHORT")},
         "",
         "sets the password, read from standard input (an empty line: no password)",
         "ql-useradmin password HMU"},
        {"grant",
         {QStringLiteral("SHORT"), QStringLiteral("DEBITOR_ID"), QStringLiteral("RIGHT")},
         "",
         "gives the right on a debit account: 1 enter, 2 first signature, 3 release; 0 takes "
         "it away",
         "ql-useradmin grant HMU 2 3"},
    };
    return list;
}

QString usage() {
    QString text = QStringLiteral(
        "Usage: ql-useradmin [--database FILE] COMMAND ARGUMENTS...\n"
        "Maintains the users of Quillora and their rights on debit accounts. The database is\n"
        "held exclusively while the command runs, so Quillora cannot open it meanwhile.\n\n"
        "Commands:\n");
    // Each command takes three lines, for example "remove SHORT" followed by its indented
    // description and example.
    for (const Command& c : commands()) {
        QString line = QStringLiteral("  ") + QLatin1String(c.name);
        for (const QString& argument : c.arguments)
            line += QLatin1Char(' ') + argument;
        if (*c.options)
            line += QLatin1Char(' ') + QLatin1String(c.options);
        text += line + QStringLiteral("\n      ") + QLatin1String(c.what) +
                QStringLiteral("\n      example: ") + QLatin1String(c.example) +
                QStringLiteral("\n");
    }
    text += QStringLiteral(
        "\nOptions:\n"
        "  --database FILE   the database file; without it the machine setting Database\\NAME\n"
        "  -h, --help        shows this text\n"
        "\nThe workspace password comes from the environment variable "
        "QUILLORA_WORKSPACE_PASSWORD.\n");
    return text;
}

} // namespace

// Checks the command and the number of arguments before it opens the database, so a mistyped call
// does not lock anyone out. One command runs per call, and its result decides the exit code.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ql-useradmin"));
    QCommandLineParser parser;
    // Declared as an ordinary option, so the parser merely records it and the text printed is the
    // one usage builds from the command table.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows the commands"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database file"),
                                      QStringLiteral("file"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Last name"),
                                  QStringLiteral("text"));
    const QCommandLineOption firstName(QStringLiteral("first-name"), QStringLiteral("First name"),
                                       QStringLiteral("text"));
    const QCommandLineOption admin(QStringLiteral("admin"), QStringLiteral("Administrator"));
    const QCommandLineOption banks(QStringLiteral("banks"), QStringLiteral("May edit banks"));
    const QCommandLineOption creditors(QStringLiteral("creditors"),
                                       QStringLiteral("May edit beneficiaries"));
    const QCommandLineOption countries(QStringLiteral("countries"),
                                       QStringLiteral("May edit countries"));
    const QCommandLineOption archive(QStringLiteral("archive"),
                                     QStringLiteral("May open the archive"));
    parser.addOptions(
        {help, database, name, firstName, admin, banks, creditors, countries, archive});
    // parse returns False on an error, where process would end the program itself; this way the
    // message goes through failWith with code 2.
    if (!parser.parse(app.arguments()))
        return failWith(parser.errorText() + QStringLiteral("\n\n") + usage(), 2);
    // Tested before a command is demanded, so --help works on its own.
    if (parser.isSet(help)) {
        std::printf("%s", usage().toUtf8().constData());
        return 0;
    }

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return failWith(QStringLiteral("missing COMMAND\n\n") + usage(), 2);
    // Lower case makes LIST and list the same command; the error message below still shows what
    // was typed.
    const QString command = args.value(0).toLower();
    const Command* known = nullptr;
    for (const Command& c : commands())
        if (command == QLatin1String(c.name))
            known = &c;
    if (!known)
        return failWith(QStringLiteral("unknown command '%1'\n\n").arg(args.value(0)) + usage(), 2);
    const QString example = QStringLiteral("\nexample: ") + QLatin1String(known->example);
    // The first positional argument is the command itself, hence the minus one. "grant HMU 2" has
    // three entries, so two arguments against the three required, and index 2 names RIGHT as the
    // missing one.
    if (args.size() - 1 < known->arguments.size())
        return failWith(QStringLiteral("%1: missing argument %2")
                                .arg(command, known->arguments.at(args.size() - 1)) +
                            example,
                        2);
    // "remove HMU X" has two arguments where one is expected; index 1 + 1 picks X for the message.
    if (args.size() - 1 > known->arguments.size())
        return failWith(QStringLiteral("%1: too many arguments ('%2' is not expected)")
                                .arg(command, args.at(known->arguments.size() + 1)) +
                            example,
                        2);

    const QString file =
        parser.isSet(database) ? parser.value(database) : modRegistryApp::GetDatabaseName();
    if (file.isEmpty())
        return failWith(QStringLiteral("No database: give --database or set Database\\NAME"));
    clsDatabase db;
    // OpenDatabase runs only after Initialize has succeeded, and a failure of either gives the
    // same message with the database's own error.
    if (!db.Initialize(file, modRegistryApp::GetSystemDatabase(), QStringLiteral("admin"),
                       qEnvironmentVariable("QUILLORA_WORKSPACE_PASSWORD"), true, false) ||
        !db.OpenDatabase(true, false, true))
        return failWith(QStringLiteral("Cannot open %1 exclusively: %2 (#%3)")
                            .arg(file, db.LastErrorDescription())
                            .arg(db.LastError()));

    // Keeps a reference to db, which therefore has to be declared first and outlive it.
    UserAdministration users(db);
    bool ok = false;
    if (command == QLatin1String("list")) {
        QStringList lines;
        ok = users.ListUsers(lines);
        // After a failed ListUsers the list is still empty, so nothing is printed before the
        // error.
        for (const QString& line : lines)
            std::printf("%s\n", line.toUtf8().constData());
    } else if (command == QLatin1String("add")) {
        UserAdministration::Access access;
        access.administrator = parser.isSet(admin);
        access.banks = parser.isSet(banks);
        access.creditors = parser.isSet(creditors);
        access.countries = parser.isSet(countries);
        access.archive = parser.isSet(archive);
        // The argument count was matched against the table above, so the fixed indexes here and in
        // the other branches are in range. Names that were not given arrive as empty strings.
        ok = users.AddUser(args[1], parser.value(name), parser.value(firstName), access);
    } else if (command == QLatin1String("remove")) {
        ok = users.RemoveUser(args[1]);
    } else if (command == QLatin1String("password")) {
        // Never on the command line, where every user of the machine could read it.
        ok = users.SetPassword(args[1], readPassword());
    } else {
        // Separate flags are needed because 0 is a valid right and also what a failed conversion
        // returns. "2x" is refused here with code 2, while a number out of range such as 7 passes
        // and is refused by Grant with code 1.
        bool idOk = false;
        bool rightOk = false;
        const long debitorId = args[2].toLong(&idOk);
        const int right = args[3].toInt(&rightOk);
        if (!idOk || !rightOk)
            return failWith(QStringLiteral("grant: DEBITOR_ID and RIGHT are numbers") + example, 2);
        ok = users.Grant(args[1], debitorId, right);
    }
    if (!ok)
        return failWith(users.LastErrorDescription());
    return 0;
}
