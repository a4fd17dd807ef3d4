/*
 * Builds and drives a dialog of three pages over one PostConfiguration: a folder, an address per
 * contract type, and a grid of dated numbers per contract. Load must run before the window is
 * used, since it reads the configuration and fills the widgets; Execute does that and then shows
 * the window. Row edits reach the configuration when their button is clicked, an address while it
 * is typed, the folder when cmdTake_Click copies it; Apply then stores them, and both ways out end
 * with Rollback. The handlers share m_armed, which is false while code fills widgets, so that only
 * the user's edits count as changes. m_lastBookmark carries the current row over each rebinding of
 * the grid in showRows.
 */
#include "frmToolsPostConfiguration.h"

#include "BankConfiguration.h"
#include "CommonDialog.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MQLGlobal.h"
#include "PostConfiguration.h"
#include "ScopedWaitCursor.h"
#include "SettingsButtonRow.h"
#include "frmCalendar.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modGridView.h"
#include "modResourceString.h"
#include "modSystemMetrics.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Twips are 1/1440 inch, so 1620 make 1.125 inch, or 108 pixels at 96 dpi.
const int kDateWidthTwips = 1620;

// The resource number is narrowed to 16 bits, so it must stay below 32768; the largest number
// written out in a call here is 1702.
QString postWindowRes(int number) {
    return modResourceString::GetResText(int16_t(number));
}

} // namespace

// The window is only built here. Its boxes stay empty and m_armed stays false until Load has run.
frmToolsPostConfiguration::frmToolsPostConfiguration(QWidget* parent)
    : QDialog(parent), m_config(std::make_unique<PostConfiguration>()),
      m_dialog(std::make_unique<CommonDialog>()) {
    setObjectName(QStringLiteral("frmToolsPostConfiguration"));
    setProperty("HelpContextID", 21701);
    // setWindowFlags replaces the whole set of flags, so the title bar and the close button have
    // to be named along with the fixed size.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    build();
}

// This body runs before m_config is destroyed, while the grid, a child widget, lives on until the
// QDialog base is destroyed. Without the call the grid would outlast the configuration whose rows
// it shows.
frmToolsPostConfiguration::~frmToolsPostConfiguration() {
    // The grid reads through the rows; it lets go of them before they close.
    m_grid->SetRecordset(nullptr);
}

// Takes over the dialog and destroys the one held before. It must not be null, because
// cmdBrowse_Click dereferences it without a test.
void frmToolsPostConfiguration::setFileDialog(std::unique_ptr<CommonDialog> dialog) {
    m_dialog = std::move(dialog);
}

