// What choosing the lot and numbering the next animal cost on a plant with two
// million past registrations, against reading one registration by its key: the
// next sequence by day (shared by the companies, and per company), by lot block
// (a lot under way, and the first animal of a lot), and the lot the day's
// schedule picks by itself. Each runs on the demo's slaughter date (32 animals
// registered) and on the day before it (a full day: 20 lots, 1000 animals).
//
//   cmake -B build-bench -DCMAKE_BUILD_TYPE=Release -DZAMPO_BUILD_BENCHMARKS=ON
//   cmake --build build-bench --target bench_lots && ./build-bench/tests/bench/bench_lots

#include "BenchPlant.h"
#include "controlpoint/core/LoteQueries.h"
#include "db/GlobalLibrary.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

const QDate kDataAbate(2026, 12, 15);
constexpr double kEmpresa = 1;
constexpr qint64 kRegistroAntigo = 2000001; // one of the past registrations

// Argument 0: the demo's date; 1: the full day before it.
QDate dataDe(const benchmark::State &state)
{
    return state.range(0) == 0 ? kDataAbate : kDataAbate.addDays(-1);
}

// A lot under way: the demo's lot 2 (10 of 30 registered), or lot 10 of the full
// day (all 50 registered).
qint64 loteEmAndamento(const benchmark::State &state)
{
    return state.range(0) == 0 ? 40002 : 139990;
}

// A copy of the kept plant with two million past registrations (BenchPlant.h:
// on the server with ZAMPO_BENCH_PG set).
demo::Options opcoes()
{
    demo::Options options = bench::plantOptions();
    options.dataAbate = kDataAbate;
    options.registrosExtras = 2000000;
    return options;
}

struct Plant
{
    bench::BenchPlant base{opcoes()};
    db::Connection connection;
    Plant()
    {
        connection.setDatabase(base.database());
        connection.open();
        db::setEmpresa(connection, 1);
    }
};

Plant &plant()
{
    static Plant p;
    return p;
}

void BM_RegistroPorChave(benchmark::State &state)
{
    db::Connection &c = plant().connection;
    for (auto _ : state) {
        db::Query q(c, "SELECT ID_REGISTRO_ABATE, SEQUENCIA_ABATE, NUMERO_BRINCO, ID_LOTE_ABATE "
                       "FROM ZAMPO_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE");
        q.bind("ID_REGISTRO_ABATE", db::Value(kRegistroAntigo));
        benchmark::DoNotOptimize(q.open());
    }
}
BENCHMARK(BM_RegistroPorChave)->Unit(benchmark::kMicrosecond);

void sequencia(benchmark::State &state, const db::Value &busca, const db::Value &tipo, qint64 lote)
{
    db::Connection &c = plant().connection;
    const QDate data = dataDe(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(controlpoint::proximaSequenciaAbate(
            c, controlpoint::sequenciaPorBloco(busca), controlpoint::numeracaoSequencia(tipo), kEmpresa, data,
            db::Value(lote)));
}

void BM_SequenciaDoDia(benchmark::State &state)
{
    sequencia(state, db::Value(0), db::Value("G"), loteEmAndamento(state));
}
BENCHMARK(BM_SequenciaDoDia)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SequenciaDoDiaPorEmpresa(benchmark::State &state)
{
    sequencia(state, db::Value(0), db::Value("E"), loteEmAndamento(state));
}
BENCHMARK(BM_SequenciaDoDiaPorEmpresa)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SequenciaPorBlocoDeLote(benchmark::State &state)
{
    sequencia(state, db::Value(1), db::Value("E"), loteEmAndamento(state));
}
BENCHMARK(BM_SequenciaPorBlocoDeLote)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The first animal of a lot: the demo's lot 3, nothing registered yet; its block
// comes from the whole schedule of the date.
void BM_SequenciaPorBlocoPrimeiroDoLote(benchmark::State &state)
{
    sequencia(state, db::Value(1), db::Value("E"), 40003);
}
BENCHMARK(BM_SequenciaPorBlocoPrimeiroDoLote)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_LoteAutomaticoEscala(benchmark::State &state)
{
    db::Connection &c = plant().connection;
    const QDate data = dataDe(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(controlpoint::loteAutomaticoEscala(c, kEmpresa, data, kEmpresa));
}
BENCHMARK(BM_LoteAutomaticoEscala)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
