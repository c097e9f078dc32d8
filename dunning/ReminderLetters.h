#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

class Connection;
class clsLLVariablen;
class clsOption;

// The printing of existing dunning letters: which letters a selection takes,
// under which form key each output prints, and the switch variables the
// reports get. The reminder-letter window and the single-customer windows
// print through it.
namespace ReminderLetters {

// The three outputs of the reminder-letter window.
enum Output { PaymentSlip = 0, A4Letter = 1, SlipForA4Letter = 2 };

struct Selection {
    QString knrVon = QStringLiteral("[Erster]");
    QString knrBis = QStringLiteral("[Letzter]");
    QDate datumVon{1980, 1, 1};
    // The level boxes 1, 2 and 3 (3: level 3 and above).
    std::array<bool, 3> levels{true, true, true};
    bool onlyUnprinted = true;
    int output = PaymentSlip;
    QStringList criteria{}; // WHERE fragments of the criteria dialog
};

// SelektionSQL: the WHERE clause (" WHERE ...") over DS and Mahnung. The
// customer numbers compare as text and go in as text literals; with both
// ends open only customers without a number are left out.
QString SelektionSQL(const Selection& selection);
// The condition of the level boxes, " AND (...) " or "".
QString LevelCondition(const std::array<bool, 3>& levels);
// Why a selection holds no letter, in words: the first of its choices (in
// the order the window shows them) after which none is left. A slip for an
// A4 letter whose letter is not marked printed yet is told so.
QString WhyEmpty(Connection& connection, const Selection& selection);
// That no letter fits a selection, without saying why.
QString NoLetterText();

// The letters of a selection in print order, as the reports see them.
QString LetterSql(const QString& where);
// One letter of a selection (a payment slip is printed letter by letter).
QString SingleLetterSql(const QString& where, qint64 letterId);
// The IDs of the letters of a selection, in print order.
QString LetterIdSql(const QString& where);
QString CountSql(const QString& where);

// The form key of an output: the slips by the options "3TeiligerZahlschein"
// and "Druckform2TeiligerZS"; `prefix` names the family ("Mahnung" or
// "Zahlungserinnerung").
QString FormKey(int output, const clsOption& options, const QString& prefix = QStringLiteral("Mahnung"));

// The switch variables of the slip outputs (the whole table of slip
// options) and of the A4 letter ("KopfDrucken" alone).
void AddSlipSwitches(clsLLVariablen& items, const clsOption& options);
void AddLetterSwitches(clsLLVariablen& items, const clsOption& options);

} // namespace ReminderLetters
