#pragma once

#include "sweepcards/SweepDocuments.h"
#include "sweepcards/SweepJob.h"

#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

// What a sweep document's job saw instead of printing: the names (variables
// and fields) defined before the designer opened or at each printed card or row, exactly as
// named (the layouts' contract is case-sensitive), and how the job ended.
struct RecordedValue {
    QString content;
    int type = 0;
    bool operator==(const RecordedValue&) const = default;
};
using RecordedNames = QMap<QString, RecordedValue>;

struct RecordedJob {
    std::optional<SweepJob::Project> started;
    std::optional<SweepJob::Project> designed;
    RecordedNames designNames;
    QList<RecordedNames> cards;
    QList<RecordedNames> rows; // variables and fields of each list row
    QStringList progressTexts;
    bool finished = false;
    bool aborted = false;

    // The content of a name on a card; nullopt when the card does not define it.
    std::optional<QString> value(int card, const QString& name) const;
};

// Installs a job factory that records every sweep document's job for as long
// as it lives.
class RecordedSweepJobs {
public:
    RecordedSweepJobs();
    ~RecordedSweepJobs();
    RecordedSweepJobs(const RecordedSweepJobs&) = delete;
    RecordedSweepJobs& operator=(const RecordedSweepJobs&) = delete;

    // The one job recorded; fails the running test when there is not exactly one.
    const RecordedJob& only() const;

    QList<std::shared_ptr<RecordedJob>> jobs;
    int startResult = 0;       // what start() answers
    int cancelAtProgress = -1; // the 0-based progress call that reports a cancel

private:
    SweepDocuments::JobFactory previous_;
};
