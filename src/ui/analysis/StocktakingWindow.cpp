/*
 * Builds the stocktaking window around a StocktakingModel shown in an editable grid, with a row of
 * buttons that are each wired to one member. Typed counts stay in the model until save(), which
 * first asks with the number of pending lines. Refreshing, the "取消" button and closing the window
 * all pass through mayDropPending, so pending lines are only discarded after the operator agrees.
 * The m_closing flag links quit() and closeEvent(), so leaving through "取消" asks only once.
 */
#include "ui/analysis/StocktakingWindow.h"

#include "analysis/Stocktaking.h"
#include "session/Session.h"
#include "ui/analysis/CountHistoryDialog.h"
#include "ui/analysis/StocktakingModel.h"
#include "ui/widgets/Closing.h"
#include "ui/widgets/ColumnFit.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/ReportPreview.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kDropCountsText = u"本次盘点尚未保存,退出后输入的盘点数量将丢失,确定退出吗?"_s;

// The count column takes digits, "-" and "." only; the service parses what was typed.
class CountDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the count column gets a validator; every other editable column keeps the default
    // editor. The validator is parented to the editor, so it goes away with it. For example,
    // "-2.5" can be typed but a letter cannot.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, o, i);
        if (auto* e = qobject_cast<QLineEdit*>(w); e && i.column() == StocktakingModel::Count)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[-0-9.]*"_s), e));
        return w;
    }
};

} // namespace

StocktakingWindow::StocktakingWindow(Session& s, QWidget* parent)
    : QWidget(parent)
    , m_s(s)
{
    setObjectName(u"FrmPD"_s);
    setWindowTitle(u"库存盘点"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* heading = new QLabel(u"项目库存盘点"_s);
    heading->setStyleSheet(u"font-size: 18px; font-weight: bold;"_s);
    heading->setAlignment(Qt::AlignCenter);

    m_model = new StocktakingModel(s, this);
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    ColumnFit::install(m_grid);
    m_grid->setItemDelegate(new CountDelegate(m_grid));
    // AnyKeyPressed lets typing start editing a cell at once, so counts can be entered without a
    // double click first.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // The Clid column stays in the model but is never shown in the grid.
    m_grid->setColumnHidden(StocktakingModel::Clid, true);
    m_grid->setColumnWidth(StocktakingModel::Name, 140);
    m_grid->setColumnWidth(StocktakingModel::Note, 160);
    // The remark takes what is left, so no column is cut at the window's edge.
    m_grid->horizontalHeader()->setSectionResizeMode(StocktakingModel::Note, QHeaderView::Stretch);
    m_grid->verticalHeader()->setDefaultSectionSize(22);

    auto* buttons = new QHBoxLayout;
    const std::vector<std::pair<QString, void (StocktakingWindow::*)()>> actions = {
        {u"保存盘点"_s, &StocktakingWindow::saveClicked},     {u"刷新"_s, &StocktakingWindow::refreshClicked},
        {u"打印盘点表"_s, &StocktakingWindow::print},         {u"查历史盘点"_s, &StocktakingWindow::showHistory},
        {u"负库存清零"_s, &StocktakingWindow::clearNegative}, {u"取消"_s, &StocktakingWindow::quit}};
    buttons->addStretch(1);
    for (const auto& [text, slot] : actions) {
        auto* b = new QPushButton(text);
        b->setObjectName(text);
        connectGuarded(b, &QPushButton::clicked, this, m_s.prompt, slot);
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(1100, 560);
    // The first load needs no question because nothing has been typed yet.
    refresh();
}

void StocktakingWindow::refresh()
{
    m_model->reload();
}

void StocktakingWindow::refreshClicked()
{
    if (mayDropPending(u"本次盘点尚未保存,刷新后输入的盘点数量将丢失,确定刷新吗?"_s))
        refresh();
}

bool StocktakingWindow::save()
{
    // n counts count lines and remark-only lines alike, so with 3 pending lines the question names
    // 3 materials. A line the service refuses stays pending, and the result is still true if at
    // least one other line was stored.
    const int n = m_model->pendingCount();
    if (n == 0) {
        m_s.prompt.info(u"没有需要保存的盘点数据"_s);
        return false;
    }
    if (!m_s.prompt.ask(u"将按本次盘点调整%1种材料的库存,确定保存吗?"_s.arg(n)))
        return false;
    return m_model->save() > 0;
}

void StocktakingWindow::saveClicked()
{
    save();
}

bool StocktakingWindow::mayDropPending(const QString& question)
{
    return m_model->pendingCount() == 0 || m_s.prompt.ask(question);
}

void StocktakingWindow::closeEvent(QCloseEvent* e)
{
    // When quit() has already asked, m_closing is set and the close goes through without a second
    // question. A window closed any other way asks here and stays open if the operator refuses.
    if (!m_closing && !mayDropPending(kDropCountsText)) {
        e->ignore();
        return;
    }
    e->accept();
}

void StocktakingWindow::print()
{
    showReportPreview(this, m_s, u"盘点表"_s);
}

void StocktakingWindow::showHistory()
{
    CountHistoryDialog d(m_s, this);
    d.exec();
}

void StocktakingWindow::clearNegative()
{
    // The grid is reloaded only when the service reports that it cleared at least one line.
    if (clearNegativeStock(m_s) > 0)
        refresh();
}

void StocktakingWindow::quit()
{
    if (!mayDropPending(kDropCountsText))
        return;
    // m_closing is set only while closeFrame runs, so a later close by another route asks again.
    m_closing = true;
    closeFrame(this);
    m_closing = false;
}

} // namespace clgl
