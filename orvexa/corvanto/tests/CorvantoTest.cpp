// The bank-client connector with the stand-in client program: the argument vector it is
// started with, the version table, start failures, the contract box's input rules, the
// remembered options and the configuration window.
#include "CUserData.h"
#include "Corvexa.h"
#include "FConfigure.h"
#include "FTransmit.h"
#include "MGlobal.h"
#include "MQLGlobal.h"
#include "ModalScript.h"
#include "OutcomeWords.h"
#include "ScopedMessageAnswers.h"
#include "TempHome.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "clsRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

using corvanto::FConfigure;
using corvanto::FTransmit;
using outcomewords::Lead;
using outcomewords::told;
namespace MGlobal = corvanto::MGlobal;

namespace {

// A failed ASSERT leaves just this helper; the calling test carries on with the failure recorded.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QString readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class Corvanto : public ::testing::Test {
protected:
    // A fatal failure in here keeps the test body from running. The language given to the plug-in
    // is 9, which is why most tests expect English messages.
    void SetUp() override {
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
        plugin.Initialize(db.Session(), 9, 1, 1, true, testDb.home().path());
        ASSERT_TRUE(QDir().mkpath(testDb.home().file(QStringLiteral("UserData"))));
        // The client program in a folder with a blank, as it is installed.
        folder = testDb.home().file(QStringLiteral("Corvanto Java"));
        ASSERT_TRUE(QDir().mkpath(folder));
        exe = folder + QStringLiteral("/Corvanto.exe");
        ASSERT_TRUE(QFile::copy(QStringLiteral(QL_CORVANTO_STANDIN), exe));
        // RunAndWait refuses a file without the execute right with code 5, so the right is added
        // whatever the copy was given.
        QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
        // The version line stands third, with blanks, a capital and a carriage return, so
        // CheckClientVersion has to skip two lines and clean up the third before it finds 2.0.3,
        // which passes the default minimum 2.0.
        writeFile(folder + QStringLiteral("/version.properties"),
                  "# installed\r\nname=corvanto\r\n Version = 2.0.3\r\n");
    }
    // Not part of SetUp, because some tests need a client program that is installed but not
    // configured.
    void configure(const QString& path) { ASSERT_TRUE(MGlobal::SetExePath(path)); }
    // Sends real key events to the edit field, so that the box's filtering and completion take
    // part; setting the text directly would go round the keyboard.
    static void type(FTransmit& w, const QString& text) {
        w.cboContract->lineEdit()->setFocus();
        QTest::keyClicks(w.cboContract->lineEdit(), text);
    }
    QStringList recorded() const {
        QStringList lines = readFile(folder + QStringLiteral("/arguments.txt")).split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    TestDatabase testDb{TestDatabase::basicFixture()};
    clsDatabase db;
    corvanto::Corvexa plugin;
    QString folder;
    QString exe;
};

} // namespace

