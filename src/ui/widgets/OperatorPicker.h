#pragma once

#include <QDialog>
#include <QList>

class QTreeWidget;
class QTreeWidgetItem;

namespace clgl {

struct Session;

// frmxzh ("选择操作员"): picks one or more operators in effect. Created once and hidden between uses.
class OperatorPicker : public QDialog {
    Q_OBJECT
public:
    explicit OperatorPicker(Session& s, QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    // The ids handed back by the last "确定" (or double-click); empty after "取消".
    QList<int> selection() const { return m_selection; }
    QTreeWidgetItem* nodeOf(int zhid) const;

    void confirm();    // "确定"
    void cancelPick(); // "取消"
    void refresh();    // "刷 新"
    void pickSingle(QTreeWidgetItem* item);

protected:
    // Enter picks: the checked operators when any is checked, otherwise the current one.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void itemChanged(QTreeWidgetItem* item, int column);
    void clearChecks();

    Session& m_s;
    QTreeWidget* m_tree;
    QTreeWidgetItem* m_root = nullptr;
    QList<int> m_checked;
    QList<int> m_selection;
    bool m_loading = false;
};

} // namespace clgl
