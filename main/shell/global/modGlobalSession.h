#pragma once
// The session routines of modGlobal that carry the user's rights into the running program.

#include <QList>
#include <functional>

class UserRightsWindow;

namespace modGlobal {

// Menus, archive tab and status-bar panels of one work window after the current user's
// rights (every right without user management). Raises AppError when the user's row cannot
// be read or the window lacks a member; the contracts menu step ignores its own errors.
void ApplyUserRights(UserRightsWindow& rfrmWindow);

// The Visible flags of the plug-in host's institutes; ApplyUserRights enables the contracts
// menu when one is True. Until the host sets a source there are no institutes. Returns the
// previous source.
using InstituteVisibilitySource = std::function<QList<bool>()>;
InstituteVisibilitySource SetInstituteVisibilitySource(InstituteVisibilitySource source);

// Refills UserDebitors with the debit accounts of the current client that the user may use
// (every account with right 3 when vlngUserId is 0), in one transaction. On failure the
// transaction is rolled back, the message is shown and False comes back: the caller then
// shuts the program down in order.
bool RebuildUserDebitors(long vlngUserId);

// The insert statement RebuildUserDebitors runs for a user id and client.
QString UserDebitorsInsertSql(long vlngUserId, long vlngClientId);

} // namespace modGlobal
