/*
 * Runs the window of an account's ESR credits. Execute opens the accounts, loads the window and
 * waits in an event loop until closeEvent emits closed. A new account, file date or sub-field
 * definition leads to RefreshCreditList, which reads the rows through openCredits and renews
 * commands, totals and booking text. The list, the search and the deletion share m_credits as one
 * cursor, so code reading it sets the position first. An edited booking text is held in the window
 * until CommitBookingText writes it, which must happen before the row or the recordset changes.
 */
#include "FESRManager.h"
#include "ESRCreditEdits.h"
#include "ESRCreditPrint.h"
#include "ESRCreditSums.h"
#include "ESRDownloadSource.h"
#include "ESRReferenceSearch.h"

#include "ESRQueries.h"
#include "FESRDefineRefNr.h"
#include "FESRReadInfo.h"

#include "AppError.h"
#include "CExport.h"
#include "COrvexa.h"
#include "FileDialogFilters.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MDateFunctions.h"
#include "MHelp.h"
#include "MLog.h"
#include "MQLFile.h"
#include "MQLGlobal.h"
#include "MTransmitOrder.h"
#include "RecordsetComboBox.h"
#include "clsDatabase.h"
#include "clsGridView.h"
#include "clsMousePointer.h"
#include "frmAboutBox.h"
#include "frmIoPrint.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modPayDiversFunction.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <unistd.h>

#include <algorithm>
#include <exception>

using modResourceString::GetResText;

// The window's help pages, built into the program.
static void initESRHelp() {
    // The macro declares a function of the global scope, so it has to be used outside any
    // namespace; this small function stands before the unnamed one for that reason.
    Q_INIT_RESOURCE(esr);
}

