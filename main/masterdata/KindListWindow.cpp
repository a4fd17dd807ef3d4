/*
 * Runs a modal window that shows one kind of a master-data list at a time, with sorting,
 * selection, deletion and optional printing. The constructor builds the controls only; the derived
 * constructor must then call Load, which sets filter and sort, builds the columns and binds the
 * grid. Choosing a kind changes m_filter, a header click changes m_sort, and both lead to
 * OpenList, which composes the query from the two and replaces m_recordset. Window and grid share
 * that recordset, so it is null after a failed opening and is tested before use. EnableButtons
 * follows each step that can change the number of rows.
 */
#include "KindListWindow.h"

#include "BoxGuard.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MHelp.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "MasterData.h"
#include "WindowKeyPreview.h"
#include "clsDatabase.h"
#include "clsGridView.h"
#include "modGlobal.h"
#include "modGridView.h"
#include "modResourceString.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString res(int16_t number) {
    return modResourceString::GetResText(number);
}

// Restores the cursor on each way out of a scope. Qt stacks override cursors, so nested instances,
// as in ChooseKind, do no harm.
struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

} // namespace

KindListWindow::KindListWindow(QWidget* parent, const QString& name, const QString& gridName,
                               const QString& frameName, const QString& optionName,
                               const Texts& texts, bool withPrint)
    : QDialog(parent), m_texts(texts) {
    setObjectName(name);
    BoxGuard::Guard(this);
    // F1 anywhere in the window opens the page its Help button opens.
    setProperty("HelpContextID", qlonglong(m_texts.helpContext));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    // Wider than the 8430 x 5595 twips of the old dialog font: the options and the location
    // column fit in every language.
    setFixedSize(11400 / 15, 6000 / 15);

    auto* layout = new QVBoxLayout(this);
    m_frame = new QGroupBox(this);
    m_frame->setObjectName(frameName);
    auto* frameLayout = new QVBoxLayout(m_frame);
    auto* optionRow = new QHBoxLayout;
    for (int i = 0; i < texts.kinds.size(); ++i) {
        auto* option = new QRadioButton(m_frame);
        option->setObjectName(QStringLiteral("%1_%2").arg(optionName).arg(i));
        // Checked before the signal is connected: otherwise the first option would call ChooseKind
        // while the grid does not exist yet.
        option->setChecked(i == 0);
        // A change of option toggles two buttons, one off and one on; only the one switched on
        // loads a list.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                ChooseKind(i);
        });
        optionRow->addWidget(option);
        m_options << option;
    }
    optionRow->addStretch();
    frameLayout->addLayout(optionRow);
    m_grid = new ListGrid(m_frame);
    m_grid->setObjectName(gridName);
    m_grid->setDebitorField(QString());
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frameLayout->addWidget(m_grid);
    layout->addWidget(m_frame, 1);

    auto* buttons = new QHBoxLayout;
    m_cmdDelete = new QPushButton(this);
    m_cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    m_cmdDelete->setEnabled(false);
    buttons->addWidget(m_cmdDelete);
    if (withPrint) {
        m_cmdPrint = new QPushButton(this);
        m_cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
        m_cmdPrint->setEnabled(false);
        buttons->addWidget(m_cmdPrint);
        connect(m_cmdPrint, &QPushButton::clicked, this, [this] { Print(); });
    }
    m_cmdHelp = new QPushButton(this);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    buttons->addWidget(m_cmdHelp);
    buttons->addStretch();
    m_cmdClose = new QPushButton(this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdClose->setDefault(true);
    m_cmdClose->setProperty("Cancel", true);
    buttons->addWidget(m_cmdClose);
    layout->addLayout(buttons);

    connect(m_cmdDelete, &QPushButton::clicked, this, &KindListWindow::DeleteSelected);
    connect(m_cmdHelp, &QPushButton::clicked, this,
            [this] { MHelp::ShowHelpContext(this, m_texts.helpContext, QString()); });
    connect(m_cmdClose, &QPushButton::clicked, this, &KindListWindow::reject);
    connect(m_grid, &ListGrid::headerClicked, this, &KindListWindow::HeaderClick);
    m_grid->installEventFilter(this);
    // Ctrl+A selects every row wherever the focus is in the window; the key is taken.
    new WindowKeyPreview(this, [this](QKeyEvent* key) {
        if (!WindowKeyPreview::IsCtrlKey(key, Qt::Key_A))
            return false;
        if (m_view && m_grid->Rows() > 0 && m_recordset)
            m_view->SelectAll(m_grid, m_recordset, false);
        // The key is taken even when the list is empty, so that Ctrl+A does not reach the focused
        // control.
        return true;
    });
}

