#pragma once
// The Internet settings without the dial-up component: network only, and the browser.

#include "frmInternetSettingsBase.h"

class frmToolsCommunicationInternet2 : public frmInternetSettingsBase {
    Q_OBJECT
public:
    explicit frmToolsCommunicationInternet2(QWidget* parent = nullptr);

    static void Execute(QWidget* parent = nullptr);
    void Form_Load();

protected:
    void cmdTake_Click() override;
};
