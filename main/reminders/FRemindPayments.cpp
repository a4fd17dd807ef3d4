/*
 * Shows the payments that fall due within the reminder days in three grids and leads on to
 * dispatching or preparing them. Execute opens the due payments, lets PaymentReminder decide
 * whether the dialog appears, and calls Load, which gives each grid a clsGridView before binding
 * it, because openTab takes its sort text from that view. The option buttons and the view dialog
 * lead back to RebindReminderGrid, which renews a tab's recordset in m_tabRs. Closing goes through
 * done to FormUnload, which reads the day to remember while m_due is still open; Execute opens a
 * chosen work window only after m_due is closed.
 */
#include "FRemindPayments.h"

#include "AppError.h"
#include "CGridViewProperties.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MDateFunctions.h"
#include "MHelp.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "PaymentCells.h"
#include "RegistryHive.h"
#include "clsDatabase.h"
#include "clsGridView.h"
#include "clsMousePointer.h"
#include "frmDebitorUsers.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modGlobalPayments.h"
#include "modGlobalWindows.h"
#include "modPayDiversFunction.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

using modResourceString::GetResText;

namespace {

// Registry section and value names. Execute reads kLastDate and FormUnload writes it, so both have
// to keep using the same name or the remembered day is lost.
const QString kOptions = QStringLiteral("Options");
const QString kLastDate = QStringLiteral("RemindPaymentsLastDate");
const QString kShowAlways = QStringLiteral("RemindPaymentsShowAlways");
constexpr long kHelpContext = 248;

// Object names of the grids by tab index. InitReminderGrid builds them into the registry path of
// each grid view, so renaming one points its view at a different key.
const char* const kGridNames[] = {"grdsPAYEntered", "grdsPAYMissing", "grdsPAYReady"};
const int16_t kTabCaptions[] = {222, 644, 224};
// Matched by index alone with the columns that reminderColumns appends; a column inserted or moved
// there needs the same change here, or headings end up over the wrong data.
const int16_t kColumnCaptions[] = {971, 970, 973, 962, 974, 963, 966, 979, 981, 969, 982, 983, 972};

// Ties the busy pointer to a scope, so that an early return or an exception restores the default
// pointer too.
struct Hourglass {
    Hourglass() { clsMousePointer::Instance().Hourglass(); }
    ~Hourglass() { clsMousePointer::Instance().Default(); }
};

// A null column becomes an empty text, so the cell formatters can join fields without testing each
// one.
QString field(JetRecordset& row, const char* name) {
    const Variant v = row.Value(QString::fromLatin1(name));
    return v.isNull() ? QString() : v.toString();
}

// A missing value and a failed read both give nullopt. The callers treat that as the case in which
// the reminder appears, so a registry problem never silences it.
std::optional<qint32> readOption(const QString& name) {
    qint32 value = 0;
    try {
        if (modRegistryApp::GetRegLong(kOptions, name, value))
            return value;
    } catch (const AppError&) {
    }
    return std::nullopt;
}

ListColumn column(const char* name, int width, bool visible, const QString& sort,
                  std::function<QString(JetRecordset&)> format,
                  Qt::Alignment align = Qt::AlignLeft) {
    ListColumn c;
    c.name = QString::fromLatin1(name);
    c.widthTwips = width;
    c.visible = visible;
    c.alignment = align | Qt::AlignVCenter;
    c.sortText = sort;
    c.format = std::move(format);
    return c;
}

// Used for columns whose cell text is chosen from several fields and so cannot be sorted by one
// field name. The expression ends in the @@ORDER_BY@@ mark.
std::shared_ptr<CGridViewProperties> tag(const char* fieldName, const char* sort) {
    auto p = std::make_shared<CGridViewProperties>();
    p->SetFieldName(QString::fromLatin1(fieldName));
    p->SetSort(QString::fromLatin1(sort) + QStringLiteral("@@ORDER_BY@@"));
    return p;
}

// The thirteen columns every reminder list has, in design order.
QList<ListColumn> reminderColumns() {
    QList<ListColumn> c;
    c << column("PAY_BeneficiaryName", 2000, true, QString(),
                [](JetRecordset& r) { return field(r, "PAY_BeneficiaryName"); });
    // Sorts by the creditor's name where the payment has no beneficiary line of its own: a blank
    // PAY_Beneficiary1 is ordered under CRE_Name, a filled one under its own text.
    c.last().properties =
        tag("PAY_BeneficiaryName", "IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, PAY_Beneficiary1) ");
    c << column("PAY_BeneficiaryCity", 2000, true, QString(),
                [](JetRecordset& r) { return PaymentCells::BeneficiaryZipCity(r); });
    c.last().properties =
        tag("PAY_BeneficiaryCity", "IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, PAY_Beneficiary2) ");
    // The payment's own currency for both kinds of debit account, never the recipient's.
    c << column("PAY_CurrencyCode", 800, true, QStringLiteral("CTY_CurrencyCode, PAY_CurrencyCode"),
                [](JetRecordset& r) {
                    // The franc flag wins over the stored code, so a payment marked as a franc
                    // amount shows CHF whatever PAY_CurrencyCode holds.
                    if (r.Value(QStringLiteral("PAY_AmountInCHF")).toBool())
                        return QStringLiteral("CHF");
                    return field(r, "PAY_CurrencyCode");
                });
    c << column(
        "PAY_AmountCHF", 2000, true, QString(),
        [](JetRecordset& r) { return PaymentCells::Amount(r); }, Qt::AlignRight);
    // Compares the bare numbers without conversion: 100 in francs and 200 in a foreign currency
    // are ordered as 100 and 200.
    c.last().properties =
        tag("PAY_AmountCHF", "IIF(PAY_AmountInCHF, PAY_AmountCHF, PAY_AmountFC) ");
    c << column("PAY_DueDate", 1000, true, QStringLiteral("PAY_DueDate"), [](JetRecordset& r) {
        return MDateFunctions::FormatDate(r.Value(QStringLiteral("PAY_DueDate")));
    });
    c.last().field = QStringLiteral("PAY_DueDate");
    c << column("BNK_Name", 2500, true, QStringLiteral("Banks.BNK_Name, Banks.BNK_Address1"),
                [](JetRecordset& r) {
                    // A postal payment shows a fixed text instead of a bank, while the column's
                    // sort still goes by the bank's name and address.
                    if (PaymentCells::IsPostal(r))
                        return GetResText(1385);
                    return field(r, "BNK_Name") + u' ' + field(r, "BNK_Address1");
                });
    c << column("BOK_Text", 2500, false, QStringLiteral("BOK_Text"),
                [](JetRecordset& r) { return field(r, "BOK_Text"); });
    c << column("SCT_Text", 2500, false, QStringLiteral("SCT_Text"),
                [](JetRecordset& r) { return field(r, "SCT_Text"); });
    c << column("PAY_Type", 1000, false, QStringLiteral("PAY_Type"), [](JetRecordset& r) {
        const Variant type = r.Value(QStringLiteral("PAY_Type"));
        return type.isNull() ? QString() : PaymentCells::PaymentTypeText(long(type.toLong()));
    });
    c << column("CRE_AccountNr", 1500, false,
                QStringLiteral("CRE_PostAccountNr, CRE_BankAccountNr"),
                [](JetRecordset& r) { return PaymentCells::CreditorAccountNr(r); });
    c << column("USD_AccountNr", 1500, false, QStringLiteral("USD_AccountNr"),
                PaymentCells::DebitAccountNr);
    c << column("USD_Description1", 1500, false, QStringLiteral("USD_Description1"),
                [](JetRecordset& r) { return field(r, "USD_Description1"); });
    c << column("CTY_Name", 1500, false, QStringLiteral("CTY_Name"), [](JetRecordset& r) {
        // The country lookup wants a shared pointer, but the row is only borrowed here. The empty
        // deleter keeps the alias from destroying it, and the alias is valid only for the duration
        // of this call.
        std::shared_ptr<JetRecordset> alias(&r, [](JetRecordset*) {});
        return modGlobal::GetPaymentCountryName(alias);
    });
    // Captions before the grid takes the columns, so that each is wide enough for its own.
    for (int i = 0; i < int(c.size()) && i < int(std::size(kColumnCaptions)); ++i)
        c[i].caption = GetResText(kColumnCaptions[i]);
    return c;
}

// Both ends have to be reported at once for the result to be empty; BOF or EOF alone only means
// that the position has run past one end.
bool hasRows(const std::shared_ptr<JetRecordset>& rs) {
    return rs && rs->IsOpen() && !(rs->IsBOF() && rs->IsEOF());
}

// Takes the pointer by reference and clears it even when Close throws, so that afterwards a null
// pointer reliably means there is nothing open. Other holders of the same recordset keep their
// pointer to the closed object.
void closeQuietly(std::shared_ptr<JetRecordset>& rs) {
    if (!rs)
        return;
    try {
        rs->Close();
    } catch (const std::exception&) {
    }
    rs.reset();
}

} // namespace

