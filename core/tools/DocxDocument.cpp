/*
 * Opens the zip package of a Word document, changes its main part as a DOM tree and packs it
 * again. load() must come first: it puts the package's entries into entries_ and proves that the
 * main part parses. fillBookmark() and removeBlocksOf() then work on the tree in parsed_ and set
 * changed_; while that flag stands, the bytes in entries_ are older than the tree. writeBack()
 * evens the two out, so entry() calls it for the main part and save() before packing. A change of
 * the tree that does not set changed_ is lost on saving.
 */
#include "core/tools/DocxDocument.h"

#include "core/base/LangText.h"
#include "core/tools/BoundedZipEntry.h"
#include "core/util/BoundedXml.h"
#include "core/util/FilePlacement.h"
#include "core/util/RtfConverter.h"
#include "core/util/XmlText.h"

#include <QColor>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>
#include <zip.h>

// The key under which entry() and writeBack() look for the part that is parsed into the tree;
// compared exactly, case included.
const QString DocxDocument::kDocumentPart = QStringLiteral("word/document.xml");

namespace {

// Elements are found and made under this namespace. The prefix "w:" alone would not make a match
// in elementsByTagNameNS().
const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kXmlNamespace = QStringLiteral("http://www.w3.org/XML/1998/namespace");
// packed() replaces the first by the second in the list of content types; a package that is a
// document already has no match and keeps its bytes.
const QByteArray kTemplateType = "wordprocessingml.template.main+xml";
const QByteArray kDocumentType = "wordprocessingml.document.main+xml";

QString notADocument(const QString& path) {
    return QStringLiteral("Die Vorlage '%1' ist kein gültiges Word-Dokument (.docx/.dotx).").arg(path);
}

// Word nests a paragraph in a table cell some ten levels deep, and tables in
// tables a few levels more each. The tree of a document far deeper than that
// takes minutes to build and overflows the stack when it is freed.
constexpr int kMostDocumentLevels = 512;

} // namespace

// One run of text with its own format; an unformatted run keeps the format of
// the text it replaces.
struct DocxDocument::RunSpec {
    QString text;
    // Stands for a paragraph boundary of the RTF text, since all runs of a filling land in one
    // parent element.
    bool lineBreakBefore = false;
    // When false, the format fields below are ignored and runOf() uses the format of the replaced
    // text.
    bool formatted = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString color; // RRGGBB, empty for automatic
    QString fontName;
    // Word counts font sizes in half points: 10.5 pt is 21. Zero leaves the size out, so the
    // style's size applies.
    int halfPoints = 0;
};

