/*
 * Wraps a line edit and filters its events, so that keys, clicks and focus changes pass through
 * the host's signals and the segment rules before or instead of the text box's own handling. The
 * selection rules and the character filter work from one snapshot of separator and caret
 * positions. Validation formats the text through the subclass and then checks it against the
 * range; a failure the host does not cancel sets an error state, in which reads fall back on the
 * last value written. Layout stays suspended until the first show unless a subclass lifts it.
 */
#include "SegmentedField.h"

#include "AppError.h"
#include "DateControlText.h"
#include "OleColor.h"
#include "VbKeys.h"
#include "VbMouse.h"
#include "frmAbout.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

SegmentedField::SegmentedField(const QString& textBoxName, const QString& separator,
                               QWidget* parent)
    : QWidget(parent), m_separator(separator) {
    // The parent owns the text box. Its events reach eventFilter first, and focus given to the
    // field goes on to it through the focus proxy.
    m_text = new QLineEdit(this);
    m_text->setObjectName(textBoxName);
    m_text->installEventFilter(this);
    m_text->setMouseTracking(true);
    setFocusProxy(m_text);
    setFocusPolicy(Qt::StrongFocus);
    // Runs for typed and programmatic changes alike, so code that calls setText need not raise
    // these signals itself.
    connect(m_text, &QLineEdit::textChanged, this, [this] {
        changed(QStringLiteral("Value"));
        emit Change();
    });
    applyColors();
}

SegmentedField::~SegmentedField() = default;

void SegmentedField::ShowAboutBox() {
    frmAbout::showAbout(this);
}

// --- properties -------------------------------------------------------------------------

void SegmentedField::applyEnabled(bool enabled) {
    setEnabled(enabled);
    m_text->setEnabled(enabled);
    enableParts(enabled);
}

void SegmentedField::setEnabledProperty(bool enabled) {
    applyEnabled(enabled);
    changed(QStringLiteral("Enabled"));
}

QFont SegmentedField::Font() const {
    return m_text->font();
}

void SegmentedField::setFontProperty(const QFont& font) {
    m_text->setFont(font);
    changed(QStringLiteral("Font"));
    if (isVisible()) {
        // Marking the control as new makes LayoutControl measure it afresh for the font,
        // discarding the current size.
        m_newInstance = true;
        LayoutControl();
    }
}

void SegmentedField::applyColors() {
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Text, oleColorToQColor(m_foreColor));
    palette.setColor(QPalette::Base, oleColorToQColor(m_backColor));
    m_text->setPalette(palette);
}

void SegmentedField::setForeColor(uint color) {
    m_foreColor = color;
    applyColors();
    changed(QStringLiteral("ForeColor"));
}

void SegmentedField::setBackColor(uint color) {
    m_backColor = color;
    applyColors();
    changed(QStringLiteral("BackColor"));
}

bool SegmentedField::Locked() const {
    return m_text->isReadOnly();
}

void SegmentedField::setLocked(bool locked) {
    m_text->setReadOnly(locked);
    changed(QStringLiteral("Locked"));
}

void SegmentedField::setDataField(const QVariant& field) {
    m_text->setProperty("DataField", field.toString());
}

// --- value ------------------------------------------------------------------------------

void SegmentedField::validateText(int badCode, int badText, int rangeCode, int rangeText) {
    // Each run clears the last failure first; reportError sets it again when the host does not
    // cancel.
    m_errorState = 0;
    QString t = m_text->text();
    bool failed = false;
    try {
        // An AppError from formatText leaves t and the text box as typed.
        t = formatText(t);
        setTextAndNotify(t);
    } catch (const AppError&) {
        failed = true;
    }
    if (failed || (t.isEmpty() && !m_allowEmpty)) {
        if (!reportError(badCode, DateControlText::text(badText)))
            return;
        // Accepted by the host: an unreadable text has no value to check against the range.
        if (failed)
            return;
    }
    if (t.isEmpty())
        return;
    // The value comes from the formatted text, so the check sees what the box shows. Both bounds
    // are allowed values.
    const QDateTime value = parseText(t);
    if (m_start <= value && value <= m_end)
        return;
    reportError(rangeCode, DateControlText::text(rangeText, boundText(m_start), boundText(m_end)));
}

