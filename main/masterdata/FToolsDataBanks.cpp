/*
 * Composes the SQL, the sort orders and the columns with which KindListWindow lists banks in four
 * kinds. The constructor hands over texts and object names and then calls Load, which calls back
 * into the overrides here; the base calls them again when the kind, the sort or the captions
 * change. The state they share is m_kind: it picks the filter and the first column's field,
 * caption and sort field, so these have to agree for each kind.
 */
#include "FToolsDataBanks.h"

#include "JetRecordset.h"
#include "ListGrid.h"
#include "MasterData.h"
#include "modResourceString.h"

namespace {

// Indexed by kind, in the order of the option buttons and of kColumn0Captions. A further kind
// needs an entry in both arrays, a text in the constructor and a higher upper limit in the qBound
// calls.
const char* const kFilters[] = {
    "BNK_ClearingNr <> '' AND NOT BNK_Foreign AND NOT BNK_Invalid",
    "BNK_ClearingNr <> '' AND NOT BNK_Foreign AND BNK_Invalid",
    "BNK_PostAccountNr <> ''",
    "BNK_Foreign",
};
const int16_t kColumn0Captions[] = {899, 899, 903, 900};

} // namespace

FToolsDataBanks::FToolsDataBanks(QWidget* parent)
    : KindListWindow(parent, QStringLiteral("FToolsDataBanks"), QStringLiteral("grdsBNK"),
                     QStringLiteral("fraBanks"), QStringLiteral("optBanks"),
                     Texts{895, 896, {904, 905, 906, 907}, 1704, 1703, 1334, 1021}, false) {
    // Load calls pure virtual methods, so it has to run here, where the overrides are already in
    // force, and not in the base constructor.
    Load(QStringLiteral("BNK_Name Asc, BNK_City Asc"));
}

QString FToolsDataBanks::Query(const QString& filter, const QString& sort) const {
    return QStringLiteral("SELECT DISTINCTROW BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, BNK_Name, "
                          "BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_Foreign, BNK_SWIFT "
                          "FROM Banks ") +
           (filter.isEmpty() ? QStringLiteral(" ") : QStringLiteral("WHERE ") + filter + u' ') +
           (sort.isEmpty() ? QStringLiteral(";") : QStringLiteral("ORDER BY ") + sort + u';');
}

QString FToolsDataBanks::KindFilter(int kind) const {
    return QString::fromLatin1(kFilters[qBound(0, kind, 3)]);
}

// The text has to end in the direction, because masterdata::SortDirection reads it from there at
// the next click on the same column. Column 2 with Desc gives "BNK_Address1 Desc, BNK_City Desc",
// as arg fills both %1.
QString FToolsDataBanks::SortFor(int column, const QString& d) const {
    switch (column) {
    case 0:
        return (m_kind == 2 ? QStringLiteral("BNK_PostAccountNr ")
                            : QStringLiteral("BNK_ClearingNr ")) +
               d;
    case 2:
        return QStringLiteral("BNK_Address1 %1, BNK_City %1").arg(d);
    case 3:
        return QStringLiteral("BNK_Address2 %1, BNK_City %1").arg(d);
    case 4:
        return QStringLiteral("BNK_City %1, BNK_Name %1").arg(d);
    default:
        return QStringLiteral("BNK_Name %1, BNK_City %1").arg(d);
    }
}

void FToolsDataBanks::LoadGridCaptions() {
    // True for a foreign bank with a SWIFT code that is not blank: its name cell then shows the
    // code, and its address and location cells stay empty.
    auto swiftOnly = [](JetRecordset& r) {
        return r.Value(QStringLiteral("BNK_Foreign")).toBool() &&
               !masterdata::TextCell(r, QStringLiteral("BNK_SWIFT")).trimmed().isEmpty();
    };
    QList<ListColumn> c;
    ListColumn number;
    number.name = QStringLiteral("Number");
    number.caption = modResourceString::GetResText(kColumn0Captions[qBound(0, m_kind, 3)]);
    number.widthTwips = 1500;
    // The field is fixed when the columns are built, so they must be built anew after m_kind
    // changes, as ChooseKind does.
    const QString numberField =
        m_kind == 2 ? QStringLiteral("BNK_PostAccountNr") : QStringLiteral("BNK_ClearingNr");
    number.format = [numberField](JetRecordset& r) { return masterdata::TextCell(r, numberField); };
    c << number;
    ListColumn name;
    name.name = QStringLiteral("BNK_Name");
    name.caption = modResourceString::GetResText(902);
    name.widthTwips = 2900;
    name.format = [swiftOnly](JetRecordset& r) {
        if (swiftOnly(r))
            return QStringLiteral("SWIFT: ") + masterdata::TextCell(r, QStringLiteral("BNK_SWIFT"));
        return masterdata::TextCell(r, QStringLiteral("BNK_Name"));
    };
    c << name;
    const std::pair<const char*, int16_t> lines[] = {{"BNK_Address1", 897}, {"BNK_Address2", 898}};
    for (const auto& [field, caption] : lines) {
        ListColumn line;
        line.name = QString::fromLatin1(field);
        line.caption = modResourceString::GetResText(caption);
        line.widthTwips = 1900;
        const QString f = line.name;
        line.format = [f, swiftOnly](JetRecordset& r) {
            return swiftOnly(r) ? QString() : masterdata::TextCell(r, f);
        };
        c << line;
    }
    ListColumn city;
    city.name = QStringLiteral("Location");
    city.caption = modResourceString::GetResText(901);
    city.widthTwips = 1900;
    city.format = [swiftOnly](JetRecordset& r) {
        return swiftOnly(r) ? QString()
                            : masterdata::ZipCityCell(r, QStringLiteral("BNK_ZIP"),
                                                      QStringLiteral("BNK_City"));
    };
    c << city;
    ApplyColumns(c);
}
