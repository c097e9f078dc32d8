/*
 * Fills a .docx template from the texts collected by AddText and passes the result to the desktop.
 * Briefschreibung does the work in a fixed order: load the template, drop blocks of unused list
 * slots, fill the bookmarks that are left, save, then print or open. An error on the way is
 * reported and ends the run with false. The collected texts stay in the object, so a further run
 * starts with them.
 */
#include "core/tools/clsWord.h"

#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/tools/DocxDocument.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/FileNames.h"
#include "core/util/RtfConverter.h"
#include "core/util/TextHelpers.h"
#include "core/util/clsMousepointer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Word allows at most 40 characters in a bookmark name, so longer field names are cut to what a
// template can hold.
constexpr int kNameLength = 40;
constexpr int kDocumentError = 75; // path/file access error
const QString kWordSource = QStringLiteral("clsWord");

bool isRtfBookmark(const QString& name) {
    return name.compare(QLatin1String("Firmenstamm_Befundkopf"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("Firmenstamm_Befundfuss"), Qt::CaseInsensitive) == 0;
}

// Formatted text goes in as its runs; plain text there keeps the
// template's format, as in every other bookmark.
bool writesRtf(const QString& name, const QString& text) {
    return isRtfBookmark(name) && RtfConverter::isRtf(text);
}

// A print the office suite did not take: the caller must not go on as if
// the paper were out (a batch would move the due dates of reports nobody
// got), so it is said and the document counts as not made.
bool printed(const QString& document) {
    int exitCode = 0;
    // With -p soffice prints to the default printer, and --headless keeps its windows away. A
    // program that starts but ends with an exit code other than 0 is reported just like one that
    // does not start.
    if (Interaction::current().startProgram(QStringLiteral("soffice"),
                                            {QStringLiteral("--headless"), QStringLiteral("-p"), document}, true,
                                            &exitCode) &&
        exitCode == 0)
        return true;
    const LangText text{"Das Dokument '%1' wurde gespeichert, aber nicht gedruckt: Das Druckprogramm 'soffice' "
                        "(LibreOffice) ließ sich nicht starten oder meldete einen Fehler.",
                        "Il documento '%1' è stato salvato ma non stampato: il programma di stampa "
                        "'soffice' (LibreOffice) non si è avviato o ha segnalato un errore."};
    clsErrHandler::Report(AppError(kDocumentError, text.text().arg(document), kWordSource));
    return false;
}

QString timeStamp() {
    return Clock::now().toString(QStringLiteral("yyyyMMdd hhmm"));
}

} // namespace

clsWord::clsWord()
    : template_(Globales::AppPath() + QStringLiteral("/Brief.docx")),
      dateiname_(Globales::AppPath() + QStringLiteral("/Dokument ") + timeStamp() + QStringLiteral(".docx")) {
}

QString clsWord::Feldliste() const {
    QString list;
    for (const auto& [name, text] : texts_)
        list += name + QStringLiteral("\r\n");
    return list;
}

QString clsWord::FeldlisteToFile() const {
    const QString path = Globales::AppPath() + QStringLiteral("/Feldliste.txt");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QByteArray bytes;
        // The list is written in Windows-1252, one byte per character, and not in UTF-8.
        for (const QChar c : Feldliste())
            bytes.append(char(Globales::Windows1252Code(c)));
        file.write(bytes);
    }
    return path;
}

void clsWord::AddText(const QString& name, const QVariant& content) {
    // Names are compared after the cut, so two names that differ only from character 41 on share
    // one entry, and the later text wins.
    const QString key = name.left(kNameLength);
    for (auto& [existing, text] : texts_) {
        if (existing == key) {
            if (!content.isNull())
                text = content.toString();
            return;
        }
    }
    texts_.append({key, content.isNull() ? QString() : content.toString()});
}

void clsWord::SetDateiname(const QString& path) {
    const QFileInfo info(path);
    // Only the last part of the path is cleaned, because cleaning the whole would also hit the
    // separators. "Brief.doc" without a folder ends up as "Brief.docx" in the program folder.
    QString name = Globales::CleanFileName(info.fileName());
    if (name.endsWith(QLatin1String(".doc"), Qt::CaseInsensitive))
        name += QLatin1Char('x');
    const QString folder = path.contains(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))
                               ? info.path()
                               : Globales::AppPath();
    dateiname_ = folder + QLatin1Char('/') + name;
}

