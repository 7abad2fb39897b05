// The line under load: WORKSTATIONS workstations confirming COUNT animals each,
// all at once, on one plant, each a zampo_carga process confirming through the
// screen's own btnConfirmaClick (an untraced animal of lot 40006 with two
// disqualification reasons, one transaction and its commit per animal). Prints
// the confirmation time p50, p99 and max over every confirmation of every
// workstation, the throughput, and the checks of what the load left behind:
// every confirmation stored once (lost = 0), no slaughter sequence twice on the
// date (duplicates = 0), every registration with its two history rows, all of
// them on the plant's slaughter date. Exits 1 when a check fails or a
// workstation did not confirm all it was given.
//
//   bench_carga WORKSTATIONS COUNT [PAST-REGISTRATIONS]
//
// The plant is the demo plant of 15/12/2026 with PAST-REGISTRATIONS registrations
// of past days (2,000,000 unless given; 0 for the bare demo plant), kept between
// runs; each run works on a copy of it (BenchPlant.h), on the embedded database
// or, with ZAMPO_BENCH_PG set, on a PostgreSQL server. The copy is set up as the
// load test sets up its plant (no badge, breed, gender class, stamp or vehicle
// panel at this point).
//
// The slaughter date: the kept plant is built for a fixed date, so that it can be
// kept, and the workstations must confirm on that date, as a plant's workstations
// confirm on the day whose lots and schedule are loaded. Each workstation runs
// with ZAMPO_FIXED_NOW at 08:00 of the plant's date: the screen takes its date
// from the server's clock, which that setting fixes (on the server as a setting
// of the session, read by the same statements, so nothing is skipped). The
// registrations off that date are counted and must be none.
//
// Each commit waits for the disk as the database is set up: the embedded
// database as it opens (its fresh copy is synced to the disk before the load
// starts), the server as it runs (for the tail latency a plant sees, start the
// cluster with its disk syncs on: ZAMPO_PG_DURABLE=1 tests/support/pg-cluster.sh
// start DIR). The throughput counts from the workstations' start to the last
// one's end, their start (a second or less) included.
//
//   cmake -B build-bench -DCMAKE_BUILD_TYPE=Release -DZAMPO_BUILD_BENCHMARKS=ON
//   cmake --build build-bench --target bench_carga && ./build-bench/tests/bench/bench_carga 4 1000

#include "BenchPlant.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QDate kDataAbate(2026, 12, 15);
constexpr qint64 kRegistrosPadrao = 2000000;
// The workstations' names, and so the start of the ear-tag numbers they confirm
// ("CARGA1-0", "CARGA1-1", ...); no registration of the plant starts with it.
const QString kPrefixo = QStringLiteral("CARGA");

// The q-quantile of sorted times by the nearest rank: the smallest time that
// at least q of the confirmations did not exceed.
qint64 quantil(const std::vector<qint64> &ordenados, double q)
{
    const auto n = static_cast<double>(ordenados.size());
    const auto rank = static_cast<size_t>(std::max(1.0, std::ceil(q * n)));
    return ordenados.at(std::min(rank, ordenados.size()) - 1);
}

double ms(qint64 us)
{
    return static_cast<double>(us) / 1000.0;
}

struct Estacao
{
    QString nome;
    QString arquivoTempos;
    std::unique_ptr<QProcess> processo;
    QString saida;
};

qint64 numero(db::Connection &c, const QString &sql)
{
    db::Query q(c, sql);
    q.bind(QStringLiteral("PREFIXO"), db::Value(kPrefixo + QLatin1Char('%')));
    if (q.paramNames().contains(QStringLiteral("INICIO"), Qt::CaseInsensitive)) {
        q.bind(QStringLiteral("INICIO"), db::Value(QDateTime(kDataAbate, QTime(0, 0))));
        q.bind(QStringLiteral("FIM"), db::Value(QDateTime(kDataAbate.addDays(1), QTime(0, 0))));
    }
    return q.open().field(0).toInt64();
}

