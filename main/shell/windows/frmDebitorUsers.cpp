/*
 * Shows the rows of one joined query, sorted by the database, in a two-column grid of names and
 * rights. Load resets the sort, runs openQuery and fillGrid and sets the captions; a header click
 * changes m_sortText and repeats the query, then finds the former user again by the id kept in the
 * name cell. The recordset stays open in m_records after filling, because the type-ahead search
 * started from the key filter works on it together with m_sortText. openQuery therefore has to
 * come before fillGrid, so that grid and recordset hold the same rows.
 */
#include "frmDebitorUsers.h"

#include "JetConstants.h"
#include "JetRecordset.h"
#include "clsDatabase.h"
#include "clsMousePointer.h"
#include "modGlobal.h"
#include "modResourceString.h"
#include "modSearchControl.h"
#include "modSystemMetrics.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Carries USR_Id inside the name item without showing it. Custom roles start at Qt::UserRole; the
// ones below belong to Qt.
constexpr int UserIdRole = Qt::UserRole + 1;
// HeaderClicked reads the present direction from the end of the sort text, so this has to finish
// in "Asc" just like the texts built there.
const char* const DefaultSort = "USR_Name Asc, USR_FirstName Asc";

// The text numbers do not follow the order of the codes: 1 gives 1398 and 2 gives 1397. A code
// outside 1 to 3 leaves the cell blank.
QString rightText(const Variant& right) {
    bool ok = false;
    switch (right.toLong(&ok)) {
    case 1:
        return modResourceString::GetResText(1398);
    case 2:
        return modResourceString::GetResText(1397);
    case 3:
        return modResourceString::GetResText(1399);
    default:
        return QString();
    }
}

// At 15 twips per pixel, 2000 twips are 133.33 and give 133 pixels; an exact half goes to the even
// neighbour.
int pixelsX(double twips) {
    return int(modSystemMetrics::roundHalfEven(twips / modSystemMetrics::twipsPerPixelX()));
}

} // namespace

