// The bank settings on a fixture: one line per bank, entries corrected by the installed
// plug-ins and saved only by Apply, the client's Telekurs row made by the first Apply and
// edited by the next, the DTA folder; and the window over them.

#include "BankConfiguration.h"
#include "BoxGuard.h"
#include "CBankEntries.h"
#include "COrvexa.h"
#include "CommonDialog.h"
#include "HomeFolder.h"
#include "IniFile.h"
#include "JetRecordset.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "TestDatabase.h"
#include "clsBankEntry.h"
#include "clsDatabase.h"
#include "clsRegistry.h"
#include "frmSelectURL.h"
#include "frmToolsBankConfiguration.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// These strings are the lines of the bank list and also the names of the banks' registry keys. In
// name order kUBS comes first, so entry 0 is kUBS and entry 1 is kZKB in all tests below.
const QString kZKB = QStringLiteral("Zürcher Kantonalbank Bahnhofstrasse 9");
const QString kUBS = QStringLiteral("UBS Switzerland AG Bahnhofstrasse 45");

// The tables and rows for the settings are appended to the basic fixture, so both run as one
// script.
QString settingsFixture() {
    QFile file(QStringLiteral(QL_OPTIONS_TESTS_DIR "/fixture_settings.sql"));
    file.open(QIODevice::ReadOnly);
    return TestDatabase::basicFixture() + QString::fromUtf8(file.readAll());
}

// The name is appended directly, so the root has to end with its own separator.
QString bankOptionsKey() {
    return modRegistryApp::GetRegistryRoot() + QStringLiteral("Options");
}

// The stored entry of a bank as "type|url|orvexa"; "" when the bank has no key.
QString storedEntry(const QString& bank) {
    // Reads the registry itself and not a CBankEntries object, so a test sees what has really been
    // stored and not what some object holds in memory.
    clsRegistry key;
    if (!key.RegOpen(HKEY_CURRENT_USER, CBankEntries::BanksKey() + QLatin1Char('\\') + bank))
        return QString();
    qint32 type = 0;
    QString url, orvexa;
    key.GetLong(QStringLiteral("ConnectionType"), type);
    key.GetString(QStringLiteral("URL"), url);
    key.GetString(QStringLiteral("orvexa"), orvexa);
    return QStringLiteral("%1|%2|%3").arg(type).arg(url, orvexa);
}

// Each call saves a new collection with this one bank in it. Tests call it once per bank and
// expect the earlier bank's key to be still there.
void storeEntry(const QString& bank, int type, const QString& url, const QString& orvexa) {
    CBankEntries entries;
    entries.Add(bank)->Create(type, bank, url, QString(), orvexa);
    entries.Save();
}

// A plug-in entry in the machine hive that serves banks whose name matches the pattern; its
// component cannot be made.
void registerPlugin(const QString& key, const QString& name, const QString& pattern) {
    // ASSERT_TRUE leaves only this helper, not the test that called it. The tests register their
    // plug-ins before they create the COrvexa host.
    clsRegistry registry;
    ASSERT_TRUE(registry.Initialize(HKEY_LOCAL_MACHINE,
                                    QStringLiteral("SOFTWARE\\vandel\\orvexa\\") + key));
    registry.SetString(QStringLiteral("DisplayName"), name);
    registry.SetString(QStringLiteral("ProgId"), QStringLiteral("Missing.Component"));
    registry.SetLong(QStringLiteral("Enabled"), 1);
    registry.SetString(QStringLiteral("Pattern"), pattern);
}

