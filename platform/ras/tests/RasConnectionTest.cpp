#include "RasConnection.h"
#include "MemoryPhoneBook.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString Standin = QStringLiteral(QL_DIAL_STANDIN);

class RasConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        RasConnection::resetConnectedEntries();
        line = dir.filePath(QStringLiteral("line"));
    }
    void TearDown() override { RasConnection::resetConnectedEntries(); }

    // An entry dialled through the stand-in in the given mode.
    void addEntry(const QString& name, const QString& mode, bool withStatus = true) {
        RasEntry e;
        e.name = name;
        e.connectProgram = Standin;
        e.connectArguments = {line, QStringLiteral("up"), mode};
        e.disconnectProgram = Standin;
        e.disconnectArguments = {line, QStringLiteral("down")};
        if (withStatus) {
            e.statusProgram = Standin;
            e.statusArguments = {line, QStringLiteral("status")};
        }
        book->m_entries.insert(name, e);
    }

    // Runs the event loop until the dialling ends (connected or failed); the last signal.
    // Generous: they end as soon as what they wait for has come, however busy the machine.
    static QList<QVariant> waitForEnd(QSignalSpy& spy, int ms = 60000) {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            for (const QList<QVariant>& args : spy) {
                if (args.at(1).toInt() != 0 || args.at(0).toInt() == RasCodes::StateConnected)
                    return args;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return {};
    }

    static bool waitIdle(RasConnection& ras, int ms = 60000) {
        QElapsedTimer t;
        t.start();
        while (ras.Status() != RasCodes::StatusIdle) {
            if (t.elapsed() > ms)
                return false;
        }
        return true;
    }

    QTemporaryDir dir;
    QString line;
    std::shared_ptr<MemoryPhoneBook> book = std::make_shared<MemoryPhoneBook>();
};

