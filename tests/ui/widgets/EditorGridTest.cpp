#include "ui/widgets/EditorGrid.h"

#include <gtest/gtest.h>

namespace clgl::test {

namespace {
std::vector<GridColumn> columns()
{
    return {{QStringLiteral("材料名称"), QStringLiteral("name"), EntryKind::Picker},
            {QStringLiteral("数量"), QStringLiteral("sl"), EntryKind::Digits},
            {QStringLiteral("金额"), QStringLiteral("je"), EntryKind::Computed},
            {QStringLiteral("id"), QStringLiteral("clid"), EntryKind::Hidden}};
}
} // namespace

TEST(EditorGrid, NumbersShadesAndSumsLinesThroughInsertsAndDeletes)
{
    EditorGrid g;
    g.setColumns(columns());
    for (int i = 0; i < 4; ++i) {
        const int r = g.addLine();
        g.setText(r, QStringLiteral("sl"), QString::number(i + 1));
    }
    g.insertLine(1);
    g.removeLine(3);
    ASSERT_EQ(g.lineCount(), 4);
    for (int r = 0; r < g.lineCount(); ++r) {
        EXPECT_EQ(g.item(r, 0)->text(), QString::number(r + 1));
        EXPECT_EQ(g.item(r, 1)->background().color() == EditorGrid::shade(), r % 2 == 1) << r;
    }
    EXPECT_DOUBLE_EQ(g.sum(QStringLiteral("sl")), 1 + 2 + 4);
    EXPECT_TRUE(g.lineIsEmpty(1, {QStringLiteral("name"), QStringLiteral("sl")}));
    EXPECT_TRUE(g.isColumnHidden(g.columnOf(QStringLiteral("clid"))));
    EXPECT_FALSE(g.item(0, g.columnOf(QStringLiteral("je")))->flags() & Qt::ItemIsEditable);
}

TEST(EditorGrid, ExportsCaptionsAndCellsButNotHiddenColumns)
{
    EditorGrid g;
    g.setColumns(columns());
    const int r = g.addLine();
    g.setText(r, QStringLiteral("name"), QStringLiteral("螺纹钢"));
    g.setText(r, QStringLiteral("sl"), QStringLiteral("2.5"));
    g.setText(r, QStringLiteral("clid"), QStringLiteral("17"));
    const TableData d = g.toTableData();
    ASSERT_EQ(d.headerRows.size(), 1u);
    EXPECT_EQ(d.headerRows[0], (QStringList{QStringLiteral("序号"), QStringLiteral("材料名称"), QStringLiteral("数量"),
                                            QStringLiteral("金额")}));
    ASSERT_EQ(d.rows.size(), 1u);
    EXPECT_EQ(d.rows[0].value(1).toString(), QStringLiteral("螺纹钢"));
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
    emit g.cellDoubleClicked(0, g.columnOf(QStringLiteral("name")));
    EXPECT_EQ(picked, QStringLiteral("name"));
}

} // namespace clgl::test
