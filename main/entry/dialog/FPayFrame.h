#pragma once
// The payment entry dialog: one payment or payment template entered, modified or shown. It
// hosts one slip control at a time (the kind chosen in its toolbar) and owns what all kinds
// share: debit account, due date, booking text, sort criterion, salary flag, the template
// copy flag, the optical-reader switch, placement and the save.

#include "FPaymentTemplates.h"
#include "PayEntryControl.h"
#include "PayEntryHost.h"
#include "PaymentSave.h"
#include "PaymentTemplatesHost.h"
#include "Variant.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <memory>
#include <optional>

class JetRecordset;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QEventLoop;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QToolButton;

class FPayFrame : public QDialog, public PayEntryHost, public PaymentTemplatesHost {
    Q_OBJECT
public:
    using Recordset = std::shared_ptr<JetRecordset>;

    explicit FPayFrame(QWidget* parent = nullptr);
    ~FPayFrame() override;

    // vintPayMode: 0 new (modeless; the call returns when the dialog closes), 1 modify,
    // 2 view, 4 view from archive (modal). Without a templates recordset the dialog opens its
    // own. Returns 1 when at least one save ran to its end, else 2.
    int Execute(Recordset& rrecPayments, int16_t vintPayMode, Recordset vrecPayTemplates,
                bool vblnIsPTM, const Variant& vvntNumberChangeCheck = Variant());

    // The preparation Execute does before showing the window; false when it stopped (no
    // debit account). Tests call it directly and show the window themselves.
    bool Load(Recordset& rrecPayments, int16_t vintPayMode, Recordset vrecPayTemplates,
              bool vblnIsPTM);

    // Shows the current row of rdsPAY; with vblnCopyFromTemplate the debit account, due date
    // and account kind stay as they are.
    void LoadPayment(Recordset& rdsPAY, bool vblnCopyFromTemplate = false) override;
    // Red and blue slips: ticks the optical-reader switch when the option is on in new mode.
    void ShowCodeline() override;
    QWidget* HostWindow() override { return this; }
    // The template picker while the templates button is pressed (null otherwise).
    FPaymentTemplates* mfrmTemplates() const { return m_templates; }

    // The kind switch, as a click on the kind's toolbar button does it; false when the user
    // cancelled or the save before it failed.
    bool SetPayType(const QString& vstrTag);
    // The debit account of the combo's text.
    void SelectDebitAccount(const QString& vstrAccountNr);

    QString PayTypeTag() const { return m_payType; }
    int16_t PayTypeNumber() const { return m_payTypeNumber; }
    PayEntryControl* PayEntry() const { return m_payEntry; }
    int Result() const { return m_result; }
    bool SaveEntry();
    // Hides the slip, saves the placement in new mode, releases the slip and the recordsets.
    void done(int r) override;

    // PayEntryHost
    void SetDataEntered(bool vblnDataEntered) override { m_dataEntered = vblnDataEntered; }
    bool DataEntered() const override { return m_dataEntered; }
    Variant DebPost() const override { return Variant(m_debPost); }
    bool AnalyzeCodeLine(const QString& vstrCodeLine, int vnPayType,
                         QLineEdit* rvntPostAccountNr = nullptr,
                         QLineEdit* rvntBankAccountNrOrReferenceNr = nullptr,
                         CodeLineThirdTarget rvntClearingNrOrAmount = {}) override;
    bool CheckFormatReferenceNr(QLineEdit* robjReferenceNr, QLineEdit* robjPostAccountNr) override;
    void SetHelpContextID(long vlngHelpContextID) override;
    long HelpContextID() const override;
    int chkOCRValue() const override;
    void SetChkOCRValue(int vintValue) override;
    void SetChkPTMValue(int vintValue) override;
    QString cbosUSDAccountNrText() const override;
    void SetCmdNextDefault(bool vblnDefault) override;
    void SetDialogTabStops(bool vblnOn) override;
    QString ActiveControlName() const override;
    clsDatabase* Database() const override;
    long CurrentClientId() const override;
    long DebitAccountId() const override;
    int16_t PayMode() const override { return m_payMode; }
    Recordset UserDebitors() const override { return m_userDebitors; }

