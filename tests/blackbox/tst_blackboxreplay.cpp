// A session of the real screen (zampo-host --script: keys, dialogs, the serial
// barcode reader through a pseudo-terminal, the USB reader's typing, a click),
// recorded by the black box, then replayed with zampo-host --replay on a copy
// of the plant as it was when the session began: the same transcript and the
// same registrations. The recording lives in a private folder and holds no
// password or token.

#include "EcoTraceRows.h"
#include "FakeEcoTrace.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "db/Query.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Long, unusual texts, so that a plain search of the recording finds them if they leak and cannot
// match anything else by chance.
const QString kSenhaBanco = QStringLiteral("senha-do-banco-nao-pode-vazar");
const QString kSenhaEcoTrace = QStringLiteral("senha-ecotrace-nao-pode-vazar");

using Run = testsupport::ProgramRun;

Run runHost(const QStringList &arguments, const QMap<QString, QString> &environment)
{
    return testsupport::runProgram(testsupport::programPath(ZAMPO_HOST_PATH), arguments, environment);
}

// What the screen did: the transcript without the commands' own lines.
QStringList screenLines(const QString &transcript)
{
    // The lines starting with "> " echo the commands, and those differ between the script written
    // by hand and the recording made from it. "session: " is a heading of the replay. What remains
    // must be the same in both runs.
    QStringList lines;
    for (const QString &line : transcript.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1String("> ")) && !line.startsWith(QLatin1String("session: ")))
            lines << line;
    return lines;
}

