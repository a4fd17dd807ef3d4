#pragma once
// Writing an existing order's payment file and handing it on. The writer follows the order's
// type (DTA for bank orders, EZAG for postal orders), optionally after the create-order dialog
// in mode 1. The written file then goes to the bank's connector plug-in, or, with its path on
// the clipboard, to the bank's or the postal bank's e-banking page in the browser.
// GetDTAIdentifications of this module is declared with order creation (MCreateOrder.h).

#include "MCreateOrder.h"
#include "modGlobalPayments.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>

class clsBankEntry;
class JetRecordset;

namespace MTransmitOrder {

using Recordset = std::shared_ptr<JetRecordset>;

// Result codes of TransmitOrder and the writer variants.
constexpr int16_t TransmitWritten = 0;
constexpr int16_t TransmitNothingWritten = 1;
constexpr int16_t TransmitUnknownType = 3;
// Hand-on kinds of SendOrder.
constexpr int16_t SendBank = 0;
constexpr int16_t SendPostal = 1;
// The postal bank's plug-in.
inline const QString PostalComponent = QStringLiteral("CITRONIA");

// Writes the order's file. rintOrderType gets ORD_Type without the import bit and
// rstrFileName the path of the file (as changed in the dialog); both stay unchanged when the
// order does not exist. 0 written, 1 nothing written, 3 a type no writer takes.
int16_t TransmitOrder(int32_t vlngOrderId, int16_t& rintOrderType, QString& rstrFileName,
                      bool vblnShowDialog, bool vblnDiskette, bool vblnPrint);
// Hands the written file on (kind 0 bank, 1 postal).
void SendOrder(int32_t vlngOrderId, const QString& vstrFileName, int16_t vintKind);

// From the current row on, the first bank (BNK_Name, BNK_Address1) that has a connection
// entry; rEntry becomes that entry and the recordset stays on its row. Without one rEntry is
// unchanged and the recordset is at its end.
void FindBankEntry(const Recordset& rdsBanks, std::shared_ptr<clsBankEntry>& rEntry);
// False only when the order's banks cannot be read.
bool GetOrderBankEntry(int32_t vlngOrderId, std::shared_ptr<clsBankEntry>& rEntry);
QString GetOrderInstituteName(int32_t vlngOrderId);
QString FindComponentForBanks(const Recordset& rdsBanks);
QString GetOrderPostURL(int32_t vlngOrderId);
// True: the postal order must not go to the postal plug-in (several contracts, or a contract
// that reaches the postal bank only through its page).
bool IsBrowserPostContract(int32_t vlngOrderId);
void GetEZAGOptions(QString& rstrFileId, QString& rstrRecordTerminator, bool& rblnFixLength);
void GetOrderCurrencyAmounts(int32_t vlngOrderId, QList<modGlobal::CurrencyTotalsEntry>& rTotals);

// The writer variants over an open order row (ORD_Id, ORD_Description, ORD_TotPayments,
// ORD_FileName); rstrFileName gets the path written.
int16_t TransmitDTAOrder(const Recordset& rdsOrder, bool vblnShowDialog, bool vblnPrint,
                         QString& rstrFileName);
int16_t WriteDTAOrderFile(const Recordset& rdsOrder, bool vblnShowDialog, QString& rstrFileName);
int16_t TransmitEZAGOrder(const Recordset& rdsOrder, bool vblnShowDialog, QString& rstrFileName);

// The postal bank's e-banking address for a contract row (CON_Institute, CON_Type), or "".
QString GetPostContractURL(const Recordset& rdsContract);
// Asks, dials when needed and opens the address in the configured browser, which is started
// directly with an argument list (never through a shell) and not waited for.
void OpenBankURL(const QString& rstrURL);

} // namespace MTransmitOrder
