#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

class Connection;

// An invoice billed again in place: its rows by the customer each belongs
// to (0 the single invoice or the collective invoice's header, otherwise the
// member's DS.ID), the number it keeps and the date its bookings carry.
class RepeatInvoice {
public:
    static inline const QString kNotFound = QStringLiteral("Keine passende Rechnung gefunden!");
    static inline const QString kNothingToBill =
        QStringLiteral("Für diese Rechnung gibt es keine noch nicht fakturierten Leistungen. Die Rechnung wurde "
                       "nicht wiederholt!");

    // The rows of the invoice with this number (a whole number, as typed)
    // and date; empty when there is none.
    static std::optional<RepeatInvoice> Find(Connection& connection, const QString& rechnungsnummer,
                                             const QDate& datum);

    qint32 RechNr() const { return rechNr_; }
    const QDate& AltesDatum() const { return altesDatum_; }
    // The customer the invoice was written for (the head of a collective
    // invoice): no other customer of the run takes its number.
    long KundenID() const { return kundenId_; }
    std::optional<qint64> Row(long unterKundenNr) const;

    // Deletes the old invoice's lines; runs inside the transaction that
    // writes the new ones, so a failure brings them back.
    void DeleteLines(Connection& connection) const;

    // Raised when the invoice cannot be rebuilt.
    std::function<void(const QString&)> fehler{};

private:
    qint32 rechNr_ = 0;
    QDate altesDatum_{};
    long kundenId_ = 0;
    QHash<long, qint64> rows_{};
};
