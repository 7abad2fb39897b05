// The control point screen's controls: one panel per step (caption, function-key
// label, inner panel with the input control), the message panel and the
// generated sequences panel. Sizes suit an operator with gloves: large type in
// the fields, large key labels.

#include "ControlesPonto1.h"
#include "dialogs/TNumEdit.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

namespace controlpoint {

namespace {

// Builds the widgets with which an operator classifies an animal, then fills, reads, colours and
// enables them. montaControles must come first, because it sets the member pointers that the other
// methods work on. After that the atalho step codes tie steps to widgets: reiniciaPaineis closes
// the step fields, ativaCampo opens and focuses one, and destacaAtalhos colours the key labels.
// Combo boxes carry their database keys as item data, while the disqualification reasons also live
// in two string lists whose order matches the rows of the list widget.
constexpr int kLarguraQuadroSequencias = 400;

QFont fonte(int pontos, bool negrito = true)
{
    QFont f;
    f.setPointSize(pontos);
    f.setBold(negrito);
    return f;
}

// pintaCampo builds its style selector from the frame's object name, so a frame it colours needs a
// name; with an empty one the rule would not reach the frame.
QFrame *painel(QWidget *pai, const QString &nome)
{
    auto *p = new QFrame(pai);
    p->setObjectName(nome);
    p->setFrameShape(QFrame::StyledPanel);
    p->setFrameShadow(QFrame::Raised);
    p->setAutoFillBackground(true);
    return p;
}

// As with the other helpers here, the parent widget owns the result, so the pointers kept in
// members must not be deleted by hand.
QLabel *rotulo(QWidget *pai, const QString &nome, const QString &texto, int pontos = 10)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setFont(fonte(pontos));
    return l;
}

QLabel *atalho(QWidget *pai, const QString &nome, const QString &tecla)
{
    auto *l = rotulo(pai, nome, tecla, 11);
    l->setAlignment(Qt::AlignCenter);
    // One fixed size for every key label, so "F1" and "F12" take the same room and the captions
    // beside them line up.
    l->setFixedSize(40, 22);
    l->setAutoFillBackground(true);
    return l;
}

QLineEdit *campo(QWidget *pai, const QString &nome, int pontos = 16)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setFont(fonte(pontos));
    return e;
}

QComboBox *lista(QWidget *pai, const QString &nome)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(nome);
    c->setFont(fonte(12));
    // Not editable, so typed keys can serve a search instead of changing text. It also means that
    // Qt selects the first item added to an empty list, which the filling methods have to undo.
    c->setEditable(false);
    return c;
}

// A step panel: caption and key label on top, then the inner panel with the control.
struct Passo
{
    QFrame *externo;
    QLabel *titulo;
    // Null for a step without a function key.
    QLabel *tecla;
    QFrame *interno;
    // The layout of the inner panel; the caller adds its own control here.
    QVBoxLayout *conteudo;
};

// Builds the frame every step shares and returns the pieces by pointer, so that the caller keeps
// the ones it needs in members and puts its control into the inner panel. Controls must be created
// as children of `interno`: disabling that panel is how reiniciaPaineis shuts a step.
Passo passo(QWidget *pai, const QString &nomePainel, const QString &titulo, const QString &nomeTitulo,
            const QString &nomeAtalho, const QString &tecla, const QString &nomeInterno)
{
    // Zeroes the pointers, which is what leaves `tecla` null when no key label is made below.
    Passo p{};
    p.externo = painel(pai, nomePainel);
    auto *v = new QVBoxLayout(p.externo);
    v->setContentsMargins(4, 2, 4, 4);
    v->setSpacing(2);
    auto *topo = new QHBoxLayout;
    p.titulo = rotulo(p.externo, nomeTitulo, titulo, 10);
    topo->addWidget(p.titulo);
    topo->addStretch();
    // The slaughter date, slaughter sequence and RFID steps pass an empty name and get no key
    // label.
    if (!nomeAtalho.isEmpty()) {
        p.tecla = atalho(p.externo, nomeAtalho, tecla);
        topo->addWidget(p.tecla);
    }
    v->addLayout(topo);
    p.interno = new QFrame(p.externo);
    p.interno->setObjectName(nomeInterno);
    p.interno->setAutoFillBackground(true);
    p.conteudo = new QVBoxLayout(p.interno);
    p.conteudo->setContentsMargins(0, 0, 0, 0);
    p.conteudo->setSpacing(2);
    // The stretch gives spare height to the inner panel, so the caption line stays at its natural
    // height.
    v->addWidget(p.interno, 1);
    return p;
}

} // namespace

// Call once, on an area without a layout of its own. The area becomes the parent of the rows'
// widgets, and the members set here stay valid as long as it lives. The message row is the only
// one in the column with a stretch, so it takes the height the step rows leave.
void ControlesPonto1::montaControles(QWidget *area)
{
    auto *principal = new QHBoxLayout(area);
    principal->setContentsMargins(4, 4, 4, 4);
    principal->setSpacing(4);
    auto *grade = new QVBoxLayout;
    grade->setSpacing(4);
    principal->addLayout(grade, 1);

    // The rows of step panels, top to bottom, in the order the keys go through them.
    grade->addLayout(montaLinhaLote(area));
    grade->addLayout(montaLinhaIdentificacao(area));
    grade->addLayout(montaLinhaClassificacao(area));
    grade->addLayout(montaLinhaDesclassificacao(area));
    grade->addWidget(montaTipificacaoQualidade(area));
    grade->addLayout(montaLinhaMensagem(area), 1);
    principal->addWidget(montaSequenciasGeradas(area));
    // Starts hidden, and the step rows then use the full width. A hidden widget takes no room in
    // the layout, so showing it later narrows them without further work.
    pnlSequenciaGerada->hide();
}

