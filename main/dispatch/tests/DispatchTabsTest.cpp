// The dispatch window's three pages built into a bare tab control: the kind each option
// stands for, what a new page shows and the captions in four languages.

#include "DispatchTabs.h"
#include "DispatchQueries.h"
#include "ListGrid.h"
#include "ReadyTotalLine.h"
#include "modResourceString.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace DispatchQueries;

// Clicks each option of the table and checks that it sets the kind of its own page only, and that
// looking it up by page and kind gives the same button as looking it up by name.
TEST(DispatchTabs, EachOptionSetsItsKindOnItsOwnPage) {
    QTabWidget tabs;
    DispatchTabs pages(&tabs);
    ASSERT_EQ(tabs.count(), 3);
    struct Case {
        int tab;
        const char* option;
        int kind;
    };
    // A new page starts at KindAll, so the rows are ordered to make each click a real change: page
    // 0 goes from All to Post, Bank and back to All. With optPayAll first, its click would prove
    // nothing.
    const Case cases[] = {{0, "optPayPost", KindPost}, {0, "optPayBank", KindBank},
                          {0, "optPayAll", KindAll},   {1, "optORDBank", KindBank},
                          {1, "optORDPost", KindPost}, {2, "optExtPost", KindPost},
                          {2, "optExtBank", KindBank}, {2, "optEXTAll", KindAll}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Read before the click, to compare with afterwards. The remainder wraps round: for page 2
        // the others are (2+1)%3 = 0 and (2+2)%3 = 1.
        const int others[2] = {pages.KindOf((c.tab + 1) % 3), pages.KindOf((c.tab + 2) % 3)};
        QRadioButton* option = pages.option(QString::fromLatin1(c.option));
        ASSERT_TRUE(option);
        EXPECT_EQ(pages.option(c.tab, c.kind), option);
        option->click();
        EXPECT_EQ(pages.KindOf(c.tab), c.kind);
        // The other pages keep theirs.
        EXPECT_EQ(pages.KindOf((c.tab + 1) % 3), others[0]);
        EXPECT_EQ(pages.KindOf((c.tab + 2) % 3), others[1]);
    }
}

TEST(DispatchTabs, NewPagesShowEverything) {
    QTabWidget tabs;
    DispatchTabs pages(&tabs);
    for (int tab = 0; tab < 3; ++tab)
        EXPECT_EQ(pages.KindOf(tab), KindAll) << tab;
    for (int tab : {1, 2}) {
        ASSERT_TRUE(pages.acceptedBox(tab));
        EXPECT_TRUE(pages.acceptedBox(tab)->isChecked()) << tab;
    }
    EXPECT_NE(pages.acceptedBox(1), pages.acceptedBox(2));
    // The position in this array is the list number that grid() takes, so the order of the names
    // is part of the test.
    const char* grids[] = {"grdsREADYPayments", "grdsOrders", "grdsPayments", "grdsEXTOrders",
                           "grdsEXTPayments"};
    for (int list = 0; list < 5; ++list)
        EXPECT_EQ(pages.grid(list)->objectName().toStdString(), grids[list]);
    // The ready payments' page holds its total and detail; the order pages hold their lists.
    EXPECT_TRUE(tabs.widget(0)->isAncestorOf(pages.totalBox()));
    EXPECT_TRUE(tabs.widget(0)->isAncestorOf(pages.detailBox()));
    EXPECT_TRUE(tabs.widget(2)->isAncestorOf(pages.grid(4)));
}

TEST(DispatchTabs, CaptionsFollowTheLanguage) {
    QTabWidget tabs;
    DispatchTabs pages(&tabs);
    QSet<QString> titles;
    for (int16_t language :
         {modResourceString::LanguageGerman, modResourceString::LanguageFrench,
          modResourceString::LanguageItalian, modResourceString::LanguageEnglish}) {
        modResourceString::SetLanguage(language);
        pages.LoadCaptions();
        for (int tab = 0; tab < 3; ++tab) {
            EXPECT_FALSE(tabs.tabText(tab).isEmpty());
            // A set drops duplicates, so a size of 3 means that no two options of the page share a
            // caption.
            QSet<QString> kinds;
            for (int kind : {KindAll, KindBank, KindPost})
                kinds.insert(pages.option(tab, kind)->text());
            EXPECT_EQ(kinds.size(), 3) << tab << " " << language;
        }
        EXPECT_FALSE(pages.acceptedBox(2)->text().isEmpty());
        EXPECT_FALSE(pages.grid(2)
                         ->listModel()
                         ->headerData(0, Qt::Horizontal, Qt::DisplayRole)
                         .toString()
                         .isEmpty());
        titles.insert(tabs.tabText(1));
    }
    // The language is kept outside the window's objects and outlasts them, so the test leaves
    // German set for whatever runs after it.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    // More than one distinct title for page 1 proves that LoadCaptions follows the language; two
    // languages may still share a title.
    EXPECT_GT(titles.size(), 1);
}
