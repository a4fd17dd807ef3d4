/*
 * Writes one payment order from the database into a file of fixed-length records and records the
 * order as written. Transfer drives it: it walks the payments sorted by sub-order and writes for
 * each sub-order a header (00), one record per payment and a total (97). The record writers build
 * their fields in m_buffer, and FlushRecord checks the record's length, reads it back as an import
 * would and appends it to the pending file. Sequence number, payment count and total are shared
 * state that the writers advance and the loop resets with each sub-order. A failure is stored by
 * fail, which keeps the first reason, or thrown and caught further up. The database writes wait
 * until the last payment is read, and the file gets its final name only after the commit.
 */
#include "clsEZAGTransfer.h"

#include "AppError.h"
#include "CConvertEZAG.h"
#include "ESRReferenceCheck.h"
#include "FileText.h"
#include "ImportFileCheck.h"
#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MLog.h"
#include "MQLFile.h"
#include "MQLGlobal.h"
#include "MSQL.h"
#include "OrderFileHandOver.h"
#include "PaymentFileCheck.h"
#include "PaymentMarker.h"
#include "WriterTexts.h"
#include "clsDatabase.h"
#include "frmProgress.h"
#include "modCheck.h"
#include "modResourceString.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Numbers of texts in the string table; resText uses the English wording given beside them when
// the table has none.
constexpr int16_t ResCreateFile = 1536;
constexpr int16_t ResNoReferenceLeft = 1480;
constexpr int16_t ResMaxAmount = 1484;
constexpr int16_t ResMaxTransactions = 1485;

// Amounts without a decimal separator: 11 digits, then 2 decimals.
const QString AmountFormat = QStringLiteral("00000000000.00");
// Compared with >= after each payment, so the total of a sub-order must stay below this value;
// reaching it exactly is refused too.
const Currency MaxTotal = Currency::fromUnits(1000000000);
// A variable instead of the constant, so that a test can reach the limit with a few payments. It
// is shared by all objects of the class.
int32_t g_sequenceLimit = clsEZAGTransfer::MaxSequenceNumber;

// A string-table text, or the English wording when the table lacks the number.
QString resText(int16_t number, const QString& english,
                const QList<std::pair<QString, Variant>>& args = {}) {
    QString text = modResourceString::GetResTextArgs(number, args);
    if (text.isEmpty()) {
        text = english;
        // The fallback wording still holds its placeholders, so the arguments are filled in here;
        // the table text already got them from GetResTextArgs.
        for (const auto& [placeholder, value] : args)
            text.replace(placeholder, value.toString());
    }
    return text;
}

// What the user reads of a failure: its description (the number goes to the log only).
QString errorText(const std::exception& e) {
    // Each of these types keeps its text in its own Description, so the type must be found first.
    // An AppError or JetError without a description is shown by its number, and what() is the last
    // resort.
    if (const auto* overflow = dynamic_cast<const FieldOverflow*>(&e))
        return overflow->Description;
    if (const auto* app = dynamic_cast<const AppError*>(&e))
        return app->Description.isEmpty() ? QStringLiteral("Error %1").arg(app->Number)
                                          : app->Description;
    if (const auto* jet = dynamic_cast<const JetError*>(&e))
        return jet->Description.isEmpty() ? QStringLiteral("Error %1").arg(jet->Number)
                                          : jet->Description;
    return QString::fromLocal8Bit(e.what());
}

// Only AppError and JetError are asked for a number; any other exception is logged with 0.
long errorNumber(const std::exception& e) {
    if (const auto* app = dynamic_cast<const AppError*>(&e))
        return app->Number;
    if (const auto* jet = dynamic_cast<const JetError*>(&e))
        return jet->Number;
    return 0;
}

const QString kBlank = QStringLiteral(" ");

// A payment's amount as a refusal names it: the currency, then the amount with its point.
QString amountWords(const QString& currencyCode, Currency value) {
    // For example the code "CHF " and the amount 12.5 give "CHF 12.50": the code is trimmed, so a
    // padded column does not widen the gap.
    return currencyCode.trimmed() + u' ' + value.toFixed(2);
}

// Windows-1252 bytes of text that fileText() has already reduced to that code page.
QByteArray toWindows1252(const QString& text) {
    return MLog::toAnsi(text);
}

// Whether every character of text is Latin-1 outside the C1 controls (these characters keep
// their codes in Windows-1252) and, when Printable, outside the C0 controls and DEL too (the
// characters fileText() leaves as they are). With out, their low bytes are copied there.
template <bool Printable> bool latin1Only(QStringView text, char* out) {
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    // Latin-1 and Windows-1252 differ between 0x80 and 0x9F, so a character there cannot keep its
    // code. With Printable, DEL (0x7F) joins the refused range.
    constexpr char16_t firstControl = Printable ? 0x7F : 0x80; // up to 0x9F
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight at a time: most texts are short, every payment has some twenty of them.
    const __m128i highByte = _mm_set1_epi16(short(0xFF00));
    // Gathers the refusals of all blocks and is tested once after the loop. Until then bytes of a
    // refused text may already stand in out, so a caller must overwrite them when the answer is
    // false.
    __m128i bad = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // With the high byte zero the signed compares see 0-255 as they are.
        __m128i control = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(firstControl - 1)),
                                        _mm_cmplt_epi16(v, _mm_set1_epi16(0xA0)));
        if constexpr (Printable)
            control = _mm_or_si128(control, _mm_cmplt_epi16(v, _mm_set1_epi16(0x20)));
        // A character above 0xFF is caught by its high byte, whatever the signed compares make of
        // it: U+8000, for instance, looks negative to them.
        bad = _mm_or_si128(bad, _mm_or_si128(_mm_and_si128(v, highByte), control));
        if (out)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v, v));
    }
    // The mask has one bit per byte, so 0xFFFF means that all eight lanes of bad stayed zero.
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(bad, _mm_setzero_si128())) != 0xFFFF)
        return false;
#endif
    // Takes what the blocks of eight leave over, by the same rules: of 35 characters, 32 pass
    // above and 3 here. Without SSE2 the whole text goes through this loop.
    for (; i < n; ++i) {
        const char16_t u = s[i];
        if (u > 0xFF || (u >= firstControl && u < 0xA0) || (Printable && u < 0x20))
            return false;
        if (out)
            out[i] = char(u);
    }
    return true;
}

// toWindows1252(record + terminator) into a reused array: records are Latin-1 nearly always,
// and those characters keep their codes.
void toWindows1252(QByteArray& out, const QString& record, const QString& terminator) {
    // The code page has one byte per character, so the size is known before anything is copied.
    out.resize(record.size() + terminator.size());
    // If either part holds a character outside the quick path, such as the euro sign (U+20AC, byte
    // 0x80), the half-filled array is replaced by the full conversion of both parts.
    if (!latin1Only<false>(record, out.data()) ||
        !latin1Only<false>(terminator, out.data() + record.size()))
        out = MLog::toAnsi(record + terminator);
}

} // namespace

clsEZAGTransfer::clsEZAGTransfer(clsDatabase& db) : m_db(db) {}

void clsEZAGTransfer::setSequenceLimitForTesting(int32_t limit) {
    // Zero or a negative limit restores the regular one. The setting stays until it is changed
    // again, also for objects created later.
    g_sequenceLimit = limit > 0 ? limit : MaxSequenceNumber;
}

clsEZAGTransfer::~clsEZAGTransfer() = default;

// ---- Field formatting ----

QString clsEZAGTransfer::EZAGGlueLocation(int16_t vnZIP, const QString& vstrCity) {
    // Builds the last address line: the ZIP in the first four places, six blanks, the town from
    // the eleventh place. 8000 and "Bern" give "8000      Bern". A ZIP outside 1000 to 9999, such
    // as the 0 of a missing one, leaves the ten places blank, and the town keeps its column.
    const QStringView city = QStringView(vstrCity).trimmed();
    QString out(10 + city.size(), u' ');
    if (vnZIP >= 1000 && vnZIP <= 9999) {
        // Fills from the right: of 8005 the 5 goes to index 3 first and the 8 to index 0 last.
        for (int i = 3, zip = vnZIP; i >= 0; --i, zip /= 10)
            out[i] = QChar(u'0' + zip % 10);
    }
    std::copy_n(city.data(), city.size(), out.data() + 10);
    return out;
}

