/*
 * Edits mix ratios: a list of saved ratios on the left and, on the right, a grid of the component
 * materials of the ratio being edited, whose header is held in m_composite. A ratio is started by
 * picking a composite material or by loading a saved one from the list. Components come from the
 * material picker, which fills grid lines through aftersel. save gathers the grid lines and hands
 * them with m_composite to saveMixRatio; it then focuses any bad line reported and reloads
 * everything on success.
 */
#include "ui/catalogue/MixRatioWindow.h"

#include "session/Session.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/MaterialPicker.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// After any reset the grid shows at least this many lines, blank ones included.
constexpr int kMinLines = 10;
}

MixRatioWindow::MixRatioWindow(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
{
    setObjectName(u"MixRatioWindow"_s);
    setWindowTitle(u"材料配比"_s);
    setModal(true);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(u"ratioList"_s);
    m_list->setHeaderLabels({u"材料名称"_s, u"规格"_s, u"单位"_s, u"操作员"_s});
    m_list->setRootIsDecorated(false);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* newRatioButton = new QPushButton(u"添加配合比"_s, this);
    m_compositeBox = new QLineEdit(this);
    m_compositeBox->setObjectName(u"compositeBox"_s);
    m_compositeBox->setReadOnly(true);
    auto* left = new QVBoxLayout;
    left->addWidget(m_list, 1);
    left->addWidget(newRatioButton);
    left->addWidget(m_compositeBox);

    m_grid = new QTableWidget(0, ColumnCount, this);

    GridExport::install(m_grid, m_s);
    m_grid->setObjectName(u"componentGrid"_s);
    m_grid->setHorizontalHeaderLabels({u"序号"_s, u"材料名称"_s, u"材料规格"_s, u"所需数量"_s, u"单位"_s, u"材料ID"_s});
    m_grid->setColumnHidden(Id, true);
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(Line, 44);
    m_grid->setColumnWidth(Name, 150);
    m_grid->setColumnWidth(Spec, 110);
    m_grid->setColumnWidth(Quantity, 80);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto* pick = new QPushButton(u"..."_s, this);
    pick->setToolTip(u"选择材料"_s);
    pick->setFixedWidth(32);
    auto* saveButton = new QPushButton(u"保存"_s, this);
    auto* addLine = new QPushButton(u"添加行"_s, this);
    auto* delLine = new QPushButton(u"删除行"_s, this);
    auto* quit = new QPushButton(u"退出"_s, this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pick);
    buttons->addStretch();
    for (QPushButton* b : {saveButton, addLine, delLine, quit})
        buttons->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addWidget(m_grid, 1);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 2);
    layout->addLayout(right, 3);
    setFixedSize(860, 480);

    connectGuarded(newRatioButton, &QPushButton::clicked, this, m_s.prompt, &MixRatioWindow::newRatio);
    connectGuarded(pick, &QPushButton::clicked, this, m_s.prompt, &MixRatioWindow::pickComponents);
    connectGuarded(saveButton, &QPushButton::clicked, this, m_s.prompt, &MixRatioWindow::save);
    connectGuarded(addLine, &QPushButton::clicked, this, m_s.prompt, &MixRatioWindow::insertLine);
    connectGuarded(delLine, &QPushButton::clicked, this, m_s.prompt, &MixRatioWindow::deleteLines);
    connectGuarded(quit, &QPushButton::clicked, this, m_s.prompt, &QDialog::reject);
    // List rows map to ratios by top-level index; the ratio's ids are read back from that item's
    // stored data.
    connectGuarded(m_list, &QTreeWidget::itemClicked, this, m_s.prompt,
                   [this](QTreeWidgetItem* i) { loadRatio(m_list->indexOfTopLevelItem(i)); });
    // The context menu captures the row index at the moment of the click, and both actions act on
    // that row.
    connectGuarded(m_list, &QTreeWidget::customContextMenuRequested, this, m_s.prompt, [this](const QPoint& p) {
        QTreeWidgetItem* item = m_list->itemAt(p);
        if (!item)
            return;
        const int row = m_list->indexOfTopLevelItem(item);
        QMenu menu(this);
        menu.addAction(u"修改配方"_s, this, [this, row] { loadRatio(row); });
        menu.addAction(u"删除配方"_s, this, [this, row] { deleteRatio(row); });
        menu.exec(m_list->viewport()->mapToGlobal(p));
    });
    // Double-clicking a name cell opens the picker; the cell itself is never edited there.
    connectGuarded(m_grid, &QTableWidget::cellDoubleClicked, this, m_s.prompt, [this](int, int col) {
        if (col == Name)
            pickComponents();
    });
    reload();
}

void MixRatioWindow::reload()
{
    // Rebuilds the list from the session, storing the ratio id in column 0's user data and the
    // composite material id in column 1's. It also drops the composite being edited and resets the
    // grid.
    m_list->clear();
    for (const MixRatio& r : mixRatios(m_s)) {
        auto* item = new QTreeWidgetItem(m_list, {r.clmc, r.spec, r.dw, r.czy});
        item->setData(0, Qt::UserRole, r.id);
        item->setData(1, Qt::UserRole, r.clid);
    }
    m_composite = {};
    m_compositeBox->clear();
    clearGrid(kMinLines);
}

void MixRatioWindow::clearGrid(int lines)
{
    // Emptying the grid before resizing discards every old item, so it restarts with the given
    // count of blank numbered lines.
    m_grid->setRowCount(0);
    m_grid->setRowCount(lines);
    renumber();
}

