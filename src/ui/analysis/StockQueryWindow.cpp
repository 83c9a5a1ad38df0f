/*
 * Runs the stock query window. Five radio buttons pick a StockQueryKind, each showing only the
 * input it needs: the category box, the material edit or the quantity field. "确定" sends a
 * StockQueryRequest to StockQuery::run and fills a ResultTableModel, turning each row's
 * StockColour into a background colour and showing the total in a read-only field. Double-clicking
 * a row opens LedgerDialog for the row's hidden clid column, and every show makes this window the
 * session's print target.
 */
#include "ui/analysis/StockQueryWindow.h"

#include "catalogue/ClassService.h"
#include "session/PrintCommand.h"
#include "session/Session.h"
#include "ui/analysis/AnalysisWidgets.h"
#include "ui/analysis/LedgerDialog.h"
#include "ui/analysis/ResultTableModel.h"
#include "ui/widgets/GridExport.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/NumberFormat.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

QLabel* legend(const QString& text, const QColor& c)
{
    // The legend is a coloured square and caption drawn in the given colour.
    auto* l = new QLabel(u"■ "_s + text);
    l->setStyleSheet(u"color: %1;"_s.arg(c.name()));
    return l;
}

QColor colourOf(StockColour c)
{
    switch (c) {
    case StockColour::Red:
        return QColor(255, 0, 0);
    case StockColour::Green:
        return QColor(0, 255, 0);
    case StockColour::Yellow:
        return QColor(255, 255, 0);
    case StockColour::None:
        break;
    }
    // StockColour::None yields an invalid QColor, which ResultTableModel treats as "no
    // background".
    return {};
}

} // namespace

StockQueryWindow::StockQueryWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
    , m_query(s)
{
    setObjectName(u"FrmKCCX"_s);
    setWindowTitle(u"库存查询"_s);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* heading = new QLabel(u"库存查询"_s);
    heading->setStyleSheet(u"font-size: 18px; font-weight: bold;"_s);
    heading->setAlignment(Qt::AlignCenter);

    auto* frame = new QGroupBox(u"分类查询"_s);
    auto* fl = new QHBoxLayout(frame);
    const QStringList names = {u"查询全部库存"_s, u"指定材料查询"_s, u"查询零库存"_s, u"库存数量查询"_s,
                               u"材料分类查询"_s};
    const StockQueryKind kinds[] = {StockQueryKind::All, StockQueryKind::Material, StockQueryKind::Zero,
                                    StockQueryKind::Quantity, StockQueryKind::Category};
    for (int i = 0; i < names.size(); ++i) {
        auto* b = new QRadioButton(names[i]);
        m_options << b;
        // The button being switched off also emits toggled(false); only the one switched on calls
        // choose.
        connectGuarded(b, &QRadioButton::toggled, this, m_s.prompt, [this, k = kinds[i]](bool on) {
            if (on)
                choose(k);
        });
    }
    m_materialEdit = new QLineEdit;
    m_material = new MaterialBox(s, m_materialEdit, this);
    m_quantityLabel = new QLabel(u"数量等于"_s);
    m_quantity = new QLineEdit;
    // The validator admits only digits and dots, so no sign can be typed. The text goes into the
    // request unparsed.
    m_quantity->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9.]*"_s), m_quantity));
    m_quantity->setMaximumWidth(90);
    m_category = new QComboBox;
    m_category->setMinimumWidth(120);
    for (const MaterialClass& c : materialClasses(s)) {
        m_category->addItem(c.mc);
        // m_categoryIds runs parallel to the combo items, so the selected index gives the class id
        // sent as flbh.
        m_categoryIds << c.id;
    }
    // Nothing is selected at first, so flbh stays unset in the request until a category is picked.
    m_category->setCurrentIndex(-1);
    // The visual order of the buttons differs from their index in m_options, and the index is what
    // kinds[] and choose rely on.
    fl->addWidget(m_options[0]);
    fl->addWidget(m_options[4]);
    fl->addWidget(m_category);
    fl->addWidget(m_options[1]);
    fl->addWidget(m_materialEdit, 1);
    fl->addWidget(m_options[2]);
    fl->addWidget(m_options[3]);
    fl->addWidget(m_quantityLabel);
    fl->addWidget(m_quantity);

    auto* exportButton = new QPushButton(u"导出EXCEL"_s);
    auto* ok = new QPushButton(u"确定"_s);
    auto* cancel = new QPushButton(u"取消"_s);
    connectGuarded(exportButton, &QPushButton::clicked, this, m_s.prompt, &StockQueryWindow::exportExcel);
    connectGuarded(ok, &QPushButton::clicked, this, m_s.prompt, &StockQueryWindow::query);
    connectGuarded(cancel, &QPushButton::clicked, this, m_s.prompt, &StockQueryWindow::quit);

    auto* resultHeading = new QLabel(u"库存查询结果"_s);
    m_model = new ResultTableModel(this);
    m_grid = resultView(m_model, this);
    GridExport::install(m_grid, m_s);
    m_grid->setToolTip(u"双击表格内容可查询材料流水帐"_s);
    // The double-clicked row index goes straight to openLedger; the total row yields no clid and
    // opens nothing.
    connectGuarded(m_grid, &QTableView::doubleClicked, this, m_s.prompt,
                   [this](const QModelIndex& i) { openLedger(i.row()); });

    m_total = new QLineEdit;
    m_total->setReadOnly(true);
    m_total->setMaximumWidth(160);
    numfmt::alignNumber(m_total);
    m_total->setText(u"0.00"_s);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(u"库存总金额:"_s));
    bottom->addWidget(m_total);
    bottom->addSpacing(20);
    bottom->addWidget(legend(u"超过最高预警"_s, QColor(255, 0, 0)));
    bottom->addWidget(legend(u"超过计划预警"_s, QColor(0, 200, 0)));
    bottom->addWidget(legend(u"不足最低预警"_s, QColor(200, 170, 0)));
    bottom->addStretch(1);
    bottom->addWidget(exportButton);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(frame);
    layout->addWidget(resultHeading);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    // Checking button 0 emits toggled and so runs choose(All). The explicit call sets the visible
    // inputs for All even when no signal fires.
    m_options[0]->setChecked(true);
    choose(StockQueryKind::All);
    // Columns are set before any query, so the empty grid already shows its headers.
    setColumns(StockQueryKind::All);
    resize(1100, 600);
}