// The order in which the pages are added fixes their indexes 0, 1 and 2, on which Load,
// LoadCaptions, tabChanged and the key filter rely.
void frmToolsPostConfiguration::build() {
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabsPostConfiguration"));
    layout->addWidget(m_tabs);

    // 0 folder
    const SettingsFolderPage ezag = AddSettingsFolderPage(m_tabs, "txtEZAGPath");
    m_fraEZAGDirectoryText = ezag.textFrame;
    m_lblSADDirectoryText = ezag.text;
    m_fraEZAGDirectory = ezag.folderFrame;
    m_lblDirectory = ezag.label;
    m_txtEZAGPath = ezag.path;
    m_cmdBrowse = ezag.browse;

    // 1 addresses
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    m_fraInternet = new QGroupBox(page);
    auto* internet = new QVBoxLayout(m_fraInternet);
    m_lblURLText = WrappedSettingsLabel(m_fraInternet);
    m_lblContract = new QLabel(m_fraInternet);
    m_cboTypes = new QComboBox(m_fraInternet);
    m_cboTypes->setObjectName(QStringLiteral("cboContractList1"));
    m_lblURL = new QLabel(m_fraInternet);
    m_txtURL = new QLineEdit(m_fraInternet);
    m_txtURL->setObjectName(QStringLiteral("txtURL"));
    internet->addWidget(m_lblURLText);
    internet->addSpacing(8);
    internet->addWidget(m_lblContract);
    internet->addWidget(m_cboTypes);
    internet->addWidget(m_lblURL);
    internet->addWidget(m_txtURL);
    internet->addStretch();
    pageLayout->addWidget(m_fraInternet);
    // The tab gets no text here; LoadCaptions sets the texts of the tabs in the current language.
    m_tabs->addTab(page, QString());

    // 2 order numbers
    page = new QWidget;
    pageLayout = new QVBoxLayout(page);
    m_cboContracts = new QComboBox(page);
    m_cboContracts->setObjectName(QStringLiteral("cboContractList2"));
    pageLayout->addWidget(m_cboContracts);
    m_fraEZAG = new QGroupBox(page);
    auto* numbers = new QGridLayout(m_fraEZAG);
    m_grid = new ListGrid(m_fraEZAG);
    m_grid->setObjectName(QStringLiteral("grdsSAD"));
    m_grid->setMinimumHeight(140);
    numbers->addWidget(m_grid, 0, 0, 1, 3);
    m_txtDueDate = new QLineEdit(m_fraEZAG);
    m_txtDueDate->setObjectName(QStringLiteral("txtSAD_DueDate"));
    // Ten characters hold a date with a two-digit day and month, a four-digit year and two
    // separators. The limit also cuts text that is set by code.
    m_txtDueDate->setMaxLength(10);
    m_cmdCalendar = new QPushButton(QStringLiteral("..."), m_fraEZAG);
    m_cmdCalendar->setObjectName(QStringLiteral("cmdCalendar"));
    // The button is as wide as four dots plus 12 pixels, so it stays narrow beside the date and
    // still grows with the font.
    m_cmdCalendar->setMaximumWidth(
        m_cmdCalendar->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 12);
    m_txtReferenceId = new QLineEdit(m_fraEZAG);
    m_txtReferenceId->setObjectName(QStringLiteral("txtSAD_ReferenceId"));
    // Two characters at most, whether typed, pasted or set from a row. Which characters may be
    // typed is decided in eventFilter.
    m_txtReferenceId->setMaxLength(2);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_txtDueDate);
    dateRow->addWidget(m_cmdCalendar);
    numbers->addLayout(dateRow, 1, 0);
    numbers->addWidget(m_txtReferenceId, 1, 1);
    auto* commands = new QHBoxLayout;
    m_cmdInsert = new QPushButton(m_fraEZAG);
    m_cmdModify = new QPushButton(m_fraEZAG);
    m_cmdDelete = new QPushButton(m_fraEZAG);
    m_cmdInsert->setObjectName(QStringLiteral("cmdSADInsert"));
    m_cmdModify->setObjectName(QStringLiteral("cmdSADModify"));
    m_cmdDelete->setObjectName(QStringLiteral("cmdSADDelete"));
    for (QPushButton* button : {m_cmdInsert, m_cmdModify, m_cmdDelete}) {
        button->setEnabled(false);
        // Push buttons in a QDialog are auto-default, so Enter in one of the fields could
        // otherwise click Insert, Modify or Delete.
        button->setAutoDefault(false);
        commands->addWidget(button);
    }
    commands->addStretch();
    numbers->addLayout(commands, 2, 0, 1, 3);
    pageLayout->addWidget(m_fraEZAG, 1);
    m_tabs->addTab(page, QString());

    // Column 0 must stay the date and column 1 the number: currentRowChanged reads the cells by
    // position and grdsSAD_HeadClick sorts on column 0 only. The names given here last only until
    // LoadCaptions sets the headers.
    QList<ListColumn> columns(2);
    columns[0].name = QStringLiteral("Date");
    columns[0].field = QStringLiteral("SAD_DueDate");
    columns[0].widthTwips = kDateWidthTwips;
    columns[1].name = QStringLiteral("MO number");
    columns[1].field = QStringLiteral("SAD_ReferenceId");
    columns[1].widthTwips = 2000;
    columns[1].alignment = Qt::AlignRight | Qt::AlignVCenter;
    m_grid->setColumns(columns);
    // The last column takes the width left over, so its 2000 twips do not decide its final size.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setTabTargets(m_txtDueDate, m_tabs);

    const SettingsButtonRow row = AddSettingsButtonRow(this, layout, false);
    m_cmdOK = row.ok;
    m_cmdCancel = row.cancel;
    m_cmdTake = row.take;
    setMinimumWidth(540);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmToolsPostConfiguration::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmToolsPostConfiguration::cmdCancel_Click);
    connect(m_cmdTake, &QPushButton::clicked, this, &frmToolsPostConfiguration::cmdTake_Click);
    connect(m_cmdBrowse, &QPushButton::clicked, this, &frmToolsPostConfiguration::cmdBrowse_Click);
    connect(m_cmdCalendar, &QPushButton::clicked, this,
            &frmToolsPostConfiguration::cmdCalendar_Click);
    connect(m_cmdInsert, &QPushButton::clicked, this,
            &frmToolsPostConfiguration::cmdSADInsert_Click);
    connect(m_cmdModify, &QPushButton::clicked, this,
            &frmToolsPostConfiguration::cmdSADModify_Click);
    connect(m_cmdDelete, &QPushButton::clicked, this,
            &frmToolsPostConfiguration::cmdSADDelete_Click);
    // activated is emitted for a choice by the user only, not for the clear, addItem and
    // setCurrentIndex calls in Load.
    connect(m_cboTypes, &QComboBox::activated, this, [this] { cboContractList_Click(1); });
    connect(m_cboContracts, &QComboBox::activated, this, [this] { cboContractList_Click(2); });
    connect(m_grid, &ListGrid::headerClicked, this, &frmToolsPostConfiguration::grdsSAD_HeadClick);
    // This connects to the selection model the grid has now. Giving the view another model would
    // create a new selection model, and row changes would no longer arrive here.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &frmToolsPostConfiguration::currentRowChanged);
    // Connected after the pages have been added, because adding the first one makes it current and
    // would already emit currentChanged.
    connect(m_tabs, &QTabWidget::currentChanged, this, &frmToolsPostConfiguration::tabChanged);
    // The path is not copied to the configuration here; only the Apply button is turned on, and
    // cmdTake_Click reads the box.
    connect(m_txtEZAGPath, &QLineEdit::textChanged, this, [this] {
        if (m_armed)
            m_cmdTake->setEnabled(true);
    });
    connect(m_txtURL, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_armed)
            return;
        // Each change goes to the configuration under the type shown, so the user can switch
        // between the two types without losing a typed address that is not yet stored.
        m_config->Address[m_type] = text;
        m_cmdTake->setEnabled(true);
    });
    connect(m_txtDueDate, &QLineEdit::textChanged, this, &frmToolsPostConfiguration::fieldsChanged);
    connect(m_txtReferenceId, &QLineEdit::textChanged, this,
            &frmToolsPostConfiguration::fieldsChanged);
    // The filter serves three ends: Ctrl+A for the grid, the characters allowed in the number
    // field, and the folder check when the path loses the focus. m_txtURL needs none of them and
    // is not watched.
    for (QWidget* w : std::initializer_list<QWidget*>{m_txtEZAGPath, m_txtDueDate, m_txtReferenceId,
                                                      m_cboContracts, m_grid})
        w->installEventFilter(this);
}

