#pragma once

#include "findings/JetDatabaseReader.h"

#include <QString>

// The manufacturer catalogue file "RvAnlagen.mdb" in the program folder,
// opened read only for as long as the object lives. The file is optional:
// a program folder without it has no catalogue to copy, which is no error;
// a file that is there but cannot be read is reported.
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
