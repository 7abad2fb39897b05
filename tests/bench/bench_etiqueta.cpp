// Drawing one demo label: the ZPL renderer alone on the demo plant's filled label
// (sequence 21 of 15/12/2026) at 203, 300 and 600 dpi, with the layout's graphic
// packages in the printer's memory; and the whole preview of a registration
// (registration, layout, expansion, graphics and drawing) on the embedded database.
//
//   cmake -B build-bench -DZAMPO_BUILD_BENCHMARKS=ON && cmake --build build-bench --target bench_etiqueta
//   ./build-bench/tests/bench/bench_etiqueta

#include "controlpoint/PreviaRegistro.h"
#include "db/GlobalLibrary.h"
#include "db/Query.h"
#include "db/demo/DemoPlant.h"
#include "labels/EtiquetaZPL.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Planta
{
    QTemporaryDir pasta;
    db::Connection conexao;
    Planta()
    {
        demo::Options opcoes;
        opcoes.dataAbate = QDate(2026, 12, 15);
        opcoes.estacao = QStringLiteral("ESTACAO-TESTE");
        demo::createDemoPlant(pasta.filePath(QStringLiteral("planta")), opcoes);
        conexao.setDatabase(pasta.filePath(QStringLiteral("planta")));
        conexao.open();
        db::setEmpresa(conexao, 1);
    }

    controlpoint::PedidoPrevia pedido() const
    {
        controlpoint::PedidoPrevia p;
        p.dataAbate = QDate(2026, 12, 15);
        p.empresa = 1;
        p.sequencia = 21;
        p.idLayout = 12;
        p.estacao = QStringLiteral("ESTACAO-TESTE");
        return p;
    }
};

std::unique_ptr<Planta> g_planta; // made in main, gone before the application

// The filled demo label for a resolution code, as it would be sent to the printer.
QString etiquetaDemo(const QString &resolucao)
{
    db::Query(g_planta->conexao,
              QStringLiteral("UPDATE ZAMPO_PCP.PARAMETRO_BALANCA SET RESOLUCAO_IMPRESSORA_ZEBRA = "
                             "'%1'")
                  .arg(resolucao))
        .exec();
    QString texto;
    labels::TParametrosEtiquetaList parametros;
    parametros.Add(QStringLiteral("ID_REGISTRO_ABATE"),
                   db::Query(g_planta->conexao,
                             QStringLiteral("SELECT ID_REGISTRO_ABATE FROM ZAMPO_PEC.REGISTRO_ABATE WHERE "
                                            "SEQUENCIA_ABATE = 21 AND DATA_ABATE = '2026-12-15 00:00:00'"))
                       .open()
                       .field(0),
                   labels::TipoDados::Float);
    parametros.Add(QStringLiteral("EMPRESA"), db::Value(1), labels::TipoDados::Float);
    labels::OpcoesEtiqueta opcoes;
    opcoes.estacao = QStringLiteral("ESTACAO-TESTE");
    opcoes.marcaUso = false;
    opcoes.saida = [&texto](const QString &t, const QString &) { texto = t; };
    labels::ImprimeEtiquetaZPL(g_planta->conexao, parametros, QString(), 12, opcoes);
    return texto;
}

void BM_DesenhaEtiquetaDemo(benchmark::State &state)
{
    static const char *const codigos[] = {"1", "2", "3"};
    static const int dpis[] = {203, 300, 600};
    const QString zpl = etiquetaDemo(QLatin1String(codigos[state.range(0)]));
    zpl::RenderOptions opcoes;
    opcoes.dpi = dpis[state.range(0)];
    opcoes.graphics = labels::graficosDoLayout(g_planta->conexao, 12);
    for (auto _ : state) {
        zpl::RenderResult r = zpl::render(zpl, opcoes);
        if (!r.ok() || r.labels.size() != 1)
            state.SkipWithError(r.error.toLocal8Bit().constData());
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(std::to_string(opcoes.dpi) + " dpi");
}
BENCHMARK(BM_DesenhaEtiquetaDemo)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_PreviaDoRegistro(benchmark::State &state)
{
    etiquetaDemo(QStringLiteral("1"));
    for (auto _ : state) {
        labels::PreviaEtiqueta p =
            controlpoint::previaEtiquetaRegistro(g_planta->conexao, g_planta->pedido());
        if (!p.mensagemErro().isEmpty())
            state.SkipWithError(p.mensagemErro().toLocal8Bit().constData());
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_PreviaDoRegistro)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    g_planta = std::make_unique<Planta>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_planta.reset();
    return 0;
}
