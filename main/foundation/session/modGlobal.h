#pragma once
// The program-wide session state: who is logged in, which client is current, a few start-up
// flags and the one database object of the program. Free of widgets, so every library of the
// program can read it. The shell owns the database object; this module only points to it.

#include <QString>
#include <cstdint>

class clsDatabase;
class COrvexa;

namespace modGlobal {

// USR_Id of the logged-in user; 0 without user management.
long CurrentUserId();
void SetCurrentUserId(long vlngUserId);
bool CurrentUserIsAdministrator();
void SetCurrentUserIsAdministrator(bool vblnAdministrator);

// CLI_Id and CLI_Name of the current client, always set together (0 and "" when none).
long CurrentClientId();
QString CurrentClientName();
void SetCurrentClient(long vlngClientId, const QString& vstrClientName);
// CLI_Description of the current client as the main window's load read it ("" when Null).
QString CurrentClientDescription();
void SetCurrentClientDescription(const QString& vstrDescription);

// The number of clients the user may work with.
long ClientCount();
void SetClientCount(long vlngCount);

bool ClientSelectionDue();
void SetClientSelectionDue(bool vblnDue);
bool RemindPaymentsEnabled();
void SetRemindPaymentsEnabled(bool vblnEnabled);
long RemindPaymentDays();
void SetRemindPaymentDays(long vlngDays);
bool ProcessEventsEnabled();
void SetProcessEventsEnabled(bool vblnEnabled);
bool SplashLoaded();
void SetSplashLoaded(bool vblnLoaded);
bool MoneyAvailable();
void SetMoneyAvailable(bool vblnAvailable);
// Kind of a new debit account: 1 bank, 2 postal.
int16_t LastNewDebitorKind();
void SetLastNewDebitorKind(int16_t vintKind);

// The program's database object; nullptr until the shell has opened it.
clsDatabase* Database();
void SetDatabase(clsDatabase* vdbDatabase);

// The one plug-in host; nullptr outside the main window's life. Callers skip every plug-in
// step without it. The main window owns it; this module only points to it.
COrvexa* Orvexa();
void SetOrvexa(COrvexa* vobjOrvexa);

// Every value back to its start state (for the start-up and for tests).
void ResetSession();

} // namespace modGlobal
