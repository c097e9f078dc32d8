/*
 * Sets up a firm that is ready to dun and gives tests short ways to write claims, start a run and
 * read back what it wrote. The constructor inserts bank 3, the one request names, and dunning
 * settings that setFirm can change between runs. Runs started through run share the fixture's
 * journal page, so several of them in one test behave like runs of one window.
 */
#include "dunning/tests/DunningFixture.h"

#include "core/db/clsDatabase.h"
#include "reports/clsFormulare.h"

#include <QDir>
#include <QFile>

DunningFixture::DunningFixture() {
    exec("INSERT INTO Banken (BankID, BankLfdNr, BankKuerzel, BankText, BankBLZ, BankKontonummer) VALUES "
         "(3, 1, 'RB', 'Raiffeisenbank', '32000', '1234567')");
    setFirm({{"AngezeigteWaehrung", 1},
             {"Euro_Kurs", 13.7603},
             {"Mahnspesen1", 5.0},
             {"Mahnspesen2", 10.0},
             {"Mahnspesen3", 15.0},
             {"Verzugszinsen", 9.0},
             {"VerzugsZinsenAbMahnstufe", 1},
             {"Ueberziehungstage", 10},
             {"Mahnintervall", 14},
             {"BagatellMahnung", 0.0},
             {"Code_Mahnspesen", 1},
             {"JournalSeite", 20},
             {"JournalZeile", 500}});
}

void DunningFixture::setFirm(const QVariantMap& columns) {
    if (columns.isEmpty())
        return;
    QStringList assignments;
    // Values go into the statement unquoted, so numbers and flags work but texts do not. A null
    // value is written as Null.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        assignments << it.key() + QStringLiteral(" = ") +
                           (it.value().isNull() ? QStringLiteral("Null") : it.value().toString());
    exec(QStringLiteral("UPDATE FS SET ") + assignments.join(QStringLiteral(", ")));
}

long DunningFixture::dunnable(const QString& knr, const QString& name1, const QVariantMap& columns) {
    QVariantMap values = columns;
    // A Mahnen given by the caller wins, which is how a test gets a customer who must not be
    // dunned.
    if (!values.contains(QStringLiteral("Mahnen")))
        values.insert(QStringLiteral("Mahnen"), true);
    return addCustomer(knr, name1, values);
}

qint64 DunningFixture::claim(long customer, qint64 eurCents, const QDate& document, const QDate& due,
                             const QVariantMap& columns) {
    // For example, 100000 cents, EUR 1,000.00, become 1376030, ATS 13,760.30.
    const LedgerAmount amount = both(eurCents, Cents::fromCents(eurCents).times(13.7603).cents());
    QVariantMap values = columns;
    values.insert(QStringLiteral("FaelligDatumnetto"), due);
    // Numbers follow the count of items, starting at 4000 in an empty table. A BelegNr or due date
    // passed in columns is overwritten.
    values.insert(QStringLiteral("BelegNr"), 4000 + count(QStringLiteral("OP")));
    const qint64 id = addItem(customer, QStringLiteral("RR"), amount, document, values);
    addSheetLine(customer, QStringLiteral("RR"), amount, document);
    return id;
}

DunningRun::Request DunningFixture::request(const QDate& from, const QDate& to) const {
    return {.BankID = 3, .DatumVon = from, .DatumBis = to};
}

int DunningFixture::run(const DunningRun::Request& request) {
    DunningRun dunning(*db, page);
    return dunning.MahnlaufDurchfuehren(request);
}

QVariant DunningFixture::letterValue(long customer, const QString& column) {
    return scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Mahnung WHERE KundenID = ") +
                  QString::number(customer));
}

QVariant DunningFixture::itemValue(qint64 item, const QString& column) {
    return scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM OP WHERE ID = ") +
                  QString::number(item));
}

void DunningFixture::installForms(const QStringList& prefixes) {
    const QDir shipped(QStringLiteral(RUVOL_FORMS_DIR));
    QFile seed(shipped.filePath("Formulare.txt"));
    if (!seed.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "no Formulare.txt";
    QByteArray lines;
    // A line that matches two prefixes is taken twice, so the prefixes must not overlap. The text
    // after the first semicolon is the project file to copy.
    for (const QByteArray& line : seed.readAll().split('\n'))
        for (const QString& prefix : prefixes)
            if (line.startsWith(prefix.toUtf8())) {
                lines += line + '\n';
                const QString file = QString::fromUtf8(line.mid(line.indexOf(';') + 1).trimmed());
                QFile::copy(shipped.filePath(file), env.file(file));
            }
    QFile local(env.file("Formulare.txt"));
    if (!local.open(QIODevice::WriteOnly) || local.write(lines) != lines.size())
        ADD_FAILURE() << "cannot write Formulare.txt";
    // Closing writes the lines out before clsFormulare is constructed to register them.
    local.close();
    clsFormulare();
}
