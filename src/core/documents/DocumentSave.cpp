#include "documents/DocumentSave.h"

#include "db/Database.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "util/Numbers.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace clgl {

SaveOutcome refuseSave(Session& s, const QString& message, int line)
{
    if (!message.isEmpty())
        s.prompt.info(message);
    SaveOutcome o;
    o.status = SaveOutcome::Status::Refused;
    o.message = message;
    o.failedLine = line;
    return o;
}

SaveOutcome refuseForRight()
{
    SaveOutcome o;
    o.status = SaveOutcome::Status::Refused;
    o.message = kNoRightMessage;
    return o;
}

void lockProjectDocuments(Session& s)
{
    s.db.execPrepared(u"SELECT xmid FROM xmb WHERE xmid = :g"_s + s.db.dialect().forUpdate(),
                      {{u"g"_s, s.project.ssgc}})
        .finish();
}

namespace {
// The numbering of one kind's documents of a project, warehouse and day: the project's id and a stable
// hash of the rest (two keys that collide only make two numberings wait for each other).
void lockNumbering(Session& s, const QString& table)
{
    const QString lock = s.db.dialect().namedLock();
    if (lock.isEmpty())
        return;
    const QByteArray key =
        u"%1|%2|%3"_s.arg(s.project.ssck).arg(table.toLower(), s.clock.today().toString(Qt::ISODate)).toUtf8();
    quint32 h = 2166136261u; // FNV-1a
    for (const char c : key)
        h = (h ^ quint8(c)) * 16777619u;
    s.db.execPrepared(lock, {{u"a"_s, s.project.ssgc}, {u"b"_s, qint32(h)}}).finish();
}
} // namespace

DocNumber drawDocNumber(Session& s, const QString& table)
{
    lockNumbering(s, table);
    const QString kind = docKindCode(table); // a document table of the fixed list, or none
    if (kind.isEmpty())
        return newdjh(s, table);
    // The day's last number and whether the next one is taken already (by a document of another warehouse,
    // project or day with the same prefix), in one read under the numbering lock.
    const QDate today = s.clock.today();
    const std::optional<Row> last = s.db.row(
        u"SELECT m.n, EXISTS (SELECT 1 FROM %1 WHERE code = :p || substr(CAST(10001 + COALESCE(m.n, 0) AS TEXT), 2)) "
        "AS taken FROM (SELECT max(xh) AS n FROM %1 WHERE djdate = :d AND ssgc = :g AND ssck = :k) m"_s.arg(table),
        {{u"p"_s, composeDocNo(s.project.djsb, kind, today, 0).chopped(4)},
         {u"d"_s, s.db.dialect().dateValue(today)},
         {u"g"_s, s.project.ssgc},
         {u"k"_s, s.project.ssck}});
    const QVariant max = last ? last->value(u"n"_s) : QVariant();
    bool taken = last && last->value(u"taken"_s).toBool();
    const int first = max.isNull() ? 1 : max.toInt() + 1;
    for (int seq = first;; ++seq) {
        if (seq > 9999) {
            s.prompt.warn(u"数据溢出!"_s, u"青杉软件"_s);
            return {};
        }
        DocNumber n{seq, composeDocNo(s.project.djsb, kind, today, seq)};
        if (seq != first)
            taken = codeexists(s.db, table, n.docNo);
        if (!taken)
            return n;
    }
}

std::optional<double> cellNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QVariant numberOrNull(const QString& text)
{
    const auto v = cellNumber(text);
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}

QVariant intOrNull(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant(QMetaType::fromType<int>());
}

QVariant textOrNull(const QString& text)
{
    return text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

double roundMoney(double v)
{
    return roundDecimal(v, 2);
}

double lineAmount(double quantity, double price)
{
    return roundMoney(quantity * price);
}

QString moneyText(double v)
{
    const double r = roundMoney(v);
    return QString::number(r == 0 ? 0.0 : r, 'f', 2);
}

} // namespace clgl
