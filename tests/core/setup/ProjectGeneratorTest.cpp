// The generated project: its stock rows are the sums of its documents, and the analyses and the document
// query read it like any other project.
#include "support/TestDatabase.h"

#include "analysis/MonthlyUsage.h"
#include "analysis/StockQuery.h"
#include "setup/ProjectGenerator.h"
#include "stock/DocumentQuery.h"

#include <QRegularExpression>

#include <functional>
#include <stdexcept>

namespace clgl::test {

class ProjectGeneratorTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        m_opt.materials = 40;
        m_opt.receipts = 300;
        m_opt.issues = 150;
        m_opt.returns = 20;
        m_opt.transfers = 30;
        m_opt.supplierReturns = 10;
        m_opt.seed = 3;
        m_opt.firstDay = QDate(2026, 6, 1);
        m_opt.days = 20;
        m_p = generateProject(*m_db, m_opt);
        m_s->project.ssgc = m_p.xmid;
        m_s->project.ssck = m_p.ckid;
        m_s->project.mbid = m_p.mbid;
        m_s->project.djsb = m_p.djsb;
        m_s->project.name = m_p.name;
    }

    QVariantMap here(int ckid) const { return {{u"g"_s, m_p.xmid}, {u"k"_s, ckid}}; }

    GenerateOptions m_opt;
    GeneratedProject m_p;
};

TEST_F(ProjectGeneratorTest, StockRowsAreTheSumsOfTheLiveDocuments)
{
    // Every material of the catalogue has a stock row in the documents' warehouse.
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM kc WHERE ssgc = :g AND ssck = :k"_s, here(m_p.ckid)).toInt(), 40);
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM materialx WHERE mbid = :m"_s, {{u"m"_s, m_p.mbid}}).toInt(), 40);
    EXPECT_GT(m_db->scalar(u"SELECT count(*) FROM kc WHERE ssgc = :g AND ssck = :k"_s, here(m_p.otherCkid)).toInt(), 0);

    // Every counter of both warehouses against the documents it counts, and the balance.
    struct Counter {
        const char* column;
        QString lines;
    };
    const QString live = u" AND COALESCE(zf, 0) <> 1"_s;
    const Counter counters[] = {
        {"jcsl", u"materin WHERE ssgc = :g AND ssck = :k"_s + live},
        {"ccsl", u"materout WHERE ssgc = :g AND ssck = :k"_s + live},
        {"fcsl", u"materre WHERE ssgc = :g AND ssck = :k"_s + live},
        {"dbrc", u"materall WHERE drgc = :g AND drck = :k AND zt = 1"_s + live},
        {"dbck", u"materall WHERE ssgc = :g AND ssck = :k AND zt = 1"_s + live},
        {"thsl", u"materth WHERE ssgc = :g AND ssck = :k"_s + live},
    };
    for (const int ckid : {m_p.ckid, m_p.otherCkid}) {
        for (const Counter& c : counters) {
            const QString col = QString::fromLatin1(c.column);
            EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM kc k WHERE k.ssgc = :g AND k.ssck = :k AND "
                                   "ABS(COALESCE(k.%1, 0) - COALESCE((SELECT SUM(sl) FROM %2 AND clid = k.clid), 0)) "
                                   "> 0.000001"_s.arg(col, c.lines),
                                   here(ckid))
                          .toInt(),
                      0)
                << col.toStdString() << " of warehouse " << ckid;
            // and no document line of the kind lacks its stock row
            EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM %1 AND clid NOT IN (SELECT clid FROM kc WHERE ssgc = :g "
                                   "AND ssck = :k)"_s.arg(c.lines),
                                   here(ckid))
                          .toInt(),
                      0)
                << col.toStdString();
        }
        EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM kc WHERE ssgc = :g AND ssck = :k AND ABS(kcsl - (jcsl - ccsl + "
                               "fcsl + dbrc - dbck - thsl)) > 0.000001"_s,
                               here(ckid))
                      .toInt(),
                  0);
    }

    // The line counts asked for, some receipts voided, every kind in the documents' warehouse.
    const std::pair<const char*, int> sizes[] = {
        {"materin", 300}, {"materout", 150}, {"materre", 20}, {"materall", 30}, {"materth", 10}};
    for (const auto& [table, n] : sizes)
        EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM %1 WHERE ssgc = :g AND ssck = :k"_s.arg(QLatin1String(table)),
                               here(m_p.ckid))
                      .toInt(),
                  n)
            << table;
    EXPECT_GT(m_db->scalar(u"SELECT count(*) FROM materin WHERE zf = 1"_s).toInt(), 0);
}

