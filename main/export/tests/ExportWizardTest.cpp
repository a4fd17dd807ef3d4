// The export wizard driven as a user would, offscreen: a payments run through its six steps to
// a text file, an ESR run through five, Cancel and the close box with a changed field
// selection, the write test on a read-only folder, the extension of a bare name, the payment
// selection step's lists, and screenshots of every step in German and French.

#include "AppError.h"
#include "CExport.h"
#include "ExportTestSupport.h"
#include "ExportWriter.h"
#include "FIoExportStep0.h"
#include "FIoExportStep1.h"
#include "FIoExportStep2.h"
#include "FIoExportStep3.h"
#include "FIoExportStep4.h"
#include "FIoExportStep5.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MExportQueries.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace {

// Entries are chosen by the file type they stand for, not by their place in the list.
void selectFileType(FIoExportStep2* step, int type) {
    // findData looks the type up in the item data and gives -1 for a type this list does not
    // offer. The box then has no current entry, so a test must choose only types its kind of
    // export lists.
    step->cboFileType()->setCurrentIndex(step->cboFileType()->findData(type));
}

QString storedList(const char* name) {
    QString value;
    try {
        if (!modRegistryApp::GetRegString(QStringLiteral("Options"), QString::fromLatin1(name),
                                          value))
            return QStringLiteral("<none>");
    } catch (const AppError&) {
        return QStringLiteral("<none>"); // no such value
    }
    return value;
}

// The ESR window as the wizard sees it: its account and file date boxes.
class EsrWindow : public QWidget {
public:
    EsrWindow(const QString& account, const QString& fileDate) {
        // The class has no accessors, so the window and its two boxes are told apart by object
        // name. The account and file date given here turn up again in the text of step 0 that the
        // ESR tests expect. The first item added to an empty combo box becomes the current one, so
        // nothing has to be selected.
        setObjectName(QStringLiteral("FESRManager"));
        auto* layout = new QVBoxLayout(this);
        auto* accounts = new QComboBox(this);
        accounts->setObjectName(QStringLiteral("cbosUserDebitors"));
        accounts->addItem(account);
        auto* dates = new QComboBox(this);
        dates->setObjectName(QStringLiteral("cbosFileDate"));
        dates->addItem(fileDate);
        layout->addWidget(accounts);
        layout->addWidget(dates);
    }
};

// Googletest builds a new fixture object for each test, so every test starts with its own database
// fixture and its own empty folder. The folder is removed with the object. The target path has no
// extension on purpose: the wizard has to add the one that belongs to the chosen file type.
class ExportWizard : public ::testing::Test {
protected:
    void SetUp() override { target = dir.filePath(QStringLiteral("zahlungen")); }

    // Runs the wizard; the scenario runs once its first window is shown.
    void run(int16_t type, std::function<void(CExport&)> scenario,
             std::shared_ptr<JetRecordset> records = nullptr, QWidget* parent = nullptr) {
        // Stands in as the calling window when a test brings none of its own. It is declared
        // before the wizard, so it outlives it.
        QWidget main;
        QWidget* caller = parent ? parent : &main;
        caller->show();
        CExport ex;
        bool ran = false;
        // The signal is connected before Execute because it is raised while Execute runs. The
        // whole scenario therefore plays inside that call, and each scenario has to end the wizard
        // itself by Cancel, the close box or a completed export.
        QObject::connect(&ex, &CExport::started, &ex, [&] {
            ran = true;
            EXPECT_FALSE(caller->isEnabled()) << "the caller stays disabled";
            scenario(ex);
        });
        // What follows relies on the wizard being over when Execute returns: the scenario has run,
        // the caller can be used again and no step window is left on the screen.
        ex.Execute(caller, type, records);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(caller->isEnabled());
        // Tests for visibility, not existence, because the wizard object is still alive here and
        // hidden step windows may still be among the top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->objectName().startsWith(QStringLiteral("FIoExportStep")) &&
                         w->isVisible())
                << w->objectName().toStdString();
    }

    // The step is the place in this run, counted from 1, not the number in the window's class
    // name. FIoExportStep2 is step 3 of 6 for payments, but step 2 of 5 for ESR credits. The text
    // is German, so it matches only while the German language is set.
    static QString caption(int step, int steps) {
        return QStringLiteral("Export-Assistent - Schritt %1 von %2").arg(step).arg(steps);
    }

    std::shared_ptr<JetRecordset> esrRecords(const QDate& date = QDate()) {
        std::shared_ptr<JetRecordset> rs;
        // EXPECT and not ASSERT, since the ASSERT macros return without a value and do not compile
        // in a function that returns one. After a failure the caller still gets whatever pointer
        // was set.
        EXPECT_TRUE(fixture.db.OpenRecordset(
            rs, MExportQueries::EsrExportQuery(1, 1, date, QStringLiteral("ESR_Id")), 2));
        return rs;
    }

    // Members are destroyed in reverse order, so the database fixture is the first to be built and
    // the last to go.
    exporttest::ExportFixture fixture;
    QTemporaryDir dir;
    QString target;
};

