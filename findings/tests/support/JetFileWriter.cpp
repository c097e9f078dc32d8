/*
 * Builds a Jet 4 database in memory and writes it out in pages of 4096 bytes. addTable fixes where
 * each column sits in a row; addRow packs the values with packRow and has appendToPages put the
 * result on the table's last data page. write then numbers the pages, builds the catalogue with a
 * second JetFileWriter and emits the header, an unused page and each table's definition, map and
 * data pages. A table has to be declared before its rows are added, and a row, definition or
 * catalogue too large for its page ends the program through qFatal.
 */
#include "findings/tests/support/JetFileWriter.h"

#include <QDateTime>
#include <QFile>
#include <QtEndian>
#include <cmath>

namespace {

constexpr int kPageSize = 4096;
constexpr int kRowCountOffset = 12; // data pages: row count, then the row offsets
constexpr int kColumnsStart = 63;   // table definitions: first column entry
constexpr int kColumnEntrySize = 25;
constexpr quint32 kCatalogPage = 2; // the system catalogue's definition

// Overwrites two bytes in place and does not grow the buffer, so offset + 2 has to lie within it
// already; append16 is the one that extends.
void put16(QByteArray& buffer, int offset, quint16 value) {
    qToLittleEndian<quint16>(value, buffer.data() + offset);
}
void put32(QByteArray& buffer, int offset, quint32 value) {
    qToLittleEndian<quint32>(value, buffer.data() + offset);
}
void append16(QByteArray& buffer, quint16 value) {
    char bytes[2];
    qToLittleEndian<quint16>(value, bytes);
    buffer.append(bytes, 2);
}

// Works on UTF-16 units, so a character outside the basic plane takes two units, four bytes in
// all. Column sizes count the same units.
QByteArray ucs2(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text)
        append16(bytes, c.unicode());
    return bytes;
}

// The code definitionPage puts into the first byte of a column entry.
quint8 typeCode(JetFileWriter::Type type) {
    switch (type) {
    case JetFileWriter::Type::Boolean: return 0x01;
    case JetFileWriter::Type::Byte: return 0x02;
    case JetFileWriter::Type::Integer: return 0x03;
    case JetFileWriter::Type::Long: return 0x04;
    case JetFileWriter::Type::Double: return 0x07;
    case JetFileWriter::Type::DateTime: return 0x08;
    case JetFileWriter::Type::Text: return 0x0a;
    case JetFileWriter::Type::Memo: return 0x0c;
    }
    return 0;
}

// Bytes a column takes in the fixed part of a row, or -1 if it belongs to the variable part. Zero
// still means fixed: addTable tests size >= 0.
int fixedSize(JetFileWriter::Type type) {
    switch (type) {
    case JetFileWriter::Type::Boolean: return 0; // its value is its bit in the null mask
    case JetFileWriter::Type::Byte: return 1;
    case JetFileWriter::Type::Integer: return 2;
    case JetFileWriter::Type::Long: return 4;
    case JetFileWriter::Type::Double:
    case JetFileWriter::Type::DateTime: return 8;
    case JetFileWriter::Type::Text:
    case JetFileWriter::Type::Memo: return -1;
    }
    return -1;
}

// The header page's protected block: what a reader decrypts with the
// format's fixed RC4 key (no database key, no password).
void rc4(QByteArray& buffer, int offset, int length) {
    const quint8 key[4] = {0xc7, 0xda, 0x39, 0x6b};
    quint8 state[256];
    for (int i = 0; i < 256; ++i)
        state[i] = static_cast<quint8>(i);
    quint8 j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<quint8>(j + state[i] + key[i % 4]);
        std::swap(state[i], state[j]);
    }
    quint8 x = 0;
    quint8 y = 0;
    // XOR with the key stream is its own inverse, so the routine that decrypts the block also
    // encrypts it. The quint8 counters wrap at 256, which keeps the indexes inside state.
    for (int i = 0; i < length; ++i) {
        x = static_cast<quint8>(x + 1);
        y = static_cast<quint8>(y + state[x]);
        std::swap(state[x], state[y]);
        buffer[offset + i] = static_cast<char>(buffer[offset + i] ^ state[static_cast<quint8>(state[x] + state[y])]);
    }
}

} // namespace

