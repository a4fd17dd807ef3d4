#include "Corvexa.h"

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

qint32 Corvexa::Transmit(qint32, const QString&) {
    return NotAvailable(QStringLiteral("Transmit"));
}

void Corvexa::Customize(QWidget* vfrmDlg, const QString&) {
    if (!IsCreateOrderDialog(vfrmDlg))
        return;
    AppendCaption(vfrmDlg, QStringLiteral(" - Citronia"));
}

qint32 Corvexa::EditContract(qint32&) {
    return NotAvailable(QStringLiteral("EditContract"));
}

qint32 Corvexa::EditAccount(qint32) {
    return NotAvailable(QStringLiteral("EditAccount"));
}

QString Corvexa::GetContractType(const QString& vstrType) {
    if (vstrType == QStringLiteral("PROFESSIONAL"))
        return QStringLiteral("Business");
    if (vstrType == QStringLiteral("LIGHT"))
        return QStringLiteral("Private");
    return vstrType;
}

} // namespace citronia

extern "C" Q_DECL_EXPORT const char* const* QlComClassNames() {
    static const char* const names[] = {"citronia.Corvexa", nullptr};
    return names;
}

extern "C" Q_DECL_EXPORT QObject* QlComCreateObject(const char* progId, QWidget*) {
    if (qstricmp(progId, "citronia.Corvexa") == 0)
        return new citronia::Corvexa;
    return nullptr;
}
