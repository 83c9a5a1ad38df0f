#include "db/Database.h"

#include "db/Dialect.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>
#include <array>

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
    // The connection and its driver go before the kept statements: the server forgets them with the
    // session, and a statement without its driver is dropped without telling the server to release it
    // (one round trip each).
    QSqlDatabase::removeDatabase(m_name);
    m_spare.clear();
    m_prepared.clear();
}

namespace {

constexpr std::array<QLatin1StringView, 6> kSslModes{"disable"_L1, "allow"_L1,     "prefer"_L1,
                                                     "require"_L1, "verify-ca"_L1, "verify-full"_L1};

// A value of libpq's connection text: quoted, its quotes and backslashes escaped. The driver turns ';'
// into the separator of its options, so a value holding one cannot be passed.
QString conninfoValue(const QString& v)
{
    QString e = v;
    e.replace(u'\\', u"\\\\"_s).replace(u'\'', u"\\'"_s);
    return u'\'' + e + u'\'';
}

// libpq's options for a server connection: the time-out, TLS, and the session settings, so that they
// travel with the connection instead of as statements of their own.
QString serverOptions(const ConnectionParams& p)
{
    QStringList opts{u"connect_timeout=10"_s, u"options='-c client_min_messages=WARNING'"_s};
    if (!p.sslMode.isEmpty()) {
        if (std::ranges::find(kSslModes, p.sslMode) == kSslModes.end())
            throw DbError(u"无法连接数据库。(加密连接方式 sslmode=%1 无效)"_s.arg(p.sslMode));
        opts << u"sslmode="_s + p.sslMode;
    }
    for (const auto& [key, value] : {std::pair{u"sslrootcert"_s, p.sslRootCert}, std::pair{u"sslcert"_s, p.sslCert},
                                     std::pair{u"sslkey"_s, p.sslKey}}) {
        if (value.isEmpty())
            continue;
        if (value.contains(u';'))
            throw DbError(u"无法连接数据库。(证书文件名不能含有分号: %1)"_s.arg(value));
        opts << key + u'=' + conninfoValue(value);
    }
    return opts.join(u';');
}

} // namespace

std::unique_ptr<Database> Database::open(const ConnectionParams& params)
{
    if (!params.settingsError.isEmpty())
        throw DbError(u"无法连接数据库。("_s + params.settingsError + u")"_s);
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
        db.setConnectOptions(serverOptions(params));
    }
    if (!db.open()) {
        const QSqlError e = db.lastError();
        throw e.text().trimmed().isEmpty() ? DbError(u"无法连接数据库。"_s) : driverError(e);
    }
    if (params.engine == Engine::Sqlite) {
        self->exec(u"PRAGMA foreign_keys = OFF"_s);
        self->exec(u"PRAGMA journal_mode = WAL"_s);
        self->exec(u"PRAGMA synchronous = NORMAL"_s);
    }
    return self;
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

namespace {
// Kept statements per connection: the repeated statements of every service with room to spare; texts
// built with a varying list (IN (…)) come and go.
constexpr size_t kMaxPrepared = 400;

// Still has rows for a reader: another caller must not run it now.
bool inUse(const QSqlQuery& q)
{
    return q.isActive() && q.isSelect() && q.at() != QSql::AfterLastRow;
}
} // namespace

Database::Kept& Database::kept(const QString& sql)
{
    auto it = m_prepared.find(sql);
    if (it != m_prepared.end() && !inUse(*it->second.query))
        return it->second;
    auto q = std::make_unique<QSqlQuery>(handle());
    q->setForwardOnly(true);
    ++m_roundTrips;
    if (!q->prepare(sql))
        throw driverError(q->lastError(), sql);
    if (it != m_prepared.end()) {
        // The kept one is being read (a caller walking its rows runs the same text again): this call
        // gets a statement of its own, released with the next spare.
        m_roundTrips += std::erase_if(m_spare, [](const Kept& k) { return !inUse(*k.query); });
        m_spare.push_back({std::move(q), {}});
        return m_spare.back();
    }
    if (m_prepared.size() >= kMaxPrepared)
        m_roundTrips += std::erase_if(m_prepared, [](const auto& k) { return !inUse(*k.second.query); });
    return m_prepared.emplace(sql, Kept{std::move(q), {}}).first->second;
}

QSqlQuery& Database::prepared(const QString& sql)
{
    ++m_roundTrips; // the caller runs it once
    return *kept(sql).query;
}

