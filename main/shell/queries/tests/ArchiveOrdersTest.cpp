/*
 * Runs the copying of sent orders into the Archive table against a small test database, and also
 * checks the copied statement as text. The statement tests call ArchiveStatement without running
 * it. The others change the seeded rows with raw, call ArchiveOrders with order or sub-order ids,
 * and read Archive back by the end of a payment's UUID. A refusal found beforehand shows in
 * ArchiveProblem, an engine failure in LastError. In both cases the caller's transaction stays
 * open, so the caller decides between commit and rollback.
 */
#include "QueriesFixture.h"

#include "MLog.h"
#include "modGlobalArchive.h"

using namespace modGlobal;

namespace {

// The archive copy of orders 1 and 2 as written out independently for the statement corpus.
const char* const kArchiveOrders12 =
    R"SQL(INSERT INTO Archive (CLI_Id, CLI_Name, CLI_Description, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_Invalid, ORD_Description, ORD_BuildDate, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_Type, ORD_FileName, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, BNKCRE_ClearingNr, BNKCRE_PostAccountNr, BNKCRE_Name, BNKCRE_Address1, BNKCRE_Address2, BNKCRE_ZIP, BNKCRE_City, BNKCRE_Foreign, BNKCRE_Invalid, BNKCRE_SWIFT, CTY_CurrencyCode, CTY_Name,  SCT_Text, BOK_Text, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5, PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_HostId, PAY_UUID, PAY_CurrencyCode, PAY_TaxRate, PAY_BookingText, PAY_CostCenter, PAY_ProductUnit, PAY_IsBookable, PAY_SlipNumber ) SELECT DISTINCTROW 1 AS ClientId, 'Muster AG' AS ClientName, 'Hauptmandant' AS ClientDescription, DEB_AccountNr, DEB_Description1, DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, DebBanks.BNK_Name, DebBanks.BNK_Address1, DebBanks.BNK_Address2, DebBanks.BNK_ZIP, DebBanks.BNK_City, DebBanks.BNK_Invalid, ORD_Description, ORD_BuildDate, ORD_TransmitDate, ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_Type, ORD_FileName, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, CreditorBanks.BNK_ClearingNr, CreditorBanks.BNK_PostAccountNr, CreditorBanks.BNK_Name, CreditorBanks.BNK_Address1, CreditorBanks.BNK_Address2, CreditorBanks.BNK_ZIP, CreditorBanks.BNK_City, CreditorBanks.BNK_Foreign, CreditorBanks.BNK_Invalid, CreditorBanks.BNK_SWIFT, CTY_CurrencyCode, CTY_Name_D,  SCT_Text, BOK_Text , PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5, PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5, PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_HostId, PAY_UUID, PAY_CurrencyCode, PAY_TaxRate, PAY_Bookingtext, PAY_CostCenter, PAY_ProductUnit, PAY_IsBookable, PAY_SlipNumber FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN ((Banks AS DebBanks RIGHT JOIN Debitors ON DebBanks.BNK_Id = Debitors.DEB_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN Payments ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Debitors.DEB_Id = Payments.PAY_DebitorId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId WHERE Orders.ORD_Id=1 OR Orders.ORD_Id=2;)SQL";

} // namespace

// Adds small readers to the shared fixture so that the tests can compare counts and single
// archived fields. They look at the tables through the same connection, so they also see
// uncommitted work of an open transaction.
class ArchiveOrdersTest : public QueriesFixture {
protected:
    // The count arrives as text in the first element. An empty result list would give an empty
    // string and so 0, which is why tests expecting 0 also check the return value of
    // ArchiveOrders.
    long archived() {
        return column(QStringLiteral("SELECT Count(*) AS N FROM Archive;"), QStringLiteral("N"))
            .value(0)
            .toLong();
    }
    long orders() {
        return column(QStringLiteral("SELECT Count(*) AS N FROM Orders;"), QStringLiteral("N"))
            .value(0)
            .toLong();
    }
    // Finds the archived payment by the last characters of its UUID: "0A" is payment 1, "0B"
    // payment 2. The star is the Jet wildcard. A Null field and a missing row both compare equal
    // to an empty QString, so a test expecting an empty field has to check the row count as well.
    QString archivedValue(const char* field, const char* uuidEnd) {
        return column(QStringLiteral("SELECT %1 AS V FROM Archive WHERE PAY_UUID LIKE '*%2';")
                          .arg(QString::fromLatin1(field), QString::fromLatin1(uuidEnd)),
                      QStringLiteral("V"))
            .value(0);
    }
};