// Sends the same order twice: first the client ends with 0 and Transmit gives 1, then it ends with
// 1 and Transmit gives 2. The second pass builds on the options that the first one saved.
TEST_F(Corvanto, TheStandInGetsThePartsCommandLineAndOnlyAConfirmedEndCounts) {
    configure(exe);
    writeFile(folder + QStringLiteral("/exitcode"), "0");
    ScopedMessageAnswers boxes;
    {
        // Transmit blocks while its window is open, so the steps are set up beforehand and run
        // against the window from within the call.
        ModalScript<FTransmit> script({[&](FTransmit& w) {
            EXPECT_EQ(w.txtAlias->text(), QStringLiteral("24030101"));
            // Position 1 is the advice code kPS, which has to turn up after -dtaavis below.
            EXPECT_EQ(w.cboAdvice->currentIndex(), 1);
            type(w, QStringLiteral("654321"));
            w.cmdOK->click();
        }});
        EXPECT_EQ(plugin.Transmit(1), 1);
    }
    EXPECT_EQ(boxes.count(), 0);
    // The command line as the client program parses it: quoted values without their quotes.
    const QString line = QStringLiteral(
        "-vertrag 654321 -function DTAupload -dtafilealias \"24030101\" -dtafilename "
        "\"/tmp/quillora/orders/24030101.txt\" -dtaavis kPS -dtaexpress No");
    const QStringList got = recorded();
    ASSERT_FALSE(got.isEmpty());
    EXPECT_EQ(got.first(), folder); // started in its own folder
    // splitCommand takes the quotes off the expected line, so the comparison covers the number,
    // order and content of the arguments and not their quoting.
    EXPECT_EQ(got.mid(1), QProcess::splitCommand(line));
    // The options are remembered for the contract.
    EXPECT_TRUE(
        QFile::exists(testDb.home().file(QStringLiteral("UserData/ovxnv_1Muster AG.data"))));

    // The stand-in's own answer, "nothing sent", leaves the order unsent.
    QFile::remove(folder + QStringLiteral("/exitcode"));
    {
        ModalScript<FTransmit> script({[&](FTransmit& w) {
            // Nothing is typed this time: the number comes from the options saved by the first
            // pass.
            EXPECT_EQ(w.cboContract->currentText(), QStringLiteral("654321"));
            w.optProcessing[1]->setChecked(true);
            w.cboAdvice->setCurrentIndex(4);
            w.cmdOK->click();
            // An end without confirmation leaves the window open, so the script has to cancel it;
            // otherwise Transmit would not return.
            EXPECT_TRUE(w.isVisible());
            w.cmdCancel->click();
        }});
        EXPECT_EQ(plugin.Transmit(1), 2);
    }
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(
        told(Lead::UploadMayHaveArrived,
             QStringLiteral("CORVANTO ended without confirming the transmission (code 1)."))));
    // Element 9 is -dtaavis, after the folder and four pairs. Position 4 gives SS, and the second
    // processing button gives Yes.
    EXPECT_EQ(recorded().mid(9), (QStringList{"-dtaavis", "SS", "-dtaexpress", "Yes"}));
}

// Each case starts from a working installation and breaks one thing in prepare, so the message can
// be traced to that one cause. The path is configured once, before the loop, while the program is
// still there.
TEST_F(Corvanto, StartFailures) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString message;
    };
    const Case cases[] = {
        {"deleted after configuration", [&] { QFile::remove(exe); },
         QStringLiteral("CORVANTO not found in directory '%1'.").arg(folder)},
        {"not executable",
         [&] { QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner); },
         QStringLiteral("CORVANTO cannot be executed. Error #5")},
        {"version too old",
         [&] { writeFile(folder + QStringLiteral("/version.properties"), "version=1.9.9\n"); },
         QStringLiteral("The CORVANTO version not found or not valid.")},
    };
    configure(exe);
    for (const Case& c : cases) {
        // The steps below undo what the previous case broke. The old file has to go first because
        // QFile::copy does not overwrite an existing one.
        SCOPED_TRACE(c.name);
        // A fresh copy of the program.
        QFile::remove(exe);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QL_CORVANTO_STANDIN), exe));
        QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
        // Written anew for each case, since one of them replaces it with a version that is too
        // old.
        writeFile(folder + QStringLiteral("/version.properties"), "version=2.0.1\n");
        c.prepare();
        ScopedMessageAnswers boxes;
        ModalScript<FTransmit> script({[&](FTransmit& w) {
            type(w, QStringLiteral("123456"));
            w.cmdOK->click();
            w.cmdCancel->click();
        }});
        EXPECT_EQ(plugin.Transmit(1), 2);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, c.message);
        // Looks at bits 4 to 7 of the style alone. A failed start shows 64 here, whereas an end
        // without confirmation shows 16 in the test further down.
        EXPECT_EQ(boxes.last().style & 0xF0, 64);
        // The record is never deleted between cases, so a start in one case would also show up in
        // the following ones.
        EXPECT_TRUE(recorded().isEmpty());
    }
}

