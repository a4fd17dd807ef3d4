// The talvex connector as the program meets it (created by ProgID, called by name) against the
// loopback e-banking double: the login window answered as a user would, the requests the
// server saw, the messages shown and the result code.
#include "../../common/tests/CreditsRead.h"
#include "AppError.h"
#include "ComRuntime.h"
#include "CreditReplies.h"
#include "Currency.h"
#include "DispatchTestSupport.h"
#include "FifoWatchdog.h"
#include "HostTestSupport.h"
#include "IniFile.h"
#include "JetRecordset.h"
#include "MLog.h"
#include "MQLFile.h"
#include "OutcomeWords.h"
#include "ScopedMessageAnswers.h"
#include "ScriptedServerProcess.h"
#include "ShownWindows.h"
#include "TalvexBankDouble.h"
#include "TargetKinds.h"
#include "UploadAnswers.h"
#include "V11Fixtures.h"
#include "WriteConditions.h"
#include "clsRegistry.h"
#include "modGlobal.h"
#include "modRegistryApp.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <tuple>

using ComRuntime::CallType;
using dispatchtest::DispatchFixture;
using outcomewords::Lead;
using outcomewords::told;

namespace {

// One answer to the login window. The addition goes into the field txtSupplementPassword. With
// cancel set, the Operator presses Cancel and leaves the other three values unused.
struct Login {
    QString userId, password, addition;
    bool cancel = false;
};

// What the user reads when the server went before its reply was whole.
const QString kInterrupted = QStringLiteral(
    "The connection with the bank's server was interrupted or the server did not answer in time "
    "(error 12030).\nTry again later. If a file was being sent, check in your e-banking whether "
    "it arrived before you send it again.");

// The percent sign in the password is there for the form encoding: it has to travel as %25, so the
// request carries geheim%2512. Sent as it stands, %12 would be decoded by the server as one
// control character and the password would be another one.
const Login kGood{QStringLiteral("muster1"), QStringLiteral("geheim%12"), QStringLiteral("4711")};

// Answers every login window in turn as it shows and, when asked, presses the progress window's
// abort button once the step's request has reached the server.
class Operator {
public:
    // An Operator has to be built before the plugin is called, because the login window is
    // answered from inside that call. It takes the double whose requests time the abort. Where the
    // traffic goes to a separate server process, the fixture's idle bank is passed and only the
    // window handling is used.
    Operator(QList<Login> logins, TalvexBankDouble& bank)
        : m_logins(std::move(logins)), m_shown([this](QWidget* window) { shown(window); }) {
        QObject::connect(
            &bank.server(), &HttpsTestServer::requestReceived, &m_context, [this, &bank] {
                // A negative abortAt means no abort is wanted. requests() covers the double's
                // whole life, so the step must not have been seen by this double before, or the
                // abort would come with the first request of the new session. Setting abortAt back
                // to -1 makes it happen once, and a test can read the -1 as proof that the request
                // arrived.
                if (abortAt < 0 || bank.requests(TalvexBankDouble::Step(abortAt)).isEmpty())
                    return;
                abortAt = -1;
                // The press is owed from here on, and two paths may settle it: the queued call
                // below when the progress window is already visible, or shown() when that window
                // appears later. The first one that finds the window clears the flag, so the other
                // does nothing.
                m_abortDue = true;
                // Pressed from the loop, once the server has taken the request.
                QMetaObject::invokeMethod(
                    &m_context, [this] { pressAbort(); }, Qt::QueuedConnection);
            });
    }
    // Counts login windows only; the progress window is not included. It is raised before the
    // answer is chosen, so a cancelled window counts too.
    int dialogs = 0;
    int abortAt = -1;
    // The name typed into the window's file field. Left empty, the field is not looked up at all,
    // which uploads and balances rely on.
    QString esrFile;
    QStringList captions;

private:
    void pressAbort() {
        if (!m_abortDue)
            return;
        // The flag stays set when no visible progress window is found, so that a later showing can
        // still press the button. The button is looked up without a name, so the first push button
        // of the window has to be the one that aborts.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("FProgress") && w->isVisible()) {
                m_abortDue = false;
                w->findChild<QPushButton*>()->click();
            }
    }
    void shown(QWidget* modal) {
        // The progress window is handled before the login check and returns early, so it neither
        // uses up a login nor counts as a dialog.
        if (modal->objectName() == QStringLiteral("FProgress")) {
            pressAbort();
            return;
        }
        if (modal->objectName() != QStringLiteral("FOrvexa"))
            return;
        ++dialogs;
        captions << modal->windowTitle();
        // Once the prepared logins are used up, a further window is cancelled. A login window that
        // comes back unexpectedly therefore ends the session and shows in dialogs, instead of
        // leaving the test waiting for an answer.
        const Login login = m_logins.isEmpty() ? Login{{}, {}, {}, true} : m_logins.takeFirst();
        if (login.cancel) {
            modal->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            return;
        }
        modal->findChild<QComboBox*>(QStringLiteral("cboUserId"))->setEditText(login.userId);
        modal->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(login.password);
        modal->findChild<QLineEdit*>(QStringLiteral("txtSupplementPassword"))
            ->setText(login.addition);
        if (!esrFile.isEmpty())
            modal->findChild<QLineEdit*>(QStringLiteral("txtFilename"))->setText(esrFile);
        modal->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    }
    QList<Login> m_logins;
    bool m_abortDue = false;
    QObject m_context; // ends the connection and a queued press with the operator
    // Declared last, so it is destroyed first: no window reaches shown() once the queue of logins
    // and the context object are being torn down.
    ShownWindows m_shown;
};

// Sets up the connector on its own, without the program's windows around it. The plugin is created
// by ProgID and called by name, the machine settings under dorn point it to the loopback bank, and
// order 10 refers to a payment file with known bytes. Many tests write the dorn setting again to
// send the same plugin to a server of their own.
class TalvexSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestCertificates::shared().ok());
        ASSERT_TRUE(bank.start());
        ComRuntime::setPluginFolder(QStringLiteral(QL_PLUGIN_DIR));
        QString error;
        ASSERT_TRUE(ComRuntime::registerServer(QStringLiteral("ovx_talvex.so"), &error))
            << error.toStdString();
        // The client has to trust the test's own certificate authority, or the TLS connection to
        // the double would fail. Logging is switched on in both settings files, so that the logs
        // exist and can be searched for the password.
        IniFile net(home(QStringLiteral("QLCltNet.ini")));
        ASSERT_TRUE(net.writeString(QStringLiteral("General"), QStringLiteral("CAFile"),
                                    TestCertificates::shared().caFile()));
        ASSERT_TRUE(net.writeString(QStringLiteral("General"), QStringLiteral("Log"),
                                    QStringLiteral("YES")));
        IniFile own(home(QStringLiteral("ovx_talvex.ini")));
        ASSERT_TRUE(own.writeString(QStringLiteral("General"), QStringLiteral("Log"),
                                    QStringLiteral("YES")));
        hosttest::writePlugin(QStringLiteral("dorn"),
                              {{QStringLiteral("Fully Qualified Domain Name"), bank.hostName()},
                               {QStringLiteral("Delay"), 20}});
        ASSERT_TRUE(QDir().mkpath(home(QStringLiteral("UserData"))));
        payFile = home(QStringLiteral("order10.dta"));
        QFile file(payFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes are chosen to show a change on the way. CR LF would reveal a conversion of
        // line ends, and the three bytes above 0x7F are not valid UTF-8, so a pass through text
        // would alter them. The second part has seven characters; the length 8 takes in the
        // literal's closing zero byte, so the file also ends with a zero.
        file.write(QByteArray("01000000      00000240418     000010000000001\r\n") +
                   QByteArray("\xE4\xF6\xFC end", 8));
        file.close();
        // Order 10 is the one transmit() sends, so its file name leads the plugin to the file
        // written above.
        f.db.Execute(
            QStringLiteral("UPDATE Orders SET ORD_FileName='%1' WHERE ORD_Id=10").arg(payFile));
        plugin.reset(ComRuntime::CreateObject(QStringLiteral("talvex.Corvexa")));
        // The language is 9, English, which is why the texts expected below are English unless a
        // test sets another one. An empty name makes home() return the folder itself, the place of
        // the logs, the settings and the UserData folder.
        ComRuntime::CallByName(
            plugin.get(), QStringLiteral("Initialize"), CallType::Method,
            {QVariant::fromValue(f.db.Session()), qint16(9), 1, 1, true, home(QString())});
    }
    // The plugin object is released before the folder its library was registered from is cleared,
    // and while the database whose session it was given still exists.
    void TearDown() override {
        plugin.reset();
        ComRuntime::setPluginFolder(QString());
    }
    QString home(const QString& name) {
        return name.isEmpty() ? f.testDb.home().path() : f.testDb.home().file(name);
    }
    // Sends order 10 for the institute DORN. The tests below pin the codes: 1 when the bank took
    // the file, 2 when the login was cancelled or the payment file could not be read before
    // anything was sent, and 10 when the session ended in a failure or an abort.
    qint32 transmit() {
        return ComRuntime::CallByName(plugin.get(), QStringLiteral("Transmit"), CallType::Method,
                                      {10, QStringLiteral("DORN")})
            .toInt();
    }
    // A log that cannot be opened adds nothing and raises no failure. A test that looks for the
    // absence of a word therefore also has to check that an expected line is there.
    QString logs() {
        QString all;
        for (const char* name : {"ovx_talvex.log", "QLCltNet.log"}) {
            QFile file(home(QString::fromLatin1(name)));
            if (file.open(QIODevice::ReadOnly))
                all += QString::fromLatin1(file.readAll());
        }
        return all;
    }
    // An ESR download from a server process that answers the login and logout as the bank does
    // and the file's path with the scripted bytes: the result, and either the saved file or the
    // last box with no file left.
    void expectRawESRDownload(const QString& path, const QByteArray& reply, const QString& target,
                              const QByteArray& v11, qint32 result, const QString& message) {
        // The same page with status 0 answers the security check, the login and the logout: the
        // first two both go to author.net, the last one to exit.net. Only the answer under the
        // given path is the test's own.
        const QByteArray accepted = TalvexBankDouble::page(0).body;
        QFile::remove(target);
        ScriptedServerProcess server;
        server.reply(QStringLiteral("/net-bin/author.net"), accepted);
        server.reply(QStringLiteral("/net-bin/exit.net"), accepted);
        server.raw(path, reply);
        QString error;
        ASSERT_TRUE(server.start({QStringLiteral("--http1-only")}, error)) << error.toStdString();
        hosttest::writePlugin(QStringLiteral("dorn"),
                              {{QStringLiteral("Fully Qualified Domain Name"), server.hostName()}});
        // The login windows still need an Operator, but the requests go to the server process. The
        // bank passed here sees none of them, so its abort timing stays idle.
        Operator op({kGood}, bank);
        op.esrFile = target;
        ScopedMessageAnswers boxes;
        QVariantList args{QString(), QStringLiteral("DORN")};
        EXPECT_EQ(ComRuntime::CallByNameByRef(plugin.get(), QStringLiteral("ESRDownload"),
                                              CallType::Method, args)
                      .toInt(),
                  result);
        // An empty message stands for success: the target must then hold exactly v11. Otherwise
        // the last box must carry the failure words with the trimmed message, and no file may
        // exist, which is why the target was removed at the start.
        if (message.isEmpty()) {
            QFile saved(target);
            EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_EQ(saved.readAll(), v11);
        } else {
            EXPECT_EQ(boxes.count() ? boxes.last().prompt : QString(),
                      told(Lead::ESRFailed, message.trimmed()));
            EXPECT_FALSE(QFile::exists(target));
        }
    }
    // An ESR download into target from the bank, its login window answered with a good login.
    qint32 esrDownload(TalvexBankDouble& from, const QString& target) {
        // Only the result is returned. The plugin is called by reference because its first
        // argument is filled with the name of the saved file; a test that needs this name makes
        // the call itself.
        Operator op({kGood}, from);
        op.esrFile = target;
        QVariantList args{QString(), QStringLiteral("DORN")};
        return ComRuntime::CallByNameByRef(plugin.get(), QStringLiteral("ESRDownload"),
                                           CallType::Method, args)
            .toInt();
    }
    // Returns the first field of that name. The text for a missing one differs from an empty
    // value, so a field that was sent empty can be told from one that was not sent.
    QString field(const RecordedRequest& request, const QString& name) {
        for (const FormField& f : HttpsTestServer::parseForm(request.body))
            if (f.name == name)
                return f.value;
        return QStringLiteral("<none>");
    }

    // Declared first and so destroyed last: it owns the database and the home folder that the
    // plugin and the payment file depend on.
    DispatchFixture f;
    TalvexBankDouble bank;
    std::unique_ptr<QObject> plugin;
    QString payFile;
};

} // namespace

