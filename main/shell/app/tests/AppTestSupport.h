#pragma once
// A home folder with the settings and the database the program starts from, and helpers to
// run the start-up in this process.

#include "DbResources.h"
#include "MLog.h"
#include "TempHome.h"
#include "clsRegistry.h"
#include "frmMain.h"
#include "modGlobal.h"
#include "modMain.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

inline const QString kMachineRoot = QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\");

// A number the user's Options key holds (the shared window placement, for one); none when the
// key or the value is missing.
inline std::optional<qint32> storedOption(const char* name) {
    clsRegistry registry;
    qint32 value = 0;
    if (!registry.RegOpen(HKEY_CURRENT_USER,
                          modRegistryApp::GetRegistryRoot() + QStringLiteral("Options")) ||
        !registry.GetLong(QLatin1String(name), value))
        return std::nullopt;
    return value;
}

class AppHome {
public:
    explicit AppHome(DatabaseKind kind = DatabaseKind::Demo, bool log = true) {
        m_database = m_home.file(QStringLiteral("quillora.db"));
        QString error;
        if (!createDatabaseFile(m_database, kind, &error))
            throw std::runtime_error(error.toStdString());
        init(log);
    }
    AppHome(const QString& dataSql, bool log) {
        m_database = m_home.file(QStringLiteral("quillora.db"));
        QString error;
        if (!createDatabaseFile(m_database, dataSql, &error))
            throw std::runtime_error(error.toStdString());
        init(log);
    }
    ~AppHome() {
        modMain::Shutdown();
        frmMain::setTodaySource({});
        frmMain::setCommandLine({});
        MLog::SetLogging(false);
    }
    QString path() const { return m_home.path(); }
    QString database() const { return m_database; }

    static void setMachine(const QString& name, const QString& text) {
        modRegistryApp::SetRegString(QStringLiteral("Database"), name, text, kMachineRoot,
                                     HKEY_LOCAL_MACHINE);
    }
    static void setMachineLong(const QString& name, qint32 value) {
        modRegistryApp::SetRegLong(QStringLiteral("Database"), name, value, kMachineRoot,
                                   HKEY_LOCAL_MACHINE);
    }
    static QString machine(const QString& name) {
        QString text;
        modRegistryApp::GetRegString(QStringLiteral("Database"), name, text, kMachineRoot,
                                     HKEY_LOCAL_MACHINE);
        return text;
    }
    static void setUser(const QString& name, qint32 value) {
        modRegistryApp::SetRegLong(QStringLiteral("Options"), name, value);
    }

    // The log lines without their time stamps (this process's log unless a file is named).
    QStringList logLines(const QString& logFile = QString()) const {
        QFile file(logFile.isEmpty() ? MLog::logFilePath() : logFile);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromLatin1(raw).trimmed();
            if (!line.isEmpty())
                lines << line.mid(20); // "dd/mm/yyyy hh:nn:ss "
        }
        return lines;
    }

    // Runs the start as the program does and waits for the start-up run to end.
    static bool start() {
        modMain::StartApplication();
        return QTest::qWaitFor([] { return modMain::StartupFinished(); }, 60000);
    }

private:
    void init(bool log) {
        modGlobal::ResetSession();
        MLog::SetLogging(false);
        setMachine(QStringLiteral("NAME"), m_database);
        modRegistryApp::SetRegLong(QStringLiteral("Main"), QStringLiteral("Log"), log ? 1 : 0,
                                   kMachineRoot, HKEY_LOCAL_MACHINE);
        // No reminder or client choice unless a test asks for it.
        setUser(QStringLiteral("RemindPayments"), 0);
    }

    TempHome m_home;
    QString m_database;
};
