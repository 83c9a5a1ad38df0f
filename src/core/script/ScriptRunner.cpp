/*
 * Runs script steps against one session and prompter. Each step names an operation from a registry
 * built on first use; runStep queues the step's answers, checks its args, calls the operation and
 * turns ScriptError and DbError into refusals. What the prompter recorded can still refuse the
 * step afterwards, and refusalMessage picks the text that explains it. runOperation and
 * writeOperation then add "result", the latter streaming a result already held as JSON text
 * without parsing it.
 */
#include "script/ScriptRunner.h"

#include "db/Database.h"
#include "script/Operations.h"
#include "session/Prompter.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QIODevice>
#include <QJsonDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace clgl {

QStringList OperationRegistry::names() const
{
    QStringList n = m_ops.keys();
    // Hash order is unspecified; sorting gives a stable listing.
    std::sort(n.begin(), n.end());
    return n;
}

const OperationRegistry& operations()
{
    // Built by the first call and shared by every later one.
    static const OperationRegistry reg = [] {
        OperationRegistry r;
        registerAllOperations(r);
        return r;
    }();
    return reg;
}

namespace {

// The texts by which a service refuses a right.
bool refusesRight(const QString& text)
{
    static const QStringList texts = {kNoRightMessage, u"没有操作权限,请联系管理员！"_s};
    return texts.contains(text);
}

// The refusal the service showed during the step: a right refused, else the first error or warning
// (unless the operation says its warnings tell).
QString shownRefusal(const ScriptedPrompter& p, bool warningsTell)
{
    // A right refused wins even for operations whose warnings only tell; question records are
    // skipped.
    for (const ScriptedPrompter::Record& r : p.records()) {
        if (r.kind != Prompter::Kind::Question && refusesRight(r.text))
            return r.text;
    }
    if (warningsTell)
        return {};
    // Otherwise the first error or warning shown refuses; records of other kinds never do.
    for (const ScriptedPrompter::Record& r : p.records()) {
        if (r.kind == Prompter::Kind::Error || r.kind == Prompter::Kind::Warning)
            return r.text;
    }
    return {};
}

// Why a refused step was refused: what the operation says, else what the service showed, else what it
// asked and was answered No.
QString refusalMessage(const OpOutcome& o, const ScriptedPrompter& p)
{
    // Precedence: the operation's message, a non-empty string result, an object result's
    // "message", the latest non-question text shown, the latest question answered No, then a fixed
    // text.
    if (!o.message.isEmpty())
        return o.message;
    if (o.result.isString() && !o.result.toString().isEmpty())
        return o.result.toString();
    if (const QString m = o.result.toObject().value(u"message"_s).toString(); !m.isEmpty())
        return m;
    const auto& records = p.records();
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->kind != Prompter::Kind::Question && !it->text.isEmpty())
            return it->text;
    }
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (!it->answer)
            return u"answered No: "_s + it->text;
    }
    return u"the service refused the step without a reason"_s;
}

} // namespace

namespace {

// Runs the step: its record without "result", and the operation's outcome.
std::pair<QJsonObject, OpOutcome> runStep(Session& s, ScriptedPrompter& prompter, const QJsonObject& step)
{
    const QString name = step.value(u"op"_s).toString();
    // Cleared first so the previous step's records and answers do not carry over; answers are
    // queued in order, one per question.
    prompter.clear();
    for (const QJsonValue& a : step.value(u"answers"_s).toArray())
        prompter.addAnswer(a.toBool());

    QJsonObject out;
    out.insert(u"op"_s, name);
    OpOutcome outcome;
    const QJsonValue args = step.value(u"args"_s);
    const Operation* op = operations().find(name);
    // An unknown name is reported before malformed args; absent or null args run as an empty
    // object.
    if (!op) {
        outcome = {false, u"unknown operation: "_s + name};
    } else if (!(args.isObject() || args.isUndefined() || args.isNull())) {
        outcome = {false, u"args: expects an object"_s};
    } else if (const QString why = lineBoundRefusal(args.toObject()); !why.isEmpty()) {
        outcome = {false, why};
    } else {
        try {
            outcome = (*op)(s, args.toObject());
        } catch (const ScriptError& e) {
            outcome = {false, e.message()};
        } catch (const DbError& e) {
            // A throw can leave a transaction open; rolling it back keeps the connection usable
            // for later steps.
            if (s.db.transactionDepth() > 0)
                s.db.rollback();
            outcome = {false, u"database error: "_s + e.message()};
        }
    }
    // Even an outcome the operation called ok is refused here; the operation's own message is kept
    // when it has one.
    if (const QString refusal = shownRefusal(prompter, outcome.warningsTell); !refusal.isEmpty()) {
        outcome.ok = false;
        if (outcome.message.isEmpty())
            outcome.message = refusal;
    }
    QJsonArray messages;
    for (const QString& t : prompter.texts())
        messages.append(t);
    out.insert(u"ok"_s, outcome.ok);
    out.insert(u"messages"_s, messages);
    if (!outcome.ok)
        out.insert(u"message"_s, refusalMessage(outcome, prompter));
    return {out, std::move(outcome)};
}

} // namespace

QByteArray compactJson(const QJsonValue& v)
{
    // A QJsonDocument holds only an array or object, so the value is wrapped in a one-element
    // array and the brackets stripped: 5 gives "[5]", then "5".
    const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

QJsonObject runOperation(Session& s, ScriptedPrompter& prompter, const QJsonObject& step)
{
    auto [out, outcome] = runStep(s, prompter, step);
    if (outcome.resultText.isEmpty())
        out.insert(u"result"_s, outcome.result);
    else
        out.insert(u"result"_s, QJsonDocument::fromJson('[' + outcome.resultText.join() + ']').array().first());
    return out;
}

bool writeOperation(Session& s, ScriptedPrompter& prompter, const QJsonObject& step, QIODevice& out)
{
    auto [record, outcome] = runStep(s, prompter, step);
    if (outcome.resultText.isEmpty()) {
        record.insert(u"result"_s, outcome.result);
        out.write(QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n');
        return outcome.ok;
    }
    // The keys of an object are written in order, and "result" comes after every other key of the record.
    QByteArray head = QJsonDocument(record).toJson(QJsonDocument::Compact);
    // Drops the record's closing brace so the raw result becomes its last member; the record
    // always holds "op", "ok" and "messages", so a comma is right.
    head.chop(1);
    out.write(head + ",\"result\":");
    // The pieces are written unchanged, so together they must form one JSON value.
    for (const QByteArray& piece : std::as_const(outcome.resultText))
        out.write(piece);
    out.write("}\n");
    return outcome.ok;
}

QJsonArray runScript(Session& s, ScriptedPrompter& prompter, const QJsonDocument& script)
{
    QJsonArray results;
    // A refused script gives no steps; a step that is not an object runs as an empty object, and
    // each step runs whatever earlier steps answered.
    for (const QJsonValue& v : scriptSteps(script).value_or(QJsonArray()))
        results.append(runOperation(s, prompter, v.toObject()));
    return results;
}

} // namespace clgl
