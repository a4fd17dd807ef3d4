/*
 * Shows the modal dialog that asks for an order's description, file name, due date and options,
 * and hands the checked values back to its caller. `Execute` adapts the window to `m_orderType`,
 * `m_mode` and the option bits, runs it, and copies the boxes into its reference arguments when
 * `m_result` is 1. `cmdOk_Click` sets that 1 after its checks; every other way out leaves 2. The
 * bits in `m_options` are loaded by `Execute`, changed by `cmdOk_Click` and written back at the
 * end. Type and mode have to be set before `Execute`, since captions, hidden rows and checks
 * depend on them.
 */
#include "FCreateOrder.h"

#include <QStyle>
#include <algorithm>

#include "AppError.h"
#include "BoxGuard.h"
#include "COrvexa.h"
#include "ComRuntime.h"
#include "JetRecordset.h"
#include "MCreateOrder.h"
#include "MDateFunctions.h"
#include "MHelp.h"
#include "MLog.h"
#include "MQLFile.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "clsMousePointer.h"
#include "frmCalendar.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modResourceString.h"
#include "modSystemMetrics.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using modResourceString::GetResText;

namespace {

// The form's design size in twips.
constexpr int FormWidth = 7095;
constexpr int FormHeight = 6225;
constexpr int CurrencyColumnWidth = 825;
// Help pages of the file row for bank orders (and diskettes) and for the others.
constexpr long HelpBankFile = 202;
constexpr long HelpOtherFile = 206;

// Shows the busy pointer for the length of a scope. The destructor puts the normal pointer back on
// each of the many early returns.
struct Hourglass {
    Hourglass() { clsMousePointer::Instance().Hourglass(); }
    ~Hourglass() { clsMousePointer::Instance().Default(); }
};

QString helpFile(long kind, bool underscore) {
    return MHelp::GetHelpFile(modResourceString::GetLanguage(), QString(), kind, underscore);
}

} // namespace

