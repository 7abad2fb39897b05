#include "FakeScreen.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

template <typename W> W *named(QWidget *parent, const char *name)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    parent->layout()->addWidget(w);
    return w;
}

QStandardItemModel *rows(QObject *parent, const QList<QStringList> &cells)
{
    auto *model = new QStandardItemModel(parent);
    for (const QStringList &row : cells) {
        QList<QStandardItem *> items;
        for (const QString &cell : row)
            items << new QStandardItem(cell);
        model->appendRow(items);
    }
    return model;
}

} // namespace

FakeScreen::FakeScreen(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PontoControleRastreabilidade1"));
    setWindowTitle(QStringLiteral("Ponto de Controle da Rastreabilidade #1"));
    // Colours of its own, in every state, so that what the dump shows does not
    // follow the platform's style.
    QPalette cores;
    for (const auto &[papel, cor] : {std::pair{QPalette::Window, "#d4d0c8"},
                                     {QPalette::WindowText, "#000000"},
                                     {QPalette::Base, "#ffffff"},
                                     {QPalette::Text, "#000080"},
                                     {QPalette::Button, "#c0c0c0"},
                                     {QPalette::ButtonText, "#202020"}})
        cores.setColor(papel, QColor(QLatin1String(cor)));
    setPalette(cores);
    new QVBoxLayout(this);

    lblMensagem = named<QLabel>(this, "lblMensagem");
    lblMensagemTecnica = named<QLabel>(this, "lblMensagemTecnica");
    lblDescricaoLote = named<QLabel>(this, "lblDescricaoLote");
    lblDescricaoLote->setText(QStringLiteral("?"));
    pnlAguardandoBrinco = named<QLabel>(this, "pnlAguardandoBrinco");
    pnlAguardandoBrinco->setText(QStringLiteral("Aguardando Leitura de Brinco ..."));
    pnlAguardandoBrinco->hide();
    edtBrinco = named<QLineEdit>(this, "edtBrinco");
    edtBrinco->setText(QStringLiteral("?"));
    edtBrinco->setStyleSheet(QStringLiteral("background-color: red; color: white;"));
    edtSexo = named<QLineEdit>(this, "edtSexo");
    edtSexo->setEnabled(false);
    dblkRaca = named<QComboBox>(this, "dblkRaca");
    dblkRaca->addItems({QStringLiteral("NELORE"), QStringLiteral("ANGUS")});
    dblkDesclassificacao = named<QListWidget>(this, "dblkDesclassificacao");
    for (const char *motivo : {"DS", "HEMATOMA", "ABSCESSO"}) {
        auto *item = new QListWidgetItem(QString::fromLatin1(motivo), dblkDesclassificacao);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(qstrcmp(motivo, "HEMATOMA") == 0 ? Qt::Checked : Qt::Unchecked);
    }
    edtDataAbate = named<QDateTimeEdit>(this, "edtDataAbate");
    edtDataAbate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDataAbate->setDate(QDate(2026, 12, 15));
    gridSequencias = named<QTableView>(this, "gridSequencias");
    gridSequencias->setModel(rows(gridSequencias, {{"1", "105", "12345"}, {"2", "105", "67890"}}));
    btnConfirma = named<QPushButton>(this, "btnConfirma");
    btnConfirma->setEnabled(false);
    btnTempo = named<QPushButton>(this, "btnTempo");
    btnSilencioso = named<QPushButton>(this, "btnSilencioso");
    btnOculto = named<QPushButton>(this, "btnOculto");
    btnOculto->hide();

    connect(btnConfirma, &QPushButton::clicked, this, &FakeScreen::confirma);
    connect(btnTempo, &QPushButton::clicked, this, [this] {
        QTimer::singleShot(300, this, [this] { setMensagem(QStringLiteral("TEMPO ESGOTADO"), true); });
    });
    connect(btnSilencioso, &QPushButton::clicked, this,
            [this] { lblMensagem->setText(QStringLiteral("SEM SINAL")); });
    // Closing through a window shortcut, as the real screens do.
    auto *sair = new QAction(this);
    sair->setObjectName(QStringLiteral("Sair1"));
    sair->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    sair->setShortcutContext(Qt::WindowShortcut);
    addAction(sair);
    connect(sair, &QAction::triggered, this, &QWidget::close);

    for (QLineEdit *edit : {edtBrinco, edtSexo})
        edit->installEventFilter(this);
    edtBrinco->setFocus();
}