// Lot, slaughter date, slaughter sequence.
QHBoxLayout *ControlesPonto1::montaLinhaLote(QWidget *area)
{
    auto *linha = new QHBoxLayout;
    {
        // The lot has a key label but its inner panel is not kept in a member: it only shows text,
        // and ativaCampo has no field to open for F3.
        Passo p = passo(area, "pnlLote", "Lote", "lblTopoLote", "pnlAtalhoLote", "F3", "pnlEdtLote");
        pnlLote = p.externo;
        pnlAtalhoLote = p.tecla;
        auto *g = new QGridLayout;
        g->setSpacing(2);
        g->addWidget(rotulo(p.interno, "lblTopoSeqLote", "Seq. Lote", 9), 0, 0);
        g->addWidget(rotulo(p.interno, "lblTopoQuantidade", "Quantidade", 9), 0, 1);
        g->addWidget(rotulo(p.interno, "lblTopoHabilitacao", "Habilitação", 9), 0, 2);
        lblDescricaoLote = rotulo(p.interno, "lblDescricaoLote", "?", 18);
        lblDescricaoQtd = rotulo(p.interno, "lblDescricaoQtd", "?", 18);
        lblDescricaoDestino = rotulo(p.interno, "lblDescricaoDestino", "?", 18);
        g->addWidget(lblDescricaoLote, 1, 0);
        g->addWidget(lblDescricaoQtd, 1, 1);
        g->addWidget(lblDescricaoDestino, 1, 2);
        p.conteudo->addLayout(g);
        // Stretch factors 3, 2 and 2 share the row, so the lot gets about 3/7 of the width and the
        // other two about 2/7 each.
        linha->addWidget(pnlLote, 3);
    }
    {
        Passo p = passo(area, "pnlDataAbate", "Data Abate", "lblTopoDataAbate", {}, {}, "pnlEdtDataAbate");
        pnlDataAbate = p.externo;
        edtDataAbate = new QDateTimeEdit(p.interno);
        edtDataAbate->setObjectName("edtDataAbate");
        edtDataAbate->setDisplayFormat("dd/MM/yyyy");
        edtDataAbate->setFont(fonte(16));
        edtDataAbate->setEnabled(false); // changed only with Ctrl+Shift+D
        p.conteudo->addWidget(edtDataAbate);
        linha->addWidget(pnlDataAbate, 2);
    }
    {
        Passo p = passo(area, "pnlSeqAbate", "Seq. Abate", "lblTopoSeqAbate", {}, {}, "pnlEdtSeqAbate");
        pnlSeqAbate = p.externo;
        lblDescricaoSeqAbate = rotulo(p.interno, "lblDescricaoSeqAbate", QString(), 22);
        p.conteudo->addWidget(lblDescricaoSeqAbate);
        PanelSequenciaAbate = new QFrame(p.interno);
        PanelSequenciaAbate->setObjectName("PanelSequenciaAbate");
        auto *h = new QHBoxLayout(PanelSequenciaAbate);
        h->setContentsMargins(0, 0, 0, 0);
        edtSequenciaAbate = new dialogs::TNumEdit(PanelSequenciaAbate);
        edtSequenciaAbate->setObjectName("edtSequenciaAbate");
        edtSequenciaAbate->setFont(fonte(16));
        dialogs::configuraCampoSequenciaAbate(*edtSequenciaAbate);
        h->addWidget(edtSequenciaAbate);
        p.conteudo->addWidget(PanelSequenciaAbate);
        // The number field sits in its own frame below the label that shows the sequence, so
        // showing or hiding this one frame switches manual entry on or off.
        PanelSequenciaAbate->hide();
        linha->addWidget(pnlSeqAbate, 2);
    }
    return linha;
}

// Ear tag, badge or label, RFID.
QHBoxLayout *ControlesPonto1::montaLinhaIdentificacao(QWidget *area)
{
    auto *linha = new QHBoxLayout;
    {
        Passo p =
            passo(area, "pnlBrinco", "Brinco", "lblTopoBrinco", "pnlAtalhoBrinco", "F2", "pnlEdtBrinco");
        pnlBrinco = p.externo;
        pnlAtalhoBrinco = p.tecla;
        pnlEdtBrinco = p.interno;
        edtBrinco = campo(p.interno, "edtBrinco", 18);
        // "?" stands for a value not yet read; limpaClassificacao puts the same mark back in the
        // badge and RFID fields.
        edtBrinco->setText("?");
        p.conteudo->addWidget(edtBrinco);
        // The notice lies over the ear-tag field while the reader is awaited.
        pnlAguardandoBrinco =
            rotulo(pnlBrinco, "pnlAguardandoBrinco", "Aguardando Leitura de Brinco ...", 14);
        pnlAguardandoBrinco->setAlignment(Qt::AlignCenter);
        pnlAguardandoBrinco->setAutoFillBackground(true);
        pnlAguardandoBrinco->setStyleSheet("background-color: rgb(255, 255, 192); color: navy;");
        // The notice belongs to no layout, so it has no useful position or size until
        // aguardaBrinco gives it the geometry of the field panel.
        pnlAguardandoBrinco->hide();
        linha->addWidget(pnlBrinco, 3);
    }
    {
        Passo p = passo(area, "pnlCracha", "Crachá\\Etiqueta", "lblTopoCracha", "pnlAtalhoCracha", "F4",
                        "pnlEdtCracha");
        pnlCracha = p.externo;
        lblTopoCracha = p.titulo;
        pnlAtalhoCracha = p.tecla;
        pnlEdtCracha = p.interno;
        edtCracha = campo(p.interno, "edtCracha", 18);
        edtCracha->setText("?");
        p.conteudo->addWidget(edtCracha);
        pnlAvisoPontoCracha = rotulo(pnlCracha, "pnlAvisoPontoCracha", "Exec no Ponto de Ctrl #2", 12);
        pnlAvisoPontoCracha->setAlignment(Qt::AlignCenter);
        pnlAvisoPontoCracha->setAutoFillBackground(true);
        pnlAvisoPontoCracha->setStyleSheet("background-color: rgb(255, 255, 192); color: maroon;");
        pnlAvisoPontoCracha->hide();
        linha->addWidget(pnlCracha, 2);
    }
    {
        // Neither reiniciaPaineis nor ativaCampo touches this step: it has no key and its inner
        // panel is not kept, so its field stays enabled between animals.
        Passo p = passo(area, "pnlIdentificadorRFIDContainer", "Identificador RFID", "lblTopoRFID", {}, {},
                        "pnlEdtIdentificadorRFID");
        pnlIdentificadorRFIDContainer = p.externo;
        edtIdentificadorRFID = campo(p.interno, "edtIdentificadorRFID", 14);
        edtIdentificadorRFID->setText("?");
        p.conteudo->addWidget(edtIdentificadorRFID);
        linha->addWidget(pnlIdentificadorRFIDContainer, 2);
    }
    return linha;
}