FRemindPayments::FRemindPayments(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRemindPayments"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setProperty("HelpContextID", qlonglong(kHelpContext));
    buildControls();
}

FRemindPayments::~FRemindPayments() {
    // Covers a window that was loaded but never closed through done; otherwise this call returns
    // at once. It comes before m_due is closed because it still reads the newest due date from it.
    FormUnload();
    closeQuietly(m_due);
}

// A twip is 1/1440 inch. At 96 dpi 120 twips become 8 pixels and the width of 8475 becomes 565;
// adding 0.5 rounds to the nearest pixel instead of cutting off.
int FRemindPayments::tw(int twips) const {
    return int(twips * logicalDpiX() / 1440.0 + 0.5);
}

void FRemindPayments::buildControls() {
    setFixedSize(tw(8475), tw(5625));
    const auto at = [this](QWidget* w, int l, int t, int width, int height) {
        w->setGeometry(tw(l), tw(t), tw(width), tw(height));
    };
    m_fraPayments = new QGroupBox(this);
    m_fraPayments->setObjectName(QStringLiteral("fraPayments"));
    at(m_fraPayments, 120, 0, 8175, 4215);
    m_optAll = new QRadioButton(m_fraPayments);
    m_optAll->setObjectName(QStringLiteral("optPayAll"));
    at(m_optAll, 120, 180, 885, 255);
    m_optBank = new QRadioButton(m_fraPayments);
    m_optBank->setObjectName(QStringLiteral("optPayBank"));
    at(m_optBank, 1080, 180, 855, 255);
    m_optPost = new QRadioButton(m_fraPayments);
    m_optPost->setObjectName(QStringLiteral("optPayPost"));
    at(m_optPost, 2040, 180, 1035, 255);
    m_optAll->setChecked(true);
    m_tabs = new QTabWidget(m_fraPayments);
    m_tabs->setObjectName(QStringLiteral("tabsPay"));
    at(m_tabs, 120, 480, 7935, 3615);
    // The tab index links everything that belongs together: page, grid, view and recordset share
    // it, and the payment state in the query is the index plus one.
    for (int tab = 0; tab < 3; ++tab) {
        auto* page = new QWidget;
        m_tabs->addTab(page, QString());
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(tw(60), tw(60), tw(60), tw(60));
        m_grids[tab] = new ListGrid(page);
        pageLayout->addWidget(m_grids[tab]);
        m_grids[tab]->setObjectName(QString::fromLatin1(kGridNames[tab]));
        m_grids[tab]->setKeyField(QStringLiteral("PAY_Id"));
        m_grids[tab]->installEventFilter(this);
    }
    m_fraDued = new QGroupBox(this);
    m_fraDued->setObjectName(QStringLiteral("fraPaymentsDued"));
    QFont bold = m_fraDued->font();
    bold.setBold(true);
    m_fraDued->setFont(bold);
    at(m_fraDued, 120, 4380, 8175, 675);
    m_txtTotal = new QLineEdit(m_fraDued);
    m_txtTotal->setObjectName(QStringLiteral("txtPAYTotal"));
    m_txtTotal->setReadOnly(true);
    QFont normal = m_txtTotal->font();
    normal.setBold(false);
    m_txtTotal->setFont(normal);
    at(m_txtTotal, 120, 270, 7935, 285);
    // Each entry holds the address of a member pointer, so the loop below can create the button
    // and store it in the right member.
    const struct {
        QPushButton** button;
        const char* name;
        int left;
        int width;
    } buttons[] = {{&m_cmdOrders, "cmdOrders", 120, 1575},
                   {&m_cmdPrepare, "cmdPreparePayments", 1800, 1575},
                   {&m_cmdView, "cmdView", 3780, 1335},
                   {&m_cmdHelp, "cmdHelp", 5220, 1335},
                   {&m_cmdClose, "cmdClose", 6960, 1335}};
    for (const auto& b : buttons) {
        *b.button = new QPushButton(this);
        (*b.button)->setObjectName(QString::fromLatin1(b.name));
        (*b.button)->setAutoDefault(false);
        at(*b.button, b.left, 5160, b.width, 375);
    }
    // The result has to be set before done is called, because Execute looks at m_result as soon as
    // exec returns.
    connect(m_cmdOrders, &QPushButton::clicked, this, [this] {
        m_result = 3;
        done(QDialog::Accepted);
    });
    connect(m_cmdPrepare, &QPushButton::clicked, this, [this] {
        m_result = 2;
        done(QDialog::Accepted);
    });
    // Only a nonzero answer from the dialog reopens the list, since the sort text taken from the
    // view may then have changed.
    connect(m_cmdView, &QPushButton::clicked, this, [this] {
        const int tab = currentTab();
        if (m_views[tab] && m_views[tab]->Customize() != 0) {
            Hourglass busy;
            RebindReminderGrid(tab);
        }
    });
    connect(m_cmdHelp, &QPushButton::clicked, this,
            [this] { MHelp::ShowHelpContext(this, kHelpContext, QString()); });
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // The signal clicked comes from the user's choice and not from setChecked, so preselecting a
    // button in code does not start a query.
    for (QRadioButton* option : {m_optAll, m_optBank, m_optPost})
        connect(option, &QRadioButton::clicked, this, [this] { RebindAllReminderGrids(); });
}