// Takes date and time as moment shows them, without converting the time zone. Before the epoch the
// fraction is subtracted, so it still reads as time of day: 31.12.1899 06:00 gives 1.25,
// 29.12.1899 06:00 gives -1.25.
double JetFileWriter::jetDate(const QDateTime& moment) {
    const qint64 days = QDate(1899, 12, 30).daysTo(moment.date());
    const double fraction = moment.time().msecsSinceStartOfDay() / 86400000.0;
    return days >= 0 ? days + fraction : days - fraction;
}

// Assigns every column its place once, so that packRow and definitionPage agree on it. The
// returned number is the index in tables_.
int JetFileWriter::addTable(const QString& name, const QList<Column>& columns) {
    Table table;
    table.name = name;
    int number = 0;
    for (const Column& column : columns) {
        Layout layout{.column = column, .number = number++};
        const int size = fixedSize(column.type);
        layout.fixed = size >= 0;
        if (layout.fixed) {
            // Fixed columns lie back to back: Long, Boolean, Double get the offsets 0, 4, 4 and 12
            // bytes together, as a Boolean adds nothing. Variable columns are numbered separately
            // from 0.
            layout.fixedOffset = table.fixedBytes;
            layout.fixedSize = size;
            table.fixedBytes += size;
        } else {
            layout.varNumber = table.varCount++;
        }
        table.columns.push_back(layout);
    }
    tables_.push_back(std::move(table));
    return static_cast<int>(tables_.size()) - 1;
}

// Packs the row at once and keeps only its bytes. A table number out of range makes at() throw.
void JetFileWriter::addRow(int table, const QVariantList& values) {
    Table& target = tables_.at(static_cast<size_t>(table));
    appendToPages(target, packRow(target, values));
    ++target.rows;
}

