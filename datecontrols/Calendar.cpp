/*
 * Shows one month as 42 day labels in six weeks, under two drop-down selectors and a row of day
 * names. m_date holds the current day, and m_empty makes Value report null in its place. Keys,
 * clicks, the selectors and setValue change m_date, and RefreshMonth then derives captions,
 * colours and the selection mark from it. LayoutControl computes the geometry, paints the grid
 * lines into m_background and calls RefreshMonth in turn. Two flags stop feedback: m_selectorsLive
 * is off while code changes the selectors, and m_layoutSuspended is on while a layout runs.
 */
#include "Calendar.h"

#include "AppError.h"
#include "DateControlText.h"
#include "DateLocale.h"
#include "OleColor.h"
#include "Twips.h"
#include "VbKeys.h"
#include "VbMouse.h"
#include "frmAbout.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

const QString kDefaultDayNames = QStringLiteral("Su,Mo,Tu,We,Th,Fr,Sa");
const QString kDefaultMonthNames =
    QStringLiteral("January,February,March,April,May,June,July,August,September,October,"
                   "November,December");
constexpr uint kSelectedText = 0x0000FFFFu; // RGB(255,255,0)
constexpr uint kSelectedBack = OleColors::rgb(128, 128, 128);
constexpr uint kDefaultGridColor = OleColors::rgb(0, 0, 128);

// Takes the local calendar date but labels it UTC, so that adding days or months never meets a
// daylight saving change.
QDateTime todayNaive() {
    return QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC);
}

// Counts a null variant and an empty string as no date. The null test also accepts what Value
// returns for an empty calendar, so that result can be passed back to setValue.
bool isEmptyVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return true;
    return v.typeId() == QMetaType::QString && v.toString().isEmpty();
}

// Splits a list of names at commas from the left: items before a comma are trimmed, the last
// item is taken as it is; at most `limit` items; stops when the rest is empty.
QStringList splitNames(const QString& text, int limit) {
    QStringList items;
    QString rest = text;
    while (items.size() < limit && !rest.isEmpty()) {
        const auto comma = rest.indexOf(u',');
        if (comma < 0) {
            items << rest;
            break;
        }
        items << rest.left(comma).trimmed();
        rest = rest.mid(comma + 1);
    }
    return items;
}

void setLabelColors(QLabel* label, uint fore, uint back) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, oleColorToQColor(fore));
    palette.setColor(QPalette::Window, oleColorToQColor(back));
    label->setPalette(palette);
}

