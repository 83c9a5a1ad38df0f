/*
 * Appends audit records to auditlog as a hash chain: each record's SHA-256 covers the previous
 * record's hash, its sequence number, timestamp, operator, project, warehouse, kind, code and JSON
 * detail. The single audithead row holds the record count and the latest hash. recordAudit
 * advances the head first and then inserts the record, so ensureAuditHead must have created the
 * head row, otherwise recordAudit throws DbError. checkAuditChain recomputes every hash in order
 * and compares the end of the chain with the head. auditList and documentHistory read records back
 * as AuditRecord values.
 */
#include "audit/AuditTrail.h"

#include "session/Rights.h"
#include "session/Session.h"

#include <QCryptographicHash>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

QString nowText(const Dialect& d)
{
    // The timestamp is produced by the database in local time, as text, so the hashed value is
    // exactly the value stored.
    return d.name() == u"postgres"_s ? u"to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS')"_s
                                     : u"strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')"_s;
}

// A data-changing statement may stand in the WITH of another (the server's engine; not the embedded one).
bool writesInWith(const Dialect& d)
{
    // Decides between one combined WITH statement and two separate statements in recordAudit.
    return d.name() == u"postgres"_s;
}

QString detailText(const QJsonObject& detail)
{
    return QString::fromUtf8(QJsonDocument(detail).toJson(QJsonDocument::Compact));
}

// Every field of a record, in one fixed order, after the hash of the record before it.
QString hashOf(const QString& prev, qint64 seq, const QString& at, const QString& zh, int xmid, int ckid,
               const QString& kind, const QString& code, const QString& detail)
{
    // Fields joined by newlines in a fixed order. checkAuditChain calls this same function, so any
    // change to the order or the fields makes every existing record fail the check.
    const QString text =
        QStringList{prev,  QString::number(seq), at, zh, QString::number(xmid), QString::number(ckid), kind, code,
                    detail}
            .join(u'\n');
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

AuditRecord recordOf(const Row& r)
{
    AuditRecord a;
    a.seq = r.value(u"seq"_s).toLongLong();
    a.at = r.value(u"at"_s).toString();
    a.zh = r.value(u"zh"_s).toString();
    a.xmid = r.value(u"xmid"_s).toInt();
    a.ckid = r.value(u"ckid"_s).toInt();
    a.kind = r.value(u"kind"_s).toString();
    a.code = r.value(u"code"_s).toString();
    // The detail is parsed back from its stored compact JSON text; text that is not a JSON object
    // yields an empty object.
    a.detail = QJsonDocument::fromJson(r.value(u"detail"_s).toString().toUtf8()).object();
    return a;
}

const QString kColumns = u"seq, at, zh, xmid, ckid, kind, code, detail"_s;

} // namespace

const QStringList& auditKinds()
{
    static const QStringList kinds = {u"保存单据"_s, u"修改单据"_s,   u"删除单据行"_s, u"作废单据"_s,   u"确认调拨"_s,
                                      u"拒绝调拨"_s, u"盘点"_s,       u"负库存清零"_s, u"支付欠款"_s,   u"作废计划"_s,
                                      u"删除计划"_s, u"新增操作员"_s, u"修改操作员"_s, u"删除操作员"_s, u"修改权限"_s,
                                      u"登录被拒"_s, u"数据备份"_s,   u"数据恢复"_s,   u"导入材料"_s};
    return kinds;
}

void ensureAuditHead(Database& db)
{
    // Creates the head row with count 0 and the same empty hash that checkAuditChain starts from,
    // so the first record (seq 1) links to it.
    if (db.scalar(u"SELECT count(*) FROM audithead"_s).toInt() == 0)
        db.exec(u"INSERT INTO audithead (id, n, hash) VALUES (1, 0, '')"_s);
}

void recordAudit(Database& db, const QString& operatorName, AuditEvent e)
{
    // The head row taken first: writers of the log wait for each other here, so the chain never forks.
    const std::optional<Row> head =
        db.row(u"UPDATE audithead SET n = n + 1 WHERE id = 1 RETURNING n, hash, %1 AS at"_s.arg(nowText(db.dialect())));
    if (!head)
        throw DbError(u"操作日志缺少起始记录"_s);
    const qint64 seq = head->value(u"n"_s).toLongLong();
    const QString prev = head->value(u"hash"_s).toString();
    const QString at = head->value(u"at"_s).toString();
    // The code is cut to 100 characters before hashing, so the hash covers the value actually
    // stored.
    e.code = e.code.left(100);
    const QString detail = detailText(e.detail);
    const QString hash = hashOf(prev, seq, at, operatorName, e.xmid, e.ckid, e.kind, e.code, detail);
    const QString insert = u"INSERT INTO auditlog (seq, at, zh, xmid, ckid, kind, code, detail, prev, hash) "
                           "VALUES (:seq, :at, :zh, :x, :k, :kind, :code, :detail, :prev, :hash)"_s;
    const QVariantMap values{{u"seq"_s, seq},   {u"at"_s, at},       {u"zh"_s, operatorName}, {u"x"_s, e.xmid},
                             {u"k"_s, e.ckid},  {u"kind"_s, e.kind}, {u"code"_s, e.code},     {u"detail"_s, detail},
                             {u"prev"_s, prev}, {u"hash"_s, hash}};
    const QString moveHead = u"UPDATE audithead SET hash = :head WHERE id = 1"_s;
    if (writesInWith(db.dialect())) {
        // The record and the head's new hash in one statement (one round trip to the server).
        QVariantMap both = values;
        both.insert(u"head"_s, hash);
        db.exec(u"WITH logged AS (%1) %2"_s.arg(insert, moveHead), both);
        return;
    }
    db.exec(insert, values);
    db.exec(moveHead, {{u"head"_s, hash}});
}

