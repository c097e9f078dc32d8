/*
 * Collects the order groups of one interchange and leaves the content check and the EDIFACT text
 * to DirDebMessage, to which the writer hands itself read-only. The moment given at construction
 * fixes the interchange reference, and the groups' references are built on it.
 */
#include "billing/DirDebWriter.h"

#include "billing/DirDebMessage.h"
#include "core/base/Clock.h"

DirDebWriter::DirDebWriter() : DirDebWriter(Clock::now()) {}

DirDebWriter::DirDebWriter(const QDateTime& moment)
    : moment_(moment), austauschreferenz_(moment.toString(QStringLiteral("yyMMddHHmmss"))) {}

DirDebAuftrag& DirDebWriter::NeuerAuftrag(const QString& geschaeftsart, int waehrung,
                                          const QString& adresszeile1, const QString& adresszeile2) {
    // Taken before the group is added, so the first group gets "/1" after the interchange
    // reference.
    const QString referenz = austauschreferenz_ + QLatin1Char('/') + QString::number(auftraege_.size() + 1);
    // Appending to a deque leaves earlier groups where they are, so references handed out before
    // stay valid.
    return auftraege_.emplace_back(DirDebAuftrag::Kopf{.geschaeftsart = geschaeftsart,
                                                       .waehrung = waehrung,
                                                       .adresszeile1 = adresszeile1,
                                                       .adresszeile2 = adresszeile2,
                                                       .referenz = referenz});
}

int DirDebWriter::AnzahlLastschriften() const {
    int count = 0;
    for (const DirDebAuftrag& group : auftraege_)
        count += group.Lastschriften().Count();
    return count;
}

QByteArray DirDebWriter::Nachricht(QString* fehler) const {
    return DirDebMessage::Build(*this, fehler);
}

QString DirDebWriter::ContentError() const {
    return DirDebMessage::ContentError(*this);
}

bool DirDebWriter::WriteTo(QIODevice& device) const {
    return DirDebMessage::Write(*this, device);
}
