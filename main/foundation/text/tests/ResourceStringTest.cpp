/*
 * Checks how a text number and the current language select an entry of a string table and how its
 * text is completed. An entry id is the number plus an offset: the block size times 0 for German,
 * 1 for French, 2 for Italian and 3 for English; numbers from 20001 on have four such blocks of
 * their own. Some tests put a small table in place through TableScope to reach chains, gaps and
 * overflow, while others walk qlLinkedStringTable and hold rules for its wording. Table and
 * language are process-wide, so tests that change them go back to the linked table and German.
 */
#include "AppError.h"
#include "FrenchTypography.h"
#include "StringTableData.h"
#include "SystemErrorText.h"
#include "modResourceString.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <cerrno>
#include <cstring>

using namespace modResourceString;

extern const StringTableData fixtureStringTable; // tests/fixtures/chains.tsv, block 320

namespace {

// Reads the given table for one test and puts German and the linked table back afterwards.
class TableScope {
public:
    // Passing nullptr selects the linked table. Only the pointer is handed over, so a table local
    // to a test has to be declared before the scope in order to outlive it.
    explicit TableScope(const StringTableData* table) : m_previous(setStringTable(table)) {
        SetLanguage(LanguageGerman);
    }
    ~TableScope() {
        // Puts back the table that was in use when the scope began, which lets scopes follow or
        // enclose each other.
        setStringTable(m_previous);
        SetLanguage(LanguageGerman);
    }

private:
    const StringTableData* m_previous;
};

// Looks for the full entry id, language offset included, and returns the stored bytes of that one
// entry without joining pieces. A missing id gives nullptr, a difference GetResText does not show,
// since it returns an empty text then.
const char* rawEntry(const StringTableData& t, int id) {
    for (std::size_t i = 0; i < t.count; ++i)
        if (t.entries[i].id == id)
            return t.entries[i].utf8;
    return nullptr;
}

} // namespace

// Offsets are multiples of the block size 2192: French 1, Italian 2, English 3 times, so 6576 for
// English. A code that is none of the four falls back to German with offset 0, negative ones
// included.
TEST(ResourceString, LanguageCodesGiveTheirOffsets) {
    TableScope scope(nullptr);
    struct Case {
        int16_t code;
        int16_t language;
        int16_t offset;
    } cases[] = {{7, 7, 0}, {12, 12, 2192}, {16, 16, 4384}, {9, 9, 6576},
                 {3, 7, 0}, {0, 7, 0},      {-1, 7, 0},     {8, 7, 0}};
    for (const Case& c : cases) {
        SetLanguage(c.code);
        EXPECT_EQ(GetLanguage(), c.language) << c.code;
        EXPECT_EQ(GetOffset(), c.offset) << c.code;
    }
}

TEST(ResourceString, MainTableTextsInEveryLanguage) {
    TableScope scope(nullptr);
    struct Case {
        int16_t language;
        int16_t number;
        const char* text;
    } cases[] = {
        {7, 1519, "Daten sind unvollständig"},
        {9, 1519, "Data is not complete"},
        {7, 1070, "Fehler"},
        {9, 1070, "Error"},
        {12, 1070, "Erreur"},
        {16, 1070, "Errore"},
        {7, 312, "Januar"},
        {9, 322, "Su"},
        {9, 1556, "Do you wish to overwrite  file %1?"},
    };
    for (const Case& c : cases) {
        SetLanguage(c.language);
        EXPECT_EQ(GetResText(c.number), QString::fromUtf8(c.text)) << c.number;
    }
    // English 1519 is the entry 1519 + 6576 of the table itself.
    EXPECT_STREQ(rawEntry(qlLinkedStringTable, 8095), "Data is not complete");
    EXPECT_EQ(qlLinkedStringTable.blockSize, 2192);
}

