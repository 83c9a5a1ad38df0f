/*
 * Keeps the maximum, minimum and planned stock levels per material and writes each change at once.
 * list() fills the grid from stockLevels() while m_filling is set, so onLineEdited() ignores
 * writes made by the code itself. aftersel() stores a row for a picked material through
 * addStockLevel() before showing it. onLineEdited() writes an edited level through setStockLevel()
 * and puts back the stored value when nothing was written. deleteLine() removes the stored row
 * before the grid row.
 */
#include "ui/plans/StockLevelWindow.h"

#include "plans/StockLevels.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/MaterialPicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kMc = u"clmc"_s, kSpec = u"spec"_s, kUnit = u"unit"_s, kClid = u"clid"_s;
// Maps the grid key of each level column to the stored level it edits. Edits to keys not listed
// here, such as name or spec, are ignored by onLineEdited().
const std::pair<QString, LevelColumn> kLevels[] = {
    {u"zdyj"_s, LevelColumn::Max}, {u"zxyj"_s, LevelColumn::Min}, {u"jhyj"_s, LevelColumn::Planned}};

// A null value gives an empty cell. Otherwise the number is shown in 'g' form with up to 15
// significant digits, so 2.5 shows as "2.5" and 1000000 as "1000000".
QString levelText(const QVariant& v)
{
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15);
}
} // namespace

StockLevelWindow::StockLevelWindow(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
{
    setObjectName(u"frmjh"_s);
    setWindowTitle(u"材料计划管理"_s);
    auto* heading = new QLabel(u"材料计划管理"_s, this);
    QFont f = heading->font();
    // The heading is drawn bold and 4 points larger than the default font.
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    heading->setFont(f);
    heading->setAlignment(Qt::AlignCenter);

    m_search = new QLineEdit(this);
    auto* find = new QPushButton(u"确定"_s, this);
    auto* all = new QPushButton(u"显示全部"_s, this);
    auto* add = new QPushButton(u"新建计划"_s, this);
    auto* del = new QPushButton(u"删除计划"_s, this);
    auto* cancel = new QPushButton(u"取消"_s, this);
    // Enter in the search box runs the same search as the button. Every button goes through
    // connectGuarded, so errors are reported through the session prompt.
    connectGuarded(m_search, &QLineEdit::returnPressed, this, m_s.prompt, &StockLevelWindow::search);
    connectGuarded(find, &QPushButton::clicked, this, m_s.prompt, &StockLevelWindow::search);
    // The lambda calls list() with its default empty text, which lists every material.
    connectGuarded(all, &QPushButton::clicked, this, m_s.prompt, [this] { list(); });
    connectGuarded(add, &QPushButton::clicked, this, m_s.prompt, &StockLevelWindow::newLine);
    connectGuarded(del, &QPushButton::clicked, this, m_s.prompt, &StockLevelWindow::deleteLine);
    connectGuarded(cancel, &QPushButton::clicked, this, m_s.prompt, &QDialog::reject);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u"材料名称查询"_s, this));
    bar->addWidget(m_search, 1);
    bar->addWidget(find);
    bar->addWidget(all);
    bar->addStretch();
    bar->addWidget(add);
    bar->addWidget(del);
    bar->addWidget(cancel);

    m_grid = new EditorGrid(m_s.clock, this);

    GridExport::install(m_grid, m_s);
    m_grid->setColumns({{u"材料名称"_s, kMc, EntryKind::Picker, 160},
                        {u"规格"_s, kSpec, EntryKind::Fixed, 110},
                        {u"单位"_s, kUnit, EntryKind::Fixed, 60},
                        {u"最高预警"_s, u"zdyj"_s, EntryKind::Digits, 90},
                        {u"最低预警"_s, u"zxyj"_s, EntryKind::Digits, 90},
                        {u"计划预警"_s, u"jhyj"_s, EntryKind::Digits, 90},
                        {u"材料ID"_s, kClid, EntryKind::Hidden},
                        {u"规格ID"_s, u"ggid"_s, EntryKind::Hidden}});
    // The name is chosen through the picker only.
    connectGuarded(m_grid, &EditorGrid::pickRequested, this, m_s.prompt,
                   [this](int, const QString&) { pickMaterial(); });
    // Each edit of a cell arrives here. Writes made while m_filling is set are ignored there.
    connectGuarded(m_grid, &EditorGrid::lineEdited, this, m_s.prompt, &StockLevelWindow::onLineEdited);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);
    resize(820, 520);
    list();
}