namespace {

using RunSpec = DocxDocument::RunSpec;

// The prefix is fixed because parseDocument() and rootStartTag() search the XML text for "<w:",
// and serialized() drops repeated declarations of just this prefix.
QDomElement wordElement(QDomDocument& doc, const QString& localName) {
    return doc.createElementNS(kW, QStringLiteral("w:") + localName);
}

void setWordAttribute(QDomElement& element, const QString& localName, const QString& value) {
    element.setAttributeNS(kW, QStringLiteral("w:") + localName, value);
}

// Writes only what the spec states; a property left out falls back to the styles of the document.
// A spec with nothing set still gives an empty rPr.
QDomElement runPropertiesOf(QDomDocument& doc, const RunSpec& spec) {
    QDomElement rPr = wordElement(doc, QStringLiteral("rPr"));
    if (!spec.fontName.isEmpty()) {
        QDomElement fonts = wordElement(doc, QStringLiteral("rFonts"));
        setWordAttribute(fonts, QStringLiteral("ascii"), spec.fontName);
        setWordAttribute(fonts, QStringLiteral("hAnsi"), spec.fontName);
        rPr.appendChild(fonts);
    }
    if (spec.bold)
        rPr.appendChild(wordElement(doc, QStringLiteral("b")));
    if (spec.italic)
        rPr.appendChild(wordElement(doc, QStringLiteral("i")));
    if (spec.underline) {
        QDomElement u = wordElement(doc, QStringLiteral("u"));
        setWordAttribute(u, QStringLiteral("val"), QStringLiteral("single"));
        rPr.appendChild(u);
    }
    if (!spec.color.isEmpty()) {
        QDomElement color = wordElement(doc, QStringLiteral("color"));
        setWordAttribute(color, QStringLiteral("val"), spec.color);
        rPr.appendChild(color);
    }
    if (spec.halfPoints > 0) {
        QDomElement size = wordElement(doc, QStringLiteral("sz"));
        setWordAttribute(size, QStringLiteral("val"), QString::number(spec.halfPoints));
        rPr.appendChild(size);
    }
    return rPr;
}

// Builds one run from a spec, turning line feeds into br and tabs into tab elements between the
// pieces of text. "a<tab>b<line feed>c" becomes t "a", tab, t "b", br, t "c". Empty pieces get no
// t element, so two line feeds in a row are simply two br.
QDomElement runOf(QDomDocument& doc, const RunSpec& spec, const QDomElement& keptFormat) {
    QDomElement run = wordElement(doc, QStringLiteral("r"));
    // The kept format is cloned for each run, because a DOM node has one parent: appending the
    // same node again would move it out of the run before.
    if (spec.formatted)
        run.appendChild(runPropertiesOf(doc, spec));
    else if (!keptFormat.isNull())
        run.appendChild(keptFormat.cloneNode(true));
    // The break follows the format, as Word expects rPr to be the first child of a run.
    if (spec.lineBreakBefore)
        run.appendChild(wordElement(doc, QStringLiteral("br")));
    const QStringList lines = XmlText::Writable(spec.text).split(QLatin1Char('\n'));
    for (qsizetype l = 0; l < lines.size(); ++l) {
        if (l > 0)
            run.appendChild(wordElement(doc, QStringLiteral("br")));
        const QStringList parts = lines[l].split(QLatin1Char('\t'));
        for (qsizetype p = 0; p < parts.size(); ++p) {
            if (p > 0)
                run.appendChild(wordElement(doc, QStringLiteral("tab")));
            if (parts[p].isEmpty())
                continue;
            QDomElement t = wordElement(doc, QStringLiteral("t"));
            // Without this attribute Word drops blanks at the start and end of the text, and words
            // of neighbouring runs would join.
            t.setAttributeNS(kXmlNamespace, QStringLiteral("xml:space"), QStringLiteral("preserve"));
            t.appendChild(doc.createTextNode(parts[p]));
            run.appendChild(t);
        }
    }
    return run;
}

// The whole text is one run with formatted left false, so it takes over the look of what stood in
// the bookmark.
QList<RunSpec> plainRuns(const QString& text) {
    QString normalized = text;
    // The pair has to go first: replacing a lone carriage return before it would make two breaks
    // out of one line end.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    RunSpec spec;
    spec.text = normalized;
    return {spec};
}

// Lets Qt lay the RTF out as blocks and fragments and makes one run of each fragment. Every block
// but the first owes a line break, which its first fragment carries. Paragraphs "A", an empty one
// and "B" give the run "A", an empty run with a break and "B" with a break, so the blank line
// survives.
QList<RunSpec> rtfRuns(const QString& rtf) {
    QTextDocument document;
    RtfConverter::fromRtf(rtf, document);
    QList<RunSpec> runs;
    bool firstBlock = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        bool breakPending = !firstBlock;
        firstBlock = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            RunSpec spec;
            spec.formatted = true;
            spec.text = fragment.text();
            spec.lineBreakBefore = breakPending;
            breakPending = false;
            spec.bold = format.fontWeight() >= QFont::Bold;
            spec.italic = format.fontItalic();
            spec.underline = format.fontUnderline();
            // Without a brush the colour stays empty, which means automatic. Red is named
            // "#ff0000" by Qt and stored as "FF0000", without the sign.
            if (format.foreground().style() != Qt::NoBrush)
                spec.color = format.foreground().color().name().mid(1).toUpper();
            const QStringList families = format.fontFamilies().toStringList();
            if (!families.isEmpty())
                spec.fontName = families.first();
            if (format.fontPointSize() > 0)
                spec.halfPoints = qRound(format.fontPointSize() * 2);
            runs.append(spec);
        }
        // Still pending here means that the block had no fragment to carry the break.
        if (breakPending) {
            RunSpec empty;
            empty.formatted = true;
            empty.lineBreakBefore = true;
            runs.append(empty);
        }
    }
    return runs;
}

