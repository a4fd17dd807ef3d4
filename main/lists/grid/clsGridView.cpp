/*
 * Keeps a grid's layout, sort and filter in a settings key and turns them back into grid state and
 * SQL fragments. Initialize must run first: it sets up the key, writes defaults where no layout is
 * stored and lets SetCols apply the result. Header clicks, column moves and filter entries then
 * change the stored values, from which GetSortString and GetFilterString work when called. Sort
 * expressions come from the window's column table or sort strings, while the settings supply the
 * column, the order and the filter values.
 */
#include "clsGridView.h"

#include "JetRecordset.h"
#include "ListGrid.h"
#include "MQLGlobal.h"
#include "MSQL.h"
#include "clsRegistry.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modResourceString.h"
#include "modSearchControl.h"
#include "ScopedWaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QStyle>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

constexpr int16_t MsgMaxSelections = 1481;
constexpr int16_t TitleWarning = 1430;
const QString Marker = QStringLiteral("@@ORDER_BY@@");

QString n(const char* name, int column) {
    return QLatin1String(name) + QString::number(column);
}

// The leading number of a text with "." as decimal separator, as a currency amount; 0 when
// the text does not begin with one.
Currency leadingAmount(const QString& text) {
    // The rest of the text is dropped: "12.5 CHF" gives 12.5.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([-+]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return Currency();
    QString digits = m.captured(1);
    // The pattern admits a bare point at either end, so the number is completed before parsing:
    // "7." becomes "7" and "-.5" becomes "-0.5".
    if (digits.endsWith(u'.'))
        digits.chop(1);
    if (digits.startsWith(u'.') || digits.startsWith(QLatin1String("-.")) ||
        digits.startsWith(QLatin1String("+.")))
        digits.insert(digits.indexOf(u'.'), u'0');
    return Currency::parse(digits).value_or(Currency());
}

// A stored due date (day/month/year with slashes) as a Jet date literal; "" when it is none.
QString dateLiteral(const QString& text) {
    const QString t = text.trimmed();
    // The padded form is tried first, then the short one. A text that is no real date gives the
    // empty string, on which GetFilterString leaves the criterion out.
    QDate date = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        date = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!date.isValid())
        return QString();
    return MSQL::SqlDate(Variant::makeDate(date.year(), date.month(), date.day()));
}

