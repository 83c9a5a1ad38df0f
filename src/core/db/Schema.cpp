#include "db/Schema.h"

#include "db/Database.h"

#include <QHash>

namespace clgl {

namespace {
const QString kVersionTable = QStringLiteral("clgl_version");

// Stepwise upgrades: entry i brings a database from version i+1 to i+2.
using UpgradeStep = void (*)(Database&);
const std::vector<UpgradeStep>& upgradeSteps()
{
    static const std::vector<UpgradeStep> steps;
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
        if (!t.workTable && t.hasColumn(QStringLiteral("ssgc")) && t.hasColumn(QStringLiteral("ssck")))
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
            def += QStringLiteral(" DEFAULT ") + c.defaultValue;
        cols << def;
    }
    if (!table.primaryKey.isEmpty())
        cols << QStringLiteral("PRIMARY KEY (%1)").arg(table.primaryKey.join(QStringLiteral(", ")));
    QStringList out;
    const QString create = table.workTable ? dialect.createPrivateTable() : QStringLiteral("CREATE TABLE");
    out << QStringLiteral("%1 %2 (%3)").arg(create, table.name, cols.join(QStringLiteral(", ")));
    int n = 0;
    for (const auto& ix : table.indexes) {
        ++n;
        out << QStringLiteral("CREATE %1INDEX IF NOT EXISTS ix_%2_%3 ON %2 (%4)")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), table.name, QString::number(n),
                        ix.columns.join(QStringLiteral(", ")));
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
    db.exec(QStringLiteral("CREATE TABLE %1 (version INTEGER NOT NULL)").arg(kVersionTable));
    db.exec(QStringLiteral("INSERT INTO %1 (version) VALUES (:v)").arg(kVersionTable),
            {{QStringLiteral("v"), currentSchemaVersion()}});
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
    return db.scalar(QStringLiteral("SELECT max(version) FROM %1").arg(kVersionTable)).toInt();
}

void upgradeSchema(Database& db)
{
    int version = storedSchemaVersion(db);
    const auto& steps = upgradeSteps();
    while (version > 0 && version < currentSchemaVersion()) {
        Transaction tx(db);
        steps[size_t(version - 1)](db);
        ++version;
        db.exec(QStringLiteral("UPDATE %1 SET version = :v").arg(kVersionTable), {{QStringLiteral("v"), version}});
        tx.commit();
    }
}

} // namespace clgl
