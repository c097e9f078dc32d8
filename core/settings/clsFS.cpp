/*
 * Reads the firm's row of table FS, offers its columns through typed getters and draws running
 * numbers from its counter columns. The getters answer from row_, a copy taken in open() and again
 * after a save. The counters work on the database inside a transaction and bring the copy up to
 * date afterwards. The object uses a database of its own or the caller's, which must then outlive
 * it. Editing runs through a dialog built by a registered factory, with FillForm and SaveFromForm
 * linking its controls to the open record.
 */
#include "core/settings/clsFS.h"

#include "core/base/ProcessValues.h"
#include "core/binding/ChangedSinceRead.h"
#include "core/binding/ControlBinding.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/InstanceList.h"
#include "core/util/ValueReading.h"

#include <QDialog>

namespace {

const QString kSource = QStringLiteral("clsFS");
constexpr qint32 kNoCurrentRecord = 3021;

// Holds the factory in a function-local static, so RegisterEditor may be called before other
// statics of the program are built.
clsFS::EditorFactory& editorFactory() {
    static clsFS::EditorFactory factory;
    return factory;
}

// Covers both a database Null and the invalid value column() returns for an unknown column.
bool isNull(const QVariant& value) {
    return !value.isValid() || value.isNull();
}

// An unused counter starts at 1: Null gives 1, 41 gives 42.
qint64 plusOne(const QVariant& current) {
    return isNull(current) ? 1 : current.toLongLong() + 1;
}

// Gives an invoice number back; the counter never goes below 0.
qint64 invoiceNumberBack(const QVariant& current) {
    if (isNull(current))
        return 0;
    const qint64 value = current.toLongLong();
    return value > 0 ? value - 1 : value;
}

// Null gives 1, the page Journalnummer() also reads from Null. Unlike invoiceNumberBack there is
// no floor: 1 gives 0.
qint64 pageBack(const QVariant& current) {
    return isNull(current) ? 1 : current.toLongLong() - 1;
}

} // namespace

void clsFS::RegisterEditor(EditorFactory factory) {
    editorFactory() = std::move(factory);
}

clsFS::clsFS()
    : instanceKey_(InstanceList::add(QStringLiteral("clsFS"))), ownDb_(std::make_unique<clsDatabase>()),
      db_(ownDb_.get()) {
    open();
}

clsFS::clsFS(clsDatabase& callersDatabase)
    : instanceKey_(InstanceList::add(QStringLiteral("clsFS"))), db_(&callersDatabase) {
    open();
}

// Opens no record, so row_ stays empty and the getters give their defaults. The counters still
// work, because they read the database themselves.
clsFS::clsFS(clsDatabase& callersDatabase, CountersOnly)
    : instanceKey_(InstanceList::add(QStringLiteral("clsFS"))), db_(&callersDatabase) {}

void clsFS::open() {
    // Set before the attempt, so it says that reading was tried, not that it succeeded.
    rowRead_ = true;
    try {
        record_ = db_->GetConnection().OpenRecordset(LetzteSQL());
        readRow();
    } catch (const AppError& error) {
        // A failed read is reported, not thrown: the object then lives on without a record and
        // with an empty row.
        record_.reset();
        clsErrHandler::Report(error);
    }
}

clsFS::~clsFS() {
    // The program's language follows the firm's row when the object ends: code 1 gives 1, anything
    // else 0, also after a failed read. A counters-only object leaves the language as it is.
    if (rowRead_)
        Globales::AktuelleSprache = Sprache() == 1 ? 1 : 0;
    try {
        if (record_)
            record_->Close();
    } catch (const AppError&) {
        // ending goes on regardless
    }
    // The record goes before the database it was opened on.
    record_.reset();
    ownDb_.reset();
    InstanceList::remove(instanceKey_);
}

// Copies names and values, so the getters need no access to the record. Without a current row the
// copy ends up empty.
void clsFS::readRow() {
    row_.clear();
    if (!record_ || record_->Eof())
        return;
    for (int i = 0; i < record_->FieldCount(); ++i)
        row_.append(record_->FieldAt(i));
}