// The payment kind as a whole number; nullopt for anything else.
std::optional<long> wholeNumber(const QString& text) {
    // At most nine digits, so the value fits a 32-bit long: 999999999 passes and 1234567890 is
    // refused.
    static const QRegularExpression digits(QStringLiteral("^[-+]?\\d{1,9}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    return t.toLong();
}

} // namespace

const QStringList& clsGridView::FilterValueNames() {
    // SetFilterString accepts just these names and HasNoFilterValues looks at no others, so a
    // value that GetFilterString reads must be listed here too.
    static const QStringList names = {
        QStringLiteral("FilterUSD_AccountNr"), QStringLiteral("FilterCRE_Name"),
        QStringLiteral("FilterPAY_Type"),      QStringLiteral("FilterBOK_Text"),
        QStringLiteral("FilterSCT_Text"),      QStringLiteral("FilterPAY_Amount_From"),
        QStringLiteral("FilterPAY_Amount_To"), QStringLiteral("FilterPAY_DueDate_From"),
        QStringLiteral("FilterPAY_DueDate_To")};
    return names;
}

clsGridView::clsGridView(QObject* parent) : QObject(parent) {}

clsGridView::~clsGridView() = default;

// Gives no value both when the setting cannot be read and before Initialize has made the registry;
// callers supply their own default.
std::optional<qint32> clsGridView::readLong(const QString& name) const {
    qint32 value = 0;
    if (m_registry && m_registry->GetLong(name, value))
        return value;
    return std::nullopt;
}

std::optional<QString> clsGridView::readString(const QString& name) const {
    QString value;
    if (m_registry && m_registry->GetString(name, value))
        return value;
    return std::nullopt;
}

void clsGridView::Initialize(RegistryHive rhReservedKey, const QString& rstrRegistryKeyName,
                             ListGrid* rgrdsGrid, int vnFilterMod,
                             const QStringList& paGridRecordsetSortStrings) {
    m_grid = rgrdsGrid;
    m_filterMod = vnFilterMod;
    m_keyName = rstrRegistryKeyName;
    m_initSortStrings = paGridRecordsetSortStrings;
    m_registry = std::make_unique<clsRegistry>();
    m_registry->InitializeOnFirstWrite(rhReservedKey, rstrRegistryKeyName);
    if (m_grid)
        m_grid->setGridView(this);
    const int columns = m_grid ? m_grid->Cols() : 0;

    // A stored position for column 0 tells an existing layout from a first use. Hidden columns get
    // one too, as -1, so the test works when column 0 is hidden.
    if (readLong(QStringLiteral("ColPosition0"))) {
        // Columns the window gained after the layout was stored go after the stored ones.
        int next = 0;
        QList<int> added;
        for (int c = 0; c < columns; ++c) {
            const auto position = readLong(n("ColPosition", c));
            if (!position)
                added << c;
            else if (*position >= 0)
                next = qMax(next, *position + 1);
        }
        // With stored positions 0, 2 and 1, next is 3 here: the first added visible column gets 3,
        // the one after it 4, and hidden ones take no number.
        for (int c : added) {
            writeColumnDefaults(c, next);
            if (m_grid->Column(c).visible)
                ++next;
        }
        const long sortColumn = GetSortColumn();
        if (sortColumn >= 0 && sortColumn < columns)
            m_grid->SetHeaderStyle(int(sortColumn), GetSortOrder() == QLatin1String("Asc")
                                                        ? QStringLiteral("SortAsc")
                                                        : QStringLiteral("SortDesc"));
    } else {
        // A new layout is written in one go: one settings write instead of one per value.
        m_registry->BeginBatch();
        int position = 0;
        for (int c = 0; c < columns; ++c) {
            writeColumnDefaults(c, position);
            if (m_grid->Column(c).visible)
                ++position;
        }
        m_registry->SetLong(QStringLiteral("SortColumn"), 0);
        if (columns > 0)
            m_grid->SetHeaderStyle(0, QStringLiteral("SortAsc"));
        m_registry->SetString(QStringLiteral("SortOrder"), QStringLiteral("Asc"));
        for (const QString& name : FilterValueNames())
            m_registry->SetString(name, QString());
        m_registry->SetLong(QStringLiteral("FilterStatus"), 2);
        m_registry->EndBatch();
    }
    SetCols();
}

void clsGridView::writeColumnDefaults(int c, int position) {
    const ListColumn& column = m_grid->Column(c);
    // A design width too narrow for the heading in the user's language is widened so the
    // heading and its sort mark show whole.
    double twips = double(column.widthTwips);
    if (column.visible) {
        QHeaderView* header = m_grid->horizontalHeader();
        const QString heading = m_grid->model()->headerData(c, Qt::Horizontal).toString();
        if (!heading.isEmpty()) {
            const int pixels = header->fontMetrics().horizontalAdvance(heading) +
                               2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin) +
                               header->style()->pixelMetric(QStyle::PM_HeaderMarkSize) + 8;
            // Pixels become twips at 1440 to the inch: a heading that needs 120 pixels at 96 dpi
            // needs 1800 twips, so a design width of 1500 becomes 1800 and one of 2000 stays.
            twips = std::max(twips, pixels * 1440.0 / m_grid->logicalDpiX());
        }
    }
    const qint32 width = qint32(std::lround(twips));
    m_registry->SetLong(n("ColSize", c), width);
    // The same width goes in as the default, so SetCols can tell an untouched width from one
    // changed since.
    m_registry->SetLong(n("DefColSize", c), width);
    SetColPosition(c, column.visible ? position : -1);
    SetColVisibility(c, column.visible);
    // Sort strings from the window replace the column tags altogether. A column that gets no
    // ColSortString here yields no sort in GetSortString until SetSortString writes one.
    if (m_initSortStrings.isEmpty()) {
        if (column.hasTag())
            m_registry->SetString(n("ColSortString", c), column.tagSort());
    } else if (c < m_initSortStrings.size() && !m_initSortStrings.at(c).isEmpty()) {
        m_registry->SetString(n("ColSortString", c), m_initSortStrings.at(c));
    }
}

