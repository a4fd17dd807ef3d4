#pragma once
// Expands files compressed in the SZDD format of the Windows file-expansion functions
// (LZSS with a 4,096-byte window), as made by "compress" of the Windows SDK or Debian's
// mscompress.

#include <QByteArray>
#include <QString>

class SzddExpander {
public:
    // Whether the bytes begin with the SZDD signature.
    static bool IsCompressed(const QByteArray& data);
    // The expanded bytes; false with the reason for a damaged file (an unknown mode, or data
    // that ends before the size the header declares).
    static bool Expand(const QByteArray& data, QByteArray* expanded, QString* error);
};
