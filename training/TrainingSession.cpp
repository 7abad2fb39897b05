/*
 * Runs one training session around a control-point screen and keeps its figures. The screen's Show
 * event starts it and its Hide event ends it; in between, the screen's messages and the warning
 * windows that open are counted in m_summary. keepInPlace() puts back the label port, the banner
 * and the panel whenever the screen signals something, and checkLabel() empties the station's
 * label file and draws what it held. m_running gates the counting and the restoring. hidden()
 * clears it, freezes the figures and queues showSummary(), so nothing changes them between the
 * close and the summary box.
 */
#include "TrainingSession.h"

#include "TrainingPanel.h"
#include "TrainingStation.h"

#include "base/Error.h"
#include "controlpoint/TF_PontoControleRastreabilidade1.h"
#include "db/Query.h"
#include "dialogs/TF_Aviso.h"
#include "labels/EtiquetaZPL.h"
#include "labels/PreviaEtiqueta.h"
#include "labels/widgets/TF_VisualizaEtiqueta.h"
#include "labels/zpl/Zpl.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace training {

const QString TrainingSession::kBanner = QStringLiteral("TREINAMENTO — nada é gravado na produção");

namespace {

// No state of the production screen is purple.
const char *const kBannerStyle = "background-color: rgb(106, 27, 154); color: white; font-weight: bold; "
                                 "font-size: 11pt; border: 2px solid rgb(74, 20, 140);";

// Compared whole with the trimmed message in message(), so it has to match the screen's wording to
// the character, the space before the exclamation mark included.
const QString kLerBrincoAntes = QStringLiteral("É necessário LER O BRINCO antes !");

QString seconds(qint64 ms)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(ms / 1000.0, 'f', 1) + QStringLiteral(" s");
}

} // namespace

QString Summary::text() const
{
    QStringList lines;
    lines << QStringLiteral("Animais registrados: %1").arg(registrados);
    if (!confirmacoesMs.isEmpty()) {
        QList<qint64> intervals;
        // The first interval runs from the showing, so the intervals add up to the last
        // confirmation and the mean needs only that one. Confirmations at 4000, 10000 and 13000 ms
        // give intervals of 4000, 6000 and 3000: mean 13000 / 3 = 4333 ("4,3 s"), fastest 3,0 s,
        // slowest 6,0 s.
        qint64 before = 0;
        for (qint64 t : confirmacoesMs) {
            intervals << t - before;
            before = t;
        }
        const auto [fastest, slowest] = std::minmax_element(intervals.cbegin(), intervals.cend());
        lines << QStringLiteral("Tempo por animal: %1 em média (o mais rápido %2, o mais lento %3)")
                     .arg(seconds(confirmacoesMs.last() / confirmacoesMs.size()), seconds(*fastest),
                          seconds(*slowest));
    } else {
        lines << QStringLiteral("Tempo por animal: nenhum animal confirmado");
    }
    int total = 0;
    for (int n : recusas)
        total += n;
    lines << QStringLiteral("Recusas: %1").arg(total);
    for (auto it = recusas.cbegin(); it != recusas.cend(); ++it)
        lines << QStringLiteral("  %1× %2").arg(it.value()).arg(it.key());
    lines << QStringLiteral("Etiquetas (na janela de etiquetas): %1").arg(etiquetas);
    lines << QStringLiteral("EcoTrace simulado: %1 aceito(s), %2 recusado(s)")
                 .arg(ecotraceAceitos)
                 .arg(ecotraceRecusados);
    lines << QStringLiteral("Duração: %1")
                 .arg(QTime(0, 0).addMSecs(static_cast<int>(duracaoMs)).toString(QStringLiteral("HH:mm:ss")));
    return lines.join(QLatin1Char('\n'));
}

