#pragma once

#include "core/expression/Expression.h"
#include "core/expression/ExpressionEnvironment.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace ReportEngine {

struct Band;
class ReportNames;
struct ReportProject;

// The expressions of a job's objects (what a text shows, a group's key, a
// print condition) in the program's expression language, over the names the
// job has defined ("Kunden.KNR", "Firmenstamm.Firmenkopf1", "Seite").
// Each text is compiled once and evaluated per row.
class ReportExpression {
public:
    explicit ReportExpression(const ReportNames& names);

    // The value; Null and a message in *error when it cannot be evaluated.
    QVariant evaluate(const QString& text, QString* error = nullptr);
    // A condition holds when it is empty, or its value is true, "T", or a number other than 0.
    bool holds(const QString& condition, QString* error = nullptr);

    // The names (in lower case) that the expressions of a project read: the
    // fields and variables a print of it needs defined, no others.
    static QSet<QString> namesUsedBy(const ReportProject& project);
    // The same for some bands of a project.
    static QSet<QString> namesUsedBy(const QList<const Band*>& bands);

private:
    // A text that did not compile, with the message, for as long as the
    // names that it was compiled against stand: a card that reads a name the
    // print does not define is not compiled again for every card.
    struct Failure {
        quint64 generation = 0;
        QString message;
    };

    const ReportNames& names_;
    ExpressionEnvironment environment_;
    QHash<QString, Expression> compiled_;
    QHash<QString, Failure> failed_;
};

} // namespace ReportEngine
