/*
 * Runs the serial port's setup dialog and the modal warning box. The constructor fills six combo
 * boxes from the given settings and keeps a copy of them; escolhas later reads the boxes over that
 * copy, so a box whose text cannot be read leaves the former value in place. executa wraps both
 * steps in one modal run and writes to the caller's settings only after OK. The warning box stands
 * apart from the dialog and is handed to the peripheral routines as a function.
 */
#include "DialogoSetupPorta.h"

#include "devices/RotinasBalanca.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QMessageBox>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

namespace devices::widgets {

namespace {

// findText answers -1 for a text that is not in the list, and qMax turns that into the first item.
// A data bits value of 9, for instance, would show as "5".
QComboBox *escolha(QWidget *parent, const QString &nome, const QStringList &itens, const QString &atual)
{
    auto *cb = new QComboBox(parent);
    cb->setObjectName(nome);
    cb->addItems(itens);
    cb->setCurrentIndex(qMax(0, cb->findText(atual)));
    return cb;
}

} // namespace

QStringList DialogoSetupPorta::portasDoSistema()
{
    QStringList portas;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        portas << info.systemLocation();
    // The order is that of plain text, so "/dev/ttyS10" comes before "/dev/ttyS2".
    portas.sort();
    return portas;
}

DialogoSetupPorta::DialogoSetupPorta(const SerialPortSettings &atual, QWidget *parent)
    : QDialog(parent), m_atual(atual)
{
    setObjectName(QStringLiteral("DialogoSetupPorta"));
    setWindowTitle(QStringLiteral("Setup"));

    QStringList portas = portasDoSistema();
    // The list holds full device paths, so a port kept as "COM1", or one now unplugged, has to be
    // added to remain selectable.
    if (!atual.port.isEmpty() && !portas.contains(atual.port))
        portas.prepend(atual.port);
    cbPort = escolha(this, QStringLiteral("cbPort"), portas, atual.port);
    cbPort->setEditable(true);
    // An empty port matches no item, and escolha would then show the first device; setting the
    // text keeps the field empty.
    cbPort->setEditText(atual.port);

    QStringList velocidades;
    // Counts through the enum, so Br110 to Br256000 must stay consecutive with Custom after them.
    for (int i = static_cast<int>(BaudRate::Br110); i <= static_cast<int>(BaudRate::Br256000); ++i)
        velocidades << baudRateWord(static_cast<BaudRate>(i));
    cbBaudRate = escolha(this, QStringLiteral("cbBaudRate"), velocidades, QString());
    cbBaudRate->setEditable(true);
    // The validator belongs to the box's line edit, so the box must be made editable first. An
    // emptied field can still be confirmed with OK; escolhas deals with that.
    cbBaudRate->setValidator(new QIntValidator(1, 4000000, cbBaudRate));
    // Replaces the first item chosen by escolha, and shows a custom rate as its number.
    cbBaudRate->setEditText(QString::number(atual.bitsPerSecond()));

    cbDataBits = escolha(this, QStringLiteral("cbDataBits"),
                         {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")},
                         QString::number(atual.dataBits));
    cbStopBits = escolha(
        this, QStringLiteral("cbStopBits"),
        {stopBitsWord(StopBits::One), stopBitsWord(StopBits::OneAndHalf), stopBitsWord(StopBits::Two)},
        stopBitsWord(atual.stopBits));
    cbParity = escolha(this, QStringLiteral("cbParity"),
                       {parityWord(Parity::None), parityWord(Parity::Odd), parityWord(Parity::Even),
                        parityWord(Parity::Mark), parityWord(Parity::Space)},
                       parityWord(atual.parity));
    cbFlowControl = escolha(this, QStringLiteral("cbFlowControl"),
                            {flowControlWord(FlowControl::Hardware), flowControlWord(FlowControl::Software),
                             flowControlWord(FlowControl::None), flowControlWord(FlowControl::Custom)},
                            flowControlWord(atual.flowControl));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Port"), cbPort);
    form->addRow(QStringLiteral("Baud rate"), cbBaudRate);
    form->addRow(QStringLiteral("Data bits"), cbDataBits);
    form->addRow(QStringLiteral("Stop bits"), cbStopBits);
    form->addRow(QStringLiteral("Parity"), cbParity);
    form->addRow(QStringLiteral("Flow control"), cbFlowControl);

    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    botoes->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOk"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    botoes->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(botoes);
}

SerialPortSettings DialogoSetupPorta::escolhas() const
{
    // Starting from the copy preserves what the boxes do not show, such as customBaudRate when a
    // listed rate is chosen.
    SerialPortSettings s = m_atual;
    s.port = cbPort->currentText().trimmed();
    bool ok = false;
    const int velocidade = cbBaudRate->currentText().trimmed().toInt(&ok);
    if (ok && velocidade > 0) {
        // 19200 becomes Br19200, while 12345 is not listed and becomes Custom with customBaudRate
        // 12345. Empty text or 0 does not get here and keeps the former rate.
        if (!baudRateFromValue(velocidade, s.baudRate)) {
            s.baudRate = BaudRate::Custom;
            s.customBaudRate = velocidade;
        }
    }
    // The results of these four calls can be ignored, since a word that fails to read leaves the
    // copied value alone.
    dataBitsFromWord(cbDataBits->currentText(), s.dataBits);
    stopBitsFromWord(cbStopBits->currentText(), s.stopBits);
    parityFromWord(cbParity->currentText(), s.parity);
    flowControlFromWord(cbFlowControl->currentText(), s.flowControl);
    return s;
}

bool DialogoSetupPorta::executa(SerialPortSettings &settings, QWidget *parent)
{
    // Without a parent the dialog attaches to the active window, which may be null when the
    // application has none.
    DialogoSetupPorta dialogo(settings, parent ? parent : QApplication::activeWindow());
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    settings = dialogo.escolhas();
    return true;
}

void advertenciaModal(const QString &mensagem)
{
    QString texto = mensagem;
    // The pair goes first; replacing single carriage returns beforehand would turn each "\r\n"
    // into two line breaks.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::Warning, kTituloAdvertencia, texto, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("AdvertenciaPeriferico"));
    box.exec();
}

void instalaAdvertenciaModal()
{
    setExibeAdvertencia(&advertenciaModal);
}

} // namespace devices::widgets
