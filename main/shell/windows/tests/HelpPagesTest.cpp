// Help as the user meets it: a message when nothing can show a page, F1 on the active window,
// a real page for every context id the program opens, in every language, and no dead links.

#include "FrenchTypography.h"
#include "HomeFolder.h"
#include "MHelp.h"
#include "ScopedMessageAnswers.h"
#include "TempHome.h"
#include "UrlCatcher.h"
#include "frmAboutBox.h"
#include "modResourceString.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QString pageText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const char* const kLanguages[] = {"de", "fr", "it", "en"};

// Context ids named in the program's sources: help calls with a number, and windows that
// carry their own id.
QSet<long> contextIdsInSources() {
    QSet<long> ids;
    const QRegularExpression call(
        QStringLiteral(R"((?:ShowHelpContext\s*\([^,;]+,\s*|"HelpContextID"\s*,\s*)(\d+))"));
    // The bank connectors' windows open the program's pages too.
    for (const char* folder : {QL_SOURCE_DIR "/main", QL_SOURCE_DIR "/orvexa"}) {
        QDirIterator it(QString::fromUtf8(folder), {QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QLatin1String("/tests/")))
                continue;
            auto matches = call.globalMatch(pageText(path));
            while (matches.hasNext())
                ids.insert(matches.next().captured(1).toLong());
        }
    }
    return ids;
}

} // namespace

TEST(HelpPages, WithoutABrowserOrViewerTheUserIsToldWhereThePageIs) {
    TempHome home;
    // No handler and no desktop service: nothing can open the page.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
    ScopedMessageAnswers answers;
    EXPECT_FALSE(MHelp::ShowHelpContext(nullptr, MHelp::FirstStepsContext,
                                        MHelp::GetHelpFile(9, QString(), 0, false)));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().title, modResourceString::GetResText(1412));
    EXPECT_TRUE(
        answers.last().prompt.contains(HomeFolder::file(QStringLiteral("help/en/1202.html"))))
        << answers.last().prompt.toStdString();
    EXPECT_FALSE(MHelp::ShowHelpContents(nullptr, MHelp::GetHelpFile(9, QString(), 2, false)));
    EXPECT_EQ(answers.count(), 2);
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

TEST(HelpPages, F1OpensThePageOfTheActiveWindow) {
    TempHome home;
    MHelp::InstallF1Help();
    MHelp::SetApplicationHelpFile(MHelp::GetHelpFile(12, QString(), 0, true));
    UrlCatcher catcher;
    {
        frmAboutBox about;
        about.show();
        // F1 asks for the active window: on a busy machine the window system makes the new
        // window active only a little later.
        about.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
        QTest::keyClick(&about, Qt::Key_F1);
        ASSERT_EQ(catcher.urls.size(), 1);
        EXPECT_EQ(catcher.urls.last().toLocalFile(),
                  HomeFolder::file(QStringLiteral("help/fr/20214.html")));
    }
    // A window's own id wins over its name; a window without one opens the contents.
    QDialog other;
    auto* field = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F1);
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls.last().toLocalFile(),
              HomeFolder::file(QStringLiteral("help/fr/index.html")));
    other.setProperty("HelpContextID", 1050);
    QTest::keyClick(field, Qt::Key_F1);
    ASSERT_EQ(catcher.urls.size(), 3);
    EXPECT_EQ(catcher.urls.last().toLocalFile(),
              HomeFolder::file(QStringLiteral("help/fr/1050.html")));
    MHelp::SetApplicationHelpFile(QString());
}

