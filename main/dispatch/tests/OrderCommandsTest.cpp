// The order commands without the window: what each asks, the answers that change the
// fixture's orders and the ones that leave them as they were.

#include "OrderCommands.h"
#include "DispatchQueries.h"
#include "DispatchTestSupport.h"
#include "JetRecordset.h"
#include "ScopedMessageAnswers.h"
#include "modGlobalPayments.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using dispatchtest::DispatchFixture;
using Outcome = OrderCommands::Outcome;

namespace {

// Test cases that change orders each build a new one of these, so what one case deletes or moves
// cannot reach the next. The base class, and db with it, is built before the members, which lets
// commands take db in its initialiser.
struct CommandFixture : DispatchFixture {
    // The order list's row of a sub-order.
    DispatchLists::OrderRow row(int32_t subOrder) {
        // The list is opened anew on each call, so a row read after a command shows the database
        // as that command left it.
        lists.OpenOrders(1, DispatchQueries::KindAll, true, QString());
        std::shared_ptr<JetRecordset>& rs = lists.Recordset(1);
        // The search moves the recordset to the sub-order, and the bookmark taken there is what
        // ReadOrderRow reads from. The sub-order therefore has to be in the open list.
        rs->FindFirst("SOD_Id=" + QString::number(subOrder));
        DispatchLists::OrderRow r;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a row.
        EXPECT_TRUE(lists.ReadOrderRow(1, rs->Bookmark(), r));
        return r;
    }
    // Orders, sub-orders and payments as one text.
    std::string state() {
        // The inner selects sort the rows so that equal data gives equal text. The ifnull is
        // needed because joining NULL with || gives NULL, and group_concat skips NULL: a payment
        // without a sub-order would drop out of the text instead of showing as "-".
        return (column("SELECT group_concat(ORD_Id || ':' || ORD_Type || ':' || ORD_TotPayments) "
                       "FROM (SELECT * FROM Orders ORDER BY ORD_Id)") +
                "|" +
                column("SELECT group_concat(SOD_Id) FROM (SELECT SOD_Id FROM SubOrders "
                       "ORDER BY 1)") +
                "|" +
                column("SELECT group_concat(PAY_Id || ':' || PAY_State || ':' || "
                       "ifnull(PAY_SubOrderId, '-')) FROM (SELECT * FROM Payments "
                       "ORDER BY PAY_Id)"))
            .toStdString();
    }

    DispatchLists lists;
    OrderCommands commands{db};
};

} // namespace

