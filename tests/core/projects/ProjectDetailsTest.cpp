#include "core/projects/ProjectFixture.h"
#include "projects/Projects.h"
#include "projects/TemplateImport.h"

#include <QDir>

namespace clgl::test {

using ProjectDetailsTest = ProjectTest;

TEST(ProjectPrefix, IsUpperCasedAndPaddedToFourCharacters)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("7"), QStringLiteral("0007")},
        {QStringLiteral("ab"), QStringLiteral("00AB")},
        {QStringLiteral("a1b2"), QStringLiteral("A1B2")},
        {QStringLiteral("abcde"), QString()},
        {QStringLiteral("a.b"), QString()},
        {QStringLiteral("a b"), QString()},
        {QStringLiteral("工程"), QString()},
        {QStringLiteral(""), QString()},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(normalisedPrefix(typed), stored) << qPrintable(typed);
}

TEST_F(ProjectDetailsTest, ChecksRunInOrderWithTheirMessages)
{
    const int ck = warehouse(QStringLiteral("一号仓库"));
    struct Case {
        std::function<void(ProjectDetails&)> change;
        QString message;
        QString focus;
    };
    const std::vector<Case> cases = {
        {[](ProjectDetails& d) { d.text[QStringLiteral("xmmc")] = QStringLiteral(" "); },
         QStringLiteral("请输入工程名称"), QStringLiteral("xmmc")},
        {[](ProjectDetails& d) {
             d.dates.remove(QStringLiteral("kgrq"));
             d.text[QStringLiteral("ds")] = QStringLiteral("x");
         },
         QStringLiteral("请选择开工日期"), QStringLiteral("kgrq")},
        {[](ProjectDetails& d) {
             d.text[QStringLiteral("ds")] = QStringLiteral("x");
             d.text[QStringLiteral("cs")] = QStringLiteral("y");
         },
         QStringLiteral("请正确输入栋数"), QStringLiteral("ds")},
        {[](ProjectDetails& d) { d.text[QStringLiteral("cs")] = QStringLiteral("y"); },
         QStringLiteral("请正确输入层数"), QStringLiteral("cs")},
        {[](ProjectDetails& d) {
             d.text[QStringLiteral("ssck")] = QString();
             d.text[QStringLiteral("djsb")] = QString();
         },
         QStringLiteral("请选择所属仓库"), QStringLiteral("ckmc")},
        {[](ProjectDetails& d) {
             d.text[QStringLiteral("djsb")] = QString();
             d.text[QStringLiteral("htje")] = QStringLiteral("1,5");
         },
         QStringLiteral("请录入单据编号识别码"), QStringLiteral("djsb")},
        {[](ProjectDetails& d) { d.text[QStringLiteral("gcys")] = QStringLiteral("1.2.3"); },
         QStringLiteral("输入金额格式不正确"), QStringLiteral("gcys")},
    };
    for (const Case& c : cases) {
        m_prompt.clear();
        ProjectDetails d = details(QStringLiteral("甲工程"), QStringLiteral("A1"), ck, QStringLiteral("一号仓库"));
        c.change(d);
        const DetailsOutcome o = createProject(*m_s, d, defaultTemplate());
        EXPECT_FALSE(o.saved);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
        EXPECT_EQ(o.focus, c.focus);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM xmb")), 0);
}

TEST_F(ProjectDetailsTest, CreatesTheProjectRowsInOrderAndNeverSharesNameOrPrefix)
{
    const int ck = warehouse(QStringLiteral("一号仓库"));
    ProjectDetails d = details(QStringLiteral("甲工程"), QStringLiteral("7"), ck, QStringLiteral("一号仓库"));
    d.text.insert(QStringLiteral("jsdd"), QStringLiteral("滨江路8号"));
    d.text.insert(QStringLiteral("gclx"), QStringLiteral("土建"));
    m_prompt.setAnswers({false});
    const DetailsOutcome o = createProject(*m_s, d, defaultTemplate());
    ASSERT_TRUE(o.saved);
    EXPECT_EQ(o.xmid, 1);
    EXPECT_TRUE(o.imported);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("工程新建成功,现在要为该工程配置操作员吗?"));

    EXPECT_EQ(projectDetail(*m_db, 1, QStringLiteral("djsb")), QStringLiteral("0007"));
    EXPECT_EQ(projectDetail(*m_db, 1, QStringLiteral("kgrq")), QStringLiteral("2026-3-1"));
    EXPECT_EQ(projectDetail(*m_db, 1, QStringLiteral("mbmc")), QStringLiteral("默认"));
    EXPECT_EQ(projectDetail(*m_db, 1, QStringLiteral("mbid")), QStringLiteral("1"));
    EXPECT_EQ(projectDetail(*m_db, 1, QStringLiteral("ssck")), QString::number(ck));
    const QStringList keys =
        column(QStringLiteral("SELECT bl FROM xmgcxx WHERE xmid = 1 AND id1 <> 0 ORDER BY sortid"));
    QStringList expected;
    for (const DetailField& f : detailFields())
        expected << f.key;
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(column(QStringLiteral("SELECT mc FROM xmgcxx WHERE xmid = 1 AND id1 = 0")),
              QStringList{QStringLiteral("甲工程")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM xmgcxx WHERE xmid = 1 AND id1 <> (SELECT id FROM xmgcxx WHERE "
                                   "xmid = 1 AND id1 = 0)")),
              1);
    EXPECT_EQ(column(QStringLiteral("SELECT ckid FROM xmsy WHERE xmid = 1")), QStringList{QString::number(ck)});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM xmqx")), 0); // the administrator gets no rights row

    // the same name, then the same prefix typed differently
    m_prompt.clear();
    EXPECT_FALSE(createProject(*m_s,
                               details(QStringLiteral("甲工程"), QStringLiteral("B2"), ck, QStringLiteral("一号仓库")),
                               defaultTemplate())
                     .saved);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("其他工程已经存在完全相同的工程名称,请换个工程名称."));
    EXPECT_FALSE(createProject(*m_s,
                               details(QStringLiteral("乙工程"), QStringLiteral("007"), ck, QStringLiteral("一号仓库")),
                               defaultTemplate())
                     .saved);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("其他工程已经存在完全相同的单据编号,请换个编号重试."));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM xmb")), 1);
}

