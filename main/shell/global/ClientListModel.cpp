/*
 * Fills a two-column item model from a clients query and answers lookups by row or by client id.
 * The id travels as extra data on the name item, so the lookups work on the loaded rows without
 * going back to the database.
 */
#include "ClientListModel.h"

#include "AppError.h"
#include "JetConstants.h"
#include "JetRecordset.h"
#include "clsDatabase.h"

namespace {
// Custom role on the column 0 item; it keeps the id apart from the displayed text.
constexpr int ClientIdRole = Qt::UserRole + 1;

QString cellText(const Variant& value) {
    return value.isNull() || value.isEmpty() ? QString() : value.toString();
}
} // namespace

ClientListModel::ClientListModel(QObject* parent) : QStandardItemModel(0, 2, parent) {}

void ClientListModel::load(clsDatabase& db, const QString& vstrSql) {
    std::shared_ptr<JetRecordset> rs;
    // Opened before the old rows are removed, so a failed query throws and leaves the present list
    // intact.
    if (!db.OpenRecordset(rs, vstrSql, Jet::dbOpenDynaset))
        throw AppError(db.LastError(), db.LastErrorDescription());
    removeRows(0, rowCount());
    for (; !rs->IsEOF(); rs->MoveNext()) {
        auto* name = new QStandardItem(cellText(rs->Value(QStringLiteral("CLI_Name"))));
        name->setData(QVariant::fromValue<qlonglong>(rs->Value(QStringLiteral("CLI_Id")).toLong()),
                      ClientIdRole);
        name->setEditable(false);
        auto* description =
            new QStandardItem(cellText(rs->Value(QStringLiteral("CLI_Description"))));
        description->setEditable(false);
        appendRow({name, description});
    }
    rs->Close();
}

long ClientListModel::clientId(int row) const {
    const QStandardItem* it = item(row, 0);
    // A row outside the list has no item and gives 0, while rowOfClient reports a missing client
    // as -1.
    return it ? long(it->data(ClientIdRole).toLongLong()) : 0;
}

QString ClientListModel::clientName(int row) const {
    const QStandardItem* it = item(row, 0);
    return it ? it->text() : QString();
}

QString ClientListModel::clientDescription(int row) const {
    const QStandardItem* it = item(row, 1);
    return it ? it->text() : QString();
}

int ClientListModel::rowOfClient(long vlngClientId) const {
    // Linear search; if an id occurs twice, the first row wins.
    for (int row = 0; row < rowCount(); ++row)
        if (clientId(row) == vlngClientId)
            return row;
    return -1;
}
