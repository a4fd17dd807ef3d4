/*
 * Turns a password into a storable text and checks typed passwords against such texts. The parser
 * is the single gate: what it accepts is derived again with the stored salt and count and
 * compared, and what it refuses goes to clsEncryption as a scrambled form. Hashing and checking
 * share one derivation, so a change to it invalidates the hashes already stored.
 */
#include "PasswordHash.h"

#include "AppError.h"
#include "clsEncryption.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <optional>

namespace {

// Changing the prefix or a size makes stored hashes fail to parse, and they would then be taken
// for scrambled forms.
const QString Prefix = QStringLiteral("$q1$");
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;

struct HashedForm {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

std::optional<QByteArray> strictBase64(const QString& text, int expectedBytes) {
    const QByteArray raw = text.toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(
        raw, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Encoding again and comparing admits one spelling per value: stray bits before the padding
    // decode without an error but come back different. 16 bytes take 24 characters, 32 take 44.
    if (!decoded || decoded.decoded.size() != expectedBytes || decoded.decoded.toBase64() != raw)
        return std::nullopt;
    return decoded.decoded;
}

std::optional<HashedForm> parse(const QString& stored) {
    if (!stored.startsWith(Prefix) || stored.size() <= PasswordHash::MaxScrambledLength)
        return std::nullopt;
    const QStringList parts = stored.mid(Prefix.size()).split(u'$');
    if (parts.size() != 3)
        return std::nullopt;
    const QString& count = parts[0];
    // Nine digits at most keep toInt from overflowing (999999999 fits an int), and without leading
    // zeros each count has one spelling.
    if (count.isEmpty() || count.size() > 9 || count.startsWith(u'0'))
        return std::nullopt;
    for (const QChar c : count)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    HashedForm form;
    form.iterations = count.toInt();
    if (form.iterations < PasswordHash::MinIterations ||
        form.iterations > PasswordHash::MaxIterations)
        return std::nullopt;
    auto salt = strictBase64(parts[1], SaltBytes);
    auto hash = strictBase64(parts[2], HashBytes);
    if (!salt || !hash)
        return std::nullopt;
    form.salt = *salt;
    form.hash = *hash;
    return form;
}

std::optional<QByteArray> derive(const QString& plain, const QByteArray& salt, int iterations) {
    // The bytes are not normalised, so an accented letter typed as one character or as letter plus
    // accent gives different hashes.
    const QByteArray password = plain.toUtf8();
    QByteArray out(HashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), HashBytes,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return std::nullopt;
    return out;
}

} // namespace

QString PasswordHash::HashPassword(const QString& plain, int iterations) {
    // The same limits as in parse, so that no text is written which could not be read back.
    if (iterations < MinIterations || iterations > MaxIterations)
        throw AppError(5, QStringLiteral("Invalid iteration count for the password hash"));
    // A new salt on each call makes two hashes of one password differ; compare through
    // VerifyPassword, never text with text.
    QByteArray salt(SaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), SaltBytes) != 1)
        throw AppError(5, QStringLiteral("No random bytes for the password hash"));
    const std::optional<QByteArray> hash = derive(plain, salt, iterations);
    if (!hash)
        throw AppError(5, QStringLiteral("The password hash could not be computed"));
    return Prefix + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) +
           u'$' + QString::fromLatin1(hash->toBase64());
}

bool PasswordHash::IsHashedForm(const QString& stored) {
    return parse(stored).has_value();
}

// Looks at the form alone: a hash with a count below the default is not reported.
bool PasswordHash::NeedsRehash(const QString& stored) {
    return !stored.isEmpty() && !IsHashedForm(stored);
}

bool PasswordHash::VerifyPassword(const QString& stored, const QString& typed) {
    if (stored.isEmpty())
        return false;
    if (const std::optional<HashedForm> form = parse(stored)) {
        // Uses the count from the row, so hashes made with another default still verify. A failed
        // derivation counts as a mismatch.
        const std::optional<QByteArray> hash = derive(typed, form->salt, form->iterations);
        // CRYPTO_memcmp takes the same time wherever the bytes differ. There is no second try as a
        // scrambled form after a mismatch.
        return hash && CRYPTO_memcmp(hash->constData(), form->hash.constData(), HashBytes) == 0;
    }
    const std::optional<QString> plain = clsEncryption::PlainFromStoredForm(stored);
    return plain && *plain == typed;
}
