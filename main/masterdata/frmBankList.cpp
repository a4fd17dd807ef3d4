/*
 * Lets the user pick one bank from a modal grid and leaves the shared recordset standing on the
 * chosen row. The constructor builds the grid and loads the list; Execute then selects the row
 * that best fits a given clearing number, runs the dialog and returns 1 for a choice or 2
 * otherwise. The grid and m_banks work on the same recordset, which OpenList replaces whenever the
 * list is loaded or sorted. OK and Cancel keep that recordset open, while the close box and the
 * destructor release it, so a later Execute has to load again.
 */
#include "frmBankList.h"

#include "BoxGuard.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "MasterData.h"
#include "clsDatabase.h"
#include "ctlSearch.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kFilter =
    QStringLiteral("BNK_ClearingNr <> '' AND NOT BNK_Foreign AND NOT BNK_Invalid");
// Must agree with column 1 in LoadForm and with the default branch of sortFor, or the header mark
// would not match the actual order.
const QString kInitialSort = QStringLiteral("BNK_Name ASC, BNK_City ASC, BNK_ZIP ASC");

QString bankListRes(int16_t number) {
    return modResourceString::GetResText(number);
}

// Builds the ORDER BY list for a clicked column. Every %1 takes the same direction, so column 2
// with "Desc" gives "BNK_Address1 Desc, BNK_City Desc, BNK_ZIP Desc". City and ZIP break ties
// between equal names or addresses. Column 4 displays ZIP and city together but sorts by city
// first.
QString sortFor(int column, const QString& d) {
    switch (column) {
    case 0:
        return QStringLiteral("BNK_ClearingNr ") + d;
    case 2:
        return QStringLiteral("BNK_Address1 %1, BNK_City %1, BNK_ZIP %1").arg(d);
    case 3:
        return QStringLiteral("BNK_Address2 %1, BNK_City %1, BNK_ZIP %1").arg(d);
    case 4:
        return QStringLiteral("BNK_City %1, BNK_Name %1, BNK_ZIP %1").arg(d);
    default:
        return QStringLiteral("BNK_Name %1, BNK_City %1, BNK_ZIP %1").arg(d);
    }
}

} // namespace

frmBankList::frmBankList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBankList"));
    BoxGuard::Guard(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    // Integer division gives 760 by 373 pixels.
    setFixedSize(11400 / 15, 5600 / 15);
    auto* layout = new QVBoxLayout(this);
    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("fraBankList"));
    auto* frameLayout = new QVBoxLayout(m_frame);
    m_grid = new ListGrid(m_frame);
    m_grid->setObjectName(QStringLiteral("grdsBanks"));
    m_grid->setDebitorField(QString());
    m_grid->setShiftExtends(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frameLayout->addWidget(m_grid);
    layout->addWidget(m_frame, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cmdOK = new QPushButton(this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setProperty("Cancel", true);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    layout->addLayout(buttons);
    m_grid->setTabTargets(m_cmdOK, m_cmdCancel);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmBankList::confirm);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmBankList::cancel);
    connect(m_grid, &ListGrid::headerClicked, this, &frmBankList::HeaderClick);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &frmBankList::confirm);
    m_grid->installEventFilter(this);

    QList<ListColumn> c;
    auto column = [](const QString& name, int16_t caption, int width, auto format) {
        ListColumn col;
        col.name = name;
        col.caption = bankListRes(caption);
        col.widthTwips = width;
        col.format = format;
        return col;
    };
    auto text = [](const char* field) {
        // The returned lambda keeps its own QString copy, so it stays valid after this call has
        // ended.
        const QString f = QString::fromLatin1(field);
        return [f](JetRecordset& r) { return masterdata::TextCell(r, f); };
    };
    c << column(QStringLiteral("BNK_ClearingNr"), 899, 1500, text("BNK_ClearingNr"));
    c.last().alignment = Qt::AlignRight | Qt::AlignVCenter;
    c << column(QStringLiteral("BNK_Name"), 902, 2900, text("BNK_Name"));
    c << column(QStringLiteral("BNK_Address1"), 897, 1900, text("BNK_Address1"));
    c << column(QStringLiteral("BNK_Address2"), 898, 1900, text("BNK_Address2"));
    c << column(QStringLiteral("Location"), 901, 2000, [](JetRecordset& r) {
        return masterdata::ZipCityCell(r, QStringLiteral("BNK_ZIP"), QStringLiteral("BNK_City"));
    });
    m_grid->setColumns(c);
    m_grid->setKeyField(QStringLiteral("BNK_Id"));
    // Columns, key field and opener have to be in place before LoadForm fills the grid and styles
    // its headers.
    m_grid->setOpener([this] { return OpenList(); });
    LoadForm();
}

frmBankList::~frmBankList() {
    Unload();
}

// Resets the order to bank name ascending, so a sort chosen by the user survives OK and Cancel but
// not an unload.
void frmBankList::LoadForm() {
    m_sort = kInitialSort;
    m_sortColumn = 1;
    m_grid->SetRecordset(OpenList());
    for (int i = 0; i < m_grid->Cols(); ++i)
        m_grid->SetHeaderStyle(i, QString());
    if (m_grid->Rows() > 0)
        m_grid->SetHeaderStyle(1, QStringLiteral("SortAsc"));
    LoadCaptions();
    MQLGlobal::CenterForm(this);
}

