/*
 * Runs the dialog in which a payment or a payment template is entered, changed or viewed. Execute
 * calls Load, which opens the recordsets, fills the combos and brings up a slip; the first show
 * event then applies the debit account. SetPayType exchanges the slip control in the middle of the
 * dialog, and SaveEntry hands that control and the dialog's own boxes to PaymentSave. m_payMode,
 * m_isPTM, m_debPost and m_payType are shared state that decides which kinds, options and
 * templates are offered. Both done and a failed Load end in unload, which does its work once.
 */
#include "FPayFrame.h"

#include "AppError.h"
#include "BoxGuard.h"
#include "CodeLineAnalysis.h"
#include "FPaymentTemplates.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MDateFunctions.h"
#include "MHelp.h"
#include "MQLGlobal.h"
#include "PayEntryControl.h"
#include "SlipControls.h"
#include "SlipKindPictures.h"
#include "clsDatabase.h"
#include "frmCalendar.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modGlobalPayments.h"
#include "modPayDiversFunction.h"
#include "modRegistryApp.h"
#include "modResourceString.h"
#include "modSystemMetrics.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace {

// The help topic in force until SetHelpContextID puts another one in the property.
constexpr long DefaultHelpContext = 20800;
// Window place, last slip kind and the picker's state are all kept under this key; saveSettings
// writes what showLastUsedSettings and Load read.
const QString SettingsKey = QStringLiteral("Options\\FPayFrame");

QString res(int16_t number) {
    return modResourceString::GetResText(number);
}

// Kinds from top to bottom in the toolbar.
const char* const ToolbarKinds[] = {"ESR", "ES", "ZA", "AUS", "BANK", "BAC", "IPI"};

QString text(const Variant& v) {
    return v.isNull() ? QString() : v.toString();
}

// A column the recordset does not have reads as Null. LoadPayment can thus run over payments and
// templates alike without asking which columns each one carries.
Variant field(JetRecordset& rs, const QString& name) {
    return rs.FieldIndex(name) >= 0 ? rs.Value(name) : Variant(Variant::Null);
}

} // namespace

