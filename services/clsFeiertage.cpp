/*
 * Keeps a list of holidays in memory and in one text file per year. Reading decodes a year's file,
 * turns its lines into shared objects under a key made from the date, and first writes a default
 * list computed from Easter if the file is missing. Adding appends a single line, while removing
 * writes the whole file again from the list. After a change of year the list has to be filled
 * again before anything is removed, because the rewrite goes to the file of the year set at that
 * moment.
 */
#include "services/clsFeiertage.h"

#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// CR LF is spelled out because the files are opened without QIODevice::Text, so Qt translates no
// line ends.
QString lineOf(const clsFeiertag& holiday) {
    return holiday.Datum.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(';') + holiday.Beschreibung +
           QLatin1Char(';') + holiday.Verschiebung + QStringLiteral("\r\n");
}

// UTF-8 when the bytes are valid UTF-8, else the Windows code page of older files.
QString decoded(const QByteArray& bytes) {
    // The error flag is set while bytes are converted, so it is asked only after decoding.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Qt may lack this code page; Latin-1 then stands in, which differs from it only in bytes 0x80
    // to 0x9F, so umlauts still read correctly.
    QStringDecoder windows("windows-1252");
    return windows.isValid() ? windows(bytes) : QString::fromLatin1(bytes);
}

// The mode decides between replacing the file and adding to it. An empty list with Truncate leaves
// an empty file, which still exists, so the defaults do not come back.
bool writeLines(const QString& file, const QList<clsFeiertag>& holidays, QIODevice::OpenMode mode) {
    QFile out(file);
    if (!out.open(mode))
        return false;
    QString text;
    for (const clsFeiertag& holiday : holidays)
        text += lineOf(holiday);
    return out.write(text.toUtf8()) >= 0;
}

} // namespace

clsFeiertage::clsFeiertage() : jahr_(Clock::today().year() + 1) {}

clsFeiertage::~clsFeiertage() = default;

// 1 January 2024 gives 45292 and so the key "#45292". An invalid date gives 0, the number of
// 30.12.1899 itself.
qint64 clsFeiertage::DayNumber(const QDate& date) {
    return QDate(1899, 12, 30).daysTo(date);
}

QString clsFeiertage::KeyOf(const QDate& date) {
    return QStringLiteral("#") + QString::number(DayNumber(date));
}

QString clsFeiertage::FileOf(int jahr) {
    return Globales::AppFile(QStringLiteral("Feiertage%1.txt").arg(jahr));
}

// The Gregorian rule as an integer computation (the anonymous algorithm
// published by Meeus): it holds for every year of the calendar, so the
// holidays of any year the office can enter get their own Easter.
QDate clsFeiertage::Ostersonntag(int jahr) {
    // Traced for 2024: a = 10, b = 20, c = 24, d = 5, e = 0, f = 1, g = 6, h = 4, i = 6, k = 0, l
    // = 5, m = 0.
    const int a = jahr % 19, b = jahr / 100, c = jahr % 100;
    const int d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    // m is 1 only when l is 6 and h is 28 or 29; it then takes off a week, which keeps Easter no
    // later than 25 April.
    const int m = (a + 11 * h + 22 * l) / 451;
    // 114 is 3 * 31 + 21, so the quotient is the month and the remainder the day less one: 2024
    // gives 123, thus 3 and 30, which is 31 March.
    const int monthAndDay = h + l - 7 * m + 114;
    return QDate(jahr, monthAndDay / 31, monthAndDay % 31 + 1);
}

