// A postal order from the dispatch window to the postal bank: the window writes the EZAG file
// and hands the order to the registered postal connector, which logs in and uploads it to the
// loopback HTTPS server speaking the postal dialogue; the server accepts it and the order is
// marked accepted. The login window is answered by its controls' names, as a user would.
#include "COrvexa.h"
#include "ComRuntime.h"
#include "DispatchTestSupport.h"
#include "FContract.h"
#include "FCreateOrder.h"
#include "HostTestSupport.h"
#include "HttpsTestServer.h"
#include "IniFile.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "clsRegistry.h"
#include "frmSendOrders.h"
#include "modGlobal.h"
#include "modRegistryApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The postal connector registered as the demo home registers it: its institute key is the one
// its contracts carry.
void registerPostalConnector() {
    ComRuntime::setPluginFolder(QStringLiteral(QL_PLUGIN_DIR));
    QProcess reg;
    reg.start(QStringLiteral(QL_ORVEXA_COMMAND),
              {QStringLiteral("register"), QStringLiteral("ovx_citronia.so")});
    ASSERT_TRUE(reg.waitForFinished(30000));
    ASSERT_EQ(reg.exitCode(), 0) << reg.readAll().toStdString();
    hosttest::writePlugin(QStringLiteral("CITRONIA"),
                          hosttest::with(hosttest::completeEntry(QStringLiteral("Citronia"),
                                                                 QStringLiteral("citronia.Corvexa"),
                                                                 QStringLiteral("citronia*")),
                                         {{QStringLiteral("Institute"), QStringLiteral("Citronia")},
                                          {QStringLiteral("Key"), QStringLiteral("CALVENSTROM")},
                                          {QStringLiteral("AttributeInstitute"), 1}}));
}

// Runs the step on the plug-in's window of that class each time one shows.
class PluginWindow {
public:
    PluginWindow(const char* className, std::function<void(QWidget*)> step)
        : m_class(className), m_step(std::move(step)), m_shown([this](QWidget* window) {
              if (QByteArray(window->metaObject()->className()) == m_class) {
                  ++shown;
                  m_step(window);
              }
          }) {}
    int shown = 0;

private:
    QByteArray m_class;
    std::function<void(QWidget*)> m_step;
    ShownWindows m_shown;
};

} // namespace

