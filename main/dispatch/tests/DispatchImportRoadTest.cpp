// The road of another program's DTA file through the dispatch window, on a fresh demo home:
// the import command reads the file, the imported order shows on the imported orders' tab,
// and Transmit hands it to the bank's connector, which accepts it.

#include "AppTestSupport.h"
#include "FCreateOrder.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "TestPlugin.h"
#include "clsDatabase.h"
#include "frmLogin.h"
#include "frmSendOrders.h"
#include "modGlobalWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

QString roadValue(const QString& sql) {
    sqlite3* handle = modGlobal::Database()->Database()->handle();
    sqlite3_stmt* st = nullptr;
    QString result = QStringLiteral("<none>");
    if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return result;
}

// One 128-character segment: its number, then the fields at their positions in the segment.
QByteArray segment(int number, std::initializer_list<std::pair<int, QByteArray>> fields) {
    QByteArray s(128, ' ');
    s.replace(0, 2, QByteArray::number(number).rightJustified(2, '0'));
    for (const auto& [position, text] : fields)
        s.replace(position - 1, text.size(), text);
    return s;
}

// What an accounting program writes: bank transfers (TA 827) from the demo's bank account to a
// garage's account, 310.40 through clearing 700 and 120.00 through the bank's postal account,
// and the total record.
QByteArray accountingFile() {
    const QByteArray head = "00000";
    // The first segment of a TA 827 from the demo's bank account: its sequence and amount.
    const auto transfer = [&](const QByteArray& sequence, const QByteArray& amount) {
        return segment(1, {{3, "250303"},
                           {9, "700"},
                           {21, head},
                           {44, sequence},
                           {49, "827"},
                           {53, "0"},
                           {70, "CH2300700110012345678"},
                           {100, "CHF"},
                           {103, amount}}) +
               segment(2, {{3, "MUSTER AG"}});
    };
    const QByteArray garage = "/C/CH9300762011623852957";
    return transfer("00001", "310,40") +
           segment(3, {{3, garage},
                       {33, "GARAGE ZUERICHSEE"},
                       {57, "SEESTRASSE 5"},
                       {105, "8800 THALWIL"}}) +
           segment(4, {{3, "RECHNUNG 2025-117"}}) +
           // The same garage's account once more, paid through its bank's postal account: the
           // creditor above (at a bank without it) must not be taken for this one.
           transfer("00002", "120,00") +
           segment(3, {{3, "/C/80-000151-4"}, {33, "KANTONALBANK"}, {57, "8001 ZUERICH"}}) +
           segment(4, {{3, "RECHNUNG 2025-118"}}) +
           segment(5, {{3, garage},
                       {33, "GARAGE ZUERICHSEE"},
                       {57, "SEESTRASSE 5"},
                       {105, "8800 THALWIL"}}) +
           segment(1, {{21, head}, {44, "00003"}, {49, "890"}, {54, "430,40"}});
}

// Picks the file in the import command's file dialog while it is open.
class PickFile {
public:
    explicit PickFile(const QString& path)
        : m_shown([this, path](QWidget* window) {
              if (auto* d = qobject_cast<QFileDialog*>(window)) {
                  ++count;
                  title = d->windowTitle();
                  // Typed into the name box, which has the focus (selectFile leaves a focused box
                  // as it is).
                  if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                      name->setText(path);
                  else
                      d->selectFile(path);
                  static_cast<QDialog*>(d)->accept();
              }
          }) {}
    int count = 0;
    QString title;

private:
    ShownWindows m_shown;
};

QStringList keysOf(ListGrid* grid, const char* field) {
    QStringList keys;
    std::shared_ptr<JetRecordset> rs = grid->Recordset();
    if (!rs || (rs->IsBOF() && rs->IsEOF()))
        return keys;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
        keys << rs->Value(QString::fromLatin1(field)).toString();
    return keys;
}

} // namespace

