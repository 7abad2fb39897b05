/*
 * Rethrows the captured exception to sort it by type: an abort ends quietly, the other two kinds
 * become a modal box with their own text.
 */
#include "RelatoFalha.h"

#include "base/Error.h"

#include <QMessageBox>

namespace labels {

void relataFalha(QWidget *janela, std::exception_ptr falha)
{
    try {
        std::rethrow_exception(falha);
    } catch (const db::Abort &) {
    } catch (const db::Error &e) {
        QMessageBox::critical(janela, QStringLiteral("Erro"), e.message());
    } catch (const std::exception &e) {
        QMessageBox::critical(janela, QStringLiteral("Erro"), QString::fromUtf8(e.what()));
    }
}

} // namespace labels
