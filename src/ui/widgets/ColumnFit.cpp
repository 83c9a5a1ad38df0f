/*
 * Sizes each visible, captioned column to its header and longest text, then shrinks the widest
 * columns toward their header width when all of them would not fit the viewport. install attaches
 * one filter per view, marked by a property, and hooks the model's change signals to schedule.
 * schedule queues a single fit for the next event-loop pass, or waits for Show while the view is
 * hidden. The filter also shows a tooltip with the full text of any cell that is cut short.
 */
#include "ui/widgets/ColumnFit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
constexpr int kPadding = 14;     // the cell's margins and grid line
constexpr int kHeaderExtra = 18; // the header's margins and sort mark
constexpr int kNarrowest = 36;
constexpr int kRowsMeasured = 500; // beyond these rows a text shows in its tooltip when cut

// Whether the text of a cell is wider than its column.
bool elided(const QTableView& v, const QModelIndex& i)
{
    const QString text = i.data().toString();
    return !text.isEmpty() && v.fontMetrics().horizontalAdvance(text) + kPadding > v.columnWidth(i.column());
}
} // namespace

ColumnFit::ColumnFit(QTableView* view)
    : QObject(view)
    , m_view(view)
{
    // The property makes install idempotent, so a second call on the same view adds no second
    // filter.
    view->setProperty("clglColumnFit", true);
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    view->setTextElideMode(Qt::ElideRight);
    // The size hint follows the column widths, so the layout can open the window wide enough to
    // show them.
    view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
}

void ColumnFit::install(QTableView* view)
{
    if (!view || view->property("clglColumnFit").toBool())
        return;
    auto* f = new ColumnFit(view);
    auto hook = [f](QAbstractItemModel* m) {
        if (!m)
            return;
        connect(m, &QAbstractItemModel::modelReset, f, &ColumnFit::schedule);
        connect(m, &QAbstractItemModel::layoutChanged, f, &ColumnFit::schedule);
        connect(m, &QAbstractItemModel::rowsInserted, f, &ColumnFit::schedule);
        connect(m, &QAbstractItemModel::dataChanged, f, &ColumnFit::schedule);
        connect(m, &QAbstractItemModel::headerDataChanged, f, &ColumnFit::schedule);
    };
    // Only the model present at install time is hooked.
    hook(view->model());
    f->schedule();
}

void ColumnFit::schedule()
{
    // m_pending coalesces bursts of changes into one fit. While the view is hidden the flag stays
    // set, so further calls return here until the Show event clears it.
    if (m_pending)
        return;
    m_pending = true;
    if (!m_view->isVisible())
        return; // sized when shown
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        fit(*m_view);
    });
}

void ColumnFit::fit(QTableView& v, bool toRoom)
{
    QAbstractItemModel* m = v.model();
    if (!m)
        return;
    const QFontMetrics header(v.horizontalHeader()->font());
    const QFontMetrics cell(v.font());
    struct Col {
        int column;
        int floor; // the header's width
        int need;  // the longest text's
    };
    std::vector<Col> cols;
    int fixed = 0;
    // Only the first 500 rows are measured; texts in rows beyond them that are cut short still
    // show whole through the tooltip.
    const int rows = std::min(m->rowCount(), kRowsMeasured);
    for (int c = 0; c < m->columnCount(); ++c) {
        if (v.isColumnHidden(c))
            continue;
        const QString caption = m->headerData(c, Qt::Horizontal).toString();
        if (caption.isEmpty()) { // the line numbers and the like keep their width
            fixed += v.columnWidth(c);
            continue;
        }
        // For example, a caption 40 px wide gives a floor of 58, and no column's floor goes below
        // 36.
        const int floor = std::max(kNarrowest, header.horizontalAdvance(caption) + kHeaderExtra);
        int need = floor;
        for (int r = 0; r < rows; ++r) {
            const QString text = m->index(r, c).data().toString();
            if (!text.isEmpty())
                need = std::max(need, cell.horizontalAdvance(text) + kPadding);
        }
        // A wider current width is kept up to floor+24. With floor 58, need 70 and width 100, the
        // result is max(70, min(100, 82)) = 82.
        cols.push_back({c, floor, std::max(need, std::min(v.columnWidth(c), floor + 24))});
    }
    // The room of the grid; the widest give way to the room, down to their header.
    const int room = toRoom && v.viewport()->width() > 100 ? v.viewport()->width() - fixed : 0;
    auto total = [&](int cap) {
        int sum = 0;
        for (const Col& c : cols)
            sum += std::max(c.floor, std::min(c.need, cap));
        return sum;
    };
    int cap = 0;
    for (const Col& c : cols)
        cap = std::max(cap, c.need);
    if (room > 0) {
        // The cap drops by 4 px until the total fits room-2. With columns (floor 60, need 200) and
        // (60, 80) and room 200, cap 120 gives 200 and cap 116 gives 196, which stops the loop.
        // Floors can leave the total above the room.
        while (cap > kNarrowest && total(cap) > room - 2)
            cap -= 4;
    }
    for (const Col& c : cols)
        v.setColumnWidth(c.column, std::max(c.floor, std::min(c.need, cap)));
    v.updateGeometry();
}

bool ColumnFit::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_view && e->type() == QEvent::Show) {
        // Before the window takes its size: every column at its full width.
        m_pending = false;
        // On Show, columns get their full widths before the window takes its size, and any pending
        // fit is dropped.
        fit(*m_view, false);
    } else if (o == m_view && e->type() == QEvent::Resize) {
        schedule();
    }
    if (o == m_view->viewport() && e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QModelIndex i = m_view->indexAt(help->pos());
        // Only cells whose model gives no tooltip of their own and whose text is cut short get
        // one; returning true consumes the event.
        if (i.isValid() && i.data(Qt::ToolTipRole).toString().isEmpty() && elided(*m_view, i)) {
            QToolTip::showText(help->globalPos(), i.data().toString(), m_view->viewport());
            return true;
        }
    }
    return false;
}

} // namespace clgl
