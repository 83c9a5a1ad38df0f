// The trail of changes: each event once with its values and its operator, nothing for a refused or
// rolled-back change, an altered or deleted record found by the check, the log only for those given it.
#include "core/stock/StockFixture.h"

#include "audit/AuditTrail.h"
#include "db/Database.h"
#include "script/ScriptRunner.h"
#include "session/Rights.h"
#include "stock/DocumentChange.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace clgl::test {

namespace {

// Tests of the audit trail, run through the stock services. Each saved, modified, line-deleted or
// voided document adds one record, which can be read through auditList and documentHistory.
// checkAuditChain walks the stored records and reports the first one that no longer follows. The
// fixture sets project.xgdj after the base setup. Its helpers save a receipt with one queued 'no'
// answer and list every record oldest first. edited turns a stored document line back into the
// editable form modifyDocument takes, so a test can change one cell and send the other cells back
// unchanged.
EditedLine edited(const Row& r)
{
    EditedLine e;
    // The line is identified by its id column, read as a 64-bit integer.
    e.id = r.value(u"id"_s).toLongLong();
    for (auto it = r.cbegin(); it != r.cend(); ++it) {
        const QVariant& v = it.value();
        // Every column becomes a text cell: a date as yyyy-M-d without leading zeros (5 March 2024
        // gives 2024-3-5), a null as a null QString, anything else through QVariant::toString.
        e.cells.insert(it.key(), v.typeId() == QMetaType::QDate ? v.toDate().toString(u"yyyy-M-d"_s)
                                 : v.isNull()                   ? QString()
                                                                : v.toString());
    }
    return e;
}

} // namespace

class AuditTrailTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        m_s->project.xgdj = true;
    }
    std::vector<AuditRecord> all()
    {
        // auditList is reversed here, so index 0 is the earliest record; the asserts on r[1] to
        // r[3] rely on that order. A refused list fails the expectation but still returns an empty
        // vector.
        auto r = auditList(*m_s, {});
        EXPECT_TRUE(r.has_value());
        std::vector<AuditRecord> out = r.value_or(std::vector<AuditRecord>{});
        std::reverse(out.begin(), out.end());
        return out;
    }
    QString saved(std::vector<ReceiptLine> lines)
    {
        // One 'no' is queued for a question the save may ask, and the prompt is cleared afterwards
        // so a test sees only its own texts.
        m_prompt.setAnswers({false});
        const SaveOutcome o = saveReceipt(*m_s, receipt(std::move(lines)));
        EXPECT_TRUE(o.saved());
        m_prompt.clear();
        return o.code;
    }
};

