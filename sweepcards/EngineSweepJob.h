#pragma once

#include "reports/engine/ReportNames.h"
#include "sweepcards/SweepJob.h"

#include <memory>

class clsLLDesign;
class PrintProgress;
namespace ReportEngine {
class ReportJob;
}

// A sweep document's job on the report engine, through the print object's
// job: its print options, medium and preview.
class EngineSweepJob final : public SweepJob {
public:
    explicit EngineSweepJob(clsLLDesign& print);
    ~EngineSweepJob() override;

    void clearVariables() override;
    void defineVariable(const QString& name, const QString& content, int type) override;
    void defineField(const QString& name, const QString& content, int type) override;
    void defineAll(const ReportEngine::ReportNames& names) override;
    void design(const Project& project) override;
    int start(const Project& project) override;
    bool progress(const QString& text, int percent) override;
    int printCard() override;
    int printRow() override;
    int printRowsEnd() override;
    int finish() override;
    void abort() override;

private:
    ReportEngine::ReportNames& names();
    int reported(int result);

    clsLLDesign& print_;
    ReportEngine::ReportNames pending_; // the names before the print starts
    std::unique_ptr<ReportEngine::ReportJob> job_;
    std::unique_ptr<PrintProgress> progress_;
    QString title_;
};