void FRemindPayments::Execute(bool vblnFirstActivation, QWidget* rfrmForm) {
    // The query runs for both uses. At start-up its rows feed the dialog; on a later activation
    // only their presence matters, for the status-bar panel. The descending order puts the newest
    // due date on the first row.
    Recordset due;
    PaymentReminder::OpenDuePayments(due, QStringLiteral("PAY_DueDate DESC"), 0,
                                     PaymentReminder::DebitKind::All);
    if (!due) {
        // Without the due payments there is nothing to decide; the panel keeps its state.
        clsDatabase* db = modGlobal::Database();
        MLog::WriteLog(QStringLiteral("Error in OpenRecordset(PaymentReminder). Error #") +
                       QString::number(db ? db->LastError() : 0));
        return;
    }
    const bool rows = hasRows(due);
    if (rows && vblnFirstActivation) {
        // A day never stored or not readable counts as 0, and for 0 ShouldRemind always says yes.
        const qint32 last = readOption(kLastDate).value_or(0);
        due->MoveFirst();
        const QDateTime newest = due->Value(QStringLiteral("PAY_DueDate")).toDate();
        if (PaymentReminder::ShouldRemind(newest, last)) {
            due->MoveLast();
            due->MoveFirst();
            Load(due);
            exec();
            // Both references are dropped before the work window opens, so the reminder does not
            // hold its recordset while that window is in use. With result 0 the code falls through
            // to the common closing below.
            if (m_result != 0) {
                closeQuietly(m_due);
                due.reset();
                modGlobal::ShowWorkWindow(m_result);
                return;
            }
        }
    } else if (!vblnFirstActivation && rfrmForm) {
        if (auto* bar = rfrmForm->findChild<QStatusBar*>(QStringLiteral("stbStatusBar")))
            if (auto* panel = bar->findChild<QWidget*>(QStringLiteral("PaymentReminder")))
                panel->setVisible(rows);
    }
    // After a dialog without a chosen command m_due and due are the same recordset. The second
    // close then meets one already closed, which closeQuietly tolerates; if the dialog was not
    // shown, m_due is null and only due is closed.
    if (m_due == due)
        closeQuietly(m_due);
    closeQuietly(due);
}

