// The preparation window offscreen on a database with users: the user's rights on its shared
// menus and status bar, its own commands off, its texts in four languages without a German
// word left over, its help page, and screenshots of every tab in every language with checks
// that nothing is cut or covered.

#include "DbResources.h"
#include "HomeFolder.h"
#include "ListGrid.h"
#include "MHelp.h"
#include "ScopedMessageAnswers.h"
#include "TempHome.h"
#include "TestDatabase.h"
#include "UrlCatcher.h"
#include "clsDatabase.h"
#include "ctlToolBar.h"
#include "frmPreparePayments.h"
#include "modGlobal.h"
#include "modGlobalWindows.h"
#include "modResourceString.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The letter names the language in failure traces, in screenshot files and in the list of words
// allowed to equal the German. The folder is the language's directory below help.
const struct {
    int16_t language;
    const char* letter;
    const char* folder;
} kLanguages[] = {{modResourceString::LanguageGerman, "D", "de"},
                  {modResourceString::LanguageFrench, "F", "fr"},
                  {modResourceString::LanguageItalian, "I", "it"},
                  {modResourceString::LanguageEnglish, "E", "en"}};

} // namespace

// Gives each test a fresh database file, opened and set as the session's database, with one client
// and German texts. No user is set here: a test must call SetCurrentUserId before it loads a
// window, because Load applies that user's rights.
class PreparePaymentsWindow : public ::testing::Test {
protected:
    // The file must exist before Initialize and OpenDatabase can use it. A failed ASSERT here
    // makes the test framework skip the test body, so no test runs on a half-opened database;
    // TearDown still runs.
    void SetUp() override {
        const QString path = home.file(QStringLiteral("quillora.db"));
        QString error;
        ASSERT_TRUE(createDatabaseFile(path, TestDatabase::basicFixture(), &error))
            << error.toStdString();
        ASSERT_TRUE(db.Initialize(path, QString(), QString(), QString(), true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modGlobal::SetClientCount(1);
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }
    // Language, window table and session outlive a test, so they are put back for the next one.
    // This runs before the fixture's members are destroyed, while db, whose address the session
    // was given, still exists.
    void TearDown() override {
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        modGlobal::ResetWindowTable();
        modGlobal::ResetSession();
    }

    // Every text the window shows: title, menus, toolbar, tabs, headings, buttons, tooltips.
    static QMap<QString, QString> texts(frmPreparePayments& w) {
        // The map is sorted by key, so two snapshots of the same window can be compared as a whole
        // or by their keys. Actions without an object name, such as separators, and hidden ones
        // are left out; a text without a key could not be matched between languages.
        QMap<QString, QString> all;
        all.insert(QStringLiteral("title"), w.windowTitle());
        for (QAction* act : w.findChildren<QAction*>())
            if (!act->objectName().isEmpty() && act->isVisible())
                all.insert(act->objectName(), act->text());
        all.insert(QStringLiteral("Online.tip"), w.action(QStringLiteral("Online"))->toolTip());
        // The keys carry the position: heading0.2 is the third column of the first tab. A heading
        // is thus compared with the same column in the other language.
        for (int tab = 0; tab < 3; ++tab) {
            all.insert(QStringLiteral("tab%1").arg(tab), w.tabPrepare()->tabText(tab));
            for (int c = 0; c < w.grid(tab)->Cols(); ++c)
                all.insert(QStringLiteral("heading%1.%2").arg(tab).arg(c),
                           w.grid(tab)->listModel()->headerData(c, Qt::Horizontal).toString());
        }
        for (QPushButton* b : {w.cmdSign(), w.cmdView(), w.cmdHelp(), w.cmdClose()})
            all.insert(b->objectName(), b->text());
        all.insert(QStringLiteral("picHint.tip"),
                   w.findChild<QLabel*>(QStringLiteral("picHint"))->toolTip());
        return all;
    }

    // Members are destroyed in reverse order, so db goes before the home folder that holds its
    // file. Keep home declared first.
    TempHome home;
    clsDatabase db;
};

// Each user gets a new window, because the rights are applied in Load. RBE lacks the rights for
// banks and creditors, the other two have them, so both states of these menu entries are checked.
TEST_F(PreparePaymentsWindow, TheUsersRightsReachTheSharedMenusAndTheOwnCommandsStayOff) {
    const struct {
        const char* user;
        long id;
        bool banks;
        bool creditors;
        const char* name;
    } users[] = {{"ADMIN", 1, true, true, "Administrator"},
                 {"HMU", 2, true, true, "Hans Müller"},
                 {"RBE", 3, false, false, "Ruth Berger"}};
    for (const auto& u : users) {
        SCOPED_TRACE(u.user);
        modGlobal::SetCurrentUserId(u.id);
        frmPreparePayments w;
        w.Load();
        EXPECT_EQ(w.action(QStringLiteral("mnuToolsDataBanks"))->isEnabled(), u.banks);
        EXPECT_EQ(w.action(QStringLiteral("mnuToolsDataCreditors"))->isEnabled(), u.creditors);
        EXPECT_TRUE(w.action(QStringLiteral("mnuFileArchive"))->isEnabled());
        EXPECT_FALSE(w.action(QStringLiteral("mnuToolsContract"))->isEnabled())
            << "no connector offers contracts here";
        for (const char* own : {"mnuEditSign", "mnuEditSelectAll", "mnuViewDetail", "mnuViewGrid"})
            EXPECT_FALSE(w.action(QLatin1String(own))->isEnabled()) << own;
        EXPECT_FALSE(w.cmdSign()->isEnabled());
        EXPECT_FALSE(w.cmdView()->isEnabled());
        EXPECT_TRUE(w.cmdHelp()->isEnabled());
        EXPECT_TRUE(w.cmdClose()->isEnabled());
        // Asking for online mode first shows that Online and Disconnect stay off even after the
        // call the shell makes, and not merely because nobody asked.
        w.EnableOnline(true);
        EXPECT_FALSE(w.action(QStringLiteral("Online"))->isEnabled()) << "never online";
        EXPECT_FALSE(w.action(QStringLiteral("mnuToolsDisconnect"))->isEnabled());
        auto* bar = w.findChild<QStatusBar*>(QStringLiteral("stbStatusBar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("ShortName"))->text(),
                  QString::fromLatin1(u.user));
        // The name is read as UTF-8 because of the umlaut in Müller, which Latin-1 would turn into
        // two characters. Blanks around the panel's text do not count.
        EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("Name"))->text().trimmed(),
                  QString::fromUtf8(u.name));
        // The window is not shown in this test, so isVisible would be false for any child and
        // prove nothing. isVisibleTo tells whether the panel would appear once the window is
        // shown.
        EXPECT_FALSE(bar->findChild<QLabel*>(QStringLiteral("Client"))->isVisibleTo(&w))
            << "one client only";
        for (int tab = 0; tab < 3; ++tab)
            EXPECT_EQ(w.grid(tab)->Rows(), 0) << "the lists have nothing behind them";
    }
}

// With no rows there is no cell to move to, select or open, so the keys that act on a list are the
// ones that could go wrong. The test expects no row, no message and a window still open
// afterwards.
TEST_F(PreparePaymentsWindow, ListKeysOnTheEmptyListsDoNothing) {
    modGlobal::SetCurrentUserId(1);
    frmPreparePayments w;
    w.Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ScopedMessageAnswers answers;
    // The list of a tab that is not current is hidden and cannot hold the keyboard focus, so its
    // tab is brought to the front before the keys are sent.
    for (int tab = 0; tab < 3; ++tab) {
        w.tabPrepare()->setCurrentIndex(tab);
        ListGrid* grid = w.grid(tab);
        grid->setFocus();
        for (const QKeySequence& key :
             {QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_A),
              QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_End), QKeySequence(Qt::Key_Home),
              QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::SHIFT | Qt::Key_Up),
              QKeySequence(Qt::Key_A)})
            QTest::keySequence(grid, key);
        EXPECT_EQ(grid->Rows(), 0);
    }
    EXPECT_EQ(answers.count(), 0) << "no message";
    EXPECT_TRUE(w.isVisible());
}