TEST(ResourceString, EveryMainTextHasAllFourLanguages) {
    // A German text without a translation would show an empty caption in that language.
    const StringTableData& t = qlLinkedStringTable;
    constexpr int ownFirst = 20001; // texts of our own, a block of their own
    for (std::size_t i = 0; i < t.count; ++i) {
        const int id = t.entries[i].id;
        // Keeps the German entries only: ids below 2192 and from 20001 up to 22192. The other ids
        // are translations and are reached from their German number.
        if (id >= t.blockSize && (id < ownFirst || id >= ownFirst + t.blockSize))
            continue;
        // The second piece of a long German text: a translation may fit in one entry.
        const char* before = rawEntry(t, id - 1);
        // A trailing character 31 says that the text goes on in the next entry, so this id is no
        // text in its own right. The test for an empty string comes first because strlen minus 1
        // would otherwise index outside it.
        if (before && *before && before[std::strlen(before) - 1] == '\x1f')
            continue;
        // German 1070, for example, needs the entries 3262, 5454 and 7646.
        for (int k = 1; k < 4; ++k)
            EXPECT_NE(rawEntry(t, id + k * t.blockSize), nullptr) << id << " language " << k;
    }
}

// Four blocks of 2192 from 20001 end at 28768, below the limit of 32767. English 20016 is entry
// 26592.
TEST(ResourceString, OwnTextsFrom20001HaveTheirOwnBlock) {
    // Numbers from 20001 on lie above the numbered blocks, one block apart per language, so
    // all four languages stay within the 16-bit entry range.
    const StringTableData& t = qlLinkedStringTable;
    int own = 0;
    for (std::size_t i = 0; i < t.count; ++i) {
        const int id = t.entries[i].id;
        if (id < 20001 || id >= 20001 + t.blockSize)
            continue;
        ++own;
        // The second piece of a long German text: a translation may fit in one entry.
        const char* before = rawEntry(t, id - 1);
        if (before && *before && before[std::strlen(before) - 1] == '\x1f')
            continue;
        for (int k = 1; k < 4; ++k)
            EXPECT_NE(rawEntry(t, id + k * t.blockSize), nullptr) << id << " language " << k;
    }
    // Without this the loop would pass on a table that has no such texts.
    EXPECT_GT(own, 0);
    // No TableScope guards this test, so the language is set back by hand at its end.
    SetLanguage(LanguageGerman);
    EXPECT_EQ(GetResText(20016), u"Es ist keine Datenbank geöffnet."_qs);
    SetLanguage(LanguageFrench);
    EXPECT_EQ(GetResText(20016), u"Aucune base de données n'est ouverte."_qs);
    SetLanguage(LanguageItalian);
    EXPECT_EQ(GetResText(20016), u"Nessuna banca dati è aperta."_qs);
    SetLanguage(LanguageEnglish);
    EXPECT_EQ(GetResText(20016), u"No database is open."_qs);
    // The numbered texts keep their places.
    EXPECT_EQ(GetResText(1710), u"Invalid file path!"_qs);
    SetLanguage(LanguageGerman);
}

TEST(ResourceString, ContinuationChainsPerLanguage) {
    TableScope scope(&fixtureStringTable);
    // With its words the German text has 298 characters, more than one entry holds, and the
    // Italian has 262; the French has 98 and needs no second entry.
    const QString de10 = QStringLiteral("Anfang ") + QString(286, u'x') + QStringLiteral(" Ende");
    const QString fr10 = QStringLiteral("Début ") + QString(88, u'y') + QStringLiteral(" fin");
    const QString it10 = QStringLiteral("Inizio ") + QString(250, u'z') + QStringLiteral(" fine");

    EXPECT_EQ(GetResText(10), de10);
    // The stored German pieces: 251 characters plus the continuation character, then the rest.
    const QString first = QString::fromUtf8(rawEntry(fixtureStringTable, 10));
    // ASSERT, because back() below needs a string that is not empty.
    ASSERT_EQ(first.size(), 252);
    EXPECT_EQ(first.back(), QChar(31));
    EXPECT_EQ(QString::fromUtf8(rawEntry(fixtureStringTable, 11)), de10.mid(251));

    // French fits in one entry: its own 11 must not be appended.
    SetLanguage(LanguageFrench);
    EXPECT_EQ(GetResText(10), fr10);
    EXPECT_EQ(GetResText(11), QStringLiteral("Texte 11"));
    SetLanguage(LanguageItalian);
    EXPECT_EQ(GetResText(10), it10);
    SetLanguage(LanguageEnglish);
    EXPECT_EQ(GetResText(10), QStringLiteral("Short English"));
    EXPECT_EQ(GetResText(11), QStringLiteral("Text 11"));
}