void StockLevelWindow::list(const QString& nameText)
{
    // m_filling stays set for the whole refill so that none of the setText calls is treated as a
    // user edit.
    m_filling = true;
    const auto rows = stockLevels(m_s, nameText);
    m_grid->clearLines();
    for (const PlanLevels& l : rows) {
        const int r = m_grid->addLine();
        m_grid->setText(r, kMc, l.clmc);
        m_grid->setText(r, kSpec, l.spec);
        m_grid->setText(r, kUnit, l.unit);
        m_grid->setText(r, u"zdyj"_s, levelText(l.zdyj));
        m_grid->setText(r, u"zxyj"_s, levelText(l.zxyj));
        m_grid->setText(r, u"jhyj"_s, levelText(l.jhyj));
        m_grid->setText(r, kClid, l.clid);
    }
    m_grid->gridstyle();
    m_filling = false;
}

void StockLevelWindow::search()
{
    // An empty or blank search does nothing rather than listing everything; "显示全部" does that
    // instead.
    if (!m_search->text().trimmed().isEmpty())
        list(m_search->text().trimmed());
}

void StockLevelWindow::newLine()
{
    // A zero result from checkqx for the new right stops the action before any row is added.
    if (checkqx(m_s, kStockLevelKey, u"new"_s) == 0)
        return;
    const int r = m_grid->addLine();
    m_grid->setCurrentCell(r, m_grid->columnOf(kMc));
}

void StockLevelWindow::deleteLine()
{
    const int r = m_grid->currentRow();
    if (r < 0)
        return;
    const QString clid = m_grid->text(r, kClid).trimmed();
    // A row with a material id is removed from the store first, and if that fails the grid row
    // stays. A row without an id was never stored, so it is only removed from the grid.
    if (!clid.isEmpty() && !deleteStockLevel(m_s, clid))
        return;
    m_grid->removeLine(r);
}

void StockLevelWindow::pickMaterial()
{
    const PickedMaterial m = MaterialPicker::pickOne(m_s, PickMode::Catalogue, windowTitle());
    if (!m.isEmpty())
        aftersel(m);
}

void StockLevelWindow::aftersel(const PickedMaterial& m)
{
    // A material stands in the grid once its plan row is stored.
    for (int r = 0; r < m_grid->lineCount(); ++r) {
        if (m_grid->text(r, kClid) == m.id) {
            m_s.prompt.info(u"该材料已经设置了预警计划"_s);
            return;
        }
    }
    // The target row is the current row if it has no material id, else the first row without an
    // id, else a new line. For example, if current row 2 holds a material and row 4 is empty, row
    // 4 is used.
    int row = m_grid->currentRow();
    if (row < 0 || !m_grid->text(row, kClid).isEmpty()) {
        row = -1;
        for (int r = 0; r < m_grid->lineCount() && row < 0; ++r) {
            if (m_grid->text(r, kClid).isEmpty())
                row = r;
        }
        if (row < 0)
            row = m_grid->addLine();
    }
    // The grid texts are written only after addStockLevel() succeeds, so a row shows a material
    // only once it is stored.
    if (!addStockLevel(m_s, m.id))
        return;
    // m_filling keeps these writes from reaching onLineEdited() as edits.
    m_filling = true;
    m_grid->setText(row, kMc, m.name);
    m_grid->setText(row, kSpec, m.spec);
    m_grid->setText(row, kUnit, m.unit);
    m_grid->setText(row, kClid, m.id);
    m_filling = false;
}

void StockLevelWindow::onLineEdited(int row, const QString& key)
{
    if (m_filling)
        return;
    const QString clid = m_grid->text(row, kClid).trimmed();
    // Finds the kLevels entry for the edited key; an edit of any other column falls through
    // without storing anything.
    for (const auto& [k, column] : kLevels) {
        if (k != key)
            continue;
        // An empty clid means the row has no stored plan to write to, so the edit is reverted as
        // well.
        if (clid.isEmpty() || !setStockLevel(m_s, clid, column, m_grid->text(row, key))) {
            // Nothing stored: the cell shows what is stored.
            m_filling = true;
            QString stored;
            // The stored value is found by reloading every level and matching on clid. If no row
            // matches, the cell is cleared.
            for (const PlanLevels& l : stockLevels(m_s)) {
                if (l.clid == clid)
                    stored = levelText(column == LevelColumn::Max   ? l.zdyj
                                       : column == LevelColumn::Min ? l.zxyj
                                                                    : l.jhyj);
            }
            m_grid->setText(row, key, stored);
            m_filling = false;
        }
    }
}

} // namespace clgl
