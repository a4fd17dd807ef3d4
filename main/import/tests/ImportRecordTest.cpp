/*
 * Pins down where the fields of a payment record stand and how their bytes become values, for the
 * DTA, EZAG, SAD and SAD 128 layouts. Most tests are tables: a row has a layout, the bytes of one
 * record and the text expected, and a small function turns the field under test into text. The
 * bytes come from builders whose `put` writes at positions counted from 1. The sub-type worked out
 * by MapTransactionType also steers where bank and beneficiary are read, so the field tables set
 * it by hand. The last tests tie the field checks to what the getters give.
 */
#include "ImportRecord.h"
#include "ImportFileCheck.h"
#include "ImportTestSupport.h"
#include "modCheck.h"

#include <functional>

#include <gtest/gtest.h>

using ImportLayout::LayoutDTA;
using ImportLayout::LayoutEZAG;

namespace {

using Getter = std::function<QString(const ImportRecord&)>;

// One row of a field table. `subType` goes to SetSubType before `get` runs, because the same bytes
// can give another bank or beneficiary under another sub-type. `expected` is text whatever the
// field's own type, so numbers, dates, flags and missing values share one comparison.
struct FieldCase {
    const char* what;
    ImportLayout::Layout layout;
    QByteArray record;
    int16_t subType;
    Getter get;
    QString expected;
};

// A missing value prints as the null marker and a blank one as empty text, so a row can tell them
// apart. Clearing numbers need this: a DTA 830 record without one gives null, a SAD 128 record
// with a blank field gives an empty string.
QString nullable(const std::optional<QString>& v) {
    return v ? *v : QStringLiteral("<null>");
}
QString flag(bool v) {
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

const Getter type = [](const ImportRecord& r) { return QString::number(r.GetTransactionType()); };
const Getter number = [](const ImportRecord& r) { return QString::number(r.GetPaymentNumber()); };
// The ISO form shows the full year, so the rows also check the century chosen for a two-digit one:
// 991231 must print as 1999-12-31.
const Getter due = [](const ImportRecord& r) {
    const auto d = r.GetDueDate();
    return d ? d->toString(Qt::ISODate) : QStringLiteral("<null>");
};
const Getter salary = [](const ImportRecord& r) { return flag(r.GetSalaryFlag()); };
const Getter participant = [](const ImportRecord& r) { return r.GetESRParticipantNr(); };
const Getter postAccount = [](const ImportRecord& r) { return r.GetPostAccountNr(); };
// The argument is the no-search flag. With false, an 827 record whose account at 259 is a postal
// one goes on to the final beneficiary's account in segment 05; with true the same record gives an
// empty account. For EZAG the flag changes nothing.
const Getter bankAccount = [](const ImportRecord& r) { return r.GetCreditorBankAccountNr(false); };
const Getter bankAccountNoSearch = [](const ImportRecord& r) {
    return r.GetCreditorBankAccountNr(true);
};
const Getter clearing = [](const ImportRecord& r) { return nullable(r.GetBankClearingNr()); };
const Getter bySwift = [](const ImportRecord& r) { return flag(r.IsBankBySWIFT()); };
const Getter swift = [](const ImportRecord& r) { return r.GetBankSWIFT(); };
const Getter currency = [](const ImportRecord& r) { return r.GetCurrencyCandidate(false); };
const Getter recipientCurrency = [](const ImportRecord& r) { return r.GetCurrencyCandidate(true); };
const Getter country = [](const ImportRecord& r) { return nullable(r.GetCountryCandidate()); };
// Four decimals show more than a record with two carries, so a leftover fraction would be seen.
// The null marker keeps an unreadable amount apart from a real zero.
const Getter amount = [](const ImportRecord& r) {
    const auto a = r.GetAmount();
    return a ? a->toFixed(4) : QStringLiteral("<null>");
};
Getter creditorLine(int n) {
    return [n](const ImportRecord& r) { return r.GetDTACreditorLine(int16_t(n)); };
}
Getter bankLine(int n) {
    return [n](const ImportRecord& r) { return r.GetDTABankLine(int16_t(n)); };
}
// Name, address 1, address 2 and location joined by "|".
const Getter creditor = [](const ImportRecord& r) {
    // Empty parts keep their bars, so three bars alone mean four empty parts. For EZAG the order
    // is not that of the bytes: the third line of a block comes out as address 1 and the second as
    // address 2.
    return QStringList{r.GetCreditorName(), r.GetCreditorAddress1(), r.GetCreditorAddress2(),
                       r.GetCreditorLocation()}
        .join(u'|');
};
const Getter bank = [](const ImportRecord& r) {
    return QStringList{r.GetBankName(), r.GetBankAddress1(), r.GetBankAddress2(),
                       r.GetBankLocation()}
        .join(u'|');
};
const Getter beneficiary = [](const ImportRecord& r) {
    const auto b = r.GetBeneficiaryLines();
    return b.written ? b.line1 + u'|' + b.line2 : QStringLiteral("<none>");
};

// Each row gets its own ImportRecord, so a sub-type set for one cannot reach the next. EXPECT_EQ
// lets the table go on after a failure, and `what` names the row.
void runCases(const std::vector<FieldCase>& cases) {
    for (const FieldCase& c : cases) {
        ImportRecord record(c.layout, c.record);
        // Must come before the getter: an 827 record reads its beneficiary from 289 under sub-type
        // 211, but from 545 in segment 05 under 213, where 289 holds the bank.
        record.SetSubType(c.subType);
        EXPECT_EQ(c.get(record), c.expected) << c.what;
    }
}

// The blocks of an EZAG record: bank (first) and beneficiary (second), 35 characters a line.
RecordBytes ezagBlocks(const QByteArray& type) {
    // Both blocks have one shape: three lines of 35 at 123, 158 and 193, then 10 characters of
    // postcode at 228 and 25 of town at 238, which fill a fourth 35. The second block is the first
    // moved by 140, so 123 becomes 263 and 238 becomes 378. The texts all differ, so a result
    // shows which block and which line was read.
    return ezagRecord(type).put({{123, "First Name"},
                                 {158, "First Line2"},
                                 {193, "First Line3"},
                                 {228, "3000"},
                                 {238, "Bern"},
                                 {263, "Second Name"},
                                 {298, "Second Line2"},
                                 {333, "Second Line3"},
                                 {368, "8001"},
                                 {378, "Zuerich"}});
}

} // namespace

// A DTA record is a chain of 128-character segments, and segment s starts at position 128 * (s -
// 1) + 1. So 259 is the third character of segment 03, and 513 + 5 is the sixth of segment 05.
// Where a field stands depends on the type: 830 and 832 take the due date from 94, even when 3
// holds another, and the currency from 100, while 826 and 827 give CHF whatever stands at 100.
TEST(ImportRecordTest, DTAFieldsAtTheirPositions) {
    // An 827 account counts only behind the mark /C/ at 259, so the number itself starts at 262.
    // Without the mark the account is empty, and so it is with the mark alone. This one is a
    // postal account: GetPostAccountNr gives it, and GetCreditorBankAccountNr turns to segment 05
    // instead.
    const QByteArray postal = "/C/80-151-4";
    // Amounts need a comma: 1234,57 gives 1234.57, while 1234 and 12.50 give null. The clearing
    // number of an 827 loses a leading 07 and keeps its other zeros, so 0700 leaves 00. An 830
    // prefers the clearing number at 9 and uses the one at 263 when 9 is blank. Bank lines are
    // found for 827 with sub-type 213 and for 830. The last rows end the record after segment 01,
    // at 128 characters, and fields that would stand further on must come out empty.
    runCases({
        {"type 49-51", LayoutDTA, dtaRecord("830"), 0, type, "830"},
        {"sequence number 44-48", LayoutDTA, dtaRecord("827").put(44, "00042"), 0, number, "42"},
        {"due date 3-8", LayoutDTA, dtaRecord("827").put(3, "240320"), 0, due, "2024-03-20"},
        {"due date 830 at 94-99", LayoutDTA, dtaRecord("830").put({{3, "240320"}, {94, "240405"}}),
         0, due, "2024-04-05"},
        {"due date 832 at 94-99", LayoutDTA, dtaRecord("832").put(94, "991231"), 0, due,
         "1999-12-31"},
        {"salary 52", LayoutDTA, dtaRecord("827").put(52, "1"), 0, salary, "true"},
        {"salary Y", LayoutDTA, dtaRecord("827").put(52, "Y"), 0, salary, "false"},
        {"salary 2", LayoutDTA, dtaRecord("827").put(52, "2"), 0, salary, "false"},
        {"salary blank", LayoutDTA, dtaRecord("827"), 0, salary, "false"},
        {"ESR participant 262-270", LayoutDTA, dtaRecord("826").put(262, "010123454"), 0,
         participant, "01-12345-4"},
        {"ESR participant of five digits", LayoutDTA, dtaRecord("826").put(262, "000012345"), 0,
         participant, "12345"},
        {"827 postal account", LayoutDTA, dtaRecord("827").put(259, postal), 0, postAccount,
         "80-151-4"},
        {"826 has no postal account", LayoutDTA, dtaRecord("826").put(259, postal), 0, postAccount,
         ""},
        {"827 bank account", LayoutDTA, dtaRecord("827").put(259, "/C/CH9300762011623852957"), 0,
         bankAccount, "CH9300762011623852957"},
        {"827 IBAN in groups of four: its one form", LayoutDTA,
         dtaRecord("827").put(259, "/C/CH93 0076 2011 6238 5295 7"), 0, bankAccount,
         "CH9300762011623852957"},
        {"827 postal account, final beneficiary in segment 05", LayoutDTA,
         dtaRecord("827").put({{259, postal}, {513 + 5, "CH9300762011623852957"}}), 0, bankAccount,
         "CH9300762011623852957"},
        {"827 postal account, no-search flag", LayoutDTA,
         dtaRecord("827").put({{259, postal}, {513 + 5, "CH9300762011623852957"}}), 0,
         bankAccountNoSearch, ""},
        {"827 postal account, no segment 05", LayoutDTA, dtaRecord("827", 4).put(259, postal), 0,
         bankAccount, ""},
        {"827 only /C/", LayoutDTA, dtaRecord("827").put(259, "/C/"), 0, bankAccount, ""},
        {"827 account without /C/", LayoutDTA, dtaRecord("827").put(259, "CH93"), 0, bankAccount,
         ""},
        {"830 bank account 390-410", LayoutDTA, dtaRecord("830").put(390, "AT611904300234573201"),
         0, bankAccount, "AT611904300234573201"},
        {"832 no bank account", LayoutDTA, dtaRecord("832").put(390, "AT61"), 0, bankAccount, ""},
        {"827 clearing 9-20", LayoutDTA, dtaRecord("827").put(9, "700"), 0, clearing, "700"},
        {"827 clearing 07 removed", LayoutDTA, dtaRecord("827").put(9, "0700"), 0, clearing, "00"},
        {"827 no clearing", LayoutDTA, dtaRecord("827"), 0, clearing, "<null>"},
        {"830 clearing 9-20", LayoutDTA, dtaRecord("830").put({{9, "230"}, {263, "X"}}), 0,
         clearing, "230"},
        {"830 clearing 263-283", LayoutDTA, dtaRecord("830").put(263, "BLZ 37040044"), 0, clearing,
         "BLZ 37040044"},
        {"830 no clearing", LayoutDTA, dtaRecord("830"), 0, clearing, "<null>"},
        {"826 no clearing", LayoutDTA, dtaRecord("826").put(9, "700"), 0, clearing, "<null>"},
        {"SWIFT flag 259", LayoutDTA, dtaRecord("830").put(259, "A"), 0, bySwift, "true"},
        {"SWIFT flag other", LayoutDTA, dtaRecord("830").put(259, "D"), 0, bySwift, "false"},
        {"SWIFT 284-294", LayoutDTA, dtaRecord("830").put(284, " DEUTDEFF   "), 0, swift,
         "DEUTDEFF"},
        {"826 creditor lines", LayoutDTA,
         dtaRecord("826").put({{271, "L1"}, {291, "L2"}, {311, "L3"}, {331, "3000 BERN"}}), 0,
         creditor, "L1|L2|L3|3000 BERN"},
        {"827 creditor lines", LayoutDTA,
         dtaRecord("827").put({{289, "L1"}, {313, "L2"}, {337, "L3"}, {361, "L4"}}), 211, creditor,
         "L1|L2|L3|L4"},
        {"827/213 creditor lines in segment 05", LayoutDTA,
         dtaRecord("827").put({{289, "B1"}, {545, "L1"}, {569, "L2"}, {593, "L3"}, {617, "L4"}}),
         213, creditor, "L1|L2|L3|L4"},
        {"827/213 without segment 05", LayoutDTA, dtaRecord("827", 4).put(289, "B1"), 213, creditor,
         "|||"},
        {"830 creditor lines", LayoutDTA,
         dtaRecord("830").put({{411, "L1"}, {435, "L2"}, {459, "L3"}, {483, "L4"}}), 0, creditor,
         "L1|L2|L3|L4"},
        {"832 creditor lines", LayoutDTA,
         dtaRecord("832").put({{283, "L1"}, {307, "L2"}, {331, "L3"}, {355, "L4"}}), 0, creditor,
         "L1|L2|L3|L4"},
        {"creditor line 3 alone", LayoutDTA, dtaRecord("832").put(331, "  L3  "), 0,
         creditorLine(3), "L3"},
        {"827/213 bank lines", LayoutDTA,
         dtaRecord("827").put({{289, "B1"}, {313, "B2"}, {337, "B3"}, {361, "B4"}}), 213, bank,
         "B1|B2|B3|B4"},
        {"830 bank lines", LayoutDTA,
         dtaRecord("830").put({{284, "B1"}, {308, "B2"}, {332, "B3"}, {356, "B4"}}), 0, bank,
         "B1|B2|B3|B4"},
        {"827 other sub-type: no bank lines", LayoutDTA, dtaRecord("827").put(289, "B1"), 212,
         bankLine(1), ""},
        {"826 no bank lines", LayoutDTA, dtaRecord("826").put(289, "B1"), 0, bankLine(1), ""},
        {"832 no bank lines", LayoutDTA, dtaRecord("832").put(284, "B1"), 0, bankLine(1), ""},
        {"830 currency 100-102", LayoutDTA, dtaRecord("830").put(100, "EUR"), 0, currency, "EUR"},
        {"832 currency", LayoutDTA, dtaRecord("832").put(100, "USD"), 0, currency, "USD"},
        {"830 blank currency", LayoutDTA, dtaRecord("830"), 0, currency, ""},
        {"826 currency CHF", LayoutDTA, dtaRecord("826").put(100, "EUR"), 0, currency, "CHF"},
        {"827 currency CHF", LayoutDTA, dtaRecord("827"), 0, currency, "CHF"},
        {"DTA has no country", LayoutDTA, dtaRecord("830"), 0, country, "<null>"},
        {"amount 103-114", LayoutDTA, dtaRecord("827").put(103, "1234,57"), 0, amount, "1234.5700"},
        {"amount 12,50", LayoutDTA, dtaRecord("827").put(103, "12,50"), 0, amount, "12.5000"},
        {"amount 0,05", LayoutDTA, dtaRecord("827").put(103, "0,05"), 0, amount, "0.0500"},
        {"amount three decimals", LayoutDTA, dtaRecord("830").put(103, "1000,000"), 0, amount,
         "1000.0000"},
        {"amount without comma", LayoutDTA, dtaRecord("827").put(103, "1234"), 0, amount, "<null>"},
        {"amount with a point", LayoutDTA, dtaRecord("827").put(103, "12.50"), 0, amount, "<null>"},
        {"amount with letters", LayoutDTA, dtaRecord("827").put(103, "1a,00"), 0, amount, "<null>"},
        {"amount blank", LayoutDTA, dtaRecord("827"), 0, amount, "<null>"},
        {"record ending after segment 01: 830 bank account", LayoutDTA, dtaRecord("830", 1), 0,
         bankAccount, ""},
        {"record ending after segment 01: 830 lines", LayoutDTA, dtaRecord("830", 1), 0, bank,
         "|||"},
        {"record ending after segment 01: 830 SWIFT", LayoutDTA, dtaRecord("830", 1), 0, swift, ""},
    });
}

// For type 27 a leading 07 or 08 is a mark, and the five digits after it are the clearing number
// without its leading zeros: 0700230 gives 00230 and then 230, and 0800700999 gives 00700 and then
// 700, the 999 being left out. With blanks at 73 and six digits up to 80, trailing zeros are
// filler, so 230000 gives 23; with blanks after the number its zeros stay, so 23000 is kept. Type
// 37 holds foreign codes, where 071000013 must stay whole.
TEST(ImportRecordTest, EZAGFieldsAtTheirPositions) {
    // IsBankBySWIFT wants the whole shape: four characters for the bank, a real country, then a
    // place. DEUTDEFF passes; DEUTDE lacks the place, SBIN0005943 has 00 as its country, and
    // BICCOBADEFF has OB, which is none. The word BIC followed by a blank is dropped, so COBADEFF
    // is recognised and returned. Type 22 says false even for a valid BIC. Amounts join eleven
    // digits of units at 54 and two of hundredths at 65: 00000001234 and 57 make 1234.57.
    runCases({
        {"type 36-37", LayoutEZAG, ezagRecord("27"), 0, type, "27"},
        {"sequence number 38-43", LayoutEZAG, ezagRecord("22").put(38, "000123"), 0, number, "123"},
        {"due date 4-9", LayoutEZAG, ezagRecord("22").put(4, "240229"), 0, due, "2024-02-29"},
        {"salary 46", LayoutEZAG, ezagRecord("22").put(46, "1"), 0, salary, "true"},
        {"salary 0", LayoutEZAG, ezagRecord("22").put(46, "0"), 0, salary, "false"},
        {"currency 51-53", LayoutEZAG, ezagRecord("32").put({{51, "CHF"}, {68, "EUR"}}), 0,
         currency, "CHF"},
        {"recipient currency 68-70", LayoutEZAG, ezagRecord("32").put({{51, "CHF"}, {68, "EUR"}}),
         0, recipientCurrency, "EUR"},
        {"amount 54-64 and 65-66", LayoutEZAG,
         ezagRecord("22").put({{54, "00000001234"}, {65, "57"}}), 0, amount, "1234.5700"},
        {"amount of letters", LayoutEZAG, ezagRecord("22").put({{54, "0000000abcd"}, {65, "57"}}),
         0, amount, "<null>"},
        {"amount blank", LayoutEZAG, ezagRecord("22"), 0, amount, "<null>"},
        // Hundredths fill their field: "5 " and " 5" are neither .50 nor .05.
        {"amount hundredths \"5 \"", LayoutEZAG,
         ezagRecord("22").put({{54, "00000000100"}, {65, "5 "}}), 0, amount, "<null>"},
        {"amount hundredths \" 5\"", LayoutEZAG,
         ezagRecord("22").put({{54, "00000000100"}, {65, " 5"}}), 0, amount, "<null>"},
        // Units fill their field too: a blank before them stands where a digit was lost.
        {"amount units right-aligned", LayoutEZAG,
         ezagRecord("22").put({{54, "        100"}, {65, "05"}}), 0, amount, "<null>"},
        {"amount units left-aligned", LayoutEZAG,
         ezagRecord("22").put({{54, "100        "}, {65, "05"}}), 0, amount, "<null>"},
        {"country 71-72", LayoutEZAG, ezagRecord("32").put(71, "DE"), 0, country, "DE"},
        {"clearing 73-87", LayoutEZAG, ezagRecord("27").put(73, "AB230"), 0, clearing, "AB230"},
        {"clearing 07", LayoutEZAG, ezagRecord("27").put(73, "0700230"), 0, clearing, "230"},
        {"clearing 08", LayoutEZAG, ezagRecord("27").put(73, "0800700999"), 0, clearing, "700"},
        {"clearing blank at 73-74, zero-filled to 80: trailing zeros go", LayoutEZAG,
         ezagRecord("27").put(75, "230000"), 0, clearing, "23"},
        // Filled with blanks, as the program writes it: the number's zeros are its own.
        {"clearing 230 blank-filled", LayoutEZAG, ezagRecord("27").put(75, "230"), 0, clearing,
         "230"},
        {"clearing 9000 blank-filled", LayoutEZAG, ezagRecord("27").put(75, "9000"), 0, clearing,
         "9000"},
        {"clearing 23000 blank-filled", LayoutEZAG, ezagRecord("27").put(75, "23000"), 0, clearing,
         "23000"},
        {"no clearing", LayoutEZAG, ezagRecord("27"), 0, clearing, "<null>"},
        // A foreign bank's code is no Swiss clearing number: as written, whatever it begins with.
        {"37 code beginning with 08", LayoutEZAG, ezagRecord("37").put(73, "08810"), 0, clearing,
         "08810"},
        {"37 code beginning with 07", LayoutEZAG, ezagRecord("37").put(73, "071000013"), 0,
         clearing, "071000013"},
        {"37 code after blanks keeps its zeros", LayoutEZAG, ezagRecord("37").put(75, "12300"), 0,
         clearing, "12300"},
        {"27 SWIFT flag letters", LayoutEZAG, ezagRecord("27").put(73, "DEUTDEFF"), 0, bySwift,
         "true"},
        {"27 SWIFT flag 07", LayoutEZAG, ezagRecord("27").put(73, "07"), 0, bySwift, "false"},
        {"27 SWIFT flag 08", LayoutEZAG, ezagRecord("27").put(73, "08"), 0, bySwift, "false"},
        {"27 SWIFT flag blanks", LayoutEZAG, ezagRecord("27").put(75, "1234"), 0, bySwift, "false"},
        {"37 SWIFT flag eight digits", LayoutEZAG, ezagRecord("37").put(73, "37040044"), 0, bySwift,
         "false"},
        {"37 SWIFT flag letters", LayoutEZAG, ezagRecord("37").put(73, "DEUTDEFF"), 0, bySwift,
         "true"},
        // A BIC has a BIC's whole shape, with no number for its country or bank: a blank field,
        // digits, an IFSC or a bank's letters alone or with a sort code name no BIC.
        {"37 SWIFT flag blank", LayoutEZAG, ezagRecord("37"), 0, bySwift, "false"},
        {"37 SWIFT flag bank letters, digits for the country", LayoutEZAG,
         ezagRecord("37").put(73, "ABCD12XY"), 0, bySwift, "false"},
        {"37 SWIFT flag IFSC", LayoutEZAG, ezagRecord("37").put(73, "SBIN0005943"), 0, bySwift,
         "false"},
        {"37 SWIFT flag bank letters", LayoutEZAG, ezagRecord("37").put(73, "MALT"), 0, bySwift,
         "false"},
        {"37 SWIFT flag bank letters and sort code", LayoutEZAG,
         ezagRecord("37").put(73, "NWBK 601613"), 0, bySwift, "false"},
        {"37 SWIFT flag no place", LayoutEZAG, ezagRecord("37").put(73, "DEUTDE"), 0, bySwift,
         "false"},
        {"37 IFSC as written", LayoutEZAG, ezagRecord("37").put(73, "SBIN0005943"), 0, clearing,
         "SBIN0005943"},
        {"37 bank letters and branch as written", LayoutEZAG,
         ezagRecord("37").put(73, "MALT 01100"), 0, clearing, "MALT 01100"},
        {"37 SWIFT flag foreign code", LayoutEZAG, ezagRecord("37").put(73, "SC404784"), 0, bySwift,
         "false"},
        // A word before the code names it: no part of a BIC, nor a BIC's country.
        {"37 SWIFT flag BIC named", LayoutEZAG, ezagRecord("37").put(73, "BIC COBADEFF"), 0,
         bySwift, "true"},
        {"37 BIC named, without its word", LayoutEZAG, ezagRecord("37").put(73, "BIC COBADEFF"),
         0, clearing, "COBADEFF"},
        {"37 SWIFT flag no country", LayoutEZAG, ezagRecord("37").put(73, "BICCOBADEFF"), 0,
         bySwift, "false"},
        {"37 sort code named, as written", LayoutEZAG, ezagRecord("37").put(73, "SC601613"), 0,
         clearing, "SC601613"},
        {"27 SWIFT flag digits", LayoutEZAG, ezagRecord("27").put(73, "00230"), 0, bySwift,
         "false"},
        {"27 SWIFT flag three digits", LayoutEZAG, ezagRecord("27").put(73, "230"), 0, bySwift,
         "false"},
        {"22 SWIFT flag", LayoutEZAG, ezagRecord("22").put(73, "DEUTDEFF"), 0, bySwift, "false"},
        {"22 postal account 73-81", LayoutEZAG, ezagRecord("22").put(73, "800001514"), 0,
         postAccount, "80-151-4"},
        {"32 postal account 88-122 untrimmed", LayoutEZAG, ezagRecord("32").put(88, "  FR123"), 0,
         postAccount, QStringLiteral("  FR123") + QString(28, u' ')},
        {"32 IBAN in groups of four: its one form", LayoutEZAG,
         ezagRecord("32").put(88, "de89 3704 0044 0532 0130 00"), 0, postAccount,
         "DE89370400440532013000"},
        {"24 no postal account", LayoutEZAG, ezagRecord("24").put(73, "800001514"), 0, postAccount,
         ""},
        {"ESR participant 75-83", LayoutEZAG, ezagRecord("28").put(75, "010123454"), 0, participant,
         "01-12345-4"},
        {"bank account 88-122", LayoutEZAG, ezagRecord("27").put(88, " CH93007 "), 0, bankAccount,
         "CH93007"},
        {"bank account IBAN in groups of four: its one form", LayoutEZAG,
         ezagRecord("27").put(88, "ch93 0076 2011 6238 5295 7"), 0, bankAccount,
         "CH9300762011623852957"},
        {"bank account, no-search flag has no effect", LayoutEZAG,
         ezagRecord("22").put(88, "CH93007"), 0, bankAccountNoSearch, "CH93007"},
        {"bank block whatever the type", LayoutEZAG, ezagBlocks("28"), 0, bank,
         "First Name|First Line3|First Line2|3000 Bern"},
        {"bank location of blanks is one blank", LayoutEZAG, ezagRecord("28"), 0, bank, "||| "},
        {"24 beneficiary in the first block", LayoutEZAG, ezagBlocks("24"), 0, creditor,
         "First Name|First Line3|First Line2|3000 Bern"},
        {"32 first block", LayoutEZAG, ezagBlocks("32"), 0, creditor,
         "First Name|First Line3|First Line2|3000 Bern"},
        {"34 first block", LayoutEZAG, ezagBlocks("34"), 0, creditor,
         "First Name|First Line3|First Line2|3000 Bern"},
        {"22/111 first block", LayoutEZAG, ezagBlocks("22"), 111, creditor,
         "First Name|First Line3|First Line2|3000 Bern"},
        {"22/211 first block", LayoutEZAG, ezagBlocks("22"), 211, creditor,
         "First Name|First Line3|First Line2|3000 Bern"},
        {"22/113 second block", LayoutEZAG, ezagBlocks("22"), 113, creditor,
         "Second Name|Second Line3|Second Line2|8001 Zuerich"},
        {"27 second block", LayoutEZAG, ezagBlocks("27"), 0, creditor,
         "Second Name|Second Line3|Second Line2|8001 Zuerich"},
        {"37 second block", LayoutEZAG, ezagBlocks("37"), 0, creditor,
         "Second Name|Second Line3|Second Line2|8001 Zuerich"},
        {"28 no beneficiary", LayoutEZAG, ezagBlocks("28"), 0, creditor, "|||"},
        {"creditor location of blanks is empty", LayoutEZAG, ezagRecord("24"), 0,
         [](const ImportRecord& r) { return r.GetCreditorLocation(); }, ""},
        {"in favour of lines", LayoutEZAG, ezagBlocks("24"), 0, beneficiary,
         "Second Name|8001 Zuerich"},
        {"in favour of, blank location", LayoutEZAG, ezagRecord("24").put(263, "X"), 0, beneficiary,
         "X| "},
        {"DTA has no in favour of lines", LayoutDTA, dtaRecord("827"), 0, beneficiary, "<none>"},
    });
}

// MapTransactionType returns the payment kind and hands out the sub-type by reference. The
// sub-types expected here begin with 2 for DTA and with 1 for EZAG. Three results are no payment
// kind and leave the sub-type alone: -1 for a header, which in EZAG includes a type that is blank
// or letters, 0 for DTA 890 and EZAG 97, and -99 for a type the layout does not take, such as
// EZAG's 97 in a DTA record.
TEST(ImportRecordTest, TransactionTypesMapToPaymentKinds) {
    // The account decides the sub-type of an 827. This postal one gives 211 in a record of four
    // segments, and 213 when segment 05 has the final beneficiary's account at 518. An account
    // that is not postal gives 212, also when it is nine digits beginning with 01. Without an
    // account, or with /C/ alone, the kind is 3 instead of 6.
    const QByteArray postal = "/C/80-151-4";
    struct Case {
        const char* what;
        ImportLayout::Layout layout;
        QByteArray record;
        // In the ESR types the participant number picks the sub-type: 010123454 begins with 01 and
        // gives 222 in DTA and 122 in EZAG, while 000012345 gives 221 and 121. In EZAG 27 a BIC
        // changes even the kind, from 6 to 7; in EZAG 37 it changes only the sub-type, from 141 to
        // 144.
        int16_t payType;
        int16_t subType; // -1: left unchanged
    } cases[] = {
        {"DTA 826", LayoutDTA, dtaRecord("826").put(262, "000012345"), 2, 221},
        {"DTA 826 participant 01", LayoutDTA, dtaRecord("826").put(262, "010123454"), 2, 222},
        {"DTA 827 no account", LayoutDTA, dtaRecord("827"), 3, 231},
        {"DTA 827 only /C/", LayoutDTA, dtaRecord("827").put(259, "/C/"), 3, 231},
        {"DTA 827 ending after segment 01", LayoutDTA, dtaRecord("827", 1), 3, 231},
        {"DTA 827 postal account", LayoutDTA, dtaRecord("827", 4).put(259, postal), 6, 211},
        {"DTA 827 postal account and segment 05", LayoutDTA,
         dtaRecord("827").put({{259, postal}, {518, "CH9300762011623852957"}}), 6, 213},
        {"DTA 827 bank account", LayoutDTA, dtaRecord("827").put(259, "/C/CH9300762011623852957"),
         6, 212},
        {"DTA 827 nine digits beginning 01", LayoutDTA, dtaRecord("827").put(259, "/C/010123454"),
         6, 212},
        {"DTA 830", LayoutDTA, dtaRecord("830"), 4, 241},
        {"DTA 830 by SWIFT", LayoutDTA, dtaRecord("830").put(259, "A"), 4, 244},
        {"DTA 832", LayoutDTA, dtaRecord("832"), 5, 251},
        {"DTA 890", LayoutDTA, dtaRecord("890"), 0, -1},
        {"DTA 836", LayoutDTA, dtaRecord("836"), -99, -1},
        {"DTA blank type", LayoutDTA, dtaRecord("   "), -99, -1},
        {"DTA type 97 of EZAG", LayoutDTA, dtaRecord("097"), -99, -1},
        {"EZAG header", LayoutEZAG, ezagRecord("00"), -1, -1},
        {"EZAG blank type is a header", LayoutEZAG, ezagRecord("  "), -1, -1},
        {"EZAG letters are a header", LayoutEZAG, ezagRecord("XY"), -1, -1},
        {"EZAG 22", LayoutEZAG, ezagRecord("22"), 6, 111},
        {"EZAG 22 with bank account", LayoutEZAG, ezagRecord("22").put(88, "CH93"), 6, 113},
        {"EZAG 24", LayoutEZAG, ezagRecord("24"), 3, 131},
        {"EZAG 27 07", LayoutEZAG, ezagRecord("27").put(73, "07"), 6, 112},
        {"EZAG 27 08", LayoutEZAG, ezagRecord("27").put(73, "08"), 6, 112},
        {"EZAG 27 blanks", LayoutEZAG, ezagRecord("27"), 6, 112},
        {"EZAG 27 letters", LayoutEZAG, ezagRecord("27").put(73, "DEUTDEFF"), 7, 172},
        {"EZAG 28", LayoutEZAG, ezagRecord("28").put(75, "000012345"), 2, 121},
        {"EZAG 28 participant 01", LayoutEZAG, ezagRecord("28").put(75, "010123454"), 2, 122},
        {"EZAG 32", LayoutEZAG, ezagRecord("32"), 4, 143},
        {"EZAG 34", LayoutEZAG, ezagRecord("34"), 4, 142},
        {"EZAG 37 eight digits", LayoutEZAG, ezagRecord("37").put(73, "37040044"), 4, 141},
        {"EZAG 37 letters", LayoutEZAG, ezagRecord("37").put(73, "DEUTDEFF"), 4, 144},
        {"EZAG 37 blank", LayoutEZAG, ezagRecord("37"), 4, 141},
        {"EZAG 37 IFSC", LayoutEZAG, ezagRecord("37").put(73, "HDFC0000240"), 4, 141},
        {"EZAG 37 bank letters", LayoutEZAG, ezagRecord("37").put(73, "BNBG"), 4, 141},
        {"EZAG 37 bank letters and sort code", LayoutEZAG, ezagRecord("37").put(73, "AIBK 931152"),
         4, 141},
        {"EZAG 97", LayoutEZAG, ezagRecord("97"), 0, -1},
        {"EZAG SAD type 05", LayoutEZAG, ezagRecord("05"), -99, -1},
        {"EZAG SAD total 98", LayoutEZAG, ezagRecord("98"), -99, -1},
    };
    for (const Case& c : cases) {
        ImportRecord record(c.layout, c.record);
        // Starts at -1, which no payment row expects, so a row with -1 proves that the mapping
        // left the variable alone.
        int16_t subType = -1;
        EXPECT_EQ(record.MapTransactionType(subType), c.payType) << c.what;
        EXPECT_EQ(subType, c.subType) << c.what;
    }
}

// The two-digit year splits at 30: 29 is read as 2029 and 30 as 1930. The day is checked against
// the calendar of that year, so 000229 stands because 2000 is a leap year, and 230229 gives null.
// The six characters must all be digits; a blank or a sign is refused, since skipping it would
// turn a damaged date into a believable one.
TEST(ImportRecordTest, YYMMDDNamesRealDaysOnly) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"000229", "2000-02-29"},
        {"291231", "2029-12-31"},
        {"300101", "1930-01-01"},
        {"990101", "1999-01-01"},
        {"240320", "2024-03-20"},
        // Impossible dates are refused instead of rolling into another day.
        {"991301", "<null>"},
        {"240132", "<null>"},
        {"230229", "<null>"},
        {"240431", "<null>"},
        {"240000", "<null>"},
        {"240300", "<null>"},
        {"  0320", "<null>"},
        {"24  20", "<null>"},
        {"2403  ", "<null>"},
        {"24AB20", "<null>"},
        {"2-0320", "<null>"},
        // A blank stands where a digit was lost.
        {" 40320", "<null>"},
        {"24031 ", "<null>"},
        {"2403 1", "<null>"},
        {"      ", "<null>"},
    };
    for (const Case& c : cases) {
        const auto d = ImportRecord::ParseYYMMDD(QByteArrayView(c.text));
        EXPECT_EQ(d ? d->toString(Qt::ISODate) : QStringLiteral("<null>"),
                  QString::fromLatin1(c.expected))
            << c.text;
    }
}

