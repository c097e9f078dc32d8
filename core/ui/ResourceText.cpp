#include "core/ui/ResourceText.h"

#include "core/base/ProcessValues.h"

#include <QFile>
#include <QHash>
#include <QTextStream>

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

} // namespace

namespace ResourceText {

QString Load(int number) {
    return Load(number, Globales::AktuelleSprache);
}

QString Load(int number, int language) {
    return table(language).value(number);
}

} // namespace ResourceText
