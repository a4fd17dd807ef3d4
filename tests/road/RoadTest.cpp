// The README's road "From payment to transmitted order" as a new user walks it: a fresh demo
// home made exactly as `make run` makes it (scripts/demo-home), the program started, three
// slips entered in the payment editing window (the blue one from its coding line typed into
// the coding-line box, a red slip, a domestic bank transfer), a bank and a postal order made
// in the dispatch window, both written through Transmit. The DTA and EZAG files are read back
// field by field, and every message the user sees on the way is checked.

#include "ComRuntime.h"
#include "DemoHome.h"
#include "FCreateOrder.h"
#include "FESRManager.h"
#include "FESRReadInfo.h"
#include "FPayFrame.h"
#include "HomeFolder.h"
#include "IniFile.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MQLGlobal.h"
#include "PayEntryControl.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "TempHome.h"
#include "clsDatabase.h"
#include "frmEditPayments.h"
#include "frmIoPrintListType.h"
#include "frmMain.h"
#include "frmSendOrders.h"
#include "modGlobal.h"
#include "modGlobalWindows.h"
#include "modMain.h"
#include "modResourceString.h"

#include "BankSlips.h"
#include "PostalSlips.h"
#include "ctlIPI.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest/QTest>

#include <functional>

#include <gtest/gtest.h>

// Readable failures.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

using Recordset = std::shared_ptr<JetRecordset>;
using modResourceString::GetResText;

// The first column of the first row, through the program's own database object.
QString value(const QString& sql) {
    Recordset rs;
    if (!modGlobal::Database() || !modGlobal::Database()->OpenRecordset(rs, sql, 4) || !rs ||
        rs->IsEOF())
        return QStringLiteral("<none>");
    const QString text = rs->Value(0).toString();
    rs->Close();
    return text;
}

// Every row, its columns joined by ":", the rows by ",".
QString rows(const QString& sql) {
    Recordset rs;
    if (!modGlobal::Database() || !modGlobal::Database()->OpenRecordset(rs, sql, 4) || !rs)
        return QStringLiteral("<none>");
    QStringList all;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList columns;
        for (int i = 0; i < rs->FieldCount(); ++i)
            columns << rs->Value(i).toString();
        all << columns.join(u':');
    }
    rs->Close();
    return all.join(u',');
}

QLineEdit* box(QWidget* slip, const char* name) {
    auto* b = slip ? slip->findChild<QLineEdit*>(QLatin1String(name)) : nullptr;
    EXPECT_NE(b, nullptr) << name;
    return b;
}

// The user clicks into the box (which selects its text, so typing replaces it) and types the
// text key by key. Leaving the previous box runs its checks as for the user.
void typeInto(QWidget* slip, const char* name, const QString& text) {
    QLineEdit* b = box(slip, name);
    if (!b)
        return;
    b->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(b->hasFocus()) << name;
    b->selectAll();
    QTest::keyClicks(b, text);
}

