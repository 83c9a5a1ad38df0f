#include "services/Restore.h"

#include "audit/AuditTrail.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "services/LocalBackupFile.h"
#include "services/RestoreSchema.h"
#include "session/ConnectionSettings.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// The note of a restore under way: what it creates, so that a restore cut short is cleaned up later.
const QString kPendingFile = u"restore.pending"_s;
const QString kFileEntry = u"file"_s;
const QString kDatabaseEntry = u"database"_s;

// A server database or file name is at most this long (the server's limit on names).
constexpr int kMaxNameBytes = 63;

const QRegularExpression& stampPattern()
{
    // The stamp this program appends, and the ones earlier versions appended.
    static const QRegularExpression re(u"(?:-restored)?-\\d{8}-\\d{6}(?:-\\d+)?$|_restored_\\d{8}_\\d{6}(?:_\\d+)?$"_s);
    return re;
}

// A name an interrupted restore may have left: a restored name, or its temporary file.
bool isRestoreName(const QString& name)
{
    static const QRegularExpression re(
        u"^[^/\\\\]+-\\d{8}-\\d{6}(?:-\\d+)?(?:\\.[^./\\\\]+)?(?:\\.part-[0-9a-f]{12})?$"_s);
    return re.match(name).hasMatch() && !name.contains(u'"');
}

QStringList pendingEntries(const QString& home)
{
    QFile f(QDir(home).filePath(kPendingFile));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

bool writePending(const QString& home, const QStringList& entries)
{
    const QString path = QDir(home).filePath(kPendingFile);
    if (entries.isEmpty())
        return QFile::remove(path) || !QFile::exists(path);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write((entries.join(u'\n') + u'\n').toUtf8());
    return f.commit();
}

void removeDatabaseFile(const QString& path)
{
    for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s, u"-journal"_s})
        QFile::remove(path + suffix);
}

ConnectionParams maintenanceParams(ConnectionParams p)
{
    p.database = u"postgres"_s;
    return p;
}

// Rows gathered into multi-row INSERT statements of the program's own text: table and column names
// from the schema, every value bound.
class RowBatches {
public:
    explicit RowBatches(Database& db)
        : m_db(db)
    {
    }
    void add(const QString& table, const QStringList& columns, const QVariantList& values)
    {
        if (table != m_table || columns != m_columns) {
            flush();
            m_table = table;
            m_columns = columns;
            m_perStatement = std::max<qsizetype>(1, 1000 / std::max<qsizetype>(1, columns.size()));
        }
        m_rows.push_back(values);
        if (qsizetype(m_rows.size()) >= m_perStatement)
            flush();
    }
    void flush()
    {
        if (m_rows.empty())
            return;
        QStringList tuples;
        QVariantMap binds;
        for (size_t r = 0; r < m_rows.size(); ++r) {
            QStringList names;
            for (qsizetype c = 0; c < m_columns.size(); ++c) {
                const QString name = u"r%1c%2"_s.arg(r).arg(c);
                names << u':' + name;
                binds.insert(name, m_rows[r].value(c));
            }
            tuples << u'(' + names.join(u", "_s) + u')';
        }
        m_db.exec(u"INSERT INTO %1 (%2) VALUES %3"_s.arg(m_table, m_columns.join(u", "_s), tuples.join(u", "_s)),
                  binds);
        m_rows.clear();
    }

private:
    Database& m_db;
    QString m_table;
    QStringList m_columns;
    qsizetype m_perStatement = 1;
    std::vector<QVariantList> m_rows;
};

// Builds the program's schema in the new, empty database and copies the source's rows into it, in
// one transaction.
template <typename Source> QString fillDatabase(Database& db, const Source& source, const Restore::Progress& progress)
{
    createSchema(db);
    Transaction tx(db);
    // The backup's slip key comes with its rows, so the slips printed before stay genuine; a backup from
    // before slips had codes keeps the new database's own key.
    // The same for the head of the trail of changes: the backup's records come with their head.
    for (const QString& seeded : {u"slipkey"_s, u"audithead"_s}) {
        if (const auto rows = source.counts().find(seeded); rows != source.counts().end() && rows->second > 0)
            db.exec(u"DELETE FROM "_s + seeded);
    }
    RowBatches batches(db);
    const int total = int(source.counts().size());
    int done = 0;
    QString current;
    const QString error =
        source.readRows([&](const QString& table, const QStringList& columns, const QVariantList& values) {
            if (table != current) {
                current = table;
                if (progress)
                    progress(done++, total, table);
            }
            batches.add(table, columns, values);
        });
    if (!error.isEmpty())
        return error;
    batches.flush();
    // What later versions work out from the rows, for a backup whose rows lack it.
    if (source.version() < currentSchemaVersion())
        fillUpgradedColumns(db, source.version());
    tx.commit();
    if (progress)
        progress(total, total, {});
    return {};
}

} // namespace

