#include "script/ScriptSteps.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace clgl {

std::optional<QJsonArray> scriptSteps(const QJsonDocument& script, QString* why)
{
    if (script.isArray())
        return script.array();
    if (script.isObject() && script.object().value(u"operations"_s).isArray())
        return script.object().value(u"operations"_s).toArray();
    if (why)
        *why = u"a script is an array of steps or an object with an \"operations\" array"_s;
    return std::nullopt;
}

QString argString(const QJsonObject& args, const QString& key, bool required)
{
    const QJsonValue v = args.value(key);
    if (v.isUndefined() || v.isNull()) {
        if (required)
            throw ScriptError(u"missing argument: "_s + key);
        return {};
    }
    if (v.isDouble()) {
        // Written out in plain decimals, as a cell holds them: 0.0000004, never 4e-07.
        QString t = QString::number(v.toDouble(), 'f', 15);
        if (t.contains(u'.')) {
            while (t.endsWith(u'0'))
                t.chop(1);
            if (t.endsWith(u'.'))
                t.chop(1);
        }
        return t == u"-0"_s ? u"0"_s : t;
    }
    if (v.isBool())
        return v.toBool() ? u"1"_s : u"0"_s;
    if (!v.isString())
        throw ScriptError(u"argument must be text: "_s + key);
    return v.toString();
}

double argNumber(const QJsonObject& args, const QString& key, bool required, double fallback)
{
    const QJsonValue v = args.value(key);
    if (v.isUndefined() || v.isNull()) {
        if (required)
            throw ScriptError(u"missing argument: "_s + key);
        return fallback;
    }
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = v.isString() ? v.toString().trimmed().toDouble(&ok) : 0;
    if (!ok || !std::isfinite(d))
        throw ScriptError(u"argument must be a number: "_s + key);
    return d;
}

int argInt(const QJsonObject& args, const QString& key, bool required, int fallback)
{
    const double d = argNumber(args, key, required, fallback);
    if (d != std::trunc(d) || d < double(std::numeric_limits<int>::min()) ||
        d > double(std::numeric_limits<int>::max()))
        throw ScriptError(u"argument must be a whole number: "_s + key);
    return int(d);
}

bool argBool(const QJsonObject& args, const QString& key, bool fallback)
{
    const QJsonValue v = args.value(key);
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    return fallback;
}

QJsonValue jsonOf(const QVariant& v)
{
    if (v.isNull())
        return QJsonValue::Null;
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return QJsonValue::fromVariant(v);
}

QJsonArray jsonRows(const std::vector<Row>& rows)
{
    QJsonArray out;
    for (const Row& r : rows) {
        QJsonObject o;
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            o.insert(it.key(), jsonOf(it.value()));
        out.append(o);
    }
    return out;
}

} // namespace clgl
