/*
 * Builds the supply details dialog: supplier, material and period filters on top, a grid of
 * receipt documents below them, and three read-only total boxes at the bottom. request() turns the
 * boxes into a SupplyQuery. query() runs that query through supplyDetails and, when it succeeds,
 * fills the grid and totals and remembers the query in m_shown. print() builds the statement from
 * m_shown rather than from the boxes, so the printout matches the documents listed. The destructor
 * empties the supply details work table through clearSupplyDetails.
 */
#include "ui/analysis/SupplyDetailsDialog.h"

#include "db/Database.h"
#include "reports/Report.h"
#include "session/Session.h"
#include "ui/analysis/AnalysisWidgets.h"
#include "ui/analysis/ResultTableModel.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/NumberFormat.h"
#include "ui/widgets/ReportPreview.h"
#include "ui/widgets/SupplierPicker.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Two check boxes of which exactly one is ticked.
void pair(QCheckBox* a, QCheckBox* b)
{
    // These are connected to clicked, not toggled, so only a user click flips the partner and the
    // two setChecked calls cannot set each other off. Clicking the ticked box unticks it and ticks
    // the other one, so exactly one stays ticked.
    QObject::connect(a, &QCheckBox::clicked, b, [a, b] { b->setChecked(!a->isChecked()); });
    QObject::connect(b, &QCheckBox::clicked, a, [a, b] { a->setChecked(!b->isChecked()); });
}

QLineEdit* totalBox()
{
    auto* e = new QLineEdit;
    e->setReadOnly(true);
    numfmt::alignNumber(e);
    // Starts at the formatted zero total, so the boxes are not blank before the first query.
    e->setText(numfmt::total(0));
    return e;
}

} // namespace

SupplyDetailsDialog::SupplyDetailsDialog(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
{
    setObjectName(u"FrmDZ"_s);
    setWindowTitle(u"供货明细查询"_s);
    m_allSuppliers = new QCheckBox(u"所有供应商"_s);
    m_oneSupplier = new QCheckBox(u"指定供应商"_s);
    m_supplier = new QLineEdit;
    m_supplier->setReadOnly(true);
    m_supplierButton = new QPushButton(u"…"_s);
    m_supplierButton->setMaximumWidth(30);
    connectGuarded(m_supplierButton, &QPushButton::clicked, this, m_s.prompt, &SupplyDetailsDialog::pickSupplier);
    m_allMaterials = new QCheckBox(u"所有材料"_s);
    m_oneMaterial = new QCheckBox(u"指定材料"_s);
    m_materialEdit = new QLineEdit;
    m_material = new MaterialBox(s, m_materialEdit, this);
    m_period = new QCheckBox(u"查询时间段"_s);
    m_from = new QDateEdit(s.clock.today());
    m_to = new QDateEdit(s.clock.today());
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"yyyy-M-d"_s);
    }
    pair(m_allSuppliers, m_oneSupplier);
    pair(m_allMaterials, m_oneMaterial);
    // Each filter field is enabled only while the box that selects it is ticked. The supplier name
    // box and its "…" button both follow "指定供应商".
    auto enable = [this] {
        m_supplier->setEnabled(m_oneSupplier->isChecked());
        m_supplierButton->setEnabled(m_oneSupplier->isChecked());
        m_materialEdit->setEnabled(m_oneMaterial->isChecked());
        m_from->setEnabled(m_period->isChecked());
        m_to->setEnabled(m_period->isChecked());
    };
    for (QCheckBox* b : {m_allSuppliers, m_oneSupplier, m_allMaterials, m_oneMaterial, m_period})
        connectGuarded(b, &QCheckBox::toggled, this, m_s.prompt, enable);
    m_allSuppliers->setChecked(true);
    m_allMaterials->setChecked(true);
    // Called once explicitly, so the enabled states match the boxes whichever toggled signals
    // fired above.
    enable();

    auto* grid = new QGridLayout;
    grid->addWidget(m_allSuppliers, 0, 0);
    grid->addWidget(m_oneSupplier, 0, 1);
    grid->addWidget(m_supplier, 0, 2);
    grid->addWidget(m_supplierButton, 0, 3);
    grid->addWidget(m_allMaterials, 1, 0);
    grid->addWidget(m_oneMaterial, 1, 1);
    grid->addWidget(m_materialEdit, 1, 2, 1, 2);
    grid->addWidget(m_period, 2, 0);
    grid->addWidget(new QLabel(u"起始日期"_s), 2, 1);
    auto* dates = new QHBoxLayout;
    dates->addWidget(m_from);
    dates->addWidget(new QLabel(u"截止日期"_s));
    dates->addWidget(m_to);
    grid->addLayout(dates, 2, 2, 1, 2);
    grid->setColumnStretch(2, 1);

    auto* ok = new QPushButton(u"确定"_s);
    auto* printButton = new QPushButton(u"打印预览"_s);
    auto* cancel = new QPushButton(u"取消"_s);
    connectGuarded(ok, &QPushButton::clicked, this, m_s.prompt, &SupplyDetailsDialog::query);
    connectGuarded(printButton, &QPushButton::clicked, this, m_s.prompt, &SupplyDetailsDialog::print);
    connectGuarded(cancel, &QPushButton::clicked, this, m_s.prompt, &QDialog::reject);
    auto* side = new QVBoxLayout;
    side->addWidget(ok);
    side->addWidget(printButton);
    side->addWidget(cancel);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addLayout(side);

    m_model = new ResultTableModel(this);
    // Each column is given as field name, caption and format; the three Money columns are the
    // document's amount, paid and owed.
    m_model->setColumns({{u"gys"_s, u"供应商"_s, CellFormat::Text},
                         {u"ondate"_s, u"进仓日期"_s, CellFormat::Date},
                         {u"zje"_s, u"本单金额"_s, CellFormat::Money},
                         {u"yfje"_s, u"已付金额"_s, CellFormat::Money},
                         {u"qkje"_s, u"欠款金额"_s, CellFormat::Money},
                         {u"czy"_s, u"操作员"_s, CellFormat::Text},
                         {u"code"_s, u"所属单号"_s, CellFormat::Text}});
    auto* view = resultView(m_model, this);
    // Column 0 is the supplier and column 6 is the document number.
    view->setColumnWidth(0, 140);
    view->setColumnWidth(6, 170);

    m_zje = totalBox();
    m_yfje = totalBox();
    m_qkje = totalBox();
    auto* totals = new QHBoxLayout;
    for (const auto& [label, box] :
         {std::pair{u"总金额:"_s, m_zje}, {u"已付金额:"_s, m_yfje}, {u"应付金额:"_s, m_qkje}}) {
        totals->addWidget(new QLabel(label));
        totals->addWidget(box);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(view, 1);
    layout->addLayout(totals);
    resize(900, 560);
}

