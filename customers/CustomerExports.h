#pragma once

#include <QString>

class clsDS;
class Recordset;

// The customer export files. Each one reads the customers the list shows
// (the selection narrowed by the filter row, in the list's order) or the
// customer the class stands on; the class keeps its position.
namespace CustomerExports {

// The current customer with object and invoice address as XML in
// ISO-8859-1 for the main-inspection program. Returns the path, also when
// the file could not be written.
QString ExportXML(const clsDS& customers, const QString& path);

// The rows of the list as a recordset XML file (rowset schema with one
// attribute type per column, then one z:row per row; Null values leave their
// attribute out). Throws AppError when the file cannot be written.
void SaveXML(clsDS& customers, const QString& path);
void SaveRecordsetXML(Recordset& rs, const QString& path);

// The list as tab-separated text in Windows-1252 with CR LF: the column
// names, then one line per customer. False when the list has no row or a
// write fails; the file then keeps what was written.
bool Export(clsDS& customers, const QString& path);
bool ExportTabText(Recordset& rs, const QString& path);

// The list as print-merge file in UTF-16 with byte-order mark: the number of
// columns plus one, the column names, then one line per customer, each with
// the country taken from the postcode's prefix as last column.
bool ExportCorel(clsDS& customers, const QString& path);
bool ExportMergeText(Recordset& rs, const QString& path);

// The country of a postcode prefix of the print-merge file ("I" ITALIEN,
// "D" DEUTSCHLAND, "CH" SCHWEIZ, anything else empty) and the postcode
// written for it.
struct MergePostcode {
    QString postcode;
    QString country;
};
MergePostcode SplitMergePostcode(const QString& value);

} // namespace CustomerExports
