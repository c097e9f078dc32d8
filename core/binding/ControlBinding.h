#pragma once

#include "core/ui/ControlTags.h"

#include <QList>
#include <QString>
#include <QVariant>

class QLineEdit;
class QWidget;
class Recordset;
class clsTag;

// Moving values between tagged controls and the database or the settings.
// A control's binding tag is its dynamic property "tag" (see clsTag). The
// control kinds: QLineEdit and QPlainTextEdit (text box), QComboBox (not
// editable: a list whose item data is the bound value; editable: its text),
// QDateEdit / QDateTimeEdit (date picker), QLabel, QCheckBox, QRadioButton
// (option button) and QTextEdit (rich-text box, bound as RTF with doubled
// apostrophes).
namespace Globales {

// Shows the current row's column in the control. decimals, when given, sets
// the decimals of a floating-point column (not a number: 2). A missing column
// or a value the control cannot take leaves the control as it was.
void SetControlFromField(QWidget* control, const QString& fieldName, const Recordset& record,
                         const QVariant& decimals = QVariant());
// Shows every control tagged "DB;<table>;..." from the current row.
void FillControlsFromRecord(const QList<QWidget*>& controls, const QString& table, const Recordset& record);

// Typed writes: windows store their controls through these, handing the
// layer values of the column's type as bound parameters.

// The control's value typed by the tag's letter: A text (an empty box is the
// empty text), N number (double; Null when empty or no number), D date
// (QDate), T date and time (QDateTime), B yes/no (bool). A list with nothing
// chosen gives Null for a new row and 0 for a stored one; a date picker set
// to its least date (shown as no date) gives Null. Throws AppError for a
// control that holds no value.
QVariant TypedValueOfControl(const clsTag& tag, QWidget* control, bool forNewRow = false);

// The first control bound to the table whose number field ("N") holds text
// that is no number under the regional settings; null when there is none.
QWidget* FirstNumberFieldWithText(const QList<QWidget*>& controls, const QString& table);
// Tells the user when a number field bound to the table holds text that is
// no number, puts the focus on that field and selects its text; false then.
// Such text would otherwise be stored as Null.
bool NumberFieldsAreNumbers(const QList<QWidget*>& controls, const QString& table);

// Writes every control tagged "DB;<table>;..." onto the recordset's current
// row, or onto a new row when adding, and stores the row (bound values, the
// new AUTOINCREMENT key readable afterwards). Refuses text in a number field
// first (see NumberFieldsAreNumbers). A row that another workstation changed
// or deleted since the controls were filled is not overwritten without the
// user's word (see DecideOnOtherChanges). Failures are reported; the pending
// row is dropped and false returned, the controls keep what was typed. With
// `duplicateKey` given, a value that a unique index holds already is not
// reported but sets *duplicateKey, so the caller can say it in its own words.
bool SaveControlsToRecord(const QList<QWidget*>& controls, const QString& table, Recordset& record,
                          bool adding, bool* duplicateKey = nullptr);

// The control's value as an SQL literal by the tag's type letter (A text,
// N number, D date, T date and time, B yes/no), followed by a blank.
QString SQLValueOfControl(const clsTag& tag, QWidget* control);
// " [field] = literal " for the SET list of an UPDATE.
QString SQLAssignment(const clsTag& tag, QWidget* control);
// "[field]", with "table.column" written as "[table].[column]".
QString SQLFieldName(const clsTag& tag, QWidget* control = nullptr);

// INSERT INTO table ([f1],[f2]) VALUES (v1 ,v2 ); over the controls tagged
// "DB;<table>;..." in their order.
QString InsertStatement(const QString& table, const QList<QWidget*>& controls);
// UPDATE table SET [f1] = v1 , [f2] = v2 WHERE ID = id; without the WHERE
// part when id is Null (the one-row firm settings).
QString UpdateStatement(const QString& table, const QList<QWidget*>& controls, const QVariant& id);

// Store and restore every control tagged "RG;section;key[;default]".
void SaveControlsToRegistry(const QList<QWidget*>& controls);
void LoadControlsFromRegistry(const QList<QWidget*>& controls);

// Replaces every "'" in the box's text by "`".
void ReplaceApostrophe(QLineEdit* box);

} // namespace Globales
