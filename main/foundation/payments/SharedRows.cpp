/*
 * Decides whether a creditor or bank row can be taken, changed or must be added when a slip is
 * saved. Save does this for any table: it compares the wanted values with the row shown and the
 * reusable rows, then asks a callback whether a row is used elsewhere before it edits one.
 * SaveBank supplies the bank rules and BankUsedElsewhere as that callback, which in turn relies on
 * CreditorUsedElsewhere. The recordset passed in is shared by the steps, so every search moves its
 * current row.
 */
#include "SharedRows.h"

#include "AppError.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "clsDatabase.h"
#include "modGlobal.h"

#include <QPair>

#include <algorithm>

namespace SharedRows {

namespace {

bool nothing(const Variant& v) {
    return v.isNull() || v.isEmpty();
}

QString text(const Variant& v) {
    return nothing(v) ? QString() : v.toString().trimmed();
}

bool anyRow(const QString& sql) {
    clsDatabase* db = modGlobal::Database();
    if (!db)
        throw AppError(91);
    std::shared_ptr<JetRecordset> rs;
    // A failed query must raise: returning false would read as "not used elsewhere" and allow a
    // shared row to be changed.
    if (!db->OpenRecordset(rs, sql, 4))
        throw JetError(db->LastError(), db->LastErrorDescription());
    const bool found = !rs->IsEOF();
    rs->Close();
    return found;
}

long idOf(JetRecordset& rs, const QString& idColumn) {
    return long(rs.Value(idColumn).toLong());
}

// An id of 0 or less returns false without moving the recordset.
bool locate(JetRecordset& rs, const QString& idColumn, long id) {
    if (id <= 0)
        return false;
    rs.FindFirst(idColumn + QStringLiteral(" = ") + QString::number(id));
    return !rs.NoMatch();
}

// Compares only the columns listed, so differences in other columns don't prevent a row from being
// taken.
bool holds(JetRecordset& rs, const Values& values) {
    for (const Value& v : values)
        if (!SameValue(rs.Value(v.column), v.value))
            return false;
    return true;
}

void write(JetRecordset& rs, const Values& values) {
    for (const Value& v : values)
        rs.SetValue(v.column, v.value);
}

// Update does not leave a newly added row current. The move to LastModified makes sure that the id
// returned, and the position the caller finds, belong to the row just written.
long finish(JetRecordset& rs, const QString& idColumn) {
    rs.Update();
    rs.SetBookmark(rs.LastModified());
    return idOf(rs, idColumn);
}

} // namespace

// A box of 30 characters with ZIP 8001 leaves 30 - 4 - 1 = 25 for the city, the 1 being the blank
// between them. Without a ZIP code the whole box counts. The result never drops below 0 through
// the subtraction, and Save takes 0 as "no box text".
int CityBoxLength(int vintBoxLength, int vintZip) {
    if (vintBoxLength <= 0 || vintZip <= 0)
        return vintBoxLength;
    return std::max(0, vintBoxLength - int(QString::number(vintZip).size()) - 1);
}

// The order of the tests decides the kind of comparison. One text is enough to compare both as
// trimmed text, then one Boolean is enough to compare as Booleans, with Null as False.
bool SameValue(const Variant& stored, const Variant& wanted) {
    if (stored.type() == VarType::String || wanted.type() == VarType::String)
        return text(stored) == text(wanted);
    if (stored.type() == VarType::Boolean || wanted.type() == VarType::Boolean)
        return (!nothing(stored) && stored.toBool()) == (!nothing(wanted) && wanted.toBool());
    // With one side missing, Null equals 0 but not 7. Two values that are both present are
    // compared by their text form below.
    if (nothing(stored) || nothing(wanted))
        return (nothing(stored) ? 0 : stored.toLong()) == (nothing(wanted) ? 0 : wanted.toLong());
    return stored.toString() == wanted.toString();
}

long Save(JetRecordset& rrs, const Target& target, const Values& vValues) {
    Values wanted = vValues;
    // The other columns of the row shown, for a new row that takes its place.
    QList<QPair<QString, Variant>> shown;
    if (locate(rrs, target.idColumn, target.shownId)) {
        for (Value& v : wanted) {
            if (v.boxLength <= 0)
                continue;
            const QString stored = text(rrs.Value(v.column));
            const QString typed = text(v.value);
            // With a box of 10, a stored "Zürich Flughafen" appeared as "Zürich Flu"; if exactly
            // that comes back, the whole text is kept. A box that was emptied doesn't count as
            // unchanged, so its text is cleared.
            if (stored.size() > v.boxLength && !typed.isEmpty() &&
                stored.left(v.boxLength).trimmed() == typed)
                v.value = Variant(stored);
        }
        // This comes before the reuse criterion is applied, so a row shown that already holds the
        // values is kept even if it lies outside that criterion.
        if (holds(rrs, wanted))
            return target.shownId;
        // The values are copied now because the searches below move the recordset off this row.
        // The id column is left out so that a new row doesn't repeat the id of the row shown.
        for (int i = 0; i < rrs.FieldCount(); ++i) {
            const QString name = rrs.Fields(i).Name();
            if (name.compare(target.idColumn, Qt::CaseInsensitive) != 0)
                shown.append({name, rrs.Value(i)});
        }
    }
    if (!target.reuse.isEmpty())
        for (rrs.FindFirst(target.reuse); !rrs.NoMatch(); rrs.FindNext(target.reuse))
            if (holds(rrs, wanted))
                return idOf(rrs, target.idColumn);
    // Without a callback every row counts as unused.
    const auto unused = [&](long id) { return !target.usedElsewhere || !target.usedElsewhere(id); };
    // The row shown first: a payment saved again keeps its own row where it may.
    if (!target.editable.isEmpty() && target.shownId > 0) {
        // The parentheses keep the id test in force for the whole criterion, even if the criterion
        // contains an OR.
        rrs.FindFirst(target.idColumn + QStringLiteral(" = ") + QString::number(target.shownId) +
                      QStringLiteral(" AND (") + target.editable + u')');
        if (!rrs.NoMatch() && unused(target.shownId)) {
            rrs.Edit();
            write(rrs, wanted);
            return finish(rrs, target.idColumn);
        }
    }
    // The row shown was not available, so any other editable row will do, provided that nothing
    // else uses it.
    if (!target.editable.isEmpty())
        for (rrs.FindFirst(target.editable); !rrs.NoMatch(); rrs.FindNext(target.editable))
            if (unused(idOf(rrs, target.idColumn))) {
                rrs.Edit();
                write(rrs, wanted);
                return finish(rrs, target.idColumn);
            }
    rrs.AddNew();
    // The copied columns go in first so that the wanted values overwrite them. If no shown row was
    // found, the list is empty and only the wanted columns are set.
    for (const auto& [column, value] : shown)
        rrs.SetValue(column, value);
    write(rrs, wanted);
    return finish(rrs, target.idColumn);
}

long SaveBank(JetRecordset& rrsBanks, const QString& vstrReuse, long vlngShownId,
              const Values& vValues, long vlngOwnCreditorId, long vlngOwnId,
              bool vblnOwnIsTemplate) {
    Target target;
    target.idColumn = QStringLiteral("BNK_Id");
    target.reuse = vstrReuse;
    // Only the bank shown may be changed. Without one the criterion stays empty, and Save can only
    // take a matching row or add one.
    if (vlngShownId > 0)
        target.editable = QStringLiteral("BNK_Id = ") + QString::number(vlngShownId);
    target.shownId = vlngShownId;
    target.usedElsewhere = [=](long id) {
        return BankUsedElsewhere(id, vlngOwnCreditorId, vlngOwnId, vblnOwnIsTemplate);
    };
    return Save(rrsBanks, target, vValues);
}

// The row being saved is excluded only from its own table, since payments and templates are
// numbered separately. For template 7 the second query gets "PTM_Id <> 7", while a payment with id
// 7 still counts as a user. A new row, with id 0, excludes nothing.
bool CreditorUsedElsewhere(long vlngCreditorId, long vlngOwnId, bool vblnOwnIsTemplate) {
    const QString id = QString::number(vlngCreditorId);
    const QString payments =
        QStringLiteral("SELECT PAY_Id FROM Payments WHERE PAY_CreditorId = ") + id +
        (vblnOwnIsTemplate || vlngOwnId == 0
             ? QString()
             : QStringLiteral(" AND PAY_Id <> ") + QString::number(vlngOwnId)) +
        QStringLiteral(";");
    const QString templates =
        QStringLiteral("SELECT PTM_Id FROM PmntTemplates WHERE PTM_CreditorId = ") + id +
        (!vblnOwnIsTemplate || vlngOwnId == 0
             ? QString()
             : QStringLiteral(" AND PTM_Id <> ") + QString::number(vlngOwnId)) +
        QStringLiteral(";");
    return anyRow(payments) || anyRow(templates);
}

bool BankUsedElsewhere(long vlngBankId, long vlngOwnCreditorId, long vlngOwnId,
                       bool vblnOwnIsTemplate) {
    const QString id = QString::number(vlngBankId);
    // A bank list entry counts as used even when no account or creditor refers to it, so a slip
    // never edits it.
    if (anyRow(QStringLiteral("SELECT BNK_Id FROM Banks WHERE BNK_Id = ") + id +
               QStringLiteral(" AND BNK_Foreign = False AND BNK_ClearingNr IS NOT NULL AND "
                              "BNK_ClearingNr <> '';")))
        return true;
    if (anyRow(QStringLiteral("SELECT DEB_Id FROM Debitors WHERE DEB_BankId = ") + id +
               QStringLiteral(";")))
        return true;
    const QString own = QString::number(vlngOwnCreditorId);
    if (anyRow(QStringLiteral("SELECT CRE_Id FROM Creditors WHERE CRE_BankId = ") + id +
               QStringLiteral(" AND CRE_Id <> ") + own + QStringLiteral(";")))
        return true;
    // The own creditor's link to the bank is harmless only while no one else uses that creditor;
    // otherwise a change to the bank would reach those other payments or templates too.
    return vlngOwnCreditorId > 0 &&
           anyRow(QStringLiteral("SELECT CRE_Id FROM Creditors WHERE CRE_BankId = ") + id +
                  QStringLiteral(" AND CRE_Id = ") + own + QStringLiteral(";")) &&
           CreditorUsedElsewhere(vlngOwnCreditorId, vlngOwnId, vblnOwnIsTemplate);
}

} // namespace SharedRows
