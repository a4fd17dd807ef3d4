/*
 * Judges a short file name as a whole in Check, which returns the message of the first rule
 * broken, and key by key in Event_KeyPress. Both use IsValidChar; a second point passes as a key
 * and is found only by Check.
 */
#include "CValidityHandler.h"

CValidityHandler::CValidityHandler(const ValidityTexts& texts, TextSource text)
    : m_texts(texts), m_text(std::move(text)) {}

bool CValidityHandler::IsValidChar(QChar c) {
    // Only ASCII: some other letters upper-case to an ASCII one (the dotless i to I).
    if (c.unicode() > 0x7F)
        return false;
    const char16_t u = c.toUpper().unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.';
}

QString CValidityHandler::Check(const QString& vstrText) const {
    for (const QChar c : vstrText)
        if (!IsValidChar(c))
            return m_text(m_texts.InvalidChar).replace(QStringLiteral("%1"), QString(c));
    const qsizetype point = vstrText.indexOf(u'.');
    if (point < 0)
        return vstrText.size() <= 8 ? QString() : m_text(m_texts.NameLength);
    if (point == 0 || point == vstrText.size() - 1)
        return m_text(m_texts.PointFirstLast);
    if (vstrText.indexOf(u'.', point + 1) >= 0)
        return m_text(m_texts.SecondPoint);
    // The index of the point equals the number of characters before it: ABC.TXT has 3 before and 7
    // - 3 - 1 = 3 after.
    if (point <= 8)
        return vstrText.size() - point - 1 <= 3 ? QString() : m_text(m_texts.ExtensionLength);
    return m_text(m_texts.NameLength);
}

void CValidityHandler::Event_KeyPress(qint16& rintKeyAscii) const {
    // Backspace has to pass, or typing errors could not be deleted.
    if (rintKeyAscii != 8 && !IsValidChar(QChar(char16_t(rintKeyAscii))))
        rintKeyAscii = 0;
}
