// The XRB connector as the program meets it (created by ProgID, called by name), with the
// stand-in XRBLink component talking to a loopback telebanking server scripted here.
#include "../../common/tests/CreditsRead.h"
#include "ComRuntime.h"
#include "ConnectProxyServer.h"
#include "CreditReplies.h"
#include "Currency.h"
#include "DispatchTestSupport.h"
#include "FifoWatchdog.h"
#include "HttpsTestServer.h"
#include "IniFile.h"
#include "JetRecordset.h"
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

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QQueue>
#include <QTcpServer>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tuple>

using ComRuntime::CallType;
using dispatchtest::DispatchFixture;
using outcomewords::Lead;
using outcomewords::told;

namespace {

struct Login {
    QString contract, password, scratch;
    bool cancel = false;
};

const Login kGood{QStringLiteral("C-4711"), QStringLiteral("sesam+%123"), QStringLiteral("0815")};

// Answers the login windows in turn and closes the success window, noting what it listed.
class Operator {
public:
    explicit Operator(QList<Login> logins, QString folder = QString())
        : m_logins(std::move(logins)), m_folder(std::move(folder)),
          m_shown([this](QWidget* modal) { answer(modal); }) {}
    int dialogs = 0;
    int notification = -1;
    QString successList;
    std::function<void()> onLogin; // while a login window is open

private:
    void answer(QWidget* modal) {
        if (modal->objectName() == QStringLiteral("FSuccess")) {
            successList = modal->findChild<QPlainTextEdit*>()->toPlainText();
            modal->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
            return;
        }
        if (modal->objectName() != QStringLiteral("FOrvexa"))
            return;
        ++dialogs;
        if (onLogin)
            onLogin();
        const Login login = m_logins.isEmpty() ? Login{{}, {}, {}, true} : m_logins.takeFirst();
        if (login.cancel) {
            modal->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            return;
        }
        modal->findChild<QComboBox*>(QStringLiteral("cboUserId"))->setEditText(login.contract);
        modal->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(login.password);
        modal->findChild<QLineEdit*>(QStringLiteral("txtSupplementPassword"))
            ->setText(login.scratch);
        if (!m_folder.isEmpty())
            modal->findChild<QLineEdit*>(QStringLiteral("txtFilename"))->setText(m_folder);
        if (notification >= 0)
            modal->findChild<QComboBox*>(QStringLiteral("cboNotification"))
                ->setCurrentIndex(notification);
        modal->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    }
    QList<Login> m_logins;
    QString m_folder;
    ShownWindows m_shown;
};

// Presses the progress window's abort button, from the loop, once the server has been asked
// what `due` looks for; a progress window that shows only later gets it as it shows.
class ProgressAbort {
public:
    ProgressAbort(HttpsTestServer& server, std::function<bool()> due)
        : m_shown([this](QWidget* w) {
              if (w->objectName() == QStringLiteral("FProgress"))
                  press();
          }) {
        QObject::connect(&server, &HttpsTestServer::requestReceived, &m_context,
                         [this, due = std::move(due)] {
                             if (m_due || !due())
                                 return;
                             m_due = true;
                             QMetaObject::invokeMethod(
                                 &m_context, [this] { press(); }, Qt::QueuedConnection);
                         });
    }
    bool pressed = false;

private:
    void press() {
        if (!m_due || pressed)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("FProgress") && w->isVisible()) {
                pressed = true;
                w->findChild<QPushButton*>()->click();
                return;
            }
    }
    bool m_due = false;
    QObject m_context; // ends the connection and a queued press with this object
    ShownWindows m_shown;
};

ScriptedReply ok(const QByteArray& body = QByteArray()) {
    return ScriptedReply::text(body);
}

ScriptedReply refused(const QByteArray& description) {
    return ScriptedReply::text(description, "HTTP/1.1 409 Conflict");
}

// The stand-in's message for a reply that did not come whole, in English.
QString interrupted() {
    return QStringLiteral(
        "XRBLink: the connection with the bank's server was interrupted or the server did not "
        "answer in time. Nothing was saved. If a file was being sent, check in your e-banking "
        "whether it arrived.");
}

// The component's own words in each language (by the program's language id): a request sent
// on elsewhere (3), an answer interrupted (8), a status without a description (18).
struct ComponentWords {
    qint16 language;
    QString sentOn, lost, bare;
};

QList<ComponentWords> componentWords() {
    return {
        {7,
         QStringLiteral("XRBLink: Der Server der Bank hat die Anfrage an eine andere Adresse "
                        "weitergeleitet (%1); ihr wurde nicht gefolgt"),
         QStringLiteral("XRBLink: Die Verbindung mit dem Server der Bank wurde unterbrochen, oder "
                        "der Server hat nicht rechtzeitig geantwortet. Es wurde nichts "
                        "gespeichert. Wurde eine Datei gesendet, prüfen Sie im E-Banking, ob sie "
                        "angekommen ist."),
         QStringLiteral("XRBLink: Der Server der Bank hat mit dem Status %1 geantwortet, ohne die "
                        "verlangten Daten und ohne Beschreibung eines Fehlers. Es wurde nichts "
                        "gespeichert. Wurde eine Datei gesendet, prüfen Sie im E-Banking, ob sie "
                        "angekommen ist.")},
        {12,
         QStringLiteral("XRBLink : le serveur de la banque a renvoyé la demande à une autre "
                        "adresse (%1) ; elle n'a pas été suivie"),
         QStringLiteral(
             "XRBLink\u00A0: la connexion avec le serveur de la banque a été interrompue ou "
             "le serveur n'a pas répondu à temps. Rien n'a été enregistré. Si un "
             "fichier était envoyé, vérifiez dans votre e-banking s'il est arrivé."),
         QStringLiteral(
             "XRBLink\u00A0: le serveur de la banque a répondu avec le statut %1, sans les "
             "données demandées et sans description d'une erreur. Rien n'a été "
             "enregistré. Si un fichier était envoyé, vérifiez dans votre e-banking "
             "s'il est arrivé.")},
        {16,
         QStringLiteral("XRBLink: il server della banca ha inoltrato la richiesta a un altro "
                        "indirizzo (%1); non è stato seguito"),
         QStringLiteral("XRBLink: la connessione con il server della banca è stata interrotta o il "
                        "server non ha risposto in tempo. Non è stato salvato nulla. Se si stava "
                        "inviando un file, verifichi nel suo e-banking se è arrivato."),
         QStringLiteral("XRBLink: il server della banca ha risposto con lo stato %1, senza i dati "
                        "richiesti e senza descrizione di un errore. Non è stato salvato nulla. Se "
                        "si stava inviando un file, verifichi nel suo e-banking se è arrivato.")},
        {9,
         QStringLiteral("XRBLink: the bank's server sent the request on to another address "
                        "(%1); it was not followed"),
         interrupted(),
         QStringLiteral("XRBLink: the bank's server answered with status %1, without the data "
                        "asked for and without a description of an error. Nothing was saved. If "
                        "a file was being sent, check in your e-banking whether it arrived.")},
    };
}

// The bytes in gzip's format, as one stored (uncompressed) deflate block: enough for a client
// that decodes what it is sent.
QByteArray gzip(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= uchar(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    auto little = [](quint32 value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xFF);
        return out;
    };
    const quint32 size = quint32(data.size()); // one block: at most 65,535 bytes
    return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10) + '\x01' + little(size, 2) +
           little(~size & 0xFFFF, 2) + data + little(crc, 4) + little(size, 4);
}

// The scripted test server in a process of its own; login and logout answer with an empty
// 200 unless given.
class Http2Server : public ScriptedServerProcess {
public:
    bool start(const QStringList& arguments, QString& error) {
        for (const char* path : {"/xrb/login", "/xrb/logout"})
            if (!hasReply(QString::fromLatin1(path)))
                reply(QString::fromLatin1(path), {});
        return ScriptedServerProcess::start(arguments, error);
    }
};

// Sets (or, with an empty value, removes) environment variables for its lifetime.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const QList<std::pair<const char*, QByteArray>>& values) {
        for (const auto& [name, value] : values) {
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    ~ScopedEnvironment() {
        for (const Saved& s : m_saved) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    QList<Saved> m_saved;
};

class XRBSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestCertificates::shared().ok());
        ASSERT_TRUE(server.start());
        // The loopback servers are reached directly, whatever proxy the machine names.
        noProxy = std::make_unique<ScopedEnvironment>(QList<std::pair<const char*, QByteArray>>{
            {"https_proxy", {}}, {"HTTPS_PROXY", {}}, {"no_proxy", {}}, {"NO_PROXY", {}}});
        for (const char* path : {"/xrb/login", "/xrb/logout", "/xrb/upload", "/xrb/esrfiles",
                                 "/xrb/esrfile", "/xrb/balances"}) {
            const QByteArray p(path);
            server.route("", p, [this, p](const RecordedRequest&) {
                QQueue<ScriptedReply>& queue = scripts[p];
                return queue.isEmpty() ? ok() : queue.dequeue();
            });
        }
        ComRuntime::setPluginFolder(QStringLiteral(QL_PLUGIN_DIR));
        QString error;
        ASSERT_TRUE(ComRuntime::registerServer(QStringLiteral("ovx_XRB.so"), &error))
            << error.toStdString();
        ASSERT_NO_FATAL_FAILURE(useServer(server.baseUrl()));
        IniFile link(home(QStringLiteral("XRBLink.ini")));
        ASSERT_TRUE(link.writeString(QStringLiteral("Server"), QStringLiteral("CAFile"),
                                     TestCertificates::shared().caFile()));
        IniFile own(home(QStringLiteral("ovx_XRB.ini")));
        ASSERT_TRUE(own.writeString(QStringLiteral("General"), QStringLiteral("Log"),
                                    QStringLiteral("YES")));
        ASSERT_TRUE(QDir().mkpath(home(QStringLiteral("UserData"))));
        ASSERT_TRUE(QDir().mkpath(home(QStringLiteral("esr"))));
        payFile = home(QStringLiteral("order10.dta"));
        QFile file(payFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("01000000      00000240418     000010000000001\r\n");
        file.close();
        f.db.Execute(
            QStringLiteral("UPDATE Orders SET ORD_FileName='%1' WHERE ORD_Id=10").arg(payFile));
        plugin.reset(ComRuntime::CreateObject(QStringLiteral("XRBLink.Corvexa")));
        ComRuntime::CallByName(
            plugin.get(), QStringLiteral("Initialize"), CallType::Method,
            {QVariant::fromValue(f.db.Session()), qint16(9), 1, 1, true, home(QString())});
    }
    void TearDown() override {
        plugin.reset();
        ComRuntime::setPluginFolder(QString());
        noProxy.reset();
    }
    QString home(const QString& name) {
        return name.isEmpty() ? f.testDb.home().path() : f.testDb.home().file(name);
    }
    qint32 transmit() {
        return ComRuntime::CallByName(plugin.get(), QStringLiteral("Transmit"), CallType::Method,
                                      {10})
            .toInt();
    }
    // The connector's message for a delivered payment file.
    QString transmitted() const {
        return QStringLiteral("Transmission of the payments file '%1' successfull.").arg(payFile);
    }
    // The telebanking server that XRBLink.ini names.
    void useServer(const QString& url) {
        IniFile link(home(QStringLiteral("XRBLink.ini")));
        ASSERT_TRUE(link.writeString(QStringLiteral("Server"), QStringLiteral("Url"), url));
    }
    // An earlier copy of an ESR file, which a failed download must leave as it is.
    static void writeEarlier(QFile& file) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier\r\n");
        file.close();
    }
    QStringList paths() const {
        QStringList seen;
        for (const RecordedRequest& r : server.requests())
            seen << QString::fromLatin1(r.path.mid(5));
        return seen;
    }
    QStringList prompts(const ScopedMessageAnswers& boxes) const {
        QStringList all;
        for (const MQLGlobal::MessageRequest& r : boxes.requests())
            all << r.prompt;
        return all;
    }
    qint32 esrDownload(QString& files) {
        QVariantList args{QStringLiteral("CH93-0076-2011-6238-5295-7")};
        const qint32 result =
            ComRuntime::CallByNameByRef(plugin.get(), QStringLiteral("ESRDownload"),
                                        CallType::Method, args)
                .toInt();
        files = args.value(0).toString();
        return result;
    }

    DispatchFixture f;
    HttpsTestServer server;
    std::unique_ptr<ScopedEnvironment> noProxy;
    QMap<QByteArray, QQueue<ScriptedReply>> scripts;
    std::unique_ptr<QObject> plugin;
    QString payFile;
};

} // namespace

