/*
 * Lets the user list, filter, sort and select the payments to export. OpenPaymentsQuery builds the
 * list from the archive choice of the first window, the account kind and the grid view's sort and
 * filter, and leaves the open recordset in the export object, where the grid and the other methods
 * share it. Each requery replaces that recordset, so a selection is carried over by PAY_Id and not
 * by bookmark. FormLoad must have created the grid view before anything requeries, which is why
 * the handlers ask IsLoaded first.
 */
#include "FIoExportStep1.h"

#include "CExport.h"
#include "FIoExportStep0.h"
#include "FIoExportStep2.h"
#include "FPayFrame.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "ListPictures.h"
#include "MDateFunctions.h"
#include "MExportQueries.h"
#include "MQLGlobal.h"
#include "PaymentCells.h"
#include "Variant.h"
#include "clsDatabase.h"
#include "clsGridView.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

using modResourceString::GetResText;

namespace {

QString text(JetRecordset& row, const char* field) {
    // A column missing from the query and a null value both give an empty text, so the list
    // columns can ask for fields that only one of the two queries may have.
    const int index = row.FieldIndex(QString::fromLatin1(field));
    if (index < 0)
        return QString();
    const Variant v = row.Value(index);
    return v.isNull() ? QString() : v.toString();
}

// Bank or postal debit account: current payments by the account's bank, archived ones by
// their sub-type (200s are bank payments).
bool isPostal(JetRecordset& row, bool archived) {
    if (!archived)
        return PaymentCells::IsPostal(row);
    const Variant subType = row.Value(QStringLiteral("PAY_SubType"));
    // Integer division picks the hundreds: 215 / 100 is 2 and means bank, 100 / 100 is 1 and means
    // postal. A null sub-type counts as postal.
    return subType.isNull() || subType.toLong() / 100 != 2;
}

// Carries the sort expression for a column whose shown value is computed from several fields. Such
// columns pass an empty sortText to column() and sort by this expression instead.
std::shared_ptr<CGridViewProperties> tag(const QString& fieldName, const QString& sort) {
    auto p = std::make_shared<CGridViewProperties>();
    p->SetFieldName(fieldName);
    p->SetSort(sort + QStringLiteral(" @@ORDER_BY@@"));
    return p;
}

ListColumn column(const QString& name, int width, bool visible, const QString& sortText,
                  std::function<QString(JetRecordset&)> format,
                  Qt::Alignment align = Qt::AlignLeft) {
    ListColumn c;
    c.name = name;
    c.widthTwips = width;
    c.visible = visible;
    c.alignment = align | Qt::AlignVCenter;
    c.sortText = sortText;
    c.format = std::move(format);
    return c;
}

// Text numbers of the column headers, matched by position with the columns added in
// InitPaymentsGrid. Adding, removing or moving a column there needs the same change here.
const int16_t kCaptions[] = {980, 971, 970, 973, 962, 974, 963, 966, 979,
                             981, 969, 982, 983, 951, 950, 953, 972};

} // namespace

