/*
 * Tests creating and editing projects from a ProjectDetails form. The tests cover prefix
 * normalisation, the field checks with their messages and focus, the rows a new project writes,
 * the rights an operator gets, and copying a catalogue template from the default or from a .lmk
 * SQLite file. A failed check writes no xmb row. A template already in the catalogue is not copied
 * again.
 */
#include "core/projects/ProjectFixture.h"
#include "projects/Projects.h"
#include "projects/TemplateImport.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace clgl::test {

using ProjectDetailsTest = ProjectTest;

TEST(ProjectPrefix, IsUpperCasedAndPaddedToFourCharacters)
{
    // Letters are upper-cased and short prefixes are left-padded with zeros to four characters;
    // more than four characters, punctuation, spaces, non-Latin letters or an empty string give an
    // empty result.
    const std::vector<std::pair<QString, QString>> cases = {
        {u"7"_s, u"0007"_s},   {u"ab"_s, u"00AB"_s},  {u"a1b2"_s, u"A1B2"_s}, {u"abcde"_s, QString()},
        {u"a.b"_s, QString()}, {u"a b"_s, QString()}, {u"工程"_s, QString()}, {u""_s, QString()},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(normalisedPrefix(typed), stored) << qPrintable(typed);
}

TEST_F(ProjectDetailsTest, ChecksRunInOrderWithTheirMessages)
{
    const int ck = warehouse(u"一号仓库"_s);
    struct Case {
        std::function<void(ProjectDetails&)> change;
        QString message;
        QString focus;
    };
    // Most cases break the expected field plus a later one, so only the first failing check may
    // speak, which shows the checks run in a fixed order and stop at the first failure.
    const std::vector<Case> cases = {
        {[](ProjectDetails& d) { d.text[u"xmmc"_s] = u" "_s; }, u"请输入工程名称"_s, u"xmmc"_s},
        {[](ProjectDetails& d) {
             d.dates.remove(u"kgrq"_s);
             d.text[u"ds"_s] = u"x"_s;
         },
         u"请选择开工日期"_s, u"kgrq"_s},
        {[](ProjectDetails& d) {
             d.text[u"ds"_s] = u"x"_s;
             d.text[u"cs"_s] = u"y"_s;
         },
         u"请正确输入栋数"_s, u"ds"_s},
        {[](ProjectDetails& d) { d.text[u"cs"_s] = u"y"_s; }, u"请正确输入层数"_s, u"cs"_s},
        {[](ProjectDetails& d) {
             // A missing warehouse id is reported with the focus on ckmc, the warehouse name
             // field.
             d.text[u"ssck"_s] = QString();
             d.text[u"djsb"_s] = QString();
         },
         u"请选择所属仓库"_s, u"ckmc"_s},
        {[](ProjectDetails& d) {
             d.text[u"djsb"_s] = QString();
             d.text[u"htje"_s] = u"1,5"_s;
         },
         u"请录入单据编号识别码"_s, u"djsb"_s},
        {[](ProjectDetails& d) { d.text[u"gcys"_s] = u"1.2.3"_s; }, u"输入金额格式不正确"_s, u"gcys"_s},
    };
    // Each case starts from a fresh valid form, so only its own change can fail.
    for (const Case& c : cases) {
        m_prompt.clear();
        ProjectDetails d = details(u"甲工程"_s, u"A1"_s, ck, u"一号仓库"_s);
        c.change(d);
        const DetailsOutcome o = createProject(*m_s, d, defaultTemplate());
        EXPECT_FALSE(o.saved);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
        EXPECT_EQ(o.focus, c.focus);
    }
    EXPECT_EQ(count(u"SELECT count(*) FROM xmb"_s), 0);
}

TEST_F(ProjectDetailsTest, CreatesTheProjectRowsInOrderAndNeverSharesNameOrPrefix)
{
    const int ck = warehouse(u"一号仓库"_s);
    ProjectDetails d = details(u"甲工程"_s, u"7"_s, ck, u"一号仓库"_s);
    d.text.insert(u"jsdd"_s, u"滨江路8号"_s);
    d.text.insert(u"gclx"_s, u"土建"_s);
    m_prompt.setAnswers({false});
    const DetailsOutcome o = createProject(*m_s, d, defaultTemplate());
    ASSERT_TRUE(o.saved);
    EXPECT_EQ(o.xmid, 1);
    EXPECT_TRUE(o.imported);
    EXPECT_EQ(m_prompt.lastText(), u"工程新建成功,现在要为该工程配置操作员吗?"_s);

    // The typed prefix 7 is stored padded as 0007.
    EXPECT_EQ(projectDetail(*m_db, 1, u"djsb"_s), u"0007"_s);
    EXPECT_EQ(projectDetail(*m_db, 1, u"kgrq"_s), u"2026-3-1"_s);
    EXPECT_EQ(projectDetail(*m_db, 1, u"mbmc"_s), u"默认"_s);
    EXPECT_EQ(projectDetail(*m_db, 1, u"mbid"_s), u"1"_s);
    EXPECT_EQ(projectDetail(*m_db, 1, u"ssck"_s), QString::number(ck));
    // Each detail field is one xmgcxx row beside the name row (id1 = 0), in detailFields() order.
    const QStringList keys = column(u"SELECT bl FROM xmgcxx WHERE xmid = 1 AND id1 <> 0 ORDER BY sortid"_s);
    QStringList expected;
    for (const DetailField& f : detailFields())
        expected << f.key;
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(column(u"SELECT mc FROM xmgcxx WHERE xmid = 1 AND id1 = 0"_s), QStringList{u"甲工程"_s});
    EXPECT_EQ(count(u"SELECT count(*) FROM xmgcxx WHERE xmid = 1 AND id1 <> (SELECT id FROM xmgcxx WHERE "
                    "xmid = 1 AND id1 = 0)"_s),
              1);
    EXPECT_EQ(column(u"SELECT ckid FROM xmsy WHERE xmid = 1"_s), QStringList{QString::number(ck)});
    EXPECT_EQ(count(u"SELECT count(*) FROM xmqx"_s), 0); // the administrator gets no rights row

    // the same name, then the same prefix typed differently
    m_prompt.clear();
    EXPECT_FALSE(createProject(*m_s, details(u"甲工程"_s, u"B2"_s, ck, u"一号仓库"_s), defaultTemplate()).saved);
    EXPECT_EQ(m_prompt.lastText(), u"其他工程已经存在完全相同的工程名称,请换个工程名称."_s);
    // 007 normalises to 0007, the first project's prefix, so it clashes.
    EXPECT_FALSE(createProject(*m_s, details(u"乙工程"_s, u"007"_s, ck, u"一号仓库"_s), defaultTemplate()).saved);
    EXPECT_EQ(m_prompt.lastText(), u"其他工程已经存在完全相同的单据编号,请换个编号重试."_s);
    EXPECT_EQ(count(u"SELECT count(*) FROM xmb"_s), 1);
}

TEST_F(ProjectDetailsTest, ATemplateAlreadyInTheCatalogueIsNotCopiedAgain)
{
    const int ck = warehouse(u"一号仓库"_s);
    ASSERT_FALSE(templateInCatalogue(*m_db, 1));
    project(u"甲工程"_s, u"A1"_s, ck);
    const int materials = count(u"SELECT count(*) FROM materialx WHERE mbid = 1"_s);
    const int categories = count(u"SELECT count(*) FROM material WHERE mbid = 1"_s);
    const int classes = count(u"SELECT count(*) FROM stfl"_s);
    ASSERT_GT(materials, 0);
    ASSERT_GT(categories, 0);
    ASSERT_GT(classes, 0);
    // A material the first project added to the catalogue must survive the second project.
    m_db->exec(u"UPDATE materialx SET price = 99.5 WHERE mbid = 1 AND id = '1'"_s);
    // The price change and max(pl) show below whether the second project copies the template over
    // the catalogue.
    const int maxPl = count(u"SELECT max(pl) FROM materialx"_s);

    const auto w = findWarehouse(*m_db, ck);
    const DetailsOutcome o = createProject(*m_s, details(u"乙工程"_s, u"B1"_s, ck, w->name), defaultTemplate());
    ASSERT_TRUE(o.saved);
    // imported is false: the template is found in the catalogue, the counts and max(pl) stay, and
    // the 99.5 price survives.
    EXPECT_FALSE(o.imported);
    EXPECT_EQ(count(u"SELECT count(*) FROM materialx WHERE mbid = 1"_s), materials);
    EXPECT_EQ(count(u"SELECT count(*) FROM material WHERE mbid = 1"_s), categories);
    EXPECT_EQ(count(u"SELECT count(*) FROM stfl"_s), classes);
    EXPECT_EQ(count(u"SELECT max(pl) FROM materialx"_s), maxPl);
    EXPECT_EQ(m_db->scalar(u"SELECT price FROM materialx WHERE mbid = 1 AND id = '1'"_s).toDouble(), 99.5);
}

TEST_F(ProjectDetailsTest, AnOperatorGetsFullRightsAndIsAskedToOpen)
{
    const int ck = warehouse(u"一号仓库"_s);
    // An operator, not the administrator, creates the project and answers yes to opening it.
    signInOperator(3, {u"mifnew"_s});
    m_prompt.setAnswers({true});
    const DetailsOutcome o = createProject(*m_s, details(u"甲工程"_s, u"ab"_s, ck, u"一号仓库"_s), defaultTemplate());
    ASSERT_TRUE(o.saved);
    EXPECT_TRUE(o.openNow);
    EXPECT_EQ(m_prompt.lastText(), u"新建工程成功,现在就打开该项工程吗?"_s);
    const auto r =
        m_db->row(u"SELECT zhid, zh, xjgc, xgdj, cwgn, sortid, fwid FROM xmqx WHERE xmid = :x"_s, {{u"x"_s, o.xmid}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(u"zhid"_s).toString(), m_s->zhid);
    EXPECT_EQ(r->value(u"zh"_s).toString(), u"keeper"_s);
    // -1 in each of these columns is the full-rights value the creator gets.
    for (const char* c : {"xjgc", "xgdj", "cwgn"})
        EXPECT_EQ(r->value(QString::fromLatin1(c)).toInt(), -1) << c;
    EXPECT_EQ(r->value(u"sortid"_s).toInt(), 1);
    EXPECT_EQ(projectDetail(*m_db, o.xmid, u"djsb"_s), u"00AB"_s);

    // an account type without the right on "mifnew" is refused
    signInOperator(4, {u"mifopen"_s}, 0, u"other"_s);
    m_prompt.clear();
    EXPECT_FALSE(createProject(*m_s, details(u"乙工程"_s, u"B1"_s, ck, u"一号仓库"_s), defaultTemplate()).saved);
    EXPECT_EQ(m_prompt.lastText(), u"对不起!您没有这个操作权限"_s);
}

TEST_F(ProjectDetailsTest, EditingKeepsWarehouseTemplateAndPrefix)
{
    const int a = warehouse(u"一号仓库"_s);
    const int b = warehouse(u"二号仓库"_s);
    const int p1 = project(u"甲工程"_s, u"A1"_s, a);
    project(u"乙工程"_s, u"B1"_s, a);

    // Stored dates come back as QDate values in dates, not as text.
    ProjectDetails d = loadProjectDetails(*m_db, p1);
    EXPECT_EQ(d.value(u"xmmc"_s), u"甲工程"_s);
    EXPECT_EQ(d.dates.value(u"kgrq"_s), QDate(2026, 3, 1));
    d.text[u"xmmc"_s] = u"乙工程"_s;
    // Renaming to the other project's name is refused with a warning.
    EXPECT_FALSE(updateProject(*m_s, p1, d).saved);
    EXPECT_EQ(m_prompt.lastText(), u"其他工程已经存在完全相同的工程名称."_s);
    EXPECT_EQ(m_prompt.records().back().kind, Prompter::Kind::Warning);

    d.text[u"xmmc"_s] = u"甲工程二期"_s;
    d.text[u"djsb"_s] = u"ZZZZ"_s;
    d.text[u"ssck"_s] = QString::number(b);
    d.text[u"ckmc"_s] = u"二号仓库"_s;
    d.text[u"mbid"_s] = u"9"_s;
    d.text[u"fzr"_s] = u"王工"_s;
    d.dates[u"jgrq"_s] = QDate(2027, 12, 31);
    m_prompt.clear();
    // The name, manager and end date change, while prefix, warehouse and template keep their
    // stored values although the form sent others.
    ASSERT_TRUE(updateProject(*m_s, p1, d).saved);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"工程信息修改成功 "_s});
    EXPECT_EQ(findProject(*m_db, p1)->name, u"甲工程二期"_s);
    EXPECT_EQ(findProject(*m_db, p1)->ckid, a);
    EXPECT_EQ(column(u"SELECT mc FROM xmgcxx WHERE xmid = :x AND id1 = 0"_s, {{u"x"_s, p1}}),
              QStringList{u"甲工程二期"_s});
    const ProjectDetails after = loadProjectDetails(*m_db, p1);
    EXPECT_EQ(after.value(u"xmmc"_s), u"甲工程二期"_s);
    // The prefix A1 is stored as 00A1.
    EXPECT_EQ(after.value(u"djsb"_s), u"00A1"_s);
    EXPECT_EQ(after.value(u"ssck"_s), QString::number(a));
    EXPECT_EQ(after.value(u"ckmc"_s), u"一号仓库"_s);
    EXPECT_EQ(after.value(u"mbid"_s), u"1"_s);
    EXPECT_EQ(after.value(u"fzr"_s), u"王工"_s);
    EXPECT_EQ(after.dates.value(u"jgrq"_s), QDate(2027, 12, 31));
}

