#pragma once

#include "services/ServicePrint.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// Records the prints of the services tools instead of running the report
// engine: form key, statement, dataset, date flag, designer, and the
// variables by name.
class RecordedPrints {
public:
    struct Print {
        QString formKey, sql, dataset;
        bool msDate = false, design = false;
        QVariantMap variables;
        QStringList fieldNames; // the variables also defined as fields
    };
    RecordedPrints();
    ~RecordedPrints();
    RecordedPrints(const RecordedPrints&) = delete;
    RecordedPrints& operator=(const RecordedPrints&) = delete;

    QList<Print> prints;

private:
    ServicePrint::Printer previous_;
};
