/*
 * Reads step arguments from JSON objects with strict type checks, and turns database rows and save
 * outcomes back into JSON. argString picks, from two fixed key sets, whether a key is read as a
 * number, an id or text, and member enforces that, returning text so a cell given as a JSON number
 * or as a string reaches the saves alike. The typed readers give a fallback for an absent or null
 * member, and a wrong type always ends in a ScriptError naming the key. useProject opens the
 * project a step names, and the line helpers bound and validate a step's "lines".
 */
#include "script/ScriptSteps.h"

#include "documents/DocumentSave.h"
#include "projects/ProjectAccess.h"
#include "projects/ProjectOpening.h"
#include "projects/Projects.h"
#include "session/Rights.h"
#include "session/Session.h"

#include "util/Numbers.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace clgl {

// Any other document sets why when asked and gives no value; runScript then runs no steps.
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

// Number keys: argString accepts a JSON number for them and writes it in plain decimals.
const QSet<QString>& argNumberKeys()
{
    static const QSet<QString> keys = {
        u"sl"_s,   u"sum1"_s,  u"sum2"_s, u"hsxs"_s,   u"hssl"_s,  u"cldj"_s,     u"dj"_s,   u"je"_s,
        u"rzje"_s, u"thsl"_s,  u"thdj"_s, u"thje"_s,   u"lqsl"_s,  u"zlsl"_s,     u"zts"_s,  u"zlje"_s,
        u"ghsl"_s, u"shsl"_s,  u"zjts"_s, u"ghje"_s,   u"jhl"_s,   u"jhsl"_s,     u"jhdj"_s, u"jhje"_s,
        u"yfje"_s, u"zje"_s,   u"qkje"_s, u"amount"_s, u"count"_s, u"quantity"_s, u"zdyj"_s, u"zxyj"_s,
        u"jhyj"_s, u"price"_s, u"dedj"_s, u"nbdj"_s,   u"yhsl"_s,  u"sysl"_s,     u"kysl"_s};
    return keys;
}

// Id keys: a JSON number must be whole and is written without a decimal point.
const QSet<QString>& argIdKeys()
{
    static const QSet<QString> keys = {u"id"_s,   u"clid"_s, u"pid"_s,  u"gysid"_s, u"dyid"_s, u"ygid"_s,
                                       u"bmid"_s, u"gys"_s,  u"zlh"_s,  u"ghh"_s,   u"drgc"_s, u"drck"_s,
                                       u"flid"_s, u"flbh"_s, u"ssgc"_s, u"ssck"_s,  u"xmid"_s, u"zhid"_s,
                                       u"mbid"_s, u"ysh"_s,  u"cgh"_s,  u"row"_s};
    return keys;
}

namespace {

// A number written out in plain decimals, as a cell holds it: 0.0000004, never 4e-07.
QString plainNumber(double d)
{
    // Fixed notation, then trailing zeros and the point trimmed: 0.0000004 gives
    // "0.000000400000000", then "0.0000004"; 3.0 gives "3". Values under 1e-15 in size become "0".
    QString t = QString::number(d, 'f', 15);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    // Negative zero, and negatives too small for 15 decimals, would otherwise print as "-0".
    return t == u"-0"_s ? u"0"_s : t;
}

QString typeName(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return u"a boolean"_s;
    case QJsonValue::Double:
        return u"a number"_s;
    case QJsonValue::String:
        return u"text"_s;
    case QJsonValue::Array:
        return u"an array"_s;
    case QJsonValue::Object:
        return u"an object"_s;
    default:
        return u"nothing"_s;
    }
}

[[noreturn]] void wrongType(const QString& key, const QString& expected, const QJsonValue& v)
{
    throw ScriptError(key + u": expects "_s + expected + u", not "_s + typeName(v));
}

QString checkedText(const QString& key, const QString& t)
{
    // Every text read through member, argNumber or argChoice passes this check.
    if (t.contains(QChar(u'\0')))
        throw ScriptError(key + u": text may not hold a NUL character"_s);
    return t;
}

} // namespace