TEST_F(XRBSessionTest, ThreeFailedLoginsThenTheUploadIsTaken) {
    for (int i = 0; i < 3; ++i)
        scripts["/xrb/login"].enqueue(
            refused("XRB-17 login refused. Official Message: Contract or password wrong"));
    Operator op({kGood, kGood, kGood, kGood});
    ScopedMessageAnswers boxes;
    EXPECT_EQ(transmit(), 1);
    EXPECT_EQ(op.dialogs, 4);
    EXPECT_EQ(paths(), QStringList({"login", "login", "login", "login", "upload", "logout"}));
    const QString cut = QStringLiteral(" Contract or password wrong");
    EXPECT_EQ(prompts(boxes), QStringList({cut, cut, cut, transmitted()}));
    const QList<FormField> login = HttpsTestServer::parseForm(server.requests()[0].body);
    ASSERT_EQ(login.size(), 5);
    EXPECT_EQ(login[0].value, QStringLiteral("C-4711"));
    EXPECT_EQ(login[1].value, QStringLiteral("sesam+%123"));
    EXPECT_EQ(login[3].value, QStringLiteral("0")); // English
    EXPECT_EQ(login[4].value, QStringLiteral("5"));
    const RecordedRequest upload = server.requests()[4];
    EXPECT_EQ(upload.query, QByteArray("notification=0&name=order10.dta"));
    QFile file(payFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(upload.body, file.readAll());
    // The contract number is remembered, the password is in no file and no log.
    const QStringList data = QDir(home(QStringLiteral("UserData"))).entryList(QDir::Files);
    EXPECT_EQ(data, QStringList({"ovxXRB_1Muster AG.data"}));
    QFile log(home(QStringLiteral("ovx_XRB.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logText = log.readAll();
    EXPECT_TRUE(logText.contains("Login failed"));
    EXPECT_FALSE(logText.contains("sesam"));
}

TEST_F(XRBSessionTest, ESRFilesOfTheDebitAccountAreSavedAndListed) {
    const QString folder = home(QStringLiteral("esr")) + u'/';
    scripts["/xrb/esrfiles"].enqueue(ok("a.v11\tCH93\tch93 0076.2011 6238-5295-7\r\n"
                                        "b.v11\tXX\t01-162-8\r\n"
                                        "c.v11\tLUKB\tLUKB CH9300762011623852957\r\n"));
    scripts["/xrb/esrfile"].enqueue(ok(V11Fixtures::creditFile(1)));
    scripts["/xrb/esrfile"].enqueue(ok(V11Fixtures::creditFile(3)));
    Operator op({kGood}, folder);
    ScopedMessageAnswers boxes;
    QString files;
    EXPECT_EQ(esrDownload(files), 1);
    EXPECT_EQ(files, folder + QStringLiteral("a.v11,") + folder + QStringLiteral("c.v11"));
    EXPECT_EQ(op.successList,
              folder + QStringLiteral("a.v11\n") + folder + QStringLiteral("c.v11\n"));
    EXPECT_EQ(paths(), QStringList({"login", "esrfiles", "esrfile", "esrfile", "logout"}));
    QFile third(folder + QStringLiteral("c.v11"));
    ASSERT_TRUE(third.open(QIODevice::ReadOnly));
    EXPECT_EQ(third.readAll(), V11Fixtures::creditFile(3));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("b.v11")));
    EXPECT_EQ(boxes.count(), 0);
}

// The ESR download in every condition a user's folder puts a file in (WriteConditions.h): on
// a full disk the earlier file stays whole and the failure names it; otherwise the bank's file
// is saved whole, new with the mode the umask gives, a replaced one with its mode and ACL, a
// link stays a link and a second name keeps the earlier file.
class XRBDownloadOutcomes : public XRBSessionTest,
                            public ::testing::WithParamInterface<write_conditions::Condition> {};

TEST_P(XRBDownloadOutcomes, TheBanksFileIsSavedWholeOrNotAtAll) {
    using namespace write_conditions;
    const Condition condition = GetParam();
    write_conditions::Scene scene(condition, home(QStringLiteral("scene")),
                                  QStringLiteral("credits.v11"));
    if (!scene.prepare())
        GTEST_SKIP() << scene.skip().toStdString();
    // A file the bank sends: a small one, or one far larger than a write buffer.
    const QByteArray bytes =
        V11Fixtures::creditFile(condition == Condition::FullDiskLarge ? 2000 : 20);
    scripts["/xrb/esrfiles"].enqueue(ok("credits.v11\t\tCH93-0076-2011-6238-5295-7\r\n"));
    scripts["/xrb/esrfile"].enqueue(ok(bytes));
    const QString folder = QFileInfo(scene.target()).absolutePath() + u'/';
    Operator op({kGood}, folder);
    ScopedMessageAnswers boxes;
    scene.fill();
    QString files;
    const bool saved = esrDownload(files) == 1;
    scene.expect(saved, prompts(boxes).join(u'\n'), false,
                 [&](const QString& file) { EXPECT_EQ(file_conditions::readBytes(file), bytes); });
}

// The bank names the file here: a name of the user's length is no row of this table.
INSTANTIATE_TEST_SUITE_P(Condition, XRBDownloadOutcomes, ::testing::ValuesIn([] {
                             std::vector<write_conditions::Condition> rows;
                             for (const auto c : write_conditions::kAllConditions)
                                 if (c != write_conditions::Condition::LongestName)
                                     rows.push_back(c);
                             return rows;
                         }()),
                         [](const ::testing::TestParamInfo<write_conditions::Condition>& info) {
                             return std::string(write_conditions::conditionName(info.param));
                         });

TEST_F(XRBSessionTest, ESRDownloadWithoutFilesOrWithAFailureReportsIt) {
    const QString folder = home(QStringLiteral("esr")) + u'/';
    {
        scripts["/xrb/esrfiles"].enqueue(ok("b.v11\tXX\t01-162-8\r\n"));
        Operator op({kGood}, folder);
        ScopedMessageAnswers boxes;
        QString files;
        EXPECT_EQ(esrDownload(files), 0);
        EXPECT_TRUE(files.isEmpty());
        // A day without credits is told as that alone.
        EXPECT_EQ(prompts(boxes), QStringList({QStringLiteral("No PSR data available.")}));
        EXPECT_EQ(boxes.last().style & 0xF0, MQLGlobal::vbInformation);
    }
    {
        // The second file fails: the first one stays and the message names it; an earlier
        // copy of the second one is left as it was.
        QFile earlier(folder + QStringLiteral("c.v11"));
        ASSERT_NO_FATAL_FAILURE(writeEarlier(earlier));
        scripts["/xrb/esrfiles"].enqueue(ok("a.v11\t\tCH93-0076-2011-6238-5295-7\r\n"
                                            "c.v11\t\tCH93-0076-2011-6238-5295-7\r\n"));
        scripts["/xrb/esrfile"].enqueue(ok(V11Fixtures::creditFile(1)));
        scripts["/xrb/esrfile"].enqueue(refused("line down"));
        Operator op({kGood}, folder);
        ScopedMessageAnswers boxes;
        QString files;
        EXPECT_EQ(esrDownload(files), 0);
        EXPECT_EQ(prompts(boxes),
                  QStringList({told(Lead::ESRFailed,
                                    QStringLiteral("line down\r\n\r\nThe download stopped at the "
                                                   "PSR file c.v11, which was not saved. These "
                                                   "files were saved whole before it:\r\n") +
                                        folder + "a.v11")}));
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("a.v11")));
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), QByteArray("earlier\r\n"));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"a.v11", "c.v11"}));
    }
}

// Only credit data replace an earlier file: a page of the bank in the file's place, whatever
// charset its head names over it (or none, over a byte order mark), leaves that file as it was,
// tells the download as not made and shows what the bank said; credits are saved whatever their
// head names.
TEST_F(XRBSessionTest, OnlyCreditDataReplaceTheEarlierFile) {
    const QString folder = home(QStringLiteral("esr")) + u'/';
    const QString target = folder + QStringLiteral("c.v11");
    const QByteArray earlier = V11Fixtures::creditFile(2);
    const QByteArray credits = V11Fixtures::creditFile(3, "\xE4\xFF Z\xFCrich");
    const QString noFile = creditreplies::noFile();
    auto page = [](int status) { return TalvexBankDouble::page(status).body; };
    const auto reply = creditreplies::labelled;
    using creditreplies::Row;
    QList<Row> rows;
    for (const QByteArray& label : TalvexBankDouble::wideLabels())
        for (const int status : {1, 2, 99999, -1})
            rows.append(
                {QStringLiteral("%1, status %2").arg(QString::fromLatin1(label)).arg(status),
                 reply(page(status), "text/html; charset=" + label),
                 noFile + QStringLiteral("\r\n\r\n") + QString::fromLatin1(page(status))});
    for (const auto& [width, big, name] :
         {std::tuple{2, false, "UTF-16LE"}, std::tuple{2, true, "UTF-16BE"},
          std::tuple{4, false, "UTF-32LE"}})
        for (const int status : {1, 2, 99999})
            rows.append({QStringLiteral("%1 by its mark, status %2")
                             .arg(QString::fromLatin1(name))
                             .arg(status),
                         reply(TalvexBankDouble::wide(page(status), width, big), {}),
                         noFile + QStringLiteral("\r\n\r\n") + QString::fromLatin1(page(status))});
    rows << creditreplies::fileRows(credits, V11Fixtures::creditFile(2));

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        ASSERT_TRUE(creditreplies::writeEarlier(target, earlier));
        scripts["/xrb/esrfiles"].enqueue(ok("c.v11\t\tCH93-0076-2011-6238-5295-7\r\n"));
        scripts["/xrb/esrfile"].enqueue(row.reply);
        Operator op({kGood}, folder);
        ScopedMessageAnswers boxes;
        QString files;
        const qint32 result = esrDownload(files);
        QFile saved(target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        if (row.said.isEmpty()) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(files, target);
            const QByteArray body = saved.readAll();
            EXPECT_EQ(body, row.reply.body);
            // Read up to the end-of-file mark, whatever follows it.
            if (row.credits >= 0)
                EXPECT_EQ(creditreplies::creditsRead(body), row.credits);
            EXPECT_EQ(prompts(boxes), QStringList());
            EXPECT_EQ(op.successList, target + u'\n');
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(saved.readAll(), earlier);
            EXPECT_EQ(prompts(boxes), QStringList({told(Lead::ESRFailed, row.said.trimmed())}));
            EXPECT_TRUE(op.successList.isEmpty());
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"c.v11"}));
    }
}

// A page far longer than a message box shows, in the credit file's place, is told by its
// beginning, marked as cut; the earlier file stays.
TEST_F(XRBSessionTest, ALongPageIsToldByItsBeginning) {
    const QString folder = home(QStringLiteral("esr")) + u'/';
    const QString target = folder + QStringLiteral("c.v11");
    const QByteArray earlier = V11Fixtures::creditFile(2);
    for (const auto& [name, page] : creditreplies::longPages()) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(creditreplies::writeEarlier(target, earlier));
        scripts["/xrb/esrfiles"].enqueue(ok("c.v11\t\tCH93-0076-2011-6238-5295-7\r\n"));
        scripts["/xrb/esrfile"].enqueue(creditreplies::labelled(page, "text/html"));
        Operator op({kGood}, folder);
        ScopedMessageAnswers boxes;
        QString files;
        EXPECT_EQ(esrDownload(files), 0);
        ASSERT_EQ(boxes.count(), 1);
        creditreplies::expectPageBeginning(boxes.last().prompt,
                                           told(Lead::ESRFailed, creditreplies::noFile()) +
                                               QStringLiteral("\r\n\r\n") +
                                               QString::fromLatin1(page.left(200)));
        QFile saved(target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), earlier);
    }
}

TEST_F(XRBSessionTest, BalancesFollowTheSignAndDateRules) {
    ASSERT_TRUE(f.db.Execute(QStringLiteral("DELETE FROM UserDebitors")))
        << f.db.LastErrorDescription().toStdString();
    for (const char* row :
         {"1, '12-345678-9'", "2, '98-765432-1'", "3, '11-111111-1'", "4, '55-555555-5'"})
        ASSERT_TRUE(f.db.Execute(QStringLiteral("INSERT INTO UserDebitors (USD_DebitorId, "
                                                "USD_AccountNr) VALUES (") +
                                 QString::fromLatin1(row) + u')'));
    // 2024-03-04 is a Monday, 03-05 a Tuesday, 03-06 a Wednesday.
    scripts["/xrb/balances"].enqueue(ok("CH00\t12-345678-9\t1'234.56-\t2024-03-04\r\n"
                                        "LUKB\tLUKB 98.765432.1\t500\t2024-03-05\r\n"
                                        "\t11-111111-1\t-12.00\t2024-03-06\r\n"));
    std::shared_ptr<JetRecordset> accounts;
    ASSERT_TRUE(f.db.OpenRecordset(
        accounts, QStringLiteral("SELECT * FROM UserDebitors ORDER BY USD_DebitorId"), 2));
    Operator op({kGood});
    ScopedMessageAnswers boxes;
    EXPECT_EQ(ComRuntime::CallByName(plugin.get(), QStringLiteral("AccountTotals"),
                                     CallType::Method, {QVariant::fromValue(accounts)})
                  .toInt(),
              1);
    EXPECT_EQ(prompts(boxes),
              QStringList({told(Lead::BalancesPartly, "Account 55-555555-5 not found in the "
                                                      "account informations of your bank!")}));
    struct Expected {
        const char16_t* amount;
        QDate date;
    };
    const Expected expected[] = {{u"-1234.56", QDate(2024, 2, 29)},
                                 {u"500", QDate(2024, 3, 1)},
                                 {u"-12", QDate(2024, 3, 4)}};
    std::shared_ptr<JetRecordset> check;
    ASSERT_TRUE(f.db.OpenRecordset(check,
                                   QStringLiteral("SELECT USD_Saldo, USD_SaldoDateTime FROM "
                                                  "UserDebitors ORDER BY USD_DebitorId"),
                                   4));
    for (const Expected& e : expected) {
        EXPECT_EQ(check->Value(0).toCurrency(), *Currency::parse(e.amount));
        EXPECT_EQ(check->Value(1).toDate().date(), e.date);
        check->MoveNext();
    }
    EXPECT_TRUE(check->Value(0).toString().isEmpty());
}

TEST_F(XRBSessionTest, AMissingComponentEndsAtOnceWithItsError) {
    IniFile own(home(QStringLiteral("ovx_XRB.ini")));
    ASSERT_TRUE(own.writeString(QStringLiteral("XRBLink"), QStringLiteral("Library"),
                                QStringLiteral("xrblink_missing.so")));
    Operator op({kGood, kGood});
    ScopedMessageAnswers boxes;
    EXPECT_EQ(transmit(), 10);
    EXPECT_EQ(op.dialogs, 1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(
        told(Lead::UploadNotSent, QStringLiteral("Error 429: XRBLink cannot be loaded: "))))
        << boxes.last().prompt.toStdString();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(XRBSessionTest, LanguageAndNotificationCodes) {
    const struct {
        qint16 language;
        int position;
        const char* languageCode;
        const char* notificationCode;
    } cases[] = {{9, 0, "0", "2"}, {12, 1, "1", "3"}, {7, 3, "2", "1"}, {16, 2, "3", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ComRuntime::CallByName(
            plugin.get(), QStringLiteral("Initialize"), CallType::Method,
            {QVariant::fromValue(f.db.Session()), c.language, 1, 1, true, home(QString())});
        const qsizetype before = server.requests().size();
        Operator op({kGood});
        op.notification = c.position;
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit(), 1);
        const QList<RecordedRequest> seen = server.requests().mid(before);
        ASSERT_EQ(seen.size(), 3);
        EXPECT_EQ(HttpsTestServer::parseForm(seen[0].body).value(3).value,
                  QString::fromLatin1(c.languageCode));
        EXPECT_TRUE(
            seen[1].query.startsWith("notification=" + QByteArray(c.notificationCode) + '&'))
            << seen[1].query.toStdString();
    }
}

TEST_F(XRBSessionTest, ThePasswordGoesNowhereButToTheConfiguredHttpsServer) {
    HttpsTestServer elsewhere;    // another host name, another port
    HttpsTestServer plain(false); // plain http
    ASSERT_TRUE(elsewhere.start());
    ASSERT_TRUE(plain.start());
    for (HttpsTestServer* s : {&elsewhere, &plain})
        s->route("", "/xrb/login", ScriptedReply::text("welcome"));
    auto redirect = [](const QString& to) {
        ScriptedReply reply = ScriptedReply::text("moved", "HTTP/1.1 307 Temporary Redirect");
        reply.headers.append(qMakePair(QByteArray("Location"), to.toLatin1()));
        return reply;
    };
    const struct {
        const char* name;
        QString configured; // XRBLink.ini's server address
        ScriptedReply login;
        const char* message;
        int primaryLogins;
    } cases[] = {
        {"307 to another host", server.baseUrl(),
         redirect(QStringLiteral("https://localhost:%1/xrb/login").arg(elsewhere.serverPort())),
         "XRBLink: the bank's server sent the request on to another address", 1},
        {"302 to plain http", server.baseUrl(),
         [&] {
             ScriptedReply r = redirect(plain.baseUrl() + QStringLiteral("/xrb/login"));
             r.statusLine = "HTTP/1.1 302 Found";
             return r;
         }(),
         "XRBLink: the bank's server sent the request on to another address", 1},
        {"plain http configured", plain.baseUrl(), ok(),
         "XRBLink: the server address in XRBLink.ini must begin with https://", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(useServer(c.configured));
        const qsizetype before = server.requests().size();
        scripts["/xrb/login"].enqueue(c.login);
        Operator op({kGood}); // the second window is cancelled
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit(), 2);
        EXPECT_EQ(op.dialogs, 2); // the login failed and the window came back
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().prompt.startsWith(QString::fromLatin1(c.message)))
            << boxes.last().prompt.toStdString();
        EXPECT_EQ(boxes.last().style & 0xF0, 16);
        EXPECT_EQ(server.requests().size() - before, c.primaryLogins);
        EXPECT_TRUE(elsewhere.requests().isEmpty());
        EXPECT_TRUE(plain.requests().isEmpty());
        scripts["/xrb/login"].clear();
    }
    // A redirect that stays on the configured server is followed.
    ASSERT_NO_FATAL_FAILURE(useServer(server.baseUrl()));
    server.route("", "/xrb/login2", ScriptedReply::text("welcome"));
    scripts["/xrb/login"].enqueue(redirect(server.baseUrl() + QStringLiteral("/xrb/login2")));
    Operator op({kGood});
    ScopedMessageAnswers boxes;
    EXPECT_EQ(transmit(), 1);
    EXPECT_EQ(paths().mid(paths().size() - 4),
              QStringList({"login", "login2", "upload", "logout"}));
}

