// Creditor and bank resolution on a small database: every query path of each payment kind,
// the clearing-number candidates, the beneficiary lines and the location rules.
#include "ImportResolver.h"
#include "ImportTestSupport.h"
#include "JetRecordset.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"

#include <gtest/gtest.h>

namespace {

// Answers the bank question as a user would, and remembers what was asked.
class AnsweringResolver : public ImportResolver {
public:
    using ImportResolver::ImportResolver;
    bool AskBank(BankQuestion& q) override {
        asked.append(q);
        if (!answer)
            return false;
        q.clearingNr = answer->clearingNr;
        q.name = answer->name;
        q.address1 = answer->address1;
        q.address2 = answer->address2;
        q.location = answer->location;
        if (!answer->swift.isNull())
            q.swift = answer->swift;
        return true;
    }
    QList<BankQuestion> asked;
    std::optional<BankQuestion> answer;
};

class ImportResolverTest : public ::testing::Test {
protected:
    TestDatabase testDb{TestDatabase::basicFixture()};
    clsDatabase db;
    std::unique_ptr<AnsweringResolver> resolver;

    void SetUp() override {
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  false, false));
        ASSERT_TRUE(db.OpenDatabase(false, false, true)) << db.LastError();
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        // Banks for the clearing candidates and the postal-account and SWIFT searches.
        insert(QStringLiteral("INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, "
                              "BNK_Name, BNK_ZIP, BNK_City, BNK_SWIFT, BNK_Foreign, BNK_Invalid)"),
               {QStringLiteral("(20, '2350', '', 'Bank 2350', 8000, 'Zürich', '', 0, 0)"),
                QStringLiteral("(21, '4711', '', 'Invalid 4711', 0, '', '', 0, -1)"),
                QStringLiteral("(22, '4712', '', 'Foreign 4712', 0, '', '', -1, 0)"),
                QStringLiteral("(23, '', '30-9876-4', 'Postbank', 3000, 'Bern', '', 0, 0)"),
                QStringLiteral("(24, '', '', 'Banque Paris', 0, 'Paris', 'BNPAFRPP', -1, 0)")});
        resolver = std::make_unique<AnsweringResolver>(db);
        resolver->BeginImport();
    }
    void TearDown() override { modGlobal::ResetSession(); }

    // One INSERT per row of values.
    void insert(const QString& head, const QStringList& rows) {
        for (const QString& row : rows)
            ASSERT_TRUE(db.Execute(head + QStringLiteral(" VALUES ") + row))
                << db.LastErrorDescription().toStdString();
    }

    QString one(const QString& sql) {
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(db.OpenRecordset(rs, sql, 4)) << sql.toStdString();
        QStringList cells;
        if (rs && !rs->IsEOF())
            for (int i = 0; i < rs->FieldCount(); ++i)
                cells << (rs->Value(i).isNull() ? QStringLiteral("<null>")
                          : rs->Value(i).type() == VarType::Boolean
                              ? QString::number(rs->Value(i).toBool() ? -1 : 0)
                              : rs->Value(i).toString());
        return cells.join(u'|');
    }
    int count(const char* table) {
        return one(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)).toInt();
    }
    // The payment kind of the record, then its creditor.
    int32_t creditor(ImportLayout::Layout layout, const QByteArray& bytes,
                     ImportResolver::Payment* payment = nullptr) {
        ImportRecord record(layout, bytes);
        int16_t subType = 0;
        ImportResolver::Payment p;
        if (payment)
            p = *payment;
        p.payType = record.MapTransactionType(subType);
        record.SetSubType(subType);
        const int32_t id = resolver->GetCreditorId(record, p);
        if (payment)
            *payment = p;
        return id;
    }
    QString creditorRow(int32_t id) {
        return one(QStringLiteral("SELECT CRE_ClientId, CRE_BankId, CRE_PostAccountNr, "
                                  "CRE_BankAccountNr, CRE_Name, CRE_ZIP, CRE_City, CRE_Foreign "
                                  "FROM Creditors WHERE CRE_Id=%1")
                       .arg(id));
    }
    QString bankRow(const QString& id) {
        return one(QStringLiteral("SELECT BNK_ClearingNr, BNK_PostAccountNr, BNK_SWIFT, "
                                  "BNK_Name, BNK_ZIP, BNK_City, BNK_Foreign, BNK_Invalid FROM "
                                  "Banks WHERE BNK_Id=%1")
                       .arg(id));
    }
};

