#pragma once
// The traceability control point #1 screen: the operator registers each animal
// entering the slaughter line. The screen keeps the given names of its controls
// and steps; the SQL of each concern lives beside it in its own file
// (ParametrosQueries, LoteQueries), and its methods are spread over files by
// concern: layout (TelaLayout.cpp), set-up (TelaSetup.cpp), lot and sequence
// steps (TelaLote.cpp) and the step machine (TelaPassos.cpp).
// Created by the plug-in for each opening; user-interface thread only.

#include "Registros.h"
#include "ui/base/TCF_Single_Form7.h"

#include <QColor>
#include <QDate>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class QToolButton;

namespace db {
class TGlobal_Library;
class Connection;
} // namespace db

namespace controlpoint {

class TF_PontoControleRastreabilidade1 : public ui::TCF_Single_Form7
{
    Q_OBJECT
    Q_PROPERTY(int atalhoAcionado READ atalhoAcionado NOTIFY atalhoAlterado)
public:
    TF_PontoControleRastreabilidade1(db::TGlobal_Library &global, QWidget *owner = nullptr);
    ~TF_PontoControleRastreabilidade1() override;

    static constexpr int alturaComClassificacao = 742;
    static constexpr int alturaSemClassificacao = 664;
    static constexpr int larguraTela = 1012;
    static const QColor corDestaque; // red 247, green 234, blue 164

    db::Connection &conexao() const;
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
    QString vCodigoBarraUSB;
    qint32 LoteCorrelacionamentoEcoTrace = 0;
    double FLayout_EXP_GRF = 0;

    // --- controls, under their given names ---
    QFrame *pnlLote = nullptr;
    QLabel *pnlAtalhoLote = nullptr;
    QLabel *lblDescricaoLote = nullptr, *lblDescricaoQtd = nullptr, *lblDescricaoDestino = nullptr;
    QFrame *pnlDataAbate = nullptr;
    QDateTimeEdit *edtDataAbate = nullptr;
    QFrame *pnlBrinco = nullptr, *pnlEdtBrinco = nullptr;
    QLabel *pnlAtalhoBrinco = nullptr, *pnlAguardandoBrinco = nullptr;
    QLineEdit *edtBrinco = nullptr;
    QFrame *pnlCracha = nullptr, *pnlEdtCracha = nullptr;
    QLabel *lblTopoCracha = nullptr, *pnlAtalhoCracha = nullptr, *pnlAvisoPontoCracha = nullptr;
    QLineEdit *edtCracha = nullptr;
    QFrame *pnlIdentificadorRFIDContainer = nullptr;
    QLineEdit *edtIdentificadorRFID = nullptr;
    QFrame *pnlSeqAbate = nullptr, *PanelSequenciaAbate = nullptr;
    QLabel *lblDescricaoSeqAbate = nullptr;
    QLineEdit *edtSequenciaAbate = nullptr;
    QFrame *pnlSexo = nullptr, *pnlEdtSexo = nullptr;
    QLabel *pnlAtalhoSexo = nullptr;
    QLineEdit *edtSexo = nullptr;
    QPlainTextEdit *mmLegendaSexo = nullptr;
    QFrame *pnlIdade = nullptr, *pnlEdtIdade = nullptr;
    QLabel *pnlAtalhoIdade = nullptr, *lblDescricaoIdadeMeses = nullptr;
    QLineEdit *edtIdade = nullptr;
    QPlainTextEdit *mmLegendaIdade = nullptr;
    QFrame *pnlRaca = nullptr, *pnlEdtRaca = nullptr;
    QLabel *pnlAtalhoRaca = nullptr;
    QComboBox *dblkRaca = nullptr;
    QFrame *pnlDesclassificacao = nullptr, *pnlEdtDesclassificacao = nullptr;
    QLabel *pnlAtalhoDesclassificacao = nullptr;
    QListWidget *dblkDesclassificacao = nullptr;
    QFrame *pnlGeneroCarimbo = nullptr, *pnlGeneroContainer = nullptr, *pnlCarimboContainer = nullptr;
    QFrame *pnlGenero = nullptr, *pnlEdtGenero = nullptr, *pnlCarimbo = nullptr, *pnlEdtCarimbo = nullptr;
    QLabel *pnlAtalhoGenero = nullptr, *pnlAtalhoCarimbo = nullptr;
    QComboBox *DBLkGenero = nullptr, *dblkCarimbo = nullptr;
    QFrame *pnlTipificacaoQualidade = nullptr;
    QFrame *pnlTipificacao = nullptr, *pnlEdtTipificacao = nullptr, *pnlQualidade = nullptr,
           *pnlEdtQualidade = nullptr;
    QLabel *pnlAtalhoTipificacao = nullptr, *pnlAtalhoQualidade = nullptr;
    QComboBox *DBLkTipificacao = nullptr, *DBLkQualidade = nullptr;
    QFrame *pnlConfirma = nullptr;
    QLabel *pnlAtalhoConfirma = nullptr;
    QPushButton *btnConfirma = nullptr;
    QFrame *pnlMensagem = nullptr;
    QLabel *lblMensagem = nullptr, *lblMensagemTecnica = nullptr;
    QFrame *pnlSequenciaGerada = nullptr;
    QTableWidget *gridSequenciaGerada = nullptr;
    QToolButton *btnLeitorRFID = nullptr, *SpeedButton1 = nullptr, *SpeedButton2 = nullptr,
                *B_UltimaEtiqueta = nullptr, *B_Impressora = nullptr, *B_CarregarGRF = nullptr;
    QLabel *ComLed1 = nullptr, *ComLedRFID = nullptr;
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

    // --- the step machine and read codes ---
    void AcionaAtalho();
    void defineAtalho(int atalho); // sets atalhoAcionado (and tells the observers)
    Q_INVOKABLE void ProcessaCodigoLido(const QString &texto);
    Q_INVOKABLE void ComDataPacketPacket(const QString &pacote);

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

private:
    void montaTela();
    void montaBarraFerramentas();
    void limpaCamposAnimal();
    void mostraLote();
    // Steps of the step machine (one per step code).
    void passoInicioLote();
    void passoProximoAnimal();
    void passoLote();
    void passoBrinco();
    // Calls into rules that come with their own work: empty until then.
    void CarregaQuantidadesGta() {}
    void ValidaDestinoMotivos() {}
    void CarregaListaGenero() {}
    void CarregaCarimbos(const Value &) {}
    void PintaCamposAnomalia() {}
    void HabilitaConfirma();
    bool animalPronto() const;

    db::TGlobal_Library &m_global;
    bool m_mostrada = false;
};

} // namespace controlpoint
