// A large project written set-based: every table is filled by INSERT … SELECT over a numbers series, so
// a million receipt lines take seconds, and the same seed gives the same rows.
#include "setup/ProjectGenerator.h"

#include "db/Database.h"
#include "projects/ProjectDetails.h"
#include "session/Numbering.h"

#include <QHash>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Categories written per generated template. Materials are spread over them round-robin, so
// material i = 0 and i = 50 both fall in category cb + 1.
constexpr int kCategories = 50;
constexpr int kFirstMaterialNo = 1001; // materials of a template other than the first: "bc" + seven digits
// The largest number that fits the seven digits materialId pads to. writeCatalogue refuses a run
// whose last number would pass it.
constexpr int kMaxMaterialNo = 9999999;

// A series 0 … :count − 1 as the common table n(i).
const QString kNumbers = u"WITH RECURSIVE n(i) AS (SELECT CAST(0 AS BIGINT) UNION ALL "
                         "SELECT i + 1 FROM n WHERE i + 1 < :count)"_s;

// The catalogue row of material number e (1 … materials), as expressions.
QString materialId(const QString& e)
{
    // Adding 10000000 gives an eight-digit number led by 1, and substr from position 2 drops that
    // 1, leaving seven zero-padded digits. With base 1000 and e = 1: 10001001 becomes "0001001",
    // so the id is "bc0001001". The statement must bind :base. The catalogue and the document
    // lines use the same expressions, so a line's name, spec, unit and id match its catalogue row.
    return u"'bc' || substr(CAST(10000000 + :base + %1 AS VARCHAR(20)), 2)"_s.arg(e);
}
QString materialName(const QString& e)
{
    return u"'生成材料' || CAST(%1 AS VARCHAR(20))"_s.arg(e);
}
QString materialSpec(const QString& e)
{
    // Sizes from 6 to 102. For example, e = 100 gives 100 % 97 + 6 = 9.
    return u"'φ' || CAST(%1 % 97 + 6 AS VARCHAR(20))"_s.arg(e);
}
QString materialUnit(const QString& e)
{
    // The unit cycles through four values by e % 4.
    return u"CASE %1 % 4 WHEN 0 THEN '吨' WHEN 1 THEN '米' WHEN 2 THEN '个' ELSE '立方米' END"_s.arg(e);
}
QString materialPrice(const QString& e)
{
    // Prices from 1 to 500. The same expression feeds the catalogue prices and the document unit
    // prices.
    return u"(1 + %1 % 500)"_s.arg(e);
}

// A multiplier that walks every material once per round: coprime with the number of materials.
qint64 stride(int materials, int kind)
{
    // The result is the kind-th prime in this list that does not divide materials. Since each is
    // prime, not dividing means coprime, so (i * p) % m visits every residue once in m steps.
    // Because of the && short-circuit, skip counts down only on qualifying primes. For materials =
    // 50000 and kind = 1, none divides 50000, so the result is 999983. The fallback of 1 is also
    // coprime.
    static const qint64 primes[] = {1000003, 999983, 999979, 999961, 999959, 999953, 999931};
    int skip = kind;
    for (qint64 p : primes) {
        if (materials % p != 0 && skip-- == 0)
            return p;
    }
    return 1;
}

// One kind of stock document.
struct DocKind {
    // The document table written, such as materin.
    QString table;
    // The column that holds the line number within a document.
    QString lineColumn;
    int lines = 0;        // lines to write
    int perDocument = 10; // lines per document
    int kind = 0;         // picks the material walk and the random columns
    QString columns;      // the kind's own columns
    QString values;       // their values over v: doc, line, mat, r1, r2, d, plus the material columns
};

// State shared by the steps. writeCatalogue sets base, and writeDocuments reads it, so the
// catalogue must be written before any document.
struct Context {
    Database& db;
    const GenerateOptions& o;
    GeneratedProject& p;
    int base = 0; // material numbers start after it
};

