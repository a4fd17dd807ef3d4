#pragma once
// What a bank may send where credit data are asked for, for the rows of every connector that
// downloads them, and the words the connectors answer with (in English).

#include "HttpsTestServer.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <utility>

namespace creditreplies {

// The body under exactly this Content-Type; none when type is empty.
inline ScriptedReply labelled(const QByteArray& body, const QByteArray& type) {
    ScriptedReply reply = ScriptedReply::text(body);
    reply.headers.clear();
    if (!type.isEmpty())
        reply.headers.append({"Content-Type", type});
    return reply;
}

// A credit file whose total record (its last record) counts one credit more than it closes.
inline QByteArray miscounted(const QByteArray& credits) {
    const qsizetype total = credits.lastIndexOf("\r\n99", credits.size() - 3) + 2;
    const char last = credits.at(total + 62);
    return QByteArray(credits).replace(total + 62, 1, QByteArray(1, char(last + 1)));
}

// The connector's words for bytes that are no credit file at all (followed by the page).
inline QString noFile() {
    return QStringLiteral("What the bank sent is no PSR file; it was not saved, and an earlier "
                          "file stays as it was.");
}

// The connector's words for a credit file whose record does not read or does not agree.
inline QString notWhole(int record) {
    return QStringLiteral("What the bank sent is no whole PSR file: record %1 is no valid PSR "
                          "record or does not agree with its total record. It was not saved, and "
                          "an earlier file stays as it was.")
        .arg(record);
}

// One row of a download: what the bank sends and what the user is told after the outcome's
// words; empty: the credits are saved.
struct Row {
    QString name;
    ScriptedReply reply;
    QString said;
    int credits = -1; // a saved row: the credits its file reads as (-1: not looked at)
};

// The rows every connector meets alike, for a file of three credits (ending in CR LF): nothing
// at all, a total record that disagrees (record 4), the last record without its line end and
// an end-of-file mark after it, what may follow that mark (bytes, a further group, NUL or zero
// filler; saved as it came, read up to the mark), and the credits under labels that must not
// matter. A row that is saved is saved as its reply's body. further: a whole credit file that
// a bank might append after the mark.
inline QList<Row> fileRows(const QByteArray& credits, const QByteArray& further) {
    const QByteArray marked = credits.chopped(2) + '\x1a';
    QList<Row> rows{
        {QStringLiteral("an empty reply"), labelled({}, "text/plain"), noFile()},
        {QStringLiteral("a total record that disagrees"),
         labelled(miscounted(credits), "text/plain"), notWhole(4)},
        {QStringLiteral("an end-of-file mark after the last record"),
         labelled(marked, "text/plain"), QString(), 3},
        {QStringLiteral("bytes after the end-of-file mark"),
         labelled(marked + "\r\n99", "application/octet-stream"), QString(), 3},
        {QStringLiteral("a further group after a line with the end-of-file mark"),
         labelled(credits + "\x1a\r\n" + further, "text/plain"), QString(), 3},
        {QStringLiteral("NUL filler after the end-of-file mark"),
         labelled(credits + '\x1a' + QByteArray(509, '\0'), "application/octet-stream"), QString(),
         3},
        {QStringLiteral("NUL filler straight after the last record's mark"),
         labelled(marked + QByteArray(511, '\0'), "application/octet-stream"), QString(), 3},
        {QStringLiteral("zero filler after the end-of-file mark"),
         labelled(credits + '\x1a' + QByteArray(509, '0'), "text/plain"), QString(), 3},
        {QStringLiteral("zero filler straight after the last record's mark"),
         labelled(marked + QByteArray(511, '0'), "text/plain"), QString(), 3},
        {QStringLiteral("blanks after the end-of-file mark"),
         labelled(credits + '\x1a' + QByteArray(509, ' '), "text/plain"), QString(), 3},
    };
    for (const char* type : {"text/plain; charset=utf-16", "", "text/plain; charset=utf-8",
                             "application/octet-stream"})
        rows.append({QStringLiteral("credits labelled \"%1\"").arg(QString::fromLatin1(type)),
                     labelled(credits, type), QString()});
    return rows;
}

// The note under the beginning of a page too long for a message box.
inline QString pageCut() {
    return QStringLiteral("(Only the beginning of what the bank sent is shown.)");
}

// Pages far longer than a message box shows, as a bank's error page or a wrong address may
// send them: 5 MB in one line, and 100,000 short lines.
inline QList<std::pair<QString, QByteArray>> longPages() {
    QByteArray oneLine = "<html><body><p>Wartungsarbeiten ";
    while (oneLine.size() < 5 * 1024 * 1024)
        oneLine += "Bitte versuchen Sie es sp\xE4ter. ";
    QByteArray lines = "<html><body>\r\n";
    for (int i = 0; i < 100000; ++i)
        lines += "<p>Zeile " + QByteArray::number(i) + "</p>\r\n";
    return {{QStringLiteral("5 MB in one line"), oneLine + "</p></body></html>"},
            {QStringLiteral("100,000 lines"), lines + "</body></html>"}};
}

// A long page is told by its beginning (start: the words before it and the page's first
// characters), marked as cut, in a message a box can show: a few thousand characters and a few
// dozen lines at most.
inline void expectPageBeginning(const QString& message, const QString& start) {
    EXPECT_TRUE(message.startsWith(start)) << message.left(400).toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\r\n\r\n") + pageCut()))
        << message.right(400).toStdString();
    EXPECT_LT(message.size(), 3000);
    EXPECT_LT(message.count(u'\n'), 45);
}

// The earlier file a download must leave as it is or replace whole.
inline bool writeEarlier(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

} // namespace creditreplies
