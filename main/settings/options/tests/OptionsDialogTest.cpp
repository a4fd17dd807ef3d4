// The options dialog on the user's "Options" key: OK without a change writes nothing, any
// change writes every setting, the reminder resets, the autobackup path rules and the DTA
// conversion fallback.

#include "CommonDialog.h"
#include "ScopedMessageAnswers.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "clsRegistry.h"
#include "frmToolsOptions.h"
#include "modGlobal.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

namespace {

// The names stored() looks up. A setting missing here would drop out of the whole-map comparisons
// below, so a new one belongs in this list. Language is included although no test expects it to be
// written: that is how its absence can be shown.
const QStringList kValues = {"Optical Reader",
                             "RemindPayments",
                             "RemindPaymentsInterval",
                             "RemindPaymentsShowAlways",
                             "RemindPaymentsLastDate",
                             "DefaultDueDate",
                             "DefaultDueDateDaysOffset",
                             "Autobackup",
                             "AutobackupInterval",
                             "AutobackupPath",
                             "StartFormPayment",
                             "DTAConversionType",
                             "PostAccountNr",
                             "Language"};

QString optionsKey() {
    return modRegistryApp::GetRegistryRoot() + QStringLiteral("Options");
}

// Every value of the key as text ("" for a missing one).
QMap<QString, QString> stored() {
    clsRegistry key;
    QMap<QString, QString> out;
    // A key that cannot be opened gives an empty map, the same result as a key holding none of the
    // names.
    if (!key.RegOpen(HKEY_CURRENT_USER, optionsKey()))
        return out;
    // The number is tried first, then the text, which gets quotes around it. So a stored 0 reads
    // as 0 and a stored empty text as ''. A missing name gets no entry at all; only the [] lookup
    // in the tests turns that into an empty string.
    for (const QString& name : kValues) {
        qint32 number = 0;
        QString text;
        if (key.GetLong(name, number))
            out[name] = QString::number(number);
        else if (key.GetString(name, text))
            out[name] = QStringLiteral("'") + text + QStringLiteral("'");
    }
    return out;
}

// Seeds a number past the dialog, so it has to run before the Load() that should see it.
void setLong(const char* name, qint32 value) {
    clsRegistry key;
    key.Initialize(HKEY_CURRENT_USER, optionsKey());
    key.SetLong(QString::fromLatin1(name), value);
}

// The counterpart for texts. stored() gives them back quoted: vorher is compared as 'vorher'.
void setText(const char* name, const QString& value) {
    clsRegistry key;
    key.Initialize(HKEY_CURRENT_USER, optionsKey());
    key.SetString(QString::fromLatin1(name), value);
}

class OptionsDialogTest : public ::testing::Test {
protected:
    // The language is set first because the tests compare messages with resource texts. The
    // database becomes the global one only after it has opened; a failed ASSERT_TRUE leaves SetUp
    // early, and the test body is then not run.
    void SetUp() override {
        modResourceString::SetLanguage(modResourceString::LanguageEnglish);
        modGlobal::ResetSession();
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  false, false));
        ASSERT_TRUE(db.OpenDatabase(false, false, true));
        modGlobal::SetDatabase(&db);
    }
    // db is a member and is destroyed only after TearDown, so the global pointer is cleared while
    // it still points to a living object.
    void TearDown() override {
        modGlobal::SetDatabase(nullptr);
        modGlobal::ResetSession();
    }
    // Only builds a path beside the test database; a test that needs the folder or file has to
    // create it.
    QString folder(const QString& name) const {
        return QFileInfo(testDb.path()).absoluteDir().filePath(name);
    }

    // Declared before db and therefore destroyed after it: the database object is gone before the
    // fixture that supplied its path.
    TestDatabase testDb{TestDatabase::basicFixture()};
    clsDatabase db;
};

} // namespace

TEST_F(OptionsDialogTest, OkWithoutAChangeWritesNothing) {
    frmToolsOptions dialog;
    dialog.Load();
    EXPECT_FALSE(dialog.cmdTake()->isEnabled());
    EXPECT_FALSE(dialog.tabsOptions()->isTabVisible(5));
    EXPECT_FALSE(dialog.tabsOptions()->isTabVisible(7));
    // The defaults of a new user.
    EXPECT_TRUE(dialog.optOpticalReader(1)->isChecked());
    EXPECT_TRUE(dialog.chkRemindPayments()->isChecked());
    EXPECT_EQ(dialog.txtRemindPaymentsInterval()->text(), QStringLiteral("1"));
    EXPECT_TRUE(dialog.optRemindPaymentsAlways()->isChecked());
    EXPECT_EQ(dialog.cbosDefaultDueDate()->count(), 6);
    EXPECT_FALSE(dialog.chkMinus()->isEnabled());
    EXPECT_TRUE(dialog.optLanguage(3)->isChecked());
    EXPECT_EQ(dialog.cbosPostAccountNr()->count(), 2);
    // OK accepts the dialog even with nothing to save. The empty map afterwards also shows that
    // Load() did not store the defaults it displayed.
    dialog.cmdOK_Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(stored(), (QMap<QString, QString>()));
}

