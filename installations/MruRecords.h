#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <memory>

class clsZIVMessdaten;

// The fixed-column records of MRU analysers and the customer entries sent to
// them.
namespace MruRecords {

// Records shorter than this stop the whole transfer.
constexpr int minimumRecordLength = 167;
constexpr int customerEntryLength = 60;

// Cuts the received bytes at every carriage return and translates each piece
// into a measurement record; an empty piece ends the cutting. Null when a
// piece is shorter than minimumRecordLength: then nothing is taken. The year
// of a record is today's, or the previous one when its month lies later in
// the year than today's.
std::unique_ptr<clsZIVMessdaten> translate(const QByteArray& received, const QDate& today);

// The MRU name of a fuel code ("Unbekannter Brennstoff" for unknown codes).
QString fuelName(int code);

// The identifier sent to the device: customer number, "/" and the number of
// the installation or register line.
QString identifier(const QString& customerNumber, long number);
// One 60-byte entry: codes 0 and 1, 40 blanks, the identifier padded with
// blanks to 15 characters and cut after 15, codes 0, 128 and 0.
QByteArray customerEntry(const QString& customerNumber, long number);
// The entry that ends a list: 60 bytes of code 0.
QByteArray closingEntry();

} // namespace MruRecords
