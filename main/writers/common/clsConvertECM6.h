#pragma once
// Reduces text to the character set of DTA files: capitals, digits, blank and a few signs.
// Small letters become capitals, accented letters lose their accent, umlauts are spelled out
// (Ä -> AE); every other character becomes a blank.

#include "clsConvertString.h"

#include <array>
#include <memory>

class clsConvertECM6 : public clsConvertString {
public:
    clsConvertECM6();

    void AllowedChr(const QString& vstrTable) override;
    int16_t FindChr(uint8_t vbytChr) const override;
    QString Convert(const QString& rstrText) const override;
    void AppendConverted(QString& out, QStringView text) const override;
    int ExpansionLimit() const override { return 2; }
    qsizetype ConvertInto(char16_t* out, QStringView text) const override;

    static constexpr int TableSize = 137;

private:
    struct Entry {
        char replacement;
        bool followedByE;
    };
    // The table entry of a Latin-1 character, looked up once instead of per character.
    void buildLatin1();
    Entry entryOf(QChar ch) const;

    std::unique_ptr<clsConvertString> m_allowed;
    std::array<Entry, TableSize> m_table{};
    std::array<Entry, 256> m_latin1{};
    // The same, as written: the replacement and how many characters (an "E" follows for 2).
    struct Latin1Out {
        char16_t first;
        int length;
    };
    std::array<Latin1Out, 256> m_latin1Out{};
};
