#pragma once
// The one description of a payment as the lists show it: the select list, the openers of
// the current client's payments and of one order's payments, the country text of a row,
// per-currency totals and the remembered debit accounts.
// The database and the current client come from the session state (modGlobal.h).

#include "Currency.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class JetRecordset;
class clsDatabase;

namespace modGlobal {

using Recordset = std::shared_ptr<JetRecordset>;

// The SELECT clause (without FROM) of every payments query, for the language it was last
// built for; built on first use when BuildPaymentQuery has not run yet.
QString PaymentSelectList();
// Builds PaymentSelectList for the current language setting.
void BuildPaymentQuery();

// The country-name column of a language code: "CTY_Name_E" (9), "CTY_Name_F" (12),
// "CTY_Name_I" (16), "CTY_Name_D" for every other value.
QString CountryColumn(int vintLanguage);
// The ORDER BY expression the openers use: an expression naming CTY_Name becomes the
// language's country column alone (with " DESC" when it ends in DESC); others stay as given.
QString PaymentSortExpression(const QString& vstrOrderBy, int vintLanguage);

// The statement texts the openers run, for the current client and language.
QString PaymentsQuery(const QString& vstrOrderBy, const QString& vstrFilter);
QString OrderPaymentsQuery(const QString& vstrOrderBy, const QString& vstrFilter,
                           int32_t vlngOrderId);

// Open into rrs the payments of the current client / of one order. On failure rrs stays as
// it was and the database object keeps LastError. vlngType: 2 dynaset, 4 snapshot.
void OpenPaymentsRecordset(Recordset& rrs, const QString& vstrOrderBy, const QString& vstrFilter,
                           long vlngType = 2);
void OpenOrderPaymentsRecordset(Recordset& rrs, const QString& vstrOrderBy,
                                const QString& vstrFilter, int32_t vlngOrderId, long vlngType = 2);

// The country text of the current row: CTY_Name for payments from a postal debit account
// (PAY_SubType below 200), empty for bank debit accounts and a missing country.
QString GetPaymentCountryName(const Recordset& rrs);

// One currency of the totals table, in the order of first appearance.
struct CurrencyTotalsEntry {
    QString CurrencyCode;
    Currency Total;
    QString TotalText; // "#,###,###,##0.00" in the locale's symbols
};

// Totals per currency of every row of rrs, or, when vSelection is given, of the rows whose
// bookmarks it holds (in its order). vstrBankColumn names the bank-id column of the caller's
// recordset; it does not change the result. Database errors pass to the caller.
QList<CurrencyTotalsEntry>
CurrencyTotals(const Recordset& rrs, const QString& vstrBankColumn,
               const std::optional<QList<QByteArray>>& vSelection = std::nullopt);

// The totals per currency of the payments of one order, all its sub-orders together: Swiss
// francs first, then the others by code. Empty when the order has no payments or they cannot
// be read. Works on the given database, else on the program's.
QList<CurrencyTotalsEntry> OrderCurrencyTotals(int32_t vlngOrderId, clsDatabase* rdb = nullptr);
// Swiss francs first, then the others by code.
void SortCurrencyTotals(QList<CurrencyTotalsEntry>& rTotals);
// An order's total as a list cell: "0.00" without payments; one currency its sum, after its
// code unless it is francs or the list shows the currency beside (vblnCodeBeside); several
// currencies each code and sum, joined by "; ". Never several currencies added.
QString CurrencyTotalsText(const QList<CurrencyTotalsEntry>& vTotals, bool vblnCodeBeside);

// Remembered debit accounts (in memory only, empty at start).
QString LastBankAccountNr();
QString LastPostAccountNr();
int16_t LastAccountKind(); // 1 bank, 2 postal, 0 none yet
// Forgets the remembered accounts (the state of a program just started).
void forgetDebitAccounts();

// Remembers the account of the current row of a UserDebitors recordset; errors are ignored.
void RememberDebitAccount(const Recordset& rrs);
// Moves a UserDebitors recordset to the remembered account (kind 1 bank, 2 postal, other:
// the kind remembered last), else to its first row; returns USD_AccountNr of that row.
QString SelectLastDebitAccount(const Recordset& rrs, int16_t vintKind = 0);

} // namespace modGlobal