void clsGridView::SetColPosition(int column, int position) {
    m_registry->SetLong(n("ColPosition", column), position);
}

void clsGridView::SetCols() {
    if (!m_grid)
        return;
    const int columns = m_grid->Cols();
    m_grid->SetRedraw(false);
    QList<std::pair<int, int>> placed; // (stored position, column)
    QList<int> unplaced;
    for (int c = 0; c < columns; ++c) {
        // Visibility is settled first, because hidden columns are skipped for width and position.
        const auto visible = readLong(n("ColVisible", c));
        if (visible)
            m_grid->SetColumnVisible(c, *visible != 0);
        if (!m_grid->ColumnVisible(c))
            continue;
        if (const auto size = readLong(n("ColSize", c)); size && *size >= 0) {
            m_grid->SetColumnWidthTwips(c, *size);
            // The width first use chose for the heading, never changed since: it follows the
            // heading of the language shown now.
            if (const auto byDefault = readLong(n("DefColSize", c));
                byDefault && *byDefault == *size)
                m_grid->KeepFittingCaption(c);
        }
        const auto position = readLong(n("ColPosition", c));
        if (position && *position >= 0)
            placed << std::pair<int, int>(*position, c);
        else
            unplaced << c;
    }
    // A repeated or missing position puts the column after the others, so every shown
    // column keeps a place of its own.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<int> order;
    for (const auto& p : placed)
        order << p.second;
    order << unplaced;
    // The running index becomes the place, not the stored number, which closes gaps and settles
    // ties: with columns 0 and 1 both stored at 1, column 2 at 0 and column 3 without a position,
    // the order is 2, 0, 1, 3.
    for (int p = 0; p < order.size(); ++p)
        m_grid->MoveColumnToDisplayPosition(order.at(p), p);
    m_grid->ScrollToLeft();
    m_grid->SetRedraw(true);
}

// For a column no longer fitted to its heading, ColSize changes alone; once it differs from
// DefColSize, SetCols stops refitting that column.
void clsGridView::SetColsSize() {
    if (!m_grid || !m_registry)
        return;
    for (int c = 0; c < m_grid->Cols(); ++c) {
        const qint32 width = qint32(std::lround(m_grid->ColumnWidthTwips(c)));
        m_registry->SetLong(n("ColSize", c), width);
        // A width fitted to the heading stays the default, so the next language fits it again.
        if (m_grid->CaptionFitted(c))
            m_registry->SetLong(n("DefColSize", c), width);
    }
}

// Must run while the grid still shows the old order, since the old place and the neighbours are
// looked up in the grid.
void clsGridView::ColMove(int vnColIndex, int vnNewPos) {
    if (!m_grid || !m_registry)
        return;
    SetColPosition(vnColIndex, vnNewPos);
    const int old = m_grid->ColumnDisplayPosition(vnColIndex);
    // Moving right from 1 to 3 shifts the columns at 2 and 3 to 1 and 2; moving left from 3 to 1
    // shifts those at 1 and 2 to 2 and 3. If the place is unchanged, neither loop runs.
    if (old < vnNewPos) {
        for (int p = old + 1; p <= vnNewPos; ++p) {
            const int c = m_grid->ColumnAtDisplayPosition(p);
            if (c >= 0)
                SetColPosition(c, p - 1);
        }
    } else {
        for (int p = vnNewPos; p <= old - 1; ++p) {
            const int c = m_grid->ColumnAtDisplayPosition(p);
            if (c >= 0)
                SetColPosition(c, p + 1);
        }
    }
}

void clsGridView::HeadClick(int vnColIndex) {
    const long old = GetSortColumn();
    if (old != -1 && m_grid)
        m_grid->SetHeaderStyle(int(old), QString());
    m_registry->SetLong(QStringLiteral("SortColumn"), vnColIndex);
    QString order = QStringLiteral("Asc");
    // A click on the column already sorted flips the order, while another column starts at Asc.
    // This compares with the column read before SortColumn was overwritten; read now, it would
    // match on each click.
    if (old == vnColIndex)
        order =
            GetSortOrder() == QLatin1String("Asc") ? QStringLiteral("Desc") : QStringLiteral("Asc");
    m_registry->SetString(QStringLiteral("SortOrder"), order);
    if (m_grid)
        m_grid->SetHeaderStyle(vnColIndex, order == QLatin1String("Asc")
                                               ? QStringLiteral("SortAsc")
                                               : QStringLiteral("SortDesc"));
}

