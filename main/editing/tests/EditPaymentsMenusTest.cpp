// The editing window's menus and toolbar, built into a bare main window: every entry in its
// menu and place, and a caption for each in the four languages.

#include "EditPaymentsMenus.h"
#include "modResourceString.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QSet>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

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
    QToolBar* toolbar = EditPaymentsMenus::BuildToolBar(&window);
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->objectName(), QStringLiteral("tolToolBar"));
    EXPECT_EQ(names(toolbar->actions()), QStringList({"-", "Add", "Edit", "Delete", "Detail", "-",
                                                      "Print", "-", "Filter", "Online", "-"}));
    auto* file = window.findChild<QMenu*>(QStringLiteral("mnuFileMenu"));
    ASSERT_TRUE(file);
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
        if (entry.name[0] == '-')
            continue;
        const QString name = QString::fromLatin1(entry.name);
        EXPECT_FALSE(seen.contains(name)) << entry.name;
        seen.insert(name);
        EXPECT_EQ(window.findChildren<QAction*>(name).size(), 1) << entry.name;
    }
}

TEST(EditPaymentsMenus, EveryMenuEntryAndButtonHasItsCaptionInEachLanguage) {
    QMainWindow window;
    EditPaymentsMenus::BuildMenus(&window);
    EditPaymentsMenus::BuildToolBar(&window);
    QMap<QString, QSet<QString>> textsByName;
    for (int16_t language :
         {modResourceString::LanguageGerman, modResourceString::LanguageFrench,
          modResourceString::LanguageItalian, modResourceString::LanguageEnglish}) {
        modResourceString::SetLanguage(language);
        EditPaymentsMenus::LoadCaptions(&window);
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
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    // The captions follow the language: File is not "Datei" in all four.
    EXPECT_GT(textsByName.value(QStringLiteral("mnuFile")).size(), 1);
}