// Returns the first match in document order, or a null element. The comparison ignores case, so a
// caller may write a bookmark's name in either case.
QDomElement findBookmark(QDomDocument& doc, const QString& tag, const QString& attribute,
                         const QString& value) {
    const QDomNodeList nodes = doc.elementsByTagNameNS(kW, tag);
    for (int i = 0; i < nodes.count(); ++i) {
        const QDomElement element = nodes.at(i).toElement();
        if (element.attributeNS(kW, attribute).compare(value, Qt::CaseInsensitive) == 0)
            return element;
    }
    return {};
}

// The paragraph (or other child of the body) that holds the node.
QDomNode blockOf(QDomNode node) {
    while (!node.parentNode().isNull() && node.parentNode().localName() != QLatin1String("body"))
        node = node.parentNode();
    return node;
}

// Removes the siblings after `from` up to, but not including, `to`; with a null `to` all that
// follow go. On the way it notes the first run format it meets, either of a run itself or of one
// nested deeper, in a hyperlink for instance. A format found by an earlier call is kept, so the
// calls have to follow the order of the document.
void removeSiblingsBetween(QDomNode from, const QDomNode& to, QDomElement& firstRunFormat) {
    QDomNode node = from.nextSibling();
    while (!node.isNull() && node != to) {
        // Fetched before the removal, since a removed node no longer has a next sibling.
        const QDomNode next = node.nextSibling();
        if (firstRunFormat.isNull()) {
            const QDomNodeList formats = node.toElement().elementsByTagNameNS(kW, QStringLiteral("rPr"));
            if (node.localName() == QLatin1String("r") && !node.firstChildElement().isNull() &&
                node.firstChildElement().localName() == QLatin1String("rPr"))
                firstRunFormat = node.firstChildElement();
            else if (formats.count() > 0)
                firstRunFormat = formats.at(0).toElement();
        }
        node.parentNode().removeChild(node);
        node = next;
    }
}

// The DOM drops text that is only white space, but a run's text of blanks is
// content. Such texts travel through the DOM as private-use characters.
constexpr char16_t kProtectedSpace = 0xE001;
// Each kind of blank has its own character, so that serialized() can put back exactly the one that
// was there.
constexpr char16_t kProtectedTab = 0xE002;
constexpr char16_t kProtectedLineFeed = 0xE003;
constexpr char16_t kProtectedReturn = 0xE004;

// Replaces the blanks in texts made of blanks only, then parses with namespaces switched on,
// without which localName() and the lookups by namespace would find nothing. Texts holding other
// characters pass unchanged, as the DOM keeps their blanks.
bool parseDocument(QDomDocument& doc, const QByteArray& xml) {
    // After the element's name a blank or ">" must follow, so that "<w:tab" or "<w:tbl" is not
    // taken for "<w:t". The closing "</w:" ensures that nothing but blanks stands in the element.
    static const QRegularExpression blankText(
        QStringLiteral("(<w:(?:t|instrText|delText)(?:\\s[^>]*)?>)([ \\t\\r\\n]+)(</w:)"));
    QString text = QString::fromUtf8(xml);
    QString protectedText;
    qsizetype done = 0;
    for (auto it = blankText.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString blanks = match.captured(2);
        blanks.replace(QLatin1Char(' '), QChar(kProtectedSpace));
        blanks.replace(QLatin1Char('\t'), QChar(kProtectedTab));
        blanks.replace(QLatin1Char('\n'), QChar(kProtectedLineFeed));
        blanks.replace(QLatin1Char('\r'), QChar(kProtectedReturn));
        protectedText += text.mid(done, match.capturedStart(2) - done) + blanks;
        done = match.capturedEnd(2);
    }
    protectedText += text.mid(done);
    return doc.setContent(protectedText, true);
}

// The start tag of the root element ("<w:document ...>"); empty when missing.
QString rootStartTag(const QString& xml) {
    const qsizetype start = xml.indexOf(QStringLiteral("<w:document"));
    const qsizetype end = start < 0 ? -1 : xml.indexOf(QLatin1Char('>'), start);
    return end < 0 ? QString() : xml.mid(start, end - start + 1);
}

