#include "JetSqlFunctions.h"

#include <sqlite3.h>

void registerJetFunctions(sqlite3*) {}
int jetCompareText(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive); }
bool jetLike(QStringView, QStringView) { return false; }
