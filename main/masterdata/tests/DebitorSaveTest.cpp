// Saving debit accounts over the basic fixture: bank rows found or added by clearing number,
// the postal placeholder contracts, the ESRInfo row, and a failure at any step leaving the
// file as it was.

#include "DebitorSave.h"
#include "AccountsTestSupport.h"
#include "ScopedMessageAnswers.h"

using accountstest::Session;

namespace {

// Builds a new bank account as typed in the editor, with raw spacing left in on purpose. Locations
// hold postcode and town in one text, so "3011   Bern" has to come out as ZIP 3011 and city Bern
// despite three blanks, and the padded ESRNr has to lose its outer spaces. Mode and CurrencyCode
// stay at their defaults: tests that modify an account set Mode and DebitorId themselves, and the
// first test expects CHF to be stored.
DebitorEntry bankEntry(const QString& clearingNr) {
    DebitorEntry e;
    e.Kind = 1;
    e.ClearingNr = clearingNr;
    e.BankName = QStringLiteral("Neue Bank");
    e.BankAddress1 = QStringLiteral("Seestrasse 1");
    e.BankLocation = QStringLiteral("8002 Zürich");
    e.AccountNr = QStringLiteral("CH9300762011623852957");
    e.Description = QStringLiteral("Lohnkonto");
    e.Name = QStringLiteral("Muster AG");
    e.Address1 = QStringLiteral("Hauptgasse 3");
    e.Location = QStringLiteral("3011   Bern");
    e.ESRNr = QStringLiteral(" 01-12345-4 ");
    return e;
}

// Counterpart of bankEntry for Kind 2, where the contract type matters instead of a bank. The
// location has no postcode, so DEB_ZIP is expected as 0 with the whole text as city. ESRNr is left
// unset to exercise the empty participant number, and EUR shows that a given currency is kept.
DebitorEntry postalEntry(const QString& type) {
    DebitorEntry e;
    e.Kind = 2;
    e.ContractType = type;
    e.AccountNr = QStringLiteral(" 80-2-2 ");
    e.Description = QStringLiteral("Post");
    e.Name = QStringLiteral("Muster AG");
    e.Location = QStringLiteral("Uetliberg");
    e.CurrencyCode = QStringLiteral("EUR");
    return e;
}

} // namespace

// Clearing number 700 is found as bank 1, but the entry's name and address differ from that row.
// The save must then add a bank rather than overwrite the shared one, and a repeat of the same
// entry must not add yet another.
TEST(DebitorSave, BankAccountWithAKnownClearingNumberKeepsTheBankListsRow) {
    Session s;
    const QString banksBefore = s.value(QStringLiteral("SELECT count(*) FROM Banks;"));
    // The whole row is read as one text, so a change to any column of bank 1 would show in the
    // later comparison. The expected texts in this file show the format: columns joined by "|" and
    // a database null written as <null>.
    const QString bankList = s.value(QStringLiteral("SELECT * FROM Banks WHERE BNK_Id=1;"));
    DebitorSave save(s.db);
    ASSERT_EQ(save.Save(bankEntry(QStringLiteral("700"))), DebitorSave::Result::Saved)
        << save.ErrorText().toStdString();
    // The bank list's row of the clearing number is other accounts' and payments' bank: the
    // bank the editor showed otherwise is a row of its own, with the other identifiers.
    EXPECT_GT(save.BankId(), 4);
    EXPECT_EQ(s.value(QStringLiteral("SELECT count(*) FROM Banks;")).toInt(),
              banksBefore.toInt() + 1);
    EXPECT_EQ(s.value(QStringLiteral("SELECT * FROM Banks WHERE BNK_Id=1;")), bankList);
    // The entry carries no postal account number or SWIFT code, so 80-151-4 and ZKBKCHZZ80A can
    // only come from the existing row with the same clearing number. The location "8002 Zürich" is
    // split into BNK_ZIP and BNK_City.
    EXPECT_EQ(s.value(QStringLiteral("SELECT BNK_ClearingNr, BNK_Name, BNK_Address1, BNK_ZIP, "
                                     "BNK_City, BNK_PostAccountNr, BNK_SWIFT FROM Banks WHERE "
                                     "BNK_Id=%1;")
                          .arg(save.BankId())),
              QStringLiteral("700|Neue Bank|Seestrasse 1|8002|Zürich|80-151-4|ZKBKCHZZ80A"));
    // The same bank again is that row.
    DebitorSave again(s.db);
    // The second save has to match on the edited name and address as well as the clearing number.
    // Matching on 700 alone could return bank 1, and the id comparison below would fail.
    ASSERT_EQ(again.Save(bankEntry(QStringLiteral("700"))), DebitorSave::Result::Saved);
    EXPECT_EQ(again.BankId(), save.BankId());
    const QString id = QString::number(save.DebitorId());
    // A bank account has no contract, so DEB_ContractId must be a real null and not 0. The unset
    // second address line is stored as empty text, which is why nothing stands between the two
    // bars after Bern.
    EXPECT_EQ(
        s.value(QStringLiteral("SELECT DEB_ClientId, DEB_ContractId, DEB_BankId, "
                               "DEB_AccountNr, DEB_ZIP, DEB_City, DEB_Address2, "
                               "DEB_CurrencyCode FROM Debitors WHERE DEB_Id=") +
                id),
        QStringLiteral("1|<null>|%1|CH9300762011623852957|3011|Bern||CHF").arg(save.BankId()));
    EXPECT_EQ(s.value(QStringLiteral("SELECT ESI_ESRNr FROM ESRInfo WHERE ESI_DebitorId=") + id),
              QStringLiteral("01-12345-4"));
    // Without user management the user's copy shows the new account at once.
    EXPECT_EQ(s.value(QStringLiteral("SELECT USD_AccountNr FROM UserDebitors WHERE "
                                     "USD_DebitorId=") +
                      id),
              QStringLiteral("CH9300762011623852957"));
}

