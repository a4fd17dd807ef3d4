/*
 * Exercises the road of a payment order from its database row to a written file and on to the bank
 * or the post. TransmitOrder writes the file and reports through its result, the type and the file
 * name; SendOrder then passes that file to a plugin, or puts its path on the clipboard and opens a
 * page in a browser. The Orders row shows the progress: state 1 before writing, 3 once the file is
 * written, 4 once a plugin has accepted it. Message answers, plugin results and dialog answers are
 * consumed inside the tested calls, so a test sets them up beforehand.
 */
#include "MTransmitOrder.h"

#include "COrvexa.h"
#include "HomeFolder.h"
#include "IniFile.h"
#include "MBrowser.h"
#include "MQLGlobal.h"
#include "OrdersFixture.h"
#include "TestPlugin.h"
#include "UrlCatcher.h"
#include "clsRegistry.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QThread>
#include <QUrl>

#include <functional>

using modResourceString::GetResText;
using namespace MTransmitOrder;

namespace {

class TransmitOrderTest : public OrdersFixture {
protected:
    // The base fixture comes first because the plugin, the script and the log are all placed in
    // the home folder of its test database.
    void SetUp() override {
        OrdersFixture::SetUp();
        plugin.install(testDb.home().path());
        host = std::make_unique<COrvexa>();
        // The global is handed a plain pointer while the fixture keeps ownership, so TearDown
        // clears the global before it destroys the host.
        modGlobal::SetOrvexa(host.get());
        // A known text on the clipboard lets a test prove that a road left it alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        ASSERT_TRUE(modRegistryApp::SetDialUpNetwork(false));
        // A browser that writes the arguments it was started with, one per line.
        browser = testDb.home().file(QStringLiteral("browser.sh"));
        // The log does not exist until the script has run, so its mere existence means that the
        // browser was started.
        browserLog = testDb.home().file(QStringLiteral("browser.log"));
        QFile script(browser);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes to a .tmp file and renames it, so a reader that waits for the log
        // never sees it half written. The quoted "$@" keeps an argument with spaces on one line.
        // Only %1 is a marker for arg(); the shell's %s passes through unchanged. The path sits in
        // single quotes and so must not contain one itself.
        script.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                .arg(browserLog)
                .toUtf8());
        script.close();
        // The script is started as a program of its own, which needs the owner's execute
        // permission.
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner);
    }
    void TearDown() override {
        modGlobal::SetOrvexa(nullptr);
        host.reset();
        OrdersFixture::TearDown();
    }

    // Gives state and file name as one text with a bar between them, such as "3|" followed by the
    // path, so one comparison checks both columns.
    QString orderState(int32_t id) {
        return rows(QStringLiteral("SELECT ORD_State, ORD_FileName FROM Orders WHERE ORD_Id=%1;")
                        .arg(id))
            .join(u'\n');
    }
    // Makes the script the configured browser. The prefix holds the arguments that come before the
    // address; the default leaves the address as the only argument.
    void useBrowser(const QString& prefix = QString()) {
        ASSERT_TRUE(MBrowser::SetBrowserDirectory(browser));
        clsRegistry options;
        ASSERT_TRUE(options.Initialize(HKEY_LOCAL_MACHINE,
                                       QStringLiteral("Software\\vandel\\Quillora\\9.0\\Options")));
        ASSERT_TRUE(options.SetString(QStringLiteral("URL Prefix"), prefix));
    }
    // The arguments the stand-in browser received (waits a little for the started process).
    QStringList browserArguments() {
        // The process runs on its own, so the log is polled every 20 ms for at most 60 seconds. If
        // it never appears, the marker text returned below makes the caller's comparison fail with
        // a readable reason.
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(browserLog) && clock.elapsed() < 60000)
            QThread::msleep(20);
        QFile log(browserLog);
        if (!log.open(QIODevice::ReadOnly))
            return {QStringLiteral("<not started>")};
        QStringList args = QString::fromUtf8(log.readAll()).split(u'\n');
        // Each argument ends with a newline, so splitting leaves one empty entry at the end:
        // "-p\n" becomes "-p" and "", and only "-p" is kept.
        if (!args.isEmpty() && args.last().isEmpty())
            args.removeLast();
        return args;
    }
    // Meant for proving that nothing was started: the pause gives a process that was started after
    // all time to leave its log before the file is looked for.
    bool browserStarted() {
        QThread::msleep(300);
        return QFile::exists(browserLog);
    }
    QString clipboard() { return QGuiApplication::clipboard()->text(); }

    TestPlugin plugin;
    std::unique_ptr<COrvexa> host;
    ScopedMessageAnswers answers;
    QString browser;
    QString browserLog;
    // Neither -1 nor "unchanged" is a result of a written order, so a test can see whether
    // TransmitOrder touched its output parameters.
    int16_t type = -1;
    QString file = QStringLiteral("unchanged");
};

