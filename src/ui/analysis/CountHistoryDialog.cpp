/*
 * Builds the stocktaking history dialog: a date with year, month and day boxes, or one material
 * chosen through a MaterialBox, above a result table of eleven columns. request() turns the
 * controls into a CountHistoryQuery. updatePeriod() shows the period of that query in the red
 * label, and query() runs countHistory and loads the table. Every change of the date or of a box
 * goes through updatePeriod. The material radio button enables one group of controls and disables
 * the other through byMaterial.
 */
#include "ui/analysis/CountHistoryDialog.h"

#include "session/Session.h"
#include "ui/analysis/AnalysisWidgets.h"
#include "ui/analysis/ResultTableModel.h"
#include "ui/widgets/Guard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

CountHistoryDialog::CountHistoryDialog(Session& s, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
{
    setObjectName(u"FrmPDLS"_s);
    setWindowTitle(u"查历史盘点"_s);
    auto* heading = new QLabel(u"查询盘点历史"_s);
    heading->setStyleSheet(u"font-size: 18px; font-weight: bold;"_s);
    heading->setAlignment(Qt::AlignCenter);

    m_byDate = new QRadioButton(u"按日期"_s);
    m_byMaterial = new QRadioButton(u"按材料"_s);
    m_date = new QDateEdit(s.clock.today());
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"yyyy-M-d"_s);
    m_year = new QCheckBox(u"年"_s);
    m_month = new QCheckBox(u"月"_s);
    m_day = new QCheckBox(u"日"_s);
    auto* boxes = new QButtonGroup(this);
    // The group is not exclusive, so all three boxes may be unchecked at once; the lambda below
    // keeps at most one checked by unchecking the other two when a box is checked.
    boxes->setExclusive(false);
    for (QCheckBox* b : {m_year, m_month, m_day}) {
        boxes->addButton(b);
        connectGuarded(b, &QCheckBox::toggled, this, m_s.prompt, [this, b](bool on) {
            if (on) {
                for (QCheckBox* other : {m_year, m_month, m_day})
                    if (other != b)
                        other->setChecked(false);
            }
            // Runs on unchecking too, so clearing a box, and each uncheck the lambda makes itself,
            // also refreshes the period label.
            updatePeriod();
        });
    }
    connectGuarded(m_date, &QDateEdit::dateChanged, this, m_s.prompt, &CountHistoryDialog::updatePeriod);
    m_materialEdit = new QLineEdit;
    m_material = new MaterialBox(s, m_materialEdit, this);
    m_period = new QLabel;
    m_period->setStyleSheet(u"color: red;"_s);
    connectGuarded(m_byMaterial, &QRadioButton::toggled, this, m_s.prompt, &CountHistoryDialog::byMaterial);

    auto* ok = new QPushButton(u"确定"_s);
    auto* cancel = new QPushButton(u"取消"_s);
    connectGuarded(ok, &QPushButton::clicked, this, m_s.prompt, &CountHistoryDialog::query);
    connectGuarded(cancel, &QPushButton::clicked, this, m_s.prompt, [this] { reject(); });

    auto* top = new QHBoxLayout;
    top->addWidget(m_byDate);
    top->addWidget(m_date);
    top->addWidget(m_year);
    top->addWidget(m_month);
    top->addWidget(m_day);
    top->addSpacing(16);
    top->addWidget(m_byMaterial);
    top->addWidget(m_materialEdit, 1);
    top->addWidget(ok);
    top->addWidget(cancel);

    m_model = new ResultTableModel(this);
    const QStringList fields = {u"clmc"_s, u"spec"_s, u"dw"_s,   u"ondate"_s, u"lx"_s,    u"pqkc"_s,
                                u"pysl"_s, u"pksl"_s, u"phkc"_s, u"note"_s,   u"writer"_s};
    const QStringList captions = {u"材料名称"_s, u"规格"_s,     u"单位"_s,     u"盘点日期"_s, u"类型"_s,  u"盘前库存"_s,
                                  u"盘赢数量"_s, u"盘亏数量"_s, u"盘后库存"_s, u"备注"_s,     u"操作人"_s};
    std::vector<ResultColumn> cols;
    for (int i = 0; i < fields.size(); ++i) {
        CellFormat f = CellFormat::Text;
        // Column 3 (ondate) is a date and columns 5 to 8 (pqkc to phkc) are quantities; the others
        // are text. fields and captions must keep the same length and order, since they are read
        // by the same index.
        if (i == 3)
            f = CellFormat::Date;
        else if (i >= 5 && i <= 8)
            f = CellFormat::Quantity;
        cols.push_back({fields[i], captions[i], f});
    }
    m_model->setColumns(cols);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(top);
    layout->addWidget(m_period);
    layout->addWidget(resultView(m_model, this), 1);
    resize(1000, 520);
    // Both radio buttons have this dialog as parent, so Qt keeps them mutually exclusive.
    // m_byMaterial starts unchecked, so checking m_byDate emits no toggle from it, and
    // byMaterial(false) must be called directly to set the enabled state.
    m_byDate->setChecked(true);
    byMaterial(false);
    updatePeriod();
}

void CountHistoryDialog::byMaterial(bool on)
{
    m_date->setEnabled(!on);
    for (QCheckBox* b : {m_year, m_month, m_day})
        b->setEnabled(!on);
    m_materialEdit->setEnabled(on);
}

CountHistoryQuery CountHistoryDialog::request() const
{
    CountHistoryQuery q;
    // The date is filled in for every kind of query, a material one included.
    q.date = m_date->date();
    if (m_byMaterial->isChecked()) {
        q.by = CountHistoryQuery::By::Material;
        q.clid = m_material->clid();
    } else if (m_year->isChecked()) {
        q.by = CountHistoryQuery::By::Year;
    } else if (m_month->isChecked()) {
        // With the day box checked, or no box at all, q.by keeps the default of CountHistoryQuery.
        q.by = CountHistoryQuery::By::Month;
    }
    return q;
}

void CountHistoryDialog::updatePeriod()
{
    CountHistoryQuery q = request();
    // For a material query the label is computed as for a day query on the same date.
    if (q.by == CountHistoryQuery::By::Material)
        q.by = CountHistoryQuery::By::Day;
    m_period->setText(countHistoryPeriod(q));
}

bool CountHistoryDialog::query()
{
    const auto t = countHistory(m_s, request());
    // countHistory gave no table; the rows already in the model stay.
    if (!t)
        return false;
    m_model->setTable(*t);
    // True only when the query ran and found at least one row.
    return !t->empty();
}

} // namespace clgl
