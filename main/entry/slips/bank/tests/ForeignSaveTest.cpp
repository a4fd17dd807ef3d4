// The foreign payment slip's save rules on a real database: amount limits and rounding, the
// creditor key of each kind, the find-or-add of the foreign bank, the validation messages with
// their placeholders, and a stored kind that keeps its SWIFT code through a save.

#include "SlipSession.h"

#include "ScopedMessageAnswers.h"
#include "SlipValidationError.h"
#include "ctlAUS.h"
#include "modBankSlips.h"
#include "modCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

QString text(ctlAUS& slip, const char* box) {
    return slip.box(QLatin1String(box))->text();
}
void type(ctlAUS& slip, const char* box, const QString& value) {
    slip.box(QLatin1String(box))->setText(value);
}

// A slip for debit account 1 (postal, CHF) or 3 (bank, EUR).
std::unique_ptr<ctlAUS> newSlip(bool postal, bool template_ = false) {
    auto slip = std::make_unique<ctlAUS>();
    slip->SetStandaloneDebPost(postal);
    slip->SetStandaloneAccountNr(postal ? QStringLiteral("80-12345-6")
                                        : QStringLiteral("CH4700230000123456789"));
    execute(*slip, template_);
    refresh(*slip, postal);
    return slip;
}

void fillBeneficiary(ctlAUS& slip) {
    type(slip, "txtCRE_Name", QStringLiteral("Neue Firma"));
    type(slip, "txtCRE_Location", QStringLiteral("London"));
}

} // namespace

// The one amount rule of the slips: from 0.01 (a template from 0) to below the limit of the
// currency, the limit's message naming the largest amount that is taken.
TEST(ForeignSaveTest, AmountLimitsPerCurrency) {
    SlipSession s;
    struct Case {
        const char* currency;
        int64_t raw; // ten-thousandths
        bool zeroAllowed;
        long error; // 0: taken
        const char* largest;
    } cases[] = {
        {"CHF", 9999999999900LL, false, 0, nullptr},
        {"CHF", 10000000000000LL, false, SlipValidationError::AmountAboveChfLimit,
         "999'999'999.99"},
        {"chf", 10000000000000LL, false, SlipValidationError::AmountAboveChfLimit,
         "999'999'999.99"},
        {"EUR", 999999999999900LL, false, 0, nullptr},
        {"EUR", 1000000000000000LL, false, SlipValidationError::AmountAboveForeignLimit,
         "99'999'999'999.99"},
        // The CHF limit does not apply to another currency.
        {"USD", 10000000000000LL, false, 0, nullptr},
        // Below 0.01 the amount is missing or wrong; a template may be zero, never below it.
        {"CHF", 100LL, false, 0, nullptr},
        {"CHF", 0LL, false, SlipValidationError::AmountMissing, nullptr},
        {"CHF", 0LL, true, 0, nullptr},
        {"CHF", -50000LL, false, SlipValidationError::AmountMissing, nullptr},
        {"CHF", -50000LL, true, SlipValidationError::AmountMissing, nullptr},
        {"EUR", -100LL, false, SlipValidationError::AmountMissing, nullptr},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.currency) + " " + std::to_string(c.raw);
        long error = 0;
        QString prompt;
        try {
            SlipValidationError::RequireAmountWithinLimit(
                QLatin1String(c.currency), Currency::fromRaw(c.raw), nullptr, c.zeroAllowed);
        } catch (const SlipValidationError::CheckFailed& e) {
            error = e.Number;
            prompt = e.Prompt();
        }
        EXPECT_EQ(error, c.error) << what;
        if (c.largest) {
            EXPECT_TRUE(prompt.contains(QLatin1String(c.largest))) << what << ": "
                                                                   << prompt.toStdString();
            // What the message shows as the largest amount is taken; a cent more is not.
            const Currency largest = *modCheck::ReadAmountText(QLatin1String(c.largest));
            EXPECT_FALSE(modCheck::AmountBeyondLimit(QString::fromLatin1(c.currency).toUpper(), largest))
                << what;
            EXPECT_TRUE(modCheck::AmountBeyondLimit(QString::fromLatin1(c.currency).toUpper(),
                                                    largest + Currency::fromRaw(100)))
                << what;
        }
    }
}

