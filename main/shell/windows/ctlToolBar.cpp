/*
 * Shows a row of buttons that switch between the program's windows, with the button of the hosting
 * window pressed. The constructor places the buttons and connects them; each show then refreshes
 * pictures, tooltips, the visible buttons and the pressed state. Clicks pass through
 * onCheckClicked or onMainClicked, which refuse while the mouse pointer counter is above zero and
 * otherwise hand over to modGlobal. When focus leaves the control, SynchroniseWithHost restores
 * the pressed state, with m_reacting switched off meanwhile so that the handlers ignore it.
 */
#include "ctlToolBar.h"

#include "ShellPictures.h"
#include "clsMousePointer.h"
#include "modGlobal.h"
#include "modGlobalWindows.h"
#include "modResourceString.h"
#include "modSystemMetrics.h"

#include <QApplication>
#include <QToolButton>
#include <QWhatsThis>

namespace {

QToolButton* makeButton(QWidget* parent, const char* name, bool checkable) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCheckable(checkable);
    button->setAutoRaise(false);
    // The same size as the buttons at 15 twips per pixel: 345 / 15 = 23 and 315 / 15 = 21.
    button->setIconSize(QSize(23, 21));
    return button;
}

} // namespace

ctlToolBar::ctlToolBar(QWidget* parent)
    : QWidget(parent), m_cmdMain(makeButton(this, "cmdMain", false)),
      m_chkZ(makeButton(this, "chkZ", true)), m_chkU(makeButton(this, "chkU", true)),
      m_chkA(makeButton(this, "chkA", true)), m_cmdHelp(makeButton(this, "cmdHelp", false)) {
    setObjectName(QStringLiteral("ctlToolBar"));
    // Left edges in twips. At 15 twips per pixel they fall on 1, 28, 52, 76 and 112, and the
    // control ends at 2025 / 15 = 135.
    const struct {
        QToolButton* button;
        double left;
    } places[] = {{m_cmdMain, 15}, {m_chkZ, 420}, {m_chkU, 780}, {m_chkA, 1140}, {m_cmdHelp, 1680}};
    for (const auto& place : places) {
        place.button->setGeometry(twipsX(place.left), 0, twipsX(345), twipsY(315));
    }
    m_cmdMain->setIcon(ShellPictures::picture(QStringLiteral("ToolbarMain")));
    m_cmdHelp->setIcon(ShellPictures::picture(QStringLiteral("ToolbarHelp")));
    resize(twipsX(1680 + 345), twipsY(315));

    // Uses clicked rather than toggled, because setChecked in SynchroniseWithHost emits toggled
    // but not clicked and so cannot switch windows.
    connect(m_chkZ, &QToolButton::clicked, this, [this] { onCheckClicked(m_chkZ, 1); });
    connect(m_chkU, &QToolButton::clicked, this, [this] { onCheckClicked(m_chkU, 2); });
    connect(m_chkA, &QToolButton::clicked, this, [this] { onCheckClicked(m_chkA, 3); });
    connect(m_cmdMain, &QToolButton::clicked, this, [this] { onMainClicked(); });
    connect(m_cmdHelp, &QToolButton::clicked, this, [this] { onHelpClicked(); });
    // The signal reports focus changes in the whole application, so onFocusChanged has to filter
    // out those that do not concern this control.
    connect(qApp, &QApplication::focusChanged, this, &ctlToolBar::onFocusChanged);
}

// Halves go to the even neighbour: at 10 twips per pixel a width of 345 gives 34.5 and becomes 34,
// while a height of 315 gives 31.5 and becomes 32.
int ctlToolBar::twipsX(double twips) const {
    return int(modSystemMetrics::roundHalfEven(twips / modSystemMetrics::twipsPerPixelX()));
}

int ctlToolBar::twipsY(double twips) const {
    return int(modSystemMetrics::roundHalfEven(twips / modSystemMetrics::twipsPerPixelY()));
}