// Ignores case in the name. An unknown column gives an invalid value and no error, which number()
// turns into 0.
QVariant clsFS::column(const QString& name) const {
    for (const Field& field : row_)
        if (field.Name.compare(name, Qt::CaseInsensitive) == 0)
            return field.Value;
    return QVariant();
}

double clsFS::number(const QString& name) const {
    return Globales::ReadNumber(column(name)).value_or(0.0);
}

// Rounds to the nearest whole number instead of cutting off: 2.4 gives 2, 2.5 gives 3.
qint32 clsFS::whole(const QString& name) const {
    return qint32(qRound64(number(name)));
}

// ---------------------------------------------------------------- getters

qint32 clsFS::Land() const {
    return whole(QStringLiteral("Code_Land"));
}
qint32 clsFS::FakturaRunden() const {
    return whole(QStringLiteral("FakturaRunden"));
}
bool clsFS::TeilerAusweisen() const {
    return number(QStringLiteral("TeilerAusweisen")) != 0;
}
qint32 clsFS::Sprache() const {
    return whole(QStringLiteral("Code_Sprache"));
}
qint32 clsFS::Waehrung() const {
    return whole(QStringLiteral("AngezeigteWaehrung"));
}
qint32 clsFS::AbstandKNR() const {
    return whole(QStringLiteral("AbstandKNR"));
}
qint32 clsFS::ZuschlagBauart() const {
    return whole(QStringLiteral("ZuschlagBauart"));
}
qint32 clsFS::Bundesland() const {
    return whole(QStringLiteral("Code_Bundesland"));
}
qint32 clsFS::RueckstandTage() const {
    return whole(QStringLiteral("RueckstandTage"));
}
double clsFS::MinObjGebuehr() const {
    return number(QStringLiteral("Mindestobjektgebuehr"));
}
quint8 clsFS::UserCode() const {
    return quint8(whole(QStringLiteral("UserCode")));
}
double clsFS::Mehrwertsteuer() const {
    return number(QStringLiteral("Mehrwertsteuer"));
}
qint32 clsFS::RechnungNummer() const {
    return whole(QStringLiteral("RechnungNummer"));
}
qint32 clsFS::KontoMahnung() const {
    return whole(QStringLiteral("Konto_ErloeseMahnspesen"));
}
qint32 clsFS::KontoMwSt() const {
    return whole(QStringLiteral("Konto_Mehrwertsteuer"));
}
qint32 clsFS::Firmennummer() const {
    return whole(QStringLiteral("Firmennummer"));
}
qint32 clsFS::Abrechnungsjahr() const {
    return whole(QStringLiteral("Abrechnungsjahr"));
}

QString clsFS::KehrKennung() const {
    const QVariant value = column(QStringLiteral("KehrKennung"));
    return isNull(value) ? QString() : value.toString();
}

// Null and 0 both mean true; any other number, or a value that cannot be read as one, means false.
bool clsFS::BruttoTarif() const {
    const QVariant value = column(QStringLiteral("Code_BruttoNetto"));
    if (isNull(value))
        return true;
    const std::optional<double> code = Globales::ReadNumber(value);
    return code && *code == 0;
}

// A missing or zero rate becomes 1, so the result can be used as a factor or a divisor without a
// check.
double clsFS::EuroFaktor() const {
    const double rate = number(QStringLiteral("Euro_Kurs"));
    return rate == 0 ? 1.0 : rate;
}

