/*
 * Edits small master data lists (booking texts, sort criteria, ZIP places) in a modal dialog with
 * a grid, one text box per field and a row of buttons. FOptionListEditor does all the work from a
 * ListDefinition; the three classes at the end only supply one each. The constructor begins a
 * transaction and opens the list, and Insert, Modify and DeleteSelected then write to the
 * recordset at once. Ok commits, while Cancel, the close box and destruction roll back; a click on
 * a header commits midway and begins a new transaction. m_changeFlag separates typing from text
 * set by code, and m_lastBookmark tells a real change of record from a mere refresh of the grid.
 */
#include "FOptionListEditor.h"

#include "BoxGuard.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "MasterData.h"
#include "ScopedWaitCursor.h"
#include "WindowKeyPreview.h"
#include "clsDatabase.h"
#include "clsGridView.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modGridView.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString optionListRes(int16_t number) {
    return modResourceString::GetResText(number);
}

// Gives the columns of different tables the same OPT_ names, so the lists kept per client share
// their key and field names. Prefix BOK, table BookingTexts, client 7 and sort "BOK_Text Asc" end
// in "FROM BookingTexts WHERE BOK_ClientId=7 ORDER BY BOK_Text Asc;". The sort names the table's
// own column, not the alias; an empty sort leaves out ORDER BY.
QString clientQuery(const char* prefix, const char* table, const QString& sort) {
    const QString p = QString::fromLatin1(prefix);
    // The client id is the session's number, never typed text.
    return QStringLiteral("SELECT DISTINCTROW %1_Id as OPT_Id, %1_ClientId as OPT_ClientId, "
                          "%1_Text as OPT_Text FROM %2 WHERE %1_ClientId=%3 ")
               .arg(p, QString::fromLatin1(table))
               .arg(modGlobal::CurrentClientId()) +
           (sort.isEmpty() ? QStringLiteral(";") : QStringLiteral("ORDER BY ") + sort + u';');
}

} // namespace

