/*
 * Derives the layout names from the JSON files compiled in as Qt resources.
 */
#include "ReportLayouts.h"

#include <QDir>

QStringList reportLayoutNames() {
    QStringList names;
    for (const QString& file :
         QDir(QStringLiteral(":/reports")).entryList({QStringLiteral("*.json")}))
        names.append(file.chopped(5));
    return names;
}
