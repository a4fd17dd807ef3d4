// One postal transmission against the loopback HTTPS server speaking the postal dialogue:
// the login window answered as a user would, the requests as the server read them, the
// boxes shown, the browser's address and what the logs hold.
#include "BrowserStandIn.h"
#include "CCitronia.h"
#include "Corvexa.h"
#include "FTransmit.h"
#include "FifoWatchdog.h"
#include "HttpsTestServer.h"
#include "IniFile.h"
#include "MBrowser.h"
#include "ModalScript.h"
#include "OutcomeWords.h"
#include "ScopedMessageAnswers.h"
#include "TestDatabase.h"
#include "UploadAnswers.h"
#include "clsDatabase.h"
#include "clsRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

using citronia::FTransmit;
using outcomewords::Lead;
using outcomewords::told;

namespace {

// Presses the progress window's abort button from the loop, once the request that calls for it
// has reached the server.
void pressAbort() {
    // The click is queued to the application object, so it runs on a later turn of the
    // application's event loop and not inside the server's route handler that calls this function.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            // The window is found by its object name. If no visible one exists at that moment,
            // nothing is pressed and the transmission simply goes on.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("FProgress") && w->isVisible())
                    for (auto* b : w->findChildren<QPushButton*>())
                        b->click();
        },
        Qt::QueuedConnection);
}

const QByteArray kLoginPath = "/neu/onl_kdl_sess.sess_neu";
const QByteArray kUploadPath = "/cgi/upldsoftw";
const QByteArray kSessionPath = "/neu/onl_kdl_sess.sess_fref";

// Wraps reply lines into a complete block. Every line passed in has to end with a line feed
// itself, or END_TRANSMISSION would stick to the last one and no longer be a line of its own.
QByteArray block(const QByteArray& lines) {
    return "BEGIN_TRANSMISSION\n" + lines + "END_TRANSMISSION\n";
}
const QByteArray kLoginOk = block("BEGIN_SESSION_ID\nSID4711\nEND_SESSION_ID\n");
const QByteArray kAccepted = block("FILE_ACCEPTED\n");

// What the user types in the login window. The defaults describe a good login, and tests name just
// what differs, as in ScriptedLogin{.keepSession = false}. That form needs an aggregate, so the
// struct must not get a constructor.
struct ScriptedLogin {
    QString userId = QStringLiteral("hans.muster");
    // The percent sign, the hash and the ampersand all have a meaning in a URL query, so this
    // password arrives intact only if it is encoded properly.
    QString password = QStringLiteral("pa%ss#w&rd");
    QString strl = QStringLiteral("A12");
    // Index of the option button in optProcessing that the step checks.
    int processing = 0;
    bool keepSession = true;
};

// What the login window showed on one appearance.
struct Seen {
    QString contract, filename, alias, userId, password, strl;
    bool userIdVisible = false;
    // Object name of the field with the focus, or empty when the window has none.
    QString focus;
};

// Fixture for whole transmissions of order 1. A test sets the contract, the file or the server's
// replies, calls transmit() with one step for each expected login window, and then compares the
// result code, the boxes, the recorded requests and the logs. Requests pile up on the server
// during a test, so tests with several runs count from where they stood before.
class CitroniaSession : public ::testing::Test {
protected:
    // The server is started first because its base URL goes into the settings. The INI files, the
    // addresses and the order's row are all in place before a test makes the plug-in that uses
    // them.
    void SetUp() override {
        ASSERT_TRUE(TestCertificates::shared().ok());
        ASSERT_TRUE(server.start());
        // The client accepts the test server because its CA file is named here. Tests that want
        // the handshake to fail overwrite this one entry with another CA.
        IniFile net(testDb.home().file(QStringLiteral("QLCltNet.ini")));
        ASSERT_TRUE(net.writeString(QStringLiteral("General"), QStringLiteral("CAFile"),
                                    TestCertificates::shared().caFile()));
        // Both logs are switched on so that tests can look for the password and the other secrets
        // in them. Without logging those checks would prove nothing.
        ASSERT_TRUE(net.writeString(QStringLiteral("General"), QStringLiteral("Log"),
                                    QStringLiteral("YES")));
        IniFile own(testDb.home().file(QStringLiteral("ovx_citronia.ini")));
        ASSERT_TRUE(own.writeString(QStringLiteral("General"), QStringLiteral("Log"),
                                    QStringLiteral("YES")));
        setAddresses(server.baseUrl());
        // The order's payment file: bytes of the whole range, longer than one read chunk.
        paymentFile = testDb.home().file(QStringLiteral("PAY01.EZA"));
        // 40000 bytes that run through 0 to 255 again and again, so zeros, line feeds and bytes
        // above 127 all have to pass the upload unchanged.
        for (int i = 0; i < 40000; ++i)
            fileContent.append(char(i % 256));
        QFile f(paymentFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fileContent);
        f.close();
        // Order 1 now points to this file. Its description PAY01 is what the login window shows as
        // the alias and what the upload's head carries.
        sql("UPDATE Orders SET ORD_FileName='" + paymentFile.toUtf8() +
            "', ORD_Description='PAY01' WHERE ORD_Id=1");
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
        // Replies are taken from the front of loginReplies, one for each login, and an empty list
        // means a good login. A test therefore queues just the replies that differ: one error
        // reply followed by nothing gives a refused login and then an accepted one.
        server.route("GET", kLoginPath, [this](const RecordedRequest&) {
            return ScriptedReply::text(loginReplies.isEmpty() ? kLoginOk
                                                              : loginReplies.takeFirst());
        });
        // The member is read when the request arrives, so a test may change uploadReply at any
        // time before it transmits.
        server.route("POST", kUploadPath, [this](const RecordedRequest&) { return uploadReply; });
    }