void clsFeiertage::writeDefaultList() const {
    const int y = jahr_;
    const QDate easter = Ostersonntag(y);
    // The shift "+2" steps over a holiday that follows directly, as from 25 to 27 December. Two
    // entries can share a date, as Ascension and 1 May do in 2008; both are written, and reading
    // keeps the first.
    const QList<clsFeiertag> holidays = {
        {QDate(y, 1, 1), QStringLiteral("Neujahr"), QStringLiteral("+1")},
        {QDate(y, 1, 6), QStringLiteral("Heilige Drei Könige"), QStringLiteral("+1")},
        {easter, QStringLiteral("Ostern"), QStringLiteral("+2")},
        {easter.addDays(1), QStringLiteral("Ostermontag"), QStringLiteral("+1")},
        {easter.addDays(39), QStringLiteral("Christi Himmelfahrt"), QStringLiteral("+1")},
        {easter.addDays(49), QStringLiteral("Pfingstsonntag"), QStringLiteral("+2")},
        {easter.addDays(50), QStringLiteral("Pfingstmontag"), QStringLiteral("+1")},
        {easter.addDays(60), QStringLiteral("Fronleichnam"), QStringLiteral("+1")},
        {QDate(y, 5, 1), QStringLiteral("Staatsfeiertag"), QStringLiteral("+1")},
        {QDate(y, 8, 15), QStringLiteral("Maria Himmelfahrt"), QStringLiteral("+1")},
        {QDate(y, 10, 26), QStringLiteral("Nationalfeiertag"), QStringLiteral("+1")},
        {QDate(y, 11, 1), QStringLiteral("Allerheiligen"), QStringLiteral("+1")},
        {QDate(y, 12, 8), QStringLiteral("Maria Empfängnis"), QStringLiteral("-1")},
        {QDate(y, 12, 25), QStringLiteral("Christtag"), QStringLiteral("+2")},
        {QDate(y, 12, 26), QStringLiteral("Stephanitag"), QStringLiteral("+1")},
    };
    if (!writeLines(FileOf(y), holidays, QIODevice::WriteOnly | QIODevice::Truncate))
        Globales::WriteLog(QStringLiteral("Feiertage: die Datei %1 konnte nicht angelegt werden.").arg(FileOf(y)), 2);
}

void clsFeiertage::FillFeiertage() {
    // Both are cleared together: otherYears_ holds bare pointers to objects that items_ keeps
    // alive, and a stale address could match a new holiday.
    items_.clear();
    otherYears_.clear();
    const QString file = FileOf(jahr_);
    if (!QFile::exists(file))
        writeDefaultList();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = decoded(in.readAll()).split(QLatin1Char('\n'));
    int number = 0;
    for (QString line : lines) {
        // Blank lines are counted too, so the number logged is the line's position in the file.
        ++number;
        line.remove(QLatin1Char('\r'));
        if (line.trimmed().isEmpty())
            continue;
        // value() gives an empty string for a missing field, so a line with only a date is
        // accepted, with no name and a shift of 0 days.
        const QStringList fields = line.split(QLatin1Char(';'));
        auto holiday = std::make_shared<clsFeiertag>();
        holiday->Datum = QDate::fromString(fields.value(0).trimmed(), QStringLiteral("dd.MM.yyyy"));
        holiday->Beschreibung = fields.value(1);
        holiday->Verschiebung = fields.value(2).trimmed();
        // Validity is tested before the key is made, since an invalid date would otherwise get the
        // key "#0".
        const QString key = holiday->Datum.isValid() ? KeyOf(holiday->Datum) : QString();
        if (key.isEmpty() || Item(key)) {
            Globales::WriteLog(QStringLiteral("Feiertage: Zeile %1 der Datei %2 übergangen: %3").arg(number).arg(file, line),
                               2);
            continue;
        }
        items_.append({key, holiday});
    }
}

bool clsFeiertage::IsShift(const QString& verschiebung) {
    if (verschiebung.size() < 2 || (verschiebung[0] != QLatin1Char('+') && verschiebung[0] != QLatin1Char('-')))
        return false;
    // toInt alone would accept a second sign or blanks, as in "+-3" or "+ 3".
    for (const QChar digit : verschiebung.mid(1))
        if (digit < QLatin1Char('0') || digit > QLatin1Char('9'))
            return false;
    bool ok = false;
    // A number too large for int clears ok, and "+0" fails the comparison.
    return verschiebung.mid(1).toInt(&ok) > 0 && ok;
}