TEST(ForeignSaveTest, AmountIsRoundedToTheCurrencyStep) {
    SlipSession s;
    struct Case {
        const char* typed;
        const char* currency;
        const char* shown;
    } cases[] = {
        {"", "CHF", "0.00"},        {"12.5", "CHF", "12.50"},  {"10.03", "CHF", "10.03"},
        {"10.03", "SEK", "10.05"},  {"10.02", "SEK", "10.00"}, {"0.40", "HUF", "0.00"},
        {"0.50", "HUF", "1.00"},    {"1.12", "SEK", "1.10"},   {"1.13", "SEK", "1.15"},
        {"10.037", "EUR", "10.04"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            modBankSlips::NormalizeAmountText(QLatin1String(c.typed), QLatin1String(c.currency)),
            QLatin1String(c.shown))
            << c.typed << " " << c.currency;
}

TEST(ForeignSaveTest, ValidationEnforcesLimitsAndZeroAmountsAlsoForTemplates) {
    SlipSession s;
    struct Case {
        bool isTemplate;
        const char* currency;
        const char* amount;
        int16_t message; // 0: passes
    } cases[] = {
        {false, "CHF", "999999999.95", 0},
        {false, "CHF", "999999999.99", 0},
        {false, "CHF", "1000000000.00", 1720},
        {false, "CHF", "-5.00", 1722},
        {true, "CHF", "-5.00", 1722},
        {true, "CHF", "1000000000.00", 1720},
        {false, "EUR", "99999999999.99", 0},
        {false, "EUR", "100000000000.00", 1731},
        {false, "EUR", "", 1722},
        {true, "EUR", "", 0},
        // Rounded to a step of 1 before the zero check.
        {false, "HUF", "0.40", 1722},
        {false, "HUF", "0.50", 0},
    };
    for (const Case& c : cases) {
        auto slip = newSlip(false, c.isTemplate);
        slip->combo(QStringLiteral("cbosCurrency"))->setEditText(QLatin1String(c.currency));
        type(*slip, "txtPAY_Amount", QLatin1String(c.amount));
        type(*slip, "txtCRE_AccountNr", QStringLiteral("NL91ABNA0417164300"));
        type(*slip, "txtBNK_Name", QStringLiteral("Bank"));
        type(*slip, "txtBNK_Location", QStringLiteral("London"));
        fillBeneficiary(*slip);
        ScopedMessageAnswers answers;
        EXPECT_EQ(slip->ValidatePayment(), c.message == 0) << c.currency << " " << c.amount;
        if (c.message == 0) {
            EXPECT_EQ(answers.count(), 0);
        } else {
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().title, modResourceString::GetResText(1519));
            const QString largest = SlipValidationError::LargestAmountText(QLatin1String(c.currency));
            const QString expected = c.message == 1720 || c.message == 1731
                                         ? modResourceString::GetResText(c.message).arg(largest)
                                         : modResourceString::GetResText(c.message);
            EXPECT_EQ(answers.last().prompt, expected) << c.currency << " " << c.amount;
        }
    }
}

TEST(ForeignSaveTest, SwiftCodeNeedsEightCharactersAndThenNoBankAddress) {
    SlipSession s;
    const struct {
        const char* code;
        bool passes;
    } cases[] = {{"COBADEF", false},
                 {" COBADEF ", false},
                 {"COBADEFF", true},
                 {"COBADEFFXXX", true},
                 {"COBA DEF", false},
                 {"", false},
                 // A BIC put into the box as a stored row holds it (in small letters, with blanks)
                 // is judged in the form it is stored in.
                 {"cobadeff", true},
                 {"coba deff", true}};
    for (const auto& c : cases) {
        auto slip = newSlip(false);
        slip->SetSwift(true);
        EXPECT_EQ(slip->subType(), 244);
        type(*slip, "txtPAY_Amount", QStringLiteral("100"));
        type(*slip, "txtCRE_AccountNr", QStringLiteral("NL91ABNA0417164300"));
        type(*slip, "txtBNK_SWIFT", QLatin1String(c.code));
        fillBeneficiary(*slip);
        ScopedMessageAnswers answers;
        EXPECT_EQ(slip->ValidatePayment(), c.passes) << c.code;
        if (!c.passes) {
            // A code typed but malformed (seven characters) is named as such; only an empty box
            // is "missing".
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().prompt,
                      modResourceString::GetResText(*c.code ? 22169 : 1727));
        }
    }
}