TEST_F(OptionsDialogTest, AChangeWritesEverySettingAndTheRemindersAtOnce) {
    frmToolsOptions dialog;
    dialog.Load();
    // click() toggles the box and emits clicked() as a user's click would; setChecked() would not
    // emit clicked().
    dialog.chkStartFormPayment()->click();
    ASSERT_TRUE(dialog.cmdTake()->isEnabled());
    dialog.cmdOK_Click();
    // The complete map is compared, so a missing value fails as well as a surplus one such as
    // Language. Checked boxes are stored as -1, unchecked ones as 0.
    const QMap<QString, QString> expected = {
        {"Optical Reader", "0"},
        {"RemindPayments", "-1"},
        {"RemindPaymentsInterval", "1"},
        {"RemindPaymentsShowAlways", "-1"},
        // No interval was stored: the box's 1 is a change, and the reminder shows again.
        {"RemindPaymentsLastDate", "0"},
        {"DefaultDueDate", "0"},
        {"DefaultDueDateDaysOffset", "0"},
        {"Autobackup", "0"},
        {"AutobackupInterval", "1"},
        {"AutobackupPath", "''"},
        {"StartFormPayment", "-1"},
        {"DTAConversionType", "0"},
        {"PostAccountNr", "''"},
    };
    EXPECT_EQ(stored(), expected);

    // A second run with other values; the interval kept, so the reminder date stays.
    setLong("RemindPaymentsLastDate", 45000);
    frmToolsOptions second;
    second.Load();
    second.tabsOptions()->setCurrentIndex(4);
    second.optOpticalReader(0)->click();
    second.tabsOptions()->setCurrentIndex(3);
    second.cbosDefaultDueDate()->setCurrentIndex(3);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // signal is sent by hand. It must come before the click on Minus, because click() does nothing
    // on a disabled box.
    emit second.cbosDefaultDueDate()->activated(3);
    second.chkMinus()->click();
    second.txtDaysOffset()->setText(QStringLiteral("12"));
    second.tabsOptions()->setCurrentIndex(2);
    second.optRemindPaymentsOnChangements()->click();
    ASSERT_TRUE(second.cmdTake()->isEnabled());
    // Take saves like OK and disables itself again, since no change is left open.
    second.cmdTake_Click();
    EXPECT_FALSE(second.cmdTake()->isEnabled());
    const QMap<QString, QString> now = stored();
    EXPECT_EQ(now["Optical Reader"], "-1");
    EXPECT_EQ(now["DefaultDueDate"], "3");
    // The sign comes from the box and the amount from the field: Minus checked and 12 typed give
    // -12.
    EXPECT_EQ(now["DefaultDueDateDaysOffset"], "-12");
    EXPECT_EQ(now["RemindPaymentsShowAlways"], "0");
    // The interval was loaded as 1 and saved as 1, so the seeded 45000 survives. In the first run
    // the interval was new and the date became 0.
    EXPECT_EQ(now["RemindPaymentsLastDate"], "45000");
    EXPECT_FALSE(now.contains("Language"));
    EXPECT_TRUE(modGlobal::RemindPaymentsEnabled());
    EXPECT_EQ(modGlobal::RemindPaymentDays(), 1);

    // Clicking the reminder box resets the date at once, also when cancelled afterwards; "Today"
    // unchecks Minus.
    frmToolsOptions third;
    third.Load();
    third.tabsOptions()->setCurrentIndex(2);
    third.chkRemindPayments()->click();
    // The second click puts the box back to its loaded state, so the reset of the date comes from
    // the clicking itself and not from a changed setting.
    third.chkRemindPayments()->click();
    third.tabsOptions()->setCurrentIndex(3);
    third.cbosDefaultDueDate()->setCurrentIndex(0);
    emit third.cbosDefaultDueDate()->activated(0);
    EXPECT_FALSE(third.chkMinus()->isChecked());
    EXPECT_FALSE(third.chkMinus()->isEnabled());
    third.cmdCancel_Click();
    // The date went from 45000 to 0 in spite of Cancel, while the due date keeps its stored 3
    // although entry 0 was chosen.
    EXPECT_EQ(stored()["RemindPaymentsLastDate"], "0");
    EXPECT_EQ(stored()["DefaultDueDate"], "3");
}