TEST_F(ArchiveOrdersTest, StatementText) {
    // Compares the whole text, so a change to a column, a join or even a double blank shows up.
    // The column list and the SELECT list are matched by position, which makes their order part of
    // the contract. Language 7 gives CTY_Name_D, and the two ids are joined with OR.
    EXPECT_EQ(ArchiveStatement({1, 2}, false, 1, QStringLiteral("Muster AG"),
                               QStringLiteral("Hauptmandant"), 7)
                  .toStdString(),
              std::string(kArchiveOrders12));
    // With a single id the condition has no OR. The blanks around the searched word keep it from
    // matching inside other words of the statement.
    const QString one = ArchiveStatement({1}, false, 1, "A", "B", 7);
    EXPECT_TRUE(one.endsWith(QStringLiteral("WHERE Orders.ORD_Id=1;")));
    EXPECT_FALSE(one.contains(QStringLiteral(" OR ")));
    // The true flag turns the ids into sub-order ids: the condition tests SubOrders.SOD_Id instead
    // of Orders.ORD_Id, while the joins stay the same. Language 12 selects CTY_Name_F as the
    // source of the archive's CTY_Name.
    EXPECT_TRUE(ArchiveStatement({1, 2}, true, 1, "A", "B", 12)
                    .endsWith(QStringLiteral(", CTY_Name_F,  SCT_Text, BOK_Text , PAY_Type, "
                                             "PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, "
                                             "PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, "
                                             "PAY_Communication1, PAY_Communication2, "
                                             "PAY_Communication3, PAY_Communication4, "
                                             "PAY_Communication5, PAY_Instruction1, "
                                             "PAY_Instruction2, PAY_Instruction3, "
                                             "PAY_Instruction4, PAY_Instruction5, "
                                             "PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, "
                                             "PAY_PersonalDelivery, PAY_HostId, PAY_UUID, "
                                             "PAY_CurrencyCode, PAY_TaxRate, PAY_Bookingtext, "
                                             "PAY_CostCenter, PAY_ProductUnit, PAY_IsBookable, "
                                             "PAY_SlipNumber FROM (Orders INNER JOIN SubOrders ON "
                                             "Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN "
                                             "((Banks AS CreditorBanks RIGHT JOIN Creditors ON "
                                             "CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER "
                                             "JOIN ((Banks AS DebBanks RIGHT JOIN Debitors ON "
                                             "DebBanks.BNK_Id = Debitors.DEB_BankId) INNER JOIN "
                                             "(SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN "
                                             "(Countries RIGHT JOIN Payments ON Countries.CTY_Code "
                                             "= Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = "
                                             "Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id "
                                             "= Payments.PAY_SortCriteriaId) ON Debitors.DEB_Id = "
                                             "Payments.PAY_DebitorId) ON Creditors.CRE_Id = "
                                             "Payments.PAY_CreditorId) ON SubOrders.SOD_Id = "
                                             "Payments.PAY_SubOrderId WHERE SubOrders.SOD_Id=1 OR "
                                             "SubOrders.SOD_Id=2;")));
}

TEST_F(ArchiveOrdersTest, PaymentsWithoutBanksAreArchivedWithTheOrder) {
    // Points payment 2 at a country code without a row in Countries. The outer join on Countries
    // has to keep the payment and leave its country name Null.
    raw("UPDATE Payments SET PAY_CountryCode = 'XX' WHERE PAY_Id = 2;");
    ASSERT_TRUE(ArchiveOrders({1}, false)) << db.LastErrorDescription().toStdString();
    // Both payments of order 1 must arrive. This count also gives the empty-field checks below
    // their meaning, because it shows that the rows are there.
    EXPECT_EQ(archived(), 2);
    // Payment 1: postal debit account and a creditor without a bank.
    EXPECT_EQ(archivedValue("USD_AccountNr", "0A"), QStringLiteral("80-12345-6"));
    EXPECT_EQ(archivedValue("CRE_Name", "0A"), QStringLiteral("Elektrizitätswerk"));
    // The creditor's bank and the debit account's bank come from two aliases of Banks, each outer
    // joined. Either may be missing without costing the payment its archive row.
    EXPECT_EQ(archivedValue("BNKCRE_Name", "0A"), QString());
    EXPECT_EQ(archivedValue("BNK_Name", "0A"), QString());
    EXPECT_EQ(archivedValue("BOK_Text", "0A"), QStringLiteral("Strom"));
    // Payment 2: no booking text or sort criterion.
    EXPECT_EQ(archivedValue("BOK_Text", "0B"), QString());
    // Order and client columns are repeated on each archived payment, so payment 2 carries the
    // total of the whole order and not its own amount. 350.25 is exact in binary, so comparing
    // doubles for equality works here.
    EXPECT_EQ(archivedValue("ORD_TotAmountCHF", "0B").toDouble(), 350.25);
    EXPECT_EQ(archivedValue("CLI_Name", "0B"), QStringLiteral("Muster AG"));
    EXPECT_EQ(archivedValue("CLI_Description", "0B"), QStringLiteral("Hauptmandant"));
    // The expected name is read from Countries instead of being written here, so the test does not
    // depend on how the table spells it.
    const QString german = column(QStringLiteral("SELECT CTY_Name_D AS N FROM Countries WHERE "
                                                 "CTY_Code='CH';"),
                                  QStringLiteral("N"))
                               .value(0);
    EXPECT_EQ(archivedValue("CTY_Name", "0A"), german);
    // Payment 2: its country row does not exist.
    EXPECT_EQ(archivedValue("CTY_Name", "0B"), QString());
}

