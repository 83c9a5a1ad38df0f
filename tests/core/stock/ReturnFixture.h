#pragma once

#include "StockFixture.h"

#include "stock/ReturnToStore.h"
#include "stock/SupplierReturn.h"
#include "stock/Transfer.h"

namespace clgl::test {

// The stock fixture with a second project "二号工程" (id 2, warehouse 2, same template) to send
// transfers to, and builders for the lines of returns, transfers and returns to suppliers.
class ReturnTest : public StockTest {
protected:
    void SetUp() override;

    // Issues q of a material to department 2 ("一工区", receiver 张三); Yes to "变为零", No to printing.
    void issueToDepartment(const QString& clid, double q);
    ReturnLine returnLine(const QString& clid, const QString& sl);
    ReturnToStore returnDoc(std::vector<ReturnLine> lines);
    TransferLine transferLine(const QString& clid, const QString& sl);
    Transfer transferDoc(std::vector<TransferLine> lines);
    SupplierReturnLine supplierLine(const QString& clid, const QString& sl, const QString& price = u"4.5"_s,
                                    const QString& gys = u"5"_s, const QString& supp = u"青山建材"_s);

    double kcsl(const QString& clid) { return kc(clid).value(u"kcsl"_s).toDouble(); }
    // A stock row of another project and warehouse, or an empty map.
    Row kcOf(int ssgc, int ssck, const QString& clid);
};

} // namespace clgl::test