FIoExportStep1::FIoExportStep1()
    : ExportStepWindow(QStringLiteral("FIoExportStep1"), 460, 462, 461, 21601) {
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblStep1"));
    m_all = new QRadioButton(this);
    m_all->setObjectName(QStringLiteral("optPayAll"));
    m_bank = new QRadioButton(this);
    m_bank->setObjectName(QStringLiteral("optPayBank"));
    m_post = new QRadioButton(this);
    m_post->setObjectName(QStringLiteral("optPayPost"));
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("tolFilter"));
    m_filter = m_toolbar->addAction(ListPictures::filterPicture(), QString());
    m_filter->setObjectName(QStringLiteral("Filter"));
    m_filter->setCheckable(true);
    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("fraPayments"));
    m_grid = new ListGrid(m_frame);
    m_grid->setObjectName(QStringLiteral("grdsPayments"));
    m_list = new QPushButton(this);
    m_list->setObjectName(QStringLiteral("cmdView"));
    // Keeps this button from becoming the default when it gets the focus, so Enter stays with the
    // Next button.
    m_list->setAutoDefault(false);

    auto* options = new QHBoxLayout;
    options->addWidget(m_all);
    options->addWidget(m_bank);
    options->addWidget(m_post);
    options->addStretch();
    options->addWidget(m_toolbar);
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->addWidget(m_grid);
    auto* listRow = new QHBoxLayout;
    listRow->addStretch();
    listRow->addWidget(m_list);
    body()->addWidget(m_label);
    body()->addLayout(options);
    body()->addWidget(m_frame, 1);
    body()->addLayout(listRow);

    for (QRadioButton* option : {m_all, m_bank, m_post}) {
        connect(option, &QRadioButton::toggled, this, [this](bool checked) {
            UpdateTabTargets();
            // Switching options toggles two buttons, but only the newly checked one requeries.
            // Before loading there is no grid view to take sort and filter from.
            if (checked && IsLoaded())
                RequeryPayments();
        });
    }
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { ShowPayment(); });
    connect(m_filter, &QAction::triggered, this, [this](bool pressed) { FilterClick(pressed); });
    connect(m_list, &QPushButton::clicked, this, [this] { ViewClick(); });
    UpdateTabTargets();
    m_grid->setKeyField(QStringLiteral("PAY_Id"));
}

FIoExportStep1::~FIoExportStep1() = default;

// Neither bank nor post checked means all accounts, which also covers the moment when no button is
// checked yet.
int FIoExportStep1::DebitKind() const {
    if (m_bank->isChecked())
        return MExportQueries::DebitBank;
    if (m_post->isChecked())
        return MExportQueries::DebitPost;
    return MExportQueries::DebitAll;
}

void FIoExportStep1::FormLoad() {
    // Must be set before InitPaymentsGrid, whose first query already depends on it.
    m_archive = m_export_->frmIoExportStep0()->Archived();
    // Archived payments carry no debit account: F3 has no users to show.
    m_grid->setDebitorField(m_archive ? QString() : QStringLiteral("PAY_DebitorId"));
    {
        // InitPaymentsGrid opens the list anyway; blocked signals keep the preset from causing a
        // query of its own.
        const QSignalBlocker block(m_all);
        m_all->setChecked(true);
    }
    InitPaymentsGrid();
    // Needs the grid view that InitPaymentsGrid creates, so it cannot come earlier.
    UpdateFilterButton();
    LoadCaptions();
}

