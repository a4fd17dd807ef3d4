/*
 * Checks the payment helpers against a real test database and the pure text and date rules against
 * tables of cases. The database tests share a fixture that opens the database and sets the global
 * client, user, language and number separators, which the helpers read implicitly. Tests that need
 * another user, client or language change those globals themselves, and the fixture's teardown
 * puts them back. Failures are provoked by triggers inside the database or by taking the global
 * database away, then followed through the log, the message box or the return value.
 */
#include "modPayDiversFunction.h"

#include "AppError.h"
#include "JetRecordset.h"
#include "MLog.h"
#include "ScopedLocaleOverride.h"
#include "ScopedMessageAnswers.h"
#include "TempHome.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <functional>

using namespace modPayDiversFunction;

namespace {

// Refuses signature rows of payment 666 and deleting those of payment 777, so the statements
// fail inside the database as a real fault would.
const char* kRefusingTriggers =
    "INSERT INTO Signatures (SIG_PaymentId, SIG_UserId, SIG_AuthorisationRight, SIG_TimeStamp)"
    " VALUES (777, 1, 3, '2024-01-01 00:00:00');\n"
    "CREATE TRIGGER RefuseInsert BEFORE INSERT ON Signatures WHEN NEW.SIG_PaymentId = 666 "
    "BEGIN SELECT RAISE(ABORT, 'refused'); END;\n"
    "CREATE TRIGGER RefuseDelete BEFORE DELETE ON Signatures WHEN OLD.SIG_PaymentId = 777 "
    "BEGIN SELECT RAISE(ABORT, 'refused'); END;\n";

// Gives each test its own database and a known global state: client 1, no logged-in user, German
// texts. Expected ids, names and amounts in the tests come from the rows of
// TestDatabase::basicFixture.
class PaymentHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
        // The helpers reach the database only through modGlobal, so the fixture's object has to be
        // registered there before any of them is called.
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        // User 0 makes the signature functions succeed without writing. Tests that want signature
        // rows set user 2 first.
        modGlobal::SetCurrentUserId(0);
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        // Both separators are fixed here because the expected amounts are written out, as in
        // 1'234.55.
        locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
        locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
    }
    void TearDown() override {
        // The global pointer must be cleared here, since db is a member of the fixture and is
        // destroyed after TearDown.
        modGlobal::SetDatabase(nullptr);
        modGlobal::SetCurrentClient(0, QString());
        modGlobal::SetCurrentUserId(0);
        MLog::SetLogging(false);
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }

    // Uses EXPECT because an ASSERT can't be used in a function that returns a value. After a
    // failure the result may be empty, so callers check it before use. The default type is the
    // updatable dynaset.
    Recordset open(const QString& sql, long type = 2) {
        Recordset rs;
        EXPECT_TRUE(db.OpenRecordset(rs, sql, type)) << sql.toStdString();
        return rs;
    }
    // Reads one field of every row as text, in row order. A Null shows as whatever toString makes
    // of it, and a query that fails gives an empty list.
    QStringList column(const QString& sql, const QString& field) {
        QStringList values;
        Recordset rs = open(sql, 4);
        while (rs && !rs->IsEOF()) {
            values << rs->Value(field).toString();
            rs->MoveNext();
        }
        return values;
    }
    // The query must name its result N, as in "SELECT Count(*) AS N". Without a row the value is
    // 0, and a failed open has by then already been reported by open().
    long count(const QString& sql) {
        return long(column(sql, QStringLiteral("N")).value(0).toLong());
    }
    // Returns an empty text when the log can't be opened, so a check for a missing log entry fails
    // and prints nothing.
    QString logText() {
        QFile file(MLog::logFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll());
    }

    // The triggers come after the base fixture because the Signatures table must exist first.
    // Declared before db, this member is destroyed after it.
    TestDatabase testDb{TestDatabase::basicFixture() + QString::fromLatin1(kRefusingTriggers)};
    clsDatabase db;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
};

