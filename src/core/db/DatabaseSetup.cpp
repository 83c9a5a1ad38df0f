/*
 * Sets up a new database. It refuses one that already has a schema version, or an administrator
 * without a name or password. It then writes the default template file under the home folder. In
 * one transaction it creates the schema, fills the command, report and table-name catalogues and
 * adds the administrator role and account, plus the default register entry.
 */
#include "db/DatabaseSetup.h"

#include "db/Database.h"
#include "db/DeliveredData.h"
#include "db/Schema.h"
#include "reports/DeliveredReports.h"
#include "session/Passwords.h"

#include <QDir>
#include <QFile>

namespace clgl {

QString defaultTemplateFile()
{
    return QStringLiteral("默认.lmk");
}

namespace {
// Any old file at this path is removed first, so the starter catalogue goes into a fresh SQLite
// file. The connection closes when lmk is destroyed at the end of the function.
void writeTemplateFile(const QString& path)
{
    QFile::remove(path);
    auto lmk = Database::open(ConnectionParams::sqlite(path));
    writeStarterCatalogue(*lmk, 1);
}
} // namespace

void initDatabase(Database& db, const InitOptions& o)
{
    // A stored schema version above zero means the database was already set up; going on would
    // insert every catalogue a second time.
    if (storedSchemaVersion(db) > 0)
        throw DbError(QStringLiteral("数据库已经建立,不能再次初始化"));
    // The name is trimmed, so one made only of spaces is refused; the password is checked only for
    // being empty.
    if (o.adminName.trimmed().isEmpty() || o.adminPassword.isEmpty())
        throw DbError(QStringLiteral("请给出系统管理员的用户名和密码"));

    // The template file first: a failure there leaves the database untouched.
    const QString lmkPath = QDir(o.home).filePath(defaultTemplateFile());
    writeTemplateFile(lmkPath);

    // If any insert below throws, the guard rolls back everything, schema included; only
    // tx.commit() at the end keeps it.
    Transaction tx(db);
    createSchema(db);

    std::vector<QVariantMap> rows;
    for (const CommandRow& c : commandCatalogue()) {
        rows.push_back({{QStringLiteral("id"), c.id},
                        {QStringLiteral("id1"), c.id1},
                        {QStringLiteral("mc"), c.mc},
                        {QStringLiteral("cd"), c.cd},
                        {QStringLiteral("note"), c.note},
                        {QStringLiteral("zt"), c.zt},
                        {QStringLiteral("fl"), c.fl},
                        {QStringLiteral("stlb"), c.stlb},
                        {QStringLiteral("sortid"), c.sortid}});
    }
    db.execMany(QStringLiteral("INSERT INTO stcd (id, id1, mc, cd, note, zt, fl, stlb, sortid) "
                               "VALUES (:id, :id1, :mc, :cd, :note, :zt, :fl, :stlb, :sortid)"),
                rows);

    // The vector is reused, so it is cleared between catalogues; otherwise the earlier rows would
    // be inserted again.
    rows.clear();
    for (const ReportRow& r : reportCatalogue()) {
        rows.push_back({{QStringLiteral("bbid"), r.bbid},
                        {QStringLiteral("bbmc"), r.bbmc},
                        {QStringLiteral("bbtype"), r.bbtype},
                        {QStringLiteral("bbsort"), r.bbsort}});
    }
    db.execMany(QStringLiteral("INSERT INTO stbb (bbid, bbmc, bbtype, bbsort) VALUES (:bbid, :bbmc, :bbtype, :bbsort)"),
                rows);
    writeDeliveredReportTemplates(db, QDate::currentDate());

    rows.clear();
    for (const QString& t : projectDataTables())
        rows.push_back({{QStringLiteral("mc"), t}});
    db.execMany(QStringLiteral("INSERT INTO scb (mc) VALUES (:mc)"), rows);

    db.exec(QStringLiteral("INSERT INTO stlx (lb, mc, fw) VALUES (0, :mc, 0)"),
            {{QStringLiteral("mc"), QStringLiteral("系统管理员")}});
    db.exec(QStringLiteral("INSERT INTO stqx (zhid, zh, zhmm, qslb, zhlb, note, sx, login, cn, fwid) "
                           "VALUES (1, :zh, :pw, 0, :lb, '', 1, 0, '', 1)"),
            {{QStringLiteral("zh"), o.adminName.trimmed()},
             {QStringLiteral("pw"), hashPassword(o.adminPassword)},
             {QStringLiteral("lb"), QStringLiteral("系统管理员")}});
    // The entry holds only the file name, not lmkPath, matching the file written into o.home
    // above.
    db.exec(QStringLiteral("INSERT INTO mbfile (mbid, mbmc, path) VALUES (1, :mc, :p)"),
            {{QStringLiteral("mc"), QStringLiteral("默认")}, {QStringLiteral("p"), defaultTemplateFile()}});
    tx.commit();
}

} // namespace clgl
