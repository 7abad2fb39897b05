// How long the control point screen takes to open: from the moment the plug-in
// creates it until the operator's first key can be read. Timed, each time:
//
// - creating the screen (its widgets, readers' objects, wiring: what the
//   plug-in does before showing it);
// - showing it: the showing's set-up (FormShow: server date, parameters, the
//   breed, motive and age lists, the workstation's peripherals and readers, the
//   generated-sequences panel, the reset step and, when the slaughter schedule
//   picks the lots, the lot step with the lot's codes, counts and sequence);
// - the event-loop work the showing queues, until the loop is idle: the window
//   exposed and painted, the screen the active window, and a pass of the event
//   loop that finds nothing left to deliver. That is when a key press is read.
//
// When is the first key read? After the showing the screen rests at the lot step
// (F3 highlighted): with lots chosen by the operator (argument mode 0, as the
// demo plant is set) the lot dialog does not open by itself; the operator's
// first key is F3, which opens it, and the screen is ready when it is idle
// waiting for that key. When the slaughter schedule picks the lots (mode 1) the
// lot step runs within the showing and the screen rests waiting for the ear
// tag. Either way no dialog is open when the screen is ready; should one open
// while the screen shows, the run stops with an error instead of timing it
// wrongly. Not timed: what the plug-in does around the screen (the training
// mark, the black box, the modal opening's clock comparison) and closing it.
// BM_DialogoLote times that first F3 apart: from the key to the lot dialog
// ready for its own first key.
//
// Arguments: plant (0: the demo plant; 1: the demo plant with 2,000,000 past
// registrations) and mode (above). Each is repeated and its median kept; the
// first opening in the process (fonts, styles and the statements' first
// preparation still cold) is printed apart, before the medians. The counters
// split the opening: create_ms, show_ms (FormShow) and events_ms (the loop's work
// until idle), averages per opening.
//
// The plants are built once and kept, and each run works on a copy of them, on
// the embedded database or, with ZAMPO_BENCH_PG set, on a PostgreSQL server
// (BenchPlant.h). The slaughter date is the plants' own (the server's clock is
// fixed at 08:00 of it).
//
//   cmake -B build-bench -DCMAKE_BUILD_TYPE=Release -DZAMPO_BUILD_BENCHMARKS=ON
//   cmake --build build-bench --target bench_tela && ./build-bench/tests/bench/bench_tela

#include "BenchPlant.h"
#include "controlpoint/TF_PontoControleRastreabilidade1.h"
#include "db/GlobalLibrary.h"
#include "db/Query.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>

namespace {

using controlpoint::TF_PontoControleRastreabilidade1;

const QDate kDataAbate(2026, 12, 15);
constexpr qint64 kRegistrosGrande = 2000000;
constexpr qint64 kLimiteMs = 10000; // a screen not ready by then is a fault, not a figure

// Counts every event the application delivers, notes the first paint of the
// window being opened (`janela`), and tells when a dialog other than it shows.
class Eventos : public QObject
{
public:
    qint64 total = 0;
    QWidget *janela = nullptr;
    bool pintada = false;
    std::function<void(QDialog *)> dialogoMostrado;

    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        ++total;
        if (objeto == janela && evento->type() == QEvent::Paint)
            pintada = true;
        if (evento->type() == QEvent::Show && objeto != janela && dialogoMostrado)
            if (auto *d = qobject_cast<QDialog *>(objeto))
                dialogoMostrado(d);
        return false;
    }
};

Eventos *g_eventos = nullptr; // installed on the application in main

// The offscreen platform says at every showing that it cannot pass size hints on: dropped.
QtMessageHandler g_mensagensPadrao = nullptr;

void mensagens(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto)
{
    if (texto.startsWith(QLatin1String("This plugin does not support")))
        return;
    g_mensagensPadrao(tipo, contexto, texto);
}

// A copy of a kept plant and a connection on it, the server's clock at 08:00 of the plant's date.
struct Planta
{
    int indice;
    bench::BenchPlant base;
    db::TGlobal_Library global;

    explicit Planta(int i) : indice(i), base(opcoes(i))
    {
        global.DBXConnection.setDatabase(base.database());
        global.DBXConnection.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
        global.DBXConnection.setFixedServerNow(QDateTime(kDataAbate, QTime(8, 0)));
        global.DBXConnection.open();
    }

    static demo::Options opcoes(int i)
    {
        demo::Options o = bench::plantOptions();
        o.dataAbate = kDataAbate;
        o.registrosExtras = i == 0 ? 0 : kRegistrosGrande;
        return o;
    }