namespace {

// Turns null by itself when the window is deleted, so Current does not return a dangling pointer
// after Execute has ended.
QPointer<FESRManager> s_current;
// Replacements for the file dialog, the opening of an address and the clock. While one is empty,
// the real one is used.
FESRManager::FileChooser s_fileChooser;
FESRManager::UrlOpener s_urlOpener;
FESRManager::Clock s_clock;

// Fractions of a second count, because the type-ahead measures pauses of less than one second. The
// value starts again at 0 at midnight.
double secondsSinceMidnight() {
    return s_clock ? s_clock() : QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

// Holds the hourglass for the length of a scope, so early returns and exceptions also give the
// pointer back.
struct Busy {
    Busy() { clsMousePointer::Instance().Hourglass(); }
    ~Busy() { clsMousePointer::Instance().Default(); }
};

void openUrl(const QString& url) {
    if (s_urlOpener)
        s_urlOpener(url);
    else
        MTransmitOrder::OpenBankURL(url);
}

} // namespace

// After the swap the parameter holds the former chooser, which is returned so that the caller can
// put it back later. The two setters below work the same way.
FESRManager::FileChooser FESRManager::setFileChooser(FileChooser chooser) {
    std::swap(s_fileChooser, chooser);
    return chooser;
}

FESRManager::UrlOpener FESRManager::setUrlOpener(UrlOpener opener) {
    std::swap(s_urlOpener, opener);
    return opener;
}

FESRManager::Clock FESRManager::setClock(Clock clock) {
    std::swap(s_clock, clock);
    return clock;
}

FESRManager* FESRManager::Current() {
    return s_current.data();
}

// Shows the window as if it were modal and returns when it has been closed. Without an account
// that has an ESR number the user gets a message and no window appears.
void FESRManager::Execute(QWidget* rfrmParentForm) {
    clsMousePointer::Instance().Hourglass();
    auto* window = new FESRManager(rfrmParentForm ? rfrmParentForm->window() : nullptr);
    window->setWindowFlag(Qt::Window, true);
    if (!window->OpenAccounts()) {
        clsMousePointer::Instance().Default();
        MQLGlobal::ShowMessage(GetResText(1546), GetResText(1545), MQLGlobal::vbInformation,
                               MQLGlobal::vbOKOnly);
        delete window;
        return;
    }
    window->Load();
    s_current = window;
    // A place of its own: left to the window system, the keep-on-screen step below would pin
    // it to the screen's corner.
    MQLGlobal::CenterForm(window);
    window->show();
    MQLGlobal::KeepOnScreen(window);
    // The caller's window is locked while this one is open. This one is its child, so it is
    // enabled explicitly afterwards.
    if (rfrmParentForm)
        rfrmParentForm->setEnabled(false);
    window->setEnabled(true);
    clsMousePointer::Instance().Default();
    // The window's own event loop, left when it has closed (no busy waiting).
    QEventLoop loop;
    // The connection has to exist before the loop starts, since closed is what ends it.
    QObject::connect(window, &FESRManager::closed, &loop, &QEventLoop::quit);
    loop.exec();
    if (rfrmParentForm) {
        rfrmParentForm->setEnabled(true);
        rfrmParentForm->activateWindow();
    }
    // The window does not delete itself on closing; it lives until here, after the loop has ended.
    delete window;
}

FESRManager::FESRManager(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FESRManager"));
    // F1 anywhere in the window opens the page its Help button opens.
    setProperty("HelpContextID", qlonglong(HelpContext));
    // A static initializer runs once in the program, however many windows are opened.
    static const bool helpRegistered = [] {
        initESRHelp();
        return true;
    }();
    Q_UNUSED(helpRegistered);
    m_db = modGlobal::Database();
    // The body comes first because buildMenus connects to the grid at once.
    buildBody();
    buildMenus();
}

// Covers a window deleted without having been closed, as in Execute when there are no accounts.
// After closeEvent the flag is set and nothing is done twice.
FESRManager::~FESRManager() {
    if (!m_unloaded)
        Unload();
}

// The entry starts without text. Its object name is the key by which action finds it and
// LoadCaptions gives it its text.
QAction* FESRManager::addEntry(QMenu* menu, const char* name, const std::function<void()>& run) {
    QAction* a = menu->addAction(QString());
    a->setObjectName(QString::fromLatin1(name));
    if (run)
        connect(a, &QAction::triggered, this, run);
    return a;
}

QAction* FESRManager::action(const QString& vstrName) const {
    return findChild<QAction*>(vstrName);
}

void FESRManager::buildMenus() {
    QMenu* file = menuBar()->addMenu(QString());
    file->setObjectName(QStringLiteral("mnuFile"));
    // Goes through the button, so the menu entry and the button share one handler, and a disabled
    // button would block both.
    addEntry(file, "mnuFileDownload", [this] { m_cmdDownload->click(); });
    addEntry(file, "mnuFileOpen", [this] { m_cmdRead->click(); });
    file->addSeparator();
    addEntry(file, "mnuFilePrint", [this] { PrintCredits(); });
    addEntry(file, "mnuFileExport", [this] { StartExportWizard(); });
    file->addSeparator();
    addEntry(file, "mnuFileClose", [this] { close(); });
    QMenu* edit = menuBar()->addMenu(QString());
    edit->setObjectName(QStringLiteral("mnuEdit"));
    addEntry(edit, "mnuEditDelete", [this] { DeleteCredits(); });
    edit->addSeparator();
    QAction* all = addEntry(edit, "mnuEditSelectAll", [this] {
        if (m_view)
            m_view->SelectAll(m_grid, m_credits, false);
    });
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    QMenu* tools = menuBar()->addMenu(QString());
    tools->setObjectName(QStringLiteral("mnuTools"));
    addEntry(tools, "mnuToolsRefNr", [this] { DefineReferenceNumber(); });
    QMenu* help = menuBar()->addMenu(QString());
    help->setObjectName(QStringLiteral("mnuHelp"));
    addEntry(help, "mnuHelpFirstStep",
             [this] { MHelp::ShowHelpContext(this, HelpFirstSteps, QString()); });
    addEntry(help, "mnuHelpTopics", [this] { MHelp::ShowHelpContents(this, QString()); });
    addEntry(help, "mnuHelpTopicsOrvexa", [this] { MHelp::ShowHelpContents(this, QString()); });
    help->addSeparator();
    addEntry(help, "mnuHelpAbout", [this] {
        frmAboutBox about(this);
        about.exec();
    });
    // The Edit menu doubles as the context menu of the list, so its entries are enabled and named
    // in one place. The position arrives in grid coordinates and is mapped from the viewport.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this, edit](const QPoint& at) { edit->popup(m_grid->viewport()->mapToGlobal(at)); });
}

void FESRManager::buildBody() {
    auto* body = new QWidget(this);
    setCentralWidget(body);
    m_lblAccount = new QLabel(body);
    m_accountBox = new RecordsetComboBox(body);
    m_accountBox->setObjectName(QStringLiteral("cbosUserDebitors"));
    m_accountDetail = new QLineEdit(body);
    m_accountDetail->setObjectName(QStringLiteral("txtAccountDetail"));
    m_accountDetail->setReadOnly(true);
    m_lblFileFrom = new QLabel(body);
    m_fileDateBox = new QComboBox(body);
    m_fileDateBox->setObjectName(QStringLiteral("cbosFileDate"));
    // Wide enough for a whole date: the box first shows only the short "all" entry.
    m_fileDateBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_fileDateBox->setMinimumContentsLength(10);
    m_lblBookingText = new QLabel(body);
    m_bookingText = new QLineEdit(body);
    m_bookingText->setObjectName(QStringLiteral("txtBookingtext"));
    m_bookingText->setMaxLength(40);
    m_grid = new ListGrid(body);
    m_grid->setObjectName(QStringLiteral("grdsESR"));
    m_grid->setKeyField(QStringLiteral("ESR_Id"));
    m_grid->setDebitorField(QStringLiteral("ESR_DebitorId"));
    // Rows opened through the grid use the same account, file date and sort as RefreshCreditList,
    // and m_credits follows along.
    m_grid->setOpener([this] { return openCredits(); });
    m_totals = new QTableWidget(0, 4, body);
    m_totals->setObjectName(QStringLiteral("grdsTotals"));
    m_totals->horizontalHeader()->hide();
    m_totals->verticalHeader()->hide();
    m_totals->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_totals->setFocusPolicy(Qt::NoFocus);
    const int rowHeight = m_totals->fontMetrics().height() + 6;
    m_totals->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_totals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_totals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Exactly three rows and the frame above and below: a row height of 20 and a frame of 1 give
    // 62. With the scroll bars off, a fourth row would be cut.
    m_totals->setFixedHeight(3 * rowHeight + 2 * m_totals->frameWidth());
    m_totals->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_cmdDownload = new QPushButton(body);
    m_cmdDownload->setObjectName(QStringLiteral("cmdDownload"));
    m_cmdRead = new QPushButton(body);
    m_cmdRead->setObjectName(QStringLiteral("cmdRead"));
    m_cmdView = new QPushButton(body);
    m_cmdView->setObjectName(QStringLiteral("cmdView"));
    m_cmdHelp = new QPushButton(body);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    m_cmdClose = new QPushButton(body);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* top = new QGridLayout;
    top->addWidget(m_lblAccount, 0, 0);
    top->addWidget(m_accountBox, 0, 1);
    top->addWidget(m_accountDetail, 0, 2);
    top->addWidget(m_lblFileFrom, 0, 3);
    top->addWidget(m_fileDateBox, 0, 4);
    top->addWidget(m_lblBookingText, 1, 0, 1, 2);
    top->addWidget(m_bookingText, 1, 2);
    top->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_cmdDownload, m_cmdRead, m_cmdView, m_cmdHelp})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_cmdClose);
    auto* layout = new QVBoxLayout(body);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_totals);
    layout->addLayout(buttons);
    resize(900, 560);

    connect(m_cmdRead, &QPushButton::clicked, this, [this] { OpenESRFile(QString(), false); });
    connect(m_cmdDownload, &QPushButton::clicked, this, &FESRManager::DownloadESRFiles);
    connect(m_cmdView, &QPushButton::clicked, this, [this] {
        // Rows are read again only after a change of the view, since its sort is part of the
        // query.
        if (m_view && m_view->Customize() != 0) {
            Busy busy;
            RefreshCreditList();
        }
    });
    connect(m_cmdHelp, &QPushButton::clicked, this,
            [this] { MHelp::ShowHelpContext(this, HelpContext, QString()); });
    connect(m_cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // activated fires for a choice by the user and not for setCurrentIndex, so setting the box
    // from code does not start another change of account.
    connect(m_accountBox, qOverload<int>(&QComboBox::activated), this,
            [this](int) { ChooseAccount(m_accountBox->currentText()); });
    connect(m_fileDateBox, qOverload<int>(&QComboBox::activated), this,
            &FESRManager::ChooseFileDate);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FESRManager::currentRowChanged);
    // The filter sees the keys before the grid does, which the type-ahead on the sub-fields needs.
    m_grid->installEventFilter(this);
}

