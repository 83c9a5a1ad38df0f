// Several processes saving documents of the same materials at once, and a process killed in the middle
// of a save: through the scripting entry of clgl-admin, on the engine the tests run on.
#include "StockFixture.h"
#include "core/script/ScriptParties.h"
#include "support/Seats.h"

#include "stock/Transfer.h"
#include "support/Seats.h"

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

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace clgl::test {

namespace {

QJsonObject receiptStep(const std::vector<std::pair<QString, double>>& lines)
{
    QJsonArray ls;
    for (const auto& [clid, q] : lines)
        ls.append(QJsonObject{
            {u"clid"_s, clid}, {u"name"_s, u"材料"_s + clid}, {u"dw"_s, u"吨"_s}, {u"sl"_s, q}, {u"sum1"_s, 10}});
    return {{u"op"_s, u"stock.saveReceipt"_s},
            {u"answers"_s, QJsonArray{false}},
            {u"args"_s, QJsonObject{{u"ssgc"_s, 1}, {u"supp"_s, u"青山建材"_s}, {u"lines"_s, ls}}}};
}

QJsonObject issueStep(const QString& clid, double q)
{
    const QJsonArray ls{
        QJsonObject{{u"clid"_s, clid}, {u"name"_s, u"材料"_s + clid}, {u"dw"_s, u"吨"_s}, {u"sl"_s, q}}};
    // Yes to "变为零", No to printing.
    return {{u"op"_s, u"stock.saveIssue"_s},
            {u"answers"_s, QJsonArray{true, false}},
            {u"args"_s,
             QJsonObject{
                 {u"ssgc"_s, 1}, {u"llr"_s, u"张三"_s}, {u"llbm"_s, u"一工区"_s}, {u"bmid"_s, 2}, {u"lines"_s, ls}}}};
}

QJsonObject returnStep(const QString& clid, double q)
{
    const QJsonArray ls{
        QJsonObject{{u"clid"_s, clid}, {u"name"_s, u"材料"_s + clid}, {u"dw"_s, u"吨"_s}, {u"sl"_s, q}}};
    return {{u"op"_s, u"stock.saveReturn"_s},
            {u"answers"_s, QJsonArray{false}},
            {u"args"_s,
             QJsonObject{
                 {u"ssgc"_s, 1}, {u"flr"_s, u"张三"_s}, {u"flbm"_s, u"一工区"_s}, {u"bmid"_s, 2}, {u"lines"_s, ls}}}};
}

// A transfer to project 2.
QJsonObject transferStep(const QString& clid, double q)
{
    const QJsonArray ls{
        QJsonObject{{u"clid"_s, clid}, {u"name"_s, u"材料"_s + clid}, {u"dw"_s, u"吨"_s}, {u"sl"_s, q}}};
    return {{u"op"_s, u"stock.saveTransfer"_s},
            {u"answers"_s, QJsonArray{true, false}},
            {u"args"_s, QJsonObject{{u"ssgc"_s, 1}, {u"drgc"_s, 2}, {u"drck"_s, 2}, {u"lines"_s, ls}}}};
}

QJsonObject supplierReturnStep(const QString& clid, double q)
{
    const QJsonArray ls{QJsonObject{{u"clid"_s, clid},
                                    {u"name"_s, u"材料"_s + clid},
                                    {u"dw"_s, u"吨"_s},
                                    {u"thsl"_s, q},
                                    {u"thdj"_s, 9},
                                    {u"supp"_s, u"青山建材"_s},
                                    {u"gys"_s, 5}}};
    return {{u"op"_s, u"stock.saveSupplierReturn"_s},
            {u"answers"_s, QJsonArray{false}},
            {u"args"_s, QJsonObject{{u"ssgc"_s, 1}, {u"lines"_s, ls}}}};
}

// Confirms a transfer as the project and warehouse it is addressed to.
QJsonObject confirmStep(int ssgc, const QString& code)
{
    return {{u"op"_s, u"stock.confirmTransfer"_s},
            {u"answers"_s, QJsonArray{true}},
            {u"args"_s, QJsonObject{{u"ssgc"_s, ssgc}, {u"code"_s, code}}}};
}

} // namespace

class SeatProcessTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        // 104 is made of 2 of 101 and 0.5 of 102.
        addMix(u"104"_s, {{u"101"_s, 2}, {u"102"_s, 0.5}});
        // The project transfers go to.
        addProject(2, 2, u"二号工程"_s, u"0B02"_s);
        addScriptParties(*m_db);
    }

    std::unique_ptr<QProcess> startSeat(const QJsonArray& script, int n)
    {
        return test::startSeat(m_tdb->home(), script, u"seat%1"_s.arg(n));
    }
    static std::vector<QJsonObject> results(QProcess& p) { return seatResults(p); }

    double sum(const QString& sql, const QString& clid) { return m_db->scalar(sql, {{u"c"_s, clid}}).toDouble(); }
};

