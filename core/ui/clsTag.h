#pragma once

#include <QString>

// The parts of a control's binding tag: "DB;table;field;type" binds the
// control to a column of the company database, "RG;section;key[;default]" to
// a registry setting. The parts are separated by ";" without escaping.
//
// Each ";" ends a part: the first is Location, the second DBTable, the third
// DBField, the fourth Default, later ones are dropped; the text after the
// last ";" always goes to ControlType. So "RG;Controls\Mahnlauf;Bank" has the
// key in ControlType and an empty DBField, and "RG;EKKDruckLNW;Jahr;2004"
// has the key in DBField and the default in ControlType.
class clsTag {
public:
    const QString& Location() const { return location_; }
    const QString& DBTable() const { return dbTable_; }
    const QString& DBField() const { return dbField_; }
    const QString& Default() const { return default_; }
    const QString& ControlType() const { return controlType_; }

    void TagDivide(const QString& tag);
    void Clear();

    // For RG tags: the key (DBField, or ControlType when that is empty) and
    // the default text, if the tag has one.
    QString RegistryKey() const;
    bool HasRegistryDefault() const { return !dbField_.isEmpty(); }

private:
    QString location_;
    QString dbTable_;
    QString dbField_;
    QString default_;
    QString controlType_;
};