// Writes the lines of one kind: documents of perDocument lines, spread evenly over the days, numbered
// by day from 1, the material walking the catalogue.
void writeDocuments(Context& c, const DocKind& k)
{
    // Derived counts can be zero; for example, returns = issues / 10 is 0 when issues < 10.
    if (k.lines <= 0)
        return;
    // Both are ceiling divisions. For 1000000 lines at 20 a document there are 50000 documents;
    // over 1096 days, perDay is 46. Because documents ≤ perDay × days, doc / perDay stays below
    // days, so every document finds its gen_day row.
    const qint64 documents = (qint64(k.lines) + k.perDocument - 1) / k.perDocument;
    const qint64 perDay = (documents + c.o.days - 1) / c.o.days;
    // The day's sequence is written as four digits (10000 + seq, then substr from 2), so a fifth
    // digit would not fit.
    if (perDay > 9999)
        throw std::invalid_argument("more than 9999 documents of one kind a day");
    const QString sql =
        kNumbers +
        u", l AS (SELECT i, i / :per AS doc, i % :per + 1 AS line, (i * :stride + :offset) % :m + 1 AS mat, "
        "(i * 7 + :seed) % 100 AS r1, (i * 13 + :seed * 3) % 100 AS r2 FROM n), "
        "v AS (SELECT l.*, l.doc % :perday + 1 AS seq, g.d, g.ymd FROM l JOIN gen_day g ON g.n = l.doc / :perday) "
        "INSERT INTO %1 (code, %2, xh, ondate, name, spec, dw, sl, clid, note, writer, ssgc, ssck, zf, djdate, %3) "
        "SELECT :prefix || v.ymd || substr(CAST(10000 + v.seq AS VARCHAR(20)), 2), v.line, v.seq, v.d, %4, %5, %6, "
        "sl, %7, '', 'admin', :g, :k, %8, v.d, %9 FROM (SELECT v.*, %10 AS sl FROM v) v"_s.arg(
            k.table, k.lineColumn, k.columns, materialName(u"v.mat"_s), materialSpec(u"v.mat"_s),
            materialUnit(u"v.mat"_s), materialId(u"v.mat"_s),
            // every 101st receipt is voided; its lines count nowhere
            k.table == u"materin"_s ? u"CASE WHEN v.doc % 101 = 6 THEN 1 ELSE 0 END"_s : u"0"_s, k.values,
            // quantities in halves: receipts up to 50, issues up to 10, the rest smaller
            k.table == u"materin"_s    ? u"(1 + v.r1) * 0.5"_s
            : k.table == u"materout"_s ? u"(1 + v.r1 % 20) * 0.5"_s
            : k.table == u"materall"_s ? u"(1 + v.r1 % 10) * 0.5"_s
                                       : u"(1 + v.r1 % 4) * 0.5"_s);
    // The offset mixes the seed and the kind, so each kind starts its walk at a different
    // material. For seed 1 and kind 0 it is 7919 % materials.
    c.db.exec(sql, {{u"count"_s, k.lines},
                    {u"per"_s, k.perDocument},
                    {u"perday"_s, perDay},
                    {u"stride"_s, stride(c.o.materials, k.kind)},
                    {u"offset"_s, (qint64(c.o.seed) * 7919 + k.kind * 104729) % c.o.materials},
                    {u"m"_s, c.o.materials},
                    {u"seed"_s, c.o.seed},
                    {u"base"_s, c.base},
                    {u"prefix"_s, c.p.djsb + docKindCode(k.table)},
                    {u"g"_s, c.p.xmid},
                    {u"k"_s, c.p.ckid},
                    {u"k2"_s, c.p.otherCkid},
                    {u"xmmc"_s, c.p.name}});
}

