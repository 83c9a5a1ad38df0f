#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QChart;
class QChartView;
class QPagedPaintDevice;
class QWidget;

namespace clgl {

struct Session;

// The charts of the overview and the analysis windows, drawn alike.
QChartView* chartView(QChart* chart);
// Bars side by side for each category, one set per series of values; horizontal for long labels.
QChartView* barChart(const QStringList& categories, const std::vector<std::pair<QString, QList<double>>>& sets,
                     bool horizontal);
// A widget saved as a PNG file under the output-file rule; tells the operator when it cannot.
bool saveWidgetPicture(Session& s, QWidget* w, const QString& file);
// A widget scaled onto one page of the device, keeping its proportions.
void paintWidgetOnPage(QWidget* w, QPagedPaintDevice& device);
// Asks for a printer and prints the widget on one landscape page.
void printWidget(QWidget* w, const QString& title);

// Runs a chart window in place of its modal loop (tests); empty: the window is shown modally.
std::function<void(class ChartDialog&)>& chartDialogHook();

// A chart in a window of its own: saved as PNG or printed on one page.
class ChartDialog : public QDialog {
    Q_OBJECT
public:
    ChartDialog(Session& s, const QString& title, QChartView* view, QWidget* parent = nullptr);
    QChartView* view() const { return m_view; }
    bool exportPicture(const QString& file);

private:
    Session& m_s;
    QChartView* m_view;
};

} // namespace clgl
