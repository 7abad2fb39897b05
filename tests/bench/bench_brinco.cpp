// What reading an ear tag costs on a plant with five million DIAs, against
// reading one DIA by its full number: the six-digit short form (through the
// expression indexes on SUBSTR(NUMERO_DIA, 10, 6) and SUBSTR(NUMERO_DIA, 8, 6)),
// and the whole read on the control point screen (LeBrinco with every query it
// runs, offscreen), for the full number and for the short form the operator
// types, and the rules' read of the full number without the screen's painting. Each benchmark runs five times; at the end the medians are printed as
// ratios to the exact lookup, in real and in CPU time (on a busy machine the
// CPU ratios are the steadier).
//
// Building five million DIAs takes a while (half a minute to a minute), so the
// plant is built once and kept, and each run works on a copy of it, on the
// embedded database or, with ZAMPO_BENCH_PG set, on a PostgreSQL server
// (BenchPlant.h).
//
//   cmake -B build-bench -DCMAKE_BUILD_TYPE=Release -DZAMPO_BUILD_BENCHMARKS=ON
//   cmake --build build-bench --target bench_brinco && ./build-bench/tests/bench/bench_brinco

#include "BenchPlant.h"
#include "DelayProxy.h"
#include "controlpoint/core/Identificacao.h"
#include "controlpoint/core/IdentificacaoQueries.h"
#include "controlpoint/TF_PontoControleRastreabilidade1.h"
#include "db/GlobalLibrary.h"
#include "db/Query.h"
#include "db/ReadGroup.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

using controlpoint::TF_PontoControleRastreabilidade1;

const QDate kDataAbate(2026, 12, 15);
constexpr qint64 kDiasExtras = 5000000;
constexpr qint64 kLote = 40002; // the demo's second lot, the second row of the lot dialog
// Its first unregistered animal (the pen crew saw it; its DIA disqualifies nothing),
// by full number and by the six digits before the check digit, which no other
// DIA of the plant shares.
const QString kNumeroDia = QStringLiteral("0105502000020108");
const QString kCurto = QStringLiteral("002010");
// A short form of past days, shared by a few DIAs of different dates.
const QString kCurtoAntigo = QStringLiteral("424242");

demo::Options opcoes()
{
    demo::Options o = bench::plantOptions();
    o.dataAbate = kDataAbate;
    o.diasExtras = kDiasExtras;
    return o;
}

// A copy of the kept plant, a connection and the screen on lot 40002 at step F2.
struct Planta
{
    bench::BenchPlant base{opcoes()};
    db::TGlobal_Library global;
    std::unique_ptr<TF_PontoControleRastreabilidade1> tela;

    Planta()
    {
        global.DBXConnection.setDatabase(base.database());
        global.DBXConnection.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
        global.DBXConnection.setFixedServerNow(QDateTime(kDataAbate, QTime(8, 0)));
        global.DBXConnection.open();
    }

    db::Connection &conexao() { return global.DBXConnection; }

    TF_PontoControleRastreabilidade1 &telaNoLote()
    {
        if (tela)
            return *tela;
        tela = std::make_unique<TF_PontoControleRastreabilidade1>(global);
        tela->show();
        QTimer::singleShot(0, [] {
            auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialogo)
                qFatal("the lot dialog did not open");
            auto *grade = dialogo->findChild<QAbstractItemView *>(QStringLiteral("gridLotes"));
            grade->setCurrentIndex(grade->model()->index(1, 0));
            dialogo->findChild<QAbstractButton *>(QStringLiteral("B_Ok"))->click();
        });
        tela->executaPasso(114);
        if (tela->RegistroAbate.idLoteAbate.toInt64() != kLote)
            qFatal("lot %lld was not chosen", static_cast<long long>(kLote));
        return *tela;
    }
};

std::unique_ptr<Planta> g_planta; // made in main, gone before the application

Planta &planta()
{
    return *g_planta;
}

// Each benchmark is repeated and its median kept: the machine may be busy.
void repetido(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
}

void BM_DiaPorNumero(benchmark::State &state)
{
    db::Connection &c = planta().conexao();
    const qint64 idas = bench::roundTrips();
    for (auto _ : state) {
        db::Query q(c,
                    QStringLiteral("SELECT ID_DIA, NUMERO_DIA, ID_GTA, SEXO, IDADE_MESES FROM ZAMPO_PEC.DIA "
                                   "WHERE NUMERO_DIA = :NUMERO_DIA"));
        q.bind(QStringLiteral("NUMERO_DIA"), db::Value(kNumeroDia));
        const db::ResultSet r = q.open();
        if (r.rowCount() != 1)
            state.SkipWithError("the DIA is not there");
        benchmark::DoNotOptimize(r);
    }
    bench::reportRoundTrips(state, idas);
}
BENCHMARK(BM_DiaPorNumero)->Apply(repetido);

// Argument 0: the six digits of one DIA; 1: six digits a few past DIAs share.
void BM_NumeroCurto(benchmark::State &state)
{
    db::Connection &c = planta().conexao();
    const QString curto = state.range(0) == 0 ? kCurto : kCurtoAntigo;
    const qint64 idas = bench::roundTrips();
    for (auto _ : state) {
        const db::ResultSet r = controlpoint::brinco14Digitos(c, curto);
        if (r.isEmpty() ||
            (state.range(0) == 0 && r.field(QStringLiteral("NUMERO_DIA")).toText() != kNumeroDia))
            state.SkipWithError("the short form found the wrong DIA");
        benchmark::DoNotOptimize(r);
    }
    bench::reportRoundTrips(state, idas);
}
BENCHMARK(BM_NumeroCurto)->Arg(0)->Arg(1)->Apply(repetido);

