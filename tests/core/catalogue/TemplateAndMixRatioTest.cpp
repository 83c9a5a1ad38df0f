/*
 * Tests the template registry, the editing of one template file and the mix-ratio service. The
 * registry is a set of mbfile rows naming files under the home folder. TemplateTest.emptyFile
 * copies the delivered default template, registers it as template 2 and clears its material and
 * materialx tables, so id and level rules start from nothing. m_prompt records messages:
 * setAnswers queues replies to confirmations and lastText keeps the latest text, so cases clear it
 * before each run. MixRatioTest registers one composite and two components and saves recipes with
 * saveMixRatio. The result of saveMixRatio reports whether it saved, the offending line and the
 * header id.
 */
#include "catalogue/MixRatioService.h"
#include "catalogue/TemplateService.h"
#include "core/catalogue/CatalogueFixture.h"
#include "setup/DatabaseSetup.h"

#include <QDir>
#include <QFile>

namespace clgl::test {
using namespace Qt::StringLiterals;

class TemplateTest : public CatalogueTest {
protected:
    // A copy of the delivered default file as template 2 ("测试.lmk"), emptied.
    std::unique_ptr<TemplateFile> emptyFile()
    {
        const QString path = QDir(m_tdb->home()).filePath(u"测试.lmk"_s);
        // QFile::copy fails if the target exists, so a leftover file from an earlier run is
        // removed first.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(QDir(m_tdb->home()).filePath(defaultTemplateFile()), path));
        // The mbfile row must exist before TemplateFile::open, which finds the file through the
        // template id.
        m_db->exec(u"INSERT INTO mbfile (mbid, mbmc, path) VALUES (2, '测试', '测试.lmk')"_s);
        auto f = TemplateFile::open(*m_s, 2);
        // These deletes go through the file's own connection, so the main database's catalogue
        // stays untouched.
        f->db().exec(u"DELETE FROM material"_s);
        f->db().exec(u"DELETE FROM materialx"_s);
        return f;
    }
};

TEST_F(TemplateTest, RegisterRules)
{
    // An empty file inside the home folder is enough to be offered as a template file.
    QFile f(QDir(m_tdb->home()).filePath(u"新.lmk"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The choice comes back relative to home; a path outside home is refused with a message.
    EXPECT_EQ(templateFileChoice(*m_s, f.fileName()), std::optional<QString>(u"新.lmk"_s));
    EXPECT_FALSE(templateFileChoice(*m_s, u"/tmp/外面.lmk"_s));
    EXPECT_EQ(m_prompt.lastText(), u"路径错误,不能加载该模板"_s);

    struct Case {
        std::function<bool()> run;
        QString message;
    } cases[] = {
        {[&] { return addTemplate(*m_s, {}, u"新.lmk"_s).has_value(); }, u"请输入模版名称"_s},
        {[&] { return addTemplate(*m_s, u"新"_s, {}).has_value(); }, u"请选择模板文件"_s},
        {[&] { return addTemplate(*m_s, u"默认"_s, u"新.lmk"_s).has_value(); }, u"该模版名称已经存在."_s},
        {[&] { return changeTemplate(*m_s, 1, u"改名"_s, u"新.lmk"_s); }, QString()}, // "默认" never changes
    };
    for (const Case& c : cases) {
        m_prompt.clear();
        EXPECT_FALSE(c.run());
        EXPECT_EQ(m_prompt.lastText(), c.message);
    }
    m_prompt.clear();
    // One Yes accepts the confirmation; the new template gets id 2, after the default's 1.
    m_prompt.setAnswers({true});
    const auto id = addTemplate(*m_s, u"新模板"_s, u"新.lmk"_s);
    ASSERT_EQ(id, std::optional<int>(2));
    EXPECT_EQ(m_prompt.lastText(), u"新模板\r\n确定要新建这个模版吗?"_s);
    // only the file changes: accepted; another template's name: refused
    m_prompt.setAnswers({true, true});
    EXPECT_TRUE(changeTemplate(*m_s, 2, u"新模板"_s, u"别的.lmk"_s));
    EXPECT_FALSE(changeTemplate(*m_s, 2, u"默认"_s, u"别的.lmk"_s));
    EXPECT_EQ(m_prompt.lastText(), u"该模版名称已经存在."_s);
    m_prompt.setAnswers({true});
    // Deleting the default template removes its registry row but leaves its file on disk.
    EXPECT_TRUE(deleteTemplate(*m_s, 1));
    EXPECT_EQ(m_prompt.lastText(), u"确定要删除默认这个模版吗?"_s);
    EXPECT_TRUE(QFile::exists(QDir(m_tdb->home()).filePath(defaultTemplateFile())));
    EXPECT_EQ(column(u"SELECT mbmc FROM mbfile"_s), QStringList({u"新模板"_s}));
}

TEST_F(TemplateTest, MissingFileIsNeverCreated)
{
    // The row names a file that does not exist: open returns null without creating it, while
    // template 1 still opens.
    m_db->exec(u"INSERT INTO mbfile (mbid, mbmc, path) VALUES (3, '缺', '缺.lmk')"_s);
    EXPECT_EQ(TemplateFile::open(*m_s, 3), nullptr);
    EXPECT_FALSE(QFile::exists(QDir(m_tdb->home()).filePath(u"缺.lmk"_s)));
    EXPECT_NE(TemplateFile::open(*m_s, 1), nullptr);
}

TEST_F(TemplateTest, FileEditingFollowsTheLevels)
{
    auto f = emptyFile();
    ASSERT_TRUE(f);
    // The first category in the emptied file gets id "1".
    auto a = f->addCategory(*m_s, u"-1"_s, u"钢材"_s);
    ASSERT_EQ(a, std::optional<QString>(u"1"_s));
    // A row with id 9 is inserted behind the file's API, so the next id is taken from the table's
    // largest id.
    f->db().exec(u"INSERT INTO material (id, pid, name, mbid) VALUES ('9', '-1', '旧', 0)"_s);
    auto b = f->addCategory(*m_s, *a, u"型钢"_s);
    EXPECT_EQ(b, std::optional<QString>(u"10"_s)); // numeric: after 9
    auto c = f->addCategory(*m_s, *b, u"工字钢"_s);
    ASSERT_TRUE(c);
    // Levels count down from the "-1" root: a is 2, b is 3 and c is 4.
    EXPECT_EQ(f->level(*c), 4);
    EXPECT_FALSE(f->addCategory(*m_s, *c, u"第五层"_s));                           // categories down to level 4 only
    EXPECT_FALSE(f->addMaterial(*m_s, *b, {u"钢"_s, u"t"_s, {}, {}, {}, {}, {}})); // materials only at level 4
    m_prompt.clear();
    EXPECT_FALSE(f->addCategory(*m_s, *a, u"型钢"_s));
    EXPECT_EQ(m_prompt.lastText(), u"该类别名称已在本类中存在"_s);
    EXPECT_FALSE(f->addCategory(*m_s, *a, {}));
    EXPECT_EQ(m_prompt.lastText(), u"请输入新建名称"_s);

    // Each input leaves out one required field, name or unit, and must produce the matching
    // message.
    for (auto [in, msg] : {std::pair{TemplateMaterialInput{{}, u"t"_s}, u"请输入材料名称"_s},
                           std::pair{TemplateMaterialInput{u"钢"_s, {}}, u"请输入材料单位"_s}}) {
        EXPECT_FALSE(f->addMaterial(*m_s, *c, in));
        EXPECT_EQ(m_prompt.lastText(), msg);
    }
    const auto m = f->addMaterial(*m_s, *c, {u"工字钢"_s, u"t"_s, {}, u"4000"_s, {}, {}, {}});
    ASSERT_EQ(m, std::optional<QString>(u"1"_s));
    const auto stored = f->material(*m);
    // An empty spec is stored as a single space and dedj as 0.
    EXPECT_EQ(stored->spec, u" "_s);
    EXPECT_DOUBLE_EQ(stored->dedj.toDouble(), 0);
    // A second material with the same name in the category is refused.
    EXPECT_FALSE(f->addMaterial(*m_s, *c, {u"工字钢"_s, u"t"_s}));
    EXPECT_EQ(m_prompt.lastText(), u"该材料名称已经存在"_s);
    EXPECT_TRUE(f->editMaterial(*m_s, *m, {u"工字钢"_s, u"kg"_s, u"I20"_s}));

    // Category c still holds material m.
    EXPECT_FALSE(f->deleteCategory(*m_s, *c));
    EXPECT_EQ(m_prompt.lastText(), u"该类别拥有下级内容,不能删除"_s);
    // Two Yes answers, one for each confirmation of the two deletes that follow.
    m_prompt.setAnswers({true, true});
    EXPECT_TRUE(f->deleteMaterial(*m_s, *m));
    EXPECT_TRUE(f->deleteCategory(*m_s, *c));
    EXPECT_FALSE(f->renameCategory(*m_s, *b, u"型钢"_s)); // its own name counts as taken
    EXPECT_TRUE(f->renameCategory(*m_s, *b, u"钢板"_s));
    // The path starts at the root label and joins names with backslashes.
    EXPECT_EQ(f->categoryPath(*b), u"所有材料\\钢材\\钢板"_s);
    // editing a file leaves the catalogue of the database alone
    EXPECT_EQ(column(u"SELECT count(*) FROM material"_s), QStringList({u"0"_s}));
}

class MixRatioTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        material(u"1"_s, u"-1"_s, u"混凝土"_s, u"C30"_s, u"m3"_s);
        material(u"2"_s, u"-1"_s, u"水泥"_s);
        material(u"3"_s, u"-1"_s, u"砂"_s);
    }
    std::vector<MixComponent> lines(const QString& sl2 = u"0.3"_s)
    {
        // The empty middle entry still counts toward line indexes, so a bad quantity in the sand
        // line is reported as badLine 2.
        return {{u"2"_s, u"水泥"_s, {}, u"0.4"_s, u"t"_s}, {}, {u"3"_s, u"砂"_s, {}, sl2, u"t"_s}};
    }
    // The empty first field means no header yet; the composite is material 1.
    const MixComposite main{{}, u"1"_s, u"混凝土"_s, u"C30"_s, u"m3"_s};
};

TEST_F(MixRatioTest, SaveRulesAndReplace)
{
    struct Case {
        MixComposite c;
        std::vector<MixComponent> l;
        QString message;
        int badLine;
    } cases[] = {
        {{}, lines(), u"请选择要配成材料!"_s, -1},
        {main, lines(u"0"_s), u"请正确输入所需数量."_s, 2},
        {main, lines(u""_s), u"请正确输入所需数量."_s, 2},
        {main, {lines()[0]}, u"配比包含材料至少要有两种"_s, -1},
    };
    for (const Case& c : cases) {
        m_prompt.clear();
        const auto r = saveMixRatio(*m_s, c.c, c.l);
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.badLine, c.badLine);
        EXPECT_EQ(m_prompt.lastText(), c.message);
    }
    // None of the refused saves wrote a header.
    EXPECT_EQ(column(u"SELECT count(*) FROM clpb"_s), QStringList({u"0"_s}));

