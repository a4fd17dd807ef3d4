/*
 * Drives the dial-up windows without a real connection: progress signals are emitted by hand,
 * modal dialogs are answered by a driver, and the help addresses opened by F1 are collected for
 * comparison. The expectations then read labels, results and pictures from the windows, or the
 * caller's strings that a dialog may change. The language is shared state, so it is set before the
 * text tables are loaded and before the windows of that language are built. The last test renders
 * the windows into picture files, once per language.
 */
#include "DialUpFixture.h"
#include "HomeFolder.h"
#include "MHelp.h"
#include "RemoteAccessServiceError.h"
#include "RemoteAccessServiceStatus.h"
#include "UrlCatcher.h"
#include "frmDialupPassword.h"
#include "frmInternetConnect.h"
#include "frmToolsCommunicationInternet.h"
#include "frmToolsCommunicationInternet2.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// The order matters: the help test pairs these by index with its folders de, fr, it, en, and the
// text test compares the first language with the last.
const int16_t Languages[] = {7, 12, 16, 9};

TEST_F(DialUpFixture, StatusLineFollowsTheProgress) {
    struct Case {
        qint32 state;
        const char* english;
    };
    // Different states may share a text, as 0 and 4 do. State 25 has an empty text, and 26, just
    // past it, falls back to its number, giving "Status 26".
    const Case cases[] = {
        {0, "Dialing..."},
        {4, "Dialing..."},
        {6, "Verifying user name and password..."},
        {8, "AuthCallback"},
        {14, "Login on the network..."},
        {17, "Waiting for callback..."},
        {19, "Interactive"},
        {24, "disconnecting..."},
        {25, ""},
        {26, "Status 26"},
        {4096, "Interactive"},
    };
    frmInternetConnect form;
    form.Form_Load();
    EXPECT_EQ(form.lblStatus->text(), QStringLiteral("Disconnected"));
    for (const Case& c : cases) {
        // Emitting the control's own signal takes the place of a dialling service. The second
        // argument is the error code, 0 for none.
        emit form.rascMain->Progress(c.state, 0);
        EXPECT_EQ(form.lblStatus->text(), QLatin1String(c.english)) << c.state;
        // Intermediate states, even the disconnecting one, leave the result at 2; it takes 8192 or
        // an error to change it.
        EXPECT_EQ(form.Result(), 2);
    }
    emit form.rascMain->Progress(8192, 0);
    EXPECT_EQ(form.Result(), 1);
    // An error counts even after the connected state: the result moves from 1 to 256, whatever
    // state comes with it.
    emit form.rascMain->Progress(3, 691);
    EXPECT_EQ(form.Result(), 256);
    // The window is never shown here, so isVisible() would be false for every picture.
    // isVisibleTo() asks whether the picture would show if the form did.
    EXPECT_FALSE(form.imgProgress[size_t(form.VisiblePicture())]->isVisibleTo(&form));
}

TEST(DialUpTexts, EveryErrorAndStateHasItsTextInEveryLanguage) {
    using RemoteAccessServiceError::RasErrorTexts;
    using RemoteAccessServiceStatus::RasStatusTexts;
    // Collects the texts per error code in the order of Languages, so index 0 is language 7 and
    // index 3 is language 9.
    QHash<int, QStringList> byCode;
    for (int16_t language : Languages) {
        SCOPED_TRACE(language);
        modResourceString::SetLanguage(language);
        // The tables are filled for the language in force at the time of loading, so this has to
        // follow SetLanguage.
        RemoteAccessServiceError::LoadRasErrorTexts();
        EXPECT_EQ(RasErrorTexts[0], QStringLiteral("SUCCESS"));
        // Codes 1 to 599 are a gap in the table: they have slots, but no text.
        for (int code = 1; code < 600; ++code)
            EXPECT_TRUE(RasErrorTexts[size_t(code)].isEmpty()) << code;
        for (int code = 600; code <= 751; ++code) {
            EXPECT_FALSE(RasErrorTexts[size_t(code)].isEmpty()) << code;
            // Appended even if the text is empty, so the lists keep four items and the indexes
            // used below stay valid.
            byCode[code] << RasErrorTexts[size_t(code)];
        }
        RemoteAccessServiceStatus::LoadRasStatusTexts();
        for (int state = 0; state < 25; ++state)
            EXPECT_FALSE(RasStatusTexts[size_t(state)].isEmpty()) << state;
        EXPECT_TRUE(RasStatusTexts[25].isEmpty());
    }
    // This test has no fixture and the language setting outlives it, so it is put back to 7.
    modResourceString::SetLanguage(7);
    // Translated, apart from the constant names and the one text that means the same
    // everywhere.
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it) {
        // Constant names read alike in every language, so comparing them would fail without a
        // missing translation.
        if (it.value().first().startsWith(QStringLiteral("ERROR_")))
            continue;
        EXPECT_NE(it.value().at(0), it.value().at(3)) << it.key();
    }
    EXPECT_EQ(RemoteAccessServiceError::ErrorTextNumber(691), 1880);
    EXPECT_EQ(RemoteAccessServiceError::ErrorTextNumber(644), 2132);
}

