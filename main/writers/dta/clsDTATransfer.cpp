#include "clsDTATransfer.h"

#include "AppError.h"
#include "ESRReferenceCheck.h"
#include "ImportFileCheck.h"
#include "JetDatabase.h"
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
#include "clsPaymentDTA.h"
#include "clsRecordBuffer.h"
#include "frmProgress.h"
#include "modCheck.h"
#include "modCheckZipCity.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace {

QString resText(int16_t number, const char* fallback) {
    const QString text = modResourceString::GetResText(number);
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

QString zeroPadded(const QString& text, int width) {
    return (QString(width, u'0') + text).right(width);
}

bool isZeroDate(const QDateTime& date) {
    return !date.isValid() || date == Variant::zeroDate();
}

// The middle part of "NN-NNNNNN-N": from the fourth character, all but the last two.
QStringView middlePart(const QString& account) {
    if (account.size() < 5)
        throw AppError(5, writerText(20033, "Invalid postal account number \"%1\".", {account}));
    return QStringView(account).mid(3, account.size() - 5);
}

// The names of clsDTATransfer's columns, in their order.
const char* const kColumnNames[] = {
    "PAY_Id",
    "DEBBNK_ClearingNr",
    "DEB_AccountNr",
    "DEB_Name",
    "DEB_Address1",
    "DEB_Address2",
    "DEB_ZIP",
    "DEB_City",
    "PAY_Type",
    "PAY_SubType",
    "PAY_DueDate",
    "PAY_AmountCHF",
    "PAY_AmountFC",
    "PAY_AmountInCHF",
    "PAY_ReferenceNr",
    "PAY_Communication1",
    "PAY_Communication2",
    "PAY_Communication3",
    "PAY_Communication4",
    "PAY_Instruction1",
    "PAY_Instruction2",
    "PAY_Instruction3",
    "PAY_Instruction4",
    "PAY_Beneficiary1",
    "PAY_Beneficiary2",
    "PAY_Salary",
    "PAY_CurrencyCode",
    "CRE_PostAccountNr",
    "CRE_BankAccountNr",
    "CRE_Name",
    "CRE_Address1",
    "CRE_Address2",
    "CRE_ZIP",
    "CRE_City",
    "BOK_Text",
    "BNK_ClearingNr",
    "BNK_PostAccountNr",
    "BNK_Name",
    "BNK_Address1",
    "BNK_Address2",
    "BNK_ZIP",
    "BNK_City",
    "BNK_SWIFT",
};

// The rows of the order's payments from bank debit accounts.
const QString kPaymentsFrom = QStringLiteral(
    "FROM (Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN "
    "((Banks RIGHT JOIN Creditors ON Banks.BNK_Id = Creditors.CRE_BankId) INNER JOIN "
    "((Banks AS BanksDebitor INNER JOIN Debitors ON BanksDebitor.BNK_Id = Debitors.DEB_BankId) "
    "INNER JOIN "
    "(BookingTexts RIGHT JOIN Payments "
    "ON BookingTexts.BOK_Id = Payments.PAY_BookingTextId) "
    "ON Debitors.DEB_Id = Payments.PAY_DebitorId) "
    "ON Creditors.CRE_Id = Payments.PAY_CreditorId) "
    "ON SubOrders.SOD_Id = Payments.PAY_SubOrderId "
    "WHERE (ORD_Id=%1) And (Debitors.DEB_BankId Is Not Null) ");

const QString kPaymentsSql =
    QStringLiteral(
        "SELECT DISTINCTROW Payments.PAY_Id, BanksDebitor.BNK_ClearingNr as DEBBNK_ClearingNr, "
        "DEB_AccountNr, DEB_Name, DEB_Address1, DEB_Address2, DEB_ZIP, DEB_City, "
        "PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, "
        "PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_ReferenceNr, "
        "PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, "
        "PAY_Instruction1, PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, "
        "PAY_Beneficiary1, PAY_Beneficiary2, PAY_Salary, PAY_HostId, PAY_CurrencyCode, "
        "CRE_PostAccountNr, CRE_BankAccountNr, "
        "CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City,  "
        "BOK_Text, "
        "Banks.BNK_ClearingNr, Banks.BNK_PostAccountNr, Banks.BNK_Name, Banks.BNK_Address1, "
        "Banks.BNK_Address2, "
        "Banks.BNK_ZIP, Banks.BNK_City, Banks.BNK_SWIFT  ") +
    kPaymentsFrom + QStringLiteral("ORDER BY BanksDebitor.BNK_ClearingNr, PAY_DueDate;");

const QString kPaymentsCountSql = QStringLiteral("SELECT Count(*) AS N ") + kPaymentsFrom;

// The rows the writer marks: every payment of the order (those of postal debit accounts are
// left as they are, since they are not in the file).
const QString kMarkSql = QStringLiteral(
    "SELECT PAY_Id, PAY_HostId, PAY_State, PAY_DueDate FROM Payments WHERE PAY_SubOrderId IN "
    "(SELECT SOD_Id FROM SubOrders WHERE SOD_OrderId=%1);");

const QString kOrderSql = QStringLiteral(
    "SELECT DISTINCTROW ORD_State, ORD_TransmitDate, ORD_FileName FROM Orders WHERE ORD_Id=%1;");

// Closes the progress window however Transfer ends.
struct ProgressWindow {
    std::optional<frmProgress> window;
    explicit ProgressWindow(bool show) {
        if (show) {
            window.emplace();
            window->Execute(resText(1528, "Creating DTA file"), false);
        }
    }
    ~ProgressWindow() {
        if (window)
            window->close();
    }
    void setMax(int32_t max) {
        if (window)
            window->SetMax(max);
    }
    void setValue(int32_t value) {
        if (window)
            window->SetValue(value);
    }
};

} // namespace

