/*
 * Checks the date rules for payments at two levels: the calculation on a QDate, and the box check
 * that reads typed text, reports through a message and rewrites the box. Today's date is passed
 * in, so the results do not depend on the clock. The box tests share a fixture that fixes locale
 * and language, because dates and messages are compared as strings. A ScopedMessageAnswers object
 * counts the messages and has to exist before the check runs.
 */
#include "modCheck.h"

#include "MDateFunctions.h"
#include "ScopedLocaleOverride.h"
#include "ScopedMessageAnswers.h"
#include "TempHome.h"
#include "modResourceString.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace modCheck;

namespace {

// Expected texts come from the program's own formatter instead of literals, so a case does not
// depend on the date pattern. Call it while the fixture's locale override is alive.
QString shown(const QDate& d) {
    return MDateFunctions::FormatDate(Variant(Variant::naive(d)));
}

class ExecutionDateTest : public ::testing::Test {
protected:
    // The language is not tied to the fixture object: it is English while a test runs, and
    // TearDown sets German even where the body switched it.
    void SetUp() override { modResourceString::SetLanguage(modResourceString::LanguageEnglish); }
    void TearDown() override { modResourceString::SetLanguage(modResourceString::LanguageGerman); }

    TempHome home;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
};

} // namespace

// The function answers whether the date is allowed and moves a weekend date to Monday through its
// reference argument. The limit is the same day next year, moved back to Friday from a weekend:
// from Friday 8 March 2024 the last good date is 7 March 2025.
TEST(PostalExecutionDate, WeekendsAndTheOneYearLimit) {
    struct Case {
        QDate today;
        QDate date;
        bool valid;
        QDate moved;
    } cases[] = {
        // Wednesday 6 March 2024: limit Thursday 6 March 2025.
        {QDate(2024, 3, 6), QDate(2024, 3, 9), true, QDate(2024, 3, 11)},  // Saturday
        {QDate(2024, 3, 6), QDate(2024, 3, 10), true, QDate(2024, 3, 11)}, // Sunday
        {QDate(2024, 3, 6), QDate(2024, 3, 8), true, QDate(2024, 3, 8)},
        {QDate(2024, 3, 6), QDate(2025, 3, 6), true, QDate(2025, 3, 6)},
        {QDate(2024, 3, 6), QDate(2025, 3, 7), false, QDate(2025, 3, 7)},
        {QDate(2024, 3, 6), QDate(2025, 4, 7), false, QDate(2025, 4, 7)}, // thirteen months
        // Saturday 9 March 2024: the limit Sunday 9 March 2025 moves back to Friday 7 March.
        {QDate(2024, 3, 9), QDate(2025, 3, 7), true, QDate(2025, 3, 7)},
        {QDate(2024, 3, 9), QDate(2025, 3, 8), false, QDate(2025, 3, 10)},
        // Friday 8 March 2024: the limit Saturday 8 March 2025 moves back to Friday 7 March.
        {QDate(2024, 3, 8), QDate(2025, 3, 7), true, QDate(2025, 3, 7)},
        {QDate(2024, 3, 8), QDate(2025, 3, 8), false, QDate(2025, 3, 10)},
        // 29 February: the limit is 28 February of the next year (a Friday).
        {QDate(2024, 2, 29), QDate(2025, 2, 28), true, QDate(2025, 2, 28)},
        {QDate(2024, 2, 29), QDate(2025, 3, 1), false, QDate(2025, 3, 3)},
    };
    for (const auto& c : cases) {
        QDate d = c.date;
        EXPECT_EQ(AdjustPostalExecutionDate(d, c.today), c.valid)
            << c.today.toString(Qt::ISODate).toStdString() << " "
            << c.date.toString(Qt::ISODate).toStdString();
        // The move is checked for refused dates too: from 8 March 2024, Saturday 8 March 2025 is
        // refused and still becomes Monday 10 March.
        EXPECT_EQ(d, c.moved);
    }
}

