#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;
class QPdfWriter;
struct sqlite3_stmt;

// A card project drawn as a hand-written print would draw it: every text,
// line and frame of the card in the project's order, with QPainter, each
// font made once. The anchor of a card print fills a card's values by name
// from its own reads; a text shows a name's value, a literal, or a join of
// names and literals with "&" (a name inside IIf(name, "yes", "no") or
// Format(name, "#,##0.00") or Format(name, "hh:mm") included), formatted
// as the object says (an amount "#,##0.00", a day number "dd.mm.yy"), read
// once from the project. A text with a condition is drawn when it holds:
// comparisons of names and numbers (a day number's Year, a text's Len, a
// name alone as yes/no), joined with And and Or. A name the values do not
// hold shows nothing, as an undefined name does on the program's card, and
// makes a comparison of it false. What it leaves out is what makes the
// report engine: no expression evaluator, no variable store, no text cache.
class CardLayoutAnchor {
public:
    using Values = QHash<QString, QString>;

    // Reads the project; an object it cannot draw stops the benchmark.
    explicit CardLayoutAnchor(const QString& projectFile);

    // The writer's page: the project's paper, no margins.
    void setUp(QPdfWriter& writer) const;
    // One card on the painter's current page.
    void draw(QPainter& painter, double dotsPerMm, const Values& values);

    // The customer's names of every sweep card ("Kunde." + name) from a row
    // of DS with the journeyman's and the tour's columns, found by their
    // names: texts as they are, numbers in the firm's notation, yes/no as
    // "T" or "F".
    static void AddCustomer(Values& values, sqlite3_stmt* row);
    // The sweep-document dialog's variables: the year, the customer range,
    // no akonto and no criteria.
    static Values DialogValues(int year, const QString& von, const QString& bis);

private:
    // One piece of a text: a literal, or a name shown as it is, as one of
    // two texts (yes or no), as an amount with two decimals and thousands,
    // or as the time of a day number.
    struct Term {
        enum class Kind { Literal, Name, Choice, Money, Time } kind;
        QString text; // the literal, or the name
        QString yes{}, no{};
    };
    // A comparison of a condition: the name's value (or its day number's
    // year, or its text's length) against a number or another name's
    // value; without an operator, the name's yes/no.
    struct Comparison {
        enum class Of { Value, Year, Length } of = Of::Value;
        QString left;
        QString op;
        QString right;
    };
    enum class Format { None, Money, Date };
    struct Object {
        enum class Kind { Text, Line, Rect } kind;
        QRectF box; // millimetres; a line from its top left to its bottom right
        QList<Term> terms;
        QList<QList<Comparison>> condition; // any of these, each all of its comparisons; empty: always
        Format format = Format::None;
        QString dateFormat; // Qt's form of a day number's format
        int font = 0;
        int align = 0;
        double pen = 0;
    };

    static QList<Term> termsOf(const QString& expression);
    static QList<QList<Comparison>> conditionOf(const QString& condition);
    static bool holds(const QList<QList<Comparison>>& condition, const Values& values);
    QString textOf(const Object& object, const Values& values) const;
    int fontOf(const QString& family, double size, bool bold);

    double width_ = 0;
    double height_ = 0;
    bool landscape_ = false;
    QList<Object> objects_;
    QList<QFont> fonts_;
    QHash<QString, int> fontIndex_;
};
