#include "core/ui/clsErrHandler.h"

#include "core/base/ProcessValues.h"
#include "core/expression/clsStringFunktionen.h"
#include "core/ui/Interaction.h"
#include "core/ui/ResourceText.h"
#include "core/ui/ShowMessage.h"
#include "core/util/ArchiveCodes.h"
#include "core/util/InstanceList.h"
#include "core/util/ReportEngineErrorTexts.h"

namespace {

constexpr qint32 kNotUpdatable = 3251;
constexpr qint32 kDialogCancelled = 32755;
constexpr qint32 kInvalidCall = 5;
constexpr qint32 kDivisionByZero = 11;

const QString kBreak = QStringLiteral("\r\n");

bool isDatabaseError(qint32 number) {
    return (number >= -2147217920 && number <= -2147217826) ||
           (number >= -2147483647 && number <= -2147467231);
}

bool isReportEngineCode(qint32 number) {
    return number >= -103 && number <= -1;
}

bool isZipCode(qint32 number) {
    return number >= 10 && number <= 510;
}

// Fills a message template of the language texts; a template that cannot be
// filled is shown as it stands rather than hiding the error.
QString fillTemplate(const QString& pattern, const QList<QVariant>& values) {
    try {
        return clsStringFunktionen().sprintf(pattern, values);
    } catch (const AppError&) {
        return pattern;
    }
}

QString details(const clsErrObject& e, const QString& description) {
    return kBreak + QStringLiteral("Auslöser: ") + e.Source + kBreak + QStringLiteral("Beschreibung: ") +
           description + kBreak + QStringLiteral("Fehlernummer: ") + QString::number(e.Number);
}

// Source, description and number in the firm's language.
QString detailsInLanguage(const clsErrObject& e, const QString& description) {
    return QString::fromUtf8(Globales::Lang("\r\nAuslöser: %1\r\nBeschreibung: %2\r\nFehlernummer: %3",
                                            "\r\nOrigine: %1\r\nDescrizione: %2\r\nNumero errore: %3"))
        .arg(e.Source, description, QString::number(e.Number));
}

// Our own report engine prints: its errors name no outside component, and
// read in the firm's language.
clsErrHandler::Message printMessage(const clsErrObject& e) {
    return {QString::fromUtf8(Globales::Lang("Druckfehler", "Errore di stampa")),
            QString::fromUtf8(Globales::Lang("Beim Drucken ist ein Fehler aufgetreten.",
                                             "Si è verificato un errore durante la stampa.")) +
                detailsInLanguage(e, ReportEngineErrorTexts::text(e.Number, e.Description))};
}

clsErrHandler::Message generalMessage(const clsErrObject& e) {
    return {QString::fromUtf8(Globales::Lang("Allgemeiner Fehler", "Errore generale")),
            QString::fromUtf8(Globales::Lang("Ein Fehler ist aufgetreten. ", "Si è verificato un errore. ")) +
                detailsInLanguage(e, e.Description) + kBreak +
                QString::fromUtf8(
                    Globales::Lang("Sie können gegebenenfalls normal weiterarbeiten!",
                                   "Eventualmente è possibile continuare a lavorare normalmente!"))};
}

// Our own archive code packs and unpacks backups, updates and the
// remote-print files: its errors, too, name no outside component.
clsErrHandler::Message archiveMessage(const clsErrObject& e) {
    return {QString::fromUtf8(Globales::Lang("Sicherungs-Fehler", "Errore di salvataggio")),
            QString::fromUtf8(Globales::Lang("Ein Sicherungs-Fehler ist aufgetreten. ",
                                             "Si è verificato un errore di salvataggio. ")) +
                detailsInLanguage(e, ArchiveCodes::ZipResultText(e.Number))};
}

// The language texts that frame a message speak as its cause and its buttons
// do: the language of the window whose work failed (a window speaking English
// reads the German texts), the firm's where no window chose another.
QString frameText(int number) {
    return ResourceText::Load(number, Globales::TextLanguage() == Globales::Italian ? Globales::Italian
                                                                                    : Globales::German);
}

QList<QVariant> templateValues(const clsErrObject& e) {
    return {e.Source, e.Description, e.Number};
}

} // namespace

clsErrHandler::clsErrHandler() : instanceKey_(InstanceList::add(QStringLiteral("clsErrHandler"))) {}

clsErrHandler::~clsErrHandler() {
    InstanceList::remove(instanceKey_);
}

std::optional<clsErrHandler::Message> clsErrHandler::MessageFor(const clsErrObject& e) {
    const qint32 n = e.Number;
    if (n == 0 || n == kDialogCancelled || n == kNotUpdatable)
        return std::nullopt;
    if (n == OtherWorkstationWrites || n == FirmFileUnreachable)
        return Message{QStringLiteral("Ruvol 7100"), e.Description};
    if (isDatabaseError(n))
        return Message{frameText(9101), fillTemplate(frameText(9102), templateValues(e))};
    if (isReportEngineCode(n))
        return IsPrintSource(e.Source) ? printMessage(e) : generalMessage(e);
    if (n == kInvalidCall)
        return Message{QStringLiteral("Ungültiger Prozeduraufruf"),
                       QStringLiteral("Ungültiger Prozeduraufruf") + details(e, e.Description)};
    const bool fromArchive = IsArchiveSource(e.Source);
    if (n == kDivisionByZero && !fromArchive) {
        const QString text = fillTemplate(frameText(9602), templateValues(e));
        return Message{text, text};
    }
    if (isZipCode(n) && fromArchive)
        return archiveMessage(e);
    return generalMessage(e);
}

// A function rather than a constant: other files' constants are made from
// it before this file's constants would exist.
QString clsErrHandler::PrintSource(const char* part) {
    const QString print = QStringLiteral("Druck");
    return part ? print + QLatin1Char(' ') + QString::fromUtf8(part) : print;
}

bool clsErrHandler::IsPrintSource(const QString& source) {
    return source == PrintSource() || source.startsWith(PrintSource() + QLatin1Char(' '));
}

QString clsErrHandler::ArchiveSource(const QString& part) {
    const QString archive = QStringLiteral("Archiv");
    return part.isEmpty() ? archive : archive + QLatin1Char(' ') + part;
}

bool clsErrHandler::IsArchiveSource(const QString& source) {
    return source == ArchiveSource() || source.startsWith(ArchiveSource() + QLatin1Char(' '));
}

void clsErrHandler::LastErr(const clsErrObject& error) {
    if (error.Number == kNotUpdatable) {
        Globales::WriteLog(kBreak + QStringLiteral("Beschreibung: ") + error.Description + kBreak +
                               QStringLiteral("Quelle: ") + error.Source + kBreak +
                               QStringLiteral("Fehlernr.: ") + QString::number(error.Number),
                           4);
        return;
    }
    if (const std::optional<Message> message = MessageFor(error))
        Globales::ShowMessage(message->text, MsgStyle::Critical, message->title);
}
