#include "CMain.h"

#include "ConversionError.h"
#include "ConversionSteps.h"
#include "ConvertText.h"
#include "DescriptorPath.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetReadProcess.h"
#include "MLog.h"
#include "MQLFile.h"
#include "MQLFileData.h"
#include "MQLGlobal.h"
#include "OldDatabaseCheck.h"
#include "OldDatabaseReadWindow.h"
#include "OldSqliteCopy.h"
#include "SqliteFileCreation.h"
#include "SqliteStatement.h"
#include "clsDatabase.h"
#include "clsEncryption.h"
#include "clsMousePointer.h"
#include "clsRegistry.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString MachineRoot = QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\");

void (*convertStepHook)(CMain::Step) = nullptr;

// Two hexadecimal digits per character of the program's code page, read as the program
// reads them.
QString hexToText(const QString& hex) {
    QString text;
    for (int i = 0; i + 1 < hex.size(); i += 2)
        text += clsEncryption::ansiChar(int(hex.mid(i, 2).toUInt(nullptr, 16)));
    return text;
}

long scalar(clsDatabase& db, const QString& sql) {
    SqliteStatement st(db.Database()->handle(), sql);
    if (!st.step() || sqlite3_column_type(st.get(), 0) == SQLITE_NULL)
        return 0;
    return long(sqlite3_column_int64(st.get(), 0));
}

// The lock file beside the old database as a run makes it: "convert <process id>".
const QRegularExpression RunLockText(QStringLiteral("^convert ([1-9][0-9]{0,9})\n$"));

// Whether the run made it: a name already there (a file, a link of any kind) is not its own.
bool writeRunLock(const QByteArray& lockPath) {
    const int fd =
        ::open(lockPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0660);
    if (fd < 0)
        return false; // the database's open makes it, or says why it cannot
    const QByteArray text = "convert " + QByteArray::number(qint64(::getpid())) + '\n';
    [[maybe_unused]] const ssize_t n = ::write(fd, text.constData(), size_t(text.size()));
    ::close(fd);
    return true;
}

// A lock file that a run made and left when it was killed: its process is gone and nobody
// holds the lock. A lock file of anything else stays.
void removeLockOfEndedRun(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    bool left = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < 32) {
        char text[32] = {};
        const ssize_t n = ::read(fd, text, sizeof text);
        const auto match = RunLockText.match(QString::fromLatin1(text, n > 0 ? int(n) : 0));
        if (match.hasMatch()) {
            const qint64 pid = match.captured(1).toLongLong();
            left = MQLFile::ProcessEnded(pid) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        }
    }
    if (left)
        ::unlink(path.constData());
    ::close(fd);
}

// Jet 3 and Jet 4 files name their engine at byte 4.
bool isJetFile(int fd) {
    char bytes[32] = {};
    ssize_t n;
    do {
        n = ::pread(fd, bytes, sizeof bytes, 0);
    } while (n < 0 && errno == EINTR);
    const QByteArray head(bytes, n > 0 ? int(n) : 0);
    return head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB";
}

} // namespace

bool GetDbPassword(std::unique_ptr<clsDatabase>& rdb, const QString& vstrDatabaseName) {
    QString user, password;
    return GetDbPassword(rdb, vstrDatabaseName, user, password);
}

bool GetDbPassword(std::unique_ptr<clsDatabase>& rdb, const QString& vstrDatabaseName,
                   QString& rstrUser, QString& rstrPassword) {
    // The workgroup account comes from the machine setting, as for the program itself; no
    // credentials are built into the library.
    QString stored, user, password;
    try {
        modRegistryApp::GetRegString(QStringLiteral("Database"),
                                     QStringLiteral("Workspace Credentials"), stored, MachineRoot,
                                     HKEY_LOCAL_MACHINE);
    } catch (const AppError&) {
        stored.clear();
    }
    const QStringList forms =
        stored.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
    if (!forms.isEmpty()) {
        const QString form = forms.at(QRandomGenerator::global()->bounded(int(forms.size())));
        const QString text =
            clsEncryption::PlainFromStoredForm(hexToText(form)).value_or(QString());
        user = text.left(8);
        password = text.mid(8);
    }
    rstrUser = user;
    rstrPassword = password;
    rdb = std::make_unique<clsDatabase>();
    const QString path =
        vstrDatabaseName.isEmpty()
            ? modRegistryApp::GetDatabaseName(QString(), MachineRoot, HKEY_LOCAL_MACHINE)
            : vstrDatabaseName;
    return rdb->Initialize(
        path, modRegistryApp::GetSystemDatabase(QString(), MachineRoot, HKEY_LOCAL_MACHINE), user,
        password, true, false);
}