// Builds the widgets once, with the parent window as owner, and places them in twips. What depends
// on the order type or mode is left to `Execute`.
FCreateOrder::FCreateOrder(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FCreateOrder"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);

    // The object names make the widgets findable from outside, for example with `findChild`.
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    fraORD_Description = new QGroupBox(this);
    named(fraORD_Description, "fraORD_Description");
    lblORD_Description = new QLabel(fraORD_Description);
    named(lblORD_Description, "lblORD_Description");
    txtORD_Description = new QLineEdit(fraORD_Description);
    named(txtORD_Description, "txtORD_Description");
    txtORD_Description->setMaxLength(35);
    lblORD_Filename = new QLabel(fraORD_Description);
    named(lblORD_Filename, "lblORD_Filename");
    txtORD_Filename = new QLineEdit(fraORD_Description);
    named(txtORD_Filename, "txtORD_Filename");
    cmdBrowse = new QToolButton(fraORD_Description);
    named(cmdBrowse, "cmdBrowse");
    cmdBrowse->setText(QStringLiteral("..."));

    fraOrder = new QGroupBox(this);
    named(fraOrder, "fraOrder");
    lblORD_TotPayments = new QLabel(fraOrder);
    named(lblORD_TotPayments, "lblORD_TotPayments");
    txtORD_TotPayments = new QLineEdit(fraOrder);
    named(txtORD_TotPayments, "txtORD_TotPayments");
    txtORD_TotPayments->setReadOnly(true);
    lblCurrencyAmount = new QLabel(fraOrder);
    named(lblCurrencyAmount, "lblCurrencyAmount");
    grdsCurrencyAmount = new QTableWidget(0, 2, fraOrder);
    named(grdsCurrencyAmount, "grdsCurrencyAmount");
    grdsCurrencyAmount->verticalHeader()->hide();
    grdsCurrencyAmount->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdsCurrencyAmount->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdsCurrencyAmount->setSelectionMode(QAbstractItemView::SingleSelection);
    // Two columns that share the grid's width (fillGrid): the amounts never scroll out of sight.
    grdsCurrencyAmount->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    fraOptions = new QGroupBox(this);
    named(fraOptions, "fraOptions");
    lblDueDate = new QLabel(fraOptions);
    named(lblDueDate, "lblDueDate");
    txtORD_DueDate = new QLineEdit(fraOptions);
    named(txtORD_DueDate, "txtORD_DueDate");
    cmdCalendar = new QToolButton(fraOptions);
    named(cmdCalendar, "cmdCalendar");
    cmdCalendar->setText(QStringLiteral("..."));
    chkTransmitOrder = new QCheckBox(fraOptions);
    named(chkTransmitOrder, "chkTransmitOrder");
    // This box and the next start hidden and are shown by `Execute` where they apply.
    // `cmdOk_Click` reads their hidden state to decide whether the matching option bit is the
    // user's to change.
    chkTransmitOrder->hide();
    chkPrintDTA = new QCheckBox(fraOptions);
    named(chkPrintDTA, "chkPrintDTA");
    chkPrintDTA->hide();

    cmdOK = new QPushButton(this);
    named(cmdOK, "cmdOK");
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = new QPushButton(this);
    named(cmdCancel, "cmdCancel");
    // With auto-default off, Cancel does not take over the Enter key when it gets the focus; OK
    // stays the default button.
    cmdCancel->setAutoDefault(false);

    setFixedSize(modSystemMetrics::pixelsX(this, FormWidth),
                 modSystemMetrics::pixelsY(this, FormHeight));
    // Positions count from the parent: the frames and buttons from the dialog, the inner widgets
    // from their own frame. The Browse button sits flush against its box, since 1905 + 2670 =
    // 4575.
    place(fraORD_Description, 120, 120, 5085, 1260);
    // The label column is wider than in the original layout: the French and Italian
    // captions need it with the desktop's fonts.
    place(lblORD_Description, 150, 285, 1740, 315);
    place(txtORD_Description, 1905, 270, 2670, 315);
    place(lblORD_Filename, 150, 735, 1740, 315);
    place(txtORD_Filename, 1905, 720, 2670, 315);
    place(cmdBrowse, 4575, 720, 330, 315);
    place(fraOrder, 120, 1440, 5085, 2940);
    place(lblORD_TotPayments, 150, 330, 2250, 315);
    place(txtORD_TotPayments, 2445, 315, 2355, 330);
    place(lblCurrencyAmount, 150, 765, 2250, 315);
    place(grdsCurrencyAmount, 2445, 765, 2355, 2010);
    place(fraOptions, 120, 4440, 5085, 1575);
    place(lblDueDate, 150, 375, 2250, 315);
    place(txtORD_DueDate, 2445, 360, 1200, 315);
    place(cmdCalendar, 3735, 360, 330, 315);
    place(chkTransmitOrder, 150, 795, 4800, 285);
    place(chkPrintDTA, 150, 1080, 4800, 285);
    place(cmdOK, 5400, 5160, 1335, 375);
    place(cmdCancel, 5400, 5640, 1335, 375);
    for (QLabel* label :
         {lblORD_Description, lblORD_Filename, lblORD_TotPayments, lblCurrencyAmount, lblDueDate})
        label->setWordWrap(true);

    connect(cmdOK, &QPushButton::clicked, this, &FCreateOrder::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FCreateOrder::cmdCancel_Click);
    connect(cmdBrowse, &QToolButton::clicked, this, &FCreateOrder::cmdBrowse_Click);
    connect(cmdCalendar, &QToolButton::clicked, this, &FCreateOrder::cmdCalendar_Click);
    // The filter selects the text of these two boxes on entry, passes typed characters of the
    // description to the validity handler, and takes over Tab and Space in the grid, which is
    // registered further down.
    txtORD_Description->installEventFilter(this);
    txtORD_TotPayments->installEventFilter(this);
    lblORD_Description->setBuddy(txtORD_Description);
    lblORD_Filename->setBuddy(txtORD_Filename);
    // The name is stored with the order and goes where it goes; the file name is a path.
    BoxGuard::Guard(this);
    BoxGuard::Leave(txtORD_Filename);
    grdsCurrencyAmount->installEventFilter(this);
}

