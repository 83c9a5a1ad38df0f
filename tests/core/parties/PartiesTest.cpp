/*
 * Tests payees (suppliers and staff) and departments, which belong to a project while payee
 * numbers and the payee directory are shared across projects. The fixture creates one warehouse
 * and two projects on it, signs in operator 1 with the three menus these windows need, and opens
 * the first project. `inProject` switches the session's project and warehouse, which every service
 * call reads. `no` adapts expected numbers to the database kind, and `supplier` builds a supplier
 * with the next free number.
 */
#include "core/projects/ProjectFixture.h"
#include "parties/Departments.h"
#include "parties/Payees.h"

using namespace Qt::StringLiterals;

namespace clgl::test {

class PartiesTest : public ProjectTest {
protected:
    void SetUp() override
    {
        // The base setup must run first, and the warehouse must exist before the projects that
        // reference it.
        ProjectTest::SetUp();
        m_ck = warehouse(u"一号仓库"_s);
        m_p1 = project(u"甲工程"_s, u"A1"_s, m_ck);
        m_p2 = project(u"乙工程"_s, u"B1"_s, m_ck);
        signInOperator(1, {u"mifgys"_s, u"mifbm"_s, u"mifdep"_s});
        inProject(m_p1);
    }
    void inProject(int xmid)
    {
        m_s->project.ssgc = xmid;
        m_s->project.ssck = m_ck;
    }
    // The number as the local kind of database writes it for the open project.
    QString no(const QString& base) const
    {
        // For example, on a local database "GY-0001" in project 3 is expected as "GY-0001(3)".
        return m_s->isNetwork() ? base : base + u'(' + QString::number(m_s->project.ssgc) + u')';
    }

    Payee supplier(const QString& name)
    {
        Payee p;
        p.type = payee::kSupplier;
        p.payeeNo = nextPayeeNo(*m_s, p.type);
        p.data.insert(u"payeename"_s, name);
        p.data.insert(u"tel"_s, u"0571-8888"_s);
        return p;
    }