// The screen is the QObject parent and so deletes the session; the station is only referenced and
// has to outlive it.
TrainingSession::TrainingSession(controlpoint::TF_PontoControleRastreabilidade1 &tela, Station &station)
    : QObject(&tela), m_tela(tela), m_station(station)
{
    using T = controlpoint::TF_PontoControleRastreabilidade1;
    m_tela.setWindowTitle(m_tela.windowTitle() + QStringLiteral(" — TREINAMENTO"));

    m_banner = new QLabel(kBanner, &m_tela);
    m_banner->setObjectName(QStringLiteral("lblTreinamento"));
    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->setStyleSheet(QString::fromLatin1(kBannerStyle));
    m_banner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_banner->installEventFilter(this);

    // The port the trainee could point at a real printer, and the packages sent to it.
    for (QToolButton *b : {m_tela.B_Impressora, m_tela.B_CarregarGRF}) {
        b->setEnabled(false);
        b->setToolTip(QStringLiteral("Desligado no treinamento"));
    }

    m_panel = new TrainingPanel(m_tela, station.ecotrace());

    // Opening for writing creates the file, or empties one left by an earlier screen. It has to
    // exist before addPath(), because the watcher cannot watch a missing file.
    QFile etiquetas(station.labelFile());
    if (etiquetas.open(QIODevice::WriteOnly))
        etiquetas.close();
    m_watcher.addPath(station.labelFile());
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &TrainingSession::checkLabel);

    connect(&m_tela, &T::mensagemAlterada, this, &TrainingSession::message);
    // followLot() rather than refresh(): this signal asks for the lists again only if the lot has
    // changed.
    connect(&m_tela, &T::atalhoAlterado, this, [this] {
        keepInPlace();
        checkLabel();
        if (m_running && m_panel)
            m_panel->followLot();
    });
    connect(&m_tela, &T::mensagemTecnicaAlterada, this, &TrainingSession::keepInPlace);
    m_tela.installEventFilter(this);
    // The application-wide filter is what sees warning windows open. It also sees the screen's own
    // events, which therefore arrive twice: a second shown() simply starts over, and a second
    // hidden() stops at m_running.
    qApp->installEventFilter(this);
}