clsDTATransfer::clsDTATransfer(clsDatabase* database) : m_database(database) {}

clsDTATransfer::~clsDTATransfer() = default;

QString clsDTATransfer::PaymentsSql(long orderId) {
    return kPaymentsSql.arg(orderId);
}

QString clsDTATransfer::FormatPostAccount(const QString& account) {
    const QStringView middle = middlePart(account);
    QString out(9 + 2, u'0');
    std::copy_n(account.constData(), 3, out.data());
    clsRecordBuffer::ZeroPaddedPart(out.data() + 3, account, middle, 6, 20036,
                                    "postal account number");
    std::copy_n(account.constData() + account.size() - 2, 2, out.data() + 9);
    return out;
}

QString clsDTATransfer::FormatESRParticipant(const QString& number) {
    if (number.startsWith(QStringLiteral("01"))) {
        const QStringView middle = middlePart(number);
        QString out(2 + 6 + 1, u'0');
        out[1] = u'1';
        clsRecordBuffer::ZeroPaddedPart(out.data() + 2, number, middle, 6, 20037,
                                        "ESR participant number");
        out[8] = number.back();
        return out;
    }
    QString out(9, u'0');
    clsRecordBuffer::ZeroPaddedPart(out.data(), number, number, 9, 20037, "ESR participant number");
    return out;
}

QString clsDTATransfer::GetCreditorClearing(const QString& clearingNr, const QString& account) {
    if (account.size() != 27)
        return clearingNr;
    for (QChar ch : account) {
        if (ch < u'0' || ch > u'9')
            return clearingNr;
    }
    if (!modCheck::HasValidCheckDigit(account))
        return clearingNr;
    const QString c = zeroPadded(clearingNr, 5);
    QString result = QStringLiteral("07") + c +
                     QString::number(modCheck::CheckDigitMod10(c + QStringLiteral("Y")));
    result += QString::number(modCheck::CheckDigitMod10(result + QStringLiteral("Z")));
    return result;
}

void clsDTATransfer::fail(const QString& reason, bool show) {
    m_lastFailure = reason;
    MLog::WriteLog(QStringLiteral("DTA file not written: ") + reason);
    if (show)
        MQLGlobal::ShowMessage(resText(1070, "Error"), reason, MQLGlobal::vbCritical,
                               MQLGlobal::vbOKOnly);
}

QDateTime clsDTATransfer::dueDate() {
    if (m_dueOverride.isValid())
        return m_dueOverride;
    return column(PAY_DueDate).toDate();
}

