/*
 * Converts nothing: Convert returns its input, and FindChr answers 0 for any byte.
 */
#include "CConvertEZAG.h"

void CConvertEZAG::AllowedChr(const QString& /*vstrTable*/) {}

int16_t CConvertEZAG::FindChr(uint8_t /*vbytChr*/) const {
    return 0;
}

QString CConvertEZAG::Convert(const QString& rstrText) const {
    return rstrText;
}
