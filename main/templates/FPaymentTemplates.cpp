/*
 * Shows the payment templates in a modeless list and loads the chosen one into the payment dialog
 * that opened it. Execute sets up the grid, captions, position and filter and shows the window;
 * Apply then hands the current row to the host. The rows come from openTemplates, which asks the
 * payment editing window to build the recordset, and m_ptm holds it for both grid and Apply.
 * Changes of filter or layout go through PTMRebindGrid, which reopens the list and finds the
 * former row again. Closing, Escape, Cancel and the destructor end in Unload, which does its work
 * once.
 */
#include "FPaymentTemplates.h"

#include "AppError.h"
#include "CGridViewProperties.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "ListPictures.h"
#include "MHelp.h"
#include "PaymentCells.h"
#include "PaymentTemplatesHost.h"
#include "RegistryHive.h"
#include "TemplatePickerRules.h"
#include "clsGridView.h"
#include "clsMousePointer.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modGlobalPayments.h"
#include "modGlobalWindows.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

using modResourceString::GetResText;

namespace {

const QString kSettingsKey = QStringLiteral("Options\\FPaymentTemplates");
constexpr long kHelpContext = 1010;
// Parallel to templateColumns: entry i is the caption of column i, ten on both sides. A column
// added, removed or moved there needs the same change here.
const int16_t kColumnCaptions[] = {981, 971, 970, 973, 962, 963, 966, 979, 969, 972};

// Ties the busy pointer to a scope, so that each Hourglass call is matched by a Default call even
// on an early return or an exception.
struct Hourglass {
    Hourglass() { clsMousePointer::Instance().Hourglass(); }
    ~Hourglass() { clsMousePointer::Instance().Default(); }
};

QString field(JetRecordset& row, const char* name) {
    const Variant v = row.Value(QString::fromLatin1(name));
    return v.isNull() ? QString() : v.toString();
}

// A column either carries its sort text here or leaves it empty and gets a properties object
// through tag, as the columns sorted by an expression do.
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

// For sort keys that are expressions rather than plain columns. The marker is appended to the
// text, so the amount column ends up with "IIF(PTM_AmountInCHF, PTM_AmountCHF, PTM_AmountFC)
// @@ORDER_BY@@".
std::shared_ptr<CGridViewProperties> tag(const char* fieldName, const char* sort) {
    auto p = std::make_shared<CGridViewProperties>();
    p->SetFieldName(QString::fromLatin1(fieldName));
    p->SetSort(QString::fromLatin1(sort) + QStringLiteral(" @@ORDER_BY@@"));
    return p;
}

QList<ListColumn> templateColumns() {
    QList<ListColumn> c;
    c << column("PTM_Type", 990, true, QStringLiteral("PTM_Type"), [](JetRecordset& r) {
        // The rows offer their values under PAY_ names, while the column name and its sort text
        // use the PTM_ name of the table. The two must not be swapped.
        const Variant type = r.Value(QStringLiteral("PAY_Type"));
        return type.isNull() ? QString() : TemplatePickerRules::KindText(long(type.toLong()));
    });
    c << column("PAY_BeneficiaryName", 1800, true, QString(),
                [](JetRecordset& r) { return field(r, "PAY_BeneficiaryName"); });
    // Sorting falls back to the creditor's name when the template's own first beneficiary line is
    // blank.
    c.last().properties =
        tag("PAY_BeneficiaryName", "IIF(TRIM(PTM_Beneficiary1) = '', CRE_Name, PTM_Beneficiary1)");
    c << column("PAY_BeneficiaryCity", 1800, true, QString(),
                [](JetRecordset& r) { return PaymentCells::BeneficiaryZipCity(r); });
    c.last().properties =
        tag("PAY_BeneficiaryCity", "IIF(TRIM(PTM_Beneficiary2) = '', CRE_City, PTM_Beneficiary2)");
    c << column(
        "PTM_CurrencyCode", 750, true, QStringLiteral("PTM_CurrencyCode"),
        [](JetRecordset& r) {
            // An amount kept in CHF shows CHF whatever the currency code of the row says.
            if (r.Value(QStringLiteral("PAY_AmountInCHF")).toBool())
                return QStringLiteral("CHF");
            return field(r, "PAY_CurrencyCode");
        },
        Qt::AlignRight);
    c << column(
        "PAY_AmountCHF", 900, true, QString(),
        [](JetRecordset& r) { return PaymentCells::Amount(r); }, Qt::AlignRight);
    c.last().properties = tag("PAY_AmountCHF", "IIF(PTM_AmountInCHF, PTM_AmountCHF, PTM_AmountFC)");
    // Sorted by the creditor's bank, shown as the kind of debit account.
    c << column("BNK_Name", 1500, true, QStringLiteral("Banks.BNK_Name, Banks.BNK_Address1"),
                [](JetRecordset& r) {
                    // The limit is exclusive: a sub type of 199 shows text 1385, 200 shows text
                    // 1053.
                    return GetResText(r.Value(QStringLiteral("PAY_SubType")).toLong() < 200 ? 1385
                                                                                            : 1053);
                });
    c << column("BOK_Text", 2500, false, QStringLiteral("BOK_Text"),
                [](JetRecordset& r) { return field(r, "BOK_Text"); });
    c << column("SCT_Text", 2500, false, QStringLiteral("SCT_Text"),
                [](JetRecordset& r) { return field(r, "SCT_Text"); });
    c << column("CRE_AccountNr", 1500, false,
                QStringLiteral("CRE_PostAccountNr, CRE_BankAccountNr"),
                [](JetRecordset& r) { return PaymentCells::CreditorAccountNr(r); });
    c << column("CTY_Name", 1500, false, QStringLiteral("CTY_Name"), [](JetRecordset& r) {
        // The function wants a shared pointer but the row is only borrowed, so the deleter does
        // nothing. The alias must not be kept beyond this call.
        std::shared_ptr<JetRecordset> alias(&r, [](JetRecordset*) {});
        return modGlobal::GetPaymentCountryName(alias);
    });
    // Captions before the grid takes the columns, so that each is wide enough for its own.
    for (int i = 0; i < int(c.size()) && i < int(std::size(kColumnCaptions)); ++i)
        c[i].caption = GetResText(kColumnCaptions[i]);
    return c;
}

} // namespace