// Maps pointer numbers to Qt cursors. Numbers without a case, such as 1 and 4, give the arrow.
// Callers handle 0 themselves by removing the cursor, so that the parent's shows through.
Qt::CursorShape cursorOf(int pointer) {
    switch (pointer) {
    case 2:
        return Qt::CrossCursor;
    case 3:
        return Qt::IBeamCursor;
    case 5:
    case 15:
        return Qt::SizeAllCursor;
    case 6:
        return Qt::SizeBDiagCursor;
    case 7:
        return Qt::SizeVerCursor;
    case 8:
        return Qt::SizeFDiagCursor;
    case 9:
        return Qt::SizeHorCursor;
    case 10:
        return Qt::UpArrowCursor;
    case 11:
        return Qt::WaitCursor;
    case 12:
        return Qt::ForbiddenCursor;
    case 13:
        return Qt::BusyCursor;
    case 14:
        return Qt::WhatsThisCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// The font a calendar has when none was chosen for it. WriteProperties and ReadProperties both use
// it as the default, so a font left alone follows the parent.
QFont ambientFont(const QWidget* control) {
    return control->parentWidget() ? control->parentWidget()->font() : QApplication::font();
}

} // namespace

// Builds the child widgets once; later code only moves, recolours, shows or hides them. Each
// label's position in m_headers or m_days is its column or cell number, and the event filter
// relies on that to tell which day was clicked.
Calendar::Calendar(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_date = todayNaive();
    m_gridColor.fill(kDefaultGridColor);
    m_cellFore.fill(kDefaultGridColor);
    m_cellBack.fill(OleColors::ButtonFace);

    // Creation order is stacking order: the dummy box lies under the month selector and the
    // selection frame under the day cells.
    m_txtDummy = new QLineEdit(this);
    m_txtDummy->setObjectName(QStringLiteral("txtDummy"));
    m_txtDummy->setGeometry(Twips::toPixelsX(120, this), Twips::toPixelsY(60, this),
                            Twips::toPixelsX(195, this), Twips::toPixelsY(225, this));
    m_cboMonth = new QComboBox(this);
    m_cboMonth->setObjectName(QStringLiteral("cboMonth"));
    m_cboMonth->setGeometry(Twips::toPixelsX(45, this), Twips::toPixelsY(45, this),
                            Twips::toPixelsX(1140, this), Twips::toPixelsY(315, this));
    m_cboYear = new QComboBox(this);
    m_cboYear->setObjectName(QStringLiteral("cboYear"));
    m_cboYear->setGeometry(Twips::toPixelsX(1215, this), Twips::toPixelsY(45, this),
                           Twips::toPixelsX(855, this), Twips::toPixelsY(315, this));
    // Compact selectors, as narrow as the classic ones they are measured for.
    for (QComboBox* selector : {m_cboMonth, m_cboYear})
        selector->setStyleSheet(QStringLiteral("QComboBox { padding: 0px 2px; }"
                                               "QComboBox::drop-down { width: 14px; }"));
    m_lblSelection = new QLabel(this);
    m_lblSelection->setObjectName(QStringLiteral("lblSelection"));
    m_lblSelection->setAutoFillBackground(true);
    setLabelColors(m_lblSelection, OleColors::rgb(0, 0, 0), kSelectedBack);
    m_lblSelection->hide();
    for (int i = 0; i < 7; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblWeekDay%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        label->installEventFilter(this);
        label->setMouseTracking(true);
        m_headers[i] = label;
    }
    for (int i = 0; i < 42; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblDay%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        label->installEventFilter(this);
        label->setMouseTracking(true);
        m_days[i] = label;
    }
    // With the filter on all three, the date keys work whichever of them has the focus.
    for (QWidget* w : {static_cast<QWidget*>(m_cboMonth), static_cast<QWidget*>(m_cboYear),
                       static_cast<QWidget*>(m_txtDummy)})
        w->installEventFilter(this);
    setMouseTracking(true);
    // Connected before the lists are filled. SetMonthList and FillYearList switch m_selectorsLive
    // off meanwhile, so the index changes they cause are not taken for a choice by the user.
    connect(m_cboMonth, &QComboBox::currentIndexChanged, this, &Calendar::monthChosen);
    connect(m_cboYear, &QComboBox::currentIndexChanged, this, &Calendar::yearChosen);

    changed(QStringLiteral("Value"));
    applyNewInstanceValues();
    resize(Twips::toPixelsX(2130, this), Twips::toPixelsY(2115, this));
}

Calendar::~Calendar() = default;

// Sets the defaults in dependency order: the month names come before applySelectorFont, which
// measures them, and the colours before ApplyAppearance, which spreads them over the labels.
void Calendar::applyNewInstanceValues() {
    m_dayNames = kDefaultDayNames;
    SetDayCaptions();
    m_monthNames = kDefaultMonthNames;
    SetMonthList();
    m_firstDayOfWeek = Sunday;
    m_firstYear = 1900;
    m_lastYear = 2100;
    FillYearList();
    QFont bold = ambientFont(this);
    bold.setBold(true);
    applyHeaderFont(bold);
    SetGridFont(ambientFont(this));
    applySelectorFont(ambientFont(this));
    m_appearance = Appearance3D;
    m_showDays = true;
    m_showDateSelectors = true;
    m_backColor = OleColors::ButtonFace;
    ApplyAppearance();
    // Set after the font calls because those run LayoutControl, which clears the flag. The next
    // layout that runs then takes the default size.
    m_newInstance = true;
    RefreshMonth();
}

void Calendar::ShowAboutBox() {
    frmAbout::showAbout(this);
}

// --- properties -------------------------------------------------------------------------

void Calendar::setMonthNames(const QString& names) {
    m_monthNames = names;
    changed(QStringLiteral("MonthNames"));
    SetMonthList();
}

void Calendar::setDayNames(const QString& names) {
    m_dayNames = names;
    changed(QStringLiteral("DayNames"));
    SetDayCaptions();
}

// Reports null while empty, although m_date still holds a real day from which the grid is drawn
// and keys and clicks count.
QVariant Calendar::Value() const {
    if (m_empty)
        return QVariant::fromValue(nullptr);
    return QVariant(m_date);
}

// Empty input shows today's month without a mark. Input that gives no valid date leaves m_date as
// it was and records error 6003, which RefreshMonth reports at once or, during a suspended layout,
// leaves for showSequence.
void Calendar::setValue(const QVariant& value) {
    if (isEmptyVariant(value)) {
        m_date = todayNaive();
        m_empty = true;
    } else {
        m_empty = false;
        std::optional<QDateTime> date;
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime d = value.toDateTime();
            // Copies the date and time fields without converting between zones: 10:00 in any zone
            // stays 10:00 here.
            date = QDateTime(d.date(), d.time(), Qt::UTC);
        } else if (value.typeId() == QMetaType::QDate) {
            date = QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
        } else if (value.typeId() == QMetaType::QString) {
            date = DateLocale::textToDate(value.toString());
        }
        if (date && date->isValid())
            m_date = *date;
        else
            m_pendingError = 6003;
    }
    changed(QStringLiteral("Value"));
    RefreshMonth();
}

