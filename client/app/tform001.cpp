#include "client/app/tform001.h"

#include <QPalette>

TForm001 *Form001 = nullptr;

TForm001::TForm001(QWidget *mainWindow)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_main(mainWindow)
{
    setObjectName(QStringLiteral("Form001"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The button face of the style in force, also after the style changed.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setWindowOpacity(228.0 / 255.0);
}

void TForm001::Display()
{
    if (m_main)
        setGeometry(m_main->frameGeometry());
    if (!isVisible()) {
        show();
        raise();
    }
}
