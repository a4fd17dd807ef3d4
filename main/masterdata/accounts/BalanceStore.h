#pragma once
// The account balances of one bank: the banks of the user's debit accounts whose plug-in
// downloads balances, the accounts of a bank with the balance and date last downloaded, and the
// download itself through the plug-in host, after which the balances are stored in the debit
// accounts as exact amounts and real dates, every row or none.

#include "Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class COrvexa;
class JetRecordset;
class clsDatabase;

struct BalanceBank {
    long BankId = 0;
    QString BankText; // trimmed name, a blank, first address line
    QString Location;
};

struct BalanceRow {
    long DebitorId = 0;
    QString AccountNr;
    Variant Saldo;
    Variant SaldoDate;
};

class BalanceStore {
public:
    explicit BalanceStore(clsDatabase& db) : m_db(db) {}
    ~BalanceStore();

    // The banks offered: a stored connection through a plug-in (type 2), a plug-in serving the
    // bank's name that declares balance download. Ordered by name; empty without a host.
    QList<BalanceBank> CandidateBanks(COrvexa* host);

    // Opens the chosen bank's rows of UserDebitors (by account number). False on failure.
    bool OpenAccounts(long bankId);
    QList<BalanceRow> Rows();
    // Account, balance and date as the list shows them: balance and date only for a date from
    // 1 January 2000 on.
    static QStringList DisplayRow(const BalanceRow& row);

    // Lets the plug-in download the balances into the accounts, then stores them in Debitors.
    // The plug-in's result (1 success); a failed save gives 2 after telling the user.
    int32_t Update(COrvexa* host, const QString& bankText, long bankId);
    // The balances of the open rows into Debitors in one transaction; with previous, only the
    // rows whose balance or date differ from it (the rows the plug-in updated). False on any
    // failure (nothing written; ErrorNumber / ErrorText say why).
    bool SaveBalances(const QList<BalanceRow>* previous = nullptr);

    long ErrorNumber() const { return m_errorNumber; }
    QString ErrorText() const { return m_errorText; }

private:
    void fail(long number, const QString& text);

    clsDatabase& m_db;
    std::shared_ptr<JetRecordset> m_accounts;
    long m_errorNumber = 0;
    QString m_errorText;
};
