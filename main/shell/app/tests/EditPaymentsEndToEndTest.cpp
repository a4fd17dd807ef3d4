// The program on the demo home as a user works with it: the payment editing window opened
// from the main window, a red slip and a bank transfer entered in the entry dialog, both
// listed with their total, and the detailed list printed to a PDF that is read back.

#include "AppTestSupport.h"
#include "BankSlips.h"
#include "FPayFrame.h"
#include "ListGrid.h"
#include "PayEntryControl.h"
#include "PdfText.h"
#include "PostalSlips.h"
#include "ScopedLocaleOverride.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "SlipControls.h"
#include "ctlIPI.h"
#include "frmEditPayments.h"
#include "frmIoPrint.h"
#include "frmIoPrintListType.h"
#include "modGlobalWindows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace {

// Types the text into the slip's box. A place ("8800 Thalwil") is pasted: typed, the space
// after the ZIP opens the place picker.
void type(QWidget* slip, const char* name, const QString& text) {
    auto* box = slip->findChild<QLineEdit*>(QLatin1String(name));
    ASSERT_NE(box, nullptr) << name;
    box->setFocus();
    box->selectAll(); // as entering a box does: what it shows is typed over
    if (QByteArray(name).endsWith("_Location")) {
        box->insert(text);
        return;
    }
    // Key clicks know only ASCII; other letters come in as typed text does.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(box, c.toLatin1());
        else
            box->insert(QString(c));
    }
}

// Enters one payment in the dialog the Add button opens, as it shows.
void enterPayment(frmEditPayments* w, std::function<void(FPayFrame&)> fill) {
    bool entered = false;
    ShownWindows shown([&](QWidget* window) {
        auto* f = qobject_cast<FPayFrame*>(window);
        if (!f || entered)
            return;
        entered = true;
        EXPECT_EQ(f, w->PayFrame());
        fill(*f);
        f->cmdOk()->click();
        if (f->isVisible())
            f->cmdCancel()->click(); // refused: the checks below tell
    });
    w->cmdAdd()->click();
    EXPECT_TRUE(entered);
}

class EditPaymentsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        registerCtlIPI();
        BankSlips::RegisterBankSlips();
        PostalSlips::RegisterPostalSlips();
    }
    void TearDown() override {
        frmIoPrint::setPrinterDialog({});
        modMain::Shutdown();
        for (const QString& id : {SlipControls::ProgIdPaybillRed, SlipControls::ProgIdPaybillBlue,
                                  SlipControls::ProgIdZA, SlipControls::ProgIdAUS,
                                  SlipControls::ProgIdBAC, SlipControls::ProgIdBANK})
            SlipControls::UnregisterSlipControl(id);
    }
};

} // namespace

TEST_F(EditPaymentsEndToEnd, TwoPaymentsEnteredListedAndPrinted) {
    // A Swiss user's number format.
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
    locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
    locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    auto* picture = main->findChild<QLabel*>(QStringLiteral("imgEditPayments"));
    ASSERT_NE(picture, nullptr);
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(5, 5));
    auto* w = qobject_cast<frmEditPayments*>(modGlobal::GetWorkWindow(1));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->RowCount(0), 0);
    ASSERT_TRUE(w->cmdAdd()->isEnabled());

    ScopedMessageAnswers answers;
    // A red slip to a postal account, paid from the postal debit account.
    enterPayment(w, [](FPayFrame& f) {
        f.cbosUSDAccountNr()->setCurrentIndex(
            f.cbosUSDAccountNr()->findText(QStringLiteral("80-12345-6"), Qt::MatchStartsWith));
        f.SelectDebitAccount(f.cbosUSDAccountNr()->currentText());
        ASSERT_TRUE(f.SetPayType(QStringLiteral("ES")));
        PayEntryControl* slip = f.PayEntry();
        type(slip, "txtCRE_PostAccountNr", QStringLiteral("85-4444-2"));
        type(slip, "txtBNK_Name", QStringLiteral("Turnverein Bern"));
        type(slip, "txtBNK_Location", QStringLiteral("3011 Bern"));
        type(slip, "txtPAY_AmountCHF", QStringLiteral("1234"));
        type(slip, "txtAmountCents", QStringLiteral("05"));
    });
    ASSERT_EQ(w->RowCount(0), 1);
    // A bank transfer from the bank debit account.
    enterPayment(w, [](FPayFrame& f) {
        f.cbosUSDAccountNr()->setCurrentIndex(
            f.cbosUSDAccountNr()->findData(QStringLiteral("CH2300700110012345678")));
        f.SelectDebitAccount(f.cbosUSDAccountNrText());
        ASSERT_TRUE(f.SetPayType(QStringLiteral("BANK")));
        PayEntryControl* slip = f.PayEntry();
        type(slip, "txtCRE_BankAccountNr", QStringLiteral("CH9300762011623852957"));
        type(slip, "txtCRE_Name", QStringLiteral("Garage Zürichsee"));
        type(slip, "txtCRE_Location", QStringLiteral("8800 Thalwil"));
        type(slip, "txtBNK_ClearingNr", QStringLiteral("700"));
        type(slip, "txtPAY_AmountCHF", QStringLiteral("75"));
    });
    for (const auto& r : answers.requests())
        ADD_FAILURE() << "message: " << r.title.toStdString() << ": " << r.prompt.toStdString();
    ASSERT_EQ(w->RowCount(0), 2);
    EXPECT_EQ(w->grid(0)->Rows(), 2);
    const QString total = w->totalBox(0)->toPlainText();
    EXPECT_TRUE(total.startsWith(QStringLiteral(" 2  Zahlungen  Total CHF  1'309.05\t")))
        << total.toStdString();
    // Only the bank payment under "Bank", with its amount.
    w->option(0, EditPaymentsQueries::AccountKind::Bank)->click();
    EXPECT_EQ(w->RowCount(0), 1);
    EXPECT_TRUE(w->totalBox(0)->toPlainText().contains(QStringLiteral("75.00")));
    w->option(0, EditPaymentsQueries::AccountKind::All)->click();
    EXPECT_EQ(w->RowCount(0), 2);

    // The detailed list, printed to a PDF.
    const QString pdf = home.path() + QStringLiteral("/payments.pdf");
    frmIoPrint::setPrinterDialog([pdf](QPrinter& printer, int, bool& selection) {
        selection = false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    bool chosen = false;
    ShownWindows shown([&](QWidget* window) {
        if (auto* dialog = qobject_cast<frmIoPrintListType*>(window)) {
            chosen = true;
            dialog->optDetails()->setChecked(true);
            dialog->cmdOk()->click();
        }
    });
    w->action(QStringLiteral("mnuFilePrint"))->trigger();
    EXPECT_TRUE(chosen);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = pdfText(pdf);
    for (const char* expected :
         {"Turnverein Bern", "85-4444-2", "Garage Zürichsee", "CH93 0076 2011 6238 5295 7"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1'234.05"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("75.00")));
}
