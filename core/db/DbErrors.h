#pragma once

#include "core/util/AppError.h"

struct sqlite3;

// Error numbers of the database layer, as ADO and the Jet provider reported
// them, so callers and the error handler see the numbers they know.
namespace DbError {

inline constexpr qint32 Command = -2147217900;  // syntax error, unknown table/column, unsupported statement
inline constexpr qint32 Provider = -2147467259; // open failed, constraint violated, locked, disk error
inline constexpr qint32 NoTransaction = -2147168242; // commit or rollback without a transaction
inline constexpr qint32 NoCurrentRecord = 3021;      // BOF or EOF, or the current row was deleted
inline constexpr qint32 ItemNotFound = 3265;         // no field of that name
inline constexpr qint32 NotUpdatable = 3251;         // the recordset cannot write back
inline constexpr qint32 Closed = 3704;               // operation on a closed object
// Another operation of this process holds the write transaction of the file.
inline constexpr qint32 LockedByOtherOperation = 3218;
// Another workstation kept the database past the busy wait (Jet's "locked
// by another user"): the description is the whole message for the office.
inline constexpr qint32 OtherWorkstationWrites = 3260;
// A file of the firm (a lock file, a journal file) this user cannot reach:
// the description names it and what it needs, the whole message.
inline constexpr qint32 FirmFileUnreachable = 3262;
// A write would give a unique index (or primary key) a value twice.
inline constexpr qint32 DuplicateKey = 3022;

// The source every database error names.
inline constexpr const char* Source = "clsDatabase";

// Throws AppError for the current error of the handle, with what was being
// done; `code` is the SQLite result code that failed. A fault of the file
// (it cannot be opened, read or written, the disk is full, it is damaged or
// read-only) is told by its cause and the database file alone, in the
// firm's language.
[[noreturn]] void throwSqlite(sqlite3* db, int code, const QString& what);
// What the failure `code` of the handle means, naming the database file
// where the failure is one of the file ("The database <file> cannot be
// written: <cause>" where a write failed), in the firm's language. Where a
// write failed without the system's reason, a write-protected file or
// medium is told as such (causeText too).
QString faultText(sqlite3* db, int code);
// Why the file at `path` could not be opened: a link on its path, which an
// open refusing links met, is named; else as causeText.
QString openCauseText(sqlite3* db, int code, const QString& path);
// What the failure `code` of the handle means, in the firm's language (the
// engine's own words only where we have none).
QString causeText(sqlite3* db, int code);
// Another workstation writes and does not let go of the database within
// the busy wait, in the firm's language. `transaction`: a write of this
// workstation could not begin, nothing of it was stored, and a window keeps
// what was typed (a save says so).
QString otherWorkstationWritesText(bool transaction);
// Throws AppError(number, message) with the database source.
[[noreturn]] void raise(qint32 number, const QString& message);
// A recordset has no field of that name (ItemNotFound, in the firm's language).
[[noreturn]] void raiseFieldNotFound(const QString& name);

// The deepest nesting of parentheses (and NOT) that statements and criteria
// may have: the parsers work through it recursively and must not run out of
// stack, and no real statement comes near it. The same as the expression
// evaluator's.
inline constexpr int DeepestNesting = 1000;
// Refuses `text` as nested deeper than DeepestNesting (Command), with the
// evaluator's message.
[[noreturn]] void raiseNestedTooDeeply(const QString& text);

} // namespace DbError