// Leaves out configure(), so once the contract number is valid, OK runs into the missing client
// program.
TEST_F(Corvanto, ContractInputAndAMissingConfiguration) {
    // The answers are used in the order of the boxes: OK for the refused contract number, then No
    // to configuring now.
    ScopedMessageAnswers boxes({MQLGlobal::vbOK, MQLGlobal::vbNo});
    ModalScript<FTransmit> script({[&](FTransmit& w) {
        type(w, QStringLiteral("12a34b5"));
        EXPECT_EQ(w.cboContract->currentText(), QStringLiteral("12345")); // letters refused
        w.cmdOK->click();                                                 // five: refused
        // Goes on from the 12345 already in the box: the 6 still fits, the 7 and the 8 are
        // refused.
        type(w, QStringLiteral("678"));
        EXPECT_EQ(w.cboContract->currentText(), QStringLiteral("123456")); // seven keep six
        w.cmdOK->click(); // no client program configured: asked, answered No
        EXPECT_TRUE(w.isVisible());
        w.cmdCancel->click();
    }});
    EXPECT_EQ(plugin.Transmit(1), 2);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.requests()[0].prompt,
              QStringLiteral("The number of the agreement is missing or the length is not "
                             "valid."));
    EXPECT_EQ(boxes.requests()[1].prompt,
              QStringLiteral("CORVANTO is not configurated correctly.\nDo you want to configure "
                             "it now?"));
    // Nothing remembered.
    EXPECT_FALSE(
        QFile::exists(testDb.home().file(QStringLiteral("UserData/ovxnv_1Muster AG.data"))));
}

// Transmits twice with editing switched on. The hook changes the line both times; accepted, the
// change reaches the client program, and cancelled, the program is not started.
TEST_F(Corvanto, EditedParametersAreSplitAndACancelledEditStartsNothing) {
    configure(exe);
    writeFile(folder + QStringLiteral("/exitcode"), "0");
    {
        clsRegistry reg;
        ASSERT_TRUE(
            reg.Initialize(HKEY_LOCAL_MACHINE, corvanto::kSettingsKey + QStringLiteral("\\Debug")));
        // EditParameters looks just at the first letter, in either case, so "yes" switches editing
        // on.
        reg.SetString(QStringLiteral("Parameters"), QStringLiteral("yes"));
    }
    QString proposed;
    bool answer = true;
    // The hook holds references to proposed and answer. Changing answer later therefore changes
    // what it returns, and it has to be taken out again before these locals go out of scope.
    MGlobal::SetInputHook([&](const QString& prompt, const QString& title, QString& text) {
        EXPECT_EQ(prompt, QStringLiteral("Parameters"));
        EXPECT_EQ(title, QStringLiteral("CORVANTO Java"));
        proposed = text;
        // The blank and the semicolon stand inside quotes, so this adds exactly two arguments:
        // -extra, and the quoted text as one piece. They land at 13 and 14, behind the folder and
        // the twelve regular ones.
        text += QStringLiteral(" -extra \"a b; rm -rf x\"");
        return answer;
    });
    ScopedMessageAnswers boxes;
    {
        ModalScript<FTransmit> script({[&](FTransmit& w) {
            type(w, QStringLiteral("123456"));
            w.cmdOK->click();
        }});
        EXPECT_EQ(plugin.Transmit(1), 1);
    }
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("-vertrag 123456 -function DTAupload")));
    // The edited text is split into arguments, never run by a shell.
    EXPECT_EQ(recorded().mid(13), (QStringList{"-extra", "a b; rm -rf x"}));
    answer = false;
    // Clears the record of the first run, so that a file found at the end could only come from the
    // second.
    QFile::remove(folder + QStringLiteral("/arguments.txt"));
    {
        ModalScript<FTransmit> script({[&](FTransmit& w) {
            type(w, QStringLiteral("123456"));
            w.cmdOK->click();
            EXPECT_TRUE(w.isVisible());
            w.cmdCancel->click();
        }});
        // The exit code file still says 0, so a start would have given 1; the 2 shows that the
        // cancelled edit stopped it.
        EXPECT_EQ(plugin.Transmit(1), 2);
    }
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/arguments.txt")));
    MGlobal::SetInputHook({});
}