class BankConfigurationTest : public ::testing::Test {
protected:
    // Opens the test's own database as the session's database and makes client 1 current, because
    // the window's Load takes no client argument. English is set since the tests compare English
    // texts. If an assertion fails here, the test body does not run.
    void SetUp() override {
        modResourceString::SetLanguage(modResourceString::LanguageEnglish);
        modGlobal::ResetSession();
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  false, false));
        ASSERT_TRUE(db.OpenDatabase(false, false, true));
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
    }
    void TearDown() override {
        // Some tests set a host that is a local variable of the test body and no longer exists at
        // this point, so the session must not keep the pointer.
        modGlobal::SetOrvexa(nullptr);
        modGlobal::SetDatabase(nullptr);
        modGlobal::ResetSession();
    }
    // The client's Telekurs rows as "client|sender|order".
    QStringList telekurs(long client) {
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(db.OpenRecordset(
            rs, QStringLiteral("SELECT * FROM Telekurs WHERE DTA_ClientId=%1").arg(client), 4));
        QStringList rows;
        // rs is tested too, because a failed EXPECT does not end the function and the loop could
        // otherwise use a null recordset.
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            rows << QStringLiteral("%1|%2|%3")
                        .arg(rs->Value(QStringLiteral("DTA_ClientId")).toString(),
                             rs->Value(QStringLiteral("DTA_SenderIdentification")).toString(),
                             rs->Value(QStringLiteral("DTA_OrderIdentification")).toString());
        return rows;
    }

    // Declared before db and therefore destroyed after it, so the database object is gone before
    // the test database it has opened.
    TestDatabase testDb{settingsFixture()};
    clsDatabase db;
};

} // namespace

// Entry takes a position in BankNames. With two banks 0 and 1 are valid, and positions on either
// side, 2 and -1, give null, as does position 0 for a client without banks.
TEST_F(BankConfigurationTest, OneLinePerBankInNameOrderAndAClientWithoutBanksHasNone) {
    BankConfiguration config;
    ASSERT_TRUE(config.Load(1, nullptr));
    // Two accounts at the cantonal bank give one line.
    EXPECT_EQ(config.BankNames(), (QStringList{kUBS, kZKB}));
    ASSERT_EQ(config.Entries().Count(), 2);
    EXPECT_EQ(config.Entry(1)->BankName(), kZKB);
    EXPECT_EQ(config.Entry(2), nullptr);
    EXPECT_EQ(config.Entry(-1), nullptr);
    // Banks without a key: Internet with empty texts.
    EXPECT_EQ(config.Entry(0)->ConnectionType(), 1);
    EXPECT_TRUE(config.Entry(0)->URLName().isEmpty());

    BankConfiguration other;
    ASSERT_TRUE(other.Load(2, nullptr));
    EXPECT_TRUE(other.BankNames().isEmpty());
    EXPECT_EQ(other.Entry(0), nullptr);
}

// Follows one stored entry of kZKB through two rounds: type 2 with GONE becomes type 1 without a
// plug-in, then type 2 with ZKBLINK. Before each Apply the registry is read again to show that
// Load and the setter change memory only.
TEST_F(BankConfigurationTest, PlugInEntriesFollowWhatIsInstalledAndAreSavedOnlyByApply) {
    storeEntry(kZKB, 2, QStringLiteral("https://zkb.example"), QStringLiteral("GONE"));
    storeEntry(kUBS, 1, QStringLiteral("https://ubs.example"), QString());
    {
        // Nothing installed: the plug-in bank falls back to Internet in memory only.
        BankConfiguration config;
        ASSERT_TRUE(config.Load(1, nullptr));
        EXPECT_EQ(config.Entry(1)->ConnectionType(), 1);
        EXPECT_TRUE(config.Entry(1)->Orvexa().isEmpty());
        EXPECT_EQ(config.Entry(1)->URLName(), QStringLiteral("https://zkb.example"));
        EXPECT_EQ(storedEntry(kZKB), QStringLiteral("2|https://zkb.example|GONE"));
        // Apply writes the corrected entry although nobody has edited anything.
        ASSERT_TRUE(config.Apply());
        EXPECT_EQ(storedEntry(kZKB), QStringLiteral("1|https://zkb.example|"));
    }
    // An installed plug-in serving the bank: its key is taken, the type stays.
    registerPlugin(QStringLiteral("ZKBLINK"), QStringLiteral("ZKB Link"),
                   QStringLiteral("Zürcher*"));
    COrvexa host;
    BankConfiguration config;
    ASSERT_TRUE(config.Load(1, &host));
    EXPECT_EQ(config.Entry(1)->Orvexa(), QStringLiteral("ZKBLINK"));
    EXPECT_EQ(config.Entry(1)->ConnectionType(), 1);
    EXPECT_EQ(config.PluginName(1), QStringLiteral("ZKB Link"));
    // The pattern matches kZKB only, so the other bank gets no plug-in.
    EXPECT_TRUE(config.Entry(0)->Orvexa().isEmpty());
    // Load fills in the plug-in's key but leaves the type at 1; using the plug-in has to be
    // chosen, here by the setter.
    config.Entry(1)->setConnectionType(2);
    EXPECT_EQ(storedEntry(kZKB), QStringLiteral("1|https://zkb.example|"));
    ASSERT_TRUE(config.Apply());
    EXPECT_EQ(storedEntry(kZKB), QStringLiteral("2|https://zkb.example|ZKBLINK"));
    EXPECT_EQ(storedEntry(kUBS), QStringLiteral("1|https://ubs.example|"));
}

