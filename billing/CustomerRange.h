#pragma once

#include <QString>

// A customer-number range as the billing windows take it: "[Erster]" (or an
// empty text) opens the start, "[Letzter]" (or an empty text) the end, in
// any case. The numbers are compared as text values, so "1000" sorts before
// "999", and they reach the database as values, never as SQL text.
class CustomerRange {
public:
    static inline const QString kErster = QStringLiteral("[Erster]");
    static inline const QString kLetzter = QStringLiteral("[Letzter]");

    CustomerRange(const QString& von, const QString& bis);

    bool OpenStart() const { return von_.isEmpty(); }
    bool OpenEnd() const { return bis_.isEmpty(); }
    // The condition on the column: "col <= 'to'", "col >= 'from'",
    // "col BETWEEN 'from' AND 'to'", or empty when both ends are open.
    QString Condition(const QString& column) const;

private:
    QString von_;
    QString bis_;
};
