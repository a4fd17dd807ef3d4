/*
 * Shows and edits a list grid's layout in three tabs: the columns and their order, the sort, and
 * the payment filter. Execute loads the lists and fields through Load, runs the dialog modally and
 * returns a level that tells the caller how far-reaching the edits were. User actions pass through
 * MarkChanged, which raises that level and enables the Apply button; the Apply button's enabled
 * state is also what OK reads to decide whether anything needs saving. SaveLayout checks the
 * filter first and then writes columns, sort and filter through GridLayoutStore. The constructor
 * only builds and wires the widgets, so Load has to run before any handler may use the registry or
 * the grid.
 */
#include "frmGridView.h"

#include "BoxGuard.h"
#include "GridColumnLists.h"
#include "GridLayoutStore.h"
#include "JetRecordset.h"
#include "LineEditKeyFilter.h"
#include "ListGrid.h"
#include "ListPictures.h"
#include "MDateFunctions.h"
#include "MQLGlobal.h"
#include "RecordsetComboBox.h"
#include "ScopedWaitCursor.h"
#include "clsDatabase.h"
#include "clsGridView.h"
#include "clsRegistry.h"
#include "frmCalendar.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modGridView.h"
#include "modResourceString.h"
#include "modSystemMetrics.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using modResourceString::GetResText;

// Each list item carries its grid column number under this role. Captions serve only for display
// and sorting; whatever is saved, compared or moved between the lists goes by this number, so an
// item added without it would read back as column 0.
constexpr int ColumnRole = Qt::UserRole;
constexpr int16_t TitleInvalid = 1520;
constexpr int16_t MsgAmountRange = 1612;
constexpr int16_t MsgAmountWrong = 1722;
constexpr int16_t MsgDateRange = 1613;
// Shown in the account list's bank column for a row whose bank name is null.
constexpr int16_t TxtPost = 1385;

// Drops the mnemonic marks from a label so that it can be quoted in a message: "&Amount to"
// becomes "Amount to". Every ampersand goes, including a doubled one that stands for a literal
// character.
QString noAccel(const QString& text) {
    QString t = text;
    return t.remove(u'&');
}

} // namespace

// Only the widgets exist after construction. The registry, grid and grid view pointers are set by
// Load, so the dialog is to be opened through Execute and not by calling exec directly.
frmGridView::frmGridView(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmGridView"));
    setModal(true);
    buildControls();
}

frmGridView::~frmGridView() = default;

QList<std::pair<int16_t, int>> frmGridView::PaymentTypes(int vnDEB_ShowType) {
    return GridLayoutStore::PaymentTypes(vnDEB_ShowType);
}

// Building --------------------------------------------------------------------------------

