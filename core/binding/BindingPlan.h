#pragma once

#include "core/ui/clsTag.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class QWidget;

// The controls of a window's list that are bound to one table
// ("DB;<table>;..."), in the list's order, each with its tag divided. The
// routines that fill, check and save bound controls walk the plan instead of
// reading and dividing every control's tag property at every fill: the plan
// of a list and a table is made at the first call and kept with the window
// while its controls stay as they are. A control of the list whose tag
// changes, or that is destroyed, drops the plans, and the next call makes
// them again.
class BindingPlan {
public:
    struct Entry {
        QWidget* control = nullptr;
        clsTag tag;
    };

    // The plan of the list's controls bound to the table. Hold it while
    // walking it: a control's new tag drops it from the kept plans only.
    static std::shared_ptr<const BindingPlan> Of(const QList<QWidget*>& controls, const QString& table);

    const std::vector<Entry>& Entries() const { return entries_; }

private:
    BindingPlan(const QList<QWidget*>& controls, const QString& table);

    QList<QWidget*> controls_;
    QString table_;
    std::vector<Entry> entries_;
};
