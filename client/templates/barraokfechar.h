#pragma once
// The OK / Fechar line at the foot of a dialog.
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace kbotoes {

// OK (the save icon and its hint) on the left, Fechar on the right, both children of `dono`;
// neither is a default button, so Enter stays with the fields.
QHBoxLayout *barraOKFechar(QWidget *dono, QPushButton *&ok, QPushButton *&fechar);

} // namespace kbotoes
