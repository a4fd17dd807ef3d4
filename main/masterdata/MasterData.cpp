/*
 * Holds the helpers shared by the master-data windows and the dispatch from menu names to those
 * windows. The cell functions turn recordset fields into grid text, SortDirection and
 * ConfirmDeletion serve header clicks and deletions, and PrintList hands a recordset, the
 * selection and label texts to the print window. ExecuteMenuEntry creates the window for a menu
 * name and runs it. Nothing is kept here between calls except the constant list of menu names.
 */
#include "MasterData.h"

#include "CInstituteItem.h"
#include "COrvexa.h"
#include "FAccountTotalsSelectBank.h"
#include "FContract.h"
#include "FOptionListEditor.h"
#include "FToolsDataBanks.h"
#include "FToolsDataCreditors.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "frmDebitor.h"
#include "frmIoPrint.h"
#include "modCheckZipCity.h"
#include "modGlobal.h"
#include "modResourceString.h"

namespace masterdata {

// Null and empty values both become an empty string, so callers need only test isEmpty.
QString TextCell(JetRecordset& row, const QString& field) {
    const Variant v = row.Value(field);
    return v.isNull() || v.isEmpty() ? QString() : v.toString();
}

// A missing postal code is passed on as 0. The number is narrowed to 16 bits, so it has to be
// 32767 at most to arrive unchanged.
QString ZipCityCell(JetRecordset& row, const QString& zipField, const QString& cityField) {
    const Variant zip = row.Value(zipField);
    const int16_t number = zip.isNull() || zip.isEmpty() ? 0 : int16_t(zip.toLong());
    QString text;
    modCheck::ComposeZipCity(text, number, TextCell(row, cityField));
    return text;
}

// Looks only at the end of the sort text: "BNK_Name Asc, BNK_City Asc" on the same column gives
// Desc. Another column, an empty text or one ending in Desc gives Asc.
QString SortDirection(const QString& currentSort, bool sameColumn) {
    if (!sameColumn)
        return QStringLiteral("Asc");
    return currentSort.trimmed().endsWith(QStringLiteral("Asc"), Qt::CaseInsensitive)
               ? QStringLiteral("Desc")
               : QStringLiteral("Asc");
}

// True only when the print window reports that it printed; a missing recordset or database or a
// refused print table gives false.
bool PrintList(QWidget* parent, const std::shared_ptr<JetRecordset>& recordset, ListGrid* grid,
               const QString& printTable, const QStringList& formulas) {
    clsDatabase* db = modGlobal::Database();
    if (!recordset || !db || !db->Database())
        return false;
    frmIoPrint print(db->Database(), parent);
    if (!print.SetPrintTable(printTable))
        return false;
    // Each formula reads Name="text"; the report takes the text as typed.
    int index = 0;
    for (const QString& formula : formulas) {
        // The first equals sign divides, so the text may hold more of them: Title="A=B" gives the
        // name Title and the value A=B. Without one, the whole entry is the name and the value is
        // empty.
        const qsizetype equals = formula.indexOf(u'=');
        const QString name = formula.left(equals);
        QString value = equals < 0 ? QString() : formula.mid(equals + 1);
        // The length test keeps a single quote mark, which is both first and last character, from
        // counting as a pair.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        print.Formulas().Set(index++, name, value);
    }
    print.SetSrcRecordset(recordset);
    if (grid)
        print.SetSelection(grid->SelBookmarks());
    print.Execute();
    return print.LastOutcome() == frmIoPrint::Outcome::Printed;
}

bool ConfirmDeletion(ListGrid* grid, int nameColumn, int16_t oneText, int16_t manyText,
                     int16_t titleText) {
    const int selected = int(grid->SelBookmarks().size());
    QString prompt;
    // With no row or one row selected, the question names the grid's current row; from two on it
    // gives the number.
    if (selected < 2) {
        const QString name = grid->model()->index(grid->CurrentRow(), nameColumn).data().toString();
        prompt =
            modResourceString::GetResTextArgs(oneText, {{QStringLiteral("%1"), Variant(name)}});
    } else {
        prompt = modResourceString::GetResTextArgs(
            manyText, {{QStringLiteral("%1"), Variant(QString::number(selected))}});
    }
    return MQLGlobal::ShowMessage(modResourceString::GetResText(titleText), prompt,
                                  MQLGlobal::vbQuestion, MQLGlobal::vbYesNo) == MQLGlobal::vbYes;
}

// Not the full set that ExecuteMenuEntry knows: mnuToolsContract and mnuToolsUpdateAccountTotals
// are handled there but not listed here.
const QStringList& MenuEntries() {
    static const QStringList names{
        QStringLiteral("mnuToolsDataDebitors"),     QStringLiteral("mnuToolsDataBanks"),
        QStringLiteral("mnuToolsDataCreditors"),    QStringLiteral("mnuToolsDataZIP"),
        QStringLiteral("mnuToolsDataBookingTexts"), QStringLiteral("mnuToolsDataSortcriterias")};
    return names;
}

// One visible institute is enough; without a host, or with one that is not available, the answer
// is false.
bool ContractsActivated() {
    const COrvexa* host = modGlobal::Orvexa();
    if (!host || !host->IsAvailable(QString()))
        return false;
    for (const auto& institute : host->Institutes())
        if (institute->Visible())
            return true;
    return false;
}

// True means that the name was known and its window has run, not that anything was changed. The
// comparison is case-sensitive, so names must match to the letter, as in mnuToolsDataSortcriterias
// with its small c. Each window is a temporary, destroyed at the end of its statement.
bool ExecuteMenuEntry(const QString& menuName, QWidget* parent) {
    if (menuName == QLatin1String("mnuToolsDataDebitors")) {
        std::shared_ptr<JetRecordset> none;
        frmDebitor(parent).Execute(none, 0, ContractsActivated(), 1);
    } else if (menuName == QLatin1String("mnuToolsContract")) {
        FContract(parent).Execute();
    } else if (menuName == QLatin1String("mnuToolsUpdateAccountTotals")) {
        FAccountTotalsSelectBank(parent).Execute(parent);
    } else if (menuName == QLatin1String("mnuToolsDataBanks")) {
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
