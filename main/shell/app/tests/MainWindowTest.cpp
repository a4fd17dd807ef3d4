// The main window: captions in the user's language, commands not in this build disabled, the
// File menu's client entry and compaction, and screenshots of the splash and main windows.

#include "AppTestSupport.h"
#include "COrvexa.h"
#include "ClientListModel.h"
#include "JetEngine.h"
#include "JetRecordset.h"
#include "MHelp.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "UrlCatcher.h"
#include "WidgetRightsWindow.h"
#include "clsDatabase.h"
#include "clsRegistry.h"
#include "frmSelectClient.h"
#include "frmStartupScreen.h"
#include "modGlobalDatabase.h"
#include "modGlobalDocuments.h"
#include "modGlobalSession.h"
#include "modGlobalWindows.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QUrl>

namespace {

// Renders the widget itself into "<name>.png" under QL_SCREENSHOT_DIR. An ASSERT returns only from
// the function it stands in, here this void helper, so a picture that cannot be saved marks the
// test as failed while the calling test runs on to its next statement.
void saveShot(QWidget* window, const QString& name) {
    // mkpath makes missing parent folders too and also succeeds when the folder is already there,
    // so every caller can rely on it without a set-up step.
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    const QString file = QStringLiteral(QL_SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
    ASSERT_TRUE(window->grab().save(file)) << file.toStdString();
}

} // namespace

TEST(MainWindow, ScreenshotsAndCaptionsInGermanAndFrench) {
    const struct {
        qint16 language;
        const char* letter;
        const char* file;
        const char* compact;
        const char* reminder;
    } cases[] = {
        {7, "D", "&Datei", "Datenbank &reorganisieren", "Zahlungen fällig!  "},
        {12, "F", "&Fichier", "Réor&ganiser la base de données", "Paiements échus !  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        AppHome home;
        // The language goes into the setting and directly into the resource strings, because the
        // splash below is built before AppHome::start() and its text is already compared with the
        // resource text.
        modRegistryApp::SetLanguageSetting(c.language);
        modResourceString::SetLanguage(c.language);
        {
            frmStartupScreen splash;
            // With the timer stopped before the window is shown, it cannot fire while the label is
            // read and the picture is taken.
            splash.tmrStartup()->stop();
            splash.show();
            EXPECT_EQ(splash.findChild<QLabel*>(QStringLiteral("lbl_Warning"))->text(),
                      modResourceString::GetResText(697));
            // The comparison above would also hold if the label and the resource were both empty;
            // this check rules that out.
            EXPECT_FALSE(
                splash.findChild<QLabel*>(QStringLiteral("lbl_Warning"))->text().isEmpty());
            saveShot(&splash, QStringLiteral("splash-%1").arg(QLatin1String(c.letter)));
        }
        ASSERT_TRUE(AppHome::start());
        frmMain* main = modMain::MainWindow();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->windowTitle(), QStringLiteral("QUILLORA"));
        // text() returns the caption with its mnemonic, so the ampersand is part of what is
        // compared: "&Datei" is not equal to "Datei". The expected literals hold accented letters,
        // hence fromUtf8.
        EXPECT_EQ(main->action(QStringLiteral("mnuFile"))->text(), QString::fromUtf8(c.file));
        EXPECT_EQ(main->action(QStringLiteral("mnuFileCompact"))->text(),
                  QString::fromUtf8(c.compact));
        // The two blanks at the end of the reminder belong to the expected caption; a trimmed
        // label would fail here.
        EXPECT_EQ(main->findChild<QLabel*>(QStringLiteral("PaymentReminder"))->text(),
                  QString::fromUtf8(c.reminder));
        EXPECT_EQ(main->action(QStringLiteral("mnuHelpQLWEB"))->text(),
                  modResourceString::GetResText(20200));
        saveShot(main, QStringLiteral("main-%1").arg(QLatin1String(c.letter)));
        // Each language needs its own start, so the program is shut down before this round's
        // AppHome goes out of scope and the next round creates a new one.
        modMain::Shutdown();
    }
}

TEST(MainWindow, FixedSingleBorderWithTheCloseBoxOnly) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    const Qt::WindowFlags flags = main->windowFlags();
    // The mask cuts off the hint bits and leaves the window type. Testing the Window bit alone
    // would not do: Qt::Dialog is 3 and includes Qt::Window, which is 1, so a dialog would pass
    // such a test but fails this comparison.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
    // Without the customize hint the window system puts its default buttons on the frame.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    // Each pair is a hint and whether it has to be set. Unwanted buttons are listed with false, so
    // a hint that is added fails just as one that is lost. The message prints the flag in hex, to
    // be matched with Qt's enum values.
    for (const auto& [flag, wanted] :
         {std::pair{Qt::WindowTitleHint, true}, std::pair{Qt::WindowSystemMenuHint, true},
          std::pair{Qt::WindowCloseButtonHint, true},
          std::pair{Qt::WindowMinimizeButtonHint, false},
          std::pair{Qt::WindowMaximizeButtonHint, false},
          std::pair{Qt::WindowFullscreenButtonHint, false},
          std::pair{Qt::MSWindowsFixedSizeDialogHint, true},
          std::pair{Qt::FramelessWindowHint, false}})
        EXPECT_EQ(flags.testFlag(flag), wanted) << std::hex << int(flag);
    // The size cannot be changed.
    EXPECT_EQ(main->minimumSize(), main->maximumSize());
    // Equal limits alone would not show that the window has taken that size, so the actual size is
    // compared as well.
    EXPECT_EQ(main->size(), main->minimumSize());
    EXPECT_FALSE(main->statusBar()->isSizeGripEnabled());
    modMain::Shutdown();
}