    int m_ck = 0, m_p1 = 0, m_p2 = 0;
};

TEST_F(PartiesTest, PayeeNumbersContinueOverAllProjects)
{
    EXPECT_EQ(nextPayeeNo(*m_s, payee::kSupplier), no(u"GY-0001"_s));
    EXPECT_EQ(nextPayeeNo(*m_s, payee::kStaff), no(u"LY-0001"_s));
    // Rows are stored in the other project, so the sequence is shared. "0009" gives "0010", the
    // "(4)" suffix of "0099(4)" is ignored and gives "0100", and "9999" grows to five digits. The
    // staff sequence stays at "0001" throughout.
    const std::vector<std::pair<QString, QString>> cases = {
        {u"GY-0009"_s, u"GY-0010"_s},
        {u"GY-0099(4)"_s, u"GY-0100"_s},
        {u"GY-9999"_s, u"GY-10000"_s},
    };
    for (const auto& [stored, next] : cases) {
        // stored in the other project: numbers are shared
        m_db->exec(u"INSERT INTO pay (xmid, type, payeeno, payeename) VALUES (:x, 2, :n, 's')"_s,
                   {{u"x"_s, m_p2}, {u"n"_s, stored}});
        EXPECT_EQ(nextPayeeNo(*m_s, payee::kSupplier), no(next));
    }
    EXPECT_EQ(nextPayeeNo(*m_s, payee::kStaff), no(u"LY-0001"_s));
}

TEST_F(PartiesTest, PayeeChecksAndTheDirectory)
{
    Payee p = supplier(QString());
    // An empty name is reported before an empty number.
    EXPECT_FALSE(savePayee(*m_s, p, PayeeMode::Add));
    EXPECT_EQ(m_prompt.lastText(), u"名称不能为空!"_s);
    p.data[u"payeename"_s] = u"华东建材"_s;
    p.payeeNo.clear();
    EXPECT_FALSE(savePayee(*m_s, p, PayeeMode::Add));
    EXPECT_EQ(m_prompt.lastText(), u"编号不能为空!"_s);

    p = supplier(u"华东建材"_s);
    ASSERT_TRUE(savePayee(*m_s, p, PayeeMode::Add));
    // Saving the same supplier again in Add mode is refused as an existing name.
    EXPECT_FALSE(savePayee(*m_s, p, PayeeMode::Add));
    EXPECT_EQ(m_prompt.lastText(), u"提示！当前名称已存在！"_s);
    const auto lines = listPayees(*m_s, payee::kSupplier);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].payeeNo, p.payeeNo);
    EXPECT_EQ(lines[0].tel, u"0571-8888"_s);
    // Adding a payee also creates a directory entry under its number.
    ASSERT_TRUE(directoryEntry(*m_db, p.payeeNo));

    // modify: the project's row changes, the directory entry stays as it was
    p.data[u"tel"_s] = u"0571-9999"_s;
    ASSERT_TRUE(savePayee(*m_s, p, PayeeMode::Modify));
    EXPECT_EQ(listPayees(*m_s, payee::kSupplier)[0].tel, u"0571-9999"_s);
    EXPECT_EQ(directoryEntry(*m_db, p.payeeNo)->data.value(u"tel"_s).toString(), u"0571-8888"_s);
    // The search matches part of the name. A lone "%" finds nothing although an entry exists, so
    // it does not act as a match-all pattern. Staff has no entries.
    EXPECT_EQ(searchDirectory(*m_db, payee::kSupplier, u"东建"_s).size(), 1u);
    EXPECT_EQ(searchDirectory(*m_db, payee::kSupplier, u"%"_s).size(), 0u);
    EXPECT_EQ(searchDirectory(*m_db, payee::kStaff, QString()).size(), 0u);

    // taken over into the other project with its number, then deleted there: gone everywhere
    inProject(m_p2);
    // The entry taken over still carries the telephone as first saved, not the later modification.
    Payee taken = *directoryEntry(*m_db, p.payeeNo);
    ASSERT_TRUE(savePayee(*m_s, taken, PayeeMode::Add));
    EXPECT_EQ(listPayees(*m_s, payee::kSupplier)[0].tel, u"0571-8888"_s);
    m_prompt.clear();
    m_prompt.setAnswers({true});
    ASSERT_TRUE(deletePayee(*m_s, listPayees(*m_s, payee::kSupplier)[0].id));
    EXPECT_EQ(m_prompt.texts(), QStringList{u"是否删除["_s + p.payeeNo + u']'});
    // Deleting in the second project removes every pay row with that number, the first project's
    // included, and the directory entry.
    EXPECT_EQ(count(u"SELECT count(*) FROM pay WHERE payeeno = :n"_s, {{u"n"_s, p.payeeNo}}), 0);
    EXPECT_FALSE(directoryEntry(*m_db, p.payeeNo));
}

TEST_F(PartiesTest, StaffNeedADepartmentAndDepartmentsKeepTheirNamesInStep)
{
    Payee staff;
    staff.type = payee::kStaff;
    staff.payeeNo = nextPayeeNo(*m_s, staff.type);
    staff.data.insert(u"payeename"_s, u"张三"_s);
    EXPECT_FALSE(savePayee(*m_s, staff, PayeeMode::Add));
    EXPECT_EQ(m_prompt.lastText(), u"请选择员工所在的部门!"_s);

    // The name is trimmed, so "材料科" afterwards is a duplicate. Department ids are consecutive, as
    // `other` shows.
    const int dep = addDepartment(*m_s, u" 材料科 "_s);
    ASSERT_GT(dep, 0);
    EXPECT_EQ(addDepartment(*m_s, u"材料科"_s), 0);
    EXPECT_EQ(m_prompt.lastText(), u"该名称已经存在"_s);
    const int other = addDepartment(*m_s, u"工程科"_s);
    EXPECT_EQ(other, dep + 1);
    inProject(m_p2);
    EXPECT_GT(addDepartment(*m_s, u"材料科"_s), 0); // another project may use the name
    inProject(m_p1);
    // Only the open project's two departments are listed, in the order they were added.
    ASSERT_EQ(projectDepartments(*m_s).size(), 2u);
    EXPECT_EQ(projectDepartments(*m_s)[0].name, u"材料科"_s);

    staff.data.insert(u"bm"_s, u"材料科"_s);
    staff.data.insert(u"bmid"_s, dep);
    ASSERT_TRUE(savePayee(*m_s, staff, PayeeMode::Add));
    const int staffId = listPayees(*m_s, payee::kStaff)[0].id;
    // Issue and return rows carry the department name as text, so the rename below must rewrite
    // them as well.
    m_db->exec(u"INSERT INTO materout (code, llbm, bmid, ssgc, ssck) VALUES ('o', '材料科', :b, :g, :k)"_s,
               {{u"b"_s, dep}, {u"g"_s, m_p1}, {u"k"_s, m_ck}});
    m_db->exec(u"INSERT INTO materre (code, flbm, bmid, ssgc, ssck) VALUES ('r', '材料科', :b, :g, :k)"_s,
               {{u"b"_s, dep}, {u"g"_s, m_p1}, {u"k"_s, m_ck}});

    // Renaming to another department's name, or to blank, is refused with the matching prompt.
    EXPECT_FALSE(renameDepartment(*m_s, dep, u"工程科"_s));
    EXPECT_EQ(m_prompt.lastText(), u"该名称已经存在"_s);
    EXPECT_FALSE(renameDepartment(*m_s, dep, u" "_s));
    EXPECT_EQ(m_prompt.lastText(), u"请输入部门名称"_s);
    ASSERT_TRUE(renameDepartment(*m_s, dep, u"物资部"_s));
    EXPECT_EQ(staffMember(*m_s, staffId)->department, u"物资部"_s);
    EXPECT_EQ(column(u"SELECT llbm FROM materout"_s), QStringList{u"物资部"_s});
    EXPECT_EQ(column(u"SELECT flbm FROM materre"_s), QStringList{u"物资部"_s});

    // a department with staff stays; once its only member is gone it can be deleted
    EXPECT_FALSE(deleteDepartment(*m_s, dep));
    EXPECT_EQ(m_prompt.lastText(), u"该部门有所属员工,不能删除!"_s);
    // Two yes answers: one confirms the staff delete, the other the department delete.
    m_prompt.setAnswers({true, true});
    ASSERT_TRUE(deletePayee(*m_s, staffId));
    ASSERT_TRUE(deleteDepartment(*m_s, dep));
    EXPECT_EQ(m_prompt.lastText(), u"是否删除当前部门[物资部]"_s);
    EXPECT_EQ(projectDepartments(*m_s).size(), 1u);
}

