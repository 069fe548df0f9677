#pragma once
// The main window: side menu, sub-menu panel, tabs, status bar, and the actions that make
// up the access-rights vocabulary.
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QProgressBar;
class QTabWidget;
class QTimer;
class QToolButton;
class TForm001;
class ProgramStart;

class TForm000 : public QMainWindow {
    Q_OBJECT
public:
    // Runs the creation steps (single copy, server program, screen, formats, style: see
    // ProgramStart).
    explicit TForm000(QWidget *parent = nullptr);
    ~TForm000() override;

    // --- what tests replace
    // The single-copy lock file (default: the temp folder, "SoftKelvadro1.OnlyOne.lock").
    static void setLockFilePath(const QString &path);
    static QString lockFilePath();
    // What closing the window does (default: end the process at once with code 0).
    static void setProcessEnd(std::function<void()> fim);
    // The login, modal (default: the login dialog). Sets DM's login state.
    std::function<void()> runLogin;

    bool vFlagModal = false;
    QWidget *vTab = nullptr;

    QWidget *SplitView;
    QWidget *catMenuItems;
    QWidget *PanelSubMenu;
    QStatusBar *StatusBar1;
    QLabel *StatusPanels[6];
    QTabWidget *AdvPageControl1;
    QWidget *AdvTabSheet1;
    QLabel *Image1;
    QLabel *LblProgressBar;
    QProgressBar *ProgressBar1;
    QTimer *Timer1;
    TForm001 *overlay() const { return m_overlay; }
    void setOverlay(TForm001 *overlay);

    // The action of that name (CAD_Grupos_Inc...), or null.
    QAction *action(const QString &name) const;
    QList<QAction *> ActionList1() const { return m_actions; }
    // Disables every action whose caption equals one of `denied` exactly.
    void applyPermissions(const QStringList &denied);

    // Activates the tab whose trimmed caption equals the trimmed title, or creates the screen
    // in a new tab. `vFormMDI` is not read.
    void AbreForm(const std::function<QWidget *()> &vClasseForm, QWidget *vFormMDI,
                  const QString &vTituloForm);
    // Collapses the side menu to its compact width; a compact one stays so.
    void closeSideMenu();
    bool sideMenuOpen() const { return m_menuOpen; }
    // Shows one of the side sub-menus in PanelSubMenu.
    void showSubMenu(QWidget *menu);

    // The overlay protocol: a modal window begins / ends.
    void ApplicationEvents1ModalBegin();
    void ApplicationEvents1ModalEnd(QWidget *ending);

public slots:
    void FormShow();
    void FormActivate();
    void Timer1Timer();
    void catMenuItemsMenuClick();
    void catMenuItemsCadastrosClick();
    void catMenuItemsEstoqueClick();
    void catMenuItemsRelatoriosClick();
    void catMenuItemsFerramentasClick();
    void catMenuItemsAjudaClick();
    void catMenuItemsSobreClick();
    void catMenuItemsSairClick();
    void FER_AlteraSenhaExecute();
    void FER_ConfiguraExecute();
    void FER_AtualizaExecute();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    void createSideMenu();
    void createActions();
    void createPages();
    void showLogo();

    QList<QAction *> m_actions;
    std::unique_ptr<ProgramStart> m_start;
    TForm001 *m_overlay = nullptr;
    QPixmap *m_logo = nullptr;
    bool m_shown = false;
    bool m_showDone = false;
    bool m_activated = false;
    bool m_menuOpen = true;
    bool m_closePending = false;
};

extern TForm000 *Form000;
