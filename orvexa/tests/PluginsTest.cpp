// The four bank-connector plug-ins as the program meets them: registered by ql-orvexa, listed
// in the machine hive, created by the host by ProgID and called by name.
#include "AppError.h"
#include "COrvexa.h"
#include "ComRuntime.h"
#include "HostTestSupport.h"
#include "IniFile.h"
#include "JetRecordset.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace hosttest;
using ComRuntime::CallType;

namespace {

// Bare file names without a folder, handed together to one register command in SetUp. The last
// test shows the command resolving such names itself, while a full path elsewhere is refused.
const QStringList kLibraries = {QStringLiteral("ovx_talvex.so"), QStringLiteral("ovx_corvanto.so"),
                                QStringLiteral("ovx_citronia.so"), QStringLiteral("ovx_XRB.so")};

// Runs the command-line program and gives its exit code. A program that does not start, crashes or
// is still running after 30 seconds gives -1, which the tests can tell apart from the 0 and 1 they
// expect.
int runCommand(const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    // Error output is merged into standard output, so the text handed back also holds what the
    // program reports as errors.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(QL_ORVEXA_COMMAND), arguments);
    // On this early return the caller's output string is left as it was.
    if (!process.waitForFinished(30000))
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Builds the values of one plug-in entry. Without an institute key the complete entry is used as
// it is; with one, the entry's name also serves as the institute, for example "Dornauer
// Kantonalbank" with key "DORN".
Values entry(const QString& name, const QString& progId, const QString& pattern,
             const QString& instituteKey = QString()) {
    Values values = completeEntry(name, progId, pattern);
    if (!instituteKey.isEmpty())
        values = with(values,
                      {{QStringLiteral("Institute"), name}, {QStringLiteral("Key"), instituteKey}});
    return values;
}

class PluginsTest : public ::testing::Test {
protected:
    // Prepares the state the tests share: plug-in folder, open database, global session,
    // registered ProgIDs and six entries. A failing ASSERT here ends the set-up and GoogleTest
    // then skips the test body, but TearDown still runs.
    void SetUp() override {
        ComRuntime::setPluginFolder(QStringLiteral(QL_PLUGIN_DIR));
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
        // The global session gets a pointer to the fixture's own member, so TearDown has to reset
        // it before the fixture is destroyed.
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Client"));
        // The captions and texts expected from the host below are the English ones, which belong
        // to language 9.
        modResourceString::SetLanguage(9);
        // All four in one run, as scripts/register-connectors registers them.
        QString output;
        ASSERT_EQ(runCommand(QStringList{QStringLiteral("register")} + kLibraries, &output), 0)
            << output.toStdString();
        writePlugin(QStringLiteral("TALVEX_DORN"),
                    entry(QStringLiteral("Dornauer Kantonalbank"), QStringLiteral("talvex.Corvexa"),
                          QStringLiteral("dornauer*"), QStringLiteral("DORN")));
        // Differs from the entry above in the case of its institute key, "dorn" against "DORN", so
        // the Customize test can show that only the exact key changes the caption.
        writePlugin(QStringLiteral("TALVEX_LOWER"),
                    entry(QStringLiteral("Lower"), QStringLiteral("talvex.Corvexa"),
                          QStringLiteral("lower*"), QStringLiteral("dorn")));
        writePlugin(QStringLiteral("CORVANTO"),
                    entry(QStringLiteral("Corvanto"), QStringLiteral("norvell_corvanto.Corvexa"),
                          QStringLiteral("corvanto*")));
        // Wrongly registered with an institute: its Transmit takes no key.
        writePlugin(QStringLiteral("CORVANTO_KEY"),
                    entry(QStringLiteral("Corvanto 2"), QStringLiteral("norvell_corvanto.Corvexa"),
                          QStringLiteral("corvanto2*"), QStringLiteral("NV")));
        writePlugin(QStringLiteral("CITRONIA"),
                    entry(QStringLiteral("Citronia"), QStringLiteral("citronia.Corvexa"),
                          QStringLiteral("citronia*")));
        writePlugin(QStringLiteral("XRB"),
                    entry(QStringLiteral("XRB"), QStringLiteral("XRBLink.Corvexa"),
                          QStringLiteral("xrb*")));
    }
    // Undoes the process-wide settings made in SetUp, because later tests run in the same process.
    // It runs before the members are destroyed, while the database that the session points to
    // still exists.
    void TearDown() override {
        modGlobal::ResetSession();
        modResourceString::SetLanguage(7);
        ComRuntime::setPluginFolder(QString());
    }
    // Without a name this is file() of an empty name, used as the program folder given to
    // Initialize.
    QString home(const QString& name = QString()) { return testDb.home().file(name); }

    // Declared before the database object, so it is destroyed after it: members go in reverse
    // order, and the database must be gone before the test files it was opened on.
    TestDatabase testDb;
    clsDatabase db;
};

} // namespace

TEST_F(PluginsTest, TheHostLoadsTheFourByProgIdAndTheirCustomizeVariants) {
    // The caption depends on both the plug-in entry and the object name of the dialog, so the
    // cases vary the two independently.
    struct Case {
        const char* key;
        const char* dialogName;
        QString caption;
    };
    const Case cases[] = {
        {"TALVEX_DORN", "FCreateOrder", QStringLiteral("Order - orvexa Dornauer Kantonalbank")},
        {"TALVEX_LOWER", "FCreateOrder", QStringLiteral("Order")}, // the key is compared exactly
        {"TALVEX_DORN", "FOther", QStringLiteral("Order")},
        {"CORVANTO", "FCreateOrder", QStringLiteral("Order - orvexa CORVANTO Java")},
        {"CITRONIA", "FCreateOrder", QStringLiteral("Order - Citronia")},
        {"XRB", "FCreateOrder", QStringLiteral("Order - orvexa XRB")},
        {"XRB", "FOther", QStringLiteral("Order")},
    };
    COrvexa host;
    // Six entries for four libraries: talvex and corvanto each appear twice, citronia and XRB
    // once.
    ASSERT_EQ(host.Components().size(), 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        EXPECT_TRUE(host.HaveHelp(key));
        // A new dialog for each case, so that a caption changed by one plug-in cannot carry over
        // into the next case.
        QWidget dialog;
        dialog.setObjectName(QString::fromLatin1(c.dialogName));
        dialog.setWindowTitle(QStringLiteral("Order"));
        // True is expected even where the caption stays "Order", so the result tells that the call
        // went through, not that the dialog was changed.
        EXPECT_TRUE(host.Customize(key, &dialog));
        EXPECT_EQ(dialog.windowTitle(), c.caption);
    }
    // The contract type by its name in the host's language; an unknown type as it is.
    EXPECT_EQ(host.GetContractType(QStringLiteral("CITRONIA"), QStringLiteral("PROFESSIONAL")),
              QStringLiteral("Business"));
    // The stored types are matched by exact case: "LIGHT" has a name, as the next test shows, but
    // "light" counts as unknown and comes back unchanged.
    EXPECT_EQ(host.GetContractType(QStringLiteral("CITRONIA"), QStringLiteral("light")),
              QStringLiteral("light"));
}

TEST_F(PluginsTest, ContractTypesAreNamedInTheUsersLanguage) {
    const struct {
        int language;
        const char* light;
        const char* professional;
    } cases[] = {{7, "Privat", "Geschäft"},
                 {12, "Privé", "Commercial"},
                 {16, "Privato", "Commerciale"},
                 {9, "Private", "Business"}};
    // The plug-in is created directly by ProgID instead of through the host, so each case can set
    // its own language on a new object.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        std::unique_ptr<QObject> plugin(
            ComRuntime::CreateObject(QStringLiteral("citronia.Corvexa")));
        ASSERT_NE(plugin, nullptr);
        // The language must be set before the type names are asked for, since the names are looked
        // up in it.
        ComRuntime::CallByName(plugin.get(), QStringLiteral("LanguageId"), CallType::Let,
                               {c.language});
        // Captures by reference, so it asks the plug-in object of the current round.
        auto type = [&](const char* stored) {
            return ComRuntime::CallByName(plugin.get(), QStringLiteral("GetContractType"),
                                          CallType::Method, {QString::fromLatin1(stored)})
                .toString();
        };
        EXPECT_EQ(type("LIGHT"), QString::fromUtf8(c.light));
        EXPECT_EQ(type("PROFESSIONAL"), QString::fromUtf8(c.professional));
    }
}

