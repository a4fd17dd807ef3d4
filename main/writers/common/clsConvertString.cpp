/*
 * Holds the allowed codes as a sorted table searched by halving, and supplies conversions that
 * leave text as it is. AppendConverted and ConvertInto both go through the virtual Convert, so
 * overriding Convert alone changes all three.
 */
#include "clsConvertString.h"

#include "FileText.h"

#include <algorithm>

void clsConvertString::AllowedChr(const QString& vstrTable) {
    m_allowed.clear();
    m_allowed.reserve(size_t(vstrTable.size()));
    for (QChar ch : vstrTable) {
        const int code = windows1252Code(ch);
        // A character outside the code page still takes an entry, as 0, so that later positions
        // keep matching the characters of the text. clsConvertECM6 uses these positions as
        // indexes.
        m_allowed.push_back(uint8_t(code < 0 ? 0 : code));
    }
}

int16_t clsConvertString::FindChr(uint8_t vbytChr) const {
    // The empty test must come first, since front() and back() need an element.
    if (m_allowed.empty() || vbytChr < m_allowed.front() || vbytChr > m_allowed.back())
        return -1;
    // Relies on ascending codes. In 32, 33, 34 the search for 34 tries position 1, then returns 2.
    // Position 0 is a valid hit.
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
    // The room in out must hold the whole converted text; no terminating zero is written.
    const QString converted = Convert(text.toString());
    std::copy_n(reinterpret_cast<const char16_t*>(converted.constData()), converted.size(), out);
    return converted.size();
}

int clsConvertString::windows1252Code(QChar ch) {
    // The same code page the import reads and the windows hold their boxes to.
    return FileText::Windows1252Code(ch);
}
