// Forward-only recordsets: read once, in order, from their statement.

#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "JetTestSupport.h"
#include "JetWorkspace.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace JetTestSupport;

namespace {

class ForwardOnlyTest : public PaymentsDatabaseTest {
protected:
    // Every row of the recordset from its current one on, every field by index.
    static QList<QList<Variant>> readRows(JetRecordset& rs) {
        QList<QList<Variant>> rows;
        while (!rs.IsEOF()) {
            QList<Variant> row;
            for (int i = 0; i < rs.FieldCount(); ++i)
                row.append(rs.Value(i));
            rows.append(row);
            rs.MoveNext();
        }
        return rows;
    }
    QList<QList<Variant>> snapshotRows(const QString& source) {
        auto rs = s.db->OpenRecordset(source, Jet::dbOpenSnapshot);
        return readRows(*rs);
    }
};

} // namespace

TEST_F(ForwardOnlyTest, ReadsTheSameRowsAsASnapshotInTheSameOrder) {
    const QString sources[] = {
        QStringLiteral("SELECT * FROM Payments ORDER BY PAY_DueDate DESC"),
        paymentsListSql(1, QString(), QStringLiteral("PAY_AmountCHF")),
        QStringLiteral("Creditors"),
        QStringLiteral("SELECT PAY_Id, PAY_AmountCHF * 2 AS Twice, CRE_Name FROM Payments "
                       "INNER JOIN Creditors ON CRE_Id = PAY_CreditorId WHERE CRE_City = 'Zürich'"),
        QStringLiteral("SELECT * FROM Payments WHERE PAY_Id > 99"),
    };
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        const auto expected = snapshotRows(source);
        auto rs = s.db->OpenRecordset(source, Jet::dbOpenForwardOnly);
        EXPECT_EQ(rs->IsBOF(), expected.isEmpty());
        long reached = 0;
        QList<QList<Variant>> rows;
        while (!rs->IsEOF()) {
            EXPECT_EQ(rs->RecordCount(), ++reached); // the rows reached so far
            QList<Variant> row;
            // Fields by name and twice: each value stays what it was.
            for (int i = 0; i < rs->FieldCount(); ++i) {
                const Variant first = rs->Value(i);
                EXPECT_EQ(rs->Value(i), first);
                row.append(first);
            }
            rows.append(row);
            rs->MoveNext();
        }
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), 3021);
        EXPECT_EQ(errorOf([&] { rs->Value(0); }), 3021);
    }
}

TEST_F(ForwardOnlyTest, OnlyMovesForward) {
    auto rs = s.db->OpenRecordset(QStringLiteral("SELECT PAY_Id FROM Payments ORDER BY PAY_Id"),
                                  Jet::dbOpenForwardOnly);
    rs->MoveFirst(); // still on the first row
    EXPECT_EQ(rs->Value(0), Variant(int64_t(1)));
    EXPECT_FALSE(rs->Updatable());
    struct Case {
        const char* what;
        std::function<void()> call;
        long error;
    } cases[] = {
        {"MovePrevious", [&] { rs->MovePrevious(); }, 3219},
        {"Move back", [&] { rs->Move(-1); }, 3219},
        {"Bookmark", [&] { rs->Bookmark(); }, 3251},
        {"AbsolutePosition", [&] { rs->SetAbsolutePosition(0); }, 3251},
        {"FindFirst", [&] { rs->FindFirst(QStringLiteral("PAY_Id = 1")); }, 3251},
        {"Clone", [&] { rs->Clone(); }, 3251},
        {"Edit", [&] { rs->Edit(); }, 3027},
        {"AddNew", [&] { rs->AddNew(); }, 3027},
    };
    rs->Move(2);
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.call), c.error) << c.what;
    EXPECT_EQ(rs->Value(0), Variant(int64_t(3)));
    EXPECT_EQ(errorOf([&] { rs->MoveFirst(); }), 3219);
    // MoveLast keeps what is left and stands on the last row.
    rs->MoveLast();
    EXPECT_EQ(rs->Value(0), Variant(int64_t(4)));
    EXPECT_EQ(rs->RecordCount(), 4);
    rs->MoveNext();
    EXPECT_TRUE(rs->IsEOF());
}

TEST_F(ForwardOnlyTest, AWriteOnTheConnectionLeavesTheValuesAsOfOpening) {
    // Outside and inside a transaction (where the rows are read from the statement until the
    // first write), by an action statement and by another recordset.
    struct Case {
        const char* name;
        bool transaction;
        bool byRecordset;
    } cases[] = {
        {"statement", false, false},
        {"statement in a transaction", true, false},
        {"recordset in a transaction", true, true},
    };
    const QString source =
        QStringLiteral("SELECT PAY_Id, PAY_AmountCHF, PAY_State FROM Payments ORDER BY PAY_Id");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = snapshotRows(source);
        if (c.transaction)
            s.workspace->BeginTrans();
        auto rs = s.db->OpenRecordset(source, Jet::dbOpenForwardOnly);
        QList<QList<Variant>> rows;
        rows.append({rs->Value(0), rs->Value(1), rs->Value(2)});
        rs->MoveNext();
        const Variant second = rs->Value(1); // read before the write, kept after it
        if (c.byRecordset) {
            auto edit = s.db->OpenRecordset(QStringLiteral("Payments"), Jet::dbOpenDynaset);
            while (!edit->IsEOF()) {
                edit->Edit();
                edit->SetValue(QStringLiteral("PAY_State"), Variant(int64_t(6)));
                edit->Update();
                edit->MoveNext();
            }
        } else {
            s.db->Execute(QStringLiteral("UPDATE Payments SET PAY_AmountCHF = 0, PAY_State = 6"),
                          Jet::dbFailOnError);
            s.db->Execute(QStringLiteral("DELETE FROM Payments WHERE PAY_Id = 4"),
                          Jet::dbFailOnError);
        }
        EXPECT_EQ(rs->Value(1), second);
        rows.append(readRows(*rs));
        EXPECT_EQ(rows, before);
        if (c.transaction)
            s.workspace->Rollback();
        else
            s.db->Execute(QStringLiteral("INSERT INTO Payments (PAY_Id, PAY_DebitorId, "
                                         "PAY_CreditorId, PAY_State, PAY_AmountCHF) "
                                         "VALUES (4, 20, 3, 1, 1)"),
                          Jet::dbFailOnError);
        s.db->Execute(QStringLiteral("UPDATE Payments SET PAY_State = 1 WHERE PAY_Id <> 3"),
                      Jet::dbFailOnError);
    }
}

