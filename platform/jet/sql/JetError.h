#pragma once
// Numbered database errors as the DAO layer reports them, and the one table of their texts.

#include <QString>
#include <QStringList>
#include <stdexcept>

// Text of a DAO/Jet error number; '|' marks the places filled by jetErrorText(number, args).
// An unknown number gives "Reserved error (<number>); there is no message for this error.".
QString jetErrorText(long number);
// The text with each '|' replaced by the next argument (missing arguments give "").
QString jetErrorText(long number, const QStringList& args);

// The number of an expression error (Overflow, Division by zero, ...) from its text, as the
// SQL functions report it through SQLite; 0 for any other text.
long jetExpressionErrorNumber(const QString& text);

class JetError : public std::runtime_error {
public:
    JetError(long number, const QString& description);
    // Description from the table.
    explicit JetError(long number, const QStringList& args = {});

    long Number;
    QString Description;
};
