/*
 * Checks the list of remembered entries and its file, by saving with one CUserData and reading
 * with another or by writing the file directly. Initialize names the fields and reads the file,
 * Add puts an entry first, and Save writes the list; the first value also serves as the entry's
 * key. A saved line is a scrambling key and a block of 32 characters, both in hex, with character
 * 1 after the entry's key inside the block. Plain lines can be read as well.
 */
#include "CUserData.h"

#include "AppError.h"
#include "StringToHex.h"
#include "TempHome.h"
#include "clsEncryption.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class UserDataTest : public ::testing::Test {
protected:
    // The folder is made here because Save does not make it; without it nothing is written.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("UserData")))); }
    QString path() const { return home.file(QStringLiteral("UserData/ovxtlvx_DORN_1Client.data")); }
    // A file that cannot be opened gives an empty array, so here a missing file looks like an
    // empty one.
    QByteArray fileBytes() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QByteArray& bytes) const {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList keys(const CUserData& data) const {
        QStringList out;
        for (const auto& item : data.NewEnum())
            out.append(item->Key());
        return out;
    }
    // A line as the plug-ins write it, under a chosen key.
    static QByteArray line(const QString& text, int key) {
        // Gives 66 digits: one character for the key and 32 for the block, at two digits each. The
        // key stands in front unscrambled, where the reader can find it. text must not be longer
        // than 32 characters, or the zeros no longer fill the block to that length.
        clsEncryption scrambler;
        scrambler.Key(int16_t(key));
        const QString block = text + QString(32 - text.size(), QChar(0));
        return (StringToHex(QString(clsEncryption::ansiChar(key))) +
                StringToHex(scrambler.Encrypt(block)))
                   .toLatin1() +
               "\r\n";
    }
    TempHome home;
};

} // namespace

TEST_F(UserDataTest, RoundTripInLinesOf66HexDigits) {
    CUserData data;
    data.Initialize(path(), {QStringLiteral("Contract"), QStringLiteral("Processing"),
                             QStringLiteral("Advice")});
    EXPECT_EQ(data.Count(), 0);
    data.Add({QStringLiteral("123456"), QStringLiteral("Yes"), QStringLiteral("2")});
    data.Add({QStringLiteral("654321"), QStringLiteral(" No "), QStringLiteral("0")});
    data.Save();
    const QList<QByteArray> lines = fileBytes().split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and nothing after the last CR LF
    for (qsizetype i = 0; i < 2; ++i) {
        EXPECT_EQ(lines[i].size(), 67) << lines[i].constData(); // 66 digits and the CR
        EXPECT_TRUE(lines[i].endsWith('\r'));
        EXPECT_EQ(QString::fromLatin1(lines[i].chopped(1)).toUpper(),
                  QString::fromLatin1(lines[i].chopped(1)));
        // The first two digits are the key of the line, so 1F would be 31; Save must stay within 1
        // to 254.
        const int key = lines[i].left(2).toInt(nullptr, 16);
        EXPECT_GE(key, 1);
        EXPECT_LE(key, 254);
    }
    EXPECT_FALSE(fileBytes().contains("123456"));

    // The names are spelled in other letters and must still find their values: names are matched
    // without letter case, and values belong to them by position.
    CUserData again;
    again.Initialize(path(), {QStringLiteral("contract"), QStringLiteral("PROCESSING"),
                              QStringLiteral("Advice")});
    ASSERT_EQ(keys(again), (QStringList{QStringLiteral("654321"), QStringLiteral("123456")}));
    // The blanks around " No " must be gone after saving and reading.
    EXPECT_EQ(again.Item(1)->Value(QStringLiteral("Processing")), QStringLiteral("No"));
    EXPECT_EQ(again.Item(QStringLiteral("123456"))->Value(QStringLiteral("advice")),
              QStringLiteral("2"));
    EXPECT_EQ(again.Item(2)->Value(QStringLiteral("Contract")), QStringLiteral("123456"));
    EXPECT_EQ(again.Item(2)->Value(QStringLiteral("Unknown")), QString());

    // Two saves of the same list: new keys, the same entries.
    const QByteArray first = fileBytes();
    // The entries are unchanged, so newly chosen scrambling keys are what makes the bytes differ.
    again.Save();
    EXPECT_NE(fileBytes(), first);
    CUserData third;
    third.Initialize(path(), {QStringLiteral("Contract")});
    EXPECT_EQ(keys(third), keys(again));
}

