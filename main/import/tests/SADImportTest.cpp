// SAD files of both record forms imported into a small database, and the completion steps
// the import shares with the other layouts: the DTA debit account's second lookup, booking
// texts, the DTA conversion setting.
#include "CExternalOrders.h"
#include "ImportTestSupport.h"
#include "JetRecordset.h"
#include "ScopedMessageAnswers.h"
#include "TestDatabase.h"
#include "clsDTATransfer.h"
#include "clsDatabase.h"
#include "clsEZAGTransfer.h"
#include "clsRegistry.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QCryptographicHash>
#include <QFile>

#include <cctype>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}
QString formattedReference(const QByteArray& reference) {
    QString text = QString::fromLatin1(reference);
    return modCheck::FormatESRReference(text);
}

// A 27-digit ESR reference with its check digit.
QByteArray esrReference(const QByteArray& digits26) {
    const QString d = QString::fromLatin1(digits26);
    return digits26 + QByteArray::number(modCheck::CheckDigitMod10(d + u'0'));
}

// SAD 700: every record begins with "036"; the header has "000000" at 10.
RecordBytes sadHeader(const QByteArray& account = "800123456") {
    return RecordBytes(700).put(
        {{1, "036"}, {4, "240320"}, {10, "000000"}, {16, account}, {36, "00"}});
}
RecordBytes sad(const QByteArray& type, int number) {
    return RecordBytes(700).put({{1, "036"},
                                 {4, "240320"},
                                 {36, type},
                                 {38, QByteArray::number(number).rightJustified(6, '0')}});
}
// A red slip to a postal account.
RecordBytes sadRed(int number, const QByteArray& units = "000000012",
                   const QByteArray& cents = "50") {
    return sad("05", number)
        .put({{51, units},
              {60, cents},
              {62, "800001514"},
              {126, "Kraftwerk AG"},
              {156, "Postfach"},
              {216, "300000"},
              {222, "Bern"},
              {374, "Rechnung 7"},
              {402, "Kunde 12"}});
}
RecordBytes sadESR(int number, const QByteArray& booking) {
    return sad("08", number)
        .put({{53, "010023451"},
              {62, "00000100"},
              {70, "00"},
              {72, esrReference("21000000000000000000000001")},
              {99, booking}});
}
RecordBytes sadOrder(int number) {
    return sad("11", number)
        .put({{51, "000000200"},
              {60, "00"},
              {107, "1"},
              {126, "Anna Weber"},
              {156, "Dorfstrasse 3"},
              {216, "814300"},
              {222, "Stallikon"},
              {246, "Anna Weber-Meier"},
              {336, "814300"},
              {342, "Uetliberg"}});
}
// A foreign payment to a bank account: currency and country by their SAD numbers.
RecordBytes sadForeign(int number, const QByteArray& currency, const QByteArray& country,
                       const QByteArray& units = "00000001234", const QByteArray& decimals = "50") {
    return sad("26", number)
        .put({{62, units},
              {62 + units.size(), decimals},
              {75, currency},
              {77, country},
              {82, "37040044"},
              {97, "DE89370400440532013000"},
              {413, "Invoice 9"}});
}
// The total record, numbered the next after the last payment.
RecordBytes sadTotal(int number) {
    return sad("98", number);
}
QByteArray joined(std::initializer_list<QByteArray> records, bool lineEnds = false) {
    QByteArray out;
    for (const QByteArray& r : records)
        out += r + (lineEnds ? QByteArray("\r\n") : QByteArray());
    return out;
}

// SAD 128: segments of 128 characters; a record begins with segment "01".
QByteArray segment(int n, std::initializer_list<std::pair<int, QByteArray>> fields) {
    RecordBytes s(128);
    s.put(1, QByteArray::number(n).rightJustified(2, '0'));
    s.put(fields);
    return s;
}

class SADImportTest : public ::testing::Test {
protected:
    TestDatabase testDb{TestDatabase::basicFixture()};
    clsDatabase db;
    int m_files = 0;

    void SetUp() override {
        ASSERT_TRUE(openImportSession(db, testDb.path()));
        // A bank account held as digits only, for the DTA account's second lookup.
        exec(QStringLiteral("INSERT INTO Debitors (DEB_Id, DEB_ClientId, DEB_BankId, "
                            "DEB_AccountNr, DEB_CurrencyCode) VALUES (5, 1, 1, '700123456789', "
                            "'CHF')"));
        for (int id : {1, 2, 3, 5})
            exec(QStringLiteral("INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, "
                                "USD_ContractId, USD_BankId, USD_AccountNr, USD_CurrencyCode, "
                                "USD_Right) SELECT DEB_Id, DEB_ClientId, DEB_ContractId, "
                                "DEB_BankId, DEB_AccountNr, DEB_CurrencyCode, 3 FROM Debitors "
                                "WHERE DEB_Id=%1")
                     .arg(id));
        // The numeric codes postal files use.
        exec(QStringLiteral("UPDATE Currencies SET CRY_SADCode=11 WHERE CRY_Code='EUR'"));
        exec(QStringLiteral("UPDATE Currencies SET CRY_SADCode=12 WHERE CRY_Code='TND'"));
        exec(QStringLiteral("UPDATE Currencies SET CRY_SADCode=13 WHERE CRY_Code='USD'"));
        exec(QStringLiteral("UPDATE Countries SET CTY_SADCode=54 WHERE CTY_Code='DE'"));
        exec(QStringLiteral("UPDATE Countries SET CTY_SADCode=77 WHERE CTY_Code='TN'"));
        exec(QStringLiteral("UPDATE Countries SET CTY_SADCode=1 WHERE CTY_Code='CH'"));
        setOption("DTAConversionType", 0);
    }
    void TearDown() override {
        modGlobal::ResetSession();
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }

