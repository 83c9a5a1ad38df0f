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

inline const QString kNoRightMessage = u"对不起!您没有这个操作权限"_s;

} // namespace clgl