    // Uses a connection of its own that is closed again at once, so the change is stored before
    // the plug-in's session reads the row.
    void sql(const QByteArray& statement) {
        sqlite3* c = testDb.openConnection();
        char* error = nullptr;
        const int rc = sqlite3_exec(c, statement.constData(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(c);
    }

    // Writes the three machine settings for login, upload and browser session from one base
    // address. Tests call it again to aim at another server or at a broken address, which works
    // because transmit() makes a new plug-in for each run.
    void setAddresses(const QString& base) {
        clsRegistry reg;
        ASSERT_TRUE(reg.Initialize(HKEY_LOCAL_MACHINE,
                                   QStringLiteral("SOFTWARE\\vandel\\orvexa\\Citronia")));
        reg.SetString(QStringLiteral("URL Login"), base + QString::fromLatin1(kLoginPath));
        reg.SetString(QStringLiteral("URL Upload"), base + QString::fromLatin1(kUploadPath));
        reg.SetString(QStringLiteral("URL Session"), base + QString::fromLatin1(kSessionPath));
        reg.SetLong(QStringLiteral("Delay"), 5);
    }

    // Builds the step for one login window. The values are captured by copy because the step runs
    // later, from the window's own loop, when the argument no longer exists.
    ModalScript<FTransmit>::Step login(ScriptedLogin l = ScriptedLogin()) {
        return [this, l](FTransmit& w) {
            // Recorded before anything is typed, so seen holds what the window offered by itself.
            // The tests of the second login depend on that.
            record(w);
            w.txtUserId->setText(l.userId);
            w.txtPassword->setText(l.password);
            w.txtControlLineOutNr->setText(l.strl);
            w.optProcessing[l.processing]->setChecked(true);
            w.chkKeepSessionActiv->setChecked(l.keepSession);
            w.cmdOK->click();
        };
    }
    // The step of a user who gives up: it records the window like login() does and then cancels
    // it.
    ModalScript<FTransmit>::Step cancel() {
        return [this](FTransmit& w) {
            record(w);
            w.cmdCancel->click();
        };
    }
    // Adds one entry to seen for each login window a step has run on, so the size of seen is the
    // number of windows shown.
    void record(FTransmit& w) {
        Seen s;
        s.contract = w.txtContract->text();
        s.filename = w.txtFilename->text();
        s.alias = w.txtAlias->text();
        s.userId = w.txtUserId->text();
        s.password = w.txtPassword->text();
        s.strl = w.txtControlLineOutNr->text();
        // Asks about the field relative to its window, which shows whether the window itself has
        // hidden it.
        s.userIdVisible = w.txtUserId->isVisibleTo(&w);
        s.focus = w.focusWidget() ? w.focusWidget()->objectName() : QString();
        seen << s;
    }

    // One complete transmission, from a new plug-in to its result code: 1 when the file was
    // delivered, 2 when the user cancelled or the order was refused before the login, and 10 when
    // it failed later. A login window beyond the given steps is cancelled by ModalScript, so an
    // unexpected one cannot hang the test.
    qint32 transmit(QList<ModalScript<FTransmit>::Step> steps, qint16 language = 9) {
        // Has to be in place before Transmit, which blocks in the login window until a step has
        // closed it.
        ModalScript<FTransmit> script(std::move(steps));
        citronia::Corvexa plugin; // reads its INI file when made
        plugin.Initialize(db.Session(), language, 1, 1, true, testDb.home().path());
        return plugin.Transmit(1, QStringLiteral("CITRONIA"));
    }

    // Parses the query of the login number i, counted from 0 over the whole test and not per
    // transmission. An index without a request gives an empty query instead of an invalid access.
    QList<FormField> loginQuery(int i = 0) const {
        QList<RecordedRequest> logins;
        for (const RecordedRequest& r : server.requests())
            if (r.path == kLoginPath)
                logins << r;
        return HttpsTestServer::parseForm(logins.value(i).query);
    }
    // All uploads since the start of the test, in the order they arrived.
    QList<RecordedRequest> uploads() const {
        QList<RecordedRequest> list;
        for (const RecordedRequest& r : server.requests())
            if (r.path == kUploadPath)
                list << r;
        return list;
    }
    // Both logs in one string. Latin-1 turns each byte into one character, so no part of a log is
    // lost in decoding, and a log that cannot be opened adds nothing.
    QString logs() const {
        QString all;
        for (const char* name : {"ovx_citronia.log", "QLCltNet.log"}) {
            QFile f(const_cast<TestDatabase&>(testDb).home().file(QString::fromLatin1(name)));
            if (f.open(QIODevice::ReadOnly))
                all += QString::fromLatin1(f.readAll());
        }
        return all;
    }

    // Declared before the database and the server so that it is destroyed after them. Its home
    // folder holds the INI files, the logs and the payment file.
    TestDatabase testDb{TestDatabase::basicFixture()};
    clsDatabase db;
    HttpsTestServer server;
    QList<QByteArray> loginReplies;
    ScriptedReply uploadReply = ScriptedReply::text(kAccepted);
    QString paymentFile;
    QByteArray fileContent;
    QList<Seen> seen;
};

// Keeps the order of the query, so comparing with a list also checks the order of the parameters.
QStringList names(const QList<FormField>& fields) {
    QStringList list;
    for (const FormField& f : fields)
        list << f.name;
    return list;
}

// The first field of that name. The special text for an absent one keeps it apart from a field
// that was sent empty.
QString value(const QList<FormField>& fields, const QString& name) {
    for (const FormField& f : fields)
        if (f.name == name)
            return f.value;
    return QStringLiteral("<missing>");
}

} // namespace

TEST_F(CitroniaSession, LightAndProfessionalLoginQueriesAndTheLanguageCode) {
    struct Case {
        const char* type;
        qint16 language;
        QStringList keys;
        const char* einst;
        const char* sp;
    };
    // The two forms differ in one parameter: the professional login sends p_userid in second
    // place, and the light one leaves it out completely instead of sending it empty.
    const QStringList light{"p_etn_nr",     "p_passw",   "p_strl_nr",
                            "p_einst_type", "p_sp_code", "p_ursprung"};
    const QStringList professional{"p_etn_nr",     "p_userid",  "p_passw",   "p_strl_nr",
                                   "p_einst_type", "p_sp_code", "p_ursprung"};
    // p_einst_type follows the contract type (3 or 4) and p_sp_code the language, where 7, 12, 16
    // and 9 become 1, 2, 3 and 4. The lower-case "light" is handled like LIGHT because only the
    // exact text PROFESSIONAL leads to the other form.
    const Case cases[] = {
        {"LIGHT", 7, light, "3", "1"},
        {"PROFESSIONAL", 12, professional, "4", "2"},
        {"light", 16, light, "3", "3"}, // the type is compared exactly
        {"PROFESSIONAL", 9, professional, "4", "4"},
    };
    // Counts on across the cases, since the server keeps the logins of earlier ones.
    int request = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        sql(QByteArray("UPDATE Contracts SET CON_Type='") + c.type + "' WHERE CON_Id=1");
        ScopedMessageAnswers boxes;
        seen.clear();
        EXPECT_EQ(transmit({login()}, c.language), 1);
        const QList<FormField> q = loginQuery(request++);
        EXPECT_EQ(names(q), c.keys);
        EXPECT_EQ(value(q, QStringLiteral("p_etn_nr")), QStringLiteral("123456"));
        if (c.keys.contains(QStringLiteral("p_userid"))) {
            EXPECT_EQ(value(q, QStringLiteral("p_userid")), QStringLiteral("hans.muster"));
        }
        // "%", "#" and "&" arrive as typed.
        EXPECT_EQ(value(q, QStringLiteral("p_passw")), QStringLiteral("pa%ss#w&rd"));
        EXPECT_EQ(value(q, QStringLiteral("p_strl_nr")), QStringLiteral("A12"));
        EXPECT_EQ(value(q, QStringLiteral("p_einst_type")), QString::fromLatin1(c.einst));
        EXPECT_EQ(value(q, QStringLiteral("p_sp_code")), QString::fromLatin1(c.sp));
        EXPECT_EQ(value(q, QStringLiteral("p_ursprung")), QStringLiteral("501"));
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].userIdVisible, QByteArray(c.type) == "PROFESSIONAL");
        EXPECT_EQ(seen[0].contract, QStringLiteral("123456"));
        EXPECT_EQ(seen[0].alias, QStringLiteral("PAY01"));
    }
    EXPECT_EQ(server.requests().first().method, "GET");
}

