#pragma once
// The traceability control point #1 screen: the operator registers each animal
// entering the slaughter line. The screen keeps the given names of its controls
// (ControlesPonto1, its layout) and steps; it copies what the operator entered
// into the records, calls the rules (core/) and paints what they return. Its
// methods are spread over files by concern: frame and toolbar (TelaLayout.cpp),
// set-up (TelaSetup.cpp), lot and sequence steps (TelaLote.cpp), the step
// machine and read codes (TelaPassos.cpp), the keyboard (TelaTeclado.cpp, its
// fields routed by CamposTeclado), identification, classification, confirmation
// and the label.
// Created by the plug-in for each opening; user-interface thread only.

#include "ControlesPonto1.h"
#include "core/CodigoLido.h"
#include "core/Contexto.h"
#include "core/Identificacao.h"
#include "core/Passos.h"
#include "core/Registros.h"
#include "devices/TParametrizacaoPeriferico.h"
#include "devices/widgets/LampadaLeitor.h"
#include "ui/base/TCF_Single_Form7.h"

#include <QColor>
#include <QDate>
#include <QStringList>

#include <exception>
#include <vector>

class QKeyEvent;
class QComboBox;
class QLabel;
class QTimer;
class QToolButton;

namespace devices {
class CapturaLeitorUSB;
class LeitoresSerial;
class PacketFramer;
class SerialPort;
} // namespace devices

namespace db {
class TGlobal_Library;
class Connection;
} // namespace db

namespace controlpoint {

class CamposTeclado;

class TF_PontoControleRastreabilidade1 : public ui::TCF_Single_Form7, public ControlesPonto1
{
    Q_OBJECT
    Q_PROPERTY(int atalhoAcionado READ atalhoAcionado NOTIFY atalhoAlterado)
public:
    TF_PontoControleRastreabilidade1(db::TGlobal_Library &global, QWidget *owner = nullptr);
    ~TF_PontoControleRastreabilidade1() override;

    static constexpr int alturaComClassificacao = 742;
    static constexpr int alturaSemClassificacao = 664;
    static constexpr int larguraTela = 1012;

    db::Connection &conexao() const;
    // What the rules work on: this screen's records, connection and slaughter date.
    Contexto contexto();
    int atalhoAcionado() const { return operacaoTela.atalhoAcionado; }

    // --- the records (public for the rules beside the screen and for tests) ---
    TParametros Parametros;
    TSiglaRastreabilidade SiglaRastreabilidade;
    TRegistroAbate RegistroAbate;
    TOperacao operacaoTela;
    QString pesquisaRaca, pesquisaGenero, pesquisaMotivo, pesquisaCarimbo, pesquisaTipificacao,
        pesquisaQualidade;
    bool segundaVia = false;
    bool ultimaEtiqueta = false;
    QString vDIAOld;
    qint32 vAlturaForm = 0;
    double FLayout_EXP_GRF = 0;
    // The workstation's peripherals and the readers: reader 1 (barcode) and
    // reader 2 (RFID) on serial ports, and the USB reader that types like a keyboard.
    devices::TParametrizacaoPeriferico parametroPeriferico;
    devices::LeitoresSerial *leitores = nullptr;
    devices::SerialPort *ComPort = nullptr;
    devices::PacketFramer *ComDataPacket = nullptr;
    devices::SerialPort *ComPortRFID = nullptr;
    devices::PacketFramer *ComDataPacketRFID = nullptr;
    devices::CapturaLeitorUSB *capturaLeitorUSB = nullptr; // holds vCodigoBarraUSB and TimerLeitorUSB

    // --- the toolbar's controls, under their given names ---
    QToolButton *btnLeitorRFID = nullptr, *SpeedButton1 = nullptr, *SpeedButton2 = nullptr,
                *B_UltimaEtiqueta = nullptr, *B_Impressora = nullptr, *B_CarregarGRF = nullptr;
    QToolButton *B_Visualizar = nullptr; // "Visualizar", beside "Ultima Etiqueta"
    devices::widgets::LampadaLeitor *ComLed1 = nullptr, *ComLedRFID = nullptr;
    QTimer *TimerLimpaMensagem = nullptr;

    // --- set-up and display ---
    void FormCreate() override;
    void FormShow();
    void FormClose();
    void CarregaParametros();
    void OrganizaPaineis();
    void ReiniciaPaineis();
    void DestacaAtalhos();
    void SetLayout_EXP_GRF(double valor) { FLayout_EXP_GRF = valor; }

    // --- record clearing ---
    void LimpaRegistroAnimal();
    void LimpaIdentificadorRFID();
    void DesmarcaDesclassificacoes();

    // --- lots and sequences ---
    void PesquisaLote();
    void SelecionaLoteAutomatico();
    void CarregaLoteSelecionado();
    void CarregaSiglasRastreabilidade(const Value &idLote);
    void CalculaSequenciaAbate();
    void ExibeQuadroSequencias();
    void AtualizaSequenciasGeradas();

    // "Confirma": F12, the read code "900000" and a click on the button.
    void btnConfirmaClick();
    // Enables "Confirma" for a mouse click when the animal is ready.
    void HabilitaConfirma();

