#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class clsDatabase;

// Changes many planned or performed services at once over a selection of
// customers and service numbers: replaces a service number (with "?" keeping
// the old number's characters from its position on), moves the codes of one
// month to another, and replaces a pattern of the twelve month codes.
//
// The performed services keep what billing relies on: tariff-calculated and
// invoiced months are never changed, and a number change leaves a line alone
// that has such months in the chosen years.
class ServiceMassChange {
public:
    enum class Twin { Planned, Performed };
    struct Selection {
        QString knrFrom = QStringLiteral("[Erster]");
        QString knrTo = QStringLiteral("[Letzter]");
        QStringList criteria{}; // WHERE fragments of the criteria dialog
        int serviceFrom = 0, serviceTo = 9999;
        int yearFrom = 0, yearTo = 0; // the performed services' years
    };
    // Asked with the number of services a change touches, before it is
    // committed; false rolls it back.
    using Confirm = std::function<bool(long count)>;
    // After each unit of a long change; false cancels what is not committed.
    using Progress = std::function<bool(int done, int total)>;

    ServiceMassChange(Twin twin, Selection selection);
    ~ServiceMassChange();
    ServiceMassChange(const ServiceMassChange&) = delete;
    ServiceMassChange& operator=(const ServiceMassChange&) = delete;

    // The number whose price-list entry stands for a new number: "?" read as
    // "0", filled up with zeros to four characters.
    static QString LookupNumber(const QString& newNumber);
    // The LIKE pattern of an old number: filled up with "?" to four
    // characters, each "?" one "_".
    static QString OldNumberPattern(const QString& oldNumber);
    // A service's number after the change: the new number as typed, or with
    // a "?" the characters before the first one followed by the service's
    // own number from that position on.
    static QString ResultingNumber(const QString& current, const QString& newNumber);

    struct NumberChange {
        long changed = 0;
        bool unknownNumber = false; // the lookup number has no price-list entry: nothing changed
        bool cancelled = false;
    };
    // One transaction; each line gets the price-list entry of its resulting
    // number (the lookup number's entry where that number has none). Errors
    // are reported and roll back (0 changed).
    NumberChange ChangeServiceNumber(const QString& oldNumber, const QString& newNumber, const Confirm& confirm,
                                     const Progress& progress = {});

    // Moves the months `from` of the selected services to `to`, leaving a
    // service alone that has the month `to` already (in the performed
    // services: in any year of the range). One transaction; the number of
    // month entries moved, 0 when declined or after a reported error.
    long MoveMonth(int from, int to, const Confirm& confirm);

    // Replaces the codes of every selected pattern row (a planned service per
    // interval and start year, a performed service per year) whose codes of
    // months 1 to 12 match `search` (VB Like, a blank standing for a month
    // without entry) by `target`: "?" leaves the month, a blank removes its
    // entry, another character sets or adds it. Each statement commits on
    // its own. The number of month entries changed.
    long ChangePattern(const QString& search, const QString& target, const Progress& progress = {},
                       bool* cancelled = nullptr);

    // The selection's conditions as appended to a WHERE clause.
    QString Conditions() const;

private:
    QString serviceRange() const;
    QString yearRange(const QString& column) const;

    Twin twin_;
    Selection selection_;
    std::unique_ptr<clsDatabase> db_;
};