// The bank entries of these tests are filed under this text. It is decoded from UTF-8 because of
// the umlaut.
const QString kZkb = QString::fromUtf8("Zürcher Kantonalbank Bahnhofstrasse 9");

// The dialog is requested here, yet no dialog answer is prepared: the missing order has to end the
// call before any window or message appears.
TEST_F(TransmitOrderTest, AnOrderThatDoesNotExistWritesNothing) {
    EXPECT_EQ(TransmitOrder(999, type, file, true, false, false), TransmitNothingWritten);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(file, QStringLiteral("unchanged"));
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(TransmitOrderTest, ABankOrderOfSeveralClearingsGoesToItsPluginWhichAccepts) {
    // The second argument of makeOrder is the order's type, which TransmitOrder hands back in its
    // type parameter: 2 here.
    const int32_t id = makeOrder(QStringLiteral("PAY_Id IN (3, 25)"), 2);
    TestPlugin::bankEntry(kZkb, 2, QStringLiteral("QLTEST"));
    ASSERT_EQ(TransmitOrder(id, type, file, false, false, false), TransmitWritten);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(file, dtaFolder + u'/' + today(1) + QStringLiteral(".dta"));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(orderState(id), QStringLiteral("3|") + file);

    // The value set here is what the plugin's Transmit returns. SendOrder moves the order to state
    // 4 on 1 only; with 2 the order stays at 3 and can be sent again, as the second SendOrder
    // shows.
    plugin.control->results[QStringLiteral("Transmit")] = 2;
    SendOrder(id, file, SendBank);
    EXPECT_TRUE(plugin.control->calls.contains(QStringLiteral("Transmit(%1,)").arg(id)))
        << plugin.control->calls.join(u' ').toStdString();
    EXPECT_EQ(orderState(id), QStringLiteral("3|") + file) << "a refusal is not an acceptance";

    plugin.control->results[QStringLiteral("Transmit")] = 1;
    SendOrder(id, file, SendBank);
    EXPECT_EQ(orderState(id), QStringLiteral("4|") + file);
    // The plugin took the file, so the clipboard and browser road must not run as well.
    EXPECT_EQ(clipboard(), QStringLiteral("before"));
    EXPECT_FALSE(browserStarted());
}

TEST_F(TransmitOrderTest, ABankOnTheBrowserRoadGetsThePathOnTheClipboard) {
    const int32_t id = makeOrder(QStringLiteral("PAY_Id IN (3, 4)"), 0);
    // The 1 selects the browser road for this bank, where the tests with a plugin pass 2 and a
    // plugin name. The ampersand in the address would split a command line if a shell ever read
    // it.
    TestPlugin::bankEntry(kZkb, 1, QString(),
                          QStringLiteral("https://ebanking.example/zkb?a=1&b=2"));
    // The quotes in the prefix group words: it has to arrive as three arguments, the last being my
    // bank without its quotes.
    useBrowser(QStringLiteral("--new-window --profile \"my bank\""));
    ASSERT_EQ(TransmitOrder(id, type, file, false, false, false), TransmitWritten);
    // The question comes up inside SendOrder, so its answer must already be waiting.
    answers.queue(MQLGlobal::vbYes);
    SendOrder(id, file, SendBank);
    EXPECT_EQ(clipboard(), file);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, GetResText(1674));
    EXPECT_EQ(answers.last().title, GetResText(1676));
    // One argument each, nothing interpreted by a shell.
    EXPECT_EQ(browserArguments(),
              (QStringList{QStringLiteral("--new-window"), QStringLiteral("--profile"),
                           QStringLiteral("my bank"),
                           QStringLiteral("https://ebanking.example/zkb?a=1&b=2")}));
    EXPECT_TRUE(plugin.control->calls.filter(QStringLiteral("Transmit")).isEmpty());
    // Opening the bank's page says nothing about acceptance, so the order stays in state 3.
    EXPECT_EQ(orderState(id), QStringLiteral("3|") + file);
}

