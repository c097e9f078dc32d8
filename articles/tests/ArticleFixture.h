#pragma once

#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "reference/tests/support/ReferenceFixture.h"
#include "reports/clsFormulare.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QStringList>
#include <QVariantMap>

// The company database with articles, their text lines and invoices for the
// article tests.
class ArticleFixture : public ReferenceFixture {
protected:
    // An article with that number; further columns by name. Returns its ID.
    qint64 addArticle(const QString& number, const QVariantMap& columns = {}) {
        QVariantMap values = columns;
        values.insert("Artikelnummer", number);
        return addRow("[AS]", "ID", values).toLongLong();
    }
    // A text line with all five print flags set unless given.
    void addTextLine(qint64 article, int line, const QString& text, const QVariantMap& columns = {}) {
        QVariantMap values{{"ID_AS", article}, {"Zeile", line}, {"Text", text}};
        for (const char* flag : {"DruckKV", "DruckAngebot", "DruckLS", "DruckRE", "DruckGU"})
            values.insert(flag, true);
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            values.insert(it.key(), it.value());
        addRow("AS_Zeilen", QString(), values);
    }
    // A customer and a printed invoice of his; returns the invoice's ID.
    qint64 addInvoice(const QString& knr, qint64 belegNr, bool printed = true) {
        const qint64 customer =
            addRow("DS", "ID", {{"KNR", knr}, {"Name1", "Huber"}, {"Vorname", "Anna"}}).toLongLong();
        return addRow("AR", "ID",
                      {{"BelegNr", belegNr},
                       {"KundenID", customer},
                       {"Datum", QDate(2026, 11, 2)},
                       {"Gedruckt", printed}})
            .toLongLong();
    }
    qint64 addInvoiceLine(qint64 invoice, int line, const QString& number, double quantity = 1) {
        return addRow("ARDetail", "ID",
                      {{"ARID", invoice},
                       {"Zeile", line},
                       {"Artikelnummer", number},
                       {"Menge", quantity},
                       {"Kurzbezeichnung", QString("Zeile %1").arg(line)}})
            .toLongLong();
    }
    // One column of a query's rows.
    QStringList column(const QString& sql) {
        QStringList values;
        for (RecordsetPtr rows = db->GetConnection().Execute(sql); !rows->Eof(); rows->MoveNext())
            values << rows->Value(0).toString();
        return values;
    }
    // Registers the shipped article forms.
    void registerForms() {
        const QDir forms(QStringLiteral(RUVOL_FORMS_DIR));
        clsFormulare registry;
        registry.Add("Artikelliste einzeilig", forms.filePath("ArtikellisteEinzeilig.lst"));
        registry.Add("Artikelliste mehrzeilig", forms.filePath("ArtikellisteMehrzeilig.lst"));
        registry.Add("Artikel Etiketten", forms.filePath("ArtikelEtiketten.lbl"));
        registry.Add("RTF Dokument", forms.filePath("RTFDokument.lst"));
    }
    static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(target, &event);
    }
};
