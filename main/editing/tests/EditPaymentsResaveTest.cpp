// A stored payment opened with Change... and saved with OK, without touching anything, keeps
// its whole row: every slip kind, with each currency and variant the slip takes, on the demo
// database through the editing window's own change command. Only the identifier that every
// save renews changes, and for an erroneous payment the state that its release sets.

#include "DemoEntry.h"
#include "ctlAUS.h"
#include "ctlBAC.h"

#include <QCheckBox>

namespace resave {

using namespace demoentry;

// Shared by the blue slip rows, from the postal and the bank account alike. Beside it
// blueFromCodeLine types only the creditor's name and place, so a new blue row needs no amount or
// account of its own.
const QString CodeLine = QStringLiteral("0100000012505>210000000003139471430009017+ 010001628>");

// The blue slip read from its coding line, as the optical reader gives it.
void blueFromCodeLine(FPayFrame& f, QWidget* slip) {
    // Reading mode goes on first and its events are processed before the search, so that the slip
    // has settled when txtCodeLine is looked up.
    f.SetChkOCRValue(1);
    QApplication::processEvents();
    auto* line = slip->findChild<QLineEdit*>(QStringLiteral("txtCodeLine"));
    // ASSERT_NE leaves only this function, not the test. A caller such as the BlueBeneficiaryLines
    // filler goes on typing afterwards, but the test is already marked as failed.
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, CodeLine);
    // Return ends the line as entered input, and the events are processed before name and place
    // are typed, so that these two come after whatever the reading puts into the slip.
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    type(slip, "txtCRE_Name", QStringLiteral("Stadtwerke"));
    type(slip, "txtCRE_Location", QStringLiteral("8001 Zürich"));
}

// GoogleTest allows ASSERT macros only in functions that return void, so this one can merely
// record the failure with EXPECT_NE. It may still return null, which is why each caller asserts
// the pointer again before using it.
ctlAUS* foreign(QWidget* slip) {
    auto* aus = qobject_cast<ctlAUS*>(slip);
    EXPECT_NE(aus, nullptr);
    return aus;
}

// Holds just what both foreign fillers share. The account and the bank stay with the callers,
// because they depend on the service or on the choice between address and SWIFT code.
void foreignCreditor(QWidget* slip) {
    type(slip, "txtCRE_Name", QStringLiteral("Wien Handel"));
    type(slip, "txtCRE_Address1", QStringLiteral("Graben 1"));
    type(slip, "txtCRE_Location", QStringLiteral("Wien"));
    type(slip, "txtPAY_Communication1", QStringLiteral("Rechnung 4711"));
}

// The foreign slip on the postal account: the service, the country and the currency.
Fill foreignPostal(QChar service, const char* country, const char* currency, const char* amount) {
    // The lambda runs long after this function has returned and copies only the pointers, not the
    // characters. Callers must therefore pass string literals or other text that lives as long as
    // the test list.
    return [=](FPayFrame&, QWidget* slip) {
        ctlAUS* aus = foreign(slip);
        ASSERT_NE(aus, nullptr);
        aus->ChooseService(service);
        aus->ChooseCountry(QLatin1String(country));
        aus->ChooseCurrency(QLatin1String(currency));
        // Austria's postal services pay out in euros only.
        aus->ChooseRecipientCurrency(QStringLiteral("EUR"));
        type(slip, "txtPAY_Amount", QLatin1String(amount));
        foreignCreditor(slip);
        // The service decides which account details the slip gets: 'P' takes an account number
        // alone, 'B' an IBAN with the bank's code, name and place, and any other service, such as
        // the 'C' of the cash row, neither account nor bank.
        if (service == u'P') {
            type(slip, "txtCRE_AccountNr", QStringLiteral("AT-4711"));
        } else if (service == u'B') {
            type(slip, "txtCRE_AccountNr", QStringLiteral("AT611904300234573201"));
            type(slip, "txtBNK_ClearingNr", QStringLiteral("19043"));
            type(slip, "txtBNK_Name", QStringLiteral("Bank Austria"));
            type(slip, "txtBNK_Location", QStringLiteral("Wien"));
        }
    };
}

// The foreign slip on the bank account: the bank by address or by SWIFT code.
Fill foreignBank(bool swift, const char* currency, const char* amount) {
    // As in foreignPostal, the text pointers are captured, not the text, so they have to be
    // literals.
    return [=](FPayFrame&, QWidget* slip) {
        ctlAUS* aus = foreign(slip);
        ASSERT_NE(aus, nullptr);
        aus->ChooseCurrency(QLatin1String(currency));
        type(slip, "txtPAY_Amount", QLatin1String(amount));
        type(slip, "txtCRE_AccountNr", QStringLiteral("AT611904300234573201"));
        foreignCreditor(slip);
        // The form of the bank is switched before its boxes are filled. With true the SWIFT code
        // is the only bank detail typed; with false the slip gets code, name and place and no
        // SWIFT code.
        aus->SetSwift(swift);
        if (swift) {
            type(slip, "txtBNK_SWIFT", QStringLiteral("BKAUATWW"));
        } else {
            type(slip, "txtBNK_ClearingNr", QStringLiteral("19043"));
            type(slip, "txtBNK_Name", QStringLiteral("Bank Austria"));
            type(slip, "txtBNK_Location", QStringLiteral("Wien"));
        }
        type(slip, "txtPAY_Instruction1", QStringLiteral("OUR"));
    };
}

