/*
 * Shows a modal window with two linked lists, the finished orders above and the payments of the
 * current order below, and archives the selected orders. Execute() loads the lists, runs the
 * dialog and unloads it. A row change in the orders list reopens the payments for m_shownOrderId.
 * Both lists get their rows from opener methods that build the query from the sort and filter of
 * the list's clsGridView, so the views must exist before the lists are filled. m_loaded holds back
 * the row-change handler during a re-read and makes a second unload harmless.
 */
#include "frmArchive.h"

#include "FPayFrame.h"
#include "ScopedWaitCursor.h"

#include "ArchiveRun.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MDateFunctions.h"
#include "MQLGlobal.h"
#include "PaymentCells.h"
#include "clsDatabase.h"
#include "clsGridView.h"
#include "frmOptionList.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using modResourceString::GetResText;

namespace {

// The widths and heights of the form are given in twips; 12600 by 2400 twips become 840 by 160
// pixels.
constexpr int kTwipsPerPixel = 15;

QString field(JetRecordset& row, const char* name) {
    const Variant v = row.Value(QString::fromLatin1(name));
    return v.isNull() ? QString() : v.toString();
}

ListColumn column(const QString& name, int caption, int width, const QString& sort,
                  std::function<QString(JetRecordset&)> format, bool visible = true,
                  Qt::Alignment align = Qt::AlignLeft) {
    ListColumn c;
    c.name = name;
    c.caption = GetResText(int16_t(caption));
    c.widthTwips = width;
    c.visible = visible;
    c.alignment = align | Qt::AlignVCenter;
    c.sortText = sort;
    c.format = std::move(format);
    return c;
}

// The lambda keeps the bare pointer and not a copy of the text, so name must outlive the column.
// Pass a string literal.
ListColumn plain(const char* name, int caption, int width, bool visible = true) {
    const QString n = QString::fromLatin1(name);
    return column(
        n, caption, width, n, [name](JetRecordset& r) { return field(r, name); }, visible);
}

// Moves the recordset's current record to the bookmark and leaves it there. A bookmark that cannot
// be used raises JetError, which the handlers that must survive it catch.
int32_t orderIdAt(JetRecordset& rs, const QByteArray& bookmark) {
    rs.SetBookmark(bookmark);
    return int32_t(rs.Value(QStringLiteral("ORD_Id")).toLong());
}

} // namespace