// Builds the controls first and loads the list last, because InitGrid and LoadCaptions need both
// the widgets and the rows. The definition is moved into m_list, so everything below has to read
// m_list and not the parameter.
FOptionListEditor::FOptionListEditor(QWidget* parent, ListDefinition definition)
    : QDialog(parent), m_list(std::move(definition)) {
    setObjectName(m_list.windowName);
    BoxGuard::Guard(this);
    setWindowTitle(m_list.designCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    // Sizes are given in twips, 15 to the pixel: 6240 / 15 + 20 = 436 wide and 4455 / 15 + 30 =
    // 327 high.
    setFixedSize(6240 / 15 + 20, 4455 / 15 + 30);

    auto* layout = new QVBoxLayout(this);
    m_grid = new ListGrid(this);
    m_grid->setObjectName(m_list.gridName);
    m_grid->setDebitorField(QString());
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);
    auto* boxes = new QHBoxLayout;
    for (const Field& f : m_list.fields) {
        auto* box = new QLineEdit(this);
        box->setObjectName(f.textBox);
        box->setMaxLength(f.maxLength);
        // A field without a width of its own stretches over the rest of the line. One of 1320
        // twips is fixed at 88 pixels.
        boxes->addWidget(box, f.widthTwips ? 0 : 1);
        if (f.widthTwips)
            box->setFixedWidth(f.widthTwips / 15);
        connect(box, &QLineEdit::textChanged, this, &FOptionListEditor::TextChanged);
        box->installEventFilter(this);
        m_boxes << box;
    }
    layout->addLayout(boxes);
    auto* edit = new QHBoxLayout;
    auto makeButton = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        // In a QDialog a focused auto-default button takes over the Return key. Turning this off
        // leaves Return to cmdOk, the default button set below.
        b->setAutoDefault(false);
        return b;
    };
    // A definition whose printCaption is 0 gets no Print button, which is why the other methods
    // test m_cmdPrint before using it.
    if (m_list.printCaption) {
        m_cmdPrint = makeButton("cmdPrint");
        edit->addWidget(m_cmdPrint);
        connect(m_cmdPrint, &QPushButton::clicked, this, &FOptionListEditor::Print);
    }
    m_cmdInsert = makeButton("cmdInsert");
    m_cmdModify = makeButton("cmdModify");
    m_cmdDelete = makeButton("cmdDelete");
    // Both stay off until the user types something; TextChanged switches them on.
    m_cmdInsert->setEnabled(false);
    m_cmdModify->setEnabled(false);
    edit->addWidget(m_cmdInsert);
    edit->addWidget(m_cmdModify);
    edit->addWidget(m_cmdDelete);
    edit->addStretch();
    layout->addLayout(edit);
    auto* close = new QHBoxLayout;
    close->addStretch();
    m_cmdOk = makeButton("cmdOk");
    m_cmdOk->setDefault(true);
    m_cmdCancel = makeButton("cmdCancel");
    m_cmdCancel->setProperty("Cancel", true);
    close->addWidget(m_cmdOk);
    close->addWidget(m_cmdCancel);
    layout->addLayout(close);

    connect(m_cmdInsert, &QPushButton::clicked, this, &FOptionListEditor::Insert);
    connect(m_cmdModify, &QPushButton::clicked, this, &FOptionListEditor::Modify);
    connect(m_cmdDelete, &QPushButton::clicked, this, &FOptionListEditor::DeleteSelected);
    connect(m_cmdOk, &QPushButton::clicked, this, &FOptionListEditor::Ok);
    connect(m_cmdCancel, &QPushButton::clicked, this, &FOptionListEditor::Cancel);
    connect(m_grid, &ListGrid::headerClicked, this, &FOptionListEditor::HeaderClick);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &FOptionListEditor::CurrentRowChanged);
    m_grid->installEventFilter(this);
    m_grid->setTabTargets(m_boxes.value(0), m_cmdOk);
    // Ctrl+A selects every row wherever the focus is, the text boxes included.
    new WindowKeyPreview(this, [this](QKeyEvent* key) {
        if (!WindowKeyPreview::IsCtrlKey(key, Qt::Key_A))
            return false;
        // Runs when the key arrives, not here: m_view and m_recordset are set further down, and
        // m_recordset is null again after a failed open or after Unload.
        if (m_view && m_recordset && m_grid->Rows() > 0)
            m_view->SelectAll(m_grid, m_recordset, false);
        return true;
    });

    // Load.
    SetChangeFlag(true);
    m_view = new clsGridView(this);
    // The transaction begins before the list is opened, so everything done in the window falls
    // under the later Commit or Rollback.
    Begin();
    m_sort = m_list.initialSort;
    m_sortColumn = m_list.initialSortColumn;
    m_grid->setKeyField(m_list.keyField);
    // OpenList reads m_sort at each call, so the opener delivers the order in force at that
    // moment. HeaderClick relies on this when it reopens the grid.
    m_grid->setOpener([this] { return OpenList(); });
    LoadGridCaptions();
    m_grid->SetRecordset(OpenList());
    InitGrid();
    LoadCaptions();
    MQLGlobal::CenterForm(this);
}

// Matters for a window destroyed while still loaded; after Ok, Cancel or the close box, Unload
// returns at once.
FOptionListEditor::~FOptionListEditor() {
    Unload();
}

QPushButton* FOptionListEditor::button(const QString& name) const {
    return findChild<QPushButton*>(name);
}

// m_inTransaction records whether BeginTrans succeeded. Commit and Rollback do nothing without it,
// so one Begin is ended at most once.
void FOptionListEditor::Begin() {
    if (clsDatabase* db = modGlobal::Database())
        m_inTransaction = db->BeginTrans();
}

void FOptionListEditor::Commit() {
    if (!m_inTransaction)
        return;
    if (clsDatabase* db = modGlobal::Database())
        db->CommitTrans();
    m_inTransaction = false;
}

// May be called repeatedly: Cancel rolls back and then Unload calls this again, and the cleared
// flag turns the second call into nothing.
void FOptionListEditor::Rollback() {
    if (!m_inTransaction)
        return;
    if (clsDatabase* db = modGlobal::Database())
        db->Rollback();
    m_inTransaction = false;
}

