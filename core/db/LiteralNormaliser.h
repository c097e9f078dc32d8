#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

struct JetStatement;
struct sqlite3_stmt;

// Turns the literal values of Jet SQL text into parameters, so that one
// translation and one prepared statement serve "... WHERE ID=1", "... ID=2".
//
// Only literals that are plain values are taken: the right-hand operand of a
// comparison or assignment ("ID = 5", "SET Ort = 'Graz'"), the bounds of
// BETWEEN ... AND ... and the items of IN (...) and VALUES (...) lists; in a
// crosstab only those of its row headings, FROM, WHERE and GROUP BY (a
// crosstab per customer is one translation). TOP n, ORDER BY positions,
// function arguments (Format patterns), LIKE patterns, True/False, a
// crosstab's value expression and PIVOT values, unions of crosstabs and
// schema statements keep their literals in the text.
//
// Each literal is replaced in the key by a placeholder of its own kind
// (whole number, decimal number, text, text that reads as a number, date,
// date with time), so texts that differ only in literal values of the same
// kinds share one key, and the translator sees a literal of the same kind as
// the original. After translation the placeholders are replaced by ?1, ?2 ...;
// a translation that does not carry every placeholder as a whole value is not
// used (the caller translates the original text instead).
class LiteralNormaliser {
public:
    struct Normalised {
        QString key;              // the text to translate and cache; the text itself when nothing was taken
        QVector<QVariant> values; // the literals as SQLite stores them (qlonglong, double, QString), ?1 first
    };

    static Normalised normalise(const QString& jetSql);

    // The text with each ? replaced by the placeholder of a whole number (the
    // first that of ?1), so that its translation takes parameters through
    // parameterise as a key's does; count: the ?s. Empty when the text could
    // hold a placeholder of its own or does not read.
    static QString withPlaceholders(const QString& jetSql, int& count);

    // Replaces the placeholders of `count` literals in a translation of a key
    // by parameters; false when the translation cannot take them.
    static bool parameterise(JetStatement& statement, int count);

    // Binds the values to a statement's parameters ?1 ... (those it has).
    static void bind(sqlite3_stmt* statement, const QVector<QVariant>& values);
};
