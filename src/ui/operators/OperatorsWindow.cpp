/*
 * Modal dialog for listing, adding, editing and deleting operators, with a tree of operators on
 * the left and a form on the right. Selecting a node loads that operator into the form and locks
 * it. addNew or modify unlock the form and set m_s.callMode to kModeNew or kModeEdit. save acts
 * only in one of those two modes, then relocks the form and sets kModeIdle. The mode is kept in
 * the shared Session, and the constructor resets it to kModeIdle. F10, F11 and F12 pressed on the
 * tree run addNew, modify and remove through eventFilter.
 */
#include "ui/operators/OperatorsWindow.h"

#include "operators/OperatorService.h"
#include "session/Session.h"
#include "ui/widgets/Closing.h"
#include "ui/widgets/Guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Values kept in m_s.callMode. save works only in kModeNew or kModeEdit, and kModeIdle marks that
// no edit is under way.
constexpr int kModeNew = 1;
constexpr int kModeEdit = 2;
constexpr int kModeIdle = 25;
// Role holding each node's zhid. The root holds 0.
constexpr int kIdRole = Qt::UserRole;
} // namespace

OperatorsWindow::OperatorsWindow(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
{
    setObjectName(u"FrmCZY"_s);
    setWindowTitle(u"系统操作员管理"_s);
    setModal(true);

    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(200);
    // Lets eventFilter catch F10, F11 and F12 pressed on the tree.
    m_tree->installEventFilter(this);

    m_name = new QLineEdit(this);
    m_name->setMaxLength(40);
    m_password = new QLineEdit(this);
    m_password->setMaxLength(40);
    m_password->setEchoMode(QLineEdit::Password);
    // Single-byte characters only.
    m_password->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[\\x20-\\x7E]{0,40}"_s), m_password));
    m_type = new QComboBox(this);
    m_type->setEditable(false);
    m_note = new QLineEdit(this);
    m_note->setMaxLength(48);
    m_inEffect = new QCheckBox(u"立即生效"_s, this);

    auto* form = new QFormLayout;
    form->addRow(u"登录名"_s, m_name);
    form->addRow(u"登录密码"_s, m_password);
    form->addRow(u"帐号类型"_s, m_type);
    form->addRow(u"备注"_s, m_note);
    form->addRow(QString(), m_inEffect);

    m_add = new QPushButton(u"新增"_s, this);
    m_edit = new QPushButton(u"修改"_s, this);
    m_delete = new QPushButton(u"删除"_s, this);
    m_ok = new QPushButton(u"确定"_s, this);
    auto* cancel = new QPushButton(u"取消"_s, this);
    connectGuarded(m_add, &QPushButton::clicked, this, m_s.prompt, &OperatorsWindow::addNew);
    connectGuarded(m_edit, &QPushButton::clicked, this, m_s.prompt, &OperatorsWindow::modify);
    connectGuarded(m_delete, &QPushButton::clicked, this, m_s.prompt, &OperatorsWindow::remove);
    connectGuarded(m_ok, &QPushButton::clicked, this, m_s.prompt, &OperatorsWindow::save);
    connectGuarded(cancel, &QPushButton::clicked, this, m_s.prompt, &OperatorsWindow::cancel);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_add, m_edit, m_delete, m_ok, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addStretch();
    right->addLayout(buttons);
    auto* h = new QHBoxLayout(this);
    h->addWidget(m_tree);
    h->addLayout(right, 1);
    resize(620, 360);

    for (const AccountTypeItem& t : operatorTypeList(m_s.db))
        m_type->addItem(t.mc, t.lb);
    // No type is preselected. addNew later picks the first entry, and nodeSelected picks the
    // operator's qslb.
    m_type->setCurrentIndex(-1);
    fillTree();
    connectGuarded(m_tree, &QTreeWidget::currentItemChanged, this, m_s.prompt, &OperatorsWindow::nodeSelected);
    // The form starts locked, with Edit and Delete disabled until a real operator node is
    // selected.
    setLocked(true);
    m_edit->setEnabled(false);
    m_delete->setEnabled(false);
    m_s.callMode = kModeIdle;
}

void OperatorsWindow::fillTree()
{
    m_tree->clear();
    m_root = new QTreeWidgetItem(m_tree, {u"操作员列表"_s});
    m_root->setData(0, kIdRole, 0);
    for (const OperatorNode& n : listOperators(m_s)) {
        auto* item = new QTreeWidgetItem(m_root, {n.zh});
        item->setData(0, kIdRole, n.zhid);
    }
    m_tree->expandAll();
}

QTreeWidgetItem* OperatorsWindow::nodeOf(int zhid) const
{
    for (int i = 0; i < m_root->childCount(); ++i) {
        if (m_root->child(i)->data(0, kIdRole).toInt() == zhid)
            return m_root->child(i);
    }
    return nullptr;
}

int OperatorsWindow::selectedId() const
{
    QTreeWidgetItem* it = m_tree->currentItem();
    // The root or no current item gives 0.
    return it && it != m_root ? it->data(0, kIdRole).toInt() : 0;
}

void OperatorsWindow::selectOperator(int zhid)
{
    QTreeWidgetItem* it = zhid > 0 ? nodeOf(zhid) : m_root;
    m_tree->setCurrentItem(it ? it : m_root);
}

void OperatorsWindow::nodeSelected()
{
    const int id = selectedId();
    m_edit->setEnabled(id > 0);
    m_delete->setEnabled(id > 0);
    if (id == 0)
        return;
    // If loadOperator returns nothing, the form keeps whatever it showed before.
    const auto op = loadOperator(m_s, id);
    if (!op)
        return;
    m_zhid = op->zhid;
    m_name->setText(op->zh);
    // The stored password is never shown; the box is emptied and given a mask placeholder. An edit
    // then saves whatever is typed here, which may be empty.
    m_password->clear();
    m_password->setPlaceholderText(u"******"_s);
    // findData gives -1 when qslb is not in the list, leaving no type shown.
    m_type->setCurrentIndex(m_type->findData(op->qslb));
    m_note->setText(op->note);
    m_inEffect->setChecked(op->sx);
    setLocked(true);
}

void OperatorsWindow::setLocked(bool locked)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_name, m_password, m_type, m_note, m_inEffect})
        w->setEnabled(!locked);
}