// Sex, age, breed.
QHBoxLayout *ControlesPonto1::montaLinhaClassificacao(QWidget *area)
{
    auto *linha = new QHBoxLayout;
    {
        Passo p = passo(area, "pnlSexo", "Sexo", "lblTopoSexo", "pnlAtalhoSexo", "F5", "pnlEdtSexo");
        pnlSexo = p.externo;
        pnlAtalhoSexo = p.tecla;
        pnlEdtSexo = p.interno;
        auto *h = new QHBoxLayout;
        edtSexo = campo(p.interno, "edtSexo", 20);
        // One letter is the whole answer, as the legend beside it shows.
        edtSexo->setMaxLength(1);
        edtSexo->setFixedWidth(44);
        mmLegendaSexo = new QPlainTextEdit("M - Macho\nF - Fêmea", p.interno);
        mmLegendaSexo->setObjectName("mmLegendaSexo");
        mmLegendaSexo->setReadOnly(true);
        // The legend must not take the focus, or the keys meant for the step fields would end in a
        // read-only box.
        mmLegendaSexo->setFocusPolicy(Qt::NoFocus);
        mmLegendaSexo->setFont(fonte(9, false));
        mmLegendaSexo->setFixedHeight(48);
        h->addWidget(edtSexo, 0, Qt::AlignTop);
        h->addWidget(mmLegendaSexo, 1, Qt::AlignTop);
        p.conteudo->addLayout(h);
        p.conteudo->addStretch();
        linha->addWidget(pnlSexo, 2);
    }
    {
        Passo p =
            passo(area, "pnlIdade", "Idade Faixa", "lblTopoIdade", "pnlAtalhoIdade", "F6", "pnlEdtIdade");
        pnlIdade = p.externo;
        pnlAtalhoIdade = p.tecla;
        pnlEdtIdade = p.interno;
        auto *g = new QGridLayout;
        edtIdade = campo(p.interno, "edtIdade", 20);
        edtIdade->setFixedWidth(60);
        g->addWidget(edtIdade, 0, 0);
        g->addWidget(rotulo(p.interno, "lblTopoIdadeMeses", "Idade Meses", 9), 1, 0);
        lblDescricaoIdadeMeses = rotulo(p.interno, "lblDescricaoIdadeMeses", QString(), 14);
        g->addWidget(lblDescricaoIdadeMeses, 2, 0);
        mmLegendaIdade = new QPlainTextEdit(p.interno);
        mmLegendaIdade->setObjectName("mmLegendaIdade");
        mmLegendaIdade->setPlainText("1 - Até 12 meses\n2 - De 13 a 24 meses\n3 - De 25 a 36 meses\n"
                                     "4 - De 37 a 48 meses\n5 - Maior de 48 meses");
        mmLegendaIdade->setReadOnly(true);
        mmLegendaIdade->setFocusPolicy(Qt::NoFocus);
        mmLegendaIdade->setFont(fonte(9, false));
        // The legend spans the three rows of the left column (band field, caption, months), so it
        // adds no height below them.
        g->addWidget(mmLegendaIdade, 0, 1, 3, 1);
        p.conteudo->addLayout(g);
        linha->addWidget(pnlIdade, 3);
    }
    {
        Passo p = passo(area, "pnlRaca", "Raça", "lblTopoRaca", "pnlAtalhoRaca", "F7", "pnlEdtRaca");
        pnlRaca = p.externo;
        pnlAtalhoRaca = p.tecla;
        pnlEdtRaca = p.interno;
        dblkRaca = lista(p.interno, "dblkRaca");
        p.conteudo->addWidget(dblkRaca);
        p.conteudo->addStretch();
        linha->addWidget(pnlRaca, 6);
    }
    return linha;
}

