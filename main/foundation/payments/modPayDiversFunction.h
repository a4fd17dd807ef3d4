#pragma once
// Small database and text routines shared by the payment windows: openers of the master-data
// recordsets, the count-and-total texts under a payment list, the signature rows of a saved
// payment, find-or-add of booking texts and sort criteria, the cents box and the default due
// date of a new payment. They work through the session's database, client and user
// (modGlobal).

#include "Currency.h"
#include "Variant.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class JetRecordset;

namespace modPayDiversFunction {

using Recordset = std::shared_ptr<JetRecordset>;

// String table numbers.
constexpr int16_t TxtPayments = 1426;
constexpr int16_t TxtPayment = 22170; // the singular, after a count of one
constexpr int16_t TxtSelected = 1427;
constexpr int16_t TxtTotalChf = 1428;
constexpr int16_t TxtTotal = 1163; // "Total", as the printed list of payments heads its sum
constexpr int16_t TxtError = 1070;

// Openers. On failure each writes "Error in OpenRecordset (<name>). Error #<n>" to the log and
// leaves rdsResult as it was. A filter or order counts as missing only when it is "".
void CreateDSBanks(Recordset& rdsBanks, const QString& vstrFilter, const QString& vstrOrder);
void CreateDSBooking(Recordset& rdsBooking);
void CreateDSSort(Recordset& rdsSort);
void CreateDSPTM(Recordset& rdsPTM);
void CreateDSCreditors(Recordset& rdsCreditors);
void CreateDSUserDebitors(Recordset& rdsUserDebitors, const QString& vstrFilter);
void CreateDSESRUserDebitors(Recordset& rdsUserDebitors, const QString& vstrFilter);
void CreateDSCRY(Recordset& rdsCurrencies, const QString& vstrOrder);

// The sum of the amounts of one currency in a list of payments.
struct CurrencySum {
    QString code;
    Currency total;
};
// The total part of a status line, every total true of the currency it names: "Total CHF
// <amount>" for francs alone or no payment, "Total USD  <amount>" for one other currency,
// "Total  CHF <amount>; EUR <amount>" for several (francs first, then by code). Never the
// amounts of two currencies added.
QString TotalsText(QList<CurrencySum> vSums);
// Adds the current row's amount to its currency's sum: PAY_AmountCHF in francs when
// PAY_AmountInCHF is True, else PAY_AmountFC in PAY_CurrencyCode (a Null amount adds nothing).
void AddRowToSums(QList<CurrencySum>& rSums, JetRecordset& rdsPayments);

// " <count>  Zahlungen  " and the totals per currency (TotalsText) over every row of a
// payments recordset. The recordset is left after its last row.
QString GetTotalStatusText(Recordset& rdsPayments);
// "Zahlung" after a count of one, "Zahlungen" after any other count.
QString PaymentsWord(long vlngCount);
// "\t    selektiert  <count>  Zahlungen  " and the totals per currency (TotalsText) over the
// rows a grid has selected, given as their bookmarks in selection order (Binary; Null entries
// are counted and skipped). The recordset is left on the last selected row.
QString GetSelectionStatusText(const QList<Variant>& vvarSelBookmarks, Recordset& rdsPayments);

// Both run inside the caller's transaction and report a failure with an error box and a
// False result, so the caller can roll its save back. Without a logged-in user they write
// nothing and succeed.
bool DeleteSignatures(long vlngPaymentId);
bool InsertSignature(long vlngPaymentId, long vlngRight);

// The id of the current client's row holding the trimmed text (compared without regard to
// case), added when missing; 0 for a text of blanks. The recordset is the one CreateDSBooking
// or CreateDSSort opened. Failures raise (JetError, or AppError 91 without a recordset) so the
// caller's transaction is rolled back.
long GetBookingTextId(const QString& vstrText, Recordset& rdsBooking);
long GetSortCriteriaId(const QString& vstrText, Recordset& rdsSort);

// "" -> "00"; one digit d -> "d0"; one other character -> "00"; two or more characters as
// typed (trimmed).
QString FormatCents(const QString& vstrText);

// The due date proposed for a new payment from the user's "DefaultDueDate" and
// "DefaultDueDateDaysOffset" options; today's date when the rule is not set.
QDate GetDefaultDueDate();
QDate GetDefaultDueDate(const QDate& vdatToday);

// The rule applied to given settings (rule nullopt: not set).
QDate DefaultDueDateFor(const QDate& vdatToday, const std::optional<qint32>& vlngRule,
                        qint32 vlngDaysOffset);

} // namespace modPayDiversFunction
