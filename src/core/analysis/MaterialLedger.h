#pragma once

#include "analysis/ResultTable.h"

#include <QDate>
#include <QString>

#include <optional>

namespace clgl {

struct Session;

// Which movements of the ledger are listed.
enum class LedgerFilter { All, Receipts, Issues, Returns, Transfers, SupplierReturns };

// The ledger of one material in the open project and warehouse: open() reads every movement that is not
// voided (confirmed transfers only) and every stored count ("盘点", its surplus or shortage as a signed
// quantity), each with its kind in lb. Taken with their direction, the movements add up to the stock.
class MaterialLedger {
public:
    MaterialLedger(Session& s, QString clid);

    // Reads the movements; false when refused (no right or no material).
    bool open();
    // The work table of the printed ledger ("材料流水表"): clls refilled on this connection with the
    // material's movements. False when refused.
    bool fillReportTable();
    // The material's stock row: clmc, dj, dw, gg, jcsl, ccsl, fcsl, dbrc, dbck, thsl, kcsl, kcje.
    ResultTable summary() const;
    // The movements in date order, narrowed to a kind and, when given, to a period (both ends included).
    ResultTable movements(LedgerFilter f, std::optional<std::pair<QDate, QDate>> period = std::nullopt) const;
    // The captions of the fields a filter shows, and those fields.
    static QStringList captions(LedgerFilter f);
    static QStringList fields(LedgerFilter f);
    // What a movement of the ledger did to the stock: out-going kinds lower it.
    static double stockEffect(const QString& lb, double sl);
    // The report that prints the ledger: "材料流水表", or "材料流水副表" with a period.
    static QString reportName(bool withPeriod);

    const QString& clid() const { return m_clid; }

private:
    Session& m_s;
    QString m_clid;
    ResultTable m_moves; // every movement, in the ledger's order
};

} // namespace clgl
