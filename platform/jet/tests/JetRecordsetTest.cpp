/*
 * Exercises recordsets on a payments database the way a caller used to DAO would: opening, moving,
 * searching, adding, editing and deleting. A test opens a recordset through s.db and drives it,
 * then compares what it shows with what raw selects from the tables, so that a value held only in
 * the recordset does not pass for a stored one. Refusals are checked by number: errorOf gives the
 * number of the error raised inside its lambda. Expected ids rest on the fixture's rows: payments
 * 1 to 3 belong to client 1 and payment 4 to another client. Writing follows a fixed order, Edit
 * or AddNew first, then SetValue, then Update or CancelUpdate.
 */
#include "JetRecordset.h"
#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetTestSupport.h"
#include "JetWorkspace.h"
#include "SqliteStatement.h"
#include "TempHome.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace JetTestSupport;

namespace {

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class RecordsetTest : public PaymentsDatabaseTest {};

} // namespace

// Each case writes one column of the same joined row and looks for the value in the table that
// owns the column. Nothing is undone between cases, which works because each case writes a
// different column.
TEST_F(RecordsetTest, EditsThroughTheSevenTableJoinReachTheirBaseTables) {
    struct Case {
        // Name of the column as the recordset gives it. It can be an alias: CTY_Name is stored in
        // CTY_Name_D, and BNKCRE_Name in BNK_Name of the creditor's bank.
        const char* field;
        // Must have the type that comes back, since it is compared as it stands. Currency takes a
        // raw count of ten-thousandths: 1234500 is 123.45.
        Variant value;
        const char* check; // reads the base table's row
    } cases[] = {
        {"PAY_AmountCHF", Variant(Currency::fromRaw(1234500)),
         "SELECT PAY_AmountCHF FROM Payments WHERE PAY_Id = 1"},
        {"PAY_Communication1", Variant("Rechnung 17"),
         "SELECT PAY_Communication1 FROM Payments WHERE PAY_Id = 1"},
        {"CRE_Name", Variant("Neue Versicherung"),
         "SELECT CRE_Name FROM Creditors WHERE CRE_Id = 1"},
        {"USD_AccountNr", Variant("01-54321-0"),
         "SELECT USD_AccountNr FROM UserDebitors WHERE USD_DebitorId = 10"},
        {"BOK_Text", Variant("Strom"), "SELECT BOK_Text FROM BookingTexts WHERE BOK_Id = 1"},
        {"SCT_Text", Variant("Geschäft"), "SELECT SCT_Text FROM SortCriterias WHERE SCT_Id = 1"},
        {"CTY_Name", Variant("Confoederatio"),
         "SELECT CTY_Name_D FROM Countries WHERE CTY_Code = 'CH'"},
        // Banks is joined twice: the account's bank and the creditor's bank.
        {"BNK_Name", Variant("Kontobank"), "SELECT BNK_Name FROM Banks WHERE BNK_Id = 1"},
        {"BNKCRE_Name", Variant("Kreditorbank"), "SELECT BNK_Name FROM Banks WHERE BNK_Id = 2"},
    };
    auto rs = s.db->OpenRecordset(paymentsListSql(1, QString(), QStringLiteral("PAY_Id")),
                                  Jet::dbOpenDynaset);
    // Stops the test here if the join is read-only, since no case below could then succeed.
    ASSERT_TRUE(rs->Updatable());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Searches anew in each pass, so the edit is bound to payment 1 whatever the previous
        // Update did to the position.
        rs->FindFirst(QStringLiteral("PAY_Id = 1"));
        ASSERT_FALSE(rs->NoMatch());
        rs->Edit();
        rs->SetValue(QString::fromLatin1(c.field), c.value);
        rs->Update();
        EXPECT_EQ(raw(QString::fromLatin1(c.check)), c.value);
        // The open recordset must show the new value too, without a Requery.
        EXPECT_EQ(rs->Value(QString::fromLatin1(c.field)), c.value);
    }
    // Other rows were not touched.
    EXPECT_EQ(raw(QStringLiteral("SELECT CRE_Name FROM Creditors WHERE CRE_Id = 2")),
              Variant("Elektrizitätswerk"));
    // Payments 1 and 3 share creditor 1, so the new creditor name shows in both rows, but the
    // amount belongs to payment 1 alone. Payment 3 keeps raw 72500, which is 7.25.
    EXPECT_EQ(raw(QStringLiteral("SELECT PAY_AmountCHF FROM Payments WHERE PAY_Id = 3")),
              Variant(Currency::fromRaw(72500)));
    // Both names of the one country column show the new text.
    EXPECT_EQ(rs->Value(QStringLiteral("CTY_Name_D")), Variant("Confoederatio"));
}

// A column can be written only if it leads back to one column of one row. The computed beneficiary
// name does not, and neither does a column of a table joined to itself under plain names. Both are
// refused in SetValue, before Update is reached.
TEST_F(RecordsetTest, ColumnsThatCannotBeTracedToOneRowAreNotWritten) {
    auto rs = s.db->OpenRecordset(paymentsListSql(1), Jet::dbOpenDynaset);
    rs->FindFirst(QStringLiteral("PAY_Id = 1"));
    rs->Edit();
    EXPECT_EQ(errorOf([&] { rs->SetValue(QStringLiteral("PAY_BeneficiaryName"), Variant("X")); }),
              3164);
    // The refused SetValue leaves the edit pending, so it has to be ended explicitly.
    rs->CancelUpdate();
    // The fields still tell where they come from.
    EXPECT_EQ(rs->Fields(QStringLiteral("BNKCRE_Name")).SourceTable(), QStringLiteral("Banks"));
    // SourceField gives the column's name in the base table, not the alias used in the SELECT.
    EXPECT_EQ(rs->Fields(QStringLiteral("BNKCRE_Name")).SourceField(), QStringLiteral("BNK_Name"));
    EXPECT_EQ(rs->Value(QStringLiteral("BNKCRE_Name")), Variant("Grossbank"));
    // Both banks have a BNK_Name column. The plain name means the account's bank, while the
    // creditor's bank is reached by its alias or by the qualifier CreditorBanks, as in the next
    // check.
    EXPECT_EQ(rs->Value(QStringLiteral("BNK_Name")), Variant("Kantonalbank"));
    EXPECT_EQ(rs->Value(QStringLiteral("CreditorBanks.BNK_City")), Variant("Basel"));

    // A table joined twice without qualified columns: a write could reach the wrong row.
    auto twice = s.db->OpenRecordset(
        QStringLiteral("SELECT * FROM Banks AS A INNER JOIN Banks AS B ON A.BNK_Id = B.BNK_Id"),
        Jet::dbOpenDynaset);
    // Reading the doubled name still works; only writing it is refused, even though the join
    // condition makes A and B the same row here.
    EXPECT_EQ(twice->Value(QStringLiteral("BNK_Name")), Variant("Kantonalbank"));
    twice->Edit();
    EXPECT_EQ(errorOf([&] { twice->SetValue(QStringLiteral("BNK_Name"), Variant("X")); }), 3164);
    twice->CancelUpdate();
    EXPECT_EQ(raw(QStringLiteral("SELECT BNK_Name FROM Banks WHERE BNK_Id = 1")),
              Variant("Kantonalbank"));
}