// Four seats save every kind of document of the same materials at once while a fifth confirms the
// transfers as the receiving project. 101 leaves stock by issues (by itself and through the mix 104) and
// comes back by returns; 102 and 103 also come in by receipts; 102 goes back to its supplier; 103 is
// transferred to project 2.
TEST_F(SeatProcessTest, FourSeatsAtOnceLoseNothingAndNeverTakeStockTwice)
{
    stockUp(u"101"_s, 40);
    stockUp(u"102"_s, 5);
    const int seats = 4, documents = 25;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int n = 0; n < seats; ++n) {
        QRandomGenerator rnd(quint32(1000 + n));
        QJsonArray script;
        for (int d = 0; d < documents; ++d) {
            const int kind = rnd.bounded(8);
            const double q = 1 + rnd.bounded(8) * 0.5;
            if (kind == 0)
                script.append(receiptStep({{u"102"_s, q}, {u"103"_s, q + 1}}));
            else if (kind == 1)
                script.append(receiptStep({{u"103"_s, q}}));
            else if (kind == 2)
                script.append(issueStep(u"101"_s, q));
            else if (kind == 3)
                script.append(issueStep(u"104"_s, q / 2));
            else if (kind == 4)
                script.append(issueStep(rnd.bounded(2) ? u"103"_s : u"102"_s, q));
            else if (kind == 5)
                script.append(returnStep(u"101"_s, q / 2));
            else if (kind == 6)
                script.append(transferStep(u"103"_s, q));
            else
                script.append(supplierReturnStep(u"102"_s, q / 2));
        }
        procs.push_back(startSeat(script, n));
    }
    // The receiving seat runs through the numbers the transfers can take, three times.
    QJsonArray confirmations;
    const QString prefix = u"0A01AL"_s + QDate::currentDate().toString(u"yyyyMMdd"_s);
    for (int pass = 0; pass < 3; ++pass) {
        for (int seq = 1; seq <= 30; ++seq)
            confirmations.append(confirmStep(2, prefix + u"%1"_s.arg(seq, 4, 10, QLatin1Char('0'))));
    }
    auto receiver = startSeat(confirmations, seats);

    QSet<QString> codes;
    int saved = 0, savedLines = 0, refused = 0;
    for (auto& p : procs) {
        ASSERT_TRUE(p->waitForFinished(300000));
        ASSERT_EQ(p->exitStatus(), QProcess::NormalExit) << p->readAllStandardError().toStdString();
        const std::vector<QJsonObject> rs = results(*p);
        ASSERT_EQ(int(rs.size()), documents) << p->readAllStandardError().toStdString();
        for (const QJsonObject& r : rs) {
            const QJsonObject res = r.value(u"result"_s).toObject();
            // Every outcome is a save or a refusal for stock; never a database failure.
            ASSERT_TRUE(r.value(u"result"_s).isObject()) << QJsonDocument(r).toJson().toStdString();
            if (r.value(u"ok"_s).toBool()) {
                ASSERT_EQ(res.value(u"status"_s).toString(), u"saved"_s);
                const QString code = res.value(u"code"_s).toString();
                EXPECT_FALSE(codes.contains(code)) << code.toStdString();
                codes.insert(code);
                ++saved;
                savedLines += res.value(u"lines"_s).toArray().size();
            } else {
                ++refused;
                const QString msg = r.value(u"messages"_s).toArray().last().toString();
                EXPECT_TRUE(msg.contains(u"库存"_s) || msg.contains(u"变为零"_s) || msg.contains(u"领料数量"_s))
                    << msg.toStdString();
            }
        }
    }
    EXPECT_GT(saved, 0);
    EXPECT_GT(refused, 0);
    ASSERT_TRUE(receiver->waitForFinished(300000));
    int confirmed = 0;
    for (const QJsonObject& r : results(*receiver)) {
        if (r.value(u"ok"_s).toBool()) {
            ++confirmed;
        } else {
            // Confirmed before, or more than the sender still has.
            const QString msg = r.value(u"messages"_s).toArray().last().toString();
            EXPECT_TRUE(msg == u"该调拨单已不在未确认状态,不能确认或拒绝确认."_s || msg.contains(u"库存不足"_s))
                << msg.toStdString();
        }
    }
    EXPECT_EQ(confirmed, m_db->scalar(u"SELECT count(*) FROM materall WHERE zt = 1"_s).toInt());

    // No number twice; every saved document is whole with lines 1..n.
    const QString lines = u"SELECT code, count(*) AS n, count(DISTINCT %1) AS d, max(%1) AS top FROM %2 "
                          "WHERE code LIKE '0A01%3%' GROUP BY code"_s;
    int docs = 0, dbLines = 0;
    for (const auto& [table, no, kind] :
         {std::tuple{"materin", "clh", "IN"}, std::tuple{"materout", "llh", "OU"}, std::tuple{"materre", "flh", "RE"},
          std::tuple{"materall", "dbh", "AL"}, std::tuple{"materth", "thh", "TH"}}) {
        for (const Row& r :
             m_db->rows(lines.arg(QString::fromLatin1(no), QString::fromLatin1(table), QString::fromLatin1(kind)))) {
            ++docs;
            dbLines += r.value(u"n"_s).toInt();
            EXPECT_EQ(r.value(u"n"_s).toInt(), r.value(u"d"_s).toInt());
            EXPECT_EQ(r.value(u"n"_s).toInt(), r.value(u"top"_s).toInt());
        }
    }
    EXPECT_EQ(docs, saved + 2); // and the two receipts of the set-up
    EXPECT_EQ(dbLines, savedLines + 2);

    // Each stock row is the sum of its documents.
    const QString in = u"SELECT COALESCE(sum(sl), 0) FROM materin WHERE clid = :c"_s;
    const QString out = u"SELECT COALESCE(sum(sl), 0) FROM materout WHERE clid = :c"_s;
    const QString back = u"SELECT COALESCE(sum(sl), 0) FROM materre WHERE clid = :c"_s;
    const QString sent = u"SELECT COALESCE(sum(sl), 0) FROM materall WHERE zt = 1 AND clid = :c"_s;
    const QString toSupplier = u"SELECT COALESCE(sum(sl), 0) FROM materth WHERE clid = :c"_s;
    const double mix = sum(out, u"104"_s);
    const std::vector<std::pair<QString, double>> ratio = {{u"101"_s, 2}, {u"102"_s, 0.5}, {u"103"_s, 0}};
    for (const auto& [clid, r] : ratio) {
        SCOPED_TRACE(clid.toStdString());
        const Row k = kc(clid);
        const double issued = sum(out, clid) + mix * r;
        EXPECT_NEAR(k.value(u"jcsl"_s).toDouble(), sum(in, clid), 1e-6);
        EXPECT_NEAR(k.value(u"ccsl"_s).toDouble(), issued, 1e-6);
        EXPECT_NEAR(k.value(u"fcsl"_s).toDouble(), sum(back, clid), 1e-6);
        EXPECT_NEAR(k.value(u"dbck"_s).toDouble(), sum(sent, clid), 1e-6);
        EXPECT_NEAR(k.value(u"thsl"_s).toDouble(), sum(toSupplier, clid), 1e-6);
        EXPECT_NEAR(k.value(u"kcsl"_s).toDouble(),
                    sum(in, clid) - issued + sum(back, clid) - sum(sent, clid) - sum(toSupplier, clid), 1e-6);
        // A confirmation checks the sending stock too: nothing goes below zero.
        EXPECT_GE(k.value(u"kcsl"_s).toDouble(), -1e-9);
    }
    // The receiving side holds exactly what was confirmed.
    const Row received = m_db->row(u"SELECT kcsl, dbrc FROM kc WHERE ssgc = 2 AND clid = '103'"_s).value_or(Row{});
    EXPECT_NEAR(received.value(u"kcsl"_s).toDouble(), sum(sent, u"103"_s), 1e-6);
    EXPECT_NEAR(received.value(u"dbrc"_s).toDouble(), sum(sent, u"103"_s), 1e-6);
    EXPECT_TRUE(kc(u"104"_s).isEmpty());
    expectBalanced();
}