TEST_F(UserDataTest, TenEntriesNewestFirstAndKeysWithoutLetterCase) {
    CUserData data;
    data.Initialize(path(), {QStringLiteral("UserId")});
    for (int i = 1; i <= 10; ++i)
        data.Add({QStringLiteral("user%1").arg(i)});
    EXPECT_EQ(data.Count(), 10);
    // Again in other letters: the same length, first, spelled the new way.
    data.Add({QStringLiteral("USER3")});
    // user3 is replaced and moved to the front instead of a second entry being added, so nothing
    // drops out and user1 is still the tenth.
    EXPECT_EQ(data.Count(), 10);
    EXPECT_EQ(data.Item(1)->Key(), QStringLiteral("USER3"));
    EXPECT_EQ(data.Item(10)->Key(), QStringLiteral("user1"));
    // An 11th key: the oldest goes.
    data.Add({QStringLiteral("user11")});
    EXPECT_EQ(data.Count(), 10);
    EXPECT_EQ(data.Item(1)->Key(), QStringLiteral("user11"));
    EXPECT_EQ(data.Item(10)->Key(), QStringLiteral("user2"));
    EXPECT_THROW(data.Item(QStringLiteral("user1")), AppError);
    // A 15-character user identification fits a line.
    data.Add({QStringLiteral("ABCDEFGHIJKLMNO")}); // key, 1, value: 31 characters
    data.Save();
    CUserData again;
    again.Initialize(path(), {QStringLiteral("UserId")});
    EXPECT_EQ(keys(again), keys(data));
    EXPECT_EQ(again.Item(1)->Value(QStringLiteral("UserId")), QStringLiteral("ABCDEFGHIJKLMNO"));
    // The list now begins with ABCDEFGHIJKLMNO, user11, USER3, user10, user9. # stands for one
    // digit, so user11 and user10 do not match; unlike for keys, letter case counts, so USER3 is
    // passed over and user9 is found. [!0-8] is one character outside 0 to 8.
    EXPECT_EQ(again.Search(QStringLiteral("user#")), again.Item(QStringLiteral("user9")));
    EXPECT_EQ(again.Search(QStringLiteral("USER?")), again.Item(QStringLiteral("USER3")));
    EXPECT_EQ(again.Search(QStringLiteral("user[!0-8]")), again.Item(QStringLiteral("user9")));
    EXPECT_EQ(again.Search(QStringLiteral("x*")), nullptr);
}

TEST_F(UserDataTest, AnEntryTooLongForALineIsLeftOutAndTheOthersAreKept) {
    CUserData data;
    data.Initialize(path(), {QStringLiteral("UserId")});
    data.Add({QStringLiteral("short")});
    data.Add({QStringLiteral("ABCDEFGHIJKLMNOP")}); // 33 characters
    data.Add({QStringLiteral("last")});
    // 16 + 1 + 16 characters are one more than a block holds. Save drops that entry alone and does
    // not throw.
    data.Save();
    CUserData again;
    again.Initialize(path(), {QStringLiteral("UserId")});
    EXPECT_EQ(keys(again), (QStringList{QStringLiteral("last"), QStringLiteral("short")}));
}

