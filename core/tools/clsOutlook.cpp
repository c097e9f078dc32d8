/*
 * Turns the customer fields set by the caller into vCard text and hands it to the desktop as a
 * file. OutlookAdresse drives the work: CardFile derives the path from the customer number, VCard
 * builds the text, and the file is opened only once it is completely written. Values are escaped
 * first and folded last, because folding has to count the characters that escaping adds.
 */
#include "core/tools/clsOutlook.h"

#include "core/ui/Interaction.h"
#include "core/ui/clsErrHandler.h"
#include "core/base/AppPath.h"
#include "core/util/FileNames.h"
#include "core/util/clsMousepointer.h"

#include <QDir>
#include <QSaveFile>

namespace {

QString vCardEscaped(QString value) {
    // The backslash has to come first: done later, it would double the backslashes put before
    // commas and semicolons. For the same reason CR LF is replaced before the single characters,
    // so that one line break gives one "\n" and not two.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char(','), QStringLiteral("\\,"));
    value.replace(QLatin1Char(';'), QStringLiteral("\\;"));
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    value.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    return value;
}

// Content lines longer than 75 characters continue on lines that start with a blank.
QString vCardFolded(const QString& line) {
    QString out = line.left(75);
    // The leading blank counts towards the 75 characters, so a continuation takes only 74 of the
    // text: a line of 160 characters is split into 75, 74 and 11.
    for (qsizetype i = 75; i < line.size(); i += 74)
        out += QStringLiteral("\r\n ") + line.mid(i, 74);
    return out + QStringLiteral("\r\n");
}

void addVCardLine(QString& card, const QString& property, const QString& value) {
    if (!value.isEmpty())
        card += vCardFolded(property + QLatin1Char(':') + value);
}

} // namespace

QString clsOutlook::VCard() const {
    QString card = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n");
    // Each part is escaped on its own, since the semicolons between the parts must stay bare. The
    // order is family name, given name, additional names (empty), prefix, suffix (empty).
    card +=
        vCardFolded(QStringLiteral("N:") + vCardEscaped(Nachname) + QLatin1Char(';') + vCardEscaped(Vorname) +
                    QStringLiteral(";;") + vCardEscaped(Anrede) + QLatin1Char(';'));
    const QString fullName = QString(Vorname + QLatin1Char(' ') + Nachname).trimmed();
    // vCard 3.0 requires FN, so a contact without any name is shown under its customer number.
    card += vCardFolded(QStringLiteral("FN:") + vCardEscaped(fullName.isEmpty() ? KNR : fullName));
    if (!Strasse.isEmpty() || !Ort.isEmpty() || !PLZ.isEmpty())
        card +=
            vCardFolded(QStringLiteral("ADR;TYPE=WORK,POSTAL:;;") + vCardEscaped(Strasse) + QLatin1Char(';') +
                        vCardEscaped(Ort) + QStringLiteral(";;") + vCardEscaped(PLZ) + QLatin1Char(';'));
    addVCardLine(card, QStringLiteral("TEL;TYPE=WORK,VOICE"), vCardEscaped(Telefon1));
    addVCardLine(card, QStringLiteral("TEL;TYPE=HOME,VOICE"), vCardEscaped(Telefon2));
    addVCardLine(card, QStringLiteral("TEL;TYPE=CELL"), vCardEscaped(Telefon3));
    addVCardLine(card, QStringLiteral("TEL;TYPE=WORK,FAX"), vCardEscaped(Telefax));
    addVCardLine(card, QStringLiteral("EMAIL;TYPE=INTERNET"), vCardEscaped(eMail));
    addVCardLine(card, QStringLiteral("UID"), vCardEscaped(KNR));
    addVCardLine(card, QStringLiteral("X-CUSTOMER-ID"), vCardEscaped(KNR));
    card += QStringLiteral("END:VCARD\r\n");
    return card;
}

QString clsOutlook::CardFile() const {
    return Globales::AppPath() + QStringLiteral("/Kontakte/") + Globales::CleanFileName(KNR) +
           QStringLiteral(".vcf");
}

bool clsOutlook::OutlookAdresse() {
    clsMousepointer pointer;
    pointer.Hourglass();
    const QString path = CardFile();
    QDir().mkpath(Globales::AppPath() + QStringLiteral("/Kontakte"));
    QSaveFile file(path);
    // QSaveFile puts the new content in place only on commit, so a failed write leaves an earlier
    // card of this customer as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(VCard().toUtf8()) < 0 || !file.commit()) {
        clsErrHandler::Report(
            AppError(75, QStringLiteral("Die Kontaktdatei '%1' konnte nicht geschrieben werden.").arg(path),
                     QStringLiteral("clsOutlook")));
        return false;
    }
    pointer.Normal();
    Interaction::current().openDocument(path);
    return true;
}
