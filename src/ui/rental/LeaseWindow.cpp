#include "ui/rental/LeaseWindow.h"

#include "rental/RentRules.h"
#include "session/Session.h"
#include "stock/StockQueries.h"
#include "ui/catalogue/MaterialPicker.h"
#include "ui/rental/LeaseGrid.h"
#include "ui/reports/ReportPreview.h"
#include "ui/stock/DocumentGridTools.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/GridExport.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

using namespace leasegrid;

LeaseWindow::LeaseWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
{
    setObjectName(u"FrmCLZJ"_s);
    setWindowTitle(u"材料租借"_s);

    auto* heading = new QLabel(u"材料租赁"_s, this);
    QFont f = heading->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    heading->setFont(f);
    heading->setAlignment(Qt::AlignCenter);

    m_type = new QComboBox(this);
    m_type->addItems({u"材料租入"_s, u"材料租出"_s});
    m_code = new QLabel(this);
    m_code->setStyleSheet(u"color: blue"_s);
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(u"租赁类型:"_s, this));
    header->addWidget(m_type);
    header->addSpacing(24);
    header->addWidget(new QLabel(u"租赁单号:"_s, this));
    header->addWidget(m_code);
    header->addStretch();

    m_grid = new EditorGrid(this);

    GridExport::install(m_grid, m_s);
    m_grid->setColumns(leaseColumns());
    connect(m_grid, &EditorGrid::lineEdited, this, &LeaseWindow::onLineEdited);
    connect(m_grid, &EditorGrid::pickRequested, this, [this](int, const QString&) { pickMaterials(); });
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] { setTyping(*m_grid, leaseKind() == kLeaseIn); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* addButton = new QPushButton(u"添加行"_s, this);
    auto* deleteButton = new QPushButton(u"删除行"_s, this);
    auto* saveButton = new QPushButton(u"保存"_s, this);
    auto* quitButton = new QPushButton(u"退出"_s, this);
    for (QPushButton* b : {addButton, deleteButton, saveButton, quitButton})
        buttons->addWidget(b);
    connect(addButton, &QPushButton::clicked, this, &LeaseWindow::addLine);
    connect(deleteButton, &QPushButton::clicked, this, &LeaseWindow::deleteLines);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(quitButton, &QPushButton::clicked, this, &LeaseWindow::quit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(header);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    reset();
}

int LeaseWindow::leaseKind() const
{
    return m_type->currentIndex() == 1 ? kLeaseOut : kLeaseIn;
}

void LeaseWindow::reset()
{
    m_filling = true;
    m_code->setText(shownDocNumber(m_s, u"materio"_s));
    gridtools::resetLines(*m_grid, kFreshLines);
    setTyping(*m_grid, leaseKind() == kLeaseIn);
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
    if (m.isEmpty() || gridtools::lineWithMaterial(*m_grid, m.id) >= 0)
        return;
    for (int r = 0; r < m_grid->lineCount(); ++r) {
        if (m_grid->text(r, kName).trimmed().isEmpty()) {
            m_filling = true;
            fill(m_s, *m_grid, r, m);
            m_filling = false;
            return;
        }
    }
    // Every line is taken: the pick is dropped.
}

void LeaseWindow::onLineEdited(int row, const QString& key)
{
    if (m_filling)
        return;
    m_filling = true;
    afterEdit(m_s, *m_grid, row, key);
    m_filling = false;
    // After a method is chosen the lease date is next.
    if (key == kJsfc)
        m_grid->setCurrentCell(row, m_grid->columnOf(kZlrq));
}

void LeaseWindow::addLine()
{
    m_grid->insertLine(std::max(m_grid->currentRow(), 0));
    setTyping(*m_grid, leaseKind() == kLeaseIn);
}

void LeaseWindow::deleteLines()
{
    if (!m_s.prompt.ask(u"确定要删除行吗?"_s) || m_grid->lineCount() == 0)
        return;
    QList<int> rows;
    for (const QModelIndex& i : m_grid->selectionModel()->selectedIndexes()) {
        if (!rows.contains(i.row()))
            rows << i.row();
    }
    if (rows.isEmpty() && m_grid->currentRow() >= 0)
        rows << m_grid->currentRow();
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        m_grid->removeLine(r);
}

Lease LeaseWindow::lease() const
{
    Lease l;
    l.lb = leaseKind();
    l.code = m_code->text();
    l.lines = lines(*m_grid);
    return l;
}

bool LeaseWindow::save()
{
    const SaveOutcome o = saveLease(m_s, lease());
    if (o.status == SaveOutcome::Status::Refused) {
        if (o.failedLine >= 0) {
            if (o.message == kReturnBeforeLease) {
                m_filling = true;
                m_grid->setText(o.failedLine, kJsfc, {});
                m_filling = false;
            }
            m_grid->setCurrentCell(o.failedLine, m_grid->columnOf(kZlsl));
        }
        return false;
    }
    if (!o.saved()) {
        reset();
        return false;
    }
    if (o.print)
        showReportPreview(this, m_s, leaseKind() == kLeaseOut ? u"租赁单"_s : u"借入单"_s, o.code);
    const bool more = m_s.prompt.ask(u"操作成功,继续租赁操作吗?"_s);
    reset();
    if (!more) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    }
    return true;
}

void LeaseWindow::quit()
{
    gridtools::quit(this, m_s);
}

void LeaseWindow::closeEvent(QCloseEvent* e)
{
    gridtools::confirmClose(m_s, *m_grid, e);
}

} // namespace clgl