QString clsEZAGTransfer::PackPostAccountNr(const QString& vstrAccount) {
    // "PP-N-C" of digits: any other text packed into the nine digits would name another account
    // or none ("80--2-2  - " gives "80-2-2   ").
    const QList<QStringView> parts = QStringView(vstrAccount).split(u'-');
    bool digits =
        parts.size() == 3 && parts[0].size() == 2 && !parts[1].isEmpty() && parts[2].size() == 1;
    // The split checks only the lengths of the parts, so every character is looked at too. The
    // comparison takes just 0 to 9, while QChar::isDigit would also accept digits of other
    // scripts.
    for (QChar c : vstrAccount)
        digits = digits && (c == u'-' || (c >= u'0' && c <= u'9'));
    if (!digits)
        throw AppError(5,
                       writerText(20033, "Invalid postal account number \"%1\".", {vstrAccount}));
    // Two digits, the middle on six, the check digit.
    QString out(9, u'0');
    // For example "80-2-2" becomes "800000022": 80, then 2 padded to 000002, then the check digit
    // 2.
    out[0] = vstrAccount.at(0);
    out[1] = vstrAccount.at(1);
    // mid skips "PP-" and leaves out "-C": "80-1234-5" has 9 characters, so 9 - 5 = 4 are taken
    // from index 3, which is "1234".
    clsRecordBuffer::ZeroPaddedPart(out.data() + 2, vstrAccount,
                                    QStringView(vstrAccount).mid(3, vstrAccount.size() - 5), 6,
                                    20036, "postal account number");
    out[8] = vstrAccount.back();
    return out;
}

QString clsEZAGTransfer::PackESRParticipantNr(const QString& vstrParticipant) {
    // A number that starts with "01" is treated as a postal account and must have the form with
    // two dashes, or PackPostAccountNr throws.
    if (vstrParticipant.startsWith(QStringLiteral("01")))
        return PackPostAccountNr(vstrParticipant);
    QString out(9, u'0');
    // Any other number is padded as a whole: "12345" becomes "000012345".
    clsRecordBuffer::ZeroPaddedPart(out.data(), vstrParticipant, vstrParticipant, 9, 20036,
                                    "postal account number");
    return out;
}

QString clsEZAGTransfer::SplitZipLocation(const QString& vstrText) {
    // An empty text stays empty, so its line is filled with blanks like any other unused one.
    if (vstrText.isEmpty())
        return QString();
    // Five characters are required because the one after the four digits is read below.
    bool fourDigits = vstrText.size() >= 5;
    for (int i = 0; fourDigits && i < 4; ++i)
        fourDigits = vstrText.at(i) >= u'0' && vstrText.at(i) <= u'9';
    // Only four digits followed directly by a blank count as a ZIP. "8000 Bern" becomes "8000",
    // six blanks and "Bern", the same columns that EZAGGlueLocation produces.
    if (fourDigits && vstrText.at(4) == u' ')
        return vstrText.left(4) + QString(6, u' ') + vstrText.mid(4).trimmed();
    // Without a ZIP in front the whole text moves behind ten blanks, into the column of the town;
    // "80001 X" is such a case, since its fifth character is a digit.
    return QString(10, u' ') + vstrText;
}

QString clsEZAGTransfer::fileText(QString text) {
    // Text that is already printable Latin-1, nearly all of it, stays as it is (no copy).
    if (latin1Only<true>(text, nullptr))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is one character to the user, so it becomes one question mark, not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i; // one character outside the code page
            out.append(u'?');
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            // A line break or tab inside a text becomes a blank, so it can neither split the
            // record nor be mistaken for its end.
            out.append(u' ');
        } else if (clsConvertString::windows1252Code(c) < 0) {
            out.append(u'?');
        } else {
            out.append(c);
        }
    }
    return out;
}

// ---- Field helpers ----

const Variant& clsEZAGTransfer::column(std::string_view name) {
    // Reads the row on which m_rsPayments stands now. The helpers below therefore speak of the
    // current payment, and none of them may be called after the last row is passed.
    return m_columns.value(*m_rsPayments, name);
}

QString clsEZAGTransfer::text(std::string_view name) {
    // A column without a value is written as blanks, in every block.
    return fileText(column(name).toString());
}

int16_t clsEZAGTransfer::zip(std::string_view name) {
    const Variant v = column(name);
    // A missing ZIP becomes 0, which EZAGGlueLocation writes as blanks.
    if (v.isNull() || v.isEmpty())
        return 0;
    const int64_t value = v.toLong();
    // Checked before the value is narrowed: 70000 would otherwise wrap to 4464 and appear in the
    // file as a plausible ZIP.
    if (value < INT16_MIN || value > INT16_MAX)
        throw AppError(6, QStringLiteral("Overflow"));
    return int16_t(value);
}

bool clsEZAGTransfer::flag(std::string_view name) {
    return column(name).toBool();
}

void clsEZAGTransfer::left(const QString& value, int width, const QString& fill) {
    // The text is reduced to the code page before the width is applied, so that one character is
    // one byte of the record.
    m_buffer->WriteString(fileText(value), int16_t(width), fill, 1);
}

void clsEZAGTransfer::right(const QString& value, int width, const QString& fill) {
    m_buffer->WriteString(fileText(value), int16_t(width), fill, 0);
}

void clsEZAGTransfer::ident(const QString& value, int width, const QString& fill, int16_t ajust,
                            int16_t field, const char* english) {
    // Numbers and codes take this way instead of WriteString, together with the name by which the
    // user knows the field.
    m_buffer->WriteIdentifier(fileText(value), int16_t(width), fill, ajust,
                              writerName(field, english));
}

void clsEZAGTransfer::blanks(int width) {
    m_buffer->WriteString(QString(), int16_t(width), QStringLiteral(" "), 1);
}

void clsEZAGTransfer::amount(Currency value) {
    try {
        // The format yields 13 digits: 1250.50 is written as 0000000125050, which is 11 digits for
        // the francs and 2 for the decimals.
        m_buffer->WriteAmountField(value, AmountFormat, 13, writerName(20022, "amount"));
    } catch (const FieldOverflow&) {
        // The file writes amounts without their point; the user reads them with it.
        throw FieldOverflow(writerName(20022, "amount"), modCheck::FormatAmount(Variant(value)),
                            13);
    }
}

// Writes 4 x 35 = 140 characters whatever the lines hold, so an empty line still keeps its place.
// The texts are not passed through fileText here: callers must hand them over already reduced.
void clsEZAGTransfer::lines(const QString& l1, const QString& l2, const QString& l3,
                            const QString& l4) {
    // WriteText of four texts, without building a list of them for every block.
    for (const QString* line : {&l1, &l2, &l3, &l4})
        m_buffer->WriteString(*line, 35, kBlank, 1);
}

