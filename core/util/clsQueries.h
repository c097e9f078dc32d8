#pragma once

#include "core/util/AppError.h"

#include <QString>
#include <QVariant>
#include <array>
#include <functional>

// Prepared query texts with up to 20 parameters (index 0..19).
//
// Query 1, the journeyman statistics over performed services, takes
// 0 first year, 1 last year, 2 first month, 3 last month and 4 only invoiced
// (non-zero).
class clsQueries {
public:
    static constexpr int ParameterCount = 20;

    // Parameters start as 0.
    clsQueries() { parameters_.fill(QVariant(0)); }

    // The SQL text of query number; "" for an unknown number. A parameter
    // that is not a number is reported to the error listener and counts as 0.
    QString GetQuery(int number) const;

    // The parameter at index, which is clamped to 0..19.
    QVariant SQLParameter(int index) const;
    void setSQLParameter(int index, const QVariant& value);

    // Receives the errors the class raises.
    void setErrorListener(std::function<void(const clsErrObject&)> listener) {
        errorListener_ = std::move(listener);
    }

private:
    qint64 wholeParameter(int index) const;

    std::array<QVariant, ParameterCount> parameters_;
    std::function<void(const clsErrObject&)> errorListener_;
};