FCreateOrder::~FCreateOrder() = default;

// Takes twips and converts them for the screen; at 96 dpi, 15 twips make one pixel. A width of 0
// or less moves the widget and keeps its present size, and the height is then ignored too.
void FCreateOrder::place(QWidget* w, int left, int top, int width, int height) {
    w->move(modSystemMetrics::pixelsX(this, left), modSystemMetrics::pixelsY(this, top));
    if (width > 0)
        w->resize(modSystemMetrics::pixelsX(this, width), modSystemMetrics::pixelsY(this, height));
}

// Measures with the dialog's own font, not that of a single box, and answers in twips to match the
// units of `place`.
int FCreateOrder::TextWidth(const QString& vstrText) const {
    return modSystemMetrics::twipsFromPixels(QFontMetrics(font()).horizontalAdvance(vstrText),
                                             logicalDpiX());
}

void FCreateOrder::LoadCaptions() {
    // Types 0 and 1 share the bank captions. Together with the mode this picks one of four titles:
    // type 3 in mode 1 gets text 887, type 0 in another mode gets 334.
    const bool bank = m_orderType == 0 || m_orderType == 1;
    setWindowTitle(GetResText(m_mode == 1 ? (bank ? 870 : 887) : (bank ? 334 : 335)));
    fraORD_Description->setTitle(GetResText(337));
    lblORD_Description->setText(GetResText(341));
    lblORD_Filename->setText(GetResText(342));
    fraOrder->setTitle(GetResText(338));
    lblORD_TotPayments->setText(GetResText(343));
    lblCurrencyAmount->setText(GetResText(339));
    fraOptions->setTitle(GetResText(336));
    lblDueDate->setText(GetResText(340));
    chkTransmitOrder->setText(GetResText(333));
    chkPrintDTA->setText(GetResText(332));
    cmdOK->setText(GetResText(15));
    cmdCancel->setText(GetResText(11));
    grdsCurrencyAmount->setUpdatesEnabled(false);
    grdsCurrencyAmount->setHorizontalHeaderLabels({GetResText(973), GetResText(962)});
    // The design width is too narrow for some languages' heading: widen to fit it.
    const int headingWidth =
        grdsCurrencyAmount->horizontalHeader()->fontMetrics().horizontalAdvance(GetResText(973)) +
        2 * grdsCurrencyAmount->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
    grdsCurrencyAmount->setColumnWidth(
        0, std::max(modSystemMetrics::pixelsX(this, CurrencyColumnWidth), headingWidth));
    grdsCurrencyAmount->setUpdatesEnabled(true);
}