void frmGridView::buildControls() {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* main = new QVBoxLayout(this);
    // The order in which the tabs are added fixes their numbers: 0 columns, 1 sort, 2 filter.
    // Load, onTabChanged, LoadCaptions and FilterChecks address them by these numbers, so a tab
    // inserted in between means changing all four.
    tabView = new QTabWidget(this);
    tabView->setObjectName(QStringLiteral("tabView"));
    main->addWidget(tabView);

    // Tab 0: columns
    auto* tab0 = new QWidget;
    auto* g0 = new QGridLayout(tab0);
    lblNonVisibleCols = new QLabel(tab0);
    lstNonVisibleCols = new QListWidget(tab0);
    // Only the hidden columns are kept sorted by caption. The visible list must stay unsorted,
    // because its row order is the column order that SaveLayout writes.
    lstNonVisibleCols->setSortingEnabled(true);
    cmdAddCol = new QPushButton(tab0);
    cmdRemoveCol = new QPushButton(tab0);
    cmdResetCols = new QPushButton(tab0);
    fraVisibleCols = new QGroupBox(tab0);
    lstVisibleCols = new QListWidget(fraVisibleCols);
    cmdColUp = new QPushButton(fraVisibleCols);
    cmdColDown = new QPushButton(fraVisibleCols);
    txtVisibleCols = new QLabel(fraVisibleCols);
    txtVisibleCols->setWordWrap(true);
    txtVisibleCols->setFrameShape(QFrame::StyledPanel);
    txtVisibleCols->setMargin(4);
    auto* fv = new QGridLayout(fraVisibleCols);
    fv->addWidget(lstVisibleCols, 0, 0, 3, 1);
    fv->addWidget(cmdColUp, 0, 1);
    fv->addWidget(cmdColDown, 1, 1);
    fv->setRowStretch(2, 1);
    fv->addWidget(txtVisibleCols, 3, 0, 1, 2);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(cmdAddCol);
    middle->addWidget(cmdRemoveCol);
    middle->addSpacing(12);
    middle->addWidget(cmdResetCols);
    middle->addStretch();
    g0->addWidget(lblNonVisibleCols, 0, 0);
    g0->addWidget(lstNonVisibleCols, 1, 0);
    g0->addLayout(middle, 1, 1);
    g0->addWidget(fraVisibleCols, 0, 2, 2, 1);
    g0->setColumnStretch(0, 1);
    g0->setColumnStretch(2, 2);
    // Tabs, labels and buttons are created without text here; LoadCaptions fills them in from the
    // text resources.
    tabView->addTab(tab0, QString());

    // Tab 1: sort
    auto* tab1 = new QWidget;
    auto* g1 = new QGridLayout(tab1);
    lblSortColumns = new QLabel(tab1);
    lstSortCols = new QListWidget(tab1);
    // Index 0 is ascending and index 1 descending, which LoadSortList and SaveLayout rely on. The
    // two buttons exclude each other because they share tab1 as their parent.
    optSortOrder[0] = new QRadioButton(tab1);
    optSortOrder[1] = new QRadioButton(tab1);
    cmdResetSort = new QPushButton(tab1);
    auto* orders = new QVBoxLayout;
    orders->addWidget(optSortOrder[0]);
    orders->addWidget(optSortOrder[1]);
    orders->addSpacing(12);
    orders->addWidget(cmdResetSort);
    orders->addStretch();
    g1->addWidget(lblSortColumns, 0, 0);
    g1->addWidget(lstSortCols, 1, 0);
    g1->addLayout(orders, 1, 1);
    g1->setColumnStretch(0, 1);
    tabView->addTab(tab1, QString());

    // Tab 2: filter
    auto* tab2 = new QWidget;
    auto* g2 = new QVBoxLayout(tab2);
    tolFilter = new QToolBar(tab2);
    tolFilter->setObjectName(QStringLiteral("tolFilter"));
    tolFilter->setIconSize(QSize(24, 24));
    // This action holds two separate states. Checked means the filter is switched on; enabled
    // means there is a filter that can be switched at all. LoadFilterValues, ClearFilterControls
    // and WriteFilterValues keep the two in step with the filter status.
    btnFilter = tolFilter->addAction(ListPictures::filterPicture(), QString());
    btnFilter->setObjectName(QStringLiteral("Filter"));
    btnFilter->setCheckable(true);
    fraFrame1 = new QGroupBox(tab2);
    lblUSD_AccountNr = new QLabel(fraFrame1);
    cbosUSD_AccountNr = new RecordsetComboBox(fraFrame1);
    auto* f1 = new QGridLayout(fraFrame1);
    f1->addWidget(lblUSD_AccountNr, 0, 0);
    f1->addWidget(cbosUSD_AccountNr, 0, 1);
    f1->setColumnStretch(1, 1);
    fraFrame2 = new QGroupBox(tab2);
    lblCRE_Name = new QLabel(fraFrame2);
    txtCRE_Name = new QLineEdit(fraFrame2);
    txtCRE_Name->setMaxLength(50);
    lblBOK_Text = new QLabel(fraFrame2);
    cbosBOK_Text = new RecordsetComboBox(fraFrame2);
    lblPAY_Type = new QLabel(fraFrame2);
    cbosPAY_Type = new RecordsetComboBox(fraFrame2);
    lblSCT_Text = new QLabel(fraFrame2);
    cbosSCT_Text = new RecordsetComboBox(fraFrame2);
    auto* f2 = new QGridLayout(fraFrame2);
    f2->addWidget(lblCRE_Name, 0, 0);
    f2->addWidget(txtCRE_Name, 0, 1);
    f2->addWidget(lblBOK_Text, 0, 2);
    f2->addWidget(cbosBOK_Text, 0, 3);
    f2->addWidget(lblPAY_Type, 1, 0);
    f2->addWidget(cbosPAY_Type, 1, 1);
    f2->addWidget(lblSCT_Text, 1, 2);
    f2->addWidget(cbosSCT_Text, 1, 3);
    f2->setColumnStretch(1, 1);
    f2->setColumnStretch(3, 1);
    // The lists are 2,745 twips wide; their boxes show a text of that width.
    for (RecordsetComboBox* combo : {cbosBOK_Text, cbosPAY_Type, cbosSCT_Text})
        combo->setMinimumWidth(modSystemMetrics::pixelsFromTwips(2745, logicalDpiX()));
    fraFrame3 = new QGroupBox(tab2);
    lblPAY_Amount_From = new QLabel(fraFrame3);
    txtPAY_Amount_From = new QLineEdit(fraFrame3);
    txtPAY_Amount_From->setAlignment(Qt::AlignRight);
    lblPAY_Amount_To = new QLabel(fraFrame3);
    txtPAY_Amount_To = new QLineEdit(fraFrame3);
    txtPAY_Amount_To->setAlignment(Qt::AlignRight);
    lblPAY_DueDate_From = new QLabel(fraFrame3);
    txtPAY_DueDate_From = new QLineEdit(fraFrame3);
    txtPAY_DueDate_From->setMaxLength(20);
    cmdCalendarFrom = new QToolButton(fraFrame3);
    lblPAY_DueDate_To = new QLabel(fraFrame3);
    txtPAY_DueDate_To = new QLineEdit(fraFrame3);
    txtPAY_DueDate_To->setMaxLength(20);
    cmdCalendarTo = new QToolButton(fraFrame3);
    // StrongFocus lets a click as well as the Tab key move the focus to the button. The FocusOut
    // branch in eventFilter looks for exactly this button as the next focus widget and then leaves
    // the date unvalidated.
    for (QToolButton* b : {cmdCalendarFrom, cmdCalendarTo}) {
        b->setText(QStringLiteral("…"));
        b->setFocusPolicy(Qt::StrongFocus);
    }
    auto* f3 = new QGridLayout(fraFrame3);
    f3->addWidget(lblPAY_Amount_From, 0, 0);
    f3->addWidget(txtPAY_Amount_From, 0, 1, 1, 2);
    f3->addWidget(lblPAY_Amount_To, 0, 3);
    f3->addWidget(txtPAY_Amount_To, 0, 4, 1, 2);
    f3->addWidget(lblPAY_DueDate_From, 1, 0);
    f3->addWidget(txtPAY_DueDate_From, 1, 1);
    f3->addWidget(cmdCalendarFrom, 1, 2);
    f3->addWidget(lblPAY_DueDate_To, 1, 3);
    f3->addWidget(txtPAY_DueDate_To, 1, 4);
    f3->addWidget(cmdCalendarTo, 1, 5);
    f3->setColumnStretch(1, 1);
    f3->setColumnStretch(4, 1);
    cmdResetFilter = new QPushButton(tab2);
    auto* top = new QHBoxLayout;
    top->addWidget(tolFilter);
    top->addStretch();
    top->addWidget(cmdResetFilter);
    g2->addLayout(top);
    g2->addWidget(fraFrame1);
    g2->addWidget(fraFrame2);
    g2->addWidget(fraFrame3);
    g2->addStretch();
    tabView->addTab(tab2, QString());

    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setProperty("Cancel", true);
    cmdTake = new QPushButton(this);
    cmdTake->setObjectName(QStringLiteral("cmdTake"));
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdTake);
    main->addLayout(buttons);
    // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one would
    // then take Enter for itself. With that turned off, Enter goes to OK, for instance also after
    // a click on a move button.
    for (QPushButton* b : {cmdCancel, cmdTake, cmdAddCol, cmdRemoveCol, cmdResetCols, cmdColUp,
                           cmdColDown, cmdResetSort, cmdResetFilter})
        b->setAutoDefault(false);

    const auto nameAll = [](QObject* o, const char* name) {
        o->setObjectName(QLatin1String(name));
    };
    nameAll(lstNonVisibleCols, "lstNonVisibleCols");
    nameAll(lstVisibleCols, "lstVisibleCols");
    nameAll(lstSortCols, "lstSortCols");
    nameAll(cmdAddCol, "cmdAddCol");
    nameAll(cmdRemoveCol, "cmdRemoveCol");
    nameAll(cmdResetCols, "cmdResetCols");
    nameAll(cmdColUp, "cmdColUp");
    nameAll(cmdColDown, "cmdColDown");
    nameAll(cmdResetSort, "cmdResetSort");
    nameAll(cbosUSD_AccountNr, "cbosUSD_AccountNr");
    nameAll(cbosBOK_Text, "cbosBOK_Text");
    nameAll(cbosPAY_Type, "cbosPAY_Type");
    nameAll(cbosSCT_Text, "cbosSCT_Text");
    nameAll(txtCRE_Name, "txtCRE_Name");
    nameAll(txtPAY_Amount_From, "txtPAY_Amount_From");
    nameAll(txtPAY_Amount_To, "txtPAY_Amount_To");
    nameAll(txtPAY_DueDate_From, "txtPAY_DueDate_From");
    nameAll(txtPAY_DueDate_To, "txtPAY_DueDate_To");
    nameAll(cmdCalendarFrom, "cmdCalendarFrom");
    nameAll(cmdCalendarTo, "cmdCalendarTo");
    nameAll(cmdResetFilter, "cmdResetFilter");

    // Wiring: only what the user does marks a change.
    connect(cmdOK, &QPushButton::clicked, this, &frmGridView::onOK);
    connect(cmdCancel, &QPushButton::clicked, this, &frmGridView::onCancel);
    connect(cmdTake, &QPushButton::clicked, this, &frmGridView::onTake);
    connect(cmdAddCol, &QPushButton::clicked, this, &frmGridView::onAddCol);
    connect(cmdRemoveCol, &QPushButton::clicked, this, &frmGridView::onRemoveCol);
    connect(cmdColUp, &QPushButton::clicked, this, &frmGridView::onColUp);
    connect(cmdColDown, &QPushButton::clicked, this, &frmGridView::onColDown);
    connect(cmdResetCols, &QPushButton::clicked, this, &frmGridView::onResetCols);
    connect(cmdResetSort, &QPushButton::clicked, this, &frmGridView::onResetSort);
    connect(lstNonVisibleCols, &QListWidget::itemDoubleClicked, this, [this] { onAddCol(); });
    connect(lstVisibleCols, &QListWidget::itemDoubleClicked, this, [this] { onRemoveCol(); });
    // Keeps the up and down buttons right for the selected row. It also fires while items are
    // inserted or taken out by code, so UpdateColumnButtons must cope with a list that is only
    // half filled.
    connect(lstVisibleCols, &QListWidget::currentRowChanged, this,
            [this] { UpdateColumnButtons(); });
    connect(lstSortCols, &QListWidget::itemClicked, this, [this] { MarkChanged(2); });
    for (QRadioButton* o : optSortOrder)
        connect(o, &QRadioButton::clicked, this, [this] { MarkChanged(2); });
    connect(tabView, &QTabWidget::currentChanged, this, &frmGridView::onTabChanged);
    connect(btnFilter, &QAction::triggered, this, &frmGridView::onFilterButton);
    connect(cmdResetFilter, &QPushButton::clicked, this, &frmGridView::onResetFilter);
    connect(cmdCalendarFrom, &QToolButton::clicked, this,
            [this] { onCalendar(txtPAY_DueDate_From); });
    connect(cmdCalendarTo, &QToolButton::clicked, this, [this] { onCalendar(txtPAY_DueDate_To); });
    for (QLineEdit* box : {txtCRE_Name, txtPAY_Amount_From, txtPAY_Amount_To, txtPAY_DueDate_From,
                           txtPAY_DueDate_To}) {
        // Typing marks the filter as changed; the event filter adds the handling of focus,
        // Alt+Down and reformatting on leaving the box.
        connect(box, &QLineEdit::textEdited, this, &frmGridView::onFilterTextChanged);
        box->installEventFilter(this);
    }
    for (RecordsetComboBox* combo : {cbosUSD_AccountNr, cbosBOK_Text, cbosPAY_Type, cbosSCT_Text}) {
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, &frmGridView::onFilterTextChanged);
        // Picking a list entry does not send textEdited from the line edit, so the choice needs a
        // connection of its own.
        connect(combo, &QComboBox::textActivated, this, &frmGridView::onFilterTextChanged);
        // While a list is dropped down Enter belongs to the list.
        connect(combo, &RecordsetComboBox::droppedDown, this, [this] { cmdOK->setDefault(false); });
        connect(combo, &RecordsetComboBox::closedUp, this, [this] { cmdOK->setDefault(true); });
        combo->lineEdit()->installEventFilter(this);
    }
    LineEditKeyFilter::attachAmount(txtPAY_Amount_From, [] { return 2; });
    LineEditKeyFilter::attachAmount(txtPAY_Amount_To, [] { return 2; });
}

