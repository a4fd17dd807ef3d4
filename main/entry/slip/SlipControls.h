#pragma once
// The slip kinds the payment entry dialog knows, and the creation of their controls by ProgID.
//
// Every slip control is compiled into the program. Its library offers a registration function
// that the program calls once at start, e.g.
//     void registerCtlPaybillRed() {
//         SlipControls::RegisterSlipControl(SlipControls::ProgIdPaybillRed,
//             [](QWidget* parent) { return new ctlPaybillRed(parent); });
//     }
// The dialog then creates the control of a kind with CreateSlipControl.

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class PayEntryControl;
class QWidget;

namespace SlipControls {

inline const QString ProgIdPaybillRed = QStringLiteral("Quillora.ctlPaybillRed");
inline const QString ProgIdPaybillBlue = QStringLiteral("Quillora.ctlPaybillBlue");
inline const QString ProgIdZA = QStringLiteral("Quillora.ctlZA");
inline const QString ProgIdAUS = QStringLiteral("Quillora.ctlAUS");
inline const QString ProgIdBAC = QStringLiteral("Quillora.ctlBAC");
inline const QString ProgIdBANK = QStringLiteral("Quillora.ctlBANK");
inline const QString ProgIdIPI = QStringLiteral("Quillora.ctlIPI");

// One slip kind: its tag in the dialog ("ES", "ESR", "ZA", "AUS", "BAC", "BANK", "IPI"), the
// ProgID of its control, its PAY_Type, and the string-table ids of its caption and tool tip
// (0: none).
struct SlipKind {
    QString Tag;
    QString ProgId;
    int16_t PayType = 0;
    int16_t CaptionId = 0;
    int16_t ToolTipId = 0;
};

// The seven kinds in the order of the dialog's table.
const QList<SlipKind>& Kinds();
// The kind of a tag (letter case ignored); none for an unknown tag.
std::optional<SlipKind> KindOfTag(const QString& vstrTag);
// The kind that shows a stored PAY_Type: 1 (green slip, no control of its own) and 6 give
// "ES"; none for an unknown type.
std::optional<SlipKind> KindOfPayType(int vintPayType);

using Factory = std::function<PayEntryControl*(QWidget* parent)>;

// Registers the factory of a slip control under its ProgID (replacing an earlier one).
void RegisterSlipControl(const QString& vstrProgId, Factory factory);
void UnregisterSlipControl(const QString& vstrProgId);

// Creates the slip control of the ProgID as a child of parent, named "ctlPayEntry". Raises
// AppError 429 when the ProgID is unknown or cannot be created, 13 when what it creates is
// not a slip control (the object is then deleted).
PayEntryControl* CreateSlipControl(const QString& vstrProgId, QWidget* parent);

} // namespace SlipControls