TEST(MainWindow, PaymentReceiptsWithoutAnESRAccountOnlySaySo) {
    // The demo without the participant number of its bank account.
    AppHome home(DbResources::demoDataSql() + QStringLiteral("\nUPDATE ESRInfo SET ESI_ESRNr = NULL;"),
                 true);
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    // Created after the start, so that the count below covers just the messages of the command.
    // The count is asserted before last() is read, since last() needs at least one message.
    ScopedMessageAnswers answers;
    main->action(QStringLiteral("mnuToolsESRManager"))->trigger();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1545));
    // The command ends with its message, and the main window must be usable again afterwards.
    EXPECT_TRUE(main->isEnabled());
    modMain::Shutdown();
}

TEST(MainWindow, CommandsArePresentAndEnabled) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    // For these two the action itself and a caption are checked besides the enabled state; the
    // longer list below is checked for the enabled state only.
    for (const char* name : {"mnuToolsPost", "mnuToolsBank"}) {
        QAction* act = main->action(QString::fromLatin1(name));
        ASSERT_NE(act, nullptr) << name;
        EXPECT_TRUE(act->isEnabled()) << name;
        EXPECT_FALSE(act->text().isEmpty()) << name;
    }
    for (const char* name :
         {"mnuFileExport", "mnuFileBackup", "mnuFileRestore", "mnuToolsOptions", "mnuFileCompact",
          "mnuFileExit", "mnuHelpQLWEB", "mnuHelpAbout", "mnuHelpTopics", "mnuHelpFirstStep",
          "mnuHelpHints", "mnuToolsDataBanks", "mnuToolsDataCreditors", "mnuToolsDataZIP",
          "mnuToolsDataBookingTexts", "mnuToolsDataSortcriterias", "mnuToolsDataDebitors",
          "mnuToolsUpdateAccountTotals", "mnuToolsESRManager"})
        EXPECT_TRUE(main->action(QString::fromLatin1(name))->isEnabled()) << name;
    // Without an institute to offer, the contracts entry stays off.
    EXPECT_FALSE(main->action(QStringLiteral("mnuToolsContract"))->isEnabled());
    QAction* disconnectEntry = main->action(QStringLiteral("mnuToolsDisconnect"));
    // Even when online use is switched on, the disconnect entry must stay hidden and disabled and
    // the Online action disabled. The call comes first so that the checks do not merely see the
    // state after the start.
    main->EnableOnline(true);
    EXPECT_FALSE(disconnectEntry->isVisible());
    EXPECT_FALSE(disconnectEntry->isEnabled());
    EXPECT_FALSE(main->action(QStringLiteral("Online"))->isEnabled());

    // One client only: the client entry is disabled each time the menu opens.
    QMenu* file = main->action(QStringLiteral("mnuFile"))->menu();
    ASSERT_NE(file, nullptr);
    // Enabled by hand first, so that the disabled state found afterwards can only come from what
    // the menu does on aboutToShow.
    main->action(QStringLiteral("mnuFileClient"))->setEnabled(true);
    // Emitting the signal runs the menu's handlers without opening a popup, which would need to be
    // closed again.
    emit file->aboutToShow();
    EXPECT_FALSE(main->action(QStringLiteral("mnuFileClient"))->isEnabled());
    // Only the count held in memory changes; no second client is written to the database. The next
    // aboutToShow must therefore work out the state afresh and turn the entry on again.
    modGlobal::SetClientCount(2);
    emit file->aboutToShow();
    EXPECT_TRUE(main->action(QStringLiteral("mnuFileClient"))->isEnabled());
}

