// The rule of the shared rows for banks: the bank list, a debit account's bank, a foreign bank
// that other beneficiaries use, and a stored text longer than the box that showed it.

#include "SharedRows.h"

#include "JetRecordset.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"

#include <gtest/gtest.h>

namespace sharedbanks {

// 10: a foreign bank of one beneficiary (110) and its payment; 11: a foreign bank of two
// beneficiaries; 12: a foreign bank of a beneficiary with two payments; 13: a bank known by
// its postal account alone, of no one; 14: a bank-list row with a long name; 15: the bank of a
// debit account.
const char* kRows = R"SQL(
INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1,
                   BNK_Address2, BNK_ZIP, BNK_City, BNK_SWIFT, BNK_Foreign, BNK_Invalid) VALUES
    (10, '19043', NULL, 'Bank Austria', '', '', 1010, 'Wien', NULL, -1, 0),
    (11, '12000', NULL, 'UniCredit', '', '', 1010, 'Wien', NULL, -1, 0),
    (12, NULL, NULL, 'BNP Paribas', '', '', 75009, 'Paris', NULL, -1, 0),
    (13, NULL, '30-1234-8', 'Postbank Nord', '', '', 3011, 'Bern', NULL, 0, 0),
    (14, '8440', NULL, 'Banque de Dépôts et de Gestion SA', '', '', 1003, 'Lausanne', NULL, 0, 0),
    (15, NULL, NULL, 'Debit Bank', '', '', 0, 'Wien', NULL, -1, 0);
INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_BankId, DEB_AccountNr) VALUES (50, 1, 15, 'AT9');
INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_BankAccountNr, CRE_Name,
                       CRE_Foreign) VALUES
    (110, 1, 10, 'AT611904300234573201', 'Wien Handel', -1),
    (111, 1, 11, 'AT1', 'Eins', -1),
    (112, 1, 11, 'AT2', 'Zwei', -1),
    (113, 1, 12, 'FR76', 'Dupont SA', -1);
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId) VALUES
    (700, 1, 110), (701, 1, 113), (702, 1, 113);
)SQL";

// One call of BankUsedElsewhere and its expected answer. ownCreditorId and ownId name the
// beneficiary and the payment being saved, which should not count as other users; 0 means there is
// none to leave out.
struct Case {
    const char* name;
    long bankId;
    long ownCreditorId;
    long ownId;
    bool used;
};

// Bank 10 shows how the two own ids work together. With beneficiary 110 and payment 700 left out
// nobody else remains, so the answer is false; with ownId 0, payment 700 counts as someone else's
// use and the answer is true. Likewise for bank 12: leaving out payment 701 still leaves 702,
// which has the same beneficiary 113. Bank 14 counts as used although no beneficiary or debit
// account refers to it, whereas bank 13, which has a postal account but no clearing number, does
// not.
const Case kUses[] = {
    {"BankListRow", 1, 0, 0, true},
    {"BankListRowWithoutCreditor", 14, 0, 0, true},
    {"DebitAccountsBank", 15, 0, 0, true},
    {"ForeignBankOfAnotherBeneficiary", 10, 0, 0, true},
    {"ForeignBankOfTheOwnBeneficiaryAlone", 10, 110, 700, false},
    {"ForeignBankOfTheOwnBeneficiaryNewPayment", 10, 110, 0, true},
    {"ForeignBankOfTwoBeneficiaries", 11, 111, 0, true},
    {"OwnBeneficiaryWithAnotherPayment", 12, 113, 701, true},
    {"PostalAccountBankOfNoOne", 13, 0, 0, false},
};