// The user's choice in the dialog's debit-account list (its line shows an IBAN grouped).
void chooseAccount(FPayFrame& f, const QString& accountNr) {
    QComboBox* combo = f.cbosUSDAccountNr();
    const int index = combo->findData(accountNr);
    ASSERT_GE(index, 0) << accountNr.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Runs the script once the editing window's entry dialog is open and shown; the entry command
// returns when the dialog closes.
void whenEntryDialogOpen(frmEditPayments* editing, std::function<void(FPayFrame&)> script) {
    ShownWindows::next<FPayFrame>([editing, script](FPayFrame* f) {
        EXPECT_EQ(f, editing->PayFrame());
        script(*f);
        // Whatever the script left open, the dialog does not outlive it.
        if (editing->PayFrame() && editing->PayFrame()->isVisible())
            editing->PayFrame()->cmdCancel()->click();
    });
}

// Presses OK in every create-order dialog (creating an order, writing its file) while it
// lives.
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

// Makes the rows of the grid whose field is one of the keys the selection, the first current.
void selectRows(ListGrid* g, const char* field, const QStringList& keys) {
    ASSERT_NE(g, nullptr);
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

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Digits to hundredths, and "1234,5" / "1234,570" (decimal comma) to hundredths; -1 when the
// text is no such number.
long long digitsValue(const QByteArray& text) {
    if (text.isEmpty())
        return -1;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}
long long commaHundredths(const QByteArray& field) {
    const QByteArray t = field.trimmed();
    const qsizetype comma = t.indexOf(',');
    if (comma < 0)
        return -1;
    const long long units = digitsValue(t.left(comma));
    QByteArray decimals = t.mid(comma + 1);
    if (units < 0 || decimals.size() < 2 || digitsValue(decimals) < 0)
        return -1;
    // Anything beyond the hundredths must be zeros.
    for (qsizetype i = 2; i < decimals.size(); ++i)
        if (decimals[i] != '0')
            return -1;
    return units * 100 + digitsValue(decimals.left(2));
}

struct DtaFile {
    QStringList types;        // transaction type of each record, in file order
    QList<int> segmentsOf;    // number of segments of each record
    long long paymentSum = 0; // hundredths, from the payment records
    long long total = -1;     // hundredths, from the total record
    QStringList currencies;
};

// A DTA file: 128-character segments, printable ASCII, no line ends. A record opens with
// segment 01 (transaction type at 49-51); its further segments carry rising numbers up to 05.
// Payment amounts stand after the currency at 100-102 from 103 (decimal comma, left); the
// total record 890 is last and holds the sum from 54.
DtaFile readDta(const QByteArray& data) {
    DtaFile f;
    EXPECT_GT(data.size(), 0);
    EXPECT_EQ(data.size() % 128, 0) << data.size();
    int lastSegment = 0;
    for (qsizetype at = 0; at + 128 <= data.size(); at += 128) {
        const QByteArray seg = data.mid(at, 128);
        for (char ch : seg)
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "byte at " << at;
        const long long number = digitsValue(seg.left(2));
        if (number == 1) {
            const QByteArray ta = seg.mid(48, 3);
            f.types << QString::fromLatin1(ta);
            f.segmentsOf << 1;
            if (ta == "890") {
                f.total = commaHundredths(seg.mid(53, 20));
                EXPECT_EQ(at + 128, data.size()) << "the total record is the last";
            } else {
                f.currencies << QString::fromLatin1(seg.mid(99, 3));
                const long long amount = commaHundredths(seg.mid(102, 26));
                EXPECT_GT(amount, 0) << seg.constData();
                f.paymentSum += amount;
            }
        } else {
            EXPECT_GT(number, lastSegment) << "segment numbers rise within a record";
            EXPECT_LE(number, 5);
            if (!f.segmentsOf.isEmpty())
                ++f.segmentsOf.last();
        }
        lastSegment = int(number);
    }
    return f;
}

struct EzagFile {
    QStringList types;
    QList<int> sequence;       // sequence numbers of the heads
    QStringList debitAccounts; // debit account of each head
    long long paymentSum = 0;  // hundredths
    long long total = -1;
    long count = -1;
};

// An EZAG file: records of 700 characters, each ended by CR LF. The head's debit account at
// 16-24, transaction type at 36-37 and sequence number at 38-43; a payment's amount in
// hundredths after its currency, at 54-66; the total record 97 holds the payment count at
// 54-59 and the total at 60-72.
EzagFile readEzag(const QByteArray& data) {
    EzagFile f;
    EXPECT_GT(data.size(), 0);
    EXPECT_EQ(data.size() % 702, 0) << data.size();
    for (qsizetype at = 0; at + 702 <= data.size(); at += 702) {
        const QByteArray record = data.mid(at, 700);
        EXPECT_EQ(data.mid(at + 700, 2), "\r\n") << "record at " << at;
        EXPECT_FALSE(record.contains('\r') || record.contains('\n')) << "record at " << at;
        const QByteArray ta = record.mid(35, 2);
        f.types << QString::fromLatin1(ta);
        f.sequence << int(digitsValue(record.mid(37, 6)));
        f.debitAccounts << QString::fromLatin1(record.mid(15, 9));
        if (ta == "97") {
            EXPECT_EQ(record.mid(50, 3), "CHF");
            f.count = long(digitsValue(record.mid(53, 6)));
            f.total = digitsValue(record.mid(59, 13));
            EXPECT_EQ(at + 702, data.size()) << "the total record is the last";
        } else if (ta != "00") {
            EXPECT_EQ(record.mid(50, 3), "CHF");
            const long long amount = digitsValue(record.mid(53, 13));
            EXPECT_GT(amount, 0);
            f.paymentSum += amount;
        }
    }
    return f;
}

QString prompts(const ScopedMessageAnswers& answers, qsizetype from = 0) {
    QStringList lines;
    for (qsizetype i = from; i < answers.requests().size(); ++i)
        lines << answers.requests()[i].title + QStringLiteral(": ") + answers.requests()[i].prompt;
    return lines.join(u'\n');
}

} // namespace

TEST(Road, FromThreeSlipsToWrittenBankAndPostalOrdersOnAFreshDemoHome) {
    TempHome home;
    // The demo home exactly as `make run` makes it.
    makeDemoHome(home.path());

    ScopedMessageAnswers answers;
    modGlobal::ResetSession();
    // The slips, as the program registers them at start.
    registerCtlIPI();
    BankSlips::RegisterBankSlips();
    PostalSlips::RegisterPostalSlips();
    modMain::StartApplication();
    ASSERT_TRUE(QTest::qWaitFor([] { return modMain::StartupFinished(); }, 60000));
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(prompts(answers), QString()) << "the start asks nothing";
    // The first start made the home's folder for order files and its address files.
    EXPECT_TRUE(QFileInfo(home.file(QStringLiteral("Data"))).isDir());
    EXPECT_EQ(IniFile(home.file(QStringLiteral("URLPOST.INI"))).keyNames(QStringLiteral("7URL")),
              (QStringList{QStringLiteral("LIGHT"), QStringLiteral("PROFESSIONAL")}));
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("URLLIST.INI"))));

    // The payment editing window, through its click picture.
    auto* editPicture = main->findChild<QLabel*>(QStringLiteral("imgEditPayments"));
    ASSERT_NE(editPicture, nullptr);
    QTest::mouseClick(editPicture, Qt::LeftButton);
    auto* editing = qobject_cast<frmEditPayments*>(modGlobal::GetWorkWindow(1));
    ASSERT_NE(editing, nullptr);
    ASSERT_TRUE(editing->isVisible());

    const QString bankAccount = QStringLiteral("CH2300700110012345678");
    const QString postAccount = QStringLiteral("80-12345-6");
    const int paymentsBefore = value(QStringLiteral("SELECT count(*) FROM Payments")).toInt();
    bool scriptRan = false;
    whenEntryDialogOpen(editing, [&](FPayFrame& f) {
        scriptRan = true;
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        // Blue ESR slip from the bank account, from its coding line.
        chooseAccount(f, bankAccount);
        f.optPayType(QStringLiteral("ESR"))->click();
        QWidget* slip = f.PayEntry();
        ASSERT_NE(slip, nullptr);
        ASSERT_EQ(f.PayTypeTag(), QStringLiteral("ESR"));
        // The demo home has the optical reader switched on: the coding-line box is there.
        EXPECT_TRUE(f.chkOCR()->isChecked());
        QLineEdit* line = box(slip, "txtCodeLine");
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(line->isVisible());
        QTest::keyClicks(line,
                         QStringLiteral("0100000012505>210000000003139471430009017+ 010001628>"));
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_EQ(box(slip, "txtCRE_PostAccountNr")->text(), QStringLiteral("01-162-8"));
        EXPECT_EQ(box(slip, "txtPAY_AmountCHF")->text() + u'.' +
                      box(slip, "txtAmountCents")->text(),
                  QStringLiteral("12.50"));
        // A creditor new to the demo data; the ZIP completes the place.
        typeInto(slip, "txtCRE_Name", QStringLiteral("Stadtwerke"));
        typeInto(slip, "txtCRE_Location", QStringLiteral("8001 "));
        EXPECT_EQ(box(slip, "txtCRE_Location")->text(), QStringLiteral("8001 Zürich"));
        f.cmdNext()->click();
        ASSERT_EQ(value(QStringLiteral("SELECT count(*) FROM Payments")).toInt(),
                  paymentsBefore + 1)
            << prompts(answers).toStdString();

        // Red slip from the postal account, to a payee with a postal account only.
        chooseAccount(f, postAccount);
        f.optPayType(QStringLiteral("ES"))->click();
        slip = f.PayEntry();
        ASSERT_EQ(f.PayTypeTag(), QStringLiteral("ES"));
        // The coding-line box gives way to typing by hand.
        f.chkOCR()->click();
        typeInto(slip, "txtCRE_PostAccountNr", QStringLiteral("25-7000-6"));
        typeInto(slip, "txtBNK_Name", QStringLiteral("Energie Wasser Bern"));
        typeInto(slip, "txtBNK_Location", QStringLiteral("3011 "));
        EXPECT_EQ(box(slip, "txtBNK_Location")->text(), QStringLiteral("3011 Bern"));
        typeInto(slip, "txtPAY_AmountCHF", QStringLiteral("80"));
        typeInto(slip, "txtAmountCents", QStringLiteral("40"));
        f.cmdNext()->click();
        ASSERT_EQ(value(QStringLiteral("SELECT count(*) FROM Payments")).toInt(),
                  paymentsBefore + 2)
            << prompts(answers).toStdString();

        // Domestic bank transfer from the bank account; OK saves it and closes the dialog.
        chooseAccount(f, bankAccount);
        f.optPayType(QStringLiteral("BANK"))->click();
        slip = f.PayEntry();
        ASSERT_EQ(f.PayTypeTag(), QStringLiteral("BANK"));
        typeInto(slip, "txtBNK_ClearingNr", QStringLiteral("700"));
        typeInto(slip, "txtCRE_BankAccountNr", QStringLiteral("CH9300762011623852957"));
        typeInto(slip, "txtCRE_Name", QStringLiteral("Garage am See"));
        typeInto(slip, "txtCRE_Location", QStringLiteral("8802 "));
        EXPECT_EQ(box(slip, "txtCRE_Location")->text(), QStringLiteral("8802 Kilchberg ZH"));
        typeInto(slip, "txtPAY_AmountCHF", QStringLiteral("75.00"));
        f.cmdOk()->click();
    });
    editing->cmdAdd_Click();
    ASSERT_TRUE(scriptRan);
    EXPECT_EQ(prompts(answers), QString()) << "entering the three slips asks nothing";
    ASSERT_EQ(value(QStringLiteral("SELECT count(*) FROM Payments")).toInt(), paymentsBefore + 3);
    // Without users a saved payment is released at once.
    EXPECT_EQ(rows(QStringLiteral("SELECT PAY_Type, PAY_State, PAY_AmountCHF, PAY_DebitorId FROM "
                                  "Payments ORDER BY PAY_Id")),
              QStringLiteral("2:3:12.5:2,6:3:80.4:1,7:3:75:2"));
    const QString esrId = value(QStringLiteral("SELECT PAY_Id FROM Payments WHERE PAY_Type=2"));
    const QString redId = value(QStringLiteral("SELECT PAY_Id FROM Payments WHERE PAY_Type=6"));
    const QString bankId = value(QStringLiteral("SELECT PAY_Id FROM Payments WHERE PAY_Type=7"));

    // Back on the main window (the editing window's Close), its orders click picture opens
    // the dispatch window.
    editing->cmdClose()->click();
    ASSERT_TRUE(main->isVisible());
    auto* ordersPicture = main->findChild<QLabel*>(QStringLiteral("imgSendOrders"));
    ASSERT_NE(ordersPicture, nullptr);
    QTest::mouseClick(ordersPicture, Qt::LeftButton);
    auto* w = qobject_cast<frmSendOrders*>(modGlobal::GetWorkWindow(3));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    PressOK ok;
    w->option("optPayBank")->click();
    selectRows(w->grid("grdsREADYPayments"), "PAY_Id", {esrId, bankId});
    w->button("cmdCreateOrder")->click();
    const QString bankOrder = value(QStringLiteral("SELECT max(ORD_Id) FROM Orders"));
    ASSERT_NE(bankOrder, QStringLiteral("<none>"));
    w->option("optPayPost")->click();
    selectRows(w->grid("grdsREADYPayments"), "PAY_Id", {redId});
    w->button("cmdCreateOrder")->click();
    const QString postOrder = value(QStringLiteral("SELECT max(ORD_Id) FROM Orders"));
    ASSERT_NE(postOrder, bankOrder);
    EXPECT_EQ(ok.count, 2);
    EXPECT_EQ(prompts(answers), QString()) << "creating the orders asks nothing";
    EXPECT_EQ(rows(QStringLiteral("SELECT ORD_Type, ORD_State, ORD_TotPayments FROM Orders "
                                  "ORDER BY ORD_Id")),
              QStringLiteral("0:1:2,1:1:1"));

    // Transmit writes each order's file; with no connector and no address the user learns
    // where it is, and its path is on the clipboard.
    w->ShowTab(1);
    struct Sent {
        QString order;
        int text;
        QString file;
    };
    QList<Sent> sent{{bankOrder, 21350, {}}, {postOrder, 21355, {}}};
    for (Sent& s : sent) {
        w->RefreshTab(1);
        selectRows(w->grid("grdsOrders"), "ORD_Id", {s.order});
        w->RefreshTab(
            1, value("SELECT min(SOD_Id) FROM SubOrders WHERE SOD_OrderId=" + s.order).toInt());
        selectRows(w->grid("grdsOrders"), "ORD_Id", {s.order});
        w->SetCommandState(1);
        ASSERT_TRUE(w->button("cmdTransmit")->isEnabled()) << s.order.toStdString();
        const qsizetype before = answers.requests().size();
        w->button("cmdTransmit")->click();
        s.file = value("SELECT ORD_FileName FROM Orders WHERE ORD_Id=" + s.order);
        EXPECT_EQ(QFileInfo(s.file).absolutePath(),
                  QDir(home.file(QStringLiteral("Data"))).absolutePath());
        EXPECT_EQ(value("SELECT ORD_State FROM Orders WHERE ORD_Id=" + s.order),
                  QStringLiteral("3"));
        ASSERT_EQ(answers.requests().size(), before + 1) << prompts(answers, before).toStdString();
        const MQLGlobal::MessageRequest& told = answers.requests().last();
        EXPECT_EQ(told.title, GetResText(1676));
        EXPECT_EQ(told.prompt,
                  modResourceString::GetResTextArgs(
                      int16_t(s.text), {{QStringLiteral("%1"), Variant(s.file)},
                                        {QStringLiteral("%2"), Variant(HomeFolder::path())}}));
        EXPECT_TRUE(told.prompt.contains(s.file));
        EXPECT_EQ(QApplication::clipboard()->text(), s.file);
    }
    EXPECT_EQ(ok.count, 4) << "each Transmit shows the order's dialog once";
    // In German, as the demo home starts.
    EXPECT_TRUE(answers.requests().last().prompt.startsWith(
        QStringLiteral("Die Datei des Auftrags wurde geschrieben:")));

    // The files, read back field by field.
    const DtaFile dta = readDta(readFile(sent[0].file));
    EXPECT_EQ(dta.types,
              (QStringList{QStringLiteral("826"), QStringLiteral("827"), QStringLiteral("890")}));
    EXPECT_EQ(dta.segmentsOf, (QList<int>{3, 3, 1}));
    EXPECT_EQ(dta.currencies, (QStringList{QStringLiteral("CHF"), QStringLiteral("CHF")}));
    EXPECT_EQ(dta.paymentSum, 1250 + 7500);
    EXPECT_EQ(dta.total, dta.paymentSum);

    const EzagFile ezag = readEzag(readFile(sent[1].file));
    EXPECT_EQ(ezag.types,
              (QStringList{QStringLiteral("00"), QStringLiteral("22"), QStringLiteral("97")}));
    EXPECT_EQ(ezag.sequence, (QList<int>{0, 1, 2}));
    // 80-12345-6 packed: the two leading digits, the middle part to six digits, the check digit.
    EXPECT_EQ(ezag.debitAccounts, QStringList(3, QStringLiteral("800123456")));
    EXPECT_EQ(ezag.count, 1);
    EXPECT_EQ(ezag.paymentSum, 8040);
    EXPECT_EQ(ezag.total, ezag.paymentSum);

    modMain::Shutdown();
}