TEST_F(TransmitOrderTest, TheDisketteRoadWritesTheFileAndHandsNothingOn) {
    const int32_t id = makeOrder(QStringLiteral("PAY_Id IN (3, 4)"), 0);
    TestPlugin::bankEntry(kZkb, 2, QStringLiteral("QLTEST"));
    // The fifth argument selects the diskette road. The bank entry names a plugin on purpose:
    // without a SendOrder call, writing alone must not reach it.
    ASSERT_EQ(TransmitOrder(id, type, file, false, true, false), TransmitWritten);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(orderState(id), QStringLiteral("3|") + file);
    EXPECT_TRUE(plugin.control->calls.filter(QStringLiteral("Transmit")).isEmpty());
    EXPECT_EQ(clipboard(), QStringLiteral("before"));
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(TransmitOrderTest, ADisketteWithoutIdentificationsIsRefused) {
    const int32_t id = makeOrder(QStringLiteral("PAY_Id IN (3, 4)"), 0);
    // Emptying Telekurs takes away the identifications that a diskette file needs, while the order
    // itself stays valid.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE * FROM Telekurs;")));
    EXPECT_EQ(TransmitOrder(id, type, file, true, true, false), TransmitNothingWritten);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, GetResText(1665));
    EXPECT_FALSE(QFileInfo::exists(file));
    // A refused order keeps state 1 and can be transmitted later, as the call below does. Only the
    // state is compared, not the file name after it.
    EXPECT_EQ(orderState(id).left(2), QStringLiteral("1|"));
    // The transmission road writes the file with empty identifications.
    EXPECT_EQ(TransmitOrder(id, type, file, false, false, false), TransmitWritten);
}

TEST_F(TransmitOrderTest, TheWriterFollowsTheTypeWithoutTheImportBit) {
    // The import bit has the value 8 and is removed before the writer is chosen: 9 becomes 1, the
    // postal format, and 11 below becomes 3, for which there is no writer.
    const int32_t postal = makeOrder(QStringLiteral("PAY_Id IN (20, 22)"), 9);
    ASSERT_EQ(TransmitOrder(postal, type, file, false, true, true), TransmitWritten);
    EXPECT_EQ(type, 1);
    EXPECT_TRUE(file.endsWith(QStringLiteral(".ezag")));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.size() % 702, 0) << "700-byte records, each with CR LF";

    const int32_t odd = makeOrder(QStringLiteral("PAY_Id=3"), 11);
    file = QStringLiteral("unchanged");
    EXPECT_EQ(TransmitOrder(odd, type, file, false, false, false), TransmitUnknownType);
    // The reduced type is reported even though no writer exists for it, and the order stays in
    // state 1.
    EXPECT_EQ(type, 3);
    EXPECT_EQ(orderState(odd).left(2), QStringLiteral("1|"));
}

TEST_F(TransmitOrderTest, AFileNameChangedInTheDialogIsTheOneWritten) {
    const int32_t id = makeOrder(QStringLiteral("PAY_Id IN (3, 4)"), 0);
    const QString other = testDb.home().file(QStringLiteral("anders.dta"));
    const QDate due = futureWeekday();
    // TransmitOrder blocks while its dialog is open, so this function must be in place before the
    // call; it fills in the fields and presses OK from inside.
    DialogAnswer answering([&](FCreateOrder& d) {
        EXPECT_EQ(d.DialogMode(), 1);
        EXPECT_TRUE(d.txtORD_Description->isReadOnly());
        d.txtORD_Filename->setText(other);
        d.txtORD_DueDate->setText(due.toString(QStringLiteral("dd.MM.yyyy")));
        d.cmdOK->click();
    });
    ASSERT_EQ(TransmitOrder(id, type, file, true, false, false), TransmitWritten);
    EXPECT_EQ(file, other);
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_EQ(orderState(id), QStringLiteral("3|") + other);
    // DISTINCT folds equal dates into one row, so a single row proves that both payments of the
    // order took the new due date. It is typed as dd.MM.yyyy and stored as year, month and day
    // with a midnight time.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT DISTINCT PAY_DueDate FROM Payments WHERE PAY_Id IN (3, 4);")),
        QStringList{due.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))});
}