// One window passes through all the languages. A text that LoadCaptions leaves out keeps its
// German wording and is caught by the comparison with the first snapshot.
TEST_F(PreparePaymentsWindow, EveryTextIsInTheLanguageShownAndChangesWithIt) {
    modGlobal::SetCurrentUserId(1);
    frmPreparePayments w;
    w.Load();
    const QMap<QString, QString> german = texts(w);
    EXPECT_EQ(german.value(QStringLiteral("title")),
              QStringLiteral("QUILLORA - Zahlungen visieren"));
    // Words that read the same in German and in another language.
    const QMap<QString, QStringList> same{
        {QStringLiteral("mnuHelp"), {"F", "I", "E"}},
        {QStringLiteral("mnuToolsCommunicationInternet"), {"F", "I", "E"}},
        {QStringLiteral("mnuViewDetail"), {"E"}},
        {QStringLiteral("mnuViewGrid"), {"F"}},
        {QStringLiteral("cmdView"), {"F"}},
        {QStringLiteral("Online"), {"E"}}};
    for (const auto& l : kLanguages) {
        SCOPED_TRACE(l.letter);
        // The language is set before LoadCaptions, which then fetches the texts in it. The other
        // order would show the language of the previous round.
        modResourceString::SetLanguage(l.language);
        w.LoadCaptions();
        const QMap<QString, QString> shown = texts(w);
        // Equal keys mean that a change of language neither hides nor adds a named action, tab or
        // column.
        EXPECT_EQ(shown.keys(), german.keys());
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            EXPECT_FALSE(it.value().trimmed().isEmpty()) << it.key().toStdString();
            // A key missing from the list of exceptions yields an empty list, so its text must
            // differ from the German in every other language. mnuViewGrid, for example, may read
            // the same in French, but an equal text in Italian or English fails.
            if (l.language != modResourceString::LanguageGerman &&
                !same.value(it.key()).contains(QLatin1String(l.letter))) {
                EXPECT_NE(it.value(), german.value(it.key()))
                    << it.key().toStdString() << " is still German: " << it.value().toStdString();
            }
        }
    }
    // The loop ended in English, so this is a real change back. Comparing the whole map also finds
    // a text that is set once and not again.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    w.LoadCaptions();
    EXPECT_EQ(texts(w), german) << "back in German, nothing left of the other languages";
}

