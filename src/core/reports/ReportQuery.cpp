#include "reports/ReportQuery.h"

#include "db/Dialect.h"
#include "db/Schema.h"

#include <QDate>
#include <QSet>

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
            const qsizetype end = sql.indexOf(u"*/"_s, i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            i += qMax<qsizetype>(1, onCode(i));
        }
    }
}

// The statement with quoted texts and comments blanked out, upper-cased.
QString codeOnly(const QString& sql)
{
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
        if (limit >= 0 && out.names.size() >= limit) {
            out.leftOver << name;
            return end - i;
        }
        out.names << name;
        const QString key = u"p"_s + QString::number(out.names.size());
        text += sql.mid(copied, i - copied) + u':' + key;
        copied = end;
        QVariant v = params.value(name);
        if (v.typeId() == QMetaType::QDate)
            v = dialect.dateValue(v.toDate());
        else if (!v.isValid())
            v = QVariant(QMetaType::fromType<QString>());
        out.binds.insert(key, v);
        return end - i;
    });
    text += sql.mid(copied);
    out.sql = text;
    return out;
}

QString refuseUnlessSelect(const QString& sql)
{
    const QString code = codeOnly(sql).trimmed();
    QString body = code;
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
    for (const QString& w : words) {
        if (forbidden.contains(w))
            return u"报表查询只能读取数据, 不允许 "_s + w;
        if (w.startsWith(u"PG_"_s) || w.startsWith(u"LO_"_s) || w.startsWith(u"DBLINK"_s))
            return u"报表查询不允许调用 "_s + w.toLower();
    }
    // Every table read must be one of the system's own.
    QSet<QString> cteNames;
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
            if (j < words.size() && words[j] != u","_s && words[j] != u"("_s && !clauseWords.contains(words[j]))
                ++j; // alias
            if (j < words.size() && words[j] == u","_s && words[i] == u"FROM"_s)
                ++j;
            else
                break;
        }
    }
    return {};
}

} // namespace clgl
