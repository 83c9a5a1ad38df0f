#include "core/projects/ProjectFixture.h"
#include "parties/Departments.h"
#include "parties/Payees.h"

namespace clgl::test {

class PartiesTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        m_ck = warehouse(QStringLiteral("一号仓库"));
        m_p1 = project(QStringLiteral("甲工程"), QStringLiteral("A1"), m_ck);
        m_p2 = project(QStringLiteral("乙工程"), QStringLiteral("B1"), m_ck);
        signInOperator(1, {QStringLiteral("mifgys"), QStringLiteral("mifbm"), QStringLiteral("mifdep")});
        inProject(m_p1);
    }
    void inProject(int xmid)
    {
        m_s->ssgc = QString::number(xmid);
        m_s->ssck = m_ck;
    }
    // The number as the local kind of database writes it for the open project.
    QString no(const QString& base) const { return m_s->isNetwork() ? base : base + u'(' + m_s->ssgc + u')'; }

    Payee supplier(const QString& name)
    {
        Payee p;
        p.type = payee::kSupplier;
        p.payeeNo = nextPayeeNo(*m_s, p.type);
        p.data.insert(QStringLiteral("payeename"), name);
        p.data.insert(QStringLiteral("tel"), QStringLiteral("0571-8888"));
        return p;
    }

    int m_ck = 0, m_p1 = 0, m_p2 = 0;
};

TEST_F(PartiesTest, PayeeNumbersContinueOverAllProjects)
{
    EXPECT_EQ(nextPayeeNo(*m_s, payee::kSupplier), no(QStringLiteral("GY-0001")));
    EXPECT_EQ(nextPayeeNo(*m_s, payee::kStaff), no(QStringLiteral("LY-0001")));
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("GY-0009"), QStringLiteral("GY-0010")},
        {QStringLiteral("GY-0099(4)"), QStringLiteral("GY-0100")},
        {QStringLiteral("GY-9999"), QStringLiteral("GY-10000")},
    };
    for (const auto& [stored, next] : cases) {
        // stored in the other project: numbers are shared
        m_db->exec(QStringLiteral("INSERT INTO pay (xmid, type, payeeno, payeename) VALUES (:x, 2, :n, 's')"),
                   {{QStringLiteral("x"), m_p2}, {QStringLiteral("n"), stored}});
        EXPECT_EQ(nextPayeeNo(*m_s, payee::kSupplier), no(next));
    }
    EXPECT_EQ(nextPayeeNo(*m_s, payee::kStaff), no(QStringLiteral("LY-0001")));
}

TEST_F(PartiesTest, PayeeChecksAndTheDirectory)
{
    Payee p = supplier(QString());
    EXPECT_FALSE(savePayee(*m_s, p, PayeeMode::Add));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("名称不能为空!"));
    p.data[QStringLiteral("payeename")] = QStringLiteral("华东建材");
    p.payeeNo.clear();
    EXPECT_FALSE(savePayee(*m_s, p, PayeeMode::Add));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("编号不能为空!"));

    p = supplier(QStringLiteral("华东建材"));
    ASSERT_TRUE(savePayee(*m_s, p, PayeeMode::Add));
    EXPECT_FALSE(savePayee(*m_s, p, PayeeMode::Add));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("提示！当前名称已存在！"));
    const auto lines = listPayees(*m_s, payee::kSupplier);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].payeeNo, p.payeeNo);
    EXPECT_EQ(lines[0].tel, QStringLiteral("0571-8888"));
    ASSERT_TRUE(directoryEntry(*m_db, p.payeeNo));

    // modify: the project's row changes, the directory entry stays as it was
    p.data[QStringLiteral("tel")] = QStringLiteral("0571-9999");
    ASSERT_TRUE(savePayee(*m_s, p, PayeeMode::Modify));
    EXPECT_EQ(listPayees(*m_s, payee::kSupplier)[0].tel, QStringLiteral("0571-9999"));
    EXPECT_EQ(directoryEntry(*m_db, p.payeeNo)->data.value(QStringLiteral("tel")).toString(),
              QStringLiteral("0571-8888"));
    EXPECT_EQ(searchDirectory(*m_db, payee::kSupplier, QStringLiteral("东建")).size(), 1u);
    EXPECT_EQ(searchDirectory(*m_db, payee::kSupplier, QStringLiteral("%")).size(), 0u);
    EXPECT_EQ(searchDirectory(*m_db, payee::kStaff, QString()).size(), 0u);

    // taken over into the other project with its number, then deleted there: gone everywhere
    inProject(m_p2);
    Payee taken = *directoryEntry(*m_db, p.payeeNo);
    ASSERT_TRUE(savePayee(*m_s, taken, PayeeMode::Add));
    EXPECT_EQ(listPayees(*m_s, payee::kSupplier)[0].tel, QStringLiteral("0571-8888"));
    m_prompt.clear();
    m_prompt.setAnswers({true});
    ASSERT_TRUE(deletePayee(*m_s, listPayees(*m_s, payee::kSupplier)[0].id));
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("是否删除[") + p.payeeNo + u']'});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pay WHERE payeeno = :n"), {{QStringLiteral("n"), p.payeeNo}}),
              0);
    EXPECT_FALSE(directoryEntry(*m_db, p.payeeNo));
}