// The statement texts are compared exactly, down to the blank before the semicolon in "FROM Banks
// ;". The values then show that filter, order and client restriction take effect on real rows.
TEST_F(PaymentHelpers, OpenersBuildTheirStatementsAndKeepToTheClient) {
    // One debit account with contract 1 and one without any: the second shows that the join keeps
    // accounts lacking a contract, expected below as an empty CON_Institute.
    db.Execute(QStringLiteral("INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, "
                              "USD_ContractId, USD_AccountNr) VALUES (1, 1, 1, '80-12345-6')"));
    db.Execute(QStringLiteral("INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, "
                              "USD_ContractId, USD_AccountNr) VALUES (2, 1, NULL, 'CH23')"));
    struct Case {
        const char* name;
        std::function<void(Recordset&)> opener;
        const char* statement; // nullptr: not compared
        // The column read from every row; its values must match the expected list in both content
        // and order.
        const char* field;
        QStringList values;
    } cases[] = {
        {"banks, no filter or order",
         [](Recordset& rs) { CreateDSBanks(rs, "", ""); },
         "SELECT DISTINCTROW * FROM Banks ;",
         "BNK_Id",
         {"1", "2", "3", "4"}},
        {"banks filtered and ordered",
         [](Recordset& rs) { CreateDSBanks(rs, "BNK_Foreign = 0", "BNK_Name Desc"); },
         "SELECT DISTINCTROW * FROM Banks WHERE BNK_Foreign = 0 ORDER BY BNK_Name Desc;",
         "BNK_Name",
         {"Zürcher Kantonalbank", "UBS Switzerland AG", "Alte Regionalbank"}},
        {"booking texts",
         CreateDSBooking,
         "SELECT DISTINCTROW * FROM BookingTexts WHERE BOK_ClientId=1 ORDER BY BOK_Text;",
         "BOK_Text",
         {"Miete", "Strom"}},
        {"sort criteria",
         CreateDSSort,
         "SELECT DISTINCTROW * FROM SortCriterias WHERE SCT_ClientId=1 ORDER BY SCT_Text;",
         "SCT_Text",
         {"Büro", "Fahrzeuge"}},
        {"templates",
         CreateDSPTM,
         "SELECT DISTINCTROW * FROM PmntTemplates WHERE PTM_ClientId=1;",
         "PTM_Id",
         {}},
        {"creditors",
         CreateDSCreditors,
         "SELECT DISTINCTROW * FROM Creditors WHERE CRE_ClientId=1;",
         "CRE_Id",
         {"1", "2", "3", "4"}},
        {"debit accounts with their contract",
         [](Recordset& rs) { CreateDSUserDebitors(rs, "USD_ClientId = 1"); },
         nullptr,
         "CON_Institute",
         {"POST", ""}},
        {"debit accounts with ESR numbers",
         [](Recordset& rs) { CreateDSESRUserDebitors(rs, ""); },
         nullptr,
         "ESI_ESRNr",
         {"01-12345-4", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recordset rs;
        c.opener(rs);
        ASSERT_TRUE(rs && rs->IsOpen());
        if (c.statement) {
            // Name() gives back the SQL the recordset was opened with, which makes the built
            // statement visible to the test.
            EXPECT_EQ(rs->Name(), QString::fromUtf8(c.statement));
        }
        if (!c.field)
            continue;
        QStringList values;
        for (; !rs->IsEOF(); rs->MoveNext())
            values << rs->Value(QString::fromLatin1(c.field)).toString();
        EXPECT_EQ(values, c.values);
    }

    // Tested apart from the table, by properties rather than fixed values, so currencies can be
    // added to the fixture without changing the test.
    Recordset currencies;
    CreateDSCRY(currencies, QStringLiteral("CRY_Code"));
    ASSERT_TRUE(currencies);
    QString previous;
    long rows = 0;
    for (; !currencies->IsEOF(); currencies->MoveNext(), ++rows) {
        EXPECT_FALSE(currencies->Value(QStringLiteral("CRY_Description_D")).isNull());
        const QString code = currencies->Value(QStringLiteral("CRY_Code")).toString();
        // Strictly rising codes prove the order and also rule out a code appearing twice. The
        // first comparison is against an empty string, so an empty code would fail as well.
        EXPECT_LT(previous, code);
        previous = code;
    }
    EXPECT_GT(rows, 0);
}

// An opener has no return value, so the test looks at the two traces a failure leaves: the
// recordset pointer and the log.
TEST_F(PaymentHelpers, FailedOpenerLogsAndLeavesTheRecordsetAlone) {
    MLog::SetLogging(true);
    Recordset unopened;
    // An unknown column makes the database refuse the statement. The pointer was empty before and
    // has to be empty afterwards.
    CreateDSBanks(unopened, QStringLiteral("NoSuchColumn = 1"), QString());
    EXPECT_FALSE(unopened);
    // A blank order is not a missing one: "ORDER BY  ;" fails.
    CreateDSBanks(unopened, QString(), QStringLiteral(" "));
    EXPECT_FALSE(unopened);

    Recordset kept;
    CreateDSBooking(kept);
    ASSERT_TRUE(kept);
    // Copies the shared pointer, so the later comparison tells whether the very same recordset is
    // still held and not merely an equal one.
    const Recordset before = kept;
    // Without the database object the opener fails with 91.
    modGlobal::SetDatabase(nullptr);
    CreateDSBooking(kept);
    EXPECT_EQ(kept, before);
    EXPECT_TRUE(kept->IsOpen());

    const QString log = logText();
    // LastError is read here after CreateDSBooking has succeeded in between, so the check relies
    // on a successful open leaving the earlier number in place.
    EXPECT_TRUE(log.contains(QStringLiteral("Error in OpenRecordset (mdsBanks). Error #") +
                             QString::number(db.LastError()) + QStringLiteral("\r\n")))
        << log.toStdString();
    EXPECT_NE(db.LastError(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Error in OpenRecordset (mdsBooking). Error #91\r\n")))
        << log.toStdString();
}

// With a single currency its code belongs to the heading ("Total CHF  200.25"); with several, each
// code stands before its own amount ("Total  CHF 1'584.80; EUR 999.99"). The cases cover both
// forms, no rows at all, and the singular and plural noun.
TEST_F(PaymentHelpers, TotalTextCountsEveryRowAndAddsEachCurrencyApart) {
    // Payment 5 loses its CHF flag (Null): it counts but adds nothing (no amount in its own
    // currency).
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Payments SET PAY_AmountInCHF = NULL "
                                          "WHERE PAY_Id = 5")));
    // Payments 1, 2 and 3 add up to 1'584.80. Up to payment 7 the francs come to 1'724.80, so
    // payments 4 and 7 bring 140.00 together, while payment 5 brings nothing here but is still
    // among the seven counted.
    struct Case {
        const char* where;
        int16_t language;
        const char* text;
    } cases[] = {
        // 200.25 + 150 + 1234.55; payment 6 is in EUR, told apart.
        {"PAY_Id IN (1, 2, 3, 6)", modResourceString::LanguageGerman,
         " 4  Zahlungen  Total  CHF 1'584.80; EUR 999.99"},
        {"PAY_Id = 6", modResourceString::LanguageItalian, " 1  pagamento  Totale EUR  999.99"},
        // After a count the noun is written small, as mid-sentence.
        {"PAY_Id IN (1, 5)", modResourceString::LanguageEnglish, " 2  payments  Total CHF  200.25"},
        {"PAY_Id IN (1, 5)", modResourceString::LanguageFrench, " 2  paiements  Total CHF  200.25"},
        {"PAY_Id = 1", modResourceString::LanguageItalian, " 1  pagamento  Totale CHF  200.25"},
        {"PAY_Id = 0", modResourceString::LanguageGerman, " 0  Zahlungen  Total CHF  0.00"},
        {"PAY_Id <= 7", modResourceString::LanguageGerman,
         " 7  Zahlungen  Total  CHF 1'724.80; EUR 999.99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // Set for each case, since the words come from the string table of the current language.
        // The amounts keep the fixture's separators.
        modResourceString::SetLanguage(c.language);
        // Freshly opened: the count must not be the rows reached so far.
        Recordset rs = open(QStringLiteral("SELECT * FROM Payments WHERE ") +
                            QString::fromLatin1(c.where) + QStringLiteral(" ORDER BY PAY_Id"));
        ASSERT_TRUE(rs);
        EXPECT_EQ(GetTotalStatusText(rs), QString::fromUtf8(c.text));
        // The walk must end behind the last row, even for the case without rows.
        EXPECT_TRUE(rs->IsEOF());
    }
}

// Shows that the text depends on the bookmarks alone and not on the row the recordset happens to
// be on.
TEST_F(PaymentHelpers, SelectionTextFollowsTheSelectedBookmarks) {
    Recordset rs = open(QStringLiteral("SELECT * FROM Payments ORDER BY PAY_Id"));
    ASSERT_TRUE(rs);
    // Bookmarks by payment id, so that the cases can name payments. They belong to rs, which is
    // why the same recordset is used all through this test.
    QHash<long, QByteArray> bookmarks;
    for (; !rs->IsEOF(); rs->MoveNext())
        bookmarks[long(rs->Value(QStringLiteral("PAY_Id")).toLong())] = rs->Bookmark();

    struct Case {
        QList<Variant> selection;
        const char* text;
        // The payment the recordset must be on afterwards; 0 means no row was selected and the
        // position isn't checked. For the list 1, 6, 2 it is 2, the last one selected rather than
        // the highest id.
        long lastRow;
    } cases[] = {
        // One foreign-currency payment among three: count 3, the two CHF rows and the euros.
        {{bookmarks[1], bookmarks[6], bookmarks[2]},
         "\t    selektiert   3  Zahlungen  Total  CHF 350.25; EUR 999.99",
         2},
        {{bookmarks[3], Variant(Variant::Null)},
         "\t    selektiert   2  Zahlungen  Total CHF  1'234.55",
         3},
        {{}, "\t    selektiert   0  Zahlungen  Total CHF  0.00", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from the first row, so a position left by the case before can't make
        // the last-row check pass by chance.
        rs->MoveFirst();
        EXPECT_EQ(GetSelectionStatusText(c.selection, rs), QString::fromUtf8(c.text));
        if (c.lastRow) {
            EXPECT_EQ(rs->Value(QStringLiteral("PAY_Id")).toLong(), c.lastRow);
        }
    }
    // French puts the noun small after its count.
    modResourceString::SetLanguage(modResourceString::LanguageFrench);
    EXPECT_EQ(GetSelectionStatusText({bookmarks[3]}, rs),
              QStringLiteral("\t    sélectionnés   1  paiement  Total CHF  1'234.55"));
    // An empty selection in French takes the plural, because the singular is used for a count of
    // exactly one.
    EXPECT_EQ(GetSelectionStatusText({}, rs),
              QStringLiteral("\t    sélectionnés   0  paiements  Total CHF  0.00"));
    // Either operand may be evaluated first below. That is harmless, since each text positions the
    // recordset itself. With its flag in place payment 5 counts its 45.50 here, hence 1'770.30
    // against 1'724.80 in the test above.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    // Both texts side by side in one box.
    EXPECT_EQ(GetTotalStatusText(rs) +
                  GetSelectionStatusText({bookmarks[1], bookmarks[6], bookmarks[2]}, rs),
              QStringLiteral(" 7  Zahlungen  Total  CHF 1'770.30; EUR 999.99\t    selektiert   3  "
                             "Zahlungen  Total  CHF 350.25; EUR 999.99"));
}

// Plays two saves of payment 5 under each of two locales and expects a single row with the later
// right. The first delete finds no row and must still succeed.
TEST_F(PaymentHelpers, EachSaveLeavesOneSignatureWithARealTimeStamp) {
    MLog::SetLogging(true);
    modGlobal::SetCurrentUserId(2);
    // The moment stored must not depend on the user's date order.
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Switzerland)};
    for (const QLocale& l : locales) {
        SCOPED_TRACE(l.name().toStdString());
        ScopedLocaleOverride userLocale{l};
        // The range is widened by a second at both ends, so a stamp stored in whole seconds still
        // lies inside it.
        const QDateTime before = Variant::now().toDate().addSecs(-1);
        // First save, then the same payment saved again with another right.
        ASSERT_TRUE(DeleteSignatures(5));
        ASSERT_TRUE(InsertSignature(5, 1));
        ASSERT_TRUE(DeleteSignatures(5));
        ASSERT_TRUE(InsertSignature(5, 2));
        const QDateTime after = Variant::now().toDate().addSecs(1);

        Recordset rs = open(QStringLiteral("SELECT * FROM Signatures WHERE SIG_PaymentId = 5"), 4);
        ASSERT_TRUE(rs && !rs->IsEOF());
        EXPECT_EQ(rs->Value(QStringLiteral("SIG_UserId")).toLong(), 2);
        // 2 is the right given by the second save, so the first save's row has really been
        // replaced.
        EXPECT_EQ(rs->Value(QStringLiteral("SIG_AuthorisationRight")).toLong(), 2);
        const QDateTime stamp = rs->Value(QStringLiteral("SIG_TimeStamp")).toDate();
        // If day and month were swapped in the stored value, the stamp would fall far outside this
        // range on most days of a year.
        EXPECT_LE(before, stamp);
        EXPECT_GE(after, stamp);
        rs->MoveNext();
        EXPECT_TRUE(rs->IsEOF()) << "one row per save";
    }
    // The other payment's row is untouched.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) AS N FROM Signatures WHERE SIG_PaymentId = 3")),
              1);
    const QString log = logText();
    // Two line breaks follow the text: one belongs to the message, the other ends the log entry.
    // Together they make the empty line after it.
    EXPECT_TRUE(
        log.contains(QStringLiteral("successful delete records of table Signatures.\r\n\r\n")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("successful insert record of table Signatures.\r\n\r\n")));
}

