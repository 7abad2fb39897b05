/*
 * Runs a two-tab dialog that sends graphic files to a printer port. Showing it loads both grids
 * through the connection and ticks the proposed packages; from then on the ticks live in Q_Grf. A
 * send copies the ticked ids into a value list in the database, and enviaArquivos then queries the
 * files with nothing but the connection, so that list must be filled before it is called. The port
 * is read from its file at each send. Button clicks, showing and accept() run inside protege,
 * which turns an exception into a message.
 */
#include "TF_ImpressaoGRF7.h"

#include "RelatoFalha.h"
#include "TF_PortaImpressao7.h"

#include "base/Error.h"
#include "db/CommonRoutines.h"
#include "db/Connection.h"
#include "labels/PacotesGrf.h"
#include "labels/PacotesGrfModel.h"
#include "labels/PortaImpressora.h"
#include "labels/PreviaEtiqueta.h"
#include "ui/base/ToolBar.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace labels {

namespace {

QTableView *grade(QWidget *pai, const QString &nome)
{
    auto *g = new QTableView(pai);
    g->setObjectName(nome);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // This bars cell editors only: a check box cell still answers to a click or the space bar,
    // which is how the ticks are changed.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control instead of walking through the cells.
    g->setTabKeyNavigation(false);
    g->setWordWrap(false);
    g->verticalHeader()->hide();
    // The row height follows the font: a font 16 pixels high gives rows of 22.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->horizontalHeader()->setStretchLastSection(true);
    g->horizontalHeader()->setSectionsMovable(false);
    return g;
}

// These buttons take neither the Enter key (no auto default) nor the focus, so after a click the
// keyboard still acts on the grid's current row.
QPushButton *botaoPequeno(QWidget *pai, const QString &nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// An empty path is resolved once, here. The same stored path then serves the send and the port
// dialog, so both work on one file.
TF_ImpressaoGRF7::TF_ImpressaoGRF7(db::Connection &conexao, QWidget *owner, const QString &arquivoPorta)
    : ui::TCF_Single_Form7(owner), m_conexao(conexao),
      m_arquivoPorta(arquivoPorta.isEmpty() ? arquivoPortaImpressora() : arquivoPorta)
{
    FormCreate();
    setObjectName(QStringLiteral("F_ImpressaoGRF7"));
    setWindowTitle(QStringLiteral("Impressão Etiquetas GRF"));
    montaBarraFerramentas();

    // The tab widget must exist before the two page builders run, since each of them ends by
    // adding its tab to it.
    pcPaginas = new QTabWidget(clientArea());
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    montaPaginaPacotes();
    montaPaginaLayouts();

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pcPaginas);

    setClientSize(720, 380);
}

// A click on `b` runs `acao`, with its failures reported by the dialog.
void TF_ImpressaoGRF7::ligaBotao(QAbstractButton *b, void (TF_ImpressaoGRF7::*acao)())
{
    // The dialog is also the context object, so the connection ends with it and the captured
    // pointer is not used after its destruction.
    connect(b, &QAbstractButton::clicked, this,
            [this, acao] { protege(this, [this, acao] { (this->*acao)(); }); });
}

void TF_ImpressaoGRF7::montaBarraFerramentas()
{
    btnConfirmar = addToolBarButton(QStringLiteral("btnConfirmar"), QStringLiteral("&Enviar"),
                                    QStringLiteral("Envia .GRF para a Impressora"), 0);
    btnPorta = addToolBarButton(QStringLiteral("btnPorta"), QStringLiteral("&Porta"),
                                QStringLiteral("Porta Impressora"), 1);
    // Continues the numbers 0 and 1 given to the two buttons above, which puts the exit button
    // third when FormShow arranges the bar.
    ui::setTag(B_Sair, 2);
    ligaBotao(btnConfirmar, &TF_ImpressaoGRF7::btnConfirmarClick);
    ligaBotao(btnPorta, &TF_ImpressaoGRF7::btnPortaClick);
}

// "Pacotes": the packages' grid with the picture of the current one beside it,
// and the buttons that tick them all, none or the others.
void TF_ImpressaoGRF7::montaPaginaPacotes()
{
    // Created without a parent: addTab, at the end of this method, hands the page to the tab
    // widget, which then owns it.
    tsPacotes = new QWidget;
    tsPacotes->setObjectName(QStringLiteral("tsPacotes"));
    Q_Grf = new PacotesGrfModel(this);
    Q_Grf->setObjectName(QStringLiteral("Q_Grf"));
    grdPacotes = grade(tsPacotes, QStringLiteral("grdPacotes"));
    // The model goes in before the columns are sized and before the selection signal is connected:
    // a view gets a new selection model with setModel, and a connection made to the earlier one
    // would not follow.
    grdPacotes->setModel(Q_Grf);
    // The tick is the only thing the operator changes: a click or the space bar.
    grdPacotes->horizontalHeader()->resizeSection(PacotesGrfModel::ColunaSelecionado, 24);
    grdPacotes->horizontalHeader()->resizeSection(PacotesGrfModel::ColunaCodigo, 90);
    b_SelecionarTodos =
        botaoPequeno(tsPacotes, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos =
        botaoPequeno(tsPacotes, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao =
        botaoPequeno(tsPacotes, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"));
    ligaBotao(b_SelecionarTodos, &TF_ImpressaoGRF7::b_SelecionarTodosClick);
    ligaBotao(b_DesmarcarTodos, &TF_ImpressaoGRF7::b_DesmarcarTodosClick);
    ligaBotao(b_InverterSelecao, &TF_ImpressaoGRF7::b_InverterSelecaoClick);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(b_SelecionarTodos);
    botoes->addWidget(b_DesmarcarTodos);
    botoes->addWidget(b_InverterSelecao);
    botoes->addStretch(1);
    // Beside the grid, the picture of the current package: what its files draw.
    imgPacote = new QLabel;
    imgPacote->setObjectName(QStringLiteral("imgPacote"));
    imgPacote->setAlignment(Qt::AlignCenter);
    imgPacote->setWordWrap(true);
    auto *quadroFigura = new QScrollArea(tsPacotes);
    // The scroll area takes ownership of the label. Being resizable, it stretches the label to the
    // visible area, so a small picture is centred and a long message wraps.
    quadroFigura->setWidget(imgPacote);
    quadroFigura->setWidgetResizable(true);
    quadroFigura->setFixedWidth(200);
    // Fires when the current row changes, not when the cursor moves along the same row, so the
    // picture is not drawn again for a mere change of column.
    connect(grdPacotes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                protege(this, [this, atual] { mostraFiguraPacote(atual.row()); });
            });
    auto *gradeEFigura = new QHBoxLayout;
    gradeEFigura->addWidget(grdPacotes, 1);
    gradeEFigura->addWidget(quadroFigura);
    auto *paginaPacotes = new QVBoxLayout(tsPacotes);
    paginaPacotes->setContentsMargins(4, 4, 4, 4);
    paginaPacotes->addLayout(gradeEFigura, 1);
    paginaPacotes->addLayout(botoes);
    pcPaginas->addTab(tsPacotes, QStringLiteral("Pacotes"));
}

// "Layouts Utilizados": the layouts whose packages are proposed.
void TF_ImpressaoGRF7::montaPaginaLayouts()
{
    tsLayouts = new QWidget;
    tsLayouts->setObjectName(QStringLiteral("tsLayouts"));
    Q_Layout = new QStandardItemModel(0, 2, this);
    Q_Layout->setObjectName(QStringLiteral("Q_Layout"));
    Q_Layout->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    grdLayouts = grade(tsLayouts, QStringLiteral("grdLayouts"));
    grdLayouts->setModel(Q_Layout);
    grdLayouts->horizontalHeader()->resizeSection(0, 70);
    auto *paginaLayouts = new QVBoxLayout(tsLayouts);
    paginaLayouts->setContentsMargins(4, 4, 4, 4);
    paginaLayouts->addWidget(grdLayouts);
    pcPaginas->addTab(tsLayouts, QStringLiteral("Layouts Utilizados"));
}

TF_ImpressaoGRF7::~TF_ImpressaoGRF7() = default;

void TF_ImpressaoGRF7::showEvent(QShowEvent *event)
{
    TCF_Single_Form7::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Loading again then would replace the ticks the operator has set.
    if (!event->spontaneous())
        protege(this, [this] { FormShow(); });
}

// Loads everything anew at each showing. The package rows must be in the model before the ticks
// are set, because marcaPacotesNecessarios walks those rows.
void TF_ImpressaoGRF7::FormShow()
{
    Q_Grf->setRows(pacotesGrf(m_conexao));
    // Removing the rows keeps the header labels set when the page was built, and a second showing
    // does not list the layouts twice.
    Q_Layout->removeRows(0, Q_Layout->rowCount());
    for (db::ResultSet r = layoutsGrf(m_conexao); !r.eof(); r.next()) {
        QList<QStandardItem *> linha{new QStandardItem(r.field(QStringLiteral("ID_LAYOUT_EXP")).toText()),
                                     new QStandardItem(r.field(QStringLiteral("DESCRICAO")).toText())};
        for (QStandardItem *item : linha)
            item->setEditable(false);
        Q_Layout->appendRow(linha);
    }

    // "&Enviar" at the left edge, "&Porta" right after it, "&Sair" after that.
    ui::OrganizaToolBar(ToolBar1);
    btnConfirmar->setEnabled(Q_Grf->rowCount() > 0);
    if (Q_Grf->rowCount() > 0)
        marcaPacotesNecessarios();
    pcPaginas->setCurrentWidget(tsPacotes);
    grdPacotes->setCurrentIndex(Q_Grf->index(0, PacotesGrfModel::ColunaCodigo));
    // A change of column alone emits no row change, and an empty grid has no current row (its row
    // is -1, which clears the picture). The direct call covers both cases.
    mostraFiguraPacote(grdPacotes->currentIndex().row());
}

// Ends in one of three states: cleared for a row outside the list, a text when no image came back,
// or the picture. Each replaces what the label showed before.
void TF_ImpressaoGRF7::mostraFiguraPacote(int linha)
{
    const db::ResultSet &pacotes = Q_Grf->rows();
    if (linha < 0 || linha >= pacotes.rowCount()) {
        imgPacote->clear();
        return;
    }
    const double pacote = pacotes.at(linha, pacotes.indexOf(QStringLiteral("ID_PACOTE_GRF"))).toDouble();
    QStringList erros;
    const QImage figura = figuraPacoteGrf(m_conexao, pacote, &erros);
    // Set before the image is tested, so messages that come along with a usable picture can still
    // be read, and an empty list removes the previous package's tooltip.
    imgPacote->setToolTip(erros.join(QLatin1Char('\n')));
    if (figura.isNull()) {
        imgPacote->setText(erros.isEmpty() ? QStringLiteral("Pacote sem arquivos GRF.")
                                           : erros.join(QLatin1Char('\n')));
        return;
    }
    imgPacote->setPixmap(QPixmap::fromImage(figura));
}

// The packages and the needed ids are both in id order: walking them together,
// one package per step, a package is ticked when it is the next needed one. A
// needed id that no package has holds the walk there, so the needed packages
// after it stay unticked.
void TF_ImpressaoGRF7::marcaPacotesNecessarios()
{
    // With packages 3, 5, 8, 9 and needed ids 5, 9, row 0 is passed over, row 1 is ticked and
    // `proximo` becomes 1, row 2 is passed over and row 3 is ticked.
    const db::ResultSet necessarios = pacotesNecessariosGrf(m_conexao);
    const db::ResultSet &pacotes = Q_Grf->rows();
    const int colunaPacote = pacotes.indexOf(QStringLiteral("ID_PACOTE_GRF"));
    int proximo = 0;
    for (int linha = 0; linha < pacotes.rowCount(); ++linha) {
        // The bounds test comes first, so the needed list is not read past its end once its last
        // id has been matched.
        if (proximo < necessarios.rowCount() &&
            pacotes.at(linha, colunaPacote).toText() == necessarios.at(proximo, 0).toText()) {
            Q_Grf->setSelecionado(linha, 1);
            ++proximo;
        }
    }
    grdPacotes->setCurrentIndex(Q_Grf->index(0, PacotesGrfModel::ColunaSelecionado));
}

void TF_ImpressaoGRF7::MarcaTodos(int valor)
{
    Q_Grf->marcaTodos(valor);
}

void TF_ImpressaoGRF7::InverteSelecao()
{
    Q_Grf->inverteTodos();
}

void TF_ImpressaoGRF7::b_SelecionarTodosClick()
{
    MarcaTodos(1);
}

void TF_ImpressaoGRF7::b_DesmarcarTodosClick()
{
    MarcaTodos(0);
}

void TF_ImpressaoGRF7::b_InverterSelecaoClick()
{
    InverteSelecao();
}

// The checks run from cheap to lasting: open transaction, confirmation, port, and only then the
// list and the send. Each early return leaves the dialog open with its ticks as they were.
void TF_ImpressaoGRF7::btnConfirmarClick()
{
    if (m_conexao.inTransaction()) {
        QMessageBox::critical(this, QStringLiteral("Erro"), mensagemGravacaoEmAndamentoGrf());
        return;
    }
    // "No" is the default button, so a hasty Enter sends nothing.
    if (QMessageBox::question(this, QStringLiteral("Confirmação"),
                              QStringLiteral("Deseja enviar os arquivos selecionados para a impressora ?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;

    // The list may hold ids from an earlier attempt. If that one ticked 3 and 5 and this one ticks
    // only 5, package 3 would otherwise still be in it.
    db::LimpaClausulaIn(m_conexao, kListaPacotesEnvio);
    // A missing file and a file that yields no port both end as an empty optional and get the same
    // message.
    const std::optional<QString> porta =
        QFile::exists(m_arquivoPorta) ? LePortaImpressora(m_arquivoPorta) : std::nullopt;
    if (!porta) {
        QMessageBox::critical(this, QStringLiteral("Erro"),
                              QStringLiteral("A porta de impressão não foi selecionada!"));
        return;
    }
    const db::ResultSet &pacotes = Q_Grf->rows();
    const int colunaPacote = pacotes.indexOf(QStringLiteral("ID_PACOTE_GRF"));
    for (int linha = 0; linha < pacotes.rowCount(); ++linha)
        if (Q_Grf->selecionado(linha) == 1)
            db::InsereClausulaIn(m_conexao, kListaPacotesEnvio, pacotes.at(linha, colunaPacote));

    // False covers two cases: no package was ticked, or the ticked ones have no files.
    if (!enviaArquivos(*porta)) {
        QMessageBox::warning(this, QStringLiteral("Aviso"),
                             QStringLiteral("É Necessário selecionar ao menos um arquivo!"));
        return;
    }
    QMessageBox::information(this, QStringLiteral("Informação"),
                             QStringLiteral("Registros Enviados com Sucesso!"));
    // The base version is named on purpose: this class's accept() starts a send, so calling it
    // here would ask the operator again.
    QDialog::accept();
}

// The file goes out before its history row is written, so a row stands for a file already sent. If
// either call throws, the loop ends there: earlier files stay sent and recorded, later ones are
// not tried.
bool TF_ImpressaoGRF7::enviaArquivos(const QString &porta)
{
    const db::ResultSet arquivos = arquivosGrfSelecionados(m_conexao);
    const QString estacao = db::NomeEstacao(db::VarianteNomeEstacao::B);
    for (int linha = 0; linha < arquivos.rowCount(); ++linha) {
        // Reads a column of the current row by name. It captures by reference and is used only
        // within this turn of the loop.
        const auto campo = [&](const char *nome) {
            return arquivos.at(linha, arquivos.indexOf(QString::fromLatin1(nome)));
        };
        EnviaArquivoGrf(campo("ARQUIVO").toText(), porta);
        TArquivoGrfImpressao historico;
        historico.idArquivosGrf = campo("ID_ARQUIVOS_GRF");
        historico.descricaoPacote = campo("DESCRICAO_PACOTE");
        historico.nomeArquivo = campo("NOME_ARQUIVO").toText().trimmed();
        historico.estacaoTrabalho = estacao;
        historico.portaImpressao = porta;
        GravaArquivoGrfImpressao(m_conexao, historico);
    }
    return arquivos.rowCount() > 0;
}

// The dialog's result is not needed: a new port is in the file, and the next send reads it from
// there.
void TF_ImpressaoGRF7::btnPortaClick()
{
    TF_PortaImpressao7 porta(this, m_arquivoPorta);
    porta.exec();
}

void TF_ImpressaoGRF7::B_SairClick()
{
    TCF_Single_Form7::B_SairClick();
    // protege covers only the emptying of the list; the base form's exit has already run when a
    // failure here is reported.
    protege(this, [this] { db::LimpaClausulaIn(m_conexao, kListaLayoutsGrf); });
}

// Needs its own protege, because a call to accept() does not pass through the wrapper that
// ligaBotao puts around the button.
void TF_ImpressaoGRF7::accept()
{
    protege(this, [this] { btnConfirmarClick(); });
}

void TF_ImpressaoGRF7::FormKeyDown(QWidget *Sender, int &Key, Qt::KeyboardModifiers Shift)
{
    // The base form sees the key first and may change it, since it is passed by reference; the
    // test below looks at what is left.
    TCF_Single_Form7::FormKeyDown(Sender, Key, Shift);
    if (Key == Qt::Key_Escape) {
        // Zero marks the key as used for the caller. The exit then takes the same path as a click
        // on the button.
        Key = 0;
        B_Sair->click();
    }
}

} // namespace labels