    void exec(const QString& sql) {
        ASSERT_TRUE(db.Execute(sql))
            << sql.toStdString() << ": " << db.LastErrorDescription().toStdString();
    }
    static void setOption(const char* name, qint32 value) {
        clsRegistry key;
        key.Initialize(HKEY_CURRENT_USER,
                       modRegistryApp::GetRegistryRoot() + QStringLiteral("Options"));
        key.SetLong(QString::fromLatin1(name), value);
    }
    static void setOption(const char* name, const QString& value) {
        clsRegistry key;
        key.Initialize(HKEY_CURRENT_USER,
                       modRegistryApp::GetRegistryRoot() + QStringLiteral("Options"));
        key.SetString(QString::fromLatin1(name), value);
    }
    QString writeFile(const QByteArray& bytes) {
        // A file of its own each time: a path imported before is asked about.
        const QString path = testDb.home().file(QStringLiteral("auftrag%1.sad").arg(++m_files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QStringList rows(const QString& sql) {
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(db.OpenRecordset(rs, sql, 4)) << sql.toStdString();
        QStringList out;
        for (; rs && !rs->IsEOF(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i) {
                const Variant v = rs->Value(i);
                cells << (v.isNull()                     ? QStringLiteral("<null>")
                          : v.type() == VarType::Boolean ? QString::number(v.toBool() ? 1 : 0)
                                                         : v.toString());
            }
            out << cells.join(u'|');
        }
        return out;
    }
    // Row counts and a hash of every row of the tables an import may change.
    QString snapshot() const {
        sqlite3* c = testDb.openConnection();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        QStringList counts;
        for (const char* table :
             {"Payments", "Orders", "SubOrders", "Creditors", "Banks", "BookingTexts"}) {
            sqlite3_stmt* st = nullptr;
            const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY 1";
            sqlite3_prepare_v2(c, sql.constData(), -1, &st, nullptr);
            int n = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                ++n;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const unsigned char* t = sqlite3_column_text(st, i);
                    hash.addData(t ? QByteArray(reinterpret_cast<const char*>(t)) : "<null>");
                }
            }
            sqlite3_finalize(st);
            counts << QStringLiteral("%1=%2").arg(QString::fromLatin1(table)).arg(n);
        }
        sqlite3_close(c);
        return counts.join(u' ') + u' ' + QString::fromLatin1(hash.result().toHex());
    }
    // Imports the file answering every message with its default; the prompts shown.
    bool import(const QByteArray& bytes, QStringList* prompts = nullptr) {
        const QString path = writeFile(bytes);
        ScopedMessageAnswers answers;
        CExternalOrders importer(&db);
        const bool ok = importer.ReadOrder(path);
        if (prompts)
            for (const auto& r : answers.requests())
                *prompts << r.prompt;
        return ok;
    }
    int64_t maxPayment() {
        return rows(QStringLiteral("SELECT MAX(PAY_Id) FROM Payments")).value(0).toLongLong();
    }
    // An order written by each writer into a file of its own, and the file's bytes.
    void writeEzag(int order, QByteArray* rbytes) {
        const QString path = testDb.home().file(QStringLiteral("ezag%1.txt").arg(++m_files));
        {
            ScopedMessageAnswers answers;
            clsEZAGTransfer writer(db);
            writer.setShowProgress(false);
            ASSERT_TRUE(writer.Transfer(path, order, QDateTime(), QStringLiteral("501"),
                                        QStringLiteral("\r\n"), true))
                << writer.LastErrorDescription().toStdString();
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        *rbytes = file.readAll();
    }
    void writeDta(int order, QByteArray* rbytes) {
        const QString path = testDb.home().file(QStringLiteral("dta%1.txt").arg(++m_files));
        {
            ScopedMessageAnswers answers;
            clsDTATransfer writer(&db);
            writer.setToday(QDate(2024, 3, 12));
            writer.setShowProgress(false);
            ASSERT_TRUE(writer.Transfer(path, QStringLiteral("MUSTR"), QStringLiteral("ORD01"),
                                        order, QDateTime()))
                << writer.lastFailure().toStdString();
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        *rbytes = file.readAll();
    }
};

const char* kPaymentColumns =
    "SELECT PAY_DebitorId, PAY_State, PAY_Type, PAY_SubType, PAY_DueDate, PAY_CurrencyCode, "
    "PAY_CurrencyCodeRecipient, PAY_AmountInCHF, PAY_AmountCHF, PAY_AmountFC, PAY_CountryCode, "
    "PAY_PersonalDelivery, PAY_ReferenceNr, PAY_Beneficiary1, PAY_Beneficiary2, "
    "PAY_Communication1, PAY_Communication2, BOK_Text, CRE_Name, CRE_PostAccountNr, "
    "CRE_BankAccountNr, CRE_City FROM (Payments INNER JOIN Creditors ON "
    "PAY_CreditorId=CRE_Id) LEFT JOIN BookingTexts ON PAY_BookingTextId=BOK_Id WHERE PAY_Id>%1 "
    "ORDER BY PAY_Id";

} // namespace

TEST_F(SADImportTest, Records700And702BecomeOnePostalOrder) {
    for (bool lineEnds : {false, true}) {
        const int64_t before = maxPayment();
        QStringList prompts;
        ASSERT_TRUE(import(joined({sadHeader(), sadRed(1), sadESR(2, "Strom M\xe8rz"), sadOrder(3),
                                   sadForeign(4, "11", "054"), sadTotal(5)},
                                  lineEnds),
                           &prompts))
            << prompts.join(u'\n').toStdString();
        // The records of 702 say what those of 700 said: the file read before, read again on OK.
        EXPECT_EQ(prompts.size(), lineEnds ? 1 : 0) << prompts.join(u'\n').toStdString();
        if (lineEnds && !prompts.isEmpty())
            EXPECT_TRUE(prompts[0].startsWith(QStringLiteral("An order has already been created")))
                << prompts[0].toStdString();
        const QString reference = formattedReference(esrReference("21000000000000000000000001"));
        EXPECT_EQ(
            rows(QString::fromLatin1(kPaymentColumns).arg(before)),
            (QStringList{
                u8("1|4|6|111|2024-03-20 00:00:00|CHF|CHF|1|12.5|0|CH|0|<null>|||Rechnung 7|"
                   "Kunde 12|<null>|Kraftwerk AG|80-151-4||Bern"),
                u8("1|4|2|122|2024-03-20 00:00:00|CHF|CHF|1|100|0|CH|0|") + reference +
                    u8("|Elektrizitätswerk Abt. Inkasso|3000 Bern|<null>|<null>|Strom MÄrz|"
                       "Elektrizitätswerk|01-2345-1||Bern"),
                u8("1|4|3|131|2024-03-20 00:00:00|CHF|CHF|1|200|0|CH|1|<null>|Anna Weber-Meier|"
                   "814300 Uetliberg|||<null>|Anna Weber|||Stallikon"),
                u8("1|4|4|141|2024-03-20 00:00:00|EUR|EUR|0|0|1234.5|DE|0|<null>|||Invoice "
                   "9||<null>|"
                   "Lieferant GmbH||DE89370400440532013000|München")}))
            << (lineEnds ? "702" : "700");
        EXPECT_EQ(rows(QStringLiteral("SELECT ORD_Type, ORD_TotPayments FROM Orders WHERE "
                                      "ORD_Id=(SELECT MAX(ORD_Id) FROM Orders)")),
                  QStringList{QStringLiteral("9|4")});
    }
    // The foreign creditor's bank is another payment's too: it stays, and the imported
    // payment's bank is that bank with the record's clearing number.
    EXPECT_EQ(rows(QStringLiteral("SELECT BNK_ClearingNr FROM Banks WHERE BNK_Id=3")),
              QStringList{QString()});
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT DISTINCT BNK_Id, BNK_ClearingNr, BNK_Name FROM Banks INNER JOIN "
                  "Creditors ON CRE_BankId = BNK_Id INNER JOIN Payments ON "
                  "PAY_CreditorId = CRE_Id WHERE PAY_SubType = 141 AND PAY_Id > 6")),
              QStringList{rows(QStringLiteral("SELECT MAX(BNK_Id) FROM Banks")).value(0) +
                          QStringLiteral("|37040044|Deutsche Bank AG")});
    // The booking text was added once, for the current client.
    EXPECT_EQ(rows(QStringLiteral("SELECT BOK_ClientId FROM BookingTexts WHERE "
                                  "BOK_Text='Strom MÄrz'")),
              QStringList{QStringLiteral("1")});
}

