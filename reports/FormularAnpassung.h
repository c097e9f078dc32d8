#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// Brings the invoice, payment-slip, immediate-invoice and dunning layouts of
// the firm to version 1.2: the VAT line shows the rate instead of the
// currency, the firm's VAT number ("UID") is printed by the payment terms or
// the bank details, some header texts lose their italic style and slip
// amounts are filled with asterisks. A converted project carries the
// description "Version 1.2" and is not converted again.
//
// The changes run over the project's objects in file order (the bands'
// objects band by band, then the card's objects); an object is tested by its
// expression (or its literal text written as an expression) and its
// condition. Every object changed or added counts as one line.
namespace FormularAnpassung {

enum class Group { PaymentSlip, Invoice, ImmediateInvoice, DunningSlip, DunningLetter };

struct Form {
    QString key;
    Group group;
};

// The sixteen form keys in the order they are converted.
const QList<Form>& Forms();

inline const QString kVersionMarker = QStringLiteral("Version 1.2");

// The backup of a project: ".lst" and ".crd" in its file name followed by
// suffix (".sav" for the first backup, ".tmp" for later ones); a name with
// neither (".lbl", ".LST") gets the suffix appended, so a backup never has
// the project's own name.
QString BackupName(const QString& path, const QString& suffix);

// Rewrites the objects of a project of the group. False, with the project
// as it was, when a change asks for the object after the last one.
bool ConvertObjects(QJsonObject& project, Group group, int& changedLines);

struct FileResult {
    enum Outcome { Converted, Unchanged, Skipped } outcome = Unchanged;
    int changedLines = 0;
    QString problem; // why a file was skipped, for the closing message
};

// Converts one project file: a backup copy first (".sav", later ".tmp"),
// then the rewritten project is written beside it and renamed over it when
// complete. A file that is no project of ours, a backup that cannot be made
// and a project that cannot be rewritten are skipped, the file as it was.
FileResult ConvertFile(const QString& path, Group group);

// The entries of a form list ("key;file" per line) whose file is missing in
// the list's folder: "key: file" and CR LF per entry. False when the list
// cannot be read.
bool MissingListedFiles(const QString& listFile, QString& missing);

} // namespace FormularAnpassung
