/*
 * Modal dialog that shows the number of payments and the totals per currency of a planned order
 * and asks for its name. The constructor builds the fixed layout once; Execute fills in texts and
 * figures, widens the window where captions need it, and blocks until the user decides. OK passes
 * only with a name that is not blank and that the current client's orders do not yet use;
 * otherwise the dialog stays open. The handlers leave their outcome in m_result and m_description,
 * which Execute hands back after the event loop ends.
 */
#include "frmCreateOrder.h"

#include "BoxGuard.h"
#include "JetRecordset.h"
#include "MQLGlobal.h"
#include "clsDatabase.h"
#include "clsMousePointer.h"
#include "modCheck.h"
#include "modGlobal.h"
#include "modResourceString.h"
#include "modSystemMetrics.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using modResourceString::GetResText;

frmCreateOrder::frmCreateOrder(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCreateOrder"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    fraORD_Description = new QGroupBox(this);
    lblORD_Description = new QLabel(fraORD_Description);
    txtORD_Description = new QLineEdit(fraORD_Description);
    txtORD_Description->setObjectName(QStringLiteral("txtORD_Description"));
    // The limit also cuts a longer proposal that Execute puts into the field.
    txtORD_Description->setMaxLength(35);
    lblORD_Description->setBuddy(txtORD_Description);
    // The name is stored with the order and goes where it goes.
    BoxGuard::Guard(this);
    fraOrder = new QGroupBox(this);
    lblORD_TotPayments = new QLabel(fraOrder);
    txtORD_TotPayments = new QLineEdit(fraOrder);
    txtORD_TotPayments->setReadOnly(true);
    lblCurrencyAmount = new QLabel(fraOrder);
    grdsCurrencyAmount = new QTableWidget(0, 2, fraOrder);
    grdsCurrencyAmount->verticalHeader()->hide();
    grdsCurrencyAmount->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdsCurrencyAmount->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdsCurrencyAmount->horizontalHeader()->setStretchLastSection(true);
    cmdOK = new QPushButton(this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    for (QLabel* label : {lblORD_Description, lblORD_TotPayments, lblCurrencyAmount}) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }
    setFixedSize(modSystemMetrics::pixelsX(this, 4890), modSystemMetrics::pixelsY(this, 4500));
    place(fraORD_Description, 135, 90, 4605, 780);
    place(lblORD_Description, 150, 285, 1900, 315);
    place(txtORD_Description, 2100, 270, 2355, 330);
    place(fraOrder, 135, 960, 4605, 2940);
    place(lblORD_TotPayments, 150, 330, 1900, 315);
    place(txtORD_TotPayments, 2100, 315, 2355, 330);
    place(lblCurrencyAmount, 150, 765, 1900, 315);
    place(grdsCurrencyAmount, 2100, 765, 2355, 2010);
    place(cmdOK, 1980, 4020, 1335, 375);
    place(cmdCancel, 3435, 4020, 1335, 375);
    connect(cmdOK, &QPushButton::clicked, this, &frmCreateOrder::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCreateOrder::cmdCancel_Click);
    grdsCurrencyAmount->installEventFilter(this);
}

// Converts layout units to pixels for this screen. Positions count from the parent's corner: a
// field at 2100 inside the box at 135 starts 2235 units from the window's left edge.
void frmCreateOrder::place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(modSystemMetrics::pixelsX(this, left), modSystemMetrics::pixelsY(this, top),
                   modSystemMetrics::pixelsX(this, width), modSystemMetrics::pixelsY(this, height));
}

// Returns 1 for OK and 2 for cancel. rstrORD_Description carries the proposed name in and the
// accepted one out; after a cancel it comes back empty, so a caller that still needs the proposal
// must keep a copy.
int16_t frmCreateOrder::Execute(int16_t vnPayType,
                                const QList<modGlobal::CurrencyTotalsEntry>& rvntCurrencyAmount,
                                int16_t vnTotPayments, QString& rstrORD_Description) {
    // Preset to cancelled, so only a completed cmdOK_Click can report 1, and a second call on the
    // same dialog cannot return the previous answer.
    m_result = 2;
    m_description.clear();
    setWindowTitle(GetResText(vnPayType == 1 ? 334 : 335));
    setProperty("HelpContextID", QVariant::fromValue<qlonglong>(vnPayType == 1 ? 202 : 206));
    fraORD_Description->setTitle(GetResText(337));
    lblORD_Description->setText(GetResText(341));
    fraOrder->setTitle(GetResText(338));
    lblORD_TotPayments->setText(GetResText(343));
    lblCurrencyAmount->setText(GetResText(339));
    cmdOK->setText(GetResText(15));
    cmdCancel->setText(GetResText(11));
    grdsCurrencyAmount->setHorizontalHeaderLabels({GetResText(973), GetResText(962)});
    grdsCurrencyAmount->setColumnWidth(0, modSystemMetrics::pixelsX(this, 825));
    // Also drops surplus rows of an earlier call. The table owns the items set below and deletes
    // those they replace.
    grdsCurrencyAmount->setRowCount(int(rvntCurrencyAmount.size()));
    for (int row = 0; row < rvntCurrencyAmount.size(); ++row) {
        grdsCurrencyAmount->setItem(row, 0,
                                    new QTableWidgetItem(rvntCurrencyAmount.at(row).CurrencyCode));
        auto* amount = new QTableWidgetItem(rvntCurrencyAmount.at(row).TotalText);
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdsCurrencyAmount->setItem(row, 1, amount);
    }
    txtORD_TotPayments->setText(QString::number(vnTotPayments));
    txtORD_Description->setText(rstrORD_Description);
    // Has to follow the caption texts, since it measures them, and precede the centring, since it
    // can change the window's width.
    fitLabels();
    MQLGlobal::CenterForm(this);
    exec();
    rstrORD_Description = m_description;
    return m_result;
}