void CMain::SetStepHookForTesting(void (*hook)(Step)) {
    convertStepHook = hook;
}

CMain::CMain(Run run) : m_run(std::move(run)) {}

CMain::~CMain() {
    CloseDatabases();
}

int CMain::Execute(const QString& vstrVersion, const QString& vstrDatabaseName) {
    bool started = false;
    QString why;
    try {
        return execute(vstrVersion, vstrDatabaseName, started);
    } catch (const ConversionError& e) {
        why = QStringLiteral("%1 %2: %3").arg(e.Source).arg(e.Number).arg(e.Description);
    } catch (const AppError& e) {
        why = QStringLiteral("%1: %2").arg(e.Number).arg(e.Description);
    } catch (const JetError& e) {
        why = QStringLiteral("%1: %2").arg(e.Number).arg(e.Description);
    } catch (const std::exception& e) {
        why = QString::fromLocal8Bit(e.what());
    } catch (...) {
        why = QStringLiteral("unknown error");
    }
    // An error out of the conversion: the current database stays as it was (unless the
    // converted one had already taken its place) and the caller gets a result.
    try {
        CloseDatabases();
        MLog::WriteLog(QStringLiteral("Conversion stopped by an error: ") + why);
        if (m_replaced)
            return 1;
        clsMousePointer::Instance().Default();
        MQLGlobal::ShowMessage(ConvertText::GetText(30),
                               started
                                   ? ConvertText::GetText(7) + QStringLiteral("\r\n\r\n") + why
                                   : ConvertText::GetText(101).replace(QStringLiteral("%1"), why),
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
    } catch (...) {
        // nothing more can be told
    }
    return m_replaced ? 1 : started ? 3 : 10;
}

int CMain::execute(const QString& vstrVersion, const QString& vstrDatabaseName, bool& rblnStarted) {
    // The conversion speaks the language of the program that runs it (the conversion program
    // and the main program each take the user's setting at their start). The setting is not
    // read again here: the language is the whole process's, and a restore's closing words
    // would come in whatever language another program of the user's has stored meanwhile.

    bool logging = false;
    {
        clsRegistry key;
        qint32 value = 0;
        if (key.RegOpen(HKEY_LOCAL_MACHINE, MachineRoot + QStringLiteral("Main")) &&
            key.GetLong(QStringLiteral("Log"), value) && value != 0)
            logging = true;
        key.RegClose();
    }
    MLog::SetLogging(logging);
    if (logging)
        MLog::WriteLog(QStringLiteral("Logging activated"));

    // What runs killed before their end left in the temporary folder.
    MQLFile::RemoveFilesOfEndedRuns();

    m_state = ConversionState();
    m_state.restoreMode = vstrVersion.contains(QStringLiteral("RESTORE"));
    m_state.versionTag = VersionTag::FromVersionText(vstrVersion);
    m_migrate = false;
    m_replaced = false;

    if (!OpenDatabases(vstrDatabaseName)) {
        CloseDatabases();
        return 10;
    }
    rblnStarted = true;
    m_state.replaceCurrent = [this] { return ReplaceCurrent(); };
    int result = m_run ? m_run(m_state, m_migrate) : 2;
    if (m_replaced)
        result = 1; // the converted database is in place, whatever followed
    else if (result == 1 && !ReplaceCurrent())
        result = 3;
    CloseDatabases();
    return result;
}

bool CMain::failWith(int message, const QString& argument) {
    clsMousePointer::Instance().Default();
    MQLGlobal::ShowMessage(ConvertText::GetText(30),
                           ConvertText::GetText(message).replace(QStringLiteral("%1"), argument),
                           MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
    return false;
}

bool CMain::failOpen(const clsDatabase& vdb) {
    // Named as the user knows it: the current database, also for its working copy.
    MLog::WriteLog(QStringLiteral("Database not opened: ") + vdb.DatabaseName() +
                   QStringLiteral(": ") + vdb.LastErrorDescription());
    clsMousePointer::Instance().Default();
    MQLGlobal::ShowMessage(ConvertText::GetText(30),
                           ConvertText::GetText(111).arg(m_currentPath, vdb.LastErrorDescription()),
                           MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
    return false;
}

bool CMain::failCopy(const QString& words) {
    clsMousePointer::Instance().Default();
    MQLGlobal::ShowMessage(ConvertText::GetText(30),
                           ConvertText::GetText(112) + QStringLiteral("\n\n") + words,
                           MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
    return false;
}

bool CMain::OpenDatabases(const QString& vstrDatabaseName) {
    clsMousePointer::Instance().Hourglass();
    m_currentPath =
        modRegistryApp::GetDatabaseName(QString(), MachineRoot, HKEY_LOCAL_MACHINE).trimmed();
    if (m_currentPath.isEmpty())
        return failWith(41);
    // The working copy and an imported old file are opened under the same account.
    if (!GetDbPassword(m_current, QString(), m_user, m_password))
        return failWith(41);
    // The old file is opened once, here, and read through this descriptor from now on: what
    // takes its name meanwhile (a FIFO, whose open would wait for ever) is never opened.
    MQLFile::PathKind kind = MQLFile::PathKind::Unknown;
    // Resolved once: the file, its side files and its lock are those beside the resolved name,
    // where SQLite looks for them.
    m_oldFd = OldDatabaseCheck::OpenOld(vstrDatabaseName, &m_oldPath, &kind);
    if (m_oldFd < 0) {
        MLog::WriteLog(QStringLiteral("Old database refused: ") + vstrDatabaseName +
                       QStringLiteral(": ") +
                       (vstrDatabaseName.isEmpty() ? QStringLiteral("no file named")
                        : kind == MQLFile::PathKind::NotRegular
                            ? QStringLiteral("not a regular file")
                            : QString::fromLocal8Bit(std::strerror(errno))));
        return failWith(105, vstrDatabaseName);
    }
    // Only a database of the earlier versions can be converted; anything else is refused
    // before the current database is touched. An SQLite file is read from then on through
    // the copy the check made of it with its journal or log.
    OldDatabaseReadWindow reading;
    const auto check =
        OldDatabaseCheck::InspectOpened(m_oldFd, m_oldPath, reading.Progress(), &m_oldCopy);
    reading.hide();
    const QString oldFile =
        descriptorPath(m_oldCopy.Descriptor() >= 0 ? m_oldCopy.Descriptor() : m_oldFd);
    if (check.outcome != OldDatabaseCheck::Outcome::Ok) {
        MLog::WriteLog(QStringLiteral("Old database refused: ") + vstrDatabaseName +
                       QStringLiteral(": ") + check.why);
        if (check.outcome == OldDatabaseCheck::Outcome::CannotOpen)
            return failWith(105, vstrDatabaseName);
        if (check.outcome == OldDatabaseCheck::Outcome::Damaged)
            return failWith(102, vstrDatabaseName);
        if (check.outcome == OldDatabaseCheck::Outcome::InUse)
            return failWith(108, vstrDatabaseName);
        clsMousePointer::Instance().Default();
        if (check.outcome == OldDatabaseCheck::Outcome::NoWorkingCopy) {
            MQLGlobal::ShowMessage(
                ConvertText::GetText(30),
                OldDatabaseCheck::NoWorkingCopyText(vstrDatabaseName, check.copyError),
                MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
            return false;
        }
        MQLGlobal::ShowMessage(
            ConvertText::GetText(30),
            ConvertText::GetText(100).replace(QStringLiteral("%1"), vstrDatabaseName),
            MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        return false;
    }
    // Whoever calls, a data version the conversion does not know is not guessed; one between
    // two known ones is told as what it is converted (the program told it before it called).
    using Kind = OldDatabaseCheck::DataVersionReading::Kind;
    const auto version = OldDatabaseCheck::ReadDataVersion(check.dataVersion);
    if (version.kind == Kind::Unknown) {
        MLog::WriteLog(QStringLiteral("Old database refused: ") + vstrDatabaseName +
                       QStringLiteral(": unknown data version ") + check.dataVersion);
        clsMousePointer::Instance().Default();
        MQLGlobal::ShowMessage(ConvertText::GetText(30),
                               ConvertText::GetText(106).arg(vstrDatabaseName, check.dataVersion),
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        return false;
    }
    if (version.kind == Kind::Between && m_state.restoreMode)
        MQLGlobal::ShowMessage(
            ConvertText::GetText(9),
            ConvertText::GetText(107).arg(vstrDatabaseName, check.dataVersion, version.versionText),
            MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
    if (convertStepHook)
        convertStepHook(Step::OldChecked);
    if (!GetDbPassword(m_old, oldFile))
        return failWith(65);
    // The current database stays locked for the whole run; the run fills a copy of it.
    if (!m_current->OpenDatabase(true, false, true))
        return failOpen(*m_current);
    // The copy is made beside the file the current database's name leads to, owner-only while
    // it is written; it takes that file's place with its mode, ACL and owner, so a link the
    // user made to the database stays one and the converted database is never more open.
    if (!m_copy.openNamed(m_currentPath)) {
        MLog::WriteLog(QStringLiteral("The working copy cannot be made: ") + m_copy.errorString());
        return failCopy(MQLFile::WriteFailureText(m_copy));
    }
    m_copyPath = QFile::decodeName(m_copy.temporaryName());
    // The engine writes and opens the copy under its working name, longer than the database's.
    if (const QString tooLong = clsDatabase::PathTooLongText(
            m_currentPath, m_copy.temporaryName().size() - m_copy.resolvedTarget().size());
        !tooLong.isEmpty()) {
        MLog::WriteLog(QStringLiteral("The working copy cannot be made: ") + tooLong);
        return failCopy(tooLong);
    }
    try {
        SqliteStatement vacuum(m_current->Database()->handle(), QStringLiteral("VACUUM INTO ?"));
        // The name as the system spells it.
        const QByteArray name = m_copy.temporaryName();
        sqlite3_bind_text(vacuum.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        vacuum.step();
    } catch (const JetError& e) {
        // A full disk (or another failed write) is told naming the database it was for.
        sqlite3* handle = m_current->Database()->handle();
        const int error =
            sqlite3_errcode(handle) == SQLITE_FULL ? ENOSPC : sqlite3_system_errno(handle);
        MLog::WriteLog(QStringLiteral("The working copy cannot be filled: ") + e.Description);
        if (error == 0)
            return failCopy(m_currentPath + QStringLiteral(": ") + e.Description);
        m_copy.fail(error);
        return failCopy(MQLFile::WriteFailureText(m_currentPath, error));
    }
    m_new = std::make_unique<clsDatabase>();
    if (!m_new->Initialize(m_copyPath, m_current->SystemDataBaseName(), m_user, m_password, true,
                           false) ||
        !m_new->OpenDatabase(true, false, true))
        return failOpen(*m_new);
    // A database file of the Windows versions is read into an SQLite file of its own first.
    if (isJetFile(m_oldFd)) {
        // Into a folder of this run's own: nobody else can put anything under the name.
        m_importFolder = MQLFile::NewTempFolder();
        if (m_importFolder.isEmpty()) {
            const int error = errno;
            MLog::WriteLog(QStringLiteral("No temporary folder for reading ") + vstrDatabaseName +
                           QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
            clsMousePointer::Instance().Default();
            MQLGlobal::ShowMessage(ConvertText::GetText(30),
                                   OldDatabaseCheck::NoWorkingCopyText(vstrDatabaseName, error),
                                   MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
            return false;
        }
        m_importPath = m_importFolder + QStringLiteral("/import.db");
        const auto read = JetReadProcess::ImportDatabase(oldFile, m_importPath, reading.Progress());
        reading.hide();
        if (!read.ok) {
            MLog::WriteLog(read.error);
            // A full temporary folder or a read that did not go on says nothing of the file.
            if (!read.noRoomIn.isEmpty() || read.stalled) {
                clsMousePointer::Instance().Default();
                MQLGlobal::ShowMessage(
                    ConvertText::GetText(30),
                    ConvertText::GetText(read.stalled ? 121 : 120)
                        .replace(QStringLiteral("%1"), vstrDatabaseName)
                        .replace(QStringLiteral("%2"), QDir::toNativeSeparators(QFileInfo(
                                                          m_importFolder).absolutePath())),
                    MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
                return false;
            }
            return failWith(read.damaged ? 102 : 105, vstrDatabaseName);
        }
        const QString system = m_old->SystemDataBaseName();
        m_old = std::make_unique<clsDatabase>();
        if (!m_old->Initialize(m_importPath, system, m_user, m_password, true, true))
            return failWith(65);
    }
    // The old database: read-only, whatever the caller's version asks. Its open makes a lock
    // file beside it, which goes again with the run; the run names itself in it, so that the
    // next run can remove one that a killed run left.
    // The file read by its descriptor has its lock beside its own name.
    const QByteArray oldName =
        m_importPath.isEmpty() ? m_oldPath : QFile::encodeName(m_old->DatabaseName());
    const QByteArray oldLock = FileLock::lockPathOf(oldName);
    removeLockOfEndedRun(oldLock);
    if (writeRunLock(oldLock))
        m_oldLockPath = oldLock;
    if (m_importPath.isEmpty()) {
        // Taken as the database's open takes it; a folder where no lock file can be made
        // goes without, as a read-only open does.
        QString lockError;
        if (!m_oldLock.tryLockNative(oldName, FileLock::Mode::Exclusive, &lockError) &&
            lockError.isEmpty())
            return failWith(108, vstrDatabaseName);
    }
    if (!m_old->OpenDatabase(true, true, false))
        return failWith(m_old->LastError() == 3356 ? 108 : 105, vstrDatabaseName);
    QString error;
    if (!ConversionSteps::AttachOld(*m_new, m_old->DatabaseName(), &error))
        return failWith(105, vstrDatabaseName);
    m_state.newDatabase = m_new.get();
    m_state.oldDatabase = m_old.get();

    if (m_state.versionTag < VersionTag::V76)
        m_migrate = true;
    else if (m_state.versionTag == VersionTag::V76)
        m_migrate = HasPostalVtxContracts();
    else
        m_migrate = false;
    if (!m_migrate) {
        clsMousePointer::Instance().Default();
        return true;
    }

    const long n = GetOpenVirentalPaymentsCount();
    clsMousePointer::Instance().Default();
    if (n <= 0)
        return true;
    const QString count = QString::number(n);
    if (m_state.restoreMode) {
        MQLGlobal::ShowMessage(ConvertText::GetText(34),
                               n == 1
                                   ? ConvertText::GetText(64)
                                   : ConvertText::GetText(63).replace(QStringLiteral("%1"), count),
                               MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
        return true;
    }
    const int answer = MQLGlobal::ShowMessage(
        ConvertText::GetText(34),
        n == 1 ? ConvertText::GetText(61)
               : ConvertText::GetText(62).replace(QStringLiteral("%1"), count),
        MQLGlobal::vbExclamation, MQLGlobal::vbYesNo);
    return answer == MQLGlobal::vbYes;
}

long CMain::GetOpenVirentalPaymentsCount() {
    try {
        // A payment lies in an order when its order (or sub-order) is set.
        if (m_state.versionTag == VersionTag::V76)
            return scalar(*m_new,
                          QStringLiteral("SELECT COUNT(Payments.PAY_Id) FROM old.Contracts AS "
                                         "Contracts INNER JOIN old.Debitors AS Debitors ON "
                                         "Contracts.CON_Id = Debitors.DEB_ContractId INNER JOIN "
                                         "old.Payments AS Payments ON Debitors.DEB_Id = "
                                         "Payments.PAY_DebitorId WHERE Contracts.CON_Institute = "
                                         "'CALVENSTROM' AND Contracts.CON_Type = 'VIDEOTEX' AND "
                                         "Payments.PAY_SubOrderId IS NOT NULL"));
        return scalar(*m_new, QStringLiteral("SELECT COUNT(PAY_Id) FROM old.Payments WHERE "
                                             "PAY_SubType < 200 AND PAY_OrderId IS NOT NULL"));
    } catch (const JetError& e) {
        throw ConversionError(e.Number, e.Description,
                              QStringLiteral("GetOpenVirentalPaymentsCount"));
    }
}

bool CMain::HasPostalVtxContracts() {
    try {
        return scalar(*m_new, QStringLiteral("SELECT COUNT(CON_Id) FROM old.Contracts WHERE "
                                             "CON_Institute = 'CALVENSTROM' AND CON_Type = "
                                             "'VIDEOTEX'")) > 0;
    } catch (const JetError& e) {
        throw ConversionError(e.Number, e.Description, QStringLiteral("HasPostalVtxContracts"));
    }
}

bool CMain::ReplaceCurrent() {
    if (m_replaced)
        return true;
    if (!m_new || !m_current || !m_current->Database())
        return false;
    const QString oldPath = m_old ? m_old->DatabaseName() : QString();
    const QString system = m_current->SystemDataBaseName();
    ConversionSteps::DetachOld(*m_new);
    m_new->CloseDataBase();
    // Put in place while the current database is still locked, so nobody opens it between.
    if (!m_copy.commit()) {
        MLog::WriteLog(QStringLiteral("The converted database cannot replace %1: %2")
                           .arg(m_currentPath, m_copy.errorString()));
        failWith(103, m_currentPath);
        return false;
    }
    m_replaced = true;
    if (convertStepHook)
        convertStepHook(Step::Replaced);
    m_current->CloseDataBase();
    m_current.reset();
    // N goes on as the current database itself for what follows the announcement (the
    // postal contracts were migrated in the working copy before).
    auto reopened = std::make_unique<clsDatabase>();
    QString why;
    if (reopened->Initialize(m_currentPath, system, m_user, m_password, true, false) &&
        reopened->OpenDatabase(true, false, true))
        ConversionSteps::AttachOld(*reopened, oldPath, &why);
    else
        MLog::WriteLog(QStringLiteral("The converted database cannot be opened again: ") +
                       m_currentPath);
    m_new = std::move(reopened);
    m_state.newDatabase = m_new.get();
    return true;
}

void CMain::CloseDatabases() {
    clsMousePointer::Instance().Default();
    if (m_new) {
        ConversionSteps::DetachOld(*m_new);
        m_new->CloseDataBase();
        m_new.reset();
    }
    if (m_old) {
        m_old->CloseDataBase();
        m_old.reset();
    }
    m_oldLock.unlock();
    // Only once nothing reads the old file through the descriptor's name any more.
    if (m_oldFd >= 0) {
        ::close(m_oldFd);
        m_oldFd = -1;
    }
    m_oldCopy.Remove();
    m_oldPath.clear();
    if (m_current) {
        m_current->CloseDataBase();
        m_current.reset();
    }
    // The copy goes unless it took the current database's place.
    m_copy.cancel();
    if (!m_copyPath.isEmpty())
        QFile::remove(m_copyPath + QStringLiteral(".lock")); // the lock file of our own copy
    m_copyPath.clear();
    if (!m_importFolder.isEmpty()) {
        QDir(m_importFolder).removeRecursively();
        m_importFolder.clear();
    }
    m_importPath.clear();
    if (!m_oldLockPath.isEmpty()) {
        ::unlink(m_oldLockPath.constData());
        m_oldLockPath.clear();
    }
    m_state.newDatabase = nullptr;
    m_state.oldDatabase = nullptr;
    m_state.replaceCurrent = nullptr;
}
