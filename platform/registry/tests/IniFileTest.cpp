#include "IniFile.h"
#include "TempHome.h"

#include "QStringPrinter.h"
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

const QByteArray sample = "; settings of the posting\r\n"
                          "[URL]\r\n"
                          "  Address = https://bank.example/post?a=1&b=2  \r\n"
                          "Quoted=\"  kept blanks  \"\r\n"
                          "Single='x'\r\n"
                          "Half=\"open\r\n"
                          "Empty=\r\n"
                          "address=second wins never\r\n"
                          ";Hidden=comment\r\n"
                          "no equals sign\r\n"
                          "\r\n"
                          "[ url ]\r\n"
                          "Later=from the second copy\r\n"
                          "Address=not this one\r\n"
                          "[Other]\r\n"
                          "Key=other\r\n";

TEST(IniFile, ReadsWithTheProfileRules) {
    TempHome home;
    const QString path = home.file(QStringLiteral("URLPOST.INI"));
    writeFile(path, sample);
    IniFile ini(path);
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"URL", "Address", "https://bank.example/post?a=1&b=2"},
        {"url", "ADDRESS", "https://bank.example/post?a=1&b=2"},
        {" URL ", "Address", "https://bank.example/post?a=1&b=2"},
        {"URL", "Quoted", "  kept blanks  "},
        {"URL", "Single", "x"},
        {"URL", "Half", "\"open"},
        {"URL", "Empty", ""},
        {"URL", "Hidden", "<default>"},
        {";Hidden", "x", "<default>"},
        {"URL", "no equals sign", "<default>"},
        {"URL", "Later", "from the second copy"},
        {"Other", "Key", "other"},
        {"Missing", "Key", "<default>"},
        {"Other", "Missing", "<default>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                 QStringLiteral("<default>")),
                  QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    }
    EXPECT_EQ(ini.sectionNames(), (QStringList{QStringLiteral("URL"), QStringLiteral("Other")}));
    EXPECT_EQ(ini.keyNames(QStringLiteral("url")),
              (QStringList{"Address", "Quoted", "Single", "Half", "Empty", "address"}));
    EXPECT_EQ(IniFile(home.file(QStringLiteral("none.ini")))
                  .readString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST(IniFile, WritingChangesOnlyTheOneLine) {
    TempHome home;
    const QString path = home.file(QStringLiteral("URLPOST.INI"));
    const struct {
        const char* section;
        const char* key;
        const char* value;
        QByteArray expected;
    } cases[] = {
        // The first matching key line is replaced; everything else stays byte for byte.
        {"url", "ADDRESS", "new",
         QByteArray(sample).replace("  Address = https://bank.example/post?a=1&b=2  ",
                                    "ADDRESS=new")},
        // A key only in the second copy of a section is found there.
        {"URL", "later", "2", QByteArray(sample).replace("Later=from the second copy", "later=2")},
        // A new key goes after the last line of the first matching section, before the blank.
        {"Url", "New", " v ",
         QByteArray(sample).replace("no equals sign\r\n", "no equals sign\r\nNew= v \r\n")},
        // A new section is added at the end.
        {"Fresh", "K", "V", sample + "\r\n[Fresh]\r\nK=V\r\n"},
    };
    for (const auto& c : cases) {
        writeFile(path, sample);
        IniFile ini(path);
        ASSERT_TRUE(ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                    QString::fromUtf8(c.value)))
            << ini.errorString().toStdString();
        EXPECT_EQ(readFile(path), c.expected) << c.section << "/" << c.key;
    }
    writeFile(path, sample);
    IniFile ini(path);
    EXPECT_TRUE(
        ini.writeString(QStringLiteral("Url"), QStringLiteral("New"), QStringLiteral(" v ")));
    EXPECT_EQ(ini.readString(QStringLiteral("URL"), QStringLiteral("new")), QStringLiteral("v"));
}

TEST(IniFile, CreatesFileAndSectionAndRemovesKeysAndSections) {
    TempHome home;
    const QString path = home.file(QStringLiteral("plugin.ini"));
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString(QStringLiteral("Main"), QStringLiteral("Server"),
                                QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(
        ini.writeString(QStringLiteral("Main"), QStringLiteral("Port"), QStringLiteral("80")));
    ASSERT_TRUE(ini.writeString(QStringLiteral("Second"), QStringLiteral("Name"),
                                QStringLiteral("Zürich")));
    EXPECT_EQ(readFile(path), QByteArray("[Main]\nServer=127.0.0.1\nPort=80\n\n[Second]\n"
                                         "Name=Z\xC3\xBCrich\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("second"), QStringLiteral("name")),
              QStringLiteral("Zürich"));
    ASSERT_TRUE(ini.removeKey(QStringLiteral("MAIN"), QStringLiteral("server")));
    ASSERT_TRUE(ini.removeSection(QStringLiteral("second")));
    EXPECT_EQ(readFile(path), QByteArray("[Main]\nPort=80\n\n"));
    // Keys, sections and values that would break the line form are refused, file untouched.
    EXPECT_FALSE(
        ini.writeString(QStringLiteral("Main"), QStringLiteral("a=b"), QStringLiteral("1")));
    EXPECT_FALSE(
        ini.writeString(QStringLiteral("Main"), QStringLiteral("K"), QStringLiteral("1\n[X]")));
    EXPECT_FALSE(ini.writeString(QString(), QStringLiteral("K"), QStringLiteral("1")));
    EXPECT_EQ(readFile(path), QByteArray("[Main]\nPort=80\n\n"));
    // A missing folder is not created.
    IniFile nowhere(home.file(QStringLiteral("no/such/folder.ini")));
    EXPECT_FALSE(
        nowhere.writeString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")));
    EXPECT_FALSE(nowhere.errorString().isEmpty());
}

TEST(IniFile, AnAnsiFileStaysAnsi) {
    TempHome home;
    const QString path = home.file(QStringLiteral("old.ini"));
    writeFile(path, "[Bank]\nCity=Z\xFCrich\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("Bank"), QStringLiteral("City")),
              QStringLiteral("Zürich"));
    ASSERT_TRUE(ini.writeString(QStringLiteral("Bank"), QStringLiteral("Street"),
                                QStringLiteral("Bahnhofstraße")));
    EXPECT_EQ(readFile(path), QByteArray("[Bank]\nCity=Z\xFCrich\nStreet=Bahnhofstra\xDF"
                                         "e\n"));
    // A character the code page lacks turns the whole file into UTF-8, nothing is lost.
    ASSERT_TRUE(
        ini.writeString(QStringLiteral("Bank"), QStringLiteral("Name"), QStringLiteral("Łódź")));
    EXPECT_EQ(ini.readString(QStringLiteral("Bank"), QStringLiteral("City")),
              QStringLiteral("Zürich"));
    EXPECT_EQ(ini.readString(QStringLiteral("Bank"), QStringLiteral("Name")),
              QStringLiteral("Łódź"));
}

} // namespace
