/*
 * Holds the session's values in one static struct and gives access to them through free functions.
 * A getter returns a copy of its field and a setter overwrites it at once, with no check of the
 * value and no notice to readers. Code that has already fetched a value therefore keeps the old
 * one until it asks again. The database and plug-in objects are held as bare pointers, so whoever
 * owns them must set them and clear them again before the objects go.
 */
#include "modGlobal.h"

namespace {

// The initialisers are the start state itself: ResetSession copies a fresh instance over the live
// one, so a new field needs its default here and nothing more.
struct SessionState {
    long currentUserId = 0;
    bool currentUserIsAdministrator = false;
    long currentClientId = 0;
    QString currentClientName;
    QString currentClientDescription;
    long clientCount = 0;
    bool clientSelectionDue = false;
    bool remindPaymentsEnabled = false;
    long remindPaymentDays = 0;
    bool processEventsEnabled = false;
    bool splashLoaded = false;
    bool moneyAvailable = false;
    int16_t lastNewDebitorKind = 1;
    clsDatabase* database = nullptr;
    COrvexa* orvexa = nullptr;
};

// Built at the first call, so even code that runs during static initialisation of another module
// finds a complete state.
SessionState& state() {
    static SessionState s;
    return s;
}

} // namespace

namespace modGlobal {

long CurrentUserId() {
    return state().currentUserId;
}
void SetCurrentUserId(long vlngUserId) {
    state().currentUserId = vlngUserId;
}
bool CurrentUserIsAdministrator() {
    return state().currentUserIsAdministrator;
}
void SetCurrentUserIsAdministrator(bool vblnAdministrator) {
    state().currentUserIsAdministrator = vblnAdministrator;
}
long CurrentClientId() {
    return state().currentClientId;
}
QString CurrentClientName() {
    return state().currentClientName;
}
// Leaves the description alone; a change of client needs SetCurrentClientDescription as well, or
// the previous client's text stays.
void SetCurrentClient(long vlngClientId, const QString& vstrClientName) {
    state().currentClientId = vlngClientId;
    state().currentClientName = vstrClientName;
}
QString CurrentClientDescription() {
    return state().currentClientDescription;
}
void SetCurrentClientDescription(const QString& vstrDescription) {
    state().currentClientDescription = vstrDescription;
}
long ClientCount() {
    return state().clientCount;
}
void SetClientCount(long vlngCount) {
    state().clientCount = vlngCount;
}
bool ClientSelectionDue() {
    return state().clientSelectionDue;
}
void SetClientSelectionDue(bool vblnDue) {
    state().clientSelectionDue = vblnDue;
}
bool RemindPaymentsEnabled() {
    return state().remindPaymentsEnabled;
}
void SetRemindPaymentsEnabled(bool vblnEnabled) {
    state().remindPaymentsEnabled = vblnEnabled;
}
long RemindPaymentDays() {
    return state().remindPaymentDays;
}
void SetRemindPaymentDays(long vlngDays) {
    state().remindPaymentDays = vlngDays;
}
bool ProcessEventsEnabled() {
    return state().processEventsEnabled;
}
void SetProcessEventsEnabled(bool vblnEnabled) {
    state().processEventsEnabled = vblnEnabled;
}
bool SplashLoaded() {
    return state().splashLoaded;
}
void SetSplashLoaded(bool vblnLoaded) {
    state().splashLoaded = vblnLoaded;
}
bool MoneyAvailable() {
    return state().moneyAvailable;
}
void SetMoneyAvailable(bool vblnAvailable) {
    state().moneyAvailable = vblnAvailable;
}
int16_t LastNewDebitorKind() {
    return state().lastNewDebitorKind;
}
void SetLastNewDebitorKind(int16_t vintKind) {
    state().lastNewDebitorKind = vintKind;
}
clsDatabase* Database() {
    return state().database;
}
void SetDatabase(clsDatabase* vdbDatabase) {
    state().database = vdbDatabase;
}
COrvexa* Orvexa() {
    return state().orvexa;
}
void SetOrvexa(COrvexa* vobjOrvexa) {
    state().orvexa = vobjOrvexa;
}
void ResetSession() {
    // Both pointers become nullptr here without a delete.
    state() = SessionState();
}

} // namespace modGlobal
