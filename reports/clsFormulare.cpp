/*
 * Keeps the list of report forms in memory between two registry sections, one for the file paths
 * and one for the preview flags. The constructor loads both, seeding the paths from Formulare.txt
 * when their section does not exist; the destructor writes back what differs from the state read.
 * In between, callers look entries up by key, and FillContainer() and SaveContainer() carry them
 * to a grid and back. entries_ and keys_ run in parallel, with the same index for an entry and its
 * lower-case key.
 */
#include "reports/clsFormulare.h"

#include "core/base/AppPath.h"
#include "core/base/LangText.h"
#include "core/base/Registry.h"
#include "core/settings/clsOption.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/clsErrHandler.h"

#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QTableWidget>
#include <QTextStream>

namespace {

const QString kSection = QStringLiteral("Formulare");
const QString kPreviewSection = QStringLiteral("FormulareVorschau");
constexpr int kMaxNameLength = 255;

// Decides whether load() seeds the list; the case of the section name is ignored.
bool sectionExists() {
    for (const QString& s : Registry::sections(QString()))
        if (s.compare(kSection, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Reported and not thrown, so that loading goes on with the remaining entries.
void reportError(qint32 number, const QString& description) {
    clsErrHandler::Report(AppError(number, description, QStringLiteral("clsFormulare")));
}

} // namespace

clsFormulare::clsFormulare() {
    gridFont_ =
        clsOption().TextBoxRegistryValue(QStringLiteral("GridSchriftart"), QStringLiteral("Tahoma;8;Normal"));
    load();
}

clsFormulare::~clsFormulare() {
    // The connected lambda holds this object, and the grid may outlive it.
    QObject::disconnect(gridConnection_);
    writeBack();
}

void clsFormulare::load() {
    // A registry without the section is seeded once; when the seed adds
    // nothing it stays empty. Seeded entries are this instance's own and go
    // back with their preview flags.
    const bool seeded = !sectionExists();
    if (seeded)
        FillStandard();
    // Each section is read in one pass: asking the settings key by key
    // costs a scan of every setting per key, at every print.
    for (const auto& [key, path] : Registry::entries(kSection)) {
        if (key.size() > kMaxNameLength || path.size() > kMaxNameLength)
            break;
        // The preview is on unless a stored flag says otherwise. A key that differs from an
        // earlier one only in case is dropped by Add(), so the first one stays.
        Add(key, path, true, key);
    }
    // Flags are found without regard to case, the first spelling winning,
    // as the registry finds a key.
    QHash<QString, QString> flags;
    for (const auto& [key, flag] : Registry::entries(kPreviewSection))
        if (const QString folded = key.toCaseFolded(); !flags.contains(folded))
            flags.insert(folded, flag);
    for (const auto& entry : entries_) {
        bool readable = true;
        if (const auto found = flags.constFind(entry->Key.toCaseFolded()); found != flags.cend()) {
            const QString flag = found->trimmed();
            if (flag.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
                entry->Vorschau = true;
            } else if (flag.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
                entry->Vorschau = false;
            } else {
                // Written back as the flag it stands for, so it is reported once.
                readable = false;
                reportError(13, QStringLiteral("Typen unverträglich: Vorschau \"%1\" für \"%2\"")
                                    .arg(flag, entry->Key));
            }
        }
        // Remembers the entry as read, for the comparison in writeBack(). Seeded entries and those
        // with an unreadable flag are left out, which makes writeBack() store them.
        if (readable && !seeded)
            loaded_.insert(entry->Key.toLower(), *entry);
    }
}

void clsFormulare::writeBack() {
    for (const auto& entry : entries_) {
        const auto read = loaded_.constFind(entry->Key.toLower());
        // An unchanged entry is skipped, so a value stored by another instance in the meantime is
        // not overwritten with the older one.
        if (read != loaded_.cend() && read->FormularName == entry->FormularName &&
            read->Vorschau == entry->Vorschau)
            continue;
        Registry::setValue(kSection, entry->Key, entry->FormularName);
        Registry::setValue(kPreviewSection, entry->Key,
                           entry->Vorschau ? QStringLiteral("True") : QStringLiteral("False"));
    }
    Registry::sync();
}

// With a key already in the list the new entry is returned but not listed: changing it affects
// neither the grid nor the registry. Entries with an empty key are listed each time, yet Item() by
// key does not find them.
std::shared_ptr<clsFormular> clsFormulare::Add(const QString& Key, const QString& FormularName, bool Vorschau,
                                               const QString& sKey) {
    auto entry = std::make_shared<clsFormular>();
    entry->Key = Key;
    entry->FormularName = FormularName;
    entry->Vorschau = Vorschau;
    const QString key = sKey.toLower();
    if (!key.isEmpty() && keys_.contains(key))
        return entry;
    entries_.append(entry);
    keys_.append(key);
    return entry;
}

std::shared_ptr<clsFormular> clsFormulare::Item(const QString& key) const {
    const qsizetype i = key.isEmpty() ? -1 : keys_.indexOf(key.toLower());
    return i < 0 ? nullptr : entries_[i];
}

// Positions count from 1: position 1 is entries_[0], while 0 or one past the size gives null.
std::shared_ptr<clsFormular> clsFormulare::Item(int position) const {
    return position >= 1 && position <= entries_.size() ? entries_[position - 1] : nullptr;
}

void clsFormulare::Remove(const QString& key) {
    const qsizetype i = keys_.indexOf(key.toLower());
    if (i < 0)
        throw AppError(5, QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument"),
                       QStringLiteral("clsFormulare.Remove"));
    // Both lists lose the same index; removing from one alone would pair the later keys with the
    // wrong entries.
    entries_.removeAt(i);
    keys_.removeAt(i);
}

// Writes to the registry only, not to entries_, so load() has to call it before it reads the
// section. The result lists the added forms, one "key: name" per line.
QString clsFormulare::FillStandard() {
    QFile file(Globales::AppFile(QStringLiteral("Formulare.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        reportError(53, QStringLiteral("Datei nicht gefunden: %1").arg(file.fileName()));
        return QString();
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString added;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty())
            continue;
        // Only the first semicolon separates: "A;b;c" gives the key "A" and the name "b;c".
        const qsizetype semicolon = line.indexOf(';');
        if (semicolon < 0) {
            reportError(9, QStringLiteral("Zeile ohne Strichpunkt in %1: \"%2\"").arg(file.fileName(), line));
            return QString();
        }
        const QString key = line.left(semicolon);
        const QString name = line.mid(semicolon + 1);
        // The default "XXX" marks a key without a stored value; a form that already has a file
        // assigned keeps it.
        if (Registry::value(kSection, key, QStringLiteral("XXX")) != QLatin1String("XXX"))
            continue;
        added += key + QStringLiteral(": ") + name + QStringLiteral("\r\n");
        // Nothing is put between folder and name, so ListLabelPath() has to end with a separator.
        Registry::setValue(kSection, key, clsOption().ListLabelPath() + name);
    }
    return added;
}

QString clsFormulare::NoFormText(const QString& key) {
    return LangText{
        "Es wurde kein Formularname für den Formulartyp '%1' hinterlegt! Mit 'Extras' - "
        "'Formulare initialisieren' ergänzen Sie die Formulare, die das Programm mitliefert; unter "
        "'Extras' - 'Formulare' können Sie selbst eines zuordnen.",
        "Non é stato inserito alcuna denominazione per il tipo di modulo '%1'! Con 'Extra' - "
        "'Inizializzare moduli' si aggiungono i moduli forniti con il programma; in 'Extra' - "
        "'Moduli' se ne può assegnare uno."}
        .text()
        .arg(key);
}

QString clsFormulare::FormularName(const QString& strWelchesFormular) const {
    const auto entry = Item(strWelchesFormular);
    if (!entry)
        return QString();
    // A path is cut at an embedded NUL character, so "a.lst" followed by NUL and more text gives
    // "a.lst". An unknown key has already returned an empty name.
    const qsizetype nul = entry->FormularName.indexOf(QChar(0));
    return nul > 0 ? entry->FormularName.left(nul) : entry->FormularName;
}

// An unknown key is ignored. The new path reaches the registry when this object is destroyed.
void clsFormulare::SetFormularName(const QString& strWelchesFormular, const QString& path) {
    if (const auto entry = Item(strWelchesFormular))
        entry->FormularName = path;
}

bool clsFormulare::FormularVorschau(const QString& strWelchesFormular) const {
    const auto entry = Item(strWelchesFormular);
    return entry && entry->Vorschau;
}

void clsFormulare::FillContainer(QTableWidget* grid) {
    if (!grid)
        return;
    // Blocks the grid's signals until the method returns, so filling the cells does not count as a
    // change by the user.
    const QSignalBlocker block(grid);
    grid->setUpdatesEnabled(false);
    Globales::LoadFlexGridColumnWidths(grid);
    grid->clear();
    grid->setColumnCount(4);
    grid->setRowCount(int(entries_.size()));
    grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Formular"),
                                     QStringLiteral("Verwendete Datei"), QStringLiteral("Vorschau J/N")});
    // The setting holds family, size and style: "Tahoma;8;Normal" gives 8 points, neither bold nor
    // italic. value() returns an empty string for a missing part, and without a size above 0 the
    // default size stays.
    const QStringList font = gridFont_.split(';');
    QFont gridFont(font.value(0));
    if (font.value(1).toDouble() > 0)
        gridFont.setPointSizeF(font.value(1).toDouble());
    gridFont.setBold(font.value(2).contains(QLatin1String("Fett")));
    gridFont.setItalic(font.value(2).contains(QLatin1String("Kursiv")));
    grid->setFont(gridFont);
    for (int row = 0; row < entries_.size(); ++row) {
        const auto& entry = entries_[row];
        auto* key = new QTableWidgetItem(entry->Key);
        auto* path = new QTableWidgetItem(entry->FormularName);
        auto* preview = new QTableWidgetItem;
        // Key and path cannot be edited in the cell; the preview check box is the one thing the
        // user changes directly.
        for (QTableWidgetItem* item : {key, path})
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        preview->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        preview->setCheckState(entry->Vorschau ? Qt::Checked : Qt::Unchecked);
        grid->setItem(row, ColumnEmpty, new QTableWidgetItem);
        grid->item(row, ColumnEmpty)->setFlags(Qt::ItemIsEnabled);
        grid->setItem(row, ColumnKey, key);
        grid->setItem(row, ColumnFile, path);
        grid->setItem(row, ColumnPreview, preview);
    }
    grid->setBackgroundRole(QPalette::Base);
    grid->setUpdatesEnabled(true);
    // Filling the grid again would otherwise add a second connection and call HasChanged twice for
    // one click.
    QObject::disconnect(gridConnection_);
    gridConnection_ =
        QObject::connect(grid, &QTableWidget::itemChanged, grid, [this](QTableWidgetItem* item) {
            // The signal comes for every column, but only the check box counts; HasChanged may be
            // unset.
            if (item->column() == ColumnPreview && HasChanged)
                HasChanged();
        });
}

// Takes the grid's state into the entries in memory; the registry follows in writeBack().
void clsFormulare::SaveContainer(QTableWidget* grid) {
    if (!grid)
        return;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* key = grid->item(row, ColumnKey);
        // Matched by key and not by row number, so the order of the grid's rows does not matter.
        // Rows without a known key are passed over.
        const auto entry = key ? Item(key->text()) : nullptr;
        if (!entry)
            continue;
        entry->FormularName = grid->item(row, ColumnFile) ? grid->item(row, ColumnFile)->text() : QString();
        entry->Vorschau =
            grid->item(row, ColumnPreview) && grid->item(row, ColumnPreview)->checkState() == Qt::Checked;
    }
}
