// What a save keeps other seats from while it runs: on the server, a document number is drawn under a
// lock of its project, warehouse, kind and day only, so a seat saving another kind, or the same kind in
// another project, goes on while a receipt of the project is being saved.
#include "StockFixture.h"

#include "documents/DocumentSave.h"

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

class SaveLocksTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (m_db->engine() != Engine::Postgres)
            GTEST_SKIP() << "one writer at a time on the embedded database";
        addProject(2, 2, u"二号工程"_s, u"0B02"_s);
        stockUp(u"101"_s, 10);
        m_prompt.clear();
        // Another seat of the same operator with the same project open, which gives up on a lock after a
        // while instead of waiting.
        m_db2 = m_tdb->connect();
        m_db2->exec(u"SET lock_timeout = '1500ms'"_s);
        m_s2 = std::make_unique<Session>(*m_db2, m_prompt2, m_clock, m_tdb->home());
        m_s2->zhid = m_s->zhid;
        m_s2->zh = m_s->zh;
        m_s2->qslb = m_s->qslb;
        m_s2->project = m_s->project;
    }

    std::unique_ptr<Database> m_db2;
    ScriptedPrompter m_prompt2;
    std::unique_ptr<Session> m_s2;
};

TEST_F(SaveLocksTest, ASaveInProgressHoldsOnlyTheNumberingOfItsKindAndProject)
{
    // This seat is in the middle of saving a receipt: its number is drawn, its transaction open.
    Transaction tx(*m_db);
    const DocNumber held = drawDocNumber(*m_s, u"materin"_s);
    ASSERT_TRUE(held.ok());

    // The other seat issues from the same project meanwhile.
    EXPECT_TRUE(saveIssue(*m_s2, issue({issueLine(u"101"_s, u"2"_s)})).saved());
    // And receives into another project.
    m_s2->project.ssgc = 2;
    m_s2->project.ssck = 2;
    m_s2->project.djsb = u"0B02"_s;
    EXPECT_TRUE(saveReceipt(*m_s2, receipt({line(u"102"_s, u"3"_s)})).saved());

    // A receipt of the same project waits for the number: here it gives up, writing nothing.
    m_s2->project = m_s->project;
    EXPECT_THROW(saveReceipt(*m_s2, receipt({line(u"103"_s, u"4"_s)})), DbError);
    tx.commit();

    // Once the first seat is done, the receipt goes through under the next number of the day (the first
    // is the stock's receipt of the set-up).
    const SaveOutcome again = saveReceipt(*m_s2, receipt({line(u"103"_s, u"4"_s)}));
    ASSERT_TRUE(again.saved());
    EXPECT_EQ(again.code, composeDocNo(u"0A01"_s, u"IN"_s, m_clock.today(), 2));
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM materin WHERE ssgc = 1 AND clid = '103'"_s).toInt(), 1);
    expectBalanced();
}

} // namespace
} // namespace clgl::test