    // The controls, by their names in the dialog.
    QComboBox* cbosUSDAccountNr() const { return m_cbosUSDAccountNr; }
    QLineEdit* txtPAYDueDate() const { return m_txtPAYDueDate; }
    QComboBox* cbosBookingText() const { return m_cbosBookingText; }
    QComboBox* cbosSortText() const { return m_cbosSortText; }
    QCheckBox* chkPTM() const { return m_chkPTM; }
    QCheckBox* chkPAY_Salary() const { return m_chkPAY_Salary; }
    QToolButton* chkOCR() const { return m_chkOCR; }
    QToolButton* chkTemplates() const { return m_chkTemplates; }
    QToolButton* optPayType(const QString& vstrTag) const { return m_optPayType.value(vstrTag); }
    QPushButton* cmdClear() const { return m_cmdClear; }
    QPushButton* cmdNext() const { return m_cmdNext; }
    QPushButton* cmdOk() const { return m_cmdOk; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdHelp() const { return m_cmdHelp; }
    QLabel* lblUSDAccountNr() const { return m_lblUSDAccountNr; }
    QFrame* fraToolbar() const { return m_fraToolbar; }

    // Design size and the place of the hosted slip, in twips.
    static constexpr int WidthTwips = 9210;
    static constexpr int HeightTwips = 6945;
    static constexpr int SlipLeftTwips = 60;
    static constexpr int SlipTopTwips = 830;
    static constexpr int ToolbarLeftTwips = 8475;

    // The window's left (or top) edge in pixels from the stored value: centred when absent,
    // 0 when negative or not smaller than the screen's extent.
    static int PlacementOf(const std::optional<qint32>& vlngStored, int vintScreen, int vintWindow);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int tw(int twips) const;
    void buildControls();
    void placeControls();
    void fillDebitAccounts();
    void fillTextCombo(QComboBox* combo, const Recordset& rs, const QString& column);
    void firstActivate();
    void enableBankOnlyKinds();
    void showSalaryOption();
    void showLastUsedSettings();
    void saveSettings();
    void unload();
    void pressClear();
    void onKindClicked(QAbstractButton* button);
    void onOcrClicked();
    void onOk();
    void onNext();
    void onCancel();
    void onHelp();
    void onCalendar();
    void onDueDateLeft();
    void setCaption();
    void setViewMode();
    bool isRedOrBlue() const;
    void checkKindButton(const QString& tag);
    void onTemplatesClicked();
    void openTemplates();
    void closeTemplates();
    void onTemplatesUnloading();
    void filterTemplates();

    // state
    int16_t m_payMode = 0;
    bool m_newMode = false;
    bool m_isPTM = false;
    Recordset m_payments;
    Recordset m_payTemplates;
    bool m_ownTemplates = false;
    Recordset m_userDebitors;
    Recordset m_bookingTexts;
    Recordset m_sortCriterias;
    QString m_payType;
    int16_t m_payTypeNumber = 0;
    QPointer<PayEntryControl> m_payEntry;
    bool m_debPost = false;
    bool m_dataEntered = false;
    QString m_title;
    bool m_firstActivate = true;
    bool m_focusCodeLineOnActivation = false;
    bool m_loaded = false;
    bool m_unloaded = false;
    int m_result = 2;
    QEventLoop* m_wait = nullptr;
    QHash<QWidget*, Qt::FocusPolicy> m_tabStops;
    QPointer<FPaymentTemplates> m_templates;

    // controls
    QFrame* m_fraDate = nullptr;
    QLabel* m_lblUSDAccountNr = nullptr;
    QComboBox* m_cbosUSDAccountNr = nullptr;
    QStandardItemModel* m_debitorModel = nullptr;
    QLabel* m_lblDueDate = nullptr;
    QLineEdit* m_txtPAYDueDate = nullptr;
    QPushButton* m_cmdCalendar = nullptr;
    QFrame* m_fraOptions = nullptr;
    QCheckBox* m_chkPTM = nullptr;
    QCheckBox* m_chkPAY_Salary = nullptr;
    QFrame* m_fraSort = nullptr;
    QLabel* m_lblBookingText = nullptr;
    QComboBox* m_cbosBookingText = nullptr;
    QLabel* m_lblSortText = nullptr;
    QComboBox* m_cbosSortText = nullptr;
    QFrame* m_fraButtons = nullptr;
    QPushButton* m_cmdClear = nullptr;
    QPushButton* m_cmdNext = nullptr;
    QPushButton* m_cmdOk = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdHelp = nullptr;
    QFrame* m_fraToolbar = nullptr;
    QFrame* m_shpToolbar = nullptr;
    QToolButton* m_chkTemplates = nullptr;
    QToolButton* m_chkOCR = nullptr;
    QButtonGroup* m_kindGroup = nullptr;
    QHash<QString, QToolButton*> m_optPayType;
};