// GetCommunications and GetPersonalDelivery take the payment kind as an argument, so the kinds
// passed below are those the record's type maps to, such as 2 for EZAG 28 and 6 for EZAG 22. The
// last line passes a wrong one on purpose.
TEST(ImportRecordTest, CompletionFieldsAtTheirPositions) {
    // Debit account, reference, communications, instructions, personal delivery.
    ImportRecord ezagHeader(LayoutEZAG, ezagRecord("00").put(16, "800001514"));
    // The nine digits 800001514 split into 80, 000151 and 4; the middle part loses its leading
    // zeros, which gives 80-151-4.
    EXPECT_EQ(ezagHeader.GetDebitAccountNr(false), QStringLiteral("80-151-4"));
    ImportRecord dta(LayoutDTA, dtaRecord("827").put(70, "CH23-0070.0110.0123.4567"));
    EXPECT_EQ(dta.GetDebitAccountNr(false), QStringLiteral("CH23-0070.0110.0123.4567"));
    // The argument true asks for bare digits: the letters, the dash and the points go, which
    // leaves 23, 0070, 0110, 0123 and 4567 in one run. With false the account stays as written.
    EXPECT_EQ(dta.GetDebitAccountNr(true), QStringLiteral("230070011001234567"));
    ImportRecord iban(LayoutDTA, dtaRecord("827").put(70, "CH4700230000123456789"));
    EXPECT_EQ(iban.GetDebitAccountNr(false), QStringLiteral("CH4700230000123456789"));

    ImportRecord esr(LayoutEZAG, ezagRecord("28").put({{84, "000000000000000000000123456"},
                                                       {111, " Miete Maerz "}}));
    // The reference fills 84 to 110, 27 digits, and the booking text follows at 111. Leading zeros
    // belong to the reference and must stay, while the booking text loses its outer blanks.
    EXPECT_EQ(esr.GetReferenceField(), QStringLiteral("000000000000000000000123456"));
    const auto booking = esr.GetCommunications(2);
    EXPECT_TRUE(booking.written && booking.isBookingText);
    EXPECT_EQ(booking.bookingText, QStringLiteral("Miete Maerz"));

    // Lines are 35 characters wide, at 403, 438, 473 and 508. 473 is left blank to show that an
    // empty line keeps its place: C4 stays the fourth line and does not move up.
    ImportRecord lines(LayoutEZAG, ezagRecord("22").put({{403, "C1"}, {438, "C2"}, {508, "C4"}}));
    const auto c = lines.GetCommunications(6);
    EXPECT_EQ(QStringList(c.lines.begin(), c.lines.end()), (QStringList{"C1", "C2", "", "C4"}));
    const auto blank = ImportRecord(LayoutEZAG, ezagRecord("22")).GetCommunications(6);
    // Blank lines still count as written: `written` says that the record has a place for lines,
    // not that there is text in it. The table below has the opposite case, an 830 without segment
    // 05.
    EXPECT_TRUE(blank.written);
    EXPECT_EQ(QStringList(blank.lines.begin(), blank.lines.end()), (QStringList{"", "", "", ""}));

    // The positions are the third character of their segments: 387 in 04, 515 in 05 and 643 in 06.
    // An 830 has its lines in 05 and its instructions in 06, an 832 has both one segment earlier.
    // So text at 515 is a communication in one type and an instruction in the other.
    struct Dta {
        const char* what;
        QByteArray record;
        int16_t payType;
        QString communications; // "<none>" when nothing is written
        QString instructions;
    } dtaCases[] = {
        {"827 lines of 28 in segment 04", dtaRecord("827").put({{387, "M1"}, {415, "M2"}}), 6,
         "M1|M2||", "<none>"},
        {"830 lines of 30 in segment 05, instructions in 06",
         dtaRecord("830").put({{515, "M1"}, {545, "M2"}, {643, "I1"}, {673, "I2"}}), 4, "M1|M2||",
         "I1|I2||"},
        {"830 without segments 05 and 06", dtaRecord("830", 4), 4, "<none>", "<none>"},
        {"832 lines in 04, instructions in 05", dtaRecord("832").put({{387, "M1"}, {515, "I1"}}), 5,
         "M1|||", "I1|||"},
        {"826 has no lines", dtaRecord("826").put(387, "M1"), 2, "<none>", "<none>"},
    };
    for (const Dta& d : dtaCases) {
        ImportRecord r(LayoutDTA, d.record);
        const auto com = r.GetCommunications(d.payType);
        EXPECT_EQ(com.written ? QStringList(com.lines.begin(), com.lines.end()).join(u'|')
                              : QStringLiteral("<none>"),
                  d.communications)
            << d.what;
        const auto ins = r.GetInstructions();
        EXPECT_EQ(ins.written ? QStringList(ins.lines.begin(), ins.lines.end()).join(u'|')
                              : QStringLiteral("<none>"),
                  d.instructions)
            << d.what;
    }

    // The character at 122 is the flag for kind 3. In other EZAG types it is the last character of
    // the account field, 88 to 122, so the kind has to be right: under kind 6 the same bytes give
    // false.
    ImportRecord delivery(LayoutEZAG, ezagRecord("24").put(122, "1"));
    EXPECT_TRUE(delivery.GetPersonalDelivery(3));
    EXPECT_FALSE(delivery.GetPersonalDelivery(6));
}

