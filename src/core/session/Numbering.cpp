/*
 * Draws the numbers that services store: daily document numbers per project and warehouse, plain
 * ids as the column maximum plus one, and material ids per template. Each query builds its table
 * and column names into the statement text from arguments, so checkedTable first confirms them
 * against the schema. The maxima are read without locking, so newdjh depends on the caller's
 * transaction to keep two saves from drawing the same number.
 */
#include "session/Numbering.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "session/Session.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Throws DbError for a table or listed column the schema does not know, so a name only reaches the
// SQL text once the schema has it.
const TableDef& checkedTable(const QString& table, std::initializer_list<QString> columns)
{
    const TableDef* def = findTable(table);
    if (!def)
        throw DbError(u"unknown table: "_s + table);
    for (const QString& c : columns) {
        if (!def->hasColumn(c))
            throw DbError(u"unknown column: "_s + table + u'.' + c);
    }
    return *def;
}

// False both for a non-text column and for a column the table does not have.
bool isTextColumn(const TableDef& def, const QString& column)
{
    for (const auto& c : def.columns) {
        if (c.name == column)
            return c.type == ColumnType::Text;
    }
    return false;
}
} // namespace

QString docKindCode(const QString& table)
{
    static const QHash<QString, QString> codes = {
        {u"materys"_s, u"YS"_s}, {u"matercg"_s, u"CG"_s},  {u"materin"_s, u"IN"_s}, {u"materout"_s, u"OU"_s},
        {u"materre"_s, u"RE"_s}, {u"materdy"_s, u"DY"_s},  {u"materfl"_s, u"FL"_s}, {u"dljlgc"_s, u"GC"_s},
        {u"dljl"_s, u"DL"_s},    {u"materall"_s, u"AL"_s}, {u"materth"_s, u"TH"_s}, {u"materio"_s, u"IO"_s},
        {u"materle"_s, u"LE"_s},
    };
    // The table name is lowered before lookup; a table without a code gives an empty string.
    return codes.value(table.toLower());
}

QString composeDocNo(const QString& djsb, const QString& kind, const QDate& day, int seq)
{
    // The sequence is zero-padded to four digits, so seq 7 becomes "0007" after the eight date
    // digits.
    return djsb + kind + day.toString(u"yyyyMMdd"_s) + u"%1"_s.arg(seq, 4, 10, QLatin1Char('0'));
}

DocNumber newdjh(Session& s, const QString& table, const QString& seqColumn, const QString& dateColumn)
{
    checkedTable(table, {seqColumn, dateColumn, u"ssgc"_s, u"ssck"_s});
    const QDate today = s.clock.today();
    const QVariant max = s.db.scalar(
        u"SELECT max(%1) FROM %2 WHERE %3 = :d AND ssgc = :g AND ssck = :k"_s.arg(seqColumn, table, dateColumn),
        {{u"d"_s, s.db.dialect().dateValue(today)}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
    DocNumber n;
    // The maximum is taken per date value, project and warehouse, so the first document of each
    // day gets 1.
    const int seq = max.isNull() ? 1 : max.toInt() + 1;
    // On overflow the returned DocNumber keeps seqNo 0, so ok() is false and docNo is empty.
    if (seq > 9999) {
        s.prompt.warn(u"数据溢出!"_s, u"青杉软件"_s);
        return n;
    }
    n.seqNo = seq;
    const QString kind = docKindCode(table);
    // A table without a kind code still gets a sequence number, but its docNo stays empty.
    if (!kind.isEmpty())
        n.docNo = composeDocNo(s.project.djsb, kind, today, seq);
    return n;
}

QString nextid(Database& db, const QString& column, const QString& table)
{
    const TableDef& def = checkedTable(table, {column});
    // Converting a text column to integers makes "10" rank above "9"; compared as text, the
    // maximum would be "9".
    const QString expr = isTextColumn(def, column) ? db.dialect().textAsInteger(column) : column;
    const QVariant max = db.scalar(u"SELECT max(%1) FROM %2"_s.arg(expr, table));
    // An empty table gives a NULL maximum and so "1"; a maximum of 41 gives "42".
    if (max.isNull() || max.toString().isEmpty())
        return u"1"_s;
    return QString::number(max.toLongLong() + 1);
}

bool codeexists(Database& db, const QString& table, const QString& code)
{
    checkedTable(table, {u"code"_s});
    return db.row(u"SELECT code FROM %1 WHERE code = :c"_s.arg(table), {{u"c"_s, code}}).has_value();
}

std::optional<QString> newclbm(Session& s)
{
    const Dialect& dl = s.db.dialect();
    qint64 next = 0;
    bool bc = false;
    // Template 1 numbers plainly from the integer value of id among mbid 1 rows; any other
    // template draws "bc" ids, and that query does not filter by mbid, so all such templates share
    // one series.
    if (s.project.mbid == 1) {
        const QVariant max =
            s.db.scalar(u"SELECT max(%1) FROM materialx WHERE mbid = 1"_s.arg(dl.textAsInteger(u"id"_s)));
        next = max.isNull() ? 1 : max.toLongLong() + 1;
    } else {
        bc = true;
        const QVariant max = s.db.scalar(
            u"SELECT max(%1) FROM materialx WHERE substr(id, 1, 2) = 'bc'"_s.arg(dl.textAsInteger(u"substr(id, 3)"_s)));
        // The bc series starts at 1001; a largest existing "bc0001005" gives 1006 and so
        // "bc0001006".
        next = max.isNull() ? 1001 : max.toLongLong() + 1;
    }
    // The limit applies to both branches, so bc ids stay seven digits after the prefix.
    if (next > 9999999) {
        s.prompt.warn(u"数据溢出"_s);
        return std::nullopt;
    }
    if (!bc)
        return QString::number(next);
    return u"bc"_s + u"%1"_s.arg(next, 7, 10, QLatin1Char('0'));
}

} // namespace clgl
