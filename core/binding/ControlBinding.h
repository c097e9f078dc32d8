#pragma once

#include "core/ui/ControlTags.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class QLineEdit;
class QWidget;
class Recordset;
class clsTag;

// Moving values between tagged controls and the database or the settings.
// A control's binding tag is its dynamic property "tag" (see clsTag). The
// control kinds: QLineEdit and QPlainTextEdit (text box), QComboBox (not
// editable: a list whose item data is the bound value; editable: its text),
// QDateEdit / QDateTimeEdit (date picker), QLabel, QCheckBox, QRadioButton
// (option button), QTextEdit (rich-text box, bound as RTF with doubled
// apostrophes) and, for settings only, QSpinBox (a whole number).
namespace Globales {

// Shows the current row's column in the control and takes that as the
// control's unchanged state. decimals, when given, sets the decimals of a
// floating-point column (not a number: 2); without them it shows two
// decimals or as many as the value holds. A missing column or a value the
// control cannot take leaves the control as it was; a date field shows an
// empty (Null) column empty.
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
// The entries of the controls bound to the table that a save would write
// (see SaveControlsToRecord) can be stored: a number field holds a number,
// within the range set for it (SetFieldRange) and, when the recordset's
// column takes whole numbers, a whole number that fits the column; a date
// field holds a date or nothing. Otherwise tells the user which field and
// why, puts the focus there and answers false: the save must not store
// something else than the field shows.
bool FieldsCanBeStored(const QList<QWidget*>& controls, const QString& table, const Recordset* record);
// FieldsCanBeStored without a recordset (no column types known).
bool NumberFieldsAreNumbers(const QList<QWidget*>& controls, const QString& table);
// The values a number field bound by tag may hold (a percentage 0 to 100);
// a save refuses others.
void SetFieldRange(QWidget* control, double min, double max);

// Takes what the controls bound to the table show as their unchanged state
// (SetControlFromField does so for each control it fills).
void RememberShownValues(const QList<QWidget*>& controls, const QString& table);
// The caption the window shows for a control: its "caption" property (a
// display the window names so), the label standing for it (its buddy, its
// form row's label) or a check box's own text, without the access key's
// "&" and a closing ":"; empty when the window names the control nowhere.
QString ShownCaption(const QWidget* control);
// The controls tagged "DB;<table>;..." in the order of the list, each with
// its field name.
QList<std::pair<QWidget*, QString>> BoundFields(const QList<QWidget*>& controls, const QString& table);
// The control's value is written at the next save as if the user had
// changed it (a save over another workstation's change of the field).
void ForgetShownValue(QWidget* control);

// Writes the controls tagged "DB;<table>;..." onto the recordset's current
// row, or every one of them onto a new row when adding, and stores the row
// (bound values, the new AUTOINCREMENT key readable afterwards). A stored row
// gets only the controls whose value changed since they were filled or last
// stored: a column nobody touched keeps its value. Refuses entries that
// cannot be stored first (FieldsCanBeStored). A row that another workstation
// changed or deleted since the controls were filled is not overwritten
// without the user's word (see DecideOnOtherChanges). Failures are reported;
// the pending row is dropped and false returned, the controls keep what was
// typed. With `duplicateKey` given, a value that a unique index holds
// already is not reported but sets *duplicateKey, so the caller can say it
// in its own words.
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