// Manual disqualification; gender class and stamp.
QHBoxLayout *ControlesPonto1::montaLinhaDesclassificacao(QWidget *area)
{
    auto *linha = new QHBoxLayout;
    {
        Passo p = passo(area, "pnlDesclassificacao", "Desclassificação Manual", "lblTopoDesclassificacao",
                        "pnlAtalhoDesclassificacao", "F8", "pnlEdtDesclassificacao");
        pnlDesclassificacao = p.externo;
        pnlAtalhoDesclassificacao = p.tecla;
        pnlEdtDesclassificacao = p.interno;
        dblkDesclassificacao = new QListWidget(p.interno);
        dblkDesclassificacao->setObjectName("dblkDesclassificacao");
        dblkDesclassificacao->setFont(fonte(10));
        // Six rows shown.
        dblkDesclassificacao->setFixedHeight(6 * 19 + 6);
        p.conteudo->addWidget(dblkDesclassificacao);
        linha->addWidget(pnlDesclassificacao, 5);
    }
    {
        pnlGeneroCarimbo = new QFrame(area);
        // One frame around both containers, so the row keeps its split with the disqualification
        // list even when only one of them is visible.
        pnlGeneroCarimbo->setObjectName("pnlGeneroCarimbo");
        auto *h = new QHBoxLayout(pnlGeneroCarimbo);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        // Each list step of the row sits in a container that the parameters show or hide.
        auto listaEmContainer = [&](const QString &nomeContainer, const QString &nomePainel,
                                    const QString &titulo, const QString &nomeTitulo,
                                    const QString &nomeAtalho, const QString &tecla,
                                    const QString &nomeInterno, const QString &nomeLista, QFrame *&container,
                                    QComboBox *&controle) {
            // `container` and `controle` are references to member pointers, so the members are set
            // here; the panel pieces go back in the Passo for the caller to store.
            container = new QFrame(pnlGeneroCarimbo);
            container->setObjectName(nomeContainer);
            auto *v = new QVBoxLayout(container);
            v->setContentsMargins(0, 0, 0, 0);
            Passo p = passo(container, nomePainel, titulo, nomeTitulo, nomeAtalho, tecla, nomeInterno);
            controle = lista(p.interno, nomeLista);
            p.conteudo->addWidget(controle);
            p.conteudo->addStretch();
            v->addWidget(p.externo);
            return p;
        };
        Passo g =
            listaEmContainer("pnlGeneroContainer", "pnlGenero", "Gênero", "lblTopoGenero", "pnlAtalhoGenero",
                             "F9", "pnlEdtGenero", "DBLkGenero", pnlGeneroContainer, DBLkGenero);
        pnlGenero = g.externo;
        pnlAtalhoGenero = g.tecla;
        pnlEdtGenero = g.interno;
        Passo c = listaEmContainer("pnlCarimboContainer", "pnlCarimbo", "Carimbo", "lblTopoCarimbo",
                                   "pnlAtalhoCarimbo", "F10", "pnlEdtCarimbo", "dblkCarimbo",
                                   pnlCarimboContainer, dblkCarimbo);
        pnlCarimbo = c.externo;
        pnlAtalhoCarimbo = c.tecla;
        pnlEdtCarimbo = c.interno;
        h->addWidget(pnlGeneroContainer, 1);
        h->addWidget(pnlCarimboContainer, 1);
        linha->addWidget(pnlGeneroCarimbo, 6);
    }
    return linha;
}

// Typification and quality (shown when this point classifies the carcass).
QFrame *ControlesPonto1::montaTipificacaoQualidade(QWidget *area)
{
    // The common frame lets both steps be shown or hidden together, and its fixed height keeps the
    // row from growing at the expense of the message panel.
    pnlTipificacaoQualidade = new QFrame(area);
    pnlTipificacaoQualidade->setObjectName("pnlTipificacaoQualidade");
    auto *h = new QHBoxLayout(pnlTipificacaoQualidade);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    Passo t = passo(pnlTipificacaoQualidade, "pnlTipificacao", "Tipificação", "lblTopoTipificacao",
                    "pnlAtalhoTipificacao", "F1", "pnlEdtTipificacao");
    pnlTipificacao = t.externo;
    pnlAtalhoTipificacao = t.tecla;
    pnlEdtTipificacao = t.interno;
    DBLkTipificacao = lista(t.interno, "DBLkTipificacao");
    t.conteudo->addWidget(DBLkTipificacao);
    Passo q = passo(pnlTipificacaoQualidade, "pnlQualidade", "Qualidade", "lblTopoQualidade",
                    "pnlAtalhoQualidade", "F11", "pnlEdtQualidade");
    pnlQualidade = q.externo;
    pnlAtalhoQualidade = q.tecla;
    pnlEdtQualidade = q.interno;
    DBLkQualidade = lista(q.interno, "DBLkQualidade");
    q.conteudo->addWidget(DBLkQualidade);
    h->addWidget(pnlTipificacao, 1);
    h->addWidget(pnlQualidade, 1);
    pnlTipificacaoQualidade->setFixedHeight(74);
    return pnlTipificacaoQualidade;
}