// Builds the widgets and connections only. Columns, captions and rows wait for FormLoad(), because
// they depend on the order types given to Execute().
frmArchive::frmArchive(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmArchive"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setProperty("HelpContextID", 20640);
    auto* layout = new QVBoxLayout(this);
    // Wider and taller than the design's 7935 by 1935 twips: the captions and dates of the
    // columns stay legible in every language.
    const QSize gridSize(12600 / kTwipsPerPixel, 2400 / kTwipsPerPixel);
    auto makeFrame = [&](const char* frameName, const char* gridName, QGroupBox*& frame,
                         ListGrid*& grid) {
        frame = new QGroupBox(this);
        frame->setObjectName(QString::fromLatin1(frameName));
        auto* inner = new QVBoxLayout(frame);
        grid = new ListGrid(frame);
        grid->setObjectName(QString::fromLatin1(gridName));
        grid->setMinimumSize(gridSize);
        inner->addWidget(grid);
        layout->addWidget(frame, 1);
    };
    makeFrame("fraOrders", "grdsOrders", m_fraOrders, m_orders);
    makeFrame("fraPayments", "grdsPayments", m_fraPayments, m_payments);
    auto* buttons = new QHBoxLayout;
    auto makeButton = [&](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        // Without this, a push button in a QDialog becomes the default one when it gets the focus,
        // and Enter would no longer stand for Archive.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_cmdArchive = makeButton("cmdArchive");
    m_cmdArchive->setDefault(true);
    m_cmdDetail = makeButton("cmdDetail");
    // Detail follows work in the payments list.
    m_cmdDetail->setEnabled(false);
    m_cmdView = makeButton("cmdView");
    buttons->addStretch();
    m_cmdClose = makeButton("cmdClose");
    layout->addLayout(buttons);

    connect(m_cmdArchive, &QPushButton::clicked, this, &frmArchive::cmdArchive_Click);
    connect(m_cmdDetail, &QPushButton::clicked, this, &frmArchive::cmdDetail_Click);
    connect(m_cmdView, &QPushButton::clicked, this, &frmArchive::cmdView_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmArchive::reject);
    // Goes through click() because a disabled button ignores it, so a double click obeys the same
    // enabling rule as the button itself.
    connect(m_payments, &QAbstractItemView::doubleClicked, this, [this] { m_cmdDetail->click(); });

    m_orders->setKeyField(QStringLiteral("ORD_Id"));
    m_orders->setDebitorField(QString());
    m_orders->setTabTargets(m_payments, m_cmdClose);
    m_payments->setKeyField(QStringLiteral("PAY_Id"));
    m_payments->setShiftExtends(false);
    m_orders->installEventFilter(this);
    m_payments->installEventFilter(this);
    m_payments->setTabTargets(m_cmdView, m_orders);
}

// Covers a window destroyed while still loaded. After a normal Execute() the call returns at once,
// since m_loaded is already false.
frmArchive::~frmArchive() {
    FormUnload();
}

// The order types must be stored before FormLoad(), which uses them for the columns and the query.
// The inner block ends the wait cursor before the dialog starts to take input.
void frmArchive::Execute(const QString& vstrOrderTypes) {
    {
        ScopedWaitCursor wait;
        m_orderTypes = vstrOrderTypes;
        FormLoad();
    }
    exec();
    FormUnload();
}

// Loading --------------------------------------------------------------------------------------

void frmArchive::FormLoad() {
    m_shownOrderId = 0;
    // Both column methods come before the recordsets are opened: they create the grid views that
    // the openers ask for the sort and filter texts.
    SetOrdersGridColumns();
    SetPaymentsGridColumns();
    m_loaded = true;
    m_orders->SetRecordset(OpenArchivableOrders());
    // The connection for row changes does not exist yet, so the order of the first row is taken by
    // hand. With an empty list the id stays 0, which stands for no order.
    if (m_ordersRs && m_orders->Rows() > 0)
        m_shownOrderId = orderIdAt(*m_ordersRs, m_orders->listModel()->bookmark(0));
    m_payments->SetRecordset(OpenPaymentsOfOrder());
    m_payments->SelBookmarksRemoveAll();
    // Connected after the first fill, so that filling the list does not load the payments a second
    // time. UniqueConnection keeps one connection if the form is loaded again.
    connect(m_orders->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &frmArchive::OrdersRowChanged, Qt::UniqueConnection);
    LoadCaptions();
    adjustSize();
    // The size is frozen only after the captions are set, because their lengths count in
    // adjustSize().
    setFixedSize(size());
    MQLGlobal::CenterForm(this);
}

// The order of the columns here must match orderCaptions in LoadCaptions(), which assigns the
// headings by position.
void frmArchive::SetOrdersGridColumns() {
    QList<ListColumn> c;
    c << plain("ORD_Description", 951, 2000);
    c << column(QStringLiteral("ORD_ConfirmDate"), 950, 2300,
                QStringLiteral("ORD_ConfirmDate, ORD_TransmitDate"), [](JetRecordset& r) {
                    // An order without a confirmation date shows its transmission date instead,
                    // and the sort text names both fields in the same order.
                    Variant date = r.Value(QStringLiteral("ORD_ConfirmDate"));
                    if (date.isNull())
                        date = r.Value(QStringLiteral("ORD_TransmitDate"));
                    return date.isNull() ? QString() : MDateFunctions::FormatDate(date);
                });
    c << column(
        QStringLiteral("ORD_TotPayments"), 960, 2100, QStringLiteral("ORD_TotPayments"),
        [](JetRecordset& r) { return field(r, "ORD_TotPayments"); }, true, Qt::AlignRight);
    // The sums of the order's payments per currency, named unless francs alone: the list has no
    // currency column. Wide enough for three currencies.
    c << column(
        QStringLiteral("ORD_TotAmountCHF"), 959, 3400, QStringLiteral("ORD_TotAmountCHF"),
        [this](JetRecordset& r) {
            const int32_t order = int32_t(r.Value(QStringLiteral("ORD_Id")).toLong());
            // The totals of an order are worked out once, when its cell is first formatted, and
            // then taken from m_orderTotals. OpenArchivableOrders() empties that store, so a
            // re-read shows fresh sums.
            auto known = m_orderTotals.constFind(order);
            if (known == m_orderTotals.constEnd())
                known = m_orderTotals.insert(
                    order, modGlobal::CurrencyTotalsText(modGlobal::OrderCurrencyTotals(order),
                                                         false));
            return *known;
        },
        true, Qt::AlignRight);
    c << plain("ORD_FileName", 953, 2000);
    // Internal orders do without this column. It has to remain the last one: the list then has
    // five columns and the sixth caption in LoadCaptions() is simply not reached.
    if (m_orderTypes != QLatin1String("INTERNAL"))
        c << plain("ORD_OriginalFileName", 954, 2000);
    m_orders->setColumns(c);
    delete m_ordersView;
    m_ordersView = new clsGridView(this);
    // The key ends in GridView\frmArchive.grdsOrders, built from the object names set in the
    // constructor. Changing either name makes the view use a different key.
    m_ordersView->Initialize(HKEY_CURRENT_USER,
                             modRegistryApp::GetRegistryRoot() + QStringLiteral("GridView\\") +
                                 objectName() + u'.' + m_orders->objectName(),
                             m_orders, 0);
    m_ordersView->SetCols();
    m_orders->setGridView(m_ordersView);
    // The opener asks the view for its sort and filter on each call, so reopening the list picks
    // up a changed layout.
    m_orders->setOpener([this] { return OpenArchivableOrders(); });
}

void frmArchive::SetPaymentsGridColumns() {
    QList<ListColumn> c;
    // Sorts by what the column stands for: the payment's own beneficiary text or, where that is
    // blank, the name from CRE_Name. The city column below follows the same pattern.
    c << column(QStringLiteral("PAY_BeneficiaryName"), 971, 2000,
                QStringLiteral("IIF(TRIM(PAY_Beneficiary1)='',CRE_Name,PAY_Beneficiary1) "
                               "@@ORDER_BY@@"),
                [](JetRecordset& r) { return field(r, "PAY_BeneficiaryName"); });
    c << column(QStringLiteral("PAY_BeneficiaryCity"), 970, 2000,
                QStringLiteral("IIF(TRIM(PAY_Beneficiary2)='',CRE_City,PAY_Beneficiary2) "
                               "@@ORDER_BY@@"),
                [](JetRecordset& r) { return PaymentCells::BeneficiaryZipCity(r); });
    c << column(QStringLiteral("PAY_CurrencyCode"), 973, 1000, QStringLiteral("PAY_CurrencyCode"),
                [](JetRecordset& r) {
                    // A payment that is not postal shows its own currency code. A postal one shows
                    // CHF when its amount is in francs, otherwise the currency code from the
                    // CTY_CurrencyCode field.
                    if (!PaymentCells::IsPostal(r))
                        return field(r, "PAY_CurrencyCode");
                    if (r.Value(QStringLiteral("PAY_AmountInCHF")).toBool())
                        return QStringLiteral("CHF");
                    return field(r, "CTY_CurrencyCode");
                });
    // Francs and foreign amounts lie in different fields, so the sort picks the one that
    // PAY_AmountInCHF points to. The numbers are compared as they are, without conversion between
    // currencies.
    c << column(
        QStringLiteral("PAY_AmountCHF"), 962, 2000,
        QStringLiteral("IIF(PAY_AmountInCHF,PAY_AmountCHF,PAY_AmountFC) @@ORDER_BY@@"),
        [](JetRecordset& r) { return PaymentCells::Amount(r); }, true, Qt::AlignRight);
    c << column(QStringLiteral("PAY_DueDate"), 974, 1400, QStringLiteral("PAY_DueDate"),
                [](JetRecordset& r) {
                    return MDateFunctions::FormatDate(r.Value(QStringLiteral("PAY_DueDate")));
                });
    c.last().field = QStringLiteral("PAY_DueDate");
    c << column(QStringLiteral("BNK_Name"), 963, 2500,
                QStringLiteral("Banks.BNK_Name, Banks.BNK_Address1"), [](JetRecordset& r) {
                    return PaymentCells::IsPostal(r) ? GetResText(1385) : field(r, "BNK_Name");
                });
    c << plain("BOK_Text", 966, 2500, false);
    c << plain("SCT_Text", 979, 2500, false);
    c << column(
        QStringLiteral("PAY_State"), 980, 1500, QStringLiteral("PAY_State"),
        [](JetRecordset& r) {
            return PaymentCells::PaymentStateText(
                long(r.Value(QStringLiteral("PAY_State")).toLong()));
        },
        false);
    c << column(
        QStringLiteral("PAY_Type"), 981, 1000, QStringLiteral("PAY_Type"),
        [](JetRecordset& r) {
            return PaymentCells::PaymentTypeText(
                long(r.Value(QStringLiteral("PAY_Type")).toLong()));
        },
        false);
    c << column(
        QStringLiteral("CRE_AccountNr"), 969, 1500,
        QStringLiteral("CRE_PostAccountNr, CRE_BankAccountNr"),
        [](JetRecordset& r) { return PaymentCells::CreditorAccountNr(r); }, false);
    c << column(QStringLiteral("USD_AccountNr"), 982, 1500, QStringLiteral("USD_AccountNr"),
                PaymentCells::DebitAccountNr, false);
    c << plain("USD_Description1", 983, 1500, false);
    c << column(
        QStringLiteral("CTY_Name"), 972, 1500, QStringLiteral("CTY_Name"),
        [](JetRecordset& r) {
            // GetPaymentCountryName wants a shared_ptr, but the row belongs to the list. The empty
            // deleter lends it for this call without destroying it at the end.
            std::shared_ptr<JetRecordset> alias(&r, [](JetRecordset*) {});
            return modGlobal::GetPaymentCountryName(alias);
        },
        false);
    m_payments->setColumns(c);
    // Payments not transmitted (deleted or not deleted by the bank) are drawn in red.
    m_payments->listModel()->setRowStyle([](JetRecordset& row) {
        return row.Value(QStringLiteral("PAY_State")).toLong() == 6
                   ? ListGridModel::RowStyle::Normal
                   : ListGridModel::RowStyle::Deleted;
    });
    delete m_paymentsView;
    m_paymentsView = new clsGridView(this);
    m_paymentsView->Initialize(HKEY_CURRENT_USER,
                               modRegistryApp::GetRegistryRoot() + QStringLiteral("GridView\\") +
                                   objectName() + u'.' + m_payments->objectName(),
                               m_payments, 0);
    m_paymentsView->SetCols();
    m_payments->setGridView(m_paymentsView);
    m_payments->setOpener([this] { return OpenPaymentsOfOrder(); });
}

void frmArchive::LoadCaptions() {
    setWindowTitle(GetResText(237));
    m_cmdArchive->setText(GetResText(235));
    m_cmdDetail->setText(GetResText(236));
    m_cmdView->setText(GetResText(18));
    m_cmdClose->setText(GetResText(12));
    m_fraOrders->setTitle(GetResText(238));
    m_fraPayments->setTitle(GetResText(239));
    // Indexed by column position, so a column added, removed or moved in SetOrdersGridColumns()
    // needs the same change here. The table for the payments below depends on
    // SetPaymentsGridColumns() in the same way.
    static const int16_t orderCaptions[] = {951, 950, 960, 959, 953, 954};
    m_orders->SetRedraw(false);
    for (int i = 0; i < m_orders->Cols(); ++i)
        m_orders->listModel()->setHeaderData(i, Qt::Horizontal, GetResText(orderCaptions[i]));
    m_orders->SetRedraw(true);
    static const int16_t paymentCaptions[] = {971, 970, 973, 962, 974, 963, 966,
                                              979, 980, 981, 969, 982, 983, 972};
    m_payments->SetRedraw(false);
    for (int i = 0; i < m_payments->Cols(); ++i)
        m_payments->listModel()->setHeaderData(i, Qt::Horizontal, GetResText(paymentCaptions[i]));
    m_payments->SetRedraw(true);
}

// The lists ------------------------------------------------------------------------------------

std::shared_ptr<JetRecordset> frmArchive::OpenArchivableOrders() {
    // The old recordset is closed and dropped first. If the new one cannot be opened, m_ordersRs
    // stays null, which the handlers take as a list without data.
    if (m_ordersRs)
        m_ordersRs->Close();
    m_ordersRs.reset();
    m_orderTotals.clear();
    QString types;
    // EXTERNAL takes types from 8 up and INTERNAL those below 8. With another text no condition is
    // added and both kinds are listed.
    if (m_orderTypes == QLatin1String("EXTERNAL"))
        types = QStringLiteral("AND ORD_Type>=8");
    else if (m_orderTypes == QLatin1String("INTERNAL"))
        types = QStringLiteral("AND ORD_Type<8");
    // The place markers are filled before the filter and sort are appended, so a percent sign in
    // those texts is not taken for a marker. For INTERNAL and client 5 the condition ends in
    // ORD_ClientId=5 AND ORD_Type<8, and a filter follows with its own AND.
    QString sql = QStringLiteral("SELECT DISTINCTROW ORD_Id, ORD_Description, ORD_TransmitDate, "
                                 "ORD_ConfirmDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, "
                                 "ORD_Type, ORD_FileName, ORD_OriginalFileName FROM Orders "
                                 "WHERE (ORD_State=3 OR ORD_State=4) AND ORD_ClientId=%1 %2 ")
                      .arg(modGlobal::CurrentClientId())
                      .arg(types);
    // The layout's texts come from the controller, which builds them from this window's own
    // column table: nothing the user stored reaches the statement unchecked.
    const QString filter = m_ordersView->GetFilterString();
    if (!filter.isEmpty())
        sql += QStringLiteral(" AND ") + filter;
    const QString sort = m_ordersView->GetSortString();
    if (!sort.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + sort;
    sql += u';';
    std::shared_ptr<JetRecordset> rs;
    clsDatabase* db = modGlobal::Database();
    // A missing database and a failed query end in the same message; ReportOpenFailure() copes
    // with a null database by leaving the description empty.
    if (!db || !db->OpenRecordset(rs, sql, 2)) {
        ReportOpenFailure();
        return nullptr;
    }
    m_ordersView->setSngStartKeyPressedTime(-1);
    m_ordersRs = rs;
    return rs;
}

std::shared_ptr<JetRecordset> frmArchive::OpenPaymentsOfOrder() {
    if (m_paymentsRs)
        m_paymentsRs->Close();
    m_paymentsRs.reset();
    std::shared_ptr<JetRecordset> rs;
    // Success shows only in rs, which is still null when the payments could not be opened. The
    // order is taken from m_shownOrderId, so callers set that first.
    modGlobal::OpenOrderPaymentsRecordset(rs, m_paymentsView->GetSortString(),
                                          m_paymentsView->GetFilterString(), m_shownOrderId, 4);
    if (!rs) {
        ReportOpenFailure();
        return nullptr;
    }
    m_paymentsView->setSngStartKeyPressedTime(-1);
    m_paymentsRs = rs;
    return rs;
}

void frmArchive::ReportOpenFailure() {
    clsDatabase* db = modGlobal::Database();
    MQLGlobal::ShowMessage(
        GetResText(237),
        modResourceString::GetResTextArgs(
            20601, {{QStringLiteral("%1"), Variant(db ? db->LastErrorDescription() : QString())}}),
        MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
}

void frmArchive::ShowPaymentsOfOrder(int32_t orderId) {
    // Set before the opener runs, because OpenPaymentsOfOrder() takes the order from this member
    // and not from an argument. Pass 0 when no order is current.
    m_shownOrderId = orderId;
    m_payments->SetRecordset(OpenPaymentsOfOrder());
    m_payments->SelBookmarksRemoveAll();
    modGlobal::DoEventsIfEnabled();
}

// Runs on each change of the current row, but reloads the payments only when the order really
// differs. While m_loaded is false, during a re-read or unload, it does nothing.
void frmArchive::OrdersRowChanged() {
    if (!m_loaded || !m_ordersRs)
        return;
    const QByteArray current = m_orders->Bookmark();
    if (current.isEmpty())
        return;
    int32_t id = 0;
    try {
        id = orderIdAt(*m_ordersRs, current);
    } catch (const JetError&) {
        // The payments of the previous order stay on show when the current row cannot be read.
        return;
    }
    if (id == m_shownOrderId)
        return; // the same order (also after the list was re-sorted)
    ShowPaymentsOfOrder(id);
}

// Focus and keys -------------------------------------------------------------------------------

void frmArchive::OrdersGotFocus() {
    m_cmdArchive->setEnabled(m_orders->CurrentRow() >= 0);
    m_cmdDetail->setEnabled(false);
    // Only one list carries a selection at a time. Entering this one clears both and selects the
    // current row alone, so an earlier multiple selection is dropped.
    m_payments->SelBookmarksRemoveAll();
    m_orders->SelBookmarksRemoveAll();
    if (m_orders->CurrentRow() >= 0)
        m_orders->SelBookmarksAdd(m_orders->Bookmark());
}

void frmArchive::PaymentsGotFocus() {
    // Archive works on the selected orders, and that selection is cleared below, so the button is
    // off while the payments have the focus.
    m_cmdArchive->setEnabled(false);
    if (m_paymentsRs && m_payments->Rows() > 0)
        m_cmdDetail->setEnabled(true);
    m_orders->SelBookmarksRemoveAll();
    m_payments->SelBookmarksRemoveAll();
    if (m_payments->CurrentRow() >= 0)
        m_payments->SelBookmarksAdd(m_payments->Bookmark());
}

// Watches both lists. Entering a list switches the buttons and the selection, and two keys of the
// payments list are handled here before the list sees them. Returning true ends the handling of an
// event.
bool frmArchive::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A message box closing gives the focus back: that is no move between the lists.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == m_orders)
                OrdersGotFocus();
            else if (watched == m_payments)
                PaymentsGotFocus();
        }
    } else if (event->type() == QEvent::KeyPress && watched == m_payments) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
            // Ctrl+A selects every order whichever list has the focus.
            m_ordersView->SelectAll(m_orders, m_ordersRs, false);
            return true;
        }
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            // Tab goes to the first enabled button among Archive, Detail and View. In a filled
            // payments list PaymentsGotFocus() has turned Archive off and Detail on, so the focus
            // lands on Detail.
            QWidget* next = m_cmdArchive->isEnabled()  ? static_cast<QWidget*>(m_cmdArchive)
                            : m_cmdDetail->isEnabled() ? static_cast<QWidget*>(m_cmdDetail)
                                                       : static_cast<QWidget*>(m_cmdView);
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Reached when the focused widget leaves the key unhandled, for example a button, so that Ctrl+A
// selects the orders from there too.
void frmArchive::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
        m_ordersView->SelectAll(m_orders, m_ordersRs, false);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Commands -------------------------------------------------------------------------------------