TEST_F(ExportWizard, PaymentsRunThroughSixStepsToATextFile) {
    // The stored form is the field numbers in export order, each followed by a comma, the last one
    // too. Step 3 must offer exactly these three as selected, and the file must have its columns
    // in this order.
    ASSERT_TRUE(modRegistryApp::SetRegString(
        QStringLiteral("Options"), QStringLiteral("ExportList"), QStringLiteral("12,29,28,")));
    ScopedMessageAnswers answers;
    run(CExport::intEXPORTTYPE_PAYMENTS, [&](CExport& ex) {
        FIoExportStep0* s0 = ex.frmIoExportStep0();
        // A failed ASSERT in a scenario leaves only the lambda. The test goes on after run() and
        // its later checks are still made.
        ASSERT_TRUE(s0->isVisible());
        EXPECT_EQ(s0->windowTitle(), caption(1, 6));
        EXPECT_TRUE(s0->optPayCurrent()->isChecked());
        EXPECT_TRUE(s0->optPayArchive()->isEnabled()) << "an administrator";
        EXPECT_FALSE(s0->cmdBack()->isEnabled());
        // click() runs the connected slots before it returns, so the next window can be checked
        // straight away without an event loop. On a disabled button it does nothing, and a Next
        // that is wrongly disabled shows up as the next step not being visible.
        s0->cmdNext()->click();

        FIoExportStep1* s1 = ex.frmIoExportStep1();
        ASSERT_TRUE(s1->isVisible());
        EXPECT_FALSE(s0->isVisible());
        EXPECT_EQ(s1->windowTitle(), caption(2, 6));
        EXPECT_EQ(s1->grdsPayments()->Rows(), 6);
        // Two rows chosen, the later one first: exported in that order.
        ListGrid* grid = s1->grdsPayments();
        // This refers to the wizard's own recordset pointer, not to a copy of the records. Moving
        // to a bookmark here moves the record position of the very recordset the wizard works
        // with.
        auto& rs = ex.recExport();
        QByteArray row3, row1;
        // The rows are found by PAY_Id because their place in the list depends on the sort order.
        // The bookmark is what ties a grid row to its record, and it is also what the selection is
        // made of.
        for (int r = 0; r < grid->Rows(); ++r) {
            rs->SetBookmark(grid->listModel()->bookmark(r));
            const long id = long(rs->Value(QStringLiteral("PAY_Id")).toLong());
            if (id == 3)
                row3 = grid->listModel()->bookmark(r);
            if (id == 1)
                row1 = grid->listModel()->bookmark(r);
        }
        // The grid may already have a row selected, so the selection is emptied first. Payment 3
        // is added before payment 1, which puts the amount 1234.55 ahead of 200.25 in the file
        // checked below.
        grid->SelBookmarksRemoveAll();
        grid->SelBookmarksAdd(row3);
        grid->SelBookmarksAdd(row1);
        s1->cmdNext()->click();

        FIoExportStep2* s2 = ex.frmIoExportStep2();
        EXPECT_EQ(s2->windowTitle(), caption(3, 6));
        EXPECT_EQ(s2->cboFileType()->count(), 6);
        EXPECT_EQ(s2->cboFileType()->currentText(), "SQLite 3: *.sqlite");
        selectFileType(s2, 5);
        s2->cmdNext()->click();

        FIoExportStep3* s3 = ex.frmIoExportStep3();
        ASSERT_TRUE(s3->isVisible());
        EXPECT_EQ(s3->windowTitle(), caption(4, 6));
        // The numbers work out as follows: 45 fields less the 2 client fields leave 43 on offer,
        // and with 3 of them selected 40 remain in the other list.
        EXPECT_EQ(s3->SelectedFields(), QList<int>({12, 29, 28}));
        // 45 fields, the client fields not offered with one client.
        EXPECT_EQ(s3->lstFieldsToSelect()->count(), 40);
        s3->cmdNext()->click();

        FIoExportStep4* s4 = ex.frmIoExportStep4();
        ASSERT_TRUE(s4->isVisible());
        EXPECT_EQ(s4->windowTitle(), caption(5, 6));
        EXPECT_EQ(s4->cboTextDelimiter()->currentIndex(), 0);
        // Entry 4 is the semicolon, as the separators in the written file show.
        EXPECT_EQ(s4->cboFieldDelimiter()->currentIndex(), 4);
        EXPECT_FALSE(s4->chkFixedFieldLength()->isChecked());
        // Entry 1 puts double quotes round every value, amounts and dates included. The ESR run
        // leaves this box at entry 0 and gets its values bare.
        s4->cboTextDelimiter()->setCurrentIndex(1);
        s4->cmdNext()->click();

        FIoExportStep5* s5 = ex.frmIoExportStep5();
        ASSERT_TRUE(s5->isVisible());
        EXPECT_EQ(s5->windowTitle(), caption(6, 6));
        EXPECT_FALSE(s5->cmdNext()->isEnabled());
        EXPECT_FALSE(s5->cmdExport()->isEnabled());
        // Export is enabled by the file name alone: the button is off while the box is empty and
        // on as soon as there is text in it.
        s5->txtFileName()->setText(target);
        EXPECT_TRUE(s5->cmdExport()->isEnabled());
        s5->cmdExport()->click();
        // The window can still be asked after the export. It reports the name really written, with
        // the extension added to the typed one, and the number of records, here the two chosen
        // payments.
        EXPECT_EQ(s5->strFileName(), target + ".txt");
        EXPECT_EQ(s5->lngRecordCount(), 2);
    });
    // Exactly one message means that no question came up on the way, such as the one about
    // overwriting a file.
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, "Export erfolgreich!");
    // The umlauts are expected as single bytes, FC and E4, so this type does not write UTF-8. A
    // hex escape in C++ takes in every hex digit that follows it; here the "r" and the "t" end it.
    // Splitting the literal is needed if a letter from a to f ever comes next.
    EXPECT_EQ(exporttest::readFile(target + ".txt"),
              QByteArray("\"Garage Z\xFCrichsee\";\"1234.55\";"
                         "\"02.04.2024\"\r\n\"Elektrizit\xE4tswerk\";"
                         "\"200.25\";\"05.03.2024\"\r\n"));
    EXPECT_FALSE(QFile::exists(target)) << "no file under the bare name";
    EXPECT_EQ(storedList("ExportList"), "12,29,28,") << "nothing changed, nothing stored";
}