QString clsFS::BundeslandString() const {
    switch (Bundesland()) {
    case 1:
        return QStringLiteral("Wien");
    case 2:
        return QStringLiteral("Vorarlberg");
    case 3:
        return QStringLiteral("Niederösterreich");
    case 4:
        return QStringLiteral("Oberösterreich");
    case 5:
        return QStringLiteral("Salzburg");
    case 6:
        return QStringLiteral("Tirol");
    case 7:
        return QStringLiteral("Burgenland");
    case 8:
        return QStringLiteral("Steiermark");
    case 9:
        return QStringLiteral("Kärnten");
    case 10:
        return QString::fromUtf8(Globales::Lang("Südtirol", "Alto Adige"));
    case 11:
        return QString::fromUtf8(Globales::Lang("Trentin", "Trentino"));
    // Also reached when the column is Null or the row is missing, since the code then reads as 0.
    default:
        return QString();
    }
}

QString clsFS::AngezeigteWaehrung() const {
    const QVariant shown = column(QStringLiteral("AngezeigteWaehrung"));
    // Only a stored 0 selects the older currencies, with Land() deciding between them; Null falls
    // through to "EUR".
    if (!isNull(shown) && Globales::ReadNumber(shown) == 0.0)
        return Land() == 1 ? QStringLiteral("LIT") : QStringLiteral("ATS");
    return QStringLiteral("EUR");
}

qint32 clsFS::Journalnummer() const {
    // A missing row and an empty column are kept apart: the first is reported and gives 0, the
    // second quietly counts as page 1.
    if (row_.isEmpty()) {
        clsErrHandler::Report(
            AppError(kNoCurrentRecord,
                     QString::fromUtf8(Globales::Lang("Die Firmendaten (Tabelle FS) fehlen.",
                                                      "Mancano i dati della ditta (tabella FS).")),
                     kSource));
        return 0;
    }
    const QVariant page = column(QStringLiteral("JournalSeite"));
    return isNull(page) ? 1 : qint32(page.toLongLong());
}

std::optional<Field> clsFS::FeldByName(const QString& name) const {
    for (const Field& field : row_)
        if (field.Name.compare(name, Qt::CaseInsensitive) == 0)
            return field;
    return std::nullopt;
}

