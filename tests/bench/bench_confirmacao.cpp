// What confirming one animal costs on a plant with two million past
// registrations, against the least any registration can cost: a bare
// transaction of one REGISTRO_ABATE row and three HISTORICO_ANOMALIA rows on the
// same connection (same journal and sync settings, same write lock taken at
// BEGIN). The confirmation runs through the screen's own btnConfirmaClick, as a
// workstation under load does it: the screen is never shown, its records are
// filled and its fields painted as the readers and keys would leave them (an
// untraced animal of lot 40006 with two disqualification reasons), and every
// confirmation must end with "CONFIRMADO!" and no technical message.
//
// Each runs twice: argument 0 keeps the durability the connection was opened
// with (every commit waits for the disk), argument 1 turns the disk syncs off for
// both alike, which shows what the statements themselves cost, as on a disk whose
// syncs are nearly free. At the end the ratios of the two are printed.
//
// Building two million registrations takes a while, so the plant is built once
// and kept, and each run works on a copy of it, on the embedded database or,
// with ZAMPO_BENCH_PG set, on a PostgreSQL server (BenchPlant.h).
//
//   cmake -B build-bench -DCMAKE_BUILD_TYPE=Release -DZAMPO_BUILD_BENCHMARKS=ON
//   cmake --build build-bench --target bench_confirmacao && ./build-bench/tests/bench/bench_confirmacao

#include "BenchPlant.h"
#include "controlpoint/TF_PontoControleRastreabilidade1.h"
#include "db/GlobalLibrary.h"
#include "db/Query.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <unistd.h>

namespace {

using controlpoint::TF_PontoControleRastreabilidade1;

const QDate kDataAbate(2026, 12, 15);
constexpr qint64 kRegistrosExtras = 2000000;
constexpr qint64 kLote = 40006; // a lot of the demo's date, the one the load confirms on
const QString kPrefixoBrinco = QStringLiteral("BENCH-");

demo::Options opcoes()
{
    demo::Options o = bench::plantOptions();
    o.dataAbate = kDataAbate;
    o.registrosExtras = kRegistrosExtras;
    return o;
}

// A copy of the kept plant set up for the load (no badge, breed, gender class,
// stamp or vehicle panel at this point), a connection, and the screen past FormShow.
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
        db::Query(global.DBXConnection,
                  QStringLiteral("UPDATE ZAMPO_PEC.PARAMETROS SET PONTO_LEITURA_CRACHA_RASTREAB = 2, "
                                 "OBRIGA_RACA_PRIMEIRO_PONTO = 0, INFORMA_GENERO_PRIMEIRO_PONTO = 0, "
                                 "INFORMAR_VEICULO_PONTO1 = 0, EXIBIR_QUADRO_PONTO1 = 0"))
            .exec();
        tela = std::make_unique<TF_PontoControleRastreabilidade1>(global);
        tela->FormShow();
    }

    db::Connection &conexao() { return global.DBXConnection; }
};

std::unique_ptr<Planta> g_planta; // made in main, gone before the application

Planta &planta()
{
    return *g_planta;
}

// Argument 0: the durability the connection was opened with; 1: no disk syncs.
void defineDurabilidade(const benchmark::State &state)
{
    bench::setDiskSyncs(planta().conexao(), state.range(0) == 0);
}

qint64 g_animal = 0;      // numbers the ear tags, so that no two confirmations read the same
qint64 g_confirmados = 0; // confirmations that reported success

// The screen as the readers and keys leave it for one untraced animal with a
// reception-sex reason and one reason marked at the chute.
void preencheAnimal(TF_PontoControleRastreabilidade1 &tela)
{
    controlpoint::TRegistroAbate &r = tela.RegistroAbate;
    tela.operacaoTela.selecionouLoteAbate = true;
    tela.operacaoTela.leuBrinco = true;
    r.idLoteAbate = db::Value(kLote);
    r.destino.siglaDestinoAbate = db::Value(QStringLiteral("UE"));
    r.numeroBrinco = db::Value(QStringLiteral("%1%2").arg(kPrefixoBrinco).arg(++g_animal));
    r.anomalias.sexoRecebimento.validar = r.anomalias.sexoRecebimento.desclassificado = true;
    r.anomalias.desclassificadoCanaleta = true;
    tela.dblkDesclassificacao->clear();
    auto *item = new QListWidgetItem(QStringLiteral("TUBERC"), tela.dblkDesclassificacao);
    item->setCheckState(Qt::Checked);
    // The reading steps leave the disqualified fields painted; the message lines
    // are cleared so that an earlier "CONFIRMADO!" is never taken for this one.
    tela.PintaCamposAnomalia();
    tela.lblMensagem->clear();
    tela.lblMensagemTecnica->clear();
}