TEST_F(CitroniaSession, AcceptedFileTheUploadBodyAndTheBrowserSession) {
    sql("UPDATE Contracts SET CON_Type='PROFESSIONAL' WHERE CON_Id=1");
    {
        clsRegistry reg;
        ASSERT_TRUE(reg.Initialize(HKEY_LOCAL_MACHINE,
                                   QStringLiteral("SOFTWARE\\vandel\\orvexa\\Citronia")));
        // The key has to be spelled as it is here. Its value comes back below as the "7" in the
        // field of width 3.
        reg.SetString(QStringLiteral("Sofwtare Id"), QStringLiteral("7"));
    }
    // A session id over the field's width is cut to 30 in the body.
    loginReplies << block("BEGIN_SESSION_ID\n" + QByteArray(35, 'S') + "\nEND_SESSION_ID\n");
    BrowserStandIn browser;
    ScopedMessageAnswers boxes;
    ScriptedLogin l;
    l.processing = 2;
    EXPECT_EQ(transmit({login(l)}), 1);
    ASSERT_EQ(uploads().size(), 1);
    // A copy, because uploads() returns a temporary list. The reference to the body below points
    // into this copy.
    const RecordedRequest up = uploads().first();
    EXPECT_EQ(up.method, "POST");
    const QByteArray& body = up.body;
    // The head read back by its offsets: field, width.
    struct Field {
        // Characters before the closing zero, so a field occupies width + 1 bytes.
        int width;
        QByteArray value;
    };
    // The widths add up to 344, and the 11 closing zeros bring the head to 355 bytes. A change to
    // any width moves everything behind it, including the file.
    const Field head[] = {
        {30, QByteArray(30, 'S')},
        {256, paymentFile.toUtf8()},
        {20, "PAY01"},
        {1, "2"},
        {1, "2"},
        {1, "2"},
        {1, "2"},
        {3, "7"},
        {20, QL_CITRONIA_VERSION},
        {1, "0"},
        {10, "BEGIN_FILE"},
    };
    int at = 0;
    // Walks the head field by field: the id starts at 0, the file name at 31, the alias at 288.
    // Each field has to equal its value filled up with zeros to the width, followed by one more
    // zero.
    for (const Field& f : head) {
        const QByteArray field = body.mid(at, f.width);
        EXPECT_EQ(field, f.value + QByteArray(f.width - f.value.size(), '\0')) << at;
        EXPECT_EQ(body.at(at + f.width), '\0') << at;
        at += f.width + 1;
    }
    EXPECT_EQ(at, 355); // the file starts at character 356
    EXPECT_EQ(body.mid(355, fileContent.size()), fileContent);
    // The length is given because the literal contains a zero that belongs to the body. Without it
    // the array would end before that zero.
    EXPECT_EQ(body.mid(355 + fileContent.size()), QByteArray("END_FILE\0", 9));
    // 355 + 40000 + 9 = 40364 bytes, so nothing may follow the end mark.
    EXPECT_EQ(body.size(), 355 + fileContent.size() + 9);

    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, outcomewords::words(Lead::UploadDone, 9, paymentFile));
    EXPECT_EQ(boxes.last().title, QStringLiteral("orvexa - Citronia"));
    EXPECT_EQ(boxes.last().style & 0xF0, 64);
    ASSERT_EQ(browser.addresses.size(), 1);
    EXPECT_EQ(browser.addresses.first(), server.baseUrl() + QString::fromLatin1(kSessionPath) +
                                             QStringLiteral("?p_sess_id=") + QString(35, u'S'));
    // The secrets never reach a log.
    const QString log = logs();
    EXPECT_TRUE(log.contains(QStringLiteral("Login #0")));
    EXPECT_TRUE(log.contains(QStringLiteral("Upload #0")));
    // The password is looked for as typed and in its percent-encoded form, as a logged address
    // would show it. 30 letters S find the session id in both its cut and its full length.
    for (const QString& secret : {QStringLiteral("pa%ss#w&rd"), QStringLiteral("pa%25ss"),
                                  QStringLiteral("A12"), QString(30, u'S')})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

// The payment file's name reaches the bank whole: in Windows-1252 where every character has a
// code there, as it always went, else as its UTF-8 bytes (never "?" for a letter), cut to the
// field's width where a character ends.
TEST_F(CitroniaSession, TheFileNameGoesWithEveryCharacterItHas) {
    // Each of the 80 letters takes 3 bytes in UTF-8, so the name has 240 + 4 = 244 bytes. That
    // still fits the usual limit of 255 for a file name, but together with a folder path of more
    // than 12 bytes it no longer fits the field of 256.
    const QString longName = QString(80, QChar(0x1EC5)) + QStringLiteral(".EZA");
    const struct {
        const char* what;
        QString name;
        bool windows1252;
    } cases[] = {
        {"Latin-1 letters", QStringLiteral("Zahlungen Zürich Frères.EZA"), true},
        {"letters beyond Windows-1252",
         QStringLiteral("Nguy\u1EC5n V\u0103n \u0110\u1EE9c \u2013 \u0141\u00F3d\u017A.EZA"),
         false},
        {"a name longer than the field", longName, false},
    };
    int failed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A real file with this name is needed, because the order's file is read before anything
        // is sent.
        const QString path = testDb.home().file(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fileContent);
        f.close();
        sql("UPDATE Orders SET ORD_FileName='" + path.toUtf8() + "' WHERE ORD_Id=1");
        const qsizetype before = uploads().size();
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit({login(ScriptedLogin{.keepSession = false})}), 1);
        ASSERT_EQ(uploads().size(), before + 1);
        // The name is the second field: it starts at 31, behind the 30 characters of the session
        // id and their zero, and its own closing zero is at 287.
        const QByteArray field = uploads().last().body.mid(31, 256);
        ASSERT_EQ(uploads().last().body.at(31 + 256), '\0');
        // A name that fills the field has no zero inside it, and then all 256 bytes are the name.
        const QByteArray name = field.left(field.indexOf('\0') < 0 ? 256 : field.indexOf('\0'));
        // Removing all zeros must leave just the name, which shows that nothing else stands behind
        // the first zero.
        EXPECT_EQ(QByteArray(field).replace('\0', ""), name) << "padded with character 0 only";
        QString read;
        if (c.windows1252) {
            // For the letters in this case Latin-1 and Windows-1252 have the same codes, so either
            // can be used to read them back.
            read = QString::fromLatin1(name);
            EXPECT_EQ(name, path.toLatin1());
        } else if (path.toUtf8().size() <= 256) {
            read = QString::fromUtf8(name);
            EXPECT_EQ(name, path.toUtf8());
        } else {
            read = QString::fromUtf8(name);
            // A character cut in the middle would be decoded to a replacement character, and
            // encoding that again would give other bytes.
            EXPECT_EQ(read.toUtf8(), name) << "whole characters only";
            // The cut may not give away more than needed. A letter of 3 bytes that no longer fits
            // leaves at most 2 bytes free, so at least 254 are used.
            EXPECT_GT(name.size(), 256 - 3);
        }
        EXPECT_TRUE(path.startsWith(read)) << read.toStdString();
        EXPECT_FALSE(read.contains(u'?'));
        failed += !path.startsWith(read) || read.isEmpty();
    }
    EXPECT_EQ(failed, 0) << "of " << std::size(cases);
}

