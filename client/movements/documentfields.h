#pragma once
// The body of a document's insert and edit screens, built from the kind's description: the
// parties, the date, the document number, the material strip with quantity, balance and unit
// value, the item grid and its buttons, the notes and the total; and what they do: adding and
// removing items with their checks, the minimum-stock warning, the save and the focus after a
// failed check.
#include "client/data/memtable.h"
#include "client/movements/documentdef.h"
#include "client/movements/validatedocument.h"
#include "client/templates/calcedit.h"
#include "client/templates/dbgrid.h"
#include "client/templates/dblookupcombo.h"
#include "client/templates/formscreen.h"
#include "client/templates/tframe_material.h"

#include <QDateEdit>
#include <QList>
#include <QObject>
#include <QPushButton>
#include <QToolButton>
#include <functional>

class DocumentFields : public QObject {
    Q_OBJECT
public:
    // Builds the controls into the screen's panel; `headerTable` is the header's data source
    // (the insert screen's own table, or the browse's list on the edit screen).
    DocumentFields(const DocumentDef &def, FormScreen *tela, TDataSource *headerTable,
                   bool editing);

    const DocumentDef &def() const { return m_def; }
    bool editing() const { return m_editing; }

    QList<DBLookupComboBox *> combos;
    QList<QToolButton *> reloadButtons;
    QDateEdit *frData = nullptr;
    DBEdit *frNF = nullptr;
    QLineEdit *frNumMaterial = nullptr; // edit screen: the document's number
    TFrame_Material *Frame_Material1 = nullptr;
    TCalcEdit *frSaldo = nullptr;
    TCalcEdit *frQtd = nullptr;
    TCalcEdit *frValor = nullptr;
    TDBGrid *DBGrid2 = nullptr;
    QPushButton *BotaoAdicionaItem = nullptr;
    QPushButton *BotaoExcluiItem = nullptr;
    DBEdit *frObs2 = nullptr;
    QLineEdit *frTotalNota = nullptr;
    MemTable *MemTableDet = nullptr;
    TDataSource *DSdet = nullptr;

    // Masks, the cached lists of the combos, the date; the edit screen also reads the items
    // of document `numero`.
    void display(const QString &numero);
    // A new empty document (insert screen).
    void newRecord();
    // Clears the item entry and focuses the material code.
    void newDetailRecord();
    void leaveCode();
    void addItem();
    void deleteItem();
    // OK: the whole document to the server; false when it failed (the user was told).
    bool save();
    // The field the browse focuses once an edit screen is shown; empty party combos reload.
    void focusInitialEdit();
    void reloadParty(int indice);
    void focusStep(StepTarget alvo);

private:
    // Runs a button's step; an error is shown over the screen.
    void guarded(const std::function<void()> &passo);
    // Empties the item entry: the strip, the quantity, the value and the balance.
    void clearItem();
    void buildParty(const PartyDef &p, QGridLayout *grade, int linha);
    void applyItemMasks();
    void updateTotal();
    bool alreadyIncluded(int material) const;
    void giveFocus(QWidget *w);
    QWidget *duplicateTarget() const;
    MemTable *headerTable() const { return m_header->DataSet(); }

    const DocumentDef &m_def;
    FormScreen *m_screen;
    TDataSource *m_header;
    bool m_editing;
};
