/*
 * Tests EditorGrid alone, on a four-column layout with one column of each entry kind. The tests
 * check row numbering, alternate shading, column sums and empty-line checks as lines are inserted
 * and removed, the TableData export, and the pickRequested signal.
 */
#include "ui/widgets/EditorGrid.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace clgl::test {

namespace {
std::vector<GridColumn> columns()
{
    // Each entry kind appears once: Picker asks for a pick, Digits holds numbers, Computed cells
    // are read-only, and Hidden is not shown or exported.
    return {{u"材料名称"_s, u"name"_s, EntryKind::Picker},
            {u"数量"_s, u"sl"_s, EntryKind::Digits},
            {u"金额"_s, u"je"_s, EntryKind::Computed},
            {u"id"_s, u"clid"_s, EntryKind::Hidden}};
}
} // namespace

TEST(EditorGrid, NumbersShadesAndSumsLinesThroughInsertsAndDeletes)
{
    EditorGrid g;
    g.setColumns(columns());
    for (int i = 0; i < 4; ++i) {
        const int r = g.addLine();
        g.setText(r, u"sl"_s, QString::number(i + 1));
    }
    // Lines hold sl 1, 2, 3, 4. Inserting at 1 gives 1, blank, 2, 3, 4, and removing row 3 gives
    // 1, blank, 2, 4, so the sum is 7.
    g.insertLine(1);
    g.removeLine(3);
    ASSERT_EQ(g.lineCount(), 4);
    for (int r = 0; r < g.lineCount(); ++r) {
        EXPECT_EQ(g.item(r, 0)->text(), QString::number(r + 1));
        // Line numbers run 1 to 4 again after the edits, and only odd rows carry the shade.
        EXPECT_EQ(g.item(r, 1)->background().color() == EditorGrid::shade(), r % 2 == 1) << r;
    }
    EXPECT_DOUBLE_EQ(g.sum(u"sl"_s), 1 + 2 + 4);
    EXPECT_TRUE(g.lineIsEmpty(1, {u"name"_s, u"sl"_s}));
    EXPECT_TRUE(g.isColumnHidden(g.columnOf(u"clid"_s)));
    EXPECT_FALSE(g.item(0, g.columnOf(u"je"_s))->flags() & Qt::ItemIsEditable);
}

TEST(EditorGrid, ExportsCaptionsAndCellsButNotHiddenColumns)
{
    EditorGrid g;
    g.setColumns(columns());
    const int r = g.addLine();
    g.setText(r, u"name"_s, u"螺纹钢"_s);
    g.setText(r, u"sl"_s, u"2.5"_s);
    g.setText(r, u"clid"_s, u"17"_s);
    const TableData d = g.toTableData();
    ASSERT_EQ(d.headerRows.size(), 1u);
    // The export adds a 序号 column first and drops the hidden clid column, which leaves four cells
    // per row.
    EXPECT_EQ(d.headerRows[0], (QStringList{u"序号"_s, u"材料名称"_s, u"数量"_s, u"金额"_s}));
    ASSERT_EQ(d.rows.size(), 1u);
    EXPECT_EQ(d.rows[0].value(1).toString(), u"螺纹钢"_s);
    EXPECT_DOUBLE_EQ(d.rows[0].value(2).toDouble(), 2.5);
    EXPECT_EQ(d.rows[0].size(), 4);
}

TEST(EditorGrid, PickerColumnsAskForAPick)
{
    EditorGrid g;
    g.setColumns(columns());
    g.addLine();
    QString picked;
    QObject::connect(&g, &EditorGrid::pickRequested, [&](int, const QString& key) { picked = key; });
    // Emitting the double-click on a Picker column makes the grid send pickRequested with that
    // column's key.
    emit g.cellDoubleClicked(0, g.columnOf(u"name"_s));
    EXPECT_EQ(picked, u"name"_s);
}

} // namespace clgl::test
