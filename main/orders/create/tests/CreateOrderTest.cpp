/*
 * Creates orders from payments through CreateOrderFromPayments and compares the rows it writes to
 * Orders, SubOrders and Payments. The helper create selects released payments, lets a lambda fill
 * the dialog and presses OK; rows come back as text with the columns separated by bars. Where
 * nothing may change, everything takes a snapshot before and after. The current order type is
 * shared state in MCreateOrder, so tests of the default file set it first. Further tests cover the
 * next order name, file names, taking payments out of an order and the bank's plug-in.
 */
#include "OrdersFixture.h"

#include "MQLGlobal.h"
#include "PluginFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <sqlite3.h>

using MCreateOrder::CreateOrderFromPayments;
using modResourceString::GetResText;

namespace {

class CreateOrderTest : public OrdersFixture {
protected:
    // Creates an order from the payments through the dialog; act fills the dialog before OK.
    int32_t create(const QList<int>& ids, std::function<void(FCreateOrder&)> act = {},
                   bool diskette = false) {
        // Read afresh on each call, so a second order in the same test sees the payments' current
        // states.
        rs = released();
        selection = select(rs, ids);
        DialogAnswer answering([act](FCreateOrder& dialog) {
            if (act)
                act(dialog);
            dialog.cmdOK->click();
        });
        // The empty path and the 0 stand for a normal order; the import test passes a file and a
        // type there instead.
        return CreateOrderFromPayments(rs, &selection, transmitNow, diskette, options, QString(),
                                       0);
    }
    // An empty last column leaves a bar at the end of the text, as for an order with no original
    // file.
    QString orderRow(int32_t id) {
        return rows(QStringLiteral("SELECT ORD_ClientId, ORD_Description, ORD_TotPayments, "
                                   "ORD_TotAmountCHF, ORD_State, ORD_Type, ORD_FileName, "
                                   "ORD_OriginalFileName FROM Orders WHERE ORD_Id=%1;")
                        .arg(id))
            .join(u'\n');
    }
    QStringList subOrders(int32_t id) {
        return rows(QStringLiteral("SELECT SOD_DueDate, SOD_CurrencyCode, SOD_DebitorId, "
                                   "SOD_TaxAccountNr, SOD_ReferenceId, SOD_TotAmount FROM "
                                   "SubOrders WHERE SOD_OrderId=%1 ORDER BY SOD_Id;")
                        .arg(id));
    }
    // PAY_Id|PAY_State|PAY_DueDate|PAY_SubOrderId of the payments.
    QStringList payments(const QString& ids) {
        return rows(QStringLiteral("SELECT PAY_Id, PAY_State, PAY_DueDate, PAY_SubOrderId FROM "
                                   "Payments WHERE PAY_Id IN (%1) ORDER BY PAY_Id;")
                        .arg(ids));
    }
    // Takes all columns of the three tables in a fixed order, so a single changed value makes two
    // snapshots differ.
    QStringList everything() {
        QStringList all = rows(QStringLiteral("SELECT * FROM Orders ORDER BY ORD_Id;"));
        all += rows(QStringLiteral("SELECT * FROM SubOrders ORDER BY SOD_Id;"));
        all += rows(QStringLiteral("SELECT * FROM Payments ORDER BY PAY_Id;"));
        return all;
    }

