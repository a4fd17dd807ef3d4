#include "ReadyTotalLine.h"

#include <QEvent>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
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

QStringList ReadyTotalLine::wrapped(const QString& vstrPart, qreal vdblRoom) const {
    QStringList lines;
    QString rest = vstrPart;
    while (rest.size() > 1 && widthOf(rest) > vdblRoom) {
        // The last break that fits: after a currency's total ("; ") or a gap of two blanks,
        // else after any blank, else (one word wider than the room) after any character.
        qsizetype best[3] = {0, 0, 0};
        for (qsizetype at = 1; at < rest.size(); ++at) {
            const QString head = rest.left(at);
            if (widthOf(head.trimmed()) > vdblRoom)
                break;
            best[2] = at;
            if (rest.at(at - 1) == u' ') {
                best[1] = at;
                if (at >= 2 && (rest.at(at - 2) == u';' || rest.at(at - 2) == u' '))
                    best[0] = at;
            }
        }
        qsizetype cut = best[0] ? best[0] : best[1] ? best[1] : std::max<qsizetype>(best[2], 1);
        QString line = rest.left(cut);
        while (line.endsWith(u' '))
            line.chop(1);
        lines << line;
        rest = rest.mid(cut).trimmed();
    }
    if (!rest.isEmpty() || lines.isEmpty())
        lines << rest;
    return lines;
}

void ReadyTotalLine::showLine() {
    const qreal room = viewport()->width() - 2 * document()->documentMargin();
    QString shown = m_line;
    if (widthOf(m_line) > room) {
        // The selection's total on a line of its own, and a total wider than the box over as
        // many lines as it takes: neither is cut at its end.
        const qsizetype tab = m_line.indexOf(u'\t');
        QStringList lines = wrapped(tab >= 0 ? m_line.left(tab) : m_line, room);
        if (tab >= 0)
            lines += wrapped(m_line.mid(tab + 1).trimmed(), room);
        shown = lines.join(u'\n');
    }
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
