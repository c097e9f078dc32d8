#pragma once

#include "core/ui/DateInput.h"
#include "findings/FindingEditor.h"
#include "findings/FindingList.h"
#include "installations/tests/support/InstallationFixture.h"

#include <QLineEdit>
#include <functional>

// A company database with two customers and a small manufacturer
// catalogue: the chimney part has a manufacturer with two models (one with
// a 255-character text), one without models and a model whose manufacturer
// is gone; the installation part one manufacturer with one model.
class FindingsFixture : public InstallationFixture {
protected:
    FindingsFixture() {
        kunde = addCustomer(QStringLiteral("100"), QStringLiteral("Huber"));
        andererKunde = addCustomer(QStringLiteral("200"), QStringLiteral("Maier"));
        exec(QStringLiteral("INSERT INTO KesaSchHer (IDHersteller, Listenbezeichnung1, Listenbezeichnung2, "
                            "Firmenbezeichnung, PLZOrt) VALUES (1, 'Schiedel', 'Systemfang', "
                            "'Schiedel Kaminwerke GmbH', '4614 Marchtrenk')"));
        exec(QStringLiteral("INSERT INTO KesaSchHer (IDHersteller, Listenbezeichnung1, Firmenbezeichnung, PLZOrt) "
                            "VALUES (2, 'Aaron', 'Aaron Fang', '1010 Wien')"));
        exec(QStringLiteral("INSERT INTO KesaSchDat VALUES (1, 10, 'F', 'Absolut', 'Ø 16', '%1', 'Zulassung 12', "
                            "'T400', 'N1', 'G', 'W', 'CE-0432')")
                 .arg(longText()));
        exec(QStringLiteral("INSERT INTO KesaSchDat (IDHersteller, IDFabrikat, Listenbezeichnung1) "
                            "VALUES (1, 11, 'Rondo')"));
        exec(QStringLiteral("INSERT INTO KesaSchDat (IDHersteller, IDFabrikat, Listenbezeichnung1) "
                            "VALUES (9, 90, 'Verwaist')"));
        exec(QStringLiteral("INSERT INTO KesaFeuHer (IDHersteller, Listenbezeichnung1, Listenbezeichnung2, "
                            "Firmenbezeichnung, PLZOrt) VALUES (5, 'Viessmann', 'Kessel', 'Viessmann GmbH', "
                            "'4641 Steinhaus')"));
        exec(QStringLiteral("INSERT INTO KesaFeuDat (IDHersteller, IDFabrikat, Listenbezeichnung1, "
                            "Listenbezeichnung2, Listenbezeichnung3, Zusatzinformation, NennwaermeleistungVL) "
                            "VALUES (5, 10, 'Vitola', '200', 'Öl', 'Typ VB2', 25)"));
    }

public:
    static QLineEdit* box(const FindingEditor& editor, const QString& column) {
        return qobject_cast<QLineEdit*>(editor.Field(column));
    }
    static DateInput* date(const FindingEditor& editor, const QString& column) {
        return qobject_cast<DateInput*>(editor.Field(column));
    }

protected:
    // Opens the list's editor for a new row or the first grid row and runs
    // `act` in it while it is shown.
    template <typename Editor> void editIn(FindingList& list, bool neu, const std::function<void(Editor&)>& act) {
        interaction().answerDialog([&act](QDialog& dialog) {
            auto& editor = static_cast<Editor&>(dialog);
            act(editor);
            return editor.result();
        });
        if (neu)
            list.ShowNeu();
        else
            list.ShowDetail(0);
    }

    static QString longText() { return QString(200, QLatin1Char('x')) + QString(55, QLatin1Char('y')); }

    QVariant column(const QString& table, qint64 id, const QString& name) {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3").arg(name, table).arg(id));
    }

    long kunde = 0;
    long andererKunde = 0;
};
