#pragma once

#include "db/Database.h"
#include "documents/DocumentFields.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <stdexcept>

namespace clgl {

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

// The largest script read: a longer input is refused before it is read whole.
inline constexpr qint64 kMaxScriptBytes = 64LL * 1024 * 1024;

// The steps of a script: an array of steps, or an object whose "operations" is one. Anything else
// (an object without an "operations" array, a bare value) is refused: nothing, and why.
std::optional<QJsonArray> scriptSteps(const QJsonDocument& script, QString* why = nullptr);

// Argument helpers that throw ScriptError with a clear text.
QString argString(const QJsonObject& args, const QString& key, bool required = true);
double argNumber(const QJsonObject& args, const QString& key, bool required = true, double fallback = 0);
// A whole number (an id): refused when it is not one or does not fit an int.
int argInt(const QJsonObject& args, const QString& key, bool required = true, int fallback = 0);
bool argBool(const QJsonObject& args, const QString& key, bool fallback = false);

// Rows read by a service as JSON objects: a date as yyyy-MM-dd, NULL as null.
QJsonValue jsonOf(const QVariant& v);
QJsonArray jsonRows(const std::vector<Row>& rows);

struct Session;
struct SaveOutcome;

// The project a step names ("ssgc", optionally "ssck") becomes the session's open project as opening
// it sets it (warehouse, document prefix, catalogue template, the operator's "允许修改单据"). Without
// one the open project stays; with none open the step is refused. False, after telling, when the
// operator may not work in that project or warehouse.
bool useProject(Session& s, const QJsonObject& args);
// The same, the refusal reported as the step's error.
void requireProject(Session& s, const QJsonObject& args);
// A date argument, "yyyy-MM-dd" or "yyyy-M-d"; the fallback when it is absent or empty. Anything else
// is refused.
QDate dateArg(const QJsonObject& args, const QString& key, const QDate& fallback = {});
// A save's outcome as a step reports it: status, number, print, the line that stopped it.
QJsonObject outcomeJson(const SaveOutcome& o);

// The "lines" argument of a step: an array of line objects.
QJsonArray lineObjects(const QJsonObject& args);
// The document lines of a step: objects whose members are the line fields' keys.
template <typename Line> std::vector<Line> linesArg(const QJsonObject& args, LineFields<Line> fields)
{
    using namespace Qt::StringLiterals;
    std::vector<Line> out;
    for (const QJsonValue& item : lineObjects(args)) {
        if (!item.isObject())
            throw ScriptError(u"every line must be an object"_s);
        const QJsonObject o = item.toObject();
        Line l;
        for (const LineField<Line>& f : fields) {
            if (f.member)
                l.*f.member = argString(o, f.key.toString(), false);
        }
        out.push_back(std::move(l));
    }
    return out;
}

} // namespace clgl
