#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

class Connection;

// The editing rules of the customer editor that need no window: customer
// numbers, the matchcode and the checks run before a save. The editor reads
// its controls into CustomerEntries and asks these functions.
namespace CustomerDetailRules {

// The number a customer number stands for when it is made of digits only
// (leading zeros allowed); nullopt otherwise.
std::optional<qint64> NumericNumber(const QString& knr);

// The number that follows a saved customer number for the next new customer:
// the value plus the step, as many digits as the saved number had (more when
// needed): "0120" + 10 is "0130", "00999" + 1 is "01000". A number that is
// not made of digits is returned unchanged.
QString IncrementedNumber(const QString& knr, int step);

// The next free number above a typed one in steps of the number step, as a
// plain whole number. taken holds the numeric values of the customer numbers
// in use; a number is free when no customer number has its value. The typed
// number must be numeric (nullopt otherwise).
std::optional<qint64> NextFreeNumber(const QString& typed, int step, const QSet<qint64>& taken);
// The numeric values of every customer number in table DS.
QSet<qint64> NumbersInUse(Connection& connection);

// The up-down buttons beside a number box: the box's next value, a box
// that holds no number being reset.
enum class Stepper { Reihenfolge, Zaehler, Teiler };
QString SteppedValue(Stepper stepper, const QString& text, bool up);

// The matchcode made from a name: its first seven characters upper-cased.
QString MatchcodeOf(const QString& name);

// What leaving the name box of a stored customer does to the matchcode.
enum class MatchcodeAction { Keep, SetFromName, Ask };
MatchcodeAction MatchcodeOnLeavingName(const QString& name, const QString& matchcode, bool alreadyAsked,
                                       bool askSwitch);
// The question before overwriting the matchcode (German only).
QString MatchcodeQuestion(const QString& oldMatchcode, const QString& newMatchcode);

// The values the checks before a save read. A list with nothing chosen is -1.
struct CustomerEntries {
    int abrechnungsart = -1;
    int anzahlAkonto = -1;
    int formular = -1;
    QString blz;
    QString kto;
    long geselle = -1;
    int ortsklasse = -1;
    long zahlungsbedingungRfk = -1;
    long zahlungsbedingungArtikel = -1;
    bool gewerbePrivatShown = false;
    int gewerbePrivat = -1;
    QString knr;
    QString name;
    QString matchcode;
    QString plz;
    QString ort;
    QString abhaengigVon;
    QString reihenfolge;
    QString rechOrt;
    QString rechPlz;
    QString rechStrasse;
    QString rechName;
};

// The messages of every failed check, in the firm's language and in the
// order the user reads them; empty when the entries may be saved.
QStringList EingabenPruefen(const CustomerEntries& entries);
// The messages joined as the one message shows them: each followed by a line
// break.
QString JoinedMessages(const QStringList& messages);

} // namespace CustomerDetailRules
