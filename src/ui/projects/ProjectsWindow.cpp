/*
 * A modal project dialog with two roles, chosen by the session's qslb. At zero it is the
 * management form, with new, edit, delete and operators buttons. Otherwise it is the open form,
 * where the open button, a double-click and Enter all open the selected project. The tree is
 * filled from projectTree and filled again after a details window closes. The selection resolves
 * to a project id, or 0 when no project node is current. Operator setup goes through a static,
 * replaceable hook that defaults to the project-operators window, and every handler runs guarded
 * through the session's prompt.
 */
#include "ui/projects/ProjectsWindow.h"

#include "projects/ProjectOpening.h"
#include "projects/Projects.h"
#include "session/Session.h"
#include "ui/operators/ProjectOperatorsWindow.h"
#include "ui/projects/ProjectDetailsWindow.h"
#include "ui/projects/ProjectOpener.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/ProjectTree.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// The one window of another subsystem a project screen opens: "操作员设置" (and the question after a new
// project) edits who works in that project, which belongs to the operators. It is reached through this
// hook, which tests replace.
void projectOperators(QWidget* parent, Session& s, int xmid, const QString& name)
{
    ProjectOperatorsWindow w(s, xmid, name, parent);
    w.exec();
}

ProjectsWindow::OperatorsWindow& operatorsHook()
{
    // The function-local static sets the default on first use; setOperatorsWindow writes through
    // the same reference.
    static ProjectsWindow::OperatorsWindow hook = projectOperators;
    return hook;
}
} // namespace

void ProjectsWindow::setOperatorsWindow(OperatorsWindow w)
{
    // An empty function restores the default, so operatorsWindow() is never left empty by this
    // setter.
    operatorsHook() = w ? std::move(w) : projectOperators;
}

const ProjectsWindow::OperatorsWindow& ProjectsWindow::operatorsWindow()
{
    return operatorsHook();
}

ProjectsWindow::ProjectsWindow(Session& s, Application* app, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_app(app)
    , m_tree(new QTreeWidget(this))
    , m_heading(new QLabel(this))
{
    setObjectName(u"FrmXM"_s);
    // The whole dialog reads qslb once here: zero gives the management role, any other value the
    // open role.
    const bool admin = m_s.qslb == 0;
    const QString title = admin ? u"项目工程管理"_s : u"打开工程"_s;
    setWindowTitle(title);
    m_heading->setText(admin ? u"项目工程管理"_s : u"打开项目工程"_s);
    QFont f = m_heading->font();
    f.setPointSize(f.pointSize() + 5);
    f.setBold(true);
    m_heading->setFont(f);
    m_heading->setAlignment(Qt::AlignCenter);
    m_tree->setHeaderHidden(true);

    auto* buttons = new QVBoxLayout;
    // Hidden buttons are still created as children, so button() finds them by object name, but
    // only shown ones enter the layout. With auto-default off, a focused button does not become
    // the dialog's default.
    auto add = [&](const QString& text, const char* name, void (ProjectsWindow::*slot)(), bool shown) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(110);
        b->setVisible(shown);
        b->setAutoDefault(false);
        connectGuarded(b, &QPushButton::clicked, this, m_s.prompt, slot);
        if (shown)
            buttons->addWidget(b);
    };
    add(u"打开工程"_s, "open", &ProjectsWindow::onOpen, !admin);
    add(u"新建工程"_s, "new", &ProjectsWindow::onNew, admin);
    add(u"修改工程"_s, "edit", &ProjectsWindow::onEdit, admin);
    add(u"删除工程"_s, "delete", &ProjectsWindow::onDelete, admin);
    add(u"操作员设置"_s, "operators", &ProjectsWindow::onOperators, admin);
    buttons->addStretch(1);
    // Cancel is shown in both roles and sits below the stretch, at the bottom of the column.
    add(u"取   消"_s, "cancel", &ProjectsWindow::reject, true);

    auto* body = new QHBoxLayout;
    body->addWidget(m_tree, 1);
    body->addLayout(buttons);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_heading);
    lay->addLayout(body);
    resize(520, 440);

    // A double-click opens only in the open role; for the administrator it does nothing.
    connectGuarded(m_tree, &QTreeWidget::itemDoubleClicked, this, m_s.prompt, [this] {
        if (m_s.qslb != 0)
            onOpen();
    });
    reload();
}

QPushButton* ProjectsWindow::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

void ProjectsWindow::reload()
{
    project_tree::fill(m_tree, projectTree(m_s), u"所有工程"_s);
}

void ProjectsWindow::selectProject(int xmid)
{
    if (QTreeWidgetItem* i = project_tree::findProject(m_tree, xmid))
        m_tree->setCurrentItem(i);
}

int ProjectsWindow::selectedProject() const
{
    QTreeWidgetItem* i = m_tree->currentItem();
    // Only a project-kind node with non-empty text yields an id; the root, other nodes and no
    // current item give 0. Callers treat any value of 0 or less as "nothing selected".
    return project_tree::kindOf(i) == project_tree::ProjectNodeKind && !i->text(0).isEmpty() ? project_tree::idOf(i)
                                                                                             : 0;
}

void ProjectsWindow::onOpen()
{
    const int xmid = selectedProject();
    if (xmid <= 0)
        return;
    if (m_app) {
        // accept is passed as beforeWindows, so the dialog closes after the rights are applied and
        // before the project's windows are dispatched.
        openProjectInApp(*m_app, xmid, [this] { accept(); });
    } else if (openProject(m_s, xmid).opened) {
        accept();
    }
}

void ProjectsWindow::onNew()
{
    ProjectDetailsWindow w(m_s, m_app, ProjectDetailsWindow::NewProject, 0, this);
    w.exec();
    // The tree is refilled even when the details window was cancelled, so a project added there
    // shows up.
    reload();
}

void ProjectsWindow::onEdit()
{
    const int xmid = selectedProject();
    if (xmid <= 0) {
        m_s.prompt.info(u"请选择要修改的工程项目名称"_s);
        return;
    }
    {
        // The braces destroy the details window before the tree is refilled.
        ProjectDetailsWindow w(m_s, m_app, ProjectDetailsWindow::ProjectDetails, xmid, this);
        w.exec();
    }
    reload();
    // reload rebuilds the items and loses the current one, so the edited project is selected again
    // by id.
    selectProject(xmid);
}

void ProjectsWindow::onDelete()
{
    QTreeWidgetItem* i = m_tree->currentItem();
    const int xmid = selectedProject();
    if (m_s.qslb == 0 && xmid <= 0) {
        m_s.prompt.info(u"请选择要删除的工程项目名称"_s);
        return;
    }
    // The current item is removed only when deleteProject reports success; otherwise the tree is
    // unchanged.
    if (deleteProject(m_s, xmid))
        delete i;
}

void ProjectsWindow::onOperators()
{
    QTreeWidgetItem* i = m_tree->currentItem();
    const int xmid = selectedProject();
    if (xmid <= 0) {
        m_s.prompt.info(u"请先选择要进行设置的工程项目名称"_s);
        return;
    }
    if (operatorsWindow())
        operatorsWindow()(this, m_s, xmid, i->text(0));
}

void ProjectsWindow::reject()
{
    QDialog::reject(); // a list: nothing typed to lose
}

void ProjectsWindow::keyPressEvent(QKeyEvent* e)
{
    // In the open role, Return and Enter open the selection through the guard; the administrator
    // gets QDialog's default key handling.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_s.qslb != 0) {
        guard(m_s.prompt, [this] { onOpen(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace clgl
