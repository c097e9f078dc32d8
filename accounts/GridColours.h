#pragma once

#include "core/binding/RecordsetModel.h"

// The row colours of the booking window's grids.
namespace GridColours {

// White rows alternating with light grey (240, 240, 240).
RecordsetModel::RowColour AlternateLightGrey();

} // namespace GridColours
