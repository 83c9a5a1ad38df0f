#pragma once

#include <QString>
#include <QVariant>

#include <vector>

namespace clgl {

using namespace Qt::StringLiterals;

// The two virtual roots of every category tree: "所有材料" stands for parent -1, "补充材料" for -2.
inline const QString kRootCategory = u"-1"_s;
inline const QString kSupplementCategory = u"-2"_s;
inline const QString kAllMaterialsText = u"所有材料"_s;
inline const QString kSupplementText = u"补充材料"_s;

// A category of the tree: its id and name.
struct CategoryNode {
    QString id;
    QString name;
};

// Which materials the picker lists.
enum class PickMode {
    Catalogue, // the whole catalogue of the open project's template
    InStock,   // materials with stock in the open project and warehouse
    Issued,    // materials issued there
};

// One material as the picker lists it.
struct PickerRow {
    QString name;
    QString spec;
    QString unit;
    QString hsdw;
    QVariant hsxs;
    QString id;
    QVariant price;
    QString pid;
    QVariant quantity;         // stock (InStock) or issued quantity (Issued); null in catalogue mode
    bool mainMaterial = false; // the composite of a mix ratio of the open project and warehouse
};

// What a pick hands back to the calling window: trimmed texts; an empty name means nothing was picked.
struct PickedMaterial {
    QString name;
    QString spec;
    QString unit;
    QString id;
    QString pid;
    QString price;
    QString hsdw; // conversion unit and factor, for the document windows that need them
    QString hsxs;
    bool isEmpty() const { return name.isEmpty(); }
};

} // namespace clgl