TEST(DebitorSave, AnIbanIsStoredPlainInCapitalsHoweverItWasTyped) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"ch93 0076 2011 6238 5295 7", "CH9300762011623852957"},
        {" CH93 0076 2011 6238 5295 7 ", "CH9300762011623852957"},
        {"ch9300762011623852957", "CH9300762011623852957"},
        // a bank's own number is no IBAN: kept as typed
        {"16 8.123.456.7", "16 8.123.456.7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Session s;
        DebitorEntry entry = bankEntry(QStringLiteral("700"));
        entry.AccountNr = QString::fromLatin1(c.typed);
        DebitorSave save(s.db);
        ASSERT_EQ(save.Save(entry), DebitorSave::Result::Saved) << save.ErrorText().toStdString();
        const QString id = QString::number(save.DebitorId());
        EXPECT_EQ(s.value(QStringLiteral("SELECT DEB_AccountNr FROM Debitors WHERE DEB_Id=") + id),
                  QString::fromLatin1(c.stored));
        // The user's copy is checked as well as the account itself, because both tables hold the
        // number and must agree on the normalised form.
        EXPECT_EQ(s.value(QStringLiteral("SELECT USD_AccountNr FROM UserDebitors WHERE "
                                         "USD_DebitorId=") +
                          id),
                  QString::fromLatin1(c.stored));
    }
}

TEST(DebitorSave, NewClearingNumberAddsADomesticValidBank) {
    // "230" is also the number of a foreign bank: it is not the domestic one looked for.
    Session s(QStringLiteral("INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_Name, BNK_Foreign, "
                             "BNK_Invalid) VALUES (9, '4711', 'Auslandbank', -1, 0);"));
    // Bank 9 has the same clearing number but BNK_Foreign is -1, so a lookup by number alone would
    // pick it. The save must skip it and insert a domestic row, leaving two banks with number
    // 4711.
    DebitorSave save(s.db);
    ASSERT_EQ(save.Save(bankEntry(QStringLiteral("4711"))), DebitorSave::Result::Saved);
    EXPECT_NE(save.BankId(), 9);
    EXPECT_EQ(s.value(QStringLiteral("SELECT BNK_ClearingNr, BNK_Name, BNK_Foreign, "
                                     "BNK_Invalid FROM Banks WHERE BNK_Id=") +
                      QString::number(save.BankId())),
              QStringLiteral("4711|Neue Bank|0|0"));
    EXPECT_EQ(s.value(QStringLiteral("SELECT BNK_Name FROM Banks WHERE BNK_Id=9")),
              QStringLiteral("Auslandbank"));
}

