// Salted password hashes and their coexistence with scrambled stored forms.

#include "PasswordHash.h"
#include "AppError.h"
#include "TempHome.h"
#include "clsEncryption.h"

#include <gtest/gtest.h>

namespace {

class PasswordHashTest : public ::testing::Test {
protected:
    TempHome home;
    // The lowest iteration count that is accepted, 1000 as the prefix in the first test shows,
    // which keeps the work for each hash small.
    static constexpr int Fast = PasswordHash::MinIterations;
};

TEST_F(PasswordHashTest, VerifiesTheRightPasswordOnly) {
    const QString stored = PasswordHash::HashPassword(QStringLiteral("GEHEIM"), Fast);
    EXPECT_TRUE(stored.startsWith("$q1$1000$"));
    EXPECT_TRUE(PasswordHash::IsHashedForm(stored));
    EXPECT_FALSE(PasswordHash::NeedsRehash(stored));
    struct Case {
        const char* typed;
        bool ok;
    };
    // The wrong entries differ by case, a trailing blank, a missing or an extra letter, or are
    // empty. Verification must therefore neither trim, fold case nor accept a mere beginning of
    // the password.
    const Case cases[] = {{"GEHEIM", true}, {"geheim", false}, {"GEHEIM ", false},
                          {"", false},      {"GEHEI", false},  {"GEHEIMX", false}};
    for (const Case& c : cases)
        EXPECT_EQ(PasswordHash::VerifyPassword(stored, QString::fromLatin1(c.typed)), c.ok)
            << c.typed;
}

// Two hashes of one password differ, so stored texts can't be compared with each other to see
// whether the passwords match. VerifyPassword has to work from the salt inside the stored text.
TEST_F(PasswordHashTest, SaltMakesEveryHashDifferent) {
    const QString a = PasswordHash::HashPassword(QStringLiteral("GEHEIM"), Fast);
    const QString b = PasswordHash::HashPassword(QStringLiteral("GEHEIM"), Fast);
    EXPECT_NE(a, b);
    EXPECT_TRUE(PasswordHash::VerifyPassword(a, "GEHEIM"));
    EXPECT_TRUE(PasswordHash::VerifyPassword(b, "GEHEIM"));
}

TEST_F(PasswordHashTest, DefaultFormIsLongerThanAnyScrambledForm) {
    const QString stored = PasswordHash::HashPassword(QStringLiteral("ÄÖÜ€"));
    // A hashed form has to be longer than the longest scrambled one, so that no scrambled text can
    // reach its length. The default iteration count applies here because no count is passed.
    EXPECT_GT(stored.size(), PasswordHash::MaxScrambledLength);
    EXPECT_LE(stored.size(), 96);
    EXPECT_TRUE(PasswordHash::VerifyPassword(stored, QStringLiteral("ÄÖÜ€")));
    // Letters with diacritics must not be reduced to their base letters, or this password would
    // match.
    EXPECT_FALSE(PasswordHash::VerifyPassword(stored, QStringLiteral("AOU€")));
}

TEST_F(PasswordHashTest, ScrambledFormsAreAccepted) {
    for (int key : {1, 36, 128, 254}) {
        SCOPED_TRACE(key);
        clsEncryption enc;
        enc.Key(int16_t(key));
        const QString stored = enc.StoredForm(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"));
        EXPECT_FALSE(PasswordHash::IsHashedForm(stored));
        // A scrambled form still verifies, but it is reported as due for replacement by a hash.
        EXPECT_TRUE(PasswordHash::NeedsRehash(stored));
        EXPECT_TRUE(PasswordHash::VerifyPassword(stored, "ABCDEFGHIJKLMNOPQRSTUVWX"));
        EXPECT_FALSE(PasswordHash::VerifyPassword(stored, "abcdefghijklmnopqrstuvwx"));
    }
}

TEST_F(PasswordHashTest, AScrambledFormThatLooksLikeTheHashPrefixIsStillScrambled) {
    // Key 36 is "$": build a stored form that begins "$q1$" and check it is read as scrambled.
    clsEncryption enc;
    enc.Key(36);
    const QString scrambledWanted = QStringLiteral("q1$");
    // Decrypting the wanted scrambled text yields a password whose scrambling gives that text
    // again. With the key character in front, the stored form then begins with the hash prefix.
    const QString plain = enc.Decrypt(scrambledWanted + QStringLiteral("XXXX"));
    const QString stored = enc.StoredForm(plain);
    // Without this prefix the two checks below would pass without testing the confusion of the two
    // forms, so the test stops here.
    ASSERT_TRUE(stored.startsWith("$q1$"));
    EXPECT_FALSE(PasswordHash::IsHashedForm(stored));
    EXPECT_TRUE(PasswordHash::VerifyPassword(stored, plain));
}

TEST_F(PasswordHashTest, EmptyAndDamagedStoredTextsNeverMatch) {
    // An empty stored text matches nothing, not even an empty password; it does not mean that no
    // password is needed.
    EXPECT_FALSE(PasswordHash::VerifyPassword(QString(), QString()));
    EXPECT_FALSE(PasswordHash::VerifyPassword(QString(), "ANY"));
    EXPECT_FALSE(PasswordHash::NeedsRehash(QString()));
    const QString good = PasswordHash::HashPassword(QStringLiteral("GEHEIM"), Fast);
    const QStringList parts = good.split(u'$'); // "", "q1", count, salt, hash
    // The damaged texts below index parts 3 and 4, so a different number of parts has to end the
    // test here.
    ASSERT_EQ(parts.size(), 5);
    // Each text breaks one rule: a hash cut short, a count below the minimum (999) or far too
    // high, a count with a leading zero, a surplus separator, a short salt, a foreign character in
    // the hash, and another form marker.
    const QString damaged[] = {
        good.left(good.size() - 4),
        "$q1$999$" + parts[3] + "$" + parts[4],
        "$q1$99999999$" + parts[3] + "$" + parts[4],
        "$q1$01000$" + parts[3] + "$" + parts[4],
        "$q1$1000$" + parts[3] + "$" + parts[4] + "$",
        "$q1$1000$" + parts[3].left(8) + "$" + parts[4],
        "$q1$1000$" + parts[3] + "$" + QString(parts[4]).replace(0, 1, u'*'),
        "$q2$1000$" + parts[3] + "$" + parts[4],
    };
    for (const QString& d : damaged) {
        SCOPED_TRACE(d.toStdString());
        EXPECT_FALSE(PasswordHash::IsHashedForm(d));
        // A damaged hash is refused as a hash, and reading it as a scrambled form must not make it
        // match either.
        EXPECT_FALSE(PasswordHash::VerifyPassword(d, "GEHEIM"));
    }
}

// A count outside the limits raises an error and is not moved to the nearest limit.
TEST_F(PasswordHashTest, IterationCountOutOfRangeIsRefused) {
    EXPECT_THROW(PasswordHash::HashPassword("X", 10), AppError);
    EXPECT_THROW(PasswordHash::HashPassword("X", PasswordHash::MaxIterations + 1), AppError);
}

} // namespace