TEST_F(ForwardOnlyTest, AnErrorOfALaterRowIsRaisedWhenTheRowIsReached) {
    // CStr of Null is error 94; payment 3 has no country.
    auto rs = s.db->OpenRecordset(
        QStringLiteral("SELECT PAY_Id, CStr(PAY_CountryCode) AS C FROM Payments ORDER BY PAY_Id"),
        Jet::dbOpenForwardOnly);
    EXPECT_EQ(rs->Value(QStringLiteral("C")), Variant("CH"));
    rs->MoveNext();
    EXPECT_EQ(rs->Value(QStringLiteral("C")), Variant("DE"));
    const long error = errorOf([&] { rs->MoveNext(); });
    EXPECT_NE(error, 0);
    // Nothing is shown for the row that failed, nor for a row after it.
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_EQ(errorOf([&] { rs->Value(0); }), 3021);
    // The first row's error is raised by the open.
    EXPECT_EQ(errorOf([&] {
                  s.db->OpenRecordset(QStringLiteral("SELECT CStr(PAY_CountryCode) FROM Payments "
                                                     "WHERE PAY_Id = 3"),
                                      Jet::dbOpenForwardOnly);
              }),
              error);
}

// Text that repeats from row to row is handed out again without being read anew: a change to
// another text, to the empty text or to Null must still show, in every column on its own.
TEST_F(ForwardOnlyTest, RepeatedTextKeepsEveryChange) {
    struct Row {
        int id;
        const char* name; // nullptr: Null
        const char* city;
    };
    const Row rows[] = {
        {100, "a", "a"},
        {101, "a", "a"},
        {102, "", "a"},
        {103, "", ""},
        {104, nullptr, ""},
        {105, "a", nullptr},
        {106, "Zürich", "Zürich"},
        {107, "Zürich", "b"},
        {108, "b", "Zürich"},
        {109, nullptr, nullptr},
        {110, "Zürich", "b"},
    };
    const auto sqlText = [](const char* text) {
        return text ? QStringLiteral("'%1'").arg(QString::fromUtf8(text)) : QStringLiteral("Null");
    };
    for (const Row& r : rows)
        s.db->Execute(QStringLiteral("INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_Name, "
                                     "CRE_City) VALUES (%1, 1, %2, %3)")
                          .arg(r.id)
                          .arg(sqlText(r.name), sqlText(r.city)),
                      Jet::dbFailOnError);
    const QString source = QStringLiteral(
        "SELECT CRE_Id, CRE_Name, CRE_City FROM Creditors WHERE CRE_Id >= 100 ORDER BY CRE_Id");
    auto rs = s.db->OpenRecordset(source, Jet::dbOpenForwardOnly);
    const auto expected = [](const char* text) {
        return text ? Variant(QString::fromUtf8(text)) : Variant(Variant::Null);
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_FALSE(rs->IsEOF());
        // The city first in some rows, so that either column is read first.
        if (r.id % 2) {
            EXPECT_EQ(rs->Value(2), expected(r.city));
            EXPECT_EQ(rs->Value(1), expected(r.name));
        } else {
            EXPECT_EQ(rs->Value(1), expected(r.name));
            EXPECT_EQ(rs->Value(2), expected(r.city));
        }
        EXPECT_EQ(rs->Value(1).isNull(), r.name == nullptr);
        rs->MoveNext();
    }
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_EQ(readRows(*s.db->OpenRecordset(source, Jet::dbOpenForwardOnly)), snapshotRows(source));
}

// A text opened again after another program changed the table shows the table as it is now:
// what is kept of a statement's columns is dropped with the schema it was read from.
TEST_F(ForwardOnlyTest, AStatementOpenedAgainSeesAChangedTable) {
    const QString source = QStringLiteral("SELECT * FROM Creditors ORDER BY CRE_Name");
    auto before = s.db->OpenRecordset(source, Jet::dbOpenDynaset);
    const int fields = before->FieldCount();
    before->Close();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE Creditors ADD COLUMN CRE_Note TEXT(20)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    auto after = s.db->OpenRecordset(source, Jet::dbOpenDynaset);
    ASSERT_EQ(after->FieldCount(), fields + 1);
    // The new column is known by name and written to its table.
    after->Edit();
    after->SetValue(QStringLiteral("CRE_Note"), Variant(QStringLiteral("new")));
    after->Update();
    EXPECT_EQ(raw(QStringLiteral("SELECT Count(*) FROM Creditors WHERE CRE_Note = 'new'")),
              Variant(int64_t(1)));
}
