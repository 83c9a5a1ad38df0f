/*
 * Checks saveReturnToStore and the side list used to pick issue documents for a return. A
 * department may return at most what was issued to it on issues that are not voided. Lines of one
 * material are added up, and every refusal comes before anything is written. A mix material comes
 * back as its components. SetUp stocks 30 of 101 and 8 of 102 and issues 10 of 101 to department
 * 2, leaving kcsl of 101 at 20. Saved documents are checked through materre counts, kc rows and
 * expectBalanced.
 */
#include "ReturnFixture.h"

#include "db/Database.h"
#include "stock/StockQueries.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace clgl::test {

using Status = SaveOutcome::Status;

class ReturnToStoreTest : public ReturnTest {
protected:
    void SetUp() override
    {
        ReturnTest::SetUp();
        stockUp(u"101"_s, 30);
        stockUp(u"102"_s, 8);
        // After this issue, 101 stands at 30 - 10 = 20, which RefusalsComeBeforeAnyWrite expects
        // to stay unchanged.
        issueToDepartment(u"101"_s, 10);
    }
};

TEST_F(ReturnToStoreTest, ReturnsUpToTheDepartmentsValidIssues)
{
    // Another department's issue and a voided issue of this one do not count.
    Issue other = issue({issueLine(u"101"_s, u"5"_s)});
    // bmid 9 puts this issue under another department.
    other.header.bmid = u"9"_s;
    m_prompt.setAnswers({false});
    ASSERT_TRUE(saveIssue(*m_s, other).saved());
    issueToDepartment(u"101"_s, 4);
    // Voids the newest issue, the 4 saved just above.
    m_db->exec(u"UPDATE materout SET zf = 1 WHERE llh = 1 AND code = "
               "(SELECT max(code) FROM materout)"_s);
    // Only SetUp's 10 counts: the 5 went to department 9 and the 4 is voided.
    EXPECT_EQ(departmentIssued(*m_s, 2, u"101"_s), 10);

    m_prompt.clear();
    SaveOutcome o = saveReturnToStore(*m_s, returnDoc({returnLine(u"101"_s, u"11"_s)}));
    EXPECT_EQ(o.status, Status::Refused);
    EXPECT_EQ(o.failedLine, 0);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"返库数量大于领料数量"_s});
    EXPECT_EQ(count(u"materre"_s), 0);
    // The raw update voids without giving stock back, so 30 - 10 - 5 - 4 = 11 remains.
    EXPECT_EQ(kcsl(u"101"_s), 11);

    m_prompt.clear();
    m_prompt.setAnswers({false});
    o = saveReturnToStore(*m_s, returnDoc({returnLine(u"101"_s, u"10"_s)}));
    ASSERT_TRUE(o.saved());
    EXPECT_EQ(o.code, u"0A01RE202608270001"_s);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"是否打印本单"_s});
    // 11 + 10 = 21, and fcsl records the 10 returned.
    EXPECT_EQ(kcsl(u"101"_s), 21);
    EXPECT_EQ(kc(u"101"_s).value(u"fcsl"_s).toDouble(), 10);
    const std::vector<Row> lines = documentLines(*m_s, o.code);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value(u"flh"_s).toInt(), 1);
    EXPECT_EQ(lines[0].value(u"lqsl"_s).toDouble(), 10);
    EXPECT_EQ(lines[0].value(u"flr"_s).toString(), u"张三"_s);
    EXPECT_EQ(lines[0].value(u"bmid"_s).toInt(), 2);
    expectBalanced();
}

TEST_F(ReturnToStoreTest, TwoLinesOfOneMaterialCountTogether)
{
    const SaveOutcome o =
        saveReturnToStore(*m_s, returnDoc({returnLine(u"101"_s, u"6"_s), returnLine(u"101"_s, u"5"_s)}));
    EXPECT_EQ(o.status, Status::Refused);
    EXPECT_EQ(o.failedLine, 1);
    EXPECT_EQ(count(u"materre"_s), 0);
}

