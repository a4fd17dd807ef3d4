#pragma once
// The program's language in one place: the string table, Qt's own texts (the standard buttons
// of message boxes, the file dialog) and the locale Qt's widgets format with all follow it.

#include <QString>
#include <cstdint>

class QFileDialog;

namespace ProgramLanguage {

// Switches to a language (7 German, 12 French, 16 Italian, 9 English; any other is German).
// Qt's translations come from its translations folder ("qtbase_de.qm"); where they are missing
// Qt's texts stay English, without a message.
void Apply(int16_t vintLanguage);

// The base name of Qt's translations for a language ("qtbase_de"); empty for English.
QString QtTranslationName(int16_t vintLanguage);

// Widens the file dialog's detail columns to their headers (also done for every file dialog
// shown once Apply has run in a widget program).
void FitFileDialogColumns(QFileDialog* dialog);

// True while Qt's translations of the current language are installed.
bool QtTranslationsInstalled();

} // namespace ProgramLanguage
