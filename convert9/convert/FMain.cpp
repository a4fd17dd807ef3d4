/*
 * Shows the window in which the user picks an old database, and starts its conversion. The first
 * show proposes a file through FindOldDatabase, and Browse lets the user choose another; either
 * way the path lives only in txtFile, which the later steps read. Start then runs in a fixed
 * order: GetDatabaseVersion inspects the old file and has the user confirm it, CountRecords looks
 * for rows in the new database and asks again if there are some, and only then is the conversion
 * object created and called by name. An empty version or a false from these two steps ends the
 * attempt and leaves the window open.
 */
#include "FMain.h"

#include "AppError.h"
#include "CMain.h"
#include "CMainComponent.h"
#include "ComRuntime.h"
#include "ConvertText.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "OldDatabaseCheck.h"
#include "OldDatabaseReadWindow.h"
#include "SqliteStatement.h"
#include "clsDatabase.h"
#include "clsMousePointer.h"
#include "modRegistryApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <memory>

namespace {

const QString MachineRoot = QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\");

QString text(int number) {
    return ConvertText::GetText(number);
}

// Empty when no database name is registered; existingFile takes an empty folder as nowhere to
// look.
QString currentDatabaseFolder() {
    const QString name =
        modRegistryApp::GetDatabaseName(QString(), MachineRoot, HKEY_LOCAL_MACHINE).trimmed();
    return name.isEmpty() ? QString() : QFileInfo(name).absolutePath();
}

// The existing file of that name in the folder; letter case is not significant, as on the
// file systems the old databases came from.
QString existingFile(const QString& folder, const QString& name) {
    // QDir takes an empty path as the working directory, so without this test an unknown folder
    // would turn up files from wherever the program was started.
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.absoluteFilePath(entry);
    return {};
}

// Puts the normal pointer back first, because Start sets the hourglass before the checks that end
// here. replace() leaves a text without %1 as it is, so messages with and without an argument
// share this path.
int critical(int message, const QString& argument = {}) {
    clsMousePointer::Instance().Default();
    return MQLGlobal::ShowMessage(text(30), text(message).replace(QStringLiteral("%1"), argument),
                                  MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
}

} // namespace

FMain::FMain(QWidget* parent) : QWidget(parent) {
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    // Closing only hides the window; whoever created it still has to delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The hourglass stays until the first showEvent has searched for the old database.
    clsMousePointer::Instance().Hourglass();
    auto* layout = new QVBoxLayout(this);
    lblTitle = new QLabel(text(12), this);
    lblTitle->setWordWrap(true);
    layout->addWidget(lblTitle);
    layout->addSpacing(8);
    lblFile = new QLabel(text(10), this);
    layout->addWidget(lblFile);
    auto* fileRow = new QHBoxLayout;
    txtFile = new QLineEdit(this);
    txtFile->setMinimumWidth(340);
    cmdBrowse = new QPushButton(text(2), this);
    fileRow->addWidget(txtFile, 1);
    fileRow->addWidget(cmdBrowse);
    layout->addLayout(fileRow);
    layout->addSpacing(8);
    lblHint = new QLabel(text(11), this);
    lblHint->setWordWrap(true);
    QFont bold = lblHint->font();
    bold.setBold(true);
    lblHint->setFont(bold);
    layout->addWidget(lblHint);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdStart = new QPushButton(text(8), this);
    cmdAbort = new QPushButton(text(3), this);
    cmdStart->setDefault(true);
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdAbort);
    layout->addLayout(buttons);
    setWindowTitle(text(9));
    lblFile->setBuddy(txtFile);
    connect(cmdBrowse, &QPushButton::clicked, this, &FMain::Browse);
    connect(cmdStart, &QPushButton::clicked, this, &FMain::Start);
    connect(cmdAbort, &QPushButton::clicked, this, &QWidget::close);
    setMinimumWidth(520);
}

// Returns at once; everything after it is driven by the event loop.
void FMain::Execute() {
    show();
}

QString FMain::programFolder() const {
    return QCoreApplication::applicationDirPath();
}

void FMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window can be shown more than once, for example after being minimised. Only the first time
    // may fill the field, or a path the user has chosen would be overwritten.
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    txtFile->setText(FindOldDatabase(programFolder(), currentDatabaseFolder()));
    clsMousePointer::Instance().Default();
}

