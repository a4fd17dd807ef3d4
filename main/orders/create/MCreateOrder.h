#pragma once
// Turning released payments into a payment order: one Orders row, its SubOrders rows and the
// payments moved into it, all in one database transaction (a savepoint when the caller holds a
// transaction already). Also the small questions the dispatch window asks about a selection of
// payments, the default order name and the default payment file of an order.
//
// The payments come from a recordset the caller opened with the payment columns of the lists
// (PAY_Id, PAY_SubType, PAY_DueDate, PAY_CurrencyCode, PAY_AmountCHF, PAY_AmountInCHF,
// PAY_State, PAY_SubOrderId, USD_BankId, USD_DebitorId, USD_AccountNr, USD_ContractId,
// BNK_ClearingNr, BNK_Name, BNK_Address1). A selection is the grid's list of bookmarks in the
// order the user made it; without one (nullptr) every row of the recordset counts.

#include "Currency.h"
#include "Variant.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class JetRecordset;
class QWidget;

namespace MCreateOrder {

using Recordset = std::shared_ptr<JetRecordset>;
using Selection = QList<QByteArray>;

// ORD_State codes.
constexpr int16_t OrderStateCreated = 1;
constexpr int16_t OrderStateWritten = 3;
constexpr int16_t OrderStateAccepted = 4;
// ORD_Type codes; 8 is added by the import for the orders it makes.
constexpr int16_t OrderTypeDTA = 0;
constexpr int16_t OrderTypeEZAG = 1;
constexpr int16_t OrderTypeDTAClearings = 2;
constexpr int16_t OrderTypeImported = 8;
// Dialog order types (CurrentOrderType).
constexpr int16_t DialogBankOrder = 0;
constexpr int16_t DialogDisketteOrder = 1;
constexpr int16_t DialogPostalOrder = 3;
// Option bits of the create-order dialog.
constexpr int32_t OptionTransmitNow = 1;
constexpr int32_t OptionDueDate = 2;
constexpr int32_t OptionDiskette = 4;
constexpr int32_t OptionPrintDTA = 8;
constexpr int32_t OptionHideDueDate = 256;
// PAY_State of a payment inside an order.
constexpr int16_t PaymentStateInOrder = 4;

// Creates an order from the selected payments (dispatch window: vSelection given) or from all
// rows of the recordset (import: vSelection nullptr, no dialog, vlngOrderType 8 or 9 stored as
// given). Returns the new ORD_Id, or 0 when no order was made: a refused selection (with its
// message), a cancelled dialog, or a failure while writing (everything rolled back, with a
// message). rblnTransmitNow is set only when an order was made.
int32_t CreateOrderFromPayments(const Recordset& rdsPayments, const Selection* vSelection,
                                bool& rblnTransmitNow, bool vblnDisketteMode, int32_t& rlngOptions,
                                const QString& vstrOriginalFileName, int32_t vlngOrderType,
                                QWidget* vfrmParent = nullptr);

// A payment an import has read but not yet written, with what its order needs: the import's
// own number of the payment, and the user's debit account it is paid from (USD_DebitorId,
// USD_AccountNr).
struct ImportedPayment {
    int64_t row = 0;
    Variant subType;
    Variant amountInCHF;
    Variant amountCHF;
    Variant dueDate;
    QString currency;
    Variant debitor;
    Variant accountNr;
};

// The import's order of those payments, made as CreateOrderFromPayments makes one from all
// rows of a recordset, in the order they were read (which numbers the postal sub-orders). The
// payments are not written here: rSubOrders receives each one's SOD_Id by its row, and the
// caller writes them with PAY_State PaymentStateInOrder in the same transaction. Returns the
// new ORD_Id; 0 when there is no payment or no order was made (with its message).
int32_t CreateOrderFromImport(const QList<ImportedPayment>& vPayments,
                              const QString& vstrOriginalFileName, int32_t vlngOrderType,
                              QHash<int64_t, int32_t>& rSubOrders);

// Puts the payments into the order (vlngOrderId not 0) or takes them out (0: PAY_SubOrderId
// Null), with the new PAY_State and, when vdatDueDate is valid, a new PAY_DueDate. The caller
// holds the transaction. False when a sub-order can be neither found nor added, or a payment
// cannot be changed; the caller then rolls back. Database errors raise JetError.
bool AssignPaymentsToOrder(const Recordset& rdsPayments, const Selection* vSelection,
                           const Recordset& rdsSubOrders, int32_t vlngOrderId, int16_t vintState,
                           int32_t vlngOrderType, const QDateTime& vdatDueDate = QDateTime());

// SOD_Id of the postal sub-order of the current payment row (due date, currency, debit
// account), added when missing; 0 when it cannot be added.
int32_t GetPostSubOrder(const Recordset& rdsPayments, const Recordset& rdsSubOrders,
                        int32_t vlngOrderId);

// The next free default name of today, YYMMDDnn over the client's orders and archive; the
// text stays as it is when number 99 of the day is taken.
void GetNextOrderDescription(QString& rstrDescription);
// The same for a given day (the procedure above passes today).
void GetNextOrderDescription(QString& rstrDescription, const QDate& vdatToday);

// 1 all bank debit accounts, 2 all postal, 0 mixed (and 0 for no payment).
int16_t GetSelectionKind(const Recordset& rdsPayments, const Selection* vSelection);
// The common bank "name address", text 1385 for a postal first payment, text 1067 for
// several clearing numbers.
QString GetCommonBankName(const Recordset& rdsPayments, const Selection* vSelection);
// Component key of the plug-in that serves the selection's bank, or "".
QString GetSelectionInstitute(const Recordset& rdsPayments, const Selection* vSelection);
bool HasMixedContracts(const Recordset& rdsPayments, const Selection* vSelection);
Currency SumSelectedCHF(const Recordset& rdsPayments, const Selection* vSelection);
// Leaves the first row current.
Currency SumAllCHF(const Recordset& rdsPayments);

// The dialog order type of the latest CreateOrderFromPayments that passed the kind check.
int16_t CurrentOrderType();
void SetCurrentOrderType(int16_t vintType);

// Folder (ending in a separator when not empty) and file name proposed for an order's file.
void GetDefaultOrderFile(const QString& vstrDescription, QString& rstrDirectory,
                         QString& rstrFilename);
// Folder and file name joined, a separator put between when the folder lacks one.
QString JoinPath(const QString& vstrDirectory, const QString& vstrFilename);
// At most eight characters of the text that a short file name may hold, plus the extension;
// "" when none is left.
QString MakeFileName(const QString& vstrText, const QString& vstrExtension);

} // namespace MCreateOrder

namespace MTransmitOrder {
// The current client's DTA sender and order identification ("" when missing or Null).
void GetDTAIdentifications(QString& rstrSenderId, QString& rstrOrderId);
} // namespace MTransmitOrder
