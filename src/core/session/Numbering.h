#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace clgl {

using namespace Qt::StringLiterals;

class Database;
struct Session;

struct DocNumber {
    int seqNo = 0; // 0 = not produced (overflow)
    QString docNo; // empty for a table without a kind code
    bool ok() const { return seqNo > 0; }
};

// Two-letter kind of the documents kept in a table ("IN" for materin …); empty when it has none.
QString docKindCode(const QString& table);
// The document number from its parts: prefix + kind + yyyymmdd + four-digit sequence.
QString composeDocNo(const QString& djsb, const QString& kind, const QDate& day, int seq);

// Next document number of today for the open project and warehouse. Warns "数据溢出!" and gives
// nothing past 9999. Call it inside the save's transaction so that the number is drawn under lock.
DocNumber newdjh(Session& s, const QString& table, const QString& seqColumn = u"xh"_s,
                 const QString& dateColumn = u"djdate"_s);

// Largest value of a column plus one, as text; "1" on an empty table. Text columns compare numerically.
QString nextid(Database& db, const QString& column, const QString& table);

// True when the table has a row with this document number.
bool codeexists(Database& db, const QString& table, const QString& code);

// A new material id for the open project's template; nothing (after the warning) when the numbers
// have run out.
std::optional<QString> newclbm(Session& s);

} // namespace clgl
