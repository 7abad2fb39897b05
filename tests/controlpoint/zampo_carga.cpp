// One workstation confirming animals as fast as it can, through the control
// point screen's own confirmation: zampo_carga FOLDER COUNT NAME [TIMES]. The
// screen is never shown; its records are filled as the readers and keys would
// fill them, for an untraced animal of lot 40006 with two disqualification
// reasons, and reported to EcoTrace when the plant has the integration. The
// slaughter date is the server's (ZAMPO_FIXED_NOW fixes it).
// Prints "ok N slowest-ms" or the first failure, and exits 0 when every
// confirmation was confirmed. With TIMES, the file of that name receives each
// confirmation's time in microseconds, one per line in the order they ran
// (written at the end, also after a failure: the confirmations before it).

#include "controlpoint/TF_PontoControleRastreabilidade1.h"
#include "db/GlobalLibrary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTextStream>

#include <vector>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 5) {
        out << "usage: zampo_carga FOLDER COUNT NAME [TIMES]\n";
        return 2;
    }
    const int total = args.at(2).toInt();
    // Opened before the first confirmation, so that a bad path fails at once.
    QFile arquivoTempos(args.size() == 5 ? args.at(4) : QString());
    if (args.size() == 5 && !arquivoTempos.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        out << "cannot write " << args.at(4) << ": " << arquivoTempos.errorString() << "\n";
        return 2;
    }
    std::vector<qint64> tempos; // microseconds, in the order the confirmations ran
    tempos.reserve(static_cast<size_t>(qMax(0, total)));
    const auto gravaTempos = [&] {
        if (!arquivoTempos.isOpen())
            return true;
        QTextStream t(&arquivoTempos);
        for (const qint64 us : tempos)
            t << us << '\n';
        t.flush();
        arquivoTempos.close();
        return arquivoTempos.error() == QFileDevice::NoError;
    };
    db::TGlobal_Library global;
    global.DBXConnection.setDatabase(args.at(1));
    global.DBXConnection.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    global.DBXConnection.open();
    controlpoint::TF_PontoControleRastreabilidade1 tela(global);
    tela.FormShow();
    // The lot number the screen would show: the EcoTrace correlation, when the
    // plant has it, reports it.
    tela.lblDescricaoLote->setText(QStringLiteral("6"));
    qint64 maisLenta = 0;
    for (int i = 0; i < total; ++i) {
        controlpoint::TRegistroAbate &r = tela.RegistroAbate;
        tela.operacaoTela.selecionouLoteAbate = true;
        tela.operacaoTela.leuBrinco = true;
        r.idLoteAbate = db::Value(40006);
        r.destino.siglaDestinoAbate = db::Value(QStringLiteral("UE"));
        r.numeroBrinco = db::Value(QStringLiteral("%1-%2").arg(args.at(3)).arg(i));
        r.anomalias.sexoRecebimento.validar = r.anomalias.sexoRecebimento.desclassificado = true;
        r.anomalias.desclassificadoCanaleta = true;
        tela.dblkDesclassificacao->clear();
        auto *item = new QListWidgetItem(QStringLiteral("TUBERC"), tela.dblkDesclassificacao);
        item->setCheckState(Qt::Checked);
        // A failed confirmation leaves the previous animal's messages: start empty.
        tela.lblMensagem->clear();
        tela.lblMensagemTecnica->clear();
        QElapsedTimer relogio;
        relogio.start();
        tela.btnConfirmaClick();
        const qint64 ns = relogio.nsecsElapsed();
        maisLenta = qMax(maisLenta, ns);
        if (tela.lblMensagem->text() != QLatin1String("CONFIRMADO!") || !tela.lblMensagemTecnica->text().isEmpty()) {
            gravaTempos();
            out << "failed at " << i << ": " << tela.lblMensagem->text() << " / "
                << tela.lblMensagemTecnica->text() << "\n";
            return 1;
        }
        tempos.push_back(ns / 1000);
    }
    if (!gravaTempos()) {
        out << "cannot write " << args.at(4) << ": " << arquivoTempos.errorString() << "\n";
        return 1;
    }
    out << "ok " << total << ' ' << QString::number(maisLenta / 1e6, 'f', 1) << "\n";
    return 0;
}