TEST_F(AuditTrailTest, EachChangeIsRecordedOnceWithItsValuesAndWho)
{
    const QString code = saved({line(u"101"_s, u"10"_s, u"400"_s), line(u"103"_s, u"5"_s, u"128"_s)});
    std::vector<AuditRecord> r = all();
    // A new receipt of two lines gives exactly one record.
    ASSERT_EQ(r.size(), size_t(1));
    EXPECT_EQ(r[0].kind, u"保存单据"_s);
    EXPECT_EQ(r[0].code, code);
    EXPECT_EQ(r[0].zh, m_s->zh);
    EXPECT_EQ(r[0].xmid, 1);
    EXPECT_EQ(r[0].detail.value(u"kind"_s).toString(), u"材料入库单"_s);
    EXPECT_EQ(r[0].detail.value(u"lines"_s).toInt(), 2);
    // The amount is the sum of quantity times price: 10 × 400 + 5 × 128 = 4000 + 640 = 4640.
    EXPECT_DOUBLE_EQ(r[0].detail.value(u"amount"_s).toDouble(), 4640);
    // Only the length of the timestamp is checked, 19 characters, not its value.
    EXPECT_EQ(r[0].at.size(), 19);

    // The quantity of the first line from 10 to 12.
    std::vector<EditedLine> g;
    const std::optional<StoredDocument> stored = readDocument(*m_s, code);
    ASSERT_TRUE(stored.has_value());
    for (const Row& row : stored->lines)
        g.push_back(edited(row));
    // Column sl of the first line, 10 on the receipt, becomes 12; the second line goes back
    // unchanged.
    g[0].cells[u"sl"_s] = u"12"_s;
    // Every question the modify asks is answered yes; on failure the message shows all prompt
    // texts joined by '|'.
    m_prompt.setDefaultAnswer(true);
    ASSERT_TRUE(modifyDocument(*m_s, code, g).saved()) << m_prompt.texts().join(u'|').toStdString();
    r = all();
    ASSERT_EQ(r.size(), size_t(2));
    EXPECT_EQ(r[1].kind, u"修改单据"_s);
    EXPECT_EQ(r[1].zh, m_s->zh);
    const QJsonArray changes = r[1].detail.value(u"changes"_s).toArray();
    bool quantity = false;
    for (const QJsonValue& c : changes) {
        const QJsonObject o = c.toObject();
        EXPECT_EQ(o.value(u"line"_s).toInt(), 1) << o.value(u"column"_s).toString().toStdString();
        if (o.value(u"column"_s).toString() == u"sl"_s) {
            quantity = true;
            EXPECT_EQ(o.value(u"before"_s).toString(), u"10"_s);
            EXPECT_EQ(o.value(u"after"_s).toString(), u"12"_s);
        }
    }
    EXPECT_TRUE(quantity);

    // g[1].id is the stored id of the second line, taken through edited.
    ASSERT_TRUE(deleteDocumentLine(*m_s, code, g[1].id).saved());
    ASSERT_TRUE(voidDocument(*m_s, code).saved());
    r = all();
    ASSERT_EQ(r.size(), size_t(4));
    EXPECT_EQ(r[2].kind, u"删除单据行"_s);
    EXPECT_EQ(r[3].kind, u"作废单据"_s);
    // The history of the document: the same four, oldest first.
    const std::vector<AuditRecord> h = documentHistory(*m_s, code);
    ASSERT_EQ(h.size(), size_t(4));
    EXPECT_EQ(h.front().kind, u"保存单据"_s);
    // No value from the check means the chain is unbroken.
    EXPECT_FALSE(checkAuditChain(*m_db).has_value());
}

TEST_F(AuditTrailTest, ARefusedOrRolledBackChangeRecordsNothing)
{
    const QString code = saved({line(u"101"_s, u"10"_s, u"400"_s)});
    // An issue of more than the stock is refused; a void of a document that is not there too.
    m_prompt.setAnswers({true, false});
    EXPECT_FALSE(saveIssue(*m_s, issue({issueLine(u"101"_s, u"50"_s)})).saved());
    // A code that no document has.
    EXPECT_FALSE(voidDocument(*m_s, u"0A01IN209901010001"_s).saved());
    {
        // The Transaction leaves the scope without a commit, so the record written inside it must
        // disappear with it.
        Transaction tx(*m_db);
        recordAudit(*m_s, {u"作废单据"_s, code});
    } // rolled back
    // Only the record of the first save remains.
    EXPECT_EQ(all().size(), size_t(1));
    EXPECT_FALSE(checkAuditChain(*m_db).has_value());
}

