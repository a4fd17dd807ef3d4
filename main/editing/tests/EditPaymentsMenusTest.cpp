// The editing window's menus and toolbar, built into a bare main window: every entry in its
// menu and place, and a caption for each in the four languages.

#include "EditPaymentsMenus.h"
#include "MHelp.h"
#include "TempHome.h"
#include "UrlCatcher.h"
#include "ctlToolBar.h"
#include "modResourceString.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QSet>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Checks the editing window's menus and toolbar by building them into a plain QMainWindow and then
// finding each part again by its object name. The static tables of EditPaymentsMenus are both what
// the tests walk and what the built window is held against, and names() turns a row of actions
// into a list of texts that can be compared in one go. Building comes first, then captions or
// connections are applied to the same window. The language and the help files are set for the
// whole process, so the tests that change them put them back at their end.
QStringList names(const QList<QAction*>& actions) {
    QStringList list;
    for (QAction* act : actions)
        list << (act->isSeparator() ? QStringLiteral("-") : act->objectName());
    return list;
}

} // namespace

TEST(EditPaymentsMenus, EntriesInTheirMenusAndButtonsInTheirPlaces) {
    QMainWindow window;
    EditPaymentsMenus::BuildMenus(&window);
    const EditPaymentsMenus::ToolBar built = EditPaymentsMenus::BuildToolBar(&window);
    QToolBar* toolbar = built.bar;
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->objectName(), QStringLiteral("tolToolBar"));
    // The buttons, then the stretch, the navigation control and the hint's margin.
    const QStringList shown = names(toolbar->actions());
    // Eleven buttons and separators plus the stretch, the navigation control and the margin make
    // 14. The check has to stop the test, because positions 12 and 13 are read from the list
    // below.
    ASSERT_EQ(shown.size(), 14);
    EXPECT_EQ(shown.mid(0, 11), QStringList({"-", "Add", "Edit", "Delete", "Detail", "-", "Print",
                                             "-", "Filter", "Online", "-"}));
    EXPECT_EQ(toolbar->widgetForAction(toolbar->actions()[12]),
              static_cast<QWidget*>(built.navigation));
    EXPECT_EQ(built.hint->objectName(), QStringLiteral("picHint"));
    EXPECT_EQ(built.hint->parentWidget(), toolbar->widgetForAction(toolbar->actions()[13]));
    EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("Filter"))->isCheckable());
    EXPECT_FALSE(window.findChild<QAction*>(QStringLiteral("Online"))->isEnabled());
    auto* file = window.findChild<QMenu*>(QStringLiteral("mnuFileMenu"));
    ASSERT_TRUE(file);
    // The names are compared in order, so an entry that moved within its menu fails here as well
    // as one that is missing.
    EXPECT_EQ(names(file->actions()),
              QStringList({"mnuFilePrint", "-", "mnuFileArchive", "-", "mnuFileExit"}));
    auto* tools = window.findChild<QMenu*>(QStringLiteral("mnuToolsMenu"));
    ASSERT_TRUE(tools);
    EXPECT_EQ(
        names(tools->actions()),
        QStringList({"mnuToolsPost", "mnuToolsBank", "mnuToolsContract", "-",
                     "mnuToolsCommunicationInternet", "mnuToolsDisconnect", "-", "mnuToolsData",
                     "mnuToolsOptions", "-", "mnuToolsESRManager", "mnuToolsUpdateAccountTotals"}));
    auto* data = window.findChild<QMenu*>(QStringLiteral("mnuToolsDataMenu"));
    ASSERT_TRUE(data);
    QStringList dataNames;
    for (const auto& entry : EditPaymentsMenus::DataEntries())
        dataNames << QString::fromLatin1(entry.name);
    EXPECT_EQ(names(data->actions()), dataNames);

    // Every entry once, so a lookup by name finds the one the menu shows.
    QSet<QString> seen;
    for (const auto& entry : EditPaymentsMenus::Entries()) {
        // Separators all carry the name "-", so they would count as duplicates of each other.
        if (entry.name[0] == '-')
            continue;
        const QString name = QString::fromLatin1(entry.name);
        EXPECT_FALSE(seen.contains(name)) << entry.name;
        seen.insert(name);
        // findChildren searches the whole window, toolbar included, so a toolbar action that
        // reused a menu entry's name would make this 2.
        EXPECT_EQ(window.findChildren<QAction*>(name).size(), 1) << entry.name;
    }
}

