#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace clgl {

class Database;

// The size and shape of a generated project. Counts are document lines; negative counts of the
// smaller kinds are derived from the issues and receipts.
struct GenerateOptions {
    int materials = 50000;
    int receipts = 1000000;
    int issues = 500000;
    int returns = -1;         // return-to-store lines; default issues / 10
    int transfers = -1;       // transfer lines to the project's second warehouse; default issues / 10
    int supplierReturns = -1; // return-to-supplier lines; default receipts / 100
    int seed = 1;
    QDate firstDay{2024, 1, 1};
    int days = 1096; // three years
};

// What was generated: a project with two warehouses (documents are kept in the first; transfers go to
// the second) and a catalogue template of its own.
struct GeneratedProject {
    int xmid = 0;
    int ckid = 0;      // the warehouse of every document
    int otherCkid = 0; // the warehouse the transfers go to
    int mbid = 0;
    QString djsb;
    QString name;
};

// Writes a new project with its catalogue, documents and stock rows in one transaction, set-based
// (a few INSERT … SELECT statements over a numbers series), the same rows for the same options. The
// stock rows are the sums of the documents that are not voided: kcsl = jcsl − ccsl + fcsl + dbrc −
// dbck − thsl. Receipts cover every material when there are at least as many receipt lines as
// materials. Throws DbError on a failure (nothing is written) and std::invalid_argument on options out
// of range.
GeneratedProject generateProject(Database& db, const GenerateOptions& options,
                                 const std::function<void(const QString& step)>& progress = {});

} // namespace clgl