// Each failed check returns without closing, so the user can correct the name and try again. The
// result is written only after the last check.
void frmCreateOrder::cmdOK_Click() {
    if (!BoxGuard::WindowPasses(this))
        return;
    const QString name = txtORD_Description->text();
    if (name.trimmed().isEmpty()) {
        txtORD_Description->setFocus();
        MQLGlobal::ShowMessage(GetResText(1519), GetResText(1717), MQLGlobal::vbInformation,
                               MQLGlobal::vbOKOnly);
        return;
    }
    long count = 0;
    {
        clsMousePointer::Instance().Hourglass();
        clsDatabase* db = modGlobal::Database();
        std::shared_ptr<JetRecordset> rs;
        // Names must be unique per client, not across the whole table. Without a database object
        // the && stops before OpenRecordset, and the failure branch below then shows an empty
        // detail text.
        const bool opened =
            db &&
            db->OpenRecordset(
                rs,
                QStringLiteral("SELECT COUNT(ORD_Description) AS CountDescription FROM "
                               "Orders WHERE %1 AND ORD_ClientId=%2;")
                    .arg(modCheck::SqlEquals(QStringLiteral("ORD_Description"), name.trimmed()))
                    .arg(modGlobal::CurrentClientId()),
                4);
        // Restored before any message box opens, so the user does not answer it under an
        // hourglass.
        clsMousePointer::Instance().Default();
        if (!opened) {
            MQLGlobal::ShowMessage(GetResText(1430), db ? db->LastErrorDescription() : QString(),
                                   MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
            return;
        }
        // A COUNT query without grouping yields exactly one row even when nothing matches, so no
        // end-of-data test is needed.
        count = long(rs->Value(0).toLong());
    }
    if (count > 0) {
        MQLGlobal::ShowMessage(GetResText(1520),
                               GetResText(1578).replace(QStringLiteral("%1"), u'"' + name + u'"'),
                               MQLGlobal::vbInformation, MQLGlobal::vbOKOnly);
        txtORD_Description->setFocus();
        return;
    }
    m_description = name;
    m_result = 1;
    accept();
}

void frmCreateOrder::cmdCancel_Click() {
    m_result = 2;
    // Qualified on purpose: a plain reject() would reach the override below, which calls this
    // method again without end.
    QDialog::reject();
}

// Qt calls this for Esc and for the window's close button, so both end like the Cancel button.
void frmCreateOrder::reject() {
    cmdCancel_Click();
}

void frmCreateOrder::fitLabels() {
    // The bold captions of some languages are wider than the label column of the layout:
    // the boxes move right and the window grows by what is missing.
    const QList<QLabel*> labels{lblORD_Description, lblORD_TotPayments, lblCurrencyAmount};
    // Example in layout units: a caption 2200 wide at 150 needs 150 + 2200 + 90 = 2440; with the
    // fields at 2100 everything shifts by 340. A repeated call measures from the already moved
    // fields, so it adds only what is still missing and never narrows the window.
    int needed = 0;
    for (QLabel* label : labels) {
        label->adjustSize();
        needed =
            std::max(needed, label->x() + label->width() + modSystemMetrics::pixelsX(this, 90));
    }
    const int shift = std::max(0, needed - txtORD_Description->x());
    if (shift == 0)
        return;
    for (QWidget* box :
         {static_cast<QWidget*>(txtORD_Description), static_cast<QWidget*>(txtORD_TotPayments),
          static_cast<QWidget*>(grdsCurrencyAmount)})
        box->move(box->x() + shift, box->y());
    for (QWidget* frame : {fraORD_Description, fraOrder})
        frame->resize(frame->width() + shift, frame->height());
    for (QWidget* button : {cmdOK, cmdCancel})
        button->move(button->x() + shift, button->y());
    setFixedSize(width() + shift, height());
}

// Keeps the grid from using Tab to walk its cells, which would hold the keyboard focus inside it:
// Tab goes on to OK, and Shift+Tab, which Qt reports as Backtab, returns to the name. Space is
// swallowed; other keys reach the grid as usual.
bool frmCreateOrder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdsCurrencyAmount && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space)
            return true;
        if (key->key() == Qt::Key_Backtab) {
            txtORD_Description->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        if (key->key() == Qt::Key_Tab) {
            cmdOK->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
