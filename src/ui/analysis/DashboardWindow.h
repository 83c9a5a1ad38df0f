#pragma once

#include "analysis/Dashboard.h"

#include <QWidget>

#include <functional>

class QGridLayout;
class QPagedPaintDevice;

namespace clgl {

struct Session;

// "工程概览": six parts of the open project at a glance, each a chart (or a list) read from the analysis
// of its window; "查看明细" of a part opens that window, "导出图片" saves the part as PNG, "打印" prints the
// whole overview on one page. A part the operator may not open says so; an empty part says there is
// nothing yet.
class DashboardWindow : public QWidget {
    Q_OBJECT
public:
    // open: runs a window's command key (the shell's dispatch).
    DashboardWindow(Session& s, std::function<void(const QString& key)> open, QWidget* parent = nullptr);

    void refresh();
    const Dashboard& figures() const { return m_figures; }
    // The part of a command key, for tests and the export.
    QWidget* part(const QString& key) const;
    // Saves a part as a PNG file; tells the operator when it cannot.
    bool exportPart(const QString& key, const QString& file);
    // The whole overview scaled onto one page of the device.
    void paintOverview(QPagedPaintDevice& device);

private:
    void build();
    void print();
    QWidget* frame(const QString& key, const QString& title, QWidget* body, const QString& empty);

    Session& m_s;
    std::function<void(const QString&)> m_open;
    Dashboard m_figures;
    QGridLayout* m_grid = nullptr;
    QWidget* m_area = nullptr;
};

} // namespace clgl