Fill cheque(const char* currency, const char* amount) {
    return [=](FPayFrame&, QWidget* slip) {
        auto* bac = qobject_cast<ctlBAC*>(slip);
        ASSERT_NE(bac, nullptr);
        // The currency is put straight into the editable text of the combo box, unlike the other
        // values, which go through type(). The cheque needs no account or bank, so only the
        // creditor's name and address follow.
        bac->currencyBox()->setEditText(QLatin1String(currency));
        type(slip, "txtPAY_Amount", QLatin1String(amount));
        type(slip, "txtCRE_Name", QStringLiteral("Paul Frei"));
        type(slip, "txtCRE_Address1", QStringLiteral("Quaderstrasse 7"));
        type(slip, "txtCRE_Location", QStringLiteral("7000 Chur"));
        type(slip, "txtPAY_Communication1", QStringLiteral("Honorar"));
        type(slip, "txtPAY_Instruction1", QStringLiteral("Check an Begünstigten"));
    };
}

// The rows are written as positional aggregates, so the order of the fields matters. In
// {"RedPostalFromBank", "ES", BankAccount, redPostal, false, true} the false is erroneous and the
// true is salary. A new field belongs at the end with a default value, or the flags of existing
// rows shift.
struct StoredPayment {
    // Also becomes the last part of the GoogleTest name, so it has to be unique in the list and
    // made of letters and digits.
    const char* name;
    // Tells add() which slip to open. Like debitAccount, fill and salary, it is read only when the
    // payment is entered through the dialog; a row with insertSql takes all of this from its SQL.
    const char* tag;
    QString debitAccount;
    // Types the values into the open slip while the test runs, not while the list is built. Rows
    // with insertSql leave it empty, and the test does not call it for them.
    Fill fill;
    // The payment's order was deleted: the payment is erroneous until Change... and OK
    // release it again.
    bool erroneous = false;
    // Handed to add() rather than set by the filler, so that one filler can serve a row with the
    // flag and a row without it, as transfer does.
    bool salary = false;
    // A kind the dialog never offers for a new payment: the stored row, as another way put it
    // into the table (statements apart by ";").
    const char* insertSql = nullptr;
    // "Add to templates" ticked: a template shares the payment's beneficiary and bank.
    bool intoTemplates = false;
};

// GoogleTest finds this overload through the namespace of the type and uses it for the parameter
// in its messages. Without it, a failure would show the bytes of the struct.
void PrintTo(const StoredPayment& p, std::ostream* os) {
    *os << p.name;
}