TEST_F(CitroniaSession, WithoutKeepingTheSessionTheBodySaysEndAndNoBrowserOpens) {
    BrowserStandIn browser;
    ScopedMessageAnswers boxes;
    ScriptedLogin l;
    l.keepSession = false;
    EXPECT_EQ(transmit({login(l)}), 1);
    ASSERT_EQ(uploads().size(), 1);
    // Offset 342 is the one-character field before BEGIN_FILE: 344 less its own 2 bytes. It holds
    // "0" when the session is kept, as the test above shows, and "1" here.
    EXPECT_EQ(uploads().first().body.at(342), '1');
    EXPECT_TRUE(browser.addresses.isEmpty());
}

// The error number of the login reply decides what follows. 1 and 2 end the transmission with 10
// and without an upload, while 3, 4 and 9 bring the login window again, and the second login then
// succeeds.
TEST_F(CitroniaSession, ErrorNumbersAndTheLoginAgain) {
    const QByteArray error = "BEGIN_ERROR_MSG\nWrong entry\nEND_ERROR_MSG\n";
    struct Case {
        const char* number;
        qint32 result;
        int logins;             // login windows shown
        // Null in the rows without a second window, where it is not read.
        const char* secondUser; // what the second login window shows
        const char* secondStrl;
        const char* focus;
        const char* boxTitle; // of the first box
    };
    // With 3 the second window has lost both the user id and the sheet number and starts in the
    // user id. With 4 it keeps the user id and starts in the sheet number. With 9 both stay, and
    // the empty focus means that it is not checked.
    const Case cases[] = {
        {"1", 10, 1, nullptr, nullptr, nullptr, "orvexa"},
        {"2", 10, 1, nullptr, nullptr, nullptr, "orvexa"},
        {"3", 1, 2, "", "", "txtUserId", "orvexa - Citronia"},
        {"4", 1, 2, "hans.muster", "", "txtControlLineOutNr", "orvexa - Citronia"},
        {"9", 1, 2, "hans.muster", "A12", "", "orvexa - Citronia"},
    };
    sql("UPDATE Contracts SET CON_Type='PROFESSIONAL' WHERE CON_Id=1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        seen.clear();
        // One error reply only. The next login finds the list empty and so gets the good reply.
        loginReplies = {block(error + "BEGIN_ERROR_NUMB\n" + c.number + "\nEND_ERROR_NUMB\n")};
        const int uploadsBefore = int(uploads().size());
        ScopedMessageAnswers boxes;
        // Two steps are given in every case. Where the first error ends the session the second one
        // is left over, and the size of seen shows that no second window came.
        EXPECT_EQ(transmit({login(), login()}), c.result);
        EXPECT_EQ(int(seen.size()), c.logins);
        ASSERT_GE(boxes.count(), 1);
        // The server's message, once: with the outcome when it ends the session, alone when
        // the login window comes again.
        const QString wrongEntry = QStringLiteral("Wrong entry");
        EXPECT_EQ(
            boxes.requests().first().prompt.toStdString(),
            (c.logins == 1 ? told(Lead::UploadNotSent, wrongEntry) : wrongEntry).toStdString());
        EXPECT_EQ(boxes.requests().first().title, QString::fromLatin1(c.boxTitle));
        EXPECT_EQ(boxes.requests().first().style & 0xF0, 16);
        // Counts the boxes that end with the server's message, which must be one in total: the
        // later box about the finished upload may not repeat it.
        int wrong = 0;
        for (const auto& r : boxes.requests())
            wrong += r.prompt.endsWith(wrongEntry);
        EXPECT_EQ(wrong, 1);
        if (c.logins == 2) {
            EXPECT_EQ(seen[1].userId, QString::fromLatin1(c.secondUser));
            EXPECT_EQ(seen[1].strl, QString::fromLatin1(c.secondStrl));
            if (*c.focus) {
                EXPECT_EQ(seen[1].focus, QString::fromLatin1(c.focus));
            }
            EXPECT_EQ(int(uploads().size()), uploadsBefore + 1);
        } else {
            EXPECT_EQ(int(uploads().size()), uploadsBefore);
        }
    }
}

