#pragma once

#include "core/db/Recordset.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class clsLLVariablen;
class Connection;
namespace ReportEngine {
class ReportNames;
}

// What a list print hands a dataset's own handling.
struct ListPrintContext {
    Recordset& record; // the current record
    ReportEngine::ReportNames& names;
    clsLLVariablen* variables; // the caller's items; may be null
    QString dataset;
    bool msDate = false;
    QVariant parameter1, parameter2;
    std::function<int()> printRow; // prints the current fields as one row (page breaks handled)
    QString documentKey;           // names the PDF file of the print (last record's)
    QString customerNumber;        // the upload folder of the PDF (last record's)
    // Opens a further query on the print's connection; throws AppError when it fails.
    std::function<RecordsetPtr(const QString& sql)> query;
    int year = 0; // the print year of the request
    // The lower-case names the layout reads (null: all), so that a dataset's
    // rows define only those (LLDefinitions::RecordDefinitions).
    const QSet<QString>* usedNames = nullptr;
    // The print's own connection, for a statement a dataset prepares once and
    // runs for every record (BoundStatement); null when the print reads
    // through a caller's opener, and then `query` serves.
    Connection* connection = nullptr;
};

// The columns whose sums the payment-slip code line carries, in euros and in
// schillings (the amount the slip's box shows), and the column of the
// customer detail. A Null in a column ends the print, but in those of
// zeroWhenNull: arrears, credit or bonus an older row has not filled.
struct TruncationColumns {
    QStringList euro, schilling;
    QString customer;
    QStringList zeroWhenNull{};
};

// The handling of a dataset name in the prints: definitions from the first
// record, a part per record, the record's detail rows in place of its plain
// row, and what the print loop does for it (progress, code line). A dataset
// without handling of its own prints one row per record with the defaults.
class ListDataset {
public:
    virtual ~ListDataset() = default;
    // Whether the print shows its progress.
    virtual bool showsProgress() const { return true; }
    // Whether the list print computes the code line when the caller sets the
    // switch "GutschriftTruncation" (card prints always do).
    virtual bool listPrintsTruncation() const { return false; }
    // The columns of the code line, for the list print or the card print.
    virtual TruncationColumns truncationColumns(bool listPrint) const;
    virtual void defineStart(ListPrintContext&) {}
    // What the designer defines beyond the first record, the firm and the
    // caller's items: by default what the print defines before it starts.
    // A failing step is reported and the next runs; the designer opens.
    virtual void defineDesign(ListPrintContext& c) { defineStart(c); }
    virtual void defineRecord(ListPrintContext&) {}
    // True when the rows of the record were printed here; a result other than
    // 0 ends the print.
    virtual bool printDetail(ListPrintContext&, int& result) {
        result = 0;
        return false;
    }

    using Factory = std::function<std::unique_ptr<ListDataset>()>;
    // Registers the handling of a dataset name (compared exactly).
    static void Register(const QString& dataset, Factory factory);
    // The handling of a dataset name; the defaults for a name without one.
    static std::unique_ptr<ListDataset> Create(const QString& dataset);
    // Whether the name has handling of its own (which may define any name per record).
    static bool HasOwnHandling(const QString& dataset);
};
