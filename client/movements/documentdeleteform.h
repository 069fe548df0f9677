#pragma once
// The browse screen of a movement document: the documents of a period (and an optional
// filter), insert and edit in the slide-in panel, delete, print and the kind's fourth action
// (conversion or the return of a loaned item).
#include "client/movements/documentdef.h"
#include "client/movements/documenteditform.h"
#include "client/movements/documentinsertform.h"
#include "client/templates/deletetemplate.h"

#include <QDateEdit>

class DocumentConvertForm;

class DocumentDeleteForm
    : public DeleteTemplate<DocumentDef, DocumentInsertForm, DocumentEditForm> {
    Q_OBJECT
public:
    explicit DocumentDeleteForm(const DocumentDef &def, QWidget *parent = nullptr);

    QDateEdit *frData1;
    QDateEdit *frData2;

public slots:
    void FormShow() override;
    void BotaoFiltrarClick() override;
    void BotaoAlteraClick() override;
    void BotaoExcluiClick() override;
    void BotaoImprimeClick() override;
    void BotaoFecharSplitClick() override;
    void BotaoConverteClick() override;

protected:
    // The conversion screen of orders and requisitions; null for the other kinds.
    virtual DocumentConvertForm *createConversion() { return nullptr; }

private:
    int currentNumber();
    // The owner rule: only the administrator or the user who saved the document last.
    void ownerRule(const QString &message);
    void filterInDocument(int numero);
    // The rows of one document read anew (all its rows on a list of one row per item).
    void reloadDocument(int numero);
    void convert();
    void giveBack();
};