    // --- the step machine and read codes ---
    void AcionaAtalho();
    void defineAtalho(int atalho); // sets atalhoAcionado (and tells the observers)
    void executaPasso(int atalho); // defineAtalho, then AcionaAtalho
    Q_INVOKABLE void ProcessaCodigoLido(const QString &texto);
    Q_INVOKABLE void ComDataPacketPacket(const QString &pacote);
    Q_INVOKABLE void ComDataPacketRFIDPacket(const QString &pacote);
    void ProcessaLeituraRFID(const QString &texto);
    void AbreLeitorCodigoBarras();
    void AbreLeitorRFID();
    // Moves reader 1 or 2 to another device (devices::LeitoresSerial::liga).
    Q_INVOKABLE bool ligaLeitorSerial(int leitor, const QString &dispositivo);
    void B_PortaClick();
    // The identification label of the registration just confirmed, the day's
    // last, or a second copy by the sequence in edtSequenciaAbate.
    void ImprimeEtiqueta();
    void B_SegundaViaClick();
    void B_UltimaEtiquetaClick();
    // "Visualizar": the label of the second copy being asked for, else the day's
    // last, drawn in a dialog without printing.
    void B_VisualizarClick();
    // The label port of this screen ("Impressora"), and the graphic packages of
    // its label layout ("Carregar GRF").
    void B_ImpressoraClick();
    void B_CarregarGRFClick();
    // The screen's Q_Grf: the packages its label layout FLayout_EXP_GRF needs.
    // False when the query fails.
    bool AbreQ_Grf();
    void btnLeitorRFIDClick();
    void TimerLimpaMensagemTimer();

    // --- identification ---
    // The number to look up for a read or typed text. The ambiguous short form
    // warns and raises db::Abort: the read ends there.
    QString NormalizaBrinco(const QString &texto);
    void LeBrinco(const QString &texto);
    void LeCracha(const QString &texto);
    void ValidaDigitacao();
    bool VerificaRFIDLote();
    void FechaListas();

    // --- classification ---
    void ValidaDestinoMotivos();
    void CarregaQuantidadesGta();
    void VerificaSexo();
    void CarregaFaixaIdade();
    void VerificaIdade();
    void CarregaListaGenero();
    void AtualizaGenero();
    void DBLkGeneroExit();
    void CarregaLinhaAbate();
    void CarregaCarimbos(const Value &idLoteAbate);
    void AtualizaCarimbo();
    void PintaCamposAnomalia();

    // The message line: white for prompts and information, red for refusals.
    void mensagem(const QString &texto, bool vermelho = false);
    void mensagemTecnica(const QString &texto);
    QDate dataAbate() const;
    bool loteEsgotado() const;

Q_SIGNALS:
    void mensagemAlterada(const QString &texto, bool vermelho);
    void mensagemTecnicaAlterada(const QString &texto);
    void atalhoAlterado(int atalho);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void FormKeyDown(QWidget *Sender, int &Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QWidget *Sender, QChar &Key) override;

private:
    void montaTela();
    void montaBarraFerramentas();
    void limpaCamposAnimal();
    void recarregaMotivos();
    void mostraClassificacao();
    void recarregaTipificacoes();
    void recarregaQualidades();
    // Steps of the step machine (one per step code); false stops it at once.
    bool passoInicioLote();
    bool passoProximoAnimal();
    bool passoLote();
    bool passoCampo(); // F1, F2 and F4 to F11
    void abreCarimbo();
    EntradaPasso entraPasso(); // whether the field step may open its field
    // Read codes.
    void aplicaCodigoLido(const CodigoLido &lido);
    void trataBrincoOuCracha(const QString &texto);
    void proximoPassoAposBrinco();
    // Identification.
    void mostraLeituraBrinco(const LeituraBrinco &leitura);
    // No badge is accepted any more (the badge field shows "?" or nothing).
    void esqueceCracha();
    void recusaRFID(const QString &texto);
    // The classification steps the confirmation shares.
    void AtualizaRaca();
    void AtualizaRacaDesclassificacao();
    void AtualizaTipificacao();
    void AtualizaQualidade();
    void MantemTipificacao();
    void MantemQualidade();
    void MarcaDesclassificacaoCanaleta();
    bool animalPronto() const;
    // The confirmation.
    bool confirmacaoPermitida();
    // Sections B to E of a confirmation whose checks passed. `recusa` gets the
    // red message that must stay after the confirmation's last step.
    void confirmaAnimal(QString &recusa);
    void aposRegistro(QString &recusa);
    void atualizaGradeAposConfirmacao();
    void mostraMensagemTecnica(const QString &texto);
    void imprimeSegundaVia(double sequencia);
    // Keys.
    void instalaManipuladoresCampos();
    void montaLeitores();
    void aplicaNumero(bool lido, int teclaDoCampo);
    bool teclaSexo(QKeyEvent *event);
    void codigoBarrasManual();
    void alteraDataAbate();
    // Runs an event's work; failures reach the operator as the host's error box
    // would show them, and a routine that already warned ends silently.
    template <typename F> void protege(F &&passo)
    {
        try {
            passo();
        } catch (...) {
            relataFalha(std::current_exception());
        }
    }
    void relataFalha(std::exception_ptr falha);

    // The fields' keyboard; gone before the fields, so that a field being
    // destroyed never reaches a screen that is no longer whole.
    CamposTeclado *m_teclado = nullptr;
    bool listaDesclassificacaoAberta = false;
    bool lendoCodigo = false; // a read code is being processed
    db::TGlobal_Library &m_global;
    bool m_mostrada = false;
};

} // namespace controlpoint