// Compares the code with UserCode and with UserCode01 to UserCode10. Null columns are passed over,
// so an unused one does not match code 0. The list of names is built once and shared by all
// objects.
bool clsFS::IsUserCode(int code) const {
    static const QStringList columns = [] {
        QStringList names{QStringLiteral("UserCode")};
        for (int i = 1; i <= 10; ++i)
            names.append(QStringLiteral("UserCode%1").arg(i, 2, 10, QLatin1Char('0')));
        return names;
    }();
    for (const QString& name : columns) {
        const QVariant value = column(name);
        if (!isNull(value) && Globales::ReadNumber(value) == double(code))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- counters

qint32 clsFS::draw(const QString& columnName, const NextValue& next) {
    Connection& connection = db_->GetConnection();
    TransactionScope transaction(connection);
    // Read inside the transaction: the value another workstation or
    // another object stored a moment ago counts, not this object's copy.
    // A run draws a number per customer: the statements are bound.
    BoundStatement current(connection,
                           QStringLiteral("SELECT ID, ") + columnName + QStringLiteral(" FROM FS"));
    current.query();
    if (!current.next())
        throw AppError(kNoCurrentRecord,
                       QString::fromUtf8(Globales::Lang("Die Firmendaten (Tabelle FS) fehlen.",
                                                        "Mancano i dati della ditta (tabella FS).")),
                       kSource);
    const qint64 id = current.integer(0);
    const qint64 value = next(current.value(1));
    current.finish();
    // The ID read above ties the update to the same row the old value came from.
    BoundStatement(connection,
                   QStringLiteral("UPDATE FS SET ") + columnName + QStringLiteral(" = ? WHERE ID = ?"))
        .execute(value, id);
    transaction.commit();
    // Done after the commit, so the copy never shows a number that was not stored.
    for (Field& field : row_)
        if (field.Name.compare(columnName, Qt::CaseInsensitive) == 0)
            field.Value = value;
    return qint32(value);
}

// Turns an AppError into a report and nullopt. Callers must check for it, because 0 can be a
// regular result, for example when invoice number 1 is given back.
clsFS::DrawnNumber clsFS::drawReported(const QString& columnName, const NextValue& next) {
    try {
        return draw(columnName, next);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return std::nullopt;
    }
}

clsFS::DrawnNumber clsFS::IncrementRechnungNummer() {
    return drawReported(QStringLiteral("RechnungNummer"), plusOne);
}

clsFS::DrawnNumber clsFS::DecrementRechnungNummer() {
    return drawReported(QStringLiteral("RechnungNummer"), invoiceNumberBack);
}

clsFS::DrawnNumber clsFS::IncrementRechnungArtikelNummer() {
    return drawReported(QStringLiteral("RechnungArtikelNummer"), plusOne);
}

clsFS::DrawnNumber clsFS::DecrementRechnungArtikelNummer() {
    return drawReported(QStringLiteral("RechnungArtikelNummer"), invoiceNumberBack);
}

clsFS::DrawnNumber clsFS::IncrementJournalNummer() {
    return drawReported(QStringLiteral("JournalSeite"), plusOne);
}

clsFS::DrawnNumber clsFS::DecrementJournalNummer() {
    return drawReported(QStringLiteral("JournalSeite"), pageBack);
}

// Lowers the page only while the counter still stands at the given number. Giving back 12 stores
// 11; if 13 has been drawn meanwhile, no row matches, the counter stays and the result is false.
// DecrementJournalNummer, in contrast, lowers whatever value is stored.
bool clsFS::GiveBackJournalNummer(qint32 number) {
    Connection& connection = db_->GetConnection();
    try {
        TransactionScope transaction(connection);
        long changed = 0;
        connection.Execute(QStringLiteral("UPDATE FS SET JournalSeite = %1 WHERE JournalSeite = %2")
                               .arg(qint64(number) - 1)
                               .arg(number),
                           &changed);
        transaction.commit();
        // The copy changes only when the table did, so both keep the same page.
        if (changed > 0)
            for (Field& field : row_)
                if (field.Name.compare(QLatin1String("JournalSeite"), Qt::CaseInsensitive) == 0)
                    field.Value = qint64(number) - 1;
        return changed > 0;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

clsFS::DrawnNumber clsFS::IncrementJournalZeile() {
    return drawReported(QStringLiteral("JournalZeile"), plusOne);
}

// Sets the line the next IncrementJournalZeile will return, which is why one less is stored:
// JournalZeile(1) stores 0 and the next draw gives 1. The old value is ignored, and the result
// says whether storing worked.
bool clsFS::JournalZeile(qint32 value) {
    return drawReported(QStringLiteral("JournalZeile"),
                        [value](const QVariant&) { return qint64(value) - 1; })
        .has_value();
}

// ---------------------------------------------------------------- editor

void clsFS::ShowDetail() {
    Globales::MouseBusy();
    std::unique_ptr<QDialog> editor;
    // Without a registered factory no editor is created and nothing is shown.
    if (editorFactory())
        editor = editorFactory()(*this);
    // Cleared before the dialog runs, so afterwards it tells whether this round of editing saved
    // something.
    changed_ = false;
    Globales::MouseNormal();
    if (editor)
        Interaction::current().runModal(*editor);
}

int clsFS::FillForm() {
    if (!hasFormControls_ || !record_)
        return 0;
    Globales::FillControlsFromRecord(formControls_, QStringLiteral("FS"), *record_);
    return 0;
}

// Returns true only if the row was really written. It needs connected form controls and a record
// standing on a row; any decision other than Save leaves changed_ and the copy untouched.
bool clsFS::SaveFromForm() {
    if (!hasFormControls_)
        return false;
    if (!record_ || record_->Eof() || record_->Bof())
        return false;
    // The firm's one row, written with typed values.
    if (Globales::SaveOverStoredRow(*db_, formControls_, QStringLiteral("FS"), *record_,
                                    [this] { FillForm(); }) != Globales::SaveDecision::Save)
        return false;
    // Renews the copy, so the getters, and the language set in the destructor, follow what was
    // saved.
    readRow();
    changed_ = true;
    return true;
}