// SAD 700 records.
RecordBytes sad(const QByteArray& type) {
    RecordBytes r(700);
    r.put({{1, "036"}, {4, "240320"}, {36, type}, {38, "000001"}});
    return r;
}
// A red slip through a bank (SAD 05): the field at 62 holds "07" and the clearing number.
RecordBytes sadRedToBank(const QByteArray& clearing, const QByteArray& account) {
    return sad("05").put({{62, "07" + clearing.rightJustified(5, '0') + "00"},
                          {71, account},
                          {126, "Bank Name"},
                          {216, "800000"},
                          {222, "Zuerich"},
                          {246, "Hans Muster"},
                          {276, "Weg 1"},
                          {336, "800100"},
                          {342, "Zuerich"}});
}
RecordBytes sadForeign(const QByteArray& account, const QByteArray& clearing,
                       const QByteArray& bankName) {
    return sad("26").put({{82, clearing},
                          {97, account},
                          {133, bankName},
                          {238, "Paris"},
                          {273, "Jean Dupont"},
                          {308, "Rue 1"},
                          {378, "75001 Paris"}});
}

TEST_F(ImportResolverTest, ESRCreditorIsTheClientsOwnByParticipantAndGetsItsLines) {
    const QByteArray participant = "010023451"; // 01-2345-1, creditor 1 (client 2 has 5)
    ImportResolver::Payment payment;
    payment.referenceNr = QStringLiteral("21 00000 00000 00000 00000 00012");
    EXPECT_EQ(creditor(ImportLayout::LayoutSAD, sad("08").put(53, participant), &payment), 1);
    EXPECT_TRUE(payment.beneficiaryFound);
    EXPECT_EQ(payment.beneficiary1, QStringLiteral("Elektrizitätswerk Abt. Inkasso"));

    modGlobal::SetCurrentClient(2, QStringLiteral("Fremd GmbH"));
    EXPECT_EQ(creditor(ImportLayout::LayoutSAD, sad("08").put(53, participant)), 5);

    // A participant nobody has: added once for the current client, without lines.
    modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
    const int before = count("Creditors");
    ImportResolver::Payment fresh;
    fresh.referenceNr = payment.referenceNr;
    const int32_t added = creditor(ImportLayout::LayoutSAD, sad("08").put(53, "010123454"), &fresh);
    EXPECT_FALSE(fresh.beneficiaryFound);
    EXPECT_EQ(creditorRow(added), QStringLiteral("1|<null>|01-12345-4||?|0||0"));
    EXPECT_EQ(creditor(ImportLayout::LayoutSAD, sad("08").put(53, "010123454")), added);
    EXPECT_EQ(count("Creditors"), before + 1);
}

TEST_F(ImportResolverTest, PostalAccountCreditorsArePerClientAndDomesticOrForeign) {
    // 80-151-4 only on a foreign creditor: a domestic one is added.
    insert(QStringLiteral("INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_PostAccountNr, "
                          "CRE_BankAccountNr, CRE_Name, CRE_Foreign)"),
           {QStringLiteral("(30, 1, '80-151-4', '', 'Auslandpost', -1)"),
            QStringLiteral("(31, 2, '30-9876-4', '', 'Other client', 0)")});
    const auto red = [](const QByteArray& account) {
        return sad("05").put({{62, account}, {126, "Post Kunde"}, {216, "300000"}, {222, "Bern"}});
    };
    const int32_t added = creditor(ImportLayout::LayoutSAD, red("800001514"));
    EXPECT_NE(added, 30);
    EXPECT_EQ(creditorRow(added), QStringLiteral("1|<null>|80-151-4||Post Kunde|3000|Bern|0"));
    EXPECT_EQ(creditor(ImportLayout::LayoutSAD, red("800001514")), added);
    // Another client's creditor is never used.
    const int32_t own = creditor(ImportLayout::LayoutSAD, red("300098764"));
    EXPECT_NE(own, 31);
    EXPECT_EQ(one(QStringLiteral("SELECT CRE_ClientId FROM Creditors WHERE CRE_Id=%1").arg(own)),
              QStringLiteral("1"));
}

