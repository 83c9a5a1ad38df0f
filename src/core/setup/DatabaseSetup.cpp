/*
 * Creates a new database: writes the default template file in the program folder, then, in one
 * transaction, creates the schema and inserts commands, the report catalogue and its templates,
 * the project data table list, the administrator type and account, and the default template row. A
 * second initialisation, or missing administrator credentials, throws DbError before anything is
 * written.
 */
#include "setup/DatabaseSetup.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "reports/DeliveredReports.h"
#include "session/Clock.h"
#include "session/Passwords.h"
#include "setup/DeliveredData.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace clgl {

QString defaultTemplateFile()
{
    return u"默认.lmk"_s;
}

namespace {
void writeTemplateFile(const QString& path)
{
    // Any earlier file at the path is removed, so the template is written fresh.
    QFile::remove(path);
    auto lmk = Database::open(ConnectionParams::sqlite(path));
    writeStarterCatalogue(*lmk, 1);
}
} // namespace

void initDatabase(Database& db, const InitOptions& o)
{
    // A stored schema version above 0 means the database is already set up.
    if (storedSchemaVersion(db) > 0)
        throw DbError(u"数据库已经建立,不能再次初始化"_s);
    // The name must have non-space text; the password only has to be non-empty.
    if (o.adminName.trimmed().isEmpty() || o.adminPassword.isEmpty())
        throw DbError(u"请给出系统管理员的用户名和密码"_s);

    // The template file first: a failure there leaves the database untouched.
    const QString lmkPath = QDir(o.home).filePath(defaultTemplateFile());
    writeTemplateFile(lmkPath);

    // Everything from schema creation to commit runs in this one transaction.
    Transaction tx(db);
    createSchema(db);

    insertCommandRows(db, false);

    std::vector<QVariantMap> rows;
    for (const ReportRow& r : reportCatalogue()) {
        rows.push_back({{u"bbid"_s, r.bbid}, {u"bbmc"_s, r.bbmc}, {u"bbtype"_s, r.bbtype}, {u"bbsort"_s, r.bbsort}});
    }
    db.execMany(u"INSERT INTO stbb (bbid, bbmc, bbtype, bbsort) VALUES (:bbid, :bbmc, :bbtype, :bbsort)"_s, rows);
    // Without a clock in the options, the system clock dates the delivered report templates.
    const Clock systemClock;
    writeDeliveredReportTemplates(db, (o.clock ? *o.clock : systemClock).today());

    rows.clear();
    for (const QString& t : projectDataTables())
        rows.push_back({{u"mc"_s, t}});
    db.execMany(u"INSERT INTO scb (mc) VALUES (:mc)"_s, rows);

    // Account type 0 with fw 0 is the system administrator, not limited to its own projects by
    // limitedToOwnProjects.
    db.exec(u"INSERT INTO stlx (lb, mc, fw) VALUES (0, :mc, 0)"_s, {{u"mc"_s, u"系统管理员"_s}});
    // The administrator gets id 1, is in effect (sx 1) and not signed in, and its password is
    // stored only as an Argon2id hash.
    db.exec(u"INSERT INTO stqx (zhid, zh, zhmm, qslb, zhlb, note, sx, login, cn, fwid) "
            "VALUES (1, :zh, :pw, 0, :lb, '', 1, 0, '', 1)"_s,
            {{u"zh"_s, o.adminName.trimmed()}, {u"pw"_s, hashPassword(o.adminPassword)}, {u"lb"_s, u"系统管理员"_s}});
    // Template 1 names the file written above by file name only.
    db.exec(u"INSERT INTO mbfile (mbid, mbmc, path) VALUES (1, :mc, :p)"_s,
            {{u"mc"_s, u"默认"_s}, {u"p"_s, defaultTemplateFile()}});
    tx.commit();
}

} // namespace clgl