bool clsDTATransfer::OpenOrderRecordsets(int32_t orderId, long* payments) {
    const QString id = QString::number(orderId);
    Recordset count;
    if (!m_database->OpenRecordset(count, kPaymentsCountSql.arg(id), 4))
        return false;
    *payments = long(count->Value(0).toLong());
    count->Close();
    return m_database->OpenRecordset(m_order, kOrderSql.arg(id), 2);
}

bool clsDTATransfer::OpenPayments(int32_t orderId) {
    // Read once, front to back, inside the transaction that marks them: straight from the
    // statement, nothing kept but the current row.
    if (!m_database->OpenRecordset(m_payments, PaymentsSql(orderId), 8))
        return false;
    static_assert(std::size(kColumnNames) == size_t(ColumnCount));
    for (int i = 0; i < ColumnCount; ++i)
        m_columnIndex[size_t(i)] = m_payments->FieldIndex(QString::fromLatin1(kColumnNames[i]));
    return true;
}

const Variant& clsDTATransfer::column(Column which) {
    const int index = m_columnIndex[size_t(which)];
    if (index < 0) // raises the recordset's own error
        (void)m_payments->Value(QString::fromLatin1(kColumnNames[which]));
    return m_payments->ValueRef(index);
}

QString clsDTATransfer::text(Column which) {
    return column(which).toString();
}

QString clsDTATransfer::composeZipCity(Column zipColumn, Column cityColumn) {
    QString line;
    const int64_t value = column(zipColumn).toLong();
    modCheck::ComposeZipCity(line, int16_t(value >= INT16_MIN && value <= INT16_MAX ? value : 0),
                             text(cityColumn));
    return line;
}

QString clsDTATransfer::placeLine(Column zipColumn, Column cityColumn) {
    const Variant zip = column(zipColumn);
    if (zip.isNull() || zip.isEmpty() || zip.toLong() == 0)
        return text(cityColumn);
    return QString::number(zip.toLong()) + u' ' + text(cityColumn);
}

QString clsDTATransfer::payee() {
    return PayeeName(text(PAY_Beneficiary1), text(CRE_Name));
}

QString clsDTATransfer::account(Column which) {
    return RequireCheckedAccount(text(which), payee());
}

void clsDTATransfer::SetMoney(const QDateTime& valuta, Currency amount) {
    RequireCents(amount, payee());
    RequirePayableAmount(text(PAY_CurrencyCode), amount, payee());
    m_builder->Money(valuta, text(PAY_CurrencyCode), amount, Currency());
}

void clsDTATransfer::setDebitorAndBookingText() {
    m_builder->Debitor(RequireSwissClearingNr(text(DEBBNK_ClearingNr), payee()),
                       RequireCheckedDebitAccount(text(DEB_AccountNr), payee()), text(DEB_Name),
                       text(DEB_Address1), text(DEB_Address2), composeZipCity(DEB_ZIP, DEB_City));
    m_builder->BookingText(text(BOK_Text));
}

bool clsDTATransfer::TransferSlipPayment(bool bankTransfer) {
    const QDateTime due = dueDate();
    SetMoney(QDateTime(), column(PAY_AmountCHF).toCurrency());
    m_builder->ProcessingDay(due);
    setDebitorAndBookingText();
    const int64_t subType = column(PAY_SubType).toLong();
    const QString creditorZipCity = composeZipCity(CRE_ZIP, CRE_City);
    if (bankTransfer || subType == 212) {
        m_builder->ClearingNrCreditor(GetCreditorClearing(
            RequireSwissClearingNr(text(BNK_ClearingNr), payee()), text(CRE_BankAccountNr)));
        m_builder->Creditor(
            RequireFits(account(CRE_BankAccountNr), OrderFileFields::DTADomesticAccount),
            text(CRE_Name), text(CRE_Address1), text(CRE_Address2), creditorZipCity);
    } else if (subType == 211) {
        m_builder->Creditor(FormatPostAccount(account(CRE_PostAccountNr)), text(CRE_Name),
                            text(CRE_Address1), text(CRE_Address2), creditorZipCity);
    } else {
        m_builder->Creditor(FormatPostAccount(account(BNK_PostAccountNr)), text(BNK_Name),
                            text(BNK_Address1), text(BNK_Address2),
                            composeZipCity(BNK_ZIP, BNK_City));
        m_builder->FinalCreditor(
            RequireFits(account(CRE_BankAccountNr), OrderFileFields::DTADomesticAccount),
            text(CRE_Name), text(CRE_Address1), text(CRE_Address2), creditorZipCity);
    }
    m_builder->Message(text(PAY_Communication1), text(PAY_Communication2), text(PAY_Communication3),
                       text(PAY_Communication4));
    m_builder->SalaryAccount(column(PAY_Salary).toBool());
    return m_builder->WriteTransaction827();
}

