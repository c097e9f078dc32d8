#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class AutoFillImageCombo;
class CatalogueMakers;
class FindingRows;
class QComboBox;
class QWidget;
class Recordset;
class clsDatabase;

// The pick of a product from one part of the manufacturer catalogue (the
// chimney part KesaSchHer/KesaSchDat or the installation part
// KesaFeuHer/KesaFeuDat) in a findings editor: the manufacturer drop-down
// (a picture for each manufacturer with products), the model list of the
// chosen manufacturer, and choosing a model copies the catalogue's texts
// into the editor's bound fields, after asking when the first description
// line holds something. Copied texts are cut to their columns' widths.
class CataloguePick : public QObject {
public:
    // One editor field filled from the catalogue row of a model, read with
    // the names of CatalogueRowSql's columns.
    struct Copy {
        QString field; // the bound column of the findings table
        std::function<QString(const Recordset& row)> value;
    };

    // A field that takes a catalogue column as it stands.
    static Copy Column(const QString& field, const QString& catalogueColumn);
    // What every part copies: the first description line names the
    // manufacturer's firm and place, the next two its list texts, the last
    // three the model's, and the remark takes the model's information.
    static QList<Copy> DescriptionCopies();

    // makers/models: the catalogue tables; copies: what a pick fills.
    CataloguePick(QString makers, QString models, QList<Copy> copies, QObject* parent = nullptr);

    // The editor's drop-downs and bound controls; the drop-downs are bound
    // to IDHersteller and IDFabrikat by their tags. While `loading` answers
    // true a model choice asks and copies nothing. The manufacturers come
    // from `kept` (read there once for the window) or, without it, are read
    // at every fill.
    void Attach(AutoFillImageCombo* makers, QComboBox* models, const QList<QWidget*>& controls,
                const FindingRows& rows, clsDatabase& db, std::function<bool()> loading,
                CatalogueMakers* kept = nullptr);

    // Lists the catalogue's manufacturers, marking those with models.
    void FillComboHersteller();
    // Lists the models of the manufacturer.
    void FillModels(long makerId);
    // Copies the model's catalogue data into the editor's fields.
    void FillHerstellerDaten(long modelId);

    // The statement that reads a model with its manufacturer: the
    // manufacturer's columns are named H_<column>, the model's D_<column>.
    QString CatalogueRowSql(long makerId, long modelId) const;

private:
    void makerChosen();
    void modelChosen();
    QWidget* fieldControl(const QString& field) const;

    QString makers_;
    QString models_;
    QList<Copy> copies_;
    QPointer<AutoFillImageCombo> makerBox_;
    QPointer<QComboBox> modelBox_;
    QList<QWidget*> controls_;
    const FindingRows* rows_ = nullptr;
    clsDatabase* db_ = nullptr;
    CatalogueMakers* kept_ = nullptr;
    std::function<bool()> loading_;
};
