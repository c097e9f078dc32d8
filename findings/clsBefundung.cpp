/*
 * Keeps one customer's findings row in step with the window's controls and makes Word documents
 * from templates. KundeID selects the customer and opens his row if there is one; FillForm or
 * FillNeu then shows it or a blank form, and SaveFromForm or CreateFromForm stores it, using the
 * controls handed over by FormControls. Drucken works apart from that row: it reads customer and
 * installation through the same connection, picks a template, collects the fields and writes the
 * file. KundeID, CreateFromForm and Drucken report database errors and answer false or an empty
 * path.
 */
#include "findings/clsBefundung.h"

#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/binding/ChangedSinceRead.h"
#include "core/binding/ControlBinding.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/tools/clsWord.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"
#include "core/util/FileNames.h"
#include "customers/clsDateiUpload.h"
#include "findings/FindingList.h"
#include "findings/FindingsDocumentFields.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>

namespace {

const QString kRecordTable = QStringLiteral("Befunde");

} // namespace

clsBefundung::clsBefundung() : db_(std::make_unique<clsDatabase>()) {}

clsBefundung::~clsBefundung() = default;

bool clsBefundung::KundeID(long id) {
    kundeId_ = id;
    // Dropped before the read, so that a failure or a customer without findings does not leave the
    // previous customer's row open for saving.
    row_.reset();
    try {
        // Paging meets many customers without findings: whether he has a
        // row is asked through a statement prepared once, and the row is
        // opened for editing only when there is one (or when the first
        // save adds it).
        Connection& connection = db_->GetConnection();
        // The statement uses the connection of db_; it is declared after db_ in the class and so
        // is destroyed before it.
        if (!rowOfCustomer_)
            rowOfCustomer_ = std::make_unique<BoundStatement>(
                connection, QStringLiteral("SELECT ID FROM Befunde WHERE IDDS = ?"));
        rowOfCustomer_->query(qint64(id));
        const bool found = rowOfCustomer_->next();
        // Ends the query before openRow uses the same connection, and leaves the statement ready
        // for the next customer.
        rowOfCustomer_->finish();
        if (found)
            openRow();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    return BefundID() != 0;
}

void clsBefundung::openRow() {
    // ORDER BY ID puts the lowest ID first when a customer has several rows. With none the
    // recordset is open but empty, which CreateFromForm uses to add the first one.
    row_ = db_->GetConnection().OpenRecordset(QStringLiteral("SELECT * FROM Befunde WHERE IDDS = ") +
                                              QString::number(kundeId_) + QStringLiteral(" ORDER BY ID"));
}

long clsBefundung::BefundID() const {
    try {
        // row_ may be null (nothing opened yet) or empty (opened by CreateFromForm); both count as
        // no row, and so does a failed read.
        if (!row_ || row_->RecordCount() == 0 || row_->Eof() || row_->Bof())
            return 0;
        return long(row_->Value(QStringLiteral("ID")).toLongLong());
    } catch (const AppError&) {
        return 0;
    }
}

void clsBefundung::FillForm() {
    if (BefundID() != 0)
        Globales::FillControlsFromRecord(controls_, kRecordTable, *row_);
}

void clsBefundung::FormControls(const QList<QWidget*>& controls) {
    if (controls == controls_)
        return; // the window hands the same controls at every customer
    controls_ = controls;
    // Worked out once for these controls and reused by FillNeu, so it has to follow a change of
    // controls_.
    newBoxes_ = NewBoxTexts(controls_, kRecordTable);
}

void clsBefundung::FillNeu() {
    ShowNewBoxTexts(newBoxes_);
}

bool clsBefundung::CreateFromForm() {
    try {
        // KundeID leaves row_ null for a customer without findings, but adding a row needs an open
        // recordset.
        if (!row_)
            openRow();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    if (!Globales::SaveControlsToRecord(controls_, kRecordTable, *row_, true))
        return false;
    // Reads the customer again so that row_ stands on a stored row with its ID. If that read fails
    // the answer is still true, since the input has been stored.
    KundeID(kundeId_);
    if (BefundID() != 0) {
        // The next save compares with what this one stored.
        Globales::RememberShownValues(controls_, kRecordTable);
        Globales::RememberRowAsRead(controls_, kRecordTable, *row_);
    }
    return true;
}

bool clsBefundung::SaveFromForm() {
    // Without a row nothing is stored and no message appears here; CreateFromForm makes the first
    // one.
    if (!row_ || BefundID() == 0)
        return false;
    return Globales::SaveControlsToRecord(controls_, kRecordTable, *row_, false);
}

QString clsBefundung::FuelPart(const QVariant& oefg) {
    // Null counts as 0 and gives no fuel part. The leading blank belongs to the result because
    // Drucken appends it directly to the kind.
    switch (oefg.isNull() ? 0 : oefg.toInt()) {
    case 1:
        return QString::fromUtf8(" Flüssig");
    case 2:
        return QStringLiteral(" Fest");
    case 3:
        return QStringLiteral(" Gas");
    default:
        return {};
    }
}

QString clsBefundung::DocumentPath(const QString& folder, const QString& name, const QDateTime& moment,
                                   const QString& knr) {
    // The customer number may hold anything; no part of it may lead out of
    // the folder.
    return folder + QLatin1Char('/') +
           Globales::CleanFileName(name + QLatin1Char('_') +
                                   moment.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QLatin1Char('_') +
                                   knr + QStringLiteral(".docx"));
}

QString clsBefundung::DocumentFolder(long kundeId) {
    const QString customerFiles =
        clsDateiUpload::RestoreFolder() + QLatin1Char('/') + QString::number(kundeId);
    // mkpath also succeeds when the folder is already there, so the documents folder is a fallback
    // for a real failure. The program folder is the last resort and is returned without a test.
    if (QDir().mkpath(customerFiles))
        return customerFiles;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    return Globales::AppPath();
}

namespace {

const QString kFreeTemplate = QStringLiteral("FunktionFreierBefund");
const QString kFieldList = QStringLiteral("Feldliste");

// The template of a kind in the folder "Listen"; an old ".dot" of that name
// is looked for as ".dotx" or ".docx" too.
QString listTemplate(const QString& kind) {
    const QString folder = Globales::AppPath() + QStringLiteral("/Listen/");
    const QString found = clsWord::ResolveTemplate(folder + kind + QStringLiteral(".dot"));
    // When nothing is found, the path with .dotx is returned although it does not exist; Drucken
    // tests it and names it in the message.
    return QFileInfo::exists(found) ? found : folder + kind + QStringLiteral(".dotx");
}

// A second document of the same kind and customer within one second gets
// "_2" (and so on), so it never replaces the first.
QString unusedPath(const QString& path) {
    // path has to end in .docx, since five characters are cut off unseen. If a.docx and a_2.docx
    // exist, the result is a_3.docx.
    const QString stem = path.left(path.size() - int(qstrlen(".docx")));
    QString candidate = path;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = stem + QStringLiteral("_%1.docx").arg(n);
    return candidate;
}

void missingTemplate(const QString& path, bool chosen) {
    const QString text =
        chosen ? LangText{"Die Datei '%1' ist nicht vorhanden. Der Ausdruck wird abgebrochen.",
                          "Il file '%1' non è presente. La stampa viene annullata."}
                     .text()
               : LangText{"Die Datei '%1' ist nicht vorhanden. Überprüfen Sie gegebenenfalls die Einstellungen für "
                          "die Befundart (Öl, Fest, Gas), und ob die Datei vorhanden ist.",
                          "Il file '%1' non è presente. Verificare eventualmente le impostazioni per il tipo di "
                          "referto (olio, solido, gas) e se il file è presente."}
                     .text();
    Globales::ShowMessage(text.arg(QDir::toNativeSeparators(path)), MsgStyle::Information, QString());
}

} // namespace

QString clsBefundung::Drucken(const QString& strBefund, long lngFeuerstaetteID, long lngKundeID,
                              const QString& strFormSuffix) {
    if (lngKundeID != 0)
        kundeId_ = lngKundeID;
    try {
        Connection& connection = db_->GetConnection();
        RecordsetPtr customer =
            connection.Execute(QStringLiteral("SELECT KNR FROM DS WHERE ID = ") + QString::number(kundeId_));
        const QString knr = customer->Eof() ? QString() : customer->Value(0).toString();

        QString kind = strBefund;
        QString templatePath;
        QString name;
        if (lngFeuerstaetteID != 0) {
            // OEFG 2 and the suffix Lang turn the kind Befund into "Befund Fest Lang"; without a
            // suffix it is "Befund Fest". If the ID is not found, the kind stays unchanged.
            RecordsetPtr installation = connection.Execute(
                QStringLiteral("SELECT OEFG FROM BefundAnlage WHERE ID = ") + QString::number(lngFeuerstaetteID));
            if (!installation->Eof())
                kind += FuelPart(installation->Value(0)) +
                        (strFormSuffix.isEmpty() ? QString() : QLatin1Char(' ') + strFormSuffix);
        }
        if (lngFeuerstaetteID == 0 && kind == kFreeTemplate) {
            templatePath = Interaction::current().openFileName(
                QString(), Globales::AppPath() + QStringLiteral("/Listen"),
                QStringLiteral("Word Vorlagendatei (*.dot *.dotx *.docx)"));
            // A cancelled choice ends the call without a message.
            if (templatePath.isEmpty())
                return {};
            templatePath = clsWord::ResolveTemplate(templatePath);
            // ResolveTemplate may give another file than the one picked, so the check is made on
            // its result.
            if (!QFileInfo::exists(templatePath)) {
                missingTemplate(templatePath, true);
                return {};
            }
            if (!QFileInfo(templatePath).isReadable()) {
                Globales::ShowMessage(QStringLiteral("Die Datei '%1' kann nicht gelesen werden. Der Ausdruck wird "
                                                     "abgebrochen.")
                                          .arg(QDir::toNativeSeparators(templatePath)),
                                      MsgStyle::Information, QString());
                return {};
            }
            name = QFileInfo(templatePath).completeBaseName();
        } else if (kind != kFieldList) {
            templatePath = listTemplate(kind);
            if (!QFileInfo::exists(templatePath)) {
                missingTemplate(templatePath, false);
                return {};
            }
            name = kind;
        }

        clsWord word;
        word.SetTemplate(templatePath);
        word.SetSpeichern(true);
        FindingsDocumentFields::Request request;
        request.customerId = kundeId_;
        request.installationId = lngFeuerstaetteID;
        request.addressee = ergehtAn_;
        QStringList unusedSlots;
        for (const auto& [field, value] : FindingsDocumentFields::Collect(connection, request, &unusedSlots))
            word.AddText(field, value);
        // Collect fills unusedSlots when the loop starts, so the list is ready here and would
        // still be empty above the loop.
        word.SetUnusedPrefixes(unusedSlots);

        // The field list has no template and no name, so it leaves before the file name is built.
        // The answer is empty although a list was opened.
        if (kind == kFieldList) {
            Interaction::current().openDocument(word.FeldlisteToFile());
            return {};
        }
        word.SetDateiname(unusedPath(DocumentPath(DocumentFolder(kundeId_), name, Clock::now(), knr)));
        // A document that could not be made was reported by the service.
        if (!word.Briefschreibung(boolDrucken, intCopies, boolCollate))
            return {};
        return word.WrittenFile();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return {};
    }
}
