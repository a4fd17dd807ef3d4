// Help on every window as the user reaches it from the main window: F1 wherever the focus is
// opens the window's own page, the same page its Help button opens.

#include "AppTestSupport.h"
#include "MHelp.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "UrlCatcher.h"
#include "frmDialupPassword.h"
#include "frmMain.h"
#include "modGlobal.h"
#include "modGlobalWindows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

struct HelpSeen {
    bool shown = false;
    QString f1;     // the page F1 opened
    QString button; // the page the Help button opened; empty without a button
};

// The shown window of that name, or null.
QWidget* shownWindow(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == name && top->isVisible())
            return top;
    return nullptr;
}

QString lastPage(UrlCatcher& catcher) {
    const QString page = catcher.urls.isEmpty()
                             ? QString()
                             : QFileInfo(catcher.urls.last().toLocalFile()).fileName();
    catcher.urls.clear();
    return page;
}

// Opens a window through `open` (which may wait in the window's own loop); once the window named
// `name` shows, presses F1 where its focus is, clicks its Help button and closes it.
HelpSeen helpOf(const QString& name, const std::function<void()>& open,
                const std::function<void(QWidget*)>& close, UrlCatcher& catcher) {
    HelpSeen seen;
    bool done = false;
    ShownWindows shown([&](QWidget* window) {
        if (done || window->objectName() != name)
            return;
        done = true;
        seen.shown = true;

        // On a busy machine the window system makes the new window active only a little later.
        if (QTest::qWaitFor([window] {
                window->activateWindow();
                return QApplication::activeWindow() == window;
            })) {
            catcher.urls.clear();
            // F1 where the user's focus is: the window's own focus control, else its first.
            QWidget* focus = window->focusWidget();
            for (QWidget* w = window->nextInFocusChain(); !focus && w != window;
                 w = w->nextInFocusChain())
                if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                    focus = w;
            if (focus)
                focus->setFocus();
            QTest::keyClick(focus ? focus : window, Qt::Key_F1);
            seen.f1 = lastPage(catcher);
            // The Help push button; the navigation bar's help is a What's-This tool button.
            for (auto* help : window->findChildren<QPushButton*>(QStringLiteral("cmdHelp"))) {
                if (help->isVisible()) {
                    help->click();
                    seen.button = lastPage(catcher);
                }
            }
        }
        close(window);
    });
    open();
    // A window without a loop of its own is handled from the loop that runs now.
    if (!done && !shown.windows().isEmpty())
        QTest::qWaitFor([&] { return done; }, 20000);
    return seen;
}

void closeDialog(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
}

} // namespace

TEST(WindowHelp, F1AndTheHelpButtonOpenTheWindowsOwnPageOnEveryWindow) {
    AppHome home;
    modRegistryApp::SetLanguageSetting(12);
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    UrlCatcher catcher;
    ScopedMessageAnswers answers;
    const auto menu = [main](const char* entry) {
        return [main, entry] { main->action(QString::fromLatin1(entry))->trigger(); };
    };
    const auto workWindow = [](int index) {
        return [index] { ASSERT_TRUE(modGlobal::ShowWorkWindow(index)); };
    };
    const auto backToMain = [](QWidget*) { modGlobal::ShowWorkWindow(modGlobal::MainWindowIndex); };
    const struct {
        const char* window;
        long page; // 0: the page the window's current kind asks for, never the contents
        std::function<void()> open;
        std::function<void(QWidget*)> close;
        bool button;
    } windows[] = {
        {"frmEditPayments", 77, workWindow(modGlobal::EditPaymentsIndex), backToMain, true},
        {"frmSendOrders", 21410, workWindow(modGlobal::SendOrdersIndex), backToMain, true},
        {"FESRManager", 256, menu("mnuToolsESRManager"), closeDialog, true},
        {"FToolsDataBanks", 1021, menu("mnuToolsDataBanks"), closeDialog, true},
        {"FToolsDataCreditors", 1022, menu("mnuToolsDataCreditors"), closeDialog, true},
        {"frmDebitor", 20700, menu("mnuToolsDataDebitors"), closeDialog, false},
        {"frmToolsBankConfiguration", 21700, menu("mnuToolsBank"), closeDialog, false},
        {"frmToolsPostConfiguration", 21701, menu("mnuToolsPost"), closeDialog, false},
        {"frmToolsCommunicationInternet", 20450, menu("mnuToolsCommunicationInternet"), closeDialog,
         false},
        {"frmAboutBox", 20214, menu("mnuHelpAbout"), closeDialog, false},
        // Asked for while a connection is dialled.
        {"frmDialupPassword", 20451,
         [main] {
             QString user, password;
             frmDialupPassword::Execute(QStringLiteral("Bank"), user, password, nullptr, main);
         },
         closeDialog, false},
        // The entry dialog, from the editing window's Add button: the slip sets the page.
        {"FPayFrame", 0,
         [] {
             ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::EditPaymentsIndex));
             auto* add = modGlobal::GetWorkWindow(modGlobal::EditPaymentsIndex)
                             ->findChild<QPushButton*>(QStringLiteral("cmdAdd"));
             ASSERT_NE(add, nullptr);
             add->click();
         },
         closeDialog, true},
        // The templates beside a new payment's entry dialog.
        {"FPaymentTemplates", 1010,
         [] {
             ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::EditPaymentsIndex));
             ShownWindows entry([](QWidget* window) {
                 if (window->objectName() != QLatin1String("FPayFrame"))
                     return;
                 if (auto* templates =
                         window->findChild<QAbstractButton*>(QStringLiteral("chkTemplates")))
                     templates->click();
             });
             modGlobal::GetWorkWindow(modGlobal::EditPaymentsIndex)
                 ->findChild<QPushButton*>(QStringLiteral("cmdAdd"))
                 ->click();
         },
         [](QWidget* window) {
             window->close();
             if (auto* entry = qobject_cast<QDialog*>(shownWindow(QStringLiteral("FPayFrame"))))
                 entry->reject();
         },
         true},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        const HelpSeen seen = helpOf(QString::fromLatin1(w.window), w.open, w.close, catcher);
        ASSERT_TRUE(seen.shown);
        if (w.page > 0)
            EXPECT_EQ(seen.f1, QStringLiteral("%1.html").arg(w.page));
        else
            EXPECT_TRUE(seen.f1.endsWith(QLatin1String(".html")) &&
                        seen.f1 != QLatin1String("index.html"))
                << seen.f1.toStdString();
        if (w.button)
            EXPECT_EQ(seen.button, seen.f1);
        else
            EXPECT_TRUE(seen.button.isEmpty()) << seen.button.toStdString();
        modGlobal::ShowWorkWindow(modGlobal::MainWindowIndex);
        QApplication::processEvents();
    }
}