// Gives each test its own database file with the rows above and an open recordset on Banks.
// BankUsedElsewhere receives only ids and no database, so the database has to be registered in
// modGlobal before a test calls it.
class SharedBanksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        ASSERT_TRUE(db.OpenRecordset(banks, QStringLiteral("SELECT * FROM Banks"), 2));
    }
    // Runs before the fixture's members are destroyed, so modGlobal does not keep a pointer to a
    // database object that is gone.
    void TearDown() override { modGlobal::SetDatabase(nullptr); }

    // Joins the compared columns into one text, so that a single comparison shows whether a row
    // changed. The & operator turns Null into an empty text: row 14 reads "8440||Banque de Dépôts
    // et de Gestion SA|1003|Lausanne|". A change from Null to an empty text therefore goes
    // unnoticed here, and an id without a row gives an empty string.
    QString bank(long id) {
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(db.OpenRecordset(
            rs,
            QStringLiteral("SELECT BNK_ClearingNr & '|' & BNK_PostAccountNr & '|' & BNK_Name & "
                           "'|' & BNK_ZIP & '|' & BNK_City & '|' & BNK_SWIFT AS v FROM Banks "
                           "WHERE BNK_Id = %1")
                .arg(id),
            4));
        return rs->IsEOF() ? QString() : rs->Value(0).toString();
    }
    long count() {
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(db.OpenRecordset(rs, QStringLiteral("SELECT COUNT(*) FROM Banks"), 4));
        return long(rs->Value(0).toLong());
    }

    // The rows are decoded as UTF-8 because the name of bank 14 has accented letters. The order of
    // the three members matters too: they are destroyed in reverse, so the recordset goes first,
    // then the database object, and the file it was opened on last.
    TestDatabase testDb{TestDatabase::basicFixture() + QString::fromUtf8(kRows)};
    clsDatabase db;
    std::shared_ptr<JetRecordset> banks;
};

TEST_F(SharedBanksTest, UsedElsewhereKnowsEveryUser) {
    for (const Case& c : kUses)
        EXPECT_EQ(SharedRows::BankUsedElsewhere(c.bankId, c.ownCreditorId, c.ownId, false), c.used)
            << c.name;
}

TEST_F(SharedBanksTest, ABankOthersUseIsTakenOrAddedNeverChanged) {
    // One save of clearing number 19043, differing in the row on display, the city and the own
    // ids. A shown of 0 means no row was on display, so that only the search key can lead to bank
    // 10.
    struct Save {
        const char* name;
        long shown;
        const char* city;
        long ownCreditorId, ownId;
        long expected; // 0: a new row
    } saves[] = {
        // The same values: the row itself, whoever uses it.
        {"SameValuesShown", 10, "Wien", 0, 0, 10},
        {"SameValuesNotShown", 0, "Wien", 0, 0, 10},
        // Another city for a bank others use: a new row, the old one as it was.
        {"OtherCityUsedElsewhere", 10, "Graz", 0, 0, 0},
        // The payment's own beneficiary alone uses it: it is changed.
        {"OtherCityOwnBeneficiaryAlone", 10, "Graz", 110, 700, 10},
    };
    // Each case works on a new database, because a save can change bank 10 or add a second bank
    // with the same clearing number, and the next case would then start from other rows.
    for (const Save& s : saves) {
        TestDatabase fresh{TestDatabase::basicFixture() + QString::fromUtf8(kRows)};
        clsDatabase other;
        ASSERT_TRUE(other.Initialize(fresh.path(), QString(), QStringLiteral("admin"), QString(),
                                     true, false));
        ASSERT_TRUE(other.OpenDatabase(true, false, true));
        // SaveBank must see the database its recordset belongs to, so the global one is switched
        // for the call. It goes back to the fixture's database right after the save, before this
        // one is destroyed at the end of the pass.
        modGlobal::SetDatabase(&other);
        std::shared_ptr<JetRecordset> rs;
        ASSERT_TRUE(other.OpenRecordset(rs, QStringLiteral("SELECT * FROM Banks"), 2));
        // The ZIP code is left out on purpose: bank 10 has 1010 stored, and the cases with the
        // same values still expect that row, so a column that is not listed must not count as a
        // difference.
        const SharedRows::Values values{
            {QStringLiteral("BNK_ClearingNr"), Variant(QStringLiteral("19043"))},
            {QStringLiteral("BNK_Name"), Variant(QStringLiteral("Bank Austria"))},
            {QStringLiteral("BNK_City"), Variant(QString::fromLatin1(s.city))},
            {QStringLiteral("BNK_Foreign"), Variant(true)}};
        const long id = SharedRows::SaveBank(*rs, QStringLiteral("BNK_ClearingNr = '19043'"),
                                             s.shown, values, s.ownCreditorId, s.ownId, false);
        modGlobal::SetDatabase(&db);
        std::shared_ptr<JetRecordset> check;
        ASSERT_TRUE(other.OpenRecordset(
            check, QStringLiteral("SELECT BNK_City, BNK_ZIP FROM Banks WHERE BNK_Id = 10"), 4));
        if (s.expected) {
            EXPECT_EQ(id, s.expected) << s.name;
        } else {
            EXPECT_GT(id, 14) << s.name;
            // The new row is the shown one with the new city: the ZIP code came along.
            std::shared_ptr<JetRecordset> added;
            ASSERT_TRUE(other.OpenRecordset(
                added,
                QStringLiteral("SELECT BNK_City, BNK_ZIP FROM Banks WHERE BNK_Id = %1").arg(id),
                4));
            EXPECT_EQ(added->Value(0).toString(), QString::fromLatin1(s.city)) << s.name;
            EXPECT_EQ(added->Value(1).toLong(), s.shown ? 1010 : 0) << s.name;
        }
        // Bank 10 may show the new city only where it was the row to be written.
        // "OtherCityOwnBeneficiaryAlone" expects Graz here, while "OtherCityUsedElsewhere" expects
        // Wien, because its Graz belongs in the added row.
        EXPECT_EQ(check->Value(0).toString(),
                  s.expected == 10 ? QString::fromLatin1(s.city) : QStringLiteral("Wien"))
            << s.name;
    }
}

