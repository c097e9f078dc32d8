#include "installations/clsZIV.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "installations/ZivCodePages.h"
#include "installations/clsZIVKunden.h"
#include "installations/clsZIVMessdaten.h"

#include <QFile>
#include <QSaveFile>

namespace {

constexpr char zivLineEnd = '\r';

// Field number right-aligned in three characters, then "G" and the data.
QByteArray zivLineText(int field, const QByteArray& data) {
    return QByteArray::number(field).rightJustified(3, ' ') + 'G' + data;
}

void appendZivLine(QByteArray& out, const QByteArray& text) {
    out += text;
    out += clsZIV::Pruefzeichen(text);
    out += zivLineEnd;
}

// The field number of a line: its first three characters as a whole number
// (leading blanks allowed), 0 when they are not one.
int zivFieldNumber(const QByteArray& line) {
    bool ok = false;
    const int number = line.left(3).trimmed().toInt(&ok);
    return ok ? number : 0;
}

// Whether a field line has the G after its number (or a g).
bool zivHasG(const QByteArray& line) {
    return line.size() >= 5 && (line[3] == 'G' || line[3] == 'g');
}

// The data of a field line: from the fifth character up to the check
// character when the fourth is G or g, else nothing.
QByteArray zivFieldData(const QByteArray& line) {
    return zivHasG(line) ? line.mid(4, line.size() - 5) : QByteArray();
}

// Names a line whose check character is wrong by its text without that character.
QString zivDamagedLine(const QByteArray& line) {
    return LangText{"Prüfzeichen falsch in der Zeile '%1'", "Carattere di controllo errato nella riga '%1'"}
        .text()
        .arg(ZivCodePages::fromAnsi(line.left(line.size() - 1)));
}

} // namespace

clsZIV::clsZIV() = default;
clsZIV::~clsZIV() = default;

char clsZIV::Pruefzeichen(const QByteArray& text) {
    quint32 sum = static_cast<quint32>(text.size());
    for (char c : text)
        sum += static_cast<unsigned char>(c);
    const quint32 digits = sum & 0xFFFFu;
    const quint32 combined =
        (digits >> 12) ^ ((digits >> 8) & 0xFu) ^ ((digits >> 4) & 0xFu) ^ (digits & 0xFu);
    return static_cast<char>(48 + combined);
}

QString clsZIV::Pruefzeichen(const QString& text) {
    return QString(QChar(Pruefzeichen(ZivCodePages::toAnsi(text))));
}

bool clsZIV::CheckPruefzeichen(const QByteArray& line) {
    if (line.isEmpty())
        return true;
    return Pruefzeichen(line.left(line.size() - 1)) == line.back();
}

bool clsZIV::CheckPruefzeichen(const QString& line) {
    return CheckPruefzeichen(ZivCodePages::toAnsi(line));
}

QByteArray clsZIV::customerFileBytes() const {
    QByteArray out;
    appendZivLine(out, zivLineText(5, "2"));
    appendZivLine(out, zivLineText(11, "Korbe07M"));
    appendZivLine(out, zivLineText(13, Clock::today().toString(QStringLiteral("yyyyddMM")).toLatin1()));
    appendZivLine(out, zivLineText(6, {}));
    int running = 0;
    if (kunden_) {
        for (const auto& kunde : *kunden_) {
            appendZivLine(out, zivLineText(21, QByteArray::number(++running)));
            appendZivLine(out, zivLineText(24, ZivCodePages::toOem(kunde->text(24))));
            appendZivLine(out, zivLineText(25, ZivCodePages::toAnsi(kunde->text(25))));
            appendZivLine(out, zivLineText(26, ZivCodePages::toAnsi(
                                                   kunde->FeldNummer(QStringLiteral("26")).toString())));
        }
    }
    appendZivLine(out, zivLineText(7, {}));
    return out;
}

bool clsZIV::WriteZIVKunden(const QString& strFile) {
    if (!kunden_)
        kunden_ = std::make_shared<clsZIVKunden>();
    QSaveFile file(strFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(customerFileBytes()) < 0 || !file.commit()) {
        if (WriteZIVError)
            WriteZIVError(file.errorString());
        return false;
    }
    return true;
}

void clsZIV::readMeasurementBytes(const QByteArray& bytes) {
    messdaten_ = std::make_shared<clsZIVMessdaten>();
    clsZIVMessdaten::Pointer current;
    // A carriage return, a line feed or both end a line; the empty lines
    // between them are skipped like any line without a field.
    QByteArray normalised = bytes;
    normalised.replace('\r', '\n');
    for (const QByteArray& line : normalised.split('\n')) {
        if (line.isEmpty())
            continue;
        const int field = zivFieldNumber(line);
        if (!CheckPruefzeichen(line)) {
            // The line is dropped and its record marked damaged, so that no
            // value of it is imported as if the line had not been there. A
            // damaged line that reads as field 21 still begins a record, so
            // that its fields do not fall to the record before. Before the
            // first record only the file's head can be damaged.
            if (field == 21)
                current = messdaten_->AddNew();
            if (current)
                current->addDamage(zivDamagedLine(line));
            continue;
        }
        if (field == 21) {
            current = messdaten_->AddNew();
            continue;
        }
        if (field <= 21 || field > 100 || !current)
            continue;
        if (!zivHasG(line))
            current->addDamage(LangText{"Zeile ohne G: '%1'", "Riga senza G: '%1'"}.text().arg(
                ZivCodePages::fromAnsi(line.left(line.size() - 1))));
        current->SetFeldByEnum(field, ZivCodePages::fromAnsi(zivFieldData(line)));
    }
}

bool clsZIV::ReadZIVMessdaten(const QString& strFile) {
    messdaten_ = std::make_shared<clsZIVMessdaten>();
    QFile file(strFile);
    if (!file.open(QIODevice::ReadOnly)) {
        if (ReadZIVError)
            ReadZIVError(file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (ReadZIVError)
            ReadZIVError(file.errorString());
        return false;
    }
    if (bytes.isEmpty())
        return false;
    readMeasurementBytes(bytes);
    return true;
}