namespace {

enum class MemberKind { Text, Number, Id };

// Absent and null are treated alike. Text is accepted for every kind and passed on unparsed,
// except for the three stored-as-read keys.
QString member(const QJsonObject& args, const QString& key, bool required, MemberKind kind)
{
    const QJsonValue v = args.value(key);
    if (v.isUndefined() || v.isNull()) {
        if (required)
            throw ScriptError(u"missing argument: "_s + key);
        return {};
    }
    if (v.isString()) {
        // The saves read the main number cells with the one parser and refuse with the window's message;
        // the cells they store as they read them (a conversion factor, a converted quantity, an issue's
        // unit price) are read by it here.
        static const QSet<QString> storedAsRead = {u"hsxs"_s, u"hssl"_s, u"cldj"_s};
        const QString t = checkedText(key, v.toString());
        // Only text that is no number at all is refused here; other parse problems are left for
        // the save to refuse with the window's message.
        if (storedAsRead.contains(key) && parseNumber(t, kSignedRule).problem == NumberProblem::NotANumber)
            wrongType(key, u"a number (a JSON number or numeric text)"_s, v);
        return t;
    }
    switch (kind) {
    case MemberKind::Number:
        if (!v.isDouble())
            wrongType(key, u"a number (a JSON number or numeric text)"_s, v);
        return plainNumber(v.toDouble());
    case MemberKind::Id: {
        const double d = v.toDouble();
        if (!v.isDouble() || d != std::trunc(d) || std::fabs(d) > 1e15)
            wrongType(key, u"an id (a whole JSON number or text)"_s, v);
        return plainNumber(d);
    }
    // A text key accepts only strings, so a number or boolean falls through to the refusal below.
    case MemberKind::Text:
        break;
    }
    wrongType(key, u"text (a JSON string)"_s, v);
}

} // namespace

QString argString(const QJsonObject& args, const QString& key, bool required)
{
    // Number keys win over id keys, and any other key is text: "sl": 5 gives "5", while an
    // unlisted key given 5 is refused.
    const MemberKind kind = argNumberKeys().contains(key) ? MemberKind::Number
                            : argIdKeys().contains(key)   ? MemberKind::Id
                                                          : MemberKind::Text;
    return member(args, key, required, kind);
}

QString argNumberText(const QJsonObject& args, const QString& key, bool required)
{
    return member(args, key, required, MemberKind::Number);
}

QString argText(const QJsonObject& args, const QString& key, bool required)
{
    return member(args, key, required, MemberKind::Text);
}

double argNumber(const QJsonObject& args, const QString& key, bool required, double fallback)
{
    const QJsonValue v = args.value(key);
    if (v.isUndefined() || v.isNull()) {
        if (required)
            throw ScriptError(u"missing argument: "_s + key);
        return fallback;
    }
    // Only finite JSON numbers; text must parse fully under kSignedRule.
    if (v.isDouble() && std::isfinite(v.toDouble()))
        return v.toDouble();
    if (v.isString()) {
        const ParsedNumber p = parseNumber(checkedText(key, v.toString()), kSignedRule);
        if (p.ok())
            return p.value;
    }
    wrongType(key, u"a number (a JSON number or numeric text)"_s, v);
}

int argInt(const QJsonObject& args, const QString& key, bool required, int fallback)
{
    const double d = argNumber(args, key, required, fallback);
    // Refuses fractions such as 2.5 and anything outside int range; an absent key's fallback
    // passes through argNumber unchanged.
    if (d != std::trunc(d) || d < double(std::numeric_limits<int>::min()) ||
        d > double(std::numeric_limits<int>::max()))
        throw ScriptError(key + u": expects a whole number"_s);
    return int(d);
}

bool argBool(const QJsonObject& args, const QString& key, bool fallback)
{
    const QJsonValue v = args.value(key);
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (v.isBool())
        return v.toBool();
    // 1 and -1 read as true and 0 as false; any other number is refused.
    if (v.isDouble() && (v.toDouble() == 0 || v.toDouble() == 1 || v.toDouble() == -1))
        return v.toDouble() != 0;
    wrongType(key, u"a flag (true or false)"_s, v);
}

QString argChoice(const QJsonObject& args, const QString& key, const QStringList& values, const QString& fallback)
{
    const QJsonValue v = args.value(key);
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isString())
        wrongType(key, u"one of "_s + values.join(u", "_s), v);
    // Blank text counts as absent; matching is exact and case-sensitive.
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return fallback;
    if (!values.contains(t))
        throw ScriptError(key + u": expects one of "_s + values.join(u", "_s) + u", not "_s + checkedText(key, t));
    return t;
}

