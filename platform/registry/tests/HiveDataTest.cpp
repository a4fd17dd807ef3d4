/*
 * Checks the in-memory form of a hive and its text form, without touching a file. Values go into a
 * HiveData under a key path, toText writes the whole as text, and parse reads such text back or
 * refuses it with a message that names the line. Other tests look keys up in different letter
 * case, list sub-keys and clean up paths. Each test fills its own HiveData, so they share no
 * state.
 */
#include "HiveData.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Takes ints so that values above 127, such as 0xFC, fit the braced list without a narrowing
// error. Appending char by char also keeps zero bytes: {'a', 0, 'b', 0} becomes four bytes, where
// a plain string literal would end at the first zero.
QByteArray bytes(std::initializer_list<int> list) {
    QByteArray b;
    for (int c : list)
        b.append(char(c));
    return b;
}

TEST(HiveData, EveryKindOfValueSurvivesTheTextForm) {
    // The entries from ZeroBytes on hold what strains the text form: text without its terminating
    // zero, with a zero inside or with a byte that is not UTF-8, a REG_DWORD of two bytes, a type
    // number without a name. Bytes and type must still come back unchanged.
    const QList<RegistryValue> values = {
        RegistryValue::text(QStringLiteral("Plain"), QStringLiteral("/home/anna/q.db")),
        RegistryValue::text(QStringLiteral("Empty"), QString()),
        RegistryValue::text(QString(), QStringLiteral("unnamed value")),
        RegistryValue::text(QStringLiteral("Quote \"and\" back\\slash"),
                            QStringLiteral("C:\\Programme\\\"Q\"")),
        RegistryValue::text(QStringLiteral("Umlauts"), QStringLiteral("Zürich Straße")),
        RegistryValue::text(QStringLiteral("Lines"), QStringLiteral("a\nb\r\tc\x01")),
        RegistryValue::dword(QStringLiteral("Language"), 7),
        RegistryValue::dword(QStringLiteral("Index"), 0xFFFFFFFFu),
        RegistryValue{QStringLiteral("ZeroBytes"), RegistryType::String, QByteArray()},
        RegistryValue{QStringLiteral("NoTerminator"), RegistryType::String, "ab"},
        RegistryValue{QStringLiteral("InnerZero"), RegistryType::String, bytes({'a', 0, 'b', 0})},
        RegistryValue{QStringLiteral("Latin1"), RegistryType::String, bytes({0xFC, 0})},
        RegistryValue{QStringLiteral("Expand"), RegistryType::ExpandString, bytes({'%', 'X', 0})},
        RegistryValue{QStringLiteral("Multi"), RegistryType::MultiString, bytes({'a', 0, 0})},
        RegistryValue{QStringLiteral("Binary"), RegistryType::Binary, bytes({0, 0xFF, 0x10})},
        RegistryValue{QStringLiteral("ShortDword"), RegistryType::DWord, bytes({1, 2})},
        RegistryValue{QStringLiteral("Odd type"), 0x2A, QByteArray()},
    };
    HiveData data;
    const QString key = QStringLiteral("Software\\vandel\\Quillora\\9.0\\Options");
    data.createKey(key);
    // A key without values has to be written too; if the text listed just the keys that hold
    // values, this one would be gone after parsing.
    data.createKey(QStringLiteral("Empty\\Key"));
    for (const RegistryValue& v : values)
        data.setValue(key, v);

    HiveData back;
    QString error;
    ASSERT_TRUE(HiveData::parse(data.toText(), back, &error)) << error.toStdString();
    EXPECT_TRUE(back == data) << data.toText().toStdString();
    EXPECT_TRUE(back.hasKey(QStringLiteral("Empty\\Key")));
    const HiveData::Key* k = back.key(key);
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->values.size(), values.size());
    // Compares by index, so the order in which the values were set must survive as well.
    for (qsizetype i = 0; i < values.size(); ++i)
        EXPECT_EQ(k->values[i], values[i]) << values[i].name.toStdString();
}

