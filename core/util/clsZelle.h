#pragma once

#include <QString>

// A record of one cell's field: its type, database column and caption.
class clsZelle {
public:
    qint32 FeldTyp() const { return feldTyp_; }
    void setFeldTyp(qint32 value) { feldTyp_ = value; }
    const QString& FeldDB() const { return feldDB_; }
    void setFeldDB(const QString& value) { feldDB_ = value; }
    const QString& Feldname() const { return feldname_; }
    void setFeldname(const QString& value) { feldname_ = value; }

private:
    qint32 feldTyp_ = 0;
    QString feldDB_;
    QString feldname_;
};