long clsGridView::GetSortColumn() const {
    return readLong(QStringLiteral("SortColumn")).value_or(-1);
}

QString clsGridView::GetSortOrder() const {
    return readString(QStringLiteral("SortOrder")).value_or(QStringLiteral("Asc"));
}

// Once the window has given sort strings, they alone decide: an empty or missing entry means no
// sort for that column, with no fallback to its tag.
std::optional<QString> clsGridView::ColumnSortExpression(int column) const {
    if (!m_initSortStrings.isEmpty()) {
        if (column >= 0 && column < m_initSortStrings.size() &&
            !m_initSortStrings.at(column).isEmpty())
            return m_initSortStrings.at(column);
        return std::nullopt;
    }
    if (!m_grid || column < 0 || column >= m_grid->Cols())
        return std::nullopt;
    const ListColumn& c = m_grid->Column(column);
    if (!c.hasTag())
        return std::nullopt;
    return c.tagSort();
}

QString clsGridView::GetSortString() const {
    const long column = GetSortColumn();
    // The stored string serves as a switch: its presence lets the column be sorted, while its text
    // is not used.
    if (column < 0 || !readString(n("ColSortString", int(column))))
        return QString();
    // The expression comes from the window's column table, never from the settings file.
    const std::optional<QString> expression = ColumnSortExpression(int(column));
    if (!expression)
        return QString();
    const QString order = GetSortOrder();
    // The marker lets an expression place the order itself: with Desc, "A @@ORDER_BY@@, B" becomes
    // "A Desc, B".
    if (expression->contains(Marker))
        return ReplaceAll(*expression, Marker, order);
    if (expression->trimmed().isEmpty())
        return QString();
    // Without the marker the order follows each comma-separated piece: "A, B" becomes "A Desc, B
    // Desc". Commas inside a function call would be split here too, so such an expression needs
    // the marker.
    QStringList parts;
    for (const QString& piece : expression->split(u','))
        parts << piece.trimmed() + u' ' + order;
    return parts.join(QStringLiteral(", "));
}

QString clsGridView::ReplaceAll(const QString& text, const QString& find, const QString& with) {
    QString result = text;
    qsizetype from = 0;
    while ((from = result.indexOf(find, from)) >= 0) {
        result.replace(from, find.size(), with);
        // Searching resumes behind the inserted text, so a replacement containing the search text
        // is not replaced again.
        from += with.size();
    }
    return result;
}

bool clsGridView::HasNoFilterValues() {
    for (const QString& name : FilterValueNames()) {
        const auto value = readString(name);
        if (value && !value->isEmpty())
            return false;
    }
    return true;
}

// Brings the stored status in line with the filter values before returning it, so this getter may
// write. 0 means the filter applies and 2 that there are no values; a stored 2 turns into 0 once a
// value exists, and another number, such as 1, is kept while values exist.
int clsGridView::GetFilterStatus() {
    const bool none = HasNoFilterValues();
    const auto stored = readLong(QStringLiteral("FilterStatus"));
    if (stored) {
        if (!none) {
            if (*stored == 2) {
                m_registry->SetLong(QStringLiteral("FilterStatus"), 0);
                return 0;
            }
            return *stored;
        }
        if (*stored != 2)
            m_registry->SetLong(QStringLiteral("FilterStatus"), 2);
        return 2;
    }
    const int status = none ? 2 : 0;
    m_registry->SetLong(QStringLiteral("FilterStatus"), status);
    return status;
}

// Returns false, without storing the wanted status, when there are no values to filter by.
bool clsGridView::SetFilter(int vnFilterStatus) {
    const int status = GetFilterStatus();
    if (status == 2)
        return false;
    if (status != vnFilterStatus)
        m_registry->SetLong(QStringLiteral("FilterStatus"), vnFilterStatus);
    return true;
}

