/*
 * Lets a plug-in download the balances of one bank's accounts and carries them over into Debitors.
 * OpenAccounts keeps the UserDebitors rows of the chosen bank open; Rows reads them and Update
 * hands them to the plug-in, so without it Rows is empty and Update returns 2. Update remembers
 * the rows, runs the download, opens the rows again and lets SaveBalances write those that differ.
 * Database errors are not thrown to the caller but kept as number and text.
 */
#include "BalanceStore.h"

#include "AppError.h"
#include "CBankEntries.h"
#include "COrvexa.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MDateFunctions.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modCheckZipCity.h"
#include "modResourceString.h"

#include <QDate>
#include <QLocale>

namespace {

QString balanceText(JetRecordset& rs, const QString& field) {
    const Variant v = rs.Value(field);
    return v.isNull() || v.isEmpty() ? QString() : v.toString();
}

// A downloaded balance as an exact amount: Null or an empty text stays Null.
Variant amountOf(const Variant& value) {
    // A text of blanks only also counts as no balance; without this test it would end in the type
    // mismatch below and stop the whole save.
    if (value.isNull() || value.isEmpty() ||
        (value.type() == VarType::String && value.toString().trimmed().isEmpty()))
        return Variant(Variant::Null);
    // The value's own conversion goes first; the text forms below are tried only when it refuses.
    bool ok = false;
    const Currency exact = value.toCurrency(&ok);
    if (ok)
        return Variant(exact);
    // A text in a user's form ("1'234.50", "1 234,50").
    QString shown = value.toString().trimmed();
    // Apostrophes, blanks and no-break spaces only group digits, so "1'234.50" becomes "1234.50"
    // before it is parsed.
    shown.remove(u'\'');
    shown.remove(QChar(0x2019));
    shown.remove(u' ');
    shown.remove(QChar(0xA0));
    // The order matters for a text that both readings accept: this one wins.
    if (const auto point = Currency::parse(shown, u'.', u','))
        return Variant(*point);
    if (const auto comma = Currency::parse(shown, u',', u'.'))
        return Variant(*comma);
    // The error carries the text as it was downloaded, not the stripped one, so that the user can
    // recognise it.
    throw AppError(13, value.toString()); // type mismatch: no amount
}

// Null, empty and blank stay Null; anything else must convert to a valid date or error 13 is
// thrown, so unreadable text does not reach the Debitors row.
Variant dateOf(const Variant& value) {
    if (value.isNull() || value.isEmpty() ||
        (value.type() == VarType::String && value.toString().trimmed().isEmpty()))
        return Variant(Variant::Null);
    bool ok = false;
    const QDateTime date = value.toDate(&ok);
    if (!ok || !date.isValid())
        throw AppError(13, value.toString());
    return Variant(date);
}

} // namespace

// An exception that leaves a destructor ends the program, so an error while closing is swallowed
// here.
BalanceStore::~BalanceStore() {
    if (m_accounts) {
        try {
            m_accounts->Close();
        } catch (const JetError&) {
        }
    }
}

void BalanceStore::fail(long number, const QString& text) {
    m_errorNumber = number;
    m_errorText = text;
}

