#pragma once
// Saving one debit account as the editor shows it: the bank row of a bank account (found by
// its clearing number, updated or added), the account row, the placeholder postal contract of
// a postal account, the account's ESRInfo row and the per-login copy UserDebitors, all in one
// transaction. A failure at any step leaves the database as it was.

#include <QString>

class clsDatabase;
class JetRecordset;

// What the editor's boxes hold when the user confirms.
struct DebitorEntry {
    int Mode = 0;       // 0 new, 1 modify
    int Kind = 1;       // 1 bank account, 2 postal account
    long DebitorId = 0; // DEB_Id of the account to modify
    QString ClearingNr;
    QString BankName;
    QString BankAddress1;
    QString BankAddress2;
    QString BankLocation;
    QString ContractType = QStringLiteral("LIGHT"); // "LIGHT" or "PROFESSIONAL"
    QString AccountNr;
    QString Description;
    QString Name;
    QString Address1;
    QString Address2;
    QString Location;
    QString CurrencyCode = QStringLiteral("CHF");
    QString ESRNr;
};

class DebitorSave {
public:
    enum class Result {
        Saved,
        // No postal contract could be found or made; the user has been told, nothing written.
        ContractMissing,
        // A step failed; nothing written. ErrorNumber / ErrorText say why.
        Failed,
    };

    explicit DebitorSave(clsDatabase& db) : m_db(db) {}

    // Begins the transaction, writes the account of its kind, refreshes UserDebitors (for the
    // user after a modification, and always without user management), commits. Any failure
    // rolls the whole save back. Asks question 1445 for a bank marked invalid.
    Result Save(const DebitorEntry& entry);

    long DebitorId() const { return m_debitorId; }
    long BankId() const { return m_bankId; }
    long ContractId() const { return m_contractId; }
    long ErrorNumber() const { return m_errorNumber; }
    QString ErrorText() const { return m_errorText; }

    // The placeholder contract numbers the shell makes for the postal contract types.
    static bool IsPlaceholderContractNr(const QString& contractNr);
    // The text shown when no postal contract can be found or made (the same in every language).
    static QString ContractMissingText();

private:
    // Each raises JetError or AppError on failure.
    void SaveBankAccount(const DebitorEntry& entry);
    bool SavePostalAccount(const DebitorEntry& entry);
    void SaveESRInfo(const QString& esrNr);
    // The holder's columns written, the row stored and its ESR number saved.
    void finishAccount(JetRecordset& account, const DebitorEntry& entry);

    clsDatabase& m_db;
    long m_debitorId = 0;
    long m_bankId = 0;
    long m_contractId = 0;
    long m_errorNumber = 0;
    QString m_errorText;
};
