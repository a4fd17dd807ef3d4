// ql-dbinit: creates new database files and workgroup files.
//   ql-dbinit empty|demo|test FILE
//   ql-dbinit workgroup FILE USER [PASSWORD]
// Without PASSWORD (or with "-") the password is read from the first line of standard input,
// so it need not appear in the process list.

#include "DbResources.h"
#include "WorkgroupFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Exit code 2 marks a wrong command line, so a script can tell it from 1, which fail returns when
// the command itself did not succeed.
int usage() {
    std::fputs("usage: ql-dbinit empty|demo|test FILE\n"
               "       ql-dbinit workgroup FILE USER [PASSWORD|-]\n"
               "The workgroup password is read from standard input when not given.\n",
               stderr);
    return 2;
}

int fail(const QString& message) {
    std::fprintf(stderr, "ql-dbinit: %s\n", qPrintable(message));
    return 1;
}

// Creates the file only when path does not exist yet, then adds the account, so repeated calls
// fill one workgroup file with several users.
int createWorkgroup(const QString& path, const QString& user, QString password) {
    QString error;
    if (!QFileInfo::exists(path) && !WorkgroupFile::create(path, &error))
        return fail(error);
    if (!WorkgroupFile::addAccount(path, user, password, &error))
        return fail(error);
    password.fill(QLatin1Char(' '));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Drops the program name, so args.at(0) is the command and args.at(1) the file.
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    const QString command = args.at(0);
    const QString path = args.at(1);

    if (command == QLatin1String("workgroup")) {
        if (args.size() < 3 || args.size() > 4)
            return usage();
        QString password;
        if (args.size() == 4 && args.at(3) != QLatin1String("-")) {
            password = args.at(3);
        } else {
            std::string line;
            std::getline(std::cin, line);
            // getline removes the "\n" but leaves the "\r" of a Windows line end: "second\r\n"
            // arrives as "second\r" and has to lose it.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            password = QString::fromStdString(line);
        }
        return createWorkgroup(path, args.at(2), password);
    }

    // An extra argument is refused here, not ignored.
    if (args.size() != 2)
        return usage();
    // Stays unset until the chain below, where an unknown command returns before kind is read.
    DatabaseKind kind;
    if (command == QLatin1String("empty"))
        kind = DatabaseKind::Empty;
    else if (command == QLatin1String("demo"))
        kind = DatabaseKind::Demo;
    else if (command == QLatin1String("test"))
        kind = DatabaseKind::Test;
    else
        return usage();
    QString error;
    if (!createDatabaseFile(path, kind, &error))
        return fail(error);
    return 0;
}