// Resets the state left by an earlier showing, above all m_unloaded, without which FormUnload
// would skip its work. The grids are initialized before they are bound, and the captions come
// after both.
void FRemindPayments::Load(Recordset& rdsDue) {
    m_due = rdsDue;
    m_result = 0;
    m_firstActivation = true;
    m_unloaded = false;
    m_withUser = modGlobal::CurrentUserId() != 0;
    if (!m_withUser) {
        // The released payments alone, without tabs and without the signature button.
        ListGrid* ready = m_grids[2];
        // Changing the parent hides a widget in Qt, hence the explicit show. The geometry of the
        // tabs can be taken over unchanged because the grid now has the same parent as they do.
        ready->setParent(m_fraPayments);
        ready->setGeometry(m_tabs->geometry());
        ready->show();
        m_tabs->hide();
        m_tabs->setCurrentIndex(2);
        m_cmdPrepare->hide();
    }
    for (int grid = 1; grid <= 3; ++grid)
        InitReminderGrid(grid);
    if (m_withUser) {
        for (int tab = 0; tab < 3; ++tab)
            RebindReminderGrid(tab);
        // Tab 2 holds state 3, the released payments; with none of them there is nothing to
        // dispatch. The test needs the recordset opened by the loop before it.
        if (!hasRows(m_tabRs[2]))
            m_cmdOrders->setEnabled(false);
    } else {
        RebindReminderGrid(2);
    }
    m_txtTotal->setText(modPayDiversFunction::GetTotalStatusText(m_due));
    LoadCaptions();
    MQLGlobal::CenterForm(this);
}

