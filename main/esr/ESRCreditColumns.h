#pragma once
// The 16 columns of the credit list, the texts of receipt types and transaction kinds, and the
// reference sub-fields of an account (its ESRInfo row) with their cell values.

#include "ListColumn.h"

#include <QList>
#include <QString>

class JetRecordset;

// One user field of the reference number: name, 1-based start and length.
struct ESRSubField {
    QString name;
    int start = 0;
    int length = 0;
    bool defined() const { return !name.isEmpty(); }
    // The characters of the reference from start over length ("" when none exist).
    QString Cut(const QString& vstrReference) const;
    // The cell: the numeric value of the cut characters (leading zeros vanish, none give 0);
    // empty when the field has no name.
    QString Value(const QString& vstrReference) const;
    // "Mid(ESR_ReferenceNr,12,6) @@ORDER_BY@@" for a named field, "" otherwise.
    QString SortKey() const;
};

struct ESRSubFields {
    ESRSubField field[3];
    // Reads ESI_Field1Name... of an ESRInfo row (none when rs is null or empty).
    static ESRSubFields FromRow(JetRecordset* rs);
};

namespace ESRCreditColumns {

enum Column {
    ColDueDate,
    ColReferenceNr,
    ColAmount,
    ColComment,
    ColCostAmount,
    ColReceiptType,
    ColTransactionKind,
    ColRejectCode,
    ColFileDate,
    ColTransmitDate,
    ColConfirmDate,
    ColField1,
    ColField2,
    ColField3,
    ColTransmitReference,
    ColMicrofilmNr,
    ColumnCount
};

// Text of the receipt type ("00" ... "13") and the transaction kind (third character); ""
// for a code the tables do not hold.
QString ReceiptTypeText(const QString& vstrTransactionType);
QString TransactionKindText(const QString& vstrTransactionType);

// The display position a sub-field column (n 0 to 2) takes when its field is defined but the
// column is not shown: first, after those of the sub-field columns before it that lead the list
// (vintPos1, vintPos2: display positions of the first two, -1 hidden).
int SubFieldPosition(int n, int vintPos1, int vintPos2);

// The columns, sub-field cells read through fields (which the window keeps current).
QList<ListColumn> Columns(const ESRSubFields* fields);
// Captions of the columns; the sub-field columns take the field's name when it has one.
QStringList Captions(const ESRSubFields& fields);

} // namespace ESRCreditColumns