TEST_F(ReturnToStoreTest, RefusalsComeBeforeAnyWrite)
{
    struct Case {
        const char* what;
        std::function<void(ReturnToStore&)> change;
        QString message;
        int failedLine;
    };
    const std::vector<Case> cases = {
        {"no department", [](ReturnToStore& r) { r.header.flbm.clear(); }, u"请选择返料部门!"_s, -1},
        {"no returner", [](ReturnToStore& r) { r.header.flr = u"  "_s; }, u"请选择返料人!"_s, -1},
        {"empty quantity", [](ReturnToStore& r) { r.lines[1].sl.clear(); }, u"请录入返库数量!"_s, 1},
        {"zero", [](ReturnToStore& r) { r.lines[1].sl = u"0"_s; }, u"请录入返库数量!"_s, 1},
        {"negative", [](ReturnToStore& r) { r.lines[1].sl = u"-2"_s; }, u"请录入返库数量!"_s, 1},
        {"not a number", [](ReturnToStore& r) { r.lines[1].sl = u"2吨"_s; }, u"请录入返库数量!"_s, 1},
        {"never issued to the department",
         [](ReturnToStore& r) { r.lines[1] = {.name = u"中砂"_s, .sl = u"1"_s, .clid = u"102"_s}; },
         u"返库数量大于领料数量"_s, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        ReturnToStore r = returnDoc({returnLine(u"101"_s, u"2"_s), returnLine(u"101"_s, u"3"_s)});
        c.change(r);
        const SaveOutcome o = saveReturnToStore(*m_s, r);
        EXPECT_EQ(o.status, Status::Refused);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(o.failedLine, c.failedLine);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
        EXPECT_EQ(count(u"materre"_s), 0);
        // Stock stays at the 20 left by SetUp.
        EXPECT_EQ(kcsl(u"101"_s), 20);
    }
}

TEST_F(ReturnToStoreTest, ARefusedSaveThenTheCorrectedOneWritesEachLineOnce)
{
    issueToDepartment(u"102"_s, 3);
    ReturnToStore r = returnDoc({returnLine(u"101"_s, u"4"_s), returnLine(u"102"_s, u"5"_s)});
    EXPECT_EQ(saveReturnToStore(*m_s, r).failedLine, 1);
    EXPECT_EQ(count(u"materre"_s), 0);
    r.lines[1].sl = u"3"_s;
    m_prompt.setAnswers({false});
    const SaveOutcome o = saveReturnToStore(*m_s, r);
    ASSERT_TRUE(o.saved());
    EXPECT_EQ(count(u"materre"_s), 2);
    // 101: 20 + 4 = 24; 102: 8 - 3 + 3 = 8.
    EXPECT_EQ(kcsl(u"101"_s), 24);
    EXPECT_EQ(kcsl(u"102"_s), 8);
    expectBalanced();
}

TEST_F(ReturnToStoreTest, AMixMaterialComesBackAsItsComponents)
{
    addMix(u"104"_s, {{u"101"_s, 3}});
    issueToDepartment(u"104"_s, 4); // 12 of 101 leave through the mix
    // 20 - 4 × 3 = 8.
    EXPECT_EQ(kcsl(u"101"_s), 8);
    const double fcsl = kc(u"101"_s).value(u"fcsl"_s).toDouble();
    m_prompt.setAnswers({false});
    ASSERT_TRUE(saveReturnToStore(*m_s, returnDoc({returnLine(u"104"_s, u"4"_s)})).saved());
    EXPECT_EQ(kcsl(u"101"_s), 20);
    // Returning 4 of 104 puts 12 back into 101's kcsl and fcsl, and no kc row is made for 104.
    EXPECT_EQ(kc(u"101"_s).value(u"fcsl"_s).toDouble(), fcsl + 12);
    EXPECT_TRUE(kc(u"104"_s).isEmpty());
    expectBalanced();
}

TEST_F(ReturnToStoreTest, AMaterialWithoutStockRowStillSavesItsLine)
{
    // With the kc row gone, the save still writes its line and does not create a new kc row.
    m_db->exec(u"DELETE FROM kc WHERE clid = '101'"_s);
    m_prompt.setAnswers({false});
    ASSERT_TRUE(saveReturnToStore(*m_s, returnDoc({returnLine(u"101"_s, u"3"_s)})).saved());
    EXPECT_EQ(count(u"materre"_s), 1);
    EXPECT_TRUE(kc(u"101"_s).isEmpty());
}

TEST_F(ReturnToStoreTest, SideListShowsValidIssueDocumentsAndCopiesTheirLines)
{
    Issue two = issue({issueLine(u"102"_s, u"2"_s), issueLine(u"101"_s, u"1"_s)});
    m_prompt.setAnswers({false});
    ASSERT_TRUE(saveIssue(*m_s, two).saved());
    issueToDepartment(u"101"_s, 2);
    // Voids the third issue of the day, the 2 of 101 issued just above, so only the other two
    // issues are listed, newest first.
    m_db->exec(u"UPDATE materout SET zf = 1 WHERE code = '0A01OU202608270003'"_s);

    const std::vector<IssueDocumentRow> rows = returnSideList(*m_s, {});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].code, u"0A01OU202608270002"_s);
    EXPECT_EQ(rows[0].name, u"水泥"_s); // the document's last line
    EXPECT_EQ(rows[1].code, u"0A01OU202608270001"_s);
    // Searching for the voided document's number finds nothing, and neither does a search for
    // party 9.
    EXPECT_EQ(returnSideList(*m_s, {.kind = SideListQuery::Kind::ByNumber, .code = u"0A01OU202608270003"_s}).size(),
              0u);
    EXPECT_EQ(returnSideList(*m_s, {.kind = SideListQuery::Kind::ByParty, .partyId = 9}).size(), 0u);

    // The copied lines follow the document's order, so 102 comes first with its quantity 2 and
    // department 2.
    const std::vector<IssuedLine> copied = issueDocumentForReturn(*m_s, u"0A01OU202608270002"_s);
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0].clid, u"102"_s);
    EXPECT_EQ(copied[0].sl, 2);
    EXPECT_EQ(copied[0].bmid, u"2"_s);
    EXPECT_EQ(copied[1].llr, u"张三"_s);
}

} // namespace clgl::test