void FIoExportStep1::InitPaymentsGrid() {
    QList<ListColumn> c;
    c << column(QStringLiteral("PAY_State"), 1500, true, QStringLiteral("PAY_State"),
                [](JetRecordset& r) {
                    return PaymentCells::PaymentStateText(
                        long(r.Value(QStringLiteral("PAY_State")).toLong()));
                });
    c << column(QStringLiteral("PAY_BeneficiaryName"), 2000, true, QString(),
                [](JetRecordset& r) { return text(r, "PAY_BeneficiaryName"); });
    // Sorts by the creditor's name where the payment has no beneficiary line of its own; the city
    // column does the same with its city.
    c.last().properties = tag(QStringLiteral("PAY_BeneficiaryName"),
                              QStringLiteral("IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, "
                                             "PAY_Beneficiary1)"));
    c << column(QStringLiteral("PAY_BeneficiaryCity"), 2000, true, QString(),
                [](JetRecordset& r) { return PaymentCells::BeneficiaryZipCity(r); });
    c.last().properties = tag(QStringLiteral("PAY_BeneficiaryCity"),
                              QStringLiteral("IIF(TRIM(PAY_Beneficiary2) = '', CRE_City, "
                                             "PAY_Beneficiary2)"));
    c << column(QStringLiteral("PAY_CurrencyCode"), 800, true, QStringLiteral("PAY_CurrencyCode"),
                [this](JetRecordset& r) {
                    // An amount in CHF shows that code whatever the currency fields hold;
                    // otherwise postal payments take the recipient's currency code and bank
                    // payments their own.
                    if (r.Value(QStringLiteral("PAY_AmountInCHF")).toBool())
                        return QStringLiteral("CHF");
                    return isPostal(r, m_export_->frmIoExportStep0()->Archived())
                               ? text(r, "PAY_CurrencyCodeRecipient")
                               : text(r, "PAY_CurrencyCode");
                });
    c << column(
        QStringLiteral("PAY_AmountCHF"), 2000, true, QString(),
        [](JetRecordset& r) { return PaymentCells::Amount(r); }, Qt::AlignRight);
    // The sort picks the amount by the same flag that decides the currency shown: PAY_AmountCHF
    // when it is set, PAY_AmountFC when not.
    c.last().properties = tag(QStringLiteral("PAY_AmountCHF"),
                              QStringLiteral("IIF(PAY_AmountInCHF, PAY_AmountCHF, PAY_AmountFC)"));
    c << column(QStringLiteral("PAY_DueDate"), 1000, true, QStringLiteral("PAY_DueDate"),
                [](JetRecordset& r) {
                    return MDateFunctions::FormatDate(r.Value(QStringLiteral("PAY_DueDate")));
                });
    c.last().field = QStringLiteral("PAY_DueDate");
    c << column(QStringLiteral("BNK_Name"), 2500, true,
                QStringLiteral("Banks.BNK_Name, Banks.BNK_Address1"), [this](JetRecordset& r) {
                    // Postal payments show a fixed text in place of a bank name.
                    return isPostal(r, m_export_->frmIoExportStep0()->Archived())
                               ? GetResText(1385)
                               : text(r, "BNK_Name");
                });
    c << column(QStringLiteral("BOK_Text"), 2500, false, QStringLiteral("BOK_Text"),
                [](JetRecordset& r) { return text(r, "BOK_Text"); });
    c << column(QStringLiteral("SCT_Text"), 2500, false, QStringLiteral("SCT_Text"),
                [](JetRecordset& r) { return text(r, "SCT_Text"); });
    c << column(QStringLiteral("PAY_Type"), 1000, false, QStringLiteral("PAY_Type"),
                [](JetRecordset& r) {
                    return PaymentCells::PaymentTypeText(
                        long(r.Value(QStringLiteral("PAY_Type")).toLong()));
                });
    c << column(QStringLiteral("CRE_AccountNr"), 1500, false,
                QStringLiteral("CRE_PostAccountNr, CRE_BankAccountNr"),
                [](JetRecordset& r) { return PaymentCells::CreditorAccountNr(r); });
    c << column(QStringLiteral("USD_AccountNr"), 1500, false, QStringLiteral("USD_AccountNr"),
                PaymentCells::DebitAccountNr);
    c << column(QStringLiteral("USD_Description1"), 1500, false, QStringLiteral("USD_Description1"),
                [](JetRecordset& r) { return text(r, "USD_Description1"); });
    c << column(QStringLiteral("ORD_Description"), 2000, false, QStringLiteral("ORD_Description"),
                [](JetRecordset& r) { return text(r, "ORD_Description"); });
    c << column(QStringLiteral("ORD_ExecutionDate"), 1000, false, QString(), [](JetRecordset& r) {
        // The confirmation date wins, then the transmission date; with neither the cell is empty.
        // The sort expression below follows the same order, so the list sorts by what it shows.
        const Variant confirm = r.Value(QStringLiteral("ORD_ConfirmDate"));
        if (!confirm.isNull())
            return MDateFunctions::FormatDate(confirm);
        const Variant transmit = r.Value(QStringLiteral("ORD_TransmitDate"));
        return transmit.isNull() ? QString() : MDateFunctions::FormatDate(transmit);
    });
    c.last().properties =
        tag(QStringLiteral("ORD_ConfirmDate"),
            QStringLiteral("IIF(ISNULL(ORD_ConfirmDate),ORD_TransmitDate,ORD_ConfirmDate)"));
    c << column(QStringLiteral("ORD_FileName"), 2000, false, QStringLiteral("ORD_FileName"),
                [](JetRecordset& r) { return text(r, "ORD_FileName"); });
    c << column(QStringLiteral("CTY_Name"), 1500, false, QStringLiteral("CTY_Name"),
                [](JetRecordset& r) {
                    // The called function wants a shared pointer, but the record belongs to the
                    // grid. The empty deleter lends it without giving up ownership, so the pointer
                    // must not be kept beyond this call.
                    std::shared_ptr<JetRecordset> alias(&r, [](JetRecordset*) {});
                    return modGlobal::GetPaymentCountryName(alias);
                });
    m_grid->setColumns(c);
    m_view = new clsGridView(this);
    // The registry path is made of the names of this window and its grid; renaming either one
    // points the view to another key.
    m_view->Initialize(HKEY_CURRENT_USER,
                       modRegistryApp::GetRegistryRoot() + QStringLiteral("GridView\\") +
                           objectName() + u'.' + m_grid->objectName(),
                       m_grid, 2);
    m_view->SetCols();
    m_grid->setGridView(m_view);
    // The grid calls this to open its list anew. The selection must be remembered first, because
    // OpenPaymentsQuery closes the recordset that the old bookmarks belong to.
    m_grid->setOpener([this] {
        RememberSelection();
        return OpenPaymentsQuery(m_view->GetSortString(), m_view->GetFilterString());
    });
    // Runs after the grid's own handling has re-sorted the list: the rows chosen before stay
    // chosen, in the order they were chosen.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this] { RestoreSelection(); });
    m_grid->SetRecordset(OpenPaymentsQuery(m_view->GetSortString(), m_view->GetFilterString()));
    // With an empty list there is nothing to export, so the wizard cannot go on.
    cmdNext()->setEnabled(m_grid->Rows() > 0);
}

