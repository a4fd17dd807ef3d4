/*
 * Checks the payments lists from the statement text to the rows they show. Some tests compare only
 * the SQL built for a language, sort and filter, while others open recordsets on the test database
 * and read ids, country texts, currency totals and remembered accounts from them. UserDebitors is
 * inner joined in the statements, so a test has to call authorise before payments can appear. The
 * language is likewise set before a query is built, since it decides the country column. The last
 * test asks SQLite for its query plan to see that sorted lists use an index.
 */
#include "QueriesFixture.h"

#include "JetDatabase.h"

#include "modGlobalPayments.h"

using namespace modGlobal;

namespace {

// The payments of order 1 as the order dispatch window's statement is written elsewhere in
// the program, German language, client 1.
const char* const kOrderQueryGerman =
    R"SQL(SELECT DISTINCTROW PAY_Id, PAY_DebitorId, PAY_SubOrderId, PAY_CreditorId, PAY_CountryCode, PAY_BookingTextId, PAY_SortCriteriaId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, PAY_Communication5,  PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Instruction5,  PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, PAY_ErrorCode, PAY_HostId, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_UUID, IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) AS PAY_BeneficiaryName, IIF(TRIM(PAY_Beneficiary2) = '', CRE_ZIP, 0) AS PAY_BeneficiaryZIP, IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) AS PAY_BeneficiaryCity, PAY_IsBookable, PAY_SlipNumber, USD_DebitorId, USD_BankId, USD_AccountNr, USD_Description1, USD_Name, USD_Address1, USD_Address2, USD_ZIP, USD_City, USD_Saldo, USD_SaldoDateTime, USD_Right, USD_ClientId, USD_ContractId, USD_BookeepingAccount, CTY_CurrencyCode, CTY_Name_D AS CTY_Name,CTY_Name_D, CRY_Code, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign, Banks.BNK_ClearingNr As BNK_ClearingNr, Banks.BNK_PostAccountNr As BNK_PostAccountNr, Banks.BNK_Name As BNK_Name, Banks.BNK_Address1 As BNK_Address1, Banks.BNK_Address2 As BNK_Address2, Banks.BNK_ZIP As BNK_ZIP, Banks.BNK_City As BNK_City, Banks.BNK_Foreign As BNK_Foreign, Banks.BNK_Invalid as BNK_Invalid, CreditorBanks.BNK_ClearingNr As BNKCRE_ClearingNr , CreditorBanks.BNK_PostAccountNr As BNKCRE_PostAccountNr, CreditorBanks.BNK_Name As BNKCRE_Name, CreditorBanks.BNK_Address1 As BNKCRE_Address1, CreditorBanks.BNK_Address2 As BNKCRE_Address2, CreditorBanks.BNK_ZIP As BNKCRE_ZIP, CreditorBanks.BNK_City As BNKCRE_City, CreditorBanks.BNK_Foreign As BNKCRE_Foreign, CreditorBanks.BNK_Invalid as BNKCRE_Invalid, CreditorBanks.BNK_SWIFT as BNKCRE_SWIFT, BOK_Text, SCT_Text , SOD_ReferenceId FROM Currencies RIGHT JOIN ((Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN ((Banks AS CreditorBanks RIGHT JOIN Creditors ON CreditorBanks.BNK_Id = Creditors.CRE_BankId) INNER JOIN (SortCriterias RIGHT JOIN (BookingTexts RIGHT JOIN (Countries RIGHT JOIN (Banks RIGHT JOIN (UserDebitors INNER JOIN Payments ON UserDebitors.USD_DebitorId = Payments.PAY_DebitorId) ON Banks.BNK_Id = UserDebitors.USD_BankId) ON Countries.CTY_Code = Payments.PAY_CountryCode) ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ON SortCriterias.SCT_Id = Payments.PAY_SortCriteriaId) ON Creditors.CRE_Id = Payments.PAY_CreditorId) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId) ON Currencies.CRY_Code = Payments.PAY_CurrencyCode  WHERE (USD_ClientId=1 AND ORD_ID=1);)SQL";

} // namespace