// Messages and the confirmation.
QHBoxLayout *ControlesPonto1::montaLinhaMensagem(QWidget *area)
{
    auto *linha = new QHBoxLayout;
    {
        pnlMensagem = new QFrame(area);
        pnlMensagem->setObjectName("pnlMensagem");
        pnlMensagem->setFrameShape(QFrame::StyledPanel);
        // The selector names this frame because QLabel is itself a QFrame: a plain rule would also
        // paint the labels inside it.
        pnlMensagem->setStyleSheet("QFrame#pnlMensagem { background-color: gray; }");
        auto *v = new QVBoxLayout(pnlMensagem);
        lblMensagem = rotulo(pnlMensagem, "lblMensagem", QString(), 20);
        lblMensagem->setAlignment(Qt::AlignCenter);
        lblMensagem->setWordWrap(true);
        lblMensagem->setStyleSheet("color: white;");
        lblMensagemTecnica = rotulo(pnlMensagem, "lblMensagemTecnica", QString(), 11);
        lblMensagemTecnica->setAlignment(Qt::AlignCenter);
        lblMensagemTecnica->setWordWrap(true);
        lblMensagemTecnica->setStyleSheet("color: white;");
        v->addWidget(lblMensagem, 2);
        v->addWidget(lblMensagemTecnica, 1);
        linha->addWidget(pnlMensagem, 5);
    }
    {
        Passo p = passo(area, "pnlConfirma", QString(), "lblTopoConfirma", "pnlAtalhoConfirma", "F12",
                        "pnlEdtConfirma");
        pnlConfirma = p.externo;
        pnlAtalhoConfirma = p.tecla;
        btnConfirma = new QPushButton("Confirma", p.interno);
        btnConfirma->setObjectName("btnConfirma");
        btnConfirma->setFont(fonte(18));
        btnConfirma->setMinimumHeight(60);
        // Starts disabled, so nothing can be confirmed until other code enables the button.
        btnConfirma->setEnabled(false);
        // Within a dialog, an auto-default button would react to Enter, a key that the input
        // fields use to apply their value.
        btnConfirma->setAutoDefault(false);
        p.conteudo->addWidget(btnConfirma);
        linha->addWidget(pnlConfirma, 1);
    }
    return linha;
}

// Generated sequences, at the right, shown by parameter.
QFrame *ControlesPonto1::montaSequenciasGeradas(QWidget *area)
{
    pnlSequenciaGerada = new QFrame(area);
    pnlSequenciaGerada->setObjectName("pnlSequenciaGerada");
    pnlSequenciaGerada->setFixedWidth(kLarguraQuadroSequencias);
    auto *vs = new QVBoxLayout(pnlSequenciaGerada);
    vs->setContentsMargins(0, 0, 0, 0);
    auto *banda = rotulo(pnlSequenciaGerada, "lblSequenciaGerada", "Sequências Geradas", 10);
    banda->setAlignment(Qt::AlignCenter);
    vs->addWidget(banda);
    // Starts with no rows; mostraSequencias sets their number. The six headers must keep the order
    // of the column names used there.
    gridSequenciaGerada = new QTableWidget(0, 6, pnlSequenciaGerada);
    gridSequenciaGerada->setObjectName("gridSequenciaGerada");
    gridSequenciaGerada->setHorizontalHeaderLabels({"Seq.", "Lote", "Brinco", "Habilit.", "Idade", "Sexo"});
    gridSequenciaGerada->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Widths fitted to the panel: the ear tag needs its 16 characters.
    const int larguras[] = {42, 36, 130, 52, 82, 36};
    // The widths add up to 378 of the panel's 400 pixels, leaving 22 for the frame and a scroll
    // bar. A wider column has to be paid for by another or by kLarguraQuadroSequencias.
    for (int c = 0; c < 6; ++c)
        gridSequenciaGerada->setColumnWidth(c, larguras[c]);
    gridSequenciaGerada->horizontalHeader()->setStretchLastSection(true);
    gridSequenciaGerada->verticalHeader()->setDefaultSectionSize(20);
    gridSequenciaGerada->setWordWrap(false);
    gridSequenciaGerada->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridSequenciaGerada->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid is for reading only; taking the focus would draw keys away from the step fields.
    gridSequenciaGerada->setFocusPolicy(Qt::NoFocus);
    gridSequenciaGerada->verticalHeader()->hide();
    vs->addWidget(gridSequenciaGerada);
    return pnlSequenciaGerada;
}

// The resting and the highlighted colour of a key label. pintaAtalho writes them in hexadecimal,
// so 192, 192, 192 becomes #c0c0c0 and 247, 234, 164 becomes #f7eaa4.
const QColor ControlesPonto1::corAtalhoLivre(192, 192, 192);
const QColor ControlesPonto1::corDestaque(247, 234, 164);

namespace {

// Colours a field and the frame around it as one. The last state is remembered in the control's
// "anomalia" property, so this must stay the only place that sets the style of these controls: a
// style set elsewhere would go unnoticed and the next call with the same state would leave it
// there.
void pintaCampo(QFrame *painel, QWidget *controle, bool vermelho)
{
    // Restyling a widget costs a re-polish: only when the colour changes.
    const QVariant antes = controle->property("anomalia");
    // Before the first call the property is missing and the variant invalid, so the first call
    // paints even when the field is normal.
    if (antes.isValid() && antes.toBool() == vermelho)
        return;
    const QString estilo = vermelho ? QStringLiteral("background-color: red; color: white;")
                                    : QStringLiteral("background-color: palette(button); color: blue;");
    // The frame's rule is bound to its own name, for example QFrame#pnlEdtSexo, so labels and
    // legends inside do not inherit the colour; the control gets its own rule.
    painel->setStyleSheet(QStringLiteral("QFrame#%1 { %2 }").arg(painel->objectName(), estilo));
    controle->setStyleSheet(estilo);
    controle->setProperty("anomalia", vermelho);
}

} // namespace

// Every field is passed on each call, flagged or not, so that a field whose anomaly has gone
// returns to its normal colours.
void ControlesPonto1::pintaAnomalias(const CamposAnomalia &campos)
{
    pintaCampo(pnlEdtBrinco, edtBrinco, campos.brinco);
    pintaCampo(pnlEdtSexo, edtSexo, campos.sexo);
    pintaCampo(pnlEdtIdade, edtIdade, campos.idade);
    pintaCampo(pnlEdtRaca, dblkRaca, campos.raca);
    pintaCampo(pnlEdtDesclassificacao, dblkDesclassificacao, campos.desclassificacao);
}

