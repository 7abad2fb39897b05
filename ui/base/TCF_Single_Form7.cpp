#include "TCF_Single_Form7.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

namespace ui {

namespace {

QAction *menuItem(QWidget *form, QMenu *menu, const QString &name, const QString &caption,
                  const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, form);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // Added to the form as well as to the menu, so that its key works while the
    // menu is closed, as long as the screen is the active window.
    action->setShortcutContext(Qt::WindowShortcut);
    form->addAction(action);
    menu->addAction(action);
    return action;
}

} // namespace

TCF_Single_Form7::TCF_Single_Form7(QWidget *parent) : TCF_Global_Form7(parent)
{
    setObjectName(QStringLiteral("CF_Single_Form7"));

    B_Sair = addToolBarButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                              QStringLiteral("Fechar a janela"), 0);
    B_Sair->setFixedSize(65, toolButtonHeight);
    B_Sair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    B_Sair->setIconSize(QSize(10, 10));
    QFont bold = B_Sair->font();
    bold.setBold(true);
    B_Sair->setFont(bold);
    QPalette navy = B_Sair->palette();
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    B_Sair->setPalette(navy);
    connect(B_Sair, &QToolButton::clicked, this, &TCF_Single_Form7::B_SairClick);

    Main_PopupMenu = new QMenu(this);
    Main_PopupMenu->setObjectName(QStringLiteral("Main_PopupMenu"));
    Localizar = menuItem(this, Main_PopupMenu, QStringLiteral("Localizar"), QStringLiteral("Localizar"),
                         QKeySequence(Qt::Key_F9));
    LimparFiltro = menuItem(this, Main_PopupMenu, QStringLiteral("LimparFiltro"),
                            QStringLiteral("Limpar Filtro"), QKeySequence(Qt::Key_F10));
    N2 = Main_PopupMenu->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Sair1 = menuItem(this, Main_PopupMenu, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                     QKeySequence(Qt::CTRL | Qt::Key_F4));
    connect(Sair1, &QAction::triggered, this, &TCF_Single_Form7::Sair1Click);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { Main_PopupMenu->popup(mapToGlobal(pos)); });

    TCF_Single_Form7::FormCreate();
}

TCF_Single_Form7::~TCF_Single_Form7() = default;

void TCF_Single_Form7::FormCreate()
{
    // A hidden item does not answer its shortcut, so F9 and F10 stay free for the
    // screen when there is nothing to search.
    Localizar->setVisible(LocalizaFiltro());
    LimparFiltro->setVisible(Localizar->isVisible());
}

bool TCF_Single_Form7::LocalizaFiltro()
{
    return false;
}

void TCF_Single_Form7::B_SairClick()
{
    close();
}

void TCF_Single_Form7::Sair1Click()
{
    B_Sair->click();
}

} // namespace ui
