/*
 * A modal dialog that modifies or voids an existing rental document, found by its code.
 * rentalDocumentKind decides whether the code is a lease, a return or neither. That kind picks the
 * grid columns, the loader, which buttons show or are enabled, and which save call runs. Lease
 * documents reuse the leasegrid columns and afterEdit recalculation. Return documents use the
 * local return columns and are read back as RentalReturnLine values. load refills the grid from
 * the stored rows and runs again when the user keeps editing after a save.
 */
#include "ui/rental/RentalEditDialog.h"

#include "catalogue/CatalogueTypes.h"
#include "rental/RentRules.h"
#include "session/Session.h"
#include "ui/rental/LeaseGrid.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/MaterialPicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Column keys used only by the return grid.
const QString kGhh = u"ghh"_s, kGhsl = u"ghsl"_s, kShsl = u"shsl"_s, kOndate = u"ondate"_s, kZjts = u"zjts"_s,
              kGhje = u"ghje"_s, kGhdw = u"ghdw"_s, kGhr = u"ghr"_s, kZldh = u"zldh"_s, kKysl = u"kysl"_s;

std::vector<GridColumn> returnColumns()
{
    using namespace leasegrid;
    // The hidden columns hold values that returnLines sends back with each line, such as the
    // return number, lease code, lease line and material id; the remaining quantity is computed.
    return {{u"材料名称"_s, kName, EntryKind::Fixed, 120},
            {u"规格"_s, kSpec, EntryKind::Fixed, 80},
            {u"序号"_s, kGhh, EntryKind::Hidden},
            {u"单位"_s, kDw, EntryKind::Fixed, 50},
            {u"归还数量"_s, kGhsl, EntryKind::Digits, 70},
            {u"损耗数量"_s, kShsl, EntryKind::Digits, 70},
            {u"剩余数量"_s, kSysl, EntryKind::Computed, 70},
            {u"归还日期"_s, kOndate, EntryKind::Date, 90},
            {u"租借天数"_s, kZjts, EntryKind::Digits, 65},
            {u"金额小计"_s, kGhje, EntryKind::Digits, 80},
            {u"归还单位"_s, kGhdw, EntryKind::Typed, 100},
            {u"归还人"_s, kGhr, EntryKind::Typed, 70},
            {u"备注"_s, kNote, EntryKind::Fixed, 100},
            {u"类别"_s, kLb, EntryKind::Hidden},
            {u"租借单号"_s, kZldh, EntryKind::Hidden},
            {u"租赁序号"_s, kZlh, EntryKind::Hidden},
            {u"材料ID"_s, kClid, EntryKind::Hidden},
            {u"可还数量"_s, kKysl, EntryKind::Hidden}};
}

QString cellText(const QVariant& v)
{
    // Null gives an empty cell, dates use the grid's date text, and doubles go through numberText,
    // so 12.0 shows as "12"; other types use toString.
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return dateCellText(v.toDate());
    if (v.typeId() == QMetaType::Double)
        return leasegrid::numberText(v.toDouble());
    return v.toString();
}

} // namespace

