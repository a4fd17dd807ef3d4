/*
 * Lets the user pick one client from the Clients table of the old database. Prepare sets the
 * captions and calls fill, which reads the rows in the order held in m_sort and stores each
 * client's id in its name cell. Header clicks change m_sort and fill again, while the grid's key
 * presses pass through eventFilter first. The caller's client id is written only in ok; any other
 * way out leaves it alone and gives result 2.
 */
#include "frmSelectClient.h"

#include "ConvertText.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "SqliteStatement.h"
#include "clsDatabase.h"
#include "clsMousePointer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <sqlite3.h>

namespace ConvertQL9 {

namespace {
// Twips to pixels at the usual 15 twips per pixel.
int twips(int t) {
    // Integer division drops the remainder: 4000 twips give 266 pixels.
    return t / 15;
}
} // namespace

// Both references are kept, so the database and the client id variable must outlive the dialog.
// The grid and captions stay empty until Prepare runs.
frmSelectClient::frmSelectClient(clsDatabase& oldDatabase, long& rlngClientId, QWidget* parent)
    : QDialog(parent), m_old(oldDatabase), m_clientId(rlngClientId) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::CustomizeWindowHint);
    auto* layout = new QVBoxLayout(this);
    fraClients = new QGroupBox(this);
    auto* frame = new QVBoxLayout(fraClients);
    grdsClients = new QTableWidget(0, 2, fraClients);
    grdsClients->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdsClients->setSelectionMode(QAbstractItemView::SingleSelection);
    grdsClients->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdsClients->verticalHeader()->hide();
    grdsClients->setWordWrap(false);
    grdsClients->setColumnWidth(0, twips(1500));
    grdsClients->setColumnWidth(1, twips(4000));
    grdsClients->horizontalHeader()->setStretchLastSection(true);
    // 100 + 266 + 24 = 390 pixels: both columns at their set widths plus some room beside them.
    grdsClients->setMinimumWidth(twips(1500) + twips(4000) + 24);
    // Key presses for the grid now reach eventFilter before the grid itself handles them.
    grdsClients->installEventFilter(this);
    frame->addWidget(grdsClients);
    layout->addWidget(fraClients);
    auto* row = new QHBoxLayout;
    chkShowAtStartup = new QCheckBox(this);
    row->addWidget(chkShowAtStartup);
    row->addStretch();
    cmdOK = new QPushButton(this);
    cmdCancel = new QPushButton(this);
    cmdHelp = new QPushButton(this);
    cmdOK->setDefault(true);
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    row->addWidget(cmdHelp);
    layout->addLayout(row);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelectClient::ok);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_result = 2;
        done(m_result);
    });
    connect(grdsClients, &QTableWidget::cellDoubleClicked, this, [this] { ok(); });
    connect(grdsClients->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &frmSelectClient::HeaderClicked);
}

// Returns m_result, not the value of exec. It is set to 2 before the window opens, so closing by
// Esc, which runs neither ok nor the Cancel handler, still counts as Cancel.
int frmSelectClient::Execute(long vlngUserId, bool vblnAdministrator) {
    clsMousePointer::Instance().Hourglass();
    m_userId = vlngUserId;
    m_administrator = vblnAdministrator;
    Prepare();
    clsMousePointer::Instance().Default();
    m_result = 2;
    exec();
    return m_result;
}

void frmSelectClient::Prepare() {
    cmdHelp->hide();
    chkShowAtStartup->hide();
    // Set before fill, which builds its ORDER BY from this text; a reused dialog therefore starts
    // sorted by name again.
    m_sort = QStringLiteral("CLI_Name Asc");
    fill(m_clientId);
    if (grdsClients->rowCount() > 0)
        grdsClients->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    grdsClients->horizontalHeader()->setSortIndicatorShown(grdsClients->rowCount() > 0);
    setWindowTitle(ConvertText::GetText(18));
    cmdOK->setText(ConvertText::GetText(5));
    cmdCancel->setText(ConvertText::GetText(3));
    cmdHelp->setText(ConvertText::GetText(4));
    fraClients->setTitle(ConvertText::GetText(19));
    grdsClients->setUpdatesEnabled(false);
    grdsClients->setHorizontalHeaderLabels({ConvertText::GetText(21), ConvertText::GetText(22)});
    grdsClients->setUpdatesEnabled(true);
    adjustSize();
}

