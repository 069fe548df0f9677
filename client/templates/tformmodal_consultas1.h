#pragma once
// The template of the modal look-up dialogs: the user types a filter, gets a grid of matching
// rows and picks one. The caller reads the pick from the dialog's MemTable1 after the dialog
// has ended and before freeing it: a current row (end-of-table flag clear) is the pick; a
// closed or empty table means nothing was picked. The modal result is never used.
// What differs between the look-ups (names, captions, query, columns) is a LookupDialogDef.
#include "client/data/memtable.h"
#include "client/templates/datasource.h"
#include "client/templates/dbgrid.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

// One look-up dialog as data.
struct LookupDialogDef {
    enum class Call {
        Tabela,     // ConsultaTabela: the period sent is today to tomorrow
        Parametros, // ConsultaParametros: the period sent is today to today
    };

    QString name;  // component name: objectName and the Rotina of the query
    QString title; // caption
    QString label; // filter prompt (Label1)
    int flag = 0;
    Call call = Call::Tabela;
    bool includeDisabled = false;
    bool trimFilter = false; // send the filter trimmed (else as typed)
    QList<TDBGrid::Column> columns;
    // Columns shown with the quantity mask once rows came.
    QStringList quantityFields;
};

class TFormModal_Consultas1 : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog and runs FormCreate (the main window is dimmed behind it).
    explicit TFormModal_Consultas1(const LookupDialogDef &def, QWidget *parent = nullptr);
    ~TFormModal_Consultas1() override;

    const LookupDialogDef &definition() const { return m_def; }

    // Shows the dialog modally; returns once it has ended.
    int ShowModal();
    // Tests replace the modal loop by a script that drives the dialog and ends it; null
    // restores the modal loop.
    static void setModalRunner(std::function<void(TFormModal_Consultas1 &)> runner);

    // Direction of the index the last title click built: "" or "DESC".
    QString vDirecaoIndice;

    QFrame *Panel1;
    QLabel *PanelFiltro0;
    QWidget *PanelFiltro1;
    QWidget *PanelFiltro2;
    QLabel *Label1;
    QLineEdit *frFiltro;
    QPushButton *BotaoFiltrar;
    QFrame *Panel2;
    QLabel *LblPesq;
    TDBGrid *DBGrid1;
    QFrame *Panel3;
    QPushButton *BotaoOK;
    QPushButton *BotaoFechar;
    TDataSource *DSconsulta;
    MemTable *MemTable1;

public slots:
    // The template's step of every search: a blank filter is refused; grid and label hidden.
    virtual void BotaoFiltrarClick();
    // After a query: the grid and BotaoOK when rows came, else the label and the filter.
    virtual void ConfiguraGrid();
    virtual void DBGrid1DblClick();
    // Closes MemTable1 (so nothing is picked) and ends the dialog.
    virtual void BotaoFecharClick();
    virtual void DBGrid1TitleClick(int column);

public:
    // Any way the dialog ends runs FormClose first.
    void done(int r) override;

protected:
    // The search every look-up runs from its BotaoFiltrarClick: the template's step, the query
    // of the definition, the quantity masks, ConfiguraGrid. A failure is shown and the focus
    // goes back to the filter.
    void search();
    // Step 2 of the search: MemTable1 read as the definition says.
    void definedQuery();

    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    void showError(const QString &texto);

    LookupDialogDef m_def;
    bool m_dimmed = false; // FormCreate ran and FormClose has not yet
};
