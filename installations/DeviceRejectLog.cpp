/*
 * Builds a text block for each rejected record and keeps the blocks in memory until they go to
 * disk in one step. add encodes the text of entryOf at once, so bytes_ already holds the file's
 * exact content and write only puts it out. An import without rejects writes nothing and leaves an
 * existing log in place, so removeOld has to run first if an earlier log must not remain.
 */
#include "installations/DeviceRejectLog.h"

#include "core/base/LangText.h"
#include "core/base/RegionalLocale.h"
#include "core/util/AppError.h"
#include "installations/DeviceRecordValues.h"
#include "installations/ZivCodePages.h"
#include "installations/clsZIVMessung.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Gives the shortest digits that still read back as the same double, without group separators:
// 1234.5 becomes "1234,5" in a German format.
QString rejectNumber(double value) {
    QLocale locale = RegionalLocale::current();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString DeviceRejectLog::entryOf(const clsZIVMessung& record, const QString& reason) {
    using namespace DeviceRecordValues;
    const QList<std::pair<const char*, QString>> lines = {
        {"KNR       : ", record.text(25)},
        {"Name      : ", record.text(24)},
        {"Anlage    : ", record.text(26)},
        {"Datum     : ", record.FeldByEnum(23).toString()},
        {"Zeit      : ", record.FeldByEnum(22).toString()},
        {"RaumTemp  : ", rejectNumber(record.number(40))},
        {"AbgasTemp : ", rejectNumber(record.number(41))},
        {"KessTemp  : ", rejectNumber(record.number(42))},
        {"CO2       : ", rejectNumber(record.number(52))},
        {"CO        : ", rejectNumber(coValue(record))},
        {"Kaminzug  : ", rejectNumber(record.number(80))},
        {"Lambda    : ", rejectNumber(airRatio(record))},
        {"NO2       : ", rejectNumber(record.number(63))},
        {"SO2       : ", rejectNumber(record.number(67))},
        {"Russzahl  : ", rejectNumber(sootNumber(record))},
        {"Kommentar : ", record.text(29)},
        {"Brennstoff: ", fuelName(record)},
        {"Grund     : ", reason},
    };
    // A line holding a single blank opens each block and so sets it apart from the one before.
    QString entry = QStringLiteral(" \r\n");
    for (const auto& [label, value] : lines)
        entry += QString::fromLatin1(label) + value + QStringLiteral("\r\n");
    return entry;
}

void DeviceRejectLog::add(const clsZIVMessung& record, const QString& reason) {
    bytes_ += ZivCodePages::toAnsi(entryOf(record, reason));
    ++count_;
}

void DeviceRejectLog::removeOld() const {
    QFile::remove(path_);
}

void DeviceRejectLog::write() const {
    if (count_ == 0)
        return;
    QSaveFile file(path_);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure at
    // any of the three steps leaves a former log unchanged.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes_) < 0 || !file.commit())
        throw AppError(
            75,
            LangText{"Das Protokoll der nicht zugeordneten Messungen konnte nicht geschrieben werden: ",
                     "Impossibile scrivere il protocollo delle misure non assegnate: "}
                    .text() +
                path_ + QStringLiteral(" (") + file.errorString() + u')',
            QStringLiteral("DeviceRejectLog"));
}