// Each row gives a login reply and an upload reply, one of which ends the transmission with 10. If
// the login already fails, the words say that nothing was sent. Once the upload went out they say
// so only as far as the bank's reply supports it.
TEST_F(CitroniaSession, RepliesThatEndTheSession) {
    struct Case {
        const char* name;
        // In the rows with a bad login the upload reply beside it is never asked for.
        QByteArray login; // empty: a good login
        ScriptedReply upload;
        qint32 result;
        QString box; // the last box's text
        int icon;
    };
    // The rows with an upload differ in what the reply proves. FILE_REFUSED with a message is a
    // refusal, FILE_REFUSED together with FILE_ACCEPTED is partly taken, and a message alone or
    // FILE_REFUSED alone leaves it open whether the file arrived.
    const Case cases[] = {
        {"no block", "Service down", ScriptedReply::text(kAccepted), 10,
         told(Lead::UploadNotSent, QStringLiteral("Response from server \r\n\r\nService down")),
         16},
        {"a blank line", "BEGIN_TRANSMISSION\n\nBEGIN_SESSION_ID\nS\nEND_SESSION_ID\n",
         ScriptedReply::text(kAccepted), 10,
         told(Lead::UploadNotSent, QStringLiteral("Response from CALVENSTROM Invalid format")), 16},
        {"neither session nor error number", block("BEGIN_STRL_POS\n4\nEND_STRL_POS\n"),
         ScriptedReply::text(kAccepted), 10,
         told(Lead::UploadNotSent, QStringLiteral("Response from CALVENSTROM Invalid format")), 16},
        // The bank's refusal follows the outcome's words, never alone.
        {"refused with a message", QByteArray(),
         ScriptedReply::text(
             block("FILE_REFUSED\nBEGIN_ERROR_MSG\nFile already sent\nEND_ERROR_MSG\n")),
         10, told(Lead::UploadRefused, QStringLiteral("File already sent")), 16},
        // A reply that says the file was both accepted and refused, in either order: it may
        // have been taken in part, never "not taken".
        {"accepted and refused, with a message", QByteArray(),
         ScriptedReply::text(block("FILE_ACCEPTED\nFILE_REFUSED\nBEGIN_ERROR_MSG\n2 payments "
                                   "refused\nEND_ERROR_MSG\n")),
         10, told(Lead::UploadPartlyTaken, QStringLiteral("2 payments refused")), 16},
        {"refused and accepted, with a message", QByteArray(),
         ScriptedReply::text(block("FILE_REFUSED\nBEGIN_ERROR_MSG\n2 payments refused\n"
                                   "END_ERROR_MSG\nFILE_ACCEPTED\n")),
         10, told(Lead::UploadPartlyTaken, QStringLiteral("2 payments refused")), 16},
        {"refused and accepted", QByteArray(),
         ScriptedReply::text(block("FILE_REFUSED\nFILE_ACCEPTED\n")), 10,
         told(Lead::UploadPartlyTaken, QString()), 16},
        // A message alone says neither: the file may have arrived.
        {"a message alone", QByteArray(),
         ScriptedReply::text(block("BEGIN_ERROR_MSG\nServer busy, try later\nEND_ERROR_MSG\n")), 10,
         told(Lead::UploadMayHaveArrived, QStringLiteral("Server busy, try later")), 16},
        {"refused alone", QByteArray(), ScriptedReply::text(block("FILE_REFUSED\n")), 10,
         told(Lead::UploadMayHaveArrived,
              QStringLiteral("Response from CALVENSTROM Invalid format")),
         16},
        {"closed without a reply", QByteArray(),
         [] {
             // Built in a lambda called on the spot, since this reply needs a member set and the
             // table takes an expression.
             ScriptedReply r;
             r.misbehave = ScriptedReply::Misbehave::CloseWithoutReply;
             return r;
         }(),
         10,
         told(Lead::UploadMayHaveArrived,
              QStringLiteral("The connection with the postal bank's server was interrupted or "
                             "the server did not answer in time (error 12030).\nTry again later. "
                             "If a file was being sent, check in your e-banking whether it "
                             "arrived before you send it again.")),
         16},
        {"HTTP 500", QByteArray(),
         ScriptedReply::text("oops", "HTTP/1.1 500 Internal Server Error"), 10,
         told(Lead::AnsweredWithStatus,
              QStringLiteral("HTTP Error 500 Internal Server Error\r\noops"), 9, "500"),
         16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties what an earlier row may have left, or a bad login reply could reach the next
        // row.
        loginReplies.clear();
        if (!c.login.isEmpty())
            loginReplies << c.login;
        uploadReply = c.upload;
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit({login()}), c.result);
        ASSERT_GE(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt.toStdString(), c.box.toStdString());
        EXPECT_EQ(boxes.last().style & 0xF0, c.icon);
    }
}

TEST_F(CitroniaSession, TheLoginMessageIsShownBeforeTheUpload) {
    // The message comes in the same block as the session id, so the login has succeeded and the
    // upload follows. The text is cleaned before it is shown: the tag becomes a line break and the
    // entity "(TM)".
    loginReplies << block("BEGIN_MSG\nfirst line<br>second line&#8482;\nEND_MSG\n"
                          "BEGIN_SESSION_ID\nS1\nEND_SESSION_ID\n");
    ScopedMessageAnswers boxes;
    EXPECT_EQ(transmit({login()}), 1);
    // Two boxes in this order: the bank's message first, the result of the upload second.
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.requests()[0].prompt, QStringLiteral("first line\r\nsecond line(TM)"));
    EXPECT_EQ(boxes.requests()[0].style & 0xF0, 16);
    EXPECT_EQ(boxes.requests()[1].prompt, outcomewords::words(Lead::UploadDone, 9, paymentFile));
}

TEST_F(CitroniaSession, AbortWhileWaitingEndsWithoutAcceptance) {
    uploadReply = ScriptedReply::text(kAccepted);
    // The reply is held back for 3 seconds so that the abort is pressed while the client still
    // waits. A prompt reply could end the transmission before the click.
    uploadReply.delayMs = 3000;
    ScopedMessageAnswers boxes;
    ModalScript<FTransmit> script({login()});
    citronia::Corvexa plugin;
    plugin.Initialize(db.Session(), 9, 1, 1, true, testDb.home().path());
    // Abort is pressed once the upload is on its way.
    server.route("POST", kUploadPath, [&](const RecordedRequest&) {
        // This handler takes the place of the one from SetUp. It runs when the server has received
        // the upload, which is the moment from which an abort can no longer promise that nothing
        // was sent.
        pressAbort();
        return uploadReply;
    });
    EXPECT_EQ(plugin.Transmit(1), 10);
    // The file was sent before the abort: the user is told it may have arrived.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, outcomewords::words(Lead::CancelledAfterSending));
}

TEST_F(CitroniaSession, AnUntrustedServerCertificateGetsNoCredentials) {
    IniFile net(testDb.home().file(QStringLiteral("QLCltNet.ini")));
    // Names a CA that did not issue the server's certificate. It is written before transmit()
    // makes the plug-in, so the new entry is the one in use.
    ASSERT_TRUE(net.writeString(QStringLiteral("General"), QStringLiteral("CAFile"),
                                TestCertificates::shared().otherCaFile()));
    ScopedMessageAnswers boxes;
    EXPECT_EQ(transmit({login()}), 10);
    // No request at all was recorded: the credentials are part of the login's query, and that is
    // sent only after the TLS handshake.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_GE(server.connections(), 1); // reached, but the handshake ended it
    EXPECT_FALSE(logs().contains(QStringLiteral("A12")));
}

