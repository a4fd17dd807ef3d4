#include "CMain.h"

#include "ConversionError.h"
#include "ConversionSteps.h"
#include "ConvertText.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetImport.h"
#include "MLog.h"
#include "MQLFileData.h"
#include "MQLGlobal.h"
#include "OldDatabaseCheck.h"
#include "SqliteFileCreation.h"
#include "SqliteStatement.h"
#include "clsDatabase.h"
#include "clsEncryption.h"
#include "clsMousePointer.h"
#include "clsRegistry.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cstdio>

namespace {

const QString MachineRoot = QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\");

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

// Jet 3 and Jet 4 files name their engine at byte 4.
bool isJetFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(32);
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

CMain::CMain(Run run) : m_run(std::move(run)) {}

CMain::~CMain() {
    CloseDatabases(false);
}

int CMain::Execute(const QString& vstrVersion, const QString& vstrDatabaseName) {
    modResourceString::SetLanguage(modRegistryApp::GetLanguageSetting(7));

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

    m_state = ConversionState();
    m_state.restoreMode = vstrVersion.contains(QStringLiteral("RESTORE"));
    m_state.versionTag = VersionTag::FromVersionText(vstrVersion);
    m_migrate = false;

    int result = 10;
    try {
        if (!OpenDatabases(vstrDatabaseName)) {
            CloseDatabases(false);
            return 10;
        }
        result = m_run ? m_run(m_state, m_migrate) : 2;
    } catch (...) {
        CloseDatabases(false);
        throw;
    }
    if (!CloseDatabases(result == 1))
        result = 3; // the converted copy could not take the current database's place
    return result;
}

bool CMain::failWith(int message) {
    clsMousePointer::Instance().Default();
    MQLGlobal::ShowMessage(ConvertText::GetText(30), ConvertText::GetText(message),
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
    // Only a database of the earlier versions can be converted; anything else is refused
    // before the current database is touched.
    const auto check = OldDatabaseCheck::Inspect(vstrDatabaseName);
    if (check.outcome != OldDatabaseCheck::Outcome::Ok) {
        MLog::WriteLog(QStringLiteral("Old database refused: ") + check.why);
        if (check.outcome == OldDatabaseCheck::Outcome::CannotOpen)
            return failWith(66);
        clsMousePointer::Instance().Default();
        MQLGlobal::ShowMessage(
            ConvertText::GetText(30),
            ConvertText::GetText(100).replace(QStringLiteral("%1"), vstrDatabaseName),
            MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        return false;
    }
    if (!GetDbPassword(m_old, vstrDatabaseName))
        return failWith(65);
    // The current database stays locked for the whole run; the run fills a copy of it.
    if (!m_current->OpenDatabase(true, false, true))
        return failWith(42);
    m_copyPath = m_currentPath + QStringLiteral(".converting");
    QFile::remove(m_copyPath);
    try {
        SqliteStatement vacuum(m_current->Database()->handle(), QStringLiteral("VACUUM INTO ?"));
        vacuum.bindText(1, m_copyPath);
        vacuum.step();
    } catch (const JetError&) {
        QFile::remove(m_copyPath);
        return failWith(42);
    }
    m_new = std::make_unique<clsDatabase>();
    if (!m_new->Initialize(m_copyPath, m_current->SystemDataBaseName(), m_user, m_password, true,
                           false) ||
        !m_new->OpenDatabase(true, false, true))
        return failWith(42);
    // A database file of the Windows versions is read into an SQLite file of its own first.
    if (isJetFile(m_old->DatabaseName())) {
        m_importPath = MQLFile::NewTempFileName();
        QFile::remove(m_importPath);
        QString why;
        if (m_importPath.isEmpty() ||
            !JetImport::ImportDatabase(m_old->DatabaseName(), m_importPath, &why)) {
            if (!why.isEmpty())
                MLog::WriteLog(why);
            return failWith(66);
        }
        const QString system = m_old->SystemDataBaseName();
        m_old = std::make_unique<clsDatabase>();
        if (!m_old->Initialize(m_importPath, system, m_user, m_password, true, true))
            return failWith(65);
    }
    // The old database: read-only, whatever the caller's version asks.
    if (!m_old->OpenDatabase(true, true, false))
        return failWith(66);
    QString error;
    if (!ConversionSteps::AttachOld(*m_new, m_old->DatabaseName(), &error))
        return failWith(66);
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

bool CMain::CloseDatabases(bool keepCopy) {
    clsMousePointer::Instance().Default();
    bool ok = true;
    if (m_new) {
        ConversionSteps::DetachOld(*m_new);
        m_new->CloseDataBase();
        m_new.reset();
    }
    if (m_old) {
        m_old->CloseDataBase();
        m_old.reset();
    }
    if (keepCopy && m_current && m_current->Database()) {
        // Renamed while the current database is still locked, so nobody opens it between.
        ok = syncPathToDisk(m_copyPath) &&
             std::rename(QFile::encodeName(m_copyPath).constData(),
                         QFile::encodeName(m_currentPath).constData()) == 0;
        if (ok)
            syncPathToDisk(QFileInfo(m_currentPath).absolutePath());
    } else {
        ok = !keepCopy;
    }
    if (m_current) {
        m_current->CloseDataBase();
        m_current.reset();
    }
    if (!m_copyPath.isEmpty()) {
        if (QFile::exists(m_copyPath))
            QFile::remove(m_copyPath);
        QFile::remove(m_copyPath + QStringLiteral(".lock")); // the lock file of our own copy
    }
    m_copyPath.clear();
    if (!m_importPath.isEmpty()) {
        QFile::remove(m_importPath);
        QFile::remove(m_importPath + QStringLiteral(".lock"));
        m_importPath.clear();
    }
    m_state.newDatabase = nullptr;
    m_state.oldDatabase = nullptr;
    return ok;
}
