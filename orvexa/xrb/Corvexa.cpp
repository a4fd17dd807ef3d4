/*
 * Gives a host program its way to the XRB operations: the two exported C functions name the class
 * and create it by ProgID, and Initialize passes the workspace, language and user to the base
 * class. Transmit, ESRDownload and AccountTotals each build their own CXRB on the stack, so its
 * state ends with the call.
 */
#include "Corvexa.h"

#include "CXRB.h"
#include "StringTableData.h"

#include <QWidget>

extern const StringTableData xrbStringTable;

namespace xrb {

Corvexa::Corvexa(QObject* parent)
    : CorvexaBase({QStringLiteral("ovx_XRB"), 320, &xrbStringTable, {66, 67, 68, 69, 70}}, parent) {
}

void Corvexa::Initialize(const std::shared_ptr<JetWorkspace>& vwrkDB, qint16 vintLanguageId,
                         qint32 vlngClientId, qint32 vlngUserId, bool vblnAdministrator,
                         const QString& vstrAppPath) {
    InitializeBase(vwrkDB, vintLanguageId, vlngClientId, vlngUserId, vblnAdministrator,
                   vstrAppPath);
}

qint32 Corvexa::Configure() {
    ShowInformation(65);
    return 0;
}

qint32 Corvexa::Transmit(qint32 vlngOrderid, const QString& vstrInstituteKey) {
    CXRB session(*this);
    // Comes before Init: an order without a row throws here, and nothing further is set up.
    session.InitPaymentUpload(vlngOrderid);
    session.Init(vstrInstituteKey);
    return session.ExecutePaymentUpload();
}

qint32 Corvexa::ESRDownload(QString& rstrFilenames, const QString& vstrInstituteKey) {
    CXRB session(*this);
    session.Init(vstrInstituteKey);
    // rstrFilenames brings the account in and takes the file names out, so the account is copied
    // before clear() empties it.
    const QString account = rstrFilenames;
    rstrFilenames.clear();
    return session.ExecuteESRDownload(account, rstrFilenames);
}

qint32 Corvexa::AccountTotals(std::shared_ptr<JetRecordset>& rrecAccounts,
                              const QString& vstrInstituteKey) {
    CXRB session(*this);
    session.Init(vstrInstituteKey);
    return session.ExecuteAccountTotals(rrecAccounts);
}

void Corvexa::Customize(QWidget* vfrmDlg, const QString&) {
    if (!IsCreateOrderDialog(vfrmDlg))
        return;
    AppendCaption(vfrmDlg, QStringLiteral(" - orvexa XRB"));
}

} // namespace xrb

extern "C" Q_DECL_EXPORT const char* const* QlComClassNames() {
    // Static, since the returned pointer must outlive the call; the null entry ends the list.
    static const char* const names[] = {"XRBLink.Corvexa", nullptr};
    return names;
}

extern "C" Q_DECL_EXPORT QObject* QlComCreateObject(const char* progId, QWidget*) {
    // The match ignores case. The object is created without a parent, so no Qt parent will delete
    // it.
    if (qstricmp(progId, "XRBLink.Corvexa") == 0)
        return new xrb::Corvexa;
    return nullptr;
}