// Runs while GoogleTest registers the tests, before any SetUp, so there is no window or database
// yet. It may only describe payments; the fillers and the SQL are carried out later by the test
// body.
QList<StoredPayment> storedPayments() {
    QList<StoredPayment> rows;
    // Blue slip: from the postal and from the bank account, with "in favour of" lines.
    rows << StoredPayment{"BluePostal", "ESR", PostAccount, blueFromCodeLine};
    rows << StoredPayment{"BlueBank", "ESR", BankAccount, blueFromCodeLine};
    rows << StoredPayment{"BlueBeneficiaryLines", "ESR", PostAccount, [](FPayFrame& f, QWidget* s) {
                              // The shared filler goes first, so the two extra lines are typed
                              // into a slip that already holds the coding line's values.
                              blueFromCodeLine(f, s);
                              type(s, "txtPAY_Beneficiary1", QStringLiteral("Mieter Muster"));
                              type(s, "txtPAY_Beneficiary2", QStringLiteral("8001 Zürich"));
                          }};
    // The last value sets erroneous: the test marks the stored payment as erroneous by SQL before
    // it opens it.
    rows << StoredPayment{"BlueErroneous", "ESR", BankAccount, blueFromCodeLine, true};
    // Red slip: a postal account only, a bank account behind the bank's postal account, and a
    // bank account with the bank's clearing number.
    const Fill redPostal = [](FPayFrame&, QWidget* s) {
        type(s, "txtCRE_PostAccountNr", QStringLiteral("25-7000-6"));
        // With a postal account alone, the payee stands in the bank boxes and the creditor's name
        // and place stay empty. In the two fillers below, the creditor boxes carry the payee.
        type(s, "txtBNK_Name", QStringLiteral("Wasserversorgung Thalwil"));
        type(s, "txtBNK_Location", QStringLiteral("8800 Thalwil"));
        // The red slip has separate boxes for francs and cents, so 80 and 40 make 80.40. The
        // postal instruction and the bank transfer take the whole amount, such as 300.00, in the
        // one box.
        type(s, "txtPAY_AmountCHF", QStringLiteral("80"));
        type(s, "txtAmountCents", QStringLiteral("40"));
        type(s, "txtPAY_Communication1", QStringLiteral("Wasser 2026"));
    };
    const Fill redViaPostalBank = [](FPayFrame&, QWidget* s) {
        type(s, "txtCRE_PostAccountNr", QStringLiteral("25-7000-6"));
        type(s, "txtCRE_BankAccountNr", QStringLiteral("CH9300762011623852957"));
        type(s, "txtBNK_Name", QStringLiteral("Regionalbank"));
        type(s, "txtBNK_Location", QStringLiteral("8800 Thalwil"));
        type(s, "txtCRE_Name", QStringLiteral("Garage Zürichsee"));
        type(s, "txtCRE_Location", QStringLiteral("8800 Thalwil"));
        type(s, "txtPAY_AmountCHF", QStringLiteral("120"));
        // The leading zero counts: 120 and 05 make 120.05. A reopened slip that lost the zero and
        // saved 120.50 would show up in the comparison of the row.
        type(s, "txtAmountCents", QStringLiteral("05"));
    };
    const Fill redClearing = [](FPayFrame&, QWidget* s) {
        type(s, "txtCRE_BankAccountNr", QStringLiteral("CH9300762011623852957"));
        // Only the clearing number names the bank here; its name and place are not typed, whereas
        // redViaPostalBank types both and gives no clearing number.
        type(s, "txtBNK_ClearingNr", QStringLiteral("700"));
        type(s, "txtCRE_Name", QStringLiteral("Garage Zürichsee"));
        type(s, "txtCRE_Location", QStringLiteral("8800 Thalwil"));
        type(s, "txtPAY_AmountCHF", QStringLiteral("64"));
        type(s, "txtAmountCents", QStringLiteral("50"));
    };
    rows << StoredPayment{"RedPostal", "ES", PostAccount, redPostal};
    rows << StoredPayment{"RedPostalFromBank", "ES", BankAccount, redPostal, false, true};
    rows << StoredPayment{"RedBankViaPostalAccount", "ES", PostAccount, redViaPostalBank};
    rows << StoredPayment{"RedBankByClearing", "ES", BankAccount, redClearing};
    rows << StoredPayment{"RedErroneous", "ES", PostAccount, redViaPostalBank, true};
    // Postal payment instruction: with and without a beneficiary, from either account.
    const Fill instruction = [](FPayFrame&, QWidget* s) {
        type(s, "txtPAY_AmountCHF", QStringLiteral("300.00"));
        type(s, "txtCRE_Name", QStringLiteral("Anna Weber"));
        // The street goes into the second address box while the first stays empty. If saving moved
        // it up a line, the creditor's row would change and the test would fail.
        type(s, "txtCRE_Address2", QStringLiteral("Dorfstrasse 3"));
        type(s, "txtCRE_Location", QStringLiteral("8143 Stallikon"));
        type(s, "txtPAY_Communication1", QStringLiteral("Darlehen"));
    };
    rows << StoredPayment{"InstructionPostal", "ZA", PostAccount, instruction};
    rows << StoredPayment{
        "InstructionBeneficiary", "ZA", PostAccount, [instruction](FPayFrame& f, QWidget* s) {
            // The base filler is captured by copy, because the local variable is gone by the time
            // the test calls this lambda.
            instruction(f, s);
            type(s, "txtPAY_Beneficiary1", QStringLiteral("Hans Weber"));
            type(s, "txtPAY_Beneficiary2", QStringLiteral("8001 Zürich"));
            s->findChild<QCheckBox*>(QStringLiteral("chkPAY_PersonalDelivery"))->setChecked(true);
        }};
    rows << StoredPayment{"InstructionBank", "ZA", BankAccount, instruction};
    // Domestic bank transfer, with and without the salary flag.
    const Fill transfer = [](FPayFrame&, QWidget* s) {
        type(s, "txtPAY_AmountCHF", QStringLiteral("75.00"));
        type(s, "txtCRE_BankAccountNr", QStringLiteral("CH6900700110001234567"));
        type(s, "txtCRE_Name", QStringLiteral("Garage Zürichsee AG"));
        type(s, "txtCRE_Location", QStringLiteral("8800 Thalwil"));
        type(s, "txtBNK_ClearingNr", QStringLiteral("700"));
        type(s, "txtPAY_Communication1", QStringLiteral("Service"));
    };
    rows << StoredPayment{"TransferFromBank", "BANK", BankAccount, transfer};
    // Same filler and account as TransferFromBank; only the salary flag passed to add() differs.
    rows << StoredPayment{"TransferSalary", "BANK", BankAccount, transfer, false, true};
    rows << StoredPayment{"TransferFromPostal", "BANK", PostAccount, transfer};
    rows << StoredPayment{"TransferErroneous", "BANK", BankAccount, transfer, true};
    // Foreign slip: CHF, EUR and another currency, each service of the postal account, the
    // bank by address or SWIFT code from the bank account.
    rows << StoredPayment{"ForeignPostalAccountEUR", "AUS", PostAccount,
                          foreignPostal(u'P', "AT", "EUR", "100")};
    // The payment is in CHF while the filler still sets the recipient's currency to EUR. This is
    // the one foreignPostal row where the two differ, so it would reveal a save that copies one
    // over the other.
    rows << StoredPayment{"ForeignPostalBankCHF", "AUS", PostAccount,
                          foreignPostal(u'B', "AT", "CHF", "250")};
    rows << StoredPayment{"ForeignPostalBankEUR", "AUS", PostAccount,
                          foreignPostal(u'B', "AT", "EUR", "1000")};
    rows << StoredPayment{"ForeignPostalCashEUR", "AUS", PostAccount,
                          foreignPostal(u'C', "AT", "EUR", "200")};
    rows << StoredPayment{"ForeignBankAddressCHF", "AUS", BankAccount,
                          foreignBank(false, "CHF", "300")};
    rows << StoredPayment{"ForeignBankAddressEUR", "AUS", BankAccount,
                          foreignBank(false, "EUR", "100")};
    rows << StoredPayment{"ForeignBankSwiftEUR", "AUS", BankAccount,
                          foreignBank(true, "EUR", "200")};
    rows << StoredPayment{"ForeignBankSwiftUSD", "AUS", BankAccount,
                          foreignBank(true, "USD", "1000")};
    rows << StoredPayment{"ForeignErroneousEUR", "AUS", BankAccount,
                          foreignBank(true, "EUR", "100"), true};
    // The bank given by name and address alone, from either account.
    const auto byName = [](bool postal) -> Fill {
        return [=](FPayFrame& f, QWidget* slip) {
            // The box must really be on offer in the dialog before it is ticked, since
            // setChecked() would also work on a hidden one. The tick is what creates the template
            // that intoTemplates checks for.
            ASSERT_TRUE(f.chkPTM()->isVisibleTo(&f));
            f.chkPTM()->setChecked(true);
            ctlAUS* aus = foreign(slip);
            ASSERT_NE(aus, nullptr);
            // Only the slip on the postal account is given a service, a country and a recipient's
            // currency. From the bank account these steps are left out, as they are in
            // foreignBank.
            if (postal) {
                aus->ChooseService(u'B');
                aus->ChooseCountry(QStringLiteral("FR"));
            }
            aus->ChooseCurrency(QStringLiteral("EUR"));
            if (postal)
                aus->ChooseRecipientCurrency(QStringLiteral("EUR"));
            type(slip, "txtPAY_Amount", QStringLiteral("250"));
            // What the DTA file holds of an account is shorter than a French IBAN.
            type(slip, "txtCRE_AccountNr",
                 postal ? QStringLiteral("FR7630006000011234567890189")
                        : QStringLiteral("NL91ABNA0417164300"));
            type(slip, "txtCRE_Name", QStringLiteral("Dupont SA"));
            type(slip, "txtCRE_Location", QStringLiteral("Paris"));
            // Name and place are all the slip learns of the bank: no clearing number and no SWIFT
            // code is typed, so saving again has no code by which to recognise the stored bank
            // row.
            type(slip, "txtBNK_Name", QStringLiteral("BNP Paribas"));
            type(slip, "txtBNK_Location", QStringLiteral("75009 Paris"));
        };
    };
    // The final true is intoTemplates; the nullptr before it keeps the payment on the dialog path.
    // The template shares the creditor, so a save that rewrote or replaced that row would affect
    // the template too.
    rows << StoredPayment{
        "ForeignPostalBankByName", "AUS", PostAccount, byName(true), false, false, nullptr, true};
    rows << StoredPayment{
        "ForeignBankByName", "AUS", BankAccount, byName(false), false, false, nullptr, true};
    // A bank of the bank list whose name is longer than the slip's bank boxes.
    const Fill redLongBankName = [](FPayFrame&, QWidget* s) {
        type(s, "txtCRE_BankAccountNr", QStringLiteral("CH5604835012345678009"));
        // The long name is not typed here. It comes from the bank list through this clearing
        // number, and the save must not write a shortened form back to the list.
        type(s, "txtBNK_ClearingNr", QStringLiteral("8243"));
        type(s, "txtCRE_Name", QStringLiteral("Atelier Rhône"));
        type(s, "txtCRE_Location", QStringLiteral("1207 Genève"));
        type(s, "txtPAY_AmountCHF", QStringLiteral("310"));
        type(s, "txtAmountCents", QStringLiteral("00"));
    };
    const Fill transferLongBankName = [](FPayFrame&, QWidget* s) {
        type(s, "txtPAY_AmountCHF", QStringLiteral("420.00"));
        type(s, "txtCRE_BankAccountNr", QStringLiteral("CH5604835012345678009"));
        type(s, "txtCRE_Name", QStringLiteral("Atelier Rhône"));
        type(s, "txtCRE_Location", QStringLiteral("1207 Genève"));
        type(s, "txtBNK_ClearingNr", QStringLiteral("8243"));
    };
    rows << StoredPayment{"RedLongBankName", "ES", BankAccount, redLongBankName};
    rows << StoredPayment{"TransferLongBankNameFromBank", "BANK", BankAccount,
                          transferLongBankName};
    rows << StoredPayment{"TransferLongBankNameFromPostal", "BANK", PostAccount,
                          transferLongBankName};
    // Bank cheque: CHF, EUR and another currency.
    rows << StoredPayment{"ChequeCHF", "BAC", BankAccount, cheque("CHF", "320.50")};
    rows << StoredPayment{"ChequeEUR", "BAC", BankAccount, cheque("EUR", "100")};
    rows << StoredPayment{"ChequeUSD", "BAC", BankAccount, cheque("USD", "1000")};
    rows << StoredPayment{"ChequeErroneousEUR", "BAC", BankAccount, cheque("EUR", "200"), true};
    // International payment instruction: shown in its form, saved with its kind.
    rows << StoredPayment{
        "InternationalInstruction",
        "IPI",
        BankAccount,
        {},
        false,
        false,
        "INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_CurrencyCode, PAY_Type, "
        "PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, "
        "PAY_Communication1, PAY_Beneficiary1, PAY_Beneficiary2, PAY_UUID, PAY_IsBookable) "
        "SELECT 2, CRE_Id, 'EUR', 8, 200, 3, '2027-01-05 00:00:00', 0, 450.25, 0, 'Lieferung', "
        "'', '', 'IPI-1', 0 FROM Creditors WHERE CRE_Name = 'Lieferant GmbH'"};
    // A postal payment abroad to a bank account whose bank the bank list knows by its BIC alone
    // (as an import stores it): shown with that BIC, saved unchanged.
    rows << StoredPayment{
        "ForeignPostalBankKnownByItsBicAlone",
        "AUS",
        PostAccount,
        {},
        false,
        false,
        "INSERT INTO Banks (BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, "
        "BNK_Address2, BNK_ZIP, BNK_City, BNK_SWIFT, BNK_Foreign, BNK_Invalid) VALUES (NULL, "
        "NULL, 'Commerzbank AG', 'Kaiserplatz', '', 0, 'Frankfurt am Main', 'COBADEFFXXX', -1, "
        "0);"
        "INSERT INTO Creditors (CRE_ClientId, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr, "
        "CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) SELECT 1, "
        "MAX(BNK_Id), NULL, 'DE89370400440532013000', 'Hans Bauer', 'Hauptstrasse 1', '', 0, "
        "'Frankfurt', -1 FROM Banks;"
        "INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_CountryCode, PAY_CurrencyCode, "
        "PAY_CurrencyCodeRecipient, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, "
        "PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_Communication1, PAY_Communication2, "
        "PAY_Communication3, PAY_Communication4, PAY_Beneficiary1, PAY_Beneficiary2, PAY_UUID, "
        "PAY_IsBookable) SELECT 1, MAX(CRE_Id), 'DE', 'EUR', 'EUR', 4, 141, 3, "
        "'2027-01-05 00:00:00', 0, 250, 0, 'Rechnung 4711', '', '', '', '', '', 'VELT-1', 0 "
        "FROM Creditors"};
    // Payments whose bank the last version stored with a BIC as it was typed, in small letters
    // or with blanks: OK without a change leaves the bank row as it is.
    const auto oldSpelling = [](const char* bank, const char* payment) {
        // Joins three statements with ";" in an order that must stay: each later one finds its
        // parent through MAX(BNK_Id) or MAX(CRE_Id). This relies on the row just inserted having
        // the highest id.
        return QByteArray(bank) +
               ";INSERT INTO Creditors (CRE_ClientId, CRE_BankId, CRE_PostAccountNr, "
               "CRE_BankAccountNr, CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, "
               "CRE_Foreign) SELECT 1, MAX(BNK_Id), NULL, 'AT611904300234573201', 'Wien Handel', "
               "'Graben 1', '', 0, 'Wien', -1 FROM Banks;" +
               payment;
    };
    // From here to the end of the function this name hides the filler foreignPostal(), so rows
    // that call the filler must stay above. %1 is the PAY_SubType, filled in on a copy for each
    // row.
    static const QByteArray foreignPostal =
        "INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_CountryCode, PAY_CurrencyCode, "
        "PAY_CurrencyCodeRecipient, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, "
        "PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_Communication1, PAY_Communication2, "
        "PAY_Communication3, PAY_Communication4, PAY_Beneficiary1, PAY_Beneficiary2, PAY_UUID, "
        "PAY_IsBookable) SELECT 1, MAX(CRE_Id), 'AT', 'EUR', 'EUR', 4, %1, 3, "
        "'2027-01-05 00:00:00', 0, 250, 0, 'Rechnung 4711', '', '', '', '', '', 'OLD-1', 0 "
        "FROM Creditors";
    // Hides the filler foreignBank() in the same way. This payment belongs to debitor 2 and
    // carries the instruction OUR; the postal one above belongs to debitor 1 and has a country and
    // a recipient's currency instead.
    static const QByteArray foreignBank =
        "INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_CurrencyCode, PAY_Type, "
        "PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, "
        "PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, "
        "PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, "
        "PAY_Beneficiary1, PAY_Beneficiary2, PAY_UUID, PAY_IsBookable) SELECT 2, MAX(CRE_Id), "
        "'EUR', 4, %1, 3, '2027-01-05 00:00:00', 0, 200, 0, 'Rechnung 4711', '', '', '', 'OUR', "
        "'', '', '', '', '', 'OLD-2', 0 FROM Creditors";
    // Puts the BIC into BNK_SWIFT and leaves the clearing number NULL. Here %1 stands inside
    // quotes, because it is replaced by text and not by a number.
    const char* bicOnly = "INSERT INTO Banks (BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, "
                          "BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_SWIFT, BNK_Foreign, "
                          "BNK_Invalid) VALUES (NULL, NULL, 'Bank Austria', '', '', 0, 'Wien', "
                          "'%1', -1, 0)";
    // The opposite case: the same kind of code stands in BNK_ClearingNr, and BNK_SWIFT is NULL.
    const char* byCode = "INSERT INTO Banks (BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, "
                         "BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_SWIFT, BNK_Foreign, "
                         "BNK_Invalid) VALUES ('%1', NULL, 'Bank Austria', '', '', 0, 'Wien', "
                         "NULL, -1, 0)";
    // StoredPayment holds only a raw pointer to its SQL, so the built text needs an owner that
    // outlives this function; hence static. When the list grows, the QByteArray objects may move
    // but their character buffers stay, so pointers handed out earlier remain valid.
    static QList<QByteArray> keep;
    const auto stored = [&](const char* name, const QByteArray& sql) {
        keep << sql;
        // Tag and account only fill their places here, even for the payments of debitor 2: the
        // test does not read them when insertSql is set. The pointer is taken from the kept copy,
        // not from the parameter, which may be a temporary.
        rows << StoredPayment{name, "AUS", PostAccount, {}, false, false, keep.last().constData()};
    };
    stored("OldBicSpellingForeignPostalSwift",
           oldSpelling(QByteArray(bicOnly).replace("%1", "bkau atww"),
                       QByteArray(foreignPostal).replace("%1", "144")));
    // The long form of eleven letters, small but without blanks, so that letter case is tested
    // apart from spacing.
    stored("OldBicSpellingForeignPostalBicOnly",
           oldSpelling(QByteArray(bicOnly).replace("%1", "bkauatwwxxx"),
                       QByteArray(foreignPostal).replace("%1", "141")));
    stored("OldBicSpellingForeignPostalCode",
           oldSpelling(QByteArray(byCode).replace("%1", "bkau atww"),
                       QByteArray(foreignPostal).replace("%1", "141")));
    stored("OldBicSpellingForeignBankSwift",
           oldSpelling(QByteArray(bicOnly).replace("%1", "bkau atww"),
                       QByteArray(foreignBank).replace("%1", "244")));
    // Capitals with blanks, the reverse of the case above: here only the spacing differs from the
    // compact form, and the code stands in the clearing number column.
    stored("OldBicSpellingForeignBankCode",
           oldSpelling(QByteArray(byCode).replace("%1", "BKAU ATWW XXX"),
                       QByteArray(foreignBank).replace("%1", "241")));
    // A domestic transfer, so both bank and creditor have their foreign flag at 0 and the 75
    // stands in PAY_AmountCHF. The foreign rows above keep their amount in PAY_AmountFC.
    stored("OldBicSpellingDomesticSwift",
           "INSERT INTO Banks (BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, "
           "BNK_Address2, BNK_ZIP, BNK_City, BNK_SWIFT, BNK_Foreign, BNK_Invalid) VALUES (NULL, "
           "NULL, 'Zürcher Kantonalbank', '', '', 8001, 'Zürich', 'zkbk chzz 80a', 0, 0);"
           "INSERT INTO Creditors (CRE_ClientId, CRE_BankId, CRE_BankAccountNr, CRE_Name, "
           "CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) SELECT 1, MAX(BNK_Id), "
           "'CH9300762011623852957', 'Garage Zürichsee', '', '', 8800, 'Thalwil', 0 FROM Banks;"
           "INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_CurrencyCode, PAY_Type, "
           "PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, "
           "PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, "
           "PAY_Beneficiary1, PAY_Beneficiary2, PAY_UUID, PAY_IsBookable) SELECT 1, "
           "MAX(CRE_Id), 'CHF', 7, 172, 3, '2027-01-05 00:00:00', 75, 0, -1, 'Service', '', '', "
           "'', '', '', 'OLD-3', 0 FROM Creditors");
    return rows;
}

