/*
 * Collects the login data and transmission choices for one postal login and hands them back to the
 * caller. Execute shows or hides fields by contract type, fills the widgets from its arguments,
 * runs the dialog and writes the values back only after OK. The three confirmation groups depend
 * on each other through UpdatePaymentConfirmation, which runs both when the window is filled and
 * on each click. An error text passed in is stored before the dialog opens, and showEvent queues
 * Activate to show it and focus the field concerned.
 */
#include "FTransmit.h"

#include "CorvexaBase.h"
#include "MQLGlobal.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#ifndef QL_CITRONIA_VERSION
// Used when the build defines no version. The value has to be a string literal, because
// LoadCaptions wraps it in QStringLiteral.
#define QL_CITRONIA_VERSION "1.0.0"
#endif

namespace citronia {

namespace {

const QString kTransmitTitle = QStringLiteral("orvexa - Citronia");

} // namespace

// The index serves as both the name's suffix and the button's id in the group, so index 1 of
// optAdvice is named optAdvice1 and has id 1. The parent widget owns the button; the group just
// makes the choice exclusive.
QRadioButton* FTransmit::option(const char* name, QButtonGroup* group, int index, QWidget* parent) {
    auto* b = new QRadioButton(parent);
    b->setObjectName(QString::fromLatin1(name) + QString::number(index));
    group->addButton(b, index);
    return b;
}

// Creates and wires the widgets once, without captions or values. Execute supplies those through
// Load and its arguments each time.
FTransmit::FTransmit(const CorvexaBase& owner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_owner(owner) {
    setObjectName(QStringLiteral("FTransmit"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette pale = palette();
    pale.setColor(QPalette::Window, QColor(255, 255, 238));
    setPalette(pale);
    QFont font = this->font();
    font.setPointSizeF(9.75);
    setFont(font);

    auto* root = new QVBoxLayout(this);
    imgLogo = new QLabel(QStringLiteral("Citronia"), this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    QFont logoFont = font;
    logoFont.setPointSizeF(16);
    logoFont.setBold(true);
    imgLogo->setFont(logoFont);
    imgLogo->setStyleSheet(QStringLiteral("color: rgb(0, 80, 158);"));
    root->addWidget(imgLogo);

    auto* grid = new QGridLayout;
    // Appends one label and field pair to the grid, so the order of the calls is the order on
    // screen. The maximum length also cuts text set by code: a contract number longer than 9
    // characters is shown shortened.
    auto row = [&](QLabel*& label, QLineEdit*& edit, const char* labelName, const char* editName,
                   int maxLength, bool readOnly) {
        label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(labelName));
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setMaxLength(maxLength);
        edit->setReadOnly(readOnly);
        const int r = grid->rowCount();
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
    };
    row(lblContract, txtContract, "lblContract", "txtContract", 9, true);
    row(lblUserId, txtUserId, "lblUserId", "txtUserId", 30, false);
    row(lblPassword, txtPassword, "lblPassword", "txtPassword", 23, false);
    txtPassword->setEchoMode(QLineEdit::Password);
    row(lblControlLineOutNr, txtControlLineOutNr, "lblControlLineOutNr", "txtControlLineOutNr", 6,
        false);
    txtControlLineOutNr->setEchoMode(QLineEdit::Password);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("linSeparator"));
    line->setFrameShape(QFrame::HLine);
    grid->addWidget(line, grid->rowCount(), 0, 1, 2);
    row(lblFilename, txtFilename, "lblFilename", "txtFilename", 256, true);
    row(lblAlias, txtAlias, "lblAlias", "txtAlias", 20, true);
    txtFilename->setMinimumWidth(320);

    lblProcessing = new QLabel(this);
    lblProcessing->setObjectName(QStringLiteral("lblProcessing"));
    auto* processing = new QButtonGroup(this);
    auto* processingBox = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        optProcessing[i] = option("optProcessing", processing, i, this);
        processingBox->addWidget(optProcessing[i]);
    }
    // Read once, because adding the label raises rowCount and the options would otherwise land one
    // row lower.
    const int pr = grid->rowCount();
    grid->addWidget(lblProcessing, pr, 0, Qt::AlignTop);
    grid->addLayout(processingBox, pr, 1);
    root->addLayout(grid);

    // Builds one yes/no box. The options fill slots 1 and 2, matching the values Execute takes and
    // returns, and slot 0 stays null.
    auto frame = [&](QGroupBox*& box, QLabel*& label, QRadioButton** options, const char* boxName,
                     const char* labelName, const char* optionName) {
        box = new QGroupBox(this);
        box->setObjectName(QString::fromLatin1(boxName));
        auto* layout = new QHBoxLayout(box);
        label = new QLabel(box);
        label->setObjectName(QString::fromLatin1(labelName));
        layout->addWidget(label, 1);
        auto* group = new QButtonGroup(box);
        for (int i = 1; i <= 2; ++i) {
            options[i] = option(optionName, group, i, box);
            layout->addWidget(options[i]);
        }
        root->addWidget(box);
        // idClicked reports clicks but not setChecked, so Execute has to call
        // UpdatePaymentConfirmation itself after presetting the options.
        connect(group, &QButtonGroup::idClicked, this, [this] { UpdatePaymentConfirmation(); });
    };
    frame(fraAdvice, lblAdvice, optAdvice, "fraAdvice", "lblAdvice", "optAdvice");
    frame(fraOrderConfirmation, lblOrderConfirmation, optOrderConfirmation, "fraOrderConfirmation",
          "lblOrderConfirmation", "optOrderConfirmation");
    frame(fraPaymentConfirmation, lblPaymentConfirmation, optPaymentConfirmation,
          "fraPaymentConfirmation", "lblPaymentConfirmation", "optPaymentConfirmation");

    chkKeepSessionActiv = new QCheckBox(this);
    chkKeepSessionActiv->setObjectName(QStringLiteral("chkKeepSessionActiv"));
    root->addWidget(chkKeepSessionActiv);

    auto* buttons = new QHBoxLayout;
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    buttons->addWidget(lblVersion);
    buttons->addStretch();
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdOK, cmdCancel}) {
        // A style sheet drops the style's own margins: the text gets them back here.
        b->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(255, 204, 0); "
                                        "padding: 4px 12px; min-width: 60px; }"));
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    // The window keeps to its layout's size, so it shrinks when Load hides the fields a private
    // contract does not use.
    root->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &FTransmit::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FTransmit::cmdCancel_Click);
}

