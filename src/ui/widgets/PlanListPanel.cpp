/*
 * A query panel for plan lists: radio options pick a query kind, the matching input (text box,
 * author combo or date) is shown, and the table lists results. The panel only emits signals; its
 * owner reads query(), runs it and passes the results back through showPlans. texts.kinds must run
 * parallel to texts.options, and texts.fields maps each table column to one cell of a summary.
 */
#include "ui/widgets/PlanListPanel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
using Kind = PlanListQuery::Kind;
} // namespace

PlanListPanel::PlanListPanel(const Texts& texts, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_kinds(texts.kinds)
    , m_fields(texts.fields)
{
    auto* box = new QGroupBox(texts.title, this);
    auto* options = new QVBoxLayout;
    for (const QString& o : texts.options) {
        auto* r = new QRadioButton(o, box);
        options->addWidget(r);
        m_options << r;
    }
    m_text = new QLineEdit(box);
    m_author = new QComboBox(box);
    m_date = new QDateEdit(clock.today(), box);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"yyyy-M-d"_s);
    options->addWidget(m_text);
    options->addWidget(m_author);
    options->addWidget(m_date);
    box->setLayout(options);

    m_table = new QTableWidget(0, int(texts.columns.size()), this);
    m_table->setHorizontalHeaderLabels(texts.columns);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->setVisible(false);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);

    m_menu = new QMenu(this);
    // value() gives an empty title when fewer than three actions are given, instead of reading
    // past the end.
    QAction* open = m_menu->addAction(texts.actions.value(0));
    QAction* voidIt = m_menu->addAction(texts.actions.value(1));
    QAction* del = m_menu->addAction(texts.actions.value(2));
    connect(open, &QAction::triggered, this, [this] { emit openRequested(selectedCode()); });
    connect(voidIt, &QAction::triggered, this, [this] { emit voidRequested(selectedCode()); });
    connect(del, &QAction::triggered, this, [this] { emit deleteRequested(selectedCode()); });
    // The menu opens only when the current row has a code.
    connect(m_table, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (m_table->rowCount() > 0 && !selectedCode().isEmpty())
            m_menu->popup(m_table->viewport()->mapToGlobal(at));
    });
    // Column 0 is read as the plan code here and in selectedCode.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        const QTableWidgetItem* it = m_table->item(row, 0);
        if (it && !it->text().trimmed().isEmpty())
            emit openRequested(it->text().trimmed());
    });

    for (int i = 0; i < m_options.size(); ++i) {
        // Only the button turning on reacts; the one turning off sends toggled(false) and is
        // ignored.
        connect(m_options[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                chooseOption(m_kinds[size_t(i)]);
        });
    }
    connect(m_text, &QLineEdit::returnPressed, this, [this] {
        // Empty text does not query.
        if (!m_text->text().trimmed().isEmpty())
            emit queryRequested();
    });
    connect(m_author, &QComboBox::activated, this, [this] { emit queryRequested(); });
    connect(m_date, &QDateEdit::editingFinished, this, [this] {
        // The date box is hidden outside ByDate, and a finished edit queries only in that mode.
        if (m_kind == Kind::ByDate)
            emit queryRequested();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    layout->addWidget(m_table, 1);
    // "查询全部" first of all.
    for (int i = 0; i < m_options.size(); ++i) {
        // Checking it fires toggled, which runs chooseOption(All) and sets which inputs are
        // visible.
        if (m_kinds[size_t(i)] == Kind::All)
            m_options[i]->setChecked(true);
    }
}

void PlanListPanel::chooseOption(PlanListQuery::Kind kind)
{
    m_kind = kind;
    m_text->setVisible(kind == Kind::ByCode || kind == Kind::ByName);
    m_text->clear();
    // The hint is set for every kind but is seen only while the text box is visible.
    m_text->setPlaceholderText(kind == Kind::ByCode ? u"输入单号后按回车"_s : u"输入名称后按回车"_s);
    m_author->setVisible(kind == Kind::ByAuthor);
    m_date->setVisible(kind == Kind::ByDate);
    for (int i = 0; i < m_options.size(); ++i) {
        // Keeps the radio buttons in step when chooseOption is reached other than by a click;
        // reached from toggled, the button is already checked and nothing fires again.
        if (m_kinds[size_t(i)] == kind && !m_options[i]->isChecked())
            m_options[i]->setChecked(true);
    }
    // All needs no input, so it queries at once; other kinds wait for Enter, an author choice or a
    // date.
    if (kind == Kind::All)
        emit queryRequested();
}

PlanListQuery PlanListPanel::query() const
{
    PlanListQuery q;
    q.kind = m_kind;
    // The date is filled in every query, whether the kind uses it or not.
    q.text = m_kind == Kind::ByAuthor ? m_author->currentText() : m_text->text().trimmed();
    q.date = m_date->date();
    return q;
}

void PlanListPanel::setAuthors(const QStringList& authors)
{
    m_author->clear();
    m_author->addItems(authors);
}

void PlanListPanel::showPlans(const std::vector<PlanSummary>& plans)
{
    m_table->setRowCount(0);
    // Emptying first drops the old items before the new rows are sized.
    m_table->setRowCount(int(plans.size()));
    for (int r = 0; r < int(plans.size()); ++r) {
        const PlanSummary& p = plans[size_t(r)];
        const QStringList cells = {p.code, p.name, p.ondate.toString(u"yyyy-M-d"_s), p.note, p.author, p.czy};
        // Each field's value indexes cells, from the code (0) to czy (5); a field of value 2 puts
        // the date, as yyyy-M-d, in that column.
        for (int c = 0; c < int(m_fields.size()); ++c)
            m_table->setItem(r, c, new QTableWidgetItem(cells[int(m_fields[size_t(c)])]));
    }
    m_table->resizeColumnsToContents();
}

QString PlanListPanel::selectedCode() const
{
    const int row = m_table->currentRow();
    // No current row (-1) or an empty cell gives an empty code.
    const QTableWidgetItem* it = row >= 0 ? m_table->item(row, 0) : nullptr;
    return it ? it->text().trimmed() : QString();
}

} // namespace clgl