// The stock rows of one warehouse: the sums of the documents that are not voided, and the sums their
// valuation divides (the receipts'; the generated transfers carry no price).
void writeStock(Context& c, int ckid)
{
    // Voided documents (zf = 1) are left out; a null zf counts as live.
    const QString live = u" AND COALESCE(zf, 0) <> 1"_s;
    const QString here = u" WHERE ssgc = :g AND ssck = :k"_s + live;
    const Dialect& dl = c.db.dialect();
    // Each document table fills one of seven columns in the union, and the sums are taken per
    // material. Transfers count out of the warehouse they sit in and into their drck warehouse.
    // The generated documents all sit in the first warehouse, so the second receives only
    // transfers in. For example, receipts 10, issues 3 and transfers 2 give kcsl 5 in the first
    // warehouse and 2 in the second. Materials with no movement get no row, and the join reads
    // name, spec, unit and pid from this template.
    const QString sql =
        u"INSERT INTO kc (clid, clmc, gg, dw, dj, kcsl, kcje, jcsl, ccsl, fcsl, dbrc, dbck, thsl, pysl, pksl, ssgc, "
        "ssck, pid, jjsl, jjje) SELECT x.id, x.name, x.spec, x.unit, 0, %1, 0, t.jc, t.cc, t.fc, t.dr, t.dc, t.th, 0, "
        "0, :g, :k, x.pid, %4, %5 FROM (SELECT clid, SUM(jc) AS jc, SUM(jv) AS jv, SUM(cc) AS cc, SUM(fc) AS fc, "
        "SUM(dr) AS dr, SUM(dc) AS dc, SUM(th) AS th FROM ("
        "SELECT clid, sl AS jc, sum2 AS jv, 0.0 AS cc, 0.0 AS fc, 0.0 AS dr, 0.0 AS dc, 0.0 AS th FROM materin%2 "
        "UNION ALL SELECT clid, 0.0, 0.0, sl, 0.0, 0.0, 0.0, 0.0 FROM materout%2 "
        "UNION ALL SELECT clid, 0.0, 0.0, 0.0, sl, 0.0, 0.0, 0.0 FROM materre%2 "
        "UNION ALL SELECT clid, 0.0, 0.0, 0.0, 0.0, sl, 0.0, 0.0 FROM materall WHERE drgc = :g AND drck = :k AND "
        "zt = 1%3 "
        "UNION ALL SELECT clid, 0.0, 0.0, 0.0, 0.0, 0.0, sl, 0.0 FROM materall%2 AND zt = 1 "
        "UNION ALL SELECT clid, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, sl FROM materth%2"
        ") u GROUP BY clid) t JOIN materialx x ON x.id = t.clid AND x.mbid = :mb"_s.arg(
            dl.roundTo(u"t.jc - t.cc + t.fc + t.dr - t.dc - t.th"_s, 6), here, live, dl.roundTo(u"t.jc"_s, 6),
            dl.roundTo(u"t.jv"_s, 6));
    c.db.exec(sql, {{u"g"_s, c.p.xmid}, {u"k"_s, ckid}, {u"mb"_s, c.p.mbid}});
}

// The new id is read back by name, so the name has to single out the new row; the callers put the
// project id in it.
int addWarehouse(Database& db, const QString& name)
{
    db.exec(u"INSERT INTO ck (name, note) VALUES (:n, '')"_s, {{u"n"_s, name}});
    return db.scalar(u"SELECT id FROM ck WHERE name = :n"_s, {{u"n"_s, name}}).toInt();
}