// Client 2 starts without a row. The values show how texts are stored: the sender with blanks
// around it becomes AB1, and the six letters of ORDER2 are cut to the five of ORDER.
TEST_F(BankConfigurationTest, FirstApplyCreatesTheTelekursRowAndTheNextEditsIt) {
    BankConfiguration config;
    ASSERT_TRUE(config.Load(2, nullptr));
    EXPECT_TRUE(config.SenderIdentification.isEmpty());
    EXPECT_TRUE(telekurs(2).isEmpty());
    config.SenderIdentification = QStringLiteral("  AB1 ");
    config.OrderIdentification = QStringLiteral("ORDER2");
    ASSERT_TRUE(config.Apply()) << config.LastErrorDescription().toStdString();
    EXPECT_EQ(telekurs(2), (QStringList{QStringLiteral("2|AB1|ORDER")}));
    config.SenderIdentification = QStringLiteral("   ");
    config.OrderIdentification = QStringLiteral("XY");
    // This is the same object as before, so it has to remember that the row now exists. A second
    // insert would show up as a second line in the list.
    ASSERT_TRUE(config.Apply()) << config.LastErrorDescription().toStdString();
    EXPECT_EQ(telekurs(2), (QStringList{QStringLiteral("2||XY")}));
    // The other client's row is untouched.
    EXPECT_EQ(telekurs(1), (QStringList{QStringLiteral("1|MUSTR|ORD01")}));

    BankConfiguration again;
    ASSERT_TRUE(again.Load(1, nullptr));
    EXPECT_EQ(again.SenderIdentification, QStringLiteral("MUSTR"));
    EXPECT_EQ(again.OrderIdentification, QStringLiteral("ORD01"));
    // Client 1 has a row from the fixture, so its first Apply already edits. The sender that was
    // not touched keeps its value.
    again.OrderIdentification = QStringLiteral("NEW");
    ASSERT_TRUE(again.Apply());
    EXPECT_EQ(telekurs(1), (QStringList{QStringLiteral("1|MUSTR|NEW")}));
}

