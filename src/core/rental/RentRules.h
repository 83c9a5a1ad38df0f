#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace clgl {

using namespace Qt::StringLiterals;

// How the rent days between a lease date and a return date are counted.
inline const QString kNeitherEnd = u"不计头尾"_s; // d − 1, never below 0
inline const QString kFirstDay = u"计头不计尾"_s; // d
inline const QString kBothEnds = u"计头计尾"_s;   // d + 1
inline const QStringList kRentMethods = {kNeitherEnd, kFirstDay, kBothEnds};

inline const QString kReturnBeforeLease = u"归还日期小于租赁日期"_s;

// Rent days of a method for d = return date − lease date; nothing for an unknown method, an invalid
// date or a return date before the lease date.
std::optional<int> rentDays(const QString& method, const QDate& leaseDate, const QDate& returnDate);

// Rent amount of a line: quantity × rent days × rent per unit and day.
double rentAmount(double quantity, double days, double rent);

// A date typed into a date cell ("2026-8-1", "2026-08-01"); invalid for anything else.
QDate rentDate(const QString& text);
// The short form a date cell shows.
QString dateCellText(const QDate& d);

// The return state of a rental line: 0 nothing returned, 2 partly returned, 1 fully returned.
int rentalState(double returned, double outstanding);

} // namespace clgl
