#pragma once

#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportProject.h"

#include <QFont>

// The font an anchor draws its texts in: the one the report engine prints
// with (no cosmetic shaping), so that an anchor does no more work per text
// than the program and stays a floor for it.
inline QFont AnchorFont(double points, bool bold = false,
                        const QString& family = QStringLiteral("DejaVu Sans")) {
    return ReportEngine::PrintFont(ReportEngine::ReportFont{.family = family, .size = points, .bold = bold});
}
