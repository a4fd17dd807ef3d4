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

struct Case {
    const char* name;
    QString key;
    SharedCreditors::Account account;
    long ownId;
    bool ownIsTemplate;
    bool edited;
    long creditorId; // the row open for editing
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

    TestDatabase testDb{TestDatabase::basicFixture() + QString::fromLatin1(kRows)};
    clsDatabase db;
};

const QString byIban = QStringLiteral("CRE_BankAccountNr = 'CH6900700110001234567'");
const QString byPost = QStringLiteral("CRE_PostAccountNr = '25-7000-6'");

const Case kCases[] = {
    // A row holding the account already is the one written, used or not.
    {"SameAccountAtFirstBank", byIban, {QString(), Iban, 1}, 0, false, true, 100},
    {"SameAccountAtSecondBank", byIban, {QString(), Iban, 2}, 0, false, true, 101},
    // Another bank: row 100 has payment 500 and row 101 template 600; a new row is added.
    {"OtherBankEveryRowUsed", byIban, {QString(), Iban, 3}, 0, false, false, 0},
    // The payment being saved does not count: its own row takes the new bank.
    {"OtherBankOwnPayment", byIban, {QString(), Iban, 3}, 500, false, true, 100},
    // Nor does the template being saved.
    {"OtherBankOwnTemplate", byIban, {QString(), Iban, 3}, 600, true, true, 101},
    // A payment id is no template id.
    {"PaymentIdIsNoTemplateId", byIban, {QString(), Iban, 3}, 600, false, false, 0},
    // Null and empty columns are the same account.
    {"NullIsEmpty", byPost, {QStringLiteral("25-7000-6"), QString(), 0}, 0, false, true, 102},
    {"PostalAccountGetsABankUsed",
     byPost,
     {QStringLiteral("25-7000-6"), QString(), 1},
     0,
     false,
     false,
     0},
};

TEST_P(SharedCreditorsTest, OpenForSaveKeepsUsedRowsAccounts) {
    const Case& c = GetParam();
    std::shared_ptr<JetRecordset> creditors;
    ASSERT_TRUE(db.OpenRecordset(creditors, QStringLiteral("SELECT * FROM Creditors"), 2));
    EXPECT_EQ(SharedCreditors::OpenForSave(*creditors, c.key, c.account, c.ownId, c.ownIsTemplate),
              c.edited);
    if (c.edited)
        EXPECT_EQ(creditors->Value(QStringLiteral("CRE_Id")).toLong(), c.creditorId);
    creditors->CancelUpdate();
}

INSTANTIATE_TEST_SUITE_P(Rows, SharedCreditorsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