TEST_F(UserDataTest, ReadingRules) {
    const QString plain66 = QStringLiteral("X") + QString(65, u'0'); // plain text, yet 66 long
    // The separator is joined on apart from the text after it, because in "\x01again" the a would
    // be taken as part of the hex escape. "noseparator" and the line with nothing before its
    // separator give no entry. B repeats the key b in another letter case, so reading ends there
    // and c is not reached.
    const QByteArray file =
        "\r\n   \r\n" + line(QStringLiteral("a") + QChar(1) + QStringLiteral("a"), 7) +
        "noseparator\r\n" + QByteArray("\x01") + "keyless\r\n" + "plain" + QByteArray("\x01") +
        "plain\r\n" + QByteArray("n\0ul\x01x\r\n", 9) + // cut at the 0, as a block is
        line(QChar(1) + QStringLiteral("emptykey"), 9) +
        line(QStringLiteral("b") + QChar(1) + QStringLiteral("b"), 254) + "B" + QByteArray("\x01") +
        "again\r\n" + // a repeated key stops here
        line(QStringLiteral("c") + QChar(1) + QStringLiteral("c"), 1);
    writeFile(file);
    CUserData data;
    data.Initialize(path(), {QStringLiteral("UserId")});
    EXPECT_EQ(keys(data),
              (QStringList{QStringLiteral("a"), QStringLiteral("plain"), QStringLiteral("b")}));

    // A plain line of exactly 66 characters is taken as scrambled: it is not hex, the reading
    // stops there.
    writeFile(line(QStringLiteral("a") + QChar(1) + QStringLiteral("a"), 3) + plain66.toLatin1() +
              "\r\n" + line(QStringLiteral("z") + QChar(1) + QStringLiteral("z"), 3));
    // A second Initialize starts afresh: plain and b from the earlier file are gone.
    data.Initialize(path(), {QStringLiteral("UserId")});
    EXPECT_EQ(keys(data), QStringList{QStringLiteral("a")});

    // More than ten lines are all read; the next save writes ten.
    QByteArray many;
    for (int i = 0; i < 12; ++i)
        many += line(QStringLiteral("k%1").arg(i) + QChar(1) + QStringLiteral("k%1").arg(i), i + 1);
    writeFile(many);
    data.Initialize(path(), {QStringLiteral("UserId")});
    EXPECT_EQ(data.Count(), 12);
    data.Save();
    EXPECT_EQ(fileBytes().count('\n'), 10);
}

TEST_F(UserDataTest, WithoutTheFolderTheListIsEmptyAndNothingIsWritten) {
    const QString missing = home.file(QStringLiteral("NoSuchFolder/ovxXRB_1Client.data"));
    CUserData data;
    // A missing file is no error: Initialize leaves the list empty, and Save later returns without
    // throwing or making the folder.
    data.Initialize(missing, {QStringLiteral("UserId")});
    EXPECT_EQ(data.Count(), 0);
    data.Add({QStringLiteral("u1")});
    data.Save();
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QDir(home.file(QStringLiteral("NoSuchFolder"))).exists());
}

TEST_F(UserDataTest, ErrorsOfAdd) {
    CUserData data;
    try {
        // Add needs Initialize first and throws until then.
        data.Add({QStringLiteral("x")});
        ADD_FAILURE();
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, 91);
    }
    data.Initialize(path(), {QStringLiteral("UserId")});
    try {
        // The list has one field, and an entry without even that value is refused.
        data.Add({});
        ADD_FAILURE();
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, 9);
    }
    EXPECT_THROW(data.Item(1), AppError);
    // An empty key is written but not read back.
    data.Add({QString()});
    data.Add({QStringLiteral("k")});
    data.Save();
    // Both entries are written, but the line with the empty key is passed over on reading, so k
    // alone comes back.
    EXPECT_EQ(fileBytes().count('\n'), 2);
    CUserData again;
    again.Initialize(path(), {QStringLiteral("UserId")});
    EXPECT_EQ(keys(again), QStringList{QStringLiteral("k")});
}