// Takes a grid number from 1 to 3, unlike most methods here, which take a tab index from 0 to 2.
// Has to run before openTab, which uses the view without a null check.
void FRemindPayments::InitReminderGrid(int vintGrid) {
    const int tab = vintGrid - 1;
    ListGrid* grid = m_grids[tab];
    grid->setColumns(reminderColumns());
    delete m_views[tab];
    m_views[tab] = new clsGridView(this);
    m_views[tab]->Initialize(HKEY_CURRENT_USER,
                             modRegistryApp::GetRegistryRoot() + QStringLiteral("GridView\\") +
                                 objectName() + u'.' + grid->objectName(),
                             grid, 0);
    grid->setGridView(m_views[tab]);
    // Gives the grid a way to fetch its recordset anew with the sort and option in force at that
    // moment, since openTab reads both when it is called.
    grid->setOpener([this, tab] { return openTab(tab); });
}

// Closes the tab's old recordset first, then queries state vintTab + 1: tab 0 asks for state 1,
// tab 2 for state 3. If opening fails, the entry stays null, which RebindReminderGrid and
// FormActivate take as a sign to try again.
FRemindPayments::Recordset FRemindPayments::openTab(int vintTab) {
    closeQuietly(m_tabRs[vintTab]);
    Recordset rs;
    PaymentReminder::OpenDuePayments(rs, m_views[vintTab]->GetSortString(), vintTab + 1,
                                     debitKind());
    m_tabRs[vintTab] = rs;
    return rs;
}

// A tab without a recordset is opened and bound for the first time, with redrawing held back until
// the pending events have run.
void FRemindPayments::RebindReminderGrid(int vintTab) {
    ListGrid* grid = m_grids[vintTab];
    if (m_tabRs[vintTab]) {
        // Keeps the payment that was current by its PAY_Id.
        grid->Reopen();
    } else {
        Recordset rs = openTab(vintTab);
        grid->SetRedraw(false);
        grid->SetRecordset(rs);
        modGlobal::DoEventsIfEnabled();
        grid->SetRedraw(true);
    }
    m_views[vintTab]->setSngStartKeyPressedTime(-1);
}

