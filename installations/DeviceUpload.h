#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Recordset;

// Sends a selection of customers to the measuring device chosen by
// "MessGeraet": the ZIV customer file "Kunden.ziv" handed to the transfer
// program, or the entries over the MRU serial link. The due-date lists send
// installations, the register print dialog register lines.
namespace DeviceUpload {

enum class Source { Installations, Register };

struct Row {
    QString customerNumber;
    long number = 0;  // installation number or register line number
    QString nameText; // the first 40 characters of Name1, ", " and the street
};

// The rows of an open selection, by the source's rules: an empty customer
// number of a register line becomes "???", a line without lfdNr is 0.
std::vector<Row> rowsOf(Recordset& selection, Source source);

// Runs the selection, asks whether its count of customers is to be sent,
// and sends them. False when nothing was sent (answer No, no rows, or an
// error, which goes to the error report).
bool UploadZIV(const QString& selectionSql, Source source);
bool UploadMRU(const QString& selectionSql, Source source);
// By "MessGeraet": "ZIV98" or "MRU"; any other value does nothing.
bool AnMessgeraetUebertragen(const QString& selectionSql, Source source);

// What the register print dialog selects by.
struct RegisterSelection {
    QDate from;
    QDate to;
    bool dueInspections = false;      // else the performed ones
    std::optional<QString> onlyKind;  // one inspection kind (ZIV upload only)
    QString customerRange;            // empty or "AND DS.KNR ..."
    QStringList criteria;             // further conditions
    bool classificationOrder = false; // by Code2a to Code2e first (UploadRegister: user code 51)
};

// The selection of register lines for an upload and for the register list:
// the entries with a check performed (or, dueInspections, falling due) in
// the period, with each slot's due date as Faellig1 ... Faellig8.
QString RegisterUploadSelection(const RegisterSelection& selection);

// The register print dialog's upload: by "MessGeraet", ZIV with its
// restriction to one kind, MRU without it; the order by the classification
// codes when the firm has user code 51.
bool UploadRegister(RegisterSelection selection);

} // namespace DeviceUpload