// Closes the current recordset and opens a new one in the order of m_sort. The result is also kept
// in m_recordset, so the grid and the editing methods work on the same object.
std::shared_ptr<JetRecordset> FOptionListEditor::OpenList() {
    if (m_recordset)
        m_recordset->Close();
    m_recordset.reset();
    std::shared_ptr<JetRecordset> rs;
    clsDatabase* db = modGlobal::Database();
    if (!db || !db->OpenRecordset(rs, m_list.query(m_sort), 2)) {
        MLog::WriteLog(QStringLiteral("Error in OpenRecordset (%1). Error #%2")
                           .arg(objectName())
                           .arg(db ? db->LastError() : 0));
        MQLGlobal::ShowMessage(optionListRes(1070),
                               optionListRes(20551) + u'\n' +
                                   (db ? db->LastErrorDescription() : QString()),
                               MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
        // After a failed open m_recordset stays null. Insert, Modify, DeleteSelected and Print
        // test for that and do nothing.
        rs.reset();
    }
    m_recordset = rs;
    m_grid->setSortText(m_sort);
    return rs;
}

void FOptionListEditor::LoadGridCaptions() {
    QList<ListColumn> columns;
    for (const Field& f : m_list.fields) {
        ListColumn c;
        c.name = c.field = f.column;
        c.caption = optionListRes(f.caption);
        c.widthTwips = f.widthTwips ? f.widthTwips : 4000;
        // The formatter is kept in the column and runs after this loop has ended, so it captures
        // its own copy of the name.
        const QString field = f.column;
        c.format = [field](JetRecordset& r) { return masterdata::TextCell(r, field); };
        columns << c;
    }
    // The header styles, which hold the sort arrow, are saved before the columns are replaced and
    // put back by position afterwards.
    QStringList kept;
    for (int i = 0; i < m_grid->Cols(); ++i)
        kept << m_grid->HeaderStyle(i);
    m_grid->SetRedraw(false);
    m_grid->setColumns(columns);
    for (int i = 0; i < kept.size() && i < m_grid->Cols(); ++i)
        m_grid->SetHeaderStyle(i, kept.at(i));
    m_grid->SetRedraw(true);
}

// Brings boxes and buttons in line with the freshly loaded list. With no rows there is nothing to
// fill in, delete or print, so those buttons go off.
void FOptionListEditor::InitGrid() {
    const bool rows = m_grid->Rows() > 0;
    if (rows) {
        FillBoxes();
        m_grid->SetHeaderStyle(m_sortColumn, QStringLiteral("SortAsc"));
    }
    m_cmdDelete->setEnabled(rows);
    if (m_cmdPrint)
        m_cmdPrint->setEnabled(rows);
    // Remembers the record now shown, so that CurrentRowChanged reacts only to a move to another
    // one.
    m_lastBookmark = m_grid->Bookmark();
}

void FOptionListEditor::LoadCaptions() {
    setWindowTitle(optionListRes(m_list.caption));
    m_cmdInsert->setText(optionListRes(m_list.insertCaption));
    m_cmdModify->setText(optionListRes(m_list.modifyCaption));
    m_cmdDelete->setText(optionListRes(m_list.deleteCaption));
    if (m_cmdPrint)
        m_cmdPrint->setText(optionListRes(m_list.printCaption));
    m_cmdOk->setText(optionListRes(15));
    m_cmdCancel->setText(optionListRes(11));
    m_grid->SetRedraw(false);
    for (int i = 0; i < m_list.fields.size(); ++i)
        m_grid->model()->setHeaderData(i, Qt::Horizontal,
                                       optionListRes(m_list.fields.at(i).caption));
    m_grid->SetRedraw(true);
}

// Returns once the window is closed. The list is loaded in the constructor and dropped by Unload,
// so one object serves one run.
void FOptionListEditor::Execute() {
    show();
    exec();
}

// Box i shows column i of the current row, as both follow the order of m_list.fields; without a
// current row the boxes are emptied. The change flag is off meanwhile, otherwise setText would
// reach TextChanged and enable Insert and Modify although nobody typed.
void FOptionListEditor::FillBoxes() {
    const int row = m_grid->CurrentRow();
    SetChangeFlag(false);
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setText(row < 0 ? QString() : m_grid->model()->index(row, i).data().toString());
    SetChangeFlag(true);
}

// With blankTest, one blank box is enough to block saving: "8000" beside a box holding only spaces
// trims to empty and disables both buttons. Modify also needs a row to change.
void FOptionListEditor::TextChanged() {
    if (!m_changeFlag)
        return;
    bool usable = true;
    if (m_list.blankTest)
        for (QLineEdit* box : m_boxes)
            usable = usable && !box->text().trimmed().isEmpty();
    m_cmdInsert->setEnabled(usable);
    m_cmdModify->setEnabled(usable && m_grid->Rows() > 0);
}

void FOptionListEditor::CurrentRowChanged() {
    const QByteArray bookmark = m_grid->Bookmark();
    // Compares bookmarks, not row numbers, because the grid can report a row change while the
    // record is the same. Returning here keeps the text the user has typed.
    if (bookmark == m_lastBookmark)
        return;
    m_lastBookmark = bookmark;
    // Moving to another record replaces whatever was typed, so there is nothing to save until the
    // next edit.
    FillBoxes();
    m_cmdInsert->setEnabled(false);
    m_cmdModify->setEnabled(false);
}

void FOptionListEditor::showSaveFailure(const JetError& e) {
    // The engine's own text stays in the log; the user reads ours, under the error number.
    modGlobal::ShowError(int32_t(e.Number),
                         modResourceString::GetResText(e.Number == 3022 ? 22151 : 22150),
                         MQLGlobal::vbOKOnly);
}

// Writes the boxes as a new record into the open transaction, then makes it the current and only
// selected row. On failure it returns before the grid is reloaded, with the buttons still enabled,
// so the user can correct the text and try again.
void FOptionListEditor::Insert() {
    if (!m_recordset)
        return;
    if (!BoxGuard::WindowPasses(this))
        return;
    ScopedWaitCursor wait;
    m_grid->SetRedraw(false);
    QByteArray added;
    try {
        m_recordset->AddNew();
        for (int i = 0; i < m_list.fields.size(); ++i)
            m_recordset->SetValue(m_list.fields.at(i).column, Variant(m_boxes.at(i)->text()));
        // Lists kept per client are filtered by client id, so a record saved without it would be
        // missing the next time the list is opened. An empty clientField marks a list shared by
        // all clients.
        if (!m_list.clientField.isEmpty())
            m_recordset->SetValue(m_list.clientField,
                                  Variant(qint32(modGlobal::CurrentClientId())));
        m_recordset->Update();
        // The bookmark of the saved record, used below to find its row in the reloaded grid.
        added = m_recordset->LastModified();
    } catch (const JetError& e) {
        // Drawing is turned on again before the message appears, as this path returns early.
        m_grid->SetRedraw(true);
        MLog::WriteLog(QStringLiteral("%1: insert failed: %2").arg(objectName(), e.what()));
        showSaveFailure(e);
        return;
    }
    // The new row stands at the end of the list until the next sort.
    m_grid->SetRecordset(m_recordset);
    const int row = m_grid->listModel()->rowOfBookmark(added);
    m_grid->SelBookmarksRemoveAll();
    // If the bookmark is not found, the last row is taken, since that is where a new record
    // stands.
    m_grid->SetCurrentRow(row >= 0 ? row : m_grid->Rows() - 1);
    m_grid->SelBookmarksAdd(m_grid->Bookmark());
    m_lastBookmark = m_grid->Bookmark();
    m_grid->SetRedraw(true);
    m_grid->scrollTo(m_grid->currentIndex());
    // Off until the text changes again, so a second click cannot add the same entry twice.
    m_cmdInsert->setEnabled(false);
    m_cmdModify->setEnabled(false);
    // The list may have been empty before, with these buttons disabled.
    m_cmdDelete->setEnabled(true);
    if (m_cmdPrint)
        m_cmdPrint->setEnabled(true);
}

// Overwrites the fields of the current record with the boxes. The client field is not written, so
// the record stays with its client. The bookmark is taken first because it has to lead back to the
// same row after the grid is reloaded.
void FOptionListEditor::Modify() {
    const QByteArray bookmark = m_grid->Bookmark();
    if (!m_recordset || bookmark.isEmpty())
        return;
    if (!BoxGuard::WindowPasses(this))
        return;
    ScopedWaitCursor wait;
    m_grid->SetRedraw(false);
    try {
        // The recordset's position does not have to match the grid's current row, so it is set
        // before Edit; otherwise another record could be overwritten.
        m_recordset->SetBookmark(bookmark);
        m_recordset->Edit();
        for (int i = 0; i < m_list.fields.size(); ++i)
            m_recordset->SetValue(m_list.fields.at(i).column, Variant(m_boxes.at(i)->text()));
        m_recordset->Update();
    } catch (const JetError& e) {
        MLog::WriteLog(QStringLiteral("%1: modify failed: %2").arg(objectName(), e.what()));
        // There is no return here, unlike in Insert: the steps below also run after a failure,
        // reload the grid and turn drawing on again.
        showSaveFailure(e);
    }
    // The row keeps its place; the grid reads it again.
    m_grid->SetRecordset(m_recordset);
    m_grid->SelBookmarksRemoveAll();
    m_grid->SetCurrentBookmark(bookmark);
    m_grid->SelBookmarksAdd(bookmark);
    m_lastBookmark = m_grid->Bookmark();
    m_grid->SetRedraw(true);
    m_cmdInsert->setEnabled(false);
    m_cmdModify->setEnabled(false);
}

// Deletes the selected rows after a confirmation. If that empties the list, it sets the window to
// the state InitGrid gives an empty one, with blank boxes besides.
void FOptionListEditor::DeleteSelected() {
    if (!m_recordset || m_grid->Rows() == 0)
        return;
    if (!masterdata::ConfirmDeletion(m_grid, m_list.deleteOneColumn, m_list.deleteOne,
                                     m_list.deleteMany, m_list.deleteTitle))
        return;
    ScopedWaitCursor wait;
    modGridView::DeleteSelectedRows(m_grid, m_recordset, false);
    m_lastBookmark = m_grid->Bookmark();
    if (m_grid->Rows() == 0) {
        m_cmdDelete->setEnabled(false);
        if (m_cmdPrint)
            m_cmdPrint->setEnabled(false);
        m_cmdInsert->setEnabled(false);
        m_cmdModify->setEnabled(false);
        // Clearing the boxes must not count as typing; without blankTest it would enable Insert
        // again.
        SetChangeFlag(false);
        for (QLineEdit* box : m_boxes)
            box->clear();
        SetChangeFlag(true);
    }
}

QStringList FOptionListEditor::ReportFormulas() const {
    return {QStringLiteral("Title=\"") + optionListRes(m_list.reportTitle) + u'"',
            QStringLiteral("Field1=\"") + optionListRes(m_list.reportField1) + u'"'};
}

void FOptionListEditor::Print() {
    if (!m_cmdPrint || !m_recordset || m_grid->Rows() == 0)
        return;
    // Earlier edits leave the recordset at any record, so it is put back to the start for
    // printing. The test for rows above comes first because an empty list has no first record.
    m_recordset->MoveFirst();
    masterdata::PrintList(this, m_recordset, m_grid, m_list.printTable, ReportFormulas());
}

// Sorts by the clicked column and reopens the list; without a current row the click is ignored.
// Since it commits on the way, Cancel has less to undo: insert A, click a header, insert B, then
// Cancel, and A stays while B goes.
void FOptionListEditor::HeaderClick(int column) {
    if (m_grid->CurrentRow() < 0 || column < 0 || column >= m_list.fields.size())
        return;
    ScopedWaitCursor wait;
    const QString direction = m_list.fields.size() == 1
                                  ? masterdata::SortDirection(m_sort, true)
                                  : masterdata::SortDirection(m_sort, column == m_sortColumn);
    // Column and sort text have to be set before Reopen, because OpenList builds its query from
    // m_sort.
    m_sortColumn = column;
    m_sort = m_list.sortFor(column, direction);
    // What was done so far becomes permanent; a later Cancel undoes only what follows.
    Commit();
    m_grid->Reopen();
    m_lastBookmark = m_grid->Bookmark();
    // Clears the arrow on every column first, so only the clicked one shows a direction.
    for (int c = 0; c < m_grid->Cols(); ++c)
        m_grid->SetHeaderStyle(c, QString());
    m_grid->SetHeaderStyle(column, direction == QLatin1String("Asc") ? QStringLiteral("SortAsc")
                                                                     : QStringLiteral("SortDesc"));
    // Without a new transaction the following edits would be permanent at once and Cancel could
    // not undo them.
    Begin();
}

// Commit has to come before Unload, which rolls back any transaction still open.
void FOptionListEditor::Ok() {
    Commit();
    Unload();
    accept();
}

void FOptionListEditor::Cancel() {
    Rollback();
    Unload();
    // Calls the base class directly: this class's own reject() leads back to Cancel and would
    // recurse without end.
    QDialog::reject();
}

// QDialog calls this for Escape, so that key rolls back just as the Cancel button does.
void FOptionListEditor::reject() {
    Cancel();
}

void FOptionListEditor::closeEvent(QCloseEvent* event) {
    // The close box: nothing of the open transaction is kept.
    Rollback();
    Unload();
    // For a visible dialog the base handler calls reject(), which leads to Cancel. The transaction
    // and the list are already dealt with by then, so that pass only ends the dialog.
    QDialog::closeEvent(event);
}

// The common end of every way out, and it does its work once. The grid lets go of the recordset
// before it is closed, so it cannot read from a closed one.
void FOptionListEditor::Unload() {
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_grid->SetRecordset(nullptr);
    if (m_recordset) {
        // An error on closing is dropped because the destructor also comes through here, and an
        // exception leaving a destructor ends the program.
        try {
            m_recordset->Close();
        } catch (const JetError&) {
        }
    }
    m_recordset.reset();
    // A window destroyed without OK or Cancel keeps nothing either.
    Rollback();
}

bool FOptionListEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_grid && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
            m_grid->Rows() < 2)
            return false;
    }
    return QDialog::eventFilter(watched, event);
}