TEST_F(SADImportTest, Records128SpanSeveralSegmentsAndStageOnePaymentEach) {
    const QByteArray header = segment(1, {{12, "000000"}, {18, "800123456"}, {38, "00"}});
    // A red slip through a bank: four segments, the beneficiary in 03, the lines in 04; its
    // IBAN in groups of four, stored in the one form.
    const QByteArray red =
        segment(1, {{3, "032"},
                    {6, "240321"},
                    {38, "05"},
                    {40, "000001"},
                    {53, "000000099"},
                    {62, "90"},
                    {64, "070070000"},
                    {73, "CH44 3199 9123 0008 8901 2"}}) +
        segment(2, {{3, "Bank"}}) +
        segment(3, {{3, "Seg Drei AG"}, {33, "Gasse 4"}, {93, "800100"}, {99, "Zuerich"}}) +
        segment(4, {{11, "Mitteilung 128"}, {39, "Zeile 2"}});
    const QByteArray esr = segment(1, {{3, "032"},
                                       {6, "240321"},
                                       {38, "08"},
                                       {40, "000002"},
                                       {55, "010023451"},
                                       {64, "00000042"},
                                       {72, "35"},
                                       {74, esrReference("99000000000000000000000001")}});
    const QByteArray order = segment(1, {{3, "032"},
                                         {6, "240321"},
                                         {38, "11"},
                                         {40, "000003"},
                                         {53, "000000010"},
                                         {62, "00"}}) +
                             segment(2, {{3, "Nur Adresse"}});
    const QByteArray total = segment(1, {{38, "98"}, {40, "000004"}});
    const int64_t before = maxPayment();
    QStringList prompts;
    ASSERT_TRUE(import(header + red + esr + order + total, &prompts))
        << prompts.join(u'\n').toStdString();
    EXPECT_EQ(
        rows(QString::fromLatin1(kPaymentColumns).arg(before)),
        (QStringList{
            u8("1|4|6|112|2024-03-21 00:00:00|CHF|CHF|1|99.9|0|CH|0|<null>|||Mitteilung 128|"
               "Zeile 2|<null>|Seg Drei AG||CH4431999123000889012|Zuerich"),
            u8("1|4|2|122|2024-03-21 00:00:00|CHF|CHF|1|42.35|0|CH|0|") +
                formattedReference(esrReference("99000000000000000000000001")) +
                u8("|||<null>|<null>|<null>|Elektrizitätswerk|01-2345-1||Bern"),
            // Without segment 03 the instruction has no in-favour-of lines.
            u8("1|4|3|131|2024-03-21 00:00:00|CHF|CHF|1|10|0|CH|0|<null>|||<null>|<null>|<null>|"
               "Nur Adresse|||")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT CRE_BankId FROM Creditors WHERE CRE_Name='Seg Drei AG'")),
              QStringList{QStringLiteral("1")});
}

TEST_F(SADImportTest, RefusedFilesLeaveTheDatabaseUnchanged) {
    const QString format = modResourceString::GetResText(1456);
    struct Case {
        const char* what;
        QByteArray file;
        QStringList prompts; // their beginnings, in order
    } cases[] = {
        {"unknown country: 1457 once, then the format message",
         joined({sadHeader(), sadRed(1), sadForeign(2, "11", "999"), sadTotal(3)}),
         {QStringLiteral("Unknown country code '999' in payment no. 2!"), format}},
        {"country field of zeros",
         joined({sadHeader(), sadForeign(1, "11", "000"), sadTotal(2)}),
         {QStringLiteral("Unknown country code '000'"), format}},
        {"amount 0.00",
         joined({sadHeader(), sadRed(1), sadRed(2, "000000000", "00"), sadTotal(3)}),
         {QStringLiteral("Record 3 of the file: the field \"Amount\" is zero.")}},
        {"amount of blanks",
         joined({sadHeader(), sadRed(1, "         ", "  "), sadTotal(2)}),
         {QStringLiteral("Record 2 of the file: the field \"Amount\" cannot be read.")}},
        {"TND amount with a third decimal",
         joined({sadHeader(), sadForeign(1, "12", "077", "0000000100", "125"), sadTotal(2)}),
         {QStringLiteral("Record 2 of the file: the field \"Amount\" has more than two "
                         "decimals.")}},
        {"unknown currency number",
         joined({sadHeader(), sadForeign(1, "99", "054"), sadTotal(2)}),
         {QStringLiteral("Record 2 of the file: the field \"Currency\" cannot be read.")}},
        {"currency number 0",
         joined({sadHeader(), sadRed(1), sadForeign(2, "00", "054"), sadTotal(3)}),
         {QStringLiteral("Record 3 of the file: the field \"Currency\" cannot be read.")}},
        {"currency not offered to the country (CH)",
         joined({sadHeader(), sadForeign(1, "11", "001"), sadTotal(2)}),
         {QStringLiteral("The currency 'EUR' is not accepted from the postal service "
                         "'Veltlane'!")}},
        {"cash in USD to Germany: not by Veltcash",
         joined({sadHeader(),
                 sad("14", 1).put(
                     {{62, "00000000010"}, {73, "00"}, {75, "13"}, {77, "054"}, {96, "Bar"}}),
                 sadTotal(2)}),
         {QStringLiteral("The currency 'USD' is not accepted from the postal service "
                         "'Veltcash'!")}},
        {"first record is no header", joined({sadRed(1), sadHeader(), sadTotal(1)}), {format}},
        {"header of an unknown account",
         joined({sadHeader("300987655"), sadRed(1), sadTotal(2)}),
         {QStringLiteral("The debit account 30-98765-5 has")}},
        {"record type of another layout",
         joined({sadHeader(), sad("22", 1), sadTotal(2)}),
         {QStringLiteral("Record 2 of the file: the field \"Transaction type\" holds \"22\"")}},
        {"invalid ESR reference",
         joined({sadHeader(), RecordBytes(sadESR(1, "x")).put(90, "7"), sadTotal(2)}),
         {QStringLiteral("Invalid reference number in payment no. 1!"), format}},
        {"characters after the last record",
         joined({sadHeader(), sadRed(1)}) + "036 12",
         {QStringLiteral("The file ends")}},
    };
    const QString before = snapshot();
    for (const Case& c : cases) {
        QStringList prompts;
        EXPECT_FALSE(import(c.file, &prompts)) << c.what;
        ASSERT_EQ(prompts.size(), c.prompts.size())
            << c.what << ": " << prompts.join(u'\n').toStdString();
        for (int i = 0; i < prompts.size(); ++i)
            EXPECT_TRUE(prompts[i].startsWith(c.prompts[i]))
                << c.what << ": " << prompts[i].toStdString();
        EXPECT_EQ(snapshot(), before) << c.what;
    }
}

TEST_F(SADImportTest, ForeignAmountsThreeDecimalsAndTheCHFFallBack) {
    const int64_t before = maxPayment();
    ASSERT_TRUE(import(joined({sadHeader(),
                               // TND: ten units and three decimals, the third 0.
                               sadForeign(1, "12", "077", "0000000100", "120"),
                               // No foreign amount: a CHF payment of the amount at 51.
                               RecordBytes(sadForeign(2, "11", "054", "00000000000", "00"))
                                   .put({{51, "000000300"}, {60, "05"}}),
                               sadTotal(3)})));
    EXPECT_EQ(rows(QStringLiteral("SELECT PAY_CurrencyCode, PAY_CurrencyCodeRecipient, "
                                  "PAY_AmountInCHF, PAY_AmountCHF, PAY_AmountFC, PAY_CountryCode "
                                  "FROM Payments WHERE PAY_Id>%1 ORDER BY PAY_Id")
                       .arg(before)),
              (QStringList{u8("TND|TND|0|0|100.12|TN"), u8("CHF|EUR|1|300.05|0|DE")}));
}

TEST_F(SADImportTest, BookingTextsAreAddedOnceAndCutToTheirWidth) {
    const int64_t before = maxPayment();
    const int texts = rows(QStringLiteral("SELECT COUNT(*) FROM BookingTexts")).value(0).toInt();
    ASSERT_TRUE(
        import(joined({sadHeader(), sadESR(1, "Gas Mai"), sadESR(2, "Gas Mai"), sadESR(3, "Strom"),
                       sadESR(4, "Nebenkosten Wohnung 3"), sadTotal(5)})));
    EXPECT_EQ(rows(QStringLiteral("SELECT BOK_Id, BOK_Text, BOK_ClientId FROM Payments INNER "
                                  "JOIN BookingTexts ON PAY_BookingTextId=BOK_Id WHERE PAY_Id>%1 "
                                  "ORDER BY PAY_Id")
                       .arg(before))
                  .mid(1),
              (QStringList{rows(QStringLiteral("SELECT BOK_Id FROM BookingTexts WHERE "
                                               "BOK_Text='Gas Mai'"))
                                   .value(0) +
                               u8("|Gas Mai|1"),
                           u8("2|Strom|1"),
                           rows(QStringLiteral("SELECT MAX(BOK_Id) FROM BookingTexts")).value(0) +
                               u8("|Nebenkosten Wohn|1")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM BookingTexts")).value(0).toInt(),
              texts + 2);
}

TEST_F(SADImportTest, DTADebitAccountIsFoundByItsDigitsOnTheSecondTry) {
    const QByteArray record = dtaRecord("827", 4).put({{3, "240320"},
                                                       {9, "700"},
                                                       {21, "00000"},
                                                       {44, "00001"},
                                                       {70, "700.123.456.789"},
                                                       {103, "10,00"},
                                                       {259, "/C/CH9300762011623852957"}});
    const QByteArray total = dtaTotalFor(record);
    const int64_t before = maxPayment();
    QStringList prompts;
    ASSERT_TRUE(import(record + total, &prompts)) << prompts.join(u'\n').toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT PAY_DebitorId FROM Payments WHERE PAY_Id>%1").arg(before)),
        QStringList{QStringLiteral("5")});
}

TEST_F(SADImportTest, DTAConversionFollowsTheOptions) {
    const auto dta = [](const QByteArray& type, const QByteArray& account,
                        const QByteArray& sequence = "00001") {
        return dtaRecord(type, 4).put({{3, "240320"},
                                       {9, "700"},
                                       {21, "00000"},
                                       {44, sequence},
                                       {70, "CH2300700110012345678"},
                                       {94, "240320"},
                                       {100, "CHF"},
                                       {103, "10,00"},
                                       {259, account},
                                       {type == "832" ? 283 : 289, "Empfaenger"}});
    };
    const QByteArray postal = dta("827", "/C/80-151-4");
    const QByteArray total = dtaTotalFor(postal);
    // 2 with a postal account of the user: staged on it as a postal payment, no question.
    setOption("DTAConversionType", 2);
    setOption("PostAccountNr", QStringLiteral("80-12345-6"));
    int64_t before = maxPayment();
    QStringList prompts;
    ASSERT_TRUE(import(postal + total, &prompts)) << prompts.join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT PAY_DebitorId, PAY_SubType, PAY_CountryCode FROM "
                                  "Payments WHERE PAY_Id>%1")
                       .arg(before)),
              QStringList{QStringLiteral("1|111|CH")});
    // A cheque cannot be converted: 1464, nothing kept.
    const QString snap = snapshot();
    prompts.clear();
    const QByteArray withCheque = postal + dta("832", "", "00002");
    EXPECT_FALSE(import(withCheque + dtaTotalFor(withCheque), &prompts));
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].startsWith(QStringLiteral("This payment order contains at least one")))
        << prompts[0].toStdString();
    EXPECT_EQ(snapshot(), snap);
    // 2 with an empty account: no conversion.
    setOption("PostAccountNr", QString());
    before = maxPayment();
    ASSERT_TRUE(import(postal + total));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT PAY_DebitorId FROM Payments WHERE PAY_Id>%1").arg(before)),
        QStringList{QStringLiteral("2")});
    // 2 with an account that is not the user's: its message, then the (plain) question,
    // which does not convert.
    setOption("PostAccountNr", QStringLiteral("30-9876-4"));
    before = maxPayment();
    prompts.clear();
    ASSERT_TRUE(import(postal + total, &prompts));
    // The same bytes were imported before (under another name): the warning comes first.
    ASSERT_EQ(prompts.size(), 2);
    EXPECT_TRUE(prompts[0].startsWith(QStringLiteral("An order has already been created")));
    EXPECT_TRUE(prompts[1].startsWith(QStringLiteral("The debit account 30-9876-4 has")));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT PAY_DebitorId FROM Payments WHERE PAY_Id>%1").arg(before)),
        QStringList{QStringLiteral("2")});
}