// Follows one good transmission from the window's caption to the bytes on the wire, the message
// and the traces left on disk. The request bodies are compared whole, so the order of the form
// fields is fixed as well as their values.
TEST_F(TalvexSessionTest, FullUploadSendsTheDialogueInOrderAndReportsTheAcceptance) {
    Operator op({kGood}, bank);
    ScopedMessageAnswers boxes;
    EXPECT_EQ(transmit(), 1);
    EXPECT_EQ(op.dialogs, 1);
    EXPECT_EQ(op.captions.value(0), QStringLiteral("orvexa - Dornauer Kantonalbank"));
    EXPECT_EQ(bank.steps(), QStringList({"security", "login", "upload", "logout"}));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt,
              QStringLiteral("Transmission of the payments file '%1' successfull.").arg(payFile));
    // The mask keeps the icon part of the message style and drops the button bits below it. 64 is
    // the information icon, 16 the critical one and 48 the exclamation mark, as in Visual Basic's
    // MsgBox.
    EXPECT_EQ(boxes.last().style & 0xF0, 64);

    const RecordedRequest security = bank.requests(TalvexBankDouble::Security).value(0);
    EXPECT_EQ(security.body, QByteArray("mode=99&lang=3670&bank=3"));
    EXPECT_TRUE(
        security.headers.contains(qMakePair(QByteArray("User-Agent"), QByteArray("QUILLORA"))));
    const RecordedRequest login = bank.requests(TalvexBankDouble::Login).value(0);
    // The body shows the encoding of the password: geheim%12 has its percent sign sent as %25 and
    // the digits 12 after it unchanged.
    EXPECT_EQ(login.body, QByteArray("lang=3670&bank=3&mode=0&mailck=0&UserID=muster1&"
                                     "PassWord=geheim%2512&Addition=4711"));
    const RecordedRequest upload = bank.requests(TalvexBankDouble::Upload).value(0);
    const QByteArray type = upload.header("Content-Type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary="));
    QList<FormField> parts;
    // The boundary is what follows the 30 characters of "multipart/form-data; boundary=", 19 for
    // the type, 2 for the semicolon and the blank, 9 for "boundary=". The check of the prefix
    // above makes this cut valid.
    ASSERT_TRUE(HttpsTestServer::parseMultipart(upload.body, type.mid(30), parts));
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].name, QStringLiteral("ZV_file"));
    EXPECT_EQ(parts[0].fileName, payFile);
    QFile file(payFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(upload.body.contains(file.readAll())); // the file's bytes as they are

    // The user id is remembered; the password reaches neither log nor the user-data file.
    const QString log = logs();
    // The line about the upload proves that a log was written at all; only then does the missing
    // password say something. Searching for geheim without the percent sign finds the plain form
    // as well as the encoded one.
    EXPECT_TRUE(log.contains(QStringLiteral("State Upload"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("geheim"))) << log.toStdString();
    const QStringList data = QDir(home(QStringLiteral("UserData"))).entryList(QDir::Files);
    // The whole list is compared, so a second file in the folder would fail here too. The name
    // holds the institute's key and the client.
    ASSERT_EQ(data, QStringList({"ovxtlvx_DORN_1Muster AG.data"}));
    QFile remembered(home(QStringLiteral("UserData/") + data[0]));
    ASSERT_TRUE(remembered.open(QIODevice::ReadOnly));
    EXPECT_FALSE(remembered.readAll().contains("geheim"));
}

// Each row lets one step of the dialogue answer badly and leaves the others at the double's
// standard replies. The steps column shows how far the session gets: a failed security check ends
// it at once, while a login that was sent is followed by a logout even when its answer was
// unusable.
TEST_F(TalvexSessionTest, ServerOutcomesGiveTheirMessagesAndResults) {
    struct Case {
        const char* name;
        TalvexBankDouble::Step step;
        ScriptedReply reply;
        qint32 result;
        QString message;
        QStringList steps;
    };
    const QString body500 = QStringLiteral("<html>down</html>");
    const QStringList toLogout{"security", "login", "upload", "logout"};
    const QStringList throughUpload{"security", "login", "upload", "logout"};
    // Builds a page with a status. A negative number is used below for a page that carries none.
    auto status = [](int n, const QByteArray& content = QByteArray()) {
        return TalvexBankDouble::page(n, content);
    };
    ScriptedReply dropped;
    dropped.misbehave = ScriptedReply::Misbehave::CloseWithoutReply;
    // The upload status is read bit by bit. 5 is 1 + 4, two reasons why the file was not taken. 3
    // is 1 + 2, errors beside payments that wait at the bank. 132 is 128 + 4, where the possible
    // double transmission outweighs the refusal. 8 has no bit with a known meaning, so its number
    // is shown. Before the upload step a failure is told as not sent.
    const Case cases[] = {
        // The bank's page says it did not take the file.
        {"upload status 5", TalvexBankDouble::Upload, status(5), 10,
         told(Lead::UploadRefused,
              QStringLiteral("The file contains erroneous payments.\r\n- Payments of the file "
                             "have been refused.")),
         throughUpload},
        // Payments wait at the bank, others were erroneous: it may have been taken in part.
        {"upload status 3", TalvexBankDouble::Upload, status(3), 10,
         told(Lead::UploadPartlyTaken,
              QStringLiteral("The file contains erroneous payments.\r\n- Payments have to be "
                             "signed on the bank site.")),
         throughUpload},
        // An earlier transmission may have arrived: the worst of the bits.
        {"upload status 132", TalvexBankDouble::Upload, status(132), 10,
         told(Lead::UploadMayHaveArrived,
              QStringLiteral("- Payments of the file have been refused.\r\n- The bank server has "
                             "detected a possible dubble transmission of the payments file.")),
         throughUpload},
        // A status of no known meaning says nothing of the file.
        {"upload status 8", TalvexBankDouble::Upload, status(8), 10,
         told(Lead::UploadMayHaveArrived, QStringLiteral("The server returns the error code 8.")),
         throughUpload},
        // A page that says nothing readable of the file: it may have arrived.
        {"upload fatal", TalvexBankDouble::Upload, status(99999, "db gone"), 10,
         told(Lead::UploadMayHaveArrived,
              QStringLiteral("Fatal error:\n\n") +
                  QString::fromLatin1(status(99999, "db gone").body).trimmed()),
         throughUpload},
        {"upload without status", TalvexBankDouble::Upload, status(-1, "hello"), 10,
         told(Lead::UploadMayHaveArrived,
              QStringLiteral("The answer format from server is unknown.\n\n") +
                  QString::fromLatin1(status(-1, "hello").body).trimmed()),
         throughUpload},
        {"security key too short",
         TalvexBankDouble::Security,
         status(1),
         10,
         told(Lead::UploadNotSent,
              QStringLiteral("The lenght of the cryptographic key is too short.\n\nThe used "
                             "cryptographic method does not correspond to the banc "
                             "requirements.")),
         {"security"}},
        {"login status followed by a dash",
         TalvexBankDouble::Login,
         ScriptedReply::text("<!-- ORVEXA STATUS=0-->"),
         10,
         told(Lead::UploadNotSent,
              QStringLiteral("The answer format from server is unknown.\n\n<!-- ORVEXA "
                             "STATUS=0-->")),
         {"security", "login", "logout"}},
        {"login HTTP 500",
         TalvexBankDouble::Login,
         ScriptedReply::text(body500.toLatin1(), "HTTP/1.1 500 Internal Server Error"),
         10,
         told(Lead::UploadNotSent,
              QStringLiteral("HTTP Error 500 Internal Server Error\r\n") + body500),
         {"security", "login", "logout"}},
        {"upload dropped", TalvexBankDouble::Upload, dropped, 10,
         told(Lead::UploadMayHaveArrived, kInterrupted), toLogout},
    };
    // Each row gets a fresh double, and the setting is pointed at it before the call. Replies left
    // over or steps recorded in one row therefore cannot reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TalvexBankDouble server;
        ASSERT_TRUE(server.start());
        hosttest::writePlugin(QStringLiteral("dorn"),
                              {{QStringLiteral("Fully Qualified Domain Name"), server.hostName()}});
        server.script(c.step, c.reply);
        Operator op({kGood}, server);
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit(), c.result);
        EXPECT_EQ(server.steps(), c.steps);
        // A session that got as far as the login is closed with its own cookie.
        EXPECT_EQ(server.sessionClosed(), c.steps.contains(QStringLiteral("logout")));
        ASSERT_GE(boxes.count(), 1);
        // The session's own box is the last one (a connection failure adds the client's).
        EXPECT_EQ(boxes.last().prompt, c.message);
        EXPECT_EQ(boxes.last().style & 0xF0, 16);
        EXPECT_EQ(boxes.last().title, QStringLiteral("orvexa"));
    }
}

// Checks the two operations that fetch data, with the same expectations for both: code 10, one
// box, and no file at the target. They differ in the call, in the step that is scripted and in the
// words that open the message.
TEST_F(TalvexSessionTest, ESRAndBalanceOutcomesGiveTheirMessages) {
    struct Case {
        const char* name;
        bool esr; // else the balances
        TalvexBankDouble::Step step;
        int status;
        QString message;
        QStringList steps;
        // Rows that leave this out get the critical icon. Only the day without credits sets
        // another one, because nothing went wrong there.
        int icon = MQLGlobal::vbCritical;
    };
    const QStringList esrSteps{"security", "login", "esr", "logout"};
    const QStringList totalsSteps{"security", "login", "totals", "logout"};
    // For the ESR step even status 0 is an error: the good answer is the credit file itself, which
    // carries no status comment. For the balances a page with a status is the normal form, and the
    // rows use numbers other than 0.
    const Case cases[] = {
        // A day without credits: that alone, as information.
        {"esr status 1", true, TalvexBankDouble::ESR, 1, QStringLiteral("No PSR data available."),
         esrSteps, MQLGlobal::vbInformation},
        {"esr status 2", true, TalvexBankDouble::ESR, 2,
         told(Lead::ESRFailed, QStringLiteral("You are not authorized to download PSR files! "
                                              "Please contact your bank.")),
         esrSteps},
        {"esr status 0", true, TalvexBankDouble::ESR, 0,
         told(Lead::ESRFailed, QStringLiteral("The server returns the error code 0.")), esrSteps},
        {"totals status 1", false, TalvexBankDouble::Totals, 1,
         told(Lead::BalancesFailed, QStringLiteral("No authorised account")), totalsSteps},
        {"totals status 7", false, TalvexBankDouble::Totals, 7,
         told(Lead::BalancesFailed, QStringLiteral("The server returns the error code 7.")),
         totalsSteps},
        {"security status 5",
         false,
         TalvexBankDouble::Security,
         5,
         told(Lead::BalancesFailed, QStringLiteral("The server returns the error code 5.")),
         {"security"}},
    };
    ASSERT_TRUE(f.db.Execute(QStringLiteral("DELETE FROM UserDebitors")));
    // Leaves a single account for the balances, so the recordset handed to the plugin has exactly
    // one row to ask for.
    ASSERT_TRUE(f.db.Execute(QStringLiteral(
        "INSERT INTO UserDebitors (USD_DebitorId, USD_AccountNr) VALUES (1, '12-345678-9')")));
    const QString target = home(QStringLiteral("none.v11"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TalvexBankDouble server;
        ASSERT_TRUE(server.start());
        hosttest::writePlugin(QStringLiteral("dorn"),
                              {{QStringLiteral("Fully Qualified Domain Name"), server.hostName()}});
        server.script(c.step, TalvexBankDouble::page(c.status));
        Operator op({kGood}, server);
        op.esrFile = c.esr ? target : QString();
        ScopedMessageAnswers boxes;
        qint32 result = 0;
        // The download takes its file name by reference and needs CallByNameByRef, while the
        // balances take an open recordset of the accounts in its place. Both end in a code that is
        // compared below.
        if (c.esr) {
            QVariantList args{QString(), QStringLiteral("DORN")};
            result = ComRuntime::CallByNameByRef(plugin.get(), QStringLiteral("ESRDownload"),
                                                 CallType::Method, args)
                         .toInt();
        } else {
            std::shared_ptr<JetRecordset> accounts;
            ASSERT_TRUE(
                f.db.OpenRecordset(accounts, QStringLiteral("SELECT * FROM UserDebitors"), 2));
            result = ComRuntime::CallByName(plugin.get(), QStringLiteral("AccountTotals"),
                                            CallType::Method,
                                            {QVariant::fromValue(accounts), QStringLiteral("DORN")})
                         .toInt();
        }
        EXPECT_EQ(result, 10);
        EXPECT_EQ(server.steps(), c.steps);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, c.message);
        EXPECT_EQ(boxes.last().style & 0xF0, c.icon);
        EXPECT_FALSE(QFile::exists(target)); // an answer with a status is never saved
    }
}

TEST_F(TalvexSessionTest, AWrongLoginBringsTheWindowBackWithoutASecondSecurityCheck) {
    // Replies for the same step queue up: the first two logins are turned down, and the third
    // finds the queue empty and gets the standard acceptance. Three logins are prepared, one for
    // each showing of the window.
    bank.script(TalvexBankDouble::Login, TalvexBankDouble::page(1));
    bank.script(TalvexBankDouble::Login, TalvexBankDouble::page(1));
    Operator op({kGood, kGood, kGood}, bank);
    ScopedMessageAnswers boxes;
    EXPECT_EQ(transmit(), 1);
    EXPECT_EQ(op.dialogs, 3);
    // The security check appears once, before the first login, although the window is shown three
    // times. There is also no logout between the attempts.
    EXPECT_EQ(bank.steps(),
              QStringList({"security", "login", "login", "login", "upload", "logout"}));
    QStringList prompts;
    for (int i = 0; i < boxes.count(); ++i)
        prompts << boxes.requests().at(i).prompt;
    // The prompts are counted rather than compared as a list, because the message of the
    // successful upload is among them as well.
    EXPECT_EQ(prompts.count(QStringLiteral("Wrong authorisation")), 2)
        << prompts.join('|').toStdString();
}

