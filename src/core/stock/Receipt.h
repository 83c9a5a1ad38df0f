#pragma once

#include "documents/DocumentFields.h"
#include "documents/DocumentSave.h"

#include <QDate>
#include <QString>

using namespace Qt::StringLiterals;

#include <vector>

namespace clgl {

struct Session;

// The header of a receipt as the window holds it: each field names the `materin` column it fills.
struct ReceiptHeader {
    QString code;  // the number shown; the save draws the number it uses under lock
    QDate ondate;  // 入库日期
    QString ysdh;  // 原始单号 (stored in upper case)
    QString supp;  // 供应商
    QString gysid; // supplier id
    QString yfje;  // 已付金额 (empty = 0)
    QString fp;    // 发票号
    QString zp;    // 支票号
    QString rklx;  // the kind: empty for a delivery, kOpeningStock for a project's opening stock
};

// The receipt kind of a project's opening stock: no supplier, nothing owed; stock, valuation, numbering
// and the trail as for any receipt.
inline const QString kOpeningStock = u"期初入库"_s;

// One entry line, as cell texts.
struct ReceiptLine {
    QString name;
    QString spec;
    QString sl;   // quantity
    QString dw;   // accounting unit
    QString hsdw; // conversion unit
    QString hsxs; // conversion factor
    QString hssl; // converted quantity (computed when empty)
    QString sum1; // unit price
    QString note;
    QString clid; // empty for a hand-typed material: matched or created on save
    QString pid;  // category id
};

// The line fields in the order of the entry grid; the keys name the `materin` columns and a script's line members.
LineFields<ReceiptLine> receiptFields();

struct Receipt {
    ReceiptHeader header;
    std::vector<ReceiptLine> lines;
};

// Line amount: lineAmount (quantity × unit price to cents); the rule of a save and a modification.
double receiptAmount(double sl, double sum1);
double receiptLineAmount(const QString& sl, const QString& sum1);
// Converted quantity: quantity × factor when unit and factor are both filled, else empty.
QString convertedQuantity(const QString& sl, const QString& hsdw, const QString& hsxs);

struct ReceiptTotals {
    double zje = 0;  // total of the line amounts, to the cent
    double yfje = 0; // paid
    double qkje = 0; // owed = total − paid
};
ReceiptTotals receiptTotals(const std::vector<ReceiptLine>& lines, const QString& yfje);

// Saves a receipt as one transaction (right "mifrkd"/"new"; checks; document number; supplementary
// materials; lines; stock rows; budget lines; catalogue prices), then asks "是否打印本单".
// A refused save writes nothing.
SaveOutcome saveReceipt(Session& s, const Receipt& receipt);

} // namespace clgl
