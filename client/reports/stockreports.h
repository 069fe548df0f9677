#pragma once
// The value of the stock: now, by group, at the average or the last cost; and the inventory
// register at a date, rebuilt from the movements up to it.
#include "client/templates/reportscreen.h"

class QCheckBox;
class QRadioButton;
class QButtonGroup;

namespace report {
ReportDefinition definitionT04_MATE_Custo1();
ReportDefinition definitionT04_MATE_InvMat();
// The inventory's list of materials: without incluiTodos only the active ones; by group or
// by name.
QString inventoryMaterialsSql(bool incluiTodos, bool porGrupo);
// The two step queries of the inventory for a date.
QString inventoryEntriesSql(const QDate &data);
QString inventoryExitsSql(const QDate &data);
} // namespace report

class TFormT04_MATE_Custo1 : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Custo1(QWidget *parent = nullptr);
    QButtonGroup *RadioGroupCusto;
    QRadioButton *RadioCustoMedio;
    QRadioButton *RadioUltimoCusto;
    void ppReport1HeaderBand1BeforePrint() override;

protected:
    void ownSteps() override;

private:
    bool usesAverageCost() const;
};

class TFormT04_MATE_InvMat : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT04_MATE_InvMat(QWidget *parent = nullptr);
    QCheckBox *CheckBox2; // print date
    QCheckBox *CheckBox3; // blank first page
    QCheckBox *CheckBox4; // deactivated and without stock
    QCheckBox *CheckBox5; // by group
    QCheckBox *CheckBox6; // NCM

    void FormShow() override;
    QString textSqlPiece() const override;
    void ppReport1HeaderBand1BeforePrint() override;
    report::ReportDocument buildReport(const report::ReportContext &ctx) override;
    bool ownPages() const override { return true; }

protected:
    void ownSteps() override;
    QWidget *focusAfterFailure() const override;

private:
    // The entries, then the exits and losses, up to the date merged into the rows.
    void ApuraSaldos();
};