TEST_F(TalvexSessionTest, CancelAndAbortEndWithoutAcceptance) {
    {
        // Cancelling gives 2 and leaves the bank without a single request, so the window comes
        // before the security check. The user gets no message about a step they ended themselves.
        Operator op({Login{{}, {}, {}, true}}, bank);
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit(), 2);
        EXPECT_TRUE(bank.steps().isEmpty());
        EXPECT_EQ(boxes.count(), 0);
    }
    {
        // The delay of four seconds leaves time to press the abort button while the upload's
        // answer is still outstanding. The abort is tied to the arrival of the upload, so the file
        // has certainly been sent by then.
        ScriptedReply late = TalvexBankDouble::page(0);
        late.delayMs = 4000;
        bank.script(TalvexBankDouble::Upload, late);
        Operator op({kGood}, bank);
        op.abortAt = TalvexBankDouble::Upload;
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit(), 10);
        // The file was sent before the abort: the user is told it may have arrived.
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, outcomewords::words(Lead::CancelledAfterSending));
        // The bank's session is closed although the upload's reply was not awaited: the
        // logout carries the session's cookie.
        EXPECT_EQ(bank.steps(), QStringList({"security", "login", "upload", "logout"}));
        EXPECT_TRUE(bank.sessionClosed());
    }
    {
        // The payment file went missing: it is read before the login, so nothing is sent and
        // the user is told which file.
        ASSERT_TRUE(QFile::remove(payFile));
        // The same bank served the block before, so its steps are not empty here. Only what comes
        // after this count belongs to the present call, and that must be nothing.
        const int before = int(bank.steps().size());
        Operator op({kGood}, bank);
        ScopedMessageAnswers boxes;
        // The code is 2 as for a cancelled login, not the 10 of a failed session, and no window
        // was shown: the file is checked before the user is asked for a password.
        EXPECT_EQ(transmit(), 2);
        EXPECT_EQ(op.dialogs, 0);
        EXPECT_EQ(bank.steps().mid(before), QStringList());
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt,
                  told(Lead::UploadNotSent, QStringLiteral("The payment file %1 cannot be read "
                                                           "(No such file or directory).")
                                                .arg(payFile)));
    }
}

