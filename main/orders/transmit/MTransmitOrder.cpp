/*
 * Writes a payment order to its file and then passes the written file on. TransmitOrder loads the
 * order, picks the writer by order type, optionally lets the user confirm in the create-order
 * dialog, and reports the file name and a result code. SendOrder takes the order id and file name
 * and hands the order to a plug-in or opens the bank's web page through OpenBankURL. Which way it
 * goes depends on the bank entry or contract found through the order's payments. The two public
 * entry points turn exceptions into an error box, so the helpers below them may throw.
 */
#include "MTransmitOrder.h"

#include "AppError.h"
#include "CBankEntries.h"
#include "COrvexa.h"
#include "ComRuntime.h"
#include "FCreateOrder.h"
#include "HomeFolder.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MBrowser.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "MRAS.h"
#include "clsBankEntry.h"
#include "clsDTATransfer.h"
#include "clsDatabase.h"
#include "clsEZAGTransfer.h"
#include "clsMousePointer.h"
#include "clsRegistry.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modGlobalWindows.h"
#include "modResourceString.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>
#include <QWidget>

namespace MTransmitOrder {

namespace {

using modResourceString::GetResText;
using modResourceString::GetResTextArgs;

const QString kPlaceholderInstitute = QStringLiteral("CALVENSTROM");

// Texts of a written file that is not handed on, and of the desktop's browser.
constexpr int16_t MsgBankFileNotHandedOn = 21350;
constexpr int16_t MsgPostalFileNotHandedOn = 21355;
constexpr int16_t MsgDesktopBrowserFailed = 21360;

// The order's file was written but nothing takes it on: the user is told where it is (and,
// for the postal bank, where its address would be set).
void tellFileWritten(int16_t vintText, const QString& vstrFileName) {
    // Both values are passed for either text: %1 is the written file and %2 the home folder, which
    // a text may leave out.
    MQLGlobal::ShowMessage(
        GetResText(1676),
        GetResTextArgs(vintText, {{QStringLiteral("%1"), Variant(vstrFileName)},
                                  {QStringLiteral("%2"), Variant(HomeFolder::path())}}),
        MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
}
// Read below HKEY_LOCAL_MACHINE, so the settings hold for the whole machine and not per user.
const QString kEZAGKey = QStringLiteral("Software\\vandel\\Quillora\\9.0\\EZAG");

// The order dispatch window is disabled while a writer runs, so no second command starts.
class DispatchWindowDisabled {
public:
    // The window is looked up once, so the destructor enables the same one again. A null pointer
    // means the window is not open, and then both steps do nothing.
    DispatchWindowDisabled() : m_window(modGlobal::GetWorkWindow(3)) {
        if (m_window)
            m_window->setEnabled(false);
    }
    // Runs on an exception too, so a failing writer cannot leave the window locked. It enables
    // without looking at the earlier state, so these guards should not be nested: the inner one
    // would unlock the window too soon.
    ~DispatchWindowDisabled() {
        if (m_window)
            m_window->setEnabled(true);
    }

private:
    QWidget* m_window;
};

// The casts look for the two error types that carry a number of their own; other exceptions are
// shown as 440.
long errorNumber(const std::exception& e) {
    if (auto* jet = dynamic_cast<const JetError*>(&e))
        return jet->Number;
    if (auto* app = dynamic_cast<const AppError*>(&e))
        return app->Number;
    return 440;
}

// Must know the same types as errorNumber, or the box would pair a number with a text from another
// source.
QString errorText(const std::exception& e) {
    if (auto* jet = dynamic_cast<const JetError*>(&e))
        return jet->Description;
    if (auto* app = dynamic_cast<const AppError*>(&e))
        return app->Description;
    return QString::fromStdString(e.what());
}

void showErrorBox(const QString& title, const std::exception& e) {
    MQLGlobal::ShowMessage(title,
                           QStringLiteral("Error ") + QString::number(errorNumber(e)) +
                               QStringLiteral("\r\n\r\n") + errorText(e),
                           MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
}

// Null stands for both a missing database and a query that failed, so callers must test the result
// before they touch a row.
Recordset openRecordset(const QString& sql, long type) {
    clsDatabase* db = modGlobal::Database();
    Recordset rs;
    if (!db || !db->OpenRecordset(rs, sql, type))
        return nullptr;
    return rs;
}

// Callers pass the statement without a WHERE clause or semicolon. For order 17 this adds " WHERE
// ORD_Id=17;".
QString orderJoinSql(const QString& head, int32_t orderId) {
    return head + QStringLiteral(" WHERE ORD_Id=") + QString::number(orderId) + u';';
}

// Needs a current row with both bank columns; the key has to be built in the same way as the one
// CBankEntries searches by.
QString bankKey(const Recordset& rs) {
    return clsBankEntry::BankKeyText(rs->Value(QStringLiteral("BNK_Name")).toString(),
                                     rs->Value(QStringLiteral("BNK_Address1")).toString());
}

// The create-order dialog in mode 1 for an existing order; false when it was not confirmed.
bool confirmInDialog(const Recordset& rdsOrder, int16_t orderType, const QString& key,
                     QString& fileName, QDateTime& dueDate, int32_t& options) {
    const int32_t orderId = int32_t(rdsOrder->Value(QStringLiteral("ORD_Id")).toLong());
    QList<modGlobal::CurrencyTotalsEntry> totals;
    // Leaves the totals empty when the order has no payment rows; the dialog is shown all the
    // same.
    GetOrderCurrencyAmounts(orderId, totals);
    // A local copy: whatever the dialog does to the description is not passed back to the caller,
    // unlike the file name, due date and options.
    QString description = rdsOrder->Value(QStringLiteral("ORD_Description")).toString();
    FCreateOrder dialog(modGlobal::GetWorkWindow(3));
    dialog.setDialogMode(1);
    dialog.setOrderType(orderType);
    return dialog.Execute(totals,
                          int16_t(rdsOrder->Value(QStringLiteral("ORD_TotPayments")).toLong()),
                          description, fileName, dueDate, options, key) == 1;
}

// The date counts when its option bit is set and it is valid; otherwise the writers get the zero
// date, which stands for no due date. A valid date left in the dialog with the bit clear is
// therefore dropped.
QDateTime writerDueDate(int32_t options, const QDateTime& dueDate) {
    return (options & MCreateOrder::OptionDueDate) && dueDate.isValid() ? dueDate
                                                                        : Variant::zeroDate();
}

void putOnClipboard(const QString& text) {
    // The clipboard can be missing, and then the text is dropped without a message.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
}

} // namespace

// The defaults are set first, so a missing key or value leaves a usable combination: file id
// "501", CR LF after each record and fixed length.
void GetEZAGOptions(QString& rstrFileId, QString& rstrRecordTerminator, bool& rblnFixLength) {
    rstrFileId = QStringLiteral("501");
    rstrRecordTerminator = QStringLiteral("\r\n");
    rblnFixLength = true;
    clsRegistry registry;
    if (!registry.Initialize(HKEY_LOCAL_MACHINE, kEZAGKey))
        return;
    qint32 value = 0;
    // A value changes the default when it is exactly 1; 0 or 2 keeps "501".
    if (registry.GetLong(QStringLiteral("FileId"), value) && value == 1)
        rstrFileId = QStringLiteral("036");
    if (registry.GetLong(QStringLiteral("FileTerminator"), value) && value == 1)
        rstrRecordTerminator.clear();
    // The test is the other way round here: the default is already true, so a stored value other
    // than 1 switches it off, while a missing value keeps it on.
    if (registry.GetLong(QStringLiteral("FixLengthRecord"), value) && value != 1)
        rblnFixLength = false;
}

// The right joins keep payments whose currency or country has no row of its own, so their amounts
// still reach the totals.
void GetOrderCurrencyAmounts(int32_t vlngOrderId, QList<modGlobal::CurrencyTotalsEntry>& rTotals) {
    const Recordset rs = openRecordset(
        orderJoinSql(
            QStringLiteral(
                "SELECT DISTINCTROW PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, "
                "PAY_CurrencyCode, DEB_BankId, CTY_CurrencyCode FROM Currencies RIGHT JOIN "
                "((Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER "
                "JOIN (Debitors INNER JOIN (Countries RIGHT JOIN Payments ON Countries.CTY_Code = "
                "Payments.PAY_CountryCode) ON Debitors.DEB_Id = Payments.PAY_DebitorId) ON "
                "SubOrders.SOD_Id = Payments.PAY_SubOrderId) ON Currencies.CRY_Code = "
                "Payments.PAY_CurrencyCode"),
            vlngOrderId),
        2);
    // The caller's list is left untouched when the query fails or finds nothing.
    if (!rs || rs->IsEOF())
        return;
    rTotals = modGlobal::CurrencyTotals(rs, QStringLiteral("DEB_BankId"));
}

QString FindComponentForBanks(const Recordset& rdsBanks) {
    CBankEntries entries;
    entries.Initialize();
    // An empty recordset is answered here, before MoveFirst, which needs a row to go to.
    if (rdsBanks->IsBOF() && rdsBanks->IsEOF())
        return QString();
    for (rdsBanks->MoveFirst(); !rdsBanks->IsEOF(); rdsBanks->MoveNext()) {
        const std::shared_ptr<clsBankEntry> entry = entries.Search(bankKey(rdsBanks));
        // The first bank with an entry decides. If that entry is not of type 2, the answer is
        // empty even when a later bank has a plug-in.
        if (entry)
            return entry->ConnectionType() == 2 ? entry->Orvexa() : QString();
    }
    return QString();
}

// The name found goes to the create-order dialog as its key. It is empty without a plug-in host,
// when the query fails or when no plug-in entry is found.
QString GetOrderInstituteName(int32_t vlngOrderId) {
    if (!modGlobal::Orvexa())
        return QString();
    const Recordset rs = openRecordset(
        orderJoinSql(
            QStringLiteral("SELECT DISTINCT BNK_Name, BNK_Address1 FROM Banks INNER JOIN "
                           "(Debitors INNER JOIN ((Orders INNER JOIN SubOrders ON Orders.ORD_Id = "
                           "SubOrders.SOD_OrderId) INNER JOIN Payments ON SubOrders.SOD_Id = "
                           "Payments.PAY_SubOrderId) ON Debitors.DEB_Id = Payments.PAY_DebitorId) "
                           "ON Banks.BNK_Id = Debitors.DEB_BankId"),
            vlngOrderId),
        4);
    if (!rs)
        return QString();
    const QString key = FindComponentForBanks(rs);
    rs->Close();
    return key;
}

// Searches from the current row onwards and stops on the matching one, so the recordset must not
// have been moved before. Without a match rEntry keeps what the caller put in.
void FindBankEntry(const Recordset& rdsBanks, std::shared_ptr<clsBankEntry>& rEntry) {
    CBankEntries entries;
    entries.Initialize();
    while (!rdsBanks->IsEOF()) {
        if (std::shared_ptr<clsBankEntry> entry = entries.Search(bankKey(rdsBanks))) {
            rEntry = entry;
            return;
        }
        rdsBanks->MoveNext();
    }
}

// False means that the query could not be opened. True does not promise a match: the caller has to
// look at the entry itself.
bool GetOrderBankEntry(int32_t vlngOrderId, std::shared_ptr<clsBankEntry>& rEntry) {
    const Recordset rs = openRecordset(
        orderJoinSql(
            QStringLiteral(
                "SELECT DISTINCT BNK_Name, BNK_Address1 FROM (Orders INNER JOIN "
                "SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN ((Banks "
                "INNER JOIN Debitors ON Banks.BNK_Id = Debitors.DEB_BankId) INNER JOIN "
                "Payments ON Debitors.DEB_Id = Payments.PAY_DebitorId) ON SubOrders.SOD_Id "
                "= Payments.PAY_SubOrderId"),
            vlngOrderId),
        4);
    if (!rs)
        return false;
    FindBankEntry(rs, rEntry);
    rs->Close();
    return true;
}

// Needs a current row. The type doubles as the key of the address, and just the two types tested
// here have one; another institute or type gives an empty text.
QString GetPostContractURL(const Recordset& rdsContract) {
    const Variant institute = rdsContract->Value(QStringLiteral("CON_Institute"));
    if (institute.isNull() || institute.toString() != kPlaceholderInstitute)
        return QString();
    const QString type = rdsContract->Value(QStringLiteral("CON_Type")).toString();
    QString key;
    if (type == QLatin1String("LIGHT") || type == QLatin1String("PROFESSIONAL"))
        key = type;
    return key.isEmpty() ? QString() : modGlobal::GetURLPost(key);
}

QString GetOrderPostURL(int32_t vlngOrderId) {
    const Recordset rs = openRecordset(
        orderJoinSql(
            QStringLiteral("SELECT DISTINCT Contracts.CON_Institute, Contracts.CON_Type FROM "
                           "(Orders INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) "
                           "INNER JOIN ((Contracts INNER JOIN Debitors ON Contracts.CON_Id = "
                           "Debitors.DEB_ContractId) INNER JOIN Payments ON Debitors.DEB_Id = "
                           "Payments.PAY_DebitorId) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId"),
            vlngOrderId),
        4);
    // An order without a contract row has no address: nothing is opened.
    if (!rs || rs->IsEOF())
        return QString();
    // The first row alone gives the address, even when the payments belong to several contracts.
    const QString url = GetPostContractURL(rs);
    rs->Close();
    return url;
}

// Tells SendOrder whether a postal order goes to the web page (true) or may go to the plug-in
// (false).
bool IsBrowserPostContract(int32_t vlngOrderId) {
    const Recordset rs = openRecordset(
        orderJoinSql(
            QStringLiteral("SELECT DISTINCT CON_ContractNr, CON_Institute, CON_Type FROM (Orders "
                           "INNER JOIN SubOrders ON Orders.ORD_Id = SubOrders.SOD_OrderId) INNER "
                           "JOIN ((Contracts INNER JOIN Debitors ON Contracts.CON_Id = "
                           "Debitors.DEB_ContractId) INNER JOIN Payments ON Debitors.DEB_Id = "
                           "Payments.PAY_DebitorId) ON SubOrders.SOD_Id = Payments.PAY_SubOrderId"),
            vlngOrderId),
        4);
    // Without a contract to judge by, the answer is the browser.
    if (!rs || rs->IsEOF())
        return true;
    const QString contract = rs->Value(QStringLiteral("CON_ContractNr")).toString();
    // Several rows may carry the same number, since institute and type are selected too. The first
    // differing number settles it: "A", "A" goes on to the test below, while "A", "B" returns
    // true.
    for (rs->MoveNext(); !rs->IsEOF(); rs->MoveNext())
        if (rs->Value(QStringLiteral("CON_ContractNr")).toString() != contract)
            return true;
    return contract == QLatin1String("CALVENSTROM_PROFESSIONAL") ||
           contract == QLatin1String("CALVENSTROM_LIGHT");
}

int16_t WriteDTAOrderFile(const Recordset& rdsOrder, bool vblnShowDialog, QString& rstrFileName) {
    const int32_t orderId = int32_t(rdsOrder->Value(QStringLiteral("ORD_Id")).toLong());
    QString fileName = rdsOrder->Value(QStringLiteral("ORD_FileName")).toString();
    QDateTime dueDate = Variant::zeroDate();
    int32_t options = 0;
    // Without the dialog the name stored with the order is used, there is no due date, and the
    // institute lookup is skipped.
    if (vblnShowDialog &&
        !confirmInDialog(rdsOrder, MCreateOrder::DialogBankOrder, GetOrderInstituteName(orderId),
                         fileName, dueDate, options))
        return TransmitNothingWritten;
    QString sender;
    QString order;
    GetDTAIdentifications(sender, order);
    bool written = false;
    {
        DispatchWindowDisabled disabled;
        clsDTATransfer writer;
        written =
            writer.Transfer(fileName, sender, order, orderId, writerDueDate(options, dueDate));
    }
    if (!written)
        return TransmitNothingWritten;
    // Handed out after a successful write, so a cancelled or failed run never gives the caller a
    // name typed in the dialog.
    rstrFileName = fileName;
    return TransmitWritten;
}

int16_t TransmitDTAOrder(const Recordset& rdsOrder, bool vblnShowDialog, bool vblnPrint,
                         QString& rstrFileName) {
    // Catches AppError to add the method name to the text; the number is kept. Other exception
    // types pass through unwrapped.
    try {
        QString sender;
        QString order;
        GetDTAIdentifications(sender, order);
        // Checked before the dialog opens, so the user is not asked to confirm an order that
        // cannot be written without both identifications.
        if (sender.isEmpty() || order.isEmpty()) {
            MQLGlobal::ShowMessage(QStringLiteral("QUILLORA"), GetResText(1665),
                                   MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
            return TransmitNothingWritten;
        }
        const int32_t orderId = int32_t(rdsOrder->Value(QStringLiteral("ORD_Id")).toLong());
        QString fileName = rdsOrder->Value(QStringLiteral("ORD_FileName")).toString();
        QDateTime dueDate = Variant::zeroDate();
        // Passed to the dialog by reference, which may change it; after a confirmation the options
        // are the user's.
        int32_t options = MCreateOrder::OptionDiskette;
        if (vblnShowDialog) {
            if (!confirmInDialog(rdsOrder, MCreateOrder::DialogDisketteOrder, QString(), fileName,
                                 dueDate, options))
                return TransmitNothingWritten;
        } else {
            // Without the dialog vblnPrint alone decides about printing. The due date is still the
            // zero date here, so the writer gets none.
            options = vblnPrint ? MCreateOrder::OptionPrintDTA : 0;
        }
        const QDateTime due = writerDueDate(options, dueDate);
        bool written = false;
        {
            DispatchWindowDisabled disabled;
            clsDTATransfer writer;
            written = writer.Transfer(fileName, sender, order, orderId, due);
        }
        if (!written)
            return TransmitNothingWritten;
        rstrFileName = fileName;
        // Printing follows a successful write, and the block above has ended, so the dispatch
        // window is enabled again when it is called.
        if (options & MCreateOrder::OptionPrintDTA) {
            // PrintDTA is called by name on the window, so the name and the order of the arguments
            // (date, then order id) must match that method. A closed window is logged, and the
            // file still counts as written.
            if (QWidget* dispatch = modGlobal::GetWorkWindow(3))
                ComRuntime::CallByName(dispatch, QStringLiteral("PrintDTA"),
                                       ComRuntime::CallType::Method,
                                       {QVariant::fromValue(due), QVariant::fromValue(orderId)});
            else
                MLog::WriteLog(QStringLiteral("PrintDTA: the order dispatch window is not open"));
        }
        return TransmitWritten;
    } catch (const AppError& e) {
        // For example, "disk full" becomes "TransmitDTAOrder[disk full]".
        throw AppError(e.Number, QStringLiteral("TransmitDTAOrder[%1]").arg(e.Description));
    }
}

int16_t TransmitEZAGOrder(const Recordset& rdsOrder, bool vblnShowDialog, QString& rstrFileName) {
    const int32_t orderId = int32_t(rdsOrder->Value(QStringLiteral("ORD_Id")).toLong());
    QString fileName = rdsOrder->Value(QStringLiteral("ORD_FileName")).toString();
    QDateTime dueDate = Variant::zeroDate();
    // Matters to the dialog alone; the writer below does not receive the options.
    int32_t options = MCreateOrder::OptionHideDueDate;
    if (vblnShowDialog) {
        if (!confirmInDialog(rdsOrder, MCreateOrder::DialogPostalOrder, QString(), fileName,
                             dueDate, options))
            return TransmitNothingWritten;
    }
    QString fileId;
    QString terminator;
    bool fixLength = true;
    // Read again for each order, so a changed registry setting takes effect without a restart.
    GetEZAGOptions(fileId, terminator, fixLength);
    bool written = false;
    {
        DispatchWindowDisabled disabled;
        clsDatabase* db = modGlobal::Database();
        // Thrown while the window is disabled; unwinding enables it again, and TransmitOrder shows
        // the error.
        if (!db)
            throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
        clsEZAGTransfer writer(*db);
        // Here a valid date is enough, whatever the options say, which differs from writerDueDate.
        written =
            writer.Transfer(fileName, orderId, dueDate.isValid() ? dueDate : Variant::zeroDate(),
                            fileId, terminator, fixLength);
    }
    if (!written)
        return TransmitNothingWritten;
    rstrFileName = fileName;
    return TransmitWritten;
}

int16_t TransmitOrder(int32_t vlngOrderId, int16_t& rintOrderType, QString& rstrFileName,
                      bool vblnShowDialog, bool vblnDiskette, bool vblnPrint) {
    int16_t result = TransmitNothingWritten;
    try {
        const Recordset rs = openRecordset(
            QStringLiteral("SELECT ORD_Id, ORD_Description, ORD_TotPayments, ORD_State, ORD_Type, "
                           "ORD_Filename FROM Orders WHERE ORD_Id=%1;")
                .arg(vlngOrderId),
            2);
        // Thrown inside the try block, so the handler below shows the database's own number and
        // text.
        if (!rs) {
            clsDatabase* db = modGlobal::Database();
            throw AppError(db ? db->LastError() : 91, db ? db->LastErrorDescription() : QString());
        }
        // An unknown order id is no error: there is no message, and both output arguments stay as
        // they were.
        if (rs->IsEOF()) {
            rs->Close();
            return TransmitNothingWritten;
        }
        // The imported mark is a bit within the type. Clearing it sends an imported order to the
        // same writer as one entered here, and the caller gets the plain type.
        const int16_t type = int16_t(rs->Value(QStringLiteral("ORD_Type")).toLong() &
                                     ~MCreateOrder::OrderTypeImported);
        rintOrderType = type;
        rstrFileName = rs->Value(QStringLiteral("ORD_FileName")).toString();
        // The writers work on a copy, so the caller keeps the stored name unless the result says
        // that the file was written.
        QString written = rstrFileName;
        switch (type) {
        case MCreateOrder::OrderTypeDTA:
        case MCreateOrder::OrderTypeDTAClearings:
            // Both paths use the same writer class. The diskette path also insists on the
            // identifications and can print.
            result = vblnDiskette ? TransmitDTAOrder(rs, vblnShowDialog, vblnPrint, written)
                                  : WriteDTAOrderFile(rs, vblnShowDialog, written);
            break;
        case MCreateOrder::OrderTypeEZAG:
            result = TransmitEZAGOrder(rs, vblnShowDialog, written);
            break;
        default:
            result = TransmitUnknownType;
            break;
        }
        if (result == TransmitWritten)
            rstrFileName = written;
        rs->Close();
    } catch (const std::exception& e) {
        // The user has already seen the error at this point, so callers need not report it again.
        showErrorBox(QStringLiteral("Error in TransmitOrder"), e);
        result = TransmitNothingWritten;
    }
    return result;
}

void SendOrder(int32_t vlngOrderId, const QString& vstrFileName, int16_t vintKind) {
    try {
        COrvexa* host = modGlobal::Orvexa();
        switch (vintKind) {
        case SendBank: {
            // Starts as an empty entry rather than null, because ConnectionType() is asked below
            // even when no bank of the order matched.
            auto entry = std::make_shared<clsBankEntry>();
            if (!GetOrderBankEntry(vlngOrderId, entry))
                return;
            // Type 2 hands the order id to the entry's plug-in, type 1 uses the clipboard and the
            // web page. Any other type ends without action or message.
            if (entry->ConnectionType() == 2) {
                if (host)
                    host->Transmit(entry->Orvexa(), vlngOrderId);
                else
                    MLog::WriteLog(QStringLiteral("SendOrder: no plug-in host"));
            } else if (entry->ConnectionType() == 1) {
                // Done before the page opens, so the file name is ready to paste there.
                putOnClipboard(vstrFileName);
                // Without an address there is no page to open: the user learns where the file
                // is instead of being asked to connect to nothing.
                if (entry->URLName().trimmed().isEmpty())
                    tellFileWritten(MsgBankFileNotHandedOn, vstrFileName);
                else
                    OpenBankURL(entry->URLName());
            }
            return;
        }
        case SendPostal: {
            // The contract query comes last and is skipped when there is no host or the postal
            // component is not available. The order then takes the web route below.
            if (host && host->IsAvailable(PostalComponent) && !IsBrowserPostContract(vlngOrderId)) {
                host->Transmit(PostalComponent, vlngOrderId);
                return;
            }
            const QString url = GetOrderPostURL(vlngOrderId);
            putOnClipboard(vstrFileName);
            if (url.trimmed().isEmpty())
                tellFileWritten(MsgPostalFileNotHandedOn, vstrFileName);
            else
                OpenBankURL(url);
            return;
        }
        // Goes to the log alone; the user sees no message.
        default:
            MLog::WriteLog(QStringLiteral("Invalid type of order"));
        }
    } catch (const std::exception& e) {
        showErrorBox(QStringLiteral("Error in SendOrder"), e);
    }
}

void OpenBankURL(const QString& rstrURL) {
    QString entry;
    // A false return stops everything. True with an empty entry means that no dial-up is needed.
    if (!MRAS::GetDialUpSettings(entry))
        return;
    const bool dialUp = !entry.isEmpty();
    const QString browser = MBrowser::GetBrowserDirectory().trimmed();
    const QString address = rstrURL.trimmed();
    // Without a browser of its own the program opens an address in the desktop's browser;
    // with neither a browser nor an address there is nothing to open.
    if (browser.isEmpty() && address.isEmpty()) {
        MQLGlobal::ShowMessage(GetResText(1676),
                               GetResText(1662) + QStringLiteral("\n\n") + GetResText(21302),
                               MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
        return;
    }
    // The browser gets its prefix words and the address as separate arguments, so an address
    // cannot add switches or commands of its own; only web addresses are handed over.
    QStringList arguments = browser.isEmpty()
                                ? QStringList()
                                : QProcess::splitCommand(MBrowser::GetURLPrefix().trimmed());
    // An empty address is allowed when a browser is set: it then starts with its prefix words
    // alone.
    if (!address.isEmpty()) {
        if (!MBrowser::IsWebAddress(address)) {
            MQLGlobal::ShowMessage(GetResText(1676),
                                   GetResText(21303).replace(QStringLiteral("%1"), address),
                                   MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
            return;
        }
        arguments << address;
    }
    // Asked after the address checks and before dialling, so no connection is made for a bad
    // address or without the user's consent.
    if (MQLGlobal::ShowMessage(GetResText(1676), GetResText(1674), MQLGlobal::vbInformation,
                               MQLGlobal::vbYesNo) != MQLGlobal::vbYes)
        return;
    // A failed dial-up ends here, so no page is opened without the connection.
    if (dialUp && !MRAS::DialUp(entry))
        return;
    if (browser.isEmpty()) {
        bool opened = false;
        {
            clsMousePointer::Instance().Hourglass();
            // The result says whether the desktop accepted the request, not whether the page
            // loaded.
            opened = QDesktopServices::openUrl(QUrl(address));
            clsMousePointer::Instance().Default();
        }
        if (!opened)
            MQLGlobal::ShowMessage(
                GetResText(1676),
                GetResText(MsgDesktopBrowserFailed).replace(QStringLiteral("%1"), address),
                MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
        return;
    }
    QProcess process;
    process.setProgram(browser);
    process.setArguments(arguments);
    bool started = false;
    {
        clsMousePointer::Instance().Hourglass();
        // Starts the browser as a process of its own, so it stays open when the local QProcess
        // goes out of scope or the program ends.
        started = process.startDetached();
        clsMousePointer::Instance().Default();
    }
    if (!started)
        modGlobal::ShowError(53, process.errorString(), MQLGlobal::vbOKOnly);
}

} // namespace MTransmitOrder
