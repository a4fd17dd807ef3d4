/*
 * Opens the frmCreateOrder dialog through Execute, acts on it while it is shown, and checks the
 * returned code and the name passed in and out. The name prefills the text box; after OK it holds
 * the typed text, after Cancel it is empty. Refusals are checked through the recorded message
 * texts, and one test saves a picture of the dialog in four languages. A last test needs no dialog
 * or database and checks the totals that clsStatisticOrder keeps by kind and currency.
 */
#include "AppError.h"
#include "OrdersFixture.h"
#include "ShownWindows.h"
#include "clsStatisticOrder.h"
#include "frmCreateOrder.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

using modResourceString::GetResText;

namespace {

class OlderDialogTest : public OrdersFixture {
protected:
    // Shows the form and returns its result, 1 for OK and 2 for Cancel. Execute blocks until the
    // form closes, so act runs from the window callback, which must be in place first.
    int16_t run(int16_t payType, QString& name, std::function<void(frmCreateOrder&)> act) {
        frmCreateOrder form;
        ShownWindows shown([&](QWidget* window) {
            // Other windows can be shown while the form is open; act is meant for the form alone.
            if (window != &form)
                return;
            act(form);
            // Ends a form that act left open, for example after a refused OK. Without this,
            // Execute would not return.
            if (form.isVisible())
                form.cmdCancel->click();
        });
        return form.Execute(payType, {{QStringLiteral("CHF"), Currency(), QStringLiteral("1.00")}},
                            2, name);
    }
    ScopedMessageAnswers answers;
};

TEST_F(OlderDialogTest, ANewNameIsKeptAnExistingOneRefusedCancelEmpties) {
    QString name = QStringLiteral("24030101");
    QString title;
    // The fixture's order of client 1 has this name: refused, then cancelled.
    EXPECT_EQ(run(1, name,
                  [&](frmCreateOrder& f) {
                      title = f.windowTitle();
                      EXPECT_EQ(f.txtORD_Description->text(), QStringLiteral("24030101"));
                      f.cmdOK->click();
                      EXPECT_TRUE(f.isVisible());
                  }),
              2);
    EXPECT_EQ(title, GetResText(334));
    EXPECT_EQ(name, QString()) << "Cancel leaves the name empty";
    ASSERT_EQ(answers.count(), 1);
    // The message text has a %1 placeholder, which is filled with the refused name in double
    // quotes.
    EXPECT_EQ(answers.last().prompt,
              GetResText(1578).replace(QStringLiteral("%1"), QStringLiteral("\"24030101\"")));

    EXPECT_EQ(run(2, name,
                  [&](frmCreateOrder& f) {
                      title = f.windowTitle();
                      f.txtORD_Description->setText(QStringLiteral(" Neu "));
                      f.cmdOK->click();
                  }),
              1);
    EXPECT_EQ(title, GetResText(335));
    // The blanks around the name are kept; nothing is trimmed.
    EXPECT_EQ(name, QStringLiteral(" Neu "));

    EXPECT_EQ(run(1, name,
                  [&](frmCreateOrder& f) {
                      f.txtORD_Description->clear();
                      f.cmdOK->click();
                      QTest::keyClick(&f, Qt::Key_Escape);
                  }),
              2);
    EXPECT_EQ(answers.last().prompt, GetResText(1717));
}

// The name is stored with the order: a character an order file cannot carry is refused on OK,
// naming the box, and nothing comes back.
TEST_F(OlderDialogTest, ANameAnOrderFileCannotCarryIsRefusedNamingTheBox) {
    QString name = QStringLiteral("alt");
    EXPECT_EQ(run(2, name,
                  [&](frmCreateOrder& f) {
                      // U+00AD is the soft hyphen, which is usually invisible, so the name looks
                      // like a plain "Neu" on the screen.
                      f.txtORD_Description->setText(QStringLiteral("Neu") + QChar(0x00AD));
                      f.cmdOK->click();
                      EXPECT_TRUE(f.isVisible());
                  }),
              2);
    ASSERT_EQ(answers.count(), 1);
    // The box is named by its label text, compared here without the colon and outer blanks.
    EXPECT_TRUE(answers.last().prompt.contains(GetResText(341).remove(u':').trimmed()))
        << answers.last().prompt.toStdString();
    EXPECT_EQ(name, QString());
}

TEST_F(OlderDialogTest, Screenshots) {
    const QString folder = QStringLiteral(QL_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    for (int16_t language : {7, 12, 16, 9}) {
        modResourceString::SetLanguage(language);
        // Set anew for each language, because the cancelled run before has emptied it.
        QString name = QStringLiteral("26121301");
        run(2, name, [&](frmCreateOrder& f) {
            EXPECT_TRUE(
                f.grab().save(folder + QStringLiteral("/frmCreateOrder-%1.png")
                                           .arg(modResourceString::LanguageLetter(language))));
        });
    }
}

TEST(StatisticOrderTest, TotalsPerKindAndCurrency) {
    clsStatisticOrder statistic;
    statistic.AddPayment(0, QStringLiteral("CHF"), Currency::fromUnits(10));
    statistic.AddPayment(4, QStringLiteral("EUR"), Currency::fromUnits(7));
    // Raw 5000 is half a franc, so the CHF total is 10 + 0.5 = 10.5, or raw 105000. The 7 EUR do
    // not count towards it.
    statistic.AddPayment(4, QStringLiteral("CHF"), Currency::fromRaw(5000));
    // Kinds 5 and -1 are out of range and throw. The count of 3 below shows that a refused payment
    // is not counted.
    EXPECT_THROW(statistic.AddPayment(5, QStringLiteral("CHF"), Currency::fromUnits(1)), AppError);
    EXPECT_THROW(statistic.AddPayment(-1, QStringLiteral("CHF"), Currency::fromUnits(1)), AppError);
    EXPECT_EQ(statistic.PaymentCount(), 3);
    EXPECT_EQ(statistic.TotalCHF(), Currency::fromRaw(105000));
    EXPECT_EQ(statistic.CurrenciesList().Count(), 2);
    EXPECT_EQ(statistic.CurrenciesList().Item(QStringLiteral("CHF"))->Total(),
              Currency::fromRaw(105000));
    // Kind 4 received EUR and CHF and so lists two currencies, while kind 0 received CHF only.
    EXPECT_EQ(statistic.KindList(4).Count(), 2);
    EXPECT_EQ(statistic.KindList(0).Count(), 1);
    EXPECT_EQ(statistic.Report(), QString());
    statistic.Initialize();
    EXPECT_EQ(statistic.PaymentCount(), 0);
    EXPECT_EQ(statistic.TotalCHF(), Currency());
    EXPECT_EQ(statistic.CurrenciesList().Count(), 0);
    EXPECT_EQ(statistic.KindList(4).Count(), 0);
}

} // namespace
