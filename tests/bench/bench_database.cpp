// What a registration costs the database: a commit that writes one schema
// (one file of the embedded database), one that spans two (atomic through the
// rollback journal there), and a lookup through the statement layer. On the
// embedded database by default, on a PostgreSQL server with ZAMPO_BENCH_PG set
// (BenchPlant.h).
//
//   cmake -B build-bench -DZAMPO_BUILD_BENCHMARKS=ON && cmake --build build-bench --target bench_database
//   ./build-bench/tests/bench/bench_database

#include "BenchPlant.h"
#include "db/CommonRoutines.h"
#include "db/GlobalLibrary.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

struct Plant
{
    bench::BenchPlant base{bench::plantOptions()};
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

void insertHistory(db::Connection &c, double id)
{
    db::Query q(c, "INSERT INTO ZAMPO_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, "
                   "RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE) "
                   "VALUES (:ID, :REG, 'NE', 'S#D.I.A.', 'CAL')");
    q.bind("ID", db::Value(id));
    q.bind("REG", db::Value(id));
    q.exec();
}

void BM_CommitOneFile(benchmark::State &state)
{
    db::Connection &c = plant().connection;
    for (auto _ : state) {
        db::Transaction t(c);
        insertHistory(c, db::ProximaSequencia(c, "ZAMPO_PEC.SQ_HISTORICO_ANOMALIA"));
        t.commit();
    }
}
BENCHMARK(BM_CommitOneFile)->Unit(benchmark::kMillisecond);

void BM_CommitTwoFiles(benchmark::State &state)
{
    db::Connection &c = plant().connection;
    for (auto _ : state) {
        db::Transaction t(c);
        insertHistory(c, db::ProximaSequencia(c, "ZAMPO_PEC.SQ_HISTORICO_ANOMALIA"));
        db::ProximaSequencia(c, "ZAMPO_PCP.SQ_ARQUIVOS_GRF_IMPRESSAO");
        t.commit();
    }
}
BENCHMARK(BM_CommitTwoFiles)->Unit(benchmark::kMillisecond);

void BM_LookupByEarTag(benchmark::State &state)
{
    db::Connection &c = plant().connection;
    for (auto _ : state) {
        db::Query q(c, "SELECT ID_DIA, SEXO, IDADE_MESES FROM ZAMPO_PEC.DIA WHERE NUMERO_DIA = :NUMERO");
        q.bind("numero", db::Value("0105502000020108"));
        benchmark::DoNotOptimize(q.open());
    }
}
BENCHMARK(BM_LookupByEarTag)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
