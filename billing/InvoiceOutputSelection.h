#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Connection;

// Which fee invoices the invoice output window selects: its ranges, options,
// kind and criteria become the WHERE clause over DS and RG that the output
// run, the count, the invoice list and the direct debit share.
struct InvoiceOutputSelection {
    // The output window's boxes as they read on screen, access keys marked
    // with "&". The window reads German in every firm, so a reason that
    // names a choice names it by its box, in either language.
    static constexpr const char* kCustomerRangeBox = "Kundennummer von";
    static constexpr const char* kNumberRangeBox = "Rechnungsnummer von";
    static constexpr const char* kDateRangeBox = "Rechnungsdatum von";
    static constexpr const char* kUnprintedBox = "Nur bisher &ungedruckte ausgeben";
    static constexpr const char* kFormMarkBox = "Nur für Kunden mit diesem &Formularkennzeichen";
    // A box's caption as a reason names it: without its access key.
    static QString ChoiceName(const char* box);

    int kind = 2; // the output kind (InvoiceOutputKinds)
    bool byCustomer = true;
    QString knrFrom = QStringLiteral("[Erster]");
    QString knrTo = QStringLiteral("[Letzter]");
    bool byNumber = false;
    QString numberFrom = QStringLiteral("[Erster]");
    QString numberTo = QStringLiteral("[Letzter]");
    bool byDate = false;
    QDate dateFrom{}, dateTo{};
    bool onlyUnprinted = true;  // option 0
    bool byFormMark = true;     // option 4
    bool mail = false;          // only customers with an e-mail address
    long bankId = 0;            // the Italian payment request's bank
    QStringList criteria{};     // WHERE fragments of the criteria dialog

    // One step of the clause and the choice of the window it comes from
    // (empty for the steps every selection has).
    struct Condition {
        QString choice;
        QString sql; // appended as it stands: the first begins " WHERE ", the others " AND "
    };
    // The clause's steps in their order; empty when an invoice-number bound
    // is not a whole number.
    std::optional<QList<Condition>> Conditions(bool strict = false) const;
    // The clause, beginning " WHERE "; strict: the form mark alone, without
    // the bank-collection customers who want an invoice as well. Empty when
    // an invoice-number bound is not a whole number.
    std::optional<QString> Where(bool strict = false) const;
    // Why the selection holds no invoice: the first choice that leaves none
    // (for the form mark also the marks the customers have), or that there
    // is no invoice yet.
    QString WhyEmpty(Connection& connection) const;
    // The German or Italian message for a bound that is not a whole number.
    static QString NumberRefusedText();
};
