#pragma once

#include <QWidget>

class QTableView;

namespace clgl {

class StocktakingModel;
struct Session;

// Stocktaking "库存盘点" (mifpd): the count grid of the open project and warehouse, each count stored as
// it is typed; refreshing, printing the sheet, the history and clearing negative stock.
class StocktakingWindow : public QWidget {
    Q_OBJECT
public:
    explicit StocktakingWindow(Session& s, QWidget* parent = nullptr);

    void refresh();
    void print();
    void showHistory();
    void clearNegative();
    void quit();

    StocktakingModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }

private:
    Session& m_s;
    StocktakingModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
};

} // namespace clgl
