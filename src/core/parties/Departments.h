#pragma once

#include <QString>

#include <vector>

namespace clgl {

struct Session;

struct Department {
    int id = 0;
    QString name;
};

// The departments of the open project, by their order.
std::vector<Department> projectDepartments(Session& s);
// The departments of the open project and warehouse (the payee dialog's list).
std::vector<Department> warehouseDepartments(Session& s);

// Adds a department (trimmed name, at most 20 characters); refuses a name the project already has.
// Returns the new id, 0 when refused.
int addDepartment(Session& s, const QString& name);
// Renames a department and carries the name into the staff, issue and return rows of the project.
bool renameDepartment(Session& s, int id, const QString& name);
// Deletes a department nobody belongs to, after the question.
bool deleteDepartment(Session& s, int id);

} // namespace clgl