void OperatorsWindow::clearBoxes()
{
    m_name->clear();
    m_password->clear();
    m_password->setPlaceholderText(QString());
    m_note->clear();
    m_inEffect->setChecked(false);
}

void OperatorsWindow::addNew()
{
    clearBoxes();
    m_zhid = 0;
    setLocked(false);
    // With no types loaded, the index stays at -1, which save turns into qslb -1.
    m_type->setCurrentIndex(m_type->count() > 0 ? 0 : -1);
    m_inEffect->setChecked(false);
    m_s.callMode = kModeNew;
    m_name->setFocus();
}

void OperatorsWindow::modify()
{
    setLocked(false);
    m_s.callMode = kModeEdit;
}

void OperatorsWindow::save()
{
    // Without a prior addNew or modify, the click does nothing.
    if (m_s.callMode != kModeNew && m_s.callMode != kModeEdit)
        return;
    OperatorRecord r;
    // In edit mode the id comes from the current tree node, not from m_zhid.
    r.zhid = m_s.callMode == kModeEdit ? selectedId() : 0;
    r.zh = m_name->text();
    r.password = m_password->text();
    // No chosen type is sent as -1.
    r.qslb = m_type->currentIndex() >= 0 ? m_type->currentData().toInt() : -1;
    r.note = m_note->text();
    r.sx = m_inEffect->isChecked();
    const bool isNew = m_s.callMode == kModeNew;
    // saveOperator returns the operator's id, or 0 when it refused. On 0 the form stays unlocked
    // in its mode so the entry can be corrected and saved again.
    const int id = saveOperator(m_s, isNew ? OperatorMode::New : OperatorMode::Edit, r);
    if (id == 0)
        return;
    if (isNew) {
        // The tree shows the trimmed name, so "  abc " appears as "abc".
        auto* item = new QTreeWidgetItem(m_root, {r.zh.trimmed()});
        item->setData(0, kIdRole, id);
        // Making the node current runs nodeSelected, which reloads the saved operator and relocks
        // the form.
        m_tree->setCurrentItem(item);
    } else if (QTreeWidgetItem* item = nodeOf(id)) {
        item->setText(0, r.zh.trimmed());
    }
    m_zhid = id;
    m_password->clear();
    markFieldsSaved(this);
    setLocked(true);
    m_s.callMode = kModeIdle;
}

void OperatorsWindow::remove()
{
    // With the root current the id is 0, and deleteOperator decides what happens. F12 reaches here
    // without the enabled check that F11 makes.
    const int id = selectedId();
    if (!deleteOperator(m_s, id))
        return;
    clearBoxes();
    // The node is removed before the root is made current, so nodeSelected then sees id 0 and
    // disables Edit and Delete.
    delete nodeOf(id);
    m_zhid = 0;
    m_tree->setCurrentItem(m_root);
}

void OperatorsWindow::cancel()
{
    // Rejects only when mayClose agrees, given whether any field has been typed into.
    if (mayClose(m_s.prompt, anyTypedField(this)))
        reject();
}

bool OperatorsWindow::eventFilter(QObject* o, QEvent* e)
{
    // All three keys are consumed even when F11 does nothing because Edit is disabled, so they
    // never reach the tree. Each handler runs inside guard.
    if (o == m_tree && e->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_F10:
            guard(m_s.prompt, [this] { addNew(); });
            return true;
        case Qt::Key_F11:
            if (m_edit->isEnabled())
                guard(m_s.prompt, [this] { modify(); });
            return true;
        case Qt::Key_F12:
            guard(m_s.prompt, [this] { remove(); });
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace clgl
