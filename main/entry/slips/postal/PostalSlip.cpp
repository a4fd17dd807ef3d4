#include "PostalSlip.h"

#include "BoxGuard.h"
#include "Currency.h"
#include "JetRecordset.h"
#include "LineEditKeyFilter.h"
#include "MQLGlobal.h"
#include "PayEntryHost.h"
#include "PostalPayees.h"
#include "SlipKit.h"
#include "modCheck.h"
#include "modCheckZipCity.h"
#include "modGlobalHelpers.h"
#include "modPayDiversFunction.h"
#include "modResourceString.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using SlipKit::tw;

PostalSlip::PostalSlip(QWidget* parent) : PayEntryControl(parent) {
    setFixedSize(tw(8355), tw(4635));
}

PostalSlip::~PostalSlip() = default;

QString PostalSlip::field(const Recordset& rs, const char* name) {
    const int index = rs->FieldIndex(QString::fromLatin1(name));
    return index < 0 ? QString() : rs->Value(index).toString();
}

QString PostalSlip::composeZipCity(const Variant& zip, const Variant& city) {
    QString text;
    modCheck::ComposeZipCity(text, int16_t(zip.toLong()), city.toString());
    return text;
}

bool PostalSlip::zipCompletionChanged(QLineEdit* box) {
    const QString before = box->text();
    mblnZipCompletion = true;
    modCheck::ValidateZipCity(box);
    mblnZipCompletion = false;
    if (box->text() == before)
        return false;
    box->setFocus(Qt::OtherFocusReason);
    return true;
}

// ---- Validation ----

bool PostalSlip::runChecks(const std::function<void()>& checks,
                           const QList<SlipValidationError::Entry>& table) {
    m_stopped = false;
    const bool passed = SlipValidationError::RunSlipValidation(checks, table);
    return passed && !m_stopped;
}

bool PostalSlip::reportSaveFailure(long number) {
    QApplication::restoreOverrideCursor();
    modGlobal::ShowError(int32_t(number), modResourceString::GetResText(1872), MQLGlobal::vbOKOnly);
    return false;
}

// ---- Amounts ----

void PostalSlip::setupAmountBoxes(QLineEdit* francs, QLineEdit* cents) {
    txtPAY_AmountCHF = francs;
    txtAmountCents = cents;
    francs->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // No length limit: a box that cut a typed or pasted amount would save another one; the
    // validation refuses an amount beyond the limit in words.
    francs->setMaxLength(32767);
    cents->setMaxLength(2);
    SlipKit::selectAllOnFocus(francs);
    SlipKit::selectAllOnFocus(cents);
    SlipKit::onKey(francs, [this](int& key, int) {
        if (key < 32)
            return;
        // Either decimal point moves on to the cents, as on the printed slip: the user's own
        // move, as a Tab is, so the cents are selected to be typed over.
        if (key == '.' || key == ',') {
            key = 0;
            txtAmountCents->setFocus(Qt::TabFocusReason);
            return;
        }
        // A thousands apostrophe ("1'250") is taken without being shown: the box holds francs.
        if (key == '\'' || key == 0x2019) {
            key = 0;
            return;
        }
        if (key < '0' || key > '9') {
            key = 0;
            QApplication::beep();
        }
    });
    SlipKit::onKey(cents, [](int& key, int) {
        if (key > 31 && (key < '0' || key > '9')) {
            key = 0;
            QApplication::beep();
        }
    });
    // A pasted amount with its decimals ("999'999'999.99") is taken whole into both boxes; one
    // that is no amount stays for the validation to refuse.
    SlipKit::onFocus(francs, [this, francs](bool in) {
        const QString text = francs->text();
        if (in || !(text.contains(u'.') || text.contains(u',') ||
                    text.contains(modCheck::DecimalSeparatorChar())))
            return;
        const auto amount = modCheck::ReadAmountText(francs->text());
        if (amount && amount->raw() % 100 == 0)
            showAmount(*amount);
    });
    SlipKit::onFocus(cents, [cents](bool in) {
        if (!in)
            cents->setText(modPayDiversFunction::FormatCents(cents->text().trimmed()));
    });
    francs->setText(QStringLiteral("0"));
    cents->setText(QStringLiteral("00"));
    // Until the user enters an amount, a paste replaces the zero rather than going in beside it.
    francs->setProperty(BoxGuard::DefaultProperty, francs->text());
    cents->setProperty(BoxGuard::DefaultProperty, cents->text());
}

void PostalSlip::showAmount(const Currency& amount) {
    QString francs, cents;
    PostalPayees::SplitAmount(amount, francs, cents);
    txtPAY_AmountCHF->setText(francs);
    txtAmountCents->setText(cents);
}

// ---- Coding line ----

QLineEdit* PostalSlip::createCodeLineBox(int top) {
    txtCodeLine = SlipKit::textBox(this, QStringLiteral("txtCodeLine"), 0, top, 8355, 285, 0,
                                   palette().color(QPalette::Base));
    txtCodeLine->setMaxLength(32767);
    txtCodeLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtCodeLine->setFont(SlipKit::slipFont(QStringLiteral("Courier New"), 9));
    txtCodeLine->hide();
    return txtCodeLine;
}

bool PostalSlip::codeLineShown() const {
    return txtCodeLine && !txtCodeLine->isHidden();
}

