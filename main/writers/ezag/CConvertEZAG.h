#pragma once
// Character converter of EZAG files: the postal bank takes the Western code page as it is, so
// text passes through unchanged.

#include "clsConvertString.h"

class CConvertEZAG : public clsConvertString {
public:
    CConvertEZAG() = default;

    // No table: every character is allowed.
    void AllowedChr(const QString& vstrTable) override;
    int16_t FindChr(uint8_t vbytChr) const override;
    QString Convert(const QString& rstrText) const override;
    bool PassesThrough() const override { return true; }
    void AppendConverted(QString& out, QStringView text) const override { out.append(text); }
};