// The inner block ends the wait cursor before exec starts; otherwise it would stay on for as long
// as the window is open.
void frmToolsPostConfiguration::Execute() {
    {
        ScopedWaitCursor wait;
        Load();
    }
    exec();
}

// Disarms the handlers first, since each setText below would otherwise count as an edit by the
// user, and arms them again only when all widgets are filled.
void frmToolsPostConfiguration::Load() {
    m_armed = false;
    m_config->Load(modGlobal::CurrentClientId());
    m_txtEZAGPath->setText(m_config->EZAGDirectory);
    m_type = 0;
    m_cboTypes->clear();
    // The item data, 0 or 1, is the index into Address that cboContractList_Click reads back.
    m_cboTypes->addItem(postWindowRes(1432), 0);
    m_cboTypes->addItem(postWindowRes(1431), 1);
    m_cboTypes->setCurrentIndex(0);
    m_txtURL->setText(m_config->Address[0]);

    m_cboContracts->clear();
    // The list is filled in the order of Contracts(), so a line's position can serve as
    // m_contract. The contract's id is only kept as item data.
    for (const PostConfiguration::Contract& contract : m_config->Contracts())
        m_cboContracts->addItem(contract.text, contract.id);
    if (m_config->Contracts().isEmpty()) {
        // -1 marks a client without contracts. The row handlers test for it before they ask the
        // configuration for rows, and the third page cannot be opened.
        m_contract = -1;
        m_tabs->widget(2)->setEnabled(false);
        m_tabs->setTabEnabled(2, false);
    } else {
        m_contract = 0;
        m_cboContracts->setCurrentIndex(0);
        showRows();
    }
    LoadCaptions();
    m_armed = true;
    // Nothing differs from the stored state yet. The button's enabled state also tells cmdOK_Click
    // whether there is anything to store.
    m_cmdTake->setEnabled(false);
    m_firstActivation = true;
    // Called directly, because currentChanged is not emitted when the page stays the same, and the
    // widgets still need their enabled state.
    tabChanged(m_tabs->currentIndex());
    MQLGlobal::CenterForm(this);
}