namespace {
// The restored database's trail says where its data came from (only the system administrator restores).
void recordRestore(Database& db, const QString& backupFile)
{
    Transaction tx(db);
    recordAudit(db, u"系统管理员"_s, {u"数据恢复"_s, QFileInfo(backupFile).fileName(), {}});
    tx.commit();
}
} // namespace

QString checkRestored(Database& db, const TableCounts& expected)
{
    const int version = storedSchemaVersion(db);
    if (version != currentSchemaVersion())
        return u"恢复的数据库版本不符 (%1)"_s.arg(version);
    for (const auto& [table, rows] : expected) {
        const qlonglong now = db.scalar(u"SELECT count(*) FROM "_s + table).toLongLong();
        if (now != rows)
            return u"数据表 %1 恢复了 %2 行, 备份中有 %3 行"_s.arg(table).arg(now).arg(rows);
    }
    // A proof of the stock rows against their documents joins here once it exists.
    return {};
}

Restore::Restore(QString home)
    : m_home(std::move(home))
{
}

void Restore::progress(int done, int total, const QString& table) const
{
    if (m_progress)
        m_progress(done, total, table);
}

QString Restore::restoredName(const QString& current, const QDateTime& at, int n)
{
    QString base = current;
    for (QRegularExpressionMatch m = stampPattern().match(base); m.hasMatch(); m = stampPattern().match(base))
        base.truncate(m.capturedStart());
    QString stamp = u'-' + at.toString(u"yyyyMMdd-HHmmss"_s);
    if (n > 1)
        stamp += u'-' + QString::number(n);
    while (!base.isEmpty() && (base + stamp).toUtf8().size() > kMaxNameBytes)
        base.chop(base.back().isLowSurrogate() && base.size() > 1 ? 2 : 1);
    if (base.isEmpty())
        base = u"clgl"_s;
    return base + stamp;
}

QString Restore::summary(const RestoreOutcome& o)
{
    QStringList lines{u"数据库已恢复: %1"_s.arg(o.database)};
    qlonglong total = 0;
    QStringList tables;
    for (const auto& [table, rows] : o.tables) {
        total += rows;
        if (rows > 0)
            tables << u"%1: %2 行"_s.arg(table).arg(rows);
    }
    lines << u"恢复的数据共 %1 行 (其余数据表没有数据):"_s.arg(total) << tables;
    lines << u"程序重新启动后将使用恢复的数据库。"_s;
    return lines.join(u'\n');
}

RestoreOutcome Restore::run(Session& s, const QString& backupFile, Progress progress)
{
    if (s.qslb != 0) {
        s.prompt.info(kNoRightMessage);
        return {false, {}, kNoRightMessage};
    }
    Restore r(s.home);
    r.setProgress(std::move(progress));
    RestoreOutcome o = r.fromFile(backupFile, s.clock.now());
    if (o.ok)
        s.prompt.info(summary(o));
    else
        s.prompt.error(u"数据库恢复失败!\n"_s + o.error);
    return o;
}

bool Restore::removeInterrupted(const QString& home)
{
    const QStringList entries = pendingEntries(home);
    if (entries.isEmpty())
        return true;
    const auto settings = readSetIni(home);
    QStringList left;
    for (const QString& entry : entries) {
        const QString kind = entry.section(u'\t', 0, 0);
        const QString name = entry.section(u'\t', 1);
        if (!isRestoreName(name))
            continue; // not a name this program makes: never touched
        if (kind == kFileEntry) {
            const QString path = QDir(home).filePath(name);
            const bool inUse =
                settings && !settings->network && QFileInfo(connectionParams(*settings, home).file).fileName() == name;
            if (!inUse)
                removeDatabaseFile(path);
        } else if (kind == kDatabaseEntry && settings && settings->network && settings->database != name) {
            try {
                Database::open(maintenanceParams(connectionParams(*settings, home)))
                    ->exec(u"DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)"_s.arg(name));
            } catch (const DbError&) {
                left << entry; // the server is out of reach: tried again next time
            }
        }
    }
    writePending(home, left);
    return left.isEmpty();
}

RestoreOutcome Restore::fromFile(const QString& backupFile, const QDateTime& at)
{
    const auto settings = readSetIni(m_home);
    if (!settings)
        return {false, {}, u"提示:没有找到连接配套文件,请重新设置"_s};
    if (!QFileInfo(backupFile).isFile())
        return {false, {}, u"找不到文件 "_s + QDir::toNativeSeparators(backupFile)};
    removeInterrupted(m_home);
    RestoreOutcome o = settings->network ? server(backupFile, at) : local(backupFile, at);
    if (o.ok) {
        ConnectionSettings next = *settings;
        next.database = o.database;
        if (!writeSetIni(m_home, next)) {
            o.ok = false;
            o.error = u"无法写入 set.ini"_s;
        }
    }
    // Switched: the new database is the one in use. Not switched: what was made goes now.
    removeInterrupted(m_home);
    if (!o.ok)
        o.database.clear();
    return o;
}