std::shared_ptr<JetRecordset> FIoExportStep1::OpenPaymentsQuery(const QString& vstrSort,
                                                                const QString& vstrFilter) {
    // This is a reference to the export object's own pointer, so the reset empties it there too.
    // The old recordset is closed before the new one opens, and after a failure the export object
    // holds none.
    std::shared_ptr<JetRecordset>& current = m_export_->recExport();
    if (current)
        current->Close();
    current.reset();
    const QString sql =
        m_archive ? MExportQueries::ArchivedPaymentsQuery(DebitKind(), vstrSort, vstrFilter,
                                                          modGlobal::CurrentClientId())
                  : MExportQueries::CurrentPaymentsQuery(DebitKind(), vstrSort, vstrFilter,
                                                         modGlobal::CurrentClientId(),
                                                         modRegistryApp::GetLanguageSetting(7));
    std::shared_ptr<JetRecordset> rs;
    clsDatabase* db = modGlobal::Database();
    // A missing database, a failed opening and an empty result pointer are treated alike: the user
    // sees a message and the caller gets null. Without a database the reason in it is empty.
    if (!db || !db->OpenRecordset(rs, sql, 2) || !rs) {
        // Never the rows of an earlier opening: the list stays empty and the user learns why.
        MQLGlobal::ShowMessage(GetResText(1070),
                               modResourceString::GetResTextArgs(
                                   21642, {{QStringLiteral("%1"),
                                            Variant(db ? db->LastErrorDescription() : QString())}}),
                               MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
        return nullptr;
    }
    m_view->setSngStartKeyPressedTime(-1);
    // From here on the other methods and windows read the new recordset from the export object.
    m_export_->setRecExport(rs);
    return rs;
}

void FIoExportStep1::UpdateTabTargets() {
    // Tab goes on to the list button, Shift+Tab back to the chosen kind of account.
    QRadioButton* chosen = m_bank->isChecked() ? m_bank : m_post->isChecked() ? m_post : m_all;
    m_grid->setTabTargets(m_list, chosen);
}

void FIoExportStep1::ShowPayment() {
    std::shared_ptr<JetRecordset>& rs = m_export_->recExport();
    if (!rs || m_grid->CurrentRow() < 0)
        return;
    // The entry dialog receives the recordset itself and not a row, so the record must be made
    // current first.
    rs->SetBookmark(m_grid->Bookmark());
    // Read-only in the entry dialog; this window waits disabled meanwhile.
    setEnabled(false);
    {
        // The inner block ends the dialog's life before this window is enabled again.
        FPayFrame dialog(this);
        dialog.Execute(rs, m_archive ? 4 : 2, nullptr, false);
    }
    setEnabled(true);
}

void FIoExportStep1::RememberSelection() {
    // Starts afresh each time, so ids from an earlier sort never mix with the present selection.
    m_selectedIds.clear();
    const std::shared_ptr<JetRecordset>& rs = m_export_->recExport();
    if (!rs)
        return;
    // The ids keep the order in which the grid returns the bookmarks; RestoreSelection relies on
    // it.
    for (const QByteArray& bookmark : m_grid->SelBookmarks()) {
        try {
            rs->SetBookmark(bookmark);
            m_selectedIds.append(long(rs->Value(QStringLiteral("PAY_Id")).toLong()));
        } catch (const std::exception&) {
            // a row no longer there is no choice
        }
    }
}

void FIoExportStep1::RestoreSelection() {
    // Takes the ids and empties the member in one step, so they are used for one restore only.
    const QList<long> ids = std::exchange(m_selectedIds, {});
    const std::shared_ptr<JetRecordset>& rs = m_export_->recExport();
    // With fewer than two ids the selection is left as the grid has set it after sorting.
    if (ids.size() < 2 || !rs || m_grid->Rows() == 0)
        return;
    // Taken before the searches below move the recordset, and set again at the end, so the current
    // row stays where the grid had put it.
    const QByteArray current = m_grid->Bookmark();
    QList<QByteArray> bookmarks;
    for (long id : ids) {
        rs->FindFirst(QStringLiteral("PAY_Id = ") + QString::number(id));
        // A payment no longer in the list is dropped and the others keep their order: ids 7, 3, 9
        // without a match for 3 give the bookmarks of 7 and 9.
        if (!rs->NoMatch())
            bookmarks.append(rs->Bookmark());
    }
    m_grid->SelBookmarksRemoveAll();
    m_grid->SelBookmarksAddMany(bookmarks);
    if (!current.isEmpty())
        m_grid->SetCurrentBookmark(current);
}

void FIoExportStep1::RequeryPayments() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Another account kind, filter or archive choice lists other payments, so the old selection is
    // given up. Clearing before and after opening makes sure that no id is left for
    // RestoreSelection.
    m_selectedIds.clear();
    m_grid->SetRecordset(OpenPaymentsQuery(m_view->GetSortString(), m_view->GetFilterString()));
    m_selectedIds.clear();
    cmdNext()->setEnabled(m_grid->Rows() > 0);
    QApplication::restoreOverrideCursor();
}

