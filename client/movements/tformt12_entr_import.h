#pragma once
// The NF-e import screen: reads an invoice file a supplier issued, shows its number, issuer
// and items, looks the issuer up among the registered suppliers, and lets the user write
// beside each item the number of the registered material it is (0: not registered yet).
// The screen stores nothing: its OK button has no action.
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
    QTableView *DBGrid1;
    QLabel *LabelTotal;
    QLineEdit *frTotalNota;

    MemTable *MemTableDet; // the items
    MemTable *MemFornec;   // the issuer as a new supplier
    MemTable *MemTable1;   // the entry's header fields, for a save; holds the supplier chosen
    bool FNovoFornecedor = false;

    // The supplier chosen in the combo; 0 for none.
    int fornecedorEscolhido() const;
    double TotalNota() const;

public slots:
    void FormShow() override;
    void BotaoImportarClick();
    void BotaoRefreshFornecClick();
    void CheckBox1Click();

public:
    // The check of a material number typed in the first column: 0 or less passes; any other
    // must be a live material. Raises the refusal.
    void MemTableDetT04_NumMaterialValidate(int numero);
    // Registers the issuer (name and CNPJ or CPF as shown) as a supplier and adds it to the
    // cached lists; true when saved. A refusal is shown and focuses the faulty field. This is
    // the first step of a save of the invoice, which the screen does not offer.
    bool IncluiFornecedor();

private:
    void LocalizaFornecedor(const QString &cnpj, const QString &nome);
    bool VerificaMaterial(int numero);
    void limpaDetalhes();
    void mostraNota(const NfeNota &nota);
    void escolheFornecedor(int numero);
    void atualizaTotal();
    void escolheArquivo();

    MemTableModel *m_modelo;
};
