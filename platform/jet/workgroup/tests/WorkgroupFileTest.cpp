/*
 * Tests WorkgroupFile on real files, with a TempHome of its own in each test. Accounts are made
 * with create() and then addAccount(), in that order because addAccount() needs an existing file,
 * and are checked with verify() or by looking at the raw bytes. The helpers contents() and
 * writeText() go around the class, to inspect what it wrote and to plant foreign or damaged text.
 */
#include "WorkgroupFile.h"

#include "TempHome.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, so this does not tell a missing file from an empty
// one.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content; the file is closed on return, so the next reader sees the text. A
// failed ASSERT_TRUE leaves only this helper, and the test goes on.
void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST(WorkgroupFileTest, AccountsVerifyOnlyWithTheirOwnPassword) {
    TempHome home;
    const QString path = home.file("system.mdw");
    QString error;
    ASSERT_TRUE(WorkgroupFile::create(path, &error)) << error.toStdString();
    ASSERT_TRUE(WorkgroupFile::addAccount(path, "Admin", "S3cr3t-Zürich", &error));
    ASSERT_TRUE(WorkgroupFile::addAccount(path, "clerk", "other pw", &error));

    struct Case {
        const char* user;
        QString password;
        bool expected;
    };
    const Case cases[] = {
        {"Admin", "S3cr3t-Zürich", true},
        {"ADMIN", "S3cr3t-Zürich", true},  // account names compare without regard to case
        {"Admin", "s3cr3t-zürich", false}, // passwords do not
        {"Admin", "S3cr3t-Zurich", false},
        {"Admin", "", false},
        {"Admin", "other pw", false}, // another account's password
        {"clerk", "other pw", true},
        {"nobody", "S3cr3t-Zürich", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkgroupFile::verify(path, c.user, c.password), c.expected)
            << c.user << " / " << c.password.toStdString();
}

TEST(WorkgroupFileTest, FileHoldsHeaderAndHashesButNeverThePassword) {
    TempHome home;
    const QString path = home.file("system.mdw");
    ASSERT_TRUE(WorkgroupFile::create(path, nullptr));
    EXPECT_TRUE(contents(path).startsWith("QUILLORA-WORKGROUP 1\n"));
    ASSERT_TRUE(WorkgroupFile::addAccount(path, "Admin", "PlainPassword42", nullptr));
    const QByteArray text = contents(path);
    EXPECT_FALSE(text.contains("PlainPassword42"));
    // Salt and hash are stored as hex, so the password is looked for in that form too.
    EXPECT_FALSE(text.contains(QByteArray("PlainPassword42").toHex()));
    EXPECT_TRUE(text.contains("pbkdf2-sha256"));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

TEST(WorkgroupFileTest, SamePasswordTwiceGivesDifferentSalts) {
    TempHome home;
    const QString a = home.file("a.mdw");
    const QString b = home.file("b.mdw");
    ASSERT_TRUE(WorkgroupFile::create(a, nullptr));
    ASSERT_TRUE(WorkgroupFile::create(b, nullptr));
    ASSERT_TRUE(WorkgroupFile::addAccount(a, "Admin", "pw", nullptr));
    ASSERT_TRUE(WorkgroupFile::addAccount(b, "Admin", "pw", nullptr));
    // User, password and iteration count are equal, so only the random salt and the hash made with
    // it can differ.
    EXPECT_NE(contents(a), contents(b));
}

TEST(WorkgroupFileTest, AddingAnExistingAccountChangesItsPassword) {
    TempHome home;
    const QString path = home.file("system.mdw");
    ASSERT_TRUE(WorkgroupFile::create(path, nullptr));
    ASSERT_TRUE(WorkgroupFile::addAccount(path, "Admin", "old", nullptr));
    // The other spelling must hit the account "Admin" and not add a second one; the count of 1
    // below shows this.
    ASSERT_TRUE(WorkgroupFile::addAccount(path, "admin", "new", nullptr));
    EXPECT_FALSE(WorkgroupFile::verify(path, "Admin", "old"));
    EXPECT_TRUE(WorkgroupFile::verify(path, "Admin", "new"));
    EXPECT_EQ(contents(path).count("account "), 1);
}

TEST(WorkgroupFileTest, RefusesToOverwriteMissingOrForeignFiles) {
    TempHome home;
    const QString path = home.file("system.mdw");
    QString error;
    // Adding to a missing file fails and creates nothing.
    EXPECT_FALSE(WorkgroupFile::addAccount(path, "Admin", "pw", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(WorkgroupFile::verify(path, "Admin", "pw"));

    // create() never replaces an existing file (accounts would be lost).
    writeText(path, "something else\n");
    EXPECT_FALSE(WorkgroupFile::create(path, &error));
    EXPECT_EQ(contents(path), QByteArray("something else\n"));
    // A file that is no workgroup file is neither read nor changed.
    EXPECT_FALSE(WorkgroupFile::addAccount(path, "Admin", "pw", &error));
    EXPECT_EQ(contents(path), QByteArray("something else\n"));
    EXPECT_FALSE(WorkgroupFile::verify(path, "Admin", "pw"));

    EXPECT_FALSE(WorkgroupFile::addAccount(home.file("x.mdw"), " ", "pw", &error));
}

TEST(WorkgroupFileTest, DamagedAccountLineIsRefused) {
    TempHome home;
    const QString path = home.file("system.mdw");
    ASSERT_TRUE(WorkgroupFile::create(path, nullptr));
    ASSERT_TRUE(WorkgroupFile::addAccount(path, "Admin", "pw", nullptr));
    QByteArray text = contents(path);
    // Drops the line break and the last four hex digits, which leaves 60 digits, or 30 bytes in
    // place of 32. The line break is put back below, so only the hash length is wrong.
    text.chop(5); // a truncated hash
    writeText(path, text + "\n");
    EXPECT_FALSE(WorkgroupFile::verify(path, "Admin", "pw"));
    QString error;
    // The bad line belongs to Admin, yet it also blocks adding another user.
    EXPECT_FALSE(WorkgroupFile::addAccount(path, "clerk", "pw", &error));
    EXPECT_TRUE(error.contains("damaged")) << error.toStdString();
}

// Blanks part the fields in the file, so the name must be stored encoded: a blank becomes %20, a
// colon %3A and ü %C3%BC. "Hans" alone must not match, as it would if the name were cut at its
// first blank.
TEST(WorkgroupFileTest, UserNamesWithBlanksAndColonsSurvive) {
    TempHome home;
    const QString path = home.file("system.mdw");
    ASSERT_TRUE(WorkgroupFile::create(path, nullptr));
    ASSERT_TRUE(WorkgroupFile::addAccount(path, "Hans Müller: Büro", "pw", nullptr));
    EXPECT_TRUE(WorkgroupFile::verify(path, "hans müller: büro", "pw"));
    EXPECT_FALSE(WorkgroupFile::verify(path, "Hans", "pw"));
}
