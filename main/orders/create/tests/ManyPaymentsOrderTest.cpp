// Orders of many payments, as an import makes them: the sub-orders, their numbering by first
// appearance and the payments each one holds, whatever the order of the payments, and nothing
// left behind when a payment cannot be moved.

#include "OrdersFixture.h"

#include <sqlite3.h>

namespace {

// Fills the Payments table through SQLite connections of its own, then runs the order code on the
// program's database object and reads the result back as text rows. The fixture already holds
// released payments, 20 to 23 for debit account 1, so expected counts and sub-order numbers
// include those wherever a test takes every released payment of an account.
class ManyPaymentsOrderTest : public OrdersFixture {
protected:
    // count released payments of the debit account from PAY_Id 1001 on: due dates and
    // currencies mixed, every 97th without a due date. Postal ones (sub type 103) or bank ones.
    void addPayments(int debitor, int count, bool postal) {
        // The recursive query counts i from 1 to count and derives each column from it. As (i * 7)
        // % 3 equals i % 3, the due dates cycle through 6, 13 and 20 May for remainders 0, 1 and
        // 2. EUR is tested before USD, so i = 20 is EUR although it also divides by 5. Payment
        // 1005, for example, is USD 5 due on 20 May. The expected sub-order lists below depend on
        // these formulas.
        const QString sql =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < ") +
            QString::number(count) +
            QStringLiteral(") INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, "
                           "PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_Type, PAY_SubType, "
                           "PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, "
                           "PAY_AmountInCHF, PAY_UUID) SELECT 1000 + i, ") +
            QString::number(debitor) +
            QStringLiteral(", 3, c, c, t, s, 3, CASE WHEN i % 97 = 0 THEN NULL ELSE CASE "
                           "(i * 7) % 3 WHEN 0 THEN '2030-05-06 00:00:00' WHEN 1 THEN "
                           "'2030-05-13 00:00:00' ELSE '2030-05-20 00:00:00' END END, "
                           "CASE c WHEN 'CHF' THEN i ELSE 0 END, CASE c WHEN 'CHF' THEN 0 "
                           "ELSE i END, CASE c WHEN 'CHF' THEN -1 ELSE 0 END, 'M' || i FROM "
                           "(SELECT i, CASE WHEN i % 4 = 0 THEN 'EUR' WHEN i % 5 = 0 THEN "
                           "'USD' ELSE 'CHF' END AS c, ") +
            (postal ? QStringLiteral("3 AS t, 103 AS s") : QStringLiteral("7 AS t, 207 AS s")) +
            QStringLiteral(" FROM n);");
        sqlite3* c = testDb.openConnection();
        char* error = nullptr;
        const int rc = sqlite3_exec(c, sql.toUtf8().constData(), nullptr, nullptr, &error);
        // Copied before sqlite3_free releases the text, because the assertion prints it only after
        // the connection is closed.
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(c);
        // A failed ASSERT leaves only this helper, not the calling test. The connection is already
        // closed at this point.
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }
    // Makes one payment impossible to change: the trigger aborts an UPDATE whose new row has this
    // PAY_Id, while other payments can still be updated. It stays in the test's database, so call
    // it after addPayments and before the order is made.
    void refuseUpdateOf(int paymentId) {
        sqlite3* c = testDb.openConnection();
        const QByteArray sql = QStringLiteral("CREATE TRIGGER refuse_one BEFORE UPDATE ON "
                                              "Payments WHEN NEW.PAY_Id = %1 BEGIN SELECT "
                                              "RAISE(ABORT, 'refused'); END;")
                                   .arg(paymentId)
                                   .toUtf8();
        ASSERT_EQ(sqlite3_exec(c, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(c);
    }
    // The import's way: every released payment of the debit account, no dialog.
    int32_t importOrder(int debitor, int32_t orderType) {
        // The recordset is sorted by PAY_Id, which decides the first appearance of each sub-order:
        // the fixture's payments 20 to 23 of account 1 are read before the generated ones from
        // 1001 on.
        std::shared_ptr<JetRecordset> rs;
        modGlobal::OpenPaymentsRecordset(
            rs, QStringLiteral("PAY_Id"),
            QStringLiteral("PAY_State=3 AND PAY_DebitorId=%1").arg(debitor), 2);
        EXPECT_TRUE(rs);
        if (!rs)
            return 0;
        // The null selection stands for all rows of the recordset, in contrast to the selection
        // test, which passes bookmarks.
        return MCreateOrder::CreateOrderFromPayments(rs, nullptr, transmitNow, false, options,
                                                     QStringLiteral("/import/many"), orderType);
    }
    // One "date|currency|debit account|account number" text for each sub-order, in the order of
    // SOD_Id and so in the order of their numbering. Null columns come out as empty text.
    QStringList subOrders(int32_t id) {
        return rows(QStringLiteral("SELECT SOD_DueDate, SOD_CurrencyCode, SOD_DebitorId, "
                                   "SOD_TaxAccountNr FROM SubOrders WHERE SOD_OrderId=%1 "
                                   "ORDER BY SOD_Id;")
                        .arg(id));
    }
    // Payments of the order, and of those the ones whose sub-order has their due date and
    // currency (a payment without a due date: a sub-order without one).
    QString fit(int32_t id) {
        // Only payments in state 4 that are linked to a sub-order of this order are counted, so
        // one that was left in state 3 lowers the first number.
        const QString inOrder =
            QStringLiteral("FROM Payments INNER JOIN SubOrders ON PAY_SubOrderId = SOD_Id WHERE "
                           "SOD_OrderId=%1 AND PAY_State=4")
                .arg(id);
        // Gives "payments|fitting payments", and the two numbers are equal when each payment lies
        // in a matching sub-order. In SQL a comparison with NULL is not true, so two missing due
        // dates need the separate IS NULL test.
        return rows(QStringLiteral("SELECT COUNT(*) ") + inOrder).join(QString()) + u'|' +
               rows(QStringLiteral("SELECT COUNT(*) ") + inOrder +
                    QStringLiteral(" AND SOD_CurrencyCode = PAY_CurrencyCode AND "
                                   "((SOD_DueDate = PAY_DueDate) OR (SOD_DueDate IS NULL AND "
                                   "PAY_DueDate IS NULL))"))
                   .join(QString());
    }
    // A full copy of the three tables as text, sorted by id so that two calls can be compared
    // directly. A changed column, an added row or a missing one makes the lists differ.
    QStringList everything() {
        QStringList all = rows(QStringLiteral("SELECT * FROM Orders ORDER BY ORD_Id;"));
        all += rows(QStringLiteral("SELECT * FROM SubOrders ORDER BY SOD_Id;"));
        all += rows(QStringLiteral("SELECT * FROM Payments ORDER BY PAY_Id;"));
        return all;
    }

    // Handed to the order code by importOrder and the selection test. A test can set it before the
    // call and check it afterwards, as the refused payment test does.
    bool transmitNow = false;
    int32_t options = 0;
    // Counts the messages raised while a test runs: an import that works is expected to raise
    // none, a refused payment exactly one.
    ScopedMessageAnswers answers;
};

const QString may6 = QStringLiteral("2030-05-06 00:00:00");
const QString may13 = QStringLiteral("2030-05-13 00:00:00");
const QString may20 = QStringLiteral("2030-05-20 00:00:00");

// The row that subOrders gives for a sub-order of debit account 1. A null QString as date gives
// the leading empty cell of a sub-order without a due date.
QString sub(const QString& date, const char* currency) {
    return date + u'|' + QLatin1String(currency) + QStringLiteral("|1|80-12345-6");
}

// The first four sub-orders come from the fixture's payments. The generated ones add the rest: i =
// 2 brings 20 May CHF, 5 USD and 8 EUR for that day, 10 brings 13 May USD and 15 brings 6 May USD.
// The dateless ones follow at i = 97, 194, 291, 388, 485 and 582, where 388 is EUR and 485 is USD.
TEST_F(ManyPaymentsOrderTest, AnImportNumbersItsPostalSubOrdersByFirstAppearance) {
    addPayments(1, 600, true);
    const int32_t id = importOrder(1, 9);
    ASSERT_GT(id, 0);
    EXPECT_EQ(answers.count(), 0);
    // Each payment without a due date gets a sub-order of its own.
    EXPECT_EQ(subOrders(id),
              (QStringList{sub(may6, "CHF"), sub(may6, "EUR"), sub(may13, "CHF"), sub(may13, "EUR"),
                           sub(may20, "CHF"), sub(may20, "USD"), sub(may20, "EUR"),
                           sub(may13, "USD"), sub(may6, "USD"), sub(QString(), "CHF"),
                           sub(QString(), "CHF"), sub(QString(), "CHF"), sub(QString(), "EUR"),
                           sub(QString(), "USD"), sub(QString(), "CHF")}));
    // The 600 generated payments and the fixture's four, all in a sub-order of their own date and
    // currency.
    EXPECT_EQ(fit(id), QStringLiteral("604|604"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Payments WHERE PAY_DebitorId=1 AND "
                                  "PAY_State=3;")),
              QStringList{"0"});
    // Every payment of the null-date sub-orders is the one it was made for.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Payments WHERE PAY_DueDate IS NULL AND "
                                  "PAY_SubOrderId IN (SELECT SOD_Id FROM SubOrders WHERE "
                                  "SOD_OrderId=%1 AND SOD_DueDate IS NULL) GROUP BY "
                                  "PAY_SubOrderId;")
                       .arg(id)),
              QStringList(6, QStringLiteral("1")));
}