TEST_F(XRBSessionTest, WithoutAServerAddressTheUserIsToldInHisLanguage) {
    ASSERT_NO_FATAL_FAILURE(useServer(QString()));
    const QString ini = home(QStringLiteral("XRBLink.ini"));
    const struct {
        qint16 language;
        QString expected;
    } cases[] = {
        {7, QStringLiteral("XRBLink: Die Adresse des Servers der Bank ist nicht eingestellt. "
                           "Tragen Sie sie in %1 unter [Server] als Url=https://Host:Port ein. "
                           "Es wurde nichts gesendet.")},
        {12, QStringLiteral("XRBLink : l'adresse du serveur de la banque n'est pas définie. "
                            "Inscrivez-la dans %1 sous [Server] comme Url=https://hôte:port. "
                            "Rien n'a été envoyé.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ComRuntime::CallByName(
            plugin.get(), QStringLiteral("Initialize"), CallType::Method,
            {QVariant::fromValue(f.db.Session()), c.language, 1, 1, true, home(QString())});
        Operator op({kGood}); // the second window is cancelled
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit(), 2);
        EXPECT_EQ(op.dialogs, 2);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, c.expected.arg(ini));
        EXPECT_EQ(boxes.last().style & 0xF0, 16);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(XRBSessionTest, TheComponentLibraryPassesTheChecksOfEveryPlugin) {
    // Files of this run beside the plug-in, where the component must lie; removed at the end.
    const QString folder = QStringLiteral(QL_PLUGIN_DIR);
    const QString stem = QStringLiteral("xrblink_test%1_").arg(QCoreApplication::applicationPid());
    const QString linked = stem + QStringLiteral("link.so");
    const QString open = stem + QStringLiteral("open.so");
    const QString own = stem + QStringLiteral("own.so");
    const QString standin = folder + QStringLiteral("/xrblink_standin.so");
    struct Cleanup {
        QStringList paths;
        ~Cleanup() {
            for (const QString& path : paths)
                QFile::remove(path);
        }
    } cleanup{{folder + u'/' + linked, folder + u'/' + open, folder + u'/' + own}};
    ASSERT_TRUE(QFile::link(standin, folder + u'/' + linked));
    ASSERT_TRUE(QFile::copy(standin, folder + u'/' + open));
    ASSERT_TRUE(QFile::copy(standin, folder + u'/' + own));
    ASSERT_EQ(::chmod(QFile::encodeName(folder + u'/' + open).constData(), 0757), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder + u'/' + own).constData(), 0755), 0);
    const struct {
        QString library;
        const char* refusal; // empty: loaded
    } cases[] = {
        {linked, "a symbolic link"},
        {open, "writable by others than its owner"},
        {own, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library.toStdString());
        IniFile ini(home(QStringLiteral("ovx_XRB.ini")));
        ASSERT_TRUE(
            ini.writeString(QStringLiteral("XRBLink"), QStringLiteral("Library"), c.library));
        const qsizetype before = server.requests().size();
        Operator op({kGood});
        ScopedMessageAnswers boxes;
        const qint32 result = transmit();
        if (*c.refusal) {
            EXPECT_EQ(result, 10);
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_TRUE(boxes.last().prompt.startsWith(
                told(Lead::UploadNotSent,
                     QStringLiteral("Error 429: XRBLink cannot be loaded: Component library "
                                    "refused, "))))
                << boxes.last().prompt.toStdString();
            EXPECT_TRUE(boxes.last().prompt.contains(QString::fromLatin1(c.refusal)));
            EXPECT_EQ(server.requests().size(), before);
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(server.requests().size() - before, 3);
        }
    }
}

TEST_F(XRBSessionTest, ACutOrSilentReplyFailsInTheUsersLanguageAndKeepsTheEarlierFile) {
    IniFile link(home(QStringLiteral("XRBLink.ini")));
    // A short silence limit: the stalled replies end after it, not after a minute.
    ASSERT_TRUE(link.writeString(QStringLiteral("Server"), QStringLiteral("RequestTimeout"),
                                 QStringLiteral("2")));
    ASSERT_TRUE(f.db.Execute(QStringLiteral("DELETE FROM UserDebitors")));
    ASSERT_TRUE(f.db.Execute(QStringLiteral(
        "INSERT INTO UserDebitors (USD_DebitorId, USD_AccountNr) VALUES (1, '12-345678-9')")));
    const QString folder = home(QStringLiteral("esr")) + u'/';
    const QString earlierPath = folder + QStringLiteral("c.v11");
    // 560 bytes each: every cut reply delivers the first 280 of them.
    const QByteArray list =
        QByteArray("c.v11\t\tCH93-0076-2011-6238-5295-7\r\n").leftJustified(560);
    const QByteArray balances =
        QByteArray("CH00\t12-345678-9\t1'234.56-\t2024-03-04\r\n").leftJustified(560);
    const QByteArray esr = V11Fixtures::creditFile(4).leftJustified(560, ' ');
    using M = ScriptedReply::Misbehave;
    auto cut = [](const QByteArray& body, M how, bool chunked = false, bool untilClose = false) {
        ScriptedReply reply = ok(body);
        reply.misbehave = how;
        reply.chunked = chunked;
        reply.untilClose = untilClose;
        return reply;
    };
    // The head as given, the body as it stands, then the end of the connection (cleanly).
    auto framed = [](const HeaderList& headers, const QByteArray& body) {
        ScriptedReply reply = ok(body);
        reply.headers = headers;
        reply.untilClose = true;
        return reply;
    };
    const QByteArray short4266 =
        QByteArray("0020000000000000000000000000\r\n").repeated(150).left(4266);
    const QString english = interrupted();
    // A malformed framing is said as such.
    const QString malformed = QStringLiteral(
        "XRBLink: the reply of the bank's server does not match its own length or parts; it may "
        "have been damaged on the way. Nothing was saved. If a file was being sent, check in your "
        "e-banking whether it arrived.");
    const QString malformedGerman = QStringLiteral(
        "XRBLink: Die Antwort des Servers der Bank stimmt nicht mit ihrer eigenen Länge oder "
        "ihren Teilen überein; sie wurde möglicherweise unterwegs beschädigt. Es wurde nichts "
        "gespeichert. Wurde eine Datei gesendet, prüfen Sie im E-Banking, ob sie angekommen ist.");
    const QString malformedFrench = QStringLiteral(
        "XRBLink\u00a0: la réponse du serveur de la banque ne correspond pas à sa propre longueur "
        "ou à ses parties ; elle a peut-être été endommagée en route. Rien n'a été enregistré. Si "
        "un fichier était envoyé, vérifiez dans votre e-banking s'il est arrivé.");
    const QString german = QStringLiteral(
        "XRBLink: Die Verbindung mit dem Server der Bank wurde unterbrochen, oder der Server hat "
        "nicht rechtzeitig geantwortet. Es wurde nichts gespeichert. Wurde eine Datei gesendet, "
        "prüfen Sie im E-Banking, ob sie angekommen ist.");
    const QString french = QStringLiteral(
        "XRBLink\u00a0: la connexion avec le serveur de la banque a été interrompue ou le serveur "
        "n'a pas répondu à temps. Rien n'a été enregistré. Si un fichier était envoyé, vérifiez "
        "dans votre e-banking s'il est arrivé.");
    enum class Step { File, List, Balances };
    const struct {
        const char* name;
        Step step;
        ScriptedReply reply;
        qint16 language;
        const QString& message;
    } cases[] = {
        {"length, then close_notify early", Step::File, cut(esr, M::CloseInBody), 9, english},
        {"length, then a cut", Step::File, cut(esr, M::CutInBody), 9, english},
        {"no length, then a cut", Step::File, cut(esr, M::CutInBody, false, true), 7, german},
        {"chunked, then a cut", Step::File, cut(esr, M::CutInBody, true), 9, english},
        {"chunked, then close_notify", Step::File, cut(esr, M::CloseInBody, true), 9, english},
        {"silent after 280 bytes", Step::File, cut(esr, M::StallInBody), 12, french},
        {"file list cut", Step::List, cut(list, M::CutInBody, false, true), 9, english},
        {"file list silent", Step::List, cut(list, M::StallInBody), 9, english},
        {"balances cut", Step::Balances, cut(balances, M::CutInBody, false, true), 12, french},
        {"balances silent", Step::Balances, cut(balances, M::StallInBody), 9, english},
        // A malformed length or coding is no framing, whatever came after it.
        {"length given twice in one line", Step::File,
         framed({{"Content-Length", "12800, 12800"}}, short4266), 9, malformed},
        {"length in hex", Step::File, framed({{"Content-Length", "0x3200"}}, short4266), 9,
         malformed},
        {"length -1", Step::File, framed({{"Content-Length", "-1"}}, short4266), 7,
         malformedGerman},
        {"length a word", Step::File, framed({{"Content-Length", "lots"}}, short4266), 9,
         malformed},
        {"chunk size past 64 bits", Step::File,
         framed({{"Transfer-Encoding", "chunked"}},
                "10000000000000000\r\n" + esr + "\r\n0\r\n\r\n"),
         12, malformedFrench},
        {"unknown coding on a whole reply", Step::File,
         framed({{"Transfer-Encoding", "xchunkedx"},
                 {"Content-Length", QByteArray::number(esr.size())}},
                esr),
         9, malformed},
        {"file list with a word as length", Step::List, framed({{"Content-Length", "lots"}}, list),
         9, malformed},
        {"balances with an unknown coding", Step::Balances,
         framed({{"Transfer-Encoding", "xchunkedx"}}, balances), 9, malformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile earlier(earlierPath);
        ASSERT_NO_FATAL_FAILURE(writeEarlier(earlier));
        ComRuntime::CallByName(
            plugin.get(), QStringLiteral("Initialize"), CallType::Method,
            {QVariant::fromValue(f.db.Session()), c.language, 1, 1, true, home(QString())});
        const qsizetype before = server.requests().size();
        scripts.clear();
        if (c.step == Step::List) {
            scripts["/xrb/esrfiles"].enqueue(c.reply);
        } else {
            scripts["/xrb/esrfiles"].enqueue(ok(list.trimmed() + "\r\n"));
            scripts["/xrb/esrfile"].enqueue(c.reply);
            scripts["/xrb/balances"].enqueue(c.reply);
        }
        Operator op({kGood}, folder);
        ScopedMessageAnswers boxes;
        if (c.step == Step::Balances) {
            std::shared_ptr<JetRecordset> accounts;
            ASSERT_TRUE(f.db.OpenRecordset(
                accounts, QStringLiteral("SELECT * FROM UserDebitors ORDER BY USD_DebitorId"), 2));
            // The result is 1 whatever became of the balances; the message tells.
            EXPECT_EQ(ComRuntime::CallByName(plugin.get(), QStringLiteral("AccountTotals"),
                                             CallType::Method, {QVariant::fromValue(accounts)})
                          .toInt(),
                      1);
            std::shared_ptr<JetRecordset> check;
            ASSERT_TRUE(
                f.db.OpenRecordset(check, QStringLiteral("SELECT USD_Saldo FROM UserDebitors"), 4));
            EXPECT_TRUE(check->Value(0).toString().isEmpty())
                << check->Value(0).toString().toStdString();
        } else {
            QString files;
            EXPECT_EQ(esrDownload(files), 0);
            EXPECT_TRUE(files.isEmpty()) << files.toStdString();
            EXPECT_TRUE(op.successList.isEmpty()) << op.successList.toStdString();
        }
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt.toStdString(),
                  told(c.step == Step::Balances ? Lead::BalancesFailed : Lead::ESRFailed, c.message,
                       c.language)
                      .toStdString());
        EXPECT_EQ(boxes.last().style & 0xF0, 16);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), QByteArray("earlier\r\n"));
        earlier.close();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"c.v11"}));
        // The session still ended with a logout.
        EXPECT_EQ(paths().mid(before).last(), QStringLiteral("logout"));
    }
}