// Runs on each Execute rather than in the constructor, so the texts are fetched anew every time
// the window is opened.
void FTransmit::LoadCaptions() {
    auto t = [this](int16_t n) { return m_owner.GetResText(n); };
    setWindowTitle(t(30));
    cmdOK->setText(t(29));
    cmdCancel->setText(t(28));
    lblContract->setText(t(33));
    lblUserId->setText(t(40));
    lblPassword->setText(t(36));
    lblControlLineOutNr->setText(t(39));
    lblFilename->setText(t(34));
    lblAlias->setText(t(32));
    lblProcessing->setText(t(38));
    optProcessing[0]->setText(t(46));
    optProcessing[1]->setText(t(47));
    optProcessing[2]->setText(t(48));
    lblAdvice->setText(t(31));
    lblOrderConfirmation->setText(t(35));
    lblPaymentConfirmation->setText(t(37));
    for (QRadioButton** options : {optAdvice, optOrderConfirmation, optPaymentConfirmation}) {
        options[1]->setText(t(50));
        options[2]->setText(t(49));
    }
    chkKeepSessionActiv->setText(t(27));
    lblVersion->setText(QStringLiteral("Version ") + QStringLiteral(QL_CITRONIA_VERSION));
}

// Needs m_professional to be set already. The payment confirmation box is not switched here, as
// both contract types show it.
void FTransmit::Load() {
    LoadCaptions();
    // A private contract has no user identification and no order or execution confirmation.
    lblUserId->setVisible(m_professional);
    txtUserId->setVisible(m_professional);
    fraAdvice->setVisible(m_professional);
    fraOrderConfirmation->setVisible(m_professional);
    MQLGlobal::CenterForm(this);
}

