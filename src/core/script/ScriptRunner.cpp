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

QJsonArray runScript(Session& s, ScriptedPrompter& prompter, const QJsonDocument& script)
{
    QJsonArray results;
    for (const QJsonValue& v : scriptSteps(script).value_or(QJsonArray()))
        results.append(runOperation(s, prompter, v.toObject()));
    return results;
}

} // namespace clgl