// Puts one row per currency into the grid and divides the width between the two columns. The
// widest code and amount are measured along the way, because the column widths depend on the real
// texts.
void FCreateOrder::fillGrid() {
    grdsCurrencyAmount->setRowCount(int(m_totals.size()));
    const QFontMetrics metrics(grdsCurrencyAmount->font());
    int codeWidth = 0;
    // Starts from the heading's width, so the column fits its heading even when the amounts are
    // short or there are none.
    int amountWidth =
        grdsCurrencyAmount->horizontalHeader()->fontMetrics().horizontalAdvance(GetResText(962));
    for (int row = 0; row < m_totals.size(); ++row) {
        auto* code = new QTableWidgetItem(m_totals.at(row).CurrencyCode);
        auto* amount = new QTableWidgetItem(m_totals.at(row).TotalText);
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The table takes ownership of the items, which is why they are not deleted here.
        grdsCurrencyAmount->setItem(row, 0, code);
        grdsCurrencyAmount->setItem(row, 1, amount);
        codeWidth = std::max(codeWidth, metrics.horizontalAdvance(m_totals.at(row).CurrencyCode));
        amountWidth = std::max(amountWidth, metrics.horizontalAdvance(m_totals.at(row).TotalText));
    }
    // Row heights have to be final before they are added up below to see whether a vertical scroll
    // bar will appear.
    grdsCurrencyAmount->resizeRowsToContents();
    // The amount column gets what the whole amount needs; the currency column gives way down
    // to its own text, and the grid grows up to the frame's edge when both still do not fit.
    QTableWidget* grid = grdsCurrencyAmount;
    const int margin = 12;
    const int frame = 2 * grid->frameWidth();
    const int rowsHeight =
        grid->horizontalHeader()->sizeHint().height() + grid->verticalHeader()->length();
    // A scroll bar takes width away from the columns, so it is counted when the heading and rows
    // are taller than the inside of the grid.
    const int scrollBar = rowsHeight > grid->height() - frame
                              ? grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                              : 0;
    const int headingWidth =
        grid->horizontalHeader()->fontMetrics().horizontalAdvance(GetResText(973)) + margin;
    int first = grid->columnWidth(0);
    // The currency column keeps its width as long as both columns fit. Otherwise it shrinks to its
    // widest code or its heading, whichever needs more.
    if (first + amountWidth + margin > grid->width() - frame - scrollBar)
        first = std::max(codeWidth + margin, headingWidth);
    grid->setColumnWidth(0, first);
    const int wanted = first + amountWidth + margin + frame + scrollBar;
    // The grid may grow until 120 twips are left at the frame's right edge. With the design
    // numbers that is 5085 - 2445 - 120 = 2520 twips against 2355, a gain of 165 twips or 11
    // pixels at 96 dpi.
    const int widest = fraOrder->width() - grid->x() - modSystemMetrics::pixelsX(this, 120);
    if (wanted > grid->width())
        grid->resize(std::min(wanted, widest), grid->height());
    // The amount column takes whatever is left, so the two columns fill the grid exactly. This
    // matters because the horizontal scroll bar is switched off.
    grid->setColumnWidth(1, grid->width() - frame - scrollBar - first);
}

// `isVisibleTo` also notices a hidden frame around the widget, which `isHidden` alone does not. It
// asks relative to this dialog, so the answer does not depend on the dialog itself being on
// screen.
bool FCreateOrder::shown(QWidget* w) const {
    return w && !w->isHidden() && w->isEnabled() && w->isVisibleTo(const_cast<FCreateOrder*>(this));
}

// A null or disabled widget is skipped without an error, so callers need not test first.
void FCreateOrder::focusBox(QWidget* w) {
    if (w && w->isEnabled())
        w->setFocus(Qt::OtherFocusReason);
}

