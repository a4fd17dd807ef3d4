#pragma once
// Type-ahead in the credits list sorted by a sub-field of the reference: the keys it takes,
// the text typed so far and the criterion that finds the first credit whose sub-field starts
// with it.

#include <QChar>
#include <QString>

struct ESRSubField;

namespace ESRReferenceSearch {

// Letters (also the accented capitals), digits; the key already in upper case.
bool Takes(QChar vchUpper);
// The text after a key: a key within 0.8 seconds of the one before (seconds since midnight,
// measured across midnight) extends it, a later one starts it again.
QString Extend(const QString& vstrText, QChar vchUpper, double vdblNow, double vdblPrevious);
// A blank the current row's value shows right after the text becomes part of it.
QString WithBlankOf(const QString& vstrText, const QString& vstrValue);
// The sub-field, trimmed, starting with the text (letters, digits and blanks only).
QString Criterion(const ESRSubField& rField, const QString& vstrText);

} // namespace ESRReferenceSearch
