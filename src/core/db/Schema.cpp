#include "db/Schema.h"

#include "audit/AuditTrail.h"
#include "db/Database.h"
#include "documents/SlipCode.h"
#include "setup/DeliveredData.h"

#include <algorithm>

#include <QHash>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kVersionTable = u"clgl_version"_s;

// Stepwise upgrades: entry i brings a database from version i+1 to i+2. `change` alters the tables;
// `fill` works out from the rows what the new columns hold, and runs again after a restore of a backup
// older than the step, whose rows lack those columns (it fills only what is still empty).
struct UpgradeStep {
    void (*change)(Database&);
    void (*fill)(Database&);
};

// Indexes added to tables that already exist; CREATE INDEX IF NOT EXISTS leaves the others alone.
void createMissingIndexes(Database& db)
{
    for (const auto& t : schemaTables()) {
        if (!t.workTable)
            db.execScript(createStatements(db.dialect(), t).mid(1));
    }
}

void addColumn(Database& db, const QString& table, const QString& column)
{
    db.exec(u"ALTER TABLE %1 ADD COLUMN %2 %3"_s.arg(table, column, db.dialect().columnType(ColumnType::Real, 0)));
}

// Transfer lines carry the price their receiving side values them at. Transfers confirmed before take
// the sending side's average receipt price as it stands now (none where it cannot be divided).
void addTransferPrice(Database& db)
{
    addColumn(db, u"materall"_s, u"dbdj"_s);
}

void fillTransferPrice(Database& db)
{
    db.exec(u"UPDATE materall SET dbdj = (SELECT CASE WHEN SUM(r.sl) <> 0 AND SUM(r.sum2) <> 0 THEN %1 END FROM "
            "materin r WHERE r.clid = materall.clid AND r.ssgc = materall.ssgc AND r.ssck = materall.ssck AND "
            "COALESCE(r.zf, 0) <> 1) WHERE zt = 1 AND dbdj IS NULL"_s.arg(
                db.dialect().roundTo(u"SUM(r.sum2) / SUM(r.sl)"_s, 4)));
}

// Lines found by their document's date; stock rows keep the sums of their valuation.
void addDateIndexesAndValuationSums(Database& db)
{
    createMissingIndexes(db);
    const QStringList existing = db.columns(u"kc"_s);
    for (const QString& c : {u"jjsl"_s, u"jjje"_s}) {
        if (!existing.contains(c))
            addColumn(db, u"kc"_s, c);
    }
}

// Printed slips carry a check value under a key of the database's own.
void addSlipKey(Database& db)
{
    if (!db.tableExists(u"slipkey"_s))
        db.execScript(createStatements(db.dialect(), *findTable(u"slipkey"_s)));
    ensureSlipKey(db);
}

// The trail of changes starts empty.
void addAuditTrail(Database& db)
{
    for (const QString& t : {u"auditlog"_s, u"audithead"_s}) {
        if (!db.tableExists(t))
            db.execScript(createStatements(db.dialect(), *findTable(t)));
    }
    ensureAuditHead(db);
}

// Receipt lines name their kind: empty for a delivery, "期初入库" for a project's opening stock. Older rows
// (and a restored older backup) are deliveries, so nothing is filled.
void addReceiptKind(Database& db)
{
    if (!db.columns(u"materin"_s).contains(u"rklx"_s))
        db.exec(u"ALTER TABLE materin ADD COLUMN rklx %1"_s.arg(db.dialect().columnType(ColumnType::Text, 20)));
}

// Commands that came after the database was made (the audit log "操作日志" among them) get their catalogue
// row, so that the rights grid lists them and an administrator can grant them.
void addMissingCommands(Database& db)
{
    insertCommandRows(db, true);
}

const std::vector<UpgradeStep>& upgradeSteps()
{
    static const std::vector<UpgradeStep> steps = {
        {createMissingIndexes, nullptr},
        {addTransferPrice, fillTransferPrice},
        {addDateIndexesAndValuationSums, fillValuationSums},
        {addSlipKey, nullptr},
        {addAuditTrail, nullptr},
        {addReceiptKind, nullptr},
        {addMissingCommands, nullptr},
    };
    return steps;
}
} // namespace

bool TableDef::hasColumn(const QString& column) const
{
    for (const auto& c : columns) {
        if (c.name == column)
            return true;
    }
    return false;
}

int currentSchemaVersion()
{
    return 1 + int(upgradeSteps().size());
}

const TableDef* findTable(const QString& name)
{
    static const QHash<QString, const TableDef*> byName = [] {
        QHash<QString, const TableDef*> h;
        for (const auto& t : schemaTables())
            h.insert(t.name, &t);
        return h;
    }();
    return byName.value(name.trimmed().toLower(), nullptr);
}

bool isSchemaTable(const QString& name)
{
    return findTable(name) != nullptr;
}

QStringList projectDataTables()
{
    QStringList out;
    for (const auto& t : schemaTables()) {
        if (!t.workTable && t.hasColumn(u"ssgc"_s) && t.hasColumn(u"ssck"_s))
            out << t.name;
    }
    return out;
}

