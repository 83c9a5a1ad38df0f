#pragma once

#include "session/Clock.h"
#include "stock/StockQueries.h"

#include <QWidget>

#include <vector>

class QDateEdit;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace clgl {

// The list beside a document's entry grid with its query panel "查询": one option per query, each
// showing its own field. Enter in a field asks for the query; the material and party fields are
// filled by double-click (the window opens its picker).
class SideListPanel : public QWidget {
    Q_OBJECT
public:
    using Kind = SideListQuery::Kind;

    struct Texts {
        QString title;           // above the list
        QString tooltip;         // of the list
        QString partyPrompt;     // "双击选择供应商" / "双击选择部门"
        std::vector<Kind> order; // the options from top to bottom
        bool withPrice = false;  // a "单价" column
    };

    // The date option starts on the session's today (clock).
    SideListPanel(const Texts& texts, const Clock& clock, QWidget* parent = nullptr);

    // The query the panel shows now.
    SideListQuery query() const;
    void setRows(const std::vector<SideRow>& rows);
    const std::vector<SideRow>& rows() const { return m_rows; }
    void removeRow(int row);

    void choose(Kind kind);
    void setMaterial(const QString& clid, const QString& text);
    void setParty(int id, const QString& text);

    QTableWidget* list() const { return m_list; }
    QRadioButton* option(Kind kind) const;
    QLineEdit* countField() const { return m_count; }
    QLineEdit* numberField() const { return m_number; }
    QLineEdit* materialField() const { return m_material; }
    QLineEdit* partyField() const { return m_party; }
    QDateEdit* dateField() const { return m_date; }

signals:
    void queryRequested();
    void materialWanted();
    void partyWanted();
    void rowTaken(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Texts m_texts;
    const Clock& m_clock;
    std::vector<SideRow> m_rows;
    std::vector<std::pair<Kind, QRadioButton*>> m_options;
    QLineEdit* m_count;
    QLineEdit* m_number;
    QLineEdit* m_material;
    QLineEdit* m_party;
    QDateEdit* m_date;
    QTableWidget* m_list;
    QString m_clid;
    int m_partyId = 0;
};

} // namespace clgl