// Seats confirming the same transfers at once, and transfers in opposite directions: each transfer
// moves stock once and no seat waits for another forever.
TEST_F(SeatProcessTest, SeatsConfirmingTheSameTransfersMoveStockOnce)
{
    stockUp(u"101"_s, 50);
    stockUp(u"103"_s, 50);
    openProject(2, 2, u"0B02"_s);
    stockUp(u"101"_s, 50);
    stockUp(u"103"_s, 50);
    // Six transfers each way, of both materials.
    auto send = [&](int from, int to, const QString& djsb) {
        openProject(from, from, djsb);
        QStringList out;
        for (int i = 0; i < 6; ++i) {
            Transfer t;
            t.header = {.code = {}, .drck = to, .drckmc = u"仓库"_s, .drgc = to, .drgcmc = u"工程"_s};
            for (const char* clid : {"101", "103"})
                t.lines.push_back({.name = u"材料"_s,
                                   .sl = QString::number(1 + i),
                                   .dw = u"吨"_s,
                                   .ondate = u"2026-8-27"_s,
                                   .clid = QString::fromLatin1(clid)});
            m_prompt.setAnswers({false});
            const SaveOutcome o = saveTransfer(*m_s, t);
            EXPECT_TRUE(o.saved()) << o.message.toStdString();
            out << o.code;
        }
        return out;
    };
    const QStringList toTwo = send(1, 2, u"0A01"_s);
    const QStringList toOne = send(2, 1, u"0B02"_s);

    std::vector<std::unique_ptr<QProcess>> procs;
    for (int n = 0; n < 4; ++n) {
        const bool receiverTwo = n < 2;
        QStringList codes = receiverTwo ? toTwo : toOne;
        if (n % 2)
            std::reverse(codes.begin(), codes.end());
        QJsonArray script;
        for (const QString& c : codes)
            script.append(confirmStep(receiverTwo ? 2 : 1, c));
        procs.push_back(startSeat(script, n));
    }
    int confirmed = 0;
    for (auto& p : procs) {
        ASSERT_TRUE(p->waitForFinished(300000));
        const std::vector<QJsonObject> rs = results(*p);
        ASSERT_EQ(rs.size(), 6u) << p->readAllStandardError().toStdString();
        for (const QJsonObject& r : rs) {
            if (r.value(u"ok"_s).toBool())
                ++confirmed;
            else
                EXPECT_EQ(r.value(u"messages"_s).toArray().last().toString(),
                          u"该调拨单已不在未确认状态,不能确认或拒绝确认."_s)
                    << QJsonDocument(r).toJson().toStdString();
        }
    }
    EXPECT_EQ(confirmed, 12);
    // 1+…+6 = 21 each way: every stock row is back where it started, with 21 in and 21 out.
    for (int g : {1, 2}) {
        for (const char* clid : {"101", "103"}) {
            const Row k = m_db->row(u"SELECT kcsl, dbrc, dbck FROM kc WHERE ssgc = :g AND clid = :c"_s,
                                    {{u"g"_s, g}, {u"c"_s, QString::fromLatin1(clid)}})
                              .value_or(Row{});
            EXPECT_EQ(k.value(u"kcsl"_s).toDouble(), 50) << g << clid;
            EXPECT_EQ(k.value(u"dbrc"_s).toDouble(), 21) << g << clid;
            EXPECT_EQ(k.value(u"dbck"_s).toDouble(), 21) << g << clid;
        }
    }
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM materall WHERE zt <> 1"_s).toInt(), 0);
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
            lines.push_back({u"10%1"_s.arg(1 + i % 3), 1});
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
        for (const Row& r : seat->rows(u"SELECT code, count(*) AS n FROM materin GROUP BY code"_s))
            EXPECT_EQ(r.value(u"n"_s).toInt(), linesPerDocument) << r.value(u"code"_s).toString().toStdString();
        for (int m = 1; m <= 3; ++m) {
            const QString clid = u"10%1"_s.arg(m);
            const double received =
                seat->scalar(u"SELECT COALESCE(sum(sl), 0) FROM materin WHERE clid = :c"_s, {{u"c"_s, clid}})
                    .toDouble();
            const Row k = seat->row(u"SELECT kcsl, jcsl FROM kc WHERE clid = :c"_s, {{u"c"_s, clid}}).value_or(Row{});
            EXPECT_EQ(k.value(u"kcsl"_s).toDouble(), received);
            EXPECT_EQ(k.value(u"jcsl"_s).toDouble(), received);
        }
    }
    // The seats did save between the kills: the kills fell among the saves, not before them.
    EXPECT_GT(killedAfter, 0);
    EXPECT_EQ(count(u"materin"_s) % linesPerDocument, 0);
}