TEST_F(TalvexSessionTest, AReplyWhoseBytesBelieItsFramingIsRefused) {
    // The replies come byte for byte from a server process: a length that is no plain number,
    // bytes past the stated end, a coding that was not asked for. None is taken as the bank's
    // answer; the session still ends with a logout.
    ASSERT_TRUE(f.db.Execute(QStringLiteral("DELETE FROM UserDebitors")));
    ASSERT_TRUE(f.db.Execute(QStringLiteral(
        "INSERT INTO UserDebitors (USD_DebitorId, USD_AccountNr) VALUES (1, '12-345678-9')")));
    const QByteArray v11 = V11Fixtures::creditFile(28);
    // The account stands in each of the hundred rows. Half of the page would still hold a readable
    // balance for it, so an empty USD_Saldo at the end shows that the cut reply was refused as a
    // whole and not read as far as it went.
    QByteArray rows;
    for (int i = 0; i < 100; ++i)
        rows += "<TR><TD>12-345678-9</TD><TD ALIGN=\"RIGHT\">1'234.56</TD>"
                "<TD ALIGN=\"CENTER\">31.01.2024</TD></TR>\r\n";
    const QByteArray totals = TalvexBankDouble::page(0, rows).body;
    const QByteArray accepted = TalvexBankDouble::page(0).body;
    // The status line is a plain 200 for each reply, so only the length, the chunks or the coding
    // can be the reason for a refusal.
    auto head = [](const QByteArray& lines) { return "HTTP/1.1 200 OK\r\n" + lines + "\r\n"; };
    // The stated length is passed apart from the body, so the two can disagree or the number can
    // be written in an odd form.
    auto length = [&head](const QByteArray& stated, const QByteArray& body) {
        return head("Content-Length: " + stated + "\r\nConnection: close\r\n") + body;
    };
    // Sends the first part as one chunk, ends the message with the empty chunk and then goes on
    // with the rest. With 1000 bytes kept, the chunk size is written in hexadecimal as 3e8. A
    // client that stopped at the end mark without looking further would take a cut file for a
    // whole one.
    auto chunkedThen = [&head](const QByteArray& body, qsizetype kept) {
        return head("Transfer-Encoding: chunked\r\n") + QByteArray::number(kept, 16) + "\r\n" +
               body.left(kept) + "\r\n0\r\n\r\n" + body.mid(kept);
    };
    // Bytes in gzip's format: a header, the data stored as they are, a check sum and size.
    QByteArray gzipped("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff\x01\x8e\x01\x71\xfe", 15);
    gzipped += v11.left(398) + QByteArray(8, '\0');
    // The Content-Length is that of the coded bytes, so the framing is right here and the coding
    // alone has to lead to the refusal.
    auto coded = [&head, &gzipped](const QByteArray& lines) {
        return head(lines + "Content-Length: " + QByteArray::number(gzipped.size()) + "\r\n") +
               gzipped;
    };
    enum Op { ESR, Upload, Totals };
    // Indexed by the values of Op, so the two lists have to keep the same order: credits, upload,
    // balances.
    const char* paths[] = {"/net-bin/besr.v11", "/net-bin/upload.net", "/net-bin/ktoausw.net"};
    const struct {
        const char* name;
        Op op;
        QByteArray reply;
    } cases[] = {
        {"length -0", ESR, length("-0", v11)},
        {"length +2800", ESR, length("+2800", v11)},
        {"length 1400 of 2800", ESR, length("1400", v11)},
        {"length 0, then a body", ESR, length("0", v11)},
        {"data after the last chunk", ESR, chunkedThen(v11, 1000)},
        {"gzip, not asked for", ESR, coded("Content-Encoding: gzip\r\n")},
        {"identity, then gzip", ESR,
         coded("Content-Encoding: identity\r\nContent-Encoding: gzip\r\n")},
        {"upload accepted, then more", Upload,
         length(QByteArray::number(accepted.size()), accepted + "<!-- ORVEXA STATUS=3 -->")},
        {"totals: half of them", Totals, length(QByteArray::number(totals.size() / 2), totals)},
        {"totals: data after the last chunk", Totals,
         chunkedThen(totals, totals.size() * 27 / 100)},
    };
    const QString target = home(QStringLiteral("credits.v11"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServerProcess hostile;
        hostile.reply(QStringLiteral("/net-bin/author.net"), accepted);
        hostile.reply(QStringLiteral("/net-bin/exit.net"), accepted);
        hostile.raw(QString::fromLatin1(paths[c.op]), c.reply);
        QString error;
        ASSERT_TRUE(hostile.start({QStringLiteral("--http1-only")}, error)) << error.toStdString();
        hosttest::writePlugin(
            QStringLiteral("dorn"),
            {{QStringLiteral("Fully Qualified Domain Name"), hostile.hostName()}});
        Operator op({kGood}, bank);
        op.esrFile = c.op == ESR ? target : QString();
        ScopedMessageAnswers boxes;
        qint32 result = 0;
        if (c.op == Upload) {
            result = transmit();
        } else if (c.op == ESR) {
            QVariantList args{QString(), QStringLiteral("DORN")};
            result = ComRuntime::CallByNameByRef(plugin.get(), QStringLiteral("ESRDownload"),
                                                 CallType::Method, args)
                         .toInt();
        } else {
            std::shared_ptr<JetRecordset> accounts;
            ASSERT_TRUE(
                f.db.OpenRecordset(accounts, QStringLiteral("SELECT * FROM UserDebitors"), 2));
            result = ComRuntime::CallByName(plugin.get(), QStringLiteral("AccountTotals"),
                                            CallType::Method,
                                            {QVariant::fromValue(accounts), QStringLiteral("DORN")})
                         .toInt();
        }
        EXPECT_EQ(result, 10);
        // The words depend on what was at stake. An upload whose answer cannot be trusted may have
        // arrived, while credits and balances simply were not fetched. The explanation is the one
        // for an interrupted connection with the error number 12152 in place of 12030.
        const Lead lead = c.op == Upload ? Lead::UploadMayHaveArrived
                          : c.op == ESR  ? Lead::ESRFailed
                                         : Lead::BalancesFailed;
        EXPECT_EQ(
            boxes.count() ? boxes.last().prompt : QString(),
            told(lead,
                 QString(kInterrupted).replace(QStringLiteral("12030"), QStringLiteral("12152"))));
        EXPECT_FALSE(QFile::exists(target));
        // Looked at after each row, not only after the balances, so that no operation leaves a
        // value in the account.
        std::shared_ptr<JetRecordset> check;
        ASSERT_TRUE(
            f.db.OpenRecordset(check, QStringLiteral("SELECT USD_Saldo FROM UserDebitors"), 4));
        EXPECT_TRUE(check->Value(0).toString().isEmpty())
            << check->Value(0).toString().toStdString();
        const QStringList seen = hostile.takeRequests();
        // The last request must be the logout. With an empty list value() gives an empty string,
        // so the comparison fails instead of reading outside the list.
        EXPECT_EQ(seen.value(seen.size() - 1).toStdString(), "GET /net-bin/exit.net 0");
    }
}

TEST_F(TalvexSessionTest, ValidRepliesInUnusualFormsAreReadAsMeant) {
    // From a server process, byte for byte: a long trailer line is within the head's cap, a
    // charset in single quotes or with a comma after it still names UTF-8.
    // Credits whose unread positions hold bytes that are no UTF-8.
    const QByteArray v11 = V11Fixtures::creditFile(28, "\xE4\xFF Z\xFCri\xC3");
    // The page is sent with status 500 because its text then appears in the message, where the
    // charset can be judged. Its ü is the two UTF-8 bytes c3 bc; if the label were not understood,
    // two other characters would stand in its place.
    auto failed = [](const QByteArray& type) {
        const QByteArray page = "<html>Z\xc3\xbcrich</html>";
        return "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html; charset=" + type +
               "\r\nContent-Length: " + QByteArray::number(page.size()) + "\r\n\r\n" + page;
    };
    const QString failure =
        QStringLiteral("HTTP Error 500 Internal Server Error\r\n<html>Zürich</html>");
    // The rows with an empty message are those in which the file is saved. The other two end with
    // code 10 and the bank's page in the box.
    const struct {
        const char* name;
        const char* path;
        QByteArray reply;
        qint32 result;
        QString message; // the last box
    } cases[] = {
        {"a trailer line of 2,000 bytes", "/net-bin/besr.v11",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
             QByteArray::number(v11.size(), 16) + "\r\n" + v11 +
             "\r\n0\r\nX-Check: " + QByteArray(2000, 'a') + "\r\n\r\n",
         1, QString()},
        {"charset 'utf-8'", "/net-bin/besr.v11", failed("'utf-8'"), 10, failure},
        {"charset utf-8,", "/net-bin/besr.v11", failed("utf-8,"), 10, failure},
        // A file is saved as its bytes, whatever its head says of them: bytes that are no
        // UTF-8 stay as they came.
        {"charset utf-8 with bytes that are no UTF-8", "/net-bin/besr.v11",
         "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
             QByteArray::number(v11.size()) + "\r\n\r\n" + v11,
         1, QString()},
    };
    const QString target = home(QStringLiteral("credits.v11"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRawESRDownload(QString::fromLatin1(c.path), c.reply, target, v11, c.result,
                             c.message);
    }
}

// A page of the bank is read in the charset it declares: in its head, in a meta tag, by a byte
// order mark, or Latin-1, Windows-1250 or any other the system knows; a label nobody knows
// leaves it to the next clue; its words are shown as the bank wrote them, never as Windows-1252
// bytes of UTF-8 ("StÃ¶rung").
TEST_F(TalvexSessionTest, TheBanksPageIsReadInTheCharsetItDeclares) {
    // The literal is split after \xa4 because a hexadecimal escape takes in all hexadecimal digits
    // that follow. The c of "chsten" would otherwise become part of the number. The Latin-1 text
    // below is split for the same reason.
    const QByteArray words = "St\xc3\xb6rung: Ausf\xc3\xbchrung am n\xc3\xa4"
                             "chsten Bankwerktag";
    // Status 500 brings the page's text into the message box, and the length is taken from the
    // bytes, so that a page in any charset is framed correctly.
    const auto failed = [](const QByteArray& type, const QByteArray& page) {
        return "HTTP/1.1 500 Internal Server Error\r\nContent-Type: " + type +
               "\r\nContent-Length: " + QByteArray::number(page.size()) + "\r\n\r\n" + page;
    };
    const QByteArray meta = "<html><head><meta charset=\"utf-8\"></head><body>";
    const QByteArray equiv = "<html><head><meta http-equiv=\"Content-Type\" "
                             "content=\"text/html; charset=utf-8\"></head><body>";
    const QByteArray latin1 = "<html><body>St\xf6rung: Ausf\xfchrung am n\xe4"
                              "chsten Bankwerktag</body></html>";
    // The bank's words in Windows-1250 ("Porucha: platba čeká na podpis"), as a Czech bank
    // writes them.
    const QByteArray czech = "Porucha: platba \xe8\x65k\xe1 na podpis";
    const QString czechText = QStringLiteral("Porucha: platba čeká na podpis");
    const struct {
        const char* name;
        QByteArray reply;
        // Has a default, so only the Windows-1250 rows fill it. For the others the loop works out
        // the expected text from the bytes themselves.
        QString meant = QString(); // the page's text, where it is no UTF-8 and no Latin-1
    } cases[] = {
        {"UTF-8 in the head",
         failed("text/html; charset=utf-8", "<html><body>" + words + "</body></html>")},
        {"an unknown label in the head, UTF-8 in a meta tag",
         failed("text/html; charset=x-bank-default", meta + words + "</body></html>")},
        {"UTF-8 in a meta tag closed by a slash",
         failed("text/html",
                "<html><head><meta charset=utf-8/></head><body>" + words + "</body></html>")},
        {"Windows-1250 in the head", failed("text/html; charset=windows-1250", czech), czechText},
        {"Windows-1250 in a meta tag",
         failed("text/html", "<meta charset=\"windows-1250\">" + czech),
         QStringLiteral("<meta charset=\"windows-1250\">") + czechText},
        {"UTF-8 in a meta tag", failed("text/html", meta + words + "</body></html>")},
        {"UTF-8 in a meta http-equiv tag", failed("text/html", equiv + words + "</body></html>")},
        {"UTF-8 by a byte order mark",
         failed("text/html", "\xef\xbb\xbf<html><body>" + words + "</body></html>")},
        {"Latin-1 in the head", failed("text/html; charset=iso-8859-1", latin1)},
        {"Latin-1 in a meta tag", failed("text/html", "<meta charset=\"iso-8859-1\">" + latin1)},
    };
    const QString target = home(QStringLiteral("credits.v11"));
    const QString readable = QStringLiteral("Störung: Ausführung am nächsten Bankwerktag");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The page as the bank meant it, after the status line's words.
        const qsizetype at = c.reply.indexOf("\r\n\r\n") + 4;
        // The byte order mark tells the charset and is not part of the words, so it is taken out
        // of the expected text.
        const QString page = QString(QString::fromUtf8(c.reply.mid(at)))
                                 .replace(QStringLiteral("\xfeff"), QString());
        // Finds the charset of the expected text from the page's own bytes. A text given in the
        // row comes first. Otherwise the byte f6 marks the Latin-1 pages, where it is the ö of
        // Störung; valid UTF-8 does not contain this byte. What is left is read as UTF-8.
        const QString meant = !c.meant.isEmpty() ? c.meant
                              : c.reply.mid(at).contains("\xf6")
                                  ? QString::fromLatin1(c.reply.mid(at))
                                  : page;
        // Guards the expectation itself: a wrong choice of charset above would stop the test here,
        // before a garbled text is compared with what the plugin showed.
        ASSERT_TRUE(meant.contains(c.meant.isEmpty() ? readable : czechText));
        // The empty array stands in the place of the credits. It is not looked at, because a
        // message is expected and no file.
        expectRawESRDownload(QStringLiteral("/net-bin/besr.v11"), c.reply, target, QByteArray(), 10,
                             QStringLiteral("HTTP Error 500 Internal Server Error\r\n") + meant);
    }
}

TEST_F(TalvexSessionTest, TheESRReplysOwnStatusDecidesNeverAnEarlierOne) {
    // After a login answered 200, the ESR download's status line is read by the reader alone:
    // a status without a reason phrase is that status, a line without a code is no reply, and
    // a folded header line is refused. Only a 200 becomes credits.v11.
    const QByteArray v11 = V11Fixtures::creditFile(28);
    const QByteArray page = "<html>Internal Server Error</html>\r\n";
    // Puts a reply together from a status line without its line end and header lines that each
    // bring their own. The Content-Length always fits the body, so the row's oddity is the only
    // thing left to judge.
    auto reply = [](const QByteArray& statusLine, const QByteArray& lines, const QByteArray& body) {
        return statusLine + "\r\n" + lines + "Content-Length: " + QByteArray::number(body.size()) +
               "\r\n\r\n" + body;
    };
    const QString refused =
        QString(kInterrupted).replace(QStringLiteral("12030"), QStringLiteral("12152"));
    // Where the reason phrase is missing, the message keeps the blank after the number, as in
    // "HTTP Error 500 " before the page. The 204 is written out in full because it has neither
    // length nor body. The folded coding lines continue a harmless first line, so reading that
    // line alone would let the file through.
    const struct {
        const char* name;
        QByteArray bytes;
        qint32 result;
        QString message; // the last box; empty: the file was saved
    } cases[] = {
        {"500 without a reason phrase", reply("HTTP/1.1 500", {}, page), 10,
         QStringLiteral("HTTP Error 500 \r\n") + QString::fromLatin1(page)},
        {"204 without a reason phrase", "HTTP/1.1 204\r\n\r\n", 10,
         QStringLiteral("HTTP Error 204 \r\n")},
        {"302 without a reason phrase", reply("HTTP/1.1 302", "Location: /x\r\n", {}), 10,
         QStringLiteral("HTTP Error 302 \r\n")},
        {"404 followed by a tab", reply("HTTP/1.1 404\tNot Found", {}, page), 10,
         QStringLiteral("HTTP Error 404 Not Found\r\n") + QString::fromLatin1(page)},
        {"a line without a code", reply("HTTP/1.1", {}, page), 10, refused},
        {"identity, folded gzip",
         reply("HTTP/1.1 200 OK", "Content-Encoding: identity\r\n gzip\r\n", v11), 10, refused},
        {"chunked, folded gzip",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n , gzip\r\n\r\n" +
             QByteArray::number(v11.size(), 16) + "\r\n" + v11 + "\r\n0\r\n\r\n",
         10, refused},
        {"200 without a reason phrase", reply("HTTP/1.1 200", {}, v11), 1, QString()},
        {"200 after two blanks", reply("HTTP/1.1  200 OK", {}, v11), 1, QString()},
    };
    const QString target = home(QStringLiteral("credits.v11"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRawESRDownload(QStringLiteral("/net-bin/besr.v11"), c.bytes, target, v11, c.result,
                             c.message);
    }
}

TEST_F(TalvexSessionTest, InterimRepliesInPiecesDoNotHoldTheRequestPastItsSilenceLimit) {
    // An interim reply whose head comes a byte at a time for six seconds, then the file: under
    // a two-second limit the request ends, as nothing of the reply itself came.
    IniFile net(home(QStringLiteral("QLCltNet.ini")));
    // The silence limit is lowered to two seconds, well below the six that the interim head takes.
    // If each byte of it started the limit anew, the request would outlast it and go on to the
    // file.
    ASSERT_TRUE(net.writeString(QStringLiteral("General"), QStringLiteral("RequestTimeout"),
                                QStringLiteral("2")));
    ScriptedServerProcess server;
    server.reply(QStringLiteral("/net-bin/author.net"), TalvexBankDouble::page(0).body);
    server.reply(QStringLiteral("/net-bin/exit.net"), TalvexBankDouble::page(0).body);
    // The reply that follows the interim one is a good credit file. A client that kept waiting
    // would save it and return 1, so the expected 10 and the missing file tell the two behaviours
    // apart.
    server.reply(QStringLiteral("/net-bin/besr.v11"), V11Fixtures::creditFile(1));
    QString error;
    // The two values after --slow-interim are the path it applies to and the number of seconds.
    ASSERT_TRUE(server.start({QStringLiteral("--http1-only"), QStringLiteral("--slow-interim"),
                              QStringLiteral("/net-bin/besr.v11"), QStringLiteral("6")},
                             error))
        << error.toStdString();
    hosttest::writePlugin(QStringLiteral("dorn"),
                          {{QStringLiteral("Fully Qualified Domain Name"), server.hostName()}});
    const QString target = home(QStringLiteral("credits.v11"));
    Operator op({kGood}, bank);
    op.esrFile = target;
    ScopedMessageAnswers boxes;
    QVariantList args{QString(), QStringLiteral("DORN")};
    EXPECT_EQ(ComRuntime::CallByNameByRef(plugin.get(), QStringLiteral("ESRDownload"),
                                          CallType::Method, args)
                  .toInt(),
              10);
    ASSERT_GE(boxes.count(), 1);
    EXPECT_EQ(
        boxes.last().prompt,
        told(Lead::ESRFailed,
             QString(kInterrupted).replace(QStringLiteral("12030"), QStringLiteral("12002"))));
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(TalvexSessionTest, AnUploadAnsweredWithARedirectIsNoDelivery) {
    // The client follows no redirect: the upload ends as a failure, the file sent nowhere else.
    for (const char* code : {"301", "302", "307"}) {
        SCOPED_TRACE(code);
        ScriptedServerProcess server;
        server.reply(QStringLiteral("/net-bin/author.net"), TalvexBankDouble::page(0).body);
        server.reply(QStringLiteral("/net-bin/exit.net"), TalvexBankDouble::page(0).body);
        // The address the redirect points to would accept the upload. A client that followed it
        // would report a success, and the request would show up in the list below.
        server.reply(QStringLiteral("/net-bin/upload2.net"), TalvexBankDouble::page(0).body);
        QString error;
        ASSERT_TRUE(server.start({QStringLiteral("--http1-only"), QStringLiteral("--redirect"),
                                  QStringLiteral("/net-bin/upload.net"), QString::fromLatin1(code),
                                  QStringLiteral("/net-bin/upload2.net")},
                                 error))
            << error.toStdString();
        hosttest::writePlugin(QStringLiteral("dorn"),
                              {{QStringLiteral("Fully Qualified Domain Name"), server.hostName()}});
        Operator op({kGood}, bank);
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit(), 10);
        ASSERT_GE(boxes.count(), 1);
        // 301 and 302 say nothing of the file; 307 asks for it again elsewhere: not taken.
        const QString words =
            QByteArray(code) == "307"
                ? QStringLiteral("The bank's server refused the upload with status 307; the "
                                 "payment file was not taken.")
                : QStringLiteral("The bank's server answered the upload with status %1 instead "
                                 "of confirming it. The payment file may have arrived: check in "
                                 "your e-banking whether it did before you send it again.")
                      .arg(QString::fromLatin1(code));
        EXPECT_EQ(boxes.last().prompt,
                  words +
                      QStringLiteral("\r\n\r\nHTTP Error %1 Moved").arg(QString::fromLatin1(code)));
        QStringList paths;
        // Keeps the method and the path of each recorded line and drops what follows. author.net
        // appears twice because both the security check and the login are posted there; the logout
        // still comes after the failed upload.
        for (const QString& line : server.takeRequests())
            paths << line.section(u' ', 0, 1);
        EXPECT_EQ(paths, QStringList({"POST /net-bin/author.net", "POST /net-bin/author.net",
                                      "POST /net-bin/upload.net", "GET /net-bin/exit.net"}));
    }
}

// Only credit data replace the earlier file. A page of the bank, whatever charset its head
// names over it (or none, over a byte order mark), leaves that file as it was, tells the
// download as not made and shows what the bank said; the credits are saved whatever their head
// names.
TEST_F(TalvexSessionTest, OnlyCreditDataReplaceTheEarlierFile) {
    const QString target = home(QStringLiteral("credits.v11"));
    // Two credits in the earlier file and three in the new one, the latter with bytes that are no
    // UTF-8. The two cannot be confused when the target is read back.
    const QByteArray earlier = V11Fixtures::creditFile(2);
    const QByteArray credits = V11Fixtures::creditFile(3, "\xE4\xFF Z\xFCrich");
    const QString noData = QStringLiteral("No PSR data available.");
    const QString notAllowed =
        QStringLiteral("You are not authorized to download PSR files! Please contact your bank.");
    const QString noFile = creditreplies::noFile();
    // A status of -1 gives a page without one, and 99999 is told as a fatal error with the whole
    // page behind the words.
    auto page = [](int status) { return TalvexBankDouble::page(status).body; };
    auto fatal = [&] {
        return QStringLiteral("Fatal error:\n\n") + QString::fromLatin1(page(99999)).trimmed();
    };
    const auto reply = creditreplies::labelled;
    using creditreplies::Row;
    QList<Row> rows;
    // The page itself stays in single bytes while its head names a wide charset over it. Each
    // label is tried with a day without credits, a missing right, a fatal error and a page without
    // a status, since a page read wrongly might be taken for credit data.
    for (const QByteArray& label : TalvexBankDouble::wideLabels()) {
        const QByteArray type = QByteArray("text/html; charset=") + label;
        const QString name = QString::fromLatin1(label);
        rows.append({name + QStringLiteral(", status 1"), reply(page(1), type), noData});
        rows.append({name + QStringLiteral(", status 2"), reply(page(2), type), notAllowed});
        rows.append({name + QStringLiteral(", fatal"), reply(page(99999), type), fatal()});
        rows.append({name + QStringLiteral(", no status"), reply(page(-1), type),
                     noFile + QStringLiteral("\r\n\r\n") + QString::fromLatin1(page(-1))});
    }
    // The opposite case: the bytes really are wide and start with their mark, but the head names
    // no charset. The three values are the bytes per unit, whether the higher byte comes first,
    // and the name for the trace.
    for (const auto& [width, big, name] :
         {std::tuple{2, false, "UTF-16LE"}, std::tuple{2, true, "UTF-16BE"},
          std::tuple{4, false, "UTF-32LE"}}) {
        const QString mark = QString::fromLatin1(name) + QStringLiteral(" by its mark, no label");
        rows.append({mark + QStringLiteral(", status 1"),
                     reply(TalvexBankDouble::wide(page(1), width, big), {}), noData});
        rows.append({mark + QStringLiteral(", status 2"),
                     reply(TalvexBankDouble::wide(page(2), width, big), {}), notAllowed});
        rows.append({mark + QStringLiteral(", fatal"),
                     reply(TalvexBankDouble::wide(page(99999), width, big), {}), fatal()});
    }
    rows.append({QStringLiteral("a page without a status, no label"), reply(page(-1), {}),
                 noFile + QStringLiteral("\r\n\r\n") + QString::fromLatin1(page(-1))});
    // Adds the rows in which credit data arrive. Their text to be shown is empty, which the loop
    // takes as the sign that the file has to be replaced.
    rows << creditreplies::fileRows(credits, V11Fixtures::creditFile(2));

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        // Written again for each row, because a row that saved credits has replaced it. The file's
        // presence also brings up the question whether it may be overwritten.
        ASSERT_TRUE(creditreplies::writeEarlier(target, earlier));
        bank.script(TalvexBankDouble::ESR, row.reply);
        ScopedMessageAnswers boxes;
        const qint32 result = esrDownload(bank, target);
        QFile saved(target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        ASSERT_GE(boxes.count(), 1);
        // On success the file must hold the reply's exact bytes; a row whose count of credits is
        // not negative also has that count checked. On failure the earlier bytes must still be
        // there.
        if (row.said.isEmpty()) {
            EXPECT_EQ(result, 1);
            const QByteArray body = saved.readAll();
            EXPECT_EQ(body, row.reply.body);
            // Read up to the end-of-file mark, whatever follows it.
            if (row.credits >= 0)
                EXPECT_EQ(creditreplies::creditsRead(body), row.credits);
            EXPECT_EQ(boxes.last().prompt, outcomewords::words(Lead::ESRDone, 9, target));
        } else {
            EXPECT_EQ(result, 10);
            EXPECT_EQ(saved.readAll(), earlier);
            // A day without credits is told as that alone.
            EXPECT_EQ(boxes.last().prompt,
                      row.said == noData ? noData : told(Lead::ESRFailed, row.said.trimmed()));
        }
    }
}

// A page far longer than a message box shows, without a status or as a fatal error, is told
// by its beginning, marked as cut; the earlier file stays.
TEST_F(TalvexSessionTest, ALongPageIsToldByItsBeginning) {
    const QString target = home(QStringLiteral("credits.v11"));
    const QByteArray earlier = V11Fixtures::creditFile(2);
    // Each long page is tried twice, once as it is and once as the content of a fatal error. The
    // two take different paths to the message and both have to be cut.
    for (const auto& [name, page] : creditreplies::longPages()) {
        const QByteArray fatal = TalvexBankDouble::page(99999, page).body;
        // The expected start goes 200 bytes into the page, enough to show that the bank's own
        // words follow the outcome. Where exactly the text is cut is left to expectPageBeginning.
        const struct {
            QString what;
            QByteArray body;
            QString start;
        } rows[] = {
            {name + QStringLiteral(", no status"), page,
             told(Lead::ESRFailed, creditreplies::noFile()) + QStringLiteral("\r\n\r\n") +
                 QString::fromLatin1(page.left(200))},
            {name + QStringLiteral(", fatal"), fatal,
             told(Lead::ESRFailed, QStringLiteral("Fatal error:\n\n")) +
                 QString::fromLatin1(fatal.left(200))},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.what.toStdString());
            ASSERT_TRUE(creditreplies::writeEarlier(target, earlier));
            bank.script(TalvexBankDouble::ESR,
                        creditreplies::labelled(row.body, "text/html; charset=windows-1252"));
            ScopedMessageAnswers boxes;
            EXPECT_EQ(esrDownload(bank, target), 10);
            // After the question whether the earlier file may be replaced.
            ASSERT_GE(boxes.count(), 1);
            // The last box is the outcome. A question about the earlier file may stand before it,
            // as the target exists in each round.
            creditreplies::expectPageBeginning(boxes.last().prompt, row.start);
            QFile saved(target);
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_EQ(saved.readAll(), earlier);
        }
    }
}

TEST_F(TalvexSessionTest, ESRDownloadSavesTheBodyByteForByte) {
    const QString target = home(QStringLiteral("credits.v11"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // 4000 bytes against a file of three credits: if the target were written over without being
    // cut or replaced, some of the old letters would remain at its end.
    old.write(QByteArray(4000, 'x')); // longer than the download: nothing of it may stay
    old.close();
    // Bytes above 0x7F in the credits' unread positions stay as they came.
    const QByteArray v11 = V11Fixtures::creditFile(3, "\xA0\xFF\xE4 Z\xFCrich");
    ScriptedReply reply = ScriptedReply::text(v11);
    bank.script(TalvexBankDouble::ESR, reply);
    Operator op({kGood}, bank);
    op.esrFile = target;
    ScopedMessageAnswers boxes;
    // The first argument goes in empty and comes back with the name the user chose in the window,
    // which is checked below.
    QVariantList args{QString(), QStringLiteral("DORN")};
    EXPECT_EQ(ComRuntime::CallByNameByRef(plugin.get(), QStringLiteral("ESRDownload"),
                                          CallType::Method, args)
                  .toInt(),
              1);
    EXPECT_EQ(args.value(0).toString(), target);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), v11);
    EXPECT_EQ(bank.steps(), QStringList({"security", "login", "esr", "logout"}));
    const RecordedRequest esr = bank.requests(TalvexBankDouble::ESR).value(0);
    EXPECT_EQ(field(esr, QStringLiteral("mode")), QStringLiteral("2"));
    // The request asks for credits up to today, written as year, month and day without separators;
    // 1 March 2024 would be 20240301.
    EXPECT_EQ(field(esr, QStringLiteral("datum_bis")),
              QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    EXPECT_EQ(boxes.last().prompt, outcomewords::words(Lead::ESRDone, 9, target));
}

// The ESR download in every condition a user's folder puts the file in (WriteConditions.h):
// on a full disk the earlier file (the bank's credit data) stays whole and the failure names
// it; otherwise the body is saved whole, new with the mode the umask gives, a replaced file
// with its mode and ACL, a link stays a link and a second name keeps the earlier file.
class TalvexDownloadOutcomes : public TalvexSessionTest,
                               public ::testing::WithParamInterface<write_conditions::Condition> {};

TEST_P(TalvexDownloadOutcomes, TheBanksFileIsSavedWholeOrNotAtAll) {
    using namespace write_conditions;
    const Condition condition = GetParam();
    // The scene prepares a folder in the given condition and names the target in it. Some
    // conditions cannot be set up on each machine, and the test is then skipped with the scene's
    // reason instead of failing.
    Scene scene(condition, home(QStringLiteral("scene")), QStringLiteral("credits.v11"));
    if (!scene.prepare())
        GTEST_SKIP() << scene.skip().toStdString();
    // A short file, or one far larger than a write buffer.
    const QByteArray v11 =
        V11Fixtures::creditFile(condition == Condition::FullDiskLarge ? 2000 : 20);
    bank.script(TalvexBankDouble::ESR, ScriptedReply::text(v11));
    Operator op({kGood}, bank);
    op.esrFile = scene.target();
    ScopedMessageAnswers boxes;
    // Comes as the last step before the download, when the test has finished its own preparations
    // in the home folder.
    scene.fill();
    QVariantList args{QString(), QStringLiteral("DORN")};
    const bool saved = ComRuntime::CallByNameByRef(plugin.get(), QStringLiteral("ESRDownload"),
                                                   CallType::Method, args)
                           .toInt() == 1;
    QStringList shown;
    for (const auto& request : boxes.requests())
        shown << request.prompt;
    // The scene decides what is right for its condition from the result, the boxes shown and the
    // file. The function passed to it compares a saved file with the bank's bytes.
    scene.expect(saved, shown.join(u'\n'), false,
                 [&](const QString& file) { EXPECT_EQ(file_conditions::readBytes(file), v11); });
}

INSTANTIATE_TEST_SUITE_P(Condition, TalvexDownloadOutcomes,
                         ::testing::ValuesIn(write_conditions::kAllConditions),
                         [](const ::testing::TestParamInfo<write_conditions::Condition>& info) {
                             // The name becomes part of the test's name, so it has to be unique
                             // and made of letters, digits and underscores only.
                             return std::string(write_conditions::conditionName(info.param));
                         });

TEST_F(TalvexSessionTest, ACutESRReplyIsNoDownloadAndTheEarlierFileStays) {
    const QString target = home(QStringLiteral("credits.v11"));
    const QByteArray earlier = V11Fixtures::creditFile(1);
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(earlier);
    old.close();
    // The order of the rows matters. The dropped reply comes first and must leave the earlier file
    // in place; the second row then saves the new one over it, and nothing writes the earlier file
    // back.
    const struct {
        const char* name;
        ScriptedReply::Misbehave misbehave;
        bool saved;
    } cases[] = {
        {"dropped without close_notify", ScriptedReply::Misbehave::DropWithoutCloseNotify, false},
        {"closed properly", ScriptedReply::Misbehave::None, true},
    };
    const QByteArray v11 = V11Fixtures::creditFile(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TalvexBankDouble server;
        ASSERT_TRUE(server.start());
        hosttest::writePlugin(QStringLiteral("dorn"),
                              {{QStringLiteral("Fully Qualified Domain Name"), server.hostName()}});
        ScriptedReply reply = ScriptedReply::text(v11);
        // Without a stated length the client cannot count the missing bytes. Only TLS tells the
        // two rows apart: a proper end sends close_notify, a cut connection does not, although the
        // bytes received may be the same.
        reply.untilClose = true; // no length: only the end of the channel ends the body
        reply.misbehave = c.misbehave;
        server.script(TalvexBankDouble::ESR, reply);
        ScopedMessageAnswers boxes;
        EXPECT_EQ(esrDownload(server, target), c.saved ? 1 : 10);
        QFile saved(target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), c.saved ? v11 : earlier);
        EXPECT_EQ(server.steps(), QStringList({"security", "login", "esr", "logout"}));
        EXPECT_TRUE(server.sessionClosed());
        ASSERT_EQ(boxes.count(), 2); // the window's overwrite warning first
        if (c.saved) {
            EXPECT_EQ(boxes.last().prompt, outcomewords::words(Lead::ESRDone, 9, target));
        } else {
            EXPECT_EQ(boxes.last().prompt, told(Lead::ESRFailed, kInterrupted));
            EXPECT_EQ(boxes.last().style & 0xF0, 16);
        }
        // No temporary file is left beside the target.
        EXPECT_EQ(QDir(home(QString())).entryList({QStringLiteral("credits*")}, QDir::Files),
                  QStringList({"credits.v11"}));
    }
}

TEST_F(TalvexSessionTest, AnUnreachableOrMissingBankAddressIsExplainedInTheUsersLanguage) {
    // Sets language 12, French, for the whole test; the messages below are expected in it.
    ComRuntime::CallByName(plugin.get(), QStringLiteral("LanguageId"), CallType::Let, {qint16(12)});
    QTcpServer closed; // a port nobody listens on
    // Port 0 lets the system choose a free port. Its number has to be read before close(), since
    // afterwards the server reports none. Once closed, a connection to that port is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString refused = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    const struct {
        const char* name;
        QString host;
        QString shown;
    } cases[] = {
        {"no address set", QString(), QStringLiteral("-")},
        {"nobody answers", refused, refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hosttest::writePlugin(QStringLiteral("dorn"),
                              {{QStringLiteral("Fully Qualified Domain Name"), c.host}});
        Operator op({kGood}, bank);
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit(), 10);
        // One box only, and without the client's own "Host Error" text: the user reads the
        // explanation once, in their language.
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt,
                  told(Lead::UploadNotSent,
                       QStringLiteral("L'adresse du serveur e-banking de la banque n'est pas "
                                      "définie ou le serveur est injoignable.\nAdresse : "
                                      "%1\nVérifiez la connexion réseau et le paramètre machine "
                                      "\"Fully Qualified Domain Name\" sous "
                                      "SOFTWARE\\vandel\\orvexa\\dorn ; il contient l'adresse "
                                      "du serveur.")
                           .arg(c.shown),
                       12));
        EXPECT_EQ(boxes.last().style & 0xF0, 16);
        EXPECT_FALSE(boxes.last().prompt.contains(QStringLiteral("Host Error")));
    }
    EXPECT_TRUE(bank.steps().isEmpty());
}

