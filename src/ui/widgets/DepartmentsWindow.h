#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QTreeWidget;

namespace clgl {

struct Session;

// Departments of the open project "项目部门管理".
class DepartmentsWindow : public QDialog {
    Q_OBJECT
public:
    explicit DepartmentsWindow(Session& s, QWidget* parent = nullptr);

    // Asks for a department name (the name dialog "部门名称"); nothing when cancelled. Tests replace it.
    std::function<std::optional<QString>(const QString& current)> askName;

    QTreeWidget* list() const { return m_list; }
    void reload();
    void onAdd();
    void onEdit();
    void onDelete();

private:
    Session& m_s;
    QTreeWidget* m_list;
};

// The name dialog in department mode: caption and label "部门名称", at most 20 characters.
std::optional<QString> askDepartmentName(QWidget* parent, const QString& current);

} // namespace clgl
