#pragma once

#include <QDate>
#include <QString>
#include <optional>

// What the journal print window's selection says: the option chosen and
// the boxes that belong to it.
struct JournalChoice {
    enum Option {
        NotPrinted = 0,   // every line not printed yet
        FromLine = 1,     // from a journal line on
        LineRange = 2,    // journal lines from … to
        FromDate = 3,     // from a booking date on
        DateRange = 4,    // booking dates from … to
        InvoiceRange = 5, // invoice numbers of one year (tax-advisor journal only)
    };
    int option = NotPrinted;
    QString abJournalzeile{};
    QString vonJournalzeile{};
    QString bisJournalzeile{};
    QDate abDatum{};
    QDate vonDatum{};
    QDate bisDatum{};
    QString rechNrVon{};
    QString rechNrBis{};
    int jahr = 0;
};

// A WHERE clause with its values bound, and the text the report shows.
struct JournalCondition {
    QString where{}; // "WHERE …", empty for all lines
    QString text{};
};

// The conditions of the three journal prints and the export.
namespace JournalSelection {

// The booking journal and the export; nothing for the invoice range.
std::optional<JournalCondition> BookingJournal(const JournalChoice& choice);
// The totals journal: dates are document dates, texts German, the invoice
// range gives every line.
JournalCondition TotalsJournal(const JournalChoice& choice);
// The tax-advisor journal: the billing lines of the invoice range in one
// year. Nothing for another option; nothing and the refusal in *error when
// an invoice number is no whole number.
std::optional<JournalCondition> TaxAdvisorJournal(const JournalChoice& choice, QString* error);

// The value of a text's leading digits; 0 when it starts with none.
qint64 LeadingNumber(const QString& text);

} // namespace JournalSelection
