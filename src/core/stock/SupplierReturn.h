#pragma once

#include "documents/DocumentSave.h"

#include <QString>

#include <vector>

namespace clgl {

struct Session;

// One line of a return to supplier, as cell texts: each line names its own supplier and date.
struct SupplierReturnLine {
    QString name;
    QString spec;
    QString thsl; // 退货数量
    QString dw;
    QString thdj; // 退货单价 (empty = 0)
    QString supp; // supplier name
    QString thsj; // 退货时间
    QString thyy; // 退货原因
    QString note;
    QString clid;
    QString gys; // supplier id
};

struct SupplierReturn {
    QString code; // the number shown; the save draws the number it uses under lock
    std::vector<SupplierReturnLine> lines;
};

// Return amount: quantity × return price, to the cent.
double supplierReturnAmount(const QString& thsl, const QString& thdj);

// Saves a return to supplier as one transaction (right "mifth"/"new"; every quantity, price, supplier
// and date; every line against the stock rows, read under lock: a material without a stock row or
// above its stock is refused with the stock shown, returning all of it asks nothing; the document
// number; the lines; the stock rows), then asks "是否打印本单". A refused save writes nothing.
SaveOutcome saveSupplierReturn(Session& s, const SupplierReturn& doc);

} // namespace clgl