void Calendar::setLastYear(int year) {
    m_lastYear = year;
    changed(QStringLiteral("LastYear"));
    // Rebuilds the list only. A date beyond the new last year is pulled back by the next
    // RefreshMonth.
    FillYearList();
}

void Calendar::setFirstYear(int year) {
    m_firstYear = year;
    changed(QStringLiteral("FirstYear"));
    FillYearList();
}

void Calendar::setEnabledProperty(bool enabled) {
    setEnabled(enabled);
    m_cboMonth->setEnabled(enabled);
    m_cboYear->setEnabled(enabled);
    changed(QStringLiteral("Enabled"));
}

QFont Calendar::FontDateSelector() const {
    return m_cboMonth->font();
}
void Calendar::setFontDateSelector(const QFont& font) {
    applySelectorFont(font);
}
QFont Calendar::FontGrid() const {
    return m_days[0]->font();
}

void Calendar::setFontGrid(const QFont& font) {
    SetGridFont(font);
    changed(QStringLiteral("FontGrid"));
}

QFont Calendar::FontDay() const {
    return m_headers[0]->font();
}
void Calendar::setFontDay(const QFont& font) {
    applyHeaderFont(font);
}

// Any value other than Monday is laid out with Sunday first.
void Calendar::setFirstDayOfWeek(int firstDay) {
    m_firstDayOfWeek = firstDay;
    changed(QStringLiteral("FirstDayOfWeek"));
    LayoutControl();
}

void Calendar::setAppearance(int appearance) {
    m_appearance = appearance;
    changed(QStringLiteral("Appearance"));
    ApplyAppearance();
    LayoutControl();
}

void Calendar::setShowDays(bool show) {
    m_showDays = show;
    changed(QStringLiteral("ShowDays"));
    // The header top depends on which rows are shown, and applySelectorFont computes it and then
    // runs the layout. Passing the current font back therefore changes only the positions.
    applySelectorFont(m_cboMonth->font());
}

void Calendar::setShowDateSelectors(bool show) {
    m_showDateSelectors = show;
    changed(QStringLiteral("ShowDateSelectors"));
    applySelectorFont(m_cboMonth->font());
}

void Calendar::setBackColor(uint color) {
    m_backColor = color;
    changed(QStringLiteral("BackColor"));
    ApplyAppearance();
    LayoutControl();
}

void Calendar::setMousePointer(int pointer) {
    m_mousePointer = pointer;
    if (pointer == 0)
        unsetCursor();
    else
        setCursor(cursorOf(pointer));
    changed(QStringLiteral("MousePointer"));
}

// Index counts columns from 1 to 7, not weekdays: with Monday as the first day, 1 is the colour of
// Mondays. Other values throw error 9.
uint Calendar::ForecolorGrid(int Index) const {
    if (Index < 1 || Index > 7)
        throw AppError(9, QStringLiteral("Subscript out of range"));
    return m_gridColor[Index - 1];
}

void Calendar::setForecolorGrid(int Index, uint color) {
    if (Index < 1 || Index > 7)
        throw AppError(9, QStringLiteral("Subscript out of range"));
    m_gridColor[Index - 1] = color;
}

QString Calendar::cellCaption(int index) const {
    return m_days.at(index)->text();
}

bool Calendar::selectionShown() const {
    // Asks for the label's own hidden flag, so the answer does not depend on whether the calendar
    // itself is on screen.
    return !m_lblSelection->isHidden();
}

// --- property bag -----------------------------------------------------------------------

void Calendar::WriteProperties(QVariantMap& bag) const {
    auto put = [&bag](const char* name, const QVariant& value, const QVariant& defaultValue) {
        if (value != defaultValue)
            bag.insert(QString::fromLatin1(name), value);
    };
    const QFont ambient = ambientFont(this);
    put("LastYear", m_lastYear, 2100);
    put("FirstYear", m_firstYear, 1900);
    put("ShowDays", m_showDays, true);
    put("ShowDateSelectors", m_showDateSelectors, true);
    put("DayNames", m_dayNames, kDefaultDayNames);
    put("MonthNames", m_monthNames, kDefaultMonthNames);
    put("FirstDayOfWeek", m_firstDayOfWeek, int(Sunday));
    put("Appearance", m_appearance, int(Appearance3D));
    put("BackColor", m_backColor, OleColors::ButtonFace);
    put("Enabled", isEnabled(), true);
    put("FontDay", FontDay(), ambient);
    put("FontGrid", FontGrid(), ambient);
    put("FontDateSelector", FontDateSelector(), ambient);
    put("MousePointer", m_mousePointer, 0);
}

