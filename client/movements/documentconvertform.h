#pragma once
// The conversion of one document into another (an order into an entry, a requisition into an
// exit): a modal screen that prepares the new document from the source row of the browse and
// its items, asks, saves it like a typed one and opens its printout.
#include "client/data/memtable.h"
#include "client/movements/documentdef.h"
#include "client/movements/validatedocument.h"
#include "client/templates/datasource.h"
#include "client/templates/dbcontrols.h"
#include "client/templates/dbgrid.h"
#include "client/templates/dblookupcombo.h"

#include <QDateEdit>
#include <QDialog>
#include <QPair>
#include <QPushButton>
#include <QToolButton>
#include <functional>

struct ConversionDef {
    const DocumentDef &(*source)() = nullptr;
    const DocumentDef &(*target)() = nullptr;
    QString screenName{};  // "FormT10_PEDI_Conver"
    QString title{};       // caption
    QString numberLabel{}; // "Pedido"
    QString nameLabel{};   // "Fornecedor"
    QString nameField{};   // name shown from the source row
    QString question{};
    QString sourceField{};   // the new document's column that names the source
    bool costCentre = false; // the exit's cost centre is chosen here
    // Header fields of the new document taken from the source row (destination, source).
    QList<QPair<QString, QString>> fromSource{};
    bool userFromSource = false; // the new document keeps the source's user
    QString sourceMaterial{};    // item fields of the source
    QString sourceQuantity{};
    QString sourceValue{}; // "" = the material's cost (average or last, as configured)
    QList<TDBGrid::Column> columns{};
};

class DocumentConvertForm : public QDialog {
    Q_OBJECT
public:
    explicit DocumentConvertForm(const ConversionDef &def, QWidget *parent = nullptr);
    ~DocumentConvertForm() override;

    // The source document's number; after a successful save, the new document's number.
    QString vNumero;
    TDataSource *DSaltera;
    MemTable *MemTable1;      // the new document's header
    MemTable *MemTableDetOrg; // the source's items
    MemTable *MemTableDetDst; // the new document's items

    QLineEdit *frNumMaterial;
    QLineEdit *frNome;
    DBLookupComboBox *frLookupCenCusto = nullptr;
    QToolButton *BotaoRefreshCenCusto = nullptr;
    DBEdit *frObs1;
    DBEdit *frObs2;
    QDateEdit *frData;
    QLineEdit *frNF;
    TDBGrid *DBGrid2;
    QPushButton *BotaoOK;
    QPushButton *BotaoFechar;

    // Prepares the new document, then shows the screen modally until it is closed.
    int ShowModal();
    // Tests replace the modal loop by a script that drives the screen; null restores it.
    static void setModalRunner(std::function<void(DocumentConvertForm &)> runner);

public slots:
    virtual void FormShow();
    virtual void BotaoOKClick();
    virtual void BotaoFecharClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int r) override;

private:
    void focusStep(StepTarget alvo);
    // Runs a button's step; an error is shown over the screen.
    void guarded(const std::function<void()> &passo);
    const ConversionDef &m_def;
    const DocumentDef &m_target;
    TDataSource *m_dsHeader;
    TDataSource *m_dsItems;
    bool m_dimmed = false;
};