TEST_F(RecordsetTest, JoinRowValuesAndTypes) {
    auto rs = s.db->OpenRecordset(paymentsListSql(1, QString(), QStringLiteral("PAY_Id")),
                                  Jet::dbOpenDynaset);
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_Id")), Variant(int64_t(1)));
    // Field names are looked up without regard to case. Raw 1005000 is 100.50.
    EXPECT_EQ(rs->Value(QStringLiteral("pay_amountchf")), Variant(Currency::fromRaw(1005000)));
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_DueDate")), Variant::makeDate(2024, 3, 5));
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_AmountInCHF")), Variant(true));
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_BeneficiaryName")), Variant("Zürich Versicherung"));
    // A field can also be named with its table in front, although the list itself calls it
    // PAY_Type.
    EXPECT_EQ(rs->Value(QStringLiteral("Payments.PAY_Type")), Variant::integer(2));
    EXPECT_TRUE(rs->Value(QStringLiteral("PAY_SubOrderId")).isNull());
    EXPECT_EQ(rs->Fields(QStringLiteral("PAY_Type")).Type(), Jet::dbInteger);
    EXPECT_EQ(rs->Fields(QStringLiteral("PAY_AmountCHF")).Type(), Jet::dbCurrency);
    EXPECT_EQ(rs->Fields(QStringLiteral("CRE_Name")).Size(), 50);
    // Attributes is a set of bits, so the counter bit is masked out first and other bits may be
    // set as well.
    EXPECT_EQ(rs->Fields(QStringLiteral("PAY_Id")).Attributes() & Jet::dbAutoIncrField,
              Jet::dbAutoIncrField);
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("NoSuchField")); }), 3265);
    rs->MoveNext();
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_BeneficiaryName")), Variant("Frau X"));
    EXPECT_TRUE(rs->Value(QStringLiteral("BOK_Text")).isNull()); // outer join side missing
    // RecordCount is exact only once the last row has been visited, so MoveLast has to come before
    // the check.
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 3); // the other client's payment is not listed
}

// Follows the counter of Creditors, which starts with rows 1 to 3. The pending addition gets 4, a
// second one gets 5 and is cancelled, the INSERT gets 6, and the last AddNew gets 7. A number is
// used up when it is handed out, whether or not its row is ever saved.
TEST_F(RecordsetTest, AddNewGivesTheKeyBeforeUpdate) {
    auto rs = s.db->OpenRecordset(
        QStringLiteral("SELECT CRE_Id, CRE_ClientId, CRE_Name FROM Creditors WHERE CRE_ClientId=1"),
        Jet::dbOpenDynaset);
    auto other = s.db->OpenRecordset(QStringLiteral("Creditors"), Jet::dbOpenDynaset);
    rs->AddNew();
    const Variant key = rs->Value(QStringLiteral("CRE_Id"));
    EXPECT_EQ(key, Variant(int64_t(4)));
    // A second pending addition elsewhere never gets the same number.
    other->AddNew();
    EXPECT_EQ(other->Value(QStringLiteral("CRE_Id")), Variant(int64_t(5)));
    // Cancelling does not give 5 back, which is why the INSERT below gets 6.
    other->CancelUpdate();
    // A statement adding a row meanwhile takes the next free number, not the handed-out one.
    s.db->Execute(QStringLiteral("INSERT INTO Creditors (CRE_ClientId, CRE_Name) VALUES (2, 'B')"),
                  Jet::dbFailOnError);
    EXPECT_EQ(raw(QStringLiteral("SELECT max(CRE_Id) FROM Creditors")), Variant(int64_t(6)));
    // CRE_ClientId is a required field and also the recordset's filter, so the new row needs it to
    // be accepted.
    rs->SetValue(QStringLiteral("CRE_ClientId"), Variant(int64_t(1)));
    rs->SetValue(QStringLiteral("CRE_Name"), Variant("Neu"));
    rs->Update();
    EXPECT_EQ(raw(QStringLiteral("SELECT CRE_Name FROM Creditors WHERE CRE_Id = 4")),
              Variant("Neu"));
    // Update does not leave the caller to guess where the new row is: LastModified gives its
    // bookmark, and setting that makes it the current row.
    rs->SetBookmark(rs->LastModified());
    EXPECT_EQ(rs->Value(QStringLiteral("CRE_Id")), key);
    // The added row is found by a later search of the same recordset.
    rs->FindFirst(QStringLiteral("CRE_Name = 'NEU'"));
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Value(0), key);
    // Client 1 has two creditors at the start, and the added one makes three. The row inserted by
    // the statement belongs to client 2 and is not counted.
    EXPECT_EQ(rs->RecordCount(), 3);
    // Counters are never given twice, even after the highest row is gone.
    s.db->Execute(QStringLiteral("DELETE FROM Creditors WHERE CRE_Id = 6"), Jet::dbFailOnError);
    rs->AddNew();
    EXPECT_EQ(rs->Value(QStringLiteral("CRE_Id")), Variant(int64_t(7)));
    rs->CancelUpdate();
}

// The missing CRE_ClientId is noticed in Update, not in SetValue, because only then is the row
// meant to be complete. The failed Update must neither store a row nor drop what the caller has
// entered.
TEST_F(RecordsetTest, AddNewRefusesMissingRequiredFieldsAndKeepsNothing) {
    auto rs = s.db->OpenRecordset(QStringLiteral("Creditors"), Jet::dbOpenDynaset);
    rs->AddNew();
    rs->SetValue(QStringLiteral("CRE_Name"), Variant("Ohne Mandant"));
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3314);
    EXPECT_EQ(rs->EditMode(), Jet::dbEditAdd); // the caller may still fix it or cancel
    rs->CancelUpdate();
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM Creditors")), Variant(int64_t(3)));
}

