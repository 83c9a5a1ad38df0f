// Issue lists drawing on inspection lines: the import, the per-line maximum as the window checks it and
// as the save checks it again, and the list's own lifecycle.
#include "SiteFixture.h"

#include "db/Database.h"

namespace clgl::test {

class IssueListTest : public SiteTest {
protected:
    double issued(const QString& dydh, int dyh)
    {
        return m_db
            ->scalar(u"SELECT COALESCE(SUM(sl), 0) FROM materfl WHERE dydh = :c AND dyid = :d AND ssgc > 0"_s,
                     {{u"c"_s, dydh}, {u"d"_s, dyh}})
            .toDouble();
    }
};

TEST_F(IssueListTest, TheMaximumIsWhatTheInspectionLineHasLeftAfterTheOtherLiveLists)
{
    const QString dy = inspect({{u"101"_s, 10, 4200}, {u"102"_s, 3, 285}});
    const QString other = issue(dy, {{1, u"6"_s}});

    // Typing 5 in a new list: the maximum 4 is shown and the cell becomes 4.
    IssueList list = issueList(dy, {{1, u"5"_s}});
    IssueListLine& l = list.lines[0];
    EXPECT_FALSE(checkIssueQuantity(*m_s, {}, l));
    EXPECT_EQ(m_prompt.lastText(), u"该项材料的最大发料值为4,请查证,如需发放其他单据项材料,请将本项数量改为0"_s);
    EXPECT_EQ(l.sl, u"4"_s);
    EXPECT_EQ(l.je, u"40"_s);
    m_prompt.clear();
    EXPECT_TRUE(checkIssueQuantity(*m_s, {}, l));
    EXPECT_TRUE(m_prompt.texts().isEmpty());

    // The save checks again: 5 is refused with the same message and the line set to 4; 4 is saved.
    list.lines[0].sl = u"5"_s;
    SaveOutcome o = saveIssueList(*m_s, list);
    EXPECT_EQ(o.status, SaveOutcome::Status::Refused);
    EXPECT_EQ(o.failedLine, 0);
    EXPECT_EQ(list.lines[0].sl, u"4"_s);
    EXPECT_EQ(issued(dy, 1), 6);
    m_prompt.clear();
    o = saveIssueList(*m_s, list);
    ASSERT_TRUE(o.saved()) << m_prompt.lastText().toStdString();
    EXPECT_EQ(m_prompt.texts(), QStringList{u"保存成功"_s});
    EXPECT_EQ(issued(dy, 1), 10);

    // The stored line takes its material, price and supplier from the inspection line; amount to the cent.
    const Row row = m_db->row(u"SELECT * FROM materfl WHERE code = :c"_s, {{u"c"_s, o.code}}).value_or(Row{});
    EXPECT_EQ(row.value(u"clid"_s).toString(), u"101"_s);
    EXPECT_EQ(row.value(u"dj"_s).toDouble(), 420);
    EXPECT_EQ(row.value(u"je"_s).toDouble(), 1680);
    EXPECT_EQ(row.value(u"supp"_s).toString(), u"青山建材"_s);
    EXPECT_EQ(row.value(u"flh"_s).toInt(), 1);
    EXPECT_EQ(row.value(u"czy"_s).toString(), m_s->zh);

    // Re-saving the other list as opened does not count its own earlier lines: 6 is still allowed.
    auto opened = openIssueList(*m_s, other);
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->lines.size(), 1u);
    EXPECT_EQ(opened->lines[0].sl, u"6"_s);
    EXPECT_EQ(issuableQuantity(*m_s, dy, u"1"_s, other), 6);
    m_prompt.clear();
    EXPECT_TRUE(saveIssueList(*m_s, *opened).saved()) << m_prompt.lastText().toStdString();
    opened->lines[0].sl = u"6.5"_s;
    EXPECT_EQ(saveIssueList(*m_s, *opened).status, SaveOutcome::Status::Refused);
    EXPECT_EQ(opened->lines[0].sl, u"6"_s);

