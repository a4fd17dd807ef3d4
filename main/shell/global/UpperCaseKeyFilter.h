#pragma once
// Short names and passwords are typed in capitals: installed on a text box, it replaces every
// typed letter by its capital before the box inserts it. A capital that the Windows code page
// of the stored passwords lacks is not used (the letter stays as typed).

#include <QObject>

class QLineEdit;

class UpperCaseKeyFilter : public QObject {
    Q_OBJECT
public:
    // Installs the filter on the box; the box owns it.
    static UpperCaseKeyFilter* attach(QLineEdit* box);
    // The text a typed text becomes.
    static QString upperTyped(const QString& typed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit UpperCaseKeyFilter(QLineEdit* box);
    QLineEdit* m_box;
};