// Clearing number 999 leads to bank 4, which is flagged invalid with -1. Yes clears the flag to 0
// and No leaves it at -1; the answer decides only about the flag and never blocks the save.
TEST(DebitorSave, InvalidBankIsMadeValidOnlyWhenTheUserSaysYes) {
    const struct {
        int answer;
        const char* invalidAfter;
    } cases[] = {{MQLGlobal::vbYes, "0"}, {MQLGlobal::vbNo, "-1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each answer needs a fresh session: after the Yes case bank 4 is valid, so the No case
        // would no longer be asked anything.
        Session s;
        ScopedMessageAnswers answers({c.answer});
        DebitorSave save(s.db);
        // The bank as the bank list holds it.
        DebitorEntry e = bankEntry(QStringLiteral("999"));
        // Name, address and location must equal the stored row. With bankEntry's own values the
        // save would treat the bank as a different one and add a row, and the checks on bank 4
        // would not hold.
        e.BankName = QStringLiteral("Alte Regionalbank");
        e.BankAddress1.clear();
        e.BankLocation = QStringLiteral("3000 Bern");
        ASSERT_EQ(save.Save(e), DebitorSave::Result::Saved);
        // Exactly one question may be asked. This is an assertion that stops the test, since the
        // following lines read the last recorded message.
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().title, modResourceString::GetResText(1446));
        EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1445));
        EXPECT_EQ(answers.last().style, MQLGlobal::vbInformation | MQLGlobal::vbYesNo);
        EXPECT_EQ(s.value(QStringLiteral("SELECT BNK_Invalid FROM Banks WHERE BNK_Id=4")),
                  QString::fromLatin1(c.invalidAfter));
        // Either way the account is saved with this bank.
        EXPECT_EQ(save.BankId(), 4);
        EXPECT_EQ(s.value(QStringLiteral("SELECT DEB_BankId FROM Debitors WHERE DEB_Id=") +
                          QString::number(save.DebitorId())),
                  QStringLiteral("4"));
    }
}

// Placeholder contracts are shared per contract type: two LIGHT accounts use one contract and a
// PROFESSIONAL account gets a second. The participant number is read between brackets because
// joining a null in SQL gives null, so "[]" proves an empty text and not a missing value.
TEST(DebitorSave, PostalAccountCreatesThePlaceholderContractOnceAndReusesIt) {
    Session s;
    const QString placeholders =
        QStringLiteral("SELECT CON_Id, CON_ContractNr, CON_Type FROM Contracts WHERE "
                       "CON_ClientId=1 AND CON_Institute='CALVENSTROM' ORDER BY CON_Id;");
    // The fixture must start without placeholders, otherwise the counts of 1 and 2 below would say
    // nothing about what the saves created.
    ASSERT_TRUE(s.rows(placeholders).isEmpty());
    DebitorSave first(s.db);
    ASSERT_EQ(first.Save(postalEntry(QStringLiteral("LIGHT"))), DebitorSave::Result::Saved);
    const QStringList made = s.rows(placeholders);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(s.value(QStringLiteral("SELECT DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_ZIP, "
                                     "DEB_City, DEB_CurrencyCode FROM Debitors WHERE DEB_Id=") +
                      QString::number(first.DebitorId())),
              QString::number(first.ContractId()) +
                  QStringLiteral("|<null>|80-2-2|0|Uetliberg|EUR"));
    // The bar is part of the compared prefix so that the whole id has to match; without it, id 1
    // would also fit a row starting with 12.
    EXPECT_TRUE(made.front().startsWith(QString::number(first.ContractId()) + u'|'));
    // An empty participant number is kept as an empty text: the row is there.
    EXPECT_EQ(s.value(QStringLiteral("SELECT '[' || ESI_ESRNr || ']' FROM ESRInfo WHERE "
                                     "ESI_DebitorId=") +
                      QString::number(first.DebitorId())),
              QStringLiteral("[]"));

    DebitorSave second(s.db);
    ASSERT_EQ(second.Save(postalEntry(QStringLiteral("LIGHT"))), DebitorSave::Result::Saved);
    EXPECT_EQ(second.ContractId(), first.ContractId());
    DebitorSave business(s.db);
    ASSERT_EQ(business.Save(postalEntry(QStringLiteral("PROFESSIONAL"))),
              DebitorSave::Result::Saved);
    // Reuse must depend on the type and not just on the institute. The total of 2 also confirms
    // that the second LIGHT save added nothing.
    EXPECT_NE(business.ContractId(), first.ContractId());
    EXPECT_EQ(s.rows(placeholders).size(), 2);
}

