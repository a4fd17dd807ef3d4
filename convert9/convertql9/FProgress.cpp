/*
 * Runs a database conversion inside a modal progress dialog and reports the outcome as a number: 1
 * for done, 3 for stopped or failed. Execute opens the dialog, whose first showing queues
 * RunConversion on the event loop; that empties and compacts the new database, runs one of two
 * step sequences chosen by version, and then finishes or aborts. The work happens on the GUI
 * thread, so events are pumped between steps, and a close request seen there is recorded in
 * m_result. The conversion state is shared by reference with the step object, so a client id set
 * in an early step serves the later ones.
 */
#include "FProgress.h"

#include "AppError.h"
#include "CMigrateCitronia.h"
#include "ConversionError.h"
#include "ConvertText.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "SqliteStatement.h"
#include "clsDatabase.h"
#include "clsMousePointer.h"
#include "clsUpdateClearingNr.h"
#include "frmAbort.h"
#include "frmSelectClient.h"
#include "frmSuccess.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <sqlite3.h>

namespace ConvertQL9 {

namespace {

QString text(int number) {
    return ConvertText::GetText(number);
}

// Fills the count into the text's %1 placeholder: a text "%1 payments" with count 5 gives "5
// payments". A text without %1 comes back unchanged, and an absent text stays empty.
QString withCount(int number, long count) {
    return text(number).replace(QStringLiteral("%1"), QString::number(count));
}

// Looks only in the schema table of main, so a table that exists just in the attached old database
// does not count. The name is bound as a parameter and compared without regard to ASCII case; a
// returned row means the table exists.
bool hasTable(clsDatabase& db, const QString& table) {
    SqliteStatement st(db.Database()->handle(),
                       QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND "
                                      "name = ? COLLATE NOCASE"));
    st.bindText(1, table);
    return st.step();
}

} // namespace

FProgress::FProgress(ConversionState& state, QWidget* parent)
    : QDialog(parent), m_state(state), m_steps(state) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    lblTitle = new QLabel(this);
    lblTableName = new QLabel(this);
    aniCopy = new QProgressBar(this);
    // Minimum and maximum both 0 turn the bar into a busy indicator, since the length of the work
    // is not known beforehand.
    aniCopy->setRange(0, 0);
    aniCopy->setTextVisible(false);
    QFont bold = lblTableName->font();
    bold.setBold(true);
    lblTableName->setFont(bold);
    layout->addWidget(lblTitle);
    layout->addWidget(lblTableName);
    layout->addSpacing(6);
    layout->addWidget(aniCopy);
    // Integer division gives a fixed window of 287 by 164 pixels.
    setFixedSize(4305 / 15, 2460 / 15);
    // Loading the window.
    lblTableName->clear();
    setWindowTitle(text(15));
    lblTableName->setText(text(16));
    lblTitle->clear();
    // The step object knows nothing of this window; it reports the table it works on through this
    // callback, which writes the name into the label. An error message later reads the same label
    // to say where the run stopped.
    m_steps.ShowTableName = [this](const QString& table) { ShowTableName(table); };
}

FProgress::~FProgress() = default;

// Blocks in exec() until an ending calls done(). The value returned is m_result and not the
// dialog's own result code, because each ending passes 0 to done(). The fields are reset first so
// that the next showing starts a new run.
int FProgress::Execute(bool vblnMigrateToCitronia) {
    clsMousePointer::Instance().Hourglass();
    m_result = 2;
    m_migrate = vblnMigrateToCitronia;
    m_firstActivation = true;
    clsMousePointer::Instance().Default();
    exec();
    return m_result;
}

void FProgress::ShowTableName(const QString& vstrTableName) {
    lblTableName->setText(vstrTableName);
    // Paints at once: the step that follows keeps the event loop busy, so an ordinary update would
    // show only after the table is finished.
    lblTableName->repaint();
}

void FProgress::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can receive further show events after being hidden; the flag lets just the first
    // one per Execute start a run.
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    // Started from the event loop once the window is on screen.
    QTimer::singleShot(0, this, [this] {
        repaint();
        RunConversion();
    });
}

