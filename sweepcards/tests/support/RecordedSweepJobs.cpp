/*
 * Replaces printing in tests with jobs that write down what a sweep document tells them.
 * Constructing RecordedSweepJobs installs its factory in SweepDocuments, and the destructor puts
 * the earlier one back. Definitions collect in the job's own maps, and each design, card or row
 * call copies their current state into the record, which the test reads afterwards.
 */
#include "sweepcards/tests/support/RecordedSweepJobs.h"

#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportNames.h"

#include <gtest/gtest.h>

namespace {

// The record is shared, so it outlives the job that fills it. The owner is held by reference and
// must still exist while the job runs, because startResult and cancelAtProgress are read at the
// time of the call.
class RecordingSweepJob final : public SweepJob {
public:
    RecordingSweepJob(std::shared_ptr<RecordedJob> record, const RecordedSweepJobs& owner)
        : record_(std::move(record)), owner_(owner) {}

    void clearVariables() override {
        variables_.clear();
        fields_.clear();
    }
    void defineVariable(const QString& name, const QString& content, int type) override {
        variables_.insert(name, {content, type});
    }
    void defineField(const QString& name, const QString& content, int type) override {
        fields_.insert(name, {content, type});
    }
    void defineAll(const ReportEngine::ReportNames& names) override {
        for (const QString& name : names.variableNames())
            defineVariable(name, names.variable(name)->content, names.variable(name)->type);
        for (const QString& name : names.fieldNames())
            defineField(name, names.field(name)->content, names.field(name)->type);
    }
    void design(const Project& project) override {
        record_->designed = project;
        record_->designNames = variables_;
        // Fields go in last, so a field replaces a variable of the same name in the snapshot;
        // printRow merges the same way, while printCard keeps variables only.
        record_->designNames.insert(fields_);
    }
    int start(const Project& project) override {
        record_->started = project;
        return owner_.startResult;
    }
    bool progress(const QString& text, int) override {
        record_->progressTexts << text;
        // The text was just added, so size minus 1 is this call's 0-based index: with
        // cancelAtProgress 1 the second call returns false, and -1 matches no call.
        return int(record_->progressTexts.size()) - 1 != owner_.cancelAtProgress;
    }
    int printCard() override {
        record_->cards << variables_;
        return ReportEngine::JobResult::Ok;
    }
    int printRow() override {
        RecordedNames row = variables_;
        row.insert(fields_);
        record_->rows << row;
        return ReportEngine::JobResult::Ok;
    }
    int printRowsEnd() override { return ReportEngine::JobResult::Ok; }
    int finish() override {
        record_->finished = true;
        return ReportEngine::JobResult::Ok;
    }
    void abort() override { record_->aborted = true; }

private:
    std::shared_ptr<RecordedJob> record_;
    const RecordedSweepJobs& owner_;
    RecordedNames variables_;
    RecordedNames fields_;
};

} // namespace

std::optional<QString> RecordedJob::value(int card, const QString& name) const {
    if (card < 0 || card >= cards.size())
        return std::nullopt;
    const auto found = cards.at(card).constFind(name);
    if (found == cards.at(card).cend())
        return std::nullopt;
    return found->content;
}

RecordedSweepJobs::RecordedSweepJobs() {
    previous_ = SweepDocuments::InstallJobFactory([this](clsLLDesign&) {
        jobs << std::make_shared<RecordedJob>();
        return std::make_unique<RecordingSweepJob>(jobs.last(), *this);
    });
}

RecordedSweepJobs::~RecordedSweepJobs() {
    SweepDocuments::InstallJobFactory(std::move(previous_));
}

const RecordedJob& RecordedSweepJobs::only() const {
    static const RecordedJob none;
    EXPECT_EQ(jobs.size(), 1);
    // EXPECT_EQ lets the test go on after a failure, so an empty record stands in when there is no
    // first job to return.
    return jobs.isEmpty() ? none : *jobs.first();
}