// One confirmation: every check, statement and the commit of btnConfirmaClick,
// and the screen's next-animal step after it. Filling the records is not timed.
void BM_Confirmacao(benchmark::State &state)
{
    defineDurabilidade(state);
    TF_PontoControleRastreabilidade1 &tela = *planta().tela;
    const qint64 idas = bench::roundTrips();
    for (auto _ : state) {
        state.PauseTiming();
        preencheAnimal(tela);
        state.ResumeTiming();
        try {
            tela.btnConfirmaClick();
        } catch (const std::exception &e) {
            state.SkipWithError((std::string("the confirmation raised: ") + e.what()).c_str());
            break;
        }
        if (tela.lblMensagem->text() != QLatin1String("CONFIRMADO!") ||
            !tela.lblMensagemTecnica->text().isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("not confirmed: ") + tela.lblMensagem->text() +
                                           QStringLiteral(" / ") + tela.lblMensagemTecnica->text()));
            break;
        }
        ++g_confirmados;
    }
    bench::reportRoundTrips(state, idas);
}
BENCHMARK(BM_Confirmacao)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: one registration row and three history rows in one write
// transaction, through db::Query on the screen's connection. The rows go to the
// day after the demo's date, so they never change the sequences the screen computes.
void BM_TransacaoSimples(benchmark::State &state)
{
    defineDurabilidade(state);
    db::Connection &c = planta().conexao();
    static qint64 id = 900000000; // far above the plant's identifiers
    const db::Value dia(QDateTime(kDataAbate.addDays(1), QTime(0, 0)));
    const qint64 idas = bench::roundTrips();
    for (auto _ : state) {
        const qint64 registro = ++id;
        db::Transaction t(c);
        db::Query q(
            c, QStringLiteral(
                   "INSERT INTO ZAMPO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, "
                   "CRACHA, NUMERO_BRINCO, ID_DIA, ID_LOTE_ABATE, SEQUENCIA_ABATE, SEXO, ID_IDADE, "
                   "IDADE_MESES, ID_RACA, RESULTADO_CLASSIFICACAO, MANUAL, ID_LINHA_ABATE, ID_ESPECIE, "
                   "ID_RECEBIMENTO_GADO, TAG_RFID, ID_TIPIFICACAO, ID_QUALIDADE) VALUES "
                   "(:ID_REGISTRO_ABATE, :DATA_ABATE, :CODIGO_EMPRESA, :CRACHA, :NUMERO_BRINCO, :ID_DIA, "
                   ":ID_LOTE_ABATE, :SEQUENCIA_ABATE, :SEXO, :ID_IDADE, :IDADE_MESES, :ID_RACA, "
                   ":RESULTADO_CLASSIFICACAO, :MANUAL, :ID_LINHA_ABATE, :ID_ESPECIE, "
                   ":ID_RECEBIMENTO_GADO, :TAG_RFID, :ID_TIPIFICACAO, :ID_QUALIDADE)"));
        q.bind(QStringLiteral("ID_REGISTRO_ABATE"), db::Value(registro));
        q.bind(QStringLiteral("DATA_ABATE"), dia);
        q.bind(QStringLiteral("CODIGO_EMPRESA"), db::Value(1));
        q.bind(QStringLiteral("CRACHA"), db::Value());
        q.bind(QStringLiteral("NUMERO_BRINCO"), db::Value(QStringLiteral("NR")));
        q.bind(QStringLiteral("ID_DIA"), db::Value());
        q.bind(QStringLiteral("ID_LOTE_ABATE"), db::Value(kLote));
        q.bind(QStringLiteral("SEQUENCIA_ABATE"), db::Value(registro - 900000000));
        q.bind(QStringLiteral("SEXO"), db::Value(QStringLiteral("M")));
        q.bind(QStringLiteral("ID_IDADE"), db::Value(2));
        q.bind(QStringLiteral("IDADE_MESES"), db::Value(30));
        q.bind(QStringLiteral("ID_RACA"), db::Value());
        q.bind(QStringLiteral("RESULTADO_CLASSIFICACAO"), db::Value(QStringLiteral("NR")));
        q.bind(QStringLiteral("MANUAL"), db::Value(0));
        q.bind(QStringLiteral("ID_LINHA_ABATE"), db::Value());
        q.bind(QStringLiteral("ID_ESPECIE"), db::Value());
        q.bind(QStringLiteral("ID_RECEBIMENTO_GADO"), db::Value());
        q.bind(QStringLiteral("TAG_RFID"), db::Value());
        q.bind(QStringLiteral("ID_TIPIFICACAO"), db::Value());
        q.bind(QStringLiteral("ID_QUALIDADE"), db::Value());
        q.exec();
        static const char *const motivos[] = {"SEXO", "TUBERC", "IDADE"};
        for (int i = 0; i < 3; ++i) {
            db::Query h(c,
                        QStringLiteral("INSERT INTO ZAMPO_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, "
                                       "ID_REGISTRO_ABATE, RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, "
                                       "PONTO_CONTROLE) VALUES (:ID_HISTORICO_ANOMALIA, :ID_REGISTRO_ABATE, "
                                       "'NE', :MOTIVO_DESCLASSIFICACAO, 'CAL')"));
            h.bind(QStringLiteral("ID_HISTORICO_ANOMALIA"), db::Value(registro * 4 + i));
            h.bind(QStringLiteral("ID_REGISTRO_ABATE"), db::Value(registro));
            h.bind(QStringLiteral("MOTIVO_DESCLASSIFICACAO"), db::Value(QString::fromLatin1(motivos[i])));
            h.exec();
        }
        t.commit();
    }
    bench::reportRoundTrips(state, idas);
}
BENCHMARK(BM_TransacaoSimples)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Console output as usual, and each benchmark's time per iteration kept for the
// ratio: the median when the runs are repeated, else the single run.
class Relatorio : public benchmark::ConsoleReporter
{
public:
    Relatorio() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const std::string nome = run.run_name.str();
            const std::pair<double, double> tempo{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medianas[nome] = tempo;
            else if (run.run_type == Run::RT_Iteration)
                tempos[nome] = tempo;
            if (const auto idas = run.counters.find("round_trips"); idas != run.counters.end())
                idasEVoltas[nome] = idas->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::optional<std::pair<double, double>> tempo(const std::string &nome) const
    {
        if (const auto m = medianas.find(nome); m != medianas.end())
            return m->second;
        if (const auto t = tempos.find(nome); t != tempos.end())
            return t->second;
        return std::nullopt;
    }

    std::map<std::string, double> idasEVoltas; // round trips per iteration, through the proxy

private:
    std::map<std::string, std::pair<double, double>> tempos, medianas; // real, CPU
};

} // namespace

