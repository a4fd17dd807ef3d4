#pragma once
// "Druckliste": asks whether a list is printed in short form or in detail.

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

class frmIoPrintListType : public QDialog {
    Q_OBJECT
public:
    explicit frmIoPrintListType(QWidget* parent = nullptr);

    // 1 when confirmed with OK (rbShortForm then True for the short form), 2 otherwise.
    int16_t Execute(bool& rbShortForm);

    QRadioButton* optShortForm() const { return m_short; }
    QRadioButton* optDetails() const { return m_details; }
    QPushButton* cmdOk() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }

private:
    void LoadCaptions();

    QLabel* m_description;
    QRadioButton* m_short;
    QRadioButton* m_details;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    int16_t m_answer = 2;
};
