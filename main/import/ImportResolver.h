#pragma once
// What the import asks beyond the file itself: whether a DTA file's bank payments become
// postal payments, the country of a converted foreign payment, and the creditor (with its
// bank) of each payment. This class gives the plain answers: no conversion, and a creditor of
// the current client found by its name, accounts and address, else added (its bank found by
// clearing number or SWIFT code, else added). The dialogs and the finer searches replace these
// members in a subclass; CExternalOrders takes any resolver.

#include "ImportRecord.h"

#include <QHash>
#include <QString>

#include <cstdint>

class clsDatabase;

class ImportResolver {
public:
    explicit ImportResolver(clsDatabase& db) : m_db(db) {}
    virtual ~ImportResolver() = default;
    ImportResolver(const ImportResolver&) = delete;
    ImportResolver& operator=(const ImportResolver&) = delete;

    // Called once per import before its first payment.
    virtual void BeginImport();
    // False: the user cancelled. An empty rstrPostalAccount: no conversion.
    virtual bool ChooseDTAConversion(QString& rstrPostalAccount);
    // The country of a foreign payment converted to a postal one; False when cancelled.
    virtual bool AskCountry(const ImportRecord& record, QString& rstrCountryCode);
    // CRE_Id of the payment's creditor; 0 when there is none (the user has been told why).
    // Database errors raise.
    virtual int32_t GetCreditorId(const ImportRecord& record, int16_t vintPayType);

protected:
    // BNK_Id of the record's bank; 0 when the record names none.
    int32_t bankId(const ImportRecord& record, int16_t payType);
    int32_t bankByPostAccount(const ImportRecord& record);
    clsDatabase& m_db;

private:
    QHash<QString, int32_t> m_creditors;
    QHash<QString, int32_t> m_banks;
};
