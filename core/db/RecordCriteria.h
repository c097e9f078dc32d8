#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

// ADO criteria for Find and Filter: comparisons of a field with a constant
// ("ID = 5", "Name LIKE 'M*'", "Datum >= #12/01/2026#", "Ort = Null"),
// joined with AND / OR and parentheses. Text compares as the database does
// (case-insensitive, German order); * and % are wildcards in LIKE.
class RecordCriteria {
public:
    // Resolves a field name to its index (-1: unknown field).
    using FieldLookup = std::function<int(const QString& name)>;

    // Throws AppError (DbError::Command) for criteria it cannot read or an
    // unknown field.
    RecordCriteria(const QString& criteria, const FieldLookup& lookup);
    ~RecordCriteria();

    // Whether the row (values by field index) meets the criteria.
    bool matches(const std::function<QVariant(int field)>& value) const;

    // The fields the criteria read, each once.
    QVector<int> fields() const;
    // Whether the criteria are one "field = constant" with a constant that is
    // not Null; gives the field and the constant.
    bool isEquality(int* field, QVariant* constant) const;

    // Orders two field values as the database sorts them: Null first, then
    // numbers, dates and texts by their kind. <0, 0, >0.
    static int compareValues(const QVariant& a, const QVariant& b);

    // A field value made ready for ordering: compareKeys orders two keys as
    // compareValues orders their values, but the work on a text (its
    // collation key) is done once when the key is made, not at every
    // comparison. Sorting and searching make one key per row.
    struct SortKey {
        enum Kind : char { Null, Number, Date, Other } kind = Null;
        double number = 0; // Number
        QDateTime moment;  // Date
        QString collation; // Other: the text's collation key
        QVariant value;    // the value itself, for the rare mixed comparisons
    };
    static SortKey sortKey(const QVariant& value);
    static int compareKeys(const SortKey& a, const SortKey& b);

    struct Node;

private:
    std::unique_ptr<Node> root_;
};