TEST_F(CitroniaSession, ConnectionFailuresAreExplainedInTheUsersLanguage) {
    QTcpServer closed; // a port nobody listens on
    // Port 0 lets the system choose a free port. Closing the listener again leaves a number on
    // which a connection is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    setAddresses(QStringLiteral("https://127.0.0.1:%1").arg(port));
    {
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit({login()}, 12), 10);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(
            boxes.last().prompt,
            told(Lead::UploadNotSent,
                 QStringLiteral("L'adresse du serveur e-banking de la banque postale n'est pas "
                                "définie ou le serveur est injoignable.\nAdresse : 127.0.0.1\n"
                                "Vérifiez la connexion réseau et les paramètres machine \"URL "
                                "Login\" et \"URL Upload\" sous SOFTWARE\\vandel\\orvexa\\Citronia "
                                "; ils contiennent les adresses du serveur."),
                 12));
        EXPECT_EQ(boxes.last().style & 0xF0, 16);
    }
    // Back to the running server, so that the second half fails on the certificate and not on the
    // connection.
    setAddresses(server.baseUrl());
    IniFile net(testDb.home().file(QStringLiteral("QLCltNet.ini")));
    ASSERT_TRUE(net.writeString(QStringLiteral("General"), QStringLiteral("CAFile"),
                                TestCertificates::shared().otherCaFile()));
    {
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit({login()}, 16), 10);
        ASSERT_EQ(boxes.count(), 1);
        // Only the beginning is compared, because the text may go on after these sentences.
        EXPECT_TRUE(boxes.last().prompt.startsWith(told(
            Lead::UploadNotSent,
            QStringLiteral("Non è stato possibile verificare il server della banca postale: il "
                           "suo certificato è stato rifiutato (errore 12045). Non è stato inviato "
                           "nulla."),
            16)))
            << boxes.last().prompt.toStdString();
    }
    // Neither half got as far as sending a request.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(CitroniaSession, AnAddressWithABadPortIsNamedWithItsSetting) {
    // Each row has its own language, so the same message is checked in German, French and English.
    const struct {
        QString base;
        int language;
        QString expected; // %1: the login address
    } cases[] = {
        {QStringLiteral("https://127.0.0.1:99999"), 7,
         QStringLiteral(
             "Die Adresse des E-Banking-Servers der Postbank ist nicht gültig.\nAdresse: "
             "%1\nKorrigieren Sie die Maschineneinstellung \"URL Login\" unter "
             "SOFTWARE\\vandel\\orvexa\\Citronia; sie enthält diese Adresse. Es wurde "
             "nichts gesendet.")},
        {QStringLiteral("https://127.0.0.1:abc"), 12,
         QStringLiteral("L'adresse du serveur e-banking de la banque postale n'est pas valable.\n"
                        "Adresse\u00a0: %1\nCorrigez le paramètre machine \"URL Login\" sous "
                        "SOFTWARE\\vandel\\orvexa\\Citronia\u00a0; il contient cette adresse. Rien "
                        "n'a été envoyé.")},
        // A port the address check lets through, which the client refuses.
        {QStringLiteral("https://127.0.0.1:0"), 9,
         QStringLiteral("The address of the postal bank's e-banking server is not valid.\nAddress: "
                        "%1\nCorrect the machine setting \"URL Login\" under "
                        "SOFTWARE\\vandel\\orvexa\\Citronia; it holds this address. Nothing was "
                        "sent.")},
    };
    // The three ports fail in different ways: 99999 is above the highest port 65535, "abc" is no
    // number, and 0 is a number but not one to connect to.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base.toStdString());
        setAddresses(c.base);
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit({login()}, c.language), 10);
        ASSERT_EQ(boxes.count(), 1);
        // The message must show the complete login address as it stands in the settings, so the
        // placeholder is filled with the base and the path. The login's address is the first one
        // used, which is why it is the one named.
        EXPECT_EQ(boxes.last().prompt,
                  told(Lead::UploadNotSent,
                       c.expected.arg(c.base + QString::fromLatin1(kLoginPath)),
                       qint16(c.language)));
        EXPECT_EQ(boxes.last().style & 0xF0, 16);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(CitroniaSession, TheConfiguredBrowserGetsTheAddressAsOneArgument) {
    // A browser that writes its arguments, one per line.
    const QString browser = testDb.home().file(QStringLiteral("browser.sh"));
    const QString record = testDb.home().file(QStringLiteral("browser.log"));
    {
        QFile script(browser);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The arguments go to a temporary file that is then renamed. The test waits for the final
        // name to appear, and so cannot read a half-written file.
        script.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                .arg(record)
                .toUtf8());
        // Closed before it is run, because Linux refuses to execute a file that is still open for
        // writing.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner);
    }
    ASSERT_TRUE(MBrowser::SetBrowserDirectory(browser));
    // A session id with characters a shell or an address would read.
    loginReplies << block("BEGIN_SESSION_ID\nS1 & rm -rf ~;#x\nEND_SESSION_ID\n");
    // Catches an address that would go to the desktop's default browser instead. With a configured
    // browser it has to stay empty.
    BrowserStandIn desktop;
    ScopedMessageAnswers boxes;
    EXPECT_EQ(transmit({login()}), 1);
    QElapsedTimer clock;
    clock.start();
    // The browser is a process of its own and may finish after Transmit has returned. qWait keeps
    // the event loop running meanwhile, and the limit of 60 seconds ends the wait if the file
    // never comes.
    while (!QFile::exists(record) && clock.elapsed() < 60000)
        QTest::qWait(20);
    QFile log(record);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // One line means one argument. Had a shell read the address, the blanks and the semicolon
    // would have split it. They arrive encoded instead, so " & " reads "%20%26%20".
    EXPECT_EQ(QString::fromUtf8(log.readAll()),
              server.baseUrl() + QString::fromLatin1(kSessionPath) +
                  QStringLiteral("?p_sess_id=S1%20%26%20rm%20-rf%20~%3B%23x\n"));
    EXPECT_TRUE(desktop.addresses.isEmpty());
}

// Cancel is the user's own choice, so it gives 2 without any box, unlike the failures, which give
// 10 and explain themselves.
TEST_F(CitroniaSession, CancelledLoginSendsNothing) {
    ScopedMessageAnswers boxes;
    EXPECT_EQ(transmit({cancel()}), 2);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(CitroniaSession, CredentialsAreNotSentOverPlainHttp) {
    // The argument false makes this a server that speaks plain HTTP.
    HttpsTestServer plain(false);
    ASSERT_TRUE(plain.start());
    setAddresses(plain.baseUrl());
    ScopedMessageAnswers boxes;
    EXPECT_EQ(transmit({login()}), 10);
    EXPECT_TRUE(plain.requests().isEmpty());
    // Not even a connection was opened, so the scheme is checked before the client contacts the
    // server.
    EXPECT_EQ(plain.connections(), 0);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt,
              told(Lead::UploadNotSent, QStringLiteral("The postal bank's addresses must begin "
                                                       "with https://; nothing was sent.")));
}

TEST_F(CitroniaSession, AnOrderWithoutPostalPaymentsIsNotSent) {
    ScopedMessageAnswers boxes;
    citronia::Corvexa plugin;
    plugin.Initialize(db.Session(), 9, 1, 1, true, testDb.home().path());
    // The order cannot be read, so the transmission ends before a login window is needed and no
    // script is set up. The reason behind the fixed words is not compared.
    EXPECT_EQ(plugin.Transmit(999), 2);
    EXPECT_TRUE(server.requests().isEmpty());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(
        told(Lead::UploadNotSent, QStringLiteral("The order cannot be read.\r\n\r\n"))));
}

