#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class Connection;
class clsOption;

// Shows again, through the report engine, the invoice behind a line of the
// account sheet: a fee invoice of the billing run in the layout it was last
// printed in, or an immediate invoice or credit note. Changes no data.
namespace InvoiceDisplay {

// The document behind an account-sheet line.
struct Document {
    enum class Kind { None, FeeInvoice, Immediate };
    Kind kind = Kind::None;
    qint64 id = 0;        // RG.ID of the header row, or AR.ID
    int lastLayout = 0;   // RG.RGLetztesDruckformat
    int rechnungsart = 0; // AR.Rechnungsart: 1 a credit note
};
// The fee invoice of that number and date (its header row), else the
// customer's immediate document of that number. Throws AppError when the
// lookup fails.
Document Find(Connection& connection, long customerId, qint64 number, const QDate& date);

// The form a fee invoice shows on: its last layout, where bank collection
// (0) and 4 show on the A4 invoice, and e-mail always goes on the A4 form.
enum class Layout { None, PaymentSlip, A4 };
Layout LayoutFor(int lastLayout, bool eMail);

// One switch variable handed to the print.
struct Variable {
    QString name{};
    QString value{};
    int type = 0;              // the report engine's value type
    bool variableOnly = false; // else defined as variable and as field
};

// What one display prints: the form, the records and the variables.
struct Job {
    QString formKey{};
    QString dataset{};
    QString sql{};
    QVariant parameter1{}; // the immediate document's AR.ID
    QList<Variable> variables{};
};

// The payment-slip form chosen in the options.
QString PaymentSlipFormKey(const clsOption& options);
// The invoice header row and, for a collective invoice, its member rows
// (same number, date and main customer) in their order.
QString FeeInvoiceStatement(Layout layout, qint64 rgId, const QDate& date, qint64 number, long customerId);
QList<Variable> FeeInvoiceVariables(Layout layout, const clsOption& options, bool sweepDates, int year);

// The switch variables of an immediate document's form: the print from the
// document and the display from the account sheet show one form, so they
// hand it the same variables ("T"/"F" for the head, "Rechnung" or
// "Gutschrift", and never a copy).
QList<Variable> ImmediateVariables(bool kopfDrucken, const QString& formularart);

Job FeeInvoiceJob(const Document& invoice, Layout layout, long customerId, qint64 number, const QDate& date,
                  const clsOption& options, bool sweepDates, int year);
Job ImmediateJob(const Document& document, const clsOption& options);

// Prints the job to the preview (or by mail), or opens the designer on its
// form when `design` is set, which it clears. False, after telling the
// user, when the form key has no report project.
bool Run(const Job& job, bool& design, bool eMail);

} // namespace InvoiceDisplay