// Sets the fixed texts only. The two entries of m_cboTypes are filled by Load, so this call alone
// leaves them as they are.
void frmToolsPostConfiguration::LoadCaptions() {
    setWindowTitle(postWindowRes(783));
    m_tabs->setTabText(0, postWindowRes(799));
    m_tabs->setTabText(1, postWindowRes(801));
    m_tabs->setTabText(2, postWindowRes(798));
    m_lblSADDirectoryText->setText(postWindowRes(794));
    m_lblDirectory->setText(postWindowRes(1068));
    m_cmdBrowse->setText(postWindowRes(10));
    m_lblURLText->setText(postWindowRes(797));
    m_lblContract->setText(postWindowRes(792));
    m_lblURL->setText(postWindowRes(796));
    m_grid->model()->setHeaderData(0, Qt::Horizontal, postWindowRes(790));
    m_grid->model()->setHeaderData(1, Qt::Horizontal, postWindowRes(791));
    m_cmdInsert->setText(postWindowRes(781));
    m_cmdModify->setText(postWindowRes(782));
    m_cmdDelete->setText(postWindowRes(780));
    m_cmdOK->setText(postWindowRes(15));
    m_cmdCancel->setText(postWindowRes(11));
    m_cmdTake->setText(postWindowRes(17));
}

// The first show after a Load opens the first page; hiding and showing the window again keeps the
// page the user was on.
void frmToolsPostConfiguration::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_firstActivation) {
        m_firstActivation = false;
        m_tabs->setCurrentIndex(0);
    }
}

// Turns off the controls of all three pages, then turns on those of the current one. Insert and
// Modify are not turned on again: after a typed number and a visit to another page they stay off
// until a field changes once more. Delete depends on whether the contract has rows.
void frmToolsPostConfiguration::tabChanged(int index) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_fraEZAGDirectoryText, m_fraEZAGDirectory, m_fraInternet, m_cboContracts, m_fraEZAG,
             m_cmdDelete, m_cmdInsert, m_cmdModify, m_cmdCalendar, m_txtDueDate, m_txtReferenceId})
        w->setEnabled(false);
    if (index == 0) {
        m_fraEZAGDirectoryText->setEnabled(true);
        m_fraEZAGDirectory->setEnabled(true);
    } else if (index == 1) {
        m_fraInternet->setEnabled(true);
    } else if (index == 2 && m_contract >= 0) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_cboContracts, m_fraEZAG, m_txtDueDate,
                                                          m_txtReferenceId, m_cmdCalendar})
            w->setEnabled(true);
        m_cmdDelete->setEnabled(m_config->HasRows(m_contract));
    }
}

// Binds the grid to the shown contract's rows and shows its current row in the fields.
void frmToolsPostConfiguration::showRows() {
    // The earlier state is put back at the end instead of true, because Load calls this while the
    // handlers have to stay disarmed.
    const bool armed = m_armed;
    m_armed = false;
    m_grid->SetRedraw(false);
    // Copied first, because currentRowChanged overwrites m_lastBookmark whenever the grid's
    // current row moves, which a rebinding can cause.
    const QByteArray keep = m_lastBookmark;
    m_grid->SetRecordset(m_config->Rows(m_contract));
    m_grid->setSortText(m_config->SortText());
    m_grid->SetHeaderStyle(0, m_config->SortAscending() ? QStringLiteral("SortAsc")
                                                        : QStringLiteral("SortDesc"));
    const bool rows = m_config->HasRows(m_contract);
    if (!rows) {
        setFields(QString(), QString());
    } else {
        // Without a bookmark, or with one that is not found among the rows, the first row becomes
        // current.
        if (keep.isEmpty() || !m_grid->SetCurrentBookmark(keep))
            m_grid->SetCurrentRow(0);
        m_grid->SelBookmarksRemoveAll();
        m_grid->SelBookmarksAdd(m_grid->Bookmark());
        // Called by hand, since the selection model signals only a change of position: row 0 of
        // one contract followed by row 0 of another would leave the old texts in the fields.
        currentRowChanged();
    }
    // The page is tested as well, because a failed Apply can bring us here from another page,
    // where tabChanged has turned the button off.
    m_cmdDelete->setEnabled(rows && m_tabs->currentIndex() == 2);
    m_cmdInsert->setEnabled(false);
    m_cmdModify->setEnabled(false);
    m_grid->SetRedraw(true);
    m_armed = armed;
}