// Builds the controls from positions in twips and wires them up. Texts, columns and rows are still
// missing afterwards; they arrive with Execute, which has to be called before the list is of use.
FPaymentTemplates::FPaymentTemplates(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FPaymentTemplates"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The payment dialog has to stay usable while the list is open, so that several templates can
    // be tried one after the other.
    setModal(false);
    setProperty("HelpContextID", qlonglong(kHelpContext));
    setFixedSize(tw(7110), tw(5625));
    const auto at = [this](QWidget* w, int l, int t, int width, int height) {
        w->setGeometry(tw(l), tw(t), tw(width), tw(height));
    };
    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("grdsPTM"));
    m_grid->setKeyField(QStringLiteral("PAY_Id"));
    at(m_grid, 60, 120, 6975, 4995);
    const int top = 5175;
    m_cmdView = new QPushButton(this);
    m_cmdView->setObjectName(QStringLiteral("cmdView"));
    at(m_cmdView, 60, top, 1335, 375);
    m_chkFilter = new QToolButton(this);
    m_chkFilter->setObjectName(QStringLiteral("chkFilter"));
    m_chkFilter->setCheckable(true);
    m_chkFilter->setChecked(true);
    m_chkFilter->setIcon(ListPictures::filterPicture());
    at(m_chkFilter, 1455, top, 495, 375);
    m_cmdApply = new QPushButton(this);
    m_cmdApply->setObjectName(QStringLiteral("cmdApply"));
    m_cmdApply->setDefault(true);
    at(m_cmdApply, 2580, top, 1335, 375);
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // A push button in a dialog becomes the default when it gets the focus. Switching that off
    // here and for Help and View leaves Enter with cmdApply.
    m_cmdCancel->setAutoDefault(false);
    at(m_cmdCancel, 4140, top, 1335, 375);
    m_cmdHelp = new QPushButton(this);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    m_cmdHelp->setAutoDefault(false);
    at(m_cmdHelp, 5700, top, 1335, 375);
    m_cmdView->setAutoDefault(false);

    m_grid->setTabTargets(m_cmdView, m_cmdApply);
    m_grid->installEventFilter(this);
    // A double click presses the Apply button instead of calling Apply, so a disabled button
    // blocks this way in as well.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_cmdApply->isEnabled())
            m_cmdApply->click();
    });
    connect(m_cmdApply, &QPushButton::clicked, this, &FPaymentTemplates::Apply);
    connect(m_cmdCancel, &QPushButton::clicked, this, &FPaymentTemplates::Unload);
    connect(m_cmdHelp, &QPushButton::clicked, this,
            [this] { MHelp::ShowHelpContext(this, kHelpContext, QString()); });
    connect(m_chkFilter, &QToolButton::clicked, this, &FPaymentTemplates::FilterClicked);
    connect(m_cmdView, &QPushButton::clicked, this, &FPaymentTemplates::ViewClicked);
}