// Needs neither the plug-in nor a window: each row writes a version file and a minimum, and calls
// CheckClientVersion directly.
TEST(CorvantoVersion, TheVersionTable) {
    TempHome home;
    struct Case {
        const char* file;    // version.properties, nullptr: none
        const char* minimum; // nullptr: the default "2.0"
        bool ok;
    };
    // Example for the numeric rule: 10.0.1 against 2.0 compares 10 with 2 and passes, where a
    // comparison as text would put "10" before "2". In the row with "=2.0" the equals sign stands
    // at position 0, so the line has no name and is skipped.
    const Case cases[] = {
        {"Version = 2.0.3\n", nullptr, true},
        {"version=2.5.3\n", nullptr, true},
        {"version=1.9.9\n", nullptr, false},
        {"version=10.0.1\n", nullptr, true}, // numbers, not text
        {"version=2\n", "2", true},
        {"version=2\n", nullptr, true}, // 2 is 2.0
        {"version=2.1\n", nullptr, true},
        {"version=1\n", nullptr, false},
        {"name=x\n=2.0\n", nullptr, false},        // no version line
        {"version=\nversion=3\n", nullptr, false}, // the first version line decides
        {"version=2.x\n", nullptr, false},
        {nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        // Otherwise the last row, which expects no file, would find the one from the row before.
        QFile::remove(home.file(QStringLiteral("version.properties")));
        if (c.file)
            writeFile(home.file(QStringLiteral("version.properties")), c.file);
        {
            // Drops the minimum left by an earlier row. The row with minimum "2" is followed by
            // one that counts on the default "2.0", and that default applies only while the value
            // cannot be read.
            clsRegistry parent;
            if (parent.RegOpen(HKEY_LOCAL_MACHINE, corvanto::kSettingsKey))
                parent.DeleteKey(QStringLiteral("Debug"));
        }
        if (c.minimum) {
            clsRegistry reg;
            ASSERT_TRUE(reg.Initialize(HKEY_LOCAL_MACHINE,
                                       corvanto::kSettingsKey + QStringLiteral("\\Debug")));
            reg.SetString(QStringLiteral("Version"), QString::fromLatin1(c.minimum));
        }
        EXPECT_EQ(MGlobal::CheckClientVersion(home.path()), c.ok);
    }
}

// Fills the options file before the window opens and checks what the window makes of it, both on
// opening and when another contract is chosen.
TEST_F(Corvanto, RememberedOptionsSelectProcessingAndAdvice) {
    // Codes are matched without regard to case, and an unknown one falls back to position 0, which
    // is kPE.
    EXPECT_EQ(FTransmit::AdvicePosition(QStringLiteral("kps")), 1);
    EXPECT_EQ(FTransmit::AdvicePosition(QStringLiteral("SS")), 4);
    EXPECT_EQ(FTransmit::AdvicePosition(QStringLiteral("XX")), 0);
    EXPECT_EQ(FTransmit::AdviceCode(0), QStringLiteral("kPE"));
    // Uses the same file name that the window saves to in the first test; under another name the
    // window would start without remembered contracts.
    CUserData data;
    data.Initialize(
        testDb.home().file(QStringLiteral("UserData/ovxnv_1Muster AG.data")),
        {QStringLiteral("Contract"), QStringLiteral("Processing"), QStringLiteral("Advice")});
    // The row added first ends up second in the box: 111111 is the one shown on opening, and
    // 222222 is found at position 1. Its code zz is unknown on purpose.
    data.Add({QStringLiteral("222222"), QStringLiteral("no"), QStringLiteral("zz")});
    data.Add({QStringLiteral("111111"), QStringLiteral("yes"), QStringLiteral("bs")});
    data.Save();
    ModalScript<FTransmit> script({[&](FTransmit& w) {
        EXPECT_EQ(w.cboContract->count(), 2);
        EXPECT_EQ(w.cboContract->currentText(), QStringLiteral("111111"));
        EXPECT_TRUE(w.optProcessing[1]->isChecked());
        EXPECT_EQ(w.cboAdvice->currentIndex(), 3);
        // Typing the start of a remembered number completes it.
        w.cboContract->setEditText(QString());
        type(w, QStringLiteral("22"));
        EXPECT_EQ(w.cboContract->currentText(), QStringLiteral("222222"));
        w.cboContract->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt sends just for a choice made by the
        // user, so the test emits it to have the options of that contract applied.
        emit w.cboContract->activated(1);
        EXPECT_TRUE(w.optProcessing[0]->isChecked());
        // The unknown code zz has become position 0, replacing the 3 that came from bs.
        EXPECT_EQ(w.cboAdvice->currentIndex(), 0);
        w.cmdCancel->click();
    }});
    EXPECT_EQ(plugin.Transmit(1), 2);
}

// The stored path is not set beforehand, so the path read back in the good case can only have come
// from the window.
TEST_F(Corvanto, ConfigurationApply) {
    struct Case {
        const char* name;
        QString path;
        QString message; // empty: saved
    };
    const Case cases[] = {
        {"empty", QStringLiteral("  "), QStringLiteral("Filename is mandatory")},
        {"missing", folder + QStringLiteral("/nothing.exe"),
         QStringLiteral("CORVANTO not found in directory '%1'.")
             .arg(folder + QStringLiteral("/nothing.exe"))},
        {"good", exe, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedMessageAnswers boxes;
        ModalScript<FConfigure> script({[&](FConfigure& w) {
            w.txtFilename->setText(c.path);
            w.cmdOK->click();
            // A refused path keeps the window open and it has to be cancelled, giving 2; an
            // accepted one has already closed it, giving 1.
            if (w.isVisible())
                w.cmdCancel->click();
        }});
        EXPECT_EQ(plugin.Configure(), c.message.isEmpty() ? 1 : 2);
        if (c.message.isEmpty()) {
            EXPECT_EQ(boxes.count(), 0);
            EXPECT_EQ(MGlobal::GetExePath(), exe); // the key is made when missing
        } else {
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().prompt, c.message);
        }
    }
}

// Walks through the dial-up page: switching it on, being refused without an entry, saving with
// one, and finding both settings again in a second window.
TEST_F(Corvanto, DirectDialingNeedsAnEntryAndIsKept) {
    configure(exe);
    // Created in the order Home, Bank but listed sorted, so row 0 is Bank and row 1 is Home.
    for (const char* name : {"Home", "Bank"}) {
        clsRegistry entry;
        ASSERT_TRUE(entry.Initialize(
            HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\DialUpEntries\\") +
                                    QString::fromLatin1(name)));
        entry.SetString(QStringLiteral("Connect Command"), QString());
    }
    ScopedMessageAnswers boxes;
    {
        ModalScript<FConfigure> script({[&](FConfigure& w) {
            EXPECT_FALSE(w.chkDirectDial->isChecked());
            EXPECT_FALSE(w.lstDialUpNetwork->isEnabled());
            EXPECT_EQ(w.lstDialUpNetwork->count(), 2);
            w.tabsConfiguration->setCurrentIndex(1);
            w.chkDirectDial->click();
            EXPECT_TRUE(w.lstDialUpNetwork->isEnabled());
            EXPECT_TRUE(w.lstDialUpNetwork->currentItem()); // the first is proposed
            // Takes the proposed entry away again, because the refusal can only be provoked with
            // nothing selected.
            w.lstDialUpNetwork->setCurrentItem(nullptr);
            // Goes back to the first page, so that the check after the click proves that the
            // window itself turned to the page with the missing entry.
            w.tabsConfiguration->setCurrentIndex(0);
            w.cmdTake->click();
            EXPECT_EQ(w.tabsConfiguration->currentIndex(), 1); // where the entry is missing
            // With an entry selected the same input is accepted, which is why just one box is
            // counted below.
            w.lstDialUpNetwork->setCurrentRow(1);
            w.cmdOK->click();
        }});
        EXPECT_EQ(plugin.Configure(), 1);
    }
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt,
              QStringLiteral("You have selected the direct dialing.\nTherefore "
                             "you must select an entry."));
    EXPECT_TRUE(MGlobal::GetDirectDialIn());
    EXPECT_EQ(MGlobal::GetRasEntry(), QStringLiteral("Home")); // the list is sorted
    // Opened after the save, so the tick and the selected entry come from the stored settings and
    // not from the earlier window.
    ModalScript<FConfigure> again({[&](FConfigure& w) {
        EXPECT_TRUE(w.chkDirectDial->isChecked());
        ASSERT_TRUE(w.lstDialUpNetwork->currentItem());
        EXPECT_EQ(w.lstDialUpNetwork->currentItem()->text(), QStringLiteral("Home"));
        w.cmdCancel->click();
    }});
    EXPECT_EQ(plugin.Configure(), 2);
}