TEST_F(TransmitOrderTest, ACancelledDialogWritesNothing) {
    const int32_t id = makeOrder(QStringLiteral("PAY_Id IN (20, 22)"), 1);
    DialogAnswer answering([](FCreateOrder& d) {
        EXPECT_TRUE(d.fraOptions->isHidden());
        d.cmdCancel->click();
    });
    EXPECT_EQ(TransmitOrder(id, type, file, true, false, false), TransmitNothingWritten);
    EXPECT_EQ(orderState(id).left(2), QStringLiteral("1|"));
    // One answered dialog shows that the result came from pressing Cancel and not from an earlier
    // refusal.
    EXPECT_EQ(answering.count(), 1);
}

TEST_F(TransmitOrderTest, APostalOrderWithoutItsPluginOpensThePostalPage) {
    // The account reaches the postal bank only through its e-banking page.
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "UPDATE Contracts SET CON_Institute='CALVENSTROM', CON_ContractNr='CALVENSTROM_LIGHT' "
        "WHERE CON_Id=1;")));
    // The address for this contract is looked up in section 9URL under the key LIGHT, so the entry
    // has to exist before GetOrderPostURL and SendOrder run.
    ASSERT_TRUE(IniFile(HomeFolder::file(QStringLiteral("URLPOST.INI")))
                    .writeString(QStringLiteral("9URL"), QStringLiteral("LIGHT"),
                                 QStringLiteral("https://post.example/light")));
    useBrowser();
    const int32_t id = makeOrder(QStringLiteral("PAY_Id IN (20, 22)"), 1);
    ASSERT_EQ(TransmitOrder(id, type, file, false, false, false), TransmitWritten);
    EXPECT_TRUE(IsBrowserPostContract(id));
    EXPECT_EQ(GetOrderPostURL(id), QStringLiteral("https://post.example/light"));
    answers.queue(MQLGlobal::vbYes);
    SendOrder(id, file, SendPostal);
    EXPECT_EQ(clipboard(), file);
    EXPECT_EQ(browserArguments(), QStringList{QStringLiteral("https://post.example/light")});
}