QList<BalanceBank> BalanceStore::CandidateBanks(COrvexa* host) {
    QList<BalanceBank> banks;
    if (!host)
        return banks;
    std::shared_ptr<JetRecordset> rs;
    // The join keeps only banks with a row in UserDebitors, and DISTINCT folds their accounts
    // together: a bank with three accounts is listed once.
    if (!m_db.OpenRecordset(
            rs,
            QStringLiteral("SELECT DISTINCT BNK_Id, BNK_Name, BNK_Address1, BNK_ZIP, BNK_City "
                           "FROM Banks INNER JOIN UserDebitors ON UserDebitors.USD_BankId = "
                           "Banks.BNK_Id ORDER BY BNK_Name;"),
            4)) {
        fail(m_db.LastError(), m_db.LastErrorDescription());
        MLog::WriteLog(
            QStringLiteral("Error in OpenRecordset (Banks). Error #%1").arg(m_db.LastError()));
        return banks;
    }
    try {
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QString name = balanceText(*rs, QStringLiteral("BNK_Name"));
            BalanceBank bank;
            bank.BankId = long(rs->Value(QStringLiteral("BNK_Id")).toLong());
            // This text is also the key for the lookup in CBankEntries below, so a change to how
            // it is put together changes which stored entry is found.
            bank.BankText =
                name.trimmed() + u' ' + balanceText(*rs, QStringLiteral("BNK_Address1"));
            const Variant zip = rs->Value(QStringLiteral("BNK_ZIP"));
            modCheck::ComposeZipCity(bank.Location, zip.isNull() ? 0 : int16_t(zip.toLong()),
                                     balanceText(*rs, QStringLiteral("BNK_City")));
            CBankEntries entries;
            const auto entry = entries.Read(bank.BankText);
            const QString key = host->SearchInstitutes(QStringList{name});
            // The order of the tests counts: entry is checked before it is used, and the host is
            // asked about totals only with a key that is not empty.
            if (entry && entry->ConnectionType() == 2 && !key.isEmpty() &&
                host->AccountTotalsAvailable(key))
                banks << bank;
        }
        rs->Close();
    } catch (const JetError& e) {
        // The banks found before the error are still returned; only ErrorNumber tells that the
        // list may be incomplete.
        fail(e.Number, e.Description);
    } catch (const AppError& e) {
        fail(e.Number, e.Description);
    }
    return banks;
}

bool BalanceStore::OpenAccounts(long bankId) {
    if (m_accounts) {
        try {
            m_accounts->Close();
        } catch (const JetError&) {
        }
    }
    // Dropped before the new query runs, so that after a failed open the store does not go on
    // showing the former bank's accounts.
    m_accounts.reset();
    std::shared_ptr<JetRecordset> rs;
    if (!m_db.OpenRecordset(rs,
                            QStringLiteral("SELECT * FROM UserDebitors WHERE USD_BankId=") +
                                QString::number(bankId) + QStringLiteral(" ORDER BY USD_AccountNr"),
                            2)) {
        fail(m_db.LastError(), m_db.LastErrorDescription());
        return false;
    }
    m_accounts = rs;
    return true;
}

QList<BalanceRow> BalanceStore::Rows() {
    QList<BalanceRow> rows;
    if (!m_accounts)
        return rows;
    try {
        // At both ends at once means there are no rows, and MoveFirst would have no record to go
        // to.
        if (m_accounts->IsBOF() && m_accounts->IsEOF())
            return rows;
        // The walk leaves the recordset behind its last row; MoveFirst is what lets Rows be called
        // again on the same recordset.
        for (m_accounts->MoveFirst(); !m_accounts->IsEOF(); m_accounts->MoveNext()) {
            BalanceRow row;
            row.DebitorId = long(m_accounts->Value(QStringLiteral("USD_DebitorId")).toLong());
            row.AccountNr = balanceText(*m_accounts, QStringLiteral("USD_AccountNr"));
            row.Saldo = m_accounts->Value(QStringLiteral("USD_Saldo"));
            row.SaldoDate = m_accounts->Value(QStringLiteral("USD_SaldoDateTime"));
            rows << row;
        }
    } catch (const JetError& e) {
        // A partial list is returned without a sign of failure, which is why SaveBalances looks at
        // the error number after calling Rows.
        fail(e.Number, e.Description);
    }
    return rows;
}

