#pragma once

#include "db/Database.h"

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace clgl {

struct Session;

// Who changed what: one append-only record per event, written in the transaction of the change, so a
// change rolled back leaves none. Each record carries the SHA-256 of its content and of the record
// before it; the head row (`audithead`) holds the count and the last hash and serialises the writers.
// The program never updates or deletes a record; a backup carries them, a restore keeps them.
struct AuditEvent {
    QString kind;       // "保存单据", "修改单据", "作废单据", "登录被拒", …
    QString code;       // the document number, the operator's name, the backup file, …; may be empty (100)
    QJsonObject detail; // the values: line counts, amounts, before and after
    int xmid = 0;       // the project and warehouse; 0 when none
    int ckid = 0;
};

// Appends a record; must run inside the caller's transaction. Operator, project and warehouse come from
// the session (the event's own project when it names one); the time from the database server (the
// local clock for the embedded database).
void recordAudit(Session& s, AuditEvent e);
// The same for an event without a signed-in operator (a refused sign-in): operator name given.
void recordAudit(Database& db, const QString& operatorName, AuditEvent e);

struct AuditRecord {
    qint64 seq = 0;
    QString at;
    QString zh;
    int xmid = 0, ckid = 0;
    QString kind, code;
    QJsonObject detail;
};

// The chain walked from the first record: nothing when every record follows (its hash, the hash before it,
// its number) and the head row agrees; else the first record that does not follow and why.
struct AuditBreak {
    qint64 seq = 0;
    QString why;
};
std::optional<AuditBreak> checkAuditChain(Database& db);

// The log, newest first, by date, operator, project and kind (empty = any). The whole log for the system
// administrator and the account types given "操作日志" (command `mifrz`); refused with the message
// otherwise (nothing).
struct AuditQuery {
    QDate from, to;
    QString zh;
    int xmid = 0;
    QString kind;
    int limit = 5000;
};
std::optional<std::vector<AuditRecord>> auditList(Session& s, const AuditQuery& q);
// The history of a document of the open project and warehouse, oldest first: for whoever may query it.
std::vector<AuditRecord> documentHistory(Session& s, const QString& code);

inline const QString kAuditLogKey = u"mifrz"_s;
// Every kind of event the trail records.
const QStringList& auditKinds();

// The head row a new or upgraded database starts with.
void ensureAuditHead(Database& db);

} // namespace clgl
