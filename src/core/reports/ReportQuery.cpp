#include "reports/ReportQuery.h"

#include "db/Database.h"
#include "db/Dialect.h"
#include "db/Schema.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>

#include <initializer_list>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace clgl {

using namespace Qt::StringLiterals;

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Walks the query and calls onCode for every character outside quoted texts and comments.
// onCode returns how many characters it consumed (at least 1).
template <typename F> void walkCode(const QString& sql, F onCode)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        // A doubled quote inside quoted text is an escaped quote and stays inside it; an unclosed
        // quote swallows the rest of the statement.
        if (c == u'\'' || c == u'"') {
            const QChar q = c;
            ++i;
            while (i < n) {
                if (sql[i] == q) {
                    if (i + 1 < n && sql[i + 1] == q) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            // An unclosed block comment hides the rest of the statement.
            const qsizetype end = sql.indexOf(u"*/"_s, i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            // Even when onCode returns 0 or less the walk moves on one character, so it always
            // ends.
            i += qMax<qsizetype>(1, onCode(i));
        }
    }
}

// The statement with quoted texts and comments blanked out, upper-cased.
QString codeOnly(const QString& sql)
{
    // Positions match the input, as skipped characters become spaces, so an index found in the
    // result also fits the original.
    QString out(sql.size(), u' ');
    walkCode(sql, [&](qsizetype i) {
        out[i] = sql[i].toUpper();
        return qsizetype(1);
    });
    return out;
}

QStringList wordsOf(const QString& code)
{
    QStringList words;
    QString w;
    for (QChar c : code) {
        // Dots stay inside a word, so a qualified name like s.t is one word. Parentheses,
        // semicolons and commas become words of their own for the table scan, while other
        // punctuation only separates.
        if (isNameChar(c) || c == u'.') {
            w += c;
        } else {
            if (!w.isEmpty())
                words << w;
            w.clear();
            if (c == u'(' || c == u';' || c == u',')
                words << QString(c);
        }
    }
    if (!w.isEmpty())
        words << w;
    return words;
}

} // namespace

BoundQuery bindPlaceholders(const QString& sql, const QVariantMap& params, const Dialect& dialect, int limit)
{
    BoundQuery out;
    QString text;
    QString positional;
    qsizetype copied = 0;
    walkCode(sql, [&](qsizetype i) -> qsizetype {
        if (sql[i] != u':')
            return 1;
        if (i + 1 < sql.size() && sql[i + 1] == u':')
            return 2; // a cast, not a placeholder
        qsizetype end = i + 1;
        if (end >= sql.size() || !isNameStart(sql[end]))
            return 1;
        while (end < sql.size() && isNameChar(sql[end]))
            ++end;
        const QString name = sql.mid(i + 1, end - i - 1);
        // Past the limit a name is recorded as left over and its text stays as written, since
        // `copied` does not move past it.
        if (limit >= 0 && out.names.size() >= limit) {
            out.leftOver << name;
            return end - i;
        }
        // Each occurrence gets its own number, even a repeated name: "a = :x OR b = :x" becomes
        // ":p1" and ":p2" in the named text and "$1" and "$2" in the positional one, both bound to
        // x's value.
        out.names << name;
        const QString key = u"p"_s + QString::number(out.names.size());
        text += sql.mid(copied, i - copied) + u':' + key;
        positional += sql.mid(copied, i - copied) + u'$' + QString::number(out.names.size());
        copied = end;
        QVariant v = params.value(name);
        // Dates go through the dialect; a parameter not given is bound as a null text, so every
        // placeholder still has a value.
        if (v.typeId() == QMetaType::QDate)
            v = dialect.dateValue(v.toDate());
        else if (!v.isValid())
            v = QVariant(QMetaType::fromType<QString>());
        out.binds.insert(key, v);
        return end - i;
    });
    text += sql.mid(copied);
    positional += sql.mid(copied);
    out.sql = text;
    out.positionalSql = positional;
    return out;
}