// Closes the previous recordset and opens a new one in the order held by m_sort. On failure the
// error is logged and both m_banks and the return value are null, which makes the next Execute try
// again.
std::shared_ptr<JetRecordset> frmBankList::OpenList() {
    if (m_banks)
        m_banks->Close();
    m_banks.reset();
    std::shared_ptr<JetRecordset> rs;
    clsDatabase* db = modGlobal::Database();
    if (!db || !db->OpenRecordset(rs,
                                  QStringLiteral("SELECT DISTINCTROW * FROM Banks WHERE ") +
                                      kFilter + QStringLiteral(" ORDER BY ") + m_sort + u';',
                                  2)) {
        MLog::WriteLog(QStringLiteral("Error in OpenRecordset (mdsBanks). Error #%1")
                           .arg(db ? db->LastError() : 0));
        rs.reset();
    }
    m_banks = rs;
    m_grid->setSortText(m_sort);
    return rs;
}

void frmBankList::LoadCaptions() {
    setWindowTitle(bankListRes(273));
    m_frame->setTitle(bankListRes(274));
    m_cmdCancel->setText(bankListRes(11));
    m_cmdOK->setText(bankListRes(15));
    // Same order as the columns added in the constructor; a column added or moved there has to be
    // changed here too.
    const int16_t captions[] = {899, 902, 897, 898, 901};
    m_grid->SetRedraw(false);
    for (int i = 0; i < 5; ++i)
        m_grid->model()->setHeaderData(i, Qt::Horizontal, bankListRes(captions[i]));
    m_grid->SetRedraw(true);
}

int frmBankList::Execute(const QString& rstrClearingNr) {
    // Preset to 2, so that only confirm can make the result 1.
    m_result = 2;
    m_clearingNr = rstrClearingNr;
    if (!m_banks) // unloaded by the close box or a caller: load again
        LoadForm();
    Position(m_clearingNr);
    exec();
    return m_result;
}

// Tries an exact match, then the first number beginning with the typed text, then the first row.
// With "23" typed and no bank of exactly that number, the current sort order decides which number
// starting with 23 is selected.
void frmBankList::Position(const QString& clearingNr) {
    if (!m_banks || m_grid->Rows() == 0)
        return;
    try {
        const QString number = clearingNr.trimmed();
        bool found = false;
        if (!number.isEmpty()) {
            m_banks->FindFirst(modCheck::SqlEquals(QStringLiteral("BNK_ClearingNr"), number));
            found = !m_banks->NoMatch();
            if (!found) {
                // The typed beginning is matched literally: quoted, wildcards escaped.
                m_banks->FindFirst(
                    ctlSearch::LikeCriterion(QStringLiteral("BNK_ClearingNr"), number));
                found = !m_banks->NoMatch();
            }
        }
        // A failed search leaves no dependable current record, so the cursor is moved before its
        // bookmark is read.
        if (!found)
            m_banks->MoveFirst();
        const QByteArray bookmark = m_banks->Bookmark();
        // Clearing the old selection first leaves just one bank selected.
        m_grid->SelBookmarksRemoveAll();
        m_grid->SetCurrentBookmark(bookmark);
        m_grid->SelBookmarksAdd(bookmark);
        m_grid->scrollTo(m_grid->currentIndex(), QAbstractItemView::PositionAtTop);
    } catch (const JetError&) {
        // The picker opens without a selection.
    }
}

void frmBankList::HeaderClick(int column) {
    if (m_grid->CurrentRow() < 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Needs the old m_sort and m_sortColumn, so it runs before both are overwritten; m_sort in
    // turn must be set before Reopen, because OpenList puts it into the query.
    const QString direction = masterdata::SortDirection(m_sort, column == m_sortColumn);
    m_sortColumn = column;
    m_sort = sortFor(column, direction);
    m_grid->Reopen();
    for (int c = 0; c < m_grid->Cols(); ++c)
        if (!m_grid->HeaderStyle(c).isEmpty())
            m_grid->SetHeaderStyle(c, QString());
    m_grid->SetHeaderStyle(column, direction == QLatin1String("Asc") ? QStringLiteral("SortAsc")
                                                                     : QStringLiteral("SortDesc"));
    QApplication::restoreOverrideCursor();
}

void frmBankList::confirm() {
    const QByteArray bookmark = m_grid->Bookmark();
    // Without a current row there is no bank to hand back: OK then counts as Cancel.
    if (bookmark.isEmpty() || !m_banks) {
        cancel();
        return;
    }
    // Moves the recordset to the grid's current row; it stays open and on that row after the
    // dialog is hidden.
    m_banks->SetBookmark(bookmark);
    m_result = 1;
    hide();
    done(1);
}

void frmBankList::cancel() {
    m_result = 2;
    hide();
    done(2);
}

void frmBankList::closeEvent(QCloseEvent* event) {
    // The close box unloads the window; OK and Cancel only hide it.
    m_result = 2;
    // Leaves m_banks null, which Execute takes as the sign to reload. The base handler then calls
    // reject on a visible dialog, and that ends exec through cancel.
    Unload();
    QDialog::closeEvent(event);
}

// Escape arrives here as well; the Qt default would finish with 0 instead of 2.
void frmBankList::reject() {
    cancel();
}

// The grid lets go of the recordset before it is closed, so it cannot read rows from a closed one.
// A second call does no harm, as when the destructor follows the close box. Errors from Close are
// swallowed because a destructor must not throw.
void frmBankList::Unload() {
    if (m_grid)
        m_grid->SetRecordset(nullptr);
    if (m_banks) {
        try {
            m_banks->Close();
        } catch (const JetError&) {
        }
    }
    m_banks.reset();
}

// Returning true keeps the key from the grid. Up and Down are dropped when there are no rows or
// just one, as there is nowhere to move.
bool frmBankList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && m_grid->Rows() <= 1)
            return true;
        if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier))
            return true; // no select-all in a picker of one bank
    }
    return QDialog::eventFilter(watched, event);
}
