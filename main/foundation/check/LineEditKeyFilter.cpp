#include "LineEditKeyFilter.h"

#include "BoxGuard.h"
#include "modCheck.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <limits>

LineEditKeyFilter* LineEditKeyFilter::attach(QLineEdit* box, Kind kind, int limitA, int limitB) {
    auto* filter = new LineEditKeyFilter(box, kind, limitA, limitB);
    box->installEventFilter(filter);
    return filter;
}

LineEditKeyFilter* LineEditKeyFilter::attachAmount(QLineEdit* box, std::function<int()> decimals) {
    auto* filter = attach(box, Kind::Amount, std::numeric_limits<int>::max(), 2);
    filter->m_decimals = std::move(decimals);
    // An amount box shows the zero amount until the user enters one: a pasted amount replaces
    // it rather than going in beside it ("1'234.500.00").
    box->setProperty(BoxGuard::DefaultProperty, modCheck::FormatAmount(Variant(Currency())));
    return filter;
}

bool LineEditKeyFilter::IsShortcut(const QKeyEvent* key) {
    return (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
}

LineEditKeyFilter::LineEditKeyFilter(QLineEdit* box, Kind kind, int limitA, int limitB)
    : QObject(box), m_box(box), m_kind(kind), m_limitA(limitA), m_limitB(limitB) {}

int LineEditKeyFilter::filteredKey(int keyAscii) const {
    switch (m_kind) {
    case Kind::Amount:
        modCheck::FilterAmountKey(m_box, keyAscii, m_limitA, m_decimals ? m_decimals() : m_limitB);
        break;
    case Kind::DigitDash:
        modCheck::FilterDigitDashKey(keyAscii);
        break;
    case Kind::DigitSpace:
        modCheck::FilterDigitSpaceKey(keyAscii);
        break;
    case Kind::MaxLength:
        modCheck::FilterMaxLength(m_box->text(), keyAscii, m_limitA);
        break;
    }
    return keyAscii;
}

bool LineEditKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_box || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsShortcut(key))
        return false;
    int code = 0;
    if (key->key() == Qt::Key_Backspace) {
        code = modCheck::KeyBackspace;
    } else {
        const QString text = key->text();
        // Enter, Tab and Esc belong to the window (default and cancel buttons, focus);
        // keys without a character (arrows, Delete) are no typing either.
        if (text.size() != 1 || text == u"\r" || text == u"\n" || text == u"\t" || text == u"\x1b")
            return false;
        code = text.at(0).unicode();
    }
    const int result = filteredKey(code);
    if (result == 0) {
        // The box keeps its text; the beep tells the user the character was not taken.
        if (code != modCheck::KeyBackspace)
            QApplication::beep();
        return true;
    }
    if (result != code) {
        m_box->insert(QString(QChar(result)));
        return true;
    }
    return false;
}
