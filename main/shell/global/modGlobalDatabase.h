#pragma once
// Opening and closing of the program's database: the database object with the workspace
// credentials, the data-version check and the closing of every open recordset.

#include <QString>

namespace modGlobal {

// Creates the program's database object anew (an earlier one is released) and initialises it
// with the database and workgroup files of the machine settings. The workspace credentials
// are read from the machine setting "Database\Workspace Credentials": stored forms of 44
// hexadecimal digits separated by blanks or ';', one of which is drawn at random. Without the
// setting the workspace takes no user name and password (enough without a workgroup file).
bool InitDatabase();
// Two hexadecimal digits per character; an unreadable pair gives code 0.
QString HexToString(const QString& vstrText);
// Information box when the data version is older than "080000" (or missing).
void CheckDataVersion();
// Closes every open recordset of the database, last first; errors are passed over.
void CloseAllRecordsets();
// Releases the database object (closes database and workspace).
void ReleaseDatabase();

} // namespace modGlobal