void writeProjectRows(Context& c)
{
    Database& db = c.db;
    GeneratedProject& p = c.p;
    p.xmid = nextid(db, u"xmid"_s, u"xmb"_s).toInt();
    p.mbid = nextid(db, u"mbid"_s, u"mbfile"_s).toInt();
    p.name = u"生成工程%1"_s.arg(p.xmid);
    // Prefixes are "G" plus n % 1000 as three digits, tried from xmid upward until one is not used
    // by any project. For example, xmid 1234 tries "G234", then "G235". The loop gives up once
    // about a thousand have been tried, when all three-digit prefixes are taken.
    for (int n = p.xmid;; ++n) {
        p.djsb = u"G%1"_s.arg(n % 1000, 3, 10, QLatin1Char('0'));
        if (!db.row(u"SELECT id FROM xmgcxx WHERE bl = 'djsb' AND nr = :p"_s, {{u"p"_s, p.djsb}}))
            break;
        if (n - p.xmid > 1000)
            throw std::invalid_argument("no free document prefix");
    }
    const QString tplName = u"生成模板%1"_s.arg(p.mbid);
    db.exec(u"INSERT INTO mbfile (mbid, mbmc, path) VALUES (:id, :n, '')"_s, {{u"id"_s, p.mbid}, {u"n"_s, tplName}});
    const QString ckName = u"生成仓库%1"_s.arg(p.xmid);
    p.ckid = addWarehouse(db, ckName);
    p.otherCkid = addWarehouse(db, ckName + u"乙"_s);

    db.exec(u"INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (:x, :n, 0, 0, 1, 1)"_s,
            {{u"x"_s, p.xmid}, {u"n"_s, p.name}});
    // The header row has id1 0 and empty bl and nr. Each detail field follows with the next id,
    // id1 pointing at the header, and nr from values, which is empty for keys the hash lacks.
    // sortid rises in insertion order.
    const int headerId = nextid(db, u"id"_s, u"xmgcxx"_s).toInt();
    int sortid = nextid(db, u"sortid"_s, u"xmgcxx"_s).toInt();
    const QHash<QString, QString> values = {{u"xmmc"_s, p.name},
                                            {u"ckmc"_s, ckName},
                                            {u"ssck"_s, QString::number(p.ckid)},
                                            {u"djsb"_s, p.djsb},
                                            {u"mbid"_s, QString::number(p.mbid)},
                                            {u"mbmc"_s, tplName}};
    std::vector<QVariantMap> rows;
    rows.push_back({{u"id"_s, headerId}, {u"h"_s, 0}, {u"mc"_s, p.name}, {u"bl"_s, QString()}, {u"nr"_s, QString()}});
    int id = headerId;
    for (const DetailField& f : detailFields())
        rows.push_back({{u"id"_s, ++id},
                        {u"h"_s, headerId},
                        {u"mc"_s, f.caption},
                        {u"bl"_s, f.key},
                        {u"nr"_s, values.value(f.key)}});
    for (QVariantMap& r : rows) {
        r.insert(u"x"_s, p.xmid);
        r.insert(u"s"_s, sortid++);
    }
    db.execMany(u"INSERT INTO xmgcxx (xmid, id, id1, mc, bl, nr, sortid, lb) VALUES (:x, :id, :h, :mc, :bl, :nr, :s, "
                "0)"_s,
                rows);
    // Both warehouses are attached to the project.
    db.execMany(u"INSERT INTO xmsy (xmid, ckid) VALUES (:x, :k)"_s,
                {{{u"x"_s, p.xmid}, {u"k"_s, p.ckid}}, {{u"x"_s, p.xmid}, {u"k"_s, p.otherCkid}}});
}