TEST(MainWindow, FileArchiveOpensTheArchiveWindowOfAllOrders) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    QAction* archive = main->action(QStringLiteral("mnuFileArchive"));
    ASSERT_TRUE(archive->isEnabled());
    QString shown;
    // The callback has to be in place before the trigger, because the window is modal and is dealt
    // with while the command is still running. It takes the name of the first modal window and
    // closes it; the isEmpty() test keeps a later one from overwriting that name.
    ShownWindows windows([&](QWidget* window) {
        if (window->isModal() && shown.isEmpty()) {
            shown = window->objectName();
            window->close();
        }
    });
    archive->trigger();
    EXPECT_EQ(shown, QStringLiteral("frmArchive"));
    modMain::Shutdown();
}

TEST(MainWindow, FileExportRunsThePaymentsWizardWithTheWindowDisabled) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    QAction* exportEntry = main->action(QStringLiteral("mnuFileExport"));
    ASSERT_TRUE(exportEntry->isEnabled());
    QString shown;
    // The main window's state is noted while the wizard is showing. Once trigger() has returned it
    // is enabled again, which is checked separately below, so the disabled phase can be seen only
    // from inside the callback.
    bool mainDisabled = false;
    ShownWindows windows([&](QWidget* w) {
        if (w->objectName() == QStringLiteral("FIoExportStep0")) {
            shown = w->windowTitle();
            mainDisabled = !main->isEnabled();
            w->close();
        }
    });
    exportEntry->trigger();
    // The title must name the first of six steps, in German because this test sets no other
    // language. If the wizard had not appeared, the title would still be empty and this check
    // would fail too.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("1 von 6"))) << shown.toStdString();
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(main->isEnabled());
    modMain::Shutdown();
}

// Runs once with the database opened exclusively and once shared, each time with a new home. After
// the compaction it checks the message, the stored date, a query on the reopened connection, the
// refilled debit accounts and, through a second connection, the mode.
TEST(MainWindow, FileCompactReopensInTheSameModeBeforeReportingSuccess) {
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        AppHome home;
        // A fixed day makes the stored date predictable. The first of July is expected as
        // "01/07/2025", so the day comes before the month.
        frmMain::setTodaySource([] { return QDate(2025, 7, 1); });
        // The command line decides the mode and has to be set before the start, which opens the
        // database. The switch is written in capitals here and in small letters in the next test,
        // and both spellings are expected to work.
        frmMain::setCommandLine(shared ? QStringList{"Q", "-DBSHARE"} : QStringList{"Q"});
        ASSERT_TRUE(AppHome::start());
        frmMain* main = modMain::MainWindow();
        ASSERT_NE(main, nullptr);
        ScopedMessageAnswers answers;
        main->action(QStringLiteral("mnuFileCompact"))->trigger();
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1633));
        EXPECT_EQ(AppHome::machine(QStringLiteral("Last Compact")), QStringLiteral("01/07/2025"));
        EXPECT_FALSE(main->IsUnloaded());
        // The database is open again, in the mode it had.
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(modGlobal::Database()->OpenRecordset(
            rs, QStringLiteral("SELECT CLI_Id FROM Clients;"), 4));
        // The new connection has the session's debit accounts (the demo's six) again.
        std::shared_ptr<JetRecordset> accounts;
        ASSERT_TRUE(modGlobal::Database()->OpenRecordset(
            accounts, QStringLiteral("SELECT COUNT(*) AS N FROM UserDebitors;"), 4));
        EXPECT_EQ(accounts->Fields(QStringLiteral("N")).Value().toLong(), 6);
        clsDatabase other;
        ASSERT_TRUE(
            other.Initialize(home.database(), QString(), QString(), QString(), false, false));
        // A second connection can open the file only if the program holds it shared. The result
        // must therefore equal the mode of the round: true for "-DBSHARE", false for the exclusive
        // start. A reopening in the wrong mode fails in either round.
        EXPECT_EQ(other.OpenDatabase(false, false, true), shared);
        modMain::Shutdown();
    }
}