TEST(HiveData, ReadsTheExportStyleForms) {
    // A sample of what parse has to tolerate: a UTF-8 byte order mark, CRLF line ends, a comment,
    // blanks around a value line and its equals sign, and a hex list continued after a backslash.
    const QByteArray text = "\xEF\xBB\xBF; comment\r\n"
                            "[Software\\vandel\\Quillora\\9.0\\Options]\r\n"
                            "\"Language\"=dword:0000000c\r\n"
                            "  \"Path\" = \"C:\\\\Quillora\"  \r\n"
                            "@=\"default\"\r\n"
                            "\"Bin\"=hex:01,ff,\\\r\n"
                            "  02\r\n"
                            "\"Exp\"=hex(2):41,00\r\n"
                            "\"Zero\"=hex(1):\r\n";
    HiveData data;
    QString error;
    ASSERT_TRUE(HiveData::parse(text, data, &error)) << error.toStdString();
    const QString key = QStringLiteral("SOFTWARE\\VANDEL\\quillora\\9.0\\options");
    quint32 n = 0;
    ASSERT_NE(data.value(key, QStringLiteral("language")), nullptr);
    EXPECT_TRUE(data.value(key, QStringLiteral("language"))->toDword(n));
    EXPECT_EQ(n, 12u);
    // The doubled backslash in the file stands for one, which leaves 11 characters. The length 12
    // takes in the literal's own zero byte, matching the terminator at the end of a REG_SZ value.
    EXPECT_EQ(data.value(key, QStringLiteral("Path"))->data, QByteArray("C:\\Quillora", 12));
    EXPECT_EQ(data.value(key, QString())->data, QByteArray("default", 8));
    EXPECT_EQ(data.value(key, QStringLiteral("Bin"))->data, bytes({1, 0xFF, 2}));
    EXPECT_EQ(data.value(key, QStringLiteral("Bin"))->type, RegistryType::Binary);
    EXPECT_EQ(data.value(key, QStringLiteral("Exp"))->type, RegistryType::ExpandString);
    EXPECT_EQ(data.value(key, QStringLiteral("Zero"))->type, RegistryType::String);
    // An empty hex(1) list stays at zero bytes, unlike the text "", which is stored as one
    // terminating zero.
    EXPECT_TRUE(data.value(key, QStringLiteral("Zero"))->data.isEmpty());
    // Parents of a key exist without a line of their own.
    EXPECT_TRUE(data.hasKey(QStringLiteral("software\\vandel")));
}

TEST(HiveData, MalformedLinesAreRefusedWithTheirLineNumber) {
    // Lines count from 1 and blank ones are included, which is why the third case expects 3. Its
    // number has nine hex digits and so exceeds 32 bits; 100 in a hex list likewise exceeds one
    // byte.
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"\"a\"=\"outside a key\"\n", 1},
        {"[k]\n\"a\"=\"unterminated\n", 2},
        {"[k]\n\n\"a\"=dword:123456789\n", 3},
        {"[k]\n\"a\"=dword:xyz\n", 2},
        {"[k]\n\"a\"=hex(2):4g\n", 2},
        {"[k]\n\"a\"=hex(2):100\n", 2},
        {"[k]\n\"a\" \"b\"\n", 2},
        {"[k]\nrandom text\n", 2},
        {"[k\n", 1},
        {"[k]\n\"a\"=\"bad escape \\q\"\n", 2},
        {"[k]\n\"a\"=\"x\" trailing\n", 2},
    };
    for (const auto& c : cases) {
        HiveData data;
        QString error;
        EXPECT_FALSE(HiveData::parse(c.text, data, &error)) << c.text;
        EXPECT_TRUE(error.startsWith(QStringLiteral("line %1:").arg(c.line)))
            << c.text << " -> " << error.toStdString();
    }
}

