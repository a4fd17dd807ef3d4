// The menus of the main, payment editing and dispatch windows in every language: no two
// entries of one menu share a mnemonic, no French, Italian or English entry is left in German,
// and every menu is written out as a picture for review.

#include "AppTestSupport.h"

#include "FRemindPayments.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "TestDatabase.h"
#include "frmLogin.h"
#include "frmSelectClient.h"
#include "modGlobalWindows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {

// Words that stay the same in every language.
const QStringList kNames{QStringLiteral("&?"), QStringLiteral("&Internet..."),
                         QStringLiteral("&Liste..."), QStringLiteral("&Details...")};

QChar mnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return QChar();
}

// The words of an entry without its mnemonic and dots: "Mandant.." and "&Mandant..." match.
QString words(const QString& text) {
    QString plain = text;
    plain.remove(u'&').remove(u'.');
    return plain.simplified();
}

// Each menu (the menu bar first) with the texts of its entries by name; each window's names
// are kept apart by its name in front.
void collect(const QString& menuName, const QList<QAction*>& actions,
             QMap<QString, QMap<QString, QString>>& menus, const QString& window) {
    for (QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        menus[window + u'/' + menuName][action->objectName()] = action->text();
        if (QMenu* sub = action->menu())
            collect(action->objectName(), sub->actions(), menus, window);
    }
}

// Every menu of the window's menu bar opened and written out, sub-menus too.
void writeMenus(QMainWindow* window, const QString& letter, QStringList& listing) {
    const QString folder = QStringLiteral(QL_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    QList<QMenu*> open;
    for (QAction* top : window->menuBar()->actions())
        if (top->menu() && top->isVisible())
            open << top->menu();
    while (!open.isEmpty()) {
        QMenu* menu = open.takeFirst();
        const QString name = menu->menuAction()->objectName();
        listing << window->objectName() + u'/' + name + QStringLiteral(": ") +
                       menu->title();
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            listing << QStringLiteral("    ") + a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (grey)"));
            if (a->menu())
                open << a->menu();
        }
        emit menu->aboutToShow();
        menu->popup(window->mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        EXPECT_TRUE(menu->grab().save(folder + QStringLiteral("/menu-%1-%2-%3.png")
                                                   .arg(window->objectName(), name, letter)));
        menu->hide();
    }
}

} // namespace

