#pragma once
// The client's placeholder contract of a postal contract type: the contract of the postal
// debit accounts that belong to no real contract of that type.

#include <QString>

class CorvexaBase;

namespace citronia::MGlobal {

// The placeholder's CON_Id, created when the client has none; -1 when it can be neither
// found nor created.
qint32 GetOrCreateCitroniaContract(const CorvexaBase& owner, const QString& vstrType);
qint32 CreateCitroniaContract(const CorvexaBase& owner, const QString& vstrType);

} // namespace citronia::MGlobal