void PostalSlip::setCodeLineMode(bool on) {
    if (on) {
        txtCodeLine->show();
        txtCodeLine->clear();
        setNextDefault(false);
        // Tab must reach the box as a character, so nothing may take it as a tab stop. The
        // dialog switches the mode on again while it is on (kind chosen, then the dialog shown):
        // the boxes switched off the first time stay in the list to get their tab stops back.
        for (QWidget* w : findChildren<QWidget*>()) {
            if (w->focusPolicy() & Qt::TabFocus) {
                m_ownTabStops << w;
                w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() & ~Qt::TabFocus));
            }
        }
        switchDialogTabStops(true);
        // The dialog gives the focus to the slip once it is shown: it is the box's, or the box
        // would lose it at once and the coding-line mode would end before the reader typed.
        setFocusProxy(txtCodeLine);
        if (txtCodeLine->isVisible())
            txtCodeLine->setFocus(Qt::OtherFocusReason);
    } else {
        setFocusProxy(nullptr);
        setNextDefault(true);
        for (const QPointer<QWidget>& w : m_ownTabStops)
            if (w)
                w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() | Qt::TabFocus));
        m_ownTabStops.clear();
        switchDialogTabStops(false);
        txtCodeLine->hide();
    }
}

void PostalSlip::hideEvent(QHideEvent* event) {
    if (codeLineShown())
        setCodeLineMode(false);
    QWidget::hideEvent(event);
}

// ---- Drawing ----

void PostalSlip::drawCross(QPainter& p, int leftTw, int topTw, const QColor& color) {
    const QRect r = SlipKit::twRect(leftTw, topTw, 180, 180);
    p.save();
    p.setPen(QPen(color, 1.5));
    p.drawLine(r.center().x(), r.top(), r.center().x(), r.bottom());
    p.drawLine(r.left(), r.center().y(), r.right(), r.center().y());
    p.restore();
}

void PostalSlip::drawBlockCorners(QPainter& p, const QRect& r, const QColor& color) {
    // The printed slips mark their writing fields by corner angles only.
    const int d = tw(120);
    p.save();
    p.setPen(QPen(color, 1));
    const QRect a = r.adjusted(0, 0, -1, -1);
    p.drawLine(a.topLeft(), a.topLeft() + QPoint(d, 0));
    p.drawLine(a.topLeft(), a.topLeft() + QPoint(0, d));
    p.drawLine(a.topRight(), a.topRight() - QPoint(d, 0));
    p.drawLine(a.topRight(), a.topRight() + QPoint(0, d));
    p.drawLine(a.bottomLeft(), a.bottomLeft() + QPoint(d, 0));
    p.drawLine(a.bottomLeft(), a.bottomLeft() - QPoint(0, d));
    p.drawLine(a.bottomRight(), a.bottomRight() - QPoint(d, 0));
    p.drawLine(a.bottomRight(), a.bottomRight() - QPoint(0, d));
    p.restore();
}

// ---- The dialog ----

void PostalSlip::setDataEntered(bool value) {
    if (Host())
        Host()->SetDataEntered(value);
}

bool PostalSlip::dialogDebPost() const {
    return Host() ? Host()->DebPost().toBool() : true;
}

void PostalSlip::setHelpContext(long id) {
    setProperty("HelpContextID", qlonglong(id));
    if (Host())
        Host()->SetHelpContextID(id);
}

bool PostalSlip::ocrChecked() const {
    return Host() && Host()->chkOCRValue() == 1;
}

void PostalSlip::untickOcr() {
    if (Host())
        Host()->SetChkOCRValue(0);
}

void PostalSlip::untickPtm() {
    if (Host())
        Host()->SetChkPTMValue(0);
}

void PostalSlip::setNextDefault(bool isDefault) {
    if (Host())
        Host()->SetCmdNextDefault(isDefault);
}

void PostalSlip::switchDialogTabStops(bool off) {
    if (Host())
        Host()->SetDialogTabStops(!off);
}

QString PostalSlip::focusedControlName() const {
    if (Host())
        return Host()->ActiveControlName();
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

bool PostalSlip::focusGoesToCancelOrClear() const {
    const QString name = focusedControlName();
    return name == QLatin1String("cmdCancel") || name == QLatin1String("cmdClear");
}

bool PostalSlip::focusGoesToSave() const {
    const QString name = focusedControlName();
    return name == QLatin1String("cmdOk") || name == QLatin1String("cmdNext");
}

bool PostalSlip::analyzeCodeLine(const QString& vstrCodeLine, int vnPayType, QLineEdit* txtAccount,
                                 QLineEdit* txtReferenceOrBankAccount, QLineEdit* txtClearingNr,
                                 QString* rstrAmount) {
    if (!Host())
        return false;
    CodeLineThirdTarget third;
    third.ClearingNrBox = txtClearingNr;
    third.Amount = rstrAmount;
    return Host()->AnalyzeCodeLine(vstrCodeLine, vnPayType, txtAccount, txtReferenceOrBankAccount,
                                   third);
}

bool PostalSlip::checkFormatReferenceNr(QLineEdit* txtReference, QLineEdit* txtParticipant) {
    return Host() && Host()->CheckFormatReferenceNr(txtReference, txtParticipant);
}