// Contract type 1 means professional; any other value is treated as private. After Cancel the
// arguments passed by reference keep their old values.
qint32 FTransmit::Execute(const QString& vstrContract, const QString& vstrFilename,
                          const QString& vstrAlias, qint32 vlngContractType, QString& rstrUserId,
                          QString& rstrPassword, QString& rstrControlLineOutNr,
                          qint32& rlngProcessing, qint32& rlngAdvice, qint32& rlngOrderConfirmation,
                          qint32& rlngPaymentConfirmation, bool& rblnKeepSessionActiv,
                          const QString& vstrErrorMsg, qint32 vlngControlIndex) {
    m_result = 2;
    m_professional = vlngContractType == 1;
    Load();
    txtContract->setText(vstrContract);
    txtFilename->setText(vstrFilename);
    txtAlias->setText(vstrAlias);
    txtUserId->setText(rstrUserId);
    txtPassword->setText(rstrPassword);
    txtControlLineOutNr->setText(rstrControlLineOutNr);
    // The range check guards the array index; a value such as 5 selects nothing here.
    if (rlngProcessing >= 0 && rlngProcessing <= 2)
        optProcessing[rlngProcessing]->setChecked(true);
    // Everything starts at no, so a value outside 1 to 2 ends up as no. For a private contract the
    // two hidden groups must stay at no, or UpdatePaymentConfirmation would lock the payment
    // choice.
    optAdvice[2]->setChecked(true);
    optOrderConfirmation[2]->setChecked(true);
    optPaymentConfirmation[2]->setChecked(true);
    if (m_professional) {
        if (rlngAdvice >= 1 && rlngAdvice <= 2)
            optAdvice[rlngAdvice]->setChecked(true);
        if (rlngOrderConfirmation >= 1 && rlngOrderConfirmation <= 2)
            optOrderConfirmation[rlngOrderConfirmation]->setChecked(true);
        // Has to come after the advice and order options and before the payment option. With
        // advice 1, order 2 and payment 1, the payment box is disabled here and payment stays at
        // 2.
        UpdatePaymentConfirmation();
        if (fraPaymentConfirmation->isEnabled() && rlngPaymentConfirmation >= 1 &&
            rlngPaymentConfirmation <= 2)
            optPaymentConfirmation[rlngPaymentConfirmation]->setChecked(true);
    } else {
        UpdatePaymentConfirmation();
    }
    chkKeepSessionActiv->setChecked(rblnKeepSessionActiv);
    // Must be stored before exec(), because showEvent runs inside it and checks the text.
    m_errorMsg = vstrErrorMsg;
    m_controlIndex = vlngControlIndex;
    exec();
    if (m_result == 1) {
        rstrUserId = txtUserId->text();
        rstrPassword = txtPassword->text();
        rstrControlLineOutNr = txtControlLineOutNr->text();
        // The last branch yields 2 both for the third option and when none is chosen.
        rlngProcessing = optProcessing[0]->isChecked() ? 0 : optProcessing[1]->isChecked() ? 1 : 2;
        if (m_professional) {
            rlngAdvice = optAdvice[2]->isChecked() ? 2 : 1;
            rlngOrderConfirmation = optOrderConfirmation[2]->isChecked() ? 2 : 1;
            rlngPaymentConfirmation = !fraPaymentConfirmation->isEnabled()     ? 2
                                      : optPaymentConfirmation[2]->isChecked() ? 2
                                                                               : 1;
        } else {
            // The hidden groups do not apply to a private contract, so the caller gets no for
            // both, whatever it passed in.
            rlngAdvice = 2;
            rlngOrderConfirmation = 2;
            rlngPaymentConfirmation = optPaymentConfirmation[1]->isChecked() ? 1 : 2;
        }
        rblnKeepSessionActiv = chkKeepSessionActiv->isChecked();
    }
    return m_result;
}

// If payment is yes and the user clicks yes for advice, payment is locked and set to no. Switching
// advice back unlocks it, but it stays at no until the user chooses again.
void FTransmit::UpdatePaymentConfirmation() {
    // Payments can be confirmed only while neither the order nor its execution is.
    const bool free = optAdvice[2]->isChecked() && optOrderConfirmation[2]->isChecked();
    fraPaymentConfirmation->setEnabled(free);
    lblPaymentConfirmation->setEnabled(free);
    optPaymentConfirmation[1]->setEnabled(free);
    optPaymentConfirmation[2]->setEnabled(free);
    if (!free)
        optPaymentConfirmation[2]->setChecked(true);
}

// The zero timer puts the message off until control is back in the event loop, so the box opens
// over a window that is already being shown.
void FTransmit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_errorMsg.isEmpty())
        QTimer::singleShot(0, this, &FTransmit::Activate);
}

void FTransmit::Activate() {
    if (m_errorMsg.isEmpty())
        return;
    // The copy is needed because the member is emptied before the text is displayed.
    const QString message = m_errorMsg;
    m_errorMsg.clear(); // shown once, also when the window is activated again
    MQLGlobal::ShowMessage(kTransmitTitle, message, MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
    // The index tells which entry the error concerns. Any value other than 1 to 3 leaves the focus
    // alone.
    switch (m_controlIndex) {
    case 1:
        txtUserId->setFocus();
        break;
    case 2:
        txtPassword->setFocus();
        break;
    case 3:
        txtControlLineOutNr->setFocus();
        break;
    default:
        break;
    }
}

// Checks the required fields from top to bottom and stops at the first empty one, so the user sees
// one message at a time. Blanks alone count as empty. The user identification is required only for
// a professional contract, since the field is hidden otherwise.
void FTransmit::cmdOK_Click() {
    struct Check {
        bool applies;
        QLineEdit* field;
        int16_t text;
    };
    const Check checks[] = {
        {m_professional, txtUserId, 64}, {true, txtPassword, 63}, {true, txtControlLineOutNr, 60}};
    for (const Check& c : checks) {
        if (c.applies && c.field->text().trimmed().isEmpty()) {
            MQLGlobal::ShowMessage(kTransmitTitle, m_owner.GetResText(c.text),
                                   MQLGlobal::vbCritical, MQLGlobal::vbOKOnly);
            c.field->setFocus();
            return;
        }
    }
    // Execute writes the values back only when it finds 1 here.
    m_result = 1;
    hide();
    QDialog::accept();
}

void FTransmit::cmdCancel_Click() {
    reject();
}

// Escape and the title bar's close button arrive here as well as Cancel, so every way out except
// OK yields 2.
void FTransmit::reject() {
    m_result = 2;
    QDialog::reject();
}

} // namespace citronia
