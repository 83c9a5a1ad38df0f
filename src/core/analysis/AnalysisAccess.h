#pragma once

#include "session/Rights.h"

#include <QString>

namespace clgl {

using namespace Qt::StringLiterals;

// Command keys of the analysis windows.
namespace keys {
inline const QString kStockQuery = u"mifckc"_s; // also the material ledger, opened from it
inline const QString kStocktaking = u"mifpd"_s;
inline const QString kUsage = u"mifclsy"_s;
inline const QString kAdminQuery = u"mifzcx"_s;
inline const QString kSupplyDetails = u"mifdz"_s;
inline const QString kDebts = u"mifqk"_s;
} // namespace keys

} // namespace clgl
