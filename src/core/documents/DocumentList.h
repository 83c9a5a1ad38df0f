#pragma once

#include <QDate>
#include <QString>

namespace clgl {

// One row of a list of saved documents (plans, site records, issue lists): one document.
struct PlanSummary {
    QString code;
    QString name;
    QDate ondate;
    QString note;
    QString author; // bzr of a budget, jhr of a purchase plan, …
    QString czy;
};

// The query options of such a list.
struct PlanListQuery {
    enum class Kind { ByCode, ByName, ByAuthor, ByDate, All };
    Kind kind = Kind::All;
    QString text; // ByCode, ByName, ByAuthor: contained in the column
    QDate date;   // ByDate
};

} // namespace clgl
