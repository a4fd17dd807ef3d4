/*
 * Checks how a language and a context id become a help page, and how settings and an address
 * become a browser call. Help file names carry the language in a letter, and the page is found
 * from that name and the context id, then opened as a file address that a catcher records. The
 * browser tests write their settings to the registry below a temporary home and check the program
 * and argument list. One test starts a script in place of a browser to see which arguments arrive.
 */
#include "HomeFolder.h"
#include "MBrowser.h"
#include "MHelp.h"
#include "TempHome.h"
#include "UrlCatcher.h"
#include "clsRegistry.h"
#include "modRegistryApp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QString readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty text, so the contains and equality checks of the
    // callers fail instead of passing by accident.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(HelpTest, HelpFileNamesByLanguageAndKind) {
    TempHome home;
    struct Case {
        int16_t language;
        long kind;
        bool underscore;
        const char* name;
    };
    const Case cases[] = {{12, 0, false, "/Q9F.HLP"},  {3, 0, false, "/Q9D.HLP"},
                          {7, 0, true, "/Q9_D.HLP"},   {16, 0, true, "/Q9_I.HLP"},
                          {9, 2, false, "/Q9OVE.HLP"}, {9, 2, true, "/Q9OVE.HLP"},
                          {12, 1, false, nullptr},     {12, 3, true, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "empty");
        // An empty folder argument stands for the home folder; the check after the loop passes a
        // folder of its own.
        const QString expected = c.name ? HomeFolder::path() + QLatin1String(c.name) : QString();
        EXPECT_EQ(MHelp::GetHelpFile(c.language, QString(), c.kind, c.underscore), expected);
    }
    EXPECT_EQ(MHelp::GetHelpFile(9, QStringLiteral("/opt/q"), 0, false),
              QStringLiteral("/opt/q/Q9E.HLP"));
}

