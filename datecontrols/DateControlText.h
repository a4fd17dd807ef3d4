#pragma once
// The library's own string table (strings.tsv, built into the library) and its one message box.

#include "DateControlsTypes.h"

#include <QString>
#include <functional>

namespace DateControlText {

// Numbers of the table.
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
// The text of a number in the current language ("" when there is none), with %1 and %2
// replaced by the arguments when given.
BWDATE6_EXPORT QString text(int number, const QString& arg1 = QString(),
                            const QString& arg2 = QString());

// The critical-error message box with an OK button. A host or a test may answer it in place of
// the user; the handler gets the prompt and the title.
using MessageHandler = std::function<void(const QString& prompt, const QString& title)>;
BWDATE6_EXPORT MessageHandler setMessageHandler(MessageHandler handler);
BWDATE6_EXPORT void showCriticalMessage(const QString& prompt, const QString& title);

} // namespace DateControlText