// 252 characters fill an entry exactly. A full entry does not by itself mean that more follows;
// only a final character 31 does.
TEST(ResourceString, ExactlyOneEntryLongIsNotSplit) {
    TableScope scope(&fixtureStringTable);
    EXPECT_EQ(GetResText(50), QString(252, u'x'));
    EXPECT_EQ(rawEntry(fixtureStringTable, 51), nullptr);
}

TEST(ResourceString, EscapesAreDecoded) {
    TableScope scope(&fixtureStringTable);
    // The doubled backslash is C++ notation for a single one; line ends and tab are expected as
    // real control characters.
    EXPECT_EQ(GetResText(40), QStringLiteral("Zeile 1\nZeile 2\tTab \\ Ende\r\n"));
}

TEST(ResourceString, MissingEntriesGiveEmptyText) {
    TableScope scope(&fixtureStringTable);
    EXPECT_EQ(GetResText(20), QStringLiteral("Nur Deutsch"));
    EXPECT_EQ(GetResText(21), QString()); // in no language
    // A negative number is treated like a missing entry and raises no error.
    EXPECT_EQ(GetResText(-5), QString());
    SetLanguage(LanguageFrench);
    // There is no falling back to German: a text without a translation is empty.
    EXPECT_EQ(GetResText(20), QString()); // German only
    SetLanguage(LanguageEnglish);
    // 319 is the last number of a block of 320; in English it is entry 319 + 960 = 1279.
    EXPECT_EQ(GetResText(319), QStringLiteral("Last"));
}

TEST(ResourceString, BrokenChainEndsWithPiecesReadSoFar) {
    // Entry 6 is left out on purpose. Text 5 asks for it and ends as "abc", without the
    // continuation character, whereas 7 finds 8 and gives "defghi".
    const StringTableEntry entries[] = {{5, "abc\x1f"}, {7, "def\x1f"}, {8, "ghi"}};
    // Block size, entries and their count. The count must match the array, as a lookup such as
    // rawEntry runs up to it.
    const StringTableData table{100, entries, 3};
    TableScope scope(&table);
    EXPECT_EQ(GetResText(5), QStringLiteral("abc"));
    EXPECT_EQ(GetResText(7), QStringLiteral("defghi"));
}

TEST(ResourceString, EntryAbove32767RaisesOverflow) {
    TableScope scope(nullptr);
    SetLanguage(LanguageEnglish);
    // 26191 + 6576 is 32767, still within 16 bits: the entry is merely missing, so the text is
    // empty. One number higher gives 32768 and raises error 6.
    EXPECT_EQ(GetResText(32767 - 6576), QString()); // the last addressable entry
    try {
        GetResText(32767 - 6576 + 1);
        FAIL() << "no error raised";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, 6);
    }
    SetLanguage(LanguageGerman);
    // The limit applies to the entry id, not to the number: with German's offset 0 the same 32767
    // is allowed.
    EXPECT_NO_THROW(GetResText(32767));
}

TEST(ResourceString, ChainRunningPast32767RaisesOverflow) {
    const StringTableEntry entries[] = {{32767, "end\x1f"}};
    const StringTableData table{8192, entries, 1};
    TableScope scope(&table);
    SetLanguage(LanguageEnglish); // offset 3 * 8192 = 24576
    // Number 8191 leads to entry 32767, which exists but asks for a next piece at 32768. Such a
    // chain raises the error, unlike one that meets a gap within the range and simply ends.
    EXPECT_THROW(GetResText(32767 - 24576), AppError);
}