TEST_F(AuditTrailTest, TheCheckNamesTheFirstRecordThatDoesNotFollow)
{
    for (int i = 0; i < 4; ++i)
        saved({line(u"101"_s, u"1"_s, u"400"_s)});
    ASSERT_FALSE(checkAuditChain(*m_db).has_value());
    struct Case {
        const char* tamper;
        const char* undo;
        qint64 seq;
    };
    // Each case changes one stored record and names the seq the check must report. An edited
    // detail or operator is reported at that record. A deleted middle record is reported at its
    // own seq. A deleted last record is reported at 4, the last of the four saves.
    const Case cases[] = {
        {"UPDATE auditlog SET detail = replace(detail, '400', '4000') WHERE seq = 2",
         "UPDATE auditlog SET detail = replace(detail, '4000', '400') WHERE seq = 2", 2},
        {"UPDATE auditlog SET zh = 'someone' WHERE seq = 3", nullptr, 3},
        {"DELETE FROM auditlog WHERE seq = 2", nullptr, 2},
        {"DELETE FROM auditlog WHERE seq = 4", nullptr, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tamper);
        // Each case on the intact chain: the rows kept aside and put back.
        const std::vector<Row> kept = m_db->rows(u"SELECT * FROM auditlog"_s);
        m_db->exec(QString::fromUtf8(c.tamper));
        const std::optional<AuditBreak> b = checkAuditChain(*m_db);
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(b->seq, c.seq) << b->why.toStdString();
        m_db->exec(u"DELETE FROM auditlog"_s);
        // Rows are reinserted with every column, seq included, each bound as a named parameter;
        // the check after the loop body proves the restore put the chain back exactly.
        for (const Row& r : kept) {
            QStringList cols, marks;
            QVariantMap v;
            for (auto it = r.cbegin(); it != r.cend(); ++it) {
                cols << it.key();
                marks << u':' + it.key();
                v.insert(it.key(), it.value());
            }
            m_db->exec(u"INSERT INTO auditlog (%1) VALUES (%2)"_s.arg(cols.join(u", "_s), marks.join(u", "_s)), v);
        }
        ASSERT_FALSE(checkAuditChain(*m_db).has_value());
    }
}

TEST_F(AuditTrailTest, OnlyTheAdministratorAndThoseGivenItReadTheLog)
{
    saved({line(u"101"_s, u"1"_s, u"400"_s)});
    // This row gives account type 5 the command 'mifrz', which the later part of the test relies
    // on when qslb is set to 5.
    m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
               "VALUES (3001, 5, 0, 'mifrz', '操作日志', '', 0, 1, 0, 0, 0, 0, 0)"_s);
    const QJsonObject step{{u"op"_s, u"audit.list"_s}, {u"args"_s, QJsonObject{{u"kind"_s, u"保存单据"_s}}}};
    QJsonObject answer = runOperation(*m_s, m_prompt, step);
    EXPECT_TRUE(answer.value(u"ok"_s).toBool());
    EXPECT_EQ(answer.value(u"result"_s).toArray().size(), 1);
    // Wrong types and an unknown project are refused before anything is read.
    for (const QJsonObject& bad : {QJsonObject{{u"xmid"_s, 999}}, QJsonObject{{u"xmid"_s, true}},
                                   QJsonObject{{u"from"_s, u"2026-13-40"_s}}, QJsonObject{{u"kind"_s, u"DROP"_s}}}) {
        const QJsonObject refused = runOperation(*m_s, m_prompt, {{u"op"_s, u"audit.list"_s}, {u"args"_s, bad}});
        EXPECT_FALSE(refused.value(u"ok"_s).toBool()) << QJsonDocument(bad).toJson().toStdString();
        EXPECT_FALSE(refused.value(u"message"_s).toString().isEmpty());
    }
    m_s->qslb = 7; // a type without the right
    m_prompt.clear();
    // Without the right, auditList returns no value and shows exactly kNoRightMessage;
    // runOperation passes the same message back with no result array.
    EXPECT_FALSE(auditList(*m_s, {}).has_value());
    EXPECT_EQ(m_prompt.texts(), QStringList{kNoRightMessage});
    answer = runOperation(*m_s, m_prompt, step);
    EXPECT_FALSE(answer.value(u"ok"_s).toBool());
    EXPECT_EQ(answer.value(u"message"_s).toString(), kNoRightMessage);
    EXPECT_FALSE(answer.contains(u"result"_s) && answer.value(u"result"_s).isArray());
    m_s->qslb = 5; // a type given it
    ASSERT_TRUE(auditList(*m_s, {}).has_value());
    // The one receipt saved at the start is listed; filtering on a kind never recorded gives an
    // empty list.
    EXPECT_EQ(auditList(*m_s, {})->size(), size_t(1));
    AuditQuery byKind;
    byKind.kind = u"作废单据"_s;
    EXPECT_TRUE(auditList(*m_s, byKind)->empty());
}

} // namespace clgl::test
