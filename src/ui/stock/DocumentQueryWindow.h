#pragma once

#include "session/PrintCommand.h"
#include "stock/DocumentQuery.h"

#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace clgl {

struct Session;

// "单据查询": the live lines of one kind of stock document of the open project and warehouse, by one of
// nine ways; receipts with their totals. A double-click opens the document for modification.
class DocumentQueryWindow : public QWidget {
    Q_OBJECT
public:
    explicit DocumentQueryWindow(Session& s, QWidget* parent = nullptr);

    // Choosing a kind offers its ways; with the embedded database the whole kind is listed at once.
    void chooseKind(int index);
    void chooseWay(QueryBy way);
    bool runQuery();
    void exportGrid();
    void openRow(int row);
    // A scanned slip code (its text with or without the leading "~"): the document it names is found and
    // opened as by a double-click on its line; a code that is not genuine is refused with a message.
    void openScanned(const QString& text);
    PrintSource printSource() const;

    // The pickers' hand-back, also for tests.
    void setSupplier(int id, const QString& name);
    void setMaterial(const QString& clid, const QString& text);
    void setDepartment(int bmid, const QString& text);
    void setTargetProject(int xmid, const QString& text);

    // Opens the modification window of a number; tests replace it.
    static void setEditHook(std::function<void(const QString& code)> hook);

    QComboBox* kindBox() const { return m_kind; }
    QRadioButton* wayButton(QueryBy way) const { return m_ways[int(way)]; }
    QDateEdit* dateEdit() const { return m_date; }
    QLineEdit* numberEdit() const { return m_number; }
    QLineEdit* slipEdit() const { return m_slip; }
    QLineEdit* supplierNumberEdit() const { return m_ysdh; }
    QComboBox* confirmationBox() const { return m_zt; }
    QTableWidget* grid() const { return m_grid; }
    QLabel* totalQuantity() const { return m_totalQuantity; }
    QLabel* totalAmount() const { return m_totalAmount; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QueryBy currentWay() const;
    void showResult(const DocQueryResult& r);
    void pickFor(QueryBy way);

    Session& m_s;
    QComboBox* m_kind = nullptr;
    QRadioButton* m_ways[9] = {};
    QWidget* m_fields[9] = {};
    QDateEdit* m_date = nullptr;
    QLineEdit* m_supplier = nullptr;
    QLineEdit* m_material = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_department = nullptr;
    QLineEdit* m_project = nullptr;
    QComboBox* m_zt = nullptr;
    QLineEdit* m_ysdh = nullptr;
    QLineEdit* m_slip = nullptr;
    QTableWidget* m_grid = nullptr;
    QGroupBox* m_totals = nullptr;
    QLabel* m_totalQuantity = nullptr;
    QLabel* m_totalAmount = nullptr;
    QAction* m_export = nullptr;
    int m_partyIds[9] = {};
    QString m_clid;
    bool m_modifiableTransfers = false;
};

} // namespace clgl