QString refuseUnlessSelect(const QString& sql)
{
    // Working on the blanked, upper-cased code means words in literals and comments are never
    // checked, and keywords match in any case.
    const QString code = codeOnly(sql).trimmed();
    QString body = code;
    // Trailing semicolons are allowed; any other semicolon means a second statement.
    while (body.endsWith(u';'))
        body.chop(1);
    if (body.contains(u';'))
        return u"报表查询只能是一条 SELECT 语句"_s;
    const QStringList words = wordsOf(body);
    if (words.isEmpty() || (words.first() != u"SELECT"_s && words.first() != u"WITH"_s))
        return u"报表查询只能是 SELECT 语句"_s;
    static const QSet<QString> forbidden = {
        u"INSERT"_s, u"UPDATE"_s,   u"DELETE"_s, u"MERGE"_s,   u"UPSERT"_s,        u"DROP"_s,   u"ALTER"_s,
        u"CREATE"_s, u"TRUNCATE"_s, u"GRANT"_s,  u"REVOKE"_s,  u"ATTACH"_s,        u"DETACH"_s, u"PRAGMA"_s,
        u"VACUUM"_s, u"COPY"_s,     u"INTO"_s,   u"EXECUTE"_s, u"CALL"_s,          u"DO"_s,     u"LOCK"_s,
        u"SET"_s,    u"RESET"_s,    u"NOTIFY"_s, u"LISTEN"_s,  u"LOAD_EXTENSION"_s};
    // A forbidden word refuses the query wherever it stands in the code.
    for (const QString& w : words) {
        if (forbidden.contains(w))
            return u"报表查询只能读取数据, 不允许 "_s + w;
        // Names with these prefixes refuse the query too; the message shows the name in lower
        // case.
        if (w.startsWith(u"PG_"_s) || w.startsWith(u"LO_"_s) || w.startsWith(u"DBLINK"_s))
            return u"报表查询不允许调用 "_s + w.toLower();
    }
    // Every table read must be one of the system's own.
    QSet<QString> cteNames;
    // A CTE's name is the word after WITH or a comma when AS follows it, so "WITH a AS (…), b AS
    // (…)" allows a and b as table names.
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if ((words[i] == u"WITH"_s || words[i] == u","_s) && i + 2 < words.size() && words[i + 1] != u"("_s &&
            words[i + 2] == u"AS"_s)
            cteNames.insert(words[i + 1].toLower());
    }
    static const QSet<QString> clauseWords = {
        u"WHERE"_s, u"GROUP"_s, u"ORDER"_s, u"HAVING"_s, u"LIMIT"_s, u"UNION"_s,  u"JOIN"_s,   u"INNER"_s,
        u"LEFT"_s,  u"RIGHT"_s, u"FULL"_s,  u"CROSS"_s,  u"ON"_s,    u"OFFSET"_s, u"EXCEPT"_s, u"INTERSECT"_s};
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (words[i] != u"FROM"_s && words[i] != u"JOIN"_s)
            continue;
        // FROM a [alias] [, b [alias]] …
        for (qsizetype j = i + 1; j < words.size();) {
            const QString t = words[j].toLower();
            if (t != u"("_s && !cteNames.contains(t) && !isSchemaTable(t))
                return u"报表查询读取了未知的表: "_s + t;
            if (t == u"("_s)
                break;
            ++j;
            if (j < words.size() && words[j] == u"AS"_s)
                ++j;
            // A following word that is not a comma, a parenthesis or a clause word is taken as the
            // alias.
            if (j < words.size() && words[j] != u","_s && words[j] != u"("_s && !clauseWords.contains(words[j]))
                ++j; // alias
            if (j < words.size() && words[j] == u","_s && words[i] == u"FROM"_s)
                ++j;
            else
                break;
        }
    }
    // An empty result means the statement passed.
    return {};
}