// On the postal service to a bank account the bank's code goes where the EZAG file names a bank
// by its BIC or by a national code: a code put into the box (a stored row, a template) is saved
// whether it is a BIC or the bank's own code (an IFSC, a bank's letters with or without a branch's
// or sort code, seven letters), which the file reads back as written. A BIC cut short to nine or
// ten characters is refused at OK (ABicCutShortIsRefusedAtOk of the editing window's tests).
TEST(ForeignSaveTest, APostalBankPaymentsCodeIsItsBicOrANationalCode) {
    SlipSession s;
    const char* const codes[] = {"COBADEFFXXX", "COBADEFF",     "37040044",   "SC123456",
                                 "COBADEF",     "ABNA",         "COBAD1FF",   "SC601613",
                                 "SBIN0005943", "HDFC0000240",  "MALT 01100", "NWBK 601613",
                                 "BNBG",        "BLZ 37040044", "20-00-00",   "021000021"};
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        auto slip = newSlip(true);
        fillBeneficiary(*slip);
        slip->ChooseService(u'B');
        slip->ChooseCountry(QStringLiteral("DE"));
        slip->ChooseCurrency(QStringLiteral("EUR"));
        slip->ChooseRecipientCurrency(QStringLiteral("EUR"));
        type(*slip, "txtPAY_Amount", QStringLiteral("50"));
        type(*slip, "txtCRE_AccountNr", QStringLiteral("DE89370400440532013000"));
        type(*slip, "txtBNK_Name", QStringLiteral("Commerzbank"));
        type(*slip, "txtBNK_Location", QStringLiteral("Frankfurt"));
        type(*slip, "txtBNK_ClearingNr", QLatin1String(code));
        ASSERT_EQ(slip->subType(), 141);
        ScopedMessageAnswers answers;
        EXPECT_TRUE(slip->ValidatePayment());
        EXPECT_EQ(answers.count(), 0)
            << (answers.count() ? answers.last().prompt.toStdString() : std::string());
    }
}

TEST(ForeignSaveTest, ServiceAndRecipientCurrencyMessagesNameCountryServiceAndCurrency) {
    SlipSession s;
    auto slip = newSlip(true);
    fillBeneficiary(*slip);
    type(*slip, "txtPAY_Amount", QStringLiteral("50"));

    // Japan is offered for the postal account service, then the cash service is chosen.
    slip->ChooseService(u'P');
    type(*slip, "txtCRE_AccountNr", QStringLiteral("JP-1234"));
    slip->ChooseCountry(QStringLiteral("JP"));
    const QString japan = slip->combo(QStringLiteral("cbosCountry"))->currentText();
    ASSERT_FALSE(japan.isEmpty());
    slip->ChooseService(u'C');
    EXPECT_EQ(slip->subType(), 142);
    EXPECT_EQ(slip->countryCode(), QStringLiteral("JP"));
    {
        ScopedMessageAnswers answers;
        EXPECT_FALSE(slip->ValidatePayment());
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt,
                  QStringLiteral("Eine Veltcash-Transaktion wird in das Land %1 nicht unterstützt!")
                      .arg(japan));
    }

    // Germany takes only euros in cash: the one currency offered replaces a typed one.
    slip->ChooseCountry(QStringLiteral("DE"));
    const QString germany = slip->combo(QStringLiteral("cbosCountry"))->currentText();
    EXPECT_EQ(slip->listCodes(QStringLiteral("cbosCurrencyRecipient")), QStringList{"EUR"});
    slip->combo(QStringLiteral("cbosCurrencyRecipient"))->setEditText(QStringLiteral("USD"));
    {
        ScopedMessageAnswers answers;
        EXPECT_TRUE(slip->ValidatePayment());
        EXPECT_EQ(answers.count(), 0);
        EXPECT_EQ(slip->combo(QStringLiteral("cbosCurrencyRecipient"))->currentText(),
                  QStringLiteral("EUR"));
    }
    // With two currencies offered the typed one is compared as it stands.
    slip->ChooseService(u'B');
    type(*slip, "txtCRE_AccountNr", QStringLiteral("DE02100100100006820101"));
    type(*slip, "txtBNK_Name", QStringLiteral("Bank"));
    type(*slip, "txtBNK_Location", QStringLiteral("Berlin"));
    slip->combo(QStringLiteral("cbosCurrencyRecipient"))->setEditText(QStringLiteral("JPY"));
    {
        ScopedMessageAnswers answers;
        EXPECT_FALSE(slip->ValidatePayment());
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt,
                  QStringLiteral("Eine Transaktion in der Währung JPY wird im Land %1 nicht "
                                 "unterstützt!")
                      .arg(germany));
    }
    slip->combo(QStringLiteral("cbosCurrencyRecipient"))->setEditText(QStringLiteral("usd"));
    ScopedMessageAnswers answers;
    EXPECT_TRUE(slip->ValidatePayment());
    EXPECT_EQ(slip->combo(QStringLiteral("cbosCurrencyRecipient"))->currentText(),
              QStringLiteral("USD"));
}

