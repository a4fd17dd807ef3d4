// Filter and Sort, GetRows, PercentPosition, LockEdits, computed columns after Update and
// recordsets over another file ("IN 'path'"), table definitions.
#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "JetTableDef.h"
#include "JetTestSupport.h"
#include "JetWorkspace.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <functional>

using namespace JetTestSupport;

namespace {

// The values of one field, row by row from the first.
QList<int64_t> column(const std::shared_ptr<JetRecordset>& rs, const QString& field) {
    // Returns the values as whole numbers, in the order of the recordset, and leaves it at EOF.
    QList<int64_t> ids;
    // MoveFirst on an empty recordset is an error, so that case returns early. A recordset that
    // merely stands at EOF has a count above 0 and is rewound.
    if (rs->RecordCount() == 0 && rs->IsEOF())
        return ids;
    rs->MoveFirst();
    while (!rs->IsEOF()) {
        ids.append(rs->Value(field).toLong());
        rs->MoveNext();
    }
    return ids;
}

// Adds creditor 4 to the data of the base fixture. The expected values below rely on it: creditors
// 1, 2 and 4 belong to client 1 and creditor 3 to client 2, and no payment points to creditor 4.
class MembersTest : public PaymentsDatabaseTest {
protected:
    // A lower-case name: a binary sort would put it last.
    QString extraSql() const override {
        return QStringLiteral("INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_Name, CRE_ZIP, "
                              "CRE_City) VALUES (4, 1, 'anker', 4000, 'basel');");
    }
};

} // namespace