// Status 0 shows as enabled and checked, 1 as enabled and unchecked, 2 as disabled. Either action
// may be null.
void clsGridView::SetFilterButton(QAction* rbtnFilter, QAction* rmnuFilter) {
    const int status = GetFilterStatus();
    if (status < 0 || status > 2)
        return;
    for (QAction* action : {rbtnFilter, rmnuFilter}) {
        if (!action)
            continue;
        action->setCheckable(true);
        action->setEnabled(status != 2);
        action->setChecked(status == 0);
    }
}

// Joins the criteria with AND inside brackets, or returns an empty string when the filter is not
// on or yields none. No type means payments and 0 means templates; for another type the payment
// kind, amounts and dates are left out.
QString clsGridView::GetFilterString(std::optional<int> vvntFilterType) {
    if (GetFilterStatus() != 0)
        return QString();
    const bool payments = !vvntFilterType.has_value();
    const bool templates = vvntFilterType.has_value() && *vvntFilterType == 0;
    const auto value = [this](const char* name) {
        return readString(QLatin1String(name)).value_or(QString());
    };
    const auto quoted = [](const QString& v) { return modCheck::QuoteSql(v); };
    QStringList criteria;

    if (const QString v = value("FilterUSD_AccountNr"); !v.isEmpty())
        criteria << QStringLiteral("USD_AccountNr = '") + quoted(v) + u'\'';
    // Compares the payment's own beneficiary for PAY_Type 2 when one is filled in, and CRE_Name
    // otherwise. Jet's * at the end matches names that begin with the value.
    if (const QString v = value("FilterCRE_Name"); !v.isEmpty())
        criteria << QStringLiteral("IIF(PAY_Type=2 AND PAY_Beneficiary1 & ''>'', "
                                   "PAY_Beneficiary1, CRE_Name) LIKE '") +
                        quoted(v) + QStringLiteral("*'");
    if (const QString v = value("FilterPAY_Type"); !v.isEmpty() && (payments || templates)) {
        // Only a whole number reaches the statement.
        if (const auto kind = wholeNumber(v))
            criteria << (payments ? QStringLiteral("PAY_Type = ") : QStringLiteral("PTM_Type = ")) +
                            QString::number(*kind);
    }
    if (const QString v = value("FilterBOK_Text"); !v.isEmpty())
        criteria << QStringLiteral("BOK_Text = '") + quoted(v) + u'\'';
    if (const QString v = value("FilterSCT_Text"); !v.isEmpty())
        criteria << QStringLiteral("SCT_Text = '") + quoted(v) + u'\'';
    const QString prefix = payments ? QStringLiteral("PAY_") : QStringLiteral("PTM_");
    const auto amount = [&](const char* name, const char* comparison) {
        const QString v = value(name);
        if (v.isEmpty() || !(payments || templates))
            return;
        // A text without a leading number compares with 0 instead of dropping the criterion. AND
        // binds tighter than Or, so the row's flag picks the amount field, and the outer brackets
        // keep the Or away from the neighbouring criteria.
        const QString a = MSQL::SqlAmount(leadingAmount(v), QStringLiteral("0.000"));
        criteria << QStringLiteral("(%1AmountInCHF = TRUE AND %1AmountCHF %2 %3 Or "
                                   "%1AmountInCHF = FALSE AND %1AmountFC %2 %3)")
                        .arg(prefix, QLatin1String(comparison), a);
    };
    amount("FilterPAY_Amount_From", ">=");
    amount("FilterPAY_Amount_To", "<=");
    // An unreadable date drops just its own end of the range.
    if (payments) {
        if (const QString d = dateLiteral(value("FilterPAY_DueDate_From")); !d.isEmpty())
            criteria << QStringLiteral("PAY_DueDate >= ") + d;
        if (const QString d = dateLiteral(value("FilterPAY_DueDate_To")); !d.isEmpty())
            criteria << QStringLiteral("PAY_DueDate <= ") + d;
    }
    if (criteria.isEmpty())
        return QString();
    return u'(' + criteria.join(QStringLiteral(" AND ")) + u')';
}

// A name outside FilterValueNames is ignored. FilterStatus is not touched here; the next
// GetFilterStatus adjusts it.
void clsGridView::SetFilterString(const QString& vstrFilter, const QString& vstrValue) {
    if (FilterValueNames().contains(vstrFilter))
        m_registry->SetString(vstrFilter, vstrValue);
}

