// Tools > Options in the main window: French chosen and confirmed relabels the open main
// window at once and is kept for the next start. Screenshots of the dialog and of the main
// window before and after are written to the build folder.

#include "AppTestSupport.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "ShownWindows.h"
#include "clsDatabase.h"
#include "frmToolsOptions.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

QString shot(const QString& name) {
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    return QStringLiteral(QL_SCREENSHOT_DIR "/%1.png").arg(name);
}

} // namespace

TEST(OptionsLanguage, FrenchChosenInTheOptionsRelabelsTheMainWindowAtOnce) {
    AppHome home;
    AppHome::setUser(QStringLiteral("Language"), 7);
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    main->show();
    QAction* options = main->action(QStringLiteral("mnuToolsOptions"));
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(options->isEnabled());
    EXPECT_EQ(main->action(QStringLiteral("mnuFileBackup"))->text(),
              modResourceString::GetResText(1004));
    ASSERT_TRUE(main->grab().save(shot(QStringLiteral("main-before-options-D"))));

    bool answered = false;
    ShownWindows shown([&](QWidget* w) {
        if (auto* dialog = qobject_cast<frmToolsOptions*>(w); dialog && !answered) {
            answered = true;
            for (int tab : {0, 1, 2, 3, 4, 6}) {
                dialog->tabsOptions()->setCurrentIndex(tab);
                dialog->grab().save(shot(QStringLiteral("options-D-tab%1").arg(tab)));
            }
            dialog->tabsOptions()->setCurrentIndex(1);
            dialog->optLanguage(1)->click();
            EXPECT_TRUE(dialog->cmdTake()->isEnabled());
            dialog->cmdTake()->click();
            // The dialog's own captions follow at once.
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Options"));
            EXPECT_EQ(dialog->tabsOptions()->tabText(1), QStringLiteral("Langue"));
            // The window takes its new size once the layout has run.
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->width() >= dialog->minimumWidth(); }))
                << dialog->width() << " " << dialog->minimumWidth();
            dialog->grab().save(shot(QStringLiteral("options-F-tab1")));
            dialog->cmdOK()->click();
        }
    });
    options->trigger();
    ASSERT_TRUE(answered);
    EXPECT_EQ(modResourceString::GetLanguage(), modResourceString::LanguageFrench);
    EXPECT_EQ(main->action(QStringLiteral("mnuFileBackup"))->text(),
              QStringLiteral("&Copie de sauvegarde..."));
    EXPECT_EQ(main->action(QStringLiteral("mnuToolsOptions"))->text(),
              QStringLiteral("&Options..."));
    EXPECT_EQ(modRegistryApp::GetLanguageSetting(), modResourceString::LanguageFrench);
    ASSERT_TRUE(main->grab().save(shot(QStringLiteral("main-after-options-F"))));
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

// The engine's refusals read in the language the user chose, the name they concern filled in,
// as the program's own messages do.
TEST(OptionsLanguage, TheEnginesRefusalsReadInTheUsersLanguage) {
    const std::pair<int16_t, const char*> rows[] = {
        {modResourceString::LanguageGerman,
         "Das Datenbankmodul findet die Eingabetabelle oder -abfrage 'Zahlungen2' nicht."},
        {modResourceString::LanguageFrench,
         "Le moteur de base de données ne trouve pas la table ou la requête source 'Zahlungen2'."},
        {modResourceString::LanguageItalian,
         "Il motore della banca dati non trova la tabella o la query di input 'Zahlungen2'."},
        {modResourceString::LanguageEnglish,
         "The database engine cannot find the input table or query 'Zahlungen2'."},
    };
    for (const auto& [language, words] : rows) {
        SCOPED_TRACE(language);
        AppHome home;
        AppHome::setUser(QStringLiteral("Language"), language);
        ASSERT_TRUE(AppHome::start());
        ASSERT_NE(modMain::MainWindow(), nullptr);
        std::shared_ptr<JetRecordset> rs;
        EXPECT_FALSE(modGlobal::Database()->OpenRecordset(
            rs, QStringLiteral("SELECT * FROM Zahlungen2;"), 4));
        EXPECT_EQ(modGlobal::Database()->LastError(), 3078);
        EXPECT_TRUE(
            modGlobal::Database()->LastErrorDescription().startsWith(QString::fromUtf8(words)))
            << modGlobal::Database()->LastErrorDescription().toStdString();
        // Every text the engine has reads so, with the places for names it has; an unknown
        // number is named in it.
        QStringList untold;
        for (const long number : jetErrorNumbers()) {
            const QString text = jetErrorText(number);
            const QString own = jetEngineErrorText(number);
            if (text.isEmpty() || text.count(u'|') != own.count(u'|') ||
                (language != modResourceString::LanguageEnglish && text == own))
                untold << QString::number(number) + QStringLiteral(": ") + text;
        }
        const QString unknown = jetErrorText(4711);
        if (!unknown.contains(QStringLiteral("4711")) ||
            (language != modResourceString::LanguageEnglish && unknown == jetEngineErrorText(4711)))
            untold << QStringLiteral("4711: ") + unknown;
        EXPECT_EQ(untold.join(u'\n').toStdString(), "");
        modMain::Shutdown();
    }
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}
