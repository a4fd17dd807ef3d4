/*
 * Lets the user pick the current client from those offered to him. Execute builds the window, has
 * Load fill it, runs it modally and returns m_result, which is 2 until cmdOK_Click sets it to 1.
 * User id, administrator flag and sort text are kept as members, because a click on a column
 * header reads the list again with them. Keys pressed in the grid pass through eventFilter first,
 * which moves the selection itself.
 */
#include "frmSelectClient.h"

#include "AppError.h"
#include "ClientListModel.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using modResourceString::GetResText;

namespace {
// Twips at 96 dots per inch.
int twips(int value) {
    // An inch has 1440 twips, so one pixel is 1440 / 96 = 15 of them. The division drops the
    // remainder: 4000 twips become 266 pixels.
    return value / 15;
}
} // namespace

frmSelectClient::frmSelectClient(QWidget* parent)
    : QDialog(parent), m_model(new ClientListModel(this)) {
    setObjectName(QStringLiteral("frmSelectClient"));
    // Fixed border, no close box, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(twips(6495), twips(3750));

    m_fraClients = new QGroupBox(this);
    m_fraClients->setObjectName(QStringLiteral("fraClients"));
    QFont bold = m_fraClients->font();
    bold.setBold(true);
    bold.setPointSizeF(8.25);
    m_fraClients->setFont(bold);
    m_grid = new QTableView(m_fraClients);
    m_grid->setObjectName(QStringLiteral("grdsClients"));
    // Child widgets inherit the font of their parent; without this line the grid would turn bold
    // with the frame.
    m_grid->setFont(font());
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsClickable(true);
    // Needed for eventFilter to see the grid's keys before the grid handles them.
    m_grid->installEventFilter(this);
    auto* frameLayout = new QVBoxLayout(m_fraClients);
    frameLayout->addWidget(m_grid);

    m_cmdOK = new QPushButton(this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setAutoDefault(false);
    m_cmdHelp = new QPushButton(this);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    m_cmdHelp->setAutoDefault(false);
    m_chkShowAtStartup = new QCheckBox(this);
    m_chkShowAtStartup->setObjectName(QStringLiteral("chkShowAtStartup"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_chkShowAtStartup);
    buttons->addStretch();
    buttons->addWidget(m_cmdHelp);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fraClients);
    layout->addLayout(buttons);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmSelectClient::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmSelectClient::cmdCancel_Click);
    connect(m_grid, &QTableView::doubleClicked, this, &frmSelectClient::cmdOK_Click);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &frmSelectClient::grdsClients_HeadClick);
}

// An administrator gets every client of the installed bookkeeping, even one without accounts, and
// vlngUserId is not used. Other users reach a client only through an account they are authorised
// for. vstrSort follows ORDER BY unchanged; when it is empty the clause is left out.
QString frmSelectClient::ClientsSql(long vlngUserId, bool vblnAdministrator,
                                    const QString& vstrSort) {
    QString sql;
    if (vblnAdministrator) {
        sql = QStringLiteral("SELECT DISTINCT ") +
              QStringLiteral("CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId ") +
              QStringLiteral("FROM Bookkeepings INNER JOIN Clients ") +
              QStringLiteral("ON Bookkeepings.BKP_Id = Clients.CLI_BookkeepingId ") +
              QStringLiteral("WHERE ") + QStringLiteral("(BKP_Name='Quillora') AND ") +
              QStringLiteral("BKP_Installed=TRUE ");
    } else {
        // The joins yield one row per authorised account, and DISTINCT folds them: a user with
        // rights on two accounts of one client sees that client once. A client without accounts
        // drops out here.
        sql = QStringLiteral("SELECT DISTINCT ") +
              QStringLiteral("CLI_Id, CLI_Name, CLI_Description, CLI_BookkeepingId ") +
              QStringLiteral("FROM ((Bookkeepings INNER JOIN Clients ") +
              QStringLiteral("ON Bookkeepings.BKP_ID = Clients.CLI_BookkeepingId) ") +
              QStringLiteral("INNER JOIN Debitors ") +
              QStringLiteral("ON Clients.CLI_Id = Debitors.DEB_ClientId) ") +
              QStringLiteral("INNER JOIN (Users INNER JOIN Authorisations ") +
              QStringLiteral("ON Users.USR_Id = Authorisations.AUT_UserId) ") +
              QStringLiteral("ON Debitors.DEB_Id = Authorisations.AUT_DebitorId ") +
              QStringLiteral("WHERE ") + QStringLiteral("(BKP_Name='Quillora') AND ") +
              QStringLiteral("(BKP_Installed=True) ") + QStringLiteral("AND (USR_Id= ") +
              QString::number(vlngUserId) + QStringLiteral(" ) ");
    }
    if (vstrSort.isEmpty())
        return sql + QStringLiteral(";");
    return sql + QStringLiteral("ORDER BY ") + vstrSort + QStringLiteral(";");
}