TEST(ImportRecordTest, PositionsBeyondTheRecordAreEmpty) {
    // These thirteen characters end before the amount at 54, the clearing number at 73 and the
    // account at 88. The getters must treat that like an absent field and give empty text or no
    // value.
    ImportRecord shortRecord(LayoutEZAG, QByteArray("0124032000000"));
    EXPECT_EQ(shortRecord.GetCreditorBankAccountNr(false), QString());
    EXPECT_FALSE(shortRecord.GetBankClearingNr());
    EXPECT_FALSE(shortRecord.GetAmount());
    // Other characters among the digits make the result 0 and not the digits read so far. A real
    // zero gives the same 0, so this function cannot tell a damaged field from an empty count.
    EXPECT_EQ(ImportRecord::NumericValue(" 1 2x3"), 0);
    EXPECT_EQ(ImportRecord::NumericValue("012"), 12);
    EXPECT_EQ(ImportRecord::NumericValue("ab"), 0);
    ImportRecord dta(LayoutDTA, dtaRecord("827", 3));
    // Three segments make 384 characters: segment 03 starts at 257, and 385 is one past the end. 0
    // can mean that there is no such segment because positions count from 1.
    EXPECT_EQ(dta.SegmentStart(3, 257), 257);
    EXPECT_EQ(dta.SegmentStart(5, 385), 0);
}