TEST_F(PluginsTest, ConfigureResults) {
    struct Case {
        const char* key;
        int32_t result;
        QString message; // empty: no box
    };
    const QString info =
        QStringLiteral("This orvexa does not need more parameters.\n\nOK to continue");
    const Case cases[] = {
        {"TALVEX_DORN", 0, info},
        {"CITRONIA", 2, QString()},
        {"XRB", 0, info},
    };
    COrvexa host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Made anew for each case, so the count covers only the boxes of this one Configure call.
        ScopedMessageAnswers boxes;
        EXPECT_EQ(host.Configure(QString::fromLatin1(c.key)), c.result);
        if (c.message.isEmpty()) {
            EXPECT_EQ(boxes.count(), 0);
        } else {
            // ASSERT and not EXPECT, because last() below needs at least one recorded box.
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().title, QStringLiteral("orvexa"));
            EXPECT_EQ(boxes.last().prompt, c.message);
            // In a message box style the low four bits choose the buttons and the next four the
            // icon. The mask keeps the icon: a style of 65, OK and Cancel with information, gives
            // 64.
            EXPECT_EQ(boxes.last().style & 0xF0, 64); // information
        }
    }
    // The bank-client connector shows its configuration window; closed, it gives 2.
    bool configured = false;
    // Must be in place before Configure is called: a modal window holds up the caller until it is
    // closed, and here only this callback closes it. Windows that are not modal are left alone.
    ShownWindows shown([&](QWidget* w) {
        if (w->isModal()) {
            configured = true;
            w->close();
        }
    });
    EXPECT_EQ(host.Configure(QStringLiteral("CORVANTO")), 2);
    EXPECT_TRUE(configured);
}

