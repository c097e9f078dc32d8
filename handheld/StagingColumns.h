#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

class Connection;

// The copy rule of the staging tables (EKK_KUNDEN, EKK_LEISTUNGEN,
// EKK_EVIDENZ, EKK_SIGNATUR): a text is cut to the width its column is
// declared with in the database, every other value is stored as it comes.
// The widths are read once from the file's own schema, so a column widened
// by an upgrade is honoured without a change here.
class StagingColumns {
public:
    // Throws AppError when the table does not exist.
    StagingColumns(Connection& company, const QString& table);

    // The value as the staging column takes it. A column the table does not
    // have gets the value unchanged (the insert then names the fault).
    QVariant fit(const QString& column, const QVariant& value) const;
    // The declared width of a text column; 0 for any other column, whose
    // values are stored as they come.
    int width(const QString& column) const;
    // The value as a column of that width (0: no text column) takes it.
    static QVariant fit(int width, const QVariant& value);

    // The column of the journeyman's and the staged customer rows holding
    // the mark of the export that wrote them, which journeyman files
    // written before it lack.
    static QString ExportmarkeSpalte();
    // Whether two key values (IDs, years, months) are the same: both Null,
    // or the same whole number.
    static bool sameKey(const QVariant& a, const QVariant& b);

private:
    QHash<QString, int> textWidths_; // lower-case column name -> width, text columns only
};
