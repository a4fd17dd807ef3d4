// The tab pages of the editing window without the window: names the shell and the tests find,
// the account kind each option row sets, which page's controls are enabled, and option
// captions that neither overlap nor get cut in any of the four languages.

#include "EditPaymentsTabs.h"
#include "ListGrid.h"
#include "modResourceString.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using AccountKind = EditPaymentsTabs::AccountKind;

// A new set of pages starts with all four option rows on All and only page 0 enabled. The checks
// run in that state before EnableShown is called for the first time.
TEST(EditPaymentsTabs, PagesWithTheirNamesKindsAndTheShownPageEnabled) {
    QTabWidget tabs;
    EditPaymentsTabs pages(&tabs);
    ASSERT_EQ(tabs.count(), 4);
    const char* const grids[] = {"grdsPayments", "grdsPTM", "grdsDebitors", "grdsArchive"};
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        EXPECT_EQ(pages.grid(tab)->objectName(), QString::fromLatin1(grids[tab]));
        EXPECT_EQ(pages.grid(tab)->parentWidget(), pages.frame(tab));
        EXPECT_EQ(pages.kindOf(tab), AccountKind::All);
        // Only pages 0 and 1 have a total box and an overview box. For pages 2 and 3 both getters
        // return null, so a caller must test the pointer before using it.
        EXPECT_EQ(pages.totalBox(tab) != nullptr, tab < 2);
        EXPECT_EQ(pages.overviewBox(tab) != nullptr, tab < 2);
        EXPECT_EQ(pages.frame(tab)->isEnabled(), tab == 0);
        // All comes last because the row starts on All. Each step is then a real change of the
        // checked button, and the page is left as it was found.
        for (AccountKind kind : {AccountKind::Bank, AccountKind::Post, AccountKind::All}) {
            pages.option(tab, kind)->setChecked(true);
            EXPECT_EQ(pages.kindOf(tab), kind);
        }
    }
    EXPECT_EQ(tabs.findChild<QRadioButton*>(QStringLiteral("optDebPost")),
              pages.option(2, AccountKind::Post));
    EXPECT_EQ(tabs.findChild<QPlainTextEdit*>(QStringLiteral("txtPTMOverview")),
              pages.overviewBox(1));

    pages.EnableShown(1);
    for (int tab = 0; tab < 4; ++tab) {
        EXPECT_EQ(pages.frame(tab)->isEnabled(), tab == 1) << tab;
        EXPECT_EQ(pages.optionRow(tab)->isEnabled(), tab == 1) << tab;
    }
    EXPECT_FALSE(pages.totalBox(0)->isEnabled());
    EXPECT_TRUE(pages.overviewBox(1)->isEnabled());
}

TEST(EditPaymentsTabs, OptionCaptionsFitSideBySideInEveryLanguage) {
    QTabWidget tabs;
    EditPaymentsTabs pages(&tabs);
    for (int16_t language :
         {modResourceString::LanguageGerman, modResourceString::LanguageFrench,
          modResourceString::LanguageItalian, modResourceString::LanguageEnglish}) {
        modResourceString::SetLanguage(language);
        pages.LoadCaptions();
        for (int tab = 0; tab < 4; ++tab) {
            SCOPED_TRACE(QStringLiteral("language %1 tab %2").arg(language).arg(tab).toStdString());
            EXPECT_FALSE(tabs.tabText(tab).isEmpty());
            // Starting at -1 lets the first option stand at x = 0. After that each option must
            // begin to the right of the last pixel of the one before it.
            int right = -1;
            for (AccountKind kind : {AccountKind::All, AccountKind::Bank, AccountKind::Post}) {
                QRadioButton* option = pages.option(tab, kind);
                EXPECT_FALSE(option->text().isEmpty());
                // The size hint is the room the button needs for its current text, so a smaller
                // width would cut the caption.
                EXPECT_GE(option->width(), option->sizeHint().width())
                    << option->text().toStdString();
                EXPECT_GT(option->x(), right) << option->text().toStdString();
                right = option->geometry().right();
            }
            EXPECT_GE(pages.optionRow(tab)->width(), right);
        }
    }
    // The language is set for the whole program, so German is put back for the tests that follow.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}
