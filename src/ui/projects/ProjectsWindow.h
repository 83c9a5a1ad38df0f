#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace clgl {

class Application;
struct Session;

// The project window: "打开工程" for operators, "项目工程管理" for the administrator.
class ProjectsWindow : public QDialog {
    Q_OBJECT
public:
    // app may be null (no main window to rebuild): opening then only sets the session.
    ProjectsWindow(Session& s, Application* app, QWidget* parent = nullptr);

    // The operators-of-a-project window (parent, session, xmid, name): the project-operators window;
    // tests put their own in its place, an empty function puts it back.
    using OperatorsWindow = std::function<void(QWidget*, Session&, int, const QString&)>;
    static void setOperatorsWindow(OperatorsWindow w);
    static const OperatorsWindow& operatorsWindow();

    QTreeWidget* tree() const { return m_tree; }
    QPushButton* button(const QString& objectName) const;
    void reload();
    void selectProject(int xmid);

    void onOpen();
    void onNew();
    void onEdit();
    void onDelete();
    void onOperators();
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    int selectedProject() const;

    Session& m_s;
    Application* m_app;
    QTreeWidget* m_tree;
    QLabel* m_heading;
};

} // namespace clgl