TEST_F(BankConfigurationTest, TheDTAFolderIsTheStoredOneOrTheProgramDefault) {
    clsRegistry key;
    ASSERT_TRUE(key.Initialize(HKEY_CURRENT_USER, bankOptionsKey()));
    // An empty and a blank stored folder count as no folder alike.
    for (const QString& stored : {QString(), QStringLiteral("   ")}) {
        key.SetString(QStringLiteral("DTA Directory"), stored);
        BankConfiguration config;
        config.Load(1, nullptr);
        EXPECT_EQ(config.DTADirectory, modGlobal::GetDTADirectory());
    }
    BankConfiguration config;
    config.Load(1, nullptr);
    // The trailing blank is intended: unlike the identifications, the folder is stored and read
    // back without trimming.
    config.DTADirectory = QStringLiteral("/srv/dta ");
    ASSERT_TRUE(config.Apply());
    QString stored;
    key.GetString(QStringLiteral("DTA Directory"), stored);
    EXPECT_EQ(stored, QStringLiteral("/srv/dta "));
    BankConfiguration again;
    again.Load(1, nullptr);
    EXPECT_EQ(again.DTADirectory, QStringLiteral("/srv/dta "));
}

// FolderPart is a static function that needs neither database nor session, so this test does
// without the fixture.
TEST(BankConfigurationFolder, TheFolderPartOfATypedPath) {
    // In these cases a name without a separator has no folder part. A path without a dot stays
    // whole, while one with a dot loses its last part, even when the dot stands in an earlier
    // part: D:\Out 9.0\Files gives D:\Out 9.0.
    const struct {
        const char* typed;
        const char* folder;
    } cases[] = {
        {"Payments", ""},
        {"", ""},
        {"D:\\Payments", "D:\\Payments"},
        {"D:\\Out 9.0\\Files", "D:\\Out 9.0"},
        {"/home/anna/dta", "/home/anna/dta"},
        {"/home/anna/dta/order.001", "/home/anna/dta"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BankConfiguration::FolderPart(QString::fromUtf8(c.typed)),
                  QString::fromUtf8(c.folder))
            << c.typed;
}

namespace {

// Answers the folder dialog with a fixed choice (empty: Cancel) and keeps what it was asked.
class AnsweringDialog : public CommonDialog {
public:
    explicit AnsweringDialog(QString answer) : m_answer(std::move(answer)) {}
    int asked = 0;
    long flags = 0;
    QString initDir;
    QString filter;

protected:
    // Stands in for the real dialog, so nothing opens and no test waits for a user. It copies what
    // the window has set up before the call and changes FileName only when it has an answer; false
    // stands for Cancel. A request to save instead of open fails the test.
    bool choose(QWidget*, bool save) override {
        EXPECT_FALSE(save);
        ++asked;
        flags = Flags;
        initDir = InitDir;
        filter = Filter;
        if (m_answer.isEmpty())
            return false;
        FileName = m_answer;
        return true;
    }

private:
    QString m_answer;
};

// Tests that set the focus, type or paste need an active window, since otherwise the focus events
// they rely on may not come. A timeout ends only this helper and marks the test as failed.
void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

} // namespace

// The first window is cancelled and the second closed with OK, both over the same stored entry
// with a missing plug-in. Only the second may change the registry and the database.
TEST_F(BankConfigurationTest, WindowSavesOnlyOnApplyOrOkAndSelectingABankChangesNothing) {
    storeEntry(kZKB, 2, QStringLiteral("https://zkb.example"), QStringLiteral("GONE"));
    {
        frmToolsBankConfiguration window;
        window.Load();
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Bank settings"));
        ASSERT_EQ(window.cboBankList()->count(), 2);
        EXPECT_EQ(window.cboBankList()->itemText(1), kZKB);
        EXPECT_FALSE(window.cmdTake()->isEnabled());
        window.cboBankList()->setCurrentIndex(1);
        EXPECT_FALSE(window.cmdTake()->isEnabled());
        // The missing plug-in: shown as Internet, the plug-in option off.
        EXPECT_TRUE(window.optConnection(1)->isChecked());
        EXPECT_FALSE(window.optConnection(2)->isEnabled());
        EXPECT_EQ(window.txtMacroDirectory()->text(), QStringLiteral("https://zkb.example"));
        EXPECT_EQ(window.lblMacroDirectory()->text(), QStringLiteral("Complete URL"));
        // The option is already checked, yet a click on it counts as an edit. This gives Cancel
        // something to discard.
        window.optConnection(1)->click();
        EXPECT_TRUE(window.cmdTake()->isEnabled());
        window.cmdCancel_Click();
        EXPECT_EQ(window.result(), QDialog::Rejected);
    }
    EXPECT_EQ(storedEntry(kZKB), QStringLiteral("2|https://zkb.example|GONE"));

    frmToolsBankConfiguration window;
    window.Load();
    showActive(window);
    window.tabsBankConfiguration()->setCurrentIndex(2);
    window.txtDTA_SenderIdentification()->setFocus();
    window.txtDTA_SenderIdentification()->clear();
    // Seven letters are typed and the box keeps five.
    QTest::keyClicks(window.txtDTA_SenderIdentification(), QStringLiteral("ABCDEFG"));
    EXPECT_EQ(window.txtDTA_SenderIdentification()->text(), QStringLiteral("ABCDE"));
    // Four characters fit the box. The blanks around them are removed on storing, so the row holds
    // AB.
    window.txtDTA_SenderIdentification()->setText(QStringLiteral(" AB "));
    EXPECT_TRUE(window.cmdTake()->isEnabled());
    window.cmdOK_Click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(telekurs(1), (QStringList{QStringLiteral("1|AB|ORD01")}));
    // OK stores all pages, so the bank entry corrected on loading is written too, although only
    // the sender was edited.
    EXPECT_EQ(storedEntry(kZKB), QStringLiteral("1|https://zkb.example|"));
}

// The sender and order identifications head every record of a DTA file: they take only what the
// file carries, refused in words naming the box, pasted or put there otherwise; the window shows
// the box on OK and stores nothing. The folder is a path: a paste there is the folder's business.
TEST_F(BankConfigurationTest, IdentificationsTakeOnlyWhatAnOrderFileCarries) {
    frmToolsBankConfiguration window;
    window.Load();
    showActive(window);
    const QStringList stored = telekurs(1);
    // Records the messages and answers them, so that no box stops the test; count then tells how
    // many have been shown.
    ScopedMessageAnswers answers;
    // A soft hyphen and a tab between two letters: characters that are hard or impossible to see
    // in a box.
    const QString odd = QStringLiteral("A") + QChar(0x00AD) + QStringLiteral("\tB");
    QGuiApplication::clipboard()->setText(odd);
    window.tabsBankConfiguration()->setCurrentIndex(2);
    for (QLineEdit* box :
         {window.txtDTA_SenderIdentification(), window.txtDTA_OrderIdentification()}) {
        const QString before = box->text();
        box->setFocus();
        // Puts the cursor at the end with nothing selected, so an accepted paste would lengthen
        // the text and be noticed.
        box->end(false);
        QTest::keySequence(box, QKeySequence::Paste);
        EXPECT_EQ(box->text(), before) << box->objectName().toStdString();
    }
    ASSERT_EQ(answers.count(), 2);
    // The refusal gives the character's code, since the character itself could not be recognised
    // in the message.
    EXPECT_TRUE(answers.requests().at(0).prompt.contains(QStringLiteral("U+00AD")))
        << answers.requests().at(0).prompt.toStdString();
    window.tabsBankConfiguration()->setCurrentIndex(1);
    window.txtDTAPath()->setFocus();
    window.txtDTAPath()->clear();
    QTest::keySequence(window.txtDTAPath(), QKeySequence::Paste);
    // The same clipboard text goes into the path box unchanged and without a further message, so
    // the count stays at 2.
    EXPECT_EQ(window.txtDTAPath()->text(), odd);
    EXPECT_EQ(answers.count(), 2);
    // Emptied again, so that the odd path plays no part in the OK below.
    window.txtDTAPath()->clear();

    // Put there another way and stored from another page: refused, the box shown.
    window.tabsBankConfiguration()->setCurrentIndex(0);
    // setText goes past the check made on pasting, so the control character U+0085 stands in the
    // box until OK examines it.
    window.txtDTA_OrderIdentification()->setText(QStringLiteral("O") + QChar(0x0085));
    window.cmdOK_Click();
    EXPECT_NE(window.result(), QDialog::Accepted);
    ASSERT_EQ(answers.count(), 3);
    // The window was on page 0 and has to switch to the page that holds the refused box.
    EXPECT_EQ(window.tabsBankConfiguration()->currentIndex(), 2);
    EXPECT_TRUE(
        answers.last().prompt.contains(BoxGuard::BoxName(window.txtDTA_OrderIdentification())))
        << answers.last().prompt.toStdString();
    // Makes sure that BoxName gives words for the user. If it returned the object name, the check
    // on the prompt could pass with a name that means nothing to the user.
    EXPECT_NE(BoxGuard::BoxName(window.txtDTA_OrderIdentification()),
              window.txtDTA_OrderIdentification()->objectName());
    EXPECT_EQ(telekurs(1), stored);
}

TEST_F(BankConfigurationTest, WindowTakesTheFolderPartOfATypedOrChosenFolder) {
    frmToolsBankConfiguration window;
    auto dialog = std::make_unique<AnsweringDialog>(QStringLiteral("/srv/dta/order.001"));
    // Only for looking: the window owns the dialog after the move, and the pointer must not be
    // used once another dialog has been set.
    AnsweringDialog* asked = dialog.get();
    window.setFileDialog(std::move(dialog));
    window.Load();
    showActive(window);
    window.tabsBankConfiguration()->setCurrentIndex(1);
    window.txtDTAPath()->setFocus();
    window.txtDTAPath()->selectAll();
    QTest::keyClicks(window.txtDTAPath(), QStringLiteral("Payments"));
    EXPECT_TRUE(window.cmdTake()->isEnabled());
    // Moving the focus away triggers the folder check. Payments has no separator, so the box
    // becomes empty.
    window.cmdBrowse()->setFocus();
    EXPECT_EQ(window.txtDTAPath()->text(), QString());
    window.cmdBrowse_Click();
    EXPECT_EQ(asked->flags, 0x904);
    // The box is empty at this point, so the dialog starts in the program's default folder.
    EXPECT_EQ(asked->initDir, modGlobal::GetDTADirectory());
    EXPECT_EQ(asked->filter, QStringLiteral("All files (*.*)|*.*"));
    EXPECT_EQ(window.txtDTAPath()->text(), QStringLiteral("/srv/dta"));
    // An empty answer stands for Cancel, after which the folder chosen before has to remain.
    window.setFileDialog(std::make_unique<AnsweringDialog>(QString()));
    window.cmdBrowse_Click();
    EXPECT_EQ(window.txtDTAPath()->text(), QStringLiteral("/srv/dta"));
    window.cmdTake_Click();
    EXPECT_FALSE(window.cmdTake()->isEnabled());
    // A new configuration reads the folder from where Apply has put it, independent of the
    // window's own copy.
    BankConfiguration stored;
    stored.Load(1, nullptr);
    EXPECT_EQ(stored.DTADirectory, QStringLiteral("/srv/dta"));
}

// Uses a plug-in that is listed and matches kZKB but whose component cannot be created.
// Configuring it is tried once with a host and once without, as the two cases are answered
// differently.
TEST_F(BankConfigurationTest, WindowShowsThePlugInAndReportsOneThatCannotBeMade) {
    registerPlugin(QStringLiteral("ZKBLINK"), QStringLiteral("ZKB Link"),
                   QStringLiteral("Zürcher*"));
    COrvexa host;
    modGlobal::SetOrvexa(&host);
    frmToolsBankConfiguration window;
    window.Load();
    window.cboBankList()->setCurrentIndex(1);
    // Asserted and not merely expected, because click does nothing on a disabled button and the
    // checks after it would then mislead.
    ASSERT_TRUE(window.optConnection(2)->isEnabled());
    window.optConnection(2)->click();
    EXPECT_TRUE(window.cmdTake()->isEnabled());
    // isHidden is asked because this window is never shown: isVisible would be false for all its
    // controls, whatever the chosen connection.
    EXPECT_TRUE(window.txtMacroDirectory()->isHidden());
    EXPECT_FALSE(window.cmdConfigure()->isHidden());
    // F1 on the connection's controls opens their own pages.
    EXPECT_EQ(window.txtMacroDirectory()->property("HelpContextID").toInt(), 189);
    EXPECT_EQ(window.cmdMacroBrowse()->property("HelpContextID").toInt(), 190);
    EXPECT_EQ(window.cmdConfigure()->property("HelpContextID").toInt(), 200);
    EXPECT_TRUE(window.lblTelebankingText()->text().contains(QStringLiteral("'ZKB Link'")))
        << window.lblTelebankingText()->text().toStdString();
    {
        // The host answers a component it cannot make with its failure result, no error.
        ScopedMessageAnswers answers;
        window.cmdConfigure_Click();
        EXPECT_EQ(answers.count(), 0);
    }
    // Without a host the window itself has to report the problem, and this time one message is
    // expected.
    modGlobal::SetOrvexa(nullptr);
    ScopedMessageAnswers answers;
    window.cmdConfigure_Click();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().title, QStringLiteral("Bank settings"));
    EXPECT_EQ(answers.last().prompt, QStringLiteral("Orvexa '' has not been installed correctly."));
    // Back to the other bank: no plug-in there.
    window.cboBankList()->setCurrentIndex(0);
    EXPECT_FALSE(window.optConnection(2)->isEnabled());
    EXPECT_TRUE(window.optConnection(1)->isChecked());
    window.cmdTake_Click();
    // The entry of kZKB is stored although the other bank is on show, because Apply writes the
    // entries of all banks. The address is empty as none was ever stored for it.
    EXPECT_EQ(storedEntry(kZKB), QStringLiteral("2||ZKBLINK"));
}