TrainingSession::~TrainingSession()
{
    // The application object may already be gone when the screen is destroyed.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TrainingSession::eventFilter(QObject *watched, QEvent *event)
{
    // Spontaneous events come from the window system, as when the window is minimised or restored;
    // they neither start nor end a session.
    if (watched == &m_tela && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            shown();
        else if (event->type() == QEvent::Hide)
            hidden();
    } else if (watched == m_banner && event->type() == QEvent::Hide && m_running) {
        // Nothing hides the banner while the screen is open.
        QTimer::singleShot(0, this, &TrainingSession::keepInPlace);
    } else if (event->type() == QEvent::Show && m_running && watched->isWidgetType() &&
               static_cast<QWidget *>(watched)->isWindow()) {
        // isWidgetType() is tested before the cast because the application-wide filter also
        // receives events of objects that are not widgets.
        dialogShown(watched);
    }
    return QObject::eventFilter(watched, event);
}

void TrainingSession::shown()
{
    m_running = true;
    // A screen shown again is a new session: figures, clock and the "already shown" mark all start
    // over.
    m_summaryShown = false;
    m_summary = Summary();
    m_clock.start();
    m_registrationsAtStart = registrationsInCopy();
    keepInPlace();
    // Once the screen's own showing has run (it arranges the toolbar last).
    QTimer::singleShot(0, this, [this] {
        keepInPlace();
        if (m_panel)
            m_panel->refresh();
    });
}

void TrainingSession::hidden()
{
    if (!m_running)
        return;
    // Cleared before the rest so that keepInPlace() cannot bring the panel back while the session
    // is being closed down.
    m_running = false;
    // A screen deleted while shown hides from its base class's destructor: only
    // the QDialog part is left, and there is nothing to sum up any more.
    if (!qobject_cast<controlpoint::TF_PontoControleRastreabilidade1 *>(static_cast<QObject *>(&m_tela)))
        return;
    // Takes a label still waiting in the file, so that it is counted; the window it opens is
    // closed again below.
    checkLabel();
    m_summary.duracaoMs = m_clock.elapsed();
    m_summary.registrados = registrationsInCopy() - m_registrationsAtStart;
    m_summary.ecotraceAceitos = m_station.ecotrace().accepted();
    m_summary.ecotraceRecusados = m_station.ecotrace().refused();
    if (m_panel)
        m_panel->hide();
    if (m_labelWindow)
        m_labelWindow->close();
    // A screen opened without waiting: the summary once its closing is over. A
    // modal one: the plug-in asks for it when the screen's run returns.
    QTimer::singleShot(0, this, &TrainingSession::showSummary);
}

Summary TrainingSession::summary() const
{
    // While the session runs, these four figures are worked out at each call; after it, the values
    // frozen by hidden() are returned. Refusals, confirmations and labels are counted as they
    // happen.
    Summary s = m_summary;
    if (m_running) {
        s.duracaoMs = m_clock.elapsed();
        s.registrados = registrationsInCopy() - m_registrationsAtStart;
        s.ecotraceAceitos = m_station.ecotrace().accepted();
        s.ecotraceRecusados = m_station.ecotrace().refused();
    }
    return s;
}

void TrainingSession::showSummary()
{
    if (m_running || m_summaryShown)
        return;
    // Set before exec(), which runs its own event loop: the call queued by hidden() can arrive
    // while the box is open and must not open a second one.
    m_summaryShown = true;
    QMessageBox box(QMessageBox::Information, QStringLiteral("Resumo do treinamento"), m_summary.text(),
                    QMessageBox::Ok);
    box.exec();
}

// The screen's label port is the station's file; the banner stays on top and
// in the toolbar's free part.
void TrainingSession::keepInPlace()
{
    if (!m_running || !m_panel || !m_banner)
        return;
    const QString porta = m_station.labelFile();
    // A port changed since the last call is pointed back at the station's file here, so this has
    // to run often, not just at the showing.
    if (m_tela.Parametros.portaImpressora.toText() != porta)
        m_tela.Parametros.portaImpressora = db::Value(porta);
    placeBanner();
    if (!m_panel->isVisible()) {
        m_panel->showBeside();
        m_panel->updateCounts(summary());
    }
}

void TrainingSession::placeBanner()
{
    // From the right of the last toolbar control to the screen's right edge.
    QWidget *toolbar = m_tela.ToolBar1;
    int left = 0;
    // Finds the right edge of the last control not hidden itself. If that control starts at x =
    // 430 and is 70 wide, left is 500; with the toolbar at the screen's left edge the banner
    // starts at 508, and on a screen 1000 wide it gets 1000 - 508 - 4 = 488 pixels. It never gets
    // fewer than 240.
    for (const QWidget *w : toolbar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden())
            left = std::max(left, w->geometry().right() + 1);
    const QPoint origin = toolbar->mapTo(&m_tela, QPoint(left + 8, 0));
    const QRect area(origin.x(), origin.y(), std::max(240, m_tela.width() - origin.x() - 4),
                     toolbar->height());
    if (m_banner->geometry() != area)
        m_banner->setGeometry(area);
    m_banner->show();
    m_banner->raise();
}

void TrainingSession::message(const QString &texto, bool vermelho)
{
    if (!m_running)
        return;
    // "CONFIRMADO!" keeps the colour of the message before it; a step refused
    // before the ear tag is read says so in white.
    const bool confirmado = texto.trimmed() == QLatin1String("CONFIRMADO!");
    const bool recusa =
        !confirmado && !texto.trimmed().isEmpty() && (vermelho || texto.trimmed() == kLerBrincoAntes);
    // Keyed by the trimmed text, so repeats of one message add to a single line of the summary.
    if (recusa)
        ++m_summary.recusas[texto.trimmed()];
    if (confirmado)
        m_summary.confirmacoesMs << m_clock.elapsed();
    keepInPlace();
    // Before summary() is taken below, so that the figures handed to the panel include a label
    // just printed.
    checkLabel();
    if (m_panel && (recusa || confirmado))
        m_panel->updateCounts(summary());
    if (m_panel && confirmado)
        m_panel->refresh();
}

// A warning the screen shows in a window counts as a refusal.
void TrainingSession::dialogShown(QObject *dialog)
{
    QString texto;
    if (auto *aviso = qobject_cast<dialogs::TF_Aviso *>(dialog))
        texto = aviso->lblAviso ? aviso->lblAviso->text() : QString();
    else if (auto *box = qobject_cast<QMessageBox *>(dialog);
             box && (box->icon() == QMessageBox::Warning || box->icon() == QMessageBox::Critical))
        texto = box->text();
    // Line breaks and runs of spaces become single spaces, which keeps each warning on one line of
    // the summary and gives the same wording the same key.
    texto = texto.simplified();
    if (!texto.isEmpty())
        ++m_summary.recusas[texto];
}

// Callers use the difference between two counts, since the copy brings the plant's registrations
// with it: 120 at the showing and 127 now means 7 registered. A database error gives 0 instead of
// an exception, which must not escape from an event handler.
int TrainingSession::registrationsInCopy() const
{
    try {
        return static_cast<int>(
            db::Query(m_tela.conexao(), QStringLiteral("SELECT COUNT(*) FROM ZAMPO_PEC.REGISTRO_ABATE"))
                .open()
                .field(0)
                .toInt64());
    } catch (const db::Error &) {
        return 0;
    }
}

// What the screen sent to its label port since the last look, drawn.
void TrainingSession::checkLabel()
{
    QFile file(m_station.labelFile());
    if (!file.open(QIODevice::ReadWrite))
        return;
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty())
        return;
    // Emptying the file marks the label as taken. The watcher, the screen's signals and hidden()
    // all lead here, and whichever comes first gets the bytes; the others, and the notice caused
    // by this very change, find nothing and return above.
    file.resize(0);
    file.close();
    // The watcher drops a file that was removed or replaced, so the path is added again when it is
    // no longer listed.
    if (!m_watcher.files().contains(m_station.labelFile()))
        m_watcher.addPath(m_station.labelFile());
    ++m_summary.etiquetas;
    showLabel(bytes);
}

