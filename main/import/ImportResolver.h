#pragma once
// What the import asks beyond the file itself: the creditor (with its bank) of each payment,
// found among the current client's creditors or added, and the questions only the user can
// answer: the bank of a domestic payment that no known bank matches, the country of a foreign
// payment converted to a postal one, and whether a DTA file becomes a postal order. This class
// answers the questions without asking (no bank, "CH", no conversion); the dialogs answer them
// in ImportDialogResolver. CExternalOrders takes any resolver.
//
// Every outside value enters the queries through the quoting helper; creditors are searched
// among the current client's only. Banks have no client.

#include "ImportRecord.h"
#include "Variant.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class clsDatabase;
class JetRecordset;

class ImportResolver {
public:
    explicit ImportResolver(clsDatabase& db) : m_db(db) {}
    virtual ~ImportResolver() = default;
    ImportResolver(const ImportResolver&) = delete;
    ImportResolver& operator=(const ImportResolver&) = delete;

    // Called once per import before its first payment.
    virtual void BeginImport();

    // The DTA-to-postal conversion dialog: True with the chosen postal account (empty: do
    // not convert); False when the user cancelled. Without a dialog: no conversion.
    virtual bool AskDTAConversion(const QString& vstrFilename, QString& rstrPostalAccount);
    // The country of a foreign payment converted to a postal one; False when cancelled.
    struct CountryQuestion {
        int16_t subType = 0;
        QString currency, recipientCurrency;
        bool amountInCHF = true;
        Currency amountCHF, amountFC;
        int32_t creditorId = 0, debitorId = 0;
        int32_t paymentNumber = 0;
    };
    virtual bool AskCountry(const CountryQuestion& question, QString& rstrCountryCode);

    // The bank dialog's question and answer: the first six are given and come back changed.
    struct BankQuestion {
        QString clearingNr, name, address1, address2, location, swift;
        QString creditorBankAccountNr, creditorName, creditorAddress1, creditorAddress2,
            creditorLocation;
    };
    // False: cancelled. Without a dialog nobody can name the bank: cancelled.
    virtual bool AskBank(BankQuestion& rQuestion);

    // What the payment row holds when its creditor is resolved, and what the resolution
    // writes back to it.
    struct Payment {
        int16_t payType = 0;
        QString referenceNr; // PAY_ReferenceNr of an ESR payment
        bool beneficiaryFound = false;
        QString beneficiary1, beneficiary2;
    };
    // CRE_Id of the payment's creditor, found or added; 0 when there is none (the user
    // cancelled the bank dialog). Database errors raise.
    int32_t GetCreditorId(const ImportRecord& record, Payment& payment);

    // The lines remembered for the creditor whose reference agrees longest (at least five
    // digits) with the payment's; nothing changes when none does.
    void MatchBeneficiary(int32_t vlngCreditorId, Payment& payment);

    // A location of a file ("3000 Bern"): the ZIP from 1000 to 9999, else 0. vblnSADRule:
    // the six-digit ZIP of SAD postal records ("300000 Bern"), where the location is left as
    // it is; otherwise rstrLocation is trimmed in place.
    static int16_t GetEXTZIP(QString& rstrLocation, bool vblnSADRule);
    // ZIP and city of a location; True when a ZIP was found.
    static bool SplitEXTLocation(QString& rstrLocation, int16_t& rnZIP, QString& rstrCity,
                                 bool vblnSADRule);

protected:
    clsDatabase& m_db;

private:
    using Rs = std::shared_ptr<JetRecordset>;
    // A dynaset unless another type is asked for.
    Rs open(const QString& sql, long type = 2);
    // The first row's id, or 0; positive answers are remembered for the import, empty ones
    // until the banks change. A search only reads (forward-only) unless its kept result is to
    // be edited (a dynaset, type 2).
    int32_t firstId(const QString& sql, const char* idColumn, Rs* keep = nullptr, long type = 8);

    int32_t GetCreditorIdESR(const ImportRecord& record, Payment& payment);
    int32_t GetCreditorIdPostOrder(const ImportRecord& record, bool vblnCheque);
    int32_t GetCreditorIdForeign(const ImportRecord& record);
    int32_t GetCreditorIdDomestic(const ImportRecord& record);
    // The bank with the identification the record adds to it (the bank itself when it adds
    // none); written through the rule of the shared rows, so the bank of other beneficiaries,
    // payments or the bank list never changes. vlngCreditorId: the creditor found with it.
    int32_t CompleteBankIds(const ImportRecord& record, int32_t vlngBankId,
                            int32_t vlngCreditorId = 0);
    // The bank of rrsBank's current row with the clearing number or SWIFT code added (the row
    // itself when nothing is added), through the rule of the shared rows.
    int32_t bankWith(JetRecordset& rrsBank, int32_t vlngBankId, const QString& clearing,
                     const QString& swift, int32_t vlngCreditorId);
    void FillBankRow(const ImportRecord& record, JetRecordset& rs, bool vblnForeign);
    void FillCreditorRow(const ImportRecord& record, JetRecordset& rs, bool vblnForeign);
    // A beneficiary's name and address as a creditor row holds them, read from the record
    // once for both the search and the new row.
    struct Beneficiary {
        QString name;
        QString address1;
        QString address2;
        int16_t zip = 0;
        QString city;
    };
    Beneficiary beneficiary(const ImportRecord& record) const;
    int32_t addCreditor(const ImportRecord& record, int32_t bankId, const QString& postAccount,
                        const QString& bankAccount, bool foreign);
    int32_t addCreditor(const Beneficiary& who, int32_t bankId, const QString& postAccount,
                        const QString& bankAccount, bool foreign);

    // Searches: C1/C2 by postal account, C3/C4 by bank account, C5 by name and address. A
    // search runs as one prepared statement with its values bound, so that thousands of
    // different beneficiaries are not thousands of statements to prepare; key() names it in
    // the caches.
    struct Search {
        QString where;
        QList<Variant> values;
        QString key() const;
    };
    Search byPostAccount(const QString& account, bool foreign) const;
    Search byBankAccount(const QString& account, bool foreign) const;
    Search byAddress(const Beneficiary& who) const;
    // CRE_Id of the first creditor the search finds (0 when none), and its bank (0 when it
    // has none) when asked for.
    int32_t firstCreditor(const Search& search, int32_t* bankId = nullptr);
    int32_t creditorAtBank(const Search& search, int32_t vlngCreditorId, int32_t vlngBankId);
    bool sadRule(const ImportRecord& record) const;

    // A change to the banks: searches that found nothing may find something now.
    void banksChanged() { m_missing.clear(); }

    int16_t m_payType = 0;
    QHash<QString, int32_t> m_found;
    // Bank searches that found nothing since the banks last changed: a file naming one bank
    // in a form that needs several tries (a shortened clearing number) asks once.
    QSet<QString> m_missing;
    // The bank of a creditor found by a search, and the bank completions already made, so
    // that a file paying one creditor many times asks the database once.
    QHash<QString, int32_t> m_foundBank;
    QHash<QString, int32_t> m_completed;
    // The beneficiaries of a creditor as they were remembered; an import does not change them,
    // so each creditor's are read once.
    struct BeneficiaryRow {
        QString reference, line1, line2;
    };
    QHash<int32_t, QList<BeneficiaryRow>> m_beneficiaries;
    // The type and width of each column a new creditor is written with, in the order of the
    // INSERT; empty until the import's first new creditor.
    struct ColumnFit {
        int fieldType = 0;
        int size = 0;
    };
    std::vector<ColumnFit> m_creditorColumns;
};
