/*
 * Splits an annotated SQL text into entries in one pass: a "-- @@" header opens an entry, and the
 * lines after it fill that entry until the next header or a plain comment behind its statement.
 */
#include "JetCorpus.h"

QList<CorpusEntry> parseCorpus(const QString& text) {
    QList<CorpusEntry> entries;
    CorpusEntry* current = nullptr;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i);
        if (line.startsWith(u"-- @@")) {
            entries.append(CorpusEntry());
            // The pointer into the list is good until the next append, which sets it anew at once.
            current = &entries.last();
            current->line = i + 1;
            for (const QString& tag : line.mid(5).split(u' ', Qt::SkipEmptyParts)) {
                const qsizetype eq = tag.indexOf(u'=');
                if (eq > 0)
                    current->values.insert(tag.left(eq), tag.mid(eq + 1));
                else
                    current->flags.append(tag);
            }
            continue;
        }
        if (!current)
            continue;
        if (line.startsWith(u"--")) {
            const QString body = line.mid(2).trimmed();
            // Tested first, so that a check line behind the statement is still taken and does not
            // end the entry.
            if (body.startsWith(u"check:"))
                current->checkSql = body.mid(6).trimmed();
            else if (current->sql.isEmpty() && current->comment.isEmpty())
                current->comment = body;
            else if (!current->sql.isEmpty())
                current = nullptr; // a section banner after the statement
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        if (!current->sql.isEmpty())
            current->sql += u'\n';
        current->sql += line;
    }
    return entries;
}