void FIoExportStep1::UpdateFilterButton() {
    // Status 0 shows the filter as on and 1 as off but available; any other status disables the
    // button. setChecked does not emit triggered, so updating the button never runs FilterClick.
    switch (m_view->GetFilterStatus()) {
    case 0:
        m_filter->setEnabled(true);
        m_filter->setChecked(true);
        break;
    case 1:
        m_filter->setEnabled(true);
        m_filter->setChecked(false);
        break;
    default:
        m_filter->setChecked(false);
        m_filter->setEnabled(false);
        break;
    }
}

void FIoExportStep1::FilterClick(bool pressed) {
    m_view->SetFilter(pressed ? 0 : 1);
    RequeryPayments();
    // Asks the view for its status again instead of trusting the click, so the button shows the
    // state the view really has.
    UpdateFilterButton();
}

void FIoExportStep1::ViewClick() {
    // Zero means there is nothing to apply; the list and its selection stay untouched.
    if (m_view->Customize() == 0)
        return;
    const std::shared_ptr<JetRecordset>& rs = m_export_->recExport();
    // The requery makes the present bookmark useless, so the row is remembered by its PAY_Id.
    // Without a current row the id stays 0, and if no payment matches it, SelectRowByCriteria
    // changes nothing.
    long id = 0;
    if (rs && m_grid->CurrentRow() >= 0) {
        rs->SetBookmark(m_grid->Bookmark());
        id = long(rs->Value(QStringLiteral("PAY_Id")).toLong());
    }
    // Holds back drawing while columns, rows and selection change, so the steps in between are not
    // seen; it must be switched on again below.
    m_grid->SetRedraw(false);
    m_view->SetCols();
    RequeryPayments();
    SelectRowByCriteria(QStringLiteral("PAY_Id = ") + QString::number(id));
    m_grid->SetRedraw(true);
    UpdateFilterButton();
}

