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
    DocNumber n = newdjh(s, table);
    if (!n.ok())
        return n;
    const QString kind = docKindCode(table);
    while (codeexists(s.db, table, n.docNo)) {
        if (++n.seqNo > 9999) {
            s.prompt.warn(u"数据溢出!"_s, u"青杉软件"_s);
            return {};
        }
        n.docNo = composeDocNo(s.project.djsb, kind, s.clock.today(), n.seqNo);
    }
    return n;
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