    std::shared_ptr<JetRecordset> rs;
    MCreateOrder::Selection selection;
    // Goes in and comes out: a finished order sets it from the transmit box, while a cancelled or
    // failed one leaves it alone.
    bool transmitNow = false;
    int32_t options = 0;
    ScopedMessageAnswers answers;
};

TEST_F(CreateOrderTest, OneBankPaymentMakesADtaOrderWithOneBareSubOrder) {
    const int32_t id = create({3}, [](FCreateOrder& d) { d.chkTransmitOrder->setChecked(true); });
    ASSERT_GT(id, 1);
    EXPECT_EQ(answers.count(), 0);
    // One name, today(1), serves as the order's description and as the stem of its file. Type 0 is
    // stored, and the last column is empty as nothing was imported.
    EXPECT_EQ(orderRow(id),
              QStringLiteral("1|%1|1|1234.55|1|0|%2/%1.dta|").arg(today(1), dtaFolder));
    const QStringList subs =
        rows(QStringLiteral("SELECT SOD_Id, SOD_DueDate, SOD_CurrencyCode, SOD_DebitorId FROM "
                            "SubOrders WHERE SOD_OrderId=%1;")
                 .arg(id));
    ASSERT_EQ(subs.size(), 1);
    const QString subId = subs.first().section(u'|', 0, 0);
    // Due date, currency and debitor stay empty in a bank order's sub-order; the payment keeps its
    // own date.
    EXPECT_EQ(subs.first(), subId + QStringLiteral("|||"));
    EXPECT_EQ(payments(QStringLiteral("3")),
              QStringList{QStringLiteral("3|4|2024-04-02 00:00:00|") + subId});
    EXPECT_TRUE(transmitNow);
    EXPECT_EQ(options & MCreateOrder::OptionTransmitNow, MCreateOrder::OptionTransmitNow);
    EXPECT_EQ(MCreateOrder::CurrentOrderType(), 0);
}

// Payments 20 to 23 cover two due dates in two currencies each, so 2 x 2 gives four sub-orders.
// The stored order type is 1 while CurrentOrderType says 3: the two use different numbers.
TEST_F(CreateOrderTest, PostalPaymentsGetOneSubOrderPerDueDateAndCurrency) {
    transmitNow = true; // left alone only when no order is made
    const int32_t id = create({20, 21, 22, 23});
    ASSERT_GT(id, 0);
    EXPECT_FALSE(transmitNow);
    // Foreign-currency amounts count in the number of payments, not in the CHF total.
    EXPECT_EQ(orderRow(id),
              QStringLiteral("1|%1|4|40.3|1|1|%2/%1.ezag|").arg(today(1), ezagFolder));
    EXPECT_EQ(subOrders(id),
              (QStringList{QStringLiteral("2030-05-06 00:00:00|CHF|1|80-12345-6||0"),
                           QStringLiteral("2030-05-06 00:00:00|EUR|1|80-12345-6||0"),
                           QStringLiteral("2030-05-13 00:00:00|CHF|1|80-12345-6||0"),
                           QStringLiteral("2030-05-13 00:00:00|EUR|1|80-12345-6||0")}));
    // Each payment points to the sub-order of its own date and currency.
    EXPECT_EQ(rows(QStringLiteral("SELECT PAY_Id, PAY_State FROM Payments INNER JOIN SubOrders "
                                  "ON PAY_SubOrderId = SOD_Id WHERE SOD_OrderId=%1 AND "
                                  "SOD_DueDate = PAY_DueDate AND SOD_CurrencyCode = "
                                  "PAY_CurrencyCode ORDER BY PAY_Id;")
                       .arg(id)),
              (QStringList{"20|4", "21|4", "22|4", "23|4"}));
    EXPECT_EQ(MCreateOrder::CurrentOrderType(), 3);
}

// One entered date replaces the payments' two dates, so only the currencies still separate them:
// two sub-orders instead of four.
TEST_F(CreateOrderTest, ADueDateFromTheDialogGivesOneSubOrderPerCurrency) {
    const QDate due = futureWeekday();
    const int32_t id = create({20, 21, 22, 23}, [&](FCreateOrder& d) {
        d.txtORD_DueDate->setText(due.toString(QStringLiteral("dd.MM.yyyy")));
    });
    ASSERT_GT(id, 0);
    const QString date = due.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    EXPECT_EQ(subOrders(id), (QStringList{date + QStringLiteral("|CHF|1|80-12345-6||0"),
                                          date + QStringLiteral("|EUR|1|80-12345-6||0")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT PAY_DueDate FROM Payments WHERE PAY_Id IN "
                                  "(20, 21, 22, 23);")),
              QStringList{date});
    EXPECT_TRUE(options & MCreateOrder::OptionDueDate);
}

TEST_F(CreateOrderTest, ABankDueDateIsWrittenIntoEveryPayment) {
    const QDate due = futureWeekday();
    const int32_t id = create({3, 4}, [&](FCreateOrder& d) {
        d.txtORD_DueDate->setText(due.toString(QStringLiteral("dd.MM.yyyy")));
    });
    ASSERT_GT(id, 0);
    const QString date = due.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    // Joined with commas so that a second sub-order would spoil the comparison; a bank order has
    // just one here, even for two payments.
    const QString sub =
        rows(QStringLiteral("SELECT SOD_Id FROM SubOrders WHERE SOD_OrderId=%1;").arg(id))
            .join(u',');
    EXPECT_EQ(payments(QStringLiteral("3, 4")),
              (QStringList{QStringLiteral("3|4|%1|%2").arg(date, sub),
                           QStringLiteral("4|4|%1|%2").arg(date, sub)}));
}

TEST_F(CreateOrderTest, AFailingSubOrderLeavesNothingBehind) {
    // The database refuses the second sub-order, after the order row, the first sub-order and
    // the first payments were written.
    sqlite3* c = testDb.openConnection();
    ASSERT_EQ(
        sqlite3_exec(c,
                     "CREATE TRIGGER refuse_eur BEFORE INSERT ON SubOrders WHEN "
                     "NEW.SOD_CurrencyCode = 'EUR' BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(c);
    const QStringList before = everything();
    transmitNow = true;
    EXPECT_EQ(create({20, 21, 22, 23}), 0);
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(transmitNow);
    ASSERT_EQ(answers.count(), 1);
    // Only the first line of text 21300 is compared, whether the break is a real newline or a
    // backslash and an n; what follows it may vary.
    EXPECT_TRUE(answers.last().prompt.startsWith(
        GetResText(21300).section(QStringLiteral("\\n"), 0, 0).section(u'\n', 0, 0)));
    // The failed attempt leaves the payments usable: the next order takes them.
    ASSERT_EQ(rows(QStringLiteral("SELECT PAY_State FROM Payments WHERE PAY_Id=20;")),
              QStringList{"3"});
}

// Creating an order inside a caller's transaction must not commit that transaction, or the
// rollback here would come too late.
TEST_F(CreateOrderTest, ACallersRollbackTakesTheOrderBack) {
    const QStringList before = everything();
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_GT(create({3}), 0);
    ASSERT_TRUE(db.Rollback());
    EXPECT_EQ(everything(), before);
}

// One selection that must be refused before the dialog opens, with the number of the message text
// expected.
struct Refusal {
    const char* name;
    QList<int> ids;
    bool diskette;
    bool withoutIdentifications;
    int16_t message;
};

class CreateOrderRefusalTest : public CreateOrderTest,
                               public ::testing::WithParamInterface<Refusal> {};

TEST_P(CreateOrderRefusalTest, RefusesWithItsMessageAndWritesNothing) {
    const Refusal& r = GetParam();
    if (r.withoutIdentifications) {
        // Emptied before the snapshot, so that this deletion does not count as a change.
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE * FROM Telekurs;")));
    }
    const QStringList before = everything();
    rs = released();
    selection = select(rs, r.ids);
    bool dialogShown = false;
    DialogAnswer answering([&](FCreateOrder&) { dialogShown = true; });
    EXPECT_EQ(
        CreateOrderFromPayments(rs, &selection, transmitNow, r.diskette, options, QString(), 0), 0);
    // Lets events still waiting run first, so a dialog that opens late is caught as well.
    QApplication::processEvents();
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(everything(), before);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, GetResText(r.message));
}

// Payment 3 is a bank payment and 20 a postal one; 24 belongs to another contract than 20. The
// lambda at the end makes each case's name part of the test name.
INSTANTIATE_TEST_SUITE_P(
    Selections, CreateOrderRefusalTest,
    ::testing::Values(Refusal{"BankAndPostal", {3, 20}, false, false, 1590},
                      Refusal{"PostalDiskette", {20}, true, false, 1714},
                      Refusal{"TwoContracts", {20, 24}, false, false, 1580},
                      Refusal{"DisketteWithoutIdentifications", {3}, true, true, 1665}),
    [](const auto& info) { return std::string(info.param.name); });

// Payments 3 and 6 have different clearing numbers. No ends the attempt before anything is
// written; Yes goes on and stores order type 2.
TEST_F(CreateOrderTest, SeveralClearingNumbersAskFirst) {
    answers.queue(MQLGlobal::vbNo);
    const QStringList before = everything();
    EXPECT_EQ(create({3, 6}), 0);
    EXPECT_EQ(everything(), before);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, GetResText(1579));

    answers.queue(MQLGlobal::vbYes);
    const int32_t id = create({3, 6});
    ASSERT_GT(id, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT ORD_Type, ORD_TotPayments FROM Orders WHERE ORD_Id=%1;")
                       .arg(id)),
              QStringList{"2|2"});
}