// The document as XML text. The DOM moves namespace declarations to the
// elements that use them and repeats them on every element it made, but Word
// wants the root's declarations as they were (mc:Ignorable names prefixes that
// no element uses). The root's start tag is therefore taken from the original
// part, and the repeated declarations of the main namespace are dropped.
QByteArray serialized(const QDomDocument& doc, const QByteArray& original) {
    // With -1 Qt adds no white space of its own; indentation would put text between the elements.
    QString xml = doc.toString(-1);
    const QString originalRoot = rootStartTag(QString::fromUtf8(original));
    const QString writtenRoot = rootStartTag(xml);
    if (!originalRoot.isEmpty() && !writtenRoot.isEmpty()) {
        const qsizetype at = xml.indexOf(writtenRoot);
        const QString declaration = QStringLiteral(" xmlns:w=\"") + kW + QLatin1Char('"');
        // Only the text behind the root's tag is searched, so the root keeps its own declaration.
        QString rest = xml.mid(at + writtenRoot.size());
        // If the original root does not hold the declaration in this very form, the repeated ones
        // must stay, or the prefix would be undeclared in the elements below.
        if (originalRoot.contains(declaration))
            rest.remove(declaration);
        xml = xml.left(at) + originalRoot + rest;
    }
    // The prefix "xml" is bound by the XML standard itself and needs no declaration.
    xml.remove(QStringLiteral(" xmlns:xml=\"") + kXmlNamespace + QLatin1Char('"'));
    // Done on the text, not in the tree: the tree keeps its protected blanks and can be changed
    // and written again later.
    xml.replace(QChar(kProtectedSpace), QLatin1Char(' '));
    xml.replace(QChar(kProtectedTab), QLatin1Char('\t'));
    xml.replace(QChar(kProtectedLineFeed), QLatin1Char('\n'));
    xml.replace(QChar(kProtectedReturn), QLatin1Char('\r'));
    return xml.toUtf8();
}

// No part of a template comes near this, pictures included, nor does a
// whole template; a file stating more is damaged or made to exhaust the
// memory.
constexpr qint64 kMostPartBytes = 100LL * 1024 * 1024;
// Counts the unpacked bytes of all entries together. After 200 MB have been read, the next part
// may have 56 MB at most, although a single part may have 100.
constexpr qint64 kMostPackageBytes = 256LL * 1024 * 1024;

// Reads every entry of the package; empty when it was read, else why not.
QString readArchive(zip_t* archive, const QString& path, QList<std::pair<QString, QByteArray>>& entries) {
    // Keeps the entries in their order in the package, which packed() writes again.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        QByteArray data;
        const BoundedZipEntry::Result read = BoundedZipEntry::read(
            archive, zip_uint64_t(i), std::min(kMostPartBytes, kMostPackageBytes - total), data);
        if (read.outcome == BoundedZipEntry::Outcome::TooLarge)
            return LangText{
                "Die Vorlage '%1' ist beschädigt: Ihr Teil '%2' gibt eine Größe von %3 an, ein Teil "
                "einer Vorlage hat höchstens %4 (die ganze Vorlage höchstens %5).",
                "Il modello '%1' è danneggiato: la sua parte '%2' indica una dimensione di %3, una "
                "parte di un modello ha al massimo %4 (l'intero modello al massimo %5)."}
                .text()
                .arg(path, read.name, BoundedZipEntry::sizeText(read.stated),
                     BoundedZipEntry::sizeText(kMostPartBytes), BoundedZipEntry::sizeText(kMostPackageBytes));
        if (!read.ok())
            return notADocument(path);
        total += data.size();
        entries.append({read.name, data});
    }
    return {};
}

} // namespace

// Starts from an empty state, so one object can load several files in turn, and a failed load
// leaves no entries of the old or the new file behind. A package without the main part is refused
// as well, since entry() then returns empty bytes, which do not parse as XML.
bool DocxDocument::load(const QString& path, QString* error) {
    entries_.clear();
    parsed_ = QDomDocument();
    isParsed_ = false;
    changed_ = false;
    int code = 0;
    // libzip reports a missing file and a damaged one both as null; the message is chosen by
    // whether the file exists.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        *error = QFileInfo::exists(path)
                     ? notADocument(path)
                     : QStringLiteral("Die Datei '%1' konnte nicht gefunden werden!").arg(path);
        return false;
    }
    const QString unread = readArchive(archive, path, entries_);
    // The bytes are copied into entries_ by now, so the archive can go. Discarding closes it
    // without an attempt to write.
    zip_discard(archive);
    if (!unread.isEmpty()) {
        entries_.clear();
        *error = unread;
        return false;
    }
    // The depth is checked on the raw bytes, before any tree exists; the condition below parses
    // only when this check found nothing.
    const QString tooDeep = BoundedXml::DepthRefusal(entry(kDocumentPart), kMostDocumentLevels);
    if (!tooDeep.isEmpty() || !parsedDocument()) {
        entries_.clear();
        *error = tooDeep.isEmpty()
                     ? notADocument(path)
                     : QStringLiteral("Die Vorlage '%1' kann nicht gelesen werden: %2").arg(path, tooDeep);
        return false;
    }
    return true;
}

