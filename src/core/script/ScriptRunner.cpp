#include "script/ScriptRunner.h"

#include "db/Database.h"
#include "script/Operations.h"
#include "session/Prompter.h"
#include "session/Session.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace clgl {

QStringList OperationRegistry::names() const
{
    QStringList n = m_ops.keys();
    std::sort(n.begin(), n.end());
    return n;
}

const OperationRegistry& operations()
{
    static const OperationRegistry reg = [] {
        OperationRegistry r;
        registerAllOperations(r);
        return r;
    }();
    return reg;
}

QJsonObject runOperation(Session& s, ScriptedPrompter& prompter, const QJsonObject& step)
{
    const QString name = step.value(u"op"_s).toString();
    prompter.clear();
    for (const QJsonValue& a : step.value(u"answers"_s).toArray())
        prompter.addAnswer(a.toBool());

    QJsonObject out;
    out.insert(u"op"_s, name);
    OpOutcome outcome;
    const Operation* op = operations().find(name);
    if (!op) {
        outcome.ok = false;
        outcome.result = u"unknown operation: "_s + name;
    } else {
        try {
            outcome = (*op)(s, step.value(u"args"_s).toObject());
        } catch (const ScriptError& e) {
            outcome.ok = false;
            outcome.result = e.message();
        } catch (const DbError& e) {
            if (s.db.transactionDepth() > 0)
                s.db.rollback();
            outcome.ok = false;
            outcome.result = u"database error: "_s + e.message();
        }
    }
    QJsonArray messages;
    for (const QString& t : prompter.texts())
        messages.append(t);
    out.insert(u"ok"_s, outcome.ok);
    out.insert(u"messages"_s, messages);
    out.insert(u"result"_s, outcome.result);
    return out;
}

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

QJsonArray runScript(Session& s, ScriptedPrompter& prompter, const QJsonDocument& script)
{
    QJsonArray results;
    for (const QJsonValue& v : scriptSteps(script).value_or(QJsonArray()))
        results.append(runOperation(s, prompter, v.toObject()));
    return results;
}

QString argString(const QJsonObject& args, const QString& key, bool required)
{
    const QJsonValue v = args.value(key);
    if (v.isUndefined() || v.isNull()) {
        if (required)
            throw ScriptError(u"missing argument: "_s + key);
        return {};
    }
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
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
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw ScriptError(u"argument must be a number: "_s + key);
    return d;
}

int argInt(const QJsonObject& args, const QString& key, bool required, int fallback)
{
    const double d = argNumber(args, key, required, fallback);
    if (d != std::trunc(d) || d < double(std::numeric_limits<int>::min()) || d > double(std::numeric_limits<int>::max()))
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

} // namespace clgl