// Each row becomes one string with its fields joined by a bar, so two tables can be compared as
// lists and a failure points to the first row that differs.
QStringList rows(db::Connection &c, const QString &sql)
{
    db::ResultSet r = db::Query(c, sql).open();
    QStringList out;
    for (; !r.eof(); r.next()) {
        QStringList fields;
        for (int i = 0; i < r.columnCount(); ++i)
            fields << r.field(i).toText();
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

// Returns -1 when the path cannot be read, so a missing file or folder never passes for one with
// the right permissions.
int mode(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

class TstBlackBoxReplay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aReplayedSessionDoesWhatTheRecordedOneDid();
    void replayChecksItsOptionsFirst_data();
    void replayChecksItsOptionsFirst();
};

void TstBlackBoxReplay::aReplayedSessionDoesWhatTheRecordedOneDid()
{
    testsupport::FakeEcoTrace ecotrace;
    const QDate dia(2026, 12, 15);
    auto original = testsupport::TestDatabase::withDemoPlant(dia);
    auto copia = testsupport::TestDatabase::withDemoPlant(dia); // the plant as it was at the start
    auto co = original->connect();
    auto cc = copia->connect();
    // Both plants get the same integration and the same fake server. Without it in the copy, the
    // replay would send nothing and the count of requests at the end would not be reached.
    for (db::Connection *c : {co.get(), cc.get()})
        testsupport::addEcoTraceIntegration(*c, ecotrace.baseUrl(), kSenhaEcoTrace,
                                            QStringLiteral("/Ecotrace/EnviaCorrelacionamentoAbate"));

    QTemporaryDir estado;
    // Neither of these two folders exists yet, so the host has to create the whole path and still
    // leave the last one at 0700.
    const QString caixa = estado.filePath(QStringLiteral("zampo/caixa-preta"));
    const QMap<QString, QString> env{{"ZAMPO_BLACKBOX_DIR", caixa}, {"ZAMPO_DB_PASSWORD", kSenhaBanco}};
    // --now fixes the date and time of the run: the file name 2026-12-15.txt and the header's
    // 08:00:00 below both follow from it.
    const Run gravada = runHost({"--db", original->folder(), "--company", "1", "--station", "ESTACAO-TESTE",
                                 "--now", "15/12/2026 08:00:00", "--script",
                                 testsupport::sourceDir() + "/tests/blackbox/sessao_gravada.txt"},
                                env);
    QVERIFY2(gravada.exitCode == 0, qPrintable(gravada.out + gravada.err));
    QCOMPARE(gravada.out.count(QStringLiteral("message: CONFIRMADO!")), 3);

    // One file for the day, in a folder only this account reaches.
    const QString arquivo = caixa + QStringLiteral("/2026-12-15.txt");
    QCOMPARE(QDir(caixa).entryList(QDir::Files), QStringList{"2026-12-15.txt"});
    QCOMPARE(mode(caixa), 0700);
    QCOMPARE(mode(arquivo), 0600);
    QFile file(arquivo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString recording = QString::fromUtf8(file.readAll());
    for (const QString &segredo : {kSenhaBanco, kSenhaEcoTrace, QStringLiteral("token-ecotrace-teste")})
        QVERIFY2(!recording.contains(segredo), qPrintable(segredo + QStringLiteral(" in\n") + recording));
    // Most fragments begin and end with a line break so that they match whole lines, and "answer
    // row 2\nkey F3" also fixes the order, answer first. The last has no line break at its end,
    // since more typing may follow in the same run.
    for (const QString &esperado :
         {QStringLiteral("# sessão: 15/12/2026 08:00:00\n# estação: ESTACAO-TESTE\n# empresa: 1\n"),
          QStringLiteral("\n# data de abate: 15/12/2026\n"), QStringLiteral("\nanswer row 2\nkey F3\n"),
          QStringLiteral("\nscan 0105502000020108\\r\\n\n"),
          QStringLiteral("\nanswer text 4322\nkey Ctrl+Shift+B\n"), QStringLiteral("\nclick btnConfirma\n"),
          QStringLiteral("\ntype XS1\\r")})
        QVERIFY2(recording.contains(esperado),
                 qPrintable(esperado + QStringLiteral(" not in\n") + recording));

    // Neither --station nor --now is given: the replay has to take both from the recording, and
    // its first line, checked below, shows that it did.
    const Run reproduzida = runHost({"--db", copia->folder(), "--company", "1", "--replay", arquivo}, env);
    QVERIFY2(reproduzida.exitCode == 0, qPrintable(reproduzida.out + reproduzida.err));
    QVERIFY2(
        reproduzida.out.startsWith(QStringLiteral("session: 15/12/2026 08:00:00 ESTACAO-TESTE empresa 1\n")),
        qPrintable(reproduzida.out));
    QCOMPARE(screenLines(reproduzida.out), screenLines(gravada.out));
    // A replay is not recorded as a session of its own.
    QCOMPARE(QDir(caixa).entryList(QDir::Files), QStringList{"2026-12-15.txt"});

    // The ids are compared too, so the replay must create the same rows in the same order. ORDER
    // BY is needed because SQL promises no order without it.
    const QString registros = QStringLiteral(
        "SELECT ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, CRACHA, NUMERO_BRINCO, ID_DIA, ID_LOTE_ABATE, "
        "SEQUENCIA_ABATE, SEXO, ID_IDADE, IDADE_MESES, ID_RACA, RESULTADO_CLASSIFICACAO, MANUAL, "
        "ID_LINHA_ABATE, "
        "ID_ESPECIE, ID_RECEBIMENTO_GADO, TAG_RFID, ID_TIPIFICACAO, ID_QUALIDADE, PROCEDENCIA_CALHA "
        "FROM ZAMPO_PEC.REGISTRO_ABATE ORDER BY ID_REGISTRO_ABATE");
    const QString historico = QStringLiteral(
        "SELECT ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, "
        "PONTO_CONTROLE FROM ZAMPO_PEC.HISTORICO_ANOMALIA ORDER BY ID_HISTORICO_ANOMALIA");
    QCOMPARE(rows(*cc, registros), rows(*co, registros));
    QCOMPARE(rows(*cc, historico), rows(*co, historico));
    // Both runs talk to the same server: three confirmations in the recorded session and three in
    // the replay make 6.
    QCOMPARE(ecotrace.requests(QStringLiteral("/Ecotrace/EnviaCorrelacionamentoAbate")).size(), 6);
}

// In the recordings %1 stands for the database folder and in the options %R for the recording's
// own path; both are known only when the test runs and are filled in there.
void TstBlackBoxReplay::replayChecksItsOptionsFirst_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("recording");
    QTest::addColumn<QString>("message");
    const QString sessao = QStringLiteral("# sessão: 15/12/2026 08:00:00\n# banco: %1\n# 08:00:01\nkey F3\n");
    // The "# banco:" line names the same folder that is passed as --db, and this match is what
    // gets the replay refused.
    QTest::newRow("the recorded database itself") << QStringList{} << sessao << "reproduza-a numa cópia";
    QTest::newRow("a line it cannot read")
        << QStringList{} << QStringLiteral("# sessão: 15/12/2026 08:00:00\nvoa\n")
        << "replay.txt:2: unknown command \"voa\"";
    QTest::newRow("no session in the window")
        << QStringList{"--from", "09:00", "--to", "10:00"}
        << QStringLiteral("# sessão: 15/12/2026 08:00:00\nkey F3\n") << "nenhuma sessão";
    // This row and the next use the recording that names its own database, yet expect the message
    // about the options: those are checked before the database is compared.
    QTest::newRow("an hour that is not one") << QStringList{"--from", "25:00"} << sessao << "hora inválida";
    QTest::newRow("with --script") << QStringList{"--script", "%R"} << sessao << "não os dois";
}

void TstBlackBoxReplay::replayChecksItsOptionsFirst()
{
    QFETCH(QStringList, options);
    QFETCH(QString, recording);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Just an empty folder with no database in it: every refusal has to come before the host needs
    // to read any data.
    const QString banco = dir.filePath(QStringLiteral("planta"));
    QDir().mkpath(banco);
    QFile file(dir.filePath(QStringLiteral("replay.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QString(recording).replace(QStringLiteral("%1"), banco).toUtf8());
    // Closed before the host starts, so that the other process finds the whole text on disk and
    // not in this one's buffer.
    file.close();
    options.replaceInStrings(QStringLiteral("%R"), file.fileName());
    const Run run = runHost(QStringList{"--db", banco, "--replay", file.fileName()} + options, {});
    // Each refusal ends with exit code 2 and gives its reason on the error output.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

QTEST_MAIN(TstBlackBoxReplay)
#include "tst_blackboxreplay.moc"