RentalEditDialog::RentalEditDialog(Session& s, const QString& code, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_code(code.trimmed())
{
    setObjectName(u"FrmXGDJ"_s);
    setWindowTitle(u"修改单据"_s);
    // The kind is resolved once, from the trimmed code, and fixes the dialog's behaviour for its
    // lifetime.
    m_kind = rentalDocumentKind(s, m_code);

    m_kindLabel = new QLabel(rentalDocumentKindText(m_kind), this);
    // The code is shown only when a document was found.
    auto* codeLabel = new QLabel(m_kind == RentalDocumentKind::None ? QString() : m_code, this);
    for (QLabel* l : {m_kindLabel, codeLabel})
        l->setStyleSheet(u"color: blue"_s);
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(u"单据类别:"_s, this));
    header->addWidget(m_kindLabel);
    header->addSpacing(24);
    header->addWidget(new QLabel(u"单号:"_s, this));
    header->addWidget(codeLabel);
    header->addStretch();

    m_grid = new EditorGrid(m_s.clock, this);

    GridExport::install(m_grid, m_s);
    m_grid->setColumns(m_kind == RentalDocumentKind::Return ? returnColumns() : leasegrid::modificationColumns());
    connectGuarded(m_grid, &EditorGrid::lineEdited, this, m_s.prompt, &RentalEditDialog::onLineEdited);
    connectGuarded(m_grid, &EditorGrid::pickRequested, this, m_s.prompt,
                   [this](int row, const QString&) { pickMaterial(row); });

    m_add = new QPushButton(u"添加行"_s, this);
    m_delete = new QPushButton(u"删除行"_s, this);
    auto* saveButton = new QPushButton(u"保 存"_s, this);
    auto* voidButton = new QPushButton(u"作废本单"_s, this);
    auto* quitButton = new QPushButton(u"退 出"_s, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {m_add, m_delete, saveButton, voidButton, quitButton})
        buttons->addWidget(b);
    // Lines can be added or removed only on a lease; a return keeps its stored lines.
    const bool lease = m_kind == RentalDocumentKind::Lease;
    m_add->setVisible(lease);
    m_delete->setVisible(lease);
    // With kind None, saving and voiding are disabled, so an unknown code can only be left.
    saveButton->setEnabled(m_kind != RentalDocumentKind::None);
    voidButton->setEnabled(m_kind != RentalDocumentKind::None);
    connectGuarded(m_add, &QPushButton::clicked, this, m_s.prompt, &RentalEditDialog::addLine);
    connectGuarded(m_delete, &QPushButton::clicked, this, m_s.prompt, &RentalEditDialog::deleteLines);
    connectGuarded(saveButton, &QPushButton::clicked, this, m_s.prompt, [this] { save(); });
    connectGuarded(voidButton, &QPushButton::clicked, this, m_s.prompt, [this] { voidDocument(); });
    connectGuarded(quitButton, &QPushButton::clicked, this, m_s.prompt, &RentalEditDialog::quit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setFixedSize(1000, 460);
    load();
}

void RentalEditDialog::load()
{
    m_filling = true;
    // Blocking signals stops lineEdited from the fills, and m_filling covers anything that still
    // reaches onLineEdited.
    const bool blocked = m_grid->blockSignals(true);
    m_grid->clearLines();
    if (m_kind == RentalDocumentKind::Lease) {
        for (const Row& r : leaseDocumentLines(m_s, m_code)) {
            const int row = m_grid->addLine();
            for (const GridColumn& c : m_grid->gridColumns())
                m_grid->setText(row, c.key, cellText(r.value(c.key)));
            // m_lb ends as the last loaded line's class; it chooses the picker source and tags
            // added lines.
            m_lb = r.value(leasegrid::kLb).toInt();
        }
    } else if (m_kind == RentalDocumentKind::Return) {
        for (const Row& r : returnDocumentLines(m_s, m_code)) {
            const int row = m_grid->addLine();
            for (const GridColumn& c : m_grid->gridColumns())
                m_grid->setText(row, c.key, cellText(r.value(c.key)));
        }
    }
    m_grid->gridstyle();
    m_grid->blockSignals(blocked);
    m_filling = false;
}

void RentalEditDialog::pickMaterial(int row)
{
    using namespace leasegrid;
    if (m_kind != RentalDocumentKind::Lease || row < 0)
        return;
    const QString zt = m_grid->text(row, kZt).trimmed();
    // A state other than empty or "0" means the line already has returns, so its material may not
    // change.
    if (!zt.isEmpty() && zt != u"0"_s) {
        m_s.prompt.info(u"本单据已有归还记录，不允许更改材料名称！"_s);
        return;
    }
    const PickedMaterial m =
        MaterialPicker::pickOne(m_s, m_lb == kLeaseOut ? PickMode::InStock : PickMode::Catalogue, windowTitle());
    if (m.isEmpty())
        return;
    for (int r = 0; r < m_grid->lineCount(); ++r) {
        // Duplicates are checked against the other lines only, so picking the same material again
        // on its own line is allowed.
        if (r != row && m_grid->text(r, kClid) == m.id) {
            m_s.prompt.info(u"材料名称已存在"_s);
            return;
        }
    }
    m_filling = true;
    fill(m_s, *m_grid, row, m);
    m_filling = false;
    // After a pick the cursor moves to the quantity, the next field to fill.
    m_grid->setCurrentCell(row, m_grid->columnOf(kZlsl));
}

void RentalEditDialog::onLineEdited(int row, const QString& key)
{
    // Return documents get no recalculation; their cells are taken as typed.
    if (m_filling || m_kind != RentalDocumentKind::Lease)
        return;
    m_filling = true;
    leasegrid::afterEdit(m_s, *m_grid, row, key);
    m_filling = false;
    if (key == leasegrid::kJsfc)
        m_grid->setCurrentCell(row, m_grid->columnOf(leasegrid::kZlrq));
}

void RentalEditDialog::addLine()
{
    const int row = m_grid->addLine();
    const bool blocked = m_grid->blockSignals(true);
    // A new line gets the document's class and state "0", which counts as having no returns, so
    // pickMaterial accepts it.
    m_grid->setText(row, leasegrid::kLb, QString::number(m_lb));
    m_grid->setText(row, leasegrid::kZt, u"0"_s);
    m_grid->blockSignals(blocked);
}

void RentalEditDialog::deleteLines()
{
    // The question comes first; with no lines nothing is removed.
    if (!m_s.prompt.ask(u"确定要删除行吗?"_s) || m_grid->lineCount() == 0)
        return;
    QList<int> rows;
    // The selection gives one index per cell, so rows are de-duplicated, and the current row is
    // used when nothing is selected.
    for (const QModelIndex& i : m_grid->selectionModel()->selectedIndexes()) {
        if (!rows.contains(i.row()))
            rows << i.row();
    }
    if (rows.isEmpty() && m_grid->currentRow() >= 0)
        rows << m_grid->currentRow();
    // Removing from the highest row down keeps the remaining indices valid: rows 2 and 5 are
    // removed as 5, then 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        m_grid->removeLine(r);
}

std::vector<RentalReturnLine> RentalEditDialog::returnLines() const
{
    std::vector<RentalReturnLine> out;
    for (int i = 0; i < m_grid->lineCount(); ++i) {
        const auto t = [&](const QString& k) { return m_grid->text(i, k); };
        // The field order follows RentalReturnLine.
        out.push_back({t(leasegrid::kName), t(leasegrid::kSpec), t(leasegrid::kDw), t(kGhsl), t(kShsl), t(kGhdw),
                       t(kGhr), t(kOndate), t(kZjts), t(kGhje), t(leasegrid::kClid), t(kZldh), t(leasegrid::kZlh),
                       t(kGhh)});
    }
    return out;
}

bool RentalEditDialog::save()
{
    SaveOutcome o;
    if (m_kind == RentalDocumentKind::Lease)
        o = modifyLease(m_s, m_code, leasegrid::lines(*m_grid));
    else if (m_kind == RentalDocumentKind::Return)
        o = modifyReturn(m_s, m_code, returnLines());
    if (o.status == SaveOutcome::Status::Refused) {
        // A refused line is focused at its name cell; for a return date before the lease date, its
        // method is emptied first, as afterEdit does.
        if (o.failedLine >= 0) {
            if (o.message == kReturnBeforeLease) {
                m_filling = true;
                m_grid->setText(o.failedLine, leasegrid::kJsfc, {});
                m_filling = false;
            }
            m_grid->setCurrentCell(o.failedLine, m_grid->columnOf(leasegrid::kName));
        }
        return false;
    }
    if (!o.saved())
        return false;
    // Continuing reloads the document from the store; otherwise the dialog closes as accepted.
    if (m_s.prompt.ask(u"单据信息修改成功,是否继续修改?"_s))
        load();
    else
        accept();
    return true;
}

bool RentalEditDialog::voidDocument()
{
    const SaveOutcome o = voidRentalDocument(m_s, m_code);
    // Only a successful void closes the dialog; after a failure it stays open.
    if (o.saved())
        accept();
    return o.saved();
}

void RentalEditDialog::quit()
{
    // Leaving always asks first, whatever was edited.
    if (m_s.prompt.ask(u"确定要退出吗？"_s))
        reject();
}

} // namespace clgl
