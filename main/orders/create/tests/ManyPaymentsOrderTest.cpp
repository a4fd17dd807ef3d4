// Orders of many payments, as an import makes them: the sub-orders, their numbering by first
// appearance and the payments each one holds, whatever the order of the payments, and nothing
// left behind when a payment cannot be moved.

#include "OrdersFixture.h"

#include <sqlite3.h>

namespace {

class ManyPaymentsOrderTest : public OrdersFixture {
protected:
    // count released payments of the debit account from PAY_Id 1001 on: due dates and
    // currencies mixed, every 97th without a due date. Postal ones (sub type 103) or bank ones.
    void addPayments(int debitor, int count, bool postal) {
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
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(c);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }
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
        std::shared_ptr<JetRecordset> rs;
        modGlobal::OpenPaymentsRecordset(
            rs, QStringLiteral("PAY_Id"),
            QStringLiteral("PAY_State=3 AND PAY_DebitorId=%1").arg(debitor), 2);
        EXPECT_TRUE(rs);
        if (!rs)
            return 0;
        return MCreateOrder::CreateOrderFromPayments(rs, nullptr, transmitNow, false, options,
                                                     QStringLiteral("/import/many"), orderType);
    }
    QStringList subOrders(int32_t id) {
        return rows(QStringLiteral("SELECT SOD_DueDate, SOD_CurrencyCode, SOD_DebitorId, "
                                   "SOD_TaxAccountNr FROM SubOrders WHERE SOD_OrderId=%1 "
                                   "ORDER BY SOD_Id;")
                        .arg(id));
    }
    // Payments of the order, and of those the ones whose sub-order has their due date and
    // currency (a payment without a due date: a sub-order without one).
    QString fit(int32_t id) {
        const QString inOrder =
            QStringLiteral("FROM Payments INNER JOIN SubOrders ON PAY_SubOrderId = SOD_Id WHERE "
                           "SOD_OrderId=%1 AND PAY_State=4")
                .arg(id);
        return rows(QStringLiteral("SELECT COUNT(*) ") + inOrder).join(QString()) + u'|' +
               rows(QStringLiteral("SELECT COUNT(*) ") + inOrder +
                    QStringLiteral(" AND SOD_CurrencyCode = PAY_CurrencyCode AND "
                                   "((SOD_DueDate = PAY_DueDate) OR (SOD_DueDate IS NULL AND "
                                   "PAY_DueDate IS NULL))"))
                   .join(QString());
    }
    QStringList everything() {
        QStringList all = rows(QStringLiteral("SELECT * FROM Orders ORDER BY ORD_Id;"));
        all += rows(QStringLiteral("SELECT * FROM SubOrders ORDER BY SOD_Id;"));
        all += rows(QStringLiteral("SELECT * FROM Payments ORDER BY PAY_Id;"));
        return all;
    }

    bool transmitNow = false;
    int32_t options = 0;
    ScopedMessageAnswers answers;
};

const QString may6 = QStringLiteral("2030-05-06 00:00:00");
const QString may13 = QStringLiteral("2030-05-13 00:00:00");
const QString may20 = QStringLiteral("2030-05-20 00:00:00");

QString sub(const QString& date, const char* currency) {
    return date + u'|' + QLatin1String(currency) + QStringLiteral("|1|80-12345-6");
}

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