// Restores the properties, with the stored defaults standing in for absent entries. Names and the
// two show flags are read before the fonts, because applySelectorFont measures the month names and
// uses the flags to place the header row.
void Calendar::ReadProperties(const QVariantMap& bag) {
    const QFont ambient = ambientFont(this);
    // Cleared first so that the layouts started below keep the control's present size and do not
    // take the default one.
    m_newInstance = false;
    m_lastYear = bag.value(QStringLiteral("LastYear"), 2100).toInt();
    m_firstYear = bag.value(QStringLiteral("FirstYear"), 1900).toInt();
    FillYearList();
    m_dayNames = bag.value(QStringLiteral("DayNames"), kDefaultDayNames).toString();
    SetDayCaptions();
    m_monthNames = bag.value(QStringLiteral("MonthNames"), kDefaultMonthNames).toString();
    SetMonthList();
    m_firstDayOfWeek = bag.value(QStringLiteral("FirstDayOfWeek"), int(Sunday)).toInt();
    m_appearance = bag.value(QStringLiteral("Appearance"), int(Appearance3D)).toInt();
    m_backColor = bag.value(QStringLiteral("BackColor"), OleColors::ButtonFace).toUInt();
    ApplyAppearance();
    m_showDays = bag.value(QStringLiteral("ShowDays"), true).toBool();
    m_showDateSelectors = bag.value(QStringLiteral("ShowDateSelectors"), true).toBool();
    setEnabled(bag.value(QStringLiteral("Enabled"), true).toBool());
    applyHeaderFont(bag.value(QStringLiteral("FontDay"), ambient).value<QFont>());
    SetGridFont(bag.value(QStringLiteral("FontGrid"), ambient).value<QFont>());
    applySelectorFont(bag.value(QStringLiteral("FontDateSelector"), ambient).value<QFont>());
    const int pointer = bag.value(QStringLiteral("MousePointer"), 0).toInt();
    m_mousePointer = pointer;
    if (pointer == 0)
        unsetCursor();
    else
        setCursor(cursorOf(pointer));
    RefreshMonth();
}

// --- month grid -------------------------------------------------------------------------

void Calendar::setCellColors(int index, uint fore, uint back) {
    m_cellFore[index] = fore;
    m_cellBack[index] = back;
    setLabelColors(m_days[index], fore, back);
}