TEST_F(XRBSessionTest, AReplyWhoseBytesBelieItsFramingIsRefusedAndKeepsTheEarlierFile) {
    // The replies come byte for byte from a server process: a length that is no plain number,
    // bytes past the stated end, a coding that was not asked for.
    ASSERT_TRUE(f.db.Execute(QStringLiteral("DELETE FROM UserDebitors")));
    ASSERT_TRUE(f.db.Execute(QStringLiteral(
        "INSERT INTO UserDebitors (USD_DebitorId, USD_AccountNr) VALUES (1, '12-345678-9')")));
    const QString folder = home(QStringLiteral("esr")) + u'/';
    const QString earlierPath = folder + QStringLiteral("c.v11");
    const QByteArray esr = V11Fixtures::creditFile(124).leftJustified(12800, ' ');
    const QByteArray oneFile = "c.v11\t\tCH93-0076-2011-6238-5295-7\r\n";
    QByteArray list = oneFile;
    QByteArray balances;
    for (int i = 0; i < 100; ++i) {
        list += "d" + QByteArray::number(i) + ".v11\t\tCH93-0076-2011-6238-5295-7\r\n";
        balances += "CH00\t12-345678-9\t1'234.56-\t2024-03-04\r\n";
    }
    auto head = [](const QByteArray& lines) { return "HTTP/1.1 200 OK\r\n" + lines + "\r\n"; };
    auto length = [&head](const QByteArray& stated, const QByteArray& body) {
        return head("Content-Length: " + stated + "\r\nConnection: close\r\n") + body;
    };
    auto chunkedThen = [&head](const QByteArray& body, qsizetype kept) {
        return head("Transfer-Encoding: chunked\r\n") + QByteArray::number(kept, 16) + "\r\n" +
               body.left(kept) + "\r\n0\r\n\r\n" + body.mid(kept);
    };
    const QByteArray gzipped = gzip(esr.left(270));
    auto coded = [&head, &gzipped](const QByteArray& lines) {
        return head(lines + "Content-Length: " + QByteArray::number(gzipped.size()) + "\r\n") +
               gzipped;
    };
    const QString framing = QStringLiteral(
        "XRBLink: the reply of the bank's server does not match its own length or parts; it may "
        "have been damaged on the way. Nothing was saved. If a file was being sent, check in your "
        "e-banking whether it arrived.");
    const QString compressed = QStringLiteral(
        "XRBLink: the bank's server answered compressed (gzip) although an uncompressed reply "
        "was asked for; the reply cannot be checked. Nothing was saved. If a file was being "
        "sent, check in your e-banking whether it arrived.");
    const QString folded = QStringLiteral(
        "XRBLink: the reply of the bank's server has a header line that is folded or broken, "
        "which could be read in more than one way; it was refused. Nothing was saved. If a file "
        "was being sent, check in your e-banking whether it arrived.");
    enum class Step { File, List, Balances, Upload };
    const struct {
        const char* name;
        Step step;
        QByteArray reply;
        const QString& message;
    } cases[] = {
        {"length -0", Step::File, length("-0", esr), framing},
        {"length +0", Step::File, length("+0", esr), framing},
        {"length +12800", Step::File, length("+12800", esr), framing},
        {"length 6400 of 12800", Step::File, length("6400", esr), framing},
        {"length 0, then a body", Step::File, length("0", esr), framing},
        {"data after the last chunk", Step::File, chunkedThen(esr, 1000), framing},
        {"list: length 0, then a body", Step::List, length("0", list), framing},
        {"list: half the stated", Step::List, length(QByteArray::number(list.size() / 2), list),
         framing},
        {"balances: data after the last chunk", Step::Balances,
         chunkedThen(balances, balances.size() * 27 / 100), framing},
        {"balances: length +0", Step::Balances, length("+0", balances), framing},
        {"upload: length 0, then a body", Step::Upload, length("0", "taken, and more"), framing},
        {"identity, then gzip", Step::File,
         coded("Content-Encoding: identity\r\nContent-Encoding: gzip\r\n"), compressed},
        {"identity and gzip in one line", Step::File, coded("Content-Encoding: identity, gzip\r\n"),
         compressed},
        {"list in gzip after identity", Step::List,
         coded("Content-Encoding: identity\r\nContent-Encoding: gzip\r\n"), compressed},
        {"upload answered in gzip after identity", Step::Upload,
         coded("Content-Encoding: identity\r\nContent-Encoding: gzip\r\n"), compressed},
        // A folded line is neither dropped nor joined: the reply is refused.
        {"gzip folded after identity", Step::File, coded("Content-Encoding: identity\r\n gzip\r\n"),
         folded},
        {"gzip folded after chunked", Step::File,
         head("Transfer-Encoding: chunked\r\n , gzip\r\n") +
             QByteArray::number(gzipped.size(), 16) + "\r\n" + gzipped + "\r\n0\r\n\r\n",
         folded},
        {"a folded length", Step::List,
         head("Content-Length:\r\n\t" + QByteArray::number(list.size()) + "\r\n") + list, folded},
        {"upload answered with a folded line", Step::Upload,
         head("Content-Length: 5\r\nX-Note: a\r\n b\r\n") + "taken", folded},
        {"an LF-only head", Step::File,
         "HTTP/1.1 200 OK\nContent-Length: " + QByteArray::number(esr.size()) + "\n\n" + esr,
         folded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile earlier(earlierPath);
        ASSERT_NO_FATAL_FAILURE(writeEarlier(earlier));
        Http2Server hostile;
        const char* paths[] = {"/xrb/esrfile", "/xrb/esrfiles", "/xrb/balances", "/xrb/upload"};
        const QString path = QString::fromLatin1(paths[int(c.step)]);
        hostile.raw(path, c.reply);
        if (c.step != Step::List)
            hostile.reply(QStringLiteral("/xrb/esrfiles"), oneFile);
        QString error;
        ASSERT_TRUE(hostile.start({QStringLiteral("--http1-only")}, error)) << error.toStdString();
        ASSERT_NO_FATAL_FAILURE(useServer(hostile.baseUrl()));
        Operator op({kGood}, c.step == Step::Upload ? QString() : folder);
        ScopedMessageAnswers boxes;
        if (c.step == Step::Upload) {
            EXPECT_NE(transmit(), 1);
        } else if (c.step == Step::Balances) {
            std::shared_ptr<JetRecordset> accounts;
            ASSERT_TRUE(f.db.OpenRecordset(
                accounts, QStringLiteral("SELECT * FROM UserDebitors ORDER BY USD_DebitorId"), 2));
            ComRuntime::CallByName(plugin.get(), QStringLiteral("AccountTotals"), CallType::Method,
                                   {QVariant::fromValue(accounts)});
            std::shared_ptr<JetRecordset> check;
            ASSERT_TRUE(
                f.db.OpenRecordset(check, QStringLiteral("SELECT USD_Saldo FROM UserDebitors"), 4));
            EXPECT_TRUE(check->Value(0).toString().isEmpty())
                << check->Value(0).toString().toStdString();
        } else {
            QString files;
            EXPECT_EQ(esrDownload(files), 0);
            EXPECT_TRUE(files.isEmpty()) << files.toStdString();
            EXPECT_TRUE(op.successList.isEmpty()) << op.successList.toStdString();
        }
        const Lead lead = c.step == Step::Upload     ? Lead::UploadMayHaveArrived
                          : c.step == Step::Balances ? Lead::BalancesFailed
                                                     : Lead::ESRFailed;
        EXPECT_EQ(prompts(boxes), QStringList({told(lead, c.message)}));
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), QByteArray("earlier\r\n"));
        earlier.close();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"c.v11"}));
        // The session still ended with a logout.
        EXPECT_EQ(hostile.takeRequests().last().toStdString(), "POST /xrb/logout 0");
    }
}

TEST_F(XRBSessionTest, AFailedOperationSaysWhatHappened) {
    // Each against a server process: what the user reads tells what went wrong, in his
    // language; a valid reply that is merely unusual is taken.
    const QString folder = home(QStringLiteral("esr")) + u'/';
    const QString earlierPath = folder + QStringLiteral("c.v11");
    const QByteArray oneFile = "c.v11\t\tCH93-0076-2011-6238-5295-7\r\n";
    const QByteArray esr = V11Fixtures::creditFile(29);
    const QString redirects = QStringLiteral(
        "XRBLink: the bank's server redirected the request more than 20 times; it was not "
        "followed further. Nothing was saved. If a file was being sent, check in your e-banking "
        "whether it arrived.");
    const QString noLength = QStringLiteral(
        "XRBLink: the bank's server did not state the length of its reply, so a reply cut short "
        "cannot be told from a whole one. Nothing was saved. If a file was being sent, check in "
        "your e-banking whether it arrived.");
    auto status = [](int code) {
        return QStringLiteral(
                   "XRBLink: the bank's server answered with status %1, without the data asked "
                   "for and without a description of an error. Nothing was saved. If a file was "
                   "being sent, check in your e-banking whether it arrived.")
            .arg(code);
    };
    enum class Step { File, Upload };
    struct Case {
        const char* name;
        Step step;
        std::function<void(Http2Server&, QStringList&)> script;
        qint16 language;
        QString message;  // empty: the file arrives whole, nothing is shown
        int silence = 60; // [Server] RequestTimeout
    };
    auto described = [](const QByteArray& type, const QByteArray& text) {
        return "HTTP/1.1 409 Conflict\r\n" + type +
               "Content-Length: " + QByteArray::number(text.size()) + "\r\n\r\n" + text;
    };
    auto raw = [](const char* path, const QByteArray& bytes) {
        return [path, bytes](Http2Server& s, QStringList&) {
            s.raw(QString::fromLatin1(path), bytes);
        };
    };
    const Case cases[] = {
        {"21 redirects", Step::File,
         [](Http2Server&, QStringList& a) {
             a << QStringLiteral("--redirect") << QStringLiteral("/xrb/esrfile")
               << QStringLiteral("302") << QStringLiteral("/xrb/esrfile");
         },
         9, told(Lead::ESRFailed, redirects)},
        {"a whole HTTP/1.0 reply without a length", Step::File,
         raw("/xrb/esrfile", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + esr), 9,
         told(Lead::ESRFailed, noLength)},
        {"upload answered 500 without a body", Step::Upload,
         raw("/xrb/upload", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"), 9,
         told(Lead::AnsweredWithStatus, status(500), 9, "500")},
        {"upload answered 204", Step::Upload, raw("/xrb/upload", "HTTP/1.1 204 No Content\r\n\r\n"),
         9, told(Lead::AnsweredWithStatus, status(204), 9, "204")},
        {"the ESR file answered 201", Step::File,
         raw("/xrb/esrfile", "HTTP/1.1 201 Created\r\nContent-Length: " +
                                 QByteArray::number(esr.size()) + "\r\n\r\n" + esr),
         9, told(Lead::ESRFailed, status(201))},
        {"an error described in Latin-1", Step::Upload,
         raw("/xrb/upload",
             described("Content-Type: text/plain; charset=iso-8859-1\r\n", "Vertrag gesperrt: Z\xfc"
                                                                           "rich.")),
         9, told(Lead::NotTakenWithStatus, QStringLiteral("Vertrag gesperrt: Zürich."), 9, "409")},
        {"an error described in ISO-8859-15", Step::Upload,
         raw("/xrb/upload",
             described("Content-Type: text/plain; charset=ISO-8859-15\r\n", "Geb\xfchr: 5 \xa4.")),
         9, told(Lead::NotTakenWithStatus, QStringLiteral("Gebühr: 5 €."), 9, "409")},
        {"an error described in UTF-8 without a charset", Step::Upload,
         raw("/xrb/upload", described("", "Vertrag gesperrt: Z\xc3\xbc"
                                          "rich.")),
         9, told(Lead::NotTakenWithStatus, QStringLiteral("Vertrag gesperrt: Zürich."), 9, "409")},
        {"a trailer line of 2,000 bytes", Step::File,
         raw("/xrb/esrfile", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                 QByteArray::number(esr.size(), 16) + "\r\n" + esr +
                                 "\r\n0\r\nX-Check: " + QByteArray(2000, 'a') + "\r\n\r\n"),
         9, QString()},
        {"interim replies in pieces beyond the silence limit", Step::File,
         [&esr](Http2Server& s, QStringList& a) {
             s.reply(QStringLiteral("/xrb/esrfile"), esr);
             a << QStringLiteral("--slow-interim") << QStringLiteral("/xrb/esrfile")
               << QStringLiteral("6");
         },
         9, told(Lead::ESRFailed, interrupted()), 2},
        {"a whole reply on a connection the server keeps open", Step::File,
         [&esr](Http2Server& s, QStringList&) {
             s.raw(QStringLiteral("/xrb/esrfile"),
                   "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(esr.size()) +
                       "\r\n\r\n" + esr,
                   true);
         },
         9, QString(), 2},
        {"a server of another authority, in German", Step::File, [](Http2Server&, QStringList&) {},
         7,
         // The login fails: the login window comes again.
         QStringLiteral("XRBLink: Die Bank ist nicht erreichbar: Das Zertifikat des Servers ist "
                        "von keiner vertrauenswürdigen Stelle bestätigt. Es wurde nichts "
                        "gesendet.")},
    };
    IniFile link(home(QStringLiteral("XRBLink.ini")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(link.writeString(QStringLiteral("Server"), QStringLiteral("RequestTimeout"),
                                     QString::number(c.silence)));
        QFile earlier(earlierPath);
        ASSERT_NO_FATAL_FAILURE(writeEarlier(earlier));
        const bool otherAuthority = c.language == 7;
        ASSERT_TRUE(link.writeString(QStringLiteral("Server"), QStringLiteral("CAFile"),
                                     otherAuthority ? TestCertificates::shared().otherCaFile()
                                                    : TestCertificates::shared().caFile()));
        ComRuntime::CallByName(
            plugin.get(), QStringLiteral("Initialize"), CallType::Method,
            {QVariant::fromValue(f.db.Session()), c.language, 1, 1, true, home(QString())});
        Http2Server server;
        QStringList arguments{QStringLiteral("--http1-only")};
        c.script(server, arguments);
        server.reply(QStringLiteral("/xrb/esrfiles"), oneFile);
        QString error;
        ASSERT_TRUE(server.start(arguments, error)) << error.toStdString();
        ASSERT_NO_FATAL_FAILURE(useServer(server.baseUrl()));
        Operator op({kGood}, c.step == Step::Upload ? QString() : folder);
        ScopedMessageAnswers boxes;
        if (c.step == Step::Upload) {
            EXPECT_NE(transmit(), 1);
        } else {
            QString files;
            esrDownload(files);
            ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
            EXPECT_EQ(earlier.readAll(), c.message.isEmpty() ? esr : QByteArray("earlier\r\n"));
            earlier.close();
        }
        EXPECT_EQ(prompts(boxes).join(u'|').toStdString(), c.message.toStdString());
    }
}

TEST_F(XRBSessionTest, TheProxyTheEnvironmentNamesForHttpsIsUsed) {
    const QString folder = home(QStringLiteral("esr")) + u'/';
    const QByteArray esr = V11Fixtures::creditFile(2);
    const struct {
        const char* name;
        const char* variable;
        QByteArray noProxy;
        bool proxied;
    } cases[] = {
        {"https_proxy", "https_proxy", {}, true},
        {"HTTPS_PROXY", "HTTPS_PROXY", {}, true},
        {"no_proxy names the server", "https_proxy", "localhost,127.0.0.1", false},
        {"NO_PROXY names the server", "HTTPS_PROXY", ".example.org, 127.0.0.1", false},
        // An address matches whole, never by its last digits.
        {"no_proxy names the address's end", "https_proxy", ".0.0.1", true},
        {"no_proxy names the address's last digits", "https_proxy", "0.0.1,27.0.0.1", true},
        {"no_proxy names another address", "https_proxy", "127.0.0.10", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder + QStringLiteral("c.v11"));
        Http2Server bank;
        bank.reply(QStringLiteral("/xrb/esrfiles"), "c.v11\t\tCH93-0076-2011-6238-5295-7\r\n");
        bank.reply(QStringLiteral("/xrb/esrfile"), esr);
        QString error;
        ASSERT_TRUE(
            bank.start({QStringLiteral("--http1-only"), QStringLiteral("--connect-proxy")}, error))
            << error.toStdString();
        ASSERT_NO_FATAL_FAILURE(useServer(bank.baseUrl()));
        const bool upper = QByteArray(c.variable) == "HTTPS_PROXY";
        ScopedEnvironment proxy({{c.variable, bank.proxyUrl().toLatin1()},
                                 {upper ? "NO_PROXY" : "no_proxy", c.noProxy}});
        Operator op({kGood}, folder);
        ScopedMessageAnswers boxes;
        QString files;
        EXPECT_EQ(esrDownload(files), 1);
        EXPECT_EQ(boxes.count(), 0) << prompts(boxes).join(u'|').toStdString();
        QFile saved(folder + QStringLiteral("c.v11"));
        EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), esr);
        // Every request of the session (login, list, file, logout) through its own tunnel.
        const QString tunnel = QStringLiteral("CONNECT ") + bank.hostName() + QStringLiteral(" 0");
        EXPECT_EQ(bank.takeRequests().count(tunnel), c.proxied ? 4 : 0);
    }
}

