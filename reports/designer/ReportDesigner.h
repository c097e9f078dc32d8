#pragma once

#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportProject.h"

#include <QDialog>

class QGraphicsScene;
class QGraphicsView;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QDoubleSpinBox;
class QComboBox;

namespace ReportEngine {

class DesignerItem;

// The report designer: shows a project's page with its bands and objects,
// lets the user add, move, resize and delete objects, edit their expressions
// and formats, pick the names the caller defined, look at a preview with
// those values, and save the project.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    // A missing file starts a new project of the given kind.
    ReportDesigner(const QString& projectFile, ProjectKind kind, const QString& title,
                   const ReportNames& names, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    const ReportProject& project() const { return project_; }
    QString projectFile() const { return file_; }

    // The objects of the page as the designer lists them: band index (-1 for
    // the objects of a card or label) and object index.
    struct ObjectRef {
        int band = -1;
        int index = -1;
        bool operator==(const ObjectRef&) const = default;
    };
    QList<ObjectRef> objects() const;
    ReportObject* object(const ObjectRef& ref);

    void select(const ObjectRef& ref);
    ObjectRef selected() const { return selected_; }
    // Adds an object of the kind to the selected band (or the card), selected afterwards.
    ObjectRef addObject(ObjectKind kind);
    void deleteSelected();
    void moveSelected(double dxMm, double dyMm);
    void resizeSelected(double widthMm, double heightMm);
    void setSelectedExpression(const QString& expression);
    void setSelectedFormat(const QString& format);
    void setSelectedAggregate(Aggregate aggregate);
    // Sets the height of a band of a list project.
    void setBandHeight(int band, double heightMm);
    // The condition under which a row prints through a detail band (a line kind).
    void setBandCondition(int band, const QString& condition);
    // Adds a detail band after the band `after`; gives its index.
    int addDetailBand(int after);
    // Inserts a defined name into the selected object's expression.
    void insertName(const QString& name);

    bool save();
    // Renders the project with the defined names (one row or card) for the preview.
    std::shared_ptr<class RenderedReport> renderPreview() const;
    bool isModified() const { return modified_; }

private:
    void build(const QString& title);
    void rebuildScene();
    void showSelection();
    void applyEditors();
    void showPreview();
    void fillBandBox();
    void showBand(int band);
    QPointF originOf(int band) const;
    void itemMoved(const ObjectRef& ref, const QRectF& rectMm);
    void done(int result) override;

    friend class DesignerItem;

    QString file_;
    ReportProject project_;
    ReportNames names_;
    ObjectRef selected_;
    bool modified_ = false;
    QGraphicsScene* scene_ = nullptr;
    QGraphicsView* view_ = nullptr;
    QTreeWidget* namesTree_ = nullptr;
    QLineEdit* expression_ = nullptr;
    QLineEdit* format_ = nullptr;
    QDoubleSpinBox* x_ = nullptr;
    QDoubleSpinBox* y_ = nullptr;
    QDoubleSpinBox* w_ = nullptr;
    QDoubleSpinBox* h_ = nullptr;
    QComboBox* bandBox_ = nullptr;
    QDoubleSpinBox* bandHeight_ = nullptr;
    QLineEdit* bandCondition_ = nullptr;
    QComboBox* aggregate_ = nullptr;
};

} // namespace ReportEngine
