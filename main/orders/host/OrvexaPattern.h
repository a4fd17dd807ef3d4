#pragma once
// The bank-name patterns of the plug-in list: a plug-in's Pattern holds words separated by
// semicolons; a bank name matches a word under the wildcards ? (one character), * (any run),
// # (one digit), [..] (one of a list or range) and [!..] (one not in it). Letter case and the
// blanks at both ends of the name and the word do not count; the whole name must match.

#include <QString>
#include <QStringList>

namespace OrvexaPattern {

// The words of a Pattern text: split at every semicolon, each trimmed, empty words kept; an
// empty text gives no words.
QStringList Words(const QString& vstrPattern);

// True when the name matches the one word.
bool Matches(const QString& vstrBankName, const QString& vstrWord);

} // namespace OrvexaPattern