TEST_F(ImportResolverTest, AddressCreditorsAreFoundByNameAndAddressAndAddedOnce) {
    const auto order = [](const QByteArray& name) {
        return sad("11").put(
            {{126, name}, {156, "Dorfstrasse 3"}, {216, "814300"}, {222, "Stallikon"}});
    };
    // Creditor 3 of the fixture, whatever the case of the file's text.
    EXPECT_EQ(creditor(ImportLayout::LayoutSAD, order("ANNA WEBER")), 3);
    const int before = count("Creditors");
    // Without a name the creditor is "?", and a second such record finds it.
    const int32_t nameless = creditor(ImportLayout::LayoutSAD, order(""));
    EXPECT_EQ(creditorRow(nameless), QStringLiteral("1|<null>|||?|8143|Stallikon|0"));
    EXPECT_EQ(creditor(ImportLayout::LayoutSAD, order("")), nameless);
    EXPECT_EQ(count("Creditors"), before + 1);
    // A cheque's new creditor keeps the account of the record.
    const int32_t cheque =
        creditor(ImportLayout::LayoutDTA,
                 dtaRecord("832").put({{283, "Scheck Empfaenger"}, {355, "3000 Bern"}}));
    EXPECT_EQ(creditorRow(cheque), QStringLiteral("1|<null>|||Scheck Empfaenger|3000|Bern|0"));
}

TEST_F(ImportResolverTest, ClearingNumberCandidatesAreTriedWithZerosUntilABankHasOne) {
    struct Case {
        const char* what;
        QByteArray clearing;
        int bank; // 0: the dialog is asked
        QString asked;
    } cases[] = {
        {"235 finds 2350", "235", 20, QString()},
        {"700 finds 700", "700", 1, QString()},
        {"23 finds 230", "23", 2, QString()},
        // None in the bank list: the one the clearing master knows, else the longest.
        {"236 tries 236, 2360, 23600: the master's 236", "236", 0, QStringLiteral("236")},
        {"9999 tries 9999, 99990: none the master's", "9999", 0, QStringLiteral("99990")},
        {"4711 only invalid, none the master's", "4711", 0, QStringLiteral("47110")},
        {"4712 only foreign: the master's 4712", "4712", 0, QStringLiteral("4712")},
        {"7612 tries 7612, 76120: the master's 76120", "7612", 0, QStringLiteral("76120")},
    };
    for (const Case& c : cases) {
        resolver->asked.clear();
        resolver->answer.reset();
        const int32_t id =
            creditor(ImportLayout::LayoutSAD, sadRedToBank(c.clearing, "CH55 " + c.clearing));
        if (c.bank) {
            EXPECT_TRUE(resolver->asked.isEmpty()) << c.what;
            EXPECT_EQ(
                one(QStringLiteral("SELECT CRE_BankId FROM Creditors WHERE CRE_Id=%1").arg(id)),
                QString::number(c.bank))
                << c.what;
        } else {
            // Cancelled: nothing is added.
            EXPECT_EQ(id, 0) << c.what;
            ASSERT_EQ(resolver->asked.size(), 1) << c.what;
            EXPECT_EQ(resolver->asked[0].clearingNr, c.asked) << c.what;
            EXPECT_EQ(resolver->asked[0].name, QStringLiteral("Bank Name")) << c.what;
            EXPECT_EQ(resolver->asked[0].creditorName, QStringLiteral("Hans Muster")) << c.what;
        }
    }
}

// EZAG 27: a clearing number filled with zeros to its six places may have lost zeros of its
// own and is tried with them; one filled with blanks (another program's file) is the bank's
// number as it stands.
TEST_F(ImportResolverTest, AnEZAGClearingNumberFilledWithBlanksIsTakenAsItStands) {
    const struct {
        const char* what;
        QByteArray field; // from position 73
        int bank;         // 0: the dialog is asked
        QString asked;
    } cases[] = {
        {"235 zero-filled finds 2350", "  235000", 20, QString()},
        {"236 zero-filled tries 236, 2360, 23600: the master's 236", "  236000", 0,
         QStringLiteral("236")},
        {"9999 zero-filled tries 9999, 99990: none the master's", "  999900", 0,
         QStringLiteral("99990")},
        {"235 blank-filled is no 2350", "  235   ", 0, QStringLiteral("235")},
        {"2350 blank-filled finds 2350", "  2350  ", 20, QString()},
        {"23500 blank-filled is no 2350", "  23500 ", 0, QStringLiteral("23500")},
        {"700 blank-filled finds 700", "  700   ", 1, QString()},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resolver->asked.clear();
        resolver->answer.reset();
        RecordBytes r = ezagRecord("27");
        r.put({{73, c.field},
               {88, "CH55" + QByteArray::number(++n)},
               {123, "Bank Name"},
               {263, "Hans Muster"}});
        const int32_t id = creditor(ImportLayout::LayoutEZAG, r);
        if (c.bank) {
            EXPECT_TRUE(resolver->asked.isEmpty());
            EXPECT_EQ(
                one(QStringLiteral("SELECT CRE_BankId FROM Creditors WHERE CRE_Id=%1").arg(id)),
                QString::number(c.bank));
        } else {
            EXPECT_EQ(id, 0);
            QStringList asked;
            for (const ImportResolver::BankQuestion& q : resolver->asked)
                asked << q.clearingNr;
            EXPECT_EQ(asked, QStringList{c.asked});
        }
    }
}

