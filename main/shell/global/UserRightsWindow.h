#pragma once
// What ApplyUserRights needs of a work window: its name, menus enabled by name, the archive tab
// of the payment editing window and the status-bar panels by key. The work windows implement
// it; WidgetRightsWindow reaches the members of any Qt window by their object names.
// A member the window does not have raises AppError 438, which reaches the caller.

#include <QString>

class UserRightsWindow {
public:
    virtual ~UserRightsWindow() = default;
    // "frmMain", "frmEditPayments", "frmPreparePayments", "frmSendOrders".
    virtual QString windowName() const = 0;
    virtual void setMenuEnabled(const QString& vstrMenu, bool vblnEnabled) = 0;
    // Only asked of "frmEditPayments": tab vintIndex of its tab control vstrTabs.
    virtual void setTabEnabled(const QString& vstrTabs, int vintIndex, bool vblnEnabled) = 0;
    virtual void setPanelVisible(const QString& vstrKey, bool vblnVisible) = 0;
    virtual void setPanelText(const QString& vstrKey, const QString& vstrText) = 0;
};
