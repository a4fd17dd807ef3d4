#pragma once
// The ESR reference of a payment as a payment file may carry it. A bank refuses a whole file
// for one reference that is not a number of the participant's kind, so such a payment is
// refused before anything is written.

#include <QString>

// Digits only (blanks ignored): for a participant "01-..." up to 27 of them, the last being
// the check digit of the others; for a five-digit participant 1 to 15.
bool IsWritableESRReference(const QString& vstrReference, const QString& vstrParticipant);

// The refusal naming the reference and the payment's beneficiary.
QString ESRReferenceRefusal(const QString& vstrReference, const QString& vstrBeneficiary);
