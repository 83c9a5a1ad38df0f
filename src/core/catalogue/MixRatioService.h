#pragma once

#include "catalogue/CatalogueTypes.h"

#include <QString>

#include <optional>
#include <vector>

namespace clgl {

struct Session;

// Mix ratios of the open project and warehouse: a composite material made of fixed quantities of
// other materials. Changes check the right of "mifpb".
struct MixRatio {
    QString id;
    QString clid;
    QString clmc;
    QString spec;
    QString dw;
    QString czy;
};

struct MixComponent {
    QString clid;
    QString clmc;
    QString spec;
    QString sl; // as typed: a number greater than 0
    QString dw;
};

std::vector<MixRatio> mixRatios(Session& s);
std::vector<MixComponent> mixComponents(Session& s, const QString& ratioId);

// Whether a picked material may become a composite: not when it has a stock row here.
bool canBeComposite(Session& s, const QString& clid);

// The composite being edited: the header id is empty until the ratio is saved.
struct MixComposite {
    QString headerId;
    QString clid;
    QString clmc;
    QString spec;
    QString dw;
};

struct MixSaveResult {
    bool saved = false;
    QString headerId;
    int badLine = -1; // index into the lines of the first line without a valid quantity
};
// Saves a ratio: lines without a name or id are ignored; every other line needs a quantity greater
// than 0 and there must be two of them. An existing ratio of the composite is replaced after the
// question. One transaction.
MixSaveResult saveMixRatio(Session& s, const MixComposite& composite, const std::vector<MixComponent>& lines);
// Deletes a ratio and its lines after the question.
bool deleteMixRatio(Session& s, const QString& ratioId);

} // namespace clgl
