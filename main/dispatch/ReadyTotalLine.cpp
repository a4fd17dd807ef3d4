#include "ReadyTotalLine.h"

#include <QEvent>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

ReadyTotalLine::ReadyTotalLine(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(1);
    // Its width comes from the window, never from its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(heightFor(1));
}

void ReadyTotalLine::setLine(const QString& vstrText) {
    if (vstrText == m_line && !document()->isEmpty())
        return;
    m_line = vstrText;
    showLine();
}

QSize ReadyTotalLine::sizeHint() const {
    return {QPlainTextEdit::sizeHint().width(), heightFor(m_lines)};
}

QSize ReadyTotalLine::minimumSizeHint() const {
    return {0, heightFor(m_lines)};
}

void ReadyTotalLine::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    showLine();
}

void ReadyTotalLine::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        showLine();
}

void ReadyTotalLine::showLine() {
    const qreal room = viewport()->width() - 2 * document()->documentMargin();
    QString shown = m_line;
    const qsizetype tab = m_line.indexOf(u'\t');
    if (tab >= 0 && widthOf(m_line) > room)
        shown = m_line.left(tab) + u'\n' + m_line.mid(tab + 1).trimmed();
    const int lines = int(shown.count(u'\n')) + 1;
    if (shown != toPlainText()) {
        setPlainText(shown);
        // The start of the text in view, not the end a new text leaves the cursor at.
        moveCursor(QTextCursor::Start);
    }
    m_lines = lines;
    if (maximumHeight() != heightFor(lines))
        setFixedHeight(heightFor(lines));
}

int ReadyTotalLine::heightFor(int vintLines) const {
    return vintLines * fontMetrics().lineSpacing() + int(2 * document()->documentMargin()) +
           2 * frameWidth() + 2;
}

qreal ReadyTotalLine::widthOf(const QString& vstrText) const {
    QTextLayout layout(vstrText, font());
    layout.setTextOption(document()->defaultTextOption());
    layout.beginLayout();
    QTextLine one = layout.createLine();
    one.setLineWidth(1e6);
    layout.endLayout();
    return std::ceil(one.naturalTextWidth()) + 1;
}
