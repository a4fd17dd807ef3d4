/*
 * Tests dialling from the settings to the line going up or down, mostly through
 * MRAS::GetDialUpSettings and MRAS::DialUp. DialUpFixture writes entries whose commands run a test
 * program; that program keeps a file for as long as the line is up and leaves a list of its calls.
 * ModalDriver presses the buttons of the windows as they show, while ScopedMessageAnswers collects
 * the messages. Each test then compares the return value with the windows shown, the messages, the
 * calls and the state of the line.
 */
#include "DialUpFixture.h"
#include "HiveStore.h"
#include "SettingsPhoneBook.h"
#include "frmDialupPassword.h"
#include "frmInternetConnect.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

using DialUpSettingsTest = DialUpFixture;

// Runs each combination of switch, entry and phone book through GetDialUpSettings and checks the
// return value, the entry handed back and the message.
TEST_F(DialUpSettingsTest, GetDialUpSettingsFollowsTheSettingsAndThePhoneBook) {
    enum Told { Nothing, NotConfigured, UnknownEntry };
    struct Case {
        const char* name;
        std::optional<qint32> network; // nullopt: missing
        bool networkAsText;            // a value of another type counts as unreadable
        std::optional<QString> entry;  // nullopt: missing
        QStringList phoneBook;         // the machine's dial-up entries
        bool result;
        QString expectedEntry;
        Told told;
    };
    const QStringList office{QStringLiteral("Office")};
    const QStringList both{QStringLiteral("Home"), QStringLiteral("Office")};
    // Some rows fix details of the reading: the switch 7 counts as dial-up like 1, a missing
    // switch also means dial-up, and "  Office  " comes back as "Office" without its blanks. An
    // entry of blanks only counts as none.
    const Case cases[] = {
        // Without dial-up entries the network counts as up, whatever the switch says.
        {"missing setting, no entry, no phone book", std::nullopt, false, std::nullopt,
         QStringList(), true, "", Nothing},
        {"dial-up, blank entry, no phone book", 1, false, "   ", QStringList(), true, "", Nothing},
        {"missing setting, no entry", std::nullopt, false, std::nullopt, office, false, "unchanged",
         NotConfigured},
        {"missing setting, empty entry", std::nullopt, false, QString(), office, false, "unchanged",
         NotConfigured},
        {"dial-up, blank entry", 1, false, "   ", both, false, "unchanged", NotConfigured},
        {"missing setting, entry with blanks", std::nullopt, false, "  Office  ", office, true,
         "Office", Nothing},
        {"dial-up", 7, false, "Home", both, true, "Home", Nothing},
        {"dial-up, entry the phone book does not know", 1, false, "Home", office, false,
         "unchanged", UnknownEntry},
        {"dial-up, entry without any phone book", 1, false, "Home", QStringList(), false,
         "unchanged", UnknownEntry},
        {"network", 0, false, "Home", office, true, "", Nothing},
        {"network, no entry", 0, false, std::nullopt, office, true, "", Nothing},
        {"setting of another type", 0, true, "Office", office, true, "Office", Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each row. "Missing" is expressed by not writing a value, so anything left
        // over from the row before would spoil it.
        TempHome caseHome;
        clsRegistry machine;
        ASSERT_TRUE(machine.Initialize(HKEY_LOCAL_MACHINE, ProductRoot + "Options"));
        // Writes the number as text, here "0". Read as a number it would mean the network and
        // empty the entry; the row expects "Office", so the text must be ignored.
        if (c.network && c.networkAsText)
            machine.SetString(QStringLiteral("DialUpNetwork"), QString::number(*c.network));
        else if (c.network)
            machine.SetLong(QStringLiteral("DialUpNetwork"), *c.network);
        if (c.entry)
            setEntry(*c.entry);
        // The empty mode creates the entry's key without commands, which is enough for the phone
        // book to know the name.
        for (const QString& name : c.phoneBook)
            addEntry(name, QString());
        ScopedMessageAnswers answers;
        // The start value tells two outcomes apart: a refusal leaves the caller's string as it
        // was, while the network answer empties it.
        QString entry = QStringLiteral("unchanged");
        EXPECT_EQ(MRAS::GetDialUpSettings(entry), c.result);
        EXPECT_EQ(entry, c.expectedEntry);
        if (c.told == Nothing) {
            EXPECT_EQ(answers.count(), 0);
            continue;
        }
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().title, QStringLiteral("Start transfer"));
        if (c.told == NotConfigured) {
            EXPECT_EQ(answers.last().prompt,
                      QStringLiteral("The Internet access has not been configured properly."));
            // The mask keeps the icon part of the style and drops the buttons, so the test does
            // not depend on which buttons the message has.
            EXPECT_EQ(answers.last().style & 0x70, int(MQLGlobal::vbInformation));
        } else {
            // The message names the entry, so the user knows which setting to mend.
            EXPECT_EQ(answers.last().prompt,
                      QStringLiteral("The dial-up connection \"Home\" is not set up. Choose a "
                                     "connection that is set up in the menu Extras Communication "
                                     "Internet."));
            EXPECT_EQ(answers.last().style & 0x70, int(MQLGlobal::vbExclamation));
        }
    }
}