TEST_F(PartiesTest, PickersListTheOpenProjectsParties)
{
    ASSERT_TRUE(savePayee(*m_s, supplier(u"华东建材"_s), PayeeMode::Add));
    inProject(m_p2);
    ASSERT_TRUE(savePayee(*m_s, supplier(u"江南钢铁"_s), PayeeMode::Add));
    // The picker lists only the open project's suppliers.
    const auto suppliers = projectSuppliers(*m_s);
    ASSERT_EQ(suppliers.size(), 1u);
    EXPECT_EQ(suppliers[0].name, u"江南钢铁"_s);

    const int dep = addDepartment(*m_s, u"材料科"_s);
    Payee staff;
    staff.type = payee::kStaff;
    staff.payeeNo = nextPayeeNo(*m_s, staff.type);
    staff.data = {{u"payeename"_s, u"李四"_s}, {u"bm"_s, u"材料科"_s}, {u"bmid"_s, dep}};
    ASSERT_TRUE(savePayee(*m_s, staff, PayeeMode::Add));
    const auto members = departmentStaff(*m_s, dep);
    ASSERT_EQ(members.size(), 1u);
    // `staffMember` returns the name, department and department id of a member of the open
    // project.
    const auto choice = staffMember(*m_s, members[0].id);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->name, u"李四"_s);
    EXPECT_EQ(choice->department, u"材料科"_s);
    EXPECT_EQ(choice->bmid, dep);
    inProject(m_p1);
    EXPECT_FALSE(staffMember(*m_s, members[0].id)); // not a member of this project
}

TEST_F(PartiesTest, RightsOfTheAccountTypeAreChecked)
{
    // Operator 5 has only mifbm. The supplier save is refused, and so is adding a department
    // despite mifbm, and neither pay nor stbm gets a row.
    signInOperator(5, {u"mifbm"_s}, 0, u"clerk"_s);
    EXPECT_FALSE(savePayee(*m_s, supplier(u"华东建材"_s), PayeeMode::Add));
    EXPECT_EQ(m_prompt.lastText(), u"对不起!您没有这个操作权限"_s);
    EXPECT_EQ(addDepartment(*m_s, u"材料科"_s), 0);
    EXPECT_EQ(m_prompt.lastText(), u"对不起!您没有这个操作权限"_s);
    EXPECT_EQ(count(u"SELECT count(*) FROM pay"_s) + count(u"SELECT count(*) FROM stbm"_s), 0);
}

} // namespace clgl::test
