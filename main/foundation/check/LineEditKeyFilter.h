#pragma once
// Applies one of the key filters of modCheck to a text box: installed as an event filter on a
// QLineEdit, it hands every typed character to the filter, refuses the key with a beep when
// the filter cancels it and types the filter's replacement (the decimal separator for "." and
// ",") instead. Shortcuts (Ctrl+V, Ctrl+C, ...) are no typing and reach the box untouched.

#include <QObject>

#include <functional>

class QKeyEvent;
class QLineEdit;

class LineEditKeyFilter : public QObject {
    Q_OBJECT
public:
    enum class Kind { Amount, DigitDash, DigitSpace, MaxLength };

    // Installs the filter on the box; it is owned by the box. For Amount, limitA and limitB
    // are the maximum integer and decimal characters; for MaxLength, limitA is the length.
    static LineEditKeyFilter* attach(QLineEdit* box, Kind kind, int limitA = 0, int limitB = 0);

    // The filter of every amount box: as many integer digits as are typed, so that an amount is
    // taken whole and the slip's own check refuses one beyond the limit in words (a box that
    // dropped a digit would turn 5000000000 into 500000000 without a word); at most decimals()
    // decimals, asked at each key (a box whose currency changes).
    static LineEditKeyFilter* attachAmount(QLineEdit* box, std::function<int()> decimals);

    // A key press with Ctrl, Alt or Meta is a shortcut (paste, copy, undo, a menu), not a
    // character typed into a box, whatever text the platform gives it.
    static bool IsShortcut(const QKeyEvent* key);

    LineEditKeyFilter(QLineEdit* box, Kind kind, int limitA, int limitB);

    // The key code the filter leaves of a typed character (0: cancelled).
    int filteredKey(int keyAscii) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_box;
    Kind m_kind;
    int m_limitA;
    int m_limitB;
    std::function<int()> m_decimals;
};