void TrainingSession::showLabel(const QByteArray &bytes)
{
    labels::PreviaEtiqueta previa;
    previa.idLayout = m_tela.Parametros.idLayoutEtqIdentificaAbate.toDouble();
    previa.layout = m_tela.Parametros.idLayoutEtqIdentificaAbate.toText();
    previa.registro = QStringLiteral("Impressa no treinamento às %1")
                          .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    try {
        previa.dpi = labels::dpiDaResolucao(
            labels::codigoResolucaoEtiqueta(m_tela.conexao(), m_tela.Parametros.estacao.toText()));
        // With no known resolution the label is drawn at 203 dpi.
        if (previa.dpi == 0)
            previa.dpi = 203;
        // ^XA opens a label format in ZPL. Data without it is treated as plain printer text, read
        // as Latin-1 and drawn as such.
        if (bytes.contains("^XA")) {
            zpl::RenderOptions options;
            options.dpi = previa.dpi;
            options.graphics = labels::graficosDoLayout(m_tela.conexao(), previa.idLayout);
            previa.desenho = zpl::render(QString::fromUtf8(bytes), options);
        } else {
            previa.layoutTexto = true;
            previa.desenho.labels << zpl::renderPlainText(QString::fromLatin1(bytes), previa.dpi);
        }
    } catch (const db::Error &e) {
        // The window still opens, carrying the error's text in the preview.
        previa.erro = e.message();
    }
    if (m_labelWindow)
        m_labelWindow->close();
    // Asked before the new window is shown, since showing it may change which window is active.
    const bool screenActive = m_tela.isActiveWindow();
    m_labelWindow = new labels::TF_VisualizaEtiqueta(previa, &m_tela);
    m_labelWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_labelWindow->setAttribute(Qt::WA_ShowWithoutActivating);
    m_labelWindow->setModal(false);
    m_labelWindow->move(m_tela.frameGeometry().bottomLeft() + QPoint(0, 8));
    m_labelWindow->show();
    // The trainee goes on typing into the screen.
    if (screenActive)
        m_tela.activateWindow();
}

} // namespace training
