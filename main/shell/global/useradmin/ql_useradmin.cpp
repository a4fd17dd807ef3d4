// ql-useradmin: the user administration on the command line. It holds the database
// exclusively while it runs, so the program cannot open it meanwhile.
//
//   ql-useradmin [--database FILE] list
//   ql-useradmin [--database FILE] add SHORT [--name N] [--first-name F]
//                [--admin] [--banks] [--creditors] [--countries] [--archive]
//   ql-useradmin [--database FILE] remove SHORT
//   ql-useradmin [--database FILE] password SHORT      (new password read from standard input)
//   ql-useradmin [--database FILE] grant SHORT DEBITOR_ID RIGHT   (1 to 3; 0 takes it away)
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

int failWith(const QString& text, int code = 1) {
    std::fprintf(stderr, "ql-useradmin: %s\n", text.toLocal8Bit().constData());
    return code;
}

// One line from standard input, without echo when it is a terminal.
QString readPassword() {
    std::fprintf(stderr, "Password: ");
    std::fflush(stderr);
    termios saved{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    return QString::fromUtf8(line.c_str()).trimmed();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ql-useradmin"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Users and their rights on debit accounts"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("list, add, remove, password or grant"));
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
    parser.addOptions({database, name, firstName, admin, banks, creditors, countries, archive});
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0).toLower();
    const QHash<QString, int> arity{{QStringLiteral("list"), 1},
                                    {QStringLiteral("add"), 2},
                                    {QStringLiteral("remove"), 2},
                                    {QStringLiteral("password"), 2},
                                    {QStringLiteral("grant"), 4}};
    if (!arity.contains(command) || args.size() != arity.value(command))
        return failWith(parser.helpText(), 2);

    const QString file =
        parser.isSet(database) ? parser.value(database) : modRegistryApp::GetDatabaseName();
    if (file.isEmpty())
        return failWith(QStringLiteral("No database: give --database or set Database\\NAME"));
    clsDatabase db;
    if (!db.Initialize(file, modRegistryApp::GetSystemDatabase(), QStringLiteral("admin"),
                       qEnvironmentVariable("QUILLORA_WORKSPACE_PASSWORD"), true, false) ||
        !db.OpenDatabase(true, false, true))
        return failWith(QStringLiteral("Cannot open %1 exclusively: %2 (#%3)")
                            .arg(file, db.LastErrorDescription())
                            .arg(db.LastError()));

    UserAdministration users(db);
    bool ok = false;
    if (command == QLatin1String("list")) {
        QStringList lines;
        ok = users.ListUsers(lines);
        for (const QString& line : lines)
            std::printf("%s\n", line.toUtf8().constData());
    } else if (command == QLatin1String("add")) {
        UserAdministration::Access access;
        access.administrator = parser.isSet(admin);
        access.banks = parser.isSet(banks);
        access.creditors = parser.isSet(creditors);
        access.countries = parser.isSet(countries);
        access.archive = parser.isSet(archive);
        ok = users.AddUser(args[1], parser.value(name), parser.value(firstName), access);
    } else if (command == QLatin1String("remove")) {
        ok = users.RemoveUser(args[1]);
    } else if (command == QLatin1String("password")) {
        // Never on the command line, where every user of the machine could read it.
        ok = users.SetPassword(args[1], readPassword());
    } else {
        bool idOk = false;
        bool rightOk = false;
        const long debitorId = args[2].toLong(&idOk);
        const int right = args[3].toInt(&rightOk);
        if (!idOk || !rightOk)
            return failWith(QStringLiteral("DEBITOR_ID and RIGHT are numbers"), 2);
        ok = users.Grant(args[1], debitorId, right);
    }
    if (!ok)
        return failWith(users.LastErrorDescription());
    return 0;
}
