#pragma once

#include <QString>
#include <Qt>

class QLineEdit;
class QTableWidgetItem;

namespace clgl::numfmt {

// The one way numbers are shown on screen. Amounts and unit prices: two decimals, right-aligned.
// Totals: "￥" and two decimals. Quantities: as the stock rules write them (10, 2.5, 0.000001).
inline constexpr Qt::Alignment kNumberAlignment = Qt::AlignRight | Qt::AlignVCenter;

QString money(double v);            // "8400.00"
QString money(const QString& cell); // a typed amount shown as money; text that is no number stays as it is
QString total(double v);            // "￥8400.00"
QString quantity(double v);         // "2.5"

// Puts a formatted number into a field or cell and aligns it to the right.
void showMoney(QLineEdit* e, double v);
void showMoney(QTableWidgetItem* item, double v);
void alignNumber(QLineEdit* e);
void alignNumber(QTableWidgetItem* item);

} // namespace clgl::numfmt
