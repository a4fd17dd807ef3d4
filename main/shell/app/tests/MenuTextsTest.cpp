// The menus of the main, payment editing and dispatch windows in every language: no two
// entries of one menu share a mnemonic, no French, Italian or English entry is left in German,
// and every menu is written out as a picture for review.

#include "AppTestSupport.h"

#include "modGlobalWindows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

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
    } languages[] = {{7, "D"}, {12, "F"}, {16, "I"}, {9, "E"}};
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
