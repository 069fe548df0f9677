#pragma once
// The dimming overlay shown over the main window while a modal screen is open.
#include <QWidget>

class TForm001 : public QWidget {
    Q_OBJECT
public:
    explicit TForm001(QWidget *mainWindow = nullptr);
    // Covers the main window and shows itself.
    void Display();
    void setMainWindow(QWidget *mainWindow) { m_main = mainWindow; }

private:
    QWidget *m_main = nullptr;
};

extern TForm001 *Form001;
