#include "billing/DirDebWriter.h"

#include "billing/DirDebMessage.h"
#include "core/base/Clock.h"

#include <QDir>
#include <QSaveFile>

DirDebWriter::DirDebWriter(QObject* parent) : DirDebWriter(Clock::now(), parent) {}

DirDebWriter::DirDebWriter(const QDateTime& moment, QObject* parent)
    : QObject(parent), moment_(moment), austauschreferenz_(moment.toString(QStringLiteral("yyMMddHHmmss"))) {}

DirDebAuftrag& DirDebWriter::NeuerAuftrag(const QString& geschaeftsart, int waehrung,
                                          const QString& adresszeile1, const QString& adresszeile2) {
    const QString referenz = austauschreferenz_ + QLatin1Char('/') + QString::number(auftraege_.size() + 1);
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

QString DirDebWriter::Datei() const {
    QString folder = dateiPfad_;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir(folder).filePath(dateiname_);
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

int DirDebWriter::Schreiben() {
    if (dateiname_.trimmed().isEmpty() || dateiname_.contains(QLatin1Char('/')) ||
        dateiname_.contains(QLatin1Char('\\')))
        return fail(QStringLiteral("Der Dateiname '%1' ist kein einfacher Dateiname.").arg(dateiname_));
    if (const QString fehler = ContentError(); !fehler.isEmpty())
        return fail(fehler);
    // Written under a temporary name and renamed at the end: a file of that
    // name is either the whole interchange or what was there before.
    QSaveFile file(Datei());
    if (!file.open(QIODevice::WriteOnly) || !WriteTo(file) || !file.commit())
        return fail(QStringLiteral("Die Datei '%1' kann nicht geschrieben werden: %2")
                        .arg(Datei(), file.errorString()));
    emit DirDebDateiGeschrieben();
    return AnzahlLastschriften();
}

int DirDebWriter::fail(const QString& text) {
    emit DirDebFehler(text);
    return 0;
}
