/*
 * Lets the user pick one entry of a list that may differ at each call. Execute copies the texts,
 * has loadForm rebuild the buttons and the layout, and blocks in exec(). The result starts at -1
 * and only onOk puts an index there, so every way of cancelling returns -1.
 */
#include "frmOptionList.h"

#include "MQLGlobal.h"
#include "modResourceString.h"
#include "modSystemMetrics.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

using modSystemMetrics::pixelsX;
using modSystemMetrics::pixelsY;

frmOptionList::frmOptionList(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_frame(new QGroupBox(this)), m_ok(new QPushButton(this)), m_cancel(new QPushButton(this)) {
    m_ok->setDefault(true);
    // Otherwise Cancel would become the default button on getting the focus, and Enter would press
    // it instead of OK.
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &frmOptionList::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int16_t frmOptionList::Execute(const QString& rstrCaption, const QString& rstrFrameCaption,
                               int16_t vnOption, const QList<Variant>& avntOptions) {
    m_result = -1;
    m_options.clear();
    for (const Variant& option : avntOptions)
        m_options.append(option.toString());

    loadForm();
    setWindowTitle(rstrCaption);
    m_frame->setTitle(rstrFrameCaption);
    if (!m_buttons.isEmpty()) {
        const int last = int(m_buttons.size()) - 1;
        // With three options, -1 switches on index 0 and 7 switches on index 2.
        const int chosen = vnOption < 0 ? 0 : qMin(int(vnOption), last);
        m_buttons[chosen]->setChecked(true);
    }
    exec();
    return m_result;
}

void frmOptionList::loadForm() {
    m_ok->setText(modResourceString::GetResText(15));
    m_cancel->setText(modResourceString::GetResText(11));

    // The frame would keep the buttons of the previous call and show them beneath the new ones.
    // Pointers taken from optionButtons() are invalid after this.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    // The design holds one option; every further one adds one option height.
    const int extra = qMax(int(m_options.size()) - 1, 0) * OptionHeightTwips;
    for (int i = 0; i < m_options.size(); ++i) {
        auto* button = new QRadioButton(m_options.at(i), m_frame);
        button->setGeometry(pixelsX(this, 120), pixelsY(this, 240 + i * OptionHeightTwips),
                            pixelsX(this, 3735), pixelsY(this, OptionHeightTwips));
        button->show();
        m_buttons.append(button);
    }
    // Three options give extra = 2 * 255 = 510: the frame becomes 1125 high, the buttons move to
    // 1350 and the form grows to 1815. An empty list is laid out like a single option.
    m_frame->setGeometry(pixelsX(this, 120), pixelsY(this, 120), pixelsX(this, 3975),
                         pixelsY(this, 615 + extra));
    m_ok->setGeometry(pixelsX(this, 1680), pixelsY(this, 840 + extra), pixelsX(this, 1185),
                      pixelsY(this, 375));
    m_cancel->setGeometry(pixelsX(this, 2895), pixelsY(this, 840 + extra), pixelsX(this, 1185),
                          pixelsY(this, 375));
    setFixedSize(pixelsX(this, WidthTwips), pixelsY(this, HeightTwips + extra));
    MQLGlobal::CenterForm(this);
}

void frmOptionList::onOk() {
    // With no options the loop finds nothing, so even OK returns -1.
    m_result = -1;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons.at(i)->isChecked()) {
            m_result = int16_t(i);
            break;
        }
    }
    accept();
}

// OK, Cancel, Esc and the close box all end here. The base call hides the dialog first, so the
// repaint comes after it has gone.
void frmOptionList::done(int r) {
    QDialog::done(r);
    modSystemMetrics::repaintActiveWindow();
}