// Rebuilds the whole grid from m_date. It has to run after a change to the date, the year range or
// the first day of the week. Cell geometry must already be set, since the selection frame is
// placed from it.
void Calendar::RefreshMonth() {
    // Setting the selector indexes below emits the same signals as a user's choice. Without this,
    // monthChosen or yearChosen would change the date and start another layout from inside the
    // refresh.
    m_selectorsLive = false;
    const int years = m_cboYear->count();
    // A date past the last year moves into that year, and 29 February becomes 28 February if the
    // year is not a leap year. A date before the first year stays, and the year selector then
    // shows no entry.
    if (m_date.date().year() - m_firstYear > years - 1 && m_date.date().year() > m_lastYear)
        m_date = m_date.addYears(m_lastYear - m_date.date().year());
    const QDate shown = m_date.date();
    const int monthIndex = shown.month() - 1;
    // A list of fewer than twelve names may lack this month; -1 then leaves the selector blank.
    m_cboMonth->setCurrentIndex(monthIndex < m_cboMonth->count() ? monthIndex : -1);
    const int yearIndex = shown.year() - m_firstYear;
    m_cboYear->setCurrentIndex(yearIndex >= 0 && yearIndex < years ? yearIndex : -1);

    const QDate first(shown.year(), shown.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    const int previousLength = first.addDays(-1).day();
    // Qt numbers Monday 1 to Sunday 7, so the remainder turns Sunday into 0 and the result into 1.
    const int w = first.dayOfWeek() % 7 + 1; // Sunday 1 .. Saturday 7
    // s is the cell, counted from 1, that holds the first of the month. With Monday first, Monday
    // goes from 2 to 1 and Sunday from 1 to 7.
    const int s = m_firstDayOfWeek == Monday ? ((w + 5) % 7) + 1 : w;
    // e is the first cell after the month. May 2024 starts on a Wednesday, so with Sunday first s
    // is 4 and e is 4 + 31 = 35: cells 4 to 34 belong to May.
    const int e = s + last.day();
    for (int i = 1; i <= 42; ++i) {
        const int cell = i - 1;
        int caption;
        if (i >= s && i <= e - 1) {
            caption = i - s + 1;
            m_inMonth[cell] = true;
            m_cellFore[cell] = m_gridColor[(i - 1) % 7];
        } else {
            // Fills the edges with neighbouring days. In May 2024, cell 1 shows 30 + 1 - 4 + 1 =
            // 28 for 28 April, and cell 35 shows 35 - 35 + 1 = 1 for 1 June.
            caption = i < s ? previousLength + i - s + 1 : i - e + 1;
            m_inMonth[cell] = false;
            m_cellFore[cell] = OleColors::InactiveTitleBar;
        }
        m_days[cell]->setText(QString::number(caption));
        // The background is the stored one, so the cell marked before still has the selection
        // colour here until SelectCell clears it.
        setLabelColors(m_days[cell], m_cellFore[cell], m_cellBack[cell]);
    }
    // The mark follows the day, whatever the time of day: a date at 10:00 on the last day of
    // the month is still that day.
    if (shown >= first && shown <= last)
        SelectCell(s + shown.day() - 2);
    m_selectorsLive = true;
    // While a layout is running the message is held back, and showSequence shows it once the
    // layout is complete.
    if (m_pendingError == 6003 && !m_layoutSuspended)
        showPendingMessage();
}

void Calendar::showPendingMessage() {
    if (m_pendingError != 6003)
        return;
    // Cleared before the message appears, so a refresh that happens meanwhile does not raise it a
    // second time.
    m_pendingError = 0;
    DateControlText::showCriticalMessage(
        DateControlText::text(DateControlText::InvalidPropertyValue),
        DateControlText::text(DateControlText::TitleError));
}

// Moves the mark to cell k, an index from 0 to 41. The old cell is restored first, which also
// makes the call work when k is the cell already selected.
void Calendar::SelectCell(int k) {
    const int previous = m_selectedCell;
    setCellColors(previous,
                  m_inMonth[previous] ? m_gridColor[previous % 7] : OleColors::InactiveTitleBar,
                  m_surfaceColor);
    if (m_empty) {
        m_lblSelection->hide();
    } else {
        setCellColors(k, kSelectedText, kSelectedBack);
        const QLabel* cell = m_days[k];
        if (m_appearance == Appearance3D)
            m_lblSelection->move(cell->x() - 3, cell->y() - 2);
        else
            m_lblSelection->move(cell->x() - 2, cell->y() - 1);
        m_lblSelection->show();
    }
    // Recorded even while empty and unmarked, because dayPressed measures the clicked day from
    // this cell.
    m_selectedCell = k;
}

// --- layout -----------------------------------------------------------------------------

void Calendar::LayoutControl() {
    if (m_layoutSuspended)
        return;
    // The resize below can send a resize event straight back here; this flag makes that nested
    // call return at once.
    m_layoutSuspended = true;
    const double tx = Twips::perPixelX(this);
    const double ty = Twips::perPixelY(this);
    int width = this->width();
    int height = this->height();
    if (m_newInstance) {
        m_newInstance = false;
        width = Twips::toPixelsX(2130, this);
        height = Twips::toPixelsY(2115, this);
    } else {
        width = std::max(width, Twips::toPixelsX(900, this));
        height = std::max(height, Twips::toPixelsY(870, this));
    }
    const int h = m_headerTop;
    const int headerHeight = m_headers[0]->height();
    // g is the top of the first week row. Without day names the rows begin directly at the header
    // top.
    const int g = h + (m_showDays ? headerHeight + 1 : 0);
    // Whole pixels per column and per row.
    const int c = int(std::lround(width * tx / 7.0) / std::lround(tx));
    const int r = int(std::lround((height - g) * ty / 6.0) / std::lround(ty));
    const bool threeD = m_appearance == Appearance3D;
    // Extra pixels for the edge lines, beyond the seven columns and six rows.
    const int b = threeD ? 2 : 1;
    if (g + 6 * r + b != height)
        height = g + 6 * r + b;
    // A width of 150 with 21-pixel columns becomes 7 * 21 + 2 = 149 in 3D. Laying out 149 again
    // gives 21, so the size settles after one pass.
    if (7 * c + b != width)
        width = 7 * c + b;
    if (size() != QSize(width, height))
        resize(width, height);

    for (QLabel* label : m_headers)
        label->hide();
    for (QLabel* label : m_days)
        label->hide();

    // The lines are painted once per layout into this pixmap, and paintEvent only copies it.
    m_background = QPixmap(width, height);
    m_background.fill(oleColorToQColor(m_surfaceColor));
    QPainter painter(&m_background);
    const QColor black(0, 0, 0), white(255, 255, 255), grey(128, 128, 128);
    const QColor gridColor = threeD ? grey : black;
    auto line = [&painter](const QColor& color, int x1, int y1, int x2, int y2) {
        painter.setPen(color);
        painter.drawLine(x1, y1, x2, y2);
    };
    line(black, 0, g - 1, width - 1, g - 1);
    if (threeD) {
        line(grey, width - 3, 1, width - 3, h - 2);
        line(white, 1, 1, width - 3, 1);
        line(white, 1, 1, 1, h - 2);
    }
    if (m_showDays) {
        if (threeD)
            line(white, 0, h - 1, width - 1, h - 1);
        line(black, 0, h - 2, width - 1, h - 2);
        for (int i = 0; i < 7; ++i) {
            QLabel* header = m_headers[i];
            // Starts one pixel further left than the day cells but ends at the same place, so the
            // vertical lines of header and grid meet.
            header->setGeometry(i * c + 1, h, c - 2, headerHeight);
            const int right = header->x() + header->width();
            line(black, right, h - 1, right, h + headerHeight);
            if (threeD)
                line(white, header->x() - 1, h - 1, header->x() - 1, h + headerHeight);
        }
    }
    for (int j = 0; j < 6; ++j) {
        const int t = g + j * r;
        if (threeD)
            line(white, 0, t, width - 1, t);
        line(gridColor, 0, t + r - 1, width - 1, t + r - 1);
        for (int i = 0; i < 7; ++i) {
            QLabel* cell = m_days[j * 7 + i];
            // Leaves room for the lines around the cell. With c = 20, the first cell covers x from
            // 2 to 18, its right line is at 19, and the next column starts at 20.
            cell->setGeometry(i * c + 2, t + 1, c - 3, r - 2);
            const int right = cell->x() + cell->width();
            line(gridColor, right, t, right, t + r - 1);
            if (threeD)
                line(white, cell->x() - 2, t, cell->x() - 2, t + r - 1);
        }
    }
    painter.end();

    const QLabel* cell0 = m_days[0];
    // The frame sticks out around the cell by the offsets SelectCell uses. In 3D a 17-pixel cell
    // gets a 22-pixel frame, three pixels out on the left and two on the right.
    if (threeD)
        m_lblSelection->resize(cell0->width() + 5, cell0->height() + 4);
    else
        m_lblSelection->resize(cell0->width() + 2, cell0->height() + 1);

    // Needs the new cell positions and frame size, and so comes after both.
    RefreshMonth();
    if (m_showDays)
        for (QLabel* label : m_headers)
            label->show();
    for (QLabel* label : m_days)
        label->show();
    // Wide system fonts must not push the year selector past the control's edge.
    // The month selector gives up the room; the year stays readable.
    const int overflow = m_cboYear->x() + m_cboYear->width() - (width - b);
    if (overflow > 0) {
        m_cboMonth->resize(std::max(m_cboMonth->width() - overflow, 1), m_cboMonth->height());
        m_cboYear->move(m_cboMonth->x() + m_cboMonth->width() + 1, m_cboYear->y());
    }
    m_cboMonth->setVisible(m_showDateSelectors);
    m_cboYear->setVisible(m_showDateSelectors);
    m_txtDummy->setVisible(m_showDateSelectors);
    m_layoutSuspended = false;
    update();
}

// Sizes both selectors from the font and derives m_headerTop from them. It also restores the full
// month width that LayoutControl may have cut, and leaves the selectors hidden for LayoutControl
// to show again.
void Calendar::applySelectorFont(const QFont& font) {
    m_cboMonth->setFont(font);
    m_cboYear->setFont(font);
    m_cboMonth->hide();
    m_cboYear->hide();
    m_txtDummy->hide();
    const int selectorHeight =
        std::max(m_cboMonth->sizeHint().height(), Twips::toPixelsY(315, this));
    m_cboMonth->resize(m_cboMonth->width(), selectorHeight);
    m_cboYear->resize(m_cboYear->width(), selectorHeight);
    // At 15 twips per pixel and the minimum selector height, the header row starts at 3 + 21 + 4 =
    // 28.
    if (m_showDateSelectors)
        m_headerTop = m_cboMonth->y() + m_cboMonth->height() + 4;
    else
        m_headerTop = m_showDays ? 1 : 0;
    for (QLabel* header : m_headers)
        header->move(header->x(), m_headerTop);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (int i = 0; i < m_cboMonth->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(m_cboMonth->itemText(i)));
    m_cboMonth->resize(widest + 27, m_cboMonth->height());
    m_cboYear->setGeometry(m_cboMonth->x() + m_cboMonth->width() + 1, m_cboYear->y(),
                           metrics.horizontalAdvance(QStringLiteral("0000")) + 25,
                           m_cboYear->height());
    changed(QStringLiteral("FontDateSelector"));
    LayoutControl();
}

// Gives all headers the same height, because LayoutControl reads the height of the first one for
// the whole row.
void Calendar::applyHeaderFont(const QFont& font) {
    const int height = QFontMetrics(font).height() + 1;
    for (QLabel* header : m_headers) {
        header->hide();
        header->setFont(font);
        header->resize(header->width(), height);
    }
    changed(QStringLiteral("FontDay"));
    LayoutControl();
}

// No layout follows, because cell sizes come from the control and not from this font.
void Calendar::SetGridFont(const QFont& font) {
    for (QLabel* cell : m_days)
        cell->setFont(font);
}

// In 3D the surface is always the button face colour and m_backColor is ignored. All cells are
// repainted first, which wipes the mark, so the selected cell is coloured again afterwards.
void Calendar::ApplyAppearance() {
    if (m_appearance == Appearance3D) {
        m_surfaceColor = OleColors::ButtonFace;
        m_lblSelection->setFrameShape(QFrame::Box);
    } else {
        m_surfaceColor = m_backColor;
        m_lblSelection->setFrameShape(QFrame::NoFrame);
    }
    for (QLabel* header : m_headers)
        setLabelColors(header, OleColors::WindowText, m_surfaceColor);
    for (int i = 0; i < 42; ++i)
        setCellColors(i, m_cellFore[i], m_surfaceColor);
    if (!m_empty && m_selectedCell >= 0)
        setCellColors(m_selectedCell, kSelectedText, kSelectedBack);
    update();
}

// Names go to columns from left to right whatever the first day of the week is, so the list has to
// begin with that day. Missing names leave the old captions in place.
void Calendar::SetDayCaptions() {
    const QStringList names = splitNames(m_dayNames, 7);
    for (int i = 0; i < names.size(); ++i)
        m_headers[i]->setText(names[i]);
}

// Renames entries in place and does not clear the list, which keeps the current month selected.
// With fewer names than before, the remaining entries keep their old text.
void Calendar::SetMonthList() {
    const QStringList names = splitNames(m_monthNames, 12);
    const bool live = m_selectorsLive;
    m_selectorsLive = false;
    for (int i = 0; i < names.size(); ++i) {
        if (i < m_cboMonth->count())
            m_cboMonth->setItemText(i, names[i]);
        else
            m_cboMonth->addItem(names[i]);
    }
    m_selectorsLive = live;
}

// Entry 0 is m_firstYear, which is the offset RefreshMonth and yearChosen count with. A first year
// after the last one gives an empty list.
void Calendar::FillYearList() {
    const bool live = m_selectorsLive;
    m_selectorsLive = false;
    m_cboYear->clear();
    for (int year = m_firstYear; year <= m_lastYear; ++year)
        m_cboYear->addItem(QString::number(year));
    m_selectorsLive = live;
}

// --- showing ----------------------------------------------------------------------------

void Calendar::showSequence() {
    m_layoutSuspended = false;
    LayoutControl();
    showPendingMessage();
    emit Show();
}

void Calendar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    showSequence();
}

