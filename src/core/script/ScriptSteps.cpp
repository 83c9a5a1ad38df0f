#include "script/ScriptSteps.h"

#include "documents/DocumentSave.h"
#include "projects/ProjectAccess.h"
#include "projects/ProjectOpening.h"
#include "projects/Projects.h"
#include "session/Rights.h"
#include "session/Session.h"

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

bool useProject(Session& s, const QJsonObject& args)
{
    if (args.contains(u"ssgc"_s)) {
        const int xmid = argInt(args, u"ssgc"_s);
        const int ckid = args.contains(u"ssck"_s) ? argInt(args, u"ssck"_s) : 0;
        const auto p = findProject(s.db, xmid);
        if (!p)
            throw ScriptError(u"unknown project: "_s + QString::number(xmid));
        if (!refuseProjectAccess(s, xmid, ckid).isEmpty())
            return false;
        OpenProject o;
        o.ssgc = xmid;
        o.ssck = ckid != 0 ? ckid : p->ckid;
        o.name = p->name;
        o.warehouseName = s.db.scalar(u"SELECT name FROM ck WHERE id = :k"_s, {{u"k"_s, o.ssck}}).toString();
        o.mbid = projectDetail(s.db, xmid, u"mbid"_s).trimmed().toInt();
        o.djsb = projectDetail(s.db, xmid, u"djsb"_s).trimmed();
        o.xgdj = projectRights(s, xmid).xgdj;
        s.project = o;
    }
    if (!s.projectOpen())
        throw ScriptError(u"no project is open: name one with \"ssgc\""_s);
    return true;
}

void requireProject(Session& s, const QJsonObject& args)
{
    if (!useProject(s, args))
        throw ScriptError(kNoRightMessage);
}

QDate dateArg(const QJsonObject& args, const QString& key, const QDate& fallback)
{
    const QString t = argString(args, key, false).trimmed();
    if (t.isEmpty())
        return fallback;
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(t, u"yyyy-M-d"_s);
    if (!d.isValid())
        throw ScriptError(u"not a date: "_s + key);
    return d;
}

QJsonObject outcomeJson(const SaveOutcome& o)
{
    static constexpr QStringView names[] = {u"saved", u"empty", u"refused"};
    QJsonObject r{{u"status"_s, names[int(o.status)].toString()}, {u"code"_s, o.code}, {u"print"_s, o.print}};
    if (o.failedLine >= 0)
        r.insert(u"failedLine"_s, o.failedLine);
    if (!o.message.isEmpty())
        r.insert(u"message"_s, o.message);
    return r;
}

QJsonArray lineObjects(const QJsonObject& args)
{
    const QJsonValue v = args.value(u"lines"_s);
    if (!v.isArray())
        throw ScriptError(u"missing argument: lines (an array of line objects)"_s);
    return v.toArray();
}

} // namespace clgl
