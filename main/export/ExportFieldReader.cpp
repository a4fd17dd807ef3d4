/*
 * Resolves a chosen list of export field numbers against an open recordset, so that writers ask
 * for values by place and need no column names. The constructor does the name lookups and keeps
 * the column indexes in m_places; Value and Text then read the record the shared recordset stands
 * on. Moving that recordset is left to the caller, and a place must be below Count().
 */
#include "ExportFieldReader.h"

#include "JetConstants.h"
#include "JetField.h"
#include "JetRecordset.h"
#include "MExportFieldValues.h"
#include "modResourceString.h"

#include <algorithm>

using namespace ExportFieldCatalogue;

ExportFieldKind ExportKindOfDaoType(int daoType) {
    switch (daoType) {
    case Jet::dbText:
        return ExportFieldKind::Text;
    case Jet::dbInteger:
        return ExportFieldKind::Integer;
    case Jet::dbCurrency:
        return ExportFieldKind::Currency;
    case Jet::dbBoolean:
        return ExportFieldKind::Boolean;
    case Jet::dbDate:
        return ExportFieldKind::Date;
    default:
        return ExportFieldKind::Other;
    }
}

// A missing column raises ExportFieldError with its name, so unsuitable records stop the run in
// the constructor, before a value is read.
int ExportFieldReader::columnOf(const QString& name) const {
    const int index = m_rs.FieldIndex(name);
    if (index < 0)
        throw ExportFieldError(
            modResourceString::GetResTextArgs(21641, {{QStringLiteral("%1"), Variant(name)}}));
    return index;
}

ExportFieldReader::ExportFieldReader(JetRecordset& records, int16_t exportType, bool archived,
                                     const QList<int>& fieldNumbers, const NameTables& names)
    : m_rs(records), m_type(exportType) {
    const QString bank = archived ? QStringLiteral("BNKCRE_") : QStringLiteral("BNK_");
    for (int number : fieldNumbers) {
        // Skipped numbers leave no gap: the payment list 28, 99, 1 gives place 0 to field 28 and
        // place 1 to field 1.
        if (!Field(exportType, number))
            continue; // not a field of this catalogue: nothing to write for it
        Place p;
        p.number = number;
        p.columnName = names.fieldNames.value(number);
        p.dbaseName = names.dbaseNames.value(number);
        if (exportType == ExportTypePayments && number == 23) {
            p.column = columnOf(QStringLiteral("PAY_CurrencyCode"));
            p.alternative = columnOf(QStringLiteral("PAY_CurrencyCodeRecipient"));
            p.chooser = columnOf(QStringLiteral("PAY_SubType"));
        } else if (exportType == ExportTypePayments && number == 17) {
            p.column = columnOf(bank + QStringLiteral("ClearingNr"));
            p.alternative = columnOf(bank + QStringLiteral("PostAccountNr"));
        } else if (exportType == ExportTypePayments && number == 24) {
            p.column = columnOf(QStringLiteral("CTY_Name"));
        } else if (exportType == ExportTypeEsr && number >= 27 && number <= 29) {
            // Field 28 gives n = 2 and so ESI_Field2StartPos and ESI_Field2Len; the three user
            // fields share the reference column and differ only in the part cut from it.
            const QString n = QString::number(number - 26);
            p.column = columnOf(QStringLiteral("ESR_ReferenceNr"));
            p.userStart = columnOf(QStringLiteral("ESI_Field") + n + QStringLiteral("StartPos"));
            p.userLength = columnOf(QStringLiteral("ESI_Field") + n + QStringLiteral("Len"));
        } else {
            // The catalogue's own names (the user-field names never reach this branch).
            const FieldDef* f = Field(exportType, number);
            p.column = columnOf(QString::fromLatin1(archived ? f->archiveColumn : f->column));
        }
        JetField field = m_rs.Fields(p.column);
        // The kind follows the main column alone, even where columnFor later picks the
        // alternative.
        p.kind = ExportKindOfDaoType(field.Type());
        p.width = int(std::clamp<long>(field.Size(), 0, 255));
        // The width has to hold whichever column a record supplies: sizes 5 and 12 give 12.
        if (p.alternative >= 0)
            p.width =
                std::max(p.width, int(std::clamp<long>(m_rs.Fields(p.alternative).Size(), 0, 255)));
        m_places.append(p);
    }
}

// The choice is made anew on each call, because it depends on the current record. A null
// PAY_SubType counts as not above 200 and gives the alternative.
int ExportFieldReader::columnFor(Place& p) {
    if (p.alternative < 0)
        return p.column;
    if (p.chooser >= 0) {
        // Field 23: bank debit accounts (sub-type above 200) pay in the payment's currency.
        const Variant& subType = m_rs.ValueRef(p.chooser);
        return !subType.isNull() && subType.toLong() > 200 ? p.column : p.alternative;
    }
    // Field 17: the clearing number, else the bank's postal account.
    const Variant& clearing = m_rs.ValueRef(p.column);
    return clearing.isNull() || clearing.toString().isEmpty() ? p.alternative : p.column;
}

// For an ESR user field this is the whole reference; only Text cuts out the part.
const Variant& ExportFieldReader::Value(int place) {
    return m_rs.ValueRef(columnFor(m_places[place]));
}

QString ExportFieldReader::Text(int place) {
    Place& p = m_places[place];
    const Variant& v = m_rs.ValueRef(columnFor(p));
    const QString text = v.isNull() ? QString() : v.toString();
    if (p.userStart < 0)
        return text;
    // Start and length come from the current record too; a null in either is passed on as 0.
    const Variant& start = m_rs.ValueRef(p.userStart);
    const Variant& length = m_rs.ValueRef(p.userLength);
    return MExportFieldValues::EsrUserFieldText(text, start.isNull() ? 0 : int(start.toLong()),
                                                length.isNull() ? 0 : int(length.toLong()));
}