TEST_F(ProjectDetailsTest, ATemplateFileIsRegisteredAndCopiedByColumnName)
{
    const int ck = warehouse(u"一号仓库"_s);
    // A template file whose columns come in another order, with a column the catalogue lacks and
    // without some it has.
    const QString file = QDir(m_tdb->home()).filePath(u"钢结构.lmk"_s);
    {
        // The handle is scoped, so the file is closed before createProject reads it.
        auto lmk = Database::open(ConnectionParams::sqlite(file));
        lmk->execScript({u"CREATE TABLE material (name TEXT, mbid INTEGER, pid TEXT, id TEXT)"_s,
                         u"INSERT INTO material VALUES ('钢材', 0, '-1', '9001')"_s,
                         u"CREATE TABLE materialx (price REAL, extra TEXT, unit TEXT, name TEXT, id TEXT, "
                         "pid TEXT, mbid INTEGER, spec TEXT)"_s,
                         u"INSERT INTO materialx VALUES (4200.5, 'x', '吨', '螺纹钢', 'bc0001001', '9001', 0, NULL)"_s,
                         u"CREATE TABLE stfl (mc TEXT)"_s, u"INSERT INTO stfl VALUES ('型钢')"_s});
    }
    // The template has no id and a name, so it is registered from the file path.
    const DetailsOutcome o =
        createProject(*m_s, details(u"甲工程"_s, u"G1"_s, ck, u"一号仓库"_s), {QString(), u"钢结构"_s, file});
    ASSERT_TRUE(o.saved) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_TRUE(o.imported);
    const QString mbid = projectDetail(*m_db, o.xmid, u"mbid"_s);
    // The default template is mbid 1, so the file becomes template 2.
    EXPECT_EQ(mbid, u"2"_s);
    // The path is stored as the file name alone, relative to the test home.
    EXPECT_EQ(column(u"SELECT path FROM mbfile WHERE mbid = 2"_s), QStringList{u"钢结构.lmk"_s});
    const auto m = m_db->row(u"SELECT id, pid, name, unit, spec, price, mbid FROM materialx WHERE mbid = 2"_s);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->value(u"id"_s).toString(), u"bc0001001"_s);
    EXPECT_EQ(m->value(u"pid"_s).toString(), u"9001"_s);
    EXPECT_EQ(m->value(u"name"_s).toString(), u"螺纹钢"_s);
    EXPECT_EQ(m->value(u"unit"_s).toString(), u"吨"_s);
    // A NULL spec reads back as an empty string.
    EXPECT_EQ(m->value(u"spec"_s).toString(), QString());
    EXPECT_DOUBLE_EQ(m->value(u"price"_s).toDouble(), 4200.5);
    EXPECT_EQ(column(u"SELECT name FROM material WHERE mbid = 2 AND id = '9001'"_s), QStringList{u"钢材"_s});
    // stfl rows take the new mbid, although the file's stfl has no mbid column.
    EXPECT_EQ(column(u"SELECT mc FROM stfl WHERE mbid = 2"_s), QStringList{u"型钢"_s});

    // the same file again for a second project: found by its path, nothing copied again
    const DetailsOutcome again =
        createProject(*m_s, details(u"乙工程"_s, u"G2"_s, ck, u"一号仓库"_s), {QString(), u"钢结构"_s, file});
    ASSERT_TRUE(again.saved);
    EXPECT_FALSE(again.imported);
    EXPECT_EQ(projectDetail(*m_db, again.xmid, u"mbid"_s), u"2"_s);
    EXPECT_EQ(count(u"SELECT count(*) FROM materialx WHERE mbid = 2"_s), 1);
    // mbfile holds the starting row plus this file's row, and no second registration.
    EXPECT_EQ(count(u"SELECT count(*) FROM mbfile"_s), 2);
}

TEST_F(ProjectDetailsTest, AnUnreadableTemplateFileCreatesNothing)
{
    const int ck = warehouse(u"一号仓库"_s);
    const QString file = QDir(m_tdb->home()).filePath(u"缺失.lmk"_s);
    const DetailsOutcome o =
        createProject(*m_s, details(u"甲工程"_s, u"A1"_s, ck, u"一号仓库"_s), {QString(), QString(), file});
    EXPECT_FALSE(o.saved);
    EXPECT_TRUE(m_prompt.lastText().startsWith(u"模板文件无法打开:"_s));
    EXPECT_EQ(count(u"SELECT count(*) FROM xmb"_s), 0);
    // Only the starting row remains; the unreadable file is not registered.
    EXPECT_EQ(count(u"SELECT count(*) FROM mbfile"_s), 1);
}

} // namespace clgl::test
