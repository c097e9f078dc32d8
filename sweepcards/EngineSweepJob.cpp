/*
 * Runs one sweep document on the report engine. Names are collected in pending_ until start opens
 * a job, and afterwards go to that job; finish or abort ends it. The print calls return NotStarted
 * without a job and report other failures themselves, so the caller only has to stop on the code.
 */
#include "sweepcards/EngineSweepJob.h"

#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "reports/PrintProgress.h"
#include "reports/clsLLDesign.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportRun.h"

using namespace ReportEngine;

EngineSweepJob::EngineSweepJob(clsLLDesign& print) : print_(print) {}

// A job left open, for instance by an early return, is aborted here; after finish there is none
// and nothing happens.
EngineSweepJob::~EngineSweepJob() {
    if (job_)
        abort();
}

// The one place that decides where names go; definitions made while a job is open leave pending_
// unchanged.
ReportNames& EngineSweepJob::names() {
    return job_ ? job_->names() : pending_;
}

void EngineSweepJob::clearVariables() {
    names().clear();
}

void EngineSweepJob::defineVariable(const QString& name, const QString& content, int type) {
    names().defineVariable(name, ReportValue::fromContent(content, type));
}

void EngineSweepJob::defineField(const QString& name, const QString& content, int type) {
    names().defineField(name, ReportValue::fromContent(content, type));
}

void EngineSweepJob::defineAll(const ReportNames& set) {
    ReportNames& target = names();
    for (const QString& name : set.variableNames())
        target.defineVariable(name, *set.variable(name));
    for (const QString& name : set.fieldNames())
        target.defineField(name, *set.field(name));
}

void EngineSweepJob::design(const Project& project) {
    print_.OpenDesigner(project.file, project.kind, project.title, pending_);
}

int EngineSweepJob::start(const Project& project) {
    print_.SetPreview(project.preview);
    print_.SetOptionenDialog(project.optionsDialog);
    qint32 result = JobResult::Ok;
    job_ = print_.OpenPrintJob(project.file, project.kind, project.title, result);
    if (!job_)
        return result;
    // Hands the names collected so far to the job, so what was defined before start is available
    // to the first card.
    job_->names() = pending_;
    title_ = project.title;
    return JobResult::Ok;
}

// The progress display is created on first use and takes the title stored by start.
bool EngineSweepJob::progress(const QString& text, int percent) {
    if (!progress_)
        progress_ = std::make_unique<PrintProgress>(true, title_);
    return progress_->update(text, percent);
}

// Reads the error text from job_, so it may only be called behind the callers' check for an open
// job.
int EngineSweepJob::reported(int result) {
    if (result != JobResult::Ok)
        clsErrHandler::Report(AppError(
            result, result == JobResult::OutputFailed ? job_->outputError() : job_->lastExpressionError(),
            clsErrHandler::PrintSource()));
    return result;
}

int EngineSweepJob::printCard() {
    if (!job_)
        return JobResult::NotStarted;
    return reported(job_->printCard());
}

int EngineSweepJob::printRow() {
    if (!job_)
        return JobResult::NotStarted;
    return reported(ReportRun::withPageBreaks(*job_, [this] { return job_->printFields(); }));
}

int EngineSweepJob::printRowsEnd() {
    if (!job_)
        return JobResult::NotStarted;
    return reported(ReportRun::withPageBreaks(*job_, [this] { return job_->printFieldsEnd(); }));
}

int EngineSweepJob::finish() {
    if (!job_)
        return JobResult::NotStarted;
    // The progress display goes before the job is closed; job_ is released only afterwards because
    // ClosePrintJob still works on it.
    progress_.reset();
    const int result = print_.ClosePrintJob(*job_, title_);
    job_.reset();
    return result;
}

void EngineSweepJob::abort() {
    progress_.reset();
    job_.reset();
    print_.AbortPrintJob();
}