// Covers a list that is deleted without having been closed. The signals are blocked because a
// receiver of Unloading would otherwise be handed an object that is being destroyed.
FPaymentTemplates::~FPaymentTemplates() {
    if (!m_unloaded) {
        const QSignalBlocker quiet(this);
        Unload();
    }
}

int FPaymentTemplates::tw(int twips) const {
    // An inch has 1440 twips. At 96 dpi 1335 twips are 89 pixels; at 120 dpi 7110 twips come to
    // 592.5, which the added 0.5 rounds up to 593. The rounding suits positive values, which is
    // all the layout uses.
    return int(twips * logicalDpiX() / 1440.0 + 0.5);
}

// The order matters: the grid setup creates m_view, which SetFilter uses, and position and rows
// are in place before the window is shown.
int FPaymentTemplates::Execute(PaymentTemplatesHost* rfrmPayFrame, bool vblnDebPost,
                               const QString& vstrPayType) {
    m_host = rfrmPayFrame;
    // The host interface is not itself a QObject pointer, hence the cast. For a host that is no
    // QObject the result is null, and Apply then does nothing.
    m_hostObject = dynamic_cast<QObject*>(rfrmPayFrame);
    InitTemplatesGrid();
    LoadCaptions();
    LoadWindowPosition();
    try {
        setWindowIcon(modResourceString::GetResPicture(2135));
    } catch (const AppError&) {
        // the program's icon stays
    }
    bool ok = false;
    // A kind that is blank or not a number counts as 0; " 12 " is trimmed and gives 12.
    const long kind = vstrPayType.trimmed().toLong(&ok);
    SetFilter(vblnDebPost, ok ? kind : 0);
    show();
    return 0;
}

// May run again on a second Execute, so the old view is deleted before a new one is made. The
// columns have to be in the grid before the view is initialized on it. The layout is kept under
// GridView\FPaymentTemplates.grdsPTM, so renaming either object would lose the stored layouts.
void FPaymentTemplates::InitTemplatesGrid() {
    m_grid->setColumns(templateColumns());
    delete m_view;
    m_view = new clsGridView(this);
    m_view->Initialize(HKEY_CURRENT_USER,
                       modRegistryApp::GetRegistryRoot() + QStringLiteral("GridView\\") +
                           objectName() + u'.' + m_grid->objectName(),
                       m_grid, 1);
    m_grid->setGridView(m_view);
    // The grid can reopen the list by itself through this function, which replaces m_ptm as well,
    // so grid and member keep to the same recordset.
    m_grid->setOpener([this] { return openTemplates(); });
    m_grid->SetRecordset(openTemplates());
}

// The list of the layout's filter and the debit-account filter, in the layout's order.
FPaymentTemplates::Recordset FPaymentTemplates::openTemplates() {
    if (m_ptm) {
        // An error on closing is of no interest, as the old recordset is dropped in the next step
        // anyway.
        try {
            m_ptm->Close();
        } catch (const std::exception&) {
        }
    }
    // A failed open leaves the list empty, never on the rows of an earlier opening.
    m_ptm.reset();
    const QString filter =
        TemplatePickerRules::CombinedFilter(m_view->GetFilterString(0), m_debitFilter);
    QWidget* editing = modGlobal::GetWorkWindow(modGlobal::EditPaymentsIndex);
    // When the editing window is not loaded, m_ptm stays null and the list is empty.
    if (editing) {
        // The slot is called by name, so this code needs no knowledge of the window's class. The
        // connection has to be direct: m_ptm is passed by reference and must be filled when the
        // call returns.
        QMetaObject::invokeMethod(editing, "CreateDSPayTmpl", Qt::DirectConnection,
                                  Q_ARG(Recordset&, m_ptm), Q_ARG(QString, m_view->GetSortString()),
                                  Q_ARG(QString, filter));
    }
    m_view->setSngStartKeyPressedTime(-1);
    return m_ptm;
}

