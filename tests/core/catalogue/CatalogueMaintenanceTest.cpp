/*
 * Tests of the catalogue services: the category tree, material rows edited cell by cell, material
 * deletion, and classes. Each case calls a service with the session m_s and checks both its result
 * and the last text shown through m_prompt. m_prompt also supplies queued yes or no answers to
 * confirmation questions. State is built with the CatalogueTest helpers or plain SQL, and results
 * are read back with column().
 */
#include "catalogue/CategoryService.h"
#include "catalogue/ClassService.h"
#include "catalogue/MaterialService.h"
#include "core/catalogue/CatalogueFixture.h"

namespace clgl::test {
using namespace Qt::StringLiterals;

using CategoryTest = CatalogueTest;

TEST_F(CategoryTest, IdsStartAtOneThenFollowTheLargestOverAllTemplatesNumerically)
{
    // With no category yet, the first id is 1.
    EXPECT_EQ(nextCategoryId(*m_db), u"1"_s);
    auto first = addCategory(*m_s, u"-1"_s, u"钢材"_s);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, u"1"_s);
    category(u"9"_s, u"-1"_s, u"别的模板"_s, 2);
    // Ids are compared as numbers over every template: category 9 of template 2 makes the next id
    // 10, and after 10 exists the next is 11, where a text comparison would find 9 the largest.
    EXPECT_EQ(nextCategoryId(*m_db), u"10"_s);
    category(u"10"_s, u"-1"_s, u"别的模板2"_s, 2);
    const auto id = addCategory(*m_s, u"1"_s, u"螺纹钢"_s);
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, u"11"_s); // "10" compared as a number, not before "9"
    EXPECT_EQ(column(u"SELECT pid FROM material WHERE id = '11'"_s), QStringList({u"1"_s}));
}

TEST_F(CategoryTest, DepthEightTakesMaterialsButNoSubCategory)
{
    QString parent = u"-1"_s;
    // Each pass nests one level under the last, from the root -1 down to depth 8.
    for (int level = 1; level <= 8; ++level) {
        ASSERT_TRUE(canAddCategory(*m_s, parent)) << level;
        parent = *addCategory(*m_s, parent, u"层%1"_s.arg(level));
    }
    EXPECT_EQ(categoryDepth(*m_s, parent), 8);
    m_prompt.clear();
    EXPECT_FALSE(canAddCategory(*m_s, parent));
    EXPECT_FALSE(addCategory(*m_s, parent, u"第九层"_s));
    EXPECT_EQ(m_prompt.lastText(), u"已达最大层数限制,不能添加."_s);
    EXPECT_TRUE(canAddMaterial(*m_s, parent));
    // The fields are id, parent, field, old text, new text, name and spec; an empty id with the
    // name field creates a new material under the depth-8 category.
    const auto r = editMaterialCell(*m_s, {{}, parent, u"name"_s, {}, u"深层材料"_s, u"深层材料"_s, {}});
    EXPECT_TRUE(r.written);
    EXPECT_EQ(column(u"SELECT pid FROM materialx WHERE name = '深层材料'"_s), QStringList({parent}));
}

TEST_F(CategoryTest, SelectionAndNameRules)
{
    struct Case {
        std::function<bool()> run;
        QString message;
    };
    category(u"1"_s, u"-1"_s, u"钢材"_s);
    category(u"2"_s, u"1"_s, u"型钢"_s);
    category(u"3"_s, u"-1"_s, u"水泥"_s);
    material(u"1"_s, u"3"_s, u"水泥"_s);
    // Every case must return false and leave exactly the given text; deleting the root -1 fails
    // with no text at all. Adding checks only siblings, so 型钢 is refused under 1, while renaming
    // checks the whole tree, so category 3 cannot take 型钢.
    const std::vector<Case> cases = {
        {[&] { return canAddCategory(*m_s, {}); }, u"请先选择要添加类别的层"_s},
        {[&] { return canAddCategory(*m_s, u"-2"_s); }, u"已达最大层数限制,不能添加."_s},
        {[&] { return canAddMaterial(*m_s, u"-2"_s); }, u"补充材料分类只能修改已补充的材料属性,不能进行添加"_s},
        {[&] { return canAddMaterial(*m_s, {}); }, u"请先选择要添加材料的材料类别"_s},
        {[&] { return canRenameCategory(*m_s, {}); }, u"请先选择要修改的类别名称"_s},
        {[&] { return addCategory(*m_s, u"1"_s, u"  "_s).has_value(); }, u"请输入材料类别名称"_s},
        {[&] { return addCategory(*m_s, u"1"_s, u"型钢"_s).has_value(); }, u"该类别下已经存在了完全相同的名称"_s},
        {[&] { return renameCategory(*m_s, u"3"_s, u"型钢"_s); }, u"已经存在了名称完全相同的类别"_s},
        {[&] { return deleteCategory(*m_s, {}); }, u"请先选择要删除的类别名称"_s},
        {[&] { return deleteCategory(*m_s, u"1"_s); }, u"该类别拥有下级分类或材料,不能删除!"_s},
        {[&] { return deleteCategory(*m_s, u"3"_s); }, u"该类别拥有下级分类或材料,不能删除!"_s},
        {[&] { return deleteCategory(*m_s, u"-1"_s); }, QString()},
    };
    for (const Case& c : cases) {
        m_prompt.clear();
        EXPECT_FALSE(c.run()) << c.message.toStdString();
        EXPECT_EQ(m_prompt.lastText(), c.message);
    }
    // a name used elsewhere in the tree but not among the new siblings is accepted
    EXPECT_TRUE(addCategory(*m_s, u"3"_s, u"型钢"_s));
    EXPECT_TRUE(renameCategory(*m_s, u"2"_s, u"工字钢"_s));
    // The deletion asks for confirmation: a no leaves category 2 in place, and a yes removes it.
    m_prompt.setAnswers({false});
    EXPECT_FALSE(deleteCategory(*m_s, u"2"_s));
    m_prompt.setAnswers({true});
    EXPECT_TRUE(deleteCategory(*m_s, u"2"_s));
    EXPECT_EQ(m_prompt.lastText(), u"确定要删除这个材料类别吗?"_s);
    EXPECT_TRUE(column(u"SELECT id FROM material WHERE id = '2'"_s).isEmpty());
}