// Syncs every file of an embedded database's folder, and the folder.
void gravaNoDisco(const QString &pastaBanco)
{
    QDir dir(pastaBanco);
    QStringList caminhos;
    for (const QString &arquivo : dir.entryList(QDir::Files))
        caminhos << dir.filePath(arquivo);
    caminhos << pastaBanco;
    for (const QString &caminho : std::as_const(caminhos)) {
        const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0)
            qFatal("cannot sync %s", qPrintable(caminho));
        ::close(fd);
    }
}

int uso()
{
    std::fprintf(stderr, "usage: bench_carga WORKSTATIONS COUNT [PAST-REGISTRATIONS]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 4)
        return uso();
    bool ok1 = false, ok2 = false, ok3 = true;
    const int estacoes = args.at(1).toInt(&ok1);
    const int cada = args.at(2).toInt(&ok2);
    const qint64 passados = args.size() == 4 ? args.at(3).toLongLong(&ok3) : kRegistrosPadrao;
    if (!ok1 || !ok2 || !ok3 || estacoes < 1 || cada < 1 || passados < 0)
        return uso();
    const QString programa = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(ZAMPO_CARGA_PATH));
    if (!QFile::exists(programa)) {
        std::fprintf(stderr, "zampo_carga not found at %s\n", qPrintable(programa));
        return 2;
    }

    demo::Options opcoes = bench::plantOptions();
    opcoes.dataAbate = kDataAbate;
    opcoes.registrosExtras = passados;
    bench::BenchPlant planta(opcoes);
    db::Connection conexao;
    conexao.setDatabase(planta.database());
    conexao.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    conexao.open();
    db::Query(conexao, QStringLiteral("UPDATE ZAMPO_PEC.PARAMETROS SET PONTO_LEITURA_CRACHA_RASTREAB = 2, "
                                      "OBRIGA_RACA_PRIMEIRO_PONTO = 0, INFORMA_GENERO_PRIMEIRO_PONTO = 0, "
                                      "INFORMAR_VEICULO_PONTO1 = 0, EXIBIR_QUADRO_PONTO1 = 0"))
        .exec();

    // The copy was just written: its pages must be on the disk before the load
    // starts, or the first commits' syncs write the whole copy out (the server
    // made its copy with a checkpoint already).
    if (!bench::onServer())
        gravaNoDisco(planta.database());

    QTemporaryDir pasta;
    if (!pasta.isValid())
        qFatal("no temporary folder: %s", qPrintable(pasta.errorString()));
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("ZAMPO_FIXED_NOW"),
                    QDateTime(kDataAbate, QTime(8, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // The workstation the plant's peripherals are set for (a keyboard-like reader: no serial port).
    ambiente.insert(QStringLiteral("ZAMPO_COMPUTER_NAME"), QStringLiteral("ESTACAO-TESTE"));
    ambiente.remove(QStringLiteral("ClientName"));
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    std::printf("%d workstations x %d confirmations, %s, demo plant of %s with %lld past registrations\n",
                estacoes, cada, qPrintable(bench::backendName()), qPrintable(kDataAbate.toString(Qt::ISODate)),
                static_cast<long long>(passados));
    std::fflush(stdout);
    std::vector<Estacao> todas(static_cast<size_t>(estacoes));
    QElapsedTimer relogio;
    relogio.start();
    for (int i = 0; i < estacoes; ++i) {
        Estacao &e = todas[static_cast<size_t>(i)];
        e.nome = kPrefixo + QString::number(i + 1);
        e.arquivoTempos = pasta.filePath(e.nome);
        e.processo = std::make_unique<QProcess>();
        e.processo->setProcessEnvironment(ambiente);
        e.processo->setProcessChannelMode(QProcess::MergedChannels);
        e.processo->start(programa, {planta.database(), QString::number(cada), e.nome, e.arquivoTempos});
    }
    bool todasConfirmaram = true;
    for (Estacao &e : todas) {
        e.processo->waitForFinished(-1);
        e.saida = QString::fromLocal8Bit(e.processo->readAll()).trimmed();
        if (e.processo->exitStatus() != QProcess::NormalExit || e.processo->exitCode() != 0)
            todasConfirmaram = false;
    }
    const qint64 duracao = relogio.elapsed();

    // Each workstation's line, and where its slowest confirmation fell (the first
    // ones pay for preparing the statements; a slow one in the middle waited).
    std::vector<qint64> tempos;
    for (const Estacao &e : todas) {
        std::vector<qint64> proprios;
        QFile f(e.arquivoTempos);
        if (f.open(QIODevice::ReadOnly | QIODevice::Text))
            for (const QByteArray &linha : f.readAll().split('\n'))
                if (!linha.trimmed().isEmpty())
                    proprios.push_back(linha.trimmed().toLongLong());
        const auto maisLenta = std::max_element(proprios.begin(), proprios.end());
        std::printf("  %s: %s%s\n", qPrintable(e.nome), qPrintable(e.saida.section(QLatin1Char('\n'), -1)),
                    maisLenta == proprios.end()
                        ? ""
                        : qPrintable(QStringLiteral(" (slowest: confirmation %1)")
                                         .arg(std::distance(proprios.begin(), maisLenta) + 1)));
        tempos.insert(tempos.end(), proprios.begin(), proprios.end());
    }
    std::sort(tempos.begin(), tempos.end());
    const qint64 esperados = static_cast<qint64>(estacoes) * cada;
    if (!tempos.empty())
        std::printf("confirmation time over %zu confirmations: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
                    tempos.size(), ms(quantil(tempos, 0.50)), ms(quantil(tempos, 0.99)), ms(tempos.back()));
    std::printf("throughput: %.1f confirmations/s (%zu in %.1f s, the workstations' start included)\n",
                duracao > 0 ? static_cast<double>(tempos.size()) * 1000.0 / static_cast<double>(duracao) : 0.0,
                tempos.size(), static_cast<double>(duracao) / 1000.0);

    const qint64 gravados =
        numero(conexao, QStringLiteral("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO LIKE :PREFIXO"));
    const qint64 repetidas = numero(
        conexao, QStringLiteral("SELECT COUNT(*) FROM (SELECT CODIGO_EMPRESA, SEQUENCIA_ABATE "
                                "FROM ZAMPO_PEC.REGISTRO_ABATE WHERE DATA_ABATE >= :INICIO AND DATA_ABATE < :FIM "
                                "GROUP BY CODIGO_EMPRESA, SEQUENCIA_ABATE HAVING COUNT(*) > 1) R"));
    const qint64 semHistorico = numero(
        conexao, QStringLiteral("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE R WHERE R.NUMERO_BRINCO LIKE :PREFIXO "
                                "AND (SELECT COUNT(*) FROM ZAMPO_PEC.HISTORICO_ANOMALIA H "
                                "     WHERE H.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE) <> 2"));
    const qint64 foraDaData =
        gravados - numero(conexao, QStringLiteral("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE WHERE NUMERO_BRINCO "
                                                  "LIKE :PREFIXO AND DATA_ABATE >= :INICIO AND DATA_ABATE < :FIM"));
    std::printf("registrations stored: %lld of %lld (lost %lld)\n", static_cast<long long>(gravados),
                static_cast<long long>(esperados), static_cast<long long>(esperados - gravados));
    std::printf("slaughter sequences repeated on %s: %lld\n", qPrintable(kDataAbate.toString(Qt::ISODate)),
                static_cast<long long>(repetidas));
    std::printf("registrations without their two history rows: %lld\n", static_cast<long long>(semHistorico));
    std::printf("registrations off the plant's date: %lld\n", static_cast<long long>(foraDaData));

    const bool falhou = !todasConfirmaram || static_cast<qint64>(tempos.size()) != esperados ||
                        gravados != esperados || repetidas != 0 || semHistorico != 0 || foraDaData != 0;
    std::printf("%s\n", falhou ? "FAILED" : "all checks passed");
    conexao.close();
    return falhou ? 1 : 0;
}