void recordAudit(Session& s, AuditEvent e)
{
    // An event without a project takes the session's open project and warehouse.
    if (e.xmid == 0) {
        e.xmid = s.project.ssgc;
        e.ckid = s.project.ssck;
    }
    recordAudit(s.db, s.zh, std::move(e));
}

std::optional<AuditBreak> checkAuditChain(Database& db)
{
    QString prev;
    qint64 expected = 1;
    // Read in pages so a long log never sits in memory whole.
    constexpr int kPage = 5000;
    // Pages start at the next expected seq. Example: 12,000 records are read as 5,000, 5,000 and
    // 2,000; with exactly 10,000, a third, empty page ends the loop.
    for (;;) {
        const std::vector<Row> rows = db.rows(
            u"SELECT %1, prev, hash FROM auditlog WHERE seq >= :from ORDER BY seq LIMIT %2"_s.arg(kColumns).arg(kPage),
            {{u"from"_s, expected}});
        for (const Row& r : rows) {
            const qint64 seq = r.value(u"seq"_s).toLongLong();
            // A seq gap reports the missing number; a wrong prev or a recomputed hash that differs
            // reports the record itself.
            if (seq != expected)
                return AuditBreak{expected, u"记录 %1 缺失"_s.arg(expected)};
            if (r.value(u"prev"_s).toString() != prev)
                return AuditBreak{seq, u"记录 %1 所接的前一记录不符"_s.arg(seq)};
            const QString hash =
                hashOf(prev, seq, r.value(u"at"_s).toString(), r.value(u"zh"_s).toString(), r.value(u"xmid"_s).toInt(),
                       r.value(u"ckid"_s).toInt(), r.value(u"kind"_s).toString(), r.value(u"code"_s).toString(),
                       r.value(u"detail"_s).toString());
            if (hash != r.value(u"hash"_s).toString())
                return AuditBreak{seq, u"记录 %1 的内容被改动"_s.arg(seq)};
            prev = hash;
            ++expected;
        }
        if (int(rows.size()) < kPage)
            break;
    }
    const std::optional<Row> head = db.row(u"SELECT n, hash FROM audithead WHERE id = 1"_s);
    const qint64 count = expected - 1;
    // Catches records removed from the end, which leave no gap: the head's count and hash must
    // equal the last record checked.
    if (!head || head->value(u"n"_s).toLongLong() != count || head->value(u"hash"_s).toString() != prev)
        return AuditBreak{count + 1, u"日志末尾的记录被删除或改动(记录 %1 之后)"_s.arg(count)};
    return std::nullopt;
}

std::optional<std::vector<AuditRecord>> auditList(Session& s, const AuditQuery& q)
{
    // A right of 0 for viewing refuses the list with std::nullopt.
    if (checkqx(s, kAuditLogKey, u"xs"_s) == 0)
        return std::nullopt;
    QStringList where{u"1 = 1"_s};
    QVariantMap b;
    if (q.from.isValid()) {
        where << u"at >= :from"_s;
        b.insert(u"from"_s, q.from.toString(u"yyyy-MM-dd"_s));
    }
    if (q.to.isValid()) {
        where << u"at < :to"_s;
        // The end date is pushed one day on and compared with <, so records of the whole last day
        // are included; at is 'yyyy-MM-dd HH:MM:SS' text, so a text comparison orders it by time.
        b.insert(u"to"_s, q.to.addDays(1).toString(u"yyyy-MM-dd"_s));
    }
    if (!q.zh.trimmed().isEmpty()) {
        where << u"zh = :zh"_s;
        b.insert(u"zh"_s, q.zh.trimmed());
    }
    if (q.xmid != 0) {
        where << u"xmid = :x"_s;
        b.insert(u"x"_s, q.xmid);
    }
    if (!q.kind.trimmed().isEmpty()) {
        where << u"kind = :kind"_s;
        b.insert(u"kind"_s, q.kind.trimmed());
    }
    std::vector<AuditRecord> out;
    // Newest first, with the limit kept between 1 and 100,000.
    for (const Row& r : s.db.rows(
             u"SELECT %1 FROM auditlog WHERE %2 ORDER BY seq DESC LIMIT %3"_s.arg(kColumns, where.join(u" AND "_s))
                 .arg(qBound(1, q.limit, 100000)),
             b))
        out.push_back(recordOf(r));
    return out;
}

std::vector<AuditRecord> documentHistory(Session& s, const QString& code)
{
    std::vector<AuditRecord> out;
    // All records of one document code in the open project and warehouse, oldest first.
    for (const Row& r :
         s.db.rows(u"SELECT %1 FROM auditlog WHERE code = :c AND xmid = :x AND ckid = :k ORDER BY seq"_s.arg(kColumns),
                   {{u"c"_s, code.trimmed()}, {u"x"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}}))
        out.push_back(recordOf(r));
    return out;
}

} // namespace clgl
