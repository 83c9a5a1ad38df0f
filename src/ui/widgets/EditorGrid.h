#pragma once

#include "documents/DocumentFields.h"
#include "session/Clock.h"
#include "util/TableData.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTableWidget>

#include <vector>

namespace clgl {

struct GridColumn {
    GridColumn(QString caption_ = {}, QString key_ = {}, EntryKind kind_ = EntryKind::Typed, int width_ = 90,
               QStringList choices_ = {}, int decimals_ = -1)
        : caption(std::move(caption_))
        , key(std::move(key_))
        , kind(kind_)
        , width(width_)
        , choices(std::move(choices_))
        , decimals(decimals_)
    {
    }
    QString caption;
    QString key; // the table column the grid column fills
    EntryKind kind = EntryKind::Typed;
    int width = 90;
    QStringList choices; // DropDown
    int decimals = -1;   // Digits: -1 = as typed
    Shown shown = Shown::AsTyped;
};

// The grid columns of a document's line fields.
template <typename Line> std::vector<GridColumn> gridColumns(LineFields<Line> fields)
{
    std::vector<GridColumn> out;
    for (const LineField<Line>& f : fields) {
        GridColumn c(f.caption.toString(), f.key.toString(), f.kind, f.width);
        c.shown = f.shown;
        out.push_back(std::move(c));
    }
    return out;
}

// The editor grid of the document and plan windows: line numbers in the first column, every second
// line shaded, columns that name the table column they fill, sums.
class EditorGrid : public QTableWidget {
    Q_OBJECT
public:
    // A grid of a window: its date cells start on the session's today.
    EditorGrid(const Clock& clock, QWidget* parent);
    // A grid on its own, on the system clock.
    explicit EditorGrid(QWidget* parent = nullptr);
    const Clock& clock() const { return *m_clock; }

    void setColumns(const std::vector<GridColumn>& columns);
    const std::vector<GridColumn>& gridColumns() const { return m_columns; }
    int columnOf(const QString& key) const; // grid column of a key, -1 when unknown

    int lineCount() const { return rowCount(); }
    int addLine();            // appends an empty line, returns its row
    void insertLine(int row); // before row
    void removeLine(int row);
    void clearLines();

    QString text(int row, const QString& key) const;
    void setText(int row, const QString& key, const QString& text);
    double number(int row, const QString& key) const;
    double sum(const QString& key) const;
    bool lineIsEmpty(int row, const QStringList& keys) const;

    // Renumbers the lines, shades every second one and sizes the columns to their contents.
    void gridstyle();

    // Header row of captions and the data, for the export.
    TableData toTableData() const;

    static const QColor& shade();

    // A document line from the cells of a grid line.
    template <typename Line> Line line(int row, LineFields<Line> fields) const
    {
        Line l;
        for (const LineField<Line>& f : fields) {
            if (f.member)
                l.*f.member = text(row, f.key.toString());
        }
        return l;
    }
    template <typename Line> std::vector<Line> lines(LineFields<Line> fields) const
    {
        std::vector<Line> out;
        for (int i = 0; i < lineCount(); ++i)
            out.push_back(line(i, fields));
        return out;
    }

signals:
    void pickRequested(int row, const QString& key);
    // A cell changed: at once when set, after its editor has closed when typed in the editor.
    void lineEdited(int row, const QString& key);
    // A hand scanner typed a code: "~", the code, Enter (a material label, a slip), whether a cell was
    // being edited or not; the code's text without the "~".
    void scanned(const QString& code);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setShownColumns(const std::vector<GridColumn>& columns);
    void onCellChanged(int row, int col);
    // Takes the key into a scan when one is under way or the key starts one; false for any other key.
    bool takeScanKey(QKeyEvent* e);
    const Clock* m_clock;
    std::vector<GridColumn> m_columns;
    bool m_styling = false;
    bool m_scanning = false;
    QString m_scan;
    QElapsedTimer m_lastScanKey;
};

} // namespace clgl
