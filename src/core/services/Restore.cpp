#include "services/Restore.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "services/Backup.h"
#include "services/PgProcess.h"
#include "session/ConnectionSettings.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Opens the restored database as the program would and checks its schema version.
QString checkOpens(const ConnectionParams& params)
{
    try {
        auto db = Database::open(params);
        prepareConnection(*db);
        if (storedSchemaVersion(*db) != currentSchemaVersion())
            return u"恢复的数据库版本不符"_s;
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

// A server database name made of lower-case letters, digits and '_' only, so it can stand quoted in DDL.
QString safeIdentifier(const QString& name)
{
    QString id = name.toLower();
    id.replace(QRegularExpression(u"[^a-z0-9_]"_s), u"_"_s);
    if (id.isEmpty() || id.front().isDigit())
        id.prepend(u"db_"_s);
    return id.left(40);
}

} // namespace

Restore::Restore(QString home)
    : m_home(std::move(home))
{
}

RestoreOutcome Restore::run(Session& s, const QString& backupFile)
{
    if (s.qslb != 0) {
        s.prompt.info(kNoRightMessage);
        return {false, {}, kNoRightMessage};
    }
    RestoreOutcome o = Restore(s.home).fromFile(backupFile, s.clock.now());
    if (o.ok)
        s.prompt.info(u"数据库已恢复到 %1,重新登录后使用恢复的数据库。"_s.arg(o.database));
    else
        s.prompt.error(u"数据库恢复失败!\n"_s + o.error);
    return o;
}

RestoreOutcome Restore::fromFile(const QString& backupFile, const QDateTime& at)
{
    const auto settings = readSetIni(m_home);
    if (!settings)
        return {false, {}, u"提示:没有找到连接配套文件,请重新设置"_s};
    if (!QFileInfo(backupFile).isFile())
        return {false, {}, u"找不到文件 "_s + QDir::toNativeSeparators(backupFile)};
    RestoreOutcome o = settings->network ? server(backupFile, at) : local(backupFile, at);
    if (!o.ok)
        return o;
    ConnectionSettings next = *settings;
    next.database = o.database;
    if (!writeSetIni(m_home, next)) {
        o.ok = false;
        o.error = u"无法写入 set.ini"_s;
    }
    return o;
}

RestoreOutcome Restore::local(const QString& backupFile, const QDateTime& at)
{
    RestoreOutcome o;
    o.error = Backup::checkSqliteFile(backupFile);
    if (!o.error.isEmpty())
        return o;
    const auto settings = readSetIni(m_home);
    const QFileInfo current(connectionParams(*settings, m_home).file);
    const QString base = current.completeBaseName() + u"-restored"_s;
    const QString ext = current.suffix().isEmpty() ? u".db"_s : u'.' + current.suffix();
    QString target;
    for (int n = 1; n < 1000 && target.isEmpty(); ++n) {
        const QString candidate = QDir(m_home).filePath(Backup::fileName(base, at, ext, n));
        // QFile::copy never replaces an existing file.
        if (!QFileInfo::exists(candidate) && QFile::copy(backupFile, candidate))
            target = candidate;
    }
    if (target.isEmpty()) {
        o.error = u"无法在程序文件夹中建立数据库文件"_s;
        return o;
    }
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    o.error = checkOpens(ConnectionParams::sqlite(target));
    if (!o.error.isEmpty()) {
        for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s})
            QFile::remove(target + suffix);
        return o;
    }
    o.ok = true;
    o.database = QFileInfo(target).fileName();
    return o;
}

RestoreOutcome Restore::server(const QString& backupFile, const QDateTime& at)
{
    RestoreOutcome o;
    const auto settings = readSetIni(m_home);
    ConnectionParams target = connectionParams(*settings, m_home);
    ConnectionParams maintenance = target;
    maintenance.database = u"postgres"_s;

    // The archive must be one pg_restore reads before anything is created.
    const PgProcess::Result list = PgProcess::run(u"pg_restore"_s, {u"--list"_s, backupFile}, target);
    if (!list.ok() || !list.output.contains("clgl_version")) {
        o.error = list.ok() ? u"文件中没有本系统的数据表"_s : list.errorText;
        return o;
    }
    try {
        auto admin = Database::open(maintenance);
        const QString base = safeIdentifier(target.database) + u"_restored_"_s + at.toString(u"yyyyMMdd_HHmmss"_s);
        for (int n = 1; n < 1000 && o.database.isEmpty(); ++n) {
            const QString name = n == 1 ? base : base + u'_' + QString::number(n);
            if (admin->scalar(u"SELECT count(*) FROM pg_database WHERE datname = :n"_s, {{u"n"_s, name}}).toInt() ==
                0) {
                admin->exec(u"CREATE DATABASE \"%1\""_s.arg(name));
                o.database = name;
            }
        }
    } catch (const DbError& e) {
        o.error = e.message();
        return o;
    }
    if (o.database.isEmpty()) {
        o.error = u"无法建立新的数据库"_s;
        return o;
    }
    target.database = o.database;
    const PgProcess::Result restored = PgProcess::run(
        u"pg_restore"_s,
        PgProcess::connectionArgs(target) + QStringList{u"--no-owner"_s, u"--no-privileges"_s, u"--exit-on-error"_s,
                                                        u"--dbname"_s, o.database, backupFile},
        target);
    o.error = restored.ok() ? checkOpens(target) : restored.errorText;
    if (!o.error.isEmpty()) {
        try {
            Database::open(maintenance)->exec(u"DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)"_s.arg(o.database));
        } catch (const DbError&) {
        }
        o.database.clear();
        return o;
    }
    o.ok = true;
    return o;
}

} // namespace clgl