// The stored name has 33 characters and a box of 30 shows "Banque de Dépôts et de Gestion",
// exactly the first 30. Saving that text back must count as no change, or the bank would lose its
// " SA" or be added a second time. The 29 characters ending in "Gestio" are not what the box
// showed, so they count as a new name.
TEST_F(SharedBanksTest, AStoredTextABoxShowedCutStaysWhole) {
    const QString before = bank(14);
    // Taken once before the loop and compared only for the kept entries. The changed entry stands
    // last because it is expected to end in another row, which would upset the count for entries
    // after it.
    const long rows = count();
    struct Typed {
        const char* what;
        QString name;
        int box;
        bool kept;
    } typed[] = {
        {"cut to 30", QStringLiteral("Banque de Dépôts et de Gestion"), 30, true},
        {"cut to 30 with the blank", QStringLiteral("Banque de Dépôts et de Gestion "), 30, true},
        {"the whole name", QStringLiteral("Banque de Dépôts et de Gestion SA"), 35, true},
        // What the user typed over the cut name is another name: the bank list keeps its own.
        {"changed", QStringLiteral("Banque de Dépôts et de Gestio"), 30, false},
    };
    for (const Typed& t : typed) {
        // The third element of a value is the length of the box that showed it. Lausanne fits into
        // either box, so only the name depends on it. The key excludes foreign banks, and row 14
        // is passed as the one on display.
        const long id = SharedRows::SaveBank(
            *banks, QStringLiteral("BNK_ClearingNr = '8440' AND NOT BNK_Foreign"), 14,
            {{QStringLiteral("BNK_ClearingNr"), Variant(QStringLiteral("8440"))},
             {QStringLiteral("BNK_Name"), Variant(t.name.trimmed()), t.box},
             {QStringLiteral("BNK_City"), Variant(QStringLiteral("Lausanne")), t.box},
             {QStringLiteral("BNK_Foreign"), Variant(false)}},
            0, 0, false);
        if (t.kept) {
            EXPECT_EQ(id, 14) << t.what;
            EXPECT_EQ(count(), rows) << t.what;
        } else {
            EXPECT_GT(id, 14) << t.what;
        }
        EXPECT_EQ(bank(14), before) << t.what;
    }
}

// Null equals an empty text, zero and False, so a column that was never filled does not look
// edited. Trailing blanks do not count but upper and lower case do, and -1 equals True, the way
// Jet stores a Yes/No column.
TEST(SharedRowsValues, NothingIsNothingWhateverItsKind) {
    EXPECT_TRUE(SharedRows::SameValue(Variant(Variant::Null), Variant(QString())));
    EXPECT_TRUE(
        SharedRows::SameValue(Variant(QStringLiteral("Wien ")), Variant(QStringLiteral("Wien"))));
    EXPECT_FALSE(
        SharedRows::SameValue(Variant(QStringLiteral("wien")), Variant(QStringLiteral("Wien"))));
    EXPECT_TRUE(SharedRows::SameValue(Variant(Variant::Null), Variant(0)));
    EXPECT_FALSE(SharedRows::SameValue(Variant(Variant::Null), Variant(int64_t(3))));
    EXPECT_TRUE(SharedRows::SameValue(Variant(int64_t(-1)), Variant(true)));
    EXPECT_TRUE(SharedRows::SameValue(Variant(int64_t(0)), Variant(false)));
    EXPECT_TRUE(SharedRows::SameValue(Variant(Variant::Null), Variant(false)));
    // A ZIP code of 8001 leaves 25 of the 30 characters for the city, and a ZIP code of 0 leaves
    // all 30.
    EXPECT_EQ(SharedRows::CityBoxLength(30, 8001), 25);
    EXPECT_EQ(SharedRows::CityBoxLength(30, 0), 30);
}

} // namespace sharedbanks
