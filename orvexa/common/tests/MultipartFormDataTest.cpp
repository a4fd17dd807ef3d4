/*
 * Checks the body built for an upload form, down to its line ends. A test gives the form a source
 * of random numbers, adds fields, calls Encode and after that reads Boundary() and Data(); Encode
 * answers 0 when it has a body. scripted replaces chance with chosen texts, so the boundary is
 * known beforehand and a clash with a value can be forced.
 */
#include "CMultipart_FormData.h"

#include "AppError.h"

#include <gtest/gtest.h>

namespace {

// Draws the characters of the given texts in turn (each char → its index among the 62).
CMultipart_FormData::Random scripted(QStringList boundaries) {
    // The result lies in the middle of the character's share: C has index 2 and gives 2.5 / 62, so
    // multiplying by 62 and cutting off the fraction leads back to 2. The texts must not be empty
    // and must keep to this alphabet.
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    // Copies of the returned function share this position, so handing it on does not restart the
    // text. It wraps round at the end: with one text of 24 characters, each run of 24 draws gives
    // the same boundary.
    auto state = std::make_shared<std::pair<QString, qsizetype>>(boundaries.join(QString()), 0);
    return [state] {
        const QChar c = state->first.at(state->second++ % state->first.size());
        return (alphabet.indexOf(c) + 0.5) / 62.0;
    };
}

const QString kB1 = QStringLiteral("Abc123Xyz789Abc123Xyz789");
const QString kB2 = QStringLiteral("ZZZZZZZZZZZZZZZZZZZZZZZZ");

} // namespace

TEST(MultipartFormDataTest, BodyLayoutForAFixedBoundary) {
    CMultipart_FormData form;
    form.setRandom(scripted({kB1}));
    form.Add(QStringLiteral("mode"), QStringLiteral("1"));
    form.Add(QStringLiteral("file"), QStringLiteral("01line\r\n02line"),
             QStringLiteral("C:\\DTA\\X.DTA"));
    ASSERT_EQ(form.Encode(), 0);
    const QString b = QStringLiteral("--------") + kB1;
    EXPECT_EQ(form.Boundary(), b);
    EXPECT_EQ(form.Data(),
              QStringLiteral("--") + b + QStringLiteral("\r\n") +
                  QStringLiteral("Content-Disposition: form-data; name=\"mode\"\r\n\r\n1\r\n") +
                  QStringLiteral("--") + b + QStringLiteral("\r\n") +
                  QStringLiteral("Content-Disposition: form-data; name=\"file\"; "
                                 "filename=\"C:\\DTA\\X.DTA\"\r\nContent-Type: text/plain\r\n\r\n"
                                 "01line\r\n02line\r\n") +
                  QStringLiteral("--") + b + QStringLiteral("--\r\n"));
}

TEST(MultipartFormDataTest, NoFieldsAndReset) {
    CMultipart_FormData form;
    form.setRandom(scripted({kB1}));
    form.Add(QStringLiteral("a"), QStringLiteral("1"));
    form.Reset();
    ASSERT_EQ(form.Encode(), 0);
    // The ten hyphens are two of the closing line and eight of the boundary. Reset drops the
    // fields but keeps the random source, as kB1 still comes out.
    EXPECT_EQ(form.Data(), QStringLiteral("----------") + kB1 + QStringLiteral("--\r\n"));
}

TEST(MultipartFormDataTest, TheBoundaryNeverOccursInAValue) {
    const QString b1 = QStringLiteral("--------") + kB1;
    CMultipart_FormData form;
    form.setRandom(scripted({kB1, kB2}));
    // A name holding the first boundary does not count; a value does.
    form.Add(b1, QStringLiteral("x"));
    form.Add(QStringLiteral("v"), QStringLiteral("before ") + b1 + QStringLiteral(" after"));
    // The first draw gives kB1, which the value of v contains, so a second draw is needed and
    // gives kB2.
    ASSERT_EQ(form.Encode(), 0);
    EXPECT_EQ(form.Boundary(), QStringLiteral("--------") + kB2);

    // Ten draws that all occur: no body.
    CMultipart_FormData stuck;
    stuck.setRandom(scripted({kB1}));
    stuck.Add(QStringLiteral("v"), b1);
    EXPECT_EQ(stuck.Encode(), 1);
    EXPECT_EQ(stuck.Data(), QString());

    // The real generator: two encodes, two boundaries, neither in the value.
    CMultipart_FormData real;
    real.Add(QStringLiteral("v"), QStringLiteral("--------AAAA"));
    ASSERT_EQ(real.Encode(), 0);
    const QString first = real.Boundary();
    ASSERT_EQ(real.Encode(), 0);
    EXPECT_NE(real.Boundary(), first);
    EXPECT_EQ(first.size(), 32);
    EXPECT_TRUE(first.startsWith(QStringLiteral("--------")));
}

TEST(MultipartFormDataTest, NamesThatWouldBreakThePartHeaderAreRefused) {
    CMultipart_FormData form;
    const std::pair<QString, QString> bad[] = {
        {QStringLiteral("file"), QStringLiteral("/tmp/a\"; name=\"x.dta")},
        {QStringLiteral("file"), QStringLiteral("/tmp/a\r\nContent-Type: x")},
        {QStringLiteral("fi\"le"), QString()},
        {QStringLiteral("fi\nle"), QString()},
    };
    for (const auto& [name, file] : bad) {
        try {
            form.Add(name, QStringLiteral("v"), file);
            // Without this line an accepted name would go unnoticed, as the catch block would not
            // run.
            ADD_FAILURE() << "accepted " << name.toStdString() << " " << file.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.Number, 5);
        }
    }
    // The refused fields must leave nothing behind: the form still encodes, and its body has no
    // part.
    ASSERT_EQ(form.Encode(), 0);
    EXPECT_FALSE(form.Data().contains(QStringLiteral("Content-Disposition")));
}
