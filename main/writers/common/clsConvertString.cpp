#include "clsConvertString.h"

#include <algorithm>

void clsConvertString::AllowedChr(const QString& vstrTable) {
    m_allowed.clear();
    m_allowed.reserve(size_t(vstrTable.size()));
    for (QChar ch : vstrTable) {
        const int code = windows1252Code(ch);
        m_allowed.push_back(uint8_t(code < 0 ? 0 : code));
    }
}

int16_t clsConvertString::FindChr(uint8_t vbytChr) const {
    if (m_allowed.empty() || vbytChr < m_allowed.front() || vbytChr > m_allowed.back())
        return -1;
    int lo = 0;
    int hi = int(m_allowed.size()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (m_allowed[size_t(mid)] == vbytChr)
            return int16_t(mid);
        if (vbytChr > m_allowed[size_t(mid)])
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

QString clsConvertString::Convert(const QString& rstrText) const {
    return rstrText;
}

void clsConvertString::AppendConverted(QString& out, QStringView text) const {
    out += Convert(text.toString());
}

qsizetype clsConvertString::ConvertInto(char16_t* out, QStringView text) const {
    const QString converted = Convert(text.toString());
    std::copy_n(reinterpret_cast<const char16_t*>(converted.constData()), converted.size(), out);
    return converted.size();
}

int clsConvertString::windows1252Code(QChar ch) {
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // The signs Windows-1252 puts at 0x80-0x9F.
    static const char16_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i) {
        if (high[i] != 0 && high[i] == u)
            return 0x80 + i;
    }
    return -1;
}
