// Damaged files of every layout, as a copy, a download or a disk makes them: each is refused
// with a message that names the record and what is wrong, and no table changes.

#include "CExternalOrders.h"
#include "FileText.h"
#include "ImportFileCheck.h"
#include "ImportLayout.h"
#include "ImportRecord.h"
#include "ImportTestSupport.h"
#include "JetRecordset.h"
#include "ScopedMessageAnswers.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QCryptographicHash>
#include <QFile>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

struct Damage {
    const char* what;
    QByteArray file;
    QString message; // the beginning of the one message shown
};

class DamagedFilesTest : public ::testing::Test {
protected:
    TestDatabase testDb{TestDatabase::basicFixture()};
    clsDatabase db;

    void SetUp() override {
        ASSERT_TRUE(openImportSession(db, testDb.path()));
        ASSERT_TRUE(db.Execute(QStringLiteral(
            "INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, USD_BankId, "
            "USD_AccountNr, USD_CurrencyCode, USD_Right) SELECT DEB_Id, DEB_ClientId, "
            "DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_CurrencyCode, 3 FROM Debitors WHERE "
            "DEB_ClientId=1;")));
        // Numbers of the SAD files' currency and country.
        ASSERT_TRUE(db.Execute(
            QStringLiteral("UPDATE Currencies SET CRY_SADCode=12 WHERE CRY_Code='TND';")));
        ASSERT_TRUE(db.Execute(
            QStringLiteral("UPDATE Currencies SET CRY_SADCode=11 WHERE CRY_Code='EUR';")));
    }
    void TearDown() override {
        modGlobal::ResetSession();
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }

    // The import refuses the file with one message that starts with the given words, and
    // stores nothing.
    void expectRefusedTold(const QByteArray& file, const QString& start) {
        const QString before = snapshot();
        ScopedMessageAnswers answers;
        CExternalOrders importer(&db);
        EXPECT_FALSE(importer.ReadOrder(write(file)));
        ASSERT_EQ(answers.count(), 1);
        EXPECT_TRUE(answers.last().prompt.startsWith(start)) << answers.last().prompt.toStdString();
        EXPECT_EQ(snapshot(), before);
    }

