/*
 * Turns the print target set by the shown window, plus that window's current-row details, into one
 * decision: show a message, preview a named report, or do nothing. decidePrint picks the branch by
 * target; reportOfDocumentKind maps a document-query kind to its report, and preview builds the
 * Preview decision.
 */
#include "session/PrintCommand.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
// The kind is trimmed before comparing; an unlisted kind gives an empty report, which decidePrint
// treats as nothing to print.
QString reportOfDocumentKind(const QString& kind)
{
    struct Pair {
        const char16_t* kind;
        const char16_t* report;
    };
    static constexpr Pair kinds[] = {
        {u"材料入库单", u"入库单"}, {u"领料出库单", u"出库单"},     {u"返料回仓单", u"返库单"},
        {u"材料退货单", u"退货单"}, {u"材料调拨单", u"调拨出库单"},
    };
    for (const Pair& p : kinds) {
        if (kind.trimmed() == QString::fromUtf16(p.kind))
            return QString::fromUtf16(p.report);
    }
    return {};
}

PrintDecision preview(const QString& report, const QString& code)
{
    PrintDecision d;
    d.action = PrintDecision::Action::Preview;
    d.report = report;
    d.code = code;
    return d;
}
} // namespace

PrintDecision decidePrint(int target, const PrintSource* src)
{
    // A null source is handled with target 0 before the switch, so every case can read src.
    if (target == kPrintNone || !src) {
        PrintDecision d;
        d.action = PrintDecision::Action::Message;
        d.message = u"没有发现可用于打印的单据!"_s;
        return d;
    }
    switch (target) {
    case kPrintDocumentQuery: {
        const QString code = src->code.trimmed();
        const QString report = reportOfDocumentKind(src->documentKind);
        // A default PrintDecision has Action::Nothing, so these cases stay silent.
        if (src->gridEmpty || code.isEmpty() || report.isEmpty())
            return {};
        return preview(report, code);
    }
    case kPrintStockQuery:
        // The stock report previews without a document number.
        return src->gridEmpty ? PrintDecision{} : preview(u"库存表"_s, {});
    case kPrintTransfer:
        return src->gridEmpty ? PrintDecision{} : preview(u"调拨入库单"_s, src->code.trimmed());
    case kPrintRentalQuery: {
        if (src->gridEmpty)
            return {};
        const QString code = src->code.trimmed();
        QString report;
        // The fifth and sixth characters of the trimmed number decide: "IO" with last column "0"
        // gives 租赁单, "IO" with anything else gives 借入单, and any other pair gives 归还单.
        if (code.mid(4, 2) == u"IO"_s)
            report = src->lastColumn.trimmed() == u"0"_s ? u"租赁单"_s : u"借入单"_s;
        else
            report = u"归还单"_s;
        return preview(report, code);
    }
    // An unknown target value does nothing rather than showing the message.
    default:
        return {};
    }
}

} // namespace clgl
