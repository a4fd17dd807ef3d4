// The field catalogue against the export records of a real database: every field's column,
// dBase name, kind and width, the offer rules, the ESR user fields, and the two text
// procedures the writers share.

#include "ExportFieldCatalogue.h"
#include "ExportFieldReader.h"
#include "ExportTestSupport.h"
#include "JetRecordset.h"
#include "MExportFieldValues.h"
#include "MExportQueries.h"

#include <gtest/gtest.h>

using namespace ExportFieldCatalogue;
using K = ExportFieldKind;

namespace {

// One row a reader is checked against. The width is compared for Text alone, so the 0 of the other
// kinds is a filler and no expectation.
struct Expected {
    int number;
    const char* column;
    const char* dbase;
    K kind;
    int width; // of text fields
};

// Columns, dBase names, kinds and widths as the schema declares them.
const Expected kPaymentFields[] = {
    {1, "USD_AccountNr", "DEB_Accnt", K::Text, 24},
    {2, "USD_Description1", "DEB_Descr1", K::Text, 30},
    {3, "USD_Name", "DEB_Name", K::Text, 20},
    {4, "USD_Address1", "DEB_Addr1", K::Text, 20},
    {5, "USD_Address2", "DEB_Addr2", K::Text, 20},
    {6, "USD_ZIP", "DEB_ZIP", K::Integer, 0},
    {7, "USD_City", "DEB_City", K::Text, 20},
    {8, "USD_Saldo", "DEB_Saldo", K::Text, 50},
    {9, "USD_SaldoDateTime", "DEB_SldDat", K::Date, 0},
    {10, "CRE_PostAccountNr", "CRE_PstAct", K::Text, 11},
    {11, "CRE_BankAccountNr", "CRE_BnkAct", K::Text, 35},
    {12, "CRE_Name", "CRE_Name", K::Text, 50},
    {13, "CRE_Address1", "CRE_Addr1", K::Text, 35},
    {14, "CRE_Address2", "CRE_Addr2", K::Text, 35},
    {15, "CRE_ZIP", "CRE_ZIP", K::Integer, 0},
    {16, "CRE_City", "CRE_City", K::Text, 50},
    {17, "BNK_ClearingNr", "BNK_PAcCNr", K::Text, 15}, // larger of clearing 15 and postal 11
    {18, "BNK_Name", "BNK_Name", K::Text, 50},
    {19, "BNK_Address1", "BNK_Addr1", K::Text, 50},
    {20, "BNK_Address2", "BNK_Addr2", K::Text, 50},
    {21, "BNK_ZIP", "BNK_ZIP", K::Integer, 0},
    {22, "BNK_City", "BNK_City", K::Text, 50},
    {23, "PAY_CurrencyCodeRecipient", "PAY_CurRcp", K::Text, 3},
    {24, "CTY_Name", "CTY_Name", K::Text, 50},
    {25, "PAY_CurrencyCode", "PAY_CurCod", K::Text, 3},
    {26, "BOK_Text", "BOK_Text", K::Text, 16},
    {27, "SCT_Text", "SCT_Text", K::Text, 24},
    {28, "PAY_DueDate", "PAY_DueDat", K::Date, 0},
    {29, "PAY_AmountCHF", "PAY_AmtCHF", K::Currency, 0},
    {30, "PAY_AmountFC", "PAY_AmntFC", K::Currency, 0},
    {31, "PAY_ReferenceNr", "PAY_RefNr", K::Text, 35},
    {32, "PAY_Communication1", "PAY_Comm1", K::Text, 35},
    {33, "PAY_Communication2", "PAY_Comm2", K::Text, 35},
    {34, "PAY_Communication3", "PAY_Comm3", K::Text, 35},
    {35, "PAY_Communication4", "PAY_Comm4", K::Text, 35},
    {36, "PAY_Communication5", "PAY_Comm5", K::Text, 35},
    {37, "PAY_Instruction1", "PAY_Instr1", K::Text, 35},
    {38, "PAY_Instruction2", "PAY_Instr2", K::Text, 35},
    {39, "PAY_Instruction3", "PAY_Instr3", K::Text, 35},
    {40, "PAY_Instruction4", "PAY_Instr4", K::Text, 35},
    {41, "PAY_Beneficiary1", "PAY_Benef1", K::Text, 35},
    {42, "PAY_Beneficiary2", "PAY_Benef2", K::Text, 35},
    {43, "PAY_Salary", "PAY_Salary", K::Boolean, 0},
    {44, "CLI_Name", "CLI_Name", K::Text, 50},
    {45, "CLI_Description", "CLI_Desc", K::Text, 255},
};

// User fields 28 and 29 are absent because the test names just the first of the three. From there
// on position and number part ways: index 26 is field 27, index 27 is field 30.
const Expected kEsrFields[] = {
    {1, "USD_AccountNr", "DEB_Accnt", K::Text, 24},
    {2, "USD_Description1", "DEB_Descr1", K::Text, 30},
    {3, "USD_Name", "DEB_Name", K::Text, 20},
    {4, "USD_Address1", "DEB_Addr1", K::Text, 20},
    {5, "USD_Address2", "DEB_Addr2", K::Text, 20},
    {6, "USD_ZIP", "DEB_ZIP", K::Integer, 0},
    {7, "USD_City", "DEB_City", K::Text, 20},
    {8, "BNK_ClearingNr", "BNK_ClNr", K::Text, 15},
    {9, "BNK_Name", "BNK_Name", K::Text, 50},
    {10, "BNK_Address1", "BNK_Addr1", K::Text, 50},
    {11, "BNK_Address2", "BNK_Addr2", K::Text, 50},
    {12, "BNK_ZIP", "BNK_ZIP", K::Integer, 0},
    {13, "BNK_City", "BNK_City", K::Text, 50},
    {14, "ESI_ESRNr", "ESI_ESRNr", K::Text, 11},
    {15, "ESR_FileDate", "ESR_FilDat", K::Date, 0},
    {16, "ESR_TransactionType", "ESR_TrxTyp", K::Text, 3},
    {17, "ESR_ReferenceNr", "ESR_RefNr", K::Text, 27},
    {18, "ESR_Amount", "ESR_Amount", K::Currency, 0},
    {19, "ESR_TransmitDate", "ESR_TrxDat", K::Date, 0},
    {20, "ESR_ConfirmDate", "ESR_ConDat", K::Date, 0},
    {21, "ESR_DueDate", "ESR_DueDat", K::Date, 0},
    {22, "ESR_CostAmount", "ESR_CstAmt", K::Currency, 0},
    {23, "ESR_Comment", "ESR_Comnt", K::Text, 255},
    {24, "ESR_RejectCode", "ESR_REJ", K::Text, 1},
    {25, "ESR_TransmitReference", "ESR_TrxRef", K::Text, 10},
    {26, "ESR_MicrofilmNr", "ESR_MicrNr", K::Text, 9},
    // user field 1 of account 1 is "Kunden-Nr.": read through the reference number
    {27, "ESR_KundenNr", "ESR_ndenNr", K::Text, 27},
    {30, "CLI_Name", "CLI_Name", K::Text, 50},
    {31, "CLI_Description", "CLI_Desc", K::Text, 255},
};

// Keeps the order of the table. The reader answers by position in this list, so entry i of the
// table and position i of the reader mean the same field.
QList<int> numbers(const Expected* begin, const Expected* end) {
    QList<int> n;
    for (const Expected* e = begin; e != end; ++e)
        n << e->number;
    return n;
}

// GoogleTest creates a new object of this class, and with it a new ExportFixture, for each test
// that uses it.
class ExportFields : public ::testing::Test {
protected:
    // ASSERT macros need a function that returns void, so a failed open is recorded with EXPECT
    // here and each caller stops on its own ASSERT_TRUE(rs).
    std::shared_ptr<JetRecordset> open(const QString& sql) {
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(fixture.db.OpenRecordset(rs, sql, 2)) << sql.toStdString();
        return rs;
    }
    exporttest::ExportFixture fixture;
};

// Runs the whole payment table through one reader over a current-payments query. The numbers run
// from 1 to 45 without a gap, so position i holds field i + 1.
TEST_F(ExportFields, PaymentFieldsHaveTheirColumnsKindsAndWidths) {
    ASSERT_EQ(PaymentFields().size(), PaymentFieldCount);
    auto rs = open(MExportQueries::CurrentPaymentsQuery(0, {}, {}, 1, 7));
    ASSERT_TRUE(rs);
    const NameTables names = InitPaymentExportFields(false);
    ExportFieldReader reader(*rs, ExportTypePayments, false,
                             numbers(std::begin(kPaymentFields), std::end(kPaymentFields)), names);
    // Must stop the test on a mismatch, since the loop below reads 45 positions.
    ASSERT_EQ(reader.Count(), 45);
    for (int i = 0; i < 45; ++i) {
        const Expected& e = kPaymentFields[i];
        // Adds the field number to any failure in this round; the expectations themselves would
        // show just the two differing values.
        SCOPED_TRACE(e.number);
        EXPECT_EQ(reader.ColumnName(i), QString::fromLatin1(e.column));
        EXPECT_EQ(reader.DbaseName(i), QString::fromLatin1(e.dbase));
        EXPECT_EQ(reader.Kind(i), e.kind);
        if (e.kind == K::Text)
            EXPECT_EQ(reader.Width(i), e.width);
    }
}

// For archived payments fields 17 to 22 come from the creditor bank's columns. The name tables are
// indexed by field number, so mid(17, 6) picks exactly these six, while the reader counts from 0
// in its own list: position 0 is field 17 and position 6 is field 23. Asking for field 8 must
// already fail when the reader is constructed, not first when a value is read.
TEST_F(ExportFields, ArchivedPaymentsReadTheCreditorBankColumns) {
    auto rs = open(MExportQueries::ArchivedPaymentsQuery(0, {}, {}, 1));
    ASSERT_TRUE(rs);
    const NameTables names = InitPaymentExportFields(true);
    const QList<int> fields = {17, 18, 19, 20, 21, 22, 23};
    EXPECT_EQ(names.fieldNames.mid(17, 6),
              QStringList({"BNKCRE_ClearingNr", "BNKCRE_Name", "BNKCRE_Address1", "BNKCRE_Address2",
                           "BNKCRE_ZIP", "BNKCRE_City"}));
    // Built once and used for two records: moving the record set changes what Text returns, so the
    // choice of column has to be made at reading time.
    ExportFieldReader reader(*rs, ExportTypePayments, true, fields, names);
    // Archive 501: empty clearing number, so the creditor bank's postal account; sub-type 207
    // takes the payment's currency. Archive 502: clearing number, sub-type 103 the recipient's.
    rs->FindFirst(QStringLiteral("PAY_Id = 501"));
    EXPECT_EQ(reader.Text(0), "80-2-2");
    EXPECT_EQ(reader.Text(1), "Raiffeisen");
    EXPECT_EQ(reader.Text(6), "EUR");
    rs->FindFirst(QStringLiteral("PAY_Id = 502"));
    EXPECT_EQ(reader.Text(0), "230");
    EXPECT_EQ(reader.Text(6), "CHF");
    // Fields 8 and 9 are not there for archived payments.
    EXPECT_THROW(ExportFieldReader(*rs, ExportTypePayments, true, {8}, names), ExportFieldError);
}

// Checks the two fields without a fixed column. Field 17 is the clearing number, or the bank's
// postal account if that number is empty; field 23 is the currency of the payment or of the
// recipient, depending on the sub-type. One reader goes through all the records, so a choice kept
// from the previous record would show up as a wrong value.
TEST_F(ExportFields, FieldSeventeenAndTwentyThreeChooseTheirColumnPerRecord) {
    auto rs = open(MExportQueries::CurrentPaymentsQuery(0, QStringLiteral("PAY_Id"), {}, 1, 7));
    ASSERT_TRUE(rs);
    ExportFieldReader reader(*rs, ExportTypePayments, false, {17, 23},
                             InitPaymentExportFields(false));
    const struct {
        int payId;
        const char* field17;
        const char* field23;
    } rows[] = {
        {1, "", "CHF"},    // postal account: no bank at all
        {3, "700", "CHF"}, // bank 1 has a clearing number
        {6, "230", "EUR"}, // sub-type 212: the payment's currency
    };
    for (const auto& r : rows) {
        rs->FindFirst(QStringLiteral("PAY_Id = %1").arg(r.payId));
        // Without a match the reader would stand on some other record, and the comparisons would
        // say nothing about this payment.
        ASSERT_FALSE(rs->NoMatch());
        EXPECT_EQ(reader.Text(0), QString::fromUtf8(r.field17)) << r.payId;
        EXPECT_EQ(reader.Text(1), QString::fromUtf8(r.field23)) << r.payId;
    }
    // A bank with only a postal account: the postal account is exported.
    fixture.db.Execute(QStringLiteral("UPDATE Banks SET BNK_ClearingNr = '' WHERE BNK_Id = 1;"));
    // The record set was opened before the update, so it is run again to pick up the emptied
    // clearing number. Payment 3 must then be found anew; it gave "700" in the table above and now
    // has to give the postal account.
    rs->Requery();
    rs->FindFirst(QStringLiteral("PAY_Id = 3"));
    EXPECT_EQ(reader.Text(0), "80-151-4");
}

// The ESR counterpart of the payment test, with one named user field. The loop ends at the
// reader's own count, because the numbers in the table have a gap and the last of them, 31, is
// larger than the count of 29.
TEST_F(ExportFields, EsrFieldsHaveTheirColumnsKindsAndWidths) {
    ASSERT_EQ(EsrFields().size(), EsrFieldCount);
    auto rs = open(MExportQueries::EsrExportQuery(1, 1, QDate(), QStringLiteral("ESR_Id")));
    ASSERT_TRUE(rs);
    // Only the first user field has a name, and the column ESR_KundenNr expected for field 27 is
    // derived from it.
    EsrUserFieldNames user = {QStringLiteral("Kunden-Nr."), QString(), QString()};
    const NameTables names = InitEsrExportFields(user);
    ExportFieldReader reader(*rs, ExportTypeEsr, false,
                             numbers(std::begin(kEsrFields), std::end(kEsrFields)), names);
    ASSERT_EQ(reader.Count(), int(std::size(kEsrFields)));
    for (int i = 0; i < reader.Count(); ++i) {
        const Expected& e = kEsrFields[i];
        SCOPED_TRACE(e.number);
        EXPECT_EQ(reader.ColumnName(i), QString::fromLatin1(e.column));
        EXPECT_EQ(reader.DbaseName(i), QString::fromLatin1(e.dbase));
        EXPECT_EQ(reader.Kind(i), e.kind);
        if (e.kind == K::Text)
            EXPECT_EQ(reader.Width(i), e.width);
    }
    // The user field: positions 1 to 6 of the reference as a number.
    rs->MoveFirst();
    EXPECT_EQ(reader.Text(26), "123");
    rs->MoveNext();
    EXPECT_EQ(reader.Text(26), "4711");
}

// A field is offered by its number and its context. Payment fields 8 and 9 need current payments,
// the client fields (44 and 45, for ESR 30 and 31) appear with two clients but not in the default
// context, and an ESR user field needs a name. Numbers outside the catalogue, 0, 46 and 32, are
// refused even where the client fields are offered.
TEST(ExportCatalogue, OfferRules) {
    OfferContext current;
    OfferContext archived;
    archived.archived = true;
    OfferContext clients;
    clients.clientCount = 2;
    OfferContext user;
    // The empty middle name makes field 28 the refused case between two offered ones, which shows
    // that each name counts for its own field.
    user.userFieldNames = {QStringLiteral("Nr 1"), QString(), QStringLiteral("***")};
    // The table holds references to the contexts, so these must be declared before it and live as
    // long as it does.
    const struct {
        int16_t type;
        int number;
        const OfferContext& context;
        bool offered;
    } cases[] = {
        {ExportTypePayments, 8, current, true},   {ExportTypePayments, 9, current, true},
        {ExportTypePayments, 8, archived, false}, {ExportTypePayments, 9, archived, false},
        {ExportTypePayments, 17, archived, true}, {ExportTypePayments, 44, current, false},
        {ExportTypePayments, 45, current, false}, {ExportTypePayments, 44, clients, true},
        {ExportTypePayments, 46, clients, false}, {ExportTypePayments, 0, current, false},
        {ExportTypeEsr, 30, current, false},      {ExportTypeEsr, 31, clients, true},
        {ExportTypeEsr, 27, current, false},      {ExportTypeEsr, 27, user, true},
        {ExportTypeEsr, 28, user, false},         {ExportTypeEsr, 29, user, true},
        {ExportTypeEsr, 32, clients, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOffered(c.type, c.number, c.context), c.offered)
            << c.type << " field " << c.number;
    // The caption is the name as the user typed it, even where no column name can be formed from
    // it.
    EXPECT_EQ(Caption(ExportTypeEsr, 29, user), "***");
}

// The names become column names by dropping what is neither letter nor digit: "Kunden-Nr." leaves
// KundenNr. The dBase name keeps the last six characters of that, ndenNr, which makes ten with the
// prefix ESR_, the longest field name dBase takes. "Nr 1" is short enough to stay whole. If
// nothing usable is left, as with "***" or an empty name, a numbered default steps in.
TEST(ExportCatalogue, EsrUserFieldNames) {
    const struct {
        int field;
        const char* name;
        const char* column;
        const char* dbase;
    } cases[] = {
        {1, "Kunden-Nr.", "ESR_KundenNr", "ESR_ndenNr"}, {1, "Nr 1", "ESR_Nr1", "ESR_Nr1"},
        {1, "***", "ESR_UserField1", "ESR_UsrFd1"},      {2, "", "ESR_UserField2", "ESR_UsrFd2"},
        {3, "Rechnung", "ESR_Rechnung", "ESR_chnung"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EsrUserFieldColumn(c.field, QString::fromUtf8(c.name)), c.column) << c.name;
        EXPECT_EQ(EsrUserFieldDbaseName(c.field, QString::fromUtf8(c.name)), c.dbase) << c.name;
    }
    const NameTables t = InitEsrExportFields({QStringLiteral("Kunden-Nr."), {}, {}});
    // Indices 0 to 31 let the ESR field number serve directly as the index: the user fields 1 to 3
    // stand at 27 to 29.
    ASSERT_EQ(t.fieldNames.size(), 32);
    EXPECT_EQ(t.fieldNames[27], "ESR_KundenNr");
    EXPECT_EQ(t.fieldNames[28], "ESR_UserField2");
    EXPECT_EQ(t.dbaseNames[29], "ESR_UsrFd3");
}

// The text is trimmed on both sides first and then filled with blanks or cut to n characters: "
// 12 " becomes "12" and then "12" with three blanks. Blanks inside stay, as in "a b ". The cut
// counts characters and not UTF-8 bytes, so "Zürcher" keeps five letters including the ü, and n =
// 0 gives an empty text.
TEST(ExportFieldValues, PadField) {
    const struct {
        const char* text;
        int n;
        const char* result;
    } cases[] = {
        {"  12 ", 5, "12   "}, {"Zürcher", 5, "Zürch"}, {"", 3, "   "},
        {"abc", 3, "abc"},     {"abc", 0, ""},          {" a b ", 4, "a b "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MExportFieldValues::PadField(QString::fromUtf8(c.text), c.n),
                  QString::fromUtf8(c.result))
            << c.text;
}

// A dBase field descriptor has 11 bytes for the name, filled up with zeros. "DEB_ZIP" has 7
// characters and gets 4 zeros, " CLI_Name " is trimmed to 8 and gets 3, and a name of 14 letters
// is cut to 11 with no zero after it.
TEST(ExportFieldValues, DbaseFieldName) {
    const struct {
        const char* name;
        // Held as a QString because a C string would end at its first zero character, and the
        // zeros are part of what is compared.
        QString result;
    } cases[] = {
        {"PAY_DueDat", QStringLiteral("PAY_DueDat") + QChar(0)},
        {"DEB_ZIP", QStringLiteral("DEB_ZIP") + QString(4, QChar(0))},
        {" CLI_Name ", QStringLiteral("CLI_Name") + QString(3, QChar(0))},
        {"ABCDEFGHIJKLMN", QStringLiteral("ABCDEFGHIJK")},
        {"", QString(11, QChar(0))},
    };
    for (const auto& c : cases) {
        const QString name = MExportFieldValues::DbaseFieldName(QString::fromLatin1(c.name));
        EXPECT_EQ(name.size(), 11);
        EXPECT_EQ(name, c.result) << c.name;
    }
}

// Takes length characters from start, counted from 1, skips blanks and stops at the first other
// character that is no digit. The digits are then read as a number, so "0000012345" gives 12345
// and a part without digits gives "0". A start or length of 0 gives an empty text instead. Beyond
// 15 digits the number is rounded: 1.23456789012345|6789 ends in 346 with the exponent 18.
TEST(ExportFieldValues, EsrUserFieldText) {
    const struct {
        const char* reference;
        int start;
        int length;
        const char* text;
    } cases[] = {
        {"00000123450000", 1, 10, "12345"},
        {"000000", 1, 6, "0"},    // zeros only
        {"123", 5, 3, "0"},       // starts beyond the end
        {"12345", 4, 10, "45"},   // shorter at the end
        {"1 2 3x9", 1, 7, "123"}, // blanks skipped, stops at the letter
        {"", 1, 5, "0"},          // no reference
        {"1234567890123456789", 1, 19, "1.23456789012346E+18"}, // beyond 15 digits
        {"123", 0, 3, ""},                                      // no usable start position
        {"123", 1, 0, ""},                                      // no usable length
    };
    for (const auto& c : cases)
        EXPECT_EQ(MExportFieldValues::EsrUserFieldText(QString::fromLatin1(c.reference), c.start,
                                                       c.length),
                  QString::fromLatin1(c.text))
            << c.reference << " " << c.start << " " << c.length;
}

} // namespace

namespace {

// In the stored text a comma ends each number instead of separating two, which is why "1,2,3"
// yields just 1 and 2. Pieces that do not fit are skipped without giving up the rest, the order is
// kept, and of a repeated number the first place counts.
TEST(ExportCatalogue, StoredFieldListText) {
    const struct {
        const char* text;
        QList<int> numbers;
    } cases[] = {
        {"28,29,1,", {28, 29, 1}}, {"", {}},
        {"1,2,3", {1, 2}},       // the last number has no comma after it
        {"5,x,7,", {5, 7}},      // not a number
        {"0,46,45,-1,", {45}},   // outside 1..45
        {"3,3,4,3,", {3, 4}},    // given twice
        {" 8 ,9,,", {8, 9}},     // blanks around a number, an empty piece
        {"99999999999,2,", {2}}, // too large for a number
    };
    // The second argument is the upper bound: with 45 payment fields, 45 is still taken and 46 is
    // not.
    for (const auto& c : cases)
        EXPECT_EQ(ParseFieldList(QString::fromLatin1(c.text), PaymentFieldCount), c.numbers)
            << c.text;
    // The written form ends in a comma as well, so the parser gets back all the numbers, the last
    // one included.
    EXPECT_EQ(FieldListText({28, 29, 1}), "28,29,1,");
    EXPECT_EQ(FieldListText({}), "");
}

} // namespace
