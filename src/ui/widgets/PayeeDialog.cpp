/*
 * Edits one payee of the type in m_type in a two-column form built from the kLeft and kRight
 * tables, with a cost grid only for subcontractors. Text fields are kept in m_fields by column
 * name, so setPayee and payee() copy data by key without naming each field. The directory search
 * and department management run through the replaceable search and manageDepartments callbacks.
 * onOk saves through savePayee with the dialog's mode and accepts only on success, which sets
 * saved().
 */
#include "ui/widgets/PayeeDialog.h"

#include "parties/Departments.h"
#include "session/Session.h"
#include "ui/widgets/DepartmentsWindow.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/NumberFormat.h"
#include "ui/widgets/PayeeSearchDialog.h"
#include "util/Numbers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Data of the first combo entry, "新建部门"; reloadDepartments and payee() treat only ids above zero
// as real departments.
constexpr int kNewDepartment = -1;

struct FieldDef {
    const char* column;
    const char* label;
};
// Column names serve as m_fields keys, object names and keys into Payee::data; the order here is
// the row order on screen.
const FieldDef kLeft[] = {{"payeename", "名称:"},  {"payeeno", "编号:"},    {"address", "地址:"}, {"bankmc", "开户行:"},
                          {"bankbh", "银行帐号:"}, {"bankdz", "银行地址:"}, {"dep", "身份证号:"}, {"tel", "联系电话:"},
                          {"fax", "传真号码:"},    {"note", "备注:"}};
const FieldDef kRight[] = {{"sex", "性别:"},          {"age", "年龄:"},       {"zw", "职位:"},
                           {"bm", "所属部门:"},       {"jjr", "紧急联系人:"}, {"jjtel", "紧急联系电话:"},
                           {"jjadd", "紧急联系地址:"}};
} // namespace