// The triggers refuse payments 666 and 777, so the statements reach the database and fail there.
// Each failure must return false and show exactly one box, leaving the decision to roll back to
// the caller.
TEST_F(PaymentHelpers, SignatureFailuresReachTheCaller) {
    modGlobal::SetCurrentUserId(2);
    struct Case {
        const char* name;
        std::function<bool()> call;
        const char* message;
    } cases[] = {
        {"insert", [] { return InsertSignature(666, 1); }, "Can't insert into table Signatures."},
        {"delete", [] { return DeleteSignatures(777); },
         "Can't delete records of table Signatures."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the place of the message boxes and records them, so the test doesn't wait for a
        // click. Created anew for each case, it starts counting at 0.
        ScopedMessageAnswers answers;
        // Mirrors how a save calls these functions: inside a transaction that the caller opens,
        // and rolls back on false.
        ASSERT_TRUE(db.BeginTrans());
        EXPECT_FALSE(c.call());
        ASSERT_TRUE(db.Rollback());
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt, QString::fromLatin1(c.message));
        // The number in the title is compared after the rollback, so Rollback must leave LastError
        // as the failed statement set it.
        EXPECT_EQ(answers.last().title,
                  QStringLiteral("Fehler: ") + QString::number(db.LastError()));
        EXPECT_NE(db.LastError(), 0);
        // The mask keeps only the icon bits of the style; the buttons are in other bits.
        EXPECT_EQ(answers.last().style & 0x70, MQLGlobal::vbExclamation);
    }
    EXPECT_EQ(
        count(QStringLiteral("SELECT Count(*) AS N FROM Signatures WHERE SIG_PaymentId = 666")), 0);
    // The refused delete leaves the row of payment 777 standing. The fixture adds that row because
    // the trigger fires only when there is a row to delete.
    EXPECT_EQ(
        count(QStringLiteral("SELECT Count(*) AS N FROM Signatures WHERE SIG_PaymentId = 777")), 1);

    // A rolled-back save leaves no signature behind.
    ASSERT_TRUE(db.BeginTrans());
    // This insert succeeds, unlike those above, so only the rollback can account for the count of
    // 0 that follows.
    ASSERT_TRUE(InsertSignature(5, 1));
    ASSERT_TRUE(db.Rollback());
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) AS N FROM Signatures WHERE SIG_PaymentId = 5")),
              0);
}