TEST_F(CreateOrderTest, ADisketteOrderOfTwoClearingNumbersIsNotAskedAbout) {
    const int32_t id = create(
        {3, 6},
        [](FCreateOrder& d) {
            EXPECT_TRUE(d.chkTransmitOrder->isHidden());
            EXPECT_FALSE(d.chkPrintDTA->isHidden());
            d.chkPrintDTA->setChecked(true);
        },
        true);
    ASSERT_GT(id, 0);
    EXPECT_EQ(answers.count(), 0);
    // Still type 2 with two payments, but with a fixed file name. The total of 1234.55 is that of
    // payment 3 alone: payment 6 counts as a payment and adds nothing to the CHF sum.
    EXPECT_EQ(orderRow(id),
              QStringLiteral("1|%1|2|1234.55|1|2|%2/dtalsv.dta|").arg(today(1), dtaFolder));
    // Compared as a whole, so a stray transmit or due-date bit would fail too.
    EXPECT_EQ(options, MCreateOrder::OptionDiskette | MCreateOrder::OptionPrintDTA);
    EXPECT_FALSE(transmitNow);
}

TEST_F(CreateOrderTest, CancelWritesNothing) {
    const QStringList before = everything();
    rs = released();
    selection = select(rs, {3});
    // The helper create cannot be used here because it presses OK after act.
    DialogAnswer answering([](FCreateOrder& d) { d.cmdCancel->click(); });
    transmitNow = true;
    EXPECT_EQ(CreateOrderFromPayments(rs, &selection, transmitNow, false, options, QString(), 0),
              0);
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(transmitNow);
    EXPECT_EQ(options, 0);
}