// The two bases hold opposite switches. Below the plugin's base it is 0, so the network is used
// and "x" is emptied; with the base reset the product's own 1 applies and "Office" comes back.
TEST_F(DialUpSettingsTest, PluginReadsBelowItsOwnBase) {
    setDialUpNetwork(1);
    setEntry(QStringLiteral("Office"));
    addEntry(QStringLiteral("Office"), QString());
    clsRegistry plugin;
    ASSERT_TRUE(plugin.Initialize(HKEY_LOCAL_MACHINE, "Software\\vandel\\Other\\Options"));
    plugin.SetLong(QStringLiteral("DialUpNetwork"), 0);
    MRAS::SetRegistryBase(QStringLiteral("Software\\vandel\\Other"));
    QString entry = QStringLiteral("x");
    EXPECT_TRUE(MRAS::GetDialUpSettings(entry));
    EXPECT_EQ(entry, QString());
    MRAS::SetRegistryBase(QString());
    EXPECT_TRUE(MRAS::GetDialUpSettings(entry));
    EXPECT_EQ(entry, QStringLiteral("Office"));
}

TEST_F(DialUpFixture, ConnectedWithoutDiallingGivesTrueAndShowsNothing) {
    // The status command says the line is up; an entry without a connect command, or a name
    // that is no entry at all, is reached through the network.
    addEntry(QStringLiteral("Office"), QStringLiteral("ok"));
    addEntry(QStringLiteral("LAN"), QString());
    // Creating the file by hand puts the line up without a connect command having run, so the
    // calls below must not contain "up".
    QFile up(line);
    ASSERT_TRUE(up.open(QIODevice::WriteOnly));
    up.close();
    for (const char* entry : {"Office", "LAN", "Elsewhere"}) {
        SCOPED_TRACE(entry);
        ScopedMessageAnswers answers;
        ModalDriver driver;
        EXPECT_TRUE(MRAS::DialUp(QLatin1String(entry)));
        EXPECT_EQ(answers.count(), 0);
        EXPECT_TRUE(driver.seen.isEmpty()) << driver.seen.join(u' ').toStdString();
    }
    // Status calls may appear in the list; only dialling and hanging up are ruled out. The line
    // was up before the test and has to stay up.
    EXPECT_FALSE(calls().contains(QStringLiteral("up")));
    EXPECT_FALSE(calls().contains(QStringLiteral("down")));
    EXPECT_TRUE(lineUp());
}