    QString write(const QByteArray& bytes) {
        const QString path = testDb.home().file(QStringLiteral("file%1.dat").arg(++m_files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Every row of every table an import may change.
    QString snapshot() const {
        sqlite3* c = testDb.openConnection();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const char* table : {"Payments", "Orders", "SubOrders", "Creditors", "Banks",
                                  "BookingTexts", "Beneficiaries", "SADArchive"}) {
            sqlite3_stmt* st = nullptr;
            const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY 1";
            sqlite3_prepare_v2(c, sql.constData(), -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const unsigned char* t = sqlite3_column_text(st, i);
                    hash.addData(t ? QByteArray(reinterpret_cast<const char*>(t)) : "<null>");
                    hash.addData("|");
                }
            hash.addData("#");
            sqlite3_finalize(st);
        }
        sqlite3_close(c);
        return QString::fromLatin1(hash.result().toHex());
    }

    // The sound file imports (so the damage, not the rest, is what each case refuses); every
    // damaged one is refused with its own message and changes nothing.
    void check(const QByteArray& sound, std::initializer_list<Damage> cases) {
        const QString before = snapshot();
        QStringList seen;
        for (const Damage& c : cases) {
            ScopedMessageAnswers answers;
            CExternalOrders importer(&db);
            EXPECT_FALSE(importer.ReadOrder(write(c.file))) << c.what;
            QStringList prompts;
            for (const auto& r : answers.requests())
                prompts << r.prompt;
            // Every case is told, whatever an earlier one did.
            EXPECT_EQ(prompts.size(), 1) << c.what << ": " << prompts.join(u'\n').toStdString();
            if (prompts.size() != 1) {
                EXPECT_EQ(snapshot(), before) << c.what;
                continue;
            }
            EXPECT_TRUE(prompts[0].startsWith(c.message))
                << c.what << ": " << prompts[0].toStdString();
            EXPECT_FALSE(seen.contains(prompts[0])) << c.what << ": the message of another case";
            seen << prompts[0];
            EXPECT_EQ(snapshot(), before) << c.what;
        }
        ScopedMessageAnswers answers;
        CExternalOrders importer(&db);
        EXPECT_TRUE(importer.ReadOrder(write(sound)))
            << (answers.count() ? answers.last().prompt.toStdString() : "");
    }

    int m_files = 0;
};

// DTA: payments of TA 827 in four reordered, numbered n.
QByteArray payment827(int n, const QByteArray& amount = "150,25") {
    return dtaRecord("827", 4).put({{3, "240320"},
                                    {9, "700"},
                                    {21, "00000"},
                                    {44, QByteArray::number(n).rightJustified(5, '0')},
                                    {70, "CH2300700110012345678"},
                                    {103, amount},
                                    {259, "/C/CH9300762011623852957"},
                                    {289, "GARAGE ZUERICHSEE"},
                                    {361, "8800 THALWIL"},
                                    {387, "RECHNUNG " + QByteArray::number(n)}});
}

QByteArray segmentAt(const QByteArray& record, int k) {
    return record.mid(128 * (k - 1), 128);
}

// The record's reordered in the order given.
QByteArray reordered(const QByteArray& record, std::initializer_list<int> order) {
    QByteArray out;
    for (int k : order)
        out += segmentAt(record, k);
    return out;
}

QByteArray closedDTA(const QByteArray& records) {
    return records + dtaTotalFor(records);
}

// EZAG: a header and payments numbered from 1.
QByteArray headerRecord() {
    return RecordBytes(700).put(
        {{1, "036"}, {4, "240320"}, {10, "000001"}, {16, "800123456"}, {36, "00"}, {38, "000000"}});
}
QByteArray paymentRecord(int n, const QByteArray& units = "00000000045") {
    return RecordBytes(700).put({{1, "036"},
                                 {4, "240320"},
                                 {10, "000001"},
                                 {16, "800123456"},
                                 {36, "24"},
                                 {38, QByteArray::number(n).rightJustified(6, '0')},
                                 {51, "CHF"},
                                 {54, units},
                                 {65, "50"},
                                 {68, "CHF"},
                                 {71, "CH"},
                                 {123, "Anna Weber"},
                                 {228, "8143"},
                                 {238, "Stallikon"},
                                 {263, "Anna Weber-Meier"},
                                 {368, "8143"},
                                 {378, "Uetliberg"}});
}
// A record with texts put at 1-based positions.
QByteArray withFields(QByteArray record, std::initializer_list<std::pair<int, QByteArray>> fields) {
    for (const auto& [position, text] : fields)
        record.replace(position - 1, text.size(), text);
    return record;
}

// A record with one byte put at a 1-based position.
QByteArray withByte(QByteArray record, int position, char byte) {
    record[position - 1] = byte;
    return record;
}

// DTA: a payment abroad in euros to a sound IBAN, numbered n.
QByteArray euro830(int n, const QByteArray& amount) {
    return dtaRecord("830", 4).put({{21, "00000"},
                                    {44, QByteArray::number(n).rightJustified(5, '0')},
                                    {70, "CH2300700110012345678"},
                                    {94, "240320"},
                                    {100, "EUR"},
                                    {103, amount},
                                    {259, "D"},
                                    {387, "/C/AT611904300234573201"},
                                    {411, "Lieferant GmbH"}});
}

// EZAG payments to an account: to a postal account (22; with a bank account, through the
// bank's postal account), and to a bank account at home (27) or abroad (37).
QByteArray postalPayment(int n, const QByteArray& account, const QByteArray& bankAccount = "") {
    RecordBytes r(700);
    r.put({{1, "036"},
           {4, "240320"},
           {10, "000001"},
           {16, "800123456"},
           {36, "22"},
           {38, QByteArray::number(n).rightJustified(6, '0')},
           {51, "CHF"},
           {54, "00000000045"},
           {65, "50"},
           {68, "CHF"},
           {71, "CH"},
           {73, account},
           {88, bankAccount},
           {123, "Kraftwerk AG"},
           {228, "3000"},
           {238, "Bern"}});
    return r;
}
QByteArray bankPayment(int n, const QByteArray& type, const QByteArray& account) {
    return withFields(postalPayment(n, ""), {{36, type},
                                             {73, "  000700       "},
                                             {88, account},
                                             {263, "Garage Zuerichsee"},
                                             {368, "8800"},
                                             {378, "Thalwil"}});
}
QByteArray closedGroup(std::initializer_list<QByteArray> payments) {
    QByteArray out = headerRecord();
    for (const QByteArray& p : payments)
        out += p;
    return out + ezagTotalFor(out);
}

// SAD 128: records of reordered, the file id "032" in the first.
QByteArray segment128(int n, std::initializer_list<std::pair<int, QByteArray>> fields) {
    RecordBytes s(128);
    s.put(1, QByteArray::number(n).rightJustified(2, '0'));
    s.put(fields);
    return s;
}
QByteArray sadHeader128(const QByteArray& number = "      ") {
    return segment128(
        1,
        {{3, "032"}, {6, "240321"}, {12, "000000"}, {18, "800123456"}, {38, "00"}, {40, number}});
}
// A postal payment instruction: reordered 01 and 02, and the in-favour-of segment 03.
QByteArray sadOrder128(int n, const QByteArray& name = "Anna Weber") {
    return segment128(1, {{3, "032"},
                          {6, "240321"},
                          {38, "11"},
                          {40, QByteArray::number(n).rightJustified(6, '0')},
                          {53, "000000010"},
                          {62, "00"}}) +
           segment128(2, {{3, name}, {93, "814300"}, {99, "Stallikon"}}) +
           segment128(3, {{3, "Anna Weber-Meier"}, {93, "814300"}, {99, "Uetliberg"}});
}
// The total record, numbered the next after the last payment.
QByteArray sadTotal128(int n) {
    return segment128(1,
                      {{3, "032"}, {38, "98"}, {40, QByteArray::number(n).rightJustified(6, '0')}});
}

// SAD 700: every record begins with "036".
RecordBytes sad700(const QByteArray& type, int n) {
    return RecordBytes(700).put({{1, "036"},
                                 {4, "240320"},
                                 {36, type},
                                 {38, QByteArray::number(n).rightJustified(6, '0')}});
}
QByteArray sadHeader700(const QByteArray& number = "      ") {
    return RecordBytes(700).put(
        {{1, "036"}, {4, "240320"}, {10, "000000"}, {16, "800123456"}, {36, "00"}, {38, number}});
}
QByteArray sadRed700(int n, const QByteArray& name = "Kraftwerk AG") {
    return sad700("05", n).put({{51, "000000012"},
                                {60, "50"},
                                {62, "800001514"},
                                {126, name},
                                {216, "300000"},
                                {222, "Bern"}});
}

// Records of 700 characters, each followed by CR LF.
QByteArray withLineEnds(const QByteArray& records) {
    QByteArray out;
    for (qsizetype at = 0; at < records.size(); at += 700)
        out += records.mid(at, 700) + "\r\n";
    return out;
}

// Each piece of `length` (a segment or a record) followed by `end`, the last one by `last`.
QByteArray piecesEnding(const QByteArray& records, int length, const QByteArray& end,
                        const QByteArray& last) {
    QByteArray out;
    for (qsizetype at = 0; at < records.size(); at += length)
        out += records.mid(at, length) + (at + length < records.size() ? end : last);
    return out;
}

// A payment in euros to a German IBAN, the country given by its number.
QByteArray euro26(int n, const QByteArray& country) {
    return sad700("26", n).put({{62, "00000000100"},
                                {73, "00"},
                                {75, "11"},
                                {77, country},
                                {82, "37040044"},
                                {97, "DE89370400440532013000"},
                                {273, "Lieferant GmbH"}});
}
QByteArray euro26of128(int n, const QByteArray& country) {
    return segment128(1, {{3, "032"},
                          {6, "240321"},
                          {38, "26"},
                          {40, QByteArray::number(n).rightJustified(6, '0')},
                          {64, "00000000100"},
                          {75, "00"},
                          {77, "11"},
                          {79, country},
                          {84, "37040044"}}) +
           segment128(2, {{3, "DE89370400440532013000"}}) + segment128(3, {{73, "Lieferant GmbH"}});
}

} // namespace

TEST_F(DamagedFilesTest, DTA) {
    const QByteArray p1 = payment827(1), p2 = payment827(2), p3 = payment827(3);
    const QByteArray sound = closedDTA(p1 + p2 + p3);
    QByteArray extraByte = p2, missingByte = p2, nul = p2, wrongTotal = dtaTotalFor(p1 + p2 + p3);
    extraByte.insert(200, 'X');
    missingByte.remove(200, 1);
    nul[300] = '\0';
    wrongTotal.replace(53, 7, "450,760");
    const QByteArray beyond = p2 + segment128(5, {}) + segment128(6, {});
    // Accounts with one digit changed; a 27-digit account behind "07", its clearing number and
    // two check digits at 9.
    const auto withAccount = [&p2](const QByteArray& clearing, const QByteArray& account) {
        return withFields(p2, {{9, clearing.leftJustified(12, ' ')},
                               {259, ("/C/" + account).leftJustified(30, ' ')}});
    };
    QByteArray euro = payment827(2, "100,000"), del = p2, ta836 = p2;
    euro.replace(99, 3, "EUR");
    del[300] = '\x7f';
    ta836.replace(48, 3, "836");
    const QByteArray dollar826 = dtaRecord("826", 3).put({{3, "240320"},
                                                          {21, "00000"},
                                                          {44, "00002"},
                                                          {70, "CH2300700110012345678"},
                                                          {100, "USD"},
                                                          {103, "100,00"},
                                                          {259, "/C/010023451"}});
    const QByteArray foreign830 = dtaRecord("830", 4).put({{21, "00000"},
                                                           {44, "00002"},
                                                           {70, "CH2300700110012345678"},
                                                           {94, "240320"},
                                                           {100, "EUR"},
                                                           {103, "100,00"},
                                                           {259, "D"},
                                                           {387, "/C/AT611904300234573202"},
                                                           {411, "Lieferant GmbH"}});
    check(
        sound,
        {{"first payment record missing", p2 + p3 + dtaTotalFor(p2 + p3),
          QStringLiteral("Record 1 of the file has the sequence number \"00002\"; 00001 was "
                         "expected.")},
         {"IBAN with a digit changed",
          closedDTA(p1 + withAccount("700", "CH9300762011623852958") + p3),
          QStringLiteral("Record 2 of the file: the account number \"CH9300762011623852958\" in "
                         "the field \"Account\" fails its check-digit test")},
         {"27-digit account with a digit changed",
          closedDTA(p1 + withAccount("070070057", "000000000000000012345678904") + p3),
          QStringLiteral("Record 2 of the file: the account number \"000000000000000012345678904\" "
                         "in the field \"Account\"")},
         {"check digit of the clearing number before a 27-digit account",
          closedDTA(p1 + withAccount("070070058", "000000000000000012345678903") + p3),
          QStringLiteral("Record 2 of the file: the account number \"070070058\" in the field "
                         "\"Clearing number\"")},
         {"foreign IBAN with a digit changed", closedDTA(p1 + foreign830),
          QStringLiteral("Record 2 of the file: the account number \"AT611904300234573202\"")},
         {"827 in euros", closedDTA(p1 + euro + p3),
          QStringLiteral("Record 2 of the file: the field \"Currency\" names the currency "
                         "\"EUR\"; payments of transaction type 827 are made in Swiss francs "
                         "only.")},
         {"826 in dollars", closedDTA(p1 + dollar826),
          QStringLiteral("Record 2 of the file: the field \"Currency\" names the currency "
                         "\"USD\"; payments of transaction type 826")},
         {"/C/ damaged to /C:",
          closedDTA(p1 + withAccount("700", "").replace(258, 24, "/C:CH9300762011623852957") + p3),
          QStringLiteral("Record 2 of the file: the field \"Account\" holds "
                         "\"/C:CH9300762011623852957\", which the layout does not allow there.")},
         {"/C/ damaged to /Cc",
          closedDTA(p1 + withAccount("700", "").replace(258, 24, "/CcCH9300762011623852957") + p3),
          QStringLiteral("Record 2 of the file: the field \"Account\" holds \"/CcCH93")},
         {"unknown transaction type", closedDTA(p1 + ta836 + p3),
          QStringLiteral("Record 2 of the file: the field \"Transaction type\" holds \"836\", a "
                         "type that DTA files do not have.")},
         {"only a total record", dtaTotalFor(QByteArray()),
          QStringLiteral("The file holds no payments, only header and total records.")},
         {"empty file", QByteArray(), QStringLiteral("The file is empty")},
         {"UTF-8 byte order mark", "\xEF\xBB\xBF" + sound,
          QStringLiteral("The file begins with a UTF-8 byte order mark")},
         {"cut within the first record", sound.left(20),
          QStringLiteral("The file ends at position 20, within or just after its first record")},
         {"DEL in a name", closedDTA(p1 + del + p3),
          QStringLiteral("Record 2 of the file holds a control character (code 127) at "
                         "position 301.")},
         {"segment missing", closedDTA(p1 + reordered(p2, {1, 2, 4}) + p3),
          QStringLiteral("Record 2 of the file: segment 03 is missing.")},
         {"segment doubled", closedDTA(p1 + reordered(p2, {1, 2, 2, 3, 4}) + p3),
          QStringLiteral("Record 2 of the file: segment 02 appears twice.")},
         {"reordered out of order", closedDTA(p1 + reordered(p2, {1, 3, 2, 4}) + p3),
          QStringLiteral("Record 2 of the file: segment 02 follows segment 03;")},
         {"a segment the record type has not", closedDTA(p1 + beyond + p3),
          QStringLiteral("Record 2 of the file: a record of transaction type 827 has no "
                         "segment 06.")},
         {"extra byte inside a segment", closedDTA(p1 + extraByte + p3),
          QStringLiteral("Record 2 of the file: no segment begins after segment 02")},
         {"missing byte inside a segment", closedDTA(p1 + missingByte + p3),
          QStringLiteral("Record 2 of the file: no segment begins after segment 02")},
         {"payment record missing", p1 + p3 + dtaTotalFor(p1 + p2 + p3),
          QStringLiteral("Record 2 of the file has the sequence number \"00003\"; 00002 was "
                         "expected.")},
         {"payment record doubled", closedDTA(p1 + p2 + p2 + p3),
          QStringLiteral("Record 3 of the file has the sequence number \"00002\"; 00003")},
         {"cut at a record boundary", p1 + p2,
          QStringLiteral("The file ends after record 2 without a total record")},
         {"no total record", p1 + p2 + p3,
          QStringLiteral("The file ends after record 3 without a total record")},
         {"wrong total", p1 + p2 + p3 + wrongTotal,
          QStringLiteral("The total record (record 4) gives the total 450,760; the payments of "
                         "the file add up to 450.75.")},
         {"payment after the total record", sound + payment827(5),
          QStringLiteral("Record 5 of the file follows the total record")},
         {"three decimals", closedDTA(p1 + payment827(2, "150,255") + p3),
          QStringLiteral("Record 2 of the file: the field \"Amount\" has more than two "
                         "decimals.")},
         {"zero after rounding", closedDTA(p1 + p2 + payment827(3, "0,004")),
          QStringLiteral("Record 3 of the file: the field \"Amount\" has more than two "
                         "decimals.")},
         {"zero", closedDTA(p1 + payment827(2, "0,00") + p3),
          QStringLiteral("Record 2 of the file: the field \"Amount\" is zero.")},
         {"NUL in a name", closedDTA(p1 + nul + p3),
          QStringLiteral("Record 2 of the file holds a control character (code 0) at "
                         "position 301.")},
         // Codes Windows-1252 leaves undefined are read as C1 controls.
         {"0x8D in a name", closedDTA(p1 + withByte(p2, 301, '\x8d') + p3),
          QStringLiteral("Record 2 of the file holds a control character (code 141) at "
                         "position 301.")},
         {"soft hyphen in a name", closedDTA(p1 + withByte(p2, 300, '\xad') + p3),
          QStringLiteral("Record 2 of the file holds a control character (code 173) at "
                         "position 300.")},
         {"0x8F in a communication", closedDTA(p1 + p2 + withByte(p3, 390, '\x8f')),
          QStringLiteral("Record 3 of the file holds a control character (code 143) at "
                         "position 390.")},
         // "Łódź" in UTF-8: C5 81 holds a code the code page leaves undefined.
         {"UTF-8 letter with an undefined byte",
          closedDTA(p1 +
                    QByteArray(p2).replace(360, 12,
                                           "\xc5\x81\xc3\xb3"
                                           "d\xc5\xba     ") +
                    p3),
          QStringLiteral("The file is written in UTF-8, not in Windows-1252 (ANSI) as the format "
                         "wants: record 2, position 362 (byte 129).")},
         // Text written as UTF-8 is refused whole, also where each byte is a Windows-1252
         // letter ("Ã¼" for "ü") and where the field's width cuts a letter in two.
         {"UTF-8 letters Windows-1252 defines",
          closedDTA(p1 + withFields(p2, {{289, "Z\xc3\xbcrich M\xc3\xbcller   "}}) + p3),
          QStringLiteral("The file is written in UTF-8, not in Windows-1252 (ANSI) as the format "
                         "wants: record 2, position 290 (byte 195).")},
         {"UTF-8 letter cut by the field's width",
          closedDTA(p1 + p2 + withFields(p3, {{289, "GARAGE Z\xc3\x9cRICH M\xc3\x9cLLER \xc3"}})),
          QStringLiteral("The file is written in UTF-8, not in Windows-1252 (ANSI) as the format "
                         "wants: record 3, position 297 (byte 195).")},
         // The limits of a typed payment: 999,999,999.95 francs, 99,999,999,999.99 otherwise.
         {"827 above the largest amount", closedDTA(p1 + payment827(2, "1000000000,0") + p3),
          QStringLiteral("Record 2 of the file: the amount in the field \"Amount\" is above the "
                         "largest amount a payment may have.")},
         // A blank in a number stands where a digit was lost: 2024-03-01 and 2004-03-01 are
         // not what the file says.
         {"827 due date with its last digit blanked",
          closedDTA(p1 + withFields(p2, {{3, "24031 "}}) + p3),
          QStringLiteral("Record 2 of the file: the field \"Due date\" cannot be read.")},
         {"827 due date with its first digit blanked",
          closedDTA(withFields(p1, {{3, " 40301"}}) + p2 + p3),
          QStringLiteral("Record 1 of the file: the field \"Due date\" cannot be read.")},
         {"830 due date with a blank among its digits",
          closedDTA(p1 + p2 + withFields(euro830(3, "100,00"), {{94, "2403 1"}})),
          QStringLiteral("Record 3 of the file: the field \"Due date\" cannot be read.")},
         {"830 in euros above the largest amount",
          closedDTA(p1 + p2 + euro830(3, "999999999999,9")),
          QStringLiteral("Record 3 of the file: the amount in the field \"Amount\" is above the "
                         "largest amount a payment may have.")}});
}

TEST_F(DamagedFilesTest, EZAG) {
    const QByteArray header = headerRecord(), p1 = paymentRecord(1), p2 = paymentRecord(2);
    const QByteArray sound = closedGroup({p1, p2});
    const QByteArray p3 = paymentRecord(3);
    QByteArray extraByte = p1, missingByte = p2, nul = p2,
               wrongTotal = ezagTotalFor(header + p1 + p2), wrongCount = wrongTotal;
    extraByte.insert(300, 'X');
    missingByte.remove(300, 1);
    nul[130] = '\0';
    wrongTotal.replace(59, 13, "0000000009200");
    wrongCount.replace(53, 6, "000003");
    // With line ends: a record whose line end is not where it should be.
    QByteArray lines;
    for (const QByteArray& r : {header, p1, p2, ezagTotalFor(header + p1 + p2)})
        lines += r + "\r\n";
    QByteArray shiftedLine = lines;
    shiftedLine.remove(2 * 702 + 100, 1);
    // Hundredths of one digit and a blank, the totals counting them as .50.
    QByteArray fiveBlank = paymentRecord(1), blankFive = paymentRecord(3), del = p2, type23 = p2;
    fiveBlank.replace(64, 2, "5 ");
    blankFive.replace(64, 2, " 5");
    del[130] = '\x7f';
    type23.replace(35, 2, "23");
    check(sound,
          {{"hundredths \"5 \"", header + fiveBlank + p2 + ezagTotalFor(header + p1 + p2),
            QStringLiteral("Record 2 of the file: the field \"Amount\" cannot be read.")},
           {"hundredths \" 5\"",
            header + p1 + p2 + blankFive + ezagTotalFor(header + p1 + p2 + paymentRecord(3)),
            QStringLiteral("Record 4 of the file: the field \"Amount\" cannot be read.")},
           {"postal account 80-2-6", closedGroup({p1, postalPayment(2, "800000026")}),
            QStringLiteral("Record 3 of the file: the account number \"800000026\" in the field "
                           "\"Postal account\" fails its check-digit test")},
           {"IBAN with a digit changed",
            closedGroup({p1, bankPayment(2, "27", "CH9300762011623852958")}),
            QStringLiteral("Record 3 of the file: the account number \"CH9300762011623852958\"")},
           {"foreign IBAN with a digit changed",
            closedGroup({p1, bankPayment(2, "37", "FR1420041010050500013M02607")}),
            QStringLiteral("Record 3 of the file: the account number "
                           "\"FR1420041010050500013M02607\"")},
           {"stray byte in the account a postal payment leaves blank",
            closedGroup({p1, postalPayment(2, "800001514", "x")}),
            QStringLiteral("Record 3 of the file: the field \"Account\" holds \"x\", which the "
                           "layout does not allow there.")},
           {"beneficiary of a bank account whose account is blank",
            closedGroup({p1, withFields(postalPayment(2, "800001514"), {{263, "Anna Weber"}})}),
            QStringLiteral("Record 3 of the file: the field \"Beneficiary\" holds \"Anna "
                           "Weber\", which the layout does not allow there.")},
           {"header and total without payments", header + ezagTotalFor(header),
            QStringLiteral("The file holds no payments")},
           {"no header record", p1 + p2 + ezagTotalFor(header + p1 + p2),
            QStringLiteral("Record 1 of the file has the transaction type \"24\"; expected was a "
                           "header record (type 00)")},
           {"unknown transaction type", closedGroup({p1, type23}),
            QStringLiteral("Record 3 of the file: the field \"Transaction type\" holds \"23\"")},
           {"cut within the first record", header.left(400),
            QStringLiteral("The file ends at position 400")},
           {"DEL in a name", closedGroup({p1, del}),
            QStringLiteral("Record 3 of the file holds a control character (code 127) at "
                           "position 131.")},
           {"payment record missing", header + p2 + ezagTotalFor(header + p1 + p2),
            QStringLiteral("Record 2 of the file has the sequence number \"000002\"; 000001 was "
                           "expected.")},
           {"payment record doubled", header + p1 + p1 + p2 + ezagTotalFor(header + p1 + p2),
            QStringLiteral("Record 3 of the file has the sequence number \"000001\"; 000002")},
           {"payment records out of order",
            header + p1 + p3 + p2 + ezagTotalFor(header + p1 + p2 + p3),
            QStringLiteral("Record 3 of the file has the sequence number \"000003\"; 000002")},
           {"extra byte inside a record", header + extraByte + p2 + ezagTotalFor(header + p1 + p2),
            QStringLiteral("Record 3 of the file does not begin where a record must begin")},
           // The bytes after the gap move into the beneficiary's ZIP.
           {"missing byte inside a record",
            header + p1 + missingByte + ezagTotalFor(header + p1 + p2),
            QStringLiteral("Record 3 of the file: the field \"ZIP\" cannot be read.")},
           {"line end out of place", shiftedLine,
            QStringLiteral("Record 4 of the file does not begin where a record must begin")},
           {"cut at a record boundary", header + p1,
            QStringLiteral("The file ends after record 2 without a total record")},
           {"no total record", header + p1 + p2,
            QStringLiteral("The file ends after record 3 without a total record")},
           {"wrong total", header + p1 + p2 + wrongTotal,
            QStringLiteral("The total record (record 4) gives the total 00000000092.00; the "
                           "payments of the file add up to 91.00.")},
           {"wrong count", header + p1 + p2 + wrongCount,
            QStringLiteral("The total record (record 4) counts 000003 payments; the file holds "
                           "2.")},
           {"a group without its total", header + p1 + closedGroup({p1}),
            QStringLiteral("Record 3 of the file begins a new group before")},
           {"payment after the total record", sound + paymentRecord(4),
            QStringLiteral("Record 5 of the file follows the total record")},
           {"amount with a decimal point", closedGroup({p1, paymentRecord(2, "0000000.125")}),
            QStringLiteral("Record 3 of the file: the field \"Amount\" cannot be read.")},
           {"zero", closedGroup({p1, paymentRecord(2, "00000000000").replace(64, 2, "00")}),
            QStringLiteral("Record 3 of the file: the field \"Amount\" is zero.")},
           {"NUL in a name", closedGroup({p1, nul}),
            QStringLiteral("Record 3 of the file holds a control character (code 0) at "
                           "position 131.")},
           {"0x9D in a name", closedGroup({withByte(p1, 131, '\x9d'), p2}),
            QStringLiteral("Record 2 of the file holds a control character (code 157) at "
                           "position 131.")},
           // A group is paid once: the file holding one twice is refused, whatever lies
           // between the two and whichever file id the first one's header carries.
           {"the group written twice", sound + sound,
            QStringLiteral("Records 5 to 8 of the file repeat the group of records 1 to 4")},
           {"the first group repeated after another",
            QByteArray(sound).replace(0, 3, "501") +
                closedGroup({paymentRecord(1, "00000000077")}) + sound,
            QStringLiteral("Records 8 to 11 of the file repeat the group of records 1 to 4")},
           {"UTF-8 letters Windows-1252 defines",
            closedGroup({p1, withFields(paymentRecord(2), {{123, "M\xc3\xbcller"}})}),
            QStringLiteral("The file is written in UTF-8, not in Windows-1252 (ANSI) as the format "
                           "wants: record 3, position 124 (byte 195).")},
           {"due date with its last digit blanked",
            closedGroup({p1, withFields(paymentRecord(2), {{4, "24032 "}})}),
            QStringLiteral("Record 3 of the file: the field \"Due date\" cannot be read.")},
           {"amount above the largest one",
            closedGroup({p1, paymentRecord(2, "01000000000").replace(64, 2, "00")}),
            QStringLiteral("Record 3 of the file: the amount in the field \"Amount\" is above "
                           "the largest amount a payment may have.")}});
}

TEST_F(DamagedFilesTest, ATotalRecordCountingOnePaymentSaysSoInTheSingular) {
    const QByteArray header = headerRecord(), p1 = paymentRecord(1), p2 = paymentRecord(2);
    const struct {
        int16_t language;
        QByteArray count;
        const char* message;
    } cases[] = {
        {modResourceString::LanguageGerman, "000001",
         "Der Totalsatz (Datensatz 4) nennt 000001 Zahlung; die Datei enthält 2."},
        {modResourceString::LanguageGerman, "000003",
         "Der Totalsatz (Datensatz 4) nennt 000003 Zahlungen; die Datei enthält 2."},
        {modResourceString::LanguageFrench, "000001",
         "L'enregistrement total (enregistrement 4) indique 000001 paiement ; le fichier en "
         "contient 2."},
        {modResourceString::LanguageFrench, "000003",
         "L'enregistrement total (enregistrement 4) indique 000003 paiements ; le fichier en "
         "contient 2."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        modResourceString::SetLanguage(c.language);
        QByteArray total = ezagTotalFor(header + p1 + p2);
        total.replace(53, 6, c.count);
        ScopedMessageAnswers answers;
        CExternalOrders importer(&db);
        EXPECT_FALSE(importer.ReadOrder(write(header + p1 + p2 + total)));
        ASSERT_EQ(answers.count(), 1);
        EXPECT_TRUE(answers.last().prompt.startsWith(QString::fromUtf8(c.message)))
            << answers.last().prompt.toStdString();
    }
}

TEST_F(DamagedFilesTest, SAD) {
    const QByteArray h = sadHeader128(), o1 = sadOrder128(1), o2 = sadOrder128(2),
                     t = sadTotal128(3);
    QByteArray extraByte = o1, missingByte = o1, nul700 = sadRed700(2), extra700 = sadRed700(1);
    extra700.insert(300, ' ');
    extraByte.insert(150, 'X');
    missingByte.remove(150, 1);
    nul700[130] = '\x01';
    const QByteArray tnd = sad700("26", 2).put({{62, "0000000100"},
                                                {72, "125"},
                                                {75, "12"},
                                                {77, "788"},
                                                {82, "37040044"},
                                                {97, "TN5904018104004942712345"}});
    QByteArray badPostal = sadRed700(1), del700 = sadRed700(2), badIban = tnd;
    badPostal.replace(61, 9, "800001515");
    del700[130] = '\x7f';
    badIban.replace(96 + 23, 1, "6");
    badIban.replace(71, 3, "120");
    const QByteArray group700 =
        sadHeader700() + sadRed700(1) + sadRed700(2) + sadRed700(3) + sad700("98", 4);
    check(
        h + o1 + o2 + t,
        {{"payment record missing", h + o2 + t,
          QStringLiteral("Record 2 of the file has the sequence number \"000002\"; 000001 was "
                         "expected.")},
         {"payment record doubled", h + o1 + o2 + o2 + t,
          QStringLiteral("Record 4 of the file has the sequence number \"000002\"; 000003")},
         {"payment records swapped", h + o1 + sadOrder128(3) + o2 + t,
          QStringLiteral("Record 3 of the file has the sequence number \"000003\"; 000002")},
         {"sequence number given twice", h + o1 + sadOrder128(1, "Otto Muster") + t,
          QStringLiteral("Record 3 of the file has the sequence number \"000001\"; 000002")},
         {"700: red slip doubled",
          sadHeader700() + sadRed700(1) + sadRed700(2) + sadRed700(3) + sadRed700(3) +
              sad700("98", 5),
          QStringLiteral("Record 5 of the file has the sequence number \"000003\"; 000004")},
         {"700: postal account with a digit changed", sadHeader700() + badPostal + sad700("98", 2),
          QStringLiteral("Record 2 of the file: the account number \"800001515\" in the field "
                         "\"Postal account\"")},
         {"700: IBAN with a digit changed",
          sadHeader700() + sadRed700(1) + badIban + sad700("98", 3),
          QStringLiteral("Record 3 of the file: the account number "
                         "\"TN5904018104004942712346\"")},
         {"700: 27-digit account with a digit changed",
          sadHeader700() +
              withFields(sadRed700(1), {{62, "070070057"}, {71, "000000000000000012345678904"}}) +
              sad700("98", 2),
          QStringLiteral("Record 2 of the file: the account number "
                         "\"000000000000000012345678904\" in the field \"Account\"")},
         {"700: header and total without payments", sadHeader700() + sad700("98", 1),
          QStringLiteral("The file holds no payments")},
         {"700: unknown transaction type",
          sadHeader700() + sadRed700(1) + sad700("22", 2) + sad700("98", 3),
          QStringLiteral("Record 3 of the file: the field \"Transaction type\" holds \"22\", a "
                         "type that SAD files do not have.")},
         {"700: DEL in a name", sadHeader700() + sadRed700(1) + del700 + sad700("98", 3),
          QStringLiteral("Record 3 of the file holds a control character (code 127) at "
                         "position 131.")},
         {"segment missing", h + reordered(o1, {1, 3}) + o2 + t,
          QStringLiteral("Record 2 of the file: segment 02 is missing.")},
         {"segment doubled", h + reordered(o1, {1, 2, 2, 3}) + o2 + t,
          QStringLiteral("Record 2 of the file: segment 02 appears twice.")},
         {"reordered out of order", h + reordered(o1, {1, 3, 2}) + o2 + t,
          QStringLiteral("Record 2 of the file: segment 02 follows segment 03;")},
         {"extra byte inside a segment", h + extraByte + o2 + t,
          QStringLiteral("Record 2 of the file: no segment begins after segment 02")},
         {"missing byte inside a segment", h + missingByte + o2 + t,
          QStringLiteral("Record 2 of the file: no segment begins after segment 02")},
         {"cut at a record boundary", h + o1,
          QStringLiteral("The file ends after record 2 without a total record")},
         {"no total record", h + o1 + o2,
          QStringLiteral("The file ends after record 3 without a total record")},
         {"payment after the total record", h + o1 + sadTotal128(2) + o2,
          QStringLiteral("Record 4 of the file follows the total record")},
         {"NUL in a name", h + sadOrder128(1, QByteArray("Anna\0Weber", 10)) + o2 + t,
          QStringLiteral("Record 2 of the file holds a control character (code 0) at "
                         "position 135.")},
         // Records of 700 characters.
         {"700: extra byte inside a record",
          sadHeader700() + extra700 + sadRed700(2) + sad700("98", 3),
          QStringLiteral("Record 3 of the file does not begin where a record must begin")},
         {"700: no total record", sadHeader700() + sadRed700(1) + sadRed700(2) + sadRed700(3),
          QStringLiteral("The file ends after record 4 without a total record")},
         {"700: three decimals", sadHeader700() + sadRed700(1) + tnd + sad700("98", 3),
          QStringLiteral("Record 3 of the file: the field \"Amount\" has more than two "
                         "decimals.")},
         {"700: control byte in a name", sadHeader700() + sadRed700(1) + nul700 + sad700("98", 3),
          QStringLiteral("Record 3 of the file holds a control character (code 1) at "
                         "position 131.")},
         // The last payment lost: only the total's number tells.
         {"700: last payment missing",
          sadHeader700("000000") + sadRed700(1) + sadRed700(2) + sadRed700(3) + sad700("98", 5),
          QStringLiteral("Record 5 of the file has the sequence number \"000005\"; 000004")},
         {"last payment missing", h + o1 + o2 + sadTotal128(4),
          QStringLiteral("Record 4 of the file has the sequence number \"000004\"; 000003")},
         {"total record without a number", h + o1 + o2 + segment128(1, {{3, "032"}, {38, "98"}}),
          QStringLiteral("Record 4 of the file has the sequence number \"      \"; 000003")},
         {"first group without its last payment and its total", h + o1 + h + o1 + o2 + t,
          QStringLiteral("Record 3 of the file begins a new group before")},
         {"700: first group without its last payment and its total",
          sadHeader700() + sadRed700(1) + sadRed700(2) + sadHeader700() + sadRed700(1) +
              sad700("98", 2),
          QStringLiteral("Record 4 of the file begins a new group before")},
         {"header number with a letter", sadHeader128("00A000") + o1 + o2 + t,
          QStringLiteral("Record 1 of the file: the field \"Sequence number\" cannot be read.")},
         {"700: header number with a letter in the second group",
          sadHeader700() + sadRed700(1) + sad700("98", 2) + sadHeader700("00A000") + sadRed700(1) +
              sad700("98", 2),
          QStringLiteral("Record 4 of the file: the field \"Sequence number\" cannot be read.")},
         {"group written twice", h + o1 + o2 + t + h + o1 + o2 + t,
          QStringLiteral("Records 5 to 8 of the file repeat the group of records 1 to 4")},
         {"700: group written twice, with line ends",
          withLineEnds(group700 + sadHeader700() + sadRed700(1) + sad700("98", 2) + group700),
          QStringLiteral("Records 9 to 13 of the file repeat the group of records 1 to 5")},
         {"700: UTF-8 letters Windows-1252 defines",
          sadHeader700() + sadRed700(1, "Z\xc3\xbcrich M\xc3\xbcller") + sad700("98", 2),
          QStringLiteral("The file is written in UTF-8, not in Windows-1252 (ANSI) as the format "
                         "wants: record 2, position 127 (byte 195).")},
         {"UTF-8 letter with three bytes", h + sadOrder128(1, "Anna \xe1\xba\x9eWeber") + o2 + t,
          QStringLiteral("The file is written in UTF-8, not in Windows-1252 (ANSI) as the format "
                         "wants: record 2, position 136 (byte 225).")},
         // 276 (Germany) with its first digit blanked is not 076 (Brazil).
         {"700: country number with its first digit blanked",
          sadHeader700() + sadRed700(1) + euro26(2, " 76") + sad700("98", 3),
          QStringLiteral("Record 3 of the file: the field \"Country\" cannot be read.")},
         {"country number with a blank after its digits",
          h + o1 + o2 + euro26of128(3, "27 ") + sadTotal128(4),
          QStringLiteral("Record 4 of the file: the field \"Country\" cannot be read.")},
         {"due date with a blank among its digits",
          h + QByteArray(o1).replace(5, 6, "24 321") + o2 + t,
          QStringLiteral("Record 2 of the file: the field \"Due date\" cannot be read.")},
         {"700: due date with its first digit blanked",
          sadHeader700() + sadRed700(1) + withFields(sadRed700(2), {{4, " 40320"}}) +
              sad700("98", 3),
          QStringLiteral("Record 3 of the file: the field \"Due date\" cannot be read.")},
         // Codes Windows-1252 leaves undefined are read as C1 controls.
         {"0x81 in a name", h + sadOrder128(1, "Anna\x81Weber") + o2 + t,
          QStringLiteral("Record 2 of the file holds a control character (code 129) at "
                         "position 135.")},
         {"700: 0x90 in a name",
          sadHeader700() + sadRed700(1) + sadRed700(2, "Kraft\x90werk") + sad700("98", 3),
          QStringLiteral("Record 3 of the file holds a control character (code 144) at "
                         "position 131.")}});
}

TEST_F(DamagedFilesTest, AmountsUpToTheLimitOfATypedPaymentAreImported) {
    for (const QByteArray& file :
         {closedDTA(payment827(1, "999999999,95") + payment827(2)),
          closedGroup({paymentRecord(1, "00999999999").replace(64, 2, "95"), paymentRecord(2)})}) {
        ScopedMessageAnswers answers;
        CExternalOrders importer(&db);
        EXPECT_TRUE(importer.ReadOrder(write(file)))
            << (answers.count() ? answers.last().prompt.toStdString() : "");
    }
}

TEST_F(DamagedFilesTest, Windows1252LettersAreImportedAsTheyAreWithoutAWord) {
    // Letters Windows-1252 writes in one byte: none of them is taken for UTF-8.
    const QByteArray names[] = {
        "Z\xfcrich M\xfcller",          // Zürich Müller
        "Soci\xe9t\xe9 G\xe9n\xe9rale", // Société Générale
        "Gen\xe8ve \xc7"
        "a et l\xe0",                        // Genève Ça et là
        "\xc0\xc9\xce\xd5\xdc \xe3\xf1\xf8", // ÀÉÎÕÜ ãñø
        "S\xc3O PAULO \xc2\xa7 12",          // SÃO PAULO Â§ 12
        // A capital accented letter before a byte that completes a UTF-8 pair: the pair is no
        // letter a name is written with, or the file's other bytes form no UTF-8.
        "PAY\xc9\x96RECHNUNG", // PAYÉ–RECHNUNG
        "CAF\xc9\xa0"
        "BAR",                     // CAFÉ, a no-break space
        "GR\xdc\xbb GASSE",        // GRÜ» GASSE
        "K\xc4\x96RBIS Z\xfcrich", // KÄ–RBIS Zürich
        "\xc3\xa9T\xc9 Z\xfcrich", // Ã©TÉ Zürich
        // The only bytes above 0x7F of the file: a capital accented letter before a sign,
        // which UTF-8 reads as a character no European name holds.
        "JOS\xd3\x92S BAR", // JOSÓ’S BAR
        "PAY\xc9\x85",      // PAYÉ…
    };
    int n = 0;
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray p = withFields(payment827(1, QByteArray::number(++n) + ",00"),
                                        {{387, name.leftJustified(28, ' ')}});
        ScopedMessageAnswers answers;
        CExternalOrders importer(&db);
        ASSERT_TRUE(importer.ReadOrder(write(closedDTA(p))))
            << (answers.count() ? answers.last().prompt.toStdString() : "");
        EXPECT_EQ(answers.count(), 0);
        std::shared_ptr<JetRecordset> rs;
        ASSERT_TRUE(db.OpenRecordset(
            rs,
            QStringLiteral("SELECT PAY_Communication1 FROM Payments WHERE PAY_Id=(SELECT "
                           "MAX(PAY_Id) FROM Payments)"),
            4));
        ASSERT_FALSE(rs->IsEOF());
        EXPECT_EQ(rs->Value(0).toString(), FileText::FromWindows1252(name));
    }
}

namespace {

// Windows-1252's signs: 0x80 to 0x9F that it defines, and the no-break space.
const QByteArray kSigns = "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8e\x91\x92\x93"
                          "\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9e\x9f\xa0";
const QByteArray kAllSigns = kSigns;
const QByteArray kAllButNbsp = kSigns.chopped(1);
// Windows-1252's capital accented letters (C0 to DE) and the signs before which each is refused in
// CAFF..BAR: UTF-8 reads the pair as a letter of a language's alphabet that stands there as its
// alphabet writes it (a letter of Latin-1, a capital of Latin Extended-A or Romanian, an accent
// after a letter). Before the rest it is read as written: a small letter between capitals, a
// letter no language writes, another script's letter among Latin ones.
struct AccentedLetter {
    uint8_t lead;
    QByteArray refusedBefore;
    const char* utf8Reads;
};
const AccentedLetter kLetters[] = {
    {0xc0, "", "nothing (C0 leads no sequence)"},
    {0xc1, "", "nothing (C1 leads no sequence)"},
    {0xc2, "\xa0", "C1 controls; a no-break space"},
    {0xc3, kAllSigns, "the letters of Latin-1, \xc3\x80 to \xc3\xa0"},
    {0xc4, "\x80\x82\x84\x86\x8a\x8c\x8e\x92\x96\x98\x9a\x9e\xa0",
     "capitals of Latin Extended-A \xc4\x80 to \xc4\xa0 (small ones between capitals, "
     "\xc4\x94 no language writes)"},
    {0xc5, "\x83\x85\x87\x8a\x8c\x8e\x92\x94\x96\x98\x9a\x9e\xa0",
     "capitals of Latin Extended-A \xc5\x80 to \xc5\xa0 (small ones between capitals)"},
    {0xc6, "\xa0", "Vietnamese \xc6\xa0 among African and phonetic letters \xc6\x80 to \xc6\x9f"},
    {0xc7, "", "clicks, digraphs, pinyin capitals and small letters between capitals"},
    {0xc8, "\x98\x9a",
     "Romanian \xc8\x98 \xc8\x9a among notation letters \xc8\x80 to \xc8\xa0"},
    {0xc9, "", "phonetic letters \xc9\x80 to \xc9\xa0, small ones between capitals"},
    {0xca, "", "phonetic letters, the glottal stop \xca\x94 among them"},
    {0xcb, "", "spacing modifiers"},
    {0xcc, "\x80\x82\x83\x84\x86\x87\x88\x89\x8a\x8b\x8c\x9b",
     "the accents of decomposed letters, Vietnamese hook above and horn among them"},
    {0xcd, "", "other combining marks"},
    {0xce, "", "Greek capitals among Latin letters"},
    {0xcf, "", "Greek small letters among Latin letters"},
    {0xd0, "", "Cyrillic \xd0\x80 to \xd0\xa0 among Latin letters"},
    {0xd1, "", "Cyrillic \xd1\x80 to \xd1\xa0 among Latin letters"},
    {0xd2, "", "Ukrainian, Tatar and Kazakh letters among Latin letters"},
    {0xd3, "", "Cyrillic of Chuvash, Ossetian, Abkhaz"},
    {0xd4, "", "Komi letters"},
    {0xd5, "", "Armenian among Latin letters"},
    {0xd6, "", "Armenian and Hebrew"},
    {0xd7, "", "Hebrew"},
    {0xd8, "", "Arabic"},
    {0xd9, "", "Arabic"},
    {0xda, "", "Arabic"},
    {0xdb, "", "Arabic"},
    {0xdc, "", "Syriac"},
    {0xdd, "", "Syriac and Arabic"},
    {0xde, "", "Thaana"},
};

// The file of one payment (and a first one of plain ASCII) whose beneficiary is the name given:
// a postal payment instruction, DTA 827 without an account (its line 1) or EZAG 24 (the name of
// its address block).
QByteArray dtaNamed(const QByteArray& name) {
    return closedDTA(payment827(1) + withFields(payment827(2), {{259, QByteArray(30, ' ')},
                                                                {289, name.leftJustified(24)}}));
}
QByteArray ezagNamed(const QByteArray& name) {
    return closedGroup(
        {paymentRecord(1), withFields(paymentRecord(2), {{123, name.leftJustified(35)}})});
}

// What the import's file check says of a file (ImportFileCheck, before anything is stored): 0
// when it passes, else the message of its fault; the beneficiary of the second payment as the
// reader takes it when it passes.
struct Verdict {
    int16_t message = 0;
    QString name;
};
Verdict verdictOf(ImportLayout::Layout layout, const QByteArray& file) {
    const int32_t length = layout == ImportLayout::LayoutDTA ? 0 : 700;
    ImportFileCheck check(layout, length);
    ImportLayout::RecordReader reader(file, length);
    QByteArray record;
    std::vector<QByteArray> records;
    bool ok = true;
    while (ok && reader.Next(record)) {
        ok = check.Add(record);
        records.push_back(record);
    }
    if (!ok || !check.Finish())
        return {check.GetFault().message, QString()};
    const QByteArray& second = records.at(layout == ImportLayout::LayoutDTA ? 1 : 2);
    return {0, ImportRecord(layout, second).GetCreditorName()};
}

} // namespace

// Windows-1252 and UTF-8 share byte sequences: a capital accented letter of Windows-1252 (C0 to
// DE) before one of its signs (0x80 to 0x9F, the no-break space) is a UTF-8 pair. Each such name,
// written in Windows-1252, is imported as written where UTF-8 reads the pair as nothing a name
// holds, and refused as UTF-8 where it reads a letter of a name or a sign of European text; the
// same name written in UTF-8 is refused. None is stored as a third text.
TEST(FileTextRule, EverySignAfterEveryCapitalAccentedLetterIsReadAsWrittenOrRefused) {
    ASSERT_EQ(kSigns.size(), 28);
    ASSERT_EQ(std::size(kLetters), size_t(0xde - 0xc0 + 1));
    int imported = 0, refused = 0;
    for (const AccentedLetter& letter : kLetters) {
        for (const char sign : kSigns) {
            const QByteArray name = QByteArray("CAFF") + char(letter.lead) + sign + "BAR";
            const QString written = FileText::FromWindows1252(name);
            const bool refuse = letter.refusedBefore.contains(sign);
            for (const auto layout : {ImportLayout::LayoutDTA, ImportLayout::LayoutEZAG}) {
                const auto file = layout == ImportLayout::LayoutDTA ? dtaNamed : ezagNamed;
                SCOPED_TRACE(written.toStdString() + " (" +
                             QByteArray(name).toHex(' ').toStdString() + "), UTF-8 reads " +
                             letter.utf8Reads + (layout ? ", EZAG" : ", DTA"));
                const Verdict asWindows1252 = verdictOf(layout, file(name));
                if (refuse) {
                    EXPECT_EQ(asWindows1252.message, ImportFileCheck::MsgControlByteUTF8);
                    ++refused;
                } else {
                    EXPECT_EQ(asWindows1252.message, 0);
                    EXPECT_EQ(asWindows1252.name, written);
                    ++imported;
                }
                // The same text written in UTF-8.
                EXPECT_EQ(verdictOf(layout, file(written.toUtf8())).message,
                          ImportFileCheck::MsgControlByteUTF8);
            }
        }
    }
    EXPECT_EQ(imported + refused, 2 * 31 * 28);
}

// The names that brought the rule, through the whole import: each is stored as the file writes
// it, or the file is refused in words and nothing is stored.
TEST_F(DamagedFilesTest, FirmNamesAreStoredAsWrittenOrTheFileIsRefusedAsUTF8) {
    const char* const utf8[] = {
        "\xc5\xa0KODA AUTO",
        "\xc5\x92UVRE SUISSE",
        "C\xc5\x92UR",
        "\xc5\xa0TERN AG",
        "G\xc4\xa0"
        "ANTIJA",
        "z Lip\xc4\x85",
        "CAFF\xc3\x88\xe2\x80\x93"
        "BAR",
        "PER\xc3\x92\xe2\x80\x93SA",
        "FUNDACI\xc3\x93\xe2\x80\x9d",
        "Mu\xcc\x88ller", // "ü" decomposed
        "\xc8\x98TEFAN",  // Romanian
    };
    // Windows-1252: the first two and the lone signs form no UTF-8; the others' pairs UTF-8
    // reads as no letter (Ȗ, ȗ, Җ, Ӗ, Ӕ, Ȓ, ɀ).
    const char* const windows1252[] = {
        "\x8aKODA AUTO",
        "\x8cUVRE SUISSE",
        "C\x8cUR",
        "\x8aTERN AG",
        "CAFF\xc8\x96"
        "BAR",
        "CAFF\xc8\x97"
        "BAR",
        "PER\xd2\x96SA",
        "ACCI\xd3\x96SOCIAL",
        "FUNDACI\xd3\x94",
        "CAFF\xc8\x92s",
        "CAF\xc9\x80",
        // \xc4\x85 between capitals: no word of a language.
        "GR\xc4\x85 AG",
    };
    // Windows-1252 whose every byte above 0x7F forms UTF-8 text of European letters (Ġ, Ŗ):
    // which one was written cannot be told, and the file is refused rather than stored as either.
    const char* const ambiguous[] = {"M\xc4\xa0 AG", "P\xc5\x96TORGET"};
    const std::function<QByteArray(const QByteArray&)> layouts[] = {dtaNamed, ezagNamed};
    const QString before = snapshot();
    for (const auto& layout : layouts) {
        for (const char* const* list : {utf8, ambiguous}) {
            const qsizetype count =
                list == utf8 ? qsizetype(std::size(utf8)) : qsizetype(std::size(ambiguous));
            for (qsizetype i = 0; i < count; ++i) {
                SCOPED_TRACE(list[i]);
                ScopedMessageAnswers answers;
                CExternalOrders importer(&db);
                EXPECT_FALSE(importer.ReadOrder(write(layout(list[i]))));
                EXPECT_EQ(answers.count(), 1);
                if (answers.count() != 1)
                    continue;
                EXPECT_TRUE(answers.last().prompt.contains(QStringLiteral(
                    "The file is written in UTF-8, not in Windows-1252 (ANSI) as the format")))
                    << answers.last().prompt.toStdString();
                EXPECT_EQ(snapshot(), before);
            }
        }
    }
    for (const auto& layout : layouts) {
        for (const char* name : windows1252) {
            SCOPED_TRACE(name);
            ScopedMessageAnswers answers;
            CExternalOrders importer(&db);
            const bool read = importer.ReadOrder(write(layout(name)));
            EXPECT_TRUE(read) << (answers.count() ? answers.last().prompt.toStdString() : "");
            EXPECT_EQ(answers.count(), 0);
            if (!read)
                continue;
            std::shared_ptr<JetRecordset> rs;
            ASSERT_TRUE(db.OpenRecordset(
                rs,
                QStringLiteral("SELECT CRE_Name FROM Payments INNER JOIN Creditors ON "
                               "PAY_CreditorId=CRE_Id WHERE PAY_Id=(SELECT MAX(PAY_Id) FROM "
                               "Payments)"),
                4));
            ASSERT_FALSE(rs->IsEOF());
            EXPECT_EQ(rs->Value(0).toString(), FileText::FromWindows1252(name));
        }
    }
}

// Names of every script names are written in, in UTF-8, beside Windows-1252 names whose pairs
// UTF-8 would read as no name, in every layout: each UTF-8 file is refused in words and nothing
// is stored; each Windows-1252 one is stored as written, never as a third text.
TEST_F(DamagedFilesTest, NamesOfEveryScriptAreToldAsUTF8AndWindows1252IsStoredAsWritten) {
    const struct {
        const char* what;
        QByteArray name;
    } utf8[] = {
        {"Vietnamese capitals", "TR\xc6\xaf\xc6\xa0NG AN"},
        {"Vietnamese small letters", "Ph\xc6\xb0\xc6\xa1ng Lan"},
        {"Azerbaijani", "M\xc9\x99mm\xc9\x99"
                        "dov"},
        {"pinyin", "L\xc7\x9a Wei"},
        {"a modifier letter", "O\xca\xbbzbekov"},
        {"Hawaiian", "Hawai\xca\xbbi Trading"},
        {"Romanian s with comma below", "Bra\xc8\x99ov SRL"},
        {"Romanian t with comma below", "Constan\xc8\x9b"
                                        "a SRL"},
        {"Greek", "\xce\xa0\xce\xb1\xcf\x80\xce\xb1\xce\xb4\xcf\x8c\xcf\x80\xce\xbf\xcf\x85\xce"
                  "\xbb\xce\xbf\xcf\x82"},
        {"Cyrillic", "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xbe\xd0\xb2"},
        {"Tatar", "\xd2\x96\xd3\x99\xd2\xbb\xd3\x99\xd1\x80"},
        {"Hebrew", "\xd7\x9b\xd7\x94\xd7\x9f"},
        {"Armenian", "\xd5\x80\xd5\xa1\xd5\xaf\xd5\xb8\xd5\xa2"},
        {"CAFF\xc3\x88\xe2\x80\x93"
         "BAR in UTF-8",
         "CAFF\xc3\x88\xe2\x80\x93"
         "BAR"},
        {"PER\xc3\x92\xe2\x80\x93SA in UTF-8", "PER\xc3\x92\xe2\x80\x93SA"},
        {"\xc3\x89"
         "COLE\xe2\x80\x99S in UTF-8",
         "\xc3\x89"
         "COLE\xe2\x80\x99S"},
    };
    // UTF-8 reads these as CAFF\xc8\x96BAR, PER\xd2\x96SA, CAF\xc9\x99 and CAF\xc9\x85: no name.
    const QByteArray windows1252[] = {"CAFF\xc8\x96"
                                      "BAR",
                                      "PER\xd2\x96SA",
                                      "\xc9"
                                      "COLE\x92S",
                                      "CAF\xc9\x99 AG", "CAF\xc9\x85 AG"};
    const auto dta = [](const QByteArray& name) { return dtaNamed(name); };
    const auto ezag = [](const QByteArray& name) { return ezagNamed(name); };
    const auto sad700File = [](const QByteArray& name) {
        return sadHeader700() + sadRed700(1, name) + sad700("98", 2);
    };
    const auto sad128File = [](const QByteArray& name) {
        return sadHeader128() + sadOrder128(1) + sadOrder128(2, name) + sadTotal128(3);
    };
    const struct {
        const char* name;
        std::function<QByteArray(const QByteArray&)> file;
    } layouts[] = {{"DTA", dta}, {"EZAG", ezag}, {"SAD 700", sad700File}, {"SAD 128", sad128File}};
    int failed = 0;
    for (const auto& layout : layouts) {
        for (const auto& c : utf8) {
            SCOPED_TRACE(std::string(c.what) + ", " + layout.name);
            const QString before = snapshot();
            ScopedMessageAnswers answers;
            CExternalOrders importer(&db);
            const bool read = importer.ReadOrder(write(layout.file(c.name)));
            const bool told =
                !read && answers.count() == 1 &&
                answers.last().prompt.startsWith(QStringLiteral(
                    "The file is written in UTF-8, not in Windows-1252 (ANSI) as the format"));
            EXPECT_TRUE(told) << (answers.count() ? answers.last().prompt.toStdString() : "");
            EXPECT_EQ(snapshot(), before);
            failed += !told;
        }
        for (const QByteArray& name : windows1252) {
            SCOPED_TRACE(name.toHex(' ').toStdString() + ", " + layout.name);
            ScopedMessageAnswers answers;
            CExternalOrders importer(&db);
            const bool read = importer.ReadOrder(write(layout.file(name)));
            EXPECT_TRUE(read) << (answers.count() ? answers.last().prompt.toStdString() : "");
            EXPECT_EQ(answers.count(), 0);
            if (!read) {
                ++failed;
                continue;
            }
            std::shared_ptr<JetRecordset> rs;
            ASSERT_TRUE(db.OpenRecordset(
                rs,
                QStringLiteral("SELECT CRE_Name FROM Payments INNER JOIN Creditors ON "
                               "PAY_CreditorId=CRE_Id WHERE PAY_Id=(SELECT MAX(PAY_Id) FROM "
                               "Payments)"),
                4));
            ASSERT_FALSE(rs->IsEOF());
            EXPECT_EQ(rs->Value(0).toString(), FileText::FromWindows1252(name));
            failed += rs->Value(0).toString() != FileText::FromWindows1252(name);
            rs->Close();
            // The next row makes its own creditor: this one's account would be matched.
            ASSERT_TRUE(db.Execute(QStringLiteral(
                "UPDATE Creditors SET CRE_PostAccountNr=NULL, CRE_BankAccountNr=NULL;")));
        }
    }
    EXPECT_EQ(failed, 0) << "rows that failed of "
                         << std::size(layouts) * (std::size(utf8) + std::size(windows1252));
}

// EZAG and SAD 700 records saved with a line feed alone after each (another system's line ends)
// are refused with what the format asks for, CR LF, in the user's language; nothing is stored.
// The same records with CR LF are read.
TEST_F(DamagedFilesTest, RecordsEndingInALineFeedAloneAreToldToEndInCRLF) {
    const auto ending = [](const QByteArray& records, const QByteArray& end) {
        QByteArray out;
        for (qsizetype at = 0; at < records.size(); at += 700)
            out += records.mid(at, 700) + end;
        return out;
    };
    const struct {
        const char* what;
        QByteArray records;
    } files[] = {
        {"EZAG", closedGroup({paymentRecord(1), paymentRecord(2)})},
        {"SAD 700", sadHeader700() + sadRed700(1) + sad700("98", 2)},
    };
    const struct {
        int16_t language;
        const char* start;
    } languages[] = {
        {modResourceString::LanguageEnglish,
         "The file's records end in a line feed (LF) alone; the format asks for CR LF"},
        {modResourceString::LanguageGerman,
         "Die Datensätze der Datei enden mit einem Zeilenvorschub (LF) allein; das Format "
         "verlangt CR LF am Ende jedes Datensatzes"},
        {modResourceString::LanguageFrench,
         "Les enregistrements du fichier se terminent par un saut de ligne (LF) seul"},
        {modResourceString::LanguageItalian,
         "I record del file terminano con un solo avanzamento di riga (LF)"},
    };
    for (const auto& f : files)
        for (const auto& l : languages) {
            SCOPED_TRACE(std::string(f.what) + ", " + l.start);
            modResourceString::SetLanguage(l.language);
            expectRefusedTold(ending(f.records, "\n"), QString::fromUtf8(l.start));
        }
    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        ScopedMessageAnswers answers;
        CExternalOrders importer(&db);
        EXPECT_TRUE(importer.ReadOrder(write(ending(f.records, "\r\n"))))
            << (answers.count() ? answers.last().prompt.toStdString() : "");
    }
}

