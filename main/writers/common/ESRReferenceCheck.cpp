/*
 * Decides whether a payment's ESR reference may go into a payment file, and words the refusal for
 * one that may not.
 */
#include "ESRReferenceCheck.h"

#include "WriterTexts.h"
#include "modCheck.h"

bool IsWritableESRReference(const QString& vstrReference, const QString& vstrParticipant) {
    const QString reference = modCheck::RemoveChar(vstrReference, u' ');
    if (reference.isEmpty())
        return false;
    // Compared by code, so digits of other scripts fail too, as do hyphens.
    for (QChar c : reference)
        if (c < u'0' || c > u'9')
            return false;
    // The check gets a copy of its own, as reference is const.
    QString normalized = reference;
    return modCheck::CheckESRReference(normalized, vstrParticipant);
}

QString ESRReferenceRefusal(const QString& vstrReference, const QString& vstrBeneficiary) {
    return writerText(22152,
                      "The ESR reference \"%1\" of the payment to %2 is not a reference number "
                      "(digits with a correct check digit); the bank would refuse the file.",
                      {vstrReference.trimmed(), vstrBeneficiary.trimmed()});
}
