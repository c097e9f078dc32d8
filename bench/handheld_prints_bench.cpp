// The handheld prints over the company database: the proof of service for
// 500 and 2,000 customers with their signature pictures (time and peak
// memory) and the complete list of 2,000 staged results, each printed to a
// PDF file through the shipped forms beside an anchor that reads the same
// rows through SQLite's C API and paints them with QPdfWriter, drawing the
// same pictures.
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/AnchorFont.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PrintToPdf.h"
#include "bench/firm/ShippedForms.h"
#include "core/db/DatabaseFile.h"
#include "core/db/JetFunctions.h"
#include "core/db/clsDatabase.h"
#include "handheld/HandheldPrints.h"
#include "handheld/frmElektronischeKKDruck.h"
#include "testsupport/TestEnvironment.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSpinBox>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// A signature as a handheld stores it: a PNG of a few strokes.
QByteArray signaturePicture(int seed) {
    // The strokes depend on the seed alone, so a customer's picture is the same in every run.
    // Different seeds mostly give different PNG bytes.
    QImage image(320, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 3));
    // Stroke i runs from x = 20 + 45i to x = 60 + 45i. The remainders by 60 keep its start height
    // between 31 and 90 and its end height between 30 and 89, so the strokes stay inside the 320
    // by 120 image. For seed 1 the first stroke goes from (20, 83) to (60, 41).
    for (int i = 0; i < 6; ++i)
        painter.drawLine(20 + i * 45, 90 - (seed * 7 + i * 13) % 60, 60 + i * 45, 30 + (seed * 11 + i * 17) % 60);
    // The painter has to let go of the image before it is saved, or strokes could still be
    // pending.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into `bytes`, which is declared before it and so outlives it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A failing statement ends the process through qFatal, so no benchmark goes on to time a
// half-filled database.
void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql, sqlite3_errmsg(db));
}