// The comparison with the empty text leaves out accounts whose ESR number is empty or null. A
// recordset at its beginning and its end at once has no rows.
bool FESRManager::OpenAccounts() {
    modPayDiversFunction::CreateDSESRUserDebitors(
        m_accounts, QStringLiteral("ESI_ESRNR>'' AND UserDebitors.USD_ClientId=") +
                        QString::number(modGlobal::CurrentClientId()));
    return m_accounts && !(m_accounts->IsBOF() && m_accounts->IsEOF());
}

// The order follows the dependencies: the account decides the sub-fields, these decide the columns
// and their sort, and the rows are read with the sort and the file date. Captions come last
// because they need the columns and the first entry of the date box.
void FESRManager::Load() {
    if (!m_accounts)
        OpenAccounts();
    QList<ListColumn> accountColumns;
    for (auto [field, width] :
         {std::pair{"USD_AccountNr", 1500}, std::pair{"USD_Description1", 2000},
          std::pair{"Kind", 1800}, std::pair{"ESI_ESRNr", 1500}}) {
        ListColumn c;
        c.name = QString::fromLatin1(field);
        c.field = c.name;
        c.widthTwips = width;
        accountColumns << c;
    }
    m_accountBox->setColumns(accountColumns);
    QList<QStringList> rows;
    if (m_accounts && !(m_accounts->IsBOF() && m_accounts->IsEOF())) {
        for (m_accounts->MoveFirst(); !m_accounts->IsEOF(); m_accounts->MoveNext()) {
            // An account without a bank id is a postal account, and its contract type chooses
            // between the two postal names.
            const bool postal = m_accounts->Value(QStringLiteral("USD_BankId")).isNull();
            const QString kind =
                postal ? GetResText(m_accounts->Value(QStringLiteral("CON_Type")).toString() ==
                                            QLatin1String("LIGHT")
                                        ? 1432
                                        : 1431)
                       : GetResText(1053);
            rows << QStringList{
                modCheck::FormatIBAN(m_accounts->Value(QStringLiteral("USD_AccountNr")).toString()),
                m_accounts->Value(QStringLiteral("USD_Description1")).toString(), kind,
                m_accounts->Value(QStringLiteral("ESI_ESRNr")).toString()};
        }
    }
    m_accountBox->setRows(rows);
    modPayDiversFunction::CreateDSBanks(m_banks, QString(), QString());
    // The loop above left the recordset behind its last row. The account id is therefore read
    // below only if the recordset stands on a row again; otherwise it stays as it was.
    const QString accountNr = modGlobal::SelectLastDebitAccount(m_accounts);
    m_accountBox->setCurrentIndex(m_accountBox->RowOfText(modCheck::FormatIBAN(accountNr)));
    if (m_accounts && !m_accounts->IsEOF() && !m_accounts->IsBOF())
        m_currentDebitorId = long(m_accounts->Value(QStringLiteral("USD_DebitorId")).toLong());
    ShowAccountDetail(accountNr);
    OpenESRInfo();
    // The grid and its layout; the sub-field columns keep what the layout stored.
    m_grid->setColumns(ESRCreditColumns::Columns(&m_fields));
    // Load may run again, and the former view would otherwise live on as a child of the window.
    delete m_view;
    m_view = new clsGridView(this);
    // The layout is kept per window and grid, here under GridView and the name
    // FESRManager.grdsESR, so renaming either object loses the stored layout.
    m_view->Initialize(HKEY_CURRENT_USER,
                       modRegistryApp::GetRegistryRoot() + QStringLiteral("GridView\\") +
                           objectName() + u'.' + m_grid->objectName(),
                       m_grid, 0);
    m_grid->setGridView(m_view);
    for (int n = 0; n < 3; ++n) {
        const int c = ESRCreditColumns::ColField1 + n;
        // A stored sort key of a sub-field column is the account's field, not the text stored.
        m_grid->Column(c).properties->SetSort(m_fields.field[n].SortKey());
    }
    // Filling puts the box back to the entry for all dates, which the query in the next step
    // reads.
    FillFileDates();
    RefreshCreditList();
    LoadCaptions();
}

