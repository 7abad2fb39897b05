#pragma once
// A private CUPS scheduler for a test: cupsd started by the test itself (as the
// user running it) in a temporary folder, listening on a free port of 127.0.0.1,
// with one raw queue that is the default destination. The queue's backend, a
// small script in the folder, copies each job's data byte for byte into a file
// named after the job, so the test reads back exactly what the printer would get.
// The system's CUPS configuration is never read nor touched.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class ServidorCupsTeste
{
public:
    ServidorCupsTeste();
    ~ServidorCupsTeste(); // stops the scheduler
    ServidorCupsTeste(const ServidorCupsTeste &) = delete;
    ServidorCupsTeste &operator=(const ServidorCupsTeste &) = delete;

    // Starts the scheduler and waits until it answers. False, with the reason in
    // `motivo`, when cupsd cannot run on this machine.
    bool inicia(QString *motivo);

    QString servidor() const;          // "127.0.0.1:<port>", for CUPS_SERVER
    QString pastaConfiguracao() const; // for CUPS_SERVERROOT (no client.conf, no lpoptions)
    QString pastaUsuario() const;      // an empty home folder, for HOME
    static QString fila() { return QStringLiteral("zampo-etiquetas"); }

    // The jobs the backend has finished, by job id order ("job-1", "job-2", ...).
    QStringList trabalhosImpressos() const;
    QByteArray dadosDoTrabalho(const QString &trabalho) const;
    // The scheduler's error log, for messages.
    QString registroDeErros() const;

private:
    bool escreveConfiguracao(QString *motivo);

    QTemporaryDir m_pasta;
    QProcess m_cupsd;
    quint16 m_porta = 0;
};

} // namespace testsupport
