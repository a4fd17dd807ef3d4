/*
 * Builds the slips' labels, text boxes and blocks from twip measures and lets a slip hang plain
 * functions on a box's events. All measures go through tw, so the layout follows the screen's
 * resolution. The functions live in one BoxEvents filter per box, which eventsOf creates on first
 * use and releaseBoxes removes. Selecting on entry uses a filter of its own that releaseBoxes
 * leaves in place. ParkedBox pairs a box with a label in the same container and moves the box
 * between the label's place and a parked one when its owner calls park or unpark.
 */
#include "SlipKit.h"

#include "BoxGuard.h"
#include "LineEditKeyFilter.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>

#include <vector>

namespace SlipKit {

namespace {

// The vertical resolution serves both axes, so proportions hold. Without a screen, or with a value
// that is not positive, 96 is taken.
int logicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? int(screen->logicalDotsPerInchY()) : 96;
    return dpi > 0 ? dpi : 96;
}

// Runs the functions a slip attached to a box's events.
class BoxEvents : public QObject {
public:
    // The box is the parent, so the filter goes with it, and eventsOf and the handlers can reach
    // each other through that link. As an event filter it sees each event before the box does.
    explicit BoxEvents(QLineEdit* box) : QObject(box) { box->installEventFilter(this); }
    std::vector<std::function<void(bool)>> focus;
    std::function<void(int&, int)> key;
    bool keyWithTab = false;
    std::function<void(int)> keyUp;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The focus leaving with the window (another application, a message box, a pick list)
        // is no leaving of the box: its checks and lookups wait for the user's own move.
        if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
            !BoxGuard::FocusMoved(static_cast<QFocusEvent*>(event)))
            return false;
        // Nor is the focus leaving a box hidden with its slip (the dialog closing): the user
        // left nothing, and a check's message then would speak of a slip that is going away.
        if (event->type() == QEvent::FocusOut && !static_cast<QWidget*>(parent())->isVisible())
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            // The loop walks the live list, so a function called here must not attach another one
            // to the same box.
            for (const auto& f : focus)
                f(true);
            break;
        case QEvent::FocusOut:
            for (const auto& f : focus)
                f(false);
            break;
        case QEvent::KeyPress:
            if (key) {
                auto* ke = static_cast<QKeyEvent*>(event);
                // Ctrl+V and the other shortcuts belong to the box, whatever text they carry.
                if (LineEditKeyFilter::IsShortcut(ke))
                    break;
                // A key filter must not keep the user in the box.
                if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) && !keyWithTab)
                    break;
                // Return, Tab and Backspace get fixed character codes, whatever text the event
                // carries; any other key passes the first UTF-16 unit of its text, and a key
                // without text stays 0.
                int code = 0;
                if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
                    code = 13;
                else if (ke->key() == Qt::Key_Tab)
                    code = 9;
                else if (ke->key() == Qt::Key_Backspace)
                    code = 8;
                else if (!ke->text().isEmpty())
                    code = ke->text().at(0).unicode();
                if (code == 0)
                    break; // navigation keys pass
                const int before = code;
                key(code, ke->key());
                if (code == 0)
                    return true;
                // A changed code is typed in place of the key: a filter that turns '.' into ','
                // makes the box insert ',' over any selection. Returning true keeps the original
                // character from being added as well.
                if (code != before) {
                    auto* box = static_cast<QLineEdit*>(parent());
                    box->insert(QString(QChar(code)));
                    return true;
                }
            }
            break;
        case QEvent::KeyRelease:
            if (keyUp)
                keyUp(static_cast<QKeyEvent*>(event)->key());
            break;
        default:
            break;
        }
        return false;
    }
};

// Returns the box's one BoxEvents, so that functions attached in separate calls share a filter.
// BoxEvents has no Q_OBJECT, so dynamic_cast has to tell it from the box's other children.
BoxEvents* eventsOf(QLineEdit* box) {
    for (QObject* child : box->children())
        if (auto* events = dynamic_cast<BoxEvents*>(child))
            return events;
    return new BoxEvents(box);
}

} // namespace

// Adding 720, half of 1440, rounds to the nearest pixel: at 96 dpi, 100 twips are 6.67 pixels and
// give 10320 / 1440 = 7.
int tw(int twips) {
    return (twips * logicalDpi() + 720) / 1440;
}

// Each value is rounded by itself, so edges may differ by a pixel from a rounded sum: at 96 dpi,
// left 100 and width 100 end at 7 + 7 = 14, while tw(200) is 13.
QRect twRect(int left, int top, int width, int height) {
    return QRect(tw(left), tw(top), tw(width), tw(height));
}

QFont slipFont(const QString& family, double points, bool bold) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QLabel* caption(QWidget* parent, const QString& text, int left, int top, double points, bool bold,
                const QColor& color) {
    auto* label = new QLabel(text, parent);
    label->setFont(slipFont(QStringLiteral("Arial"), points, bold));
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    label->move(tw(left), tw(top));
    // The size is taken from the text and font, so this must follow setFont.
    label->adjustSize();
    return label;
}