namespace {

RecordBytes sad700(const QByteArray& type) {
    return RecordBytes(700).put({{1, "036"}, {36, type}});
}
// A SAD 128 record of the type with segments 01 to segments.
RecordBytes sad128(const QByteArray& type, int segments) {
    RecordBytes r(128 * segments);
    // Each segment opens with its own two-digit number: s = 3 writes 03 at 128 * 2 + 1 = 257.
    // Tests pass a small count to see what the getters do when a later segment is absent.
    for (int s = 1; s <= segments; ++s)
        r.put(128 * (s - 1) + 1, QByteArray::number(s).rightJustified(2, '0'));
    // The type stands at 38 here and at 36 in the 700 layout. Other fields of segment 01 used
    // below are shifted by the same two positions: 62 becomes 64, 72 becomes 74 and 82 becomes 84.
    r.put(38, type);
    return r;
}
const Getter sadAmounts = [](const ImportRecord& r) {
    const auto a = r.GetSADAmounts(false);
    return a ? a->chf.toFixed(2) + u'/' + a->foreign.toFixed(2) : QStringLiteral("<null>");
};
// With true the 13 characters of the foreign amount are split into 10 and 3 instead of 11 and 2:
// 0000000123456 is 123.456 here and would be 1234.56 with false. Three printed decimals keep the
// last digit visible.
const Getter sadAmountsTND = [](const ImportRecord& r) {
    const auto a = r.GetSADAmounts(true);
    return a ? a->chf.toFixed(3) + u'/' + a->foreign.toFixed(3) : QStringLiteral("<null>");
};
// The currency is read as a number but the country as text, so 054 keeps its leading zero.
const Getter sadCodes = [](const ImportRecord& r) {
    return QString::number(r.GetSADCurrencyNumber()) + u'/' + r.GetSADCountryField();
};
// Makes a getter for one payment kind, which decides what GetCommunications reads. The text has
// three forms: not written, a booking text behind a prefix, or lines joined by bars. The prefix
// keeps a booking text from passing as a single line.
Getter communications(int16_t payType) {
    return [payType](const ImportRecord& r) {
        const auto c = r.GetCommunications(payType);
        if (!c.written)
            return QStringLiteral("<none>");
        if (c.isBookingText)
            return QStringLiteral("booking:") + c.bookingText;
        QStringList lines;
        // `count` bounds the loop because layouts differ: the foreign SAD 700 record prints four
        // lines, the SAD 128 one three. Three lines of 35 from 515 end at 619; a fourth would end
        // at 654, beyond segment 05, which ends at 640.
        for (int k = 0; k < c.count; ++k)
            lines << c.lines[k];
        return lines.join(u'|');
    };
}

} // namespace

