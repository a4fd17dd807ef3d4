#pragma once
// Applies one of the key filters of modCheck to a text box: installed as an event filter on a
// QLineEdit, it hands every typed character to the filter, refuses the key with a beep when
// the filter cancels it and types the filter's replacement (the decimal separator for "." and
// ",") instead.

#include <QObject>

class QLineEdit;

class LineEditKeyFilter : public QObject {
    Q_OBJECT
public:
    enum class Kind { Amount, DigitDash, DigitSpace, MaxLength };

    // Installs the filter on the box; it is owned by the box. For Amount, limitA and limitB
    // are the maximum integer and decimal characters; for MaxLength, limitA is the length.
    static LineEditKeyFilter* attach(QLineEdit* box, Kind kind, int limitA = 0, int limitB = 0);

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
};
