#include "core/ui/ResourceText.h"

#include "core/base/ProcessValues.h"
#include "core/ui/clsLogging.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextStream>
#include <algorithm>

static void initLanguageTexts() {
    // The texts live in a library; its resources must be pulled in by name.
    Q_INIT_RESOURCE(LanguageTexts);
}

namespace {

// One line per text: number, tab, text; "\n" in a text is a line break;
// empty lines and lines beginning with "#" are skipped.
QHash<int, QString> readTable(const QString& path) {
    QHash<int, QString> table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return table;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        const int number = line.left(tab).trimmed().toInt(&ok);
        if (tab > 0 && ok)
            table.insert(number, line.mid(tab + 1).replace(QLatin1String("\\n"), QLatin1String("\r\n")));
    }
    return table;
}

const QHash<int, QString>& table(int language) {
    static const QHash<int, QString> tables[2] = {
        (initLanguageTexts(), readTable(QStringLiteral(":/texts/de.txt"))),
        readTable(QStringLiteral(":/texts/it.txt")),
    };
    return tables[language == 1 ? 1 : 0];
}

// The numbers asked for without a text, per language.
QSet<int>& missing(int language) {
    static QSet<int> numbers[2];
    return numbers[language == 1 ? 1 : 0];
}

} // namespace

namespace ResourceText {

QString Load(int number) {
    return Load(number, Globales::AktuelleSprache);
}

QString Load(int number, int language) {
    const auto found = table(language).constFind(number);
    if (found != table(language).constEnd())
        return *found;
    if (!missing(language).contains(number)) {
        missing(language).insert(number);
        clsLogging().LogEvent(
            QStringLiteral("Sprachtext Nr. %1 fehlt (Sprache %2)").arg(number).arg(language), 2);
    }
    return QString();
}

QList<int> Missing() {
    QList<int> numbers = missing(0).values() + missing(1).values();
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

void ClearMissing() {
    missing(0).clear();
    missing(1).clear();
}

QList<int> Numbers(int language) {
    QList<int> numbers = table(language).keys();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

} // namespace ResourceText