// The getters convert SAD text themselves: the byte E8 comes out as Ä and F4 as Ü, in names, towns
// and booking texts. Types without a clearing field give an empty text and not null, unlike DTA.
// Domestic types give CHF and CH although nothing was put into the record for them.
TEST(ImportRecordTest, SADFieldsAtTheirPositions) {
    using ImportLayout::LayoutSAD;
    using ImportLayout::LayoutSAD128;
    // The digits at 62 begin with 07, so they name a bank: 070023500 gives 00235 and then 235, and
    // there is no postal account. Under sub-type 112 the block at 126 is the bank and the one at
    // 246 the beneficiary; under 111 the block at 126 is the beneficiary. In a block the postcode
    // stands 90 after the name and the town 96 after it, as in 126, 216 and 222.
    const RecordBytes red = sad700("05").put({{62, "070023500"},
                                              {71, "CH11 0023 5"},
                                              {126, "Bank \xe8G"},
                                              {156, "Bankweg"},
                                              {216, "800000"},
                                              {222, "Z\xf4rich"},
                                              {246, "Empf\xe8nger"},
                                              {276, "Weg 1"},
                                              {336, "800100"},
                                              {342, "Zuerich"}});
    // The blocks have the same inner distances as in the 700 layout but start at the third
    // character of a segment, 131 in 02 and 259 in 03. Sub-type 113 reads the beneficiary from 03
    // and 111 from 02. 800001514 has no 07 in front, so the clearing getter hands back the whole
    // number.
    const RecordBytes red128 = sad128("05", 4).put({{64, "800001514"},
                                                    {73, "CH22"},
                                                    {131, "Seg2 Name"},
                                                    {221, "300000"},
                                                    {227, "Bern"},
                                                    {259, "Seg3 Name"},
                                                    {349, "814300"},
                                                    {355, "Uetliberg"},
                                                    {395, "Mitteilung"}});
    // Francs are 9 and 2 digits from 51, the foreign amount 11 and 2 from 62. A foreign amount
    // that is not zero wins, and francs print as 0.00. The row that overwrites 62 to 74 with zeros
    // gets 300.05 francs instead.
    const RecordBytes foreign = sad700("26").put({{51, "000000300"},
                                                  {60, "05"},
                                                  {62, "00000001234"},
                                                  {73, "50"},
                                                  {75, "11"},
                                                  {77, "054"},
                                                  {82, "37040044"},
                                                  {97, "DE89"},
                                                  {133, "Commerzbank"},
                                                  {238, "Berlin"},
                                                  {273, "Jean"},
                                                  {378, "10115 Berlin"},
                                                  {413, "L1"},
                                                  {448, "L2"}});
    // The beneficiary is spread over two segments here: the name at 329 lies in 03 (257 to 384),
    // the address at 387 and the town at 457 in 04 (385 to 512).
    const RecordBytes foreign128 = sad128("26", 5).put({{84, "37040044"},
                                                        {131, "DE89"},
                                                        {167, "Bank 128"},
                                                        {329, "Name 128"},
                                                        {387, "Adresse 128"},
                                                        {457, "Ort 128"},
                                                        {515, "C1"},
                                                        {550, "C2"}});
    // The postcode 008143 comes out as 8143 in the beneficiary lines. The creditor location keeps
    // its six characters instead, as in 800100 Zuerich.
    const RecordBytes order =
        sad700("11").put({{246, "Anna Weber"}, {336, "008143"}, {342, "Ort"}});
    runCases({
        {"700 red: bank through 07", LayoutSAD, red, 112, postAccount, QString()},
        {"700 red: clearing after 07", LayoutSAD, red, 112, clearing, QStringLiteral("235")},
        {"700 red: bank account", LayoutSAD, red, 112, bankAccount, QStringLiteral("CH11 0023 5")},
        {"700 red: bank with umlauts", LayoutSAD, red, 112, bank,
         QStringLiteral("Bank ÄG|Bankweg||800000 ZÜrich")},
        {"700 red 112: beneficiary after the bank", LayoutSAD, red, 112, creditor,
         QStringLiteral("EmpfÄnger|Weg 1||800100 Zuerich")},
        {"700 red 111: beneficiary in the first block", LayoutSAD, red, 111, creditor,
         QStringLiteral("Bank ÄG|Bankweg||800000 ZÜrich")},
        {"128 red: postal account", LayoutSAD128, red128, 113, postAccount,
         QStringLiteral("80-151-4")},
        {"128 red: no clearing number in a postal account", LayoutSAD128, red128, 113, clearing,
         QStringLiteral("800001514")},
        {"128 red 113: beneficiary in segment 03", LayoutSAD128, red128, 113, creditor,
         QStringLiteral("Seg3 Name|||814300 Uetliberg")},
        {"128 red 111: beneficiary in segment 02", LayoutSAD128, red128, 111, creditor,
         QStringLiteral("Seg2 Name|||300000 Bern")},
        {"128 red 113 without segment 03", LayoutSAD128, sad128("05", 2), 113, creditor,
         QStringLiteral("|||")},
        {"128 red: lines of segment 04", LayoutSAD128, red128, 113, communications(6),
         QStringLiteral("Mitteilung|||")},
        {"700 foreign: codes", LayoutSAD, foreign, 141, sadCodes, QStringLiteral("11/054")},
        {"700 foreign: amounts", LayoutSAD, foreign, 141, sadAmounts,
         QStringLiteral("0.00/1234.50")},
        {"700 foreign: clearing", LayoutSAD, foreign, 141, clearing, QStringLiteral("37040044")},
        {"700 foreign: bank", LayoutSAD, foreign, 141, bank,
         QStringLiteral("Commerzbank|||Berlin")},
        {"700 foreign: beneficiary", LayoutSAD, foreign, 141, creditor,
         QStringLiteral("Jean|||10115 Berlin")},
        {"700 foreign: two of four lines", LayoutSAD, foreign, 141, communications(4),
         QStringLiteral("L1|L2||")},
        {"700 foreign without foreign amount: CHF", LayoutSAD,
         RecordBytes(foreign).put(62, "0000000000000"), 141, sadAmounts,
         QStringLiteral("300.05/0.00")},
        {"700 TND: three decimals", LayoutSAD, RecordBytes(foreign).put(62, "0000000123456"), 141,
         sadAmountsTND, QStringLiteral("0.000/123.456")},
        {"700 foreign amount of letters", LayoutSAD, RecordBytes(foreign).put(62, "ABC"), 141,
         sadAmounts, QStringLiteral("<null>")},
        {"128 foreign: blank clearing is empty, not null", LayoutSAD128, sad128("26", 1), 141,
         clearing, QString()},
        {"128 foreign: bank account and bank", LayoutSAD128, foreign128, 141, bankAccount,
         QStringLiteral("DE89")},
        {"128 foreign: beneficiary in segment 04", LayoutSAD128, foreign128, 141, creditor,
         QStringLiteral("Name 128|Adresse 128||Ort 128")},
        {"128 foreign: three lines of segment 05", LayoutSAD128, foreign128, 141, communications(4),
         QStringLiteral("C1|C2|")},
        {"other SAD types: no clearing, but not null", LayoutSAD, sad700("11"), 131, clearing,
         QString()},
        {"SAD domestic: CHF without a field", LayoutSAD, sad700("11"), 131, currency,
         QStringLiteral("CHF")},
        {"SAD domestic: CH", LayoutSAD, sad700("08"), 121, country, QStringLiteral("CH")},
        {"SAD 11: in favour of, leading zeros dropped", LayoutSAD, order, 131, beneficiary,
         QStringLiteral("Anna Weber|8143 Ort")},
        {"SAD 128 11 without segment 03: no lines", LayoutSAD128, sad128("11", 2), 131, beneficiary,
         QStringLiteral("<none>")},
        {"SAD 8: booking text converted", LayoutSAD, sad700("08").put(99, "Strom \xe8"), 121,
         communications(2), QStringLiteral("booking:Strom Ä")},
        {"SAD 128 8: no booking text", LayoutSAD128, sad128("08", 1), 121, communications(2),
         QStringLiteral("<none>")},
    });
}