// The firm after take-overs of `customers` customers in March 2026 (a
// signature, a service done and one not done each), and as many customers
// staged from the handhelds (a signature, two service lines each).
class Firm {
public:
    // The company database is installed first, because the path opened below is that of the
    // current company file. All rows are then written through one connection in one transaction.
    explicit Firm(int customers) : count(customers) {
        env.installCompanyDatabase();
        ShippedForms::Install();
        const auto file = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
        sqlite3* db = file->handle();
        // Without this BEGIN, SQLite would commit after each insert, and filling the firm would
        // take far longer than the runs it serves.
        exec(db, "BEGIN");
        exec(db, "INSERT INTO GS (ID, Geselle_Nummer, Geselle_Name, Geselle_Rufname) VALUES (1, 1, 'Geselle 1', "
                 "'Hans')");
        sqlite3_stmt* customer = prepare(db, "INSERT INTO DS (ID, KNR, Name1, Vorname, STR, PLZ, ORT, Stammgeselle) "
                                             "VALUES (?, ?, ?, 'Anna', ?, '4020', 'Linz', 1)");
        sqlite3_stmt* signature = prepare(db, "INSERT INTO SIGNATUR (SIGNATURID, ID, KundenID, Jahr, Monat, "
                                              "Unterschrift, Timestamp, Anmerkung) VALUES (?, ?, ?, 2026, 3, ?, "
                                              "'2026-03-04 10:00:00', 'Hund im Hof')");
        // The five places are the customer, the signature, LNR, Vorgabe and Durchgefuehrt, in that
        // order. That is two numbers, two texts and a last number, which is the pattern run()
        // binds.
        sqlite3_stmt* proof = prepare(db, "INSERT INTO LEISTUNGSNACHWEIS (KundenID, BauartID, GeselleID, SignaturID, "
                                          "DLSollID, Monat, Jahr, Gruppe, LNR, lfdNr, Vorgabe, Menge, Preis, "
                                          "Durchgefuehrt) VALUES (?, 0, 1, ?, 0, 3, 2026, 1, ?, 0, ?, 1, 20, ?)");
        sqlite3_stmt* staged = prepare(db, "INSERT INTO EKK_KUNDEN (ID, GeselleID, Name, KNR, Strasse, PLZ, Ort, "
                                           "Barzahler, Erledigt, BezahlterBetrag) VALUES (?, 1, ?, ?, ?, '4020', "
                                           "'Linz', 0, -1, 0)");
        sqlite3_stmt* stagedSignature = prepare(db, "INSERT INTO EKK_SIGNATUR (ID, KundenID, Jahr, Monat, "
                                                    "Unterschrift, Timestamp) VALUES (?, ?, 2026, 3, ?, "
                                                    "'2026-03-04 10:00:00')");
        sqlite3_stmt* stagedService = prepare(db, "INSERT INTO EKK_LEISTUNGEN (KundenID, LNR, BauartLang, Monat, "
                                                  "Jahr, MonatVerschoben, JahrVerschoben, Kennung, KennungNeu, "
                                                  "Menge, MengeDurchgefuehrt, Preis, Durchgefuehrt, Erledigt) "
                                                  "VALUES (?, ?, 'Kamin gemauert', 3, 2026, 3, 2026, 'K', 'K', 1, "
                                                  "1, 20, ?, -1)");
        // Customer 1 gets the KNR 100001 and customer 2,000 gets 102000. The six digits throughout
        // make the text order of the KNR agree with the order of the numbers.
        for (int i = 1; i <= count; ++i) {
            const QByteArray knr = QByteArray::number(100000 + i);
            const QByteArray name = "Kunde " + knr;
            // The house number repeats after 200 customers: customer 200 gets 0 and customer 201
            // gets 1.
            const QByteArray street = "Hauptstraße " + QByteArray::number(i % 200);
            const QByteArray picture = signaturePicture(i);
            run(customer, {i}, {knr, name, street});
            // run() knows numbers and texts but no blobs, so the signature's three numbers are
            // bound here, its picture at place 4 below, and step() inserts the row.
            bind(signature, {i, i, i});
            sqlite3_bind_blob(signature, 4, picture.constData(), int(picture.size()), SQLITE_TRANSIENT);
            step(signature);
            // The service that was done points to signature i, the one just inserted for this
            // customer.
            run(proof, {i, i}, {"1203", "K"}, -1);
            // The service not done carries SignaturID 0. The signatures inserted above start at 1,
            // so the anchor's LEFT JOIN finds no picture for this line, and it forms a signature
            // group of its own.
            run(proof, {i, 0}, {"1300", "k"}, 0);
            run(staged, {i}, {name, knr, street});
            bind(stagedSignature, {i, i});
            sqlite3_bind_blob(stagedSignature, 3, picture.constData(), int(picture.size()), SQLITE_TRANSIENT);
            step(stagedSignature);
            run(stagedService, {i}, {"1203"}, -1);
            run(stagedService, {i}, {"1300"}, 0);
        }
        // The statements belong to this connection and are finalized while `file` still holds it
        // open.
        for (sqlite3_stmt* s : {customer, signature, proof, staged, stagedSignature, stagedService})
            sqlite3_finalize(s);
        exec(db, "COMMIT");
    }