// The order matters: filter, sort, key field, opener and columns have to be in place before
// BindList runs the query. Column 1 is taken as the sorted one, so initialSort must be the order
// SortFor gives for column 1.
void KindListWindow::Load(const QString& initialSort) {
    m_view = new clsGridView(this);
    m_sort = initialSort;
    m_sortColumn = 1;
    m_filter = KindFilter(0);
    m_grid->setKeyField(KeyField());
    // HeaderClick does not call OpenList itself; a new sort reaches the grid through this opener
    // when it is told to reopen.
    m_grid->setOpener([this] { return OpenList(); });
    LoadGridCaptions();
    BindList();
    if (m_grid->Rows() > 0)
        m_grid->SetHeaderStyle(1, QStringLiteral("SortAsc"));
    MQLGlobal::CenterForm(this);
    LoadCaptions();
}

// Header marks are carried over by position, as far as both the old and the new columns reach, and
// the current row by its bookmark. This lets LoadCaptions rebuild the columns of a filled grid
// without losing either.
void KindListWindow::ApplyColumns(const QList<ListColumn>& columns) {
    QStringList kept;
    for (int i = 0; i < m_grid->Cols(); ++i)
        kept << m_grid->HeaderStyle(i);
    const QByteArray current = m_grid->Bookmark();
    m_grid->SetRedraw(false);
    m_grid->setColumns(columns);
    for (int i = 0; i < kept.size() && i < m_grid->Cols(); ++i)
        m_grid->SetHeaderStyle(i, kept.at(i));
    if (!current.isEmpty())
        m_grid->SetCurrentBookmark(current);
    m_grid->SetRedraw(true);
}

void KindListWindow::Execute() {
    {
        // The inner scope ends the hourglass before exec, which returns only when the window
        // closes; the wait cursor would otherwise stay all that time.
        Hourglass wait;
        show();
    }
    m_grid->setFocus();
    exec();
}

void KindListWindow::LoadCaptions() {
    setWindowTitle(res(m_texts.caption));
    m_frame->setTitle(res(m_texts.frame));
    m_cmdClose->setText(res(12));
    m_cmdDelete->setText(res(13));
    if (m_cmdPrint)
        m_cmdPrint->setText(res(16));
    m_cmdHelp->setText(res(14));
    for (int i = 0; i < m_options.size(); ++i)
        m_options[i]->setText(res(m_texts.kinds.at(i)));
    LoadGridCaptions();
}

