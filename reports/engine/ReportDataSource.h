#pragma once

class QString;

namespace ReportEngine {

class ReportJob;

// The rows a print walks through. The engine knows no database: whoever
// prints defines each row's names on the job (fields for a list row,
// variables for a card or label).
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;
    virtual int rowCount() const = 0;
    virtual void defineRow(int row, ReportJob& job) = 0;
};

} // namespace ReportEngine