// Every step that can fail once the upload reached the bank: the user hears that the file may
// have arrived. The postal dialogue has no logout; the browser session after it says nothing.
TEST_F(CitroniaSession, AFailureAfterTheBankWasReachedSaysTheFileMayHaveArrived) {
    const QString interrupted = QStringLiteral(
        "The connection with the postal bank's server was interrupted or the server did not "
        "answer in time (error 12030).\nTry again later. If a file was being sent, check in your "
        "e-banking whether it arrived before you send it again.");
    const QString cancelled = outcomewords::words(Lead::CancelledAfterSending);
    const QString elsewhere = QStringLiteral("https://elsewhere.example:8443/done");
    // Makes a redirect reply for the given status line. The Location header names another host,
    // and the body "moved" is the text the user must find again in the box.
    auto moved = [&](const QByteArray& statusLine) {
        ScriptedReply reply = ScriptedReply::text("moved", statusLine);
        reply.headers.append(qMakePair(QByteArray("Location"), elsewhere.toLatin1()));
        return reply;
    };
    // The words expected for 301 and 302: the outcome with the status first, then the status line
    // and the body. 303 is told differently in its row, since there the reply sends the client on
    // to another address, which the words name.
    auto redirected = [](int status, const QString& line) {
        return told(Lead::AnsweredWithStatus,
                    QStringLiteral("HTTP Error %1 %2\r\nmoved").arg(status).arg(line), 9,
                    QString::number(status));
    };
    ScriptedReply lost;
    lost.misbehave = ScriptedReply::Misbehave::CloseWithoutReply;
    ScriptedReply late = ScriptedReply::text(kAccepted);
    // Long enough for the abort to come before the reply.
    late.delayMs = 3000;
    const struct Row {
        const char* name;
        ScriptedReply reply;
        bool abort;
        QString message;
    } rows[] = {
        {"upload reply lost", lost, false, told(Lead::UploadMayHaveArrived, interrupted)},
        {"abort after the upload was sent", late, true, cancelled},
        {"301 to another host", moved("HTTP/1.1 301 Moved Permanently"), false,
         redirected(301, QStringLiteral("Moved Permanently"))},
        {"302 to another host", moved("HTTP/1.1 302 Found"), false,
         redirected(302, QStringLiteral("Found"))},
        {"303 to another host", moved("HTTP/1.1 303 See Other"), false,
         told(Lead::TakenElsewhere, QStringLiteral("HTTP Error 303 See Other\r\nmoved"), 9,
              elsewhere)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set anew for each row, replacing the handler of the row before, because the abort has to
        // be pressed at the moment the upload arrives.
        server.route("POST", kUploadPath, [&](const RecordedRequest&) {
            if (row.abort)
                pressAbort();
            return row.reply;
        });
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit({login(ScriptedLogin{.keepSession = false})}), 10);
        QStringList prompts;
        for (const MQLGlobal::MessageRequest& r : boxes.requests())
            prompts << r.prompt;
        // The texts of all boxes are joined, so a second box would make the comparison fail and be
        // visible in the output.
        EXPECT_EQ(prompts.join(u'|').toStdString(), row.message.toStdString());
        // last() needs at least one box, and a row without one has already failed above.
        if (!boxes.requests().isEmpty()) {
            EXPECT_EQ(boxes.last().style & 0xF0, 16);
        }
    }
}

// The order's file is read through the program's one open of a regular file, before the
// login: a FIFO, an endless device or an empty one is refused at once, in words.
TEST_F(CitroniaSession, AnOrderFileThatIsNoRegularFileIsRefusedBeforeTheLogin) {
    const QString fifo = testDb.home().file(QStringLiteral("PAY02.EZA"));
    // Opening a pipe for reading waits until somebody opens it for writing. A plain open of the
    // order's file would therefore hang here, which is what the watchdog in the loop is for.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString empty = testDb.home().file(QStringLiteral("ZAHLUNG ’ 03.EZA"));
    {
        QFile file(empty);
        // Opening for writing creates the file, and leaving the block closes it with 0 bytes.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const QString& path :
         {fifo, QStringLiteral("/dev/zero"), QStringLiteral("/dev/null"), empty}) {
        SCOPED_TRACE(path.toStdString());
        sql("UPDATE Orders SET ORD_FileName='" + path.toUtf8() + "' WHERE ORD_Id=1");
        seen.clear();
        FifoWatchdog watchdog(fifo);
        ScopedMessageAnswers boxes;
        // The result is 2, as for an order that cannot be read, and the step prepared for the
        // login must remain unused.
        EXPECT_EQ(transmit({login()}), 2);
        EXPECT_FALSE(watchdog.stop());
        EXPECT_TRUE(seen.isEmpty()) << "the login window came";
        EXPECT_TRUE(server.requests().isEmpty());
        QStringList prompts;
        for (const MQLGlobal::MessageRequest& r : boxes.requests())
            prompts << r.prompt;
        // The text depends on the kind of file and not on what reading it gives. /dev/null has no
        // content either, yet it is refused as a device and not as an empty file.
        const QString refusal =
            path == empty
                ? QStringLiteral("The payment file %1 is empty (0 bytes); an empty order file is "
                                 "damaged and is not sent.")
                : QStringLiteral("The payment file %1 is not an ordinary file but a folder, a "
                                 "pipe or a device; it is not read.");
        EXPECT_EQ(prompts, QStringList({told(Lead::UploadNotSent, refusal.arg(path))}));
    }
}

// Every answer the postal bank's server may give to an upload: the user reads the outcome's
// words first (it may have arrived, it was not taken, it was delivered), then what the bank
// said, never the bank's page alone; in German and in English, with the result code.
// The bank's words in the upload's answer are read in the charset the page declares: in its
// head, in a meta tag before the block, by a byte order mark, or Latin-1; never as Windows-1252
// bytes of UTF-8 ("AusfÃ¼hrung").
TEST_F(CitroniaSession, TheBanksWordsAreReadInTheCharsetThePageDeclares) {
    // The literal is split in two because a hex escape takes in all hex digits that follow.
    // Written together, the "c" of the next word would become part of "\xa4".
    const QByteArray said = "Ausf\xc3\xbchrung am n\xc3\xa4"
                            "chsten Bankwerktag";
    // An accepted file that comes with a message, so the result is 1 and the bank's words are
    // shown along with it.
    const QByteArray answer = "FILE_ACCEPTED\nBEGIN_ERROR_MSG\n" + said + "\nEND_ERROR_MSG\n";
    // The first four rows declare UTF-8 in different places: the HTTP head, two forms of meta tag
    // before the block, and a byte order mark. The last row sends the same sentence as single
    // Latin-1 bytes, so both encodings must lead to the same text.
    const struct {
        const char* name;
        QByteArray contentType;
        QByteArray body;
    } cases[] = {
        {"UTF-8 in the head", "text/html; charset=utf-8", block(answer)},
        {"UTF-8 in a meta tag", "text/html",
         "<html><head><meta charset=\"utf-8\"></head></html>\n" + block(answer)},
        {"UTF-8 in a meta http-equiv tag", "text/html",
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n" +
             block(answer)},
        {"UTF-8 by a byte order mark", "text/plain", "\xef\xbb\xbf" + block(answer)},
        {"Latin-1 in the head", "text/html; charset=iso-8859-1",
         block("FILE_ACCEPTED\nBEGIN_ERROR_MSG\nAusf\xfchrung am n\xe4"
               "chsten Bankwerktag\nEND_ERROR_MSG\n")},
    };
    int failed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uploadReply = ScriptedReply::text(c.body);
        // Replaces the headers of the reply, so that the declaration of the row is the one the
        // client sees.
        uploadReply.headers = {{"Content-Type", c.contentType}};
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit({login(ScriptedLogin{.keepSession = false})}), 1);
        const QString shown = boxes.count() ? boxes.last().prompt : QString();
        // The umlauts are what a wrong charset would change, so finding the sentence as written
        // shows that the right one was used.
        const bool readable = shown.contains(QStringLiteral("Ausführung am nächsten Bankwerktag"));
        EXPECT_TRUE(readable) << shown.toStdString();
        failed += !readable;
    }
    EXPECT_EQ(failed, 0) << "of " << std::size(cases);
}

