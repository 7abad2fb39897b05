// The peripheral parameters from the embedded database, and the routines that
// open and close a reader on real pseudo-terminals.

#include "AmbienteDispositivos.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "base/Error.h"
#include "db/Query.h"
#include "devices/PseudoTerminal.h"
#include "devices/RotinasBalanca.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace devices;
using db::Value;

namespace {

// The station that rows are inserted for and parameters are loaded for unless a test names
// another.
const QString kEstacao = QStringLiteral("ABATE-01");

// One row of zampo_pcp.parametro_balanca: the key columns and the given ones.
void insereParametros(db::Connection &c, const QMap<QString, Value> &colunas, qint32 empresa = 1,
                      const QString &estacao = kEstacao)
{
    // The counter lives as long as the program, so each row gets a new ID across tests as well as
    // within one.
    static int id = 0;
    QStringList nomes{"ID_PARAMETRO_BALANCA", "CODIGO_EMPRESA", "ESTACAO"};
    QStringList marcas{":ID", ":EMPRESA", ":ESTACAO"};
    // Names and markers are filled in the same pass, so they stay in step: {"PORTA", "com2"} adds
    // the column PORTA and the marker :PORTA. Names go into the SQL text and values are bound. A
    // key must not repeat one of the three fixed columns.
    for (auto it = colunas.constBegin(); it != colunas.constEnd(); ++it) {
        nomes << it.key();
        marcas << ":" + it.key();
    }
    db::Query q(c, "INSERT INTO ZAMPO_PCP.PARAMETRO_BALANCA (" + nomes.join(", ") + ") VALUES (" +
                       marcas.join(", ") + ")");
    q.bind("ID", Value(++id));
    q.bind("EMPRESA", Value(empresa));
    q.bind("ESTACAO", Value(estacao));
    for (auto it = colunas.constBegin(); it != colunas.constEnd(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
}

// The permission bits of a file or folder (0700 for the owner's alone).
int modo(const QString &path)
{
    // lstat() does not follow a symbolic link, so a link is reported as itself and not as its
    // target. The mask strips the file type, and a failure gives -1, which equals no permission
    // value.
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A missing or unreadable file gives the same empty array as an empty one, so callers that must
// tell them apart check for existence or for expected content.
QByteArray leArquivo(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Reader parameters for a pseudo-terminal reached through "COM3".
TParametrizacaoPeriferico leitorEmCom3()
{
    // Both readers name the same device, so one test body can run with either of them. The first
    // has to let go of the device before the second can open it.
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.TipoLeitor = "S";
    p.PortaComunicacaoLeitor = "COM3";
    p.StringFimLeitor = "\r\n";
    p.BitsSegundosLeitor = 9600;
    p.BitsDadosLeitor = 8;
    p.BitsParadaLeitor = 1;
    p.AtivaLeitor2 = 1;
    p.TipoLeitor2 = "S";
    p.PortaComunicacaoLeitor2 = "COM3";
    p.StringFimLeitor2 = "\r\n";
    p.BitsSegundosLeitor2 = 9600;
    p.BitsDadosLeitor2 = 8;
    p.BitsParadaLeitor2 = 1;
    return p;
}

} // namespace

// These declarations let the types travel through QVariant, which addColumn(), QFETCH and QTEST
// rely on. They have to stand at global scope and before the first use of each type.
Q_DECLARE_METATYPE(devices::TParidadePeriferico)
Q_DECLARE_METATYPE(devices::TControleFluxo)
Q_DECLARE_METATYPE(devices::StopBits)
Q_DECLARE_METATYPE(devices::BaudRate)
Q_DECLARE_METATYPE(devices::Parity)
Q_DECLARE_METATYPE(devices::FlowControl)

class TstRotinasBalanca : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after every test function and every data row, so
    // each row starts with a fresh database and environment.
    void init();
    void cleanup();

    // Loading the parameters.
    void semLinhaDaValoresPadrao();
    void carregaCadaCampo();
    void colunasNulasLidasComoZeroOuVazio();
    void palavrasDeParidadeEFluxo_data();
    void palavrasDeParidadeEFluxo();
    void outraEstacaoOuEmpresaNaoServe();
    void colunaAusenteFalhaComErroDoBanco();

    // The working folder, the device test, the settings file.
    void diretorioTemporarioCriadoNaPastaDoUsuario();
    void diretorioTemporarioSoDestaConta_data();
    void diretorioTemporarioSoDestaConta();
    void portaComunicacaoExiste();
    void gravaConfiguracaoPorta();
    void fechaPortaLeitorGravaPortIniEFecha();

    // Opening the readers.
    void aplicaParametrosDoLeitor_data();
    void aplicaParametrosDoLeitor();
    void portaEmMinusculasVemDoBancoEAbre();
    void dispositivoAusenteAvisa_data();
    void dispositivoAusenteAvisa();
    void dispositivoDesconhecidoAvisa();
    void falhaNoPassoGuardado();
    void leitor2SoTrocaStringsInformadas();
    void semParametrosUsaPortIni();

private:
    // Members are destroyed in reverse order, so even without cleanup() the connection would go
    // first, then the database, then the environment.
    std::unique_ptr<testsupport::AmbienteDispositivos> m_ambiente;
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_c;
};

void TstRotinasBalanca::init()
{
    // The database first: its template folder outlives the test's own TMPDIR.
    m_db = std::make_unique<testsupport::TestDatabase>();
    // The connection belongs to the database just created and must be released before it.
    m_c = m_db->connect();
    m_ambiente = std::make_unique<testsupport::AmbienteDispositivos>();
}

void TstRotinasBalanca::cleanup()
{
    // The connection is closed before its database is removed, and the environment goes last
    // because it was set up after both.
    m_c.reset();
    m_db.reset();
    m_ambiente.reset();
}

void TstRotinasBalanca::semLinhaDaValoresPadrao()
{
    const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(*m_c, 1, kEstacao);
    // The whole record must equal a default-constructed one. The checks below spell out defaults
    // that differ from what an empty column gives: both stabilization fields are 1 here, but 0
    // when a row exists with NULL in them.
    QCOMPARE(p, TParametrizacaoPeriferico{});
    QVERIFY(!p.Parametrizado);
    QCOMPARE(p.UtilizaEstabilizacaoBalanca, 1);
    QCOMPARE(p.UtilizaEstabilizacaoBalancao, 1);
    QCOMPARE(p.Paridade, ppNenhum);
    QCOMPARE(p.ControleFluxoLeitor2, cfNenhum);
    QVERIFY(m_ambiente->avisos.isEmpty());
}

void TstRotinasBalanca::carregaCadaCampo()
{
    // The scale and the three readers get different values, for example 4800, 19200, 38400 and
    // 2400 for the speed, so a field filled from another device's column is noticed.
    insereParametros(*m_c, {{"ARMAZENA_BUFFER", 1},
                            {"BALANCA", "toledo 9091"},
                            {"PORTA", "com2"},
                            {"SLEEP", 250},
                            {"CARACTER_ESTAB", "EST"},
                            {"CARACTER_ZERADA", "ZER"},
                            {"MASCARA_STRING_PESO", "00,000"},
                            {"UTILIZA_ESTABILIZACAO_BALANCA", 2},
                            {"UTILIZA_ESTABILIZACAO_BALANCAO", 3},
                            {"TAMANHO_STRING", 18},
                            {"NUMERO_DECIMAIS", 2},
                            {"INICIO_STRING", 4},
                            {"FIM_STRING", 13},
                            {"POSICOES_PESO", 5},
                            {"POSICOES_ESTAB", 6},
                            {"QUANTIDADE_VERIFICACAO_PESO", 7},
                            {"VARIACAO_VERIFICACAO_PESO", 2.6},
                            {"BITS_SEGUNDOS", 4800},
                            {"BITS_DADOS", 7},
                            {"BITS_PARADA", 2.0},
                            {"PARIDADE", "par"},
                            {"CONTROLE_FLUXO", "software"},
                            {"PORTA_LEITOR", "/dev/ttyUSB0"},
                            {"TIPO_LEITOR", "S"},
                            {"STRING_INICIO_LEITOR", "\x02"},
                            {"STRING_FIM_LEITOR", "\r\n"},
                            {"BITS_SEGUNDOS_LEITOR", 19200},
                            {"BITS_DADOS_LEITOR", 8},
                            {"BITS_PARADA_LEITOR", 1.5},
                            {"PARIDADE_LEITOR", "ímpar"},
                            {"CONTROLE_FLUXO_LEITOR", "hardware"},
                            {"ENVIAR_FEEDBACK_LEITOR_SERIAL", 1},
                            {"ATIVA_LEITOR_2", 1},
                            {"PORTA_LEITOR_2", "com12"},
                            {"TIPO_LEITOR_2", "s"},
                            {"STRING_INICIO_LEITOR_2", "["},
                            {"STRING_FIM_LEITOR_2", "]"},
                            {"BITS_SEGUNDOS_LEITOR_2", 38400},
                            {"BITS_DADOS_LEITOR_2", 6},
                            {"BITS_PARADA_LEITOR_2", 1.0},
                            {"PARIDADE_LEITOR_2", "Marca"},
                            {"CONTROLE_FLUXO_LEITOR_2", "NENHUM"},
                            {"ENV_FEEDBACK_LEITOR_SERIAL_2", 1},
                            {"PORTA_LEITOR_PH", "ttyACM0"},
                            {"TIPO_LEITOR_PH", "S"},
                            {"BITS_SEGUNDOS_LEITOR_PH", 2400},
                            {"BITS_DADOS_LEITOR_PH", 5},
                            {"BITS_PARADA_LEITOR_PH", 2.0},
                            {"PARIDADE_LEITOR_PH", "nenhum"},
                            {"CONTROLE_FLUXO_LEITOR_PH", "xon"},
                            {"UTILIZA_LEITOR_PH", 1},
                            {"STRING_INICIO_LEITOR_PH", "<"},
                            {"STRING_FIM_LEITOR_PH", ">"},
                            {"TAMANHO_MEDICAO_PH", 5},
                            {"POSICAO_INICIO_MEDICAO_PH", 2},
                            {"NUMERO_DECIMAIS_MEDICAO_PH", 1},
                            {"USA_SPOOL_IMPRESSAO_ETIQUETA", 1},
                            {"TERMINAL_SEM_PORTA_SERIAL", 1},
                            {"TERMINAL_DIF", 1}});

    const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(*m_c, 1, kEstacao);
    QVERIFY(p.Parametrizado);
    QVERIFY(p.ArmazenaBuffer);
    // The scale name and COM port names are turned to upper case on loading, whatever case the row
    // has.
    QCOMPARE(p.Balanca, QString("TOLEDO 9091"));
    QCOMPARE(p.PortaComunicacao, QString("COM2"));
    QCOMPARE(p.TempoEspera, 250);
    // Only the first character of the stored text is kept: "EST" gives "E", and "ZER" gives "Z".
    QCOMPARE(p.CaracterEstab, QString("E"));
    // This field is filled from CARACTER_ZERADA; the names of field and column do not match.
    QCOMPARE(p.CaracterOsc, QString("Z"));
    QCOMPARE(p.MascaraStringPeso, QString("00,000"));
    QCOMPARE(p.UtilizaEstabilizacaoBalanca, 2);
    QCOMPARE(p.UtilizaEstabilizacaoBalancao, 3);
    QCOMPARE(p.TamanhoString, 18);
    QCOMPARE(p.NumeroDecimais, 2);
    // INICIO_STRING and FIM_STRING end up in CaracterInicio and CaracterFim, as positions and not
    // as characters.
    QCOMPARE(p.CaracterInicio, 4);
    QCOMPARE(p.CaracterFim, 13);
    QCOMPARE(p.PosicoesInicioPeso, 5);
    QCOMPARE(p.PosicoesInicioEstab, 6);
    QCOMPARE(p.QuantidadeVerificacaoPeso, 7);
    QCOMPARE(p.VariacaoVerificacaoPeso, 3.0); // a whole number, rounded
    QCOMPARE(p.BitsSegundos, 4800);
    QCOMPARE(p.BitsDados, 7);
    QCOMPARE(p.BitsParada, 2.0);
    QCOMPARE(p.Paridade, ppPar);
    QCOMPARE(p.ControleFluxo, cfSoftware);

    QCOMPARE(p.PortaComunicacaoLeitor, QString("/dev/ttyUSB0")); // a path keeps its case
    QCOMPARE(p.TipoLeitor, QString("S"));
    QCOMPARE(p.StringInicioLeitor, QString("\x02"));
    QCOMPARE(p.StringFimLeitor, QString("\r\n"));
    QCOMPARE(p.BitsSegundosLeitor, 19200);
    QCOMPARE(p.BitsDadosLeitor, 8);
    QCOMPARE(p.BitsParadaLeitor, 1.5);
    // The lower-case accented word is recognized, so the change of case has to cover "í" and not
    // just the ASCII letters.
    QCOMPARE(p.ParidadeLeitor, ppImpar);
    QCOMPARE(p.ControleFluxoLeitor, cfHardware);
    QCOMPARE(p.EnviarFeedBackLeitorSerial, 1);

    QCOMPARE(p.AtivaLeitor2, 1);
    QCOMPARE(p.PortaComunicacaoLeitor2, QString("COM12"));
    QCOMPARE(p.TipoLeitor2, QString("s")); // as stored
    QCOMPARE(p.StringInicioLeitor2, QString("["));
    QCOMPARE(p.StringFimLeitor2, QString("]"));
    QCOMPARE(p.BitsSegundosLeitor2, 38400);
    QCOMPARE(p.BitsDadosLeitor2, 6);
    QCOMPARE(p.BitsParadaLeitor2, 1.0);
    QCOMPARE(p.ParidadeLeitor2, ppMarca);
    QCOMPARE(p.ControleFluxoLeitor2, cfNenhum);
    QCOMPARE(p.EnviarFeedBackLeitorSerial2, 1);

    // A bare device name keeps its case as a path does. Upper case would name a different file on
    // Linux.
    QCOMPARE(p.PortaComunicacaoLeitorPH, QString("ttyACM0"));
    QCOMPARE(p.TipoLeitorPH, QString("S"));
    QCOMPARE(p.BitsSegundosLeitorPH, 2400);
    QCOMPARE(p.BitsDadosLeitorPH, 5);
    QCOMPARE(p.BitsParadaLeitorPH, 2.0);
    QCOMPARE(p.ParidadeLeitorPH, ppNenhum);
    // "xon" is not one of the known flow words, and an unknown word means no flow control instead
    // of an error.
    QCOMPARE(p.ControleFluxoLeitorPH, cfNenhum);
    // Loaded from UTILIZA_LEITOR_PH, another pair whose names differ.
    QCOMPARE(p.TerminalPossuiLeitorPH, 1);
    QCOMPARE(p.StringInicioLeitorPH, QString("<"));
    QCOMPARE(p.StringFimLeitorPH, QString(">"));
    QCOMPARE(p.TamanhoMedicaoPH, 5);
    QCOMPARE(p.PosicaoInicioMedicaoPH, 2);
    QCOMPARE(p.NumeroDecimaisMedicaoPH, 1);
    QVERIFY(p.UsaSpoolImpressaoEtiqueta);
    QCOMPARE(p.TerminalSemPortaSerial, 1);
    QCOMPARE(p.terminalDIF, 1);
}

void TstRotinasBalanca::colunasNulasLidasComoZeroOuVazio()
{
    // Two columns are set besides the keys and the rest stay NULL. The row exists, so
    // Parametrizado is true and the NULLs count as values; the defaults of a record without a row
    // do not come back.
    insereParametros(*m_c, {{"ARMAZENA_BUFFER", 2}, {"USA_SPOOL_IMPRESSAO_ETIQUETA", 0}});
    const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(*m_c, 1, kEstacao);
    QVERIFY(p.Parametrizado);
    QVERIFY(!p.ArmazenaBuffer); // only 1 is true
    QVERIFY(!p.UsaSpoolImpressaoEtiqueta);
    // Zero here, where a missing row gives 1: a workstation with an unfilled row behaves
    // differently from one with no row.
    QCOMPARE(p.UtilizaEstabilizacaoBalanca, 0);
    QCOMPARE(p.UtilizaEstabilizacaoBalancao, 0);
    QCOMPARE(p.PortaComunicacaoLeitor, QString());
    QCOMPARE(p.CaracterEstab, QString());
    // A stop bits value of 0 opens the port with two stop bits, as aplicaParametrosDoLeitor()
    // shows, so an unfilled column has an effect on the line.
    QCOMPARE(p.BitsParadaLeitor, 0.0);
    // An empty parity word is Space; an empty flow word is none.
    QCOMPARE(p.Paridade, ppEspaco);
    QCOMPARE(p.ParidadeLeitor, ppEspaco);
    QCOMPARE(p.ParidadeLeitor2, ppEspaco);
    QCOMPARE(p.ParidadeLeitorPH, ppEspaco);
    QCOMPARE(p.ControleFluxoLeitor, cfNenhum);
}

void TstRotinasBalanca::palavrasDeParidadeEFluxo_data()
{
    // The inputs are database values and not strings, so that a row can hold a real NULL as well
    // as an empty text.
    QTest::addColumn<Value>("paridade");
    QTest::addColumn<Value>("fluxo");
    QTest::addColumn<TParidadePeriferico>("paridadeEsperada");
    QTest::addColumn<TControleFluxo>("fluxoEsperado");
    QTest::newRow("ímpar in lower case") << Value("ímpar") << Value("hardware") << ppImpar << cfHardware;
    QTest::newRow("ÍMPAR") << Value("ÍMPAR") << Value("HARDWARE") << ppImpar << cfHardware;
    // The comparison ignores case but not accents, so "IMPAR" is an unknown word, and unknown
    // parity words fall to Space.
    QTest::newRow("IMPAR without the accent")
        << Value("IMPAR") << Value("Software") << ppEspaco << cfSoftware;
    QTest::newRow("nenhum") << Value("nenhum") << Value("nenhum") << ppNenhum << cfNenhum;
    QTest::newRow("Par") << Value("Par") << Value("xon/xoff") << ppPar << cfNenhum;
    QTest::newRow("marca") << Value("marca") << Value("") << ppMarca << cfNenhum;
    QTest::newRow("espaço is not a word of its own") << Value("espaço") << Value() << ppEspaco << cfNenhum;
    // The words are not trimmed: the leading blank in " par" and the trailing one in "hardware "
    // are enough to make them unknown.
    QTest::newRow("blanks count") << Value(" par") << Value("hardware ") << ppEspaco << cfNenhum;
    QTest::newRow("NULL") << Value() << Value() << ppEspaco << cfNenhum;
}

void TstRotinasBalanca::palavrasDeParidadeEFluxo()
{
    QFETCH(Value, paridade);
    QFETCH(Value, fluxo);
    QFETCH(TParidadePeriferico, paridadeEsperada);
    QFETCH(TControleFluxo, fluxoEsperado);
    insereParametros(*m_c, {{"PARIDADE_LEITOR", paridade}, {"CONTROLE_FLUXO_LEITOR", fluxo}});
    const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(*m_c, 1, kEstacao);
    QCOMPARE(p.ParidadeLeitor, paridadeEsperada);
    QCOMPARE(p.ControleFluxoLeitor, fluxoEsperado);
    // The same words go straight to the conversion functions, which must agree with what came back
    // through the database, NULL included.
    QCOMPARE(paridadeDaPalavra(paridade.toText()), paridadeEsperada);
    QCOMPARE(controleFluxoDaPalavra(fluxo.toText()), fluxoEsperado);
}

void TstRotinasBalanca::outraEstacaoOuEmpresaNaoServe()
{
    // Each row misses company 1 with "ABATE-01" in just one of the two keys, so matching on the
    // company alone or on the station alone would wrongly find one.
    insereParametros(*m_c, {{"PORTA_LEITOR", "COM2"}}, 2, kEstacao);
    insereParametros(*m_c, {{"PORTA_LEITOR", "COM3"}}, 1, "ABATE-02");
    insereParametros(*m_c, {{"PORTA_LEITOR", "COM4"}}, 1, "O'BRIEN");
    QVERIFY(!CarregaParametrizacaoPeriferico(*m_c, 1, kEstacao).Parametrizado);
    QCOMPARE(CarregaParametrizacaoPeriferico(*m_c, 2, kEstacao).PortaComunicacaoLeitor, QString("COM2"));
    QCOMPARE(CarregaParametrizacaoPeriferico(*m_c, 1, "ABATE-02").PortaComunicacaoLeitor, QString("COM3"));
    QCOMPARE(CarregaParametrizacaoPeriferico(*m_c, 1, "O'BRIEN").PortaComunicacaoLeitor, QString("COM4"));
    // This text has to be compared as a plain station name, which no row has. Joined into the SQL
    // it would make the condition true for existing rows, and Parametrizado would come back true.
    QVERIFY(!CarregaParametrizacaoPeriferico(*m_c, 1, "X' OR '1'='1").Parametrizado);
}

void TstRotinasBalanca::colunaAusenteFalhaComErroDoBanco()
{
    insereParametros(*m_c, {});
    // The column is dropped from this test's own database, which init() builds anew for the next
    // one.
    db::Query(*m_c, "ALTER TABLE ZAMPO_PCP.PARAMETRO_BALANCA DROP COLUMN TERMINAL_DIF").exec();
    // A table that lacks an expected column must raise an error; falling back to the default would
    // hide a wrong schema.
    QVERIFY_THROWS_EXCEPTION(db::Error, CarregaParametrizacaoPeriferico(*m_c, 1, kEstacao));
}

void TstRotinasBalanca::diretorioTemporarioCriadoNaPastaDoUsuario()
{
    // In the account's state folder, made private: only this account reads or
    // writes the readers' settings.
    const QString esperado = m_ambiente->estadoDir() + "TERVALIA/";
    QVERIFY(!QFileInfo::exists(esperado));
    // The result ends with a separator, so callers can append a file name directly.
    QCOMPARE(DiretorioTemporario(), esperado);
    QVERIFY(QFileInfo(esperado).isDir());
    QCOMPARE(modo(esperado), 0700);
    QCOMPARE(modo(m_ambiente->estadoDir()), 0700); // a state folder it had to make, too
    // A second call finds the folder in place and must return the same path without failing.
    QCOMPARE(DiretorioTemporario(), esperado); // already there
    QVERIFY(
        !QFileInfo::exists(m_ambiente->tempDir() + "TERVALIA")); // the shared temporary folder is not used

    // Without XDG_STATE_HOME: the state folder in the account's home.
    const QString casa = m_ambiente->tempDir() + "casa";
    QDir().mkpath(casa);
    testsupport::ScopedEnv home("HOME", casa);
    testsupport::ScopedEnv semEstado("XDG_STATE_HOME", QString());
    // When XDG_STATE_HOME is not set, the XDG convention puts state files in .local/state under
    // the home folder. The missing levels below the home are created on the way.
    QCOMPARE(DiretorioTemporario(), casa + "/.local/state/TERVALIA/");
}

void TstRotinasBalanca::diretorioTemporarioSoDestaConta_data()
{
    // The first column picks the obstacle that the test puts in the folder's place, and the second
    // tells whether the folder may still be used.
    QTest::addColumn<QString>("preparo");
    QTest::addColumn<bool>("aceita");
    QTest::newRow("a folder of this account open to all is narrowed to it") << "aberta" << true;
    QTest::newRow("a symbolic link planted in its place is refused") << "link" << false;
    QTest::newRow("a folder of another account is refused") << "alheia" << false;
    QTest::newRow("a file in its place is refused") << "arquivo" << false;
}

// What someone else left where the working folder goes is never followed: the
// settings are then neither read from it nor written to it.
void TstRotinasBalanca::diretorioTemporarioSoDestaConta()
{
    QFETCH(QString, preparo);
    QFETCH(bool, aceita);
    const QString pasta = m_ambiente->estadoDir() + "TERVALIA";
    // The bait for the link row: a folder elsewhere whose PORT.INI names COM4. That port is used
    // nowhere else in this test, so its appearance or its loss shows that the folder was followed.
    const QString plantada = m_ambiente->tempDir() + "plantada";
    QDir().mkpath(m_ambiente->estadoDir());
    QDir().mkpath(plantada);
    QFile ini(plantada + "/PORT.INI");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[ComPort]\nPort=COM4\n");
    ini.close();
    if (preparo == QLatin1String("aberta")) {
        QDir().mkpath(pasta);
        // mkpath() is subject to the umask, so the bits are set explicitly. Afterwards
        // DiretorioTemporario() must have narrowed 0777 to 0700.
        QVERIFY(::chmod(QFile::encodeName(pasta).constData(), 0777) == 0);
    } else if (preparo == QLatin1String("link")) {
        QVERIFY(QFile::link(plantada, pasta));
    } else if (preparo == QLatin1String("alheia")) {
        QDir().mkpath(pasta);
        // Giving a folder away takes privileges that an ordinary account lacks, so there the row
        // is skipped and not failed.
        if (::chown(QFile::encodeName(pasta).constData(), 65534, 65534) != 0)
            QSKIP("this account cannot give a folder to another account");
    } else {
        // Opening for writing creates an empty file where the folder should go.
        QFile arquivo(pasta);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
    }

    const QString pastaLida = DiretorioTemporario();
    SerialPort porta(QStringLiteral("ComPort"));
    porta.setPort("COM2");
    // An empty folder name makes the routine look up the working folder by itself, so it meets the
    // same obstacle as the direct call above.
    GravaConfiguracaoPorta(&porta, QString(), "PORT.INI");
    if (aceita) {
        QCOMPARE(pastaLida, pasta + "/");
        QCOMPARE(modo(pasta), 0700);
        QVERIFY(leArquivo(pasta + "/PORT.INI").startsWith("[ComPort]\nPort=COM2\n"));
    } else {
        // An empty path is the sign of refusal. A caller that simply joined a file name to it
        // would write to the current folder, which the check further down rules out.
        QCOMPARE(pastaLida, QString());
        // The planted file must be unchanged byte for byte; COM2 in it would mean that the
        // settings were written through the link.
        QCOMPARE(leArquivo(plantada + "/PORT.INI"), QByteArray("[ComPort]\nPort=COM4\n"));
        // Nothing lands in the current folder instead (that PORT.INI is the printer's).
        QVERIFY(!QFileInfo::exists(QDir::current().filePath("PORT.INI")));
        // A workstation without parameters does not take the planted port.
        PacketFramer pacote;
        SerialPort leitor(QStringLiteral("ComPort"));
        // The default record has Parametrizado false, which sends the routine to PORT.INI for its
        // settings. With the folder refused, the port keeps its own name and the opening fails.
        QVERIFY(!AbrePortaLeitor(&leitor, &pacote, TParametrizacaoPeriferico{}));
        QVERIFY(leitor.port() != QLatin1String("COM4"));
    }
}

void TstRotinasBalanca::portaComunicacaoExiste()
{
    PseudoTerminal leitor;
    QVERIFY(PortaComunicacaoExiste(leitor.devicePath()));
    // From here on "COM3" leads to the pseudo-terminal, so the same device can be asked for by
    // path or by COM name, in either case.
    m_ambiente->apontaCom(3, leitor.devicePath());
    QVERIFY(PortaComunicacaoExiste("COM3"));
    QVERIFY(PortaComunicacaoExiste("com3"));

    // Held by a port: not available.
    SerialPort porta(QStringLiteral("ComPort"));
    porta.setPort(leitor.devicePath());
    porta.open();
    // Existing is not enough: a device that another port holds open counts as not available until
    // it is closed.
    QVERIFY(!PortaComunicacaoExiste("COM3"));
    porta.close();
    QVERIFY(PortaComunicacaoExiste("COM3"));

    // Missing: nothing is created by asking.
    const QString ausente = m_ambiente->tempDir() + "ttyAUSENTE";
    QVERIFY(!PortaComunicacaoExiste(ausente));
    // The check must not open the path in a way that creates it, or asking about a missing device
    // would leave a plain file behind.
    QVERIFY(!QFileInfo::exists(ausente));
    QVERIFY(!PortaComunicacaoExiste("COM4"));
    QVERIFY(!PortaComunicacaoExiste(""));
    QVERIFY(!PortaComunicacaoExiste("ttyNAOEXISTE99"));

    // A file that is not a communication device.
    QFile arquivo(m_ambiente->tempDir() + "arquivo");
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    // This file exists and could be opened, so the answer must depend on its being a terminal
    // device.
    QVERIFY(!PortaComunicacaoExiste(arquivo.fileName()));
}

void TstRotinasBalanca::gravaConfiguracaoPorta()
{
    SerialPort porta(QStringLiteral("ComPort"));
    porta.setPort("COM2");

    GravaConfiguracaoPorta(&porta, " ", "PORT.INI"); // a blank folder is the working folder
    QVERIFY(leArquivo(m_ambiente->estadoDir() + "TERVALIA/PORT.INI").startsWith("[ComPort]\nPort=COM2\n"));

    const QString pasta = m_ambiente->tempDir() + "outra";
    QDir().mkpath(pasta);
    // Folder and file name are joined as they stand: ".../outra" and "PORT.INI" give
    // ".../outraPORT.INI", a file beside the folder. Callers have to pass the trailing separator
    // themselves.
    GravaConfiguracaoPorta(&porta, pasta, "PORT.INI"); // no separator is added
    QVERIFY(QFileInfo::exists(m_ambiente->tempDir() + "outraPORT.INI"));
    GravaConfiguracaoPorta(&porta, pasta + "/", "PORTAS.INI");
    QVERIFY(QFileInfo::exists(pasta + "/PORTAS.INI"));

    // Not a serial port, or nowhere to write: nothing happens, nothing is raised.
    QObject outro;
    GravaConfiguracaoPorta(&outro, pasta + "/", "OUTRO.INI");
    GravaConfiguracaoPorta(nullptr, pasta + "/", "OUTRO.INI");
    QVERIFY(!QFileInfo::exists(pasta + "/OUTRO.INI"));
    // The folder in this path does not exist, and the routine does not create it. The failure
    // stays silent, since storing settings must not interrupt the user.
    GravaConfiguracaoPorta(&porta, m_ambiente->tempDir() + "nao/existe/", "PORT.INI");
    QVERIFY(m_ambiente->avisos.isEmpty());
}

void TstRotinasBalanca::fechaPortaLeitorGravaPortIniEFecha()
{
    PseudoTerminal leitor;
    SerialPort porta(QStringLiteral("ComPortRFID"));
    porta.setPort(leitor.devicePath());
    porta.setBaudRate(BaudRate::Br19200);

    FechaPortaLeitor(&porta); // not connected: nothing is stored
    QVERIFY(!QFileInfo::exists(m_ambiente->portIni()));

    porta.open();
    FechaPortaLeitor(&porta);
    QVERIFY(!porta.connected());
    // Settings are filed under the port's name, as the "[ComPort]" section shows elsewhere, so the
    // port reading them back needs the same name as the one that stored them.
    SerialPort lida(QStringLiteral("ComPortRFID"));
    lida.loadSettings(m_ambiente->portIni());
    QCOMPARE(lida.port(), leitor.devicePath());
    QCOMPARE(lida.settings().baudRate, BaudRate::Br19200);

    // The working folder cannot take the file: the port still closes.
    QFile::remove(m_ambiente->portIni());
    // A folder with the file's name makes the write fail even for an account that ignores
    // permission bits. Failing to store must not keep the device held.
    QDir().mkpath(m_ambiente->portIni()); // a folder in the file's place
    porta.open();
    FechaPortaLeitor(&porta);
    QVERIFY(!porta.connected());

    QObject outro;
    // An object that is no port and a null pointer are both ignored, without the warning that the
    // opening routines give for them.
    FechaPortaLeitor(&outro);
    FechaPortaLeitor(nullptr);
    QVERIFY(m_ambiente->avisos.isEmpty());
}

void TstRotinasBalanca::aplicaParametrosDoLeitor_data()
{
    // The first five columns are the parameters as loaded, and the last five are the settings the
    // opened port must show.
    QTest::addColumn<int>("bitsSegundos");
    QTest::addColumn<int>("bitsDados");
    QTest::addColumn<double>("bitsParada");
    QTest::addColumn<TParidadePeriferico>("paridade");
    QTest::addColumn<TControleFluxo>("fluxo");
    QTest::addColumn<BaudRate>("velocidade");
    QTest::addColumn<int>("dados");
    QTest::addColumn<StopBits>("parada");
    QTest::addColumn<Parity>("paridadePorta");
    QTest::addColumn<FlowControl>("fluxoPorta");

    QTest::newRow("all set") << 19200 << 7 << 1.0 << ppPar << cfNenhum << BaudRate::Br19200 << 7
                             << StopBits::One << Parity::Even << FlowControl::None;
    QTest::newRow("115200 leaves 9600") << 115200 << 8 << 1.0 << ppNenhum << cfNenhum << BaudRate::Br9600 << 8
                                        << StopBits::One << Parity::None << FlowControl::None;
    // A value the port does not accept leaves just that setting alone: 0 baud stays at 9600 and 9
    // data bits stay at 8, while odd parity and hardware flow control from the same row are
    // applied.
    QTest::newRow("0 baud, 9 data bits leave them")
        << 0 << 9 << 1.0 << ppImpar << cfHardware << BaudRate::Br9600 << 8 << StopBits::One << Parity::Odd
        << FlowControl::Hardware;
    // Neither 1 nor 1.5 means two stop bits, so 0 gives two as well. That is also the value a NULL
    // column is loaded as.
    QTest::newRow("stop bits 0 give two") << 2400 << 5 << 0.0 << ppMarca << cfSoftware << BaudRate::Br2400
                                          << 5 << StopBits::Two << Parity::Mark << FlowControl::Software;
    QTest::newRow("stop bits 2 give two") << 4800 << 6 << 2.0 << ppNenhum << cfNenhum << BaudRate::Br4800 << 6
                                          << StopBits::Two << Parity::None << FlowControl::None;
    QTest::newRow("stop bits 1.5") << 14400 << 8 << 1.5 << ppNenhum << cfNenhum << BaudRate::Br14400 << 8
                                   << StopBits::OneAndHalf << Parity::None << FlowControl::None;
    // An empty or NULL parity word is loaded as ppEspaco, so a workstation with no parity filled
    // in opens its reader with Space parity, not with none.
    QTest::newRow("empty parity opens with Space")
        << 38400 << 8 << 1.0 << ppEspaco << cfNenhum << BaudRate::Br38400 << 8 << StopBits::One
        << Parity::Space << FlowControl::None;
}

void TstRotinasBalanca::aplicaParametrosDoLeitor()
{
    QFETCH(int, bitsSegundos);
    QFETCH(int, bitsDados);
    QFETCH(double, bitsParada);
    QFETCH(TParidadePeriferico, paridade);
    QFETCH(TControleFluxo, fluxo);

    PseudoTerminal leitor;
    // COM3 is what the record from leitorEmCom3() names, so it has to lead to the device before
    // either reader is opened.
    m_ambiente->apontaCom(3, leitor.devicePath());
    TParametrizacaoPeriferico p = leitorEmCom3();
    p.BitsSegundosLeitor = bitsSegundos;
    p.BitsDadosLeitor = bitsDados;
    p.BitsParadaLeitor = bitsParada;
    p.ParidadeLeitor = paridade;
    p.ControleFluxoLeitor = fluxo;
    // Reader 2 takes its own fields only.
    p.BitsSegundosLeitor2 = 4800;
    p.BitsDadosLeitor2 = 5;
    p.BitsParadaLeitor2 = 1;
    p.ParidadeLeitor2 = ppPar;
    p.ControleFluxoLeitor2 = cfSoftware;

    // The same record opens both readers. Reader 2 must show 4800, 5 data bits and even parity in
    // every row, whatever the row gives reader 1.
    for (bool leitor2 : {false, true}) {
        SerialPort porta(leitor2 ? QStringLiteral("ComPortRFID") : QStringLiteral("ComPort"));
        PacketFramer pacote;
        QVERIFY(leitor2 ? AbrePortaLeitor2(&porta, &pacote, p) : AbrePortaLeitor(&porta, &pacote, p));
        QVERIFY(porta.connected());
        // The port keeps the configured name and not the device path behind it; that name is also
        // what gets stored in PORT.INI.
        QCOMPARE(porta.port(), QString("COM3"));
        if (leitor2) {
            QCOMPARE(porta.settings().baudRate, BaudRate::Br4800);
            QCOMPARE(porta.settings().dataBits, 5);
            QCOMPARE(porta.settings().stopBits, StopBits::One);
            QCOMPARE(porta.settings().parity, Parity::Even);
            QCOMPARE(porta.settings().flowControl, FlowControl::Software);
        } else {
            // QTEST fetches the expected value from the named column itself, which is why these
            // five columns have no QFETCH above.
            QTEST(porta.settings().baudRate, "velocidade");
            QTEST(porta.settings().dataBits, "dados");
            QTEST(porta.settings().stopBits, "parada");
            QTEST(porta.settings().parity, "paridadePorta");
            QTEST(porta.settings().flowControl, "fluxoPorta");
        }
        // Opening also ties the framer to the port and gives it the reader's stop string, so the
        // caller has nothing left to connect.
        QCOMPARE(pacote.port(), &porta);
        QCOMPARE(pacote.stopString(), QString("\r\n"));
        QVERIFY(m_ambiente->avisos.isEmpty());
        // Reader 2 uses the same COM3 in the next pass and would find the device held if this port
        // stayed open.
        porta.close();
    }
}

void TstRotinasBalanca::portaEmMinusculasVemDoBancoEAbre()
{
    PseudoTerminal leitor;
    m_ambiente->apontaCom(3, leitor.devicePath());
    // The whole way from the database row to a packet: "com3" in lower case, the parity and flow
    // words, and the start and stop strings.
    insereParametros(*m_c, {{"PORTA_LEITOR", "com3"},
                            {"TIPO_LEITOR", "S"},
                            {"STRING_INICIO_LEITOR", "\x02"},
                            {"STRING_FIM_LEITOR", "\r\n"},
                            {"BITS_SEGUNDOS_LEITOR", 9600},
                            {"BITS_DADOS_LEITOR", 8},
                            {"BITS_PARADA_LEITOR", 1},
                            {"PARIDADE_LEITOR", "Nenhum"},
                            {"CONTROLE_FLUXO_LEITOR", "Nenhum"}});
    const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(*m_c, 1, kEstacao);
    QCOMPARE(p.PortaComunicacaoLeitor, QString("COM3"));

    SerialPort porta(QStringLiteral("ComPort"));
    PacketFramer pacote;
    QSignalSpy pacotes(&pacote, &PacketFramer::packet);
    QVERIFY(AbrePortaLeitor(&porta, &pacote, p));
    QCOMPARE(porta.port(), QString("COM3"));
    QCOMPARE(porta.settings().parity, Parity::None);
    // The literal is split so that the digits after \x02 are not taken into the hex escape. The
    // "xx" before the start string must not reach the packet.
    QVERIFY(leitor.write("xx\x02"
                         "123\r\n"));
    QTRY_COMPARE(pacotes.count(), 1);
    QCOMPARE(pacotes.at(0).at(0).toString(), QString("123"));

    // Opening again closes first, storing the settings.
    QVERIFY(AbrePortaLeitor(&porta, &pacote, p));
    QVERIFY(porta.connected());
    QVERIFY(leArquivo(m_ambiente->portIni()).contains("Port=COM3"));
}

void TstRotinasBalanca::dispositivoAusenteAvisa_data()
{
    QTest::addColumn<bool>("leitor2");
    QTest::newRow("reader 1 warns before opening") << false;
    QTest::newRow("reader 2 warns when the open fails") << true;
}

void TstRotinasBalanca::dispositivoAusenteAvisa()
{
    QFETCH(bool, leitor2);
    TParametrizacaoPeriferico p = leitorEmCom3();
    p.PortaComunicacaoLeitor = "COM4";
    p.PortaComunicacaoLeitor2 = "COM4";
    SerialPort porta(QStringLiteral("ComPort"));
    PacketFramer pacote;
    // Counts changes of the connected state. A failed opening must cause none, so that whatever
    // displays the state does not flicker.
    QSignalSpy lampada(&porta, &SerialPort::connectedChanged);
    QVERIFY(!(leitor2 ? AbrePortaLeitor2(&porta, &pacote, p) : AbrePortaLeitor(&porta, &pacote, p)));
    QVERIFY(!porta.connected());
    QCOMPARE(lampada.count(), 0);
    // The warning quotes the configured name, and the test environment collects it in a list where
    // it can be compared.
    QCOMPARE(m_ambiente->avisos,
             QStringList{"Porta de Comunicação parametrizada \"COM4\" não existe ou está indisponível."});
    // Reader 1 stops before the framer is touched; reader 2 got as far as opening.
    QCOMPARE(pacote.port(), leitor2 ? &porta : nullptr);

    // A device held by another program is no different.
    m_ambiente->avisos.clear();
    PseudoTerminal leitor;
    m_ambiente->apontaCom(4, leitor.devicePath());
    SerialPort outroPrograma(QStringLiteral("Outro"));
    outroPrograma.setPort(leitor.devicePath());
    // COM4 now leads to an existing device, but this port holds it, so the cause of the failure is
    // no longer a missing file.
    outroPrograma.open();
    QVERIFY(!(leitor2 ? AbrePortaLeitor2(&porta, &pacote, p) : AbrePortaLeitor(&porta, &pacote, p)));
    QCOMPARE(m_ambiente->avisos.size(), 1);
    outroPrograma.close();
    QVERIFY(leitor2 ? AbrePortaLeitor2(&porta, &pacote, p) : AbrePortaLeitor(&porta, &pacote, p));
    // Still the one warning from the refused attempt: once the device is free, opening succeeds
    // and adds none.
    QCOMPARE(m_ambiente->avisos.size(), 1);
}

void TstRotinasBalanca::dispositivoDesconhecidoAvisa()
{
    const TParametrizacaoPeriferico p = leitorEmCom3();
    QObject naoEhPorta;
    PacketFramer pacote;
    // One object of the wrong type and one null pointer, each given to a different reader; both
    // must be told apart from a port before any setting is applied.
    QVERIFY(!AbrePortaLeitor(&naoEhPorta, &pacote, p));
    QVERIFY(!AbrePortaLeitor2(nullptr, &pacote, p));
    // The \r is part of the expected text, and both readers must use exactly the same words.
    const QString aviso = "Dispositivo desconhecido.\rEntre em contato com o suporte técnico!";
    QCOMPARE(m_ambiente->avisos, (QStringList{aviso, aviso}));
    QVERIFY(QFileInfo(m_ambiente->estadoDir() + "TERVALIA").isDir()); // the working folder was taken first
}

void TstRotinasBalanca::falhaNoPassoGuardado()
{
    PseudoTerminal leitor;
    m_ambiente->apontaCom(3, leitor.devicePath());
    const TParametrizacaoPeriferico p = leitorEmCom3();
    SerialPort porta(QStringLiteral("ComPort"));
    // The device is there and free, so the null framer is the only cause of failure. Both readers
    // return false, but they differ in what they report.
    QVERIFY(!AbrePortaLeitor(&porta, nullptr, p)); // reader 1: no word
    QVERIFY(m_ambiente->avisos.isEmpty());
    QVERIFY(!porta.connected());
    QVERIFY(!AbrePortaLeitor2(&porta, nullptr, p)); // reader 2: the port's warning
    QCOMPARE(m_ambiente->avisos,
             QStringList{"Porta de Comunicação parametrizada \"COM3\" não existe ou está indisponível."});
    // A failure halfway must not leave the port connected, or the next attempt would find its
    // device held.
    QVERIFY(!porta.connected());
}

void TstRotinasBalanca::leitor2SoTrocaStringsInformadas()
{
    PseudoTerminal leitor;
    m_ambiente->apontaCom(3, leitor.devicePath());
    TParametrizacaoPeriferico p = leitorEmCom3();
    // Both readers get empty strings while the framer already has "[" and "]", so it can be seen
    // who overwrites them.
    p.StringInicioLeitor = "";
    p.StringFimLeitor = "";
    p.StringInicioLeitor2 = "";
    p.StringFimLeitor2 = "";

    for (bool leitor2 : {false, true}) {
        SerialPort porta(QStringLiteral("ComPort"));
        PacketFramer pacote;
        pacote.setStartString("[");
        pacote.setStopString("]");
        QVERIFY(leitor2 ? AbrePortaLeitor2(&porta, &pacote, p) : AbrePortaLeitor(&porta, &pacote, p));
        // Reader 1 copies its strings even when they are empty, which clears the framer's. Reader
        // 2 treats an empty string as not given and leaves the framer's in place.
        QCOMPARE(pacote.startString(), leitor2 ? QString("[") : QString());
        QCOMPARE(pacote.stopString(), leitor2 ? QString("]") : QString());
    }

    // Each string is judged on its own: "<" replaces the start string, while the empty stop string
    // leaves "]" untouched.
    p.StringInicioLeitor2 = "<";
    SerialPort porta(QStringLiteral("ComPortRFID"));
    PacketFramer pacote;
    pacote.setStopString("]");
    QVERIFY(AbrePortaLeitor2(&porta, &pacote, p));
    QCOMPARE(pacote.startString(), QString("<"));
    QCOMPARE(pacote.stopString(), QString("]"));
}

void TstRotinasBalanca::semParametrosUsaPortIni()
{
    PseudoTerminal leitor;
    // The record's own reader fields do not count without parameters.
    TParametrizacaoPeriferico p = leitorEmCom3();
    // Only this flag decides where the settings come from; the filled reader fields stay in the
    // record to show that they are ignored.
    p.Parametrizado = false;
    // Neither the port's own 9600 nor the 38400 stored below, so this speed could only come from
    // the record.
    p.BitsSegundosLeitor = 2400;

    // No PORT.INI yet: the port's own "COM1", which does not exist here.
    SerialPort porta(QStringLiteral("ComPort"));
    PacketFramer pacote;
    QVERIFY(!AbrePortaLeitor(&porta, &pacote, p));
    QCOMPARE(m_ambiente->avisos,
             QStringList{"Porta de Comunicação parametrizada \"COM1\" não existe ou está indisponível."});

    // What the last session stored.
    SerialPort anterior(QStringLiteral("ComPort"));
    // A second port with the same name writes the file, as a former run would, so that the opening
    // below finds its section.
    anterior.setPort(leitor.devicePath());
    anterior.setBaudRate(BaudRate::Br38400);
    anterior.setParity(Parity::Odd);
    anterior.storeSettings(m_ambiente->portIni());

    QSignalSpy pacotes(&pacote, &PacketFramer::packet);
    // The same port object that just failed with "COM1" now takes the stored device, so PORT.INI
    // is read at each opening and not only once.
    QVERIFY(AbrePortaLeitor(&porta, &pacote, p));
    QCOMPARE(porta.port(), leitor.devicePath());
    QCOMPARE(porta.settings().baudRate, BaudRate::Br38400);
    QCOMPARE(porta.settings().parity, Parity::Odd);
    QCOMPARE(pacote.stopString(), QString("\r\n"));
    QVERIFY(leitor.write("77\r\n"));
    QTRY_COMPARE(pacotes.count(), 1);
    QCOMPARE(p.PortaComunicacaoLeitor, QString("COM3")); // the caller's record is untouched
}

// Runs the tests with a QCoreApplication, so they have the event loop that the QTRY checks need
// but no display.
QTEST_GUILESS_MAIN(TstRotinasBalanca)
#include "tst_rotinasbalanca.moc"