// Covers both ways to the help page: the button, and F1 pressed while a list has the focus.
TEST_F(PreparePaymentsWindow, HelpButtonAndF1OpenTheWindowsPageInTheLanguageShown) {
    modGlobal::SetCurrentUserId(1);
    MHelp::InstallF1Help();
    UrlCatcher catcher;
    for (const auto& l : kLanguages) {
        SCOPED_TRACE(l.letter);
        modResourceString::SetLanguage(l.language);
        // Both help files depend on the language and are set before the window is made and asked
        // for help. The last argument of GetHelpFile is what tells the window help from the
        // application help.
        MHelp::SetHelpFile(MHelp::GetHelpFile(l.language, QString(), 0, false));
        MHelp::SetApplicationHelpFile(MHelp::GetHelpFile(l.language, QString(), 0, true));
        frmPreparePayments w;
        w.Load();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // The file name is the window's HelpContext, 20216, so a change of that constant has to be
        // followed here and in the marker checked below.
        const QString page =
            HomeFolder::file(QStringLiteral("help/%1/20216.html").arg(QLatin1String(l.folder)));
        w.cmdHelp()->click();
        // This has to stop the test, as last() must not be called on an empty list.
        ASSERT_FALSE(catcher.urls.isEmpty());
        EXPECT_EQ(catcher.urls.last().toLocalFile(), page);
        // After the click the focus may be on the button. Moving it to the list makes F1 start
        // from a child widget, as it does when the user is working in the window.
        w.activateWindow();
        w.grid(0)->setFocus();
        QTest::keyClick(w.grid(0), Qt::Key_F1);
        EXPECT_EQ(catcher.urls.last().toLocalFile(), page);
        // An address alone does not show that there is a page behind it, so the file is opened and
        // searched for the marker of this context.
        QFile written(page);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().contains("<!-- context 20216 -->"));
    }
    // The help files are set for the whole process and TearDown does not reset them, so the test
    // clears them itself.
    MHelp::SetHelpFile(QString());
    MHelp::SetApplicationHelpFile(QString());
}