void FPaymentTemplates::LoadCaptions() {
    setWindowTitle(GetResText(212));
    m_cmdView->setText(GetResText(18));
    m_cmdApply->setText(GetResText(17));
    m_cmdCancel->setText(GetResText(11));
    m_cmdHelp->setText(GetResText(14));
    m_chkFilter->setToolTip(GetResText(192));
    LoadGridCaptions();
}

// Drawing is held back while the headers change, so the grid is repainted once and not after each
// column.
void FPaymentTemplates::LoadGridCaptions() {
    m_grid->SetRedraw(false);
    for (int c = 0; c < int(std::size(kColumnCaptions)); ++c)
        m_grid->listModel()->setHeaderData(c, Qt::Horizontal, GetResText(kColumnCaptions[c]));
    m_grid->SetRedraw(true);
}

// Both filter parts are set before the rebind, which then opens the list a single time with the
// two combined.
void FPaymentTemplates::SetFilter(bool vblnDebPost, long vlngPayType) {
    m_debitFilter = TemplatePickerRules::DebitAccountFilter(vblnDebPost);
    m_view->SetFilterString(QStringLiteral("FilterPAY_Type"), QString::number(vlngPayType));
    // The button follows the stored state, which the kind code just written may have set on.
    UpdateFilterButton();
    PTMRebindGrid(0);
}

// Reopens the list and puts the selection back on a template. A number other than 0 names the row
// to go to; 0 means the row that is current now. The number is compared with PAY_Id, despite the
// parameter's name.
void FPaymentTemplates::PTMRebindGrid(long vlngPTM_Id) {
    // Unload has closed the recordset, and a late call must not open it again.
    if (m_unloaded)
        return;
    Hourglass busy;
    long keep = vlngPTM_Id;
    // This has to come before the reopening, which closes m_ptm. The bookmark belongs to the old
    // recordset, so the row is remembered by its PAY_Id.
    if (keep == 0 && m_ptm && m_ptm->IsOpen()) {
        const QByteArray current = m_grid->Bookmark();
        if (!current.isEmpty()) {
            try {
                m_ptm->SetBookmark(current);
                keep = long(m_ptm->Value(QStringLiteral("PAY_Id")).toLong());
            } catch (const JetError&) {
                // The current row could not be read, so the reopened list is shown without a
                // search.
                keep = 0;
            }
        }
    }
    Recordset rs = openTemplates();
    m_grid->SetRedraw(false);
    m_grid->SetRecordset(rs);
    modGlobal::DoEventsIfEnabled();
    // m_ptm can be null here, for instance when no editing window is loaded.
    if (keep != 0 && m_ptm && m_grid->Rows() > 0) {
        try {
            m_ptm->MoveLast();
            m_ptm->FindFirst(QStringLiteral("PAY_Id = ") + QString::number(keep));
            if (!m_ptm->NoMatch()) {
                const QByteArray found = m_ptm->Bookmark();
                // The old selection is cleared first, so that the row found is both the current
                // and the sole selected one.
                m_grid->SelBookmarksRemoveAll();
                m_grid->SetCurrentBookmark(found);
                m_grid->SelBookmarksAdd(found);
            }
        } catch (const JetError&) {
            // the template is gone: the first row stays current
        }
    }
    m_grid->SetRedraw(true);
    // The recordset stands on the current row: an apply in progress reads it from there.
    if (m_ptm && !m_grid->Bookmark().isEmpty())
        m_ptm->SetBookmark(m_grid->Bookmark());
}

// Status 0 shows the button pressed, 1 released, and for other values there is nothing to switch,
// so it is disabled. While the flag is set FilterClicked returns at once, so a change made here
// cannot start a rebind.
void FPaymentTemplates::UpdateFilterButton() {
    m_updatingFilterButton = true;
    switch (m_view->GetFilterStatus()) {
    case 0:
        m_chkFilter->setEnabled(true);
        m_chkFilter->setChecked(true);
        break;
    case 1:
        m_chkFilter->setEnabled(true);
        m_chkFilter->setChecked(false);
        break;
    default:
        m_chkFilter->setChecked(false);
        m_chkFilter->setEnabled(false);
        break;
    }
    m_updatingFilterButton = false;
}

