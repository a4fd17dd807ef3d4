#pragma once
// Shown while an old database file is read in its child process: names the table being read
// and keeps painting. It appears only when the read takes more than a moment and then keeps
// the other windows from taking input until the read has ended.

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include <functional>

class QLabel;
class QProgressBar;

class OldDatabaseReadWindow : public QDialog {
    Q_OBJECT
public:
    explicit OldDatabaseReadWindow(QWidget* parent = nullptr);

    // What the reader calls while it waits for its child: the table begun, or empty.
    std::function<void(const QString&)> Progress();

    QLabel* lblTitle;
    QLabel* lblTableName;
    QProgressBar* aniRead;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void step(const QString& table);
    QElapsedTimer m_clock;
};
