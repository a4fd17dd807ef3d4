#include "clsEncryption.h"

#include <QRandomGenerator>
#include <cstdlib>

namespace {

constexpr int TapBitA = 0;
constexpr int TapBitB = 5;
constexpr uint16_t FeedbackMask = 0xB800;
constexpr int StepsPerKeyByte = 8;
constexpr int KeyByteShift = 0;

// Windows-1252 characters of the codes 0x80 to 0x9F (0 where the page defines none).
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

clsEncryption::clsEncryption() {
    NewKey();
}

void clsEncryption::Key(int16_t vintKey) {
    // Negative numbers give their remainder in 0..254 too, so the key always has a character.
    m_key = int16_t(((vintKey % 255) + 255) % 255);
}

void clsEncryption::NewKey() {
    m_key = int16_t(QRandomGenerator::global()->bounded(1, 255));
}

QString clsEncryption::Decrypt(const QString& vstrBuffer) {
    return scramble(vstrBuffer);
}

QString clsEncryption::Encrypt(const QString& vstrText) {
    return scramble(vstrText);
}

QString clsEncryption::scramble(const QString& text) {
    m_register = m_key;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += ScrambleChar(c);
    return out;
}

void clsEncryption::StepRegister() {
    const bool a = (m_register >> TapBitA) & 1;
    const bool b = (m_register >> TapBitB) & 1;
    if (a != b) {
        // The mask sets bit 15 and at least one other bit, so the value is negative and never
        // -32768: its absolute value fits.
        const int16_t negative = int16_t(uint16_t(m_register) | FeedbackMask);
        m_register = int16_t(std::abs(int(negative)));
    }
    m_register = int16_t(m_register / 2);
}

int clsEncryption::NextKeyByte() {
    for (int i = 0; i < StepsPerKeyByte; ++i)
        StepRegister();
    return (uint16_t(m_register) >> KeyByteShift) & 0xFF;
}

QChar clsEncryption::ScrambleChar(QChar c) {
    return ansiChar(ansiCode(c) ^ NextKeyByte());
}

QString clsEncryption::StoredForm(const QString& plain) {
    if (plain.isEmpty())
        return QString();
    return QString(ansiChar(m_key)) + Encrypt(plain);
}

std::optional<QString> clsEncryption::PlainFromStoredForm(const QString& stored) {
    if (stored.isEmpty())
        return QString();
    const QChar first = stored.at(0);
    const int code = ansiCode(first);
    if (code == 0 || (code == '?' && first != u'?'))
        return std::nullopt;
    clsEncryption enc;
    enc.Key(int16_t(code));
    return enc.Decrypt(stored.mid(1));
}

int clsEncryption::ansiCode(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i) {
        if (Cp1252High[i] != 0 && Cp1252High[i] == u)
            return 0x80 + i;
    }
    // The control characters 0x80-0x9F: the undefined codes map to themselves, and a defined
    // one is read as its code too (it can only come from a text made outside the program).
    if (u >= 0x80 && u <= 0x9F)
        return u;
    return '?';
}

QChar clsEncryption::ansiChar(int code) {
    code &= 0xFF;
    if (code >= 0x80 && code <= 0x9F && Cp1252High[code - 0x80] != 0)
        return QChar(Cp1252High[code - 0x80]);
    return QChar(char16_t(code));
}
