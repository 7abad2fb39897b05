#include "TF_Aviso.h"

#include "base/Platform.h"

#include <QApplication>
#include <QAudioDevice>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QSoundEffect>
#include <QUrl>

#include <memory>

namespace dialogs {

namespace {

constexpr int clientWidth = 605;
constexpr int clientHeight = 222;
constexpr int buttonWidth = 75;
constexpr int buttonHeight = 25;
constexpr int buttonTop = 185;
constexpr int buttonSpacing = 155; // from one button's left edge to the next

QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int left)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(left, buttonTop, buttonWidth, buttonHeight);
    return b;
}

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

// The multimedia layer plays through the PulseAudio (or PipeWire) server. Where
// none runs (a service session, a workstation without sound) merely asking it for
// a device fills the log with complaints, so its socket is looked for first.
bool soundServerReachable()
{
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/pulse/native")))
        return true;
    return QFileInfo::exists(QStringLiteral("/run/pulse/native"));
}

} // namespace

TF_Aviso::TF_Aviso(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Aviso"));
    setWindowTitle(QStringLiteral("Aviso"));
    setFixedSize(clientWidth, clientHeight);

    pnlAviso = new QFrame(this);
    pnlAviso->setObjectName(QStringLiteral("pnlAviso"));
    pnlAviso->setGeometry(0, 0, clientWidth, clientHeight);
    pnlAviso->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlAviso->setLineWidth(1);
    QFont font = pnlAviso->font();
    // Falls back to the system's sans-serif face where the Windows one is missing.
    font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("MS Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(27);
    pnlAviso->setFont(font);
    QPalette pal = pnlAviso->palette();
    pal.setColor(QPalette::WindowText, QColor(191, 0, 0));
    pnlAviso->setPalette(pal);

    lblAviso = new QLabel(QStringLiteral("Aviso"), pnlAviso);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setTextFormat(Qt::PlainText);
    lblAviso->setAlignment(Qt::AlignCenter);
    lblAviso->setWordWrap(true);
    constexpr int border = 8; // 4-pixel border plus the lowered bevel inside it
    lblAviso->setGeometry(border, border, clientWidth - 2 * border, buttonTop - 2 * border);

    const int middle = (clientWidth - buttonWidth) / 2;
    btnSim = button(pnlAviso, QStringLiteral("btnSim"), QStringLiteral("&Sim"), middle - buttonSpacing);
    btnOk = button(pnlAviso, QStringLiteral("btnOk"), QStringLiteral("OK"), middle);
    btnNao = button(pnlAviso, QStringLiteral("btnNao"), QStringLiteral("&Não"), middle + buttonSpacing);
    btnOk->setDefault(true);
    // The buttons' own text keeps the window's ordinary look, not the message's.
    for (QPushButton *b : {btnSim, btnOk, btnNao}) {
        b->setFont(QApplication::font());
        b->setPalette(QApplication::palette());
    }
    connect(btnOk, &QPushButton::clicked, this, &TF_Aviso::btnOkClick);
    connect(btnSim, &QPushButton::clicked, this, &TF_Aviso::btnSimClick);
    connect(btnNao, &QPushButton::clicked, this, &TF_Aviso::btnNaoClick);
}

TF_Aviso::~TF_Aviso() = default;

void TF_Aviso::btnOkClick()
{
    answer(Ok);
}

void TF_Aviso::btnSimClick()
{
    answer(Sim);
}

void TF_Aviso::btnNaoClick()
{
    answer(Nao);
}

void TF_Aviso::answer(int value)
{
    resposta = value;
    done(value);
}

void TF_Aviso::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TF_Aviso::FormShow()
{
    if (DisparaSomErro)
        playErrorSound();
    repaint();
}

void TF_Aviso::playErrorSound()
{
    // The sound only draws the operator's eye: whatever goes wrong with it, the
    // warning itself still shows.
    const QString file = platform::errorSoundFile();
    if (errorSoundFor(file) == ErrorSound::Beep || QMediaDevices::audioOutputs().isEmpty()) {
        QApplication::beep();
        return;
    }
    if (!m_playerErro) {
        m_playerErro = new QSoundEffect(this);
        m_playerErro->setObjectName(QStringLiteral("PlayerErro"));
    }
    m_playerErro->setSource(QUrl::fromLocalFile(file));
    m_playerErro->play();
}

QString textoAviso(const QString &mensagem)
{
    qsizetype first = 0;
    qsizetype last = mensagem.size();
    while (first < last && isBlankOrControl(mensagem.at(first)))
        ++first;
    while (last > first && isBlankOrControl(mensagem.at(last - 1)))
        --last;
    QString text = mensagem.mid(first, last - first);
    // Callers separate lines with carriage returns; the label breaks lines at line feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

ErrorSound errorSoundFor(const QString &file)
{
    if (file.isEmpty() || !QFileInfo(file).isFile() || !soundServerReachable())
        return ErrorSound::Beep;
    return ErrorSound::File;
}

void ExibeAviso(const QString &mensagem, int tamanhoFonte, bool tocaSom)
{
    auto aviso = std::make_unique<TF_Aviso>();
    if (tamanhoFonte > 0) {
        QFont font = aviso->lblAviso->font();
        font.setPointSize(tamanhoFonte);
        aviso->lblAviso->setFont(font);
    }
    aviso->lblAviso->setText(textoAviso(mensagem));
    aviso->DisparaSomErro = tocaSom;
    aviso->btnSim->hide();
    aviso->btnNao->hide();
    aviso->btnOk->show();
    aviso->btnOk->setFocus();
    aviso->exec();
}

} // namespace dialogs