// Writes the name, the second address line or blanks, the first address line and the ZIP with the
// town of the current row. The prefix must be one of the three in the table; another one throws.
void clsEZAGTransfer::addressBlock(const char* prefix, bool secondLine) {
    // The columns of the three address blocks, named once.
    struct Block {
        const char* prefix;
        std::string_view columns[5]; // name, address 1, address 2, ZIP, city
    };
    static const Block blocks[] = {
        {"CRE_", {"CRE_Name", "CRE_Address1", "CRE_Address2", "CRE_ZIP", "CRE_City"}},
        {"BNK_", {"BNK_Name", "BNK_Address1", "BNK_Address2", "BNK_ZIP", "BNK_City"}},
        {"DEB_", {"DEB_Name", "DEB_Address1", "DEB_Address2", "DEB_ZIP", "DEB_City"}},
    };
    const Block* block = nullptr;
    for (const Block& b : blocks)
        if (std::string_view(b.prefix) == prefix)
            block = &b;
    if (!block)
        throw AppError(5, QStringLiteral("Unknown address block %1").arg(QLatin1String(prefix)));
    // The debtor's block is the same in every record of a sub-order: built again only when
    // one of its values changes.
    const bool debtor = block == &blocks[2];
    // The stored text can only stand in for a block built with the same choice about the second
    // address line, as that line is part of it.
    if (debtor && m_debtorBlock.valid && m_debtorBlock.secondLine == secondLine) {
        bool same = true;
        // The raw column values are compared before any of them is formatted, which is what makes
        // the reuse cheaper than building the block again.
        for (size_t i = 0; same && i < m_debtorBlock.key.size(); ++i)
            same = column(block->columns[i]) == m_debtorBlock.key[i];
        if (same) {
            // The stored block is written as one field of exactly its own length, so nothing is
            // padded or cut.
            m_buffer->WriteString(m_debtorBlock.text, int16_t(m_debtorBlock.text.size()), kBlank,
                                  1);
            return;
        }
    }
    // Marks where the block begins in the record, so that mid(start) below cuts out just this
    // block.
    const qsizetype start = m_buffer->Buffer().size();
    auto col = [&](int i) { return fileText(column(block->columns[i]).toString()); };
    const int16_t zipValue = zip(block->columns[3]);
    lines(col(0), secondLine ? col(2) : QString(), col(1), EZAGGlueLocation(zipValue, col(4)));
    if (debtor) {
        // A block built while the buffer reports an error is not kept; replayed in a later record
        // it would carry the damage without the error.
        m_debtorBlock.valid = m_buffer->LastError() == 0;
        if (m_debtorBlock.valid) {
            m_debtorBlock.text = m_buffer->Buffer().mid(start);
            m_debtorBlock.secondLine = secondLine;
            for (size_t i = 0; i < m_debtorBlock.key.size(); ++i)
                m_debtorBlock.key[i] = column(block->columns[i]);
        }
    }
}

void clsEZAGTransfer::communicationBlock() {
    lines(text("PAY_Communication1"), text("PAY_Communication2"), text("PAY_Communication3"),
          text("PAY_Communication4"));
}

QString clsEZAGTransfer::payee() {
    // Names the recipient in refusals and limit messages, so the user can find the payment; it
    // writes nothing to the record.
    return PayeeName(text("PAY_Beneficiary1"), text("CRE_Name"));
}

QString clsEZAGTransfer::account(std::string_view name) {
    return RequireCheckedAccount(text(name), payee());
}

Currency clsEZAGTransfer::countAmount(Currency value, const QString& currencyCode) {
    // Both checks come before the addition, so a refused amount never reaches the total. Each
    // payment writer must call this exactly once, or the total record would not agree with the
    // payments.
    RequireCents(value, payee());
    RequirePayableAmount(currencyCode, value, payee());
    m_total += value;
    return value;
}

// ---- Records ----

void clsEZAGTransfer::WriteHead(int vnTransactionType, const QString& vstrFileId, bool vblnSalary) {
    // The first fields are the same in every record of a sub-order: built once.
    const qsizetype start = m_buffer->Buffer().size();
    // The key must hold every value that goes into the prefix. A further field added to the prefix
    // needs a place in this comparison too, or a value of the previous sub-order would be
    // repeated.
    if (m_headPrefix.isEmpty() || m_headKey.fileId != vstrFileId ||
        m_headKey.date != m_dueDateText || m_headKey.debit != m_debitAccount ||
        m_headKey.charges != m_chargesAccount || m_headKey.number != m_postalOrderNumber) {
        // Cleared before the fields are written: if one of them throws, no old prefix is left that
        // could be taken for the new one.
        m_headPrefix.clear();
        left(vstrFileId, 3);
        m_buffer->WriteString(m_dueDateText, 6, kBlank, 0);
        left(QStringLiteral("00000"), 5, QStringLiteral("0"));
        left(QStringLiteral("1"), 1, QStringLiteral("0"));
        ident(m_debitAccount, 9, QStringLiteral("0"), 0, 20036, "postal account number");
        ident(m_chargesAccount, 9, QStringLiteral("0"), 0, 20036, "postal account number");
        m_buffer->WriteLong(m_postalOrderNumber, 2);
        // Kept only when all fields went in without an error, for the same reason as the debtor's
        // block.
        if (m_buffer->LastError() == 0) {
            m_headPrefix = m_buffer->Buffer().mid(start);
            m_headKey = {vstrFileId, m_dueDateText, m_debitAccount, m_chargesAccount,
                         m_postalOrderNumber};
        }
    } else {
        m_buffer->WriteString(m_headPrefix, int16_t(m_headPrefix.size()), kBlank, 1);
    }
    // From here on the fields change from record to record: the transaction type and the running
    // number. They must stay outside the stored prefix.
    m_buffer->WriteLong(vnTransactionType, 2);
    m_buffer->WriteLong(m_sequence, 6);
    left(QStringLiteral("00"), 2, QStringLiteral("0"));
    m_buffer->WriteBoolean(vblnSalary);
    left(QStringLiteral("0000"), 4, QStringLiteral("0"));
}

bool clsEZAGTransfer::WriteTransaction00(const QString& vstrFileId) {
    try {
        // A header is the head alone, filled up with 650 blanks.
        WriteHead(0, vstrFileId, false);
        blanks(650);
        if (!FlushRecord())
            return false;
        // Moved on only after the record is written: the header carries 0 and the first payment 1.
        // A number above 0 also tells Transfer that a sub-order is open and needs its total
        // record.
        m_sequence += 1;
        return true;
    } catch (const std::exception& e) {
        return fail(writerText(20043, "Header record: %1", {errorText(e)}));
    }
}

bool clsEZAGTransfer::writePaymentRecord(int recordType) {
    // The record writers may throw from any field; the catch turns that into a refusal that names
    // the payment. When FlushRecord fails, its reason is already stored and only false comes back.
    try {
        switch (recordType) {
        case 22:
            return WriteTransaction22();
        case 27:
            return WriteTransaction27();
        case 28:
            return WriteTransaction28();
        case 24:
            return WriteTransaction24();
        case 32:
        case 34:
        case 37:
            return WriteTransactionForeign();
        default:
            // Gives no reason to the user. Transfer refuses type 0 before it calls, so a new type
            // in recordTypeOf needs its own case here.
            return false;
        }
    } catch (const std::exception& e) {
        return failPayment(e);
    }
}

bool clsEZAGTransfer::checkDebitAccount() {
    try {
        // The returned text is not needed, only the exception that an unusable account raises. The
        // account is packed later, when the sub-order is set up.
        RequireCheckedDebitAccount(text("DEB_AccountNr"), payee());
        return true;
    } catch (const std::exception& e) {
        return failPayment(e);
    }
}

bool clsEZAGTransfer::failPayment(const std::exception& e) {
    return fail(writerText(20013, "Payment %1: %2", {column("PAY_Id").toString(), errorText(e)}));
}

void clsEZAGTransfer::paymentHead(int vnTransactionType, bool vblnSalary, const QString& currency,
                                  Currency shown, const QString& recipientCurrency,
                                  const QString& country) {
    // Payments carry the file id "036", while the first header of the file carries the one handed
    // to Transfer. When the two differ, the stored prefix is rebuilt once after that header.
    WriteHead(vnTransactionType, QStringLiteral("036"), vblnSalary);
    ident(currency, 3, QStringLiteral(" "), 1, 20026, "currency");
    amount(shown);
    blanks(1);
    ident(recipientCurrency, 3, QStringLiteral(" "), 1, 20026, "currency");
    ident(country, 2, QStringLiteral(" "), 1, 20035, "country code");
}

void clsEZAGTransfer::paymentTail() {
    // The tail takes 140 + 3 + 1 + 140 + 14 = 298 characters. Its fixed length lets the payment
    // types that use it differ only in the part before it.
    communicationBlock();
    blanks(3);
    blanks(1);
    addressBlock("DEB_");
    blanks(14);
}

bool clsEZAGTransfer::finishPaymentRecord() {
    // The argument makes refusals name the payment. Number and count move on only once the record
    // is in the file, so the total record counts written payments alone.
    if (!FlushRecord(true))
        return false;
    m_sequence += 1;
    m_paymentCount += 1;
    return true;
}