TEST_F(CategoryTest, ChangesNeedTheRight)
{
    m_s->qslb = 7; // an account type without rights on the catalogue
    EXPECT_FALSE(addCategory(*m_s, u"-1"_s, u"钢材"_s));
    EXPECT_EQ(m_prompt.lastText(), u"对不起!您没有这个操作权限"_s);
    EXPECT_FALSE(editMaterialCell(*m_s, {{}, u"-1"_s, u"name"_s, {}, u"x"_s, u"x"_s, {}}).written);
    // Both refusals leave both tables empty.
    EXPECT_EQ(column(u"SELECT count(*) FROM material"_s), QStringList({u"0"_s}));
    EXPECT_EQ(column(u"SELECT count(*) FROM materialx"_s), QStringList({u"0"_s}));
}

class MaterialEditTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        category(u"1"_s, u"-1"_s, u"钢材"_s);
        material(u"7"_s, u"1"_s, u"圆钢"_s, u"Φ8"_s);
        material(u"8"_s, u"1"_s, u"方钢"_s, QString());
    }
    MaterialCellResult edit(const QString& id, const QString& field, const QString& oldText, const QString& text,
                            const QString& name, const QString& spec)
    {
        // Every edit is made in category 1; name and spec are the row's values with the edit
        // applied.
        return editMaterialCell(*m_s, {id, u"1"_s, field, oldText, text, name, spec});
    }
    void copyRow(const QString& table, const QString& nameCol, const QString& specCol, const QString& unitCol, int ssgc,
                 const QString& clid)
    {
        // clpb rows need their own id
        const bool header = table == u"clpb"_s;
        // For clpb the ssgc value also fills id, so the rows for projects 1, 2 and 3 get ids 1, 2
        // and 3; other tables take no id. Every copy starts with old as its name, spec and unit.
        m_db->exec(
            u"INSERT INTO %1 (%5clid, %2, %3, %4, ssgc, ssck) VALUES (%6:c, 'old', 'old', 'old', :g, 1)"_s.arg(
                table, nameCol, specCol, unitCol, header ? u"id, "_s : QString(), header ? u":g, "_s : QString()),
            {{u"c"_s, clid}, {u"g"_s, ssgc}});
    }
};

TEST_F(MaterialEditTest, NewRowIsCreatedByItsNameAndGetsAnId)
{
    // A spec cannot start a new row: without a name nothing is written.
    auto r = edit({}, u"spec"_s, {}, u"Φ10"_s, {}, u"Φ10"_s);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(m_prompt.lastText(), u"材料名称不能为空"_s);
    r = edit({}, u"name"_s, {}, u" 螺纹钢 "_s, u" 螺纹钢 "_s, {});
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.id, u"9"_s); // template 1 continues after the largest numeric id
    EXPECT_EQ(r.value, u"螺纹钢"_s);
    // A class choice in the form id:name stores only the id, 2.
    r = edit(r.id, u"flbh"_s, {}, u"2:钢材类"_s, u"螺纹钢"_s, {});
    EXPECT_EQ(r.value, u"2"_s);
    r = edit(r.id, u"hsxs"_s, {}, u"0.5"_s, u"螺纹钢"_s, {});
    EXPECT_TRUE(r.written);
    const auto m = materialById(*m_s, u"9"_s);
    EXPECT_EQ(m.pid, u"1"_s);
    EXPECT_EQ(m.flbh.toInt(), 2);
    EXPECT_DOUBLE_EQ(m.hsxs.toDouble(), 0.5);
    // unchanged text writes nothing
    EXPECT_FALSE(edit(u"9"_s, u"name"_s, u"螺纹钢"_s, u"螺纹钢"_s, u"螺纹钢"_s, {}).written);
}