// Members are initialised in the order of their declaration, so m_frame must stay declared before
// m_grid, which takes it as parent. Texts and rows are left to Load.
frmDebitorUsers::frmDebitorUsers(QWidget* parent)
    : QDialog(parent), m_sortText(QLatin1String(DefaultSort)), m_frame(new QGroupBox(this)),
      m_grid(new QTableView(m_frame)), m_model(new QStandardItemModel(0, 2, this)),
      m_cmdClose(new QPushButton(this)) {
    setObjectName(QStringLiteral("frmDebitorUsers"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // At 15 twips per pixel this is 325 by 161 pixels.
    setFixedSize(pixelsX(4875),
                 int(modSystemMetrics::roundHalfEven(2415 / modSystemMetrics::twipsPerPixelY())));
    m_frame->setObjectName(QStringLiteral("fraUsers"));
    m_grid->setObjectName(QStringLiteral("grdsUsers"));
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsClickable(true);
    // With the mark shown, the header moves it by itself on a click; that is why HeaderClicked
    // sets it again on both of its ways out.
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    m_grid->installEventFilter(this);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { HeaderClicked(column); });

    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->addWidget(m_grid);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_frame);
    layout->addWidget(m_cmdClose, 0, Qt::AlignRight);
    m_cmdClose->setDefault(true);
    m_cmdClose->setAutoDefault(true);
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Without an earlier successful query m_records can still be empty here.
frmDebitorUsers::~frmDebitorUsers() {
    if (m_records) {
        m_records->Close();
    }
}

// Builds the statement from m_debitorId and m_sortText, so callers set both first. The inner joins
// yield nothing for an account without users, and then there is no row to read the account number
// from either. Without a database the former recordset is left as it is.
bool frmDebitorUsers::openQuery() {
    clsDatabase* database = modGlobal::Database();
    if (database == nullptr) {
        return false;
    }
    if (m_records) {
        m_records->Close();
        m_records.reset();
    }
    // The id is a number and the sort text comes from a fixed list: nothing from outside
    // reaches the statement as text.
    const QString sql =
        QStringLiteral("SELECT DISTINCTROW ") +
        QStringLiteral("USR_Id, USR_Name, USR_FirstName, AUT_Right, DEB_AccountNr ") +
        QStringLiteral("FROM Debitors INNER JOIN ") +
        QStringLiteral("(Users INNER JOIN Authorisations ON Users.USR_Id = "
                       "Authorisations.AUT_UserId) ") +
        QStringLiteral("ON Debitors.DEB_Id = Authorisations.AUT_DebitorId ") +
        QStringLiteral("WHERE DEB_Id = ") + QString::number(m_debitorId) + QLatin1Char(' ') +
        QStringLiteral("ORDER BY ") + m_sortText + QLatin1Char(';');
    return database->OpenRecordset(m_records, sql, Jet::dbOpenDynaset);
}

// removeRows keeps the header labels, which clear() would drop. Rows are appended in recordset
// order, and the loop leaves the recordset at its end.
void frmDebitorUsers::fillGrid() {
    m_model->removeRows(0, m_model->rowCount());
    // BOF and EOF together mean an empty recordset, on which MoveFirst must not be called.
    if (!m_records || (m_records->IsBOF() && m_records->IsEOF())) {
        return;
    }
    for (m_records->MoveFirst(); !m_records->IsEOF(); m_records->MoveNext()) {
        auto* name = new QStandardItem(
            m_records->Value(QStringLiteral("USR_Name")).toString() + QLatin1Char(' ') +
            m_records->Value(QStringLiteral("USR_FirstName")).toString());
        name->setData(qlonglong(m_records->Value(QStringLiteral("USR_Id")).toLong()), UserIdRole);
        auto* right = new QStandardItem(rightText(m_records->Value(QStringLiteral("AUT_Right"))));
        m_model->appendRow({name, right});
    }
}

// The right's column takes what the name column and a scroll bar leave over. With a viewport of
// 300 pixels, a name column of 133 and a bar of 17 it gets 300 - 133 - 17 - 2 = 148; a viewport
// still too narrow gives 20.
void frmDebitorUsers::setColumnWidths() {
    const int first = pixelsX(2000);
    m_grid->setColumnWidth(0, first);
    m_grid->setColumnWidth(1, std::max(20, m_grid->viewport()->width() - first -
                                               pixelsX(modSystemMetrics::GetVScrollWidth()) - 2));
}

void frmDebitorUsers::setCaptions(const QString& accountNr) {
    setWindowTitle(modResourceString::GetResTextArgs(387, {{QStringLiteral("%1"), accountNr}}));
    m_frame->setTitle(modResourceString::GetResText(388));
    m_cmdClose->setText(modResourceString::GetResText(386));
    m_model->setHorizontalHeaderLabels(
        {modResourceString::GetResText(390), modResourceString::GetResText(389)});
}

// The result is that of openQuery alone; an empty grid does not make it false.
bool frmDebitorUsers::Load(long vlngDebitorId) {
    m_debitorId = vlngDebitorId;
    m_sortText = QLatin1String(DefaultSort);
    m_sortColumn = 0;
    const bool opened = openQuery();
    fillGrid();
    QString accountNr;
    if (m_model->rowCount() > 0) {
        // fillGrid ran to the end of the recordset, so it has to go back before the account number
        // can be read.
        m_records->MoveFirst();
        accountNr = m_records->Value(QStringLiteral("DEB_AccountNr")).toString();
        m_grid->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
        selectRow(0);
    } else {
        // Section -1 takes the mark off the header.
        m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    setColumnWidths();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
    setCaptions(accountNr);
    return opened;
}

void frmDebitorUsers::Execute(long vlngDebitorId) {
    clsMousePointer::Instance().Hourglass();
    Load(vlngDebitorId);
    // Reset before exec, which returns when the window is closed; the hourglass would otherwise
    // stay for all that time.
    clsMousePointer::Instance().Default();
    exec();
}

long frmDebitorUsers::CurrentRowUserId() const {
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid()) {
        return 0;
    }
    // The id sits in column 0, whichever cell of the row is current.
    return long(m_model->index(current.row(), 0).data(UserIdRole).toLongLong());
}

void frmDebitorUsers::selectRow(int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    m_grid->clearSelection();
    m_grid->setCurrentIndex(m_model->index(row, 0));
    m_grid->selectRow(row);
}

// After Load, a click on column 0 turns "Asc" into "Desc" and a second one turns it back; a click
// on column 1 then starts with "AUT_Right Asc".
void frmDebitorUsers::HeaderClicked(int vintColumn) {
    if (vintColumn < 0 || vintColumn > 1 || !m_grid->currentIndex().isValid()) {
        // keep the mark where the list is really sorted
        m_grid->horizontalHeader()->setSortIndicator(
            m_model->rowCount() > 0 ? m_sortColumn : -1,
            m_sortText.endsWith(QLatin1String("Asc")) ? Qt::AscendingOrder : Qt::DescendingOrder);
        return;
    }
    clsMousePointer::Instance().Hourglass();
    // Worked out before m_sortColumn and m_sortText are overwritten, as it compares the click with
    // the old sort.
    const bool descending = vintColumn == m_sortColumn && m_sortText.endsWith(QLatin1String("Asc"));
    const QString direction = descending ? QStringLiteral("Desc") : QStringLiteral("Asc");
    m_sortColumn = int16_t(vintColumn);
    m_sortText = vintColumn == 0 ? QStringLiteral("USR_Name %1, USR_FirstName %1").arg(direction)
                                 : QStringLiteral("AUT_Right %1").arg(direction);
    // Read before fillGrid removes the rows and the current index with them.
    const long userId = CurrentRowUserId();
    m_grid->setUpdatesEnabled(false);
    openQuery();
    fillGrid();
    // If the user is no longer in the new result, the loop selects nothing.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->index(row, 0).data(UserIdRole).toLongLong() == userId) {
            selectRow(row);
            break;
        }
    }
    m_grid->horizontalHeader()->setSortIndicator(vintColumn, descending ? Qt::DescendingOrder
                                                                        : Qt::AscendingOrder);
    m_grid->setUpdatesEnabled(true);
    clsMousePointer::Instance().Default();
}