    // The benchmarks take their output paths and the interaction from this environment, so it must
    // live as long as the firm is in use.
    TestEnvironment env;
    // firm() compares this with the size asked for to decide whether the present firm can be used
    // again.
    int count;

private:
    static sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(db));
        // The caller owns the statement and must finalize it.
        return s;
    }
    // SQLite numbers its parameters from 1, hence the default of `from`.
    static void bind(sqlite3_stmt* s, std::initializer_list<int> numbers, int from = 1) {
        for (int n : numbers)
            sqlite3_bind_int(s, from++, n);
    }
    static void step(sqlite3_stmt* s) {
        // An insert returns no rows, so SQLITE_DONE is the one good result. The reset readies the
        // statement for the next customer but keeps the old bindings, so a caller must bind each
        // place anew or the previous row's value is inserted again.
        if (sqlite3_step(s) != SQLITE_DONE)
            qFatal("insert failed");
        sqlite3_reset(s);
    }
    // Binds the numbers, then the texts, then a last number (a Boolean: -1 or 0), and inserts.
    static void run(sqlite3_stmt* s, std::initializer_list<int> numbers, std::initializer_list<QByteArray> texts,
                    std::optional<int> last = std::nullopt) {
        // `place` runs on through the three groups. For run(proof, {7, 7}, {"1203", "K"}, -1) the
        // numbers take places 1 and 2, the texts 3 and 4, and -1 takes place 5.
        int place = 1;
        for (int n : numbers)
            sqlite3_bind_int(s, place++, n);
        for (const QByteArray& t : texts)
            sqlite3_bind_text(s, place++, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        // Statements that end with a text leave `last` out; a 0 given here is still bound, because
        // the test asks whether there is a value and not what it is.
        if (last)
            sqlite3_bind_int(s, place++, *last);
        step(s);
    }
};

// The firm of the running benchmark, ended before the application is.
std::unique_ptr<Firm>& currentFirm() {
    static std::unique_ptr<Firm> current;
    return current;
}

// Benchmarks of the same size share one firm. A call with another size destroys the old one, so a
// reference from an earlier call must not be used after that.
Firm& firm(int customers) {
    std::unique_ptr<Firm>& current = currentFirm();
    if (!current || current->count != customers) {
        // The old firm is ended before the new one is built. With the assignment alone, the new
        // environment would be set up while the old one still stood and be followed by the old
        // one's teardown.
        current.reset();
        current = std::make_unique<Firm>(customers);
    }
    return *current;
}

// The company file opened read-only through the C API, with the collation
// its columns are declared with.
sqlite3* openReadOnly() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(clsDatabase::CurrentCompanyDatabasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    // SQLite looks a collation up when it prepares a statement that needs it, so this has to come
    // before prepared() sees an ORDER BY on such a column.
    JetFunctions::registerAll(db);
    return db;
}

// The caller finalizes the statement before closing the connection, since sqlite3_close refuses to
// close while a statement is left.
sqlite3_stmt* prepared(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql, sqlite3_errmsg(db));
    return s;
}

// Readies an anchor's writer for A4 pages at 600 dpi and begins painting;
// the device units of a millimetre.
double beginA4(QPdfWriter& writer, QPainter& painter) {
    writer.setResolution(600);
    // With margins of zero the painter's origin is the corner of the sheet, so the millimetres
    // used below count from the edge of the paper.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    painter.begin(&writer);
    // At 600 dpi this is 600 / 25.4, or about 23.6 device units to the millimetre.
    return writer.resolution() / 25.4;
}

// The anchors' text: DejaVu Sans at `points`, as the program prints it.
QFont anchorFont(double points) {
    QFont font = AnchorFont(points);
    return font;
}

