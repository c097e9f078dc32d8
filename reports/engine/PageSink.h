#pragma once

#include <QString>

namespace ReportEngine {

class RenderedReport;

// Takes the pages of a job one by one as they are finished, so that a long
// print goes to its medium while it is laid out instead of being held whole.
class PageSink {
public:
    virtual ~PageSink() = default;
    // Writes page `index` of `report` (its items are still there); false when
    // the medium failed, with the reason in error().
    virtual bool writePage(const RenderedReport& report, int index) = 0;
    // Closes the medium after the last page; false when that failed.
    virtual bool finish() = 0;
    virtual QString error() const = 0;
};

} // namespace ReportEngine
