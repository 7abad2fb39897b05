#pragma once
// The demo plant: a realistic company for one slaughter date, with everything the
// control point shows, for the demo run, the tests and (scaled up) the benchmarks.

#include <QDate>
#include <QString>

namespace demo {

struct Options
{
    QDate dataAbate = QDate::currentDate();
    QString estacao;       // workstation name the peripherals are set for; empty: this machine's
    bool ecotrace = false; // add the ECOTRACE integration rows
    QString ecotraceUrl = QStringLiteral("http://127.0.0.1:8089/");
    qint64 diasExtras = 0;      // extra DIAs (animal documents) for benchmarks
    qint64 registrosExtras = 0; // extra past slaughter registrations for benchmarks
};

// Creates the database in `folder` when missing and fills the demo plant.
// Fails with db::Error when the folder already holds a plant.
void createDemoPlant(const QString &folder, const Options &options = {});

} // namespace demo
