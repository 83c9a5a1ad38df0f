#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace clgl {

// A column's number or date pattern, read once per template: formatting a cell is then plain arithmetic.
struct ColumnFormat {
    enum class Kind { Text, Number, Date, Capitals };
    Kind kind = Kind::Text;
    QString prefix;        // text before the first digit sign ("￥")
    int fixed = 0;         // decimals always shown
    int optional = 0;      // decimals shown when not zero
    bool grouping = false; // thousands separators

    static ColumnFormat compile(const QString& pattern);
    int decimals() const { return fixed + optional; }
    QString number(double value) const;
    // A value by this format: numbers by the pattern, amounts in Chinese capitals by "大写", dates as
    // "yyyy-MM-dd", other values as text.
    QString text(const QVariant& value) const;
};

// One column of a report's line table.
struct ReportColumn {
    QString field;     // result column (compared without regard to case); "#" = the running line number
    QString caption;   // column header
    double width = 10; // relative width; the columns share the page width in proportion
    Qt::Alignment align = Qt::AlignLeft;
    QString format;        // number pattern ("0.00", "#,##0.00", "0.####", "￥0.00") or "date"; empty = as text
    bool total = false;    // summed in the totals row
    bool whole = false;    // never shortened: its width is at least its widest value (numbers, dates, "#" always)
    QString unit;          // the field holding the line's unit: a total shown only when every line has the same
    bool perGroup = false; // a document value repeated on its lines: shown on the group lines only
    ColumnFormat cell;     // format, compiled
};

// A break in the lines: a subtotal line after each run of rows with the same value of `by`.
struct ReportGroup {
    QString by;    // result column
    QString label; // text of the subtotal line, with {name} references to the group's first row
};

// A big stamp across every page, shown when `when` names a parameter or field of the first line that is set.
struct ReportStamp {
    QString text;
    QString when;
};

// A labelled value in the header or the summary block. value is a text with {name} or {name|format}
// references to the report parameters and, after them, to the fields of the first line.
struct ReportField {
    QString label;
    QString value;
    QString when; // shown only when this parameter or field is not empty
    int span = 1; // cells of the block's grid it takes
};

// A report template: kept as JSON in stbb.bb or in the file stbb.bbpath.
//
// {
//   "name": "入库单"                 (or "names": [...] for one template serving several catalogue names)
//   "title": "材料入库单", "subtitle": "{项目名称}",
//   "page": {"size": "A4" | "A3" | "A5" | "B5" | "Letter" | {"width": mm, "height": mm},
//            "orientation": "portrait" | "landscape", "margins": [left, top, right, bottom] (mm)},
//   "fontSize": 10,
//   "feed": 1,                        the program runs the query, binding its first five :name placeholders
//   "parameters": ["date1", "date2"], the optional parameters the template declares
//   "query": "SELECT … WHERE code = :code",   one SELECT; :name placeholders are bound parameters
//   "header": [{"label": "入库单号", "value": "{code}", "span": 1, "when": ""}], "headerColumns": 3,
//   "columns": [{"field": "sl", "caption": "数量", "width": 12, "align": "right", "format": "0.####",
//                "total": true}],
//   "totalLabel": "合计",
//   "summary": [{"label": "本单总金额", "value": "{zje|￥0.00}"}], "summaryColumns": 3,
//   "signatures": ["制单人: {writer}", "审核人:", "收料人:"],
//   "groups": [{"by": "gys", "label": "{gys} 小计"}],  subtotal lines, outermost first
//   "pageTotals": true,                 "本页小计", "过次页" and "承前页" lines on multi-page forms
//   "stamp": {"text": "作废", "when": "zfbz"},
//   "naturalOrder": ["clmc", "gg"],
//   "slip": true                      a document slip: its code (slipCode) printed as a QR code by the title
// }
// Column options beyond the above: "whole": true (a document number, unit or code: never shortened),
// "unit": "dw" (total only over one unit), "perGroup": true (shown on the subtotal lines only).
// Beside the parameters, a summary may name the totals row's sums as {合计.field} (the lines as printed),
// and write an amount in Chinese capitals with the format "大写" ({合计.sum2|大写}).
struct ReportTemplate {
    QStringList names;
    QString title;
    QString subtitle;
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{15, 12, 15, 12}; // millimetres
    double fontSize = 10;              // points, for the header and the lines
    bool feed = false;
    QStringList parameters;
    QString query;
    std::vector<ReportField> header;
    int headerColumns = 3;
    std::vector<ReportColumn> columns;
    QString totalLabel;
    std::vector<ReportField> summary;
    int summaryColumns = 3;
    QStringList signatures;
    bool slip = false;
    std::vector<ReportGroup> groups; // outermost first
    bool pageTotals = true;          // multi-page forms with totals: page subtotal and carry-forward lines
    ReportStamp stamp;
    QStringList naturalOrder; // the lines sorted by these fields, digits compared as numbers (Φ6 before Φ10)

    bool hasTotals() const;
    QPageLayout pageLayout() const;
    bool declares(const QString& parameter) const { return parameters.contains(parameter); }
};

// Reads a template; nullopt and the reason in error when the text is not a valid template.
std::optional<ReportTemplate> parseReportTemplate(const QByteArray& json, QString* error = nullptr);

// Number text by a pattern: "0.00" two decimals, "0.####" up to four, "#,##0.00" with thousands
// separators, any text before the first digit sign ("￥") is kept as a prefix.
QString formatNumber(double value, const QString& pattern);
// A value for the page: amounts in Chinese capitals when the pattern is "大写", numbers by the pattern, dates
// (date values or ISO texts) as "yyyy-MM-dd" when the pattern is "date" or the value is a date, everything
// else as text.
QString formatValue(const QVariant& value, const QString& pattern);
// Fills {name} and {name|format} references: the parameters first, then the fields of row.
QString expandText(const QString& text, const QVariantMap& params, const QVariantMap& row);
// The value a reference names: a parameter, else a field of row (lower-case keys), else invalid.
QVariant lookupValue(const QString& name, const QVariantMap& params, const QVariantMap& row);

} // namespace clgl
