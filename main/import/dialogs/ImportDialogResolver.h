#pragma once
// The import's questions answered by the user in the import dialogs: the bank of a domestic
// payment, the country of a converted foreign payment, the DTA-to-postal conversion. Each
// dialog is made for one question, owned by the window that runs the import.

#include "ImportResolver.h"

class QWidget;

class ImportDialogResolver : public ImportResolver {
public:
    ImportDialogResolver(clsDatabase& db, QWidget* owner) : ImportResolver(db), m_owner(owner) {}

    bool AskDTAConversion(const QString& vstrFilename, QString& rstrPostalAccount) override;
    bool AskCountry(const CountryQuestion& question, QString& rstrCountryCode) override;
    bool AskBank(BankQuestion& rQuestion) override;

private:
    QWidget* m_owner;
};