TEST_F(CreateOrderTest, TheImportTakesEveryRowWithoutADialog) {
    modGlobal::OpenPaymentsRecordset(rs, QStringLiteral("PAY_Id"),
                                     QStringLiteral("PAY_State=3 AND PAY_DebitorId=1"), 2);
    ASSERT_TRUE(rs);
    // With no selection all rows count, wherever the recordset stands. Beginning at the current
    // row, 22, would lose payments 20 and 21.
    rs->FindFirst(QStringLiteral("PAY_Id=22")); // not the first row
    // Set to a different type, so the 3 at the end must come from the payments themselves.
    MCreateOrder::SetCurrentOrderType(0);
    bool shown = false;
    DialogAnswer answering([&](FCreateOrder&) { shown = true; });
    const int32_t id = MCreateOrder::CreateOrderFromPayments(
        rs, nullptr, transmitNow, false, options, QStringLiteral("/import/file.ezag"), 9);
    ASSERT_GT(id, 0);
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    // The 9 given by the caller is stored as the order type. The imported path goes into the last
    // column only; the order's own file gets the default name.
    EXPECT_EQ(
        orderRow(id),
        QStringLiteral("1|%1|4|40.3|1|9|%2/%1.ezag|/import/file.ezag").arg(today(1), ezagFolder));
    EXPECT_EQ(subOrders(id).size(), 4);
    EXPECT_EQ(rows(QStringLiteral("SELECT PAY_Id FROM Payments WHERE PAY_DebitorId=1 AND "
                                  "PAY_State=3;")),
              QStringList());
    EXPECT_EQ(MCreateOrder::CurrentOrderType(), 3);
}

