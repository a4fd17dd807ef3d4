// The menus, help entries and toolbar end that the work windows build alike, on a bare main
// window.

#include "WorkWindowMenus.h"
#include "MHelp.h"
#include "TempHome.h"
#include "ctlToolBar.h"
#include "modResourceString.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QStringList names(const QList<QAction*>& actions) {
    QStringList list;
    for (QAction* act : actions)
        list << (act->isSeparator() ? QStringLiteral("-") : act->objectName());
    return list;
}

// Takes the pages the program hands to the desktop instead of starting a browser.
class PageCatcher : public QObject {
    Q_OBJECT
public:
    PageCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "take"); }
    ~PageCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList pages;

public slots:
    void take(const QUrl& url) { pages << url.toLocalFile(); }
};

const WorkWindowMenus::Entry kFile[] = {{"mnuFileArchive", 1003}, {"-", 0}, {"mnuFileExit", 1007}};
const WorkWindowMenus::Entry kData[] = {{"mnuToolsDataBanks", 1023}, {"mnuToolsDataZIP", 1027}};
const WorkWindowMenus::Entry kHelp[] = {{"mnuHelpFirstStep", 1014},
                                        {"mnuHelpTopics", 1016},
                                        {"mnuHelpTopicsorvexa", 1013},
                                        {"mnuHelpHints", 1015},
                                        {"-", 0},
                                        {"mnuHelpAbout", 1012}};

} // namespace

TEST(WorkWindowMenus, MenusSubmenusAndEntriesByName) {
    QMainWindow window;
    using namespace WorkWindowMenus;
    AddEntries(&window, AddMenu(&window, nullptr, "mnuFile"), kFile);
    QMenu* tools = AddMenu(&window, nullptr, "mnuTools");
    AddEntries(&window, AddMenu(&window, tools, "mnuToolsData"), kData);
    AddEntries(&window, tools, kFile + 1, 1);

    EXPECT_EQ(names(window.menuBar()->actions()), QStringList({"mnuFile", "mnuTools"}));
    auto* file = window.findChild<QMenu*>(QStringLiteral("mnuFileMenu"));
    ASSERT_TRUE(file);
    EXPECT_EQ(names(file->actions()), QStringList({"mnuFileArchive", "-", "mnuFileExit"}));
    EXPECT_EQ(names(tools->actions()), QStringList({"mnuToolsData", "-"}));
    EXPECT_EQ(tools->objectName(), QStringLiteral("mnuToolsMenu"));
    auto* data = window.findChild<QMenu*>(QStringLiteral("mnuToolsDataMenu"));
    ASSERT_TRUE(data);
    EXPECT_EQ(names(data->actions()), QStringList({"mnuToolsDataBanks", "mnuToolsDataZIP"}));
    // The entries belong to the window, so a lookup by name finds each exactly once.
    for (const char* name : {"mnuFileArchive", "mnuFileExit", "mnuToolsDataBanks"}) {
        const auto found = window.findChildren<QAction*>(QString::fromLatin1(name));
        ASSERT_EQ(found.size(), 1) << name;
        EXPECT_EQ(found[0]->parent(), &window) << name;
    }
}

TEST(WorkWindowMenus, NavigationAndHintAtTheToolbarsRightEnd) {
    QMainWindow window;
    QToolBar* toolbar = window.addToolBar(QStringLiteral("tolToolBar"));
    toolbar->addAction(QStringLiteral("Online"));
    const WorkWindowMenus::ToolBarEnd end = WorkWindowMenus::AddNavigationAndHint(toolbar);
    const QList<QAction*> actions = toolbar->actions();
    ASSERT_EQ(actions.size(), 4); // the button, the stretch, the control, the margin
    EXPECT_EQ(toolbar->widgetForAction(actions[1])->sizePolicy().horizontalPolicy(),
              QSizePolicy::Expanding);
    EXPECT_EQ(toolbar->widgetForAction(actions[2]), static_cast<QWidget*>(end.navigation));
    QWidget* margin = toolbar->widgetForAction(actions[3]);
    EXPECT_EQ(margin->minimumWidth(), 60); // 900 twips
    EXPECT_EQ(margin->maximumWidth(), 60);
    ASSERT_TRUE(end.hint);
    EXPECT_EQ(end.hint->parentWidget(), margin);
    EXPECT_EQ(end.hint->objectName(), QStringLiteral("picHint"));
    EXPECT_EQ(end.hint->property("HelpContextID").toInt(), 1050);
    EXPECT_TRUE(!end.hint->pixmap().isNull() || end.hint->text() == QStringLiteral("?"));
}

TEST(WorkWindowMenus, HelpEntriesOpenTheirPages) {
    TempHome home;
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    MHelp::SetHelpFile(MHelp::GetHelpFile(modResourceString::LanguageGerman, QString(), 0, false));
    MHelp::SetApplicationHelpFile(
        MHelp::GetHelpFile(modResourceString::LanguageGerman, QString(), 0, true));
    PageCatcher catcher;
    QMainWindow window;
    WorkWindowMenus::AddEntries(&window, WorkWindowMenus::AddMenu(&window, nullptr, "mnuHelp"),
                                kHelp);
    WorkWindowMenus::ConnectHelp(&window);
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
    for (const auto& e : entries)
        window.findChild<QAction*>(QString::fromLatin1(e.entry))->trigger();
    ASSERT_EQ(catcher.pages.size(), 4) << catcher.pages.join(u' ').toStdString();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(QFileInfo(catcher.pages[i]).canonicalFilePath(),
                  QFileInfo(entries[i].page).canonicalFilePath())
            << entries[i].entry;
    MHelp::SetHelpFile(QString());
    MHelp::SetApplicationHelpFile(QString());
}

#include "WorkWindowMenusTest.moc"
