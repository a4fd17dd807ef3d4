/*
 * Turns typed letters into capitals by catching key presses before the text box sees them. A
 * changed key is inserted by the filter and swallowed; every other event goes on to the box.
 */
#include "UpperCaseKeyFilter.h"

#include "clsEncryption.h"

#include <QKeyEvent>
#include <QLineEdit>

UpperCaseKeyFilter::UpperCaseKeyFilter(QLineEdit* box) : QObject(box), m_box(box) {}

UpperCaseKeyFilter* UpperCaseKeyFilter::attach(QLineEdit* box) {
    auto* filter = new UpperCaseKeyFilter(box);
    box->installEventFilter(filter);
    return filter;
}

QString UpperCaseKeyFilter::upperTyped(const QString& typed) {
    QString out = typed;
    for (QChar& c : out) {
        const QChar upper = c.toUpper();
        // Converts the capital to its code and back; only one that survives the round trip is
        // used. A letter such as ß, whose single-character capital is itself, stays unchanged.
        if (upper != c && clsEncryption::ansiChar(clsEncryption::ansiCode(upper)) == upper)
            c = upper;
    }
    return out;
}

bool UpperCaseKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_box || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Control keys and shortcuts pass untouched, so Backspace and Ctrl+V keep working.
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QString upper = upperTyped(text);
    if (upper == text)
        return false;
    // Inserting replaces any selection, as typing does. Returning true afterwards stops the box
    // from adding the original letter as well.
    m_box->insert(upper);
    return true;
}
