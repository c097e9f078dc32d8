#pragma once

#include "findings/JetDatabaseReader.h"

#include <QString>

// The manufacturer catalogue file "RvAnlagen.mdb" in the program folder,
// opened read only for as long as the object lives. The file is optional:
// a program folder without it has no catalogue to copy, which is no error;
// of a file that is there but cannot be read the reader tells why.
class clsKesaDatabase {
public:
    clsKesaDatabase();
    explicit clsKesaDatabase(const QString& path);

    static QString DefaultPath();
    bool IsOpen() const { return reader_.IsOpen(); }
    bool Missing() const { return missing_; }
    JetDatabaseReader& Reader() { return reader_; }

private:
    JetDatabaseReader reader_;
    bool missing_ = false;
};
