#include "SharedCreditors.h"

#include "JetRecordset.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"

#include <gtest/gtest.h>

namespace {

// Two rows of one beneficiary's bank account at two banks, a postal-account row stored with
// Nulls, and the payments and template that use them.
const char* kRows = R"SQL(
INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr,
                       CRE_Name, CRE_Foreign) VALUES
    (100, 1, 1, '', 'CH6900700110001234567', 'Garage', 0),
    (101, 1, 2, '', 'CH6900700110001234567', 'Garage', 0),
    (102, 1, NULL, '25-7000-6', NULL, 'Wasser', 0);
INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId) VALUES (500, 1, 100), (501, 1, 102);
INSERT INTO PmntTemplates (PTM_Id, PTM_ClientId, PTM_CreditorId) VALUES (600, 1, 101);
)SQL";

const QString Iban = QStringLiteral("CH6900700110001234567");

// The beneficiary a slip saves: the account, the bank and the name.
struct Wanted {
    QString post, bank, name;
    long bankId;
};

SharedRows::Values valuesOf(const Wanted& w) {
    return {{QStringLiteral("CRE_PostAccountNr"), Variant(w.post)},
            {QStringLiteral("CRE_BankAccountNr"), Variant(w.bank)},
            {QStringLiteral("CRE_BankId"),
             w.bankId ? Variant(int64_t(w.bankId)) : Variant(Variant::Null)},
            {QStringLiteral("CRE_Name"), Variant(w.name)},
            {QStringLiteral("CRE_ClientId"), Variant(int64_t(1))}};
}

struct Case {
    const char* name;
    QString key;
    Wanted wanted;
    long ownId;
    bool ownIsTemplate;
    long creditorId; // the row written or taken; 0: a new row
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class SharedCreditorsTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
    }
    void TearDown() override { modGlobal::SetDatabase(nullptr); }

    QString creditor(long id) {
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(db.OpenRecordset(
            rs,
            QStringLiteral("SELECT CRE_PostAccountNr & '|' & CRE_BankAccountNr & '|' & CRE_BankId "
                           "& '|' & CRE_Name AS v FROM Creditors WHERE CRE_Id = %1")
                .arg(id),
            4));
        return rs->IsEOF() ? QString() : rs->Value(0).toString();
    }

    TestDatabase testDb{TestDatabase::basicFixture() + QString::fromLatin1(kRows)};
    clsDatabase db;
};

const QString byIban = QStringLiteral("CRE_BankAccountNr = 'CH6900700110001234567'");
const QString byPost = QStringLiteral("CRE_PostAccountNr = '25-7000-6'");

const Case kCases[] = {
    // A row holding the values already is the one taken, used or not.
    {"SameRowAtFirstBank", byIban, {"", Iban, "Garage", 1}, 0, false, 100},
    {"SameRowAtSecondBank", byIban, {"", Iban, "Garage", 2}, 0, false, 101},
    // Another bank: row 100 has payment 500 and row 101 template 600; a new row is added.
    {"OtherBankEveryRowUsed", byIban, {"", Iban, "Garage", 3}, 0, false, 0},
    // Another name for the same account is no reason to rename what others use.
    {"OtherNameEveryRowUsed", byIban, {"", Iban, "Garage Neu AG", 1}, 0, false, 0},
    // The payment being saved does not count: its own row takes the new bank.
    {"OtherBankOwnPayment", byIban, {"", Iban, "Garage", 3}, 500, false, 100},
    // Nor does the template being saved.
    {"OtherBankOwnTemplate", byIban, {"", Iban, "Garage", 3}, 600, true, 101},
    // A payment id is no template id.
    {"PaymentIdIsNoTemplateId", byIban, {"", Iban, "Garage", 3}, 600, false, 0},
    // Null and empty columns are the same values.
    {"NullIsEmpty", byPost, {"25-7000-6", "", "Wasser", 0}, 0, false, 102},
    {"PostalAccountGetsABankUsed", byPost, {"25-7000-6", "", "Wasser", 1}, 0, false, 0},
};

TEST_P(SharedCreditorsTest, SaveKeepsUsedRows) {
    const Case& c = GetParam();
    const QString before[] = {creditor(100), creditor(101), creditor(102)};
    std::shared_ptr<JetRecordset> creditors;
    ASSERT_TRUE(db.OpenRecordset(creditors, QStringLiteral("SELECT * FROM Creditors"), 2));
    creditors->FindFirst(c.key);
    const long shown = long(creditors->Value(QStringLiteral("CRE_Id")).toLong());
    const long id = SharedCreditors::Save(*creditors, c.key, shown, valuesOf(c.wanted), c.ownId,
                                          c.ownIsTemplate);
    if (c.creditorId) {
        EXPECT_EQ(id, c.creditorId);
    } else {
        EXPECT_GT(id, 102);
    }
    EXPECT_EQ(creditor(id), c.wanted.post + u'|' + c.wanted.bank + u'|' +
                                (c.wanted.bankId ? QString::number(c.wanted.bankId) : QString()) +
                                u'|' + c.wanted.name);
    // Every other row keeps its values.
    for (long other = 100; other <= 102; ++other) {
        if (other != id) {
            EXPECT_EQ(creditor(other), before[other - 100]) << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SharedCreditorsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