// The mode makes the test program accept just the stored password. A connection therefore proves
// that the stored credentials reached the command, and the list of windows shows that the password
// dialog was skipped.
TEST_F(DialUpFixture, StoredCredentialsConnectWithoutAsking) {
    addEntry(QStringLiteral("Office"), QStringLiteral("password=Secret-7"));
    ASSERT_TRUE(SettingsPhoneBook().SetStoredCredentials(
        QStringLiteral("Office"), {QStringLiteral("anna"), QStringLiteral("Secret-7"), {}}));
    ScopedMessageAnswers answers;
    ModalDriver driver;
    EXPECT_TRUE(MRAS::DialUp(QStringLiteral("Office")));
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(driver.seen, QStringList{QStringLiteral("frmInternetConnect")});
    EXPECT_TRUE(lineUp());
    EXPECT_EQ(calls().count(QStringLiteral("up")), 1);
    // The password is in neither the settings file nor the log in clear text.
    const QString hive = readFile(HiveStore::forHive(HKEY_CURRENT_USER)->path());
    // Makes sure a password was stored at all; without this the next check would also pass on a
    // file that has none.
    EXPECT_TRUE(hive.contains(QStringLiteral("\"Password\"=")));
    EXPECT_FALSE(hive.contains(QStringLiteral("Secret-7")));
    EXPECT_FALSE(log().contains(QStringLiteral("Secret-7")));
}

