/*
 * Keeps a recorder in place of the services printer for as long as the object lives.
 */
#include "services/tests/support/RecordedPrints.h"

#include "reports/clsLLVariablen.h"

RecordedPrints::RecordedPrints() {
    // The printer holds this, so nested recorders must end in reverse order, or a dead one would
    // be put back.
    previous_ = ServicePrint::Install([this](const ServicePrint::Job& job) {
        Print print{job.formKey, job.sql, job.dataset, job.msDate, job.design, {}, {}};
        if (job.variables)
            for (const auto& item : job.variables->items()) {
                print.variables.insert(item->Feldname, item->Feldinhalt);
                if (item->DefiniereFeld)
                    print.fieldNames << item->Feldname;
            }
        prints.append(print);
        return true;
    });
}

RecordedPrints::~RecordedPrints() {
    ServicePrint::Install(previous_);
}