// Type 05 is sorted by the number at 62. A postal account with the right check digit gives 111, or
// 113 when a bank account follows at 71; 07 in front gives 112. 800001515 differs from the valid
// 800001514 in its check digit alone and lands at 112 too, so the mapping does not report a wrong
// digit. Types 12, 14 and 26 share their results with EZAG 32, 34 and 37.
TEST(ImportRecordTest, SADTransactionTypesMapToPaymentKinds) {
    struct Case {
        const char* what;
        ImportLayout::Layout layout;
        QByteArray record;
        int16_t payType, subType;
    } cases[] = {
        {"header", ImportLayout::LayoutSAD, sad700("00"), -1, -1},
        {"blank type is a header", ImportLayout::LayoutSAD, sad700("  "), -1, -1},
        {"05 postal account", ImportLayout::LayoutSAD, sad700("05").put(62, "800001514"), 6, 111},
        {"05 postal account and bank account", ImportLayout::LayoutSAD,
         sad700("05").put({{62, "800001514"}, {71, "CH11"}}), 6, 113},
        {"05 through 07", ImportLayout::LayoutSAD, sad700("05").put(62, "070023500"), 6, 112},
        {"05 invalid postal account", ImportLayout::LayoutSAD, sad700("05").put(62, "800001515"), 6,
         112},
        {"08", ImportLayout::LayoutSAD, sad700("08").put(53, "000012345"), 2, 121},
        {"08 participant 01", ImportLayout::LayoutSAD, sad700("08").put(53, "010123454"), 2, 122},
        {"11", ImportLayout::LayoutSAD, sad700("11"), 3, 131},
        {"12", ImportLayout::LayoutSAD, sad700("12"), 4, 143},
        {"14", ImportLayout::LayoutSAD, sad700("14"), 4, 142},
        {"26", ImportLayout::LayoutSAD128, sad128("26", 1), 4, 141},
        {"98", ImportLayout::LayoutSAD128, sad128("98", 1), 0, -1},
        {"22 of EZAG", ImportLayout::LayoutSAD, sad700("22"), -99, -1},
    };
    for (const Case& c : cases) {
        ImportRecord record(c.layout, c.record);
        int16_t subType = -1;
        EXPECT_EQ(record.MapTransactionType(subType), c.payType) << c.what;
        EXPECT_EQ(subType, c.subType) << c.what;
    }
}

