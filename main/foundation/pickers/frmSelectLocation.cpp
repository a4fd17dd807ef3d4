/*
 * Shows the caller's recordset in a frameless modal grid and hands the chosen ZIP and city back
 * through two references. Execute clears the result, builds a fresh model, places the window, runs
 * the modal loop and then copies the result members out, whatever way the window closed. Keys
 * reach an event filter on the grid first, which moves the row, records a choice or passes a
 * character to the type-ahead search. Recording reads the grid's current row, so a row has to be
 * current before the window is accepted.
 */
#include "frmSelectLocation.h"

#include "LocationTableModel.h"
#include "MQLGlobal.h"
#include "PopupPlacement.h"
#include "modResourceString.h"
#include "modSearchControl.h"
#include "modSystemMetrics.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// One handler shared by all pickers of the process, created empty on first use. While it is empty,
// handleKey falls back to the search in m_typeAhead.
frmSelectLocation::TypeAheadHandler& typeAheadHandler() {
    static frmSelectLocation::TypeAheadHandler handler;
    return handler;
}
} // namespace

frmSelectLocation::TypeAheadHandler
frmSelectLocation::setTypeAheadHandler(TypeAheadHandler handler) {
    // The old handler is moved out before the slot is overwritten and goes back to the caller, who
    // can install it again later.
    TypeAheadHandler previous = std::move(typeAheadHandler());
    typeAheadHandler() = std::move(handler);
    return previous;
}

frmSelectLocation::frmSelectLocation(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSelectLocation"));
    setModal(true);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdsLocations"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The filter sees a key before the grid's own navigation does, and before an unhandled Escape
    // or Enter could travel on to QDialog.
    m_grid->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    // Typed characters start the type-ahead search on the listed places.
    m_typeAhead = [](frmSelectLocation& window, int& rintKeyAscii, const QString& field) {
        std::shared_ptr<JetRecordset> places = window.recordset();
        modSearchControl::KeyPress(rintKeyAscii, &window, window.grdsLocations(), places, nullptr,
                                   field);
    };
    // The clicked row is made current first because recordCurrentAndClose takes its values from
    // the grid's current index, not from the click.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            selectRow(index.row());
            recordCurrentAndClose();
        }
    });
}

frmSelectLocation::~frmSelectLocation() = default;

void frmSelectLocation::Execute(QLineEdit* rtxtText,
                                const std::shared_ptr<JetRecordset>& rssLocations, int16_t& rnZIP,
                                QString& rstrCity) {
    m_recordset = rssLocations;
    // Cleared before the window opens, so closing it without a recorded row yields 0 and the empty
    // text, also when the same picker is used a second time.
    m_zip = 0;
    m_city.clear();
    loadForm();
    // Has to follow loadForm, which centres the window. The centre remains the position when
    // placeUnder finds no usable box.
    placeUnder(rtxtText);
    exec();
    rnZIP = m_zip;
    rstrCity = m_city;
}

void frmSelectLocation::loadForm() {
    resize(modSystemMetrics::pixelsX(this, WidthTwips),
           modSystemMetrics::pixelsY(this, HeightTwips));
    // Each call gets a new model for its recordset. Deleting a null pointer on the first call does
    // nothing, and the view is given the new model before it is used again.
    delete m_model;
    m_model = new LocationTableModel(m_recordset, this);
    m_grid->setModel(m_model);
    // Needs the final window width and an attached model: without a model the grid has no columns
    // whose width could be set.
    setupGrid();
    // Captions with the grid's redraw switched off.
    m_grid->setUpdatesEnabled(false);
    m_model->setHeaderData(0, Qt::Horizontal, modResourceString::GetResText(MsgCaptionZip));
    m_model->setHeaderData(1, Qt::Horizontal, modResourceString::GetResText(MsgCaptionLocation));
    m_grid->setUpdatesEnabled(true);
    MQLGlobal::CenterForm(this);
}

void frmSelectLocation::setupGrid() {
    const int zipWidth = modSystemMetrics::pixelsX(this, ZipColumnTwips);
    const int scrollWidth = modSystemMetrics::pixelsX(this, modSystemMetrics::GetVScrollWidth());
    m_grid->setColumnWidth(0, zipWidth);
    // The city column takes what the ZIP column and the scroll bar leave. At 15 twips per pixel
    // the window is 257 pixels and the ZIP column 53, so a 17-pixel scroll bar leaves 257 - 2 - 53
    // - 17 = 185. The lower limit of 0 keeps a wide scroll bar from giving a negative width.
    m_grid->setColumnWidth(1, qMax(width() - 2 - zipWidth - scrollWidth, 0));
    if (m_model->rowCount() > 0)
        selectRow(0);
}