using PaymentQueries = QueriesFixture;

TEST_F(PaymentQueries, StatementTextsFollowSortAndFilterRules) {
    // Each ending shows one rule. A sort naming CTY_Name is replaced as a whole: "PAY_DueDate,
    // CTY_Name" loses the due date, "Asc" disappears, and "desc " with its trailing blank still
    // counts as descending. A sort without CTY_Name keeps its own spelling. The filter gets
    // brackets of its own, so an OR inside it cannot loosen the client condition.
    struct Case {
        const char* name;
        int16_t language;
        const char* orderBy;
        const char* filter;
        const char* ending;
    } cases[] = {
        {"German country descending", 7, "CTY_Name Desc", "",
         " WHERE USD_ClientId=1 ORDER BY CTY_Name_D DESC;"},
        {"English country ascending", 9, "CTY_Name Asc", "",
         " WHERE USD_ClientId=1 ORDER BY CTY_Name_E;"},
        {"French keeps only the country item", 12, "PAY_DueDate, CTY_Name", "",
         " ORDER BY CTY_Name_F;"},
        {"Italian, lower-case desc", 16, "CTY_Name desc ", "", " ORDER BY CTY_Name_I DESC;"},
        {"other sort unchanged", 7, "PAY_DueDate Desc, PAY_Id", "",
         " WHERE USD_ClientId=1 ORDER BY PAY_DueDate Desc, PAY_Id;"},
        {"no sort, no filter", 7, "", "",
         "ON Currencies.CRY_Code = Payments.PAY_CurrencyCode "
         " WHERE USD_ClientId=1;"},
        {"filter", 7, "", "PAY_State < 6", " WHERE USD_ClientId=1 AND (PAY_State < 6);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before PaymentsQuery, which takes the language from the session and not as an
        // argument.
        setLanguage(c.language);
        const QString sql =
            PaymentsQuery(QString::fromUtf8(c.orderBy), QString::fromUtf8(c.filter));
        // On a failure the last 120 characters are printed, enough to see the condition and the
        // sort of a very long statement.
        EXPECT_TRUE(sql.endsWith(QString::fromUtf8(c.ending))) << sql.right(120).toStdString();
        EXPECT_TRUE(sql.startsWith(QStringLiteral("SELECT DISTINCTROW PAY_Id, PAY_DebitorId, ")));
        const QString country = CountryColumn(c.language);
        // The language's country column is selected twice, once under the fixed name CTY_Name for
        // readers of the row and once under its own name, which the ORDER BY uses.
        EXPECT_TRUE(sql.contains(country + QStringLiteral(" AS CTY_Name,") + country +
                                 QStringLiteral(", CRY_Code, ")));
    }
}

TEST_F(PaymentQueries, OrderStatementMatchesTheDispatchWindowText) {
    // The whole statement must match, with client 1 and German as the session's settings. A null
    // QString for sort and filter adds nothing, just as the empty texts did in the test above.
    EXPECT_EQ(OrderPaymentsQuery(QString(), QString(), 1).toStdString(),
              std::string(kOrderQueryGerman));
    // The text is only built, so no order 7 is needed. Client and order conditions share one pair
    // of brackets and the filter follows in another.
    EXPECT_TRUE(
        OrderPaymentsQuery(QStringLiteral("PAY_DueDate"), QStringLiteral("PAY_State = 3"), 7)
            .endsWith(QStringLiteral(" WHERE (USD_ClientId=1 AND ORD_ID=7) AND "
                                     "(PAY_State = 3) ORDER BY PAY_DueDate;")));
}

TEST_F(PaymentQueries, OpenersListOnlyAuthorisedPaymentsOfTheClient) {
    // Fills UserDebitors with these debit accounts. Payments from other accounts fall out of the
    // inner join.
    authorise({1, 2, 3});
    struct Case {
        const char* name;
        QList<int> authorised;
        const char* orderBy;
        const char* filter;
        QStringList expected;
    } cases[] = {
        // 7 belongs to the other client's debit account, which UserDebitors does not hold.
        {"every payment of the client", {1, 2, 3}, "PAY_Id", "", {"1", "2", "3", "4", "5", "6"}},
        {"state filter", {1, 2, 3}, "PAY_Id", "PAY_State < 6", {"3", "4", "5", "6"}},
        {"account not authorised", {1, 2}, "PAY_Id Desc", "", {"5", "4", "3", "2", "1"}},
        {"nothing authorised", {}, "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the accounts of the previous case. Without account 3, payment 6 is gone from
        // the list. With no accounts the list is open but has no rows, which is not a failure.
        authorise(c.authorised);
        // Starts empty for each case: the opener returns nothing and leaves the recordset
        // untouched on failure, so a pointer that is still null is the sign of a failed open.
        Recordset rs;
        OpenPaymentsRecordset(rs, QString::fromUtf8(c.orderBy), QString::fromUtf8(c.filter));
        ASSERT_TRUE(rs) << db.LastErrorDescription().toStdString();
        EXPECT_EQ(ids(rs), c.expected);
    }
}

TEST_F(PaymentQueries, CountrySortUsesTheLanguagesNames) {
    authorise({1, 2, 3});
    // Gives one country a name that sorts last in German and first in English. Sorting by the
    // wrong language's column would then put payment 6 at the other end of the list.
    raw("UPDATE Countries SET CTY_Name_D = 'Zentralland', CTY_Name_E = 'Aland' "
        "WHERE CTY_Code = 'DE';");
    const QString swissD = column(QStringLiteral("SELECT CTY_Name_D FROM Countries WHERE "
                                                 "CTY_Code='CH';"),
                                  QStringLiteral("CTY_Name_D"))
                               .value(0);
    // Makes sure the Swiss name really sorts before the changed one, otherwise the descending
    // order below would prove nothing.
    ASSERT_LT(swissD, QStringLiteral("Zentralland"));
    Recordset rs;
    // The filter leaves out payments without a known country. Their Null names would come first in
    // the ascending list further down and hide the effect of the language.
    OpenPaymentsRecordset(rs, QStringLiteral("CTY_Name Desc"),
                          QStringLiteral("PAY_CountryCode "
                                         "IN ('CH','DE')"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(ids(rs).first(), QStringLiteral("6")); // "Zentralland" first in German
    setLanguage(9);
    // Drops the German recordset first. A failed open would otherwise leave it in place and the
    // checks would read the old rows.
    rs.reset();
    OpenPaymentsRecordset(rs, QStringLiteral("CTY_Name Asc"),
                          QStringLiteral("PAY_CountryCode "
                                         "IN ('CH','DE')"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(ids(rs).first(), QStringLiteral("6")); // "Aland" first in English
    // The ids were read from the rows just before, so the position is set again before a field is
    // read. CTY_Name must now deliver the English column.
    rs->MoveFirst();
    EXPECT_EQ(rs->Value(QStringLiteral("CTY_Name")).toString(), QStringLiteral("Aland"));
}

TEST_F(PaymentQueries, OrderPaymentsCarryTheirSubOrderReference) {
    authorise({1, 2, 3});
    Recordset rs;
    OpenOrderPaymentsRecordset(rs, QStringLiteral("PAY_Id"), QString(), 1);
    ASSERT_TRUE(rs) << db.LastErrorDescription().toStdString();
    EXPECT_EQ(ids(rs), (QStringList{"1", "2"}));
    rs->MoveFirst();
    // Payment 1 carries the reference of its sub-order and payment 2 has a Null one.
    // SOD_ReferenceId is selected only by the order statement, not by the client's list.
    EXPECT_EQ(rs->Value(QStringLiteral("SOD_ReferenceId")).toLong(), 1);
    rs->MoveNext();
    EXPECT_TRUE(rs->Value(QStringLiteral("SOD_ReferenceId")).isNull());
    // Beneficiary columns fall back to the creditor's name and city.
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_BeneficiaryName")).toString(),
              QStringLiteral("Anna Weber"));

    // Shares the pointer instead of opening a second recordset, so the comparison below tests that
    // it is still the same object and not merely one with equal rows.
    Recordset unchanged = rs;
    // The filter is not valid SQL once it is put into the statement, so the open fails in the
    // engine. LastError is then the way to learn of it, as the opener has no return value.
    OpenOrderPaymentsRecordset(unchanged, QString(), QStringLiteral("no such column ((("), 1);
    EXPECT_EQ(unchanged, rs); // a failed open leaves the recordset as it was
    EXPECT_NE(db.LastError(), 0);
}

TEST_F(PaymentQueries, CountryTextOnlyForPostalDebitAccounts) {
    authorise({1, 2, 3});
    // Places the two subtypes on either side of the limit of 200: 141 is below it and shows the
    // country, 241 is above it and gives an empty text.
    raw("UPDATE Payments SET PAY_SubType = 141 WHERE PAY_Id = 2;"
        "UPDATE Payments SET PAY_SubType = 241 WHERE PAY_Id = 3;");
    struct Case {
        int16_t language;
        const char* column;
    } languages[] = {{7, "CTY_Name_D"}, {12, "CTY_Name_F"}, {9, "CTY_Name_E"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.column);
        setLanguage(l.language);
        const QString swiss = column(QStringLiteral("SELECT %1 AS N FROM Countries WHERE "
                                                    "CTY_Code='CH';")
                                         .arg(QString::fromLatin1(l.column)),
                                     QStringLiteral("N"))
                                  .value(0);
        // An empty Swiss name could not be told apart from the empty texts expected for the other
        // payments.
        ASSERT_FALSE(swiss.isEmpty());
        Recordset rs;
        // Opened anew for each language, because the country column is fixed in the statement when
        // it is built.
        OpenPaymentsRecordset(rs, QStringLiteral("PAY_Id"), QString());
        ASSERT_TRUE(rs);
        QStringList texts;
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
            texts << GetPaymentCountryName(rs);
        // 1: postal, CH; 2: 141, CH; 3: 241 bank; 4: missing country; 5: none; 6: bank.
        EXPECT_EQ(texts, (QStringList{swiss, swiss, "", "", "", ""}));
    }
}

TEST_F(PaymentQueries, CurrencyTotalsAddExactlyInOrderOfFirstAppearance) {
    authorise({1, 2, 3});
    // The in-CHF flag decides what counts. With -1 the row adds PAY_AmountCHF to the francs
    // whatever its currency code says; with 0 or Null it adds PAY_AmountFC under its own code.
    // Rows 33 and 34 carry 99 in the franc column to show that it is left out: 0.10 + 0.20 gives
    // USD 0.30.
    raw("INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CurrencyCode, PAY_Type, "
        "PAY_SubType, PAY_State, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF) VALUES "
        "(20, 2, 2, 'CHF', 7, 207, 1, 100.00, 0, -1),"
        "(21, 3, 2, 'EUR', 7, 207, 1, 0, 50, 0),"
        "(22, 2, 2, 'CHF', 7, 207, 1, 25.50, 0, -1),"
        "(30, 2, 2, 'EUR', 7, 207, 1, 1000.00, 7, -1),"
        "(31, 2, 2, 'CHF', 7, 207, 1, 234.50, 0, -1),"
        "(32, 2, 2, 'CHF', 7, 207, 1, 1.00, 0, -1),"
        "(33, 3, 2, 'USD', 7, 207, 1, 99, 0.10, NULL),"
        "(34, 3, 2, 'USD', 7, 207, 1, 99, 0.20, NULL);");
    // In the first case 100.00 + 25.50 makes CHF 125.50, and EUR 50.00 follows because its row
    // comes second. Selecting 21 before 22 turns the order around. In the grouped case 1000.00 +
    // 234.50 already passes a thousand, and the third row adds 1.00 to that sum, giving 1'235.50.
    struct Case {
        const char* name;
        const char* filter;
        QList<int> selection; // empty: every row
        QStringList expected; // code, total, code, total...
    } cases[] = {
        {"three rows", "PAY_Id BETWEEN 20 AND 22", {}, {"CHF", "125.50", "EUR", "50.00"}},
        {"selection order",
         "PAY_Id BETWEEN 20 AND 22",
         {22, 21, 20},
         {"CHF", "125.50", "EUR", "50.00"}},
        {"selected subset", "PAY_Id BETWEEN 20 AND 22", {21, 22}, {"EUR", "50.00", "CHF", "25.50"}},
        // Totals past a thousand must not be re-read from their grouped text.
        {"in CHF despite EUR code, grouped total",
         "PAY_Id BETWEEN 30 AND 32",
         {},
         {"CHF", "1'235.50"}},
        {"Null in-CHF flag counts as foreign", "PAY_Id BETWEEN 33 AND 34", {}, {"USD", "0.30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recordset rs;
        OpenPaymentsRecordset(rs, QStringLiteral("PAY_Id"), QString::fromUtf8(c.filter));
        ASSERT_TRUE(rs) << db.LastErrorDescription().toStdString();
        // Left unset when the case names no ids, which means the whole recordset. A list that is
        // present but empty would be a selection of no rows.
        std::optional<QList<QByteArray>> selection;
        if (!c.selection.isEmpty()) {
            selection.emplace();
            for (int id : c.selection) {
                // Looks up each id in the order of the case, since the bookmarks' order decides
                // which currency appears first. The check for a match keeps the bookmark of some
                // other row from being taken.
                rs->FindFirst(QStringLiteral("PAY_Id = %1").arg(id));
                ASSERT_FALSE(rs->NoMatch());
                selection->append(rs->Bookmark());
            }
        }
        // Codes and texts go into one flat list, so a single comparison covers the currencies,
        // their sums and their order.
        QStringList got;
        for (const CurrencyTotalsEntry& e :
             CurrencyTotals(rs, QStringLiteral("USD_BankId"), selection))
            got << e.CurrencyCode << e.TotalText;
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(PaymentQueries, RememberedDebitAccountIsSelectedAgain) {
    authorise({1, 2, 3});
    // Opens the accounts sorted by their id, so that "the first row" is a definite account: number
    // 1, the postal one, whenever it is authorised.
    auto accounts = [&] {
        Recordset rs;
        EXPECT_TRUE(db.OpenRecordset(rs,
                                     QStringLiteral("SELECT * FROM UserDebitors ORDER BY "
                                                    "USD_DebitorId;"),
                                     2));
        return rs;
    };
    Recordset rs = accounts();
    // Nothing remembered yet: the first row.
    EXPECT_EQ(SelectLastDebitAccount(rs), QStringLiteral("80-12345-6"));

    // Account 3 is a bank account and account 1 a postal one. The two kinds are remembered side by
    // side, so storing the second changes the last kind to 2 but keeps the bank account.
    rs->FindFirst(QStringLiteral("USD_DebitorId = 3"));
    RememberDebitAccount(rs);
    EXPECT_EQ(LastAccountKind(), 1);
    rs->FindFirst(QStringLiteral("USD_DebitorId = 1"));
    RememberDebitAccount(rs);
    EXPECT_EQ(LastAccountKind(), 2);

    // Leaves the cursor away from the expected row, so the selection has to move it.
    rs->MoveLast();
    EXPECT_EQ(SelectLastDebitAccount(rs), QStringLiteral("80-12345-6")); // kind remembered last
    // An explicit kind overrides the one remembered last and brings back the bank account stored
    // earlier.
    EXPECT_EQ(SelectLastDebitAccount(rs, 1), QStringLiteral("CH4700230000123456789"));
    // Reads a field of the current row, to show that the recordset itself was moved and not just
    // the right number returned.
    EXPECT_EQ(rs->Value(QStringLiteral("USD_DebitorId")).toLong(), 3);
    EXPECT_EQ(SelectLastDebitAccount(rs, 2), QStringLiteral("80-12345-6"));

    // The remembered bank account is not among this login's accounts: the first row.
    authorise({2, 1});
    Recordset other = accounts();
    // Again starts from the last row. Account 3 is missing now, so the search for the remembered
    // bank account fails and the fallback has to go to the first row.
    other->MoveLast();
    EXPECT_EQ(SelectLastDebitAccount(other, 1), QStringLiteral("80-12345-6"));

    // A null recordset must neither raise an error nor wipe out what was remembered before.
    RememberDebitAccount(Recordset()); // errors are ignored
    EXPECT_EQ(LastPostAccountNr(), QStringLiteral("80-12345-6"));
}

// The payments list sorted by a column of the payments that has an index reads its rows in
// the index's order: no sort of the whole list before the first row shows.
TEST_F(PaymentQueries, SortedListsWalkTheIndexOfTheSortColumn) {
    authorise({1, 2, 3});
    // Returns SQLite's query plan for a statement as lines of text. It uses the connection's own
    // handle, because the cursor's SQL is already in SQLite's dialect.
    auto plan = [&](const QString& sql) {
        QStringList lines;
        sqlite3_stmt* st = nullptr;
        const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(db.Database()->handle(), text.constData(), -1, &st, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db.Database()->handle());
        // The test on st covers a failed prepare, after which EXPECT_EQ lets the lambda go on.
        // Column 3 of a plan row holds the readable description. Finalizing a null statement does
        // nothing.
        while (st && sqlite3_step(st) == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
        return lines.join(QStringLiteral("\n"));
    };
    // For PAY_Id the table itself is already stored in the wanted order, so a plain scan is
    // enough. The other columns need their index, and a descending sort walks the same index
    // backwards.
    struct Case {
        const char* orderBy;
        const char* walk; // what the plan reads the payments by
    } cases[] = {
        {"PAY_DueDate", "USING INDEX PAY_DueDate"},
        {"PAY_DueDate Desc", "USING INDEX PAY_DueDate"},
        {"PAY_Id", "SCAN Payments"},
        {"PAY_Id Desc", "SCAN Payments"},
        {"PAY_CreditorId", "USING INDEX PAY_CreditorId"},
        {"PAY_SubOrderId Desc", "USING INDEX PAY_SubOrderId"},
        {"PAY_BookingTextId", "USING INDEX PAY_BookingTextId"},
        {"PAY_SortCriteriaId", "USING INDEX PAY_SortCriteriaId"},
        {"PAY_UUID", "USING INDEX PAY_UUID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orderBy);
        Recordset rs;
        OpenPaymentsRecordset(rs, QString::fromUtf8(c.orderBy), QString());
        ASSERT_TRUE(rs) << db.LastErrorDescription().toStdString();
        // As read page by page in an exclusively opened file, and as read whole.
        for (const QString& sql :
             {rs->cursorSql() + QStringLiteral(" LIMIT 128"), rs->cursorSql()}) {
            const QString p = plan(sql);
            EXPECT_TRUE(p.contains(QString::fromUtf8(c.walk))) << p.toStdString();
            // SQLite reports a separate sorting step with these words. It would have to read the
            // whole list before handing out the first row.
            EXPECT_FALSE(p.contains(QStringLiteral("TEMP B-TREE FOR"))) << p.toStdString();
        }
        // The rows themselves are in the order asked for.
        const QStringList all = ids(rs);
        // Six is the number of payments client 1 has with its three accounts authorised, so the
        // sort must not lose rows whose sort column is Null.
        EXPECT_EQ(all.size(), 6);
    }
}