// Parses on the first call and hands out the same tree afterwards. The pointer leads to a member:
// it stays valid as long as the object, but load() replaces the tree behind it. After a failure
// isParsed_ stays false and null is returned, so callers have to check.
QDomDocument* DocxDocument::parsedDocument() const {
    if (!isParsed_) {
        parsed_ = QDomDocument();
        if (!parseDocument(parsed_, entry(kDocumentPart)))
            return nullptr;
        isParsed_ = true;
    }
    return &parsed_;
}

// Turns the tree into bytes when it has changed since the last time. The old bytes of the part
// serve once more here, as the source of the root's start tag, and the new ones carry the same
// tag, so this can be repeated after later changes.
void DocxDocument::writeBack() const {
    if (!changed_)
        return;
    changed_ = false;
    for (auto& [entryName, content] : entries_) {
        if (entryName == kDocumentPart) {
            content = serialized(parsed_, content);
            return;
        }
    }
}

// For the main part the tree is written back first, so that the caller sees the bookmarks filled
// so far. Other entries come back as loaded; an unknown name gives empty bytes.
QByteArray DocxDocument::entry(const QString& name) const {
    if (name == kDocumentPart)
        writeBack();
    for (const auto& [entryName, data] : entries_) {
        if (entryName == name)
            return data;
    }
    return {};
}

QStringList DocxDocument::bookmarkNames() const {
    QDomDocument* doc = parsedDocument();
    if (!doc)
        return {};
    QStringList names;
    const QDomNodeList starts = doc->elementsByTagNameNS(kW, QStringLiteral("bookmarkStart"));
    for (int i = 0; i < starts.count(); ++i)
        names.append(starts.at(i).toElement().attributeNS(kW, QStringLiteral("name")));
    return names;
}

bool DocxDocument::setBookmarkText(const QString& name, const QString& text, QString* error) {
    return fillBookmark(name, plainRuns(text), error);
}

bool DocxDocument::setBookmarkRtf(const QString& name, const QString& rtf, QString* error) {
    return fillBookmark(name, rtfRuns(rtf), error);
}

// Clears what stands between the bookmark's start and end and puts the runs there. Both marks stay
// in the tree, so the same bookmark can be filled again. An empty list of runs just empties it.
// Both marks are looked up before anything is removed, so a refused bookmark leaves the tree as it
// was.
bool DocxDocument::fillBookmark(const QString& name, const QList<RunSpec>& runs, QString* error) {
    QDomDocument* parsed = parsedDocument();
    if (!parsed) {
        *error = QStringLiteral("Das Dokument kann nicht gelesen werden.");
        return false;
    }
    QDomDocument& doc = *parsed;
    const QDomElement start =
        findBookmark(doc, QStringLiteral("bookmarkStart"), QStringLiteral("name"), name);
    if (start.isNull()) {
        *error = QStringLiteral("Die Vorlage enthält keine Textmarke '%1'.").arg(name);
        return false;
    }
    // The end mark carries no name; it belongs to the start with the same id.
    QDomElement end = findBookmark(doc, QStringLiteral("bookmarkEnd"), QStringLiteral("id"),
                                   start.attributeNS(kW, QStringLiteral("id")));
    if (end.isNull()) {
        *error = QStringLiteral("Die Textmarke '%1' der Vorlage hat kein Ende.").arg(name);
        return false;
    }
    // Stays null when the removed content had no run format; the new plain runs then get none
    // either.
    QDomElement keptFormat;
    if (start.parentNode() == end.parentNode()) {
        removeSiblingsBetween(start, end, keptFormat);
    } else {
        // The bookmark spans blocks: its text goes into the first block.
        const QDomNode startBlock = blockOf(start);
        const QDomNode endBlock = blockOf(end);
        removeSiblingsBetween(start, QDomNode(), keptFormat);
        if (startBlock.parentNode() == endBlock.parentNode())
            removeSiblingsBetween(startBlock, endBlock, keptFormat);
        // Clears the part of the bookmark that lies in the end mark's own parent. The paragraph's
        // properties (pPr) do not belong to the text and stay, as does everything behind the mark.
        QDomNode before = end.previousSibling();
        while (!before.isNull()) {
            const QDomNode previous = before.previousSibling();
            if (before.localName() != QLatin1String("pPr"))
                before.parentNode().removeChild(before);
            before = previous;
        }
        // The end mark moves right behind the start, so both have the same parent and the
        // insertion below works as for a bookmark within one paragraph.
        end.parentNode().removeChild(end);
        start.parentNode().insertAfter(end, start);
    }
    if (!keptFormat.isNull())
        keptFormat = keptFormat.cloneNode(true).toElement();
    // Each run goes directly before the end mark and thus behind the one inserted before it, which
    // keeps the order of the list.
    for (const RunSpec& spec : runs)
        end.parentNode().insertBefore(runOf(doc, spec, keptFormat), end);
    changed_ = true;
    return true;
}

