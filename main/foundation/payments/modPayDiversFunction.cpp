/*
 * Builds the SQL for the master-data recordsets and hands it to one shared opener, which logs a
 * failure instead of raising it. Payment rows pass through AddRowToSums into a list of sums per
 * currency, and TotalsText turns that list into the ending both status lines share. Signature rows
 * are written by direct SQL statements, while booking texts and sort criteria are looked up and
 * added through a recordset the caller must have opened first. Nothing is kept here between calls:
 * database, client and user are fetched from modGlobal each time they are needed.
 */
#include "modPayDiversFunction.h"

#include "AppError.h"
#include "JetRecordset.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "MSQL.h"
#include "clsCurrenciesList.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QStringList>

#include <algorithm>

namespace modPayDiversFunction {

namespace {

// Stands for a missing object: logged or shown when there is no database, and carried by the
// AppError raised for a missing recordset.
constexpr long ErrObjectNotSet = 91;
// The updatable DAO recordset type. findOrAdd appends rows through recordsets opened this way,
// which a read-only snapshot would refuse.
constexpr long DbOpenDynaset = 2;
constexpr long DbOpenSnapshot = 4;
// In DAO this option makes Execute fail as a whole when a row can't be changed, instead of
// skipping that row silently.
constexpr long DbFailOnError = 128;

// Returns nothing, so a caller learns of a failure only from the recordset: one that was empty
// before the call is still empty after it and must be tested before use.
void openInto(Recordset& rdsResult, const QString& sql, long type, const QString& logName) {
    clsDatabase* db = modGlobal::Database();
    // Stays 91 when there is no database object; otherwise the database's own error number
    // replaces it before logging.
    long error = ErrObjectNotSet;
    if (db) {
        if (db->OpenRecordset(rdsResult, sql, type))
            return;
        error = db->LastError();
    }
    MLog::WriteLog(QStringLiteral("Error in OpenRecordset (") + logName +
                   QStringLiteral("). Error #") + QString::number(error));
}

QString client() {
    return QString::number(modGlobal::CurrentClientId());
}

// The order part shared by the banks and currencies openers.
QString orderPart(const QString& vstrOrder) {
    // Comparing with QString() matches a null and an empty string alike, but not one of blanks.
    // Either branch supplies the closing semicolon, so callers must not add their own.
    if (vstrOrder == QString())
        return QStringLiteral(";");
    return QStringLiteral("ORDER BY ") + vstrOrder + QStringLiteral(";");
}

// Ends the statement as well, so it fits only where no ORDER BY follows. CreateDSBanks needs both
// parts and therefore builds its WHERE itself.
QString filterPart(const QString& vstrFilter) {
    if (vstrFilter == QString())
        return QStringLiteral(";");
    return QStringLiteral("WHERE ") + vstrFilter + QStringLiteral(";");
}

// VB's Str: a leading blank for a number that is not negative.
QString countText(long count) {
    // 3 gives " 3" and 0 gives " 0". Joined to a two-blank gap, the number therefore stands three
    // blanks after the word before it.
    return (count >= 0 ? QStringLiteral(" ") : QString()) + QString::number(count);
}

QString amountText(Currency total) {
    return modCheck::FormatAmount(Variant(total));
}

// Shared by the delete and the insert. Success goes to the log only; failure shows a box with the
// error number in its title and failureText as its message, then returns false. It neither begins
// nor ends a transaction.
bool runSignatureStatement(const QString& sql, const QString& successLog,
                           const QString& failureText) {
    clsDatabase* db = modGlobal::Database();
    long error = ErrObjectNotSet;
    if (db) {
        if (db->Execute(sql, Variant(int64_t(DbFailOnError)))) {
            // The line break leaves an empty line after the entry in the log.
            MLog::WriteLog(successLog + QStringLiteral("\r\n"));
            return true;
        }
        error = db->LastError();
    }
    MQLGlobal::ShowMessage(modResourceString::WithColon(modResourceString::GetResText(TxtError)) +
                               u' ' + QString::number(error),
                           failureText, MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
    return false;
}

// Searches only the rows the given recordset holds, so the recordset must be limited to the
// current client. Otherwise another client's id could be returned for the same text.
long findOrAdd(const QString& vstrText, Recordset& rds, const QString& textField,
               const QString& clientField, const QString& idField) {
    const QString text = vstrText.trimmed();
    // Tested before the recordset is, so a blank text yields 0 even when no recordset was opened.
    if (text.isEmpty())
        return 0;
    if (!rds)
        throw AppError(ErrObjectNotSet, QStringLiteral("Object variable not set"));
    // SqlEquals builds the criterion from the raw text, so quoting is left to it; a text such as
    // O'Neil contains the quote character itself.
    rds->FindFirst(modCheck::SqlEquals(textField, text));
    if (!rds->NoMatch())
        return long(rds->Value(idField).toLong());
    rds->AddNew();
    rds->SetValue(textField, Variant(text));
    // The client is stored with the row because the openers select by it; without it the new text
    // would be missing the next time the list is opened.
    rds->SetValue(clientField, Variant(int64_t(modGlobal::CurrentClientId())));
    rds->Update();
    // In DAO, Update does not make the added row current. Moving to LastModified first ensures
    // that the id read next is the new row's, and it leaves the recordset on that row.
    rds->SetBookmark(rds->LastModified());
    return long(rds->Value(idField).toLong());
}

} // namespace

// The only opener taking both a filter and an order. "BNK_Foreign = 0" with "BNK_Name Desc" gives
// "... FROM Banks WHERE BNK_Foreign = 0 ORDER BY BNK_Name Desc;". Both go into the SQL unchanged,
// so they must be valid SQL.
void CreateDSBanks(Recordset& rdsBanks, const QString& vstrFilter, const QString& vstrOrder) {
    QString sql = QStringLiteral("SELECT DISTINCTROW * FROM Banks ");
    if (vstrFilter != QString())
        sql += QStringLiteral("WHERE ") + vstrFilter + QStringLiteral(" ");
    sql += orderPart(vstrOrder);
    openInto(rdsBanks, sql, DbOpenDynaset, QStringLiteral("mdsBanks"));
}

void CreateDSBooking(Recordset& rdsBooking) {
    openInto(rdsBooking,
             QStringLiteral("SELECT DISTINCTROW * FROM BookingTexts WHERE BOK_ClientId=") +
                 client() + QStringLiteral(" ORDER BY BOK_Text;"),
             DbOpenDynaset, QStringLiteral("mdsBooking"));
}

void CreateDSSort(Recordset& rdsSort) {
    openInto(rdsSort,
             QStringLiteral("SELECT DISTINCTROW * FROM SortCriterias WHERE SCT_ClientId=") +
                 client() + QStringLiteral(" ORDER BY SCT_Text;"),
             DbOpenDynaset, QStringLiteral("mdsSort"));
}

void CreateDSPTM(Recordset& rdsPTM) {
    openInto(rdsPTM,
             QStringLiteral("SELECT DISTINCTROW * FROM PmntTemplates WHERE PTM_ClientId=") +
                 client() + QStringLiteral(";"),
             DbOpenDynaset, QStringLiteral("mdsPTM"));
}

void CreateDSCreditors(Recordset& rdsCreditors) {
    openInto(rdsCreditors,
             QStringLiteral("SELECT DISTINCTROW * FROM Creditors WHERE CRE_ClientId=") + client() +
                 QStringLiteral(";"),
             DbOpenDynaset, QStringLiteral("Creditors"));
}

// The RIGHT JOIN keeps debit accounts that have no contract, with Null in the CON_ columns. No
// client condition is built in, so a caller wanting one client's accounts must put it in the
// filter.
void CreateDSUserDebitors(Recordset& rdsUserDebitors, const QString& vstrFilter) {
    openInto(
        rdsUserDebitors,
        QStringLiteral("SELECT DISTINCTROW *, CON_Institute, CON_Type FROM Contracts RIGHT "
                       "JOIN UserDebitors ON Contracts.CON_Id = UserDebitors.USD_ContractId ") +
            filterPart(vstrFilter),
        DbOpenSnapshot, QStringLiteral("UserDebitors"));
}

// The inner join drops debit accounts without an ESRInfo row, while the outer RIGHT JOIN still
// keeps those without a contract.
void CreateDSESRUserDebitors(Recordset& rdsUserDebitors, const QString& vstrFilter) {
    openInto(rdsUserDebitors,
             QStringLiteral("SELECT DISTINCTROW UserDebitors.*, Contracts.CON_Institute, "
                            "Contracts.CON_Type, ESRInfo.ESI_ESRNr FROM Contracts RIGHT JOIN "
                            "(UserDebitors INNER JOIN ESRInfo ON ESRInfo.ESI_DebitorId = "
                            "UserDebitors.USD_DebitorId) ON Contracts.CON_Id = "
                            "UserDebitors.USD_ContractId ") +
                 filterPart(vstrFilter),
             DbOpenSnapshot, QStringLiteral("ESRUserDebitors"));
}

// The statement already has its WHERE, so only an order may be added. A currency whose
// CRY_Description_D is Null meets neither condition and is left out.
void CreateDSCRY(Recordset& rdsCurrencies, const QString& vstrOrder) {
    openInto(rdsCurrencies,
             QStringLiteral("SELECT DISTINCTROW CRY_Code,  CRY_Description_D, CRY_Description_F, "
                            "CRY_Description_I, CRY_Description_E FROM Currencies WHERE "
                            "(CRY_Description_D <> '') OR (NOT ISNULL(CRY_Description_D)) ") +
                 orderPart(vstrOrder),
             DbOpenSnapshot, QStringLiteral("mdsCRY"));
}

QString PaymentsWord(long vlngCount) {
    return modResourceString::GetResText(vlngCount == 1 ? TxtPayment : TxtPayments);
}

// Takes the list by value because it is sorted here; the caller's order stays as it was.
QString TotalsText(QList<CurrencySum> vSums) {
    const QString gap = QStringLiteral("  ");
    if (vSums.isEmpty())
        return modResourceString::GetResText(TxtTotalChf) + gap + amountText(Currency());
    std::stable_sort(vSums.begin(), vSums.end(), [](const CurrencySum& a, const CurrencySum& b) {
        return clsCurrenciesList::CompareCurrencyCodes(a.code, b.code) < 0;
    });
    const QString total = modResourceString::GetResText(TxtTotal);
    if (vSums.size() == 1)
        return total + u' ' + vSums.first().code + gap + amountText(vSums.first().total);
    QStringList parts;
    for (const CurrencySum& sum : vSums)
        parts << sum.code + u' ' + amountText(sum.total);
    return total + gap + parts.join(QStringLiteral("; "));
}

void AddRowToSums(QList<CurrencySum>& rSums, JetRecordset& rdsPayments) {
    const Variant inChf = rdsPayments.Value(QStringLiteral("PAY_AmountInCHF"));
    // A Null or empty flag counts as not CHF, so such a row is added under its PAY_CurrencyCode
    // with PAY_AmountFC.
    const bool chf = !inChf.isNull() && !inChf.isEmpty() && inChf.toBool();
    const QString code = chf ? QStringLiteral("CHF")
                             : rdsPayments.Value(QStringLiteral("PAY_CurrencyCode")).toString();
    const Variant amount =
        rdsPayments.Value(chf ? QStringLiteral("PAY_AmountCHF") : QStringLiteral("PAY_AmountFC"));
    const Currency value = amount.isNull() || amount.isEmpty() ? Currency() : amount.toCurrency();
    for (CurrencySum& sum : rSums)
        if (sum.code == code) {
            sum.total += value;
            return;
        }
    // Reached also with a zero value, so a row without an amount still gives its currency an
    // entry. That can turn a one-currency text into the form for several.
    rSums.append({code, value});
}

QString GetTotalStatusText(Recordset& rdsPayments) {
    if (!rdsPayments)
        throw AppError(ErrObjectNotSet, QStringLiteral("Object variable not set"));
    // The rows are counted while they are walked: a freshly opened recordset knows only the
    // rows reached so far.
    long count = 0;
    QList<CurrencySum> sums;
    // Both ends at once mean there are no rows. MoveFirst is then skipped, and the text shows a
    // count of 0 with a zero total.
    if (!(rdsPayments->IsBOF() && rdsPayments->IsEOF())) {
        rdsPayments->MoveFirst();
        while (!rdsPayments->IsBOF() && !rdsPayments->IsEOF()) {
            ++count;
            AddRowToSums(sums, *rdsPayments);
            rdsPayments->MoveNext();
        }
    }
    const QString gap = QStringLiteral("  ");
    return countText(count) + gap + PaymentsWord(count) + gap + TotalsText(sums);
}

QString GetSelectionStatusText(const QList<Variant>& vvarSelBookmarks, Recordset& rdsPayments) {
    if (!rdsPayments)
        throw AppError(ErrObjectNotSet, QStringLiteral("Object variable not set"));
    QList<CurrencySum> sums;
    for (const Variant& bookmark : vvarSelBookmarks) {
        if (bookmark.isNull() || bookmark.isEmpty())
            continue;
        // Makes the selected row current, which is how AddRowToSums gets to see it. The bookmarks
        // must come from this same recordset.
        rdsPayments->SetBookmark(bookmark.toBytes());
        AddRowToSums(sums, *rdsPayments);
    }
    const QString gap = QStringLiteral("  ");
    // The count is the size of the list, skipped entries included: one valid bookmark and one Null
    // give 2 with the sum of a single payment.
    return QStringLiteral("\t    ") + modResourceString::GetResText(TxtSelected) + gap +
           countText(long(vvarSelBookmarks.size())) + gap +
           PaymentsWord(long(vvarSelBookmarks.size())) + gap + TotalsText(sums);
}

// To replace a payment's signature, call this before InsertSignature, which only adds a row and
// doesn't look for an earlier one.
bool DeleteSignatures(long vlngPaymentId) {
    if (modGlobal::CurrentUserId() == 0)
        return true;
    return runSignatureStatement(QStringLiteral("DELETE * FROM Signatures WHERE SIG_PaymentId = ") +
                                     QString::number(vlngPaymentId) + QStringLiteral(" ;"),
                                 QStringLiteral("successful delete records of table Signatures."),
                                 QStringLiteral("Can't delete records of table Signatures."));
}

bool InsertSignature(long vlngPaymentId, long vlngRight) {
    if (modGlobal::CurrentUserId() == 0)
        return true;
    // A date literal: the stored moment must not depend on the user's date format.
    return runSignatureStatement(
        QStringLiteral("INSERT INTO Signatures (SIG_PaymentId, SIG_UserId, "
                       "SIG_AuthorisationRight, SIG_TimeStamp) VALUES (") +
            QString::number(vlngPaymentId) + QStringLiteral(",") +
            QString::number(modGlobal::CurrentUserId()) + QStringLiteral(",") +
            QString::number(vlngRight) + QStringLiteral(", ") + MSQL::SqlDate(Variant::now()) +
            QStringLiteral(");"),
        QStringLiteral("successful insert record of table Signatures."),
        QStringLiteral("Can't insert into table Signatures."));
}

long GetBookingTextId(const QString& vstrText, Recordset& rdsBooking) {
    return findOrAdd(vstrText, rdsBooking, QStringLiteral("BOK_Text"),
                     QStringLiteral("BOK_ClientId"), QStringLiteral("BOK_Id"));
}

long GetSortCriteriaId(const QString& vstrText, Recordset& rdsSort) {
    return findOrAdd(vstrText, rdsSort, QStringLiteral("SCT_Text"), QStringLiteral("SCT_ClientId"),
                     QStringLiteral("SCT_Id"));
}

QString FormatCents(const QString& vstrText) {
    const QString text = vstrText.trimmed();
    if (text.isEmpty())
        return QStringLiteral("00");
    // A single digit is read as the tens of cents, as in a decimal fraction: "5" becomes "50", not
    // "05".
    if (text.size() == 1) {
        const QChar c = text.at(0);
        if (c >= u'0' && c <= u'9')
            return QString(c) + u'0';
        return QStringLiteral("00");
    }
    return text;
}

QDate GetDefaultDueDate() {
    return GetDefaultDueDate(QDate::currentDate());
}

// Without a rule the day is returned unchanged: the days offset isn't read and a weekend isn't
// moved.
QDate GetDefaultDueDate(const QDate& vdatToday) {
    const std::optional<qint32> rule = modRegistryApp::GetDefaultDueDateRule();
    if (!rule)
        return vdatToday;
    return DefaultDueDateFor(vdatToday, rule, modRegistryApp::GetDefaultDueDateDaysOffset());
}

// Works in three steps: the rule picks a base day, the offset shifts it, and a weekend result is
// moved to a working day. Public holidays are not considered.
QDate DefaultDueDateFor(const QDate& vdatToday, const std::optional<qint32>& vlngRule,
                        qint32 vlngDaysOffset) {
    if (!vlngRule)
        return vdatToday;
    const qint32 rule = *vlngRule;
    QDate date = vdatToday; // rules the options dialog never writes start from today
    // Goes to the first of a later month and back one day, so month lengths and leap years need no
    // special case. From 31 January 2024, 1 gives 31 January and 2 gives 29 February.
    const auto endOfMonthAfter = [&](int months) {
        const QDate later = vdatToday.addMonths(months);
        return QDate(later.year(), later.month(), 1).addDays(-1);
    };
    switch (rule) {
    case 1:
        // The Monday after today, never today itself: Monday 4 March 2024 gives 4 + (8 - 1) = 11
        // March, and Sunday 10 March gives 10 + (8 - 7) = 11 March.
        date = vdatToday.addDays(8 - vdatToday.dayOfWeek());
        break;
    case 2:
        date = vdatToday.addDays(8 - vdatToday.dayOfWeek() + 7);
        break;
    case 3:
        date = endOfMonthAfter(1);
        break;
    case 4:
        date = endOfMonthAfter(2);
        break;
    case 5:
        date = endOfMonthAfter(3);
        break;
    default:
        break;
    }
    // Applied before the weekend test, so the offset can't leave the result on a weekend: rule 0
    // with -1 on Monday 11 March 2024 gives Sunday the 10th, which moves back to the 11th.
    date = date.addDays(vlngDaysOffset);
    const int weekday = date.dayOfWeek(); // Monday 1 ... Sunday 7
    // Month-end rules move back to Friday, since moving forward could slip into the next month:
    // Sunday 31 March 2024 becomes Friday 29 March.
    if (rule >= 3 && rule <= 5) {
        if (weekday == 6)
            date = date.addDays(-1);
        else if (weekday == 7)
            date = date.addDays(-2);
    } else {
        // The other rules move forward to Monday, so Saturday 9 March 2024 becomes 11 March.
        if (weekday == 6)
            date = date.addDays(2);
        else if (weekday == 7)
            date = date.addDays(1);
    }
    return date;
}

} // namespace modPayDiversFunction
