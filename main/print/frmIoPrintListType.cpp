/*
 * Asks a modal question with two options and returns the answer as a number. Execute starts from
 * answer 2 and the OK handler alone changes it to 1, so every other way of closing counts as
 * cancel. One dialog object can be asked repeatedly, since Execute resets its answer and option.
 */
#include "frmIoPrintListType.h"

#include "MQLGlobal.h"
#include "modResourceString.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace modResourceString;

frmIoPrintListType::frmIoPrintListType(QWidget* parent) : QDialog(parent) {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* frame = new QGroupBox(this);
    m_description = new QLabel(frame);
    m_description->setWordWrap(true);
    m_short = new QRadioButton(frame);
    m_details = new QRadioButton(frame);
    auto* options = new QVBoxLayout(frame);
    options->addWidget(m_description);
    options->addSpacing(6);
    options->addWidget(m_short);
    options->addWidget(m_details);
    m_ok = new QPushButton(this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_answer = 1;
        accept();
    });
    // Cancel, Escape and the close box all answer 2.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Needs the labels and buttons to exist, as it writes to them directly.
    LoadCaptions();
    setFixedWidth(420);
}

void frmIoPrintListType::LoadCaptions() {
    setWindowTitle(GetResText(499));
    m_cancel->setText(GetResText(11));
    m_ok->setText(GetResText(15));
    m_short->setText(GetResText(502));
    m_details->setText(GetResText(501));
    m_description->setText(GetResText(500));
}

int16_t frmIoPrintListType::Execute(bool& rbShortForm) {
    m_answer = 2;
    m_short->setChecked(true); // the short form each time the dialog opens
    // The width is fixed but the height is not, so the window is fitted to the wrapped description
    // before it is centred.
    adjustSize();
    MQLGlobal::CenterForm(this);
    exec();
    // After a cancel the caller's variable keeps its old value.
    if (m_answer == 1)
        rbShortForm = m_short->isChecked();
    return m_answer;
}