TEST(MainWindow, FileCompactWhileAnotherProgramHoldsTheFileSaysSoAndKeepsTheDate) {
    AppHome home;
    // The program has to share the database here, otherwise the second connection below could not
    // be opened at all.
    frmMain::setCommandLine({"Q", "-dbshare"});
    AppHome::setMachine(QStringLiteral("Last Compact"), QStringLiteral("02/02/2025"));
    // Eight days after the stored date. The start must not compact by itself at this distance: it
    // would replace "02/02/2025", which is expected unchanged at the end.
    frmMain::setTodaySource([] { return QDate(2025, 2, 10); });
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    clsDatabase other;
    ASSERT_TRUE(other.Initialize(home.database(), QString(), QString(), QString(), false, false));
    // This connection is opened after the program's own and stays open until the test ends, so the
    // file is in use throughout the compaction attempt.
    ASSERT_TRUE(other.OpenDatabase(false, false, true));
    ScopedMessageAnswers answers;
    main->CompactDatabase();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(20100));
    // Comparing resource texts by number does not show what they say, so a part of the wording is
    // checked too. The next two lines make sure that this text differs from two other messages, of
    // which 1633 is the one for a successful compaction.
    EXPECT_TRUE(answers.last().prompt.contains(QStringLiteral("reorganis")));
    EXPECT_NE(answers.last().prompt, modResourceString::GetResText(1521));
    EXPECT_NE(answers.last().prompt, modResourceString::GetResText(1633));
    // A failed attempt must not count as done, so the date stays. The query below then shows that
    // the program still has a working connection.
    EXPECT_EQ(AppHome::machine(QStringLiteral("Last Compact")), QStringLiteral("02/02/2025"));
    EXPECT_FALSE(main->IsUnloaded());
    std::shared_ptr<JetRecordset> rs;
    EXPECT_TRUE(
        modGlobal::Database()->OpenRecordset(rs, QStringLiteral("SELECT CLI_Id FROM Clients;"), 4));
}

// A database whose own path the engine takes but whose compaction copy's path it does not (the
// copy is the database's name and ".tmp.XXXXXXTTTTTT"): the start with a compaction due passes
// it over and goes on, and File > Compact says the database stays as it was, naming it with
// the bytes its path may have there, and the program goes on with "Last Compact" kept.
TEST(MainWindow, ACompactionThatCannotBeMadeWhereTheDatabaseLiesIsPassedOver) {
    AppHome home;
    // The canonical path has symbolic links resolved, so the length counted here is that of the
    // real path.
    QString folder = QFileInfo(home.path()).canonicalFilePath();
    // sizeof counts the terminating zero, so "/q.db" gives 6 - 1 = 5 bytes. What remains of the
    // limit is the length the folder must reach.
    const qsizetype bytes = JetEngine::PathLimit() - qsizetype(sizeof "/q.db" - 1);
    // Appends folders until the path has exactly the wanted length. Each step adds a slash and at
    // most 100 letters, which keeps single names short enough for a file system. With 151 bytes
    // missing, the first step adds 1 + 100 and the second 1 + 49. The letter is one byte in UTF-8,
    // so characters and bytes agree.
    while (folder.toUtf8().size() < bytes)
        folder += QLatin1Char('/') +
                  QString(std::min<qsizetype>(100, bytes - folder.toUtf8().size() - 1), u'B');
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString database = folder + QStringLiteral("/q.db");
    // The path is exactly at the limit, so the database itself can still be opened while any
    // longer name beside it is too long. This also catches a home folder that was too long from
    // the beginning, for which the loop does nothing.
    ASSERT_EQ(database.toUtf8().size(), JetEngine::PathLimit());
    ASSERT_TRUE(QFile::copy(home.database(), database));
    // The copy is made and entered as the database before the start, which is when the program
    // reads the name.
    AppHome::setMachine(QStringLiteral("NAME"), database);
    AppHome::setMachine(QStringLiteral("Last Compact"), QStringLiteral("02/02/2025"));
    frmMain::setTodaySource([] { return QDate(2025, 6, 10); });
    // Unlike in the other compaction tests this stands before the start, because the start itself
    // must bring up no message: the compaction that is due is passed over with a log line only.
    ScopedMessageAnswers answers;
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(answers.count(), 0);
    // The copy's name is the database's and 17 bytes.
    const QString tooLong = clsDatabase::PathTooLongText(database, 17);
    ASSERT_FALSE(tooLong.isEmpty());
    EXPECT_TRUE(home.logLines().contains(QStringLiteral("Database not compacted: ") + tooLong))
        << home.logLines().join(u'\n').toStdString();
    // Asked for directly, the same obstacle is reported to the user, with the text put in place of
    // the resource's %1.
    main->CompactDatabase();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt,
              modResourceString::GetResText(20981).replace(QStringLiteral("%1"), tooLong));
    EXPECT_EQ(AppHome::machine(QStringLiteral("Last Compact")), QStringLiteral("02/02/2025"));
    EXPECT_FALSE(main->IsUnloaded());
    std::shared_ptr<JetRecordset> rs;
    EXPECT_TRUE(
        modGlobal::Database()->OpenRecordset(rs, QStringLiteral("SELECT CLI_Id FROM Clients;"), 4));
}

