#pragma once
// The read-only line under the ready payments: the list's total and, after a tab, the
// selection's. Where the window is too narrow for both on one line, the selection's goes on a
// second line, a total wider than the box goes on as many lines as it takes, and the box grows
// by them, so nothing is cut.

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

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
    // The part as lines that each fit the room, broken where it has blanks.
    QStringList wrapped(const QString& vstrPart, qreal vdblRoom) const;
    // The width the text takes on one line, tabs expanded as the box expands them.
    qreal widthOf(const QString& vstrText) const;

    QString m_line;
    int m_lines = 1;
};
