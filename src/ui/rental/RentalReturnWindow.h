#pragma once

#include "rental/RentalQueries.h"
#include "rental/RentalReturn.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace clgl {

class EditorGrid;
struct Session;

// The return window "租赁归还": the outstanding rental lines of a kind with the five query options,
// and the return grid that lines are taken into by double-click.
class RentalReturnWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFreshLines = 20;

    explicit RentalReturnWindow(Session& s, QWidget* parent = nullptr);

    RentalReturn rentalReturn() const;
    OutstandingQuery query() const;

    void runQuery();
    void chooseOption(OutstandingQuery::Option option);
    void takeLine(int listRow);
    bool save();
    void addLine();
    void deleteLines();
    void quit();
    void reset();

    QComboBox* kindBox() const { return m_kind; }
    QTableWidget* list() const { return m_list; }
    EditorGrid* grid() const { return m_grid; }
    QLabel* codeLabel() const { return m_code; }
    QRadioButton* option(OutstandingQuery::Option o) const { return m_options[int(o)]; }
    QDateEdit* dateField() const { return m_date; }
    QLineEdit* codeField() const { return m_codeField; }
    QLineEdit* personField() const { return m_person; }
    QLineEdit* materialField() const { return m_material; }
    void setMaterial(const QString& clid, const QString& text);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void onLineEdited(int row, const QString& key);
    void showRows(const std::vector<Row>& rows);

    Session& m_s;
    QComboBox* m_kind = nullptr;
    QTableWidget* m_list = nullptr;
    QRadioButton* m_options[5] = {};
    QDateEdit* m_date = nullptr;
    QLineEdit* m_codeField = nullptr;
    QLineEdit* m_person = nullptr;
    QLineEdit* m_material = nullptr;
    QString m_clid;
    QLabel* m_code = nullptr;
    EditorGrid* m_grid = nullptr;
    bool m_filling = false;
};

} // namespace clgl