namespace {

const QString kWritesRefused = u"报表查询只能读取数据, 不能修改数据库"_s;

QString timeoutText(const ReadLimits& limits)
{
    // The limit in seconds with up to three significant digits: 30000 ms shows as 30, 2500 ms as
    // 2.5.
    return u"报表查询超过了 %1 秒的时间限制, 已被中止"_s.arg(limits.timeoutMs / 1000.0, 0, 'g', 3);
}

// The native handle behind a Qt connection or statement, when it is of one of the given type names
// (a typedef'd struct may be registered under either name).
template <typename T> T* nativeHandle(const QVariant& v, std::initializer_list<const char*> typeNames)
{
    // The QVariant holds a pointer to the native struct. Its type name is compared, and an unknown
    // type is logged and yields null, so the caller refuses to run.
    if (!v.isValid())
        return nullptr;
    for (const char* name : typeNames) {
        if (qstrcmp(v.typeName(), name) == 0)
            return *static_cast<T* const*>(v.constData());
    }
    qWarning("unexpected driver handle type %s", v.typeName());
    return nullptr;
}

// ---- SQLite ----

struct ProgressDeadline {
    QElapsedTimer clock;
    qint64 ms = 0;
    bool fired = false;
};

int stopAtDeadline(void* arg)
{
    auto* d = static_cast<ProgressDeadline*>(arg);
    // Once fired, the handler keeps returning nonzero, which makes SQLite interrupt the statement;
    // `fired` later tells a timeout apart from other failures.
    if (d->clock.elapsed() > d->ms)
        d->fired = true;
    return d->fired ? 1 : 0;
}

ReadOutcome sqliteRows(Database& db, const BoundQuery& q, const ReadLimits& limits)
{
    ReadOutcome out;
    sqlite3* h = nativeHandle<sqlite3>(db.handle().driver()->handle(), {"sqlite3*"});
    if (!h) {
        out.error = u"报表查询无法在只读方式下运行"_s;
        return out;
    }
    ProgressDeadline deadline;
    deadline.ms = limits.timeoutMs;
    // Writes switched off on the connection, no database attached, a progress handler that stops the
    // statement at the deadline; all restored when the reading ends.
    db.exec(u"PRAGMA query_only = ON"_s);
    // sqlite3_limit returns the previous limit, kept for the restore; a limit of 0 stops the
    // statement from attaching databases.
    const int attached = sqlite3_limit(h, SQLITE_LIMIT_ATTACHED, 0);
    // The handler is called about every 1000 virtual machine instructions, with the deadline as
    // its argument.
    sqlite3_progress_handler(h, 1000, stopAtDeadline, &deadline);
    // The destructor runs on every return and on exceptions, undoing all three settings; a failure
    // to turn query_only off is swallowed, as a destructor must not throw.
    struct Restore {
        Database& db;
        sqlite3* h;
        int attached;
        ~Restore()
        {
            sqlite3_progress_handler(h, 0, nullptr, nullptr);
            sqlite3_limit(h, SQLITE_LIMIT_ATTACHED, attached);
            try {
                db.exec(u"PRAGMA query_only = OFF"_s);
            } catch (const DbError&) {
            }
        }
    } restore{db, h, attached};

    // The deadline counts from here, so the setup is not timed.
    deadline.clock.start();
    QSqlQuery query(db.handle());
    query.setForwardOnly(true);
    if (!query.prepare(q.sql)) {
        qWarning("report query refused by the driver: %s", qPrintable(query.lastError().text()));
        out.error = deadline.fired ? timeoutText(limits) : u"报表查询有错误, 无法运行"_s;
        return out;
    }
    sqlite3_stmt* stmt = nativeHandle<sqlite3_stmt>(query.result()->handle(), {"sqlite3_stmt*"});
    // SQLite's own verdict on the prepared statement is checked too, after the text check.
    if (!stmt || !sqlite3_stmt_readonly(stmt)) {
        out.error = kWritesRefused;
        return out;
    }
    for (auto it = q.binds.cbegin(); it != q.binds.cend(); ++it)
        query.bindValue(u":"_s + it.key(), it.value());
    if (!query.exec()) {
        qWarning("report query failed: %s", qPrintable(query.lastError().text()));
        out.error = deadline.fired ? timeoutText(limits) : u"报表查询失败, 无法读取数据"_s;
        return out;
    }
    while (query.next()) {
        // The cap is checked before a row is stored, so `truncated` is set only when a row beyond
        // maxRows exists.
        if (int(out.rows.size()) >= limits.maxRows) {
            out.truncated = true;
            break;
        }
        Row r;
        const QSqlRecord rec = query.record();
        for (int i = 0; i < rec.count(); ++i)
            r.insert(rec.fieldName(i).toLower(), query.value(i));
        out.rows.push_back(std::move(r));
    }
    // An error after the rows makes the read a failure and drops the partial rows; a truncated
    // read stopped on purpose and is not checked.
    if (!out.truncated && query.lastError().isValid()) {
        qWarning("report query stopped: %s", qPrintable(query.lastError().text()));
        out.error = deadline.fired ? timeoutText(limits) : u"报表查询失败, 无法读取数据"_s;
        out.rows.clear();
    }
    query.finish();
    return out;
}

// ---- PostgreSQL ----

QByteArray pgText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::Bool:
        return v.toBool() ? "t" : "f";
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits carry a double through the text form exactly.
        return QByteArray::number(v.toDouble(), 'g', 17);
    default:
        return v.toString().toUtf8();
    }
}