TEST_F(PartiesTest, StaffNeedADepartmentAndDepartmentsKeepTheirNamesInStep)
{
    Payee staff;
    staff.type = payee::kStaff;
    staff.payeeNo = nextPayeeNo(*m_s, staff.type);
    staff.data.insert(QStringLiteral("payeename"), QStringLiteral("张三"));
    EXPECT_FALSE(savePayee(*m_s, staff, PayeeMode::Add));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请选择员工所在的部门!"));

    const int dep = addDepartment(*m_s, QStringLiteral(" 材料科 "));
    ASSERT_GT(dep, 0);
    EXPECT_EQ(addDepartment(*m_s, QStringLiteral("材料科")), 0);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该名称已经存在"));
    const int other = addDepartment(*m_s, QStringLiteral("工程科"));
    EXPECT_EQ(other, dep + 1);
    inProject(m_p2);
    EXPECT_GT(addDepartment(*m_s, QStringLiteral("材料科")), 0); // another project may use the name
    inProject(m_p1);
    ASSERT_EQ(projectDepartments(*m_s).size(), 2u);
    EXPECT_EQ(projectDepartments(*m_s)[0].name, QStringLiteral("材料科"));

    staff.data.insert(QStringLiteral("bm"), QStringLiteral("材料科"));
    staff.data.insert(QStringLiteral("bmid"), dep);
    ASSERT_TRUE(savePayee(*m_s, staff, PayeeMode::Add));
    const int staffId = listPayees(*m_s, payee::kStaff)[0].id;
    m_db->exec(QStringLiteral("INSERT INTO materout (code, llbm, bmid, ssgc, ssck) VALUES ('o', '材料科', :b, :g, :k)"),
               {{QStringLiteral("b"), dep}, {QStringLiteral("g"), m_p1}, {QStringLiteral("k"), m_ck}});
    m_db->exec(QStringLiteral("INSERT INTO materre (code, flbm, bmid, ssgc, ssck) VALUES ('r', '材料科', :b, :g, :k)"),
               {{QStringLiteral("b"), dep}, {QStringLiteral("g"), m_p1}, {QStringLiteral("k"), m_ck}});

    EXPECT_FALSE(renameDepartment(*m_s, dep, QStringLiteral("工程科")));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该名称已经存在"));
    EXPECT_FALSE(renameDepartment(*m_s, dep, QStringLiteral(" ")));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请输入部门名称"));
    ASSERT_TRUE(renameDepartment(*m_s, dep, QStringLiteral("物资部")));
    EXPECT_EQ(staffMember(*m_s, staffId)->department, QStringLiteral("物资部"));
    EXPECT_EQ(column(QStringLiteral("SELECT llbm FROM materout")), QStringList{QStringLiteral("物资部")});
    EXPECT_EQ(column(QStringLiteral("SELECT flbm FROM materre")), QStringList{QStringLiteral("物资部")});

    // a department with staff stays; once its only member is gone it can be deleted
    EXPECT_FALSE(deleteDepartment(*m_s, dep));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该部门有所属员工,不能删除!"));
    m_prompt.setAnswers({true, true});
    ASSERT_TRUE(deletePayee(*m_s, staffId));
    ASSERT_TRUE(deleteDepartment(*m_s, dep));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("是否删除当前部门[物资部]"));
    EXPECT_EQ(projectDepartments(*m_s).size(), 1u);
}

TEST_F(PartiesTest, PickersListTheOpenProjectsParties)
{
    ASSERT_TRUE(savePayee(*m_s, supplier(QStringLiteral("华东建材")), PayeeMode::Add));
    inProject(m_p2);
    ASSERT_TRUE(savePayee(*m_s, supplier(QStringLiteral("江南钢铁")), PayeeMode::Add));
    const auto suppliers = projectSuppliers(*m_s);
    ASSERT_EQ(suppliers.size(), 1u);
    EXPECT_EQ(suppliers[0].name, QStringLiteral("江南钢铁"));

    const int dep = addDepartment(*m_s, QStringLiteral("材料科"));
    Payee staff;
    staff.type = payee::kStaff;
    staff.payeeNo = nextPayeeNo(*m_s, staff.type);
    staff.data = {{QStringLiteral("payeename"), QStringLiteral("李四")},
                  {QStringLiteral("bm"), QStringLiteral("材料科")},
                  {QStringLiteral("bmid"), dep}};
    ASSERT_TRUE(savePayee(*m_s, staff, PayeeMode::Add));
    const auto members = departmentStaff(*m_s, dep);
    ASSERT_EQ(members.size(), 1u);
    const auto choice = staffMember(*m_s, members[0].id);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->name, QStringLiteral("李四"));
    EXPECT_EQ(choice->department, QStringLiteral("材料科"));
    EXPECT_EQ(choice->bmid, dep);
    inProject(m_p1);
    EXPECT_FALSE(staffMember(*m_s, members[0].id)); // not a member of this project
}

TEST_F(PartiesTest, RightsOfTheAccountTypeAreChecked)
{
    signInOperator(5, {QStringLiteral("mifbm")}, 0, QStringLiteral("clerk"));
    EXPECT_FALSE(savePayee(*m_s, supplier(QStringLiteral("华东建材")), PayeeMode::Add));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("对不起!您没有这个操作权限"));
    EXPECT_EQ(addDepartment(*m_s, QStringLiteral("材料科")), 0);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("对不起!您没有这个操作权限"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pay")) + count(QStringLiteral("SELECT count(*) FROM stbm")),
              0);
}

} // namespace clgl::test
