#pragma once
// The program's language in one place: the string table, Qt's own texts (the standard buttons
// of message boxes, the file dialog) and the locale Qt's widgets format with all follow it.

#include <QByteArray>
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

// Qt's own widgets (the file dialog's dates) format with the system's time locale, which the
// program cannot change once the application object exists. Called before it: where the
// system's time locale has no Swiss settings (a plain "C" session), LC_TIME becomes de_CH's.
// An LC_ALL set by the user is left alone. Returns what LC_TIME was set to, or empty.
QByteArray PrepareSystemTimeLocale();

// The decision alone: the LC_TIME to set for the given LC_ALL, LC_TIME and LANG, or empty.
QByteArray SwissTimeLocaleFor(const QByteArray& lcAll, const QByteArray& lcTime,
                              const QByteArray& lang);

// True while Qt's translations of the current language are installed.
bool QtTranslationsInstalled();

} // namespace ProgramLanguage