TEST_F(ProjectDetailsTest, ATemplateAlreadyInTheCatalogueIsNotCopiedAgain)
{
    const int ck = warehouse(QStringLiteral("一号仓库"));
    ASSERT_FALSE(templateInCatalogue(*m_db, 1));
    project(QStringLiteral("甲工程"), QStringLiteral("A1"), ck);
    const int materials = count(QStringLiteral("SELECT count(*) FROM materialx WHERE mbid = 1"));
    const int categories = count(QStringLiteral("SELECT count(*) FROM material WHERE mbid = 1"));
    const int classes = count(QStringLiteral("SELECT count(*) FROM stfl"));
    ASSERT_GT(materials, 0);
    ASSERT_GT(categories, 0);
    ASSERT_GT(classes, 0);
    // A material the first project added to the catalogue must survive the second project.
    m_db->exec(QStringLiteral("UPDATE materialx SET price = 99.5 WHERE mbid = 1 AND id = '1'"));
    const int maxPl = count(QStringLiteral("SELECT max(pl) FROM materialx"));

    const auto w = findWarehouse(*m_db, ck);
    const DetailsOutcome o =
        createProject(*m_s, details(QStringLiteral("乙工程"), QStringLiteral("B1"), ck, w->name), defaultTemplate());
    ASSERT_TRUE(o.saved);
    EXPECT_FALSE(o.imported);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM materialx WHERE mbid = 1")), materials);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM material WHERE mbid = 1")), categories);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM stfl")), classes);
    EXPECT_EQ(count(QStringLiteral("SELECT max(pl) FROM materialx")), maxPl);
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT price FROM materialx WHERE mbid = 1 AND id = '1'")).toDouble(), 99.5);
}

