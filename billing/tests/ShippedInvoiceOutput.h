#pragma once

#include "billing/InvoiceOutputRun.h"

class Connection;
class TestEnvironment;

// The invoice output as an office runs it over the shipped report projects.
namespace ShippedInvoiceOutput {

// Copies the shipped projects, the remote-print layouts in their folder
// among them, into the test's program folder, where the form registry's
// seed looks for them.
void CopyForms(const TestEnvironment& env);
// The output run of the kind over every invoice of bank 1, printed before or not.
InvoiceOutputRun::Settings Settings(int kind, bool preview);
// Runs it with the program's printer on the connection.
InvoiceOutputRun::Outcome Run(Connection& connection, const InvoiceOutputRun::Settings& settings);

} // namespace ShippedInvoiceOutput
