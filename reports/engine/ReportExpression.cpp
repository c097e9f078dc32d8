#include "reports/engine/ReportExpression.h"

#include "reports/engine/ReportFormat.h"
#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportProject.h"

namespace ReportEngine {

ReportExpression::ReportExpression(const ReportNames& names) : names_(names) {
    // A name is known when the job has defined it by the time the expression
    // is first used; its value is read anew at each evaluation.
    environment_.setResolver([this](const QString& name) -> ExpressionEnvironment::Getter {
        if (!names_.find(name))
            return {};
        // Read at every row: the key is worked out once.
        return [this, lookup = ReportNames::lookupOf(name)]() -> QVariant {
            const ReportValue* v = names_.find(lookup);
            if (!v)
                return QVariant();
            if (v->type == ValueType::Bitmap)
                return QString();
            return v->value;
        };
    });
}

QVariant ReportExpression::evaluate(const QString& text, QString* error) {
    if (text.trimmed().isEmpty()) {
        if (error)
            error->clear();
        return QString();
    }
    auto it = compiled_.constFind(text);
    if (it == compiled_.constEnd()) {
        // A failure is kept only while no name is added: the name it missed
        // may be defined later.
        const auto failed = failed_.constFind(text);
        if (failed != failed_.constEnd() && failed->generation == names_.generation()) {
            if (error)
                *error = failed->message;
            return QVariant();
        }
        const Expression expression = Expression::compile(text, environment_);
        if (!expression.isValid()) {
            const QString message = QStringLiteral("%1: %2").arg(text, expression.errorMessage());
            failed_.insert(text, {names_.generation(), message});
            if (error)
                *error = message;
            return QVariant();
        }
        failed_.remove(text);
        it = compiled_.insert(text, expression);
    }
    QString message;
    const QVariant value = it.value().evaluate(&message);
    if (error)
        *error = message.isEmpty() ? QString() : QStringLiteral("%1: %2").arg(text, message);
    return value;
}

bool ReportExpression::holds(const QString& condition, QString* error) {
    if (condition.trimmed().isEmpty())
        return true;
    const QVariant v = evaluate(condition, error);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString().trimmed();
        if (text.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 ||
            text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return ReportFormat::toNumber(v) != 0;
}

namespace {

// Collects the report names the expressions given to read() use.
class ReportNameCollector {
public:
    ReportNameCollector() {
        // Every name the compiler cannot bind otherwise is a report name.
        environment_.setResolver([this](const QString& name) -> ExpressionEnvironment::Getter {
            used_.insert(ReportNames::nameRead(name).toLower());
            return [] { return QVariant(); };
        });
    }

    void read(const QString& text) {
        if (!text.trimmed().isEmpty())
            Expression::compile(text, environment_);
    }

    void readObjects(const QList<ReportObject>& objects) {
        for (const ReportObject& object : objects) {
            read(object.expression);
            read(object.condition);
            used_.insert(object.expression.trimmed().toLower()); // a picture named directly
        }
    }

    void readBand(const Band& band) {
        read(band.groupBy);
        read(band.condition);
        for (const TableColumn& column : band.columns)
            read(column.expression);
        readObjects(band.objects);
    }

    QSet<QString> used() const { return used_; }

private:
    QSet<QString> used_;
    ExpressionEnvironment environment_;
};

} // namespace

QSet<QString> ReportExpression::namesUsedBy(const ReportProject& project) {
    ReportNameCollector names;
    for (const Band& band : project.bands)
        names.readBand(band);
    names.readObjects(project.objects);
    return names.used();
}

QSet<QString> ReportExpression::namesUsedBy(const QList<const Band*>& bands) {
    ReportNameCollector names;
    for (const Band* band : bands)
        if (band)
            names.readBand(*band);
    return names.used();
}

} // namespace ReportEngine