// The payments are chosen from 1060 down to 1001, so the numbering must follow the selection and
// not PAY_Id: i = 60 gives 6 May EUR first, 59 gives 20 May CHF, and 6 May USD comes last with i =
// 45. With only 60 payments, i never reaches 97 and there is no payment without a due date.
TEST_F(ManyPaymentsOrderTest, ASelectionNumbersItsSubOrdersInTheOrderChosen) {
    addPayments(1, 60, true);
    std::shared_ptr<JetRecordset> rs = released();
    QList<int> ids;
    for (int i = 60; i >= 1; --i)
        ids << 1000 + i;
    const MCreateOrder::Selection selection = select(rs, ids);
    // Must exist before the call below, which opens the dialog and returns only when it is closed.
    // If OK were refused, DialogAnswer would cancel the dialog and the test would fail on the id
    // instead of hanging.
    DialogAnswer answering([](FCreateOrder& dialog) { dialog.cmdOK->click(); });
    const int32_t id = MCreateOrder::CreateOrderFromPayments(rs, &selection, transmitNow, false,
                                                             options, QString(), 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(subOrders(id), (QStringList{sub(may6, "EUR"), sub(may20, "CHF"), sub(may13, "CHF"),
                                          sub(may6, "CHF"), sub(may20, "EUR"), sub(may13, "USD"),
                                          sub(may13, "EUR"), sub(may20, "USD"), sub(may6, "USD")}));
    EXPECT_EQ(fit(id), QStringLiteral("60|60"));
    // The payments not chosen stay released.
    EXPECT_EQ(rows(QStringLiteral("SELECT PAY_Id FROM Payments WHERE PAY_DebitorId=1 AND "
                                  "PAY_State=3 ORDER BY PAY_Id;")),
              (QStringList{"20", "21", "22", "23"}));
}

TEST_F(ManyPaymentsOrderTest, AnImportPutsEveryBankPaymentIntoTheOneSubOrder) {
    addPayments(2, 600, false);
    // Counted before the import, since the fixture has released payments of this account too and
    // the import takes them along with the 600 new ones.
    const int before =
        rows(QStringLiteral("SELECT COUNT(*) FROM Payments WHERE PAY_DebitorId=2 AND PAY_State=3;"))
            .join(QString())
            .toInt();
    const int32_t id = importOrder(2, 8);
    ASSERT_GT(id, 0);
    EXPECT_EQ(answers.count(), 0);
    // Bank payments are not split by date or currency: the single sub-order has no due date,
    // currency, debit account or account number, hence four empty cells.
    EXPECT_EQ(subOrders(id), QStringList{QStringLiteral("|||")});
    // Their due dates stay as they were.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*), COUNT(PAY_DueDate) FROM Payments INNER JOIN "
                                  "SubOrders ON PAY_SubOrderId = SOD_Id WHERE SOD_OrderId=%1 AND "
                                  "PAY_State=4;")
                       .arg(id)),
              QStringList{QStringLiteral("%1|%2").arg(before).arg(before - 6)});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Payments WHERE PAY_DebitorId=2 AND "
                                  "PAY_State=3;")),
              QStringList{"0"});
}