TEST_F(XRBSessionTest, AProxyThatRefusesOrCannotBeReachedIsNamedAndNothingIsSent) {
    // The proxy's answer to CONNECT is read like any reply: only a valid 2xx opens the tunnel.
    // Any failure of the proxy says so, and that nothing went to the bank.
    using Then = ConnectProxyServer::Then;
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    const struct {
        const char* name;
        QByteArray answer;
        Then then;
        QByteArray credentials;       // the proxy's
        QString userInfo;             // in https_proxy
        QString message;              // %1 the proxy; empty: the upload goes through
        const char* scheme = nullptr; // another proxy URL than the test proxy's
    } cases[] = {
        {"403",
         "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n",
         Then::Close,
         {},
         {},
         QStringLiteral("XRBLink: the proxy %1 refused the connection to the bank (status 403). "
                        "Nothing was sent.")},
        {"502",
         "HTTP/1.1 502 Bad Gateway\r\n\r\n",
         Then::Close,
         {},
         {},
         QStringLiteral("XRBLink: the proxy %1 refused the connection to the bank (status 502). "
                        "Nothing was sent.")},
        {"407, no password given",
         {},
         Then::Tunnel,
         "anna:pw",
         {},
         QStringLiteral("XRBLink: the proxy %1 refused the connection to the bank: it asks for a "
                        "user name and password, or did not accept those in https_proxy (status "
                        "407). Nothing was sent.")},
        {"407, a wrong password",
         {},
         Then::Tunnel,
         "anna:pw",
         QStringLiteral("anna:wrong"),
         QStringLiteral("XRBLink: the proxy %1 refused the connection to the bank: it asks for a "
                        "user name and password, or did not accept those in https_proxy (status "
                        "407). Nothing was sent.")},
        {"the right password", "HTTP/1.1 200 Connection established\r\n\r\n", Then::Tunnel,
         "anna:pw", QStringLiteral("anna:pw"), QString()},
        {"no reason phrase", "HTTP/1.1 200\r\n\r\n", Then::Tunnel, {}, {}, QString()},
        {"0200",
         "HTTP/1.1 0200 OK\r\n\r\n",
         Then::Tunnel,
         {},
         {},
         QStringLiteral("XRBLink: the proxy %1 gave an answer that cannot be read; no connection "
                        "to the bank was made. Nothing was sent.")},
        {"+200",
         "HTTP/1.1 +200 OK\r\n\r\n",
         Then::Tunnel,
         {},
         {},
         QStringLiteral("XRBLink: the proxy %1 gave an answer that cannot be read; no connection "
                        "to the bank was made. Nothing was sent.")},
        {"LF-only head",
         "HTTP/1.1 200 OK\n\n",
         Then::Tunnel,
         {},
         {},
         QStringLiteral("XRBLink: the proxy %1 gave an answer that cannot be read; no connection "
                        "to the bank was made. Nothing was sent.")},
        {"closed without an answer",
         {},
         Then::Close,
         {},
         {},
         QStringLiteral("XRBLink: the proxy %1 cannot be reached. Check the proxy that "
                        "https_proxy names, and the network. Nothing was sent.")},
        {"nobody listens",
         {},
         Then::Close,
         {},
         {},
         QStringLiteral("XRBLink: the proxy 127.0.0.1:%1 cannot be reached. Check the proxy "
                        "that https_proxy names, and the network. Nothing was sent.")
             .arg(closedPort),
         "http://127.0.0.1:closed"},
        {"socks5",
         {},
         Then::Tunnel,
         {},
         {},
         QStringLiteral("XRBLink: the proxy in https_proxy begins with socks5://, which is not "
                        "supported; only an http:// proxy can be used. Nothing was sent."),
         "socks5://127.0.0.1:%1"},
        {"https",
         {},
         Then::Tunnel,
         {},
         {},
         QStringLiteral("XRBLink: the proxy in https_proxy begins with https://, which is not "
                        "supported; only an http:// proxy can be used. Nothing was sent."),
         "https://127.0.0.1:%1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectProxyServer proxy;
        ASSERT_TRUE(proxy.start());
        if (!c.answer.isEmpty() || c.then == Then::Close)
            proxy.answer = c.answer;
        proxy.then = c.then;
        proxy.credentials = c.credentials;
        QString address = c.scheme ? QString::fromLatin1(c.scheme) : proxy.url(c.userInfo);
        address.replace(QStringLiteral("%1"), QString::number(proxy.serverPort()))
            .replace(QStringLiteral("closed"), QString::number(closedPort));
        ScopedEnvironment environment({{"https_proxy", address.toLatin1()}});
        const qsizetype before = server.requests().size();
        Operator op({kGood}); // a failed login brings the window again: then cancelled
        ScopedMessageAnswers boxes;
        if (c.message.isEmpty()) {
            EXPECT_EQ(transmit(), 1);
            EXPECT_EQ(prompts(boxes), QStringList({transmitted()}));
            EXPECT_EQ(paths().mid(before), QStringList({"login", "upload", "logout"}));
            continue;
        }
        EXPECT_EQ(transmit(), 2);
        EXPECT_EQ(prompts(boxes), QStringList({QString(c.message).replace(
                                      QStringLiteral("%1"),
                                      QStringLiteral("127.0.0.1:%1").arg(proxy.serverPort()))}));
        EXPECT_EQ(server.requests().size(), before);
    }
}

TEST_F(XRBSessionTest, ATricklingServerIsHeldNoLongerThanTheLimitOrTheUsersAbort) {
    // The ESR file comes 64 bytes every 50 ms, whole only after 15 s: never silent. It ends
    // after the limit per transfer, or as soon as the user presses the abort button.
    const QString folder = home(QStringLiteral("esr")) + u'/';
    QFile earlier(folder + QStringLiteral("c.v11"));
    ASSERT_NO_FATAL_FAILURE(writeEarlier(earlier));
    ScriptedReply slow =
        ok(QByteArray("0020000000000000000000000000\r\n").repeated(700).left(64 * 300));
    slow.trickleMs = 50;
    IniFile link(home(QStringLiteral("XRBLink.ini")));
    const struct {
        const char* name;
        const char* limit;
        bool abort;
        QString message;
    } cases[] = {
        {"a limit of one second", "1", false,
         told(Lead::ESRFailed,
              QStringLiteral("XRBLink: the reply of the bank's server took longer than 1 seconds "
                             "in all and was abandoned ([Server] TransferTimeout in XRBLink.ini). "
                             "Nothing was saved. If a file was being sent, check in your "
                             "e-banking whether it arrived."))},
        {"the abort button", "900", true,
         told(Lead::ESRCancelled,
              QStringLiteral("XRBLink: the operation was cancelled. Nothing was saved. If a file "
                             "was being sent, check in your e-banking whether it arrived before "
                             "you send it again."))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(link.writeString(QStringLiteral("Server"), QStringLiteral("TransferTimeout"),
                                     QString::fromLatin1(c.limit)));
        scripts.clear();
        scripts["/xrb/esrfiles"].enqueue(ok("c.v11\t\tCH93-0076-2011-6238-5295-7\r\n"));
        scripts["/xrb/esrfile"].enqueue(slow);
        const qsizetype before = server.requests().size();
        // Presses the progress window's abort button once the file was asked for.
        ProgressAbort user(server, [&] {
            return c.abort && paths().mid(before).count(QStringLiteral("esrfile")) > 0;
        });
        Operator op({kGood}, folder);
        ScopedMessageAnswers boxes;
        QString files;
        EXPECT_EQ(esrDownload(files), 0);
        EXPECT_TRUE(files.isEmpty());
        EXPECT_TRUE(op.successList.isEmpty());
        EXPECT_EQ(prompts(boxes), QStringList({c.message}));
        EXPECT_EQ(user.pressed, c.abort);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), QByteArray("earlier\r\n"));
        earlier.close();
        // The session was still closed, and the login window did not come again.
        EXPECT_EQ(paths().mid(before), QStringList({"login", "esrfiles", "esrfile", "logout"}));
        EXPECT_EQ(op.dialogs, 1);
    }
}

TEST_F(XRBSessionTest, AnHttp2ReplyCutShortNeverBecomesTheESRFile) {
    // The server states 12,800 bytes and ends or resets the stream after 4,000 of them. The
    // stand-in speaks HTTP/1.1, whose framing it checks byte by byte: a server that offers
    // HTTP/1.1 too sends it the whole file, one that speaks nothing but HTTP/2 gets no file.
    const QString folder = home(QStringLiteral("esr")) + u'/';
    const QString earlierPath = folder + QStringLiteral("c.v11");
    const QByteArray esr = V11Fixtures::creditFile(124).leftJustified(12800, ' ');
    const struct {
        const char* name;
        const char* how;
        bool h2Only;
    } cases[] = {
        {"END_STREAM early, HTTP/1.1 offered too", "end", false},
        {"RST_STREAM(NO_ERROR) early, HTTP/1.1 offered too", "rst", false},
        {"END_STREAM early, HTTP/2 only", "end", true},
        {"RST_STREAM(NO_ERROR) early, HTTP/2 only", "rst", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile earlier(earlierPath);
        ASSERT_NO_FATAL_FAILURE(writeEarlier(earlier));
        QStringList arguments{QStringLiteral("--cut"), QStringLiteral("/xrb/esrfile"),
                              QString::fromLatin1(c.how), QStringLiteral("12800"),
                              QStringLiteral("4000")};
        if (c.h2Only)
            arguments << QStringLiteral("--h2-only");
        Http2Server h2;
        h2.reply(QStringLiteral("/xrb/esrfiles"), "c.v11\t\tCH93-0076-2011-6238-5295-7\r\n");
        h2.reply(QStringLiteral("/xrb/esrfile"), esr);
        QString error;
        ASSERT_TRUE(h2.start(arguments, error)) << error.toStdString();
        ASSERT_NO_FATAL_FAILURE(useServer(h2.baseUrl()));
        Operator op({kGood}, folder);
        ScopedMessageAnswers boxes;
        QString files;
        esrDownload(files);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        const QByteArray saved = earlier.readAll();
        earlier.close();
        if (c.h2Only) {
            EXPECT_EQ(saved, QByteArray("earlier\r\n"));
            EXPECT_TRUE(files.isEmpty()) << files.toStdString();
            EXPECT_TRUE(op.successList.isEmpty()) << op.successList.toStdString();
            EXPECT_EQ(prompts(boxes),
                      QStringList({QStringLiteral(
                          "XRBLink: the bank's server did not answer in HTTP/1.1 (it may speak "
                          "only HTTP/2); its reply cannot be read. Nothing was saved. If a file "
                          "was being sent, check in your e-banking whether it arrived.")}));
        } else {
            EXPECT_EQ(saved.size(), esr.size());
            EXPECT_EQ(saved, esr);
            EXPECT_EQ(op.successList, earlierPath + u'\n');
            EXPECT_EQ(boxes.count(), 0) << prompts(boxes).join(u'|').toStdString();
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"c.v11"}));
    }
}

TEST_F(XRBSessionTest, AServerThatCompressesWhenAskedIsAskedForThePlainBody) {
    // Every reply is compressed, with its right length, when the request allows gzip; a
    // server that compresses whatever it is asked gets no login.
    bool always = false;
    for (const char* path : {"/xrb/login", "/xrb/upload", "/xrb/logout"}) {
        server.route("", path, [&always](const RecordedRequest& request) {
            ScriptedReply reply = ok("welcome, " + request.path);
            if (always || request.header("Accept-Encoding").contains("gzip")) {
                reply.body = gzip(reply.body);
                reply.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
            }
            return reply;
        });
    }
    {
        Operator op({kGood});
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit(), 1);
        EXPECT_EQ(prompts(boxes), QStringList({transmitted()}));
        EXPECT_EQ(paths(), QStringList({"login", "upload", "logout"}));
        for (const RecordedRequest& r : server.requests())
            EXPECT_EQ(r.header("Accept-Encoding"), QByteArray("identity")) << r.path.data();
    }
    always = true;
    Operator op({kGood}); // the second window is cancelled
    ScopedMessageAnswers boxes;
    EXPECT_EQ(transmit(), 2);
    EXPECT_EQ(prompts(boxes),
              QStringList({QStringLiteral(
                  "XRBLink: the bank's server answered compressed (gzip) although an "
                  "uncompressed reply was asked for; the reply cannot be checked. Nothing was "
                  "saved. If a file was being sent, check in your e-banking whether it "
                  "arrived.")}));
    EXPECT_EQ(paths().mid(3), QStringList({"login"}));
}

