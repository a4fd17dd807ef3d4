/*
 * Connects the program's calls to the postal connector's own classes. Transmit runs one CCitronia
 * session, while EditContract and EditAccount each open a window over the active one; these
 * objects live only for the call. Results are plain numbers, and 2 is also what a failure caught
 * here returns.
 */
#include "Corvexa.h"

#include "CCitronia.h"
#include "FContract.h"
#include "FContractAccount.h"
#include "StringTableData.h"

#include <QApplication>
#include <QWidget>

extern const StringTableData citroniaStringTable;

namespace citronia {

Corvexa::Corvexa(QObject* parent)
    : CorvexaBase({QStringLiteral("ovx_citronia"), 288, &citroniaStringTable, {51, 52, 53, 54, 55}},
                  parent) {}

void Corvexa::Initialize(const std::shared_ptr<JetWorkspace>& vwrkDB, qint16 vintLanguageId,
                         qint32 vlngClientId, qint32 vlngUserId, bool vblnAdministrator,
                         const QString& vstrAppPath) {
    InitializeBase(vwrkDB, vintLanguageId, vlngClientId, vlngUserId, vblnAdministrator,
                   vstrAppPath);
}

qint32 Corvexa::Configure() {
    QApplication::beep();
    return 2;
}

qint32 Corvexa::Transmit(qint32 vlngOrderid, const QString&) {
    CCitronia session(*this);
    // Init has already told the user why the order cannot be read, so no message is added here.
    if (!session.Init(vlngOrderid))
        return 2;
    return session.Execute();
}

void Corvexa::Customize(QWidget* vfrmDlg, const QString&) {
    // Other dialogs keep their caption.
    if (!IsCreateOrderDialog(vfrmDlg))
        return;
    AppendCaption(vfrmDlg, QStringLiteral(" - Citronia"));
}

qint32 Corvexa::EditContract(qint32& rlngContractId) {
    try {
        FContract window(*this, QApplication::activeWindow());
        return window.Execute(rlngContractId);
    } catch (const std::exception& e) {
        // The exception stops here and is only logged; the caller gets 2, the same result as for a
        // cancelled window.
        Log().WriteLog(QStringLiteral("EditContract: ") + QString::fromStdString(e.what()));
        return 2;
    }
}

qint32 Corvexa::EditAccount(qint32 vlngContractId) {
    try {
        FContractAccount window(*this, QApplication::activeWindow());
        return window.Execute(vlngContractId);
    } catch (const std::exception& e) {
        Log().WriteLog(QStringLiteral("EditAccount: ") + QString::fromStdString(e.what()));
        return 2;
    }
}

QString Corvexa::GetContractType(const QString& vstrType) {
    // The type's name in the user's language, as the contract window's options show it.
    if (vstrType == QStringLiteral("PROFESSIONAL"))
        return GetResText(11);
    if (vstrType == QStringLiteral("LIGHT"))
        return GetResText(10);
    // A type without a text of its own comes back unchanged.
    return vstrType;
}

} // namespace citronia
