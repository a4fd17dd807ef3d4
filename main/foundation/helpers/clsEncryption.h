#pragma once
// Scrambles short texts (passwords) with a one-byte key and a 16-bit feedback register that
// yields one key byte per character; scrambling and unscrambling are the same operation.
// This is no protection against anyone who has the program: new passwords are stored as
// salted hashes (PasswordHash); the scrambler stays to read the stored forms of old rows.
//
// The register constants are fixed for the whole system; every stored form depends on them:
//   tap bits            0 and 5 (feedback when exactly one of them is set)
//   feedback mask       0xB800 (sets bit 15, so the register turns negative when ORed in;
//                        its other bits keep the value away from -32768)
//   steps per key byte  8
//   key byte            bits 0 to 7 of the register
// With these constants no key from 1 to 254 runs the register down to zero, so the key
// bytes never fall to all zeros (which would leave the rest of a text unscrambled).
//
// Characters are handled as 8-bit codes of the Windows-1252 code page, as the stored forms
// were written: code 0x80 is the euro sign, the five codes that page leaves undefined map to
// the control characters of the same number, and every other code is the Latin-1 character.
// A character outside that page counts as "?". Scrambled texts may hold the character with
// code 0; QString keeps it (texts are counted, not zero-terminated).

#include <QString>
#include <cstdint>
#include <optional>

class clsEncryption {
public:
    // Draws a fresh key, as a new object of the original did.
    clsEncryption();

    int16_t Key() const { return m_key; }
    // The key becomes the remainder of vintKey divided by 255 (0 to 254).
    void Key(int16_t vintKey);
    // A random key from 1 to 254.
    void NewKey();

    QString Decrypt(const QString& vstrBuffer);
    QString Encrypt(const QString& vstrText);

    // The stored form of a password under this object's key: the character whose code is the
    // key, then the scrambled text. The empty password is stored as the empty text.
    QString StoredForm(const QString& plain);
    // The password a stored form holds; the empty text for the empty form. nullopt when the
    // first character is no key character (code 0 or outside the code page).
    static std::optional<QString> PlainFromStoredForm(const QString& stored);

    // The 8-bit code of a character (63, "?", when it has none) and the character of a code.
    static int ansiCode(QChar c);
    static QChar ansiChar(int code);

private:
    void StepRegister();
    QChar ScrambleChar(QChar c);
    int NextKeyByte();
    QString scramble(const QString& text);

    int16_t m_key = 0;
    int16_t m_register = 0;
};
