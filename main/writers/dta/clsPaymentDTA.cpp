#include "clsPaymentDTA.h"

#include "AppError.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "Variant.h"
#include "WriterTexts.h"
#include "modResourceString.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

namespace {
const QString kBlank = QStringLiteral(" ");

bool isZeroDate(const QDateTime& date) {
    return !date.isValid() || date == Variant::zeroDate();
}

QString resText(int16_t number, const char* fallback) {
    const QString text = modResourceString::GetResText(number);
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

int amountDecimals(const QString& currencyCode) {
    return currencyCode == QStringLiteral("CHF") ? 2 : 3;
}

// "###########0.00" for n = 12 in CHF, "##############0.000" for n = 15 in another currency.
QString amountFormat(int digits, const QString& currencyCode) {
    return QString(digits - 1, u'#') + QStringLiteral("0.") +
           QString(amountDecimals(currencyCode), u'0');
}

const QString& fieldName(int16_t number, const char* english) {
    return writerName(number, english);
}
const QString& accountField() {
    return fieldName(20020, "account number");
}
} // namespace

clsPaymentDTA::clsPaymentDTA() = default;

clsPaymentDTA::~clsPaymentDTA() = default;

bool clsPaymentDTA::Create(const QString& rstrFilename, const QString& rstrSenderId,
                           const QString& rstrOrderId, const QDateTime& rdtBuildDay) {
    m_buffer.reset();
    auto file = std::make_unique<AtomicFileWriter>();
    if (!file->open(rstrFilename)) {
        const QFileInfo info(rstrFilename);
        const QString title = resText(1070, "Error");
        if (!info.absoluteDir().exists()) {
            MQLGlobal::ShowMessage(title, resText(1710, "Invalid file path!"),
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
    m_file = std::move(file);
    m_orderId = rstrOrderId;
    m_buildDay = rdtBuildDay;
    m_senderId = rstrSenderId;
    m_entrySequenceNr = 1;
    m_total = Currency();
    m_buffer = std::make_unique<clsRecordBuffer>();
    m_buffer->Create(128, 6);
    return true;
}

bool clsPaymentDTA::writeField(const QString& text, int16_t width) {
    return m_buffer->WriteString(text, width, kBlank, m_justify);
}

bool clsPaymentDTA::WriteRecordType(int16_t vnRecordType) {
    return m_buffer->WriteInteger(vnRecordType, 2);
}

bool clsPaymentDTA::WriteDTAReferenceNr(const QString& rstrMediaSenderId, int32_t vlTransactionNr) {
    if (!m_buffer->WriteIdentifier(rstrMediaSenderId, 5, kBlank, 1,
                                   fieldName(20025, "order identification")))
        return false;
    return m_buffer->WriteLong(vlTransactionNr, 11);
}

bool clsPaymentDTA::WriteAccount(const QString& rstrAccountNr, int16_t vnWidth) {
    if (!m_buffer->WriteString(QStringLiteral("/C/"), 3, kBlank, 1))
        return false;
    return m_buffer->WriteIdentifier(rstrAccountNr, int16_t(vnWidth - 3), kBlank, 1,
                                     accountField());
}

void clsPaymentDTA::Money(const QDateTime& vdtValuta, const QString& rstrCurrencyCode,
                          Currency vcAmount, Currency vcExchangeRate) {
    m_valuta = vdtValuta;
    m_currencyCode = rstrCurrencyCode;
    m_amount = vcAmount;
    m_exchangeRate = vcExchangeRate;
}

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

void clsPaymentDTA::FinalCreditor(const QString& rstrAccountNr, const QString& rstrAddress1,
                                  const QString& rstrAddress2, const QString& rstrAddress3,
                                  const QString& rstrAddress4) {
    m_finalCreditor =
        Party{rstrAccountNr, {rstrAddress1, rstrAddress2, rstrAddress3, rstrAddress4}};
}

void clsPaymentDTA::Message(const QString& rstrMessage1, const QString& rstrMessage2,
                            const QString& rstrMessage3, const QString& rstrMessage4) {
    m_message = {rstrMessage1, rstrMessage2, rstrMessage3, rstrMessage4};
}

void clsPaymentDTA::Instruction(const QString& rstrInstruction1, const QString& rstrInstruction2,
                                const QString& rstrInstruction3, const QString& rstrInstruction4) {
    m_instruction = {rstrInstruction1, rstrInstruction2, rstrInstruction3, rstrInstruction4};
}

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

void clsPaymentDTA::ResetRecord() {
    m_buffer->Clear();
    m_headerProcessingDate = QDateTime();
    m_headerClearingCreditor = m_clearingNrCreditor;
    m_headerSalary = false;
}

void clsPaymentDTA::CountRecord() {
    ++m_entrySequenceNr;
    // The amount as its field shows it, so the total record agrees with the records.
    m_total += m_amount.rounded(amountDecimals(m_currencyCode));
}

bool clsPaymentDTA::WriteRecordToFile() {
    // After the converter every character is ASCII: one byte each.
    if (!m_file->write(m_buffer->Buffer().toLatin1())) {
        m_lastErrorDescription = m_file->errorString();
        return false;
    }
    return true;
}

bool clsPaymentDTA::IsTextEmpty(const std::array<QString, 4>& lines) {
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty())
            return false;
    }
    return true;
}

void clsPaymentDTA::WriteDTAHeader() {
    if (isZeroDate(m_headerProcessingDate))
        m_buffer->WriteString(QStringLiteral("000000"), 6, QStringLiteral("0"), 0);
    else
        m_buffer->WriteDate(m_headerProcessingDate);
    const QString clearing = fieldName(20023, "clearing number");
    m_buffer->WriteIdentifier(m_headerClearingCreditor, 12, kBlank, 1, clearing);
    m_buffer->WriteInteger(0, 5);
    m_buffer->WriteDate(m_buildDay);
    m_buffer->WriteIdentifier(m_clearingNr, 7, kBlank, 1, clearing);
    m_buffer->WriteIdentifier(m_senderId, 5, kBlank, 1, fieldName(20024, "sender identification"));
    m_buffer->WriteLong(m_entrySequenceNr, 5);
    m_buffer->WriteLong(m_transactionType, 3);
    m_buffer->WriteBoolean(m_headerSalary);
    m_buffer->WriteBoolean(false);
}

void clsPaymentDTA::WriteMoneyBlock(int digits) {
    m_buffer->WriteDate(m_valuta);
    m_buffer->WriteIdentifier(m_currencyCode, 3, kBlank, 1, fieldName(20026, "currency"));
    // The amount field is n characters wide; the format only pads it with blanks.
    m_buffer->WriteAmountField(m_amount, amountFormat(digits, m_currencyCode), int16_t(digits),
                               fieldName(20022, "amount"));
}

void clsPaymentDTA::WriteFirstSegment(int digits) {
    WriteRecordType(1);
    WriteDTAHeader();
    WriteDTAReferenceNr(m_orderId, m_transactionId);
    m_buffer->WriteIdentifier(m_debitor.accountNr, 24, kBlank, 1, accountField());
    WriteMoneyBlock(digits);
    m_buffer->Fill();
}

void clsPaymentDTA::writeLines(const std::array<QString, 4>& lines, int16_t width) {
    for (const QString& line : lines)
        writeField(line, width);
}

void clsPaymentDTA::WriteDebitorSegment(int16_t width, bool rateField) {
    WriteRecordType(2);
    if (rateField)
        writeField(QString(), 12);
    writeLines(m_debitor.lines, width);
    writeField(m_bookingText, 16);
    m_buffer->Fill();
}

void clsPaymentDTA::WriteAccountAddress(const Party& party, int16_t accountWidth,
                                        int16_t lineWidth) {
    WriteAccount(party.accountNr, accountWidth);
    writeLines(party.lines, lineWidth);
}

void clsPaymentDTA::WriteTextSegment(int16_t number, const std::array<QString, 4>& lines,
                                     int16_t width) {
    WriteRecordType(number);
    writeLines(lines, width);
    m_buffer->Fill();
}

template <typename F> bool clsPaymentDTA::trapped(F&& body) {
    m_lastErrorDescription.clear();
    if (!m_buffer || !m_file) {
        m_lastErrorDescription = writerText(20014, "The DTA file is not open.");
        return false;
    }
    // A record that cannot be built fails alone; the caller abandons the file.
    try {
        body();
        CountRecord();
        return WriteRecordToFile();
    } catch (const FieldOverflow& e) {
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
        m_valuta = QDateTime();
        m_currencyCode = QStringLiteral("CHF");
        WriteFirstSegment(12);
        WriteDebitorSegment(20, false);
        WriteRecordType(3);
        WriteAccountAddress(m_creditor, 12, 20);
        const QString reference = fieldName(20021, "reference number");
        if (m_creditor.accountNr.startsWith(QStringLiteral("01"))) {
            m_buffer->WriteIdentifier(m_referenceNr, 27, QStringLiteral("0"), 0, reference);
        } else {
            m_buffer->WriteIdentifier(m_referenceNr, 15, QStringLiteral("0"), 0, reference);
            writeField(QString(), 12);
        }
        m_buffer->WriteIdentifier(m_checkSumRefNr, 5, kBlank, 1, reference);
        m_buffer->Fill();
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
        WriteRecordType(3);
        WriteAccountAddress(m_creditor, 30, 24);
        m_buffer->Fill();
        if (!IsTextEmpty(m_message))
            WriteTextSegment(4, m_message, 28);
        if (!m_finalCreditor.accountNr.isEmpty()) {
            WriteRecordType(5);
            WriteAccountAddress(m_finalCreditor, 30, 24);
            m_buffer->Fill();
        }
    });
}

bool clsPaymentDTA::WriteTransaction830() {
    return trapped([this] {
        ResetRecord();
        m_transactionType = 830;
        WriteFirstSegment(15);
        WriteDebitorSegment(24, true);
        WriteRecordType(3);
        m_buffer->WriteString(m_accountType, 1, QStringLiteral("D"), 1);
        WriteAccountAddress(m_creditor, 24, 24);
        m_buffer->Fill();
        WriteRecordType(4);
        WriteAccountAddress(m_finalCreditor, 24, 24);
        m_buffer->Fill();
        if (!IsTextEmpty(m_message))
            WriteTextSegment(5, m_message, 30);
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
        WriteRecordType(3);
        WriteAccountAddress(m_creditor, 24, 24);
        m_buffer->Fill();
        if (!IsTextEmpty(m_message))
            WriteTextSegment(4, m_message, 30);
        if (!IsTextEmpty(m_instruction))
            WriteTextSegment(5, m_instruction, 30);
    });
}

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

bool clsPaymentDTA::WriteTransaction890() {
    return trapped([this] {
        Clear();
        ResetRecord();
        m_transactionType = 890;
        m_headerProcessingDate = QDateTime();
        m_headerClearingCreditor.clear();
        WriteRecordType(1);
        WriteDTAHeader();
        // The total field is 16 characters wide.
        m_buffer->WriteAmountField(m_total, QStringLiteral("###############0.000"), 16,
                                   fieldName(20027, "total of the file"));
        m_buffer->Fill();
    });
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

void clsPaymentDTA::Abandon() {
    if (m_file)
        m_file->abandon();
}