// GoogleTest creates a new fixture for each payment in the list, so DemoEntry::setUp() and
// tearDown() run around every single row.
class EditPaymentsResaveTest : public DemoEntry, public ::testing::TestWithParam<StoredPayment> {
protected:
    void SetUp() override { DemoEntry::setUp(); }
    void TearDown() override { DemoEntry::tearDown(); }
};

// The same set-up on a plain Test, because this test has no parameter; it goes through its own
// short list of slips within one set-up.
class EditPaymentsLongTextTest : public DemoEntry, public ::testing::Test {
protected:
    void SetUp() override { DemoEntry::setUp(); }
    void TearDown() override { DemoEntry::tearDown(); }
};

// Takes the payment's row and all rows of the database before the change and again after it. The
// payment is then compared column by column, with its few allowed differences, and everything else
// has to be identical.
TEST_P(EditPaymentsResaveTest, ChangeAndOkKeepTheWholeRow) {
    const StoredPayment& p = GetParam();
    // Created before the payment is entered, so that messages raised by add() can be printed if it
    // fails.
    ScopedMessageAnswers answers;
    long id = 0;
    if (p.insertSql) {
        // The text is cut at every semicolon, so no value in insertSql may contain one. It is read
        // as UTF-8 because of names such as Zürich.
        for (const QString& statement :
             QString::fromUtf8(p.insertSql).split(u';', Qt::SkipEmptyParts))
            exec(statement);
        id = lastPaymentId();
    } else {
        id = add(p.tag, p.debitAccount, p.fill, p.salary);
    }
    ASSERT_NE(id, 0) << messages(answers);
    // Must come before the snapshots, so that they hold the erroneous state. Only PAY_State may
    // differ later; the two columns cleared here have to stay as they are through Change... and
    // OK.
    if (p.erroneous)
        exec(QStringLiteral("UPDATE Payments SET PAY_State = 5, PAY_SubOrderId = NULL, "
                            "PAY_HostId = NULL WHERE PAY_Id = %1")
                 .arg(id));
    const QMap<QString, QString> stored = paymentRow(id);
    ASSERT_FALSE(stored.isEmpty());
    const QMap<QString, QString> database = everyRow();
    // Makes sure the tick really led to exactly one template with the payment's creditor.
    // Otherwise the later comparison would say nothing about templates. The result reads "1:1", a
    // prefix before the colon and then the count.
    if (p.intoTemplates)
        ASSERT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM PmntTemplates INNER JOIN Payments ON "
                                     "PTM_CreditorId = PAY_CreditorId WHERE PAY_Id = %1")
                          .arg(id))
                      .first(),
                  QStringLiteral("1:1"));

    ASSERT_TRUE(changeAndOk(id));
    EXPECT_EQ(window->DialogResult(), 1);
    // Saving an untouched payment must not raise any question or warning, not even one that was
    // answered automatically.
    EXPECT_EQ(answers.count(), 0) << messages(answers);

    const QMap<QString, QString> saved = paymentRow(id);
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        const QString& column = it.key();
        if (column == QLatin1String("PAY_UUID")) {
            // Every save gives the payment a new identifier.
            EXPECT_NE(saved.value(column), it.value());
            continue;
        }
        QString expected = it.value();
        // Releasing takes the state from 5 to 3, so "1:5" in the snapshot becomes "1:3" here. For
        // a payment that is not erroneous, the state has to stay as stored.
        if (p.erroneous && column == QLatin1String("PAY_State"))
            expected = QStringLiteral("1:3"); // released again
        // Converted to std::string so that GoogleTest prints readable text when the values differ.
        EXPECT_EQ(saved.value(column).toStdString(), expected.toStdString())
            << column.toStdString();
    }
    // Confirms that the payment really was in state 5 before OK. If the UPDATE had not taken
    // effect, the check for state 3 above could pass without any release.
    if (p.erroneous)
        EXPECT_EQ(stored.value(QStringLiteral("PAY_State")), QStringLiteral("1:5"));
    // Nothing else of the database changes: no beneficiary, bank or bank-list row is written,
    // copied or cut, and the payment's template keeps what it has.
    const QMap<QString, QString> now = everyRow();
    // The payment's own row is left out of the comparison below: it has been checked column by
    // column, and its new PAY_UUID alone would make it differ.
    const QString own = QStringLiteral("Payments#") + QString::number(id);
    // Finds changed and deleted rows alike, because value() returns an empty string for a key that
    // is gone. Rows that were added are not seen here; the second loop looks for them from the
    // other side.
    for (auto it = database.constBegin(); it != database.constEnd(); ++it) {
        if (it.key() != own) {
            EXPECT_EQ(now.value(it.key()).toStdString(), it.value().toStdString())
                << it.key().toStdString();
        }
    }
    for (auto it = now.constBegin(); it != now.constEnd(); ++it)
        EXPECT_TRUE(database.contains(it.key()))
            << "added: " << it.key().toStdString() << " " << it.value().toStdString();
}