// A page writer for the anchors: rows of cells and pictures top to bottom,
// a new page with its header when the next block does not fit.
class Pages {
public:
    // Painting begins here, but the first page gets its header from need(), so a caller need not
    // open a page himself.
    explicit Pages(const QString& pdf, const QString& title) : writer_(pdf), title_(title) {
        mm_ = beginA4(writer_, painter_);
        font_ = anchorFont(9);
        painter_.setFont(font_);
    }
    // Makes sure that a page is open and has `height` millimetres left above 274 (297 - 15 - 8).
    // At y = 269 a row of 5 still fits, at 270 it moves to the next page. The first call opens
    // page 1 whatever the height.
    void need(double height) {
        if (page_ > 0 && y_ + height <= 297 - 15 - 8)
            return;
        // The writer starts with a page of its own, so newPage() is called from the second page
        // on. The increment also gives the number that the header prints.
        if (page_++ > 0)
            writer_.newPage();
        painter_.drawText(rect(20, 15, 130, 7), Qt::AlignLeft, title_);
        painter_.drawText(rect(150, 15, 45, 7), Qt::AlignRight, QStringLiteral("Seite %1").arg(page_));
        painter_.drawText(rect(20, 297 - 15 - 6, 175, 5), Qt::AlignLeft, QStringLiteral("13.12.2026"));
        // The body begins at 27 mm, below the title line.
        y_ = 15 + 12;
    }
    // Widths are in millimetres from the left edge at 20; the callers' widths add up to 175, the
    // width of the print. The row moves down as a whole, since need() is asked once before its
    // first cell is painted.
    void cells(const QList<QPair<double, QString>>& cells, double height = 5) {
        need(height);
        double x = 20;
        for (const auto& [width, text] : cells) {
            painter_.drawText(rect(x + 0.5, y_ + 0.3, width - 1, height), Qt::AlignLeft | Qt::AlignTop, text);
            x += width;
        }
        y_ += height;
    }
    // The picture is 20 mm high and starts 2 mm down, so the 24 mm the caller passes leave 2 mm
    // free below it.
    void picture(const QByteArray& bytes, double height) {
        need(height);
        painter_.drawImage(rect(60, y_ + 2, 60, 20), QImage::fromData(bytes));
        y_ += height;
    }
    int pages() const { return page_; }
    // Ending the painter completes the PDF; nothing may be painted after it.
    void end() { painter_.end(); }

private:
    QRectF rect(double x, double y, double w, double h) const { return QRectF(x * mm_, y * mm_, w * mm_, h * mm_); }
    // The writer is declared before the painter so that it is destroyed after it: a painter must
    // not outlive the device it paints on.
    QPdfWriter writer_;
    QPainter painter_;
    QFont font_;
    QString title_;
    double mm_ = 1, y_ = 0;
    int page_ = 0;
};

// A NULL column gives a null pointer, which fromUtf8 turns into an empty string. Customers' lines
// without a joined signature rely on this for time and remark.
QString text(sqlite3_stmt* s, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
}
// The bytes are copied, because SQLite's pointer is valid only until the statement moves on. NULL
// gives an empty array.
QByteArray blob(sqlite3_stmt* s, int column) {
    return QByteArray(static_cast<const char*>(sqlite3_column_blob(s, column)), sqlite3_column_bytes(s, column));
}

