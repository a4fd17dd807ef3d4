#pragma once
// The program's language in one place: the string table and the locale Qt's widgets format
// with follow it.

#include <QString>
#include <cstdint>

namespace ProgramLanguage {

// Switches to a language (7 German, 12 French, 16 Italian, 9 English; any other is German).
void Apply(int16_t vintLanguage);

} // namespace ProgramLanguage