bool clsDTATransfer::TransferESRPayment() {
    const QString reference = text(PAY_ReferenceNr);
    if (!IsWritableESRReference(reference, text(CRE_PostAccountNr)))
        throw AppError(0, ESRReferenceRefusal(reference, payee()));
    SetMoney(QDateTime(), column(PAY_AmountCHF).toCurrency());
    m_builder->ProcessingDay(dueDate());
    setDebitorAndBookingText();
    const QString participant =
        FormatESRParticipant(RequireCheckedParticipant(text(CRE_PostAccountNr), payee()));
    const QString beneficiary = text(PAY_Beneficiary1);
    if (!QStringView(beneficiary).trimmed().isEmpty())
        m_builder->Creditor(participant, beneficiary, QString(), QString(), text(PAY_Beneficiary2));
    else
        m_builder->Creditor(participant, text(CRE_Name), text(CRE_Address1), text(CRE_Address2),
                            composeZipCity(CRE_ZIP, CRE_City));
    m_builder->SalaryAccount(column(PAY_Salary).toBool());
    m_builder->ReferenceNr(modCheck::RemoveChar(reference, u' '));
    return m_builder->WriteTransaction826();
}

bool clsDTATransfer::TransferForeignPayment() {
    const bool inChf = column(PAY_AmountInCHF).toBool();
    const Currency amount = column(inChf ? PAY_AmountCHF : PAY_AmountFC).toCurrency();
    SetMoney(dueDate(), amount);
    m_builder->ProcessingDay(QDateTime());
    // The record names the bank by its BIC where the payment has one (its SWIFT code, or a
    // bank code that is a BIC); a bank named by a national code or by its address is named by
    // that code and its address, as the import reads it back. A payment by the bank's address
    // to a bank known by its BIC alone, without a code of its own, names it by the BIC too: an
    // empty code and an address would leave the bank to be guessed.
    // Codes an earlier version stored in another spelling ("bkau atww", "BIC-COBADEFF") are
    // written in the form the import reads: a BIC plain, a national code as written.
    const QString code = modCheck::StoredBankCode(text(BNK_ClearingNr));
    const bool codeIsBIC = modCheck::BankCodeIsBIC(code);
    const bool bicOnly = code.trimmed().isEmpty() || codeIsBIC;
    const bool subType241 = column(PAY_SubType).toLong() == 241;
    // By the bank's address to a bank with a code of its own, the record holds no BIC: the
    // SWIFT column is not written, so nothing in it stops the order. Elsewhere a SWIFT code
    // that is no BIC (one cut short) names no bank: refused in words that name the payment.
    QString bic;
    if (!subType241 || bicOnly) {
        bic = WrittenBIC(text(BNK_SWIFT),
                         text(PAY_CurrencyCode).trimmed() + u' ' + amount.toFixed(2), payee());
        if (bic.isEmpty() && codeIsBIC)
            bic = code;
    }
    const bool bankByAddress = bic.isEmpty() || (subType241 && !bicOnly);
    m_builder->AccountType(bankByAddress ? QStringLiteral("D") : QStringLiteral("A"));
    setDebitorAndBookingText();
    m_builder->FinalCreditor(
        RequireFits(account(CRE_BankAccountNr), OrderFileFields::DTAForeignAccount), text(CRE_Name),
        text(CRE_Address1), text(CRE_Address2), placeLine(CRE_ZIP, CRE_City));
    if (bankByAddress) {
        m_builder->Creditor(code, text(BNK_Name), text(BNK_Address1), text(BNK_Address2),
                            placeLine(BNK_ZIP, BNK_City));
    } else if (subType241) {
        // A payment by the bank's address names the bank by its BIC and keeps the name and
        // place the user gave on the lines the BIC leaves free.
        const QString address1 = text(BNK_Address1);
        m_builder->Creditor(code, bic, text(BNK_Name),
                            address1.trimmed().isEmpty() ? text(BNK_Address2) : address1,
                            placeLine(BNK_ZIP, BNK_City));
    } else {
        m_builder->Creditor(code, bic, QString(), QString(), QString());
    }
    m_builder->Message(text(PAY_Communication1), text(PAY_Communication2), text(PAY_Communication3),
                       text(PAY_Communication4));
    m_builder->Instruction(text(PAY_Instruction1), text(PAY_Instruction2), text(PAY_Instruction3),
                           text(PAY_Instruction4));
    return m_builder->WriteTransaction830();
}

