#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace clgl {

struct Session;
class ScriptedPrompter;

// A script operation refused its arguments (missing or malformed); reported as ok = false.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// What one operation gives back: ok = the service did what was asked (not refused).
struct OpOutcome {
    bool ok = true;
    QJsonValue result;
};

using Operation = std::function<OpOutcome(Session&, const QJsonObject& args)>;

class OperationRegistry {
public:
    void add(const QString& name, Operation op) { m_ops.insert(name, std::move(op)); }
    const Operation* find(const QString& name) const
    {
        auto it = m_ops.constFind(name);
        return it == m_ops.cend() ? nullptr : &it.value();
    }
    QStringList names() const;

private:
    QHash<QString, Operation> m_ops;
};

// Every operation of the scripting entry.
const OperationRegistry& operations();

// Runs one operation: answers the questions from "answers", records every text shown or asked.
// Returns {"op", "ok", "messages", "result"}.
QJsonObject runOperation(Session& s, ScriptedPrompter& prompter, const QJsonObject& step);

// The largest script read: a longer input is refused before it is read whole.
inline constexpr qint64 kMaxScriptBytes = 64LL * 1024 * 1024;

// The steps of a script: an array of steps, or an object whose "operations" is one. Anything else
// (an object without an "operations" array, a bare value) is refused: nothing, and why.
std::optional<QJsonArray> scriptSteps(const QJsonDocument& script, QString* why = nullptr);

// Runs a script (see scriptSteps). One result per step; a refused script runs nothing and gives an
// empty list.
QJsonArray runScript(Session& s, ScriptedPrompter& prompter, const QJsonDocument& script);

// Argument helpers that throw ScriptError with a clear text.
QString argString(const QJsonObject& args, const QString& key, bool required = true);
double argNumber(const QJsonObject& args, const QString& key, bool required = true, double fallback = 0);
// A whole number (an id): refused when it is not one or does not fit an int.
int argInt(const QJsonObject& args, const QString& key, bool required = true, int fallback = 0);
bool argBool(const QJsonObject& args, const QString& key, bool fallback = false);

} // namespace clgl