// Which rows belong to a dynaset is settled when it is opened, while their values stay live.
// Payment 1 leaves the condition PAY_State = 1, yet the count stays at 3 and the row shows state
// 3. Requery runs the SELECT again, and only then does the count fall to 2.
TEST_F(RecordsetTest, ARowEditedOutOfTheWhereStaysInTheOpenDynaset) {
    auto rs = s.db->OpenRecordset(
        QStringLiteral(
            "SELECT PAY_Id, PAY_State FROM Payments WHERE PAY_State = 1 ORDER BY PAY_Id"),
        Jet::dbOpenDynaset);
    // A newly opened recordset stands on its first row, here payment 1, so no move is needed
    // before Edit.
    rs->Edit();
    rs->SetValue(QStringLiteral("PAY_State"), Variant::integer(3));
    rs->Update();
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 3);
    rs->MoveFirst();
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_Id")), Variant(int64_t(1)));
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_State")), Variant::integer(3));
    rs->Requery();
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 2);
}

// A bookmark must keep pointing to its row while other rows are changed, added or removed around
// it. Descending order makes position and id differ: marks 0, 1, 2 and 3 stand for payments 4, 3,
// 2 and 1.
TEST_F(RecordsetTest, BookmarksSurviveEditsAdditionsAndDeletions) {
    auto rs = s.db->OpenRecordset(QStringLiteral("SELECT * FROM Payments ORDER BY PAY_Id DESC"),
                                  Jet::dbOpenDynaset);
    QList<QPair<QByteArray, Variant>> marks;
    for (; !rs->IsEOF(); rs->MoveNext())
        marks.append({rs->Bookmark(), rs->Value(QStringLiteral("PAY_Id"))});
    // The indexes used below need four marks, so a different count has to stop the test.
    ASSERT_EQ(marks.size(), 4);
    rs->SetBookmark(marks[1].first);
    rs->Edit();
    rs->SetValue(QStringLiteral("PAY_ReferenceNr"), Variant("X"));
    rs->Update();
    // Only the two references are filled in; the key comes from the counter, and the other fields
    // can be left out.
    rs->AddNew();
    rs->SetValue(QStringLiteral("PAY_DebitorId"), Variant(int64_t(10)));
    rs->SetValue(QStringLiteral("PAY_CreditorId"), Variant(int64_t(1)));
    rs->Update();
    rs->SetBookmark(marks[2].first);
    rs->Delete();
    // After Delete the recordset still stands on the removed row, so reading fails until the
    // caller moves away. Going back by its bookmark fails with the same number.
    EXPECT_EQ(errorOf([&] { rs->Value(0); }), 3167);
    EXPECT_EQ(errorOf([&] { rs->SetBookmark(marks[2].first); }), 3167);
    for (int i : {0, 1, 3}) {
        rs->SetBookmark(marks[i].first);
        EXPECT_EQ(rs->Value(QStringLiteral("PAY_Id")), marks[i].second) << i;
    }
    // Four rows at the start, one added and one deleted make four again.
    EXPECT_EQ(rs->RecordCount(), 4);
    // Bytes that are no bookmark of this recordset get an error different from that of a deleted
    // row, so a caller can tell the two apart.
    EXPECT_EQ(errorOf([&] { rs->SetBookmark(QByteArray("xx")); }), 3159);
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM Payments WHERE PAY_Id = 2")),
              Variant(int64_t(0)));
}

