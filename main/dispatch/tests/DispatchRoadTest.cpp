// The road of a payment through the program, as a user takes it on a fresh demo home: log in,
// enter a blue ESR slip, a red slip and a domestic bank transfer, release them, make a bank
// and a postal order in the dispatch window, write their DTA and EZAG files, hand the bank
// order to the bank's connector (which accepts it), archive the accepted order and find its
// payments in the archive tab of the editing window. The files are read back record by record.

#include "AppTestSupport.h"
#include "BankSlips.h"
#include "FCreateOrder.h"
#include "FPayFrame.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MQLGlobal.h"
#include "PostalSlips.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "TestPlugin.h"
#include "clsDatabase.h"
#include "ctlIPI.h"
#include "frmEditPayments.h"
#include "frmLogin.h"
#include "frmSendOrders.h"
#include "modGlobalPayments.h"
#include "modGlobalWindows.h"
#include "modPayDiversFunction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using Recordset = std::shared_ptr<JetRecordset>;

// The first column of the first row, read past the program's database layer.
QString value(const QString& sql) {
    sqlite3* handle = modGlobal::Database()->Database()->handle();
    sqlite3_stmt* st = nullptr;
    QString result = QStringLiteral("<none>");
    if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return result;
}

void type(QWidget* slip, const char* box, const QString& text) {
    auto* b = slip->findChild<QLineEdit*>(QLatin1String(box));
    ASSERT_NE(b, nullptr) << box;
    b->setText(text);
}

// Presses OK in the create-order dialogs (creating and writing an order) while it lives.
class PressOK {
public:
    PressOK()
        : m_shown([this](QWidget* window) {
              if (auto* d = qobject_cast<FCreateOrder*>(window)) {
                  ++count;
                  d->cmdOK->click();
              }
          }) {}
    int count = 0;

private:
    ShownWindows m_shown;
};

// Amounts of the files, in hundredths, from their text ("1234,57" or "1234.570").
long long hundredths(const QByteArray& text) {
    QByteArray t = text.trimmed();
    t.replace(',', '.');
    return llround(t.toDouble() * 100);
}

struct FileCheck {
    QStringList types;
    long long sum = 0;
    long long total = -1;
    long count = -1;
};

// A DTA file: 128-character segments numbered 01 to 05; a record starts with segment 01,
// whose transaction type stands at 49-51 and whose amount (after the currency) at 103-114.
// The last record is the total record 890 with the sum at 54-69.
FileCheck readDta(const QByteArray& data) {
    FileCheck c;
    EXPECT_EQ(data.size() % 128, 0);
    for (qsizetype at = 0; at + 128 <= data.size(); at += 128) {
        const QByteArray segment = data.mid(at, 128);
        for (char ch : segment)
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "offset " << at;
        const int number = segment.left(2).toInt();
        EXPECT_TRUE(number >= 1 && number <= 5) << segment.constData();
        if (number != 1)
            continue;
        const QByteArray ta = segment.mid(48, 3);
        c.types << QString::fromLatin1(ta);
        if (ta == "890") {
            c.total = hundredths(segment.mid(53, 16));
            EXPECT_EQ(at + 128, data.size()) << "the total record is the last";
        } else {
            EXPECT_EQ(segment.mid(99, 3), "CHF") << segment.constData();
            c.sum += hundredths(segment.mid(102, 12));
        }
    }
    return c;
}