// Names are the date as yyMMdd and a two-digit counter, one above the highest in use. With 07 in
// Orders and 11 in Archive the next is 12; gaps are not filled.
TEST_F(CreateOrderTest, NextOrderDescriptionCountsOrdersAndArchiveOfTheClient) {
    const QDate day(2026, 12, 13);
    QString name = QStringLiteral("unchanged");
    MCreateOrder::GetNextOrderDescription(name, day);
    EXPECT_EQ(name, QStringLiteral("26121301"));

    ASSERT_TRUE(db.Execute(QStringLiteral(
        "INSERT INTO Orders (ORD_ClientId, ORD_Description) VALUES (1, '26121307');")));
    ASSERT_TRUE(db.Execute(
        QStringLiteral("INSERT INTO Archive (CLI_Id, ORD_Description) VALUES (1, '26121311');")));
    // Neither another client's order nor names off the pattern take part.
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "INSERT INTO Orders (ORD_ClientId, ORD_Description) VALUES (2, '26121350');")));
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "INSERT INTO Orders (ORD_ClientId, ORD_Description) VALUES (1, '26121390x');")));
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "INSERT INTO Orders (ORD_ClientId, ORD_Description) VALUES (1, '261213x9');")));
    MCreateOrder::GetNextOrderDescription(name, day);
    EXPECT_EQ(name, QStringLiteral("26121312"));

    // After 99 no two-digit number is left, so the name passed in stays as it is.
    ASSERT_TRUE(db.Execute(
        QStringLiteral("INSERT INTO Archive (CLI_Id, ORD_Description) VALUES (1, '26121399');")));
    name = QStringLiteral("kept");
    MCreateOrder::GetNextOrderDescription(name, day);
    EXPECT_EQ(name, QStringLiteral("kept"));
}

// Characters that are not allowed are dropped before counting to eight: 24/12 #1 loses the slash
// and the blank and gives 2412#1. If nothing is left, the result is empty, without even the
// extension.
TEST(MakeFileNameTest, KeepsTheFirstEightAllowedCharacters) {
    const struct {
        const char* text;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"Zahlungen März", ".dta", "Zahlunge.dta"},
        {"24/12 #1", ".dta", "2412#1.dta"},
        {"///", ".dta", ""},
        // Accented letters of the Latin-1 range stay; the signs between them do not.
        {"Ä×ß÷ñ€(x)", ".ezag", "Äßñ(x).ezag"},
        {"$%'-_@{}~!#()", ".dta", "$%'-_@{}.dta"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            MCreateOrder::MakeFileName(QString::fromUtf8(c.text), QString::fromLatin1(c.extension)),
            QString::fromUtf8(c.expected))
            << c.text;
}

TEST_F(CreateOrderTest, DefaultOrderFileFollowsTheOrderType) {
    QString dir, file;
    // The function takes the order type from this shared setting, not from an argument. Type 1
    // ignores the order's name and uses a fixed one.
    MCreateOrder::SetCurrentOrderType(1);
    MCreateOrder::GetDefaultOrderFile(QStringLiteral("26121301"), dir, file);
    EXPECT_EQ(dir + u'|' + file, dtaFolder + QStringLiteral("|dtalsv.dta"));
    MCreateOrder::SetCurrentOrderType(3);
    MCreateOrder::GetDefaultOrderFile(QStringLiteral("26121301"), dir, file);
    EXPECT_EQ(dir + u'|' + file, ezagFolder + QStringLiteral("|26121301.ezag"));
    MCreateOrder::SetCurrentOrderType(0);
    // The slash is dropped as in MakeFileName, so the name cannot add a folder level to the path.
    MCreateOrder::GetDefaultOrderFile(QStringLiteral("Mai/Juni"), dir, file);
    EXPECT_EQ(dir + u'|' + file, dtaFolder + QStringLiteral("|MaiJuni.dta"));
}

} // namespace