// ORDER BY may use a base column, an alias, a computed column, a qualified column or an
// expression. Payment 3 has no country and payment 2 no creditor's bank. Null sorts lowest, so 3
// comes first by CTY_Name and 2 comes last by bank name descending. The IIF case sorts by 1, 0 and
// 3, which gives payments 2, 1, 3.
TEST_F(RecordsetTest, RowsComeInTheOrderAskedFor) {
    struct Case {
        QString orderBy;
        std::vector<int64_t> ids;
    } cases[] = {
        {QStringLiteral("PAY_AmountCHF DESC"), {1, 2, 3}},
        {QStringLiteral("CTY_Name, PAY_Id DESC"), {3, 2, 1}}, // an alias; Null first
        {QStringLiteral("PAY_BeneficiaryName, PAY_Id"), {2, 1, 3}},
        {QStringLiteral("CreditorBanks.BNK_Name DESC, PAY_Id DESC"), {3, 1, 2}},
        {QStringLiteral("IIF(PAY_Id = 2, 0, PAY_Id)"), {2, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orderBy.toStdString());
        auto rs = s.db->OpenRecordset(paymentsListSql(1, QString(), c.orderBy), Jet::dbOpenDynaset);
        std::vector<int64_t> ids;
        for (; !rs->IsEOF(); rs->MoveNext())
            ids.push_back(rs->Value(QStringLiteral("PAY_Id")).toLong());
        EXPECT_EQ(ids, c.ids);
    }
}

// Bookmarks are interchangeable between a recordset and its clone, in both directions, but each
// keeps its own current row.
TEST_F(RecordsetTest, ACloneSharesBookmarksButNotThePosition) {
    auto rs = s.db->OpenRecordset(QStringLiteral("SELECT * FROM Payments ORDER BY PAY_Id"),
                                  Jet::dbOpenDynaset);
    rs->MoveNext();
    auto clone = rs->Clone();
    // A new clone has no current row, even though the original stands on payment 2. It has to be
    // positioned before the first read.
    EXPECT_EQ(errorOf([&] { clone->Value(0); }), 3021);
    clone->SetBookmark(rs->Bookmark());
    EXPECT_EQ(clone->Value(QStringLiteral("PAY_Id")), Variant(int64_t(2)));
    clone->MoveLast();
    // The clone has gone to payment 4, and the original must still be on payment 2.
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_Id")), Variant(int64_t(2)));
    clone->Edit();
    clone->SetValue(QStringLiteral("PAY_ReferenceNr"), Variant("via clone"));
    clone->Update();
    // The edit made through the clone is found by the clone's LastModified, used here as a
    // bookmark of the original.
    rs->SetBookmark(clone->LastModified());
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_ReferenceNr")), Variant("via clone"));
    // A recordset can also be the source of another one, which may be of a different type.
    auto reopened = rs->OpenRecordset(Jet::dbOpenSnapshot);
    EXPECT_EQ(reopened->Type(), Jet::dbOpenSnapshot);
    reopened->MoveLast();
    EXPECT_EQ(reopened->RecordCount(), 4);
}

TEST_F(RecordsetTest, AnEditThroughACloneShowsInARowTheOriginalHasAlreadyRead) {
    auto rs = s.db->OpenRecordset(QStringLiteral("SELECT * FROM Payments ORDER BY PAY_Id"),
                                  Jet::dbOpenDynaset);
    // Moving to the end and back makes sure the first row has been read before the clone changes
    // it.
    rs->MoveLast();
    rs->MoveFirst();
    EXPECT_NE(rs->Value(QStringLiteral("PAY_ReferenceNr")), Variant("via clone"));
    auto clone = rs->Clone();
    clone->SetBookmark(rs->Bookmark());
    clone->Edit();
    clone->SetValue(QStringLiteral("PAY_ReferenceNr"), Variant("via clone"));
    clone->Update();
    // The original has not moved since its first read, so the new text shows only if the value
    // read earlier is not simply returned again.
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_ReferenceNr")), Variant("via clone"));
}

// Runs each criterion forward and backward through the list. Text is compared without regard to
// case, umlauts included, LIKE takes * as its wildcard, and a date between # signs has the month
// first: #3/6/2024# is 6 March, which leaves out payment 1, due on 5 March.
TEST_F(RecordsetTest, FindFollowsJetCriteria) {
    struct Case {
        const char* criteria;
        std::vector<int64_t> ids; // FindFirst, then FindNext until no match
    } cases[] = {
        {"CRE_Name = 'zürich versicherung'", {1, 3}},
        {"CRE_City = 'ZÜRICH' AND PAY_AmountCHF > 50", {1}},
        {"CRE_Name LIKE 'zür*'", {1, 3}},
        {"PAY_BeneficiaryName = 'frau x'", {2}},
        {"PAY_Id = 3", {3}},
        {"BOK_Text = 'Miete' OR PAY_Id = 2", {1, 2}},
        {"PAY_DueDate >= #3/6/2024#", {2, 3}},
        {"CRE_Name = 'Zuerich'", {}},
    };
    auto rs = s.db->OpenRecordset(paymentsListSql(1, QString(), QStringLiteral("PAY_Id")),
                                  Jet::dbOpenDynaset);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criteria);
        // Starts on the last row to show that FindFirst searches from the beginning wherever the
        // recordset stands.
        rs->MoveLast();
        const QByteArray before = rs->Bookmark();
        std::vector<int64_t> found;
        // The criteria contain umlauts and the source is UTF-8, so reading them as Latin-1 would
        // change the text searched for.
        rs->FindFirst(QString::fromUtf8(c.criteria));
        while (!rs->NoMatch()) {
            found.push_back(rs->Value(QStringLiteral("PAY_Id")).toLong());
            rs->FindNext(QString::fromUtf8(c.criteria));
        }
        EXPECT_EQ(found, c.ids);
        if (c.ids.empty()) {
            EXPECT_EQ(rs->Bookmark(), before); // no match: position unchanged
        }
        rs->FindLast(QString::fromUtf8(c.criteria));
        if (!c.ids.empty()) {
            // FindLast must give the last expected id and FindPrevious the one before it. With {1,
            // 3} these are 3 and then 1; with a single match FindPrevious finds nothing.
            EXPECT_EQ(rs->Value(QStringLiteral("PAY_Id")).toLong(), c.ids.back());
            rs->FindPrevious(QString::fromUtf8(c.criteria));
            if (c.ids.size() > 1)
                EXPECT_EQ(rs->Value(QStringLiteral("PAY_Id")).toLong(), c.ids[c.ids.size() - 2]);
            else
                EXPECT_TRUE(rs->NoMatch());
        }
    }
    EXPECT_EQ(errorOf([&] { rs->FindFirst(QStringLiteral("NoSuchColumn = 1")); }), 3070);
}

