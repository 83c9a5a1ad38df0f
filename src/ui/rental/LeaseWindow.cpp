/*
 * The rental document window, built on DocumentWindow. It has a combo box for lease-in or
 * lease-out, the document number, and a grid of kFreshLines rental lines using the leasegrid
 * columns and helpers. The lease type decides where materials are picked from and whether the
 * name, spec and unit cells may be typed. m_filling keeps the window's own fills and
 * recomputations from re-entering afterEdit. Saving builds a Lease from the grid and hands it to
 * saveLease; refusals and success come back through DocumentWindow's overrides.
 */
#include "ui/rental/LeaseWindow.h"

#include "rental/RentRules.h"
#include "session/Session.h"
#include "stock/StockQueries.h"
#include "ui/rental/LeaseGrid.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/MaterialPicker.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace clgl {

using namespace leasegrid;

LeaseWindow::LeaseWindow(Session& s, QWidget* parent)
    : DocumentWindow(s,
                     {.objectName = u"FrmCLZJ"_s,
                      .title = u"材料租借"_s,
                      .columns = leaseColumns(),
                      .freshLines = kFreshLines,
                      .heading = u"材料租赁"_s,
                      .quantityKey = kZlsl},
                     parent)
{
    m_type = new QComboBox(this);
    m_type->addItems({u"材料租入"_s, u"材料租出"_s});
    m_code = newNumberLabel();
    addField(0, 0, u"租赁类型:"_s, m_type);
    addField(0, 2, u"租赁单号:"_s, m_code);
    headerForm()->setColumnStretch(1, 0);
    // Column 1 does not stretch and column 4 takes the spare width, which keeps the fields packed
    // to the left.
    headerForm()->setColumnStretch(4, 1);

    EditorGrid* g = grid();
    connectGuarded(g, &EditorGrid::lineEdited, this, m_s.prompt, &LeaseWindow::onLineEdited);
    connectGuarded(g, &EditorGrid::pickRequested, this, m_s.prompt, [this](int, const QString&) { pickMaterials(); });
    // Scanned codes take the same path as picks: the source follows the lease type and each hit
    // goes through aftersel.
    takeScans([this] { return leaseKind() == kLeaseOut ? PickMode::InStock : PickMode::Catalogue; },
              [this](const PickedMaterial& m) { aftersel(m); });
    // Changing the type re-applies typing to every line, so existing lines follow the new type.
    connectGuarded(m_type, &QComboBox::currentIndexChanged, this, m_s.prompt,
                   [this] { setTyping(*grid(), leaseKind() == kLeaseIn); });

    addButton(u"添加行"_s, [this] { addLine(); });
    addButton(u"删除行"_s, [this] { deleteLines(); });
    addButton(u"保存"_s, [this] { save(); });
    addButton(u"退出"_s, [this] { quit(); });
    reset();
}

int LeaseWindow::leaseKind() const
{
    // Only the second entry means lease-out; any other index, including -1 for an empty box, means
    // lease-in.
    return m_type->currentIndex() == 1 ? kLeaseOut : kLeaseIn;
}

void LeaseWindow::reset()
{
    // m_filling stays set while the lines are reset, so clearing them triggers no recalculation.
    m_filling = true;
    m_code->setText(shownDocNumber(m_s, u"materio"_s));
    resetLines();
    setTyping(*grid(), leaseKind() == kLeaseIn);
    m_filling = false;
}

void LeaseWindow::pickMaterials()
{
    MaterialPicker::pickMany(
        m_s, leaseKind() == kLeaseOut ? PickMode::InStock : PickMode::Catalogue,
        [this](const PickedMaterial& m) { aftersel(m); }, windowTitle());
}

void LeaseWindow::aftersel(const PickedMaterial& m)
{
    // An empty pick, or a material already on some line, is ignored, so a document holds each
    // material at most once.
    if (m.isEmpty() || lineWithMaterial(m.id) >= 0)
        return;
    // The first line with a blank name takes the material, so the lines fill from the top.
    for (int r = 0; r < grid()->lineCount(); ++r) {
        if (grid()->text(r, kName).trimmed().isEmpty()) {
            m_filling = true;
            fill(m_s, *grid(), r, m);
            m_filling = false;
            return;
        }
    }
    // Every line is taken: the pick is dropped.
}

void LeaseWindow::onLineEdited(int row, const QString& key)
{
    // This stops re-entry from setText calls made by fill or afterEdit while the flag is set.
    if (m_filling)
        return;
    m_filling = true;
    afterEdit(m_s, *grid(), row, key);
    m_filling = false;
    // After a method is chosen the lease date is next.
    if (key == kJsfc)
        grid()->setCurrentCell(row, grid()->columnOf(kZlrq));
}

void LeaseWindow::addLine()
{
    // A current row of -1 becomes 0, so with nothing selected the line goes first.
    grid()->insertLine(std::max(grid()->currentRow(), 0));
    // Typing is re-applied so the inserted line's cells follow the current type.
    setTyping(*grid(), leaseKind() == kLeaseIn);
}

Lease LeaseWindow::lease() const
{
    Lease l;
    l.lb = leaseKind();
    l.code = m_code->text();
    l.lines = lines(*grid());
    return l;
}

SaveOutcome LeaseWindow::saveDocument()
{
    return saveLease(m_s, lease());
}

void LeaseWindow::refused(const SaveOutcome& o)
{
    // A refusal for a return date before the lease date empties that line's method, as afterEdit
    // does while editing.
    if (o.failedLine >= 0 && o.message == kReturnBeforeLease) {
        m_filling = true;
        grid()->setText(o.failedLine, kJsfc, {});
        m_filling = false;
    }
}

QString LeaseWindow::printedForm() const
{
    return leaseKind() == kLeaseOut ? u"租赁单"_s : u"借入单"_s;
}

void LeaseWindow::afterSaved(const SaveOutcome&)
{
    // Answering yes keeps the window open for another lease.
    if (!m_s.prompt.ask(u"操作成功,继续租赁操作吗?"_s))
        closeWindow();
}

} // namespace clgl