// A refused text stays as typed; an accepted date comes back in the formatter's form. Sunday 6
// April 2025 is too late for a postal payment and stays in the box unmoved, although the
// calculation moves refused dates too. An empty box is good for postal payments only.
TEST_F(ExecutionDateTest, MessagesAndRewrittenBoxes) {
    const QDate today(2024, 3, 6);
    struct Case {
        QString typed;
        bool postal;
        bool valid;
        int message; // 0: none
        QString after;
    } cases[] = {
        {shown(today), false, true, 0, shown(today)},
        {shown(today), true, true, 0, shown(today)},
        {QStringLiteral("6.3.24"), false, true, 0, shown(today)},
        {QStringLiteral("6.3.2024 14:30"), false, true, 0, shown(today)}, // time dropped
        {shown(today.addDays(-1)), false, false, 1474, shown(today.addDays(-1))},
        {shown(today.addDays(-1)), true, false, 1474, shown(today.addDays(-1))},
        {shown(QDate(2024, 3, 9)), false, true, 0, shown(QDate(2024, 3, 9))},
        {shown(QDate(2024, 3, 9)), true, true, 0, shown(QDate(2024, 3, 11))},
        {shown(QDate(2025, 4, 6)), true, false, 1473, shown(QDate(2025, 4, 6))},
        {shown(QDate(2025, 4, 6)), false, true, 0, shown(QDate(2025, 4, 6))},
        {QStringLiteral("31.4.2024"), false, false, 1475, QStringLiteral("31.4.2024")},
        {QStringLiteral("morgen"), true, false, 1475, QStringLiteral("morgen")},
        {QString(), true, true, 0, QString()},
        {QString(), false, false, 1475, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + (c.postal ? " postal" : ""));
        QLineEdit box;
        box.setText(c.typed);
        // A fresh object for each case, so the counts below start at zero.
        ScopedMessageAnswers answers;
        EXPECT_EQ(ValidateExecutionDate(&box, c.postal, today), c.valid);
        EXPECT_EQ(box.text(), c.after);
        if (c.message == 0) {
            EXPECT_EQ(answers.count(), 0);
        } else {
            // ASSERT, not EXPECT: last() needs a recorded message, and a failure here leaves the
            // test before it is read.
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(int16_t(c.message)));
            EXPECT_EQ(answers.last().title, QStringLiteral("Data is not complete"));
            EXPECT_EQ(answers.last().style, MQLGlobal::vbInformation | MQLGlobal::vbOKOnly);
        }
    }
}

// English and German texts are compared word for word, French and Italian ones need only exist.
// The body ends in Italian, which TearDown undoes.
TEST_F(ExecutionDateTest, MessageTextsInEveryLanguage) {
    const std::pair<int16_t, QString> english[] = {
        {1474, QStringLiteral("The date you entered has already passed. Please enter a new date "
                              "(Today or later).")},
        {1473, QStringLiteral(
                   "The execution date of post office payments may not exceed one year's delay.")},
        {1475, QStringLiteral("Date format is bad or invalid.")},
    };
    for (const auto& [number, text] : english)
        EXPECT_EQ(modResourceString::GetResText(number), text) << number;
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    EXPECT_EQ(modResourceString::GetResText(1474),
              QStringLiteral("Das eingebene Datum ist bereits abgelaufen. Geben Sie ein Datum ab "
                             "heute ein."));
    EXPECT_EQ(modResourceString::GetResText(1473),
              QString::fromUtf8("Für Post-Zahlungen darf das Datum nicht weiter als ein Jahr in "
                                "der Zukunft liegen."));
    for (int16_t language :
         {modResourceString::LanguageFrench, modResourceString::LanguageItalian}) {
        modResourceString::SetLanguage(language);
        for (int16_t number : {1473, 1474, 1475, 1476, 1519})
            EXPECT_FALSE(modResourceString::GetResText(number).isEmpty()) << language << number;
    }
}

TEST_F(ExecutionDateTest, CancelButtonWithTheFocusSkipsTheCheckAndAMessageRefocusesTheBox) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QLineEdit(&window);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &window);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* other = new QPushButton(QStringLiteral("OK"), &window);
    layout->addWidget(box);
    layout->addWidget(cancel);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    cancel->setFocus();
    // focusWidget() is null while no window of the application is active; the test is then
    // skipped, as its first step needs the focus on Cancel.
    if (QApplication::focusWidget() != cancel)
        GTEST_SKIP() << "the platform gives no focus to an offscreen window";

    box->setText(QStringLiteral("no date"));
    ScopedMessageAnswers answers;
    // The silent path still answers false, so a caller cannot take a skipped check for a good
    // date.
    EXPECT_FALSE(ValidateExecutionDate(box, false, QDate(2024, 3, 6)));
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(box->text(), QStringLiteral("no date"));

    // The same text and date bring the message once the focus is elsewhere; the count was 0
    // before, so the 1 belongs to this call.
    other->setFocus();
    EXPECT_FALSE(ValidateExecutionDate(box, false, QDate(2024, 3, 6)));
    EXPECT_EQ(answers.count(), 1);
    // Once the window is active again after the message.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box; }));
}