// The criterion is one statement over the rows the recordset holds: base-table columns as the
// tables hold them now, computed columns as selected, its own order, its added, edited and
// deleted rows.
TEST_F(RecordsetTest, FindSeesTheRowsAsTheRecordsetHoldsThem) {
    // The test is one sequence: each block builds on the rename, edit, addition or deletion done
    // before it, so the blocks cannot be reordered.
    auto rs = s.db->OpenRecordset(
        paymentsListSql(1, QString(), QStringLiteral("PAY_AmountCHF DESC")), Jet::dbOpenDynaset);
    // Collects the matches once with FindFirst and FindNext and once with FindLast and
    // FindPrevious. Backward matches are put in at the front, so both lists must be equal. Each
    // call moves the current row, so callers have to position again before an edit or a delete.
    auto idsOf = [&](const QString& criteria) {
        std::vector<int64_t> forward, backward;
        for (rs->FindFirst(criteria); !rs->NoMatch(); rs->FindNext(criteria))
            forward.push_back(rs->Value(QStringLiteral("PAY_Id")).toLong());
        for (rs->FindLast(criteria); !rs->NoMatch(); rs->FindPrevious(criteria))
            backward.insert(backward.begin(), rs->Value(QStringLiteral("PAY_Id")).toLong());
        EXPECT_EQ(forward, backward) << criteria.toStdString();
        return forward;
    };
    using Ids = std::vector<int64_t>;
    // The criteria mix base and computed columns in one condition. In the third case 'frau*' finds
    // only payment 2, and the bank's city brings in 1 and 3.
    const struct {
        const char* criteria;
        Ids ids; // in the recordset's order: amounts falling
    } cases[] = {
        {"CRE_Name = 'zürich versicherung' AND PAY_Id > 0", {1, 3}},
        {"PAY_BeneficiaryName = 'ZÜRICH VERSICHERUNG' AND PAY_AmountCHF < 50", {3}},
        {"PAY_BeneficiaryName LIKE 'frau*' OR CreditorBanks.BNK_City = 'basel'", {1, 2, 3}},
        // Rows without a row of an outer-joined table: its columns are Null.
        {"CTY_Name Is Null", {3}},
        {"BNKCRE_Name Is Null AND PAY_Id >= 2", {2}},
        {"PAY_Id > 3", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idsOf(QString::fromUtf8(c.criteria)), c.ids) << c.criteria;

    // Another statement renames the creditor: its column shows the new name, the computed
    // beneficiary name keeps the one selected.
    s.db->Execute(QStringLiteral("UPDATE Creditors SET CRE_Name = 'Neuer Name' WHERE CRE_Id = 1"),
                  Jet::dbFailOnError);
    EXPECT_EQ(idsOf(QStringLiteral("CRE_Name = 'NEUER NAME' AND PAY_Id < 9")), (Ids{1, 3}));
    EXPECT_EQ(idsOf(QStringLiteral("PAY_BeneficiaryName = 'Zürich Versicherung' AND PAY_Id < 9")),
              (Ids{1, 3}));

    // A row edited out of the recordset's WHERE stays in it, where it was.
    rs->FindFirst(QStringLiteral("PAY_Id = 2"));
    rs->Edit();
    // Debitor 20 lies outside client 1's list. The check after Update combines the column just
    // changed with the computed name, and both must hold for the same row.
    rs->SetValue(QStringLiteral("PAY_DebitorId"), Variant(int64_t(20)));
    rs->Update();
    EXPECT_EQ(idsOf(QStringLiteral("PAY_DebitorId = 20 AND PAY_BeneficiaryName = 'frau x'")),
              (Ids{2}));

    // An added row is found by its computed column too (read when it was saved), after the
    // others.
    rs->AddNew();
    rs->SetValue(QStringLiteral("PAY_DebitorId"), Variant(int64_t(10)));
    rs->SetValue(QStringLiteral("PAY_CreditorId"), Variant(int64_t(1)));
    // This text becomes the computed beneficiary name, so the new row is found by it and not by
    // the name of its creditor.
    rs->SetValue(QStringLiteral("PAY_Beneficiary1"), Variant("Neu Empfänger"));
    // Raw 5000000 is 500.00, the highest amount in the list. Sorted by amount the row would come
    // first, but {1, 3, 5} below expects it last, because added rows go to the end until the
    // recordset is queried again.
    rs->SetValue(QStringLiteral("PAY_AmountCHF"), Variant(Currency::fromRaw(5000000)));
    rs->Update();
    EXPECT_EQ(idsOf(QStringLiteral("PAY_BeneficiaryName = 'neu empfänger' AND PAY_CreditorId = 1")),
              (Ids{5}));
    EXPECT_EQ(idsOf(QStringLiteral("CRE_Name = 'neuer name'")), (Ids{1, 3, 5}));

    // A row deleted through the recordset is not found; without a match the current row stays.
    rs->FindFirst(QStringLiteral("PAY_Id = 1"));
    rs->Delete();
    EXPECT_EQ(idsOf(QStringLiteral("CRE_Name = 'neuer name'")), (Ids{3, 5}));
    // Stands on the added row, so the two failing searches have a position they could lose.
    rs->FindFirst(QStringLiteral("PAY_Id = 5"));
    const QByteArray current = rs->Bookmark();
    for (const char* criteria : {"PAY_Id = 1", "PAY_Id = 1 OR PAY_BeneficiaryName = 'nobody'"}) {
        rs->FindFirst(QString::fromLatin1(criteria));
        EXPECT_TRUE(rs->NoMatch()) << criteria;
        EXPECT_EQ(rs->Bookmark(), current) << criteria;
    }
}

namespace {

QString repeated(const char* piece, int times) {
    return QString::fromLatin1(piece).repeated(times);
}

// "(((... text ...)))" nested depth times.
QString parenthesised(const QString& text, int depth) {
    return repeated("(", depth) + text + repeated(")", depth);
}

// A chain of terms: long, but no nesting in the text or in the tree.
QString chain(int terms) {
    QStringList parts;
    // Ids start at 100, beyond the fixture's payments, so no term of the chain matches and only a
    // term added by the caller can.
    for (int i = 0; i < terms; ++i)
        parts << QStringLiteral("PAY_Id = %1").arg(i + 100);
    return parts.join(QStringLiteral(" OR "));
}

// "PAY_Id = 3 - 1 + 1 - 1 ...": each change of operator is one level deeper.
QString alternating(int terms) {
    // Each repetition adds two operators and leaves the value at 3: 20 terms give ten times "- 1 +
    // 1". An odd count would be rounded down.
    return QStringLiteral("PAY_Id = 3") + repeated(" - 1 + 1", terms / 2);
}

} // namespace

// Text nested too deeply must end in an ordinary error, not in an exhausted stack, whichever way
// it gets in: a search, a SELECT, an UPDATE or the FROM clause. The second half makes sure the
// limit does not hit nesting that is still reasonable.
TEST_F(RecordsetTest, NestingBeyondTheLimitIsRefusedWithAnErrorAndRealDepthWorks) {
    auto rs = s.db->OpenRecordset(QStringLiteral("SELECT PAY_Id FROM Payments ORDER BY PAY_Id"),
                                  Jet::dbOpenDynaset);
    const QString select = QStringLiteral("SELECT PAY_Id FROM Payments WHERE ");
    const struct {
        const char* what;
        QString criterion; // also used as a WHERE clause
    } tooDeep[] = {
        {"parentheses", parenthesised(QStringLiteral("PAY_Id = 3"), 10000)},
        {"NOT", repeated("NOT ", 10000) + QStringLiteral("PAY_Id = 3")},
        {"NOT and parentheses",
         repeated("NOT (", 10000) + QStringLiteral("PAY_Id = 3") + repeated(")", 10000)},
        {"unary minus", QStringLiteral("PAY_Id = ") + repeated("-", 10000) + QStringLiteral("3")},
        {"unary plus", QStringLiteral("PAY_Id = ") + repeated("+", 10000) + QStringLiteral("3")},
        {"function calls", QStringLiteral("PAY_Id = ") + repeated("Abs(", 10000) +
                               QStringLiteral("3") + repeated(")", 10000)},
        {"subqueries", QStringLiteral("PAY_Id IN ") +
                           repeated("(SELECT PAY_Id FROM Payments WHERE PAY_Id IN ", 3000) +
                           QStringLiteral("(3)") + repeated(")", 3000)},
        {"a long chain of alternating operators", alternating(5000)},
    };
    for (const auto& c : tooDeep) {
        SCOPED_TRACE(c.what);
        rs->MoveFirst();
        // Stays 0 if nothing is thrown, so the check for 3071 then fails. The catch is written out
        // here because the description is needed as well as the number.
        long error = 0;
        QString description;
        try {
            rs->FindFirst(c.criterion);
        } catch (const JetError& e) {
            error = e.Number;
            description = e.Description;
        }
        EXPECT_EQ(error, 3071);
        EXPECT_TRUE(description.contains(QStringLiteral("too complex")))
            << description.toStdString();
        EXPECT_EQ(rs->Value(QStringLiteral("PAY_Id")).toLong(), 1); // position unchanged
        EXPECT_EQ(errorOf([&] { s.db->OpenRecordset(select + c.criterion, Jet::dbOpenSnapshot); }),
                  3071);
        EXPECT_EQ(errorOf([&] {
                      // State 9 is a marker: the count after the loop shows that none of the
                      // refused updates changed a row.
                      s.db->Execute(QStringLiteral("UPDATE Payments SET PAY_State = 9 WHERE ") +
                                        c.criterion,
                                    Jet::dbFailOnError);
                  }),
                  3071);
    }
    // Nested tables in FROM, the other way into the parser.
    EXPECT_EQ(errorOf([&] {
                  // Parentheses around a table are parsed by another route than those in a
                  // condition, so they need a check of their own.
                  s.db->OpenRecordset(QStringLiteral("SELECT PAY_Id FROM ") +
                                          parenthesised(QStringLiteral("Payments"), 10000),
                                      Jet::dbOpenSnapshot);
              }),
              3071);
    auto check = s.db->OpenRecordset(
        QStringLiteral("SELECT Count(*) FROM Payments WHERE PAY_State = 9"), Jet::dbOpenSnapshot);
    EXPECT_EQ(check->Value(0).toLong(), 0);

    // Deep but real nesting still works, and chains of any length. (SQLite's own parser stops
    // nested NOT, signs and calls at a few dozen levels, with an error of its own.)
    const struct {
        const char* what;
        // Each criterion must pick payment 3 and no other. The counts of NOT and of minus signs
        // are even so that they cancel out, and Abs leaves 3 as it is.
        QString criterion;
    } deep[] = {
        {"50 parentheses", parenthesised(QStringLiteral("PAY_Id = 3"), 50)},
        {"150 parentheses", parenthesised(QStringLiteral("PAY_Id = 3"), 150)},
        {"20 NOT", repeated("NOT (", 20) + QStringLiteral("PAY_Id = 3") + repeated(")", 20)},
        {"20 signs", QStringLiteral("PAY_Id = ") + repeated("-(", 20) + QStringLiteral("3") +
                         repeated(")", 20)},
        {"20 nested calls", QStringLiteral("PAY_Id = ") + repeated("Abs(", 20) +
                                QStringLiteral("3") + repeated(")", 20)},
        {"a chain of 60", chain(60) + QStringLiteral(" OR PAY_Id = 3")},
        {"a chain of 5000", chain(5000) + QStringLiteral(" OR PAY_Id = 3")},
        {"alternating operators 20 deep", alternating(20)},
    };
    for (const auto& c : deep) {
        SCOPED_TRACE(c.what);
        rs->MoveFirst();
        rs->FindFirst(c.criterion);
        // Without a row the reads that follow would raise an error, so a failed search ends the
        // test here.
        ASSERT_FALSE(rs->NoMatch());
        EXPECT_EQ(rs->Value(QStringLiteral("PAY_Id")).toLong(), 3);
        auto found = s.db->OpenRecordset(select + c.criterion, Jet::dbOpenSnapshot);
        ASSERT_FALSE(found->IsEOF());
        EXPECT_EQ(found->Value(0).toLong(), 3);
    }
    // Between SQLite's limit and ours: the same error, never a crash.
    EXPECT_EQ(errorOf([&] {
                  rs->FindFirst(repeated("NOT (", 150) + QStringLiteral("PAY_Id = 3") +
                                repeated(")", 150));
              }),
              3071);
    EXPECT_EQ(errorOf([&] { s.db->OpenRecordset(select + alternating(400), Jet::dbOpenSnapshot); }),
              3071);
    // For a search only the fact of an error is required, not its number; the same text in a
    // SELECT must give 3071.
    EXPECT_NE(errorOf([&] { rs->FindFirst(alternating(400)); }), 0);
    // Each level keeps the ids found by the level inside it, so the innermost list (3) comes out
    // through all eight levels unchanged.
    auto nestedSelects =
        s.db->OpenRecordset(QStringLiteral("SELECT PAY_Id FROM Payments WHERE PAY_Id IN ") +
                                repeated("(SELECT PAY_Id FROM Payments WHERE PAY_Id IN ", 8) +
                                QStringLiteral("(3)") + repeated(")", 8),
                            Jet::dbOpenSnapshot);
    ASSERT_FALSE(nestedSelects->IsEOF());
    EXPECT_EQ(nestedSelects->Value(0).toLong(), 3);
}

// Stepping beyond either end is allowed once and gives BOF or EOF; another step in the same
// direction is an error, and so is reading a value there.
TEST_F(RecordsetTest, NavigationFollowsDao) {
    auto rs = s.db->OpenRecordset(QStringLiteral("SELECT PAY_Id FROM Payments ORDER BY PAY_Id"),
                                  Jet::dbOpenDynaset);
    EXPECT_FALSE(rs->IsBOF());
    rs->MovePrevious();
    EXPECT_TRUE(rs->IsBOF());
    EXPECT_EQ(errorOf([&] { rs->MovePrevious(); }), 3021);
    EXPECT_EQ(errorOf([&] { rs->Value(0); }), 3021);
    rs->MoveFirst();
    rs->Move(2);
    EXPECT_EQ(rs->Value(0), Variant(int64_t(3)));
    // AbsolutePosition counts from zero, so the third row is at 2.
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    rs->Move(-1);
    EXPECT_EQ(rs->Value(0), Variant(int64_t(2)));
    const QByteArray second = rs->Bookmark();
    rs->MoveFirst();
    // With a bookmark the distance counts from that row, not from the current one: payment 2 plus
    // two rows is payment 4, whereas counting from the first row would give 3.
    rs->Move(2, second);
    EXPECT_EQ(rs->Value(0), Variant(int64_t(4)));
    rs->Move(1);
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), 3021);
    // Setting a position works from EOF as well.
    rs->SetAbsolutePosition(1);
    EXPECT_EQ(rs->Value(0), Variant(int64_t(2)));

    auto empty = s.db->OpenRecordset(QStringLiteral("SELECT * FROM Payments WHERE PAY_Id < 0"),
                                     Jet::dbOpenSnapshot);
    // An empty recordset is at BOF and EOF at once, and even MoveFirst fails on it.
    EXPECT_TRUE(empty->IsBOF());
    EXPECT_TRUE(empty->IsEOF());
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_EQ(errorOf([&] { empty->MoveFirst(); }), 3021);
}