TEST_F(ArchiveOrdersTest, OneSubOrderInFrenchKeepsTheOrdersTotals) {
    // The language has to be set before the copy, because the statement picks the country column
    // while it is built.
    setLanguage(12);
    // The id 2 is a sub-order here, not an order. It holds payment 2 alone, so one row is expected
    // although its order has two payments.
    ASSERT_TRUE(ArchiveOrders({2}, true)) << db.LastErrorDescription().toStdString();
    EXPECT_EQ(archived(), 1);
    EXPECT_EQ(archivedValue("PAY_AmountCHF", "0B").toDouble(), 150.0);
    EXPECT_EQ(archivedValue("ORD_Description", "0B"), QStringLiteral("24030101"));
    // Stays 2 with one payment copied: the order columns are taken from the Orders row as stored
    // and are not recomputed for the chosen sub-order.
    EXPECT_EQ(archivedValue("ORD_TotPayments", "0B"), QStringLiteral("2"));
    const QString french = column(QStringLiteral("SELECT CTY_Name_F AS N FROM Countries WHERE "
                                                 "CTY_Code='CH';"),
                                  QStringLiteral("N"))
                               .value(0);
    EXPECT_EQ(archivedValue("CTY_Name", "0B"), french);
}

TEST_F(ArchiveOrdersTest, ClientNamesWithQuotesArriveVerbatim) {
    // Both kinds of quotes are used because the values end up as quoted literals in the
    // statement's SELECT list. A quote that is not doubled there would end the literal early.
    const QString name = QStringLiteral("O'Brien \"Trading\" AG");
    const QString description = QStringLiteral("\"'; DROP TABLE Orders; --");
    // The name is set in the session and in the Clients row, so both sources agree. The
    // description has no place in this call and is written to the table only.
    modGlobal::SetCurrentClient(1, name);
    raw("UPDATE Clients SET CLI_Name = 'O''Brien \"Trading\" AG', "
        "CLI_Description = '\"''; DROP TABLE Orders; --' WHERE CLI_Id = 1;");
    ASSERT_TRUE(ArchiveOrders({1}, false)) << db.LastErrorDescription().toStdString();
    EXPECT_EQ(archivedValue("CLI_Name", "0A"), name);
    EXPECT_EQ(archivedValue("CLI_Description", "0A"), description);
    // The order is still counted, so the text after the quote in the description was stored as
    // data and not run as a statement.
    EXPECT_EQ(orders(), 1);
}