// The whole read of the full number on the screen: nothing is written, so every
// iteration reads the same animal.
void BM_LeBrinco(benchmark::State &state)
{
    TF_PontoControleRastreabilidade1 &tela = planta().telaNoLote();
    const qint64 idas = bench::roundTrips();
    for (auto _ : state) {
        tela.defineAtalho(113);
        tela.LeBrinco(kNumeroDia);
        if (!tela.operacaoTela.leuBrinco || tela.lblMensagem->text() != QLatin1String("Brinco OK"))
            state.SkipWithError(
                qPrintable(QStringLiteral("ear tag not accepted: ") + tela.lblMensagem->text()));
    }
    bench::reportRoundTrips(state, idas);
}
BENCHMARK(BM_LeBrinco)->Apply(repetido);

// The same read without the screen: the rules' read on the screen's records
// (its statements and what they load into the records), none of the painting.
// The records go back to the lot's state before each read, as LeBrinco's
// clearing does, so that every iteration reads the same animal afresh.
void BM_LeBrincoRegras(benchmark::State &state)
{
    TF_PontoControleRastreabilidade1 &tela = planta().telaNoLote();
    tela.defineAtalho(113);
    const controlpoint::TRegistroAbate registro = tela.RegistroAbate;
    const controlpoint::TOperacao operacao = tela.operacaoTela;
    // The sex field as the screen's clearing leaves it ("X": any), for the gender list.
    const std::optional<QString> sexo =
        tela.Parametros.informaGenero() ? std::optional<QString>(QStringLiteral("X")) : std::nullopt;
    const qint64 idas = bench::roundTrips();
    for (auto _ : state) {
        tela.RegistroAbate = registro;
        tela.operacaoTela = operacao;
        const db::ReadGroup grupo(tela.conexao());
        const controlpoint::LeituraBrinco leitura = controlpoint::leBrinco(tela.contexto(), kNumeroDia, sexo);
        if (!leitura.aviso || leitura.aviso->texto != QLatin1String("Brinco OK"))
            state.SkipWithError("ear tag not accepted by the rules");
        benchmark::DoNotOptimize(leitura);
    }
    bench::reportRoundTrips(state, idas);
}
BENCHMARK(BM_LeBrincoRegras)->Apply(repetido);

// The same read from the six digits the operator types: the short form is
// resolved first, then read.
void BM_LeBrincoCurto(benchmark::State &state)
{
    TF_PontoControleRastreabilidade1 &tela = planta().telaNoLote();
    const qint64 idas = bench::roundTrips();
    for (auto _ : state) {
        tela.defineAtalho(113);
        const QString numero = tela.NormalizaBrinco(kCurto);
        tela.LeBrinco(numero);
        if (numero != kNumeroDia || !tela.operacaoTela.leuBrinco)
            state.SkipWithError("short form not read");
    }
    bench::reportRoundTrips(state, idas);
}
BENCHMARK(BM_LeBrincoCurto)->Apply(repetido);

// Console output as usual, and each benchmark's median time per iteration kept for the ratios.
class Relatorio : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const bool mediana = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool unica = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!run.error_occurred && (mediana || unica)) {
                const std::string nome =
                    run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
                tempos[nome] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
                if (const auto idas = run.counters.find("round_trips"); idas != run.counters.end())
                    idasEVoltas[nome] = idas->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::pair<double, double>> tempos; // real, CPU
    std::map<std::string, double> idasEVoltas;                 // round trips per iteration, through the proxy
};

} // namespace

int main(int argc, char **argv)
{
    bench::setUpProcess();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The plant is built or copied, and the screen opened on the lot, before
    // anything is timed: every lookup runs in a process like the operator's.
    g_planta = std::make_unique<Planta>();
    planta().telaNoLote();
    // ZAMPO_BENCH_STATEMENTS=1: the statements of one whole read, as sent, on standard error.
    if (!qEnvironmentVariableIsEmpty("ZAMPO_BENCH_STATEMENTS")) {
        TF_PontoControleRastreabilidade1 &tela = planta().telaNoLote();
        bench::listStatements(planta().conexao(), [&] {
            tela.defineAtalho(113);
            tela.LeBrinco(kNumeroDia);
        });
    }
    Relatorio relatorio;
    benchmark::RunSpecifiedBenchmarks(&relatorio);
    const auto exato = relatorio.tempos.find("BM_DiaPorNumero");
    if (exato != relatorio.tempos.end() && exato->second.first > 0 && exato->second.second > 0) {
        const auto [real, cpu] = exato->second;
        std::printf("\nAgainst the exact-number lookup (%.1f us real, %.1f us CPU):\n", real, cpu);
        for (const auto &[nome, tempo] : relatorio.tempos)
            if (nome != exato->first)
                std::printf("  %-20s %9.1f us real %7.2fx   %9.1f us CPU %7.2fx\n", nome.c_str(), tempo.first,
                            tempo.first / real, tempo.second, tempo.second / cpu);
    }
    if (!relatorio.idasEVoltas.empty()) {
        std::printf("\nRound trips to the server per iteration, counted by the proxy (%lld us per packet):\n",
                    static_cast<long long>(bench::delayProxy() ? bench::delayProxy()->delay().count() : 0));
        for (const auto &[nome, idas] : relatorio.idasEVoltas)
            std::printf("  %-20s %6.2f\n", nome.c_str(), idas);
    }
    g_planta.reset();
    benchmark::Shutdown();
    return 0;
}
