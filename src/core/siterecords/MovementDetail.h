#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace clgl {

struct Session;

// One row of "材料动态明细表": an inspection line set against what the live issue lists of its project
// have issued from it.
struct MovementRow {
    QString code; // 点验单号
    QString clmc;
    QString spec;
    QString dw;
    double dj = 0;
    QDate ondate;    // 到货日期: the inspection's date
    double dhsl = 0; // 本期收入
    double dhje = 0; // 实际金额
    double rzje = 0; // 入账金额
    double zcsl = 0; // 本期支出
    double zcje = 0; // 支出金额
    double jw = 0;   // 本期结余 = round(dhsl − zcsl, 2)
};

// The inspection lines of the open project and warehouse made in the period (both days included), by
// number and line, each with its issued quantity and amount and the balance (right "xs" on `mifdtmx`).
// The rows also replace this connection's work table `dtmx`, which the report "动态明细表" prints; another
// seat's query never touches them. Nothing after a refusal or "起始日期小于截止日期".
std::optional<std::vector<MovementRow>> movementDetail(Session& s, const QDate& from, const QDate& to);

} // namespace clgl
