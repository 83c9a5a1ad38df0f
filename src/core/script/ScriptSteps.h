#pragma once

#include "db/Database.h"
#include "documents/DocumentFields.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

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

// The most lines a document of a step may hold: a step with more is refused before anything reaches the
// database.
inline constexpr int kMaxDocumentLines = 1000;

// Argument readers that throw ScriptError naming the argument and what it expects. A member is typed by
// its key: quantities, prices and amounts (argNumberKeys) are JSON numbers or numeric text, handed on as
// text for the one number parser; ids (argIdKeys) are whole JSON numbers or text; every other member is
// a JSON string. No text may hold a NUL character; no boolean stands for a number or a text.
QString argString(const QJsonObject& args, const QString& key, bool required = true);
// A member typed as a number (JSON number or numeric text) or as text (a JSON string) whatever its key.
QString argNumberText(const QJsonObject& args, const QString& key, bool required = false);
QString argText(const QJsonObject& args, const QString& key, bool required = false);
// A JSON number, or numeric text read by the one number parser (a leading "-" allowed).
double argNumber(const QJsonObject& args, const QString& key, bool required = true, double fallback = 0);
// A whole number (an id): refused when it is not one or does not fit an int.
int argInt(const QJsonObject& args, const QString& key, bool required = true, int fallback = 0);
// A flag: true or false (or the stored forms 1, 0 and -1); absent or null gives the fallback.
bool argBool(const QJsonObject& args, const QString& key, bool fallback = false);
// An enumeration: one of `values`, or the fallback when absent, null or empty.
QString argChoice(const QJsonObject& args, const QString& key, const QStringList& values, const QString& fallback = {});
const QSet<QString>& argNumberKeys();
const QSet<QString>& argIdKeys();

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

// The "lines" argument of a step: an array of at most kMaxDocumentLines line objects.
QJsonArray lineObjects(const QJsonObject& args);
// Refuses a step whose "lines" hold more than kMaxDocumentLines lines: empty when within the bound.
QString lineBoundRefusal(const QJsonObject& args);
// A line that is an empty row of the window's grid: every member null or blank text.
bool isBlankLine(const QJsonObject& line);
// Reads each line object of the step in turn; a refusal names the line ("lines[2].sl: …").
template <typename F> void forEachLine(const QJsonObject& args, F&& read)
{
    using namespace Qt::StringLiterals;
    const QJsonArray lines = lineObjects(args);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        try {
            read(lines.at(i).toObject(), int(i));
        } catch (const ScriptError& e) {
            throw ScriptError(u"lines[%1]."_s.arg(i) + e.message());
        }
    }
}
// The document lines of a step: objects whose members are the line fields' keys.
template <typename Line> std::vector<Line> linesArg(const QJsonObject& args, LineFields<Line> fields)
{
    std::vector<Line> out;
    forEachLine(args, [&](const QJsonObject& o, int) {
        Line l;
        for (const LineField<Line>& f : fields) {
            if (f.member)
                l.*f.member = argString(o, f.key.toString(), false);
        }
        out.push_back(std::move(l));
    });
    return out;
}

} // namespace clgl