TEST_F(ProjectDetailsTest, AnOperatorGetsFullRightsAndIsAskedToOpen)
{
    const int ck = warehouse(QStringLiteral("一号仓库"));
    signInOperator(3, {QStringLiteral("mifnew")});
    m_prompt.setAnswers({true});
    const DetailsOutcome o =
        createProject(*m_s, details(QStringLiteral("甲工程"), QStringLiteral("ab"), ck, QStringLiteral("一号仓库")),
                      defaultTemplate());
    ASSERT_TRUE(o.saved);
    EXPECT_TRUE(o.openNow);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("新建工程成功,现在就打开该项工程吗?"));
    const auto r =
        m_db->row(QStringLiteral("SELECT zhid, zh, xjgc, xgdj, cwgn, sortid, fwid FROM xmqx WHERE xmid = :x"),
                  {{QStringLiteral("x"), o.xmid}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(QStringLiteral("zhid")).toString(), m_s->zhid);
    EXPECT_EQ(r->value(QStringLiteral("zh")).toString(), QStringLiteral("keeper"));
    for (const char* c : {"xjgc", "xgdj", "cwgn"})
        EXPECT_EQ(r->value(QString::fromLatin1(c)).toInt(), -1) << c;
    EXPECT_EQ(r->value(QStringLiteral("sortid")).toInt(), 1);
    EXPECT_EQ(projectDetail(*m_db, o.xmid, QStringLiteral("djsb")), QStringLiteral("00AB"));

    // an account type without the right on "mifnew" is refused
    signInOperator(4, {QStringLiteral("mifopen")}, 0, QStringLiteral("other"));
    m_prompt.clear();
    EXPECT_FALSE(createProject(*m_s,
                               details(QStringLiteral("乙工程"), QStringLiteral("B1"), ck, QStringLiteral("一号仓库")),
                               defaultTemplate())
                     .saved);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("对不起!您没有这个操作权限"));
}

TEST_F(ProjectDetailsTest, EditingKeepsWarehouseTemplateAndPrefix)
{
    const int a = warehouse(QStringLiteral("一号仓库"));
    const int b = warehouse(QStringLiteral("二号仓库"));
    const int p1 = project(QStringLiteral("甲工程"), QStringLiteral("A1"), a);
    project(QStringLiteral("乙工程"), QStringLiteral("B1"), a);

    ProjectDetails d = loadProjectDetails(*m_db, p1);
    EXPECT_EQ(d.value(QStringLiteral("xmmc")), QStringLiteral("甲工程"));
    EXPECT_EQ(d.dates.value(QStringLiteral("kgrq")), QDate(2026, 3, 1));
    d.text[QStringLiteral("xmmc")] = QStringLiteral("乙工程");
    EXPECT_FALSE(updateProject(*m_s, p1, d).saved);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("其他工程已经存在完全相同的工程名称."));
    EXPECT_EQ(m_prompt.records().back().kind, Prompter::Kind::Warning);

    d.text[QStringLiteral("xmmc")] = QStringLiteral("甲工程二期");
    d.text[QStringLiteral("djsb")] = QStringLiteral("ZZZZ");
    d.text[QStringLiteral("ssck")] = QString::number(b);
    d.text[QStringLiteral("ckmc")] = QStringLiteral("二号仓库");
    d.text[QStringLiteral("mbid")] = QStringLiteral("9");
    d.text[QStringLiteral("fzr")] = QStringLiteral("王工");
    d.dates[QStringLiteral("jgrq")] = QDate(2027, 12, 31);
    m_prompt.clear();
    ASSERT_TRUE(updateProject(*m_s, p1, d).saved);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("工程信息修改成功 ")});
    EXPECT_EQ(findProject(*m_db, p1)->name, QStringLiteral("甲工程二期"));
    EXPECT_EQ(findProject(*m_db, p1)->ckid, a);
    EXPECT_EQ(column(QStringLiteral("SELECT mc FROM xmgcxx WHERE xmid = :x AND id1 = 0"), {{QStringLiteral("x"), p1}}),
              QStringList{QStringLiteral("甲工程二期")});
    const ProjectDetails after = loadProjectDetails(*m_db, p1);
    EXPECT_EQ(after.value(QStringLiteral("xmmc")), QStringLiteral("甲工程二期"));
    EXPECT_EQ(after.value(QStringLiteral("djsb")), QStringLiteral("00A1"));
    EXPECT_EQ(after.value(QStringLiteral("ssck")), QString::number(a));
    EXPECT_EQ(after.value(QStringLiteral("ckmc")), QStringLiteral("一号仓库"));
    EXPECT_EQ(after.value(QStringLiteral("mbid")), QStringLiteral("1"));
    EXPECT_EQ(after.value(QStringLiteral("fzr")), QStringLiteral("王工"));
    EXPECT_EQ(after.dates.value(QStringLiteral("jgrq")), QDate(2027, 12, 31));
}