// Closes the old recordset before opening the next. On failure it logs, shows a message and
// returns null, which BindList passes on to the grid; m_recordset is already null while the
// message is up.
std::shared_ptr<JetRecordset> KindListWindow::OpenList() {
    if (m_recordset)
        m_recordset->Close();
    m_recordset.reset();
    std::shared_ptr<JetRecordset> rs;
    clsDatabase* db = modGlobal::Database();
    if (!db || !db->OpenRecordset(rs, Query(m_filter, m_sort), 2)) {
        MLog::WriteLog(QStringLiteral("Error in OpenRecordset (%1). Error #%2")
                           .arg(objectName())
                           .arg(db ? db->LastError() : 0));
        MQLGlobal::ShowMessage(res(1070),
                               res(20551) + QStringLiteral("\n") +
                                   (db ? db->LastErrorDescription() : QString()),
                               MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
        rs.reset();
    }
    m_recordset = rs;
    m_grid->setSortText(m_sort);
    return rs;
}

void KindListWindow::BindList() {
    m_grid->SetRecordset(OpenList());
    EnableButtons();
}

void KindListWindow::EnableButtons() {
    const bool rows = m_grid->Rows() > 0;
    m_cmdDelete->setEnabled(rows);
    if (m_cmdPrint)
        m_cmdPrint->setEnabled(rows);
}

void KindListWindow::ChooseKind(int kind) {
    if (kind < 0 || kind >= m_options.size())
        return;
    Hourglass wait;
    // With kind 0 shown, ChooseKind(2) only checks option 2; its toggle calls ChooseKind(2) again,
    // which now finds the option checked and loads. The outer call returns, so the list is loaded
    // once.
    if (!m_options[kind]->isChecked()) {
        m_options[kind]->setChecked(true); // runs this again through the toggle
        return;
    }
    // Set before LoadGridCaptions and BindList, which depend on them. The sort is kept across
    // kinds.
    m_kind = kind;
    m_filter = KindFilter(kind);
    m_grid->SetRedraw(false);
    LoadGridCaptions();
    BindList();
    m_grid->SetRedraw(true);
}

void KindListWindow::HeaderClick(int column) {
    if (m_grid->CurrentRow() < 0)
        return;
    Hourglass wait;
    // Worked out before m_sortColumn and m_sort are overwritten. With the banks' initial sort, a
    // click on column 1 gives Desc; a click on column 4 after that starts at Asc again.
    const QString direction = masterdata::SortDirection(m_sort, column == m_sortColumn);
    m_sortColumn = column;
    m_sort = SortFor(column, direction);
    m_grid->Reopen();
    EnableButtons();
    for (int c = 0; c < m_grid->Cols(); ++c)
        if (!m_grid->HeaderStyle(c).isEmpty())
            m_grid->SetHeaderStyle(c, QString());
    m_grid->SetHeaderStyle(column, direction == QLatin1String("Asc") ? QStringLiteral("SortAsc")
                                                                     : QStringLiteral("SortDesc"));
}

// Moves the shared recordset to the grid's current row to read the key there.
long KindListWindow::CurrentKey() {
    const QByteArray bookmark = m_grid->Bookmark();
    if (bookmark.isEmpty() || !m_recordset)
        return 0;
    m_recordset->SetBookmark(bookmark);
    return long(m_recordset->Value(KeyField()).toLong());
}

void KindListWindow::DeleteSelected() {
    if (m_grid->Rows() == 0 || !m_recordset)
        return;
    // Column 1 is the name column the question quotes. The question comes before the hourglass, so
    // the user does not answer under a wait cursor.
    if (!masterdata::ConfirmDeletion(m_grid, 1, m_texts.deleteOne, m_texts.deleteMany,
                                     m_texts.deleteTitle))
        return;
    Hourglass wait;
    modGridView::DeleteSelectedRows(m_grid, m_recordset, false);
    EnableButtons();
}

bool KindListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // Tab leaves the grid: backwards to the option of the shown kind, forwards to Delete, or
        // to Help when an empty list has Delete disabled. Shift+Tab may arrive as Backtab or as
        // Tab with Shift, so both are tested. With other modifiers the key is taken but the focus
        // stays.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            if (key->key() == Qt::Key_Backtab || mods == Qt::ShiftModifier)
                m_options.value(m_kind)->setFocus(Qt::TabFocusReason);
            else if (mods == Qt::NoModifier)
                (m_cmdDelete->isEnabled() ? m_cmdDelete : m_cmdHelp)->setFocus(Qt::TabFocusReason);
            return true;
        }
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
            m_grid->Rows() < ArrowRowsFrom())
            return false;
    }
    return QDialog::eventFilter(watched, event);
}

// The Close button, Escape and the close box all end here. The grid lets go of the recordset
// before it is closed, so it is not left bound to a closed one.
void KindListWindow::reject() {
    Hourglass wait;
    m_grid->SetRecordset(nullptr);
    if (m_recordset)
        m_recordset->Close();
    m_recordset.reset();
    QDialog::reject();
}
