// The menus and toolbar end that the work windows build alike, on a bare main window (the help
// entries are driven through the editing window's menus).

#include "WorkWindowMenus.h"
#include "ctlToolBar.h"
#include "modResourceString.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Separators are written as "-", the same mark the entry tables use, so an expected list reads
// like the table it was built from.
QStringList names(const QList<QAction*>& actions) {
    QStringList list;
    for (QAction* act : actions)
        list << (act->isSeparator() ? QStringLiteral("-") : act->objectName());
    return list;
}

// An entry pairs an object name with the number of its caption text. The name "-" stands for a
// separator, whose number 0 is not looked up by the caption check below.
const WorkWindowMenus::Entry kFile[] = {{"mnuFileArchive", 1003}, {"-", 0}, {"mnuFileExit", 1007}};
const WorkWindowMenus::Entry kData[] = {{"mnuToolsDataBanks", 1023}, {"mnuToolsDataZIP", 1027}};

} // namespace

// Checks the structure by object name, so the result does not depend on the language. The view
// list is passed empty, yet mnuView is still expected in the menu bar: a menu without entries
// keeps its place.
TEST(WorkWindowMenus, MenusSubmenusAndEntriesByName) {
    QMainWindow window;
    const WorkWindowMenus::Entry edit[] = {{"mnuEditSelectAll", 998}};
    WorkWindowMenus::BuildMenus(&window, kFile, edit, {}, kData);
    EXPECT_EQ(names(window.menuBar()->actions()),
              QStringList({"mnuFile", "mnuEdit", "mnuView", "mnuTools", "mnuHelp"}));
    // The menu bar holds the action mnuFile, while the menu it opens is a separate object with
    // "Menu" added to the name. The lookup needs the longer name.
    auto* file = window.findChild<QMenu*>(QStringLiteral("mnuFileMenu"));
    ASSERT_TRUE(file);
    EXPECT_EQ(names(file->actions()), QStringList({"mnuFileArchive", "-", "mnuFileExit"}));
    auto* tools = window.findChild<QMenu*>(QStringLiteral("mnuToolsMenu"));
    ASSERT_TRUE(tools);
    EXPECT_EQ(
        names(tools->actions()),
        QStringList({"mnuToolsPost", "mnuToolsBank", "mnuToolsContract", "-",
                     "mnuToolsCommunicationInternet", "mnuToolsDisconnect", "-", "mnuToolsData",
                     "mnuToolsOptions", "-", "mnuToolsESRManager", "mnuToolsUpdateAccountTotals"}));
    // mnuToolsData is an ordinary entry of the tools menu and also opens a submenu of its own,
    // filled from the kData list handed to BuildMenus.
    auto* data = window.findChild<QMenu*>(QStringLiteral("mnuToolsDataMenu"));
    ASSERT_TRUE(data);
    EXPECT_EQ(names(data->actions()), QStringList({"mnuToolsDataBanks", "mnuToolsDataZIP"}));
    auto* help = window.findChild<QMenu*>(QStringLiteral("mnuHelpMenu"));
    ASSERT_TRUE(help);
    EXPECT_EQ(names(help->actions()),
              QStringList({"mnuHelpFirstStep", "mnuHelpTopics", "mnuHelpTopicsorvexa",
                           "mnuHelpHints", "-", "mnuHelpAbout"}));
    // The entries belong to the window, so a lookup by name finds each exactly once.
    for (const char* name :
         {"mnuFileArchive", "mnuFileExit", "mnuToolsDataBanks", "mnuHelpAbout"}) {
        // findChildren searches the whole object tree, so a second action of the same name under
        // one of the menus would raise the count to 2.
        const auto found = window.findChildren<QAction*>(QString::fromLatin1(name));
        ASSERT_EQ(found.size(), 1) << name;
        EXPECT_EQ(found[0]->parent(), &window) << name;
    }
}

