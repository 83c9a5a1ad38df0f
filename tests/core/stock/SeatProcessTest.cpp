// Several processes saving documents of the same materials at once, and a process killed in the middle
// of a save: through the scripting entry of clgl-admin, on the engine the tests run on.
#include "StockFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <memory>

namespace clgl::test {

namespace {

QJsonObject receiptStep(const std::vector<std::pair<QString, double>>& lines)
{
    QJsonArray ls;
    for (const auto& [clid, q] : lines)
        ls.append(QJsonObject{{QStringLiteral("clid"), clid},
                              {QStringLiteral("name"), QStringLiteral("材料") + clid},
                              {QStringLiteral("dw"), QStringLiteral("吨")},
                              {QStringLiteral("sl"), q},
                              {QStringLiteral("sum1"), 10}});
    return {{QStringLiteral("op"), QStringLiteral("stock.saveReceipt")},
            {QStringLiteral("answers"), QJsonArray{false}},
            {QStringLiteral("args"), QJsonObject{{QStringLiteral("ssgc"), 1},
                                                 {QStringLiteral("supp"), QStringLiteral("青山建材")},
                                                 {QStringLiteral("lines"), ls}}}};
}

QJsonObject issueStep(const QString& clid, double q)
{
    const QJsonArray ls{QJsonObject{{QStringLiteral("clid"), clid},
                                    {QStringLiteral("name"), QStringLiteral("材料") + clid},
                                    {QStringLiteral("dw"), QStringLiteral("吨")},
                                    {QStringLiteral("sl"), q}}};
    // Yes to "变为零", No to printing.
    return {{QStringLiteral("op"), QStringLiteral("stock.saveIssue")},
            {QStringLiteral("answers"), QJsonArray{true, false}},
            {QStringLiteral("args"), QJsonObject{{QStringLiteral("ssgc"), 1},
                                                 {QStringLiteral("llr"), QStringLiteral("张三")},
                                                 {QStringLiteral("lines"), ls}}}};
}

} // namespace

class SeatProcessTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        // 104 is made of 2 of 101 and 0.5 of 102.
        addMix(QStringLiteral("104"), {{QStringLiteral("101"), 2}, {QStringLiteral("102"), 0.5}});
    }

    // A clgl-admin process running a script against the test database.
    std::unique_ptr<QProcess> startSeat(const QJsonArray& script, int n)
    {
        const QString path = QDir(m_tdb->home()).filePath(QStringLiteral("seat%1.json").arg(n));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(script).toJson(QJsonDocument::Compact));
        f.close();
        auto p = std::make_unique<QProcess>();
        p->setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/clgl-admin"));
        p->setArguments({QStringLiteral("--home"), m_tdb->home(), QStringLiteral("run"), QStringLiteral("--user"),
                         kAdminName, QStringLiteral("--password"), kAdminPassword, path});
        p->start();
        EXPECT_TRUE(p->waitForStarted(10000)) << p->program().toStdString();
        return p;
    }

    static std::vector<QJsonObject> results(QProcess& p)
    {
        std::vector<QJsonObject> out;
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            if (!line.trimmed().isEmpty())
                out.push_back(QJsonDocument::fromJson(line).object());
        }
        return out;
    }

    double sum(const QString& sql, const QString& clid)
    {
        return m_db->scalar(sql, {{QStringLiteral("c"), clid}}).toDouble();
    }
};

