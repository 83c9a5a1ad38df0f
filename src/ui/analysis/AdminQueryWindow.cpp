/*
 * Builds the administrator query window. A tree shows every warehouse with its projects, radio
 * buttons pick one of the lists, a combo box picks the transfer variant, and a grid shows the
 * result under a red heading. Clicking a node, an option or a combo entry calls run. run reads the
 * current node's stored roles into an AdminNode, pairs it with currentList, and gives AdminQuery's
 * table and column formats to the model. A separate button charts each project's stock value in a
 * ChartDialog.
 */
#include "ui/analysis/AdminQueryWindow.h"

#include "analysis/AnalysisCharts.h"
#include "ui/analysis/ChartWidgets.h"

#include "session/Session.h"
#include "ui/analysis/AnalysisWidgets.h"
#include "ui/analysis/ResultTableModel.h"
#include "ui/widgets/Guard.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// Roles on each tree item: its kind, and the warehouse and project ids where they apply; a missing
// one reads back as 0 through toInt.
enum Role { KindRole = Qt::UserRole, WarehouseRole, ProjectRole };
}

AdminQueryWindow::AdminQueryWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
    , m_query(s)
{
    setObjectName(u"FrmZCX"_s);
    setWindowTitle(u"管理员专用查询"_s);

    m_tree = new QTreeWidget;
    m_tree->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(m_tree, {u"所有工程"_s});
    root->setData(0, KindRole, int(AdminNode::Kind::Root));
    // The tree is filled once, here, from the query's warehouse list.
    for (const WarehouseProjects& w : m_query.tree()) {
        auto* wi = new QTreeWidgetItem(root, {w.warehouse.name});
        wi->setData(0, KindRole, int(AdminNode::Kind::Warehouse));
        wi->setData(0, WarehouseRole, w.warehouse.id);
        for (const ProjectNode& p : w.projects) {
            auto* pi = new QTreeWidgetItem(wi, {p.name});
            pi->setData(0, KindRole, int(AdminNode::Kind::Project));
            // Project items also store their warehouse id, so run gets both ids from a project
            // node.
            pi->setData(0, WarehouseRole, w.warehouse.id);
            pi->setData(0, ProjectRole, p.xmid);
        }
    }
    root->setExpanded(true);
    connectGuarded(m_tree, &QTreeWidget::itemClicked, this, m_s.prompt, [this](QTreeWidgetItem* i) { selectNode(i); });

    auto* frame = new QGroupBox(u"分  类  查   询"_s);
    auto* fl = new QVBoxLayout(frame);
    for (const QString& t :
         {u"查材料库存"_s, u"查入仓单据"_s, u"查领料单据"_s, u"查返仓单据"_s, u"查退货单据"_s, u"查调拨单据"_s}) {
        auto* b = new QRadioButton(t);
        m_options << b;
        fl->addWidget(b);
        connectGuarded(b, &QRadioButton::clicked, this, m_s.prompt, &AdminQueryWindow::run);
    }
    m_transfers = new QComboBox;
    m_transfers->addItems(
        {u"调拨出库单"_s, u"调拨入库单"_s, u"入库未确认"_s, u"出库未确认"_s, u"入库被拒绝"_s, u"出库被拒绝"_s});
    m_transfers->setVisible(false);
    connectGuarded(m_transfers, &QComboBox::activated, this, m_s.prompt, &AdminQueryWindow::run);
    // The transfer combo shows only while the last option is checked.
    connect(m_options.last(), &QRadioButton::toggled, m_transfers, &QWidget::setVisible);
    fl->addWidget(m_transfers);
    auto* chartButton = new QPushButton(u"各工程库存金额"_s, frame);
    chartButton->setToolTip(u"每个工程的库存金额, 以图表显示"_s);
    connectGuarded(chartButton, &QPushButton::clicked, this, m_s.prompt, &AdminQueryWindow::showChart);
    fl->addWidget(chartButton);
    fl->addStretch(1);
    // setChecked emits toggled but not clicked, so no query runs yet, and no tree item is current
    // until one is clicked.
    m_options.first()->setChecked(true);

    auto* left = new QWidget;
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(m_tree, 1);
    ll->addWidget(frame);

    m_heading = new QLabel;
    m_heading->setStyleSheet(u"color: red; font-size: 15px; font-weight: bold;"_s);
    m_model = new ResultTableModel(this);
    m_view = resultView(m_model, this);
    auto* right = new QWidget;
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(m_heading);
    rl->addWidget(m_view, 1);

    auto* split = new QSplitter;
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({240, 900});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    resize(1200, 620);
}

AdminList AdminQueryWindow::currentList() const
{
    // The index of the checked button, or the button count when none is checked.
    const int option =
        int(std::find_if(m_options.cbegin(), m_options.cend(), [](QRadioButton* b) { return b->isChecked(); }) -
            m_options.cbegin());
    // Indexes 0–4 map straight to AdminList values; anything else takes TransfersOut plus the
    // combo index, e.g. 入库未确认 at index 2 gives TransfersOut + 2.
    if (option < 5)
        return AdminList(option);
    // max turns a combo index of -1 (no current entry) into 0.
    return AdminList(int(AdminList::TransfersOut) + std::max(0, m_transfers->currentIndex()));
}

void AdminQueryWindow::selectNode(QTreeWidgetItem* item)
{
    // A null item keeps the current node and only reruns the query.
    if (item)
        m_tree->setCurrentItem(item);
    run();
}

void AdminQueryWindow::run()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return;
    AdminNode node;
    node.kind = AdminNode::Kind(item->data(0, KindRole).toInt());
    node.ckid = item->data(0, WarehouseRole).toInt();
    node.xmid = item->data(0, ProjectRole).toInt();
    node.text = item->text(0);
    const auto r = m_query.list(node, currentList());
    // An empty result leaves the previous heading and grid in place.
    if (!r)
        return;
    m_heading->setText(r->heading);
    std::vector<ResultColumn> cols;
    for (int i = 0; i < r->table.fields.size(); ++i) {
        const QString& f = r->table.fields[i];
        // Quantity or text follows the result's numeric set; the listed field names then override
        // it to money or date.
        CellFormat fmt = r->numeric.contains(f) ? CellFormat::Quantity : CellFormat::Text;
        if (f == u"dj"_s || f == u"kcje"_s || f == u"sum1"_s || f == u"sum2"_s || f == u"thdj"_s || f == u"thje"_s)
            fmt = CellFormat::Money;
        if (f == u"ondate"_s || f == u"qrsj"_s)
            fmt = CellFormat::Date;
        cols.push_back({f, r->captions.value(i), fmt});
    }
    m_model->setTable(r->table);
    m_model->setColumns(cols);
}

void AdminQueryWindow::showChart()
{
    const std::optional<std::vector<ProjectValue>> values = stockValueByProject(m_s);
    if (!values)
        return;
    QStringList labels;
    QList<double> amounts;
    // Values are added in reverse, so in the horizontal chart, where the first category sits at
    // the bottom, the first project appears at the top.
    for (auto i = values->rbegin(); i != values->rend(); ++i) {
        labels << i->project;
        amounts << i->value;
    }
    ChartDialog d(m_s, u"各工程库存金额"_s, barChart(labels, {{u"库存金额"_s, amounts}}, true), this);
    // A set hook receives the dialog in place of the modal exec.
    chartDialogHook() ? chartDialogHook()(d) : void(d.exec());
}

} // namespace clgl
