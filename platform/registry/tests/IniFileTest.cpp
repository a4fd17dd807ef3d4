/*
 * Runs IniFile on real files in a temporary home and checks both the values it returns and the
 * exact bytes it leaves on disk. The usual path is to write known bytes with iniWriteFile, call
 * IniFile on that path, then compare through readString or iniReadFile. The CRLF sample serves
 * lookup and single-line edits, while charsetFiles supplies UTF-8, Windows-1252 and mixed inputs.
 * Loops that reuse one path put the starting bytes back first, so one case's edit does not leak
 * into the next.
 */
#include "IniFile.h"
#include "FifoWatchdog.h"
#include "TempHome.h"

#include "QStringPrinter.h"
#include <QFile>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

// Opened without text mode, so CRLF pairs reach the comparison unchanged. An unreadable file gives
// an empty array, which still fails against the non-empty bytes the tests expect.
QByteArray iniReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The return type must stay void, because a failing ASSERT_TRUE leaves through a plain return.
// That ends this helper, not the calling test. Leaving the scope closes f, so the bytes are
// written out before IniFile looks at the path.
void iniWriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Expected file contents in the single-line edit test are derived from these bytes by replacing or
// appending text, so changing a line here can mean changing an expectation there.
const QByteArray sample = "; settings of the posting\r\n"
                          "[URL]\r\n"
                          "  Address = https://bank.example/post?a=1&b=2  \r\n"
                          "Quoted=\"  kept blanks  \"\r\n"
                          "Single='x'\r\n"
                          "Half=\"open\r\n"
                          "Empty=\r\n"
                          "address=second wins never\r\n"
                          ";Hidden=comment\r\n"
                          "no equals sign\r\n"
                          "\r\n"
                          "[ url ]\r\n"
                          "Later=from the second copy\r\n"
                          "Address=not this one\r\n"
                          "[Other]\r\n"
                          "Key=other\r\n";

TEST(IniFile, ReadsWithTheProfileRules) {
    TempHome home;
    const QString path = home.file(QStringLiteral("URLPOST.INI"));
    iniWriteFile(path, sample);
    IniFile ini(path);
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"URL", "Address", "https://bank.example/post?a=1&b=2"},
        {"url", "ADDRESS", "https://bank.example/post?a=1&b=2"},
        {" URL ", "Address", "https://bank.example/post?a=1&b=2"},
        {"URL", "Quoted", "  kept blanks  "},
        {"URL", "Single", "x"},
        {"URL", "Half", "\"open"},
        {"URL", "Empty", ""},
        {"URL", "Hidden", "<default>"},
        {";Hidden", "x", "<default>"},
        {"URL", "no equals sign", "<default>"},
        {"URL", "Later", "from the second copy"},
        {"Other", "Key", "other"},
        {"Missing", "Key", "<default>"},
        {"Other", "Missing", "<default>"},
    };
    // The marker "<default>" tells a missing key from an empty one: "Empty=" must give an empty
    // string, the commented "Hidden" the marker. Of the three address lines the first wins, over
    // the repeat in the same section and over the one in the second copy.
    for (const auto& c : cases) {
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                 QStringLiteral("<default>")),
                  QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    }
    EXPECT_EQ(ini.sectionNames(), (QStringList{QStringLiteral("URL"), QStringLiteral("Other")}));
    // Listing stops at the first copy of the section, so "Later" is absent although readString
    // finds it. A key repeated within that copy is listed twice, each time in its own spelling.
    EXPECT_EQ(ini.keyNames(QStringLiteral("url")),
              (QStringList{"Address", "Quoted", "Single", "Half", "Empty", "address"}));
    EXPECT_EQ(IniFile(home.file(QStringLiteral("none.ini")))
                  .readString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST(IniFile, WritingChangesOnlyTheOneLine) {
    TempHome home;
    const QString path = home.file(QStringLiteral("URLPOST.INI"));
    const struct {
        const char* section;
        const char* key;
        const char* value;
        QByteArray expected;
    } cases[] = {
        // The first matching key line is replaced; everything else stays byte for byte.
        {"url", "ADDRESS", "new",
         QByteArray(sample).replace("  Address = https://bank.example/post?a=1&b=2  ",
                                    "ADDRESS=new")},
        // A key only in the second copy of a section is found there.
        {"URL", "later", "2", QByteArray(sample).replace("Later=from the second copy", "later=2")},
        // A new key goes after the last line of the first matching section, before the blank.
        {"Url", "New", " v ",
         QByteArray(sample).replace("no equals sign\r\n", "no equals sign\r\nNew= v \r\n")},
        // A new section is added at the end.
        {"Fresh", "K", "V", sample + "\r\n[Fresh]\r\nK=V\r\n"},
    };
    for (const auto& c : cases) {
        iniWriteFile(path, sample);
        IniFile ini(path);
        ASSERT_TRUE(ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                    QString::fromUtf8(c.value)))
            << ini.errorString().toStdString();
        EXPECT_EQ(iniReadFile(path), c.expected) << c.section << "/" << c.key;
    }
    // Blanks at the ends of a value do not survive a round trip: " v " is stored unquoted and
    // reading trims it to "v".
    iniWriteFile(path, sample);
    IniFile ini(path);
    EXPECT_TRUE(
        ini.writeString(QStringLiteral("Url"), QStringLiteral("New"), QStringLiteral(" v ")));
    EXPECT_EQ(ini.readString(QStringLiteral("URL"), QStringLiteral("new")), QStringLiteral("v"));
}

