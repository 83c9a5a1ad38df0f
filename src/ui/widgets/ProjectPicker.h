#pragma once

// Project picker "工程选择". Usage: `ProjectRef p = ProjectPicker::pick(session, parentWidget);` shows the picker
// modally; p.valid() is false (xmid 0) when it was closed without a choice, otherwise p holds the
// project's id and name and its warehouse's id and name (show them as warehouse + "\" + project).
// The open project is never offered. Created once per session and hidden between uses (deleted after use
// when Session::closingFlag is set); "刷新" reloads the tree.

#include "projects/Projects.h"
#include "session/Session.h"
#include "ui/widgets/TreePicker.h"

namespace clgl {

class ProjectPicker : public TreePicker {
    Q_OBJECT
public:
    explicit ProjectPicker(Session& s, QWidget* parent = nullptr);

    static ProjectRef pick(Session& s, QWidget* parent = nullptr) { return pickWith<ProjectPicker>(s, parent); }

    const ProjectRef& choice() const { return m_choice; }
    void reload() override;
    // A click on a warehouse node loads the projects of every warehouse the first time.
    void click(QTreeWidgetItem* item) override { expandWarehouse(item); }
    void expandWarehouse(QTreeWidgetItem* item);
    // Double-click or Enter on a project node chooses it and hides the picker.
    void choose(QTreeWidgetItem* item) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    ProjectRef m_choice;
    bool m_loaded = false;
    ProjectId m_shownFor = 0;
};

} // namespace clgl
