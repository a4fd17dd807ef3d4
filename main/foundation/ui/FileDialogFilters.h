#pragma once

#include <QString>
#include <QStringList>

// The program's file-type texts come as "Description|pattern;pattern|..." pairs. As name
// filters for QFileDialog each pair becomes "Description (pattern pattern)"; a description that
// already ends with its patterns in brackets is taken as it stands.
QStringList FileDialogNameFilters(const QString& pairs);
