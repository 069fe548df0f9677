#pragma once
// The browse-screen template: a filter strip, a read-only striped grid of the rows of the last
// query, a bar of buttons, and a slide-in panel that covers the screen and hosts the insert or
// edit screen of the same table. Descendants replace the virtual handlers and, as a rule, run
// the template's first.
#include "client/data/memtable.h"
#include "client/templates/datasource.h"
#include "client/templates/dbgrid.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>

class TModeloCadastro : public QWidget {
    Q_OBJECT
public:
    explicit TModeloCadastro(QWidget *parent = nullptr);

    // Direction of the index the last title click built: "" or "DESC".
    QString vDirecaoIndice;

    QFrame *PanelCadastro;
    QFrame *PanelConsulta;
    QFrame *Panel2;
    QLabel *PanelFiltro0;
    QWidget *PanelFiltro1;
    QWidget *PanelFiltro2;
    QLabel *Label1;
    QLineEdit *frFiltro;
    QPushButton *BotaoFiltrar;
    QLabel *LblPesq;
    TDBGrid *DBGrid1;
    QFrame *Panel1;
    QPushButton *BotaoInclui;
    QPushButton *BotaoAltera;
    QPushButton *BotaoExclui;
    QPushButton *BotaoImprime;
    QPushButton *BotaoConverte;
    QPushButton *BotaoFechar;
    QFrame *SplitView1;
    QFrame *PanelSplit;
    QLabel *PanelSplitCaption;
    QPushButton *BotaoFecharSplit;
    QWidget *PanelBox;
    TDataSource *DSconsulta;
    MemTable *MemTable1;

    bool splitOpen() const;

public slots:
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormResize();
    virtual void BotaoFecharClick();
    virtual void SplitView1Opened();
    virtual void SplitView1Resize();
    virtual void BotaoFecharSplitClick();
    virtual void BotaoIncluiClick();
    virtual void BotaoAlteraClick();
    virtual void BotaoExcluiClick();
    virtual void BotaoImprimeClick();
    virtual void BotaoFiltrarClick();
    virtual void BotaoConverteClick() {}
    virtual void ConfiguraGrid();
    virtual void DBGrid1TitleClick(int column);

public:
    virtual void FormKeyDown(QKeyEvent *event);

protected:
    // The nothing-selected rule: a cursor past the last row moves back onto it; false when
    // the table is empty or not open.
    bool hasSelectedItem();
    void openSplit(const QString &caption);
    void closeSplit();
    // Puts a screen into PanelBox (the one hosted before is released) and shows it.
    void host(QWidget *screen);
    QWidget *hosted() const { return m_hosted; }
    // Runs a handler; an error that reaches here is shown and the focus goes to the filter.
    void runStep(void (TModeloCadastro::*handler)());
    void showError(const QString &text);

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runGuarded(const std::function<void()> &step);

    bool m_created = false;
    bool m_shown = false;
    QWidget *m_hosted = nullptr;
};