// The pages of the proof as the shipped form lays them out, painted
// directly: a page header with the column titles, per customer a block of
// 24 mm, per signature a 0.5 mm gap, its service lines of 5 mm and a 26 mm
// block with the picture, its time and the remark, a 2 mm rule after the
// customer, the page footer; a row starts a new page when it does not fit
// with the blocks that close the groups before it.
class ProofPages {
public:
    explicit ProofPages(const QString& pdf) : writer_(pdf) {
        mm_ = beginA4(writer_, painter_);
        plain_ = anchorFont(9);
        // The other fonts are derived from the plain one, so family and settings agree and only
        // weight or size differ.
        bold_ = plain_;
        bold_.setBold(true);
        small_ = plain_;
        small_.setPointSizeF(8);
        title_ = bold_;
        title_.setPointSizeF(14);
    }
    // One line of the proof with its texts ready to paint. A signature of 0 means that the line
    // has none.
    struct Row {
        QString knr, name, street, place, month, lnr, quantity, done, journeyman, time, remark;
        qint64 signature = 0;
        QByteArray picture;
    };
    void row(const Row& r) {
        // 0 means a new customer, 1 a new signature of the same customer, 2 a further line under
        // the same signature. The first row counts as a new customer. Only neighbouring rows are
        // compared, so the rows must arrive sorted by customer.
        const int changed = !any_ ? 0 : r.knr != last_.knr ? 0 : r.signature != last_.signature ? 1 : 2;
        // The space the open groups need before this row: 26 mm for the signature block, and 2 mm
        // more for the rule when the customer ends too.
        const double closing = !any_ ? 0 : changed == 0 ? 28 : changed == 1 ? 26 : 0;
        const double needed = closing + (changed == 0 ? 24 : 0) + (changed <= 1 ? 0.5 : 0) + 5;
        // An exact fit stays on the page: with two signature groups to a customer, the third
        // customer's second line ends at 274 and the fourth customer starts a new page. The test
        // against kBodyTop keeps a page with an empty body from being left blank when a block is
        // too tall for it.
        if (page_ == 0 || (y_ + needed > kBottom + 1e-6 && y_ > kBodyTop + 1e-6))
            newPage();
        // The closing blocks come after the page change, so they move to the new page together
        // with this row. They are painted from last_, which must still hold the previous row here.
        if (any_)
            closeGroups(changed);
        if (changed == 0)
            customer(r);
        if (changed <= 1)
            y_ += 0.5;
        // The widths add up to 175. The empty cell is the Bauart column, which stays in place so
        // that the later cells stand under their titles.
        cells(plain_, {{15, r.month}, {15, r.lnr}, {55, {}}, {18, r.quantity}, {25, r.done}, {47, r.journeyman}});
        y_ += 5;
        last_ = r;
        any_ = true;
    }
    // Closes the last customer, for whom no further row does it, and must be called once after the
    // last row. The 28 mm are the 26 of the signature block and the 2 of the rule.
    void end() {
        if (any_ && y_ + 28 > kBottom + 1e-6 && y_ > kBodyTop + 1e-6)
            newPage();
        if (any_)
            closeGroups(0);
        // newPage() paints the footer of the page it leaves, so the last page gets its own here.
        footer();
        painter_.end();
    }
    int pages() const { return page_; }

private:
    // Millimetres from the edges of the sheet. The body is 239 mm high, and the footer stands
    // below kBottom.
    static constexpr double kLeft = 20, kBodyTop = 35, kBottom = 274;
    void text(const QFont& font, double x, double y, double w, double h, const QString& text, int align = Qt::AlignLeft) {
        painter_.setFont(font);
        painter_.drawText(rect(kLeft + x, y, w, h), align | Qt::AlignTop, text);
    }
    void rule(double y) { painter_.drawLine(QPointF(kLeft * mm_, y * mm_), QPointF((kLeft + 175) * mm_, y * mm_)); }
    // The service columns; the quantity (the fourth) stands on the right.
    void cells(const QFont& font, const QList<QPair<double, QString>>& cells) {
        // Unlike Pages::cells this leaves y_ alone; row() and newPage() move it themselves.
        double x = 0;
        for (int c = 0; c < cells.size(); ++c) {
            text(font, x + 0.5, y_ + 0.3, cells[c].first - 1, 5, cells[c].second,
                 c == 3 ? Qt::AlignRight : Qt::AlignLeft);
            x += cells[c].first;
        }
    }
    void footer() {
        rule(kBottom);
        text(small_, 0, kBottom + 2, 175, 5, QStringLiteral("13.12.2026"));
    }
    void newPage() {
        // Only a page that is being left gets a footer and a page break; on the first call the
        // writer's own first page is used.
        if (page_++ > 0) {
            footer();
            writer_.newPage();
        }
        text(title_, 0, 15, 130, 7, QStringLiteral("Leistungsnachweis"));
        text(plain_, 130, 15, 45, 5, QStringLiteral("Seite %1").arg(page_), Qt::AlignRight);
        text(small_, 0, 23, 175, 5, QStringLiteral("Jahr 2026, Monat 1 bis 12"));
        rule(28);
        // y_ is set to 30 just for the column titles, which cells() paints at y_, and then to the
        // top of the body.
        y_ = 30;
        cells(bold_, {{15, QStringLiteral("Monat")}, {15, QStringLiteral("LNR")}, {55, QStringLiteral("Bauart")},
                      {18, QStringLiteral("Menge")}, {25, QStringLiteral("Durchgeführt")}, {47, QStringLiteral("Geselle")}});
        y_ = kBodyTop;
    }
    void customer(const Row& r) {
        text(bold_, 0, y_ + 1, 30, 5, QStringLiteral("Kunde"));
        text(bold_, 30, y_ + 1, 145, 5, r.knr);
        text(plain_, 30, y_ + 6, 145, 5, r.name);
        text(plain_, 30, y_ + 11, 145, 5, r.street);
        text(plain_, 30, y_ + 16, 145, 5, r.place);
        rule(y_ + 22);
        // The 24 mm must match the height that row() reckons for a new customer, or the page
        // breaks would no longer fit what is painted.
        y_ += 24;
    }
    // The blocks after the last signature's lines and, when the customer
    // changes, after his.
    void closeGroups(int changed) {
        // Within the same signature nothing is closed.
        if (changed > 1)
            return;
        // Lines without a signature get no caption and no picture, but the block keeps its 26 mm,
        // as row() and end() reckon with it.
        if (last_.signature > 0) {
            text(bold_, 0, y_ + 2, 40, 5, QStringLiteral("Unterschrift"));
            // The picture is decoded and painted once per signature group and not once per line,
            // which sets the number of pictures found in the PDF.
            painter_.drawImage(rect(kLeft + 40, y_ + 2, 60, 20), QImage::fromData(last_.picture));
            text(plain_, 105, y_ + 2, 70, 5, last_.time);
        }
        if (!last_.remark.isEmpty())
            text(plain_, 105, y_ + 8, 70, 14, last_.remark);
        y_ += 26;
        if (changed == 0) {
            rule(y_ + 1);
            y_ += 2;
        }
    }
    QRectF rect(double x, double y, double w, double h) const { return QRectF(x * mm_, y * mm_, w * mm_, h * mm_); }
    QPdfWriter writer_;
    QPainter painter_;
    QFont plain_, bold_, small_, title_;
    double mm_ = 1, y_ = 0;
    int page_ = 0;
    bool any_ = false;
    Row last_;
};