TEST_F(ImportResolverTest, ABankSearchThatMissedFindsTheBankTheImportAddedSince) {
    // Added for a foreign payment: the next payment naming it finds it.
    const int banks = count("Banks");
    const auto bankOf = [&](int32_t creditorId) {
        return one(
            QStringLiteral("SELECT CRE_BankId FROM Creditors WHERE CRE_Id=%1").arg(creditorId));
    };
    const QString added =
        bankOf(creditor(ImportLayout::LayoutSAD, sadForeign("FR76 7", "55555", "Neue Bank")));
    EXPECT_EQ(bankOf(creditor(ImportLayout::LayoutSAD, sadForeign("FR76 8", "55555", "Neue Bank"))),
              added);
    EXPECT_EQ(count("Banks"), banks + 1);

    // Named in the dialog after every shortened clearing number missed: the next payment
    // with the same shortened number finds it without asking.
    ImportResolver::BankQuestion answer;
    answer.clearingNr = QStringLiteral("2360");
    answer.name = QStringLiteral("Bank 2360");
    answer.location = QStringLiteral("8000 Zuerich");
    resolver->answer = answer;
    const QString named = bankOf(creditor(ImportLayout::LayoutSAD, sadRedToBank("236", "CH01")));
    ASSERT_EQ(resolver->asked.size(), 1);
    resolver->answer.reset();
    EXPECT_EQ(bankOf(creditor(ImportLayout::LayoutSAD, sadRedToBank("236", "CH02"))), named);
    EXPECT_EQ(resolver->asked.size(), 1);
    EXPECT_EQ(count("Banks"), banks + 2);
}

TEST_F(ImportResolverTest, BankDialogAnswersFindOrAddTheBank) {
    const int creditorsBefore = count("Creditors");
    const int banksBefore = count("Banks");
    resolver->answer =
        ImportResolver::BankQuestion{QStringLiteral("8390"),      QStringLiteral("Neue Bank"),
                                     QStringLiteral("Platz 1"),   QString(),
                                     QStringLiteral("3000 Bern"), QString()};
    // SAD: the user's "3000 Bern" is split as typed, not by the file's six-digit rule.
    const int32_t id = creditor(ImportLayout::LayoutSAD, sadRedToBank("999", "CH12"));
    ASSERT_NE(id, 0);
    const QString bankId =
        one(QStringLiteral("SELECT CRE_BankId FROM Creditors WHERE CRE_Id=%1").arg(id));
    EXPECT_EQ(bankRow(bankId), QStringLiteral("8390|<null>|<null>|Neue Bank|3000|Bern|0|0"));
    EXPECT_EQ(creditorRow(id), QStringLiteral("1|%1||CH12|Hans Muster|8001|Zuerich|0").arg(bankId));
    EXPECT_EQ(count("Banks"), banksBefore + 1);
    EXPECT_EQ(count("Creditors"), creditorsBefore + 1);

    // EZAG 27 by SWIFT: the code is asked as clearing number and SWIFT; a known clearing
    // number answered is the bank list's row, which keeps what it has: the beneficiary's bank
    // is that bank with the SWIFT code.
    resolver->asked.clear();
    resolver->answer = ImportResolver::BankQuestion{
        QStringLiteral("2350"), QString(), QString(), QString(), QString(), QString()};
    resolver->answer->swift = QString(); // keeps the code passed in
    RecordBytes ezag = ezagRecord("27");
    ezag.put({{73, "ABCDCHZZXXX"}, {88, "CH77"}, {263, "Firma"}});
    const int32_t bySwift = creditor(ImportLayout::LayoutEZAG, ezag);
    ASSERT_EQ(resolver->asked.size(), 1);
    EXPECT_EQ(resolver->asked[0].clearingNr, QStringLiteral("ABCDCHZZXXX"));
    EXPECT_EQ(resolver->asked[0].swift, QStringLiteral("ABCDCHZZXXX"));
    const QString withSwift =
        one(QStringLiteral("SELECT CRE_BankId FROM Creditors WHERE CRE_Id=%1").arg(bySwift));
    EXPECT_NE(withSwift, QStringLiteral("20"));
    EXPECT_EQ(bankRow(withSwift), QStringLiteral("2350||ABCDCHZZXXX|Bank 2350|8000|Zürich|0|0"));
    EXPECT_EQ(bankRow(QStringLiteral("20")), QStringLiteral("2350|||Bank 2350|8000|Zürich|0|0"));
}

