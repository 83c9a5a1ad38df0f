#pragma once

#include <QString>

namespace clgl {

using namespace Qt::StringLiterals;

struct Session;

// Command keys of the analysis windows.
namespace keys {
inline const QString kStockQuery = u"mifckc"_s; // also the material ledger, opened from it
inline const QString kStocktaking = u"mifpd"_s;
inline const QString kUsage = u"mifclsy"_s;
inline const QString kAdminQuery = u"mifzcx"_s;
inline const QString kSupplyDetails = u"mifdz"_s;
inline const QString kDebts = u"mifqk"_s;
} // namespace keys

// Whether the operator may read through this window in the open project: a project is open, the
// operator may open it and the account type may see the window. A refusal has been told.
bool mayQuery(Session& s, const QString& commandKey);

} // namespace clgl