namespace {

QString refuseVersion(int version)
{
    if (version > currentSchemaVersion())
        return u"备份文件的版本(%1)高于本程序支持的版本(%2),请升级程序"_s.arg(version).arg(currentSchemaVersion());
    return {};
}

} // namespace

RestoreOutcome Restore::local(const QString& backupFile, const QDateTime& at)
{
    RestoreOutcome o;
    LocalBackupFile source(backupFile);
    o.error = source.open();
    if (o.error.isEmpty())
        o.error = refuseVersion(source.version());
    if (!o.error.isEmpty())
        return o;
    o.version = source.version();

    const QFileInfo current(connectionParams(*readSetIni(m_home), m_home).file);
    const QString ext = current.suffix().isEmpty() ? u".db"_s : u'.' + current.suffix();
    QString name;
    for (int n = 1; n < 1000 && name.isEmpty(); ++n) {
        const QString candidate = restoredName(current.completeBaseName(), at, n) + ext;
        if (!QFileInfo::exists(QDir(m_home).filePath(candidate)) &&
            !QFileInfo(QDir(m_home).filePath(candidate)).isSymLink())
            name = candidate;
    }
    const QString target = QDir(m_home).filePath(name);
    const QString temp = target + u".part-"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
    if (name.isEmpty() ||
        !writePending(m_home, {kFileEntry + u'\t' + name, kFileEntry + u'\t' + QFileInfo(temp).fileName()})) {
        o.error = u"无法在程序文件夹中建立数据库文件"_s;
        return o;
    }
    {
        QFile f(temp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            o.error = u"无法在程序文件夹中建立数据库文件: "_s + f.errorString();
            return o;
        }
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    try {
        auto db = Database::open(ConnectionParams::sqlite(temp));
        o.error = fillDatabase(*db, source, m_progress);
        if (o.error.isEmpty()) {
            const QVariant check = db->scalar(u"PRAGMA integrity_check"_s);
            if (check.toString() != u"ok"_s)
                o.error = u"恢复的数据库文件已损坏: "_s + check.toString();
        }
        if (o.error.isEmpty())
            o.error = checkRestored(*db, source.counts());
        if (o.error.isEmpty())
            recordRestore(*db, backupFile);
        db->exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    } catch (const DbError& e) {
        o.error = e.message();
    }
    // The new file takes its name only when complete; a name taken meanwhile is never replaced.
    if (o.error.isEmpty() && !QFile::rename(temp, target))
        o.error = u"无法在程序文件夹中建立数据库文件"_s;
    if (!o.error.isEmpty()) {
        removeDatabaseFile(temp);
        return o;
    }
    removeDatabaseFile(temp); // its journal files, if the engine left any
    o.ok = true;
    o.database = name;
    o.tables = source.counts();
    return o;
}

RestoreOutcome Restore::server(const QString& backupFile, const QDateTime& at)
{
    RestoreOutcome o;
    ConnectionParams target = connectionParams(*readSetIni(m_home), m_home);
    ServerArchive source(backupFile);
    o.error = source.open(target);
    if (o.error.isEmpty())
        o.error = refuseVersion(source.version());
    if (!o.error.isEmpty())
        return o;
    o.version = source.version();

    const ConnectionParams maintenance = maintenanceParams(target);
    QString name;
    try {
        auto admin = Database::open(maintenance);
        for (int n = 1; n < 1000 && name.isEmpty(); ++n) {
            const QString candidate = restoredName(target.database, at, n);
            if (admin->scalar(u"SELECT count(*) FROM pg_database WHERE datname = :n"_s, {{u"n"_s, candidate}})
                    .toInt() == 0)
                name = candidate;
        }
        if (name.isEmpty() || !isRestoreName(name) || !writePending(m_home, {kDatabaseEntry + u'\t' + name})) {
            o.error = u"无法建立新的数据库"_s;
            return o;
        }
        admin->exec(u"CREATE DATABASE \"%1\""_s.arg(name));
    } catch (const DbError& e) {
        o.error = e.message();
        return o;
    }
    target.database = name;
    try {
        auto db = Database::open(target);
        o.error = fillDatabase(*db, source, m_progress);
        if (o.error.isEmpty()) {
            // The identity columns go on after the highest id restored.
            for (const TableDef& t : schemaTables()) {
                for (const ColumnDef& c : t.columns) {
                    if (!t.workTable && c.type == ColumnType::Identity)
                        db->exec(u"SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                 "coalesce((SELECT max(%2) FROM %1), 0) + 1, false)"_s.arg(t.name, c.name));
                }
            }
            o.error = checkRestored(*db, source.counts());
            if (o.error.isEmpty())
                recordRestore(*db, backupFile);
        }
    } catch (const DbError& e) {
        o.error = e.message();
    }
    if (!o.error.isEmpty())
        return o; // fromFile drops it through the pending note
    o.ok = true;
    o.database = name;
    o.tables = source.counts();
    return o;
}

} // namespace clgl