// A payment abroad (26) names its bank by a national code or another identification, written as
// people write it: in groups, with dashes, a slash or dots, without its leading zeros, as a BIC
// or as the letters of a bank. Each is imported in both SAD layouts with the IBAN's bank, a
// number in the form the IBAN gives it, a BIC in capitals without blanks as the EZAG file names a
// bank, a bank's letters that the IBAN holds as no code of its own (the IBAN names the bank); a
// code that names another bank than the IBAN, or begins as a BIC without being one, is refused
// naming the record, and nothing is stored.
TEST_F(SADImportTest, AForeignBankCodeIsReadAsPeopleWriteItAndComparedByItsValue) {
    const QByteArray de = "DE89370400440532013000", it = "IT60X0542811101000000123456",
                     gb = "GB29NWBK60161331926819", nl = "NL91ABNA0417164300",
                     li = "LI21088100002324013AA", lu = "LU280019400644750000",
                     ie = "IE29AIBK93115212345678", at = "AT611904300234573201",
                     fr = "FR1420041010050500013M02606", lv = "LV80BANK0000435195001";
    // A British IBAN whose bank's letters are "BANK".
    const QByteArray gbBank = "GB05BANK60161331926819";
    // Accounts that are no IBAN: Australia's, Canada's and one of the United States.
    const QByteArray au = "123456789", ca = "000123456789", us = "4567890123";
    // The countries' numbers as the reference data gives them (Germany's set above).
    const struct {
        const char* iban;
        const char* country;
    } countries[] = {{"DE", "054"}, {"IT", "380"}, {"GB", "826"}, {"NL", "528"}, {"LI", "438"},
                     {"LU", "442"}, {"IE", "372"}, {"AT", "040"}, {"FR", "250"}, {"LV", "428"}};
    const auto countryOf = [&](const QByteArray& iban) {
        if (iban == au)
            return QByteArray("036");
        if (iban == ca)
            return QByteArray("124");
        if (iban == us)
            return QByteArray("840");
        for (const auto& c : countries)
            if (iban.startsWith(c.iban))
                return QByteArray(c.country);
        return QByteArray();
    };
    const struct {
        const char* what;
        QByteArray written;
        QByteArray iban;
        const char* stored;      // null: refused as another bank's, or as unreadable
        bool unreadable = false; // no number and no identification of letters
    } cases[] = {
        {"German code in groups", "370 400 44", de, "37040044"},
        {"German code with dots", "370.400.44", de, "37040044"},
        {"Italian ABI and CAB in groups", "05428 11101", it, "0542811101"},
        {"Italian ABI and CAB with a slash", "05428/11101", it, "0542811101"},
        {"Italian ABI without its leading zero", "5428", it, "05428"},
        {"British sort code with dashes", "60-16-13", gb, "601613"},
        {"Liechtenstein without its leading zero", "8810", li, "08810"},
        {"Luxembourg without its leading zeros", "1", lu, "001"},
        {"a BIC", "COBADEFFXXX", de, "COBADEFFXXX"},
        {"a BIC in groups", "COBA DEFF XXX", de, "COBADEFFXXX"},
        {"a BIC in small letters", "cobadeffxxx", de, "COBADEFFXXX"},
        {"a BIC of eight in small letters and groups", "coba deff", de, "COBADEFF"},
        {"a Dutch bank's letters", "ABNA", nl, "ABNA"},
        {"a Dutch bank's letters in small letters", "abna", nl, "abna"},
        {"a Dutch bank's BIC", "ABNANL2A", nl, "ABNANL2A"},
        {"a Dutch bank's BIC in small letters", "abna nl 2a", nl, "ABNANL2A"},
        {"German code in groups, a digit changed", "370 400 45", de, nullptr},
        {"Italian ABI of another bank", "5429", it, nullptr},
        {"Italian CAB of another branch", "05428 11102", it, nullptr},
        {"British sort code of another branch", "60-16-14", gb, nullptr},
        {"Liechtenstein, another bank", "8811", li, nullptr},
        {"Luxembourg, another bank", "2", lu, nullptr},
        {"letters of another Dutch bank", "RABO", nl, nullptr},
        {"a BIC of another Dutch bank", "RABONL2U", nl, nullptr},
        {"a sign that sets no groups apart", "370+400+44", de, nullptr, true},
        {"a letter among the digits", "3704 A044", de, nullptr, true},
        // Codes of letters that are no BIC: the bank's own codes, as written.
        {"a bank's letters and no BIC", "COBA", de, "COBA"},
        {"a BIC cut short", "COBA DEF", de, "COBA DEF"},
        {"a BIC with a digit in its country", "COBAD1FF", de, "COBAD1FF"},
        // A word before the code names it: a BIC's is no part of it; a national code named so
        // is compared with the IBAN by the code after its word and kept as written.
        {"a BIC named by its word", "BIC COBADEFF", de, "COBADEFF"},
        {"a BIC named by its word and a colon", "BIC:COBADEFFXXX", de, "COBADEFFXXX"},
        {"a BIC of eight named by its word and a colon", "BIC: COBADEFF", de, "COBADEFF"},
        {"a British sort code with its prefix", "SC601613", gb, "SC601613"},
        {"a British sort code with its prefix and a blank", "SC 60-16-13", gb, "SC 60-16-13"},
        {"a German code named by its word", "BLZ: 37040044", de, "BLZ: 37040044"},
        {"a British sort code of another branch with its prefix", "SC601614", gb, nullptr},
        {"a German code of another bank named by its word", "BLZ 37040045", de, nullptr},
        // A BIC cut short, or a code named a BIC that is none, names no bank.
        {"a BIC cut short by one", "COBADEFFXX", de, nullptr, true},
        {"a BIC cut short by two", "COBA DEFF X", de, nullptr, true},
        {"a number named a BIC", "BIC 37040044", de, nullptr, true},
        // Every word that names a code, set apart by a blank, a colon, a dash, a dot, a slash or
        // an equals sign: a sort code named so beside the IBAN of its very bank, a Dutch bank's
        // letters named "BANK", codes of countries without an IBAN, BICs named by their word.
        {"a British sort code named Sort", "Sort 60-16-13", gb, "Sort 60-16-13"},
        {"a British sort code named S/C", "S/C 60-16-13", gb, "S/C 60-16-13"},
        {"a British sort code named Sortcode", "Sortcode 601613", gb, "Sortcode 601613"},
        {"a British sort code named NSC", "NSC 601613", gb, "NSC 601613"},
        {"an Irish sort code named NSC", "NSC 93-11-52", ie, "NSC 93-11-52"},
        {"a Dutch bank's letters named BANK", "BANK ABNA", nl, "BANK ABNA"},
        {"an Australian BSB", "BSB: 062-000", au, "BSB: 062-000"},
        {"an Italian ABI named so", "ABI: 05428", it, "ABI: 05428"},
        {"a Canadian clearing code", "CC: 000300002", ca, "CC: 000300002"},
        {"a BIC named by its word and a dash", "BIC-COBADEFF", de, "COBADEFF"},
        {"a BIC named by its word and a dot", "BIC.COBADEFF", de, "COBADEFF"},
        {"a BIC named by its word and a slash", "BIC/COBADEFF", de, "COBADEFF"},
        {"a BIC named by its word and an equals sign", "BIC=COBADEFF", de, "COBADEFF"},
        {"an Austrian BIC named SWIFT and a dash", "SWIFT-BKAUATWW", at, "BKAUATWW"},
        {"a BIC with a no-break blank", "COBA\240DEFF", de, "COBADEFF"},
        {"a sort code of another branch named Sort", "Sort 60-16-14", gb, nullptr},
        {"letters of another Dutch bank named BANK", "BANK RABO", nl, nullptr},
        // A word the rule does not know leaves the code as written.
        {"a code after a word the rule does not know", "Code: 12345", de, "Code: 12345"},
        // A sign between a word and its code as invoices print it reads like a blank; a code
        // after a word the rule does not know and such a sign is left as written.
        {"ABA and a hash", "ABA# 021000021", us, "ABA# 021000021"},
        {"ABA and a hash before the code", "ABA #021000021", us, "ABA #021000021"},
        {"a routing number named RTN", "RTN# 021000021", us, "RTN# 021000021"},
        {"ABA in brackets", "(ABA) 021000021", us, "(ABA) 021000021"},
        {"ABA and a comma", "ABA, 021000021", us, "ABA, 021000021"},
        {"a French bank's number after N\xB0", "N\xB0 20041", fr, "N\xB0 20041"},
        // A BIC in groups whose bank's letters are a word of the rule, beside its bank's IBAN.
        {"a BIC in groups whose bank is BANK", "BANK GB2L", gbBank, "BANKGB2L"},
        {"the same in small letters", "bank gb2l", gbBank, "BANKGB2L"},
        {"a Latvian BIC in groups whose bank is BANK", "BANK LV2X", lv, "BANKLV2X"},
        {"a BIC in groups of another bank than the IBAN's", "BANK GB2L", gb, nullptr},
        // "BANK" before a BIC cut short names a BIC, which it is not, as "BIC" does.
        {"a BIC cut short named BANK", "Bank: COBADEFFX", de, nullptr, true},
        {"a BIC cut short named BIC", "BIC: COBADEFFX", de, nullptr, true},
    };
    for (const bool of128 : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(of128 ? "128: " : "700: ") + c.what);
            QByteArray file;
            if (of128) {
                file = segment(1, {{12, "000000"}, {18, "800123456"}, {38, "00"}}) +
                       segment(1, {{3, "032"},
                                   {6, "240321"},
                                   {38, "26"},
                                   {40, "000001"},
                                   {64, "00000000100"},
                                   {75, "00"},
                                   {77, "11"},
                                   {79, countryOf(c.iban)},
                                   {84, c.written}}) +
                       segment(2, {{3, c.iban}, {39, "Bank of the payment"}}) +
                       segment(3, {{73, "Fornitore"}}) + segment(1, {{38, "98"}, {40, "000002"}});
            } else {
                file = joined({sadHeader(),
                               sadForeign(1, "11", countryOf(c.iban))
                                   .put({{82, c.written.leftJustified(15)},
                                         {97, c.iban.leftJustified(35)},
                                         {133, "Bank of the payment"},
                                         {273, "Fornitore"}}),
                               sadTotal(2)});
            }
            // Each row finds neither a creditor nor a bank of an earlier one.
            exec(QStringLiteral("UPDATE Creditors SET CRE_BankAccountNr=NULL WHERE CRE_Foreign"));
            exec(QStringLiteral("UPDATE Banks SET BNK_Invalid=1 WHERE BNK_Foreign"));
            const int64_t before = maxPayment();
            const QString unchanged = c.stored ? QString() : snapshot();
            QStringList prompts;
            const bool imported = import(file, &prompts);
            if (!c.stored) {
                EXPECT_FALSE(imported);
                EXPECT_EQ(prompts,
                          QStringList{
                              c.unreadable
                                  ? QStringLiteral("Record 2 of the file: the field \"Clearing "
                                                   "number\" cannot be read. The file is not read.")
                                  : QStringLiteral("Record 2 of the file: the field \"Clearing "
                                                   "number\" names another bank than the IBAN "
                                                   "beside it (%1, IBAN %2). The file is not read.")
                                        .arg(QString::fromLatin1(c.written),
                                             QString::fromLatin1(c.iban))});
                EXPECT_EQ(snapshot(), unchanged);
                continue;
            }
            EXPECT_TRUE(imported) << prompts.join(u'\n').toStdString();
            EXPECT_EQ(prompts, QStringList());
            EXPECT_EQ(rows(QStringLiteral("SELECT CRE_BankAccountNr, BNK_ClearingNr, BNK_Name, "
                                          "BNK_Foreign FROM (Payments INNER JOIN Creditors ON "
                                          "PAY_CreditorId=CRE_Id) INNER JOIN Banks ON "
                                          "CRE_BankId=BNK_Id WHERE PAY_Id>%1")
                               .arg(before)),
                      QStringList{QString::fromLatin1(c.iban) + u'|' +
                                  QString::fromLatin1(c.stored) +
                                  QStringLiteral("|Bank of the payment|1")});
        }
}

