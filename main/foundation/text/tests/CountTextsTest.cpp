// The text for one thing, chosen from the program's table for the count that fills it.
#include "CountTexts.h"
#include "modResourceString.h"

#include <gtest/gtest.h>

using namespace modResourceString;

// Checks the number CountTexts::Number picks by reading its text: 1560 in German must begin "Es
// wird" for a count of 1 and "Es werden" for 2. Zero takes the plural, as the 1666 row with count
// 0 expects.
TEST(CountTexts, OneTakesTheSingularAndEveryOtherCountThePlural) {
    const struct {
        int16_t number;
        int64_t count;
        int16_t language;
        const char* text; // its start, %1 not yet filled
    } cases[] = {
        {1560, 1, LanguageGerman, "Es wird %1 ausgeführte Zahlung in das Archiv verschoben."},
        {1560, 2, LanguageGerman, "Es werden %1 ausgeführte Zahlungen in das Archiv verschoben."},
        {1560, 1, LanguageFrench, "%1 paiement exécuté sera déplacé dans l'archive."},
        {1560, 2, LanguageFrench, "%1 paiements exécutés seront déplacés dans l'archive."},
        {1666, 1, LanguageGerman, "%1 ausgeführte Zahlung wird nach Microsoft Money exportiert."},
        {1666, 2, LanguageGerman, "%1 ausgeführte Zahlungen werden nach Microsoft Money"},
        {1666, 1, LanguageFrench, "%1 paiement exécuté sera exporté vers Microsoft Money."},
        {1666, 2, LanguageFrench, "%1 paiements exécutés seront exportés vers Microsoft Money."},
        {1666, 0, LanguageGerman, "%1 ausgeführte Zahlungen werden nach Microsoft Money"},
        {21802, 1, LanguageGerman, "Die Zahlung konnte nicht gelesen werden."},
        {21802, 2, LanguageGerman, "Nur %1 der %2 Zahlungen konnten gelesen werden."},
        {21802, 1, LanguageFrench, "Le paiement n'a pas pu être lu."},
        {21802, 2, LanguageFrench, "Seuls %1 des %2 paiements ont pu être lus."},
        // A text without a singular form stays what it is.
        {1605, 1, LanguageGerman, "%1 Zahlungen werden aus der Liste gelöscht."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " for " << c.count << " in " << c.language);
        // Set before the lookup, because GetResText adds the current language's block offset to
        // the number it is given.
        SetLanguage(c.language);
        // Compares only the beginning, so a row may stop mid-sentence; a missing entry reads as
        // empty text and fails, since no expected text is empty.
        EXPECT_TRUE(
            GetResText(CountTexts::Number(c.number, c.count)).startsWith(QString::fromUtf8(c.text)))
            << GetResText(CountTexts::Number(c.number, c.count)).toStdString();
    }
    // The language is a process-wide global, so German, its initial value, is restored for tests
    // that run afterwards.
    SetLanguage(LanguageGerman);
}
