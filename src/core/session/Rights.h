#pragma once

#include <QString>

namespace clgl {

using namespace Qt::StringLiterals;

struct Session;

// The permission check every service that changes data runs first: the account type's right
// ("new", "edit", "zf", "del" or "xs") on a command key. Refused (0) when the type or key is empty,
// when the type has no shown row for the key or when the right is 0; then "对不起!您没有这个操作权限"
// has been shown. Returns the right's value. The system administrator (type 0) holds every right on a
// command for which it has no row.
int checkqx(Session& s, const QString& commandKey, const QString& right);
// The same check without telling the operator.
int rightValue(Session& s, const QString& commandKey, const QString& right);

// Whether the operator's account type is limited to the projects it is assigned to.
bool limitedToOwnProjects(Session& s);
// Whether the signed-in operator may open the project (account types limited to their own projects).
bool projectInScope(Session& s, int xmid);
// Whether the operator may read through this window in the open project: a project is open, the
// operator may open it and the account type may see the window. A refusal has been told.
bool mayQuery(Session& s, const QString& commandKey);

inline const QString kNoRightMessage = u"对不起!您没有这个操作权限"_s;

} // namespace clgl