// A foreign payment whose bank code is written as a bank's letters, a BIC in groups or in small
// letters is imported in the form the program's own EZAG writer writes; the order is written to
// an EZAG file (the writer reads every record back as the import does) and that file imports
// again with the same bank code and account.
TEST_F(SADImportTest, AForeignBankCodeImportedIsWrittenToEZAGAndReadBack) {
    const struct {
        QByteArray written;
        QByteArray iban;
        QByteArray country;
        const char* stored; // the clearing number the import stores; the file's field holds it
    } cases[] = {
        {"ABNA", "NL91ABNA0417164300", "528", "ABNA"},
        {"COBA DEFF XXX", "DE89370400440532013000", "054", "COBADEFFXXX"},
        {"cobadeffxxx", "DE89370400440532013000", "054", "COBADEFFXXX"},
        {"370 400 44", "DE89370400440532013000", "054", "37040044"},
    };
    exec(QStringLiteral("UPDATE Countries SET CTY_SADCode=528 WHERE CTY_Code='NL'"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        exec(QStringLiteral("UPDATE Creditors SET CRE_BankAccountNr=NULL WHERE CRE_Foreign"));
        exec(QStringLiteral("UPDATE Banks SET BNK_Invalid=1 WHERE BNK_Foreign"));
        const int64_t before = maxPayment();
        QStringList prompts;
        ASSERT_TRUE(import(joined({sadHeader(),
                                   sadForeign(1, "11", c.country)
                                       .put({{82, c.written.leftJustified(15)},
                                             {97, c.iban.leftJustified(35)},
                                             {133, "Bank of the payment"},
                                             {273, "Fornitore"}}),
                                   sadTotal(2)}),
                           &prompts))
            << prompts.join(u'\n').toStdString();
        const QString account = QString::fromLatin1(c.iban);
        // No code stored reads as none, whether empty or null.
        const auto noNull = [](QStringList list) {
            return list.replaceInStrings(QStringLiteral("<null>"), QString());
        };
        EXPECT_EQ(noNull(rows(QStringLiteral("SELECT PAY_SubType, CRE_BankAccountNr, "
                                             "BNK_ClearingNr FROM (Payments INNER JOIN Creditors "
                                             "ON PAY_CreditorId=CRE_Id) INNER JOIN Banks ON "
                                             "CRE_BankId=BNK_Id WHERE PAY_Id>%1")
                                  .arg(before))),
                  QStringList{QStringLiteral("141|") + account + u'|' + c.stored});
        // The imported order written by the EZAG writer.
        const int order = rows(QStringLiteral("SELECT MAX(ORD_Id) FROM Orders")).value(0).toInt();
        const QString path = testDb.home().file(QStringLiteral("ezag%1.txt").arg(++m_files));
        ScopedMessageAnswers answers;
        clsEZAGTransfer writer(db);
        writer.setShowProgress(false);
        ASSERT_TRUE(writer.Transfer(path, order, QDateTime(), QStringLiteral("501"),
                                    QStringLiteral("\r\n"), true))
            << writer.LastErrorDescription().toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The payment record, after the header and its line end: type 37 naming the bank in
        // positions 73 to 87.
        const QByteArray payment = bytes.mid(702, 700);
        EXPECT_EQ(payment.mid(35, 2), QByteArray("37"));
        EXPECT_EQ(payment.mid(72, 15), QByteArray(c.stored).leftJustified(15, ' '));
        // Read back: the same account at a bank of the same code (a BIC is read as one).
        const int64_t written = maxPayment();
        prompts.clear();
        ASSERT_TRUE(import(bytes, &prompts)) << prompts.join(u'\n').toStdString();
        const bool bic = QByteArray(c.stored).size() >= 8 && std::isalpha(c.stored[0]);
        EXPECT_EQ(noNull(rows(
                      QStringLiteral("SELECT PAY_SubType, CRE_BankAccountNr, %1 FROM "
                                     "(Payments INNER JOIN Creditors ON "
                                     "PAY_CreditorId=CRE_Id) LEFT JOIN Banks ON "
                                     "CRE_BankId=BNK_Id WHERE PAY_Id>%2")
                          .arg(bic ? QStringLiteral("BNK_SWIFT") : QStringLiteral("BNK_ClearingNr"))
                          .arg(written))),
                  QStringList{(bic ? QStringLiteral("144|") : QStringLiteral("141|")) + account +
                              u'|' + c.stored});
    }
}

// A foreign bank's national code written with letters, as banks and IBANs give it (an Indian
// IFSC, Malta's and Bulgaria's codes with or without the branch's number, the IBAN's bank letters
// of Latvia or Gibraltar, a British or Irish bank with its sort code, a Dutch bank's letters
// beside an account that is no IBAN), is no BIC: it is imported as written. The payment's order
// is written to an EZAG file (type 37) and, from a bank account, to a DTA file; each reads back,
// into a database that knows neither the creditor nor the bank, with the same code. A BIC,
// however written, is stored and read back as one.
TEST_F(SADImportTest, ANationalBankCodeOfLettersIsImportedAsWrittenAndReadBackFromBothWriters) {
    const struct {
        QByteArray written;
        QByteArray account;
        const char* country; // ISO code; its SAD number is set below
        const char* stored;  // what the import stores; the files carry it
        bool bic;            // read back from EZAG as a bank named by its BIC
    } cases[] = {
        {"SBIN0005943", "50100012345678", "IN", "SBIN0005943", false},
        {"HDFC0000240", "50100012345678", "IN", "HDFC0000240", false},
        {"MALT", "MT84MALT011000012345MTLCAST001S", "MT", "MALT", false},
        {"MALT 01100", "MT84MALT011000012345MTLCAST001S", "MT", "MALT 01100", false},
        {"BNBG", "BG80BNBG96611020345678", "BG", "BNBG", false},
        {"BNBG 9661", "BG80BNBG96611020345678", "BG", "BNBG 9661", false},
        {"BANK", "LV80BANK0000435195001", "LV", "BANK", false},
        {"NWBK", "GI75NWBK000000007099453", "GI", "NWBK", false},
        {"NWBK 601613", "GB29NWBK60161331926819", "GB", "NWBK 601613", false},
        {"AIBK 931152", "IE29AIBK93115212345678", "IE", "AIBK 931152", false},
        {"ABNA", "417164300", "NL", "ABNA", false},
        {"ABNA", "NL91ABNA0417164300", "NL", "ABNA", false},
        {"BLZ 37040044", "DE89370400440532013000", "DE", "BLZ 37040044", false},
        {"370 400 44", "DE89370400440532013000", "DE", "37040044", false},
        {"COBADEFF", "DE89370400440532013000", "DE", "COBADEFF", true},
        {"COBA DEFF XXX", "DE89370400440532013000", "DE", "COBADEFFXXX", true},
        {"cobadeffxxx", "DE89370400440532013000", "DE", "COBADEFFXXX", true},
        // Accounts the DTA record's field holds.
        {"BLZ 37040044", "0532013000", "DE", "BLZ 37040044", false},
        {"coba deff", "AT611904300234573201", "AT", "COBADEFF", true},
        {"COBADEFFXXX", "AT611904300234573201", "AT", "COBADEFFXXX", true},
        // A word before the code names it, as invoices print it.
        {"BIC COBADEFF", "DE89370400440532013000", "DE", "COBADEFF", true},
        {"BIC BKAUATWW", "AT111200000000123456", "AT", "BKAUATWW", true},
        {"SWIFT BKAUATWW", "AT111200000000123456", "AT", "BKAUATWW", true},
        // The field holds 15 characters: "BIC: COBADEFFXXX" has no room in it.
        {"BIC:COBADEFFXXX", "DE89370400440532013000", "DE", "COBADEFFXXX", true},
        {"BIC: COBADEFF", "DE89370400440532013000", "DE", "COBADEFF", true},
        {"swift: bkauatww", "0000123456", "AT", "BKAUATWW", true},
        {"SC601613", "GB29NWBK60161331926819", "GB", "SC601613", false},
        {"ABA: 021000021", "123456789", "US", "ABA: 021000021", false},
        {"ABA 021000021", "123456789", "US", "ABA 021000021", false},
        // Every word that names a code, and every sign after it, through both writers.
        {"Sort 60-16-13", "GB29NWBK60161331926819", "GB", "Sort 60-16-13", false},
        {"NSC 93-11-52", "IE29AIBK93115212345678", "IE", "NSC 93-11-52", false},
        {"BANK ABNA", "NL91ABNA0417164300", "NL", "BANK ABNA", false},
        {"BSB: 062-000", "123456789", "AU", "BSB: 062-000", false},
        {"CC: 000300002", "000123456789", "CA", "CC: 000300002", false},
        {"BIC-COBADEFF", "DE89370400440532013000", "DE", "COBADEFF", true},
        {"SWIFT-BKAUATWW", "AT111200000000123456", "AT", "BKAUATWW", true},
        {"BIC=COBADEFF", "AT611904300234573201", "AT", "COBADEFF", true},
        // Signs between a word and its code, a word the rule does not know, a BIC in groups
        // whose bank's letters are a word.
        {"ABA# 021000021", "123456789", "US", "ABA# 021000021", false},
        {"(ABA) 021000021", "123456789", "US", "(ABA) 021000021", false},
        {"RTN, 021000021", "123456789", "US", "RTN, 021000021", false},
        {"N\xB0 20041", "FR1420041010050500013M02606", "FR", "N\xB0 20041", false},
        {"BANK LV2X", "LV80BANK0000435195001", "LV", "BANKLV2X", true},
    };
    const struct {
        const char* iso;
        const char* sad;
    } numbers[] = {{"IN", "356"}, {"MT", "470"}, {"BG", "100"}, {"LV", "428"}, {"GI", "292"},
                   {"GB", "826"}, {"IE", "372"}, {"NL", "528"}, {"AT", "040"}, {"US", "840"},
                   {"AU", "036"}, {"CA", "124"}, {"FR", "250"}};
    for (const auto& n : numbers)
        exec(QStringLiteral("UPDATE Countries SET CTY_SADCode=%1 WHERE CTY_Code='%2'")
                 .arg(QLatin1String(n.sad), QLatin1String(n.iso)));
    const auto sadNumber = [&numbers](const char* iso) {
        for (const auto& n : numbers)
            if (qstrcmp(n.iso, iso) == 0)
                return QByteArray(n.sad);
        return QByteArray("054");
    };
    // Neither the creditor nor the bank of an earlier row or of the file written is found, by
    // its account or by its name.
    const auto forget = [this] {
        exec(QStringLiteral("UPDATE Creditors SET CRE_BankAccountNr=NULL, CRE_Name=CRE_Name & '.' "
                            "WHERE CRE_Foreign"));
        exec(QStringLiteral("UPDATE Banks SET BNK_Invalid=1 WHERE BNK_Foreign"));
    };
    const auto bankOf = [this](int64_t after) {
        return rows(QStringLiteral("SELECT PAY_SubType, CRE_BankAccountNr, BNK_ClearingNr, "
                                   "BNK_SWIFT FROM (Payments INNER JOIN Creditors ON "
                                   "PAY_CreditorId=CRE_Id) LEFT JOIN Banks ON CRE_BankId=BNK_Id "
                                   "WHERE PAY_Id>%1")
                        .arg(after));
    };
    // Each row on its own: a row that fails stops only itself.
    const auto trial = [&](const auto& c) {
        const QString account = QString::fromLatin1(c.account);
        const QString stored = QString::fromLatin1(c.stored);
        forget();
        int64_t before = maxPayment();
        QStringList prompts;
        ASSERT_TRUE(import(joined({sadHeader(),
                                   sadForeign(1, "11", sadNumber(c.country))
                                       .put({{82, c.written.leftJustified(15)},
                                             {97, c.account.leftJustified(35)},
                                             {133, "Bank of the payment"},
                                             {273, "Fornitore"}}),
                                   sadTotal(2)}),
                           &prompts))
            << prompts.join(u'\n').toStdString();
        EXPECT_EQ(prompts, QStringList());
        EXPECT_EQ(bankOf(before), QStringList{QStringLiteral("141|") + account + u'|' + stored +
                                              QStringLiteral("|<null>")});
        const int64_t payment = maxPayment();
        const int order = rows(QStringLiteral("SELECT MAX(ORD_Id) FROM Orders")).value(0).toInt();

        // The postal order: EZAG, the bank's code in positions 73 to 87 of the type 37 record.
        QByteArray ezagBytes;
        ASSERT_NO_FATAL_FAILURE(writeEzag(order, &ezagBytes));
        const QByteArray record = ezagBytes.mid(702, 700);
        EXPECT_EQ(record.mid(35, 2), QByteArray("37"));
        EXPECT_EQ(record.mid(72, 15), QByteArray(c.stored).leftJustified(15, ' '));

        // The same payment from the bank account in euros: DTA 830, where the record's account
        // field of 21 characters holds the account.
        QByteArray dtaBytes;
        if (c.account.size() <= 21) {
            exec(QStringLiteral("UPDATE Payments SET PAY_DebitorId=3, PAY_State=4 WHERE PAY_Id=%1")
                     .arg(payment));
            ASSERT_NO_FATAL_FAILURE(writeDta(order, &dtaBytes));
        }

        // Each file read back: a BIC names the bank by its SWIFT code, any other code is the
        // bank's own, as written.
        forget();
        before = maxPayment();
        prompts.clear();
        ASSERT_TRUE(import(ezagBytes, &prompts)) << prompts.join(u'\n').toStdString();
        EXPECT_EQ(bankOf(before), QStringList{c.bic ? QStringLiteral("144|") + account +
                                                          QStringLiteral("|<null>|") + stored
                                                    : QStringLiteral("141|") + account + u'|' +
                                                          stored + QStringLiteral("|<null>")});
        if (dtaBytes.isEmpty())
            return;
        forget();
        before = maxPayment();
        prompts.clear();
        ASSERT_TRUE(import(dtaBytes, &prompts)) << prompts.join(u'\n').toStdString();
        EXPECT_EQ(bankOf(before), QStringList{c.bic ? QStringLiteral("244|") + account + u'|' +
                                                          stored + u'|' + stored
                                                    : QStringLiteral("241|") + account + u'|' +
                                                          stored + QStringLiteral("|<null>")});
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.toStdString() + " beside " + c.account.toStdString());
        trial(c);
    }
}

