// The statements of the editing window's four lists, as text and run on a real database: the
// option rows, filter and sort in their places, the country column by language, and which rows
// each list lets through.

#include "EditPaymentsQueries.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ListTestSupport.h"
#include "QStringPrint.h"
#include "SqliteStatement.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"

#include <gtest/gtest.h>

#include <algorithm>

using EditPaymentsQueries::AccountKind;
using listtest::ListFixture;

namespace {

// Checks the SQL behind the four lists of the editing window in two ways. The first tests compare
// the statement text, where tailFrom() cuts off everything before a marker so that only the part
// that varies is compared, and a missing marker shows up as a text of its own. The later tests run
// the statements through the CreateDS functions on a filled database and compare the keys of the
// rows that come back. Those functions take client, user and rights from the session, so a test
// sets these before it opens a list.
QString tailFrom(const QString& sql, const QString& marker) {
    const int at = sql.indexOf(marker);
    return at < 0 ? QStringLiteral("<no ") + marker + u'>' : sql.mid(at);
}

TEST(EditPaymentsStatements, TemplatesNarrowFilterAndSortInTheirPlaces) {
    struct Case {
        // No value means the list is asked for without an option row, which is a case apart from
        // All. It adds no narrowing either.
        std::optional<AccountKind> kind;
        const char* filter;
        const char* sort;
        const char* tail;
    } cases[] = {
        {std::nullopt, "", "", " WHERE PTM_ClientId=4;"},
        {AccountKind::All, "(PTM_Type = 3)", "", " WHERE PTM_ClientId=4 AND ((PTM_Type = 3)) ;"},
        {AccountKind::All, "", "BOK_Text Asc", " WHERE PTM_ClientId=4 ORDER BY BOK_Text Asc;"},
        {AccountKind::Bank, "", "",
         " WHERE PTM_ClientId=4 AND (PmntTemplates.PTM_SubType > 200) ;"},
        {AccountKind::Post, "(PTM_Type = 3)", "SCT_Text Desc",
         " WHERE PTM_ClientId=4 AND (PmntTemplates.PTM_SubType < 200) AND (PTM_Type = 3) "
         "ORDER BY SCT_Text Desc;"},
        {AccountKind::Bank, "", "PTM_SubType Asc, Banks.BNK_Name Asc",
         " WHERE PTM_ClientId=4 AND (PmntTemplates.PTM_SubType > 200) ORDER BY PTM_SubType Asc, "
         "Banks.BNK_Name Asc;"},
    };
    for (const Case& c : cases) {
        // The arguments are sort, filter, option row, language 7 and client 4. For Post with
        // filter and sort the tail is built in that order: client, subtype below 200, filter, then
        // ORDER BY. All puts a further pair of brackets round the filter, Bank and Post do not,
        // and the blanks are part of the expected text.
        const QString sql = EditPaymentsQueries::TemplatesStatement(
            QString::fromUtf8(c.sort), QString::fromUtf8(c.filter), c.kind, 7, 4);
        // The template key is renamed to PAY_Id, so a reader finds it under the same name as in
        // the payments list.
        EXPECT_TRUE(sql.startsWith(QStringLiteral("SELECT DISTINCTROW PTM_Id As PAY_Id, ")));
        EXPECT_EQ(tailFrom(sql, QStringLiteral(" WHERE ")), QString::fromUtf8(c.tail)) << c.tail;
        // The RIGHT JOINs keep a template whose currency, booking text, sort criterion or country
        // is not set. The INNER JOIN drops one that has no creditor.
        EXPECT_TRUE(sql.contains(QStringLiteral(
            "BOK_Text, SCT_Text FROM (Banks RIGHT JOIN Creditors ON Banks.BNK_Id = "
            "Creditors.CRE_BankId) INNER JOIN (Countries RIGHT JOIN (SortCriterias RIGHT JOIN "
            "(BookingTexts RIGHT JOIN (Currencies RIGHT JOIN PmntTemplates ON Currencies.CRY_Code "
            "= PmntTemplates.PTM_CurrencyCode) ON BookingTexts.BOK_Id = "
            "PmntTemplates.PTM_BookingTextId) ON SortCriterias.SCT_Id = "
            "PmntTemplates.PTM_SortCriteriaId) ON Countries.CTY_Code = "
            "PmntTemplates.PTM_CountryCode) ON Creditors.CRE_Id = PmntTemplates.PTM_CreditorId  "
            "WHERE")));
    }
}

TEST(EditPaymentsStatements, TheCountryColumnFollowsTheLanguage) {
    // A sort by CTY_Name is turned into one by the language's own column. Language 12 with
    // "BOK_Text Asc, CTY_Name desc" gives ORDER BY CTY_Name_F DESC: the other sort column falls
    // away, and the direction is recognised in small letters. Language 3 has no country column of
    // its own and gets CTY_Name_D, while its sort in small letters passes through unchanged.
    struct Case {
        int language;
        const char* sort;
        const char* column;
        const char* order;
    } cases[] = {
        {7, "CTY_Name Asc", "CTY_Name_D", " ORDER BY CTY_Name_D;"},
        {9, "CTY_Name Desc", "CTY_Name_E", " ORDER BY CTY_Name_E DESC;"},
        {12, "BOK_Text Asc, CTY_Name desc", "CTY_Name_F", " ORDER BY CTY_Name_F DESC;"},
        {16, "CTY_Name Asc", "CTY_Name_I", " ORDER BY CTY_Name_I;"},
        {3, "cty_name Asc", "CTY_Name_D", " ORDER BY cty_name Asc;"}, // the test is case-sensitive
    };
    for (const Case& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        for (auto kind : {std::optional<AccountKind>(), std::optional(AccountKind::All),
                          std::optional(AccountKind::Bank), std::optional(AccountKind::Post)}) {
            const QString sql = EditPaymentsQueries::TemplatesStatement(
                QString::fromLatin1(c.sort), QString(), kind, c.language, 1);
            // The column is selected twice, once renamed to CTY_Name for whoever reads the list
            // and once under its own name, which is the one ORDER BY uses.
            EXPECT_TRUE(sql.contains(QStringLiteral("CTY_CurrencyCode, ") + column +
                                     QStringLiteral(" AS CTY_Name,") + column +
                                     QStringLiteral(", CRY_Code, ")))
                << c.language;
            QString order = QString::fromLatin1(c.order);
            if (kind && *kind != AccountKind::All)
                order = order.mid(1); // Bank and Post write no blank before ORDER BY
            EXPECT_TRUE(sql.endsWith(order)) << sql.right(60).toStdString();
        }
    }
}

TEST(EditPaymentsStatements, DebitAccountsForAdministratorsAndOtherUsers) {
    // Banks is joined so that an account without a bank stays in, since those are the postal
    // accounts. ESRInfo is an INNER JOIN and drops accounts that have no row there.
    const QString adminFrom = QStringLiteral(
        "ESI_ESRNr FROM Banks RIGHT JOIN (Contracts RIGHT JOIN (Debitors INNER JOIN ESRInfo ON "
        "ESRInfo.ESI_DebitorId=Debitors.DEB_Id) ON Contracts.CON_Id = Debitors.DEB_ContractId) ON "
        "Banks.BNK_Id = Debitors.DEB_BankId WHERE ");
    // The same joins in brackets, with Authorisations added. Through this INNER JOIN a user sees
    // only the accounts for which an authorisation exists.
    const QString userFrom = QStringLiteral(
        "ESI_ESRNr FROM (Banks RIGHT JOIN (Contracts RIGHT JOIN (Debitors INNER JOIN ESRInfo ON "
        "ESRInfo.ESI_DebitorId=Debitors.DEB_Id) ON Contracts.CON_Id = Debitors.DEB_ContractId) ON "
        "Banks.BNK_Id = Debitors.DEB_BankId) INNER JOIN Authorisations ON Debitors.DEB_Id = "
        "Authorisations.AUT_DebitorId WHERE ");
    // Bank and Post are told apart by whether DEB_BankId is set, not by a subtype as with the
    // templates.
    struct Case {
        bool admin;
        AccountKind kind;
        const char* sort;
        const char* tail;
    } cases[] = {
        {true, AccountKind::All, "", "DEB_ClientId=3 ;"},
        {true, AccountKind::Bank, "DEB_AccountNr Asc",
         "(Debitors.DEB_BankId IS NOT Null) AND DEB_ClientId=3 ORDER BY DEB_AccountNr Asc;"},
        {true, AccountKind::Post, "", "(Debitors.DEB_BankId IS Null) AND DEB_ClientId=3 ;"},
        {false, AccountKind::All, "", "DEB_ClientId=3 AND (AUT_UserId = 8) ;"},
        {false, AccountKind::Post, "BNK_City Desc",
         "(Debitors.DEB_BankId IS Null) AND DEB_ClientId=3 AND (AUT_UserId = 8) ORDER BY "
         "BNK_City Desc;"},
    };
    for (const Case& c : cases) {
        // User 8 is passed in each case, but for an administrator the number must not turn up in
        // the statement.
        const QString sql = EditPaymentsQueries::DebitorsStatement(
            QString::fromLatin1(c.sort), QString(), c.kind, 3, c.admin, 8);
        EXPECT_TRUE(sql.startsWith(QStringLiteral(
            "SELECT DISTINCTROW DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, DEB_AccountNr, "
            "DEB_Description1,  DEB_Name, ")));
        const QString from = c.admin ? adminFrom : userFrom;
        EXPECT_EQ(tailFrom(sql, QStringLiteral("ESI_ESRNr FROM")),
                  from + QString::fromLatin1(c.tail));
    }
}

TEST(EditPaymentsStatements, ArchiveByOrderTypeWithFilterAndSort) {
    // The archive is split by order type: 0, 2, 8 and 10 for Bank, 1 and 9 for Post. All sets no
    // condition on the type, so a row with some other type is listed there and nowhere else.
    struct Case {
        AccountKind kind;
        const char* filter;
        const char* sort;
        const char* tail;
    } cases[] = {
        {AccountKind::All, "", "", "FROM Archive WHERE CLI_Id=2 ;"},
        {AccountKind::Bank, "", "",
         "FROM Archive WHERE CLI_Id=2 AND (ORD_Type = 0 OR ORD_Type = 2 OR ORD_Type = 10 OR "
         "ORD_Type = 8) ;"},
        {AccountKind::Post, "(PAY_Type = 3)", "ORD_Description Asc",
         "FROM Archive WHERE CLI_Id=2 AND (ORD_Type = 1 OR ORD_Type = 9)  AND ((PAY_Type = 3)) "
         " ORDER BY ORD_Description Asc;"},
    };
    for (const Case& c : cases) {
        const QString sql = EditPaymentsQueries::ArchiveStatement(
            QString::fromLatin1(c.sort), QString::fromLatin1(c.filter), c.kind, 2);
        EXPECT_TRUE(sql.startsWith(QStringLiteral("SELECT DISTINCTROW PAY_Id, CLI_Name, ")));
        EXPECT_EQ(tailFrom(sql, QStringLiteral("FROM Archive")), QString::fromLatin1(c.tail));
    }
}

TEST(EditPaymentsStatements, PaymentsConditionByOptionRowAndFilter) {
    // PaymentsCondition gives only the condition, without WHERE, and ends it with a blank so that
    // more text can follow. The state limit of 6 comes first in every case, and the filter is
    // added as it was given.
    struct Case {
        AccountKind kind;
        const char* filter;
        const char* condition;
    } cases[] = {
        {AccountKind::All, "", "(Payments.PAY_State <6) "},
        {AccountKind::Bank, "",
         "(Payments.PAY_State <6) AND (UserDebitors.USD_BankId Is Not Null) "},
        {AccountKind::Post, "(PAY_Type = 3)",
         "(Payments.PAY_State <6) AND (UserDebitors.USD_BankId Is Null) AND (PAY_Type = 3) "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditPaymentsQueries::PaymentsCondition(c.kind, QString::fromLatin1(c.filter)),
                  QString::fromLatin1(c.condition));
}

// Statements run on the basic fixture plus templates, a debit account without ESR information
// and archived payments of several order types.
class EditPaymentsLists : public ::testing::Test {
protected:
    // The rows sit on the edges of the conditions. Template 3 has subtype 200, which is neither
    // above nor below 200, and archive row 105 has order type 5, which neither Bank nor Post
    // names. Template 4 and archive row 106 belong to client 2 and must not show up for client 1.
    void SetUp() override {
        for (const char* sql :
             {"INSERT INTO PmntTemplates (PTM_Id, PTM_ClientId, PTM_CreditorId, PTM_CountryCode, "
              "PTM_Type, PTM_SubType, PTM_AmountCHF, PTM_AmountInCHF, PTM_Beneficiary1, "
              "PTM_Beneficiary2) VALUES (1, 1, 1, 'CH', 3, 103, 10, -1, '', ''), "
              "(2, 1, 2, 'CH', 7, 207, 20, -1, '', ''), (3, 1, 3, 'CH', 3, 200, 30, -1, '', ''), "
              "(4, 2, 5, 'CH', 3, 103, 40, -1, '', '');",
              "INSERT INTO Archive (PAY_Id, CLI_Id, CLI_Name, ORD_Type, ORD_Description, "
              "PAY_Beneficiary1, PAY_Beneficiary2, CRE_Name, PAY_AmountCHF, PAY_AmountInCHF) "
              "VALUES (101, 1, 'Muster AG', 0, 'A', '', '', 'x', 1, -1), "
              "(102, 1, 'Muster AG', 1, 'B', '', '', 'x', 1, -1), "
              "(103, 1, 'Muster AG', 8, 'C', '', '', 'x', 1, -1), "
              "(104, 1, 'Muster AG', 9, 'D', '', '', 'x', 1, -1), "
              "(105, 1, 'Muster AG', 5, 'E', '', '', 'x', 1, -1), "
              "(106, 2, 'Fremd GmbH', 0, 'F', '', '', 'x', 1, -1);"})
            execSql(fixture.db.Database()->handle(), QString::fromUtf8(sql));
    }

    // Returns the keys sorted, so the tests compare which rows are listed and not their order. A
    // list that could not be opened gives -1, which no test expects, so it cannot pass for an
    // empty one.
    static QList<long> ids(EditPaymentsQueries::Recordset& rs, const char* key) {
        QList<long> result;
        if (!rs)
            return {-1};
        // An empty list is returned before MoveFirst, as there is no first row to go to.
        if (rs->FullRecordCount() == 0)
            return result;
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
            result << long(rs->Value(QString::fromLatin1(key)).toLong());
        std::sort(result.begin(), result.end());
        return result;
    }

    ListFixture fixture{0};
};

TEST_F(EditPaymentsLists, TemplatesByOptionRowAndWithoutWindow) {
    // Template 2 has subtype 207 and goes to Bank, template 1 has 103 and goes to Post. Template 3
    // appears only where nothing is narrowed.
    struct Case {
        std::optional<AccountKind> kind;
        QList<long> ids;
    } cases[] = {
        {std::nullopt, {1, 2, 3}},
        {AccountKind::All, {1, 2, 3}},
        {AccountKind::Bank, {2}},
        {AccountKind::Post, {1}},
    };
    for (const Case& c : cases) {
        EditPaymentsQueries::Recordset rs;
        EditPaymentsQueries::CreateDSPayTmpl(rs, QStringLiteral("CTY_Name Asc"), QString(), c.kind);
        EXPECT_EQ(ids(rs, "PAY_Id"), c.ids);
        // ids() accepts a missing recordset, but the next check reads through it.
        ASSERT_TRUE(rs);
        // The entry dialog edits templates through this list.
        EXPECT_TRUE(rs->Updatable());
    }
}

TEST_F(EditPaymentsLists, DebitAccountsNeedEsrInformationAndForUsersAnAuthorisation) {
    // User 2 may use accounts 1 and 2, user 3 only account 1. As account 1 is a postal account,
    // Bank leaves user 3 with nothing.
    struct Case {
        bool admin;
        long user;
        AccountKind kind;
        QList<long> ids;
    } cases[] = {
        {true, 0, AccountKind::All, {1, 2}}, // account 3 has no ESR row
        {true, 0, AccountKind::Bank, {2}},
        {true, 0, AccountKind::Post, {1}},
        {false, 2, AccountKind::All, {1, 2}},
        {false, 3, AccountKind::All, {1}},
        {false, 3, AccountKind::Bank, {}},
        {false, 9, AccountKind::All, {}}, // no authorisation rows at all
    };
    for (const Case& c : cases) {
        // CreateDSDebitors has no parameter for the user, so rights and id must be in the session
        // before it is called.
        modGlobal::SetCurrentUserIsAdministrator(c.admin);
        modGlobal::SetCurrentUserId(c.user);
        // A new recordset for each case matters, because a failed open leaves the old one in place
        // and the rows of the case before would be compared.
        EditPaymentsQueries::Recordset rs;
        EditPaymentsQueries::CreateDSDebitors(rs, c.kind, QStringLiteral("DEB_AccountNr Asc"),
                                              QString());
        EXPECT_EQ(ids(rs, "DEB_Id"), c.ids) << c.user;
    }
}

TEST_F(EditPaymentsLists, ArchiveAndOpenPaymentsOfTheCurrentClient) {
    // Archive row 105 stands only under All because of its order type 5. The payments divide
    // fully: 3, 4, 6 and 1001 under Bank and 5 under Post make up the list under All.
    struct Case {
        AccountKind kind;
        QList<long> archive;
        QList<long> payments;
    } cases[] = {
        {AccountKind::All, {101, 102, 103, 104, 105}, {3, 4, 5, 6, 1001}},
        {AccountKind::Bank, {101, 103}, {3, 4, 6, 1001}},
        {AccountKind::Post, {102, 104}, {5}},
    };
    for (const Case& c : cases) {
        EditPaymentsQueries::Recordset archive;
        EditPaymentsQueries::CreateDSArchive(archive, c.kind, QString(), QString());
        EXPECT_EQ(ids(archive, "PAY_Id"), c.archive);
        EditPaymentsQueries::Recordset payments;
        // Payments 1 and 2 are transmitted (state 6): never listed; 7 is another client's.
        EditPaymentsQueries::CreateDSPayments(payments, c.kind, QStringLiteral("PAY_DueDate Asc"),
                                              QString());
        EXPECT_EQ(ids(payments, "PAY_Id"), c.payments);
    }
}

TEST_F(EditPaymentsLists, AFailedOpenLeavesTheRecordsetAsItWas) {
    EditPaymentsQueries::Recordset rs;
    EditPaymentsQueries::CreateDSArchive(rs, AccountKind::All, QString(), QString());
    ASSERT_NE(rs, nullptr);
    // Kept to show that rs still refers to the same recordset afterwards, not to a new one with
    // the same rows.
    const auto before = rs;
    // A sort naming no column of the list makes the statement fail.
    EditPaymentsQueries::CreateDSArchive(rs, AccountKind::All, QStringLiteral("NoSuchColumn"),
                                         QString());
    EXPECT_EQ(rs, before);
    // Another kind of list is asked for here, and the archive recordset must stay in rs all the
    // same.
    EditPaymentsQueries::CreateDSPayTmpl(rs, QStringLiteral("NoSuchColumn"), QString());
    EXPECT_EQ(rs, before);
}

TEST_F(EditPaymentsLists, DebitAccountsAreCountedOverAllClients) {
    // The administrator's list above shows two accounts, but the count takes in those of other
    // clients and also account 3, which has no ESR row.
    EXPECT_EQ(EditPaymentsQueries::CountDebitors(), 4);
    // Removed first because its rows refer to the debit accounts.
    execSql(fixture.db.Database()->handle(), QStringLiteral("DELETE FROM ESRInfo;"));
    execSql(fixture.db.Database()->handle(), QStringLiteral("DELETE FROM Debitors;"));
    // With the table empty the count has to be a plain 0.
    EXPECT_EQ(EditPaymentsQueries::CountDebitors(), 0);
}

} // namespace
