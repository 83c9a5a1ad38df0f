#pragma once

#include <QDialog>

class QTableWidget;

namespace clgl {

struct Session;

// "预算执行情况一览": every budget line of the open project set against what arrived. "确定" runs the
// query again, "取消" closes.
class BudgetExecutionDialog : public QDialog {
    Q_OBJECT
public:
    explicit BudgetExecutionDialog(Session& s, QWidget* parent = nullptr);

    // False when the operator may not see it (the refusal was shown).
    bool runQuery();
    QTableWidget* table() const { return m_table; }

private:
    Session& m_s;
    QTableWidget* m_table;
};

} // namespace clgl