// Four seats save issues and receipts of the same materials at once. 101 only leaves stock (issued
// by itself and through the mix 104), so its lowest level is its last one; 102 and 103 also come in.
TEST_F(SeatProcessTest, FourSeatsAtOnceLoseNothingAndNeverTakeStockTwice)
{
    stockUp(QStringLiteral("101"), 40);
    stockUp(QStringLiteral("102"), 5);
    const int seats = 4, documents = 25;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int n = 0; n < seats; ++n) {
        QRandomGenerator rnd(quint32(1000 + n));
        QJsonArray script;
        for (int d = 0; d < documents; ++d) {
            const int kind = rnd.bounded(5);
            const double q = 1 + rnd.bounded(8) * 0.5;
            if (kind == 0)
                script.append(receiptStep({{QStringLiteral("102"), q}, {QStringLiteral("103"), q + 1}}));
            else if (kind == 1)
                script.append(receiptStep({{QStringLiteral("103"), q}}));
            else if (kind == 2)
                script.append(issueStep(QStringLiteral("101"), q));
            else if (kind == 3)
                script.append(issueStep(QStringLiteral("104"), q / 2));
            else
                script.append(issueStep(rnd.bounded(2) ? QStringLiteral("103") : QStringLiteral("102"), q));
        }
        procs.push_back(startSeat(script, n));
    }

    QSet<QString> codes;
    int saved = 0, savedLines = 0, refused = 0;
    for (auto& p : procs) {
        ASSERT_TRUE(p->waitForFinished(300000));
        ASSERT_EQ(p->exitStatus(), QProcess::NormalExit) << p->readAllStandardError().toStdString();
        const std::vector<QJsonObject> rs = results(*p);
        ASSERT_EQ(int(rs.size()), documents) << p->readAllStandardError().toStdString();
        for (const QJsonObject& r : rs) {
            const QJsonObject res = r.value(QStringLiteral("result")).toObject();
            // Every outcome is a save or a refusal for stock; never a database failure.
            ASSERT_TRUE(r.value(QStringLiteral("result")).isObject()) << QJsonDocument(r).toJson().toStdString();
            if (r.value(QStringLiteral("ok")).toBool()) {
                ASSERT_EQ(res.value(QStringLiteral("status")).toString(), QStringLiteral("saved"));
                const QString code = res.value(QStringLiteral("code")).toString();
                EXPECT_FALSE(codes.contains(code)) << code.toStdString();
                codes.insert(code);
                ++saved;
                savedLines += res.value(QStringLiteral("lines")).toArray().size();
            } else {
                ++refused;
                const QString msg = r.value(QStringLiteral("messages")).toArray().last().toString();
                EXPECT_TRUE(msg.contains(QStringLiteral("库存")) || msg.contains(QStringLiteral("变为零")))
                    << msg.toStdString();
            }
        }
    }
    EXPECT_GT(saved, 0);
    EXPECT_GT(refused, 0);

    // No number twice; every saved document is whole with lines 1..n.
    const QString lines = QStringLiteral("SELECT code, count(*) AS n, count(DISTINCT %1) AS d, max(%1) AS top FROM %2 "
                                         "WHERE code LIKE '0A01%3%' GROUP BY code");
    int docs = 0, dbLines = 0;
    for (const auto& [table, no, kind] : {std::tuple{"materin", "clh", "IN"}, std::tuple{"materout", "llh", "OU"}}) {
        for (const Row& r :
             m_db->rows(lines.arg(QString::fromLatin1(no), QString::fromLatin1(table), QString::fromLatin1(kind)))) {
            ++docs;
            dbLines += r.value(QStringLiteral("n")).toInt();
            EXPECT_EQ(r.value(QStringLiteral("n")).toInt(), r.value(QStringLiteral("d")).toInt());
            EXPECT_EQ(r.value(QStringLiteral("n")).toInt(), r.value(QStringLiteral("top")).toInt());
        }
    }
    EXPECT_EQ(docs, saved + 2); // and the two receipts of the set-up
    EXPECT_EQ(dbLines, savedLines + 2);

    // Each stock row is the sum of its documents.
    const QString in = QStringLiteral("SELECT COALESCE(sum(sl), 0) FROM materin WHERE clid = :c");
    const QString out = QStringLiteral("SELECT COALESCE(sum(sl), 0) FROM materout WHERE clid = :c");
    const double mix = sum(out, QStringLiteral("104"));
    const std::vector<std::pair<QString, double>> ratio = {
        {QStringLiteral("101"), 2}, {QStringLiteral("102"), 0.5}, {QStringLiteral("103"), 0}};
    for (const auto& [clid, r] : ratio) {
        SCOPED_TRACE(clid.toStdString());
        const Row k = kc(clid);
        const double issued = sum(out, clid) + mix * r;
        EXPECT_NEAR(k.value(QStringLiteral("jcsl")).toDouble(), sum(in, clid), 1e-6);
        EXPECT_NEAR(k.value(QStringLiteral("ccsl")).toDouble(), issued, 1e-6);
        EXPECT_NEAR(k.value(QStringLiteral("kcsl")).toDouble(), sum(in, clid) - issued, 1e-6);
        EXPECT_GE(k.value(QStringLiteral("kcsl")).toDouble(), -1e-9);
    }
    EXPECT_TRUE(kc(QStringLiteral("104")).isEmpty());
    expectBalanced();
}

// A seat killed in the middle of its saves leaves every document whole or absent.
TEST_F(SeatProcessTest, ASeatKilledInTheMiddleOfASaveLeavesNoPartOfIt)
{
    const int linesPerDocument = 60;
    QJsonArray script;
    for (int d = 0; d < 40; ++d) {
        std::vector<std::pair<QString, double>> lines;
        for (int i = 0; i < linesPerDocument; ++i)
            lines.push_back({QStringLiteral("10%1").arg(1 + i % 3), 1});
        script.append(receiptStep(lines));
    }
    QRandomGenerator rnd(7);
    int killedAfter = 0;
    for (int round = 0; round < 4; ++round) {
        auto p = startSeat(script, round);
        // Once the first save is reported the seat is saving back to back; kill it a moment later.
        ASSERT_TRUE(p->waitForReadyRead(60000)) << p->readAllStandardError().toStdString();
        QThread::msleep(rnd.bounded(5, 120));
        p->kill();
        ASSERT_TRUE(p->waitForFinished(10000));
        killedAfter += int(results(*p).size());

        auto seat = m_tdb->connect();
        for (const Row& r : seat->rows(QStringLiteral("SELECT code, count(*) AS n FROM materin GROUP BY code")))
            EXPECT_EQ(r.value(QStringLiteral("n")).toInt(), linesPerDocument)
                << r.value(QStringLiteral("code")).toString().toStdString();
        for (int m = 1; m <= 3; ++m) {
            const QString clid = QStringLiteral("10%1").arg(m);
            const double received =
                seat->scalar(QStringLiteral("SELECT COALESCE(sum(sl), 0) FROM materin WHERE clid = :c"),
                             {{QStringLiteral("c"), clid}})
                    .toDouble();
            const Row k =
                seat->row(QStringLiteral("SELECT kcsl, jcsl FROM kc WHERE clid = :c"), {{QStringLiteral("c"), clid}})
                    .value_or(Row{});
            EXPECT_EQ(k.value(QStringLiteral("kcsl")).toDouble(), received);
            EXPECT_EQ(k.value(QStringLiteral("jcsl")).toDouble(), received);
        }
    }
    // The seats did save between the kills: the kills fell among the saves, not before them.
    EXPECT_GT(killedAfter, 0);
    EXPECT_EQ(count(QStringLiteral("materin")) % linesPerDocument, 0);
}

} // namespace clgl::test