// A bank of the bank list whose name is longer than the slip's bank boxes is shown whole when
// the payment is opened, on either debit account.
TEST_F(EditPaymentsLongTextTest, ABankListNameLongerThanItsBoxIsShownWhole) {
    // Must match the bank list's entry for clearing number 8243, at 40 characters. The query after
    // add() checks this for each slip, so altered demo data or a name cut on saving can be told
    // from a name cut on display.
    const QString name = QStringLiteral("Crédit Agricole Financements (Suisse) SA");
    const struct {
        const char* what;
        const char* tag;
        QString debitAccount;
        Fill fill;
    } slips[] = {
        {"red slip from the bank account", "ES", BankAccount,
         [](FPayFrame&, QWidget* s) {
             type(s, "txtCRE_BankAccountNr", QStringLiteral("CH5604835012345678009"));
             // The clearing number is the only bank detail typed in either slip, so the name shown
             // later can only come from the stored bank.
             type(s, "txtBNK_ClearingNr", QStringLiteral("8243"));
             type(s, "txtCRE_Name", QStringLiteral("Atelier Rhône"));
             type(s, "txtCRE_Location", QStringLiteral("1207 Genève"));
             type(s, "txtPAY_AmountCHF", QStringLiteral("310"));
         }},
        {"bank transfer", "BANK", PostAccount,
         [](FPayFrame&, QWidget* s) {
             type(s, "txtPAY_AmountCHF", QStringLiteral("420.00"));
             type(s, "txtCRE_BankAccountNr", QStringLiteral("CH5604835012345678009"));
             type(s, "txtCRE_Name", QStringLiteral("Atelier Rhône"));
             type(s, "txtCRE_Location", QStringLiteral("1207 Genève"));
             type(s, "txtBNK_ClearingNr", QStringLiteral("8243"));
         }},
    };
    // Both slips are entered in the same database, so the second time the grid also holds the
    // first payment. That is why the row is looked up by id below.
    for (const auto& slip : slips) {
        ScopedMessageAnswers answers;
        const long id = add(slip.tag, slip.debitAccount, slip.fill);
        ASSERT_NE(id, 0) << slip.what << messages(answers);
        EXPECT_EQ(
            row(QStringLiteral("SELECT BNK_Name FROM Banks WHERE BNK_ClearingNr = '8243'")).first(),
            QStringLiteral("3:") + name)
            << slip.what;
        window->RefreshPayments(true);
        // Brings the commands up to date with the refreshed grid. A disabled Qt button ignores
        // click(), and then the dialog would not open and shown would stay empty.
        window->SetCommandState(window->RowCount(0));
        ListGrid* grid = window->grid(0);
        auto& rs = window->recordset(0);
        for (int r = 0; r < grid->Rows(); ++r) {
            // The bookmark belongs to the grid's current row, so the row is made current first,
            // then the recordset is moved to its bookmark and PAY_Id is read there. On a match,
            // this row becomes the only one selected for the change command.
            grid->SetCurrentRow(r);
            rs->SetBookmark(grid->Bookmark());
            if (rs->Value(QStringLiteral("PAY_Id")).toLong() == id) {
                grid->SelBookmarksRemoveAll();
                grid->SelBookmarksAdd(grid->Bookmark());
                break;
            }
        }
        QString shown;
        // Has to be set up before the click below, because the callback does its work while the
        // dialog is open. Cancel closes the dialog without saving, so the payment stays as stored.
        inDialog([&shown](FPayFrame& f) {
            // text() returns all that the box holds, even what lies beyond its visible width, so
            // the comparison fails for a name cut by a length limit but not for one that merely
            // needs scrolling.
            shown = f.PayEntry()->findChild<QLineEdit*>(QStringLiteral("txtBNK_Name"))->text();
            f.cmdCancel()->click();
        });
        window->cmdModify()->click();
        EXPECT_EQ(shown, name) << slip.what;
    }
}

INSTANTIATE_TEST_SUITE_P(EverySlip, EditPaymentsResaveTest, ::testing::ValuesIn(storedPayments()),
                         [](const ::testing::TestParamInfo<StoredPayment>& info) {
                             // GoogleTest appends this name to the suite and test name, so a
                             // single payment can be run with a filter such as *BluePostal.
                             return std::string(info.param.name);
                         });

} // namespace resave