void MixRatioWindow::renumber()
{
    // Creates any missing item, so setLine and cell can rely on every cell existing. It then locks
    // every column except Quantity, restripes the rows and rewrites the line numbers; it must run
    // after each row insert or resize.
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        for (int c = 0; c < ColumnCount; ++c) {
            QTableWidgetItem* item = m_grid->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                m_grid->setItem(r, c, item);
            }
            if (c != Quantity)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setBackground(r % 2 == 1 ? QColor(255, 250, 230) : QColor(Qt::white));
        }
        m_grid->item(r, Line)->setText(QString::number(r + 1));
    }
}

QString MixRatioWindow::cell(int row, int col) const
{
    const QTableWidgetItem* i = m_grid->item(row, col);
    return i ? i->text() : QString();
}

void MixRatioWindow::setLine(int row, const QString& name, const QString& spec, const QString& sl, const QString& unit,
                             const QString& id)
{
    // Assumes that every item in the row exists, which renumber guarantees.
    m_grid->item(row, Name)->setText(name);
    m_grid->item(row, Spec)->setText(spec);
    m_grid->item(row, Quantity)->setText(sl);
    m_grid->item(row, Unit)->setText(unit);
    m_grid->item(row, Id)->setText(id);
}

void MixRatioWindow::newRatio()
{
    const PickedMaterial m = MaterialPicker::pickOne(m_s, PickMode::Catalogue, windowTitle(), true);
    if (!m.isEmpty())
        setComposite(m);
}

bool MixRatioWindow::setComposite(const PickedMaterial& m)
{
    // Refused when canBeComposite says no. Otherwise the header starts without an id, as a new
    // ratio, and the grid is cleared.
    if (!canBeComposite(m_s, m.id))
        return false;
    m_composite = {QString(), m.id, m.name, m.spec, m.unit};
    m_compositeBox->setText(m.name + QLatin1Char('(') + m.spec + QLatin1Char(')'));
    clearGrid(kMinLines);
    return true;
}

void MixRatioWindow::loadRatio(int listRow)
{
    QTreeWidgetItem* item = m_list->topLevelItem(listRow);
    if (!item)
        return;
    // The header id and material id come from the stored roles; the name, spec and unit come from
    // the visible columns.
    m_composite = {item->data(0, Qt::UserRole).toString(), item->data(1, Qt::UserRole).toString(), item->text(0),
                   item->text(1), item->text(2)};
    m_compositeBox->setText(m_composite.clmc + QLatin1Char('(') + m_composite.spec + QLatin1Char(')'));
    const auto lines = mixComponents(m_s, m_composite.headerId);
    // The grid grows past the minimum for larger ratios: 13 components give 13 lines, while 4
    // still give 10.
    clearGrid(std::max<int>(kMinLines, int(lines.size())));
    for (size_t i = 0; i < lines.size(); ++i)
        setLine(int(i), lines[i].clmc, lines[i].spec, lines[i].sl, lines[i].dw, lines[i].clid);
}

void MixRatioWindow::deleteRatio(int listRow)
{
    QTreeWidgetItem* item = m_list->topLevelItem(listRow);
    if (item && deleteMixRatio(m_s, item->data(0, Qt::UserRole).toString()))
        reload();
}

void MixRatioWindow::pickComponents()
{
    MaterialPicker::pickMany(
        m_s, PickMode::Catalogue, [this](const PickedMaterial& m) { aftersel(m); }, windowTitle(), true);
}

void MixRatioWindow::aftersel(const PickedMaterial& m)
{
    // A material already on a line is ignored. Otherwise it takes the first line with an empty
    // name, or a new line appended at the end. An existing quantity on that line is kept;
    // otherwise the quantity starts at "0".
    int free = -1;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        if (cell(r, Id) == m.id)
            return;
        if (free < 0 && cell(r, Name).isEmpty())
            free = r;
    }
    if (free < 0) {
        free = m_grid->rowCount();
        m_grid->setRowCount(free + 1);
        renumber();
    }
    setLine(free, m.name, m.spec, cell(free, Quantity).isEmpty() ? u"0"_s : cell(free, Quantity), m.unit, m.id);
}

void MixRatioWindow::insertLine()
{
    // With no current row, the new line is inserted at the top.
    const int row = std::max(0, m_grid->currentRow());
    m_grid->insertRow(row);
    renumber();
}

void MixRatioWindow::deleteLines()
{
    // The operator is asked before deleting; with an empty grid nothing is asked.
    if (m_grid->rowCount() == 0 || !m_s.prompt.ask(u"确定要删除该行吗?"_s))
        return;
    // Fully selected rows are used first, falling back to the current row. They are removed from
    // the bottom up so that earlier removals do not shift the indexes still to be removed.
    QList<int> rows;
    for (const QModelIndex& i : m_grid->selectionModel()->selectedRows())
        rows << i.row();
    if (rows.isEmpty() && m_grid->currentRow() >= 0)
        rows << m_grid->currentRow();
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        m_grid->removeRow(r);
    renumber();
}

bool MixRatioWindow::save()
{
    std::vector<MixComponent> lines;
    // Every line is sent, blank ones included, in grid order so that a reported bad line index
    // matches a grid row.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        lines.push_back({cell(r, Id), cell(r, Name), cell(r, Spec), cell(r, Quantity), cell(r, Unit)});
    const MixSaveResult res = saveMixRatio(m_s, m_composite, lines);
    // A reported bad line gets focus, with its quantity cell opened for editing.
    if (res.badLine >= 0) {
        m_grid->setCurrentCell(res.badLine, Quantity);
        m_grid->editItem(m_grid->item(res.badLine, Quantity));
    }
    // Only a successful save reloads, which also clears the grid; after a failed save the entries
    // stay as typed.
    if (res.saved)
        reload();
    return res.saved;
}

} // namespace clgl