// Here the step's outer frame takes the colour, whereas the other fields use the inner panel.
void ControlesPonto1::pintaRFID(bool recusado)
{
    pintaCampo(pnlIdentificadorRFIDContainer, edtIdentificadorRFID, recusado);
}

// Accepts null, which destacaAtalhos relies on when no label belongs to the current step. The
// label's own style sheet serves as the record of its present colour.
void ControlesPonto1::pintaAtalho(QLabel *rotulo, const QColor &cor)
{
    // Restyling costs a re-polish: only when the colour changes.
    if (!rotulo)
        return;
    const QString estilo = QStringLiteral("background-color: %1; color: black;").arg(cor.name());
    if (rotulo->styleSheet() != estilo)
        rotulo->setStyleSheet(estilo);
}

// Refills a list without losing the operator's choice, which is found again by key and not by
// position, since rows may have moved.
void ControlesPonto1::preencheLista(QComboBox *lista, const db::ResultSet &linhas, int colunaChave,
                                    int colunaTexto)
{
    // Must be read before clear(), which drops the items and their keys.
    const QVariant atual = lista->currentData();
    lista->clear();
    for (int i = 0; i < linhas.rowCount(); ++i)
        lista->addItem(linhas.at(i, colunaTexto).toText(), linhas.at(i, colunaChave).toVariant());
    // Set explicitly because Qt has selected the first item by now. With no earlier choice, or
    // with a key that is no longer in the result, the list ends with nothing selected.
    lista->setCurrentIndex(atual.isValid() ? lista->findData(atual) : -1);
}

// A null key or one absent from the list leaves the selection as it was; a caller that wants it
// empty in that case must clear it first, as mostraDia does for the breed.
void ControlesPonto1::selecionaChave(QComboBox *lista, const db::Value &chave)
{
    if (chave.isNull())
        return;
    for (int i = 0; i < lista->count(); ++i) {
        if (db::Value::fromVariant(lista->itemData(i)) == chave) {
            lista->setCurrentIndex(i);
            return;
        }
    }
}

void ControlesPonto1::selecionaPorNumero(QComboBox *lista, double chave)
{
    for (int i = 0; i < lista->count(); ++i) {
        bool ok = false;
        // A key that is not a number converts to 0, so without `ok` a search for 0 would stop at
        // it. The conversion stands on the left of && so that `ok` is set before it is tested.
        if (lista->itemData(i).toDouble(&ok) == chave && ok) {
            lista->setCurrentIndex(i);
            return;
        }
    }
}

// The key comes first and the shown text second. With nothing selected both are
// default-constructed values.
std::pair<db::Value, db::Value> ControlesPonto1::escolha(const QComboBox *lista)
{
    if (lista->currentIndex() < 0)
        return {};
    return {db::Value::fromVariant(lista->currentData()), db::Value(lista->currentText())};
}

void ControlesPonto1::adicionaMotivo(const QString &sigla)
{
    // Passing the list to the constructor both appends the item and hands over its ownership.
    auto *item = new QListWidgetItem(sigla, dblkDesclassificacao);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // A check box is drawn only for an item that has a check state, so the state is set even
    // though it is the unchecked one.
    item->setCheckState(Qt::Unchecked);
}

// Adds marks and never removes any: to replace the current ones, call desmarcaMotivos first. The
// comparison is exact, including case, and a code that is not in the list is ignored.
void ControlesPonto1::marcaMotivos(const QString &texto)
{
    // Both separators are accepted and blanks around a code are trimmed later, so "A, B;C" gives
    // A, B and C, and a trailing comma gives nothing extra.
    const QStringList siglas = texto.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts);
    for (int i = 0; i < dblkDesclassificacao->count(); ++i) {
        QListWidgetItem *item = dblkDesclassificacao->item(i);
        for (const QString &s : siglas)
            if (item->text() == s.trimmed())
                item->setCheckState(Qt::Checked);
    }
}

// Expects the code in column 0 and the description in column 1. Both string lists and the widget
// are rebuilt together so that index i means the same reason in all three; adding a reason to only
// one of them would break procuraMotivo's result. Earlier marks are lost with the old items.
void ControlesPonto1::preencheMotivos(const db::ResultSet &r)
{
    motivos.clear();
    descricoesMotivos.clear();
    for (int i = 0; i < r.rowCount(); ++i) {
        motivos << r.at(i, 0).toText();
        descricoesMotivos << r.at(i, 1).toText();
    }
    // An index from the previous set could lie beyond the end of a shorter new one.
    motivoAtual = 0;
    dblkDesclassificacao->clear();
    for (const QString &sigla : std::as_const(motivos))
        adicionaMotivo(sigla);
}

// Searches the descriptions, although the widget shows only the codes, and takes the first that
// starts with the text. Only motivoAtual changes: no mark is set and the row is not selected.
// Without a match the previous reason stays current.
void ControlesPonto1::procuraMotivo(const QString &pesquisa)
{
    for (int i = 0; i < descricoesMotivos.size(); ++i) {
        if (descricoesMotivos.at(i).startsWith(pesquisa, Qt::CaseInsensitive)) {
            motivoAtual = i;
            return;
        }
    }
}

void ControlesPonto1::marcaTodosMotivos()
{
    for (int i = 0; i < dblkDesclassificacao->count(); ++i)
        dblkDesclassificacao->item(i)->setCheckState(Qt::Checked);
}

void ControlesPonto1::desmarcaMotivos()
{
    for (int i = 0; i < dblkDesclassificacao->count(); ++i)
        dblkDesclassificacao->item(i)->setCheckState(Qt::Unchecked);
}

