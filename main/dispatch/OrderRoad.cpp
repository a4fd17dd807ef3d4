#include "OrderRoad.h"

#include "MCreateOrder.h"

namespace OrderRoad {

// Writing and handing on come with order transmission; until then those commands stay
// disabled.
bool TransmissionAvailable() {
    return false;
}

int32_t CreateOrder(const std::shared_ptr<JetRecordset>& rdsReady,
                    const QList<QByteArray>& vSelection, bool vblnDiskette, bool& rblnTransmit,
                    int32_t& rlngOptions, QWidget* parent) {
    rblnTransmit = false;
    const MCreateOrder::Selection selection = vSelection;
    return MCreateOrder::CreateOrderFromPayments(rdsReady, &selection, rblnTransmit, vblnDiskette,
                                                 rlngOptions, QString(), 0, parent);
}

int32_t TransmitOrder(int32_t, bool, bool, bool, int16_t&, QString&, QWidget*) {
    return 1;
}

void SendOrder(int32_t, const QString&, int, QWidget*) {}

} // namespace OrderRoad