    // Voiding the list of 4 gives it back: a new list may take up to 4 again, and once the list of 6 is
    // voided too, the whole 10.
    m_prompt.setAnswers({true});
    EXPECT_TRUE(voidIssueList(*m_s, o.code));
    EXPECT_EQ(issuableQuantity(*m_s, dy, u"1"_s, {}), 4);
    m_prompt.setAnswers({true});
    EXPECT_TRUE(voidIssueList(*m_s, other));
    EXPECT_EQ(issuableQuantity(*m_s, dy, u"1"_s, {}), 10);
    // The second line was never touched.
    EXPECT_EQ(issuableQuantity(*m_s, dy, u"2"_s, {}), 3);
}

TEST_F(IssueListTest, QuantitiesAreComparedAsDecimalsWithoutASmallWholeNumberLimit)
{
    const QString dy = inspect({{u"101"_s, 10, 4200}, {u"103"_s, 50000, 100}});
    struct Case {
        int dyh;
        QString typed;
        bool ok;
        QString message;
    };
    const Case cases[] = {
        {1, u"10.4"_s, false, u"该项材料的最大发料值为10,请查证,如需发放其他单据项材料,请将本项数量改为0"_s},
        {1, u"10"_s, true, {}},
        {1, u"9.999999"_s, true, {}},
        {1, u"0"_s, true, {}},
        {2, u"40000"_s, true, {}},
        {2, u"50000.5"_s, false, u"该项材料的最大发料值为50000,请查证,如需发放其他单据项材料,请将本项数量改为0"_s},
        {1, u"五"_s, false, u"请正确输入发料数量"_s},
        {1, u"-1"_s, false, u"请正确输入发料数量"_s},
        {1, u""_s, false, u"请正确输入发料数量"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        m_prompt.clear();
        IssueList list = issueList(dy, {{c.dyh, c.typed}});
        EXPECT_EQ(checkIssueQuantity(*m_s, {}, list.lines[0]), c.ok);
        EXPECT_EQ(m_prompt.lastText(), c.message);
    }
}

TEST_F(IssueListTest, TheLinesOfOneListAgainstOneInspectionLineAreCountedTogether)
{
    const QString dy = inspect({{u"101"_s, 10, 4200}});
    IssueList list = issueList(dy, {{1, u"6"_s}, {1, u"5"_s}});
    const SaveOutcome o = saveIssueList(*m_s, list);
    EXPECT_EQ(o.status, SaveOutcome::Status::Refused);
    EXPECT_EQ(o.failedLine, 1);
    EXPECT_EQ(list.lines[1].sl, u"4"_s);
    EXPECT_EQ(count(u"materfl"_s), 0);
    EXPECT_TRUE(saveIssueList(*m_s, list).saved());
    EXPECT_EQ(issued(dy, 1), 10);
}

TEST_F(IssueListTest, AVoidedInspectionOffersNothingAndARefusedSaveLeavesAnOpenedListAsStored)
{
    const QString dy = inspect({{u"101"_s, 10, 4200}, {u"102"_s, 3, 285}});
    const QString fl = issue(dy, {{1, u"2"_s}, {2, u"3"_s}});
    auto opened = openIssueList(*m_s, fl);
    ASSERT_TRUE(opened);
    opened->lines[0].sl = u"9"_s;
    opened->lines[1].sl = u"4"_s; // above 3
    EXPECT_EQ(saveIssueList(*m_s, *opened).status, SaveOutcome::Status::Refused);
    EXPECT_EQ(column(u"SELECT sl FROM materfl WHERE code = :c ORDER BY flh"_s, {{u"c"_s, fl}}),
              (QStringList{u"2"_s, u"3"_s}));

    m_prompt.setAnswers({true});
    ASSERT_TRUE(voidSiteRecord(*m_s, RecordKind::Inspection, dy));
    EXPECT_EQ(issuableQuantity(*m_s, dy, u"1"_s, {}), 0);
    m_prompt.clear();
    IssueList late = issueList(dy, {{1, u"1"_s}});
    EXPECT_EQ(saveIssueList(*m_s, late).status, SaveOutcome::Status::Refused);
    EXPECT_EQ(late.lines[0].sl, u"0"_s);
    // The import and the picker no longer offer it.
    EXPECT_TRUE(importInspection(*m_s, dy)->empty());
    EXPECT_TRUE(inspectionPickerRows(*m_s)->empty());
}

TEST_F(IssueListTest, ImportTakesTheInspectionLinesAndSaveStoresOnlyTheQuantitiesNotZero)
{
    const QString dy = inspect({{u"101"_s, 10, 4200}, {u"102"_s, 3, 285}});
    const auto rows = inspectionPickerRows(*m_s);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[1].code, dy);
    EXPECT_EQ((*rows)[1].dyh, 2);
    EXPECT_EQ((*rows)[1].flmc, u"水泥类"_s);
    EXPECT_TRUE(inspectionPickerRows(*m_s, QDate(2026, 8, 27))->size() == 2);
    EXPECT_TRUE(inspectionPickerRows(*m_s, QDate(2026, 8, 26))->empty());

    auto lines = importInspection(*m_s, dy);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2u);
    const IssueListLine& first = lines->front();
    EXPECT_EQ(first.dydh, dy);
    EXPECT_EQ(first.dyid, u"1"_s);
    EXPECT_EQ(first.sl, u"10"_s);
    EXPECT_EQ(first.dj, u"420"_s);
    EXPECT_EQ(first.clid, u"101"_s);
    EXPECT_EQ(first.supp, u"青山建材"_s);
    EXPECT_EQ(first.jcdate, u"2026-8-27"_s);

    IssueList list = issueList(dy, {});
    list.lines = *lines;
    list.lines[1].sl = u"0"_s;
    // Without a recipient first.
    IssueList nobody = list;
    nobody.bmid.clear();
    EXPECT_EQ(saveIssueList(*m_s, nobody).status, SaveOutcome::Status::Refused);
    EXPECT_EQ(m_prompt.lastText(), u"请选择领料部门"_s);
    m_prompt.clear();
    const SaveOutcome o = saveIssueList(*m_s, list);
    ASSERT_TRUE(o.saved()) << m_prompt.lastText().toStdString();
    EXPECT_EQ(o.lines, 1);
    EXPECT_EQ(o.code, u"0A01FL202608270001"_s);

    // The list of lists, by department.
    EXPECT_EQ(issueListDepartments(*m_s), QStringList{u"一工区"_s});
    const auto found = issueLists(*m_s, {PlanListQuery::Kind::ByAuthor, u"工区"_s});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, u"一工区"_s);
    EXPECT_EQ(found[0].author, u"张三"_s);

    // Nothing but zeros: a new list stores nothing and says nothing; an opened one is refused.
    list.lines[0].sl = u"0"_s;
    IssueList fresh = list;
    m_prompt.clear();
    EXPECT_EQ(saveIssueList(*m_s, fresh).status, SaveOutcome::Status::Empty);
    EXPECT_TRUE(m_prompt.texts().isEmpty());
    auto opened = openIssueList(*m_s, o.code);
    opened->lines[0].sl = u"0"_s;
    EXPECT_EQ(saveIssueList(*m_s, *opened).status, SaveOutcome::Status::Refused);
    EXPECT_EQ(count(u"materfl"_s), 1);

    m_prompt.setAnswers({true});
    EXPECT_TRUE(deleteIssueList(*m_s, o.code));
    EXPECT_EQ(m_prompt.texts().last(), u"确定要删除单号为{"_s + o.code + u"}的发料清单吗?"_s);
    EXPECT_EQ(count(u"materfl"_s), 0);
}

} // namespace clgl::test