void frmDebitorUsers::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Load may have measured the viewport before the layout gave it its final width, so the
    // columns are set once more.
    setColumnWidths();
    m_grid->setFocus();
}

bool frmDebitorUsers::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_grid || event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const int rows = m_model->rowCount();
    // -1 without a current row makes Key_Down arrive at row 0.
    const int current = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    // A viewport of 90 pixels with rows of 30 gives a page of 3. The inner limit prevents a
    // division by zero, the outer one a page of no rows.
    const int page = std::max(1, m_grid->viewport()->height() /
                                     std::max(1, m_grid->verticalHeader()->defaultSectionSize()));
    int target = -2;
    switch (key->key()) {
    // Tab would otherwise step through the cells of the grid.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        m_cmdClose->setFocus();
        return true;
    // Swallowed here, as a space is printable and would open the search below.
    case Qt::Key_Space:
        return true;
    case Qt::Key_PageDown:
        target = std::min(rows - 1, current + page);
        break;
    case Qt::Key_PageUp:
        target = std::max(0, current - page);
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = rows - 1;
        break;
    case Qt::Key_Down:
        target = std::min(rows - 1, current + 1);
        break;
    case Qt::Key_Up:
        target = std::max(0, current - 1);
        break;
    default:
        // typed characters open the type-ahead search over the current sort
        if (key->text().size() == 1 && key->text().at(0).isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // The search gets the open recordset and its sort text, so both have to match what the
            // grid shows.
            modSearchControl::KeyPress(key->text().at(0).unicode(), this, m_grid, m_records,
                                       nullptr, m_sortText);
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    if (rows > 0) {
        selectRow(target);
    }
    return true;
}
