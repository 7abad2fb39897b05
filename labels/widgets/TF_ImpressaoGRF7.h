#pragma once
// TF_ImpressaoGRF7 ("Impressão Etiquetas GRF"): sends the graphic files of the
// ticked packages to the printer port kept in PORT.INI and records each file
// sent in ZAMPO_PCP.ARQUIVOS_GRF_IMPRESSAO. Opened with the layouts whose
// packages are proposed already in value list 99 of ZAMPO.CLAUSULA_IN; showing
// it ticks the packages those layouts need. "&Sair" empties list 99.
//
// Every history row is committed on its own as soon as its file is out, so the
// dialog refuses to send while a transaction is open on its connection: that
// work is not the dialog's to commit.
//
// Created per use by the code that opens it, on the main connection, which it
// does not own. User-interface thread only.

#include "ui/base/TCF_Single_Form7.h"

#include "db/Query.h"

class QAbstractButton;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QStandardItemModel;

namespace db {
class Connection;
}

namespace labels {

class PacotesGrfModel;

class TF_ImpressaoGRF7 : public ui::TCF_Single_Form7
{
    Q_OBJECT
public:
    // `arquivoPorta` is the printer port file (PORT.INI in the current folder).
    explicit TF_ImpressaoGRF7(db::Connection &conexao, QWidget *owner = nullptr,
                              const QString &arquivoPorta = {});
    ~TF_ImpressaoGRF7() override;

    QToolButton *btnConfirmar = nullptr; // "&Enviar"
    QToolButton *btnPorta = nullptr;     // "&Porta"
    QTabWidget *pcPaginas = nullptr;
    QWidget *tsPacotes = nullptr;     // "Pacotes"
    QWidget *tsLayouts = nullptr;     // "Layouts Utilizados"
    QTableView *grdPacotes = nullptr; // Q_Grf, only the tick editable
    QTableView *grdLayouts = nullptr; // Q_Layout, read-only
    QPushButton *b_SelecionarTodos = nullptr, *b_DesmarcarTodos = nullptr, *b_InverterSelecao = nullptr;
    QLabel *imgPacote = nullptr; // the picture of the current package's graphics
    PacotesGrfModel *Q_Grf = nullptr;       // the packages with their ticks
    QStandardItemModel *Q_Layout = nullptr; // the layouts of list 99

    const QString &arquivoPorta() const { return m_arquivoPorta; }

    void FormShow();
    // Sets every package's tick to `valor` (0 or 1).
    void MarcaTodos(int valor);
    // Ticks the unticked packages and unticks the ticked ones.
    void InverteSelecao();
    // Shows in imgPacote the graphics of the package on row `linha` of the grid.
    void mostraFiguraPacote(int linha);

public Q_SLOTS:
    void btnConfirmarClick();
    void btnPortaClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    // The base form's exit, then list 99 is emptied.
    void B_SairClick() override;
    // The dialog's OK, whoever asks for it: the send, as "&Enviar".
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    void FormKeyDown(QWidget *Sender, int &Key, Qt::KeyboardModifiers Shift) override;

private:
    void ligaBotao(QAbstractButton *b, void (TF_ImpressaoGRF7::*acao)());
    void montaBarraFerramentas();
    void montaPaginaPacotes();
    void montaPaginaLayouts();
    void marcaPacotesNecessarios();
    // Sends every file of the ticked packages; false when there was none.
    bool enviaArquivos(const QString &porta);

    db::Connection &m_conexao;
    QString m_arquivoPorta;
};

} // namespace labels