// A row: the column count, the fixed columns, the variable columns, then
// (read from the end) the null mask, the variable column count and their
// offsets ending with the end of the data.
QByteArray JetFileWriter::packRow(const Table& table, const QVariantList& values) const {
    const int count = static_cast<int>(table.columns.size());
    // Zero-filled, so a Null fixed column keeps its place with zero bytes; only its clear mask bit
    // tells it from a stored 0.
    QByteArray row(2 + table.fixedBytes, '\0');
    put16(row, 0, static_cast<quint16>(count));
    QByteArray nullMask((count + 7) / 8, '\0');
    // A set bit means a value is present, lowest bit first: column 9 is bit 1 of byte 1.
    auto markPresent = [&nullMask](int number) { nullMask[number / 8] = static_cast<char>(nullMask[number / 8] | (1 << (number % 8))); };
    std::vector<quint16> varOffsets;
    for (const Layout& layout : table.columns) {
        // Values missing at the end count as Null; surplus ones are ignored.
        const QVariant value = layout.number < values.size() ? values.at(layout.number) : QVariant();
        const bool present = value.isValid() && !value.isNull();
        if (layout.fixed) {
            if (!present)
                continue;
            char* at = row.data() + 2 + layout.fixedOffset;
            switch (layout.column.type) {
            case Type::Boolean:
                // The bit carries the value itself, so false and Null are stored alike. The
                // continue goes on with the next column and skips the markPresent below, which
                // would turn false into true.
                if (value.toBool())
                    markPresent(layout.number);
                continue;
            case Type::Byte: *at = static_cast<char>(value.toInt()); break;
            case Type::Integer: qToLittleEndian<qint16>(static_cast<qint16>(value.toInt()), at); break;
            case Type::Long: qToLittleEndian<qint32>(value.toInt(), at); break;
            case Type::Double: qToLittleEndian<double>(value.toDouble(), at); break;
            case Type::DateTime: {
                // A plain date becomes midnight UTC, which exists on every day, so its fraction is
                // exactly 0.
                const QDateTime moment = value.typeId() == QMetaType::QDate
                                             ? QDateTime(value.toDate(), QTime(0, 0), Qt::UTC)
                                             : value.toDateTime();
                qToLittleEndian<double>(jetDate(moment), at);
                break;
            }
            default: break;
            }
            markPresent(layout.number);
            continue;
        }
        // Recorded for a Null column too: the table has varCount offsets whatever the values, and
        // a Null one shares its offset with whatever follows.
        varOffsets.push_back(static_cast<quint16>(row.size()));
        if (!present)
            continue;
        const QString text = value.toString();
        if (layout.column.type == Type::Text) {
            row.append(ucs2(text.left(layout.column.size)));
        } else {
            // A memo is its text behind a 12-byte header whose first four bytes hold the byte
            // length with the top bit set: "ab" gives 0x80000004. Being inline, it has to fit the
            // page with the rest of the row.
            const QByteArray data = ucs2(text);
            QByteArray header(12, '\0');
            put32(header, 0, static_cast<quint32>(data.size()) | 0x80000000u); // inline
            row.append(header);
            row.append(data);
        }
        markPresent(layout.number);
    }
    // Offsets go in reverse because the row is read from its end. A Long 7 and a Text "ab" give 2
    // + 4 fixed bytes, text at 6 to 9, then the numbers 10, 6 and 1 and the mask 0x03: 17 bytes.
    if (table.varCount > 0) {
        append16(row, static_cast<quint16>(row.size())); // end of data
        for (auto it = varOffsets.rbegin(); it != varOffsets.rend(); ++it)
            append16(row, *it);
        append16(row, static_cast<quint16>(table.varCount));
    }
    row.append(nullMask);
    return row;
}

void JetFileWriter::appendToPages(Table& table, const QByteArray& row) {
    // Rows fill the page from its end downwards while their offsets grow upwards from byte 14, so
    // the last offset is also the end of the free gap. The final 2 reserves the new row's own
    // offset entry.
    auto freeSpace = [](const QByteArray& page) {
        const int rows = qFromLittleEndian<quint16>(page.constData() + kRowCountOffset);
        const int end = rows == 0 ? kPageSize : qFromLittleEndian<quint16>(page.constData() + kRowCountOffset + 2 * rows);
        return end - (kRowCountOffset + 2 + 2 * rows) - 2;
    };
    // 4080 bytes is exactly what freeSpace returns for an empty page, so a row passing this test
    // fits a new page at the latest.
    if (row.size() > kPageSize - kRowCountOffset - 4)
        qFatal("JetFileWriter: a row of %d bytes does not fit a page", static_cast<int>(row.size()));
    // Only the last page is considered; gaps left on earlier pages stay unused.
    if (table.pages.empty() || freeSpace(table.pages.back()) < row.size()) {
        QByteArray page(kPageSize, '\0');
        page[0] = 0x01;
        page[1] = 0x01;
        table.pages.push_back(page);
    }
    QByteArray& page = table.pages.back();
    const int rows = qFromLittleEndian<quint16>(page.constData() + kRowCountOffset);
    const int end = rows == 0 ? kPageSize : qFromLittleEndian<quint16>(page.constData() + kRowCountOffset + 2 * rows);
    // On an empty page a row of 17 bytes starts at 4079, and the next of that size at 4062.
    const int start = end - static_cast<int>(row.size());
    page.replace(start, row.size(), row);
    put16(page, kRowCountOffset + 2 + 2 * rows, static_cast<quint16>(start));
    put16(page, kRowCountOffset, static_cast<quint16>(rows + 1));
    // The free byte count, taken after the new offset entry: 4079 - 16 = 4063 for that first row.
    put16(page, 2, static_cast<quint16>(start - (kRowCountOffset + 2 + 2 * (rows + 1))));
}

