/*
 * Describes the credits list as column objects and turns a credit's stored codes and reference
 * number into cell texts. Columns gives each column a format function that is called with a row;
 * the sub-field columns cut their digits out of the reference through ESRSubFields. Captions are
 * assigned at the end by position, so the order in Columns, the enum Column and the id table in
 * Captions must stay the same. The two code lookups also work on their own, without a column.
 */
#include "ESRCreditColumns.h"

#include "JetRecordset.h"
#include "MDateFunctions.h"
#include "Variant.h"
#include "modCheck.h"
#include "modResourceString.h"

using modResourceString::GetResText;

QString ESRSubField::Cut(const QString& vstrReference) const {
    // A start of 12 with length 6 takes characters 12 to 17. A reference that ends inside the
    // range gives the shorter rest, one that ends before it gives "".
    if (start < 1 || length < 1 || start > vstrReference.size())
        return QString();
    return vstrReference.mid(start - 1, length);
}

// A cut of "00123A4" stops at the letter and shows 123. A named field whose cut is empty, for
// instance because its start is 0, shows 0 and not a blank cell.
QString ESRSubField::Value(const QString& vstrReference) const {
    if (!defined())
        return QString();
    // The digits from the start as far as they go, as a number.
    const QString cut = Cut(vstrReference).trimmed();
    qsizetype n = 0;
    while (n < cut.size() && cut.at(n).isDigit())
        ++n;
    const QString digits = modCheck::TrimLeadingChar(cut.left(n), u'0');
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

// Only the two integers enter the SQL text; the field's name merely decides whether there is a
// key.
QString ESRSubField::SortKey() const {
    if (!defined())
        return QString();
    return QStringLiteral("Mid(ESR_ReferenceNr,%1,%2) @@ORDER_BY@@").arg(start).arg(length);
}

ESRSubFields ESRSubFields::FromRow(JetRecordset* rs) {
    ESRSubFields out;
    // BOF and EOF together mean a recordset without rows. The three fields then stay unnamed and
    // so undefined.
    if (!rs || (rs->IsBOF() && rs->IsEOF()))
        return out;
    for (int n = 0; n < 3; ++n) {
        // Index 0 reads ESI_Field1Name, ESI_Field1StartPos and ESI_Field1Len, and so on up to
        // field 3.
        const QString prefix = QStringLiteral("ESI_Field%1").arg(n + 1);
        out.field[n].name = rs->Value(prefix + QStringLiteral("Name")).toString();
        out.field[n].start = int(rs->Value(prefix + QStringLiteral("StartPos")).toLong());
        out.field[n].length = int(rs->Value(prefix + QStringLiteral("Len")).toLong());
    }
    return out;
}

namespace ESRCreditColumns {

// The first two characters decide: "012" is looked up as "01" and gives text 1076. A fee row's
// "AC" matches nothing and gives "".
QString ReceiptTypeText(const QString& vstrTransactionType) {
    static const struct {
        const char* code;
        int16_t text;
    } kinds[] = {{"00", 1075}, {"01", 1076}, {"02", 1081}, {"03", 1077},
                 {"10", 1078}, {"11", 1079}, {"13", 1080}};
    for (const auto& k : kinds)
        if (vstrTransactionType.left(2) == QLatin1String(k.code))
            return GetResText(k.text);
    return QString();
}

QString TransactionKindText(const QString& vstrTransactionType) {
    // For "012" the third character is 2, which gives text 1074. A shorter code yields a null
    // character that matches none of the cases.
    const QChar kind = vstrTransactionType.size() >= 3 ? vstrTransactionType.at(2) : QChar();
    if (kind == u'2')
        return GetResText(1074);
    if (kind == u'5')
        return GetResText(1082);
    if (kind == u'8')
        return GetResText(1073);
    return QString();
}

namespace {

QString text(JetRecordset& row, const char* field) {
    return row.Value(QString::fromLatin1(field)).toString();
}

QString date(JetRecordset& row, const char* field) {
    return MDateFunctions::FormatDate(row.Value(QString::fromLatin1(field)));
}

QString amount(JetRecordset& row, const char* field) {
    return modCheck::FormatAmount(row.Value(QString::fromLatin1(field)));
}

// The caption stays empty here, since Columns fills in all captions together at its end.
ListColumn column(const char* field, int width, std::function<QString(JetRecordset&)> format,
                  bool right = false, const QString& sort = QString()) {
    ListColumn c = ListColumn::sorted(QString::fromLatin1(field), QString(), width, sort);
    c.format = std::move(format);
    if (right)
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

} // namespace

// The pointer is kept in the cell functions, so the object must outlive the columns. Later changes
// to it show in the cells at once, but the captions are those of the moment of this call. With
// null the sub-field cells stay empty.
QList<ListColumn> Columns(const ESRSubFields* fields) {
    QList<ListColumn> cols;
    // The date columns hold a whole date in the program's font (1000 twips cut its year).
    cols << column("ESR_DueDate", 1350, [](JetRecordset& r) { return date(r, "ESR_DueDate"); });
    cols << column("ESR_ReferenceNr", 2000, [](JetRecordset& r) {
        QString reference = text(r, "ESR_ReferenceNr");
        return modCheck::FormatESRReference(reference);
    });
    cols << column(
        "ESR_Amount", 2000, [](JetRecordset& r) { return amount(r, "ESR_Amount"); }, true);
    cols << column("ESR_Comment", 2000, [](JetRecordset& r) { return text(r, "ESR_Comment"); });
    cols << column(
        "ESR_CostAmount", 1000, [](JetRecordset& r) { return amount(r, "ESR_CostAmount"); }, true);
    cols << column("ESR_TransactionType", 1500,
                   [](JetRecordset& r) { return ReceiptTypeText(text(r, "ESR_TransactionType")); });
    // Shares its database field with the receipt type column before it. It sorts by the last
    // character, which in a three-character code is the one its text comes from.
    ListColumn kind = column(
        "ESR_TransactionType", 1500,
        [](JetRecordset& r) { return TransactionKindText(text(r, "ESR_TransactionType")); }, false,
        QStringLiteral("RIGHT(ESR_TransactionType,1) @@ORDER_BY@@"));
    // A name of its own keeps it apart from the other column on ESR_TransactionType.
    kind.name = QStringLiteral("TransactionKind");
    cols << kind;
    cols << column("ESR_RejectCode", 1200,
                   [](JetRecordset& r) { return text(r, "ESR_RejectCode"); });
    cols << column("ESR_FileDate", 1350, [](JetRecordset& r) { return date(r, "ESR_FileDate"); });
    cols << column("ESR_TransmitDate", 1800,
                   [](JetRecordset& r) { return date(r, "ESR_TransmitDate"); });
    cols << column("ESR_ConfirmDate", 1800,
                   [](JetRecordset& r) { return date(r, "ESR_ConfirmDate"); });
    for (int n = 0; n < 3; ++n) {
        // Each sub-field column has a descriptor of its own, so each sorts by its own field.
        ListColumn c;
        c.name = QStringLiteral("UserField%1").arg(n + 1);
        c.field = QStringLiteral("ESR_ReferenceNr");
        c.widthTwips = 2000;
        c.visible = false;
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        c.properties = std::make_shared<CGridViewProperties>();
        c.properties->SetFieldName(QStringLiteral("ESR_ReferenceNr"));
        // n is captured by value, so each column keeps its own field after the loop has ended.
        c.format = [fields, n](JetRecordset& r) {
            return fields ? fields->field[n].Value(text(r, "ESR_ReferenceNr")) : QString();
        };
        cols << c;
    }
    cols << column("ESR_TransmitReference", 2000,
                   [](JetRecordset& r) { return text(r, "ESR_TransmitReference"); });
    cols << column("ESR_MicrofilmNr", 2000,
                   [](JetRecordset& r) { return text(r, "ESR_MicrofilmNr"); });
    const QStringList captions = Captions(fields ? *fields : ESRSubFields());
    // Captions returns ColumnCount texts; a column added above without an enum entry and an id
    // would shift the captions or read past their end.
    for (int i = 0; i < cols.size(); ++i)
        cols[i].caption = captions[i];
    return cols;
}

QStringList Captions(const ESRSubFields& fields) {
    // In the order of the enum Column. Texts 130 to 132 serve sub-fields without a name.
    static const int16_t ids[ColumnCount] = {128, 135, 124, 125, 127, 129, 137, 136,
                                             133, 138, 126, 130, 131, 132, 139, 134};
    QStringList out;
    for (int c = 0; c < ColumnCount; ++c) {
        if (c >= ColField1 && c <= ColField3 && fields.field[c - ColField1].defined())
            out << fields.field[c - ColField1].name;
        else
            out << GetResText(ids[c]);
    }
    return out;
}

// Field 0 goes to position 0. Field 1 goes behind field 0 if that leads the list, otherwise to 0.
// For field 2, positions 0 and 1 give 2, positions 0 and 5 give 1, positions 3 and 0 give 1, and
// two hidden columns give 0.
int SubFieldPosition(int n, int vintPos1, int vintPos2) {
    if (n == 1)
        return vintPos1 == 0 ? 1 : 0;
    if (n == 2)
        return (vintPos1 == 0 && vintPos2 == 1) ? 2 : (vintPos1 == 0 || vintPos2 == 0) ? 1 : 0;
    return 0;
}

} // namespace ESRCreditColumns