TEST_F(ProjectGeneratorTest, DocumentsAreNumberedByDayAndKind)
{
    // A number is the prefix, the kind, the document's day and a four-digit sequence of that day; its
    // lines share it, their day and their line numbers 1…n.
    const auto rows = m_db->rows(u"SELECT code, MIN(ondate) AS a, MAX(ondate) AS b, MIN(xh) AS x1, MAX(xh) AS x2, "
                                 "COUNT(*) AS n, MIN(clh) AS l1, MAX(clh) AS l2 FROM materin GROUP BY code"_s);
    ASSERT_EQ(rows.size(), 15u); // 300 lines, 20 a document
    const QRegularExpression shape(u"^"_s + m_p.djsb + u"IN(\\d{8})(\\d{4})$"_s);
    for (const Row& r : rows) {
        const auto m = shape.match(r.value(u"code"_s).toString());
        ASSERT_TRUE(m.hasMatch()) << r.value(u"code"_s).toString().toStdString();
        const QDate day = m_db->dialect().toDate(r.value(u"a"_s));
        EXPECT_EQ(day, m_db->dialect().toDate(r.value(u"b"_s)));
        EXPECT_EQ(m.captured(1), day.toString(u"yyyyMMdd"_s));
        EXPECT_GE(day, m_opt.firstDay);
        EXPECT_LT(day, m_opt.firstDay.addDays(m_opt.days));
        EXPECT_EQ(m.captured(2).toInt(), r.value(u"x1"_s).toInt());
        EXPECT_EQ(r.value(u"x1"_s), r.value(u"x2"_s));
        EXPECT_EQ(r.value(u"l1"_s).toInt(), 1);
        EXPECT_EQ(r.value(u"l2"_s).toInt(), r.value(u"n"_s).toInt());
    }

    // The document query finds a generated receipt by its number, whole.
    DocQuery q;
    q.type = DocType::Receipt;
    q.by = QueryBy::Number;
    q.text = m_db->scalar(u"SELECT MIN(code) FROM materin WHERE zf = 0"_s).toString();
    const DocQueryResult found = queryDocuments(*m_s, q);
    ASSERT_TRUE(found.ran) << found.message.toStdString();
    EXPECT_EQ(found.rows.size(), 20u);
}