void FESRManager::LoadCaptions() {
    setWindowTitle(GetResText(123));
    const struct {
        const char* name;
        int16_t id;
    } entries[] = {
        {"mnuFileDownload", 147},  {"mnuFileOpen", 149},         {"mnuFilePrint", 150},
        {"mnuFileExport", 148},    {"mnuFileClose", 146},        {"mnuToolsRefNr", 157},
        {"mnuEditSelectAll", 998}, {"mnuEditDelete", 144},       {"mnuHelpFirstStep", 153},
        {"mnuHelpTopics", 154},    {"mnuHelpTopicsOrvexa", 155}, {"mnuHelpAbout", 152}};
    // Entries are found by object name; a name that is not found is skipped and the others still
    // get their text.
    for (const auto& e : entries)
        if (QAction* a = action(QString::fromLatin1(e.name)))
            a->setText(GetResText(e.id));
    for (auto [name, id] : {std::pair{"mnuFile", 145}, std::pair{"mnuTools", 156},
                            std::pair{"mnuEdit", 143}, std::pair{"mnuHelp", 151}})
        if (QMenu* m = findChild<QMenu*>(QString::fromLatin1(name)))
            m->setTitle(GetResText(int16_t(id)));
    m_cmdView->setText(GetResText(122));
    m_cmdHelp->setText(GetResText(14));
    m_cmdClose->setText(GetResText(12));
    m_cmdDownload->setText(GetResText(120));
    m_cmdRead->setText(GetResText(121));
    m_lblAccount->setText(GetResText(140));
    m_lblFileFrom->setText(GetResText(142));
    m_lblBookingText->setText(GetResText(141));
    const int16_t accountCaptions[] = {1052, 1066, 1054, 1072};
    for (int c = 0; c < 4; ++c)
        m_accountBox->setColumnCaption(c, GetResText(accountCaptions[c]));
    const QStringList captions = ESRCreditColumns::Captions(m_fields);
    for (int c = 0; c < captions.size() && c < m_grid->Cols(); ++c)
        m_grid->listModel()->setHeaderData(c, Qt::Horizontal, captions[c]);
    // The first entry is a caption as well, the one for all dates, and carries no date. It is
    // replaced in place, so the choice in the box is kept.
    if (m_fileDateBox->count() > 0)
        m_fileDateBox->setItemText(0, GetResText(1088));
}