PayeeDialog::PayeeDialog(Session& s, int type, PayeeMode mode, const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_type(type)
    , m_mode(mode)
{
    setObjectName(u"PayeeDialog"_s);
    // The search dialog runs its search before exec, so it opens already listing matches for the
    // typed name; the text box content is returned even after a cancel.
    search = [this](const QString& text) {
        PayeeSearchDialog d(m_s, m_type, text, this);
        d.search();
        SearchResult r;
        if (d.exec() == QDialog::Accepted)
            r.chosen = d.chosen();
        r.text = d.textBox()->text();
        return r;
    };
    manageDepartments = [this] {
        DepartmentsWindow w(m_s, this);
        w.exec();
    };
    build(caption);
    // Reads m_department, so it must come after build.
    reloadDepartments();
    if (m_mode == PayeeMode::Add) {
        field(u"payeeno"_s)->setText(nextPayeeNo(m_s, m_type));
        field(u"jjtel"_s)->setText(u"0"_s);
        // A typed name is enough to store a new payee; "..." takes one over from the directory instead.
        m_ok->setEnabled(false);
        // Enables once the trimmed name turns non-empty; later edits do not disable it again.
        connect(field(u"payeename"_s), &QLineEdit::textChanged, this, [this](const QString& text) {
            if (!m_ok->isEnabled() && !text.trimmed().isEmpty())
                m_ok->setEnabled(true);
        });
        // Enter in the name field saves too; onOk's own enabled test keeps it from saving before a
        // name is typed.
        connectGuarded(field(u"payeename"_s), &QLineEdit::returnPressed, this, m_s.prompt, &PayeeDialog::onOk);
        field(u"payeename"_s)->setToolTip(u"输入名称后按\"确定\"保存;按\"...\"可从已有的名录中选取"_s);
    }
}

void PayeeDialog::build(const QString& caption)
{
    setWindowTitle(caption.isEmpty() ? u"员工信息"_s : caption);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    for (const FieldDef& f : kLeft) {
        const QString col = QString::fromLatin1(f.column);
        auto* box = new QLineEdit(this);
        box->setObjectName(col);
        m_fields.insert(col, box);
        QString label = QString::fromUtf8(f.label);
        // For suppliers only the label changes; the value still goes to the dep column.
        if (col == u"dep"_s && m_type == payee::kSupplier)
            label = u"营业执照号:"_s;
        if (col == u"payeename"_s) {
            m_find = new QToolButton(this);
            m_find->setObjectName(u"find"_s);
            m_find->setText(u"..."_s);
            m_find->setToolTip(u"从名录中查询"_s);
            connectGuarded(m_find, &QToolButton::clicked, this, m_s.prompt, &PayeeDialog::onSearch);
            auto* row = new QHBoxLayout;
            row->addWidget(box, 1);
            row->addWidget(m_find);
            left->addRow(label, row);
        } else {
            left->addRow(label, box);
        }
    }
    // The number comes from nextPayeeNo or a directory entry, never from typing.
    field(u"payeeno"_s)->setReadOnly(true);
    for (const FieldDef& f : kRight) {
        const QString col = QString::fromLatin1(f.column);
        const QString label = QString::fromUtf8(f.label);
        if (col == u"sex"_s) {
            m_sex = new QComboBox(this);
            m_sex->setObjectName(col);
            m_sex->addItems({u"男"_s, u"女"_s});
            right->addRow(label, m_sex);
        } else if (col == u"bm"_s) {
            m_department = new QComboBox(this);
            m_department->setObjectName(col);
            // activated fires only on the user's choice, not on setCurrentIndex, so the refills in
            // reloadDepartments and setPayee do not open department management.
            connectGuarded(m_department, &QComboBox::activated, this, m_s.prompt, &PayeeDialog::departmentChosen);
            right->addRow(label, m_department);
        } else {
            auto* box = new QLineEdit(this);
            box->setObjectName(col);
            m_fields.insert(col, box);
            right->addRow(label, box);
        }
    }

    m_ok = new QToolButton(this);
    m_ok->setObjectName(u"ok"_s);
    m_ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_ok->setText(u"确定"_s);
    m_ok->setToolTip(u"确定"_s);
    m_ok->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_ok->setIconSize(QSize(20, 20));
    auto* cancel = new QToolButton(this);
    cancel->setObjectName(u"cancel"_s);
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cancel->setText(u"取消"_s);
    cancel->setToolTip(u"取消"_s);
    cancel->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cancel->setIconSize(QSize(20, 20));
    connectGuarded(m_ok, &QToolButton::clicked, this, m_s.prompt, &PayeeDialog::onOk);
    connectGuarded(cancel, &QToolButton::clicked, this, m_s.prompt, &PayeeDialog::reject);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    auto* rightBox = new QWidget(this);
    rightBox->setLayout(right);
    // Suppliers see only the left column; the hidden fields still exist and are still read by
    // payee().
    rightBox->setVisible(m_type != payee::kSupplier);
    columns->addWidget(rightBox, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(columns);

    if (m_type == payee::kSubcontractor) {
        auto* group = new QGroupBox(u"适用于小项目的分包商"_s, this);
        m_grid = new QTableWidget(0, 6, group);
        m_grid->setHorizontalHeaderLabels({u"编码"_s, u"名称"_s, u"单位"_s, u"数量"_s, u"单价"_s, u"合价"_s});
        connectGuarded(m_grid, &QTableWidget::cellChanged, this, m_s.prompt, &PayeeDialog::recomputeGrid);
        auto* add = new QPushButton(u"添加(&A)"_s, group);
        auto* del = new QPushButton(u"删除(&D)"_s, group);
        connectGuarded(add, &QPushButton::clicked, this, m_s.prompt, [this] { m_grid->insertRow(m_grid->rowCount()); });
        connectGuarded(del, &QPushButton::clicked, this, m_s.prompt, [this] {
            if (m_grid->currentRow() >= 0)
                m_grid->removeRow(m_grid->currentRow());
        });
        auto* gl = new QVBoxLayout(group);
        gl->addWidget(m_grid);
        auto* gb = new QHBoxLayout;
        gb->addWidget(add);
        gb->addWidget(del);
        gb->addStretch(1);
        gl->addLayout(gb);
        lay->addWidget(group);
    }
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_ok);
    bottom->addWidget(cancel);
    lay->addLayout(bottom);
}

void PayeeDialog::recomputeGrid(int row, int column)
{
    // Columns 3 and 4 are quantity and unit price; column 5 holds their product.
    if (column != 3 && column != 4)
        return;
    // The one number parser: a cell that is no number counts as 0, and shows so.
    auto value = [this, row](int c) {
        const QTableWidgetItem* i = m_grid->item(row, c);
        return i ? numberValue(i->text(), kPriceRule).value_or(0) : 0.0;
    };
    // Writing the total would raise cellChanged again; blocking signals stops that loop.
    m_grid->blockSignals(true);
    auto* total = m_grid->item(row, 5);
    if (!total) {
        total = new QTableWidgetItem;
        // Without ItemIsEditable the total cannot be typed over.
        total->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_grid->setItem(row, 5, total);
    }
    // Quantity "2.5" and price "3" give 7.5, shown as "7.50".
    total->setText(numfmt::money(value(3) * value(4)));
    for (int c : {3, 4, 5}) {
        if (QTableWidgetItem* i = m_grid->item(row, c))
            i->setTextAlignment(numfmt::kNumberAlignment);
    }
    m_grid->blockSignals(false);
}

void PayeeDialog::reloadDepartments()
{
    // The previous choice is kept by id; the new-department entry (-1) and an empty combo (0) keep
    // nothing, so the combo ends with no selection (index -1).
    const int keep = m_department->currentData().toInt();
    m_department->clear();
    m_department->addItem(u"新建部门"_s, kNewDepartment);
    for (const Department& d : warehouseDepartments(m_s))
        m_department->addItem(d.name, d.id);
    const int at = m_department->findData(keep);
    m_department->setCurrentIndex(keep > 0 && at >= 0 ? at : -1);
}

void PayeeDialog::departmentChosen(int index)
{
    // Picking a real department needs nothing more; that entry stays current.
    if (m_department->itemData(index).toInt() != kNewDepartment)
        return;
    if (manageDepartments)
        manageDepartments();
    // The current entry is still "新建部门" here, so the reload keeps no choice and leaves nothing
    // selected, with any department just created now listed.
    reloadDepartments();
}

void PayeeDialog::setPayee(const Payee& p)
{
    m_id = p.id;
    m_type = p.type;
    // Every text field is overwritten; a column missing from p.data becomes empty text.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        it.value()->setText(p.data.value(it.key()).toString());
    field(u"payeeno"_s)->setText(p.payeeNo);
    // A sex text not in the box gives index -1, leaving it blank.
    m_sex->setCurrentIndex(m_sex->findText(p.data.value(u"sex"_s).toString()));
    const int at = m_department->findData(p.data.value(u"bmid"_s).toInt());
    // Index 0 is the new-department entry, so > 0 means a listed department; otherwise a stored
    // name that is not listed is appended with its stored id so it still shows and is saved back.
    if (at > 0) {
        m_department->setCurrentIndex(at);
    } else if (!p.data.value(u"bm"_s).toString().isEmpty()) {
        m_department->addItem(p.data.value(u"bm"_s).toString(), p.data.value(u"bmid"_s).toInt());
        m_department->setCurrentIndex(m_department->count() - 1);
    }
    // In modify mode the name stays editable, but taking another directory entry via "..." is
    // blocked.
    if (m_mode == PayeeMode::Modify) {
        field(u"payeename"_s)->setReadOnly(false);
        m_find->setEnabled(false);
        m_ok->setEnabled(true);
    }
}

void PayeeDialog::setNumber(const QString& payeeNo)
{
    field(u"payeeno"_s)->setText(payeeNo);
    if (const auto e = directoryEntry(m_s.db, payeeNo)) {
        // The directory entry supplies the fields while the dialog keeps its own id and type.
        Payee p = *e;
        p.id = m_id;
        p.type = m_type;
        const PayeeMode keep = m_mode;
        // Switching to Add for this call skips setPayee's modify-mode block, so the name lock
        // below is not undone.
        m_mode = PayeeMode::Add; // fill only
        setPayee(p);
        m_mode = keep;
        field(u"payeename"_s)->setReadOnly(true);
    }
}

void PayeeDialog::onSearch()
{
    // A chosen entry fills the dialog through its number; a cancelled search with text keeps that
    // text as the name; empty text changes nothing.
    const SearchResult r = search(field(u"payeename"_s)->text());
    if (r.chosen) {
        setNumber(r.chosen->payeeNo);
        m_ok->setEnabled(true);
    } else if (!r.text.isEmpty()) {
        field(u"payeename"_s)->setText(r.text);
        m_ok->setEnabled(true);
    }
}

Payee PayeeDialog::payee() const
{
    Payee p;
    p.id = m_id;
    p.type = m_type;
    p.payeeNo = field(u"payeeno"_s)->text();
    // payeeno is skipped because its value travels in Payee::payeeNo.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        if (it.key() != u"payeeno"_s)
            p.data.insert(it.key(), it.value()->text());
    }
    p.data.insert(u"sex"_s, m_sex->currentText());
    // With no selection bmid is 0; the new-department entry gives -1; in both cases bm is stored
    // empty.
    const int bmid = m_department->currentIndex() >= 0 ? m_department->currentData().toInt() : 0;
    p.data.insert(u"bmid"_s, bmid);
    p.data.insert(u"bm"_s, bmid > 0 ? m_department->currentText() : QString());
    return p;
}

void PayeeDialog::onOk()
{
    // Needed because Enter in the name field reaches here without going through the button.
    if (!m_ok->isEnabled())
        return;
    const Payee p = payee();
    if (!savePayee(m_s, p, m_mode)) {
        // A failed save with a blank name moves focus to the name; other failures just leave the
        // dialog open.
        if (p.name().trimmed().isEmpty())
            field(u"payeename"_s)->setFocus();
        return;
    }
    m_saved = true;
    accept();
}

} // namespace clgl