bool clsDTATransfer::TransferPostalInstruction() {
    SetMoney(QDateTime(), column(PAY_AmountCHF).toCurrency());
    m_builder->ProcessingDay(dueDate());
    setDebitorAndBookingText();
    m_builder->Creditor(QString(), text(CRE_Name), text(CRE_Address1), text(CRE_Address2),
                        composeZipCity(CRE_ZIP, CRE_City));
    m_builder->Message(text(PAY_Communication1), text(PAY_Communication2), text(PAY_Communication3),
                       text(PAY_Communication4));
    m_builder->SalaryAccount(column(PAY_Salary).toBool());
    return m_builder->WriteTransaction827();
}

bool clsDTATransfer::TransferBankCheque() {
    const bool inChf = column(PAY_AmountInCHF).toBool();
    SetMoney(dueDate(), column(inChf ? PAY_AmountCHF : PAY_AmountFC).toCurrency());
    m_builder->ProcessingDay(QDateTime());
    setDebitorAndBookingText();
    m_builder->Creditor(RequireFits(account(CRE_BankAccountNr), OrderFileFields::DTAForeignAccount),
                        text(CRE_Name), text(CRE_Address1), text(CRE_Address2),
                        placeLine(CRE_ZIP, CRE_City));
    m_builder->Message(text(PAY_Communication1), text(PAY_Communication2), text(PAY_Communication3),
                       text(PAY_Communication4));
    m_builder->Instruction(text(PAY_Instruction1), text(PAY_Instruction2), text(PAY_Instruction3),
                           text(PAY_Instruction4));
    return m_builder->WriteTransaction832();
}

bool clsDTATransfer::TransferIPIPayment() {
    return m_builder->WriteTransaction836();
}

bool clsDTATransfer::writePayment(int32_t runningNumber) {
    m_builder->TransactionId(runningNumber);
    const int64_t kind = column(PAY_Type).toLong();
    bool ok = false;
    try {
        switch (kind) {
        case 1:
        case 6:
            ok = TransferSlipPayment(false);
            break;
        case 7:
            ok = TransferSlipPayment(true);
            break;
        case 2:
            ok = TransferESRPayment();
            break;
        case 8:
            ok = TransferIPIPayment();
            break;
        case 4:
            ok = TransferForeignPayment();
            break;
        case 3:
            ok = TransferPostalInstruction();
            break;
        case 5:
            ok = TransferBankCheque();
            break;
        default:
            m_lastFailure = writerText(20032, "Payment kind %1 cannot be written into a DTA file.",
                                       {QString::number(kind)});
            return false;
        }
    } catch (const FieldOverflow& e) {
        m_lastFailure = e.Description;
        return false;
    } catch (const AppError& e) {
        // A value that cannot become a record (a malformed account number) fails this record.
        m_lastFailure =
            e.Description.isEmpty() ? QStringLiteral("Error %1").arg(e.Number) : e.Description;
        return false;
    }
    if (!ok) {
        m_lastFailure = m_builder->LastErrorDescription();
        return false;
    }
    return readBack();
}