QString clsWord::ResolveTemplate(const QString& path) {
    if (QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("dot") || suffix == QLatin1String("doc")) {
        // completeBaseName drops only the last extension: "Brief.alt.dot" is looked for as
        // "Brief.alt.docx" and then "Brief.alt.dotx". When neither exists, the path goes back
        // unchanged.
        const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
        const QStringList candidates = {stem + QStringLiteral(".docx"), stem + QStringLiteral(".dotx")};
        for (const QString& candidate : candidates) {
            if (QFileInfo::exists(candidate))
                return candidate;
        }
    }
    return path;
}

// Case does not matter here, and the first match in the order of the AddText calls wins. A name
// nobody supplied gives an empty text, the same as one stored empty.
QString clsWord::textFor(const QString& bookmark) const {
    for (const auto& [name, text] : texts_) {
        if (name.compare(bookmark, Qt::CaseInsensitive) == 0)
            return text;
    }
    return {};
}

bool clsWord::UpdateBookmark(DocxDocument& document, const QString& name, const QString& text) {
    QString ignored;
    return writesRtf(name, text) ? document.setBookmarkRtf(name, text, &ignored)
                               : document.setBookmarkText(name, text, &ignored);
}

bool clsWord::Briefschreibung(bool print, int copies, bool collate) {
    Q_UNUSED(collate); // the desktop's print command collates on its own
    clsMousepointer pointer;
    pointer.Hourglass();
    DocxDocument document;
    QString error;
    if (!document.load(ResolveTemplate(template_), &error)) {
        clsErrHandler::Report(AppError(kDocumentError, error, kWordSource));
        return false;
    }
    // This has to happen before the bookmarks are listed below, so that the names of removed
    // blocks are no longer there to be filled. The prefix "Fang02_" also matches a bookmark
    // "fang02_Art", as case is ignored.
    if (!unusedPrefixes_.isEmpty())
        document.removeBlocksOf([this](const QString& bookmark) {
            for (const QString& prefix : std::as_const(unusedPrefixes_))
                if (bookmark.startsWith(prefix, Qt::CaseInsensitive))
                    return true;
            return false;
        });
    // The template decides what is written: a collected text without a bookmark of its name is
    // left out, and a bookmark without a text gets a single blank. Doubled apostrophes become
    // single ones, "d''Este" turning into "d'Este".
    for (const QString& bookmark : document.bookmarkNames()) {
        QString text = textFor(bookmark);
        text = text.isEmpty() ? QStringLiteral(" ") : text.replace(QStringLiteral("''"), QStringLiteral("'"));
        if (writesRtf(bookmark, text) ? !document.setBookmarkRtf(bookmark, text, &error)
                                    : !document.setBookmarkText(bookmark, text, &error)) {
            clsErrHandler::Report(AppError(kDocumentError, error, kWordSource));
            return false;
        }
    }
    QString target = dateiname_;
    // Without Speichern only the file name of Dateiname is used and its folder is replaced by one
    // below the temporary folder. dateiname_ itself stays unchanged, so WrittenFile is the way to
    // learn the real place.
    if (!speichern_) {
        const QString folder = QDir::tempPath() + QStringLiteral("/Ruvol7100");
        QDir().mkpath(folder);
        target = folder + QLatin1Char('/') + QFileInfo(dateiname_).fileName();
    }
    if (!document.save(target, &error)) {
        clsErrHandler::Report(AppError(kDocumentError, error, kWordSource));
        return false;
    }
    // Set as soon as the file is saved, so WrittenFile also names a document whose printing fails
    // below. A run that fails earlier keeps the previous value.
    written_ = target;
    pointer.Normal();
    if (drucken_ || print) {
        // Each copy is a print run of its own, and a count of 0 or less still prints one. The
        // first failure ends the loop, so with three copies the first may already be out when
        // false is returned.
        for (int i = 0; i < qMax(1, copies); ++i) {
            if (!printed(target))
                return false;
        }
    } else if (!Interaction::current().openDocument(target)) {
        // Unlike a failed print this does not make the run fail: the document exists, and the
        // message tells the user where to find it.
        const LangText text{
            "Das Dokument wurde unter '%1' gespeichert, ließ sich aber nicht öffnen: Auf diesem "
            "Rechner ist kein Programm für Word-Dokumente (.docx) eingerichtet.",
            "Il documento è stato salvato in '%1' ma non è stato possibile aprirlo: su questo "
            "computer non è configurato alcun programma per i documenti Word (.docx)."};
        Globales::ShowMessage(text.text().arg(QDir::toNativeSeparators(target)), MsgStyle::Exclamation,
                              QStringLiteral("Ruvol 7100"));
    }
    return true;
}