// The type of a bound value as the server is told it: numbers, dates and truth values typed, texts left
// for the server to infer from where they stand, as a quoted literal would be.
Oid pgType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
        return 23;
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return 20;
    case QMetaType::Double:
    case QMetaType::Float:
        return 701;
    case QMetaType::QDate:
        return 1082;
    case QMetaType::Bool:
        return 16;
    default:
        return 0;
    }
}

QVariant pgValue(const PGresult* r, int row, int col)
{
    const Oid type = PQftype(r, col);
    // A null keeps a type chosen from the column's type: integer, floating, date or, for anything
    // else, text.
    if (PQgetisnull(r, row, col)) {
        switch (type) {
        case 20:
        case 21:
        case 23:
            return QVariant(QMetaType::fromType<int>());
        case 700:
        case 701:
        case 1700:
            return QVariant(QMetaType::fromType<double>());
        case 1082:
            return QVariant(QMetaType::fromType<QDate>());
        default:
            return QVariant(QMetaType::fromType<QString>());
        }
    }
    // Results arrive in text form, as the query asks for text results, and are parsed by column
    // type; an unknown type stays a UTF-8 string.
    const QByteArray text(PQgetvalue(r, row, col), PQgetlength(r, row, col));
    switch (type) {
    case 16:
        return text == "t";
    case 20:
        return text.toLongLong();
    case 21:
    case 23:
        return text.toInt();
    case 700:
    case 701:
    case 1700:
        return text.toDouble();
    case 1082:
        return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
    default:
        return QString::fromUtf8(text);
    }
}

