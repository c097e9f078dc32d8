/*
 * Drives a print job row by row: the data source defines a row in the job, the job prints it, and
 * a full page is answered with a new page and another try. The first result other than Ok stops
 * the rows. Both list and cards then still call job.end().
 */
#include "reports/engine/ReportRun.h"

#include "reports/engine/ReportDataSource.h"
#include "reports/engine/ReportJob.h"

#include <QtGlobal>

namespace ReportEngine {
int ReportRun::withPageBreaks(ReportJob& job, const std::function<int()>& call, const std::function<bool()>& goOn) {
    int result = call();
    // A call that still finds no room on an empty page prints clipped, so this ends.
    for (int tries = 0; result == JobResult::PageFull && tries < 100000; ++tries) {
        // Leaves the job open on a cancel; ending it is up to the caller.
        if (goOn && !goOn())
            return JobResult::Cancelled;
        const int started = job.print();
        if (started != JobResult::Ok)
            return started;
        result = call();
    }
    return result;
}

int ReportRun::list(ReportJob& job, ReportDataSource& rows, const Progress& progress) {
    // The first row is defined before the first page, so that its headers
    // can show it.
    if (rows.rowCount() > 0)
        rows.defineRow(0, job);
    int result = job.print();
    for (int row = 0; result == JobResult::Ok && row < rows.rowCount(); ++row) {
        if (progress && !progress(row, rows.rowCount(), job.currentPage()))
            result = JobResult::Cancelled;
        else {
            // Row 0 was defined before the first page.
            if (row > 0)
                rows.defineRow(row, job);
            result = withPageBreaks(job, [&] { return job.printFields(); });
        }
    }
    if (result == JobResult::Ok)
        result = withPageBreaks(job, [&] { return job.printFieldsEnd(); });
    // Runs after an error or a cancel too; the earlier result then outranks its answer.
    const int ended = job.end();
    return result == JobResult::Ok ? ended : result;
}

int ReportRun::cards(ReportJob& job, ReportDataSource& rows, int copies, const Progress& progress) {
    int result = JobResult::Ok;
    for (int row = 0; result == JobResult::Ok && row < rows.rowCount(); ++row) {
        if (progress && !progress(row, rows.rowCount(), job.currentPage())) {
            result = JobResult::Cancelled;
            break;
        }
        rows.defineRow(row, job);
        // Copies below 1 print once. Progress is asked per row, so a cancel waits for the row's
        // last copy.
        for (int copy = 0; result == JobResult::Ok && copy < qMax(1, copies); ++copy)
            result = job.printCard();
    }
    const int ended = job.end();
    return result == JobResult::Ok ? ended : result;
}

} // namespace ReportEngine
