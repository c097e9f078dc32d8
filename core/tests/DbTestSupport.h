#pragma once

#include "core/db/Recordset.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

class Connection;

namespace DbTest {

// The rows of a recordset from the current row on as "a|b;c|d" (Null as
// "<null>", dates ISO, flags -1/0), so a table of cases can state results
// in one line.
QString rows(Recordset& rs);
// Runs each statement on the connection; fails the test on an error.
void run(Connection& connection, const QStringList& statements);
// Runs a query and gives rows(rs).
QString query(Connection& connection, const QString& sql);

} // namespace DbTest
