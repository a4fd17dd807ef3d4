#pragma once
// The session values the payment helpers read: the program's database object, the current
// client and the logged-in user. The start-up and the client choice set them; until the
// program-wide session module takes their place, they live here.

class clsDatabase;

namespace PaymentSession {

// nullptr until the program has opened its database.
clsDatabase* database();
void setDatabase(clsDatabase* db);

// CLI_Id of the current client; 0 when none is chosen.
long currentClientId();
void setCurrentClientId(long clientId);

// USR_Id of the logged-in user; 0 without user management.
long currentUserId();
void setCurrentUserId(long userId);

} // namespace PaymentSession
