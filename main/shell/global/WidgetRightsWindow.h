#pragma once
// UserRightsWindow over a Qt window: menus are QActions, the tab control a QTabWidget, the
// status bar a QStatusBar named "stbStatusBar" whose panels are QLabels named by their keys;
// all found by object name. The window name is the widget's object name.

#include "UserRightsWindow.h"

class QWidget;

class WidgetRightsWindow : public UserRightsWindow {
public:
    explicit WidgetRightsWindow(QWidget* window) : m_window(window) {}

    QString windowName() const override;
    void setMenuEnabled(const QString& vstrMenu, bool vblnEnabled) override;
    void setTabEnabled(const QString& vstrTabs, int vintIndex, bool vblnEnabled) override;
    void setPanelVisible(const QString& vstrKey, bool vblnVisible) override;
    void setPanelText(const QString& vstrKey, const QString& vstrText) override;

private:
    QWidget* m_window;
};
