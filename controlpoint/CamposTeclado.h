#pragma once
// The keyboard of the screen's input fields. Entering a field turns the form's
// key preview off (the field gets its keys) and leaving it turns it back on;
// Enter or a function key applies the field and runs the key's step; other keys
// go to the field's own handler, or to a list's incremental search. A modal box
// or a drop-down taking the focus for a moment is neither entering nor leaving.
// User-interface thread only.

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace ui {
class TCF_Global_Form7;
}

namespace controlpoint {

class CamposTeclado : public QObject
{
public:
    struct Campo
    {
        QWidget *controle = nullptr;
        std::function<void()> entra;             // after key preview goes off
        std::function<void()> aplica;            // Enter or a function key
        std::function<bool(QKeyEvent *)> tecla;  // other keys; true takes the key
        std::function<void()> sai;               // after key preview comes back on
        QString *pesquisa = nullptr;             // the list's incremental search; none: no search
    };

    // What the fields ask of the screen.
    struct Tela
    {
        ui::TCF_Global_Form7 *form = nullptr; // its key preview and its focus
        std::function<void(int)> executaPasso;
        // Runs an event's work, reporting its failure as the screen does.
        std::function<void(const std::function<void()> &)> protege;
        // The incremental search of a list that is no combo box.
        std::function<void(QWidget *, const QString &)> pesquisaOutra;
    };

    CamposTeclado(Tela tela, QObject *parent);

    // Watches the field's control from now on.
    void adiciona(Campo campo);

    // The key applying the field; a field's `aplica` calls naoSegue() when that
    // key only applies it and no step follows.
    int tecla() const { return m_tecla; }
    void naoSegue() { m_tecla = 0; }

    // The step code of a function key F1 to F12; 0 for any other key.
    static int passoDaTecla(int key);
    static bool ehEnter(int key);
    static bool ehSeta(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool teclaCampo(const Campo &c, QKeyEvent *event);
    void pesquisaIncremental(QWidget *controle, QString &pesquisa, int key);

    Tela m_tela;
    std::vector<Campo> m_campos;
    int m_tecla = 0; // the key that applies the field; 0 once no step should follow
};

} // namespace controlpoint