void writeCatalogue(Context& c)
{
    Database& db = c.db;
    const Dialect& dl = db.dialect();
    // Category ids are unique over all templates; material numbers over every template but the first.
    const int categoryBase = db.scalar(u"SELECT max(%1) FROM material"_s.arg(dl.textAsInteger(u"id"_s))).toInt();
    const QVariant lastMaterial = db.scalar(
        u"SELECT max(%1) FROM materialx WHERE substr(id, 1, 2) = 'bc'"_s.arg(dl.textAsInteger(u"substr(id, 3)"_s)));
    // With no "bc" material yet, base is 1000, so the first id is bc0001001.
    c.base = lastMaterial.isNull() ? kFirstMaterialNo - 1 : lastMaterial.toInt();
    if (qint64(c.base) + c.o.materials > kMaxMaterialNo)
        throw std::invalid_argument("material numbers would overflow");

    // Top-level categories (pid '-1'), ids cb + 1 to cb + 50.
    db.exec(kNumbers + u" INSERT INTO material (id, pid, name, mbid) SELECT CAST(:cb + i + 1 AS VARCHAR(20)), '-1', "
                       "'生成类别' || CAST(i + 1 AS VARCHAR(20)), :mb FROM n"_s,
            {{u"count"_s, kCategories}, {u"cb"_s, categoryBase}, {u"mb"_s, c.p.mbid}});
    // Material e = i + 1 goes to category cb + 1 + i % 50. The single price expression fills
    // price, dedj and nbdj. The chained arg calls fill %1, then %2, then %3 to %6.
    db.exec(kNumbers +
                u" INSERT INTO materialx (id, pid, name, spec, unit, price, dedj, nbdj, mbid) "
                "SELECT %1, CAST(:cb + 1 + i % %2 AS VARCHAR(20)), %3, %4, %5, %6, %6, %6, :mb "
                "FROM (SELECT i + 1 AS e, i FROM n) s"_s.arg(materialId(u"e"_s))
                    .arg(kCategories)
                    .arg(materialName(u"e"_s), materialSpec(u"e"_s), materialUnit(u"e"_s), materialPrice(u"e"_s)),
            {{u"count"_s, c.o.materials}, {u"cb"_s, categoryBase}, {u"base"_s, c.base}, {u"mb"_s, c.p.mbid}});
}

// gen_day(n, d, ymd): day n of the period, its date and its "yyyyMMdd" text, for the document numbers.
void writeCalendar(Context& c)
{
    Database& db = c.db;
    const Dialect& dl = db.dialect();
    // Stale rows are cleared before the calendar is filled.
    db.exec(u"%1 gen_day (n INTEGER PRIMARY KEY, d %2, ymd VARCHAR(8))"_s.arg(dl.createPrivateTable(),
                                                                              dl.columnType(ColumnType::Date, 0)));
    db.exec(dl.emptyTable(u"gen_day"_s));
    // One multi-row insert per hundred days, with binds named by day number so that none repeat.
    // For example, 1096 days take 11 statements, the last with 96 rows.
    constexpr int kChunk = 100;
    for (int first = 0; first < c.o.days; first += kChunk) {
        QStringList marks;
        QVariantMap binds;
        for (int n = first; n < std::min(c.o.days, first + kChunk); ++n) {
            const QDate d = c.o.firstDay.addDays(n);
            marks << u"(:n%1, :d%1, :y%1)"_s.arg(n);
            binds.insert(u"n%1"_s.arg(n), n);
            binds.insert(u"d%1"_s.arg(n), dl.dateValue(d));
            binds.insert(u"y%1"_s.arg(n), d.toString(u"yyyyMMdd"_s));
        }
        db.exec(u"INSERT INTO gen_day (n, d, ymd) VALUES "_s + marks.join(u", "_s), binds);
    }
}

} // namespace