// Doubles the four payments seven times, once before the loop and six times in it: 4 * 128 = 512
// rows. The last INSERT therefore adds 256.
TEST_F(RecordsetTest, RecordCountIsExactAfterMoveLast) {
    s.db->Execute(QStringLiteral("INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId) SELECT "
                                 "PAY_DebitorId, PAY_CreditorId FROM Payments"),
                  Jet::dbFailOnError);
    for (int i = 0; i < 6; ++i)
        s.db->Execute(QStringLiteral("INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId) SELECT "
                                     "PAY_DebitorId, PAY_CreditorId FROM Payments"),
                      Jet::dbFailOnError);
    EXPECT_EQ(s.db->RecordsAffected(), 256);
    auto rs = s.db->OpenRecordset(QStringLiteral("Payments"), Jet::dbOpenDynaset);
    // Before MoveLast the count may cover only the rows reached so far, so just its bounds are
    // checked.
    EXPECT_GE(rs->RecordCount(), 1);
    EXPECT_LE(rs->RecordCount(), 512);
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 512);
    // Reading a row far back after the cache moved on still gives its own values.
    rs->SetAbsolutePosition(3);
    // Position 3 is the fourth row, and the original payments still have the lowest ids, hence id
    // 4.
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_Id")), Variant(int64_t(4)));
}

