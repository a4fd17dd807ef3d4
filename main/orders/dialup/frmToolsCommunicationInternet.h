#pragma once
// The Internet settings: network or a dial-up entry from the machine's list, and the
// browser program.

#include "frmInternetSettingsBase.h"

class RasConnection;

class frmToolsCommunicationInternet : public frmInternetSettingsBase {
    Q_OBJECT
public:
    explicit frmToolsCommunicationInternet(QWidget* parent = nullptr);

    // Shows the dialog modally. Raises AppError 339 when the dial-up entries cannot be read
    // (the dial-up component is missing); the caller then opens the fallback dialog.
    static void Execute(QWidget* parent = nullptr);

    // Loads the saved settings into the window (for Execute and tests); raises as Execute.
    void Form_Load();
    bool DialUpChosen() const { return m_dialUp; }
    QString EntryName() const { return m_entryName; }

    RasConnection* rascMain;

protected:
    void cmdTake_Click() override;

private:
    void optDialUpNetwork_Click();
    void optNetwork_Click();
    void lstDialUpNetwork_Click();

    bool m_dialUp = false;
    QString m_entryName;
};
