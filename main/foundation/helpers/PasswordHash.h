#pragma once
// Passwords set in Quillora are stored as a salted slow hash:
//   "$q1$" iterations "$" salt "$" hash
// PBKDF2-HMAC-SHA256 over the UTF-8 bytes of the password, a 16-byte random salt and a
// 32-byte result, both in standard base64 with padding: 81 characters or more with the
// default count. The scrambled form of the user administration is one key character plus at
// most 24 scrambled ones, so a text is taken for a hash only when it starts with "$q1$", is
// longer than 25 characters and parses completely; anything else is a scrambled form.
//
// The column USR_Password must therefore hold at least 96 characters.
//
// The empty stored text means "no password"; what that allows is the login's decision, so it
// is checked before VerifyPassword, which refuses it (it never matches).

#include <QString>

class PasswordHash {
public:
    static constexpr int DefaultIterations = 600000;
    // Counts outside this range are refused when read, so a damaged or crafted row can
    // neither weaken the check nor stall the login.
    static constexpr int MinIterations = 1000;
    static constexpr int MaxIterations = 10000000;
    static constexpr int MaxScrambledLength = 25;

    // The hashed form of a password. Throws AppError 5 when the count is out of range or the
    // cryptographic library fails.
    static QString HashPassword(const QString& plain, int iterations = DefaultIterations);
    // True when typed is the password of the stored text, hashed or scrambled (compared
    // exactly, letter case included). The empty stored text gives False.
    static bool VerifyPassword(const QString& stored, const QString& typed);
    // True when the stored text is in the hashed form.
    static bool IsHashedForm(const QString& stored);
    // True for a non-empty scrambled form: after a successful login it should be replaced by
    // a hash of the password.
    static bool NeedsRehash(const QString& stored);
};