TEST(ForeignSaveTest, CreditorKeyPerKindFindsForeignCreditorsOnly) {
    SlipSession s;
    auto creditors = s.open(QStringLiteral("SELECT * FROM Creditors WHERE CRE_ClientId = 1;"));
    struct Case {
        int kind;
        const char* account;
        const char* name;
        const char* address1;
        const char* address2;
        const char* city;
        long expected; // 0: none
    } cases[] = {
        // A domestic creditor with the same bank account (23) is never found.
        {141, "DE02100100100006820101", "", "", "", "", 20},
        {241, "DE02100100100006820101", "x", "", "", "", 20},
        {244, "AT611904300234573201", "", "", "", "", 24},
        {143, "FR-998877", "", "", "", "", 21},
        {143, "DE02100100100006820101", "", "", "", "", 0},
        // The cash kind matches on the whole address, the second line included.
        {142, "", "Luigi Verdi", "Via 1", "Scala B", "Roma", 22},
        {142, "", "Luigi Verdi", "Via 1", "", "Roma", 0},
        {142, "", "luigi verdi", "VIA 1", "Scala B", "roma", 22},
        {142, "", "Inland Doppel", "", "", "Zürich", 0},
    };
    for (const Case& c : cases) {
        creditors->FindFirst(modBankSlips::ForeignCreditorCriterion(
            c.kind, QLatin1String(c.account), QString::fromUtf8(c.name), QLatin1String(c.address1),
            QLatin1String(c.address2), 0, QString::fromUtf8(c.city)));
        const long found =
            creditors->NoMatch() ? 0 : long(creditors->Value(QStringLiteral("CRE_Id")).toLong());
        EXPECT_EQ(found, c.expected) << c.kind << " " << c.account << c.name;
    }
}

