#include "catalogue/MaterialPickerQuery.h"
#include "core/catalogue/CatalogueFixture.h"

namespace clgl::test {
using namespace Qt::Literals::StringLiterals;

namespace {
QStringList ids(const std::vector<CategoryNode>& v)
{
    QStringList out;
    for (const auto& c : v)
        out << c.id;
    return out;
}
QStringList ids(const std::vector<PickerRow>& v)
{
    QStringList out;
    for (const auto& r : v)
        out << r.id + (r.mainMaterial ? QStringLiteral("*") : QString());
    return out;
}
} // namespace

class PickerQueryTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // template 1: categories 9 and 10 at the top (numeric order puts 9 first), 11 under 10
        category(QStringLiteral("10"), QStringLiteral("-1"), QStringLiteral("钢材"));
        category(QStringLiteral("9"), QStringLiteral("-1"), QStringLiteral("水泥"));
        category(QStringLiteral("11"), QStringLiteral("10"), QStringLiteral("螺纹钢"));
        category(QStringLiteral("12"), QStringLiteral("-1"), QStringLiteral("其他模板"), 2);
        material(QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("水泥"), QStringLiteral("P.O42.5"));
        material(QStringLiteral("2"), QStringLiteral("9"), QStringLiteral("白水泥"), QStringLiteral("32.5"));
        material(QStringLiteral("3"), QStringLiteral("11"), QStringLiteral("螺纹钢"), QStringLiteral("Φ12"));
        material(QStringLiteral("4"), QStringLiteral("11"), QStringLiteral("混凝土"), QStringLiteral("C30"),
                 QStringLiteral("m3"));
        material(QStringLiteral("5"), QStringLiteral("-2"), QStringLiteral("补充 100%_料"), QString());
        material(QStringLiteral("2"), QStringLiteral("9"), QStringLiteral("别的模板水泥"), QString(),
                 QStringLiteral("t"), 2);
    }
};

TEST_F(PickerQueryTest, CatalogueModeListsTheTemplateInNumericOrder)
{
    EXPECT_EQ(ids(pickerTopCategories(*m_s, PickMode::Catalogue)), QStringList({u"9"_s, u"10"_s}));
    EXPECT_EQ(ids(subCategories(*m_s, QStringLiteral("10"))), QStringList({u"11"_s}));
    EXPECT_EQ(ids(pickerMaterials(*m_s, PickMode::Catalogue, QStringLiteral("9"))), QStringList({u"2"_s, u"10"_s}));
    EXPECT_EQ(ids(pickerMaterials(*m_s, PickMode::Catalogue, QStringLiteral("-2"))), QStringList({u"5"_s}));
}

TEST_F(PickerQueryTest, StockAndIssuedModesListStockedCategoriesOnceAndTheComposites)
{
    stock(QStringLiteral("3"), QStringLiteral("11"), 5, 0);
    stock(QStringLiteral("10"), QStringLiteral("9"), 0, 2);
    stock(QStringLiteral("2"), QStringLiteral("9"), 1, 0);
    stock(QStringLiteral("2"), QStringLiteral("9"), 7, 0, 1, 2); // another warehouse
    ratioHeader(QStringLiteral("1"), QStringLiteral("4"));       // composite 4 in category 11, no stock row

    EXPECT_EQ(ids(pickerTopCategories(*m_s, PickMode::InStock)), QStringList({u"9"_s, u"11"_s}));
    EXPECT_EQ(ids(pickerTopCategories(*m_s, PickMode::Issued)), QStringList({u"9"_s, u"11"_s}));
    EXPECT_EQ(ids(pickerMaterials(*m_s, PickMode::InStock, QStringLiteral("9"))), QStringList({u"2"_s}));
    EXPECT_EQ(ids(pickerMaterials(*m_s, PickMode::Issued, QStringLiteral("9"))), QStringList({u"10"_s}));
    const auto rows = pickerMaterials(*m_s, PickMode::InStock, QStringLiteral("11"));
    EXPECT_EQ(ids(rows), QStringList({u"3"_s, u"4*"_s}));
    EXPECT_DOUBLE_EQ(rows[0].quantity.toDouble(), 5);
    // the catalogue mode shows no composite marks
    EXPECT_EQ(ids(pickerMaterials(*m_s, PickMode::Catalogue, QStringLiteral("11"))), QStringList({u"3"_s, u"4"_s}));
}

TEST_F(PickerQueryTest, NameSearchCoversTheTemplateAndTakesWildcardsLiterally)
{
    EXPECT_EQ(ids(pickerSearch(*m_s, PickMode::Catalogue, QStringLiteral("水泥"))), QStringList({u"2"_s, u"10"_s}));
    EXPECT_EQ(ids(pickerSearch(*m_s, PickMode::Catalogue, QStringLiteral("%_"))), QStringList({u"5"_s}));
    EXPECT_TRUE(pickerSearch(*m_s, PickMode::Catalogue, QStringLiteral("_")).size() == 1);
    EXPECT_TRUE(pickerSearch(*m_s, PickMode::Catalogue, QString()).empty());
    stock(QStringLiteral("10"), QStringLiteral("9"), 3);
    EXPECT_EQ(ids(pickerSearch(*m_s, PickMode::InStock, QStringLiteral("水泥"))), QStringList({u"10"_s}));
}

TEST_F(PickerQueryTest, PickRules)
{
    ratioHeader(QStringLiteral("1"), QStringLiteral("4"));
    const auto composite = pickerMaterials(*m_s, PickMode::Catalogue, QStringLiteral("11"))[1];
    const auto supplement = pickerMaterials(*m_s, PickMode::Catalogue, QStringLiteral("-2"))[0];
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
        m_prompt.clear();
        EXPECT_EQ(pickAllowed(*m_s, PickMode::Catalogue, c.row, c.main, c.caption), c.allowed)
            << c.row.id.toStdString();
        EXPECT_EQ(m_prompt.lastText(), c.message);
    }
    const PickedMaterial p = toPicked(composite);
    EXPECT_EQ(p.name, QStringLiteral("混凝土"));
    EXPECT_EQ(p.unit, QStringLiteral("m3"));
    EXPECT_EQ(p.pid, QStringLiteral("11"));
}

} // namespace clgl::test