// Prepares the window, runs it and returns 1 for OK or 2 for anything else. With 2, the
// description, file name, date and options of the caller stay as they were.
int16_t FCreateOrder::Execute(const QList<modGlobal::CurrencyTotalsEntry>& rvntCurrencyAmount,
                              int16_t vnTotPayments, QString& rstrDescription,
                              QString& rstrFilename, QDateTime& rdatDueDate, int32_t& rlngOptions,
                              const QString& vstrInstituteName) {
    {
        // The busy pointer covers the preparation alone; the block ends before `exec`, so the user
        // works with the normal pointer.
        Hourglass busy;
        // Cancelled is the starting value, so a window that ends without a successful OK is never
        // taken for a confirmed one.
        m_result = 2;
        m_totals = rvntCurrencyAmount;
        m_options = rlngOptions;

        LoadCaptions();
        fillGrid();
        const bool bankFile = m_orderType == 0 || m_orderType == 1;
        setProperty("HelpContextID",
                    QVariant::fromValue<qlonglong>(bankFile ? HelpBankFile : HelpOtherFile));
        // Hides the file row for this type. The box is still filled below, so the file checks
        // behind OK have a name to work with.
        if (m_orderType == 2) {
            lblORD_Filename->hide();
            txtORD_Filename->hide();
            cmdBrowse->hide();
        }
        // In mode 1 the description is fixed and cannot take the focus. The transmit box stays
        // hidden in that mode, so its option bit goes back to the caller unchanged.
        if (m_mode == 1) {
            txtORD_Description->setReadOnly(true);
            txtORD_Description->setFocusPolicy(Qt::NoFocus);
        } else {
            chkTransmitOrder->show();
        }

        txtORD_Description->setText(rstrDescription);
        // A file name from the caller wins. Without one, the default is worked out from the
        // description and shown as a complete path.
        if (!rstrFilename.trimmed().isEmpty()) {
            txtORD_Filename->setText(rstrFilename);
        } else {
            QString directory;
            QString file;
            MCreateOrder::GetDefaultOrderFile(rstrDescription, directory, file);
            txtORD_Filename->setText(MCreateOrder::JoinPath(directory, file));
        }
        txtORD_TotPayments->setText(QString::number(vnTotPayments));

        if (m_options & MCreateOrder::OptionHideDueDate) {
            lblDueDate->hide();
            txtORD_DueDate->hide();
            cmdCalendar->hide();
        }
        // Has to come after the type and mode steps, because it reverses part of them: the file
        // box is shown again even where type 2 hid it, and the transmit box shown a moment ago is
        // hidden.
        if (m_options & MCreateOrder::OptionDiskette) {
            chkPrintDTA->show();
            txtORD_Filename->show();
            chkTransmitOrder->hide();
        }
        if (m_orderType == 3 && m_mode == 1) {
            fraOptions->hide();
            txtORD_DueDate->hide();
            // The space freed by the options frame, from the bottom of the order frame to its own
            // bottom. In twips that is (4440 + 1575) - (1440 + 2940) = 1635. Both buttons move up
            // by it and the window gets that much shorter, from 6225 to 4590.
            const int gap =
                (fraOptions->y() + fraOptions->height()) - (fraOrder->y() + fraOrder->height());
            cmdOK->move(cmdOK->x(), cmdOK->y() - gap);
            cmdCancel->move(cmdCancel->x(), cmdCancel->y() - gap);
            setFixedSize(width(), height() - gap);
        }

        // The host is optional. It gets the window after the standard setup, so its changes are
        // not overwritten by the steps above, and without a host the description has no extra
        // check.
        if (COrvexa* host = modGlobal::Orvexa()) {
            m_validityHandler = host->ValidityHandler(vstrInstituteName);
            if (host->HaveHelp(vstrInstituteName))
                MHelp::SetApplicationHelpFile(helpFile(2, false));
            host->Customize(vstrInstituteName, this);
        }
    }
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    else
        MQLGlobal::CenterForm(this);
    // Blocks until the dialog is hidden; hiding a `QDialog` ends its loop, which is how the button
    // handlers finish the call.
    exec();

    if (m_result == 1) {
        rstrDescription = txtORD_Description->text();
        rstrFilename = txtORD_Filename->text();
        // The caller's date is replaced when OK has set the due-date bit and the text can be read
        // as a date. The time of day is dropped.
        if (m_options & MCreateOrder::OptionDueDate) {
            if (const auto date = MDateFunctions::readDateText(txtORD_DueDate->text().trimmed()))
                rdatDueDate = Variant::naive(date->date());
        }
        rlngOptions = m_options;
    }
    // Done after OK and Cancel alike, so the institute's help file does not stay in force once the
    // dialog has gone.
    MHelp::SetApplicationHelpFile(helpFile(0, true));
    m_validityHandler.reset();
    hide();
    modSystemMetrics::repaintActiveWindow();
    return m_result;
}

