/*
 * Builds a bare dialog with the named controls a slip reaches by its host interface and hosts one
 * slip in it. The constructor creates the controls and notes their focus policies; host() then
 * ties the slip to the dialog and loads it, and from there the slip calls back through the
 * PayEntryHost overrides. These either work on the real widgets, keep a value in a member for the
 * test to read, or return a fixed neutral answer. Toggling chkOCR runs the other way, from the
 * dialog into the slip. setDebPost needs a hosted slip, so host() comes first.
 */
#pragma once
// The side of the entry dialog that a slip calls, for the slip tests outside the dialog: the
// check boxes and buttons the slips reach and the tab stops kept at load. Coding lines and
// references go through the dialog's own analysis (CodeLineAnalysis).

#include "CodeLineAnalysis.h"
#include "PayEntryControl.h"
#include "PayEntryHost.h"
#include "modCheck.h"
#include "modGlobal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

class TestSlipHost : public QDialog, public PayEntryHost {
public:
    // The object names matter as much as the widgets, because ActiveControlName reports them.
    TestSlipHost() {
        setObjectName(QStringLiteral("FPayFrame"));
        resize(900, 420);
        txtDueDate = new QLineEdit(this);
        txtDueDate->setObjectName(QStringLiteral("txtDueDate"));
        txtDueDate->setGeometry(10, 10, 100, 22);
        chkOCR = new QCheckBox(QStringLiteral("OCR"), this);
        chkOCR->setObjectName(QStringLiteral("chkOCR"));
        chkOCR->setGeometry(120, 10, 60, 22);
        chkPTM = new QCheckBox(QStringLiteral("PTM"), this);
        chkPTM->setObjectName(QStringLiteral("chkPTM"));
        chkPTM->setGeometry(190, 10, 60, 22);
        cmdNext = new QPushButton(QStringLiteral("Next"), this);
        cmdNext->setObjectName(QStringLiteral("cmdNext"));
        cmdNext->setGeometry(260, 10, 60, 22);
        cmdNext->setDefault(true);
        cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
        cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
        cmdCancel->setGeometry(330, 10, 60, 22);
        cmdClear = new QPushButton(QStringLiteral("Clear"), this);
        cmdClear->setObjectName(QStringLiteral("cmdClear"));
        cmdClear->setGeometry(400, 10, 60, 22);
        // Runs once the controls exist and before a slip can change their focus policies, so the
        // map holds the state to return to.
        for (QWidget* w : dialogControls())
            m_tabStops.insert(w, w->focusPolicy());
        // The toggle can come before host(), when there is no slip to tell yet.
        QObject::connect(chkOCR, &QCheckBox::toggled, [this](bool on) {
            if (slip)
                slip->ShowCodeline(on);
        });
    }

    // As the dialog closes: the slip is hidden (and leaves the focus) while the host lives.
    ~TestSlipHost() override {
        // Left to Qt's parent-child cleanup, the slip would die in the base destructor, after the
        // overrides and m_tabStops are gone. Hiding and deleting it here lets its last callbacks
        // still reach a complete host.
        if (slip) {
            slip->setVisible(false);
            delete slip;
        }
    }

    // Hosts the slip as the dialog does: host first, then place, Execute, show, RefreshControl.
    void host(PayEntryControl* control, bool debPost = true, int16_t mode = 0, bool ptm = false) {
        // The members are set first, so callbacks made during Execute already find the slip and
        // the right DebPost. The control must not be null.
        slip = control;
        m_debPost = debPost;
        control->SetHost(this);
        control->setParent(this);
        control->move(4, 40);
        std::shared_ptr<JetRecordset> payments, templates;
        control->Execute(payments, mode, templates, ptm);
        // setParent hides a widget, so the slip has to be shown explicitly.
        control->setVisible(true);
        control->RefreshControl(debPost);
        show();
        activateWindow();
        // Pending show and focus events are handled before the test goes on.
        QApplication::processEvents();
    }
    void setDebPost(bool debPost) {
        // Stored before the refresh, so a slip that asks DebPost() meanwhile gets the new value.
        m_debPost = debPost;
        slip->RefreshControl(debPost);
    }

    void SetDataEntered(bool v) override { m_dataEntered = v; }
    bool DataEntered() const override { return m_dataEntered; }
    Variant DebPost() const override { return Variant(m_debPost); }
    bool AnalyzeCodeLine(const QString& line, int payType, QLineEdit* account,
                         QLineEdit* referenceOrBank, CodeLineThirdTarget third) override {
        return CodeLineAnalysis::AnalyzeCodeLine(line, payType, account, referenceOrBank, third);
    }
    bool CheckFormatReferenceNr(QLineEdit* reference, QLineEdit* participant) override {
        // The name is taken at the moment of the call and is empty while the focus lies inside the
        // slip.
        return CodeLineAnalysis::CheckFormatReferenceNr(reference, participant,
                                                        ActiveControlName());
    }
    void SetHelpContextID(long id) override { m_help = id; }
    long HelpContextID() const override { return m_help; }
    int chkOCRValue() const override { return chkOCR->isChecked() ? 1 : 0; }
    // A value of 1 checks the box and other values clear it. Qt emits toggled on a real change
    // only, so setting the same state again does not call ShowCodeline.
    void SetChkOCRValue(int v) override { chkOCR->setChecked(v == 1); }
    void SetChkPTMValue(int v) override { chkPTM->setChecked(v == 1); }
    QString cbosUSDAccountNrText() const override { return QString(); }
    void SetCmdNextDefault(bool v) override { cmdNext->setDefault(v); }
    // Off removes just the tab bit: StrongFocus (11) becomes 10, so a click still focuses the
    // control. On restores the policy noted at construction, so repeated calls in either direction
    // do no harm.
    void SetDialogTabStops(bool on) override {
        for (QWidget* w : dialogControls())
            w->setFocusPolicy(on ? m_tabStops.value(w, w->focusPolicy())
                                 : Qt::FocusPolicy(w->focusPolicy() & ~Qt::TabFocus));
    }
    QString ActiveControlName() const override {
        QWidget* w = QApplication::focusWidget();
        // Direct children of the dialog count; a field inside the slip has another parent and
        // gives "".
        return w && w->parentWidget() == this ? w->objectName() : QString();
    }
    clsDatabase* Database() const override { return modGlobal::Database(); }
    long CurrentClientId() const override { return modGlobal::CurrentClientId(); }
    long DebitAccountId() const override { return 0; }
    int16_t PayMode() const override { return 0; }
    std::shared_ptr<JetRecordset> UserDebitors() const override { return {}; }

    QList<QWidget*> dialogControls() const {
        return {txtDueDate, chkOCR, chkPTM, cmdNext, cmdCancel, cmdClear};
    }
    // One control that still takes the tab key makes this false; click focus is ignored.
    bool dialogTabStopsOff() const {
        for (QWidget* w : dialogControls())
            if (w->focusPolicy() & Qt::TabFocus)
                return false;
        return true;
    }

    // Null until host(); the destructor deletes it, so the slip must be created with new.
    PayEntryControl* slip = nullptr;
    QLineEdit* txtDueDate;
    QCheckBox* chkOCR;
    QCheckBox* chkPTM;
    QPushButton* cmdNext;
    QPushButton* cmdCancel;
    QPushButton* cmdClear;

private:
    bool m_dataEntered = false;
    bool m_debPost = true;
    long m_help = 0;
    QHash<QWidget*, Qt::FocusPolicy> m_tabStops;
};