// Sub-orders are shared by debit account, due date and currency, and numbered by the first payment
// that needs them. The row numbers are mixed on purpose, so a result sorted by row instead of list
// position would be noticed.
TEST_F(ManyPaymentsOrderTest, AnImportPlacesThePaymentsItReadInTheOrderTheyWereRead) {
    // A second postal account of contract 1.
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO Debitors (DEB_Id, DEB_ClientId, "
                                          "DEB_ContractId, DEB_AccountNr) VALUES (6, 1, 1, "
                                          "'80-66666-6');")))
        << db.LastErrorDescription().toStdString();
    const Variant may6th = Variant::makeDate(2030, 5, 6);
    const Variant may13th = Variant::makeDate(2030, 5, 13);
    const Variant none(Variant::Null);
    // One payment in short form; row is the key under which the import finds its sub-order in
    // placed.
    struct Read {
        int64_t row;
        int debitor;
        const char* currency;
        Variant dueDate;
        int64_t amount;
        bool inCHF;
    };
    // Rows as the import numbers them; payments without a due date get a sub-order each, also
    // right after another one.
    const Read read[] = {{7, 6, "CHF", may6th, 10, true},   {3, 1, "CHF", may6th, 20, true},
                         {4, 1, "CHF", may6th, 30, true},   {0, 1, "CHF", none, 40, true},
                         {9, 1, "CHF", none, 50, true},     {2, 6, "CHF", may6th, 60, true},
                         {5, 1, "EUR", may13th, 70, false}, {8, 6, "CHF", may6th, 80, true}};
    QList<MCreateOrder::ImportedPayment> payments;
    for (const Read& r : read) {
        MCreateOrder::ImportedPayment p;
        p.row = r.row;
        p.subType = Variant::integer(103);
        p.amountInCHF = Variant(r.inCHF);
        // Currency counts in ten-thousandths, so an amount of 10 becomes raw 100000. The EUR
        // payment carries its 70 in this field as well, and only its amountInCHF flag keeps it out
        // of the franc total.
        p.amountCHF = Variant(Currency::fromRaw(r.amount * 10000));
        p.dueDate = r.dueDate;
        p.currency = QString::fromLatin1(r.currency);
        p.debitor = Variant(int64_t(r.debitor));
        p.accountNr = Variant(QString::fromLatin1(r.debitor == 6 ? "80-66666-6" : "80-12345-6"));
        payments.append(p);
    }
    // Taken before the call to show that CreateOrderFromImport reports the places through placed
    // and leaves the Payments table alone.
    const QStringList payRows = rows(QStringLiteral("SELECT * FROM Payments ORDER BY PAY_Id;"));

    QHash<int64_t, int32_t> placed;
    const int32_t id =
        MCreateOrder::CreateOrderFromImport(payments, QStringLiteral("/import/read"), 9, placed);
    ASSERT_GT(id, 0);
    EXPECT_EQ(answers.count(), 0);
    // The amount counts the payments in francs only.
    EXPECT_EQ(rows(QStringLiteral("SELECT ORD_TotPayments, ORD_TotAmountCHF, ORD_Type, "
                                  "ORD_OriginalFileName FROM Orders WHERE ORD_Id=%1;")
                       .arg(id)),
              QStringList{QStringLiteral("8|290|9|/import/read")});
    EXPECT_EQ(subOrders(id),
              (QStringList{may6 + QStringLiteral("|CHF|6|80-66666-6"), sub(may6, "CHF"),
                           sub(QString(), "CHF"), sub(QString(), "CHF"), sub(may13, "EUR")}));
    // The lowest id of the order's sub-orders; the expected places are offsets from it, as the ids
    // are consecutive in the order of numbering.
    const int32_t first = rows(QStringLiteral("SELECT MIN(SOD_Id) FROM SubOrders WHERE "
                                              "SOD_OrderId=%1;")
                                   .arg(id))
                              .join(QString())
                              .toInt();
    // Rows 2 and 8 return to the first sub-order although others were opened in between. Rows 0
    // and 9 agree in account, currency and missing date, yet get two sub-orders.
    const QHash<int64_t, int32_t> expected{{7, first},     {3, first + 1}, {4, first + 1},
                                           {0, first + 2}, {9, first + 3}, {2, first},
                                           {5, first + 4}, {8, first}};
    EXPECT_EQ(placed, expected);
    // The payments are the caller's to write.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Payments ORDER BY PAY_Id;")), payRows);

    // Nothing to take: no order, no message.
    const QStringList before = everything();
    QHash<int64_t, int32_t> nothing;
    EXPECT_EQ(MCreateOrder::CreateOrderFromImport({}, QStringLiteral("/import/read"), 9, nothing),
              0);
    EXPECT_TRUE(nothing.isEmpty());
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(everything(), before);
}