TEST(MenuTexts, UniqueMnemonicsAndNoGermanLeftInOtherLanguages) {
    const struct {
        qint16 language;
        const char* letter;
        char file; // the File menu's letter, where the language's users look for it
    } languages[] = {{7, "D", 'd'}, {12, "F", 'f'}, {16, "I", 'f'}, {9, "E", 'f'}};
    QMap<QString, QMap<QString, QString>> german;
    for (const auto& l : languages) {
        SCOPED_TRACE(l.letter);
        AppHome home;
        modRegistryApp::SetLanguageSetting(l.language);
        ASSERT_TRUE(AppHome::start());
        frmMain* main = modMain::MainWindow();
        ASSERT_NE(main, nullptr);
        QMap<QString, QMap<QString, QString>> menus;
        QStringList listing;
        collect(QStringLiteral("menuBar"), main->menuBar()->actions(), menus, main->objectName());
        ASSERT_GE(menus.size(), 4); // the bar, File, Extras with its master data, "?"
        writeMenus(main, QString::fromLatin1(l.letter), listing);
        // The payment editing and the dispatch window have menus of their own.
        for (long index : {modGlobal::EditPaymentsIndex, modGlobal::SendOrdersIndex}) {
            ASSERT_TRUE(modGlobal::ShowWorkWindow(index));
            auto* window = qobject_cast<QMainWindow*>(modGlobal::GetWorkWindow(index));
            ASSERT_NE(window, nullptr);
            // The dispatch window's entries change with its tab: each tab's menus on their own.
            auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabsORD"));
            const int tabCount = tabs ? tabs->count() : 1;
            for (int tab = 0; tab < tabCount; ++tab) {
                if (tabs)
                    tabs->setCurrentIndex(tab);
                QApplication::processEvents();
                collect(QStringLiteral("menuBar"), window->menuBar()->actions(), menus,
                        tabs ? window->objectName() + QStringLiteral("#%1").arg(tab)
                             : window->objectName());
            }
            if (tabs)
                tabs->setCurrentIndex(0);
            writeMenus(window, QString::fromLatin1(l.letter), listing);
        }
        QFile list(QStringLiteral(QL_SCREENSHOT_DIR "/menus-%1.txt").arg(QLatin1String(l.letter)));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write(listing.join(u'\n').toUtf8());
        // Every File menu on its letter: the menu bars' and the ESR manager's.
        for (auto menu = menus.cbegin(); menu != menus.cend(); ++menu)
            if (menu->contains(QStringLiteral("mnuFile")))
                EXPECT_EQ(mnemonicOf(menu->value(QStringLiteral("mnuFile"))), QChar(l.file))
                    << menu.key().toStdString() << ": "
                    << menu->value(QStringLiteral("mnuFile")).toStdString();
        EXPECT_EQ(mnemonicOf(modResourceString::GetResText(145)), QChar(l.file))
            << modResourceString::GetResText(145).toStdString();
        for (auto menu = menus.cbegin(); menu != menus.cend(); ++menu) {
            QMap<QChar, QString> taken;
            for (auto entry = menu->cbegin(); entry != menu->cend(); ++entry) {
                EXPECT_FALSE(entry.value().isEmpty()) << entry.key().toStdString();
                const QChar key = mnemonicOf(entry.value());
                if (key.isNull())
                    continue;
                EXPECT_FALSE(taken.contains(key))
                    << menu.key().toStdString() << ": '" << entry.value().toStdString() << "' and '"
                    << taken.value(key).toStdString() << "' share " << key.toLatin1();
                taken.insert(key, entry.value());
            }
        }
        if (l.language == 7) {
            german = menus;
        } else {
            for (auto menu = menus.cbegin(); menu != menus.cend(); ++menu)
                for (auto entry = menu->cbegin(); entry != menu->cend(); ++entry) {
                    const QString text = entry.value();
                    EXPECT_FALSE(text.startsWith(QLatin1String("mnu"))) << text.toStdString();
                    if (kNames.contains(text))
                        continue;
                    EXPECT_NE(words(text), words(german.value(menu.key()).value(entry.key())))
                        << menu.key().toStdString() << " " << entry.key().toStdString()
                        << " is still German: " << text.toStdString();
                }
        }
        // The toolbar button and its tooltip follow the language too.
        QAction* online = main->action(QStringLiteral("Online"));
        EXPECT_EQ(online->text(), modResourceString::GetResText(20201));
        EXPECT_EQ(online->toolTip(), modResourceString::GetResText(20202));
        modMain::Shutdown();
    }
}

namespace {

// Every mnemonic a user can press in the window as it stands: its buttons, check and option
// boxes, group boxes, labels that lead to a box, tabs, and the titles of its menu bar. Widgets
// of another window (a dialog opened from it) and hidden ones (another tab's page) are not
// reachable and do not count.
QMap<QChar, QStringList> mnemonicsIn(QWidget* window) {
    QMap<QChar, QStringList> keys;
    const auto add = [&](const QString& text, const QString& what) {
        const QChar key = mnemonicOf(text);
        if (!key.isNull())
            keys[key] << what + QStringLiteral(" '") + text + u'\'';
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible())
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(b->text(), b->objectName());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            add(g->title(), g->objectName());
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            add(l->text(), l->objectName());
        else if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i))
                    add(t->tabText(i), t->objectName() + QStringLiteral("#%1").arg(i));
        } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : bar->actions())
                if (a->isVisible() && !a->isSeparator())
                    add(a->text(), a->objectName());
        }
    }
    return keys;
}

// The clashes of the window on each page of each of its tab sets.
QStringList clashesIn(QWidget* window) {
    QStringList clashes;
    const auto check = [&](const QString& where) {
        const auto keys = mnemonicsIn(window);
        for (auto k = keys.cbegin(); k != keys.cend(); ++k)
            if (k.value().size() > 1)
                clashes << QStringLiteral("%1%2: %3 share %4")
                               .arg(window->objectName(), where, k.value().join(QStringLiteral(", ")))
                               .arg(k.key());
    };
    check(QString());
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (tabs->window() != window || !tabs->isVisible())
            continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i) || i == was)
                continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            check(QStringLiteral(" (%1 page %2)").arg(tabs->objectName()).arg(i));
        }
        tabs->setCurrentIndex(was);
    }
    return clashes;
}

// The window as the user sees its buttons and menu titles, for review.
void shoot(QWidget* window, const char* letter) {
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/mnemonics-%1-%2.png")
                                        .arg(window->objectName(), QLatin1String(letter))));
}

} // namespace

