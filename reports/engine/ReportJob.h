#pragma once

#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportProject.h"

#include <memory>

namespace ReportEngine {

class PageSink;
class RenderedReport;

// Results of the job calls.
namespace JobResult {
enum : int {
    Ok = 0,
    NotStarted = -4,       // a print call after the job ended
    ExpressionError = -23, // kept for the caller: lastExpressionError() tells which
    NoTable = -28,         // a list project without a detail band
    WrongKind = -32,       // list calls on a card project or card calls on a list project
    OutputFailed = -12,    // the medium fed page by page failed: outputError() tells why
    Cancelled = -99,
    PageFull = -998, // start the next page with print(), then print the same row again
};
} // namespace JobResult

// One print of a report project. The caller defines the names (variables for
// the document, fields for each row), then:
//  - list projects: print() opens the first page; printFields() prints one
//    row and answers PageFull when the row does not fit, whereupon print()
//    starts the next page and printFields() prints the same row again (a rich
//    text that runs over the page goes on where it stopped); printFieldsEnd()
//    prints the last group footers and the report footer, again with
//    PageFull when they need a new page;
//  - card and label projects: printCard() prints one card (one page) or
//    label (the next place on the sheet) from the current variables.
// end() closes the last page; result() holds the pages. With a page sink,
// each page goes to the sink when it is finished and only its place (an
// empty page in result()) is kept.
// The engine defines the variable "Seite" (the current page number) itself,
// and "LetzteSeite": true while the footer of the job's last page prints.
class ReportJob {
public:
    explicit ReportJob(const ReportProject& project);
    ~ReportJob();
    ReportJob(const ReportJob&) = delete;
    ReportJob& operator=(const ReportJob&) = delete;

    const ReportProject& project() const;
    // Set before the first page; the sink outlives the job's last call.
    void setPageSink(PageSink* sink);
    ReportNames& names();

    void defineVariable(const QString& name, const QString& content, int type);
    void defineField(const QString& name, const QString& content, int type);
    void defineVariableImage(const QString& name, const QImage& image);
    void defineFieldImage(const QString& name, const QImage& image);

    int print();
    int printFields();
    int printFieldsEnd();
    int printCard();
    int end();

    int currentPage() const;
    // How much of a rich text that runs over pages is printed, in percent;
    // 100 when none is running over.
    int runningTextPercent() const;
    // The first expression that could not be evaluated, with the reason; empty when none.
    QString lastExpressionError() const;
    const RenderedReport& result() const;
    // Why the page sink failed; empty when it did not.
    QString outputError() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace ReportEngine