QByteArray JetFileWriter::headerPage() {
    QByteArray page(kPageSize, '\0');
    page[1] = 0x01;
    // The explicit length keeps the closing zero byte, which is part of the 16-byte field.
    page.replace(4, 16, QByteArray("Standard Jet DB\0", 16));
    page[0x14] = 0x01; // Jet 4
    put16(page, 0x3c, 1252);
    put16(page, 0x6e, 0x0409);
    // Has to come last: the code page at 0x3c and the sort order at 0x6e lie inside the 128 bytes
    // encrypted here, while the name and the version byte before 0x18 stay readable.
    rc4(page, 0x18, 128);
    return page;
}

// A page holding the table's usage map (row 0: the pages its rows occupy)
// and its free-space map (row 1).
QByteArray JetFileWriter::mapPage(quint32 firstDataPage, int dataPages) {
    QByteArray page(kPageSize, '\0');
    page[0] = 0x01;
    page[1] = 0x01;
    // A zero byte, the first page number in four bytes, then one bit per data page from that page
    // on. Three pages give a 6-byte row ending in 0x07. The free map has no bits at all, so it
    // lists no page.
    QByteArray usage(5 + (dataPages + 7) / 8, '\0');
    put32(usage, 1, firstDataPage);
    for (int i = 0; i < dataPages; ++i)
        usage[5 + i / 8] = static_cast<char>(usage[5 + i / 8] | (1 << (i % 8)));
    QByteArray freeMap(5, '\0');
    put32(freeMap, 1, firstDataPage);
    const int usageStart = kPageSize - static_cast<int>(usage.size());
    const int freeStart = usageStart - static_cast<int>(freeMap.size());
    page.replace(usageStart, usage.size(), usage);
    page.replace(freeStart, freeMap.size(), freeMap);
    put16(page, kRowCountOffset, 2);
    put16(page, kRowCountOffset + 2, static_cast<quint16>(usageStart));
    put16(page, kRowCountOffset + 4, static_cast<quint16>(freeStart));
    return page;
}

// Relies on the layout from addTable and on the final row count, so it is built only while
// writing.
QByteArray JetFileWriter::definitionPage(const Table& table, quint32 mapPage) {
    QByteArray page(kPageSize, '\0');
    page[0] = 0x02;
    page[1] = 0x01;
    const int columns = static_cast<int>(table.columns.size());
    put32(page, 16, static_cast<quint32>(table.rows));
    page[40] = static_cast<char>(table.system ? 0x53 : 0x4e);
    put16(page, 41, static_cast<quint16>(columns));
    put16(page, 43, static_cast<quint16>(table.varCount));
    put16(page, 45, static_cast<quint16>(columns));
    // A map reference is a page number in the upper three bytes and a row in the lowest: map page
    // 3 gives 0x300 for the usage map and 0x301 for the free-space map.
    put32(page, 55, mapPage << 8);
    put32(page, 59, (mapPage << 8) | 1);
    int at = kColumnsStart;
    for (const Layout& layout : table.columns) {
        page[at] = static_cast<char>(typeCode(layout.column.type));
        put16(page, at + 5, static_cast<quint16>(layout.number));
        put16(page, at + 7, static_cast<quint16>(layout.fixed ? 0 : layout.varNumber));
        put16(page, at + 9, static_cast<quint16>(layout.number));
        if (layout.column.type == Type::Text || layout.column.type == Type::Memo)
            put16(page, at + 11, 0x0409); // general sort order
        page[at + 15] = static_cast<char>(layout.fixed ? 0x03 : 0x02);
        put16(page, at + 21, static_cast<quint16>(layout.fixedOffset));
        // Sizes are in bytes here, so a text of 50 characters is entered as 100; a memo has 0.
        const int size = layout.column.type == Type::Text ? layout.column.size * 2
                         : layout.fixed                   ? layout.fixedSize
                                                          : 0;
        put16(page, at + 23, static_cast<quint16>(size));
        at += kColumnEntrySize;
    }
    // The names follow after all column entries, in the same order, each behind its length in
    // bytes: "Id" is preceded by 4.
    for (const Layout& layout : table.columns) {
        const QByteArray name = ucs2(layout.column.name);
        put16(page, at, static_cast<quint16>(name.size()));
        page.replace(at + 2, name.size(), name);
        at += 2 + static_cast<int>(name.size());
    }
    put16(page, at, 0xffff); // no variable column maps follow
    at += 2;
    if (at > kPageSize)
        qFatal("JetFileWriter: the definition of %s does not fit a page", qPrintable(table.name));
    put32(page, 8, static_cast<quint32>(at - 8));
    put16(page, 2, static_cast<quint16>(kPageSize - at - 8));
    return page;
}

