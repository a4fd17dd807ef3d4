#pragma once
// The login window: short name and password. The caller sets AdminCheck, shows it modally
// (exec) and then reads Valid and, when True, UserId and Administrator; the members stay
// readable after the window has closed.

#include "LoginFields.h"

#include <QDialog>

class QPushButton;

class frmLogin : public QDialog, public LoginState {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    QPushButton* cmdConfirm() const { return m_cmdConfirm; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

public slots:
    void cmdConfirm_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* m_cmdConfirm = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    bool m_centred = false;
};