// The fixture's user 0 is left in place, so both calls report success and show no box. The two
// signatures counted are those of payment 3 and payment 777.
TEST_F(PaymentHelpers, WithoutUserManagementNoSignatureIsWrittenOrDeleted) {
    ScopedMessageAnswers answers;
    EXPECT_TRUE(DeleteSignatures(3));
    EXPECT_TRUE(InsertSignature(5, 3));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) AS N FROM Signatures")), 2);
    EXPECT_EQ(answers.count(), 0);
}

// Runs the same steps for booking texts and sort criteria: blank text, new text, known text in
// other letter case, a text with a quote, a rollback and a second client.
TEST_F(PaymentHelpers, FindOrAddBookingTextsAndSortCriteria) {
    struct Kind {
        const char* table;
        const char* textField;
        const char* idField;
        std::function<void(Recordset&)> opener;
        // Takes the recordset that opener has filled. The two must be of the same kind, since the
        // search uses that table's field names.
        std::function<long(const QString&, Recordset&)> find;
        long existingId;      // "Miete" / "Büro" of client 1
        const char* existing; // typed in other letter case
        long foreignId;       // the same text of client 2
    } kinds[] = {
        {"BookingTexts", "BOK_Text", "BOK_Id", CreateDSBooking, GetBookingTextId, 1, "mIETE", 3},
        {"SortCriterias", "SCT_Text", "SCT_Id", CreateDSSort, GetSortCriteriaId, 1, "BÜRO", 3},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.table);
        // Counts the rows of all clients, so a row added under the wrong client would show up here
        // too.
        const QString rows =
            QStringLiteral("SELECT Count(*) AS N FROM ") + QString::fromLatin1(k.table);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        Recordset rs;
        k.opener(rs);
        ASSERT_TRUE(rs);
        // Later counts are compared with this number, which keeps the test independent of how many
        // rows the fixture holds.
        const long before = count(rows);

        // Blanks and a null string both give 0 and must add nothing, as the unchanged count
        // confirms.
        EXPECT_EQ(k.find(QStringLiteral("   "), rs), 0);
        EXPECT_EQ(k.find(QString(), rs), 0);
        EXPECT_EQ(count(rows), before);

        const long added = k.find(QStringLiteral("  Versicherung "), rs);
        // Id 3 is already taken by the other client's row, so a new row has to get a higher one.
        EXPECT_GT(added, 3);
        EXPECT_EQ(count(rows), before + 1);
        // After adding, the recordset stands on the new row, so a caller can go on reading from
        // it.
        EXPECT_EQ(rs->Value(QString::fromLatin1(k.idField)).toLong(), added);
        // Read back through a separate query, which shows that the text was stored without the
        // blanks around it.
        EXPECT_EQ(column(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(k.table) +
                             QStringLiteral(" WHERE ") + QString::fromLatin1(k.idField) +
                             QStringLiteral(" = ") + QString::number(added),
                         QString::fromLatin1(k.textField)),
                  QStringList{QStringLiteral("Versicherung")});

        // The recordset was opened before this row existed, so finding it again shows that added
        // rows are searched as well.
        EXPECT_EQ(k.find(QStringLiteral("VERSICHERUNG"), rs), added);
        EXPECT_EQ(k.find(QString::fromUtf8(k.existing), rs), k.existingId);
        EXPECT_EQ(k.find(QStringLiteral("versicherung  "), rs), added);
        // The apostrophe would end the SQL text too early if it weren't escaped. Searching again
        // in small letters must find the row just added.
        const long quoted = k.find(QStringLiteral("O'Neil"), rs);
        EXPECT_EQ(k.find(QStringLiteral("o'neil"), rs), quoted);
        // Only "Versicherung" and "O'Neil" were added; the searches in other spellings found
        // existing rows.
        EXPECT_EQ(count(rows), before + 2);

        // A rolled-back save leaves no new text behind.
        ASSERT_TRUE(db.BeginTrans());
        // The row is added through the recordset, not by an SQL statement, and must still belong
        // to the transaction opened on db.
        EXPECT_GT(k.find(QStringLiteral("Vorläufig"), rs), 0);
        ASSERT_TRUE(db.Rollback());
        EXPECT_EQ(count(rows), before + 2);

        // The other client finds its own row, not client 1's.
        modGlobal::SetCurrentClient(2, QStringLiteral("Fremd GmbH"));
        // A fresh recordset is needed for client 2, because the one opened before still holds
        // client 1's rows.
        Recordset other;
        k.opener(other);
        ASSERT_TRUE(other);
        EXPECT_EQ(k.find(QString::fromUtf8(k.existing), other), k.foreignId);
        // Client 1 already has this text, but client 2's recordset doesn't contain it, so client 2
        // gets a row with an id of its own.
        const long ownCopy = k.find(QStringLiteral("Versicherung"), other);
        EXPECT_NE(ownCopy, added);
        // The name of the client column is derived from the text column: BOK_Text becomes
        // BOK_ClientId. The two rows expected are the one from the fixture and the copy just
        // added.
        EXPECT_EQ(count(rows + QStringLiteral(" WHERE ") +
                        QString::fromLatin1(k.textField)
                            .replace(QStringLiteral("Text"), QStringLiteral("ClientId")) +
                        QStringLiteral(" = 2")),
                  2);
    }
}