TEST_F(MaterialEditTest, DuplicateNameAndSpecificationNeedsBoth)
{
    // equal name while its spec is empty: accepted
    EXPECT_TRUE(edit(u"8"_s, u"name"_s, u"方钢"_s, u"圆钢"_s, u"圆钢"_s, {}).written);
    // now with the same spec as the other material: refused
    m_prompt.clear();
    EXPECT_FALSE(edit(u"8"_s, u"spec"_s, {}, u"Φ8"_s, u"圆钢"_s, u"Φ8"_s).written);
    EXPECT_EQ(m_prompt.lastText(), u"材料库已经存在名称与规格完全相同的材料"_s);
    // The refused spec leaves the stored one empty.
    EXPECT_EQ(column(u"SELECT spec FROM materialx WHERE id = '8'"_s), QStringList({QString()}));
}

TEST_F(MaterialEditTest, RenameReachesTheCopiesOfTheTemplatesProjectsOnly)
{
    // project 2 uses template 2, which also has a material "7"; project 3 uses template 1
    addProject(2, 2);
    addProject(3, 1);
    material(u"7"_s, u"1"_s, u"别的材料"_s, u"x"_s, u"m"_s, 2);
    // Each copy table gets a row for material 7 in projects 1, 2 and 3.
    for (const CopyColumns& t : materialCopyTables()) {
        for (int g : {1, 2, 3})
            copyRow(t.table, t.name, t.spec, t.unit, g, u"7"_s);
    }
    ASSERT_TRUE(edit(u"7"_s, u"name"_s, u"圆钢"_s, u"光圆钢"_s, u"光圆钢"_s, u"Φ8"_s).written);
    ASSERT_TRUE(edit(u"7"_s, u"spec"_s, u"Φ8"_s, u"Φ6.5"_s, u"光圆钢"_s, u"Φ6.5"_s).written);
    ASSERT_TRUE(edit(u"7"_s, u"unit"_s, u"t"_s, u"kg"_s, u"光圆钢"_s, u"Φ6.5"_s).written);
    // Projects 1 and 3 use template 1 and take the new name, spec and unit. Project 2 uses
    // template 2 and keeps old/old/old, and the material 7 of template 2 keeps its own name.
    for (const CopyColumns& t : materialCopyTables()) {
        const QString sql =
            u"SELECT %1 || '/' || %2 || '/' || %3 FROM %4 WHERE ssgc = :g"_s.arg(t.name, t.spec, t.unit, t.table);
        EXPECT_EQ(column(sql, {{u"g"_s, 1}}), QStringList({u"光圆钢/Φ6.5/kg"_s})) << t.table.toStdString();
        EXPECT_EQ(column(sql, {{u"g"_s, 3}}), QStringList({u"光圆钢/Φ6.5/kg"_s})) << t.table.toStdString();
        EXPECT_EQ(column(sql, {{u"g"_s, 2}}), QStringList({u"old/old/old"_s})) << t.table.toStdString();
    }
    EXPECT_EQ(column(u"SELECT name FROM materialx WHERE id = '7' AND mbid = 2"_s), QStringList({u"别的材料"_s}));
}