TEST(ForeignSaveTest, FindOrAddForeignBankCases) {
    struct Case {
        const char* what;
        long shownBankId;   // the creditor's bank the slip showed
        long ownCreditorId; // the creditor being saved, 0 for a new one
        const char* clearing;
        const char* swift;
        bool byCode; // the SWIFT code names the bank (no address written)
        const char* name;
        const char* location;
        long expectedId; // 0: a new row
    } cases[] = {
        // A bank that holds what was typed is taken, whoever uses it.
        {"known bank by name as stored", 0, 0, "", "", false, "Banque de Lyon", "Lyon", 11},
        {"same number at home and abroad: the foreign one", 0, 0, "999", "", false,
         "Fremde Bank gleicher Nummer", "Wien", 12},
        {"SWIFT code of a known foreign bank", 0, 0, "", "BDLYFRPP", true, "", "", 11},
        // The same clearing number at another address is another row: the bank's other
        // beneficiaries keep theirs.
        {"known clearing number at another address", 0, 0, "37040044", "", false, "Getippte Bank",
         "Paris", 0},
        {"the creditor's bank that others use, another address", 10, 20, "37040044", "", false,
         "Getippte Bank", "Paris", 0},
        {"known clearing number with another SWIFT code", 0, 0, "37040044", "COBADEFF", true, "",
         "", 0},
        // A bank no one else uses takes the slip's data.
        {"new clearing number: the creditor's unused bank takes it", 12, 0, "55555", "", false,
         "Getippte Bank", "Paris", 12},
        {"new clearing number, creditor's bank gone", 77, 0, "55555", "", false, "Getippte Bank",
         "Paris", 0},
        {"no clearing number, no bank", 0, 0, "", "", false, "Getippte Bank", "Paris", 0},
        {"clearing number of a domestic bank only", 0, 0, "230", "", false, "Getippte Bank",
         "Paris", 0},
        {"domestic bank as the creditor's bank is left alone", 1, 0, "", "", false, "Getippte Bank",
         "Paris", 0},
        {"new clearing number with the code of a bank that has another", 0, 0, "55555",
         "COBADEFFXXX", true, "", "", 0},
    };
    const QString dump = QStringLiteral(
        "SELECT BNK_Id & ':' & BNK_ClearingNr & '|' & BNK_PostAccountNr & '|' & BNK_Name & '|' & "
        "BNK_Address1 & '|' & BNK_ZIP & '|' & BNK_City & '|' & BNK_SWIFT & '|' & BNK_Foreign & "
        "'|' & BNK_Invalid AS v FROM Banks WHERE BNK_Id = ");
    for (const Case& c : cases) {
        SlipSession s;
        auto banks = s.open(QStringLiteral("SELECT * FROM Banks;"));
        const long before = s.count(QStringLiteral("SELECT COUNT(*) FROM Banks;"));
        const long last = s.count(QStringLiteral("SELECT MAX(BNK_Id) FROM Banks;"));
        QStringList rows;
        for (long id = 1; id <= last; ++id)
            rows << s.value(dump + QString::number(id)).toString();
        modBankSlips::ForeignBankInput in;
        in.clearingNr = QLatin1String(c.clearing);
        in.swift = QLatin1String(c.swift);
        in.writeSwift = c.byCode;
        in.writeAddress = !c.byCode;
        in.name = QString::fromUtf8(c.name);
        in.location = QString::fromUtf8(c.location);
        const long id = modBankSlips::FindOrAddForeignBank(*banks, c.shownBankId, in,
                                                           c.ownCreditorId, 0, false);
        const long after = s.count(QStringLiteral("SELECT COUNT(*) FROM Banks;"));
        if (c.expectedId == 0) {
            EXPECT_EQ(after, before + 1) << c.what;
            EXPECT_GT(id, last) << c.what;
        } else {
            EXPECT_EQ(id, c.expectedId) << c.what;
            EXPECT_EQ(after, before) << c.what;
        }
        const QString where = QStringLiteral(" FROM Banks WHERE BNK_Id = ") + QString::number(id);
        EXPECT_TRUE(s.value(QStringLiteral("SELECT BNK_Foreign") + where).toBool()) << c.what;
        if (*c.clearing) {
            EXPECT_EQ(s.value(QStringLiteral("SELECT BNK_ClearingNr") + where).toString(),
                      QLatin1String(c.clearing))
                << c.what;
        }
        if (c.byCode) {
            EXPECT_EQ(s.value(QStringLiteral("SELECT BNK_SWIFT") + where).toString(),
                      QLatin1String(c.swift))
                << c.what;
        } else {
            EXPECT_EQ(s.value(QStringLiteral("SELECT BNK_Name") + where).toString(),
                      QString::fromUtf8(c.name))
                << c.what;
        }
        // Every other bank keeps its data.
        for (long other = 1; other <= last; ++other) {
            if (other != id) {
                EXPECT_EQ(s.value(dump + QString::number(other)).toString(), rows[other - 1])
                    << c.what;
            }
        }
    }
}

