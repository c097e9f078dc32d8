#pragma once

#include "core/util/InstanceList.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class clsZIVKunden;
class clsZIVMessdaten;

// Reader and writer of the ZIV device files. Every line is the field number
// right-aligned in three characters, "G", the data, one check character and
// a carriage return. Texts are written in the workstation's ANSI page, the
// customer names in the devices' OEM page; the check character is computed
// over the bytes as they stand in the file.
class clsZIV {
public:
    clsZIV();
    ~clsZIV();
    clsZIV(const clsZIV&) = delete;
    clsZIV& operator=(const clsZIV&) = delete;

    // The check character of a line text: the sum of its byte codes plus its
    // length, the last four hexadecimal digits combined by exclusive or, plus
    // 48 ("0" to "?").
    static char Pruefzeichen(const QByteArray& text);
    static QString Pruefzeichen(const QString& text);
    // True for an empty line or one whose last character checks the rest.
    static bool CheckPruefzeichen(const QByteArray& line);
    static bool CheckPruefzeichen(const QString& line);

    std::shared_ptr<clsZIVKunden> ZIVKunden() const { return kunden_; }
    void SetZIVKunden(std::shared_ptr<clsZIVKunden> kunden) { kunden_ = std::move(kunden); }
    std::shared_ptr<clsZIVMessdaten> zivMessdaten() const { return messdaten_; }

    // Writes the customer file; false (and WriteZIVError) when it cannot be
    // written. The file is replaced as a whole or not at all.
    bool WriteZIVKunden(const QString& strFile);
    // Reads a measurement file into a new zivMessdaten; false for an empty
    // file, and (with ReadZIVError) for one that cannot be read.
    bool ReadZIVMessdaten(const QString& strFile);

    // The events: called with the error's description.
    std::function<void(const QString&)> ReadZIVError;
    std::function<void(const QString&)> WriteZIVError;

    // The bytes of the customer file as WriteZIVKunden writes them.
    QByteArray customerFileBytes() const;
    // Reads the bytes of a measurement file into a new zivMessdaten.
    void readMeasurementBytes(const QByteArray& bytes);

private:
    std::shared_ptr<clsZIVKunden> kunden_;
    std::shared_ptr<clsZIVMessdaten> messdaten_;
    InstanceRegistration registration_{QStringLiteral("clsZIV")};
};
