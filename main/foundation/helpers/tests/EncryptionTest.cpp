// The password scrambler: round trips, keys and the stored form.

#include "TempHome.h"
#include "clsEncryption.h"

#include <gtest/gtest.h>

namespace {

class EncryptionTest : public ::testing::Test {
protected:
    TempHome home;
};

// Every 8-bit code once, code 0 included, as the characters of the code page.
QString everyCode() {
    QString s;
    for (int code = 0; code < 256; ++code)
        s += clsEncryption::ansiChar(code);
    return s;
}

TEST_F(EncryptionTest, RoundTripForEveryKeyAndEveryCode) {
    const QString texts[] = {everyCode(), QStringLiteral("GEHEIM"), QStringLiteral("Zürich €5"),
                             QString(300, QChar(u'A')), QString(1, QChar(0))};
    // 0 to 254 are all the values a key can take, as Key() stores a remainder of 255.
    for (int key = 0; key <= 254; ++key) {
        clsEncryption enc;
        enc.Key(int16_t(key));
        for (const QString& text : texts) {
            const QString scrambled = enc.Encrypt(text);
            ASSERT_EQ(scrambled.size(), text.size()) << key;
            ASSERT_EQ(enc.Decrypt(scrambled), text) << key;
            // Scrambling is an XOR with the same key bytes each time, so undoing it works in
            // either order, also on a text that was never scrambled.
            ASSERT_EQ(enc.Encrypt(enc.Decrypt(text)), text) << key;
            // Key 0 changes nothing, and a key byte of 0 leaves its character as it is, so a
            // single character may come out unchanged even under another key.
            if (key != 0 && text.size() > 1) {
                ASSERT_NE(scrambled, text) << key;
            }
        }
        EXPECT_EQ(enc.Encrypt(QString()), QString());
    }
}

TEST_F(EncryptionTest, KeyBytesNeverDieOutInLongTexts) {
    // A register run down to zero would leave the rest of the text in the clear.
    const QString plain(2000, QChar(u'x'));
    for (int key = 1; key <= 254; ++key) {
        clsEncryption enc;
        enc.Key(int16_t(key));
        // The last 64 of 2000 characters come after 1936 key bytes, which is 15488 register steps.
        // One changed character among them is enough to show the register is still running.
        const QString tail = enc.Encrypt(plain).right(64);
        EXPECT_NE(tail, plain.right(64)) << key;
    }
}

// The remainder is never negative. For -300, the C++ remainder is -45, adding 255 gives 210, and
// that is the key. 32767 is 128 times 255 plus 127, so its key is 127.
TEST_F(EncryptionTest, KeyIsTheRemainderOf255) {
    struct Case {
        int16_t written;
        int16_t key;
    };
    const Case cases[] = {{255, 0}, {300, 45},    {0, 0},    {254, 254}, {1, 1},
                          {510, 0}, {32767, 127}, {-1, 254}, {-300, 210}};
    for (const Case& c : cases) {
        clsEncryption enc;
        enc.Key(c.written);
        EXPECT_EQ(enc.Key(), c.key) << c.written;
    }
}

// With key 0 the register starts at 0. Both tap bits are then equal, no feedback is mixed in, and
// halving 0 gives 0, so each character is XORed with 0. 255 ends up as the same key.
TEST_F(EncryptionTest, KeyZeroLeavesTextUnchanged) {
    clsEncryption enc;
    enc.Key(0);
    EXPECT_EQ(enc.Encrypt(everyCode()), everyCode());
    enc.Key(255);
    EXPECT_EQ(enc.Encrypt(QStringLiteral("PASSWORT")), QStringLiteral("PASSWORT"));
}

TEST_F(EncryptionTest, NewKeyIsAlwaysBetween1And254) {
    clsEncryption enc;
    bool seen[256] = {};
    for (int i = 0; i < 20000; ++i) {
        enc.NewKey();
        ASSERT_GE(enc.Key(), 1);
        ASSERT_LE(enc.Key(), 254);
        // The two ASSERTs above keep the index within the array.
        seen[enc.Key()] = true;
    }
    // Both ends must be reachable. With 254 possible keys, 20000 draws give each about 79 hits on
    // average, so missing one by chance is practically ruled out.
    EXPECT_TRUE(seen[1]);
    EXPECT_TRUE(seen[254]);
    // A new object has a drawn key too.
    for (int i = 0; i < 100; ++i) {
        clsEncryption fresh;
        ASSERT_GE(fresh.Key(), 1);
        ASSERT_LE(fresh.Key(), 254);
    }
}

TEST_F(EncryptionTest, ObjectsWithTheSameKeyAgreeAndCallsDoNotInfluenceEachOther) {
    for (int key : {1, 36, 128, 200, 254}) {
        clsEncryption a, b;
        a.Key(int16_t(key));
        b.Key(int16_t(key));
        // Only a runs this extra call. Each call reloads the register from the key, so the next
        // result must not depend on it; a register carried over would make a and b differ.
        a.Encrypt(QStringLiteral("something else first"));
        EXPECT_EQ(a.Encrypt(QStringLiteral("GEHEIM")), b.Encrypt(QStringLiteral("GEHEIM")));
    }
    // Different keys scramble differently.
    clsEncryption a, b;
    a.Key(17);
    b.Key(18);
    EXPECT_NE(a.Encrypt(QStringLiteral("GEHEIM")), b.Encrypt(QStringLiteral("GEHEIM")));
}

TEST_F(EncryptionTest, ScrambledTextsCarryCodeZeroAsCountedText) {
    // Find a key and text whose scrambled form holds code 0 in the middle.
    bool found = false;
    for (int key = 1; key <= 254 && !found; ++key) {
        clsEncryption enc;
        enc.Key(int16_t(key));
        const QString probe(8, QChar(u'A'));
        // XORing code 0 with a key byte gives the key byte, so this text lists the key bytes for
        // the eight positions.
        const QString zeros = enc.Encrypt(QString(8, QChar(0)));
        for (int i = 0; i < 7; ++i) {
            // The character that scrambles to code 0 at position i is the key byte itself.
            QString plain = probe;
            // A key byte depends on the key and the position, not on the text. The same key byte
            // therefore meets itself here, and the XOR gives 0.
            plain[i] = zeros.at(i);
            const QString scrambled = enc.Encrypt(plain);
            if (scrambled.at(i) == QChar(0)) {
                EXPECT_EQ(scrambled.size(), 8);
                EXPECT_EQ(enc.Decrypt(scrambled), plain);
                const QString stored = enc.StoredForm(plain);
                // One key character and eight scrambled ones; the code 0 inside must not cut the
                // text short.
                EXPECT_EQ(stored.size(), 9);
                EXPECT_EQ(clsEncryption::PlainFromStoredForm(stored), plain);
                found = true;
                break;
            }
        }
    }
    EXPECT_TRUE(found);
}

// 128 and 159 are keys whose characters lie outside Latin-1 (U+20AC and U+0178), and 129 is a code
// the page leaves undefined. Each must be read back from the first character as the same number.
TEST_F(EncryptionTest, StoredFormCarriesTheKeyCharacter) {
    for (int key : {1, 65, 128, 129, 159, 200, 254}) {
        SCOPED_TRACE(key);
        clsEncryption enc;
        enc.Key(int16_t(key));
        const QString stored = enc.StoredForm(QStringLiteral("GEHEIM"));
        ASSERT_EQ(stored.size(), 7);
        EXPECT_EQ(clsEncryption::ansiCode(stored.at(0)), key);
        // Encrypting again gives the same text, because StoredForm uses the object's key and
        // leaves it unchanged.
        EXPECT_EQ(stored.mid(1), enc.Encrypt(QStringLiteral("GEHEIM")));
        EXPECT_EQ(clsEncryption::PlainFromStoredForm(stored), QStringLiteral("GEHEIM"));
    }
    clsEncryption enc;
    EXPECT_EQ(enc.StoredForm(QString()), QString());
    EXPECT_EQ(clsEncryption::PlainFromStoredForm(QString()), QString());
    // A key character of code 0 or outside the code page is no stored form.
    EXPECT_FALSE(clsEncryption::PlainFromStoredForm(QString(QChar(0)) + "AB").has_value());
    // U+4E2D has no code and falls back to the one for "?", but it is refused because the
    // character itself is not "?". A real "?" stands for key 63 and is accepted.
    EXPECT_FALSE(clsEncryption::PlainFromStoredForm(QString(QChar(0x4E2D)) + "AB").has_value());
}

TEST_F(EncryptionTest, CodePageMapping) {
    struct Case {
        char16_t ch;
        int code;
    };
    const Case cases[] = {{u'A', 65},   {0x20AC, 0x80}, {0x0081, 0x81}, {0x0178, 0x9F},
                          {u'ü', 0xFC}, {0x00FF, 0xFF}, {0, 0},         {0x4E2D, '?'}};
    for (const Case& c : cases) {
        EXPECT_EQ(clsEncryption::ansiCode(QChar(c.ch)), c.code) << int(c.ch);
        // The fallback works one way only: code 63 leads back to "?", not to U+4E2D.
        if (c.code != '?') {
            EXPECT_EQ(clsEncryption::ansiChar(c.code), QChar(c.ch)) << int(c.ch);
        }
    }
    // The 256 characters are all different, so every code round-trips.
    const QString all = everyCode();
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(clsEncryption::ansiCode(all.at(code)), code);
}

} // namespace
