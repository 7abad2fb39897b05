// The warning window: what the operator reads, the answer each button gives,
// and the error sound; and the captions of the two search dialogs.

#include "dialogs/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <functional>

using dialogs::TF_Aviso;

namespace {

// Runs `act` on the modal window once it is up (the caller then blocks in exec()).
void whenModal(std::function<void(QWidget *)> act)
{
    // A zero timer fires when an event loop next runs, here the one inside exec(), so this must be
    // called before the window opens. With no modal window yet the lambda queues itself again. It
    // holds its own copy of act, but act usually captures the test's locals by reference, which
    // stay alive because the test is blocked in exec().
    QTimer::singleShot(0, qApp, [act]() {
        if (QWidget *modal = QApplication::activeModalWidget())
            act(modal);
        else
            whenModal(act);
    });
}

// A short silent PCM WAV file.
bool writeSilentWav(const QString &path)
{
    // At 8000 samples per second this is a tenth of a second, and at 2 bytes per sample 1600 bytes
    // of data.
    const quint32 samples = 800;
    QByteArray data;
    // RIFF integers are little-endian, so the value is converted before its raw bytes are
    // appended, which gives the same file on any host.
    auto u32 = [&](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        data.append(reinterpret_cast<const char *>(&le), sizeof le);
    };
    auto u16 = [&](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        data.append(reinterpret_cast<const char *>(&le), sizeof le);
    };
    data.append("RIFF");
    // The RIFF length leaves out the first 8 bytes: 36 bytes of remaining header plus 1600 of
    // samples make 1636, in a file of 1644.
    u32(36 + samples * 2);
    data.append("WAVEfmt ");
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(16);
    u16(1);     // PCM
    u16(1);     // mono
    u32(8000);  // samples per second
    u32(16000); // bytes per second
    u16(2);     // block size
    u16(16);    // bits per sample
    data.append("data");
    u32(samples * 2);
    // Zero is the silent level for signed 16-bit samples.
    data.append(QByteArray(samples * 2, '\0'));
    QFile file(path);
    // A short write counts as failure. The file closes when the function returns, so the caller
    // can open it at once.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Sets (or, with an empty value, removes) an environment variable for one test.
class EnvironmentOverride
{
public:
    // The old value is read in the initialisers, before the body changes it. m_had tells a
    // variable that was unset from one that was set but empty. The name is kept as a pointer, so
    // it must outlive the object, as the literals used here do.
    EnvironmentOverride(const char *name, const QString &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    // Also runs when a failed QVERIFY or QCOMPARE returns early from the test, so the change does
    // not leak into the next one.
    ~EnvironmentOverride()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // A copy would restore the variable a second time, perhaps over a newer override.
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

// Lets the enum be a test data column and be read back with QFETCH. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(dialogs::ErrorSound)

class TestAviso : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initialLook();
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row.
    void exibeAvisoShowsTrimmedText_data();
    void exibeAvisoShowsTrimmedText();
    void exibeAvisoOffersOkOnlyAndReleasesTheWindow();
    void respostaOfEachButton_data();
    void respostaOfEachButton();
    void longMessageWraps();
    void errorSoundChoice_data();
    void errorSoundChoice();
    void showingWithoutSoundServerBeeps_data();
    void showingWithoutSoundServerBeeps();
    void searchDialogsCaption();
};

void TestAviso::initialLook()
{
    // The window is never shown here, so these are the sizes and places it has straight after
    // construction.
    TF_Aviso aviso;
    QCOMPARE(aviso.size(), QSize(605, 222));
    QCOMPARE(aviso.lblAviso->text(), QStringLiteral("Aviso"));
    QCOMPARE(aviso.lblAviso->alignment(), Qt::AlignCenter);
    QVERIFY(aviso.lblAviso->wordWrap());
    QVERIFY(aviso.lblAviso->font().bold());
    QCOMPARE(aviso.lblAviso->font().pixelSize(), 27);
    QCOMPARE(aviso.lblAviso->palette().color(QPalette::WindowText), QColor(191, 0, 0));
    QCOMPARE(aviso.pnlAviso->geometry(), QRect(0, 0, 605, 222));
    // Yes at the left, OK in the middle, No at the right, on one row near the bottom.
    QCOMPARE(aviso.btnSim->y(), aviso.btnOk->y());
    QCOMPARE(aviso.btnNao->y(), aviso.btnOk->y());
    QVERIFY(aviso.btnOk->y() > aviso.lblAviso->geometry().bottom());
    // right() is x + width - 1, so the strict comparison lets neighbouring buttons touch but not
    // overlap.
    QVERIFY(aviso.btnSim->geometry().right() < aviso.btnOk->x());
    QVERIFY(aviso.btnOk->geometry().right() < aviso.btnNao->x());
    // Centres are whole pixels: for a width of 605 the middle is (0 + 604) / 2 = 302.
    QCOMPARE(aviso.btnOk->geometry().center().x(), aviso.rect().center().x());
}

void TestAviso::exibeAvisoShowsTrimmedText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << "O Crachá será lido no 2º Ponto de Controle!"
                           << "O Crachá será lido no 2º Ponto de Controle!";
    QTest::newRow("blanks at both ends") << "   Layout não encontrado   "
                                         << "Layout não encontrado";
    QTest::newRow("line breaks at both ends") << "\r\n\nLayout não encontrado\r\n"
                                              << "Layout não encontrado";
    // The blank after \x01 also ends the escape: A is a hex digit, so without it the compiler
    // would read \x01A as one character.
    QTest::newRow("tabs and other control characters") << "\t\x01 Aviso\t\x1f"
                                                       << "Aviso";
    QTest::newRow("inner carriage returns break lines") << "Brinco 123\rLote 1\rLote 2"
                                                        << "Brinco 123\nLote 1\nLote 2";
    QTest::newRow("inner CR LF is one break") << "Linha 1\r\nLinha 2"
                                              << "Linha 1\nLinha 2";
    QTest::newRow("inner blanks stay") << " a  b "
                                       << "a  b";
    // An empty text is still shown in a window, which the "<not shown>" start value of the test
    // tells apart from no window at all.
    QTest::newRow("only blanks") << " \r\n\t "
                                 << "";
}

void TestAviso::exibeAvisoShowsTrimmedText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);