bool clsEZAGTransfer::WriteTransaction22() {
    // Subtype 111 pays to the creditor's own postal account. Any other subtype pays to the postal
    // account of the bank and names the creditor's bank account in the field after it.
    const bool toCreditor = column("PAY_SubType").toLong() == 111;
    const Currency shown = countAmount(column("PAY_AmountCHF").toCurrency());
    paymentHead(22, flag("PAY_Salary"), QStringLiteral("CHF"), shown, QStringLiteral("CHF"),
                QStringLiteral("CH"));
    // Checked first, then packed to nine digits; PackPostAccountNr would refuse a text without its
    // dashes.
    ident(PackPostAccountNr(RequireCheckedPostAccount(
              text(toCreditor ? "CRE_PostAccountNr" : "BNK_PostAccountNr"), payee())),
          9, QStringLiteral("0"), 1, 20036, "postal account number");
    blanks(6);
    // The field is written in both cases, blank for a payment straight to the creditor, so that
    // the address blocks start at the same place.
    ident(toCreditor ? QString()
                     : RequireFits(account("CRE_BankAccountNr"), OrderFileFields::EZAGAccount),
          OrderFileFields::EZAGAccount.Width, QStringLiteral(" "), 1, 20020, "account number");
    addressBlock(toCreditor ? "CRE_" : "BNK_");
    // The 140 blanks take the place of a second address block of four lines of 35.
    if (toCreditor)
        blanks(140);
    else
        addressBlock("CRE_");
    paymentTail();
    return finishPaymentRecord();
}

bool clsEZAGTransfer::WriteTransaction27() {
    const int subType = int(column("PAY_SubType").toLong());
    const Currency shown = countAmount(column("PAY_AmountCHF").toCurrency());
    paymentHead(27, flag("PAY_Salary"), QStringLiteral("CHF"), shown, QStringLiteral("CHF"),
                QStringLiteral("CH"));
    // Subtype 172 names the bank by its BIC, any other by its clearing number between blanks. Both
    // branches must fill the same number of characters, or the account number would shift.
    if (subType == 172) {
        ident(WrittenBIC(text("BNK_SWIFT"), amountWords(QStringLiteral("CHF"), shown), payee()), 15,
              QStringLiteral(" "), 1, 20034, "SWIFT address");
    } else {
        blanks(2);
        // Judged as stored: the file's code page would make a full-width "７" a "?".
        ident(RequireSwissClearingNr(
                  RequireFits(column("BNK_ClearingNr").toString(), OrderFileFields::EZAGClearingNr),
                  payee()),
              OrderFileFields::EZAGClearingNr.Width, QStringLiteral("0"), 1, 20023,
              "clearing number");
        blanks(7);
    }
    // The check for the width comes before the field is written, so an account that is too long is
    // refused with its payment and not cut.
    ident(RequireFits(account("CRE_BankAccountNr"), OrderFileFields::EZAGAccount),
          OrderFileFields::EZAGAccount.Width, QStringLiteral(" "), 1, 20020, "account number");
    addressBlock("BNK_");
    addressBlock("CRE_");
    paymentTail();
    return finishPaymentRecord();
}

bool clsEZAGTransfer::WriteTransaction28() {
    const QString reference = text("PAY_ReferenceNr");
    // Tested against the participant number as well, and before countAmount, so a refused
    // reference leaves the total untouched.
    if (!IsWritableESRReference(reference, text("CRE_PostAccountNr")))
        throw AppError(0, ESRReferenceRefusal(reference, payee()));
    const Currency shown = countAmount(column("PAY_AmountCHF").toCurrency());
    paymentHead(28, false, text("PAY_CurrencyCode"), shown, QStringLiteral("CHF"),
                QStringLiteral("CH"));
    blanks(2);
    ident(PackESRParticipantNr(RequireCheckedParticipant(text("CRE_PostAccountNr"), payee())), 9,
          QStringLiteral("0"), 1, 20037, "ESR participant number");
    // The grouping blanks are taken out first; what remains is set to the right of 27 places and
    // filled with zeros.
    ident(modCheck::RemoveChar(reference, u' '), 27, QStringLiteral("0"), 0, 20021,
          "reference number");
    const Variant booking = column("BOK_Text");
    // Only a Null booking text falls back to the beneficiary. One that is present but empty is
    // written as blanks.
    left(booking.isNull() ? text("PAY_Beneficiary1") : fileText(booking.toString()), 35);
    // This type has no address blocks and no tail: 2 + 9 + 27 + 35 + 555 = 628 characters follow
    // the payment head.
    blanks(555);
    return finishPaymentRecord();
}

bool clsEZAGTransfer::WriteTransaction24() {
    const Currency shown = countAmount(column("PAY_AmountCHF").toCurrency());
    paymentHead(24, false, text("PAY_CurrencyCode"), shown, QStringLiteral("CHF"),
                QStringLiteral("CH"));
    // This part takes 15 + 34 + 1 + 140 + 140 = 330 characters, and with the 298 of the tail again
    // 628, as in the ESR record.
    blanks(15);
    blanks(34);
    left(flag("PAY_PersonalDelivery") ? QStringLiteral("1") : QString(), 1);
    addressBlock("CRE_");
    // The beneficiary takes the form of an address block of four lines: the name, two blank lines,
    // and the second text split so that its town stands in the usual column.
    lines(text("PAY_Beneficiary1"), QString(), QString(),
          SplitZipLocation(text("PAY_Beneficiary2")));
    paymentTail();
    return finishPaymentRecord();
}

QString clsEZAGTransfer::bankCode(const QString& vstrAmount) {
    // A bank known by its BIC alone (one an order file named so) is named by that BIC; one cut
    // short, in whatever letters, is refused rather than left out.
    const QString clearing = text("BNK_ClearingNr");
    const QString swift = text("BNK_SWIFT");
    // The BIC is used only when the clearing number is blank and the stored text, once brought to
    // its plain form, is meant as a BIC. In all other cases the clearing number goes on, even a
    // blank one.
    if (clearing.trimmed().isEmpty() && modCheck::BankCodeMeantAsBIC(modCheck::PlainBIC(swift)))
        return WrittenBIC(swift, vstrAmount, payee());
    // The check comes first, on the code as stored; only then is the code brought into the form
    // that is written.
    return modCheck::StoredBankCode(RequireWholeBIC(clearing, vstrAmount, payee()));
}

bool clsEZAGTransfer::WriteTransactionForeign() {
    const int subType = int(column("PAY_SubType").toLong());
    // Must agree with recordTypeOf, which lets just four subtypes come here: 143 gives 32, 142
    // gives 34, 141 and 144 give 37.
    const int type = subType == 143 ? 32 : subType == 142 ? 34 : 37;
    const bool inChf = flag("PAY_AmountInCHF");
    // The flag decides which of the two amount columns is written and added to the total; the
    // currency code goes along for the check of the amount.
    const Currency shown = countAmount(
        column(inChf ? "PAY_AmountCHF" : "PAY_AmountFC").toCurrency(), text("PAY_CurrencyCode"));
    paymentHead(type, false, text("PAY_CurrencyCode"), shown, text("PAY_CurrencyCodeRecipient"),
                text("PAY_CountryCode"));
    if (type == 37) {
        // The bank's code in the form the import reads back by the same rule: a BIC as one, any
        // other code as the bank's national code, as written. A BIC cut short names no bank.
        const QString amount = amountWords(text("PAY_CurrencyCode"), shown);
        // Subtype 144 must have a BIC. The other one, 141, accepts whatever code bankCode finds
        // for the bank.
        if (subType == 144)
            ident(WrittenBIC(text("BNK_SWIFT"), amount, payee()), 15, QStringLiteral(" "), 1, 20034,
                  "SWIFT address");
        else
            ident(RequireFits(bankCode(amount), OrderFileFields::EZAGForeignClearingNr),
                  OrderFileFields::EZAGForeignClearingNr.Width, QStringLiteral(" "), 1, 20023,
                  "clearing number");
    } else {
        // Types 32 and 34 name no bank, but its 15 characters stay in the record.
        blanks(15);
    }
    // The account field depends on the type: the postal account as stored, not packed to nine
    // digits, for 32, blanks for 34 and the checked bank account for 37.
    if (type == 32)
        ident(text("CRE_PostAccountNr"), 35, QStringLiteral(" "), 1, 20036,
              "postal account number");
    else if (type == 34)
        blanks(35);
    else
        ident(RequireFits(account("CRE_BankAccountNr"), OrderFileFields::EZAGAccount),
              OrderFileFields::EZAGAccount.Width, QStringLiteral(" "), 1, 20020, "account number");
    if (type == 37) {
        // The bank's second address line is written only when the clearing number is Null; an
        // empty text does not count as missing.
        addressBlock("BNK_", column("BNK_ClearingNr").isNull());
        addressBlock("CRE_");
    } else {
        addressBlock("CRE_");
        // Stands in for the second address block: 3 x 35 + 10 + 25 = 140 characters.
        blanks(35);
        blanks(35);
        blanks(35);
        blanks(10);
        blanks(25);
    }
    paymentTail();
    return finishPaymentRecord();
}

