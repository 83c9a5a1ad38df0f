/*
 * Tests MaterialPicker against a small catalogue: one category under another, three materials in
 * them and one supplementary material. Picks are made in two ways. With a caller set, each pick
 * calls it and the picker keeps nothing. Through the static pickOne, which uses the shared
 * instance and an exec hook standing in for the modal run, the pick is returned. The mode passed
 * to reload decides the tree's root and whether the quantity column shows.
 */
#include "ui/widgets/MaterialPicker.h"
#include "core/catalogue/CatalogueFixture.h"
#include "ui/widgets/PickerModel.h"

#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace clgl::test {
using namespace Qt::StringLiterals;

class MaterialPickerTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        category(u"1"_s, u"-1"_s, u"钢材"_s);
        category(u"2"_s, u"1"_s, u"螺纹钢"_s);
        // Material 1 carries the price 4200 that later checks read back.
        material(u"1"_s, u"1"_s, u"圆钢"_s, u"Φ8"_s, u"t"_s, 1, 4200);
        material(u"2"_s, u"2"_s, u"螺纹钢"_s, u"Φ12"_s);
        material(u"3"_s, u"2"_s, u"螺纹钢"_s, u"Φ14"_s);
        material(u"4"_s, u"-2"_s, u"补充件"_s);
    }
    void TearDown() override
    {
        MaterialPicker::setExecHook({});
        CatalogueTest::TearDown();
    }
};

TEST_F(MaterialPickerTest, MultiPickCallsAfterselForEachPickAndStaysOpen)
{
    MaterialPicker p(*m_s);
    p.reload({PickMode::Catalogue, false, false, u"材料入库"_s});
    ASSERT_EQ(p.tree()->topLevelItemCount(), 2);
    EXPECT_EQ(p.tree()->topLevelItem(0)->text(0), u"所有材料"_s);
    EXPECT_EQ(p.tree()->topLevelItem(1)->text(0), u"补充材料"_s);
    EXPECT_TRUE(p.grid()->isColumnHidden(PickerModel::Quantity));

    QStringList got;
    // Each pick is reported to the caller as id:name:spec.
    p.setCaller([&](const PickedMaterial& m) { got << m.id + u':' + m.name + u':' + m.spec; });
    ASSERT_TRUE(p.openCategoryById(u"1"_s));
    EXPECT_EQ(p.tree()->topLevelItem(0)->child(0)->childCount(), 1); // sub-category loaded on click
    ASSERT_TRUE(p.openCategoryById(u"2"_s));
    ASSERT_EQ(p.model()->rowCount(), 2);
    // Picking the same row twice calls the caller twice; the picker itself holds no pick, with its
    // pid left at "0".
    p.pickRow(1);
    p.pickRow(1);
    EXPECT_EQ(got, QStringList({u"3:螺纹钢:Φ14"_s, u"3:螺纹钢:Φ14"_s}));
    EXPECT_EQ(p.statusText(), u"已选材料: 螺纹钢  规格:Φ14"_s);
    EXPECT_TRUE(p.picked().name.isEmpty());
    EXPECT_EQ(p.picked().pid, u"0"_s);
}

TEST_F(MaterialPickerTest, EnterOnARowPicksItAndPricesShowAsMoney)
{
    MaterialPicker p(*m_s);
    p.reload({PickMode::Catalogue, false, false, u"材料入库"_s});
    QStringList got;
    p.setCaller([&](const PickedMaterial& m) { got << m.id; });
    // The search leaves only 圆钢; its price shows with two decimals, right aligned.
    p.search(u"圆"_s);
    ASSERT_EQ(p.model()->rowCount(), 1);
    const QModelIndex price = p.model()->index(0, PickerModel::Price);
    EXPECT_EQ(price.data().toString(), u"4200.00"_s);
    EXPECT_EQ(Qt::Alignment(price.data(Qt::TextAlignmentRole).toInt()), Qt::AlignRight | Qt::AlignVCenter);

    // The picker must be shown and the grid focused for the key clicks to reach it; Return and
    // Enter each pick the row.
    p.show();
    p.grid()->setFocus();
    p.grid()->setCurrentIndex(p.model()->index(0, PickerModel::Name));
    QTest::keyClick(p.grid(), Qt::Key_Return);
    QTest::keyClick(p.grid(), Qt::Key_Enter);
    EXPECT_EQ(got, QStringList({u"1"_s, u"1"_s}));
}

TEST_F(MaterialPickerTest, SinglePickHandsBackThroughTheSharedInstance)
{
    MaterialPicker::setExecHook([](MaterialPicker& p) {
        p.search(u"圆"_s);
        p.pickRow(0);
    });
    // pickOne returns the stored price text, 4200, not the grid's 4200.00, and the material's
    // category as pid.
    const PickedMaterial m = MaterialPicker::pickOne(*m_s, PickMode::Catalogue);
    EXPECT_EQ(m.id, u"1"_s);
    EXPECT_EQ(m.price, u"4200"_s);
    EXPECT_EQ(m.pid, u"1"_s);

    // cancelled: nothing picked; the next use starts empty
    MaterialPicker::setExecHook([](MaterialPicker& p) { p.reject(); });
    // A rejected run returns an empty pick, and shared gives the same instance each time.
    EXPECT_TRUE(MaterialPicker::pickOne(*m_s, PickMode::Catalogue).isEmpty());
    EXPECT_EQ(&MaterialPicker::shared(*m_s), &MaterialPicker::shared(*m_s));
}

TEST_F(MaterialPickerTest, MainMaterialFlagRefusesSupplementaryMaterialsAndStockModeMarksComposites)
{
    MaterialPicker::setExecHook([](MaterialPicker& p) {
        p.openCategoryById(u"-2"_s);
        p.pickRow(0);
    });
    // The last argument asks for a main material, which refuses the supplementary material with a
    // prompt.
    EXPECT_TRUE(MaterialPicker::pickOne(*m_s, PickMode::Catalogue, {}, true).isEmpty());
    EXPECT_EQ(m_prompt.lastText(), u"本项材料为补充材料,不能作为主配材料"_s);

    // With a stock row of 8 for material 2 and the ratio header added, InStock mode lists one
    // stock category whose second row shows the composite mark in place of a quantity.
    stock(u"2"_s, u"2"_s, 8);
    ratioHeader(u"1"_s, u"3"_s);
    MaterialPicker p(*m_s);
    p.reload({PickMode::InStock, true, false, {}});
    EXPECT_EQ(p.tree()->topLevelItem(0)->text(0), u"库存材料列表"_s);
    ASSERT_EQ(p.tree()->topLevelItem(0)->childCount(), 1);
    EXPECT_FALSE(p.grid()->isColumnHidden(PickerModel::Quantity));
    ASSERT_TRUE(p.openCategoryById(u"2"_s));
    ASSERT_EQ(p.model()->rowCount(), 2);
    EXPECT_EQ(p.model()->headerData(PickerModel::Quantity, Qt::Horizontal).toString(), u"库存数量"_s);
    EXPECT_EQ(p.model()->index(0, PickerModel::Quantity).data().toString(), u"8"_s);
    EXPECT_EQ(p.model()->index(1, PickerModel::Quantity).data().toString(), u"配比主材"_s);
}

} // namespace clgl::test
