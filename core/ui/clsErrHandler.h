#pragma once

#include "core/util/AppError.h"

// Receives an error, reports it to the user through the message seam and
// thereby writes it to the log; the operation that caught it then goes on or
// returns its failure value.
class clsErrHandler {
public:
    void LastErr(const clsErrObject& error);
    void LastErr(const AppError& error) { LastErr(error.err); }

    // Shorthand for the common "create, report, release".
    static void Report(const clsErrObject& error) { clsErrHandler().LastErr(error); }
    static void Report(const AppError& error) { clsErrHandler().LastErr(error.err); }
};