bool clsEZAGTransfer::WriteTransaction97() {
    try {
        // Takes the running number after the last payment and does not move it on, since the next
        // sub-order starts again at 0.
        WriteHead(97, QStringLiteral("036"), false);
        ident(m_currency, 3, QStringLiteral(" "), 1, 20026, "currency");
        m_buffer->WriteLong(m_paymentCount, 6);
        // Count and total belong to the sub-order being closed, so this must run before Transfer
        // resets them for the next one.
        amount(m_total);
        // After the head come 3 + 6 + 13 + 308 + 320 = 650 characters, as many as the blanks of
        // the header record.
        left(QString(), 308, QStringLiteral("0"));
        blanks(320);
        return FlushRecord();
    } catch (const std::exception& e) {
        return fail(writerText(20044, "Total record: %1", {errorText(e)}));
    }
}

// The single way of a record into the file. It returns false with the reason stored, and the
// record is not counted unless the write succeeded.
bool clsEZAGTransfer::FlushRecord(bool vblnPayment) {
    // The built record itself, copied only when it must be padded.
    const QString* record = &m_buffer->Buffer();
    QString padded;
    // Padding happens only when the caller asked for fixed length. A record that is too long is
    // never cut; the check below refuses it.
    if (m_fixLength && record->size() < RecordLength) {
        padded = *record + QString(RecordLength - record->size(), u' ');
        record = &padded;
    }
    // Every record must come out whole: a record of another length would shift every
    // following one for the postal bank.
    if (record->size() != RecordLength || m_buffer->LastError() != 0) {
        MLog::WriteLog(QStringLiteral("WriteTransaction Error %1").arg(24002));
        return fail(writerText(20046, "A record of %1 characters was built instead of %2.",
                               {QString::number(record->size()), QString::number(RecordLength)}));
    }
    toWindows1252(m_recordBytes, *record, m_recordTerminator);
    // The record as the program's import reads it back.
    const QByteArrayView bytes = QByteArrayView(m_recordBytes).first(RecordLength);
    // The payment is named only for payment records. When a total record is written, the row has
    // already moved on to the next sub-order or past the end, and PAY_Id would name the wrong
    // payment or none.
    const auto inWords = [this, vblnPayment](const QString& what) {
        return vblnPayment
                   ? writerText(20013, "Payment %1: %2", {column("PAY_Id").toString(), what})
                   : what;
    };
    // The check comes before the write, so a record that cannot be read back never reaches the
    // file. The wrapped bytes are not copied and hold only until m_recordBytes is filled again.
    const bool read = m_readBack->Add(QByteArray::fromRawData(bytes.data(), bytes.size()));
    // Prepared at the record in which the first such character turns up, because its bytes are
    // overwritten by the next record. Whether the text is needed is known only at the end, in
    // refusedAsUTF8.
    if (m_utf8Text.isEmpty() && m_readBack->FirstUTF8Record() == m_readBack->Records()) {
        // The word that holds the first character that counts for UTF-8, as the user wrote it
        // and as UTF-8 reads it.
        qsizetype from = m_readBack->FirstUTF8Position(), to = from;
        // Widens the position to the whole word: back to the byte after a blank or the record's
        // start, then on to the next blank or the record's end.
        while (from > 0 && bytes[from - 1] != ' ')
            --from;
        while (to < bytes.size() && bytes[to] != ' ')
            ++to;
        const QByteArrayView word = bytes.sliced(from, to - from);
        // For example "Ã¼" is written as the bytes C3 BC, which UTF-8 reads as the single letter
        // "ü".
        m_utf8Text = inWords(writerText(
            20064,
            "The text \"%1\" would be written with the bytes of the UTF-8 text \"%2\", and the "
            "program's import would refuse the whole file as UTF-8. Change the sign after the "
            "accented capital letter.",
            {FileText::FromWindows1252(word), QString::fromUtf8(word)}));
    }
    if (!read)
        return fail(inWords(ReadBackRefusal(m_readBack->FaultText())));
    if (!m_file->write(m_recordBytes)) {
        // 61: the run-time error of a full disk or a failed write.
        MLog::WriteLog(QStringLiteral("WriteTransaction Error %1").arg(61));
        return fail(m_file->errorString());
    }
    // Transfer multiplies this count by the record length to check the size of the file, so only
    // written records may count.
    ++m_recordsWritten;
    m_buffer->Clear();
    return true;
}

bool clsEZAGTransfer::refusedAsUTF8() {
    // Asked after the last record, as the answer is about the whole file: until then a later
    // record can still change it. The text shown is the one FlushRecord kept.
    if (!m_readBack->InUTF8())
        return false;
    fail(m_utf8Text);
    return true;
}

// ---- The order ----

bool clsEZAGTransfer::execute(const QString& sql) {
    if (!m_db.Execute(sql, Variant(int(Jet::dbFailOnError))))
        return fail(m_db.LastErrorDescription());
    // The statements name one row by its key, so any other count means that the row is gone; the
    // caller then stops and the transaction is rolled back.
    if (m_db.Database()->RecordsAffected() != 1)
        return fail(writerText(20047, "A row to be marked is missing: %1", {sql}));
    return true;
}

bool clsEZAGTransfer::fail(const QString& description) {
    // The first reason is the one nearest to the cause, so later ones do not replace it. The
    // result is always false, which lets callers write "return fail(...)"; Transfer empties the
    // text at its start.
    if (m_lastErrorDescription.isEmpty())
        m_lastErrorDescription = description;
    return false;
}