// Each target must be refused with the return value 1 and one critical message that quotes it. The
// four stand for a file URL, a script URL, a path that does not exist and a mail address followed
// by other text.
TEST(MainWindow, OpenDocumentRefusesWhatIsNeitherAWebAddressNorAFile) {
    AppHome home;
    for (const char* target : {"file:///etc/passwd", "javascript:alert(1)", "/no/such/file.pdf",
                               "mailto:a@b.c; rm -rf ~"}) {
        SCOPED_TRACE(target);
        // Declared inside the loop, so that the count starts at zero for each target.
        ScopedMessageAnswers answers;
        EXPECT_EQ(modGlobal::OpenDocument(QString::fromLatin1(target)), 1);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_TRUE(answers.last().prompt.contains(QString::fromLatin1(target)));
        // The style combines several values in one number, so the icon is tested as a bit and not
        // by equality.
        EXPECT_TRUE(answers.last().style & MQLGlobal::vbCritical);
    }
}

// Two digits make one character: 41, 42 and 4A give A, B and J. Small letters count as well, and a
// single digit at the end stands alone, so "4a6" gives J and the character 6. A pair that is not
// hexadecimal gives the character 0 and reading goes on, so "ZZ41" still ends in A.
TEST(MainWindow, HexToStringReadsPairsAndAnOddEnd) {
    const struct {
        const char* hex;
        QString text;
    } cases[] = {{"41424A", QStringLiteral("ABJ")},
                 {"4a6", QStringLiteral("J") + QChar(6)},
                 {"ZZ41", QChar(0) + QStringLiteral("A")},
                 {"", QString()}};
    for (const auto& c : cases)
        EXPECT_EQ(modGlobal::HexToString(QString::fromLatin1(c.hex)), c.text) << c.hex;
}