void Database::finishPrepared(const QString& sql)
{
    if (auto it = m_prepared.find(sql); it != m_prepared.end() && it->second.query->isActive())
        it->second.query->finish();
}

void Database::dropPrepared()
{
    m_roundTrips += qint64(m_spare.size() + m_prepared.size());
    m_spare.clear();
    m_prepared.clear();
}

QSqlQuery& Database::execPrepared(const QString& sql, const QVariantMap& binds)
{
    Kept& k = kept(sql);
    QSqlQuery& q = *k.query;
    // A value the caller left out is NULL, not the one of the last run.
    for (const QString& name : std::as_const(k.names)) {
        if (!binds.contains(name))
            q.bindValue(u':' + name, QVariant());
    }
    for (auto it = binds.cbegin(); it != binds.cend(); ++it) {
        const QString name = it.key().startsWith(u':') ? it.key().mid(1) : it.key();
        q.bindValue(u':' + name, it.value());
        if (!k.names.contains(name))
            k.names << name;
    }
    ++m_roundTrips;
    if (!q.exec()) {
        const DbError e = driverError(q.lastError(), sql);
        q.finish();
        throw e;
    }
    return q;
}

QSqlQuery Database::exec(const QString& sql, const QVariantMap& binds)
{
    if (binds.isEmpty()) {
        QSqlQuery q(handle());
        q.setForwardOnly(true);
        ++m_roundTrips;
        if (!q.exec(sql))
            throw driverError(q.lastError(), sql);
        return q;
    }
    QSqlQuery& q = execPrepared(sql, binds);
    QSqlQuery out = q;
    if (out.isSelect()) {
        // The caller reads the rows at its own pace: the statement is the caller's now (and released
        // when the caller is done with it).
        ++m_roundTrips;
        if (auto it = m_prepared.find(sql); it != m_prepared.end() && it->second.query.get() == &q)
            m_prepared.erase(it);
        else
            std::erase_if(m_spare, [&](const Kept& k) { return k.query.get() == &q; });
    }
    return out;
}

void Database::execMany(const QString& sql, const std::vector<QVariantMap>& rows)
{
    for (const auto& r : rows)
        execPrepared(sql, r);
}

QVariant Database::scalar(const QString& sql, const QVariantMap& binds)
{
    if (binds.isEmpty()) {
        QSqlQuery q = exec(sql, binds);
        return q.next() ? q.value(0) : QVariant();
    }
    QSqlQuery& q = execPrepared(sql, binds);
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

static Row rowOf(const QSqlQuery& q)
{
    Row r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r.insert(rec.fieldName(i).toLower(), q.value(i));
    return r;
}

// Every row of a statement run: the column names read once (the driver builds its record anew on every
// call), each row a map of them.
static std::vector<Row> rowsOf(QSqlQuery& q)
{
    std::vector<Row> out;
    QStringList names;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i).toLower();
    while (q.next()) {
        Row r;
        for (qsizetype i = 0; i < names.size(); ++i)
            r.insert(names[i], q.value(int(i)));
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<Row> Database::rows(const QString& sql, const QVariantMap& binds)
{
    if (binds.isEmpty()) {
        QSqlQuery q = exec(sql, binds);
        return rowsOf(q);
    }
    QSqlQuery& q = execPrepared(sql, binds);
    std::vector<Row> out = rowsOf(q);
    q.finish();
    return out;
}

std::optional<Row> Database::row(const QString& sql, const QVariantMap& binds)
{
    if (binds.isEmpty()) {
        QSqlQuery q = exec(sql, binds);
        if (q.next())
            return rowOf(q);
        return std::nullopt;
    }
    QSqlQuery& q = execPrepared(sql, binds);
    std::optional<Row> out;
    if (q.next())
        out = rowOf(q);
    q.finish();
    return out;
}

void Database::execScript(const QStringList& statements)
{
    dropPrepared(); // a script changes the schema: kept plans may no longer fit
    for (const QString& s : statements) {
        if (!s.trimmed().isEmpty())
            exec(s);
    }
}

QVariant Database::scalarAfter(const QStringList& statements)
{
    const QString sql = statements.join(u";\n"_s);
    QSqlQuery q(handle());
    ++m_roundTrips;
    if (!q.exec(sql))
        throw driverError(q.lastError(), sql);
    return q.next() ? q.value(0) : QVariant();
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
    ++m_roundTrips;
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
        ++m_roundTrips;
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
