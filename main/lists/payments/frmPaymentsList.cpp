/*
 * Lets the user choose payments from a modal list and reports 1 for OK or 2 for anything else.
 * Execute loads the grid if needed and runs the dialog; opening the rows combines the grid view's
 * filter and sort order with a condition for the debit account kind. After OK the recordset stays
 * open so that SelectedPaymentIds can still find the chosen rows. Cancelling, closing or
 * destroying the dialog releases it through Unload, after which no choice can be read.
 */
#include "frmPaymentsList.h"

#include "JetError.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MDateFunctions.h"
#include "MQLGlobal.h"
#include "PaymentCells.h"
#include "ScopedWaitCursor.h"
#include "WindowKeyPreview.h"
#include "clsDatabase.h"
#include "clsGridView.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using modResourceString::GetResText;

namespace {

QString field(JetRecordset& row, const char* name) {
    const Variant v = row.Value(QString::fromLatin1(name));
    return v.isNull() ? QString() : v.toString();
}

// The caption is a resource number, and align gives only the horizontal part, as vertical centring
// is added here. An empty sortText is used for columns that get their sort order from a tag
// instead.
ListColumn textColumn(const QString& name, int caption, int width, bool visible,
                      const QString& sortText, std::function<QString(JetRecordset&)> format,
                      Qt::Alignment align = Qt::AlignLeft) {
    ListColumn c;
    c.name = name;
    c.caption = GetResText(int16_t(caption));
    c.widthTwips = width;
    c.visible = visible;
    c.alignment = align | Qt::AlignVCenter;
    c.sortText = sortText;
    c.format = std::move(format);
    return c;
}

// The marker is joined directly to the sort expression, so the expressions passed in end with a
// blank to keep the two apart.
std::shared_ptr<CGridViewProperties> tag(const QString& fieldName, const QString& sort) {
    auto p = std::make_shared<CGridViewProperties>();
    p->SetFieldName(fieldName);
    p->SetSort(sort + QStringLiteral("@@ORDER_BY@@"));
    return p;
}

// The columns of the picker; the sort tags are those of the dispatch window's ready list.
QList<ListColumn> pickerColumns() {
    // LoadCaptions sets the captions by index, so a column added, removed or moved here needs the
    // same change in its array.
    QList<ListColumn> c;
    c << textColumn(QStringLiteral("PAY_BeneficiaryName"), 971, 2000, true, QString(),
                    [](JetRecordset& r) { return field(r, "PAY_BeneficiaryName"); });
    c.last().properties = tag(QStringLiteral("PAY_BeneficiaryName"),
                              QStringLiteral("IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, "
                                             "PAY_Beneficiary1) "));
    c << textColumn(QStringLiteral("PAY_BeneficiaryCity"), 970, 2000, true, QString(),
                    [](JetRecordset& r) { return PaymentCells::BeneficiaryZipCity(r); });
    c.last().properties = tag(QStringLiteral("PAY_BeneficiaryCity"),
                              QStringLiteral("IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, "
                                             "PAY_Beneficiary2) "));
    c << textColumn(
        QStringLiteral("PAY_CurrencyCode"), 973, 1000, true,
        QStringLiteral("CTY_CurrencyCode, PAY_CurrencyCode"),
        [](JetRecordset& r) {
            // An amount in francs from a bank account shows CHF whatever currency code the row
            // holds. Postal rows and foreign amounts show the code of the row itself.
            if (!PaymentCells::IsPostal(r) && r.Value(QStringLiteral("PAY_AmountInCHF")).toBool())
                return QStringLiteral("CHF");
            return field(r, "PAY_CurrencyCode");
        },
        Qt::AlignRight);
    c << textColumn(
        QStringLiteral("PAY_AmountCHF"), 962, 2000, true, QString(),
        [](JetRecordset& r) { return PaymentCells::Amount(r); }, Qt::AlignRight);
    c.last().properties = tag(QStringLiteral("PAY_AmountCHF"),
                              QStringLiteral("IIF(PAY_AmountInCHF, PAY_AmountCHF, PAY_AmountFC) "));
    c << textColumn(
        QStringLiteral("PAY_DueDate"), 974, 1500, true, QStringLiteral("PAY_DueDate"),
        [](JetRecordset& r) {
            return MDateFunctions::FormatDate(r.Value(QStringLiteral("PAY_DueDate")));
        },
        Qt::AlignHCenter);
    c.last().field = QStringLiteral("PAY_DueDate"); // a date column: due rows and Ctrl+D
    c << textColumn(QStringLiteral("BNK_Name"), 963, 4200, true,
                    QStringLiteral("Banks.BNK_Name, Banks.BNK_Address1"), [](JetRecordset& r) {
                        // A postal account has no bank to name, so a fixed text from the resources
                        // takes the place of name and address.
                        if (PaymentCells::IsPostal(r))
                            return GetResText(1385);
                        return field(r, "BNK_Name") + u' ' + field(r, "BNK_Address1");
                    });
    c << textColumn(QStringLiteral("BOK_Text"), 966, 2500, false, QStringLiteral("BOK_Text"),
                    [](JetRecordset& r) { return field(r, "BOK_Text"); });
    c << textColumn(QStringLiteral("SCT_Text"), 979, 2500, false, QStringLiteral("SCT_Text"),
                    [](JetRecordset& r) { return field(r, "SCT_Text"); });
    c << textColumn(QStringLiteral("PAY_State"), 980, 1500, false, QStringLiteral("PAY_State"),
                    [](JetRecordset& r) { return field(r, "PAY_State"); });
    c << textColumn(QStringLiteral("PAY_Type"), 981, 1000, false, QStringLiteral("PAY_Type"),
                    [](JetRecordset& r) {
                        return PaymentCells::PaymentTypeText(
                            long(r.Value(QStringLiteral("PAY_Type")).toLong()));
                    });
    c << textColumn(QStringLiteral("CRE_AccountNr"), 969, PaymentCells::AccountColumnTwips, false,
                    QStringLiteral("CRE_PostAccountNr, CRE_BankAccountNr"),
                    [](JetRecordset& r) { return PaymentCells::CreditorAccountNr(r); });
    c << textColumn(QStringLiteral("USD_AccountNr"), 982, PaymentCells::AccountColumnTwips, false,
                    QStringLiteral("USD_AccountNr"),
                    PaymentCells::DebitAccountNr);
    c << textColumn(QStringLiteral("USD_Description1"), 983, 1500, false,
                    QStringLiteral("USD_Description1"),
                    [](JetRecordset& r) { return field(r, "USD_Description1"); });
    c << textColumn(QStringLiteral("CTY_Name"), 972, 1500, false, QStringLiteral("CTY_Name"),
                    [](JetRecordset& r) {
                        // The called function wants a shared pointer, but the row belongs to
                        // someone else. The empty deleter keeps the row from being destroyed when
                        // this pointer goes; the pointer is good only for the duration of the
                        // call.
                        std::shared_ptr<JetRecordset> alias(&r, [](JetRecordset*) {});
                        return modGlobal::GetPaymentCountryName(alias);
                    });
    return c;
}

} // namespace

