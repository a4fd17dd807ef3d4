#pragma once
// Picking a bank's e-banking address from URLLIST.INI (home folder, section of the language,
// "<language>URL"): one key per e-banking service, its value the address. An entry that begins
// with the bank's name is preselected.

#include <QDialog>
#include <QString>

#include <cstdint>

class QListWidget;
class QPushButton;

class frmSelectURL : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectURL(QWidget* parent = nullptr);

    // 1 OK or a double click, 2 Cancel, 0 closed otherwise; strURL gets the chosen address
    // ("" when none was chosen).
    int16_t Execute(const QString& strBankName, QString& strURL);

    // The case-sensitive pattern match of the list (* ? # [set] [!set]).
    static bool Like(const QString& vstrText, const QString& vstrPattern);

    QListWidget* lstURL = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill();
    void choose(int16_t result);

    QString m_bankName;
    QString m_url;
    int16_t m_result = 0;
    QString m_file;
    QString m_section;
};
