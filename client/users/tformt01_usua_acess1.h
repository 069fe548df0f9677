#pragma once
// "Permissões de Acesso": the options of the main window a user may NOT use, marked in a
// grid and saved together.
#include <QDialog>

class MemTable;
class QLabel;
class QModelIndex;
class QPushButton;
class TDataSource;
class TDBGrid;

class TFormT01_USUA_Acess1 : public QDialog {
    Q_OBJECT
public:
    explicit TFormT01_USUA_Acess1(QWidget *parent = nullptr);

    int vNumUsuario = 0;

    QPushButton *BotaoMarcar;
    QPushButton *BotaoDesmarcar;
    QLabel *Label1;
    TDBGrid *DBGrid1;
    QPushButton *BotaoOK;
    QPushButton *BotaoFechar;
    MemTable *MemTable1;
    TDataSource *DataSource1;

public slots:
    void FormShow();
    void DBGrid1CellClick(const QModelIndex &index);
    void BotaoMarcarClick();
    void BotaoDesmarcarClick();
    void BotaoOKClick();
    void BotaoFecharClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void PreparaTabela();
    void PreparaRegistros();
    void MarcaDesmarca(bool pAcao);
    QVariant m_checkPressed;
};