TEST_F(DialUpFixture, ProgressPicturesRunToAndFro) {
    frmInternetConnect form;
    form.Form_Load();
    // Shortens the wait between pictures. The test never starts the timer itself, so it relies on
    // the timer already running by now.
    form.tmrToggleImage->setInterval(1);
    // Seeded with the opening picture, because the slot below records only what follows a tick.
    QList<int> sequence{form.VisiblePicture()};
    // Read after each tick (this slot runs after the window's), so that a busy machine that
    // lets several ticks pass between two looks skips no picture.
    QObject::connect(form.tmrToggleImage, &QTimer::timeout, &form, [&] {
        if (sequence.size() < 9 && form.VisiblePicture() != sequence.last())
            sequence << form.VisiblePicture();
    });
    QElapsedTimer t;
    t.start();
    // The time limit turns a stalled timer into a failed comparison instead of an endless loop.
    while (sequence.size() < 9 && t.elapsed() < 60000) // ends once the nine have come
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The end pictures are not repeated at the turn: after 3 comes 2, and after 0 comes 1, so the
    // cycle is six ticks long.
    EXPECT_EQ(sequence, (QList<int>{0, 1, 2, 3, 2, 1, 0, 1, 2}));
    int visible = 0;
    for (QLabel* picture : form.imgProgress)
        visible += picture->isVisibleTo(&form) ? 1 : 0;
    EXPECT_EQ(visible, 1);
}

