#pragma once

#include <QObject>

class QTableView;

namespace clgl {

// The columns of a grid sized to their content: each as wide as its header and its longest text. When
// they would not all fit the grid's width, the widest texts give way first (never below their header)
// and a text cut short shows whole in its tooltip. Sized again whenever the rows or the grid's width
// change. The grid's size hint holds all its columns, so a window opens wide enough to show them.
class ColumnFit : public QObject {
    Q_OBJECT
public:
    static void install(QTableView* view);
    // Sizes the columns now; within the grid's present width when `toRoom`.
    static void fit(QTableView& view, bool toRoom = true);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ColumnFit(QTableView* view);
    void schedule();

    QTableView* m_view;
    bool m_pending = false;
};

} // namespace clgl
