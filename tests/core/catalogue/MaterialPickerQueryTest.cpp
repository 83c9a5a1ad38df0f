/*
 * Tests the queries behind a material picker: top categories, subcategories, a category's
 * materials and a name search. PickMode chooses the source: Catalogue lists the template's
 * entries, while InStock and Issued list materials through stock rows. The tests also cover
 * pickAllowed, which decides whether a row may be picked in a given context, and toPicked, which
 * converts a row. The fixture fills template 1 and adds template 2 rows that must never show. The
 * ids helpers flatten results into ordered id lists, so each expectation checks order as well as
 * membership.
 */
#include "catalogue/MaterialPickerQuery.h"
#include "core/catalogue/CatalogueFixture.h"

namespace clgl::test {
using namespace Qt::StringLiterals;

namespace {
QStringList ids(const std::vector<CategoryNode>& v)
{
    QStringList out;
    for (const auto& c : v)
        out << c.id;
    return out;
}
// A trailing "*" marks rows flagged mainMaterial, so {"3", "4*"} means material 4 is a mix-ratio
// composite.
QStringList ids(const std::vector<PickerRow>& v)
{
    QStringList out;
    for (const auto& r : v)
        out << r.id + (r.mainMaterial ? u"*"_s : QString());
    return out;
}
} // namespace

class PickerQueryTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // template 1: categories 9 and 10 at the top (numeric order puts 9 first), 11 under 10
        category(u"10"_s, u"-1"_s, u"钢材"_s);
        category(u"9"_s, u"-1"_s, u"水泥"_s);
        category(u"11"_s, u"10"_s, u"螺纹钢"_s);
        // The last argument puts category 12 and the second material "2" in template 2; both must
        // be absent from every template 1 result below.
        category(u"12"_s, u"-1"_s, u"其他模板"_s, 2);
        material(u"10"_s, u"9"_s, u"水泥"_s, u"P.O42.5"_s);
        material(u"2"_s, u"9"_s, u"白水泥"_s, u"32.5"_s);
        material(u"3"_s, u"11"_s, u"螺纹钢"_s, u"Φ12"_s);
        material(u"4"_s, u"11"_s, u"混凝土"_s, u"C30"_s, u"m3"_s);
        // The name holds literal "%" and "_", which the search tests use to show that LIKE
        // wildcards are escaped.
        material(u"5"_s, u"-2"_s, u"补充 100%_料"_s, QString());
        material(u"2"_s, u"9"_s, u"别的模板水泥"_s, QString(), u"t"_s, 2);
    }
};

TEST_F(PickerQueryTest, CatalogueModeListsTheTemplateInNumericOrder)
{
    EXPECT_EQ(ids(pickerTopCategories(*m_s, PickMode::Catalogue)), QStringList({u"9"_s, u"10"_s}));
    EXPECT_EQ(ids(subCategories(*m_s, u"10"_s)), QStringList({u"11"_s}));
    // Material "2" comes before "10" by numeric order, and template 2's material "2" does not add
    // a second row.
    EXPECT_EQ(ids(pickerMaterials(*m_s, PickMode::Catalogue, u"9"_s)), QStringList({u"2"_s, u"10"_s}));
    EXPECT_EQ(ids(pickerMaterials(*m_s, PickMode::Catalogue, u"-2"_s)), QStringList({u"5"_s}));
}