GeneratedProject generateProject(Database& db, const GenerateOptions& options,
                                 const std::function<void(const QString&)>& progress)
{
    // Negative counts are derived from the given counts before validation, so only the base
    // counts, the days, the seed and the date are range-checked.
    GenerateOptions o = options;
    if (o.returns < 0)
        o.returns = o.issues / 10;
    if (o.transfers < 0)
        o.transfers = o.issues / 10;
    if (o.supplierReturns < 0)
        o.supplierReturns = o.receipts / 100;
    if (o.materials < 1 || o.receipts < 0 || o.issues < 0 || o.days < 1 || o.seed < 0 || !o.firstDay.isValid())
        throw std::invalid_argument("generator options out of range");
    auto step = [&](const QString& what) {
        if (progress)
            progress(what);
    };

    GeneratedProject p;
    Context c{db, o, p};
    // Everything up to dropping gen_day is in one transaction. The order matters: project rows
    // supply mbid and the warehouses, the catalogue sets base, the calendar feeds the document
    // join, and the stock rows read every document.
    Transaction tx(db);
    step(u"project"_s);
    writeProjectRows(c);
    step(u"catalogue"_s);
    writeCatalogue(c);
    writeCalendar(c);

    const QString material = materialPrice(u"v.mat"_s);
    // Line amount = sl × (price + r2 × 0.01), rounded to cents. For example, price 8, r2 = 30 and
    // sl 2.5 give 20.75.
    const QString amount = db.dialect().roundTo(u"v.sl * (%1 + v.r2 * 0.01)"_s.arg(material), 2);
    const QString supplier = u"'供应商' || CAST(v.doc % 40 + 1 AS VARCHAR(20))"_s;
    // Receipts: the amounts of the document on every line, every third document paid.
    const QString total = db.dialect().roundTo(u"SUM(%1) OVER (PARTITION BY v.doc)"_s.arg(amount), 2);
    // The columns are unit price, amount, supplier name and its number (both from doc % 40), three
    // empty texts, then the document total, the paid part and the owed part.
    const QString receiptValues =
        u"%1 + v.r2 * 0.01, %2, %3, v.doc % 40 + 1, '', '', '', %4, CASE WHEN v.doc % 3 = 0 THEN %4 ELSE 0 END, "
        "CASE WHEN v.doc % 3 = 0 THEN 0 ELSE %4 END"_s.arg(material, amount, supplier, total);
    // Each entry gives table, line column, line count, lines per document, kind index, and the
    // kind's own columns with their values. Transfers go to the second warehouse within the same
    // project, already confirmed (zt 1) on their own date.
    const std::vector<DocKind> kinds = {
        {u"materin"_s, u"clh"_s, o.receipts, 20, 0, u"sum1, sum2, supp, gysid, fp, zp, ysdh, zje, yfje, qkje"_s,
         receiptValues},
        {u"materout"_s, u"llh"_s, o.issues, 10, 1, u"llr, llbm"_s,
         u"'领料人' || CAST(v.doc % 30 + 1 AS VARCHAR(20)), '班组' || CAST(v.doc % 12 + 1 AS VARCHAR(20))"_s},
        {u"materre"_s, u"flh"_s, o.returns, 5, 2, u"flr, flbm"_s,
         u"'返料人' || CAST(v.doc % 30 + 1 AS VARCHAR(20)), '班组' || CAST(v.doc % 12 + 1 AS VARCHAR(20))"_s},
        {u"materall"_s, u"dbh"_s, o.transfers, 5, 3, u"drck, drckmc, drgc, drgcmc, zt, qrsj"_s,
         u":k2, (SELECT name FROM ck WHERE id = :k2), :g, :xmmc, 1, v.d"_s},
        {u"materth"_s, u"thh"_s, o.supplierReturns, 5, 4, u"thdj, thje, supp, gysid, thyy"_s,
         u"%1, %2, %3, v.doc % 40 + 1, '质量问题'"_s.arg(material, db.dialect().roundTo(u"v.sl * "_s + material, 2),
                                                         supplier)},
    };
    for (const DocKind& k : kinds) {
        step(k.table);
        writeDocuments(c, k);
    }
    step(u"kc"_s);
    // Stock is written after every kind, once per warehouse.
    writeStock(c, p.ckid);
    writeStock(c, p.otherCkid);
    db.exec(u"DROP TABLE gen_day"_s);
    tx.commit();

    step(u"analyze"_s);
    // Statistics are refreshed after the commit, outside the transaction.
    for (const char* t : {"materialx", "materin", "materout", "materre", "materall", "materth", "kc"})
        db.exec(db.dialect().analyze(QString::fromLatin1(t)));
    return p;
}

} // namespace clgl
