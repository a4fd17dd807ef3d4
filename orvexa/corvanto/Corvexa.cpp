/*
 * Joins the CORVANTO module to the shared base class: it starts the module, opens its two dialogs
 * and adapts the host's order dialog. Initialize has to run first, because the dialogs take
 * database, client and texts from this object and the dial-up code takes its registry base from
 * there.
 */
#include "Corvexa.h"

#include "FConfigure.h"
#include "FTransmit.h"
#include "MRAS.h"
#include "StringTableData.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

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
    // An empty name selects the default base, yet ApplMachineName still returns the empty text. A
    // given name is passed on unchanged; the default ends in a backslash.
    MRAS::SetRegistryBase(vstrApplMachineName.isEmpty()
                              ? QStringLiteral("Software\\vandel\\Quillora\\9.0\\")
                              : vstrApplMachineName);
}

qint32 Corvexa::Configure() {
    // The dialog lives on the stack and Execute blocks until it closes, so the result is 1 for OK
    // and 2 otherwise.
    FConfigure window(*this, QApplication::activeWindow());
    return window.Execute();
}

qint32 Corvexa::Transmit(qint32 vlngOrderId) {
    FTransmit window(*this, QApplication::activeWindow());
    return window.Execute(vlngOrderId);
}

void Corvexa::Customize(QWidget* vfrmDlg) {
    if (!IsCreateOrderDialog(vfrmDlg))
        return;
    AppendCaption(vfrmDlg, QStringLiteral(" - orvexa CORVANTO Java"));
    // The order description serves as the alias of at most 12 characters.
    if (auto* label = vfrmDlg->findChild<QLabel*>(QStringLiteral("lblORD_Description")))
        label->setText(QStringLiteral("Alias:"));
    // Controls that are not found are skipped. The limit of 12 matches txtAlias in FTransmit,
    // which shows the same column.
    if (auto* box = vfrmDlg->findChild<QLineEdit*>(QStringLiteral("txtORD_Description"))) {
        box->setMaxLength(12);
        // The width follows the font: twelve zeros, two spaces and 8 pixels for the frame.
        box->setFixedWidth(
            QFontMetrics(box->font()).horizontalAdvance(QStringLiteral("000000000000  ")) + 8);
    }
    const std::pair<const char*, int> help[] = {
        {"txtORD_Description", 201}, {"txtORD_Filename", 202},    {"cmdBrowse", 202},
        {"fraOrder", 203},           {"txtORD_TotPayments", 203}, {"grdsCurrencyAmount", 203},
        {"txtORD_DueDate", 204},     {"cmdCalendar", 204},        {"chkTransmitOrder", 205}};
    for (const auto& [name, id] : help)
        if (QWidget* w = vfrmDlg->findChild<QWidget*>(QString::fromLatin1(name)))
            w->setProperty("WhatsThisHelpID", id);
}

} // namespace corvanto