// While a run is going the window stays open in every case. In restore mode the request is dropped
// altogether; otherwise m_result becomes 3 and the run closes the window itself. With no run
// active the close goes through, also with result 3.
void FProgress::closeEvent(QCloseEvent* event) {
    if (m_state.restoreMode && m_running) {
        event->ignore();
        return;
    }
    m_result = 3;
    if (m_running) {
        // The run notices the request before its next step and ends itself.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Lets the window repaint and a waiting close request reach closeEvent. Since this can re-enter
// the dialog's handlers, it is called between pieces of work and not within one.
void FProgress::yield() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Skips the body once the run is aborted, unless always is set. StepFinished is emitted either
// way, so a listener sees the full sequence of numbers even when the bodies are skipped. The yield
// comes last, so a close request made during this step is known before the next one tests for it.
void FProgress::step(int number, const std::function<void()>& body, bool always) {
    if (always || !aborted())
        body();
    emit StepFinished(number);
    yield();
}

// Every path out of here must clear m_running, or closeEvent would go on refusing to close the
// window. Database errors from the steps end up in the two handlers below, which show the message
// and end with result 3.
void FProgress::RunConversion() {
    m_running = true;
    try {
        MLog::WriteLog(QStringLiteral("Converting from ") + m_state.versionTag);
        clsMousePointer::Instance().Hourglass();
        if (!EmptyNewDatabase()) {
            // Cleared before deciding what to do, because outside restore mode a failed
            // preparation leaves the window open and the user must be able to close it.
            m_running = false;
            clsMousePointer::Instance().Default();
            // In restore mode nobody may close the window: the run ends here instead.
            if (m_state.restoreMode || aborted()) {
                m_result = 3;
                done(0);
            }
            return;
        }
        lblTitle->setText(text(44));
        if (m_state.versionTag < VersionTag::V76)
            olderBranch();
        else
            clientBranch();
        if (aborted())
            abortEnding();
        else
            commonEnding();
    } catch (const AppError& e) {
        m_running = false;
        clsMousePointer::Instance().Default();
        // The text receives the table name last shown as %1 and the error number as %2; the
        // description follows after a blank line.
        MQLGlobal::ShowMessage(text(30),
                               text(39).replace(QStringLiteral("%1"), lblTableName->text())
                                       .replace(QStringLiteral("%2"), QString::number(e.Number)) +
                                   QStringLiteral("\r\n\r\n") + e.Description,
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        m_result = 3;
        done(0);
    } catch (const JetError& e) {
        m_running = false;
        clsMousePointer::Instance().Default();
        MQLGlobal::ShowMessage(text(30),
                               text(39).replace(QStringLiteral("%1"), lblTableName->text())
                                       .replace(QStringLiteral("%2"), QString::number(e.Number)) +
                                   QStringLiteral("\r\n\r\n") + e.Description,
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        m_result = 3;
        done(0);
    }
    m_running = false;
}

// Prepares the new database: rows are deleted table by table, then the file is compacted and the
// old database attached again. Returns false when the run was aborted, when a file operation
// failed, or on an exception; RunConversion then starts no conversion step.
bool FProgress::EmptyNewDatabase() {
    lblTitle->setText(text(45));
    yield();
    // Dependent tables come before those they refer to: SubOrders before Orders, ControlItem
    // before Control, Debitors before Contracts. A table added here needs its place in that order.
    for (const char* table :
         {"Payments", "PmntTemplates", "Signatures", "SubOrders", "Orders", "BookingTexts",
          "SortCriterias", "Creditors", "Authorisations", "ESRPayments", "ESRInfo", "Debitors",
          "Users", "Contracts", "ControlItem", "Control", "Archive", "SADArchive"}) {
        if (aborted())
            break;
        // The creditors' further beneficiaries hang on the creditors that are replaced here;
        // left in place they would stop the creditors from being emptied.
        if (qstrcmp(table, "Creditors") == 0 &&
            hasTable(*m_state.newDatabase, QStringLiteral("Beneficiaries"))) {
            m_steps.DeleteTable(QStringLiteral("Beneficiaries"));
            yield();
        }
        m_steps.DeleteTable(QString::fromLatin1(table));
        yield();
    }
    if (aborted())
        return false;
    clsDatabase& db = *m_state.newDatabase;
    try {
        lblTitle->setText(text(43));
        lblTableName->clear();
        // The path is taken before detaching, as it is needed to attach the same file again after
        // the new database has been reopened.
        const QString oldPath = m_state.oldDatabase->DatabaseName();
        ConversionSteps::DetachOld(db);
        // The chain stops at the first failure, and failed holds the number of the text for it: 35
        // for closing, 36 for compacting, 42 for reopening or attaching. Zero means all went well.
        // Compacting needs the database closed, so the order is fixed.
        int failed = 0;
        if (!db.CloseDataBase())
            failed = 35;
        else if (!db.Compact())
            failed = 36;
        else if (!db.OpenDatabase(true, false, true))
            failed = 42;
        // What failed, naming the files, after the step's own words.
        QString why = failed == 36 || failed == 42 ? db.LastErrorDescription() : QString();
        if (!failed && !ConversionSteps::AttachOld(db, oldPath, &why))
            failed = 42;
        if (failed) {
            clsMousePointer::Instance().Default();
            QString words = text(failed);
            if (!why.isEmpty())
                words += QStringLiteral("\n\n") + why;
            MQLGlobal::ShowMessage(text(30), words, MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
            return false;
        }
        return true;
    } catch (const std::exception&) {
        clsMousePointer::Instance().Default();
        return false;
    }
}

// Versions 7.0 and 7.5: one client, whose data get the new database's own client.
void FProgress::olderBranch() {
    clsDatabase& n = *m_state.newDatabase;
    // Evaluated when a step calls it and not here: step 1 runs GetClientId first, and the later
    // steps must see the id as it stands then.
    const auto client = [this] { return QString::number(m_state.clientId); };
    step(
        1, [&] { m_steps.GetClientId(); }, true);
    step(2, [&] {
        // The videotex settings have no place in a database without the videotex service;
        // they stay in the old file, which the conversion never changes.
        if (hasTable(n, QStringLiteral("VIRENTAL")))
            m_steps.UpdateTable(QStringLiteral("VIRENTAL"), QStringLiteral("VRN_ClientId"));
        else
            MLog::WriteLog(QStringLiteral("VIRENTAL not converted: the new database has no "
                                          "videotex settings"));
    });
    step(3,
         [&] { m_steps.UpdateTable(QStringLiteral("Telekurs"), QStringLiteral("DTA_ClientID")); });
    step(4, [&] {
        m_steps.ProcesssTableChangeOneField(QStringLiteral("Control"), QString(), QString(),
                                            QStringLiteral("CTR_ClientId"), client());
    });
    // Runs after Control has been filled in step 4, because the items are tied to the control id
    // fetched here. The body is entered even after an abort, but then copies nothing.
    step(
        5,
        [&] {
            const long control = m_steps.GetControlId();
            if (!aborted())
                m_steps.ProcesssTableChangeOneField(QStringLiteral("ControlItem"), QString(),
                                                    QString(), QStringLiteral("CTI_ControlId"),
                                                    QString::number(control));
        },
        true);
    // ZIP and Banks are not among the tables emptied by EmptyNewDatabase, so each is cleared right
    // before its own copy; otherwise old rows would mix with those already there.
    step(6, [&] {
        n.Execute(QStringLiteral("DELETE FROM ZIP;"));
        m_steps.ProcessTable(QStringLiteral("ZIP"));
    });
    step(
        7,
        [&] {
            // The offset moves the old contract numbers to a new range. With an offset of 100, the
            // expression reads Contracts.CON_Id+100 and contract 3 becomes 103.
            m_contractOffset = m_steps.GetNewContractId();
            if (!aborted())
                m_steps.ProcesssTableChangeOneField(
                    QStringLiteral("Contracts"), QStringLiteral("CON_ClientId"),
                    QStringLiteral("CON_Id"), QStringLiteral("CON_Id"),
                    QStringLiteral("Contracts.CON_Id+%1").arg(m_contractOffset));
        },
        true);
    step(8, [&] {
        n.Execute(QStringLiteral("DELETE FROM Banks;"));
        m_steps.ProcessTable(QStringLiteral("Banks"));
    });
    // Debtors must get the same offset as the contracts, so this has to follow step 7: with offset
    // 100, a debtor of contract 3 then points to 103.
    step(9, [&] {
        m_steps.ProcesssTableChangeOneField(
            QStringLiteral("Debitors"), QStringLiteral("DEB_ClientId"),
            QStringLiteral("DEB_ContractId"), QStringLiteral("DEB_ContractId"),
            QStringLiteral("Debitors.DEB_ContractId+%1").arg(m_contractOffset));
    });
    step(
        10, [&] { m_steps.ProcessESRInfoBefore81(); }, true);
    step(11, [&] {
        m_steps.ProcesssTableChangeOneField(QStringLiteral("Creditors"), QString(), QString(),
                                            QStringLiteral("CRE_ClientId"), client());
    });
    step(12, [&] {
        m_steps.ProcesssCurrencies();
        m_steps.ProcesssCountries();
    });
    step(13, [&] {
        m_steps.ProcesssTableChangeOneField(QStringLiteral("BookingTexts"), QString(), QString(),
                                            QStringLiteral("BOK_ClientId"), client());
        m_steps.ProcesssTableChangeOneField(QStringLiteral("SortCriterias"), QString(), QString(),
                                            QStringLiteral("SCT_ClientId"), client());
    });
    step(14, [&] {
        m_steps.ProcesssTableChangeOneField(
            QStringLiteral("Orders"), QStringLiteral("ORD_ClientId"),
            QStringLiteral("ORD_DTAFileName"), QStringLiteral("ORD_Filename"));
    });
    // Filling goes the opposite way to emptying: orders first, then suborders, and the payments
    // that carry a suborder id in step 18.
    step(15, [&] { m_steps.ProcessSubOrders(); });
    // The update works on the rows just copied, so it has to come second. The archive and payment
    // steps follow the same pattern.
    step(16, [&] {
        m_steps.ProcesssTableChangeOneField(QStringLiteral("PmntTemplates"), QString(), QString(),
                                            QStringLiteral("PTM_ClientId"), client());
        m_steps.UpdatePaymentTemplates();
    });
    step(17, [&] {
        m_steps.ProcesssTableChangeOneField(QStringLiteral("Archive"), QStringLiteral("CLI_Id"),
                                            QStringLiteral("ORD_DTAFileName"),
                                            QStringLiteral("ORD_Filename"));
        m_steps.UpdateArchive();
    });
    step(18, [&] {
        m_steps.ProcesssTableChangeOneField(QStringLiteral("Payments"), QString(),
                                            QStringLiteral("PAY_OrderId"),
                                            QStringLiteral("PAY_SubOrderId"));
        m_steps.UpdatePayments();
    });
    step(19, [&] { m_steps.DeleteVirentalRecords(); });
}

// Versions 7.6 and later: one client of the old database becomes client 1.
void FProgress::clientBranch() {
    clsDatabase& n = *m_state.newDatabase;
    // Passes one column name for all three column arguments and the constant 1 as the new value,
    // so whichever old client was chosen, its rows belong to client 1 afterwards. That matches the
    // single Clients row inserted in step 1.
    const auto byClient = [this](const char* table, const char* column) {
        const QString c = QString::fromLatin1(column);
        m_steps.ProcesssTableChangeOneField(QString::fromLatin1(table), c, c, c,
                                            QStringLiteral("1"));
    };
    step(
        1,
        [&] {
            if (!aborted())
                m_steps.DeleteTable(QStringLiteral("Clients"));
            n.Execute(QStringLiteral("INSERT INTO Clients VALUES (1,'QUILLORA','',1,'')"),
                      Variant(int64_t(128)));
        },
        true);
    // With fewer than two clients there is nothing to choose and the id is 1. Otherwise the user
    // picks one; any answer but 1 sets m_result to 3, which leads to the abort ending. This must
    // precede the table copies, which depend on the chosen client.
    step(2, [&] {
        const long clients = m_steps.CountOldClients();
        if (clients < 2) {
            m_state.clientId = 1;
            return;
        }
        long chosen = m_state.clientId;
        frmSelectClient choice(*m_state.oldDatabase, chosen, this);
        // The normal pointer is shown while the user chooses, and the hourglass returns for the
        // remaining steps.
        clsMousePointer::Instance().Default();
        if (choice.Execute(0, true) == 1)
            m_state.clientId = chosen;
        else
            m_result = 3;
        clsMousePointer::Instance().Hourglass();
    });
    step(3, [&] { byClient("Telekurs", "DTA_ClientId"); });
    step(4, [&] { byClient("Control", "CTR_ClientId"); });
    // Copied without a changed field: unlike the older branch, no new control id is put into the
    // items here.
    step(5, [&] { m_steps.ProcessTable(QStringLiteral("ControlItem")); });
    step(6, [&] {
        n.Execute(QStringLiteral("DELETE FROM ZIP;"));
        m_steps.ProcessTable(QStringLiteral("ZIP"));
    });
    // Only the client column changes. The contract numbers are kept, so the debtors in step 9 need
    // no offset.
    step(7, [&] { byClient("Contracts", "CON_ClientId"); });
    step(8, [&] {
        n.Execute(QStringLiteral("DELETE FROM Banks;"));
        m_steps.ProcessTable(QStringLiteral("Banks"));
    });
    step(9, [&] { byClient("Debitors", "DEB_ClientId"); });
    step(10, [&] { byClient("Creditors", "CRE_ClientId"); });
    step(11, [&] {
        m_steps.ProcesssCurrencies();
        m_steps.ProcesssCountries();
    });
    step(12, [&] {
        byClient("BookingTexts", "BOK_ClientId");
        byClient("SortCriterias", "SCT_ClientId");
    });
    step(13, [&] { byClient("Orders", "ORD_ClientId"); });
    step(14, [&] { m_steps.ProcessTable(QStringLiteral("SubOrders")); });
    step(15, [&] {
        byClient("PmntTemplates", "PTM_ClientId");
        m_steps.UpdatePaymentTemplates();
    });
    step(16, [&] {
        m_steps.ProcesssTableChangeOneField(QStringLiteral("Archive"), QStringLiteral("CLI_Id"),
                                            QStringLiteral("CLI_Id"), QStringLiteral("CLI_Id"),
                                            QStringLiteral("1"));
    });
    step(17, [&] {
        m_steps.ProcesssTableChangeOneField(QStringLiteral("Payments"), QString(),
                                            QStringLiteral("PAY_Bookable"),
                                            QStringLiteral("PAY_IsBookable"));
    });
    // Follows the copying of the payments in step 17, since it changes the copied rows: a payment
    // with state 2 gets state 1, and other states stay as they are.
    step(
        18,
        [&] {
            n.Execute(QStringLiteral("UPDATE Payments SET PAY_State=1 WHERE PAY_State = 2"),
                      Variant(int64_t(128)));
        },
        true);
    // Version 7.6 uses the same ESR routine as the older branch. Later versions use the other one
    // and then have payments and archive updated, so those updates run after the ESR data are in.
    step(19, [&] {
        if (m_state.versionTag == VersionTag::V76) {
            m_steps.ProcessESRInfoBefore81();
        } else {
            m_steps.ProcessESRInfo();
            m_steps.UpdatePayments();
            m_steps.UpdateArchive();
        }
    });
    step(20, [&] {
        if (m_state.versionTag == VersionTag::V76)
            m_steps.DeleteVirentalRecords();
    });
}

// Finishes the new database first, puts it in place next, and tells the user last. Only then does
// done() release Execute.
void FProgress::commonEnding() {
    yield();
    // Created before the update so that the counts can be handed over while the update object
    // still exists; it is shown much later, after the replacement.
    frmSuccess success(this);
    {
        clsUpdateClearingNr update;
        // Lets a close request reach into the update: the callback only ever sets the flag to true
        // and never clears a value set elsewhere.
        update.Abort = [this](bool& rblnAborted) {
            if (aborted())
                rblnAborted = true;
        };
        ShowTableName(QStringLiteral("Banks"));
        update.Update(*m_state.newDatabase, QString());
        success.mlAdded = update.AddedClearingNumber();
        success.mlDeleted = update.DeletedClearingNumber();
        success.mlUpdated = update.UpdatedClearingNumber();
        success.mlInvalidated = update.InvalidedClearingNumber();
    }
    // Old databases hold IBANs in groups and in small letters; the converted one holds them
    // as the program stores them, or lookups by account would miss them.
    m_steps.PlainStoredIBANs();
    // The postal contracts are migrated in the working copy, before it takes the current
    // database's place: the current database is converted with its migration or not at all,
    // however the process ends. Its report follows the announcement of success.
    if (m_migrate && m_state.newDatabase && m_state.newDatabase->Database())
        MigrateToCitronia();
    // Success is announced only once the converted database has taken the current one's
    // place; a replacement that failed has told so and ends the run as stopped.
    if (m_state.replaceCurrent && !m_state.replaceCurrent()) {
        // Reached only when a replacement function is set and returns false. With none set, the
        // run goes on to announce success.
        m_running = false;
        m_result = 3;
        done(0);
        return;
    }
    hide();
    clsMousePointer::Instance().Default();
    // Cleared before the success window opens its own event loop, as from here on there is no run
    // left to protect.
    m_running = false;
    success.Execute(m_state.versionTag);
    // Filled only by a completed migration, and emptied after showing so that a later Execute on
    // the same object cannot repeat it.
    if (!m_migrationReport.isEmpty()) {
        MQLGlobal::ShowMessage(text(33), m_migrationReport, MQLGlobal::vbInformation,
                               MQLGlobal::vbOKOnly);
        m_migrationReport.clear();
    }
    // A close request recorded during the last part keeps its 3; otherwise the result becomes 1.
    if (m_result != 3)
        m_result = 1;
    clsMousePointer::Instance().Default();
    done(0);
}

// Counterpart of commonEnding for a stopped run: it skips the clearing number update, the
// migration and the replacement of the current database.
void FProgress::abortEnding() {
    m_running = false;
    hide();
    clsMousePointer::Instance().Default();
    frmAbort(this).Execute();
    m_result = 3;
    done(0);
}

// Each array holds total, deleted and modified, in that order, though the modified line is printed
// before the deleted one. Payments {5, 1, 2} with templates {0, 0, 0} give text 56, an empty line,
// text 58 with 5, text 53 with 2, and text 47.
QString FProgress::MigrationReport(const std::array<long, 3>& payments,
                                   const std::array<long, 3>& templates) {
    QStringList lines{text(56)};
    const auto block = [&](const std::array<long, 3>& c, int one, int many, int modOne, int modMany,
                           int delOne, int delMany) {
        // A group with a total of 0 is left out whole, including its empty line.
        if (c[0] <= 0)
            return;
        lines << QString();
        // One and many have separate texts, as the wording differs between singular and plural in
        // the languages; the singular text takes no number. A count of zero modified or deleted
        // adds no line.
        lines << (c[0] == 1 ? text(one) : withCount(many, c[0]));
        if (c[2] == 1)
            lines << text(modOne);
        else if (c[2] >= 2)
            lines << withCount(modMany, c[2]);
        if (c[1] == 1)
            lines << text(delOne);
        else if (c[1] >= 2)
            lines << withCount(delMany, c[1]);
    };
    block(payments, 57, 58, 52, 53, 47, 48);
    block(templates, 59, 60, 54, 55, 49, 50);
    return lines.join(QStringLiteral("\r\n"));
}

// Works on the new database before it replaces the current one. Returns true only when the
// migration reported 0; the summary is then stored for commonEnding and not shown here.
bool FProgress::MigrateToCitronia() {
    ShowTableName(QStringLiteral("Migrate to Citronia"));
    clsMousePointer::Instance().Hourglass();
    CMigrateCitronia migrate(*m_state.newDatabase);
    MQLGlobal::ShowMessage(text(33), text(32), MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
    aniCopy->show();
    if (!migrate.CanMigrate(0)) {
        clsMousePointer::Instance().Default();
        hide();
        MQLGlobal::ShowMessage(text(33), text(46), MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
        return false;
    }
    long r = 1;
    try {
        r = migrate.Migration(0);
    } catch (const std::exception&) {
        return false;
    }
    // A result other than 0 is itself the number shown in text 51.
    if (r != 0) {
        clsMousePointer::Instance().Default();
        hide();
        MQLGlobal::ShowMessage(text(30), withCount(51, r), MQLGlobal::vbCritical,
                               MQLGlobal::vbOKOnly);
        return false;
    }
    hide();
    clsMousePointer::Instance().Default();
    // Index 0 holds the payment counts and index 1 the template counts. They are turned into text
    // now because the migrate object ends with this method.
    m_migrationReport =
        MigrationReport({migrate.Total(0), migrate.Deleted(0), migrate.Modified(0)},
                        {migrate.Total(1), migrate.Deleted(1), migrate.Modified(1)});
    return true;
}

} // namespace ConvertQL9