TEST(HelpTest, PageChosenByLanguageAndContext) {
    TempHome home;
    struct Case {
        const char* file;
        long context;
        const char* page;     // relative to the help folder; nullptr: none
        const char* contains; // a text of that page
    };
    // The letter before ".HLP" picks the language folder and the id picks the page: "Q9_D.HLP"
    // with 1022 gives de/1022.html. Id 0 and the unknown id 4711 fall back to the contents, an OV
    // name with id 0 opens plugins.html, and a name outside the scheme gives no page.
    const Case cases[] = {
        {"Q9F.HLP", 1202, "fr/1202.html", "Premiers pas"},
        {"Q9D.HLP", 1202, "de/1202.html", "Erste Schritte"},
        {"Q9I.HLP", 1050, "it/1050.html", "Suggerimenti"},
        {"Q9E.HLP", 20800, "en/20800.html", "Payment entry"},
        {"Q9E.HLP", 1021, "en/1021.html", "Banks"},
        {"Q9_D.HLP", 1022, "de/1022.html", "Kreditoren"},
        {"Q9F.HLP", 77, "fr/77.html", "Traiter les ordres"},
        {"Q9E.HLP", 0, "en/index.html", "Contents"},
        {"Q9E.HLP", 4711, "en/index.html", "Contents"},
        {"Q9OVI.HLP", 0, "it/plugins.html", "Collegamenti"},
        {"OTHER.HLP", 1202, nullptr, nullptr},
        {"Q9X_D.HLP", 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Only the name of the help file counts: the test creates none of these files, and the
        // page comes from the help folder of the home folder.
        const QString path = MHelp::HelpPagePath(home.file(QLatin1String(c.file)), c.context);
        if (c.page == nullptr) {
            EXPECT_TRUE(path.isEmpty());
            continue;
        }
        EXPECT_EQ(path, HomeFolder::file(QStringLiteral("help/") + QLatin1String(c.page)));
        EXPECT_TRUE(readAll(path).contains(QString::fromUtf8(c.contains)));
    }
}

TEST(HelpTest, ContentsUseTheCurrentFileAndCloseForgetsIt) {
    TempHome home;
    // Takes over the listed schemes, so the pages are recorded here and no viewer opens.
    UrlCatcher catcher{
        QStringList{QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")}};
    const QString french = MHelp::GetHelpFile(12, QString(), 0, false);
    MHelp::SetHelpFile(french);
    // The empty file name means the file set just before, so the French contents must open.
    ASSERT_TRUE(MHelp::ShowHelpContents(nullptr, QString()));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.last().toLocalFile(),
              HomeFolder::file(QStringLiteral("help/fr/index.html")));
    EXPECT_EQ(MHelp::LastHelpFile(), french);
    ASSERT_TRUE(MHelp::ShowHelpContext(nullptr, 1202, QString()));
    EXPECT_EQ(catcher.urls.last().toLocalFile(),
              HomeFolder::file(QStringLiteral("help/fr/1202.html")));
    // a damaged copy is written again
    QFile damaged(HomeFolder::file(QStringLiteral("help/fr/1202.html")));
    // Opening with WriteOnly truncates the page, so only the "x" is left of it.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("x");
    // Closing flushes the "x" to disk; otherwise the next call could still meet an empty file.
    damaged.close();
    ASSERT_TRUE(MHelp::ShowHelpContext(nullptr, 1202, QString()));
    EXPECT_TRUE(readAll(damaged.fileName()).contains(QStringLiteral("Premiers pas")));
    MHelp::CloseHelp(nullptr);
    EXPECT_TRUE(MHelp::LastHelpFile().isEmpty());
    // The current help file outlives the test, so it is cleared for the tests that follow.
    MHelp::SetHelpFile(QString());
}

class BrowserTest : public ::testing::Test {
protected:
    void setOption(const char* name, const QString& value) {
        // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
        // goes on.
        ASSERT_TRUE(modRegistryApp::SetRegString(QStringLiteral("Options"), QLatin1String(name),
                                                 value, QString(), HKEY_LOCAL_MACHINE));
    }
    TempHome home;
};

TEST_F(BrowserTest, SettingsAreReadWithoutCreatingTheKey) {
    EXPECT_TRUE(MBrowser::GetBrowserDirectory().isEmpty());
    EXPECT_TRUE(MBrowser::GetURLPrefix().isEmpty());
    clsRegistry registry;
    // Has to come after the two reads and before the first write: the key must still be absent
    // here, and SetBrowserDirectory then creates it.
    EXPECT_FALSE(registry.RegOpen(HKEY_LOCAL_MACHINE,
                                  modRegistryApp::GetRegistryRoot() + QStringLiteral("Options")))
        << "reading must not create the key";
    ASSERT_TRUE(MBrowser::SetBrowserDirectory(QStringLiteral("/usr/bin/browser")));
    EXPECT_EQ(MBrowser::GetBrowserDirectory(), QStringLiteral("/usr/bin/browser"));
}

TEST_F(BrowserTest, ArgumentListKeepsTheAddressWhole) {
    struct Case {
        const char* name;
        const char* directory;
        std::optional<QString> prefix;
        const char* address;
        bool ok;
        QStringList arguments;
    };
    const QString tricky = QStringLiteral("https://bank.example/a?b=1;rm -rf ~&c=$(id)");
    // Blanks around the directory are trimmed and a directory of blanks counts as no browser. The
    // prefix is split at blanks, so " -new-window  --private " gives two arguments, and the
    // address comes last. An address that is not a web address is refused even with a browser set.
    const Case cases[] = {
        {"no prefix",
         " /usr/bin/browser ",
         std::nullopt,
         "https://bank.example/",
         true,
         {QStringLiteral("https://bank.example/")}},
        {"prefix words",
         "/usr/bin/browser",
         QStringLiteral(" -new-window  --private "),
         "http://bank.example",
         true,
         {QStringLiteral("-new-window"), QStringLiteral("--private"),
          QStringLiteral("http://bank.example")}},
        {"no browser", "  ", std::nullopt, "https://bank.example/", false, {}},
        {"not a web address", "/usr/bin/browser", std::nullopt, "file:///etc/passwd", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A home for each case, so that the prefix written by one case is not found by the next.
        TempHome caseHome;
        setOption("Browser Directory", QLatin1String(c.directory));
        if (c.prefix.has_value()) {
            setOption("URL Prefix", *c.prefix);
        }
        QString program;
        QStringList arguments;
        EXPECT_EQ(MBrowser::BrowserCommand(QLatin1String(c.address), program, arguments), c.ok);
        if (c.ok) {
            EXPECT_EQ(program, QStringLiteral("/usr/bin/browser"));
            EXPECT_EQ(arguments, c.arguments);
        }
    }
    // The cases kept their settings in homes of their own, so the directory is set again here.
    setOption("Browser Directory", QStringLiteral("/usr/bin/browser"));
    QString program;
    QStringList arguments;
    ASSERT_TRUE(MBrowser::BrowserCommand(tricky, program, arguments));
    // Blanks, semicolon and brackets stay inside one list element; only the prefix is split.
    EXPECT_EQ(arguments, QStringList{tricky});
}

TEST_F(BrowserTest, BrowserIsStartedWithoutAShell) {
    const QString out = home.file(QStringLiteral("args.txt"));
    const QString script = home.file(QStringLiteral("browser.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Writes one line for each argument to a temporary name and renames it at the end, so the
    // result file is complete as soon as it exists. arg() replaces every "%1", while the "%s"
    // meant for printf stays.
    file.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                              "'%1.tmp' && mv '%1.tmp' '%1'\n")
                   .arg(out)
                   .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setOption("Browser Directory", script);
    setOption("URL Prefix", QStringLiteral("--new-tab"));
    const QString address = QStringLiteral("https://bank.example/?x=1;touch%20pwned&y=`id`");
    ASSERT_TRUE(MBrowser::StartBrowser(address));
    QElapsedTimer timer;
    timer.start();
    // The script runs as a separate process, so its result is polled for up to 60 seconds. If it
    // never appears, readAll returns an empty text and the comparison below fails.
    while (!QFile::exists(out) && timer.elapsed() < 60000) {
        QTest::qWait(20);
    }
    // Exactly two lines, the prefix and the unchanged address: had a shell read the address, it
    // would have been cut at ";" and "&" and the backquoted part replaced.
    EXPECT_EQ(readAll(out), QStringLiteral("--new-tab\n") + address + u'\n');
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("pwned"))));
}

} // namespace