QLineEdit* textBox(QWidget* parent, const QString& name, int left, int top, int width, int height,
                   int maxLength, const QColor& background) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(twRect(left, top, width, height));
    box->setFrame(false);
    box->setTextMargins(0, 0, 0, 0);
    // A maxLength of 0 leaves the limit Qt gives a new box.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    box->setFont(slipFont(QStringLiteral("Arial"), 8.25));
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, background);
    // The background is fixed by the caller, so the text colour is fixed too; a light text from a
    // dark desktop theme could not be read on it.
    pal.setColor(QPalette::Text, Qt::black);
    box->setPalette(pal);
    return box;
}

QFrame* block(QWidget* parent, const QString& name, int left, int top, int width, int height,
              const QColor& background) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setGeometry(twRect(left, top, width, height));
    // A child widget does not paint its Window colour by itself; without this the block would show
    // its parent's background.
    frame->setAutoFillBackground(true);
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, background);
    frame->setPalette(pal);
    return frame;
}

void onFocus(QLineEdit* box, std::function<void(bool)> focus) {
    eventsOf(box)->focus.push_back(std::move(focus));
}

void onKey(QLineEdit* box, std::function<void(int&, int)> key, bool withTab) {
    BoxEvents* events = eventsOf(box);
    events->key = std::move(key);
    events->keyWithTab = withTab;
}

// Like onKey, this replaces the function attached before. It gets the Qt key code of every
// release, Tab and shortcuts included, and cannot swallow it.
void onKeyUp(QLineEdit* box, std::function<void(int)> keyUp) {
    eventsOf(box)->keyUp = std::move(keyUp);
}

void releaseBoxes(QWidget* slip) {
    for (QLineEdit* box : slip->findChildren<QLineEdit*>()) {
        for (QObject* child : box->children()) {
            if (auto* events = dynamic_cast<BoxEvents*>(child)) {
                box->removeEventFilter(events);
                delete events;
                // Deleting the filter changes the children list being walked, so the loop must end
                // here. Nothing is missed, as eventsOf keeps one filter per box.
                break;
            }
        }
    }
}

namespace {
class SelectOnEntry : public QObject {
public:
    explicit SelectOnEntry(QLineEdit* box) : QObject(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Queued: a mouse click that gave the focus would otherwise place the caret again.
        if (event->type() == QEvent::FocusIn &&
            BoxGuard::SelectsOnEntry(static_cast<QFocusEvent*>(event)))
            QMetaObject::invokeMethod(static_cast<QLineEdit*>(watched), &QLineEdit::selectAll,
                                      Qt::QueuedConnection);
        return false;
    }
};
} // namespace

// The filter belongs to the box and is deleted with it.
void selectAllOnFocus(QLineEdit* box) {
    new SelectOnEntry(box);
}

} // namespace SlipKit

// Place, font and alignment are copied once, so the box must have them before it is handed over.
// The geometry has to be read before park() moves the box away, because the label then holds the
// only record of its real place.
ParkedBox::ParkedBox(QLineEdit* box, QLabel* label, int parkedTop)
    : QObject(box), m_box(box), m_label(label), m_parkedTop(parkedTop) {
    m_label->setGeometry(m_box->geometry());
    m_label->setFont(m_box->font());
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(m_box->alignment() | Qt::AlignVCenter);
    m_label->installEventFilter(this);
    connect(m_box, &QLineEdit::textChanged, m_label, &QLabel::setText);
    park();
}

// The flag is tested in fitLabel, so passing false brings the box's full font back to the label.
void ParkedBox::setShrinkToFit(bool shrink) {
    m_shrink = shrink;
    connect(m_box, &QLineEdit::textChanged, this, &ParkedBox::fitLabel);
    fitLabel();
}

// Starts from the box's font each time, so the label grows again when the text gets shorter. From
// 8.25 points it goes down in steps of 0.25 and stops at 6; a text still too wide is cut off. The
// text is read from the box, so it does not matter whether the label has been updated yet.
void ParkedBox::fitLabel() {
    QFont font = m_box->font();
    const int room = m_label->width() - 2 * m_label->frameWidth() - 2;
    while (m_shrink && font.pointSizeF() > 6.0 &&
           QFontMetrics(font).horizontalAdvance(m_box->text()) > room)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    m_label->setFont(font);
}

// The box is moved, not hidden, because a hidden widget cannot take the focus; parked, it can
// still be reached by Tab or a click on the label.
void ParkedBox::park() {
    m_box->move(m_label->x(), m_parkedTop);
}

void ParkedBox::unpark() {
    m_box->move(m_label->pos());
    // The label stays visible at the same place, so the box has to be put above it.
    m_box->raise();
}

void ParkedBox::setShown(bool shown) {
    m_box->setVisible(shown);
    m_label->setVisible(shown);
}

bool ParkedBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_label && event->type() == QEvent::MouseButtonPress) {
        // A box that is disabled or hidden ignores the click, but the label still consumes it.
        if (m_box->isEnabled() && m_box->isVisible())
            m_box->setFocus(Qt::MouseFocusReason);
        return true;
    }
    return false;
}