TEST_F(TransmitOrderTest, AWrittenFileWithNoConnectorAndNoAddressIsNamedToTheUser) {
    // Neither a connector nor an address takes the file on: the user is told where it is,
    // its path is on the clipboard, and no browser is asked for.
    useBrowser();
    const int32_t postal = makeOrder(QStringLiteral("PAY_Id IN (20, 22)"), 1);
    // Contract 1 is an ordinary postal contract: no placeholder, no address.
    EXPECT_FALSE(IsBrowserPostContract(postal));
    EXPECT_EQ(GetOrderPostURL(postal), QString());
    const int32_t bank = makeOrder(QStringLiteral("PAY_Id IN (3, 4)"), 0);
    // The cases run in this order on the same database and their changes stay. The second turns
    // contract 1 into a placeholder, and the last adds the bank entry that the third needs to be
    // absent.
    const struct {
        const char* name;
        int32_t order;
        int16_t kind;
        std::function<void()> setUp;
        int text;
    } cases[] = {
        {"postal, no address", postal, SendPostal, [] {}, 21355},
        {"postal, placeholder without address", postal, SendPostal,
         [this] {
             // A placeholder contract whose address file has no address for its type.
             EXPECT_TRUE(
                 db.Execute(QStringLiteral("UPDATE Contracts SET CON_Institute='CALVENSTROM', "
                                           "CON_ContractNr='CALVENSTROM_LIGHT' WHERE CON_Id=1;")));
             EXPECT_TRUE(
                 IniFile(HomeFolder::file(QStringLiteral("URLPOST.INI")))
                     .writeString(QStringLiteral("9URL"), QStringLiteral("LIGHT"), QString()));
         },
         21355},
        {"bank without entry", bank, SendBank, [] {}, 21350},
        {"bank on the browser road without address", bank, SendBank,
         [] { TestPlugin::bankEntry(kZkb, 1, QString(), QStringLiteral("  ")); }, 21350},
    };
    // The prompt is compared with an English sentence below, so the language is switched for the
    // loop and set back to German after it.
    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        // The path is made up and contains a space; it has to come back unaltered in both the
        // message and the clipboard.
        const QString path = QStringLiteral("/data/%1 order.file").arg(c.order);
        const int before = answers.count();
        SendOrder(c.order, path, c.kind);
        ASSERT_EQ(answers.count(), before + 1);
        EXPECT_EQ(answers.last().title, GetResText(1676));
        // The mask keeps only the icon part of the style, so the comparison does not depend on
        // which buttons the message has.
        EXPECT_EQ(answers.last().style & 0x70, int(MQLGlobal::vbInformation));
        EXPECT_TRUE(answers.last().prompt.startsWith(
            QStringLiteral("The order's file has been written:\n") + path + u'\n'))
            << answers.last().prompt.toStdString();
        if (c.kind == SendPostal) {
            EXPECT_TRUE(answers.last().prompt.contains(HomeFolder::path()))
                << "where the postal address is set";
        }
        EXPECT_EQ(clipboard(), path);
    }
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    // One check after the loop covers all four cases, because any start would have left the log
    // behind.
    EXPECT_FALSE(browserStarted());
    EXPECT_TRUE(plugin.control->calls.filter(QStringLiteral("Transmit")).isEmpty());
    // A kind that is neither is only logged.
    const int before = answers.count();
    SendOrder(postal, QStringLiteral("/x.ezag"), 5);
    EXPECT_EQ(answers.count(), before);
}

TEST_F(TransmitOrderTest, OpeningAPageAsksAndRefusesWhatIsNotAWebAddress) {
    // No browser of its own: the desktop's browser opens the address, after the question.
    {
        // Catches https addresses handed to the desktop for as long as this block lasts, so no
        // real browser opens. It works only while no browser is configured, so useBrowser comes
        // later.
        UrlCatcher desktop{QStringList{QStringLiteral("https")}};
        answers.queue(MQLGlobal::vbNo);
        OpenBankURL(QStringLiteral("https://bank.example/login"));
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt, GetResText(1674));
        EXPECT_TRUE(desktop.urls.isEmpty()) << "No: nothing is opened";
        answers.queue(MQLGlobal::vbYes);
        OpenBankURL(QStringLiteral("https://bank.example/login"));
        EXPECT_EQ(desktop.urls, QList<QUrl>{QUrl(QStringLiteral("https://bank.example/login"))});
        // Neither a browser nor an address: told so, nothing asked.
        OpenBankURL(QString());
        // Two questions and one notice make three. The empty address led to the notice without a
        // question, so no answer was queued for it.
        ASSERT_EQ(answers.count(), 3);
        EXPECT_EQ(answers.last().prompt,
                  GetResText(1662) + QStringLiteral("\n\n") + GetResText(21302));
        EXPECT_EQ(desktop.urls.size(), 1);
    }
    answers.queue(MQLGlobal::vbYes);
    // Nor does the desktop get what is not a web address.
    OpenBankURL(QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(
        answers.last().prompt,
        GetResText(21303).replace(QStringLiteral("%1"), QStringLiteral("file:///etc/passwd")));

    useBrowser(QStringLiteral("-p"));
    answers.queue(MQLGlobal::vbNo);
    // Earlier steps have already raised the count, so the one new question is measured against
    // this value.
    const int asked = answers.count();
    OpenBankURL(QStringLiteral("https://bank.example"));
    EXPECT_EQ(answers.count(), asked + 1);
    EXPECT_FALSE(browserStarted()) << "No: nothing is started";

    // The second address looks like a command line switch, which a browser would obey if it were
    // passed on as an argument. All three must be refused by name before anything starts.
    for (const char* address :
         {"file:///etc/passwd", "--remote-debugging-port=1", "javascript:x"}) {
        OpenBankURL(QString::fromLatin1(address));
        EXPECT_EQ(answers.last().prompt,
                  GetResText(21303).replace(QStringLiteral("%1"), QString::fromLatin1(address)));
    }
    // This also guards the last step: with no log so far, the arguments read below can only come
    // from the start that follows.
    EXPECT_FALSE(browserStarted());

    // An empty address still starts the browser, with its prefix alone.
    answers.queue(MQLGlobal::vbYes);
    OpenBankURL(QString());
    EXPECT_EQ(browserArguments(), QStringList{QStringLiteral("-p")});
}