namespace {

TEST_F(CreateOrderTest, TakingPaymentsOutLeavesTheSubOrders) {
    const int32_t id = create({20, 21, 22});
    ASSERT_GT(id, 0);
    const QStringList subsBefore = subOrders(id);
    std::shared_ptr<JetRecordset> inOrder;
    modGlobal::OpenOrderPaymentsRecordset(inOrder, QStringLiteral("PAY_Id"), QString(), id, 2);
    ASSERT_TRUE(inOrder);
    const MCreateOrder::Selection out = select(inOrder, {21, 22});
    ASSERT_TRUE(db.BeginTrans());
    // State 3 with no sub-order releases the payments again; their due dates are kept. The caller
    // opens and commits the transaction around the call.
    ASSERT_TRUE(MCreateOrder::AssignPaymentsToOrder(inOrder, &out, nullptr, 0, 3, 1));
    ASSERT_TRUE(db.CommitTrans());
    // The sub-orders of 21 and 22 stay in place although no payment points to them now.
    EXPECT_EQ(subOrders(id), subsBefore);
    const QStringList moved = payments(QStringLiteral("20, 21, 22"));
    ASSERT_EQ(moved.size(), 3);
    EXPECT_EQ(moved.at(0).section(u'|', 1, 1), QStringLiteral("4"));
    EXPECT_EQ(moved.at(1), QStringLiteral("21|3|2030-05-06 00:00:00|"));
    EXPECT_EQ(moved.at(2), QStringLiteral("22|3|2030-05-13 00:00:00|"));
}

class CreateOrderPluginTest : public WithTestPlugin<CreateOrderTest> {};

TEST_F(CreateOrderPluginTest, TheBanksPluginAdaptsTheDialogOfAOneBankOrder) {
    const QString bank = QString::fromUtf8("Zürcher Kantonalbank Bahnhofstrasse 9");
    // The key is not passed on to the order; it only says whether the plug-in is expected to take
    // part.
    const struct {
        int type;
        QList<int> ids;
        const char* key;
    } cases[] = {
        {2, {3, 4}, "QLTEST"}, // connector plug-in
        {1, {3}, ""},          // the bank's page in the browser
        {2, {3, 25}, ""},      // two clearing numbers (asked, Yes): no plug-in
    };
    for (const auto& c : cases) {
        TestPlugin::bankEntry(bank, c.type, QStringLiteral("QLTEST"));
        // Calls from the previous case would otherwise be counted again.
        plugin.control->calls.clear();
        answers.queue(MQLGlobal::vbYes);
        // Each case on the same payments: the caller's transaction takes the order back.
        ASSERT_TRUE(db.BeginTrans());
        QString title;
        const int32_t id = create(c.ids, [&](FCreateOrder& d) {
            title = d.windowTitle();
            // Two payments and type 2 give Order22, one payment and type 1 Order11. The third case
            // is Order22 again, which works because the first was rolled back.
            d.txtORD_Description->setText(
                QStringLiteral("Order%1").arg(c.ids.size() * 10 + c.type));
        });
        ASSERT_GT(id, 0) << c.key;
        const QStringList customize = plugin.control->calls.filter(QStringLiteral("Customize"));
        if (*c.key) {
            EXPECT_EQ(customize, QStringList{QStringLiteral("Customize(FCreateOrder,)")});
            EXPECT_TRUE(title.contains(QStringLiteral("Test bank"))) << title.toStdString();
        } else {
            EXPECT_TRUE(customize.isEmpty()) << customize.join(u' ').toStdString();
            EXPECT_EQ(title, GetResText(334));
        }
        ASSERT_TRUE(db.Rollback());
    }
}

} // namespace
