#pragma once
// The parts of the demo plant and the identifiers they share. Each part writes
// its rows through the one Writer, inside the plant's single transaction.

#include "DemoPlant.h"
#include "DemoWriter.h"

#include <QDate>

#include <string>

namespace demo {

// Companies.
constexpr int kEmpresa = 1; // the plant the demo runs as ("DEFAULT COMPANY" 1)
constexpr int kFilial = 2;  // a second plant of the group, with a lot of its own

// Destinations.
constexpr int kDestinoUE = 1;
constexpr int kDestinoChina = 2;
constexpr int kDestinoMI = 3;

// Gender classes (ESPECIE_GADO).
constexpr int kBoiGordo = 31;
constexpr int kBoiCastrado = 32;
constexpr int kVacaGorda = 33;
constexpr int kNovilhoPrecoce = 34;
constexpr int kNovilhaPrecoce = 35;
constexpr int kTouro = 36;

// Label layouts.
constexpr int kLayoutZpl = 12;     // new kind, the control point's label
constexpr int kLayoutTexto = 13;   // old kind, fixed-width text (the second plant's)
constexpr int kLayoutInativo = 14; // new kind, inactive

// Breeds: ID_RACA = kRacaBase + CODIGO_RACA.
constexpr int kRacaBase = 100;
constexpr int kRacaNelore = kRacaBase + 1;
constexpr int kRacaAngus = kRacaBase + 2;

// Age bands: ID_IDADE = kIdadeBase + CODIGO_IDADE, by months.
constexpr int kIdadeBase = 20;
int codigoIdade(int meses); // 1 to 5

// Slaughter line of a breed (its own, or the default line 1).
int linhaAbate(int idRaca);

// Stored date forms: "yyyy-MM-dd 00:00:00" and "yyyy-MM-dd hh:mm:00".
std::string dateText(const QDate &date);
std::string dateTimeText(const QDate &date, int hour, int minute);

// Companies, configuration, reference lists, people and farms, pens, vehicles,
// layouts, peripherals, integration and control-point parameters.
void writeReferenceData(Writer &w, const Options &options);
// The lots of the slaughter date with everything behind them.
void writeSlaughterDay(Writer &w, const QDate &dataAbate);
// Past slaughter days for benchmarks (options.diasExtras, options.registrosExtras).
void writeHistory(Writer &w, const Options &options);

} // namespace demo
