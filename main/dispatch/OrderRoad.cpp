#include "OrderRoad.h"

#include "MCreateOrder.h"
#include "MTransmitOrder.h"

namespace OrderRoad {

int32_t CreateOrder(const std::shared_ptr<JetRecordset>& rdsReady,
                    const QList<QByteArray>& vSelection, bool vblnDiskette, bool& rblnTransmit,
                    int32_t& rlngOptions, QWidget* parent) {
    rblnTransmit = false;
    const MCreateOrder::Selection selection = vSelection;
    return MCreateOrder::CreateOrderFromPayments(rdsReady, &selection, rblnTransmit, vblnDiskette,
                                                 rlngOptions, QString(), 0, parent);
}

int32_t TransmitOrder(int32_t vlngOrderId, bool vblnShowDialog, bool vblnDiskette,
                      bool vblnPrintDTA, int16_t& rintOrderType, QString& rstrFileName, QWidget*) {
    return MTransmitOrder::TransmitOrder(vlngOrderId, rintOrderType, rstrFileName, vblnShowDialog,
                                         vblnDiskette, vblnPrintDTA);
}

void SendOrder(int32_t vlngOrderId, const QString& vstrFileName, int vintKind, QWidget*) {
    MTransmitOrder::SendOrder(vlngOrderId, vstrFileName, int16_t(vintKind));
}

} // namespace OrderRoad