frmPaymentsList::frmPaymentsList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPaymentsList"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setProperty("HelpContextID", 20641);
    auto* layout = new QVBoxLayout(this);
    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("fraBankList"));
    auto* frameLayout = new QVBoxLayout(m_frame);
    m_grid = new ListGrid(m_frame);
    m_grid->setObjectName(QStringLiteral("grdsPayments"));
    frameLayout->addWidget(m_grid);
    layout->addWidget(m_frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Without this Cancel would become the default button when it gets the focus, and Enter would
    // no longer mean OK.
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &frmPaymentsList::cmdOK_Click);
    connect(m_cancel, &QPushButton::clicked, this, &frmPaymentsList::reject);
    m_grid->setTabTargets(m_ok, m_cancel);
    m_grid->setKeyField(QStringLiteral("PAY_Id"));
    // The picker sees Ctrl+A and Ctrl+D wherever the focus is.
    new WindowKeyPreview(this, [this](QKeyEvent* key) {
        // There is no view before the first load, and no recordset after Unload or a failed
        // opening, so the keys have nothing to act on.
        if (!m_view || !m_payments)
            return false;
        if (WindowKeyPreview::IsCtrlKey(key, Qt::Key_A)) {
            m_view->SelectAll(m_grid, m_payments, false);
            return true;
        }
        // The due payments while the reminder option is on.
        if (WindowKeyPreview::IsCtrlKey(key, Qt::Key_D) && modRegistryApp::GetRemindPayments()) {
            m_view->SelectAll(m_grid, m_payments, true);
            return true;
        }
        return false;
    });
    resize(900, 420);
}

