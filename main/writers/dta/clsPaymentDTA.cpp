/*
 * Lays out the fixed-width records of a DTA file and writes them to an atomically replaced file.
 * Create opens the file and resets the running number and the total; setters then hold one
 * payment's data until a WriteTransaction method turns it into a record. Fields are converted and
 * collected in m_pending, flushed segment by segment into m_buffer, and trapped finally counts the
 * record and writes its bytes. The total record of WriteTransaction890 comes last, because it
 * prints the sum gathered from the records before it. Methods at the end pass on the steps that
 * sync, publish or drop the file.
 */
#include "clsPaymentDTA.h"

#include "AppError.h"
#include "BoxRule.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "PaymentFileCheck.h"
#include "Variant.h"
#include "WriterTexts.h"
#include "clsConvertECM6.h"
#include "modResourceString.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <tuple>

namespace {
const QString kBlank = QStringLiteral(" ");

const QDateTime& zeroDate() {
    static const QDateTime zero = Variant::zeroDate();
    return zero;
}

// An invalid date and the zero date both mean that no date was given.
bool isUnsetDate(const QDateTime& date) {
    return !date.isValid() || date == zeroDate();
}

// The record buffer of a DTA file takes its text as it is: the builder has converted it.
class AsIs : public clsConvertString {
public:
    bool PassesThrough() const override { return true; }
};

QString dtaResText(int16_t number, const char* fallback) {
    const QString text = modResourceString::GetResText(number);
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

// Decides both the printed format and the rounding of the total, so the two cannot drift apart. An
// empty currency code counts as foreign and gets 3 decimals.
int amountDecimals(const QString& currencyCode) {
    return currencyCode == QStringLiteral("CHF") ? 2 : 3;
}

// "###########0.00" for n = 12 in CHF, "##############0.000" for n = 15 in another currency.
const QString& amountFormat(int digits, const QString& currencyCode) {
    static const QString formats[2][2] = {
        {QStringLiteral("###########0.00"), QStringLiteral("###########0.000")},
        {QStringLiteral("##############0.00"), QStringLiteral("##############0.000")}};
    if (digits != 12 && digits != 15) {
        // Returned by reference, so the string has to outlive the call; the next call on the same
        // thread with an unusual digit count overwrites it. For 5 digits in CHF it becomes
        // "####0.00".
        static thread_local QString other;
        other = QString(digits - 1, u'#') + QStringLiteral("0.") +
                QString(amountDecimals(currencyCode), u'0');
        return other;
    }
    return formats[digits == 15 ? 1 : 0][amountDecimals(currencyCode) == 2 ? 0 : 1];
}

// The account fields with their "/C/".
constexpr int16_t kDomesticAccountWidth = int16_t(OrderFileFields::DTADomesticAccount.Width + 3);
// WriteAccountAddress takes the 3 off again, so the account itself is checked against its bare
// width.
constexpr int16_t kForeignAccountWidth = int16_t(OrderFileFields::DTAForeignAccount.Width + 3);

const QString& fieldName(int16_t number, const char* english) {
    return writerName(number, english);
}
} // namespace

clsPaymentDTA::clsPaymentDTA() : m_fieldBuffer(std::make_unique<clsRecordBuffer>()) {
    // A field that is not Latin-1 is laid out by a record buffer with the DTA character set
    // (its converter by default).
    m_fieldBuffer->Create(512, 1);
    // What the character set makes of each Latin-1 character (one or two characters), for the
    // fields that hold nothing else; should one become anything else, every field takes the
    // long way.
    const clsConvertECM6 charset;
    for (char16_t c = 0; c < 256; ++c) {
        const QString converted = charset.Convert(QString(QChar(c)));
        // Leaving the loop early leaves the rest of the table unset, which is why stringField
        // tests m_latin1Mapped before it reads the table.
        if (converted.isEmpty() || converted.size() > 2) {
            m_latin1Mapped = false;
            break;
        }
        Mapped& to = m_latin1[c];
        to.first = converted.at(0).unicode();
        to.second = converted.size() == 2 ? converted.at(1).unicode() : 0;
        to.length = uint8_t(converted.size());
        // With an ASCII character that becomes two, stringField may no longer copy ASCII text one
        // to one.
        if (c < 0x80 && to.length != 1)
            m_asciiSingle = false;
        if (c < 0x80)
            m_ascii[c] = to.first;
    }
}

clsPaymentDTA::~clsPaymentDTA() = default;

bool clsPaymentDTA::Create(const QString& rstrFilename, const QString& rstrSenderId,
                           const QString& rstrOrderId, const QDateTime& rdtBuildDay) {
    // Dropped before the new file is tried: if opening fails, trapped finds no buffer and refuses
    // to write any record.
    m_buffer.reset();
    auto file = std::make_unique<AtomicFileWriter>();
    if (!file->open(rstrFilename)) {
        const QFileInfo info(rstrFilename);
        const QString title = dtaResText(1070, "Error");
        if (!info.absoluteDir().exists()) {
            // The message names the folder that is missing.
            MQLGlobal::ShowMessage(title,
                                   dtaResText(1710, "Invalid file path!") + QStringLiteral("\n") +
                                       file->errorString(),
                                   MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        } else {
            // The cause as the system gives it (permissions, a full disk, a name that is a
            // folder), not a bare error number.
            MQLGlobal::ShowMessage(title, file->errorString(), MQLGlobal::vbCritical,
                                   MQLGlobal::vbOKOnly);
        }
        m_lastErrorDescription = file->errorString();
        MLog::WriteLog(QStringLiteral("DTA file not created: ") + file->errorString());
        return false;
    }
    // The new file replaces the previous one only once it is open.
    m_file = std::move(file);
    m_orderId = rstrOrderId;
    m_buildDay = rdtBuildDay;
    m_senderId = rstrSenderId;
    // The number the next record will carry, not the number of records written.
    m_entrySequenceNr = 1;
    m_total = Currency();
    m_buffer = std::make_unique<clsRecordBuffer>();
    // Transaction 830 with both a message and an instruction needs the most room, six segments.
    m_buffer->Create(128, 6);
    m_buffer->Convert(std::make_unique<AsIs>());
    m_pendingLength = 0;
    // The build day is part of a kept header prefix but not of the comparison that finds it, so
    // prefixes made under an earlier build day must go here.
    m_headerPrefixes.fill(HeaderPrefix());
    m_debitorSegments.fill(DebitorSegment());
    return true;
}

// Moves the collected characters into the record buffer in one write. The string only borrows the
// memory of m_pending, so nothing may be added to m_pending until the write is done.
bool clsPaymentDTA::flushPending() {
    if (m_pendingLength == 0)
        return true;
    const QString segment =
        QString::fromRawData(reinterpret_cast<const QChar*>(m_pending.data()), m_pendingLength);
    const bool ok = m_buffer->WriteString(segment, int16_t(m_pendingLength), kBlank, 1);
    // Emptied even when the buffer refuses the text, so the next segment does not start with
    // leftovers.
    m_pendingLength = 0;
    return ok;
}

// Makes room for up to the given number of characters behind the pending ones without counting
// them; the caller raises m_pendingLength by what it really wrote. The pointer is good only until
// the next call, which may move the memory. With 100 pending and 500 wanted, a 512 character store
// is too small and grows to 1200.
char16_t* clsPaymentDTA::pendingRoom(qsizetype most) {
    if (m_pendingLength + most > qsizetype(m_pending.size()))
        m_pending.resize(size_t(std::max<qsizetype>(2 * (m_pendingLength + most), 512)));
    return m_pending.data() + m_pendingLength;
}

// Adds one field of exactly the given width and silently cuts what does not fit; values that must
// not be cut go through identifier or amountField. "123" right-justified in 5 with fill 0 gives
// "00123".
void clsPaymentDTA::stringField(QStringView text, int16_t width, QChar fill, bool left) {
    char16_t any = 0;
    // Or-ing the characters tells in one pass whether all are below 0x80 or below 0x100: a single
    // higher character leaves its high bit set.
    for (QChar c : text)
        any |= c.unicode();
    // The fill must convert to a single character, since the fill count is worked out in
    // characters of the finished field.
    if (!m_latin1Mapped || any >= 0x100 || fill.unicode() >= 0x100 ||
        m_latin1[fill.unicode()].length != 1) {
        convertedField(text, width, fill, left);
        return;
    }
    // Laid out as the record buffer lays out a field: the part of the value that fits its
    // width is converted (a left-justified value loses its end, a right-justified one its
    // beginning), the fill added, and the converted field cut to the width.
    const qsizetype taken = std::min<qsizetype>(text.size(), width);
    const qsizetype fillCount = width - taken;
    // Room for the worst case, in which each character taken becomes two. With 24 characters taken
    // for a width of 24 and three of them doubling, 27 are written here and only 24 are counted
    // below.
    char16_t* const begin = pendingRoom(2 * taken + fillCount);
    char16_t* out = begin;
    const char16_t filler = m_latin1[fill.unicode()].first;
    if (!left)
        out = clsRecordBuffer::FillRun(out, fillCount, filler);
    const char16_t* from = reinterpret_cast<const char16_t*>(text.data());
    if (!left)
        from += text.size() - taken;
    // Plain ASCII needs no length check per character, provided the table maps it one to one.
    if (any < 0x80 && m_asciiSingle) {
        for (qsizetype i = 0; i < taken; ++i)
            out[i] = m_ascii[from[i]];
        out += taken;
    } else {
        for (qsizetype i = 0; i < taken; ++i) {
            const Mapped& to = m_latin1[from[i]];
            *out++ = to.first;
            if (to.length == 2)
                *out++ = to.second;
        }
    }
    if (left)
        out = clsRecordBuffer::FillRun(out, fillCount, filler);
    // Every character became at least one: the field is never short.
    m_pendingLength += std::min<qsizetype>(out - begin, width);
}

// The long way for text outside Latin-1: the field buffer converts and lays it out, and the result
// is copied behind the pending characters. A refusal is thrown, which trapped turns into the
// failure text of the record.
void clsPaymentDTA::convertedField(QStringView text, int16_t width, QChar fill, bool left) {
    m_fieldBuffer->Clear();
    if (!m_fieldBuffer->WriteString(text.toString(), width, QString(fill), left ? 1 : 0))
        throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    std::copy_n(reinterpret_cast<const char16_t*>(m_fieldBuffer->Buffer().constData()), width,
                pendingRoom(width));
    m_pendingLength += width;
}

// Tells whether the converted text keeps within the width. The table can only give a quick yes; if
// its count is too long or a character lies outside Latin-1, the field buffer decides.
bool clsPaymentDTA::fits(const QString& text, int16_t width, QChar fill, bool left) const {
    if (m_latin1Mapped) {
        qsizetype length = 0;
        char16_t any = 0;
        for (QChar c : text) {
            any |= c.unicode();
            length += c.unicode() < 0x100 ? m_latin1[c.unicode()].length : 2;
        }
        if (any < 0x100 && length <= width)
            return true;
    }
    return m_fieldBuffer->Fits(text, width, QString(fill), left ? 1 : 0);
}

// For values that name an account, a bank, a reference or a currency. Unlike stringField it
// refuses a value instead of cutting it, because a shortened number could name something else.
void clsPaymentDTA::identifier(const QString& text, int16_t width, QChar fill, bool left,
                               int16_t field, const char* english) {
    if (!fits(text, width, fill, left))
        throw FieldOverflow(fieldName(field, english), text, width);
    // A full-width digit or a letter of another script would be written as a blank: the file
    // would name another account or bank, or none.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // A real blank is allowed; any other Latin-1 character passes only if the character set
        // does not turn it into a blank.
        if (u == u' ' || (u < 0x100 && m_latin1[u].first != u' '))
            continue;
        if (u >= 0x100) {
            // Outside Latin-1 the table has no entry, so the converter is asked for this one
            // character; a result other than a blank is accepted.
            static const clsConvertECM6 charset;
            if (charset.Convert(text.mid(i, 1)) != kBlank)
                continue;
        }
        throw AppError(
            0, writerText(20061,
                          "The %1 \"%2\" holds the character %3, which a DTA file "
                          "cannot carry; the file would name another value.",
                          {fieldName(field, english), text, BoxRule::DescribeCharacter(text, i)}));
    }
    stringField(text, width, fill, left);
}

// Right-justified with leading zeros. A value with too many digits loses its first ones, 100000 in
// 5 digits becoming 00000, so the range must be checked beforehand, as trapped does for the
// running number.
void clsPaymentDTA::number(int64_t value, int16_t width) {
    // The longest 64-bit value, the smallest negative one, takes 20 characters.
    char16_t text[24];
    stringField(clsRecordBuffer::DecimalText(value, text), width, u'0', false);
}

// Keeps the last date text of a field, as consecutive payments often share their dates. Validity,
// being the zero date and the day form the key; a change in the time of day alone reuses the text.
void clsPaymentDTA::dateField(CachedDate& cache, const QDateTime& date) {
    const bool valid = date.isValid();
    const bool zero = valid && date == zeroDate();
    const QDate day = valid ? date.date() : QDate();
    if (!cache.known || cache.valid != valid || cache.zero != zero || cache.day != day) {
        cache.text = clsRecordBuffer::DateText(date);
        cache.valid = valid;
        cache.zero = zero;
        cache.day = day;
        cache.known = true;
    }
    stringField(cache.text, 6, u' ', false);
}

// Two widths are at work: the text may have at most width characters, while the field takes as
// many as the format. For 12 digits in CHF, 999999999.99 has 12 characters and fits into a field
// of 15, whereas 1000000000.00 has 13 and is refused.
void clsPaymentDTA::amountField(Currency amount, const QString& format, int16_t width,
                                int16_t field, const char* english) {
    const QString text = m_buffer->AmountText(amount, format);
    if (text.size() > width)
        throw FieldOverflow(fieldName(field, english), text, width);
    // The field is as wide as the format (this buffer keeps its decimal separator).
    stringField(text, int16_t(format.size()), u' ', true);
}

void clsPaymentDTA::endSegment() {
    padSegment();
    flushPending();
}

void clsPaymentDTA::padSegment() {
    // As the buffer's Fill: blanks to the end of the segment, never past the record's capacity.
    const qsizetype length = m_buffer->Buffer().size() + m_pendingLength;
    const qsizetype size = m_buffer->RecordSize();
    // A length already on a segment boundary, zero included, gets no blanks. The first segment of
    // an 826 record holds 117 characters, so 11 blanks bring it to 128.
    if (size > 0 && length % size != 0) {
        const qsizetype target =
            std::min<qsizetype>(m_buffer->Capacity(), size * (length / size + 1));
        if (target > length) {
            std::fill_n(pendingRoom(target - length), target - length, u' ');
            m_pendingLength += target - length;
        }
    }
}

bool clsPaymentDTA::WriteRecordType(int16_t vnRecordType) {
    number(vnRecordType, 2);
    return flushPending();
}

// Writes straight into the record buffer, so Create must have succeeded. An identifier that does
// not fit leaves here as an exception; only the WriteTransaction methods catch it, in trapped.
bool clsPaymentDTA::WriteDTAReferenceNr(const QString& rstrMediaSenderId, int32_t vlTransactionNr) {
    identifier(rstrMediaSenderId, 5, u' ', true, 20025, "order identification");
    number(vlTransactionNr, 11);
    return flushPending();
}

// The width includes the three characters of "/C/": 27 leaves 24 for the account. The account is
// refused by exception if it is too long.
bool clsPaymentDTA::WriteAccount(const QString& rstrAccountNr, int16_t vnWidth) {
    stringField(u"/C/", 3, u' ', true);
    identifier(rstrAccountNr, int16_t(vnWidth - 3), u' ', true, 20020, "account number");
    return flushPending();
}

// Only stores the values. WriteTransaction826 replaces the value date and the currency with its
// own.
void clsPaymentDTA::Money(const QDateTime& vdtValuta, const QString& rstrCurrencyCode,
                          Currency vcAmount, Currency vcExchangeRate) {
    m_valuta = vdtValuta;
    m_currencyCode = rstrCurrencyCode;
    m_amount = vcAmount;
    m_exchangeRate = vcExchangeRate;
}

// The clearing number is kept apart from the party because it belongs to the record header, while
// the account goes into the first segment and the lines into the second.
void clsPaymentDTA::Debitor(const QString& rstrClearingNr, const QString& rstrAccountNr,
                            const QString& rstrAddress1, const QString& rstrAddress2,
                            const QString& rstrAddress3, const QString& rstrAddress4) {
    m_clearingNr = rstrClearingNr;
    m_debitor = Party{rstrAccountNr, {rstrAddress1, rstrAddress2, rstrAddress3, rstrAddress4}};
}

void clsPaymentDTA::Creditor(const QString& rstrAccountNr, const QString& rstrAddress1,
                             const QString& rstrAddress2, const QString& rstrAddress3,
                             const QString& rstrAddress4) {
    m_creditor = Party{rstrAccountNr, {rstrAddress1, rstrAddress2, rstrAddress3, rstrAddress4}};
}

// An empty account makes WriteTransaction827 leave this party out; WriteTransaction830 writes its
// segment either way.
void clsPaymentDTA::FinalCreditor(const QString& rstrAccountNr, const QString& rstrAddress1,
                                  const QString& rstrAddress2, const QString& rstrAddress3,
                                  const QString& rstrAddress4) {
    m_finalCreditor =
        Party{rstrAccountNr, {rstrAddress1, rstrAddress2, rstrAddress3, rstrAddress4}};
}

// Four lines of nothing but blanks count as no message, and the record then has no segment for
// them.
void clsPaymentDTA::Message(const QString& rstrMessage1, const QString& rstrMessage2,
                            const QString& rstrMessage3, const QString& rstrMessage4) {
    m_message = {rstrMessage1, rstrMessage2, rstrMessage3, rstrMessage4};
}

void clsPaymentDTA::Instruction(const QString& rstrInstruction1, const QString& rstrInstruction2,
                                const QString& rstrInstruction3, const QString& rstrInstruction4) {
    m_instruction = {rstrInstruction1, rstrInstruction2, rstrInstruction3, rstrInstruction4};
}

// Forgets the payment but not the file: order, sender, build day, running number and total stay.
// WriteTransaction890 relies on this when it clears the payment before printing the total.
void clsPaymentDTA::Clear() {
    m_transactionId = 0;
    m_processingDay = QDateTime();
    m_salaryAccount = false;
    m_valuta = QDateTime();
    m_amount = Currency();
    m_exchangeRate = Currency();
    m_clearingNr.clear();
    m_clearingNrCreditor.clear();
    m_referenceNr.clear();
    m_checkSumRefNr.clear();
    m_bookingText.clear();
    m_accountType.clear();
    m_currencyCode.clear();
    m_debitor = Party();
    m_creditor = Party();
    m_finalCreditor = Party();
    m_message = {};
    m_instruction = {};
}

// Has to run before the first field of a record: it also discards what a record that failed
// halfway left behind. The header starts without processing date and salary mark, so a transaction
// that needs them sets them afterwards; 830 and 832 do not, and their date reads 000000.
void clsPaymentDTA::ResetRecord() {
    m_buffer->Clear();
    m_pendingLength = 0;
    m_headerProcessingDate = QDateTime();
    m_headerClearingCreditor = m_clearingNrCreditor;
    m_headerSalary = false;
}

// Runs after the record is laid out, since the header prints the number before it is raised. Two
// CHF payments of 10.004 print as 10.00 each and add 20.00 to the total, not 20.008. Amounts of
// different currencies are added as plain numbers.
void clsPaymentDTA::CountRecord() {
    ++m_entrySequenceNr;
    // The amount as its field shows it, so the total record agrees with the records.
    m_total += m_amount.rounded(amountDecimals(m_currencyCode));
}

bool clsPaymentDTA::WriteRecordToFile() {
    // After the converter every character is ASCII: one byte each.
    m_lastRecord = m_buffer->Buffer().toLatin1();
    if (!m_file->write(m_lastRecord)) {
        m_lastErrorDescription = m_file->errorString();
        return false;
    }
    return true;
}

bool clsPaymentDTA::IsTextEmpty(const std::array<QString, 4>& lines) {
    for (const QString& line : lines) {
        if (!QStringView(line).trimmed().isEmpty())
            return false;
    }
    return true;
}

// Writes the header fields that follow the segment number. The first 41 characters, up to the
// sender, come from a kept prefix if all its key values match; the running number, the transaction
// type and the marks are laid out afresh each time.
void clsPaymentDTA::WriteDTAHeader() {
    // The fields up to the sender are the same in most records: kept once built.
    const bool zero = isUnsetDate(m_headerProcessingDate);
    const QDate day = zero ? QDate() : m_headerProcessingDate.date();
    const HeaderPrefix* found = nullptr;
    for (const HeaderPrefix& prefix : m_headerPrefixes) {
        if (prefix.known && prefix.zero == zero && prefix.day == day &&
            prefix.clearingCreditor == m_headerClearingCreditor &&
            prefix.clearingNr == m_clearingNr && prefix.senderId == m_senderId) {
            found = &prefix;
            break;
        }
    }
    if (found) {
        std::copy_n(found->text.data(), found->length, pendingRoom(found->length));
        m_pendingLength += found->length;
    } else {
        HeaderPrefix& prefix = m_headerPrefixes[m_nextHeaderPrefix];
        // The slot stays unmatched if an identifier below throws, so a refused value is checked
        // again in the next record rather than taken from the store.
        prefix.known = false;
        // A position, not a pointer, because adding fields may move m_pending.
        const qsizetype start = m_pendingLength;
        if (zero)
            stringField(u"000000", 6, u'0', false);
        else
            dateField(m_processingText, m_headerProcessingDate);
        identifier(m_headerClearingCreditor, 12, u' ', true, 20023, "clearing number");
        number(0, 5);
        dateField(m_buildDayText, m_buildDay);
        identifier(m_clearingNr, 7, u' ', true, 20023, "clearing number");
        identifier(m_senderId, 5, u' ', true, 20024, "sender identification");
        const qsizetype length = m_pendingLength - start;
        if (length <= qsizetype(prefix.text.size())) {
            std::copy_n(m_pending.data() + start, length, prefix.text.data());
            prefix.length = length;
            prefix.zero = zero;
            prefix.day = day;
            prefix.clearingCreditor = m_headerClearingCreditor;
            prefix.clearingNr = m_clearingNr;
            prefix.senderId = m_senderId;
            prefix.known = true;
            // The slots are reused in turn, so a new prefix displaces the one stored longest ago.
            m_nextHeaderPrefix = (m_nextHeaderPrefix + 1) % m_headerPrefixes.size();
        }
    }
    number(m_entrySequenceNr, 5);
    number(m_transactionType, 3);
    stringField(m_headerSalary ? u"1" : u"0", 1, u'0', true);
    stringField(u"0", 1, u'0', true);
}

void clsPaymentDTA::WriteMoneyBlock(int digits) {
    dateField(m_valutaText, m_valuta);
    identifier(m_currencyCode, 3, u' ', true, 20026, "currency");
    // The amount field is n characters wide; the format only pads it with blanks.
    amountField(m_amount, amountFormat(digits, m_currencyCode), int16_t(digits), 20022, "amount");
}

// Segment 01 of a payment: header, reference, debit account and money. The order identification
// and the transaction number together form the 16 character reference.
void clsPaymentDTA::WriteFirstSegment(int digits) {
    number(1, 2);
    WriteDTAHeader();
    identifier(m_orderId, 5, u' ', true, 20025, "order identification");
    number(m_transactionId, 11);
    identifier(m_debitor.accountNr, 24, u' ', true, 20020, "account number");
    WriteMoneyBlock(digits);
    endSegment();
}

void clsPaymentDTA::writeLines(const std::array<QString, 4>& lines, int16_t width) {
    for (const QString& line : lines)
        textField(line, width);
}

// Writes segment 02 with the debtor's lines and the booking text; rateField puts 12 blanks before
// them. With lines of 24 that makes 2 + 12 + 4 x 24 + 16 = 126 characters and 2 blanks of padding.
void clsPaymentDTA::WriteDebitorSegment(int16_t width, bool rateField) {
    // The same for every payment of a debit account and booking text: kept once built.
    constexpr qsizetype kSegment = qsizetype(std::tuple_size_v<decltype(DebitorSegment::text)>);
    const qsizetype before = m_buffer->Buffer().size();
    const bool whole = m_pendingLength == 0 && m_buffer->RecordSize() == kSegment &&
                       before % kSegment == 0 && before + kSegment <= m_buffer->Capacity();
    // A kept image is a complete segment, so it may be used only at a segment boundary, with
    // nothing pending and room for all of it.
    if (whole) {
        for (const DebitorSegment& segment : m_debitorSegments) {
            if (segment.known && segment.width == width && segment.rateField == rateField &&
                segment.justify == m_justify && segment.lines == m_debitor.lines &&
                segment.bookingText == m_bookingText) {
                std::copy_n(segment.text.data(), kSegment, pendingRoom(kSegment));
                m_pendingLength = kSegment;
                flushPending();
                return;
            }
        }
    }
    number(2, 2);
    if (rateField)
        stringField(QStringView(), 12, u' ', true);
    writeLines(m_debitor.lines, width);
    textField(m_bookingText, 16);
    padSegment();
    // Stored only if exactly one segment came out; the text must be taken before flushPending
    // empties the pending characters.
    if (whole && m_pendingLength == kSegment) {
        DebitorSegment& segment = m_debitorSegments[m_nextDebitorSegment];
        m_nextDebitorSegment = (m_nextDebitorSegment + 1) % m_debitorSegments.size();
        std::copy_n(m_pending.data(), kSegment, segment.text.data());
        segment.width = width;
        segment.rateField = rateField;
        segment.justify = m_justify;
        segment.lines = m_debitor.lines;
        segment.bookingText = m_bookingText;
        segment.known = true;
    }
    flushPending();
}

// accountWidth includes the "/C/": the 12 that transaction 826 passes allows an account of 9
// characters.
void clsPaymentDTA::WriteAccountAddress(const Party& party, int16_t accountWidth,
                                        int16_t lineWidth) {
    stringField(u"/C/", 3, u' ', true);
    identifier(party.accountNr, int16_t(accountWidth - 3), u' ', true, 20020, "account number");
    writeLines(party.lines, lineWidth);
}

void clsPaymentDTA::WriteTextSegment(int16_t number, const std::array<QString, 4>& lines,
                                     int16_t width) {
    // The parameter hides the method of the same name, hence the explicit this.
    this->number(number, 2);
    writeLines(lines, width);
    endSegment();
}

// The frame of every record written to the file: it checks the state, runs the body that lays out
// the segments, then flushes, counts and writes. If the body throws, neither the file nor the
// running number and total have changed, and the reason is in m_lastErrorDescription. The total
// record passes payment as false, so a file with the full number of payments can still be closed.
template <typename F> bool clsPaymentDTA::trapped(F&& body, bool payment) {
    m_lastErrorDescription.clear();
    if (!m_buffer || !m_file) {
        m_lastErrorDescription = writerText(20014, "The DTA file is not open.");
        return false;
    }
    // Numbers past 99999 would wrap to 00000.
    if (payment && m_entrySequenceNr > MaxPayments) {
        m_lastErrorDescription = MaxPaymentsText(m_entrySequenceNr);
        return false;
    }
    // A record that cannot be built fails alone; the caller abandons the file.
    try {
        body();
        flushPending();
        CountRecord();
        return WriteRecordToFile();
    } catch (const FieldOverflow& e) {
        // The overflow text stands alone, without an error number in front.
        m_lastErrorDescription = e.Description;
    } catch (const AppError& e) {
        m_lastErrorDescription = QStringLiteral("Error %1. %2").arg(e.Number).arg(e.Description);
    } catch (const std::exception& e) {
        m_lastErrorDescription = QString::fromLocal8Bit(e.what());
    }
    return false;
}

bool clsPaymentDTA::WriteTransaction826() {
    return trapped([this] {
        ResetRecord();
        m_transactionType = 826;
        m_headerProcessingDate = m_processingDay;
        m_headerSalary = m_salaryAccount;
        // This record carries no value date and is always in CHF. The currency must be set before
        // the first segment, as it selects the amount format and later the rounding in
        // CountRecord.
        m_valuta = QDateTime();
        m_currencyCode = QStringLiteral("CHF");
        WriteFirstSegment(12);
        WriteDebitorSegment(20, false);
        number(3, 2);
        WriteAccountAddress(m_creditor, 12, 20);
        // Both branches fill 27 characters, so the check digits that follow keep their place:
        // either a reference of 27, or one of 15 and 12 blanks. A reference 123456789 in the
        // shorter form becomes 000000123456789.
        if (m_creditor.accountNr.startsWith(QStringLiteral("01"))) {
            identifier(m_referenceNr, 27, u'0', false, 20021, "reference number");
        } else {
            identifier(m_referenceNr, 15, u'0', false, 20021, "reference number");
            stringField(QStringView(), 12, u' ', true);
        }
        identifier(m_checkSumRefNr, 5, u' ', true, 20021, "reference number");
        endSegment();
    });
}

bool clsPaymentDTA::WriteTransaction827() {
    return trapped([this] {
        ResetRecord();
        m_transactionType = 827;
        m_headerProcessingDate = m_processingDay;
        m_headerSalary = m_salaryAccount;
        WriteFirstSegment(12);
        WriteDebitorSegment(24, false);
        number(3, 2);
        WriteAccountAddress(m_creditor, kDomesticAccountWidth, 24);
        endSegment();
        if (!IsTextEmpty(m_message))
            WriteTextSegment(4, m_message, 28);
        // Segment numbers are fixed by content, not counted: without a message, segment 05
        // directly follows 03.
        if (!m_finalCreditor.accountNr.isEmpty()) {
            number(5, 2);
            WriteAccountAddress(m_finalCreditor, kDomesticAccountWidth, 24);
            endSegment();
        }
    });
}

bool clsPaymentDTA::WriteTransaction830() {
    return trapped([this] {
        ResetRecord();
        m_transactionType = 830;
        WriteFirstSegment(15);
        WriteDebitorSegment(24, true);
        number(3, 2);
        // An empty account type is written as D, through the fill character.
        stringField(m_accountType, 1, u'D', true);
        WriteAccountAddress(m_creditor, kForeignAccountWidth, 24);
        endSegment();
        number(4, 2);
        WriteAccountAddress(m_finalCreditor, kForeignAccountWidth, 24);
        endSegment();
        if (!IsTextEmpty(m_message))
            WriteTextSegment(5, m_message, 30);
        // The instruction keeps number 06 even if segment 05 was left out.
        if (!IsTextEmpty(m_instruction))
            WriteTextSegment(6, m_instruction, 30);
    });
}

bool clsPaymentDTA::WriteTransaction832() {
    return trapped([this] {
        ResetRecord();
        m_transactionType = 832;
        WriteFirstSegment(15);
        WriteDebitorSegment(24, true);
        number(3, 2);
        WriteAccountAddress(m_creditor, kForeignAccountWidth, 24);
        endSegment();
        if (!IsTextEmpty(m_message))
            WriteTextSegment(4, m_message, 30);
        if (!IsTextEmpty(m_instruction))
            WriteTextSegment(5, m_instruction, 30);
    });
}

// Fails in every case, without touching the file, the running number or the total.
bool clsPaymentDTA::WriteTransaction836() {
    m_lastErrorDescription.clear();
    if (m_buffer) {
        ResetRecord();
        m_transactionType = 836;
        m_headerProcessingDate = m_processingDay;
        m_headerSalary = m_salaryAccount;
    }
    // No DTA record exists for IPI payments; reporting one as written would mark a payment
    // transmitted that the bank never receives.
    m_lastErrorDescription = writerText(20015, "IPI payments cannot be written into a DTA file.");
    return false;
}

// Must come after the last payment. Clear empties the payment's data, so the header shows blank
// clearing numbers and CountRecord adds a zero amount; the next payment would have to be set anew.
bool clsPaymentDTA::WriteTransaction890() {
    const auto total = [this] {
        Clear();
        ResetRecord();
        m_transactionType = 890;
        m_headerProcessingDate = QDateTime();
        m_headerClearingCreditor.clear();
        number(1, 2);
        WriteDTAHeader();
        // The total field is 16 characters wide.
        amountField(m_total, QStringLiteral("###############0.000"), 16, 20027,
                    "total of the file");
        endSegment();
    };
    return trapped(total, false);
}

// trapped passes the running number the refused payment would have had, so there the text counts
// the payments up to that one.
QString clsPaymentDTA::MaxPaymentsText(int64_t vlPayments) {
    return writerText(20062,
                      "The order holds %1 payments; a DTA file numbers its records with five "
                      "digits and holds at most %2 payments. Split the order.",
                      {QString::number(vlPayments), QString::number(MaxPayments)});
}

// Like the other steps that report success, it returns false without a file and then leaves the
// error text as it was; a failure of the file itself replaces that text.
bool clsPaymentDTA::StartSync() {
    if (!m_file)
        return false;
    if (!m_file->startSync()) {
        m_lastErrorDescription = m_file->errorString();
        return false;
    }
    return true;
}

bool clsPaymentDTA::FinishPending() {
    if (!m_file)
        return false;
    if (!m_file->finishPending()) {
        m_lastErrorDescription = m_file->errorString();
        return false;
    }
    return true;
}

// Without a file the result is false and rprint is not touched.
bool clsPaymentDTA::PendingFingerprint(DiskNames::Fingerprint* rprint) const {
    return m_file && m_file->pendingFingerprint(rprint);
}

// Puts the finished file in place; per the order of the transfer this comes after the database
// commit, so FinishPending has to succeed before that commit.
bool clsPaymentDTA::Publish() {
    if (!m_file)
        return false;
    if (!m_file->publish()) {
        m_lastErrorDescription = m_file->errorString();
        return false;
    }
    return true;
}

void clsPaymentDTA::KeepPending() {
    if (m_file)
        m_file->keepPending();
}

bool clsPaymentDTA::Finish() {
    if (!m_file)
        return false;
    if (!m_file->finish()) {
        m_lastErrorDescription = m_file->errorString();
        return false;
    }
    return true;
}

void clsPaymentDTA::Confirm() {
    if (m_file)
        m_file->confirm();
}

// Without a file there is nothing to drop, which counts as success, so a caller can use it on any
// failure path.
bool clsPaymentDTA::Abandon() {
    return !m_file || m_file->abandon();
}
