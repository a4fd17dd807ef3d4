/*
 * Describes the columns, row styles and captions of three grids: the payments ready for dispatch,
 * the orders, and the payments of one order. Each column bundles a name, a width, an alignment and
 * mostly a sort expression with a function that turns the current record into cell text, so
 * nothing is read until a cell is asked for. Those functions mostly go through field and number,
 * which turn a missing column or a Null into an empty text or 0. Captions are kept apart from the
 * columns: by position for the ready and order lists, by key for the payment list. A change to the
 * columns therefore needs a matching change there.
 */
#include "DispatchColumns.h"

#include "JetRecordset.h"
#include "MCreateOrder.h"
#include "MDateFunctions.h"
#include "MQLFile.h"
#include "PaymentCells.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modResourceString.h"

#include <QDate>

#include <memory>

using modResourceString::GetResText;

namespace DispatchColumns {

namespace {

// A column the query does not supply gives the same empty text as a Null, so a formatter can run
// on records that lack it.
QString field(JetRecordset& row, const char* name) {
    const int index = row.FieldIndex(QString::fromLatin1(name));
    if (index < 0)
        return QString();
    const Variant v = row.Value(index);
    return v.isNull() ? QString() : v.toString();
}

// Zero stands for a real 0, a Null and a missing column alike, and callers cannot tell them apart.
// Comparisons with a type or state number simply fail in the last two cases.
long number(JetRecordset& row, const char* name) {
    const int index = row.FieldIndex(QString::fromLatin1(name));
    if (index < 0)
        return 0;
    const Variant v = row.Value(index);
    return v.isNull() ? 0 : long(v.toLong());
}

// The base of the two builders below. Vertical centring is added here, so callers pass only the
// horizontal alignment. Without sortColumn or described on top, a column has no sort expression.
ListColumn column(const QString& name, int width, Qt::Alignment align,
                  std::function<QString(JetRecordset&)> format, bool visible = true) {
    ListColumn c;
    c.name = name;
    c.widthTwips = width;
    c.visible = visible;
    c.alignment = align | Qt::AlignVCenter;
    c.format = std::move(format);
    return c;
}

// The sort text is an SQL expression on the query's fields, independent of what the format
// function displays.
ListColumn sortColumn(const QString& name, int width, Qt::Alignment align, const QString& sort,
                      std::function<QString(JetRecordset&)> format, bool visible = true) {
    ListColumn c = column(name, width, align, std::move(format), visible);
    c.sortText = sort;
    return c;
}

// Keeps the sort expression in a CGridViewProperties object instead of sortText. The index stored
// there has to equal the column's place in the list, which the caller must see to.
ListColumn described(const QString& name, const QString& fieldName, const QString& sort, int width,
                     Qt::Alignment align, std::function<QString(JetRecordset&)> format,
                     bool visible, int index) {
    ListColumn c = column(name, width, align, std::move(format), visible);
    c.properties = std::make_shared<CGridViewProperties>();
    c.properties->SetFieldName(fieldName);
    c.properties->SetSort(sort);
    c.properties->SetColumn(index);
    return c;
}

// Sorts by the name entered in the payment and falls back to the creditor's name when that is
// blank or only spaces.
const QString kBenefSort =
    QStringLiteral("IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) @@ORDER_BY@@");
const QString kCitySort =
    QStringLiteral("IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) @@ORDER_BY@@");
// Compares the bare numbers in whichever currency applies to each payment, so CHF 200 sorts after
// EUR 150.
const QString kAmountSort =
    QStringLiteral("IIF(PAY_AmountInCHF, PAY_AmountCHF, PAY_AmountFC) @@ORDER_BY@@");

// A postal payment whose amount is given in CHF shows CHF even if its own currency code is another
// one, such as EUR. A payment that is not postal shows its code regardless of that flag.
QString currencyCell(JetRecordset& r) {
    if (PaymentCells::IsPostal(r) && r.Value(QStringLiteral("PAY_AmountInCHF")).toBool())
        return QStringLiteral("CHF");
    return field(r, "PAY_CurrencyCode");
}

// Postal payments show a fixed text in place of a bank name and address.
QString bankCell(JetRecordset& r) {
    if (PaymentCells::IsPostal(r))
        return GetResText(1385);
    return field(r, "BNK_Name") + u' ' + field(r, "BNK_Address1");
}

QString countryCell(JetRecordset& r) {
    // GetPaymentCountryName wants a shared pointer, but the record belongs to the caller. The
    // empty deleter keeps the record alive when this pointer goes; with the default one it would
    // be deleted while the grid still uses it. The pointer must not be kept beyond the call.
    std::shared_ptr<JetRecordset> alias(&r, [](JetRecordset*) {});
    return modGlobal::GetPaymentCountryName(alias);
}

// Hands over the Variant itself rather than the text from field, so FormatDate receives a date and
// not a string to parse.
QString dueCell(JetRecordset& r) {
    return MDateFunctions::FormatDate(r.Value(QStringLiteral("PAY_DueDate")));
}

} // namespace

// The order of the columns must match ReadyCaptions entry by entry. The first six are visible at
// the start, the other eight are hidden.
QList<ListColumn> ReadyColumns() {
    QList<ListColumn> c;
    c << described(
        QStringLiteral("PAY_BeneficiaryName"), QStringLiteral("PAY_BeneficiaryName"), kBenefSort,
        2000, Qt::AlignLeft, [](JetRecordset& r) { return field(r, "PAY_BeneficiaryName"); }, true,
        0);
    c << described(
        QStringLiteral("PAY_BeneficiaryCity"), QStringLiteral("PAY_BeneficiaryCity"), kCitySort,
        2000, Qt::AlignLeft, [](JetRecordset& r) { return PaymentCells::BeneficiaryZipCity(r); },
        true, 1);
    c << sortColumn(QStringLiteral("CURRENCY"), 1000, Qt::AlignRight,
                    QStringLiteral("CTY_CurrencyCode, PAY_CurrencyCode"), currencyCell);
    // The index is 3 because the currency column, which has no properties of its own, takes place
    // 2. PAY_AmountCHF is only the column's name here: the text comes from PaymentCells::Amount,
    // and the sort picks the CHF or the foreign amount.
    c << described(
        QStringLiteral("PAY_AmountCHF"), QStringLiteral("PAY_AmountCHF"), kAmountSort, 2000,
        Qt::AlignRight, [](JetRecordset& r) { return PaymentCells::Amount(r); }, true, 3);
    c << sortColumn(QStringLiteral("PAY_DueDate"), 1500, Qt::AlignHCenter,
                    QStringLiteral("PAY_DueDate"), dueCell);
    // last() is the column just appended, so this line has to stay directly behind it.
    c.last().field = QStringLiteral("PAY_DueDate");
    c << sortColumn(QStringLiteral("BANKPOST"), 1500, Qt::AlignLeft,
                    QStringLiteral("Banks.BNK_Name, Banks.BNK_Address1"), bankCell);
    c << sortColumn(
        QStringLiteral("BOK_Text"), 2500, Qt::AlignLeft, QStringLiteral("BOK_Text"),
        [](JetRecordset& r) { return field(r, "BOK_Text"); }, false);
    c << sortColumn(
        QStringLiteral("SCT_Text"), 2500, Qt::AlignLeft, QStringLiteral("SCT_Text"),
        [](JetRecordset& r) { return field(r, "SCT_Text"); }, false);
    // The cell shows a text but the sort uses the stored number, so rows are ordered by state code
    // and not alphabetically. The type column below works the same way.
    c << sortColumn(
        QStringLiteral("PAY_State"), 1500, Qt::AlignLeft, QStringLiteral("PAY_State"),
        [](JetRecordset& r) { return PaymentCells::PaymentStateText(number(r, "PAY_State")); },
        false);
    c << sortColumn(
        QStringLiteral("PAY_Type"), 1000, Qt::AlignLeft, QStringLiteral("PAY_Type"),
        [](JetRecordset& r) { return PaymentCells::PaymentTypeText(number(r, "PAY_Type")); },
        false);
    c << sortColumn(
        QStringLiteral("CRE_AccountNr"), PaymentCells::AccountColumnTwips, Qt::AlignLeft,
        QStringLiteral("CRE_PostAccountNr, CRE_BankAccountNr"),
        [](JetRecordset& r) { return PaymentCells::CreditorAccountNr(r); }, false);
    c << sortColumn(QStringLiteral("USD_AccountNr"), PaymentCells::AccountColumnTwips, Qt::AlignLeft,
                    QStringLiteral("USD_AccountNr"), PaymentCells::DebitAccountNr, false);
    c << sortColumn(
        QStringLiteral("USD_Description1"), 1500, Qt::AlignLeft, QStringLiteral("USD_Description1"),
        [](JetRecordset& r) { return field(r, "USD_Description1"); }, false);
    c << sortColumn(QStringLiteral("CTY_Name"), 1500, Qt::AlignLeft, QStringLiteral("CTY_Name"),
                    countryCell, false);
    return c;
}

ListGridModel::RowStyleFunction ReadyRowStyle() {
    return [](JetRecordset& r) {
        // The setting is read again for each row, so switching reminders on or off takes effect
        // without building a new style function.
        if (!modGlobal::RemindPaymentsEnabled())
            return ListGridModel::RowStyle::Normal;
        const Variant due = r.Value(QStringLiteral("PAY_DueDate"));
        // The limit day itself is included, and overdue payments fall under it too. With 5 days on
        // the 10th, a payment due on the 15th is bold and one due on the 16th is not. A payment
        // without a due date stays normal.
        const QDate limit = QDate::currentDate().addDays(modGlobal::RemindPaymentDays());
        return !due.isNull() && due.toDate().date() <= limit ? ListGridModel::RowStyle::Bold
                                                             : ListGridModel::RowStyle::Normal;
    };
}

namespace {
// A postal order's sub-orders (one by due date, currency and account) have their own count and
// total, in their currency; a bank order's one sub-order holds payments of any currency, and its
// row shows the order's count and the sums of its payments per currency. Own or imported alike.
bool showsOrderTotals(JetRecordset& r) {
    // Clearing the imported bit first lets one comparison serve both origins of an order.
    return (number(r, "ORD_Type") & ~MCreateOrder::OrderTypeImported) !=
           MCreateOrder::OrderTypeEZAG;
}
} // namespace

// Uses the same test as OrderRowTotal, so the count and the sum in a row refer to the same
// payments. If one of them changes, the other has to follow.
long OrderRowCount(JetRecordset& r) {
    return showsOrderTotals(r) ? number(r, "ORD_TotPayments") : number(r, "SOD_TotPayments");
}

QString OrderRowTotal(JetRecordset& r, const SummaryFunction& vSummary) {
    if (showsOrderTotals(r)) {
        // Used when no summary function was given; the text is then built from empty totals.
        static const SubOrderSummaries::Summary none;
        const SubOrderSummaries::Summary& summary =
            vSummary ? vSummary(int32_t(number(r, "SOD_Id"))) : none;
        // The row's currency column names the currencies.
        return modGlobal::CurrencyTotalsText(summary.totals, true);
    }
    // A Null total becomes a zero amount, so both formatters below receive a number.
    Variant total = r.Value(QStringLiteral("SOD_TotAmount"));
    if (total.isNull())
        total = Variant(Currency());
    return field(r, "SOD_CurrencyCode") == QLatin1String("CHF") ? modCheck::FormatAmount(total)
                                                                : modCheck::RoundToCurrency(total);
}

// The cell functions keep copies of vSummary and run long after this call, so whatever it refers
// to must live as long as the columns do. OrderRowTotal accepts an empty function, but the due
// date, currency and account cells call it directly, so a callable one has to be passed.
QList<ListColumn> OrderColumns(bool vblnImported, SummaryFunction vSummary) {
    const bool imported = vblnImported;
    QList<ListColumn> c;
    // The returned function keeps only the pointer to the field name. This holds because string
    // literals are passed; a pointer into a temporary buffer would dangle by the time a cell is
    // drawn. The same goes for the date helper below.
    auto plain = [](const char* f) { return [f](JetRecordset& r) { return field(r, f); }; };
    auto date = [](const char* f) {
        return [f](JetRecordset& r) {
            return MDateFunctions::FormatDate(r.Value(QString::fromLatin1(f)));
        };
    };
    // The cell yields no text at all; the state is named only by the column's field and sort
    // expression.
    c << sortColumn(QStringLiteral("ORD_State"), 900, Qt::AlignHCenter, QStringLiteral("ORD_State"),
                    [](JetRecordset&) { return QString(); });
    c.last().field = QStringLiteral("ORD_State");
    c << sortColumn(QStringLiteral("SOD_ReferenceId"), 1200, Qt::AlignLeft,
                    QStringLiteral("SOD_ReferenceId"), [](JetRecordset& r) {
                        // A reference of 0 or Null means none, and the cell stays empty instead of
                        // showing "0".
                        const long ref = number(r, "SOD_ReferenceId");
                        return ref != 0 ? QString::number(ref) : QString();
                    });
    c << sortColumn(QStringLiteral("ORD_Description"), 2000, Qt::AlignLeft,
                    QStringLiteral("ORD_Description"), plain("ORD_Description"));
    // A postal sub-order carries its due date, currency and account; a bank order's one
    // sub-order does not, and its row shows what its payments have.
    using Summary = SubOrderSummaries::Summary;
    // The pointer to member selects which part of the summary is returned, so one helper serves
    // due date, currency and account.
    auto ofPayments = [vSummary](JetRecordset& r, QString Summary::*part) -> QString {
        return vSummary(int32_t(number(r, "SOD_Id"))).*part;
    };
    c << sortColumn(QStringLiteral("SOD_DueDate"), 2000, Qt::AlignLeft,
                    QStringLiteral("SOD_DueDate"), [date, ofPayments](JetRecordset& r) {
                        // This relies on FormatDate giving an empty text for a missing date; only
                        // then are the payments consulted.
                        const QString own = date("SOD_DueDate")(r);
                        return own.isEmpty() ? ofPayments(r, &Summary::dueDate) : own;
                    });
    c << sortColumn(QStringLiteral("SOD_CurrencyCode"), 2000, Qt::AlignLeft,
                    QStringLiteral("SOD_CurrencyCode"), [ofPayments](JetRecordset& r) {
                        const QString own = field(r, "SOD_CurrencyCode");
                        return own.isEmpty() ? ofPayments(r, &Summary::currency) : own;
                    });
    // Wide enough for an IBAN in groups of four.
    c << sortColumn(QStringLiteral("USD_AccountNr"), 3100, Qt::AlignLeft,
                    QStringLiteral("USD_AccountNr"), [ofPayments](JetRecordset& r) {
                        // A due date marks the sub-order as a postal one. An empty account with a
                        // due date stays empty, while an empty account without a due date shows
                        // the account found in the payments. An account of its own is shown in
                        // either case.
                        const QString own = field(r, "USD_AccountNr");
                        // A postal sub-order of an account not in the user's list stays
                        // empty; only a sub-order without an account looks at its payments.
                        if (!own.isEmpty() || !r.Value(QStringLiteral("SOD_DueDate")).isNull())
                            return modCheck::FormatIBAN(own);
                        return ofPayments(r, &Summary::account);
                    });
    // The count comes from one of two fields depending on the order type, so no single field name
    // would sort it correctly. This column and the total below therefore carry no sort expression.
    c << column(QStringLiteral("TotPayments"), 2000, Qt::AlignLeft,
                [](JetRecordset& r) { return QString::number(OrderRowCount(r)); });
    // Wide enough for the sums of three currencies.
    c << column(QStringLiteral("TotAmount"), 3400, Qt::AlignRight,
                [vSummary](JetRecordset& r) { return OrderRowTotal(r, vSummary); });
    c << sortColumn(QStringLiteral("ORD_BuildDate"), 2000, Qt::AlignLeft,
                    QStringLiteral("ORD_BuildDate"), date("ORD_BuildDate"));
    c << sortColumn(QStringLiteral("ORD_TransmitDate"), 2000, Qt::AlignLeft,
                    QStringLiteral("ORD_TransmitDate"), date("ORD_TransmitDate"));
    c << sortColumn(QStringLiteral("ORD_ConfirmDate"), 2000, Qt::AlignLeft,
                    QStringLiteral("ORD_ConfirmDate"), date("ORD_ConfirmDate"));
    c << sortColumn(QStringLiteral("ORD_Type"), 1200, Qt::AlignLeft, QStringLiteral("ORD_Type"),
                    [](JetRecordset& r) {
                        // Bit 8 marks an imported order and is cleared before the kind is
                        // compared. Type 9 becomes 1 and shows text 1385, type 10 becomes 2 and
                        // shows 1067. Every other value, including a missing type read as 0, shows
                        // 1053.
                        const long kind = number(r, "ORD_Type") & ~8L;
                        return GetResText(kind == 1 ? 1385 : kind == 2 ? 1067 : 1053);
                    });
    c << sortColumn(QStringLiteral("ORD_FileName"), 2000, Qt::AlignLeft,
                    QStringLiteral("ORD_Filename"), [](JetRecordset& r) {
                        const QString path = field(r, "ORD_FileName").trimmed();
                        if (path.isEmpty())
                            return QString();
                        // Only the file name is displayed, while the sort expression uses the
                        // whole stored path, so files are grouped by folder first.
                        QString folder, file;
                        MQLFile::SplitPath(path, folder, file);
                        return file;
                    });
    // Appended last, so the places of the other thirteen columns are the same in both lists and
    // OrderCaptions fits either one.
    if (imported)
        c << sortColumn(QStringLiteral("ORD_OriginalFileName"), 2000, Qt::AlignLeft,
                        QStringLiteral("ORD_OriginalFilename"), [](JetRecordset& r) {
                            // Types from 8 up carry the imported bit. An order of type 1 in the
                            // same list therefore shows an empty cell, one of type 9 its original
                            // name.
                            return number(r, "ORD_Type") >= 8 ? field(r, "ORD_OriginalFileName")
                                                              : QString();
                        });
    return c;
}

// vOrderState is called whenever a cell is formatted, not once here, so a change of the order's
// state shows without building new columns. It must be callable and stay valid as long as the
// columns are used.
QList<ListColumn> PaymentColumns(bool vblnOwn, std::function<int16_t()> vOrderState) {
    const bool own = vblnOwn;
    QList<ListColumn> c;
    // Takes the index from the list's size before the column is appended, so it matches the place
    // even when optional columns are left out. STATE, for instance, gets 9 with the two columns
    // for own payments and 7 without them.
    auto add = [&c](const char* key, const char* fieldName, const QString& sort, int width,
                    Qt::Alignment align, std::function<QString(JetRecordset&)> format,
                    bool visible) {
        c << described(QString::fromLatin1(key), QString::fromLatin1(fieldName), sort, width, align,
                       std::move(format), visible, int(c.size()));
    };
    // The first columns are narrow enough to keep the amount in view at the window's first
    // size; a heading wider than its column widens it.
    add(
        "HOSTID", "PAY_HostId", QStringLiteral("PAY_HostId, SOD_ReferenceId"), 800, Qt::AlignLeft,
        [vOrderState](JetRecordset& r) {
            // The host's id is shown only while the order is in state 3 or 4; in any other state
            // the cell stays empty even if an id is stored.
            const int16_t state = vOrderState();
            return state == 3 || state == 4 ? field(r, "PAY_HostId") : QString();
        },
        true);
    add(
        "BENEFNAME", "PAY_BeneficiaryName", kBenefSort, 1500, Qt::AlignLeft,
        [](JetRecordset& r) { return field(r, "PAY_BeneficiaryName"); }, true);
    add(
        "BENEFLOCATION", "PAY_BeneficiaryCity", kCitySort, 1500, Qt::AlignLeft,
        [](JetRecordset& r) { return PaymentCells::BeneficiaryZipCity(r); }, true);
    add("CURRENCY", "PAY_CurrencyCode", QStringLiteral("CTY_CurrencyCode, PAY_CurrencyCode"), 800,
        Qt::AlignLeft, currencyCell, true);
    // As in the ready list, the field name alone does not tell what is shown: both the cell and
    // the sort take the CHF or the foreign amount according to the payment.
    add(
        "AMOUNT", "PAY_AmountCHF", kAmountSort, 1400, Qt::AlignRight,
        [](JetRecordset& r) { return PaymentCells::Amount(r); }, true);
    add("DUEDATE", "PAY_DueDate", QStringLiteral("PAY_DueDate"), 1300, Qt::AlignLeft, dueCell,
        true);
    add("BANKPOST", "BNK_Name", QStringLiteral("Banks.BNK_Name, Banks.BNK_Address1"), 2500,
        Qt::AlignLeft, bankCell, true);
    // These two columns exist only for own payments. Leaving them out moves all later columns up
    // by two, which is why PaymentCaptions goes by key and not by place.
    if (own) {
        add(
            "BOOKINGTEXT", "BOK_Text", QStringLiteral("BOK_Text"), 2500, Qt::AlignLeft,
            [](JetRecordset& r) { return field(r, "BOK_Text"); }, false);
        add(
            "SORTCRITERIA", "SCT_Text", QStringLiteral("SCT_Text"), 2500, Qt::AlignLeft,
            [](JetRecordset& r) { return field(r, "SCT_Text"); }, false);
    }
    // From here on the columns start hidden.
    add(
        "STATE", "PAY_State", QStringLiteral("PAY_State"), 1500, Qt::AlignLeft,
        [](JetRecordset& r) { return PaymentCells::PaymentStateText(number(r, "PAY_State")); },
        false);
    add(
        "TYPE", "PAY_Type", QStringLiteral("PAY_Type"), 1000, Qt::AlignLeft,
        [](JetRecordset& r) { return PaymentCells::PaymentTypeText(number(r, "PAY_Type")); },
        false);
    add(
        "CREACCOUNTNR", "CRE_PostAccountNr", QStringLiteral("CRE_PostAccountNr, CRE_BankAccountNr"),
        PaymentCells::AccountColumnTwips, Qt::AlignLeft,
        [](JetRecordset& r) { return PaymentCells::CreditorAccountNr(r); },
        false);
    add("USDACCOUNTNR", "USD_AccountNr", QStringLiteral("USD_AccountNr"),
        PaymentCells::AccountColumnTwips, Qt::AlignLeft,
        PaymentCells::DebitAccountNr, false);
    add(
        "USDDESCRIPTION", "USD_Description1", QStringLiteral("USD_Description1"), 1500,
        Qt::AlignLeft, [](JetRecordset& r) { return field(r, "USD_Description1"); }, false);
    add("CTYNAME", "CTY_Name", QStringLiteral("CTY_Name"), 1500, Qt::AlignLeft, countryCell, false);
    return c;
}

ListGridModel::RowStyleFunction PaymentRowStyle() {
    return [](JetRecordset& r) {
        // State 7 marks a deleted payment. A missing or Null state reads as 0 and gets the normal
        // style.
        return number(r, "PAY_State") == 7 ? ListGridModel::RowStyle::Deleted
                                           : ListGridModel::RowStyle::Normal;
    };
}

const QList<int16_t>& ReadyCaptions() {
    // One number per column, in the order ReadyColumns appends them. The fourth, 962, belongs to
    // the amount, just as AMOUNT does in PaymentCaptions. Inserting a column there without an
    // entry here would shift all captions after it.
    static const QList<int16_t> captions = {971, 970, 973, 962, 974, 963, 966,
                                            979, 980, 981, 969, 982, 983, 972};
    return captions;
}

const QList<int16_t>& OrderCaptions() {
    // Follows the order of OrderColumns. The fourteenth number, 954, belongs to the original file
    // name, which exists only in the imported list; the other list has thirteen columns and leaves
    // it unused.
    static const QList<int16_t> captions = {957, 955, 951, 952, 949, 945, 960,
                                            959, 947, 961, 948, 946, 953, 954};
    return captions;
}

const QList<QPair<QString, int16_t>>& PaymentCaptions() {
    // The keys must be spelled exactly as PaymentColumns passes them to add. BOOKINGTEXT and
    // SORTCRITERIA have no column when the payments are not the user's own, so code using this
    // table must expect a key without a column.
    static const QList<QPair<QString, int16_t>> captions = {
        {QStringLiteral("HOSTID"), 976},        {QStringLiteral("BENEFNAME"), 971},
        {QStringLiteral("BENEFLOCATION"), 970}, {QStringLiteral("CURRENCY"), 973},
        {QStringLiteral("AMOUNT"), 962},        {QStringLiteral("DUEDATE"), 974},
        {QStringLiteral("BANKPOST"), 963},      {QStringLiteral("BOOKINGTEXT"), 966},
        {QStringLiteral("SORTCRITERIA"), 979},  {QStringLiteral("STATE"), 980},
        {QStringLiteral("TYPE"), 981},          {QStringLiteral("CREACCOUNTNR"), 969},
        {QStringLiteral("USDACCOUNTNR"), 982},  {QStringLiteral("USDDESCRIPTION"), 983},
        {QStringLiteral("CTYNAME"), 972}};
    return captions;
}

} // namespace DispatchColumns
