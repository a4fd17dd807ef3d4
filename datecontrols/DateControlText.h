#pragma once
// The library's texts and its message box. The texts come from the library's own compiled
// string table (strings.tsv, blocks of 64 numbers per language) read through the library's
// private copy of modResourceString; message boxes go through its private copy of
// MQLGlobal::ShowMessage. A host routes them to its own message helper with
// DateControlsHost.h.

#include "DateControlsTypes.h"
#include "MQLGlobal.h"

#include <QString>

namespace DateControlText {

// Numbers of the table (German numbers; other languages lie one block further each).
enum : int {
    TitleError = 1,
    InvalidPropertyValue = 2,
    BadDateEntry = 3,
    DateRange = 4,
    BadTimeEntry = 5,
    TimeRange = 6,
    AboutCaption = 7,
    VersionPrefix = 8,
    LibraryTitle = 9,
    SupplierName = 10,
    SupplierAddress = 11,
    SupplierPhone = 12,
    SupplierFax = 13,
    SupplierMail = 14,
    ButtonOk = 15,
};

// Language codes as kept in the user setting "Language": 7 German, 12 French, 16 Italian,
// 9 English; any other code means German. Until set, the language follows the default locale.
BWDATE6_EXPORT void SetLanguage(int languageCode);
BWDATE6_EXPORT int GetLanguage();
// The text of a number in the current language ("" when there is none), with every %1 and %2
// replaced by the arguments.
BWDATE6_EXPORT QString text(int number, const QString& arg1 = QString(),
                            const QString& arg2 = QString());

// Installs the handler that answers the library's message boxes (an empty one restores the
// library's own box); returns the previous one.
BWDATE6_EXPORT MQLGlobal::MessageHandler setMessageHandler(MQLGlobal::MessageHandler handler);
// The critical-error message box with an OK button.
BWDATE6_EXPORT void showCriticalMessage(const QString& prompt, const QString& title);

} // namespace DateControlText