bool JetFileWriter::write(const QString& path) const {
    // Page 0 header, page 1 unused, then per table (the catalogue first):
    // definition, map page, data pages.
    std::vector<quint32> definitionPages;
    // A writer of its own, so the catalogue gets the same packing as other tables and this const
    // method leaves tables_ unchanged.
    JetFileWriter catalogue;
    catalogue.addTable(QStringLiteral("MSysObjects"), {{QStringLiteral("Id"), Type::Long},
                                                       {QStringLiteral("Name"), Type::Text, 128},
                                                       {QStringLiteral("Type"), Type::Integer},
                                                       {QStringLiteral("Flags"), Type::Long},
                                                       {QStringLiteral("LvProp"), Type::Memo}});
    // The catalogue's entries name the definition pages that follow its own
    // single data page.
    quint32 next = kCatalogPage + 3;
    // The catalogue takes pages 2 to 4, so the first table is defined on page 5. With two data
    // pages it fills 5 to 8 and the next one starts at 9; a table without rows takes two pages.
    for (const Table& table : tables_) {
        definitionPages.push_back(next);
        next += 2 + static_cast<quint32>(table.pages.size());
    }
    for (size_t i = 0; i < tables_.size(); ++i)
        catalogue.addRow(0, {static_cast<int>(definitionPages[i]), tables_[i].name, 1, 0, QVariant()});
    Table& catalogTable = catalogue.tables_.front();
    catalogTable.system = true;
    // Without rows addRow has made no page, yet the numbering above counts on exactly one; a
    // second would shift all the definitions.
    if (catalogTable.pages.empty()) {
        QByteArray page(kPageSize, '\0');
        page[0] = 0x01;
        page[1] = 0x01;
        catalogTable.pages.push_back(page);
    }
    if (catalogTable.pages.size() > 1)
        qFatal("JetFileWriter: too many tables for one catalogue page");

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray unused(kPageSize, '\0');
    bool ok = file.write(headerPage()) == kPageSize && file.write(unused) == kPageSize;
    // Has to write pages in the order they were numbered, since references are page numbers and
    // nothing seeks. After the first failed write ok stays false and the rest is skipped.
    auto writeTable = [&](const Table& table, quint32 definition) {
        ok = ok && file.write(definitionPage(table, definition + 1)) == kPageSize;
        ok = ok && file.write(mapPage(definition + 2, static_cast<int>(table.pages.size()))) == kPageSize;
        // Copied on purpose: the page gets its table's definition number, known only now, while
        // the stored pages stay as they are.
        for (QByteArray page : table.pages) {
            put32(page, 4, definition);
            ok = ok && file.write(page) == kPageSize;
        }
    };
    writeTable(catalogTable, kCatalogPage);
    for (size_t i = 0; i < tables_.size(); ++i)
        writeTable(tables_[i], definitionPages[i]);
    return ok && file.flush();
}