// Loading ---------------------------------------------------------------------------------

int frmGridView::Execute(clsGridView* robjGridView, clsRegistry* robjRegistry, ListGrid* rgrdsGrid,
                         int vnFilterMod, int vnDEB_ShowType) {
    {
        // The inner block ends the wait cursor before exec starts, so the dialog does not run
        // under it.
        ScopedWaitCursor wait;
        Load(robjGridView, robjRegistry, rgrdsGrid, vnFilterMod, vnDEB_ShowType);
    }
    exec();
    // 0 means cancelled or nothing changed, 1 columns, 2 sort, 3 filter. clsGridView::Customize
    // calls SetCols for any level from 1 to 3 and returns 1 for levels 1 and 2, and 2 for level 3.
    return m_level;
}

void frmGridView::Load(clsGridView* robjGridView, clsRegistry* robjRegistry, ListGrid* rgrdsGrid,
                       int vnFilterMod, int vnDEB_ShowType) {
    m_gridView = robjGridView;
    m_registry = robjRegistry;
    m_grid = rgrdsGrid;
    m_filterMod = vnFilterMod;
    m_debShowType = vnDEB_ShowType;
    // While this is set, MarkChanged and onFilterTextChanged do nothing, so no step of the loading
    // can count as an edit. It is cleared on the last line, after everything that touches the
    // controls.
    m_loading = true;
    m_firstActivation = true;

    // The order of these calls matters. LoadSortList reads the visible list filled just before it,
    // and LoadFilterValues needs the combos filled, because a stored value missing from its list
    // is blanked. The account statement and the payment kinds also depend on m_debShowType, set
    // above.
    FillColumnLists();
    LoadSortList();
    InitAccountCombo();
    initTextCombo(cbosBOK_Text, m_bookingTexts, QStringLiteral("BOK_Text"),
                  QStringLiteral("BookingTexts"));
    initTextCombo(cbosSCT_Text, m_sortCriteria, QStringLiteral("SCT_Text"),
                  QStringLiteral("SortCriterias"));
    InitPaymentTypeCombo();
    LoadFilterValues();
    // Mode 0 offers no filter tab. Mode 1 keeps the tab but locks the account and the due dates;
    // this comes after LoadFilterValues, and EnableFilterControls skips the same controls in mode
    // 1 so that a later call does not unlock them.
    if (m_filterMod == 0) {
        tabView->setTabEnabled(2, false);
    } else if (m_filterMod == 1) {
        for (QWidget* w : std::initializer_list<QWidget*>{
                 lblUSD_AccountNr, cbosUSD_AccountNr, lblPAY_DueDate_From, lblPAY_DueDate_To,
                 txtPAY_DueDate_From, txtPAY_DueDate_To, cmdCalendarFrom, cmdCalendarTo})
            w->setEnabled(false);
    }
    LoadCaptions();
    tabView->setCurrentIndex(0);
    // Called by hand because setCurrentIndex sends no signal when tab 0 is already the current
    // one. Without it the controls of the other tabs would not get their starting state.
    onTabChanged(0);
    m_level = 0;
    m_columnsReset = false;
    cmdTake->setEnabled(false);
    adjustSize();
    // Runs after LoadCaptions, since the size hint depends on the texts. Each dimension takes the
    // larger value: a hint of 700 by 380 gives 700 by 420.
    setFixedSize(sizeHint().expandedTo(QSize(640, 420)));
    MQLGlobal::CenterForm(this);
    m_loading = false;
}