TEST(MainWindow, SplashPictureFromTheHomeFolderElseBuiltInAndAnUnreadableFileIsLogged) {
    AppHome home;
    // Switched on before the splash windows are created, because the test looks for a log line at
    // the end.
    MLog::SetLogging(true);
    {
        frmStartupScreen splash;
        splash.tmrStartup()->stop();
        const QLabel* picture = splash.findChild<QLabel*>(QStringLiteral("imgQuillora"));
        EXPECT_FALSE(picture->pixmap().isNull());
    }
    QFile broken(home.path() + QStringLiteral("/QuillyP01.dat"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closed before the next splash is created, so that the bytes are written out when the file is
    // read.
    broken.close();
    {
        frmStartupScreen splash;
        splash.tmrStartup()->stop();
        const QLabel* picture = splash.findChild<QLabel*>(QStringLiteral("imgQuillora"));
        // A file that exists but cannot be read does not lead back to the built-in picture: the
        // label has no pixmap and shows the name as text instead.
        EXPECT_TRUE(picture->pixmap().isNull());
        EXPECT_EQ(picture->text(), QStringLiteral("QUILLORA"));
    }
    bool logged = false;
    for (const QString& line : home.logLines())
        logged |= line.startsWith(QStringLiteral("LoadSplashScreen Error "));
    EXPECT_TRUE(logged);
}

TEST(MainWindow, FileClientKeepsTheClientWhenCancelledAndRefreshesTheWindowsEitherWay) {
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK on the second client" : "cancelled");
        AppHome home;
        {
            // The second client is added before the program starts, since the start determines the
            // client count. The block ends the life of this connection object before the program
            // opens the same file.
            clsDatabase db;
            ASSERT_TRUE(
                db.Initialize(home.database(), QString(), QString(), QString(), true, false));
            ASSERT_TRUE(db.OpenDatabase(true, false, true));
            ASSERT_TRUE(db.Execute(QStringLiteral(
                "INSERT INTO Clients (CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId) "
                "VALUES (2, 'Zweit GmbH', 'Zweiter Mandant', 1);")));
        }
        // With client 1 as the last used one and the selection switched off, the start settles on
        // client 1 without a dialog. The assertions below confirm this starting point, from which
        // both rounds are judged.
        AppHome::setUser(QStringLiteral("LastUsedClient"), 1);
        AppHome::setUser(QStringLiteral("ShowClientSelection"), 0);
        ASSERT_TRUE(AppHome::start());
        frmMain* main = modMain::MainWindow();
        ASSERT_NE(main, nullptr);
        ASSERT_EQ(modGlobal::ClientCount(), 2);
        ASSERT_EQ(modGlobal::CurrentClientId(), 1);
        ASSERT_EQ(modGlobal::CurrentClientDescription(), QStringLiteral("Demo-Mandant"));
        // A panel the refresh hides again without user administration.
        QLabel* shortName = main->findChild<QLabel*>(QStringLiteral("ShortName"));
        // Shown by hand, so that finding it hidden later proves that the refresh ran, after a
        // cancel as well as after OK.
        shortName->show();

        bool dialogSeen = false;
        ShownWindows answer([&](QWidget* window) {
            auto* dialog = qobject_cast<frmSelectClient*>(window);
            if (!dialog)
                return;
            dialogSeen = true;
            if (accept) {
                // The row is looked up by client id, not assumed from the order of the list. It
                // has to be selected before OK, which takes over the selected client.
                dialog->grdsClients()->selectRow(dialog->clients()->rowOfClient(2));
                dialog->cmdOK_Click();
            } else {
                dialog->cmdCancel_Click();
            }
        });
        main->action(QStringLiteral("mnuFileClient"))->trigger();
        EXPECT_TRUE(dialogSeen);
        EXPECT_EQ(modGlobal::CurrentClientId(), accept ? 2 : 1);
        EXPECT_EQ(modGlobal::CurrentClientName(),
                  accept ? QStringLiteral("Zweit GmbH") : QStringLiteral("Muster AG"));
        EXPECT_EQ(modGlobal::CurrentClientDescription(),
                  accept ? QStringLiteral("Zweiter Mandant") : QStringLiteral("Demo-Mandant"));
        EXPECT_TRUE(shortName->isHidden()) << "the windows are refreshed";
        // The session's debit accounts (the demo client's six) follow the client only when it
        // changed.
        std::shared_ptr<JetRecordset> rs;
        ASSERT_TRUE(modGlobal::Database()->OpenRecordset(
            rs, QStringLiteral("SELECT COUNT(*) AS N FROM UserDebitors;"), 4));
        // The added client has no debit accounts, so a change must empty the session's table and
        // give 0. After a cancel the six of client 1 are still there.
        EXPECT_EQ(rs->Fields(QStringLiteral("N")).Value().toLong(), accept ? 0 : 6);
        modMain::Shutdown();
    }
}

namespace {

} // namespace

TEST(MainWindow, HelpCommandsAndTheHintPictureOpenTheirPagesInTheUsersLanguage) {
    AppHome home;
    // Only the setting is written here, before the start, so the program has to take the language
    // from it. The French help files expected below depend on that.
    modRegistryApp::SetLanguageSetting(12);
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    UrlCatcher catcher{
        QStringList{QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")}};
    const struct {
        const char* command; // an action's name, or "picHint" for a click on the hint
        QString page;
    } cases[] = {
        {"mnuHelpFirstStep", MHelp::HelpPagePath(QStringLiteral("Q9F.HLP"), 1202)},
        {"mnuHelpTopics", MHelp::HelpPagePath(QStringLiteral("Q9F.HLP"), 0)},
        {"mnuHelpTopicsorvexa", MHelp::HelpPagePath(QStringLiteral("Q9OVF.HLP"), 0)},
        {"mnuHelpHints", MHelp::HelpPagePath(QStringLiteral("Q9F.HLP"), 1050)},
        {"picHint", MHelp::HelpPagePath(QStringLiteral("Q9F.HLP"), 1050)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // canonicalFilePath() of an empty path is empty, so the path must be known not to be empty
        // before the two are compared.
        ASSERT_FALSE(c.page.isEmpty());
        // Emptied before each command, so that the size of 1 means exactly one page for this
        // command.
        catcher.urls.clear();
        if (QString::fromLatin1(c.command) == QLatin1String("picHint")) {
            auto* hint = main->findChild<QLabel*>(QStringLiteral("picHint"));
            QTest::mouseClick(hint, Qt::LeftButton);
        } else {
            main->action(QString::fromLatin1(c.command))->trigger();
        }
        ASSERT_EQ(catcher.urls.size(), 1);
        // Both sides are made canonical, so that two spellings of the same file, for example
        // through a symbolic link, count as equal.
        EXPECT_EQ(QFileInfo(catcher.urls.last().toLocalFile()).canonicalFilePath(),
                  QFileInfo(c.page).canonicalFilePath());
    }
    catcher.urls.clear();
    main->action(QStringLiteral("mnuHelpQLWEB"))->trigger();
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.last().scheme(), QStringLiteral("https"));
}

// A work window's rights as the menu set-up sees them: the contracts entry starts disabled.
struct RightsProbe {
    // Builds the named actions and status panels that the rights set-up looks up. They are
    // children of the window or of its status bar, so findChild reaches them and they are deleted
    // with it. Starting disabled, an action that is later enabled can only have been enabled by
    // the rights.
    RightsProbe() {
        window.setObjectName(QStringLiteral("frmSendOrders"));
        for (const char* name :
             {"mnuToolsDataBanks", "mnuToolsDataCreditors", "mnuFileArchive", "mnuToolsContract"}) {
            auto* act = new QAction(&window);
            act->setObjectName(QString::fromLatin1(name));
            act->setEnabled(false);
        }
        auto* bar = new QStatusBar(&window);
        bar->setObjectName(QStringLiteral("stbStatusBar"));
        for (const char* key : {"ShortName", "Name", "Client"}) {
            auto* panel = new QLabel(bar);
            panel->setObjectName(QString::fromLatin1(key));
        }
    }
    // Not a plain query: each call applies the user's rights to the window first and then reads
    // the entry. The tests use a new probe each time, so no result carries over from an earlier
    // call.
    bool contractsEnabled() {
        WidgetRightsWindow rights(&window);
        modGlobal::ApplyUserRights(rights);
        return window.findChild<QAction*>(QStringLiteral("mnuToolsContract"))->isEnabled();
    }
    QWidget window;
};

TEST(MainWindow, PluginHostLivesFromLoadToUnloadAndTellsTheMenuItsInstitutes) {
    AppHome home;
    // Two installed plug-ins; only the second offers its institute.
    for (const auto& [key, attribute] : {std::pair{"HIDDEN", 2}, std::pair{"SHOWN", 1}}) {
        // The entries are written after the home is set up and before the start, so that the
        // plug-in host finds them when it loads. Both are enabled and differ, apart from their
        // names, in AttributeInstitute: 2 for the hidden institute, 1 for the offered one.
        clsRegistry entry;
        ASSERT_TRUE(
            entry.Initialize(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\vandel\\orvexa\\") +
                                                     QString::fromLatin1(key)));
        entry.SetString(QStringLiteral("DisplayName"), QString::fromLatin1(key));
        entry.SetString(QStringLiteral("ProgId"), QStringLiteral("Not.Installed"));
        entry.SetString(QStringLiteral("Pattern"), QString());
        entry.SetLong(QStringLiteral("Enabled"), 1);
        entry.SetString(QStringLiteral("Institute"),
                        QStringLiteral("Bank ") + QString::fromLatin1(key));
        entry.SetString(QStringLiteral("Key"), QString::fromLatin1(key));
        entry.SetLong(QStringLiteral("AttributeInstitute"), attribute);
    }
    ASSERT_TRUE(AppHome::start());
    COrvexa* host = modGlobal::Orvexa();
    ASSERT_NE(host, nullptr);
    // The host lists both plug-ins, the hidden one included; whether an institute is offered
    // matters only for the contracts entry.
    EXPECT_EQ(host->Components().size(), 2);
    EXPECT_TRUE(RightsProbe().contractsEnabled());
    // The contracts entry follows the rights: on while an institute is offered.
    EXPECT_TRUE(modMain::MainWindow()->action(QStringLiteral("mnuToolsContract"))->isEnabled());

    // Unloading the main window ends the host. Rights applied after that must cope with a null
    // host and leave the contracts entry off.
    modMain::MainWindow()->Unload();
    EXPECT_EQ(modGlobal::Orvexa(), nullptr);
    EXPECT_FALSE(RightsProbe().contractsEnabled());
}

TEST(MainWindow, NoVisibleInstituteLeavesTheContractsEntryOff) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    // With no plug-in entered, the host still exists but has no components. This is a different
    // case from the null host after unloading, with the same result for the entry.
    ASSERT_NE(modGlobal::Orvexa(), nullptr);
    EXPECT_TRUE(modGlobal::Orvexa()->Components().isEmpty());
    EXPECT_FALSE(RightsProbe().contractsEnabled());
}

TEST(MainWindow, ToolsInternetOpensTheInternetSettings) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    QAction* internet = main->action(QStringLiteral("mnuToolsCommunicationInternet"));
    ASSERT_NE(internet, nullptr);
    ASSERT_TRUE(internet->isEnabled());
    QString seen;
    // The dialog is modal: note it and close it as it shows.
    ShownWindows closer([&](QWidget* window) {
        // Other windows shown in the meantime are ignored. reject() ends the dialog, and with it
        // the command that opened it.
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isModal()) {
            seen = dialog->objectName();
            dialog->reject();
        }
    });
    internet->trigger();
    EXPECT_TRUE(seen.startsWith(QStringLiteral("frmToolsCommunicationInternet")))
        << seen.toStdString();
}