// After OK the list is still loaded, so it is released here at the latest. The grid still exists
// at this point, because Qt deletes child widgets only after this body has run.
frmPaymentsList::~frmPaymentsList() {
    Unload();
}

// Returns 1 after OK and 2 otherwise. After a 1 the caller can ask for SelectedPaymentIds while
// this object lives.
int frmPaymentsList::Execute(int vintDebType, clsGridView* /*robjPaymentsGridView*/) {
    {
        // The inner block ends the wait cursor before exec() starts, else it would stay for as
        // long as the dialog is open.
        ScopedWaitCursor wait;
        m_result = 2;
        // Must be set before FormLoad, because opening the recordset reads it to build the
        // condition.
        m_debType = vintDebType;
        if (!m_loaded)
            FormLoad();
    }
    exec();
    return m_result;
}

void frmPaymentsList::FormLoad() {
    // The grid comes first: it creates the view whose filter and sort order the opening in the
    // next step asks for.
    SetupPaymentsGrid();
    RefreshPaymentsList();
    LoadCaptions();
    MQLGlobal::CenterForm(this);
    m_loaded = true;
}

void frmPaymentsList::SetupPaymentsGrid() {
    m_grid->setColumns(pickerColumns());
    // A row is bold when its due date is no later than today plus the reminder days, overdue rows
    // included. With 3 days on the 10th, a payment due on the 13th is bold and one due on the 14th
    // is not; a row without a date stays normal.
    m_grid->listModel()->setRowStyle([](JetRecordset& row) {
        if (!modRegistryApp::GetRemindPayments())
            return ListGridModel::RowStyle::Normal;
        const Variant due = row.Value(QStringLiteral("PAY_DueDate"));
        const QDate last = QDate::currentDate().addDays(modGlobal::RemindPaymentDays());
        return !due.isNull() && due.toDate().date() <= last ? ListGridModel::RowStyle::Bold
                                                            : ListGridModel::RowStyle::Normal;
    });
    // Unload keeps the view, so a load after a cancelled dialog still finds the previous one here.
    // At the first load the pointer is null and delete does nothing.
    delete m_view;
    m_view = new clsGridView(this);
    // The object name is part of the registry path, so changing it would cut the list off from its
    // saved layout.
    m_view->Initialize(
        HKEY_CURRENT_USER,
        modRegistryApp::GetRegistryRoot() + QStringLiteral("GridView\\") + objectName(), m_grid, 0);
    m_view->SetCols();
    m_grid->setGridView(m_view);
    // When the grid opens its rows through this function, m_payments is replaced as well. Key
    // handling and SelectedPaymentIds depend on both using the same recordset.
    m_grid->setOpener([this] { return OpenReadyPayments(); });
}

