#pragma once
// The contracts of the current client at one institute, and their deletion: the debit
// accounts of a deleted postal contract move to the client's placeholder contract of the same
// type, those of any other contract lose their contract, and the contract row goes, all in
// one transaction.

#include <QList>
#include <QString>
#include <QStringList>

class clsDatabase;

struct ContractRow {
    long Id = 0;
    QString ContractNr;
    QString Description;
    QString Type;
};

class ContractStore {
public:
    explicit ContractStore(clsDatabase& db) : m_db(db) {}

    // The institute key of the postal bank.
    static QString PostInstitute() { return QStringLiteral("CALVENSTROM"); }

    // The client's contracts of the institute in the order of the table, without the postal
    // placeholders. False when they cannot be read.
    bool Contracts(const QString& instituteKey, QList<ContractRow>& rows);
    // "number (description)" of each account assigned to the contract. False when they cannot
    // be read.
    bool AccountsOf(long contractId, QStringList& accounts);
    // The number, followed by " (description)" when the trimmed description is not empty.
    static QString DisplayName(const ContractRow& row);

    // False when any step failed; nothing is then changed (ErrorNumber / ErrorText say why).
    bool DeleteContract(long contractId, const QString& contractType, const QString& instituteKey);

    long ErrorNumber() const { return m_errorNumber; }
    QString ErrorText() const { return m_errorText; }

private:
    void fail(long number, const QString& text);

    clsDatabase& m_db;
    long m_errorNumber = 0;
    QString m_errorText;
};
