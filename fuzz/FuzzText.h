#pragma once
// What the fuzz targets ask of every text a reader would store: no control character (C0, DEL,
// C1), told by Qt's own character categories rather than by the readers' rule.

#include <QString>

namespace fuzztext {

inline bool holdsControl(QStringView text) {
    for (QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

} // namespace fuzztext
