#pragma once

#include "core/stock/StockFixture.h"
#include "siterecords/IssueList.h"
#include "siterecords/MovementDetail.h"
#include "siterecords/SiteRecord.h"

namespace clgl::test {

// The stock fixture with site records: materials 101–103 of class 7 (水泥类), 201 of the steel class 2,
// and helpers that receive material from a supplier on a day, save inspections and issue lists.
class SiteTest : public StockTest {
protected:
    void SetUp() override;

    // Receives q of a material at price from supplier gysid on day; the receipt's number.
    QString receive(const QString& clid, double q, double price, const QDate& day, int gysid = 5);
    // An inspection of class 7 from supplier 5 holding one line per (material, quantity, amount); its number.
    QString inspect(const std::vector<std::tuple<QString, double, double>>& lines);
    IssueList issueList(const QString& dydh, const std::vector<std::pair<int, QString>>& lines);
    // Saves an issue list of lines (inspection line, quantity) against an inspection; fails the test
    // when it is not saved.
    QString issue(const QString& dydh, const std::vector<std::pair<int, QString>>& lines);
};

} // namespace clgl::test