// Pairs are applied one after the other to the whole text. What a pair inserts is not searched
// again for its own placeholder but is for the later ones: "[%2]" put in for %1 becomes "[Z]" once
// %2 is replaced. The order of the pairs therefore matters. Null and empty values leave nothing in
// place of their mark.
TEST(ResourceString, PlaceholderReplacement) {
    TableScope scope(&fixtureStringTable);
    using Pairs = QList<std::pair<QString, Variant>>;
    struct Case {
        const char* name;
        int16_t number;
        Pairs pairs;
        QString expected;
    } cases[] = {
        {"no pairs", 30, {}, QStringLiteral("Datei %1 nach %2")},
        {"two pairs",
         30,
         {{"%1", "a.txt"}, {"%2", "/tmp"}},
         QStringLiteral("Datei a.txt nach /tmp")},
        {"twice", 31, {{"%1", "X"}}, QStringLiteral("X und X, nicht %3")},
        {"absent", 30, {{"%4", "nie"}}, QStringLiteral("Datei %1 nach %2")},
        {"value holds itself", 30, {{"%1", "%1%1"}}, QStringLiteral("Datei %1%1 nach %2")},
        {"value holds the next",
         30,
         {{"%1", "[%2]"}, {"%2", "Z"}},
         QStringLiteral("Datei [Z] nach Z")},
        {"case sensitive",
         31,
         {{"%3", "drei"}, {"UND", "oder"}},
         QStringLiteral("%1 und %1, nicht drei")},
        {"null is empty",
         30,
         {{"%1", "a"}, {"%2", Variant(Variant::Null)}},
         QStringLiteral("Datei a nach ")},
        {"empty is empty", 30, {{"%1", Variant()}, {"%2", "b"}}, QStringLiteral("Datei  nach b")},
        {"numbers",
         30,
         {{"%1", 42}, {"%2", Currency::fromRaw(15000)}},
         QStringLiteral("Datei 42 nach 1.5")},
        {"empty placeholder ignored", 30, {{"", "!"}}, QStringLiteral("Datei %1 nach %2")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetResTextArgs(c.number, c.pairs), c.expected) << c.name;
}

TEST(ResourceString, MainTableArgsExample) {
    TableScope scope(nullptr);
    EXPECT_EQ(GetResTextArgs(1556, {{"%1", "/home/a/z.dta"}}),
              QStringLiteral("Wollen sie die Datei /home/a/z.dta überschreiben?"));
}

TEST(ResourceString, PicturesLanguageSpecificFirst) {
    {
        // This scope ends with its block, before the fixture table is put in place below.
        TableScope scope(nullptr);
        for (int16_t language :
             {LanguageGerman, LanguageFrench, LanguageItalian, LanguageEnglish}) {
            SetLanguage(language);
            EXPECT_FALSE(GetResPicture(2135).isNull()) << language;
        }
    }
    TableScope scope(&fixtureStringTable);
    // value(0) gives an invalid size when the icon is empty, so a missing picture fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(GetResPicture(266).availableSizes().value(0), QSize(16, 16));
    SetLanguage(LanguageFrench); // offset 320: "266+320" exists
    EXPECT_EQ(GetResPicture(266).availableSizes().value(0), QSize(32, 32));
    SetLanguage(LanguageItalian); // "266+640" does not: the plain one
    EXPECT_EQ(GetResPicture(266).availableSizes().value(0), QSize(16, 16));
    try {
        // Unlike a missing text, a picture found neither with the offset nor without it raises an
        // error.
        GetResPicture(999);
        FAIL() << "no error raised";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, 326);
    }
}

TEST(ResourceString, FrenchTextsPutASpaceBeforeTwoPartPunctuation) {
    // One form everywhere: "Mode de paiement :", "Voulez-vous continuer ?". A colon inside a
    // word ("https://", "%1:%2") is no punctuation and stays as it is.
    const StringTableData& t = qlLinkedStringTable;
    constexpr int ownFirst = 20001;
    int checked = 0;
    for (std::size_t i = 0; i < t.count; ++i) {
        const int id = t.entries[i].id;
        if (id >= t.blockSize && (id < ownFirst || id >= ownFirst + t.blockSize))
            continue;
        // One block above the German number lies the French entry. Where there is none nothing is
        // checked here; that translations exist is the concern of
        // EveryMainTextHasAllFourLanguages.
        const char* raw = rawEntry(t, id + t.blockSize);
        if (!raw)
            continue;
        const QString french = QString::fromUtf8(raw);
        if (!frenchtypography::Faults(french).isEmpty())
            ADD_FAILURE() << id << ": " << french.toStdString();
        ++checked;
    }
    // Makes sure the loop really saw the French texts and did not pass by skipping them.
    EXPECT_GT(checked, 1000);
}

