#pragma once

#include <QDate>
#include <QString>

// The findings cards: one card per installation of a customer-number range,
// optionally only those whose inspection falls due within a period.
namespace InstallationFindingsPrint {

// What the findings print window holds.
struct Choice {
    QString knrVon = QStringLiteral("[Erster]");
    QString knrBis = QStringLiteral("[Letzter]");
    bool nurFaellige = false;
    QDate von;
    QDate bis;
};

// The customer-number condition (the bounds as text literals, so numbers
// compare as text), or empty when both boxes are open.
QString CustomerCondition(const QString& from, const QString& to);
// The next inspection (Prf months after the last one, or after the
// installation's date when it has none) within the period, both ends included.
QString DueCondition(const QDate& from, const QDate& to);
// The statement of the cards, ordered by customer and installation number.
QString Statement(const Choice& choice);

// Prints the cards of a statement, or opens the card designer on them; a
// form key without a form stops with its message. False when nothing was
// printed.
bool Print(const QString& sql, bool designer);

} // namespace InstallationFindingsPrint