// Goes through the shared list of upload answers once in German and once in English. The expected
// box is put together from two parts: the words for the outcome and, behind them, what the bank or
// the connection said.
TEST_F(CitroniaSession, EveryAnswerToAnUploadIsToldInTheOutcomesWordsFirst) {
    using namespace uploadanswers;
    for (const qint16 language : {qint16(7), qint16(9)}) {
        const bool german = language == 7;
        const QString lost =
            german ? QStringLiteral("Die Verbindung mit dem Server der Postbank wurde "
                                    "unterbrochen, oder der Server hat nicht rechtzeitig "
                                    "geantwortet (Fehler 12030).\nVersuchen Sie es später noch "
                                    "einmal. Wurde eine Datei gesendet, prüfen Sie im E-Banking, "
                                    "ob sie angekommen ist, bevor Sie sie nochmals senden.")
                   : QStringLiteral("The connection with the postal bank's server was "
                                    "interrupted or the server did not answer in time (error "
                                    "12030).\nTry again later. If a file was being sent, check in "
                                    "your e-banking whether it arrived before you send it again.");
        for (const Answer& a : all()) {
            SCOPED_TRACE(std::string(a.name) + (german ? ", German" : ", English"));
            uploadReply = reply(a, kAccepted);
            // Taken before the run so that the end of the loop can show that this answer led to
            // exactly one more upload.
            const int uploadsBefore = int(uploads().size());
            ScopedMessageAnswers boxes;
            const qint32 result = transmit({login(ScriptedLogin{.keepSession = false})}, language);
            const QString page = QString::fromUtf8(uploadanswers::page(a, kAccepted));
            QString said;
            // The second part has three forms. A broken connection gives the client's own
            // explanation, status 200 gives the server's page behind a fixed introduction, and any
            // other status gives the status line with the page. An empty page adds no line breaks.
            if (a.fault != Fault::None)
                said = lost;
            else if (a.status == 200)
                said = QStringLiteral("Response from server") +
                       (page.isEmpty() ? QString() : QStringLiteral(" \r\n\r\n") + page);
            else
                said = QStringLiteral("HTTP Error %1 %2")
                           .arg(a.status)
                           .arg(QString::fromLatin1(reason(a.status))) +
                       (page.isEmpty() ? QString() : QStringLiteral("\r\n") + page);
            const QString expected = uploadanswers::expectedWords(
                a.means, said, language, paymentFile, a.status, elsewhere());
            // Only answers that mean the file was taken count as delivered. They give result 1 and
            // icon 64, the others 10 and 16.
            const bool delivered = a.means == Means::Taken;
            EXPECT_EQ(result, delivered ? 1 : 10);
            QStringList prompts;
            for (const MQLGlobal::MessageRequest& r : boxes.requests())
                prompts << r.prompt;
            EXPECT_EQ(prompts.join(u'|').toStdString(), expected.toStdString());
            EXPECT_EQ(boxes.count() ? boxes.last().style & 0xF0 : 0, delivered ? 64 : 16);
            EXPECT_EQ(int(uploads().size()), uploadsBefore + 1); // sent once, never again
        }
    }
}

// The upload's server refuses the connection (the login's answered): nothing was sent, and the
// user is told so, naming the upload's address, never that the file may have arrived.
TEST_F(CitroniaSession, AnUploadWhoseConnectionIsRefusedIsToldAsNotSent) {
    QTcpServer closed; // a port nobody listens on
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    clsRegistry reg;
    ASSERT_TRUE(
        reg.Initialize(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\vandel\\orvexa\\Citronia")));
    // Another loopback address: the words must name the upload's server, not the login's.
    reg.SetString(QStringLiteral("URL Upload"), QStringLiteral("https://127.0.0.2:%1").arg(port) +
                                                    QString::fromLatin1(kUploadPath));
    // The host in each text is the upload's, which differs from the login's, so a message built
    // from the wrong setting would be noticed.
    const struct {
        qint16 language;
        QString gone;
    } languages[] = {
        {12, QStringLiteral("L'adresse du serveur e-banking de la banque postale n'est pas "
                            "définie ou le serveur est injoignable.\nAdresse : 127.0.0.2\n"
                            "Vérifiez la connexion réseau et les paramètres machine \"URL "
                            "Login\" et \"URL Upload\" sous SOFTWARE\\vandel\\orvexa\\Citronia "
                            "; ils contiennent les adresses du serveur.")},
        {9, QStringLiteral("The address of the postal bank's e-banking server is not set or the "
                           "server cannot be reached.\nAddress: 127.0.0.2\nCheck the network "
                           "connection and the machine settings \"URL Login\" and \"URL Upload\" "
                           "under SOFTWARE\\vandel\\orvexa\\Citronia; they hold the server's "
                           "addresses.")},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE("language " + std::to_string(l.language));
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit({login(ScriptedLogin{.keepSession = false})}, l.language), 10);
        QStringList prompts;
        for (const MQLGlobal::MessageRequest& r : boxes.requests())
            prompts << r.prompt;
        EXPECT_EQ(prompts.join(u'|').toStdString(),
                  told(Lead::UploadNotSent, l.gone, l.language).toStdString());
        // Falls back to 0 without a box, so the comparison fails in a clear way and last() is not
        // called on an empty list.
        EXPECT_EQ(boxes.count() ? boxes.last().style & 0xF0 : 0, 16);
    }
    // The running server never saw the upload, so it was not sent to the login's host in place of
    // the one that refused.
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_EQ(server.requests().size(), 2); // the two logins
}