// Looks the account up by its number as stored, without the IBAN groups. The search moves
// m_accounts, and when it fails both results keep what the caller put in. The text is built from
// the back: first a comma and the description, then the bank's name or the postal kind in front,
// such as Bank A, Rent.
void FESRManager::GetAccountDetail(const QString& vstrAccountNr, QString& rstrDescription,
                                   QString& rstrESRNumber) {
    if (!m_accounts)
        return;
    m_accounts->FindFirst(modCheck::SqlEquals(QStringLiteral("USD_AccountNr"), vstrAccountNr));
    if (m_accounts->NoMatch()) {
        MQLGlobal::ShowMessage(QStringLiteral("Internal Error"), QStringLiteral("Wrong AccountNr."),
                               MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
        return;
    }
    const QString description = m_accounts->Value(QStringLiteral("USD_Description1")).toString();
    rstrDescription = description.isEmpty() ? QString() : QStringLiteral(", ") + description;
    rstrESRNumber = m_accounts->Value(QStringLiteral("ESI_ESRNr")).toString();
    const Variant bank = m_accounts->Value(QStringLiteral("USD_BankId"));
    if (bank.isNull()) {
        const bool light =
            m_accounts->Value(QStringLiteral("CON_Type")).toString() == QLatin1String("LIGHT");
        rstrDescription = GetResText(light ? 1432 : 1431) + rstrDescription;
    } else if (m_banks) {
        // A bank that is not found leaves the text with the description alone.
        m_banks->FindFirst(QStringLiteral("BNK_Id = ") + QString::number(bank.toLong()));
        if (!m_banks->NoMatch())
            rstrDescription =
                m_banks->Value(QStringLiteral("BNK_Name")).toString() + rstrDescription;
    }
}

void FESRManager::ShowAccountDetail(const QString& vstrAccountNr) {
    QString description;
    QString esrNumber;
    GetAccountDetail(vstrAccountNr, description, esrNumber);
    m_accountDetail->setText(description + QStringLiteral(", ") + esrNumber);
    // A text longer than the box shows its beginning, the bank's name.
    m_accountDetail->setCursorPosition(0);
}

// Reads the sub-fields of the current account, so m_currentDebitorId must be set before. Columns,
// captions, search and print all use m_fields; if the row cannot be opened, no field is left over
// from the account before.
void FESRManager::OpenESRInfo() {
    Recordset info;
    if (m_db && m_db->OpenRecordset(info,
                                    QStringLiteral("SELECT DISTINCTROW * FROM ESRInfo WHERE "
                                                   "ESI_DebitorId=") +
                                        QString::number(m_currentDebitorId),
                                    4)) {
        m_fields = ESRSubFields::FromRow(info.get());
        info->Close();
    } else {
        m_fields = ESRSubFields();
    }
}

// The entry for all dates has no data and gives an invalid date, which FileDateCriterion turns
// into no condition.
QDate FESRManager::ChosenFileDate() const {
    const QVariant date = m_fileDateBox->currentData();
    return date.isValid() ? date.toDate() : QDate();
}

FESRManager::Recordset FESRManager::openCredits() {
    // Written before the rows are read, so that the new recordset already holds the edited text.
    CommitBookingText();
    if (m_credits)
        m_credits->Close();
    // Stays empty when opening fails, and the other methods take an empty m_credits as no credits.
    m_credits.reset();
    if (m_db) {
        Recordset rs;
        if (m_db->OpenRecordset(
                rs,
                ESRQueries::OpenESRQuery(modGlobal::CurrentClientId(), m_currentDebitorId,
                                         m_view ? m_view->GetSortString() : QString(),
                                         ESRQueries::FileDateCriterion(ChosenFileDate()),
                                         ESRQueries::Credits),
                2))
            m_credits = rs;
        else
            MLog::WriteLog(QStringLiteral("Error in OpenRecordset (ESRPayments). Error #") +
                           QString::number(m_db->LastError()));
    }
    if (m_view)
        m_view->setSngStartKeyPressedTime(-1);
    return m_credits;
}

// Reads the list again and returns to the same credit. The row is remembered by its id because a
// bookmark belongs to the recordset that openCredits closes, so the id has to be read first. An id
// passed in takes precedence over the current row.
void FESRManager::RefreshCreditList(long vlngESRId) {
    long keep = vlngESRId;
    if (m_credits && !keep && m_grid->CurrentRow() >= 0) {
        m_credits->SetBookmark(m_grid->Bookmark());
        keep = long(m_credits->Value(QStringLiteral("ESR_Id")).toLong());
    }
    Recordset rs = openCredits();
    m_grid->SetRedraw(false);
    m_grid->SetRecordset(rs);
    if (rs && keep && !(rs->IsBOF() && rs->IsEOF())) {
        // The credit may be missing from the new rows, for example after a change of account or
        // date; the grid then keeps the row it chose itself.
        rs->FindFirst(QStringLiteral("ESR_Id = ") + QString::number(keep));
        if (!rs->NoMatch())
            m_grid->SetCurrentBookmark(rs->Bookmark());
    }
    m_grid->SetRedraw(true);
    EnableCreditCommands();
    ShowTotals();
    // Called directly because the grid need not report a change when the row index is the same
    // although the credit is another.
    currentRowChanged();
}

void FESRManager::FillFileDates() {
    m_fileDateBox->clear();
    m_fileDateBox->addItem(GetResText(1088));
    if (!m_db)
        return;
    // The distinct file dates of the account's credits, newest first.
    try {
        // The dates arrive as text, of which the first ten characters are the day; a text that
        // does not give a date is left out. After an error the box still offers the entry for all
        // dates.
        for (const QString& text : m_sums.FileDates(
                 m_db->Database()->handle(), modGlobal::CurrentClientId(), m_currentDebitorId)) {
            const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
            if (date.isValid())
                m_fileDateBox->addItem(MDateFunctions::FormatDate(Variant(Variant::naive(date))),
                                       date);
        }
    } catch (const std::exception& e) {
        MLog::WriteLog(QStringLiteral("Error in FillFileDates: ") + QString::fromUtf8(e.what()));
    }
    m_fileDateBox->setCurrentIndex(0);
}

void FESRManager::selectFileDate(const QDate& vdatDate) {
    // A date not in the list gives -1 and falls back to the first entry, all dates.
    const int index = m_fileDateBox->findData(vdatDate);
    m_fileDateBox->setCurrentIndex(index > 0 ? index : 0);
}

void FESRManager::ShowTotals() {
    // Emptied first, so that an account without credits or a failed query shows no totals of the
    // rows before.
    m_totals->setRowCount(0);
    m_esrPlusCosts = Currency();
    const long rows = m_credits ? m_credits->FullRecordCount() : 0;
    if (rows <= 0 || !m_db)
        return;
    // Sums of exact amounts: every value as a whole number of ten-thousandths.
    ESRCreditSums::Sums sums;
    try {
        sums = m_sums.Of(m_db->Database()->handle(), modGlobal::CurrentClientId(),
                         m_currentDebitorId, ChosenFileDate());
    } catch (const std::exception& e) {
        MLog::WriteLog(QStringLiteral("Error in ShowTotals: ") + QString::fromUtf8(e.what()));
        return;
    }
    // The raw value is in ten-thousandths: 125000 stands for 12.50 and is taken over without
    // rounding.
    m_esrPlusCosts = Currency::fromRaw(sums.esrPlus);
    const QList<QStringList> lines = ESRCreditSums::Lines(rows, sums);
    m_totals->setRowCount(3);
    // Relies on Lines giving three lines of four texts. The outer columns hold right-aligned
    // texts.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(lines[r][c]);
            if (c == 0 || c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_totals->setItem(r, c, item);
        }
    }
}

void FESRManager::EnableCreditCommands() {
    const bool enabled = m_credits && m_credits->FullRecordCount() > 0;
    action(QStringLiteral("mnuEditDelete"))->setEnabled(enabled);
    action(QStringLiteral("mnuFilePrint"))->setEnabled(enabled);
    action(QStringLiteral("mnuFileExport"))->setEnabled(enabled);
    m_bookingText->setEnabled(enabled);
    m_lblBookingText->setEnabled(enabled);
    // Without credits the booking text belongs to no row. Clearing the id as well keeps
    // CommitBookingText from writing the emptied box to the former credit.
    if (!enabled) {
        m_bookingText->clear();
        m_bookingId = 0;
        m_bookingStored.clear();
    }
}

void FESRManager::StartExportWizard() {
    // The export reads from the database, so the text still in the box has to be stored first. It
    // gets the same file date and sort as the list.
    CommitBookingText();
    CExport::ExportEsrCredits(this, m_currentDebitorId, ChosenFileDate(),
                              m_view ? m_view->GetSortString() : QString());
}

void FESRManager::currentRowChanged() {
    // The box still holds the text of the row just left, and m_bookingId still names that row;
    // both are overwritten below, so this has to come first.
    CommitBookingText();
    if (!m_credits || m_grid->CurrentRow() < 0) {
        m_bookingId = 0;
        m_bookingStored.clear();
        return;
    }
    // Reading needs the shared cursor on the grid's row. The id, the stored text and the box are
    // then set together, since CommitBookingText compares and writes them as a set.
    m_credits->SetBookmark(m_grid->Bookmark());
    m_bookingId = long(m_credits->Value(QStringLiteral("ESR_Id")).toLong());
    m_bookingStored = m_credits->Value(QStringLiteral("ESR_Comment")).toString();
    m_bookingText->setText(m_bookingStored);
}

