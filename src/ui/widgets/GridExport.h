#pragma once

#include "util/TableData.h"

#include <QUrl>

#include <functional>

class QAbstractItemView;
class QAction;

namespace clgl {

struct Session;

// "导出EXCEL" on the context menu of a data grid: the grid's header row and its rows, as shown and in
// the shown column order less hidden columns, go through the shared export to "材料管理导出文件.xlsx";
// the file opens with the desktop's handler when the operator says so.
class GridExport {
public:
    using Opener = std::function<bool(const QUrl&)>;

    // Adds the entry (object name "exportExcel") to the grid's context menu and returns it.
    static QAction* install(QAbstractItemView* grid, Session& s, Opener open = {});
    // What the export writes for a grid.
    static TableData tableData(const QAbstractItemView& grid);
};

} // namespace clgl
