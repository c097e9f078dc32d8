#pragma once

#include <QList>
#include <QString>

class QWidget;
class Recordset;
struct Field;

// The one place where the master tables meet the control binding by tags:
// the tag sits in the control's dynamic property "tag" ("DB;BA;BANummer;A").
namespace TagBinding {

struct Tag {
    QString location;  // "DB" or "RG"
    QString table;
    QString field;
    QString type;      // type text; its first letter decides the SQL literal
};

Tag TagOf(const QWidget* control);

// Shows the current row's field in the control.
void ShowField(QWidget* control, const QString& field, const Recordset& rs);
// The field name, the INSERT literal and the UPDATE assignment of a control.
QString FieldName(const Tag& tag);
QString InsertValue(const Tag& tag, QWidget* control);
QString Assignment(const Tag& tag, QWidget* control);
// A field's value as a grid cell shows it.
QString DisplayText(const Field& field);

// Registry-bound controls ("RG;section;key[;default]").
void SaveToRegistry(const QList<QWidget*>& controls);
void LoadFromRegistry(const QList<QWidget*>& controls);

} // namespace TagBinding