void FIoExportStep1::SelectRowByCriteria(const QString& criteria) {
    const std::shared_ptr<JetRecordset>& rs = m_export_->recExport();
    if (!rs || m_grid->Rows() == 0)
        return;
    // Without a match the method returns before touching the grid, so current row and selection
    // stay as they were.
    rs->FindFirst(criteria);
    if (rs->NoMatch())
        return;
    m_grid->SetCurrentBookmark(rs->Bookmark());
    // The old selection is removed before the row is added, which leaves exactly this one row
    // selected.
    m_grid->SelBookmarksRemoveAll();
    m_grid->SelBookmarksAdd(rs->Bookmark());
}

QList<QByteArray> FIoExportStep1::SelectedBookmarks() const {
    // These bookmarks belong to the recordset now held by the export object; a requery makes them
    // out of date, so they must be fetched again afterwards.
    return m_grid->SelBookmarks();
}

void FIoExportStep1::LoadCaptions() {
    LoadCommonCaptions();
    m_label->setText(GetResText(464));
    m_all->setText(GetResText(465));
    m_bank->setText(GetResText(466));
    m_post->setText(GetResText(467));
    m_frame->setTitle(GetResText(463));
    m_list->setText(GetResText(18));
    cmdExport()->setEnabled(false);
    cmdNext()->setDefault(true);
    m_grid->SetRedraw(false);
    // Sets the headers on the grid's model, so the columns must exist already; FormLoad therefore
    // calls this after InitPaymentsGrid.
    for (int i = 0; i < int(std::size(kCaptions)); ++i)
        m_grid->listModel()->setHeaderData(i, Qt::Horizontal, GetResText(kCaptions[i]));
    m_grid->SetRedraw(true);
}

void FIoExportStep1::showEvent(QShowEvent* event) {
    ExportStepWindow::showEvent(event);
    // Another choice of current or archived payments in step 1 lists the other payments.
    if (IsLoaded() && m_export_->frmIoExportStep0()->Archived() != m_archive) {
        // The two values differ here, so flipping the flag makes it equal to the choice in the
        // first window. The account kind chosen here stays in force for the new list.
        m_archive = !m_archive;
        m_grid->setDebitorField(m_archive ? QString() : QStringLiteral("PAY_DebitorId"));
        RequeryPayments();
    }
}

void FIoExportStep1::NextClick() {
    ShowStep(m_export_->frmIoExportStep2());
}

void FIoExportStep1::BackClick() {
    ShowStep(m_export_->frmIoExportStep0(), false);
}

void FIoExportStep1::FormUnload() {
    // The grid lets go of the recordset before it is closed, so it cannot read rows from a closed
    // one.
    m_grid->SetRecordset(nullptr);
    std::shared_ptr<JetRecordset>& rs = m_export_->recExport();
    if (rs)
        rs->Close();
    // Resets the export object's own pointer through the reference, so no closed recordset stays
    // behind there.
    rs.reset();
    // The view exists only once InitPaymentsGrid has run; a window never loaded has none.
    if (m_view)
        m_view->SetColsSize();
}
