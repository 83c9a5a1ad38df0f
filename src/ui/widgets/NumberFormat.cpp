/*
 * Formats money and quantities for display through the shared number helpers, and gives line edits
 * and table cells the common number alignment.
 */
#include "ui/widgets/NumberFormat.h"

#include "documents/DocumentSave.h"
#include "stock/StockRules.h"
#include "util/Numbers.h"

#include <QLineEdit>
#include <QTableWidgetItem>

using namespace Qt::StringLiterals;

namespace clgl::numfmt {

QString money(double v)
{
    return moneyText(v);
}

QString money(const QString& cell)
{
    // Text that does not parse under kSignedRule is returned unchanged, so a cell holding words
    // keeps them.
    const std::optional<double> v = numberValue(cell, kSignedRule);
    return v ? moneyText(*v) : cell;
}

QString total(double v)
{
    // A total is the money text with a ￥ prefix.
    return u"￥"_s + moneyText(v);
}

QString quantity(double v)
{
    return quantityText(v);
}

void showMoney(QLineEdit* e, double v)
{
    // The text is set first and then aligned, and the table-cell overload below follows the same
    // order.
    e->setText(money(v));
    alignNumber(e);
}

void showMoney(QTableWidgetItem* item, double v)
{
    item->setText(money(v));
    alignNumber(item);
}

void alignNumber(QLineEdit* e)
{
    e->setAlignment(kNumberAlignment);
}

void alignNumber(QTableWidgetItem* item)
{
    item->setTextAlignment(kNumberAlignment);
}

} // namespace clgl::numfmt
