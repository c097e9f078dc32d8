#pragma once

#include "core/db/Recordset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QXmlStreamReader>
#include <optional>

class QIODevice;

// The rowset layout of a persisted recordset: the column definitions in
// s:Schema, then one z:row per row in rs:data with one attribute per
// non-null column (Null is a missing attribute). ROWSET_XML.md describes the
// part of the layout written and read here. Files hold column names with a
// dot ("RG.ID") as they stand; a name that is no XML name is written under
// a stand-in with its own name beside it.
namespace RowsetXml {

struct Column {
    QString name;
    AdoType type = AdoType::VarWChar;
    int size = 0; // the defined size of a text column
};

struct Table {
    QList<Column> columns;
    QList<QVariantList> rows; // one value per column, Null where the row has none
};

// Writes every row of the recordset from its first on (the current row moves)
// as it reads them; table names the base table of the columns (empty for
// none). Characters XML cannot carry are left out of the texts
// (XmlText::Writable), so only a row that cannot be read or a failing device
// throws AppError; for a failing device its text says why in the firm's
// language (FilePlacement::WriteFailureText: a full disk with the file and
// its folder).
void Write(Recordset& rows, const QString& table, QIODevice& out);

// Reads a rowset row by row: the columns once the schema is read, then each
// row in file order. A file that is no rowset, or a value its column's type
// cannot take, ends the reading with the reason in error().
class Reader {
public:
    explicit Reader(QIODevice& in);

    // Reads up to the first row; false (with the reason) for no rowset.
    bool open();
    const QList<Column>& columns() const { return columns_; }
    // From the next row on, converts only the named columns (after open());
    // every other column comes back Null without its text being looked at.
    // A pass that needs a few columns of a wide file then costs little more
    // than reading the XML. False, with nothing changed, when one of the
    // names is no column of the file.
    bool convertOnly(const QStringList& names);
    // The next row's values, one per column; false at the end or on a fault.
    bool next(QVariantList& values);
    QString error() const { return problem_; }

private:
    bool is(const QString& ns, const char* name) const;
    void readColumn();
    bool readRow(QVariantList& values);
    int columnOfAttribute(QStringView name, int expected) const;

    QXmlStreamReader xml_;
    QList<Column> columns_;
    QStringList attributeNames_;
    QList<bool> converted_; // per column: its value is read
    bool inData_ = false;
    bool pendingRow_ = false; // open() stopped on the first row
    QString problem_;
};

// The whole rowset at once; nullopt with the reason for a file that is no
// rowset or holds a value its column's type cannot take.
std::optional<Table> Read(QIODevice& in, QString* error = nullptr);

} // namespace RowsetXml