// A payment abroad whose record names the bank by a code and gives no bank name (a BIC beside an
// account that is no IBAN, a BIC or a national code beside an IBAN) keeps the code: the bank is
// added with it and no name, the EZAG file names the bank by it at positions 73 to 87 and reads
// back with it (a BIC as one), and so does the DTA file where the account fits its field. A
// record with neither a code nor a bank name still adds no bank, and does not take the nameless
// bank of another record.
TEST_F(SADImportTest, ABankCodeWithoutABankNameIsKeptWrittenAndReadBack) {
    const struct {
        QByteArray written;
        QByteArray account;
        QByteArray country; // SAD number
        const char* stored; // the code stored and written; empty: none
        bool bic;
    } cases[] = {
        {"CHASUS33", "123456789", "840", "CHASUS33", true},
        {"COBADEFFXXX", "DE89370400440532013000", "054", "COBADEFFXXX", true},
        {"BIC: COBADEFF", "DE89370400440532013000", "054", "COBADEFF", true},
        {"SBIN0005943", "50100012345678", "356", "SBIN0005943", false},
        {"370 400 44", "DE89370400440532013000", "054", "37040044", false},
        {"", "123456789", "840", "", false},
    };
    exec(QStringLiteral("UPDATE Countries SET CTY_SADCode=840 WHERE CTY_Code='US'"));
    exec(QStringLiteral("UPDATE Countries SET CTY_SADCode=356 WHERE CTY_Code='IN'"));
    const auto forgetCreditors = [this] {
        exec(QStringLiteral("UPDATE Creditors SET CRE_BankAccountNr=NULL, CRE_Name=CRE_Name & '.' "
                            "WHERE CRE_Foreign"));
    };
    const auto bankOf = [this](int64_t after) {
        return rows(QStringLiteral("SELECT PAY_SubType, CRE_BankAccountNr, BNK_ClearingNr, "
                                   "BNK_SWIFT, BNK_Name FROM (Payments INNER JOIN Creditors ON "
                                   "PAY_CreditorId=CRE_Id) LEFT JOIN Banks ON CRE_BankId=BNK_Id "
                                   "WHERE PAY_Id>%1")
                        .arg(after));
    };
    const auto trial = [&](const auto& c) {
        const QString account = QString::fromLatin1(c.account);
        const QString stored = QString::fromLatin1(c.stored);
        const bool coded = !stored.isEmpty();
        forgetCreditors();
        // The nameless bank of the row before stays valid: a record without a code must not
        // find it.
        if (coded)
            exec(QStringLiteral("UPDATE Banks SET BNK_Invalid=1 WHERE BNK_Foreign"));
        int64_t before = maxPayment();
        QStringList prompts;
        ASSERT_TRUE(import(joined({sadHeader(),
                                   sadForeign(1, "11", c.country)
                                       .put({{82, c.written.leftJustified(15)},
                                             {97, c.account.leftJustified(35)},
                                             {133, QByteArray(140, ' ')},
                                             {273, "Fornitore"}}),
                                   sadTotal(2)}),
                           &prompts))
            << prompts.join(u'\n').toStdString();
        EXPECT_EQ(prompts, QStringList());
        EXPECT_EQ(bankOf(before), QStringList{QStringLiteral("141|") + account + u'|' +
                                              (coded ? stored + QStringLiteral("|<null>|")
                                                     : QStringLiteral("<null>|<null>|<null>"))});
        if (!coded)
            return;
        const int64_t payment = maxPayment();
        const int order = rows(QStringLiteral("SELECT MAX(ORD_Id) FROM Orders")).value(0).toInt();

        QByteArray ezagBytes;
        ASSERT_NO_FATAL_FAILURE(writeEzag(order, &ezagBytes));
        const QByteArray record = ezagBytes.mid(702, 700);
        EXPECT_EQ(record.mid(35, 2), QByteArray("37"));
        EXPECT_EQ(record.mid(72, 15), QByteArray(c.stored).leftJustified(15, ' '));

        QByteArray dtaBytes;
        if (c.account.size() <= 21) {
            exec(QStringLiteral("UPDATE Payments SET PAY_DebitorId=3, PAY_State=4 WHERE PAY_Id=%1")
                     .arg(payment));
            ASSERT_NO_FATAL_FAILURE(writeDta(order, &dtaBytes));
        }

        forgetCreditors();
        exec(QStringLiteral("UPDATE Banks SET BNK_Invalid=1 WHERE BNK_Foreign"));
        before = maxPayment();
        prompts.clear();
        ASSERT_TRUE(import(ezagBytes, &prompts)) << prompts.join(u'\n').toStdString();
        EXPECT_EQ(bankOf(before), QStringList{c.bic ? QStringLiteral("144|") + account +
                                                          QStringLiteral("|<null>|") + stored + u'|'
                                                    : QStringLiteral("141|") + account + u'|' +
                                                          stored + QStringLiteral("|<null>|")});
        if (dtaBytes.isEmpty())
            return;
        forgetCreditors();
        exec(QStringLiteral("UPDATE Banks SET BNK_Invalid=1 WHERE BNK_Foreign"));
        before = maxPayment();
        prompts.clear();
        ASSERT_TRUE(import(dtaBytes, &prompts)) << prompts.join(u'\n').toStdString();
        // A DTA record names a bank by its BIC on the bank's first line, which is read back as
        // the bank's name.
        EXPECT_EQ(bankOf(before), QStringList{c.bic ? QStringLiteral("244|") + account + u'|' +
                                                          stored + u'|' + stored + u'|' + stored
                                                    : QStringLiteral("241|") + account + u'|' +
                                                          stored + QStringLiteral("|<null>|")});
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.toStdString() + " beside " + c.account.toStdString());
        trial(c);
    }
}

