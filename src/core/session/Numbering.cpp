#include "session/Numbering.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "session/Session.h"

#include <QHash>

namespace clgl {

namespace {
const TableDef& checkedTable(const QString& table, std::initializer_list<QString> columns)
{
    const TableDef* def = findTable(table);
    if (!def)
        throw DbError(QStringLiteral("unknown table: ") + table);
    for (const QString& c : columns) {
        if (!def->hasColumn(c))
            throw DbError(QStringLiteral("unknown column: ") + table + u'.' + c);
    }
    return *def;
}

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
        {QStringLiteral("materys"), QStringLiteral("YS")}, {QStringLiteral("matercg"), QStringLiteral("CG")},
        {QStringLiteral("materin"), QStringLiteral("IN")}, {QStringLiteral("materout"), QStringLiteral("OU")},
        {QStringLiteral("materre"), QStringLiteral("RE")}, {QStringLiteral("materdy"), QStringLiteral("DY")},
        {QStringLiteral("materfl"), QStringLiteral("FL")}, {QStringLiteral("dljlgc"), QStringLiteral("GC")},
        {QStringLiteral("dljl"), QStringLiteral("DL")},    {QStringLiteral("materall"), QStringLiteral("AL")},
        {QStringLiteral("materth"), QStringLiteral("TH")}, {QStringLiteral("materio"), QStringLiteral("IO")},
        {QStringLiteral("materle"), QStringLiteral("LE")},
    };
    return codes.value(table.toLower());
}

QString composeDocNo(const QString& djsb, const QString& kind, const QDate& day, int seq)
{
    return djsb + kind + day.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral("%1").arg(seq, 4, 10, QLatin1Char('0'));
}

DocNumber newdjh(Session& s, const QString& table, const QString& seqColumn, const QString& dateColumn)
{
    checkedTable(table, {seqColumn, dateColumn, QStringLiteral("ssgc"), QStringLiteral("ssck")});
    const QDate today = s.clock.today();
    const QVariant max = s.db.scalar(QStringLiteral("SELECT max(%1) FROM %2 WHERE %3 = :d AND ssgc = :g AND ssck = :k")
                                         .arg(seqColumn, table, dateColumn),
                                     {{QStringLiteral("d"), s.db.dialect().dateValue(today)},
                                      {QStringLiteral("g"), s.ssgc.toInt()},
                                      {QStringLiteral("k"), s.ssck}});
    DocNumber n;
    const int seq = max.isNull() ? 1 : max.toInt() + 1;
    if (seq > 9999) {
        s.prompt.warn(QStringLiteral("数据溢出!"), QStringLiteral("青杉软件"));
        return n;
    }
    n.seqNo = seq;
    const QString kind = docKindCode(table);
    if (!kind.isEmpty())
        n.docNo = composeDocNo(s.djsb, kind, today, seq);
    return n;
}

QString nextid(Database& db, const QString& column, const QString& table)
{
    const TableDef& def = checkedTable(table, {column});
    const QString expr = isTextColumn(def, column) ? db.dialect().textAsInteger(column) : column;
    const QVariant max = db.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(expr, table));
    if (max.isNull() || max.toString().isEmpty())
        return QStringLiteral("1");
    return QString::number(max.toLongLong() + 1);
}

bool codeexists(Database& db, const QString& table, const QString& code)
{
    checkedTable(table, {QStringLiteral("code")});
    return db.row(QStringLiteral("SELECT code FROM %1 WHERE code = :c").arg(table), {{QStringLiteral("c"), code}})
        .has_value();
}

std::optional<QString> newclbm(Session& s)
{
    const Dialect& dl = s.db.dialect();
    qint64 next = 0;
    bool bc = false;
    if (s.mbid.trimmed() == QStringLiteral("1")) {
        const QVariant max = s.db.scalar(
            QStringLiteral("SELECT max(%1) FROM materialx WHERE mbid = 1").arg(dl.textAsInteger(QStringLiteral("id"))));
        next = max.isNull() ? 1 : max.toLongLong() + 1;
    } else {
        bc = true;
        const QVariant max = s.db.scalar(QStringLiteral("SELECT max(%1) FROM materialx WHERE substr(id, 1, 2) = 'bc'")
                                             .arg(dl.textAsInteger(QStringLiteral("substr(id, 3)"))));
        next = max.isNull() ? 1001 : max.toLongLong() + 1;
    }
    if (next > 9999999) {
        s.prompt.warn(QStringLiteral("数据溢出"));
        return std::nullopt;
    }
    if (!bc)
        return QString::number(next);
    return QStringLiteral("bc") + QStringLiteral("%1").arg(next, 7, 10, QLatin1Char('0'));
}

} // namespace clgl