// Fills both fields without fieldsChanged taking it for an edit. The earlier state of m_armed
// comes back, so a call from showRows leaves the handlers disarmed.
void frmToolsPostConfiguration::setFields(const QString& date, const QString& number) {
    const bool armed = m_armed;
    m_armed = false;
    m_txtDueDate->setText(date);
    m_txtReferenceId->setText(number);
    m_armed = armed;
}

// Copies the current row to the fields, which replaces anything typed there but not inserted.
// Without a current row the fields keep their text, while m_lastBookmark is still updated.
void frmToolsPostConfiguration::currentRowChanged() {
    const QByteArray bookmark = m_grid->Bookmark();
    m_lastBookmark = bookmark;
    const int row = m_grid->CurrentRow();
    if (row < 0)
        return;
    auto* model = m_grid->model();
    setFields(model->index(row, 0).data().toString(), model->index(row, 1).data().toString());
    m_cmdInsert->setEnabled(false);
    m_cmdModify->setEnabled(false);
}

// Insert works for an empty contract too, Modify needs a row. Apply is not turned on here, since
// typed text changes nothing until one of the two buttons has succeeded.
void frmToolsPostConfiguration::fieldsChanged() {
    if (!m_armed)
        return;
    m_cmdModify->setEnabled(m_config->HasRows(m_contract));
    m_cmdInsert->setEnabled(true);
}

void frmToolsPostConfiguration::cboContractList_Click(int index) {
    if (!m_armed)
        return;
    if (index == 1) {
        m_type = m_cboTypes->currentData().toInt();
        // Disarmed around setText, because showing the other type's address would otherwise turn
        // on the Apply button.
        m_armed = false;
        m_txtURL->setText(m_config->Address[m_type]);
        m_armed = true;
        return;
    }
    m_contract = m_cboContracts->currentIndex();
    // The bookmark belongs to the rows of the contract shown before; without it showRows starts at
    // the first row.
    m_lastBookmark.clear();
    showRows();
}

// The message comes first and the focus second, so that the user is back in the field to correct
// once the box is closed.
bool frmToolsPostConfiguration::problem(int text, QWidget* field) {
    MQLGlobal::ShowMessage(postWindowRes(1519), postWindowRes(text), MQLGlobal::vbInformation,
                           MQLGlobal::vbOKOnly);
    field->setFocus();
    return false;
}