TEST(HelpPages, EveryContextIdOfTheProgramHasARealPageInEveryLanguage) {
    QSet<long> ids = contextIdsInSources();
    for (long id : MHelp::ContextIds())
        ids.insert(id);
    ASSERT_TRUE(ids.contains(MHelp::FirstStepsContext));
    ASSERT_TRUE(ids.contains(MHelp::HintsContext));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    for (long id : ids) {
        QSet<QString> texts;
        for (const char* lang : kLanguages) {
            SCOPED_TRACE(std::to_string(id) + " " + lang);
            const QString page = pageText(QStringLiteral(":/help/%1/%2.html").arg(lang).arg(id));
            ASSERT_FALSE(page.isEmpty());
            EXPECT_TRUE(page.contains(QStringLiteral("<html lang=\"%1\"").arg(lang)));
            // What the window is for, its fields, its commands and the steps of a task.
            EXPECT_EQ(page.count(QLatin1String("<h2>")), 4);
            EXPECT_TRUE(page.contains(QLatin1String("<ol>")));
            const QString text = QString(page).remove(tags).simplified();
            EXPECT_GT(text.size(), 400) << text.toStdString();
            texts.insert(text);
        }
        EXPECT_EQ(texts.size(), 4) << id << ": languages share a text";
    }
}

TEST(HelpPages, NoPageLinksToAMissingPageAndTheContentsReachEveryPage) {
    static const QRegularExpression href(QStringLiteral(R"(href="([^"]*)\")"));
    for (const char* lang : kLanguages) {
        SCOPED_TRACE(lang);
        const QString folder = QStringLiteral(":/help/%1/").arg(lang);
        QStringList pages;
        QDirIterator it(folder, {QStringLiteral("*.html")}, QDir::Files);
        while (it.hasNext())
            pages << it.next().mid(folder.size());
        ASSERT_TRUE(pages.contains(QStringLiteral("index.html")));
        for (const QString& page : pages) {
            auto links = href.globalMatch(pageText(folder + page));
            while (links.hasNext()) {
                const QString target = links.next().captured(1);
                if (target.startsWith(QLatin1String("https://")))
                    continue;
                EXPECT_TRUE(pages.contains(target.section(u'#', 0, 0)))
                    << page.toStdString() << " links to " << target.toStdString();
            }
        }
        const QString contents = pageText(folder + QStringLiteral("index.html"));
        for (const QString& page : pages) {
            if (page != QLatin1String("index.html")) {
                EXPECT_TRUE(contents.contains(QStringLiteral("href=\"%1\"").arg(page)))
                    << page.toStdString() << " is not in the contents";
            }
        }
    }
}

TEST(HelpPages, FrenchPagesPutANoBreakSpaceBeforeTwoPartPunctuation) {
    // Every French page of the sources, the slips' own pages included; a line never starts
    // with the mark.
    int pages = 0;
    for (const char* folder : {QL_SOURCE_DIR "/main", QL_SOURCE_DIR "/orvexa"}) {
        QDirIterator it(QString::fromUtf8(folder), {QStringLiteral("*.html")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.contains(QLatin1String("/help/fr/")))
                continue;
            ++pages;
            const QString text = frenchtypography::PageText(pageText(path));
            const QStringList faults = frenchtypography::Faults(text, true);
            EXPECT_TRUE(faults.isEmpty())
                << path.toStdString() << ": " << faults.join(QStringLiteral(" | ")).toStdString();
        }
    }
    EXPECT_GE(pages, 58);
    // The reading of a page: marks inside words, program text and the "?" menu need no space.
    const QString sample = frenchtypography::PageText(QStringLiteral(
        "<title>Aide&nbsp;: index</title><p>Voir https://x.ch/ à 10:30, <code>[Server]:</code> "
        "et <b>?</b>&nbsp;: les pas, <i>? &gt; Aide</i>.</p><!-- note: x -->"));
    EXPECT_TRUE(frenchtypography::Faults(sample, true).isEmpty()) << sample.toStdString();
    EXPECT_EQ(frenchtypography::Faults(
                  frenchtypography::PageText(QStringLiteral("<b>Aide</b> (F1): cette page")), true)
                  .size(),
              1);
    EXPECT_EQ(frenchtypography::Faults(QStringLiteral("Liste : ici"), true).size(), 1)
        << "a space a line may break at";
}