TEST_F(ImportResolverTest, DTAAccountsAndBankPostalAccounts) {
    // 212: the clearing number of a valid domestic bank; the creditor with the account first.
    EXPECT_EQ(creditor(ImportLayout::LayoutDTA,
                       dtaRecord("827").put({{9, "700"}, {259, "/C/CH9300762011623852957"}})),
              2);
    // 212 whose clearing number only an invalid bank has: the dialog, cancelled.
    EXPECT_EQ(creditor(ImportLayout::LayoutDTA,
                       dtaRecord("827").put({{9, "999"}, {259, "/C/CH0000000000000000001"}})),
              0);
    EXPECT_EQ(resolver->asked.size(), 1);
    // 213: the bank by its postal account, found or added, never asked.
    const QByteArray finalBeneficiary = "05/C/CH44 1234";
    const int32_t found = creditor(
        ImportLayout::LayoutDTA,
        dtaRecord("827").put({{259, "/C/30-9876-4"}, {385 + 128, finalBeneficiary}, {289, "PB"}}));
    // The postal account is the bank's: the beneficiary is known by its bank account alone.
    EXPECT_EQ(creditorRow(found).section(u'|', 1, 3), QStringLiteral("23||CH44 1234"));
    const int banks = count("Banks");
    const int32_t added =
        creditor(ImportLayout::LayoutDTA,
                 dtaRecord("827").put({{259, "/C/80-12345-6"}, {385 + 128, "05/C/CH44 5678"}}));
    const QString newBank =
        one(QStringLiteral("SELECT CRE_BankId FROM Creditors WHERE CRE_Id=%1").arg(added));
    EXPECT_EQ(bankRow(newBank), QStringLiteral("<null>|80-12345-6|<null>|?|0||0|0"));
    EXPECT_EQ(count("Banks"), banks + 1);
    EXPECT_EQ(resolver->asked.size(), 1);

    // 213 to an account a creditor already has at a bank without that postal account: not that
    // creditor (the order would lack the bank's postal account), but one at the bank named by
    // the postal account, added once and found the next time.
    const auto viaPostbank = [&] {
        return creditor(ImportLayout::LayoutDTA,
                        dtaRecord("827").put({{259, "/C/30-9876-4"},
                                              {385 + 128, "05/C/CH9300762011623852957"},
                                              {289, "PB"}}));
    };
    const int creditors = count("Creditors");
    const int32_t atPostbank = viaPostbank();
    EXPECT_NE(atPostbank, 2);
    EXPECT_EQ(creditorRow(atPostbank).section(u'|', 1, 3),
              QStringLiteral("23||CH9300762011623852957"));
    EXPECT_EQ(viaPostbank(), atPostbank);
    EXPECT_EQ(count("Creditors"), creditors + 1);
    // 212 to the same account still finds the creditor by the account alone.
    EXPECT_EQ(creditor(ImportLayout::LayoutDTA,
                       dtaRecord("827").put({{9, "700"}, {259, "/C/CH9300762011623852957"}})),
              2);
}

