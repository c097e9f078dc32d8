#pragma once

#include "core/ui/ListPrint.h"

// The report engine's side of ListPrint: prints a job through its form.
namespace ListPrinting {

bool PrintJob(const ListPrint::Job& job);

} // namespace ListPrinting
