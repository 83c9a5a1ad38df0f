/*
 * Drives catalogue operations through runOperation with JSON requests and checks each reply's "ok"
 * flag, its "result" object and the last entry of "messages". It then reads the tables directly to
 * confirm what was or was not written. A request holds "op" and "args", and optionally "answers",
 * which supplies the replies to confirmation prompts in advance. Within each test, later steps
 * reuse ids and rows created by earlier ones, so the steps must keep their order.
 */
#include "core/catalogue/CatalogueFixture.h"
#include "script/ScriptRunner.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace clgl::test {
using namespace Qt::StringLiterals;

class CatalogueOperationsTest : public CatalogueTest {
protected:
    // QJsonDocument::fromJson yields a null document on malformed text, and its object() is then
    // empty, so a typo in a request shows up as a failed operation rather than a parse error.
    QJsonObject run(const char* json) { return runOperation(*m_s, m_prompt, QJsonDocument::fromJson(json).object()); }
};

TEST_F(CatalogueOperationsTest, CategoriesMaterialsAndFind)
{
    auto r = run(R"({"op":"catalogue.category.add","args":{"name":"钢材"}})");
    ASSERT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    // Category ids come back as strings; the request on the next line passes this "1" as its
    // "category".
    EXPECT_EQ(r.value(u"result"_s).toObject().value(u"id"_s).toString(), u"1"_s);
    r = run(R"({"op":"catalogue.material.add","args":{"category":"1","name":"圆钢","spec":"Φ8","unit":"t","hsxs":2}})");
    ASSERT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    const QString id = r.value(u"result"_s).toObject().value(u"id"_s).toString();
    // The hsxs given in args is echoed back as a number in the result.
    EXPECT_EQ(r.value(u"result"_s).toObject().value(u"hsxs"_s).toDouble(), 2);

    // a duplicate name and spec: refused and nothing written
    r = run(R"({"op":"catalogue.material.add","args":{"category":"1","name":"圆钢","spec":"Φ8","unit":"kg"}})");
    // This is refused even though the unit differs ("kg" against "t"), so only name and spec count
    // toward the duplicate check.
    EXPECT_FALSE(r.value(u"ok"_s).toBool());
    EXPECT_EQ(r.value(u"messages"_s).toArray().last().toString(), u"材料库已经存在名称与规格完全相同的材料"_s);
    EXPECT_EQ(column(u"SELECT count(*) FROM materialx"_s), QStringList({u"1"_s}));

    r = run(R"({"op":"catalogue.material.add","args":{"category":"-2","name":"补"}})");
    EXPECT_FALSE(r.value(u"ok"_s).toBool());

    // Adds a stock row for the new material with kcsl 4 and ccsl 0, so the rename below must reach
    // kc and the delete must meet existing stock.
    m_db->exec(
        u"INSERT INTO kc (clid, clmc, gg, dw, kcsl, ccsl, ssgc, ssck, pid) VALUES (:c, '圆钢', 'Φ8', 't', 4, 0, 1, 1, '1')"_s,
        {{u"c"_s, id}});
    r = run(R"({"op":"catalogue.material.edit","args":{"id":"1","name":"光圆钢"}})");
    ASSERT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    EXPECT_EQ(column(u"SELECT clmc FROM kc"_s), QStringList({u"光圆钢"_s}));

    // Stock mode matches the name fragment against the renamed material and reports kcsl as
    // "quantity".
    r = run(R"({"op":"catalogue.material.find","args":{"mode":"stock","name":"钢"}})");
    ASSERT_EQ(r.value(u"result"_s).toArray().size(), 1);
    EXPECT_EQ(r.value(u"result"_s).toArray()[0].toObject().value(u"quantity"_s).toDouble(), 4);
    // Issued mode finds nothing because the stock row's ccsl is 0.
    r = run(R"({"op":"catalogue.material.find","args":{"mode":"issued","category":"1"}})");
    EXPECT_TRUE(r.value(u"result"_s).toArray().isEmpty());

    // Both confirmations are answered Yes up front, so the refusal comes from the stock check, not
    // from a declined prompt.
    r = run(R"({"op":"catalogue.material.delete","args":{"id":"1"},"answers":[true,true]})");
    EXPECT_FALSE(r.value(u"ok"_s).toBool()); // stock 4
    EXPECT_EQ(r.value(u"messages"_s).toArray().last().toString(), u"该材料在工程项目仓库中拥有库存,不能删除"_s);
}

TEST_F(CatalogueOperationsTest, ClassesAndMixRatios)
{
    auto r = run(R"({"op":"catalogue.class.add","args":{"name":"油漆类"}})");
    ASSERT_TRUE(r.value(u"ok"_s).toBool());
    // Class ids are read as integers, unlike category ids, so the rename request is built as a
    // QJsonObject to pass the id as a number.
    const int cls = r.value(u"result"_s).toObject().value(u"id"_s).toInt();
    r = runOperation(*m_s, m_prompt,
                     QJsonObject{{u"op"_s, u"catalogue.class.rename"_s},
                                 {u"args"_s, QJsonObject{{u"id"_s, cls}, {u"name"_s, u"涂料类"_s}}}});
    EXPECT_TRUE(r.value(u"ok"_s).toBool());

    // The fixture's material() takes id, category, name, then optional spec and unit; material 4
    // sits under category "-2".
    material(u"1"_s, u"-1"_s, u"混凝土"_s, u"C30"_s, u"m3"_s);
    material(u"2"_s, u"-1"_s, u"水泥"_s);
    material(u"3"_s, u"-1"_s, u"砂"_s);
    material(u"4"_s, u"-2"_s, u"补充"_s);
    // A single component from category "-2" makes the whole save fail.
    r = run(
        R"({"op":"catalogue.mixratio.save","args":{"clid":"1","lines":[{"clid":"2","sl":0.4},{"clid":"4","sl":1}]}})");
    EXPECT_FALSE(r.value(u"ok"_s).toBool());
    EXPECT_EQ(r.value(u"messages"_s).toArray().last().toString(), u"本项材料为补充材料,不能作为主配材料"_s);
    // Component "2" appears twice, with 0.4 and 1; the list below shows the saved recipe holds one
    // line per distinct component.
    r = run(
        R"({"op":"catalogue.mixratio.save","args":{"clid":"1","lines":[{"clid":"2","sl":0.4},{"clid":"2","sl":1},{"clid":"3","sl":0.6}]}})");
    ASSERT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    r = run(R"({"op":"catalogue.mixratio.list","args":{}})");
    ASSERT_EQ(r.value(u"result"_s).toArray().size(), 1);
    EXPECT_EQ(r.value(u"result"_s).toArray()[0].toObject().value(u"lines"_s).toArray().size(),
              2); // one line per component
    // One Yes answers the delete confirmation, and the recipe's pbmx lines go with it.
    r = run(R"({"op":"catalogue.mixratio.delete","args":{"id":"1"},"answers":[true]})");
    EXPECT_TRUE(r.value(u"ok"_s).toBool());
    EXPECT_EQ(column(u"SELECT count(*) FROM pbmx"_s), QStringList({u"0"_s}));
}

} // namespace clgl::test