TEST_F(ImportResolverTest, ABanksPostalAccountNeverNamesItsBeneficiary) {
    // A DTA file pays the beneficiary's IBAN through the postal account of its bank.
    const int32_t garage = creditor(ImportLayout::LayoutDTA,
                                    dtaRecord("827").put({{259, "/C/80-151-4"},
                                                          {385 + 128, "05/C/CH9300762011623852957"},
                                                          {289, "GARAGE ZUERICHSEE"}}));
    ASSERT_NE(garage, 0);
    EXPECT_EQ(creditorRow(garage).section(u'|', 1, 3), QStringLiteral("1||CH9300762011623852957"));
    // An earlier import stored the bank's postal account beside a beneficiary's bank account.
    insert(QStringLiteral("INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, "
                          "CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Foreign)"),
           {QStringLiteral("(60, 1, 1, '80-151-4', 'CH5604835012345678009', 'ALT AG', 0)")});
    const QString before = creditorRow(garage) + u'/' + creditorRow(60);
    // A later file pays that postal account itself, for another payee: the payee the file
    // names, at the postal account, never the beneficiary behind the bank.
    const auto red = [&](const QByteArray& name) {
        return creditor(
            ImportLayout::LayoutSAD,
            sad("05").put({{62, "800001514"}, {126, name}, {216, "800000"}, {222, "Zuerich"}}));
    };
    const int32_t kraftwerk = red("Kraftwerk AG");
    EXPECT_NE(kraftwerk, garage);
    EXPECT_NE(kraftwerk, 60);
    EXPECT_EQ(creditorRow(kraftwerk).section(u'|', 1, 4),
              QStringLiteral("<null>|80-151-4||Kraftwerk AG"));
    // The ESR participant of the same number is not theirs either.
    const int32_t participant = creditor(ImportLayout::LayoutSAD, sad("08").put(53, "800001514"));
    EXPECT_NE(participant, garage);
    EXPECT_NE(participant, 60);
    EXPECT_EQ(creditorRow(garage) + u'/' + creditorRow(60), before);
}

TEST_F(ImportResolverTest, ForeignCreditorsAndTheirBanks) {
    // By account: creditor 4, whose bank 3 has no clearing number. Payment 6 has that creditor
    // and bank: both stay as they are, and the record's payment has the bank with the
    // record's clearing number.
    const QString creditor4 = creditorRow(4);
    const QString bank3 = bankRow(QStringLiteral("3"));
    const int32_t completed = creditor(
        ImportLayout::LayoutSAD, sadForeign("DE89370400440532013000", "37040044", "Commerzbank"));
    EXPECT_NE(completed, 4);
    EXPECT_EQ(creditorRow(4), creditor4);
    EXPECT_EQ(bankRow(QStringLiteral("3")), bank3);
    const QString completedBank =
        one(QStringLiteral("SELECT CRE_BankId FROM Creditors WHERE CRE_Id=%1").arg(completed));
    EXPECT_EQ(bankRow(completedBank), QStringLiteral("37040044") + bank3);
    EXPECT_EQ(creditorRow(completed).section(u'|', 2),
              creditor4.section(u'|', 2)); // the beneficiary as it was, at the completed bank
    // The same again is that creditor.
    EXPECT_EQ(creditor(ImportLayout::LayoutSAD,
                       sadForeign("DE89370400440532013000", "37040044", "Commerzbank")),
              completed);
    // A bank that has one keeps it.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Banks SET BNK_ClearingNr='111' WHERE BNK_Id=3")));
    creditor(ImportLayout::LayoutSAD, sadForeign("DE89370400440532013000", "222", "X"));
    EXPECT_EQ(bankRow(QStringLiteral("3")).section(u'|', 0, 0), QStringLiteral("111"));

    // New creditor, bank by identification (B3), by name (B4), added, or none at all.
    const int32_t byClearing =
        creditor(ImportLayout::LayoutSAD, sadForeign("FR76 1", "111", "Other name"));
    EXPECT_EQ(creditorRow(byClearing), QStringLiteral("1|3||FR76 1|Jean Dupont|0|75001 Paris|-1"));
    const int banks = count("Banks");
    const int32_t addedBank =
        creditor(ImportLayout::LayoutSAD, sadForeign("FR76 2", "30004", "BNP Paribas"));
    const QString bankId =
        one(QStringLiteral("SELECT CRE_BankId FROM Creditors WHERE CRE_Id=%1").arg(addedBank));
    EXPECT_EQ(bankRow(bankId), QStringLiteral("30004|<null>|<null>|BNP Paribas|0|Paris|-1|0"));
    // A blank identification is no identification: found by name, never by an empty number.
    const int32_t byName =
        creditor(ImportLayout::LayoutSAD, sadForeign("FR76 3", "", "BNP Paribas"));
    EXPECT_EQ(one(QStringLiteral("SELECT CRE_BankId FROM Creditors WHERE CRE_Id=%1").arg(byName)),
              bankId);
    const int32_t noBank = creditor(ImportLayout::LayoutSAD, sadForeign("FR76 4", "", ""));
    EXPECT_EQ(creditorRow(noBank).section(u'|', 1, 1), QStringLiteral("<null>"));
    EXPECT_EQ(count("Banks"), banks + 1);

    // EZAG 37 by SWIFT: B2 finds the foreign bank; a new one carries the code as SWIFT only.
    const auto ezag37 = [](const QByteArray& swift, const QByteArray& account) {
        RecordBytes r = ezagRecord("37");
        r.put({{73, swift}, {88, account}, {123, "Some Bank"}, {263, "Marie Curie"}});
        return r;
    };
    const int32_t paris = creditor(ImportLayout::LayoutEZAG, ezag37("BNPAFRPP", "FR76 5"));
    EXPECT_EQ(creditorRow(paris).section(u'|', 1, 1), QStringLiteral("24"));
    const int32_t fresh = creditor(ImportLayout::LayoutEZAG, ezag37("COBADEFF", "DE12"));
    const QString freshBank =
        one(QStringLiteral("SELECT CRE_BankId FROM Creditors WHERE CRE_Id=%1").arg(fresh));
    EXPECT_EQ(bankRow(freshBank), QStringLiteral("<null>|<null>|COBADEFF|Some Bank|0||-1|0"));

    // Postal account abroad (SAD 12) and cash (SAD 14, by address).
    const int32_t postal =
        creditor(ImportLayout::LayoutSAD, sad("12").put({{80, "DE-POST-77"}, {96, "Frau Test"}}));
    EXPECT_EQ(creditorRow(postal), QStringLiteral("1|<null>|DE-POST-77||Frau Test|0||-1"));
    EXPECT_EQ(creditor(ImportLayout::LayoutSAD, sad("12").put({{80, "DE-POST-77"}, {96, "Other"}})),
              postal);
    const int32_t cash =
        creditor(ImportLayout::LayoutSAD, sad("14").put({{96, "Bar Empfaenger"}, {186, "Wien"}}));
    EXPECT_EQ(creditorRow(cash), QStringLiteral("1|<null>|||Bar Empfaenger|0|Wien|-1"));
}

