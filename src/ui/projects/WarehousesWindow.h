/*
 * Declares the warehouse dialog: the mode that onConfirm switches on, accessors for the tree, the
 * boxes and their state, and the slots the constructor connects.
 */
#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace clgl {

struct Session;

// Warehouses "仓库管理": add, rename, annotate and delete warehouses.
class WarehousesWindow : public QDialog {
    Q_OBJECT
public:
    // m_mode holds one of these; onConfirm writes only in Adding or Modifying and otherwise
    // returns unchanged.
    enum Mode { Adding = 1, Modifying = 2, Idle = 25 };
    explicit WarehousesWindow(Session& s, QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    QLineEdit* nameBox() const { return m_name; }
    QPlainTextEdit* noteBox() const { return m_note; }
    int mode() const { return m_mode; }
    bool boxesLocked() const;
    int selectedId() const;

    void select(QTreeWidgetItem* item);
    void onAdd();
    void onModify();
    void onConfirm();
    void onDelete();
    void reject() override;

private:
    void lock(bool locked);
    void clearBoxes();

    Session& m_s;
    QTreeWidget* m_tree;
    QLineEdit* m_name;
    QPlainTextEdit* m_note;
    // The hidden box whose text is the selected warehouse id.
    QLineEdit* m_id;
    int m_mode = Idle;
};

} // namespace clgl
