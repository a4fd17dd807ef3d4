#pragma once
// The list of ESR files an XRB download saved, one full path per line.

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class FSuccess : public QDialog {
    Q_OBJECT
public:
    FSuccess(std::function<QString(int16_t)> resText, QWidget* parent = nullptr);
    void Execute(const QString& vstrFileList);

    QLabel* lbltext = nullptr;
    QPlainTextEdit* txtFiles = nullptr;
    QPushButton* cmdOk = nullptr;
};
