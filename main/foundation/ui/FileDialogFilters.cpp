/*
 * Walks the split text two parts at a time and rebuilds each pair with its patterns in brackets.
 */
#include "FileDialogFilters.h"

QStringList FileDialogNameFilters(const QString& pairs) {
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    // A last part without a partner is dropped; empty input gives no filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString listed = QStringLiteral(" (") + parts[i + 1] + u')';
        QString shown = listed;
        shown.replace(u';', u' ');
        QString description = parts[i];
        if (description.endsWith(listed))
            description.chop(listed.size());
        else if (description.endsWith(shown))
            description.chop(shown.size());
        filters << description + shown;
    }
    return filters;
}