namespace {

// Whether the block holds bookmarks, each starting and ending inside it, and
// all of them unused.
bool onlyUnusedBookmarks(const QDomElement& block, const std::function<bool(const QString&)>& unused) {
    const QDomNodeList starts = block.elementsByTagNameNS(kW, QStringLiteral("bookmarkStart"));
    const QDomNodeList ends = block.elementsByTagNameNS(kW, QStringLiteral("bookmarkEnd"));
    // A block without bookmarks is never removed. Unequal counts show at once that a bookmark
    // reaches beyond the block.
    if (starts.isEmpty() || starts.count() != ends.count())
        return false;
    QSet<QString> ids;
    for (int i = 0; i < starts.count(); ++i) {
        const QDomElement start = starts.at(i).toElement();
        if (!unused(start.attributeNS(kW, QStringLiteral("name"))))
            return false;
        ids.insert(start.attributeNS(kW, QStringLiteral("id")));
    }
    // Equal counts are not enough: a block with the start of bookmark 3 and the end of bookmark 4
    // has one of each, yet both reach outside it.
    for (int i = 0; i < ends.count(); ++i)
        if (!ids.contains(ends.at(i).toElement().attributeNS(kW, QStringLiteral("id"))))
            return false;
    return true;
}

// The elements of that name, taken before any is removed.
QList<QDomElement> elementsNamed(QDomDocument& doc, const QString& localName) {
    const QDomNodeList nodes = doc.elementsByTagNameNS(kW, localName);
    QList<QDomElement> elements;
    elements.reserve(nodes.count());
    for (int i = 0; i < nodes.count(); ++i)
        elements.append(nodes.at(i).toElement());
    return elements;
}

// Counts direct children only, so the rows of a table nested in a cell do not count for the outer
// table. The comparison adds 0 or 1.
int childrenNamed(const QDomNode& parent, const QString& localName) {
    int count = 0;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        count += child.localName() == localName;
    return count;
}

// Not inside a row removed before.
bool inDocument(const QDomNode& node) {
    // The topmost ancestor of an attached node is the document; that of a node in a removed row is
    // the row itself.
    QDomNode top = node;
    while (!top.parentNode().isNull())
        top = top.parentNode();
    return top.isDocument();
}

// Removed only where its parent keeps one of its kind (a table a row, a
// cell a paragraph) and it is still in the document.
bool removeKeepingOne(QDomElement& element) {
    // Counted anew at each call, so among several candidates the last one stays. In a table of
    // three unused rows the first two go; the third then finds itself alone and is kept.
    QDomNode parent = element.parentNode();
    if (!inDocument(element) || childrenNamed(parent, element.localName()) < 2)
        return false;
    parent.removeChild(element);
    return true;
}

} // namespace

