#pragma once

#include "rental/RentalQueries.h"
#include "rental/RentalReturn.h"
#include "ui/widgets/DocumentWindow.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace clgl {

// The return window "租赁归还": the outstanding rental lines of a kind with the five query options,
// and the return grid that lines are taken into by double-click.
class RentalReturnWindow : public DocumentWindow {
    Q_OBJECT
public:
    static constexpr int kFreshLines = 20;

    explicit RentalReturnWindow(Session& s, QWidget* parent = nullptr);

    RentalReturn rentalReturn() const;
    OutstandingQuery query() const;

    void runQuery();
    void chooseOption(OutstandingQuery::Option option);
    void takeLine(int listRow);
    // A new line goes before the current one (the first when there is none).
    void addLine() override;
    void reset() override;

    QComboBox* kindBox() const { return m_kind; }
    QTableWidget* list() const { return m_list; }
    QLabel* codeLabel() const { return m_code; }
    QRadioButton* option(OutstandingQuery::Option o) const { return m_options[int(o)]; }
    QDateEdit* dateField() const { return m_date; }
    QLineEdit* codeField() const { return m_codeField; }
    QLineEdit* personField() const { return m_person; }
    QLineEdit* materialField() const { return m_material; }
    void setMaterial(const QString& clid, const QString& text);

protected:
    SaveOutcome saveDocument() override;
    // "操作成功,继续操作吗?": No closes the window.
    void afterSaved(const SaveOutcome& o) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void onLineEdited(int row, const QString& key);
    void showRows(const std::vector<Row>& rows);

    QComboBox* m_kind = nullptr;
    QTableWidget* m_list = nullptr;
    QRadioButton* m_options[5] = {};
    QDateEdit* m_date = nullptr;
    QLineEdit* m_codeField = nullptr;
    QLineEdit* m_person = nullptr;
    QLineEdit* m_material = nullptr;
    QString m_clid;
    QLabel* m_code = nullptr;
};

} // namespace clgl
