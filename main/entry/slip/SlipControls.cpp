/*
 * Ties each slip kind to its tag, ProgID and stored payment type in one fixed table, and creates
 * slip controls through the factories held by ComRuntime. Both lookups scan that table and return
 * a copy of the matching row. A factory has to be registered under its ProgID before
 * CreateSlipControl asks for it.
 */
#include "SlipControls.h"

#include "AppError.h"
#include "ComRuntime.h"
#include "PayEntryControl.h"

#include <QWidget>

namespace SlipControls {

const QList<SlipKind>& Kinds() {
    static const QList<SlipKind> kinds = {
        {QStringLiteral("ES"), ProgIdPaybillRed, 6, 1380, 203},
        {QStringLiteral("ESR"), ProgIdPaybillBlue, 2, 1381, 204},
        {QStringLiteral("ZA"), ProgIdZA, 3, 1383, 205},
        {QStringLiteral("AUS"), ProgIdAUS, 4, 1376, 200},
        {QStringLiteral("BAC"), ProgIdBAC, 5, 1377, 201},
        {QStringLiteral("BANK"), ProgIdBANK, 7, 1378, 202},
        {QStringLiteral("IPI"), ProgIdIPI, 8, 1382, 0},
    };
    return kinds;
}

std::optional<SlipKind> KindOfTag(const QString& vstrTag) {
    for (const SlipKind& kind : Kinds())
        if (kind.Tag.compare(vstrTag, Qt::CaseInsensitive) == 0)
            return kind;
    return std::nullopt;
}

std::optional<SlipKind> KindOfPayType(int vintPayType) {
    // Type 1 has no row of its own: it is looked up as 6 and yields the "ES" row, while 0 or 9
    // match no row and give nullopt.
    const int shown = vintPayType == 1 ? 6 : vintPayType;
    for (const SlipKind& kind : Kinds())
        if (kind.PayType == shown)
            return kind;
    return std::nullopt;
}

void RegisterSlipControl(const QString& vstrProgId, Factory factory) {
    ComRuntime::registerFactory(vstrProgId,
                                [factory](QWidget* parent) -> QObject* { return factory(parent); });
}

void UnregisterSlipControl(const QString& vstrProgId) {
    ComRuntime::unregisterFactory(vstrProgId);
}

PayEntryControl* CreateSlipControl(const QString& vstrProgId, QWidget* parent) {
    QObject* object = ComRuntime::CreateObject(vstrProgId, parent);
    auto* control = qobject_cast<PayEntryControl*>(object);
    if (!control) {
        // The object was created with parent as its owner, so without the delete it would stay
        // behind in the dialog after the throw.
        delete object;
        throw AppError(13, QStringLiteral("%1 is not a slip control").arg(vstrProgId));
    }
    control->setObjectName(QStringLiteral("ctlPayEntry"));
    return control;
}

} // namespace SlipControls