TEST(HiveData, KeyPathsInAnyCaseNameOneKeyWhichKeepsItsSpelling) {
    HiveData data;
    EXPECT_TRUE(data.createKey(QStringLiteral("Software\\vandel\\Quillora\\9.0\\Database")));
    EXPECT_FALSE(data.createKey(QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\Database")));
    EXPECT_TRUE(data.createKey(QStringLiteral("SOFTWARE\\VANDEL\\Quillora\\9.0\\Main")));
    EXPECT_EQ(data.keyPath(*data.key(QStringLiteral("software\\VANDEL\\quillora\\9.0\\database"))),
              QStringLiteral("Software\\vandel\\Quillora\\9.0\\Database"));
    // A new key takes the spelling of its existing parent.
    EXPECT_EQ(data.keyPath(*data.key(QStringLiteral("software\\vandel\\quillora\\9.0\\main"))),
              QStringLiteral("Software\\vandel\\Quillora\\9.0\\Main"));
    data.setValue(QStringLiteral("software\\vandel\\quillora\\9.0\\database"),
                  RegistryValue::dword(QStringLiteral("Index"), 1));
    // Replaces the value set just before, since value names ignore case too. One entry is left,
    // with the number 2 and the first spelling, Index.
    data.setValue(QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\DATABASE"),
                  RegistryValue::dword(QStringLiteral("INDEX"), 2));
    const HiveData::Key* k = data.key(QStringLiteral("Software\\vandel\\Quillora\\9.0\\Database"));
    ASSERT_EQ(k->values.size(), 1);
    EXPECT_EQ(k->values[0].name, QStringLiteral("Index"));
    EXPECT_EQ(k->values[0], RegistryValue::dword(QStringLiteral("Index"), 2));
}

TEST(HiveData, SubKeysAreListedOnceInAlphabeticalOrder) {
    HiveData data;
    // Seven paths leave three children under Root: beta comes into being as the parent of deep,
    // and BETA and Beta name it again. "Root beside" starts with the same letters as Root but is
    // its neighbour, so a prefix test without the separator would go wrong here.
    for (const char* path : {"Root\\beta\\deep", "Root\\Alpha", "ROOT\\gamma", "root\\BETA",
                             "Root\\alpha\\x", "Root beside", "Root\\Beta\\deep\\deeper"})
        data.createKey(QString::fromLatin1(path));
    EXPECT_EQ(
        data.subKeyNames(QStringLiteral("root")),
        (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    EXPECT_EQ(data.subKeyNames(QString()),
              (QStringList{QStringLiteral("Root"), QStringLiteral("Root beside")}));
    EXPECT_TRUE(data.subKeyNames(QStringLiteral("root\\gamma")).isEmpty());
    EXPECT_TRUE(data.hasSubKeys(QStringLiteral("root\\beta")));
    EXPECT_FALSE(data.hasSubKeys(QStringLiteral("root\\gamma")));
}

TEST(HiveData, NormalizesKeyPaths) {
    // Backslashes at either end and doubled ones are dropped, while a forward slash is an ordinary
    // character of a name. A line break is refused, and out is then not compared.
    const struct {
        const char* in;
        bool ok;
        const char* out;
    } cases[] = {
        {"Software\\vandel\\Quillora\\9.0\\", true, "Software\\vandel\\Quillora\\9.0"},
        {"\\a\\\\b\\", true, "a\\b"},
        {"", true, ""},
        {"a/b", true, "a/b"},
        {"a\nb", false, ""},
    };
    for (const auto& c : cases) {
        QString out;
        EXPECT_EQ(HiveData::normalizePath(QString::fromLatin1(c.in), out), c.ok) << c.in;
        if (c.ok) {
            EXPECT_EQ(out, QString::fromLatin1(c.out)) << c.in;
        }
    }
    QString out;
    // The limit of 255 characters holds for one name between backslashes, not for a whole path:
    // the deepest key of the next test has a path of 139,999 characters.
    EXPECT_FALSE(HiveData::normalizePath(QString(256, u'k'), out));
    EXPECT_TRUE(HiveData::normalizePath(QString(255, u'k'), out));
}

// Time and memory grow with the file, not with the square of the nesting: a key 20,000 levels
// deep (and a hex value continued over as many lines) would take minutes and gigabytes if
// every level were looked up or stored by its whole path.
TEST(HiveData, DeepNestingAndLongContinuationsAreReadInOnePass) {
    constexpr int depth = 20000;
    QStringList parts;
    for (int i = 0; i < depth; ++i)
        parts << QStringLiteral("Ebene%1").arg(i % 10);
    const QString deepest = parts.join(u'\\');
    const QString third = parts.mid(0, 3).join(u'\\');
    QByteArray text = "[" + deepest.toUtf8() + "]\n\"Leaf\"=dword:00000007\n\"Blob\"=hex:01,\\\n";
    for (int i = 0; i < depth; ++i)
        text += "  02,\\\n";
    // Names the third level again in upper case. It exists by then as a parent of the deepest key,
    // so this header brings a value but no new key, and the count below stays at depth + 1.
    text += "  03\n[" + third.toUpper().toUtf8() + "]\n\"Third\"=\"drei\"\n";

    HiveData data;
    QString error;
    ASSERT_TRUE(HiveData::parse(text, data, &error)) << error.toStdString();
    EXPECT_EQ(data.keys().size(), depth + 1); // the root and one key per level
    const RegistryValue* leaf = data.value(deepest.toLower(), QStringLiteral("LEAF"));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(*leaf, RegistryValue::dword(QStringLiteral("Leaf"), 7));
    const RegistryValue* blob = data.value(deepest, QStringLiteral("Blob"));
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->type, RegistryType::Binary);
    EXPECT_EQ(blob->data, '\x01' + QByteArray(depth, '\x02') + '\x03');
    // The key named again in other letters is the same key, spelt as first created.
    EXPECT_EQ(*data.value(third, QStringLiteral("third")),
              RegistryValue::text(QStringLiteral("Third"), QStringLiteral("drei")));
    EXPECT_EQ(data.keyPath(*data.key(third.toLower())), third);
    EXPECT_EQ(data.keyPath(*data.key(deepest)), deepest);
    EXPECT_EQ(data.subKeyNames(parts.mid(0, depth - 1).join(u'\\')), QStringList{parts.last()});
    EXPECT_FALSE(data.hasSubKeys(deepest));
    const HiveData copy = data;
    EXPECT_TRUE(copy == data);
}

} // namespace
