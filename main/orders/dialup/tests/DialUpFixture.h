#pragma once
// A home folder with a dial-up phone book whose entries run the connect stand-in, and a
// driver that answers the modal windows of the code under test as they appear.

#include "MLog.h"
#include "MRAS.h"
#include "RasConnection.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "TempHome.h"
#include "clsRegistry.h"
#include "modResourceString.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

// Readable test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

inline const QString DialStandin = QStringLiteral(QL_DIAL_STANDIN);
inline const QString ProductRoot = QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\");

inline QString readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class DialUpFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RasConnection::resetConnectedEntries();
        MRAS::SetRegistryBase(QString());
        modResourceString::SetLanguage(modResourceString::LanguageEnglish);
        MLog::SetLogging(true);
        line = dir.filePath(QStringLiteral("line"));
    }
    void TearDown() override {
        MLog::SetLogging(false);
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        RasConnection::resetConnectedEntries();
    }

    // An entry dialled through the stand-in; an empty mode gives an entry without commands.
    void addEntry(const QString& name, const QString& mode, bool withStatus = true) {
        clsRegistry key;
        ASSERT_TRUE(key.Initialize(HKEY_LOCAL_MACHINE, ProductRoot + "DialUpEntries\\" + name));
        if (mode.isEmpty())
            return;
        const QString quoted = u'"' + line + u'"';
        key.SetString(QStringLiteral("Connect Command"), DialStandin);
        key.SetString(QStringLiteral("Connect Arguments"), quoted + " up " + mode);
        key.SetString(QStringLiteral("Disconnect Command"), DialStandin);
        key.SetString(QStringLiteral("Disconnect Arguments"), quoted + " down");
        if (withStatus) {
            key.SetString(QStringLiteral("Status Command"), DialStandin);
            key.SetString(QStringLiteral("Status Arguments"), quoted + " status");
        }
    }
    void setDialUpNetwork(std::optional<qint32> value) {
        clsRegistry key;
        ASSERT_TRUE(key.Initialize(HKEY_LOCAL_MACHINE, ProductRoot + "Options"));
        if (value)
            key.SetLong(QStringLiteral("DialUpNetwork"), *value);
    }
    void setEntry(const QString& entry) {
        clsRegistry key;
        ASSERT_TRUE(key.Initialize(HKEY_CURRENT_USER, ProductRoot + "Options"));
        key.SetString(QStringLiteral("DialUpNetworkEntry"), entry);
    }
    QStringList calls() const { return readFile(line + ".calls").split(u'\n', Qt::SkipEmptyParts); }
    bool lineUp() const { return QFile::exists(line); }
    QString log() const { return readFile(MLog::logFilePath()); }

    TempHome home;
    QTemporaryDir dir;
    QString line;
};

// Calls the handler with each modal window as it shows, from the window's own loop, with how
// many times a window of its name has shown; notes the object name of every modal window shown.
class ModalDriver {
public:
    using Handler = std::function<void(QWidget* window, int timesSeen)>;
    explicit ModalDriver(Handler handler = {})
        : m_handler(std::move(handler)), m_shown([this](QWidget* w) {
              if (!w->isModal())
                  return;
              seen << w->objectName();
              const int times = ++m_count[w->objectName()];
              if (m_handler)
                  m_handler(w, times);
          }) {}
    QStringList seen;

private:
    Handler m_handler;
    QHash<QString, int> m_count;
    ShownWindows m_shown;
};
