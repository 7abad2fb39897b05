#pragma once
// How the label dialogs report a failure that reaches one of their handlers: an
// error box with the failure's message, as the host's default error report shows
// it; a silent abort (the handler already warned) shows nothing. Handlers run
// from Qt's signals, which must not be left by an exception.
// User-interface thread only.

#include <exception>
#include <utility>

class QWidget;

namespace labels {

void relataFalha(QWidget *janela, std::exception_ptr falha);

template <typename F> void protege(QWidget *janela, F &&passo)
{
    try {
        std::forward<F>(passo)();
    } catch (...) {
        relataFalha(janela, std::current_exception());
    }
}

} // namespace labels
