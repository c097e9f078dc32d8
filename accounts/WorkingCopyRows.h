#pragma once

#include <QString>

class Connection;

// Copies unsettled open items into the booking window's working copy
// (BuchungsOP), each with the payments it had at the moment of the copy, so
// the posting can tell whether someone else paid the item meanwhile.
namespace WorkingCopyRows {

// Copies the unsettled items of OP that satisfy the condition (on the
// columns of OP; empty: all). Returns the rows copied; throws AppError.
long CopyOpenItems(Connection& connection, const QString& condition = QString());

// The same for the items not yet in the working copy. A working row created
// in the booking window has no ID (Null or 0) and never hides an item.
long CopyMissingOpenItems(Connection& connection);

} // namespace WorkingCopyRows
