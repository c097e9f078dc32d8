#pragma once

#include "core/db/Recordset.h"
#include "core/lookup/ListeParent.h"
#include "core/util/InstanceList.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QTableView;
class QWidget;
class RecordsetModel;
class clsDatabase;

// The text lines of one article (table AS_Zeilen): short texts with their
// own print flags that follow the article onto an invoice. The lines show
// in read-only grids (several grids may show the same lines: the article
// editor's and the text-line window's); the text-line window's controls
// (tags "DB;ASZeilen;...") edit the current line or a new one. A line is
// told apart by its article and its number, and a number is used once per
// article: a save that would repeat one is refused.
class clsASZeilen : public QObject, public ListeParent {
    Q_OBJECT

public:
    explicit clsASZeilen(QObject* parent = nullptr);
    ~clsASZeilen() override;
    clsASZeilen(const clsASZeilen&) = delete;
    clsASZeilen& operator=(const clsASZeilen&) = delete;

    // Opens the lines of the article in the order of their numbers; every
    // grid bound so far shows them. No line is current afterwards.
    void Initialize(qint64 artikelId);
    qint64 ArtikelID() const { return artikelId_; }
    QString LetzteSQL() const { return letzteSQL_; }
    int RecordCount() const;

    // Binds a grid (a model of its own per grid) and lays it out; nullptr
    // unbinds. Grid columns: 1 Zeile, 2 Text, 3 to 7 the print flags
    // (cost estimate, offer, delivery note, invoice, credit note).
    void Container(QTableView* grid);
    QTableView* Container() const { return grid_; }
    void SetContainer(QTableView* grid) override { Container(grid); }
    void FillContainer() override;
    // The pick list's search: the lines whose column (1 number, 2 text)
    // begins with the text, in that column's order.
    void ListeSearch(const QString& text, int column) override;
    // Opens the lines in the pick list of that kind; afterwards Parameter1
    // holds the chosen line's text and Parameter2 its number.
    void ShowListe(const QString& kind);
    QVariant Parameter1() const { return parameter1_; }
    QVariant Parameter2() const { return parameter2_; }

    // Makes the line of a grid row (0 = the first line) current and shows
    // it in the controls; false when there is no such line.
    bool SelectRow(int row);
    bool HasCurrentLine() const { return hasCurrent_; }
    // The grid row of the current line; -1 without one.
    int CurrentRow() const;

    void FormControls(const QList<QWidget*>& controls) { formControls_ = controls; }
    bool FillForm();
    // Empties the controls: numbers "0", texts empty, the flags set.
    bool FillNeu();
    // Store the controls as a new line or in the current line; the lines
    // are read again and the stored line is current. False, with a message,
    // when the number is no whole number or another line of the article
    // has it already; false (reported) when the database refused; false
    // without a current line.
    bool CreateFromForm();
    bool SaveFromForm();
    // Deletes the current line; false without one.
    bool DeleteCurrentLine();
    bool Changed() const { return changed_; }

private:
    enum class Write { Insert, Update };
    bool store(Write write);
    std::optional<int> typedLineNumber();
    bool numberTaken(int number, const QVariant& ownNumber);
    bool selectLine(int number);
    QList<RecordsetModel*> liveModels() const;
    void showRows(const QString& sql);

    InstanceRegistration registration_{QStringLiteral("clsASZeilen")};
    std::unique_ptr<clsDatabase> db_;
    qint64 artikelId_ = 0;
    QString letzteSQL_;
    RecordsetPtr list_;
    QPointer<QTableView> grid_;
    QList<QPointer<RecordsetModel>> models_;
    QList<QWidget*> formControls_;
    bool hasCurrent_ = false;
    bool changed_ = false;
    QVariant parameter1_;
    QVariant parameter2_;
};