// An unreadable text that the host accepted leaves the error state at 0, so it is parsed here
// again and its AppError reaches the caller; steppableValue turns the same case into no value.
QVariant SegmentedField::validatedValue() const {
    const QString t = m_errorState != 0 ? m_lastValue : m_text->text();
    if (t.isEmpty())
        return QVariant::fromValue(nullptr);
    return QVariant(parseText(t));
}

std::optional<QDateTime> SegmentedField::steppableValue() const {
    if (m_errorState != 0)
        return std::nullopt;
    try {
        return parseText(m_text->text());
    } catch (const AppError&) {
        return std::nullopt;
    }
}

void SegmentedField::refuseNull(const QVariant& value) {
    // An unset QVariant reports null as well; the isValid() test lets it through.
    if (value.isValid() && value.isNull())
        throw AppError(94, QStringLiteral("Invalid use of Null"));
}

void SegmentedField::showValue(const QString& shown, const QString& written) {
    m_lastValue = written;
    // setText emits textChanged only for a different text, so an equal one needs its
    // PropertyChanged raised by hand. Change is not emitted then.
    if (m_text->text() == shown)
        changed(QStringLiteral("Value"));
    else
        m_text->setText(shown);
}

// --- property bag -----------------------------------------------------------------------

QFont SegmentedField::ambientFont() const {
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void SegmentedField::putUnlessDefault(QVariantMap& bag, const char* name, const QVariant& value,
                                      const QVariant& defaultValue) {
    if (value != defaultValue)
        bag.insert(QString::fromLatin1(name), value);
}

// The defaults here must match those in readCommonProperties, since a value equal to its default
// is left out and has to come back from there.
void SegmentedField::writeCommonProperties(QVariantMap& bag, const QString& allowEmptyName) const {
    bag.insert(allowEmptyName, m_allowEmpty);
    putUnlessDefault(bag, "Enabled", isEnabled(), true);
    putUnlessDefault(bag, "Font", Font(), ambientFont());
    putUnlessDefault(bag, "ForeColor", m_foreColor, OleColors::WindowText);
    putUnlessDefault(bag, "BackColor", m_backColor, OleColors::WindowBackground);
    putUnlessDefault(bag, "Locked", Locked(), false);
}

void SegmentedField::readCommonProperties(const QVariantMap& bag, const QString& allowEmptyName) {
    // A restored control keeps its size instead of being measured as new.
    m_newInstance = false;
    m_allowEmpty = bag.value(allowEmptyName, true).toBool();
    applyEnabled(bag.value(QStringLiteral("Enabled"), true).toBool());
    m_text->setFont(bag.value(QStringLiteral("Font"), ambientFont()).value<QFont>());
    m_foreColor = bag.value(QStringLiteral("ForeColor"), OleColors::WindowText).toUInt();
    m_backColor = bag.value(QStringLiteral("BackColor"), OleColors::WindowBackground).toUInt();
    applyColors();
    m_text->setReadOnly(bag.value(QStringLiteral("Locked"), false).toBool());
}

// --- text box ---------------------------------------------------------------------------

bool SegmentedField::isLive() const {
    return !m_text->isReadOnly() && !m_text->text().trimmed().isEmpty();
}

// P1 and P2 are one past the index of the first and second separator, so with a one-character
// separator they are also the start of the next segment; 0 means missing. For "12:34:56" they are
// 3 and 6, with L 8. C is the caret, or the start of a selection.
SegmentedField::Positions SegmentedField::positions() const {
    const QString t = m_text->text();
    Positions p{};
    p.L = int(t.size());
    p.P1 = m_separator.isEmpty() ? 0 : int(t.indexOf(m_separator)) + 1;
    p.P2 = 0;
    if (p.P1 > 0 && p.P1 < p.L)
        p.P2 = int(t.indexOf(m_separator, p.P1)) + 1;
    p.C = m_text->hasSelectedText() ? m_text->selectionStart() : m_text->cursorPosition();
    return p;
}

void SegmentedField::setTextAndNotify(const QString& text) {
    // An equal text is left alone because setText would drop the selection and move the caret to
    // the end.
    if (m_text->text() != text)
        m_text->setText(text);
}

void SegmentedField::focusRule() {
    const Positions p = positions();
    // Selects the first segment, or the whole text without a separator: "12:34" has P1 3, so two
    // characters from 0.
    if (p.L > 0 && !m_mouseFocus)
        m_text->setSelection(0, p.P1 > 0 ? p.P1 - 1 : p.L);
    m_mouseFocus = false;
}

// With "12:34:56", a caret at 6 or later selects "56", one below 3 selects "12", and one between
// selects "34". Without separators both positions are 0 and the last branch takes the whole text.
void SegmentedField::mousePressRule() {
    const Positions p = positions();
    if (p.C >= p.P2 && p.P2 > 0)
        m_text->setSelection(p.P2, p.L - p.P2);
    else if (p.C < p.P1)
        m_text->setSelection(0, p.P1 - 1);
    else
        m_text->setSelection(p.P1, p.P2 > 0 ? p.P2 - p.P1 - 1 : p.L - p.P1);
}

void SegmentedField::keyReleaseRule(int keyCode) {
    const Positions p = positions();
    // The caret has already moved. If it now stands at the start of a segment, that segment is
    // selected: at 3 in "12:34:56" this takes "34".
    if (keyCode == VbKeys::Right) {
        if (p.C == p.P2)
            m_text->setSelection(p.C, p.L - p.P2);
        else if (p.C == p.P1)
            m_text->setSelection(p.C, p.P2 > 0 ? p.P2 - p.P1 - 1 : p.L - p.P1);
    } else if (keyCode == VbKeys::Left) {
        // Moving left, the caret lands on a separator, 2 or 5 in "12:34:56", and the segment
        // before it is selected. A missing separator gives -1, which matches no caret.
        if (p.C == p.P1 - 1)
            m_text->setSelection(0, p.P1 - 1);
        else if (p.C == p.P2 - 1)
            m_text->setSelection(p.P1, p.P2 - p.P1 - 1);
    }
}

// The character filter; false when the character is refused (ascii becomes 0).
bool SegmentedField::filterCharacter(int& ascii) {
    if (ascii < 32 || ascii > 255)
        return true;
    const Positions p = positions();
    const QChar c(ascii);
    const bool isSeparator = !m_separator.isEmpty() && QString(c) == m_separator;
    if (!(c >= u'0' && c <= u'9') && !isSeparator) {
        ascii = 0;
        return false;
    }
    if (isSeparator) {
        // P1 and P2 lie one past their separator, so C + 1 equal to either means the caret stands
        // directly before it, as at 2 in "12:34".
        if (p.C + 1 == p.P1 || p.C + 1 == p.P2) {
            // Typed just before a separator: jump over it and select the next segment.
            ascii = 0;
            m_text->setCursorPosition(p.C + 1);
            int keyCode = VbKeys::Right;
            int shift = 0;
            emit KeyUp(keyCode, shift);
            if (isLive())
                keyReleaseRule(keyCode);
            return false;
        }
        // With both separators present, another would make a fourth segment.
        if (p.P1 > 0 && p.P2 > 0) {
            ascii = 0;
            return false;
        }
        return true;
    }
    // The positions are those before the digit goes in: in "1:34" with the caret at 1, or in
    // "12:3:56" at 4, this digit completes the pair. The key events are posted rather than sent,
    // so they wait until this key press is finished; the release then selects the next segment.
    if ((p.P1 > 0 && p.C == 1) || (p.P2 > 0 && p.C + 1 == p.P2 && p.P2 - p.P1 == 2)) {
        // After the second digit of a segment, move over the separator once the digit is in.
        QCoreApplication::postEvent(m_text,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
        QCoreApplication::postEvent(
            m_text, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier));
    }
    return true;
}

// True means the key is used up and the text box does not see it. A KeyDown receiver forces this
// by setting the code to 0; another code it sets steers only the stepping, as the character is
// read from the event.
bool SegmentedField::handleKeyPress(QKeyEvent* event) {
    int keyCode = VbKeys::keyCode(event);
    int shift = VbKeys::shiftState(event->modifiers());
    emit KeyDown(keyCode, shift);
    if (keyCode == 0)
        return true;
    if (isLive() && (keyCode == VbKeys::Up || keyCode == VbKeys::Down ||
                     keyCode == VbKeys::PageUp || keyCode == VbKeys::PageDown)) {
        stepValue(keyCode);
        if (keyCode == 0)
            return true;
    }
    int ascii = VbKeys::asciiCode(event);
    if (ascii == 0)
        return false;
    const int typed = ascii;
    // The outcome travels in ascii, so KeyPress is raised with 0 even for a refused character and
    // the host may still supply another.
    filterCharacter(ascii);
    emit KeyPress(ascii);
    if (ascii == 0)
        return true;
    if (ascii != typed) {
        // The host put another character in place of the typed one.
        if (ascii >= 32)
            m_text->insert(QString(QChar(ascii)));
        return true;
    }
    return false;
}

bool SegmentedField::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_text)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn: {
        // Let the text box take the focus first: its own rule selects everything on Tab.
        m_text->event(event);
        focusRule();
        // The direct event() call bypasses this filter, and true keeps the event from being
        // delivered a second time.
        return true;
    }
    case QEvent::FocusOut:
        m_mouseFocus = false;
        return false;
    case QEvent::KeyPress:
        return handleKeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        int keyCode = VbKeys::keyCode(key);
        int shift = VbKeys::shiftState(key->modifiers());
        emit KeyUp(keyCode, shift);
        if (isLive())
            keyReleaseRule(keyCode);
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        VbMouse::raise(this, VbMouse::Down, m_text, mouse);
        m_mouseFocus = true;
        m_text->event(event); // places the caret where the click fell
        // Runs after the text box has handled the press, which would otherwise replace the
        // selection made here.
        if (isLive() && mouse->button() == Qt::LeftButton)
            mousePressRule();
        return true;
    }
    case QEvent::MouseMove:
        VbMouse::raise(this, VbMouse::Move, m_text, static_cast<QMouseEvent*>(event));
        return false;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        VbMouse::raise(this, VbMouse::Up, m_text, mouse);
        if (mouse->button() == Qt::LeftButton)
            textBoxClicked();
        return false;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// Covers the area outside the text box. The base handler, which would ignore the event and let it
