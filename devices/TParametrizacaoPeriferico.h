#pragma once
// The workstation's peripheral parameters: one row of zampo_pcp.parametro_balanca
// per workstation and company, turned into a plain value record. The control
// point copies it whole into its `parametroPeriferico` when the screen is shown
// and reads only the reader fields and TerminalSemPortaSerial; the scale,
// pH-meter and spooling fields are carried for the rest of the suite.

#include <QString>
#include <QtGlobal>

namespace devices {

enum TParidadePeriferico : quint8
{
    ppNenhum = 0,
    ppPar = 1,
    ppImpar = 2,
    ppMarca = 3,
    ppEspaco = 4
};

enum TControleFluxo : quint8
{
    cfNenhum = 0,
    cfHardware = 1,
    cfSoftware = 2
};

struct TParametrizacaoPeriferico
{
    bool Parametrizado = false; // a row was found for the workstation and company
    bool ArmazenaBuffer = false;
    QString Balanca;
    QString PortaComunicacao;
    qint32 TempoEspera = 0;
    QString CaracterEstab;
    QString CaracterOsc;
    QString MascaraStringPeso;
    qint32 UtilizaEstabilizacaoBalanca = 1;
    qint32 UtilizaEstabilizacaoBalancao = 1;
    qint32 TamanhoString = 0;
    qint32 NumeroDecimais = 0;
    qint32 CaracterInicio = 0;
    qint32 CaracterFim = 0;
    qint32 PosicoesInicioPeso = 0;
    qint32 PosicoesInicioEstab = 0;
    qint32 QuantidadeVerificacaoPeso = 0;
    double VariacaoVerificacaoPeso = 0;
    qint32 BitsSegundos = 0;
    qint32 BitsDados = 0;
    double BitsParada = 0;
    TParidadePeriferico Paridade = ppNenhum;
    TControleFluxo ControleFluxo = cfNenhum;

    // Reader 1, the barcode reader.
    QString PortaComunicacaoLeitor;
    QString TipoLeitor; // "S": a serial reader
    QString StringInicioLeitor;
    QString StringFimLeitor;
    qint32 BitsSegundosLeitor = 0;
    qint32 BitsDadosLeitor = 0;
    double BitsParadaLeitor = 0;
    TParidadePeriferico ParidadeLeitor = ppNenhum;
    TControleFluxo ControleFluxoLeitor = cfNenhum;
    qint32 EnviarFeedBackLeitorSerial = 0;

    // Reader 2, the RFID reader.
    qint32 AtivaLeitor2 = 0; // 1 turns reader 2 on
    QString PortaComunicacaoLeitor2;
    QString TipoLeitor2; // "S": a serial reader
    QString StringInicioLeitor2;
    QString StringFimLeitor2;
    qint32 BitsSegundosLeitor2 = 0;
    qint32 BitsDadosLeitor2 = 0;
    double BitsParadaLeitor2 = 0;
    TParidadePeriferico ParidadeLeitor2 = ppNenhum;
    TControleFluxo ControleFluxoLeitor2 = cfNenhum;
    qint32 EnviarFeedBackLeitorSerial2 = 0;

    // The pH-meter reader.
    QString PortaComunicacaoLeitorPH;
    QString TipoLeitorPH;
    qint32 BitsSegundosLeitorPH = 0;
    qint32 BitsDadosLeitorPH = 0;
    double BitsParadaLeitorPH = 0;
    TParidadePeriferico ParidadeLeitorPH = ppNenhum;
    TControleFluxo ControleFluxoLeitorPH = cfNenhum;
    qint32 TerminalPossuiLeitorPH = 0;
    QString StringInicioLeitorPH;
    QString StringFimLeitorPH;
    qint32 TamanhoMedicaoPH = 0;
    qint32 PosicaoInicioMedicaoPH = 0;
    qint32 NumeroDecimaisMedicaoPH = 0;

    bool UsaSpoolImpressaoEtiqueta = false;
    qint32 TerminalSemPortaSerial = 0; // non-zero: the workstation has no serial port
    qint32 terminalDIF = 0;

    bool operator==(const TParametrizacaoPeriferico &) const = default;
};

// The parity and flow words of the table, upper-cased with the locale's rules and
// compared exactly: "ímpar" is ppImpar, while "IMPAR" (no accent), an empty or an
// unknown word is ppEspaco; an unknown flow word is cfNenhum.
TParidadePeriferico paridadeDaPalavra(const QString &palavra);
TControleFluxo controleFluxoDaPalavra(const QString &palavra);

// A stored port name as the record keeps it: a Windows device name ("com3",
// "lpt1") is upper-cased, since those names know no case; anything else is a
// Linux device name or path ("ttyUSB0", "/dev/ttyUSB0") and is kept as stored,
// since those do.
QString nomePortaArmazenado(const QString &nome);

} // namespace devices
