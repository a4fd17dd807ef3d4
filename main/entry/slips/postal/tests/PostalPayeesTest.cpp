// The rows behind the postal slips on a real database file: creditors and banks of the red
// slip, the ESR creditor and the final-beneficiary memory, the payee of a payment instruction.

#include "PostalPayees.h"
#include "PostalSlipSupport.h"

#include "ScopedLocaleOverride.h"
#include "modPayDiversFunction.h"

#include <gtest/gtest.h>

using namespace PostalPayees;

namespace {

// The creditor and bank rows that the save functions work on. Each test declares it after its
// PostalSession, so it is also destroyed before the session.
struct Recordsets {
    Recordset creditors;
    Recordset banks;
    Recordsets() {
        modPayDiversFunction::CreateDSCreditors(creditors);
        // This filter leaves out banks flagged as foreign.
        modPayDiversFunction::CreateDSBanks(banks, QStringLiteral("(BNK_Foreign = False)"),
                                            QString());
    }
};

} // namespace

// Joins the two boxes of a slip to one amount and splits an amount back into them. Text that is no
// number must give no amount, while two empty boxes count as zero.
TEST(PostalAmountTest, FrancsAndCentsBoxesJoinAndSplitExactly) {
    struct Case {
        const char* francs;
        const char* cents;
        const char* amount; // empty: no amount
    };
    // The cents text is taken as the digits after the point: "5" gives 12.5, and only "05" gives
    // 12.05. A letter in the francs box, as in "12a", spoils the whole amount.
    const Case cases[] = {{"0", "00", "0"},
                          {"", "", "0"},
                          {"12", "5", "12.5"},
                          {"12", "05", "12.05"},
                          {"999999999", "99", "999999999.99"},
                          {"12a", "00", ""}};
    for (const Case& c : cases) {
        const auto amount =
            AmountOfBoxes(QString::fromLatin1(c.francs), QString::fromLatin1(c.cents));
        // Rows without an expected amount end here, since the comparison below dereferences the
        // result.
        if (QByteArray(c.amount).isEmpty()) {
            EXPECT_FALSE(amount) << c.francs;
            continue;
        }
        // ASSERT rather than EXPECT: it leaves the test on an empty result, before the next line
        // dereferences it.
        ASSERT_TRUE(amount) << c.francs << "." << c.cents;
        // Both sides are compared as Currency values, so the way an amount is written as text
        // plays no part.
        EXPECT_EQ(*amount, *Currency::parse(QString::fromLatin1(c.amount))) << c.francs;
    }
    QString francs, cents;
    // Splitting keeps two digits of cents: 1234567.05 yields "1234567" and "05", not "5".
    SplitAmount(*Currency::parse(u"1234567.05"), francs, cents);
    EXPECT_EQ(francs, QStringLiteral("1234567"));
    EXPECT_EQ(cents, QStringLiteral("05"));
}

