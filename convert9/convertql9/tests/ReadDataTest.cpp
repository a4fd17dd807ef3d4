// The list reader and the SZDD expander: files compressed by Debian's mscompress expand to the
// bytes msexpand gives; the reader's line and field rules.

#include "MQLFileData.h"
#include "SzddExpander.h"
#include "TempHome.h"
#include "UserData.h"
#include "clsReadData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// WriteOnly truncates, so a second call for the same path replaces its content. The file is closed
// on return, so a tool or reader started next finds all the bytes. A failed ASSERT leaves only
// this helper; the calling test goes on.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
}

// A file that cannot be opened gives the same empty array as an empty file, so callers must check
// the result themselves.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Uses EXPECT because the ASSERT macros need a function returning void; after a failure the caller
// still gets whatever output there was.
QByteArray runTool(const QString& tool, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(tool, args);
    p.write(input);
    // Ends the tool's standard input. A tool that reads until end of input, as msexpand is used
    // here, would otherwise wait until the timeout.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << tool.toStdString();
    return p.readAllStandardOutput();
}

class SzddAgainstMsTools : public testing::Test {
protected:
    // Missing tools fail the test rather than skip it, and a fatal failure in SetUp keeps the test
    // body from running.
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("mscompress")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("msexpand")).isEmpty())
            GTEST_FAIL() << "mscompress or msexpand is missing: run scripts/install-deps";
    }
    TempHome home;
};

