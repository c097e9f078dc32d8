#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class clsLLVariablen;

// The due-date lists of the installations: which installations fall due for
// a measurement, an inspection or a tightness test within a period, or never
// had one, as the statement of the list print and its report variables.
namespace InstallationDueLists {

// The list kinds by their numbers.
enum Kind {
    Messung = 0,
    Pruefung = 1,
    NochNieGemessen = 2,
    NichtGeprueft = 3,
    Dichtheit = 4,
    NichtDicht = 5
};

// What the window's controls hold.
struct Choice {
    int kind = Messung;
    bool einzeilig = false;
    int befund = 0;      // 0 "Entsprochen", 1 "Nicht entsprochen", 2 "Beide"
    bool kessel = false; // the power range applies to the boiler, else the burner
    QString kwVon = QStringLiteral("0");
    QString kwBis = QStringLiteral("9999");
    QDate von;
    QDate bis;
    QString knrVon = QStringLiteral("[Erster]");
    QString knrBis = QStringLiteral("[Letzter]");
    bool ueberfaellige = false; // the period has no lower bound
    QStringList criteria;       // the criteria's SQL conditions
    QStringList criteriaTexts;  // and their readable texts
};

// The next date of a kind: the interval added to the month, day overflows
// carrying over (31 January + 1 month = 3 March in a common year). Invalid
// without a last date or with an interval of 0.
QDate NextDue(const QDate& last, int months);

// The power condition; installations without a rated power pass. Nothing
// when a bound is not a number.
std::optional<QString> PowerRange(bool kessel, const QString& from, const QString& to);

// The statement of the list print; nothing when a power bound is not a number.
std::optional<QString> PrintStatement(const Choice& choice);

// Whether a kind has a device upload: the tightness-test kinds have none.
bool HasUpload(int kind);
// The statement of the device upload: per installation the customer number,
// the installation number, Name1 and the street; kind 0 takes the
// installations due in the period or measured in it. Nothing for a kind
// without an upload or when a power bound is not a number.
std::optional<QString> UploadStatement(const Choice& choice);

// The report variables of the list print.
void AddVariables(clsLLVariablen& variables, const Choice& choice);

} // namespace InstallationDueLists
