#pragma once
// The conversion library's own texts, in the program's current language (German, French,
// Italian, English; any other language reads German).

#include <QString>

namespace ConvertText {
// The text of German number vintNumber in the current language; empty when there is none.
QString GetText(int vintNumber);
} // namespace ConvertText