TEST_F(DialUpFixture, CredentialsDialogResults) {
    struct Case {
        const char* name;
        bool withDomain;
        int action; // 1 OK, 2 Cancel, 0 close box
        int16_t result;
        // What the caller's strings must hold afterwards; the dialog gets "stored" values and
        // "typed" ones are entered in every case.
        QString user, password, domain;
    };
    // OK alone hands the typed values back. Without a domain field the caller's domain stays
    // "stored-dom", and the close box gives 0 where Cancel gives 2.
    const Case cases[] = {
        {"OK", true, 1, 1, "typed", "typed-pw", "typed-dom"},
        {"OK without domain", false, 1, 1, "typed", "typed-pw", "stored-dom"},
        {"Cancel", true, 2, 2, "stored", "stored-pw", "stored-dom"},
        {"closed", true, 0, 0, "stored", "stored-pw", "stored-dom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString user = QStringLiteral("stored");
        QString password = QStringLiteral("stored-pw");
        QString domain = QStringLiteral("stored-dom");
        // Must exist before Execute, which does not return until the dialog ends. The check on
        // times makes it fill in and answer the dialog once only.
        ModalDriver driver([&](QWidget* w, int times) {
            auto* form = qobject_cast<frmDialupPassword*>(w);
            if (!form || times != 1)
                return;
            EXPECT_EQ(form->txtDomain->isVisible(), c.withDomain);
            EXPECT_EQ(form->lblDialupEntry->text(), QStringLiteral("Office"));
            form->txtUser->setText(QStringLiteral("typed"));
            form->txtPassword->setText(QStringLiteral("typed-pw"));
            // Set even when the field is hidden, to show that its content does not reach the
            // caller.
            form->txtDomain->setText(QStringLiteral("typed-dom"));
            if (c.action == 1)
                form->cmdOK->click();
            else if (c.action == 2)
                form->cmdCancel->click();
            else
                form->close();
        });
        EXPECT_EQ(frmDialupPassword::Execute(QStringLiteral("Office"), user, password,
                                             c.withDomain ? &domain : nullptr),
                  c.result);
        EXPECT_EQ(user, c.user);
        EXPECT_EQ(password, c.password);
        EXPECT_EQ(domain, c.domain);
    }
    // Without a domain the window is shorter by the domain's row.
    frmDialupPassword with;
    QString dom;
    // The pointer decides whether the row appears, not the text: dom is empty here and the window
    // is still the taller one.
    with.Form_Load(QStringLiteral("Office"), {}, {}, &dom);
    frmDialupPassword without;
    without.Form_Load(QStringLiteral("Office"), {}, {}, nullptr);
    EXPECT_LT(without.height(), with.height());
}

TEST_F(DialUpFixture, F1OpensTheHelpPageInEveryLanguage) {
    UrlCatcher catcher;
    const struct {
        const char* folder;
        const char* internet;
        const char* dialUp;
    } titles[] = {{"de", "Internet-Einstellungen", "DFÜ-Verbindung"},
                  {"fr", "Paramètres Internet", "Connexion d'accès à distance"},
                  {"it", "Impostazioni Internet", "Connessione di accesso remoto"},
                  {"en", "Internet settings", "Dial-up connection"}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(titles[i].folder);
        modResourceString::SetLanguage(Languages[i]);
        // The help file is chosen per language, so it is set again in each round before F1 is
        // pressed.
        MHelp::SetHelpFile(MHelp::GetHelpFile(Languages[i], QString(), 0, true));
        frmToolsCommunicationInternet settings;
        frmInternetConnect connectWindow;
        frmDialupPassword credentials;
        const struct {
            QWidget* window;
            long context;
            const char* title;
        } windows[] = {
            {&settings, frmToolsCommunicationInternet::HelpContextId, titles[i].internet},
            {&connectWindow, frmInternetConnect::HelpContextId, titles[i].dialUp},
            {&credentials, frmDialupPassword::HelpContextId, titles[i].dialUp}};
        for (const auto& w : windows) {
            // Emptied before each key press, so the size of 1 below counts this window's page
            // alone.
            catcher.urls.clear();
            QTest::keyClick(w.window, Qt::Key_F1);
            // Stops the test here if nothing was opened, since first() needs a non-empty list.
            ASSERT_EQ(catcher.urls.size(), 1);
            const QString page = catcher.urls.first().toLocalFile();
            EXPECT_EQ(page, HomeFolder::file(QStringLiteral("help/%1/%2.html")
                                                 .arg(QLatin1String(titles[i].folder))
                                                 .arg(w.context)));
            // The titles contain letters such as the Ü in "DFÜ-Verbindung", so they are decoded as
            // UTF-8; the plain ASCII folder names can go through QLatin1String.
            EXPECT_TRUE(readFile(page).contains(
                QStringLiteral("<h1>%1</h1>").arg(QString::fromUtf8(w.title))));
        }
    }
    // The help file is a shared setting, so it is cleared for whatever runs next.
    MHelp::SetHelpFile(QString());
}

// Shows the window, lets pending events run so that layout and painting have happened, then saves
// its picture. It fails the running test if the file cannot be written, but does not judge the
// look.
void saveShot(QWidget& w, const QString& name) {
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    w.show();
    QCoreApplication::processEvents();
    const QString path = QStringLiteral(QL_SCREENSHOT_DIR) + u'/' + name + QStringLiteral(".png");
    EXPECT_TRUE(w.grab().save(path)) << path.toStdString();
    w.hide();
}

TEST_F(DialUpFixture, Screenshots) {
    // Entries, the chosen entry and the browser path are stored before any form loads, so that the
    // pictures show filled fields.
    addEntry(QStringLiteral("Home"), QStringLiteral("ok"));
    addEntry(QStringLiteral("Office Zürich"), QStringLiteral("ok"));
    setEntry(QStringLiteral("Office Zürich"));
    clsRegistry machine;
    ASSERT_TRUE(machine.Initialize(HKEY_LOCAL_MACHINE, ProductRoot + "Options"));
    machine.SetString(QStringLiteral("Browser Directory"), QStringLiteral("/usr/bin/firefox"));
    for (int16_t language : Languages) {
        modResourceString::SetLanguage(language);
        // Becomes the end of each file name, which keeps one language's pictures from overwriting
        // another's.
        const QString letter = modResourceString::LanguageLetter(language);
        frmToolsCommunicationInternet settings;
        settings.Form_Load();
        saveShot(settings, "frmToolsCommunicationInternet-tab0-" + letter);
        // The same form serves for both tabs; the second shot only needs the other page in front.
        settings.tabsCommunicationInternet->setCurrentIndex(1);
        saveShot(settings, "frmToolsCommunicationInternet-tab1-" + letter);
        frmToolsCommunicationInternet2 fallback;
        fallback.Form_Load();
        saveShot(fallback, "frmToolsCommunicationInternet2-" + letter);
        frmInternetConnect connectWindow;
        connectWindow.Form_Load();
        emit connectWindow.rascMain->Progress(5, 0);
        saveShot(connectWindow, "frmInternetConnect-" + letter);
        frmDialupPassword credentials;
        QString domain = QStringLiteral("BUERO");
        credentials.Form_Load(QStringLiteral("Office Zürich"), QStringLiteral("anna.meier"),
                              QStringLiteral("secret"), &domain);
        saveShot(credentials, "frmDialupPassword-domain-" + letter);
        // A null domain gives the shorter layout, so both forms of the dialog are pictured.
        frmDialupPassword plain;
        plain.Form_Load(QStringLiteral("Office Zürich"), QStringLiteral("anna.meier"),
                        QStringLiteral("secret"), nullptr);
        saveShot(plain, "frmDialupPassword-" + letter);
    }
}

} // namespace
