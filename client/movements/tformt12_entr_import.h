#pragma once
// The NF-e import screen: reads an invoice file a supplier issued, shows its number, issuer
// and items, looks the issuer up among the registered suppliers, and lets the user write
// beside each item the number of the registered material it is (0: not registered yet).
// Its OK button stores the invoice: the issuer as a supplier when asked, the items left at 0
// as materials of the chosen group, and the entry.
#include "client/movements/nfexml.h"
#include "client/templates/modelovazio.h"

class MemTable;
class MemTableModel;
class QCheckBox;
class DBLookupComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

class TFormT12_ENTR_Import : public TModeloVazio {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Import(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *frArquivoXML;
    QPushButton *BotaoImportar;
    QGroupBox *GroupBox2; // the invoice's details, hidden until an import went through
    QLineEdit *frNF;
    QDateEdit *frData;
    QLineEdit *frCNPJ;
    QLineEdit *frEmitente;
    DBLookupComboBox *frLookupFornec;
    QToolButton *BotaoRefreshFornec;
    QCheckBox *CheckBox1;
    QLineEdit *frObs;
    DBLookupComboBox *frLookupGrupo; // the group of the materials the save includes
    QToolButton *BotaoRefreshGrupo;
    QTableView *DBGrid1;
    QLabel *LabelTotal;
    QLineEdit *frTotalNota;

    MemTable *MemTableDet; // the items
    MemTable *MemFornec;   // the issuer as a new supplier
    MemTable *MemTable1;   // the entry's header; holds the supplier chosen
    MemTable *MemMaterial; // an item as a new material; holds the group chosen
    bool FNovoFornecedor = false;

    // The supplier chosen in the combo; 0 for none.
    int chosenSupplier() const;
    double TotalNota() const;

public slots:
    void FormShow() override;
    void BotaoImportarClick();
    void BotaoRefreshFornecClick();
    void BotaoRefreshGrupoClick();
    void CheckBox1Click();
    // Checks the invoice, then stores the issuer (box ticked), the items left at 0 as
    // materials and the entry. What was stored before a failure stays on the screen (the
    // supplier chosen, the materials' numbers in the grid): pressing OK again stores nothing
    // twice.
    void BotaoOKClick() override;

public:
    // The check of a material number typed in the first column: 0 or less passes; any other
    // must be a live material. Raises the refusal.
    void MemTableDetT04_NumMaterialValidate(int numero);
    // Registers the issuer (name and CNPJ or CPF as shown) as a supplier and adds it to the
    // cached lists; true when saved. A refusal is shown and focuses the faulty field. The first
    // step of the save when the box is ticked.
    bool IncluiFornecedor();

private:
    void LocalizaFornecedor(const QString &cnpj, const QString &nome);
    bool VerificaMaterial(int numero);
    void clearDetails();
    void showInvoice(const NfeInvoice &nota);
    void chooseSupplier(int numero);
    void updateTotal();
    void chooseFile();
    // The columns that fit their contents do so (true), or keep their widths (false).
    void fitColumns(bool fit);

    // The save's steps (tformt12_entr_import_grava.cpp).
    void checkInvoice();
    void checkItems();
    void checkEntry();
    void prepareMaterial(int linha);
    void insertMaterials();
    void saveEntry();
    void clearScreen();
    [[noreturn]] void refuse(QWidget *campo, const QString &texto);
    [[noreturn]] void refuseItem(int linha, const QString &campo, const QString &texto);

    MemTableModel *m_template;
};
