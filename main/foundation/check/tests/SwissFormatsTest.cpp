// Dates and amounts in Swiss form whatever the system locale: the program reads the system
// locale from the environment once, at start, so each environment runs in a process of its
// own (this test program again, for one test).

#include "MDateFunctions.h"
#include "MLocale.h"
#include "ProgramLanguage.h"
#include "modCheck.h"
#include "modResourceString.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

const char* const kChildVariable = "QL_SWISS_FORMATS_CHILD";

} // namespace

// Run in the child process only: the environment is the one the parent gave it.
TEST(SwissFormatsInThisProcess, DatesAndAmountsInEveryLanguage) {
    if (!qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "run by SwissFormats.WhateverTheSystemLocale";
    const QString system = QLocale::system().name();
    for (int16_t language :
         {modResourceString::LanguageGerman, modResourceString::LanguageFrench,
          modResourceString::LanguageItalian, modResourceString::LanguageEnglish}) {
        SCOPED_TRACE("system locale " + system.toStdString() + ", language " +
                     std::to_string(language));
        // As the program starts: the language from the settings, then everything follows it.
        ProgramLanguage::Apply(language);
        EXPECT_EQ(MDateFunctions::FormatDate(Variant::makeDate(2026, 12, 14)),
                  QStringLiteral("14.12.2026"));
        EXPECT_EQ(MDateFunctions::FormatDate(Variant(QStringLiteral("3.1.2027"))),
                  QStringLiteral("03.01.2027"));
        EXPECT_EQ(MDateFunctions::DisplayDateFormat(), QStringLiteral("dd.MM.yyyy"));
        EXPECT_EQ(modCheck::FormatAmount(Variant(*Currency::parse(u"3949.75"))),
                  QStringLiteral("3'949.75"));
        EXPECT_EQ(modCheck::FormatAmount(Variant(*Currency::parse(u"-1234567.5"))),
                  QStringLiteral("-1'234'567.50"));
        // Amounts as Qt's Swiss data groups them, and as users type them, read alike.
        for (const char* text : {"3'949.75", "3\u2019949.75", "3949,75", "3'949,75"})
            EXPECT_EQ(modCheck::AmountValue(Variant(QString::fromUtf8(text))),
                      *Currency::parse(u"3949.75"))
                << text;
        // Qt's own widgets format with the same Swiss locale.
        EXPECT_EQ(QLocale().territory(), QLocale::Switzerland);
        EXPECT_EQ(MLocale::CurrentLocale(), QLocale());
    }
    // The texts of a Swiss system locale stay the system's; any other gives way to the
    // language's Swiss locale.
    ProgramLanguage::Apply(modResourceString::LanguageFrench);
    if (QLocale::system().territory() == QLocale::Switzerland)
        EXPECT_EQ(MLocale::CurrentLocale().name(), system);
    else
        EXPECT_EQ(MLocale::CurrentLocale().name(), QStringLiteral("fr_CH"));
    ProgramLanguage::Apply(modResourceString::LanguageGerman);
}

TEST(SwissFormats, WhateverTheSystemLocale) {
    const char* const environments[] = {"C",           "POSIX",       "C.UTF-8",     "en_US.UTF-8",
                                        "de_DE.UTF-8", "de_CH.UTF-8", "fr_CH.UTF-8", "it_CH.UTF-8"};
    for (const char* locale : environments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
        env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
        env.remove(QStringLiteral("LC_NUMERIC"));
        env.remove(QStringLiteral("LC_TIME"));
        env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SwissFormatsInThisProcess.*")});
        ASSERT_TRUE(child.waitForFinished(60000)) << locale;
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << locale << "\n" << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << locale << "\n"
                                                                            << output.toStdString();
    }
}