// Both banks differ in type, so a window that took the type of the bank shown before, or of its
// own preset option, would be found out when the lines are switched.
TEST_F(BankConfigurationTest, WindowLoadsEachBanksStoredTypeAndChangesNoneBeforeTheUser) {
    registerPlugin(QStringLiteral("UBSLINK"), QStringLiteral("UBS Link"), QStringLiteral("UBS*"));
    storeEntry(kUBS, 2, QString(), QStringLiteral("UBSLINK"));
    storeEntry(kZKB, 1, QStringLiteral("https://zkb.example"), QString());
    COrvexa host;
    modGlobal::SetOrvexa(&host);
    frmToolsBankConfiguration window;
    window.Load();
    // The first line is the plug-in bank: shown and kept as such.
    EXPECT_TRUE(window.optConnection(2)->isChecked());
    EXPECT_TRUE(window.lblTelebankingText()->text().contains(QStringLiteral("'UBS Link'")));
    EXPECT_EQ(window.configuration().Entry(0)->ConnectionType(), 2);
    window.cboBankList()->setCurrentIndex(1);
    EXPECT_TRUE(window.optConnection(1)->isChecked());
    EXPECT_EQ(window.txtMacroDirectory()->text(), QStringLiteral("https://zkb.example"));
    // Setting the captions again in the middle must neither change a connection type nor count as
    // an edit.
    window.LoadCaptions();
    window.cboBankList()->setCurrentIndex(0);
    EXPECT_TRUE(window.optConnection(2)->isChecked());
    EXPECT_FALSE(window.cmdTake()->isEnabled());
    // The slot is called directly, since the button is off. Even a forced Apply must write both
    // entries back exactly as they were loaded.
    window.cmdTake_Click();
    EXPECT_EQ(storedEntry(kUBS), QStringLiteral("2||UBSLINK"));
    EXPECT_EQ(storedEntry(kZKB), QStringLiteral("1|https://zkb.example|"));
}