TEST_F(TalvexSessionTest, ABankAddressWithABadPortIsNamedWithItsSetting) {
    // Three ports that cannot be connected to: 99999 is above the highest number 65535, abc is no
    // number, and 0 names no port. Each row uses another language, so the three translations are
    // checked along with the rule.
    const struct {
        QString host;
        qint16 language;
        QString expected;
    } cases[] = {
        {QStringLiteral("127.0.0.1:99999"), 7,
         QStringLiteral("Die Adresse des E-Banking-Servers der Bank ist nicht gültig.\nAdresse: "
                        "127.0.0.1:99999\nKorrigieren Sie die Maschineneinstellung \"Fully "
                        "Qualified Domain Name\" unter SOFTWARE\\vandel\\orvexa\\dorn; sie "
                        "enthält die Adresse des Servers. Es wurde nichts gesendet.")},
        {QStringLiteral("127.0.0.1:abc"), 12,
         QStringLiteral(
             "L'adresse du serveur e-banking de la banque n'est pas valable.\nAdresse\u00a0: "
             "127.0.0.1:abc\nCorrigez le paramètre machine \"Fully Qualified Domain "
             "Name\" sous SOFTWARE\\vandel\\orvexa\\dorn\u00a0; il contient l'adresse du "
             "serveur. Rien n'a été envoyé.")},
        {QStringLiteral("127.0.0.1:0"), 9,
         QStringLiteral("The address of the bank's e-banking server is not valid.\nAddress: "
                        "127.0.0.1:0\nCorrect the machine setting \"Fully Qualified Domain Name\" "
                        "under SOFTWARE\\vandel\\orvexa\\dorn; it holds the server's address. "
                        "Nothing was sent.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        // Set for each row before the call, because the plugin object is the same throughout and
        // would keep the language of the row before.
        ComRuntime::CallByName(plugin.get(), QStringLiteral("LanguageId"), CallType::Let,
                               {c.language});
        hosttest::writePlugin(QStringLiteral("dorn"),
                              {{QStringLiteral("Fully Qualified Domain Name"), c.host}});
        Operator op({kGood}, bank);
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit(), 10);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, told(Lead::UploadNotSent, c.expected, c.language));
        EXPECT_EQ(boxes.last().style & 0xF0, 16);
    }
    EXPECT_TRUE(bank.steps().isEmpty());
}