// go on to the parent, is not called.
void SegmentedField::mousePressEvent(QMouseEvent* event) {
    VbMouse::raise(this, VbMouse::Down, this, event);
}
void SegmentedField::mouseMoveEvent(QMouseEvent* event) {
    VbMouse::raise(this, VbMouse::Move, this, event);
}
void SegmentedField::mouseReleaseEvent(QMouseEvent* event) {
    VbMouse::raise(this, VbMouse::Up, this, event);
}

bool SegmentedField::reportError(int code, const QString& message) {
    bool showMessage = true;
    bool cancel = false;
    // The flags are references, so receivers must be connected directly for their answers to be
    // seen here.
    emit Error(code, showMessage, cancel);
    if (cancel)
        return true;
    if (showMessage)
        DateControlText::showCriticalMessage(message,
                                             DateControlText::text(DateControlText::TitleError));
    m_text->setFocus();
    m_errorState = code;
    return false;
}

void SegmentedField::LayoutControl() {
    if (m_layoutSuspended)
        return;
    // resize() below can trigger resizeEvent, which calls back here; the flag stops that inner
    // call.
    m_layoutSuspended = true;
    const QFontMetrics metrics(m_text->font());
    const int zeroHeight = metrics.height();
    // The text box needs its frame around the text; that is its resulting height.
    const int boxHeight = std::max(zeroHeight, m_text->sizeHint().height());
    int width = this->width();
    int height = this->height();
    // A new control takes its size from the font: a measured text of 60 px with no extra parts
    // gives a width of 78. Otherwise the width stays and only a height below the font's is raised.
    if (m_newInstance) {
        // 6 px of room, plus the frame and inner margins a Qt text box keeps around its text.
        width = extraWidth() + metrics.horizontalAdvance(measureText()) + 6 + 12;
        height = boxHeight;
    } else if (height < zeroHeight) {
        height = boxHeight;
    }
    m_newInstance = false;
    if (size() != QSize(width, height))
        resize(width, height);
    m_text->setGeometry(0, 0, width, height);
    placeParts();
    m_layoutSuspended = false;
}

void SegmentedField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutControl();
}

void SegmentedField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system; a show by the program does the layout
    // held back so far.
    if (m_layoutSuspended && !event->spontaneous()) {
        m_layoutSuspended = false;
        LayoutControl();
    }
}