namespace {

// Starts the program on a fresh demo home and opens the payment editing window through its
// click picture, as the road's first steps do.
frmEditPayments* startOnDemoHome(ScopedMessageAnswers& answers) {
    // The connectors beside the program, as the program built by `make run` finds them.
    ComRuntime::setPluginFolder(QStringLiteral(QL_BUILD_DIR "/main/shell/lib/quillora"));
    modGlobal::ResetSession();
    registerCtlIPI();
    BankSlips::RegisterBankSlips();
    PostalSlips::RegisterPostalSlips();
    modMain::StartApplication();
    if (!QTest::qWaitFor([] { return modMain::StartupFinished(); }, 60000))
        return nullptr;
    frmMain* main = modMain::MainWindow();
    if (!main)
        return nullptr;
    EXPECT_EQ(prompts(answers), QString()) << "the start asks nothing";
    auto* editPicture = main->findChild<QLabel*>(QStringLiteral("imgEditPayments"));
    if (!editPicture)
        return nullptr;
    QTest::mouseClick(editPicture, Qt::LeftButton);
    return qobject_cast<frmEditPayments*>(modGlobal::GetWorkWindow(1));
}

// What the user types goes to the widget that has the focus.
void typeWhereTheFocusIs(const QString& text, const char* expectedBox) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    ASSERT_EQ(focus->objectName(), QLatin1String(expectedBox));
    QTest::keyClicks(focus, text);
    QTest::keyClick(focus, Qt::Key_Return);
}

} // namespace

