#include "db/Database.h"

#include "db/Dialect.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace clgl {

DbError::DbError(const QString& message, const QString& sql)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_sql(sql)
{
}

namespace {

// The sentence of our own that leads a driver's failure text: what happened, in the operator's words.
QString sentenceFor(const QString& driverText)
{
    const QString t = driverText.toLower();
    auto has = [&](const char* w) { return t.contains(QLatin1StringView(w)); };
    if (has("locked") || has("busy") || has("could not obtain lock") || has("deadlock"))
        return u"数据库正被其他站点使用, 请稍后再试。"_s;
    if (has("index row requires") || has("too long") || has("too big") || has("out of range"))
        return u"数据太长或超出范围, 无法保存。"_s;
    if (has("unique") || has("duplicate key"))
        return u"数据与已有的记录重复, 无法保存。"_s;
    if (has("connect") || has("connection") || has("server closed") || has("unable to open"))
        return u"无法连接数据库。"_s;
    if (has("read-only") || has("readonly") || has("read only"))
        return u"数据库只能读取, 不能修改。"_s;
    if (has("disk") || has("full") || has("no space"))
        return u"磁盘空间不足, 数据库无法写入。"_s;
    return u"数据库操作失败。"_s;
}

// A failure reported by the driver: its raw text goes to the log and follows our own sentence.
DbError driverError(const QSqlError& e, const QString& sql = {})
{
    const QString raw = e.text().trimmed();
    qWarning("database: %s%s%s", qPrintable(raw), sql.isEmpty() ? "" : " -- ", qPrintable(sql.left(300)));
    return DbError(raw.isEmpty() ? sentenceFor(raw) : sentenceFor(raw) + u"(详细信息: "_s + raw + u")"_s, sql);
}

} // namespace

QString Database::newConnectionName()
{
    static QAtomicInt counter;
    return u"clgl-%1"_s.arg(counter.fetchAndAddRelaxed(1) + 1);
}

Database::Database(const ConnectionParams& params)
    : m_params(params)
    , m_name(newConnectionName())
{
    if (params.engine == Engine::Sqlite)
        m_dialect = std::make_unique<SqliteDialect>();
    else
        m_dialect = std::make_unique<PostgresDialect>();
}

Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isValid() && db.isOpen()) {
            if (m_depth > 0) {
                QSqlQuery q(db);
                q.exec(u"ROLLBACK"_s);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
}

std::unique_ptr<Database> Database::open(const ConnectionParams& params)
{
    std::unique_ptr<Database> self(new Database(params));
    QSqlDatabase db;
    if (params.engine == Engine::Sqlite) {
        db = QSqlDatabase::addDatabase(u"QSQLITE"_s, self->m_name);
        db.setDatabaseName(params.file);
        // Several seats may write one file: wait for the lock instead of failing at once.
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=30000"_s);
    } else {
        db = QSqlDatabase::addDatabase(u"QPSQL"_s, self->m_name);
        db.setHostName(params.host);
        db.setPort(params.port);
        db.setDatabaseName(params.database);
        db.setUserName(params.user);
        db.setPassword(params.password);
        db.setConnectOptions(u"connect_timeout=10"_s);
    }
    if (!db.open()) {
        const QSqlError e = db.lastError();
        throw e.text().trimmed().isEmpty() ? DbError(u"无法连接数据库。"_s) : driverError(e);
    }
    if (params.engine == Engine::Sqlite) {
        self->exec(u"PRAGMA foreign_keys = OFF"_s);
        self->exec(u"PRAGMA journal_mode = WAL"_s);
        self->exec(u"PRAGMA synchronous = NORMAL"_s);
    } else {
        self->exec(u"SET client_min_messages TO WARNING"_s);
    }
    return self;
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

void Database::prepareQuery(QSqlQuery& q, const QString& sql, const QVariantMap& binds)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw driverError(q.lastError(), sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it) {
        const QString key = it.key().startsWith(u':') ? it.key() : u":"_s + it.key();
        // Only bind placeholders the statement names; a missing one is an error of the caller.
        q.bindValue(key, it.value());
    }
}

QSqlQuery Database::exec(const QString& sql, const QVariantMap& binds)
{
    QSqlQuery q(handle());
    if (binds.isEmpty()) {
        q.setForwardOnly(true);
        if (!q.exec(sql))
            throw driverError(q.lastError(), sql);
        return q;
    }
    prepareQuery(q, sql, binds);
    if (!q.exec())
        throw driverError(q.lastError(), sql);
    return q;
}

void Database::execMany(const QString& sql, const std::vector<QVariantMap>& rows)
{
    if (rows.empty())
        return;
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw driverError(q.lastError(), sql);
    for (const auto& r : rows) {
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            q.bindValue(it.key().startsWith(u':') ? it.key() : u":"_s + it.key(), it.value());
        if (!q.exec())
            throw driverError(q.lastError(), sql);
    }
}

QVariant Database::scalar(const QString& sql, const QVariantMap& binds)
{
    QSqlQuery q = exec(sql, binds);
    if (q.next())
        return q.value(0);
    return {};
}

static Row rowOf(const QSqlQuery& q)
{
    Row r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r.insert(rec.fieldName(i).toLower(), q.value(i));
    return r;
}

std::vector<Row> Database::rows(const QString& sql, const QVariantMap& binds)
{
    QSqlQuery q = exec(sql, binds);
    std::vector<Row> out;
    while (q.next())
        out.push_back(rowOf(q));
    return out;
}

std::optional<Row> Database::row(const QString& sql, const QVariantMap& binds)
{
    QSqlQuery q = exec(sql, binds);
    if (q.next())
        return rowOf(q);
    return std::nullopt;
}

void Database::execScript(const QStringList& statements)
{
    for (const QString& s : statements) {
        if (!s.trimmed().isEmpty())
            exec(s);
    }
}

bool Database::tableExists(const QString& table)
{
    if (engine() == Engine::Sqlite) {
        return scalar(u"SELECT count(*) FROM sqlite_master WHERE type='table' AND name=:n"_s, {{u"n"_s, table}})
                   .toInt() > 0;
    }
    return scalar(u"SELECT count(*) FROM information_schema.tables WHERE table_schema = "
                  "current_schema() AND table_name = :n"_s,
                  {{u"n"_s, table.toLower()}})
               .toInt() > 0;
}

QStringList Database::columns(const QString& table)
{
    QStringList out;
    const QSqlRecord rec = handle().record(table);
    for (int i = 0; i < rec.count(); ++i)
        out << rec.fieldName(i).toLower();
    return out;
}

void Database::begin()
{
    if (m_depth == 0) {
        m_rollbackOnly = false;
        exec(m_dialect->beginTransaction());
    }
    ++m_depth;
}

void Database::commit()
{
    if (m_depth <= 0)
        throw DbError(u"commit without a transaction"_s);
    if (m_depth == 1) {
        if (m_rollbackOnly) {
            rollback();
            throw DbError(u"transaction was rolled back by an inner failure"_s);
        }
        exec(u"COMMIT"_s);
    }
    --m_depth;
}

void Database::rollback()
{
    if (m_depth <= 0)
        return;
    if (m_depth == 1) {
        QSqlQuery q(handle());
        q.exec(u"ROLLBACK"_s);
        m_rollbackOnly = false;
    } else {
        m_rollbackOnly = true;
    }
    --m_depth;
}

Transaction::Transaction(Database& db)
    : m_db(db)
{
    m_db.begin();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    m_done = true;
    m_db.commit();
}

} // namespace clgl