// Writes the box to its credit when the text differs from what was read, so calling it often costs
// nothing. After an error m_bookingStored keeps the old text, and the next call tries again as
// long as the id stands.
void FESRManager::CommitBookingText() {
    if (!m_bookingId || !m_db || m_bookingText->text() == m_bookingStored)
        return;
    const long id = m_bookingId;
    const QString text = m_bookingText->text();
    try {
        ESRCreditEdits::SetBookingText(m_db->Database()->handle(), id, text);
    } catch (const std::exception& e) {
        MQLGlobal::ShowMessage(GetResText(1070), QString::fromUtf8(e.what()), MQLGlobal::vbCritical,
                               MQLGlobal::vbOKOnly);
        return;
    }
    m_bookingStored = text;
    // The list shows the stored text once it has been read again.
    if (!m_unloaded)
        QTimer::singleShot(0, this, [this] {
            // Put off to the event loop because the commit is often called in the middle of a row
            // change or a new query. By then the window may be unloaded or the rows gone, hence
            // the second check; a deleted window drops the call altogether.
            if (m_credits && !m_unloaded)
                m_grid->Reopen();
        });
}

void FESRManager::ChooseAccount(const QString& vstrAccountNr) {
    // The pending text belongs to the old account's credit and is written first. Clearing the id
    // then keeps later commits away from that credit while the account changes.
    CommitBookingText();
    m_bookingId = 0;
    // The box shows an IBAN in groups of four; the account is looked up as stored.
    const QString accountNr = modCheck::PlainIBAN(vstrAccountNr);
    // The box shows the chosen account also when the choice comes from elsewhere.
    const int shown = m_accountBox->findText(modCheck::FormatIBAN(accountNr));
    if (shown >= 0 && shown != m_accountBox->currentIndex()) {
        // Only the display is corrected here, so the box's signals are held back.
        const QSignalBlocker quiet(m_accountBox);
        m_accountBox->setCurrentIndex(shown);
    }
    if (m_accounts) {
        m_accounts->FindFirst(modCheck::SqlEquals(QStringLiteral("USD_AccountNr"), accountNr));
        // If the number is not found, the former account stays current and its rows are shown
        // again.
        if (!m_accounts->NoMatch()) {
            modGlobal::RememberDebitAccount(m_accounts);
            m_currentDebitorId = long(m_accounts->Value(QStringLiteral("USD_DebitorId")).toLong());
        }
    }
    ShowAccountDetail(accountNr);
    // The steps build on each other: the sub-fields set the columns and sort, the date list resets
    // the date, and the final query uses both.
    OpenESRInfo();
    ApplyReferenceFields();
    FillFileDates();
    RefreshCreditList();
}

void FESRManager::ChooseFileDate(int vintIndex) {
    CommitBookingText();
    // Needed for a call from code; after a choice by the user the box already stands there.
    m_fileDateBox->setCurrentIndex(vintIndex);
    RefreshCreditList();
}

// Fits the three sub-field columns to m_fields after a change of account or definition. It must
// run before the rows are read, because the sort it sets goes into the query.
void FESRManager::ApplyReferenceFields() {
    if (!m_view)
        return;
    for (int n = 0; n < 3; ++n) {
        const int c = ESRCreditColumns::ColField1 + n;
        const ESRSubField& f = m_fields.field[n];
        if (f.defined()) {
            m_view->SetColVisibility(c, true);
            // A defined field whose column is hidden or has no place is shown and placed in
            // relation to the other sub-field columns. A column already visible keeps the place
            // the user gave it, and an undefined field does not hide its column.
            if (!m_grid->ColumnVisible(c) || m_grid->ColumnDisplayPosition(c) < 0) {
                const int position = ESRCreditColumns::SubFieldPosition(
                    n, m_grid->ColumnDisplayPosition(ESRCreditColumns::ColField1),
                    m_grid->ColumnDisplayPosition(ESRCreditColumns::ColField2));
                m_grid->SetColumnVisible(c, true);
                m_view->ColMove(c, position);
                m_view->SetCols();
            }
        }
        // Set for undefined fields too, so that no sort by the former account's positions remains.
        // The grid column and the view each hold a copy, and both have to agree.
        m_grid->Column(c).properties->SetSort(f.SortKey());
        m_view->SetSortString(c, f.SortKey());
    }
    const QStringList captions = ESRCreditColumns::Captions(m_fields);
    for (int c = ESRCreditColumns::ColField1; c <= ESRCreditColumns::ColField3; ++c)
        m_grid->listModel()->setHeaderData(c, Qt::Horizontal, captions[c]);
}

void FESRManager::DefineReferenceNumber() {
    if (!m_db)
        return;
    FESRDefineRefNr dialog(*m_db, this);
    // After Cancel nothing has changed and the list is left alone.
    if (dialog.Execute(m_currentDebitorId)) {
        OpenESRInfo();
        ApplyReferenceFields();
        RefreshCreditList();
    }
}

