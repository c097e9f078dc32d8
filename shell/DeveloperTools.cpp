/*
 * Produces text for the programmer from two kinds of input: a table's catalogue rows become a
 * CREATE TABLE statement, and a window definition text becomes a numbered list of control texts.
 * ShowEvidenzStatement drives the first path: it opens the company database, reads the columns,
 * builds the statement and shows it, or a notice when there are no columns. The second path reads
 * line by line and keeps the open control and the counters in local variables, so nothing carries
 * over between calls. A separate function times the sort helper on random words.
 */
#include "shell/DeveloperTools.h"

#include "core/db/Connection.h"
#include "core/db/JetTypes.h"
#include "core/db/clsDatabase.h"
#include "core/expression/QuickSort.h"
#include "core/ui/ShowMessage.h"
#include "core/util/Random.h"
#include "core/util/TextHelpers.h"

#include <QElapsedTimer>
#include <QHash>
#include <optional>

namespace {

constexpr int kSortTimingCount = 10000;

// The schema statements' word for a column; empty when the type has none.
QString developerTypeText(const QString& name, const QString& declaredType) {
    const JetColumnType type = JetTypes::fromDeclaration(declaredType);
    switch (type.type) {
    case JetType::Short:
        return QStringLiteral(" INTEGER ");
    case JetType::Long:
    case JetType::AutoIncrement:
        // The column name decides here, not the declared type: ID in upper or lower case becomes
        // AUTOINCREMENT even when declared Long, and an AutoIncrement column under another name
        // becomes LONG.
        return name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" AUTOINCREMENT ")
                                                                           : QStringLiteral(" LONG ");
    case JetType::Single:
        return QStringLiteral(" SINGLE ");
    case JetType::Double:
    case JetType::Decimal:
        return QStringLiteral(" DOUBLE ");
    case JetType::DateTime:
        return QStringLiteral(" DATE ");
    case JetType::Text:
        return QStringLiteral(" TEXT(%1) ").arg(type.size);
    case JetType::Logical:
        return QStringLiteral(" LOGICAL ");
    case JetType::Byte:
        return QStringLiteral(" BYTE ");
    case JetType::Memo:
        return QStringLiteral(" MEMO ");
    case JetType::Currency:
    case JetType::Binary:
    case JetType::Unknown:
        // No word for these three; the empty result tells CreateTableStatement to keep the word it
        // used last.
        break;
    }
    return QString();
}

// What a control block of a window definition file yields.
struct DeveloperControl {
    QString name;
    // Printed in the list and also the key into the counters of ResourceNumberList.
    QString kind;
    QString property; // upper case
    // Stays 0 until the text property is read; at END a control still at 0 gets no line.
    int number = 0;
    QString text;
};

void developerControlKind(DeveloperControl& control, const QString& typeAsWritten) {
    // "VB.Label" and "Label" alike: the part after the last dot names the type.
    const QString type = typeAsWritten.section(QLatin1Char('.'), -1).toUpper();
    if (type == QLatin1String("LABEL")) {
        control.property = QStringLiteral("CAPTION");
        control.kind = QStringLiteral("LABEL");
    } else if (type == QLatin1String("TEXTBOX")) {
        control.property = QStringLiteral("TOOLTIPTEXT");
        control.kind = QStringLiteral("TEXTBOX");
    } else if (type == QLatin1String("FRAME")) {
        control.property = QStringLiteral("CAPTION");
        control.kind = QStringLiteral("FRAME");
    } else if (type == QLatin1String("TOOLBAR")) {
        control.property = QStringLiteral("OBJECT.TOOLTIPTEXT");
        control.kind = QStringLiteral("BUTTON");
    } else {
        control.property = QStringLiteral("CAPTION");
        // Other types keep their name as written, for example "VB.CommandButton". The counter
        // table has no such key, so they share the numbers from 10701 on.
        control.kind = typeAsWritten;
    }
}

} // namespace