TEST(Road, BlueSlipsByCodingLineRightAfterOpeningAndAfterSwitchingTheAccount) {
    TempHome home;
    makeDemoHome(home.path());
    ScopedMessageAnswers answers;
    frmEditPayments* editing = startOnDemoHome(answers);
    ASSERT_NE(editing, nullptr);
    const QString line = QStringLiteral("0100000012505>210000000003139471430009017+ 010001628>");
    bool scriptRan = false;
    whenEntryDialogOpen(editing, [&](FPayFrame& f) {
        scriptRan = true;
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // The dialog opens on the blue slip, the coding-line box ready for the reader.
        ASSERT_EQ(f.PayTypeTag(), QStringLiteral("ESR"));
        EXPECT_TRUE(f.chkOCR()->isChecked());
        typeWhereTheFocusIs(line, "txtCodeLine");
        QWidget* slip = f.PayEntry();
        EXPECT_EQ(box(slip, "txtCRE_PostAccountNr")->text(), QStringLiteral("01-162-8"));
        typeInto(slip, "txtCRE_Name", QStringLiteral("Stadtwerke"));
        typeInto(slip, "txtCRE_Location", QStringLiteral("8001 "));
        f.cmdNext()->click();
        ASSERT_EQ(value(QStringLiteral("SELECT count(*) FROM Payments")), QStringLiteral("1"))
            << prompts(answers).toStdString();

        // Another debit account, chosen with the mouse: the list takes the focus, then the box
        // is ready again.
        for (const QString& account :
             {QStringLiteral("CH2300700110012345678"), QStringLiteral("80-12345-6")}) {
            SCOPED_TRACE(account.toStdString());
            f.cbosUSDAccountNr()->setFocus(Qt::MouseFocusReason);
            QApplication::processEvents();
            chooseAccount(f, account);
            EXPECT_TRUE(f.chkOCR()->isChecked());
            typeWhereTheFocusIs(line, "txtCodeLine");
            slip = f.PayEntry();
            EXPECT_EQ(box(slip, "txtCRE_PostAccountNr")->text(), QStringLiteral("01-162-8"));
            f.cmdNext()->click();
        }
        // And the slip switched to the red one and back.
        f.optPayType(QStringLiteral("ES"))->click();
        EXPECT_TRUE(f.chkOCR()->isChecked());
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                              : QString(),
                  QStringLiteral("txtCodeLine"));
        f.optPayType(QStringLiteral("ESR"))->click();
        typeWhereTheFocusIs(line, "txtCodeLine");
    });
    editing->cmdAdd_Click();
    ASSERT_TRUE(scriptRan);
    EXPECT_EQ(prompts(answers), QString());
    // Three blue slips of 12.50; the second from the bank account, the third from the postal
    // one (the first from whichever account the dialog opened with).
    EXPECT_EQ(rows(QStringLiteral("SELECT PAY_Type, PAY_AmountCHF FROM Payments ORDER BY PAY_Id")),
              QStringLiteral("2:12.5,2:12.5,2:12.5"));
    EXPECT_EQ(rows(QStringLiteral("SELECT PAY_DebitorId FROM Payments WHERE PAY_Id > (SELECT "
                                  "min(PAY_Id) FROM Payments) ORDER BY PAY_Id")),
              QStringLiteral("2,1"));
    modMain::Shutdown();
}

