/*
 * Checks that the payment form ignores what Execute hands it, keeps its box lengths and fits into
 * the entry dialog. The first two tests need just the widget. IpiDialogTest also registers the
 * form, opens a database with a stored payment of type 8 and sets up the global session, which
 * TearDown resets. Its test also writes pictures into QL_SCREENSHOT_DIR.
 */
#include "ctlIPI.h"

#include "FPayFrame.h"
#include "JetRecordset.h"
#include "ScopedMessageAnswers.h"
#include "SlipControls.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modGlobalSession.h"
#include "modResourceString.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Recordset = std::shared_ptr<JetRecordset>;

// Name and text are joined so that a failed comparison shows which box changed.
QStringList boxTexts(const QWidget& w) {
    QStringList texts;
    for (const QLineEdit* box : w.findChildren<QLineEdit*>())
        texts << box->objectName() + "=" + box->text();
    return texts;
}

TEST(ctlIPI, ExecuteKeepsNothingAndChangesNothing) {
    ctlIPI form;
    form.findChild<QLineEdit*>("txtCRE_Name")->setText("Muster AG");
    const QStringList before = boxTexts(form);
    Recordset payments, templates;
    for (int16_t mode : {0, 1, 2, 4}) {
        bool ptm = false;
        // A copy, as Execute takes the mode by reference and the loop's value is needed for the
        // comparison.
        int16_t m = mode;
        form.Execute(payments, m, templates, ptm);
        EXPECT_EQ(form.Execute(payments, m, templates, ptm, Variant(true)), 0);
        EXPECT_EQ(m, mode);
    }
    EXPECT_EQ(boxTexts(form), before);
    EXPECT_TRUE(form.Enabled());
    // Disabling the form must reach the boxes inside it, which is checked on one of them.
    form.SetEnabled(false);
    EXPECT_FALSE(form.Enabled());
    EXPECT_FALSE(form.findChild<QLineEdit*>("txtCRE_Name")->isEnabled());
}

TEST(ctlIPI, BoxesKeepTheFormsLengths) {
    ctlIPI form;
    const struct {
        const char* name;
        int maxLength;
    } cases[] = {{"txtCRE_Name", 24},     {"txtCRE_Address1", 24},     {"txtCRE_Address2", 24},
                 {"txtCRE_Location", 24}, {"txtPAY_Beneficiary1", 20}, {"txtPAY_AmountCHF", 9},
                 {"txtAmountCents", 2}};
    for (const auto& c : cases) {
        auto* box = form.findChild<QLineEdit*>(c.name);
        // Has to stop the test on failure, since the next check dereferences the pointer.
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->maxLength(), c.maxLength) << c.name;
    }
    // every caption lies inside the form
    for (const QLabel* label : form.findChildren<QLabel*>())
        EXPECT_TRUE(form.rect().contains(label->geometry())) << label->text().toStdString();
}

// The dialog showing a stored IPI payment: typing in the form reports nothing to the dialog,
// and the screenshots of the form in German and French are written for review.
class IpiDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialog can create the form only once its factory is registered, so this precedes any
        // FPayFrame.
        registerCtlIPI();
        if (!db.Initialize(data.path(), QString(), "admin", QString(), true, false) ||
            !db.OpenDatabase(true, false, true))
            throw std::runtime_error("database not opened");
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, "Muster AG");
        ASSERT_TRUE(modGlobal::RebuildUserDebitors(0));
        // Type 8 is the value ctlIPI::SavePayment writes; the test expects the dialog to answer it
        // with the tag "IPI".
        ASSERT_TRUE(db.Execute("INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_Type, "
                               "PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF) VALUES "
                               "(50, 2, 8, 281, 1, '2026-12-31 00:00:00', 100)"));
        // The inner join yields payment 50 only if debitor 2 is in UserDebitors, so the debit
        // accounts are rebuilt beforehand.
        ASSERT_TRUE(db.OpenRecordset(payments,
                                     "SELECT Payments.*, UserDebitors.USD_AccountNr FROM "
                                     "Payments INNER JOIN UserDebitors ON PAY_DebitorId = "
                                     "USD_DebitorId WHERE PAY_Id = 50",
                                     2));
    }
    void TearDown() override {
        SlipControls::UnregisterSlipControl(SlipControls::ProgIdIPI);
        // The test ends in French, so German is put back for the tests that follow.
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        modGlobal::ResetSession();
    }
    // Members are destroyed in reverse order: the recordset first, then the database object, then
    // the test data beneath it.
    TestDatabase data{TestDatabase::basicFixture()};
    clsDatabase db;
    Recordset payments;
};

TEST_F(IpiDialogTest, StoredIpiPaymentIsShownOnTheForm) {
    const struct {
        int16_t language;
        const char* file;
    } cases[] = {{modResourceString::LanguageGerman, "FPayFrame_IPI_de.png"},
                 {modResourceString::LanguageFrench, "FPayFrame_IPI_fr.png"}};
    QDir().mkpath(QL_SCREENSHOT_DIR);
    for (const auto& c : cases) {
        // Set before the dialog is built, so that each pass gets a dialog of its own in that
        // language.
        modResourceString::SetLanguage(c.language);
        FPayFrame f;
        Recordset none;
        ScopedMessageAnswers answers;
        ASSERT_TRUE(f.Load(payments, 1, none, false));
        EXPECT_EQ(f.PayTypeTag(), "IPI");
        ASSERT_NE(dynamic_cast<ctlIPI*>(f.PayEntry()), nullptr);
        EXPECT_TRUE(f.windowTitle().endsWith(" - International Payment Instruction"));
        f.show();
        auto* name = f.PayEntry()->findChild<QLineEdit*>("txtCRE_Name");
        name->setText("Muster AG");
        // setText does not emit textEdited, so the signal a typing user would cause is sent by
        // hand; DataEntered must stay false even then.
        emit name->textEdited("Muster AG");
        EXPECT_FALSE(f.DataEntered());
        // the form lies inside the dialog, above the texts and buttons
        const QRect slip = f.PayEntry()->geometry();
        EXPECT_TRUE(f.rect().contains(slip));
        // The combo box's position counts from its own parent, so it is mapped into the dialog's
        // coordinates before comparing.
        EXPECT_LT(slip.bottom(), f.cbosBookingText()->mapTo(&f, QPoint(0, 0)).y());
        EXPECT_TRUE(f.grab().save(QString(QL_SCREENSHOT_DIR) + "/" + c.file));
        // the form alone at three times its size, for a close look at the small print
        QImage zoom(f.PayEntry()->size() * 3, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so it is filled before the form is painted on it.
        zoom.fill(Qt::white);
        QPainter painter(&zoom);
        painter.scale(3, 3);
        f.PayEntry()->render(&painter);
        // Painting must be finished before the image is saved.
        painter.end();
        EXPECT_TRUE(zoom.save(QString(QL_SCREENSHOT_DIR) + "/zoom_" + c.file));
        EXPECT_EQ(answers.count(), 0);
        f.done(0);
    }
}

} // namespace
