#pragma once
// The check a plug-in lends to the host's create-order dialog for the order description: the
// form of a short file name (at most 8 characters, optionally a point and at most 3 more),
// letters, digits and one point. Handed out by the plug-in's ValidityHandler; the host calls
// it by name and owns the object it gets (it has no parent).

#include <QObject>
#include <QString>
#include <functional>

// The plug-in's own numbers of the five messages.
struct ValidityTexts {
    int16_t InvalidChar;     // "The character '%1' is not valid."
    int16_t PointFirstLast;  // "A point as the first or the last position is not allowed."
    int16_t ExtensionLength; // "Only 3 positions are allowed for the extension."
    int16_t NameLength;      // "Only 8 positions are allowed."
    int16_t SecondPoint;     // "Only the full stop is allowed."
};

class CValidityHandler : public QObject {
    Q_OBJECT
public:
    using TextSource = std::function<QString(int16_t)>;
    CValidityHandler(const ValidityTexts& texts, TextSource text);

    // "" when the description is acceptable (the empty one too), else the message to show.
    Q_INVOKABLE QString Check(const QString& vstrText) const;
    // An unacceptable key (anything but a letter, a digit, "." and Backspace) becomes 0.
    Q_INVOKABLE void Event_KeyPress(qint16& rintKeyAscii) const;

private:
    static bool IsValidChar(QChar c);
    ValidityTexts m_texts;
    TextSource m_text;
};