TEST_F(MembersTest, FilterAndSortShapeTheRecordsetOpenedFromIt) {
    // key names the column whose values are compared with expected, in order. For LIKE 'B*' the
    // cities Bern and basel match, and the descending names put Elektrizitätswerk before anker,
    // hence 2, 4. In the last case payment 3 has no country, so its IIF gives 0 and it comes
    // before 1 and 2.
    struct Case {
        const char* source;
        const char* filter;
        const char* sort;
        const char* key;
        QList<int64_t> expected;
    } cases[] = {
        {"SELECT * FROM Creditors", "CRE_ClientId = 1", "", "CRE_Id", {1, 2, 4}},
        // Text sorts without regard to case, as Jet sorts it.
        {"SELECT * FROM Creditors", "", "CRE_Name", "CRE_Id", {4, 2, 3, 1}},
        {"SELECT * FROM Creditors", "", "CRE_ZIP DESC", "CRE_Id", {1, 4, 2, 3}},
        {"SELECT * FROM Creditors", "CRE_City LIKE 'B*'", "CRE_Name Desc", "CRE_Id", {2, 4}},
        {"SELECT * FROM Creditors", "CRE_Name = 'ZÜRICH VERSICHERUNG'", "", "CRE_Id", {1}},
        {"SELECT * FROM Creditors",
         "CRE_BankId IS NULL AND CRE_ZIP > 2000",
         "CRE_Id Asc",
         "CRE_Id",
         {2, 4}},
        {"Creditors", "CRE_ClientId = 2", "", "CRE_Id", {3}},
        {"SELECT * FROM Creditors", "CRE_Id = 99", "", "CRE_Id", {}},
        // A joined list: criteria on a joined table, an alias and a computed column.
        {"PAYMENTS", "CRE_Name = 'zürich versicherung'", "PAY_DueDate DESC", "PAY_Id", {3, 1}},
        {"PAYMENTS", "BNKCRE_Name = 'Grossbank'", "", "PAY_Id", {1, 3}},
        {"PAYMENTS", "", "PAY_BeneficiaryName, PAY_Id DESC", "PAY_Id", {2, 3, 1}},
        {"PAYMENTS", "PAY_BeneficiaryName LIKE 'frau*'", "", "PAY_Id", {2}},
        {"PAYMENTS", "", "IIF(PAY_CountryCode IS NULL, 0, 1), PAY_Id", "PAY_Id", {3, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " / " + c.sort);
        // PAYMENTS is only a marker for the joined list of client 1, whose statement is built at
        // run time and cannot stand in the table.
        const QString source = QString::fromUtf8(c.source) == QLatin1String("PAYMENTS")
                                   ? paymentsListSql(1)
                                   : QString::fromUtf8(c.source);
        auto rs = s.db->OpenRecordset(source, Jet::dbOpenDynaset);
        // Only after MoveLast does RecordCount give the whole number, which the check further down
        // needs for its comparison.
        rs->MoveLast();
        const long before = rs->RecordCount();
        rs->SetFilter(QString::fromUtf8(c.filter));
        rs->SetSort(QString::fromUtf8(c.sort));
        EXPECT_EQ(rs->Filter(), QString::fromUtf8(c.filter));
        // Setting Filter and Sort changes nothing by itself. They take effect in the recordset
        // opened from this one, whose own Filter starts out empty.
        auto shaped = rs->OpenRecordset();
        EXPECT_EQ(column(shaped, QString::fromUtf8(c.key)), c.expected);
        EXPECT_EQ(rs->RecordCount(), before); // the recordset itself is unchanged
        EXPECT_EQ(shaped->Filter(), QString());
    }
}

TEST_F(MembersTest, FiltersStackAndTheShapedDynasetStaysWritable) {
    auto rs = s.db->OpenRecordset(paymentsListSql(1), Jet::dbOpenDynaset);
    rs->SetFilter(QStringLiteral("PAY_CurrencyCode = 'CHF'"));
    auto chf = rs->OpenRecordset();
    chf->SetFilter(QStringLiteral("PAY_State = 2"));
    // The first level keeps the CHF payments 1 and 3, the second keeps those of them in state 2,
    // which leaves payment 3.
    auto second = chf->OpenRecordset();
    EXPECT_EQ(column(second, QStringLiteral("PAY_Id")), QList<int64_t>{3});

    // Written through the filtered join: the base tables change, the column names still work.
    second->MoveFirst();
    second->Edit();
    second->SetValue(QStringLiteral("PAY_Communication1"), Variant("gefiltert"));
    // One Update writes to two tables: PAY_Communication1 goes to payment 3 and CRE_City to
    // creditor 1, which that payment points to.
    second->SetValue(QStringLiteral("CRE_City"), Variant("Winterthur"));
    second->Update();
    EXPECT_EQ(raw(QStringLiteral("SELECT PAY_Communication1 FROM Payments WHERE PAY_Id = 3")),
              Variant("gefiltert"));
    EXPECT_EQ(raw(QStringLiteral("SELECT CRE_City FROM Creditors WHERE CRE_Id = 1")),
              Variant("Winterthur"));
    // The computed city takes the creditor's city for this payment, so it must be computed again
    // after the write and not kept from before.
    EXPECT_EQ(second->Value(QStringLiteral("PAY_BeneficiaryCity")), Variant("Winterthur"));

    // Requery keeps the filter it was opened with.
    second->Requery();
    EXPECT_EQ(column(second, QStringLiteral("PAY_Id")), QList<int64_t>{3});
    // A sort of the second level replaces the first's, the filters remain.
    chf->SetSort(QStringLiteral("PAY_Id DESC"));
    // Clearing this filter removes only the condition on the state. The currency condition came
    // with the recordset when it was opened, so payments 1 and 3 remain, now in descending order.
    chf->SetFilter(QString());
    EXPECT_EQ(column(chf->OpenRecordset(Jet::dbOpenSnapshot), QStringLiteral("PAY_Id")),
              (QList<int64_t>{3, 1}));
}

TEST_F(MembersTest, FilterAndSortErrors) {
    auto table = s.db->OpenRecordset(QStringLiteral("Creditors"));
    // A bare table name without a type opens a table-type recordset. The two errors that follow
    // apply to that type, so the test stops here if it is another one.
    ASSERT_EQ(table->Type(), Jet::dbOpenTable);
    EXPECT_EQ(errorOf([&] { table->SetFilter(QStringLiteral("CRE_Id = 1")); }), 3251);
    EXPECT_EQ(errorOf([&] { table->SetSort(QStringLiteral("CRE_Id")); }), 3251);

    auto rs =
        s.db->OpenRecordset(QStringLiteral("SELECT CRE_Id FROM Creditors"), Jet::dbOpenDynaset);
    // The setter accepts any text. An unknown field is noticed only when a recordset is opened
    // with the filter.
    rs->SetFilter(QStringLiteral("NoSuchField = 1"));
    EXPECT_EQ(errorOf([&] { rs->OpenRecordset(); }), 3070);
    // The wrong filter is removed first, so that the next error can come only from the sort.
    rs->SetFilter(QString());
    // CRE_Name is a column of Creditors, but this recordset selects only CRE_Id, and a sort may
    // use only the fields of the recordset.
    rs->SetSort(QStringLiteral("CRE_Name"));
    EXPECT_EQ(errorOf([&] { rs->OpenRecordset(); }), 3070); // not a field of this recordset
    // With a valid sort and no filter, the error can come only from asking for the table type.
    rs->SetSort(QStringLiteral("CRE_Id"));
    EXPECT_EQ(errorOf([&] { rs->OpenRecordset(Jet::dbOpenTable); }), 3251);
    // A value that would end the statement stays inside the criterion.
    rs->SetSort(QString());
    rs->SetFilter(QStringLiteral("CRE_Id = 1; DROP TABLE Creditors"));
    // Which error it is does not matter here, only that there is one. The count that follows shows
    // that the table still exists with its four rows.
    EXPECT_NE(errorOf([&] { rs->OpenRecordset(); }), 0);
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM Creditors")), Variant(int64_t(4)));
}

TEST_F(MembersTest, GetRowsReadsFromTheCurrentRowAndMovesPast) {
    // A count of -1 reads all that is left, and a count larger than the rest stops at the end:
    // from position 2, asking for 10 gives creditors 3 and 4. A count of 0 reads nothing and does
    // not move, so position 1 still shows creditor 2.
    struct Case {
        long start; // absolute position before the call
        long rows;
        QList<int64_t> expected;
        bool eofAfter;
        int64_t nextId; // current row afterwards when not at EOF
    } cases[] = {
        {0, 2, {1, 2}, false, 3}, {0, -1, {1, 2, 3, 4}, true, 0}, {2, 10, {3, 4}, true, 0},
        {3, 1, {4}, true, 0},     {1, 0, {}, false, 2},
    };
    for (const Case& c : cases) {
        // Start and count make up one number for the trace: start 2 with 10 rows shows as 210.
        SCOPED_TRACE(c.start * 100 + c.rows);
        auto rs = s.db->OpenRecordset(QStringLiteral("SELECT CRE_Id, CRE_Name FROM Creditors "
                                                     "ORDER BY CRE_Id"),
                                      Jet::dbOpenDynaset);
        rs->SetAbsolutePosition(c.start);
        const auto rows = rs->GetRows(c.rows);
        // There is one list for each selected field even when no row was read, so the indexes
        // below are valid in the case with a count of 0 as well.
        ASSERT_EQ(rows.size(), 2); // [field][row]
        QList<int64_t> ids;
        for (const Variant& v : rows[0])
            ids.append(v.toLong());
        EXPECT_EQ(ids, c.expected);
        EXPECT_EQ(rows[1].size(), c.expected.size());
        EXPECT_EQ(rs->IsEOF(), c.eofAfter);
        if (!c.eofAfter) {
            EXPECT_EQ(rs->Value(0).toLong(), c.nextId);
        }
    }

    // Deleted rows are skipped; at EOF nothing is returned.
    auto rs = s.db->OpenRecordset(QStringLiteral("SELECT CRE_Id FROM Creditors ORDER BY CRE_Id"),
                                  Jet::dbOpenDynaset);
    // Positions count from 0, so 3 is creditor 4, the last in this order.
    rs->SetAbsolutePosition(3);
    rs->Delete(); // creditor 4 has no payments
    rs->MoveFirst();
    const auto all = rs->GetRows();
    EXPECT_EQ(all[0].size(), 3);
    EXPECT_TRUE(rs->IsEOF());
    // At EOF the list for the field is still there and is merely empty.
    EXPECT_EQ(rs->GetRows()[0].size(), 0);
}

TEST_F(MembersTest, PercentPositionFollowsTheAbsolutePosition) {
    auto rs = s.db->OpenRecordset(QStringLiteral("SELECT CRE_Id FROM Creditors ORDER BY CRE_Id"),
                                  Jet::dbOpenSnapshot);
    rs->MoveLast();
    // The position is the percentage of the row count, rounded down: 60 % of 4 rows is 2.4, so
    // position 2, creditor 3, which reads back as 2 / 4 = 50 %. 100 % would be position 4 and is
    // held at the last row, position 3, which reads back as 75 %.
    struct Case {
        double set;
        int64_t id;
        double read;
    } cases[] = {{0.0, 1, 0.0}, {25.0, 2, 25.0}, {60.0, 3, 50.0}, {100.0, 4, 75.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        rs->SetPercentPosition(c.set);
        EXPECT_EQ(rs->Value(0).toLong(), c.id);
        EXPECT_DOUBLE_EQ(rs->PercentPosition(), c.read);
    }
    EXPECT_EQ(errorOf([&] { rs->SetPercentPosition(-1.0); }), 3001);
    EXPECT_EQ(errorOf([&] { rs->SetPercentPosition(100.5); }), 3001);
    auto empty = s.db->OpenRecordset(QStringLiteral("SELECT CRE_Id FROM Creditors WHERE 1 = 0"),
                                     Jet::dbOpenSnapshot);
    // With no rows there is nothing to divide by, so reading gives 0, while setting a position
    // fails for want of a current row.
    EXPECT_EQ(empty->PercentPosition(), 0.0);
    EXPECT_EQ(errorOf([&] { empty->SetPercentPosition(50.0); }), 3021);
}

TEST_F(MembersTest, LockEditsIsKeptAndWritesStillWork) {
    auto rs = s.db->OpenRecordset(QStringLiteral("SELECT * FROM Creditors"), Jet::dbOpenDynaset);
    EXPECT_TRUE(rs->LockEdits());
    // LockEdits is True at first, so False comes first to make a real change. Each pass writes a
    // different city, so the value left by the first cannot satisfy the check of the second.
    for (bool pessimistic : {false, true}) {
        rs->SetLockEdits(pessimistic);
        EXPECT_EQ(rs->LockEdits(), pessimistic);
        rs->MoveFirst();
        rs->Edit();
        rs->SetValue(QStringLiteral("CRE_City"), Variant(pessimistic ? "Chur" : "Sion"));
        rs->Update();
        EXPECT_EQ(raw(QStringLiteral("SELECT CRE_City FROM Creditors WHERE CRE_Id = 1")),
                  Variant(pessimistic ? "Chur" : "Sion"));
    }
}

TEST_F(MembersTest, ComputedAndJoinedColumnsAreReadAfterUpdate) {
    auto rs = s.db->OpenRecordset(paymentsListSql(1), Jet::dbOpenDynaset);
    // An edit changes what the IIF columns compute.
    rs->FindFirst(QStringLiteral("PAY_Id = 1"));
    ASSERT_FALSE(rs->NoMatch());
    // Payment 1 has no beneficiary of its own yet, so the computed name is the creditor's. After
    // the edit it must be the name entered.
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_BeneficiaryName")), Variant("Zürich Versicherung"));
    rs->Edit();
    rs->SetValue(QStringLiteral("PAY_Beneficiary1"), Variant("Herr Y"));
    rs->SetValue(QStringLiteral("PAY_Beneficiary2"), Variant("Olten"));
    rs->Update();
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_BeneficiaryName")), Variant("Herr Y"));
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_BeneficiaryCity")), Variant("Olten"));

    // An added payment shows the creditor it points to and what is computed from it.
    rs->AddNew();
    // The new id can be read between AddNew and Update. It is kept to show later that the bookmark
    // leads to this very row.
    const Variant id = rs->Value(QStringLiteral("PAY_Id"));
    const struct {
        const char* field;
        Variant value;
    } values[] = {
        {"PAY_DebitorId", Variant(int64_t(10))},
        {"PAY_CreditorId", Variant(int64_t(2))},
        {"PAY_Type", Variant(int64_t(2))},
        {"PAY_SubType", Variant(int64_t(221))},
        {"PAY_State", Variant(int64_t(1))},
        {"PAY_CurrencyCode", Variant("CHF")},
        {"PAY_Beneficiary1", Variant("")},
        {"PAY_Beneficiary2", Variant("")},
        {"PAY_AmountCHF", Variant(Currency::fromRaw(10000))},
    };
    // The two beneficiary fields are set to empty text, so that the computed columns fall back on
    // creditor 2 and give Elektrizitätswerk and Bern.
    for (const auto& v : values)
        rs->SetValue(QString::fromUtf8(v.field), v.value);
    rs->Update();
    // Update does not make the added row current. LastModified holds its bookmark, and without
    // this step the checks would read the row that was current before AddNew.
    rs->SetBookmark(rs->LastModified());
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_Id")), id);
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_BeneficiaryName")), Variant("Elektrizitätswerk"));
    EXPECT_EQ(rs->Value(QStringLiteral("PAY_BeneficiaryCity")), Variant("Bern"));
    EXPECT_EQ(rs->Value(QStringLiteral("CRE_Name")), Variant("Elektrizitätswerk"));
    EXPECT_EQ(rs->Value(QStringLiteral("USD_AccountNr")), Variant("01-12345-6"));
    EXPECT_EQ(rs->Value(QStringLiteral("CRY_Code")), Variant("CHF"));
    // The joined rows found for it are the rows written to when the new row is edited.
    rs->Edit();
    rs->SetValue(QStringLiteral("CRE_Address1"), Variant("Hauptgasse 1"));
    rs->Update();
    EXPECT_EQ(raw(QStringLiteral("SELECT CRE_Address1 FROM Creditors WHERE CRE_Id = 2")),
              Variant("Hauptgasse 1"));
}

TEST_F(MembersTest, ARecordsetOverAnotherFileIsReadAndLeftDetached) {
    // The apostrophe in the file name is deliberate: the path stands in single quotes within the
    // statement, so it works only if the apostrophe is doubled as below.
    const QString other = home.file(QStringLiteral("other's print.db"));
    createDatabase(other, QStringLiteral("CREATE TABLE OrdAll (ID LONG, Name TEXT(20) COLLATE "
                                         "JETTEXT); INSERT INTO OrdAll VALUES (1, 'eins'), "
                                         "(2, 'zwei'), (3, 'drei');"));
    QString quoted = other;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString source = QStringLiteral("SELECT ID, Name FROM OrdAll IN '") + quoted +
                           QStringLiteral("' WHERE ID > 1 ORDER BY ID");
    std::shared_ptr<JetRecordset> kept;
    for (int type : {Jet::dbOpenDynaset, Jet::dbOpenSnapshot}) {
        SCOPED_TRACE(type);
        auto rs = s.db->OpenRecordset(source, type);
        // Only the number of rows is checked here, because column() returns numbers and these
        // values are names.
        EXPECT_EQ(column(rs, QStringLiteral("Name")).size(), 2);
        rs->MoveFirst();
        EXPECT_EQ(rs->Value(QStringLiteral("Name")), Variant("zwei"));
        EXPECT_FALSE(rs->Updatable());
        EXPECT_EQ(errorOf([&] { rs->Edit(); }), 3027);
        // Keeps a recordset open beyond the loop. The second pass replaces the dynaset, so it is
        // the snapshot that is queried again below.
        kept = rs;
    }
    // Detached again while the recordsets stay open: the next statement attaches the file.
    EXPECT_EQ(s.db->Execute(QStringLiteral("INSERT INTO OrdAll (ID, Name) IN '") + quoted +
                                QStringLiteral("' SELECT CRE_Id, CRE_Name FROM Creditors"),
                            Jet::dbFailOnError),
              4);
    kept->Requery();
    // The insert added ids 1 to 4 to the existing 1 to 3. The column has no unique key, so the ids
    // above 1 are now 2, 2, 3, 3, 4.
    EXPECT_EQ(column(kept, QStringLiteral("ID")), (QList<int64_t>{2, 2, 3, 3, 4}));
    EXPECT_EQ(errorOf([&] {
                  s.db->OpenRecordset(QStringLiteral("SELECT * FROM OrdAll IN '") +
                                          home.file(QStringLiteral("missing.db")) +
                                          QStringLiteral("'"),
                                      Jet::dbOpenSnapshot);
              }),
              3024);
}

TEST_F(MembersTest, TableDefsDescribeAndRenameFields) {
    const QStringList tables = s.db->TableDefNames();
    EXPECT_TRUE(tables.contains(QStringLiteral("Creditors")));
    // sqlite_sequence is a table SQLite keeps for itself to number AUTOINCREMENT columns, so it
    // must not be listed among the user's tables.
    EXPECT_FALSE(tables.contains(QStringLiteral("sqlite_sequence")));

    // The name is found with brackets and in another case. Name() then returns it as it was asked
    // for, without the brackets, and not as the table was created.
    JetTableDef def = s.db->TableDefs(QStringLiteral("[creditors]"));
    EXPECT_EQ(def.Name(), QStringLiteral("creditors"));
    EXPECT_EQ(def.FieldCount(), 11);
    EXPECT_EQ(def.RecordCount(), 4);
    // The size is the declared length for text and the number of bytes for the other types. The
    // AutoNumber field is the only one here without dbUpdatableField. cre_clientid is in lower
    // case to show that fields are found regardless of case.
    struct Case {
        const char* field;
        int type;
        long size;
        int attributes;
        bool required;
    } cases[] = {
        {"CRE_Id", Jet::dbLong, 4, Jet::dbFixedField | Jet::dbAutoIncrField, false},
        {"cre_clientid", Jet::dbLong, 4, Jet::dbFixedField | Jet::dbUpdatableField, true},
        {"CRE_Name", Jet::dbText, 50, Jet::dbVariableField | Jet::dbUpdatableField, false},
        {"CRE_ZIP", Jet::dbInteger, 2, Jet::dbFixedField | Jet::dbUpdatableField, false},
        {"CRE_Foreign", Jet::dbBoolean, 1, Jet::dbFixedField | Jet::dbUpdatableField, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const QString f = QString::fromUtf8(c.field);
        EXPECT_EQ(def.FieldType(f), c.type);
        EXPECT_EQ(def.FieldSize(f), c.size);
        EXPECT_EQ(def.FieldAttributes(f), c.attributes);
        EXPECT_EQ(def.FieldRequired(f), c.required);
    }

    // Renaming keeps the data under the new name; names are quoted, never spliced.
    def.RenameField(QStringLiteral("CRE_City"), QStringLiteral("Ort \"alt\"; x"));
    EXPECT_TRUE(def.FieldNames().contains(QStringLiteral("Ort \"alt\"; x")));
    EXPECT_EQ(raw(QStringLiteral("SELECT [Ort \"alt\"; x] FROM Creditors WHERE CRE_Id = 2")),
              Variant("Bern"));
    // The old name is given in another case and must still be found, special characters included.
    def.RenameField(QStringLiteral("ort \"ALT\"; x"), QStringLiteral("CRE_Ort"));
    EXPECT_EQ(raw(QStringLiteral("SELECT CRE_Ort FROM Creditors WHERE CRE_Id = 2")),
              Variant("Bern"));

    // cre_name differs from the existing CRE_Name only in case, so it counts as a name already in
    // use.
    EXPECT_EQ(
        errorOf([&] { def.RenameField(QStringLiteral("CRE_Ort"), QStringLiteral("cre_name")); }),
        3012);
    EXPECT_EQ(errorOf([&] { def.RenameField(QStringLiteral("Nope"), QStringLiteral("X")); }), 3265);
    // A name of nothing but a space counts as no name and is refused as an invalid argument.
    EXPECT_EQ(errorOf([&] { def.RenameField(QStringLiteral("CRE_Ort"), QStringLiteral(" ")); }),
              3001);
    EXPECT_EQ(errorOf([&] { s.db->TableDefs(QStringLiteral("NoTable")); }), 3265);
    // Asking for the type of an unknown field raises the same error as an unknown table, so a
    // misspelt name cannot pass for a real type.
    EXPECT_EQ(errorOf([&] { def.FieldType(QStringLiteral("Nope")); }), 3265);
}