TEST_F(ProjectDetailsTest, ATemplateFileIsRegisteredAndCopiedByColumnName)
{
    const int ck = warehouse(QStringLiteral("一号仓库"));
    // A template file whose columns come in another order, with a column the catalogue lacks and
    // without some it has.
    const QString file = QDir(m_tdb->home()).filePath(QStringLiteral("钢结构.lmk"));
    {
        auto lmk = Database::open(ConnectionParams::sqlite(file));
        lmk->execScript(
            {QStringLiteral("CREATE TABLE material (name TEXT, mbid INTEGER, pid TEXT, id TEXT)"),
             QStringLiteral("INSERT INTO material VALUES ('钢材', 0, '-1', '9001')"),
             QStringLiteral("CREATE TABLE materialx (price REAL, extra TEXT, unit TEXT, name TEXT, id TEXT, "
                            "pid TEXT, mbid INTEGER, spec TEXT)"),
             QStringLiteral("INSERT INTO materialx VALUES (4200.5, 'x', '吨', '螺纹钢', 'bc0001001', '9001', 0, NULL)"),
             QStringLiteral("CREATE TABLE stfl (mc TEXT)"), QStringLiteral("INSERT INTO stfl VALUES ('型钢')")});
    }
    const DetailsOutcome o =
        createProject(*m_s, details(QStringLiteral("甲工程"), QStringLiteral("G1"), ck, QStringLiteral("一号仓库")),
                      {QString(), QStringLiteral("钢结构"), file});
    ASSERT_TRUE(o.saved) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_TRUE(o.imported);
    const QString mbid = projectDetail(*m_db, o.xmid, QStringLiteral("mbid"));
    EXPECT_EQ(mbid, QStringLiteral("2"));
    EXPECT_EQ(column(QStringLiteral("SELECT path FROM mbfile WHERE mbid = 2")),
              QStringList{QStringLiteral("钢结构.lmk")});
    const auto m =
        m_db->row(QStringLiteral("SELECT id, pid, name, unit, spec, price, mbid FROM materialx WHERE mbid = 2"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->value(QStringLiteral("id")).toString(), QStringLiteral("bc0001001"));
    EXPECT_EQ(m->value(QStringLiteral("pid")).toString(), QStringLiteral("9001"));
    EXPECT_EQ(m->value(QStringLiteral("name")).toString(), QStringLiteral("螺纹钢"));
    EXPECT_EQ(m->value(QStringLiteral("unit")).toString(), QStringLiteral("吨"));
    EXPECT_EQ(m->value(QStringLiteral("spec")).toString(), QString());
    EXPECT_DOUBLE_EQ(m->value(QStringLiteral("price")).toDouble(), 4200.5);
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM material WHERE mbid = 2 AND id = '9001'")),
              QStringList{QStringLiteral("钢材")});
    EXPECT_EQ(column(QStringLiteral("SELECT mc FROM stfl WHERE mbid = 2")), QStringList{QStringLiteral("型钢")});

    // the same file again for a second project: found by its path, nothing copied again
    const DetailsOutcome again =
        createProject(*m_s, details(QStringLiteral("乙工程"), QStringLiteral("G2"), ck, QStringLiteral("一号仓库")),
                      {QString(), QStringLiteral("钢结构"), file});
    ASSERT_TRUE(again.saved);
    EXPECT_FALSE(again.imported);
    EXPECT_EQ(projectDetail(*m_db, again.xmid, QStringLiteral("mbid")), QStringLiteral("2"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM materialx WHERE mbid = 2")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM mbfile")), 2);
}

TEST_F(ProjectDetailsTest, AnUnreadableTemplateFileCreatesNothing)
{
    const int ck = warehouse(QStringLiteral("一号仓库"));
    const QString file = QDir(m_tdb->home()).filePath(QStringLiteral("缺失.lmk"));
    const DetailsOutcome o =
        createProject(*m_s, details(QStringLiteral("甲工程"), QStringLiteral("A1"), ck, QStringLiteral("一号仓库")),
                      {QString(), QString(), file});
    EXPECT_FALSE(o.saved);
    EXPECT_TRUE(m_prompt.lastText().startsWith(QStringLiteral("模板文件无法打开:")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM xmb")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM mbfile")), 1);
}

} // namespace clgl::test
