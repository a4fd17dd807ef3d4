// The dispatch window's menus and toolbar built into a bare main window: each entry in its
// menu and place, the entries that start closed, and a caption for each in four languages.

#include "DispatchMenus.h"
#include "modResourceString.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Turns the actions of a menu or toolbar into one line of object names, so a single comparison
// covers its entries, their order and its separators. The tests let DispatchMenus build the
// actions and push buttons, which come back keyed by name, and look them up there or among the
// window's children. LoadCaptions then fills in the texts of the language set at that moment. That
// language is shared by the whole program, so a test that changes it has to set it back.
std::string shown(const QWidget* holder) {
    QStringList names;
    for (QAction* a : holder->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return names.join(u' ').toStdString();
}

} // namespace

TEST(DispatchMenus, EntriesAndButtonsInTheirPlaces) {
    QMainWindow window;
    const DispatchMenus::Actions actions = DispatchMenus::Build(&window);
    struct Case {
        const char* menu;
        std::string entries;
    };
    const Case cases[] = {
        {"mnuFile", "mnuFilePrint mnuFileArchive - mnuFileExit"},
        {"mnuEdit", "mnuEditCreateOrder mnuEditTransmit mnuEditDTAFloppy mnuEditMoneyExport "
                    "mnuEditArchive mnuEditMarkAsAccepted - mnuEditRemove mnuEditInsertPayment "
                    "mnuEditRemovePayment mnuEditReUsePayments - mnuEditRead - mnuEditSelectAll "
                    "mnuEditSelectAllDuedPayments"},
        {"mnuView", "mnuViewGrid mnuViewDetail mnuViewFilter"},
        {"mnuTools", "mnuToolsPost mnuToolsBank mnuToolsContract mnuToolsCommunicationInternet "
                     "mnuToolsDisconnect mnuToolsData mnuToolsOptions mnuToolsESRManager "
                     "mnuToolsUpdateAccountTotals"},
        {"mnuToolsData", "mnuToolsDataBanks mnuToolsDataCreditors mnuToolsDataZIP "
                         "mnuToolsDataBookingTexts mnuToolsDataSortcriterias"},
        {"mnuHelp", "mnuHelpTopics mnuHelpTopicsorvexa mnuHelpHints mnuHelpFirstStep mnuHelpAbout"},
    };
    for (const Case& c : cases) {
        auto* menu = window.findChild<QMenu*>(QString::fromLatin1(c.menu));
        ASSERT_TRUE(menu) << c.menu;
        EXPECT_EQ(shown(menu), c.entries) << c.menu;
        // The map holds a menu's own action under the menu's name, so its title can get a caption
        // just as an entry does.
        EXPECT_EQ(actions.value(QString::fromLatin1(c.menu)), menu->menuAction());
    }
    auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("tolToolbar"));
    // Widgets and spacers put into the toolbar are actions without an object name. The three after
    // Online add three empty names, which the join shows as the three blanks ending the expected
    // text.
    ASSERT_TRUE(toolbar);
    // The buttons, then the stretch, the navigation control and the margin.
    EXPECT_EQ(shown(toolbar), "CreateOrder Transmit Archive Money - Add Remove - Detail Print "
                              "Filter Online   ");
    // Every name once, so a lookup finds what the menu or the toolbar shows.
    QSet<QString> names;
    for (const auto& e :
         DispatchMenus::Menus() + DispatchMenus::Entries() + DispatchMenus::ToolButtons()) {
        // Separators share the name "-" and would fail the check for unique names.
        if (e.name[0] == '-')
            continue;
        EXPECT_FALSE(names.contains(QString::fromLatin1(e.name))) << e.name;
        names.insert(QString::fromLatin1(e.name));
        EXPECT_EQ(window.findChildren<QAction*>(QString::fromLatin1(e.name)).size(), 1) << e.name;
    }
    // Compares both ways: a table entry without an action fails, and so does an action that no
    // table names.
    EXPECT_EQ(QSet<QString>(actions.keyBegin(), actions.keyEnd()), names);
    // Nothing disconnects and the program is never online; the filter is a switch.
    EXPECT_FALSE(actions.value("mnuToolsDisconnect")->isVisible());
    EXPECT_FALSE(actions.value("mnuToolsDisconnect")->isEnabled());
    EXPECT_FALSE(actions.value("Online")->isEnabled());
    EXPECT_TRUE(actions.value("Filter")->isCheckable());
    // The menu entry and the toolbar button are two separate actions, so each has to be checkable
    // by itself.
    EXPECT_TRUE(actions.value("mnuViewFilter")->isCheckable());
    EXPECT_EQ(actions.value("mnuEditSelectAll")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_EQ(actions.value("mnuEditSelectAllDuedPayments")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_D));
}

TEST(DispatchMenus, CommandButtonsInTheirRowAndTheHiddenOnes) {
    QWidget body;
    QHBoxLayout row(&body);
    const QHash<QString, QPushButton*> buttons = DispatchMenus::BuildButtons(&body, &row);
    QStringList shown;
    // A layout item without a widget is a stretch or a gap and shows as a bar.
    for (int i = 0; i < row.count(); ++i)
        shown << (row.itemAt(i)->widget() ? row.itemAt(i)->widget()->objectName() : "|");
    EXPECT_EQ(shown.join(' ').toStdString(),
              "cmdTransmit cmdCreateOrder cmdArchive cmdRead | cmdView cmdHelp | cmdClose");
    // isHidden() is true here only for a button hidden explicitly. isVisible() would be false for
    // the whole row too, as the body is never shown.
    for (const char* hidden : {"cmdDTAFloppy", "cmdAdd", "cmdRemove"}) {
        ASSERT_TRUE(buttons.value(hidden)) << hidden;
        EXPECT_TRUE(buttons.value(hidden)->isHidden()) << hidden;
    }
    // Seven buttons in the row and the three hidden ones.
    EXPECT_EQ(buttons.size(), 10);
    for (QPushButton* b : buttons)
        EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
}

TEST(DispatchMenus, EveryEntryAndButtonHasItsCaptionInEachLanguage) {
    QMainWindow window;
    const DispatchMenus::Actions actions = DispatchMenus::Build(&window);
    QHBoxLayout row;
    const QHash<QString, QPushButton*> buttons = DispatchMenus::BuildButtons(&window, &row);
    // Gathers the different captions each name gets. More than one shows that the text changes
    // with the language; four are not required, as languages may share a word.
    QHash<QString, QSet<QString>> texts;
    for (int16_t language :
         {modResourceString::LanguageGerman, modResourceString::LanguageFrench,
          modResourceString::LanguageItalian, modResourceString::LanguageEnglish}) {
        modResourceString::SetLanguage(language);
        DispatchMenus::LoadCaptions(actions, buttons);
        for (auto it = actions.begin(); it != actions.end(); ++it) {
            EXPECT_FALSE(it.value()->text().trimmed().isEmpty()) << it.key().toStdString();
            texts[it.key()].insert(it.value()->text());
        }
        // Separators are skipped because the map has no action for them, and the lookup would
        // return a null pointer.
        for (const auto& button : DispatchMenus::ToolButtons())
            if (button.name[0] != '-')
                EXPECT_EQ(actions.value(button.name)->toolTip(),
                          actions.value(button.name)->text());
    }
    // Later tests in the same process would otherwise run in English, the last language of the
    // loop.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    // The captions follow the language.
    EXPECT_GT(texts.value("mnuEdit").size(), 1);
    EXPECT_GT(texts.value("Transmit").size(), 1);
}
