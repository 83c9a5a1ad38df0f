/*
 * Chart and picture helpers for the analysis windows. barChart builds a vertical or horizontal bar
 * chart from category labels and named value sets, then wraps it through chartView. Widget
 * pictures come from grab: saved as PNG under the output-file rule, or scaled onto a printed page
 * chosen through a print dialog. ChartDialog shows one chart view with export, print and close
 * buttons. chartDialogHook holds a process-wide function that callers may run in place of exec.
 */
#include "ui/analysis/ChartWidgets.h"

#include "session/Session.h"
#include "ui/widgets/DialogFileChooser.h"
#include "ui/widgets/Guard.h"
#include "util/OutputFile.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QValueAxis>

using namespace Qt::StringLiterals;

namespace clgl {

QChartView* chartView(QChart* chart)
{
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* v = new QChartView(chart);
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumSize(380, 250);
    return v;
}

QChartView* barChart(const QStringList& categories, const std::vector<std::pair<QString, QList<double>>>& sets,
                     bool horizontal)
{
    auto* chart = new QChart;
    // Both kinds share QAbstractBarSeries, so the loop below fills either.
    QAbstractBarSeries* series = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries)
                                            : static_cast<QAbstractBarSeries*>(new QBarSeries);
    for (const auto& [name, values] : sets) {
        // Each set gives one bar per category, its values taken in category order.
        auto* set = new QBarSet(name);
        set->append(values);
        series->append(set);
    }
    chart->addSeries(series);
    auto* labels = new QBarCategoryAxis;
    labels->append(categories);
    if (!horizontal && categories.size() > 6)
        labels->setLabelsAngle(-60); // twelve months stand under their bars
    labels->setTruncateLabels(false);
    auto* values = new QValueAxis;
    values->setLabelFormat(u"%.0f"_s);
    // The value axis starts at zero; applyNiceNumbers rounds its range once the series is
    // attached.
    values->setMin(0);
    // Horizontal mode swaps the axes: categories on the left, values along the bottom.
    chart->addAxis(labels, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(labels);
    series->attachAxis(values);
    values->applyNiceNumbers();
    // The legend appears only when there is more than one set.
    chart->legend()->setVisible(sets.size() > 1);
    return chartView(chart);
}

bool saveWidgetPicture(Session& s, QWidget* w, const QString& file)
{
    // Refused early so the reason shows as a warning before the widget is grabbed; writeOutputFile
    // checks again.
    if (const QString refused = refuseOutputFile(s, file); !refused.isEmpty()) {
        s.prompt.warn(refused);
        return false;
    }
    const QPixmap picture = w->grab();
    QString why;
    const bool written = writeOutputFile(
        OwnFiles::of(s), file,
        [&](const QString& temp) { return picture.save(temp, "PNG") ? QString() : u"无法写入文件: "_s + file; }, &why);
    if (!written)
        s.prompt.warn(why);
    return written;
}

void paintWidgetOnPage(QWidget* w, QPagedPaintDevice& device)
{
    const QPixmap picture = w->grab();
    QPainter p(&device);
    const QRectF page(0, 0, device.width(), device.height());
    // E.g. a 1000×500 picture on a 3000×2000 page scales to 3000×1500, placed at the top left.
    const QSizeF size = QSizeF(picture.size()).scaled(page.size(), Qt::KeepAspectRatio);
    p.drawPixmap(QRectF(page.topLeft(), size), picture, QRectF(picture.rect()));
}

void printWidget(QWidget* w, const QString& title)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(title);
    QPrintDialog dialog(&printer, w);
    dialog.setWindowTitle(u"打印"_s);
    if (dialog.exec() == QDialog::Accepted)
        paintWidgetOnPage(w, printer);
}

ChartDialog::ChartDialog(Session& s, const QString& title, QChartView* view, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_view(view)
{
    setObjectName(u"ChartDialog"_s);
    setWindowTitle(title);
    // The view becomes the dialog's child and is destroyed with it.
    m_view->setParent(this);
    m_view->chart()->setTitle(title);
    auto* save = new QPushButton(u"导出图片"_s, this);
    save->setObjectName(u"exportPicture"_s);
    auto* print = new QPushButton(u"打印"_s, this);
    auto* close = new QPushButton(u"关闭"_s, this);
    connectGuarded(save, &QPushButton::clicked, this, m_s.prompt, [this, title] {
        // Suggests the title as a PNG name in the home folder; an empty choice means the user
        // cancelled.
        const QString file =
            fileChooser().saveFile(u"导出图片"_s, QDir(m_s.home).filePath(title + u".png"_s), u"PNG 图片 (*.png)"_s);
        if (!file.isEmpty())
            exportPicture(file);
    });
    // Only the chart view is printed, not the buttons.
    connectGuarded(print, &QPushButton::clicked, this, m_s.prompt, [this, title] { printWidget(m_view, title); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {save, print, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
    resize(960, 560);
}

std::function<void(ChartDialog&)>& chartDialogHook()
{
    // One hook shared by every caller; empty by default, so dialogs run modally.
    static std::function<void(ChartDialog&)> hook;
    return hook;
}

bool ChartDialog::exportPicture(const QString& file)
{
    // On false, saveWidgetPicture has already shown the warning.
    return saveWidgetPicture(m_s, m_view, file);
}

} // namespace clgl
