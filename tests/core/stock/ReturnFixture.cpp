/*
 * Builds the documents and stock lookups that the return tests share, on top of the stock fixture.
 * SetUp adds project 2, which transfer headers from transferDoc point at. issueToDepartment saves
 * an issue through saveIssue with scripted prompt answers. The line builders take name, spec and
 * dw from issueLine for the same material, so return, transfer and supplier-return lines describe
 * materials the same way the issues do. kcOf reads a kc row of any project and warehouse.
 */
#include "ReturnFixture.h"

#include "db/Database.h"

using namespace Qt::StringLiterals;

namespace clgl::test {

void ReturnTest::SetUp()
{
    StockTest::SetUp();
    addProject(2, 2, u"二号工程"_s, u"0B02"_s);
}

void ReturnTest::issueToDepartment(const QString& clid, double q)
{
    // The 'g' format with 15 significant digits writes whole quantities without decimals, so 6
    // becomes "6" and 2.5 becomes "2.5".
    Issue is = issue({issueLine(clid, QString::number(q, 'g', 15))});
    // The answers are set just before the save and cleared after it, so no unused answer or
    // recorded prompt text carries into the calling test's own checks.
    m_prompt.setAnswers({true, false});
    ASSERT_TRUE(saveIssue(*m_s, is).saved());
    m_prompt.clear();
}

ReturnLine ReturnTest::returnLine(const QString& clid, const QString& sl)
{
    // issueLine is only used for the material's name, spec and dw; the quantity comes from sl.
    const IssueLine l = issueLine(clid, sl);
    return {.name = l.name, .spec = l.spec, .dw = l.dw, .lqsl = {}, .sl = sl, .note = {}, .clid = clid};
}

ReturnToStore ReturnTest::returnDoc(std::vector<ReturnLine> lines)
{
    ReturnToStore r;
    r.header = {
        .code = {}, .ondate = m_clock.today(), .flr = u"张三"_s, .flbm = u"一工区"_s, .ygid = u"3"_s, .bmid = u"2"_s};
    r.lines = std::move(lines);
    return r;
}

TransferLine ReturnTest::transferLine(const QString& clid, const QString& sl)
{
    const IssueLine l = issueLine(clid, sl);
    return {.name = l.name,
            .spec = l.spec,
            .sl = sl,
            .dw = l.dw,
            .note = {},
            .ondate = m_clock.today().toString(u"yyyy-M-d"_s),
            .clid = clid};
}

Transfer ReturnTest::transferDoc(std::vector<TransferLine> lines)
{
    Transfer t;
    t.header = {.code = {}, .drck = 2, .drckmc = u"二号工程仓库"_s, .drgc = 2, .drgcmc = u"二号工程"_s};
    t.lines = std::move(lines);
    return t;
}

SupplierReturnLine ReturnTest::supplierLine(const QString& clid, const QString& sl, const QString& price,
                                            const QString& gys, const QString& supp)
{
    const IssueLine l = issueLine(clid, sl);
    return {.name = l.name,
            .spec = l.spec,
            .thsl = sl,
            .dw = l.dw,
            .thdj = price,
            .supp = supp,
            .thsj = m_clock.today().toString(u"yyyy-M-d"_s),
            .thyy = u"质量不合格"_s,
            .note = {},
            .clid = clid,
            .gys = gys};
}

Row ReturnTest::kcOf(int ssgc, int ssck, const QString& clid)
{
    return m_db
        ->row(u"SELECT * FROM kc WHERE clid = :c AND ssgc = :g AND ssck = :k"_s,
              {{u"c"_s, clid}, {u"g"_s, ssgc}, {u"k"_s, ssck}})
        .value_or(Row{});
}

} // namespace clgl::test