// Reads one credit file into the current account; an empty name asks the user for it. False means
// no file was chosen, it could not be opened or the reading was aborted, and DownloadESRFiles then
// skips the files that remain.
bool FESRManager::OpenESRFile(const QString& vstrFileName, bool vblnMultiFiles) {
    QString fileName = vstrFileName;
    if (fileName.isEmpty()) {
        QString folder;
        try {
            modRegistryApp::GetRegString(QStringLiteral("ESR"), QStringLiteral("FilePath"), folder);
        } catch (const AppError&) {
            folder.clear(); // no folder remembered yet
        }
        // Without a remembered folder the dialog starts in the program's own data folder.
        if (folder.isEmpty())
            folder = modGlobal::GetDTADirectory();
        if (s_fileChooser) {
            fileName = s_fileChooser(folder);
        } else {
            const QString filter =
                FileDialogNameFilters(GetResText(1090)).join(QStringLiteral(";;"));
            fileName = QFileDialog::getOpenFileName(this, QString(), folder, filter);
        }
        if (fileName.isEmpty())
            return false;
        try {
            // Stored with a closing slash, so /data/esr/a.txt leaves /data/esr/ for the next time.
            modRegistryApp::SetRegString(QStringLiteral("ESR"), QStringLiteral("FilePath"),
                                         QFileInfo(fileName).absolutePath() + u'/');
        } catch (const AppError&) {
            // The folder is only a convenience for the next time.
        }
    }
    // Only a regular file: a pipe or a device would hold the window until written to.
    QFile file;
    MQLFile::PathKind kind = MQLFile::PathKind::Unknown;
    // The line below uses errno, so no other call may come between the two.
    const int descriptor = MQLFile::OpenRegularFile(fileName, &kind);
    // Why, when the reason is known (a folder, a FIFO, no such file, no permission).
    const QString why = descriptor < 0 ? MQLFile::OpenRefusalText(fileName, kind, errno) : QString();
    // On success the file object owns the descriptor and closes it. If it refuses, the descriptor
    // is still open and is closed here by hand; a negative one was never opened.
    if (descriptor < 0 ||
        !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (descriptor >= 0)
            ::close(descriptor);
        MQLGlobal::ShowMessage(GetResText(1070), why.isEmpty() ? GetResText(1547) : why,
                               MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        return false;
    }
    CommitBookingText();
    bool aborted = false;
    QDateTime date;
    {
        // The block ends the reader before the lists are filled again.
        FESRReadInfo reader(*m_db, this);
        date = reader.Execute(&file, m_currentDebitorId, vblnMultiFiles, aborted);
    }
    // The zero date stands for no file date to show. Any other date is selected after the list of
    // dates has been renewed, even if the reading was aborted later, so that rows already stored
    // appear.
    if (date != Variant::zeroDate()) {
        FillFileDates();
        selectFileDate(date.date());
        RefreshCreditList();
    }
    return !aborted;
}

void FESRManager::DownloadESRFiles() {
    Busy busy;
    if (!m_accounts)
        return;
    COrvexa* host = modGlobal::Orvexa();
    // This also leaves m_accounts on the current account, which the reading of the account number
    // below relies on.
    const ESRDownloadSource::Source source =
        ESRDownloadSource::Of(*m_db, m_accounts, m_banks, m_currentDebitorId, host);
    if (source.kind == ESRDownloadSource::Source::Kind::Page)
        openUrl(source.url);
    if (source.kind != ESRDownloadSource::Source::Kind::Connector)
        return;
    // The text works in both directions: it hands over the account number and comes back as a list
    // of files separated by commas. The connector kind arises only with a host, so host is not
    // null here.
    QString files = m_accounts->Value(QStringLiteral("USD_AccountNr")).toString();
    if (host->ESRDownload(source.institute, files) != 1 || files.trimmed().isEmpty())
        return;
    // For a list such as a.esr, b.esr the files are read one after the other, the blank being
    // trimmed. The first that is not completed ends the run, and those already read stay.
    for (const QString& item : files.split(u',')) {
        if (!OpenESRFile(item.trimmed(), true))
            break;
    }
}

void FESRManager::DeleteCredits() {
    const QList<QByteArray> selected = m_grid->SelBookmarks();
    const int n = int(selected.size());
    // One selected credit has a text of its own; from two on the number is put into the question.
    const QString prompt =
        n < 2 ? GetResText(1544)
              : modResourceString::GetResTextArgs(1543, {{QStringLiteral("%1"), Variant(n)}});
    if (MQLGlobal::ShowMessage(GetResText(1089), prompt, MQLGlobal::vbQuestion,
                               MQLGlobal::vbYesNo) != MQLGlobal::vbYes)
        return;
    // Written before the deletion, and the id is cleared so that no later commit addresses a
    // credit that no longer exists.
    CommitBookingText();
    m_bookingId = 0;
    QList<long long> ids;
    // The ids are collected before anything is deleted, since a bookmark is of use only with the
    // open recordset. Reading them moves the shared cursor; RefreshCreditList sets it again after
    // the deletion.
    for (const QByteArray& bookmark : selected) {
        m_credits->SetBookmark(bookmark);
        ids << m_credits->Value(QStringLiteral("ESR_Id")).toLong();
    }
    // The credits and the fee rows left without credit go together or not at all.
    QString error;
    if (!ESRCreditEdits::DeleteCredits(*m_db, ids, error)) {
        MLog::WriteLog(QStringLiteral("Error deleting ESR credits: ") + error);
        MQLGlobal::ShowMessage(GetResText(1070), GetResText(1787) + u'\n' + error,
                               MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
        return;
    }
    Busy busy;
    // Remembered because filling the list goes back to all dates. If the deletion removed the last
    // credit of that date, selectFileDate stays on all dates.
    const QDate chosen = ChosenFileDate();
    FillFileDates();
    if (chosen.isValid())
        selectFileDate(chosen);
    RefreshCreditList();
}

// Prints from a recordset of its own, so the cursor of the list does not move. Unlike the list it
// includes the fee rows, with the same date and sort. A file name sends the output to a PDF.
void FESRManager::PrintCredits(const QString& vstrPdfFile) {
    if (!m_db)
        return;
    CommitBookingText();
    Recordset rows;
    if (!m_db->OpenRecordset(
            rows,
            ESRQueries::OpenESRQuery(modGlobal::CurrentClientId(), m_currentDebitorId,
                                     m_view ? m_view->GetSortString() : QString(),
                                     ESRQueries::FileDateCriterion(ChosenFileDate()),
                                     ESRQueries::AllRows),
            2))
        return;
    frmIoPrint print(m_db->Database(), this);
    print.SetSrcRecordset(rows);
    print.SetOnlySelected(false);
    print.SetPrintTable(QStringLiteral("ESRAvis"));
    print.SetOwner(this);
    if (!vstrPdfFile.isEmpty())
        print.SetPdfOutput(vstrPdfFile);
    ESRCreditPrint::Heading heading;
    // The box shows the IBAN in groups, while the lookup needs it as stored; the heading itself
    // keeps the grouped form.
    GetAccountDetail(modCheck::PlainIBAN(m_accountBox->currentText()), heading.bankPost,
                     heading.esrNumber);
    heading.accountNr = m_accountBox->currentText();
    heading.fileDate = m_fileDateBox->currentText();
    ESRCreditPrint::SetReportVars(print.Formulas(), heading, m_fields);
    print.Execute(frmIoPrint::kFlagNoSelection);
    rows->Close();
}

void FESRManager::CopyRecordExtended(PrintTableRows& rdsDest) {
    ESRCreditPrint::CopyRecordExtended(rdsDest, m_fields);
}

// Takes over typing in the list while it is sorted by one of the three sub-fields. Only single
// printable characters without Ctrl or Alt count, so shortcuts and arrow keys go on to the grid.
bool FESRManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress && m_view) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const long column = m_view->GetSortColumn();
        if (text.size() == 1 && text.at(0).isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            column >= ESRCreditColumns::ColField1 && column <= ESRCreditColumns::ColField3) {
            // The search counts the fields from 1, the array from 0: the first sub-field column
            // gives n = 1 and field[0].
            const int n = int(column - ESRCreditColumns::ColField1) + 1;
            if (m_fields.field[n - 1].defined())
                SearchReferenceField(text.at(0).unicode(), n);
            // The key is used up even when the field is undefined or finds nothing, so the grid
            // does not act on it as well.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Moves the selection to a credit whose sub-field starts with the typed text. A quick sequence of
// keys narrows the search, while a single key after a pause can step to the next row.
void FESRManager::SearchReferenceField(int vintKeyAscii, int n) {
    if (!m_credits || m_grid->Rows() == 0 || n < 1 || n > 3)
        return;
    const ESRSubField& field = m_fields.field[n - 1];
    const QChar ch = QChar(vintKeyAscii).toUpper();
    if (!ESRReferenceSearch::Takes(ch))
        return;
    Busy busy;
    // Extend needs the time of the key before, so the new time is stored only afterwards.
    m_searchText = ESRReferenceSearch::Extend(m_searchText, ch, secondsSinceMidnight(),
                                              m_view->sngStartKeyPressedTime());
    m_view->setSngStartKeyPressedTime(float(secondsSinceMidnight()));
    const int row = m_grid->CurrentRow();
    // Moves the shared cursor to the given row and returns its sub-field, trimmed as in Criterion
    // so that both compare the same text.
    auto valueAt = [&](int r) {
        m_credits->SetBookmark(m_grid->listModel()->bookmark(r));
        return field.Cut(m_credits->Value(QStringLiteral("ESR_ReferenceNr")).toString()).trimmed();
    };
    if (row >= 0) {
        // Takes refuses the blank key, so a blank inside a value enters the text here, taken from
        // the current row.
        m_searchText = ESRReferenceSearch::WithBlankOf(m_searchText, valueAt(row));
        // The same first character again steps to the next row that starts with it.
        if (row + 1 < m_grid->Rows() && m_searchText.size() <= 1) {
            // With A typed, a second A after one second starts the text again as A, and the next
            // row is taken if it begins with A. Within 0.8 seconds the text becomes AA and the
            // search below runs instead.
            const QString next = valueAt(row + 1);
            if (!next.isEmpty() && next.at(0).toUpper() == ch) {
                m_grid->SelBookmarksRemoveAll();
                m_grid->SetCurrentRow(row + 1);
                m_grid->SelBookmarksAdd(m_grid->Bookmark());
                return;
            }
        }
    }
    m_credits->FindFirst(ESRReferenceSearch::Criterion(field, m_searchText));
    if (!m_credits->NoMatch()) {
        // Fetched before the grid is touched, because changing the current row calls
        // currentRowChanged, which moves m_credits.
        const QByteArray bookmark = m_credits->Bookmark();
        m_grid->SelBookmarksRemoveAll();
        m_grid->SetCurrentBookmark(bookmark);
        m_grid->SelBookmarksAdd(bookmark);
    }
}

void FESRManager::keyPressEvent(QKeyEvent* event) {
    // While the account list is open, Escape is left to close that list and not the window.
    if (event->key() == Qt::Key_Escape && !m_accountBox->isDroppedDown()) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void FESRManager::Unload() {
    // Comes before the flag and before the recordsets close, as the text may still have to be
    // stored. A new reading of the list queued by it finds the flag set and does nothing.
    CommitBookingText();
    m_unloaded = true;
    if (m_banks)
        m_banks->Close();
    m_banks.reset();
    // The grid lets go of the rows before they are closed, so it does not read from a closed
    // recordset.
    m_grid->SetRecordset(nullptr);
    if (m_credits)
        m_credits->Close();
    m_credits.reset();
    if (m_view)
        m_view->SetColsSize();
    if (m_accounts)
        m_accounts->Close();
    m_accounts.reset();
}

void FESRManager::closeEvent(QCloseEvent* event) {
    // The flag keeps a second close from unloading again.
    if (!m_unloaded) {
        Busy busy;
        Unload();
    }
    event->accept();
    // Ends the event loop in Execute, which then deletes the window, so all cleaning up has to be
    // done before.
    emit closed();
}