TEST_F(TalvexSessionTest, BalancesAreWrittenIntoTheAccountsAndAMissingOneIsReported) {
    ASSERT_TRUE(f.db.Execute(QStringLiteral("DELETE FROM UserDebitors")))
        << f.db.LastErrorDescription().toStdString();
    // Three accounts are asked for, but the bank's page below lists only the first two. The third
    // one leads to the message about the missing account.
    for (const char* row : {"1, '12-345678-9'", "2, '98-765432-1'", "3, '55-555555-5'"})
        ASSERT_TRUE(f.db.Execute(QStringLiteral("INSERT INTO UserDebitors (USD_DebitorId, "
                                                "USD_AccountNr) VALUES (") +
                                 QString::fromLatin1(row) + u')'));
    bank.script(
        TalvexBankDouble::Totals,
        TalvexBankDouble::page(0, "<TABLE><TR><TD>12-345678-9</TD><TD ALIGN=\"RIGHT\">1'234.56</TD>"
                                  "<TD ALIGN=\"CENTER\">31.01.2001</TD></TR>\r\n"
                                  "<TR><TD>98-765432-1</TD><TD ALIGN=\"RIGHT\">-12.00</TD>"
                                  "<TD ALIGN=\"CENTER\"> 02.03.2024 </TD></TR></TABLE>"));
    std::shared_ptr<JetRecordset> accounts;
    ASSERT_TRUE(f.db.OpenRecordset(accounts,
                                   QStringLiteral("SELECT * FROM UserDebitors ORDER BY "
                                                  "USD_DebitorId"),
                                   2));
    Operator op({kGood}, bank);
    ScopedMessageAnswers boxes;
    // The result is 1 although one account was missing: the balances that were found are stored,
    // and the box names the one that was not.
    EXPECT_EQ(ComRuntime::CallByName(plugin.get(), QStringLiteral("AccountTotals"),
                                     CallType::Method,
                                     {QVariant::fromValue(accounts), QStringLiteral("DORN")})
                  .toInt(),
              1);
    EXPECT_EQ(bank.steps(), QStringList({"security", "login", "totals", "logout"}));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt,
              told(Lead::BalancesPartly, QStringLiteral("Account 55-555555-5 not found in the "
                                                        "account informations of your bank!")));
    std::shared_ptr<JetRecordset> check;
    // Read again from the table in the same order, so the values come from the database and not
    // from the recordset the plugin worked on.
    ASSERT_TRUE(f.db.OpenRecordset(check,
                                   QStringLiteral("SELECT USD_Saldo, USD_SaldoDateTime FROM "
                                                  "UserDebitors ORDER BY USD_DebitorId"),
                                   4));
    EXPECT_EQ(check->Value(0).toCurrency(), *Currency::parse(u"1234.56"));
    EXPECT_EQ(check->Value(1).toDate().date(), QDate(2001, 1, 31));
    check->MoveNext();
    EXPECT_EQ(check->Value(0).toCurrency(), *Currency::parse(u"-12"));
    EXPECT_EQ(check->Value(1).toDate().date(), QDate(2024, 3, 2));
    check->MoveNext();
    // The missing account keeps an empty balance, which cannot be mistaken for a balance of zero.
    EXPECT_TRUE(check->Value(0).toString().isEmpty());
}

TEST_F(TalvexSessionTest, TestModeAndTheUserDataFileOfTheInstitute) {
    // The value of Test is written in small letters with blanks around it and still has to switch
    // the test mode on. This shows in the security request, which carries bank=99999.
    hosttest::writePlugin(QStringLiteral("holm"),
                          {{QStringLiteral("Test"), QStringLiteral(" yes ")},
                           {QStringLiteral("Fully Qualified Domain Name"), bank.hostName()}});
    Operator op({kGood}, bank);
    ScopedMessageAnswers boxes;
    EXPECT_EQ(ComRuntime::CallByName(plugin.get(), QStringLiteral("Transmit"), CallType::Method,
                                     {10, QStringLiteral("HOLM")})
                  .toInt(),
              1);
    EXPECT_EQ(bank.requests(TalvexBankDouble::Security).value(0).body,
              QByteArray("mode=99&lang=3670&bank=99999"));
    // The remembered user id of this institute lies in a file without a key in its name, unlike
    // ovxtlvx_DORN_1Muster AG.data for DORN.
    EXPECT_TRUE(QFileInfo::exists(home(QStringLiteral("UserData/ovxtalvex_1Muster AG.data"))));
}

TEST_F(TalvexSessionTest, AnUnknownInstituteReachesNoServer) {
    Operator op({kGood}, bank);
    ScopedMessageAnswers boxes;
    // The key is compared with its letter case: dorn in small letters is not the institute DORN,
    // although the machine settings are stored under that spelling. The call ends with 10 before
    // the bank is reached, while the file for user data is still created.
    EXPECT_EQ(ComRuntime::CallByName(plugin.get(), QStringLiteral("Transmit"), CallType::Method,
                                     {10, QStringLiteral("dorn")})
                  .toInt(),
              10);
    EXPECT_TRUE(bank.steps().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(home(QStringLiteral("UserData/ovxtalvex_1Muster AG.data"))));
}