// The calls build on one another, so each byte comparison depends on the writes and removals
// before it. A file created here gets LF line ends and no mark.
TEST(IniFile, CreatesFileAndSectionAndRemovesKeysAndSections) {
    TempHome home;
    const QString path = home.file(QStringLiteral("plugin.ini"));
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString(QStringLiteral("Main"), QStringLiteral("Server"),
                                QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(
        ini.writeString(QStringLiteral("Main"), QStringLiteral("Port"), QStringLiteral("80")));
    ASSERT_TRUE(ini.writeString(QStringLiteral("Second"), QStringLiteral("Name"),
                                QStringLiteral("Zürich")));
    EXPECT_EQ(iniReadFile(path), QByteArray("[Main]\nServer=127.0.0.1\nPort=80\n\n[Second]\n"
                                            "Name=Z\xC3\xBCrich\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("second"), QStringLiteral("name")),
              QStringLiteral("Zürich"));
    ASSERT_TRUE(ini.removeKey(QStringLiteral("MAIN"), QStringLiteral("server")));
    ASSERT_TRUE(ini.removeSection(QStringLiteral("second")));
    // Removing the second section takes its header and key but leaves the blank line that was put
    // above the header as a separator.
    EXPECT_EQ(iniReadFile(path), QByteArray("[Main]\nPort=80\n\n"));
    // Keys, sections and values that would break the line form are refused, file untouched.
    EXPECT_FALSE(
        ini.writeString(QStringLiteral("Main"), QStringLiteral("a=b"), QStringLiteral("1")));
    // Written as it is, this value would end its own line and open a section X. Likewise "a=b"
    // would read back as key "a".
    EXPECT_FALSE(
        ini.writeString(QStringLiteral("Main"), QStringLiteral("K"), QStringLiteral("1\n[X]")));
    EXPECT_FALSE(ini.writeString(QString(), QStringLiteral("K"), QStringLiteral("1")));
    EXPECT_EQ(iniReadFile(path), QByteArray("[Main]\nPort=80\n\n"));
    // A missing folder is not created.
    IniFile nowhere(home.file(QStringLiteral("no/such/folder.ini")));
    EXPECT_FALSE(
        nowhere.writeString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")));
    EXPECT_FALSE(nowhere.errorString().isEmpty());
}

// A settings path that is no regular file (a FIFO, whose open would wait for a writer, or a
// folder) is refused before it is opened: a read gives the default, a write fails, and the
// refusal names the path; what lies there stays as it was.
TEST(IniFile, APathThatIsNoRegularFileIsRefusedInWords) {
    TempHome home;
    struct Row {
        const char* name;
        bool (*make)(const QString&);
        bool (*still)(const QString&);
    };
    const Row rows[] = {
        {"FIFO",
         [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         [](const QString& p) {
             // lstat neither opens the entry nor follows a link, so the check cannot block on the
             // FIFO, and a link in its place would not pass.
             struct stat st {};
             return ::lstat(QFile::encodeName(p).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
         }},
        {"folder", [](const QString& p) { return QDir().mkdir(p); },
         [](const QString& p) { return QFileInfo(p).isDir(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = home.file(QStringLiteral("URLPOST-%1.INI").arg(row.name));
        ASSERT_TRUE(row.make(path));
        // Must exist before the first IniFile call, since opening a FIFO can block until its other
        // end is opened. stop() later tells whether such a wait took place; false is the passing
        // answer.
        FifoWatchdog watchdog(path);
        IniFile ini(path);
        EXPECT_EQ(ini.readString(QStringLiteral("URL"), QStringLiteral("Address"),
                                 QStringLiteral("default")),
                  QStringLiteral("default"));
        // The default returned by a refused read looks the same as for a missing key, so
        // errorString is what tells the two apart.
        EXPECT_TRUE(ini.errorString().contains(path)) << ini.errorString().toStdString();
        EXPECT_FALSE(ini.writeString(QStringLiteral("URL"), QStringLiteral("Address"),
                                     QStringLiteral("https://bank.example/")));
        EXPECT_TRUE(ini.errorString().contains(path)) << ini.errorString().toStdString();
        EXPECT_TRUE(ini.errorString().contains(QStringLiteral("not a regular file")))
            << ini.errorString().toStdString();
        EXPECT_FALSE(watchdog.stop()) << "the open waited for the FIFO's other end";
        EXPECT_TRUE(row.still(path));
    }
}

TEST(IniFile, AnAnsiFileStaysAnsi) {
    TempHome home;
    const QString path = home.file(QStringLiteral("old.ini"));
    // The byte FC does not occur in UTF-8, so this line reads as Windows-1252, where it is ü. It
    // is the file's one non-ASCII byte and so decides how the line added below is encoded: ß goes
    // out as the single byte DF.
    iniWriteFile(path, "[Bank]\nCity=Z\xFCrich\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("Bank"), QStringLiteral("City")),
              QStringLiteral("Zürich"));
    ASSERT_TRUE(ini.writeString(QStringLiteral("Bank"), QStringLiteral("Street"),
                                QStringLiteral("Bahnhofstraße")));
    // The literal is split after \xDF because the "e" that follows is a hex digit and would be
    // taken into the escape.
    EXPECT_EQ(iniReadFile(path), QByteArray("[Bank]\nCity=Z\xFCrich\nStreet=Bahnhofstra\xDF"
                                            "e\n"));
    // A character the code page lacks: that line is written in UTF-8, nothing is lost and
    // the other lines keep their bytes.
    ASSERT_TRUE(
        ini.writeString(QStringLiteral("Bank"), QStringLiteral("Name"), QStringLiteral("Łódź")));
    EXPECT_EQ(ini.readString(QStringLiteral("Bank"), QStringLiteral("City")),
              QStringLiteral("Zürich"));
    EXPECT_EQ(ini.readString(QStringLiteral("Bank"), QStringLiteral("Name")),
              QStringLiteral("Łódź"));
    // A line is encoded as a whole: ó has a Windows-1252 byte, F3, but is written as C3 B3 because
    // Ł in the same value has none. Both reads above therefore need decoding line by line.
    EXPECT_EQ(iniReadFile(path), QByteArray("[Bank]\nCity=Z\xFCrich\nStreet=Bahnhofstra\xDF"
                                            "e\nName=\xC5\x81\xC3\xB3"
                                            "d\xC5\xBA\n"));
}

} // namespace

namespace {

struct Charsets {
    const char* what;
    QByteArray bytes;
    bool bom;
    bool ansi; // new lines in Windows-1252
    // Every key of the file and how it reads.
    std::vector<std::tuple<const char*, const char*, const char*>> reads;
};

const QByteArray kBom("\xEF\xBB\xBF");

// The second file ends without a line break, so a section added there must first finish the last
// line, or "Key=ä" would run into the new text. In the third, byte 81 has no character in
// Windows-1252 and is expected as U+0081. A mark outweighs an invalid byte: the fourth file takes
// new lines in UTF-8, the unmarked mixed one in Windows-1252.
std::vector<Charsets> charsetFiles() {
    return {
        {"UTF-8 with mark",
         kBom + "[Bank]\r\nCity=Z\xC3\xBCrich\r\nName=Caf\xC3\xA9\r\n\r\n"
                "[Other]\r\nKey=\xC3\xA4\r\n",
         true,
         false,
         {{"Bank", "City", "Zürich"}, {"Bank", "Name", "Café"}, {"Other", "Key", "ä"}}},
        {"UTF-8 without mark",
         "[Bank]\nCity=Z\xC3\xBCrich\nName=Caf\xC3\xA9\n[Other]\nKey=\xC3\xA4",
         false,
         false,
         {{"Bank", "City", "Zürich"}, {"Bank", "Name", "Café"}, {"Other", "Key", "ä"}}},
        {"Windows-1252 with umlauts",
         "[Bank]\nCity=Z\xFCrich\nName=Caf\xE9 \x80\x81\n[Other]\nKey=\xE4\n",
         false,
         true,
         {{"Bank", "City", "Zürich"}, {"Bank", "Name", "Café €\u0081"}, {"Other", "Key", "ä"}}},
        // One byte that is not UTF-8: that line reads as Windows-1252, the rest as UTF-8, and
        // the first section is still found.
        {"mark and one invalid byte",
         kBom + "[Bank]\nCity=Z\xC3\xBCrich\nName=Caf\xE9\n[Other]\nKey=\xC3\xA4\n",
         true,
         false,
         {{"Bank", "City", "Zürich"}, {"Bank", "Name", "Café"}, {"Other", "Key", "ä"}}},
        // Edited with both kinds of editor: writing the one Windows-1252 line away must not
        // change how the UTF-8 line reads.
        {"mixed",
         "[Bank]\nCity=Z\xFCrich\nName=Caf\xC3\xA9\n[Other]\nKey=x\n",
         false,
         true,
         {{"Bank", "City", "Zürich"}, {"Bank", "Name", "Café"}, {"Other", "Key", "x"}}},
    };
}

// Works on a copy, from which the mark and the CRs are cut, so lines compare by content; the
// caller checks the mark itself.
QList<QByteArray> lineBytes(QByteArray bytes) {
    if (bytes.startsWith(kBom))
        bytes.remove(0, kBom.size());
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// Each file gets 20 writes: its three known keys, a new key and a new section, times four values.
TEST(IniFile, CharsetIsDecidedFromTheBytesAndWritingOneKeyLeavesTheOthers) {
    TempHome home;
    const QString path = home.file(QStringLiteral("charset.ini"));
    for (const Charsets& file : charsetFiles()) {
        SCOPED_TRACE(file.what);
        iniWriteFile(path, file.bytes);
        // One object serves all 20 writes while iniWriteFile resets the file underneath it. It
        // must take up the current content: edits kept from an earlier round would show as wrong
        // values of the other keys.
        IniFile ini(path);
        EXPECT_EQ(ini.sectionNames(),
                  (QStringList{QStringLiteral("Bank"), QStringLiteral("Other")}));
        for (const auto& [section, key, expected] : file.reads)
            EXPECT_EQ(ini.readString(QString::fromUtf8(section), QString::fromUtf8(key)),
                      QString::fromUtf8(expected))
                << key;

        // Each key in turn, and a new key and section, with values of every kind.
        std::vector<std::pair<const char*, const char*>> targets;
        for (const auto& [section, key, expected] : file.reads)
            targets.emplace_back(section, key);
        targets.emplace_back("Bank", "Street");
        targets.emplace_back("Fresh", "Value");
        for (const auto& [section, key] : targets) {
            // value, and whether a Windows-1252 file takes it in Windows-1252 ("Ã¼" would
            // read back as UTF-8 "ü" from those bytes)
            const std::pair<const char*, bool> values[] = {
                {"Zurich", true}, {"Grüße", true}, {"Łódź", false}, {"Ã¼", false}};
            // "Zurich" has the same bytes in both sets. "Ã¼" would fit Windows-1252 as C3 BC, but
            // that pair is valid UTF-8 for ü, so it has to be written as C3 83 C2 BC.
            for (const auto& [value, ansiCarries] : values) {
                SCOPED_TRACE(std::string(section) + "/" + key + "=" + value);
                iniWriteFile(path, file.bytes);
                ASSERT_TRUE(ini.writeString(QString::fromUtf8(section), QString::fromUtf8(key),
                                            QString::fromUtf8(value)))
                    << ini.errorString().toStdString();
                EXPECT_EQ(ini.readString(QString::fromUtf8(section), QString::fromUtf8(key)),
                          QString::fromUtf8(value));
                for (const auto& [otherSection, otherKey, expected] : file.reads) {
                    // Comparing names without the section is enough because City, Name and Key
                    // each occur once per file. qstrcmp compares the text, where != would compare
                    // pointers.
                    if (qstrcmp(otherKey, key) != 0) {
                        EXPECT_EQ(ini.readString(QString::fromUtf8(otherSection),
                                                 QString::fromUtf8(otherKey)),
                                  QString::fromUtf8(expected))
                            << otherKey;
                    }
                }
                const QByteArray written = iniReadFile(path);
                EXPECT_EQ(written.startsWith(kBom), file.bom);
                // Every other line keeps its bytes.
                const QList<QByteArray> now = lineBytes(written);
                for (const QByteArray& line : lineBytes(file.bytes)) {
                    // For a new key no old line has this prefix, so the whole former content must
                    // still be there, blank lines included.
                    if (!line.startsWith(QByteArray(key) + '=')) {
                        EXPECT_TRUE(now.contains(line)) << line.toStdString();
                    }
                }
                // The new line is in the file's own character set where it can be.
                const QString text = QString::fromUtf8(key) + u'=' + QString::fromUtf8(value);
                // toLatin1 can stand in for Windows-1252 because the two differ only in bytes 80
                // to 9F, and "Grüße" needs just FC and DF.
                const QByteArray expectedLine =
                    file.ansi && ansiCarries ? text.toLatin1() : text.toUtf8();
                EXPECT_TRUE(now.contains(expectedLine)) << written.toStdString();
            }
        }
    }
}

TEST(IniFile, FileOfOnlyAMarkOrEmptyGetsSectionsInUtf8) {
    TempHome home;
    const QString path = home.file(QStringLiteral("empty.ini"));
    // Neither input has a character to decide from, so ä must go out as C3 A4. The first section
    // gets no blank line above it, even behind a mark.
    for (const QByteArray& start : {kBom, QByteArray()}) {
        iniWriteFile(path, start);
        IniFile ini(path);
        EXPECT_TRUE(ini.sectionNames().isEmpty());
        ASSERT_TRUE(ini.writeString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("ä")));
        EXPECT_EQ(iniReadFile(path), start + "[A]\nK=\xC3\xA4\n");
    }
}

} // namespace

TEST(IniFile, AMarkInsideTheFileReadsAsBlankBeforeAndAfterAWrite) {
    TempHome home;
    const QString path = home.file(QStringLiteral("JOINED.INI"));
    // Two files joined: the second one's mark stands inside, once indented.
    iniWriteFile(path, "[A]\n  \xEF\xBB\xBFKey=old\nNext=n\n\xEF\xBB\xBF[B]\nK=b\n");
    IniFile ini(path);
    EXPECT_EQ(ini.sectionNames(), (QStringList{"A", "B"}));
    // This list shows two things: the indented mark is no part of the name "Key", and K is
    // missing, so the marked "[B]" line was taken as a section header.
    EXPECT_EQ(ini.keyNames(QStringLiteral("A")), (QStringList{"Key", "Next"}));
    ASSERT_TRUE(ini.writeString(QStringLiteral("A"), QStringLiteral("Key"), QStringLiteral("new")));
    EXPECT_EQ(ini.sectionNames(), (QStringList{"A", "B"}));
    EXPECT_EQ(ini.keyNames(QStringLiteral("A")), (QStringList{"Key", "Next"}));
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("Key")), QStringLiteral("new"));
    EXPECT_EQ(ini.readString(QStringLiteral("B"), QStringLiteral("K")), QStringLiteral("b"));
}