TEST_F(ImportResolverTest, MatchBeneficiaryTakesTheLongestAgreementFirstRowOnTies) {
    insert(QStringLiteral("INSERT INTO Beneficiaries (BEN_CreditorId, BEN_ReferenceNr, "
                          "BEN_Beneficiary1, BEN_Beneficiary2)"),
           {QStringLiteral("(3, '123459', 'six A', 'x')"),
            QStringLiteral("(3, '12345', 'five B', 'x')"),
            QStringLiteral("(3, '1234567', 'seven C', 'x')"),
            QStringLiteral("(2, '999901', 'first tie', 'x')"),
            QStringLiteral("(2, '999902', 'second tie', 'x')"),
            QStringLiteral("(4, '1234', 'four', 'x')"),
            QStringLiteral("(1, '55555', 'other creditor', 'x')")});
    struct Case {
        const char* what;
        int creditor;
        QString reference;
        QString expected; // empty: nothing copied
    } cases[] = {
        {"longest agreement wins", 3, QStringLiteral("12345 67890"), QStringLiteral("seven C")},
        {"six digits, then seven no longer agree", 3, QStringLiteral("123459 1"),
         QStringLiteral("six A")},
        {"five digits: the first row in order", 3, QStringLiteral("12345 00000"),
         QStringLiteral("six A")},
        {"tie on five", 2, QStringLiteral("99990 000"), QStringLiteral("first tie")},
        {"only four digits agree", 4, QStringLiteral("12349 999"), QString()},
        {"reference of four digits", 3, QStringLiteral("1234"), QString()},
        {"other creditors' rows are not looked at", 3, QStringLiteral("55555 1"), QString()},
    };
    for (const Case& c : cases) {
        ImportResolver::Payment payment;
        payment.referenceNr = c.reference;
        resolver->MatchBeneficiary(c.creditor, payment);
        EXPECT_EQ(payment.beneficiaryFound, !c.expected.isEmpty()) << c.what;
        EXPECT_EQ(payment.beneficiary1, c.expected) << c.what;
    }
}