TEST_F(MaterialEditTest, DeleteChecksStockAsksTwiceAndRemovesTheRowsOfThisWarehouse)
{
    // An empty id is an unsaved row, removed without any stock check or question.
    EXPECT_EQ(deleteMaterial(*m_s, {}, u"x"_s), MaterialDeletion::RowOnly);
    // Stock of 2 in project 5 refuses the deletion, although the session is on project 1.
    stock(u"7"_s, u"1"_s, 2, 0, 5, 1);
    EXPECT_EQ(deleteMaterial(*m_s, u"7"_s, u"圆钢"_s), MaterialDeletion::Refused);
    EXPECT_EQ(m_prompt.lastText(), u"该材料在工程项目仓库中拥有库存,不能删除"_s);
    m_db->exec(u"UPDATE kc SET kcsl = 0"_s);
    // Zero stock no longer blocks; the ratio, ratio line and receipt rows below are what the
    // deletion must remove or keep.
    stock(u"7"_s, u"1"_s, 0, 0, 1, 1);
    ratioHeader(u"4"_s, u"7"_s);
    m_db->exec(u"INSERT INTO pbmx (pbid, clid, clmc, sl, ssgc, ssck) VALUES ('4', '8', '方钢', 1, 1, 1)"_s);
    m_db->exec(u"INSERT INTO materin (code, clid, name, ssgc, ssck) VALUES ('A', '7', '圆钢', 1, 1), "
               "('B', '7', '圆钢', 1, 2)"_s);

    // A no to either of the two questions refuses the deletion and keeps the material.
    for (auto answers : {std::pair{false, false}, std::pair{true, false}}) {
        m_prompt.clear();
        m_prompt.setAnswers({answers.first, answers.second});
        EXPECT_EQ(deleteMaterial(*m_s, u"7"_s, u"圆钢"_s), MaterialDeletion::Refused);
        EXPECT_EQ(column(u"SELECT count(*) FROM materialx WHERE id = '7'"_s), QStringList({u"1"_s}));
    }
    m_prompt.clear();
    m_prompt.setAnswers({true, true});
    EXPECT_EQ(deleteMaterial(*m_s, u"7"_s, u"圆钢"_s), MaterialDeletion::Deleted);
    EXPECT_EQ(m_prompt.texts(), QStringList({u"删除该材料的同时,其他项目所有与本材料有关的所有记录将一并删除,确定吗?"_s,
                                             u"即将删除关于该材料的所有记录,确定吗?"_s}));
    EXPECT_EQ(column(u"SELECT count(*) FROM materialx WHERE id = '7'"_s), QStringList({u"0"_s}));
    // Only rows of this project and warehouse go: materin keeps B from warehouse 2, and kc keeps
    // the project 5 row. Ratio header 4 of material 7 goes with its line, even though that line
    // names material 8.
    EXPECT_EQ(column(u"SELECT code FROM materin"_s), QStringList({u"B"_s}));
    EXPECT_EQ(column(u"SELECT ssgc FROM kc"_s), QStringList({u"5"_s}));
    EXPECT_EQ(column(u"SELECT count(*) FROM clpb"_s), QStringList({u"0"_s}));
    EXPECT_EQ(column(u"SELECT count(*) FROM pbmx"_s), QStringList({u"0"_s}));
}

using ClassTest = CatalogueTest;

TEST_F(ClassTest, NamesSteelClassAndDeletion)
{
    // Classes 2 and 3 belong to template 1 and class 4 to template 2; the material is put in class
    // 3.
    m_db->exec(u"INSERT INTO stfl (id, mc, mbid) VALUES (2, '钢材类', 1), (3, '水泥类', 1), (4, '木材类', 2)"_s);
    material(u"1"_s, u"-1"_s, u"水泥"_s);
    m_db->exec(u"UPDATE materialx SET flbh = 3"_s);
    // Only the current template's classes are offered, each as id:name.
    EXPECT_EQ(classChoices(*m_s), QStringList({u"2:钢材类"_s, u"3:水泥类"_s}));

    // A new class may not reuse a name from any template, here 木材类 from template 2, and class 2
    // can be neither renamed nor deleted.
    struct Case {
        std::function<bool()> run;
        QString message;
    } cases[] = {
        {[&] { return saveClass(*m_s, std::nullopt, u" "_s).has_value(); }, u"请输入分类名称"_s},
        {[&] { return saveClass(*m_s, std::nullopt, u"木材类"_s).has_value(); }, u"该分类名称已存在"_s},
        {[&] { return canRenameClass(*m_s, 2); }, u"该类别为系统类别,不能修改!"_s},
        {[&] { return saveClass(*m_s, 2, u"钢"_s).has_value(); }, u"该类别为系统类别,不能修改!"_s},
        {[&] { return deleteClass(*m_s, 2); }, u"该类别为系统类别,不能删除!"_s},
    };
    for (const Case& c : cases) {
        m_prompt.clear();
        EXPECT_FALSE(c.run()) << c.message.toStdString();
        EXPECT_EQ(m_prompt.lastText(), c.message);
    }
    // an existing class takes any name, even one used elsewhere
    EXPECT_EQ(saveClass(*m_s, 3, u"木材类"_s), std::optional<int>(3));
    // A new class takes the next id over all templates: 4 + 1 = 5.
    EXPECT_EQ(saveClass(*m_s, std::nullopt, u"油漆类"_s), std::optional<int>(5));
    m_prompt.setAnswers({true});
    EXPECT_TRUE(deleteClass(*m_s, 3));
    // The question names the class by its new name, and deleting the class clears flbh on the
    // material that was in it.
    EXPECT_EQ(m_prompt.lastText(), u"是否删除分类[木材类]吗?"_s);
    EXPECT_EQ(column(u"SELECT count(*) FROM materialx WHERE flbh IS NULL"_s), QStringList({u"1"_s}));
    EXPECT_EQ(column(u"SELECT count(*) FROM stfl WHERE id = 3"_s), QStringList({u"0"_s}));
}

} // namespace clgl::test