// The order of the checks matters here: a real text needs the recordset and raises without it,
// while a blank one returns 0 before the recordset is looked at.
TEST_F(PaymentHelpers, FindOrAddWithoutRecordsetRaises) {
    Recordset none;
    EXPECT_THROW(GetBookingTextId(QStringLiteral("Miete"), none), AppError);
    EXPECT_EQ(GetBookingTextId(QStringLiteral(" "), none), 0);
}

// Blanks are trimmed before the length is judged, so " 5 " counts as one digit and gives "50",
// while " 07" keeps its two. From two characters on nothing is checked, as "ab" and "123" show.
TEST(FormatCents, NormalisesTheCentsBox) {
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"", "00"},  {"   ", "00"}, {"5", "50"},   {" 5 ", "50"}, {"0", "00"},    {"x", "00"},
        {"-", "00"}, {"12", "12"},  {" 07", "07"}, {"ab", "ab"},  {"123", "123"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatCents(QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown))
            << c.typed;
}

// The dates lie around weekends and month ends, where the rules differ. Sunday 31 March 2024 is
// used several times: alone it goes back to Friday the 29th, with offset 1 it becomes Monday 1
// April, and with -1 it is Saturday the 30th, which also goes back to the 29th.
TEST(DefaultDueDate, RulesOffsetsAndWeekends) {
    const auto d = [](int y, int m, int day) { return QDate(y, m, day); };
    struct Case {
        QDate today;
        // No value means the option isn't set, which differs from 0: on Saturday 9 March an unset
        // rule returns that Saturday, while 0 moves on to Monday the 11th.
        std::optional<qint32> rule;
        qint32 offset;
        QDate expected;
    } cases[] = {
        {d(2024, 3, 9), std::nullopt, 5, d(2024, 3, 9)}, // not set: that Saturday
        {d(2024, 3, 9), 0, 0, d(2024, 3, 11)},           // Saturday -> Monday
        {d(2024, 3, 10), 0, 0, d(2024, 3, 11)},          // Sunday -> Monday
        {d(2024, 3, 11), 0, -1, d(2024, 3, 11)},         // offset onto a Sunday
        {d(2024, 3, 4), 1, 0, d(2024, 3, 11)},           // Monday -> a week later
        {d(2024, 3, 10), 1, 0, d(2024, 3, 11)},          // Sunday -> next day
        {d(2024, 3, 6), 1, 2, d(2024, 3, 13)},
        {d(2024, 3, 4), 2, 0, d(2024, 3, 18)},
        {d(2024, 3, 10), 3, 0, d(2024, 3, 29)}, // month ends on a Sunday
        {d(2024, 3, 10), 3, 1, d(2024, 4, 1)},
        {d(2024, 3, 10), 3, -1, d(2024, 3, 29)}, // Saturday back to Friday
        {d(2024, 1, 31), 3, 0, d(2024, 1, 31)},
        {d(2024, 1, 31), 4, 0, d(2024, 2, 29)},
        {d(2024, 1, 15), 5, 0, d(2024, 3, 29)}, // 31 March is a Sunday
        {d(2024, 12, 15), 4, 0, d(2025, 1, 31)},
        {d(2024, 3, 9), 9, 0, d(2024, 3, 11)}, // unknown rule: today, weekend rule
    };
    // The -1 stands for an unset rule in the failure message only; the function itself receives
    // the optional.
    for (const auto& c : cases)
        EXPECT_EQ(modPayDiversFunction::DefaultDueDateFor(c.today, c.rule, c.offset), c.expected)
            << c.today.toString(Qt::ISODate).toStdString() << " rule " << c.rule.value_or(-1)
            << " offset " << c.offset;
}