// Load has to come before exec, since it reads the list and sets the texts. The wait cursor covers
// the reading only.
int16_t frmSelectClient::Execute(long vlngUserId, bool vblnAdministrator, QWidget* parent) {
    frmSelectClient form(parent);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        form.Load(vlngUserId, vblnAdministrator);
    } catch (...) {
        // Override cursors are stacked, so each one set must be taken off again; otherwise the
        // hourglass would stay after the error has left this method.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    form.exec();
    return form.Result();
}

// Works from m_userId, m_administrator and m_sortText, so these must be set before the call. Both
// Load and the header click come through here.
void frmSelectClient::readClients() {
    clsDatabase* db = modGlobal::Database();
    if (!db)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
    m_model->load(*db, ClientsSql(m_userId, m_administrator, m_sortText));
}

void frmSelectClient::Load(long vlngUserId, bool vblnAdministrator) {
    m_userId = vlngUserId;
    m_administrator = vblnAdministrator;
    // Set before anything can fail, so that a form loaded again does not keep the result of its
    // last use.
    m_result = 2;
    m_cmdHelp->hide();
    m_chkShowAtStartup->hide();
    m_cmdCancel->hide(); // OK takes its place at the right end of the row
    // The text must end in "Asc" or "Desc": grdsClients_HeadClick reads the present direction from
    // that ending.
    m_sortText = QStringLiteral("CLI_Name Asc");
    readClients();

    m_grid->setColumnWidth(0, twips(1500));
    m_grid->setColumnWidth(1, twips(4000));
    auto* header = m_grid->horizontalHeader();
    header->setSortIndicatorShown(m_model->rowCount() > 0);
    if (m_model->rowCount() > 0)
        header->setSortIndicator(0, Qt::AscendingOrder);

    const int row = m_model->rowOfClient(modGlobal::CurrentClientId());
    // The current client is preselected if it is offered, else the first row; with an empty list
    // -1 leaves nothing selected.
    selectRow(row >= 0 ? row : (m_model->rowCount() > 0 ? 0 : -1));

    setWindowTitle(GetResText(648));
    m_fraClients->setTitle(GetResText(649));
    m_model->setHorizontalHeaderLabels({GetResText(651), GetResText(652)});
    m_cmdOK->setText(GetResText(15));
    m_cmdCancel->setText(GetResText(11));
    m_cmdHelp->setText(GetResText(14));
    m_chkShowAtStartup->setText(GetResText(20206));
}

void frmSelectClient::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The grid gets the focus so that the arrow and paging keys work at once.
    m_grid->setFocus();
}