// Rows come before paragraphs, so the paragraphs of a removed row are neither looked at singly nor
// counted. In a row that had to stay, the second pass can still remove paragraphs. Returns 0 when
// the tree cannot be had.
int DocxDocument::removeBlocksOf(const std::function<bool(const QString& bookmark)>& unused) {
    QDomDocument* doc = parsedDocument();
    if (!doc)
        return 0;
    int removed = 0;
    for (QDomElement& row : elementsNamed(*doc, QStringLiteral("tr")))
        if (onlyUnusedBookmarks(row, unused) && removeKeepingOne(row))
            ++removed;
    // Collected after the rows have gone, so the list holds what is left of the document at this
    // point.
    for (QDomElement& paragraph : elementsNamed(*doc, QStringLiteral("p"))) {
        if (!onlyUnusedBookmarks(paragraph, unused))
            continue;
        // Word requires a paragraph in every cell, hence the check for the last one; elsewhere the
        // paragraph goes without it.
        const bool inCell = paragraph.parentNode().localName() == QLatin1String("tc");
        if (inCell) {
            removed += removeKeepingOne(paragraph);
        } else if (inDocument(paragraph)) {
            paragraph.parentNode().removeChild(paragraph);
            ++removed;
        }
    }
    if (removed > 0)
        changed_ = true;
    return removed;
}

// The package is put together in memory and written through a new file
// moved into place, so a link standing at the document's name is replaced,
// never written through, and a failed write leaves the old document.
bool DocxDocument::save(const QString& path, QString* error) const {
    // packed() reads entries_ directly, not through entry(), so the tree has to be written back
    // before it runs.
    writeBack();
    const QString failure = LangText{"Das Dokument '%1' konnte nicht geschrieben werden.",
                                     "Non è stato possibile scrivere il documento '%1'."}
                                .text()
                                .arg(QDir::toNativeSeparators(path));
    const std::optional<QByteArray> package = packed();
    if (!package) {
        *error = failure;
        return false;
    }
    // Filled with the cause when the file cannot be placed. For a full disk it stands alone as the
    // message, otherwise it follows the general sentence.
    QString why;
    const FilePlacement::Outcome placed = FilePlacement::WriteInto(
        path, [&package](QIODevice& out) { out.write(*package); }, &why);
    if (placed == FilePlacement::Outcome::Placed)
        return true;
    *error = placed == FilePlacement::Outcome::DiskFull ? why : failure + QLatin1Char(' ') + why;
    return false;
}

// Builds the archive in a memory buffer owned by libzip and copies the finished bytes out.
// Ownership changes hands several times here: libzip takes over what it accepts, and what it
// refuses has to be freed by this code.
std::optional<QByteArray> DocxDocument::packed() const {
    zip_error_t code;
    zip_error_init(&code);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &code);
    if (!target)
        return std::nullopt;
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &code);
    if (!archive) {
        // A failed open does not take over the source, so it is still ours to free.
        zip_source_free(target);
        return std::nullopt;
    }
    // Closing the archive releases one reference to the buffer. The extra one taken here keeps it
    // readable afterwards, and the guard below gives it back on every way out.
    zip_source_keep(target); // read after the archive is closed
    const auto dropTarget = qScopeGuard([target] { zip_source_free(target); });
    // The package's buffers must live until the archive is closed.
    QList<QByteArray> buffers;
    for (const auto& [name, data] : entries_) {
        // A copy, so the replacement for the content types does not reach entries_: the loaded
        // template stays a template and can be saved again.
        QByteArray content = data;
        if (name == QLatin1String("[Content_Types].xml"))
            content.replace(kTemplateType, kDocumentType);
        buffers.append(content);
    }
    bool ok = true;
    for (qsizetype i = 0; i < entries_.size() && ok; ++i) {
        // The last argument 0 tells libzip not to free the bytes, which belong to `buffers`. They
        // are read only when the archive is closed.
        zip_source_t* source =
            zip_source_buffer(archive, buffers[i].constData(), zip_uint64_t(buffers[i].size()), 0);
        ok = source &&
             zip_file_add(archive, entries_[i].first.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) >= 0;
        // An added source belongs to the archive; one that was refused has to be freed here.
        if (!ok && source)
            zip_source_free(source);
    }
    // A failed zip_close() leaves the archive open, so it is discarded just like one that could
    // not be filled.
    if (!ok || zip_close(archive) != 0) {
        zip_discard(archive);
        return std::nullopt;
    }
    QByteArray bytes;
    if (zip_source_open(target) != 0)
        return std::nullopt;
    char buffer[65536];
    zip_int64_t read = 0;
    // Zero marks the end and a negative number an error. The check after the loop tells them
    // apart, so that a package read only in part is not returned.
    while ((read = zip_source_read(target, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, qsizetype(read));
    zip_source_close(target);
    if (read < 0)
        return std::nullopt;
    return bytes;
}
