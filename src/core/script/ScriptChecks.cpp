/*
 * Checks step arguments against the database before an operation acts on them, and shapes a save's
 * answer. requireId picks the lookup for an IdKind from a fixed table, binds the id and, where the
 * kind needs them, the open project's ssgc or mbid, and throws a ScriptError when no row matches.
 * idArg and requireLineMaterials build on that check, the latter reading every line's material in
 * one IN query. requireDocument checks a code against a fixed set of document tables, and
 * saveAnswer matches the lines given to the rows stored through sameLine, listing each unmatched
 * non-blank line as dropped.
 */
#include "script/ScriptChecks.h"

#include "db/Database.h"
#include "documents/DocumentSave.h"
#include "parties/Payees.h"
#include "script/ScriptSteps.h"
#include "session/Session.h"

#include <QSet>
#include <QVariant>

#include <limits>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// One lookup per IdKind: SQL that returns a row only when the id exists, the noun used in the
// refusal, and which session values it binds besides :id.
struct IdQuery {
    QString sql;
    QString what;
    bool project = false;   // bound to the open project (:x)
    bool catalogue = false; // bound to the open project's catalogue template (:mb)
};

const IdQuery& idQuery(IdKind kind)
{
    // The rows follow IdKind's enumerator order because idQuery indexes by the enum's integer
    // value, so a new kind needs its row at the same position.
    static const IdQuery queries[] = {
        {u"SELECT id FROM pay WHERE id = :id AND xmid = :x AND type = %1"_s.arg(payee::kSupplier),
         u"supplier of the open project"_s, true, false},
        {u"SELECT id FROM pay WHERE id = :id AND xmid = :x AND type = %1"_s.arg(payee::kStaff),
         u"staff member of the open project"_s, true, false},
        {u"SELECT id FROM stbm WHERE id = :id AND xmid = :x"_s, u"department of the open project"_s, true, false},
        {u"SELECT id FROM materialx WHERE id = :id AND mbid = :mb"_s, u"material of the open project's catalogue"_s,
         false, true},
        {u"SELECT id FROM stfl WHERE id = :id AND mbid = :mb"_s, u"material class of the open project's catalogue"_s,
         false, true},
        {u"SELECT xmid FROM xmb WHERE xmid = :id"_s, u"project"_s, false, false},
        {u"SELECT id FROM ck WHERE id = :id"_s, u"warehouse"_s, false, false},
    };
    return queries[int(kind)];
}

// Makes cells comparable: strings trimmed, numbers with up to 15 significant digits (12.0 gives
// "12"), anything else empty, so a number 7 and a text "7" compare equal.
QString cellText(const QJsonValue& v)
{
    return v.isString() ? v.toString().trimmed() : v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : QString();
}

// Whether a stored row is the given line: the same material (or inspection line) where both name one,
// else the same name.
bool sameLine(const QJsonObject& given, const QJsonObject& stored)
{
    // clid is tried before dyid, and the first key both lines fill decides outright: two lines
    // with the same name but different clid are different lines.
    for (const QString& key : {u"clid"_s, u"dyid"_s}) {
        const QString g = cellText(given.value(key));
        const QString r = cellText(stored.value(key));
        if (!g.isEmpty() && !r.isEmpty())
            return g == r;
    }
    // Fallback key order is name, mc, clmc; a given line with no name matches no stored row.
    auto name = [](const QJsonObject& o) {
        for (const QString& key : {u"name"_s, u"mc"_s, u"clmc"_s}) {
            if (const QString t = cellText(o.value(key)); !t.isEmpty())
                return t;
        }
        return QString();
    };
    const QString g = name(given);
    return !g.isEmpty() && g == name(stored);
}

} // namespace

// An empty id passes, leaving absence to the caller. Material ids bind as text; every other kind
// must be a whole number from 1 to INT_MAX, so "0", "-3", "1.5" or "3000000000" get the same
// refusal as a missing row.
void requireId(Session& s, const QString& key, const QString& id, IdKind kind)
{
    const QString t = id.trimmed();
    if (t.isEmpty())
        return;
    const IdQuery& q = idQuery(kind);
    QVariantMap b;
    if (kind == IdKind::Material) {
        b.insert(u"id"_s, t);
    } else {
        bool whole = false;
        const qlonglong n = t.toLongLong(&whole);
        if (!whole || n <= 0 || n > std::numeric_limits<int>::max())
            throw ScriptError(key + u": "_s + t + u" names no "_s + q.what);
        b.insert(u"id"_s, int(n));
    }
    // Project-bound kinds also need the row to belong to the open project, so an id from another
    // project is refused.
    if (q.project)
        b.insert(u"x"_s, s.project.ssgc);
    if (q.catalogue)
        b.insert(u"mb"_s, s.project.mbid);
    if (!s.db.row(q.sql, b))
        throw ScriptError(key + u": "_s + t + u" names no "_s + q.what);
}

QString idArg(Session& s, const QJsonObject& args, const QString& key, IdKind kind)
{
    const QString id = argString(args, key, false).trimmed();
    requireId(s, key, id, kind);
    return id;
}

