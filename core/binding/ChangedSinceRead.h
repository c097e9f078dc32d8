#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class Connection;
class clsDatabase;
class QWidget;
class Recordset;

// Saves that notice other workstations: every bound control remembers the
// value its field held when the control was filled from a row (and which row
// that was), so a save can tell whether someone else changed or deleted the
// row meanwhile instead of overwriting their work without a word. Rows
// nobody else changed are saved as before.
namespace Globales {

// Notes what the control shows of the record's current row: the field's
// value as read, and the row's key (its ID field; no key, no check).
void RememberValueAsRead(QWidget* control, const QString& fieldName, const Recordset& record);
// The same for every control bound to the table ("DB;<table>;...").
void RememberRowAsRead(const QList<QWidget*>& controls, const QString& table, const Recordset& record);
// The key of the row the controls bound to the table were filled from;
// invalid when none was.
QVariant RowKeyAsRead(const QList<QWidget*>& controls, const QString& table);

enum class RowChange { None, Changed, Deleted };
// Reads the record's current row again and compares it with what the
// controls bound to the table were filled with; `changedFields` receives
// the fields that differ. A record without a current row (the row looked up
// by its key is not there) counts as deleted. Throws AppError when the row
// cannot be read.
RowChange RowChangeSinceRead(const QList<QWidget*>& controls, const QString& table, Recordset& record,
                             QStringList* changedFields = nullptr);

// What a save of an existing row does after looking at the row.
enum class SaveDecision { Save, Reloaded, Refused };
// Before a save of an existing row: when another workstation changed it
// since the controls were filled, asks whether to overwrite (the save goes
// on), reload (the controls show the stored row: `reload` when given, else
// the bound controls are filled from the record) or cancel (the input
// stays); a row deleted meanwhile is said so and nothing is saved. Ask it
// before a save's transaction begins, so no write lock is held while the
// user decides; reached inside a write, it asks nothing and refuses the save
// (said once the write has ended), so the next save asks. Throws AppError
// when the row cannot be read.
SaveDecision DecideOnOtherChanges(const QList<QWidget*>& controls, const QString& table, Recordset& record,
                                  const std::function<void()>& reload = {});
// The same for the row of the table with that ID, read on the connection
// (for classes whose own recordset joins other tables); `reload` shows the
// stored row. Failures are reported and refuse the save.
SaveDecision DecideOnOtherChanges(const QList<QWidget*>& controls, const QString& table,
                                  Connection& connection, qint64 id, const std::function<void()>& reload);

// A save of the record's current row as a window does it: the look at other
// workstations' changes first (DecideOnOtherChanges, no lock held while the
// user decides), then the typed save in one transaction of db, which looks
// at the row again under the write lock. Save: the row was stored;
// Reloaded: the controls show the stored row; Refused: nothing was stored
// (failures are reported).
SaveDecision SaveOverStoredRow(clsDatabase& db, const QList<QWidget*>& controls, const QString& table,
                               Recordset& record, const std::function<void()>& reload);

} // namespace Globales
