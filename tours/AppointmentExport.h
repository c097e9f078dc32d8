#pragma once

#include "core/settings/MySqlCheck.h"
#include "tours/PlanPrintStatements.h"

#include <QString>

class Connection;
class QDate;

// The two exports of a year's planned appointments: a tab-separated text
// file for other programs, and a table on the MySQL server that feeds the
// firm's web site. Both report through messages and write nothing to the
// company database.
namespace AppointmentExport {

// "Termine_" + year + "_" + yyyyMMdd + ".txt".
QString TextFileName(int jahr, const QDate& today);
// Writes the rows of the selection: the header of column names, then one
// line per appointment, tab-separated, Windows-1252 with CR LF. Null is an
// empty field; tab, CR and LF inside a value become a blank. The number of
// appointments written; throws AppError when the file cannot be written.
long WriteText(Connection& connection, const PlanPrintStatements::Selection& selection, const QString& path);
// The F8 export: proposes the file in the documents folder, asks before
// replacing a file of that name, writes and reports (that no appointment
// was exported when the year has none to export). The written path, or
// empty when nothing was written.
QString ExportTermineText(Connection& connection, const PlanPrintStatements::Selection& selection);

// The server, as the options dialog tests it, with its TLS settings
// ("nur TLS", the certificate of its authority; see MySqlServerConnection).
struct MySqlTarget {
    MySqlCheck::Settings connection;
};
// The target from the options ("Options\TextBox_Values", the stored
// password, "mySQLNurTLS" among the check boxes, "mySQLZertifikat").
MySqlTarget ConfiguredTarget();

// The F9 export to the target: refuses without server, user and password,
// with a name that may not enter SQL, and a server whose certificate does
// not pass the check above (naming the server); once connected asks before
// sending personal data (saying so when the connection is not encrypted) and
// before emptying a table that holds rows; creates a missing table after
// asking. The rows go in one transaction through a prepared statement; an
// error stops the run and takes back what it changed. The number of
// appointments transferred, -1 when the run stopped.
long ExportTermineMySQL(Connection& connection, const PlanPrintStatements::Selection& selection,
                        const MySqlTarget& target);

} // namespace AppointmentExport
