#pragma once

#include "handheld/ExportSettings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

class Connection;

// A statement with a ? for each value, and the values in their order.
struct BoundSql {
    QString text;
    QVariantList values;
};

// One piece of a service-number list: a single number (von == bis) or a
// range "von-bis"; only digits.
struct ServiceNumberPiece {
    QString von;
    QString bis;
    bool isRange() const { return von != bis; }
};

// The period of an export, worked out once: the year J, the months M1 to M2
// (month mode: the month; date range: the month before the first day's to
// the month after the last day's, so 0 and 13 can occur) and the days D1 to
// D2 (date range only).
struct ExportPeriod {
    bool datumsbereich = false;
    int J = 0;
    int M1 = 0;
    int M2 = 0;
    QDate D1;
    QDate D2;
};

// Which customers and which of their planned services go to a journeyman:
// the customer query (also counted by the exchange window) and the services
// query of one customer, built from the settings with every typed value
// bound. A planned month is due in year J when its start year is not after
// J and J lies a whole number of intervals after it (an interval below 1
// counts as 1), and it was not yet done in J.
class ExportSelection {
public:
    // Checks the settings: the period, the two service-number lists and the
    // info-line range. Nullopt with the message for the user in *error.
    static std::optional<ExportSelection> Build(const ExportSettings& settings, QString* error);

    const ExportPeriod& period() const { return period_; }
    int infoVon() const { return infoVon_; }
    int infoBis() const { return infoBis_; }

    // The customers due: one row per customer, the columns of
    // CustomerColumns() in that order, ordered as the settings say. Their
    // tariff calculation has not reached month M1 of J (a customer whose
    // TarifberJahr is Null is never selected).
    BoundSql customerQuery() const;
    // How many customers the query leaves out only because their TarifberJahr
    // is Null.
    BoundSql customersWithoutTariffYear() const;
    // How many it leaves out only because their tariff calculation has
    // reached month M1 of J already.
    BoundSql customersTariffCalculated() const;
    static const QStringList& CustomerColumns();

    // The due services of one customer (its ID is the last value to bind,
    // as the caller appends it) in the order group, number, running number:
    // ID, KundenNr, Gruppe, LNR, lfdNr, BAKurztext, BAText, Z1, Monat,
    // SollVorgabe, Datum, Intervall, Jahr. A number of the always-list is
    // taken in every month of a due year, one of the excluded list never.
    BoundSql servicesQuery() const;

    // The parts of the statements, exposed for the exchange window's count
    // and for tests.
    BoundSql KundenbereichBedingung() const;
    BoundSql NichtAuszugebendeBedingung() const;
    BoundSql ImmerAuszugebendeBedingung() const;
    QString SortierungDS() const;

    // The pieces of a service-number list, separated by ";": a number or two
    // numbers joined by "-", blanks around them ignored, empty pieces
    // skipped. Nullopt when a piece is anything else; *badPiece names it.
    static std::optional<QList<ServiceNumberPiece>> LeistungsnummernBedingungen(const QString& text,
                                                                             QString* badPiece = nullptr);
    // The period of the settings; nullopt (with the message) when the range
    // ends before it starts or a date is missing.
    static std::optional<ExportPeriod> Period(const ExportSettings& settings, QString* error);

    // The due rule as SQL on DLSollDetail for the year bound at each ?: the
    // start year is not after it and it lies whole intervals after the start.
    static QString DueCondition();

private:
    ExportSelection() = default;
    BoundSql numberCondition(const QList<ServiceNumberPiece>& pieces, const QString& prefix) const;
    BoundSql periodCondition() const;
    // The customers of the range meeting the condition that have a planned
    // service due in the period.
    BoundSql dueCustomersCount(const BoundSql& customerCondition) const;

    ExportSettings settings_;
    ExportPeriod period_;
    QList<ServiceNumberPiece> nicht_;
    QList<ServiceNumberPiece> immer_;
    int infoVon_ = 0;
    int infoBis_ = 0;
};
