/*
 * Helpers that the receipt and issue grids share for finding lines, clearing and refilling the
 * grid, filling conversion cells and closing a window. Several of them block the grid's signals
 * while they write, so listeners do not see those changes as operator edits. afterSave() turns the
 * save service's outcome into cursor placement and an optional print preview.
 */
#include "ui/stock/DocumentGridTools.h"

#include "session/Session.h"
#include "stock/DocumentSave.h"
#include "ui/reports/ReportPreview.h"
#include "ui/widgets/EditorGrid.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace clgl::gridtools {

int firstFreeLine(EditorGrid& g)
{
    for (int r = 0; r < g.lineCount(); ++r) {
        // A name made only of spaces counts as empty.
        if (g.text(r, u"name"_s).trimmed().isEmpty())
            return r;
    }
    return g.addLine();
}

int lineWithMaterial(EditorGrid& g, const QString& clid)
{
    // An empty id returns -1 at once, so it never matches the empty id cell of a blank line.
    if (clid.isEmpty())
        return -1;
    for (int r = 0; r < g.lineCount(); ++r) {
        if (g.text(r, u"clid"_s) == clid)
            return r;
    }
    return -1;
}

bool anyText(const EditorGrid& g)
{
    for (int r = 0; r < g.rowCount(); ++r) {
        // Scans the widget's raw items from the second column on, so column 0 alone never counts
        // as typed text.
        for (int c = 1; c < g.columnCount(); ++c) {
            const QTableWidgetItem* it = g.item(r, c);
            if (it && !it->text().trimmed().isEmpty())
                return true;
        }
    }
    return false;
}

void resetLines(EditorGrid& g, int lines)
{
    g.clearLines();
    // Signals are blocked while the fresh lines are added, and the previous blocked state is
    // restored afterwards rather than unblocked outright.
    const bool blocked = g.blockSignals(true);
    for (int i = 0; i < lines; ++i)
        g.addLine();
    g.blockSignals(blocked);
    g.gridstyle();
}

void offerConversion(Session& s, EditorGrid& g, int row)
{
    Conversion c;
    const QString clid = g.text(row, u"clid"_s), name = g.text(row, u"name"_s);
    // The catalogue is asked only when the line has an id or a name. Otherwise a default
    // Conversion is used, and both columns offer no choices.
    if (!clid.trimmed().isEmpty() || !name.trimmed().isEmpty())
        c = conversionOf(s, clid, name);
    std::vector<GridColumn> cols = g.gridColumns();
    for (GridColumn& col : cols) {
        if (col.key == u"hsdw"_s)
            col.choices = c.any() ? QStringList{u" "_s, c.hsdw} : QStringList{};
        else if (col.key == u"hsxs"_s)
            col.choices = c.any() ? QStringList{u" "_s, c.hsxs} : QStringList{};
    }
    // Keep the widths the operator has set.
    std::vector<int> widths;
    for (int i = 0; i < g.columnCount(); ++i)
        widths.push_back(g.columnWidth(i));
    // Rebuilding the columns through setColumns() could change their widths, so the widths saved
    // above are put back column by column.
    g.setColumns(cols);
    for (int i = 0; i < int(widths.size()); ++i)
        g.setColumnWidth(i, widths[size_t(i)]);
}

void fillConversion(Session& s, EditorGrid& g, int row, bool filled)
{
    Conversion c;
    // When filled is false, a default Conversion is written. Signals are blocked so these two
    // writes do not run the grid's edit handling again.
    if (filled)
        c = conversionOf(s, g.text(row, u"clid"_s), g.text(row, u"name"_s));
    const bool blocked = g.blockSignals(true);
    g.setText(row, u"hsdw"_s, c.hsdw);
    g.setText(row, u"hsxs"_s, c.hsxs);
    g.blockSignals(blocked);
}

bool afterSave(QWidget* window, Session& s, EditorGrid& g, const SaveOutcome& o, const QString& reportName)
{
    if (o.status == SaveOutcome::Status::Refused) {
        // A refused outcome without a line leaves the cursor where it is.
        if (o.failedLine >= 0)
            g.setCurrentCell(o.failedLine, g.columnOf(u"sl"_s));
        return false;
    }
    if (o.saved() && o.print)
        showReportPreview(window, s, reportName, o.code);
    return o.saved();
}

void quit(QWidget* window, Session& s)
{
    if (!s.prompt.ask(u"确定要退出本窗口吗?"_s))
        return;
    // Inside an MDI area, the frame is closed rather than the inner widget.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

void confirmClose(Session& s, const EditorGrid& g, QCloseEvent* e)
{
    if (anyText(g) && !s.prompt.ask(u"不保存已输入的内容,并退出本窗口,确定吗?"_s)) {
        e->ignore();
        return;
    }
    e->accept();
}

} // namespace clgl::gridtools
