#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// Field types as ADO reports them; windows and the report layer map fields by
// these (numbers as the ADO DataTypeEnum has them).
enum class AdoType : int {
    Empty = 0,
    SmallInt = 2,         // INTEGER is 32-bit here; SmallInt for 16-bit values
    Integer = 3,          // LONG, INTEGER, AUTOINCREMENT
    Single = 4,           // SINGLE
    Double = 5,           // DOUBLE
    Currency = 6,         // CURRENCY
    Date = 7,             // DATE, DATETIME
    Boolean = 11,         // LOGICAL, YESNO, BIT
    UnsignedTinyInt = 17, // BYTE
    Numeric = 131,        // computed numbers of unknown kind
    VarWChar = 202,       // TEXT(n)
    LongVarWChar = 203,   // MEMO
    LongVarBinary = 205,  // LONGBINARY, OLEObject
};

// One column of a recordset: its name, type, defined size and current value
// (an invalid QVariant is Null).
struct Field {
    QString Name;
    AdoType Type = AdoType::Empty;
    int DefinedSize = 0;
    QVariant Value;
};

// A recordset over the result of SQL text, as the program's callers use ADO
// recordsets. Walking, finding, filtering and sorting work on the rows read
// when it was opened (or requeried). For a query over one table, AddNew /
// Update / Delete write through by the table's key (rowid where it has none).
//
// Failures throw AppError (see core/util/AppError.h); callers catch at their
// operation's boundary and report through clsErrHandler.
class Recordset {
public:
    virtual ~Recordset() = default;

    virtual bool Eof() const = 0; // EOF: after the last row (or no rows)
    virtual bool Bof() const = 0; // BOF: before the first row (or no rows)
    virtual void MoveFirst() = 0;
    virtual void MoveLast() = 0;
    virtual void MoveNext() = 0;
    virtual void MovePrevious() = 0;
    virtual void Move(int rows) = 0;

    // Rows visible under the current Filter.
    virtual int RecordCount() const = 0;
    // A recordset may open with only its first rows read and read the rest
    // when something needs them (RecordCount does): the rows it can show
    // without that, and whether they are all there is.
    virtual int RowsKnown() const { return RecordCount(); }
    virtual bool AllRowsKnown() const { return true; }
    // 1-based position of the current row; -1 at BOF/EOF.
    virtual int AbsolutePosition() const = 0;
    virtual void SetAbsolutePosition(int position) = 0;

    virtual int FieldCount() const = 0;
    virtual Field FieldAt(int index) const = 0;            // name, type, size, current value
    virtual int FieldIndex(const QString& name) const = 0; // -1 when there is none (case-insensitive)
    virtual QStringList FieldNames() const = 0;

    // The value of a field of the current row; throws for an unknown name.
    virtual QVariant Value(const QString& name) const = 0;
    virtual QVariant Value(int index) const = 0;
    QVariant operator[](const QString& name) const { return Value(name); }

    // Sets a field of the current (or new) row; written by Update().
    virtual void SetValue(const QString& name, const QVariant& value) = 0;
    virtual void AddNew() = 0;
    virtual void Update() = 0; // after Update the new AUTOINCREMENT key is readable
    virtual void CancelUpdate() = 0;
    virtual void Delete() = 0;         // deletes the current row
    virtual bool EditMode() const = 0; // a new or changed row is pending

    // ADO criteria: "ID = 5", "Name LIKE 'M*'", "KNR = '0815' AND Ort = 'Graz'";
    // Find moves from the current row on (skip rows first), to EOF when none.
    virtual bool Find(const QString& criteria, int skipRows = 0, bool forward = true) = 0;
    virtual void SetFilter(const QString& criteria) = 0; // empty = no filter
    virtual QString Filter() const = 0;
    virtual void SetSort(const QString& orderBy) = 0; // "Name DESC, KNR"
    virtual QString Sort() const = 0;
    virtual void Requery() = 0;
    // Reads the current row again from its table (what another workstation
    // stored since is seen); false when the row is no longer there. A
    // recordset whose rows do not stand for one table's rows has nothing to
    // read again.
    virtual bool ResyncCurrent() { return true; }

    // Identifies the current row within this recordset.
    virtual QVariant Bookmark() const = 0;
    virtual void SetBookmark(const QVariant& bookmark) = 0;

    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The SQL text it was opened with, as given.
    virtual QString Source() const = 0;
    // The connection whose transaction its writes belong to, by the address
    // its database file knows it by; null for one that writes through none.
    virtual const void* WritingConnection() const { return nullptr; }
};

using RecordsetPtr = std::unique_ptr<Recordset>;
