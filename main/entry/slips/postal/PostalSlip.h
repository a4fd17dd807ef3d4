#pragma once
// What the red, blue and postal-instruction slips share: their reach back into the entry
// dialog, the validation message convention, the amount boxes (whole francs and cents), the
// coding-line mode of the inpayment slips and the drawing of the printed slip's marks.

#include "Currency.h"

#include "PayEntryControl.h"
#include "SlipValidationError.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <memory>

class JetRecordset;
class Variant;
class QLabel;
class QLineEdit;
class QPainter;

class PostalSlip : public PayEntryControl {
    Q_OBJECT
public:
    using Recordset = std::shared_ptr<JetRecordset>;

    explicit PostalSlip(QWidget* parent = nullptr);
    ~PostalSlip() override;

protected:
    // ---- The dialog (through the host interface; nothing happens without a host) ----
    void setDataEntered(bool value);
    bool dialogDebPost() const;
    void setHelpContext(long id);
    bool ocrChecked() const;
    void untickOcr();
    void untickPtm();
    void setNextDefault(bool isDefault);
    // Every tab stop of the dialog off, or each restored from where the dialog keeps it.
    void switchDialogTabStops(bool off);
    QString focusedControlName() const;
    // The dialog's coding-line analysis (kind 6 red, 2 blue): on success the account, the
    // reference or bank account and the clearing number or amount found in the line.
    bool analyzeCodeLine(const QString& vstrCodeLine, int vnPayType, QLineEdit* txtAccount,
                         QLineEdit* txtReferenceOrBankAccount, QLineEdit* txtClearingNr,
                         QString* rstrAmount);
    // The dialog's check of a reference against the participant; formats the box.
    bool checkFormatReferenceNr(QLineEdit* txtReference, QLineEdit* txtParticipant);
    bool focusGoesToCancelOrClear() const;
    // Whether the focus goes to OK or "Weiter", which check the whole slip before they save.
    bool focusGoesToSave() const;

    // ---- Validation ----
    // Runs the checks through the validation report. A check that stops without a message
    // (a completed place, a refused account, a question answered No) calls stop() and returns.
    bool runChecks(const std::function<void()>& checks,
                   const QList<SlipValidationError::Entry>& table);
    void stop() { m_stopped = true; }
    // For use as "return stop();" inside the checks.
    // Shows 1872 after a failed save (exclamation icon, title "Fehler: <n>"). Always false.
    bool reportSaveFailure(long number);

    // ---- Rows ----
    // The text of a column by name; empty where the recordset has no such column.
    static QString field(const Recordset& rs, const char* name);
    // A stored place as the location box shows it.
    static QString composeZipCity(const Variant& zip, const Variant& city);
    // Completes the place in the box from the ZIP table. True when that changed the text: the
    // box then has the focus, so the user sees the completion before the slip goes on.
    bool zipCompletionChanged(QLineEdit* box);

    // ---- Amounts ----
    void setupAmountBoxes(QLineEdit* francs, QLineEdit* cents);
    void showAmount(const Currency& amount);

    // ---- Coding line ----
    QLineEdit* createCodeLineBox(int top);
    void setCodeLineMode(bool on);
    bool codeLineShown() const;

    // ---- Drawing ----
    static void drawCross(QPainter& p, int leftTw, int topTw, const QColor& color);
    static void drawBlockCorners(QPainter& p, const QRect& r, const QColor& color);

    void hideEvent(QHideEvent* event) override;

    Recordset mdsCreditors;
    QLineEdit* txtPAY_AmountCHF = nullptr;
    QLineEdit* txtAmountCents = nullptr;
    QLineEdit* txtCodeLine = nullptr;
    bool mblnIsPTM = false;
    bool mblnKeepCodeLine = false;
    bool mblnZipCompletion = false;

private:
    QList<QPointer<QWidget>> m_ownTabStops;
    bool m_stopped = false;
};