void frmGridView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show after Load resets the tab and the Apply button. Further show events can
    // arrive while the dialog is in use, for example after minimising, and must not discard the
    // user's tab or the mark of unsaved changes.
    if (m_firstActivation) {
        m_firstActivation = false;
        tabView->setCurrentIndex(0);
        cmdTake->setEnabled(false);
    }
}

void frmGridView::LoadCaptions() {
    setWindowTitle(GetResText(428));
    tabView->setTabText(0, GetResText(444));
    tabView->setTabText(1, GetResText(445));
    tabView->setTabText(2, GetResText(446));
    const std::pair<QAbstractButton*, int16_t> buttons[] = {{cmdOK, 15},
                                                            {cmdCancel, 11},
                                                            {cmdTake, 17},
                                                            {cmdAddCol, 421},
                                                            {cmdRemoveCol, 424},
                                                            {cmdResetCols, 425},
                                                            {cmdColUp, 423},
                                                            {cmdColDown, 422},
                                                            {optSortOrder[0], 442},
                                                            {optSortOrder[1], 443},
                                                            {cmdResetSort, 427},
                                                            {cmdResetFilter, 426}};
    for (const auto& [button, number] : buttons)
        button->setText(GetResText(number));
    const std::pair<QLabel*, int16_t> labels[] = {
        {lblNonVisibleCols, 432}, {txtVisibleCols, 1169},     {lblSortColumns, 439},
        {lblUSD_AccountNr, 440},  {lblCRE_Name, 431},         {lblBOK_Text, 430},
        {lblPAY_Type, 437},       {lblSCT_Text, 438},         {lblPAY_Amount_From, 433},
        {lblPAY_Amount_To, 434},  {lblPAY_DueDate_From, 435}, {lblPAY_DueDate_To, 436}};
    for (const auto& [label, number] : labels)
        label->setText(GetResText(number));
    fraVisibleCols->setTitle(GetResText(429));
    btnFilter->setText(GetResText(446));
    btnFilter->setToolTip(GetResText(446));
    // These two refill combo rows, because some row texts come from the resources as well. They
    // need m_accounts and m_paymentTypes, so LoadCaptions has to follow the combo set-up in Load.
    SetAccountComboCaptions();
    SetPaymentTypeComboCaption();
}

// Columns and sort --------------------------------------------------------------------------

void frmGridView::addNonVisible(const QString& caption, int column, bool select) {
    // The column number is set before the item joins the list. Selection goes by the item and not
    // by a row, because sorting decides where the caption lands.
    auto* item = new QListWidgetItem(caption);
    item->setData(ColumnRole, column);
    lstNonVisibleCols->addItem(item); // placed by its caption
    if (select)
        lstNonVisibleCols->setCurrentItem(item);
}

// Fills either list. Hidden columns go through addNonVisible; the others are appended in the order
// given, which is the display order. Afterwards the first row is current, so the buttons have
// something to act on.
void frmGridView::addItems(QListWidget* list, const QList<GridColumnLists::Column>& columns) {
    for (const GridColumnLists::Column& column : columns) {
        if (list == lstNonVisibleCols) {
            addNonVisible(column.caption, column.column, false);
            continue;
        }
        auto* item = new QListWidgetItem(column.caption);
        item->setData(ColumnRole, column.column);
        list->addItem(item);
    }
    if (list->count() > 0)
        list->setCurrentRow(0);
}

void frmGridView::FillColumnLists() {
    // Takes the columns as the grid has them now. ResetColumnLists fills the same two lists from
    // the design's visibility instead.
    const GridColumnLists::Lists lists = GridColumnLists::FromGrid(*m_grid);
    lstNonVisibleCols->clear();
    addItems(lstNonVisibleCols, lists.hidden);
    lstVisibleCols->clear();
    addItems(lstVisibleCols, lists.shown);
    UpdateColumnButtons();
}

void frmGridView::ResetColumnLists() {
    lstNonVisibleCols->clear();
    lstVisibleCols->clear();
    // Only the lists on screen change here. The stored layout stays as it is until SaveLayout
    // runs, so Cancel still drops the reset.
    const GridLayoutStore store(*m_registry);
    QStringList captions;
    for (int c = 0; c < m_grid->Cols(); ++c)
        captions << m_grid->ColumnCaption(c);
    const GridColumnLists::Lists lists = GridColumnLists::FromDesign(
        captions, [&store](int c) -> std::optional<int> { return store.DefaultVisible(c); });
    addItems(lstNonVisibleCols, lists.hidden);
    addItems(lstVisibleCols, lists.shown);
    UpdateColumnButtons();
}

void frmGridView::LoadSortList() {
    lstSortCols->clear();
    const GridLayoutStore store(*m_registry);
    // The candidates come from the visible list in the dialog, not from the grid, so a column just
    // hidden on the first tab is no longer offered for sorting. The store then sifts out those
    // that cannot be sorted.
    QList<GridColumnLists::Column> shown;
    for (int i = 0; i < lstVisibleCols->count(); ++i)
        shown << GridColumnLists::Column{lstVisibleCols->item(i)->text(),
                                         lstVisibleCols->item(i)->data(ColumnRole).toInt()};
    for (const GridColumnLists::Column& column :
         GridColumnLists::Sortable(shown, [&store](int c) { return store.Sortable(c); })) {
        auto* item = new QListWidgetItem(column.caption);
        item->setData(ColumnRole, column.column);
        lstSortCols->addItem(item);
    }
    if (lstSortCols->count() == 0)
        return;
    // Selects the grid's current sort column and its direction. If the grid is sorted by a column
    // that is not in this list, or not at all, the loop ends without a match and the code below it
    // leaves nothing selected.
    const long sortColumn = m_gridView->GetSortColumn();
    for (int i = 0; i < lstSortCols->count(); ++i) {
        if (lstSortCols->item(i)->data(ColumnRole).toInt() == sortColumn) {
            lstSortCols->setCurrentRow(i);
            const bool asc = m_gridView->GetSortOrder() == QLatin1String("Asc");
            optSortOrder[asc ? 0 : 1]->setChecked(true);
            return;
        }
    }
    // Having no current item is how the dialog represents "no sort": SaveLayout then writes column
    // -1. Ascending is preset for the case that the user picks a column next.
    lstSortCols->setCurrentRow(-1);
    lstSortCols->clearSelection();
    optSortOrder[0]->setChecked(true);
}

