// Two processes, one voiding issues whose lines run from the last material to the first while the other
// issues the same materials first to last: both lock stock rows in material order, so neither step is
// lost to a deadlock and the stock comes out exact.
#include "StockFixture.h"

#include "analysis/StockCheck.h"
#include "core/script/ScriptParties.h"
#include "db/Database.h"
#include "support/Seats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace clgl::test {

namespace {

const QStringList kAscending = {u"101"_s, u"102"_s, u"103"_s};

QJsonObject issueStep(const QStringList& clids)
{
    QJsonArray ls;
    for (const QString& c : clids)
        ls.append(QJsonObject{{u"clid"_s, c}, {u"name"_s, u"材料"_s + c}, {u"dw"_s, u"吨"_s}, {u"sl"_s, 1}});
    return {{u"op"_s, u"stock.saveIssue"_s},
            {u"answers"_s, QJsonArray{true, false}},
            {u"args"_s,
             QJsonObject{
                 {u"ssgc"_s, 1}, {u"llr"_s, u"张三"_s}, {u"llbm"_s, u"一工区"_s}, {u"bmid"_s, 2}, {u"lines"_s, ls}}}};
}

QJsonObject voidStep(const QString& code)
{
    return {{u"op"_s, u"documents.void"_s}, {u"args"_s, QJsonObject{{u"ssgc"_s, 1}, {u"code"_s, code}}}};
}

} // namespace

class VoidRaceTest : public StockTest {};

TEST_F(VoidRaceTest, VoidsAndIssuesOfTheSameMaterialsInOppositeOrdersNeverDeadlock)
{
    // The administrator may change the project's documents (the seats open the project themselves).
    m_db->exec(u"INSERT INTO xmqx (id, xmid, zhid, zh, xjgc, xgdj, cwgn, sortid, fwid) "
               "VALUES (1, 1, :z, :zh, -1, -1, -1, 1, 1)"_s,
               {{u"z"_s, m_s->zhid.toInt()}, {u"zh"_s, m_s->zh}});
    // The department the seats' issues name.
    addScriptParties(*m_db);
    constexpr int kRounds = 3, kDocuments = 25, kStock = 1000;
    for (const QString& c : kAscending)
        stockUp(c, kStock);
    int issued = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // Issues to void, their lines last material first.
        QStringList codes;
        for (int d = 0; d < kDocuments; ++d) {
            Issue is = issue({issueLine(u"103"_s, u"1"_s), issueLine(u"102"_s, u"1"_s), issueLine(u"101"_s, u"1"_s)});
            m_prompt.setAnswers({false});
            const SaveOutcome o = saveIssue(*m_s, is);
            ASSERT_TRUE(o.saved());
            codes << o.code;
        }
        QJsonArray voids, issues;
        for (const QString& c : codes)
            voids.append(voidStep(c));
        for (int d = 0; d < kDocuments; ++d)
            issues.append(issueStep(kAscending));
        auto voider = startSeat(m_tdb->home(), voids, u"voider%1"_s.arg(round));
        auto issuer = startSeat(m_tdb->home(), issues, u"issuer%1"_s.arg(round));
        for (QProcess* p : {voider.get(), issuer.get()}) {
            ASSERT_TRUE(p->waitForFinished(300000));
            const QByteArray errors = p->readAllStandardError();
            const std::vector<QJsonObject> rs = seatResults(*p);
            ASSERT_EQ(int(rs.size()), kDocuments) << errors.toStdString();
            for (const QJsonObject& r : rs)
                EXPECT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
            EXPECT_FALSE(errors.contains("deadlock")) << errors.toStdString();
        }
        issued += kDocuments;
        for (const QString& c : kAscending) {
            const Row k = kc(c);
            EXPECT_EQ(k.value(u"kcsl"_s).toDouble(), kStock - issued) << c.toStdString();
            EXPECT_EQ(k.value(u"ccsl"_s).toDouble(), issued) << c.toStdString();
        }
        EXPECT_EQ(m_db->scalar(u"SELECT count(DISTINCT code) FROM materout WHERE COALESCE(zf, 0) <> 1"_s).toInt(),
                  issued);
    }
    EXPECT_TRUE(checkStockRows(*m_db).empty());
    expectBalanced();

    // The administrator's check says the same, and names a row changed behind the documents' back.
    auto check = [&] {
        QProcess p;
        p.start(adminTool(),
                {u"--home"_s, m_tdb->home(), u"check"_s, u"--user"_s, kAdminName, u"--password"_s, kAdminPassword});
        EXPECT_TRUE(p.waitForFinished(60000));
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
    };
    auto [code, text] = check();
    EXPECT_EQ(code, 0) << text.toStdString();
    EXPECT_TRUE(text.contains(u"库存与单据一致"_s)) << text.toStdString();
    m_db->exec(u"UPDATE kc SET kcsl = kcsl + 1 WHERE clid = '102'"_s);
    std::tie(code, text) = check();
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(text.contains(u"工程1 仓库1 材料102[中砂]: kcsl"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"发现1处不一致"_s)) << text.toStdString();
}

} // namespace clgl::test
