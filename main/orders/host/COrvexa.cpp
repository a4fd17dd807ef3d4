/*
 * Loads the list of plug-ins from the registry, picks one by key or by bank name pattern, and runs
 * its members by name on a single live object. A public call that needs the plug-in goes through
 * guarded, which counts the nesting and turns errors into a failure value, then through
 * GetComponent, which reuses the live object or replaces it. Members that take an institute key
 * pass through callWithInstitute on the way. DetachComponent and ReattachComponent bracket a
 * change of the database, because the object was initialised with the session of the open one.
 */
#include "COrvexa.h"

#include "AppError.h"
#include "CInstituteItem.h"
#include "COrvexaItem.h"
#include "ComRuntime.h"
#include "HomeFolder.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "OrvexaPattern.h"
#include "OrvexaTypes.h"
#include "Variant.h"
#include "clsDatabase.h"
#include "clsMousePointer.h"
#include "clsRegistry.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QWidget>

#include <utility>

namespace {

const QString kListKey = QStringLiteral("SOFTWARE\\vandel\\orvexa");

using ComRuntime::CallType;

} // namespace

COrvexa::COrvexa() {
    // Recordsets travel to the plug-in and back inside a QVariant (see AccountTotals). The types
    // are registered before any plug-in can be created, so that they can be found by name at run
    // time.
    qRegisterMetaType<std::shared_ptr<JetWorkspace>>();
    qRegisterMetaType<std::shared_ptr<JetRecordset>>();
    LoadComponents();
}

COrvexa::~COrvexa() {
    releaseComponent();
}

void COrvexa::LoadComponents() {
    m_components.clear();
    m_institutes.clear();
    clsRegistry list;
    clsRegistry entry;
    // Not tested: without the key the enumeration finds nothing.
    list.RegOpen(HKEY_LOCAL_MACHINE, kListKey);
    QString subKey;
    for (qint32 index = 0; list.GetSubKeyName(index, subKey); ++index) {
        auto item = std::make_shared<COrvexaItem>();
        // A sub-key that Create refuses is logged and left out altogether. A disabled plug-in, by
        // contrast, stays in m_components and merely adds no institute.
        if (!item->Create(this, subKey, entry)) {
            MLog::WriteLog(QStringLiteral("Cannot create component for ") + subKey);
            continue;
        }
        m_components.append(item);
        if (item->Enabled() && item->Institute())
            AddInstitute(item->Institute());
    }
    list.RegClose();
    // Disabled plug-ins count as installed too; IsAvailable looks at the single item for the
    // difference.
    m_installed = !m_components.isEmpty();
}

void COrvexa::AddInstitute(const std::shared_ptr<CInstituteItem>& vobjInstitute) {
    for (const auto& institute : m_institutes)
        if (institute->Key().compare(vobjInstitute->Key(), Qt::CaseInsensitive) == 0)
            return;
    m_institutes.append(vobjInstitute);
}