// Picks an address from a list kept in an INI file and follows it through the box to the registry.
TEST_F(BankConfigurationTest, WindowTakesTheAddressPickedFromTheList) {
    modRegistryApp::SetLanguageSetting(modResourceString::LanguageEnglish);
    IniFile ini(HomeFolder::file(QStringLiteral("URLLIST.INI")));
    // The entry is filed under the bank's name alone, without the street that kUBS carries, and
    // still has to be offered for this bank.
    ASSERT_TRUE(ini.writeString(QStringLiteral("9URL"), QStringLiteral("UBS Switzerland AG"),
                                QStringLiteral("https://ubs.example/login")));
    frmToolsBankConfiguration window;
    window.Load();
    ASSERT_EQ(window.cboBankList()->currentIndex(), 0);
    bool picked = false;
    // The list window is opened from within cmdMacroBrowse_Click, so it has to be operated by a
    // callback while that call is still running.
    ShownWindows shown([&](QWidget* w) {
        if (auto* picker = qobject_cast<frmSelectURL*>(w)) {
            // Noted here and checked after the call, so the test also fails when the list window
            // never appears.
            picked = picker->lstURL->count() == 1;
            picker->lstURL->setCurrentRow(0);
            picker->cmdOK_Click();
        }
    });
    window.cmdMacroBrowse_Click();
    EXPECT_TRUE(picked);
    EXPECT_EQ(window.txtMacroDirectory()->text(), QStringLiteral("https://ubs.example/login"));
    EXPECT_TRUE(window.cmdTake()->isEnabled());
    window.cmdOK_Click();
    EXPECT_EQ(storedEntry(kUBS), QStringLiteral("1|https://ubs.example/login|"));
}