// Anchor: the proof's rows with the same joins through the C API, painted
// on the form's pages.
int proofAnchor(const QString& pdf) {
    sqlite3* db = openReadOnly();
    // The ORDER BY puts a customer's lines together, as ProofPages::row needs. Durchgefuehrt is -1
    // for done, so within a month the signed line comes before the one not done. The LEFT JOINs
    // keep lines that have no signature.
    sqlite3_stmt* rows = prepared(db,
                       "SELECT DS.KNR, DS.Vorname, DS.Name1, DS.STR, DS.PLZ, DS.ORT, L.Monat, L.LNR, L.Menge, "
                       "L.Durchgefuehrt, GS.Geselle_Rufname, L.SignaturID, S.Unterschrift, "
                       "strftime('%d.%m.%Y %H:%M', S.Timestamp), S.Anmerkung FROM DS JOIN LEISTUNGSNACHWEIS L ON "
                       "DS.ID = L.KundenID LEFT JOIN SIGNATUR S ON L.SignaturID = S.SIGNATURID LEFT JOIN GS ON "
                       "L.GeselleID = GS.ID LEFT JOIN BA ON BA.ID = L.BauartID WHERE L.Jahr = 2026 AND L.Monat "
                       "BETWEEN 1 AND 12 ORDER BY DS.KNR, L.Monat, L.Durchgefuehrt, L.Gruppe, L.LNR, L.lfdNr");
    ProofPages pages(pdf);
    const QLocale german(QLocale::German);
    while (sqlite3_step(rows) == SQLITE_ROW) {
        ProofPages::Row r;
        r.knr = text(rows, 0);
        r.name = text(rows, 1) + ' ' + text(rows, 2);
        r.street = text(rows, 3);
        r.place = text(rows, 4) + ' ' + text(rows, 5);
        // The month is filled to two digits, so March prints as 03.
        r.month = QStringLiteral("%1").arg(sqlite3_column_int(rows, 6), 2, 10, QLatin1Char('0'));
        r.lnr = text(rows, 7);
        r.quantity = german.toString(sqlite3_column_double(rows, 8));
        // A Boolean is stored as -1 or 0, so the test is for anything but 0.
        r.done = sqlite3_column_int(rows, 9) ? QStringLiteral("ja") : QStringLiteral("nein");
        r.journeyman = text(rows, 10);
        r.signature = sqlite3_column_int64(rows, 11);
        r.picture = blob(rows, 12);
        r.time = text(rows, 13);
        r.remark = text(rows, 14);
        pages.row(r);
    }
    // The PDF is completed here, before the caller looks at the file.
    pages.end();
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return pages.pages();
}

