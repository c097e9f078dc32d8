#pragma once

// The positions of the flat-rate contract ("Pauschal") and the offer
// ("AngebotSoll") prints: for each customer record, the customer's priced
// lines grouped per planned line, one print row each, with the fields
// <dataset>.Pos... beside the customer's own.
namespace PricedLinePositions {

// The names of the position fields (without the dataset prefix).
inline constexpr const char* kFields[] = {
    "PosNr",       "PosGruppe", "PosLNR",  "PoslfdNr", "PosBauart",  "PosBauartText",   "PosBauartText2",
    "PosPLText",   "PosTarif",  "PosEinheit", "PosMenge", "PosAnzahl", "PosZuschlag", "PosRabatt",
    "PosEP",       "PosBetrag", "PosHauptgebuehr"};

// Registers the handling of both datasets with the report engine.
void Register();

} // namespace PricedLinePositions
