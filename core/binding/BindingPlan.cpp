#include "core/binding/BindingPlan.h"

#include "core/ui/ControlTags.h"

#include <QDynamicPropertyChangeEvent>
#include <QSet>
#include <QWidget>
#include <algorithm>

namespace {

// Enough for the bound lists of the windows open at once; the least used
// plan goes first.
constexpr size_t kKeptPlans = 32;

std::vector<std::shared_ptr<const BindingPlan>>& keptPlans() {
    static auto* plans = new std::vector<std::shared_ptr<const BindingPlan>>();
    return *plans;
}

// Watches the controls of the kept plans: a new tag or a destroyed control
// drops every plan (a rare event; the plans in use are made again).
class PlanWatcher final : public QObject {
public:
    void watch(QWidget* control) {
        if (watched_.contains(control))
            return;
        watched_.insert(control);
        control->installEventFilter(this);
        connect(control, &QObject::destroyed, this, [this](QObject* gone) {
            watched_.remove(gone);
            keptPlans().clear();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::DynamicPropertyChange &&
            static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "tag")
            keptPlans().clear();
        return QObject::eventFilter(watched, event);
    }

private:
    QSet<const QObject*> watched_;
};

PlanWatcher& watcher() {
    static auto* watching = new PlanWatcher();
    return *watching;
}

} // namespace

BindingPlan::BindingPlan(const QList<QWidget*>& controls, const QString& table)
    : controls_(controls), table_(table) {
    for (QWidget* control : controls) {
        if (!control)
            continue;
        watcher().watch(control);
        const QString text = Globales::TagOf(control);
        if (text.isEmpty())
            continue;
        Entry entry{.control = control, .tag = {}};
        entry.tag.TagDivide(text);
        if (entry.tag.Location() == u"DB" && entry.tag.DBTable() == table)
            entries_.push_back(std::move(entry));
    }
}

std::shared_ptr<const BindingPlan> BindingPlan::Of(const QList<QWidget*>& controls, const QString& table) {
    std::vector<std::shared_ptr<const BindingPlan>>& plans = keptPlans();
    const auto found = std::find_if(plans.begin(), plans.end(), [&](const auto& plan) {
        return plan->table_ == table && plan->controls_ == controls;
    });
    if (found != plans.end()) {
        std::rotate(plans.begin(), found, found + 1); // the most used stay in front
        return plans.front();
    }
    std::shared_ptr<const BindingPlan> plan(new BindingPlan(controls, table));
    if (plans.size() >= kKeptPlans)
        plans.pop_back();
    plans.insert(plans.begin(), plan);
    return plan;
}