// Measures the shown window at its smallest usual size, where long French or Italian words run out
// of room first, and saves a picture of each tab.
TEST_F(PreparePaymentsWindow, ScreenshotsOfEveryTabInEveryLanguageWithNothingCutOrCovered) {
    modGlobal::SetCurrentUserId(2);
    // Replaces the single client from SetUp, so that the client panel appears and the status bar
    // is tested at its fullest.
    modGlobal::SetClientCount(2);
    // Saving a picture does not create folders, so the target is made first; an existing one does
    // no harm.
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    for (const auto& l : kLanguages) {
        SCOPED_TRACE(l.letter);
        modResourceString::SetLanguage(l.language);
        frmPreparePayments w;
        w.Load();
        // The size a work window takes when nothing is stored.
        w.resize(598, 448);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        // Qt enlarges a window whose contents need more than the size asked for. This fails when a
        // text or control pushes the minimum beyond 598 by 448.
        EXPECT_EQ(w.size(), QSize(598, 448));
        // Buttons in one row, each wide enough for its text, none covering another.
        const QList<QPushButton*> buttons{w.cmdSign(), w.cmdView(), w.cmdHelp(), w.cmdClose()};
        for (int i = 0; i < buttons.size(); ++i) {
            QPushButton* b = buttons[i];
            // The ampersand only marks the shortcut key and is not drawn, so it is removed from a
            // copy before measuring. Eight pixels are kept for the border: a button 80 wide may
            // carry a text of at most 72.
            EXPECT_LE(b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')),
                      b->width() - 8)
                << b->objectName().toStdString();
            EXPECT_LE(b->geometry().right(), b->parentWidget()->width());
            // right() is the last pixel inside a widget, so buttons that touch still pass: one at
            // x 10 with width 75 ends at 84, and the next may start at 85.
            if (i > 0) {
                EXPECT_LT(buttons[i - 1]->geometry().right(), b->x());
            }
            EXPECT_GE(b->y(), w.tabPrepare()->geometry().bottom()) << "below the tabs";
        }
        // The tab captions in full, side by side.
        QTabBar* tabs = w.tabPrepare()->tabBar();
        // With eliding on, Qt could shorten a caption with dots to make it fit, and the user would
        // not see the whole text.
        EXPECT_EQ(tabs->elideMode(), Qt::ElideNone);
        for (int tab = 0; tab < 3; ++tab)
            EXPECT_GE(tabs->tabRect(tab).width(),
                      tabs->fontMetrics().horizontalAdvance(tabs->tabText(tab)))
                << tab;
        EXPECT_LE(tabs->tabRect(2).right(), w.tabPrepare()->width()) << "no tab scrolled away";
        // The navigation control at the right of the toolbar, clear of the Online button.
        auto* toolbar = w.findChild<QToolBar*>(QStringLiteral("tolToolBar"));
        // The toolbar makes its own button for the action, and only that widget has a position to
        // compare. It is null if the action is not on the bar, hence the check before use.
        QWidget* online = toolbar->widgetForAction(w.action(QStringLiteral("Online")));
        ASSERT_NE(online, nullptr);
        EXPECT_LT(online->geometry().right(), w.navigation()->x());
        EXPECT_LE(w.navigation()->geometry().right(), toolbar->width());
        EXPECT_TRUE(w.navigation()->chkU()->isChecked()) << "its own button shows pressed";
        EXPECT_TRUE(w.navigation()->chkU()->isVisible()) << "a user is logged in";
        // The status-bar panels side by side.
        auto* bar = w.findChild<QStatusBar*>(QStringLiteral("stbStatusBar"));
        QLabel* shortName = bar->findChild<QLabel*>(QStringLiteral("ShortName"));
        QLabel* name = bar->findChild<QLabel*>(QStringLiteral("Name"));
        QLabel* client = bar->findChild<QLabel*>(QStringLiteral("Client"));
        EXPECT_TRUE(client->isVisible()) << "two clients";
        EXPECT_LT(shortName->geometry().right(), name->x());
        EXPECT_LT(name->geometry().right(), client->x());
        for (QLabel* panel : {shortName, name, client})
            EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->width())
                << panel->objectName().toStdString();
        for (int tab = 0; tab < 3; ++tab) {
            // Only the current page is visible and laid out for certain. The tab is switched and
            // pending events handled before its columns are measured and the picture taken.
            w.tabPrepare()->setCurrentIndex(tab);
            QApplication::processEvents();
            QHeaderView* header = w.grid(tab)->horizontalHeader();
            for (int c = 0; c < w.grid(tab)->Cols(); ++c) {
                const QString heading =
                    w.grid(tab)->listModel()->headerData(c, Qt::Horizontal).toString();
                EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(heading))
                    << heading.toStdString();
            }
            // Every column in view without scrolling.
            EXPECT_LE(header->length(), w.grid(tab)->viewport()->width());
            // The letter and the tab index make the name unique: the third tab in French goes to
            // frmPreparePaymentsF_2.png. A picture that cannot be written fails the test.
            EXPECT_TRUE(
                w.grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/frmPreparePayments%1_%2.png")
                                  .arg(QLatin1String(l.letter))
                                  .arg(tab)));
        }
    }
}