// The setting makes the column pass the test in GetSortString and the column table supplies the
// expression, so both are written. When the window gave its own sort strings, ColumnSortExpression
// reads those and the table is left alone.
void clsGridView::SetSortString(int vintCol, const QString& rstrSortString) {
    m_registry->SetString(n("ColSortString", vintCol), rstrSortString);
    // What the window sets in code is a sort expression of its column table.
    if (m_initSortStrings.isEmpty() && m_grid && vintCol >= 0 && vintCol < m_grid->Cols()) {
        ListColumn& column = m_grid->listModel()->column(vintCol);
        if (column.properties)
            column.properties->SetSort(rstrSortString);
        else
            column.sortText = rstrSortString;
    }
}

// True is stored as -1, though SetCols takes a nonzero number as shown.
void clsGridView::SetColVisibility(int vintCol, bool vblnVisible) {
    m_registry->SetLong(n("ColVisible", vintCol), vblnVisible ? -1 : 0);
    m_registry->SetLong(n("DefColVisible", vintCol), vblnVisible ? -1 : 0);
}

void clsGridView::KeyPress(int vnKeyAscii, QWidget* vfrmParent, ListGrid* rgrdsGrid,
                           std::shared_ptr<JetRecordset>& rdsRecordset, clsGridView* robjGridView,
                           const QString& vstrSort) {
    modSearchControl::KeyPress(vnKeyAscii, vfrmParent, rgrdsGrid, rdsRecordset, robjGridView,
                               vstrSort);
}

void clsGridView::SelectAll(ListGrid* rgrdsGrid, std::shared_ptr<JetRecordset>& rrecRecordset,
                            bool vblnDuedPaymentsOnly) {
    // BOF and EOF together mean a recordset without rows; the old selection then stays.
    if (!rgrdsGrid || !rrecRecordset || (rrecRecordset->IsBOF() && rrecRecordset->IsEOF()))
        return;
    ScopedWaitCursor wait;
    const int current = rgrdsGrid->CurrentRow();
    rgrdsGrid->SelBookmarksRemoveAll();
    rgrdsGrid->SetRedraw(false);
    ListGridModel* model = rgrdsGrid->listModel();
    const int limit = rgrdsGrid->MaxSelectedRows();
    const int dueColumn = rgrdsGrid->ColumnIndex(QStringLiteral("PAY_DueDate"));
    // The last day is included: with 5 reminder days, a payment due in 5 days is picked and one
    // due in 6 is not.
    const QDate lastDue = QDate::currentDate().addDays(modGlobal::RemindPaymentDays());
    QList<QByteArray> picked;
    for (int row = 0; row < rgrdsGrid->Rows(); ++row) {
        if (vblnDuedPaymentsOnly) {
            if (dueColumn < 0)
                break;
            const QDateTime due =
                model->data(model->index(row, dueColumn), ListGridModel::RawValueRole).toDateTime();
            if (!due.isValid() || due.date() > lastDue)
                continue;
        }
        // Tested after the date check and before adding, so the message needs a further qualifying
        // row: with a limit of 50, exactly 50 matches pass silently and the 51st brings it up. The
        // rows picked so far are still selected. A limit of 0 or less means none.
        if (limit > 0 && picked.size() >= limit) {
            MQLGlobal::ShowMessage(modResourceString::GetResText(TitleWarning),
                                   modResourceString::GetResTextArgs(
                                       MsgMaxSelections, {{QStringLiteral("%1"), Variant(limit)}}),
                                   MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
            break;
        }
        picked << model->bookmark(row);
    }
    rgrdsGrid->SelBookmarksAddMany(picked);
    rgrdsGrid->SetCurrentRow(current);
    rgrdsGrid->SetRedraw(true);
}

// Gives no name for a column outside the grid, including the -1 of GetSortColumn, or for one
// without properties.
std::optional<QString> clsGridView::ColumnFieldName(long column) const {
    if (!m_grid || column < 0 || column >= m_grid->Cols())
        return std::nullopt;
    const ListColumn& c = m_grid->Column(int(column));
    if (!c.properties)
        return std::nullopt;
    return c.properties->FieldName();
}
