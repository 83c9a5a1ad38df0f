#pragma once

#include "analysis/AdminQuery.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QRadioButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace clgl {

class ResultTableModel;
struct Session;

// The administrator query "管理员专用查询" (mifzcx): the tree of warehouses and their projects, six
// lists for the chosen node, and the valuation of every stock row on the first list.
class AdminQueryWindow : public QWidget {
    Q_OBJECT
public:
    explicit AdminQueryWindow(Session& s, QWidget* parent = nullptr);

    void selectNode(QTreeWidgetItem* item);
    void run();
    // "各工程库存金额": the stock value of every project as bars.
    void showChart();
    AdminList currentList() const;

    QTreeWidget* tree() const { return m_tree; }
    QComboBox* transferBox() const { return m_transfers; }
    QLabel* heading() const { return m_heading; }
    ResultTableModel* model() const { return m_model; }
    const QList<QRadioButton*>& options() const { return m_options; }

private:
    Session& m_s;
    AdminQuery m_query;
    QTreeWidget* m_tree = nullptr;
    QList<QRadioButton*> m_options;
    QComboBox* m_transfers = nullptr;
    QLabel* m_heading = nullptr;
    ResultTableModel* m_model = nullptr;
    QTableView* m_view = nullptr;
};

} // namespace clgl
