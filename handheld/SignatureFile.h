#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class clsDatabase;
class Connection;

// The signature file: every row of SIGNATUR, the signature pictures
// included, as a persisted rowset, so the signatures of one office can be
// carried to another (or kept) and read back.
namespace SignatureFile {

// One signature as the file holds it, every value checked for its column:
// ID (may be Null), KundenID, Jahr, Monat (whole numbers), Unterschrift
// (bytes or Null), Timestamp (date or Null), Anmerkung (text or Null).
struct Row {
    QVariant ID;
    qint64 KundenID = 0;
    int Jahr = 0;
    int Monat = 0;
    QVariant Unterschrift;
    QVariant Timestamp;
    QVariant Anmerkung;
};

// "Signaturen" + yyyyMMdd_HHmmss + ".xml".
QString FileName(const QDateTime& moment);

// Writes every SIGNATUR row of the company database into the file (replaced
// only once complete); returns the rows written. Throws AppError.
int Write(Connection& company, const QString& path);

// Reads a signature file whole: nullopt, with the reason naming the file,
// for a file that is no rowset, whose columns are not SIGNATUR's, or with
// a value its column cannot take. Nothing of such a file is used.
std::optional<QList<Row>> Read(Connection& company, const QString& path, QString* error);

struct Stored {
    int added = 0;
    int replaced = 0;
};
// Stores the rows in one transaction of the company database: a row
// replaces the customer's signature of the same year and month (the one
// with the same ID first), keeping its SIGNATURID; otherwise it is added.
// Reading a file twice therefore adds nothing. Throws AppError; nothing is
// stored then.
Stored Store(clsDatabase& company, const QList<Row>& rows);

// The commands of the review window. Export: writes the file into the
// program folder and says where. Import: asks for a file, says how many
// rows it holds and stores them on Yes. False when the command failed
// (reported) or was not carried out.
bool SignaturenExportieren();
bool SignaturenImportieren();

} // namespace SignatureFile