void frmGridView::UpdateColumnButtons() {
    cmdAddCol->setEnabled(lstNonVisibleCols->count() > 0);
    cmdRemoveCol->setEnabled(lstVisibleCols->count() > 0);
    // Whether a row can move depends on both the row count and the current row, so this has to be
    // called after every change to either list.
    const GridColumnLists::MoveButtons moves =
        GridColumnLists::Moves(lstVisibleCols->count(), lstVisibleCols->currentRow());
    cmdColUp->setEnabled(moves.up);
    cmdColDown->setEnabled(moves.down);
}

void frmGridView::MarkChanged(int level) {
    if (m_loading)
        return;
    // The level only rises, so the strongest change wins: a sort change (2) followed by a column
    // change (1) stays at 2. Apply does not lower it either, so closing with OK after Apply still
    // reports the change to the caller.
    if (level > m_level)
        m_level = level;
    cmdTake->setEnabled(true);
}

void frmGridView::onAddCol() {
    MarkChanged(1);
    QListWidgetItem* item = lstNonVisibleCols->currentItem();
    if (!item || !item->isSelected())
        return;
    // The row is noted before anything moves, because it decides the next selection in the hidden
    // list.
    const int from = lstNonVisibleCols->row(item);
    // The column goes in at the selected visible row and pushes that one down: with row 2
    // selected, the new column becomes row 2 and the old one row 3. With nothing selected it goes
    // to the top.
    const int at = lstVisibleCols->currentItem() && lstVisibleCols->currentItem()->isSelected()
                       ? lstVisibleCols->currentRow()
                       : 0;
    auto* added = new QListWidgetItem(item->text());
    added->setData(ColumnRole, item->data(ColumnRole));
    lstVisibleCols->insertItem(at, added);
    lstVisibleCols->setCurrentItem(added);
    // takeItem hands ownership to the caller, so the item has to be deleted here. Its text and
    // column number were copied into the new item above; the pointer must not be used after this
    // line.
    delete lstNonVisibleCols->takeItem(from);
    if (lstNonVisibleCols->count() > 0)
        lstNonVisibleCols->setCurrentRow(qMin(from, lstNonVisibleCols->count() - 1));
    UpdateColumnButtons();
}

void frmGridView::onRemoveCol() {
    MarkChanged(1);
    QListWidgetItem* item = lstVisibleCols->currentItem();
    if (!item || !item->isSelected())
        return;
    const int from = lstVisibleCols->row(item);
    // Copies the caption and number into the hidden list while the item still exists; it is
    // deleted on the next line. The selection then stays at the same row, or moves to the new last
    // one: removing row 3 of four selects row 2.
    addNonVisible(item->text(), item->data(ColumnRole).toInt(), true);
    delete lstVisibleCols->takeItem(from);
    if (lstVisibleCols->count() > 0)
        lstVisibleCols->setCurrentRow(qMin(from, lstVisibleCols->count() - 1));
    UpdateColumnButtons();
}

void frmGridView::onColUp() {
    MarkChanged(1);
    const int row = lstVisibleCols->currentRow();
    if (row > 0) {
        // The same item is taken out and put back, so its column number travels with it and
        // nothing is deleted. Taking it out shifts the current row, which is why it is made
        // current again afterwards.
        QListWidgetItem* item = lstVisibleCols->takeItem(row);
        lstVisibleCols->insertItem(row - 1, item);
        lstVisibleCols->setCurrentItem(item);
    }
    cmdColUp->setEnabled(lstVisibleCols->currentRow() > 0);
    cmdColDown->setEnabled(true);
}

void frmGridView::onColDown() {
    MarkChanged(1);
    const int row = lstVisibleCols->currentRow();
    if (row >= 0 && row < lstVisibleCols->count() - 1) {
        QListWidgetItem* item = lstVisibleCols->takeItem(row);
        lstVisibleCols->insertItem(row + 1, item);
        lstVisibleCols->setCurrentItem(item);
    }
    cmdColDown->setEnabled(lstVisibleCols->currentRow() < lstVisibleCols->count() - 1);
    cmdColUp->setEnabled(true);
}

void frmGridView::onResetCols() {
    MarkChanged(1);
    // Remembers that the widths are to be reset too. The dialog does not show widths, so
    // SaveLayout could not tell this from the lists.
    m_columnsReset = true;
    ResetColumnLists();
}

void frmGridView::onResetSort() {
    MarkChanged(2);
    if (lstSortCols->count() > 0) {
        lstSortCols->setCurrentRow(-1);
        lstSortCols->clearSelection();
        optSortOrder[0]->setChecked(true);
    }
}

void frmGridView::onTabChanged(int tab) {
    // Everything is disabled first and then only the current tab's controls are enabled. For the
    // filter it is the frames that are switched: Qt keeps a child that was disabled on its own
    // disabled when its frame is enabled again, so a locked field or one with an empty list stays
    // that way.
    for (QWidget* w : std::initializer_list<QWidget*>{
             lstNonVisibleCols, cmdAddCol, cmdRemoveCol, cmdResetCols, lstSortCols, optSortOrder[0],
             optSortOrder[1], cmdResetSort, fraFrame1, fraFrame2, fraFrame3, cmdResetFilter,
             tolFilter})
        w->setEnabled(false);
    if (tab == 0) {
        lstNonVisibleCols->setEnabled(true);
        UpdateColumnButtons();
        cmdResetCols->setEnabled(true);
    } else if (tab == 1) {
        for (QWidget* w : std::initializer_list<QWidget*>{lstSortCols, optSortOrder[0],
                                                          optSortOrder[1], cmdResetSort})
            w->setEnabled(true);
        // Rebuilt on every visit, because the sortable columns follow from the visible list, which
        // may have changed on the first tab.
        LoadSortList();
    } else if (tab == 2) {
        for (QWidget* w : std::initializer_list<QWidget*>{fraFrame1, fraFrame2, fraFrame3,
                                                          cmdResetFilter, tolFilter})
            w->setEnabled(true);
    }
}