namespace {

// Answers every modal window while it lives: a file dialog picks the file given, the order
// dialog is confirmed, the credits reader starts and closes, and any other window (a bank
// connector's) is noted with its class and title and closed as the user's Cancel.
class AnswerWindows {
public:
    AnswerWindows() : m_shown([this](QWidget* w) { answer(w); }) {}
    QString file;
    QStringList others; // "class: title" of each other window, in order
    int orderDialogs = 0;

private:
    void answer(QWidget* w) {
        if (!w->isModal())
            return;
        if (auto* d = qobject_cast<QFileDialog*>(w)) {
            // Typed into the name box, which has the focus (selectFile leaves a focused box as it
            // is).
            if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(file);
            else
                d->selectFile(file);
            static_cast<QDialog*>(d)->accept();
        } else if (auto* d = qobject_cast<FCreateOrder*>(w)) {
            ++orderDialogs;
            d->cmdOK->click();
        } else if (auto* d = qobject_cast<FESRReadInfo*>(w)) {
            // Started once it has scanned its file, then closed.
            EXPECT_TRUE(QTest::qWaitFor([d] { return d->Scanned(); }));
            d->cmdStart()->click();
            if (d->isVisible())
                d->cmdClose()->click();
        } else if (auto* d = qobject_cast<QDialog*>(w)) {
            const QString seen = QString::fromLatin1(w->metaObject()->className()) +
                                 QStringLiteral(": ") + w->windowTitle();
            if (others.isEmpty() || others.last() != seen)
                others << seen;
            d->reject();
        }
    }
    ShownWindows m_shown;
};

// One payment per entry, each typed into the entry dialog from its debit account.
struct Entry {
    QString account;
    QString kind; // "ES" red slip by hand, "BANK" domestic transfer
    QString amount;
};

void enterPayments(frmEditPayments* editing, const QList<Entry>& entries) {
    bool ran = false;
    whenEntryDialogOpen(editing, [&](FPayFrame& f) {
        ran = true;
        for (const Entry& e : entries) {
            SCOPED_TRACE(e.account.toStdString());
            chooseAccount(f, e.account);
            f.optPayType(e.kind)->click();
            QWidget* slip = f.PayEntry();
            ASSERT_EQ(f.PayTypeTag(), e.kind);
            if (e.kind == QLatin1String("ES")) {
                if (f.chkOCR()->isChecked())
                    f.chkOCR()->click();
                typeInto(slip, "txtCRE_PostAccountNr", QStringLiteral("25-7000-6"));
                typeInto(slip, "txtBNK_Name", QStringLiteral("Energie Wasser Bern"));
                typeInto(slip, "txtBNK_Location", QStringLiteral("3011 "));
                typeInto(slip, "txtPAY_AmountCHF", e.amount);
                typeInto(slip, "txtAmountCents", QStringLiteral("00"));
            } else {
                typeInto(slip, "txtBNK_ClearingNr", QStringLiteral("700"));
                typeInto(slip, "txtCRE_BankAccountNr", QStringLiteral("CH9300762011623852957"));
                typeInto(slip, "txtCRE_Name", QStringLiteral("Garage am See"));
                typeInto(slip, "txtCRE_Location", QStringLiteral("8802 "));
                typeInto(slip, "txtPAY_AmountCHF", e.amount);
            }
            f.cmdNext()->click();
        }
    });
    editing->cmdAdd_Click();
    EXPECT_TRUE(ran);
}

// The dispatch window through the main window's orders click picture.
frmSendOrders* openDispatch(frmEditPayments* editing) {
    editing->cmdClose()->click();
    frmMain* main = modMain::MainWindow();
    auto* picture = main ? main->findChild<QLabel*>(QStringLiteral("imgSendOrders")) : nullptr;
    if (!picture)
        return nullptr;
    QTest::mouseClick(picture, Qt::LeftButton);
    return qobject_cast<frmSendOrders*>(modGlobal::GetWorkWindow(3));
}

// Creates an order of the payment, then transmits it; the order's id.
QString createAndTransmit(frmSendOrders* w, const QString& payment, bool postal) {
    w->ShowTab(0);
    w->RefreshTab(0);
    w->option(postal ? "optPayPost" : "optPayBank")->click();
    selectRows(w->grid("grdsREADYPayments"), "PAY_Id", {payment});
    w->button("cmdCreateOrder")->click();
    const QString order = value(QStringLiteral("SELECT max(ORD_Id) FROM Orders"));
    w->ShowTab(1);
    w->RefreshTab(1);
    selectRows(w->grid("grdsOrders"), "ORD_Id", {order});
    w->RefreshTab(
        1, value("SELECT min(SOD_Id) FROM SubOrders WHERE SOD_OrderId=" + order).toInt());
    selectRows(w->grid("grdsOrders"), "ORD_Id", {order});
    w->SetCommandState(1);
    EXPECT_TRUE(w->button("cmdTransmit")->isEnabled()) << order.toStdString();
    w->button("cmdTransmit")->click();
    return order;
}

} // namespace