QJsonValue jsonOf(const QVariant& v)
{
    if (v.isNull())
        return QJsonValue::Null;
    // Dates become ISO yyyy-MM-dd text; other types go through QJsonValue::fromVariant.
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
    // The session switches projects only when ssgc is given; otherwise the open project stays, and
    // the step fails only if none is open.
    if (args.contains(u"ssgc"_s)) {
        const int xmid = argInt(args, u"ssgc"_s);
        const int ckid = args.contains(u"ssck"_s) ? argInt(args, u"ssck"_s) : 0;
        const auto p = findProject(s.db, xmid);
        if (!p)
            throw ScriptError(u"unknown project: "_s + QString::number(xmid));
        if (const QString why = refuseProjectAccess(s, xmid, ckid); !why.isEmpty()) {
            // Only kNoRightMessage gives false, leaving the session's project unchanged; any other
            // access refusal throws.
            if (why != kNoRightMessage)
                throw ScriptError(why);
            return false;
        }
        OpenProject o;
        o.ssgc = xmid;
        // An absent or zero ssck falls back to the project's own ckid.
        o.ssck = ckid != 0 ? ckid : p->ckid;
        o.name = p->name;
        o.warehouseName = s.db.scalar(u"SELECT name FROM ck WHERE id = :k"_s, {{u"k"_s, o.ssck}}).toString();
        o.mbid = projectDetail(s.db, xmid, u"mbid"_s).trimmed().toInt();
        o.djsb = projectDetail(s.db, xmid, u"djsb"_s).trimmed();
        o.xgdj = projectRights(s, xmid).xgdj;
        // The session's project is replaced whole, only after every lookup has succeeded.
        s.project = o;
    }
    if (!s.projectOpen())
        throw ScriptError(u"no project is open: name one with \"ssgc\""_s);
    return true;
}

void requireProject(Session& s, const QJsonObject& args)
{
    // Turns useProject's false into a refusal with the rights text.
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
        throw ScriptError(key + u": expects a date (yyyy-MM-dd or yyyy-M-d)"_s);
    return d;
}

QJsonObject outcomeJson(const SaveOutcome& o)
{
    // Indexed by SaveOutcome::Status's integer value, so this order must match the enumerators'.
    static constexpr QStringView names[] = {u"saved", u"empty", u"refused"};
    QJsonObject r{{u"status"_s, names[int(o.status)].toString()}, {u"code"_s, o.code}, {u"print"_s, o.print}};
    // Added only when the value is 0 or more.
    if (o.failedLine >= 0)
        r.insert(u"failedLine"_s, o.failedLine);
    if (!o.message.isEmpty())
        r.insert(u"message"_s, o.message);
    return r;
}

// Refuses a missing or non-array "lines", too many lines, and any element that is not an object,
// naming its index; blank line objects are kept.
QJsonArray lineObjects(const QJsonObject& args)
{
    const QJsonValue v = args.value(u"lines"_s);
    if (!v.isArray())
        throw ScriptError(u"missing argument: lines (an array of line objects)"_s);
    if (const QString why = lineBoundRefusal(args); !why.isEmpty())
        throw ScriptError(why);
    const QJsonArray lines = v.toArray();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).isObject())
            throw ScriptError(u"lines[%1]: expects a line object, not "_s.arg(i) + typeName(lines.at(i)));
    }
    return lines;
}

QString lineBoundRefusal(const QJsonObject& args)
{
    const QJsonValue v = args.value(u"lines"_s);
    // A non-array "lines" passes here; lineObjects refuses it.
    if (v.isArray() && v.toArray().size() > kMaxDocumentLines)
        return u"lines: a document holds at most %1 lines, not %2"_s.arg(kMaxDocumentLines).arg(v.toArray().size());
    return {};
}

bool isBlankLine(const QJsonObject& line)
{
    // A line is blank when every member is null or whitespace-only text, so an empty object is
    // blank; any number, boolean, array or object makes it non-blank.
    for (auto it = line.begin(); it != line.end(); ++it) {
        const QJsonValue v = it.value();
        if (!(v.isNull() || (v.isString() && v.toString().trimmed().isEmpty())))
            return false;
    }
    return true;
}

} // namespace clgl
