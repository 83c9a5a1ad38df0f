#include "script/ScriptRunner.h"

#include "db/Database.h"
#include "script/Operations.h"
#include "session/Prompter.h"
#include "session/Session.h"

#include <QJsonDocument>

#include <algorithm>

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
    const QString name = step.value(QStringLiteral("op")).toString();
    prompter.clear();
    for (const QJsonValue& a : step.value(QStringLiteral("answers")).toArray())
        prompter.addAnswer(a.toBool());

    QJsonObject out;
    out.insert(QStringLiteral("op"), name);
    OpOutcome outcome;
    const Operation* op = operations().find(name);
    if (!op) {
        outcome.ok = false;
        outcome.result = QStringLiteral("unknown operation: ") + name;
    } else {
        try {
            outcome = (*op)(s, step.value(QStringLiteral("args")).toObject());
        } catch (const ScriptError& e) {
            outcome.ok = false;
            outcome.result = e.message();
        } catch (const DbError& e) {
            if (s.db.transactionDepth() > 0)
                s.db.rollback();
            outcome.ok = false;
            outcome.result = QStringLiteral("database error: ") + e.message();
        }
    }
    QJsonArray messages;
    for (const QString& t : prompter.texts())
        messages.append(t);
    out.insert(QStringLiteral("ok"), outcome.ok);
    out.insert(QStringLiteral("messages"), messages);
    out.insert(QStringLiteral("result"), outcome.result);
    return out;
}

QJsonArray runScript(Session& s, ScriptedPrompter& prompter, const QJsonDocument& script)
{
    QJsonArray steps =
        script.isArray() ? script.array() : script.object().value(QStringLiteral("operations")).toArray();
    QJsonArray results;
    for (const QJsonValue& v : steps)
        results.append(runOperation(s, prompter, v.toObject()));
    return results;
}

QString argString(const QJsonObject& args, const QString& key, bool required)
{
    const QJsonValue v = args.value(key);
    if (v.isUndefined() || v.isNull()) {
        if (required)
            throw ScriptError(QStringLiteral("missing argument: ") + key);
        return {};
    }
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (!v.isString())
        throw ScriptError(QStringLiteral("argument must be text: ") + key);
    return v.toString();
}

double argNumber(const QJsonObject& args, const QString& key, bool required, double fallback)
{
    const QJsonValue v = args.value(key);
    if (v.isUndefined() || v.isNull()) {
        if (required)
            throw ScriptError(QStringLiteral("missing argument: ") + key);
        return fallback;
    }
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw ScriptError(QStringLiteral("argument must be a number: ") + key);
    return d;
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