namespace {

// The ESR download against every target the rule refuses, in both places that ask it: the
// login window, when the user names the file (nothing reaches the bank, no overwrite warning),
// and the save of what was downloaded, when the name the window took has since become the
// target through a link (the bank's file is not written into it).
enum class EsrPlace { Window, Save };

// One test case: where the target is checked, and which kind of target it is.
struct EsrRow {
    EsrPlace place;
    Target target;
};

// Extends the session's fixture with the files a used installation has beside the payment file, so
// that each kind of target exists with real content that a wrong write would change.
class ESRTargetsTest : public TalvexSessionTest, public ::testing::WithParamInterface<EsrRow> {
protected:
    void SetUp() override {
        TalvexSessionTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function. Without this check the code
        // below would go on with a fixture that is half built.
        if (HasFatalFailure())
            return;
        m_targets = std::make_unique<TargetFiles>(home(QString()), f.testDb.path());
        ASSERT_TRUE(m_targets->made());
        // The print database beside the database, the log and the settings, as a session
        // that printed and logged leaves them.
        sqlite3* print = nullptr;
        // A real SQLite file with a table in it, so that a change to the print database can be
        // noticed.
        ASSERT_EQ(sqlite3_open(QFile::encodeName(m_targets->pathOf(Target::PrintDatabase)), &print),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(print, "CREATE TABLE P (x)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(print);
        // Logging is turned on and a line written, which makes the log file exist with content of
        // its own. The switch belongs to the process, so TearDown turns it off again.
        MLog::SetLogging(true);
        MLog::WriteLog(QStringLiteral("a line before"));
        ASSERT_TRUE(modRegistryApp::SetRegString(QStringLiteral("Options"), QStringLiteral("Kept"),
                                                 QStringLiteral("still here")));
    }
    void TearDown() override {
        MLog::SetLogging(false);
        TalvexSessionTest::TearDown();
    }
    std::unique_ptr<TargetFiles> m_targets;
};

// Runs for each pair of place and target. In the window the target itself is typed in. For the
// save a new name is typed in, which becomes a link to the target once the window has accepted it.
// In both the target must be unchanged afterwards.
TEST_P(ESRTargetsTest, NothingTheProgramKeepsOrNoRegularFileIsWritten) {
    const EsrRow& row = GetParam();
    const QString target = m_targets->pathOf(row.target);
    const bool window = row.place == EsrPlace::Window;
    // A folder named in the window is no target: today's file in it is, and that one is new.
    const bool completed = window && row.target == Target::Folder;
    const QString today =
        target + u'/' + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + ".v11";
    // The save's name: new when the window takes it, a link to the target when it is saved.
    const QString name = window ? target : home(QStringLiteral("swap.v11"));
    const QByteArray targetBefore = stateOf(target);
    const QString database = f.testDb.path();
    // Taken before the download and compared at the end. A text that begins with "<" is no
    // content, and comparing two such texts would prove nothing, so the test stops there.
    const QString contentBefore = databaseContent(database);
    ASSERT_FALSE(contentBefore.startsWith(QLatin1Char('<'))) << contentBefore.toStdString();
    bank.script(TalvexBankDouble::ESR, ScriptedReply::text(V11Fixtures::creditFile(1)));

    ScopedMessageAnswers boxes; // every question answered OK: the user wants to go on
    // The refusal's words come from the rule itself and not from a copy in the test. For the save
    // they cannot be asked for yet, because the name is still new; they are fetched once the link
    // is in place.
    QString why = window ? MQLFile::TargetRefusal(name) : QString();
    int windows = 0;
    ShownWindows user([&](QWidget* modal) {
        if (modal->objectName() != QStringLiteral("FOrvexa"))
            return;
        if (++windows > 1) { // a window shown again after a refusal ends the session
            modal->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            return;
        }
        modal->findChild<QComboBox*>(QStringLiteral("cboUserId"))->setEditText(kGood.userId);
        modal->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(kGood.password);
        modal->findChild<QLineEdit*>(QStringLiteral("txtSupplementPassword"))
            ->setText(kGood.addition);
        modal->findChild<QLineEdit*>(QStringLiteral("txtFilename"))->setText(name);
        modal->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        // A window still visible after OK has refused the name and is cancelled. If it closed on
        // the save's name, this is the moment between the check in the window and the writing of
        // the file, and the link is put in place now.
        if (modal->isVisible()) {
            modal->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        } else if (!window) {
            // QFile::link takes the existing file first and the link's name second, so the
            // accepted name now leads to the protected target.
            EXPECT_TRUE(QFile::link(target, name));
            why = MQLFile::TargetRefusal(name);
        }
    });
    QVariantList args{QString(), QStringLiteral("DORN")};
    const qint32 result = ComRuntime::CallByNameByRef(plugin.get(), QStringLiteral("ESRDownload"),
                                                      CallType::Method, args)
                              .toInt();

    // If the rule had no objection, the search for its words below would be empty and meaningless.
    ASSERT_FALSE(why.isEmpty()) << "the rule itself refuses every target of this table";
    if (completed) {
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(QFileInfo(today).isFile());
    } else {
        EXPECT_NE(result, 1) << "a success was reported";
    }
    // One window is enough in each case: a refused name leaves the same window open, and no login
    // is asked for again after a refused save.
    EXPECT_EQ(windows, 1);
    expectTargetKept(row.target, target, targetBefore);
    EXPECT_EQ(databaseContent(database), contentBefore) << "the database changed";
    QStringList prompts;
    for (const auto& request : boxes.requests())
        prompts << request.prompt;
    // The login window refuses by itself; a refusal after the download comes with its outcome.
    const QString shown = completed ? outcomewords::words(Lead::ESRDone, 9, today)
                          : window  ? why
                                    : told(Lead::ESRFailed, why);
    // The box is searched for among the others, since a download may also show messages before its
    // outcome.
    EXPECT_TRUE(prompts.contains(shown)) << "the refusal was not shown: " << shown.toStdString()
                                         << "\nshown: " << prompts.join(u'\n').toStdString();
    if (window) {
        // Refused before the overwrite warning, and before the password went to the bank.
        for (const QString& prompt : prompts)
            EXPECT_FALSE(prompt.contains(QStringLiteral("will be overwritten")))
                << prompt.toStdString();
        // A name refused in the window costs no request at all. In the other place the download is
        // complete, logout included, before the save is refused.
        EXPECT_EQ(bank.steps(),
                  completed ? QStringList({"security", "login", "esr", "logout"}) : QStringList());
    } else {
        EXPECT_EQ(bank.steps(), QStringList({"security", "login", "esr", "logout"}));
    }
}

// Pairs each target with both places, so a target added to kAllTargets is tested in both without a
// change here.
std::vector<EsrRow> esrRows() {
    std::vector<EsrRow> rows;
    for (const Target t : kAllTargets)
        for (const EsrPlace p : {EsrPlace::Window, EsrPlace::Save})
            rows.push_back({p, t});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(PlaceByTarget, ESRTargetsTest, ::testing::ValuesIn(esrRows()),
                         [](const ::testing::TestParamInfo<EsrRow>& info) {
                             // Puts the place before the target, since each target occurs twice
                             // and the test names have to differ.
                             return std::string(info.param.place == EsrPlace::Window ? "EsrWindow"
                                                                                     : "EsrSave") +
                                    "_" + targetName(info.param.target);
                         });

} // namespace

// Every step that can fail once the upload or the ESR request reached the bank: the user
// hears the worst that may have happened first, and what the logout after it says comes
// below, never in its place. One box, and the result code.
TEST_F(TalvexSessionTest, AFailureAfterTheBankWasReachedIsToldBeforeWhatTheLogoutSays) {
    // The sentence between the outcome and what went wrong later. In the rows below it is used
    // only where the logout fails as well.
    const QString later = QStringLiteral(
        "A later step (the logout or clean-up) failed afterwards; this does not change the "
        "outcome above: ");
    const QString transmitted =
        QStringLiteral("Transmission of the payments file '%1' successfull.").arg(payFile);
    const QString esrTarget = home(QStringLiteral("besr.v11"));
    const QString saved = outcomewords::words(Lead::ESRDone, 9, esrTarget);
    const QString cancelled = outcomewords::words(Lead::CancelledAfterSending);
    const QString elsewhere = QStringLiteral("https://elsewhere.example:8443/done");
    // A redirect to another host, with a short body that shows up in the message behind the status
    // line.
    auto moved = [&](const QByteArray& statusLine) {
        ScriptedReply reply = ScriptedReply::text("moved", statusLine);
        reply.headers.append(qMakePair(QByteArray("Location"), elsewhere.toLatin1()));
        return reply;
    };
    // The words for a redirect that does not say what became of the file. The number is passed
    // twice, once for the HTTP line and once for the outcome's own sentence. 303 has words of its
    // own, which name the new address.
    auto redirected = [](int status, const QString& line) {
        return told(Lead::AnsweredWithStatus,
                    QStringLiteral("HTTP Error %1 %2\r\nmoved").arg(status).arg(line), 9,
                    QString::number(status));
    };
    const QString seeOther = told(
        Lead::TakenElsewhere, QStringLiteral("HTTP Error 303 See Other\r\nmoved"), 9, elsewhere);
    ScriptedReply lost;
    lost.misbehave = ScriptedReply::Misbehave::CloseWithoutReply;
    ScriptedReply late = TalvexBankDouble::page(0);
    late.delayMs = 3000;
    const ScriptedReply error500 =
        ScriptedReply::text("down", "HTTP/1.1 500 Internal Server Error");
    // Left empty: a row that uses it scripts no logout reply, and the double gives its standard
    // one.
    const std::optional<ScriptedReply> logoutAnswers;
    // A reply that does not come within the client's silence limit, one second here.
    IniFile net(home(QStringLiteral("QLCltNet.ini")));
    // The limit is one second, so a reply delayed by four ends as a timeout. The aborted uploads
    // are delayed by three; their abort is pressed as soon as the request has arrived, ahead of
    // the limit, or the words would be those of a timeout.
    ASSERT_TRUE(net.writeString(QStringLiteral("General"), QStringLiteral("RequestTimeout"),
                                QStringLiteral("1")));
    ScriptedReply silent = TalvexBankDouble::page(0);
    silent.delayMs = 4000;
    const QString timedOut =
        QString(kInterrupted).replace(QStringLiteral("12030"), QStringLiteral("12002"));
    const QString lostUpload = told(Lead::UploadMayHaveArrived, kInterrupted);
    // The rows set the outcome of the main step against that of the logout. The result follows the
    // main step alone: a file that was taken or saved stays at 1 even when the logout is lost,
    // answers 500 or stays silent.
    const struct Row {
        const char* name;
        TalvexBankDouble::Step step; // Upload or ESR
        ScriptedReply reply;
        std::optional<ScriptedReply> logout;
        bool abort;
        qint32 result;
        QString message;
    } rows[] = {
        {"upload reply lost", TalvexBankDouble::Upload, lost, logoutAnswers, false, 10, lostUpload},
        {"upload reply lost, logout lost", TalvexBankDouble::Upload, lost, lost, false, 10,
         lostUpload + "\r\n\r\n" + later + kInterrupted},
        {"upload taken, logout lost", TalvexBankDouble::Upload, TalvexBankDouble::page(0), lost,
         false, 1, transmitted + "\r\n\r\n" + later + kInterrupted},
        {"upload taken, logout answers 500", TalvexBankDouble::Upload, TalvexBankDouble::page(0),
         error500, false, 1,
         transmitted + "\r\n\r\n" + later + "HTTP Error 500 Internal Server Error"},
        {"upload silent", TalvexBankDouble::Upload, silent, logoutAnswers, false, 10,
         told(Lead::UploadMayHaveArrived, timedOut)},
        {"upload taken, logout silent", TalvexBankDouble::Upload, TalvexBankDouble::page(0), silent,
         false, 1, transmitted + "\r\n\r\n" + later + timedOut},
        {"abort after the upload was sent", TalvexBankDouble::Upload, late, logoutAnswers, true, 10,
         cancelled},
        {"abort after the upload was sent, logout lost", TalvexBankDouble::Upload, late, lost, true,
         10, cancelled + "\r\n\r\n" + later + kInterrupted},
        {"301 to another host", TalvexBankDouble::Upload, moved("HTTP/1.1 301 Moved Permanently"),
         logoutAnswers, false, 10, redirected(301, QStringLiteral("Moved Permanently"))},
        {"302 to another host, logout lost", TalvexBankDouble::Upload, moved("HTTP/1.1 302 Found"),
         lost, false, 10,
         redirected(302, QStringLiteral("Found")) + "\r\n\r\n" + later + kInterrupted},
        {"303 to another host", TalvexBankDouble::Upload, moved("HTTP/1.1 303 See Other"),
         logoutAnswers, false, 10, seeOther},
        {"ESR reply lost, logout lost", TalvexBankDouble::ESR, lost, lost, false, 10,
         told(Lead::ESRFailed, kInterrupted) + "\r\n\r\n" + later + kInterrupted},
        {"ESR file saved, logout lost", TalvexBankDouble::ESR,
         ScriptedReply::text(V11Fixtures::creditFile(1)), lost, false, 1,
         saved + "\r\n\r\n" + later + kInterrupted},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A file saved by an earlier row would bring up the question about overwriting, and that
        // box would spoil the comparison of the prompts below.
        QFile::remove(esrTarget);
        TalvexBankDouble server;
        ASSERT_TRUE(server.start());
        hosttest::writePlugin(QStringLiteral("dorn"),
                              {{QStringLiteral("Fully Qualified Domain Name"), server.hostName()}});
        server.script(row.step, row.reply);
        if (row.logout)
            server.script(TalvexBankDouble::Logout, *row.logout);
        Operator op({kGood}, server);
        if (row.abort)
            op.abortAt = row.step;
        ScopedMessageAnswers boxes;
        if (row.step == TalvexBankDouble::ESR) {
            op.esrFile = esrTarget;
            QVariantList args{QString(), QStringLiteral("DORN")};
            EXPECT_EQ(ComRuntime::CallByNameByRef(plugin.get(), QStringLiteral("ESRDownload"),
                                                  CallType::Method, args)
                          .toInt(),
                      row.result);
        } else {
            EXPECT_EQ(transmit(), row.result);
        }
        QStringList prompts;
        for (const MQLGlobal::MessageRequest& r : boxes.requests())
            prompts << r.prompt;
        // The prompts are joined and compared as one text, so a second box would show up as a bar
        // with its words behind it.
        EXPECT_EQ(prompts.join(u'|').toStdString(), row.message.toStdString());
        if (!boxes.requests().isEmpty()) {
            // The rows with result 1 are those in which only the logout failed. They get the
            // exclamation mark, 48, between the plain information of a clean success and the
            // critical icon of a failure.
            EXPECT_EQ(boxes.last().style & 0xF0, row.result == 1 ? 48 : 16);
        }
        EXPECT_EQ(server.steps().last(), QStringLiteral("logout"));
    }
}

// The order's file is read through the program's one open of a regular file, before the
// login: a FIFO, an endless device or an empty one is refused at once, in words.
TEST_F(TalvexSessionTest, APaymentFileThatIsNoRegularFileIsRefusedBeforeTheLogin) {
    const QString fifo = home(QStringLiteral("order11.dta"));
    // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody
    // does here. The kind of file therefore has to be known before the plugin waits on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString empty = home(QStringLiteral("CAFFÈ–BAR « 12 ».dta"));
    {
        // The file is created and closed at once, so it exists with no bytes in it. The accents,
        // the dash and the quotation marks in its name must come through into the message.
        QFile file(empty);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // /dev/zero could be read without end, and /dev/null gives no bytes at all. Both are refused
    // for what they are, so /dev/null gets the words for a device and not those for an empty file.
    for (const QString& path :
         {fifo, QStringLiteral("/dev/zero"), QStringLiteral("/dev/null"), empty}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(f.db.Execute(
            QStringLiteral("UPDATE Orders SET ORD_FileName='%1' WHERE ORD_Id=10").arg(path)));
        FifoWatchdog watchdog(fifo);
        Operator op({kGood}, bank);
        ScopedMessageAnswers boxes;
        // The result is 2, with no window and no request: the order's file is examined before the
        // user or the bank is involved.
        EXPECT_EQ(transmit(), 2);
        EXPECT_FALSE(watchdog.stop());
        EXPECT_EQ(op.dialogs, 0);
        EXPECT_TRUE(bank.steps().isEmpty());
        QStringList prompts;
        for (const MQLGlobal::MessageRequest& r : boxes.requests())
            prompts << r.prompt;
        const QString refusal =
            path == empty
                ? QStringLiteral("The payment file %1 is empty (0 bytes); an empty order file is "
                                 "damaged and is not sent.")
                : QStringLiteral("The payment file %1 is not an ordinary file but a folder, a "
                                 "pipe or a device; it is not read.");
        EXPECT_EQ(prompts, QStringList({told(Lead::UploadNotSent, refusal.arg(path))}));
    }
}

// A request the user aborts ends with words that say what became of it, whatever the
// operation: the ESR data and the balances were not fetched, the payment file not sent. The
// bank's session is closed.
TEST_F(TalvexSessionTest, AnAbortedRequestEndsInTheOutcomesWords) {
    ASSERT_TRUE(f.db.Execute(QStringLiteral("DELETE FROM UserDebitors")));
    ASSERT_TRUE(f.db.Execute(QStringLiteral(
        "INSERT INTO UserDebitors (USD_DebitorId, USD_AccountNr) VALUES (1, '12-345678-9')")));
    const QString target = home(QStringLiteral("credits.v11"));
    // Chooses the call for each row; the step at which the abort is pressed is given separately,
    // because the upload is stopped during its login.
    enum class Op { Upload, ESR, Totals };
    // The upload is aborted while the login is outstanding, so the file has not left and the words
    // are those of a plain cancellation. An abort after the upload itself has other words, as the
    // file may have arrived. The German rows repeat the English ones to check the language.
    const struct {
        const char* name;
        Op op;
        TalvexBankDouble::Step abortAt;
        qint16 language;
        Lead lead;
    } rows[] = {
        {"ESR download", Op::ESR, TalvexBankDouble::ESR, 9, Lead::ESRCancelled},
        {"ESR download, in German", Op::ESR, TalvexBankDouble::ESR, 7, Lead::ESRCancelled},
        {"balances", Op::Totals, TalvexBankDouble::Totals, 9, Lead::BalancesCancelled},
        {"balances, in German", Op::Totals, TalvexBankDouble::Totals, 7, Lead::BalancesCancelled},
        {"upload, during the login", Op::Upload, TalvexBankDouble::Login, 9, Lead::Cancelled},
        {"upload, during the login, in German", Op::Upload, TalvexBankDouble::Login, 7,
         Lead::Cancelled},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Initialize is called again for each row because it carries the language among its
        // arguments.
        ComRuntime::CallByName(
            plugin.get(), QStringLiteral("Initialize"), CallType::Method,
            {QVariant::fromValue(f.db.Session()), row.language, 1, 1, true, home(QString())});
        TalvexBankDouble server;
        ASSERT_TRUE(server.start());
        hosttest::writePlugin(QStringLiteral("dorn"),
                              {{QStringLiteral("Fully Qualified Domain Name"), server.hostName()}});
        ScriptedReply late = TalvexBankDouble::page(0);
        // Four seconds, so that the abort comes while the answer to the scripted step is still
        // awaited.
        late.delayMs = 4000;
        server.script(row.abortAt, late);
        Operator op({kGood}, server);
        op.abortAt = row.abortAt;
        ScopedMessageAnswers boxes;
        qint32 result = 0;
        if (row.op == Op::Upload) {
            result = transmit();
        } else if (row.op == Op::ESR) {
            op.esrFile = target;
            QVariantList args{QString(), QStringLiteral("DORN")};
            result = ComRuntime::CallByNameByRef(plugin.get(), QStringLiteral("ESRDownload"),
                                                 CallType::Method, args)
                         .toInt();
        } else {
            std::shared_ptr<JetRecordset> accounts;
            ASSERT_TRUE(
                f.db.OpenRecordset(accounts, QStringLiteral("SELECT * FROM UserDebitors"), 2));
            result = ComRuntime::CallByName(plugin.get(), QStringLiteral("AccountTotals"),
                                            CallType::Method,
                                            {QVariant::fromValue(accounts), QStringLiteral("DORN")})
                         .toInt();
        }
        EXPECT_EQ(result, 10);
        // The Operator sets abortAt back to -1 when the step's request reaches the server. Any
        // other value means the session never came to that step and the row tested something else.
        EXPECT_EQ(op.abortAt, -1) << "the abort button was not pressed";
        QStringList prompts;
        for (const MQLGlobal::MessageRequest& r : boxes.requests())
            prompts << r.prompt;
        EXPECT_EQ(prompts.join(u'|').toStdString(),
                  outcomewords::words(row.lead, row.language).toStdString());
        EXPECT_EQ(boxes.count() ? boxes.last().style & 0xF0 : 0, 16);
        EXPECT_FALSE(QFile::exists(target));
        // The logout is sent in each row, even after an aborted login.
        EXPECT_EQ(server.steps().last(), QStringLiteral("logout"));
        // A login whose answer never came gave no session to close.
        EXPECT_EQ(server.sessionClosed(), row.abortAt != TalvexBankDouble::Login);
    }
}

// Every answer a bank's server may give to an upload: the user reads the outcome's words first
// (it may have arrived, it was not taken, it was delivered), then what the bank said, never the
// bank's page alone; in German and in English, with the result code.
TEST_F(TalvexSessionTest, EveryAnswerToAnUploadIsToldInTheOutcomesWordsFirst) {
    using namespace uploadanswers;
    const QByteArray accepted = TalvexBankDouble::page(0).body;
    // Each answer is run in German and in English, and the plugin is set to the language before
    // the answers are gone through.
    for (const qint16 language : {qint16(7), qint16(9)}) {
        const bool german = language == 7;
        ComRuntime::CallByName(
            plugin.get(), QStringLiteral("Initialize"), CallType::Method,
            {QVariant::fromValue(f.db.Session()), language, 1, 1, true, home(QString())});
        const QString unknown = german
                                    ? QStringLiteral("Das Antwortformat des Servers ist "
                                                     "unbekannt.")
                                    : QStringLiteral("The answer format from server is unknown.");
        const QString lost =
            german ? QStringLiteral("Die Verbindung mit dem Server der Bank wurde unterbrochen, "
                                    "oder der Server hat nicht rechtzeitig geantwortet (Fehler "
                                    "12030).\nVersuchen Sie es später noch einmal. Wurde eine "
                                    "Datei gesendet, prüfen Sie im E-Banking, ob sie angekommen "
                                    "ist, bevor Sie sie nochmals senden.")
                   : kInterrupted;
        // The answers come from the shared table, each with its status, its fault and what it
        // means for the file. A server of its own per answer keeps the recorded steps apart.
        for (const Answer& a : all()) {
            SCOPED_TRACE(std::string(a.name) + (german ? ", German" : ", English"));
            TalvexBankDouble server;
            ASSERT_TRUE(server.start());
            hosttest::writePlugin(
                QStringLiteral("dorn"),
                {{QStringLiteral("Fully Qualified Domain Name"), server.hostName()}});
            server.script(TalvexBankDouble::Upload, reply(a, accepted));
            Operator op({kGood}, server);
            ScopedMessageAnswers boxes;
            const qint32 result = transmit();
            const QString page = QString::fromUtf8(uploadanswers::page(a, accepted));
            // Builds what the bank is quoted with, below the outcome. A broken connection is
            // explained by its error. A page with status 200 that says nothing readable is shown
            // behind the words about the unknown format. Any other status gives the HTTP line,
            // with the page after it if there is one.
            QString said;
            if (a.fault != Fault::None)
                said = lost;
            else if (a.status == 200)
                said = page.isEmpty() ? unknown : unknown + QStringLiteral("\n\n") + page;
            else
                said = QStringLiteral("HTTP Error %1 %2")
                           .arg(a.status)
                           .arg(QString::fromLatin1(reason(a.status))) +
                       (page.isEmpty() ? QString() : QStringLiteral("\r\n") + page);
            const QString expected = uploadanswers::expectedWords(a.means, said, language, payFile,
                                                                  a.status, elsewhere());
            // Only an answer that means the file was taken gives 1 and the information icon; the
            // others give 10 and the critical one.
            const bool delivered = a.means == Means::Taken;
            EXPECT_EQ(result, delivered ? 1 : 10);
            QStringList prompts;
            for (const MQLGlobal::MessageRequest& r : boxes.requests())
                prompts << r.prompt;
            EXPECT_EQ(prompts.join(u'|').toStdString(), expected.toStdString());
            EXPECT_EQ(boxes.count() ? boxes.last().style & 0xF0 : 0, delivered ? 64 : 16);
            // Sent once, never again, and the session closed.
            EXPECT_EQ(server.steps(), QStringList({"security", "login", "upload", "logout"}));
            EXPECT_TRUE(server.sessionClosed());
        }
    }
}

// The upload's status is a set of bits, each with its own meaning for the file: 1 (erroneous
// payments) and 4 (refused) say the bank did not take it; 2 says it is at the bank, to be signed
// there; 128 says an earlier transmission arrived, so this one must be checked before it is sent
// again. The outcome is the worst that may have happened by all the bits together, and the
// bank's words are every bit's line. In every language, with the result code and the icon.
TEST_F(TalvexSessionTest, EachUploadStatusBitIsToldByWhatItMeansForTheFile) {
    using uploadanswers::Means;
    // The bank's words in one language, one text for each known bit and one with a place for the
    // number, for a status with no known bit.
    struct Words {
        qint16 language;
        QString erroneous, toSign, refused, twice, code;
    };
    const Words languages[] = {
        {7, QStringLiteral("Die Datei enthält fehlerhafte Zahlungen."),
         QStringLiteral("Die Zahlungen müssen auf der Seite der Bank unterzeichnet werden."),
         QStringLiteral("Die Zahlungen der Datei wurden abgelehnt."),
         QStringLiteral("Der Bankserver hat eine mögliche doppelte Übermittlung der Zahlungsdatei "
                        "festgestellt."),
         QStringLiteral("Der Server meldet den Fehlercode %1.")},
        {12, QStringLiteral("Le fichier contient des paiements erronés."),
         QStringLiteral("Les paiements doivent être signés sur le site de la banque."),
         QStringLiteral("Les paiements du fichier ont été refusés."),
         QStringLiteral("Le serveur de la banque a détecté une possible double transmission du "
                        "fichier de paiements."),
         QStringLiteral("Le serveur retourne le code d'erreur %1.")},
        {16, QStringLiteral("Il file contiene pagamenti errati."),
         QStringLiteral("I pagamenti devono essere firmati sul sito della banca."),
         QStringLiteral("I pagamenti del file sono stati rifiutati."),
         QStringLiteral("Il server della banca ha rilevato una possibile doppia trasmissione del "
                        "file dei pagamenti."),
         QStringLiteral("Il server restituisce il codice d'errore %1.")},
        {9, QStringLiteral("The file contains erroneous payments."),
         QStringLiteral("Payments have to be signed on the bank site."),
         QStringLiteral("Payments of the file have been refused."),
         QStringLiteral("The bank server has detected a possible dubble transmission of the "
                        "payments file."),
         QStringLiteral("The server returns the error code %1.")},
    };
    // Pairs a status with what it means for the file. The number is written as its bits, so 1 | 2
    // is sent as 3 and 1 | 2 | 128 as 131.
    const struct Row {
        int status;
        Means means;
    } rows[] = {
        {0, Means::Taken},
        {1, Means::Refused},
        {2, Means::TakenAndSaid},
        {4, Means::Refused},
        {128, Means::MayHaveArrived},
        // Payments wait at the bank while others were not taken: it may have been taken in
        // part, and a corrected file sent again would put the waiting ones there twice.
        {1 | 2, Means::PartlyTaken},
        {2 | 4, Means::PartlyTaken},
        {1 | 2 | 4, Means::PartlyTaken},
        {1 | 2 | 128, Means::PartlyTaken},
        {1 | 4, Means::Refused},
        {1 | 128, Means::MayHaveArrived},
        {2 | 128, Means::MayHaveArrived},
        {4 | 128, Means::MayHaveArrived},
        // A bit of no known meaning says nothing of the file.
        {8, Means::MayHaveArrived},
        {2 | 8, Means::MayHaveArrived},
    };
    for (const Words& w : languages) {
        ComRuntime::CallByName(
            plugin.get(), QStringLiteral("Initialize"), CallType::Method,
            {QVariant::fromValue(f.db.Session()), w.language, 1, 1, true, home(QString())});
        for (const Row& row : rows) {
            SCOPED_TRACE("status " + std::to_string(row.status) + ", language " +
                         std::to_string(w.language));
            TalvexBankDouble server;
            ASSERT_TRUE(server.start());
            hosttest::writePlugin(
                QStringLiteral("dorn"),
                {{QStringLiteral("Fully Qualified Domain Name"), server.hostName()}});
            server.script(TalvexBankDouble::Upload, TalvexBankDouble::page(row.status));
            Operator op({kGood}, server);
            ScopedMessageAnswers boxes;
            const qint32 result = transmit();
            // The bank's words, one line per bit as the bits come.
            QStringList lines;
            // The lines follow the order of the bits, and only the first text has no dash before
            // it. Status 6, which is 2 + 4, gives the line about signing and then the one about
            // the refusal.
            if (row.status & 1)
                lines << w.erroneous;
            if (row.status & 2)
                lines << QStringLiteral("- ") + w.toSign;
            if (row.status & 4)
                lines << QStringLiteral("- ") + w.refused;
            if (row.status & 128)
                lines << QStringLiteral("- ") + w.twice;
            // The number is told only when no known bit gave a line. Status 8 is shown as error
            // code 8, while 10, which is 2 + 8, shows the line about signing alone.
            if (lines.isEmpty() && row.status != 0)
                lines << w.code.arg(row.status);
            const QString expected = uploadanswers::expectedWords(
                row.means, lines.join(QStringLiteral("\r\n")), w.language, payFile, 0, QString());
            // A file that waits for its signature is reported like one that was simply taken, with
            // 1 and the information icon.
            const bool delivered = row.means == Means::Taken || row.means == Means::TakenAndSaid;
            EXPECT_EQ(result, delivered ? 1 : 10);
            QStringList prompts;
            for (const MQLGlobal::MessageRequest& r : boxes.requests())
                prompts << r.prompt;
            EXPECT_EQ(prompts.join(u'|').toStdString(), expected.toStdString());
            EXPECT_EQ(boxes.count() ? boxes.last().style & 0xF0 : 0, delivered ? 64 : 16);
            // Sent once, never again, and the session closed.
            EXPECT_EQ(server.steps(), QStringList({"security", "login", "upload", "logout"}));
            EXPECT_TRUE(server.sessionClosed());
        }
    }
}

// The bank's server goes away once it has answered the login: the upload's connection is refused,
// so nothing was sent and the user is told so, never that the file may have arrived. What the
// logout met follows below.
TEST_F(TalvexSessionTest, AnUploadWhoseConnectionIsRefusedIsToldAsNotSent) {
    const struct {
        qint16 language;
        QString gone;
    } languages[] = {
        {12, QStringLiteral("L'adresse du serveur e-banking de la banque n'est pas définie ou le "
                            "serveur est injoignable.\nAdresse : %1\nVérifiez la connexion "
                            "réseau et le paramètre machine \"Fully Qualified Domain Name\" sous "
                            "SOFTWARE\\vandel\\orvexa\\dorn ; il contient l'adresse du serveur.")},
        {9, QStringLiteral("The address of the bank's e-banking server is not set or the server "
                           "cannot be reached.\nAddress: %1\nCheck the network connection and "
                           "the machine setting \"Fully Qualified Domain Name\" under "
                           "SOFTWARE\\vandel\\orvexa\\dorn; it holds the server's address.")},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE("language " + std::to_string(l.language));
        ComRuntime::CallByName(
            plugin.get(), QStringLiteral("Initialize"), CallType::Method,
            {QVariant::fromValue(f.db.Session()), l.language, 1, 1, true, home(QString())});
        TalvexBankDouble server;
        ASSERT_TRUE(server.start());
        // Read before the server closes, because the address includes the port it is listening on.
        // The messages below have to name this same address.
        const QString host = server.hostName(); // its port, while it listens
        hosttest::writePlugin(QStringLiteral("dorn"),
                              {{QStringLiteral("Fully Qualified Domain Name"), host}});
        // Declared after the server, so it is destroyed first in each round and the connection
        // ends before the server that its handler refers to.
        QObject context;
        QObject::connect(&server.server(), &HttpsTestServer::requestReceived, &context, [&server] {
            // It answers the login and takes no other connection.
            if (server.steps().endsWith(QStringLiteral("login")))
                server.server().close();
        });
        Operator op({kGood}, server);
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit(), 10);
        const QString gone = l.gone.arg(host);
        QStringList prompts;
        for (const MQLGlobal::MessageRequest& r : boxes.requests())
            prompts << r.prompt;
        // One box with two parts: the upload that could not be sent, and below it the logout that
        // met the same closed port. The address therefore appears twice.
        EXPECT_EQ(prompts.join(u'|').toStdString(),
                  (told(Lead::UploadNotSent, gone, l.language) + QStringLiteral("\r\n\r\n") +
                   outcomewords::words(Lead::LaterStep, l.language, gone))
                      .toStdString());
        EXPECT_EQ(boxes.count() ? boxes.last().style & 0xF0 : 0, 16);
        // Neither the upload nor the logout was recorded, which confirms that no byte of the
        // payment file reached the bank.
        EXPECT_EQ(server.steps(), QStringList({"security", "login"}));
    }
}