    // Lots chosen by the operator (0) or by the slaughter schedule (1), read at the next showing.
    void defineModo(int modo)
    {
        db::Query q(global.DBXConnection,
                    QStringLiteral("UPDATE ZAMPO_PEC.PARAMETROS SET UTILIZA_SEQ_ESCALA_ABATE = :MODO"));
        q.bind(QStringLiteral("MODO"), db::Value(modo));
        q.exec();
    }
};

std::unique_ptr<Planta> g_planta; // one plant at a time; gone before the application

struct Abertura
{
    qint64 criacao = 0, exibicao = 0, pronta = 0; // ns from the start, cumulative
    bool loteEscolhido = false;                    // a lot chosen when the screen was ready
    QString erro;
};

// Runs the event loop until `janela` is ready for a key (see the header), or the
// limit: painted, exposed, the active window, and a pass of the loop with nothing
// to deliver.
void esperaPronta(QWidget &janela, const QElapsedTimer &relogio, Abertura &a)
{
    bool esgotado = false;
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, [&esgotado] { esgotado = true; });
    limite.start(static_cast<int>(kLimiteMs));
    const auto pronta = [&janela] {
        return g_eventos->pintada && janela.windowHandle() && janela.windowHandle()->isExposed() &&
               QApplication::activeWindow() == &janela && !janela.isHidden();
    };
    for (;;) {
        const qint64 antes = g_eventos->total;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const bool nada = g_eventos->total == antes;
        if (nada && pronta())
            break;
        if (esgotado) {
            a.erro = QStringLiteral("%1 was not ready within %2 ms (painted %3, exposed %4, active %5)")
                         .arg(janela.objectName())
                         .arg(kLimiteMs)
                         .arg(g_eventos->pintada)
                         .arg(janela.windowHandle() && janela.windowHandle()->isExposed())
                         .arg(QApplication::activeWindow() == &janela);
            return;
        }
        if (nada)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    a.pronta = relogio.nsecsElapsed();
}

// Creates and shows the screen on the plant, timed in `a`, and returns it ready
// (or with a.erro set).
std::unique_ptr<TF_PontoControleRastreabilidade1> mostraTela(Planta &planta, Abertura &a)
{
    g_eventos->pintada = false;
    QElapsedTimer relogio;
    relogio.start();
    auto tela = std::make_unique<TF_PontoControleRastreabilidade1>(planta.global);
    a.criacao = relogio.nsecsElapsed();
    g_eventos->janela = tela.get();
    // A dialog that opens while the screen shows runs its own loop inside show():
    // it is noted and closed, so that the run stops instead of waiting for it.
    bool dialogo = false;
    g_eventos->dialogoMostrado = [&dialogo](QDialog *d) {
        dialogo = true;
        QTimer::singleShot(0, d, &QDialog::reject);
    };
    tela->show();
    g_eventos->dialogoMostrado = nullptr;
    a.exibicao = relogio.nsecsElapsed();
    if (dialogo)
        a.erro = QStringLiteral("a dialog opened while the screen was shown: this measure does not cover it");
    else
        esperaPronta(*tela, relogio, a);
    a.loteEscolhido = tela->operacaoTela.selecionouLoteAbate;
    if (a.erro.isEmpty() && !tela->lblMensagemTecnica->text().isEmpty())
        a.erro = QStringLiteral("technical message at opening: ") + tela->lblMensagemTecnica->text();
    return tela;
}