// A bank payment abroad by the bank's address (241) to a bank the list knows by its BIC alone is
// written to the DTA file with the layout's option for a BIC ("A") and reads back with that BIC
// and the bank's name; one to a bank with a code of its own keeps the bank's address ("D") and
// reads back with the code.
TEST_F(SADImportTest, APaymentByAddressToABankKnownByItsBICAloneIsWrittenWithItAndReadBackSo) {
    const struct {
        const char* clearing; // the bank's row as the list holds it
        const char* swift;
        const char* option;   // segment 03, position 3
        const char* readBack; // sub-kind, clearing number, SWIFT code, bank name read back
    } cases[] = {
        {"NULL", "'COBADEFFXXX'", "A", "244|<null>|COBADEFFXXX|BANK OF THE PAYMENT"},
        {"''", "'COBADEFF'", "A", "244|<null>|COBADEFF|BANK OF THE PAYMENT"},
        {"'19043'", "''", "D", "241|19043|<null>|BANK OF THE PAYMENT"},
        {"'19043'", "'BKAUATWW'", "D", "241|19043|<null>|BANK OF THE PAYMENT"},
    };
    const QByteArray account = "AT611904300234573201";
    exec(QStringLiteral("UPDATE Countries SET CTY_SADCode=40 WHERE CTY_Code='AT'"));
    const auto forget = [this] {
        exec(QStringLiteral("UPDATE Creditors SET CRE_BankAccountNr=NULL, CRE_Name=CRE_Name & '.' "
                            "WHERE CRE_Foreign"));
        exec(QStringLiteral("UPDATE Banks SET BNK_Invalid=1 WHERE BNK_Foreign"));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.clearing) + " " + c.swift);
        forget();
        QStringList prompts;
        ASSERT_TRUE(import(joined({sadHeader(),
                                   sadForeign(1, "11", "040")
                                       .put({{82, QByteArray("19043").leftJustified(15)},
                                             {97, account.leftJustified(35)},
                                             {133, "Bank of the payment"},
                                             {273, "Fornitore"}}),
                                   sadTotal(2)}),
                           &prompts))
            << prompts.join(u'\n').toStdString();
        const int64_t payment = maxPayment();
        const int order = rows(QStringLiteral("SELECT MAX(ORD_Id) FROM Orders")).value(0).toInt();
        exec(QStringLiteral("UPDATE Banks SET BNK_ClearingNr=%1, BNK_SWIFT=%2 WHERE BNK_Id=(SELECT "
                            "CRE_BankId FROM Payments INNER JOIN Creditors ON "
                            "PAY_CreditorId=CRE_Id WHERE PAY_Id=%3)")
                 .arg(QLatin1String(c.clearing), QLatin1String(c.swift))
                 .arg(payment));
        exec(QStringLiteral("UPDATE Payments SET PAY_DebitorId=3, PAY_State=4, PAY_SubType=241 "
                            "WHERE PAY_Id=%1")
                 .arg(payment));
        QByteArray bytes;
        ASSERT_NO_FATAL_FAILURE(writeDta(order, &bytes));
        // Segment 03 of the payment's record, the file's first.
        EXPECT_EQ(bytes.mid(2 * 128, 3), QByteArray("03") + c.option);

        forget();
        const int64_t before = maxPayment();
        prompts.clear();
        ASSERT_TRUE(import(bytes, &prompts)) << prompts.join(u'\n').toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT PAY_SubType, BNK_ClearingNr, BNK_SWIFT, BNK_Name "
                                      "FROM (Payments INNER JOIN Creditors ON "
                                      "PAY_CreditorId=CRE_Id) LEFT JOIN Banks ON "
                                      "CRE_BankId=BNK_Id WHERE PAY_Id>%1")
                           .arg(before)),
                  QStringList{QString::fromLatin1(c.readBack)});
    }
}