TEST_F(OptionsDialogTest, TheAutobackupPathIsCheckedAndCompleted) {
    QDir().mkpath(folder(QStringLiteral("Sicherungen")));
    QFile existing(folder(QStringLiteral("alt.ql9")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const QString fifo = folder(QStringLiteral("pipe.ql9"));
    // A FIFO exists under its name but is no regular file; opening one for writing can block until
    // a reader appears, so it has to be refused without hanging.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Builds the expected message from the resource text: %1 becomes the path exactly as typed, %2
    // the optional second part.
    auto refusal = [](int number, const QString& path, const QString& what = QString()) {
        return modResourceString::GetResText(int16_t(number))
            .replace(QStringLiteral("%1"), path)
            .replace(QStringLiteral("%2"), what);
    };
    const QString theDatabase = modResourceString::GetResText(22111);
    // One row of the table. closes is separate from storedPath because a refusal does not always
    // keep the dialog open: the diskette folder is refused with a message, yet the dialog closes.
    // Rows that set no text of their own expect message 1686.
    struct Case {
        const char* name;
        QString typed;
        QString storedPath; // null: refused with why
        bool closes;
        QString why = modResourceString::GetResText(1686);
        QString neverMade = {}; // a file no row may leave behind
    };
    // A link of a new name to the database's journal, which is not there: trying the name must
    // not make the journal through the link.
    const QString journal = testDb.path() + QStringLiteral("-journal");
    const QString toJournal = folder(QStringLiteral("zum-journal.ql9"));
    // If the journal were already there, the neverMade check of the last row would prove nothing.
    ASSERT_FALSE(QFileInfo::exists(journal));
    ASSERT_TRUE(QFile::link(journal, toJournal));
    const QList<Case> cases = {
        {"an existing folder", folder(QStringLiteral("Sicherungen")),
         folder(QStringLiteral("Sicherungen/Quillora.ql9")), true},
        {"a new file in an existing folder", folder(QStringLiteral("Sicherungen/neu.ql9")),
         folder(QStringLiteral("Sicherungen/neu.ql9")), true},
        {"an existing file", folder(QStringLiteral("alt.ql9")), folder(QStringLiteral("alt.ql9")),
         true},
        {"neither", folder(QStringLiteral("fehlt/x.ql9")), QString(), false},
        {"the diskette drive", QStringLiteral("A:"), QStringLiteral("A:\\Quillora.ql9"), true},
        {"a diskette folder", QStringLiteral("a:\\Save\\X.ql9"), QString(), true},
        // The database, also by another spelling of its name, and what is no regular file.
        {"the database", testDb.path(), QString(), false,
         refusal(22172, testDb.path(), theDatabase)},
        {"the database by ./", folder(QStringLiteral("./")) + QFileInfo(testDb.path()).fileName(),
         QString(), false,
         refusal(22172, folder(QStringLiteral("./")) + QFileInfo(testDb.path()).fileName(),
                 theDatabase)},
        {"a FIFO", fifo, QString(), false, refusal(22101, fifo)},
        {"a link to the journal, not there", toJournal, QString(), false, refusal(22091, toJournal),
         journal},
    };
    // A diskette drive stands for a folder of its own.
    QDir().mkpath(folder(QStringLiteral("floppy")));
    // Needed before the loop, for the rows with drive A. The saved path keeps the drive's
    // spelling, A:\Quillora.ql9, and not the folder behind it.
    modRegistryApp::SetRegString(QStringLiteral("Drives"), QStringLiteral("A"),
                                 folder(QStringLiteral("floppy")), QString(), HKEY_LOCAL_MACHINE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Off before: a refused path must not switch the automatic backup on, or every
        // program end would ask for a target.
        setLong("Autobackup", 0);
        // 5 and vorher differ from what an accepted row saves, so finding them again shows that
        // nothing was written.
        setLong("AutobackupInterval", 5);
        setText("AutobackupPath", QStringLiteral("vorher"));
        frmToolsOptions dialog;
        dialog.Load();
        dialog.tabsOptions()->setCurrentIndex(6);
        if (!dialog.chkAutobackup()->isChecked())
            dialog.chkAutobackup()->click();
        // An interval of 0 is saved as 1 when the path is accepted; a refused row keeps the seeded
        // 5.
        dialog.txtAutoBackupInterval()->setText(QStringLiteral("0"));
        dialog.txtAutobackupPath()->setText(c.typed);
        // Has to exist before the click on OK, as it records the messages shown while it lives.
        ScopedMessageAnswers answers;
        dialog.cmdOK_Click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.closes);
        if (!c.neverMade.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(c.neverMade));
        // A refused path saves none of the three.
        EXPECT_EQ(stored()["Autobackup"], QString::fromLatin1(c.storedPath.isNull() ? "0" : "-1"));
        EXPECT_EQ(stored()["AutobackupInterval"],
                  QString::fromLatin1(c.storedPath.isNull() ? "5" : "1"));
        if (c.storedPath.isNull()) {
            // ASSERT, because last() needs a recorded message. A failure here ends the whole test,
            // not just this row.
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().prompt, c.why);
            EXPECT_EQ(stored()["AutobackupPath"], "'vorher'");
            // When the dialog stays open it must show the autobackup tab, where the path can be
            // corrected.
            if (!c.closes) {
                EXPECT_EQ(dialog.tabsOptions()->currentIndex(), 6);
            }
        } else {
            EXPECT_EQ(answers.count(), 0);
            EXPECT_EQ(stored()["AutobackupPath"], QStringLiteral("'") + c.storedPath + "'");
        }
    }
    // The probe file for a new name is gone again.
    EXPECT_FALSE(QFileInfo::exists(folder(QStringLiteral("Sicherungen/neu.ql9"))));
    // Unchecking writes off, 1 and an empty path.
    setLong("Autobackup", -1);
    // The last row was refused, so this dialog loads interval 5 and path vorher. Unchecking the
    // box has to turn them into 1 and an empty text.
    frmToolsOptions dialog;
    dialog.Load();
    dialog.tabsOptions()->setCurrentIndex(6);
    dialog.chkAutobackup()->click();
    dialog.cmdOK_Click();
    EXPECT_EQ(stored()["Autobackup"], "0");
    EXPECT_EQ(stored()["AutobackupInterval"], "1");
    EXPECT_EQ(stored()["AutobackupPath"], "''");
}