QStringList createStatements(const Dialect& dialect, const TableDef& table)
{
    QStringList cols;
    for (const auto& c : table.columns) {
        QString def = c.name + u' ' + dialect.columnType(c.type, c.width);
        if (!c.defaultValue.isEmpty())
            def += u" DEFAULT "_s + c.defaultValue;
        cols << def;
    }
    if (!table.primaryKey.isEmpty())
        cols << u"PRIMARY KEY (%1)"_s.arg(table.primaryKey.join(u", "_s));
    QStringList out;
    const QString create = table.workTable ? dialect.createPrivateTable() : u"CREATE TABLE"_s;
    out << u"%1 %2 (%3)"_s.arg(create, table.name, cols.join(u", "_s));
    int n = 0;
    for (const auto& ix : table.indexes) {
        ++n;
        out << u"CREATE %1INDEX IF NOT EXISTS ix_%2_%3 ON %2 (%4)"_s.arg(
            ix.unique ? u"UNIQUE "_s : QString(), table.name, QString::number(n), ix.columns.join(u", "_s));
    }
    return out;
}

void createSchema(Database& db)
{
    Transaction tx(db);
    for (const auto& t : schemaTables()) {
        if (!t.workTable)
            db.execScript(createStatements(db.dialect(), t));
    }
    ensureSlipKey(db);
    ensureAuditHead(db);
    db.exec(u"CREATE TABLE %1 (version INTEGER NOT NULL)"_s.arg(kVersionTable));
    db.exec(u"INSERT INTO %1 (version) VALUES (:v)"_s.arg(kVersionTable), {{u"v"_s, currentSchemaVersion()}});
    tx.commit();
}

void createWorkTables(Database& db)
{
    for (const auto& t : schemaTables()) {
        if (t.workTable)
            db.execScript(createStatements(db.dialect(), t));
    }
}

int storedSchemaVersion(Database& db)
{
    if (!db.tableExists(kVersionTable))
        return 0;
    return db.scalar(u"SELECT max(version) FROM %1"_s.arg(kVersionTable)).toInt();
}

int openConnectionSchema(Database& db)
{
    if (!db.dialect().runsStatementLists()) {
        createWorkTables(db);
        return storedSchemaVersion(db);
    }
    // The version first: the driver hands back the rows of the text's first statement.
    QStringList statements{u"SELECT max(version) FROM %1"_s.arg(kVersionTable)};
    for (const auto& t : schemaTables()) {
        if (t.workTable)
            statements << createStatements(db.dialect(), t);
    }
    try {
        return db.scalarAfter(statements).toInt();
    } catch (const DbError&) {
        // A database without the system's tables (the version table is the one missing); anything else
        // is the failure it was.
        if (db.tableExists(kVersionTable))
            throw;
        return 0;
    }
}

void upgradeSchema(Database& db, int version)
{
    if (version < 0)
        version = storedSchemaVersion(db);
    const auto& steps = upgradeSteps();
    while (version > 0 && version < currentSchemaVersion()) {
        Transaction tx(db);
        const UpgradeStep& step = steps[size_t(version - 1)];
        step.change(db);
        if (step.fill)
            step.fill(db);
        ++version;
        db.exec(u"UPDATE %1 SET version = :v"_s.arg(kVersionTable), {{u"v"_s, version}});
        tx.commit();
    }
}

void fillUpgradedColumns(Database& db, int fromVersion)
{
    const auto& steps = upgradeSteps();
    for (int v = std::max(fromVersion, 1); v < currentSchemaVersion(); ++v) {
        if (steps[size_t(v - 1)].fill)
            steps[size_t(v - 1)].fill(db);
    }
}

void fillValuationSums(Database& db)
{
    // Per stock row, through the receipts' covering index and the transfers' index on their target: a plan
    // that stays the same however large the tables and whatever their statistics.
    const Dialect& dl = db.dialect();
    const QString live = u"COALESCE(zf, 0) <> 1"_s;
    const QString receipts = u"COALESCE((SELECT SUM(%1) FROM materin r WHERE r.ssgc = kc.ssgc AND r.ssck = kc.ssck "
                             "AND r.clid = kc.clid AND "_s +
                             live + u"), 0)"_s;
    const QString transfers = u"COALESCE((SELECT SUM(%1) FROM materall a WHERE a.drgc = kc.ssgc AND a.drck = kc.ssck "
                              "AND a.zt = 1 AND a.clid = kc.clid AND a.dbdj IS NOT NULL AND "_s +
                              live + u"), 0)"_s;
    db.exec(u"UPDATE kc SET jjsl = %1, jjje = %2 WHERE jjsl IS NULL"_s.arg(
        dl.roundTo(receipts.arg(u"r.sl"_s) + u" + "_s + transfers.arg(u"a.sl"_s), 6),
        dl.roundTo(receipts.arg(u"r.sum2"_s) + u" + "_s + transfers.arg(u"a.sl * a.dbdj"_s), 6)));
}

} // namespace clgl
