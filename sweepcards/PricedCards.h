#pragma once

#include "sweepcards/ServiceCrosstab.h"
#include "sweepcards/SweepArguments.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/SweepSql.h"
#include "tariff/clsDLSollPauschal.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>

class Recordset;
class SweepDocuments;
class SweepJob;
class clsDatabase;
class clsTarifberechnung;
class AppError;
class BoundStatement;
class Connection;

// The card of a priced form key: as the standard cards', and nine rows
// for "Kehrkartei Wiesenhalter".
CardGeometry PricedCardGeometry(const QString& key);

// The designer's samples of the priced rows: labels, and per month the
// cell, its value and unit price; with lastYearsDates a date in the year
// before for each cell. The extra row of every card included.
void DefinePricedRowSamples(SweepJob& job, int months, int rows, bool lastYearsDates);
// "Sie haben noch kein Formular für '<key>' hinterlegt!"
QString NoFormMessage(const QString& key);

// A customer's info lines with NR from `fromNr` to `toNr` in NR order.
struct InfoLine {
    int nr = 0;
    QString text{}; // one blank where the line has none
    QVariant colour{};
};
QList<InfoLine> ReadInfoLines(Connection& connection, qint64 customerId, int fromNr, int toNr);
// "Kehrkartei.Zusatztext" + the number with two digits.
QString ZusatztextName(int number);

// The names of a designer's set with their types. A printed card defines
// each of them, empty where the card has nothing of its own, so that no
// sample of the designer reaches a card. The firm settings are not among
// them: the print defines them once.
class DesignNames {
public:
    DesignNames() = default;
    explicit DesignNames(const std::function<void(SweepJob&)>& defineDesign);
    // Texts empty, numbers 0, Booleans "F", dates the empty date.
    void defineEmpty(SweepJob& job) const;

private:
    QList<std::pair<QString, int>> names_;
};

// What the priced cards ask of the tariff engine and its store: the engine
// prices one customer after another in store mode on the print's connection
// (each customer its own transaction, committed before its cards are read),
// and the print keeps count of what it could not price.
class PricedRun {
public:
    explicit PricedRun(clsDatabase& database);
    ~PricedRun();
    PricedRun(const PricedRun&) = delete;
    PricedRun& operator=(const PricedRun&) = delete;

    // Prices the customer (and its dependants) for the year and months of
    // the print: true when the store holds this run's lines for them, so
    // that its cards may show prices; false when the engine priced nothing
    // (no rules for the firm's state) or failed, and the store may hold
    // lines of an earlier run.
    bool price(const SweepArguments& a, const Recordset& customer, bool headsOnly, bool lowerCase);
    clsDLSollPauschal& store();
    // A step of a customer's cards that failed; the print goes on.
    void stepFailed(const Recordset& customer, const AppError& error);
    // After the print: one message with the number of customers printed
    // without prices and every failure; nothing when there is none.
    void reportWhatWasNotPriced() const;
    // The first line of that message, with %1 for the number of customers;
    // by default it speaks of cards.
    void setUnpricedMessage(const QString& text) { unpricedMessage_ = text; }

private:
    std::unique_ptr<clsTarifberechnung> engine_;
    QString engineError_;
    QStringList failures_;
    int unpriced_ = 0;
    QString unpricedMessage_;
};

// The grid of a priced card: which rows and months it has, how its
// services are keyed and what its cells carry.
struct PricedLayout {
    int rows = 7;
    int months = 12;
    SweepSql::PricedKey key = SweepSql::PricedKey::Card;
    int quantityPad = 3; // the blanks before a quantity above 1
    // "Leistung.Wert": the planned line's stored lines of the cell's month,
    // or its first stored line in every month.
    bool firstLineValue = false;
    bool unitPrice = true;   // "Leistung.EinzelPreis"
    bool monthTotals = false; // "Kehrkartei.BetragMonat"
    bool performedDates = false; // "Leistung.Datum": performed in the year before
    bool sixLabels = true;   // LNR, Lfd, Bauart, Z1 and both text fields; else LNR, Lfd and Bauart
    bool countExcluded = false; // the count of cards takes the excluded services too
};

// A customer's priced cards: its due services as a crosstab, spread over
// the cards, each cell with its month code and its stored value. The store
// is read once per customer.
class PricedGrid {
public:
    PricedGrid(const SweepArguments& a, const PricedLayout& layout, Connection& connection);

    // Reads the customer's crosstab, the count of its due services and, for
    // cards with prices, its stored lines. Throws AppError.
    void read(const Recordset& customer, clsDLSollPauschal* prices);
    // Performed dates of the year before; throws AppError.
    void readPerformedDates(qint64 customerId);
    int cards() const;
    // "Kehrkartei.Nummer", "Kehrkartei.Uebertrag", the row labels and the
    // months of one card.
    void defineCard(SweepJob& job, int card) const;
    // Defines and prints every card: 0, or the engine's code of a failure.
    int printCards(SweepJob& job) const;

private:
    struct Price {
        Cents value;
        Cents unit;
    };
    void defineRows(SweepJob& job, int card) const;
    void defineMonths(SweepJob& job, int card) const;
    Price cellPrice(qint64 dlSollId, int month) const;
    Cents monthTotal(int month) const;

    const SweepArguments& a_;
    const PricedLayout layout_;
    Connection& connection_;
    qint64 customerId_ = 0;
    ServiceCrosstab crosstab_;
    int due_ = 0;
    clsDLSollPauschal* prices_ = nullptr; // null: the cards show no prices
    QList<clsDLSollPauschal::Wertzeile> stored_;
    QHash<QString, QString> dates_;
    std::shared_ptr<BoundStatement> crosstabRows_;
    std::shared_ptr<BoundStatement> dueServices_;
};