TEST_F(ExportWizard, NoRowChosenExportsEveryRowAndTheFolderKeepsItsPoint) {
    ASSERT_TRUE(modRegistryApp::SetRegString(QStringLiteral("Options"),
                                             QStringLiteral("ExportList"), QStringLiteral("1,")));
    // The folder name has a point in it, while the file name has none. The extension must go on
    // the end of "v1.2/konten" and must not be taken as present because of the ".2" in the path.
    // The folder has to exist, as the export refuses a missing one.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("v1.2")));
    const QString name = dir.filePath(QStringLiteral("v1.2/konten"));
    ScopedMessageAnswers answers;
    run(CExport::intEXPORTTYPE_PAYMENTS, [&](CExport& ex) {
        ex.frmIoExportStep0()->cmdNext()->click();
        // An empty selection stands for the whole list, not for nothing, so all six payments are
        // expected in the file.
        ex.frmIoExportStep1()->grdsPayments()->SelBookmarksRemoveAll();
        ex.frmIoExportStep1()->cmdNext()->click();
        selectFileType(ex.frmIoExportStep2(), 6);
        ex.frmIoExportStep2()->cmdNext()->click();
        ex.frmIoExportStep3()->cmdNext()->click();
        ex.frmIoExportStep4()->cmdNext()->click();
        ex.frmIoExportStep5()->txtFileName()->setText(name);
        ex.frmIoExportStep5()->cmdExport()->click();
    });
    // Six payments, three of the postal and three of the bank accounts.
    EXPECT_EQ(exporttest::readFile(name + ".tx8").count("\r\n"), 6);
    // With field 1 alone each line is just the account number. The line end comes right after the
    // number, so the count also shows that the last field is followed by neither a separator nor a
    // quote.
    EXPECT_EQ(exporttest::readFile(name + ".tx8").count("80-12345-6\r\n"), 3);
}

TEST_F(ExportWizard, EsrRunThroughFiveSteps) {
    EsrWindow esr(QStringLiteral("80-12345-6 Postkonto"), QStringLiteral("01.03.2024"));
    ScopedMessageAnswers answers;
    // The test keeps its own reference to the records it hands over and closes them itself once
    // the run is over.
    auto records = esrRecords(QDate(2024, 3, 1));
    run(
        CExport::intEXPORTTYPE_ESR,
        [&](CExport& ex) {
            FIoExportStep0* s0 = ex.frmIoExportStep0();
            EXPECT_EQ(s0->windowTitle(), caption(1, 5));
            EXPECT_FALSE(s0->optPayCurrent()->isVisible());
            EXPECT_FALSE(s0->optPayArchive()->isVisible());
            EXPECT_EQ(s0->lblStep0()->text(), "Alle Zahlungseingänge des Kontos 80-12345-6 "
                                              "Postkonto aus der ESR-Datei vom 01.03.2024 werden "
                                              "exportiert.");
            // Next leads from step 0 straight to the file type: there is no payment selection for
            // credits, which is why this run has five steps and not six.
            s0->cmdNext()->click();
            FIoExportStep2* s2 = ex.frmIoExportStep2();
            ASSERT_TRUE(s2->isVisible());
            EXPECT_EQ(s2->windowTitle(), caption(2, 5));
            EXPECT_EQ(s2->cboFileType()->count(), 4) << "no Money formats for credits";
            selectFileType(s2, 5);
            s2->cmdNext()->click();
            FIoExportStep3* s3 = ex.frmIoExportStep3();
            EXPECT_EQ(s3->windowTitle(), caption(3, 5));
            // Every offered field: 26, the user field "Kunden-Nr." and no client fields.
            EXPECT_EQ(s3->lstFieldsSelected()->count(), 27);
            // No field list has been stored for ESR yet, so the step starts with every offered
            // field selected and nothing left to add.
            EXPECT_EQ(s3->lstFieldsToSelect()->count(), 0);
            EXPECT_FALSE(s3->cmdFieldUp()->isEnabled());
            EXPECT_FALSE(s3->cmdFieldDown()->isEnabled());
            // Only the user field and the amount.
            s3->lstFieldsSelected()->selectAll();
            s3->cmdRemoveFields()->click();
            // The fields are added one at a time because the export order is the order of adding:
            // "Kunden-Nr." is field 27 and "Betrag" field 18. Inside this loop the name caption
            // means the field's text and hides the fixture's function of the same name, which is
            // in reach again after it.
            for (const char* caption : {"Kunden-Nr.", "Betrag"}) {
                const auto found = s3->lstFieldsToSelect()->findItems(QString::fromUtf8(caption),
                                                                      Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1) << caption;
                // The add button takes what is marked, so old marks are cleared to move exactly
                // one field. The entry is looked up anew in each round because adding takes
                // entries out of this list.
                s3->lstFieldsToSelect()->clearSelection();
                found.first()->setSelected(true);
                s3->cmdAddFields()->click();
            }
            EXPECT_EQ(s3->SelectedFields(), QList<int>({27, 18}));
            s3->cmdNext()->click();
            EXPECT_EQ(ex.frmIoExportStep4()->windowTitle(), caption(4, 5));
            ex.frmIoExportStep4()->cmdNext()->click();
            FIoExportStep5* s5 = ex.frmIoExportStep5();
            EXPECT_EQ(s5->windowTitle(), caption(5, 5));
            // The window knows 31 fields although only 27 were offered in step 3. The names are
            // looked up by field number, so 27 gives the column behind "Kunden-Nr.", not the 27th
            // entry of a list on the screen.
            EXPECT_EQ(s5->intFieldCount(), 31);
            EXPECT_EQ(s5->ExportFieldNames().value(27), "ESR_KundenNr");
            s5->txtFileName()->setText(target);
            s5->cmdExport()->click();
        },
        records, &esr);
    EXPECT_EQ(exporttest::readFile(target + ".txt"), "123;150.25\r\n4711;75.00\r\n");
    // ESR exports keep their field list under a name of their own, so a changed selection here
    // leaves the one for payments untouched.
    EXPECT_EQ(storedList("ExportESRList"), "27,18,") << "changed and exported: stored";
    EXPECT_EQ(storedList("ExportList"), "<none>");
    records->Close();
}