// The option applies to all three tabs, so they are renewed together and not only the one in view.
void FRemindPayments::RebindAllReminderGrids() {
    Hourglass busy;
    for (int tab = 0; tab < 3; ++tab)
        RebindReminderGrid(tab);
}

PaymentReminder::DebitKind FRemindPayments::debitKind() const {
    if (m_optPost->isChecked())
        return PaymentReminder::DebitKind::Post;
    if (m_optBank->isChecked())
        return PaymentReminder::DebitKind::Bank;
    return PaymentReminder::DebitKind::All;
}

// Without a user the tabs are hidden and the grid of tab 2 stands alone, so the index does not
// depend on the tab control.
int FRemindPayments::currentTab() const {
    return m_withUser ? m_tabs->currentIndex() : 2;
}

void FRemindPayments::LoadCaptions() {
    setWindowTitle(GetResText(216));
    for (int tab = 0; tab < 3; ++tab)
        m_tabs->setTabText(tab, GetResText(kTabCaptions[tab]));
    m_optAll->setText(GetResText(219));
    m_optPost->setText(GetResText(221));
    m_optBank->setText(GetResText(220));
    m_cmdPrepare->setText(GetResText(215));
    m_cmdOrders->setText(GetResText(214));
    m_cmdView->setText(GetResText(18));
    m_cmdHelp->setText(GetResText(14));
    m_cmdClose->setText(GetResText(12));
    // Each option as wide as its caption needs in this language, the next one after it.
    int left = tw(120);
    const int designWidths[] = {885, 855, 1035};
    QRadioButton* options[] = {m_optAll, m_optBank, m_optPost};
    for (int i = 0; i < 3; ++i) {
        // Needs the captions set above, because the size hint follows the text. At 96 dpi the
        // first button starts at 8 pixels; with its design width of 59 and a gap of 5 the second
        // starts at 72, and a longer caption pushes it further right.
        const int width = std::max(tw(designWidths[i]), options[i]->sizeHint().width());
        options[i]->setGeometry(left, options[i]->y(), width, options[i]->height());
        left += width + tw(75);
    }
    const long days = modGlobal::RemindPaymentDays();
    m_fraDued->setTitle(days == 1
                            ? GetResText(218)
                            : modResourceString::GetResTextArgs(
                                  217, {{QStringLiteral("%1"), Variant(QString::number(days))}}));
    for (int grid = 1; grid <= 3; ++grid)
        LoadReminderGridCaptions(grid);
}

// Sets the headings in the model of a grid that already has its columns, so InitReminderGrid must
// have run for it.
void FRemindPayments::LoadReminderGridCaptions(int vintGrid) {
    ListGrid* grid = m_grids[vintGrid - 1];
    grid->SetRedraw(false);
    for (int c = 0; c < int(std::size(kColumnCaptions)); ++c)
        grid->listModel()->setHeaderData(c, Qt::Horizontal, GetResText(kColumnCaptions[c]));
    grid->SetRedraw(true);
}

void FRemindPayments::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

// Showing and activating the window both lead to FormActivate; whichever comes first uses up
// m_firstActivation.
bool FRemindPayments::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void FRemindPayments::FormActivate() {
    if (m_firstActivation) {
        m_firstActivation = false;
        // Chosen only once per showing, so that coming back to the window leaves the user on the
        // tab last selected.
        m_tabs->setCurrentIndex(
            PaymentReminder::FirstTab(m_withUser, hasRows(m_tabRs[0]), hasRows(m_tabRs[1])));
        return;
    }
    const int tab = currentTab();
    // Retries a tab whose recordset is null, for instance after a failed query; a tab already open
    // is left as it is.
    if (!m_tabRs[tab] && m_views[tab])
        RebindReminderGrid(tab);
}

