/*
 * Declares a window whose selection widgets are public, so a caller can set them and then have
 * Auswahl read them into a request or Drucken print it. The widget pointers are null until the
 * constructor has built the frames; those ending in 2 belong to the comparison range.
 */
#pragma once

#include "accounts/ArticleTurnover.h"

#include <QHash>
#include <QWidget>

class DesignerChord;
class KeyPreview;
class QAction;
class QCheckBox;
class DateInput;
class QGroupBox;
class QLineEdit;
class SelectionCustomerRange;
class SelectionPeriod;

// "Statistik Sofortfakturen": the lines of booked immediate invoices per
// article, per customer and article or per month of whole years, optionally
// beside a comparison range. Shares its stored choices with the turnover
// statistics.
class frmARStatistik : public QWidget {
public:
    explicit frmARStatistik(QWidget* parent = nullptr);

    bool Drucken();
    void EinstellungenSpeichern();
    // Reads the widgets afresh on each call, so the request shows their state at that moment.
    ArticleTurnover::Request Auswahl() const;

    // Null for a key that is not in the hash, so a caller must check before using it.
    QAction* button(const QString& key) const { return buttons_.value(key); }
    // Dereferenced without a check: the constructor sets designer_ as one of its last steps.
    DesignerChord& designer() { return *designer_; }

    SelectionPeriod* optZeitraum = nullptr;
    SelectionPeriod* optZeitraum2 = nullptr;
    DateInput* dtDatumVon = nullptr;
    DateInput* dtDatumBis = nullptr;
    DateInput* dtDatumVon2 = nullptr;
    DateInput* dtDatumBis2 = nullptr;
    SelectionCustomerRange* kunden = nullptr;
    SelectionCustomerRange* kunden2 = nullptr;
    QLineEdit* txtArtNrVon = nullptr;
    QLineEdit* txtArtNrBis = nullptr;
    QLineEdit* txtArtNrVon2 = nullptr;
    QLineEdit* txtArtNrBis2 = nullptr;
    QCheckBox* chkKunden = nullptr;
    QCheckBox* chkVergleichszeitraum = nullptr;
    QCheckBox* chkMonate = nullptr;
    QGroupBox* fraVergleich = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* buildRange(const QString& title, const QString& suffix, SelectionPeriod*& period,
                          DateInput*& from, DateInput*& to, SelectionCustomerRange*& range,
                          QLineEdit*& articleFrom, QLineEdit*& articleTo);
    QGroupBox* buildOptionsFrame();
    QWidget* buildToolbar();
    bool handleKey(QKeyEvent& key);
    void monthsClicked();

    QHash<QString, QAction*> buttons_;
    DesignerChord* designer_ = nullptr;
    KeyPreview* keys_ = nullptr;
};