void Calendar::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit Hide();
}

void Calendar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutControl();
}

// The widget is marked as opaque, so Qt does not clear it beforehand and this has to cover the
// whole area, even before a layout has made the pixmap.
void Calendar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), oleColorToQColor(m_surfaceColor));
    if (!m_background.isNull())
        painter.drawPixmap(0, 0, m_background);
}

// --- selectors --------------------------------------------------------------------------

void Calendar::monthChosen(int index) {
    if (!m_selectorsLive || index < 0)
        return;
    // Stays within the year, and addMonths shortens the day if needed: from 31 January, index 1
    // adds one month and gives 28 or 29 February. m_empty is untouched, so an empty calendar stays
    // empty.
    m_date = m_date.addMonths(index + 1 - m_date.date().month());
    changed(QStringLiteral("Value"));
    showSequence();
}

void Calendar::yearChosen(int index) {
    if (!m_selectorsLive || index < 0)
        return;
    // With a first year of 1900, index 124 stands for 2024. From 29 February, a year that is not a
    // leap year gives 28 February.
    m_date = m_date.addYears(index + m_firstYear - m_date.date().year());
    changed(QStringLiteral("Value"));
    showSequence();
}

// --- keyboard ---------------------------------------------------------------------------

void Calendar::moveTo(const QDateTime& date) {
    const int year = date.date().year();
    if (year < m_firstYear || year > m_lastYear)
        return;
    m_date = date;
    changed(QStringLiteral("Value"));
    RefreshMonth();
}

