#pragma once
// The database objects that cross the boundary between the program and a bank-connector
// plug-in, as meta types: the open workspace handed to Initialize and the recordset that
// AccountTotals fills. Both sides include this header, so the types meet under one name.
// A plug-in that only passes them on needs no more than the forward declarations.

#include <QMetaType>
#include <memory>

class JetWorkspace;
class JetRecordset;

Q_DECLARE_METATYPE(std::shared_ptr<JetWorkspace>)
Q_DECLARE_METATYPE(std::shared_ptr<JetRecordset>)