// Alt and a letter lead to one place in every window, in every language: no two buttons, boxes,
// tabs or menu titles a window shows at once share a mnemonic.
TEST(MenuTexts, EveryWindowsMnemonicsAreUniqueInEveryLanguage) {
    const struct {
        qint16 language;
        const char* letter;
    } languages[] = {{7, "D"}, {12, "F"}, {16, "I"}, {9, "E"}};
    QStringList clashes;
    for (const auto& l : languages) {
        AppHome home;
        modRegistryApp::SetLanguageSetting(l.language);
        ASSERT_TRUE(AppHome::start());
        frmMain* main = modMain::MainWindow();
        ASSERT_NE(main, nullptr);
        ScopedMessageAnswers answers;
        const auto menu = [main](const char* entry) {
            return [main, entry] { main->action(QString::fromLatin1(entry))->trigger(); };
        };
        const auto addPayment = [] {
            ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::EditPaymentsIndex));
            modGlobal::GetWorkWindow(modGlobal::EditPaymentsIndex)
                ->findChild<QPushButton*>(QStringLiteral("cmdAdd"))
                ->click();
        };
        const struct {
            const char* window;
            std::function<void()> open;
        } windows[] = {
            {"frmToolsBankConfiguration", menu("mnuToolsBank")},
            {"frmToolsPostConfiguration", menu("mnuToolsPost")},
            {"frmToolsCommunicationInternet", menu("mnuToolsCommunicationInternet")},
            {"FESRManager", menu("mnuToolsESRManager")},
            {"FToolsDataBanks", menu("mnuToolsDataBanks")},
            {"FToolsDataCreditors", menu("mnuToolsDataCreditors")},
            {"frmDebitor", menu("mnuToolsDataDebitors")},
            {"frmSelectClient", [] { frmSelectClient::Execute(0, true); }},
            {"frmAboutBox", menu("mnuHelpAbout")},
            {"frmArchive", menu("mnuFileArchive")},
            {"FPayFrame", addPayment},
        };
        for (const auto& w : windows) {
            bool seen = false;
            ShownWindows shown([&](QWidget* window) {
                if (seen || window->objectName() != QLatin1String(w.window))
                    return;
                seen = true;
                for (const QString& c : clashesIn(window))
                    clashes << QString::fromLatin1(l.letter) + u' ' + c;
                shoot(window, l.letter);
                if (auto* dialog = qobject_cast<QDialog*>(window))
                    dialog->reject();
                else
                    window->close();
            });
            w.open();
            // A window without a loop of its own shows from the loop that runs here.
            QTest::qWaitFor([&] { return seen; }, 60000);
            EXPECT_TRUE(seen) << l.letter << " " << w.window;
            modGlobal::ShowWorkWindow(modGlobal::MainWindowIndex);
            QApplication::processEvents();
        }
        // The work windows, each with its menu bar.
        for (long index :
             {modGlobal::MainWindowIndex, modGlobal::EditPaymentsIndex, modGlobal::SendOrdersIndex}) {
            if (index != modGlobal::MainWindowIndex)
                ASSERT_TRUE(modGlobal::ShowWorkWindow(index));
            QApplication::processEvents();
            QWidget* window = index == modGlobal::MainWindowIndex
                                  ? static_cast<QWidget*>(main)
                                  : modGlobal::GetWorkWindow(index);
            for (const QString& c : clashesIn(window))
                clashes << QString::fromLatin1(l.letter) + u' ' + c;
            shoot(window, l.letter);
        }
        modMain::Shutdown();
    }
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join(u'\n').toStdString();
}

namespace {

// Alt+F pressed in the window as the keyboard sends it. What went wrong, in words: the File
// menu did not open, a button of the window was pressed, a message showed, the window went.
QStringList altFIn(QMainWindow* window, const ScopedMessageAnswers& answers) {
    QStringList faults;
    window->show();
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
    QMenu* file = nullptr;
    for (QAction* a : window->menuBar()->actions())
        if (a->isVisible() && a->menu()) {
            file = a->menu();
            break;
        }
    if (!file)
        return {QStringLiteral("no menu")};
    if (file->title().remove(u'&') != modResourceString::GetResText(1002).remove(u'&'))
        faults << QStringLiteral("the first menu is '%1'").arg(file->title());
    QStringList pressed;
    QList<QMetaObject::Connection> watches;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        watches << QObject::connect(b, &QAbstractButton::pressed, b,
                                    [&pressed, b] { pressed << b->objectName(); });
    const int shown = answers.count();
    QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
    if (!QTest::qWaitFor([file] { return file->isVisible(); }, 60000))
        faults << QStringLiteral("the File menu did not open");
    else if (QApplication::activePopupWidget() != file)
        faults << QStringLiteral("another menu opened");
    for (const QMetaObject::Connection& c : watches)
        QObject::disconnect(c);
    if (!pressed.isEmpty())
        faults << QStringLiteral("pressed ") + pressed.join(QStringLiteral(", "));
    if (answers.count() != shown)
        faults << QStringLiteral("told: ") + answers.last().prompt;
    if (!window->isVisible())
        faults << QStringLiteral("the window closed");
    file->hide();
    QApplication::processEvents();
    return faults;
}

} // namespace

