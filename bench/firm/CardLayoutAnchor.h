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
// Format(name, "#,##0.00") included), read once from the project. A name the
// values do not hold shows nothing, as an undefined name does on the
// program's card. What it leaves out is what makes the report engine: no
// expression evaluator, no variable store, no text cache.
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
    // One piece of a text: a literal, or a name shown as it is, as "ja" or
    // "nein", or as a number with two decimals and thousands.
    struct Term {
        enum class Kind { Literal, Name, YesNo, Money } kind;
        QString text; // the literal, or the name
    };
    struct Object {
        enum class Kind { Text, Line, Rect } kind;
        QRectF box; // millimetres; a line from its top left to its bottom right
        QList<Term> terms;
        QString onlyWithValue; // drawn only when this name has a value
        int font = 0;
        int align = 0;
        double pen = 0;
    };

    static QList<Term> termsOf(const QString& expression);
    QString textOf(const Object& object, const Values& values) const;
    int fontOf(const QString& family, double size, bool bold);

    double width_ = 0;
    double height_ = 0;
    bool landscape_ = false;
    QList<Object> objects_;
    QList<QFont> fonts_;
    QHash<QString, int> fontIndex_;
};
