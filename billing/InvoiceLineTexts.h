#pragma once

#include <QString>
#include <QVariant>

// The three texts of an invoice line (construction type, price list,
// tariff), chosen by the divisor of an annual amount, the firm's setting to
// show it, and the customer's language.
struct InvoiceLineTexts {
    QString Bauarttext{};
    QString Preislistetext{};
    QString Tariftext{};

    struct Sources {
        QVariant Teiler{}; // Null: the month entries carry no divisor
        QString BAText{};
        QString BAText2{}; // the construction type in the second language
        QString Bezeichnung{};
        QString Tariftext{};
    };
    // kundensprache: Null or 0 German, 1 Italian; others leave all empty.
    static InvoiceLineTexts Of(const Sources& sources, bool teilerAusweisen, const QVariant& kundensprache);
};