// OK, Apply, Cancel ---------------------------------------------------------------------------

void frmGridView::onOK() {
    // The Apply button doubles as the flag for unsaved changes. If the save is refused because a
    // filter check failed, the dialog stays open with the input intact.
    if (cmdTake->isEnabled()) {
        if (!SaveLayout())
            return;
    }
    accept();
}

void frmGridView::onTake() {
    if (SaveLayout())
        cmdTake->setEnabled(false);
}

void frmGridView::onCancel() {
    reject();
}

void frmGridView::reject() {
    // Escape and the window's close button end up here as well as Cancel, since QDialog routes
    // them through reject. With level 0, Customize returns 0 and does not call SetCols.
    m_level = 0;
    QDialog::reject();
}

bool frmGridView::SaveLayout() {
    ScopedWaitCursor wait;
    // Comes before the first write, so a rejected amount or date leaves the columns and the sort
    // unwritten as well.
    if (!FilterChecks())
        return false;
    GridLayoutStore store(*m_registry);
    if (m_columnsReset)
        store.ResetColumnSizes(m_grid->Cols());
    QList<int> hidden;
    QList<int> shown;
    for (int i = 0; i < lstNonVisibleCols->count(); ++i)
        hidden << lstNonVisibleCols->item(i)->data(ColumnRole).toInt();
    // The visible columns are collected from top to bottom; their position in this list is the
    // order that gets stored.
    for (int p = 0; p < lstVisibleCols->count(); ++p)
        shown << lstVisibleCols->item(p)->data(ColumnRole).toInt();
    store.WriteColumns(hidden, shown);
    // The old header mark is removed before the new one is set. When the same column stays sorted
    // and only the direction changes, the reverse order would wipe the new mark.
    const long oldSort = m_gridView->GetSortColumn();
    if (oldSort != -1)
        m_grid->SetHeaderStyle(int(oldSort), QString());
    QListWidgetItem* sortItem = lstSortCols->currentItem();
    // Both the current item and its selected state are checked, because a list widget can have a
    // current item that is not selected.
    if (!sortItem || !sortItem->isSelected()) {
        store.WriteSort(-1, true);
    } else {
        const int c = sortItem->data(ColumnRole).toInt();
        const bool asc = optSortOrder[0]->isChecked();
        store.WriteSort(c, asc);
        m_grid->SetHeaderStyle(c, asc ? QStringLiteral("SortAsc") : QStringLiteral("SortDesc"));
    }
    WriteFilterValues();
    return true;
}

// Filter tab ----------------------------------------------------------------------------------

void frmGridView::InitAccountCombo() {
    ListColumn account;
    account.field = QStringLiteral("USD_AccountNr");
    account.widthTwips = 1500;
    // An IBAN in groups of four; the filter keeps the number as stored (GridLayoutStore).
    account.format = [](JetRecordset& row) {
        // A null account number is formatted as an empty string. The formatting concerns only the
        // display in the list.
        const Variant v = row.Value(QStringLiteral("USD_AccountNr"));
        return modCheck::FormatIBAN(v.isNull() ? QString() : v.toString());
    };
    ListColumn description;
    description.field = QStringLiteral("USD_Description1");
    description.widthTwips = 1500;
    ListColumn bank;
    bank.field = QStringLiteral("BNK_Name");
    bank.widthTwips = 2625;
    bank.format = [](JetRecordset& row) {
        const Variant v = row.Value(QStringLiteral("BNK_Name"));
        return v.isNull() ? GetResText(TxtPost) : v.toString();
    };
    cbosUSD_AccountNr->setColumns({account, description, bank});
    const QString sql = GridLayoutStore::AccountsStatement(m_debShowType);
    // The previous rows are let go before the new query. Without a database the pointer stays null
    // and is passed on like that.
    m_accounts.reset();
    if (clsDatabase* db = modGlobal::Database())
        db->OpenRecordset(m_accounts, sql, 4);
    cbosUSD_AccountNr->setRecordset(m_accounts);
}

// A combo of one text column: the distinct texts of a master-data table.
void frmGridView::initTextCombo(RecordsetComboBox* combo, std::shared_ptr<JetRecordset>& rows,
                                const QString& field, const QString& table) {
    ListColumn text;
    text.field = field;
    text.widthTwips = 2745;
    combo->setColumns({text});
    // rows refers to a member of the dialog, which keeps the recordset alive for as long as the
    // combo uses it. Field and table names are joined into the statement unquoted, so they must be
    // fixed names such as the literals Load passes.
    rows.reset();
    if (clsDatabase* db = modGlobal::Database())
        db->OpenRecordset(rows,
                          QStringLiteral("SELECT DISTINCTROW ") + field + QStringLiteral(" FROM ") +
                              table + u';',
                          4);
    combo->setRecordset(rows);
}

void frmGridView::InitPaymentTypeCombo() {
    ListColumn text;
    text.widthTwips = 2745;
    cbosPAY_Type->setColumns({text});
    // The list is kept because ReadFilter and WriteFilter translate between shown text and stored
    // code with it. The combo rows are built in the same order from the text numbers.
    m_paymentTypes = GridLayoutStore::PaymentTypes(m_debShowType);
    QList<QStringList> rows;
    for (const auto& [number, code] : m_paymentTypes)
        rows << QStringList{GetResText(number)};
    cbosPAY_Type->setRows(rows);
}

void frmGridView::SetAccountComboCaptions() {
    cbosUSD_AccountNr->setColumnCaption(0, GetResText(1052));
    cbosUSD_AccountNr->setColumnCaption(1, GetResText(1066));
    cbosUSD_AccountNr->setColumnCaption(2, GetResText(1054));
    // The rows' "Post" follows the language too.
    cbosUSD_AccountNr->setRecordset(m_accounts);
}

void frmGridView::SetPaymentTypeComboCaption() {
    cbosPAY_Type->setColumnCaption(0, GetResText(1066));
    // The typed or loaded text is saved and put back around the refill. Load sets the captions
    // after the filter values, so the stored payment kind has to survive this call.
    const QString text = cbosPAY_Type->currentText();
    QList<QStringList> rows;
    for (const auto& [number, code] : m_paymentTypes)
        rows << QStringList{GetResText(number)};
    cbosPAY_Type->setRows(rows);
    cbosPAY_Type->setEditText(text);
}