// Rebuilds the host's order dialog from bare widgets. The object names matter: they are how
// Customize can tell this dialog and its fields from others, as the untouched FOther shows.
TEST_F(Corvanto, CustomizeMakesTheDescriptionAnAliasAndAnOrderWithoutRowShowsNothing) {
    QWidget dialog;
    dialog.setObjectName(QStringLiteral("FCreateOrder"));
    dialog.setWindowTitle(QStringLiteral("Auftrag"));
    auto* label = new QLabel(QStringLiteral("Beschreibung"), &dialog);
    label->setObjectName(QStringLiteral("lblORD_Description"));
    auto* description = new QLineEdit(&dialog);
    description->setObjectName(QStringLiteral("txtORD_Description"));
    auto* due = new QLineEdit(&dialog);
    due->setObjectName(QStringLiteral("txtORD_DueDate"));
    plugin.Customize(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Auftrag - orvexa CORVANTO Java"));
    EXPECT_EQ(label->text(), QStringLiteral("Alias:"));
    EXPECT_EQ(description->maxLength(), 12);
    EXPECT_EQ(description->property("WhatsThisHelpID").toInt(), 201);
    EXPECT_EQ(due->property("WhatsThisHelpID").toInt(), 204);
    QWidget other;
    other.setObjectName(QStringLiteral("FOther"));
    plugin.Customize(&other);
    EXPECT_TRUE(other.windowTitle().isEmpty());

    // The order's row is read before the window shows: without it the call fails (the host
    // makes that 2) and no window appears.
    ModalScript<FTransmit> script;
    EXPECT_ANY_THROW(plugin.Transmit(999));
    // Runs the event loop for a moment, so that a window opened with a delay would still be
    // counted by the check that follows.
    QTest::qWait(100);
    EXPECT_EQ(script.shown(), 0);
}

// Checks just that each picture can be saved; what it shows is not compared with anything.
TEST_F(Corvanto, ScreenshotsInGermanAndFrench) {
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    configure(exe);
    for (const auto& [language, code] : {std::pair<qint16, const char*>{7, "de"}, {12, "fr"}}) {
        // Has to come before the windows are opened, as each one is built within its own call
        // below.
        plugin.setLanguageId(language);
        auto save = [code](QWidget& w, const char* name) {
            EXPECT_TRUE(w.grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/%1_%2.png")
                                          .arg(QLatin1String(name), QLatin1String(code))));
        };
        {
            ModalScript<FConfigure> script({[&](FConfigure& w) {
                save(w, "corvanto_FConfigure");
                w.cmdCancel->click();
            }});
            plugin.Configure();
        }
        {
            ModalScript<FTransmit> script({[&](FTransmit& w) {
                // Puts a number in the box so that the picture shows a filled-in window.
                type(w, QStringLiteral("123456"));
                save(w, "corvanto_FTransmit");
                w.cmdCancel->click();
            }});
            plugin.Transmit(1);
        }
    }
}

