#pragma once
// The control point screen's controls under their given names, laid out on the
// screen's client area: the screen (TF_PontoControleRastreabilidade1) is built
// on them, as a form is built on its layout.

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

protected:
    ControlesPonto1() = default;
    ~ControlesPonto1() = default;
    // Creates the controls on `area` (the screen's client area) and lays them out.
    void montaControles(QWidget *area);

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