TEST_F(ExportWizard, EsrEntryPointOpensTheCreditsOfTheAccount) {
    EsrWindow esr(QStringLiteral("80-12345-6"), QStringLiteral("alle"));
    ScopedMessageAnswers answers;
    bool ran = false;
    // The entry point runs its own wizard; the scenario follows its first window.
    ShownWindows shown([&](QWidget* w) {
        auto* s0 = qobject_cast<FIoExportStep0*>(w);
        // The callback gets other windows too, so all but step 0 are passed over. The flag is set
        // before the click, which keeps a second showing of step 0 from running the checks again.
        if (!s0 || ran)
            return;
        ran = true;
        EXPECT_EQ(s0->windowTitle(), caption(1, 5));
        // The comparison is exact, and both spaces before "werden" count. With "alle" as the file
        // date the words about the ESR file do not appear.
        EXPECT_EQ(s0->lblStep0()->text(),
                  "Alle Zahlungseingänge des Kontos 80-12345-6  werden exportiert.");
        s0->cmdCancel()->click();
    });
    CExport::ExportEsrCredits(&esr, 1, QDate(), QStringLiteral("ESR_Id"));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(esr.isEnabled());
}

TEST_F(ExportWizard, EsrRecordsWithoutRowsEndAtOnce) {
    EsrWindow esr(QStringLiteral("80-12345-6"), QStringLiteral("05.05.2024"));
    esr.show();
    ScopedMessageAnswers answers;
    auto records = esrRecords(QDate(2024, 5, 5));
    // The wizard is driven directly here because run() demands that the started signal has come,
    // and with no records it must not come. The caller has to be usable again on this early way
    // out as well.
    CExport ex;
    bool started = false;
    QObject::connect(&ex, &CExport::started, [&] { started = true; });
    ex.Execute(&esr, CExport::intEXPORTTYPE_ESR, records);
    EXPECT_FALSE(started);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, "Es gibt keine Daten zum exportieren!");
    EXPECT_TRUE(esr.isEnabled());
}

TEST_F(ExportWizard, CancelStoresNoFieldSelectionTheCloseBoxDoes) {
    for (const bool closeBox : {false, true}) {
        // The list is written anew for each pass, so both start from 1,2,3 whatever the pass
        // before has stored.
        ASSERT_TRUE(modRegistryApp::SetRegString(
            QStringLiteral("Options"), QStringLiteral("ExportList"), QStringLiteral("1,2,3,")));
        ScopedMessageAnswers answers;
        run(CExport::intEXPORTTYPE_PAYMENTS, [&](CExport& ex) {
            ex.frmIoExportStep0()->cmdNext()->click();
            ex.frmIoExportStep1()->cmdNext()->click();
            ex.frmIoExportStep2()->cmdNext()->click();
            FIoExportStep3* s3 = ex.frmIoExportStep3();
            // The third field one up.
            s3->lstFieldsSelected()->item(2)->setSelected(true);
            // NoUpdate moves the current row without touching the selection, so the third field
            // stays marked as the only one. Moving it up turns 1,2,3 into 1,3,2.
            s3->lstFieldsSelected()->setCurrentRow(2, QItemSelectionModel::NoUpdate);
            s3->cmdFieldUp()->click();
            EXPECT_EQ(s3->SelectedFields(), QList<int>({1, 3, 2}));
            s3->cmdNext()->click(); // Access: on to the last step, no delimiters
            EXPECT_TRUE(ex.frmIoExportStep5()->isVisible());
            // In both passes the selection is changed and nothing is exported, so the way of
            // leaving is the only difference. Cancel must keep "1,2,3," and the close box must
            // store "1,3,2,".
            if (closeBox)
                ex.frmIoExportStep5()->close();
            else
                ex.frmIoExportStep5()->cmdCancel()->click();
        });
        EXPECT_EQ(answers.count(), 0) << "no question";
        EXPECT_EQ(storedList("ExportList"), closeBox ? "1,3,2," : "1,2,3,") << closeBox;
    }
}

