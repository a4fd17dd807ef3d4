#pragma once
// Building blocks of the postal slip replicas: places and sizes in twips (1440 per inch at the
// screen's logical resolution), the slips' fonts, fixed captions, and the parked edit box: a
// text box that lies below its container's visible area and comes into view only while it has
// the focus, with a label in its place that shows its text.

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QWidget;

namespace SlipKit {

int tw(int twips);
QRect twRect(int left, int top, int width, int height);
QFont slipFont(const QString& family, double points, bool bold = false);
// A fixed caption with a transparent background at left,top (twips), sized to its text.
QLabel* caption(QWidget* parent, const QString& text, int left, int top, double points = 6.75,
                bool bold = false, const QColor& color = Qt::black);
// A borderless text box at a place in twips.
QLineEdit* textBox(QWidget* parent, const QString& name, int left, int top, int width, int height,
                   int maxLength, const QColor& background);
// A block container (the slips' picture boxes) in the given colour.
QFrame* block(QWidget* parent, const QString& name, int left, int top, int width, int height,
              const QColor& background);
// Calls the function when the box gets (true) or loses (false) the focus within the window
// (BoxGuard::FocusMoved; every function attached, in the order attached), and for each key press
// (the one function attached last; it may set the key to 0 to swallow it, or change it to type
// another character). Tab and Shift+Tab move the focus on and never reach the function, unless the
// box takes them as input (withTab: the coding-line box, where the reader ends its line with Tab).
void onFocus(QLineEdit* box, std::function<void(bool)> focus);
void onKey(QLineEdit* box, std::function<void(int& key, int qtKey)> key, bool withTab = false);
void onKeyUp(QLineEdit* box, std::function<void(int qtKey)> keyUp);
// Selects the whole text when the user enters the box (BoxGuard::SelectsOnEntry).
void selectAllOnFocus(QLineEdit* box);
// Detaches the functions attached to the slip's boxes. A slip calls it first in its
// destructor: a box that has the focus loses it while the slip is taken apart, and its
// handlers must not run on what is already gone.
void releaseBoxes(QWidget* slip);

} // namespace SlipKit

// A box shown only while it has the focus; the label of the same place shows its text, and a
// click on the label moves the focus into the box.
class ParkedBox : public QObject {
    Q_OBJECT
public:
    // parkedTop: pixels below the container's visible area.
    ParkedBox(QLineEdit* box, QLabel* label, int parkedTop);
    QLineEdit* box() const { return m_box; }
    QLabel* label() const { return m_label; }
    void park();
    void unpark();
    // Shows or hides the box's label (a hidden box never comes into view).
    void setShown(bool shown);
    // The label takes a smaller font (down to 6 points) for a text wider than its place.
    void setShrinkToFit(bool shrink);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_box;
    QLabel* m_label;
    void fitLabel();
    int m_parkedTop;
    bool m_shrink = false;
};