FPayFrame::FPayFrame(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FPayFrame"));
    BoxGuard::Guard(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setProperty("HelpContextID", qlonglong(DefaultHelpContext));
    // The order matters: placeControls sizes and pictures the controls buildControls made, and the
    // focus policies are recorded after both. Slips are created later and so are not in
    // m_tabStops, which is why SetDialogTabStops leaves their boxes alone.
    buildControls();
    placeControls();
    // Tab stops as the dialog was built; a slip's coding-line mode switches them off and back.
    for (QWidget* w : findChildren<QWidget*>())
        m_tabStops.insert(w, w->focusPolicy());
}

FPayFrame::~FPayFrame() {
    if (m_wait)
        m_wait->quit();
    // A dialog dropped without closing takes its picker along.
    if (m_templates) {
        // The picker is created without a parent, so Qt does not delete it with the dialog. It is
        // disconnected first, otherwise its Unloading could call onTemplatesUnloading on a dialog
        // that is already being destroyed.
        m_templates->disconnect(this);
        delete m_templates.data();
    }
}

// A twip is 1/1440 inch. Adding 0.5 before the cut rounds to the nearest pixel: 330 twips are 22
// pixels at 96 dpi, and at 120 dpi 27.5 becomes 28.
int FPayFrame::tw(int twips) const {
    return int(twips * logicalDpiX() / 1440.0 + 0.5);
}

// The object names and Tags set here are used as data later on. ActiveControlName returns the
// names, and the reference check compares them with "cmdCancel"; the Tags choose the slip kind and
// the button pictures. Renaming a control therefore changes behaviour.
void FPayFrame::buildControls() {
    // Returns the plain QWidget, so each call casts back to the type it has just created.
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    m_fraDate = static_cast<QFrame*>(named(new QFrame(this), "fraDate"));
    m_lblUSDAccountNr = static_cast<QLabel*>(named(new QLabel(m_fraDate), "lblUSDAccountNr"));
    m_cbosUSDAccountNr =
        static_cast<QComboBox*>(named(new QComboBox(m_fraDate), "cbosUSDAccountNr"));
    // The combo lists a model of several columns through a table view. Its own text and data come
    // from column 0, so that column has to hold the account.
    m_debitorModel = new QStandardItemModel(this);
    m_cbosUSDAccountNr->setModel(m_debitorModel);
    auto* view = new QTableView(m_cbosUSDAccountNr);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->setShowGrid(false);
    m_cbosUSDAccountNr->setView(view);
    m_lblDueDate = static_cast<QLabel*>(named(new QLabel(m_fraDate), "lblDueDate"));
    m_txtPAYDueDate = static_cast<QLineEdit*>(named(new QLineEdit(m_fraDate), "txtPAYDueDate"));
    m_txtPAYDueDate->setMaxLength(20);
    // eventFilter then handles selecting on entry, Alt+Down for the calendar, and the date check
    // on leaving.
    m_txtPAYDueDate->installEventFilter(this);
    m_cmdCalendar = static_cast<QPushButton*>(named(new QPushButton(m_fraDate), "cmdCalendar"));
    m_cmdCalendar->setText(QStringLiteral("…"));
    m_cmdCalendar->setAutoDefault(false);

    m_fraOptions = static_cast<QFrame*>(named(new QFrame(this), "fraOptions"));
    m_chkPTM = static_cast<QCheckBox*>(named(new QCheckBox(m_fraOptions), "chkPTM"));
    m_chkPTM->setChecked(true);
    m_chkPAY_Salary = static_cast<QCheckBox*>(named(new QCheckBox(m_fraOptions), "chkPAY_Salary"));

    m_fraSort = static_cast<QFrame*>(named(new QFrame(this), "fraSort"));
    m_lblBookingText = static_cast<QLabel*>(named(new QLabel(m_fraSort), "lblBookingText"));
    m_cbosBookingText = static_cast<QComboBox*>(named(new QComboBox(m_fraSort), "cbosBookingText"));
    m_lblSortText = static_cast<QLabel*>(named(new QLabel(m_fraSort), "lblSortText"));
    m_cbosSortText = static_cast<QComboBox*>(named(new QComboBox(m_fraSort), "cbosSortText"));
    for (QComboBox* combo : {m_cbosBookingText, m_cbosSortText}) {
        combo->setEditable(true);
        // Enter does not add the typed text to the list. A new text appears there once SaveEntry
        // has stored it and filled the lists again.
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    // the widths of BOK_Text and SCT_Text
    m_cbosBookingText->lineEdit()->setMaxLength(16);
    m_cbosSortText->lineEdit()->setMaxLength(24);
    m_cbosBookingText->lineEdit()->setProperty(BoxGuard::ColumnProperty, QStringLiteral("BOK_Text"));
    m_cbosSortText->lineEdit()->setProperty(BoxGuard::ColumnProperty, QStringLiteral("SCT_Text"));
    // A message about a box names it by its label.
    m_lblDueDate->setBuddy(m_txtPAYDueDate);
    m_lblBookingText->setBuddy(m_cbosBookingText);
    m_lblSortText->setBuddy(m_cbosSortText);

    m_fraButtons = static_cast<QFrame*>(named(new QFrame(this), "fraButtons"));
    m_cmdClear = static_cast<QPushButton*>(named(new QPushButton(m_fraButtons), "cmdClear"));
    m_cmdNext = static_cast<QPushButton*>(named(new QPushButton(m_fraButtons), "cmdNext"));
    m_cmdOk = static_cast<QPushButton*>(named(new QPushButton(m_fraButtons), "cmdOk"));
    m_cmdCancel = static_cast<QPushButton*>(named(new QPushButton(m_fraButtons), "cmdCancel"));
    m_cmdHelp = static_cast<QPushButton*>(named(new QPushButton(m_fraButtons), "cmdHelp"));
    for (QPushButton* b : {m_cmdClear, m_cmdNext, m_cmdOk, m_cmdCancel, m_cmdHelp})
        b->setAutoDefault(false);
    // Push buttons in a dialog are auto-default, so one with the focus would take over the Enter
    // key. That is switched off for these buttons, which leaves Enter with cmdNext until
    // SetCmdNextDefault or setViewMode changes it.
    m_cmdNext->setDefault(true);

    m_shpToolbar = static_cast<QFrame*>(named(new QFrame(this), "shpToolbar"));
    m_shpToolbar->setFrameShape(QFrame::VLine);
    m_shpToolbar->setFrameShadow(QFrame::Sunken);
    m_fraToolbar = static_cast<QFrame*>(named(new QFrame(this), "fraToolbar"));
    m_chkTemplates =
        static_cast<QToolButton*>(named(new QToolButton(m_fraToolbar), "chkTemplates"));
    m_chkTemplates->setCheckable(true);
    m_kindGroup = new QButtonGroup(this);
    m_kindGroup->setExclusive(true);
    for (const char* tag : ToolbarKinds) {
        auto* b = new QToolButton(m_fraToolbar);
        b->setObjectName(QStringLiteral("optPayType") + QLatin1String(tag));
        b->setCheckable(true);
        b->setProperty("Tag", QLatin1String(tag));
        m_kindGroup->addButton(b);
        m_optPayType.insert(QLatin1String(tag), b);
    }
    // Hidden but still in the map: enableBankOnlyKinds uses the pointer without a test, and
    // checkKindButton can still mark it. showLastUsedSettings does not start with a hidden kind.
    m_optPayType.value(QStringLiteral("IPI"))->hide();
    // This button and chkTemplates stay out of m_kindGroup. They switch on and off on their own,
    // and a click on them never reaches onKindClicked.
    m_chkOCR = static_cast<QToolButton*>(named(new QToolButton(m_fraToolbar), "chkOCR"));
    m_chkOCR->setCheckable(true);
    m_chkOCR->setProperty("Tag", QStringLiteral("OCR"));
    m_chkTemplates->setProperty("Tag", QStringLiteral("PTM"));

    // clicked and buttonClicked are not emitted by setChecked. Code that sets one of these buttons
    // must call the matching handler itself, as ShowCodeline, SetChkOCRValue and Load do.
    connect(m_kindGroup, &QButtonGroup::buttonClicked, this, &FPayFrame::onKindClicked);
    connect(m_chkOCR, &QToolButton::clicked, this, &FPayFrame::onOcrClicked);
    connect(m_chkTemplates, &QToolButton::clicked, this, &FPayFrame::onTemplatesClicked);
    connect(m_cmdOk, &QPushButton::clicked, this, &FPayFrame::onOk);
    connect(m_cmdNext, &QPushButton::clicked, this, &FPayFrame::onNext);
    connect(m_cmdClear, &QPushButton::clicked, this, &FPayFrame::pressClear);
    connect(m_cmdCancel, &QPushButton::clicked, this, &FPayFrame::onCancel);
    connect(m_cmdHelp, &QPushButton::clicked, this, &FPayFrame::onHelp);
    connect(m_cmdCalendar, &QPushButton::clicked, this, &FPayFrame::onCalendar);
    // activated comes only when the user picks an entry, not from setCurrentIndex.
    // SelectDebitAccount goes first because it sets m_debPost, which the two calls after it read.
    connect(m_cbosUSDAccountNr, &QComboBox::activated, this, [this] {
        SelectDebitAccount(cbosUSDAccountNrText());
        showSalaryOption();
        filterTemplates();
    });
}

// Positions are twips relative to each control's parent frame. The frames below the slip follow
// one another: fraSort ends at 5500 + 390 = 5890, where fraOptions begins, and that ends at 6250,
// just above fraButtons at 6270. A change of height in one frame has to be carried on to the next.
void FPayFrame::placeControls() {
    setFixedSize(tw(WidthTwips), tw(HeightTwips));
    auto at = [this](QWidget* w, int l, int t, int wd, int h) {
        w->setGeometry(tw(l), tw(t), tw(wd), tw(h));
    };
    // Above the slip the debit account and the due date; below it the texts, the two flags
    // and the buttons.
    at(m_fraDate, 60, 30, 8340, 780);
    at(m_lblUSDAccountNr, 60, 90, 2700, 285);
    at(m_cbosUSDAccountNr, 2820, 60, 3300, 330);
    at(m_lblDueDate, 60, 450, 2700, 285);
    at(m_txtPAYDueDate, 2820, 420, 1600, 330);
    at(m_cmdCalendar, 4460, 420, 360, 330);
    at(m_fraSort, 60, 5500, 8340, 390);
    at(m_lblBookingText, 60, 45, 1900, 285);
    at(m_cbosBookingText, 1980, 15, 2050, 330);
    at(m_lblSortText, 4100, 45, 2250, 285);
    at(m_cbosSortText, 6380, 15, 1960, 330);
    at(m_fraOptions, 60, 5890, 8340, 360);
    at(m_chkPTM, 60, 45, 3300, 285);
    at(m_chkPAY_Salary, 3400, 45, 4940, 285);
    at(m_fraButtons, 60, 6270, 8340, 600);
    at(m_cmdClear, 60, 60, 1300, 420);
    at(m_cmdNext, 2640, 60, 1300, 420);
    at(m_cmdOk, 4020, 60, 1300, 420);
    at(m_cmdCancel, 5400, 60, 1300, 420);
    at(m_cmdHelp, 6780, 60, 1300, 420);
    at(m_shpToolbar, 8430, 0, 30, HeightTwips);
    at(m_fraToolbar, ToolbarLeftTwips, 0, WidthTwips - ToolbarLeftTwips, HeightTwips);
    // Buttons are 540 high in steps of 600, which leaves a gap of 60. Templates stands at 60, the
    // kinds run from 660 to 4260 and chkOCR comes at 4860. The hidden IPI button keeps its place
    // at 4260, so an empty slot shows above chkOCR.
    int top = 60;
    for (QToolButton* b : {m_chkTemplates}) {
        at(b, 15, top, 690, 540);
        top += 600;
    }
    for (const char* tag : ToolbarKinds) {
        at(m_optPayType.value(QLatin1String(tag)), 15, top, 690, 540);
        top += 600;
    }
    at(m_chkOCR, 15, top, 690, 540);
    // Pictures, not words: the same buttons serve every language; the tool tips name them.
    QList<QToolButton*> pictured(m_optPayType.begin(), m_optPayType.end());
    pictured << m_chkOCR << m_chkTemplates;
    for (QToolButton* b : pictured) {
        // Read from the button's geometry, so the pictures have to be made after the buttons are
        // placed.
        const QSize size(b->width() - 8, b->height() - 8);
        b->setIconSize(size);
        b->setIcon(QIcon(
            SlipKindPictures::Picture(b->property("Tag").toString(), size, devicePixelRatioF())));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

// Gives one coordinate of the window. With a screen of 1920 and a window of 600, no stored value
// gives 660, the centre; -5 or 1920 gives 0; 1900 is taken as it is, as only the window's left or
// top edge has to lie on the screen.
int FPayFrame::PlacementOf(const std::optional<qint32>& vlngStored, int vintScreen,
                           int vintWindow) {
    if (!vlngStored)
        return (vintScreen - vintWindow) / 2;
    if (*vlngStored < 0 || *vlngStored >= vintScreen)
        return 0;
    return *vlngStored;
}

int FPayFrame::Execute(Recordset& rrecPayments, int16_t vintPayMode, Recordset vrecPayTemplates,
                       bool vblnIsPTM, const Variant&) {
    // 2 stays the answer unless SaveEntry reports that the save ran, which makes it 1. Cancelling
    // does not reset it, so a dialog left through cmdCancel after a successful cmdNext still
    // returns 1.
    m_result = 2;
    // Noted before Load, which fills m_payTemplates itself when the caller passes none.
    const bool ownTemplates = !vrecPayTemplates;
    if (!Load(rrecPayments, vintPayMode, vrecPayTemplates, vblnIsPTM)) {
        unload();
        return m_result;
    }
    // New entries run without exec, which would make the dialog modal and block the template
    // picker, a separate window. Disabling the caller and waiting in a local event loop gives the
    // caller the same blocking call.
    if (m_payMode == 0) {
        QWidget* caller = parentWidget();
        if (caller)
            caller->setEnabled(false);
        // Disabling the caller disables this child dialog too. Because it is a window, it can be
        // enabled again while its parent is not.
        setEnabled(true);
        show();
        QEventLoop loop;
        m_wait = &loop;
        // The dialog may already have been closed while show ran. A quit sent to a loop that is
        // not running is lost, so exec would then wait without end.
        if (!m_unloaded)
            loop.exec();
        m_wait = nullptr;
        if (caller)
            caller->setEnabled(true);
    } else {
        exec();
    }
    // Only a recordset opened by Load is closed here; one handed in stays open for the caller. It
    // has to wait until the dialog has ended, because saving writes through it.
    if (ownTemplates && m_payTemplates) {
        m_payTemplates->Close();
        m_payTemplates.reset();
    }
    return m_result;
}

// Mode 0 takes new entries, 1 opens an existing record for change, 2 and 4 show one read-only.
// Mode 4 reads from the payments even when vblnIsPTM is set. Returns false when there is no debit
// account to choose from; Execute then unloads at once and answers 2.
bool FPayFrame::Load(Recordset& rrecPayments, int16_t vintPayMode, Recordset vrecPayTemplates,
                     bool vblnIsPTM) {
    // Modes no caller uses are shown as a view: nothing can be saved from them.
    if (vintPayMode != 0 && vintPayMode != 1 && vintPayMode != 2 && vintPayMode != 4)
        vintPayMode = 2;
    m_payMode = vintPayMode;
    m_newMode = vintPayMode == 0;
    m_isPTM = vblnIsPTM;
    m_payments = rrecPayments;
    m_payTemplates = vrecPayTemplates;
    m_ownTemplates = !vrecPayTemplates;
    m_firstActivate = true;

    modPayDiversFunction::CreateDSUserDebitors(m_userDebitors, QString());
    modPayDiversFunction::CreateDSSort(m_sortCriterias);
    modPayDiversFunction::CreateDSBooking(m_bookingTexts);
    if (!m_payTemplates)
        modPayDiversFunction::CreateDSPTM(m_payTemplates);

    // Everything below counts on at least one row, for example the MoveFirst in fillDebitAccounts.
    // m_loaded is still false here, so unload does not write a window position that was never
    // shown.
    if (!m_userDebitors || (m_userDebitors->IsBOF() && m_userDebitors->IsEOF())) {
        MQLGlobal::ShowMessage(QStringLiteral("Internal Error"),
                               QStringLiteral("No Authorisations for Debitors."),
                               MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
        if (m_userDebitors)
            m_userDebitors->Close();
        m_userDebitors.reset();
        return false;
    }
    fillDebitAccounts();
    fillTextCombo(m_cbosBookingText, m_bookingTexts, QStringLiteral("BOK_Text"));
    fillTextCombo(m_cbosSortText, m_sortCriterias, QStringLiteral("SCT_Text"));

    if (m_isPTM) {
        m_cbosUSDAccountNr->setCurrentIndex(0);
    } else {
        // The stored number is matched against the items' UserRole data, because their text is the
        // grouped form; without a match the index is -1 and nothing is selected. A row without
        // USD_BankId sets m_debPost.
        const QString account = modGlobal::SelectLastDebitAccount(m_userDebitors);
        m_cbosUSDAccountNr->setCurrentIndex(m_cbosUSDAccountNr->findData(account));
        m_debPost = !m_userDebitors->IsEOF() &&
                    m_userDebitors->Value(QStringLiteral("USD_BankId")).isNull();
    }

    m_lblDueDate->setText(res(198));
    m_lblUSDAccountNr->setText(res(197));
    m_lblBookingText->setText(res(196));
    m_lblSortText->setText(res(199));
    m_chkPTM->setText(res(191));
    m_chkPAY_Salary->setText(res(190));
    m_cmdOk->setText(res(15));
    m_cmdCancel->setText(res(11));
    m_cmdHelp->setText(res(14));
    m_cmdNext->setText(res(194));
    m_cmdClear->setText(res(193));
    m_chkTemplates->setToolTip(res(192));
    m_chkOCR->setToolTip(res(189));
    for (const SlipControls::SlipKind& kind : SlipControls::Kinds())
        if (kind.ToolTipId)
            m_optPayType.value(kind.Tag)->setToolTip(res(kind.ToolTipId));

    const bool view = m_payMode == 2 || m_payMode == 4;
    if (m_payMode == 0) {
        m_title = res(m_isPTM ? 209 : 206);
        if (m_isPTM) {
            // A template is saved without a due date, and it makes no sense to offer copying a
            // template to a template.
            for (QWidget* w :
                 {static_cast<QWidget*>(m_txtPAYDueDate), static_cast<QWidget*>(m_lblDueDate),
                  static_cast<QWidget*>(m_cmdCalendar), static_cast<QWidget*>(m_chkPTM)})
                w->hide();
        }
    } else {
        m_title =
            res(m_payMode == 1 ? (m_isPTM ? 210 : 207) : (m_isPTM && m_payMode == 2 ? 211 : 208));
        if (m_isPTM) {
            m_txtPAYDueDate->hide();
            m_lblDueDate->hide();
            m_cmdCalendar->hide();
        }
        m_chkPTM->hide();
        // Has to come before setViewMode: LoadPayment brings up the slip that belongs to the
        // record, and setViewMode can disable only a slip that already exists.
        if (m_isPTM && m_payMode != 4)
            LoadPayment(m_payTemplates);
        else
            LoadPayment(m_payments);
        if (view)
            setViewMode();
    }
    m_chkTemplates->setVisible(m_newMode);
    if (!m_newMode) {
        m_cmdClear->hide();
        m_cmdNext->hide();
        m_fraToolbar->hide();
        // The toolbar is gone in this mode, so the dialog ends at the right edge of the separator
        // line: 8430 + 30 twips, which is 562 + 2 = 564 pixels at 96 dpi.
        setFixedWidth(m_shpToolbar->x() + m_shpToolbar->width());
    }
    // For new entries this also chooses the slip, from the last kind used. In the other modes
    // LoadPayment has done so already.
    if (m_payMode == 0)
        showLastUsedSettings();
    else
        MQLGlobal::CenterForm(this);
    showSalaryOption();
    // The due date PaymentSave keeps from the last entry is offered again; the default date is
    // used only when that one is not valid.
    if (m_newMode && !m_isPTM) {
        const QDate due = PaymentSave::LastDueDate().isValid()
                              ? PaymentSave::LastDueDate()
                              : modPayDiversFunction::GetDefaultDueDate();
        m_txtPAYDueDate->setText(MDateFunctions::FormatDate(Variant(QDateTime(due, QTime()))));
    }
    try {
        setWindowIcon(modResourceString::GetResPicture(2135));
    } catch (const AppError&) {
        // no picture of its own: the program's icon stays
    }
    setCaption();
    // From here on showEvent may run firstActivate and unload may store the settings.
    m_loaded = true;
    if (m_newMode) {
        qint32 visible = 0;
        try {
            modRegistryApp::GetRegLong(SettingsKey, QStringLiteral("TemplatesVisible"), visible);
        } catch (const AppError&) {
        }
        if (visible != 0) {
            // setChecked emits no clicked, so the picker is opened by hand. It takes m_debPost and
            // m_payTypeNumber for its filter, hence this step follows the choice of account and
            // slip.
            m_chkTemplates->setChecked(true);
            openTemplates();
        }
    }
    return true;
}

// Locks the dialog's boxes and the slip and leaves a single button. cmdCancel gets the text for
// closing, the place of cmdHelp and the Enter key.
void FPayFrame::setViewMode() {
    for (QWidget* w :
         {static_cast<QWidget*>(m_cbosUSDAccountNr), static_cast<QWidget*>(m_txtPAYDueDate),
          static_cast<QWidget*>(m_cbosBookingText), static_cast<QWidget*>(m_cbosSortText),
          static_cast<QWidget*>(m_chkPAY_Salary), static_cast<QWidget*>(m_cmdCalendar)})
        w->setEnabled(false);
    for (QWidget* w : {m_cmdHelp, m_cmdOk, m_cmdClear, m_cmdNext})
        w->hide();
    m_cmdNext->setDefault(false);
    m_cmdCancel->setDefault(true);
    m_cmdCancel->move(m_cmdHelp->pos());
    m_cmdCancel->setText(res(12));
    if (m_payEntry)
        m_payEntry->SetEnabled(false);
}

// Templates belong to no account, so the list offers just two sorts of account, with B or P in a
// hidden second column for SelectDebitAccount to read. Payments list the user's accounts with
// number, description and sort.
void FPayFrame::fillDebitAccounts() {
    // Clearing a QStandardItemModel also drops its columns and headers, so both branches set them
    // again.
    m_debitorModel->clear();
    if (m_isPTM) {
        m_debitorModel->setColumnCount(2);
        m_debitorModel->appendRow({new QStandardItem(res(1053)), new QStandardItem("B")});
        m_debitorModel->appendRow({new QStandardItem(res(1385)), new QStandardItem("P")});
        auto* view = static_cast<QTableView*>(m_cbosUSDAccountNr->view());
        view->horizontalHeader()->hide();
        view->setColumnHidden(1, true);
        view->setColumnWidth(0, tw(1500));
        return;
    }
    m_debitorModel->setColumnCount(3);
    m_debitorModel->setHorizontalHeaderLabels({res(1052), res(1066), res(1054)});
    JetRecordset& rs = *m_userDebitors;
    rs.MoveFirst();
    while (!rs.IsEOF()) {
        QString kind;
        if (!rs.Value(QStringLiteral("USD_BankId")).isNull())
            kind = res(1053);
        else
            kind =
                res(text(field(rs, QStringLiteral("CON_Type"))) == QLatin1String("LIGHT") ? 1432
                                                                                          : 1431);
        // An IBAN is shown in groups of four; the item keeps the stored number for the lookups.
        const QString account = text(rs.Value(QStringLiteral("USD_AccountNr")));
        auto* shown = new QStandardItem(modCheck::FormatIBAN(account));
        shown->setData(account, Qt::UserRole);
        m_debitorModel->appendRow(
            {shown, new QStandardItem(text(field(rs, QStringLiteral("USD_Description1")))),
             new QStandardItem(kind)});
        rs.MoveNext();
    }
    // The loop ended at EOF, where there is no current row to read. Going back to the first row
    // gives later lookups a valid one.
    rs.MoveFirst();
    auto* view = static_cast<QTableView*>(m_cbosUSDAccountNr->view());
    // An IBAN is wider than the first column was made for: no column cuts its text.
    int total = tw(300);
    // Least widths; a column whose contents need more gets more. At 96 dpi they are 100, 133 and
    // 120 pixels, which with the 20 already in total make a list at least 373 wide.
    const int widths[] = {tw(1500), tw(2000), tw(1800)};
    for (int column = 0; column < 3; ++column) {
        view->resizeColumnToContents(column);
        view->setColumnWidth(column, std::max(widths[column], view->columnWidth(column)));
        total += view->columnWidth(column);
    }
    view->setMinimumWidth(total);
}

// Requery brings in rows saved since the last fill. The box is left empty with nothing selected,
// so a caller that wants to keep its text has to put it back. Without a recordset the list is just
// empty.
void FPayFrame::fillTextCombo(QComboBox* combo, const Recordset& rs, const QString& column) {
    combo->clear();
    if (rs) {
        rs->Requery();
        while (!rs->IsEOF()) {
            combo->addItem(text(rs->Value(column)));
            rs->MoveNext();
        }
    }
    combo->setCurrentIndex(-1);
    combo->clearEditText();
}

void FPayFrame::showLastUsedSettings() {
    const QSize screenSize = screen() ? screen()->geometry().size() : QSize(1024, 768);
    qint32 value = 0;
    std::optional<qint32> left, top;
    // left and top stay unset when the value is missing or reading fails, and PlacementOf then
    // centres the window. A Window Left already read survives a failure at Window Top.
    try {
        if (modRegistryApp::GetRegLong(SettingsKey, QStringLiteral("Window Left"), value))
            left = value;
        if (modRegistryApp::GetRegLong(SettingsKey, QStringLiteral("Window Top"), value))
            top = value;
    } catch (const AppError&) {
    }
    move(PlacementOf(left, screenSize.width(), width()),
         PlacementOf(top, screenSize.height(), height()));
    QString last;
    try {
        modRegistryApp::GetRegString(SettingsKey, QStringLiteral("LastPayType"), last);
    } catch (const AppError&) {
    }
    // Only the kinds the toolbar offers; anything else starts with the blue slip.
    QToolButton* button = m_optPayType.value(last.toUpper());
    // An unknown tag gives a null button. isHidden is asked and not isVisible, because the dialog
    // is not on the screen yet and no button would count as visible.
    if (last.isEmpty() || !button || button->isHidden())
        last = QStringLiteral("ESR");
    SetPayType(last.toUpper());
}

// Load treats any TemplatesVisible value other than 0 as on, so the -1 written here opens the
// picker next time.
void FPayFrame::saveSettings() {
    try {
        modRegistryApp::SetRegLong(SettingsKey, QStringLiteral("Window Left"), x());
        modRegistryApp::SetRegLong(SettingsKey, QStringLiteral("Window Top"), y());
        modRegistryApp::SetRegLong(SettingsKey, QStringLiteral("TemplatesVisible"),
                                   m_chkTemplates->isChecked() ? -1 : 0);
        modRegistryApp::SetRegString(SettingsKey, QStringLiteral("LastPayType"), m_payType);
    } catch (const AppError&) {
        // placement is a convenience; closing the dialog must not fail for it
    }
}

void FPayFrame::setCaption() {
    const auto kind = SlipControls::KindOfTag(m_payType);
    setWindowTitle(kind ? m_title + QStringLiteral(" - ") + res(kind->CaptionId) : m_title);
}

// The two kinds with a coding line. Only they get the chkOCR button and are told the debit account
// through ShowDebitor.
bool FPayFrame::isRedOrBlue() const {
    return m_payType == QLatin1String("ES") || m_payType == QLatin1String("ESR");
}

// Also used to undo a click: by the time SetPayType refuses a change, the clicked button is
// already down, and checking the old one in the exclusive group releases it.
void FPayFrame::checkKindButton(const QString& tag) {
    QToolButton* b = m_optPayType.value(tag);
    if (!b)
        return;
    const QSignalBlocker block(m_kindGroup);
    b->setChecked(true);
}

void FPayFrame::onKindClicked(QAbstractButton* button) {
    SetPayType(button->property("Tag").toString());
}

// Returns false for an unknown tag and when the user keeps the old slip, true in the other cases,
// even if the new control could not be created. A caller that needs the slip must still test
// m_payEntry.
bool FPayFrame::SetPayType(const QString& vstrTag) {
    const auto kind = SlipControls::KindOfTag(vstrTag);
    if (!kind)
        return false;
    // Yes saves before the change, No drops the entry. Cancel, or a save that fails, leaves the
    // slip with its contents in place and puts its button back down.
    if (m_payEntry && m_payMode == 0 && m_dataEntered) {
        const int answer = MQLGlobal::ShowMessage(res(1430), res(1559), MQLGlobal::vbQuestion,
                                                  MQLGlobal::vbYesNoCancel);
        if (answer == MQLGlobal::vbCancel || (answer == MQLGlobal::vbYes && !SaveEntry())) {
            checkKindButton(m_payType);
            return false;
        }
        m_dataEntered = false;
    }
    // The kind already shown is not rebuilt: its control stays and is only refreshed and given the
    // focus below.
    if (kind->Tag != m_payType) {
        // The old slip goes before the new one is made. If creating it fails, m_payEntry is empty
        // and the tests below skip every call on it.
        delete m_payEntry.data();
        m_payType = kind->Tag;
        m_payTypeNumber = kind->PayType;
        setCaption();
        try {
            m_payEntry = SlipControls::CreateSlipControl(kind->ProgId, this);
        } catch (const AppError& e) {
            modGlobal::ShowError(int32_t(e.Number), e.Description, 0);
        }
        if (m_payEntry) {
            // The host is set before any other call, as the slip reaches the coding-line services
            // and the dialog's boxes through it.
            m_payEntry->SetHost(this);
            if (isRedOrBlue()) {
                m_chkOCR->setVisible(modRegistryApp::GetOpticalReader());
                // isVisibleTo asks whether the button would show along with the dialog. That also
                // works during Load, when nothing is on the screen and isVisible would be false.
                if (m_chkOCR->isVisibleTo(this))
                    ShowCodeline();
                m_payEntry->ShowDebitor(m_userDebitors);
            } else {
                m_chkOCR->hide();
            }
            m_payEntry->move(tw(SlipLeftTwips), tw(SlipTopTwips));
            // Each slip is a new widget, so the tab order from the calendar button through the
            // slip to the booking text has to be set again each time.
            QWidget::setTabOrder(m_cmdCalendar, m_payEntry);
            QWidget::setTabOrder(m_payEntry, m_cbosBookingText);
            // Copies go to the slip, so whatever it does with them, m_payMode and m_isPTM keep
            // their values.
            int16_t mode = m_payMode;
            bool ptm = m_isPTM;
            m_payEntry->Execute(m_payments, mode, m_payTemplates, ptm);
            m_payEntry->setVisible(true);
        }
        showSalaryOption();
        filterTemplates();
    }
    checkKindButton(m_payType);
    // Set again at the end, so that filling the new slip does not count as something the user
    // entered.
    m_dataEntered = false;
    if (m_payEntry) {
        bool debPost = m_debPost;
        m_payEntry->RefreshControl(debPost);
        // While Load runs the slip is not visible yet and takes no focus; firstActivate sees to
        // that later.
        if (m_payEntry->isVisible())
            m_payEntry->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

// Sets m_debPost and brings whatever depends on it into line: the label, the kinds on offer and
// the slip. For templates it comes from column 1 of the selected row and the argument is not used;
// for payments m_userDebitors is moved to the account's row, which DebitAccountId and the save
// read afterwards.
void FPayFrame::SelectDebitAccount(const QString& vstrAccountNr) {
    if (m_isPTM) {
        const int row = m_cbosUSDAccountNr->currentIndex();
        m_debPost = row >= 0 && m_debitorModel->item(row, 1) &&
                    m_debitorModel->item(row, 1)->text() == QLatin1String("P");
        enableBankOnlyKinds();
    } else {
        if (!m_userDebitors)
            return;
        // A failed search must not change the current account, so its row is remembered first. The
        // bookmark stays empty when there is no current row to go back to.
        const QByteArray before = m_userDebitors->IsEOF() || m_userDebitors->IsBOF()
                                      ? QByteArray()
                                      : m_userDebitors->Bookmark();
        m_userDebitors->FindFirst(
            modCheck::SqlEquals(QStringLiteral("USD_AccountNr"), vstrAccountNr));
        if (m_userDebitors->NoMatch()) {
            if (!before.isEmpty())
                m_userDebitors->SetBookmark(before);
            MQLGlobal::ShowMessage(QStringLiteral("Internal Error"),
                                   QStringLiteral("Wrong AccountNr."), MQLGlobal::vbInformation,
                                   MQLGlobal::vbOKOnly);
        } else {
            m_debPost = m_userDebitors->Value(QStringLiteral("USD_BankId")).isNull();
            m_lblUSDAccountNr->setText(modResourceString::WithColon(
                res(197) + QStringLiteral(" (") + res(m_debPost ? 1385 : 1053) + u')'));
            // May replace the slip through SetPayType, which is why the kind and m_payEntry are
            // tested after this call and not before.
            enableBankOnlyKinds();
            if (isRedOrBlue() && m_payEntry) {
                m_payEntry->ShowDebitor(m_userDebitors);
                // Choosing the account took the focus from the coding-line box, which ended its
                // mode: the slip of the new account is read from its coding line again.
                if (m_chkOCR->isVisibleTo(this))
                    ShowCodeline();
            }
        }
    }
    if (m_payEntry) {
        bool debPost = m_debPost;
        m_payEntry->RefreshControl(debPost);
    }
}

void FPayFrame::enableBankOnlyKinds() {
    QToolButton* bac = m_optPayType.value(QStringLiteral("BAC"));
    QToolButton* ipi = m_optPayType.value(QStringLiteral("IPI"));
    if (m_debPost) {
        // Leaves a kind this account cannot use before its button is switched off. SetPayType may
        // ask about unsaved data on the way.
        if (m_payType == QLatin1String("BAC") || m_payType == QLatin1String("IPI"))
            SetPayType(QStringLiteral("ESR"));
        bac->setEnabled(false);
        ipi->setEnabled(false);
    } else {
        bac->setEnabled(true);
        ipi->setEnabled(true);
    }
}

// Salary applies to the BANK kind, and to ES unless m_debPost is set. Hiding the box also clears
// it, so a tick the user can no longer see is not saved.
void FPayFrame::showSalaryOption() {
    const bool visible =
        m_payType == QLatin1String("BANK") || (m_payType == QLatin1String("ES") && !m_debPost);
    m_chkPAY_Salary->setVisible(visible);
    if (!visible)
        m_chkPAY_Salary->setChecked(false);
}

// Puts the button into its starting state, down only with an optical reader and for new entries,
// and passes that on to the slip. setChecked alone would not reach it.
void FPayFrame::ShowCodeline() {
    if (!isRedOrBlue())
        return;
    m_chkOCR->setChecked(modRegistryApp::GetOpticalReader() && m_newMode);
    onOcrClicked();
}

void FPayFrame::onOcrClicked() {
    if (m_payEntry)
        m_payEntry->ShowCodeline(m_chkOCR->isChecked());
}

void FPayFrame::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for instance after being minimised; the start-up steps
    // run the first time only, and not before Load has finished.
    if (m_firstActivate && m_loaded) {
        m_firstActivate = false;
        firstActivate();
    }
}

// The account is selected first because that may exchange the slip and takes coding-line mode
// through its own steps. Only then is the mode switched on for the slip that remained.
void FPayFrame::firstActivate() {
    SelectDebitAccount(cbosUSDAccountNrText());
    if (isRedOrBlue() && modRegistryApp::GetOpticalReader() && m_newMode && m_payEntry) {
        m_chkOCR->setChecked(true);
        m_payEntry->ShowCodeline(true);
        // A window manager may hand the focus to another box when it activates the dialog.
        m_focusCodeLineOnActivation = true;
    }
}

bool FPayFrame::event(QEvent* event) {
    const bool done = QDialog::event(event);
    // Waits until QDialog has handled the activation, since that may set the focus itself. The
    // flag is cleared at once, so coming back to the window later leaves the focus where the user
    // had it.
    if (event->type() == QEvent::WindowActivate && m_focusCodeLineOnActivation) {
        m_focusCodeLineOnActivation = false;
        if (m_payEntry && m_chkOCR->isChecked() && isRedOrBlue())
            m_payEntry->setFocus(Qt::OtherFocusReason);
    }
    return done;
}

// Fills the dialog and its slip from the recordset's current row; without a current row nothing
// changes. When copying from a template, the account and the due date already chosen are kept.
void FPayFrame::LoadPayment(Recordset& rdsPAY, bool vblnCopyFromTemplate) {
    if (!rdsPAY || rdsPAY->IsEOF() || rdsPAY->IsBOF())
        return;
    JetRecordset& rs = *rdsPAY;
    const long subType = long(field(rs, QStringLiteral("PAY_subType")).toLong());
    if (!vblnCopyFromTemplate) {
        // Sub types below 200 set m_debPost. In the template list 199 selects row 1, the P entry,
        // and 200 selects row 0, the B entry.
        m_debPost = subType < 200;
        if (m_isPTM) {
            m_cbosUSDAccountNr->setCurrentIndex(subType >= 200 ? 0 : 1);
        } else {
            m_cbosUSDAccountNr->setCurrentIndex(
                m_cbosUSDAccountNr->findData(text(field(rs, QStringLiteral("USD_AccountNr")))));
            m_txtPAYDueDate->setText(
                MDateFunctions::FormatDate(field(rs, QStringLiteral("PAY_DueDate"))));
        }
    }
    m_cbosBookingText->setEditText(text(field(rs, QStringLiteral("BOK_Text"))));
    m_cbosSortText->setEditText(text(field(rs, QStringLiteral("SCT_Text"))));
    const auto kind =
        SlipControls::KindOfPayType(int(field(rs, QStringLiteral("PAY_Type")).toLong()));
    m_chkPAY_Salary->setChecked(field(rs, QStringLiteral("PAY_Salary")).toBool());
    // Cleared before SetPayType, which would otherwise ask whether to save the entry that is being
    // replaced.
    m_dataEntered = false;
    // The slip of the right kind has to be there before the values are loaded, as SetPayType
    // deletes the old control along with its contents.
    if (kind && kind->Tag != m_payType)
        SetPayType(kind->Tag);
    if (m_payEntry)
        m_payEntry->LoadPayment(rdsPAY);
}

// Returns true only when the record was stored; onOk, onNext, pressClear and SetPayType go on only
// then. The checks run first, so a refused box or date leaves the recordsets untouched.
bool FPayFrame::SaveEntry() {
    if (!m_payEntry)
        return false;
    // What code put into a box (a loaded row, a coding line) meets the rule its typing meets.
    if (!BoxGuard::WindowPasses(this))
        return false;
    PaymentSave::Entry entry;
    entry.IsPTM = m_isPTM;
    entry.PayMode = m_payMode;
    if (!m_isPTM) {
        if (!modCheck::ValidateExecutionDate(m_txtPAYDueDate, false))
            return false;
        // The box holds text, while PaymentSave takes a date. Text that cannot be read as one ends
        // the save here.
        const auto due = MDateFunctions::readDateText(m_txtPAYDueDate->text());
        if (!due)
            return false;
        entry.DueDate = due->date();
    }
    entry.BookingText = m_cbosBookingText->currentText();
    entry.SortText = m_cbosSortText->currentText();
    // isVisibleTo leaves the state of the dialog's own window out of the answer, so only the box's
    // hiding by showSalaryOption counts.
    entry.SalaryVisible = m_chkPAY_Salary->isVisibleTo(this);
    entry.Salary = m_chkPAY_Salary->isChecked();
    entry.CopyToTemplate = m_chkPTM->isChecked();
    entry.DebPost = m_debPost;
    PaymentSave::Recordsets rs{m_payments, m_payTemplates, m_userDebitors, m_bookingTexts,
                               m_sortCriterias};
    bool ran = false;
    const bool saved = PaymentSave::SaveEntry(entry, *m_payEntry, rs, ran);
    // ran and saved are separate answers: the result becomes 1 once the save has run, even if it
    // then reports failure.
    if (ran)
        m_result = 1;
    // Needed only when a template was stored beside the payment and the picker is open to show it.
    if (saved && entry.CopyToTemplate && m_payMode == 0 && m_templates &&
        m_chkTemplates->isChecked() && m_payTemplates && m_payTemplates->IsOpen()) {
        // The new template becomes the picker's current row when it passes its filters.
        long templateId = 0;
        try {
            // LastModified is the bookmark of the row just written. If it is empty or the row
            // cannot be read, templateId stays 0 and the grid is still rebuilt.
            const QByteArray made = m_payTemplates->LastModified();
            if (!made.isEmpty()) {
                m_payTemplates->SetBookmark(made);
                templateId = long(m_payTemplates->Value(QStringLiteral("PTM_Id")).toLong());
            }
        } catch (const JetError&) {
        }
        m_templates->PTMRebindGrid(templateId);
    }
    if (saved) {
        // a new text is offered in the lists from now on
        const QString booking = m_cbosBookingText->currentText();
        const QString sort = m_cbosSortText->currentText();
        // Filling a combo empties its box, so both texts were kept above and are put back
        // afterwards.
        fillTextCombo(m_cbosBookingText, m_bookingTexts, QStringLiteral("BOK_Text"));
        fillTextCombo(m_cbosSortText, m_sortCriterias, QStringLiteral("SCT_Text"));
        m_cbosBookingText->setEditText(booking);
        m_cbosSortText->setEditText(sort);
    }
    return saved;
}

// A failed save keeps the dialog open with everything still in its boxes.
void FPayFrame::onOk() {
    if (!SaveEntry())
        return;
    m_dataEntered = false;
    done(QDialog::Accepted);
}

void FPayFrame::onNext() {
    if (!SaveEntry())
        return;
    // The entry is stored, so the flag is cleared before pressClear, which would otherwise offer
    // to save it a second time.
    m_dataEntered = false;
    pressClear();
    m_payMode = 0;
    if (!m_isPTM)
        m_chkPTM->show();
    enableBankOnlyKinds();
}

// Empties the slip and the texts but leaves account, due date and slip kind for the next entry.
// With unsaved data Yes saves first and No discards; Cancel or a failed save leaves everything as
// it is.
void FPayFrame::pressClear() {
    if (m_dataEntered) {
        const int answer = MQLGlobal::ShowMessage(res(1430), res(1559), MQLGlobal::vbQuestion,
                                                  MQLGlobal::vbYesNoCancel);
        if (answer == MQLGlobal::vbCancel)
            return;
        if (answer == MQLGlobal::vbYes && !SaveEntry())
            return;
    }
    if (m_payEntry)
        m_payEntry->Clear();
    m_cbosBookingText->setCurrentIndex(-1);
    m_cbosBookingText->clearEditText();
    m_cbosSortText->setCurrentIndex(-1);
    m_cbosSortText->clearEditText();
    m_chkPTM->setChecked(true);
    m_dataEntered = false;
    if (m_payEntry)
        m_payEntry->setFocus(Qt::OtherFocusReason);
    // Comes last: emptying the slip and moving the focus may have ended coding-line mode, and the
    // next slip is to be read in again.
    ShowCodeline();
}

// Closes without the question about unsaved data that pressClear and SetPayType ask.
void FPayFrame::onCancel() {
    done(QDialog::Rejected);
}

void FPayFrame::onHelp() {
    MHelp::ShowHelpContext(this, HelpContextID(), QString());
}

void FPayFrame::onCalendar() {
    int32_t l = 0, t = 0, r = 0, b = 0;
    // The calendar gets the box's left and bottom edge in twips and, as b - t, its height, so it
    // can be placed against the box.
    modSystemMetrics::GetWindowRectTwips(m_txtPAYDueDate, l, t, r, b);
    Quillora::frmCalendar calendar(this);
    m_txtPAYDueDate->setText(
        calendar.Execute(m_txtPAYDueDate->text(), float(l), float(b), float(b - t)));
    m_txtPAYDueDate->setFocus(Qt::OtherFocusReason);
}

bool FPayFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_txtPAYDueDate) {
        if (event->type() == QEvent::FocusIn) {
            if (BoxGuard::SelectsOnEntry(static_cast<QFocusEvent*>(event)))
                modGlobal::SelectAllText(m_txtPAYDueDate);
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Alt+Down opens the calendar as it would open a combo's list. Returning true keeps
            // the key from the line edit.
            if (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) {
                m_cmdCalendar->click();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && isVisible() &&
                   BoxGuard::FocusMoved(static_cast<QFocusEvent*>(event))) {
            // The date is checked only when the focus goes to another control of this dialog. With
            // no focus widget, or one in another window such as the picker, no message comes up in
            // between.
            QWidget* to = QApplication::focusWidget();
            // leaving for the calendar, "Neu", "Schliessen" or "Hilfe" checks nothing
            if (to != m_cmdCalendar && to != m_cmdClear && to != m_cmdCancel && to != m_cmdHelp &&
                to && isAncestorOf(to))
                modCheck::ValidateExecutionDate(m_txtPAYDueDate, m_debPost);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The buttons, Esc and the close box all arrive here, since QDialog::reject calls done. Quitting
// the wait loop in unload lets Execute go on only after this call has returned, so QDialog::done
// still runs on a complete dialog.
void FPayFrame::done(int r) {
    if (m_payEntry)
        m_payEntry->setVisible(false);
    unload();
    QDialog::done(r);
}

void FPayFrame::unload() {
    if (m_unloaded)
        return;
    // Set first: it stops a second run, and it tells onTemplatesUnloading to leave the templates
    // button as it is while the picker closes.
    m_unloaded = true;
    // Stored while the window still has its position and the button its state. A dialog whose Load
    // failed stores nothing.
    if (m_newMode && m_loaded)
        saveSettings();
    closeTemplates();
    // The slip was given these recordsets to work with, so it goes before they are closed.
    delete m_payEntry.data();
    // m_payments belongs to the caller, and Execute closes the templates if they are its own, so
    // neither is in this list. A Close that throws is swallowed so that the others still get their
    // turn.
    for (Recordset* rs : {&m_userDebitors, &m_bookingTexts, &m_sortCriterias}) {
        if (*rs) {
            try {
                (*rs)->Close();
            } catch (const std::exception&) {
            }
            rs->reset();
        }
    }
    if (m_wait)
        m_wait->quit();
}

// ---- what the slips call ----

bool FPayFrame::AnalyzeCodeLine(const QString& vstrCodeLine, int vnPayType,
                                QLineEdit* rvntPostAccountNr,
                                QLineEdit* rvntBankAccountNrOrReferenceNr,
                                CodeLineThirdTarget rvntClearingNrOrAmount) {
    return CodeLineAnalysis::AnalyzeCodeLine(vstrCodeLine, vnPayType, rvntPostAccountNr,
                                             rvntBankAccountNrOrReferenceNr,
                                             rvntClearingNrOrAmount);
}

// Adds the name of the control that has the focus by now, so a user who leaves the reference box
// for cmdCancel is not held up by the check.
bool FPayFrame::CheckFormatReferenceNr(QLineEdit* robjReferenceNr, QLineEdit* robjPostAccountNr) {
    return CodeLineAnalysis::CheckFormatReferenceNr(robjReferenceNr, robjPostAccountNr,
                                                    ActiveControlName());
}

void FPayFrame::SetHelpContextID(long vlngHelpContextID) {
    setProperty("HelpContextID", qlonglong(vlngHelpContextID));
}

long FPayFrame::HelpContextID() const {
    return long(property("HelpContextID").toLongLong());
}

int FPayFrame::chkOCRValue() const {
    return m_chkOCR->isChecked() ? 1 : 0;
}

void FPayFrame::SetChkOCRValue(int vintValue) {
    // A slip that reports the state the button already has does not set off another ShowCodeline.
    if (m_chkOCR->isChecked() == (vintValue != 0))
        return;
    m_chkOCR->setChecked(vintValue != 0);
    onOcrClicked();
}

void FPayFrame::SetChkPTMValue(int vintValue) {
    m_chkPTM->setChecked(vintValue != 0);
}

// Template rows carry no UserRole data, so for them the shown text is returned.
QString FPayFrame::cbosUSDAccountNrText() const {
    // The stored account number, not the grouped form the box shows.
    const QVariant account = m_cbosUSDAccountNr->currentData();
    return account.isValid() ? account.toString() : m_cbosUSDAccountNr->currentText();
}

void FPayFrame::SetCmdNextDefault(bool vblnDefault) {
    m_cmdNext->setDefault(vblnDefault);
}

// Takes only the Tab bit from each recorded policy, so the controls still accept clicks:
// StrongFocus, 11, becomes 10. Switching on restores the recorded values, whatever was set in
// between.
void FPayFrame::SetDialogTabStops(bool vblnOn) {
    for (auto it = m_tabStops.constBegin(); it != m_tabStops.constEnd(); ++it) {
        QWidget* w = it.key();
        if (vblnOn)
            w->setFocusPolicy(it.value());
        else
            w->setFocusPolicy(Qt::FocusPolicy(it.value() & ~Qt::TabFocus));
    }
}

// The name of the dialog control that has the focus, or empty when the focus is elsewhere. Typing
// in the booking text gives cbosBookingText, because the focus is then on the line edit inside
// that combo.
QString FPayFrame::ActiveControlName() const {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        return QString();
    // a combo's line edit speaks for its combo
    if (auto* combo = qobject_cast<QComboBox*>(focus->parentWidget()))
        return combo->objectName();
    return focus->objectName();
}

clsDatabase* FPayFrame::Database() const {
    return modGlobal::Database();
}

long FPayFrame::CurrentClientId() const {
    return modGlobal::CurrentClientId();
}

// 0 stands for no account: in a template, or when m_userDebitors has no current row.
long FPayFrame::DebitAccountId() const {
    if (m_isPTM || !m_userDebitors || m_userDebitors->IsEOF() || m_userDebitors->IsBOF())
        return 0;
    return long(m_userDebitors->Value(QStringLiteral("USD_DebitorId")).toLong());
}

// ---- the template picker ----

void FPayFrame::onTemplatesClicked() {
    if (m_chkTemplates->isChecked())
        openTemplates();
    else
        closeTemplates();
}

void FPayFrame::openTemplates() {
    // One picker at a time; m_templates is set back to null when it unloads, so it can be opened
    // again.
    if (m_templates)
        return;
    m_templates = new FPaymentTemplates;
    // Connected before Execute, so that an Unloading sent while the picker starts is not missed.
    connect(m_templates, &FPaymentTemplates::Unloading, this, &FPayFrame::onTemplatesUnloading);
    m_templates->Execute(this, m_debPost, QString::number(m_payTypeNumber));
}

void FPayFrame::closeTemplates() {
    if (!m_templates)
        return;
    // Its Unloading releases the button and the reference.
    m_templates->Unload();
}

// Runs when the user closes the picker as well as through closeTemplates, so button and reference
// are released in one place.
void FPayFrame::onTemplatesUnloading() {
    {
        const QSignalBlocker quiet(m_chkTemplates);
        if (!m_unloaded)
            m_chkTemplates->setChecked(false);
    }
    // The picker is still inside its own signal here. deleteLater puts off its end until control
    // is back in the event loop.
    if (m_templates)
        m_templates->deleteLater();
    m_templates = nullptr;
}

// To be called after every change of m_debPost or of the slip kind, as the picker lists only
// templates that fit both.
void FPayFrame::filterTemplates() {
    if (m_templates && m_chkTemplates->isChecked())
        m_templates->SetFilter(m_debPost, m_payTypeNumber);
}
