#pragma once

#include "reports/designer/ReportDesigner.h"

#include <QGraphicsRectItem>

namespace ReportEngine {

// One object of the project on the designer's page: drawn as its box with
// what it shows; dragging moves it, dragging the lower right corner resizes it.
class DesignerItem : public QGraphicsRectItem {
public:
    DesignerItem(ReportDesigner& designer, const ReportDesigner::ObjectRef& ref, const QRectF& rectMm,
                 const QString& label);

    const ReportDesigner::ObjectRef& ref() const { return ref_; }

protected:
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    ReportDesigner& designer_;
    ReportDesigner::ObjectRef ref_;
    QString label_;
    bool resizing_ = false;
};

} // namespace ReportEngine