// Puts the configuration's last error description in place of %1 in the text.
void frmToolsPostConfiguration::reportFailure() {
    MQLGlobal::ShowMessage(
        postWindowRes(783),
        modResourceString::GetResTextArgs(
            21702, {{QStringLiteral("%1"), Variant(m_config->LastErrorDescription())}}),
        MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
}

// The result of Add decides how it goes on: above 0 is the number of a message about the input,
// below 0 a failure to store, 0 success. Refused input stays in the fields for correction; after a
// failure the rows are shown afresh.
void frmToolsPostConfiguration::cmdSADInsert_Click() {
    if (m_contract < 0)
        return;
    QString date = m_txtDueDate->text();
    PostConfiguration::Check check;
    {
        // The block ends the wait cursor before any message box opens.
        ScopedWaitCursor wait;
        check = m_config->Add(m_contract, date, m_txtReferenceId->text());
    }
    // The local date goes back into the field even when the input is refused, so the user sees
    // whatever form Add has left it in.
    setFields(date, m_txtReferenceId->text());
    if (check.text > 0) {
        problem(check.text,
                check.field == PostConfiguration::Field::DueDate ? m_txtDueDate : m_txtReferenceId);
        return;
    }
    if (check.text < 0) {
        m_lastBookmark.clear();
        showRows();
        reportFailure();
        return;
    }
    // showRows goes to the row on which the recordset stands, so the new row becomes current only
    // if Add leaves the recordset there.
    m_lastBookmark = m_config->Rows(m_contract)->Bookmark();
    showRows();
    m_cmdTake->setEnabled(true);
}

// Works on the grid's current row, named by its bookmark, and reads the result of the check in the
// same way as cmdSADInsert_Click.
void frmToolsPostConfiguration::cmdSADModify_Click() {
    if (m_contract < 0 || m_grid->Bookmark().isEmpty())
        return;
    QString date = m_txtDueDate->text();
    const QByteArray bookmark = m_grid->Bookmark();
    PostConfiguration::Check check;
    {
        ScopedWaitCursor wait;
        check = m_config->Modify(m_contract, bookmark, date, m_txtReferenceId->text());
    }
    setFields(date, m_txtReferenceId->text());
    if (check.text > 0) {
        problem(check.text,
                check.field == PostConfiguration::Field::DueDate ? m_txtDueDate : m_txtReferenceId);
        return;
    }
    if (check.text < 0) {
        m_lastBookmark.clear();
        showRows();
        reportFailure();
        return;
    }
    // The recordset stays bound and the current row stays where it is, unlike after an insert. It
    // is enough that the model drops its rows and the view is painted again.
    m_grid->listModel()->dropRows();
    m_grid->viewport()->update();
    m_cmdInsert->setEnabled(false);
    m_cmdModify->setEnabled(false);
    m_cmdTake->setEnabled(true);
}

void frmToolsPostConfiguration::cmdSADDelete_Click() {
    if (m_contract < 0 || !m_config->HasRows(m_contract))
        return;
    // With no or one selected row the question quotes the date of the current row; with more it
    // gives their number, so three selected rows put 3 in place of %1.
    const int selected = int(m_grid->SelBookmarks().size());
    QString prompt;
    if (selected < 2) {
        const int row = m_grid->CurrentRow();
        prompt = postWindowRes(1702).replace(
            QStringLiteral("%1"),
            row < 0 ? QString() : m_grid->model()->index(row, 0).data().toString());
    } else {
        prompt = postWindowRes(1701).replace(QStringLiteral("%1"), QString::number(selected));
    }
    if (MQLGlobal::ShowMessage(postWindowRes(1333), prompt, MQLGlobal::vbQuestion,
                               MQLGlobal::vbYesNo) != MQLGlobal::vbYes)
        return;
    ScopedWaitCursor wait;
    // The rows are deleted through the grid and its recordset, not by a method of the
    // configuration, so the change has to be begun here before the first row goes.
    if (!m_config->BeginChange()) {
        reportFailure();
        return;
    }
    // The helper deletes the selected rows. With none selected, the current row, which the
    // question has just named, is selected for it.
    if (m_grid->SelBookmarks().isEmpty() && !m_grid->Bookmark().isEmpty())
        m_grid->SelBookmarksAdd(m_grid->Bookmark());
    auto rows = m_config->Rows(m_contract);
    modGridView::DeleteSelectedRows(m_grid, rows, false);
    m_lastBookmark = m_grid->Bookmark();
    showRows();
    m_cmdTake->setEnabled(true);
}

// Only the date column sorts, and only when there is a current row.
void frmToolsPostConfiguration::grdsSAD_HeadClick(int column) {
    if (column != 0 || m_grid->CurrentRow() < 0)
        return;
    ScopedWaitCursor wait;
    m_grid->SetRedraw(false);
    QByteArray current = m_grid->Bookmark();
    const bool committed = m_config->Sort(m_contract, current);
    // The bookmark is taken back from the variable handed to Sort, so that showRows can find the
    // same row in the new order. This happens whether or not Sort succeeded.
    m_lastBookmark = current;
    showRows();
    m_grid->SetRedraw(true);
    if (!committed)
        reportFailure();
}

// Hands the calendar the left edge, the bottom edge and the height of the date field in twips: a
// field from 3000 to 3300 passes 3300 and 300. If the rectangle cannot be had, no calendar opens.
// A different date set here counts as an edit and turns on Insert.
void frmToolsPostConfiguration::cmdCalendar_Click() {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (!modSystemMetrics::GetWindowRectTwips(m_txtDueDate, left, top, right, bottom))
        return;
    Quillora::frmCalendar calendar(this);
    m_txtDueDate->setText(
        calendar.Execute(m_txtDueDate->text(), float(left), float(bottom), float(bottom - top)));
}

// A bare name such as Payments has no folder part and empties the box. The text is set only when
// it differs, since setText would also move the cursor and clear the undo history.
void frmToolsPostConfiguration::txtEZAGPath_Validate() {
    const QString folder = BankConfiguration::FolderPart(m_txtEZAGPath->text());
    if (folder != m_txtEZAGPath->text())
        m_txtEZAGPath->setText(folder);
}

void frmToolsPostConfiguration::cmdBrowse_Click() {
    CommonDialog& dialog = *m_dialog;
    const QString start = m_txtEZAGPath->text().trimmed().isEmpty() ? modGlobal::GetEZAGDirectory()
                                                                    : m_txtEZAGPath->text();
    dialog.DialogTitle = m_tabs->tabText(0);
    dialog.InitDir = start;
    dialog.FileName = QStringLiteral("*.*");
    dialog.Filter = postWindowRes(1318);
    dialog.Flags = 2308;
    dialog.CancelError = true;
    if (!dialog.ShowOpen(this))
        return;
    const QString chosen = dialog.FileName;
    // A name without a separator, such as the preset *.*, has no folder part and would empty the
    // box. In that case the folder in which the dialog started is taken.
    const bool separated = chosen.contains(QLatin1Char('/')) || chosen.contains(QLatin1Char('\\'));
    m_txtEZAGPath->setText(separated ? BankConfiguration::FolderPart(chosen) : start);
}

bool frmToolsPostConfiguration::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+A selects every row wherever the focus is on the page of the numbers.
        if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier) &&
            m_tabs->currentIndex() == 2 && m_contract >= 0) {
            QList<QByteArray> all;
            for (int row = 0; row < m_grid->Rows(); ++row)
                all.append(m_grid->listModel()->bookmark(row));
            m_grid->SelBookmarksRemoveAll();
            m_grid->SelBookmarksAddMany(all);
            // The key ends here; otherwise a focused field would also select its own text.
            return true;
        }
        if (watched == m_txtReferenceId) {
            const QString text = key->text();
            // Only printable keys without Ctrl or Alt count as typing, so Backspace, the arrows
            // and shortcuts pass. Of the typed ones digits and the comma go through, while an x
            // only beeps.
            const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                               !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            if (typed && !(text.at(0).isDigit() || text.at(0) == QLatin1Char(','))) {
                QApplication::beep();
                return true;
            }
        }
    } else if (watched == m_txtEZAGPath && event->type() == QEvent::FocusOut) {
        // The event still goes on to the base class, so the line edit handles its loss of focus as
        // usual.
        txtEZAGPath_Validate();
    }
    return QDialog::eventFilter(watched, event);
}

void frmToolsPostConfiguration::cmdTake_Click() {
    ScopedWaitCursor wait;
    // The folder enters the configuration only here, unlike the addresses, which are there
    // already.
    m_config->EZAGDirectory = m_txtEZAGPath->text();
    if (!m_config->Apply()) {
        // After a failure the rows are read again from the first one, without relying on the old
        // bookmark.
        m_lastBookmark.clear();
        if (m_contract >= 0)
            showRows();
        reportFailure();
    }
    m_cmdTake->setEnabled(false);
}

// The Apply button's state is the only record of unsaved changes, so without one nothing is
// written. Rollback must follow cmdTake_Click; before it, it would discard the row changes that
// are to be stored.
void frmToolsPostConfiguration::cmdOK_Click() {
    if (m_cmdTake->isEnabled())
        cmdTake_Click();
    m_config->Rollback();
    accept();
}

void frmToolsPostConfiguration::cmdCancel_Click() {
    reject();
}

// QDialog also calls reject for Esc and for the close button, so overriding it gives these the
// same Rollback as Cancel. accept does not pass through here, which is why cmdOK_Click has its own
// call.
void frmToolsPostConfiguration::reject() {
    m_config->Rollback();
    QDialog::reject();
}