// Returns the full path of the first match, or the pattern "*.mdb" when there is none.
QString FMain::FindOldDatabase(const QString& vstrProgramFolder,
                               const QString& vstrDatabaseFolder) {
    const QString folderA = vstrProgramFolder.isEmpty()
                                ? QString()
                                : QDir(vstrProgramFolder).filePath(QStringLiteral("Database"));
    // The current database may carry one of the old names; it is never proposed.
    const QString current =
        QFileInfo(
            modRegistryApp::GetDatabaseName(QString(), MachineRoot, HKEY_LOCAL_MACHINE).trimmed())
            .canonicalFilePath();
    // The name counts before the folder: QUILLY81.MDB in the database folder is proposed ahead of
    // QUILLY80.MDB in the program's Database folder. Only for the same name does the program's
    // folder come first.
    for (const char* name :
         {"QUILLY81.MDB", "QUILLY80.MDB", "QUILLY76.MDB", "QUILLY75.MDB", "QUILLORA.MDB"}) {
        for (const QString& folder : {folderA, vstrDatabaseFolder}) {
            const QString found = existingFile(folder, QString::fromLatin1(name));
            // Canonical paths are compared so that the current database is recognised through a
            // symbolic link too. The canonical path is empty when that file does not exist, and
            // then nothing has to be excluded.
            if (!found.isEmpty() &&
                (current.isEmpty() || QFileInfo(found).canonicalFilePath() != current))
                return found;
        }
    }
    // Has no folder part, so Browse opens in the current database's folder with this pattern as
    // the name.
    return QStringLiteral("*.mdb");
}