void requireLineMaterials(Session& s, const QJsonObject& args, const QString& key)
{
    // The lines' materials read in one statement, then each line checked in turn as requireId checks it (a
    // line whose value is not text stops the first pass; the second stops at the same line).
    QStringList ids;
    // The first pass's ScriptError is swallowed so the batch query still runs; the second pass
    // then reports any missing material on an earlier line before it reaches the bad one.
    try {
        forEachLine(args, [&](const QJsonObject& line, int) {
            const QString id = argString(line, key, false).trimmed();
            if (!id.isEmpty() && !ids.contains(id))
                ids << id;
        });
    } catch (const ScriptError&) {
    }
    QSet<QString> found;
    if (!ids.isEmpty()) {
        QStringList marks;
        QVariantMap b{{u"mb"_s, s.project.mbid}};
        // One named placeholder per distinct id keeps the ids bound as values: three ids give "IN
        // (:c0, :c1, :c2)".
        for (qsizetype i = 0; i < ids.size(); ++i) {
            marks << u":c%1"_s.arg(i);
            b.insert(u"c%1"_s.arg(i), ids[i]);
        }
        for (const Row& r :
             s.db.rows(u"SELECT id FROM materialx WHERE mbid = :mb AND id IN (%1)"_s.arg(marks.join(u", "_s)), b))
            found.insert(r.value(u"id"_s).toString());
    }
    const QString none = u" names no "_s + idQuery(IdKind::Material).what;
    forEachLine(args, [&](const QJsonObject& line, int) {
        const QString id = argString(line, key, false).trimmed();
        if (!id.isEmpty() && !found.contains(id))
            throw ScriptError(key + u": "_s + id + none);
    });
}

void requireDocument(Session& s, const QString& table, const QString& code, bool voidedToo)
{
    // Voided stock and rental lines carry zf = 1; voided plans and site records leave the project (ssgc -1).
    static const QStringList withZf = {u"materin"_s, u"materout"_s, u"materre"_s, u"materall"_s,
                                       u"materth"_s, u"materio"_s,  u"materle"_s};
    static const QStringList others = {u"materys"_s, u"matercg"_s, u"dljl"_s, u"dljlgc"_s, u"materdy"_s, u"materfl"_s};
    const QString c = code.trimmed();
    if (c.isEmpty())
        throw ScriptError(u"missing argument: code"_s);
    // A table in neither list is refused before any SQL runs, so only listed names reach the %1
    // substitution.
    const bool zf = withZf.contains(table);
    // For zf tables the clause hides voided rows unless voidedToo, and COALESCE makes a NULL zf
    // count as live; the other tables get no clause, since their voided rows no longer match ssgc.
    const QString live = voidedToo || !zf ? QString() : u" AND COALESCE(zf, 0) <> 1"_s;
    if (!(zf || others.contains(table)) ||
        !s.db.row(u"SELECT code FROM %1 WHERE code = :c AND ssgc = :g AND ssck = :k%2"_s.arg(table, live),
                  {{u"c"_s, c}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}}))
        throw ScriptError(u"code: "_s + c + u" names no live document of its kind in the open project"_s);
}

// A Refused save passes through with its own ok and message. Otherwise `asked` counts the
// non-blank given lines, and matching runs only when fewer rows were stored: with 3 asked and 2
// stored, each given line claims the first unclaimed stored row sameLine accepts, and the leftover
// is reported by its index in the given array.
OpOutcome saveAnswer(const SaveOutcome& o, QJsonObject result, const QJsonObject& args, const DropReason& reason)
{
    OpOutcome out{o.saved(), {}};
    out.message = o.message;
    if (o.status != SaveOutcome::Status::Refused) {
        const QJsonArray given = args.value(u"lines"_s).toArray();
        const QJsonArray stored = result.value(u"lines"_s).toArray();
        int asked = 0;
        for (const QJsonValue& g : given)
            asked += isBlankLine(g.toObject()) ? 0 : 1;
        // An Empty save of a step that asked for nothing throws instead of answering; the text
        // depends on whether "lines" was given at all.
        if (o.status == SaveOutcome::Status::Empty && asked == 0)
            throw ScriptError(args.contains(u"lines"_s) ? u"lines: no line to store, nothing was saved"_s
                                                        : u"nothing was done"_s);
        QJsonArray dropped;
        if (stored.size() < asked) {
            // The stored rows keep their lines' order but not always their cells: each given line takes
            // the first stored row not yet taken that is the same line.
            std::vector<bool> taken(size_t(stored.size()), false);
            for (qsizetype i = 0; i < given.size(); ++i) {
                const QJsonObject g = given.at(i).toObject();
                if (isBlankLine(g))
                    continue;
                bool found = false;
                for (qsizetype j = 0; j < stored.size() && !found; ++j) {
                    if (!taken[size_t(j)] && sameLine(g, stored.at(j).toObject()))
                        taken[size_t(j)] = found = true;
                }
                if (found)
                    continue;
                QString why = reason ? reason(g) : QString();
                dropped.append(QJsonObject{{u"line"_s, int(i)},
                                           {u"message"_s, why.isEmpty() ? u"the line was not stored"_s : why}});
            }
        }
        if (!dropped.isEmpty()) {
            result.insert(u"dropped"_s, dropped);
            out.ok = false;
            // The first drop's message becomes the step's, with the count appended when more than
            // one, e.g. " (2 lines not stored)".
            out.message = dropped.at(0).toObject().value(u"message"_s).toString();
            if (dropped.size() > 1)
                out.message += u" (%1 lines not stored)"_s.arg(dropped.size());
        }
        // An Empty save is never ok even with nothing dropped; a message the outcome already holds
        // is kept.
        if (o.status == SaveOutcome::Status::Empty) {
            out.ok = false;
            if (out.message.isEmpty())
                out.message = u"nothing was saved"_s;
        }
    }
    out.result = result;
    return out;
}

} // namespace clgl