// A French user's Alt+F opens the File menu ("&Fichier") of every window that has one, as it
// does in German (Alt+D, "&Datei"), Italian and English: it presses no button of the window.
TEST(MenuTexts, AltFOpensTheFileMenuInFrenchInEveryWindowWithOne) {
    AppHome home;
    modRegistryApp::SetLanguageSetting(modResourceString::LanguageFrench);
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    ScopedMessageAnswers answers;
    QStringList failed;
    int rows = 0;
    const auto row = [&](const QString& window, const QStringList& faults) {
        ++rows;
        if (!faults.isEmpty())
            failed << window + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
    };
    row(main->objectName(), altFIn(main, answers));
    for (long index : {modGlobal::EditPaymentsIndex, modGlobal::SendOrdersIndex}) {
        ASSERT_TRUE(modGlobal::ShowWorkWindow(index));
        QApplication::processEvents();
        auto* window = qobject_cast<QMainWindow*>(modGlobal::GetWorkWindow(index));
        ASSERT_NE(window, nullptr);
        // The dispatch window on each of its tabs.
        auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabsORD"));
        for (int tab = 0; tab < (tabs ? tabs->count() : 1); ++tab) {
            if (tabs)
                tabs->setCurrentIndex(tab);
            QApplication::processEvents();
            row(window->objectName() + (tabs ? QStringLiteral("#%1").arg(tab) : QString()),
                altFIn(window, answers));
        }
        if (tabs)
            tabs->setCurrentIndex(0);
    }
    modGlobal::ShowWorkWindow(modGlobal::MainWindowIndex);
    QApplication::processEvents();
    // The ESR manager, a window of its own with a File menu.
    bool seen = false;
    ShownWindows shown([&](QWidget* window) {
        if (seen || window->objectName() != QLatin1String("FESRManager"))
            return;
        seen = true;
        if (auto* esr = qobject_cast<QMainWindow*>(window))
            row(window->objectName(), altFIn(esr, answers));
        else
            row(window->objectName(), {QStringLiteral("no main window")});
        window->close();
    });
    main->action(QStringLiteral("mnuToolsESRManager"))->trigger();
    QTest::qWaitFor([&] { return seen; }, 60000);
    EXPECT_TRUE(seen);
    modMain::Shutdown();
    {
        // The preparation window, which a user of the user administration works in: its
        // mnemonics are checked here too, as the walk above cannot reach it.
        AppHome users(TestDatabase::basicFixture(), true);
        AppHome::setUser(QStringLiteral("LastUsedClient"), 1);
        AppHome::setUser(QStringLiteral("ShowClientSelection"), 0);
        modRegistryApp::SetLanguageSetting(modResourceString::LanguageFrench);
        ShownWindows login([](QWidget* modal) {
            if (auto* reminder = qobject_cast<FRemindPayments*>(modal))
                reminder->reject();
            else if (auto* form = qobject_cast<frmLogin*>(modal)) {
                form->txtUSR_ShortName()->setText(QStringLiteral("ADMIN"));
                form->cmdConfirm_Click();
            }
        });
        ASSERT_TRUE(AppHome::start());
        ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::PreparePaymentsIndex));
        auto* prepare =
            qobject_cast<QMainWindow*>(modGlobal::GetWorkWindow(modGlobal::PreparePaymentsIndex));
        ASSERT_NE(prepare, nullptr);
        QApplication::processEvents();
        row(prepare->objectName(), altFIn(prepare, answers) + clashesIn(prepare));
        modMain::Shutdown();
    }
    std::printf("%lld of %d windows failed\n", qlonglong(failed.size()), rows);
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
}