// Runs the checks one after the other and returns at the first that fails, which leaves the dialog
// open for a correction. Option bits changed before a failure do no harm, because the next OK
// works them out again from the boxes.
void FCreateOrder::cmdOk_Click() {
    Hourglass busy;
    if (!BoxGuard::WindowPasses(this))
        return;
    if (txtORD_Description->text().trimmed().isEmpty()) {
        focusBox(txtORD_Description);
        MQLGlobal::ShowMessage(GetResText(1519), GetResText(1717), MQLGlobal::vbInformation,
                               MQLGlobal::vbOKOnly);
        return;
    }
    // The handler answers with a text: empty accepts the description, anything else is shown to
    // the user and stops the OK. A handler that throws is logged and counts as accepting, since
    // `answer` is then still empty.
    if (m_validityHandler) {
        QString answer;
        try {
            answer =
                ComRuntime::CallByName(m_validityHandler.get(), QStringLiteral("Check"),
                                       ComRuntime::CallType::Method, {txtORD_Description->text()})
                    .toString();
        } catch (const std::exception& e) {
            MLog::WriteLog(QStringLiteral("Validity check failed: ") +
                           QString::fromStdString(e.what()));
        }
        if (!answer.isEmpty()) {
            MQLGlobal::ShowMessage(QString(), answer, MQLGlobal::vbInformation,
                                   MQLGlobal::vbOKOnly);
            focusBox(txtORD_Description);
            return;
        }
    }
    // In mode 0 the description must be new among the current client's orders. The same text under
    // another client does not count.
    if (m_mode == 0) {
        clsDatabase* db = modGlobal::Database();
        std::shared_ptr<JetRecordset> rs;
        const QString sql =
            QStringLiteral("SELECT COUNT(ORD_Description) AS CountDescription FROM Orders WHERE "
                           "%1 AND ORD_ClientId=%2;")
                .arg(modCheck::SqlEquals(QStringLiteral("ORD_Description"),
                                         txtORD_Description->text().trimmed()))
                .arg(modGlobal::CurrentClientId());
        // Without a database or an answer from it, the name cannot be shown to be free, so the OK
        // stops here.
        if (!db || !db->OpenRecordset(rs, sql, 4)) {
            MQLGlobal::ShowMessage(GetResText(1430), db ? db->LastErrorDescription() : QString(),
                                   MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
            return;
        }
        if (rs->Value(0).toLong() > 0) {
            MQLGlobal::ShowMessage(
                GetResText(1520),
                GetResText(1578).replace(QStringLiteral("%1"),
                                         u'"' + txtORD_Description->text() + u'"'),
                MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
            focusBox(txtORD_Description);
            return;
        }
    }
    // The three are tested separately because hiding the frame does not set the hidden state of
    // the widgets inside it. If one is hidden, the due-date bit stays as the caller passed it.
    if (!txtORD_DueDate->isHidden() && !fraOptions->isHidden() && !lblDueDate->isHidden()) {
        if (!txtORD_DueDate->text().trimmed().isEmpty()) {
            // An empty box is allowed and clears the bit, while a filled one sets it and must pass
            // the date check. When the check fails the bit stays set, but the dialog stays open
            // and the next OK decides afresh.
            m_options |= MCreateOrder::OptionDueDate;
            if (!modCheck::ValidateExecutionDate(txtORD_DueDate, m_orderType >= 2))
                return;
        } else {
            m_options &= ~MCreateOrder::OptionDueDate;
        }
    }
    // A hidden box has no say: the caller's bit is kept. The print box further down follows the
    // same rule.
    if (!chkTransmitOrder->isHidden()) {
        if (chkTransmitOrder->isChecked())
            m_options |= MCreateOrder::OptionTransmitNow;
        else
            m_options &= ~MCreateOrder::OptionTransmitNow;
    }
    if (txtORD_Filename->text().trimmed().isEmpty()) {
        MQLGlobal::ShowMessage(QString(), GetResText(1581), MQLGlobal::vbCritical,
                               MQLGlobal::vbOKCancel);
        focusBox(txtORD_Filename);
        return;
    }
    if (!txtORD_Filename->isReadOnly()) {
        // The last part is the file name; one without an extension gets the order's.
        const QString typed = txtORD_Filename->text().trimmed();
        const qsizetype cut = std::max(typed.lastIndexOf(u'/'), typed.lastIndexOf(u'\\'));
        QString directory = cut < 0 ? QString() : typed.left(cut + 1);
        QString file = typed.mid(cut + 1);
        // A folder is no order file: refused by its name, never made "Data.ezag" or "Data/.dta".
        const QString typedPath = MQLFile::MapDrivePath(typed);
        // Two cases are caught: a text ending in a slash, which leaves no file name, and the name
        // of a folder that exists.
        if (file.isEmpty() || QFileInfo(typedPath).isDir()) {
            // The message names the folder without its closing slash, so data/ is reported as
            // data, while a text that already ends in a name is used whole.
            const QString folder =
                MQLFile::MapDrivePath(cut < 0 || !file.isEmpty() ? typed : typed.left(cut));
            if (!MQLFile::RefuseTarget(folder, GetResText(1430)))
                MQLGlobal::ShowMessage(GetResText(1430),
                                       modResourceString::GetResTextArgs(
                                           20002, {{QStringLiteral("%1"), Variant(folder)}}),
                                       MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
            focusBox(txtORD_Filename);
            return;
        }
        const bool postal = m_orderType == 3;
        // A dot anywhere in the name counts as an extension: jan becomes jan.ezag for type 3 and
        // jan.dta otherwise, while jan.txt is kept.
        if (!file.contains(u'.'))
            file += postal ? QStringLiteral(".ezag") : QStringLiteral(".dta");
        if (directory.isEmpty())
            directory = postal ? modGlobal::GetEZAGDirectory() : modGlobal::GetDTADirectory();
        // The box is given the completed path, since `Execute` reads the file name back from it
        // and the target below is taken from it too.
        txtORD_Filename->setText(MCreateOrder::JoinPath(directory, file));
    }
    // The order file is written under the name the writers map (a drive letter stands for its
    // folder); what they would refuse is refused here, before the overwrite question.
    const QString target = MQLFile::MapDrivePath(txtORD_Filename->text());
    if (MQLFile::RefuseTarget(target, GetResText(1430))) {
        focusBox(txtORD_Filename);
        return;
    }
    // An error while asking is reported and turned into a No, so the dialog never goes on without
    // a clear Yes.
    int16_t overwrite = MQLGlobal::vbYes;
    try {
        overwrite = MQLFile::ConfirmOverwrite(target);
    } catch (const AppError& e) {
        MQLGlobal::ShowMessage(GetResText(1430), e.Description, MQLGlobal::vbExclamation,
                               MQLGlobal::vbOKOnly);
        overwrite = MQLGlobal::vbNo;
    }
    if (overwrite != MQLGlobal::vbYes) {
        focusBox(txtORD_Filename);
        return;
    }
    if (!chkPrintDTA->isHidden()) {
        if (chkPrintDTA->isChecked())
            m_options |= MCreateOrder::OptionPrintDTA;
        else
            m_options &= ~MCreateOrder::OptionPrintDTA;
    }
    // Reached when every check has passed. The result is set before `hide`, because hiding lets
    // `Execute` continue and read it.
    m_result = 1;
    hide();
}

void FCreateOrder::cmdCancel_Click() {
    m_result = 2;
    hide();
}

// Escape and the window's close box arrive here and not in `cmdCancel_Click`, so the result is set
// here as well.
void FCreateOrder::reject() {
    m_result = 2;
    QDialog::reject();
}

void FCreateOrder::cmdBrowse_Click() {
    QFileDialog dialog(this, GetResText(1698));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The file dialog does not ask about overwriting, because `cmdOk_Click` asks for whatever name
    // is in the box by then, typed or picked. This avoids the same question twice.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const bool postal = m_orderType == 3;
    dialog.setNameFilters({GetResText(postal ? 1537 : 1529), GetResText(1433)});
    dialog.setDefaultSuffix(postal ? QStringLiteral("ezag") : QStringLiteral("dta"));
    // With an empty box the dialog opens on the default name for the description as it stands now,
    // which may have changed since the window opened. Cancelling leaves the box untouched.
    if (txtORD_Filename->text().trimmed().isEmpty()) {
        QString directory;
        QString file;
        MCreateOrder::GetDefaultOrderFile(txtORD_Description->text(), directory, file);
        dialog.setDirectory(directory);
        dialog.selectFile(file);
    } else {
        dialog.selectFile(txtORD_Filename->text().trimmed());
    }
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        txtORD_Filename->setText(dialog.selectedFiles().first());
}

void FCreateOrder::cmdCalendar_Click() {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    // Without the position of the date box the calendar cannot be placed, so nothing is opened.
    if (!modSystemMetrics::GetWindowRectTwips(txtORD_DueDate, left, top, right, bottom))
        return;
    Quillora::frmCalendar calendar(this);
    // The calendar gets the current text and the box's left edge, bottom edge and height in twips.
    // Its answer replaces the text without a check; the date is validated on OK.
    txtORD_DueDate->setText(
        calendar.Execute(txtORD_DueDate->text(), float(left), float(bottom), float(bottom - top)));
}

void FCreateOrder::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A fixed description is no use as a starting point, so the focus goes to the file name, then
    // the due date, then OK, whichever is shown first. Otherwise typing starts in the description.
    if (txtORD_Description->isReadOnly()) {
        if (shown(txtORD_Filename))
            txtORD_Filename->setFocus();
        else if (shown(txtORD_DueDate))
            txtORD_DueDate->setFocus();
        else
            cmdOK->setFocus();
    } else {
        txtORD_Description->setFocus();
    }
}

// Returns true when the key has been dealt with and must not reach the grid. A table would use Tab
// to walk through its cells, which would hold the user inside a list that cannot be edited.
bool FCreateOrder::gridKey(QKeyEvent* key) {
    if (key->key() == Qt::Key_Space)
        return true;
    // Going backwards can arrive as Backtab or as Tab with Shift, depending on the platform, so
    // both are accepted.
    if (key->key() == Qt::Key_Backtab ||
        (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))) {
        focusBox(shown(txtORD_Filename) ? static_cast<QWidget*>(txtORD_Filename)
                                        : txtORD_Description);
        return true;
    }
    if (key->key() == Qt::Key_Tab) {
        // Goes forward to the first box that is shown, in the order of the layout. OK comes last
        // and catches the case in which the date and both check boxes are hidden.
        for (QWidget* next :
             {static_cast<QWidget*>(txtORD_DueDate), static_cast<QWidget*>(chkTransmitOrder),
              static_cast<QWidget*>(chkPrintDTA), static_cast<QWidget*>(cmdOK)}) {
            if (shown(next)) {
                next->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return true;
    }
    // Other keys, such as the arrows, are left to the grid so that its rows can still be scrolled.
    return false;
}

// Returning true swallows an event; whatever is not handled here goes on to the base class and
// then to the widget.
bool FCreateOrder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn &&
        (watched == txtORD_Description || watched == txtORD_TotPayments)) {
        if (BoxGuard::SelectsOnEntry(static_cast<QFocusEvent*>(event)))
            modGlobal::SelectAllText(static_cast<QWidget*>(watched));
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == grdsCurrencyAmount)
            return gridKey(key);
        // Keys without text, such as the arrows, are not shown to the handler, so moving about in
        // the box always works.
        if (watched == txtORD_Description && m_validityHandler && !key->text().isEmpty()) {
            // The handler receives the character code by reference, 97 for a lower-case a, and may
            // change it. Setting it to 0 swallows the key; with another value the key goes through
            // as typed, since the changed code is not put back into the event.
            QVariantList args{QVariant::fromValue<qint32>(key->text().at(0).unicode())};
            try {
                ComRuntime::CallByNameByRef(m_validityHandler.get(),
                                            QStringLiteral("Event_KeyPress"),
                                            ComRuntime::CallType::Method, args);
                if (args.value(0).toInt() == 0)
                    return true;
            } catch (const std::exception&) {
                // A handler that fails lets the key through.
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