TEST_F(ExportWizard, ReadOnlyFolderGivesTheMappedMessage) {
    QString folder;
    QTemporaryDir locked;
    // Permission bits do not stop root from creating files, so taking away the write permission
    // proves nothing there and another folder is needed.
    if (::geteuid() == 0) {
        folder = QStringLiteral("/sys"); // refuses new files even to root
    } else {
        folder = locked.path();
        // Read and execute without write: the folder can still be listed and entered, but no file
        // can be created in it. The failure is thus the write test's and not that of a missing
        // folder.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    ScopedMessageAnswers answers;
    run(CExport::intEXPORTTYPE_PAYMENTS, [&](CExport& ex) {
        ex.frmIoExportStep0()->cmdNext()->click();
        ex.frmIoExportStep1()->cmdNext()->click();
        selectFileType(ex.frmIoExportStep2(), 5);
        ex.frmIoExportStep2()->cmdNext()->click();
        ex.frmIoExportStep3()->cmdNext()->click();
        ex.frmIoExportStep4()->cmdNext()->click();
        FIoExportStep5* s5 = ex.frmIoExportStep5();
        s5->txtFileName()->setText(folder + QStringLiteral("/export.txt"));
        s5->cmdExport()->click();
        // The requests add up over the whole scenario, and the fixed positions below depend on it.
        // The first try gives 0 and 1, the missing folder is reported at 2 and the overwrite
        // question comes at 4. A message more or less in an earlier try shifts the later ones.
        ASSERT_EQ(answers.count(), 2);
        EXPECT_EQ(answers.requests()[0].prompt,
                  "Der Datenträger ist schreibgeschützt. Bitte entfernen Sie den Schreibschutz.");
        EXPECT_EQ(answers.requests()[1].prompt, "Export abgebrochen!");
        EXPECT_TRUE(s5->isVisible()) << "the window stays for another try";
        EXPECT_TRUE(s5->cmdExport()->isEnabled());
        EXPECT_TRUE(s5->cmdBack()->isEnabled());
        EXPECT_FALSE(s5->prbExport()->isVisible());
        // Another try into a missing folder: the message says the folder is missing.
        s5->txtFileName()->setText(dir.filePath(QStringLiteral("fehlt/export")));
        s5->cmdExport()->click();
        // The typed name had no extension, yet the message names "export.txt": the extension is
        // added before the folder is checked.
        EXPECT_EQ(answers.requests()[2].prompt,
                  "Der Ordner für " + dir.filePath(QStringLiteral("fehlt/export.txt")) +
                      " existiert nicht. Bitte wählen Sie einen vorhandenen Ordner; es wurde "
                      "nichts geschrieben.");
        // An existing file the user keeps: "No" leaves it as it was.
        const QString existing = dir.filePath(QStringLiteral("alt.txt"));
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alt");
        f.close();
        // The answer has to be queued before the click, because the question is asked and answered
        // while click() is still running.
        answers.queue(MQLGlobal::vbNo);
        s5->txtFileName()->setText(existing);
        s5->cmdExport()->click();
        EXPECT_EQ(answers.requests()[4].prompt,
                  QStringLiteral("Wollen sie die Datei %1 überschreiben?").arg(existing));
        EXPECT_EQ(answers.last().prompt, "Export abgebrochen!");
        EXPECT_EQ(exporttest::readFile(existing), "alt");
        s5->cmdCancel()->click();
    });
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/export.txt")));
}

TEST_F(ExportWizard, CancelAndCloseBoxDuringTheRun) {
    for (const bool closeBox : {false, true}) {
        ScopedMessageAnswers answers;
        const QString file = target + QStringLiteral(".txt");
        run(CExport::intEXPORTTYPE_PAYMENTS, [&](CExport& ex) {
            ex.frmIoExportStep0()->cmdNext()->click();
            ex.frmIoExportStep1()->cmdNext()->click();
            selectFileType(ex.frmIoExportStep2(), 5);
            ex.frmIoExportStep2()->cmdNext()->click();
            ex.frmIoExportStep3()->cmdNext()->click();
            ex.frmIoExportStep4()->cmdNext()->click();
            FIoExportStep5* s5 = ex.frmIoExportStep5();
            s5->txtFileName()->setText(file);
            // The first time the run lets the window handle events, the user stops it.
            QTimer::singleShot(0, [&] {
                // The zero timer can fire only when events are handled, and the click on Export
                // below does not return before the run is over. These checks are therefore made in
                // the middle of the export, when the progress bar shows and Back and the file name
                // are locked.
                EXPECT_TRUE(s5->Exporting());
                EXPECT_TRUE(s5->prbExport()->isVisible());
                EXPECT_FALSE(s5->cmdBack()->isEnabled());
                EXPECT_FALSE(s5->txtFileName()->isEnabled());
                if (closeBox)
                    s5->close();
                else
                    s5->cmdCancel()->click();
            });
            s5->cmdExport()->click();
            // A stopped run must leave no half-written file behind.
            EXPECT_FALSE(QFile::exists(file));
            // The close box stops the run and ends the wizard without a message, so this pass is
            // done. Cancel during a run ends only the run: it reports the abort and leaves the
            // window open with its controls enabled. The timer fires only once, so the second
            // export is not stopped.
            if (closeBox) {
                EXPECT_FALSE(s5->isVisible()) << "the run stopped, then the window closed";
                EXPECT_EQ(answers.count(), 0);
                return;
            }
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().prompt, "Export abgebrochen!");
            EXPECT_TRUE(s5->isVisible());
            EXPECT_FALSE(s5->prbExport()->isVisible());
            EXPECT_TRUE(s5->txtFileName()->isEnabled());
            // Another try starts afresh and completes.
            s5->cmdExport()->click();
            EXPECT_EQ(answers.last().prompt, "Export erfolgreich!");
            EXPECT_TRUE(QFile::exists(file));
        });
        // Without this the next pass would find the file from this one, be asked about overwriting
        // it and fail the check that a stopped run leaves no file.
        QFile::remove(file);
    }
}

TEST_F(ExportWizard, OrderOfTheStepsByFileType) {
    ScopedMessageAnswers answers;
    run(CExport::intEXPORTTYPE_PAYMENTS, [&](CExport& ex) {
        ex.frmIoExportStep0()->cmdNext()->click();
        ex.frmIoExportStep1()->cmdNext()->click();
        FIoExportStep2* s2 = ex.frmIoExportStep2();
        FIoExportStep5* s5 = ex.frmIoExportStep5();
        // Each case names the window expected right after the file type. Types 7 and 8 go straight
        // to the last step; 4 and 0 still choose fields but pass over the delimiters.
        const struct {
            int type;
            ExportStepWindow* afterType;
        } cases[] = {{7, s5}, {8, s5}, {4, ex.frmIoExportStep3()}, {0, ex.frmIoExportStep3()}};
        for (const auto& c : cases) {
            selectFileType(s2, c.type);
            s2->cmdNext()->click();
            EXPECT_TRUE(c.afterType->isVisible()) << c.type;
            if (c.afterType == ex.frmIoExportStep3()) {
                ex.frmIoExportStep3()->cmdNext()->click();
                EXPECT_TRUE(s5->isVisible()) << "Access and dBase skip the delimiters";
                // Types 4 and 0 both leave this name in the box and then go back, so the check
                // after the loop shows that leaving and re-entering the step does not clear it.
                s5->txtFileName()->setText(QStringLiteral("bleibt.dbf"));
                s5->cmdBack()->click();
                EXPECT_TRUE(ex.frmIoExportStep3()->isVisible());
                ex.frmIoExportStep3()->cmdBack()->click();
            } else {
                // The numbering does not follow the skipped steps. The last window stays 6 of 6
                // although it comes straight after step 3 of 6, and Back returns to the window the
                // user came from.
                EXPECT_EQ(s5->windowTitle(), caption(6, 6));
                s5->cmdBack()->click();
            }
            EXPECT_TRUE(s2->isVisible()) << c.type;
        }
        EXPECT_EQ(s5->txtFileName()->text(), "bleibt.dbf") << "the typed name is kept";
        // Without a field delimiter only fixed lengths separate the fields.
        FIoExportStep4* s4 = ex.frmIoExportStep4();
        // With entry 0 the check box is set and locked. Choosing a delimiter again only unlocks it
        // and leaves it checked, so the user has to switch fixed lengths off. The step is hidden
        // at this point; its boxes react all the same.
        s4->cboFieldDelimiter()->setCurrentIndex(0);
        EXPECT_TRUE(s4->chkFixedFieldLength()->isChecked());
        EXPECT_FALSE(s4->chkFixedFieldLength()->isEnabled());
        s4->cboFieldDelimiter()->setCurrentIndex(3);
        EXPECT_TRUE(s4->chkFixedFieldLength()->isChecked());
        EXPECT_TRUE(s4->chkFixedFieldLength()->isEnabled());
        s2->cmdCancel()->click();
    });
}