void frmSelectLocation::placeUnder(QLineEdit* box) {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (!box || !modSystemMetrics::GetWindowRectTwips(box, left, top, right, bottom))
        return;
    const QSizeF screen = PopupPlacement::screenSizeTwips();
    // Besides the box's lower edge, its height (bottom - top) is passed, which placement needs to
    // put the window above the box instead of below it.
    const QPointF where = PopupPlacement::place(left, bottom, bottom - top, WidthTwips, HeightTwips,
                                                screen.width(), screen.height());
    PopupPlacement::moveToTwips(this, where);
}

void frmSelectLocation::selectRow(int row) {
    // Callers rely on this check: an empty list makes End ask for row -1 and Home for row 0, and
    // both are ignored here.
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    m_grid->setCurrentIndex(index);
    m_grid->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                QItemSelectionModel::Rows);
    m_grid->scrollTo(index);
}

void frmSelectLocation::selectBookmark(const QByteArray& bookmark) {
    if (m_model)
        selectRow(m_model->rowOfBookmark(bookmark));
}

int frmSelectLocation::currentRow() const {
    const QModelIndex index = m_grid->currentIndex();
    return index.isValid() ? index.row() : -1;
}

int frmSelectLocation::visibleRows() const {
    // The lower limit of 1 prevents a division by zero. A viewport of 75 pixels with rows of 20
    // gives 3, as a partly shown row is not counted.
    const int rowHeight = qMax(m_grid->verticalHeader()->defaultSectionSize(), 1);
    return qMax(m_grid->viewport()->height() / rowHeight, 1);
}

void frmSelectLocation::recordCurrentAndClose() {
    const int row = currentRow();
    if (row >= 0) {
        // Text that is not a number converts to 0, while the city is still taken from the same
        // row.
        m_zip = int16_t(m_model->zipText(row).trimmed().toInt());
        m_city = m_model->city(row);
    }
    // Without a current row the window closes as accepted, but the values Execute cleared stay 0
    // and empty.
    accept();
}

void frmSelectLocation::recordNoneAndClose() {
    m_zip = 0;
    m_city.clear();
    reject();
}

bool frmSelectLocation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

bool frmSelectLocation::handleKey(QKeyEvent* event) {
    const int rows = m_model ? m_model->rowCount() : 0;
    const int current = currentRow();
    switch (event->key()) {
    case Qt::Key_Escape:
        recordNoneAndClose();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        recordCurrentAndClose();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Space:
        return true; // withheld from the grid
    case Qt::Key_PageDown:
        // With row 2 current, 3 visible rows and 5 rows in all, this is min(5, 4) = 4, the last
        // row. In an empty list it is -1, which selectRow ignores.
        selectRow(qMin(current + visibleRows(), rows - 1));
        return true;
    case Qt::Key_PageUp:
        selectRow(qMax(current - visibleRows(), 0));
        return true;
    case Qt::Key_Home:
        selectRow(0);
        return true;
    case Qt::Key_End:
        selectRow(rows - 1);
        return true;
    case Qt::Key_Down:
        if (rows >= 2)
            selectRow(qMin(current + 1, rows - 1));
        return true;
    case Qt::Key_Up:
        if (rows >= 2)
            selectRow(qMax(current - 1, 0));
        return true;
    default:
        break;
    }
    const QString text = event->text();
    // Exactly one printable character starts a search. Keys without text, such as Left and Right,
    // fall through and are left to the grid.
    if (text.size() == 1 && text.at(0).isPrint()) {
        int keyAscii = text.at(0).unicode();
        if (typeAheadHandler())
            typeAheadHandler()(*this, keyAscii, QStringLiteral("ZIP_City"));
        else if (m_typeAhead)
            m_typeAhead(*this, keyAscii, QStringLiteral("ZIP_City"));
        // Consumed even if no search is set, otherwise the grid's built-in keyboard search would
        // also move the row.
        return true;
    }
    return false;
}