TEST(EditPaymentsMenus, EveryMenuEntryAndButtonHasItsCaptionInEachLanguage) {
    QMainWindow window;
    EditPaymentsMenus::BuildMenus(&window);
    EditPaymentsMenus::BuildToolBar(&window);
    // Collects the different captions of each entry over the four languages. A caption that is the
    // same in all of them leaves a set of one.
    QMap<QString, QSet<QString>> textsByName;
    for (int16_t language :
         {modResourceString::LanguageGerman, modResourceString::LanguageFrench,
          modResourceString::LanguageItalian, modResourceString::LanguageEnglish}) {
        modResourceString::SetLanguage(language);
        EditPaymentsMenus::LoadCaptions(&window);
        // A menu's own title is an action too, such as mnuFile, found by name like the entries
        // inside it. The menu object itself goes by another name, mnuFileMenu.
        for (const auto& entry : EditPaymentsMenus::Menus() + EditPaymentsMenus::Entries()) {
            if (entry.name[0] == '-')
                continue;
            auto* act = window.findChild<QAction*>(QString::fromLatin1(entry.name));
            ASSERT_TRUE(act) << entry.name;
            EXPECT_FALSE(act->text().trimmed().isEmpty()) << entry.name << " " << language;
            EXPECT_NE(act->text(), QString::fromLatin1(entry.name)) << entry.name;
            textsByName[act->objectName()].insert(act->text());
        }
        for (const auto& button : EditPaymentsMenus::ToolButtons()) {
            if (button.key[0] == '-')
                continue;
            auto* act = window.findChild<QAction*>(QString::fromLatin1(button.key));
            ASSERT_TRUE(act) << button.key;
            EXPECT_FALSE(act->toolTip().trimmed().isEmpty()) << button.key << " " << language;
            EXPECT_EQ(act->text(), act->toolTip()) << button.key;
        }
    }
    // The loop ends in English, and the language outlives this test.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    // The captions follow the language: File is not "Datei" in all four.
    EXPECT_GT(textsByName.value(QStringLiteral("mnuFile")).size(), 1);
}

TEST(EditPaymentsMenus, HelpEntriesOpenTheirPages) {
    TempHome home;
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    // The two calls differ only in the last argument and give the two help files the entries below
    // open: Q9D.HLP for the general topics and Q9OVD.HLP for mnuHelpTopicsorvexa.
    MHelp::SetHelpFile(MHelp::GetHelpFile(modResourceString::LanguageGerman, QString(), 0, false));
    MHelp::SetApplicationHelpFile(
        MHelp::GetHelpFile(modResourceString::LanguageGerman, QString(), 0, true));
    // Has to be in place before the first entry is triggered, since the pages are read from it
    // afterwards.
    UrlCatcher catcher;
    QMainWindow window;
    EditPaymentsMenus::BuildMenus(&window);
    // Gets nothing but the window, so the menu actions must already be in it.
    EditPaymentsMenus::ConnectOtherWindows(&window);
    const struct {
        const char* entry;
        QString page;
    } entries[] = {
        {"mnuHelpTopics", MHelp::HelpPagePath(QStringLiteral("Q9D.HLP"), 0)},
        {"mnuHelpTopicsorvexa", MHelp::HelpPagePath(QStringLiteral("Q9OVD.HLP"), 0)},
        {"mnuHelpHints", MHelp::HelpPagePath(QStringLiteral("Q9D.HLP"), MHelp::HintsContext)},
        {"mnuHelpFirstStep",
         MHelp::HelpPagePath(QStringLiteral("Q9D.HLP"), MHelp::FirstStepsContext)},
    };
    // Triggered in table order, because the caught pages are matched with the entries by position.
    for (const auto& e : entries)
        window.findChild<QAction*>(QString::fromLatin1(e.entry))->trigger();
    const QStringList pages = catcher.files();
    ASSERT_EQ(pages.size(), 4) << pages.join(u' ').toStdString();
    // Canonical paths are compared so that a link or a ".." in one of the two spellings makes no
    // difference.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(QFileInfo(pages[i]).canonicalFilePath(),
                  QFileInfo(entries[i].page).canonicalFilePath())
            << entries[i].entry;
    MHelp::SetHelpFile(QString());
    MHelp::SetApplicationHelpFile(QString());
}