void frmArchive::cmdArchive_Click() {
    const QList<QByteArray> selected = m_orders->SelBookmarks();
    if (selected.isEmpty() || !m_ordersRs)
        return;
    clsDatabase* db = modGlobal::Database();
    if (!db)
        return;
    QList<int32_t> ids;
    // Starts one past the last row and sinks to the topmost selected one: with rows 4, 2 and 5
    // selected it ends at 2.
    int firstRow = m_orders->Rows();
    QSet<QByteArray> gone;
    try {
        for (const QByteArray& bookmark : selected) {
            ids << orderIdAt(*m_ordersRs, bookmark);
            firstRow = std::min(firstRow, m_orders->listModel()->rowOfBookmark(bookmark));
            gone.insert(bookmark);
        }
    } catch (const JetError&) {
        // Nothing has been changed yet, so an order that cannot be read simply ends the command.
        return;
    }
    ArchiveRun run(*db);
    const long payments = run.PaymentCount(ids);
    // No payment or a single one gives the fixed text 1561; from two on, text 1560 names the
    // number.
    const QString prompt =
        payments < 2 ? GetResText(1561)
                     : modResourceString::GetResTextArgs(
                           1560, {{QStringLiteral("%1"), Variant(QString::number(payments))}});
    if (MQLGlobal::ShowMessage(GetResText(1111), prompt, MQLGlobal::vbQuestion,
                               MQLGlobal::vbYesNo) != MQLGlobal::vbYes)
        return;

    // The order in front of the first archived one stays current afterwards.
    int32_t keepId = 0;
    try {
        // Walks upwards from the row above the topmost archived one. With rows 2 and 4 selected,
        // the order of row 1 is kept. If row 0 is among them the loop does not run, keepId stays 0
        // and no row is looked for afterwards.
        for (int row = firstRow - 1; row >= 0 && keepId == 0; --row) {
            const QByteArray b = m_orders->listModel()->bookmark(row);
            if (!gone.contains(b))
                keepId = orderIdAt(*m_ordersRs, b);
        }
    } catch (const JetError&) {
        keepId = 0;
    }

    ArchiveRun::Result result;
    {
        // The block ends the wait cursor before a message box can appear.
        ScopedWaitCursor wait;
        result = run.Archive(ids);
    }
    if (!result.ok) {
        // Nothing was copied or deleted: the lists stay as they are.
        if (result.notDeletable)
            MQLGlobal::ShowMessage(GetResText(1522), GetResText(1776), MQLGlobal::vbExclamation,
                                   MQLGlobal::vbOKOnly);
        else
            MQLGlobal::ShowMessage(GetResText(1111),
                                   modResourceString::GetResTextArgs(
                                       20600, {{QStringLiteral("%1"), Variant(result.problem)}}),
                                   MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
        return;
    }

    ScopedWaitCursor wait;
    m_loaded = false; // no payments reload for each row the re-read passes
    m_orders->SetRecordset(OpenArchivableOrders());
    if (m_ordersRs && m_orders->Rows() > 0 && keepId != 0) {
        try {
            // The kept order is looked up by its id in the new recordset, and its fresh bookmark
            // then sets the current row and the selection. If it is not found, the list stays as
            // SetRecordset() left it.
            m_ordersRs->FindFirst(QStringLiteral("ORD_Id = %1").arg(keepId));
            if (!m_ordersRs->NoMatch()) {
                const QByteArray found = m_ordersRs->Bookmark();
                m_orders->SelBookmarksRemoveAll();
                m_orders->SetCurrentBookmark(found);
                m_orders->SelBookmarksAdd(found);
            }
        } catch (const JetError&) {
        }
    }
    m_loaded = true;
    // The row-change handler was held back during the re-read, so the payments are brought up to
    // date here by hand. An empty orders list leaves shown at 0 and turns Archive off.
    int32_t shown = 0;
    if (m_ordersRs && m_orders->CurrentRow() >= 0)
        shown = orderIdAt(*m_ordersRs, m_orders->Bookmark());
    else
        m_cmdArchive->setEnabled(false);
    ShowPaymentsOfOrder(shown);
    modGlobal::DoEventsIfEnabled();
}

void frmArchive::cmdView_Click() {
    frmOptionList choice(this);
    // Option 0 means the orders and 1 the payments. The payments are proposed when one of them is
    // selected, and a negative answer ends the command without a change.
    const int16_t option =
        choice.Execute(GetResText(1677), QString(), m_payments->SelBookmarks().isEmpty() ? 0 : 1,
                       {Variant(GetResText(1668)), Variant(GetResText(1669))});
    if (option < 0)
        return;
    ListGrid* grid = option == 1 ? m_payments : m_orders;
    clsGridView* view = option == 1 ? m_paymentsView : m_ordersView;
    // A result of 0 leaves the list as it is; otherwise it is reopened so that the new layout
    // reaches the query.
    if (view->Customize() == 0)
        return;
    grid->Reopen();
    // Selects the current row again after the reopening, but not twice if it is already selected.
    if (grid->CurrentRow() >= 0 && !grid->SelBookmarks().contains(grid->Bookmark()))
        grid->SelBookmarksAdd(grid->Bookmark());
}

void frmArchive::cmdDetail_Click() {
    if (!m_paymentsRs || m_payments->CurrentRow() < 0)
        return;
    try {
        // The dialog receives the recordset itself and not an id, so it must first stand on the
        // row that is current in the list.
        m_paymentsRs->SetBookmark(m_payments->Bookmark());
    } catch (const JetError&) {
        return;
    }
    ShowPaymentDetail(m_paymentsRs);
}

void frmArchive::ShowPaymentDetail(std::shared_ptr<JetRecordset>& rdsPayments) {
    // The entry dialog shows the payment read-only; this window waits disabled meanwhile.
    setEnabled(false);
    {
        // The inner block destroys the dialog before this window is enabled again.
        FPayFrame dialog(this);
        dialog.Execute(rdsPayments, 2, nullptr, false);
    }
    setEnabled(true);
}

// Closing --------------------------------------------------------------------------------------

void frmArchive::FormUnload() {
    // Execute() and the destructor both call this, and the flag lets the work be done once.
    if (!m_loaded)
        return;
    ScopedWaitCursor wait;
    // Cleared before the lists are emptied, so that a row change caused by this does not open
    // payments again.
    m_loaded = false;
    hide();
    // The lists let go of their recordsets before these are closed, so no cell is drawn from a
    // closed one.
    m_orders->SetRecordset(nullptr);
    m_payments->SetRecordset(nullptr);
    if (m_ordersRs)
        m_ordersRs->Close();
    m_ordersRs.reset();
    if (m_paymentsRs)
        m_paymentsRs->Close();
    m_paymentsRs.reset();
    if (m_ordersView)
        m_ordersView->SetColsSize();
    if (m_paymentsView)
        m_paymentsView->SetColsSize();
}