// One window is captioned in four languages in turn, which shows that LoadCaptions replaces the
// texts of existing entries and needs no rebuilt menus.
TEST(WorkWindowMenus, CaptionsFollowTheLanguage) {
    QMainWindow window;
    WorkWindowMenus::BuildMenus(&window, kFile, {}, {}, kData);
    for (int16_t language :
         {modResourceString::LanguageGerman, modResourceString::LanguageFrench,
          modResourceString::LanguageItalian, modResourceString::LanguageEnglish}) {
        SCOPED_TRACE(language);
        modResourceString::SetLanguage(language);
        // The menu titles from Menus() are not in this list but are checked in the loop below, so
        // LoadCaptions has to set them without being told.
        WorkWindowMenus::LoadCaptions(&window, {kFile, WorkWindowMenus::ToolsEntries(), kData,
                                                WorkWindowMenus::ToolsEntriesEnd(),
                                                WorkWindowMenus::HelpEntries()});
        for (WorkWindowMenus::Entries entries :
             {WorkWindowMenus::Menus(), WorkWindowMenus::Entries(kFile),
              WorkWindowMenus::ToolsEntries(), WorkWindowMenus::Entries(kData),
              WorkWindowMenus::ToolsEntriesEnd(), WorkWindowMenus::HelpEntries()})
            for (const WorkWindowMenus::Entry& entry : entries) {
                // Separators have no object under the name "-", so a lookup would fail.
                if (entry.name[0] == '-')
                    continue;
                auto* act = window.findChild<QAction*>(QString::fromLatin1(entry.name));
                ASSERT_TRUE(act) << entry.name;
                EXPECT_EQ(act->text(), modResourceString::GetResText(entry.caption)) << entry.name;
                // The comparison above would also hold if the resource text were missing and both
                // sides were empty. This line rules that out.
                EXPECT_FALSE(act->text().trimmed().isEmpty()) << entry.name;
            }
    }
    // The language is a process-wide setting that outlives this window, so it is put back to
    // German for the tests that run after it.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

TEST(WorkWindowMenus, NavigationAndHintAtTheToolbarsRightEnd) {
    QMainWindow window;
    QToolBar* toolbar = window.addToolBar(QStringLiteral("tolToolBar"));
    // The toolbar gets one button of its own first, so the parts added by AddNavigationAndHint
    // start at index 1.
    toolbar->addAction(QStringLiteral("Online"));
    const WorkWindowMenus::ToolBarEnd end = WorkWindowMenus::AddNavigationAndHint(toolbar);
    const QList<QAction*> actions = toolbar->actions();
    ASSERT_EQ(actions.size(), 4); // the button, the stretch, the control, the margin
    // The expanding widget takes up the spare width and so pushes the navigation control and the
    // margin to the right end.
    EXPECT_EQ(toolbar->widgetForAction(actions[1])->sizePolicy().horizontalPolicy(),
              QSizePolicy::Expanding);
    EXPECT_EQ(toolbar->widgetForAction(actions[2]), static_cast<QWidget*>(end.navigation));
    QWidget* margin = toolbar->widgetForAction(actions[3]);
    // Equal minimum and maximum fix the width. At 96 dpi a pixel is 1440 / 96 = 15 twips, and 900
    // / 15 gives the 60 pixels.
    EXPECT_EQ(margin->minimumWidth(), 60); // 900 twips
    EXPECT_EQ(margin->maximumWidth(), 60);
    ASSERT_TRUE(end.hint);
    EXPECT_EQ(end.hint->parentWidget(), margin);
    EXPECT_EQ(end.hint->objectName(), QStringLiteral("picHint"));
    EXPECT_EQ(end.hint->property("HelpContextID").toInt(), 1050);
    // Either form of the hint passes: a picture, or a question mark as text when there is no
    // picture.
    EXPECT_TRUE(!end.hint->pixmap().isNull() || end.hint->text() == QStringLiteral("?"));
}