QStringList BalanceStore::DisplayRow(const BalanceRow& row) {
    // Stays false when there is no date, so the single test below catches a missing, an unreadable
    // and a too early date; 31 December 1999 shows the account number alone.
    bool ok = false;
    const QDateTime date =
        row.SaldoDate.isNull() || row.SaldoDate.isEmpty() ? QDateTime() : row.SaldoDate.toDate(&ok);
    if (!ok || !date.isValid() || date.date() < QDate(2000, 1, 1))
        return {row.AccountNr, QString(), QString()};
    return {row.AccountNr, modCheck::FormatAmount(row.Saldo),
            MDateFunctions::FormatDate(Variant(date)) + u' ' +
                date.time().toString(QStringLiteral("HH:mm"))};
}

int32_t BalanceStore::Update(COrvexa* host, const QString& bankText, long bankId) {
    if (!host || !m_accounts)
        return 2;
    // Taken before the download, because the plug-in works on these same rows and the old values
    // could not be compared afterwards.
    const QList<BalanceRow> previous = Rows();
    const int32_t result = host->AccountTotals(false, bankText, m_accounts);
    if (result != 1)
        return result;
    // Read again what the plug-in stored, then keep it in the debit accounts.
    if (!OpenAccounts(bankId) || !SaveBalances(&previous)) {
        MQLGlobal::ShowMessage(
            modResourceString::GetResText(1070),
            modResourceString::GetResTextArgs(
                20701, {{QStringLiteral("%1"),
                         Variant(QString::number(m_errorNumber) + u' ' + m_errorText)}}),
            MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
        return 2;
    }
    return 1;
}

bool BalanceStore::SaveBalances(const QList<BalanceRow>* previous) {
    // Rows reports a read error only through this number, so one left from an earlier call would
    // stop the save. With no accounts open Rows gives an empty list and no error, and the save
    // succeeds with nothing to write.
    m_errorNumber = 0;
    m_errorText.clear();
    QList<BalanceRow> rows = Rows();
    if (m_errorNumber != 0)
        return false;
    if (previous) {
        // An account the plug-in left alone keeps its stored values as they are.
        auto same = [](const Variant& a, const Variant& b) {
            // Null is compared on its own, so a change between Null and a value counts whatever
            // text Null gives.
            return a.isNull() == b.isNull() && a.toString() == b.toString();
        };
        rows.removeIf([&](const BalanceRow& row) {
            for (const BalanceRow& old : *previous)
                if (old.DebitorId == row.DebitorId)
                    return same(old.Saldo, row.Saldo) && same(old.SaldoDate, row.SaldoDate);
            // An account that was not in the earlier list counts as changed and is saved.
            return false;
        });
    }
    if (!m_db.BeginTrans()) {
        fail(m_db.LastError(), m_db.LastErrorDescription());
        return false;
    }
    try {
        for (const BalanceRow& row : rows) {
            // Both conversions can throw in the middle of the loop: if the third row holds no
            // amount, the two rows already written are undone by the rollback.
            const Variant saldo = amountOf(row.Saldo);
            const Variant date = dateOf(row.SaldoDate);
            std::shared_ptr<JetRecordset> rs;
            if (!m_db.OpenRecordset(rs,
                                    QStringLiteral("SELECT DEB_Id, DEB_Saldo, DEB_SaldoDateTime "
                                                   "FROM Debitors WHERE DEB_Id=") +
                                        QString::number(row.DebitorId) + u';',
                                    2))
                throw JetError(m_db.LastError(), m_db.LastErrorDescription());
            if (rs->IsEOF())
                throw JetError(3021); // the account was deleted meanwhile
            rs->Edit();
            rs->SetValue(QStringLiteral("DEB_Saldo"), saldo);
            rs->SetValue(QStringLiteral("DEB_SaldoDateTime"), date);
            rs->Update();
            rs->Close();
        }
        if (!m_db.CommitTrans())
            throw JetError(m_db.LastError(), m_db.LastErrorDescription());
        return true;
    } catch (const JetError& e) {
        fail(e.Number, e.Description);
    } catch (const AppError& e) {
        fail(e.Number, e.Description);
    }
    // Also reached when the commit itself failed. The error was stored before this call, so
    // ErrorNumber keeps the cause.
    m_db.Rollback();
    return false;
}