std::shared_ptr<clsFeiertag> clsFeiertage::Add(const QString& verschiebung, const QString& beschreibung,
                                                const QDate& datum, const QString& key) {
    if (beschreibung.contains(QLatin1Char(';')) || beschreibung.contains(QLatin1Char('\r')) ||
        beschreibung.contains(QLatin1Char('\n'))) {
        Globales::ShowMessage(LangText{"Die Beschreibung eines Feiertags darf weder einen Strichpunkt noch einen "
                                       "Zeilenumbruch enthalten!",
                                       "La descrizione di un giorno festivo non può contenere né un punto e virgola "
                                       "né un a capo!"}
                                  .text(),
                              MsgStyle::Exclamation, QString());
        return nullptr;
    }
    if (!IsShift(verschiebung)) {
        Globales::ShowMessage(LangText{"Bitte geben Sie die Verschiebung als ganze Zahl von Tagen größer als 0 ein!",
                                       "Per favore indicare lo spostamento come numero intero di giorni maggiore di "
                                       "0!"}
                                  .text(),
                              MsgStyle::Exclamation, QString());
        return nullptr;
    }
    // The key is taken as given, but reading derives it from the date, so only KeyOf(datum) finds
    // the holiday again after the next read. An empty key skips this test and is never found by
    // Item(key), only by index.
    if (!key.isEmpty() && Item(key))
        return nullptr;
    auto holiday = std::make_shared<clsFeiertag>(clsFeiertag{datum, beschreibung, verschiebung});
    items_.append({key, holiday});
    if (datum.year() != jahr_)
        otherYears_.insert(holiday.get());
    // The holiday belongs to the file of its own year, whichever year is shown.
    if (!appendLine(FileOf(datum.year()), *holiday))
        Globales::WriteLog(QStringLiteral("Feiertage: die Datei %1 konnte nicht geschrieben werden.")
                               .arg(FileOf(datum.year())),
                           2);
    // A failed write is only logged; the holiday stays in the list and is returned all the same.
    return holiday;
}

bool clsFeiertage::appendLine(const QString& file, const clsFeiertag& holiday) {
    return writeLines(file, {holiday}, QIODevice::WriteOnly | QIODevice::Append);
}

std::shared_ptr<clsFeiertag> clsFeiertage::Item(const QString& key) const {
    for (const auto& [itemKey, holiday] : items_)
        if (!itemKey.isEmpty() && itemKey == key)
            return holiday;
    return nullptr;
}

std::shared_ptr<clsFeiertag> clsFeiertage::Item(int index) const {
    return index >= 1 && index <= items_.size() ? items_[index - 1].second : nullptr;
}

void clsFeiertage::Remove(const QString& key) {
    for (qsizetype i = 0; i < items_.size(); ++i)
        if (items_[i].first == key) {
            // The pointer leaves otherYears_ first, because removeAt may destroy the holiday and
            // moves another entry to index i.
            otherYears_.remove(items_[i].second.get());
            items_.removeAt(i);
            rewrite();
            return;
        }
    throw AppError(5, QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument"),
                   QStringLiteral("clsFeiertage"));
}

void clsFeiertage::rewrite() const {
    // Only listed holidays are written back, so lines that reading skipped disappear from the file
    // here.
    QList<clsFeiertag> holidays;
    for (const auto& item : items_)
        if (!otherYears_.contains(item.second.get()))
            holidays.append(*item.second);
    if (!writeLines(FileOf(jahr_), holidays, QIODevice::WriteOnly | QIODevice::Truncate))
        Globales::WriteLog(QStringLiteral("Feiertage: die Datei %1 konnte nicht geschrieben werden.").arg(FileOf(jahr_)),
                           2);
}

// The list is new but its holidays are shared, so a change made through it also reaches the next
// rewrite.
QList<std::shared_ptr<clsFeiertag>> clsFeiertage::Items() const {
    QList<std::shared_ptr<clsFeiertag>> holidays;
    for (const auto& item : items_)
        holidays.append(item.second);
    return holidays;
}