// The codes come in the order of the list, not in the order they were marked, and an empty result
// means no reason applies.
QStringList ControlesPonto1::motivosMarcados() const
{
    QStringList marcados;
    for (int i = 0; i < dblkDesclassificacao->count(); ++i)
        if (dblkDesclassificacao->item(i)->checkState() == Qt::Checked)
            marcados << dblkDesclassificacao->item(i)->text();
    return marcados;
}

// Takes the screen back to no step open: the twelve key labels get their resting colour and the
// step fields are shut. Field contents are left alone; limpaClassificacao is what empties them.
void ControlesPonto1::reiniciaPaineis()
{
    for (QLabel *l : {pnlAtalhoTipificacao, pnlAtalhoBrinco, pnlAtalhoLote, pnlAtalhoCracha, pnlAtalhoSexo,
                      pnlAtalhoIdade, pnlAtalhoRaca, pnlAtalhoDesclassificacao, pnlAtalhoGenero,
                      pnlAtalhoCarimbo, pnlAtalhoQualidade, pnlAtalhoConfirma})
        pintaAtalho(l, corAtalhoLivre);
    // Disabling a panel disables the controls inside it, and a control that had the focus loses
    // it. ativaCampo opens the panels again one at a time.
    for (QFrame *interno :
         {pnlEdtBrinco, pnlEdtCracha, pnlEdtSexo, pnlEdtIdade, pnlEdtRaca, pnlEdtDesclassificacao,
          pnlEdtGenero, pnlEdtCarimbo, pnlEdtTipificacao, pnlEdtQualidade})
        interno->setEnabled(false);
    pnlAguardandoBrinco->hide();
}

// Colours the labels for the current step. A step with its own label highlights that one; F12, or
// a step without a label while confirmation is possible, highlights the confirmation. For example,
// F5 with `confirmaAtiva` highlights only the sex label, while F8 with it highlights F12.
// `animalPronto` adds the labels of the steps that may still be corrected before confirming.
void ControlesPonto1::destacaAtalhos(int passo, bool confirmaAtiva, bool animalPronto)
{
    // Each step's key label; the disqualification list (F8) has none of its own.
    const std::pair<int, QLabel *> rotulos[] = {
        {atalho::InicioLote, pnlAtalhoLote},
        {atalho::F3, pnlAtalhoLote},
        {atalho::ProximoAnimal, pnlAtalhoBrinco},
        {atalho::F2, pnlAtalhoBrinco},
        {atalho::F1, pnlAtalhoTipificacao},
        {atalho::F4, pnlAtalhoCracha},
        {atalho::F5, pnlAtalhoSexo},
        {atalho::F6, pnlAtalhoIdade},
        {atalho::F7, pnlAtalhoRaca},
        {atalho::F9, pnlAtalhoGenero},
        {atalho::F10, pnlAtalhoCarimbo},
        {atalho::F11, pnlAtalhoQualidade},
    };
    // Some labels serve two codes, such as F3 and the start of a lot, so the table is searched by
    // step and not indexed by it.
    const auto rotulo = std::find_if(std::begin(rotulos), std::end(rotulos),
                                     [passo](const auto &r) { return r.first == passo; });
    QLabel *atual = rotulo != std::end(rotulos) ? rotulo->second : nullptr;
    if (!atual && (passo == atalho::F12 || confirmaAtiva))
        atual = pnlAtalhoConfirma;
    // Can hold a null entry when no label belongs to the step; pintaAtalho skips it.
    QList<QLabel *> destacados{atual};
    if (animalPronto)
        destacados << pnlAtalhoConfirma << pnlAtalhoSexo << pnlAtalhoIdade << pnlAtalhoRaca << pnlAtalhoGenero
                   << pnlAtalhoTipificacao << pnlAtalhoQualidade;
    // Each label is painted once with its final colour: the ones of the steps
    // go back to silver unless highlighted; the others keep theirs until
    // highlighted.
    for (QLabel *l : {pnlAtalhoLote, pnlAtalhoBrinco, pnlAtalhoCracha, pnlAtalhoSexo, pnlAtalhoIdade,
                      pnlAtalhoRaca, pnlAtalhoConfirma, pnlAtalhoGenero})
        if (!destacados.contains(l))
            pintaAtalho(l, corAtalhoLivre);
    for (QLabel *l : std::as_const(destacados))
        pintaAtalho(l, corDestaque);
}

// Opens a step's field and gives it the focus. Panels opened earlier stay open, so the operator
// can go back to them until reiniciaPaineis closes them all.
void ControlesPonto1::ativaCampo(int passo)
{
    const std::pair<QFrame *, QWidget *> campos[] = {
        {pnlEdtTipificacao, DBLkTipificacao},
        {pnlEdtBrinco, edtBrinco},
        {nullptr, nullptr},
        {pnlEdtCracha, edtCracha},
        {pnlEdtSexo, edtSexo},
        {pnlEdtIdade, edtIdade},
        {pnlEdtRaca, dblkRaca},
        {pnlEdtDesclassificacao, dblkDesclassificacao},
        {pnlEdtGenero, DBLkGenero},
        {pnlEdtCarimbo, dblkCarimbo},
        {pnlEdtQualidade, DBLkQualidade},
    };
    // The table is indexed by the distance from F1, so its rows must follow the keys without gaps;
    // the null row keeps the place of F3. F5, for instance, gives 4, the sex field, while F12
    // gives 11, past the end, and returns.
    const int i = passo - atalho::F1;
    if (i < 0 || i >= int(std::size(campos)) || !campos[i].first)
        return;
    // The panel goes first, since a control inside a disabled parent stays disabled. The control
    // is enabled as well because enabling the parent does not undo a disabling of its own, and a
    // disabled widget cannot take the focus.
    campos[i].first->setEnabled(true);
    campos[i].second->setEnabled(true);
    campos[i].second->setFocus();
}

