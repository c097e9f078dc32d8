/*
 * Rewrites JSON report layouts with a table of search rules per form group. ConvertFile loads and
 * checks a project, copies it, tests the version marker and hands the JSON to ConvertObjects. That
 * function flattens the objects into one list, picks the rule for an object through rulesOf and
 * matches, edits the list and lets putBack rebuild the bands. All edits happen in memory and the
 * file is written last, so an early return leaves it alone. The marker test matters because some
 * rules would add their text again on a second run.
 */
#include "reports/FormularAnpassung.h"

#include "core/util/ProtectedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>

namespace FormularAnpassung {

namespace {

// The layouts of the old report engine wrote the expressions of the 1.2
// update as on the first line of each pair; our expression language writes
// them as on the second, which is what the rules below search and write:
//
//   if(Firmenstamm.AngezeigteWaehrung=0,"ATS","EUR")
//   IIf(Firmenstamm.AngezeigteWaehrung = 0, "ATS", "EUR")
//
//   fstr$(Firmenstamm.Mehrwertsteuer,"#&",1)+"%"
//   Format(Firmenstamm.Mehrwertsteuer, "0") & "%"
//
//   left$(Firmenstamm.Verwendungszweck
//   Left(Firmenstamm.Verwendungszweck
//
//   "UID-Nr.: " + Firmenstamm.Steuernummer
//   "UID-Nr.: " & Firmenstamm.Steuernummer
//
//   " Tage netto") + " / UID-Nr.: "+Firmenstamm.Steuernummer
//   " Tage netto") & " / UID-Nr.: " & Firmenstamm.Steuernummer
//
//   "UID.: " + Firmenstamm.Steuernummer
//   "UID.: " & Firmenstamm.Steuernummer
//
//   the number formats ##,###,##&.&& and ###,##&.&&
//   the number formats ##,###,##0.00 and ###,##0.00 (the object's "format")
//
//   the asterisk fill *******&.&&
//   the number format *******0.00 (see FORMAT.md)
//
//   the font fragment 400,255,0 (weight 400, italic)
//   a font not bold with "italic": true; the change clears the italic flag
//
// Texts searched literally ("Rechn.Nr, "Mwst. ", BetragEntwerten, ...) read
// the same in both.
const QString kCurrency = QStringLiteral(R"(IIf(Firmenstamm.AngezeigteWaehrung = 0, "ATS", "EUR"))");
const QString kVatRate = QStringLiteral(R"(Format(Firmenstamm.Mehrwertsteuer, "0") & "%")");
const QString kUidNumber = QStringLiteral(R"("UID-Nr.: " & Firmenstamm.Steuernummer)");
const QString kEmptyText = QStringLiteral(R"("")");
const QString kBlankText = QStringLiteral(R"(" ")");
const QString kWideAmount = QStringLiteral("##,###,##0.00");
const QString kNarrowAmount = QStringLiteral("###,##0.00");
const QString kFilledAmount = QStringLiteral("*******0.00");

using Replacements = QList<QPair<QString, QString>>;

// What a rule does with the object it matched.
enum class Change {
    Upright,      // a plain (not bold) italic font loses its italic style
    Expression,   // the replacements in the object's expression
    NextObject,   // the object stays; the replacements go into the next object
    AmountFormat, // the replacements in the object's number format
    UidLineAfter, // the object stays; the UID line is added after it
};

struct Rule {
    // Plain, case-sensitive substrings. A pattern that begins with a quote, such as "Rechn.Nr,
    // needs a quote directly before the text; plain "text" objects satisfy it as well, because
    // expressionOf puts their content in quotes.
    QStringList anyOf; // the object is meant when its expression or condition holds one of these
    Change change;
    Replacements replacements{};
};

// The order within a list counts, since ConvertObjects takes the first rule that matches. The
// lists are built on the first call that reaches them and then stay, so the returned reference
// remains valid.
const QList<Rule>& rulesOf(Group group) {
    static const QList<Rule> paymentSlip{
        {{R"("Rechn.Nr)", R"("Rechn.Datum:)", R"("Kund.Nr.:)", R"("KEHROBJEKT:)", R"("EINZAHLER:)"},
         Change::Upright},
        {{R"("Mwst. ")"}, Change::Expression, {{kCurrency, kVatRate}}},
        {{"Left(Firmenstamm.Verwendungszweck"}, Change::NextObject, {{kEmptyText, kUidNumber}}},
        {{"BetragEntwerten"},
         Change::AmountFormat,
         {{kWideAmount, kFilledAmount}, {kNarrowAmount, kFilledAmount}}},
    };
    static const QList<Rule> invoice{
        {{R"("Ges. MwSt.)"}, Change::Expression, {{kCurrency, kVatRate}}},
        {{"Rechnung.RGZusatztext2"}, Change::NextObject, {{kEmptyText, kUidNumber}}},
    };
    // The replacement contains its own search text, so running this rule twice would append the
    // UID number twice. The version marker tested in ConvertFile prevents that.
    static const QList<Rule> immediateInvoice{
        {{"ohne Abzug"},
         Change::Expression,
         {{QStringLiteral(R"(" Tage netto"))"),
           QStringLiteral(R"(" Tage netto") & " / UID-Nr.: " & Firmenstamm.Steuernummer)")}}},
    };
    // The object after "Zur Einzahlung" is expected to hold a single blank: expressionOf turns its
    // text into kBlankText, which the UID number then replaces. Only the wide amount format is
    // filled here; a format of ###,##0.00 stays as it is.
    static const QList<Rule> dunningSlip{
        {{R"("Datum:)", R"("Kund.Nr.:)"}, Change::Upright},
        {{"Zur Einzahlung"}, Change::NextObject, {{kBlankText, kUidNumber}}},
        {{"BetragEntwerten"}, Change::AmountFormat, {{kWideAmount, kFilledAmount}}},
    };
    static const QList<Rule> dunningLetter{
        {{R"("Bankverbindung)"}, Change::UidLineAfter},
    };
    switch (group) {
    case Group::PaymentSlip:
        return paymentSlip;
    case Group::Invoice:
        return invoice;
    case Group::ImmediateInvoice:
        return immediateInvoice;
    case Group::DunningSlip:
        return dunningSlip;
    // Leaves through the return below the switch, so the function returns a list on every path.
    case Group::DunningLetter:
        break;
    }
    return dunningLetter;
}

// The expression of an object: its "expr", or its literal "text" written as
// a text literal.
QString expressionOf(const QJsonObject& object) {
    // "expr" wins when both keys are present. With neither key the result is an empty string,
    // which matches no pattern.
    if (object.contains(QLatin1String("expr")) || !object.contains(QLatin1String("text")))
        return object.value(QLatin1String("expr")).toString();
    QString literal = object.value(QLatin1String("text")).toString();
    // Quotes inside the text are doubled before the outer ones are added: Die "Firma" becomes "Die
    // ""Firma""".
    literal.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + literal + QLatin1Char('"');
}

bool matches(const QJsonObject& object, const Rule& rule) {
    const QString expression = expressionOf(object);
    const QString condition = object.value(QLatin1String("condition")).toString();
    for (const QString& text : rule.anyOf)
        if (expression.contains(text) || condition.contains(text))
            return true;
    return false;
}

// Each pair works on the result of the pair before, so a longer pattern has to precede a shorter
// one it contains. "##,###,##0.00" contains "###,##0.00": with the wide pair first the result is
// "*******0.00", with the narrow pair first it would be "##,*******0.00".
QString replaced(QString text, const Replacements& replacements) {
    for (const auto& [from, to] : replacements)
        text.replace(from, to);
    return text;
}

// True when the object changed.
bool replaceInExpression(QJsonObject& object, const Replacements& replacements) {
    const QString before = expressionOf(object);
    const QString after = replaced(before, replacements);
    if (after == before)
        return false;
    // A literal text becomes an expression only when something was replaced. "text" has to go, so
    // that the object does not carry its old content beside the new expression.
    object.remove(QLatin1String("text"));
    object.insert(QLatin1String("expr"), after);
    return true;
}

bool replaceInFormat(QJsonObject& object, const Replacements& replacements) {
    const QString before = object.value(QLatin1String("format")).toString();
    const QString after = replaced(before, replacements);
    if (after == before)
        return false;
    object.insert(QLatin1String("format"), after);
    return true;
}

// Bold italic fonts stay as they are, and so does an object without a font, whose italic flag
// reads as false.
bool makeUpright(QJsonObject& object) {
    QJsonObject font = object.value(QLatin1String("font")).toObject();
    if (!font.value(QLatin1String("italic")).toBool() || font.value(QLatin1String("bold")).toBool())
        return false;
    font.insert(QLatin1String("italic"), false);
    // The font was taken out as a copy, so it has to be stored in the object again for the change
    // to count.
    object.insert(QLatin1String("font"), font);
    return true;
}

// The firm's VAT number in a line of its own below the bank details.
QJsonObject uidLineBelow(const QJsonObject& bankDetails) {
    // The new line takes the left edge, width and height of the bank details and starts where they
    // end: y 250 and h 5 give y 255 and h 5. Missing numbers read as 0.
    const double y = bankDetails.value(QLatin1String("y")).toDouble();
    const double height = bankDetails.value(QLatin1String("h")).toDouble();
    return QJsonObject{
        {"type", "text"},
        {"x", bankDetails.value(QLatin1String("x")).toDouble()},
        {"y", y + height},
        {"w", bankDetails.value(QLatin1String("w")).toDouble()},
        {"h", height},
        {"expr", QStringLiteral(R"("UID.: " & Firmenstamm.Steuernummer)")},
        {"font", QJsonObject{{"family", "Arial"}, {"size", 11}, {"bold", false}, {"italic", false}}},
    };
}

// An object with the place it came from: a band's index, or -1 for the
// objects of a card or label.
struct PlacedObject {
    // putBack uses this as an index into the project's bands, so bands must not be added, removed
    // or reordered while the list is in use.
    int band;
    QJsonObject object;
};

// In the flat list the object following the last one of a band is the first one of the next band
// that has objects, or of the card. Rules that change the next object can therefore reach across a
// band's end.
QList<PlacedObject> objectsInFileOrder(const QJsonObject& project) {
    QList<PlacedObject> objects;
    const QJsonArray bands = project.value(QLatin1String("bands")).toArray();
    for (int band = 0; band < bands.size(); ++band)
        for (const QJsonValue& object : bands[band].toObject().value(QLatin1String("objects")).toArray())
            objects.append({band, object.toObject()});
    for (const QJsonValue& object : project.value(QLatin1String("objects")).toArray())
        objects.append({-1, object.toObject()});
    return objects;
}

void putBack(QJsonObject& project, const QList<PlacedObject>& objects) {
    QJsonArray bands = project.value(QLatin1String("bands")).toArray();
    QList<QJsonArray> bandObjects(bands.size());
    QJsonArray cardObjects;
    // Appending in list order keeps the order of the objects within each band, including a line
    // inserted by ConvertObjects.
    for (const PlacedObject& placed : objects)
        (placed.band < 0 ? cardObjects : bandObjects[placed.band]).append(placed.object);
    for (int band = 0; band < bands.size(); ++band) {
        QJsonObject b = bands[band].toObject();
        // A band that had no "objects" key and received none stays without it, so untouched parts
        // of the project gain no empty arrays.
        if (b.contains(QLatin1String("objects")) || !bandObjects[band].isEmpty())
            b.insert(QLatin1String("objects"), bandObjects[band]);
        bands[band] = b;
    }
    if (project.contains(QLatin1String("bands")))
        project.insert(QLatin1String("bands"), bands);
    if (project.contains(QLatin1String("objects")) || !cardObjects.isEmpty())
        project.insert(QLatin1String("objects"), cardObjects);
}

// Fills project as soon as the bytes are a JSON object, even when the result is false; use it only
// after true. This "format" at the top level identifies the file and is not the number format of
// an object.
bool isOurProject(const QByteArray& bytes, QJsonObject& project) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    project = document.object();
    return project.value(QLatin1String("format")).toString() == QLatin1String("ruvol-report");
}

// A copy of the project as its backup; an older later backup is replaced.
bool keepBackup(const QString& path) {
    QString backup = BackupName(path, QStringLiteral(".sav"));
    if (QFileInfo::exists(backup)) {
        backup = BackupName(path, QStringLiteral(".tmp"));
        // QFile::copy does not overwrite, so the old ".tmp" has to be removed first. Write
        // permission is granted before that because Windows refuses to delete a read-only file.
        // The ".sav" of the first run is left alone.
        QFile old(backup);
        old.setPermissions(old.permissions() | QFileDevice::WriteOwner);
        old.remove();
    }
    return QFile::copy(path, backup);
}

} // namespace

const QList<Form>& Forms() {
    // The kind of paper decides the group, not the first word of the key: "Sofortfaktura
    // Zahlschein" follows the payment-slip rules, "Sofortfaktura Rechnung" those of the immediate
    // invoice.
    static const QList<Form> forms{
        {QStringLiteral("Zahlschein 2-teilig"), Group::PaymentSlip},
        {QStringLiteral("Zahlschein 3-teilig wie 2-teilig"), Group::PaymentSlip},
        {QStringLiteral("Zahlschein 3-teilig"), Group::PaymentSlip},
        {QStringLiteral("Rechnung A4"), Group::Invoice},
        {QStringLiteral("Zahlschein Rechnung A4"), Group::PaymentSlip},
        {QStringLiteral("Sofortfaktura Angebot"), Group::ImmediateInvoice},
        {QStringLiteral("Sofortfaktura Gutschrift"), Group::ImmediateInvoice},
        {QStringLiteral("Sofortfaktura Kostenvoranschlag"), Group::ImmediateInvoice},
        {QStringLiteral("Sofortfaktura Lieferschein"), Group::ImmediateInvoice},
        {QStringLiteral("Sofortfaktura Rechnung"), Group::ImmediateInvoice},
        {QStringLiteral("Sofortfaktura Zahlschein"), Group::PaymentSlip},
        {QStringLiteral("Mahnung Zahlschein 2-teilig"), Group::DunningSlip},
        {QStringLiteral("Mahnung Zahlschein 3-teilig wie 2-teilig"), Group::DunningSlip},
        {QStringLiteral("Mahnung Zahlschein 3-teilig"), Group::DunningSlip},
        {QStringLiteral("Mahnung A4"), Group::DunningLetter},
        {QStringLiteral("Mahnung Zahlschein A4"), Group::DunningSlip},
    };
    return forms;
}

QString BackupName(const QString& path, const QString& suffix) {
    const QString fileName = QFileInfo(path).fileName();
    QString backup = fileName;
    // The search is case-sensitive and covers the file name only, so a folder with ".lst" in its
    // name is left alone. "Rechnung.lst" becomes "Rechnung.lst.sav"; "Rechnung.LST" is not found
    // here and gets the suffix from the fallback below.
    backup.replace(QStringLiteral(".lst"), QStringLiteral(".lst") + suffix);
    backup.replace(QStringLiteral(".crd"), QStringLiteral(".crd") + suffix);
    if (backup == fileName)
        backup += suffix;
    return path.left(path.size() - fileName.size()) + backup;
}

// Works on a copied list and touches project and changedLines only at the end, which is what keeps
// both unchanged on false. The count is added to changedLines, not assigned, so the caller has to
// start it.
bool ConvertObjects(QJsonObject& project, Group group, int& changedLines) {
    const QList<Rule>& rules = rulesOf(group);
    QList<PlacedObject> objects = objectsInFileOrder(project);
    int changed = 0;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        QJsonObject& object = objects[i].object;
        // One object gets at most one rule, even if several would match.
        const auto rule =
            std::find_if(rules.begin(), rules.end(), [&object](const Rule& r) { return matches(object, r); });
        if (rule == rules.end())
            continue;
        switch (rule->change) {
        case Change::Upright:
            // The helpers return true when they changed something, which adds 1 to the count; an
            // object that matched but already had the wanted form adds 0.
            changed += makeUpright(object);
            break;
        case Change::Expression:
            changed += replaceInExpression(object, rule->replacements);
            break;
        case Change::AmountFormat:
            changed += replaceInFormat(object, rule->replacements);
            break;
        case Change::NextObject:
            // The next object is changed as it is, not tried against the rules.
            if (++i == objects.size())
                return false;
            changed += replaceInExpression(objects[i].object, rule->replacements);
            break;
        case Change::UidLineAfter:
            // The new line is built before the list grows. Inserting may move the elements, so the
            // reference object must not be used after this call.
            objects.insert(i + 1, {objects[i].band, uidLineBelow(object)});
            ++i;
            ++changed;
            break;
        }
    }
    putBack(project, objects);
    changedLines += changed;
    return true;
}

FileResult ConvertFile(const QString& path, Group group) {
    // Tested before the file is opened, so a protected file gets no backup copy either.
    if (ProtectedFiles::contains(path))
        return {FileResult::Skipped, 0, QStringLiteral("keine Formulardatei")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {FileResult::Skipped, 0, QStringLiteral("Datei kann nicht gelesen werden")};
    QJsonObject project;
    if (!isOurProject(file.readAll(), project))
        return {FileResult::Skipped, 0, QStringLiteral("kein Formular dieses Programms, unverändert")};
    file.close();
    // The copy is made before the version test below, so a project that ends as Unchanged has one
    // too.
    if (!keepBackup(path))
        return {FileResult::Skipped, 0, QStringLiteral("Sicherungskopie kann nicht angelegt werden")};

    const QJsonValue marker = project.value(QLatin1String("description"));
    // A project whose description is missing or no text is left unconverted, just like one that
    // already carries the marker.
    if (!marker.isString() || marker.toString() == kVersionMarker)
        return {FileResult::Unchanged, 0, QString()};
    // Set in memory only; if ConvertObjects fails, the marker is dropped with the project and the
    // file can be tried again.
    project.insert(QLatin1String("description"), kVersionMarker);
    int changed = 0;
    if (!ConvertObjects(project, group, changed))
        return {FileResult::Skipped, 0,
                QStringLiteral("das letzte Objekt verlangt ein folgendes, das Formular blieb unverändert")};

    // QSaveFile writes to a temporary file and replaces the target only in commit, which is
    // reached only after a successful write. Without a commit the temporary file is discarded and
    // the old project stays.
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly) ||
        target.write(QJsonDocument(project).toJson(QJsonDocument::Indented)) < 0 || !target.commit())
        return {FileResult::Skipped, 0, QStringLiteral("Datei kann nicht geschrieben werden")};
    return {FileResult::Converted, changed, QString()};
}

bool MissingListedFiles(const QString& listFile, QString& missing) {
    QFile file(listFile);
    // On failure missing keeps its old content; it is cleared only once the list is open.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QDir folder = QFileInfo(listFile).absoluteDir();
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    missing.clear();
    while (!in.atEnd()) {
        const QStringList pieces = in.readLine().split(QLatin1Char(';'));
        // Lines without a semicolon, such as blank ones, are skipped; pieces after the second are
        // ignored.
        if (pieces.size() < 2)
            continue;
        // Relative names are resolved against the list's folder, not the working directory. A
        // folder of that name does not count as the file.
        if (!QFileInfo(folder.filePath(pieces[1])).isFile())
            missing += pieces[0] + QStringLiteral(": ") + pieces[1] + QStringLiteral("\r\n");
    }
    return true;
}

} // namespace FormularAnpassung