void FakeScreen::ComDataPacketPacket(const QString &pacote)
{
    edtBrinco->setText(pacote.trimmed());
    setMensagem(QStringLiteral("BRINCO ") + pacote.trimmed(), false);
    setTecnica(QStringLiteral("lido: ") + pacote);
    btnConfirma->setEnabled(true);
}

bool FakeScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        teclas << watched->objectName() + QLatin1Char(' ') + QKeySequence(key->keyCombination()).toString();
    }
    return QDialog::eventFilter(watched, event);
}

void FakeScreen::keyPressEvent(QKeyEvent *event)
{
    const bool ctrlShift = event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    if (event->key() == Qt::Key_F2) {
        setAtalho(113);
        edtBrinco->clear();
        edtBrinco->setFocus();
        setMensagem(QStringLiteral("Aguardando Leitura do BRINCO!"), false);
    } else if (event->key() == Qt::Key_F3) {
        setAtalho(114);
        pesquisaLote();
    } else if (event->key() == Qt::Key_F5) {
        setAtalho(116);
        perguntaSexo();
    } else if (event->key() == Qt::Key_F12) {
        confirma();
    } else if (event->key() == Qt::Key_B && ctrlShift) {
        codigoManual();
    } else if (event->key() == Qt::Key_Return) {
        setAtalho(-1);
    }
    // Esc and everything else: the screen closes only through its own commands.
}

void FakeScreen::setAtalho(int atalho)
{
    m_atalho = atalho;
    Q_EMIT atalhoAlterado(atalho);
}

void FakeScreen::setMensagem(const QString &texto, bool vermelho)
{
    lblMensagem->setText(texto);
    Q_EMIT mensagemAlterada(texto, vermelho);
}

void FakeScreen::setTecnica(const QString &texto)
{
    lblMensagemTecnica->setText(texto);
    Q_EMIT mensagemTecnicaAlterada(texto);
}

void FakeScreen::pesquisaLote()
{
    QDialog dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Pesquisa Lote"));
    auto *layout = new QVBoxLayout(&dialogo);
    auto *grid = new QTableView(&dialogo);
    grid->setObjectName(QStringLiteral("gridLotes"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setModel(rows(grid, {{"1", "105", "40"}, {"2", "231", "25"}, {"3", "318", "12"}}));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    auto *ok = new QPushButton(QStringLiteral("<F12> &Ok"), &dialogo);
    ok->setObjectName(QStringLiteral("B_Ok"));
    auto *sair = new QPushButton(QStringLiteral("<F11> &Cancela"), &dialogo);
    sair->setObjectName(QStringLiteral("B_Sair"));
    layout->addWidget(grid);
    layout->addWidget(ok);
    layout->addWidget(sair);
    connect(ok, &QPushButton::clicked, &dialogo, &QDialog::accept);
    connect(sair, &QPushButton::clicked, &dialogo, &QDialog::reject);
    if (dialogo.exec() != QDialog::Accepted) {
        setTecnica(QStringLiteral("pesquisa cancelada"));
        return;
    }
    const int row = grid->currentIndex().row();
    lblDescricaoLote->setText(grid->model()->index(row, 0).data().toString());
    setMensagem(QStringLiteral("Lote ") + grid->model()->index(row, 1).data().toString(), false);
    setAtalho(113);
}

void FakeScreen::perguntaSexo()
{
    const auto resposta =
        QMessageBox::question(this, QStringLiteral("Sexo"), QStringLiteral("O animal é macho?"),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (resposta == QMessageBox::Yes)
        edtSexo->setText(QStringLiteral("M"));
    else if (resposta == QMessageBox::No)
        edtSexo->setText(QStringLiteral("F"));
    setTecnica(QStringLiteral("sexo ") + (edtSexo->text().isEmpty() ? QStringLiteral("?") : edtSexo->text()));
}

void FakeScreen::codigoManual()
{
    bool ok = false;
    const QString codigo =
        QInputDialog::getText(this, QStringLiteral("Código de Barras - MANUAL"),
                              QStringLiteral("Código de Barras:"), QLineEdit::Normal, QString(), &ok);
    if (ok && !codigo.trimmed().isEmpty())
        ComDataPacketPacket(codigo.trimmed().toUpper());
}

void FakeScreen::confirma()
{
    if (!btnConfirma->isEnabled())
        return;
    btnConfirma->setEnabled(false);
    setMensagem(QStringLiteral("CONFIRMADO!"), false);
    setTecnica(QStringLiteral("Seq. 1"));
    setAtalho(1);
}
