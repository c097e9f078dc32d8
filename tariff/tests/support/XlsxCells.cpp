/*
 * Reads cell values straight from the XML inside an .xlsx zip archive. The shared strings are
 * collected first, because a cell of type "s" holds only an index into them; the sheet is then
 * streamed, with address and type remembered until the cell's value element comes.
 */
#include "tariff/tests/support/XlsxCells.h"

#include "core/util/BoundedXml.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <zip.h>

namespace {

QByteArray entry(zip_t* archive, const char* name) {
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) != 0)
        return {};
    zip_file_t* file = zip_fopen(archive, name, 0);
    if (!file)
        return {};
    QByteArray data(static_cast<qsizetype>(stat.size), '\0');
    // A short or failed read gives an empty array, just as a missing entry does; the XML loop over
    // it then ends without finding anything.
    const zip_int64_t read = zip_fread(file, data.data(), stat.size);
    zip_fclose(file);
    return read == zip_int64_t(stat.size) ? data : QByteArray();
}

} // namespace

QMap<QString, QString> XlsxCells(const QString& path) {
    QMap<QString, QString> cells;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return cells;
    // Each "si" adds one entry, an empty one if its text cannot be had, so that the later indexes
    // still fit.
    QStringList shared;
    QXmlStreamReader strings(entry(archive, "xl/sharedStrings.xml"));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("si"))
            shared
                << BoundedXml::ElementText(strings, {.depth = 4, .characters = 1 << 20}).value_or(QString());
    QXmlStreamReader sheet(entry(archive, "xl/worksheets/sheet1.xml"));
    QString address, type;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (sheet.name() == QLatin1String("c")) {
            address = sheet.attributes().value(QLatin1String("r")).toString();
            type = sheet.attributes().value(QLatin1String("t")).toString();
        } else if (sheet.name() == QLatin1String("v")) {
            const QString value = sheet.readElementText();
            // With type "s" the value 2 means the third shared string; an index beyond the list
            // gives an empty string.
            cells.insert(address, type == QLatin1String("s") ? shared.value(value.toInt()) : value);
        }
    }
    zip_close(archive);
    return cells;
}