void ctlToolBar::LoadImage() {
    // Only the three checkable buttons have a picture per language; the other two got theirs in
    // the constructor.
    const QString letter = modResourceString::LanguageLetter(modResourceString::GetLanguage());
    m_chkZ->setIcon(ShellPictures::picture(QStringLiteral("EditPayments") + letter));
    m_chkU->setIcon(ShellPictures::picture(QStringLiteral("PreparePayments") + letter));
    m_chkA->setIcon(ShellPictures::picture(QStringLiteral("SendOrders") + letter));
    m_cmdMain->setToolTip(modResourceString::GetResText(1413));
    m_chkZ->setToolTip(modResourceString::GetResText(1410));
    m_chkU->setToolTip(modResourceString::GetResText(1416));
    m_chkA->setToolTip(modResourceString::GetResText(1421));
    m_cmdHelp->setToolTip(modResourceString::GetResText(1412));
}

void ctlToolBar::CheckShowPreparePayments() {
    if (modGlobal::CurrentUserId() != 0) {
        m_chkU->setVisible(true);
        // At 15 twips per pixel this is 52 + 23 + 1 = 76, the place the constructor gave the
        // button, so showing m_chkU again restores the original layout.
        m_chkA->move(m_chkU->x() + m_chkU->width() + 1, 0);
    } else {
        m_chkU->setVisible(false);
        m_chkA->move(m_chkU->x(), 0);
    }
}

// The host is recognised by the object name of the top-level window, so renaming a window there
// breaks the pressed state. In frmMain no button is pressed and the main button is hidden.
void ctlToolBar::SynchroniseWithHost() {
    const QWidget* host = window();
    const QString name = host != nullptr ? host->objectName() : QString();
    const bool onMain = name == QLatin1String("frmMain");
    m_chkZ->setChecked(name == QLatin1String("frmEditPayments"));
    m_chkU->setChecked(name == QLatin1String("frmPreparePayments"));
    m_chkA->setChecked(name == QLatin1String("frmSendOrders"));
    m_cmdMain->setVisible(!onMain);
    // A window this program does not have cannot be switched to.
    m_chkZ->setEnabled(modGlobal::IsWorkWindowAvailable(modGlobal::EditPaymentsIndex));
    m_chkU->setEnabled(modGlobal::IsWorkWindowAvailable(modGlobal::PreparePaymentsIndex));
    m_chkA->setEnabled(modGlobal::IsWorkWindowAvailable(modGlobal::SendOrdersIndex));
}

void ctlToolBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    resize(m_cmdHelp->x() + m_cmdHelp->width(), m_cmdHelp->height());
    LoadImage();
    CheckShowPreparePayments();
    SynchroniseWithHost();
}

void ctlToolBar::beep() {
    ++m_beeps;
    QApplication::beep();
}

void ctlToolBar::onCheckClicked(QToolButton* button, long index) {
    // A click toggles a checkable button before this runs, so clicking the pressed one arrives
    // here unchecked and switches nothing.
    if (!button->isChecked() || !m_reacting) {
        return;
    }
    if (clsMousePointer::Instance().Counter() > 0) {
        beep();
        return;
    }
    // The button shows its state before the switch; no event runs under this handler, which
    // the switch may take the toolbar's window away from.
    button->repaint();
    modGlobal::ShowWorkWindow(index);
}

void ctlToolBar::onMainClicked() {
    if (!m_reacting) {
        return;
    }
    if (clsMousePointer::Instance().Counter() > 0) {
        beep();
        return;
    }
    m_cmdMain->repaint();
    modGlobal::ShowMainWindow();
}

void ctlToolBar::onHelpClicked() {
    // Moving focus to the host first lets onFocusChanged reset the buttons if one of them had it.
    if (QWidget* host = window()) {
        host->setFocus();
    }
    QWhatsThis::enterWhatsThisMode();
}

void ctlToolBar::onFocusChanged(QWidget* old, QWidget* now) {
    // Goes on only when focus moves from inside the control to somewhere outside. A null now, as
    // when the application loses focus, counts as outside; moves between the control's own buttons
    // do not.
    if (old == nullptr || !isAncestorOf(old) || (now != nullptr && isAncestorOf(now))) {
        return;
    }
    m_reacting = false;
    SynchroniseWithHost();
    m_reacting = true;
}