bool clsDTATransfer::readBack() {
    // The record as the program's import checks it: nothing is written that it would refuse.
    if (m_readBack->Add(m_builder->LastRecord()))
        return true;
    m_lastFailure = ReadBackRefusal(m_readBack->FaultText());
    return false;
}

bool clsDTATransfer::Transfer(const QString& vstrTyped, const QString& rstrSenderId,
                              const QString& rstrOrderId, int32_t vlOrderId,
                              const QDateTime& vdtDueDate) {
    // A drive letter stands for its folder, as for the backup.
    const QString rstrFilename = MQLFile::MapDrivePath(vstrTyped);
    m_lastFailure.clear();
    if (!m_database)
        m_database = modGlobal::Database();
    if (!m_database) {
        fail(writerText(20016, "No database is open."), true);
        return false;
    }
    // A hand-over that a crash interrupted is finished first, so that no earlier pending or
    // temporary file of this name can be taken for this write's.
    OrderFileHandOver::Recover(*m_database);
    const QDate today = m_today.isValid() ? m_today : QDate::currentDate();
    const QDateTime todayDate = Variant::naive(today);
    m_dueOverride = isZeroDate(vdtDueDate) ? QDateTime() : vdtDueDate;

    ProgressWindow progress(m_showProgress);
    auto closeRecordsets = [this] {
        if (m_payments)
            m_payments->Close();
        if (m_order)
            m_order->Close();
        m_payments.reset();
        m_order.reset();
    };
    long payments = 0;
    if (!OpenOrderRecordsets(vlOrderId, &payments)) {
        fail(writerText(20017, "The payments of the order cannot be read: %1",
                        {m_database->LastErrorDescription()}),
             true);
        closeRecordsets();
        return false;
    }
    if (payments == 0) {
        fail(writerText(20018,
                        "The order holds no payments of bank accounts; no DTA file was written."),
             true);
        closeRecordsets();
        return false;
    }
    if (payments > clsPaymentDTA::MaxPayments) {
        fail(clsPaymentDTA::MaxPaymentsText(payments), true);
        closeRecordsets();
        return false;
    }
    OrderFileHandOver handOver(*m_database);
    // The complete file, as its writer took it while it wrote it.
    DiskNames::Fingerprint complete;
    if (!handOver.Begin(vlOrderId, rstrFilename)) {
        fail(writerText(20019, "The DTA file %1 was not written: %2",
                        {rstrFilename, handOver.errorString()}),
             true);
        closeRecordsets();
        return false;
    }
    m_builder = std::make_unique<clsPaymentDTA>();
    m_readBack = std::make_unique<ImportFileCheck>(ImportLayout::LayoutDTA, 0, false);
    if (!m_builder->Create(rstrFilename, rstrSenderId, rstrOrderId, todayDate)) {
        // Create has shown the cause.
        m_lastFailure = m_builder->LastErrorDescription();
        m_builder.reset();
        handOver.Abandon(true);
        closeRecordsets();
        return false;
    }
    progress.setMax(int32_t(payments));

    if (!m_database->BeginTrans()) {
        fail(writerText(20030, "The database refused to start a transaction: %1",
                        {m_database->LastErrorDescription()}),
             true);
        handOver.Abandon(m_builder->Abandon());
        m_builder.reset();
        closeRecordsets();
        return false;
    }
    bool ok = true;
    bool committed = false;
    try {
        if (!OpenPayments(vlOrderId)) {
            m_lastFailure = writerText(20017, "The payments of the order cannot be read: %1",
                                       {m_database->LastErrorDescription()});
            ok = false;
        } else if (m_payments->IsEOF()) {
            // Changed by another program since they were counted.
            m_lastFailure = writerText(
                20018, "The order holds no payments of bank accounts; no DTA file was written.");
            ok = false;
        }
        int32_t running = 1;
        std::vector<int64_t> written; // numbered from 1 in this order
        written.reserve(size_t(payments));
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        while (ok && !m_payments->IsEOF()) {
            m_builder->Clear();
            if (!writePayment(running)) {
                m_lastFailure = writerText(20013, "Payment %1: %2", {text(PAY_Id), m_lastFailure});
                ok = false;
                break;
            }
            written.push_back(column(PAY_Id).toLong());
            // The window and the event loop at most every 50 ms, not once per payment; the
            // clock is asked every 32 payments. The progress window is modeless and offers no
            // Cancel: no click or key runs while the file is written, only the painting.
            if (running % 32 == 0 && sinceEvents.hasExpired(50)) {
                progress.setValue(running);
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                sinceEvents.restart();
            }
            ++running;
            m_payments->MoveNext();
        }
        progress.setValue(running - 1);
        if (ok && !m_builder->WriteTransaction890()) {
            m_lastFailure = m_builder->LastErrorDescription();
            ok = false;
        }
        if (ok && (!m_readBack->Add(m_builder->LastRecord()) || !m_readBack->Finish())) {
            m_lastFailure = ReadBackRefusal(m_readBack->FaultText());
            ok = false;
        }
        // The file is complete: its sync runs while the payments are marked.
        if (ok && !m_builder->StartSync()) {
            m_lastFailure = m_builder->LastErrorDescription();
            ok = false;
        }
        if (ok) {
            PaymentMarker marker(*m_database, m_dueOverride.isValid());
            if (!marker.MarkAll(written, 1, m_dueOverride)) {
                m_lastFailure = marker.errorString();
                ok = false;
            }
        }
        if (ok) {
            if (!m_order->IsEOF()) {
                m_order->Edit();
                m_order->SetValue(QStringLiteral("ORD_State"), Variant(int64_t(3)));
                m_order->SetValue(QStringLiteral("ORD_TransmitDate"), Variant(todayDate));
                m_order->SetValue(QStringLiteral("ORD_FileName"), Variant(rstrFilename));
                m_order->Update();
            }
            // The complete file waits under its pending name; the commit hands it over.
            if (!m_builder->FinishPending()) {
                m_lastFailure = m_builder->LastErrorDescription();
                ok = false;
            } else if (!handOver.MarkWritten(m_builder->PendingFingerprint(&complete) ? &complete
                                                                                     : nullptr)) {
                m_lastFailure = handOver.errorString();
                ok = false;
            } else {
                OrderFileHandOver::reached(OrderFileHandOver::Step::PendingComplete);
                if (!m_database->CommitTrans()) {
                    m_lastFailure = writerText(20031, "The database refused the changes: %1",
                                               {m_database->LastErrorDescription()});
                    ok = false;
                } else {
                    committed = true;
                }
            }
        }
    } catch (...) {
        // Leave nothing behind, then let the caller report the error.
        m_database->Rollback();
        handOver.Abandon(m_builder->Abandon());
        m_builder.reset();
        closeRecordsets();
        throw;
    }
    if (!committed) {
        m_database->Rollback();
        handOver.Abandon(m_builder->Abandon());
        fail(
            writerText(20019, "The DTA file %1 was not written: %2", {rstrFilename, m_lastFailure}),
            true);
        m_builder.reset();
        closeRecordsets();
        return false;
    }
    OrderFileHandOver::reached(OrderFileHandOver::Step::Committed);
    bool placed = m_builder->Publish();
    if (!placed) {
        // The order is recorded as written: its file must not be lost. The recovery retries.
        m_lastFailure = m_builder->LastErrorDescription();
        m_builder->KeepPending();
        QString why;
        const bool recovered = OrderFileHandOver::Recover(*m_database, &why);
        // In place is what counts: the recovery may have put it there while it tells of
        // something else beside it (a name the disk lists but cannot read).
        placed = complete.none() ? recovered && QFileInfo::exists(rstrFilename)
                                 : OrderFileHandOver::HoldsWritten(rstrFilename, complete);
        if (!placed)
            fail(writerText(20028,
                            "The order was recorded as written, but its file %1 could not be put "
                            "in place: %2",
                            {rstrFilename, why.isEmpty() ? m_lastFailure : why}),
                 true);
        else if (!why.isEmpty())
            MQLGlobal::ShowMessage(QString(), why, MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
    } else {
        OrderFileHandOver::reached(OrderFileHandOver::Step::Published);
        handOver.End();
    }
    m_builder.reset();
    closeRecordsets();
    return placed;
}