void fechaTela(std::unique_ptr<TF_PontoControleRastreabilidade1> tela)
{
    tela->close();
    g_eventos->janela = nullptr;
    tela.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// One opening of the screen on the plant, timed; the screen is closed and gone after.
Abertura abreTela(Planta &planta)
{
    Abertura a;
    fechaTela(mostraTela(planta, a));
    return a;
}

Planta &planta(int indice)
{
    if (!g_planta || g_planta->indice != indice) {
        g_planta.reset(); // its connection's name is every plant's
        g_planta = std::make_unique<Planta>(indice);
    }
    return *g_planta;
}

// Arguments: plant (0 demo, 1 with 2,000,000 past registrations), mode (0 operator's lots, 1 schedule's).
void BM_AbreTela(benchmark::State &state)
{
    Planta &p = planta(static_cast<int>(state.range(0)));
    const int modo = static_cast<int>(state.range(1));
    p.defineModo(modo);
    double criacao = 0, exibicao = 0, eventos = 0;
    for (auto _ : state) {
        const Abertura a = abreTela(p);
        if (!a.erro.isEmpty()) {
            state.SkipWithError(qPrintable(a.erro));
            break;
        }
        if (a.loteEscolhido != (modo == 1)) {
            state.SkipWithError(modo == 1 ? "the schedule chose no lot" : "a lot was chosen without the operator");
            break;
        }
        state.SetIterationTime(static_cast<double>(a.pronta) / 1e9);
        criacao += static_cast<double>(a.criacao) / 1e6;
        exibicao += static_cast<double>(a.exibicao - a.criacao) / 1e6;
        eventos += static_cast<double>(a.pronta - a.exibicao) / 1e6;
    }
    state.counters["create_ms"] = benchmark::Counter(criacao, benchmark::Counter::kAvgIterations);
    state.counters["show_ms"] = benchmark::Counter(exibicao, benchmark::Counter::kAvgIterations);
    state.counters["events_ms"] = benchmark::Counter(eventos, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AbreTela)
    ->ArgNames({"plant", "mode"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

// The operator's first key on a screen whose lots the operator chooses: F3, up
// to the lot dialog ready for its first key (the lots of the date listed,
// painted, active, the loop idle). The screen is opened before, untimed, and
// the dialog closed after. Argument: plant, as above.
void BM_DialogoLote(benchmark::State &state)
{
    Planta &p = planta(static_cast<int>(state.range(0)));
    p.defineModo(0);
    for (auto _ : state) {
        Abertura aberta;
        auto tela = mostraTela(p, aberta);
        if (!aberta.erro.isEmpty()) {
            state.SkipWithError(qPrintable(aberta.erro));
            break;
        }
        Abertura a;
        QElapsedTimer relogio;
        g_eventos->dialogoMostrado = [&a, &relogio](QDialog *d) {
            g_eventos->dialogoMostrado = nullptr;
            g_eventos->janela = d;
            g_eventos->pintada = false;
            QTimer::singleShot(0, d, [&a, &relogio, d] {
                esperaPronta(*d, relogio, a);
                d->reject();
            });
        };
        QWidget *alvo = tela->focusWidget() ? tela->focusWidget() : tela.get();
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        relogio.start();
        QCoreApplication::sendEvent(alvo, &f3);
        g_eventos->dialogoMostrado = nullptr;
        g_eventos->janela = tela.get();
        fechaTela(std::move(tela));
        if (a.erro.isEmpty() && a.pronta == 0)
            a.erro = QStringLiteral("F3 opened no lot dialog");
        if (!a.erro.isEmpty()) {
            state.SkipWithError(qPrintable(a.erro));
            break;
        }
        state.SetIterationTime(static_cast<double>(a.pronta) / 1e9);
    }
}
BENCHMARK(BM_DialogoLote)
    ->ArgNames({"plant"})
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

// Console output as usual, and each benchmark's median kept for the summary.
class Relatorio : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medianas[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medianas; // ms, by "BM_X/plant:P/mode:M"
};

} // namespace

int main(int argc, char **argv)
{
    bench::setUpProcess();
    g_mensagensPadrao = qInstallMessageHandler(mensagens);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Eventos eventos;
    g_eventos = &eventos;
    app.installEventFilter(&eventos);
    // The first opening in the process, cold, on the demo plant as the demo sets it.
    {
        Planta &p = planta(0);
        p.defineModo(0);
        const Abertura a = abreTela(p);
        if (!a.erro.isEmpty())
            qFatal("%s", qPrintable(a.erro));
        std::printf("First opening in the process (%s, demo plant): %.1f ms (create %.1f, show %.1f, events %.1f)\n",
                    qPrintable(bench::backendName()), a.pronta / 1e6, a.criacao / 1e6,
                    (a.exibicao - a.criacao) / 1e6, (a.pronta - a.exibicao) / 1e6);
        std::fflush(stdout);
    }
    Relatorio relatorio;
    benchmark::RunSpecifiedBenchmarks(&relatorio);
    std::printf("\nReady for the first key (%s, medians; BM_AbreTela: the screen from its creation, "
                "BM_DialogoLote: the lot dialog from F3):\n",
                qPrintable(bench::backendName()));
    for (const auto &[args, ms] : relatorio.medianas)
        std::printf("  %-32s %8.1f ms\n", args.c_str(), ms);
    app.removeEventFilter(&eventos);
    g_planta.reset();
    benchmark::Shutdown();
    return 0;
}