TEST_F(ProjectGeneratorTest, TheAnalysesReadTheGeneratedDocuments)
{
    // The stock query values every row from the live receipts and lists the rows in stock.
    StockQuery query(*m_s);
    const auto stock = query.run({});
    ASSERT_TRUE(stock.has_value());
    EXPECT_EQ(
        int(stock->table.rows.size()),
        m_db->scalar(u"SELECT count(*) FROM kc WHERE ssgc = :g AND ssck = :k AND kcsl <> 0"_s, here(m_p.ckid)).toInt());
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM kc k WHERE k.ssgc = :g AND k.ssck = :k AND ABS(k.dj - (SELECT "
                           "SUM(sum2) / SUM(sl) FROM materin m WHERE m.ssgc = k.ssgc AND m.ssck = k.ssck AND "
                           "m.clid = k.clid AND m.zf = 0)) > 0.0001"_s,
                           here(m_p.ckid))
                  .toInt(),
              0);
    EXPECT_GT(stock->total, 0);

    // Monthly usage over the whole period ends at every stock row's quantity.
    UsageQuery u;
    u.from = m_opt.firstDay;
    u.to = m_opt.firstDay.addDays(m_opt.days);
    const auto usage = monthlyUsage(*m_s, u);
    ASSERT_TRUE(usage.has_value());
    ASSERT_EQ(usage->table.rows.size(), 40u);
    const int cClid = usage->table.fields.indexOf(u"clid"_s), cDykc = usage->table.fields.indexOf(u"dykc"_s);
    for (const QVariantList& r : usage->table.rows) {
        const double kcsl = m_db->scalar(u"SELECT kcsl FROM kc WHERE ssgc = :g AND ssck = :k AND clid = :c"_s,
                                         {{u"g"_s, m_p.xmid}, {u"k"_s, m_p.ckid}, {u"c"_s, r.value(cClid)}})
                                .toDouble();
        EXPECT_NEAR(r.value(cDykc).toDouble(), kcsl, 1e-6) << r.value(cClid).toString().toStdString();
    }
}

TEST_F(ProjectGeneratorTest, TheSameSeedGivesTheSameRows)
{
    // A second project with the same options next to the first, and a third with another seed.
    const GeneratedProject again = generateProject(*m_db, m_opt);
    GenerateOptions other = m_opt;
    other.seed = 4;
    const GeneratedProject third = generateProject(*m_db, other);
    EXPECT_NE(again.xmid, m_p.xmid);
    EXPECT_NE(again.djsb, m_p.djsb);
    // Lines by material number (the ids differ by the catalogue's offset), quantity and price.
    auto lines = [&](const GeneratedProject& p) {
        QStringList out;
        for (const Row& r : m_db->rows(u"SELECT m.clid, m.sl, m.sum1, m.zf, m.clh, x.name FROM materin m JOIN "
                                       "materialx x ON x.id = m.clid AND x.mbid = :mb WHERE m.ssgc = :g "
                                       "ORDER BY m.code, m.clh"_s,
                                       {{u"g"_s, p.xmid}, {u"mb"_s, p.mbid}}))
            out << u"%1 %2 %3 %4 %5"_s.arg(r.value(u"name"_s).toString())
                       .arg(r.value(u"sl"_s).toDouble())
                       .arg(r.value(u"sum1"_s).toDouble())
                       .arg(r.value(u"zf"_s).toInt())
                       .arg(r.value(u"clh"_s).toInt());
        return out;
    };
    EXPECT_EQ(lines(again), lines(m_p));
    EXPECT_NE(lines(third), lines(m_p));
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM materialx WHERE mbid IN (:a, :b)"_s,
                           {{u"a"_s, m_p.mbid}, {u"b"_s, again.mbid}})
                  .toInt(),
              80);
    EXPECT_EQ(m_db->scalar(u"SELECT count(DISTINCT id) FROM materialx WHERE mbid IN (:a, :b)"_s,
                           {{u"a"_s, m_p.mbid}, {u"b"_s, again.mbid}})
                  .toInt(),
              80);
}

TEST_F(ProjectGeneratorTest, OptionsOutOfRangeWriteNothing)
{
    const int projects = m_db->scalar(u"SELECT count(*) FROM xmb"_s).toInt();
    for (const auto& change : std::vector<std::function<void(GenerateOptions&)>>{
             [](GenerateOptions& o) { o.materials = 0; }, [](GenerateOptions& o) { o.issues = -1; },
             [](GenerateOptions& o) { o.days = 0; },
             [](GenerateOptions& o) {
                 o.receipts = 20 * 10000 * 2;
                 o.days = 1;
             }, // > 9999 documents a day
         }) {
        GenerateOptions o = m_opt;
        change(o);
        EXPECT_THROW(generateProject(*m_db, o), std::invalid_argument);
    }
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM xmb"_s).toInt(), projects);
}

} // namespace clgl::test
