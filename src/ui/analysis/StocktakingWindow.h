#pragma once

#include <QWidget>

class QTableView;

namespace clgl {

class StocktakingModel;
struct Session;

// Stocktaking "库存盘点" (mifpd): the count grid of the open project and warehouse; typed counts are kept
// until "保存盘点" stores them after a question; refreshing, printing the sheet, the history and clearing
// negative stock. Leaving with counts not saved asks first and says they will be lost.
class StocktakingWindow : public QWidget {
    Q_OBJECT
public:
    explicit StocktakingWindow(Session& s, QWidget* parent = nullptr);

    void refresh();
    // "保存盘点": asks, then stores the typed counts. True when something was stored.
    bool save();
    void print();
    void showHistory();
    void clearNegative();
    void quit();

    StocktakingModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // True when nothing typed is pending or the operator agrees to lose it.
    bool mayDropPending(const QString& question);
    void saveClicked();
    void refreshClicked();

    Session& m_s;
    StocktakingModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    bool m_closing = false; // "取消" asked already
};

} // namespace clgl