// Saves four pictures in each of four languages, sixteen in all: the three pages with the first
// bank selected, and page 0 again with the plug-in bank.
TEST_F(BankConfigurationTest, Screenshots) {
    registerPlugin(QStringLiteral("ZKBLINK"), QStringLiteral("ZKB Link"),
                   QStringLiteral("Zürcher*"));
    storeEntry(kUBS, 1, QStringLiteral("https://ebanking.ubs.example/login"), QString());
    storeEntry(kZKB, 2, QString(), QStringLiteral("ZKBLINK"));
    COrvexa host;
    modGlobal::SetOrvexa(&host);
    const QString folder = QStringLiteral(QL_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    for (int16_t language :
         {modResourceString::LanguageGerman, modResourceString::LanguageFrench,
          modResourceString::LanguageItalian, modResourceString::LanguageEnglish}) {
        // Set before the window is made and loaded, because its texts are taken from the resources
        // in the current language.
        modResourceString::SetLanguage(language);
        frmToolsBankConfiguration window;
        window.Load();
        window.show();
        // The first arg fills %1, the lowest marker, with the language letter; %2 stays open and
        // is filled for each picture, with the page number or with 0b.
        const QString name = folder + QStringLiteral("/frmToolsBankConfiguration-%1-%2.png")
                                          .arg(modResourceString::LanguageLetter(language));
        for (int tab = 0; tab < 3; ++tab) {
            window.tabsBankConfiguration()->setCurrentIndex(tab);
            // Lets the event loop run for a moment, so that the new page is laid out and painted
            // before it is grabbed.
            QTest::qWait(20);
            EXPECT_TRUE(window.grab().save(name.arg(tab)));
        }
        window.tabsBankConfiguration()->setCurrentIndex(0);
        window.cboBankList()->setCurrentIndex(1);
        QTest::qWait(20);
        EXPECT_TRUE(window.grab().save(name.arg(QStringLiteral("0b"))));
        window.cmdCancel_Click();
    }
}