// Changes are refused at Edit, AddNew or Delete, before any value is taken. A snapshot, a dynaset
// opened with dbReadOnly and a grouped query, whose rows stand for several payments, all give the
// same number.
TEST_F(RecordsetTest, SnapshotAndReadOnlyRefuseChanges) {
    auto snap = s.db->OpenRecordset(QStringLiteral("Payments"), Jet::dbOpenSnapshot);
    EXPECT_FALSE(snap->Updatable());
    EXPECT_EQ(errorOf([&] { snap->Edit(); }), 3027);
    EXPECT_EQ(errorOf([&] { snap->AddNew(); }), 3027);
    auto ro = s.db->OpenRecordset(QStringLiteral("SELECT * FROM Payments"), Jet::dbOpenDynaset,
                                  Jet::dbReadOnly);
    EXPECT_EQ(errorOf([&] { ro->Delete(); }), 3027);
    auto grouped = s.db->OpenRecordset(
        QStringLiteral(
            "SELECT PAY_DebitorId, Count(PAY_Id) AS N FROM Payments GROUP BY PAY_DebitorId"),
        Jet::dbOpenDynaset);
    EXPECT_EQ(grouped->Value(QStringLiteral("N")), Variant(int64_t(3)));
    EXPECT_EQ(errorOf([&] { grouped->Edit(); }), 3027);
    auto rs = s.db->OpenRecordset(QStringLiteral("Payments"), Jet::dbOpenDynaset);
    // This recordset could be changed, but no Edit or AddNew has been called, so it gets a
    // different error from the read-only ones.
    EXPECT_EQ(errorOf([&] { rs->SetValue(0, Variant(int64_t(1))); }), 3020);
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3020);
}

// Edits through the join reach whichever table owns the column, but Delete removes only the
// Payments row. The creditor stays, and because payment 1 still refers to it, deleting it directly
// is refused.
TEST_F(RecordsetTest, DeleteThroughAJoinRemovesThePaymentOnly) {
    auto rs =
        s.db->OpenRecordset(paymentsListSql(1, QStringLiteral("PAY_Id = 3")), Jet::dbOpenDynaset);
    rs->Delete();
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM Payments WHERE PAY_Id = 3")),
              Variant(int64_t(0)));
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM Creditors WHERE CRE_Id = 1")),
              Variant(int64_t(1)));
    // A creditor that payments refer to cannot go.
    auto cre = s.db->OpenRecordset(QStringLiteral("SELECT * FROM Creditors WHERE CRE_Id = 1"),
                                   Jet::dbOpenDynaset);
    EXPECT_EQ(errorOf([&] { cre->Delete(); }), 3200);
}