// Every pair of a capital accented letter and a sign that Windows-1252 text is imported with, in
// one file whose every byte above 0x7F forms UTF-8: the file is Windows-1252, and each line is
// stored as written.
TEST_F(DamagedFilesTest, EveryPairReadAsWrittenIsStoredAsWrittenInOneFile) {
    QList<QByteArray> lines{QByteArray()};
    for (const AccentedLetter& letter : kLetters)
        for (const char sign : kSigns) {
            // C0 and C1 form no UTF-8; pairs UTF-8 reads as European text are refused.
            if (letter.lead < 0xc2 || letter.refusedBefore.contains(sign))
                continue;
            const QByteArray pair = QByteArray(1, char(letter.lead)) + sign;
            if (lines.last().size() + 5 > 28)
                lines.append(QByteArray());
            lines.last() += "XX" + pair + " ";
        }
    ASSERT_GT(lines.size(), 20);
    QByteArray records;
    int n = 0;
    for (qsizetype at = 0; at < lines.size(); at += 4) {
        ++n;
        QByteArray payment = payment827(n, QByteArray::number(n) + ",00");
        for (int k = 0; k < 4 && at + k < lines.size(); ++k)
            payment = withFields(payment, {{387 + 28 * k, lines[at + k].leftJustified(28)}});
        records += payment;
    }
    std::shared_ptr<JetRecordset> rs;
    ASSERT_TRUE(db.OpenRecordset(rs, QStringLiteral("SELECT MAX(PAY_Id) FROM Payments"), 4));
    const int64_t before = rs->Value(0).toLong();
    rs->Close();
    ScopedMessageAnswers answers;
    CExternalOrders importer(&db);
    ASSERT_TRUE(importer.ReadOrder(write(closedDTA(records))))
        << (answers.count() ? answers.last().prompt.toStdString() : "");
    ASSERT_TRUE(db.OpenRecordset(
        rs,
        QStringLiteral("SELECT PAY_Communication1, PAY_Communication2, PAY_Communication3, "
                       "PAY_Communication4 FROM Payments WHERE PAY_Id > %1 ORDER BY PAY_Id")
            .arg(before),
        4));
    QList<QString> stored;
    for (; !rs->IsEOF(); rs->MoveNext())
        for (int k = 0; k < 4; ++k)
            if (!rs->Value(k).toString().isEmpty())
                stored << rs->Value(k).toString();
    ASSERT_EQ(stored.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(stored[i], FileText::FromWindows1252(lines[i].trimmed())) << i;
}

// A bank named by its BIC in a DTA payment abroad (option A) or an EZAG payment to a bank account
// at home (27) or abroad (37): a code of another shape would be stored as a bank. An EZAG payment
// abroad names its bank by a national code where the code is no BIC.
TEST_F(DamagedFilesTest, ABankNamedByItsBICHasTheShapeOfABIC) {
    const auto dta = [](int n, const QByteArray& bic) -> QByteArray {
        return withFields(euro830(n, "100,00"), {{259, "A"}, {260, "/C/"}, {284, bic}});
    };
    const auto ezag = [](int n, const QByteArray& type, const QByteArray& bic) -> QByteArray {
        const QByteArray account =
            type == "27" ? "CH9300762011623852957" : "DE89370400440532013000";
        return withFields(bankPayment(n, type, account), {{73, bic.leftJustified(15, ' ')}});
    };
    const QByteArray p1 = payment827(1), e1 = paymentRecord(1);
    const auto bicRefused = [](int record, const char* bic) {
        return QStringLiteral("Record %1 of the file: the field \"SWIFT address\" holds \"%2\", "
                              "which the layout does not allow there.")
            .arg(record)
            .arg(QLatin1String(bic));
    };
    check(closedDTA(p1 + dta(2, "DEUTDEFF") + dta(3, "BNPAFRPPXXX")),
          {{"DTA: a digit in the country", closedDTA(p1 + dta(2, "DEUT1EFF")),
            bicRefused(2, "DEUT1EFF")},
           {"DTA: no place", closedDTA(p1 + dta(2, "DEUTDE")), bicRefused(2, "DEUTDE")},
           {"DTA: a digit in the country, with a branch", closedDTA(p1 + dta(2, "BNPA1RPPXXX")),
            bicRefused(2, "BNPA1RPPXXX")},
           {"DTA: country only", closedDTA(p1 + dta(2, "BNPAFR")), bicRefused(2, "BNPAFR")},
           {"DTA: a code beyond eleven characters", closedDTA(p1 + dta(2, "DEUTDEFF500XY")),
            bicRefused(2, "DEUTDEFF500XY")}});
    check(closedGroup({e1, ezag(2, "27", "UBSWCHZH80A"), ezag(3, "37", "DEUTDEFF")}),
          {{"EZAG 27: a digit in the country", closedGroup({e1, ezag(2, "27", "DEUT1EFF")}),
            bicRefused(3, "DEUT1EFF")},
           {"EZAG 27: country only", closedGroup({e1, ezag(2, "27", "BNPAFR")}),
            bicRefused(3, "BNPAFR")},
           {"EZAG 37: a BIC in small letters", closedGroup({e1, ezag(2, "37", "deutdeff")}),
            bicRefused(3, "deutdeff")}});
    // The sound codes of the EZAG file became banks as they were written (a DTA payment names
    // a bank it knows by its code; it adds none without a name).
    sqlite3* c = testDb.openConnection();
    for (const char* bic : {"DEUTDEFF", "UBSWCHZH80A"}) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(c, "SELECT COUNT(*) FROM Banks WHERE BNK_SWIFT=?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, bic, -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), 1) << bic;
        sqlite3_finalize(st);
    }
    sqlite3_close(c);
    // Codes of letters an EZAG payment abroad holds that are no BIC are its bank's own codes.
    const QByteArray national =
        closedGroup({e1, ezag(2, "37", "DEUTDE"), ezag(3, "37", "BNPA1RPPXXX")});
    ImportFileCheck file(ImportLayout::LayoutEZAG, 700);
    ImportLayout::RecordReader reader(national, 700);
    QByteArray record;
    bool ok = true;
    while (ok && reader.Next(record))
        ok = file.Add(record);
    EXPECT_TRUE(ok && file.Finish()) << file.FaultText().toStdString();
}

// Every numeric field of DTA, EZAG and SAD is read by the one parser (digits only): a letter,
// sign or other character where a digit stands refuses the file naming the record and the
// field, instead of a value stored another way (a ZIP 0 with its text in the city, a flag read
// as "no", a clearing number with a letter, an IBAN with a sign for its check digits). A check
// digit is computed over digits only.
TEST_F(DamagedFilesTest, EveryNumericFieldIsDigitsOnly) {
    // Germany's number, so that the payments abroad are refused for their fields alone.
    ASSERT_TRUE(
        db.Execute(QStringLiteral("UPDATE Countries SET CTY_SADCode=280 WHERE CTY_Code='DE';")));
    const auto unreadable = [](int record, const char* field) {
        return QStringLiteral("Record %1 of the file: the field \"%2\" cannot be read.")
            .arg(record)
            .arg(QString::fromUtf8(field));
    };
    const auto failsCheck = [](int record, const char* account, const char* field) {
        return QStringLiteral("Record %1 of the file: the account number \"%2\" in the field "
                              "\"%3\" fails its check-digit test")
            .arg(record)
            .arg(QLatin1String(account), QLatin1String(field));
    };
    const auto bicRefused = [](int record, const char* bic) {
        return QStringLiteral("Record %1 of the file: the field \"SWIFT address\" holds \"%2\", "
                              "which the layout does not allow there.")
            .arg(record)
            .arg(QLatin1String(bic));
    };
    const QByteArray p1 = payment827(1);
    const auto dta = [&p1](std::initializer_list<std::pair<int, QByteArray>> fields) {
        return closedDTA(p1 + withFields(payment827(2), fields));
    };
    const auto foreignBIC = [&p1](const QByteArray& bic) {
        return closedDTA(p1 +
                         withFields(euro830(2, "100,00"), {{259, "A"}, {260, "/C/"}, {284, bic}}));
    };
    check(
        closedDTA(p1 + payment827(2)),
        {{"DTA: clearing number 70A", dta({{9, "70A         "}}), unreadable(2, "Clearing number")},
         {"DTA: salary flag X", dta({{52, "X"}}), unreadable(2, "Salary payment")},
         {"DTA: IBAN with a sign for its check digits", dta({{259, "/C/CH+300762011623852957"}}),
          unreadable(2, "Account")},
         {"DTA: a bank by BIC given by digits", foreignBIC("00230"), bicRefused(2, "00230")},
         {"DTA: a BIC in lower case", foreignBIC("deutdeff"), bicRefused(2, "deutdeff")},
         {"DTA: IBAN one 0 short", dta({{259, "/C/CH930762011623852957 "}}),
          failsCheck(2, "CH930762011623852957", "Account")}});
    // The same fields otherwise damaged, told alike.
    check(closedDTA(p1 + payment827(2)),
          {{"DTA: salary flag 2", dta({{52, "2"}}), unreadable(2, "Salary payment")},
           {"DTA: IBAN with a sign, in groups", dta({{259, "/C/CH+3 0076 2011 6238 5295 7"}}),
            unreadable(2, "Account")}});

    const QByteArray e1 = paymentRecord(1);
    const auto ezag = [&e1](const QByteArray& second) { return closedGroup({e1, second}); };
    const auto order = [](std::initializer_list<std::pair<int, QByteArray>> fields) {
        return withFields(paymentRecord(2), fields);
    };
    const auto bank27 = [](const QByteArray& identification, const QByteArray& account) {
        return withFields(bankPayment(2, "27", account),
                          {{73, identification.leftJustified(15, ' ')}});
    };
    check(closedGroup({e1, paymentRecord(2)}),
          {{"EZAG: ZIP of the beneficiary 81A3", ezag(order({{368, "81A3"}})),
            unreadable(3, "ZIP")}});
    check(closedGroup({e1, paymentRecord(2)}),
          {{"EZAG: ZIP with a blank among its digits", ezag(order({{228, "81 3"}})),
            unreadable(3, "ZIP")}});
    check(closedGroup({e1, paymentRecord(2)}),
          {{"EZAG: ZIP 81A3", ezag(order({{228, "81A3"}})), unreadable(3, "ZIP")},
           {"EZAG: debit account with a letter",
            withFields(closedGroup({e1, paymentRecord(2)}), {{16, "80012A456"}}),
            unreadable(1, "Debit account")},
           {"EZAG: salary flag 2", ezag(order({{46, "2"}})), unreadable(3, "Salary payment")},
           {"EZAG: personal delivery X", ezag(order({{122, "X"}})),
            unreadable(3, "Personal delivery")},
           {"EZAG 27: clearing number 2300A0", ezag(bank27("  2300A0", "CH9300762011623852957")),
            unreadable(3, "Clearing number")},
           {"EZAG 27: IBAN with a sign for its check digits",
            ezag(bank27("  000700", "CH+300762011623852957")), unreadable(3, "Account")},
           {"EZAG 27: a BIC in lower case", ezag(bank27("ubswchzh80a", "CH9300762011623852957")),
            bicRefused(3, "ubswchzh80a")},
           {"EZAG 22: postal account 8000A0022", ezag(postalPayment(2, "8000A0022")),
            failsCheck(3, "8000A0022", "Postal account")},
           {"EZAG 22: postal account with a blank for a zero", ezag(postalPayment(2, "8000 0022")),
            failsCheck(3, "8000 0022", "Postal account")}});
    // 801234563 with its last digit lost: read without the blank, 80-12345-6 holds its check
    // digit too.
    check(ezag(postalPayment(2, "801234563")),
          {{"EZAG 22: postal account whose last digit was lost",
            ezag(postalPayment(2, "80123456 ")), failsCheck(3, "80123456 ", "Postal account")}});

    // SAD 700: a red slip, an ESR payment (08) and a payment abroad (26).
    const QString participant = QStringLiteral("010012341");
    const QString body = QStringLiteral("00000000000000000000001234");
    const QByteArray reference =
        (body + QString::number(modCheck::CheckDigitMod10(body + u'x'))).toLatin1();
    const auto esr = [&participant](int n, const QByteArray& ref) {
        return QByteArray(sad700("08", n).put(
            {{53, participant.toLatin1()}, {62, "00000012"}, {70, "50"}, {72, ref}}));
    };
    QByteArray letterRef = reference;
    letterRef[14] = 'A';
    // 26 digits with a check digit of their own and a blank where the 27th was lost.
    const QString body25 = QStringLiteral("0000000000000000000001234");
    const QByteArray lost =
        (body25 + QString::number(modCheck::CheckDigitMod10(body25 + u'x'))).toLatin1() + ' ';
    const auto sadFile = [](const QByteArray& second) {
        return sadHeader700() + sadRed700(1) + second + sad700("98", 3);
    };
    check(sadFile(esr(2, reference)),
          {{"SAD: ZIP 81A3", sadFile(withFields(sadRed700(2), {{216, "81A300"}})),
            unreadable(3, "ZIP")},
           {"SAD: salary flag X", sadFile(withFields(sadRed700(2), {{46, "X"}})),
            unreadable(3, "Salary payment")},
           {"SAD 26: clearing number 3704A044",
            sadFile(withFields(euro26(2, "280"), {{82, "3704A044"}})),
            unreadable(3, "Clearing number")},
           {"SAD 26: IBAN with a sign for its check digits",
            sadFile(withFields(euro26(2, "280"), {{97, "DE+9370400440532013000"}})),
            unreadable(3, "Account")},
           {"SAD 08: reference with a letter for a zero", sadFile(esr(2, letterRef)),
            unreadable(3, "Reference N\u00b0")},
           {"SAD 08: participant with a letter",
            sadFile(withFields(esr(2, reference), {{53, "01001A341"}})),
            unreadable(3, "Participant N\u00b0")}});
    // A digit lost at the end of a field leaves a blank there, or moves the next field on: a
    // reference or an amount read without it would be another one. Told alike, one a call.
    for (const Damage& lostDigit :
         {Damage{"SAD 08: reference whose last digit was lost", sadFile(esr(2, lost)),
                 unreadable(3, "Reference N\u00b0")},
          Damage{"SAD 05: amount whose last digit was lost",
                 sadFile(withFields(sadRed700(2), {{51, " 00000001"}, {60, "25"}})),
                 unreadable(3, "Amount")},
          Damage{"SAD 08: amount whose last digit was lost",
                 sadFile(withFields(esr(2, reference), {{62, " 0000001"}, {70, "25"}})),
                 unreadable(3, "Amount")},
          Damage{"SAD 26: amount whose last digit was lost",
                 sadFile(withFields(euro26(2, "280"), {{62, " 0000000010"}, {73, "00"}})),
                 unreadable(3, "Amount")}})
        check(sadFile(esr(2, reference)), {lostDigit});
    check(sadFile(withFields(sadRed700(2), {{62, "801234563"}})),
          {{"SAD 05: postal account whose last digit was lost",
            sadFile(withFields(sadRed700(2), {{62, "80123456 "}})),
            failsCheck(3, "80123456", "Postal account")}});

    // A participant of "01" has references of 27 digits: one cut to 15 is no reference (a
    // five-digit participant's 15 digits and blanks are).
    const auto esr826 = [&p1](const QByteArray& ref) {
        return closedDTA(p1 + dtaRecord("826", 3).put({{3, "240320"},
                                                       {21, "00000"},
                                                       {44, "00002"},
                                                       {70, "CH2300700110012345678"},
                                                       {100, "CHF"},
                                                       {103, "100,00"},
                                                       {259, "/C/010023451"},
                                                       {271, "ELEKTRIZITAETSWERK"},
                                                       {351, ref}}));
    };
    check(esr826("210000000003139471430009017"),
          {{"DTA 826: a 01 participant's reference cut to 15 digits",
            esr826("210000000003135            "), unreadable(2, "Reference N\u00b0")}});
    // A payment abroad without a clearing number in its head names its bank's after "/C/".
    check(closedDTA(p1 + withFields(euro830(2, "100,00"), {{260, "/C/37040044"}})),
          {{"DTA 830: the bank's clearing number without its /C/",
            closedDTA(p1 + withFields(euro830(2, "100,00"), {{260, "/X/37040044"}})),
            QStringLiteral("Record 2 of the file: the field \"Clearing number\" holds "
                           "\"/X/37040044\", which the layout does not allow there.")}});
}

// Letters of two bytes make the records of a fixed-width file in UTF-8 longer: the file is told as
// UTF-8, not as a record that begins in the wrong place; the program's own EZAG file copied twice
// into one is told as the group it repeats.
TEST_F(DamagedFilesTest, AFileIsToldForWhatItIs) {
    const QByteArray p1 = paymentRecord(1);
    QByteArray shifted = headerRecord() + p1 + withFields(paymentRecord(2), {{123, "Anna"}});
    shifted.insert(700 * 2 + 123, "\xc3\xbc"); // "ü" written as UTF-8 into the name
    shifted += ezagTotalFor(headerRecord() + p1 + paymentRecord(2));
    // As the program writes it: the first record carries the file's own id, every record its
    // line end.
    QByteArray own;
    QByteArray group = headerRecord() + p1 + paymentRecord(2);
    group += ezagTotalFor(group);
    group.replace(0, 3, "501");
    for (qsizetype at = 0; at < group.size(); at += 700)
        own += group.mid(at, 700) + "\r\n";
    check(own,
          {{"EZAG in UTF-8, its records shifted", shifted,
            QStringLiteral("The file is written in UTF-8, not in Windows-1252 (ANSI) as the format "
                           "wants: record 3, position 124 (byte 195).")},
           {"the program's own file copied twice", own + own,
            QStringLiteral("Records 5 to 8 of the file repeat the group of records 1 to 4")}});
}

// A file whose only characters beyond ASCII are signs of Latin-1 written in UTF-8 (guillemets, a
// no-break space, a section, multiplication or micro sign) is refused as UTF-8 as every other
// UTF-8 file is, in every layout, rather than stored as Windows-1252 ("Â«Muster»").
TEST_F(DamagedFilesTest, Latin1SignsInUTF8AreToldAsUTF8) {
    const QByteArray signs[] = {"\xc2\xab"
                                "Muster\xc2\xbb",
                                "CHF\xc2\xa0"
                                "12",
                                "Art. 5 \xc2\xa7 2", "2 \xc3\x97 3 m", "5 \xc2\xb5m"};
    const auto dta = [](const QByteArray& text) {
        return closedDTA(payment827(1) + withFields(payment827(2), {{387, text}}));
    };
    const auto ezag = [](const QByteArray& text) {
        return closedGroup({paymentRecord(1), withFields(paymentRecord(2), {{263, text}})});
    };
    const auto sad = [](const QByteArray& text) {
        return sadHeader128() + sadOrder128(1) + sadOrder128(2, text) + sadTotal128(3);
    };
    const std::function<QByteArray(const QByteArray&)> layouts[] = {dta, ezag, sad};
    const QString before = snapshot();
    for (const auto& layout : layouts)
        for (const QByteArray& text : signs) {
            SCOPED_TRACE(text.toStdString());
            ScopedMessageAnswers answers;
            CExternalOrders importer(&db);
            EXPECT_FALSE(importer.ReadOrder(write(layout(text))));
            EXPECT_EQ(answers.count(), 1);
            if (answers.count() != 1)
                continue;
            EXPECT_TRUE(answers.last().prompt.startsWith(
                QStringLiteral("The file is written in UTF-8, not in Windows-1252 (ANSI)")))
                << answers.last().prompt.toStdString();
            EXPECT_EQ(snapshot(), before);
        }
    // The same texts in Windows-1252 are imported as they are.
    for (const auto& layout : layouts) {
        ScopedMessageAnswers answers;
        CExternalOrders importer(&db);
        EXPECT_TRUE(importer.ReadOrder(write(layout("\xabMuster\xbb \xa7 \xd7 \xb5"))))
            << (answers.count() ? answers.last().prompt.toStdString() : "");
    }
}

// Real names of many languages, each the only text beyond ASCII of a DTA and of an EZAG file:
// written in Windows-1252 (where that code page has its letters) each is stored as written,
// written in UTF-8 each is refused in words and nothing is stored. Among them the names whose
// Windows-1252 bytes hold a capital accented letter before a sign: UTF-8 would read there a
// letter no language writes so (Ȯ, Ȼ, ʔ), a small letter after or before capitals (Zə, ǒEST)
// or a letter of another script among Latin ones.
TEST_F(DamagedFilesTest, ANameOfEveryLanguageIsStoredAsWrittenOrRefusedAsUTF8) {
    const struct {
        const char* language;
        const char* name;
    } names[] = {
        {"German", "Jürg Müller-Brändli"},
        {"French", "Françoise Lefèvre"},
        {"Italian", "Niccolò Mazzà"},
        {"Spanish", "José Peña Ibáñez"},
        {"Portuguese", "João Gonçalves"},
        {"Swedish", "Åsa Öberg"},
        {"Danish", "Søren Ærø"},
        {"Icelandic", "Þórður Guðmundsson"},
        {"Albanian", "Gëzim Çela"},
        {"Turkish", "Öztürk Çelik"},
        {"Turkish", "Gülşen Yıldız"},
        {"Czech", "Antonín Dvořák"},
        {"Polish", "Lech Wałęsa"},
        {"Hungarian", "Pál Erdős"},
        {"Croatian", "Ivan Đurić"},
        {"Latvian", "Jānis Bērziņš"},
        {"Lithuanian", "Žemaitė"},
        {"Maltese", "Ħamrun Spartans"},
        {"Romanian", "Ștefan Țurcanu"},
        {"Vietnamese", "Trương Văn Phương"},
        {"Vietnamese", "Vũ Lan"},
        {"Azerbaijani", "Xədicə Məmmədova"},
        {"Chinese pinyin", "Lǚ Wěi"},
        {"Greek", "Παπαδόπουλος"},
        {"Russian", "Иван Петров"},
        {"Serbian", "Ђорђевић"},
        {"Kazakh", "Қайрат Әлиев"},
        {"Hebrew", "כהן"},
        // Windows-1252 capitals before a sign, in words written in capitals.
        {"Italian", "CAFFÈ®"},
        {"Italian", "CAFFÈ» BAR"},
        {"Portuguese", "VOCÊ”"},
        {"Portuguese", "BEBÊ”"},
        {"French", "ZÉ™"},
        {"French", "Ç’EST BON"},
        {"Spanish", "ESPAÑ– SA"},
        {"Turkish", "KOÇ®"},
        {"French", "FRANÇ™"},
        {"German", "KÄ” AG"},
        {"Swedish", "BRÅ“"},
        {"Danish", "MÆ”"},
        {"French", "CAFÎ”"},
        {"Spanish", "SEÑ’"},
        {"Portuguese", "SÕ’"},
    };
    const std::function<QByteArray(const QByteArray&)> layouts[] = {dtaNamed, ezagNamed};
    int rows = 0, failed = 0;
    for (const auto& layout : layouts) {
        for (const auto& n : names) {
            const QString name = QString::fromUtf8(n.name);
            const bool windows1252 = FileText::FindUncarriedCharacter(name) < 0;
            for (const bool utf8 : {false, true}) {
                if (!utf8 && !windows1252)
                    continue;
                ++rows;
                QByteArray bytes;
                if (utf8)
                    bytes = name.toUtf8();
                else
                    for (const QChar c : name)
                        bytes += char(FileText::Windows1252Code(c));
                SCOPED_TRACE(std::string(n.language) + ": " + n.name + (utf8 ? " in UTF-8" : "") +
                             (&layout == &layouts[0] ? ", DTA" : ", EZAG"));
                const QString before = snapshot();
                ScopedMessageAnswers answers;
                CExternalOrders importer(&db);
                const bool read = importer.ReadOrder(write(layout(bytes)));
                bool right = false;
                if (utf8) {
                    right = !read && answers.count() == 1 &&
                            answers.last().prompt.startsWith(QStringLiteral(
                                "The file is written in UTF-8, not in Windows-1252 (ANSI)")) &&
                            snapshot() == before;
                } else if (read && answers.count() == 0) {
                    std::shared_ptr<JetRecordset> rs;
                    ASSERT_TRUE(db.OpenRecordset(
                        rs,
                        QStringLiteral("SELECT CRE_Name FROM Payments INNER JOIN Creditors ON "
                                       "PAY_CreditorId=CRE_Id WHERE PAY_Id=(SELECT MAX(PAY_Id) "
                                       "FROM Payments)"),
                        4));
                    right = !rs->IsEOF() && rs->Value(0).toString() == name;
                    EXPECT_EQ(rs->IsEOF() ? QString() : rs->Value(0).toString(), name);
                    rs->Close();
                    // The next row makes its own creditor: this one's account would be matched.
                    ASSERT_TRUE(db.Execute(QStringLiteral(
                        "UPDATE Creditors SET CRE_PostAccountNr=NULL, CRE_BankAccountNr=NULL;")));
                }
                EXPECT_TRUE(right) << (answers.count() ? answers.last().prompt.toStdString()
                                                       : std::string("no message"));
                failed += !right;
            }
        }
    }
    EXPECT_EQ(failed, 0) << "rows that failed of " << rows;
}

// A name written in UTF-8 whose field's width cut its only letter beyond ASCII in two: the
// field ends in the letter's first byte, and the next field begins with a blank, with its own
// text, or with the letter's second byte. The record's text is judged across its fields, and the
// file is refused in words naming the record and the position, in every layout; nothing is
// stored.
TEST_F(DamagedFilesTest, AUTF8LetterCutByItsFieldsWidthIsToldAsUTF8InEveryLayout) {
    const auto named = [](int width, char lead) {
        return QByteArray("Hans-Peter und Marie-Louise Brunner G").right(width - 1) + lead;
    };
    const struct {
        const char* name;
        int width;
        const char* record; // the payment record, as the message names it
        std::function<QByteArray(const QByteArray&, const QByteArray&)> file;
    } layouts[] = {
        {"DTA", 24, "record 2",
         [](const QByteArray& field, const QByteArray& next) {
             return closedDTA(payment827(1) +
                              withFields(payment827(2),
                                         {{259, QByteArray(30, ' ')}, {289, field}, {313, next}}));
         }},
        {"EZAG", 35, "record 3",
         [](const QByteArray& field, const QByteArray& next) {
             return closedGroup({paymentRecord(1),
                                 withFields(paymentRecord(2), {{123, field}, {158, next}})});
         }},
        {"SAD 700", 30, "record 2",
         [](const QByteArray& field, const QByteArray& next) {
             return sadHeader700() + withFields(sadRed700(1), {{126, field}, {156, next}}) +
                    sad700("98", 2);
         }},
        {"SAD 128", 30, "record 3",
         [](const QByteArray& field, const QByteArray& next) {
             return sadHeader128() + sadOrder128(1) +
                    withFields(sadOrder128(2), {{131, field}, {161, next}}) + sadTotal128(3);
         }},
    };
    const struct {
        const char* letter;
        char lead, second;
    } letters[] = {{"\xc3\x9c", '\xc3', '\x9c'}, {"\xc3\xa9", '\xc3', '\xa9'},
                   {"\xc4\x84", '\xc4', '\x84'}, {"\xc5\x82", '\xc5', '\x82'}};
    const QString before = snapshot();
    int rows = 0, failed = 0;
    for (const auto& layout : layouts)
        for (const auto& l : letters)
            for (const QByteArray& next :
                 {QByteArray("    "), QByteArray("Bahnhofstrasse 1"),
                  QByteArray(1, l.second) + "Bahnhofstrasse 1"}) {
                SCOPED_TRACE(std::string(layout.name) + ", " + l.letter + " cut, then \"" +
                             next.toStdString() + "\"");
                ++rows;
                ScopedMessageAnswers answers;
                CExternalOrders importer(&db);
                const bool read =
                    importer.ReadOrder(write(layout.file(named(layout.width, l.lead), next)));
                const QString prompt = answers.count() ? answers.last().prompt : QString();
                const bool told =
                    !read && answers.count() == 1 &&
                    prompt.startsWith(QStringLiteral(
                        "The file is written in UTF-8, not in Windows-1252 (ANSI) as the format")) &&
                    prompt.contains(QString::fromLatin1(layout.record));
                EXPECT_TRUE(told) << prompt.toStdString();
                EXPECT_EQ(snapshot(), before);
                failed += !told;
            }
    EXPECT_EQ(failed, 0) << "rows that failed of " << rows;
    // The same names whole, in Windows-1252, are imported as written.
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        ScopedMessageAnswers answers;
        CExternalOrders importer(&db);
        EXPECT_TRUE(importer.ReadOrder(
            write(layout.file(named(layout.width, '\xdc'), QByteArray("Bahnhofstrasse 1")))))
            << (answers.count() ? answers.last().prompt.toStdString() : "");
    }
}