// Closes the previous recordset before it opens the next, so at most one is held here. Needs
// m_view, and returns null after a message when the opening fails.
std::shared_ptr<JetRecordset> frmPaymentsList::OpenReadyPayments() {
    if (m_payments)
        m_payments->Close();
    m_payments.reset();
    // Both known account kinds restrict the rows to state 3. For any other value the condition
    // stays empty and the view's filter alone decides.
    QString condition;
    if (m_debType == DebitPostal)
        condition = QStringLiteral("(ISNULL(USD_BankId) AND PAY_State =3)");
    else if (m_debType == DebitBank)
        condition = QStringLiteral("(NOT ISNULL(USD_BankId) AND PAY_State =3)");
    // With both parts present the result is the view's filter, then AND, then the condition in its
    // own brackets. With only one part that one is used alone, so no dangling AND arises.
    QString filter = m_view->GetFilterString();
    if (!filter.isEmpty() && !condition.isEmpty())
        filter += QStringLiteral(" AND ") + condition;
    else if (filter.isEmpty())
        filter = condition;
    std::shared_ptr<JetRecordset> rs;
    modGlobal::OpenPaymentsRecordset(rs, m_view->GetSortString(), filter);
    if (!rs) {
        // Never the rows of an earlier opening: the list stays empty and the user learns why.
        clsDatabase* db = modGlobal::Database();
        MQLGlobal::ShowMessage(GetResText(596),
                               modResourceString::GetResTextArgs(
                                   20601, {{QStringLiteral("%1"),
                                            Variant(db ? db->LastErrorDescription() : QString())}}),
                               MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
        return nullptr;
    }
    m_view->setSngStartKeyPressedTime(-1);
    // Set only after a successful opening; after a failure the member stays null, which the key
    // handling and SelectedPaymentIds check for.
    m_payments = rs;
    return rs;
}

void frmPaymentsList::RefreshPaymentsList() {
    m_grid->SetRecordset(OpenReadyPayments());
}

void frmPaymentsList::LoadCaptions() {
    setWindowTitle(GetResText(596));
    m_frame->setTitle(GetResText(597));
    m_ok->setText(GetResText(15));
    m_cancel->setText(GetResText(11));
    // In the order of pickerColumns, since the index is the only link between a caption and its
    // column: entry 4 is 974, the due date.
    static const int16_t captions[] = {971, 970, 973, 962, 974, 963, 966,
                                       979, 980, 981, 969, 982, 983, 972};
    m_grid->SetRedraw(false);
    for (int i = 0; i < int(std::size(captions)); ++i)
        m_grid->listModel()->setHeaderData(i, Qt::Horizontal, GetResText(captions[i]));
    m_grid->SetRedraw(true);
}

// Finds the rows by moving m_payments to each selected bookmark, so its current row changes. Call
// it after OK: once Unload has run the result is empty.
QList<long> frmPaymentsList::SelectedPaymentIds() {
    QList<long> ids;
    if (!m_payments)
        return ids;
    for (const QByteArray& bookmark : m_grid->SelBookmarks()) {
        // The try stands inside the loop, so a bookmark that no longer works drops only its own
        // row and the rest are still collected.
        try {
            m_payments->SetBookmark(bookmark);
            ids << long(m_payments->Value(QStringLiteral("PAY_Id")).toLong());
        } catch (const JetError&) {
            // A row gone from the list is no choice.
        }
    }
    return ids;
}

// Does not call Unload, unlike the other ways out, because the selection and the recordset are
// still needed for SelectedPaymentIds.
void frmPaymentsList::cmdOK_Click() {
    m_result = 1;
    hide();
    done(QDialog::Accepted);
}

// The Cancel button and Escape both end here. The result is set before the base class ends exec(),
// and the rows are released afterwards.
void frmPaymentsList::reject() {
    m_result = 2;
    QDialog::reject();
    Unload();
}

// For a visible dialog the base class calls reject(), which already unloads; the second Unload
// then returns at once because m_loaded is false.
void frmPaymentsList::closeEvent(QCloseEvent* event) {
    m_result = 2;
    QDialog::closeEvent(event);
    Unload();
}

void frmPaymentsList::Unload() {
    if (!m_loaded)
        return;
    ScopedWaitCursor wait;
    hide();
    // The grid lets go of the recordset before it is closed, so it is not left holding rows from a
    // closed one.
    m_grid->SetRecordset(nullptr);
    if (m_payments)
        m_payments->Close();
    m_payments.reset();
    // Makes the next Execute load afresh and turns a repeated Unload into a no-op.
    m_loaded = false;
}
