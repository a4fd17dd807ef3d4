#pragma once
// Login and client choice in one window: the login fields above a list of every client. The
// chosen client becomes current only when the login succeeds.

#include "LoginCheck.h"

#include <QDialog>

class ClientListModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class frmLoginClient : public QDialog {
    Q_OBJECT
public:
    // Reads the clients (AppError when they cannot be read).
    explicit frmLoginClient(QWidget* parent = nullptr);

    void setAdminCheck(bool vblnAdminCheck) { m_adminCheck = vblnAdminCheck; }
    bool AdminCheck() const { return m_adminCheck; }
    bool Valid() const { return m_valid; }
    long UserId() const { return m_userId; }
    bool Administrator() const { return m_administrator; }
    void setDelayFunction(LoginThrottle::DelayFunction delay) {
        m_throttle.setDelayFunction(std::move(delay));
    }

    static QString ClientsSql(const QString& vstrSort);

    QLineEdit* txtUSR_ShortName() const { return m_txtShortName; }
    QLineEdit* txtUSR_Password() const { return m_txtPassword; }
    QTableView* grdsClients() const { return m_grid; }
    ClientListModel* clients() const { return m_model; }

public slots:
    void cmdConfirm_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_adminCheck = false;
    bool m_valid = false;
    long m_userId = 0;
    bool m_administrator = false;
    bool m_centred = false;
    LoginThrottle m_throttle;
    QGroupBox* m_fraUser = nullptr;
    QLabel* m_lblShortName = nullptr;
    QLabel* m_lblPassword = nullptr;
    QLineEdit* m_txtShortName = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    ClientListModel* m_model;
    QTableView* m_grid;
};