// Closes a drop-down left open without changing what is selected; a list that is not open is
// unaffected.
void ControlesPonto1::fechaListas()
{
    for (QComboBox *l : {dblkRaca, DBLkGenero, dblkCarimbo, DBLkTipificacao, DBLkQualidade})
        l->hidePopup();
}

void ControlesPonto1::mostraLote(const TRegistroAbate &r)
{
    lblDescricaoLote->setText(r.sequenciaLote.toText());
    // Both quantities share one label, so 12 and 40 are shown as "12 - 40".
    lblDescricaoQtd->setText(r.quantidadeCbAbatidaLote.toText() + QStringLiteral(" - ") +
                             r.quantidadeCbLote.toText());
    lblDescricaoDestino->setText(r.destino.siglaDestinoRebaixada);
}

// Takes the result by value because reading it moves its cursor, which would otherwise leave the
// caller's result at its end.
void ControlesPonto1::mostraSequencias(db::ResultSet r)
{
    // The rows must exist before the loop: the table ignores an item set outside its bounds. A
    // shorter result also drops the surplus rows here.
    gridSequenciaGerada->setRowCount(r.rowCount());
    static const char *colunas[] = {"SEQUENCIA_ABATE", "NUMERO_LOTE",     "NUMERO_BRINCO",
                                    "SIGLA",           "IDADE_DESCRICAO", "SEXO"};
    QFont pequena = gridSequenciaGerada->font();
    // The age description is the longest text for its column, so it is drawn two points smaller
    // but never below 6: 9 becomes 7, and 7 becomes 6.
    pequena.setPointSize(qMax(6, pequena.pointSize() - 2));
    for (int linha = 0; !r.eof(); r.next(), ++linha) {
        for (int c = 0; c < 6; ++c) {
            auto *item = new QTableWidgetItem(r.field(QString::fromLatin1(colunas[c])).toText());
            if (c == 4)
                item->setFont(pequena);
            // The table takes ownership of the item and deletes the one that was in the cell.
            gridSequenciaGerada->setItem(linha, c, item);
        }
    }
}

// Shows the values held in the record. The breed and gender lists must be filled beforehand, since
// their entries are found by key.
void ControlesPonto1::mostraDia(const TRegistroAbate &r)
{
    edtIdade->setText(r.DIA.idade.codigoFaixa.toText());
    lblDescricaoIdadeMeses->setText(r.DIA.idade.meses.toText());
    edtSexo->setText(r.DIA.sexo.value.toText());
    // Cleared first because selecionaChave keeps the old selection on a null or unknown key, and
    // the previous animal's breed would remain on display.
    dblkRaca->setCurrentIndex(-1);
    selecionaChave(dblkRaca, r.raca.idRaca);
    selecionaChave(DBLkGenero, r.especie.idEspecieGado);
}

// Each item carries two keys: ID_RACA as its normal data, used by selecionaChave and escolha, and
// CODIGO_RACA under papelCodigoRaca for selecionaRacaPorCodigo. Unlike preencheLista, this does
// not restore the earlier choice.
void ControlesPonto1::preencheRacas(db::ResultSet r)
{
    dblkRaca->clear();
    for (; !r.eof(); r.next()) {
        dblkRaca->addItem(r.field("DESCRICAO").toText(), r.field("ID_RACA").toVariant());
        // addItem appends, so count() - 1 is the row just added.
        dblkRaca->setItemData(dblkRaca->count() - 1, r.field("CODIGO_RACA").toVariant(), papelCodigoRaca);
    }
    // Undoes the automatic selection of the first breed; otherwise it would look like the
    // operator's choice.
    dblkRaca->setCurrentIndex(-1);
}

// Looks up the breed's code, not its id. The loop runs to the end, so among equal codes the last
// one stays selected, and an unknown code changes nothing.
void ControlesPonto1::selecionaRacaPorCodigo(double codigo)
{
    for (int i = 0; i < dblkRaca->count(); ++i)
        if (dblkRaca->itemData(i, papelCodigoRaca).toDouble() == codigo)
            dblkRaca->setCurrentIndex(i);
}

// Empties the fields between animals. The two flags let the caller carry gender class and stamp,
// or an RFID already read, over to the next one. The ear tag, lot and slaughter date are not
// touched.
void ControlesPonto1::limpaClassificacao(bool comGeneroCarimbo, bool comRFID)
{
    for (QComboBox *l : {dblkRaca, DBLkTipificacao, DBLkQualidade})
        l->setCurrentIndex(-1);
    if (comGeneroCarimbo) {
        DBLkGenero->setCurrentIndex(-1);
        dblkCarimbo->setCurrentIndex(-1);
    }
    // Back to the mark for "not read", whereas sex and age become truly empty because the operator
    // types them.
    edtCracha->setText(QStringLiteral("?"));
    if (comRFID)
        edtIdentificadorRFID->setText(QStringLiteral("?"));
    edtSexo->clear();
    edtIdade->clear();
    lblDescricaoIdadeMeses->clear();
    desmarcaMotivos();
}

void ControlesPonto1::aguardaBrinco()
{
    // Notice and field panel have the same parent, so the geometry can be copied without
    // converting coordinates. It is copied at each call because the layout may have moved or
    // resized the panel since the last time.
    pnlAguardandoBrinco->setGeometry(pnlEdtBrinco->geometry());
    pnlAguardandoBrinco->show();
    // Puts the notice above its siblings, so that it covers the field; reiniciaPaineis hides it
    // again.
    pnlAguardandoBrinco->raise();
}

} // namespace controlpoint
