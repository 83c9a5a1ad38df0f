#pragma once

#include "script/ScriptSteps.h"

#include <QByteArrayList>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

class QIODevice;

namespace clgl {

struct Session;
class ScriptedPrompter;

// What one operation gives back: ok = the service did what was asked (not refused).
struct OpOutcome {
    bool ok = true;
    QJsonValue result;
    QString message; // why it was refused, where the texts shown do not say it
    // The warnings shown tell rather than refuse (a query that found nothing, a backup made). A right
    // refused still refuses.
    bool warningsTell = false;
    // A large result as its compact JSON text in pieces, written out without being built as values (then
    // `result` is unused).
    QByteArrayList resultText;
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
// Returns {"op", "ok", "messages", "result"} and, when refused, "message": why. A step is refused when
// the operation says so, when the service showed an error or a warning or refused a right (whatever the
// operation answered), and when its "lines" hold more than kMaxDocumentLines lines (before it runs).
QJsonObject runOperation(Session& s, ScriptedPrompter& prompter, const QJsonObject& step);
// The same step written to `out` as one line: the compact JSON of runOperation's object, byte for byte, a
// large result written as it was read. Returns the step's "ok".
bool writeOperation(Session& s, ScriptedPrompter& prompter, const QJsonObject& step, QIODevice& out);
// The compact JSON text of one value, as it stands inside an object or array.
QByteArray compactJson(const QJsonValue& v);

// Runs a script (see scriptSteps). One result per step; a refused script runs nothing and gives an
// empty list.
QJsonArray runScript(Session& s, ScriptedPrompter& prompter, const QJsonDocument& script);

} // namespace clgl