namespace DeveloperTools {

// Quotes inside the name are doubled, so A'B is sent as 'A''B' and stays one literal. The order by
// cid matters to CreateTableStatement, where a column can take over the type word of the one
// before it.
QList<CatalogueColumn> CatalogueColumns(Connection& connection, const QString& table) {
    QList<CatalogueColumn> columns;
    // The catalogue read as a table; the table name is a quoted literal.
    RecordsetPtr info =
        connection.Execute(QStringLiteral("SELECT name, type FROM pragma_table_info('%1') ORDER BY cid")
                               .arg(QString(table).replace(QLatin1Char('\''), QStringLiteral("''"))));
    for (; !info->Eof(); info->MoveNext())
        columns.append(
            {info->Value(QStringLiteral("name")).toString(), info->Value(QStringLiteral("type")).toString()});
    return columns;
}

QString CreateTableStatement(const QString& table, const QList<CatalogueColumn>& columns) {
    QString statement = QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (");
    // Declared outside the loop so that it still holds the previous column's word when a type has
    // none.
    QString typeText;
    for (const auto& [name, declaredType] : columns) {
        if (const QString own = developerTypeText(name, declaredType); !own.isEmpty())
            typeText = own;
        statement += QLatin1Char('[') + name + QLatin1Char(']') + typeText + QStringLiteral(", ");
    }
    // Cuts the ", " after the last column. The list must hold at least one column, otherwise this
    // would cut the opening " (" instead; ShowEvidenzStatement checks that first.
    statement.chop(2);
    return statement + QStringLiteral(");\r\n");
}

void ShowEvidenzStatement() {
    const QString table = QStringLiteral("Evidenz");
    try {
        clsDatabase database;
        const QList<CatalogueColumn> columns = CatalogueColumns(database.GetConnection(), table);
        if (columns.isEmpty()) {
            Globales::ShowMessage(QStringLiteral("Die Tabelle %1 gibt es in der Datenbank nicht.").arg(table),
                                  64, QStringLiteral("Ruvol 7100"));
            return;
        }
        Globales::ShowMessage(CreateTableStatement(table, columns), 64, QStringLiteral("Ruvol 7100"));
    } catch (const std::exception& error) {
        Globales::ShowMessage(QString::fromUtf8(error.what()), 16, QStringLiteral("Ruvol 7100"));
    }
}

// For example, the lines Begin VB.Label Label1, Caption = "Name" and End give the number 30701,
// the kind and name LABEL Label1, and the text "Name" with its quotes and a trailing blank.
QString ResourceNumberList(const QString& windowDefinition) {
    // Each counter starts one below its first number, because it is raised before it is used.
    QHash<QString, int> counters{{QStringLiteral("LABEL"), 30700},
                                 {QStringLiteral("TEXTBOX"), 50700},
                                 {QStringLiteral("FRAME"), 60700},
                                 {QStringLiteral("BUTTON"), 20700}};
    int otherCounter = 10700;
    // Holds a value just between BEGIN and END; lines outside a block are skipped because it is
    // empty.
    std::optional<DeveloperControl> control;
    QString list;
    const QString text = QString(windowDefinition).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = Globales::SqueezeBlanks(rawLine, 1);
        if (line.isEmpty())
            continue;
        const QStringList words = line.split(QLatin1Char(' '));
        const QString first = words.first().toUpper();
        if (first == QLatin1String("BEGIN")) {
            control = DeveloperControl{};
            control->name = words.value(2);
            developerControlKind(*control, words.value(1));
        } else if (first == QLatin1String("END")) {
            if (control && control->number > 0)
                list += QString::number(control->number) + QLatin1Char('\t') + control->kind +
                        QLatin1Char(' ') + control->name + QLatin1Char('\t') + control->text +
                        QStringLiteral("\r\n");
            control.reset();
        } else if (first == QLatin1String("MSGBOX") || !control) {
            continue;
        } else if (first == QLatin1String("INDEX") && words.size() > 2) {
            // Members of a control array share one name, so the index is added: "Index = 2" turns
            // Label1 into Label1(2).
            control->name += QLatin1Char('(') + words.at(2) + QLatin1Char(')');
        } else if (first == control->property) {
            auto counter = counters.find(control->kind);
            control->number = counter != counters.end() ? ++*counter : ++otherCounter;
            control->text.clear();
            // Word 0 is the property and word 1 the equals sign, so the text starts at word 2.
            for (qsizetype i = 2; i < words.size(); ++i)
                control->text += words.at(i) + QLatin1Char(' ');
        }
    }
    return list;
}

} // namespace DeveloperTools

namespace Globales {

qint64 SortTimingTest(bool flag, QList<QVariant>* sorted) {
    QList<QVariant> texts;
    texts.reserve(kSortTimingCount);
    for (int i = 0; i < kSortTimingCount; ++i) {
        QString word(8, QLatin1Char(' '));
        for (QChar& letter : word)
            letter = QLatin1Char(char('A' + Random::Random(0, 25)));
        texts.append(word);
    }
    // Started after the list is filled, so making the random words is not part of the measured
    // time.
    QElapsedTimer timer;
    timer.start();
    if (flag) {
        for (const QVariant& text : std::as_const(texts))
            Q_UNUSED(text);
    } else {
        Globales::QuickSort(texts);
    }
    // Read before the list is handed out, which keeps the copy out of the result.
    const qint64 elapsed = timer.elapsed();
    if (sorted)
        *sorted = texts;
    return elapsed;
}

} // namespace Globales
