#include "OrderRoad.h"

#include <QString>

// Order creation is not part of this program yet: the commands that need it stay disabled.
namespace OrderRoad {

bool Available() {
    return false;
}

int32_t CreateOrder(std::shared_ptr<JetRecordset>&, ListGrid*, bool, bool& rblnTransmit,
                    int32_t&, QWidget*) {
    rblnTransmit = false;
    return 0;
}

int32_t TransmitOrder(int32_t, bool, bool, bool, int16_t&, QString&, QWidget*) {
    return 1;
}

void SendOrder(int32_t, const QString&, int, QWidget*) {}

} // namespace OrderRoad
