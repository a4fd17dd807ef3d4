#pragma once
// What a connector saved, read back by the program's own credit file reader.

#include "V11File.h"

#include <QByteArray>

namespace creditreplies {

// How many credits (total records not counted) a saved file reads as by the program's own
// reader; -1 when it does not read.
inline int creditsRead(const QByteArray& bytes) {
    V11File file;
    if (!file.Read(bytes))
        return -1;
    int n = 0;
    for (const V11Record& record : file.Records())
        n += record.total ? 0 : 1;
    return n;
}

} // namespace creditreplies
