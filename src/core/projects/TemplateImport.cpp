/*
 * Reads an SQLite template file and copies its catalogue into the database under a template id.
 * TemplateFile holds a read-only, named connection for one scope and decides whether the file's
 * material and materialx tables are usable. copyTable maps the file's columns onto the schema's
 * columns by name and converts each value with asColumn. importTemplateFile deletes the template's
 * old rows, copies both tables and then adds the material classes from stfl, all inside one
 * Transaction. isTemplateFile and importTemplateFile apply the same test, so a file one accepts
 * the other accepts too.
 */
#include "projects/TemplateImport.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "session/Numbering.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// A read-only connection to a template file, closed when it goes out of scope.
class TemplateFile {
public:
    // Each instance gets its own connection name. When the path is not a file, no connection is
    // added and m_open stays false.
    explicit TemplateFile(const QString& path)
        : m_name(Database::newConnectionName())
    {
        if (!QFileInfo(path).isFile())
            return;
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        m_open = db.open();
    }
    ~TemplateFile()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would remove the same named connection a second time.
    TemplateFile(const TemplateFile&) = delete;
    TemplateFile& operator=(const TemplateFile&) = delete;

    bool open() const { return m_open; }
    QSqlDatabase handle() const { return QSqlDatabase::database(m_name, false); }
    // The comparison ignores case, so a table named "Material" matches "material".
    bool hasTable(const QString& t) const
    {
        for (const QString& name : handle().tables()) {
            if (name.compare(t, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    // The table exists with the columns a catalogue row needs (id, pid, name), and none of its rows
    // lacks an id.
    bool hasUsableTable(const QString& t) const
    {
        if (!hasTable(t))
            return false;
        const QSqlRecord rec = handle().record(t);
        for (const char* c : {"id", "pid", "name"}) {
            if (rec.indexOf(QString::fromLatin1(c)) < 0)
                return false;
        }
        QSqlQuery q(handle());
        // t is one of the fixed table names of the caller.
        return q.exec(u"SELECT count(*) FROM %1 WHERE id IS NULL OR trim(CAST(id AS TEXT)) = ''"_s.arg(t)) &&
               q.next() && q.value(0).toInt() == 0;
    }
    bool isTemplate() const { return m_open && hasUsableTable(u"material"_s) && hasUsableTable(u"materialx"_s); }

private:
    QString m_name;
    bool m_open = false;
};

QVariant asColumn(const ColumnDef& c, const QVariant& v)
{
    switch (c.type) {
    case ColumnType::Text:
        return v.isNull() ? QString(QLatin1String("")) : v.toString();
    case ColumnType::Integer:
    case ColumnType::BigInt:
        return v.isNull() || v.toString().trimmed().isEmpty() ? QVariant(QMetaType::fromType<qlonglong>())
                                                              : QVariant(v.toLongLong());
    case ColumnType::Real:
        return v.isNull() || v.toString().trimmed().isEmpty() ? QVariant(QMetaType::fromType<double>())
                                                              : QVariant(v.toDouble());
    default:
        return v;
    }
}

// Copies every row of one file table into the database table of the same name, matching columns by name.
void copyTable(Database& db, const TemplateFile& file, const QString& table, int mbid)
{
    const TableDef* def = findTable(table);
    QSqlQuery q(file.handle());
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT * FROM "_s + table))
        throw DbError(u"template file: "_s + q.lastError().text());
    const QSqlRecord rec = q.record();
    // Columns written: the database's own, except the generated ones; mbid is the template's id.
    std::vector<const ColumnDef*> cols;
    std::vector<int> fileIndex;
    QStringList names, params;
    // Identity columns are skipped so the database generates them. A file column with no schema
    // column is ignored. A schema column missing from the file is left out of the INSERT, except
    // mbid, which is always written.
    for (const ColumnDef& c : def->columns) {
        if (c.type == ColumnType::Identity)
            continue;
        int idx = -1;
        for (int i = 0; i < rec.count(); ++i) {
            // When several file columns match one name, the last one wins.
            if (rec.fieldName(i).compare(c.name, Qt::CaseInsensitive) == 0)
                idx = i;
        }
        if (idx < 0 && c.name != u"mbid"_s)
            continue;
        cols.push_back(&c);
        fileIndex.push_back(idx);
        names << c.name;
        params << u":"_s + c.name;
    }
    // All rows are read into memory before the single execMany.
    std::vector<QVariantMap> rows;
    while (q.next()) {
        QVariantMap r;
        for (size_t i = 0; i < cols.size(); ++i) {
            const ColumnDef& c = *cols[i];
            // mbid always takes the template id, even when the file has its own mbid column.
            r.insert(c.name, c.name == u"mbid"_s ? QVariant(mbid) : asColumn(c, q.value(fileIndex[i])));
        }
        rows.push_back(std::move(r));
    }
    db.execMany(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, names.join(u','), params.join(u',')), rows);
}
} // namespace

bool templateInCatalogue(Database& db, int mbid)
{
    return db.row(u"SELECT id FROM material WHERE mbid = :m"_s, {{u"m"_s, mbid}}).has_value();
}

bool isTemplateFile(const QString& path)
{
    return TemplateFile(path).isTemplate();
}

bool importTemplateFile(Database& db, const QString& path, int mbid, const std::function<void(int)>& progress)
{
    // progress is optional; step skips it when it is empty.
    auto step = [&progress](int p) {
        if (progress)
            progress(p);
    };
    TemplateFile file(path);
    if (!file.isTemplate())
        return false;

    // The deletes, both copies and the classes share this transaction. An exception from copyTable
    // or from a failed statement leaves it uncommitted.
    Transaction tx(db);
    const QVariantMap byTemplate{{u"m"_s, mbid}};
    step(15);
    // Deleting this template's rows first makes a second import replace the catalogue instead of
    // doubling it.
    db.exec(u"DELETE FROM material WHERE mbid = :m"_s, byTemplate);
    step(25);
    copyTable(db, file, u"material"_s, mbid);
    step(50);
    step(60);
    db.exec(u"DELETE FROM materialx WHERE mbid = :m"_s, byTemplate);
    step(70);
    copyTable(db, file, u"materialx"_s, mbid);
    step(90);
    step(100);

    // Material classes: a class keeps the file's id when no template uses it yet, so that the
    // materials' class numbers stay right; an id already holding the same class is shared.
    if (file.hasTable(u"stfl"_s)) {
        QSqlQuery q(file.handle());
        q.setForwardOnly(true);
        if (q.exec(u"SELECT * FROM stfl"_s)) {
            const int idIdx = q.record().indexOf(u"id"_s);
            const int mcIdx = q.record().indexOf(u"mc"_s);
            // Without an mc column no class is read. A failed SELECT also skips the classes, yet
            // the import still commits.
            while (mcIdx >= 0 && q.next()) {
                const QString mc = q.value(mcIdx).toString();
                QString id = idIdx >= 0 && !q.value(idIdx).isNull() ? q.value(idIdx).toString() : QString();
                // Example: a file class with id 7 named "Steel". When stfl id 7 already holds
                // "Steel", it is shared and nothing is inserted. When id 7 holds another name, a
                // new id comes from nextid. When id 7 is free, it is inserted as 7. A class
                // without an id also gets nextid.
                if (!id.isEmpty()) {
                    const auto held = db.row(u"SELECT mc FROM stfl WHERE id = :id"_s, {{u"id"_s, id.toInt()}});
                    if (held && held->value(u"mc"_s).toString() == mc)
                        continue;
                    if (held)
                        id.clear();
                }
                if (id.isEmpty())
                    id = nextid(db, u"id"_s, u"stfl"_s);
                // The class row is labelled with this template; a shared class keeps the mbid it
                // already had.
                db.exec(u"INSERT INTO stfl (id, mc, mbid) VALUES (:id, :mc, :m)"_s,
                        {{u"id"_s, id.toInt()}, {u"mc"_s, mc}, {u"m"_s, mbid}});
            }
        }
    }
    tx.commit();
    return true;
}

} // namespace clgl
