/*
 * Builds the about box under different languages, registry entries and missing resources, and
 * checks what it shows. Its scrolling credits are driven by calling Tick directly instead of
 * waiting for the timer, and then read back through TopLine and VisibleLines. Language and logging
 * are process-wide, so the fixture resets them after each test, and a temporary home holds the
 * scripts and paths the tests use. A last test checks, without the fixture, which addresses count
 * as web addresses.
 */
#include "MBrowser.h"
#include "MLog.h"
#include "ScopedMessageAnswers.h"
#include "TempHome.h"
#include "clsRegistry.h"
#include "frmAboutBox.h"
#include "modResourceString.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override { modResourceString::SetLanguage(modResourceString::LanguageGerman); }
    void TearDown() override {
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        MLog::SetLogging(false);
    }
    // As a member it is created before SetUp and destroyed after TearDown, so it outlasts every
    // box a test builds.
    TempHome home;
};

TEST_F(AboutBoxTest, ShowsVersionCaptionsAndWritesAScreenshot) {
    for (int16_t language :
         {modResourceString::LanguageGerman, modResourceString::LanguageEnglish}) {
        modResourceString::SetLanguage(language);
        // A new box is built after each language change, so the captions must be right from
        // construction alone.
        frmAboutBox box;
        EXPECT_TRUE(box.HasPicture());
        EXPECT_EQ(box.lblVersionTitle()->text(),
                  modResourceString::GetResText(232) + QStringLiteral(" 9.0.1005"));
        EXPECT_EQ(box.tmrCredits()->interval(), 500);
        EXPECT_TRUE(box.tmrCredits()->isActive());
        EXPECT_TRUE(box.cmdOK()->isDefault());
        // isVisibleTo asks whether the label would show once the box does; isVisible would be
        // false here, because the box is not shown yet.
        EXPECT_TRUE(box.lblLink()->isVisibleTo(&box));
        EXPECT_TRUE(MBrowser::IsWebAddress(box.lblLink()->text()));
        if (language == modResourceString::LanguageEnglish) {
            EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
            EXPECT_EQ(box.cmdOK()->text(), QStringLiteral("&OK"));
            // Starting at -5, eight ticks bring the top line to 3, so the picture shows credits
            // and not just the blank lead-in.
            for (int i = 0; i < 8; ++i) {
                box.Tick(); // some credits in view
            }
            box.show();
            // QPixmap::save does not create folders, so the target folder must exist first.
            QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
            const QString file = QStringLiteral(QL_SCREENSHOT_DIR "/frmAboutBox.png");
            ASSERT_TRUE(box.grab().save(file));
            EXPECT_GT(QFile(file).size(), 1000);
        }
    }
}

TEST_F(AboutBoxTest, CreditsRiseAndSinkTurningAtBothEnds) {
    frmAboutBox box;
    const int count = int(box.DisplayLines().size());
    ASSERT_GT(count, 3);
    EXPECT_TRUE(box.DisplayLines().first().isEmpty());
    EXPECT_EQ(box.TopLine(), -5);

    box.Tick(); // first tick: lines -4 to 1, all empty
    EXPECT_EQ(box.TopLine(), -4);
    for (const QString& line : box.VisibleLines()) {
        EXPECT_TRUE(line.isEmpty());
    }
    box.Tick(); // second tick: the first credits line at the bottom
    EXPECT_EQ(box.VisibleLines().last(), box.DisplayLines().at(1));
    EXPECT_FALSE(box.VisibleLines().last().isEmpty());

    QList<int> tops{-4, -3};
    // With the two values already in the list this gives 2 * count + 12 positions, one more than
    // expected below. For count 4 that is 20 against 19, and mid() cuts the extra one off.
    for (int i = 0; i < 2 * (count + 4) + 2; ++i) {
        box.Tick();
        tops << box.TopLine();
    }
    QList<int> expected;
    // Rising ends at top = count, where only the last credits line is left in view. Each turning
    // point appears once, so the way down starts at count - 1 and the next rise at -3.
    for (int t = -4; t <= count; ++t) {
        expected << t;
    }
    for (int t = count - 1; t >= -4; --t) {
        expected << t;
    }
    expected << -3 << -2;
    EXPECT_EQ(tops.mid(0, expected.size()), expected);
}

