#pragma once

#include <QString>

class Recordset;

// Writes the field names of a recordset as the header row of a new
// spreadsheet (.xlsx) under Dateiname and opens it with the desktop's
// program. Data rows are not written.
class clsExcel {
public:
    clsExcel();

    void SetTemplate(const QString& path) { template_ = path; }
    void SetSpeichern(bool save) { speichern_ = save; }
    QString Dateiname() const { return dateiname_; }
    // ".xls" becomes ".xlsx".
    void SetDateiname(const QString& path);

    // False after the error was reported.
    bool ExportRSToExcel(const Recordset& rs);

private:
    QString template_;
    QString dateiname_;
    bool speichern_ = false;
};