// Every account the import reads passes the check a typed one must pass; accounts that carry no
// check the program knows, and the fields a payment leaves blank, pass as they are.
TEST(ImportRecordTest, AccountsAreCheckedAsTypedOnes) {
    using ImportLayout::LayoutSAD;
    const QString none;
    const auto fault = [](int16_t field, const char* found) {
        return QString::number(field) + u'|' + QString::fromLatin1(found);
    };
    const int16_t account = ImportFileCheck::FieldAccount;
    // The field number does not tell the kind of account. A wrong postal account in an 827 is
    // reported under FieldAccount and with its dashes, as 80-151-5, while EZAG 22 reports
    // FieldPostAccount and the nine digits as they stand in the record.
    const int16_t postal = ImportFileCheck::FieldPostAccount;
    // The postal account at 73 and the beneficiary are the same in these rows, so what varies is
    // the type and the account at 88.
    const auto ezag = [](const QByteArray& type, const QByteArray& number) -> QByteArray {
        return ezagRecord(type).put({{73, "800001514"}, {88, number}, {263, "Beneficiary"}});
    };
    const auto dta827 = [](const QByteArray& clearing, const QByteArray& field) -> QByteArray {
        return dtaRecord("827", 4).put({{9, clearing}, {259, field}});
    };
    // A zero lost or added right after the check digits is a leading zero of the number that
    // modulo 97 works on, once the first four characters have moved to the end. The remainder
    // stays the same, so CH93 00762 and CH93 0762 with equal endings both pass; only the length,
    // 21 against 20, tells them apart. The text reported is the one written, groups included.
    const struct {
        const char* what;
        ImportLayout::Layout layout;
        QByteArray record;
        QString expected; // field and text refused, or empty
    } cases[] = {
        {"CH IBAN", LayoutEZAG, ezag("27", "CH9300762011623852957"), none},
        {"CH IBAN in groups", LayoutEZAG, ezag("27", "CH93 0076 2011 6238 5295 7"), none},
        {"CH IBAN, a digit changed", LayoutEZAG, ezag("27", "CH9300762011623852958"),
         fault(account, "CH9300762011623852958")},
        {"AT IBAN", LayoutEZAG, ezag("37", "AT611904300234573201"), none},
        {"DE IBAN", LayoutEZAG, ezag("37", "DE89370400440532013000"), none},
        {"DE IBAN, two digits swapped", LayoutEZAG, ezag("37", "DE89370400440532010300"),
         fault(account, "DE89370400440532010300")},
        {"FR IBAN", LayoutEZAG, ezag("37", "FR1420041010050500013M02606"), none},
        {"an account without a known check", LayoutEZAG, ezag("37", "123-4567.89"), none},
        {"EZAG 22 to the postal account", LayoutEZAG, ezagRecord("22").put(73, "800001514"), none},
        {"EZAG 22 to 80-2-6", LayoutEZAG, ezagRecord("22").put(73, "800000026"),
         fault(postal, "800000026")},
        {"EZAG 22 through a bank", LayoutEZAG, ezag("22", "CH9300762011623852957"), none},
        {"DTA 827 postal account", LayoutDTA, dta827("", "/C/80-151-4"), none},
        {"DTA 827 postal account, a digit changed", LayoutDTA, dta827("", "/C/80-151-5"),
         fault(account, "80-151-5")},
        {"DTA 827 IBAN", LayoutDTA, dta827("700", "/C/CH9300762011623852957"), none},
        {"DTA 827 27-digit account", LayoutDTA,
         dta827("070070057", "/C/000000000000000012345678903"), none},
        {"DTA 827 postal payment instruction", LayoutDTA, dta827("", ""), none},
        {"DTA 827 only /C/", LayoutDTA, dta827("", "/C/"), none},
        {"DTA 830 AT IBAN", LayoutDTA,
         dtaRecord("830", 4).put({{259, "D"}, {387, "/C/AT611904300234573201"}}), none},
        {"SAD 5 27-digit account", LayoutSAD,
         RecordBytes(700).put({{36, "05"}, {62, "070070057"}, {71, "000000000000000012345678903"}}),
         none},
        {"SAD 26 DE IBAN", LayoutSAD,
         RecordBytes(700).put({{36, "26"}, {97, "DE89370400440532013000"}}), none},
        // Modulo 97 cannot see a 0 left out or doubled: the country's length does.
        {"CH IBAN one 0 short", LayoutEZAG, ezag("27", "CH93 0762 0116 2385 2957"),
         fault(account, "CH93 0762 0116 2385 2957")},
        {"CH IBAN one 0 more", LayoutEZAG, ezag("22", "CH93000762011623852957"),
         fault(account, "CH93000762011623852957")},
        {"DE IBAN one 0 more", LayoutEZAG, ezag("37", "DE890370400440532013000"),
         fault(account, "DE890370400440532013000")},
        {"EZAG 32 IBAN one 0 more", LayoutEZAG, ezag("32", "AT6101904300234573201"),
         fault(account, "AT6101904300234573201")},
        {"DTA 827 IBAN one 0 short", LayoutDTA, dta827("700", "/C/CH930762011623852957"),
         fault(account, "CH930762011623852957")},
        {"DTA 827 final beneficiary's IBAN one 0 more", LayoutDTA,
         dtaRecord("827").put({{259, "/C/80-151-4"}, {515, "/C/CH93000762011623852957"}}),
         fault(account, "CH93000762011623852957")},
        {"DTA 830 IBAN one 0 more", LayoutDTA,
         dtaRecord("830", 4).put({{259, "D"}, {387, "/C/AT6101904300234573201"}}),
         fault(account, "AT6101904300234573201")},
        {"SAD 05 IBAN one 0 short", LayoutSAD,
         RecordBytes(700).put({{36, "05"}, {62, "070070057"}, {71, "CH930762011623852957"}}),
         fault(account, "CH930762011623852957")},
        {"SAD 26 IBAN one 0 more", LayoutSAD,
         RecordBytes(700).put({{36, "26"}, {97, "DE890370400440532013000"}}),
         fault(account, "DE890370400440532013000")},
    };
    for (const auto& c : cases) {
        // No sub-type is set before the check, so CheckFields has to find the right fields from
        // the layout and the bytes.
        const ImportRecord::FieldFault f = ImportRecord(c.layout, c.record).CheckFields();
        EXPECT_EQ(f.message ? QString::number(f.field) + u'|' + f.found : QString(), c.expected)
            << c.what;
    }
}

namespace {

// Digits of the width given ending in their check digit (the ESR rule).
QByteArray withCheckDigit(const QByteArray& body) {
    // The x holds the place of the check digit during the calculation, so a body of 26 digits is
    // worked out at its final width of 27. The result then replaces it.
    return body + QByteArray::number(modCheck::CheckDigitMod10(QString::fromLatin1(body) + u'x'));
}

} // namespace