void frmGridView::LoadFilterValues() {
    // Gives ReadFilter a test for whether a combo offers a text. A combo without rows yields an
    // empty function, which ReadFilter takes as a list that holds nothing and blanks the stored
    // value. Loading can therefore change the stored filter, not just read it.
    const auto listed = [](RecordsetComboBox* combo) -> GridLayoutStore::Listed {
        if (combo->Rows() == 0)
            return {};
        return [combo](const QString& text) { return combo->IsListed(text); };
    };
    const GridLayoutStore::FilterFields f =
        GridLayoutStore(*m_registry)
            .ReadFilter(m_paymentTypes, listed(cbosUSD_AccountNr), listed(cbosBOK_Text),
                        listed(cbosSCT_Text));
    cbosUSD_AccountNr->setEditText(f.account);
    txtCRE_Name->setText(f.creditor);
    cbosPAY_Type->setEditText(f.paymentType);
    cbosBOK_Text->setEditText(f.bookingText);
    cbosSCT_Text->setEditText(f.sortCriterion);
    txtPAY_Amount_From->setText(f.amountFrom);
    txtPAY_Amount_To->setText(f.amountTo);
    txtPAY_DueDate_From->setText(f.dateFrom);
    txtPAY_DueDate_To->setText(f.dateTo);
    // A list without rows offers nothing to choose.
    for (auto [combo, label] :
         {std::pair{cbosUSD_AccountNr, lblUSD_AccountNr}, std::pair{cbosBOK_Text, lblBOK_Text},
          std::pair{cbosSCT_Text, lblSCT_Text}})
        if (combo->Rows() == 0) {
            label->setEnabled(false);
            combo->setEnabled(false);
        }

    // Status 0 is a filter that is on, 1 one that is switched off with its values kept and locked.
    // With any other status the button is unavailable but the fields are open, so that the first
    // text typed can bring a filter into being through ActivateFilterButton.
    switch (m_gridView->GetFilterStatus()) {
    case 0:
        btnFilter->setEnabled(true);
        btnFilter->setChecked(true);
        EnableFilterControls();
        break;
    case 1:
        btnFilter->setEnabled(true);
        btnFilter->setChecked(false);
        DisableFilterControls();
        break;
    default:
        btnFilter->setChecked(false);
        btnFilter->setEnabled(false);
        EnableFilterControls();
        break;
    }
}

void frmGridView::EnableFilterControls() {
    // In mode 1 the account and due date controls are left untouched, which keeps the lock that
    // Load put on them.
    if (m_filterMod != 1) {
        const bool accounts = cbosUSD_AccountNr->Rows() > 0;
        lblUSD_AccountNr->setEnabled(accounts);
        cbosUSD_AccountNr->setEnabled(accounts);
        for (QWidget* w : std::initializer_list<QWidget*>{lblPAY_DueDate_From, lblPAY_DueDate_To,
                                                          txtPAY_DueDate_From, txtPAY_DueDate_To,
                                                          cmdCalendarFrom, cmdCalendarTo})
            w->setEnabled(true);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{
             lblCRE_Name, txtCRE_Name, lblPAY_Type, cbosPAY_Type, lblPAY_Amount_From,
             txtPAY_Amount_From, lblPAY_Amount_To, txtPAY_Amount_To})
        w->setEnabled(true);
    // A combo without rows stays locked even when the filter is on, since it has nothing to choose
    // from.
    const bool booking = cbosBOK_Text->Rows() > 0;
    lblBOK_Text->setEnabled(booking);
    cbosBOK_Text->setEnabled(booking);
    const bool criteria = cbosSCT_Text->Rows() > 0;
    lblSCT_Text->setEnabled(criteria);
    cbosSCT_Text->setEnabled(criteria);
}

// Locks the fields but keeps their contents. WriteFilterValues reads the texts whether or not the
// fields are enabled, so a filter that is switched off is still saved with its values.
void frmGridView::DisableFilterControls() {
    for (QWidget* w : std::initializer_list<QWidget*>{
             lblUSD_AccountNr,  cbosUSD_AccountNr, lblCRE_Name,         txtCRE_Name,
             lblBOK_Text,       cbosBOK_Text,      lblPAY_Type,         cbosPAY_Type,
             lblSCT_Text,       cbosSCT_Text,      lblPAY_Amount_From,  txtPAY_Amount_From,
             lblPAY_Amount_To,  txtPAY_Amount_To,  lblPAY_DueDate_From, txtPAY_DueDate_From,
             lblPAY_DueDate_To, txtPAY_DueDate_To, cmdCalendarFrom,     cmdCalendarTo})
        w->setEnabled(false);
}

void frmGridView::ActivateFilterButton() {
    // Acts only while the button is unavailable and then switches the filter on together with
    // enabling it. setChecked does not send triggered, so onFilterButton is not run by this.
    if (!btnFilter->isEnabled()) {
        btnFilter->setEnabled(true);
        btnFilter->setChecked(true);
    }
}

void frmGridView::ClearFilterControls() {
    // Must come first: the checks below skip disabled controls, and a switched-off filter has all
    // of them disabled. What is still disabled afterwards, such as the account and the dates in
    // mode 1, keeps its text.
    EnableFilterControls();
    if (cbosUSD_AccountNr->isEnabled())
        cbosUSD_AccountNr->setEditText(QString());
    txtCRE_Name->clear();
    cbosPAY_Type->setEditText(QString());
    if (cbosBOK_Text->isEnabled())
        cbosBOK_Text->setEditText(QString());
    if (cbosSCT_Text->isEnabled())
        cbosSCT_Text->setEditText(QString());
    txtPAY_Amount_From->clear();
    txtPAY_Amount_To->clear();
    if (txtPAY_DueDate_From->isEnabled())
        txtPAY_DueDate_From->clear();
    if (txtPAY_DueDate_To->isEnabled())
        txtPAY_DueDate_To->clear();
    // With the fields emptied there is no filter to switch, so the button goes back to unavailable
    // until text is entered again.
    btnFilter->setChecked(false);
    btnFilter->setEnabled(false);
}

void frmGridView::onFilterTextChanged(const QString& text) {
    if (m_loading || text.trimmed().isEmpty())
        return;
    MarkChanged(3);
    ActivateFilterButton();
}

void frmGridView::onFilterButton(bool pressed) {
    MarkChanged(3);
    // The argument is the button's new state: true opens the fields, false locks them with their
    // values kept.
    if (pressed)
        EnableFilterControls();
    else
        DisableFilterControls();
}

void frmGridView::onResetFilter() {
    MarkChanged(3);
    ClearFilterControls();
}

