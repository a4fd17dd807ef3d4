/*
 * Keeps the session's database pointer and its client and user ids in variables private to this
 * file; setDatabase only replaces the pointer, so ownership stays with the caller.
 */
#include "PaymentSession.h"

namespace {
clsDatabase* g_database = nullptr;
long g_currentClientId = 0;
long g_currentUserId = 0;
} // namespace

namespace PaymentSession {

clsDatabase* database() {
    return g_database;
}
void setDatabase(clsDatabase* db) {
    g_database = db;
}
long currentClientId() {
    return g_currentClientId;
}
void setCurrentClientId(long clientId) {
    g_currentClientId = clientId;
}
long currentUserId() {
    return g_currentUserId;
}
void setCurrentUserId(long userId) {
    g_currentUserId = userId;
}

} // namespace PaymentSession
