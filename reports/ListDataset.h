#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class Recordset;
class clsLLVariablen;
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
};

// The special handling of a dataset name in the list print: definitions from
// the first record, a part per record, and the record's detail rows in place
// of its plain row. Datasets without one print one row per record.
class ListDataset {
public:
    virtual ~ListDataset() = default;
    virtual void defineStart(ListPrintContext&) {}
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
    // The handling of a dataset name; null for plain datasets.
    static std::unique_ptr<ListDataset> Create(const QString& dataset);
};