TEST_F(TransmitOrderTest, EZAGOptionsFromTheMachineSettings) {
    const struct {
        int fileId, terminator, fixLength; // -1: value missing
        const char* id;
        const char* end;
        bool fixed;
    } cases[] = {
        {-1, -1, -1, "501", "\r\n", true},
        {1, 1, 1, "036", "", true},
        {2, 0, 0, "501", "\r\n", false},
    };
    for (const auto& c : cases) {
        clsRegistry key;
        ASSERT_TRUE(key.Initialize(HKEY_LOCAL_MACHINE,
                                   QStringLiteral("Software\\vandel\\Quillora\\9.0\\EZAG")));
        const std::pair<const char*, int> values[] = {{"FileId", c.fileId},
                                                      {"FileTerminator", c.terminator},
                                                      {"FixLengthRecord", c.fixLength}};
        // The first case runs on a fresh home, where the values are missing.
        for (const auto& [name, value] : values) {
            if (value >= 0) {
                ASSERT_TRUE(key.SetLong(QString::fromLatin1(name), value));
            }
        }
        QString id, end;
        bool fixed = false;
        GetEZAGOptions(id, end, fixed);
        EXPECT_EQ(id, QString::fromLatin1(c.id));
        EXPECT_EQ(end, QString::fromLatin1(c.end));
        EXPECT_EQ(fixed, c.fixed);
    }
}

TEST_F(TransmitOrderTest, PostContractAddresses) {
    IniFile ini(HomeFolder::file(QStringLiteral("URLPOST.INI")));
    ASSERT_TRUE(ini.writeString(QStringLiteral("9URL"), QStringLiteral("LIGHT"),
                                QStringLiteral("https://l")));
    ASSERT_TRUE(ini.writeString(QStringLiteral("9URL"), QStringLiteral("PROFESSIONAL"),
                                QStringLiteral("https://p")));
    ASSERT_TRUE(ini.writeString(QStringLiteral("9URL"), QStringLiteral("OTHER"),
                                QStringLiteral("https://o")));
    // Only the first two rows yield an address. OTHER gets none although the file has an entry for
    // it, the lower-case institute does not match, and a NULL institute gives an empty text.
    for (const char* values :
         {"10, 'CALVENSTROM', 'LIGHT'", "11, 'CALVENSTROM', 'PROFESSIONAL'",
          "12, 'CALVENSTROM', 'OTHER'", "13, 'calvenstrom', 'LIGHT'", "14, NULL, 'LIGHT'"}) {
        ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO Contracts (CON_Id, CON_Institute, "
                                              "CON_Type) VALUES (%1);")
                                   .arg(QLatin1String(values))));
    }
    // The query starts at id 10 to leave out the fixture's own contracts, and it sorts by id so
    // that the addresses line up with the expected list.
    const std::shared_ptr<JetRecordset> rs = [&] {
        std::shared_ptr<JetRecordset> r;
        EXPECT_TRUE(
            db.OpenRecordset(r,
                             QStringLiteral("SELECT CON_Institute, CON_Type FROM "
                                            "Contracts WHERE CON_Id >= 10 ORDER BY CON_Id;"),
                             4));
        return r;
    }();
    QStringList found;
    // GetPostContractURL reads the row the recordset stands on, so the loop alone moves it
    // forward.
    for (; !rs->IsEOF(); rs->MoveNext())
        found << GetPostContractURL(rs);
    EXPECT_EQ(found, (QStringList{QStringLiteral("https://l"), QStringLiteral("https://p"),
                                  QString(), QString(), QString()}));
}

} // namespace