TEST_F(ExportWizard, EscapeOnTheLastStepBrowsesForTheFile) {
    ScopedMessageAnswers answers;
    const QString chosen = dir.filePath(QStringLiteral("money.ofc"));
    run(CExport::intEXPORTTYPE_PAYMENTS, [&](CExport& ex) {
        ex.frmIoExportStep0()->cmdNext()->click();
        ex.frmIoExportStep1()->cmdNext()->click();
        selectFileType(ex.frmIoExportStep2(), 7);
        ex.frmIoExportStep2()->cmdNext()->click();
        FIoExportStep5* s5 = ex.frmIoExportStep5();
        ASSERT_TRUE(s5->isVisible());
        s5->txtFileName()->setText(QStringLiteral("abc"));
        // Escape opens the file dialog; cancelled with no earlier choice, the box empties.
        std::function<void(QFileDialog*)> answer = [&](QFileDialog* d) {
            // The filter shown in the dialog follows the file type chosen in step 2, here 7 with
            // the extension .ofc.
            EXPECT_TRUE(d->nameFilters().first().endsWith("(*.ofc)"));
            d->reject();
        };
        // One watcher serves all three dialogs below: it calls whatever function the variable
        // holds at that moment, so each step only assigns a new answer. The answer must be in
        // place before the dialog opens, since the key press or click returns only after the
        // dialog has closed.
        ShownWindows browse([&](QWidget* w) {
            if (auto* d = qobject_cast<QFileDialog*>(w)) {
                EXPECT_EQ(d, s5->dlgBrowse());
                answer(d);
            }
        });
        QTest::keyClick(s5, Qt::Key_Escape);
        EXPECT_TRUE(s5->isVisible()) << "Escape does not end the wizard here";
        EXPECT_EQ(s5->txtFileName()->text(), "");
        EXPECT_FALSE(s5->cmdExport()->isEnabled());
        answer = [&](QFileDialog* d) {
            // Typed into the dialog's name box, which has the focus.
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(chosen);
            // accept is protected in QFileDialog, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(d, "accept");
        };
        s5->cmdBrowse()->click();
        EXPECT_EQ(s5->txtFileName()->text(), chosen);
        EXPECT_TRUE(s5->cmdExport()->isEnabled());
        // Cancelled now, the earlier choice stays.
        answer = [](QFileDialog* d) { d->reject(); };
        QTest::keyClick(s5, Qt::Key_Escape);
        EXPECT_EQ(s5->txtFileName()->text(), chosen);
        // The chosen payments go into a statement file, and the wizard ends.
        s5->cmdExport()->click();
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt, "Export erfolgreich!");
        const QByteArray ofc = exporttest::readFile(chosen);
        EXPECT_TRUE(ofc.startsWith("<OFC>\r\n<DTD>2\r\n<CPAGE>1252\r\n<ACCTSTMT>\r\n"));
        EXPECT_TRUE(ofc.endsWith("</STMTRS>\r\n</ACCTSTMT>\r\n</OFC>\r\n"));
    });
}

TEST_F(ExportWizard, ClientFieldsWithSeveralClients) {
    // Set before the run, because the client count decides which fields step 3 offers: 45 with
    // several clients, 43 with one.
    modGlobal::SetClientCount(2);
    ScopedMessageAnswers answers;
    run(CExport::intEXPORTTYPE_PAYMENTS, [&](CExport& ex) {
        ex.frmIoExportStep0()->cmdNext()->click();
        ex.frmIoExportStep1()->cmdNext()->click();
        ex.frmIoExportStep2()->cmdNext()->click();
        FIoExportStep3* s3 = ex.frmIoExportStep3();
        EXPECT_EQ(s3->SelectedFields().size(), 45) << "first use: every offered field";
        // Reset leaves the client fields available.
        s3->cmdResetFields()->click();
        EXPECT_EQ(s3->SelectedFields().size(), 43);
        EXPECT_EQ(s3->lstFieldsToSelect()->count(), 2);
        s3->cmdCancel()->click();
    });
    EXPECT_EQ(storedList("ExportList"), "<none>") << "Cancel after Reset stores nothing";
}

