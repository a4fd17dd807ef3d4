/*
 * Passes order creation, file writing and hand-off to MCreateOrder and MTransmitOrder and chains
 * them into the window's commands. An order id must exist before its file can be written, and the
 * file name that writing gives back goes on to the sending step. CreateAndSend and TransmitAndSend
 * send only when written() returns true. Nothing is kept here between calls; the import folder is
 * read from and saved to a registry setting.
 */
#include "OrderRoad.h"

#include "AppError.h"
#include "MCreateOrder.h"
#include "MLog.h"
#include "MTransmitOrder.h"
#include "modRegistryApp.h"

#include <QDir>
#include <QFileInfo>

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

namespace {

// Only bank (0), postal (1) and several-bank (2) files are handed on.
bool written(int32_t result, int16_t type) {
    // Both tests have to hold: result 0 with type 3 gives false, and so does result 1 with type 0.
    return result == 0 && (type == 0 || type == 1 || type == 2);
}

} // namespace

int32_t CreateAndSend(const std::shared_ptr<JetRecordset>& rdsReady,
                      const QList<QByteArray>& vSelection, QWidget* parent) {
    bool transmit = false;
    int32_t options = 0;
    const int32_t id = CreateOrder(rdsReady, vSelection, false, transmit, options, parent);
    if (id == 0 || !transmit)
        return id;
    int16_t type = 0;
    QString file;
    if (written(TransmitOrder(id, false, false, false, type, file, parent), type))
        SendOrder(id, file, type == 1 ? 1 : 0, parent);
    // The id goes back even when no file was written, because the order exists by then.
    return id;
}

bool TransmitAndSend(int32_t vlngOrderId, const std::function<void()>& vWritten, QWidget* parent) {
    int16_t type = 0;
    QString file;
    if (!written(TransmitOrder(vlngOrderId, true, false, false, type, file, parent), type))
        return false;
    if (vWritten)
        vWritten();
    // Type 2 goes out as kind 0, like type 0; only type 1 becomes kind 1.
    SendOrder(vlngOrderId, file, type == 1 ? 1 : 0, parent);
    return true;
}

int32_t WriteDiskette(int32_t vlngOrderId, const std::shared_ptr<JetRecordset>& rdsReady,
                      const QList<QByteArray>& vSelection, QWidget* parent) {
    int32_t id = vlngOrderId;
    bool print = false;
    // The transmit flag is ignored here, since the file is written below in any case.
    if (id == 0) {
        bool transmit = false;
        int32_t options = 0;
        id = CreateOrder(rdsReady, vSelection, true, transmit, options, parent);
        // Options 12 contain the 8 and give true, options 4 give false; for an existing order
        // print stays false.
        print = (options & 8) != 0;
    }
    if (id == 0)
        return 0;
    int16_t type = 0;
    QString file;
    TransmitOrder(id, vlngOrderId != 0, true, print, type, file, parent);
    return id;
}

QString ImportFolder() {
    QString folder;
    try {
        modRegistryApp::GetRegString(QStringLiteral("ExternalFiles"), QStringLiteral("FilePath"),
                                     folder);
    } catch (const AppError&) {
        // Not set yet: the home folder.
    }
    // The empty path needs its own test, because QDir takes it as the current directory, which
    // exists.
    return folder.isEmpty() || !QDir(folder).exists() ? QDir::homePath() : folder;
}

void RememberImportFolder(const QString& vstrFile) {
    try {
        modRegistryApp::SetRegString(QStringLiteral("ExternalFiles"), QStringLiteral("FilePath"),
                                     QFileInfo(vstrFile).absolutePath());
    } catch (const AppError& e) {
        // The failure ends in the log, so the caller carries on without a remembered folder.
        MLog::WriteLog(QStringLiteral("Import path error: ") + e.Description);
    }
}

} // namespace OrderRoad