void clsEZAGTransfer::showCritical(const QString& prompt) {
    MQLGlobal::ShowMessage(QString(), prompt, MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
}

QString clsEZAGTransfer::orderName(int32_t vlOrderId) {
    // The user knows an order by its description; its number stands in when it has none.
    std::shared_ptr<JetRecordset> rs;
    // The name serves messages only, so a failed query is not an error here: the number is
    // returned instead.
    if (m_db.OpenRecordset(rs,
                           QStringLiteral("SELECT ORD_Description FROM Orders WHERE ORD_Id=") +
                               QString::number(vlOrderId) + QStringLiteral(";"),
                           4) &&
        !rs->IsEOF()) {
        const Variant description = rs->Value(0);
        rs->Close();
        if (!description.isNull() && !description.toString().trimmed().isEmpty())
            return description.toString().trimmed();
    }
    return QString::number(vlOrderId);
}

void clsEZAGTransfer::closeRecordsets() {
    for (auto* rs : {&m_rsPayments, &m_rsOrder, &m_rsArchive}) {
        if (*rs) {
            try {
                (*rs)->Close();
            } catch (const std::exception&) {
                // Already closed with the database; nothing to keep.
            }
            // Released even if Close threw. Recordsets that are not open are skipped, so this can
            // be called at any stage of the transfer.
            rs->reset();
        }
    }
}

namespace {

// The rows of the order's payments, in the order of the file.
QString paymentsFrom(const QString& id) {
    // The two RIGHT JOINs keep creditors without a bank and payments without a booking text, with
    // Null in those columns. As inner joins they would silently drop such payments from the file.
    return QStringLiteral("FROM ") +
           QStringLiteral("(Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) "
                          "INNER JOIN ") +
           QStringLiteral("((Banks RIGHT JOIN Creditors ON Banks.BNK_Id = Creditors.CRE_BankId) "
                          "INNER JOIN ") +
           QStringLiteral("(Debitors INNER JOIN ") +
           QStringLiteral("(BookingTexts RIGHT JOIN Payments ") +
           QStringLiteral("ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) ") +
           QStringLiteral("ON Debitors.DEB_Id = Payments.PAY_DebitorId) ") +
           QStringLiteral("ON Creditors.CRE_Id = Payments.PAY_CreditorId) ") +
           QStringLiteral("ON SubOrders.SOD_Id = Payments.PAY_SubOrderId ") +
           QStringLiteral("WHERE ORD_Id = ") + id + QStringLiteral(" ");
}

QString paymentsSql(const QString& id) {
    // Transfer starts a new header whenever SOD_Id changes, so the rows must come sorted by it;
    // unsorted rows would split a sub-order. Each column that the writers name must also stand in
    // this list.
    return QStringLiteral("SELECT DISTINCTROW ") +
           QStringLiteral("DEB_ContractId, DEB_AccountNr, DEB_Name, DEB_Address1, DEB_Address2, "
                          "DEB_ZIP, DEB_City, ") +
           QStringLiteral(
               "PAY_Id, PAY_SubOrderId, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, ") +
           QStringLiteral("PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr,  ") +
           QStringLiteral("PAY_Communication1, PAY_Communication2, PAY_Communication3, "
                          "PAY_Communication4, PAY_Communication5, ") +
           QStringLiteral(
               "PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_PersonalDelivery, ") +
           QStringLiteral("PAY_CountryCode, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, ") +
           QStringLiteral("PAY_ErrorCode, PAY_HostId,  ") + QStringLiteral("BOK_Text,  ") +
           QStringLiteral("CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, CRE_Address1, "
                          "CRE_Address2, CRE_ZIP, CRE_City,  ") +
           QStringLiteral("BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, BNK_Address1, "
                          "BNK_Address2, BNK_ZIP, BNK_City , BNK_Foreign, BNK_SWIFT, ") +
           QStringLiteral("SOD_Id, SOD_ReferenceId ") + paymentsFrom(id) +
           QStringLiteral("ORDER BY SOD_Id, PAY_Id;");
}

} // namespace

bool clsEZAGTransfer::OpenPayments(int32_t vlOrderId) {
    // Cleared before the new recordset is opened, so that nothing learned from the previous one is
    // applied to it.
    m_columns.clear();
    // Read once, front to back, straight from the statement (nothing kept but the current
    // row): the writes of the order wait until the last row is read.
    if (!m_db.OpenRecordset(m_rsPayments, paymentsSql(QString::number(vlOrderId)), 8))
        return fail(m_db.LastErrorDescription());
    return true;
}

bool clsEZAGTransfer::OpenOrderRecordsets(int32_t vlOrderId) {
    // A first look before the file and the transaction exist: an order without payments or without
    // a contract is refused here with nothing to undo. The archive and order recordsets stay open
    // for Transfer.
    const QString id = QString::number(vlOrderId);
    if (!OpenPayments(vlOrderId))
        return false;
    if (m_rsPayments->RecordCount() == 0 && m_rsPayments->IsEOF()) {
        closeRecordsets();
        return fail(
            writerText(20041, "The order \"%1\" holds no payments.", {orderName(vlOrderId)}));
    }
    if (!m_db.OpenRecordset(m_rsOrder,
                            QStringLiteral("SELECT DISTINCTROW ORD_State, ORD_TransmitDate, "
                                           "ORD_FileName ") +
                                QStringLiteral("FROM Orders ") + QStringLiteral("WHERE ORD_Id=") +
                                id + QStringLiteral(";"),
                            2)) {
        // Fetched before the recordsets are closed, so that closing them cannot replace the
        // reason.
        const QString why = m_db.LastErrorDescription();
        closeRecordsets();
        return fail(why);
    }
    m_rsPayments->MoveFirst();
    // The contract of the first payment selects the archive rows that NextReferenceId searches
    // later.
    const QString contract = column("DEB_ContractId").toString();
    bool numeric = false;
    // The number itself is not used, only whether there is one: the text goes straight into the
    // WHERE clause below, where an empty contract would leave the statement incomplete.
    contract.toLongLong(&numeric);
    if (!numeric) {
        // Without a contract there are no reference numbers to continue: say so plainly.
        const QString account = column("DEB_AccountNr").toString();
        closeRecordsets();
        return fail(writerText(20048,
                               "The postal account %1 of the order \"%2\" has no postal "
                               "contract. Open the account in the debit-account editor and save "
                               "it with its contract type.",
                               {account, orderName(vlOrderId)}));
    }
    // The rows are read again inside the writer's transaction.
    m_rsPayments->Close();
    m_rsPayments.reset();
    m_columns.clear();
    if (!m_db.OpenRecordset(m_rsArchive,
                            QStringLiteral("SELECT SAD_DueDate, SAD_ContractId, SAD_ReferenceId ") +
                                QStringLiteral("FROM SADArchive ") +
                                QStringLiteral("WHERE SAD_ContractId=") + contract +
                                QStringLiteral(";"),
                            2)) {
        const QString why = m_db.LastErrorDescription();
        closeRecordsets();
        return fail(why);
    }
    return true;
}

int32_t clsEZAGTransfer::NextReferenceId(const QDateTime& vdtDueDate,
                                         const Variant& vvntContractId) {
    // The numbers are written once every payment is read; until then a due date numbered in
    // this write counts from its pending number.
    const QString criteria = QStringLiteral("SAD_DueDate=") + MSQL::SqlDate(Variant(vdtDueDate));
    // Two sub-orders due on the same day must not get the same number. With 4 in the archive the
    // first gets 5 and the second finds that pending entry and gets 6; a single write of 6
    // follows.
    for (ReferenceChange& change : m_referenceChanges) {
        if (change.criteria != criteria)
            continue;
        // Zero means that no number is left for this date, and Transfer refuses the order on it.
        if (change.number >= MaxPostalOrderNumber)
            return 0;
        return ++change.number;
    }
    m_rsArchive->FindFirst(criteria);
    if (m_rsArchive->NoMatch()) {
        // The archive has no row for this date: numbering starts at 1, and the last value says
        // that a row must be added rather than edited.
        m_referenceChanges.push_back({criteria, vdtDueDate, vvntContractId, 1, true});
        return 1;
    }
    const int64_t current = m_rsArchive->Value(QStringLiteral("SAD_ReferenceId")).toLong();
    if (current >= MaxPostalOrderNumber)
        return 0;
    // Only noted, not written. Without this entry the next sub-order of that date would read the
    // old number again.
    m_referenceChanges.push_back(
        {criteria, vdtDueDate, vvntContractId, int32_t(current + 1), false});
    return int32_t(current + 1);
}

void clsEZAGTransfer::writeReferenceChanges() {
    // Runs inside the transaction of Transfer, after the last payment is read, so a rollback also
    // gives the numbers back.
    for (const ReferenceChange& change : m_referenceChanges) {
        if (change.added) {
            m_rsArchive->AddNew();
            m_rsArchive->SetValue(QStringLiteral("SAD_DueDate"), Variant(change.dueDate));
            m_rsArchive->SetValue(QStringLiteral("SAD_ReferenceId"), Variant(change.number));
            m_rsArchive->SetValue(QStringLiteral("SAD_ContractId"), change.contractId);
        } else {
            // The lookup is repeated because searches for other dates have moved the recordset
            // since.
            m_rsArchive->FindFirst(change.criteria);
            m_rsArchive->Edit();
            m_rsArchive->SetValue(QStringLiteral("SAD_ReferenceId"), Variant(change.number));
        }
        m_rsArchive->Update();
    }
    m_referenceChanges.clear();
}

bool clsEZAGTransfer::OpenEZAGFile(const QString& rstrFilename) {
    // The previous file of that name stays until the new one is complete and committed.
    m_file = std::make_unique<AtomicFileWriter>();
    if (!m_file->open(rstrFilename))
        return fail(m_file->errorString());
    m_buffer = std::make_unique<clsRecordBuffer>();
    m_buffer->Create(RecordLength, 1);
    // This converter lets every character through, which is why texts must pass fileText before
    // they reach the buffer.
    m_buffer->Convert(std::make_unique<CConvertEZAG>());
    m_buffer->DecimalSeparator(QString());
    m_total = Currency();
    return true;
}

int clsEZAGTransfer::recordTypeOf(int paymentType, int subType) const {
    switch (paymentType) {
    case 1:
    case 6:
        // Subtype 112 moves these kinds to type 27, where it takes the branch with the clearing
        // number.
        return subType == 112 ? 27 : 22;
    case 7:
        return 27;
    case 2:
        return 28;
    case 3:
        return 24;
    case 4:
        switch (subType) {
        case 143:
            return 32;
        case 142:
            return 34;
        case 141:
        case 144:
            return 37;
        default:
            // Zero stands for "no layout"; Transfer turns it into a message with the kind and the
            // subtype.
            return 0;
        }
    default:
        return 0;
    }
}

// The order of the steps matters: finish an earlier hand-over, open the recordsets, begin the
// hand-over, open the file, start the transaction, write, commit, publish. Before the commit a
// failure undoes both database and file; after it the order counts as written and the file must be
// kept. True means that the order is recorded and its file is in place.
bool clsEZAGTransfer::Transfer(const QString& vstrTyped, int32_t vlOrderId,
                               const QDateTime& /*vdtDueDate*/, const QString& vstrFileId,
                               const QString& vstrRecordTerminator, bool vblnFixLengthRecord) {
    // A drive letter stands for its folder, as for the backup.
    const QString rstrFilename = MQLFile::MapDrivePath(vstrTyped);
    // Must be empty here, since fail keeps the first reason and would otherwise show the one of an
    // earlier call.
    m_lastErrorDescription.clear();
    // A hand-over that a crash interrupted is finished first, so that no earlier pending or
    // temporary file of this name can be taken for this write's.
    OrderFileHandOver::Recover(m_db);
    std::optional<frmProgress> window;
    if (m_showProgress) {
        window.emplace();
        window->Execute(resText(ResCreateFile, QStringLiteral("Create EPOR file")), false);
    }
    int32_t done = 0;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const auto notWritten = [&rstrFilename](const QString& why) {
        return writerText(20040, "The EZAG file %1 could not be written: %2", {rstrFilename, why});
    };

    if (!OpenOrderRecordsets(vlOrderId)) {
        MLog::WriteLog(
            QStringLiteral("EZAG order %1: %2").arg(vlOrderId).arg(m_lastErrorDescription));
        if (window)
            window->close();
        showCritical(notWritten(m_lastErrorDescription));
        return false;
    }
    OrderFileHandOver handOver(m_db);
    // The complete file, as its writer took it while it wrote it.
    DiskNames::Fingerprint complete;
    // Begun before the file and the transaction. Once this has succeeded, each early exit below
    // has to call Abandon.
    if (!handOver.Begin(vlOrderId, rstrFilename)) {
        fail(handOver.errorString());
        closeRecordsets();
        if (window)
            window->close();
        showCritical(notWritten(m_lastErrorDescription));
        return false;
    }
    if (!OpenEZAGFile(rstrFilename)) {
        // No file is open yet, so there is no result to pass on; the later exits hand over what
        // m_file->abandon() returns.
        handOver.Abandon(true);
        closeRecordsets();
        if (window)
            window->close();
        showCritical(m_lastErrorDescription);
        return false;
    }
    // The members from here to the record count are read by FlushRecord, so they must be set
    // before the first header is written.
    m_fileId = vstrFileId;
    m_recordTerminator = vstrRecordTerminator;
    m_readBack = std::make_unique<ImportFileCheck>(ImportLayout::LayoutEZAG, RecordLength, false);
    m_utf8Text.clear();
    m_fixLength = vblnFixLengthRecord;
    m_recordsWritten = 0;

    // From here the reference numbers, the payment marks and the order's row are committed or
    // rolled back together.
    if (!m_db.BeginTrans()) {
        fail(m_db.LastErrorDescription());
        // The argument runs first: the file is given up, and the hand-over then learns whether
        // that worked.
        handOver.Abandon(m_file->abandon());
        closeRecordsets();
        if (window)
            window->close();
        showCritical(m_lastErrorDescription);
        return false;
    }

    bool result = false;
    QString message; // shown after the progress window is gone
    bool committed = false;
    try {
        // The count is needed for the bar alone, so no window means no query, and a failed query
        // does not stop the transfer.
        if (window) {
            std::shared_ptr<JetRecordset> count;
            // Only the bar's length: the payments of the order's sub-orders, from the index.
            if (m_db.OpenRecordset(count,
                                   QStringLiteral("SELECT Count(*) AS N FROM SubOrders INNER "
                                                  "JOIN Payments ON SubOrders.SOD_Id = "
                                                  "Payments.PAY_SubOrderId WHERE "
                                                  "SubOrders.SOD_OrderId = ") +
                                       QString::number(vlOrderId),
                                   4)) {
                window->SetMax(int32_t(count->Value(0).toLong()));
                count->Close();
            }
        }
        // After a failed transfer its pending numbers are still in the list; left there, they
        // would use up numbers that were never written.
        m_referenceChanges.clear();
        std::vector<std::pair<int32_t, int32_t>> subOrderNumbers;
        // The payments of each sub-order, numbered from 1 in this order.
        std::vector<std::vector<int64_t>> written;
        if (!OpenPayments(vlOrderId))
            throw AppError(0, m_lastErrorDescription);
        if (m_rsPayments->IsEOF()) {
            // Changed by another program since the order was opened.
            message =
                writerText(20041, "The order \"%1\" holds no payments.", {orderName(vlOrderId)});
            // The message is meant for the user, while fail keeps it for the log as well; the loop
            // below is not entered.
            fail(message);
        }

        // Zero stands for "no sub-order yet": the first row differs from it and so opens the first
        // header.
        m_subOrder = 0;
        m_postalOrderNumber = 0;
        m_dueDate = QDateTime();
        m_dueDateText.clear();
        m_debitAccount.clear();
        m_chargesAccount.clear();
        m_currency.clear();
        m_sequence = 0;
        m_paymentCount = 0;
        m_buffer->Clear();
        m_debtorBlock = DebtorBlock();
        bool firstHeader = true;
        result = !m_rsPayments->IsEOF();

        while (result && !m_rsPayments->IsEOF()) {
            const int32_t subOrder = int32_t(column("SOD_Id").toLong());
            if (subOrder != m_subOrder) {
                // Named with the sub-order's first payment, before its header is built.
                if (!checkDebitAccount()) {
                    result = false;
                    break;
                }
                // Closes the previous sub-order before any member is changed, because its total
                // record still needs the old currency, total, accounts and number.
                if (m_sequence > 0 && !WriteTransaction97()) {
                    result = false;
                    break;
                }
                m_subOrder = subOrder;
                const Variant stored = column("SOD_ReferenceId");
                const Variant due = column("PAY_DueDate");
                const QDateTime dueDate = due.isNull() ? Variant::zeroDate() : due.toDate();
                // A sub-order that already has a number keeps it when the order is written again;
                // only a Null draws a new one.
                m_postalOrderNumber = !stored.isNull()
                                          ? int32_t(stored.toLong())
                                          : NextReferenceId(dueDate, column("DEB_ContractId"));
                if (m_postalOrderNumber == 0) {
                    message = resText(ResNoReferenceLeft,
                                      QStringLiteral("The maximum (%1) number of references for "
                                                     "one EPOR order has been reached."),
                                      {{QStringLiteral("%1"), Variant(MaxPostalOrderNumber)}});
                    fail(message);
                    result = false;
                    break;
                }
                m_dueDate = dueDate;
                m_dueDateText = clsRecordBuffer::DateText(dueDate);
                // The debit account is also used as the account for charges, so both head fields
                // hold the same nine digits.
                m_debitAccount = PackPostAccountNr(column("DEB_AccountNr").toString());
                m_chargesAccount = m_debitAccount;
                // The currency of the first payment stands in the total record for the whole
                // sub-order.
                m_currency = fileText(column("PAY_CurrencyCode").toString());
                m_sequence = 0;
                m_paymentCount = 0;
                written.emplace_back();
                m_total = Currency();
                // Only the first header of the file carries the caller's id. Those of later
                // sub-orders carry "036", like the payments.
                result = WriteTransaction00(firstHeader ? m_fileId : QStringLiteral("036"));
                firstHeader = false;
                if (result && stored.toLong() != m_postalOrderNumber)
                    subOrderNumbers.emplace_back(m_subOrder, m_postalOrderNumber);
                if (!result)
                    break;
            }

            // A payment the file has no layout for is refused, never marked transmitted.
            const int payType = int(column("PAY_Type").toLong());
            const int subType = int(column("PAY_SubType").toLong());
            const int recordType = recordTypeOf(payType, subType);
            if (recordType == 0) {
                message = writerText(20042,
                                     "Payment %1 (kind %2, subtype %3) cannot be written to an "
                                     "EZAG file. No file was written.",
                                     {column("PAY_Id").toString(), QString::number(payType),
                                      QString::number(subType)});
                fail(message);
                result = false;
                break;
            }

            result = writePaymentRecord(recordType);
            if (!result)
                break;
            // Marked together once every payment is read.
            written.back().push_back(column("PAY_Id").toLong());

            // The number already points to the next record. With a limit of 3 the header takes 0
            // and two payments take 1 and 2; the number then stands at 3 and the order is refused.
            if (m_sequence >= g_sequenceLimit) {
                message = resText(ResMaxTransactions,
                                  QStringLiteral("Maximum number of transactions for one EPOR "
                                                 "file reached"));
                fail(message);
                result = false;
                break;
            }
            // The total was reset with the header, so this limit holds for each sub-order, not for
            // the file.
            if (m_total >= MaxTotal) {
                // The payment that reached the limit, so the user knows where to split.
                message = writerText(
                    20013, "Payment %1: %2",
                    {column("PAY_Id").toString(),
                     resText(ResMaxAmount, QStringLiteral("Maximum amount for the total of "
                                                          "orders in one EPOR file reached")) +
                         QStringLiteral(" (") + payee() + u')'});
                fail(message);
                result = false;
                break;
            }
            ++done;
            // The window and the event loop at most every 50 ms, not once per payment; the
            // clock is asked every 32 payments. The progress window is modeless and offers no
            // Cancel: no click or key runs while the file is written, only the painting.
            if (done % 32 == 0 && sinceEvents.hasExpired(50)) {
                if (window)
                    window->SetValue(done);
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                sinceEvents.restart();
            }
            // Moves on only now, because the messages above still read the payment's columns from
            // the current row.
            m_rsPayments->MoveNext();
        }
        if (window)
            window->SetValue(done);

        // The order's writes, now that its rows are read.
        if (result) {
            // Written after the loop, since the forward-only reading of the payments must be
            // finished before the order's writes begin.
            writeReferenceChanges();
            for (const auto& [subOrder, number] : subOrderNumbers) {
                result = execute(QStringLiteral("UPDATE SubOrders SET SOD_ReferenceId = %1 "
                                                "WHERE SOD_Id = %2;")
                                     .arg(number)
                                     .arg(subOrder));
                if (!result)
                    break;
            }
        }
        // The total record is part of the file: without it nothing is committed.
        if (result)
            result = WriteTransaction97();
        // The file as a whole, as the program's import reads it.
        if (result && refusedAsUTF8())
            result = false;
        // Possible only now that the last total record has been handed to the check.
        if (result && !m_readBack->Finish())
            result = fail(ReadBackRefusal(m_readBack->FaultText()));
        // The file must hold exactly the records written, each of its full length.
        if (result) {
            // The terminator is counted in bytes after conversion: five records with a two-byte
            // terminator must give 5 x (RecordLength + 2) bytes.
            const qint64 expected =
                m_recordsWritten * (RecordLength + toWindows1252(m_recordTerminator).size());
            if (m_file->bytesWritten() != expected)
                result = fail(writerText(
                    20045, "The file holds %1 bytes instead of %2.",
                    {QString::number(m_file->bytesWritten()), QString::number(expected)}));
        }
        // The file is complete: its sync runs while the payments are marked.
        if (result && !m_file->startSync())
            result = fail(m_file->errorString());
        PaymentMarker marker(m_db, false);
        // One call for each sub-order; the first failure ends the loop through result, and the
        // rollback takes back the marks already set.
        for (size_t i = 0; result && i < written.size(); ++i)
            if (!marker.MarkAll(written[i], 1))
                result = fail(marker.errorString());

        // The complete file waits under its pending name; the commit hands it over.
        if (result && !m_file->finishPending())
            result = fail(m_file->errorString());
        if (result) {
            m_rsOrder->MoveFirst();
            if (!m_rsOrder->IsEOF()) {
                m_rsOrder->Edit();
                m_rsOrder->SetValue(QStringLiteral("ORD_State"), Variant(3));
                // Only the date is stored; the time of day is dropped.
                m_rsOrder->SetValue(QStringLiteral("ORD_TransmitDate"),
                                    Variant(Variant::naive(Variant::now().toDate().date())));
                // Stores the path after the drive letter was replaced, so it names the file that
                // was really written and not what the user typed.
                m_rsOrder->SetValue(QStringLiteral("ORD_FileName"), Variant(rstrFilename));
                m_rsOrder->Update();
            }
            // Recorded before the commit, in the same transaction as the order's state. Without a
            // fingerprint nullptr is passed, and a later check can only ask whether the file
            // exists.
            if (!handOver.MarkWritten(m_file->pendingFingerprint(&complete) ? &complete
                                                                           : nullptr)) {
                result = fail(handOver.errorString());
            } else {
                OrderFileHandOver::reached(OrderFileHandOver::Step::PendingComplete);
                // The turning point: once this succeeds, the order is no longer rolled back,
                // whatever happens to the file.
                committed = m_db.CommitTrans();
                if (!committed)
                    result = fail(m_db.LastErrorDescription());
            }
        }
    } catch (const std::exception& e) {
        // If a reason is already stored, fail leaves it as it is, so an exception thrown with that
        // same text changes nothing.
        fail(errorText(e));
        MLog::WriteLog(QStringLiteral("WriteTransaction Error %1").arg(errorNumber(e)));
        result = false;
    }

    if (window)
        window->close();
    if (result) {
        OrderFileHandOver::reached(OrderFileHandOver::Step::Committed);
        // The file takes its final name only after the commit, so the new file never appears under
        // it for an order that was rolled back.
        if (m_file->publish()) {
            OrderFileHandOver::reached(OrderFileHandOver::Step::Published);
            handOver.End();
        } else {
            // The order is recorded as written: its file must not be lost. The recovery retries.
            const QString why = m_file->errorString();
            m_file->keepPending();
            // Receives what the recovery itself has to say; where it is not empty, it is shown
            // instead of the reason why publishing failed.
            QString again;
            const bool recovered = OrderFileHandOver::Recover(m_db, &again);
            // In place is what counts: the recovery may have put it there while it tells of
            // something else beside it (a name the disk lists but cannot read).
            result = complete.none() ? recovered && QFileInfo::exists(rstrFilename)
                                     : OrderFileHandOver::HoldsWritten(rstrFilename, complete);
            if (!result)
                message = writerText(20028,
                                     "The order was recorded as written, but its file %1 could "
                                     "not be put in place: %2",
                                     {rstrFilename, again.isEmpty() ? why : again});
            else if (!again.isEmpty())
                MQLGlobal::ShowMessage(QString(), again, MQLGlobal::vbExclamation,
                                       MQLGlobal::vbOKOnly);
        }
    } else {
        // Takes back the numbers, the marks and the order's row; after a successful commit there
        // is nothing left to roll back.
        if (!committed)
            m_db.Rollback();
        handOver.Abandon(m_file->abandon());
    }
    closeRecordsets();
    if (!result) {
        MLog::WriteLog(
            QStringLiteral("EZAG order %1: %2").arg(vlOrderId).arg(m_lastErrorDescription));
        // A filled message is a complete sentence and is shown as it stands. Any other reason is
        // set into the sentence that names the file.
        showCritical(message.isEmpty() ? notWritten(m_lastErrorDescription) : message);
    }
    return result;
}