    const auto saved = saveMixRatio(*m_s, main, lines());
    ASSERT_TRUE(saved.saved);
    EXPECT_EQ(saved.headerId, u"1"_s);
    EXPECT_EQ(m_prompt.lastText(), u"保存成功"_s);
    // czy records the session's account.
    EXPECT_EQ(column(u"SELECT czy FROM clpb"_s), QStringList({u"admin"_s}));

    // saving again asks; No keeps the stored lines, Yes replaces them under the same header
    m_prompt.setAnswers({false});
    EXPECT_FALSE(
        saveMixRatio(*m_s, main, {lines()[0], {u"3"_s, u"砂"_s, {}, u"9"_s, u"t"_s}, {u"1"_s, u"x"_s, {}, u"1"_s, {}}})
            .saved);
    EXPECT_EQ(m_prompt.lastText(), u"材料:[混凝土(C30)]已经设置了配比材料,是否进行更新?"_s);
    EXPECT_EQ(column(u"SELECT sl FROM pbmx WHERE clid = '3'"_s), QStringList({u"0.3"_s}));
    m_prompt.setAnswers({true});
    EXPECT_TRUE(saveMixRatio(*m_s, main, {lines()[0], {u"3"_s, u"砂"_s, {}, u"9"_s, u"t"_s}}).saved);
    EXPECT_EQ(column(u"SELECT sl FROM pbmx WHERE clid = '3'"_s), QStringList({u"9"_s}));
    // Replacing keeps the header id "1".
    EXPECT_EQ(column(u"SELECT DISTINCT pbid FROM pbmx"_s), QStringList({u"1"_s}));

    m_prompt.setAnswers({true});
    EXPECT_TRUE(deleteMixRatio(*m_s, u"1"_s));
    EXPECT_EQ(m_prompt.lastText(), u"确定要删除该配方吗？"_s);
    EXPECT_EQ(column(u"SELECT count(*) FROM pbmx"_s), QStringList({u"0"_s}));
    // Deleting removes both the lines and the header.
    EXPECT_EQ(column(u"SELECT count(*) FROM clpb"_s), QStringList({u"0"_s}));
}

TEST_F(MixRatioTest, CompositeWithStockHereIsRefusedElsewhereAccepted)
{
    stock(u"1"_s, u"-1"_s, 0, 0, 1, 2); // a stock row in another warehouse only
    EXPECT_TRUE(canBeComposite(*m_s, u"1"_s));
    stock(u"1"_s, u"-1"_s, 0, 0, 1, 1); // a stock row here, even at 0
    EXPECT_FALSE(canBeComposite(*m_s, u"1"_s));
    EXPECT_EQ(m_prompt.lastText(), u"该材料有库存记录,不能作为主配材料"_s);
}

} // namespace clgl::test
