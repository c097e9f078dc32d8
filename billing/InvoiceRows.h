#pragma once

#include "billing/BillingPeriod.h"
#include "billing/BillingRunContext.h"
#include "billing/InvoiceBooking.h"
#include "billing/InvoiceTotals.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>

class BoundStatement;
class Connection;
class clsFS;

// One line of an invoice as the line query groups a customer's unbilled
// months of one service: its texts and the sums of its months.
struct InvoiceLine {
    qint64 KundenNr = 0;
    QString AlternativText{};
    qint64 DLIstID = 0;
    QVariant Datum{}; // the service date when listed per date
    std::optional<qint64> Gruppe{};
    std::optional<QString> LNRNr{};
    std::optional<qint64> LfdNr{};
    QVariant Menge{}; // the sum of the quantities as the database gives it
    std::optional<double> EinzelPreis{};
    qint64 Anzahl = 0;
    std::optional<double> Zuschlag{};
    std::optional<double> Rabatt{};
    std::optional<double> Betrag{};
    std::optional<double> HauptGebuehr{};
    QVariant Teiler{};
    QString Bezeichnung{};
    QString Tariftext{};
    QString BAText{};
    QString BAText2{};

    // The sums the invoice's totals take.
    LineSums sums() const;
};

// The invoice rows, lines and bookings of one billing pass: the line query
// of a customer's unbilled services, the line and row writers, the payment
// terms and the ledger writer, kept over the customers of the pass.
class InvoiceRows {
public:
    // The columns that finish an invoice row once its lines are written.
    struct Completion {
        qint32 RechNr = 0;
        bool placeAsHeader = false; // RGUnterKundenNr and RGReihenfolge 0
        QString Monate{};
        QString Zeitraum{};
        const BillingPeriod* period = nullptr; // null: MonatVon ... JahrBis stay empty
        const InvoiceTotals* totals = nullptr;
        LedgerAmount arrears{};
        PaymentTerm term{};
        bool Barzahler = false;
        QVariant Rechnungsformular{};
    };

    static inline const QString kSource = QStringLiteral("clsFakturierung");
    static constexpr int kPeriodWidth = 50;
    // The months a run may bill: performed, tariff-calculated, not billed.
    static QString UnbilledMonths();

    // The customers of a pass that depend on nobody, heads of collective
    // invoices or not, in the run's selection, by customer number.
    static QList<long> Selection(Connection& connection, const BillingSettings& settings, bool grossrechnung);
    // Its condition on DS.
    static QString SelectionCondition(const BillingSettings& settings, bool grossrechnung);

    explicit InvoiceRows(BillingRunContext& run);
    ~InvoiceRows();

    Connection& connection();
    BillingRunContext& run() { return run_; }
    // Called once per customer: forgets the services marked.
    void StartCustomer();

    PaymentTerm Term(const QVariant& zbId);
    // Tirol: the main-inspection fee of the customers' unbilled months as
    // the firm's percent of their amount, inside the customer's transaction.
    void SetTirolFees(const QList<long>& ids);
    static QString Ids(const QList<long>& ids);
    // How the lines list the service dates: not at all, each date a line of
    // its own, or so for all but the first customer's (a main customer's
    // dependants).
    enum class Dates { None, Each, OthersThanFirst };
    // The unbilled, calculated, performed months of the customers grouped
    // into invoice lines. They are read to the end before any is written:
    // writing a line marks its months billed, which the query selects by.
    QList<InvoiceLine> Lines(const QList<long>& ids, Dates dates);
    // The months of the lines for service dates shown as month names: by
    // the program's table in the customer's language, or as the regional
    // abbreviations ("MMM"); empty unless the run shows month names.
    QString Months(const QList<long>& ids, const QVariant& kundensprache, bool regionalNames);
    // The first and last month (year * 100 + month) of the services the
    // customers' invoice bills; nullopt for none.
    std::optional<std::pair<int, int>> MonthSpan(const QList<long>& ids);
    // The texts and amounts of a line; `exact` keeps the sums unrounded.
    void WriteLine(qint64 rgId, const QVariant& kundensprache, const InvoiceLine& line, int zeile,
                   bool exact);
    void MarkBilled(qint64 dlIstId);
    // Adds an invoice row; returns its ID.
    qint64 AddRow(const QList<std::pair<QString, QVariant>>& values);
    void Complete(qint64 rgId, const Completion& row);
    // The cash payer's output flags, or the reset ones of an invoice to be
    // output (anew).
    static QStringList OutputFlags(bool barzahler);

    qint32 DrawInvoiceNumber();
    LedgerPosting& Posting();

private:
    // The run's statement of a text, prepared on first use.
    BoundStatement& statement(const QString& jetSql);

    BillingRunContext& run_;
    std::unique_ptr<clsFS> fs_;
    std::unique_ptr<LedgerPosting> posting_;
    // By text; a run uses a handful (the line query per date grouping, the
    // forms of an invoice row's completion).
    std::map<QString, std::unique_ptr<BoundStatement>> statements_;
    QHash<qint64, PaymentTerm> terms_;
    QSet<qint64> marked_;
};
