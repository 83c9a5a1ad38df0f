/*
 * Turns what a Qt table or tree view shows into TableData for the shared xlsx export, and puts
 * that export on the view's context menu. tableData reads the view's model at call time. It walks
 * the columns in the header's visual order, drops hidden sections and columns with an id caption,
 * then copies each row's display text for the kept columns. install creates the action. Its
 * guarded slot runs tableData, then exportxls, then the opener, so a failure is shown through the
 * session's prompter.
 */
#include "ui/widgets/GridExport.h"

#include "session/Session.h"
#include "ui/widgets/Guard.h"
#include "util/XlsxExport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDesktopServices>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Any other view type gives null; tableData then keeps the model's own column order and hides
// nothing.
QHeaderView* columnsOf(const QAbstractItemView& grid)
{
    if (auto* t = qobject_cast<const QTableView*>(&grid))
        return t->horizontalHeader();
    if (auto* t = qobject_cast<const QTreeView*>(&grid))
        return t->header();
    return nullptr;
}
} // namespace

TableData GridExport::tableData(const QAbstractItemView& grid)
{
    TableData out;
    const QAbstractItemModel* model = grid.model();
    if (!model)
        return out;
    QHeaderView* header = columnsOf(grid);
    QList<int> columns; // logical indexes in the order shown
    for (int v = 0; v < model->columnCount(); ++v) {
        // Maps a visual position to a logical column: if the user dragged logical column 3 to the
        // front, v = 0 gives c = 3.
        const int c = header ? header->logicalIndex(v) : v;
        // Ids are the program's business, never a column of the sheet.
        static const QStringList idCaptions = {u"CLID"_s, u"clid"_s, u"id"_s, u"ID"_s, u"PID"_s, u"材料ID"_s};
        if ((!header || !header->isSectionHidden(c)) &&
            !idCaptions.contains(model->headerData(c, Qt::Horizontal).toString()))
            columns << c;
    }
    QStringList captions;
    for (int c : columns)
        captions << model->headerData(c, Qt::Horizontal).toString();
    out.headerRows.push_back(captions);
    for (int r = 0; r < model->rowCount(); ++r) {
        QVariantList row;
        for (int c : columns)
            row << model->index(r, c).data(Qt::DisplayRole);
        out.rows.push_back(row);
    }
    return out;
}

QAction* GridExport::install(QAbstractItemView* grid, Session& s, Opener open)
{
    auto* a = new QAction(u"导出EXCEL"_s, grid);
    a->setObjectName(u"exportExcel"_s);
    grid->addAction(a);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // A caller's opener replaces the desktop's URL handler; only an empty one falls back to it.
    if (!open)
        open = [](const QUrl& u) { return QDesktopServices::openUrl(u); };
    connectGuarded(a, &QAction::triggered, grid, s.prompt, [grid, &s, open] {
        const QString path = exportxls(s.home, s.prompt, tableData(*grid));
        // An empty path from exportxls means no file was written, so nothing is opened.
        if (!path.isEmpty())
            open(QUrl::fromLocalFile(path));
    });
    return a;
}

} // namespace clgl