// An EZAG file: records of 700 characters, each ended by CR LF; the transaction type at 36-37 of
// the record head, a payment's amount in hundredths after its currency at 54-66; the header 00
// first, the total record 97 last with the payment count at 54-59 and the total at 60-72.
FileCheck readEzag(const QByteArray& data) {
    FileCheck c;
    EXPECT_EQ(data.size() % 702, 0) << data.size();
    for (qsizetype at = 0; at + 702 <= data.size(); at += 702) {
        const QByteArray record = data.mid(at, 700);
        EXPECT_EQ(data.mid(at + 700, 2), "\r\n") << "offset " << at;
        const QByteArray ta = record.mid(35, 2);
        c.types << QString::fromLatin1(ta);
        if (ta == "97") {
            EXPECT_EQ(record.mid(50, 3), "CHF");
            c.count = record.mid(53, 6).toLong();
            c.total = record.mid(59, 13).toLongLong();
            EXPECT_EQ(at + 702, data.size()) << "the total record is the last";
        } else if (ta != "00") {
            EXPECT_EQ(record.mid(50, 3), "CHF");
            c.sum += record.mid(53, 13).toLongLong();
        }
    }
    return c;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the rows of the grid whose field is one of the keys the selection, the first current.
void selectRows(ListGrid* g, const char* field, const QStringList& keys) {
    Recordset rs = g->Recordset();
    ASSERT_TRUE(rs);
    g->SelBookmarksRemoveAll();
    bool first = true;
    for (const QString& key : keys) {
        rs->FindFirst(QStringLiteral("%1=%2").arg(QLatin1String(field), key));
        ASSERT_FALSE(rs->NoMatch()) << field << "=" << key.toStdString();
        if (first)
            g->SetCurrentBookmark(rs->Bookmark());
        first = false;
        g->SelBookmarksAdd(rs->Bookmark());
    }
}

} // namespace

