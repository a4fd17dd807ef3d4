// The payment reminder as the program calls it: once at start-up when payments are due, and
// on every activation of the main and the payment editing window, whose status-bar panel
// "PaymentReminder" it shows or hides. The day is the reminder's clock, set by the test.

#include "AppTestSupport.h"
#include "DbResources.h"
#include "FRemindPayments.h"
#include "PaymentReminder.h"
#include "ShownWindows.h"
#include "modGlobalWindows.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include <sqlite3.h>

namespace {

// One released payment of the demo client's postal account, due on 14 March 2001.
void addDuePayment(const QString& database) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.toUtf8().constData(), &db), SQLITE_OK);
    registerDatabaseFunctions(db);
    const char* sql =
        "INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_CountryCode, PAY_CurrencyCode, "
        "PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, "
        "PAY_AmountInCHF, PAY_Beneficiary1, PAY_Beneficiary2, PAY_UUID) VALUES (1, 1, 'CH', "
        "'CHF', 2, 102, 3, '2001-03-14 00:00:00', 99.5, 0, -1, '', '', 'R1');";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

class ReminderHooks : public ::testing::Test {
protected:
    void SetUp() override {
        previous = PaymentReminder::SetClock([this] { return today; });
    }
    void TearDown() override { PaymentReminder::SetClock(std::move(previous)); }

    // Starts the program; the reminder, when it opens, is closed with its Close button.
    bool startAndCountReminders(int& shown) {
        ShownWindows watch([&](QWidget* w) {
            if (auto* reminder = qobject_cast<FRemindPayments*>(w)) {
                ++shown;
                reminder->cmdClose()->click();
            }
        });
        return AppHome::start();
    }
    static QLabel* panel(QWidget* window) {
        return window->findChild<QStatusBar*>(QStringLiteral("stbStatusBar"))
            ->findChild<QLabel*>(QStringLiteral("PaymentReminder"));
    }

    QDate today{2001, 3, 13};
    PaymentReminder::Clock previous;
};

TEST_F(ReminderHooks, StartUpRemindsOnlyWhenPaymentsAreDue) {
    {
        AppHome home;
        AppHome::setUser(QStringLiteral("RemindPayments"), 1);
        int shown = 0;
        ASSERT_TRUE(startAndCountReminders(shown));
        EXPECT_EQ(shown, 0) << "the demo payments are not due on 13 March 2001";
    }
    {
        AppHome home;
        AppHome::setUser(QStringLiteral("RemindPayments"), 1);
        addDuePayment(home.database());
        int shown = 0;
        ASSERT_TRUE(startAndCountReminders(shown));
        EXPECT_EQ(shown, 1);
        // Switched off, the reminder stays closed.
        modMain::Shutdown();
        AppHome::setUser(QStringLiteral("RemindPayments"), 0);
        shown = 0;
        ASSERT_TRUE(startAndCountReminders(shown));
        EXPECT_EQ(shown, 0);
    }
}

TEST_F(ReminderHooks, ActivationOfTheMainAndEditingWindowsSetsTheirPanel) {
    AppHome home;
    AppHome::setUser(QStringLiteral("RemindPayments"), 1);
    addDuePayment(home.database());
    int shown = 0;
    ASSERT_TRUE(startAndCountReminders(shown));
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    QApplication::setActiveWindow(main);
    QApplication::processEvents();
    EXPECT_FALSE(panel(main)->isHidden()) << "a payment is due tomorrow";
    today = QDate(2001, 3, 1); // nothing due within a day
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(main);
    QApplication::processEvents();
    EXPECT_TRUE(panel(main)->isHidden());

    today = QDate(2001, 3, 13);
    ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::EditPaymentsIndex));
    QWidget* editing = modGlobal::GetWorkWindow(modGlobal::EditPaymentsIndex);
    ASSERT_NE(editing, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(panel(editing)->isHidden());
    today = QDate(2001, 3, 1);
    ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::MainWindowIndex));
    ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::EditPaymentsIndex));
    QApplication::processEvents();
    EXPECT_TRUE(panel(editing)->isHidden());
}

} // namespace