TEST(MainWindow, MasterDataEntriesOpenTheirWindows) {
    AppHome home;
    ASSERT_TRUE(AppHome::start());
    frmMain* main = modMain::MainWindow();
    ASSERT_NE(main, nullptr);
    const std::pair<const char*, const char*> entries[] = {
        {"mnuToolsDataBanks", "FToolsDataBanks"},
        {"mnuToolsDataCreditors", "FToolsDataCreditors"},
        {"mnuToolsDataZIP", "FToolsDataZIP"},
        {"mnuToolsDataBookingTexts", "FToolsDataBookingTexts"},
        {"mnuToolsDataSortcriterias", "FToolsDataSortCriterias"}};
    for (const auto& [entry, window] : entries) {
        // Declared inside the loop, so each entry starts with an empty name and an entry that
        // opens nothing fails instead of matching the previous window. The comparison is
        // case-sensitive: "mnuToolsDataSortcriterias" opens "FToolsDataSortCriterias".
        QString opened;
        ShownWindows windows([&opened](QWidget* w) {
            if (w->isModal() && opened.isEmpty()) {
                opened = w->objectName();
                w->close();
            }
        });
        main->action(QString::fromLatin1(entry))->trigger();
        EXPECT_EQ(opened, QString::fromLatin1(window)) << entry;
    }
}