// Booking texts of the current client, one text of up to 16 characters. The sort builder ignores
// the column because there is only one.
FToolsDataBookingTexts::FToolsDataBookingTexts(QWidget* parent)
    : FOptionListEditor(
          parent, ListDefinition{
                      QStringLiteral("FToolsDataBookingTexts"),
                      QStringLiteral("grdsBOK"),
                      QStringLiteral("BookingTexts"),
                      {{QStringLiteral("OPT_Text"), QStringLiteral("txtBOK_Text"), 16, 913, 0}},
                      QStringLiteral("OPT_Id"),
                      QStringLiteral("OPT_ClientId"),
                      [](const QString& sort) { return clientQuery("BOK", "BookingTexts", sort); },
                      [](int, const QString& d) { return QStringLiteral("BOK_Text ") + d; },
                      QStringLiteral("BOK_Text Asc"),
                      0,
                      true,
                      912,
                      909,
                      910,
                      908,
                      911,
                      1702,
                      1705,
                      1333,
                      0,
                      QStringLiteral("TolOpt"),
                      1336,
                      1335}) {}

// The same layout for the client's sort criteria, with up to 24 characters.
FToolsDataSortCriterias::FToolsDataSortCriterias(QWidget* parent)
    : FOptionListEditor(
          parent, ListDefinition{
                      QStringLiteral("FToolsDataSortCriterias"),
                      QStringLiteral("grdsSCT"),
                      QStringLiteral("Sortierbegriffe"),
                      {{QStringLiteral("OPT_Text"), QStringLiteral("txtSCT_Text"), 24, 930, 0}},
                      QStringLiteral("OPT_Id"),
                      QStringLiteral("OPT_ClientId"),
                      [](const QString& sort) { return clientQuery("SCT", "SortCriterias", sort); },
                      [](int, const QString& d) { return QStringLiteral("SCT_Text ") + d; },
                      QStringLiteral("SCT_Text Asc"),
                      0,
                      true,
                      929,
                      927,
                      928,
                      13,
                      16,
                      1702,
                      1708,
                      1333,
                      0,
                      QStringLiteral("TolOpt"),
                      1347,
                      1346}) {}

