#include "Corvexa.h"

#include "StringTableData.h"

#include <QWidget>

extern const StringTableData corvantoStringTable;

namespace corvanto {

Corvexa::Corvexa(QObject* parent)
    : CorvexaBase(
          {QStringLiteral("ovx_corvanto"), 272, &corvantoStringTable, {39, 40, 41, 42, 43}, false},
          parent) {}

void Corvexa::Initialize(const std::shared_ptr<JetWorkspace>& vwrkDB, qint16 vintLanguageId,
                         qint32 vlngClientId, qint32 vlngUserId, bool vblnAdministrator,
                         const QString& vstrAppPath, const QString& vstrApplMachineName) {
    InitializeBase(vwrkDB, vintLanguageId, vlngClientId, vlngUserId, vblnAdministrator,
                   vstrAppPath);
    m_applMachineName = vstrApplMachineName;
}

qint32 Corvexa::Configure() {
    // The configuration window comes with the client-program session.
    return NotAvailable(QStringLiteral("Configure"));
}

qint32 Corvexa::Transmit(qint32) {
    return NotAvailable(QStringLiteral("Transmit"));
}

void Corvexa::Customize(QWidget* vfrmDlg) {
    if (!IsCreateOrderDialog(vfrmDlg))
        return;
    AppendCaption(vfrmDlg, QStringLiteral(" - orvexa CORVANTO Java"));
}

} // namespace corvanto

extern "C" Q_DECL_EXPORT const char* const* QlComClassNames() {
    static const char* const names[] = {"norvell_corvanto.Corvexa", nullptr};
    return names;
}

extern "C" Q_DECL_EXPORT QObject* QlComCreateObject(const char* progId, QWidget*) {
    if (qstricmp(progId, "norvell_corvanto.Corvexa") == 0)
        return new corvanto::Corvexa;
    return nullptr;
}