// A modified account keeps its contract only if that contract exists and has the requested type.
// LIGHT on account 1 fits and stays at contract 1; PROFESSIONAL on account 1 has the wrong type,
// and account 5 points to contract 0, so both move to a placeholder.
TEST(DebitorSave, ModifiedPostalAccountKeepsAPluginContractOfItsTypeOnly) {
    // Account 1 belongs to the plug-in's contract 1 (type LIGHT); account 5 lost its contract.
    const struct {
        const char* type;
        long debitor;
        bool keeps;
    } cases[] = {{"LIGHT", 1, true}, {"PROFESSIONAL", 1, false}, {"LIGHT", 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Session s(QStringLiteral(
            "INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_ContractId, DEB_BankId, "
            "DEB_AccountNr) VALUES (5, 1, 0, NULL, '80-2-2');"));
        DebitorEntry e = postalEntry(QString::fromLatin1(c.type));
        // Mode 1 turns the entry into a change of the account named by DebitorId; without it the
        // save would create a new account.
        e.Mode = 1;
        e.DebitorId = c.debitor;
        DebitorSave save(s.db);
        ASSERT_EQ(save.Save(e), DebitorSave::Result::Saved) << save.ErrorText().toStdString();
        EXPECT_EQ(save.DebitorId(), c.debitor);
        const QString contract =
            s.value(QStringLiteral("SELECT DEB_ContractId FROM Debitors WHERE DEB_Id=") +
                    QString::number(c.debitor));
        if (c.keeps) {
            EXPECT_EQ(contract, QStringLiteral("1"));
        } else {
            // The contract is looked up through the id stored in the account, which proves the
            // link is valid. Its number is built from the type, for example
            // CALVENSTROM_PROFESSIONAL.
            EXPECT_EQ(s.value(QStringLiteral("SELECT CON_ContractNr, CON_Type FROM Contracts "
                                             "WHERE CON_Id=") +
                              contract),
                      QStringLiteral("CALVENSTROM_") + QString::fromLatin1(c.type) + u'|' +
                          QString::fromLatin1(c.type));
        }
        // The modified account's ESRInfo row is made when it was missing.
        EXPECT_EQ(s.value(QStringLiteral("SELECT count(*) FROM ESRInfo WHERE ESI_DebitorId=") +
                          QString::number(c.debitor)),
                  QStringLiteral("1"));
        // The row inserted for this session is included in the 5, so the count shows that
        // modifying did not add an account.
        EXPECT_EQ(s.value(QStringLiteral("SELECT count(*) FROM Debitors;")), QStringLiteral("5"));
    }
}

TEST(DebitorSave, ModifiedBankAccountWithoutESRInfoRowGetsOne) {
    Session s;
    // Account 3 has to lack the row at the start; otherwise the test would exercise an update
    // instead of the insert it is meant for.
    ASSERT_EQ(s.value(QStringLiteral("SELECT count(*) FROM ESRInfo WHERE ESI_DebitorId=3")),
              QStringLiteral("0"));
    DebitorEntry e = bankEntry(QStringLiteral("230"));
    // The bank as the bank list holds it.
    e.BankName = QStringLiteral("UBS Switzerland AG");
    e.BankAddress1 = QStringLiteral("Bahnhofstrasse 45");
    e.BankLocation = QStringLiteral("8001 Zürich");
    e.Mode = 1;
    e.DebitorId = 3;
    e.ESRNr = QStringLiteral("12344");
    DebitorSave save(s.db);
    ASSERT_EQ(save.Save(e), DebitorSave::Result::Saved);
    EXPECT_EQ(s.value(QStringLiteral("SELECT ESI_ESRNr FROM ESRInfo WHERE ESI_DebitorId=3")),
              QStringLiteral("12344"));
    // Bank 2 is the existing row for clearing number 230. As all its details match the entry, it
    // is linked directly and no bank of its own is made.
    EXPECT_EQ(s.value(QStringLiteral("SELECT DEB_BankId, DEB_Description1 FROM Debitors WHERE "
                                     "DEB_Id=3")),
              QStringLiteral("2|Lohnkonto"));
}

// Each case makes one kind of statement on one table fail, from the bank at the start to the
// user's copy. Whatever was written before that point must be undone, so the save has to act as
// one unit.
TEST(DebitorSave, AFailureAtAnyStepLeavesTheDatabaseAsBefore) {
    // A case must really reach its failing statement, or the save would succeed and the test fail.
    // So kind and mode are chosen to fit: an UPDATE on Debitors needs mode 1, for instance. The
    // operation and table are plain C strings, which is why they are wrapped in QByteArray below,
    // to compare text and not pointers.
    const struct {
        const char* operation;
        const char* table;
        int kind;
        int mode;
    } cases[] = {
        {"INSERT", "Banks", 1, 1},        {"INSERT", "Banks", 1, 0},
        {"INSERT", "Debitors", 1, 0},     {"UPDATE", "Debitors", 1, 1},
        {"INSERT", "ESRInfo", 1, 0},      {"UPDATE", "ESRInfo", 2, 1},
        {"INSERT", "Debitors", 2, 0},     {"INSERT", "ESRInfo", 2, 0},
        {"INSERT", "UserDebitors", 1, 0}, {"INSERT", "UserDebitors", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.table + " kind " + std::to_string(c.kind) +
                     " mode " + std::to_string(c.mode));
        Session s;
        ScopedMessageAnswers answers;
        // The new-bank cases take an unknown clearing number; the others the bank list's 700
        // with another name, which is a bank row of its own too.
        DebitorEntry e = c.kind == 1
                             ? bankEntry(QString::fromLatin1(QByteArray(c.operation) == "INSERT" &&
                                                                     QByteArray(c.table) == "Banks"
                                                                 ? "4711"
                                                                 : "700"))
                             : postalEntry(QStringLiteral("PROFESSIONAL"));
        e.Mode = c.mode;
        // The id is filled in for new accounts too, where mode 0 means it must not be used. It
        // also makes the last check stronger: after a failure DebitorId() must give 0, not the id
        // that was passed in.
        e.DebitorId = c.kind == 1 ? 2 : 1;
        // The snapshot has to be taken before the save; it is the reference for the comparison
        // after the failure.
        const QStringList before = s.state();
        s.failOn(QString::fromLatin1(c.operation), QString::fromLatin1(c.table));
        DebitorSave save(s.db);
        EXPECT_EQ(save.Save(e), DebitorSave::Result::Failed);
        EXPECT_NE(save.ErrorNumber(), 0);
        EXPECT_EQ(s.state(), before);
        EXPECT_EQ(save.DebitorId(), 0);
    }
}

// A contract that cannot be created has its own result, ContractMissing, apart from the general
// Failed, and the user gets a message. The LIGHT entry is a new account and the fixture has no
// placeholder yet, so the save has to attempt the blocked insert.
TEST(DebitorSave, NoPlaceholderContractMeansNothingWrittenAndTheUserTold) {
    Session s;
    ScopedMessageAnswers answers;
    const QStringList before = s.state();
    s.failOn(QStringLiteral("INSERT"), QStringLiteral("Contracts"));
    DebitorSave save(s.db);
    EXPECT_EQ(save.Save(postalEntry(QStringLiteral("LIGHT"))),
              DebitorSave::Result::ContractMissing);
    EXPECT_EQ(s.state(), before);
    // At least one message must exist before the last one is read; the exact number is left open
    // here.
    ASSERT_GE(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt,
              QStringLiteral("Cannot create the account debitor (problem with ContractId)"));
    // The mask keeps only the icon part of the style, so the check does not depend on which
    // buttons the message box offers in the low four bits.
    EXPECT_EQ(answers.last().style & 0xF0, MQLGlobal::vbCritical);
}
