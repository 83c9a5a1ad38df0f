/*
 * Helpers shared by the saves: the numbering lock, the drawing of a free document number, and the
 * turning of cell texts into numbers, typed SQL nulls and rounded money.
 */
#include "stock/DocumentSave.h"

#include "db/Database.h"
#include "session/Session.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace clgl {

void lockDocumentNumbering(Session& s)
{
    // Locking the project's xmb row makes number draws by seats of the same project wait for one
    // another until the transaction ends.
    s.db.exec(u"SELECT xmid FROM xmb WHERE xmid = :g"_s + s.db.dialect().forUpdate(), {{u"g"_s, s.project.ssgc}});
}

DocNumber drawDocNumber(Session& s, const QString& table)
{
    DocNumber n = newdjh(s, table);
    if (!n.ok())
        return n;
    const QString kind = docKindCode(table);
    // Skips numbers already taken: if sequence 12 exists, 13 is composed with today's date and
    // tested again. Past 9999 it warns and returns an empty DocNumber.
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
    // The typed null lets the bound column receive NULL.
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
    return std::round(v * 100.0) / 100.0;
}

QString moneyText(double v)
{
    const double r = roundMoney(v);
    // A value such as -0.004 rounds to -0, and this prints it as "0.00" rather than "-0.00".
    return QString::number(r == 0 ? 0.0 : r, 'f', 2);
}

} // namespace clgl
