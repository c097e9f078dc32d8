/*
 * Wraps the moves, searches and reads of a recordset the caller may not have, turning a null
 * pointer or an AppError from the wrapped operation into a plain answer such as false, Null or 0.
 * Only Find reports the error. No state is kept here: the position lives in the recordset, so a
 * move shows in later reads.
 */
#include "core/db/RecordCursor.h"

#include "core/db/Recordset.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

namespace RecordCursor {

void MoveFirst(Recordset* rows) {
    try {
        if (rows && rows->RecordCount() > 0)
            rows->MoveFirst();
    } catch (const AppError&) {
        // stays where it was
    }
}

void MoveNext(Recordset* rows) {
    try {
        if (rows && !rows->Eof())
            rows->MoveNext();
    } catch (const AppError&) {
        // stays where it was
    }
}

bool Step(Recordset* rows, bool forward) {
    try {
        if (!rows || rows->RecordCount() == 0)
            return false;
        if (forward) {
            // Leaving the rows shows that the end was reached: from row 3 of 3 this gives EOF, so
            // MoveLast returns to row 3 and the answer is false.
            rows->MoveNext();
            if (!rows->Eof())
                return true;
            rows->MoveLast();
        } else {
            rows->MovePrevious();
            if (!rows->Bof())
                return true;
            rows->MoveFirst();
        }
    } catch (const AppError&) {
        // stays where it was
    }
    return false;
}

bool Find(Recordset* rows, const QString& criteria) {
    if (!rows)
        return false;
    try {
        return rows->Find(criteria) && !rows->Eof();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

bool MoveToId(Recordset* rows, long id) {
    // Find searches from the current row on, so without this a match further up would be missed.
    MoveFirst(rows);
    return Find(rows, QStringLiteral("ID = ") + QString::number(id));
}

QVariant Value(const Recordset* rows, const QString& column) {
    if (!rows || rows->Eof() || rows->Bof())
        return {};
    try {
        return rows->Value(column);
    } catch (const AppError&) {
        return {};
    }
}

int Count(const Recordset* rows) {
    try {
        return rows ? rows->RecordCount() : 0;
    } catch (const AppError&) {
        return 0;
    }
}

} // namespace RecordCursor