// One run of the refused payment test: the debit account, the kind of payments to add and the
// order type that goes with them.
struct RefusedCase {
    int debitor;
    bool postal;
    int32_t orderType;
};

class RefusedPaymentTest : public ManyPaymentsOrderTest,
                           public ::testing::WithParamInterface<RefusedCase> {};

// Payment 1450 is refused with 449 generated payments before it in PAY_Id order. The import must
// then return 0 and leave orders, sub-orders and payments as they were, including those handled
// earlier.
TEST_P(RefusedPaymentTest, APaymentThatCannotMoveLeavesNothingBehind) {
    const RefusedCase& c = GetParam();
    addPayments(c.debitor, 600, c.postal);
    // The refused payment lies well inside the order, after many were moved.
    refuseUpdateOf(1450);
    const QStringList before = everything();
    // Set to true so that a failed import which cleared the flag would be noticed below.
    transmitNow = true;
    EXPECT_EQ(importOrder(c.debitor, c.orderType), 0);
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(transmitNow);
    EXPECT_EQ(answers.count(), 1);
}

// The postal case splits into many sub-orders and the bank case uses one, so the refusal is tried
// with both ways of placing payments.
INSTANTIATE_TEST_SUITE_P(PostalAndBank, RefusedPaymentTest,
                         ::testing::Values(RefusedCase{1, true, 9}, RefusedCase{2, false, 8}));

} // namespace