TEST_F(AboutBoxTest, ContinuationLinesStartWhereNamesOfLabelledLinesStart) {
    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
    frmAboutBox box;
    const QFontMetrics metrics(box.picCredits()->font());
    // Three tab stops of eight "x" widths each; with an "x" 7 pixels wide the names start at pixel
    // 168.
    const int column = metrics.horizontalAdvance(QLatin1Char('x')) * 8 * 3;
    // These flags make the test fail if the list holds no line of one kind, as the checks in the
    // loop would then never run.
    bool sawContinuation = false;
    bool sawLabelled = false;
    for (const QString& line : box.DisplayLines()) {
        if (line.startsWith(QLatin1Char('\t'))) {
            sawContinuation = true;
            EXPECT_TRUE(line.startsWith(QStringLiteral("\t\t\t")));
            // Exactly three tabs: the fourth character already belongs to the text.
            EXPECT_FALSE(line.at(3).isSpace());
        } else if (line.startsWith(QStringLiteral("Development"))) {
            sawLabelled = true;
            const qsizetype names = line.indexOf(QStringLiteral("Anna"));
            ASSERT_GT(names, 0);
            // The padding is the shortest that reaches the column: the text before the names is at
            // least that wide, and one character less falls short.
            EXPECT_GE(metrics.horizontalAdvance(line.left(names)), column);
            EXPECT_LT(metrics.horizontalAdvance(line.left(names - 1)), column);
        }
    }
    EXPECT_TRUE(sawContinuation);
    EXPECT_TRUE(sawLabelled);
}

TEST_F(AboutBoxTest, MissingPictureIsLoggedAndCreditsStillScroll) {
    MLog::SetLogging(true);
    // Logging has to be on before this line, because the picture is loaded, and its failure
    // logged, during construction. Nothing in the test creates the named file.
    frmAboutBox box(nullptr, home.file(QStringLiteral("QuillyP03.dat")));
    EXPECT_FALSE(box.HasPicture());
    QFile log(MLog::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("LoadSplashScreen Error 53 "));
    box.Tick();
    // The first tick shows blank lines only; the second brings in the first credits line.
    box.Tick();
    EXPECT_FALSE(box.VisibleLines().last().isEmpty());
    EXPECT_FALSE(box.grab().isNull());
}

TEST_F(AboutBoxTest, AWebLinkNothingCanOpenIsReported) {
    // No handler and no desktop service: the address cannot be shown.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    frmAboutBox box;
    ScopedMessageAnswers answers;
    EXPECT_FALSE(box.OpenLink());
    // Fatal on purpose: last() below needs a recorded message.
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().title, modResourceString::GetResText(1070));
    EXPECT_TRUE(answers.last().prompt.contains(frmAboutBox::WebAddress()));
}

TEST_F(AboutBoxTest, SystemInfoButtonOnlyForAProgramThatExists) {
    struct Case {
        const char* name;
        std::optional<QString> path;
        bool shown;
    };
    const QString script = home.file(QStringLiteral("sysinfo.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The order matters: all cases share the fixture's home and nothing removes the value again,
    // so the case without a key must run before one is written. nullopt writes nothing, while
    // QString() writes an empty path.
    const Case cases[] = {{"no key", std::nullopt, false},
                          {"empty path", QString(), false},
                          {"missing program", home.file(QStringLiteral("nothing")), false},
                          {"program", script, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path.has_value()) {
            clsRegistry registry;
            ASSERT_TRUE(registry.Initialize(
                HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSInfo")));
            ASSERT_TRUE(registry.SetString(QStringLiteral("Path"), *c.path));
        }
        frmAboutBox box;
        EXPECT_EQ(box.cmdSysInfo()->isVisibleTo(&box), c.shown);
        if (c.shown) {
            EXPECT_TRUE(box.StartSysInfo());
        }
    }
}

TEST(WebAddressTest, OnlyHttpAndHttpsAddressesAreOpened) {
    const std::pair<const char*, bool> cases[] = {{"https://www.quillora.ch/", true},
                                                  {"http://bank.example/login?a=1", true},
                                                  {"HTTPS://BANK.EXAMPLE", true},
                                                  {"javascript:alert(1)", false},
                                                  {"file:///etc/passwd", false},
                                                  {"ftp://bank.example", false},
                                                  {"http://", false},
                                                  {"", false},
                                                  {"www.bank.example", false}};
    for (const auto& [address, expected] : cases) {
        EXPECT_EQ(MBrowser::IsWebAddress(QLatin1String(address)), expected) << address;
    }
}

} // namespace
