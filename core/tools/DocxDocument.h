#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

// A word-processor document (.docx or .dotx) held in memory: the entries of
// its zip package in their order. Bookmarks of the main document part are
// filled with plain text or with formatted runs made from RTF; the result is
// written to a new .docx through a temporary file, so a failure never leaves
// a half-written document behind.
class DocxDocument {
public:
    DocxDocument() = default;
    // The parsed tree is shared by a QDomDocument copy: no copies.
    DocxDocument(const DocxDocument&) = delete;
    DocxDocument& operator=(const DocxDocument&) = delete;

    // Reads the package; false with a message in *error when the file cannot
    // be read or is no word-processor document.
    bool load(const QString& path, QString* error);

    // The bookmark names of the main document part in document order
    // (Word's hidden ones, starting with "_", included).
    QStringList bookmarkNames() const;

    // Replaces the content of the bookmark by the text (line breaks as
    // breaks, tabs as tabs) and keeps the bookmark around the new text. The
    // run format of the first replaced run is kept. False with a message when
    // the bookmark is unknown or has no end.
    bool setBookmarkText(const QString& name, const QString& text, QString* error);
    // The same with the formatted runs of an RTF text (paragraphs become
    // line breaks).
    bool setBookmarkRtf(const QString& name, const QString& rtf, QString* error);

    // Removes every table row and every paragraph of the main part that
    // holds bookmarks, each starting and ending inside it, and only
    // bookmarks whose names `unused` accepts (with the text around them: a
    // list line of an unused slot goes as a whole). A table that would lose
    // its last row keeps it, and so does a cell its last paragraph. Returns
    // how many rows and paragraphs went.
    int removeBlocksOf(const std::function<bool(const QString& bookmark)>& unused);

    // Writes the package as a .docx (a template's content type becomes that
    // of a document). False with a message (the cause in the firm's
    // language) when the file cannot be written; an existing file of that
    // name is then left as it was.
    bool save(const QString& path, QString* error) const;

    // The XML of the main document part.
    QByteArray documentXml() const { return entry(kDocumentPart); }
    QByteArray entry(const QString& name) const;

    static const QString kDocumentPart;

    // A run of text with its format (defined with the filling code).
    struct RunSpec;

private:
    bool fillBookmark(const QString& name, const QList<RunSpec>& runs, QString* error);
    // The main part parsed once: bookmarks are filled in the tree, which is
    // written back into the package only when the part is read or saved.
    QDomDocument* parsedDocument() const;
    void writeBack() const;
    // The package as the bytes of a .docx file; nullopt when it cannot be made.
    std::optional<QByteArray> packed() const;

    mutable QList<std::pair<QString, QByteArray>> entries_;
    mutable QDomDocument parsed_;
    mutable bool isParsed_ = false;
    mutable bool changed_ = false;
};