// Each bank connector of the demo is reached by an order of its bank's account (the postal one
// by the account with its contract), and the program's own EZAG file of that postal order is
// read back on the foreign files' tab.
TEST(Road, OrdersReachEachConnectorAndTheOwnEzagFileIsImported) {
    TempHome home;
    makeDemoHome(home.path());
    ScopedMessageAnswers answers;
    frmEditPayments* editing = startOnDemoHome(answers);
    ASSERT_NE(editing, nullptr);
    const QList<Entry> entries{{QStringLiteral("80-23456-4"), QStringLiteral("ES"), "40"},
                               {QStringLiteral("CH1109901000012345678"), QStringLiteral("BANK"), "11"},
                               {QStringLiteral("CH7009902000023456789"), QStringLiteral("BANK"), "12"},
                               {QStringLiteral("CH1109903000034567890"), QStringLiteral("BANK"), "13"}};
    enterPayments(editing, entries);
    ASSERT_EQ(prompts(answers), QString());
    ASSERT_EQ(value(QStringLiteral("SELECT count(*) FROM Payments WHERE PAY_State=3")),
              QStringLiteral("4"));
    frmSendOrders* w = openDispatch(editing);
    ASSERT_NE(w, nullptr);

    AnswerWindows windows;
    struct Connector {
        QString amount;
        bool postal;
        QString window; // the class of the connector's first window
    };
    const QList<Connector> connectors{{"40", true, "citronia::FTransmit: orvexa - Citronia"},
                                      {"11", false, "FOrvexa: orvexa - Dornauer Kantonalbank"},
                                      {"12", false, "corvanto::FTransmit: orvexa - CORVANTO"},
                                      {"13", false, "FOrvexa: orvexa"}};
    QString postalOrder;
    for (const Connector& c : connectors) {
        SCOPED_TRACE(c.amount.toStdString());
        const qsizetype before = windows.others.size();
        const qsizetype told = answers.requests().size();
        const QString payment =
            value("SELECT PAY_Id FROM Payments WHERE PAY_AmountCHF=" + c.amount);
        const QString order = createAndTransmit(w, payment, c.postal);
        if (c.postal)
            postalOrder = order;
        // The order's file is written; its connector shows its window, or says why it cannot.
        EXPECT_TRUE(QFileInfo::exists(value("SELECT ORD_FileName FROM Orders WHERE ORD_Id=" +
                                            order)));
        // The connector's login window comes first; Cancel there leaves the order unsent.
        const QStringList shown = windows.others.mid(before);
        ASSERT_FALSE(shown.isEmpty()) << prompts(answers, told).toStdString();
        EXPECT_TRUE(shown.first().startsWith(c.window)) << shown.join(u'|').toStdString();
        EXPECT_EQ(value("SELECT ORD_State FROM Orders WHERE ORD_Id=" + order),
                  QStringLiteral("3"));
    }

    // The postal order's EZAG file, read on the third tab as another program's file.
    const QString ezag = value("SELECT ORD_FileName FROM Orders WHERE ORD_Id=" + postalOrder);
    const qsizetype told = answers.requests().size();
    windows.file = ezag;
    w->ShowTab(2);
    ASSERT_TRUE(w->button("cmdRead")->isEnabled());
    w->button("cmdRead")->click();
    EXPECT_EQ(prompts(answers, told), QString()) << "the import is not refused";
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Orders WHERE ORD_OriginalFileName=") +
                    u'\'' + ezag + u'\''),
              QStringLiteral("1"));
    modMain::Shutdown();
}