void StockQueryWindow::choose(StockQueryKind kind)
{
    // Leaving Material resets the material box and leaving Quantity clears the quantity, so old
    // input does not carry into the request of a later kind.
    if (m_kind == StockQueryKind::Material && kind != StockQueryKind::Material)
        m_material->reset();
    if (m_kind == StockQueryKind::Quantity && kind != StockQueryKind::Quantity)
        m_quantity->clear();
    m_kind = kind;
    m_materialEdit->setVisible(kind == StockQueryKind::Material);
    m_quantityLabel->setVisible(kind == StockQueryKind::Quantity);
    m_quantity->setVisible(kind == StockQueryKind::Quantity);
    m_category->setVisible(kind == StockQueryKind::Category);
    // This kind-to-index mapping must match the order of kinds[] in the constructor.
    const int index = kind == StockQueryKind::All        ? 0
                      : kind == StockQueryKind::Material ? 1
                      : kind == StockQueryKind::Zero     ? 2
                      : kind == StockQueryKind::Quantity ? 3
                                                         : 4;
    // When choose is called directly, this checks the matching button. Its toggled(true) re-enters
    // choose with the same kind, which then finds the button checked and stops.
    if (!m_options[index]->isChecked())
        m_options[index]->setChecked(true);
}

void StockQueryWindow::setColumns(StockQueryKind kind)
{
    std::vector<ResultColumn> cols;
    QStringList fields = {u"clmc"_s, u"dj"_s,   u"dw"_s,   u"gg"_s,   u"jcsl"_s, u"ccsl"_s, u"fcsl"_s, u"dbrc"_s,
                          u"dbck"_s, u"thsl"_s, u"pysl"_s, u"pksl"_s, u"kcsl"_s, u"kcje"_s, u"clid"_s};
    // For Zero, kcsl moves to just after dbck, ahead of thsl, pysl and pksl. clid stays last in
    // both orders.
    if (kind == StockQueryKind::Zero) {
        fields.removeOne(u"kcsl"_s);
        fields.insert(fields.indexOf(u"dbck"_s) + 1, u"kcsl"_s);
    }
    for (const QString& f : fields) {
        CellFormat fmt = CellFormat::Quantity;
        if (f == u"clmc"_s || f == u"dw"_s || f == u"gg"_s || f == u"clid"_s)
            fmt = CellFormat::Text;
        else if (f == u"dj"_s || f == u"kcje"_s)
            fmt = CellFormat::Money;
        cols.push_back({f, stockCaption(f), fmt});
    }
    m_model->setColumns(cols);
    // The last column is always clid, hidden from view but kept in the model because openLedger
    // reads it.
    m_grid->setColumnHidden(int(cols.size()) - 1, true);
    m_grid->setColumnWidth(0, 150);
}

bool StockQueryWindow::query()
{
    StockQueryRequest r;
    r.kind = m_kind;
    r.clid = m_material->clid();
    r.quantity = m_quantity->text();
    // clid and quantity go into every request whatever the kind; flbh is set only while a category
    // is selected.
    if (m_category->currentIndex() >= 0)
        r.flbh = m_categoryIds.value(m_category->currentIndex());
    const auto res = m_query.run(r);
    if (!res)
        return false;
    // An empty result sets the total to 0.00 and returns false without changing the model.
    if (res->table.empty()) {
        m_total->setText(u"0.00"_s);
        return false;
    }
    // Columns are rebuilt for the kind just run, since Zero orders them differently.
    setColumns(m_kind);
    std::vector<QColor> colours;
    // The colours line up with the result rows by index.
    for (StockColour c : res->colours)
        colours.push_back(colourOf(c));
    m_model->setTable(res->table, colours);
    m_total->setText(numfmt::total(res->total));
    return true;
}

bool StockQueryWindow::gridEmpty() const
{
    return m_model->table().empty();
}

void StockQueryWindow::exportExcel()
{
    exportGrid(m_s, *m_model);
}

void StockQueryWindow::openLedger(int row)
{
    // value() is invalid on the total row and outside the data rows, which gives an empty string
    // and no dialog.
    const QString clid = m_model->value(row, u"clid"_s).toString().trimmed();
    if (clid.isEmpty())
        return;
    LedgerDialog d(m_s, clid, this);
    // exec runs only when the ledger opened; otherwise the dialog is destroyed unseen at the end
    // of the scope.
    if (d.opened())
        d.exec();
}

void StockQueryWindow::quit()
{
    close(); // a query: nothing typed to lose
}

void StockQueryWindow::showEvent(QShowEvent* e)
{
    // Set on every show, so a print command issued while this window is shown goes to the stock
    // query.
    m_s.printTarget = kPrintStockQuery;
    QWidget::showEvent(e);
}

} // namespace clgl
