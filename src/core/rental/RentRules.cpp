/*
 * Pure helpers for rental lines: counting rent days by one of three methods, the rent amount,
 * reading and showing date cells, and a line's return state.
 */
#include "rental/RentRules.h"

namespace clgl {

std::optional<int> rentDays(const QString& method, const QDate& leaseDate, const QDate& returnDate)
{
    if (!leaseDate.isValid() || !returnDate.isValid() || returnDate < leaseDate)
        return std::nullopt;
    const int d = int(leaseDate.daysTo(returnDate));
    const QString m = method.trimmed();
    if (m == kNeitherEnd)
        return std::max(d - 1, 0);
    if (m == kFirstDay)
        return d;
    if (m == kBothEnds)
        return d + 1;
    return std::nullopt;
}

double rentAmount(double quantity, double days, double rent)
{
    return quantity * days * rent;
}

QDate rentDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // The short form is tried first; the ISO form only when that fails.
    QDate d = QDate::fromString(t, u"yyyy-M-d"_s);
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    return d;
}

QString dateCellText(const QDate& d)
{
    return d.isValid() ? d.toString(u"yyyy-M-d"_s) : QString();
}

int rentalState(double returned, double outstanding)
{
    // Example: returned 3 and outstanding 0 give 1; returned 3 and outstanding 2 give 2.
    if (returned <= 0)
        return 0;
    return outstanding <= 0 ? 1 : 2;
}

} // namespace clgl
