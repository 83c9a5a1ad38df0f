#pragma once

#include "documents/DocumentSave.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace clgl {

struct Session;

// A date typed into a cell or passed by a script: "2026-8-27" or "2026-08-27"; nothing otherwise.
std::optional<QDate> cellDate(const QString& text);

// The component of a mix material and its quantity per unit of the mix.
struct MixPart {
    QString clid;
    QString clmc;
    double ratio = 0;
};
// The mix ratios of the open project and warehouse among these materials: material id → components
// (one ratio per material: the first).
using MixRatios = QHash<QString, std::vector<MixPart>>;
MixRatios loadMixRatios(Session& s, const QStringList& clids);

} // namespace clgl
