// The one rule for the bytes of a file's text that are no character, over every byte value and
// every place in the blocks the search tests whole.

#include "FileText.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

TEST(FileText, EveryByteThatReadsAsAControlCharacterIsFoundWhereverItStands) {
    for (int code = 0; code < 256; ++code) {
        // What Windows-1252 makes of the byte, told by Qt's categories.
        const QString read = FileText::FromWindows1252(QByteArray(1, char(code)));
        ASSERT_EQ(read.size(), 1);
        const bool control = read.at(0).category() == QChar::Other_Control;
        EXPECT_EQ(FileText::IsControlByte(uint8_t(code)), control) << code;
        for (int at : {0, 1, 31, 32, 33, 63, 64, 70}) {
            QByteArray text(71, 'A');
            text[at] = char(code);
            EXPECT_EQ(FileText::FindControlByte(text), control ? at : -1)
                << "code " << code << " at " << at;
        }
    }
    // The first of several, in a later block than a harmless byte of 0x80-0x9F.
    QByteArray text(100, ' ');
    text[10] = char(0x80);
    text[50] = char(0x9D);
    text[60] = '\0';
    EXPECT_EQ(FileText::FindControlByte(text), 50);
    EXPECT_EQ(FileText::FindControlByte(QByteArray()), -1);
}

TEST(FileText, TextIsReadAsWindows1252) {
    EXPECT_EQ(FileText::FromWindows1252(QByteArray("\x80\x8A\x9F\xA0\xE9", 5)),
              QStringLiteral("\u20AC\u0160\u0178\u00A0\u00E9"));
}

} // namespace