// The filled fields decide the variant. A postal account alone gives 211, a clearing number with a
// bank account 212, and a postal account with a bank account 213. The three saves share one
// session, so later ones meet the rows of earlier ones.
TEST(RedSlipRowsTest, VariantsWriteTheirCreditorAndBankRows) {
    PostalSession s;
    Recordsets r;
    // 11: a new creditor paid straight to its postal account; no bank row.
    RedSlipValues v11;
    v11.postAccountNr = QStringLiteral("85-4444-2");
    // In this variant creName stays empty and the bank fields carry the creditor. The blanks
    // around the name must be gone in the stored CRE_Name.
    v11.bnkName = QStringLiteral("  Verein Eins ");
    // The leading number of the location ends up as the ZIP: "8000 Zürich" is read back below as
    // CRE_ZIP 8000.
    v11.bnkLocation = QStringLiteral("8000 Zürich");
    EXPECT_EQ(RedSubType(v11), 211);
    // Counted before the save, so that the comparison further down shows whether a bank row was
    // added.
    const long banksBefore = s.count(QStringLiteral("SELECT COUNT(*) FROM Banks"));
    const long id11 = SaveRedCreditor(v11, r.creditors, r.banks, 0, false);
    EXPECT_EQ(s.value(QStringLiteral("SELECT CRE_Name & '|' & CRE_PostAccountNr & '|' & "
                                     "CRE_BankAccountNr & '|' & CRE_ZIP & '|' & CRE_ClientId "
                                     "FROM Creditors WHERE CRE_Id = %1")
                          .arg(id11)),
              QStringLiteral("Verein Eins|85-4444-2||8000|1"));
    // Joining with & turns a Null into empty text, so a missing bank link needs its own IsNull
    // query to be told from an empty value.
    EXPECT_EQ(s.value(QStringLiteral("SELECT IIf(IsNull(CRE_BankId),'null','set') FROM Creditors "
                                     "WHERE CRE_Id = %1")
                          .arg(id11)),
              QStringLiteral("null"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Banks")), banksBefore);

    // 12: a clearing number no bank has: the bank is added with it.
    RedSlipValues v12;
    v12.clearingNr = QStringLiteral("4711");
    v12.bankAccountNr = QStringLiteral("K-12");
    v12.bnkName = QStringLiteral("Neue Bank");
    // A location without a leading number: the added bank gets ZIP 0, the last value of the row
    // checked below.
    v12.bnkLocation = QStringLiteral("Zug");
    v12.creName = QStringLiteral("Eva Neu");
    v12.creLocation = QStringLiteral("6300 Zug");
    EXPECT_EQ(RedSubType(v12), 212);
    const long id12 = SaveRedCreditor(v12, r.creditors, r.banks, 0, false);
    // The join starts from the new creditor, so this also proves that CRE_BankId points to the
    // added bank. Its postal account must be Null, and the bank must not be flagged invalid.
    EXPECT_EQ(s.value(QStringLiteral("SELECT BNK_ClearingNr & '|' & IIf(IsNull(BNK_PostAccountNr),"
                                     "'null','set') & '|' & BNK_Invalid & '|' & BNK_ZIP FROM "
                                     "Banks INNER JOIN Creditors ON CRE_BankId = BNK_Id WHERE "
                                     "CRE_Id = %1")
                          .arg(id12)),
              QStringLiteral("4711|null|0|0"));

    // 13: a bank's postal account with a bank account.
    RedSlipValues v13;
    v13.postAccountNr = QStringLiteral("30-1234-8");
    v13.bankAccountNr = QStringLiteral("K-13");
    v13.bnkName = QStringLiteral("Postbank Nord AG");
    v13.bnkLocation = QStringLiteral("3011 Bern");
    v13.creName = QStringLiteral("Otto Drei");
    v13.creLocation = QStringLiteral("Bern");
    EXPECT_EQ(RedSubType(v13), 213);
    const long id13 = SaveRedCreditor(v13, r.creditors, r.banks, 0, false);
    // The postal account serves to find bank 2 and is not copied to the creditor, whose own
    // CRE_PostAccountNr reads back empty.
    EXPECT_EQ(s.value(QStringLiteral("SELECT CRE_BankId & '|' & CRE_PostAccountNr FROM Creditors "
                                     "WHERE CRE_Id = %1")
                          .arg(id13)),
              QStringLiteral("2|"));
}

// Saves two slips for the same bank, once by postal account and once by clearing number, and
// checks that the row of bank 1 is the same before and after.
TEST(RedSlipRowsTest, FoundBankKeepsItsOtherIdentifierForEveryClient) {
    PostalSession s;
    Recordsets r;
    // Snapshot of bank 1, taken before any save and compared at the end of the test.
    const QString bankList = s.value(QStringLiteral(
        "SELECT BNK_ClearingNr & '|' & BNK_PostAccountNr & '|' & BNK_Name & '|' & BNK_ZIP & '|' & "
        "BNK_Invalid FROM Banks WHERE BNK_Id = 1"));
    // Reads the bank through the creditor's link, so it shows the row the creditor really uses,
    // whatever its id. The %1 is filled with the creditor id for each check.
    const QString ofCreditor =
        QStringLiteral("SELECT BNK_ClearingNr & '|' & BNK_PostAccountNr & '|' & BNK_Name FROM "
                       "Banks INNER JOIN Creditors ON CRE_BankId = BNK_Id WHERE CRE_Id = %1");
    // Found by postal account and named otherwise: the bank list keeps its row; the bank the
    // slip names keeps the clearing number of the one found.
    RedSlipValues byPost;
    byPost.postAccountNr = QStringLiteral("80-151-4");
    byPost.bankAccountNr = QStringLiteral("K-1");
    byPost.bnkName = QStringLiteral("Kantonalbank Zürich");
    byPost.bnkLocation = QStringLiteral("8000 Zürich");
    byPost.creName = QStringLiteral("A");
    byPost.creLocation = QStringLiteral("Zug");
    const long first = SaveRedCreditor(byPost, r.creditors, r.banks, 0, false);
    // The slip gave no clearing number, so 700 can only come from the bank found by 80-151-4,
    // while the name is the one on the slip.
    EXPECT_EQ(s.value(ofCreditor.arg(first)), QStringLiteral("700|80-151-4|Kantonalbank Zürich"));
    // Found by clearing number: its postal account stays, and the same bank is taken again.
    RedSlipValues byClearing = byPost;
    // Emptied so that the clearing number is the only thing left to identify the bank.
    byClearing.postAccountNr.clear();
    byClearing.clearingNr = QStringLiteral("700");
    // An account other than K-1, because creditors are told apart by their account.
    byClearing.bankAccountNr = QStringLiteral("K-2");
    const long second = SaveRedCreditor(byClearing, r.creditors, r.banks, 0, false);
    EXPECT_EQ(s.value(ofCreditor.arg(second)), QStringLiteral("700|80-151-4|Kantonalbank Zürich"));
    // Equal bank ids show that the second save reused the bank row of the first instead of adding
    // another with the same content.
    EXPECT_EQ(
        s.value(QStringLiteral("SELECT CRE_BankId FROM Creditors WHERE CRE_Id = %1").arg(first)),
        s.value(QStringLiteral("SELECT CRE_BankId FROM Creditors WHERE CRE_Id = %1").arg(second)));
    EXPECT_EQ(s.value(QStringLiteral(
                  "SELECT BNK_ClearingNr & '|' & BNK_PostAccountNr & '|' & BNK_Name & '|' & "
                  "BNK_ZIP & '|' & BNK_Invalid FROM Banks WHERE BNK_Id = 1")),
              bankList);
}

TEST(RedSlipRowsTest, InvalidFlagOfTheBankListStays) {
    // KONTO-ALT-1 belongs to a creditor of bank 3; a new account has no old bank. Neither
    // changes the bank list's row.
    for (const char* account : {"KONTO-ALT-1", "KONTO-NEU"}) {
        // A new session for each account, so that the first save cannot influence the second pass.
        PostalSession s;
        Recordsets r;
        // Abs makes the flag read as 1 whether true is held as -1 or as 1.
        const QString before =
            s.value(QStringLiteral("SELECT Abs(BNK_Invalid) FROM Banks WHERE BNK_Id = 3"));
        RedSlipValues v;
        v.clearingNr = QStringLiteral("999");
        v.bankAccountNr = QString::fromLatin1(account);
        v.bnkName = QStringLiteral("Alte Regionalbank");
        v.bnkLocation = QStringLiteral("3011 Bern");
        v.creName = QStringLiteral("Alte Kundin");
        v.creLocation = QStringLiteral("3011 Bern");
        SaveRedCreditor(v, r.creditors, r.banks, 0, false);
        // Makes sure the bank starts out invalid; without this, an unchanged flag of 0 would pass
        // the next check too.
        EXPECT_EQ(before, QStringLiteral("1"));
        EXPECT_EQ(s.value(QStringLiteral("SELECT Abs(BNK_Invalid) FROM Banks WHERE BNK_Id = 3")),
                  before)
            << account;
    }
}

// Looks a creditor up by its postal account within the current client: a known account returns the
// existing id, an unknown one or another client's gives a new row.
TEST(RedSlipRowsTest, CreditorFoundByAccountAloneAndOnlyAmongTheClientsRows) {
    PostalSession s;
    Recordsets r;
    RedSlipValues v;
    v.postAccountNr = QStringLiteral("60-98765-1");
    v.bnkName = QStringLiteral("EW Zug");
    v.bnkLocation = QStringLiteral("6300 Zug");
    // Id 1 is an existing row. It is returned for the account, and afterwards carries the name on
    // the slip.
    EXPECT_EQ(SaveRedCreditor(v, r.creditors, r.banks, 0, false), 1);
    EXPECT_EQ(s.value(QStringLiteral("SELECT CRE_Name FROM Creditors WHERE CRE_Id = 1")),
              QStringLiteral("EW Zug"));
    // The same name with another account is another creditor.
    v.postAccountNr = QStringLiteral("25-7000-6");
    // Ids up to 6 are taken by rows the session starts with, so a higher one means a new creditor.
    EXPECT_GT(SaveRedCreditor(v, r.creditors, r.banks, 0, false), 6);
    // Client 2 does not see client 1's creditor of the same account.
    modGlobal::SetCurrentClient(2, QStringLiteral("Fremd GmbH"));
    // Opened again after the client was switched, because r was opened while client 1 was current.
    Recordsets other;
    v.postAccountNr = QStringLiteral("60-98765-1");
    const long id = SaveRedCreditor(v, other.creditors, other.banks, 0, false);
    EXPECT_NE(id, 1);
    EXPECT_EQ(
        s.value(QStringLiteral("SELECT CRE_ClientId FROM Creditors WHERE CRE_Id = %1").arg(id)),
        QStringLiteral("2"));
}

// Finds a creditor by participant number and overwrites its name and address in place, keeping the
// id.
TEST(BlueSlipRowsTest, ParticipantFindsTheClientsCreditorAndRewritesIt) {
    PostalSession s;
    Recordset creditors;
    modPayDiversFunction::CreateDSCreditors(creditors);
    EXPECT_EQ(FindCreditorByPostAccount(creditors, QStringLiteral("01-12345-3")), 3);
    // The number is compared in its written form: without the hyphens it matches nothing, and 0
    // stands for not found.
    EXPECT_EQ(FindCreditorByPostAccount(creditors, QStringLiteral("010123453")), 0);
    BlueSlipValues v{QStringLiteral("01-12345-3"), QStringLiteral("Versicherung Neu"),
                     QStringLiteral("Postfach 9"), QString(), QStringLiteral("3011 Bern")};
    EXPECT_EQ(SaveBlueCreditor(v, creditors), 3);
    EXPECT_EQ(s.value(QStringLiteral("SELECT CRE_Name & '|' & CRE_Address1 FROM Creditors WHERE "
                                     "CRE_Id = 3")),
              QStringLiteral("Versicherung Neu|Postfach 9"));
    // Row 4 must keep its name, so the rewrite did not reach beyond the creditor found.
    EXPECT_EQ(s.value(QStringLiteral("SELECT CRE_Name FROM Creditors WHERE CRE_Id = 4")),
              QStringLiteral("Fremde Versicherung"));
}

// Creditor and reference together form the key. Blanks in the reference do not count, so the first
// two calls address the same row and the later name replaces the earlier.
TEST(BeneficiaryMemoryTest, OneRowPerCreditorAndReference) {
    PostalSession s;
    BeneficiaryMemory memory(s.db);
    memory.Remember(3, QStringLiteral("12 34567 89012"), QStringLiteral("Anna"),
                    QStringLiteral("Zug"));
    memory.Remember(3, QStringLiteral("123456789012"), QStringLiteral("Anna B."),
                    QStringLiteral("Zug"));
    memory.Remember(3, QStringLiteral("123456789013"), QStringLiteral("Carl"), QString());
    // Three calls leave two rows: the references ending in 12 are one, the one ending in 13 is
    // another.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Beneficiaries")), 2);
    EXPECT_EQ(s.value(QStringLiteral("SELECT BEN_Beneficiary1 FROM Beneficiaries WHERE "
                                     "BEN_ReferenceNr = '123456789012'")),
              QStringLiteral("Anna B."));
}

TEST(BeneficiaryMemoryTest, ProposesTheLongestCommonPrefixOfTheCreditorsRows) {
    // The rows are inserted as creditor id, reference and the two lines. The row of creditor 1
    // shares seven digits with the first query below and must still not be proposed to creditor 3.
    PostalSession s(modResourceString::LanguageGerman,
                    QStringLiteral("INSERT INTO Beneficiaries VALUES "
                                   "(3, '1234567000', 'Erste', '8000 Zürich'), "
                                   "(3, '1234568000', 'Zweite', '3011 Bern'), "
                                   "(1, '1234567999', 'Fremde Zeile', ''), "
                                   "(3, '99999', 'Fünf', '');"));
    struct Case {
        long creditor;
        const char* reference;
        const char* proposed; // empty: nothing
    };
    // Blanks are dropped before comparing. "12345 67111" becomes 1234567111, which shares seven
    // digits with 1234567000 but six with 1234568000, so "Erste" wins. At least five digits must
    // agree.
    const Case cases[] = {
        {3, "12345 67111", "Erste"}, // seven digits agree with the first row
        {3, "1234568", "Zweite"},    // seven with the second
        {3, "12345", "Erste"},       // five shared by both: the first in table order
        {3, "1234", ""},             // fewer than five digits
        {3, "12399 99999", ""},      // only three in common
        {3, "99999 1", "Fünf"},
        {2, "1234567000", ""}, // another creditor has no rows
        {0, "1234567000", ""}, // no creditor: nothing, never another payee's lines
    };
    BeneficiaryMemory memory(s.db);
    for (const Case& c : cases) {
        // Filled beforehand to show that a search without a result leaves the user's text alone.
        QString line1 = QStringLiteral("typed"), line2 = QStringLiteral("typed");
        const bool found =
            memory.Propose(c.creditor, QString::fromLatin1(c.reference), line1, line2);
        const QString expected = QString::fromUtf8(c.proposed);
        EXPECT_EQ(found, !expected.isEmpty()) << c.reference;
        EXPECT_EQ(line1, expected.isEmpty() ? QStringLiteral("typed") : expected) << c.reference;
    }
}

// A payee is the same only if name, both address lines, ZIP and city agree; otherwise it gets a
// row of its own.
TEST(NameKeyPayeeTest, MatchesNameAddressBothLinesZipAndCityOfTheClient) {
    struct Case {
        const char* name;
        const char* address1;
        const char* address2;
        const char* location;
        bool sameAsFirst;
    };
    // Blanks around a value do not count, and a second line of blanks equals an empty one. "Zug"
    // without the ZIP is a different place from "6300 Zug".
    const Case cases[] = {
        {"Gärtnerei Blum", "Blumenweg 3", "", "6300 Zug", true},
        {" Gärtnerei Blum ", "Blumenweg 3", "  ", "6300 Zug", true},
        {"Gärtnerei Blum", "Blumenweg 3", "Hinterhaus", "6300 Zug", false},
        {"Gärtnerei Blum", "Blumenweg 3", "", "Zug", false},
        {"Gärtnerei Blum", "Blumenweg 4", "", "6300 Zug", false},
    };
    PostalSession s;
    Recordset creditors;
    modPayDiversFunction::CreateDSCreditors(creditors);
    PayeeValues first{QStringLiteral("Gärtnerei Blum"), QStringLiteral("Blumenweg 3"), QString(),
                      QStringLiteral("6300 Zug")};
    // Client 2 has this very payee (row 6); client 1 gets its own.
    const long firstId = SaveNameKeyPayee(first, creditors);
    // Matching row 6 would hand client 1 a payee owned by client 2.
    EXPECT_NE(firstId, 6);
    for (const Case& c : cases) {
        PayeeValues v{QString::fromUtf8(c.name), QString::fromUtf8(c.address1),
                      QString::fromUtf8(c.address2), QString::fromUtf8(c.location)};
        // Returns the id of the matching row or of a newly added one, so comparing it with firstId
        // tells whether the payee was recognised.
        const long id = SaveNameKeyPayee(v, creditors);
        EXPECT_EQ(id == firstId, c.sameAsFirst) << c.address2 << "/" << c.location;
    }
    // A payee with a second line is never merged into one without, nor emptied.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Creditors WHERE CRE_Address2 = "
                                     "'Hinterhaus'")),
              1);
    // The row of client 2 must still belong to it after all the saves made for client 1.
    EXPECT_EQ(s.value(QStringLiteral("SELECT CRE_ClientId FROM Creditors WHERE CRE_Id = 6")),
              QStringLiteral("2"));
}
