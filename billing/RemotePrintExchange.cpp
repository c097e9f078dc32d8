/*
 * Sends selected invoices to a print service over FTP and, on the receiving side, fetches and
 * prints such sendings. FerndruckSenden settles this workstation's open sendings, claims invoices
 * in the database, writes and packs two rowset files, uploads the archive and marks the invoices
 * as issued. The claims in FerndruckRechnung and the record in Ferndrucksendung share a stamp that
 * also names the files, so an interrupted sending can be taken up again. FerndruckServerPruefen
 * downloads archives one by one and deletes one only after FerndruckDateiDrucken has reported it
 * done.
 */
#include "billing/RemotePrintExchange.h"

#include "billing/RemotePrintArchive.h"
#include "billing/RemotePrintNames.h"
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/db/Connection.h"
#include "core/db/RowsetXml.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/settings/PasswordStore.h"
#include "core/settings/clsOption.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Cents.h"
#include "core/util/FileNames.h"
#include "core/util/FilePlacement.h"
#include "core/util/Format.h"
#include "core/util/clsMousepointer.h"
#include "reports/InvoiceDatasets.h"
#include "reports/RowsetFileRecordset.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "services/RowInserter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>

namespace {

const QString kExchangeTitle = QStringLiteral("Ruvol 7100");
const QString kExchangePasswordKey = QStringLiteral("FerndruckPasswort");
// The print service's password as the exchange has always used it; a firm
// sets its own in the password store.
const QString kExchangeDefaultPassword = QStringLiteral("74mqT26bnW8");
const QString kExchangeAmounts = QStringLiteral("#,##0.00;-#,##0.00;0;0");
// Names the remote-print exchange as the task of an archive error.
const QString kExchangeArchiveTask = QStringLiteral("Ferndruck");
// The longest ID list put into one IN condition: 1200 invoices take three statements, with 500,
// 500 and 200 IDs.
constexpr int kMarkedPerStatement = 500;
constexpr long kExchangeSlowestBytesPerSecond = 1024;
constexpr int kExchangeTransferSeconds = 300;
// Bounds the packed download only, at 209,715,200 bytes. The size of each unpacked file is limited
// separately, by the default that Unpack brings along.
constexpr qint64 kExchangeMaxArchiveBytes = 200LL * 1024 * 1024;

// Writes a query's rows into a rowset file as they are read, under a name
// of its own and moved into place, so a link planted at the path in the
// shared folder is replaced, never written through; throws AppError.
void writeRowsetFile(Recordset& rows, const QString& path) {
    // The exchange speaks German only, the cause of a failure too.
    const Globales::TextLanguageScope german(0);
    QString why;
    const FilePlacement::Outcome placed = FilePlacement::WriteInto(
        path, [&rows](QIODevice& file) { RowsetXml::Write(rows, QString(), file); }, &why);
    if (placed == FilePlacement::Outcome::Placed)
        return;
    // A full disk is named with the file and its folder already.
    throw AppError(
        75, placed == FilePlacement::Outcome::DiskFull ? why : FilePlacement::UnwritableText(path, why),
        QStringLiteral("FerndruckSenden"));
}

// Turns 3, 5 and 8 into (3,5,8). An empty list would give (), which is no valid SQL, so the
// callers use it only on slices that hold at least one ID.
QString sentIdList(const QList<qint64>& ids) {
    QStringList texts;
    texts.reserve(ids.size());
    for (const qint64 id : ids)
        texts << QString::number(id);
    return QLatin1Char('(') + texts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The invoices a sending claimed, as a condition on RG.
QString claimedBy(const QString& stamp) {
    return QStringLiteral("RG.ID IN (SELECT RGID FROM FerndruckRechnung WHERE Stempel = ") +
           Globales::SQLString(stamp) + QLatin1Char(')');
}

// This workstation, as its sendings are recorded: a sending left open is
// taken up only where its archive lies.
QString thisWorkstation() {
    const QString workstation =
        QSysInfo::machineHostName() + QLatin1Char('|') + QDir::toNativeSeparators(Globales::AppPath());
    return workstation.left(255);
}

// Reads the first column of the query, so the ID has to be selected first; no rows give an empty
// list.
QList<qint64> idsOf(Connection& connection, const QString& sql) {
    QList<qint64> ids;
    for (RecordsetPtr rows = connection.OpenForwardOnly(sql); !rows->Eof(); rows->MoveNext())
        ids.append(rows->Value(0).toLongLong());
    return ids;
}

void informExchange(const QString& text) {
    Globales::ShowGermanMessage(text, MsgStyle::Information, kExchangeTitle);
}

// The joins of the data file's rows: each selected invoice with its
// customers, its bank and its lines.
QString invoiceLines(const QString& where) {
    // The inner join to RGDetail leaves out invoices without lines, while a missing bank or member
    // customer does not, thanks to the left joins. The claim and the data file both build on these
    // joins, so they agree on which invoices count.
    return QStringLiteral(
               " FROM (((RG INNER JOIN DS ON DS.ID = RG.RGKundenNr) LEFT JOIN DS AS DSUnter ON DSUnter.ID = "
               "RG.RGUnterKundenNr) LEFT JOIN Banken ON RG.RGBank = Banken.BankID) INNER JOIN RGDetail ON "
               "RG.ID = RGDetail.IDRG ") +
           where;
}

} // namespace

FtpClient::Settings RemotePrintExchange::AccountFromSettings() {
    const clsOption option;
    FtpClient::Settings settings;
    settings.server = option.TextBoxRegistryValue(QStringLiteral("FerndruckServer"), QString()).trimmed();
    settings.user = option.TextBoxRegistryValue(QStringLiteral("FerndruckUser"), QString()).trimmed();
    bool ok = false;
    const int port = option.TextBoxRegistryValue(QStringLiteral("FerndruckPort"), QStringLiteral("21"))
                         .trimmed()
                         .toInt(&ok);
    // Text that is no number and ports out of range fall back to 21: "abc", 0 and 70000 all give
    // 21, while 2121 is kept.
    settings.port = ok && port > 0 && port < 65536 ? port : 21;
    // One password serves both the FTP login and the archive, so changing the stored one changes
    // both, and the receiving side needs the same one to unpack.
    settings.password = ArchivePassword();
    settings.allowPlain = option.CheckBoxRegistryValue(QStringLiteral("FerndruckUnverschluesselt"), 0) == 1;
    settings.caFile = option.TextBoxRegistryValue(QStringLiteral("FerndruckZertifikat"), QString()).trimmed();
    // A real archive is a few megabytes and comes at line speed: a server
    // that crawls or sends far more is cut off, not waited for.
    settings.slowestBytesPerSecond = kExchangeSlowestBytesPerSecond;
    settings.transferSeconds = kExchangeTransferSeconds;
    settings.maxDownloadBytes = kExchangeMaxArchiveBytes;
    return settings;
}

QString RemotePrintExchange::ArchivePassword() {
    const QString stored = Globales::StoredPassword(kExchangePasswordKey);
    return stored.isEmpty() ? kExchangeDefaultPassword : stored;
}

// Gives each received sending the same fixed print switches, whatever is set on the workstation
// that prints it. The Boolean items carry their values as the texts T and F.
void RemotePrintExchange::AddPrintSwitches(clsLLVariablen& items) {
    namespace ValueType = ReportEngine::ValueType;
    struct Switch {
        const char* name;
        const char* value;
        int type;
    };
    static const Switch switches[] = {
        {"BankfeldDrucken", "T", ValueType::Boolean},
        {"DruckBranche", "T", ValueType::Boolean},
        {"Kopie", "F", ValueType::Boolean},
        {"LeistungenDetailliert", "T", ValueType::Boolean},
        {"NeuesDatum", "F", ValueType::Boolean},
        {"BetragLinksDrucken", "T", ValueType::Boolean},
        {"LesezoneBedrucken", "T", ValueType::Boolean},
        {"GutschriftTruncation", "F", ValueType::Boolean},
        {"BetragEntwerten", "F", ValueType::Boolean},
        {"ZSBankVerbindungRechts", "T", ValueType::Boolean},
        {"ZSEmpfängerRechts", "T", ValueType::Boolean},
        {"NeuesRechDatum", "", ValueType::Text},
        {"LesezoneGanzBedrucken", "T", ValueType::Boolean},
        {"LesezoneCode40Drucken", "T", ValueType::Boolean},
    };
    for (const Switch& item : switches) {
        const QString name = QString::fromUtf8(item.name);
        items.Add(name, QString::fromUtf8(item.value), item.type, name, true, true, name);
    }
}

QString RemotePrintExchange::QuarantineFolder() {
    return Globales::AppFile(QStringLiteral("FerndruckQuarantaene"));
}

// DS.Rechnungsformular stands once: a second column of one name would make
// the data file's rows carry one attribute twice, which no reader takes.
// The member customer joins from the invoice (the same rows as joining the
// invoices to the member customers from the right), so the database walks
// the selected invoices instead of every invoice line. Each invoice says
// what it asks, with the bonuses its members carry on rows not sent.
QString RemotePrintExchange::InvoiceStatement(const QString& where) {
    // The condition is appended as it stands, so it has to bring its own WHERE. Every line repeats
    // the full invoice header, which is why ReadReceived must not add up the gross amount line by
    // line. Sorting by invoice number before line number brings an invoice's lines together, as
    // its count needs.
    return QStringLiteral(
               "SELECT RG.*, DS.ID, DS.KNR, DS.NAME1, DS.GewerbePrivat, DS.RECHNAME1, DS.RECHTitel, "
               "DS.AbrechArt, "
               "DS.IstDatumErforderlich, DS.Grossrechnung, DS.Rechnungsformular, DSUnter.AbrechArt, "
               "DSUnter.IstDatumErforderlich, DSUnter.Grossrechnung, DSUnter.Rechnungsformular, "
               "DS.RechVorname, "
               "DS.RECHNAME2, DS.RECHNAME3, DS.RPLZ, DS.RECHSTR, DS.Vorname, DS.Titel, DS.NAME2, DS.NAME3, "
               "DS.PLZ, "
               "DS.STR, DS.ORT, DS.RECHORT, DSUnter.ID, DSUnter.KNR, DSUnter.NAME1, DSUnter.GewerbePrivat, "
               "DSUnter.RECHNAME1, DSUnter.RECHTitel, DSUnter.RechVorname, DSUnter.RECHNAME2, "
               "DSUnter.RECHNAME3, "
               "DSUnter.RPLZ, DSUnter.RECHSTR, DSUnter.Vorname, DSUnter.Titel, DSUnter.NAME2, DSUnter.NAME3, "
               "DSUnter.PLZ, DSUnter.STR, DSUnter.ORT, DSUnter.RECHORT, DS.KNRBeimKunden, DS.UIDNummerKunde, "
               "DS.RechnungBeiAbbucher, ") +
           InvoiceDatasets::AmountToPaySelect() + QStringLiteral(", Banken.*, RGDetail.*") +
           invoiceLines(where) +
           QStringLiteral(" ORDER BY RG.RGRechNr, RG.RGReihenfolge, RGDetail.RGDET_Zeile;");
}

// The member rows of a collective invoice are not sent: the data file
// holds the header rows with their own lines, one invoice each, as the
// service reads it. An invoice whose members carry lines stays home whole.
QString RemotePrintExchange::CollectiveInvoicesStatement(const QString& where) {
    // The condition must hold a WHERE already, since AND EXISTS follows it, and alternatives
    // joined with OR need brackets of their own. An invoice matches when a row of the same number,
    // customer and date names a member customer and has at least one line; members without lines
    // do not hold it back. Two missing dates are tested separately because Null = Null is not true
    // in SQL.
    return QStringLiteral(
               "SELECT DISTINCT RG.ID, RG.RGRechNr FROM ((RG INNER JOIN DS ON DS.ID = RG.RGKundenNr) LEFT "
               "JOIN DS AS DSUnter ON DSUnter.ID = RG.RGUnterKundenNr) LEFT JOIN Banken ON RG.RGBank = "
               "Banken.BankID ") +
           where +
           QStringLiteral(
               " AND EXISTS (SELECT RGTeil.ID FROM RG AS RGTeil INNER JOIN RGDetail ON RGDetail.IDRG = "
               "RGTeil.ID WHERE RGTeil.RGRechNr = RG.RGRechNr AND RGTeil.RGKundenNr = RG.RGKundenNr AND "
               "RGTeil.RGUnterKundenNr <> 0 AND (RGTeil.RGRechDatum = RG.RGRechDatum OR (RGTeil.RGRechDatum "
               "Is Null AND RG.RGRechDatum Is Null))) ORDER BY RG.RGRechNr");
}

// The numbers 1001 and 1002 end the text as "Rechnung 1001, 1002". It has no full stop, so callers
// that use it as a sentence add one.
QString RemotePrintExchange::LeftOutText(const QList<qint64>& numbers) {
    QStringList texts;
    for (const qint64 number : numbers)
        texts << QString::number(number);
    return QString::fromUtf8("Sammelrechnungen nicht übertragen, bitte im Büro drucken: Rechnung ") +
           texts.join(QStringLiteral(", "));
}

void RemotePrintExchange::tell(const QString& line) const {
    if (log)
        log(line);
}

// The value runs from 0 to 5 during a sending; 5 means it has ended, whether finished or broken
// off, and only the label tells which.
void RemotePrintExchange::step(const QString& label, int value) const {
    if (progress)
        progress(label, value);
}

// Returns the settings even when they are incomplete, so each caller has to test server and user
// itself; silent only holds back the message. An account callback takes the place of the stored
// settings.
FtpClient::Settings RemotePrintExchange::usableAccount(bool silent) const {
    FtpClient::Settings settings = account ? account() : AccountFromSettings();
    if ((settings.server.isEmpty() || settings.user.isEmpty()) && !silent)
        informExchange(QString::fromUtf8(
            "Für die Datenfernübertragung sind kein Server oder kein Benutzer eingetragen. Bitte tragen Sie "
            "\"FerndruckServer\" und \"FerndruckUser\" in den Einstellungen ein. Es wurden keine Daten "
            "übertragen."));
    return settings;
}

// An AppError is reported here and not passed on, so the caller reads from the returned fields how
// far the sending came: archive is set once the file is packed, uploaded once the server has it,
// and marked lists the invoices flagged as issued.
RemotePrintExchange::Sent RemotePrintExchange::FerndruckSenden(Connection& connection, const QString& where) {
    Sent sent;
    const clsMousepointer busy;
    const FtpClient::Settings server = usableAccount(false);
    if (server.server.isEmpty() || server.user.isEmpty())
        return sent;
    try {
        // Open sendings come first because their invoices are still claimed and would be missing
        // from the new one. If one of them cannot be settled, or the user puts the decision off,
        // no new sending starts.
        if (!takeUpOpenSendings(connection, server))
            return sent;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return sent;
    }
    // The same stamp names the three files and keys the database rows, so a later run can find the
    // archive from the stored stamp alone.
    const QString stamp = RemotePrintNames::NewStamp(Clock::now());
    const QString dataFile = Globales::AppFile(RemotePrintNames::DataFile(stamp));
    const QString firmFile = Globales::AppFile(RemotePrintNames::FirmFile(stamp));
    const QString archive = Globales::AppFile(RemotePrintNames::ArchiveFile(stamp));
    bool claimed = false;
    try {
        step(QStringLiteral("Ausgabe der Rechnungen und Rechnungsdetaildaten"), 0);
        bool noneSelected = false;
        // Without a claim no rows were inserted, so there is nothing to release here. The message
        // looks at leftOut first, then at noneSelected; if neither applies, other sendings hold
        // all the selected invoices.
        if (!claim(connection, where, stamp, noneSelected, sent.leftOut)) {
            informExchange(!sent.leftOut.isEmpty() ? QString::fromUtf8("Es wurden keine Daten übertragen. ") +
                                                         LeftOutText(sent.leftOut) + QLatin1Char('.')
                           : noneSelected
                               ? QStringLiteral("Die ausgewählten Ausgabekriterien ergeben KEINE Fakturen.")
                               : QString::fromUtf8("Es gibt keine Rechnungen zu senden: Die gewählten "
                                                   "Rechnungen werden gerade von einem anderen Arbeitsplatz "
                                                   "gesendet. Es wurden keine Daten übertragen."));
            step(QString::fromUtf8("Ausgabe abgebrochen. Daten wurden NICHT übertragen!"), 5);
            return sent;
        }
        // From here on an error has to give the invoices back, which the handler below decides by
        // this flag.
        claimed = true;
        {
            // Selected by the stamp and not by the caller's condition: the file then holds only
            // claimed invoices, even if other invoices have come to match the condition since, and
            // those held by another sending stay out.
            RecordsetPtr rows =
                connection.OpenForwardOnly(InvoiceStatement(QStringLiteral(" WHERE ") + claimedBy(stamp)));
            writeRowsetFile(*rows, dataFile);
        }
        step(QStringLiteral("Ausgabe der Firmenstammdaten/Einstellungen"), 1);
        {
            RecordsetPtr firm = connection.OpenForwardOnly(QStringLiteral("SELECT * FROM FS;"));
            writeRowsetFile(*firm, firmFile);
        }
        step(QStringLiteral("Komprimieren der ausgegebenen Daten (ZIP)"), 2);
        const RemotePrintArchive::Result packed =
            RemotePrintArchive::Pack(archive, {dataFile, firmFile}, ArchivePassword());
        // Pack returns its failure and does not throw, so the handler below never sees it and the
        // claim has to be released here.
        if (packed.code != 0) {
            release(connection, stamp);
            clsErrHandler::Report(
                AppError(packed.code, packed.detail, clsErrHandler::ArchiveSource(kExchangeArchiveTask)));
            return sent;
        }
        sent.archive = archive;
        step(QString::fromUtf8("Übertragen der Daten an FTP-Server"), 3);
        const QString question =
            QStringLiteral("Die Datei '") + QDir::toNativeSeparators(archive) + QStringLiteral("' (") +
            Globales::FormatFileSize(double(QFileInfo(archive).size())) +
            QString::fromUtf8(
                ") wurde erfolgreich erstellt. Soll die Datei jetzt an den Server übertragen werden? "
                "Stellen Sie sicher, dass Sie über eine Internetverbindung verfügen.") +
            (sent.leftOut.isEmpty() ? QString()
                                    : QStringLiteral("\n\n") + LeftOutText(sent.leftOut) + QLatin1Char('.'));
        // After a No the archive stays on the disk, but its record is deleted with the claim, so
        // later runs no longer ask about it and the invoices can be selected again.
        if (Globales::AskYesNoGerman(question) != MsgResult::Yes) {
            release(connection, stamp);
            step(QString::fromUtf8("Ausgabe abgebrochen. Daten wurden NICHT übertragen!"), 5);
            return sent;
        }
        // The user has already been told the reason by upload, so only the claim is left to undo.
        if (!upload(server, archive)) {
            release(connection, stamp);
            return sent;
        }
        // Set before the database is updated: if complete fails, the handler must not release the
        // invoices, because the print service may already have them and a second sending would
        // print them twice.
        sent.uploaded = true;
        if (afterUpload)
            afterUpload();
        step(QStringLiteral("Aktualisieren von 'Ausgegeben' und 'Druckdatum' der übertragenen Daten"), 4);
        sent.marked = complete(connection, stamp);
        if (!sent.leftOut.isEmpty())
            tell(LeftOutText(sent.leftOut));
        step(sent.leftOut.isEmpty() ? QStringLiteral("Fertig!")
                                    : QStringLiteral("Fertig! ") + LeftOutText(sent.leftOut),
             5);
    } catch (const AppError& error) {
        // Not uploaded: the invoices go back to be sent. Uploaded: the claim
        // stays, and the next sending of this workstation completes it.
        if (claimed && !sent.uploaded) {
            try {
                release(connection, stamp);
            } catch (const AppError&) {
                // The claim stays; the next sending takes it up.
            }
        }
        clsErrHandler::Report(error);
    }
    return sent;
}

// Claims in one transaction what may be sent and is not held by another sending. With 1, 2 and 3
// selected and 2 already held, it claims 1 and 3 and records a sending with Anzahl 2. Invoices
// sent earlier do not block a new claim, because complete deletes their rows.
std::optional<QList<qint64>> RemotePrintExchange::claim(Connection& connection, const QString& where,
                                                        const QString& stamp, bool& noneSelected,
                                                        QList<qint64>& leftOut) {
    TransactionScope transaction(connection);
    Sendable sendable = SendableOf(connection, where);
    // Handed over before the early return below, so the caller can name the invoices left out even
    // when nothing is claimed.
    leftOut = std::move(sendable.leftOut);
    const QList<qint64>& selected = sendable.ids;
    QSet<qint64> taken;
    for (qsizetype at = 0; at < selected.size(); at += kMarkedPerStatement)
        for (const qint64 id :
             idsOf(connection, QStringLiteral("SELECT RGID FROM FerndruckRechnung WHERE RGID IN ") +
                                   sentIdList(selected.mid(at, kMarkedPerStatement))))
            taken.insert(id);
    noneSelected = selected.isEmpty();
    QList<qint64> claimed;
    for (const qint64 id : selected)
        if (!taken.contains(id))
            claimed.append(id);
    // Nothing left to send: none selected, or all taken by another sending.
    if (claimed.isEmpty())
        return std::nullopt;
    RowInserter rows(connection, QStringLiteral("FerndruckRechnung"), QStringLiteral("ID"));
    for (const qint64 id : claimed)
        rows.insert({{"Stempel", stamp}, {"RGID", id}});
    RowInserter sending(connection, QStringLiteral("Ferndrucksendung"), QStringLiteral("ID"));
    // Marks the sending as open until complete closes it or release deletes it. Zeitpunkt and
    // Anzahl are stored for the question that takeUpOpenSendings may have to ask about it.
    sending.insert({{"Stempel", stamp},
                    {"Arbeitsplatz", thisWorkstation()},
                    {"Zeitpunkt", Clock::now()},
                    {"Anzahl", qint64(claimed.size())},
                    {"Abgeschlossen", false}});
    transaction.commit();
    return claimed;
}

// Splits the selection into invoices to send and collective ones to leave out. The two lists hold
// different things: ids has the keys of RG, leftOut the invoice numbers shown to the user.
RemotePrintExchange::Sendable RemotePrintExchange::SendableOf(Connection& connection, const QString& where) {
    // The invoices of the data file: its joins, each invoice once, but for
    // the collective invoices whose objects carry lines.
    Sendable sendable;
    QSet<qint64> collective;
    for (RecordsetPtr rows = connection.OpenForwardOnly(CollectiveInvoicesStatement(where)); !rows->Eof();
         rows->MoveNext()) {
        collective.insert(rows->Value(0).toLongLong());
        sendable.leftOut.append(rows->Value(1).toLongLong());
    }
    // The joins give one row per invoice line, so without DISTINCT an invoice with three lines
    // would be claimed three times.
    for (const qint64 id : idsOf(connection, QStringLiteral("SELECT DISTINCT RG.ID") + invoiceLines(where)))
        if (!collective.contains(id))
            sendable.ids.append(id);
    return sendable;
}

// Undoes a claim by deleting both the invoice rows and the sending's record, so the invoices can
// be claimed again. RG stays untouched, and so do the files on the disk.
void RemotePrintExchange::release(Connection& connection, const QString& stamp) {
    TransactionScope transaction(connection);
    connection.Execute(QStringLiteral("DELETE FROM FerndruckRechnung WHERE Stempel = ") +
                       Globales::SQLString(stamp));
    connection.Execute(QStringLiteral("DELETE FROM Ferndrucksendung WHERE Stempel = ") +
                       Globales::SQLString(stamp));
    transaction.commit();
}

// Closes a sending: its invoices are flagged as issued and their claim rows deleted, while its
// record stays with Abgeschlossen set. As all of it is one transaction, a failure leaves the
// sending open, and the next run can complete it again.
QList<qint64> RemotePrintExchange::complete(Connection& connection, const QString& stamp) {
    TransactionScope transaction(connection);
    // Read before the delete below, since the claim rows are the only list of the invoices that
    // belong to this stamp.
    const QList<qint64> ids =
        idsOf(connection, QStringLiteral("SELECT RGID FROM FerndruckRechnung WHERE Stempel = ") +
                              Globales::SQLString(stamp) + QStringLiteral(" ORDER BY RGID"));
    for (qsizetype at = 0; at < ids.size(); at += kMarkedPerStatement)
        connection.Execute(QStringLiteral("UPDATE RG SET RGAusgegeben = True, RGDruckdatum = Now(), "
                                          "RGLetztesDruckformat = 1 WHERE ID IN ") +
                           sentIdList(ids.mid(at, kMarkedPerStatement)));
    connection.Execute(QStringLiteral("DELETE FROM FerndruckRechnung WHERE Stempel = ") +
                       Globales::SQLString(stamp));
    connection.Execute(QStringLiteral("UPDATE Ferndrucksendung SET Abgeschlossen = True WHERE Stempel = ") +
                       Globales::SQLString(stamp));
    transaction.commit();
    return ids;
}

// Tells the user about a failure itself and returns false; what becomes of the claim is up to the
// caller.
bool RemotePrintExchange::upload(const FtpClient::Settings& server, const QString& archive) {
    FtpClient ftp(server);
    ftp.onReply = [this](const QString& line) { tell(QStringLiteral("Server: ") + line); };
    if (!ftp.connect()) {
        tell(QStringLiteral("Server: ") + ftp.lastError());
        informExchange(
            QString::fromUtf8("Es konnte keine FTP-Serververbindung hergestellt werden. Überprüfen "
                              "Sie Ihre Internetverbindung!"));
        return false;
    }
    const QString name = QFileInfo(archive).fileName();
    // The archive is stored in the root folder under its bare file name, which is where and how
    // takeUpOpenSendings looks for it in the server's listing.
    if (!ftp.changeFolder(QStringLiteral("/")) || !ftp.upload(archive, name)) {
        // Kept before the connection is closed, so the message names the failed transfer whatever
        // disconnect does to the last error.
        const QString why = ftp.lastError();
        ftp.disconnect();
        clsErrHandler::Report(
            AppError(75,
                     QString::fromUtf8("Die Datei '%1' konnte nicht an den Server übertragen werden: %2")
                         .arg(name, why),
                     QStringLiteral("FerndruckSenden")));
        return false;
    }
    tell(QStringLiteral("Transfer abgeschlossen: ") + name + QStringLiteral(" -> /") + name);
    ftp.disconnect();
    return true;
}

// Settles this workstation's open sendings, oldest record first. Without an archive on the disk
// the claim is released; with the archive on the server the sending is completed; otherwise the
// user decides. False means that no new sending may start, though those settled before it stay
// settled.
bool RemotePrintExchange::takeUpOpenSendings(Connection& connection, const FtpClient::Settings& server) {
    struct Open {
        QString stamp;
        QDateTime zeitpunkt;
        int anzahl = 0;
    };
    // Gathered in full first, because the loop below changes or deletes rows of the very table
    // this query reads.
    QList<Open> open;
    for (RecordsetPtr rows = connection.OpenForwardOnly(
             QStringLiteral(
                 "SELECT Stempel, Zeitpunkt, Anzahl FROM Ferndrucksendung WHERE Abgeschlossen = False "
                 "AND Arbeitsplatz = ") +
             Globales::SQLString(thisWorkstation()) + QStringLiteral(" ORDER BY ID"));
         !rows->Eof(); rows->MoveNext())
        open.append({rows->Value(0).toString(), rows->Value(1).toDateTime(), rows->Value(2).toInt()});
    // Fetched at the first sending that still has its archive and then used for all the others, so
    // a run without such a sending needs no connection here.
    std::optional<QStringList> onServer;
    for (const Open& sending : open) {
        const QString archive = Globales::AppFile(RemotePrintNames::ArchiveFile(sending.stamp));
        if (!QFileInfo::exists(archive)) {
            release(connection, sending.stamp); // stopped before its archive was made
            continue;
        }
        const QString name = QFileInfo(archive).fileName();
        if (!onServer) {
            FtpClient ftp(server);
            // Without the listing, a sending that arrived cannot be told from one that never did,
            // so nothing is decided and the sending stays open.
            if (!ftp.connect() || !ftp.changeFolder(QStringLiteral("/")) || !(onServer = ftp.list())) {
                informExchange(
                    QString::fromUtf8("Die frühere Sendung '%1' ist nicht abgeschlossen, und der Server "
                                      "ist nicht erreichbar (%2). Es wurden keine Daten übertragen.")
                        .arg(QDir::toNativeSeparators(archive), ftp.lastError()));
                return false;
            }
        }
        // The upload had worked and only the database step was still to come, so it is made up for
        // here without asking.
        if (onServer->contains(name)) {
            complete(connection, sending.stamp);
            tell(QString::fromUtf8("Frühere Sendung abgeschlossen: ") + name);
            continue;
        }
        const int answer = Globales::ShowGermanMessage(
            QString::fromUtf8(
                "Die Sendung '%1' vom %2 mit %3 Rechnungen wurde nicht abgeschlossen und liegt nicht "
                "(mehr) auf dem Server. Hat der Druckdienst sie schon abgeholt, würden die Rechnungen "
                "ein zweites Mal gedruckt.\r\n\r\nJa: die Sendung jetzt übertragen.\r\nNein: die "
                "Sendung als übertragen abschließen.\r\nAbbrechen: später entscheiden.")
                .arg(QDir::toNativeSeparators(archive),
                     Globales::Format(sending.zeitpunkt, QStringLiteral("dd.MM.yyyy hh:mm")))
                .arg(sending.anzahl),
            MsgStyle::YesNoCancel | MsgStyle::Question, kExchangeTitle);
        // Yes uploads the archive again and No takes it as already sent; both go on to complete
        // below. Any other answer leaves the sending open, so the question returns with the next
        // sending.
        if (answer == MsgResult::Yes) {
            if (!upload(server, archive))
                return false;
        } else if (answer != MsgResult::No) {
            return false;
        }
        complete(connection, sending.stamp);
    }
    return true;
}

// Works through the archives the server lists at the start; later arrivals wait for the next call.
// A missing account or a failed first connection is only logged and still returns true, while a
// failure after that returns false. An archive whose print fails or is declined stays on the
// server, and the loop goes on to the next.
bool RemotePrintExchange::FerndruckServerPruefen(bool& design) {
    const FtpClient::Settings server = usableAccount(true);
    if (server.server.isEmpty() || server.user.isEmpty()) {
        tell(QString::fromUtf8("Kein Server für die Datenfernübertragung eingetragen."));
        return true;
    }
    FtpClient ftp(server);
    ftp.onReply = [this](const QString& line) { tell(QStringLiteral("Server: ") + line); };
    if (!ftp.connect()) {
        tell(QStringLiteral("Server: ") + ftp.lastError());
        return true;
    }
    // Shows the client's last error before disconnecting and returns false, so each failing step
    // can leave the method in one statement.
    const auto failed = [&ftp] {
        informExchange(ftp.lastError());
        ftp.disconnect();
        return false;
    };
    const std::optional<QStringList> names = ftp.list();
    if (!names)
        return failed();
    for (const QString& name : *names) {
        // Other files on the server are passed over without a word; a name that looks like a
        // sending but yields no stamp is logged below.
        if (!name.startsWith(QLatin1String("rgdaten"), Qt::CaseInsensitive) ||
            !name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
            continue;
        if (!RemotePrintNames::StampOfArchive(name)) {
            tell(QString::fromUtf8("Übergangen (kein Name einer Sendung): ") + name);
            continue;
        }
        // The connection is closed after each download, so the next archive may have to log in
        // again first.
        if (!ftp.isConnected() && !ftp.connect())
            return failed();
        QTemporaryDir work; // private to this user, removed with the files in it
        if (!work.isValid()) {
            informExchange(QStringLiteral("Es kann kein temporärer Ordner angelegt werden: ") +
                           work.errorString());
            ftp.disconnect();
            return false;
        }
        const QString local = work.filePath(name);
        if (!ftp.download(name, local))
            return failed();
        tell(QStringLiteral("Transfer abgeschlossen: ") + name + QStringLiteral(" -> ") +
             QDir::toNativeSeparators(local));
        // The question, the print and its preview may keep the user for
        // minutes; a control connection left idle that long no longer
        // answers, and the archive would stay on the server to be printed
        // again. The delete and the next download log in afresh.
        ftp.disconnect();
        const bool done = FerndruckDateiDrucken(local, design);
        // In design mode nothing is deleted and the loop ends after this archive, so the same
        // sending can still be fetched for printing. The flag is passed by reference, so its value
        // after the call is what counts.
        if (done && !design) {
            if (!ftp.isConnected() && !ftp.connect())
                return failed();
            if (!ftp.remove(name))
                return failed();
            tell(QString::fromUtf8("Gelöscht: ") + name);
        }
        if (design)
            break;
    }
    ftp.disconnect();
    return true;
}

// Counts the invoices and adds up their gross amounts for the question before the print. An
// invoice is counted when its ID differs from the row before, so its lines have to follow one
// another. Rows with the IDs 7, 7 and 9 and the amounts 120, 120 and 50 give two invoices and 170,
// not 290.
RemotePrintExchange::Received RemotePrintExchange::ReadReceived(const QString& dataPath) {
    Received received;
    // The question needs two of the hundred columns of each line.
    received.rows = std::make_unique<RowsetFileRecordset>(
        dataPath, QStringList{QStringLiteral("RG.ID"), QStringLiteral("RGBruttoEUR")});
    RowsetFileRecordset& rows = *received.rows;
    const int id = rows.FieldIndex(QStringLiteral("RG.ID"));
    const int gross = rows.FieldIndex(QStringLiteral("RGBruttoEUR"));
    QVariant previous;
    for (; !rows.Eof(); rows.MoveNext()) {
        const QVariant invoice = rows.Value(id);
        // The test for zero takes in the first row, which has no earlier ID to compare with.
        if (received.invoices == 0 || invoice != previous) {
            ++received.invoices;
            received.total += Cents::fromValueOrZero(rows.Value(gross));
        }
        previous = invoice;
    }
    // Only two columns were loaded for the count, but the same recordset goes on to the print,
    // which needs the others as well.
    rows.ReadAllColumns();
    return received;
}

// True means the archive is dealt with and the caller may delete it from the server; that includes
// one that lacks an expected file. False keeps it there for another attempt, as after a No to the
// question, a failed unpacking or a print that ended with an error.
bool RemotePrintExchange::FerndruckDateiDrucken(const QString& archivePath, bool& design) {
    const QString name = QFileInfo(archivePath).fileName();
    const std::optional<QString> stamp = RemotePrintNames::StampOfArchive(name);
    if (!stamp) {
        tell(QString::fromUtf8("Übergangen (kein Name einer Sendung): ") + name);
        return false;
    }
    const QString folder = QFileInfo(archivePath).absolutePath();
    // The names expected inside follow from the archive's own stamp, so an archive renamed to
    // another stamp counts as lacking its files.
    const QString dataName = RemotePrintNames::DataFile(*stamp);
    const QString firmName = RemotePrintNames::FirmFile(*stamp);
    // Files of an earlier attempt at the same archive give way to this one.
    QFile::remove(QDir(folder).filePath(dataName));
    // Unpack only creates new files, so one left from an earlier attempt would make it fail.
    QFile::remove(QDir(folder).filePath(firmName));
    const RemotePrintArchive::Result unpacked =
        RemotePrintArchive::Unpack(archivePath, {dataName, firmName}, folder, ArchivePassword());
    if (unpacked.code != 0) {
        tell(QStringLiteral("Entpacken fehlgeschlagen: ") + unpacked.detail);
        clsErrHandler::Report(
            AppError(unpacked.code, unpacked.detail, clsErrHandler::ArchiveSource(kExchangeArchiveTask)));
        return false;
    }
    if (!unpacked.missing.isEmpty()) {
        // Kept aside for a look by hand; the server is rid of it.
        QDir().mkpath(QuarantineFolder());
        const QString kept = QDir(QuarantineFolder()).filePath(name);
        QFile::remove(kept);
        QFile::copy(archivePath, kept);
        tell(QStringLiteral("In Quarantäne: ") + QDir::toNativeSeparators(kept));
        // If both files are missing, the message names only the data file.
        const bool dataMissing = unpacked.missing.contains(dataName);
        informExchange((dataMissing ? QStringLiteral("Daten-Datei ") : QStringLiteral("Firmenstamm-Datei ")) +
                       QDir::toNativeSeparators(QDir(folder).filePath(dataMissing ? dataName : firmName)) +
                       QString::fromUtf8(" nicht vorhanden! Bitte überprüfen Sie die ZIP-Datei!"));
        return true;
    }
    try {
        const Received received = ReadReceived(QDir(folder).filePath(dataName));
        RowsetFileRecordset& invoices = *received.rows;
        RowsetFileRecordset firm(QDir(folder).filePath(firmName));
        // A firm file without rows or without this column gives an empty name in the question and
        // does not stop the print.
        const QString head = firm.Eof() || firm.FieldIndex(QStringLiteral("Firmenkopf1")) < 0
                                 ? QString()
                                 : firm.Value(QStringLiteral("Firmenkopf1")).toString();
        const QString question = QStringLiteral("Es sollen ") + QString::number(received.invoices) +
                                 QString::fromUtf8(" Rechnungen für '") + head +
                                 QStringLiteral("' gedruckt werden. Gesamtbetrag EUR ") +
                                 Globales::Format(received.total.toDouble(), kExchangeAmounts) +
                                 QStringLiteral(". OK?");
        if (Globales::AskYesNoGerman(question) != MsgResult::Yes)
            return false;
        clsLLVariablen items;
        AddPrintSwitches(items);
        qint32 result = 0;
        // A print callback takes the place of the report front end and gets the same two
        // recordsets, the design flag and the switches.
        if (print) {
            result = print(invoices, firm, design, items);
        } else {
            clsLLDesign job;
            bool preview = true;
            result = job.DruckRechnungFTP(invoices, firm, design, preview, &items);
        }
        if (result != 0) {
            // The print told the user why already.
            tell(QStringLiteral("Druck nicht abgeschlossen (%1): ").arg(result) + name);
            return false;
        }
        return true;
    } catch (const AppError& error) {
        // Reading the files or printing them can throw; the error is shown and the archive kept,
        // so the sending can be tried again.
        clsErrHandler::Report(error);
        return false;
    }
}
