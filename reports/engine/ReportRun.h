#pragma once

#include <functional>

namespace ReportEngine {

class ReportDataSource;
class ReportJob;

// Runs a whole print over a data source with the job's row and page protocol.
class ReportRun {
public:
    // Called before each row (0-based) with the page being filled; false cancels.
    using Progress = std::function<bool(int row, int rowCount, int page)>;

    // A list project: every row, then the closing footers. Returns 0, Cancelled
    // or the job's error.
    static int list(ReportJob& job, ReportDataSource& rows, const Progress& progress = {});
    // Repeats a print call (printFields, printFieldsEnd) on a fresh page while
    // it answers "page full"; returns its last answer.
    // goOn, when given, is asked before each new page; false cancels.
    static int withPageBreaks(ReportJob& job, const std::function<int()>& call,
                              const std::function<bool()>& goOn = {});
    // A card or label project: every row copies times in a row.
    static int cards(ReportJob& job, ReportDataSource& rows, int copies = 1, const Progress& progress = {});
};

} // namespace ReportEngine
