/*
 * Edits which operators belong to one project and which of three rights each operator has there.
 * The constructor loads the current operators through projectOperators and lays them out in a
 * table, followed by blank rows. setRow builds every row the same way: a read-only name, three
 * check boxes, a hidden id and a "..." button. Rows can be added, deleted or filled from
 * OperatorPicker, and renumber must run after each of these changes. save collects every row and
 * closes the dialog only when saveProjectOperators reports success.
 */
#include "ui/operators/ProjectOperatorsWindow.h"

#include "operators/OperatorService.h"
#include "session/Session.h"
#include "ui/operators/OperatorsWindow.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/OperatorPicker.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Empty rows appended after the loaded operators, so picked operators can fill a free row instead
// of inserting one.
constexpr int kSpareRows = 10;
// The i-th right passed to setRow (xjgc, xgdj, cwgn) goes to kRights[i]; setRow, save and the
// column widths all depend on this order.
const ProjectOperatorsWindow::Column kRights[] = {
    ProjectOperatorsWindow::ColNewProject, ProjectOperatorsWindow::ColModify, ProjectOperatorsWindow::ColFinance};
} // namespace

ProjectOperatorsWindow::ProjectOperatorsWindow(Session& s, int xmid, const QString& projectName, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_xmid(xmid)
{
    setObjectName(u"frmczypz"_s);
    setWindowTitle(u"操作员设置"_s);
    setModal(true);
    auto* name = new QLabel(u"工程名称:"_s + projectName, this);
    name->setObjectName(u"projectName"_s);

    m_grid = new QTableWidget(0, ColumnCount, this);

    GridExport::install(m_grid, m_s);
    m_grid->setHorizontalHeaderLabels(
        {u"序号"_s, u"操作员名称"_s, u"允许新建工程"_s, u"允许修改单据"_s, u"允许财务处理"_s, QString()});
    m_grid->setColumnHidden(ColId, true);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setColumnWidth(ColNo, 50);
    m_grid->setColumnWidth(ColName, 160);
    for (Column c : kRights)
        m_grid->setColumnWidth(c, 100);

    auto* add = new QPushButton(u"添加行"_s, this);
    auto* del = new QPushButton(u"删除行"_s, this);
    auto* save = new QPushButton(u"保存"_s, this);
    auto* operators = new QPushButton(u"操作员管理"_s, this);
    auto* quit = new QPushButton(u"退出"_s, this);
    connectGuarded(add, &QPushButton::clicked, this, m_s.prompt, &ProjectOperatorsWindow::insertRow);
    connectGuarded(del, &QPushButton::clicked, this, m_s.prompt, &ProjectOperatorsWindow::deleteRows);
    connectGuarded(save, &QPushButton::clicked, this, m_s.prompt, &ProjectOperatorsWindow::save);
    connectGuarded(operators, &QPushButton::clicked, this, m_s.prompt, [this] {
        OperatorsWindow w(m_s, this);
        w.exec();
    });
    connectGuarded(quit, &QPushButton::clicked, this, m_s.prompt, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, del, save, operators, quit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* v = new QVBoxLayout(this);
    v->addWidget(name);
    v->addWidget(m_grid);
    v->addLayout(buttons);
    resize(600, 420);

    const auto current = projectOperators(m_s.db, m_xmid);
    // Every row gets its items before the real data is written, so later item(r, col)->text()
    // calls never see an empty cell. For example, 3 operators give 13 rows, and rows 0 to 2 are
    // then overwritten.
    m_grid->setRowCount(int(current.size()) + kSpareRows);
    for (int r = 0; r < m_grid->rowCount(); ++r)
        setRow(r, 0, {}, false, false, false);
    for (int r = 0; r < int(current.size()); ++r) {
        const ProjectOperator& p = current[size_t(r)];
        setRow(r, p.zhid, p.zh, p.xjgc, p.xgdj, p.cwgn);
    }
    renumber();
}

void ProjectOperatorsWindow::setRow(int row, int zhid, const QString& zh, bool xjgc, bool xgdj, bool cwgn)
{
    auto* nameItem = new QTableWidgetItem(zh);
    nameItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    m_grid->setItem(row, ColName, nameItem);
    const bool values[] = {xjgc, xgdj, cwgn};
    for (int i = 0; i < 3; ++i) {
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        check->setCheckState(values[i] ? Qt::Checked : Qt::Unchecked);
        m_grid->setItem(row, kRights[i], check);
    }
    // A blank row has an empty id text. idsInGrid and addPicked treat an empty id, or one that
    // reads as 0, as "no operator".
    m_grid->setItem(row, ColId, new QTableWidgetItem(zhid > 0 ? QString::number(zhid) : QString()));
    // The "..." button of the name cell; the cell's own text shows through.
    auto* cell = new QWidget;
    auto* h = new QHBoxLayout(cell);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch();
    auto* pick = new QToolButton(cell);
    pick->setText(u"..."_s);
    // The button does not pass its row on; the operators picked through it go into the first free
    // rows, not necessarily this row.
    connectGuarded(pick, &QToolButton::clicked, this, m_s.prompt, &ProjectOperatorsWindow::pickOperators);
    h->addWidget(pick);
    m_grid->setCellWidget(row, ColName, cell);
}

void ProjectOperatorsWindow::renumber()
{
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        // Each call replaces the number items of all rows, so numbers run 1..n after rows are
        // inserted or removed anywhere.
        auto* no = new QTableWidgetItem(QString::number(r + 1));
        no->setFlags(Qt::ItemIsEnabled);
        m_grid->setItem(r, ColNo, no);
    }
}

QList<int> ProjectOperatorsWindow::idsInGrid() const
{
    QList<int> ids;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        // toInt gives 0 for an empty text, so blank rows are left out of the list.
        const int id = m_grid->item(r, ColId) ? m_grid->item(r, ColId)->text().toInt() : 0;
        if (id > 0)
            ids << id;
    }
    return ids;
}

