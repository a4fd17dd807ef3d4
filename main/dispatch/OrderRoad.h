#pragma once
// What the dispatch window needs of order creation and transmission: making an order of the
// chosen ready payments, writing an order's file and handing it on.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class JetRecordset;
class QWidget;

namespace OrderRoad {

// Creates an order of the selected ready payments through the create-order dialog. Returns
// the new order id, 0 when nothing was made; rblnTransmit says the dialog asked to write it
// at once, rlngOptions holds the dialog's options.
int32_t CreateOrder(const std::shared_ptr<JetRecordset>& rdsReady,
                    const QList<QByteArray>& vSelection, bool vblnDiskette, bool& rblnTransmit,
                    int32_t& rlngOptions, QWidget* parent);

// Writes the order's file: 0 written, 1 not written, 3 unknown type; the order's type (without
// the import flag) and the file name come back.
int32_t TransmitOrder(int32_t vlngOrderId, bool vblnShowDialog, bool vblnDiskette,
                      bool vblnPrintDTA, int16_t& rintOrderType, QString& rstrFileName,
                      QWidget* parent);

// Hands a written file on (kind 0 bank, 1 postal).
void SendOrder(int32_t vlngOrderId, const QString& vstrFileName, int vintKind, QWidget* parent);

} // namespace OrderRoad