bool FRemindPayments::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Only keys that gridKey reports as handled stop here; the others travel on to the grid.
        for (int tab = 0; tab < 3; ++tab)
            if (watched == m_grids[tab] && gridKey(tab, static_cast<QKeyEvent*>(event)))
                return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The keys in which the reminder lists differ from the other lists; the rest is the grid's.
bool FRemindPayments::gridKey(int vintTab, QKeyEvent* key) {
    ListGrid* grid = m_grids[vintTab];
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (key->key()) {
    case Qt::Key_F3: {
        // The users of the row's debit account, with and without user administration.
        const QByteArray current = grid->Bookmark();
        Recordset& rs = m_tabRs[vintTab];
        // The key counts as handled even without a current row, so the grid does not act on it
        // either.
        if (current.isEmpty() || !rs)
            return true;
        long debitor = 0;
        try {
            // Moves the tab's own recordset to the grid's current row before reading the account.
            // If that row can no longer be reached, the key has no effect.
            rs->SetBookmark(current);
            debitor = long(rs->Value(QStringLiteral("PAY_DebitorId")).toLong());
        } catch (const JetError&) {
            return true;
        }
        frmDebitorUsers users(this);
        users.Execute(debitor);
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Qt usually reports Shift+Tab as Key_Backtab, so both forms are accepted. Tab with Ctrl
        // or Alt moves no focus but is still consumed.
        if (mods == Qt::ShiftModifier || (key->key() == Qt::Key_Backtab && mods == 0)) {
            QRadioButton* chosen = m_optBank->isChecked()   ? m_optBank
                                   : m_optPost->isChecked() ? m_optPost
                                                            : m_optAll;
            chosen->setFocus(Qt::BacktabFocusReason);
        } else if (mods == 0) {
            // Goes to the first enabled button, since Load may have switched off the one for
            // orders.
            QPushButton* next = m_cmdOrders->isEnabled()    ? m_cmdOrders
                                : m_cmdPrepare->isEnabled() ? m_cmdPrepare
                                                            : m_cmdView;
            next->setFocus(Qt::TabFocusReason);
        }
        return true;
    case Qt::Key_A:
        // No select-all in these lists.
        return mods == Qt::ControlModifier;
    default:
        return false;
    }
}

// The command buttons, Escape and the window's close box all arrive here, so unloading has one
// place and is finished before exec returns.
void FRemindPayments::done(int r) {
    FormUnload();
    QDialog::done(r);
}

void FRemindPayments::FormUnload() {
    // Runs once per Load: done and the destructor both call it, and without m_due there was no
    // showing to wind up.
    if (m_unloaded || !m_due)
        return;
    m_unloaded = true;
    // Every step runs even when one before it failed: the window always closes.
    Hourglass busy;
    qint32 last = 0;
    try {
        const std::optional<qint32> showAlways = readOption(kShowAlways);
        // A day is kept only if the option is present and exactly 0. Otherwise, or if reading
        // fails, last stays 0 and overwrites any older day, so the next start reminds again.
        if (showAlways && *showAlways == 0 && hasRows(m_due)) {
            m_due->MoveFirst();
            last = PaymentReminder::LastDateToStore(
                showAlways, m_due->Value(QStringLiteral("PAY_DueDate")).toDate());
        }
    } catch (const std::exception& e) {
        MLog::WriteLog(QStringLiteral("PaymentReminder: ") + QString::fromUtf8(e.what()));
    }
    try {
        modRegistryApp::SetRegLong(kOptions, kLastDate, last);
    } catch (const std::exception& e) {
        MLog::WriteLog(QStringLiteral("PaymentReminder: ") + QString::fromUtf8(e.what()));
    }
    hide();
    for (int tab = 0; tab < 3; ++tab) {
        // The grid lets go of its recordset before that is closed, so it is not left bound to a
        // closed one.
        m_grids[tab]->SetRecordset(nullptr);
        closeQuietly(m_tabRs[tab]);
        if (m_views[tab]) {
            try {
                m_views[tab]->SetColsSize();
            } catch (const std::exception&) {
            }
        }
    }
}