class ExportSelection : public ExportWizard {
protected:
    // The ids are sorted, so the result says which payments are listed and not in what order.
    // Without an open recordset the list is empty. The record position is left on the last row
    // read.
    static QList<long> listed(CExport& ex) {
        ListGrid* grid = ex.frmIoExportStep1()->grdsPayments();
        auto& rs = ex.recExport();
        QList<long> ids;
        for (int r = 0; rs && r < grid->Rows(); ++r) {
            rs->SetBookmark(grid->listModel()->bookmark(r));
            ids << long(rs->Value(QStringLiteral("PAY_Id")).toLong());
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Unlike listed(), this keeps the order of the selection, which is the order of export.
    static QList<long> chosen(CExport& ex) {
        auto& rs = ex.recExport();
        QList<long> ids;
        for (const QByteArray& b : ex.frmIoExportStep1()->SelectedBookmarks()) {
            rs->SetBookmark(b);
            ids << long(rs->Value(QStringLiteral("PAY_Id")).toLong());
        }
        return ids;
    }
};

TEST_F(ExportSelection, CurrentArchivedAndKindsOfAccount) {
    ScopedMessageAnswers answers;
    run(CExport::intEXPORTTYPE_PAYMENTS, [&](CExport& ex) {
        FIoExportStep0* s0 = ex.frmIoExportStep0();
        FIoExportStep1* s1 = ex.frmIoExportStep1();
        s0->cmdNext()->click();
        EXPECT_EQ(listed(ex), QList<long>({1, 2, 3, 4, 5, 6}));
        s1->optPayBank()->click();
        EXPECT_EQ(listed(ex), QList<long>({3, 4, 6}));
        s1->optPayPost()->click();
        EXPECT_EQ(listed(ex), QList<long>({1, 2, 5}));
        s1->cmdBack()->click();
        s0->optPayArchive()->click();
        s0->cmdNext()->click();
        EXPECT_TRUE(s1->ArchiveFlag());
        // Step 1 still has the postal accounts chosen from before, so of the two archived payments
        // only 502 is listed. Going back and changing the source does not reset the kind of
        // account.
        EXPECT_EQ(listed(ex), QList<long>({502}));
        s1->optPayAll()->click();
        EXPECT_EQ(listed(ex), QList<long>({501, 502}));
        s1->optPayBank()->click();
        EXPECT_EQ(listed(ex), QList<long>({501}));
        // The field step follows: no account balance fields for archived payments.
        s1->cmdNext()->click();
        ex.frmIoExportStep2()->cmdNext()->click();
        // With no stored list every offered field starts out selected, so the selection can stand
        // for the offer. The count is 43 less the balance fields 8 and 9, which makes 41.
        const QList<int> offered = ex.frmIoExportStep3()->SelectedFields();
        EXPECT_FALSE(offered.contains(8));
        EXPECT_FALSE(offered.contains(9));
        EXPECT_EQ(offered.size(), 41);
        ex.frmIoExportStep3()->cmdCancel()->click();
    });
}

TEST_F(ExportSelection, DoubleClickShowsThePaymentReadOnly) {
    ScopedMessageAnswers answers;
    run(CExport::intEXPORTTYPE_PAYMENTS, [&](CExport& ex) {
        ex.frmIoExportStep0()->cmdNext()->click();
        FIoExportStep1* s1 = ex.frmIoExportStep1();
        ListGrid* grid = s1->grdsPayments();
        QString shown;
        bool waited = false;
        ShownWindows windows([&](QWidget* modal) {
            // Only the first modal window is taken, and it is closed at once so that the double
            // click can return. Its class name and the state of step 1 have to be read here, while
            // it is still open.
            if (modal->isModal() && shown.isEmpty()) {
                shown = modal->metaObject()->className();
                waited = !s1->isEnabled();
                modal->close();
            }
        });
        emit grid->doubleClicked(grid->listModel()->index(0, 0));
        EXPECT_EQ(shown, "FPayFrame");
        EXPECT_TRUE(waited);
        EXPECT_TRUE(s1->isEnabled());
        s1->cmdCancel()->click();
    });
}

TEST_F(ExportSelection, FilterButtonFollowsTheSavedFilter) {
    ScopedMessageAnswers answers;
    run(CExport::intEXPORTTYPE_PAYMENTS, [&](CExport& ex) {
        ex.frmIoExportStep0()->cmdNext()->click();
        FIoExportStep1* s1 = ex.frmIoExportStep1();
        EXPECT_FALSE(s1->tolFilter()->isEnabled()) << "no filter values";
        // The layout dialog's filter: bank transfers only.
        s1->gridView()->SetFilterString(QStringLiteral("FilterPAY_Type"), QStringLiteral("7"));
        s1->gridView()->SetFilter(1); // defined, but off
        // The filter was set on the view directly and not through the button, so the button is
        // brought up to date before its state is checked.
        s1->UpdateFilterButton();
        EXPECT_TRUE(s1->tolFilter()->isEnabled());
        EXPECT_FALSE(s1->tolFilter()->isChecked());
        s1->tolFilter()->trigger();
        EXPECT_TRUE(s1->tolFilter()->isChecked());
        // The filter keeps only payments of type 7. Payment 6 drops out although it belongs to a
        // bank account, which tells this filter from the choice of account kind.
        EXPECT_EQ(listed(ex), QList<long>({3, 4}));
        EXPECT_EQ(s1->SelectedBookmarks().size(), 1) << "the current row after a requery";
        s1->tolFilter()->trigger();
        EXPECT_FALSE(s1->tolFilter()->isChecked());
        EXPECT_EQ(listed(ex), QList<long>({1, 2, 3, 4, 5, 6}));
        // Bank accounts with the filter on; nothing for postal accounts.
        s1->tolFilter()->trigger();
        s1->optPayPost()->click();
        // Both conditions apply together: the filter leaves 3 and 4, the postal accounts have 1, 2
        // and 5, and no payment is in both. Next is locked on an empty list, so "no row chosen
        // means all rows" is never applied to no rows at all.
        EXPECT_EQ(listed(ex), QList<long>());
        EXPECT_FALSE(s1->cmdNext()->isEnabled()) << "nothing to export";
        s1->cmdCancel()->click();
    });
}

TEST_F(ExportSelection, NoArchiveForUsersWhoAreNotAdministrators) {
    // Set before the run, since step 0 is already checked as it first appears.
    modGlobal::SetCurrentUserIsAdministrator(false);
    ScopedMessageAnswers answers;
    run(CExport::intEXPORTTYPE_PAYMENTS, [&](CExport& ex) {
        EXPECT_FALSE(ex.frmIoExportStep0()->optPayArchive()->isEnabled());
        EXPECT_TRUE(ex.frmIoExportStep0()->optPayCurrent()->isChecked());
        ex.frmIoExportStep0()->cmdCancel()->click();
    });
}

TEST_F(ExportSelection, OrderedSelectionIsKeptAcrossAResort) {
    ScopedMessageAnswers answers;
    run(CExport::intEXPORTTYPE_PAYMENTS, [&](CExport& ex) {
        ex.frmIoExportStep0()->cmdNext()->click();
        FIoExportStep1* s1 = ex.frmIoExportStep1();
        ListGrid* grid = s1->grdsPayments();
        auto& rs = ex.recExport();
        QList<QByteArray> pick;
        // FindFirst moves the record position to the payment, and the bookmark is read from there.
        // The ids are out of order on purpose, so that a selection rebuilt in list order would be
        // noticed.
        for (long id : {5, 2, 6}) {
            rs->FindFirst(QStringLiteral("PAY_Id = %1").arg(id));
            pick << rs->Bookmark();
        }
        grid->SelBookmarksRemoveAll();
        // The current row is the middle pick, payment 2, neither the first nor the last selected.
        // A sort that sets the current row from either end of the selection would fail below.
        grid->SetCurrentBookmark(pick[1]);
        grid->SelBookmarksAddMany(pick);
        EXPECT_EQ(chosen(ex), QList<long>({5, 2, 6}));
        // Sort by amount (column 4), then once more the other way.
        for (int click = 0; click < 2; ++click) {
            emit grid->horizontalHeader()->sectionClicked(4);
            EXPECT_EQ(chosen(ex), QList<long>({5, 2, 6})) << click;
            rs->SetBookmark(grid->Bookmark());
            EXPECT_EQ(rs->Value(QStringLiteral("PAY_Id")).toLong(), 2) << "current row kept";
        }
        // The order of the list did change.
        rs->SetBookmark(grid->listModel()->bookmark(0));
        // After two sorts by amount one end of the range is on top. Either end is accepted, so the
        // test does not depend on which direction the first click sorts in.
        const long first = long(rs->Value(QStringLiteral("PAY_Id")).toLong());
        EXPECT_TRUE(first == 3 || first == 6) << first;
        ex.frmIoExportStep1()->cmdCancel()->click();
    });
}

TEST_F(ExportWizard, ScreenshotsOfEveryStepInGermanAndFrench) {
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    const struct {
        int16_t language;
        const char* letter;
        const char* title;
    } languages[] = {{modResourceString::LanguageGerman, "D", "Schritt 1 von 6"},
                     {modResourceString::LanguageFrench, "F", "Étape 1 de 6"}};
    for (const auto& l : languages) {
        // Both settings are made before the wizard is created, so its windows come up in this
        // language; the first title is checked for it.
        modResourceString::SetLanguage(l.language);
        modRegistryApp::SetLanguageSetting(l.language);
        ScopedMessageAnswers answers;
        run(CExport::intEXPORTTYPE_PAYMENTS, [&](CExport& ex) {
            auto shoot = [&](ExportStepWindow* w, int step) {
                // Lets pending layout and paint events run, so the picture shows the finished
                // window. The files are named by step and language, for example
                // FIoExportStep2F.png.
                QApplication::processEvents();
                EXPECT_TRUE(w->isVisible()) << step;
                EXPECT_TRUE(
                    w->grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/FIoExportStep%1%2.png")
                                       .arg(step)
                                       .arg(QString::fromLatin1(l.letter))));
            };
            EXPECT_TRUE(ex.frmIoExportStep0()->windowTitle().endsWith(QString::fromUtf8(l.title)));
            shoot(ex.frmIoExportStep0(), 0);
            ex.frmIoExportStep0()->cmdNext()->click();
            shoot(ex.frmIoExportStep1(), 1);
            ex.frmIoExportStep1()->cmdNext()->click();
            // A text type is chosen because only the text types pass through the delimiter step;
            // with the default type step 4 would never be shown.
            selectFileType(ex.frmIoExportStep2(), 5);
            shoot(ex.frmIoExportStep2(), 2);
            ex.frmIoExportStep2()->cmdNext()->click();
            shoot(ex.frmIoExportStep3(), 3);
            ex.frmIoExportStep3()->cmdNext()->click();
            shoot(ex.frmIoExportStep4(), 4);
            ex.frmIoExportStep4()->cmdNext()->click();
            ex.frmIoExportStep5()->txtFileName()->setText(target);
            shoot(ex.frmIoExportStep5(), 5);
            ex.frmIoExportStep5()->cmdCancel()->click();
        });
    }
    // The language is global to the program, and other tests compare German texts, so it is put
    // back.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    modRegistryApp::SetLanguageSetting(modResourceString::LanguageGerman);
}

} // namespace

