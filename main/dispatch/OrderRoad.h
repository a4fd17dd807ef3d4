#pragma once
// What the dispatch window needs of order creation and transmission: making an order of the
// chosen ready payments, writing an order's file and handing it on.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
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

// The create command: an order of the selected ready payments and, when the dialog asked for
// it, its file written and handed on. The new order id, 0 when nothing was made.
int32_t CreateAndSend(const std::shared_ptr<JetRecordset>& rdsReady,
                      const QList<QByteArray>& vSelection, QWidget* parent);

// The transmit command: the order's file written through the transmit dialog and handed on;
// vWritten runs between the two. False when no file was written to hand on.
bool TransmitAndSend(int32_t vlngOrderId, const std::function<void()>& vWritten, QWidget* parent);

// The diskette command: the order's file written to a diskette, of an order (asking through
// the transmit dialog) or of a new order of the selected ready payments (vlngOrderId 0; the
// create dialog's options say whether to print the slip). The order written, 0 for none.
int32_t WriteDiskette(int32_t vlngOrderId, const std::shared_ptr<JetRecordset>& rdsReady,
                      const QList<QByteArray>& vSelection, QWidget* parent);

// The folder the import asks in: the one last used, the home folder when there is none or it
// is gone; and remembering the folder of a file chosen.
QString ImportFolder();
void RememberImportFolder(const QString& vstrFile);

} // namespace OrderRoad