// A Windows-1252 file whose early name holds a pair UTF-8 reads as a letter (the file so far is
// UTF-8 to the rule) and whose later record is damaged in a field, the record itself beginning
// where it should: the damage is named, record and field, rather than the file told as UTF-8.
// A fault in the record with the pair, or one that shifts the records, is told as UTF-8.
TEST_F(DamagedFilesTest, ADamagedFieldAfterAPairReadAsUTF8IsNamed) {
    // "SÃ©BASTIEN": UTF-8 reads "Sé".
    const QByteArray pair = "S\xc3\xa9"
                            "BASTIEN";
    const QByteArray dtaPair = withFields(payment827(1), {{387, pair}});
    const QByteArray ezagPair = withFields(paymentRecord(1), {{123, pair}});
    QByteArray dtaAmount = payment827(2, "15O,25"), ezagAmount = paymentRecord(2);
    ezagAmount.replace(64, 2, "5 ");
    QByteArray ezagCount = ezagTotalFor(headerRecord() + ezagPair + paymentRecord(2));
    ezagCount.replace(53, 6, "000003");
    QByteArray ezagShifted = paymentRecord(2);
    ezagShifted.insert(0, 'X');
    ezagShifted.chop(1);
    const struct {
        const char* what;
        QByteArray file;
        const char* message;
    } cases[] = {
        {"DTA, an amount in the next record",
         dtaPair + dtaAmount + dtaTotalFor(dtaPair + payment827(2)),
         "Record 2 of the file: the field \"Amount\" cannot be read."},
        {"EZAG, an amount in the next record",
         headerRecord() + ezagPair + ezagAmount +
             ezagTotalFor(headerRecord() + ezagPair + paymentRecord(2)),
         "Record 3 of the file: the field \"Amount\" cannot be read."},
        {"EZAG, the count of the total record",
         headerRecord() + ezagPair + paymentRecord(2) + ezagCount,
         "The total record (record 4) counts 000003 payments; the file holds 2."},
        {"DTA, an amount in the record with the pair",
         withFields(payment827(1, "15O,25"), {{387, pair}}) + payment827(2) +
             dtaTotalFor(dtaPair + payment827(2)),
         "The file is written in UTF-8, not in Windows-1252 (ANSI) as the format wants: "
         "record 1, position 388"},
        {"EZAG, a record shifted", headerRecord() + ezagPair + ezagShifted,
         "The file is written in UTF-8, not in Windows-1252 (ANSI) as the format wants: "
         "record 2, position 124"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusedTold(c.file, QString::fromUtf8(c.message));
    }
}

// Files saved with other line ends than their layout's are refused with what is wrong and what
// the format asks, in the user's language: the last record of a CR LF file ending in a line
// feed alone, EZAG records ending in a carriage return alone, SAD records of 128-character
// segments with line ends between them. Nothing is stored.
TEST_F(DamagedFilesTest, LineEndsOtherThanTheLayoutsAreToldForWhatTheyAre) {
    const QByteArray ezag = closedGroup({paymentRecord(1), paymentRecord(2)});
    const QByteArray sad128 = sadHeader128() + sadOrder128(1) + sadTotal128(2);
    QByteArray sad128Lines;
    for (const QByteArray& r : {sadHeader128(), sadOrder128(1), sadTotal128(2)})
        sad128Lines += r + "\r\n";
    const struct {
        const char* what;
        QByteArray file;
        const char* start[4]; // English, German, French, Italian
    } cases[] = {
        {"EZAG, the last record ending in LF", piecesEnding(ezag, 700, "\r\n", "\n"),
         {"Record 4 of the file ends in a line feed (LF) alone; the format asks for CR LF",
          "Datensatz 4 der Datei endet mit einem Zeilenvorschub (LF) allein",
          "L'enregistrement 4 du fichier se termine par un saut de ligne (LF) seul",
          "Il record 4 del file termina con un solo avanzamento di riga (LF)"}},
        {"SAD 700, the last record ending in LF",
         piecesEnding(sadHeader700() + sadRed700(1) + sad700("98", 2), 700, "\r\n", "\n"),
         {"Record 3 of the file ends in a line feed (LF) alone; the format asks for CR LF",
          "Datensatz 3 der Datei endet mit einem Zeilenvorschub (LF) allein",
          "L'enregistrement 3 du fichier se termine par un saut de ligne (LF) seul",
          "Il record 3 del file termina con un solo avanzamento di riga (LF)"}},
        {"EZAG, every record ending in CR", piecesEnding(ezag, 700, "\r", "\r"),
         {"The file's records end in a carriage return (CR) alone; the format asks for CR LF",
          "Die Datensätze der Datei enden mit einem Wagenrücklauf (CR) allein",
          "Les enregistrements du fichier se terminent par un retour chariot (CR) seul",
          "I record del file terminano con un solo ritorno a capo (CR)"}},
        {"SAD 128 with line ends", sad128Lines,
         {"The file's records are followed by line ends; SAD records of 128-character "
          "segments follow one another without line ends",
          "Auf die Datensätze der Datei folgen Zeilenenden",
          "Les enregistrements du fichier sont suivis de fins de ligne",
          "I record del file sono seguiti da fine riga"}},
    };
    const int16_t languages[] = {
        modResourceString::LanguageEnglish, modResourceString::LanguageGerman,
        modResourceString::LanguageFrench, modResourceString::LanguageItalian};
    for (const auto& c : cases)
        for (int l = 0; l < 4; ++l) {
            SCOPED_TRACE(std::string(c.what) + ", " + c.start[l]);
            modResourceString::SetLanguage(languages[l]);
            expectRefusedTold(c.file, QString::fromUtf8(c.start[l]));
        }
    // The same records as the layouts write them are read.
    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
    for (const QByteArray& file : {piecesEnding(ezag, 700, "\r\n", "\r\n"), ezag, sad128}) {
        ScopedMessageAnswers answers;
        CExternalOrders importer(&db);
        EXPECT_TRUE(importer.ReadOrder(write(file)))
            << (answers.count() ? answers.last().prompt.toStdString() : "");
    }
}

// Every line-end form the README names for each layout, as a row: the forms a layout takes are
// imported with all their payments; the others are refused with what the format asks, and
// nothing is stored. After the last record a file may hold line ends, blanks and an end-of-file
// byte (0x1A, as old DOS editors end a file), also after a last record without its line end.
TEST_F(DamagedFilesTest, EachLayoutTakesTheLineEndsTheReadmeNames) {
    const QByteArray dta = closedDTA(payment827(1) + payment827(2));
    const QByteArray ezag = closedGroup({paymentRecord(1), paymentRecord(2)});
    const QByteArray sad = sadHeader700() + sadRed700(1) + sadRed700(2) + sad700("98", 3);
    const QByteArray sad128 = sadHeader128() + sadOrder128(1) + sadTotal128(2);
    const QByteArray eof = "\x1a";
    struct Case {
        std::string what;
        QByteArray file;
        int payments;        // imported: the payments staged; refused: 0
        const char* refused; // the message's beginning
    };
    std::vector<Case> cases = {
        {"DTA, CR LF after every segment", piecesEnding(dta, 128, "\r\n", "\r\n"), 2, nullptr},
        {"DTA, LF after every segment", piecesEnding(dta, 128, "\n", "\n"), 2, nullptr},
        {"DTA, no line ends", dta, 2, nullptr},
        {"DTA, blanks, CR LF and an end-of-file byte after the last", dta + "   \r\n" + eof, 2,
         nullptr},
        {"SAD 128, no line ends", sad128, 1, nullptr},
        {"SAD 128, an end-of-file byte", sad128 + eof, 1, nullptr},
        {"SAD 128, CR LF after every segment", piecesEnding(sad128, 128, "\r\n", "\r\n"), 0,
         "The file's records are followed by line ends; SAD records of 128-character segments "
         "follow one another without line ends"},
        {"EZAG, an end-of-file byte before the last record",
         piecesEnding(ezag.first(2100), 700, "\r\n", "\r\n") + eof + ezag.sliced(2100), 0,
         "The file ends in the middle of record 4"},
    };
    // The records of 700 characters of both layouts (four records each) take the same forms.
    const struct {
        const char* layout;
        QByteArray records;
    } fixed[] = {{"EZAG", ezag}, {"SAD 700", sad}};
    for (const auto& f : fixed) {
        const auto row = [&cases, &f](const char* what, const QByteArray& file, int payments,
                                      const char* refused) {
            cases.push_back({std::string(f.layout) + ", " + what, file, payments, refused});
        };
        const QByteArray& r = f.records;
        row("CR LF after every record", piecesEnding(r, 700, "\r\n", "\r\n"), 2, nullptr);
        row("no line ends", r, 2, nullptr);
        row("the last record without its CR LF", piecesEnding(r, 700, "\r\n", ""), 2, nullptr);
        row("CR LF then an end-of-file byte", piecesEnding(r, 700, "\r\n", "\r\n" + eof), 2,
            nullptr);
        row("the last without CR LF, then an end-of-file byte", piecesEnding(r, 700, "\r\n", eof),
            2, nullptr);
        row("CR LF, then blanks and CR LF after the last",
            piecesEnding(r, 700, "\r\n", "\r\n   \r\n"), 2, nullptr);
        row("no line ends, an end-of-file byte", r + eof, 2, nullptr);
        row("no line ends, CR LF after the last", r + "\r\n", 2, nullptr);
        row("LF after every record", piecesEnding(r, 700, "\n", "\n"), 0,
            "The file's records end in a line feed (LF) alone; the format asks for CR LF");
        row("the last record ending in LF", piecesEnding(r, 700, "\r\n", "\n"), 0,
            "Record 4 of the file ends in a line feed (LF) alone; the format asks for CR LF");
        row("CR after every record", piecesEnding(r, 700, "\r", "\r"), 0,
            "The file's records end in a carriage return (CR) alone; the format asks for CR LF");
    }
    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.refused) {
            expectRefusedTold(c.file, QString::fromUtf8(c.refused));
            continue;
        }
        ScopedMessageAnswers answers;
        CExternalOrders importer(&db);
        const bool imported = importer.ReadOrder(write(c.file));
        EXPECT_TRUE(imported) << (answers.count() ? answers.last().prompt.toStdString() : "");
        EXPECT_EQ(answers.count(), 0);
        if (!imported)
            continue;
        QStringList orders;
        for (const int32_t id : importer.CreatedOrders())
            orders << QString::number(id);
        std::shared_ptr<JetRecordset> rs;
        ASSERT_TRUE(db.OpenRecordset(
            rs,
            QStringLiteral("SELECT SUM(ORD_TotPayments) FROM Orders WHERE ORD_Id IN (%1)")
                .arg(orders.join(u',')),
            4));
        EXPECT_EQ(rs->Value(0).toLong(), c.payments);
        rs->Close();
        // The same records again in the next form are no repeat of this file.
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Orders SET ORD_FileDigest=NULL, "
                                              "ORD_OriginalFileName='imported before'")));
    }
}

