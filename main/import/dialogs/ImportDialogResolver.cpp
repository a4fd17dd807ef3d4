/*
 * Answers each import question with a dialog built for that one call, which fills the caller's
 * reference and whose Execute result goes back unchanged as the answer.
 */
#include "ImportDialogResolver.h"

#include "FExtOrdDTAToEZAG.h"
#include "FExtOrdGetBank.h"
#include "FExtOrdGetCountry.h"

#include <QApplication>

namespace {

// The normal pointer while the user answers; the caller's again afterwards.
struct ArrowWhileAsking {
    ArrowWhileAsking() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowWhileAsking() { QApplication::restoreOverrideCursor(); }
};

} // namespace

bool ImportDialogResolver::AskDTAConversion(const QString& vstrFilename,
                                            QString& rstrPostalAccount) {
    FExtOrdDTAToEZAG dialog(m_db, m_owner);
    return dialog.Execute(vstrFilename, rstrPostalAccount);
}

bool ImportDialogResolver::AskCountry(const CountryQuestion& question, QString& rstrCountryCode) {
    FExtOrdGetCountry dialog(m_db, m_owner);
    return dialog.Execute(question, rstrCountryCode);
}

bool ImportDialogResolver::AskBank(BankQuestion& rQuestion) {
    // Declared before the dialog, so it is destroyed after it: the caller's pointer returns once
    // the dialog is gone, whichever way it was answered.
    const ArrowWhileAsking arrow;
    FExtOrdGetBank dialog(m_db, m_owner);
    return dialog.Execute(rQuestion);
}