TEST(ForeignSaveTest, SavedAmountColumnsFollowTheCurrency) {
    const struct {
        const char* currency;
        const char* amount;
        bool inChf;
        int64_t chfRaw, fcRaw;
    } cases[] = {{"CHF", "1234.55", true, 12345500, 0}, {"EUR", "99.99", false, 0, 999900}};
    for (const auto& c : cases) {
        SlipSession s;
        auto slip = newSlip(false);
        slip->combo(QStringLiteral("cbosCurrency"))->setEditText(QLatin1String(c.currency));
        type(*slip, "txtPAY_Amount", QLatin1String(c.amount));
        type(*slip, "txtCRE_AccountNr", QStringLiteral("NL91ABNA0417164300"));
        type(*slip, "txtBNK_ClearingNr", QStringLiteral("400515"));
        type(*slip, "txtBNK_Name", QStringLiteral("Westminster Bank"));
        type(*slip, "txtBNK_Location", QStringLiteral("London"));
        type(*slip, "txtPAY_Instruction1", QStringLiteral("Spesen zu Lasten Empfänger"));
        fillBeneficiary(*slip);
        ScopedMessageAnswers answers;
        ASSERT_TRUE(slip->ValidatePayment());
        auto pay = s.newPayment(3);
        ASSERT_TRUE(save(*slip, pay));
        const long id = s.store(*pay);
        auto row = s.paymentRow(id);
        EXPECT_EQ(row->Value(QStringLiteral("PAY_Type")).toLong(), 4);
        EXPECT_EQ(row->Value(QStringLiteral("PAY_SubType")).toLong(), 241);
        EXPECT_EQ(row->Value(QStringLiteral("PAY_AmountInCHF")).toBool(), c.inChf);
        EXPECT_EQ(row->Value(QStringLiteral("PAY_AmountCHF")).toCurrency(),
                  Currency::fromRaw(c.chfRaw));
        EXPECT_EQ(row->Value(QStringLiteral("PAY_AmountFC")).toCurrency(),
                  Currency::fromRaw(c.fcRaw));
        EXPECT_TRUE(row->Value(QStringLiteral("PAY_CountryCode")).isNull());
        EXPECT_EQ(row->Value(QStringLiteral("PAY_Instruction1")).toString(),
                  QStringLiteral("Spesen zu Lasten Empfänger"));
        EXPECT_TRUE(row->Value(QStringLiteral("CRE_Foreign")).toBool());
        EXPECT_EQ(row->Value(QStringLiteral("BNKCRE_ClearingNr")).toString(),
                  QStringLiteral("400515"));
        EXPECT_EQ(answers.count(), 0);
    }
}

TEST(ForeignSaveTest, StoredSwiftKindSurvivesLoadAndSave) {
    SlipSession s(modResourceString::LanguageGerman,
                  QStringLiteral("INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, "
                                 "CRE_BankAccountNr, CRE_Name, CRE_City, CRE_Foreign) VALUES "
                                 "(30, 1, 11, 'FR7630006000011234567890189', 'Jean Blanc', "
                                 "'Lyon', -1);"
                                 "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, "
                                 "PAY_CountryCode, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, "
                                 "PAY_Type, PAY_SubType, PAY_State, PAY_AmountCHF, PAY_AmountFC, "
                                 "PAY_AmountInCHF) VALUES (40, 1, 30, 'FR', 'EUR', 'EUR', 4, "
                                 "144, 1, 0, 250, 0);"));
    auto slip = newSlip(true);
    auto row = s.paymentRow(40);
    load(*slip, row);
    EXPECT_EQ(slip->subType(), 144);
    EXPECT_EQ(text(*slip, "txtBNK_ClearingNr"), QStringLiteral("BDLYFRPP"));
    EXPECT_EQ(slip->findChild<QLabel*>(QStringLiteral("lblBNK_ClearingNr"))->text(),
              modResourceString::GetResText(26));
    EXPECT_EQ(slip->countryCode(), QStringLiteral("FR"));
    EXPECT_FALSE(slip->DataEnteredValue());

    type(*slip, "txtBNK_Name", QStringLiteral("Banque de Lyon"));
    type(*slip, "txtBNK_Location", QStringLiteral("Lyon"));
    ScopedMessageAnswers answers;
    ASSERT_TRUE(slip->ValidatePayment());
    auto pay = s.open(QStringLiteral("SELECT * FROM Payments WHERE PAY_Id = 40;"));
    pay->Edit();
    ASSERT_TRUE(save(*slip, pay));
    pay->Update();
    EXPECT_EQ(s.count(QStringLiteral("SELECT PAY_SubType FROM Payments WHERE PAY_Id = 40")), 144);
    // The code went to the bank's SWIFT column; its (empty) clearing number stays.
    EXPECT_EQ(s.count(QStringLiteral("SELECT CRE_BankId FROM Creditors WHERE CRE_Id = 30")), 11);
    EXPECT_EQ(s.value(QStringLiteral("SELECT BNK_SWIFT FROM Banks WHERE BNK_Id = 11")).toString(),
              QStringLiteral("BDLYFRPP"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Banks WHERE BNK_ClearingNr = "
                                     "'BDLYFRPP'")),
              0);
    // A new entry after Clear names its bank by clearing number again.
    slip->Clear();
    EXPECT_EQ(slip->subType(), 141);
}