TEST_F(ManyPaymentsOrderTest, ASelectionNumbersItsSubOrdersInTheOrderChosen) {
    addPayments(1, 60, true);
    std::shared_ptr<JetRecordset> rs = released();
    QList<int> ids;
    for (int i = 60; i >= 1; --i)
        ids << 1000 + i;
    const MCreateOrder::Selection selection = select(rs, ids);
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
    const int before =
        rows(QStringLiteral("SELECT COUNT(*) FROM Payments WHERE PAY_DebitorId=2 AND PAY_State=3;"))
            .join(QString())
            .toInt();
    const int32_t id = importOrder(2, 8);
    ASSERT_GT(id, 0);
    EXPECT_EQ(answers.count(), 0);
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

TEST_F(ManyPaymentsOrderTest, AnImportTakesItsStagedPaymentsInTheOrderTheyWereStaged) {
    // A second postal account of contract 1, and one of another client put in contract 1.
    sqlite3* c = testDb.openConnection();
    const char* setup = R"sql(
INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_AccountNr) VALUES
    (6, 1, 1, '80-66666-6');
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CurrencyCode, PAY_SubType,
                      PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF) VALUES
    (1990, 1, 3, 'CHF', 103, 12, '2030-05-06 00:00:00', 1, 0, -1),
    (2001, 6, 3, 'CHF', 103, 12, '2030-05-06 00:00:00', 10, 0, -1),
    (2002, 1, 3, 'CHF', 103, 12, '2030-05-06 00:00:00', 20, 0, -1),
    (2003, 1, 3, 'CHF', 103, 12, '2030-05-06 00:00:00', 30, 0, -1),
    (2004, 1, 3, 'CHF', 103, 12, NULL, 40, 0, -1),
    (2005, 1, 3, 'CHF', 103, 12, NULL, 50, 0, -1),
    (2006, 6, 3, 'CHF', 103, 12, '2030-05-06 00:00:00', 60, 0, -1),
    (2007, 1, 3, 'EUR', 103, 12, '2030-05-13 00:00:00', 0, 70, 0),
    (2008, 1, 3, 'CHF', 103, 3, '2030-05-06 00:00:00', 1, 0, -1),
    (2009, 5, 3, 'CHF', 103, 12, '2030-05-06 00:00:00', 1, 0, -1),
    (2010, 4, 3, 'CHF', 103, 12, '2030-05-06 00:00:00', 1, 0, -1),
    (2011, 1, NULL, 'CHF', 103, 12, '2030-05-06 00:00:00', 1, 0, -1),
    (2012, 6, 3, 'CHF', 103, 12, '2030-05-06 00:00:00', 80, 0, -1);
)sql";
    ASSERT_EQ(sqlite3_exec(c, setup, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(c);
    sqlite3_close(c);
    // The session's own list of the user's debit accounts.
    for (const char* values : {"6, 1, 1, '80-66666-6', 3", "4, 2, 1, '30-9876-5', 3"})
        ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO UserDebitors (USD_DebitorId, "
                                              "USD_ClientId, USD_ContractId, USD_AccountNr, "
                                              "USD_Right) VALUES (%1);")
                                   .arg(QLatin1String(values))))
            << db.LastErrorDescription().toStdString();
    const QStringList untouched = rows(QStringLiteral(
        "SELECT * FROM Payments WHERE PAY_Id IN (1990, 2008, 2009, 2010, 2011) ORDER BY PAY_Id;"));

    MCreateOrder::ImportedPayments staged;
    staged.byContract = true;
    staged.groupId = 1;
    staged.state = 12;
    staged.aboveId = 2000;
    bool none = true;
    const int32_t id =
        MCreateOrder::CreateOrderFromImport(staged, QStringLiteral("/import/staged"), 9, none);
    ASSERT_GT(id, 0);
    EXPECT_FALSE(none);
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT ORD_TotPayments, ORD_TotAmountCHF, ORD_Type, "
                                  "ORD_OriginalFileName FROM Orders WHERE ORD_Id=%1;")
                       .arg(id)),
              QStringList{QStringLiteral("8|290|9|/import/staged")});
    // Numbered by first appearance; a payment without a due date has a sub-order of its own
    // also right after another one.
    EXPECT_EQ(subOrders(id),
              (QStringList{may6 + QStringLiteral("|CHF|6|80-66666-6"), sub(may6, "CHF"),
                           sub(QString(), "CHF"), sub(QString(), "CHF"), sub(may13, "EUR")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT PAY_Id, PAY_SubOrderId - (SELECT MIN(SOD_Id) FROM "
                                  "SubOrders WHERE SOD_OrderId=%1), PAY_State FROM Payments WHERE "
                                  "PAY_SubOrderId IN (SELECT SOD_Id FROM SubOrders WHERE "
                                  "SOD_OrderId=%1) ORDER BY PAY_Id;")
                       .arg(id)),
              (QStringList{"2001|0|4", "2002|1|4", "2003|1|4", "2004|2|4", "2005|3|4", "2006|0|4",
                           "2007|4|4", "2012|0|4"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Payments WHERE PAY_Id IN (1990, 2008, 2009, "
                                  "2010, 2011) ORDER BY PAY_Id;")),
              untouched);

    // Nothing left to take: no order, no message, the caller is told.
    const QStringList before = everything();
    EXPECT_EQ(
        MCreateOrder::CreateOrderFromImport(staged, QStringLiteral("/import/staged"), 9, none), 0);
    EXPECT_TRUE(none);
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(everything(), before);
}

struct RefusedCase {
    int debitor;
    bool postal;
    int32_t orderType;
};

class RefusedPaymentTest : public ManyPaymentsOrderTest,
                           public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPaymentTest, APaymentThatCannotMoveLeavesNothingBehind) {
    const RefusedCase& c = GetParam();
    addPayments(c.debitor, 600, c.postal);
    // The refused payment lies well inside the order, after many were moved.
    refuseUpdateOf(1450);
    const QStringList before = everything();
    transmitNow = true;
    EXPECT_EQ(importOrder(c.debitor, c.orderType), 0);
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(transmitNow);
    EXPECT_EQ(answers.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(PostalAndBank, RefusedPaymentTest,
                         ::testing::Values(RefusedCase{1, true, 9}, RefusedCase{2, false, 8}));

} // namespace