TEST_F(OptionsDialogTest, AConversionToAnUnknownAccountLoadsAsNever) {
    setLong("DTAConversionType", 2);
    setText("PostAccountNr", QStringLiteral("99-999-9"));
    frmToolsOptions dialog;
    dialog.Load();
    EXPECT_TRUE(dialog.optConvertDTA(0)->isChecked());
    // Falling back to "never" while loading does not count as a change, so the stored 2 and the
    // unknown account remain until something else is changed. The click below then makes OK write
    // 0 and an empty account.
    EXPECT_FALSE(dialog.cmdTake()->isEnabled());
    dialog.chkStartFormPayment()->click();
    dialog.cmdOK_Click();
    EXPECT_EQ(stored()["DTAConversionType"], "0");
    EXPECT_EQ(stored()["PostAccountNr"], "''");
    // A known account stays with its option.
    setLong("DTAConversionType", 2);
    // An account the combo box offers, so type 2 survives loading and the account is selected.
    setText("PostAccountNr", QStringLiteral("80-12345-6"));
    frmToolsOptions known;
    known.Load();
    EXPECT_TRUE(known.optConvertDTA(2)->isChecked());
    EXPECT_EQ(known.cbosPostAccountNr()->currentText(), QStringLiteral("80-12345-6"));
}

TEST_F(OptionsDialogTest, BrowseStartsInTheDataFolderAndTakesTheChosenFile) {
    // Stands in for the file dialog: it notes the folder and name it was given, then answers as if
    // the user had picked a file.
    class Answer : public CommonDialog {
    public:
        QString init;
        QString name;

    protected:
        bool choose(QWidget*, bool) override {
            // Both are copied first, because FileName also carries the answer back and is
            // overwritten next.
            init = InitDir;
            name = FileName;
            FileName = QStringLiteral("/tmp/gewaehlt.ql9");
            return true;
        }
    };
    auto owned = std::make_unique<Answer>();
    // The plain pointer is taken before the move, since owned is empty afterwards. The dialog
    // holds the object from then on, so answer may be read only while the dialog keeps it.
    Answer* answer = owned.get();
    frmToolsOptions dialog;
    dialog.setFileDialog(std::move(owned));
    dialog.Load();
    dialog.tabsOptions()->setCurrentIndex(6);
    dialog.chkAutobackup()->click();
    // The two trailing slashes must be gone from the start folder, and Quillora.ql9 is proposed as
    // the name because only a folder was typed.
    dialog.txtAutobackupPath()->setText(folder(QStringLiteral("Sicherungen//")));
    dialog.cmdBrowse_Click();
    EXPECT_EQ(answer->init, folder(QStringLiteral("Sicherungen")));
    EXPECT_EQ(answer->name, QStringLiteral("Quillora.ql9"));
    EXPECT_EQ(dialog.txtAutobackupPath()->text(), QStringLiteral("/tmp/gewaehlt.ql9"));
}