bool FMain::chooseFile(const QString& vstrFolder, const QString& vstrFileName,
                       const QString& vstrFilter, QString& rstrChosen) {
    // "text|patterns" as the file dialog's "text (patterns)".
    const QStringList parts = vstrFilter.split(u'|');
    // "Databases|*.mdb" becomes "Databases (*.mdb)". A text that already contains the pattern is
    // kept, so the pattern is not shown twice.
    QString filter = parts.value(0);
    if (parts.size() > 1 && !filter.contains(parts[1]))
        filter += QStringLiteral(" (%1)").arg(parts[1]);
    QFileDialog dialog(this, windowTitle(), vstrFolder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.selectFile(vstrFileName);
    // On cancel rstrChosen stays untouched, and Browse leaves the field as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    rstrChosen = dialog.selectedFiles().first();
    return true;
}

void FMain::Browse() {
    const QString current = txtFile->text();
    // Both separators count, as a typed path may be in Windows form: "C:\old\QUILLY80.MDB" is cut
    // at 6 into the folder "C:\old" and the name "QUILLY80.MDB".
    const int cut = std::max(current.lastIndexOf(u'/'), current.lastIndexOf(u'\\'));
    const QString folder = cut < 0 ? currentDatabaseFolder() : current.left(cut);
    QString name = cut < 0 ? current : current.mid(cut + 1);
    // A path that ends in a separator has no name part.
    if (name.isEmpty())
        name = QStringLiteral("*.mdb");
    QString chosen;
    if (chooseFile(folder, name, text(31), chosen))
        txtFile->setText(chosen);
}

// Returns the version text to convert from, or an empty string when the file is refused or the
// user cancels. The user has seen a message or the question by then, so Start adds none of its
// own.
QString FMain::GetDatabaseVersion() {
    const QString path = txtFile->text();
    OldDatabaseReadWindow reading(this);
    const auto check = OldDatabaseCheck::Inspect(path, reading.Progress());
    // Hidden before any of the messages below, which would otherwise appear while the progress
    // window is still up.
    reading.hide();
    if (check.outcome == OldDatabaseCheck::Outcome::CannotOpen) {
        MLog::WriteLog(QStringLiteral("Old database cannot be opened: ") + path +
                       QStringLiteral(": ") + check.why);
        critical(105, path);
        return {};
    }
    if (check.outcome == OldDatabaseCheck::Outcome::Damaged) {
        MLog::WriteLog(QStringLiteral("Damaged old database: ") + check.why);
        critical(102, path);
        return {};
    }
    if (check.outcome == OldDatabaseCheck::Outcome::InUse) {
        MLog::WriteLog(QStringLiteral("Old database in use: ") + path + QStringLiteral(": ") +
                       check.why);
        critical(108, path);
        return {};
    }
    if (check.outcome == OldDatabaseCheck::Outcome::NoWorkingCopy) {
        MLog::WriteLog(QStringLiteral("Old database cannot be copied: ") + path +
                       QStringLiteral(": ") + check.why);
        clsMousePointer::Instance().Default();
        // This text is built from the copy error and not from a message number, so critical()
        // cannot show it and the pointer is reset separately above.
        MQLGlobal::ShowMessage(text(30), OldDatabaseCheck::NoWorkingCopyText(path, check.copyError),
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        return {};
    }
    if (check.outcome == OldDatabaseCheck::Outcome::NotOldDatabase) {
        MLog::WriteLog(QStringLiteral("Not an old database: ") + path + QStringLiteral(": ") +
                       check.why);
        critical(100, path);
        return {};
    }
    using Kind = OldDatabaseCheck::DataVersionReading::Kind;
    const auto version = OldDatabaseCheck::ReadDataVersion(check.dataVersion);
    if (version.kind == Kind::Current) {
        MQLGlobal::ShowMessage(text(30), text(67), MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        return {};
    }
    if (version.kind == Kind::Unknown) {
        MLog::WriteLog(
            QStringLiteral("Unknown data version %1 of %2").arg(check.dataVersion, path));
        clsMousePointer::Instance().Default();
        // arg() with several arguments replaces in one pass, so a "%2" inside the path is not
        // taken for a placeholder.
        MQLGlobal::ShowMessage(text(30), text(106).arg(path, check.dataVersion),
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        return {};
    }
    // A version between two known ones: the user learns which it is converted as.
    QString question = text(38).arg(version.versionText, path);
    if (version.kind == Kind::Between)
        question = text(107).arg(path, check.dataVersion, version.versionText) +
                   QStringLiteral("\n\n") + question;
    const int answer = MQLGlobal::ShowMessage(windowTitle(), question, MQLGlobal::vbInformation,
                                              MQLGlobal::vbOKCancel);
    // The result is the known version the file is converted as, not the raw data version, which
    // matters for one that lies between two known ones. Cancel gives the same empty string as a
    // refusal.
    return answer == MQLGlobal::vbOK ? version.versionText : QString();
}

// Returns true when the conversion may go ahead: the counted tables hold nothing, or the user
// accepts that they do.
bool FMain::CountRecords() {
    std::unique_ptr<clsDatabase> db;
    // On success db has to be filled, as it is used right below without a further test.
    if (!GetDbPassword(db, QString())) {
        critical(41);
        return false;
    }
    if (!db->OpenDatabase(true, false, true)) {
        critical(42);
        return false;
    }
    bool empty = false;
    try {
        // Table and column for each count. COUNT of a column skips NULLs, so the column named here
        // decides which rows are seen.
        static const char* const counted[][2] = {{"Archive", "PAY_Id"},
                                                 {"Authorisations", "AUT_DebitorId"},
                                                 {"BookingTexts", "BOK_Id"},
                                                 {"Contracts", "CON_Id"},
                                                 {"Control", "CTR_Id"},
                                                 {"ControlItem", "CTI_Id"},
                                                 {"Creditors", "CRE_Id"},
                                                 {"Debitors", "DEB_Id"},
                                                 {"Orders", "ORD_Id"},
                                                 {"Payments", "PAY_Id"},
                                                 {"PmntTemplates", "PTM_Id"},
                                                 {"SADArchive", "SAD_DueDate"},
                                                 {"Signatures", "SIG_PaymentId"},
                                                 {"SortCriterias", "SCT_Id"},
                                                 {"SubOrders", "SOD_Id"},
                                                 {"Users", "USR_Id"}};
        QStringList parts;
        // The last pair gives SELECT COUNT(USR_Id) AS CountRecord, 'Users' AS TableName FROM
        // Users. Joined by UNION ALL, the statement returns one row per table.
        for (const auto& t : counted)
            parts << QStringLiteral("SELECT COUNT(%2) AS CountRecord, '%1' AS TableName FROM %1")
                         .arg(QLatin1String(t[0]), QLatin1String(t[1]));
        SqliteStatement st(db->Database()->handle(), parts.join(QStringLiteral(" UNION ALL ")));
        // Set only once the statement exists; an error while stepping sets it back to false in the
        // handler.
        empty = true;
        while (st.step())
            if (sqlite3_column_int64(st.get(), 0) != 0) {
                // One filled table settles it, so the remaining counts are not fetched.
                empty = false;
                break;
            }
    } catch (const JetError& e) {
        // Rows that cannot be counted may be there: the user is asked as for a filled one.
        MLog::WriteLog(QStringLiteral("Counting the new database's rows failed: ") + e.Description);
        empty = false;
    }
    // st has left its scope with the try block, so the connection is closed after the statement on
    // it is gone. Closing before the question also means the database is not held open while the
    // user decides.
    db->CloseDataBase();
    if (empty)
        return true;
    // Cancel is the second button and thus the default: pressing Enter without reading does not
    // start a conversion into a filled database.
    return MQLGlobal::ShowMessage(windowTitle(), text(40),
                                  MQLGlobal::vbExclamation | MQLGlobal::vbDefaultButton2,
                                  MQLGlobal::vbOKCancel) == MQLGlobal::vbOK;
}

void FMain::Start() {
    clsMousePointer::Instance().Hourglass();
    const QString version = GetDatabaseVersion();
    // The order matters: the new database is opened only after the old file has been accepted.
    if (version.isEmpty() || !CountRecords()) {
        clsMousePointer::Instance().Default();
        return;
    }
    // Keeps a click that is handled during the conversion from starting a second one or closing
    // the window.
    cmdStart->setEnabled(false);
    cmdAbort->setEnabled(false);
    try {
        // The conversion object is destroyed on leaving the try block, so it is gone before the
        // error message or close() below.
        std::unique_ptr<QObject> conversion(ComRuntime::CreateObject(ConvertQL9::ProgId, this));
        clsMousePointer::Instance().Default();
        ComRuntime::CallByName(conversion.get(), QStringLiteral("Execute"),
                               ComRuntime::CallType::Method, {version, txtFile->text()});
    } catch (const AppError& e) {
        critical(101, e.Description);
        // After a failure the window stays open with its path, and the user can try again or pick
        // another file.
        cmdStart->setEnabled(true);
        cmdAbort->setEnabled(true);
        return;
    }
    clsMousePointer::Instance().Default();
    close();
}
