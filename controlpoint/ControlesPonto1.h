#pragma once
// The control point screen's controls under their given names, laid out on the
// screen's client area, and how they show a state (a field in red, a key label
// highlighted, a list's entry by its key): the screen
// (TF_PontoControleRastreabilidade1) is built on them, as a form is built on its
// layout, and decides what they show.

#include "core/Classificacao.h"
#include "core/Registros.h"

#include "db/Query.h"

#include <QColor>
#include <QStringList>

#include <utility>

class QComboBox;
class QDateTimeEdit;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace dialogs {
class TNumEdit;
}

namespace controlpoint {

class ControlesPonto1
{
public:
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
    dialogs::TNumEdit *edtSequenciaAbate = nullptr;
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

    // The chute's reasons: the motive query's SIGLA and DESCRICAO, and its
    // current row, which follows the reasons list's incremental search.
    QStringList motivos, descricoesMotivos;
    int motivoAtual = 0;

    // The key label of the step at hand: red 247, green 234, blue 164.
    static const QColor corDestaque;

protected:
    ControlesPonto1() = default;
    ~ControlesPonto1() = default;
    // Creates the controls on `area` (the screen's client area) and lays them out.
    void montaControles(QWidget *area);

    // The fields a check disqualifies in red with white text; the others in
    // their idle colours.
    void pintaAnomalias(const CamposAnomalia &campos);
    // The RFID field refused (red until the message clears) or not.
    void pintaRFID(bool recusado);
    // A key label's colour: silver when idle, the highlight for the step at hand.
    static const QColor corAtalhoLivre;
    static void pintaAtalho(QLabel *rotulo, const QColor &cor);
    // A list filled from rows of a key and a text, keeping the entry it had by its key.
    static void preencheLista(QComboBox *lista, const db::ResultSet &linhas, int colunaChave,
                              int colunaTexto);
    // A list's entry by its key; the selection stays when the key is not there.
    static void selecionaChave(QComboBox *lista, const db::Value &chave);
    static void selecionaPorNumero(QComboBox *lista, double chave);
    // A list's chosen entry as its key and its text; both null when none is chosen.
    static std::pair<db::Value, db::Value> escolha(const QComboBox *lista);
    // The chute's reasons list: one unchecked entry more; the entries a
    // reasons text names (split at commas and semicolons) checked.
    void adicionaMotivo(const QString &sigla);
    void marcaMotivos(const QString &texto);
    // The reasons list from the motive query: one unchecked entry per reason.
    void preencheMotivos(const db::ResultSet &linhas);
    // The incremental search of the reasons list moves the current row, not the checks.
    void procuraMotivo(const QString &pesquisa);
    void marcaTodosMotivos();
    void desmarcaMotivos();
    QStringList motivosMarcados() const;

    // Every key label idle and every input panel off, before a step opens its own.
    void reiniciaPaineis();
    // The key label of `passo` highlighted (the confirmation's when no step's
    // label applies and the confirmation is at hand), and, for an animal ready
    // to confirm, the labels of what may still be corrected.
    void destacaAtalhos(int passo, bool confirmaAtiva, bool animalPronto);
    // The panel and the control a field step (F1, F2, F4 to F11) opens.
    void ativaCampo(int passo);
    void fechaListas();
    // The lot's line: its sequence, the heads slaughtered of the lot's heads, the destination.
    void mostraLote(const TRegistroAbate &r);
    // The generated-sequences grid, from the day's registrations.
    void mostraSequencias(db::ResultSet linhas);
    // The DIA's age band, months and sex, the breed and the gender class read with it.
    void mostraDia(const TRegistroAbate &r);
    // The breed list, each breed's CODIGO_RACA under papelCodigoRaca; none selected.
    void preencheRacas(db::ResultSet linhas);
    void selecionaRacaPorCodigo(double codigo);
    // The classification fields of an animal emptied: the badge and (when it is
    // read) the RFID tag back to "?", sex and age blank, the lists unselected.
    void limpaClassificacao(bool comGeneroCarimbo, bool comRFID);
    // The ear-tag field covered by "waiting for the ear tag".
    void aguardaBrinco();

    // The breed list keeps each breed's CODIGO_RACA under this role (ID_RACA is its data).
    static constexpr int papelCodigoRaca = Qt::UserRole + 1;

private:
    // The screen's panels, one group each, built in the order the keys go through them.
    QHBoxLayout *montaLinhaLote(QWidget *area);
    QHBoxLayout *montaLinhaIdentificacao(QWidget *area);
    QHBoxLayout *montaLinhaClassificacao(QWidget *area);
    QHBoxLayout *montaLinhaDesclassificacao(QWidget *area);
    QFrame *montaTipificacaoQualidade(QWidget *area);
    QHBoxLayout *montaLinhaMensagem(QWidget *area);
    QFrame *montaSequenciasGeradas(QWidget *area);
};

} // namespace controlpoint