// The stored password is wrong, so the first attempt fails without a question and each failure
// leads to the password dialog. With the right password typed there, one failure and one success
// make two "up" calls; with another wrong one, two failures make two calls and the second dialog
// is cancelled.
TEST_F(DialUpFixture, FailureShowsItsErrorAndAsksAgainOnEveryRetry) {
    addEntry(QStringLiteral("Office"), QStringLiteral("password=Right-3"));
    ASSERT_TRUE(SettingsPhoneBook().SetStoredCredentials(
        QStringLiteral("Office"), {QStringLiteral("anna.meier"), QStringLiteral("Wrong-1"), {}}));
    struct Case {
        const char* name;
        QStringList answers; // typed passwords, in order; the next dialog after them is cancelled
        bool result;
    };
    const Case cases[] = {
        {"right password on retry", {QStringLiteral("Right-3")}, true},
        {"wrong again, then cancelled", {QStringLiteral("Still-wrong")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one home, and the first leaves the line up, calls and a log behind.
        // These are removed so that the counts below start from zero; the stored credentials stay.
        QFile::remove(line);
        QFile::remove(line + ".calls");
        QFile::remove(MLog::logFilePath());
        RasConnection::resetConnectedEntries();
        ScopedMessageAnswers answers;
        QStringList prefilled;
        int dialogs = 0;
        ModalDriver driver([&](QWidget* w, int) {
            auto* form = qobject_cast<frmDialupPassword*>(w);
            if (!form)
                return;
            prefilled << form->txtUser->text() + u'/' + form->txtPassword->text();
            EXPECT_EQ(form->txtPassword->echoMode(), QLineEdit::Password);
            EXPECT_FALSE(form->txtDomain->isVisible());
            // Types the prepared passwords one after the other and cancels once they are used up,
            // which ends the retries.
            if (dialogs < c.answers.size()) {
                form->txtPassword->setText(c.answers.at(dialogs));
                ++dialogs;
                form->cmdOK->click();
            } else {
                ++dialogs;
                form->cmdCancel->click();
            }
        });
        EXPECT_EQ(MRAS::DialUp(QStringLiteral("Office")), c.result);
        // First attempt with the stored credentials, no question; then the dialog after
        // every failure, filled with the stored values.
        const int failures = c.result ? 1 : 2;
        EXPECT_EQ(calls().count(QStringLiteral("up")), failures + (c.result ? 1 : 0));
        ASSERT_EQ(answers.count(), failures);
        for (const auto& asked : answers.requests()) {
            EXPECT_EQ(asked.title, QStringLiteral("Office - RAS Network Error"));
            EXPECT_EQ(asked.prompt, QStringLiteral("Error 691: Access was denied because username "
                                                   "and/or password are/is invalid for this "
                                                   "domain."));
        }
        EXPECT_EQ(prefilled.size(), failures);
        // The dialog shows the stored password each time, also in the second case, after another
        // one was typed and had connected in the first. Typed passwords thus do not replace the
        // stored one here.
        for (const QString& p : prefilled)
            EXPECT_EQ(p, QStringLiteral("anna.meier/Wrong-1"));
        EXPECT_EQ(lineUp(), c.result);
        // The failed command's output is logged without the credentials.
        const QString logged = log();
        EXPECT_TRUE(logged.contains(QStringLiteral("Dial-up Office: error 691")));
        EXPECT_TRUE(logged.contains(QStringLiteral("refused with password ***")));
        for (const char* secret : {"Wrong-1", "Still-wrong", "Right-3", "anna.meier"})
            EXPECT_FALSE(logged.contains(QLatin1String(secret))) << secret;
    }
}

// Cancel is pressed when the window already reports 1 but has not closed yet. The connection must
// be given up all the same: DialUp returns false and exactly one "down" is called.
TEST_F(DialUpFixture, CancelRightAfterConnectingHangsUpAndGivesFalse) {
    addEntry(QStringLiteral("Office"), QStringLiteral("ok"));
    ASSERT_TRUE(SettingsPhoneBook().SetStoredCredentials(
        QStringLiteral("Office"), {QStringLiteral("anna"), QStringLiteral("pw"), {}}));
    ScopedMessageAnswers answers;
    bool pressed = false;
    ModalDriver driver([&](QWidget* w, int) {
        auto* form = qobject_cast<frmInternetConnect*>(w);
        // The handler runs for every modal window; the flag limits the click to the first connect
        // window.
        if (!form || pressed)
            return;
        // The line comes up while the window shows (its program tells it); Cancel right then.
        const QPointer<frmInternetConnect> shown(form);
        // Ends on either outcome, window gone or line connected; the next check tells them apart.
        // Both assertions leave only the handler, which is why the test checks the pressed flag at
        // the end.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown || shown->Result() == 1; }, 60000));
        ASSERT_TRUE(shown);
        EXPECT_TRUE(lineUp());
        pressed = true;
        form->cmdCancel->click();
    });
    EXPECT_FALSE(MRAS::DialUp(QStringLiteral("Office")));
    EXPECT_TRUE(pressed);
    EXPECT_EQ(answers.count(), 0);
    EXPECT_FALSE(lineUp());
    EXPECT_EQ(calls().count(QStringLiteral("down")), 1);
}

TEST_F(DialUpFixture, CancelWhileDiallingHangsUpWithoutMessage) {
    addEntry(QStringLiteral("Office"), QStringLiteral("slow"));
    ASSERT_TRUE(SettingsPhoneBook().SetStoredCredentials(
        QStringLiteral("Office"), {QStringLiteral("anna"), QStringLiteral("pw"), {}}));
    ScopedMessageAnswers answers;
    // Cancels as soon as the window shows, before the slow command has finished.
    ModalDriver driver([](QWidget* w, int times) {
        if (auto* form = qobject_cast<frmInternetConnect*>(w); form && times == 1)
            form->cmdCancel->click();
    });
    EXPECT_FALSE(MRAS::DialUp(QStringLiteral("Office")));
    EXPECT_EQ(answers.count(), 0);
    // Hung up while dialling: left alone, the command would have put the line up.
    EXPECT_FALSE(lineUp());
}

// Covers how a failed command becomes a message, and whether the user is asked for the credentials
// again afterwards.
TEST_F(DialUpFixture, DialErrorsAndTheirTexts) {
    struct Case {
        const char* name;
        QString command; // empty: the stand-in
        const char* mode;
        const char* prompt;
        bool asksAgain; // the dialling had started and failed
    };
    // A command that cannot start gives 608 and no new question, because no dialling took place. A
    // plain exit code such as 3 becomes 635, while a code the command reports itself is passed on,
    // so 676 stays 676. Codes without a text, 12 and 800, leave the message empty after the colon.
    const Case cases[] = {
        {"command cannot start", "no-such-program", "ok", "Error 608: The device is not available.",
         false},
        {"exit code outside the codes", {}, "exit=3", "Error 635: Unknown error", true},
        {"code reported by the command", {}, "error=676", "Error 676: Line is occupied.", true},
        {"code without text", {}, "error=12", "Error 12: ", true},
        {"code above the table", {}, "error=800", "Error 800: ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome caseHome;
        addEntry(QStringLiteral("Office"), QLatin1String(c.mode));
        if (!c.command.isEmpty()) {
            clsRegistry key;
            ASSERT_TRUE(key.Initialize(HKEY_LOCAL_MACHINE, ProductRoot + "DialUpEntries\\Office"));
            // Replaces the command that addEntry wrote with a path in the temporary folder where
            // no program exists.
            key.SetString(QStringLiteral("Connect Command"), dir.filePath(c.command));
        }
        // With stored credentials the first attempt does not ask, so a password dialog can only
        // come from a failure.
        ASSERT_TRUE(SettingsPhoneBook().SetStoredCredentials(
            QStringLiteral("Office"), {QStringLiteral("anna"), QStringLiteral("pw"), {}}));
        ScopedMessageAnswers answers;
        // Without the cancel, the cases whose dialling started would wait in the password dialog.
        ModalDriver driver([](QWidget* w, int) {
            if (auto* form = qobject_cast<frmDialupPassword*>(w))
                form->cmdCancel->click();
        });
        EXPECT_FALSE(MRAS::DialUp(QStringLiteral("Office")));
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt, QLatin1String(c.prompt));
        EXPECT_EQ(driver.seen.contains(QStringLiteral("frmDialupPassword")), c.asksAgain);
    }
}

} // namespace

namespace {

// Checks the phone book directly, without dialling: listing and reading entries, then storing
// credentials and reading them back.
TEST_F(DialUpFixture, PhoneBookReadsEntriesAndKeepsPasswordsScrambled) {
    addEntry(QStringLiteral("Office"), QStringLiteral("ok"));
    addEntry(QStringLiteral("LAN"), QString());
    SettingsPhoneBook book;
    // "Office" was added first but is expected second, so the order of adding does not show in the
    // list.
    EXPECT_EQ(book.entryNames(), (QStringList{QStringLiteral("LAN"), QStringLiteral("Office")}));
    const std::optional<RasEntry> office = book.entry(QStringLiteral("Office"));
    ASSERT_TRUE(office);
    EXPECT_EQ(office->connectProgram, DialStandin);
    // Arguments are split as a command line would be, the quoted path staying whole.
    EXPECT_EQ(office->connectArguments,
              (QStringList{line, QStringLiteral("up"), QStringLiteral("ok")}));
    EXPECT_TRUE(book.entry(QStringLiteral("LAN"))->connectProgram.isEmpty());
    // Neither an unknown name nor one written as a key path counts as an entry.
    EXPECT_FALSE(book.entry(QStringLiteral("Missing")));
    EXPECT_FALSE(book.entry(QStringLiteral("DialUpEntries\\Office")));

    // The passwords cover characters beyond ASCII together with quotation marks and a blank, the
    // empty password, and a single letter. Each one overwrites the one before, so the last is what
    // remains stored for the check after the loop.
    for (const QString& password :
         {QStringLiteral("Grüezi €5 \"x\""), QString(), QStringLiteral("a")}) {
        ASSERT_TRUE(book.SetStoredCredentials(
            QStringLiteral("Office"), {QStringLiteral("anna"), password, QStringLiteral("D")}));
        const RasCredentials read = book.credentials(QStringLiteral("Office"));
        EXPECT_EQ(read.user, QStringLiteral("anna"));
        EXPECT_EQ(read.password, password);
        EXPECT_EQ(read.domain, QStringLiteral("D"));
        clsRegistry key;
        // Credentials are kept under the current user, although the entry itself belongs to the
        // machine.
        ASSERT_TRUE(key.RegOpen(HKEY_CURRENT_USER, ProductRoot + "DialUpEntries\\Office"));
        QString stored;
        ASSERT_TRUE(key.GetString(QStringLiteral("Password"), stored));
        // An empty string is contained in every string, so the check would fail for the empty
        // password.
        if (!password.isEmpty()) {
            EXPECT_FALSE(stored.contains(password));
        }
    }
    // A character the scrambled form cannot keep is refused, not silently changed.
    EXPECT_FALSE(book.SetStoredCredentials(QStringLiteral("Office"),
                                           {QStringLiteral("anna"), QStringLiteral("Ωmega"), {}}));
    // The refused save must leave the earlier credentials in place, here the last password of the
    // loop.
    EXPECT_EQ(book.credentials(QStringLiteral("Office")).password, QStringLiteral("a"));
    // Text that is not in the scrambled form gives no password.
    EXPECT_FALSE(SettingsPhoneBook::PlainPassword(QStringLiteral("XYZ")));
}

} // namespace