TEST(OrderCommands, DeletingAsksForTheWholeOrderOrTheSubOrder) {
    // subOrders is the number of sub-orders handed to the command, which decides what No means:
    // with 1 it cancels, with 3 it still deletes. subOrdersLeft lists the ids of the whole table,
    // so a deletion in some other order would show as well.
    struct Case {
        int32_t subOrder;
        int32_t subOrders;
        int answer;
        Outcome outcome;
        std::string subOrdersLeft;
    };
    // Sub-order 15 shares its order with 14 and 16. From the same row, No takes out 15 alone, Yes
    // takes out 14, 15 and 16, and Cancel leaves the full list.
    const Case cases[] = {
        {10, 1, MQLGlobal::vbNo, Outcome::Cancelled, "1,2,10,11,12,13,14,15,16,20"},
        {10, 1, MQLGlobal::vbYes, Outcome::Done, "1,2,11,12,13,14,15,16,20"},
        // Of an order with several sub-orders: No deletes the row's sub-order only.
        {15, 3, MQLGlobal::vbNo, Outcome::Done, "1,2,10,11,12,13,14,16,20"},
        {15, 3, MQLGlobal::vbYes, Outcome::Done, "1,2,10,11,12,13,20"},
        {15, 3, MQLGlobal::vbCancel, Outcome::Cancelled, "1,2,10,11,12,13,14,15,16,20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.subOrder) + " " + std::to_string(c.answer));
        CommandFixture f;
        const DispatchLists::OrderRow r = f.row(c.subOrder);
        // The answer has to be in place before the command runs, since the command asks while it
        // is running.
        ScopedMessageAnswers answers({c.answer});
        EXPECT_EQ(f.commands.DeleteOrder(r, c.subOrders, true), c.outcome);
        // ASSERT, because the next line reads the last message and needs one to be there.
        ASSERT_EQ(answers.count(), 1);
        EXPECT_TRUE(answers.last().prompt.contains(r.Description));
        EXPECT_EQ(f.column("SELECT group_concat(SOD_Id) FROM (SELECT SOD_Id FROM SubOrders "
                           "ORDER BY 1)")
                      .toStdString(),
                  c.subOrdersLeft);
    }
}

TEST(OrderCommands, TakingPaymentsOutAsksByTheirNumber) {
    // all is the value the command is expected to hand back through its third argument: whether
    // the chosen payments are all there are.
    struct Case {
        int32_t subOrder;
        QList<int32_t> payments;
        bool all;
        const char* asked; // in the question
    };
    const Case cases[] = {
        // An order for one bank counts its own payments: 2 of 5.
        {10, {101, 102}, false, "2"},
        {10, {101, 102, 103, 104, 105}, true, ""},
        // A postal order counts per sub-order: the one payment of sub-order 15 is all of it.
        {15, {142}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subOrder);
        CommandFixture f;
        // Taken before the first question, to show that No changes no order, sub-order or payment.
        const std::string before = f.state();
        const DispatchLists::OrderRow r = f.row(c.subOrder);
        // Starts as the opposite of the expected value, so the check after the call passes only if
        // the command has set it.
        bool all = !c.all;
        {
            // The inner block ends the No answer before the Yes answer further down is set up.
            ScopedMessageAnswers answers({MQLGlobal::vbNo});
            EXPECT_EQ(f.commands.RemovePayments(r, c.payments, all), Outcome::Cancelled);
            EXPECT_TRUE(answers.last().prompt.contains(c.asked));
        }
        EXPECT_EQ(all, c.all);
        EXPECT_EQ(f.state(), before);
        ScopedMessageAnswers answers({MQLGlobal::vbYes});
        // The same row and payments serve again, as the refused call left the data as it was.
        EXPECT_EQ(f.commands.RemovePayments(r, c.payments, all), Outcome::Done);
        // A payment taken out is back in state 3 with no sub-order, which reads "3:-".
        for (int32_t id : c.payments)
            EXPECT_EQ(f.column("SELECT PAY_State || ':' || ifnull(PAY_SubOrderId, '-') FROM "
                               "Payments WHERE PAY_Id=" +
                               QString::number(id)),
                      "3:-");
    }
    CommandFixture f;
    bool all = false;
    ScopedMessageAnswers none;
    // With no payments chosen the command gives up before asking, so the outcome is Cancelled with
    // no message at all.
    EXPECT_EQ(f.commands.RemovePayments(f.row(10), {}, all), Outcome::Cancelled);
    EXPECT_EQ(none.count(), 0);
}

TEST(OrderCommands, AddingPaymentsOfAnotherBankAsksAndMakesAnOrderForSeveralBanks) {
    struct Case {
        QList<int32_t> chosen;
        QList<int> answers;
        Outcome outcome;
        int16_t type;      // of the picked order afterwards
        int asked;         // questions
        const char* order; // ORD_Id:ORD_Type:ORD_TotPayments of order 10
    };
    // Order 10 starts with 5 payments. Adding 3 and 1001 makes 7 and keeps type 0; adding 6 after
    // a Yes makes 6 and turns the type to 2. With 3 and 6 together there is still one question for
    // the whole choice, and the count is 7.
    const Case cases[] = {
        // Same clearing number as the order's payments: no question.
        {{3, 1001}, {}, Outcome::Done, 0, 0, "10:0:7"},
        // Payment 6 is at another bank.
        {{6}, {MQLGlobal::vbNo}, Outcome::Cancelled, 0, 1, "10:0:5"},
        {{6}, {MQLGlobal::vbYes}, Outcome::Done, 2, 1, "10:2:6"},
        {{3, 6}, {MQLGlobal::vbYes}, Outcome::Done, 2, 1, "10:2:7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        CommandFixture f;
        const DispatchLists::OrderRow r = f.row(10);
        // The selection comes first: opening the sub-order's payments below names only list 1, not
        // an order.
        f.lists.SelectOrder(1, r.OrdId, r.SodId);
        std::shared_ptr<JetRecordset> orderPayments =
            f.lists.OpenSubOrderPayments(1, QString(), QString());
        std::shared_ptr<JetRecordset> ready =
            f.lists.OpenReady(DispatchQueries::KindAll, QString(), QString());
        QList<QByteArray> chosen;
        // The command takes the choice as bookmarks, so each payment is looked up in the same
        // ready recordset that is passed along with them.
        for (int32_t id : c.chosen) {
            ready->FindFirst("PAY_Id=" + QString::number(id));
            chosen << ready->Bookmark();
        }
        ScopedMessageAnswers answers(c.answers);
        EXPECT_EQ(f.commands.AddPayments(r, r.SodId, f.lists.Selected(1), false, ready, chosen,
                                         orderPayments, 5, QByteArray()),
                  c.outcome);
        EXPECT_EQ(answers.count(), c.asked);
        // The selected order in memory has to follow the new type, as well as the stored row
        // checked next.
        EXPECT_EQ(f.lists.Selected(1).OrdType, c.type);
        EXPECT_EQ(f.column("SELECT ORD_Id || ':' || ORD_Type || ':' || ORD_TotPayments FROM "
                           "Orders WHERE ORD_Id=10")
                      .toStdString(),
                  c.order);
    }
}

TEST(OrderCommands, APostalOrderTakesPaymentsOfItsOwnContractOnly) {
    // One fixture serves all the cases here, so their order matters: see the table below.
    CommandFixture f;
    // A second postal account of the client under another contract, with a ready payment.
    execSql(f.db.Database()->handle(),
            "INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_AccountNr, "
            "DEB_Description1, DEB_CurrencyCode) VALUES (5, 1, 2, '30-5555-5', 'Zweitkonto', "
            "'CHF');");
    execSql(f.db.Database()->handle(),
            "INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, "
            "USD_AccountNr, USD_Description1, USD_Right) VALUES (5, 1, 2, '30-5555-5', "
            "'Zweitkonto', 3);");
    // Payment 1100 copies creditor, country, currency, type and due date from 1002, so the refusal
    // below turns on the account it is paid from and not on those.
    execSql(f.db.Database()->handle(),
            "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CountryCode, "
            "PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, "
            "PAY_AmountFC, PAY_AmountInCHF) SELECT 1100, 5, PAY_CreditorId, PAY_CountryCode, "
            "PAY_CurrencyCode, PAY_Type, PAY_SubType, 3, PAY_DueDate, 7, 0, -1 FROM Payments "
            "WHERE PAY_Id=1002;");
    const DispatchLists::OrderRow r = f.row(15);
    f.lists.SelectOrder(1, r.OrdId, r.SodId);
    std::shared_ptr<JetRecordset> orderPayments =
        f.lists.OpenSubOrderPayments(1, QString(), QString());
    const QByteArray current = orderPayments->Bookmark();
    std::shared_ptr<JetRecordset> ready =
        f.lists.OpenReady(DispatchQueries::KindPost, QString(), QString());
    struct Case {
        QList<int32_t> chosen;
        Outcome outcome;
        int refused; // messages
    };
    // The refused choices come first and must leave 1002 ready for the last case. In the second,
    // 1002 would be accepted alone, but 1100 beside it stops the whole choice.
    const Case cases[] = {{{1100}, Outcome::Cancelled, 1},
                          {{1002, 1100}, Outcome::Cancelled, 1},
                          {{1002}, Outcome::Done, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.first());
        QList<QByteArray> chosen;
        for (int32_t id : c.chosen) {
            ready->FindFirst("PAY_Id=" + QString::number(id));
            // Makes sure the payment is offered in the postal list at all; otherwise a refusal
            // would prove nothing about the contract.
            ASSERT_FALSE(ready->NoMatch());
            chosen << ready->Bookmark();
        }
        ScopedMessageAnswers answers;
        EXPECT_EQ(f.commands.AddPayments(r, r.SodId, f.lists.Selected(1), false, ready, chosen,
                                         orderPayments, 1, current),
                  c.outcome);
        EXPECT_EQ(answers.count(), c.refused);
    }
    // The payment of the order's contract went into the order, the other stayed ready.
    EXPECT_EQ(f.column("SELECT group_concat(PAY_Id) FROM (SELECT PAY_Id FROM Payments INNER JOIN "
                       "SubOrders ON PAY_SubOrderId = SOD_Id WHERE SOD_OrderId=14 ORDER BY 1)"),
              "141,142,143,1002");
    EXPECT_EQ(f.column("SELECT PAY_State || ':' || ifnull(PAY_SubOrderId, '-') FROM Payments "
                       "WHERE PAY_Id=1100"),
              "3:-");
}

TEST(OrderCommands, ReusingAsksThenCopiesWhileTheWindowWaits) {
    DispatchFixture f;
    QList<bool> busy;
    // The callback keeps a reference to busy, which is declared first and so outlives the commands
    // object.
    OrderCommands commands(f.db, [&busy](bool b) { busy << b; });
    // Kept as text because it is put into the SQL further down, where the database works out the
    // difference.
    const QString before = f.column("SELECT count(*) FROM Payments");
    {
        ScopedMessageAnswers answers({MQLGlobal::vbCancel});
        EXPECT_EQ(commands.ReusePayments({101, 102}, true), Outcome::Cancelled);
    }
    EXPECT_EQ(f.column("SELECT count(*) FROM Payments"), before);
    // The window is not set waiting while the question is open, so a Cancel never reaches the
    // callback.
    EXPECT_TRUE(busy.isEmpty());
    ScopedMessageAnswers answers({MQLGlobal::vbOK, MQLGlobal::vbOK});
    EXPECT_EQ(commands.ReusePayments({101, 102}, false), Outcome::Done);
    // The question, then the news that the copies are there.
    EXPECT_EQ(answers.count(), 2);
    EXPECT_EQ(f.column("SELECT count(*) - " + before + " FROM Payments"), "2");
    // One true and one false in that order: the waiting state is switched on once and is off again
    // at the end.
    EXPECT_EQ(busy, QList<bool>({true, false}));
}

TEST(OrderCommands, ArchivingAsksWithThePaymentsOrForTheWholeOrder) {
    CommandFixture f;
    {
        ScopedMessageAnswers answers({MQLGlobal::vbNo});
        EXPECT_EQ(f.commands.ArchiveOrder(f.row(11), 1, 7), Outcome::Cancelled);
        // The blanks around 7 keep a number such as 17 or 70 from passing.
        EXPECT_TRUE(answers.last().prompt.contains(" 7 ")) << answers.last().prompt.toStdString();
    }
    EXPECT_EQ(f.column("SELECT count(*) FROM Archive"), "0");
    ScopedMessageAnswers answers({MQLGlobal::vbNo});
    // Of several sub-orders, No archives the row's sub-order.
    EXPECT_EQ(f.commands.ArchiveOrder(f.row(16), 3, 1), Outcome::Done);
    // Sub-order 16 has left order 14, while its neighbours 14 and 15 stay.
    EXPECT_EQ(f.column("SELECT group_concat(SOD_Id) FROM SubOrders WHERE SOD_OrderId=14"), "14,15");
    EXPECT_EQ(f.column("SELECT count(*) FROM Archive"), "1");
}

TEST(OrderCommands, PrintingAsksOnlyForAnOrderWithSeveralSubOrders) {
    struct Case {
        int32_t subOrders;
        QList<int> answers;
        bool proceed, whole;
        int asked;
    };
    // With one sub-order the answer is known, so whole comes back true without a question. With
    // three, Yes and No both go on to print and differ only in whole.
    const Case cases[] = {{1, {}, true, true, 0},
                          {3, {MQLGlobal::vbYes}, true, true, 1},
                          {3, {MQLGlobal::vbNo}, true, false, 1},
                          {3, {MQLGlobal::vbCancel}, false, true, 1}};
    for (const Case& c : cases) {
        ScopedMessageAnswers answers(c.answers);
        bool whole = false;
        EXPECT_EQ(OrderCommands::AskPrintWholeOrder("Post April", c.subOrders, whole), c.proceed);
        // After a Cancel nothing is to be printed, so the value of whole is left unchecked.
        if (c.proceed)
            EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(answers.count(), c.asked);
    }
}

TEST(OrderCommands, TheAcceptedMarkGoesBackAndForth) {
    CommandFixture f;
    // The second argument is the state the order has now: 3 becomes 4, and the call below passes
    // that 4 to get back to 3.
    EXPECT_EQ(f.commands.ToggleAccepted(13, 3), Outcome::Done);
    EXPECT_EQ(f.column("SELECT ORD_State FROM Orders WHERE ORD_Id=13"), "4");
    EXPECT_EQ(f.commands.ToggleAccepted(13, 4), Outcome::Done);
    EXPECT_EQ(f.column("SELECT ORD_State FROM Orders WHERE ORD_Id=13"), "3");
}

TEST(OrderCommands, MoneyExportAsksWritesAndHandsTheFileOn) {
    DispatchFixture f;
    OrderCommands commands(f.db);
    QTemporaryDir home;
    // The temporary folder starts without "Data", so the command has to create it before it calls
    // the export.
    const QString file = home.filePath("Data/QL9.OFC");
    struct Case {
        int answer;
        int16_t written;
        bool opened;
        Outcome outcome;
        int exports, messages;
        bool namesFile; // the last message names the file
    };
    // After a Yes, success shows nothing beyond the question. A file that was written but not
    // opened fails with a second message naming it; an export that returns 0 fails with a second
    // message that does not.
    const Case cases[] = {
        {MQLGlobal::vbNo, 1, true, Outcome::Cancelled, 0, 1, false},
        {MQLGlobal::vbYes, 1, true, Outcome::Done, 1, 1, false},
        {MQLGlobal::vbYes, 1, false, Outcome::Failed, 1, 2, true},
        {MQLGlobal::vbYes, 0, true, Outcome::Failed, 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.answer) + " " + std::to_string(c.written));
        int exports = 0;
        ScopedMessageAnswers answers({c.answer});
        EXPECT_EQ(commands.ExportToMoney(
                      5, file,
                      [&] {
                          // Counts the calls, to show that a No never starts the export.
                          ++exports;
                          // The folder is there for the export to write into.
                          EXPECT_TRUE(QFileInfo(QFileInfo(file).absolutePath()).isDir());
                          return c.written;
                      },
                      [&] { return c.opened; }),
                  c.outcome);
        EXPECT_EQ(exports, c.exports);
        ASSERT_EQ(answers.count(), c.messages);
        EXPECT_TRUE(answers.requests().first().prompt.contains("5"));
        // Compares both ways: the file name must appear in the one case that expects it and be
        // absent from the others.
        EXPECT_EQ(answers.last().prompt.contains(file), c.namesFile);
    }
}
