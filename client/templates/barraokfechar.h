#pragma once
// The OK / Fechar line at the foot of a dialog.
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace kbuttons {

// OK (the save icon and its hint) on the left, Fechar on the right, both children of `dono`;
// neither is a default button, so Enter stays with the fields.
QHBoxLayout *okCloseBar(QWidget *dono, QPushButton *&ok, QPushButton *&fechar);

} // namespace kbuttons
