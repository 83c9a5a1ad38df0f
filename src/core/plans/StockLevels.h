#pragma once

#include <QString>
#include <QVariant>

#include <vector>

namespace clgl {

using namespace Qt::StringLiterals;

struct Session;

inline const QString kStockLevelKey = u"mifjh"_s;

// One row of the stock-level plan (`cljh`) of the open project and warehouse.
struct PlanLevels {
    QString clid;
    QString clmc;
    QString spec;
    QString unit;
    QVariant zdyj; // 最高预警; NULL or 0 or less = none
    QVariant zxyj; // 最低预警
    QVariant jhyj; // 计划预警
};

// The three levels, each a fixed column of `cljh`.
enum class LevelColumn { Max, Min, Planned };
QString levelColumnName(LevelColumn c); // zdyj, zxyj, jhyj

// The plan rows of the open project and warehouse whose name contains the text (all for an empty text).
std::vector<PlanLevels> stockLevels(Session& s, const QString& nameText = {});

// Stores a plan row without levels for a picked material (right `mifjh`/"new"); refused with
// "该材料已经设置了预警计划" when the material has one, and when it is not in the project's template.
bool addStockLevel(Session& s, const QString& clid);

// Sets one level of a material's row (right `mifjh`/"edit"): only that column of that row is written;
// an empty text clears the level. A text that is not a plain number is refused with a message.
bool setStockLevel(Session& s, const QString& clid, LevelColumn column, const QString& text);

// Deletes a material's row (right "del", after "确定要删除该材料的预警计划吗?").
bool deleteStockLevel(Session& s, const QString& clid);

} // namespace clgl