TEST(ImportLocationTest, ZipAndCityOfALocation) {
    struct Case {
        QString location;
        bool sadRule;
        int zip;
        QString city;
    } cases[] = {
        {QStringLiteral("3000 Bern"), false, 3000, QStringLiteral("Bern")},
        {QStringLiteral("  3000   Bern  "), false, 3000, QStringLiteral("Bern")},
        {QStringLiteral("D-10115 Berlin"), false, 0, QStringLiteral("D-10115 Berlin")},
        {QStringLiteral("3000Bern"), false, 0, QStringLiteral("3000Bern")},
        {QStringLiteral("0999 Nowhere"), false, 0, QStringLiteral("0999 Nowhere")},
        {QStringLiteral("Bern"), false, 0, QStringLiteral("Bern")},
        {QString(), false, 0, QString()},
        // Postal records: six digits ending in 00; the city without a leading blank.
        {QStringLiteral("300000 Bern"), true, 3000, QStringLiteral("Bern")},
        {QStringLiteral("3000 Bern"), true, 0, QStringLiteral("3000 Bern")},
        {QStringLiteral("300012 Bern"), true, 0, QStringLiteral("300012 Bern")},
        {QStringLiteral("804500 Zürich"), true, 8045, QStringLiteral("Zürich")},
    };
    for (const Case& c : cases) {
        QString location = c.location;
        int16_t zip = -1;
        QString city;
        EXPECT_EQ(ImportResolver::SplitEXTLocation(location, zip, city, c.sadRule), c.zip != 0)
            << c.location.toStdString();
        EXPECT_EQ(zip, c.zip) << c.location.toStdString();
        EXPECT_EQ(city, c.city) << c.location.toStdString();
    }
}

} // namespace

// A BIC begins with letters for the bank: an EZAG bank identification of digits (27 or 37) is a
// clearing number, never a BIC, whatever the bank question is answered with; a bank's BIC is
// never filled or replaced with digits.
TEST_F(ImportResolverTest, AnAllDigitBankIdentificationIsNeverStoredAsABIC) {
    const auto ezag = [](const QByteArray& type, const QByteArray& identification,
                         const QByteArray& account) {
        RecordBytes r = ezagRecord(type);
        r.put({{73, identification.leftJustified(15, ' ')},
               {88, account},
               {123, "Bank Name"},
               {238, "Zuerich"},
               {263, "Firma"}});
        return QByteArray(r);
    };
    // The question answered as offered: the identification as the clearing number, the code
    // passed in kept as the SWIFT code.
    const auto asOffered = [this] {
        ImportResolver::BankQuestion answer{QString(), QStringLiteral("Neue Bank"), QString(),
                                            QString(), QStringLiteral("8000 Zuerich"), QString()};
        resolver->answer = answer;
    };
    const struct {
        const char* what;
        QByteArray type, identification;
    } rows[] = {
        {"EZAG 27: a known bank's clearing number", "27", "2350"},
        {"EZAG 27: leading zeros", "27", "00230"},
        {"EZAG 27: three digits", "27", "230"},
        {"EZAG 37: leading zeros", "37", "00230"},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ImportRecord record(ImportLayout::LayoutEZAG,
                            ezag(row.type, row.identification, "CH9300762011623852957"));
        EXPECT_FALSE(record.IsBankBySWIFT());
        asOffered();
        // The answer names the bank by what was offered.
        resolver->answer->clearingNr = QString::fromLatin1(row.identification);
        creditor(ImportLayout::LayoutEZAG,
                 ezag(row.type, row.identification,
                      "CH9300762011623852957" + QByteArray::number(++n)));
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Banks WHERE BNK_SWIFT='%1'")
                          .arg(QString::fromLatin1(row.identification))),
                  QStringLiteral("0"));
        resolver->answer.reset();
    }
    // Bank 2350 was found by its clearing number and keeps its empty BIC; bank 24 its own.
    EXPECT_EQ(bankRow(QStringLiteral("20")), QStringLiteral("2350|||Bank 2350|8000|Zürich|0|0"));
    EXPECT_EQ(one(QStringLiteral("SELECT BNK_SWIFT FROM Banks WHERE BNK_Id=24")),
              QStringLiteral("BNPAFRPP"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Banks WHERE BNK_SWIFT IN ('2350', "
                                 "'00230', '230')")),
              QStringLiteral("0"));
    // A code with the bank letters is still taken as a BIC.
    EXPECT_TRUE(ImportRecord(ImportLayout::LayoutEZAG, ezag("27", "UBSWCHZH80A", "CH93"))
                    .IsBankBySWIFT());
    EXPECT_TRUE(
        ImportRecord(ImportLayout::LayoutEZAG, ezag("37", "deutdeff", "DE89")).IsBankBySWIFT());
    // A foreign bank's code of letters and digits is its clearing number.
    EXPECT_FALSE(
        ImportRecord(ImportLayout::LayoutEZAG, ezag("37", "SC404784", "GB29")).IsBankBySWIFT());
}