// Writes one field per row through a dynaset and reads the rows back in key order, so that row and
// case can be walked in step.
TEST_F(RecordsetTest, ValuesRoundTripExactly) {
    // The table is created directly on the SQLite handle, with the declared type names that give
    // its fields their Jet types. JETTEXT has to be known to that connection.
    execSql(s.db->handle(),
            QStringLiteral("CREATE TABLE T (T_Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "T_Text TEXT(200) COLLATE JETTEXT, T_Amount CURRENCY, T_Date "
                           "DATETIME, T_Flag BIT, T_Memo LONGTEXT COLLATE JETTEXT)"));
    QString low, high;
    // Begins with the character 0, so text must be passed with its length; taken as a C string it
    // would end before the first character.
    for (int c = 0; c < 128; ++c)
        low += QChar(c);
    for (int c = 128; c < 256; ++c)
        high += QChar(c);
    // Quotes, a statement separator, a comment mark and Jet's wildcards must all be stored as
    // plain text.
    const QString hostile = QStringLiteral("O'Brien \"x\"; DROP TABLE T; -- * # ? [a] %");
    struct Case {
        const char* field;
        // The amounts run from the smallest step, raw 1 or 0.0001, to raw 9999999999999, which is
        // 999999999.9999, where a detour through floating point could lose digits. The memo text
        // has 4 * 128 = 512 characters, more than the 200 declared for T_Text.
        Variant value;
    } cases[] = {
        {"T_Amount", Variant(Currency::fromRaw(1))},
        {"T_Amount", Variant(Currency::fromRaw(9999999999999LL))},
        {"T_Amount", Variant(Currency::fromRaw(-9999999999999LL))},
        {"T_Amount", Variant(Currency::fromRaw(1234567))},
        {"T_Amount", Variant(Currency::fromRaw(0))},
        {"T_Text", Variant(low)},
        {"T_Text", Variant(high)},
        {"T_Text", Variant(hostile)},
        {"T_Text", Variant(QString())},
        {"T_Memo", Variant(low + high + low + high)},
        {"T_Date", Variant(Variant::zeroDate())},
        {"T_Date", Variant::makeDate(2024, 2, 29, 23, 59, 59)},
        {"T_Date", Variant::makeDate(1900, 1, 1)},
        {"T_Flag", Variant(true)},
        {"T_Flag", Variant(false)},
    };
    auto rs = s.db->OpenRecordset(QStringLiteral("T"), Jet::dbOpenDynaset);
    std::vector<QByteArray> marks;
    for (const Case& c : cases) {
        rs->AddNew();
        rs->SetValue(QString::fromLatin1(c.field), c.value);
        rs->Update();
        marks.push_back(rs->LastModified());
    }
    // Read back through a fresh recordset, not the one that wrote.
    auto back =
        s.db->OpenRecordset(QStringLiteral("SELECT * FROM T ORDER BY T_Id"), Jet::dbOpenSnapshot);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const Variant v = back->Value(QString::fromLatin1(c.field));
        // An equal value that came back as another type would still be a change, so the type is
        // checked separately.
        EXPECT_EQ(v.type(), c.value.type());
        EXPECT_EQ(v, c.value);
        back->MoveNext();
    }
    // True is stored as -1.
    EXPECT_EQ(raw(QStringLiteral("SELECT T_Flag + 0 FROM T WHERE T_Flag <> 0")),
              Variant(int64_t(-1)));
    // The same text through the quoting of the statement text (apostrophes doubled).
    QString quoted = hostile;
    // Doubling the apostrophe is all the quoting a Jet text literal needs; the other characters
    // stay as they are.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    s.db->Execute(QStringLiteral("INSERT INTO T (T_Text) VALUES ('") + quoted +
                      QStringLiteral("')"),
                  Jet::dbFailOnError);
    // The newest row comes first, which is the one just inserted by the statement.
    EXPECT_EQ(raw(QStringLiteral("SELECT T_Text FROM T ORDER BY T_Id DESC")), Variant(hostile));
    // Two rows match: one written through AddNew and one through the INSERT.
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM T WHERE T_Text = '") + quoted +
                  QStringLiteral("'")),
              Variant(int64_t(2)));
}

// SetValue checks what can be judged from one value: range, length, a real date and whether the
// field may change. Update checks what concerns the row: required fields and references to other
// tables.
TEST_F(RecordsetTest, WritesAreCheckedBeforeTheyReachTheFile) {
    struct Case {
        const char* field;
        Variant value;
        long error;
    } cases[] = {
        {"PAY_DebitorId", Variant(int64_t(2147483648LL)), 6},
        {"PAY_Type", Variant(int64_t(40000)), 6},
        {"PAY_ReferenceNr", Variant(QString(36, QLatin1Char('1'))), 3163},
        {"PAY_DueDate", Variant("31.02.2024"), 3421},
        {"PAY_Id", Variant(int64_t(99)), 3164}, // counters do not change in an edit
    };
    auto rs = s.db->OpenRecordset(QStringLiteral("Payments"), Jet::dbOpenDynaset);
    // One Edit serves all the cases, because a refused SetValue does not end it.
    rs->Edit();
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { rs->SetValue(QString::fromLatin1(c.field), c.value); }), c.error)
            << c.field;
    rs->CancelUpdate();
    rs->Edit();
    rs->SetValue(QStringLiteral("PAY_CreditorId"), Variant(Variant::Null));
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3314);
    // A failed Update leaves the edit open, so it is cancelled before the next attempt begins.
    rs->CancelUpdate();
    rs->Edit();
    // No creditor has the id 77, so the reference would lead nowhere.
    rs->SetValue(QStringLiteral("PAY_CreditorId"), Variant(int64_t(77)));
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3201);
    rs->CancelUpdate();
    EXPECT_EQ(raw(QStringLiteral("SELECT PAY_CreditorId FROM Payments WHERE PAY_Id = 1")),
              Variant(int64_t(1)));
}

// A table opened by name without a type gives a table recordset. Seek searches by the chosen
// index, so SetIndex comes first.
TEST_F(RecordsetTest, SeekOnTheKeyOfATable) {
    auto rs = s.db->OpenRecordset(QStringLiteral("Creditors"));
    EXPECT_EQ(rs->Type(), Jet::dbOpenTable);
    rs->SetIndex(QStringLiteral("PrimaryKey"));
    rs->Seek(QStringLiteral("="), {Variant(int64_t(2))});
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Value(QStringLiteral("CRE_Name")), Variant("Elektrizitätswerk"));
    rs->Seek(QStringLiteral("="), {Variant(int64_t(42))});
    EXPECT_TRUE(rs->NoMatch());
    // With >= the search stops at the first key not below the given one; 3 exists, so it is found
    // itself.
    rs->Seek(QStringLiteral(">="), {Variant(int64_t(3))});
    EXPECT_EQ(rs->Value(QStringLiteral("CRE_Id")), Variant(int64_t(3)));
    EXPECT_EQ(errorOf([&] { rs->SetIndex(QStringLiteral("NoIndex")); }), 3015);
}

TEST_F(RecordsetTest, ClosedRecordsetsAndMissingSources) {
    auto rs = s.db->OpenRecordset(QStringLiteral("Payments"), Jet::dbOpenDynaset);
    rs->Close();
    EXPECT_EQ(errorOf([&] { rs->MoveFirst(); }), 3420);
    // A missing table gives the same number whether it is named alone or inside a SELECT.
    EXPECT_EQ(errorOf([&] { s.db->OpenRecordset(QStringLiteral("NoTable"), Jet::dbOpenDynaset); }),
              3078);
    EXPECT_EQ(errorOf([&] {
                  s.db->OpenRecordset(QStringLiteral("SELECT * FROM NoTable"), Jet::dbOpenDynaset);
              }),
              3078);
    // The view is created on the handle after the database was opened, so its name must be found
    // without reopening.
    execSql(s.db->handle(), QStringLiteral("CREATE VIEW CreditorNames AS SELECT CRE_Id, CRE_Name "
                                           "FROM Creditors"));
    auto view = s.db->OpenRecordset(QStringLiteral("CreditorNames"), Jet::dbOpenDynaset);
    view->MoveLast();
    EXPECT_EQ(view->RecordCount(), 3);
}