// Rebuilds the whole grid and then selects the row whose CLI_Id equals selectId, or the first row
// if there is none. Painting is off meanwhile, so the rows do not appear one by one.
void frmSelectClient::fill(long selectId) {
    grdsClients->setUpdatesEnabled(false);
    grdsClients->setRowCount(0);
    // The order comes from a fixed list; nothing typed reaches the statement.
    const bool desc = m_sort.endsWith(QStringLiteral("Desc"));
    // Anything but a CLI_Description prefix falls back to CLI_Name, so the statement only ever
    // gets one of two column names.
    const QString column = m_sort.startsWith(QStringLiteral("CLI_Description"))
                               ? QStringLiteral("CLI_Description")
                               : QStringLiteral("CLI_Name");
    int found = -1;
    try {
        m_old.Database()->prepareForWrite();
        SqliteStatement st(m_old.Database()->handle(),
                           QStringLiteral("SELECT CLI_Id, CLI_Name, CLI_Description, "
                                          "CLI_BookkeepingId FROM Clients ORDER BY %1 %2")
                               .arg(column, desc ? QStringLiteral("DESC") : QStringLiteral("ASC")));
        while (st.step()) {
            const int r = grdsClients->rowCount();
            grdsClients->insertRow(r);
            const long id = long(sqlite3_column_int64(st.get(), 0));
            auto* name = new QTableWidgetItem(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1))));
            // The id travels with the name cell, so ClientIdAt finds it whatever the sort order;
            // the id itself is not shown.
            name->setData(Qt::UserRole, qlonglong(id));
            grdsClients->setItem(r, 0, name);
            grdsClients->setItem(
                r, 1,
                new QTableWidgetItem(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 2)))));
            if (id == selectId)
                found = r;
        }
    } catch (const JetError&) {
        // an unreadable list stays empty: only Cancel is left
    }
    // The row the grid shows as current when the client is not found.
    selectRow(found >= 0 ? found : (grdsClients->rowCount() > 0 ? 0 : -1));
    grdsClients->setUpdatesEnabled(true);
}

// Sets both the current cell, which the key handling and header clicks start from, and the
// selected row, which ok looks at first. A negative row, as fill passes for an empty grid, changes
// nothing.
void frmSelectClient::selectRow(int row) {
    if (row < 0)
        return;
    grdsClients->setCurrentCell(row, 0);
    grdsClients->selectRow(row);
}

// A row outside the grid has no item and gives 0.
long frmSelectClient::ClientIdAt(int row) const {
    const QTableWidgetItem* item = grdsClients->item(row, 0);
    return item ? long(item->data(Qt::UserRole).toLongLong()) : 0;
}

int frmSelectClient::CurrentRow() const {
    return grdsClients->currentRow();
}

// Takes the selected row, or the current one if nothing is selected. With neither, as in an empty
// list, the dialog stays open and the caller's id is untouched.
void frmSelectClient::ok() {
    const auto rows = grdsClients->selectionModel()->selectedRows();
    const int row = rows.isEmpty() ? grdsClients->currentRow() : rows.first().row();
    if (row < 0)
        return;
    m_clientId = ClientIdAt(row);
    m_result = 1;
    done(m_result);
}

// Sorts by the clicked column and keeps the same client selected, though its row number may
// change. Without a current row the click is ignored.
void frmSelectClient::HeaderClicked(int column) {
    if (grdsClients->currentRow() < 0)
        return;
    clsMousePointer::Instance().Hourglass();
    // The direction flips on every click, even when the column changes: from "CLI_Name Asc", a
    // click on column 1 gives "CLI_Description Desc".
    const bool asc = !m_sort.endsWith(QStringLiteral("Asc"));
    m_sort = (column == 1 ? QStringLiteral("CLI_Description ") : QStringLiteral("CLI_Name ")) +
             (asc ? QStringLiteral("Asc") : QStringLiteral("Desc"));
    // The id is read before fill clears the grid; afterwards the current row would no longer tell
    // which client was chosen.
    fill(ClientIdAt(grdsClients->currentRow()));
    grdsClients->horizontalHeader()->setSortIndicator(
        column == 1 ? 1 : 0, asc ? Qt::AscendingOrder : Qt::DescendingOrder);
    clsMousePointer::Instance().Default();
}

// Replaces the grid's own navigation so that each handled key moves the selection by whole rows.
// Returning true keeps the key from the grid, false passes it on; other objects and events go to
// QDialog.
bool frmSelectClient::eventFilter(QObject* watched, QEvent* event) {
    if (watched != grdsClients || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int rows = grdsClients->rowCount();
    const int current = grdsClients->currentRow();
    // Rows per page, at least 1 so that a page key still moves in a very low grid; the inner max
    // prevents a division by zero. A viewport of 240 pixels with 30-pixel rows gives 8, so
    // PageDown goes from row 3 to row 11, or to the last row if that comes first.
    const int visible =
        std::max(1, grdsClients->viewport()->height() /
                        std::max(1, grdsClients->verticalHeader()->defaultSectionSize()));
    int target = -1;
    switch (key->key()) {
    case Qt::Key_PageDown:
        target = std::min(rows - 1, current + visible);
        break;
    case Qt::Key_PageUp:
        target = std::max(0, current - visible);
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = rows - 1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Up:
        // With fewer than two rows there is no other row to move to.
        if (rows < 2)
            return false; // left to the grid
        target =
            key->key() == Qt::Key_Down ? std::min(rows - 1, current + 1) : std::max(0, current - 1);
        break;
    // Consumed without effect, so the space key cannot alter the grid's selection.
    case Qt::Key_Space:
        return true;
    case Qt::Key_Tab:
        return true;
    case Qt::Key_Backtab:
        cmdCancel->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Accepts directly; returning true also keeps the key from going on to the dialog, where
        // it would press the default button and run ok again.
        ok();
        return true;
    default:
        return false;
    }
    selectRow(target);
    return true;
}

} // namespace ConvertQL9