void frmGridView::onCalendar(QLineEdit* box) {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    modSystemMetrics::GetWindowRectTwips(box, left, top, right, bottom);
    Quillora::frmCalendar calendar(this);
    // The calendar receives the box's left and bottom edges and its height, in twips, so that it
    // can be placed next to the box. An unchanged text on return counts as no choice and marks
    // nothing.
    const QString picked =
        calendar.Execute(box->text(), float(left), float(bottom), float(bottom - top));
    if (picked != box->text()) {
        box->setText(picked);
        onFilterTextChanged(picked); // a date from the calendar counts as typed
    }
    // Back in the box, the date goes through the normal validation when the focus leaves it.
    box->setFocus();
}

bool frmGridView::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // Selecting is put off until the current event is done; otherwise the mouse press that
        // brought the focus would place the cursor and drop the selection. Naming the box as
        // context cancels the call if the box is destroyed first.
        QTimer::singleShot(0, box, [box] {
            if (!box->text().isEmpty())
                box->selectAll();
        });
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A line edit whose parent is a combo belongs to one of the four lists. Delete and
        // Backspace get the extra clearing there, and the key then carries on to the box because
        // the method does not return true for it.
        if (auto* combo = qobject_cast<QComboBox*>(box->parentWidget())) {
            if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)
                modGridView::ClearOnDeleteOrBackspace(combo, key->key() == Qt::Key_Delete
                                                                 ? modGridView::KeyDelete
                                                                 : modGridView::KeyBack);
        } else if ((box == txtPAY_DueDate_From || box == txtPAY_DueDate_To) &&
                   key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) {
            (box == txtPAY_DueDate_From ? cmdCalendarFrom : cmdCalendarTo)->click();
            // The key is used up here, so the date box does not see it as well. click has no
            // effect on a disabled calendar button, so Alt+Down opens nothing while the filter is
            // locked.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && !box->text().trimmed().isEmpty() &&
               BoxGuard::FocusMoved(static_cast<QFocusEvent*>(event))) {
        if (box == txtPAY_Amount_From || box == txtPAY_Amount_To) {
            box->setText(modCheck::FormatAmount(Variant(box->text())));
        } else if (box == txtPAY_DueDate_From || box == txtPAY_DueDate_To) {
            // When the focus goes to the box's own calendar button, the date is left alone, so
            // that an unfinished entry does not stand in the way of picking one. While the dialog
            // is hidden there is no validation either.
            QWidget* next = QApplication::focusWidget();
            QWidget* own = box == txtPAY_DueDate_From ? cmdCalendarFrom : cmdCalendarTo;
            if (next != own && !isHidden())
                MDateFunctions::ValidateDateText(box);
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool frmGridView::FilterChecks() {
    const auto quoted = [](QLabel* l) { return u'"' + noAccel(l->text()) + u'"'; };
    // The amounts are put into their display form first, since Enter can trigger OK while the
    // cursor is still in a box and no FocusOut has formatted it. The check below then sees the
    // same text the user sees.
    txtPAY_Amount_From->setText(modCheck::FormatAmount(Variant(txtPAY_Amount_From->text())));
    txtPAY_Amount_To->setText(modCheck::FormatAmount(Variant(txtPAY_Amount_To->text())));
    const GridLayoutStore::AmountCheck amounts =
        GridLayoutStore::CheckAmounts(txtPAY_Amount_From->text(), txtPAY_Amount_To->text());
    if (amounts == GridLayoutStore::AmountCheck::FromNotAmount ||
        amounts == GridLayoutStore::AmountCheck::ToNotAmount) {
        MQLGlobal::ShowMessage(GetResText(TitleInvalid), GetResText(MsgAmountWrong),
                               MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
        tabView->setCurrentIndex(2);
        (amounts == GridLayoutStore::AmountCheck::FromNotAmount ? txtPAY_Amount_From
                                                                : txtPAY_Amount_To)
            ->setFocus();
        return false;
    }
    // For example, from 100 and to 50 is refused. The message names the "to" label first and the
    // "from" label second.
    if (amounts == GridLayoutStore::AmountCheck::Reversed) {
        MQLGlobal::ShowMessage(
            GetResText(TitleInvalid),
            modResourceString::GetResTextArgs(
                MsgAmountRange, {{QStringLiteral("%1"), Variant(quoted(lblPAY_Amount_To))},
                                 {QStringLiteral("%2"), Variant(quoted(lblPAY_Amount_From))}}),
            MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
        tabView->setCurrentIndex(2);
        return false;
    }
    // A blank date is allowed and means no limit on that side. The first invalid one stops the
    // check, and with it the save.
    for (QLineEdit* box : {txtPAY_DueDate_From, txtPAY_DueDate_To})
        if (!box->text().trimmed().isEmpty() && !MDateFunctions::ValidateDateText(box))
            return false;
    // Comes after the single checks, so both texts are either blank or valid dates here. If one of
    // them is blank there is nothing to compare and the pair passes.
    if (GridLayoutStore::DatesReversed(txtPAY_DueDate_From->text(), txtPAY_DueDate_To->text())) {
        MQLGlobal::ShowMessage(
            GetResText(TitleInvalid),
            modResourceString::GetResTextArgs(
                MsgDateRange, {{QStringLiteral("%1"), Variant(quoted(lblPAY_DueDate_To))},
                               {QStringLiteral("%2"), Variant(quoted(lblPAY_DueDate_From))}}),
            MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
        tabView->setCurrentIndex(2);
        txtPAY_DueDate_To->setFocus();
        return false;
    }
    return true;
}

void frmGridView::WriteFilterValues() {
    GridLayoutStore::FilterFields f;
    f.account = cbosUSD_AccountNr->currentText();
    f.creditor = txtCRE_Name->text();
    f.paymentType = cbosPAY_Type->currentText();
    f.bookingText = cbosBOK_Text->currentText();
    f.sortCriterion = cbosSCT_Text->currentText();
    f.amountFrom = txtPAY_Amount_From->text();
    f.amountTo = txtPAY_Amount_To->text();
    f.dateFrom = txtPAY_DueDate_From->text();
    f.dateTo = txtPAY_DueDate_To->text();
    // The texts go over as shown; WriteFilter turns them into the stored forms. It gets the same
    // list of payment kinds that filled the combo, so that a text leads back to its own code.
    GridLayoutStore(*m_registry).WriteFilter(f, m_paymentTypes);

    if (btnFilter->isEnabled()) {
        // The status is asked for after the fields have been written. For status 2 the button
        // becomes unavailable, as in LoadFilterValues; otherwise its checked state is stored as 0
        // for on and 1 for off.
        if (m_gridView->GetFilterStatus() == 2) {
            btnFilter->setChecked(false);
            btnFilter->setEnabled(false);
        } else {
            m_gridView->SetFilter(btnFilter->isChecked() ? 0 : 1);
        }
    }
}
