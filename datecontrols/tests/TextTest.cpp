/*
 * Checks the texts of the date controls: which language they come in, how they show in the about
 * window and which handler receives the error messages. Two language settings are in play, one in
 * DateControlText for the library and one in modResourceString for the host, and changing either
 * must leave the other alone. Both outlive a single test, so the fixture resets them after each
 * one.
 */
#include "Calendar.h"
#include "DateControlsTestSupport.h"
#include "ShownWindows.h"
#include "modResourceString.h"

#include <QLabel>

namespace {

class TextTest : public ControlTest {
protected:
    // Puts both settings back to German before the base class cleans up; otherwise a test that
    // ends in French would change the texts the next one sees.
    void TearDown() override {
        DateControlText::SetLanguage(7);
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        ControlTest::TearDown();
    }
};

TEST_F(TextTest, OwnTableInEachLanguage) {
    using namespace DateControlText;
    const struct {
        int language;
        int number;
        const char* expected;
    } cases[] = {
        {7, LibraryTitle, "Quillora Datums- und Zeitfelder"},
        {12, LibraryTitle, "Quillora champs de date et d'heure"},
        {16, SupplierName, "Sviluppo Quillora"},
        {9, SupplierAddress, "P.O. Box, 8000 Zurich, Switzerland"},
        {99, LibraryTitle, "Quillora Datums- und Zeitfelder"}, // unknown code: German
        // The error texts read the same in every language.
        {12, BadDateEntry, "Bad date entry!"},
        {9, TitleError, "Error"},
        {16, InvalidPropertyValue, "Invalid property value!"},
        {7, 63, ""}, // a number without text
    };
    // The language is set anew for each row, so the rows don't depend on their order. An unknown
    // code falls back to German instead of keeping the previous row's language, and a number
    // without text gives an empty string.
    for (const auto& c : cases) {
        SetLanguage(c.language);
        EXPECT_EQ(text(c.number), QString::fromUtf8(c.expected))
            << "language " << c.language << ", number " << c.number;
    }
    SetLanguage(12);
    EXPECT_EQ(GetLanguage(), 12);
    // The two arguments fill the gaps in the text in the order given. The sentence stays English
    // although French is set, as for the other error texts.
    EXPECT_EQ(text(DateRange, QStringLiteral("01.01.2000"), QStringLiteral("31.12.2100")),
              QStringLiteral("Date range must be between '01.01.2000' and '31.12.2100'!"));
}

TEST_F(TextTest, LibraryTableIsIndependentOfTheHostsTable) {
    // The host reads its own table in another language; the library keeps its own language
    // and its own block size.
    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
    DateControlText::SetLanguage(7);
    EXPECT_EQ(DateControlText::text(DateControlText::SupplierName),
              QStringLiteral("Quillora-Entwicklung"));
    // The same number looked up in the host's table must give something else, which shows that the
    // two tables are not shared.
    EXPECT_NE(modResourceString::GetResText(DateControlText::SupplierName),
              QStringLiteral("Quillora-Entwicklung"));
    DateControlText::SetLanguage(9);
    EXPECT_EQ(modResourceString::GetLanguage(), modResourceString::LanguageEnglish);
    EXPECT_EQ(DateControlText::text(DateControlText::SupplierName),
              QStringLiteral("Quillora development"));
    modResourceString::SetLanguage(modResourceString::LanguageFrench);
    // The check in the other direction: the host's change to French has not reached the library.
    EXPECT_EQ(DateControlText::GetLanguage(), 9);
}

TEST_F(TextTest, AboutWindowShowsTheLibraryTextsAndVersion) {
    DateControlText::SetLanguage(9);
    Calendar calendar;
    QString caption;
    QStringList labels;
    // The watcher must exist before ShowAboutBox is called, because it reads the window and closes
    // it while that call is still running.
    ShownWindows shown([&](QWidget* about) {
        // An empty caption means that nothing has been captured yet, so later windows can't
        // overwrite the texts of the first.
        if (!about->isModal() || !caption.isEmpty())
            return;
        caption = about->windowTitle();
        for (QLabel* label : about->findChildren<QLabel*>())
            labels << label->text();
        about->close();
    });
    calendar.ShowAboutBox();
    EXPECT_EQ(caption, QStringLiteral("About date controls"));
    EXPECT_TRUE(labels.contains(QStringLiteral("Quillora date and time controls")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Version 6.1a")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Telephone: +41 44 000 00 00")));
}

TEST_F(TextTest, MessagesReachTheHostOnlyWhenRouted) {
    Calendar calendar;
    showActive(calendar);
    {
        // Without the route the library's own helper answers; the host sees nothing.
        const MQLGlobal::MessageHandler route = DateControlText::setMessageHandler({});
        calendar.setValue(QStringLiteral("no date"));
        // Puts back the handler that setMessageHandler returned when it was replaced, so the next
        // bad value reaches the recorder again.
        DateControlText::setMessageHandler(route);
    }
    EXPECT_EQ(messages.shown().size(), 0);
    calendar.setValue(QStringLiteral("still no date"));
    // The lines below index the first message, so the test must stop here if there is none.
    // Exactly one also shows that the earlier, unrouted message was not delivered late.
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].prompt, QStringLiteral("Invalid property value!"));
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Error"));
    EXPECT_EQ(messages.shown()[0].style, MQLGlobal::vbCritical | MQLGlobal::vbOKOnly);
}

} // namespace