// Qt has already toggled the button when clicked arrives, so isChecked gives the new state:
// pressed sets the filter to 0, released to 1, matching UpdateFilterButton.
void FPaymentTemplates::FilterClicked() {
    if (m_updatingFilterButton)
        return;
    m_view->SetFilter(m_chkFilter->isChecked() ? 0 : 1);
    PTMRebindGrid(0);
}

// A result of 0 leaves the list as it is. Otherwise the layout's filter or sorting may differ, so
// the button is brought up to date and the rows are fetched again.
void FPaymentTemplates::ViewClicked() {
    if (m_view->Customize() != 0) {
        UpdateFilterButton();
        PTMRebindGrid(0);
    }
}

// Passes the current template to the host's payment dialog and brings that dialog to the front.
// The list itself stays open for another choice.
void FPaymentTemplates::Apply() {
    if (!m_ptm || m_grid->Rows() == 0 || !m_host || !m_hostObject)
        return;
    const QByteArray current = m_grid->Bookmark();
    if (current.isEmpty())
        return;
    // The host reads the fields from the recordset's current row, so the recordset is first moved
    // to the row that is current in the grid.
    m_ptm->SetBookmark(current);
    // A kind switch in the dialog reloads this list and replaces m_ptm: the dialog reads the
    // slip's fields from whatever the member holds then.
    m_host->LoadPayment(m_ptm, true);
    m_host->SetChkPTMValue(0);
    if (QWidget* dialog = m_host->HostWindow()) {
        dialog->activateWindow();
        dialog->setFocus(Qt::OtherFocusReason);
    }
    // The dialog's activation arrives; a click (a kind, Cancel) waits: it may delete this list.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The host was tested at the start, but events have run since then, so it is tested again
    // before the last call.
    if (m_host && m_hostObject)
        m_host->ShowCodeline();
}

// Sees the grid's keys before the grid does. Returning true swallows F3 and Ctrl+A; other events
// take their normal way.
bool FPaymentTemplates::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // No users window and no select-all in this list.
        if (key->key() == Qt::Key_F3 ||
            (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// A value that is not stored stays empty and is passed on as such, so Placement can tell it from a
// stored 0. If reading fails halfway, a left already read is still used.
void FPaymentTemplates::LoadWindowPosition() {
    const QSize screenSize = screen() ? screen()->geometry().size() : QSize(1024, 768);
    std::optional<qint32> left, top;
    qint32 value = 0;
    try {
        if (modRegistryApp::GetRegLong(kSettingsKey, QStringLiteral("Window Left"), value))
            left = value;
        if (modRegistryApp::GetRegLong(kSettingsKey, QStringLiteral("Window Top"), value))
            top = value;
    } catch (const AppError&) {
    }
    move(TemplatePickerRules::Placement(left, screenSize.width(), width()),
         TemplatePickerRules::Placement(top, screenSize.height(), height()));
}

// x and y include the window frame, just as move does in LoadWindowPosition, so the window does
// not creep by the frame's width from one opening to the next.
void FPaymentTemplates::SaveWindowPosition() {
    try {
        modRegistryApp::SetRegLong(kSettingsKey, QStringLiteral("Window Left"), x());
        modRegistryApp::SetRegLong(kSettingsKey, QStringLiteral("Window Top"), y());
    } catch (const AppError&) {
        // the position is a convenience; closing must not fail for it
    }
}

void FPaymentTemplates::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

// QDialog calls this for Escape. The base version is left out on purpose of the single exit:
// Unload hides the window and reports the end itself.
void FPaymentTemplates::reject() {
    Unload();
}

void FPaymentTemplates::Unload() {
    if (m_unloaded)
        return;
    // Set before the work begins, so that a call coming back in while the window is being hidden
    // returns at once.
    m_unloaded = true;
    SaveWindowPosition();
    {
        Hourglass busy;
        hide();
        if (m_view) {
            // The column widths are saved while the grid is still filled. A failure here must not
            // stop the closing.
            try {
                m_view->SetColsSize();
            } catch (const std::exception&) {
            }
        }
        // The grid lets go of the recordset before it is closed, so that it does not read rows
        // from a closed one.
        m_grid->SetRecordset(nullptr);
        if (m_ptm) {
            try {
                m_ptm->Close();
            } catch (const std::exception&) {
            }
            m_ptm.reset();
        }
    }
    // This stays the last statement: a receiver may dispose of the list, so no member is touched
    // afterwards. The block above has ended by now, and the busy pointer is already released.
    emit Unloading();
}