// Creditors and Debitors are inner joined in the copy, so a payment whose creditor or debit
// account is missing would drop out of the SELECT without an engine error. ArchiveOrders has to
// notice this and refuse the whole call, since callers delete the orders after a successful copy.
TEST_F(ArchiveOrdersTest, RefusedWhenAPaymentWouldBeDropped) {
    struct Case {
        const char* name;
        const char* damage;
    } cases[] = {
        {"creditor gone", "UPDATE Payments SET PAY_CreditorId = 999 WHERE PAY_Id = 2;"},
        {"debit account gone", "UPDATE Payments SET PAY_DebitorId = 999 WHERE PAY_Id = 1;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts both links back to existing rows. The damage is done before BeginTrans, so the
        // rollback at the end of a pass does not undo it, and the first case would otherwise still
        // be in force during the second.
        raw("UPDATE Payments SET PAY_CreditorId = 3, PAY_DebitorId = 1 WHERE PAY_Id IN (1, 2);");
        raw(c.damage);
        ASSERT_TRUE(db.BeginTrans());
        EXPECT_FALSE(ArchiveOrders({1}, false));
        // The reason for a refusal is reported here and not through the engine's error, as no
        // statement has to fail for it.
        EXPECT_FALSE(ArchiveProblem().isEmpty());
        EXPECT_EQ(archived(), 0); // not even the payment that could be copied
        ASSERT_TRUE(db.Rollback());
        // Counted again after the rollback, to show that nothing had been written outside the
        // transaction.
        EXPECT_EQ(archived(), 0);
        EXPECT_EQ(orders(), 1);
    }
}

TEST_F(ArchiveOrdersTest, AFailedCopyLeavesArchiveAndOrdersAsTheyWere) {
    // The engine refuses the second payment's row; the first must not stay behind alone, and
    // the failure must come from the engine, not be skipped over.
    struct Case {
        const char* name;
        // The trigger refuses just the row ending in 0B, so payment 1 could be inserted. The
        // second setup reaches the same point with a unique index and a row that already holds
        // payment 2's UUID, which is why one archive row exists beforehand.
        const char* setup;
        long archivedBefore;
    } cases[] = {
        {"statement aborted",
         "CREATE TRIGGER RefuseArchive BEFORE INSERT ON Archive WHEN "
         "substr(NEW.PAY_UUID, -2) = '0B' BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         0},
        {"row breaks a key",
         "CREATE UNIQUE INDEX ArchiveUUID ON Archive (PAY_UUID);"
         "INSERT INTO Archive (CLI_Id, PAY_UUID) VALUES "
         "(1, '0A1B2C3D-0001-0002-0003-00000000000B');",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous pass left behind. Triggers, indexes and rows created by the
        // setup lie outside the transaction and survive its rollback. The order state goes back to
        // 3, the value expected at the end of the pass.
        raw("DROP TRIGGER IF EXISTS RefuseArchive; DROP INDEX IF EXISTS ArchiveUUID;"
            "DELETE FROM Archive; UPDATE Orders SET ORD_State = 3;");
        raw(c.setup);
        ASSERT_TRUE(db.BeginTrans());
        // Stands for work the caller did before archiving. The change from 3 to 4 makes it visible
        // whether the failed copy undid more than its own rows.
        ASSERT_TRUE(
            db.Execute(QStringLiteral("UPDATE Orders SET ORD_State = 4 WHERE ORD_Id = 1;")));
        EXPECT_FALSE(ArchiveOrders({1}, false));
        // An engine error together with an empty ArchiveProblem tells this failure apart from a
        // refusal because of missing rows.
        EXPECT_NE(db.LastError(), 0);
        EXPECT_TRUE(ArchiveProblem().isEmpty());
        // Checked while the transaction is still open, so the copy itself must have taken back a
        // row inserted before the failure.
        EXPECT_EQ(archived(), c.archivedBefore);
        // The caller's transaction is still open and its own work still there.
        EXPECT_EQ(column(QStringLiteral("SELECT ORD_State FROM Orders WHERE ORD_Id=1;"),
                         QStringLiteral("ORD_State")),
                  QStringList{"4"});
        // Succeeds only if the failed copy did not end the transaction. Afterwards the state is 3
        // again, which shows that the update belonged to it.
        ASSERT_TRUE(db.Rollback());
        EXPECT_EQ(column(QStringLiteral("SELECT ORD_State FROM Orders WHERE ORD_Id=1;"),
                         QStringLiteral("ORD_State")),
                  QStringList{"3"});
        EXPECT_EQ(archived(), c.archivedBefore);
    }
}

TEST_F(ArchiveOrdersTest, CopyThenDeleteInTheCallersTransaction) {
    // Copy and deletes share one transaction, so orders cannot vanish without their archive rows.
    // The copy has to come first, because its joins read the very rows that are deleted next.
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(ArchiveOrders({1}, false));
    // Deletes from the payments up to the order, so no row is left pointing to a deleted parent in
    // between. Sub-orders 1 and 2 are those of order 1.
    ASSERT_TRUE(
        db.Execute(QStringLiteral("DELETE * FROM Payments WHERE PAY_SubOrderId IN (1, 2);")));
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE * FROM SubOrders WHERE SOD_OrderId = 1;")));
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE * FROM Orders WHERE ORD_Id = 1;")));
    ASSERT_TRUE(db.CommitTrans());
    // The archive rows hold copies of the values, not references, and so outlive the order.
    EXPECT_EQ(archived(), 2);
    EXPECT_EQ(orders(), 0);
    EXPECT_FALSE(ArchiveOrders({}, false)); // nothing to copy is not a success
}
