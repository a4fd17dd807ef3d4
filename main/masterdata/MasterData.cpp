#include "MasterData.h"

#include "FOptionListEditor.h"
#include "FToolsDataBanks.h"
#include "FToolsDataCreditors.h"
#include "JetRecordset.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "modCheckZipCity.h"
#include "modResourceString.h"

namespace masterdata {

QString TextCell(JetRecordset& row, const QString& field) {
    const Variant v = row.Value(field);
    return v.isNull() || v.isEmpty() ? QString() : v.toString();
}

QString ZipCityCell(JetRecordset& row, const QString& zipField, const QString& cityField) {
    const Variant zip = row.Value(zipField);
    const int16_t number = zip.isNull() || zip.isEmpty() ? 0 : int16_t(zip.toLong());
    QString text;
    modCheck::ComposeZipCity(text, number, TextCell(row, cityField));
    return text;
}

QString SortDirection(const QString& currentSort, bool sameColumn) {
    if (!sameColumn)
        return QStringLiteral("Asc");
    return currentSort.trimmed().endsWith(QStringLiteral("Asc"), Qt::CaseInsensitive)
               ? QStringLiteral("Desc")
               : QStringLiteral("Asc");
}

bool PrintList(QWidget* parent, const std::shared_ptr<JetRecordset>& recordset, ListGrid* grid,
               const QString& printTable, const QStringList& formulas) {
    Q_UNUSED(parent);
    Q_UNUSED(recordset);
    Q_UNUSED(grid);
    Q_UNUSED(formulas);
    // The report renderer is built separately; until it is linked in, nothing is printed and
    // the user hears why instead of a silent success.
    MLog::WriteLog(QStringLiteral("Print %1: report renderer not available").arg(printTable));
    MQLGlobal::ShowMessage(modResourceString::GetResText(1070),
                           modResourceString::GetResText(20550), MQLGlobal::vbExclamation,
                           MQLGlobal::vbOKOnly);
    return false;
}

const QStringList& MenuEntries() {
    static const QStringList names{
        QStringLiteral("mnuToolsDataBanks"), QStringLiteral("mnuToolsDataCreditors"),
        QStringLiteral("mnuToolsDataZIP"), QStringLiteral("mnuToolsDataBookingTexts"),
        QStringLiteral("mnuToolsDataSortcriterias")};
    return names;
}

bool ExecuteMenuEntry(const QString& menuName, QWidget* parent) {
    if (menuName == QLatin1String("mnuToolsDataBanks")) {
        FToolsDataBanks(parent).Execute();
    } else if (menuName == QLatin1String("mnuToolsDataCreditors")) {
        FToolsDataCreditors(parent).Execute();
    } else if (menuName == QLatin1String("mnuToolsDataZIP")) {
        FToolsDataZIP(parent).Execute();
    } else if (menuName == QLatin1String("mnuToolsDataBookingTexts")) {
        FToolsDataBookingTexts(parent).Execute();
    } else if (menuName == QLatin1String("mnuToolsDataSortcriterias")) {
        FToolsDataSortCriterias(parent).Execute();
    } else {
        return false;
    }
    return true;
}

} // namespace masterdata
