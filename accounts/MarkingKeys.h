#pragma once

#include <QObject>

class QTableView;
class WorkingCopyModel;

// The keys of a working-copy grid: Up and Down move the current row within
// the list; with Shift they add the row above or below to the marking.
// Installed on any view that shows a WorkingCopyModel; the keys it handles
// are consumed.
class MarkingKeys : public QObject {
    Q_OBJECT
public:
    MarkingKeys(QTableView& view, WorkingCopyModel& model);

    // Handles one key; true when it was consumed.
    bool handleKey(int key, bool shift);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveCurrent(int row);

    QTableView& view_;
    WorkingCopyModel& model_;
};
