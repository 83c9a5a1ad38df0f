#pragma once

#include <QDialog>

#include <functional>

class QTreeWidget;

namespace clgl {

struct Session;

// The class maintenance window ("设置材料分类"): the classes of the open project's template with
// "新建(&N)", "修改(&E)", "删除(&D)" and "退出(&Q)".
class ClassWindow : public QDialog {
    Q_OBJECT
public:
    explicit ClassWindow(Session& s, QWidget* parent = nullptr);

    void reload();
    void newClass();
    void renameClass();
    void deleteClass();
    QTreeWidget* list() const { return m_list; }
    // How the name dialog is shown (tests replace it).
    void setDialogRunner(std::function<bool(QDialog&)> run) { m_runDialog = std::move(run); }

private:
    Session& m_s;
    QTreeWidget* m_list;
    std::function<bool(QDialog&)> m_runDialog;
};

} // namespace clgl
