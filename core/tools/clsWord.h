#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

class DocxDocument;

// Letters and documents from word-processor templates (.docx/.dotx): the
// caller collects one text per bookmark name, then Briefschreibung fills a
// copy of the template, writes it and opens or prints it with the desktop's
// program. A template named with the old ".dot"/".doc" extension is found
// under ".docx" or ".dotx" beside it.
class clsWord {
public:
    clsWord();

    // The collected names, each followed by CR LF.
    QString Feldliste() const;
    // Writes the names to "Feldliste.txt" in the program folder (one per
    // line, replaced each time) and returns its path.
    QString FeldlisteToFile() const;

    // Fills the template and writes the document (to Dateiname when
    // Speichern is set, else to a file in the temporary folder); then prints
    // it (print or Drucken, copies times) or opens it; a document no program
    // here can open is said, naming where it lies. False after the error was
    // reported.
    bool Briefschreibung(bool print = false, int copies = 1, bool collate = true);

    // Stores the text under the first 40 characters of the name; a later
    // text replaces an earlier one. Null stores an empty text for a new name
    // and keeps an earlier text.
    void AddText(const QString& name, const QVariant& content);

    QString Template() const { return template_; }
    void SetTemplate(const QString& path) { template_ = path; }
    QString Dateiname() const { return dateiname_; }
    // The file name part is cleaned of characters no file name may hold;
    // ".doc" becomes ".docx".
    void SetDateiname(const QString& path);
    void SetSpeichern(bool save) { speichern_ = save; }
    // Bookmarks of unused list slots ("Fang02_", ...): a paragraph or table
    // row that holds only such bookmarks is left out of the document, with
    // the text around them.
    void SetUnusedPrefixes(const QStringList& prefixes) { unusedPrefixes_ = prefixes; }
    void SetDrucken(bool print) { drucken_ = print; }

    // Writes one bookmark: the two findings header and footer names take
    // RTF (plain text there keeps the template's format), every other name
    // plain text. False when the bookmark could not be
    // written.
    static bool UpdateBookmark(DocxDocument& document, const QString& name, const QString& text);

    // The template file that is read: the path itself, or its .docx/.dotx
    // sibling when the path names an old .dot/.doc that does not exist.
    static QString ResolveTemplate(const QString& path);

    // The document written by the last Briefschreibung.
    QString WrittenFile() const { return written_; }

private:
    QString textFor(const QString& bookmark) const;

    QString template_;
    QString dateiname_;
    bool speichern_ = false;
    bool drucken_ = false;
    QList<std::pair<QString, QString>> texts_;
    QStringList unusedPrefixes_;
    QString written_;
};
