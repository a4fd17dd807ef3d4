#pragma once
// Reads produced PDF files back with poppler's command-line tools, a reader independent of
// the renderer.

#include <QString>

// The text of the file (or of pages first..last, 1-based) in physical layout.
QString pdfText(const QString& path, int firstPage = 0, int lastPage = 0);
// The page count that pdfinfo reports; -1 when it cannot read the file.
int pdfPageCount(const QString& path);