TEST(ResourceString, FrenchWordsKeepTheAccentOfTheirCapital) {
    // "Édition" in one menu and "Edition" in another: a capital keeps its accent.
    const StringTableData& t = qlLinkedStringTable;
    // Without the Unicode option \w matches ASCII letters only, and "Édition" would be cut after
    // its first letter.
    static const QRegularExpression word(QStringLiteral("\\w+"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    constexpr int ownFirst = 20001;
    QHash<QString, int> words; // word (mnemonic marks left out) -> a German number that has it
    for (std::size_t i = 0; i < t.count; ++i) {
        const int id = t.entries[i].id;
        if (id >= t.blockSize && (id < ownFirst || id >= ownFirst + t.blockSize))
            continue;
        const char* raw = rawEntry(t, id + t.blockSize);
        if (!raw)
            continue;
        // The mnemonic mark is removed first, since it may stand inside a word and would split it
        // in two. A word found again overwrites the number stored for it, so the last one is
        // reported.
        for (auto it = word.globalMatch(QString::fromUtf8(raw).remove(u'&')); it.hasNext();)
            words.insert(it.next().captured(), id);
    }
    // Proves that accented words are collected whole; otherwise the comparison below would have
    // nothing to find.
    ASSERT_TRUE(words.contains(QStringLiteral("Édition")));
    for (auto it = words.cbegin(); it != words.cend(); ++it) {
        // The position of a letter here is the index of its row in the list below, so the two must
        // keep the same order.
        static const QString plain = QStringLiteral("EAIOU");
        static const QStringList accented = {QStringLiteral("ÉÈÊ"), QStringLiteral("ÀÂ"),
                                             QStringLiteral("ÎÏ"), QStringLiteral("Ô"),
                                             QStringLiteral("ÙÛ")};
        const QString& w = it.key();
        const qsizetype vowel = plain.indexOf(w.front());
        // Short words are left out, as "A" and "À" are different words and may both occur.
        if (vowel < 0 || w.size() < 3)
            continue;
        for (QChar capital : accented[vowel]) {
            // From "Edition" this builds "Édition", "Èdition" and "Êdition"; finding one of them
            // beside the plain form means two spellings of one word.
            const QString other = capital + w.mid(1);
            EXPECT_FALSE(words.contains(other))
                << w.toStdString() << " (" << it.value() << ") beside " << other.toStdString()
                << " (" << words.value(other) << ")";
        }
    }
}

TEST(ResourceString, ACaptionWithItsColonFollowsTheLanguage) {
    const struct {
        int16_t language;
        const char* text;
    } cases[] = {{LanguageGerman, "Lastkonto (Post):"},
                 {LanguageFrench, "Compte à débiter (Poste) :"},
                 {LanguageItalian, "Conto di addebito (Posta):"},
                 {LanguageEnglish, "Debit account (Post office):"}};
    for (const auto& c : cases) {
        SetLanguage(c.language);
        // The colon is added to the finished caption, not stored with the texts. French puts a
        // space before it, the other three do not.
        EXPECT_EQ(WithColon(GetResText(197) + QStringLiteral(" (") + GetResText(1385) + u')'),
                  QString::fromUtf8(c.text));
    }
    SetLanguage(LanguageFrench);
    // Holds WithColon to the same rule that the stored French texts are checked against.
    EXPECT_TRUE(frenchtypography::Faults(WithColon(GetResText(1070))).isEmpty());
    SetLanguage(LanguageGerman);
}

TEST(ResourceString, EnglishTextsKeepClearOfKnownSlips) {
    // Each row a slip once found in the messages of the import; none may come back anywhere.
    const struct {
        const char* wrong;
        const char* right;
    } slips[] = {
        {"hat not been", "has not been"},
        {"readed", "read"},
        {"a incorrect", "an incorrect"},
    };
    const StringTableData& t = qlLinkedStringTable;
    int checked = 0;
    for (std::size_t i = 0; i < t.count; ++i) {
        const int id = t.entries[i].id;
        // Keeps the English entries only: 6576 to 8767 for the numbered texts and from 26577 on
        // for those numbered from 20001.
        if (id < 3 * t.blockSize || (id >= t.blockSize * 4 && id < 20001 + 3 * t.blockSize))
            continue;
        const QString english = QString::fromUtf8(t.entries[i].utf8);
        ++checked;
        // Taking off the offset turns the entry id back into the text number: 8095 is reported as
        // 1519.
        for (const auto& s : slips)
            EXPECT_FALSE(english.contains(QLatin1String(s.wrong), Qt::CaseInsensitive))
                << id - 3 * t.blockSize << ": \"" << s.wrong << "\" where \"" << s.right
                << "\" is meant: " << english.toStdString();
    }
    EXPECT_GT(checked, 1000);
}

TEST(ResourceString, NoTextCallsADiskADiskette) {
    // A backup, an order file or an export goes to a stick, a disk or a folder: none of the four
    // languages names it after the floppy disk.
    const StringTableData& t = qlLinkedStringTable;
    // Word stems of the four languages; "dischett" covers both the Italian singular and plural.
    static const QRegularExpression floppy(QStringLiteral("diskette|disquette|dischett|floppy"),
                                           QRegularExpression::CaseInsensitiveOption);
    int checked = 0;
    for (std::size_t i = 0; i < t.count; ++i) {
        const QString text = QString::fromUtf8(t.entries[i].utf8);
        ++checked;
        EXPECT_FALSE(text.contains(floppy))
            << t.entries[i].id % t.blockSize + (t.entries[i].id >= 20001 ? 20000 : 0) << ": "
            << text.toStdString();
    }
    // Entries of all languages are counted here, hence a higher bound than in the tests that look
    // at one language.
    EXPECT_GT(checked, 4000);
}

// The causes a user meets with files and disks read in the language of the program; any other
// cause keeps the system's words rather than none.
TEST(ResourceString, SystemErrorCausesInTheUsersLanguage) {
    const int causes[] = {ENOSPC, EDQUOT, EACCES,       EPERM,   EROFS,    ENOENT,       ENOTDIR,
                          EISDIR, EEXIST, ENAMETOOLONG, EIO,     ENOTCONN, ECONNABORTED, ENODEV,
                          ENXIO,  ELOOP,  EBUSY,        ETXTBSY, EFBIG,    ESTALE};
    const struct {
        int16_t language;
        const char* full;
    } languages[] = {
        {modResourceString::LanguageGerman, "kein Platz mehr auf dem Datenträger"},
        {modResourceString::LanguageFrench, "plus de place sur le support de données"},
        {modResourceString::LanguageItalian, "spazio esaurito sul supporto dati"},
        {modResourceString::LanguageEnglish, "no space left on the disk"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        modResourceString::SetLanguage(l.language);
        EXPECT_EQ(systemErrorText(ENOSPC), QString::fromUtf8(l.full));
        // Filled anew for each language, as only texts within one language must differ from each
        // other.
        QSet<QString> seen;
        for (const int cause : causes) {
            const QString text = systemErrorText(cause);
            EXPECT_FALSE(text.isEmpty()) << cause;
            // The program's wording must differ from the system's, in English too. An equal text
            // would mean that the cause fell through to strerror.
            EXPECT_NE(text, QString::fromLocal8Bit(std::strerror(cause))) << cause;
            // Two causes with one text could not be told apart by the user, so related ones such
            // as EACCES and EPERM need different words.
            EXPECT_FALSE(seen.contains(text)) << text.toStdString();
            seen.insert(text);
        }
        // EPIPE is not among the causes above and stands for the rest: it gives the system's text
        // whatever the language.
        EXPECT_EQ(systemErrorText(EPIPE), QString::fromLocal8Bit(std::strerror(EPIPE)));
    }
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}
