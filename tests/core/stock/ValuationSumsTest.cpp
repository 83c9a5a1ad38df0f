// The valuation sums a stock row keeps: changed by every save, change, void and confirmation in the same
// transaction, so the prices read from the rows are those the live documents' aggregate gives, on a
// generated project as on documents typed one by one; an older database gains them from its documents.
#include "StockTruthFixture.h"

#include "analysis/StockCheck.h"
#include "analysis/StockQuery.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "setup/ProjectGenerator.h"
#include "stock/StockRules.h"

#include <QHash>

namespace clgl::test {

namespace {

struct Sums {
    double q = 0;
    double v = 0;
};

// Every stock row's price as its kept sums give it and as the documents' aggregate does, side by side;
// the rows where they differ, named.
QStringList priceDifferences(Database& db)
{
    const Dialect& dl = db.dialect();
    QHash<QString, double> aggregate;
    for (const Row& r : db.rows(u"SELECT ssgc, ssck, clid, CASE WHEN q <> 0 AND v <> 0 THEN %1 ELSE 0 END AS p "
                                "FROM (%2) s"_s.arg(dl.roundTo(u"v / q"_s, 4), valuationSums(false))))
        aggregate.insert(u"%1|%2|%3"_s.arg(r.value(u"ssgc"_s).toInt())
                             .arg(r.value(u"ssck"_s).toInt())
                             .arg(r.value(u"clid"_s).toString()),
                         r.value(u"p"_s).toDouble());
    QStringList out;
    for (const Row& r :
         db.rows(u"SELECT ssgc, ssck, clid, COALESCE(%1, 0) AS p FROM kc ORDER BY ssgc, ssck, clid"_s.arg(
             keptAveragePrice(dl)))) {
        const QString k = u"%1|%2|%3"_s.arg(r.value(u"ssgc"_s).toInt())
                              .arg(r.value(u"ssck"_s).toInt())
                              .arg(r.value(u"clid"_s).toString());
        if (r.value(u"p"_s).toDouble() != aggregate.value(k))
            out << u"%1: %2 against %3"_s.arg(k).arg(r.value(u"p"_s).toDouble()).arg(aggregate.value(k));
    }
    return out;
}

// The stored lines of a document as the modification grid shows them, with one cell changed.
std::vector<EditedLine> changedGrid(Session& s, const QString& code, const QString& key, const QString& value)
{
    std::vector<EditedLine> out;
    for (const Row& r : readDocument(s, code).value_or(StoredDocument{}).lines) {
        EditedLine e;
        e.id = r.value(u"id"_s).toLongLong();
        for (auto it = r.cbegin(); it != r.cend(); ++it) {
            const QVariant& v = it.value();
            if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                e.cells.insert(it.key(), v.toDate().toString(u"yyyy-M-d"_s));
            else if (v.typeId() == QMetaType::Double)
                e.cells.insert(it.key(), QString::number(v.toDouble(), 'g', 15));
            else
                e.cells.insert(it.key(), v.isNull() ? QString() : v.toString());
        }
        out.push_back(e);
    }
    if (!out.empty())
        out.front().cells.insert(key, value);
    return out;
}

} // namespace

class ValuationSumsTest : public StockTruthTest {
protected:
    Sums kept(const QString& clid, int ssgc = 1, int ssck = 1)
    {
        const auto r = m_db->row(u"SELECT jjsl, jjje FROM kc WHERE clid = :c AND ssgc = :g AND ssck = :k"_s,
                                 {{u"c"_s, clid}, {u"g"_s, ssgc}, {u"k"_s, ssck}});
        return r ? Sums{r->value(u"jjsl"_s).toDouble(), r->value(u"jjje"_s).toDouble()} : Sums{};
    }
    void expectSums(const QString& clid, double q, double v, int ssgc = 1, int ssck = 1)
    {
        const Sums s = kept(clid, ssgc, ssck);
        EXPECT_NEAR(s.q, q, 1e-9) << clid.toStdString() << " in project " << ssgc;
        EXPECT_NEAR(s.v, v, 1e-9) << clid.toStdString() << " in project " << ssgc;
    }
    void expectAgreement()
    {
        EXPECT_EQ(priceDifferences(*m_db).join(u"; "_s).toStdString(), "");
        for (const StockDifference& d : checkStockRows(*m_db))
            ADD_FAILURE() << d.text().toStdString();
    }
};

// Each kind of change, one after the other, with the sums after it; the stock query's price is read from
// them.
TEST_F(ValuationSumsTest, EverySaveChangeAndVoidKeepsTheSums)
{
    const QString first = receiveOf(u"101"_s, 10, 400);
    expectSums(u"101"_s, 10, 4000);
    const QString second = receiveOf(u"101"_s, 5, 430);
    expectSums(u"101"_s, 15, 6150);
    // The line's amount is kept to cents (3 × 12.345 = 37.035 → 37.04); the price is then the kept sums'.
    receiveOf(u"102"_s, 3, 12.345);
    expectSums(u"102"_s, 3, 37.04);

    // Issues, returns and returns to suppliers leave them.
    issueOf(u"101"_s, 4);
    returnOf(u"101"_s, 1);
    supplierReturnOf(u"101"_s, 2, 400);
    expectSums(u"101"_s, 15, 6150);

    // A changed quantity, a changed price, an unchanged line.
    ASSERT_TRUE(changeLine(second, 0, u"sl"_s, u"6"_s).saved());
    expectSums(u"101"_s, 16, 6580);
    ASSERT_TRUE(changeLine(first, 0, u"sum1"_s, u"410"_s).saved());
    expectSums(u"101"_s, 16, 6680);
    m_prompt.setDefaultAnswer(true);
    ASSERT_TRUE(modifyDocument(*m_s, first, grid(first)).saved());
    expectSums(u"101"_s, 16, 6680);

    // A transfer confirmed carries the sender's average into the receiver's sums; the sender's stay.
    const QString sent = transferOf(u"101"_s, 2);
    expectSums(u"101"_s, 16, 6680);
    ASSERT_TRUE(confirmAsProject2(sent).saved());
    expectSums(u"101"_s, 2, 2 * 417.5, 2, 2);
    expectSums(u"101"_s, 16, 6680);

    // A void takes the document's lines back.
    ASSERT_TRUE(voidOf(second).saved());
    expectSums(u"101"_s, 10, 4100);

    ASSERT_TRUE(StockQuery(*m_s).run({}));
    EXPECT_EQ(kc(u"101"_s).value(u"dj"_s).toDouble(), 410);
    EXPECT_NEAR(kc(u"102"_s).value(u"dj"_s).toDouble(), 37.04 / 3, 1e-4);
    expectAgreement();
}

// A database of the version before the sums gains them from its documents, and its lines the date index.
TEST_F(ValuationSumsTest, AnOlderDatabaseGainsTheSumsFromItsDocuments)
{
    receiveOf(u"101"_s, 10, 400);
    receiveOf(u"101"_s, 10, 500);
    const QString voided = receiveOf(u"102"_s, 4, 7);
    receiveOf(u"102"_s, 1, 9);
    ASSERT_TRUE(voidOf(voided).saved());
    ASSERT_TRUE(confirmAsProject2(transferOf(u"101"_s, 3)).saved());
    m_db->exec(u"ALTER TABLE kc DROP COLUMN jjsl"_s);
    m_db->exec(u"ALTER TABLE kc DROP COLUMN jjje"_s);
    for (const char* t : {"materin", "materout", "materall", "materys", "materdy"})
        m_db->exec(u"DROP INDEX ix_%1_%2"_s.arg(QString::fromLatin1(t))
                       .arg(findTable(QString::fromLatin1(t))->indexes.size()));
    m_db->exec(u"UPDATE clgl_version SET version = 3"_s);

    upgradeSchema(*m_db);
    EXPECT_EQ(storedSchemaVersion(*m_db), currentSchemaVersion());
    expectSums(u"101"_s, 20, 9000);
    expectSums(u"102"_s, 1, 9);
    expectSums(u"101"_s, 3, 3 * 450, 2, 2);
    expectAgreement();
    // The dropped indexes are back, under the names the schema gives them.
    for (const char* t : {"materin", "materout", "materall", "materys", "materdy"}) {
        const TableDef* def = findTable(QString::fromLatin1(t));
        EXPECT_EQ(def->indexes.back().columns, (QStringList{u"ssgc"_s, u"ssck"_s, u"ondate"_s})) << t;
        EXPECT_NO_THROW(m_db->exec(u"DROP INDEX ix_%1_%2"_s.arg(def->name).arg(def->indexes.size()))) << t;
    }
}

// A generated project: the prices read from the rows equal the aggregate's for every row, as generated and
// after documents saved, changed and voided on it.
class GeneratedValuationTest : public DbTest {};

TEST_F(GeneratedValuationTest, PricesFromTheRowsEqualTheAggregate)
{
    GenerateOptions o;
    o.materials = 300;
    o.receipts = 6000;
    o.issues = 2000;
    o.returns = 200;
    o.transfers = 300;
    o.supplierReturns = 60;
    o.seed = 5;
    o.firstDay = QDate(2026, 5, 1);
    o.days = 60;
    const GeneratedProject p = generateProject(*m_db, o);
    EXPECT_EQ(priceDifferences(*m_db).join(u"; "_s).toStdString(), "");
    EXPECT_GT(m_db->scalar(u"SELECT count(*) FROM kc WHERE jjsl <> 0 AND jjje <> 0"_s).toInt(), 250);

    m_s->project.ssgc = p.xmid;
    m_s->project.ssck = p.ckid;
    m_s->project.mbid = p.mbid;
    m_s->project.djsb = p.djsb;
    m_s->project.name = p.name;
    m_s->project.xgdj = true;
    m_prompt.setDefaultAnswer(true);
    // Every 50th live receipt voided, and one line of every 70th changed in price, through the document core.
    const QStringList codes = column(u"SELECT DISTINCT code FROM materin WHERE ssgc = :g AND ssck = :k AND "
                                     "COALESCE(zf, 0) <> 1 ORDER BY code"_s,
                                     {{u"g"_s, p.xmid}, {u"k"_s, p.ckid}});
    ASSERT_GT(codes.size(), 200);
    // (A void whose stock has been issued since is refused; the others are taken back.)
    int voided = 0;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        if (i % 50 == 3)
            voided += voidDocument(*m_s, codes[i]).saved() ? 1 : 0;
        else if (i % 70 == 5) {
            EXPECT_TRUE(modifyDocument(*m_s, codes[i], changedGrid(*m_s, codes[i], u"sum1"_s, u"123.4567"_s)).saved())
                << codes[i].toStdString();
        }
    }
    EXPECT_GT(voided, 0);
    EXPECT_EQ(priceDifferences(*m_db).join(u"; "_s).toStdString(), "");
    // The stock query writes what the rows give.
    ASSERT_TRUE(StockQuery(*m_s).run({}));
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM kc WHERE ssgc = :g AND ssck = :k AND dj IS DISTINCT FROM "
                           "COALESCE(%1, 0)"_s.arg(keptAveragePrice(m_db->dialect())),
                           {{u"g"_s, p.xmid}, {u"k"_s, p.ckid}})
                  .toInt(),
              0);
}

} // namespace clgl::test