TEST(DispatchImportRoad, AnotherProgramsDTAFileBecomesAnImportedOrderThatIsTransmitted) {
    AppHome home(DatabaseKind::Demo, false);
    {
        clsDatabase db;
        ASSERT_TRUE(db.Initialize(home.database(), QString(), QString(), QString(), true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        for (const char* sql :
             {"INSERT INTO Users (USR_Id, USR_ShortName, USR_Password, USR_Name, USR_FirstName, "
              "USR_Administrator, USR_BanksAccess, USR_CreditorsAccess, USR_CountriesAccess, "
              "USR_ArchiveAccess) VALUES (1, 'KASSE', '', 'Kasse', 'Karin', 0, -1, -1, -1, -1);",
              "INSERT INTO Authorisations (AUT_UserId, AUT_DebitorId, AUT_Right) VALUES (1, 1, 3);",
              "INSERT INTO Authorisations (AUT_UserId, AUT_DebitorId, AUT_Right) VALUES (1, 2, "
              "3);"})
            ASSERT_TRUE(db.Execute(QString::fromLatin1(sql))) << sql;
    }
    AppHome::setUser(QStringLiteral("LastUsedClient"), 1);
    AppHome::setUser(QStringLiteral("ShowClientSelection"), 0);
    TestPlugin plugin;
    plugin.install(home.path());

    {
        ShownWindows login([&](QWidget* window) {
            if (auto* l = qobject_cast<frmLogin*>(window)) {
                l->txtUSR_ShortName()->setText(QStringLiteral("KASSE"));
                l->cmdConfirm_Click();
            }
        });
        ASSERT_TRUE(AppHome::start());
    }
    TestPlugin::bankEntry(roadValue("SELECT BNK_Name || ' ' || BNK_Address1 FROM Banks INNER JOIN "
                                    "Debitors ON Banks.BNK_Id = Debitors.DEB_BankId WHERE DEB_Id=2")
                              .trimmed(),
                          2, QStringLiteral("QLTEST"));

    const QString file = home.path() + QStringLiteral("/export/zahlungen.dta");
    ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/export")));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(accountingFile());
    }

    ScopedMessageAnswers answers;
    ASSERT_TRUE(modGlobal::ShowWorkWindow(3));
    auto* w = qobject_cast<frmSendOrders*>(modGlobal::GetWorkWindow(3));
    ASSERT_NE(w, nullptr);
    // The imported orders' tab with its read command.
    ASSERT_TRUE(w->tabsORD()->isTabVisible(2));
    w->ShowTab(2);
    ASSERT_TRUE(w->button("cmdRead")->isVisible());
    ASSERT_TRUE(w->button("cmdRead")->isEnabled());
    {
        PickFile pick(file);
        w->button("cmdRead")->click();
        EXPECT_EQ(pick.count, 1);
        EXPECT_EQ(pick.title, QStringLiteral("Fremde DTA-/EZAG-Dateien einlesen"));
    }
    ASSERT_EQ(answers.count(), 0) << answers.last().prompt.toStdString();
    const QString order = roadValue("SELECT max(ORD_Id) FROM Orders");
    EXPECT_EQ(roadValue("SELECT ORD_Type || ':' || ORD_State || ':' || ORD_TotPayments || ':' || "
                        "ORD_OriginalFileName FROM Orders WHERE ORD_Id=" +
                        order),
              QStringLiteral("8:1:2:") + file);
    EXPECT_EQ(roadValue("SELECT group_concat(PAY_AmountCHF || ':' || PAY_Communication1 || ':' || "
                        "PAY_subType || ':' || ifnull(BNK_PostAccountNr, ''), ' ') FROM (SELECT * "
                        "FROM Payments INNER JOIN Creditors ON PAY_CreditorId = CRE_Id LEFT JOIN "
                        "Banks ON CRE_BankId = BNK_Id WHERE PAY_SubOrderId IN (SELECT SOD_Id FROM "
                        "SubOrders WHERE SOD_OrderId=" +
                        order + ") ORDER BY PAY_Id)")
                  .toStdString(),
              "310.4:RECHNUNG 2025-117:212: 120:RECHNUNG 2025-118:213:80-151-4");
    // The order on the tab, where the folder of the file is remembered for the next import.
    EXPECT_TRUE(keysOf(w->grid("grdsEXTOrders"), "ORD_Id").contains(order));
    // The new order is current and can be transmitted without another click.
    EXPECT_TRUE(w->button("cmdTransmit")->isEnabled());

    // Transmit hands it to the bank's connector, which accepts it; OK in the order dialog.
    plugin.control->results[QStringLiteral("Transmit")] = 1;
    int dialogs = 0;
    ShownWindows ok([&](QWidget* window) {
        if (auto* d = qobject_cast<FCreateOrder*>(window)) {
            ++dialogs;
            d->cmdOK->click();
        }
    });
    w->acceptedBox(2)->setChecked(true);
    w->RefreshTab(
        2, roadValue("SELECT min(SOD_Id) FROM SubOrders WHERE SOD_OrderId=" + order).toInt());
    w->SetCommandState(2);
    ASSERT_TRUE(w->button("cmdTransmit")->isEnabled());
    w->button("cmdTransmit")->click();
    EXPECT_TRUE(plugin.control->calls.contains("Transmit(" + order + ",)"))
        << plugin.control->calls.join(u' ').toStdString();
    EXPECT_EQ(roadValue("SELECT ORD_State FROM Orders WHERE ORD_Id=" + order), "4");
    EXPECT_EQ(answers.count(), 0) << answers.last().prompt.toStdString();
    modMain::Shutdown();
}