TEST(DispatchRoad, FromThreeSlipsToATransmittedArchivedBankOrderAndAWrittenPostalOrder) {
    AppHome home(DatabaseKind::Demo, false);
    // A user with every right on both accounts of the demo client.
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
    // The bank of the bank account takes orders through the test connector.
    TestPlugin plugin;
    plugin.install(home.path());
    // The slips, as the program registers them at start.
    registerCtlIPI();
    BankSlips::RegisterBankSlips();
    PostalSlips::RegisterPostalSlips();

    bool loggedIn = false;
    {
        ShownWindows login([&](QWidget* window) {
            if (auto* l = qobject_cast<frmLogin*>(window)) {
                l->txtUSR_ShortName()->setText(QStringLiteral("KASSE"));
                loggedIn = true;
                l->cmdConfirm_Click();
            }
        });
        ASSERT_TRUE(AppHome::start());
    }
    ASSERT_TRUE(loggedIn);
    ASSERT_EQ(modGlobal::CurrentClientId(), 1);
    ASSERT_NE(modGlobal::CurrentUserId(), 0);
    TestPlugin::bankEntry(value("SELECT BNK_Name || ' ' || BNK_Address1 FROM Banks INNER JOIN "
                                "Debitors ON Banks.BNK_Id = Debitors.DEB_BankId WHERE DEB_Id=2")
                              .trimmed(),
                          2, QStringLiteral("QLTEST"));

    // Entering: the three slips through the payment entry dialog.
    ScopedMessageAnswers answers;
    Recordset payments;
    modGlobal::OpenPaymentsRecordset(payments, QString(), QString());
    ASSERT_TRUE(payments);
    const QString bankAccount = QStringLiteral("CH2300700110012345678");
    const QString postAccount = QStringLiteral("80-12345-6");
    QStringList entered;
    const int paymentsBefore = value("SELECT count(*) FROM Payments").toInt();
    auto save = [&](FPayFrame& f) {
        const QString before = value("SELECT max(PAY_Id) FROM Payments");
        ASSERT_TRUE(f.SaveEntry()) << f.PayTypeTag().toStdString() << ": "
                                   << (answers.count() ? answers.last().prompt.toStdString() : "");
        const QString id = value("SELECT max(PAY_Id) FROM Payments");
        ASSERT_NE(id, before);
        entered << id;
    };
    auto account = [](FPayFrame& f, const QString& nr) {
        f.cbosUSDAccountNr()->setCurrentIndex(f.cbosUSDAccountNr()->findData(nr));
        f.SelectDebitAccount(f.cbosUSDAccountNrText());
    };
    {
        FPayFrame f;
        Recordset none;
        ASSERT_TRUE(f.Load(payments, 0, none, false));
        f.show();
        // Blue ESR slip from the bank account, read from its coding line.
        account(f, bankAccount);
        ASSERT_TRUE(f.SetPayType(QStringLiteral("ESR")));
        QApplication::processEvents();
        QWidget* slip = f.PayEntry();
        ASSERT_TRUE(slip);
        f.chkOCR()->setChecked(true);
        QApplication::processEvents();
        auto* line = slip->findChild<QLineEdit*>(QStringLiteral("txtCodeLine"));
        ASSERT_TRUE(line);
        QTest::keyClicks(line,
                         QStringLiteral("0100000012505>210000000003139471430009017+ 010001628>"));
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
        // A creditor new to the demo data.
        type(slip, "txtCRE_Name", QStringLiteral("Stadtwerke"));
        type(slip, "txtCRE_Location", QStringLiteral("8001 Zürich"));
        save(f);
        f.SetDataEntered(false);
        // Domestic bank transfer from the bank account.
        account(f, bankAccount);
        ASSERT_TRUE(f.SetPayType(QStringLiteral("BANK")));
        slip = f.PayEntry();
        type(slip, "txtPAY_AmountCHF", QStringLiteral("75.00"));
        type(slip, "txtCRE_BankAccountNr", QStringLiteral("CH9300762011623852957"));
        type(slip, "txtCRE_Name", QStringLiteral("Garage Zürichsee"));
        type(slip, "txtCRE_Location", QStringLiteral("8800 Thalwil"));
        type(slip, "txtBNK_ClearingNr", QStringLiteral("700"));
        save(f);
        f.SetDataEntered(false);
        // Red slip from the postal account.
        account(f, postAccount);
        ASSERT_TRUE(f.SetPayType(QStringLiteral("ES")));
        slip = f.PayEntry();
        // A payee with a postal account only: its name and place in the slip's account block.
        type(slip, "txtCRE_PostAccountNr", QStringLiteral("25-7000-6"));
        type(slip, "txtBNK_Name", QStringLiteral("Wasserversorgung Thalwil"));
        type(slip, "txtBNK_Location", QStringLiteral("8800 Thalwil"));
        type(slip, "txtPAY_AmountCHF", QStringLiteral("80"));
        type(slip, "txtAmountCents", QStringLiteral("40"));
        save(f);
        f.SetDataEntered(false);
        f.done(QDialog::Accepted);
    }
    ASSERT_EQ(entered.size(), 3);
    EXPECT_EQ(value("SELECT count(*) FROM Payments").toInt(), paymentsBefore + 3);
    const QString ids = entered.join(u',');
    EXPECT_EQ(value("SELECT group_concat(PAY_Type) FROM (SELECT PAY_Type FROM Payments WHERE "
                    "PAY_Id IN (" +
                    ids + ") ORDER BY PAY_Id)"),
              "2,7,6");

    // Releasing: the user's signature with right 3 makes a payment ready for an order.
    for (const QString& id : entered) {
        ASSERT_TRUE(modPayDiversFunction::InsertSignature(id.toLong(), 3));
        ASSERT_TRUE(modGlobal::Database()->Execute(
            "UPDATE Payments SET PAY_State=3 WHERE PAY_Id=" + id + ";"));
    }

    // The dispatch window: a bank order of the two bank payments, a postal order of the red one.
    ASSERT_TRUE(modGlobal::ShowWorkWindow(3));
    auto* w = qobject_cast<frmSendOrders*>(modGlobal::GetWorkWindow(3));
    ASSERT_NE(w, nullptr);
    w->RefreshAllLists();
    PressOK ok;
    w->option("optPayBank")->click();
    selectRows(w->grid("grdsREADYPayments"), "PAY_Id", {entered[0], entered[1]});
    w->button("cmdCreateOrder")->click();
    const QString bankOrder = value("SELECT max(ORD_Id) FROM Orders");
    ASSERT_NE(bankOrder, "<none>");
    w->option("optPayPost")->click();
    selectRows(w->grid("grdsREADYPayments"), "PAY_Id", {entered[2]});
    w->button("cmdCreateOrder")->click();
    const QString postOrder = value("SELECT max(ORD_Id) FROM Orders");
    ASSERT_NE(postOrder, bankOrder);
    EXPECT_EQ(ok.count, 2);
    EXPECT_EQ(value("SELECT group_concat(ORD_Type || ':' || ORD_State || ':' || ORD_TotPayments) "
                    "FROM (SELECT * FROM Orders ORDER BY ORD_Id)"),
              "0:1:2,1:1:1");

    // Writing and handing on: the bank order to its connector, the postal order to its file.
    plugin.control->results[QStringLiteral("Transmit")] = 1;
    w->ShowTab(1);
    w->acceptedBox(1)->setChecked(true);
    for (const QString& order : {bankOrder, postOrder}) {
        w->RefreshTab(1);
        selectRows(w->grid("grdsOrders"), "ORD_Id", {order});
        w->RefreshTab(
            1, value("SELECT min(SOD_Id) FROM SubOrders WHERE SOD_OrderId=" + order).toInt());
        selectRows(w->grid("grdsOrders"), "ORD_Id", {order});
        w->SetCommandState(1);
        ASSERT_TRUE(w->button("cmdTransmit")->isEnabled()) << order.toStdString();
        w->button("cmdTransmit")->click();
    }
    // No message on the whole road so far but the one that says where the postal order's
    // file is: the demo's postal account reaches the postal bank through its page, whose
    // address is not set.
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.contains(
        value("SELECT ORD_FileName FROM Orders WHERE ORD_Id=" + postOrder)))
        << answers.last().prompt.toStdString();
    EXPECT_TRUE(plugin.control->calls.contains("Transmit(" + bankOrder + ",)"))
        << plugin.control->calls.join(u' ').toStdString();
    EXPECT_EQ(value("SELECT ORD_State FROM Orders WHERE ORD_Id=" + bankOrder), "4");
    EXPECT_EQ(value("SELECT ORD_State FROM Orders WHERE ORD_Id=" + postOrder), "3");
    // The states as the window shows them.
    for (const auto& [order, state] : {std::pair{bankOrder, 4}, std::pair{postOrder, 3}}) {
        w->RefreshTab(1);
        selectRows(w->grid("grdsOrders"), "ORD_Id", {order});
        w->RefreshTab(
            1, value("SELECT min(SOD_Id) FROM SubOrders WHERE SOD_OrderId=" + order).toInt());
        EXPECT_EQ(w->Selected(1).OrdState, state) << order.toStdString();
    }

    // The files, record by record.
    const FileCheck dta =
        readDta(readFile(value("SELECT ORD_FileName FROM Orders WHERE ORD_Id=" + bankOrder)));
    EXPECT_EQ(dta.types, (QStringList{"826", "827", "890"}));
    EXPECT_EQ(dta.sum, 1250 + 7500);
    EXPECT_EQ(dta.total, dta.sum);
    const FileCheck ezag =
        readEzag(readFile(value("SELECT ORD_FileName FROM Orders WHERE ORD_Id=" + postOrder)));
    EXPECT_EQ(ezag.types.first(), "00");
    EXPECT_EQ(ezag.types.last(), "97");
    EXPECT_EQ(ezag.types.size(), 3);
    EXPECT_EQ(ezag.count, 1);
    EXPECT_EQ(ezag.sum, 8040);
    EXPECT_EQ(ezag.total, ezag.sum);

    // Archiving the accepted order; its payments are found in the editing window's archive.
    w->RefreshTab(1);
    selectRows(w->grid("grdsOrders"), "ORD_Id", {bankOrder});
    w->RefreshTab(
        1, value("SELECT min(SOD_Id) FROM SubOrders WHERE SOD_OrderId=" + bankOrder).toInt());
    selectRows(w->grid("grdsOrders"), "ORD_Id", {bankOrder});
    answers.queue(MQLGlobal::vbYes);
    w->cmdArchive_Click();
    EXPECT_EQ(value("SELECT count(*) FROM Orders WHERE ORD_Id=" + bankOrder), "0");
    EXPECT_EQ(value("SELECT count(*) FROM Archive"), "2");
    ASSERT_TRUE(modGlobal::ShowWorkWindow(1));
    auto* editing = qobject_cast<frmEditPayments*>(modGlobal::GetWorkWindow(1));
    ASSERT_NE(editing, nullptr);
    editing->tabPayEdit()->setCurrentIndex(3);
    QApplication::processEvents();
    auto* archive = editing->findChild<ListGrid*>(QStringLiteral("grdsArchive"));
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->Rows(), 2);
    modMain::Shutdown();
}
