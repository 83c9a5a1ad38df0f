#pragma once

#include "script/ScriptRunner.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace clgl {

struct Session;
struct SaveOutcome;

// The kinds of row an id argument names. Every kind but Project and Warehouse belongs to the open project
// (materials to its catalogue template).
enum class IdKind { Supplier, Staff, Department, Material, Category, Project, Warehouse };

// Refuses an id that names no row of its kind: `id` as the step gave it (argString), empty when it gave
// none. `key` names the argument in the refusal.
void requireId(Session& s, const QString& key, const QString& id, IdKind kind);
// The id argument `key` of `args`, checked: empty when the step gives none.
QString idArg(Session& s, const QJsonObject& args, const QString& key, IdKind kind);
// Every material id ("clid") the step's lines name exists in the open project's catalogue.
void requireLineMaterials(Session& s, const QJsonObject& args, const QString& key = QStringLiteral("clid"));
// Refuses a document number that names no document of `table` in the open project and warehouse
// (voided ones included only when `voidedToo`). `table` is one of the program's document tables.
void requireDocument(Session& s, const QString& table, const QString& code, bool voidedToo = false);

// Why a line the step gave was not stored, as far as the operation knows the window's rule; empty for
// the general "not stored".
using DropReason = std::function<QString(const QJsonObject& line)>;

// A save's answer. Ok only when the document was saved and every line the step gave (the grid's empty
// rows aside) was stored: a save that wrote nothing is refused (a step without any line to store by a
// ScriptError), and every line left out is listed in "dropped" as {"line", "message"}. `result` is the
// answer built so far, holding the stored lines under "lines".
OpOutcome saveAnswer(const SaveOutcome& o, QJsonObject result, const QJsonObject& args, const DropReason& reason = {});

} // namespace clgl