namespace {

TEST_F(ExportWizard, EveryFileTypeWritesItsFileWithItsExtension) {
    const struct {
        int type;
        const char* extension;
        QByteArray start;
    } cases[] = {
        {ExportFileType::Access20, ".sqlite", "SQLite format 3"},
        {ExportFileType::Dbase, ".dbf", "\x03"},
        {ExportFileType::TextAnsi, ".txt", ""},
        {ExportFileType::TextPc8, ".tx8", ""},
        {ExportFileType::MoneyOfc, ".ofc", "<OFC>\r\n"},
        {ExportFileType::MoneyQif, ".qif", "!Type:Bank\r\n"},
    };
    for (const auto& c : cases) {
        // Adds the extension to every failure message in this round, as the same checks run for
        // each type.
        SCOPED_TRACE(c.extension);
        ScopedMessageAnswers answers;
        const QString typed = dir.filePath(QStringLiteral("alle"));
        run(CExport::intEXPORTTYPE_PAYMENTS, [&](CExport& ex) {
            ex.frmIoExportStep0()->cmdNext()->click();
            ex.frmIoExportStep1()->cmdNext()->click();
            selectFileType(ex.frmIoExportStep2(), c.type);
            EXPECT_EQ(ex.frmIoExportStep2()->FileType(), c.type);
            ex.frmIoExportStep2()->cmdNext()->click();
            // The two visibility checks follow whichever way the type takes: the text types pass
            // through steps 3 and 4, the database types through step 3 only, and the Money types
            // through neither.
            if (ex.frmIoExportStep3()->isVisible())
                ex.frmIoExportStep3()->cmdNext()->click();
            if (ex.frmIoExportStep4()->isVisible())
                ex.frmIoExportStep4()->cmdNext()->click();
            FIoExportStep5* s5 = ex.frmIoExportStep5();
            ASSERT_TRUE(s5->isVisible());
            s5->txtFileName()->setText(typed);
            s5->cmdExport()->click();
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().prompt, "Export erfolgreich!");
        });
        const QString file = typed + QString::fromLatin1(c.extension);
        const QByteArray bytes = exporttest::readFile(file);
        EXPECT_TRUE(bytes.startsWith(c.start)) << bytes.left(20).toStdString();
        EXPECT_GT(bytes.size(), 20);
        QFile::remove(file);
        // Once the expected file is removed the folder must be empty. This catches a file under
        // the bare name and any working file left behind, and it gives the next type a clean start
        // under the same typed name.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
}

} // namespace
