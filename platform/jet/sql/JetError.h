#pragma once
// Numbered database errors as the DAO layer reports them, and the one table of their texts.

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

// Text of a DAO/Jet error number; '|' marks the places filled by jetErrorText(number, args).
// An unknown number gives "Reserved error (<number>); there is no message for this error.".
// In the user's language where the program gave the engine its words (setJetErrorWords).
QString jetErrorText(long number);
// The engine's own English text of a number, as an SQL function hands an error to SQLite to be
// known again by jetExpressionErrorNumber.
QString jetEngineErrorText(long number);
// The numbers the engine has a text of.
QList<long> jetErrorNumbers();
// The words of the engine's texts in the user's language: the text of a number with its '|'
// places, or of an unknown number with "%1" for it; "" keeps the engine's own English text.
// Set once by the program; nullptr: the engine's own texts.
using JetErrorWords = QString (*)(long number, bool known);
void setJetErrorWords(JetErrorWords words);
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