ReadOutcome postgresRows(Database& db, const BoundQuery& q, const ReadLimits& limits)
{
    ReadOutcome out;
    PGconn* conn = nativeHandle<PGconn>(db.handle().driver()->handle(), {"PGconn*", "pg_conn*"});
    if (!conn) {
        out.error = u"报表查询无法在只读方式下运行"_s;
        return out;
    }
    // Everything runs in a read-only transaction, which the destructor below always rolls back,
    // even after an exception.
    db.exec(u"BEGIN READ ONLY"_s);
    struct Rollback {
        Database& db;
        ~Rollback()
        {
            try {
                db.exec(u"ROLLBACK"_s);
            } catch (const DbError&) {
            }
        }
    } rollback{db};
    // SET LOCAL lasts only for this transaction; the timeout is at least 1 ms, as 0 would turn it
    // off.
    db.exec(u"SET LOCAL statement_timeout = %1"_s.arg(qMax(1, limits.timeoutMs)));

    std::vector<QVariant> binds;
    std::vector<QByteArray> texts;
    // Values are gathered in placeholder order p1, p2, …, matching $1, $2, … in the positional
    // text.
    for (int i = 1; i <= int(q.names.size()); ++i) {
        binds.push_back(q.binds.value(u"p"_s + QString::number(i)));
        texts.push_back(pgText(binds.back()));
    }
    std::vector<const char*> values;
    std::vector<Oid> types;
    for (size_t i = 0; i < texts.size(); ++i) {
        // A null value goes as a null pointer, which libpq sends as SQL NULL.
        values.push_back(binds[i].isNull() ? nullptr : texts[i].constData());
        types.push_back(pgType(binds[i]));
    }

    const QByteArray sql = q.positionalSql.toUtf8();
    // The extended protocol takes exactly one statement: a text that holds a second one is refused whole.
    if (!PQsendQueryParams(conn, sql.constData(), int(values.size()), types.data(), values.data(), nullptr, nullptr,
                           0)) {
        qWarning("report query not sent: %s", PQerrorMessage(conn));
        out.error = u"报表查询失败, 无法读取数据"_s;
        return out;
    }
    // Single-row mode delivers each row as its own result, so the cap can stop the query without
    // waiting for the whole result.
    PQsetSingleRowMode(conn);
    bool cancelled = false;
    QString failure;
    // Results must be read until PQgetResult returns null, even after a cancel, before the
    // connection is usable again; results after a cancel are only cleared.
    while (PGresult* r = PQgetResult(conn)) {
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_SINGLE_TUPLE && !cancelled) {
            if (int(out.rows.size()) >= limits.maxRows) {
                out.truncated = true;
                cancelled = true;
                // Reaching the cap asks the server to cancel; the error this produces is ignored
                // because `cancelled` is set.
                if (PGcancel* c = PQgetCancel(conn)) {
                    char buf[256];
                    PQcancel(c, buf, sizeof buf);
                    PQfreeCancel(c);
                }
            } else {
                Row row;
                for (int c = 0; c < PQnfields(r); ++c)
                    row.insert(QString::fromUtf8(PQfname(r, c)).toLower(), pgValue(r, 0, c));
                out.rows.push_back(std::move(row));
            }
        } else if (st == PGRES_FATAL_ERROR && !cancelled && failure.isEmpty()) {
            // Only the first error counts. The two states tested become the timeout and the
            // read-only messages, and any other becomes a general failure.
            const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            qWarning("report query failed: %s", PQresultErrorMessage(r));
            const QByteArray code = state ? QByteArray(state) : QByteArray();
            if (code == "57014")
                failure = timeoutText(limits);
            else if (code == "25006")
                failure = kWritesRefused;
            else
                failure = u"报表查询失败, 无法读取数据"_s;
        }
        PQclear(r);
    }
    // A failure discards any rows already read.
    if (!failure.isEmpty()) {
        out.error = failure;
        out.rows.clear();
    }
    return out;
}

} // namespace

ReadOutcome readOnlyRows(Database& db, const BoundQuery& q, const ReadLimits& limits)
{
    // An open caller transaction is refused, since the PostgreSQL path begins and rolls back its
    // own and the SQLite path changes connection settings.
    if (db.transactionDepth() > 0) {
        ReadOutcome out;
        out.error = u"报表查询不能在未完成的事务中运行"_s;
        return out;
    }
    // Database errors from the setup statements are logged and turned into a general failure.
    try {
        return db.engine() == Engine::Postgres ? postgresRows(db, q, limits) : sqliteRows(db, q, limits);
    } catch (const DbError& e) {
        qWarning("report query setup failed: %s", qPrintable(e.message()));
        ReadOutcome out;
        out.error = u"报表查询失败, 无法读取数据"_s;
        return out;
    }
}

} // namespace clgl
