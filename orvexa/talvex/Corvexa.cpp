/*
 * Gives the host one object for the banks of the shared platform. Each bank operation builds a
 * CTalvex on the stack, prepares it with the institute key, runs its dialogue once and returns its
 * number, so nothing the session holds outlives the call. The two exported C functions at the end
 * let a plugin loader list the classes and create them by name.
 */
#include "Corvexa.h"

#include "CMultipart_FormData.h"
#include "CTalvex.h"
#include "StringTableData.h"

#include <QWidget>

extern const StringTableData talvexStringTable;

namespace talvex {

// FOrvexaTalvexTest builds its CorvexaBase from the same values, so a change here has to be made
// there too.
Corvexa::Corvexa(QObject* parent)
    : CorvexaBase({QStringLiteral("ovx_talvex"), 320, &talvexStringTable, {63, 64, 65, 66, 67}},
                  parent) {}

void Corvexa::Initialize(const std::shared_ptr<JetWorkspace>& vwrkDB, qint16 vintLanguageId,
                         qint32 vlngClientId, qint32 vlngUserId, bool vblnAdministrator,
                         const QString& vstrAppPath) {
    InitializeBase(vwrkDB, vintLanguageId, vlngClientId, vlngUserId, vblnAdministrator,
                   vstrAppPath);
}

qint32 Corvexa::Configure() {
    ShowInformation(62);
    return 0;
}

qint32 Corvexa::Transmit(qint32 vlngOrderid, const QString& vstrInstituteKey) {
    CTalvex session(*this);
    // The order is loaded before the institute's settings: an order without a row throws here,
    // before any dialogue starts.
    session.InitPaymentUpload(vlngOrderid);
    session.Init(vstrInstituteKey);
    return session.ExecutePaymentUpload();
}

qint32 Corvexa::ESRDownload(QString& rstrFilename, const QString& vstrInstituteKey) {
    CTalvex session(*this);
    session.Init(vstrInstituteKey);
    return session.ExecuteESRDownload(rstrFilename);
}

qint32 Corvexa::AccountTotals(std::shared_ptr<JetRecordset>& rrecAccounts,
                              const QString& vstrInstituteKey) {
    CTalvex session(*this);
    session.Init(vstrInstituteKey);
    return session.ExecuteAccountTotals(rrecAccounts);
}

void Corvexa::Customize(QWidget* vfrmDlg, const QString& vstrInstituteKey) {
    if (!IsCreateOrderDialog(vfrmDlg))
        return;
    // The key is compared exactly, as the institutes are registered.
    static const std::pair<const char*, int16_t> banks[] = {
        {"WALDERBANK", 56}, {"FEXA", 51}, {"DORN", 50}, {"HOLM", 52}, {"PIRA", 53}, {"TESK", 54},
    };
    // An unknown or empty key matches no entry and leaves the caption as it is; "DORN" appends
    // text 50, "dorn" nothing.
    for (const auto& [key, text] : banks)
        if (vstrInstituteKey == QLatin1String(key)) {
            AppendCaption(vfrmDlg, QStringLiteral(" - orvexa ") + GetResText(text));
            return;
        }
}

} // namespace talvex

extern "C" Q_DECL_EXPORT const char* const* QlComClassNames() {
    // The null entry ends the list, as no count is passed; each name needs its branch in
    // QlComCreateObject.
    static const char* const names[] = {"talvex.Corvexa", "talvex.CMultipart_FormData", nullptr};
    return names;
}

extern "C" Q_DECL_EXPORT QObject* QlComCreateObject(const char* progId, QWidget*) {
    // The comparison ignores case. The object is created without a parent, so the caller has to
    // delete it.
    if (qstricmp(progId, "talvex.Corvexa") == 0)
        return new talvex::Corvexa;
    if (qstricmp(progId, "talvex.CMultipart_FormData") == 0)
        return new CMultipart_FormData;
    return nullptr;
}
