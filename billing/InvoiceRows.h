#pragma once

#include "billing/BillingPeriod.h"
#include "billing/BillingRunContext.h"
#include "billing/InvoiceBooking.h"
#include "billing/InvoiceTotals.h"
#include "core/db/Recordset.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <memory>

class Connection;
class RowInserter;
class clsFS;

// The invoice rows, lines and bookings of one billing pass: the line query
// of a customer's unbilled services, the line and row writers, the payment
// terms and the ledger writer, kept over the customers of the pass.
class InvoiceRows {
public:
    // Column positions of the line query.
    enum Line {
        KundenNr,
        AlternativText,
        DLIstID,
        Datum,
        Gruppe,
        LNRNr,
        LfdNr,
        Menge,
        EinzelPreis,
        Anzahl,
        Zuschlag,
        Rabatt,
        Betrag,
        HauptGebuehr,
        Teiler,
        Bezeichnung,
        Tariftext,
        BAText,
        BAText2
    };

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
    // Called once per customer: forgets the services marked and, now and
    // then, renews the inserters, which keep every row they added.
    void StartCustomer();

    PaymentTerm Term(const QVariant& zbId);
    // Tirol: the main-inspection fee of the customers' unbilled months as
    // the firm's percent of their amount, inside the customer's transaction.
    void SetTirolFees(const QList<long>& ids);
    static QString Ids(const QList<long>& ids);
    // The unbilled, calculated, performed months of the customers grouped
    // into invoice lines, per service date by `datum` (empty: not by date).
    RecordsetPtr Lines(const QList<long>& ids, const QString& datum);
    // The months of the lines for service dates shown as month names: by
    // the program's table in the customer's language, or as the regional
    // abbreviations ("MMM"); empty unless the run shows month names.
    QString Months(const QList<long>& ids, const QVariant& kundensprache, bool regionalNames);
    // Texts and amounts of the line query's current row; `exact` keeps the
    // sums unrounded.
    void WriteLine(qint64 rgId, const QVariant& kundensprache, const RecordsetPtr& row, int zeile, bool exact);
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
    BillingRunContext& run_;
    std::unique_ptr<clsFS> fs_;
    std::unique_ptr<LedgerPosting> posting_;
    std::unique_ptr<RowInserter> invoices_;
    std::unique_ptr<RowInserter> invoiceLines_;
    QHash<qint64, PaymentTerm> terms_;
    QSet<qint64> marked_;
    int customersSinceRenewal_ = 0;
};