int frmSelectClient::currentRow() const {
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Moves the current index and the selection together. A row out of range only clears the
// selection; the current index is not touched by that, which is why cmdOK_Click can fall back on
// it.
void frmSelectClient::selectRow(int row) {
    m_grid->clearSelection();
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_grid->setCurrentIndex(m_model->index(row, 0));
    m_grid->selectRow(row);
}

// Number of whole rows that fit into the grid, used as the step for Page Up and Page Down. With a
// viewport of 200 pixels and rows of 30 it is 6. It is at least 1, so a very low grid still moves.
int frmSelectClient::visibleRows() const {
    const int height = m_grid->verticalHeader()->defaultSectionSize();
    return std::max(1, height > 0 ? m_grid->viewport()->height() / height : 1);
}

void frmSelectClient::cmdOK_Click() {
    // With every selection removed the current row counts; without any row nothing changes.
    const QModelIndexList selected = m_grid->selectionModel()->selectedRows();
    const int row = selected.isEmpty() ? currentRow() : selected.first().row();
    // The row is -1 only if nothing is selected and there is no current row either, as in an empty
    // list. The window then closes as if cancelled.
    if (row >= 0) {
        modGlobal::SetCurrentClient(m_model->clientId(row), m_model->clientName(row));
        // The description goes with the client (the archive records it with each order).
        modGlobal::SetCurrentClientDescription(m_model->clientDescription(row));
        m_result = 1;
    } else {
        m_result = 2;
    }
    done(m_result);
}

// Escape and close requests end here too, through reject(). The code 2 is neither
// QDialog::Accepted (1) nor QDialog::Rejected (0), so done() emits finished() but not rejected().
void frmSelectClient::cmdCancel_Click() {
    m_result = 2;
    done(m_result);
}

void frmSelectClient::grdsClients_HeadClick(int vintColumn) {
    if (currentRow() < 0 || vintColumn < 0 || vintColumn > 1)
        return;
    // One direction serves both columns and flips with each click, whichever column is hit. From
    // "CLI_Name Asc" a click on column 1 gives "CLI_Description Desc", and a click on column 0
    // after that gives "CLI_Name Asc".
    const bool descending = m_sortText.endsWith(QLatin1String("Asc"));
    const QString direction = descending ? QStringLiteral("Desc") : QStringLiteral("Asc");
    m_sortText =
        (vintColumn == 0 ? QStringLiteral("CLI_Name ") : QStringLiteral("CLI_Description ")) +
        direction;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Keeps the grid from painting the new order before the old client is selected again.
    m_grid->setUpdatesEnabled(false);
    // The id is noted before reading, because the row number means another client in the new
    // order.
    const long noted = m_model->clientId(currentRow());
    try {
        readClients();
    } catch (...) {
        // Both states are put back before the error goes on; otherwise the grid would stay frozen
        // and the wait cursor would remain.
        m_grid->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
        throw;
    }
    // A client that has vanished from the table meanwhile gives a negative row, raised to 0 here;
    // selectRow ignores 0 when the list is empty.
    selectRow(std::max(0, m_model->rowOfClient(noted)));
    m_grid->horizontalHeader()->setSortIndicator(vintColumn, descending ? Qt::DescendingOrder
                                                                        : Qt::AscendingOrder);
    m_grid->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

// Returning true keeps a key from the grid, returning false hands it on. Every movement is worked
// out as a target row, held within 0 and rows - 1, and carried out by selectRow at the end.
bool frmSelectClient::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_grid || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int rows = m_model->rowCount();
    const int current = std::max(0, currentRow());
    int target = -1;
    switch (key->key()) {
    case Qt::Key_PageDown:
        // With 3 rows, row 1 current and 6 visible, the sum 7 is cut to row 2.
        target = std::min(rows - 1, current + visibleRows());
        break;
    case Qt::Key_PageUp:
        target = std::max(0, current - visibleRows());
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = rows - 1;
        break;
    case Qt::Key_Down:
        // With fewer than two rows there is nowhere to go, and the key is left to the grid.
        if (rows < 2)
            return false;
        target = std::min(rows - 1, current + 1);
        break;
    case Qt::Key_Up:
        if (rows < 2)
            return false;
        target = std::max(0, current - 1);
        break;
    case Qt::Key_Space:
        // Swallowed, so the space bar cannot change the selection.
        return true;
    case Qt::Key_Tab:
        // Load hides the check box; Tab is then consumed without effect and the focus stays in the
        // grid.
        if (m_chkShowAtStartup->isVisible())
            m_chkShowAtStartup->setFocus();
        return true;
    case Qt::Key_Backtab:
        if (m_cmdCancel->isVisible())
            m_cmdCancel->setFocus();
        return true;
    default:
        // Escape takes this way: it passes on to the dialog, whose reject() cancels.
        return false;
    }
    // An empty list makes the target of End and Page Down -1; the key still counts as handled.
    if (rows > 0)
        selectRow(target);
    return true;
}