void ProjectOperatorsWindow::insertRow()
{
    // The new row goes above the current row; with no current row it is appended at the end.
    const int at = m_grid->currentRow() >= 0 ? m_grid->currentRow() : m_grid->rowCount();
    m_grid->insertRow(at);
    setRow(at, 0, {}, false, false, false);
    renumber();
}

void ProjectOperatorsWindow::deleteRows()
{
    if (m_grid->rowCount() == 0)
        return;
    if (!m_s.prompt.ask(u"确定要删除行吗?"_s))
        return;
    QList<int> selected;
    // Because selection is by whole rows, selectedRows lists each selected row once.
    for (const QModelIndex& i : m_grid->selectionModel()->selectedRows())
        selected << i.row();
    if (selected.isEmpty() && m_grid->currentRow() >= 0)
        selected << m_grid->currentRow();
    // Rows are removed from the bottom up, so earlier removals do not shift later indices. For
    // rows {2, 5}, row 5 goes first and row 2 is still row 2.
    std::sort(selected.begin(), selected.end(), std::greater<>());
    for (int r : selected)
        m_grid->removeRow(r);
    renumber();
}

void ProjectOperatorsWindow::pickOperators()
{
    // The picker is created on first use and reused afterwards; refresh reloads it before each
    // showing.
    if (!m_picker)
        m_picker = new OperatorPicker(m_s, this);
    m_picker->refresh();
    if (m_picker->exec() == QDialog::Accepted)
        addPicked(m_picker->selection());
}

void ProjectOperatorsWindow::addPicked(const QList<int>& zhids)
{
    // operatorsToAdd receives both the ids already in the grid and the picked ids.
    for (const ProjectOperator& p : operatorsToAdd(m_s, idsInGrid(), zhids)) {
        int row = -1;
        for (int r = 0; r < m_grid->rowCount() && row < 0; ++r) {
            // A row is free when its name is blank after trimming and its id text is empty; the
            // first such row is used.
            if (m_grid->item(r, ColName)->text().trimmed().isEmpty() && m_grid->item(r, ColId)->text().isEmpty())
                row = r;
        }
        // When no free row is left, one is appended.
        if (row < 0) {
            row = m_grid->rowCount();
            m_grid->insertRow(row);
        }
        // A newly added operator starts with all three rights unchecked.
        setRow(row, p.zhid, p.zh, false, false, false);
    }
    renumber();
}

void ProjectOperatorsWindow::save()
{
    std::vector<ProjectOperator> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        ProjectOperator p;
        // Blank rows are also collected, with an empty name and zhid 0.
        p.zh = m_grid->item(r, ColName)->text();
        p.zhid = m_grid->item(r, ColId)->text().toInt();
        p.xjgc = m_grid->item(r, ColNewProject)->checkState() == Qt::Checked;
        p.xgdj = m_grid->item(r, ColModify)->checkState() == Qt::Checked;
        p.cwgn = m_grid->item(r, ColFinance)->checkState() == Qt::Checked;
        rows.push_back(p);
    }
    // If the save fails, the dialog stays open with the grid unchanged.
    if (saveProjectOperators(m_s, m_xmid, rows))
        accept();
}

} // namespace clgl