// Runs the date keys for the calendar and its child boxes. True means the key is used up: the
// event filter then keeps it from the box, which would otherwise act on an arrow or page key as
// well.
bool Calendar::handleKeyDown(QKeyEvent* event) {
    int keyCode = VbKeys::keyCode(event);
    int shift = VbKeys::shiftState(event->modifiers());
    emit KeyDown(keyCode, shift);
    switch (keyCode) {
    case VbKeys::PageUp:
        keyCode = 0;
        moveTo(m_date.addMonths(-1));
        break;
    case VbKeys::PageDown:
        keyCode = 0;
        moveTo(m_date.addMonths(1));
        break;
    case VbKeys::Left:
        keyCode = 0;
        moveTo(m_date.addDays(-1));
        break;
    case VbKeys::Right:
        keyCode = 0;
        moveTo(m_date.addDays(1));
        break;
    case VbKeys::Up:
        keyCode = 0;
        moveTo(m_date.addDays(-7));
        break;
    case VbKeys::Down:
        keyCode = 0;
        moveTo(m_date.addDays(7));
        break;
    case VbKeys::Return:
        keyCode = 0;
        emit DateSelected();
        break;
    case VbKeys::Escape:
        keyCode = 0;
        emit Canceled();
        break;
    default:
        break;
    }
    // The code is 0 after any key handled above. Other keys go on to be offered as a character.
    if (keyCode == 0)
        return true;
    return handleCharacter(event);
}