TEST_F(PluginsTest, LanguageGivesTheStringBlockAndTheHelpFile) {
    struct Case {
        const char* progId;
        qint16 language;
        const char* helpFile;
        QString invalidChar; // the validity text in that language
    };
    // Language 1031 is a full Windows language id, 1024 + 7, whose primary language is 7, German.
    // It has to give the German file and text just as a plain 7 would, while the other cases pass
    // the primary language alone.
    const Case cases[] = {
        {"norvell_corvanto.Corvexa", 12, "Q9OVF.HLP",
         QStringLiteral("Le caractère '-' n'est pas valable.")},
        {"norvell_corvanto.Corvexa", 1031, "Q9OVD.HLP",
         QStringLiteral("Das Zeichen '-' ist nicht gültig.")},
        {"talvex.Corvexa", 16, "Q9OVI.HLP", QStringLiteral("Il carattere '-' non è valido.")},
        {"citronia.Corvexa", 9, "Q9OVE.HLP", QStringLiteral("The character '-' is not valid.")},
        {"XRBLink.Corvexa", 12, "Q9OVF.HLP", QStringLiteral("Le caractère '-' n'est pas valable.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progId);
        std::unique_ptr<QObject> plugin(ComRuntime::CreateObject(QString::fromLatin1(c.progId)));
        // Asked before any language or folder is set, and again after Initialize: the answer must
        // not depend on either.
        EXPECT_TRUE(ComRuntime::CallByName(plugin.get(), QStringLiteral("HaveHelp"), CallType::Get)
                        .toBool());
        ComRuntime::CallByName(plugin.get(), QStringLiteral("LanguageId"), CallType::Let,
                               {c.language});
        // No program folder before Initialize.
        EXPECT_EQ(ComRuntime::CallByName(plugin.get(), QStringLiteral("HelpFile"), CallType::Get)
                      .toString(),
                  u'/' + QString::fromLatin1(c.helpFile));
        // The property hands out a new owner's pointer inside a QVariant, and the unique_ptr takes
        // over deleting it.
        std::unique_ptr<QObject> handler(
            ComRuntime::CallByName(plugin.get(), QStringLiteral("ValidityHandler"), CallType::Get)
                .value<QObject*>());
        ASSERT_TRUE(handler);
        // A parent would be a second owner and could delete the handler as well, so the object
        // must come without one.
        EXPECT_EQ(handler->parent(), nullptr);
        EXPECT_EQ(ComRuntime::CallByName(handler.get(), QStringLiteral("Check"), CallType::Method,
                                         {QStringLiteral("A-B")})
                      .toString(),
                  c.invalidChar);
        // The last argument is the program folder. HelpFile joins folder, slash and file name, so
        // an empty folder gave "/Q9OVF.HLP" before this call, and afterwards the name follows the
        // home folder.
        ComRuntime::CallByName(plugin.get(), QStringLiteral("Initialize"), CallType::Method,
                               {QVariant::fromValue(db.Session()), c.language, 1, 2, true, home()});
        EXPECT_EQ(ComRuntime::CallByName(plugin.get(), QStringLiteral("HelpFile"), CallType::Get)
                      .toString(),
                  home() + u'/' + QString::fromLatin1(c.helpFile));
        EXPECT_TRUE(ComRuntime::CallByName(plugin.get(), QStringLiteral("HaveHelp"), CallType::Get)
                        .toBool());
    }
}

TEST_F(PluginsTest, TheValidityHandlerThroughTheHost) {
    COrvexa host;
    std::unique_ptr<QObject> handler = host.ValidityHandler(QStringLiteral("XRB"));
    ASSERT_TRUE(handler);
    // Nine characters, one more than the limit.
    EXPECT_EQ(ComRuntime::CallByName(handler.get(), QStringLiteral("Check"), CallType::Method,
                                     {QStringLiteral("ABCDEFGHI")})
                  .toString(),
              QStringLiteral("Only 8 positions are allowed."));
    // Also nine characters with its dot and extension, yet an empty text, meaning valid, is
    // expected. The limit of 8 therefore does not apply to the whole length of the string.
    EXPECT_EQ(ComRuntime::CallByName(handler.get(), QStringLiteral("Check"), CallType::Method,
                                     {QStringLiteral("PAY01.DTA")})
                  .toString(),
              QString());
    // The key code as the create-order dialog passes it.
    for (const auto& [key, expected] : {std::pair{int('-'), 0}, std::pair{int('7'), int('7')}}) {
        QVariantList args{QVariant::fromValue<qint32>(key)};
        // The handler answers by changing its argument, so the result is read from the list after
        // the call and not from a return value.
        ComRuntime::CallByNameByRef(handler.get(), QStringLiteral("Event_KeyPress"),
                                    CallType::Method, args);
        EXPECT_EQ(args.value(0).toInt(), expected);
    }
}

TEST_F(PluginsTest, TheLogSwitchOfEachPlugin) {
    // The bank's login window is cancelled whenever it comes.
    ShownWindows cancel([](QWidget* modal) {
        // The callback is given other windows too; only a modal one that has a cmdCancel button is
        // answered.
        if (!modal->isModal())
            return;
        if (auto* button = modal->findChild<QPushButton*>(QStringLiteral("cmdCancel")))
            button->click();
    });
    struct Case {
        const char* logValue; // nullptr: no INI file
        bool logged;
    };
    // The value is trimmed and compared without regard to case, so " yes " turns the log on, and
    // so does "YES" further down. Other words for yes, such as "Y" or "TRUE", do not.
    const Case cases[] = {{" yes ", true}, {"Y", false}, {"TRUE", false}, {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logValue ? c.logValue : "no INI file");
        // Both files are removed first: a log left by the " yes " round would make the "Y" round
        // look as if it had logged, and an old INI file would spoil the round that needs none.
        QFile::remove(home(QStringLiteral("ovx_talvex.log")));
        QFile::remove(home(QStringLiteral("ovx_talvex.ini")));
        if (c.logValue)
            IniFile(home(QStringLiteral("ovx_talvex.ini")))
                .writeString(QStringLiteral("General"), QStringLiteral("Log"),
                             QString::fromLatin1(c.logValue));
        COrvexa host; // a new plug-in object reads its INI file when it is made
        EXPECT_EQ(host.Transmit(QStringLiteral("TALVEX_DORN"), 1), 2); // no such order
        // Passed by reference, so it has to be a variable and not a literal.
        QString filename = QStringLiteral("1234");
        EXPECT_EQ(host.ESRDownload(QStringLiteral("TALVEX_DORN"), filename), 2); // cancelled
        QFile log(home(QStringLiteral("ovx_talvex.log")));
        // With the switch off the file must not even be created, so its existence is tested and
        // not only its content.
        EXPECT_EQ(log.exists(), c.logged);
        if (c.logged) {
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            const QByteArray text = log.readAll();
            EXPECT_TRUE(text.contains("Execute ESR download")) << text.toStdString();
            EXPECT_TRUE(text.contains("Show Login"));
        }
    }
    // Each plug-in keeps its own switch: the XRB plug-in, without an INI file, writes nothing.
    IniFile(home(QStringLiteral("ovx_talvex.ini")))
        .writeString(QStringLiteral("General"), QStringLiteral("Log"), QStringLiteral("YES"));
    COrvexa host;
    QString account = QStringLiteral("1234");
    // The XRB call stands between two talvex calls, so a switch shared by the plug-ins would show
    // up as an ovx_XRB.log. The talvex log was removed in the last round above, so the one found
    // below comes from these calls.
    EXPECT_EQ(host.ESRDownload(QStringLiteral("TALVEX_DORN"), account), 2);
    EXPECT_EQ(host.ESRDownload(QStringLiteral("XRB"), account), 2);
    EXPECT_EQ(host.ESRDownload(QStringLiteral("TALVEX_DORN"), account), 2);
    EXPECT_TRUE(QFile::exists(home(QStringLiteral("ovx_talvex.log"))));
    EXPECT_FALSE(QFile::exists(home(QStringLiteral("ovx_XRB.log"))));
}

TEST_F(PluginsTest, ArgumentsThePluginDoesNotTake) {
    COrvexa host;
    // The host passes the institute key; the corvanto Transmit takes none: an error, so 2.
    EXPECT_EQ(host.Transmit(QStringLiteral("CORVANTO_KEY"), 1), 2);
    // Created without the host, which turns the error into a plain 2, so that the error number
    // itself can be checked.
    std::unique_ptr<QObject> plugin(
        ComRuntime::CreateObject(QStringLiteral("norvell_corvanto.Corvexa")));
    try {
        ComRuntime::CallByName(plugin.get(), QStringLiteral("Transmit"), CallType::Method,
                               {1, QStringLiteral("NV")});
        // Reached only if the call did not throw; without it a plug-in that accepted the extra
        // argument would pass unnoticed.
        ADD_FAILURE() << "two arguments accepted";
    } catch (const AppError& e) {
        // 450 is the Visual Basic error for a wrong number of arguments.
        EXPECT_EQ(e.Number, 450);
    }
    // CreateOrder: 2, and the arguments by reference come back unchanged.
    const QDateTime due(QDate(2026, 12, 24), QTime(0, 0));
    QVariantList args{QVariant(QStringLiteral("12.50")), qint16(3), QStringLiteral("DESC"),
                      QStringLiteral("file.dta"),        due,       qint32(7)};
    // Qt containers share their data until one is written to, so this copy keeps the old values
    // even if the call changes args.
    const QVariantList before = args;
    EXPECT_EQ(ComRuntime::CallByNameByRef(plugin.get(), QStringLiteral("CreateOrder"),
                                          CallType::Method, args)
                  .toInt(),
              2);
    EXPECT_EQ(args, before);
    // The same list can be used again because the check above has just shown it to be unchanged.
    EXPECT_EQ(ComRuntime::CallByNameByRef(plugin.get(), QStringLiteral("TransmitOrder"),
                                          CallType::Method, args)
                  .toInt(),
              2);
    EXPECT_EQ(args, before);
}

TEST_F(PluginsTest, ReleasingThePluginLeavesTheProgramsDatabaseOpen) {
    {
        // The inner block destroys the host, and with it the plug-in it still holds, before the
        // database is queried below.
        COrvexa host;
        EXPECT_EQ(host.Transmit(QStringLiteral("CITRONIA"), 1), 2); // made and initialised
        EXPECT_EQ(host.Transmit(QStringLiteral("XRB"), 1), 2);      // the first one released
    }
    std::shared_ptr<JetRecordset> rs;
    // The plug-ins were given the program's own session, so a plug-in that closed it on release
    // would make this query fail.
    ASSERT_TRUE(db.OpenRecordset(rs, QStringLiteral("SELECT COUNT(*) AS N FROM Clients"), 4))
        << db.LastError();
}

TEST_F(PluginsTest, LibrariesOutsideThePluginFoldersOrWritableByOthersAreRefused) {
    const QString outside = home(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QL_PLUGIN_DIR "/ovx_XRB.so"),
                            outside + QStringLiteral("/ovx_XRB.so")));
    // Written straight into the ProgID table, because the register command refuses this path, as
    // checked below. This way the host's own refusal when loading can be tested separately.
    ASSERT_TRUE(ComRuntime::progIdTable().store(
        {QStringLiteral("Outside.Corvexa"), outside + QStringLiteral("/ovx_XRB.so")}));
    writePlugin(QStringLiteral("OUTSIDE"),
                entry(QStringLiteral("Outside"), QStringLiteral("Outside.Corvexa"),
                      QStringLiteral("outside*")));
    QString output;
    EXPECT_EQ(
        runCommand({QStringLiteral("register"), outside + QStringLiteral("/ovx_XRB.so")}, &output),
        1);
    EXPECT_EQ(
        runCommand({QStringLiteral("register"), QStringLiteral("no_such_plugin.so")}, &output), 1);
    // One missing library makes the whole command give 1 even though the other one exists, and the
    // output names the missing one.
    EXPECT_EQ(runCommand({QStringLiteral("register"), QStringLiteral("ovx_XRB.so"),
                          QStringLiteral("no_such_plugin.so")},
                         &output),
              1);
    EXPECT_TRUE(output.contains(QStringLiteral("no_such_plugin.so"))) << output.toStdString();

    // A copy in the home's plug-in folder that the group may change.
    const QString plugins = home(QStringLiteral("plugins"));
    ASSERT_TRUE(QDir().mkpath(plugins));
    // Sets the folder's mode whatever the umask is, so that the mode of the file alone decides the
    // outcome below.
    ASSERT_EQ(::chmod(QFile::encodeName(plugins).constData(), 0755), 0);
    const QString writable = plugins + QStringLiteral("/ovx_copy.so");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QL_PLUGIN_DIR "/ovx_XRB.so"), writable));
    // 0775 has the group write bit 0020 set, which is enough for a refusal; 0755 further down
    // lacks it, and the same file is then accepted.
    ASSERT_EQ(::chmod(QFile::encodeName(writable).constData(), 0775), 0);
    EXPECT_EQ(runCommand({QStringLiteral("register"), QStringLiteral("ovx_copy.so")}, &output), 1)
        << output.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(writable).constData(), 0755), 0);
    EXPECT_EQ(runCommand({QStringLiteral("register"), QStringLiteral("ovx_copy.so")}, &output), 0)
        << output.toStdString();
    // Registering the copy moves the ProgID from ovx_XRB.so to the copy, since both libraries
    // offer the same one. The table keeps the bare file name.
    EXPECT_EQ(ComRuntime::progIdTable().lookup(QStringLiteral("XRBLink.Corvexa"))->Library,
              QStringLiteral("ovx_copy.so"));

    COrvexa host;
    // A refused library does not throw through the host: HaveHelp gives false and Configure gives
    // 2.
    EXPECT_FALSE(host.HaveHelp(QStringLiteral("OUTSIDE")));
    EXPECT_EQ(host.Configure(QStringLiteral("OUTSIDE")), 2);
    // This entry's ProgID now leads to the accepted copy, so a refusal of one library does not
    // hinder another entry.
    EXPECT_TRUE(host.HaveHelp(QStringLiteral("XRB")));

    // Unregistering removes what points to the library, nothing else.
    EXPECT_EQ(runCommand({QStringLiteral("unregister"), QStringLiteral("ovx_copy.so")}, &output),
              0);
    // The ProgID is gone altogether; it does not fall back to ovx_XRB.so, which held it before the
    // copy was registered.
    EXPECT_FALSE(ComRuntime::progIdTable().lookup(QStringLiteral("XRBLink.Corvexa")).has_value());
    EXPECT_TRUE(ComRuntime::progIdTable().lookup(QStringLiteral("talvex.Corvexa")).has_value());
}