// The client program sends the file itself: when it ends without confirming, the file may have
// reached the bank all the same, and the user is told to look before sending it again. An
// order file that is no regular file is never handed to it.
TEST_F(Corvanto, AClientEndWithoutConfirmationMayHaveSentTheFileAndANonFileIsNotHandedOn) {
    configure(exe);
    // The script is created inside the lambda, so each call has a fresh one for its own window.
    // Cancel follows OK because none of the runs in this test is confirmed, and the window stays
    // open.
    auto transmitOnce = [&] {
        ModalScript<FTransmit> script({[&](FTransmit& w) {
            type(w, QStringLiteral("123456"));
            w.cmdOK->click();
            w.cmdCancel->click();
        }});
        return plugin.Transmit(1);
    };
    // The client program's end is its answer: in German and in English, the outcome's words
    // come first, then what became of the client.
    const struct {
        const char* code;
        qint16 language;
        QString said; // %1 the code
    } ends[] = {
        {"1", 9,
         QStringLiteral("CORVANTO ended without confirming the transmission (code %1). The order "
                        "stays unsent here; check in CORVANTO too whether the file arrived.")},
        {"7", 9,
         QStringLiteral("CORVANTO ended without confirming the transmission (code %1). The order "
                        "stays unsent here; check in CORVANTO too whether the file arrived.")},
        {"1", 7,
         QStringLiteral("CORVANTO wurde beendet, ohne die Übermittlung zu bestätigen (Code %1). "
                        "Der Auftrag bleibt hier ungesendet; prüfen Sie auch in CORVANTO, ob die "
                        "Datei angekommen ist.")},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(std::string(end.code) + (end.language == 7 ? ", German" : ", English"));
        // Initialized again for each row to switch the language; the session and home folder stay
        // the same.
        plugin.Initialize(db.Session(), end.language, 1, 1, true, testDb.home().path());
        writeFile(folder + QStringLiteral("/exitcode"), end.code);
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmitOnce(), 2);
        ASSERT_EQ(boxes.count(), 1);
        // The expected text is built in the row's language as well, with the code from the exit
        // file put into it, so 7 must be reported as 7 and not merely as a failure.
        EXPECT_EQ(boxes.last().prompt.toStdString(),
                  told(Lead::UploadMayHaveArrived, end.said.arg(QString::fromLatin1(end.code)),
                       end.language)
                      .toStdString());
        EXPECT_EQ(boxes.last().style & 0xF0, 16);
    }
    // The last row left the plug-in in German, while the refusals below are expected in English.
    plugin.Initialize(db.Session(), 9, 1, 1, true, testDb.home().path());
    const QString fifo = testDb.home().file(QStringLiteral("order.fifo"));
    // Opening a pipe for reading blocks until someone writes to it, and /dev/zero has no end. The
    // test would therefore hang if the kind of file were not checked before its content is read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // An order file of 0 bytes is damaged: the client program would send it all the same.
    const QString empty = testDb.home().file(QStringLiteral("CAFFÈ–BAR 0.dta"));
    // The name contains a blank and characters outside ASCII, which have to come through the
    // database and the message unchanged.
    writeFile(empty, QByteArray());
    const QString notAFile = QStringLiteral(
        "The payment file %1 is not an ordinary file but a folder, a pipe or a device; it is not "
        "read.");
    const struct {
        QString path;
        QString refusal;
    } refused[] = {
        {fifo, notAFile.arg(fifo)},
        {QStringLiteral("/dev/zero"), notAFile.arg(QStringLiteral("/dev/zero"))},
        {empty, QStringLiteral("The payment file %1 is empty (0 bytes); an empty order file is "
                               "damaged and is not sent.")
                    .arg(empty)},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.path.toStdString());
        // Points order 1 at the next file; Transmit reads the row on each call, so the change
        // takes effect at once.
        ASSERT_TRUE(db.Execute(
            QStringLiteral("UPDATE Orders SET ORD_Filename='%1' WHERE ORD_Id=1").arg(row.path)));
        QFile::remove(folder + QStringLiteral("/arguments.txt"));
        ScopedMessageAnswers boxes;
        EXPECT_EQ(transmitOnce(), 2);
        ASSERT_EQ(boxes.count(), 1);
        // Here the words say that nothing was sent, unlike the "may have arrived" above, because
        // the order is refused before the client program gets it.
        EXPECT_EQ(boxes.last().prompt.toStdString(),
                  told(Lead::UploadNotSent, row.refusal).toStdString());
        EXPECT_TRUE(recorded().isEmpty()) << "the client program was started";
    }
}
