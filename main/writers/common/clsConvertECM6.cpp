#include "clsConvertECM6.h"

#include <cstdlib>
#include <cstring>

namespace {
// One entry per source code, ascending: two hex digits of the code, the replacement and a flag
// ("1": an "E" follows the replacement).
const char kTable[] = "20 021!022\"023#024$025%0"
                      "26&027'028(029)02A*02B+0"
                      "2C,02D-02E.02F/030003110"
                      "322033303440355036603770"
                      "388039903A:03B;03D=03F?0"
                      "41A042B043C044D045E046F0"
                      "47G048H049I04AJ04BK04CL0"
                      "4DM04EN04FO050P051Q052R0"
                      "53S054T055U056V057W058X0"
                      "59Y05AZ061A062B063C064D0"
                      "65E066F067G068H069I06AJ0"
                      "6BK06CL06DM06EN06FO070P0"
                      "71Q072R073S074T075U076V0"
                      "77W078X079Y07AZ0C0A0C1A0"
                      "C2A0C3A0C4A1C5A0C6A0C7C0"
                      "C8E0C9E0CAE0CBE0CCI0CDI0"
                      "CEI0CFI0D1N0D2O0D3O0D4O0"
                      "D5O0D6O1D9U0DAU0DBU0DCU1"
                      "DDY0E0A0E1A0E2A0E3A0E4A1"
                      "E5A0E6A0E7C0E8E0E9E0EAE0"
                      "EBE0ECI0EDI0EEI0EFI0F1N0"
                      "F2O0F3O0F4O0F5O0F6O1F9U0"
                      "FAU0FBU0FCU1FDY0FFY0";
} // namespace

clsConvertECM6::clsConvertECM6() : m_allowed(std::make_unique<clsConvertString>()) {
    const size_t length = std::strlen(kTable);
    // A table of the wrong size is a programming error the writers must never run with.
    if (length != size_t(TableSize) * 4)
        std::abort();
    QString allowed;
    allowed.reserve(TableSize);
    for (int i = 0; i < TableSize; ++i) {
        const char* entry = kTable + i * 4;
        const char hex[3] = {entry[0], entry[1], 0};
        const int code = int(std::strtol(hex, nullptr, 16));
        allowed.append(QChar(char16_t(code)));
        m_table[size_t(i)] = Entry{entry[2], entry[3] == '1'};
    }
    m_allowed->AllowedChr(allowed);
    buildLatin1();
}

void clsConvertECM6::AllowedChr(const QString& vstrTable) {
    m_allowed->AllowedChr(vstrTable);
    buildLatin1();
}

void clsConvertECM6::buildLatin1() {
    // A zero replacement stands for the blank.
    for (int u = 0; u < 256; ++u) {
        const int code = windows1252Code(QChar(char16_t(u)));
        const int16_t pos = code < 0 ? int16_t(-1) : m_allowed->FindChr(uint8_t(code));
        const Entry entry = pos <= 0 || pos >= TableSize ? Entry{0, false} : m_table[size_t(pos)];
        m_latin1[size_t(u)] = entry;
        m_latin1Out[size_t(u)] =
            entry.replacement == 0
                ? Latin1Out{u' ', 1}
                : Latin1Out{char16_t(uint8_t(entry.replacement)), entry.followedByE ? 2 : 1};
    }
}

clsConvertECM6::Entry clsConvertECM6::entryOf(QChar ch) const {
    const char16_t u = ch.unicode();
    if (u < 256)
        return m_latin1[u];
    // Characters outside Windows-1252 are treated as any sign outside the table.
    const int code = windows1252Code(ch);
    const int16_t pos = code < 0 ? int16_t(-1) : FindChr(uint8_t(code));
    if (pos > 0 && pos < TableSize)
        return m_table[size_t(pos)];
    return Entry{0, false};
}

void clsConvertECM6::AppendConverted(QString& out, QStringView text) const {
    // At most two characters for each: written in place, then cut to what was written.
    const qsizetype start = out.size();
    out.resize(start + 2 * text.size());
    const qsizetype written = ConvertInto(reinterpret_cast<char16_t*>(out.data()) + start, text);
    out.resize(start + written);
}

qsizetype clsConvertECM6::ConvertInto(char16_t* out, QStringView text) const {
    char16_t* p = out;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 256) {
            // Both characters stored, the count moves on: out has room for two per character.
            const Latin1Out& o = m_latin1Out[u];
            p[0] = o.first;
            p[1] = u'E';
            p += o.length;
            continue;
        }
        const Entry entry = entryOf(ch);
        if (entry.replacement == 0) {
            *p++ = u' ';
            continue;
        }
        *p++ = char16_t(uint8_t(entry.replacement));
        if (entry.followedByE)
            *p++ = u'E';
    }
    return p - out;
}

int16_t clsConvertECM6::FindChr(uint8_t vbytChr) const {
    return m_allowed->FindChr(vbytChr);
}

QString clsConvertECM6::Convert(const QString& rstrText) const {
    QString result;
    result.reserve(rstrText.size() + 4);
    AppendConverted(result, rstrText);
    return result;
}
