/*
 * Reads a workstation's peripheral parameters from the database and uses them to probe, open and
 * close its serial readers. The loader turns one row into a record; the two open routines each
 * copy one reader's fields out of that record into a common struct and hand it to the same
 * internal routine. That routine closes the port, picks its settings from the record or from the
 * stored file, attaches the packet framer and opens the device. Failures there end as a false
 * answer, in some cases with a warning, which goes through one replaceable function shared by the
 * whole module.
 */
#include "RotinasBalanca.h"

#include "base/Platform.h"
#include "db/Query.h"

#include <QDir>
#include <QLocale>
#include <QSerialPort>
#include <exception>
#include <stdexcept>

namespace devices {

namespace {

ExibeAdvertencia &exibeAdvertencia()
{
    // Built on first use, so a warning raised during static initialisation still finds a
    // constructed, empty function. The reference lets setExibeAdvertencia replace the stored
    // function in place.
    static ExibeAdvertencia exibe;
    return exibe;
}

// The fields of one reader, as the open routines use them.
struct CamposLeitor
{
    // camposLeitor1 and camposLeitor2 fill this struct by position. Neighbours such as the two
    // strings or the two bit counts share a type, so reordering the fields here without reordering
    // both initialisers would compile and swap values.
    QString porta;
    qint32 bitsSegundos = 0;
    qint32 bitsDados = 0;
    double bitsParada = 0;
    TParidadePeriferico paridade = ppNenhum;
    TControleFluxo controleFluxo = cfNenhum;
    QString stringInicio;
    QString stringFim;
};

// Selects the differences inside abrePorta. Reader 1 is probed before opening and warns there;
// reader 2 skips the probe and warns when opening fails. An unavailable port therefore gives one
// warning at most for either reader.
enum class Leitor
{
    CodigoBarras, // reader 1
    RFID          // reader 2
};

CamposLeitor camposLeitor1(const TParametrizacaoPeriferico &p)
{
    return {p.PortaComunicacaoLeitor, p.BitsSegundosLeitor,  p.BitsDadosLeitor,    p.BitsParadaLeitor,
            p.ParidadeLeitor,         p.ControleFluxoLeitor, p.StringInicioLeitor, p.StringFimLeitor};
}

CamposLeitor camposLeitor2(const TParametrizacaoPeriferico &p)
{
    return {p.PortaComunicacaoLeitor2, p.BitsSegundosLeitor2,  p.BitsDadosLeitor2,    p.BitsParadaLeitor2,
            p.ParidadeLeitor2,         p.ControleFluxoLeitor2, p.StringInicioLeitor2, p.StringFimLeitor2};
}

// Space is the answer for ppEspaco and for a value outside the enumeration, since both leave the
// switch without returning.
Parity paridadePorta(TParidadePeriferico paridade)
{
    switch (paridade) {
    case ppNenhum:
        return Parity::None;
    case ppPar:
        return Parity::Even;
    case ppImpar:
        return Parity::Odd;
    case ppMarca:
        return Parity::Mark;
    case ppEspaco:
        break;
    }
    return Parity::Space;
}

// No flow control is the fallback, for cfNenhum as for a value outside the enumeration.
FlowControl controleFluxoPorta(TControleFluxo controle)
{
    switch (controle) {
    case cfHardware:
        return FlowControl::Hardware;
    case cfSoftware:
        return FlowControl::Software;
    case cfNenhum:
        break;
    }
    return FlowControl::None;
}

// The reader's parameters on the port. Rates the readers are not set up for,
// and data bits outside 5 to 8, leave the port's own value.
void aplicaParametros(SerialPort &porta, const QString &nomePorta, const CamposLeitor &c)
{
    // Starts from the port's present settings, so whatever the record does not decide, such as the
    // custom baud rate, is carried over unchanged.
    SerialPortSettings s = porta.settings();
    s.port = nomePorta;
    // With 9600 in the record the rate is replaced; with 57600 or 0 the switch falls to the
    // default and s.baudRate stays as the port had it.
    switch (c.bitsSegundos) {
    case 2400:
    case 4800:
    case 9600:
    case 14400:
    case 19200:
    case 38400:
        baudRateFromValue(c.bitsSegundos, s.baudRate);
        break;
    default:
        break;
    }
    if (c.bitsDados >= 5 && c.bitsDados <= 8)
        s.dataBits = c.bitsDados;
    // Exact comparison works because 1.0 and 1.5 have exact binary forms. Every other number means
    // two stop bits, so 0 from the record does not keep the port's value the way 0 data bits does.
    if (c.bitsParada == 1.0)
        s.stopBits = StopBits::One;
    else if (c.bitsParada == 1.5)
        s.stopBits = StopBits::OneAndHalf;
    else
        s.stopBits = StopBits::Two;
    s.parity = paridadePorta(c.paridade);
    s.flowControl = controleFluxoPorta(c.controleFluxo);
    // Handed over in one call while abrePorta has the port closed, so the settings are only
    // recorded here and reach the device in open().
    porta.setSettings(s);
}

bool abrePorta(QObject *porta, PacketFramer *pacote, const TParametrizacaoPeriferico &parametros,
               const CamposLeitor &campos, Leitor leitor)
{
    const QString pasta = DiretorioTemporario();
    // Closing has to come first. The probe below opens the device exclusively and would find it
    // busy if this same port still held it. Closing a connected port also stores its settings in
    // PORT.INI, so the load below reads back what was just in use. An object that is not a
    // SerialPort is ignored here and rejected next.
    FechaPortaLeitor(porta);
    auto *serial = qobject_cast<SerialPort *>(porta);
    if (!serial) {
        Advertencia(kDispositivoDesconhecido);
        return false;
    }

    QString nomePorta = campos.porta;
    if (!parametros.Parametrizado) {
        // A workstation without parameters runs on what its last session stored.
        if (!pasta.isEmpty())
            serial->loadSettings(pasta + kArquivoPortas);
        // Taken from the port after loading, because the record has no usable name in this case.
        // Without a working folder the port simply keeps the settings it already had, name
        // included.
        nomePorta = serial->port();
    }
    if (leitor == Leitor::CodigoBarras && !PortaComunicacaoExiste(nomePorta)) {
        Advertencia(mensagemPortaIndisponivel(nomePorta));
        return false;
    }
    if (parametros.Parametrizado)
        aplicaParametros(*serial, nomePorta, campos);

    try {
        // The throw joins the common failure path below: a null framer closes the port and answers
        // false, and for reader 2 also shows the unavailable-port warning.
        if (!pacote)
            throw std::runtime_error("no packet framer");
        pacote->setPort(serial);
        // Reader 1 sets both strings even when empty, which replaces whatever the framer held
        // before. For reader 2 an empty string leaves the framer's own value in place. Both are
        // set before open(), so the framer is configured before the first block can arrive.
        if (leitor == Leitor::CodigoBarras || !campos.stringInicio.isEmpty())
            pacote->setStartString(campos.stringInicio);
        if (leitor == Leitor::CodigoBarras || !campos.stringFim.isEmpty())
            pacote->setStopString(campos.stringFim);
        serial->open();
        // Throws away bytes that were waiting from before this session, so the first packet does
        // not begin with leftovers.
        serial->purge();
        return true;
    } catch (const std::exception &) {
        // Does nothing when open() itself failed; it matters when something throws after the
        // device was opened.
        serial->close();
        if (leitor == Leitor::RFID)
            Advertencia(mensagemPortaIndisponivel(nomePorta));
        return false;
    }
}

qint32 inteiro(const db::ResultSet &rs, const char *coluna)
{
    return rs.field(QLatin1String(coluna)).toInt();
}

double real(const db::ResultSet &rs, const char *coluna)
{
    return rs.field(QLatin1String(coluna)).toDouble();
}

QString texto(const db::ResultSet &rs, const char *coluna)
{
    return rs.field(QLatin1String(coluna)).toText();
}

// Every port column goes through nomePortaArmazenado, so the names kept in the record already have
// their final letter case.
QString porta(const db::ResultSet &rs, const char *coluna)
{
    return nomePortaArmazenado(texto(rs, coluna));
}

} // namespace

// Letter case is ignored but spaces and accents count: "par" gives ppPar, while "IMPAR" without
// its accent matches nothing and gives ppEspaco, as does an empty word.
TParidadePeriferico paridadeDaPalavra(const QString &palavra)
{
    const QString p = QLocale().toUpper(palavra);
    if (p == QLatin1String("NENHUM"))
        return ppNenhum;
    if (p == QLatin1String("PAR"))
        return ppPar;
    // QStringLiteral because of the accented letter: QLatin1String would read its UTF-8 bytes as
    // two separate characters and never match.
    if (p == QStringLiteral("ÍMPAR"))
        return ppImpar;
    if (p == QLatin1String("MARCA"))
        return ppMarca;
    return ppEspaco;
}

// Any word other than the two tested, an empty one included, means no flow control.
TControleFluxo controleFluxoDaPalavra(const QString &palavra)
{
    const QString p = QLocale().toUpper(palavra);
    if (p == QLatin1String("HARDWARE"))
        return cfHardware;
    if (p == QLatin1String("SOFTWARE"))
        return cfSoftware;
    return cfNenhum;
}

// Only names the platform maps as Windows names are put in capitals, so "com3" becomes "COM3" when
// it is mapped. Device paths are case-sensitive here: "/dev/ttyUSB0" in capitals would name
// another file.
QString nomePortaArmazenado(const QString &nome)
{
    if (!platform::deviceForWindowsName(nome).isEmpty())
        return nome.toUpper();
    return nome;
}

TParametrizacaoPeriferico CarregaParametrizacaoPeriferico(db::Connection &conexao, qint32 codigoEmpresa,
                                                          const QString &nomeEstacao)
{
    TParametrizacaoPeriferico r;
    db::Query q(conexao, QStringLiteral("/*RotinasBalanca*/ SELECT * FROM zampo_pcp.parametro_balanca"
                                        " WHERE estacao = :nomeEstacao AND codigo_empresa = :codigoEmpresa"));
    q.bind(QStringLiteral("nomeEstacao"), db::Value(nomeEstacao));
    q.bind(QStringLiteral("codigoEmpresa"), db::Value(codigoEmpresa));
    const db::ResultSet rs = q.open();
    if (rs.isEmpty())
        return r;

    // Set only once a row was found. abrePorta relies on this flag to choose between the record
    // and PORT.INI.
    r.Parametrizado = true;
    // Only exactly 1 counts as true; any other number gives false. Most of the other switches in
    // the row are kept as plain numbers.
    r.ArmazenaBuffer = inteiro(rs, "ARMAZENA_BUFFER") == 1;
    r.Balanca = texto(rs, "BALANCA").toUpper();
    r.PortaComunicacao = porta(rs, "PORTA");
    r.TempoEspera = inteiro(rs, "SLEEP");
    // At most one character is kept: "ES" becomes "E", and an empty text stays empty.
    r.CaracterEstab = texto(rs, "CARACTER_ESTAB").left(1);
    r.CaracterOsc = texto(rs, "CARACTER_ZERADA").left(1);
    r.MascaraStringPeso = texto(rs, "MASCARA_STRING_PESO");
    // This column and the next differ by one final letter and fill separate fields; take care not
    // to merge or swap them.
    r.UtilizaEstabilizacaoBalanca = inteiro(rs, "UTILIZA_ESTABILIZACAO_BALANCA");
    r.UtilizaEstabilizacaoBalancao = inteiro(rs, "UTILIZA_ESTABILIZACAO_BALANCAO");
    r.TamanhoString = inteiro(rs, "TAMANHO_STRING");
    r.NumeroDecimais = inteiro(rs, "NUMERO_DECIMAIS");
    r.CaracterInicio = inteiro(rs, "INICIO_STRING");
    r.CaracterFim = inteiro(rs, "FIM_STRING");
    r.PosicoesInicioPeso = inteiro(rs, "POSICOES_PESO");
    r.PosicoesInicioEstab = inteiro(rs, "POSICOES_ESTAB");
    r.QuantidadeVerificacaoPeso = inteiro(rs, "QUANTIDADE_VERIFICACAO_PESO");
    // Read as a whole number (rounded), kept as a real.
    r.VariacaoVerificacaoPeso = inteiro(rs, "VARIACAO_VERIFICACAO_PESO");
    r.BitsSegundos = inteiro(rs, "BITS_SEGUNDOS");
    r.BitsDados = inteiro(rs, "BITS_DADOS");
    r.BitsParada = real(rs, "BITS_PARADA");

    r.PortaComunicacaoLeitor = porta(rs, "PORTA_LEITOR");
    r.TipoLeitor = texto(rs, "TIPO_LEITOR");
    r.StringInicioLeitor = texto(rs, "STRING_INICIO_LEITOR");
    r.StringFimLeitor = texto(rs, "STRING_FIM_LEITOR");
    r.BitsSegundosLeitor = inteiro(rs, "BITS_SEGUNDOS_LEITOR");
    r.BitsDadosLeitor = inteiro(rs, "BITS_DADOS_LEITOR");
    r.BitsParadaLeitor = real(rs, "BITS_PARADA_LEITOR");
    r.EnviarFeedBackLeitorSerial = inteiro(rs, "ENVIAR_FEEDBACK_LEITOR_SERIAL");

    r.AtivaLeitor2 = inteiro(rs, "ATIVA_LEITOR_2");
    r.PortaComunicacaoLeitor2 = porta(rs, "PORTA_LEITOR_2");
    r.TipoLeitor2 = texto(rs, "TIPO_LEITOR_2");
    r.StringInicioLeitor2 = texto(rs, "STRING_INICIO_LEITOR_2");
    r.StringFimLeitor2 = texto(rs, "STRING_FIM_LEITOR_2");
    r.BitsSegundosLeitor2 = inteiro(rs, "BITS_SEGUNDOS_LEITOR_2");
    r.BitsDadosLeitor2 = inteiro(rs, "BITS_DADOS_LEITOR_2");
    r.BitsParadaLeitor2 = real(rs, "BITS_PARADA_LEITOR_2");
    // The column begins with ENV, not ENVIAR as for reader 1, so its name cannot be formed by
    // adding "_2" to the other one.
    r.EnviarFeedBackLeitorSerial2 = inteiro(rs, "ENV_FEEDBACK_LEITOR_SERIAL_2");

    r.PortaComunicacaoLeitorPH = porta(rs, "PORTA_LEITOR_PH");
    r.TipoLeitorPH = texto(rs, "TIPO_LEITOR_PH");
    r.BitsSegundosLeitorPH = inteiro(rs, "BITS_SEGUNDOS_LEITOR_PH");
    r.BitsDadosLeitorPH = inteiro(rs, "BITS_DADOS_LEITOR_PH");
    r.BitsParadaLeitorPH = real(rs, "BITS_PARADA_LEITOR_PH");
    r.TerminalPossuiLeitorPH = inteiro(rs, "UTILIZA_LEITOR_PH");
    r.StringInicioLeitorPH = texto(rs, "STRING_INICIO_LEITOR_PH");
    r.StringFimLeitorPH = texto(rs, "STRING_FIM_LEITOR_PH");
    r.TamanhoMedicaoPH = inteiro(rs, "TAMANHO_MEDICAO_PH");
    r.PosicaoInicioMedicaoPH = inteiro(rs, "POSICAO_INICIO_MEDICAO_PH");
    r.NumeroDecimaisMedicaoPH = inteiro(rs, "NUMERO_DECIMAIS_MEDICAO_PH");

    r.UsaSpoolImpressaoEtiqueta = inteiro(rs, "USA_SPOOL_IMPRESSAO_ETIQUETA") == 1;
    r.TerminalSemPortaSerial = inteiro(rs, "TERMINAL_SEM_PORTA_SERIAL");
    r.terminalDIF = inteiro(rs, "TERMINAL_DIF");

    // The parity and flow words last.
    r.Paridade = paridadeDaPalavra(texto(rs, "Paridade"));
    r.ControleFluxo = controleFluxoDaPalavra(texto(rs, "Controle_Fluxo"));
    r.ParidadeLeitor = paridadeDaPalavra(texto(rs, "Paridade_Leitor"));
    r.ControleFluxoLeitor = controleFluxoDaPalavra(texto(rs, "Controle_Fluxo_Leitor"));
    r.ParidadeLeitor2 = paridadeDaPalavra(texto(rs, "Paridade_Leitor_2"));
    r.ControleFluxoLeitor2 = controleFluxoDaPalavra(texto(rs, "Controle_Fluxo_Leitor_2"));
    r.ParidadeLeitorPH = paridadeDaPalavra(texto(rs, "Paridade_Leitor_PH"));
    r.ControleFluxoLeitorPH = controleFluxoDaPalavra(texto(rs, "Controle_Fluxo_Leitor_PH"));
    return r;
}

QString DiretorioTemporario()
{
    // Windows keeps it in the user's own temporary folder; here the account's
    // state folder stands in, private to the account: in a folder others can
    // write to, another account could read these settings or plant a file that
    // this one would follow.
    const QString pasta = platform::userStateFolder() + QStringLiteral("TERVALIA/");
    // The path keeps its final slash because callers append the file name directly.
    if (platform::privateFolder(pasta))
        return pasta;
    qWarning("A pasta de configuração dos leitores %s não é privada desta conta; "
             "as configurações das portas não são lidas nem gravadas.",
             qUtf8Printable(pasta));
    return {};
}

bool PortaComunicacaoExiste(const QString &nomeDispositivo)
{
    const QString caminho = devicePath(nomeDispositivo);
    if (caminho.isEmpty())
        return false;
    // QSerialPort opens without creating anything, exclusively (the device lock
    // every serial program honours, and TIOCEXCL), and only a terminal device.
    QSerialPort teste(caminho);
    if (!teste.open(QIODevice::ReadWrite))
        return false;
    // Released at once, since abrePorta opens the same device through its own SerialPort right
    // afterwards. The probe is a separate object, so that port's settings are not touched.
    teste.close();
    return true;
}

void GravaConfiguracaoPorta(QObject *porta, const QString &pasta, const QString &nomeArquivo)
{
    try {
        // Trimming only decides whether the folder is blank; the folder is then used as given.
        // "/a/b" with "PORT.INI" gives "/a/bPORT.INI", so the caller has to supply the separator.
        const QString destino = pasta.trimmed().isEmpty() ? DiretorioTemporario() : pasta;
        // A working folder that is not private is not used at all.
        if (auto *serial = qobject_cast<SerialPort *>(porta); serial && !destino.isEmpty())
            serial->storeSettings(destino + nomeArquivo);
    } catch (const std::exception &) {
        // The stored copy is only a fallback for a workstation without parameters.
    }
}

void FechaPortaLeitor(QObject *porta)
{
    auto *serial = qobject_cast<SerialPort *>(porta);
    if (!serial || !serial->connected())
        return;
    // Only a connected port gets this far, so closing twice does not rewrite the file. The empty
    // folder argument selects the working folder.
    GravaConfiguracaoPorta(serial, QString(), kArquivoPortas);
    // Has to precede close(): on a closed port purge() has no buffers to discard.
    serial->purge();
    serial->close();
}

bool AbrePortaLeitor(QObject *porta, PacketFramer *pacote, TParametrizacaoPeriferico parametros)
{
    return abrePorta(porta, pacote, parametros, camposLeitor1(parametros), Leitor::CodigoBarras);
}

bool AbrePortaLeitor2(QObject *porta, PacketFramer *pacote, TParametrizacaoPeriferico parametros)
{
    return abrePorta(porta, pacote, parametros, camposLeitor2(parametros), Leitor::RFID);
}

QString mensagemPortaIndisponivel(const QString &nomePorta)
{
    return QStringLiteral("Porta de Comunicação parametrizada \"") + nomePorta +
           QStringLiteral("\" não existe ou está indisponível.");
}

ExibeAdvertencia setExibeAdvertencia(ExibeAdvertencia exibe)
{
    // The old function is moved out before the new one is stored, so the caller can hand it back
    // later to restore the previous way of showing warnings.
    ExibeAdvertencia anterior = std::move(exibeAdvertencia());
    exibeAdvertencia() = std::move(exibe);
    return anterior;
}

void Advertencia(const QString &mensagem)
{
    // A copy: the function may replace itself while it runs.
    const ExibeAdvertencia exibe = exibeAdvertencia();
    if (exibe)
        exibe(mensagem);
    else
        qWarning("%s: %s", qUtf8Printable(kTituloAdvertencia), qUtf8Printable(mensagem));
}

} // namespace devices