SupplyDetailsDialog::~SupplyDetailsDialog()
{
    // This runs on every destruction, including when no query was ever made.
    try {
        clearSupplyDetails(m_s);
    } catch (const DbError& e) {
        // The connection is gone; its work table went with it. A destructor cannot show more than the log.
        qWarning().noquote() << "the supply details' work table was not emptied:" << e.message();
    }
}

void SupplyDetailsDialog::pickSupplier()
{
    const SupplierChoice c = SupplierPicker::pick(m_s, this);
    // A choice with an empty name leaves the previous supplier name and id in place.
    if (!c.name.isEmpty())
        setSupplier(c.id, c.name);
}

void SupplyDetailsDialog::setSupplier(int gysid, const QString& name)
{
    m_gysid = gysid;
    m_supplier->setText(name);
}

SupplyQuery SupplyDetailsDialog::request() const
{
    SupplyQuery q;
    q.supplierChosen = m_oneSupplier->isChecked();
    // With "指定供应商" ticked but no supplier picked yet, m_gysid is 0 and gysid stays unset. print()
    // refuses this case, while query() passes it to supplyDetails as it is.
    if (q.supplierChosen && m_gysid != 0)
        q.gysid = m_gysid;
    q.materialChosen = m_oneMaterial->isChecked();
    // clid is copied whatever the material box says; materialChosen carries the box's state
    // alongside it.
    q.clid = m_material->clid();
    if (m_period->isChecked())
        q.period = std::pair{m_from->date(), m_to->date()};
    return q;
}

bool SupplyDetailsDialog::query()
{
    const SupplyQuery q = request();
    const auto r = supplyDetails(m_s, q);
    // A failed query leaves the previous grid, totals and m_shown as they were.
    if (!r)
        return false;
    // m_shown changes only on success, so print() keeps describing what the grid shows.
    m_shown = q;
    m_model->setTable(r->table);
    m_zje->setText(numfmt::total(r->zje));
    m_yfje->setText(numfmt::total(r->yfje));
    m_qkje->setText(numfmt::total(r->qkje));
    // Returns true only when at least one document came back; an empty result still replaces the
    // grid and the totals.
    return !r->table.empty();
}

void SupplyDetailsDialog::print()
{
    // Returns without a message when nothing is listed.
    if (m_model->table().empty())
        return;
    // This check reads the current boxes, not m_shown. Ticking "指定供应商" without picking a supplier
    // blocks printing, even of an earlier listing.
    if (const SupplyQuery boxes = request(); boxes.supplierChosen && !boxes.gysid) {
        m_s.prompt.info(u"请先选择指定查询的供应商"_s);
        return;
    }
    // The statement of the documents listed, whatever the boxes say since.
    const SupplyQuery q = m_shown;
    // fillSupplyStatement prepares the report's data for q; if it fails, no preview opens.
    if (!fillSupplyStatement(m_s, q))
        return;
    ReportRequest r(supplyReportName(q));
    // date1 and date2 always come from the date edits, while qsdate and jzdate are set only when
    // the listed query had a period.
    r.date1 = m_from->date();
    r.date2 = m_to->date();
    if (q.period) {
        r.qsdate = q.period->first;
        r.jzdate = q.period->second;
    }
    showReportPreview(this, m_s, r);
}

} // namespace clgl