    // Stays in place if no warning window turns up, so the comparison fails even for the row that
    // expects an empty text.
    QString seen = QStringLiteral("<not shown>");
    whenModal([&](QWidget *modal) {
        if (auto *aviso = qobject_cast<TF_Aviso *>(modal)) {
            seen = aviso->lblAviso->text();
            aviso->btnOk->click();
        } else {
            // Another kind of modal window is closed, so that the test fails instead of waiting
            // forever.
            modal->close();
        }
    });

    // Blocks until the action queued above has pressed OK, so seen is settled when this returns.
    dialogs::ExibeAviso(message, 15, false);

    QCOMPARE(seen, shown);
}

void TestAviso::exibeAvisoOffersOkOnlyAndReleasesTheWindow()
{
    // A QPointer becomes null when its object is destroyed, which is how the end of the test knows
    // the window was released.
    QPointer<TF_Aviso> window;
    // Each flag starts at the opposite of what is expected, so an action that never reached the
    // window cannot pass.
    bool ok = false, sim = true, nao = true;
    int pointSize = 0;
    whenModal([&](QWidget *modal) {
        window = qobject_cast<TF_Aviso *>(modal);
        if (window) {
            ok = window->btnOk->isVisible();
            sim = window->btnSim->isVisible();
            nao = window->btnNao->isVisible();
            pointSize = window->lblAviso->font().pointSize();
            QTest::keyClick(window->btnOk, Qt::Key_Return); // OK has the focus
        }
        // If Return did not end the window it is still modal, and closing it keeps exec() from
        // blocking the run.
        if (QApplication::activeModalWidget())
            modal->close();
    });

    dialogs::ExibeAviso(QStringLiteral("Layout de etiqueta não parametrizado!"), 15, false);

    QVERIFY(ok);
    QVERIFY(!sim);
    QVERIFY(!nao);
    QCOMPARE(pointSize, 15);
    QVERIFY(window.isNull());
}

void TestAviso::respostaOfEachButton_data()
{
    // The column holds object names, which findChild looks up.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("resposta");

    QTest::newRow("OK") << "btnOk" << 1;
    QTest::newRow("Yes") << "btnSim" << 6;
    QTest::newRow("No") << "btnNao" << 7;
}

void TestAviso::respostaOfEachButton()
{
    QFETCH(QString, button);
    QFETCH(int, resposta);

    // The window is run directly, since ExibeAviso as called in the test above leaves Yes and No
    // hidden.
    TF_Aviso aviso;
    whenModal([&](QWidget *modal) {
        if (auto *b = modal->findChild<QPushButton *>(button))
            QTest::mouseClick(b, Qt::LeftButton);
        if (QApplication::activeModalWidget())
            modal->close();
    });

    const int result = aviso.exec();

    // The answer must be the same in the member and in the return value of exec().
    QCOMPARE(aviso.resposta, resposta);
    QCOMPARE(result, resposta);
}

