// A small window over the chimney and installation lists of a fixture
// company, to try the editors by hand until the findings window hosts them.
// It prints the company database's path, so a second process can look at
// what was stored while the window is open.
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/GuiInteraction.h"
#include "core/ui/Interaction.h"
#include "findings/clsBefundAnlage.h"
#include "findings/clsBefundFang.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

// Two customers and a few manufacturers with products. Products refer to their manufacturer by
// IDHersteller: number 1 has two chimney products, number 2 none, and 5 is the boiler maker. The
// first KesaSchDat insert names no columns and so depends on the table's column order.
void seed(Connection& connection) {
    const char* const statements[] = {
        "INSERT INTO DS (KNR, Name1) VALUES ('100', 'Huber')",
        "INSERT INTO DS (KNR, Name1) VALUES ('200', 'Maier')",
        "INSERT INTO KesaSchHer (IDHersteller, Listenbezeichnung1, Listenbezeichnung2, Firmenbezeichnung, PLZOrt) "
        "VALUES (1, 'Schiedel', 'Systemfang', 'Schiedel Kaminwerke GmbH', '4614 Marchtrenk')",
        "INSERT INTO KesaSchHer (IDHersteller, Listenbezeichnung1, Firmenbezeichnung, PLZOrt) "
        "VALUES (2, 'Aaron', 'Aaron Fang', '1010 Wien')",
        "INSERT INTO KesaSchDat VALUES (1, 10, 'F', 'Absolut', 'Ø 16', "
        "'Dreischaliger Systemschornstein mit keramischem Innenrohr und Wärmedämmung, für Öl-, Gas- und "
        "Festbrennstoffe im Unter- und Überdruckbetrieb bis 400 Grad', "
        "'Zulassung 12', 'T400', 'N1', 'G', 'W', 'CE-0432')",
        "INSERT INTO KesaSchDat (IDHersteller, IDFabrikat, Listenbezeichnung1) VALUES (1, 11, 'Rondo')",
        "INSERT INTO KesaFeuHer (IDHersteller, Listenbezeichnung1, Listenbezeichnung2, Firmenbezeichnung, PLZOrt) "
        "VALUES (5, 'Viessmann', 'Kessel', 'Viessmann GmbH', '4641 Steinhaus')",
        "INSERT INTO KesaFeuDat (IDHersteller, IDFabrikat, Listenbezeichnung1, Listenbezeichnung2, "
        "Listenbezeichnung3, Zusatzinformation) VALUES (5, 10, 'Vitola', '200', 'Öl', 'Typ VB2')",
    };
    // fromUtf8, because the literals contain umlauts and the diameter sign.
    for (const char* sql : statements)
        connection.Execute(QString::fromUtf8(sql));
}

// Frame with a grid and the "+", "-", "?" buttons of one list.
QGroupBox* listFrame(const QString& caption, FindingList& list, QWidget* parent) {
    // The parent owns the frame, and the frame its grid and buttons. The list is only referenced
    // by the click handlers, so it has to outlive the frame.
    auto* frame = new QGroupBox(caption, parent);
    auto* layout = new QHBoxLayout(frame);
    auto* grid = new QTableView(frame);
    grid->setObjectName(caption);
    layout->addWidget(grid, 1);
    auto* buttons = new QVBoxLayout;
    // Evaluated at the click, not here; -1 stands for no current row, which turns "-" and "?" into
    // no-ops.
    const auto current = [grid] { return grid->currentIndex().isValid() ? grid->currentIndex().row() : -1; };
    for (const char* text : {"+", "-", "?"}) {
        auto* button = new QPushButton(QString::fromLatin1(text), frame);
        buttons->addWidget(button);
        // text can be captured as a pointer because it points to a string literal, which outlives
        // the loop.
        QObject::connect(button, &QPushButton::clicked, frame, [&list, text, current] {
            const int row = current();
            if (*text == '+')
                list.ShowNeu();
            else if (row >= 0 && *text == '-')
                list.Delete(row);
            else if (row >= 0)
                list.ShowDetail(row);
            // Refills the grid after every click, whether or not the dialog or deletion changed
            // anything.
            list.FillContainer();
        });
    }
    QObject::connect(grid, &QTableView::doubleClicked, frame, [&list](const QModelIndex& index) {
        list.ShowDetail(index.row());
        list.FillContainer();
    });
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // The list has to know its grid before it is first filled.
    list.Container(grid);
    list.FillContainer();
    return frame;
}

} // namespace

// The order matters: the company database is installed before clsDatabase is created, and the rows
// are seeded before the lists are first filled.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestEnvironment environment;
    environment.installCompanyDatabase();
    Interaction::install(std::make_unique<GuiInteraction>());
    clsDatabase db;
    seed(db.GetConnection());
    // Qt::endl flushes, so the path appears while the window is still open.
    QTextStream(stdout) << clsDatabase::CompanyDatabasePath(1) << Qt::endl;

    // Declared before the window, so they are destroyed after it and the references held by its
    // frames' handlers stay valid.
    clsBefundFang chimneys;
    clsBefundAnlage installations;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Fänge und Feuerstätten"));
    auto* layout = new QVBoxLayout(&window);
    auto* customer = new QComboBox(&window);
    // The item data is the id passed to KundeID and KundeChange, not the customer number shown.
    customer->addItem(QStringLiteral("100 Huber"), 1);
    customer->addItem(QStringLiteral("200 Maier"), 2);
    layout->addWidget(customer);
    // Matches the combo box, which selects its first item by itself. The change handler is
    // connected only further down, so the starting customer has to be set here, before listFrame
    // fills the grids.
    chimneys.KundeID(1);
    installations.KundeID(1);
    layout->addWidget(listFrame(QStringLiteral("Fänge"), chimneys, &window));
    layout->addWidget(listFrame(QStringLiteral("Feuerstätten"), installations, &window));
    QObject::connect(customer, &QComboBox::currentIndexChanged, &window, [&, customer] {
        const long id = long(customer->currentData().toLongLong());
        chimneys.KundeChange(id);
        installations.KundeChange(id);
    });
    window.resize(800, 600);
    window.show();
    return app.exec();
}