TEST_F(XRBSessionTest, AnUploadRedirectedWith307Or308OnTheSameServerIsDeliveredAndReportedSo) {
    server.route("POST", "/xrb/upload2", ok("taken"));
    QFile file(payFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray payments = file.readAll();
    // Besides the loopback server here, which closes every connection after its reply, the
    // scripted server in its own process: offering HTTP/2, or HTTP/1.1 with connections kept.
    enum class On { ThisServer, Http2Offered, KeptConnections };
    const struct {
        const char* name;
        const char* statusLine; // the status alone on the scripted server
        QString location;
        On on;
    } cases[] = {
        {"307, absolute", "HTTP/1.1 307 Temporary Redirect",
         server.baseUrl() + QStringLiteral("/xrb/upload2"), On::ThisServer},
        {"308, relative", "HTTP/1.1 308 Permanent Redirect", QStringLiteral("/xrb/upload2?again=1"),
         On::ThisServer},
        {"307, HTTP/2 offered", "307", QStringLiteral("/xrb/upload2"), On::Http2Offered},
        {"308, HTTP/2 offered", "308", QStringLiteral("/xrb/upload2"), On::Http2Offered},
        {"307, connections kept", "307", QStringLiteral("/xrb/upload2"), On::KeptConnections},
        {"308, connections kept", "308", QStringLiteral("/xrb/upload2"), On::KeptConnections},
    };
    // Several times each: the result must not depend on how the connections happen to end.
    for (const auto& c : cases) {
        const bool scripted = c.on != On::ThisServer;
        Http2Server h2;
        if (scripted) {
            h2.reply(QStringLiteral("/xrb/upload2"), {});
            QStringList arguments{QStringLiteral("--redirect"), QStringLiteral("/xrb/upload"),
                                  QString::fromLatin1(c.statusLine), c.location};
            if (c.on == On::KeptConnections)
                arguments << QStringLiteral("--http1-only");
            QString error;
            ASSERT_TRUE(h2.start(arguments, error)) << error.toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(useServer(scripted ? h2.baseUrl() : server.baseUrl()));
        for (int run = 0; run < 5; ++run) {
            SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run));
            ScriptedReply moved = ScriptedReply::text("moved", c.statusLine);
            moved.headers.append(qMakePair(QByteArray("Location"), c.location.toLatin1()));
            if (!scripted) // the scripted server redirects on its own
                scripts["/xrb/upload"].enqueue(moved);
            const qsizetype before = server.requests().size();
            Operator op({kGood});
            ScopedMessageAnswers boxes;
            EXPECT_EQ(transmit(), 1);
            EXPECT_EQ(prompts(boxes), QStringList({transmitted()}));
            if (scripted) {
                const QString size = QString::number(payments.size());
                EXPECT_EQ(h2.takeRequests().join(u'|').toStdString(),
                          QStringList({"POST /xrb/login 70", "POST /xrb/upload " + size,
                                       "POST /xrb/upload2 " + size, "POST /xrb/logout 0"})
                              .join(u'|')
                              .toStdString());
                continue;
            }
            const QList<RecordedRequest> seen = server.requests().mid(before);
            EXPECT_EQ(seen.size(), 4);
            if (seen.size() != 4)
                continue;
            EXPECT_EQ(seen[1].path, QByteArray("/xrb/upload"));
            EXPECT_EQ(seen[2].method, QByteArray("POST"));
            EXPECT_EQ(seen[2].path, QByteArray("/xrb/upload2"));
            EXPECT_EQ(seen[2].body, payments);
            EXPECT_EQ(seen[3].path, QByteArray("/xrb/logout"));
        }
    }
}

TEST_F(XRBSessionTest, AnUploadAnswered301Or302IsNeitherSentAgainNorTakenAsDelivered) {
    // The server may have taken the file and point at a page (the common answer after a form);
    // sending it again could pay twice, calling it delivered could hide a loss: the user is
    // told to look before sending it again.
    server.route("POST", "/xrb/upload2", ok("taken"));
    const struct {
        const char* name;
        QByteArray statusLine;
        QString location;
    } cases[] = {
        {"301, absolute", "HTTP/1.1 301 Moved Permanently",
         server.baseUrl() + QStringLiteral("/xrb/upload2")},
        {"302, relative", "HTTP/1.1 302 Found", QStringLiteral("/xrb/upload2")},
        {"302 without a reason phrase", "HTTP/1.1 302", QStringLiteral("/xrb/upload2?x=1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedReply moved = ScriptedReply::text("moved", c.statusLine);
        moved.headers.append(qMakePair(QByteArray("Location"), c.location.toLatin1()));
        scripts["/xrb/upload"].enqueue(moved);
        const qsizetype before = server.requests().size();
        Operator op({kGood});
        ScopedMessageAnswers boxes;
        EXPECT_NE(transmit(), 1);
        const QString status = QString::fromLatin1(c.statusLine.mid(9, 3));
        EXPECT_EQ(prompts(boxes),
                  QStringList({told(Lead::AnsweredWithStatus,
                                    QStringLiteral("XRBLink: the bank's server answered the upload "
                                                   "with a redirect (status %1); it was not "
                                                   "followed, so that the file is not sent twice.")
                                        .arg(status),
                                    9, status)}));
        EXPECT_EQ(paths().mid(before), QStringList({"login", "upload", "logout"}));
    }
}

TEST_F(XRBSessionTest, AnESRFileOverTheSizeLimitIsRefusedAndKeepsTheEarlierFile) {
    // 256 MiB, as the HTTP client takes; one byte more is refused from its stated length,
    // before any of the body is held.
    const QString folder = home(QStringLiteral("esr")) + u'/';
    QFile earlier(folder + QStringLiteral("c.v11"));
    ASSERT_NO_FATAL_FAILURE(writeEarlier(earlier));
    // The scripted server writes the body out in pieces, never holding it.
    Http2Server big;
    big.reply(QStringLiteral("/xrb/esrfiles"), "c.v11\t\tCH93-0076-2011-6238-5295-7\r\n");
    QString error;
    ASSERT_TRUE(big.start({QStringLiteral("--http1-only"), QStringLiteral("--zeros"),
                           QStringLiteral("/xrb/esrfile"), QString::number(256 * 1024 * 1024 + 1)},
                          error))
        << error.toStdString();
    ASSERT_NO_FATAL_FAILURE(useServer(big.baseUrl()));
    Operator op({kGood}, folder);
    ScopedMessageAnswers boxes;
    QString files;
    EXPECT_EQ(esrDownload(files), 0);
    EXPECT_TRUE(files.isEmpty());
    EXPECT_TRUE(op.successList.isEmpty());
    EXPECT_EQ(prompts(boxes),
              QStringList({told(Lead::ESRFailed,
                                QStringLiteral("XRBLink: the reply of the bank's server is larger "
                                               "than 256 MiB and was refused. Nothing was saved. "
                                               "If a file was being sent, check in your "
                                               "e-banking whether it arrived."))}));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier\r\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"c.v11"}));
}

TEST_F(XRBSessionTest, AServerTheCAFileDoesNotVouchForIsSentNothing) {
    // The server's certificate is checked against the CA file alone: one of another
    // authority, or one without certificates, lets nothing be sent.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(QStringLiteral("empty.pem"));
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const QString& caFile : {TestCertificates::shared().otherCaFile(), empty}) {
        SCOPED_TRACE(caFile.toStdString());
        IniFile link(home(QStringLiteral("XRBLink.ini")));
        ASSERT_TRUE(link.writeString(QStringLiteral("Server"), QStringLiteral("CAFile"), caFile));
        Operator op({kGood}); // the second window is cancelled
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit(), 2);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(
            boxes.last().prompt.startsWith(QStringLiteral("XRBLink: the bank cannot be reached: ")))
            << boxes.last().prompt.toStdString();
        EXPECT_TRUE(server.requests().isEmpty());
    }
}

