#pragma once
// Login and client choice in one window: the login fields above a list of every client. The
// chosen client becomes current only when the login succeeds.

#include "LoginFields.h"

#include <QDialog>

class ClientListModel;
class QPushButton;
class QTableView;

class frmLoginClient : public QDialog, public LoginState {
    Q_OBJECT
public:
    // Reads the clients (AppError when they cannot be read).
    explicit frmLoginClient(QWidget* parent = nullptr);

    static QString ClientsSql(const QString& vstrSort);

    QTableView* grdsClients() const { return m_grid; }
    ClientListModel* clients() const { return m_model; }

public slots:
    void cmdConfirm_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_centred = false;
    ClientListModel* m_model;
    QTableView* m_grid;
};