// The work windows share one placement, kept as their client area: opened again and again, in
// German and in French, they come back exactly where they were left, wholly on the screen; so
// does the credits window, whatever its size.
TEST(MainWindow, ReopenedWindowsKeepTheirPlaceAndStayOnTheScreen) {
    const struct {
        qint16 language;
        const char* letter;
    } cases[] = {{7, "D"}, {12, "F"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        AppHome home;
        modRegistryApp::SetLanguageSetting(c.language);
        modResourceString::SetLanguage(c.language);
        ASSERT_TRUE(AppHome::start());
        frmMain* main = modMain::MainWindow();
        ASSERT_NE(main, nullptr);
        // The available area leaves out task bars and the like, so a window below one of them
        // counts as not wholly on the screen.
        const QRect screen = main->screen()->availableGeometry();
        for (long index : {modGlobal::EditPaymentsIndex, modGlobal::SendOrdersIndex}) {
            SCOPED_TRACE(index);
            ASSERT_TRUE(modGlobal::ShowWorkWindow(index));
            QWidget* window = modGlobal::GetWorkWindow(index);
            ASSERT_NE(window, nullptr);
            window->setGeometry(QRect(QPoint(40, 60), window->size()));
            // Read back after setting, because the window may adjust what it is given; the later
            // rounds are compared with what it really took.
            const QRect left = window->geometry();
            // Several rounds show a drift that adds up. If the place were saved without the frame
            // and restored with it, a title bar of 30 pixels would move the window by 30 each
            // time, 90 after three rounds.
            for (int round = 0; round < 3; ++round) {
                ASSERT_TRUE(modGlobal::ShowMainWindow());
                ASSERT_TRUE(modGlobal::ShowWorkWindow(index));
                EXPECT_EQ(window->geometry(), left) << "round " << round;
            }
            // The frame is checked here, not the client area, since the title bar too must be on
            // the screen.
            EXPECT_TRUE(screen.contains(window->frameGeometry()))
                << window->frameGeometry().y() << " " << window->frameGeometry().height();
            saveShot(window, QStringLiteral("reopened-%1-%2")
                                 .arg(window->objectName(), QLatin1String(c.letter)));
        }
        ASSERT_TRUE(modGlobal::ShowMainWindow());
        // The credits window runs until it is closed.
        bool seen = false;
        ShownWindows windows([&](QWidget* credits) {
            // The credits window is recognised by its class name, and only its first showing is
            // examined.
            if (seen ||
                QLatin1String(credits->metaObject()->className()) != QLatin1String("FESRManager"))
                return;
            seen = true;
            EXPECT_TRUE(screen.contains(credits->frameGeometry()))
                << credits->frameGeometry().bottom() << " below " << screen.bottom();
            // Centred (give or take its growing on first showing), not pinned to the corner.
            const QRect frame = credits->frameGeometry();
            EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 8) << frame.x();
            // A window as high as the screen or higher cannot be centred vertically, so only its
            // horizontal place is checked.
            if (frame.height() < screen.height())
                EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 8) << frame.y();
            saveShot(credits, QStringLiteral("credits-%1").arg(QLatin1String(c.letter)));
            credits->close();
        });
        // The demo data is unchanged here and keeps the participant number, so the entry opens the
        // window and not just the message that a missing number brings.
        main->action(QStringLiteral("mnuToolsESRManager"))->trigger();
        EXPECT_TRUE(seen);
        modMain::Shutdown();
    }
}