namespace {

// A name on the bank's list of ESR files is a target like any other: the database, the
// settings, the print database, the component's own settings, a link or a FIFO of that name,
// and a name that would leave the chosen folder are refused by name; the other files of the
// list are still saved.
struct BankNameRow {
    const char* name;
    QByteArray listed; // the name the bank's list sends
    QString target;    // what a faulty download would replace ("" for none)
};

void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class XRBBankNamesTest : public XRBSessionTest,
                         public ::testing::WithParamInterface<BankNameRow> {};

TEST_P(XRBBankNamesTest, ARefusedNameIsReportedAndTheOtherFilesAreSaved) {
    const BankNameRow& row = GetParam();
    const QString folder = home(QString()) + u'/';
    // The print database beside the database, a user's file a link of the listed name leads
    // to, and a FIFO of the listed name.
    writeFileBytes(home(QStringLiteral("print90.db")), "SQLite format 3");
    writeFileBytes(home(QStringLiteral("letter.txt")), "the user's letter");
    ASSERT_TRUE(
        QFile::link(home(QStringLiteral("letter.txt")), home(QStringLiteral("linked.v11"))));
    ASSERT_TRUE(
        QFile::link(home(QStringLiteral("missing.v11")), home(QStringLiteral("nowhere.v11"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(home(QStringLiteral("pipe.v11"))).constData(), 0600), 0);
    const QString name = QString::fromLatin1(row.listed);
    const QString why = MQLFile::OutsideNameRefusal(folder, name);
    EXPECT_FALSE(why.isEmpty()) << "the rule itself refuses every name of this table";
    const QString target = row.target.isEmpty() ? QString() : home(row.target);
    const QByteArray targetBefore = target.isEmpty() ? QByteArray() : stateOf(target);
    const QString contentBefore = databaseContent(f.testDb.path());
    ASSERT_FALSE(contentBefore.startsWith(QLatin1Char('<'))) << contentBefore.toStdString();

    scripts["/xrb/esrfiles"].enqueue(ok(row.listed + "\t\tCH93-0076-2011-6238-5295-7\r\n"
                                                     "good.v11\t\tCH93-0076-2011-6238-5295-7\r\n"));
    scripts["/xrb/esrfile"].enqueue(ok(V11Fixtures::creditFile(1)));
    scripts["/xrb/esrfile"].enqueue(ok(V11Fixtures::creditFile(1)));
    FifoWatchdog watchdog(home(QStringLiteral("pipe.v11")));
    Operator op({kGood}, folder);
    ScopedMessageAnswers boxes;
    QString files;
    EXPECT_EQ(esrDownload(files), 1);
    EXPECT_FALSE(watchdog.stop());

    // The good file is saved and listed, and nothing else is.
    EXPECT_EQ(files, folder + QStringLiteral("good.v11"));
    EXPECT_EQ(op.successList, folder + QStringLiteral("good.v11\n"));
    QFile good(folder + QStringLiteral("good.v11"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    EXPECT_EQ(good.readAll(), V11Fixtures::creditFile(1));
    EXPECT_EQ(paths(), QStringList({"login", "esrfiles", "esrfile", "logout"}));
    // The refused name is reported by name.
    const QStringList shown = prompts(boxes);
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown[0], told(Lead::ESRDone,
                             QStringLiteral("These files of the bank were not saved:\r\n") + why, 9,
                             folder + QStringLiteral("good.v11")));
    // What the name stands for is as it was.
    if (!target.isEmpty())
        EXPECT_EQ(stateOf(target), targetBefore) << "the target changed";
    EXPECT_EQ(fileBytes(home(QStringLiteral("letter.txt"))), QByteArray("the user's letter"));
    EXPECT_TRUE(QFileInfo(home(QStringLiteral("linked.v11"))).isSymLink());
    EXPECT_EQ(databaseContent(f.testDb.path()), contentBefore) << "the database changed";
    EXPECT_FALSE(QFileInfo::exists(home(QStringLiteral("esr/a.v11"))));
    EXPECT_FALSE(
        QFileInfo::exists(QFileInfo(home(QString())).absolutePath() + QStringLiteral("/up.v11")));
}

const BankNameRow kBankNames[] = {
    {"Database", "Quillora.mdb", QStringLiteral("Quillora.mdb")},
    {"MachineSettings", "machine.reg", QStringLiteral("machine.reg")},
    {"PrintDatabase", "print90.db", QStringLiteral("print90.db")},
    {"ComponentSettings", "XRBLink.ini", QStringLiteral("XRBLink.ini")},
    // A link that leads somewhere is followed, as every writer follows one.
    {"LinkToNowhere", "nowhere.v11", QStringLiteral("nowhere.v11")},
    {"Fifo", "pipe.v11", QStringLiteral("pipe.v11")},
    {"Slash", "esr/a.v11", QString()},
    {"Up", "../up.v11", QString()},
    {"Absolute", "/tmp/up.v11", QString()},
    {"ControlCharacter", "a\x01.v11", QString()},
    // longer than a file system takes: refused by name, not ending the download
    {"NameTooLong", QByteArray(296, 'n') + ".v11", QString()},
};

INSTANTIATE_TEST_SUITE_P(ListedName, XRBBankNamesTest, ::testing::ValuesIn(kBankNames),
                         [](const ::testing::TestParamInfo<BankNameRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

// The payment file of a transmit that is no regular file (a FIFO put in its place, a device) is
// refused at once, before the login: nothing waits on it and nothing reaches the bank.
TEST_F(XRBSessionTest, APaymentFileThatIsNoRegularFileIsRefusedAtOnce) {
    const QString fifo = home(QStringLiteral("order11.dta"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // An order file of 0 bytes is damaged, whatever its name.
    const QString empty = home(QStringLiteral("ŠKODA CŒUR 0.dta"));
    {
        QFile file(empty);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString notAFile = QStringLiteral(
        "The payment file %1 is not an ordinary file but a folder, a pipe or a device; it is not "
        "read.");
    const struct {
        QString path;
        QString refusal;
    } rows[] = {
        {fifo, notAFile.arg(fifo)},
        {QStringLiteral("/dev/zero"), notAFile.arg(QStringLiteral("/dev/zero"))},
        {empty, QStringLiteral("The payment file %1 is empty (0 bytes); an empty order file is "
                               "damaged and is not sent.")
                    .arg(empty)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        ASSERT_TRUE(f.db.Execute(
            QStringLiteral("UPDATE Orders SET ORD_FileName='%1' WHERE ORD_Id=10").arg(row.path)));
        FifoWatchdog watchdog(fifo);
        Operator op({kGood});
        ScopedMessageAnswers boxes;
        EXPECT_NE(transmit(), 1);
        EXPECT_FALSE(watchdog.stop());
        EXPECT_EQ(op.dialogs, 0);
        EXPECT_TRUE(server.requests().isEmpty());
        EXPECT_EQ(prompts(boxes).join(u'|').toStdString(),
                  told(Lead::UploadNotSent, row.refusal).toStdString());
    }
}

// The component sends the bytes that were read and checked before the login, never the file
// opened again by its name: what happens to the file while the login window is open changes
// nothing of what reaches the bank.
TEST_F(XRBSessionTest, TheComponentSendsTheBytesReadBeforeTheLogin) {
    QFile file(payFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray read = file.readAll();
    file.close();
    const QByteArray path = QFile::encodeName(payFile);
    const struct {
        const char* name;
        std::function<void()> meanwhile;
    } rows[] = {
        {"written anew",
         [&] {
             QFile changed(payFile);
             ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
             changed.write("01000000      00000240418     000099999999999\r\n");
         }},
        {"emptied", [&] { ASSERT_TRUE(QFile::resize(payFile, 0)); }},
        {"removed", [&] { ASSERT_TRUE(QFile::remove(payFile)); }},
        {"a FIFO in its place",
         [&] {
             ASSERT_TRUE(QFile::remove(payFile));
             ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(payFile);
        QFile original(payFile);
        ASSERT_TRUE(original.open(QIODevice::WriteOnly));
        original.write(read);
        original.close();
        const qsizetype before = server.requests().size();
        FifoWatchdog watchdog(payFile);
        Operator op({kGood});
        op.onLogin = row.meanwhile;
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit(), 1);
        EXPECT_FALSE(watchdog.stop()) << "the file was opened again";
        EXPECT_EQ(prompts(boxes), QStringList({transmitted()}));
        const QList<RecordedRequest> seen = server.requests().mid(before);
        EXPECT_EQ(seen.size(), 3);
        if (seen.size() != 3)
            continue;
        EXPECT_EQ(seen[1].path, QByteArray("/xrb/upload"));
        EXPECT_EQ(seen[1].query, QByteArray("notification=0&name=order10.dta"));
        EXPECT_EQ(seen[1].body, read);
    }
    QFile::remove(payFile);
}

// The bank went away after the login: the component says the upload never left, and the user
// is told the file was not sent, not that it may have arrived. The logout's failure follows.
TEST_F(XRBSessionTest, AnUploadThatNeverLeftIsToldAsNotSent) {
    HttpsTestServer bank;
    ASSERT_TRUE(bank.start());
    ASSERT_NO_FATAL_FAILURE(useServer(bank.baseUrl()));
    bank.route("", "/xrb/login", [&bank](const RecordedRequest&) {
        bank.close(); // answers this request, takes no other connection
        return ok();
    });
    Operator op({kGood});
    ScopedMessageAnswers boxes;
    EXPECT_EQ(transmit(), 0);
    const QString gone = QStringLiteral("XRBLink: the bank cannot be reached: no connection to "
                                        "the server could be made. Nothing was sent.");
    EXPECT_EQ(prompts(boxes).join(u'|').toStdString(),
              (told(Lead::UploadNotSent, gone) + QStringLiteral("\r\n\r\n") +
               outcomewords::words(Lead::LaterStep, 9, gone))
                  .toStdString());
    ASSERT_EQ(bank.requests().size(), 1);
    EXPECT_EQ(bank.requests()[0].path, QByteArray("/xrb/login"));
}

// Every answer a bank's server may give to an upload: the user reads the outcome's words first
// (it may have arrived, it was not taken, it was delivered), then what the bank or the component
// said, never the bank's page alone; in German and in English, with the result code.
TEST_F(XRBSessionTest, EveryAnswerToAnUploadIsToldInTheOutcomesWordsFirst) {
    using namespace uploadanswers;
    const QString elsewhereAddress = elsewhere();
    for (const qint16 language : {qint16(7), qint16(9)}) {
        const bool german = language == 7;
        ComRuntime::CallByName(
            plugin.get(), QStringLiteral("Initialize"), CallType::Method,
            {QVariant::fromValue(f.db.Session()), language, 1, 1, true, home(QString())});
        // The component's own words, in the language the login gave it.
        const QString lost =
            german ? QStringLiteral("XRBLink: Die Verbindung mit dem Server der Bank wurde "
                                    "unterbrochen, oder der Server hat nicht rechtzeitig "
                                    "geantwortet. Es wurde nichts gespeichert. Wurde eine Datei "
                                    "gesendet, prüfen Sie im E-Banking, ob sie angekommen ist.")
                   : interrupted();
        auto bare = [german](int status) {
            return (german ? QStringLiteral("XRBLink: Der Server der Bank hat mit dem Status %1 "
                                            "geantwortet, ohne die verlangten Daten und ohne "
                                            "Beschreibung eines Fehlers. Es wurde nichts "
                                            "gespeichert. Wurde eine Datei gesendet, prüfen Sie "
                                            "im E-Banking, ob sie angekommen ist.")
                           : QStringLiteral("XRBLink: the bank's server answered with status %1, "
                                            "without the data asked for and without a "
                                            "description of an error. Nothing was saved. If a "
                                            "file was being sent, check in your e-banking "
                                            "whether it arrived."))
                .arg(status);
        };
        const QString redirected =
            german ? QStringLiteral("XRBLink: Der Server der Bank hat auf die Übermittlung mit "
                                    "einer Weiterleitung (Status 302) geantwortet; ihr wurde "
                                    "nicht gefolgt, damit die Datei nicht zweimal gesendet wird.")
                   : QStringLiteral("XRBLink: the bank's server answered the upload with a "
                                    "redirect (status 302); it was not followed, so that the "
                                    "file is not sent twice.");
        const QString notFetched =
            (german ? QStringLiteral("XRBLink: Die Antwort der Bank an der anderen Adresse (%1) "
                                     "wurde nicht abgeholt.")
                    : QStringLiteral("XRBLink: the bank's answer at the other address (%1) was "
                                     "not fetched."))
                .arg(elsewhereAddress);
        const QString sentOn =
            (german ? QStringLiteral("XRBLink: Der Server der Bank hat die Anfrage an eine andere "
                                     "Adresse weitergeleitet (%1); ihr wurde nicht gefolgt")
                    : QStringLiteral("XRBLink: the bank's server sent the request on to another "
                                     "address (%1); it was not followed"))
                .arg(elsewhereAddress);
        for (const Answer& a : all()) {
            SCOPED_TRACE(std::string(a.name) + (german ? ", German" : ", English"));
            scripts["/xrb/upload"].enqueue(reply(a, "taken"));
            const qsizetype before = server.requests().size();
            Operator op({kGood});
            ScopedMessageAnswers boxes;
            const qint32 result = transmit();
            // The component takes every whole 200 as the bank's acceptance.
            const bool delivered = a.status == 200 && a.fault == Fault::None;
            QString said;
            if (a.fault != Fault::None)
                said = lost;
            else if (a.status == 302)
                said = redirected;
            else if (a.status == 303)
                said = notFetched;
            else if (a.status == 307)
                said = sentOn;
            else if (a.body == Body::None)
                said = bare(a.status);
            else
                said = QString::fromUtf8(page(a, "taken"));
            const QString expected =
                uploadanswers::expectedWords(delivered ? Means::Taken : a.means, said, language,
                                             payFile, a.status, elsewhereAddress);
            EXPECT_EQ(result, delivered ? 1 : 0);
            EXPECT_EQ(prompts(boxes).join(u'|').toStdString(), expected.toStdString());
            EXPECT_EQ(boxes.count() ? boxes.last().style & 0xF0 : 0, delivered ? 64 : 16);
            // Sent once, never again, and the session closed.
            EXPECT_EQ(paths().mid(before), QStringList({"login", "upload", "logout"}));
        }
    }
}

// Every step that can fail once the upload or the download reached the server: the user hears
// the worst that may have happened first, and what the logout after it says comes below,
// never in its place; the files already saved stay listed. One box, and the result code.
TEST_F(XRBSessionTest, AFailureAfterTheBankWasReachedIsToldBeforeWhatTheLogoutSays) {
    const QString folder = home(QStringLiteral("esr")) + u'/';
    const QString later = QStringLiteral(
        "A later step (the logout or clean-up) failed afterwards; this does not change the "
        "outcome above: ");
    const QString gone = QStringLiteral("XRBLink: the bank cannot be reached: no connection to "
                                        "the server could be made. Nothing was sent.");
    // Once the upload may have arrived, the logout that cannot reach the bank says no more.
    const QString goneAfterUpload = QStringLiteral("XRBLink: the bank cannot be reached: no "
                                                   "connection to the server could be made.");
    const QString cancelled = QStringLiteral(
        "XRBLink: the operation was cancelled. Nothing was saved. If a file was being sent, check "
        "in your e-banking whether it arrived before you send it again.");
    const QString savedBefore = QStringLiteral(
        "The download stopped at the PSR file c.v11, which was not saved. These files were saved "
        "whole before it:\r\n");
    const QString elsewhere = QStringLiteral("https://elsewhere.example:8443/done");
    auto moved = [&](const QByteArray& statusLine) {
        ScriptedReply reply = ScriptedReply::text("moved", statusLine);
        reply.headers.append(qMakePair(QByteArray("Location"), elsewhere.toLatin1()));
        return reply;
    };
    auto redirected = [](int status) {
        return told(Lead::AnsweredWithStatus,
                    QStringLiteral("XRBLink: the bank's server answered the upload with a "
                                   "redirect (status %1); it was not followed, so that the file "
                                   "is not sent twice.")
                        .arg(status),
                    9, QString::number(status));
    };
    const QString seeOther =
        told(Lead::TakenElsewhere,
             QStringLiteral("XRBLink: the bank's answer at the other address (%1) was not fetched.")
                 .arg(elsewhere),
             9, elsewhere);
    const QString lostUpload = told(Lead::UploadMayHaveArrived, interrupted());
    ScriptedReply lost;
    lost.misbehave = ScriptedReply::Misbehave::CloseWithoutReply;
    ScriptedReply slow = ok("taken");
    slow.delayMs = 3000;
    enum class Then { LogoutAnswers, LogoutRefused, BankGone };
    const struct Row {
        const char* name;
        bool download;
        ScriptedReply reply; // to the upload, or to the second ESR file
        Then then;
        bool abort;
        qint32 result;
        QString message;
    } rows[] = {
        {"upload reply lost", false, lost, Then::LogoutAnswers, false, 0, lostUpload},
        {"upload reply lost, then the bank is gone", false, lost, Then::BankGone, false, 0,
         lostUpload + "\r\n\r\n" + later + goneAfterUpload},
        {"upload reply lost, logout refused", false, lost, Then::LogoutRefused, false, 0,
         lostUpload + "\r\n\r\n" + later + "session unknown"},
        {"upload taken, logout refused", false, ok(), Then::LogoutRefused, false, 1,
         transmitted() + "\r\n\r\n" + later + "session unknown"},
        {"upload taken, then the bank is gone", false, ok(), Then::BankGone, false, 1,
         transmitted() + "\r\n\r\n" + later + goneAfterUpload},
        {"abort while the upload waits", false, slow, Then::LogoutAnswers, true, 0,
         told(Lead::CancelledAfterSending, cancelled)},
        {"abort while the upload waits, logout refused", false, slow, Then::LogoutRefused, true, 0,
         told(Lead::CancelledAfterSending, cancelled) + "\r\n\r\n" + later + "session unknown"},
        {"301 to another host", false, moved("HTTP/1.1 301 Moved Permanently"), Then::LogoutAnswers,
         false, 0, redirected(301)},
        {"302 to another host, logout refused", false, moved("HTTP/1.1 302 Found"),
         Then::LogoutRefused, false, 0, redirected(302) + "\r\n\r\n" + later + "session unknown"},
        {"303 to another host", false, moved("HTTP/1.1 303 See Other"), Then::LogoutAnswers, false,
         0, seeOther},
        {"303 to another host, then the bank is gone", false, moved("HTTP/1.1 303 See Other"),
         Then::BankGone, false, 0, seeOther + "\r\n\r\n" + later + goneAfterUpload},
        {"second ESR file lost, logout refused", true, lost, Then::LogoutRefused, false, 0,
         told(Lead::ESRFailed, interrupted() + "\r\n\r\n" + savedBefore + folder + "a.v11") +
             "\r\n\r\n" + later + "session unknown"},
        {"second ESR file lost, then the bank is gone", true, lost, Then::BankGone, false, 0,
         told(Lead::ESRFailed, interrupted() + "\r\n\r\n" + savedBefore + folder + "a.v11") +
             "\r\n\r\n" + later + gone},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HttpsTestServer bank;
        ASSERT_TRUE(bank.start());
        ASSERT_NO_FATAL_FAILURE(useServer(bank.baseUrl()));
        bank.route("", "/xrb/login", ok());
        bank.route("", "/xrb/esrfiles",
                   ok("a.v11\t\tCH93-0076-2011-6238-5295-7\r\n"
                      "c.v11\t\tCH93-0076-2011-6238-5295-7\r\n"));
        int esrFiles = 0;
        const Row* r = &row;
        auto step = [&bank, r](const ScriptedReply& reply) {
            // The bank goes away once it has read the request: nothing answers the logout.
            if (r->then == Then::BankGone)
                bank.close();
            return reply;
        };
        bank.route("", "/xrb/esrfile", [&](const RecordedRequest&) {
            return ++esrFiles == 1 ? ok(V11Fixtures::creditFile(1)) : step(row.reply);
        });
        bank.route("", "/xrb/upload", [&](const RecordedRequest&) { return step(row.reply); });
        bank.route("", "/xrb/logout",
                   row.then == Then::LogoutRefused ? refused("session unknown") : ok());
        ProgressAbort user(bank, [&] {
            return row.abort && !bank.requests().isEmpty() &&
                   bank.requests().last().path == QByteArray("/xrb/upload");
        });
        Operator op({kGood}, row.download ? folder : QString());
        ScopedMessageAnswers boxes;
        if (row.download) {
            QString files;
            EXPECT_EQ(esrDownload(files), row.result);
        } else {
            EXPECT_EQ(transmit(), row.result);
        }
        EXPECT_EQ(prompts(boxes).join(u'|').toStdString(), row.message.toStdString());
        if (!boxes.requests().isEmpty()) {
            EXPECT_EQ(boxes.last().style & 0xF0, row.result == 1 ? 48 : 16);
        }
        EXPECT_EQ(op.dialogs, 1);
    }
}

// The server answers the upload 303 and points to a receipt page on the same server: it took the
// file. Whatever that page then gives, the user is never told the file was not taken (a retry
// would pay twice): delivered when the page comes, else that the bank took it and its answer was
// not read, followed by what the page gave. In every language, with the result code.
TEST_F(XRBSessionTest, AnUploadAnswered303IsNeverToldNotTakenWhateverItsReceiptPageGives) {
    using uploadanswers::bankWords;
    using uploadanswers::maintenancePage;
    const QString receipt = server.baseUrl() + QStringLiteral("/xrb/receipt");
    const QString elsewhere = uploadanswers::elsewhere();
    // The bank's receipt page, in UTF-8 as its head says.
    auto page = [](const QByteArray& body, const QByteArray& statusLine) {
        ScriptedReply r = ScriptedReply::text(body, statusLine);
        r.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        return r;
    };
    enum class Said { Nothing, Page, SentOn, Lost, Bare };
    const struct Row {
        const char* name;
        QByteArray location; // in the 303
        ScriptedReply receipt;
        Said said;
    } rows[] = {
        {"receipt 200", "/xrb/receipt", ok("quittance"), Said::Nothing},
        {"receipt 400 with the bank's words", "/xrb/receipt",
         page(bankWords().toUtf8(), "HTTP/1.1 400 Bad Request"), Said::Page},
        {"receipt 403 with a maintenance page", "/xrb/receipt",
         page(maintenancePage(), "HTTP/1.1 403 Forbidden"), Said::Page},
        {"receipt 404 without a body", "/xrb/receipt", page({}, "HTTP/1.1 404 Not Found"),
         Said::Bare},
        {"receipt 404 at an absolute address", receipt.toLatin1(),
         page(bankWords().toUtf8(), "HTTP/1.1 404 Not Found"), Said::Page},
        {"receipt 307 to another host", "/xrb/receipt",
         [&] {
             ScriptedReply r = ScriptedReply::text("moved", "HTTP/1.1 307 Temporary Redirect");
             r.headers.append({"Location", elsewhere.toLatin1()});
             return r;
         }(),
         Said::SentOn},
        {"receipt lost", "/xrb/receipt",
         [] {
             ScriptedReply r;
             r.misbehave = ScriptedReply::Misbehave::CloseWithoutReply;
             return r;
         }(),
         Said::Lost},
    };
    for (const ComponentWords& o : componentWords()) {
        ComRuntime::CallByName(
            plugin.get(), QStringLiteral("Initialize"), CallType::Method,
            {QVariant::fromValue(f.db.Session()), o.language, 1, 1, true, home(QString())});
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", language " + std::to_string(o.language));
            ScriptedReply seeOther = ScriptedReply::text("taken", "HTTP/1.1 303 See Other");
            seeOther.headers.append({"Location", row.location});
            scripts["/xrb/upload"].enqueue(seeOther);
            server.route("GET", "/xrb/receipt", row.receipt);
            const qsizetype before = server.requests().size();
            Operator op({kGood});
            ScopedMessageAnswers boxes;
            const qint32 result = transmit();
            QString said;
            switch (row.said) {
            case Said::Nothing:
                break;
            case Said::Page:
                said = QString::fromUtf8(row.receipt.body);
                break;
            case Said::SentOn:
                said = o.sentOn.arg(elsewhere);
                break;
            case Said::Lost:
                said = o.lost;
                break;
            case Said::Bare:
                said = o.bare.arg(404);
                break;
            }
            const bool delivered = row.said == Said::Nothing;
            const QString expected =
                delivered ? outcomewords::words(Lead::UploadDone, o.language, payFile)
                          : told(Lead::TakenElsewhere, said, o.language, receipt);
            EXPECT_EQ(result, delivered ? 1 : 0);
            EXPECT_EQ(prompts(boxes).join(u'|').toStdString(), expected.toStdString());
            EXPECT_EQ(boxes.count() ? boxes.last().style & 0xF0 : 0, delivered ? 64 : 16);
            // Sent once, its receipt asked for once, the session closed.
            EXPECT_EQ(paths().mid(before), QStringList({"login", "upload", "receipt", "logout"}));
        }
    }
}

// Once an upload may have reached the bank, no later request of the session (the receipt page a
// 303 points to, the logout) says that nothing was sent when it cannot reach the server: the user
// would read it of the payment file. A session whose upload never left still says it. In every
// language, with the result code.
TEST_F(XRBSessionTest, NoStepAfterAnUploadThatMayHaveArrivedSaysNothingWasSent) {
    const struct {
        qint16 language;
        QString unreachable, nothingSent;
    } languages[] = {
        {7,
         QStringLiteral("XRBLink: Die Bank ist nicht erreichbar: Es konnte keine Verbindung mit "
                        "dem Server hergestellt werden."),
         QStringLiteral("Es wurde nichts gesendet.")},
        {12,
         QStringLiteral("XRBLink : la banque est injoignable : aucune connexion avec le serveur "
                        "n'a pu être établie."),
         QStringLiteral("Rien n'a été envoyé.")},
        {16,
         QStringLiteral("XRBLink: la banca non è raggiungibile: non è stato possibile stabilire "
                        "una connessione con il server."),
         QStringLiteral("Non è stato inviato nulla.")},
        {9,
         QStringLiteral("XRBLink: the bank cannot be reached: no connection to the server could "
                        "be made."),
         QStringLiteral("Nothing was sent.")},
    };
    enum class Upload { Receipt303, Lost, Taken, NeverLeft };
    const struct Row {
        const char* name;
        Upload upload;
        QStringList paths; // as the bank saw them
    } rows[] = {
        {"303 to a receipt page that cannot be reached", Upload::Receipt303, {"login", "upload"}},
        {"the upload's reply lost", Upload::Lost, {"login", "upload"}},
        {"the upload taken", Upload::Taken, {"login", "upload"}},
        {"the upload never left", Upload::NeverLeft, {"login"}},
    };
    for (const auto& w : languages) {
        ComRuntime::CallByName(
            plugin.get(), QStringLiteral("Initialize"), CallType::Method,
            {QVariant::fromValue(f.db.Session()), w.language, 1, 1, true, home(QString())});
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", language " + std::to_string(w.language));
            HttpsTestServer bank;
            ASSERT_TRUE(bank.start());
            ASSERT_NO_FATAL_FAILURE(useServer(bank.baseUrl()));
            const QString receipt = bank.baseUrl() + QStringLiteral("/xrb/receipt");
            // The bank answers the last request it takes and goes: every later connection is
            // refused.
            bank.route("", "/xrb/login", [&bank, &row](const RecordedRequest&) {
                if (row.upload == Upload::NeverLeft)
                    bank.close();
                return ok();
            });
            bank.route("", "/xrb/upload", [&bank, &row](const RecordedRequest&) {
                bank.close();
                ScriptedReply reply = ok("taken");
                if (row.upload == Upload::Receipt303) {
                    reply = ScriptedReply::text("taken", "HTTP/1.1 303 See Other");
                    reply.headers.append(
                        qMakePair(QByteArray("Location"), QByteArray("/xrb/receipt")));
                } else if (row.upload == Upload::Lost) {
                    reply.misbehave = ScriptedReply::Misbehave::CloseWithoutReply;
                }
                return reply;
            });
            Operator op({kGood});
            ScopedMessageAnswers boxes;
            const qint32 result = transmit();
            const QString later = outcomewords::words(Lead::LaterStep, w.language, w.unreachable);
            QString expected;
            switch (row.upload) {
            case Upload::Receipt303:
                expected = told(Lead::TakenElsewhere, w.unreachable, w.language, receipt);
                break;
            case Upload::Lost:
                expected = told(Lead::UploadMayHaveArrived, componentWords()[&w - languages].lost,
                                w.language);
                break;
            case Upload::Taken:
                expected = outcomewords::words(Lead::UploadDone, w.language, payFile);
                break;
            case Upload::NeverLeft: {
                const QString gone = w.unreachable + u' ' + w.nothingSent;
                expected = told(Lead::UploadNotSent, gone, w.language) +
                           QStringLiteral("\r\n\r\n") +
                           outcomewords::words(Lead::LaterStep, w.language, gone);
                break;
            }
            }
            if (row.upload != Upload::NeverLeft)
                expected += QStringLiteral("\r\n\r\n") + later;
            EXPECT_EQ(result, row.upload == Upload::Taken ? 1 : 0);
            EXPECT_EQ(prompts(boxes).join(u'|').toStdString(), expected.toStdString());
            EXPECT_EQ(boxes.count() ? boxes.last().style & 0xF0 : 0,
                      row.upload == Upload::Taken ? 48 : 16);
            QStringList seen;
            for (const RecordedRequest& r : bank.requests())
                seen << QString::fromLatin1(r.path.mid(5));
            EXPECT_EQ(seen, row.paths);
        }
    }
}

// A name or a password goes to the bank as written, whatever signs it holds: every form field
// is encoded as a form decoder reads it, so a "+" is never read as a blank, nor a "&" or "="
// as the start of another field. The file names of the upload and of an ESR file the bank
// lists, and the login's fields.
TEST_F(XRBSessionTest, EveryFormFieldArrivesAsWritten) {
    const QString names[] = {
        QStringLiteral("order10.dta"),       QStringLiteral("Lohn+Bonus.dta"),
        QStringLiteral("Mai Juni 2024.dta"), QStringLiteral("A&B=C.dta"),
        QStringLiteral("100%.dta"),          QStringLiteral("Müller+Söhne #2.dta"),
        QStringLiteral("a+b;c,d'e.dta"),     QStringLiteral("~x_y-z.(1).dta"),
    };
    const QString folder = home(QStringLiteral("esr")) + u'/';
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = home(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("01000000      00000240418     000010000000001\r\n");
        file.close();
        f.db.Execute(QStringLiteral("UPDATE Orders SET ORD_FileName='%1' WHERE ORD_Id=10")
                         .arg(QString(path).replace(u'\'', QStringLiteral("''"))));
        const qsizetype before = server.requests().size();
        Operator op({kGood});
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmit(), 1);
        ASSERT_EQ(server.requests().size(), before + 3);
        const QList<FormField> upload =
            HttpsTestServer::parseForm(server.requests()[before + 1].query);
        ASSERT_EQ(upload.size(), 2);
        EXPECT_EQ(upload[0].name, QStringLiteral("notification"));
        EXPECT_EQ(upload[1].name, QStringLiteral("name"));
        EXPECT_EQ(upload[1].value, name);
        const QList<FormField> login = HttpsTestServer::parseForm(server.requests()[before].body);
        ASSERT_EQ(login.size(), 5);
        EXPECT_EQ(login[1].value, QStringLiteral("sesam+%123"));
    }
    // An ESR file the bank names is asked for by that name.
    QByteArray list;
    for (const QString& name : names)
        list += QString(name).replace(QStringLiteral(".dta"), QStringLiteral(".v11")).toUtf8() +
                "\t\tCH93-0076-2011-6238-5295-7\r\n";
    scripts["/xrb/esrfiles"].enqueue(ok(list));
    for ([[maybe_unused]] const QString& name : names)
        scripts["/xrb/esrfile"].enqueue(ok(V11Fixtures::creditFile(1)));
    const qsizetype before = server.requests().size();
    Operator op({kGood}, folder);
    ScopedMessageAnswers boxes;
    QString files;
    esrDownload(files);
    QStringList asked;
    for (qsizetype i = before; i < server.requests().size(); ++i)
        if (server.requests()[i].path == QByteArray("/xrb/esrfile")) {
            const QList<FormField> query = HttpsTestServer::parseForm(server.requests()[i].query);
            ASSERT_EQ(query.size(), 1);
            asked << query[0].value;
        }
    QStringList wanted;
    for (const QString& name : names)
        wanted << QString(name).replace(QStringLiteral(".dta"), QStringLiteral(".v11"));
    EXPECT_EQ(asked, wanted);
}

// An ESR download that fails after some files were saved: the component's words speak of the
// file that failed ("nothing was saved"), so the box names that file and lists the ones saved
// before it, whole; with none saved before, no list. In every language.
TEST_F(XRBSessionTest, AnESRFailureNamesTheFileThatFailedAndTheFilesSavedBeforeIt) {
    const QString folder = home(QStringLiteral("esr")) + u'/';
    const QMap<qint16, QString> savedBefore{
        {7, QStringLiteral("Der Download brach bei der ESR-Datei %1 ab; sie wurde nicht "
                           "gespeichert. Diese Dateien wurden vorher vollständig gespeichert:")},
        {12, QStringLiteral("Le téléchargement s'est arrêté au fichier BVR %1, qui n'a pas été "
                            "enregistré. Ces fichiers ont été enregistrés entièrement "
                            "auparavant :")},
        {16, QStringLiteral("Lo scaricamento si è fermato al file PVR %1, che non è stato salvato. "
                            "Questi file sono stati salvati completamente prima:")},
        {9, QStringLiteral("The download stopped at the PSR file %1, which was not saved. These "
                           "files were saved whole before it:")},
    };
    ScriptedReply lost;
    lost.misbehave = ScriptedReply::Misbehave::CloseWithoutReply;
    const struct Row {
        const char* name;
        int failing; // which of the three files fails, from 1
        ScriptedReply reply;
        bool bankWords; // the failure's words are the bank's, else the component's (lost)
    } rows[] = {
        {"third file lost", 3, lost, false},
        {"second file refused with the bank's words", 2, refused("line down"), true},
        {"first file lost", 1, lost, false},
    };
    const QStringList names{"a.v11", "b.v11", "c.v11"};
    for (const ComponentWords& o : componentWords()) {
        ComRuntime::CallByName(
            plugin.get(), QStringLiteral("Initialize"), CallType::Method,
            {QVariant::fromValue(f.db.Session()), o.language, 1, 1, true, home(QString())});
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", language " + std::to_string(o.language));
            for (const QString& name : names)
                QFile::remove(folder + name);
            scripts["/xrb/esrfiles"].enqueue(ok("a.v11\t\tCH93-0076-2011-6238-5295-7\r\n"
                                                "b.v11\t\tCH93-0076-2011-6238-5295-7\r\n"
                                                "c.v11\t\tCH93-0076-2011-6238-5295-7\r\n"));
            for (int i = 1; i < row.failing; ++i)
                scripts["/xrb/esrfile"].enqueue(ok(V11Fixtures::creditFile(1)));
            scripts["/xrb/esrfile"].enqueue(row.reply);
            Operator op({kGood}, folder);
            ScopedMessageAnswers boxes;
            QString files;
            EXPECT_EQ(esrDownload(files), 0);
            QString said = row.bankWords ? QStringLiteral("line down") : o.lost;
            QStringList saved;
            for (int i = 0; i + 1 < row.failing; ++i)
                saved << folder + names[i];
            if (!saved.isEmpty())
                said += QStringLiteral("\r\n\r\n") +
                        savedBefore[o.language].arg(names[row.failing - 1]) +
                        QStringLiteral("\r\n") + saved.join(QStringLiteral("\r\n"));
            EXPECT_EQ(prompts(boxes).join(u'|').toStdString(),
                      told(Lead::ESRFailed, said, o.language).toStdString());
            for (const QString& path : saved)
                EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
            EXPECT_FALSE(QFile::exists(folder + names[row.failing - 1]));
            scripts["/xrb/esrfile"].clear();
        }
    }
}
