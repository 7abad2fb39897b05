/*
 * Draws the labels of one registration into PNG files from the command line. labelPreview() checks
 * the request first and returns 2 before any database work if it cannot be used. It then makes
 * sure a Qt application exists and calls draw(), which connects, builds the preview, prints the
 * summary and saves the pictures. Exceptions from draw() end up as a message and status 1.
 */
#include "LabelPreview.h"

#include "controlpoint/core/ParametrosQueries.h"
#include "controlpoint/PreviaRegistro.h"
#include "db/CommonRoutines.h"
#include "db/GlobalLibrary.h"
#include "labels/widgets/TF_VisualizaEtiqueta.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace host {

namespace {

void say(const QString &text)
{
    // Problems go to standard error, which keeps them apart from the summary that print() writes
    // to standard output.
    std::fprintf(stderr, "zampo-host: %s\n", text.toLocal8Bit().constData());
}

void print(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
}

// FILE.png for the first label, FILE-2.png for the second...
QString fileFor(const QString &out, int index)
{
    if (index == 0)
        return out;
    const QFileInfo info(out);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // completeBaseName() cuts only at the last dot, so with index 1 out/a.b.png becomes
    // out/a.b-2.png.
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-%1").arg(index + 1) +
           suffix;
}

int draw(const LabelPreviewRequest &request, double sequence)
{
    db::TGlobal_Library global;
    db::Connection &c = global.DBXConnection;
    c.setDatabase(request.connection.value(QStringLiteral("SERVER NAME")));
    c.setUserName(request.connection.value(QStringLiteral("USER NAME")));
    c.setPassword(request.connection.value(QStringLiteral("PASSWORD")));
    // Set only when the request has the entry, so that a missing one is not passed on as an empty
    // company.
    if (request.connection.contains(QStringLiteral("DEFAULT COMPANY")))
        c.setParam(QStringLiteral("DEFAULT COMPANY"),
                   request.connection.value(QStringLiteral("DEFAULT COMPANY")));
    c.open();

    controlpoint::PedidoPrevia pedido;
    pedido.dataAbate = request.date;
    pedido.empresa = db::EmpresaAtual(c).toDouble();
    pedido.sequencia = sequence;
    pedido.estacao = db::NomeEstacao(db::VarianteNomeEstacao::A);
    // The fallback reads the parameters of pedido.empresa, so the company must be filled in before
    // this point.
    if (!request.layout.isEmpty())
        pedido.idLayout = request.layout.toDouble();
    else
        pedido.idLayout = controlpoint::parametrosPontoControle(c, pedido.empresa)
                              .field(QStringLiteral("ID_LAYOUT_ETQ_IDENTIFICA_ABATE"))
                              .toDouble();
    const labels::PreviaEtiqueta previa = controlpoint::previaEtiquetaRegistro(c, pedido);

    // Printed before the error check, so the layout and the warnings are shown even when the
    // preview fails.
    print(QStringLiteral("Layout: ") + previa.layout);
    if (!previa.registro.isEmpty())
        print(QStringLiteral("Registro: ") + previa.registro);
    for (const QString &s : previa.desenho.skipped)
        print(QStringLiteral("Ignorado: ") + s);
    for (const QString &a : previa.todosAvisos())
        print(QStringLiteral("Aviso: ") + a);
    if (!previa.mensagemErro().isEmpty()) {
        say(previa.mensagemErro());
        return 1;
    }
    const QList<zpl::Label> &etiquetas = previa.desenho.labels;
    for (int i = 0; i < etiquetas.size(); ++i) {
        const QString file = fileFor(request.out, i);
        // The format is fixed, so the content is PNG whatever the file's suffix. A failed save
        // stops the loop, and files already written stay.
        if (!etiquetas.at(i).image.save(file, "PNG")) {
            say(QStringLiteral("não foi possível gravar %1").arg(file));
            return 1;
        }
        print(QStringLiteral("Etiqueta: %1 -> %2")
                  .arg(labels::TF_VisualizaEtiqueta::descricaoTamanho(etiquetas.at(i)), file));
    }
    return 0;
}

} // namespace

int labelPreview(const LabelPreviewRequest &request)
{
    bool ok = false;
    const double sequence = request.sequence.toDouble(&ok);
    // The cast drops any fraction, so 12.5 compares unequal to 12 and is refused, as are 0 and
    // text that is no number.
    if (!ok || sequence < 1 || sequence != static_cast<qint64>(sequence)) {
        say(QStringLiteral(
                "--label-preview precisa de uma sequência de abate (um número inteiro positivo): %1")
                .arg(request.sequence));
        return 2;
    }
    if (request.out.isEmpty()) {
        say(QStringLiteral("informe o arquivo PNG com --out"));
        return 2;
    }
    if (request.connection.value(QStringLiteral("SERVER NAME")).isEmpty()) {
        say(QStringLiteral("informe o banco com --db"));
        return 2;
    }
    if (!request.layout.isEmpty() && request.layout.toDouble() <= 0) {
        say(QStringLiteral("--layout precisa do número de um layout: %1").arg(request.layout));
        return 2;
    }
    // The renderer's fonts need an application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so they are declared before app and
    // outlive it.
    int argc = 1;
    char arg0[] = "zampo-host";
    char *argv[] = {arg0, nullptr};
    std::unique_ptr<QGuiApplication> app;
    // Qt allows one application object per process, so an existing one is used as it is.
    if (!QCoreApplication::instance())
        app = std::make_unique<QGuiApplication>(argc, argv);
    try {
        return draw(request, sequence);
    } catch (const std::exception &e) {
        say(QString::fromUtf8(e.what()));
        return 1;
    }
}

} // namespace host
