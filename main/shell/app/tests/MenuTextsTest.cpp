// The main window's menus in every language: no two entries of one menu share a mnemonic, and
// no French, Italian or English entry is left in German.

#include "AppTestSupport.h"

#include <QAction>
#include <QMap>
#include <QMenu>
#include <QMenuBar>

namespace {

// Words that stay the same in every language.
const QStringList kNames{QStringLiteral("&?"), QStringLiteral("&Internet...")};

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

// Each menu (the menu bar first) with the texts of its entries by name.
void collect(const QString& menuName, const QList<QAction*>& actions,
             QMap<QString, QMap<QString, QString>>& menus) {
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        menus[menuName][action->objectName()] = action->text();
        if (QMenu* sub = action->menu())
            collect(action->objectName(), sub->actions(), menus);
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
        collect(QStringLiteral("menuBar"), main->menuBar()->actions(), menus);
        ASSERT_GE(menus.size(), 4); // the bar, File, Extras with its master data, "?"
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
                    if (kNames.contains(text))
                        continue;
                    EXPECT_NE(text, german.value(menu.key()).value(entry.key()))
                        << entry.key().toStdString() << " is still German: " << text.toStdString();
                }
        }
        // The toolbar button and its tooltip follow the language too.
        QAction* online = main->action(QStringLiteral("Online"));
        EXPECT_EQ(online->text(), modResourceString::GetResText(20201));
        EXPECT_EQ(online->toolTip(), modResourceString::GetResText(20202));
        modMain::Shutdown();
    }
}
