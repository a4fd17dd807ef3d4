/*
 * Checks MProfile's INI lookup against a file written into a temporary home. The path given to
 * SetIniFile stays in force for later GetIniString calls, so the order of the steps matters: no
 * file first, then the written one, then a missing one.
 */
#include "MProfile.h"

#include "IniFile.h"
#include "TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(MProfileTest, ValuesDefaultsAndTheBufferRule) {
    TempHome home;
    const QString path = home.file(QStringLiteral("QLCltNet.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The spaces around INET are deliberate: the lookup must return the value without them.
    file.write("[General]\r\nComponent = INET \r\nEmpty=\r\nLong1022=" + QByteArray(1022, 'a') +
               "\r\nLong1023=" + QByteArray(1023, 'b') + "\r\nLong2000=" + QByteArray(2000, 'c') +
               "\r\n");
    file.close();
    MProfile::SetIniFile(QString());
    EXPECT_EQ(MProfile::GetIniString(QStringLiteral("General"), QStringLiteral("Component"),
                                     QStringLiteral("d")),
              QStringLiteral("d")); // no file set yet

    MProfile::SetIniFile(path);
    const QString d = QStringLiteral("DEFAULT");
    struct Case {
        const char* section;
        const char* key;
        QString expected;
    };
    // An empty value is returned as empty, not replaced by the default. Length has a hard edge:
    // 1022 characters come back whole, while 1023 yield the default rather than a shortened value.
    const Case cases[] = {
        {"general", "COMPONENT", QStringLiteral("INET")},
        {"General", "Empty", QString()},
        {"General", "Long1022", QString(1022, u'a')},
        {"General", "Long1023", d},
        {"General", "Long2000", d},
        {"General", "Missing", d},
        {"Netscape", "Interval", d},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            MProfile::GetIniString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), d),
            c.expected)
            << c.key;
    MProfile::SetIniFile(home.file(QStringLiteral("missing.ini")));
    EXPECT_EQ(MProfile::GetIniString(QStringLiteral("General"), QStringLiteral("Component"), d), d);
    EXPECT_EQ(MProfile::IniFileFor(QStringLiteral("ovx_talvex")),
              home.file(QStringLiteral("ovx_talvex.ini")));
}