// An ESR reference is digits over the whole field (blanks before them where the layout writes
// them right-aligned): a 27-digit reference whose last digit was lost leaves a blank at the end,
// and the 26 digits left may carry a valid check digit of their own. DTA writes a five-digit
// participant's reference as 15 digits and blanks; one of a "01" participant cut to 15 is
// refused.
TEST(ImportRecordTest, AReferenceIsDigitsOverItsWholeWidth) {
    using ImportLayout::LayoutSAD;
    using ImportLayout::LayoutSAD128;
    const QByteArray full = withCheckDigit("00000000000000000000012345");      // 27
    const QByteArray lost = withCheckDigit("0000000000000000000001234") + ' '; // 26 and a blank
    // Makes sure that the 26 digits left pass the check-digit test by themselves. Otherwise the
    // row could be refused for a wrong check digit and would prove nothing about the width.
    ASSERT_TRUE(modCheck::HasValidCheckDigit(QString::fromLatin1(lost.trimmed())));
    const QByteArray fifteen = withCheckDigit("00000000012345"); // 15
    // Twelve blanks and 15 digits fill the 27 characters. `left` differs in alignment alone, and
    // the layouts do not answer the two alike.
    const QByteArray right = QByteArray(12, ' ') + fifteen;
    const QByteArray left = fifteen + QByteArray(12, ' ');
    // The check digit is right here too, so only the number of digits can be at fault: 14, which
    // is neither 27 nor 15.
    const QByteArray short14 = withCheckDigit("0000000001234") + QByteArray(13, ' ');
    // Each layout's ESR record with the reference field put in.
    const struct Layout {
        const char* name;
        ImportLayout::Layout layout;
        std::function<QByteArray(const QByteArray&)> record;
        // True where blanks may not stand before the digits: EZAG and SAD read a right-aligned
        // reference of 15 digits, DTA refuses it.
        bool dta;
        bool fifteen; // 15 digits and blanks after them are a reference
    } layouts[] = {
        {"DTA 826", LayoutDTA,
         [](const QByteArray& ref) {
             return QByteArray(
                 dtaRecord("826", 3).put({{3, "240320"}, {262, "010123454"}, {351, ref}}));
         },
         true, false},
        {"DTA 826 of a five-digit participant", LayoutDTA,
         [](const QByteArray& ref) {
             // Differs from the entry before in the participant alone. 000012347 is a five-digit
             // one, and that is what makes 15 digits followed by blanks a valid reference.
             return QByteArray(
                 dtaRecord("826", 3).put({{3, "240320"}, {262, "000012347"}, {351, ref}}));
         },
         true, true},
        {"EZAG 28", LayoutEZAG,
         [](const QByteArray& ref) {
             return QByteArray(ezagRecord("28").put({{4, "240320"}, {75, "010123454"}, {84, ref}}));
         },
         false, false},
        {"SAD 08", LayoutSAD,
         [](const QByteArray& ref) {
             return QByteArray(sad700("08").put({{4, "240320"}, {53, "010123454"}, {72, ref}}));
         },
         false, false},
        {"SAD 128 08", LayoutSAD128,
         [](const QByteArray& ref) {
             return QByteArray(sad128("08", 1).put({{6, "240320"}, {55, "010123454"}, {74, ref}}));
         },
         false, false},
    };
    // A row's `stored` holds this text when the field must be refused. The text of a number is not
    // empty, so the blank row, which is accepted and stored as empty, cannot be mistaken for a
    // refused one.
    const auto refused = QString::number(ImportFileCheck::FieldReference);
    for (const Layout& l : layouts) {
        const struct {
            const char* what;
            QByteArray field;
            QString stored; // the reference the reader takes; "refused" when the field is
        } rows[] = {
            {"27 digits", full, QString::fromLatin1(full)},
            {"the last digit lost", lost, refused},
            {"a blank among the digits", QByteArray(full).replace(10, 1, " "), refused},
            {"15 digits, blanks before them", right,
             l.dta ? refused : QString::fromLatin1(fifteen)},
            {"15 digits, blanks after them", left,
             l.fifteen ? QString::fromLatin1(fifteen) : refused},
            {"14 digits, blanks after them", short14, refused},
            {"blank", QByteArray(27, ' '), QString()},
        };
        for (const auto& r : rows) {
            // Names layout and row for the expectations below, which do not say themselves which
            // of the combinations failed.
            SCOPED_TRACE(std::string(l.name) + ": " + r.what);
            const ImportRecord record(l.layout, l.record(r.field));
            const ImportRecord::FieldFault fault = record.CheckNumbers();
            if (r.stored == refused) {
                EXPECT_EQ(fault.message, ImportFileCheck::MsgFieldUnreadable);
                EXPECT_EQ(fault.field, ImportFileCheck::FieldReference);
                continue;
            }
            EXPECT_EQ(fault.message, 0) << fault.field;
            // The getter gives the digits without the blanks around them, so 15 digits read the
            // same from either side of the field where the layout allows it.
            EXPECT_EQ(record.GetReferenceField(), r.stored);
        }
    }
}

// The units of an amount fill their field with digits, as its decimals do: a blank before them
// stands where a digit was lost at the end ("000000012" "50" read as " 00000001" "25").
TEST(ImportRecordTest, AnAmountsUnitsAreDigitsOverTheirWholeWidth) {
    using ImportLayout::LayoutSAD;
    using ImportLayout::LayoutSAD128;
    // 12.50 stored as 000000012 and 50 would turn into 1.25 when shifted by one place, and both
    // parts would still look like numbers; the blank in front is the only trace. Widths differ, so
    // several are tried: francs have 9 digits in type 05 and 8 in type 08, foreign units 11, or 10
    // when there are three decimals.
    const struct {
        const char* what;
        ImportLayout::Layout layout;
        QByteArray record;
        Getter get;
        QString expected;
    } cases[] = {
        {"SAD 05 francs", LayoutSAD, sad700("05").put({{51, "000000012"}, {60, "50"}}), sadAmounts,
         "12.50/0.00"},
        {"SAD 05 francs, the last digit lost", LayoutSAD,
         sad700("05").put({{51, " 00000001"}, {60, "25"}}), sadAmounts, "<null>"},
        {"SAD 128 05 francs, the last digit lost", LayoutSAD128,
         sad128("05", 2).put({{53, " 00000001"}, {62, "25"}}), sadAmounts, "<null>"},
        {"SAD 08", LayoutSAD, sad700("08").put({{62, "00000012"}, {70, "50"}}), sadAmounts,
         "12.50/0.00"},
        {"SAD 08, the last digit lost", LayoutSAD, sad700("08").put({{62, " 0000001"}, {70, "25"}}),
         sadAmounts, "<null>"},
        {"SAD 128 08, the last digit lost", LayoutSAD128,
         sad128("08", 1).put({{64, " 0000001"}, {72, "25"}}), sadAmounts, "<null>"},
        {"SAD 26 foreign", LayoutSAD, sad700("26").put({{62, "00000000012"}, {73, "50"}}),
         sadAmounts, "0.00/12.50"},
        {"SAD 26 foreign, the last digit lost", LayoutSAD,
         sad700("26").put({{62, " 0000000001"}, {73, "25"}}), sadAmounts, "<null>"},
        {"SAD 12 foreign, the last digit lost", LayoutSAD,
         sad700("12").put({{62, " 0000000001"}, {73, "25"}}), sadAmounts, "<null>"},
        {"SAD 128 14 foreign, the last digit lost", LayoutSAD128,
         sad128("14", 2).put({{64, " 0000000001"}, {75, "25"}}), sadAmounts, "<null>"},
        {"SAD 26 TND, the last digit lost", LayoutSAD,
         sad700("26").put({{62, " 000000001"}, {72, "250"}}), sadAmountsTND, "<null>"},
        {"SAD 26 francs, the last digit lost", LayoutSAD,
         sad700("26").put({{51, " 00000001"}, {60, "25"}, {62, "0000000000000"}}), sadAmounts,
         "<null>"},
        {"SAD 11 francs, blanks before them", LayoutSAD,
         sad700("11").put({{51, "       12"}, {60, "50"}}), sadAmounts, "<null>"},
        {"EZAG units, blanks before them", LayoutEZAG,
         ezagRecord("22").put({{54, "        100"}, {65, "05"}}), amount, "<null>"},
        {"EZAG units, the last digit lost", LayoutEZAG,
         ezagRecord("22").put({{54, " 0000000001"}, {65, "25"}}), amount, "<null>"},
    };
    for (const auto& c : cases) {
        ImportRecord record(c.layout, c.record);
        EXPECT_EQ(c.get(record), c.expected) << c.what;
    }
}

// What the readers store is the value the checks took, read once: a field written in another
// form than the program writes is stored in the one form it was checked in, never formatted
// again from its raw bytes.
TEST(ImportRecordTest, WhatIsStoredIsTheValueTheCheckTook) {
    // Several spellings of one postal account must end in one form. 800000022 splits into 80,
    // 000002 and 2; 8022 behind blanks splits the same way, with 2 left in the middle, and both
    // give 80-2-2. A BIC behind blanks is trimmed, but the rule that drops trailing zeros from a
    // clearing number must not touch it: DEUTDEDB110 keeps its last 0.
    const struct {
        const char* what;
        ImportLayout::Layout layout;
        QByteArray record;
        Getter get;
        QString expected;
    } cases[] = {
        {"EZAG 22 postal account as the program writes it", LayoutEZAG,
         ezagRecord("22").put(73, "800000022"), postAccount, "80-2-2"},
        {"EZAG 22 postal account with its dashes", LayoutEZAG,
         ezagRecord("22").put(73, "80-2-2   "), postAccount, "80-2-2"},
        {"EZAG 22 postal account right-aligned", LayoutEZAG, ezagRecord("22").put(73, "     8022"),
         postAccount, "80-2-2"},
        {"EZAG 22 postal account after a blank", LayoutEZAG, ezagRecord("22").put(73, " 80000022"),
         postAccount, "80-2-2"},
        {"EZAG 22 postal account failing its check", LayoutEZAG,
         ezagRecord("22").put(73, "800000025"), postAccount, ""},
        {"DTA 830 BIC after blanks", LayoutDTA,
         dtaRecord("830").put({{259, "A"}, {284, "   BNPAFRPPXXX"}}), swift, "BNPAFRPPXXX"},
        {"EZAG 27 BIC after blanks, ending in 0", LayoutEZAG,
         ezagRecord("27").put(73, "  DEUTDEDB110"), clearing, "DEUTDEDB110"},
        {"EZAG 37 BIC after blanks", LayoutEZAG, ezagRecord("37").put(73, "  DEUTDEFF"), clearing,
         "DEUTDEFF"},
    };
    for (const auto& c : cases) {
        ImportRecord record(c.layout, c.record);
        const ImportRecord::FieldFault fault = record.CheckFields();
        // An empty `expected` also means that the check must refuse the record, and a text that it
        // must pass. A blank field passes and reads as empty, so it would not fit this table.
        EXPECT_EQ(fault.message != 0, c.expected.isEmpty()) << c.what;
        // Read after a fault as well: 800000025 has a wrong check digit, and the getter must give
        // nothing instead of a formatted account.
        EXPECT_EQ(c.get(record), c.expected) << c.what;
    }
}
