#pragma once
// Please-wait window: a message in a thin border, no title bar and no buttons, shown
// modeless while the caller works and closed by it.

#include <QString>
#include <QWidget>

class frmProcessing : public QWidget {
    Q_OBJECT
public:
    explicit frmProcessing(QWidget* parent = nullptr);

    // Shows the message at once (sized to it plus 200 twips each way, centred).
    void Execute(const QString& rstrMessage);
    // Hides the window and repaints the active window.
    void CloseForm();

    QString Message() const { return m_message; }
    // The message's size in pixels in the window's font, every line counted.
    QSize textSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList lines() const;

    QString m_message;
};
