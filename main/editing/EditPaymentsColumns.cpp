/*
 * Builds the lists from one helper, column, which joins width, alignment and sort expression with
 * a function that turns a row into cell text. ListOfTab picks a tab's column set and adds filter
 * mode, debit account field and row style. TabCaptions supplies the headings separately, so a
 * column that is added or moved has to change in both places. The cell functions are stored in the
 * columns and run later on the row they are handed, reading its fields by name. Nothing is kept
 * between calls but constant tables and strings.
 */
#include "EditPaymentsColumns.h"

#include "JetRecordset.h"
#include "MDateFunctions.h"
#include "MQLFile.h"
#include "PaymentCells.h"
#include "modCheck.h"
#include "modResourceString.h"

#include <memory>

namespace EditPaymentsColumns {

namespace {

// Horizontal part only; column adds the vertical centring.
constexpr Qt::Alignment Left = Qt::AlignLeft;
constexpr Qt::Alignment Right = Qt::AlignRight;
constexpr Qt::Alignment Centre = Qt::AlignHCenter;

// The value of a field of the row, "" when the list has no such field or it is Null.
Variant value(JetRecordset& row, const QString& name) {
    // Asking for the index first lets one cell function serve lists with different fields: a
    // missing field yields an empty Variant and never reaches row.Value.
    if (row.FieldIndex(name) < 0)
        return Variant();
    return row.Value(name);
}

QString text(JetRecordset& row, const QString& name) {
    const Variant v = value(row, name);
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString amount(JetRecordset& row) {
    // The same flag picks the code in currency and the branch in kAmount. Changing one alone could
    // put CHF beside a foreign amount, or sort a row by a figure it does not show.
    if (value(row, QStringLiteral("PAY_AmountInCHF")).toBool())
        return modCheck::FormatAmount(value(row, QStringLiteral("PAY_AmountCHF")));
    return modCheck::RoundToCurrency(value(row, QStringLiteral("PAY_AmountFC")));
}

// The ZIP and place of a location; a ZIP outside 1000 to 9999 (or none) leaves the place alone.
QString zipCity(JetRecordset& row, const QString& zipField, const QString& cityField) {
    const Variant zip = value(row, zipField);
    bool ok = false;
    // ok starts false and a Null ZIP skips the conversion, so a missing ZIP and a failed
    // conversion are dropped by the same test below. With the place Bern, 3011 gives "3011 Bern",
    // while 999 or 12345 gives "Bern".
    const qint64 code = zip.isNull() ? 0 : zip.toLong(&ok);
    const QString city = text(row, cityField);
    return ok && code >= 1000 && code <= 9999 ? QString::number(code) + u' ' + city : city;
}

// The marker where the grid view puts the direction word.
QString marked(const QString& expression) {
    return expression + QStringLiteral(" @@ORDER_BY@@");
}

// index is the column's place in its list and must be renumbered when columns move. It counts only
// when a type-ahead field is given: then the sort expression travels in a properties object with
// that field, otherwise it goes straight into the column.
ListColumn column(int index, const QString& key, int widthTwips, bool visible, Qt::Alignment align,
                  const QString& typeAheadField, const QString& sort,
                  std::function<QString(JetRecordset&)> format) {
    ListColumn c;
    c.name = key;
    c.widthTwips = widthTwips;
    c.visible = visible;
    c.alignment = align | Qt::AlignVCenter;
    if (typeAheadField.isEmpty()) {
        c.sortText = sort;
    } else {
        c.properties = std::make_shared<CGridViewProperties>();
        c.properties->SetFieldName(typeAheadField);
        c.properties->SetSort(sort);
        c.properties->SetColumn(index);
    }
    c.format = std::move(format);
    return c;
}

std::function<QString(JetRecordset&)> field(const char* name) {
    // The lambda holds its own QString copy, so the function can outlive this call without
    // depending on the caller's char pointer.
    const QString f = QString::fromLatin1(name);
    return [f](JetRecordset& row) { return text(row, f); };
}

std::function<QString(JetRecordset&)> date(const char* name) {
    const QString f = QString::fromLatin1(name);
    return [f](JetRecordset& row) { return MDateFunctions::FormatDate(value(row, f)); };
}

QString stateText(JetRecordset& row) {
    const Variant v = value(row, QStringLiteral("PAY_State"));
    // Null is caught before the conversion, so a row without a state stays blank and is not looked
    // up as state 0.
    return v.isNull() ? QString() : PaymentCells::PaymentStateText(long(v.toLong()));
}

// The kind of a payment as the lists name it.
QString typeText(JetRecordset& row) {
    // Ordered by PAY_Type, not by text number: type 1 reads text 1367, type 4 reads 1364 and type
    // 8 reads 1370. The eight entries must match the range test below. Null becomes 0 and, like
    // other numbers outside 1 to 8, gives an empty cell.
    static const int16_t numbers[] = {1367, 1369, 1371, 1364, 1365, 1368, 1366, 1370};
    const Variant v = value(row, QStringLiteral("PAY_Type"));
    const long type = v.isNull() ? 0 : long(v.toLong());
    return type >= 1 && type <= 8 ? modResourceString::GetResText(numbers[type - 1]) : QString();
}

// The postal account, else the IBAN in groups as every list shows it.
QString creditorAccount(JetRecordset& row) {
    return PaymentCells::CreditorAccountNr(row);
}

// The bank's name and address line; a part without a value counts as empty.
QString bankName(JetRecordset& row) {
    return text(row, QStringLiteral("BNK_Name")) + u' ' + text(row, QStringLiteral("BNK_Address1"));
}

QString country(JetRecordset& row) {
    const Variant subType = value(row, QStringLiteral("PAY_SubType"));
    // A country is named only for sub-kinds below 200: 199 shows CTY_Name, while 200 or Null
    // leaves the cell blank. TemplatesColumns uses the same limit to recognise postal templates.
    if (!subType.isNull() && subType.toLong() < 200)
        return text(row, QStringLiteral("CTY_Name"));
    return QString();
}

QString currency(JetRecordset& row) {
    return value(row, QStringLiteral("PAY_AmountInCHF")).toBool()
               ? QStringLiteral("CHF")
               : text(row, QStringLiteral("PAY_CurrencyCode"));
}

// A balance is shown only when it was read on or after 1 January 2000.
bool balanceShown(JetRecordset& row) {
    const Variant when = value(row, QStringLiteral("DEB_SaldoDateTime"));
    // A balance read on 31 December 1999 at 23:59 is hidden, one read from midnight on is shown.
    // The balance column and its date column both ask here, so they go blank together.
    return !when.isNull() && when.toDate() >= QDateTime(QDate(2000, 1, 1), QTime(0, 0));
}

bool archivePostal(JetRecordset& row) {
    // The archive goes by the bank name being Null, where the payments list looks at USD_BankId.
    return value(row, QStringLiteral("BNK_Name")).isNull();
}

// A blank PAY_Beneficiary1 falls back to CRE_Name, so such rows sort by the creditor's name and do
// not gather among the blanks. Payments and archive share these strings; templates spell out their
// own with PTM_ fields.
const QString kBeneficiary =
    QStringLiteral("IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1)");
const QString kBeneficiaryCity =
    QStringLiteral("IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2)");
const QString kAmount = QStringLiteral("IIF(PAY_AmountInCHF, PAY_AmountCHF, PAY_AmountFC)");

} // namespace

const QList<int16_t>& PaymentsCaptions() {
    // Matched to PaymentsColumns by position alone, 14 numbers for 14 columns: index 4, number
    // 974, heads the due date. Inserting a column without its number here shifts the headings
    // after it.
    static const QList<int16_t> c{971, 970, 973, 962, 974, 963, 966,
                                  979, 980, 981, 969, 982, 983, 972};
    return c;
}

const QList<int16_t>& TemplatesCaptions() {
    // The payments headings without 974, 980, 982 and 983, because templates have no due date,
    // state or debit account columns. The order is that of TemplatesColumns.
    static const QList<int16_t> c{971, 970, 973, 962, 963, 966, 979, 981, 969, 972};
    return c;
}

const QList<QPair<QString, int16_t>>& DebitorsCaptions() {
    // The keys must be spelled exactly like the column names in DebitorsColumns: TabCaptions finds
    // the column through its key and gives no heading for a key that is not found.
    static const QList<QPair<QString, int16_t>> c{
        {QStringLiteral("ACCOUNTNR"), 936},    {QStringLiteral("DESCRIPTION"), 940},
        {QStringLiteral("BANKPOST"), 937},     {QStringLiteral("BNKLOCATION"), 942},
        {QStringLiteral("CURRENCYCODE"), 939}, {QStringLiteral("ESRNR"), 941},
        {QStringLiteral("SALDO"), 943},        {QStringLiteral("SALDODATETIME"), 944}};
    return c;
}

const QList<QPair<QString, int16_t>>& ArchiveCaptions() {
    // Holds the two client keys whether or not ArchiveColumns adds their columns; TabCaptions
    // drops them when the lookup returns -1.
    static const QList<QPair<QString, int16_t>> c{
        {QStringLiteral("ORDDESCRIPTION"), 951}, {QStringLiteral("ORDDATE"), 956},
        {QStringLiteral("ORDFILENAME"), 953},    {QStringLiteral("BENEFNAME"), 971},
        {QStringLiteral("BENEFLOCATION"), 970},  {QStringLiteral("CURRENCY"), 973},
        {QStringLiteral("AMOUNT"), 962},         {QStringLiteral("DUEDATE"), 974},
        {QStringLiteral("BANKPOST"), 963},       {QStringLiteral("BOOKINGTEXT"), 966},
        {QStringLiteral("SORTCRITERIA"), 979},   {QStringLiteral("STATE"), 980},
        {QStringLiteral("TYPE"), 981},           {QStringLiteral("CREACCOUNTNR"), 969},
        {QStringLiteral("USDACCOUNTNR"), 982},   {QStringLiteral("USDDESCRIPTION1"), 983},
        {QStringLiteral("CTYNAME"), 972},        {QStringLiteral("CLINAME"), 968},
        {QStringLiteral("CLIDESCRIPTION"), 967}};
    return c;
}

QList<ListColumn> PaymentsColumns() {
    // Only columns 0, 1 and 3 name a type-ahead field; the others carry just a sort expression.
    // Columns 0 to 5 start visible, 6 to 13 hidden.
    QList<ListColumn> c;
    c << column(0, QStringLiteral("0"), 2000, true, Left, QStringLiteral("PAY_BeneficiaryName"),
                marked(kBeneficiary), field("PAY_BeneficiaryName"));
    c << column(1, QStringLiteral("1"), 2000, true, Left, QStringLiteral("PAY_BeneficiaryCity"),
                marked(kBeneficiaryCity), [](JetRecordset& r) {
                    return zipCity(r, QStringLiteral("PAY_BeneficiaryZIP"),
                                   QStringLiteral("PAY_BeneficiaryCity"));
                });
    c << column(2, QStringLiteral("2"), 800, true, Right, QString(),
                QStringLiteral("PAY_CurrencyCode, CTY_CurrencyCode"), currency);
    c << column(3, QStringLiteral("3"), 2000, true, Right, QStringLiteral("PAY_AmountCHF"),
                marked(kAmount), amount);
    c << column(4, QStringLiteral("4"), 1500, true, Centre, QString(),
                QStringLiteral("PAY_DueDate"), date("PAY_DueDate"));
    // A debit account without a bank id shows text 1385 in place of a bank name, as postal rows do
    // in the other payment lists.
    c << column(5, QStringLiteral("5"), 1500, true, Left, QString(),
                QStringLiteral("Banks.BNK_Name, Banks.BNK_Address1"), [](JetRecordset& r) {
                    return value(r, QStringLiteral("USD_BankId")).isNull()
                               ? modResourceString::GetResText(1385)
                               : bankName(r);
                });
    c << column(6, QStringLiteral("6"), 2500, false, Left, QString(), QStringLiteral("BOK_Text"),
                field("BOK_Text"));
    c << column(7, QStringLiteral("7"), 2500, false, Left, QString(), QStringLiteral("SCT_Text"),
                field("SCT_Text"));
    c << column(8, QStringLiteral("8"), 1500, false, Left, QString(), QStringLiteral("PAY_State"),
                stateText);
    c << column(9, QStringLiteral("9"), 1000, false, Left, QString(), QStringLiteral("PAY_Type"),
                typeText);
    c << column(10, QStringLiteral("10"), PaymentCells::AccountColumnTwips, false, Left, QString(),
                QStringLiteral("CRE_PostAccountNr, CRE_BankAccountNr"), creditorAccount);
    c << column(11, QStringLiteral("11"), PaymentCells::AccountColumnTwips, false, Left, QString(),
                QStringLiteral("USD_AccountNr"), PaymentCells::DebitAccountNr);
    c << column(12, QStringLiteral("12"), 1500, false, Left, QString(),
                QStringLiteral("USD_Description1"), field("USD_Description1"));
    c << column(13, QStringLiteral("13"), 1500, false, Left, QString(), QStringLiteral("CTY_Name"),
                country);
    return c;
}

QList<ListColumn> TemplatesColumns() {
    // A template of a postal debit account has a sub-kind below 200.
    const auto postal = [](JetRecordset& r) {
        // Null counts as not postal: 199 gives true, 200 and Null give false.
        const Variant v = value(r, QStringLiteral("PAY_SubType"));
        return !v.isNull() && v.toLong() < 200;
    };
    QList<ListColumn> c;
    // The cell and type-ahead use the row's PAY_ name while the sort expression uses the
    // template's PTM_ fields, so the payments constants cannot be reused here.
    c << column(
        0, QStringLiteral("0"), 2000, true, Left, QStringLiteral("PAY_BeneficiaryName"),
        marked(QStringLiteral("IIF(TRIM(PTM_Beneficiary1) = '', CRE_Name, PTM_Beneficiary1)")),
        field("PAY_BeneficiaryName"));
    c << column(
        1, QStringLiteral("1"), 2000, true, Left, QStringLiteral("PAY_BeneficiaryCity"),
        marked(QStringLiteral("IIF(TRIM(PTM_Beneficiary2) = '', CRE_City, PTM_Beneficiary2)")),
        [](JetRecordset& r) {
            return zipCity(r, QStringLiteral("PAY_BeneficiaryZIP"),
                           QStringLiteral("PAY_BeneficiaryCity"));
        });
    c << column(2, QStringLiteral("2"), 800, true, Right, QString(),
                QStringLiteral("PTM_CurrencyCode"), currency);
    c << column(3, QStringLiteral("3"), 2000, true, Right, QStringLiteral("PAY_AmountCHF"),
                marked(QStringLiteral("IIF(PTM_AmountInCHF, PTM_AmountCHF, PTM_AmountFC)")),
                amount);
    // postal is captured by copy because the function stays in the column after this call has
    // returned. Templates show only the kind, text 1385 for postal and 1053 otherwise, not the
    // bank's name.
    c << column(4, QStringLiteral("4"), 1500, true, Left, QString(),
                QStringLiteral("PTM_SubType, Banks.BNK_Name, Banks.BNK_Address1"),
                [postal](JetRecordset& r) {
                    return modResourceString::GetResText(postal(r) ? 1385 : 1053);
                });
    c << column(5, QStringLiteral("5"), 2500, false, Left, QString(), QStringLiteral("BOK_Text"),
                field("BOK_Text"));
    c << column(6, QStringLiteral("6"), 2500, false, Left, QString(), QStringLiteral("SCT_Text"),
                field("SCT_Text"));
    c << column(7, QStringLiteral("7"), 1000, false, Left, QString(), QStringLiteral("PTM_Type"),
                typeText);
    c << column(8, QStringLiteral("8"), PaymentCells::AccountColumnTwips, false, Left, QString(),
                QStringLiteral("CRE_PostAccountNr, CRE_BankAccountNr"), creditorAccount);
    c << column(9, QStringLiteral("9"), 1500, false, Left, QString(), QStringLiteral("CTY_Name"),
                country);
    return c;
}

QList<ListColumn> DebitorsColumns() {
    QList<ListColumn> c;
    // Wide enough for an IBAN in groups of four.
    c << column(0, QStringLiteral("ACCOUNTNR"), 3100, true, Left, QStringLiteral("DEB_AccountNr"),
                QStringLiteral("DEB_AccountNr"), [](JetRecordset& r) {
                    return modCheck::FormatIBAN(text(r, QStringLiteral("DEB_AccountNr")));
                });
    c << column(1, QStringLiteral("DESCRIPTION"), 2500, true, Left,
                QStringLiteral("DEB_Description1"), QStringLiteral("DEB_Description1"),
                field("DEB_Description1"));
    c << column(2, QStringLiteral("BANKPOST"), 2500, true, Left, QStringLiteral("BNK_Name"),
                QStringLiteral("BNK_Name, BNK_Address1"), [](JetRecordset& r) {
                    if (!value(r, QStringLiteral("DEB_BankId")).isNull())
                        return bankName(r);
                    // Postal accounts by their contract: private only for the exact "LIGHT".
                    const Variant type = value(r, QStringLiteral("CON_Type"));
                    // A Null contract type, or "Light" in mixed case, fails this test and gets
                    // text 1431; only "LIGHT" gets 1432.
                    const bool light = !type.isNull() && type.toString() == QLatin1String("LIGHT");
                    return modResourceString::GetResText(light ? 1432 : 1431);
                });
    c << column(3, QStringLiteral("BNKLOCATION"), 2500, true, Left, QStringLiteral("BNK_City"),
                QStringLiteral("BNK_City"), [](JetRecordset& r) {
                    // The same DEB_BankId test as in the column before, so an account shown there
                    // as postal has no bank location here.
                    if (value(r, QStringLiteral("DEB_BankId")).isNull())
                        return QString();
                    return zipCity(r, QStringLiteral("BNK_ZIP"), QStringLiteral("BNK_City"));
                });
    c << column(4, QStringLiteral("CURRENCYCODE"), 600, true, Left,
                QStringLiteral("DEB_CurrencyCode"), QStringLiteral("DEB_CurrencyCode"),
                field("DEB_CurrencyCode"));
    c << column(5, QStringLiteral("ESRNR"), 2000, false, Left, QStringLiteral("ESI_ESRNr"),
                QStringLiteral("ESI_ESRNr"), field("ESI_ESRNr"));
    // A balance read before 2000, or without a reading time, gives an empty cell, so an outdated
    // figure is not taken for a current one.
    c << column(6, QStringLiteral("SALDO"), 2000, false, Right, QStringLiteral("DEB_Saldo"),
                QStringLiteral("DEB_Saldo"), [](JetRecordset& r) {
                    return balanceShown(r)
                               ? modCheck::FormatAmount(value(r, QStringLiteral("DEB_Saldo")))
                               : QString();
                });
    c << column(7, QStringLiteral("SALDODATETIME"), 1500, false, Centre,
                QStringLiteral("DEB_SaldoDateTime"), QStringLiteral("DEB_SaldoDateTime"),
                [](JetRecordset& r) {
                    // Has to come before the formatting, which would otherwise convert a Null
                    // time. The hour below is in 24-hour form, so five past two in the afternoon
                    // ends in 14:05.
                    if (!balanceShown(r))
                        return QString();
                    const Variant when = value(r, QStringLiteral("DEB_SaldoDateTime"));
                    return MDateFunctions::FormatDate(when) + u' ' +
                           when.toDate().time().toString(QStringLiteral("HH:mm"));
                });
    return c;
}

QList<ListColumn> ArchiveColumns(bool vblnClientColumns) {
    // Each column here names a type-ahead field, so each index reaches a properties object and
    // must equal the column's position. Columns 0 to 8 start visible, the rest hidden.
    QList<ListColumn> c;
    c << column(0, QStringLiteral("ORDDESCRIPTION"), 2000, true, Left,
                QStringLiteral("ORD_Description"), QStringLiteral("ORD_Description"),
                field("ORD_Description"));
    c << column(1, QStringLiteral("ORDDATE"), 1500, true, Left, QStringLiteral("ORD_TransmitDate"),
                QStringLiteral("ORD_ConfirmDate, ORD_TransmitDate"), [](JetRecordset& r) {
                    // An order without a file was confirmed, not transmitted by this program.
                    const bool noFile = text(r, QStringLiteral("ORD_FileName")).isEmpty();
                    // Shows one date per order, while the sort expression names both, the
                    // confirmation date first.
                    return MDateFunctions::FormatDate(
                        value(r, noFile ? QStringLiteral("ORD_ConfirmDate")
                                        : QStringLiteral("ORD_TransmitDate")));
                });
    c << column(2, QStringLiteral("ORDFILENAME"), 1500, true, Left, QStringLiteral("ORD_FileName"),
                QStringLiteral("ORD_FileName"), [](JetRecordset& r) {
                    const QString path = text(r, QStringLiteral("ORD_FileName"));
                    // Without a path there is nothing to split. Otherwise the cell keeps the file
                    // part and discards the folder, while sort and type-ahead use the whole stored
                    // ORD_FileName.
                    if (path.isEmpty())
                        return QString();
                    QString folder;
                    QString file;
                    MQLFile::SplitPath(path, folder, file);
                    return file;
                });
    c << column(3, QStringLiteral("BENEFNAME"), 2000, true, Left,
                QStringLiteral("PAY_BeneficiaryName"), marked(kBeneficiary),
                field("PAY_BeneficiaryName"));
    c << column(4, QStringLiteral("BENEFLOCATION"), 2000, true, Left,
                QStringLiteral("PAY_BeneficiaryCity"), marked(kBeneficiaryCity),
                [](JetRecordset& r) {
                    return zipCity(r, QStringLiteral("PAY_BeneficiaryZIP"),
                                   QStringLiteral("PAY_BeneficiaryCity"));
                });
    c << column(5, QStringLiteral("CURRENCY"), 800, true, Right, QStringLiteral("CTY_CurrencyCode"),
                QStringLiteral("CTY_CurrencyCode"), [](JetRecordset& r) {
                    // Bank rows show the stored code and do not consult the flag. Postal rows show
                    // CHF when the flag is set, else the stored code, else the country's currency:
                    // flag off, code Null and CTY_CurrencyCode EUR gives EUR.
                    if (!archivePostal(r))
                        return text(r, QStringLiteral("PAY_CurrencyCode"));
                    if (value(r, QStringLiteral("PAY_AmountInCHF")).toBool())
                        return QStringLiteral("CHF");
                    const QString code = text(r, QStringLiteral("PAY_CurrencyCode"));
                    // Tests the field for Null and not code for emptiness, so a code stored as
                    // blanks stays blank and does not take the country's currency.
                    return value(r, QStringLiteral("PAY_CurrencyCode")).isNull()
                               ? text(r, QStringLiteral("CTY_CurrencyCode"))
                               : code;
                });
    c << column(6, QStringLiteral("AMOUNT"), 2000, true, Right, QStringLiteral("PAY_AmountCHF"),
                marked(kAmount), amount);
    c << column(7, QStringLiteral("DUEDATE"), 1500, true, Centre, QStringLiteral("PAY_DueDate"),
                QStringLiteral("PAY_DueDate"), date("PAY_DueDate"));
    c << column(8, QStringLiteral("BANKPOST"), 1500, true, Left, QStringLiteral("BNK_Name"),
                QStringLiteral("BNK_Name, BNK_Address1"), [](JetRecordset& r) {
                    // Uses the same test as the currency column, so both treat a row as postal or
                    // as a bank payment alike.
                    return archivePostal(r) ? modResourceString::GetResText(1385) : bankName(r);
                });
    c << column(9, QStringLiteral("BOOKINGTEXT"), 2500, false, Left, QStringLiteral("BOK_Text"),
                QStringLiteral("BOK_Text"), field("BOK_Text"));
    c << column(10, QStringLiteral("SORTCRITERIA"), 2500, false, Left, QStringLiteral("SCT_Text"),
                QStringLiteral("SCT_Text"), field("SCT_Text"));
    c << column(11, QStringLiteral("STATE"), 1500, false, Left, QStringLiteral("PAY_State"),
                QStringLiteral("PAY_State"), stateText);
    c << column(12, QStringLiteral("TYPE"), 1000, false, Left, QStringLiteral("PAY_Type"),
                QStringLiteral("PAY_Type"), typeText);
    // The list has no single creditor-account field: type-ahead searches the postal account
    // and, for a creditor without one, the bank account.
    c << column(13, QStringLiteral("CREACCOUNTNR"), PaymentCells::AccountColumnTwips, false, Left,
                QStringLiteral("CRE_PostAccountNr"),
                QStringLiteral("CRE_PostAccountNr, CRE_BankAccountNr"), creditorAccount);
    c << column(14, QStringLiteral("USDACCOUNTNR"), PaymentCells::AccountColumnTwips, false, Left,
                QStringLiteral("USD_AccountNr"), QStringLiteral("USD_AccountNr"),
                PaymentCells::DebitAccountNr);
    c << column(15, QStringLiteral("USDDESCRIPTION1"), 1500, false, Left,
                QStringLiteral("USD_Description1"), QStringLiteral("USD_Description1"),
                field("USD_Description1"));
    c << column(16, QStringLiteral("CTYNAME"), 1500, false, Left, QStringLiteral("CTY_Name"),
                QStringLiteral("CTY_Name"), country);
    // The client columns come last so that indexes 0 to 16 are the same in both variants. A column
    // inserted before them would also have to move their 17 and 18.
    if (vblnClientColumns) {
        c << column(17, QStringLiteral("CLINAME"), 1500, false, Left, QStringLiteral("CLI_Name"),
                    QStringLiteral("CLI_Name"), field("CLI_Name"));
        c << column(18, QStringLiteral("CLIDESCRIPTION"), 2500, false, Left,
                    QStringLiteral("CLI_Description"), QStringLiteral("CLI_Description"),
                    field("CLI_Description"));
    }
    return c;
}

TabList ListOfTab(int vintTab, bool vblnClientColumns) {
    TabList list;
    // Numbers 0 to 2 have their own case; any other number, not just 3, yields the archive. What a
    // case does not set keeps its TabList default, such as the empty debitorField of templates and
    // archive.
    switch (vintTab) {
    case 0:
        list.columns = PaymentsColumns();
        list.filterMode = PaymentsFilterMode;
        list.debitorField = QStringLiteral("PAY_DebitorId");
        list.rowStyle = [](JetRecordset& row) {
            // Reads through row.Value and not the value helper, so the list is expected to have
            // PAY_State. Only state 5 gets the Deleted style; a Null state stays Normal.
            const Variant state = row.Value(QStringLiteral("PAY_State"));
            return !state.isNull() && state.toLong() == 5 ? ListGridModel::RowStyle::Deleted
                                                          : ListGridModel::RowStyle::Normal;
        };
        break;
    case 1:
        list.columns = TemplatesColumns();
        list.filterMode = TemplatesFilterMode;
        break;
    case 2:
        list.columns = DebitorsColumns();
        list.filterMode = DebitorsFilterMode;
        list.debitorField = QStringLiteral("DEB_Id");
        break;
    default:
        list.columns = ArchiveColumns(vblnClientColumns);
        list.filterMode = ArchiveFilterMode;
        list.rowStyle = [](JetRecordset& row) {
            const Variant state = row.Value(QStringLiteral("PAY_State"));
            // Null becomes 0 and so gets the Deleted style, the opposite of the payments list.
            // Only 6 and 10 show as Normal; 5 or 7, for example, is marked.
            const long s = state.isNull() ? 0 : long(state.toLong());
            return s != 6 && s != 10 ? ListGridModel::RowStyle::Deleted
                                     : ListGridModel::RowStyle::Normal;
        };
        break;
    }
    return list;
}

QList<QPair<int, int16_t>> TabCaptions(int vintTab, int vintColumns,
                                       const std::function<int(const QString&)>& vColumnIndex) {
    QList<QPair<int, int16_t>> captions;
    if (vintTab == 0 || vintTab == 1) {
        const QList<int16_t>& numbers = vintTab == 0 ? PaymentsCaptions() : TemplatesCaptions();
        // Both limits count: with vintColumns 10 the payments tab gets its first ten headings, and
        // columns beyond the table get none. vColumnIndex is not called on this path.
        for (int i = 0; i < numbers.size() && i < vintColumns; ++i)
            captions.append({i, numbers[i]});
        return captions;
    }
    // Tab numbers other than 0, 1 and 2 use the archive keys, matching the default case of
    // ListOfTab. vintColumns plays no part here; the lookup alone decides which headings are
    // returned.
    for (const auto& [key, number] : vintTab == 2 ? DebitorsCaptions() : ArchiveCaptions()) {
        const int index = vColumnIndex(key);
        // Index 0 is a real column and must pass; only a negative answer, as for CLINAME when the
        // client columns were left out, skips the heading.
        if (index >= 0)
            captions.append({index, number});
    }
    return captions;
}

} // namespace EditPaymentsColumns
