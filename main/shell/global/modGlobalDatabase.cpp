/*
 * Creates, checks and releases the one clsDatabase object of the program. The object belongs to
 * databaseOwner(), while the rest of the program reaches it through the plain pointer given to
 * SetDatabase. Pointer and owner must therefore change together, the pointer being cleared first.
 * At shut-down CloseAllRecordsets has to run before ReleaseDatabase, as it finds the recordsets
 * through that pointer.
 */
#include "modGlobalDatabase.h"

#include "AppError.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "clsEncryption.h"
#include "modGlobal.h"
#include "modRegistryApp.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <memory>

namespace modGlobal {

namespace {

std::unique_ptr<clsDatabase>& databaseOwner() {
    static std::unique_ptr<clsDatabase> owner;
    return owner;
}

const QString kMachineRoot = QStringLiteral("SOFTWARE\\vandel\\Quillora\\9.0\\");

// "&H" followed by up to two characters, read up to the first non-hexadecimal digit.
int hexValue(const QString& pair) {
    int value = 0;
    for (QChar c : pair) {
        const int digit = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
        if (digit < 0)
            break;
        // "4F" gives 4 * 16 + 15 = 79; "4G" stops at the G and gives 4.
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

QString HexToString(const QString& vstrText) {
    QString result;
    // With an odd number of digits the last one forms a pair of its own and is read as a single
    // digit.
    for (int16_t i = 0; i < vstrText.size(); i = int16_t(i + 2))
        result += clsEncryption::ansiChar(hexValue(vstrText.mid(i, 2)));
    return result;
}

bool InitDatabase() {
    MLog::WriteLog(QStringLiteral("Initializing Database..."));
    QString user;
    QString password;
    QString stored;
    try {
        modRegistryApp::GetRegString(QStringLiteral("Database"),
                                     QStringLiteral("Workspace Credentials"), stored, kMachineRoot,
                                     HKEY_LOCAL_MACHINE);
    } catch (const AppError&) {
        stored.clear(); // no setting: a workspace without credentials
    }
    const QStringList forms =
        stored.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
    if (!forms.isEmpty()) {
        const QString form = forms.at(QRandomGenerator::global()->bounded(int(forms.size())));
        const QString text =
            clsEncryption::PlainFromStoredForm(HexToString(form)).value_or(QString());
        // The parts are told apart by position alone; a text of eight characters or fewer leaves
        // the password empty.
        user = text.left(8);
        password = text.mid(8);
    }
    auto& owner = databaseOwner();
    // Cleared before the owner lets go, so Database() never returns a destroyed object.
    SetDatabase(nullptr);
    owner.reset();
    owner = std::make_unique<clsDatabase>();
    // Registered before Initialize runs: after a False result the object stays in place until the
    // next InitDatabase or ReleaseDatabase.
    SetDatabase(owner.get());
    return owner->Initialize(
        modRegistryApp::GetDatabaseName(QString(), kMachineRoot, HKEY_LOCAL_MACHINE),
        modRegistryApp::GetSystemDatabase(QString(), kMachineRoot, HKEY_LOCAL_MACHINE), user,
        password, true, false);
}

void CheckDataVersion() {
    clsDatabase* db = Database();
    const QString version = db ? db->UserDefined(QStringLiteral("KR_QLVersion")) : QString();
    // Compared as text, character by character, which orders versions rightly only with the
    // leading zero. A missing version is empty and sorts below everything.
    if (version < QStringLiteral("080000"))
        MQLGlobal::ShowMessage(QString(),
                               QStringLiteral("Invalid Version of Date Base: ") + version,
                               MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
}

void CloseAllRecordsets() {
    clsDatabase* db = Database();
    if (!db || !db->Database())
        return;
    const auto recordsets = db->Database()->Recordsets();
    for (auto it = recordsets.rbegin(); it != recordsets.rend(); ++it) {
        try {
            (*it)->Close();
        } catch (...) { // closing is best effort at shut-down; the next one is taken
        }
    }
}

void ReleaseDatabase() {
    SetDatabase(nullptr);
    databaseOwner().reset();
}

} // namespace modGlobal