void TestAviso::longMessageWraps()
{
    TF_Aviso aviso;
    QFont font = aviso.lblAviso->font();
    // The same size the ExibeAviso tests ask for, set by hand because the window is built directly
    // here.
    font.setPointSize(15);
    aviso.lblAviso->setFont(font);
    const QString message = dialogs::textoAviso(
        QStringLiteral("O brinco 105000012345678 foi encontrado em mais de um animal do lote. "
                       "Verifique a documentação do animal antes de continuar o abate."));
    aviso.lblAviso->setText(message);
    aviso.show();
    QVERIFY(QTest::qWaitForWindowExposed(&aviso));

    const QFontMetrics metrics(aviso.lblAviso->font());
    const QRect area = aviso.lblAviso->contentsRect();
    // Checks the premise: on one line the message would not fit, so it has to wrap.
    QVERIFY(metrics.horizontalAdvance(message) > area.width());
    const QRect needed = metrics.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, message);
    // Wrapping breaks between words, so a single word wider than the label would still stick out
    // and fail here.
    QVERIFY(needed.width() <= area.width());
    // The label's own measure: more than one line, and all of it inside the panel.
    const int height = aviso.lblAviso->heightForWidth(area.width());
    QVERIFY(height >= 2 * metrics.lineSpacing());
    QVERIFY(height <= area.height());
}

void TestAviso::errorSoundChoice_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("soundServer");
    QTest::addColumn<dialogs::ErrorSound>("expected");

    QTest::newRow("file and sound server") << true << true << dialogs::ErrorSound::File;
    QTest::newRow("file missing") << false << true << dialogs::ErrorSound::Beep;
    QTest::newRow("no sound server") << true << false << dialogs::ErrorSound::Beep;
}

void TestAviso::errorSoundChoice()
{
    QFETCH(bool, fileExists);
    QFETCH(bool, soundServer);
    QFETCH(dialogs::ErrorSound, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("erro.wav"));
    if (fileExists)
        QVERIFY(writeSilentWav(file));
    // The folder is made for every row, so the rows differ in the native file alone.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("runtime/pulse")));
    // An ordinary empty file stands for the server's socket; its presence is enough for the File
    // answer.
    if (soundServer)
        QVERIFY(QFile(dir.filePath(QStringLiteral("runtime/pulse/native"))).open(QIODevice::WriteOnly));
    // Declared after the temporary folder and so destroyed before it: the variable is restored
    // while the folder still exists.
    const EnvironmentOverride runtime("XDG_RUNTIME_DIR", dir.filePath(QStringLiteral("runtime")));
    // An empty value removes the variable, so a server set on the developer's machine cannot
    // change the answer.
    const EnvironmentOverride server("PULSE_SERVER", QString());

    QCOMPARE(dialogs::errorSoundFor(file), expected);
}

// Headless, the warning still shows when the sound is asked for and cannot be
// played: the beep stands in and nothing is left playing.
void TestAviso::showingWithoutSoundServerBeeps_data()
{
    QTest::addColumn<bool>("flag");

    QTest::newRow("sound asked") << true;
    QTest::newRow("sound not asked") << false;
}

void TestAviso::showingWithoutSoundServerBeeps()
{
    QFETCH(bool, flag);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("erro.wav"));
    QVERIFY(writeSilentWav(file));
    const EnvironmentOverride sound("ZAMPO_ERROR_SOUND", file);
    // This folder has no pulse/native in it, so no sound server is found although the sound file
    // exists.
    const EnvironmentOverride runtime("XDG_RUNTIME_DIR", dir.path());
    const EnvironmentOverride server("PULSE_SERVER", QString());

    TF_Aviso aviso;
    // Set before show(), as the sound belongs to the showing of the window.
    aviso.DisparaSomErro = flag;
    aviso.show();
    QVERIFY(QTest::qWaitForWindowExposed(&aviso));

    // No child object of that name means no player was created, whichever way the flag is set.
    QCOMPARE(aviso.findChild<QObject *>(QStringLiteral("PlayerErro")), nullptr);
    aviso.btnOk->click();
    QVERIFY(!aviso.isVisible());
    // The answer is recorded even though the window was opened with show() and not exec().
    QCOMPARE(aviso.resposta, 1);
}

void TestAviso::searchDialogsCaption()
{
    dialogs::TF_PesquisaGlobal7 search;
    dialogs::TF_PesquisaGlobal7Report report;
    // The comparison is exact, so the blank at the end of the caption counts.
    QCOMPARE(search.windowTitle(), QStringLiteral("Pesquisa "));
    QCOMPARE(report.windowTitle(), QStringLiteral("Pesquisa "));
}

// Supplies main() with a QApplication, which the widgets and the timers on qApp need.
QTEST_MAIN(TestAviso)
#include "TestAviso.moc"