// ZIP places have no client: the client field is empty and the query has no WHERE. This is the one
// list with two fields, and it starts sorted by its second column, the city.
FToolsDataZIP::FToolsDataZIP(QWidget* parent)
    : FOptionListEditor(
          parent,
          ListDefinition{
              QStringLiteral("FToolsDataZIP"),
              QStringLiteral("grdsZIP"),
              QStringLiteral("ZIP"),
              {{QStringLiteral("ZIP_ZIP"), QStringLiteral("txtZIP_ZIP"), 5, 935, 1320},
               {QStringLiteral("ZIP_City"), QStringLiteral("txtZIP_City"), 50, 934, 0}},
              QStringLiteral("ZIP_Id"),
              QString(),
              [](const QString& sort) {
                  // The parentheses keep the choice of ending apart from the concatenation: an
                  // empty sort gives "FROM ZIP ;", and "ZIP_City Asc" gives "FROM ZIP ORDER BY
                  // ZIP_City Asc;".
                  return QStringLiteral("SELECT DISTINCTROW ZIP_Id, ZIP_ZIP, ZIP_City FROM ZIP ") +
                         (sort.isEmpty() ? QStringLiteral(";")
                                         : QStringLiteral("ORDER BY ") + sort + u';');
              },
              [](int column, const QString& d) {
                  // Column numbers follow the order of the fields above, so clicking column 0 with
                  // direction "Desc" gives "ZIP_ZIP Desc".
                  return (column == 0 ? QStringLiteral("ZIP_ZIP ") : QStringLiteral("ZIP_City ")) +
                         d;
              },
              QStringLiteral("ZIP_City Asc"),
              1,
              true,
              933,
              931,
              932,
              13,
              0,
              1702,
              1709,
              1333,
              1,
              QString(),
              0,
              0}) {}