bool Calendar::handleCharacter(QKeyEvent* event) {
    int ascii = VbKeys::asciiCode(event);
    if (ascii == 0)
        return false;
    emit KeyPress(ascii);
    // Zero was ruled out above, so this can only be true if a receiver set the code to 0 during
    // the signal.
    return ascii == 0;
}

void Calendar::handleKeyUp(QKeyEvent* event) {
    int keyCode = VbKeys::keyCode(event);
    int shift = VbKeys::shiftState(event->modifiers());
    emit KeyUp(keyCode, shift);
}

void Calendar::keyPressEvent(QKeyEvent* event) {
    if (!handleKeyDown(event))
        QWidget::keyPressEvent(event);
}

void Calendar::keyReleaseEvent(QKeyEvent* event) {
    handleKeyUp(event);
    QWidget::keyReleaseEvent(event);
}

// --- mouse ------------------------------------------------------------------------------

void Calendar::mousePressEvent(QMouseEvent* event) {
    VbMouse::raise(this, VbMouse::Down, this, event);
}
void Calendar::mouseMoveEvent(QMouseEvent* event) {
    VbMouse::raise(this, VbMouse::Move, this, event);
}
void Calendar::mouseReleaseEvent(QMouseEvent* event) {
    VbMouse::raise(this, VbMouse::Up, this, event);
}

// Moves the date already on the press; dayReleased completes the choice. Days outside the year
// range are ignored.
void Calendar::dayPressed(int index, QMouseEvent* event) {
    m_pressInMonth = false;
    if (event->button() != Qt::LeftButton)
        return;
    // Counts from the selected cell, which also works for neighbouring months: with 1 May 2024 at
    // index 3, pressing index 0 goes back three days to 28 April, the day shown there.
    const QDateTime date = m_date.addDays(index - m_selectedCell);
    const int year = date.date().year();
    if (year < m_firstYear || year > m_lastYear)
        return;
    // Read before RefreshMonth, which rewrites m_inMonth for the month now shown. A press on a
    // neighbouring month's day only turns to that month, and its release reports no selection.
    m_pressInMonth = m_inMonth[index];
    m_date = date;
    changed(QStringLiteral("Value"));
    RefreshMonth();
}

void Calendar::dayReleased(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (!m_pressInMonth)
            return;
        // An empty calendar has its cell recorded but not marked, so the mark must be drawn once
        // m_empty is off. Otherwise the press has already placed it.
        const bool wasEmpty = m_empty;
        m_empty = false;
        if (wasEmpty)
            SelectCell(m_selectedCell); // the chosen day shows its mark at once
        emit DateSelected();
    } else if (event->button() == Qt::RightButton) {
        emit Canceled();
    }
}

// Takes keys from the selectors and the dummy box, and mouse events from the labels. Mouse events
// on labels end here with true, while a key release is reported and still passed on to its box.
bool Calendar::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress &&
        (watched == m_cboMonth || watched == m_cboYear || watched == m_txtDummy))
        return handleKeyDown(static_cast<QKeyEvent*>(event));
    if (type == QEvent::KeyRelease &&
        (watched == m_cboMonth || watched == m_cboYear || watched == m_txtDummy)) {
        handleKeyUp(static_cast<QKeyEvent*>(event));
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    for (int i = 0; i < 42; ++i) {
        if (watched != m_days[i])
            continue;
        if (type == QEvent::MouseButtonPress)
            dayPressed(i, mouse);
        else if (type == QEvent::MouseButtonRelease)
            dayReleased(mouse);
        else
            VbMouse::raise(this, VbMouse::Move, m_days[i], mouse);
        return true;
    }
    for (QLabel* header : m_headers) {
        if (watched != header)
            continue;
        VbMouse::raise(this, VbMouse::kindOf(type), header, mouse);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