// The credits window of the demo home reads a V11 file of the demo's participant number.
TEST(Road, V11FileReadInTheCreditsWindow) {
    TempHome home;
    makeDemoHome(home.path());
    ScopedMessageAnswers answers;
    frmEditPayments* editing = startOnDemoHome(answers);
    ASSERT_NE(editing, nullptr);
    editing->cmdClose()->click();
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    // The credits window runs until it is closed: the user's steps run once it is shown.
    bool ran = false;
    AnswerWindows windows;
    windows.file = QStringLiteral(QL_ROAD_DIR "/demo-credits.v11");
    ShownWindows manager([&](QWidget* window) {
        auto* credits = qobject_cast<FESRManager*>(window);
        if (!credits || ran)
            return;
        EXPECT_EQ(credits, FESRManager::Current());
        ran = true;
        credits->findChild<QPushButton*>(QStringLiteral("cmdRead"))->click();
        credits->close();
    });
    main->action(QStringLiteral("mnuToolsESRManager"))->trigger();
    ASSERT_TRUE(ran);
    // The demo has its ESR account: the file is read at once, and the user is told so.
    EXPECT_EQ(prompts(answers), QStringLiteral("Information: 2 Zahlungen wurden gelesen."));
    EXPECT_EQ(rows(QStringLiteral("SELECT ESR_DebitorId, ESR_Amount FROM ESRPayments WHERE "
                                  "ESR_TransactionType<>'AC' ORDER BY ESR_Id")),
              QStringLiteral("2:123.45,2:80"));
    EXPECT_TRUE(windows.others.isEmpty()) << windows.others.join(u'|').toStdString();
    modMain::Shutdown();
}