TEST_F(PickerQueryTest, StockAndIssuedModesListStockedCategoriesOnceAndTheComposites)
{
    // Here the third argument is the in-stock quantity and the fourth the issued quantity:
    // material 10 shows only in Issued mode, material 2 only in InStock mode.
    stock(u"3"_s, u"11"_s, 5, 0);
    stock(u"10"_s, u"9"_s, 0, 2);
    stock(u"2"_s, u"9"_s, 1, 0);
    stock(u"2"_s, u"9"_s, 7, 0, 1, 2); // another warehouse
    ratioHeader(u"1"_s, u"4"_s);       // composite 4 in category 11, no stock row

    // Category 11 is listed directly, not its parent 10. Category 9 appears once although material
    // 2 has two stock rows.
    EXPECT_EQ(ids(pickerTopCategories(*m_s, PickMode::InStock)), QStringList({u"9"_s, u"11"_s}));
    EXPECT_EQ(ids(pickerTopCategories(*m_s, PickMode::Issued)), QStringList({u"9"_s, u"11"_s}));
    EXPECT_EQ(ids(pickerMaterials(*m_s, PickMode::InStock, u"9"_s)), QStringList({u"2"_s}));
    EXPECT_EQ(ids(pickerMaterials(*m_s, PickMode::Issued, u"9"_s)), QStringList({u"10"_s}));
    const auto rows = pickerMaterials(*m_s, PickMode::InStock, u"11"_s);
    // Composite 4 is listed in its category with no stock row of its own.
    EXPECT_EQ(ids(rows), QStringList({u"3"_s, u"4*"_s}));
    EXPECT_DOUBLE_EQ(rows[0].quantity.toDouble(), 5);
    // the catalogue mode shows no composite marks
    EXPECT_EQ(ids(pickerMaterials(*m_s, PickMode::Catalogue, u"11"_s)), QStringList({u"3"_s, u"4"_s}));
}

TEST_F(PickerQueryTest, NameSearchCoversTheTemplateAndTakesWildcardsLiterally)
{
    // Only template 1 matches: "别的模板水泥" also contains the term but belongs to template 2.
    EXPECT_EQ(ids(pickerSearch(*m_s, PickMode::Catalogue, u"水泥"_s)), QStringList({u"2"_s, u"10"_s}));
    EXPECT_EQ(ids(pickerSearch(*m_s, PickMode::Catalogue, u"%_"_s)), QStringList({u"5"_s}));
    // A lone "_" matches one name literally instead of every one-character position.
    EXPECT_TRUE(pickerSearch(*m_s, PickMode::Catalogue, u"_"_s).size() == 1);
    // An empty term returns nothing, not the whole catalogue.
    EXPECT_TRUE(pickerSearch(*m_s, PickMode::Catalogue, QString()).empty());
    stock(u"10"_s, u"9"_s, 3);
    EXPECT_EQ(ids(pickerSearch(*m_s, PickMode::InStock, u"水泥"_s)), QStringList({u"10"_s}));
}

TEST_F(PickerQueryTest, PickRules)
{
    ratioHeader(u"1"_s, u"4"_s);
    // Index 1 of category 11 is material 4, because material 3 sorts before it.
    const auto composite = pickerMaterials(*m_s, PickMode::Catalogue, u"11"_s)[1];
    const auto supplement = pickerMaterials(*m_s, PickMode::Catalogue, u"-2"_s)[0];
    // row is what is picked, main says it is picked as a mix ratio's main material, caption names
    // the calling document, and message is the expected prompt, empty when none is shown.
    struct Case {
        PickerRow row;
        bool main;
        QString caption;
        bool allowed;
        QString message;
    } cases[] = {
        {composite, false, kReceiptCaption, false, u"本项材料属于配比材料中的主材,不能作为入库材料,请查实"_s},
        {composite, false, u"材料入库单"_s, true, {}},
        {composite, false, u"领料出库"_s, true, {}},
        {supplement, true, {}, false, u"本项材料为补充材料,不能作为主配材料"_s},
        {supplement, false, kReceiptCaption, true, {}},
        {PickerRow{}, false, {}, false, {}},
    };
    for (const Case& c : cases) {
        // Cleared so lastText reflects only this call.
        m_prompt.clear();
        EXPECT_EQ(pickAllowed(*m_s, PickMode::Catalogue, c.row, c.main, c.caption), c.allowed)
            << c.row.id.toStdString();
        EXPECT_EQ(m_prompt.lastText(), c.message);
    }
    // toPicked carries over name and unit and puts the row's category id in pid.
    const PickedMaterial p = toPicked(composite);
    EXPECT_EQ(p.name, u"混凝土"_s);
    EXPECT_EQ(p.unit, u"m3"_s);
    EXPECT_EQ(p.pid, u"11"_s);
}

} // namespace clgl::test