// The proof of service through the shipped form beside its anchor, in
// alternating rounds; each side's check is that it wrote its PDF.
void BM_ProofOfServiceToPdf(benchmark::State& state) {
    Firm& f = firm(int(state.range(0)));
    const QString pdf = f.env.file("nachweis.pdf");
    const QString anchorPdf = f.env.file("nachweis-anker.pdf");
    // Each side's PDF and the pictures it embeds: the sides must draw the
    // same images (QPdfWriter keeps its object dictionaries readable).
    const auto written = [](const QString& file) {
        // The path is captured by value, since the check runs later than this call. A text search
        // for "/Type /Page" also finds "/Type /Pages", so the latter are taken off: with three
        // pages and one page tree, 4 - 1 gives 3.
        return [file] {
            QFile pdf(file);
            if (!pdf.open(QIODevice::ReadOnly) || pdf.size() == 0)
                return QStringLiteral("no PDF");
            const QByteArray bytes = pdf.readAll();
            return QStringLiteral("PDF with %1 pictures, %2 pages")
                .arg(bytes.count("/Subtype /Image"))
                .arg(bytes.count("/Type /Page") - bytes.count("/Type /Pages"));
        };
    };
    // Both sides remove their old PDF before a round, so a check cannot pass on the file of an
    // earlier one.
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("proof of service for %1 customers").arg(f.count),
        {{.name = QStringLiteral("program"),
          .prepare =
              [&f, pdf] {
                  QFile::remove(pdf);
                  PrintToPdf::AnswerWithPdf(f.env.interaction(), pdf);
              },
          .run =
              [] {
                  // The year has to be 2026, the one the firm's services are stored under and the
                  // anchor selects.
                  ProofOfServicePanel panel(false);
                  panel.dtpJahr->setValue(2026);
                  for (QCheckBox* option : panel.chkOptionen)
                      option->setChecked(true);
                  panel.Drucken();
              },
          .check = written(pdf)},
         {.name = QStringLiteral("qpdfwriter"),
          .prepare = [anchorPdf] { QFile::remove(anchorPdf); },
          .run = [anchorPdf] { proofAnchor(anchorPdf); },
          .check = written(anchorPdf)}});
    // Whole kilobytes of the program's file, as the division is done in integers.
    state.counters["pdf_kb"] = double(QFileInfo(pdf).size() / 1024);
}
// With manual time the library reports the time handed to it and not its own clock around the
// loop.
BENCHMARK(BM_ProofOfServiceToPdf)
    ->Apply(BenchFirm::Sizes<500, 2000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

void BM_CompleteListToPdf(benchmark::State& state) {
    Firm& f = firm(int(state.range(0)));
    const QString pdf = f.env.file("komplett.pdf");
    double grown = 0;
    for (auto _ : state) {
        // Removing the old file is kept out of the measured time.
        state.PauseTiming();
        QFile::remove(pdf);
        // The largest value over the iterations is kept, since a later print may find memory
        // already claimed by an earlier one and grow less.
        grown = std::max(grown, PrintToPdf::Timed(state, f.env.interaction(), pdf, [] {
                             HandheldPrints::DruckKomplettliste({});
                         }));
        state.ResumeTiming();
    }
    state.counters["peak_growth_mb"] = grown;
    state.counters["pdf_kb"] = double(QFileInfo(pdf).size() / 1024);
}
BENCHMARK(BM_CompleteListToPdf)->Apply(BenchFirm::Sizes<2000>)->Unit(benchmark::kMillisecond)->Iterations(2);

// Anchor: the staged rows with the same joins through the C API, a block per
// customer, his service lines and his signature's picture painted.
void BM_CompleteListAnchor(benchmark::State& state) {
    Firm& f = firm(int(state.range(0)));
    const QString pdf = f.env.file("komplett-anker.pdf");
    for (auto _ : state) {
        // Opening the file and preparing the statement happen inside the loop and so count towards
        // the anchor's time.
        sqlite3* db = openReadOnly();
        // The joins repeat a service line for each signature of its customer; the firm stages
        // exactly one, so each line comes once. A new block begins whenever the KNR differs from
        // the previous row's.
        sqlite3_stmt* rows = prepared(db,
                           "SELECT K.KNR, K.Name, GS.Geselle_Nummer, GS.Geselle_Rufname, K.Strasse, K.PLZ, K.Ort, "
                           "L.LNR, L.BauartLang, L.MonatVerschoben, L.JahrVerschoben, L.KennungNeu, "
                           "L.MengeDurchgefuehrt, L.Preis, L.Durchgefuehrt, S.Unterschrift, K.BezahlterBetrag "
                           "FROM GS JOIN EKK_KUNDEN K ON GS.ID = K.GeselleID JOIN EKK_LEISTUNGEN L ON K.ID = "
                           "L.KundenID JOIN EKK_SIGNATUR S ON K.ID = S.KundenID");
        Pages pages(pdf, QStringLiteral("Komplettliste"));
        const QLocale locale(QLocale::German, QLocale::Austria);
        QString customer;
        QByteArray picture;
        // Paints the picture of the customer collected so far. Before the first row `customer` is
        // empty and nothing is painted.
        const auto closeCustomer = [&] {
            if (!customer.isEmpty())
                pages.picture(picture, 24);
        };
        while (sqlite3_step(rows) == SQLITE_ROW) {
            if (text(rows, 0) != customer) {
                // The previous customer is closed before his number and picture are overwritten.
                // The copy of the picture is needed because the row it came from has been left by
                // then.
                closeCustomer();
                customer = text(rows, 0);
                picture = blob(rows, 15);
                pages.cells({{20, customer}, {80, text(rows, 1)}, {75, QStringLiteral("Geselle ") + text(rows, 2)}});
                pages.cells({{20, {}}, {155, text(rows, 4) + QStringLiteral(", ") + text(rows, 5) + ' ' +
                                                 text(rows, 6)}},
                            8);
            }
            // The eight widths add up to 175. The price prints with two decimals and a comma, so
            // 20 becomes 20,00.
            pages.cells({{15, text(rows, 7)},
                         {50, text(rows, 8)},
                         {15, text(rows, 9)},
                         {15, text(rows, 10)},
                         {18, text(rows, 11)},
                         {17, text(rows, 12)},
                         {20, locale.toString(sqlite3_column_double(rows, 13), 'f', 2)},
                         {25, sqlite3_column_int(rows, 14) ? QStringLiteral("ja") : QStringLiteral("nein")}});
        }
        // No further row closes the last customer, so this does.
        closeCustomer();
        pages.end();
        sqlite3_finalize(rows);
        sqlite3_close(db);
        state.counters["pages"] = pages.pages();
    }
    state.counters["pdf_kb"] = double(QFileInfo(pdf).size() / 1024);
}
BENCHMARK(BM_CompleteListAnchor)->Apply(BenchFirm::Sizes<2000>)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    const int result = RunBenchmarks(argc, argv);
    // The firm sits in a static variable and would otherwise be destroyed after main has returned.
    // Here it ends while the rest of the program is still in order.
    currentFirm().reset();
    return result;
}
