/*
 * Applies menu, tab and status panel settings to any Qt window by searching its children for
 * object names. Each call looks its target up afresh and keeps no pointer to it. A name that is
 * not found ends in an AppError instead of being ignored, so a renamed widget shows up at once.
 */
#include "WidgetRightsWindow.h"

#include "AppError.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QWidget>

namespace {

// Never returns, which is why callers use the pointer they tested without an else branch.
[[noreturn]] void noSuchMember(const QString& name) {
    throw AppError(438, QStringLiteral("Object doesn't support this property or method: ") + name);
}

QLabel* panel(QWidget* window, const QString& key) {
    auto* bar = window->findChild<QStatusBar*>(QStringLiteral("stbStatusBar"));
    if (!bar)
        noSuchMember(QStringLiteral("stbStatusBar"));
    // Searches only inside the status bar, so a label of the same name elsewhere in the window is
    // not picked up.
    auto* label = bar->findChild<QLabel*>(key);
    if (!label)
        noSuchMember(QStringLiteral("stbStatusBar.Panels(") + key + QStringLiteral(")"));
    return label;
}

} // namespace

QString WidgetRightsWindow::windowName() const {
    return m_window->objectName();
}

void WidgetRightsWindow::setMenuEnabled(const QString& vstrMenu, bool vblnEnabled) {
    auto* action = m_window->findChild<QAction*>(vstrMenu);
    if (!action)
        noSuchMember(vstrMenu);
    action->setEnabled(vblnEnabled);
}

void WidgetRightsWindow::setTabEnabled(const QString& vstrTabs, int vintIndex, bool vblnEnabled) {
    auto* tabs = m_window->findChild<QTabWidget*>(vstrTabs);
    // Qt would silently ignore an index outside the tabs; here it raises the same error as a
    // missing tab control.
    if (!tabs || vintIndex < 0 || vintIndex >= tabs->count())
        noSuchMember(vstrTabs);
    tabs->setTabEnabled(vintIndex, vblnEnabled);
}

void WidgetRightsWindow::setPanelVisible(const QString& vstrKey, bool vblnVisible) {
    panel(m_window, vstrKey)->setVisible(vblnVisible);
}

void WidgetRightsWindow::setPanelText(const QString& vstrKey, const QString& vstrText) {
    panel(m_window, vstrKey)->setText(vstrText);
}