// A SAD payment abroad (26) names its bank by a national code and pays an IBAN that holds that
// bank's code itself: a code that names another bank than the IBAN is refused naming the record,
// as a wrong account is, in both SAD layouts; the code the IBAN holds is imported.
TEST_F(DamagedFilesTest, AForeignBankCodeThatIsNotItsIBANsIsRefused) {
    const QByteArray austrian = "AT611904300234573201";
    const struct {
        const char* what;
        QByteArray file;
        const char* message;
    } cases[] = {
        {"700: a digit of the German code changed",
         sadHeader700() + sadRed700(1) + withFields(euro26(2, "280"), {{82, "37040045"}}) +
             sad700("98", 3),
         "Record 3 of the file: the field \"Clearing number\" names another bank than the IBAN "
         "beside it (37040045, IBAN DE89370400440532013000)."},
        {"700: another German bank",
         sadHeader700() + sadRed700(1) + withFields(euro26(2, "280"), {{82, "10070000"}}) +
             sad700("98", 3),
         "Record 3 of the file: the field \"Clearing number\" names another bank than the IBAN "
         "beside it (10070000, IBAN DE89370400440532013000)."},
        {"700: an Austrian IBAN with a German code",
         sadHeader700() + sadRed700(1) +
             withFields(euro26(2, "040"), {{97, austrian.leftJustified(22)}}) + sad700("98", 3),
         "Record 3 of the file: the field \"Clearing number\" names another bank than the IBAN "
         "beside it (37040044, IBAN AT611904300234573201)."},
        {"128: a digit of the German code changed",
         sadHeader128() + sadOrder128(1) +
             withFields(euro26of128(2, "280"), {{84, "37040045"}}) + sadTotal128(3),
         "Record 3 of the file: the field \"Clearing number\" names another bank than the IBAN "
         "beside it (37040045, IBAN DE89370400440532013000)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusedTold(c.file, QString::fromUtf8(c.message));
    }
    // The codes the IBANs hold pass the file's check.
    for (const QByteArray& file :
         {sadHeader700() + sadRed700(1) + euro26(2, "280") + sad700("98", 3),
          sadHeader700() + sadRed700(1) +
              withFields(euro26(2, "040"), {{82, "19043   "}, {97, austrian.leftJustified(22)}}) +
              sad700("98", 3)}) {
        ImportFileCheck check(ImportLayout::LayoutSAD, 700);
        ImportLayout::RecordReader reader(file, 700);
        QByteArray record;
        bool ok = true;
        while (ok && reader.Next(record))
            ok = check.Add(record);
        EXPECT_TRUE(ok && check.Finish()) << check.FaultText().toStdString();
    }
}