int main(int argc, char **argv)
{
    bench::setUpProcess();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_planta = std::make_unique<Planta>(); // built or copied before anything is timed
    // ZAMPO_BENCH_STATEMENTS=1: the statements of one confirmation, as sent, on standard error.
    if (!qEnvironmentVariableIsEmpty("ZAMPO_BENCH_STATEMENTS")) {
        TF_PontoControleRastreabilidade1 &tela = *planta().tela;
        preencheAnimal(tela);
        bench::listStatements(planta().conexao(), [&] { tela.btnConfirmaClick(); });
        if (tela.lblMensagem->text() == QLatin1String("CONFIRMADO!"))
            ++g_confirmados;
    }
    Relatorio relatorio;
    benchmark::RunSpecifiedBenchmarks(&relatorio);
    for (const char *arg : {"/0", "/1"}) {
        const auto confirmacao = relatorio.tempo(std::string("BM_Confirmacao") + arg);
        const auto simples = relatorio.tempo(std::string("BM_TransacaoSimples") + arg);
        if (!confirmacao || !simples || simples->first <= 0 || simples->second <= 0)
            continue;
        std::printf("One confirmation against the bare transaction, %s: %.3f / %.3f ms real = %.2fx, "
                    "%.3f / %.3f ms CPU = %.2fx\n",
                    arg[1] == '0' ? "disk syncs as opened" : "no disk syncs", confirmacao->first,
                    simples->first, confirmacao->first / simples->first, confirmacao->second, simples->second,
                    confirmacao->second / simples->second);
    }
    for (const auto &[nome, idas] : relatorio.idasEVoltas)
        std::printf("Round trips to the server per iteration of %s, counted by the proxy: %.2f\n", nome.c_str(),
                    idas);
    // Every confirmation that reported success must have stored its registration.
    int resultado = 0;
    if (g_confirmados > 0) {
        db::Query q(g_planta->conexao(),
                    QStringLiteral(
                        "SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO LIKE :PREFIXO"));
        q.bind(QStringLiteral("PREFIXO"), db::Value(kPrefixoBrinco + QLatin1Char('%')));
        const qint64 gravados = q.open().field(0).toInt64();
        std::printf("%lld confirmations reported, %lld registrations stored\n",
                    static_cast<long long>(g_confirmados), static_cast<long long>(gravados));
        if (gravados != g_confirmados)
            resultado = 1;
    }
    g_planta.reset();
    benchmark::Shutdown();
    return resultado;
}