TEST_F(SzddAgainstMsTools, FilesCompressedByMscompressExpandAsMsexpandExpandsThem) {
    QByteArray random(10000, '\0');
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator gen(46);
    for (auto& c : random)
        c = char(gen.bounded(256));
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.append(char(i));
    // About 16,000 bytes, some four times the 4,096-byte window. The 0 to 39 blanks after each
    // line vary the distance between repeats, so references start at changing window positions and
    // wrap round its end.
    QByteArray longRuns;
    for (int i = 0; i < 300; ++i)
        longRuns += QByteArray("Zürcher Kantonalbank\t\t8010\tZürich\n") + QByteArray(i % 40, ' ');
    struct Case {
        const char* name;
        QByteArray data;
    } cases[] = {
        // (mscompress mangles inputs shorter than 16 bytes; the vectors below cover those)
        {"sixteen bytes", QByteArray("0123456789abcdef")},
        {"blanks only", QByteArray(5000, ' ')}, // matches the window's initial blanks
        {"every byte value", allBytes.repeated(20)},
        {"incompressible", random},
        {"long repeats past the window", longRuns},
        {"the built-in bank list", UserData::bytes(68)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString plain = home.file(QStringLiteral("list.txt"));
        // Both files of the previous case go first, so a compressed file found below can only come
        // from this run of mscompress.
        QFile::remove(plain);
        QFile::remove(plain + u'_');
        writeFile(plain, c.data);
        runTool(QStringLiteral("mscompress"), {plain});
        const QByteArray compressed = readFile(plain + u'_');
        ASSERT_TRUE(SzddExpander::IsCompressed(compressed));
        const QByteArray reference = runTool(QStringLiteral("msexpand"), {}, compressed);
        QByteArray ours;
        QString error;
        ASSERT_TRUE(SzddExpander::Expand(compressed, &ours, &error)) << error.toStdString();
        // Two checks: the first compares with msexpand, the second with the input, so an error
        // shared by both expanders would still show.
        EXPECT_EQ(ours, reference);
        EXPECT_EQ(ours, c.data);
        // The reader takes the compressed file as the plain one.
        if (c.name == std::string("the built-in bank list")) {
            // Both readers advance in step. The check inside the loop catches a packed list that
            // ends early, the one after it a list that goes on too long.
            clsReadData plainReader, packedReader;
            plainReader.Initialize(plain, {QStringLiteral("ClearingNr"), QStringLiteral("Name")});
            packedReader.Initialize(plain + u'_',
                                    {QStringLiteral("ClearingNr"), QStringLiteral("Name")});
            int lines = 0;
            while (!plainReader.IsEOF()) {
                ASSERT_FALSE(packedReader.IsEOF());
                EXPECT_EQ(packedReader.Value(QStringLiteral("Name")),
                          plainReader.Value(QStringLiteral("Name")));
                plainReader.MoveNext();
                packedReader.MoveNext();
                ++lines;
            }
            EXPECT_TRUE(packedReader.IsEOF());
            // Holds because the built-in list ends with a line feed; an unterminated last line
            // would be read as one line more than there are line feeds.
            EXPECT_EQ(lines, c.data.count('\n'));
        }
    }
}

TEST(SzddExpanderTest, Vectors) {
    // Eight signature bytes and the mode 'A'. The literal is split because a hex escape takes
    // every hex digit that follows, so "\x33A" would be one escape. Lengths are given explicitly
    // because the data holds zero bytes.
    const QByteArray header("SZDD\x88\xf0\x27\x33"
                            "A",
                            9);
    // After the header come one byte, the expanded size in four little-endian bytes, then groups
    // of a flag byte and up to eight items, lowest bit first: 1 is a literal, 0 a two-byte
    // reference. In "back reference", 0xbf means six literals, a reference, a literal. The
    // reference f0 f9 gives position 0xff0 = 4,080 and length 9 + 3 = 12. Only six bytes are there
    // yet, so the copy must go byte by byte and read what it has just written.
    struct Case {
        const char* name;
        QByteArray data;
        QByteArray expanded;
    } cases[] = {
        {"empty", header + QByteArray("\0\0\0\0\0", 5), QByteArray()},
        {"one literal", header + QByteArray("\0\1\0\0\0\x01x", 7), QByteArray("x")},
        // a back reference of 12 bytes to where the first byte went (4,080)
        {"back reference", header + QByteArray("\0\x18\0\0\0\xbfhello \xf0\xf9w\x1forld\n", 21),
         QByteArray("hello hello hello world\n")},
        // a reference into the blanks the window starts with
        {"initial blanks", header + QByteArray("\0\x05\0\0\0\x00\x00\x02", 8), QByteArray("     ")},
        // the declared size ends the data even when more bytes follow
        {"declared size",
         header + QByteArray("\0\x02\0\0\0\x0f"
                             "abcd",
                             9),
         QByteArray("ab")},
    };
    for (const auto& c : cases) {
        QByteArray out;
        QString error;
        EXPECT_TRUE(SzddExpander::Expand(c.data, &out, &error)) << c.name;
        EXPECT_EQ(out, c.expanded) << c.name;
    }
    QByteArray out;
    QString error;
    EXPECT_FALSE(SzddExpander::Expand(QByteArray("plain text"), &out, &error));
}

TEST_F(SzddAgainstMsTools, DamagedFilesAreRefused) {
    const QString plain = home.file(QStringLiteral("data.txt"));
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "line " + QByteArray::number(i) + "\n";
    writeFile(plain, text);
    runTool(QStringLiteral("mscompress"), {plain});
    const QByteArray compressed = readFile(plain + u'_');
    QByteArray out;
    QString error;
    // The header takes 14 bytes: signature 0 to 7, mode at 8, size at 10 to 13. Byte 13 is the
    // highest of the size, so 0x7f there turns 1,690 bytes into more than two thousand million.
    struct Case {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"cut short", compressed.left(compressed.size() / 2)},
        {"header only", compressed.left(14)},
        {"header cut", compressed.left(10)},
        {"unknown mode", QByteArray(compressed).replace(8, 1, "B")},
        {"size beyond the data", QByteArray(compressed).replace(13, 1, "\x7f")},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(SzddExpander::Expand(c.data, &out, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty());
        // The reader reports the damage and has no line, rather than reading the raw bytes.
        writeFile(home.file(QStringLiteral("bad.tx_")), c.data);
        clsReadData reader;
        reader.Initialize(home.file(QStringLiteral("bad.tx_")), {QStringLiteral("A")});
        // Data no longer recognised as compressed may be read as plain text, so no result is
        // demanded for it.
        if (SzddExpander::IsCompressed(c.data)) {
            EXPECT_TRUE(reader.IsEOF()) << c.name;
            EXPECT_FALSE(reader.LastError().isEmpty()) << c.name;
        }
    }
}

class ReadDataTest : public testing::Test {
protected:
    // Each call overwrites the same file, so a test can have only one input at a time.
    QString file(const QByteArray& data) {
        const QString path = home.file(QStringLiteral("data.txt"));
        writeFile(path, data);
        return path;
    }
    TempHome home;
    const QStringList names{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
};

// Reads from the current line and leaves the reader at its end. The separator keeps empty fields
// visible: a line "1" with three names becomes "1||".
QStringList allLines(clsReadData& r, const QStringList& names) {
    QStringList lines;
    while (!r.IsEOF()) {
        QStringList fields;
        for (const auto& n : names)
            fields << r.Value(n);
        lines << fields.join(u'|');
        r.MoveNext();
    }
    return lines;
}

TEST_F(ReadDataTest, LinesAndFieldsByColumnName) {
    struct Case {
        const char* name;
        QByteArray data;
        QStringList lines;
    } cases[] = {
        {"plain", "1\tx\ty\n2\tz\tw\n", {"1|x|y", "2|z|w"}},
        {"two tabs give an empty field", "1\t\ty\n", {"1||y"}},
        {"blanks trimmed, carriage return kept", " 1 \t x \ty\r\n", {"1|x|y\r"}},
        {"missing fields are empty", "1\n", {"1||"}},
        {"an empty line keeps the previous fields",
         "1\tx\ty\n\n2\tz\tw\n",
         {"1|x|y", "1|x|y", "2|z|w"}},
        {"Windows-1252 text", "1\tZ\xfcrich\t\x80\n", {"1|Zürich|€"}},
        // A last line without its line feed is read too, so no list entry is lost.
        {"last line without line feed", "1\tx\ty\n2\tz\tw", {"1|x|y", "2|z|w"}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        clsReadData r;
        r.Initialize(file(c.data), names);
        EXPECT_EQ(allLines(r, names), c.lines) << c.name;
        // An empty file is no error: it ends at once but, unlike a missing one, leaves no message.
        EXPECT_TRUE(r.LastError().isEmpty()) << c.name;
    }
}

TEST_F(ReadDataTest, NamesCaseInsensitiveUnknownNamesEmpty) {
    clsReadData r;
    r.Initialize(file("1\tx\ty\n"), names);
    EXPECT_EQ(r.Value(QStringLiteral("b")), QStringLiteral("x"));
    EXPECT_EQ(r.Value(QStringLiteral("D")), QString());
}

TEST_F(ReadDataTest, AfterTheEndTheLastLineStaysAndResetStartsAgain) {
    clsReadData r;
    r.Initialize(file("1\tx\n2\ty\n"), names);
    r.MoveNext();
    r.MoveNext();
    EXPECT_TRUE(r.IsEOF());
    EXPECT_EQ(r.Value(QStringLiteral("A")), QStringLiteral("2"));
    r.MoveNext(); // stays at the end
    EXPECT_TRUE(r.IsEOF());
    r.Reset();
    EXPECT_FALSE(r.IsEOF());
    EXPECT_EQ(r.Value(QStringLiteral("A")), QStringLiteral("1"));
}

TEST_F(ReadDataTest, AFileThatCannotBeReadEndsAtOnceWithItsReason) {
    clsReadData r;
    r.Initialize(home.file(QStringLiteral("missing.txt")), names);
    EXPECT_TRUE(r.IsEOF());
    EXPECT_FALSE(r.LastError().isEmpty());
    EXPECT_EQ(r.Value(QStringLiteral("A")), QString());
    // Starting again must not make an unread file look as if it had a line.
    r.Reset();
    EXPECT_TRUE(r.IsEOF());
}

TEST(UserDataTest, BuiltInListsAndTemporaryFiles) {
    EXPECT_FALSE(MQLFile::LoadUserData(68).isEmpty());
    EXPECT_FALSE(MQLFile::LoadUserData(69).isEmpty());
    EXPECT_THROW(MQLFile::LoadUserData(70), std::exception);

    QString a, b;
    // The caller gets an open descriptor and the name, and has to close the one and remove the
    // other.
    const int fa = MQLFile::NewTempFile(&a);
    const int fb = MQLFile::NewTempFile(&b);
    ASSERT_GE(fa, 0);
    ASSERT_GE(fb, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith(u"QL"));
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_EQ(QFileInfo(a).size(), 0);
    // With this flag, a program started through exec does not inherit the descriptor.
    EXPECT_EQ(::fcntl(fa, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    ::close(fa);
    ::close(fb);
    QFile::remove(a);
    QFile::remove(b);

    const QString folder = MQLFile::NewTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(u"QL"));
    struct stat st {};
    // lstat does not follow links, so a symbolic link to a folder would fail the check below.
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask includes the set-id and sticky bits, so the mode must be exactly owner-only access.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_TRUE(QDir(folder).removeRecursively());
}

} // namespace