TEST(PostalRoad, TheContractsWindowMakesAPostalContractAndGivesItAnAccount) {
    dispatchtest::DispatchFixture f;
    registerPostalConnector();
    f.db.Execute("UPDATE Contracts SET CON_Institute='CALVENSTROM';");
    COrvexa host;
    modGlobal::SetOrvexa(&host);
    ::FContract w;
    w.Load();
    ASSERT_EQ(w.InstituteList()->currentText(), QStringLiteral("Citronia"));
    EXPECT_EQ(w.Rows().size(), 1); // the fixture's contract 123456
    {
        PluginWindow contract("citronia::FContract", [](QWidget* d) {
            d->findChild<QLineEdit*>(QStringLiteral("txtContractNr"))->setText("998877");
            d->findChild<QLineEdit*>(QStringLiteral("txtDescription"))->setText("Lohn");
            d->findChild<QRadioButton*>(QStringLiteral("optContractType1"))->setChecked(true);
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        w.Insert();
        EXPECT_EQ(contract.shown, 1);
    }
    ASSERT_EQ(w.Rows().size(), 2);
    const QString id = f.column("SELECT CON_Id FROM Contracts WHERE CON_ContractNr='998877' AND "
                                "CON_Institute='CALVENSTROM' AND CON_Type='PROFESSIONAL' AND "
                                "CON_ClientId=1");
    ASSERT_FALSE(id.isEmpty());
    // Its accounts: the client's postal account sits on the other contract, so the new one has
    // none to offer yet; the fixture's contract gives its account to the placeholder.
    const int row = w.Rows()[0].Id == id.toLong() ? 1 : 0;
    w.Grid()->selectRow(row);
    {
        PluginWindow accounts("citronia::FContractAccount", [](QWidget* d) {
            auto* grid = d->findChild<QTableWidget*>(QStringLiteral("grdsAccounts"));
            grid->selectRow(0);
            d->findChild<QPushButton*>(QStringLiteral("cmdAttribute"))->click();
            d->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
        });
        w.Accounts();
        EXPECT_EQ(accounts.shown, 1);
    }
    EXPECT_EQ(f.column("SELECT CON_ContractNr FROM Contracts INNER JOIN Debitors ON CON_Id = "
                       "DEB_ContractId WHERE DEB_Id=1"),
              "CALVENSTROM_LIGHT");
    modGlobal::SetOrvexa(nullptr);
    ComRuntime::setPluginFolder(QString());
}

TEST(PostalRoad, APostalOrderFromTheDispatchWindowIsAcceptedByThePostalBank) {
    dispatchtest::DispatchFixture f;
    const QString home = f.testDb.home().path();
    registerPostalConnector();
    ASSERT_TRUE(modRegistryApp::SetDialUpNetwork(false));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Data")));

    HttpsTestServer server;
    ASSERT_TRUE(TestCertificates::shared().ok());
    ASSERT_TRUE(server.start());
    server.route("GET", "/neu/onl_kdl_sess.sess_neu",
                 ScriptedReply::text("BEGIN_TRANSMISSION\nBEGIN_SESSION_ID\nS42\nEND_SESSION_ID\n"
                                     "END_TRANSMISSION\n"));
    server.route("POST", "/cgi/upldsoftw",
                 ScriptedReply::text("BEGIN_TRANSMISSION\nFILE_ACCEPTED\nEND_TRANSMISSION\n"));
    {
        clsRegistry settings;
        ASSERT_TRUE(settings.Initialize(HKEY_LOCAL_MACHINE,
                                        QStringLiteral("SOFTWARE\\vandel\\orvexa\\Citronia")));
        settings.SetString(QStringLiteral("URL Login"),
                           server.baseUrl() + QStringLiteral("/neu/onl_kdl_sess.sess_neu"));
        settings.SetString(QStringLiteral("URL Upload"),
                           server.baseUrl() + QStringLiteral("/cgi/upldsoftw"));
        settings.SetString(QStringLiteral("URL Session"),
                           server.baseUrl() + QStringLiteral("/neu/onl_kdl_sess.sess_fref"));
        settings.SetLong(QStringLiteral("Delay"), 5);
    }
    IniFile(home + QStringLiteral("/QLCltNet.ini"))
        .writeString(QStringLiteral("General"), QStringLiteral("CAFile"),
                     TestCertificates::shared().caFile());

    COrvexa host;
    modGlobal::SetOrvexa(&host);
    ASSERT_TRUE(host.IsAvailable(QStringLiteral("CITRONIA")));

    // The create-order dialog is confirmed; the postal login window gets a password and the
    // number from the cancellation list, and the browser is not opened afterwards.
    int logins = 0;
    ShownWindows answer([&](QWidget* modal) {
        if (auto* d = qobject_cast<FCreateOrder*>(modal)) {
            d->cmdOK->click();
        } else if (modal->objectName() == QStringLiteral("FTransmit")) {
            ++logins;
            modal->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText("secret");
            modal->findChild<QLineEdit*>(QStringLiteral("txtControlLineOutNr"))->setText("C12");
            modal->findChild<QAbstractButton*>(QStringLiteral("chkKeepSessionActiv"))
                ->setChecked(false);
            modal->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        }
    });

    frmSendOrders w;
    w.show();
    w.ShowTab(1);
    ListGrid* grid = w.grid("grdsOrders");
    std::shared_ptr<JetRecordset> rs = grid->Recordset();
    rs->FindFirst(QStringLiteral("SOD_Id=14"));
    ASSERT_FALSE(rs->NoMatch());
    grid->SetCurrentBookmark(rs->Bookmark());
    grid->SelBookmarksRemoveAll();
    grid->SelBookmarksAdd(rs->Bookmark());
    w.RefreshTab(1);
    w.SetCommandState(1);
    ASSERT_TRUE(w.button("cmdTransmit")->isEnabled());
    ScopedMessageAnswers boxes;
    w.button("cmdTransmit")->click();

    EXPECT_EQ(logins, 1);
    ASSERT_EQ(boxes.count(), 1) << boxes.last().prompt.toStdString();
    EXPECT_EQ(f.column("SELECT ORD_State FROM Orders WHERE ORD_Id=14"), "4");
    // The server got the EZAG file the window wrote, whole, after the fixed head.
    const QString file = f.column("SELECT ORD_FileName FROM Orders WHERE ORD_Id=14");
    EXPECT_EQ(boxes.last().prompt.toStdString(),
              QStringLiteral("Die Zahlungsdatei '%1' wurde erfolgreich übermittelt.")
                  .arg(file)
                  .toStdString());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file.toStdString();
    const QByteArray content = written.readAll();
    ASSERT_FALSE(content.isEmpty());
    QList<RecordedRequest> uploads;
    for (const RecordedRequest& r : server.requests())
        if (r.path == "/cgi/upldsoftw")
            uploads << r;
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads.first().body.mid(355, content.size()), content);
    EXPECT_EQ(uploads.first().body.at(342), '1'); // the session ends: no browser
    const QList<FormField> query = HttpsTestServer::parseForm(server.requests().first().query);
    ASSERT_GE(query.size(), 4);
    EXPECT_EQ(query[0].value, QStringLiteral("123456"));
    EXPECT_EQ(query[1].value, QStringLiteral("secret"));
    modGlobal::SetOrvexa(nullptr);
    ComRuntime::setPluginFolder(QString());
}