TEST_F(RasConnectionTest, ConnectOutcomesMapToStatesAndErrorCodes) {
    struct Case {
        const char* mode;
        const char* password;
        qint32 error; // 0: connected
    };
    const Case cases[] = {
        {"ok", "any", 0},
        {"password=right", "right", 0},
        {"password=right", "wrong", 691}, // the command's own ERROR line
        {"error=676", "x", 676},
        {"exit=3", "x", RasCodes::ErrorUnknown}, // a plain failure
        {"exit=138", "x", RasCodes::ErrorUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        QFile::remove(line);
        addEntry(QStringLiteral("Office"), QLatin1String(c.mode));
        RasConnection ras(book);
        QSignalSpy spy(&ras, &RasConnection::Progress);
        ras.SetEntryName(QStringLiteral("Office"));
        ras.SetUserName(QStringLiteral("anna"));
        ras.SetPassword(QLatin1String(c.password));
        ASSERT_EQ(ras.Dial(), 0);
        const QList<QVariant> end = waitForEnd(spy);
        ASSERT_FALSE(end.isEmpty());
        EXPECT_EQ(end.at(1).toInt(), c.error);
        // The steps the command reported arrived first, in order.
        ASSERT_GE(spy.size(), 3);
        EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
        EXPECT_EQ(spy.at(1).at(0).toInt(), 5);
        if (c.error == 0) {
            EXPECT_EQ(end.at(0).toInt(), RasCodes::StateConnected);
            EXPECT_EQ(ras.Status(), RasCodes::StatusConnected);
            EXPECT_TRUE(ras.EnumConnections().contains(QStringLiteral("Office")));
            EXPECT_TRUE(ras.LastFailureOutput().isEmpty());
        } else {
            EXPECT_EQ(ras.Status(), RasCodes::StatusIdle);
            EXPECT_FALSE(ras.EnumConnections().contains(QStringLiteral("Office")));
        }
    }
}

TEST_F(RasConnectionTest, FailureOutputHasTheCredentialsMasked) {
    addEntry(QStringLiteral("Office"), QStringLiteral("password=right"));
    RasConnection ras(book);
    QSignalSpy spy(&ras, &RasConnection::Progress);
    ras.SetEntryName(QStringLiteral("Office"));
    ras.SetUserName(QStringLiteral("anna.meier"));
    ras.SetPassword(QStringLiteral("Geheim-42"));
    ras.SetDomain(QStringLiteral("BUERO"));
    ASSERT_EQ(ras.Dial(), 0);
    ASSERT_EQ(waitForEnd(spy).value(1).toInt(), 691);
    const QString output = ras.LastFailureOutput();
    EXPECT_TRUE(output.contains(QStringLiteral("refused with password ***")));
    EXPECT_FALSE(output.contains(QStringLiteral("Geheim-42")));
    EXPECT_FALSE(output.contains(QStringLiteral("anna.meier")));
    EXPECT_FALSE(output.contains(QStringLiteral("BUERO")));
    // The credentials never reached the command line, only its input.
    EXPECT_EQ(RasConnection::maskSecrets(QStringLiteral("ab abc"),
                                         {QStringLiteral("ab"), QStringLiteral("abc")}),
              QStringLiteral("*** ***"));
}

TEST_F(RasConnectionTest, CommandThatCannotStartIsRefusedAtOnce) {
    RasEntry e;
    e.name = QStringLiteral("Gone");
    e.connectProgram = dir.filePath(QStringLiteral("no-such-program"));
    book->m_entries.insert(e.name, e);
    RasConnection ras(book);
    ras.SetEntryName(e.name);
    EXPECT_EQ(ras.Dial(), RasCodes::ErrorDeviceNotAvailable);
    EXPECT_EQ(ras.Status(), RasCodes::StatusIdle);
}

TEST_F(RasConnectionTest, HangUpWhileDiallingStopsTheCommandWithinItsBound) {
    addEntry(QStringLiteral("Office"), QStringLiteral("slow"));
    RasConnection ras(book);
    QSignalSpy spy(&ras, &RasConnection::Progress);
    ras.SetEntryName(QStringLiteral("Office"));
    ASSERT_EQ(ras.Dial(), 0);
    EXPECT_EQ(ras.Status(), RasCodes::StatusDialling);
    ras.HangUp();
    ASSERT_TRUE(waitIdle(ras));
    QCoreApplication::processEvents();
    for (const QList<QVariant>& args : spy)
        EXPECT_EQ(args.at(1).toInt(), 0) << "a hang-up is no failure";
    // Stopped: left alone, the command would have put the line up after its ten seconds.
    EXPECT_FALSE(QFile::exists(line));
}

TEST_F(RasConnectionTest, HangUpAfterConnectTakesTheLineDown) {
    addEntry(QStringLiteral("Office"), QStringLiteral("ok"));
    RasConnection ras(book);
    QSignalSpy spy(&ras, &RasConnection::Progress);
    ras.SetEntryName(QStringLiteral("Office"));
    ASSERT_EQ(ras.Dial(), 0);
    ASSERT_EQ(waitForEnd(spy).value(0).toInt(), RasCodes::StateConnected);
    ASSERT_TRUE(QFile::exists(line));
    ras.HangUp();
    ASSERT_TRUE(waitIdle(ras));
    EXPECT_FALSE(QFile::exists(line));
    EXPECT_TRUE(ras.EnumConnections().isEmpty());
}

TEST_F(RasConnectionTest, ActiveConnections) {
    // Without a connect command the network is up; with a status command it decides;
    // without one, what this process connected counts.
    RasEntry lan;
    lan.name = QStringLiteral("LAN");
    book->m_entries.insert(lan.name, lan);
    addEntry(QStringLiteral("Checked"), QStringLiteral("ok"), true);
    addEntry(QStringLiteral("Unchecked"), QStringLiteral("ok"), false);
    RasConnection ras(book);
    EXPECT_EQ(ras.EnumEntries(), (QStringList{QStringLiteral("Checked"), QStringLiteral("LAN"),
                                              QStringLiteral("Unchecked")}));
    EXPECT_EQ(ras.EnumConnections(), QStringList{QStringLiteral("LAN")});
    QFile f(line);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(ras.EnumConnections(),
              (QStringList{QStringLiteral("Checked"), QStringLiteral("LAN")}));
    QFile::remove(line);

    QSignalSpy spy(&ras, &RasConnection::Progress);
    ras.SetEntryName(QStringLiteral("Unchecked"));
    ASSERT_EQ(ras.Dial(), 0);
    ASSERT_EQ(waitForEnd(spy).value(0).toInt(), RasCodes::StateConnected);
    EXPECT_TRUE(ras.EnumConnections().contains(QStringLiteral("Unchecked")));
}

TEST_F(RasConnectionTest, EntryWithoutCommandConnectsAtOnceAndNotifySwitchesSignalsOff) {
    RasEntry lan;
    lan.name = QStringLiteral("LAN");
    book->m_entries.insert(lan.name, lan);
    RasConnection ras(book);
    QSignalSpy spy(&ras, &RasConnection::Progress);
    ras.SetEntryName(QStringLiteral("LAN"));
    ASSERT_EQ(ras.Dial(), 0);
    EXPECT_EQ(waitForEnd(spy).value(0).toInt(), RasCodes::StateConnected);

    RasConnection quiet(book);
    QSignalSpy quietSpy(&quiet, &RasConnection::Progress);
    quiet.SetEntryName(QStringLiteral("LAN"));
    quiet.SetNotify(0);
    ASSERT_EQ(quiet.Dial(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(quietSpy.size(), 0);
}

} // namespace