// Covers the path from the stored options to the date; the rules themselves are tested above.
TEST(DefaultDueDate, ReadsTheUserOptions) {
    // Must exist before the first option is read, so that the test starts without stored options
    // and leaves the user's own untouched.
    TempHome home;
    const QDate saturday(2024, 3, 9);
    // With nothing stored the Saturday comes back unchanged, so the weekend rule isn't applied
    // either.
    EXPECT_EQ(GetDefaultDueDate(saturday), saturday);
    ASSERT_TRUE(
        modRegistryApp::SetRegLong(QStringLiteral("Options"), QStringLiteral("DefaultDueDate"), 3));
    // Only the rule is stored so far. The result, 31 March moved back to Friday the 29th, shows
    // that a missing offset counts as 0.
    EXPECT_EQ(GetDefaultDueDate(QDate(2024, 3, 10)), QDate(2024, 3, 29));
    ASSERT_TRUE(modRegistryApp::SetRegLong(QStringLiteral("Options"),
                                           QStringLiteral("DefaultDueDateDaysOffset"), -3));
    // 31 March less 3 days is Thursday the 28th, a working day. Had the weekend been moved first,
    // the result would be 26 March.
    EXPECT_EQ(GetDefaultDueDate(QDate(2024, 3, 10)), QDate(2024, 3, 28));
    // The overload without a date uses the real clock, so only the validity of its result can be
    // checked.
    EXPECT_FALSE(GetDefaultDueDate().isNull());
}

} // namespace