// Seats voiding and changing the same documents at once: each document is voided once and its stock
// given back once, whoever comes first.
TEST_F(SeatProcessTest, SeatsVoidingTheSameDocumentsGiveStockBackOnce)
{
    stockUp(u"101"_s, 100);
    QStringList codes;
    for (int d = 0; d < 6; ++d) {
        m_prompt.setAnswers({false});
        const SaveOutcome o = saveIssue(*m_s, issue({issueLine(u"101"_s, u"5"_s)}));
        ASSERT_TRUE(o.saved());
        codes << o.code;
    }
    ASSERT_EQ(kc(u"101"_s).value(u"kcsl"_s).toDouble(), 70);
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int n = 0; n < 3; ++n) {
        QJsonArray script;
        for (const QString& code : codes)
            script.append(QJsonObject{{u"op"_s, u"documents.void"_s},
                                      {u"args"_s, QJsonObject{{u"ssgc"_s, 1}, {u"code"_s, code}}}});
        procs.push_back(startSeat(script, n));
    }
    int voided = 0;
    for (auto& p : procs) {
        ASSERT_TRUE(p->waitForFinished(120000));
        for (const QJsonObject& r : results(*p))
            voided += r.value(u"ok"_s).toBool() ? 1 : 0;
    }
    EXPECT_EQ(voided, 6);
    EXPECT_EQ(kc(u"101"_s).value(u"kcsl"_s).toDouble(), 100);
    EXPECT_EQ(kc(u"101"_s).value(u"ccsl"_s).toDouble(), 0);
}

} // namespace clgl::test