// With no printer installed, the printer dialog's PDF file takes the report: the payments list
// of the editing window, written as PDF and read back.
TEST(Road, ReportWrittenAsPdfWithoutAPrinter) {
    TempHome home;
    makeDemoHome(home.path());
    ScopedMessageAnswers answers;
    frmEditPayments* editing = startOnDemoHome(answers);
    ASSERT_NE(editing, nullptr);
    enterPayments(editing, {{QStringLiteral("CH2300700110012345678"), QStringLiteral("BANK"), "75"}});
    ASSERT_EQ(prompts(answers), QString());
    // No CUPS server answers here: the dialog knows no printer.
    qputenv("CUPS_SERVER", QFile::encodeName(home.file(QStringLiteral("no-cups"))));
    qputenv("QUILLORA_TEST_PRINT_DIALOG", "1");
    const QString pdf = home.file(QStringLiteral("Zahlungen.pdf"));
    QStringList printers;
    ShownWindows shown([&](QWidget* w) {
        if (auto* type = qobject_cast<frmIoPrintListType*>(w)) {
            type->cmdOk()->click();
        } else if (auto* d = qobject_cast<QPrintDialog*>(w)) {
            auto* list = d->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* file = d->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (!list || !file) {
                d->reject();
                return;
            }
            for (int i = 0; i < list->count(); ++i)
                printers << list->itemText(i);
            list->setCurrentIndex(list->count() - 1);
            file->setText(pdf);
            d->accept();
        }
    });
    editing->PrintCurrentList();
    qunsetenv("QUILLORA_TEST_PRINT_DIALOG");
    qunsetenv("CUPS_SERVER");
    // The dialog's only choice is its PDF file.
    EXPECT_EQ(printers.size(), 1) << printers.join(u'|').toStdString();
    EXPECT_EQ(prompts(answers), QString());
    ASSERT_TRUE(QFileInfo::exists(pdf));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(content.contains(QStringLiteral("Garage am See"))) << content.toStdString();
    EXPECT_TRUE(content.contains(QStringLiteral("75.00"))) << content.toStdString();
    modMain::Shutdown();
}
