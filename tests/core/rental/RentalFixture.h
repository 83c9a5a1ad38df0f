#pragma once

#include "core/stock/StockFixture.h"
#include "rental/Lease.h"
#include "rental/RentalReturn.h"

namespace clgl::test {

// The stock fixture (project 1 open, materials 101 水泥, 102 中砂, 103 碎石) with helpers for rental
// documents and returns.
class RentalTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        m_s->project.xgdj = true;
    }

    // A rental line of a catalogue material leased 1 August, due back 5 August, "计头计尾", 1.5 a day.
    LeaseLine leaseLine(const QString& clid, const QString& zlsl);
    Lease lease(int lb, std::vector<LeaseLine> lines);
    // Saves a lease (No to printing) and gives its number.
    QString saveLeased(int lb, std::vector<LeaseLine> lines);

    // A return line against a rental line, returned 5 August by "李四".
    RentalReturnLine returnLine(const QString& zldh, int zlh, const QString& ghsl, const QString& shsl = u"0"_s);
    SaveOutcome returnLines(std::vector<RentalReturnLine> lines);

    // materio's row of a rental line.
    Row leased(const QString& code, int zlh);
    // The rental line of a lease holding one line.
    double yhsl(const QString& code) { return leased(code, 1).value(u"yhsl"_s).toDouble(); }
    double sysl(const QString& code) { return leased(code, 1).value(u"sysl"_s).toDouble(); }
    int zt(const QString& code) { return leased(code, 1).value(u"zt"_s).toInt(); }
    // Numbers of the outstanding lines of a kind.
    QStringList outstandingCodes(int lb);
};

} // namespace clgl::test