std::shared_ptr<COrvexaItem> COrvexa::Component(const QString& vstrComponentKey) const {
    for (const auto& item : m_components)
        if (item->Key().compare(vstrComponentKey, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

void COrvexa::releaseComponent() {
    // The plug-in's own clean-up runs in its destructor; it must not take the host down.
    std::unique_ptr<QObject> component = std::move(m_component);
    // The move has already emptied m_component, so code that runs during this destructor finds no
    // live object in the host.
    component.reset();
}

// Refuses while a call is running, because the object on the call stack would be deleted. The key
// is noted only when an object was live, so a second detach in a row does not wipe the key saved
// by the first.
bool COrvexa::DetachComponent() {
    if (m_callDepth > 0)
        return false;
    if (m_component)
        m_detachedKey = m_componentKey;
    releaseComponent();
    m_componentKey.clear();
    return true;
}

void COrvexa::ReattachComponent() {
    // Taking the key out means one detach leads to one attempt at most. If another call has
    // created a plug-in in the meantime, that object stays and the saved key is dropped.
    const QString key = std::exchange(m_detachedKey, QString());
    if (key.isEmpty() || m_component)
        return;
    // A plug-in that cannot be made now is made on its next call; GetComponent has logged why.
    guarded(false, [&] { return GetComponent(key) != nullptr; });
}

// Callers run this inside guarded, so m_callDepth is 1 for an outermost call and 2 or more when a
// plug-in has called back into the host. A nested call may reuse the live object but may not
// switch to another key.
QObject* COrvexa::GetComponent(const QString& vstrComponentKey) {
    const int16_t language = modResourceString::GetLanguage();
    const qint32 client = qint32(modGlobal::CurrentClientId());
    const qint32 user = qint32(modGlobal::CurrentUserId());
    const bool administrator = modGlobal::CurrentUserIsAdministrator();
    if (m_component && vstrComponentKey == m_componentKey) {
        QObject* object = m_component.get();
        // Initialize is not run again for a live object, so the values that can change between
        // calls are set afresh each time.
        ComRuntime::CallByName(object, QStringLiteral("LanguageId"), CallType::Let, {language});
        ComRuntime::CallByName(object, QStringLiteral("ClientId"), CallType::Let, {client});
        ComRuntime::CallByName(object, QStringLiteral("UserId"), CallType::Let, {user});
        ComRuntime::CallByName(object, QStringLiteral("Administrator"), CallType::Let,
                               {administrator});
        return object;
    }
    // A plug-in that calls back (from one of its windows) for another plug-in would have its own
    // object deleted under it.
    if (m_component && m_callDepth > 1)
        throw AppError(10, QStringLiteral("The plug-in of ") + m_componentKey +
                               QStringLiteral(" is busy"));
    // The old object goes first, so a key that names no item leaves none behind.
    m_componentKey = vstrComponentKey;
    // m_componentKey keeps the new key even if a step below throws. That does no harm, as reuse
    // also requires m_component, so the next call tries the creation again.
    releaseComponent();
    const auto item = Component(vstrComponentKey);
    if (!item)
        throw AppError(5, QStringLiteral("No plug-in installed for ") + vstrComponentKey);
    clsDatabase* db = modGlobal::Database();
    if (!db)
        throw AppError(91, QStringLiteral("Object variable not set"));
    // The local pointer owns the object until Initialize has succeeded; an error on the way
    // destroys it and leaves m_component empty.
    std::unique_ptr<QObject> object;
    try {
        object.reset(ComRuntime::CreateObject(item->ProgId()));
        ComRuntime::CallByName(object.get(), QStringLiteral("Initialize"), CallType::Method,
                               {QVariant::fromValue(db->Session()), language, client, user,
                                administrator, HomeFolder::path()});
    } catch (const AppError& e) {
        // A plug-in that could not be made or initialised is not kept half-made.
        MLog::WriteLog(QStringLiteral("Cannot create component for ") + vstrComponentKey +
                       QStringLiteral(": ") + e.Description);
        // Passed on after logging, so that guarded can return the failure value of the member that
        // was called.
        throw;
    }
    m_component = std::move(object);
    return m_component.get();
}

QString COrvexa::GetInstituteKey(const QString& vstrComponentKey) const {
    const auto item = Component(vstrComponentKey);
    if (!item || !item->Institute())
        return {};
    return item->Institute()->Key();
}

// The institute key goes to the end of args, which leaves the caller's own first argument at the
// front. ESRDownload and AccountTotals rely on this when they read args.front() after the call.
QVariant COrvexa::callWithInstitute(const QString& vstrComponentKey, const QString& member,
                                    QVariantList& args) {
    QObject* component = GetComponent(vstrComponentKey);
    const QString instituteKey = GetInstituteKey(vstrComponentKey);
    if (!instituteKey.isEmpty())
        args.append(instituteKey);
    return ComRuntime::CallByNameByRef(component, member, CallType::Method, args);
}

// The count is raised before the body and lowered by the destructor of Leave, so it is right again
// after a return as well as after an exception. If Transmit runs at depth 1 and the plug-in's
// window asks for HaveHelp, that call runs at depth 2.
template <typename T, typename F> T COrvexa::guarded(T failure, F&& body) {
    ++m_callDepth;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{m_callDepth};
    try {
        return body();
    } catch (const AppError&) {
        return failure;
    } catch (const std::exception&) {
        return failure;
    }
}

bool COrvexa::IsAvailable(const QString& vstrComponentKey) const {
    if (!m_installed)
        return false;
    if (vstrComponentKey.isEmpty())
        return true;
    const auto item = Component(vstrComponentKey);
    return item && item->Enabled();
}

bool COrvexa::ESRDownloadAvailable(const QString& vstrComponentKey) const {
    // The empty key is turned away here because IsAvailable accepts it, while the line below needs
    // an item to exist. For any other key, a true IsAvailable means Component has found one.
    if (vstrComponentKey.isEmpty() || !IsAvailable(vstrComponentKey))
        return false;
    return Component(vstrComponentKey)->ESRDownloadAvailable();
}

bool COrvexa::AccountTotalsAvailable(const QString& vstrComponentKey) const {
    if (vstrComponentKey.isEmpty() || !IsAvailable(vstrComponentKey))
        return false;
    return Component(vstrComponentKey)->AccountTotalsAvailable();
}

bool COrvexa::HaveHelp(const QString& vstrComponentKey) {
    return guarded(false, [&] {
        return ComRuntime::CallByName(GetComponent(vstrComponentKey), QStringLiteral("HaveHelp"),
                                      CallType::Get)
            .toBool();
    });
}

std::unique_ptr<QObject> COrvexa::ValidityHandler(const QString& vstrComponentKey) {
    return guarded(std::unique_ptr<QObject>(), [&] {
        const QVariant value = ComRuntime::CallByName(
            GetComponent(vstrComponentKey), QStringLiteral("ValidityHandler"), CallType::Get);
        // A result that is not a QObject pointer gives null here and so counts as no handler.
        QObject* handler = value.value<QObject*>();
        // Only a new object of its own goes to the caller; one the plug-in keeps is not taken.
        if (!handler || handler->parent())
            return std::unique_ptr<QObject>();
        return std::unique_ptr<QObject>(handler);
    });
}

int32_t COrvexa::Configure(const QString& vstrComponentKey) {
    return guarded(int32_t(2), [&] {
        return int32_t(ComRuntime::CallByName(GetComponent(vstrComponentKey),
                                              QStringLiteral("Configure"), CallType::Method)
                           .toInt());
    });
}

bool COrvexa::Customize(const QString& vstrComponentKey, QWidget* vfrmDialog) {
    return guarded(false, [&] {
        QVariantList args{QVariant::fromValue(vfrmDialog)};
        callWithInstitute(vstrComponentKey, QStringLiteral("Customize"), args);
        return true;
    });
}

int32_t COrvexa::Transmit(const QString& vstrComponentKey, int32_t vlngOrderId) {
    return guarded(int32_t(2), [&] {
        QVariantList args{vlngOrderId};
        const int32_t result =
            callWithInstitute(vstrComponentKey, QStringLiteral("Transmit"), args).toInt();
        // Any result but 1 goes back unchanged and the order keeps its state.
        if (result != 1)
            return result;
        // The plug-in has already reported success, so a failed update only shows a message and
        // the result stays 1. The message gives the database's last error, or 91 when there is no
        // database.
        clsDatabase* db = modGlobal::Database();
        if (!db || !db->Execute(QStringLiteral("UPDATE Orders SET ORD_State=4 WHERE ORD_Id=") +
                                    QString::number(vlngOrderId),
                                Variant(128))) {
            MQLGlobal::ShowMessage(QString(),
                                   QStringLiteral("Error: Update table Orders #") +
                                       QString::number(db ? db->LastError() : 91),
                                   0, MQLGlobal::vbOKOnly);
        }
        return int32_t(1);
    });
}

int32_t COrvexa::ESRDownload(const QString& vstrComponentKey, QString& rstrFilename) {
    return guarded(int32_t(2), [&] {
        QVariantList args{rstrFilename};
        const int32_t result =
            callWithInstitute(vstrComponentKey, QStringLiteral("ESRDownload"), args).toInt();
        // Copied back only after the call has returned; if it throws, the caller's text stays as
        // it was.
        rstrFilename = args.front().toString();
        return result;
    });
}

int32_t COrvexa::AccountTotals(bool vblnPost, const QString& vstrBankName,
                               std::shared_ptr<JetRecordset>& rrecUserDebitors) {
    clsMousePointer::Instance().Hourglass();
    // Declared outside guarded, so the pointer is reset on every way out, including the early
    // returns of 2.
    struct Restore {
        ~Restore() { clsMousePointer::Instance().Default(); }
    } restore;
    return guarded(int32_t(2), [&] {
        if (vblnPost)
            return int32_t(2);
        // The bank is found by its name patterns and not by a component key, so an empty result
        // means that no plug-in matches it.
        const QString key = SearchInstitutes(QStringList{vstrBankName});
        if (key.isEmpty())
            return int32_t(2);
        QVariantList args{QVariant::fromValue(rrecUserDebitors)};
        const int32_t result =
            callWithInstitute(key, QStringLiteral("AccountTotals"), args).toInt();
        // The caller's recordset is replaced by what the plug-in left in the argument; it becomes
        // null if that is not a recordset pointer.
        rrecUserDebitors = args.front().value<std::shared_ptr<JetRecordset>>();
        return result;
    });
}

QString COrvexa::GetContractType(const QString& vstrtComponentKey, const QString& vstrType) {
    return guarded(vstrType, [&] {
        return ComRuntime::CallByName(GetComponent(vstrtComponentKey),
                                      QStringLiteral("GetContractType"), CallType::Method,
                                      {vstrType})
            .toString();
    });
}

int32_t COrvexa::EditContract(const QString& vstrtComponentKey, int32_t& rlngContractId) {
    return guarded(int32_t(2), [&] {
        QVariantList args{rlngContractId};
        const int32_t result =
            ComRuntime::CallByNameByRef(GetComponent(vstrtComponentKey),
                                        QStringLiteral("EditContract"), CallType::Method, args)
                .toInt();
        // For a new contract 0 goes in and the id set by the plug-in comes out; on an error the
        // caller's value is untouched.
        rlngContractId = args.front().toInt();
        return result;
    });
}

int32_t COrvexa::EditAccount(const QString& vstrtComponentKey, int32_t vlngContractId) {
    return guarded(int32_t(2), [&] {
        return int32_t(ComRuntime::CallByName(GetComponent(vstrtComponentKey),
                                              QStringLiteral("EditAccount"), CallType::Method,
                                              {vlngContractId})
                           .toInt());
    });
}

int32_t COrvexa::SearchIndexInstitutes(const QStringList& vcolBankName) const {
    // The order of the plug-ins outranks the order of the names. With names X and Y, where the
    // first plug-in matches only Y and the second only X, the result is 2.
    for (const auto& item : m_components)
        for (const QString& word : OrvexaPattern::Words(item->Pattern()))
            for (int i = 0; i < vcolBankName.size(); ++i)
                if (OrvexaPattern::Matches(vcolBankName[i], word))
                    return i + 1;
    return -1;
}

QString COrvexa::SearchInstitutes(const QStringList& vcolBankName) const {
    // Same search order as SearchIndexInstitutes, so both settle on the same plug-in for the same
    // names. Enabled is not looked at here.
    for (const auto& item : m_components)
        for (const QString& word : OrvexaPattern::Words(item->Pattern()))
            for (const QString& name : vcolBankName)
                if (OrvexaPattern::Matches(name, word))
                    return item->Key();
    return {};
}

QString COrvexa::SearchInstitute(const QString& vstrBankName) const {
    return SearchInstitutes(QStringList{vstrBankName});
}
