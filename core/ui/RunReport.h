#pragma once

#include "core/base/LangText.h"
#include "core/util/Cents.h"

#include <QString>
#include <QStringList>

// What a run (pricing, billing, output, posting) did, told at its end: one
// line per count, sum and number range, and the errors. A run that did
// nothing says "nichts zu tun" and why, so it never reads like one that
// worked.
class RunReport {
public:
    // The run's name as the user knows it ("Tarifberechnung").
    explicit RunReport(LangText run) : run_(run) {}

    // "Kunden berechnet: 3"
    void Count(LangText what, qint64 count);
    // "Summe: 1.234,56 EUR"
    void Amount(LangText what, Cents amount, const QString& currency = QStringLiteral("EUR"));
    // "Rechnungsnummern: 12 - 14" ("12" for one number); nothing for none.
    void Numbers(LangText what, qint64 from, qint64 to);
    // A line of its own ("Datei: /home/...").
    void Line(const QString& text);
    // "Fehler: 100, 200"; nothing for an empty list.
    void Errors(LangText what, const QStringList& items);
    // The run did nothing; the reason says why.
    void NothingToDo(const QString& reason);

    bool DidNothing() const { return nothing_; }
    // The headline (the run's own end message) followed by the lines; for a
    // run that did nothing "<run>: nichts zu tun." and the reason instead.
    QString Text(const QString& headline = QString()) const;
    // Shows Text as an information message.
    void Show(const QString& headline = QString(), const QString& title = QString()) const;

    // "1.234,56" under the regional settings.
    static QString Money(Cents amount);

private:
    LangText run_;
    QStringList lines_;
    QString reason_;
    bool nothing_ = false;
};
