#pragma once
// The read-only line under the ready payments: the list's total and, after a tab, the
// selection's. Where the window is too narrow for both on one line, the selection's goes on a
// second line and the box grows by it, so neither is cut.

#include <QPlainTextEdit>
#include <QString>

class ReadyTotalLine : public QPlainTextEdit {
public:
    explicit ReadyTotalLine(QWidget* parent = nullptr);

    void setLine(const QString& vstrText);
    // The text as given, on one line.
    const QString& line() const { return m_line; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showLine();
    int heightFor(int vintLines) const;
    // The width the text takes on one line, tabs expanded as the box expands them.
    qreal widthOf(const QString& vstrText) const;

    QString m_line;
    int m_lines = 1;
};
