#pragma once
// The kinds of target that every writer of a file the user names must refuse, for the tables of
// the program's writers and of the connectors' ESR download: a file the program keeps (the
// database by its name or a link, its journal, the print database, the settings, the log),
// something that is no regular file (a FIFO, a socket, a folder) and a name in a folder that is
// not there. With what a table checks afterwards: the target's state and the database's rows.

#include "MLog.h"
#include "RegistryHive.h"
#include "UnixSocketFile.h"
#include "modRegistryApp.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>

enum class Target {
    Database,
    LinkToDatabase,
    Journal,
    PrintDatabase,
    Settings,
    Log,
    Fifo,
    Socket,
    Folder,
    MissingFolder
};

inline constexpr Target kAllTargets[] = {Target::Database, Target::LinkToDatabase,
                                         Target::Journal,  Target::PrintDatabase,
                                         Target::Settings, Target::Log,
                                         Target::Fifo,     Target::Socket,
                                         Target::Folder,   Target::MissingFolder};

inline const char* targetName(Target t) {
    switch (t) {
    case Target::Database:
        return "Database";
    case Target::LinkToDatabase:
        return "LinkToDatabase";
    case Target::Journal:
        return "Journal";
    case Target::PrintDatabase:
        return "PrintDatabase";
    case Target::Settings:
        return "Settings";
    case Target::Log:
        return "Log";
    case Target::Fifo:
        return "Fifo";
    case Target::Socket:
        return "Socket";
    case Target::Folder:
        return "Folder";
    case Target::MissingFolder:
        return "MissingFolder";
    }
    return "";
}

// What a name is: its type and, for a regular file, its bytes ("" when there is nothing).
inline QByteArray stateOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    QByteArray state = QByteArray::number(st.st_mode & S_IFMT, 8);
    if (S_ISREG(st.st_mode)) {
        QFile f(path);
        state += ':' + (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>"));
    }
    return state;
}

// After a refused write: the kept file still holds what it held. The program itself writes its
// settings and log meanwhile, so those are checked by a value and by their earlier lines; the
// database is checked by its rows (databaseContent).
inline void expectTargetKept(Target t, const QString& target, const QByteArray& before) {
    if (t == Target::Settings) {
        QString value;
        EXPECT_TRUE(
            modRegistryApp::GetRegString(QStringLiteral("Options"), QStringLiteral("Kept"), value));
        EXPECT_EQ(value, QStringLiteral("still here"));
    } else if (t == Target::Log) {
        EXPECT_TRUE(stateOf(target).startsWith(before)) << "the log was replaced";
    } else if (t != Target::Database && t != Target::LinkToDatabase) {
        EXPECT_EQ(stateOf(target), before) << "the target changed";
    }
}

// The database read on its own connection: every order and payment state, or the error.
inline QString databaseContent(const QString& path) {
    sqlite3* db = nullptr;
    QString out;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("<cannot open>");
    }
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT 'P', PAY_Id, PAY_State FROM Payments UNION ALL "
                      "SELECT 'O', ORD_Id, ORD_State FROM Orders ORDER BY 1, 2";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        out = QStringLiteral("<error> ") + QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out += QStringLiteral("%1%2=%3 ")
                       .arg(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                       .arg(sqlite3_column_int(st, 1))
                       .arg(sqlite3_column_int(st, 2));
        if (rc != SQLITE_DONE)
            out += QStringLiteral("<error> ") + QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Every target, for a database in a home folder: the FIFO, the socket, the folder and the link
// are made in the home folder and stay while the object lives; the settings and the log are
// the program's own.
class TargetFiles {
public:
    TargetFiles(const QString& home, const QString& database) : m_home(home), m_database(database) {
        m_socket = std::make_unique<UnixSocketFile>(file("s.out"));
        m_made = m_socket->bound() &&
                 ::mkfifo(QFile::encodeName(file("pipe.out")).constData(), 0600) == 0 &&
                 QDir().mkpath(file("folder.out")) && QFile::link(database, file("link.out"));
    }
    bool made() const { return m_made; }

    QString pathOf(Target t) const {
        switch (t) {
        case Target::Database:
            return m_database;
        case Target::LinkToDatabase:
            return file("link.out");
        case Target::Journal:
            return m_database + QStringLiteral("-journal");
        case Target::PrintDatabase:
            return QDir(QFileInfo(m_database).absolutePath())
                .filePath(QStringLiteral("print90.db"));
        case Target::Settings:
            return RegistryHives::filePath(HKEY_CURRENT_USER);
        case Target::Log:
            return MLog::logFilePath();
        case Target::Fifo:
            return file("pipe.out");
        case Target::Socket:
            return file("s.out");
        case Target::Folder:
            return file("folder.out");
        case Target::MissingFolder:
            return file("none/x.out");
        }
        return QString();
    }

private:
    QString file(const char* name) const {
        return QDir(m_home).filePath(QString::fromLatin1(name));
    }

    QString m_home;
    QString m_database;
    std::unique_ptr<UnixSocketFile> m_socket;
    bool m_made = false;
};
